/*
 * A dialog that adds summary phrases one at a time, and AddSummaryPhrase, which runs it modally
 * over a caller's query. BtaddClick saves the typed text, then either clears the box for the next
 * phrase (连续新增 ticked) or closes the dialog. The query is read again after the dialog ends,
 * however it was closed.
 */
#include "masterdata/windows/fz_zy_add.h"

#include "masterdata/wordbook.h"
#include "shell/dataaccess.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFz_zy_add::TFz_zy_add(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Fz_zy_add"));
    setWindowTitle(QStringLiteral("摘要-新增"));
    zyname = new QLineEdit(this);
    zyname->setObjectName(QStringLiteral("zyname"));
    zyname->setMinimumWidth(240);
    chk1 = new QCheckBox(QStringLiteral("连续新增"), this);
    chk1->setObjectName(QStringLiteral("chk1"));
    Btadd = makeButton(this, QStringLiteral("新增(&A)"), "Btadd", QSize(75, 25));
    Btcancel = makeButton(this, QStringLiteral("取消(&C)"), "Btcancel", QSize(75, 25));

    auto *entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("摘  要："), this));
    entry->addWidget(zyname, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chk1);
    buttons->addStretch();
    buttons->addWidget(Btadd);
    buttons->addWidget(Btcancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addLayout(buttons);

    connect(Btadd, &QPushButton::clicked, this, &TFz_zy_add::BtaddClick);
    connect(Btcancel, &QPushButton::clicked, this, &QDialog::reject);
    zyname->setFocus();
}

void TFz_zy_add::BtaddClick()
{
    // Any result but Saved keeps the dialog open with the focus back on the phrase, so the user
    // can correct it and retry.
    if (AddSummaryPhraseText(zyname->text()) != WordResult::Saved) {
        zyname->setFocus();
        return;
    }
    // With 连续新增 ticked, the dialog stays open and only the box is emptied, so several phrases can
    // be entered in a row.
    if (chk1->isChecked()) {
        zyname->clear();
        zyname->setFocus();
    } else {
        accept();
    }
}

void AddSummaryPhrase(SqlQuery *dataset, const QString &, const QString &caller)
{
    TFz_zy_add dialog;
    dialog.Caller = caller;
    dialog.TargetDataSet = dataset;
    dialog.exec();
    // The requery runs after every exec, cancelled or not, and only for a non-null query that is
    // open.
    if (dataset && dataset->isActive())
        dataset->requery();
}
