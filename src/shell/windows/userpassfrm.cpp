/*
 * Lets the logged-in user change their own password. The constructor builds three masked fields
 * and two buttons and registers itself in the global Userpassfrm, which the destructor clears.
 * showEvent fills in the current user each time the dialog appears. btokClick passes the three
 * texts to changePassword, then closes, refocuses the old password or clears both new fields,
 * depending on the result. A Cancelled or Failed result leaves the dialog as it is.
 * ShowPasswordChange runs one instance modally and deletes it afterwards.
 */
#include "shell/windows/userpassfrm.h"

#include "shell/logincontext.h"
#include "shell/users.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TUserpassfrm> Userpassfrm;

TUserpassfrm::TUserpassfrm(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Userpassfrm"));
    setWindowTitle(QStringLiteral("密码修改"));
    Userpassfrm = this;

    lbuser = new QLabel(this);
    lbuser->setObjectName(QStringLiteral("lbuser"));
    // Builds each password field with the same masking and width, so the three fields cannot drift
    // apart.
    auto passwordEdit = [this](const char *objectName) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(objectName));
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
        e->setMinimumWidth(170);
        return e;
    };
    oldpass = passwordEdit("oldpass");
    newpass = passwordEdit("newpass");
    newpass2 = passwordEdit("newpass2");

    auto *fields = new QGridLayout;
    fields->setVerticalSpacing(10);
    const QList<QPair<QString, QLineEdit *>> rows = {{QStringLiteral("原密码："), oldpass},
                                                     {QStringLiteral("新密码："), newpass},
                                                     {QStringLiteral("确认新密码："), newpass2}};
    for (int r = 0; r < rows.size(); ++r) {
        auto *label = new QLabel(rows[r].first, this);
        label->setBuddy(rows[r].second);
        fields->addWidget(label, r, 0, Qt::AlignRight);
        fields->addWidget(rows[r].second, r, 1);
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
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(14);
    layout->addWidget(lbuser);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(320, 210)));

    connect(btok, &QPushButton::clicked, this, &TUserpassfrm::btokClick);
    connect(btcancel, &QPushButton::clicked, this, &TUserpassfrm::btcancelClick);
}

TUserpassfrm::~TUserpassfrm()
{
    // The global is cleared only if it still names this instance.
    if (Userpassfrm == this)
        Userpassfrm = nullptr;
}

void TUserpassfrm::showEvent(QShowEvent *event)
{
    Tbasemodfrm::showEvent(event);
    // Read at each show, so the user line matches the login context at that moment.
    lbuser->setText(QStringLiteral("当前用户：") + loginContext().CurrentUser + '/' + loginContext().CurrentUserGroup);
}

void TUserpassfrm::btokClick()
{
    switch (changePassword(oldpass->text(), newpass->text(), newpass2->text())) {
    case PasswordChangeResult::Changed:
        // All three fields are emptied before accept, so no password text stays in the widgets.
        oldpass->clear();
        newpass->clear();
        newpass2->clear();
        accept();
        return;
    case PasswordChangeResult::WrongOldPassword:
        // The old password is kept and focused so it can be corrected.
        oldpass->setFocus();
        return;
    case PasswordChangeResult::NewPasswordsDiffer:
        // Both new fields are cleared so the pair is typed again from the start.
        newpass->clear();
        newpass2->clear();
        newpass->setFocus();
        return;
    case PasswordChangeResult::Cancelled:
    case PasswordChangeResult::Failed:
        return;
    }
}

void TUserpassfrm::btcancelClick() { reject(); }

void ShowPasswordChange(QWidget *owner)
{
    // Held in a QPointer, so if the dialog is destroyed during exec the delete does nothing.
    QPointer<TUserpassfrm> dlg = new TUserpassfrm(owner);
    dlg->exec();
    delete dlg;
}
