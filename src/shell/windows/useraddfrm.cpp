/*
 * Dialog that adds a user or edits one row of the open user list. EditUser builds it over the list
 * window Sysuserfrm, points TargetDataSet at the list's query and calls setMode. For "edit",
 * setMode copies the current row's Autoid, name and group into the form and keeps the old values
 * for the save. btokClick passes the typed fields to addUser or editUser and reacts to the kind of
 * refusal. On success it records SavedAutoid and Confirmed, and EditUser then refreshes the list
 * on that row.
 */
#include "shell/windows/useraddfrm.h"

#include "shell/dataaccess.h"
#include "shell/users.h"
#include "shell/windows/sysuserfrm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TUseraddfrm::TUseraddfrm(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Useraddfrm"));
    setWindowTitle(QStringLiteral("用户管理-新增"));

    username = new QLineEdit(this);
    username->setObjectName(QStringLiteral("username"));
    userpass = new QLineEdit(this);
    userpass->setObjectName(QStringLiteral("userpass"));
    userpass->setEchoMode(QLineEdit::Password);
    userpass->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    userpass2 = new QLineEdit(this);
    userpass2->setObjectName(QStringLiteral("userpass2"));
    userpass2->setEchoMode(QLineEdit::Password);
    userpass2->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    userzb = new QComboBox(this);
    userzb->setObjectName(QStringLiteral("userzb"));
    // Only these two groups can be picked; new users start as operators.
    userzb->addItems({AdminGroup, OperatorGroup});
    userzb->setCurrentText(OperatorGroup);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(10);
    const QList<QPair<QString, QWidget *>> rows = {{QStringLiteral("用户名称 *："), username},
                                                   {QStringLiteral("密    码 *："), userpass},
                                                   {QStringLiteral("确认密码 *："), userpass2},
                                                   {QStringLiteral("权限组别 *："), userzb}};
    for (int r = 0; r < rows.size(); ++r) {
        auto *label = new QLabel(rows[r].first, this);
        label->setBuddy(rows[r].second);
        fields->addWidget(label, r, 0, Qt::AlignRight);
        fields->addWidget(rows[r].second, r, 1);
        rows[r].second->setMinimumWidth(170);
    }

    btok = new QPushButton(QStringLiteral("确定(&A)"), this);
    btok->setObjectName(QStringLiteral("btok"));
    btcancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    btcancel->setObjectName(QStringLiteral("btcancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {btok, btcancel}) {
        b->setAutoDefault(false);
        b->setMinimumSize(80, 28);
        buttons->addWidget(b);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(320, 220)));

    connect(btok, &QPushButton::clicked, this, &TUseraddfrm::btokClick);
    connect(btcancel, &QPushButton::clicked, this, &TUseraddfrm::btcancelClick);
}

void TUseraddfrm::setMode(const QString &mode)
{
    Mode = mode;
    // The group is reset first, so add mode, or edit mode with no current row, starts from the
    // operator group.
    userzb->setCurrentText(OperatorGroup);
    if (Mode != QStringLiteral("edit")) {
        setWindowTitle(QStringLiteral("用户管理-新增"));
        return;
    }
    setWindowTitle(QStringLiteral("用户管理-修改"));
    // Without a query, or with the cursor at eof or bof, the fields stay blank and the old values
    // are not loaded.
    if (!TargetDataSet || TargetDataSet->eof() || TargetDataSet->bof())
        return;
    m_autoid = TargetDataSet->value(QStringLiteral("Autoid")).toLongLong();
    m_oldName = TargetDataSet->text(QStringLiteral("Username"));
    m_oldGroup = TargetDataSet->text(QStringLiteral("Usermod"));
    username->setText(m_oldName);
    // Trimmed so padded stored text can match an item; text that matches no item leaves the
    // selection unchanged.
    userzb->setCurrentText(m_oldGroup.trimmed());
    // The password fields are always emptied; no password is shown from the row.
    userpass->clear();
    userpass2->clear();
    // For the admin user both name and group are locked; other users lose only the name field, and
    // only when business data refers to them.
    if (isAdminUser(m_oldName)) {
        username->setEnabled(false);
        userzb->setEnabled(false);
    } else if (businessDataOf(m_oldName) != BusinessData::None) {
        // Bills name their operator; a new name would orphan them.
        username->setEnabled(false);
    }
}

void TUseraddfrm::btokClick()
{
    const UserInput input{username->text(), userpass->text(), userpass2->text(), userzb->currentText()};
    // Both edit paths get the old name and group as well as the typed input.
    const SaveUserResult result = Mode == QStringLiteral("edit") ? editUser(m_autoid, m_oldName, m_oldGroup, input)
                                                                 : addUser(input);
    switch (result.refusal) {
    case SaveUserRefusal::None:
        SavedAutoid = result.autoid;
        Confirmed = true;
        accept();
        return;
    case SaveUserRefusal::EmptyName:
    // After a name refusal, focus returns to the name field so it can be corrected.
    case SaveUserRefusal::DuplicateName:
        username->setFocus();
        return;
    case SaveUserRefusal::PasswordsDiffer:
        // Both password fields are cleared so the pair is typed again.
        userpass->clear();
        userpass2->clear();
        userpass->setFocus();
        return;
    case SaveUserRefusal::Failed:
        // A failed save leaves the dialog open with the entries as typed.
        return;
    }
}

void TUseraddfrm::btcancelClick() { reject(); }

void EditUser(const QString &caller, const QString &mode)
{
    TSysuserfrm *list = Sysuserfrm;
    // With no user list open, nothing is shown.
    if (!list)
        return;
    // The dialog lives on the stack, parented to the list, and is destroyed when EditUser returns.
    TUseraddfrm dlg(list);
    dlg.Caller = caller;
    dlg.Confirmed = false;
    dlg.TargetDataSet = &list->ADOQuery1;
    dlg.setMode(mode);
    dlg.exec();
    if (dlg.Confirmed)
        list->refresh(dlg.SavedAutoid);
}
