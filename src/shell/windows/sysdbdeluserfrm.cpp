/*
 * Asks for the administrator password before an account set is deleted. The user name is fixed to
 * Admin and cannot take focus, so each show puts the caret in the password box. OK stores whether
 * adminPasswordMatches accepts the password for DataPath, then closes; Exit clears the result.
 * VerifyAdminPassword sets the caller and path, runs the dialog modally and returns Confirmed.
 */
#include "shell/windows/sysdbdeluserfrm.h"

#include "shell/accountsets.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSysDBDelUserfrm::TSysDBDelUserfrm(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("SysDBDelUserfrm"));
    setWindowTitle(QStringLiteral("帐套删除验证"));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(14, 14, 14, 10);
    auto *g = new QGridLayout;
    g->setColumnStretch(1, 1);
    g->addWidget(new QLabel(QStringLiteral("用户名称："), this), 0, 0);
    czy = new QLineEdit(QStringLiteral("Admin"), this);
    czy->setObjectName(QStringLiteral("czy"));
    czy->setReadOnly(true);
    // NoFocus keeps Tab and Enter away from the fixed name.
    czy->setFocusPolicy(Qt::NoFocus);
    g->addWidget(czy, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("用户密码："), this), 1, 0);
    pass = new QLineEdit(this);
    pass->setObjectName(QStringLiteral("pass"));
    pass->setEchoMode(QLineEdit::Password);
    g->addWidget(pass, 1, 1);
    root->addLayout(g);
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
    setFixedSize(320, 124);

    connect(btok, &QPushButton::clicked, this, &TSysDBDelUserfrm::btokClick);
    connect(btclose, &QPushButton::clicked, this, &TSysDBDelUserfrm::btcloseClick);
}

void TSysDBDelUserfrm::showEvent(QShowEvent *event)
{
    Tbasemodfrm::showEvent(event);
    // Placed after the base show so the focus lands on the password every time the dialog opens.
    pass->setFocus();
}

void TSysDBDelUserfrm::btokClick()
{
    // The dialog closes after OK whether or not the password matched; Confirmed carries the
    // outcome.
    Confirmed = adminPasswordMatches(DataPath, pass->text());
    accept();
}

void TSysDBDelUserfrm::btcloseClick()
{
    Confirmed = false;
    reject();
}

bool VerifyAdminPassword(const QString &caller, const QString &code, const QString &name, const QString &path)
{
    Q_UNUSED(code);
    Q_UNUSED(name);
    TSysDBDelUserfrm dlg(QApplication::activeWindow());
    dlg.Caller = caller;
    dlg.DataPath = path;
    // Reset before exec, so closing by Escape or the title bar, which runs neither slot, returns
    // false.
    dlg.Confirmed = false;
    dlg.exec();
    return dlg.Confirmed;
}
