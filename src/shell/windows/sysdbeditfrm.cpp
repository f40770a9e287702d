/*
 * Renames the current account set of a caller's list. FormShow must run before exec to load the
 * current name, trimmed, from TargetDataSet; ShowRenameAccountSet does both. btokClick renames the
 * row by its id. It keeps the dialog open on an empty name or any other failure. On success it
 * reopens the list, returns it to the same code and accepts.
 */
#include "shell/windows/sysdbeditfrm.h"

#include "shell/accountsets.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSysdbeditfrm::TSysdbeditfrm(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Sysdbeditfrm"));
    setWindowTitle(QStringLiteral("帐套名称修改"));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(12, 14, 12, 10);
    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("账套名称："), this));
    dbname = new QLineEdit(this);
    dbname->setObjectName(QStringLiteral("dbname"));
    line->addWidget(dbname, 1);
    root->addLayout(line);
    root->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btok = new QPushButton(QStringLiteral("确定(&A)"), this);
    btok->setObjectName(QStringLiteral("btok"));
    btclose = new QPushButton(QStringLiteral("退出(&X)"), this);
    btclose->setObjectName(QStringLiteral("btclose"));
    for (QPushButton *b : {btok, btclose}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    setFixedSize(340, 120);

    connect(btok, &QPushButton::clicked, this, &TSysdbeditfrm::btokClick);
    connect(btclose, &QPushButton::clicked, this, &QDialog::reject);
}

void TSysdbeditfrm::FormShow()
{
    // Without a target, the box starts empty.
    if (TargetDataSet)
        dbname->setText(TargetDataSet->text(QStringLiteral("dbname")).trimmed());
}

void TSysdbeditfrm::btokClick()
{
    // No list or no current row means there is nothing to rename, so the dialog closes as
    // cancelled.
    if (!TargetDataSet || TargetDataSet->eof()) {
        reject();
        return;
    }
    // Read before the rename, because reopening the list moves off the row; the code is used to
    // find it again.
    const QString code = TargetDataSet->text(QStringLiteral("dbnum"));
    const AccountSetStatus status = RenameAccountSet(TargetDataSet->value(QStringLiteral("id")).toLongLong(), dbname->text());
    // Only the empty-name case shows a message here, and the caret goes back to the name.
    if (status == AccountSetStatus::EmptyRename) {
        ShowInfo(accountSetMessage(status));
        dbname->setFocus();
        return;
    }
    if (status != AccountSetStatus::Ok)
        return; // the failed statement was shown; the name can be tried again
    if (OpenAccountSetList(*TargetDataSet))
        seekAccountSet(*TargetDataSet, code);
    accept();
}

bool ShowRenameAccountSet(const QString &caller, SqlQuery *dbset)
{
    TSysdbeditfrm dlg(QApplication::activeWindow());
    dlg.Caller = caller;
    dlg.TargetDataSet = dbset;
    dlg.FormShow();
    dlg.exec();
    return dlg.Confirmed;
}
