/*
 * Builds the quick-add dialog for one word-book list and runs it modally. BtsaveClick hands the
 * typed text to AddListWord, which trims it, refuses empty input and inserts it into the list.
 * AddDictionaryWord then reads the caller's query again and returns the dialog's ResultCode. With
 * 连续新增 checked the dialog stays open after each save, ready for the next word.
 */
#include "masterdata/windows/sel_wordbookaddfrm.h"

#include "masterdata/wordbook.h"
#include "shell/dataaccess.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSel_wordbookaddfrm::TSel_wordbookaddfrm(const QString &title, const QString &listId, QWidget *parent)
    : Tbasemodfrm(parent), m_title(title), m_listId(listId)
{
    setObjectName(QStringLiteral("Sel_wordbookaddfrm"));
    setWindowTitle(QStringLiteral("添加") + title);
    wordsLabel = new QLabel(title + QStringLiteral("*："), this);
    words = new QLineEdit(this);
    words->setObjectName(QStringLiteral("words"));
    words->setMinimumWidth(200);
    lxadd = new QCheckBox(QStringLiteral("连续新增"), this);
    lxadd->setObjectName(QStringLiteral("lxadd"));
    Btsave = makeButton(this, QStringLiteral("保存(&A)"), "Btsave", QSize(75, 25));
    Btcancel = makeButton(this, QStringLiteral("取消(&C)"), "Btcancel", QSize(75, 25));

    auto *entry = new QHBoxLayout;
    entry->addWidget(wordsLabel);
    entry->addWidget(words, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lxadd);
    buttons->addStretch();
    buttons->addWidget(Btsave);
    buttons->addWidget(Btcancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addLayout(buttons);

    connect(Btsave, &QPushButton::clicked, this, &TSel_wordbookaddfrm::BtsaveClick);
    connect(Btcancel, &QPushButton::clicked, this, &QDialog::reject);
    words->setFocus();
}

void TSel_wordbookaddfrm::BtsaveClick()
{
    // A refusal or a failed insert keeps the text and the dialog open so the user can correct it;
    // AddListWord has already shown its message.
    if (AddListWord(m_title, m_listId, words->text()) != WordResult::Saved) {
        words->setFocus();
        return;
    }
    // The result is the entry after the save: empty after a continuous add.
    if (lxadd->isChecked()) {
        words->clear();
        words->setFocus();
    }
    // Example: saving " 红色 " without continuous add sets ResultCode to "红色" and accepts; with
    // continuous add the field was already cleared, so ResultCode becomes empty and the dialog
    // stays open.
    ResultCode = words->text().trimmed();
    if (!lxadd->isChecked())
        accept();
}

QString AddDictionaryWord(const QString &caller, const QString &title, const QString &listId, QString &word,
                          SqlQuery *dataset)
{
    TSel_wordbookaddfrm dialog(title, listId);
    dialog.Caller = caller;
    dialog.TargetDataSet = dataset;
    // exec blocks until the dialog closes; its return value is not used, because ResultCode alone
    // carries the result and Cancel rejects without setting it.
    dialog.exec();
    // Only an open query is read again; a null or inactive dataset is left alone.
    if (dataset && dataset->isActive())
        dataset->requery();
    word = dialog.ResultCode;
    return word;
}
