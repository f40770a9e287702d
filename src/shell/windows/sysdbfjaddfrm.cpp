/*
 * Builds and runs the modal "附加帐套" dialog, which attaches an existing data or backup file as a new
 * account set. The user picks a file with the tool button and types a code and a name. The OK
 * handler passes these three values to AttachAccountSet and gets back one status. A failing status
 * is shown, and focus moves to the field it concerns. On success the caller's list, when one was
 * passed in, moves to the new code and the dialog accepts. ShowAttachAccountSet runs the dialog on
 * the stack and returns its Confirmed flag.
 */
#include "shell/windows/sysdbfjaddfrm.h"

#include "platform/programfolder.h"
#include "shell/accountsets.h"
#include "shell/prompter.h"
#include "shell/windows/sysdbaddfrm.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QLineEdit *edit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}
} // namespace

TSysdbfjaddfrm::TSysdbfjaddfrm(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("Sysdbfjaddfrm"));
    setWindowTitle(QStringLiteral("附加帐套"));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(8);

    auto *g = new QGridLayout;
    g->setColumnStretch(1, 1);
    g->addWidget(new QLabel(QStringLiteral("选择数据文件*："), this), 0, 0);
    backlj = edit(QStringLiteral("backlj"), this);
    // In this file the path box is filled only by btopenClick, so an empty box means no file has
    // been chosen yet.
    backlj->setReadOnly(true);
    g->addWidget(backlj, 0, 1);
    btopen = new QToolButton(this);
    btopen->setObjectName(QStringLiteral("btopen"));
    btopen->setText(QStringLiteral("…"));
    g->addWidget(btopen, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("账套编码 *："), this), 1, 0);
    Dbnum = edit(QStringLiteral("Dbnum"), this);
    // The filter and the length cap limit what can be typed, but AttachAccountSet still checks the
    // code and can report InvalidCode or CodeExists.
    installAccountCodeFilter(Dbnum);
    Dbnum->setMaxLength(MaxAccountSetCodeLength);
    // The code and name boxes span columns 1 and 2, so they reach as far right as the path box and
    // its "…" button together.
    g->addWidget(Dbnum, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("账套名称 *："), this), 2, 0);
    dbname = edit(QStringLiteral("dbname"), this);
    g->addWidget(dbname, 2, 1, 1, 2);
    root->addLayout(g);

    GroupBox2 = new QGroupBox(QStringLiteral("公司数据"), this);
    auto *g2 = new QGridLayout(GroupBox2);
    g2->setColumnStretch(1, 1);
    g2->addWidget(new QLabel(QStringLiteral("公司名称："), GroupBox2), 0, 0);
    Compname = edit(QStringLiteral("Compname"), GroupBox2);
    g2->addWidget(Compname, 0, 1);
    g2->addWidget(new QLabel(QStringLiteral("联系电话："), GroupBox2), 1, 0);
    Comptel = edit(QStringLiteral("Comptel"), GroupBox2);
    g2->addWidget(Comptel, 1, 1);
    g2->addWidget(new QLabel(QStringLiteral("公司地址："), GroupBox2), 2, 0);
    compadd = edit(QStringLiteral("compadd"), GroupBox2);
    g2->addWidget(compadd, 2, 1);
    // The company data come from the attached file's settings.
    GroupBox2->setEnabled(false);
    root->addWidget(GroupBox2);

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
    setFixedSize(440, 310);

    connect(btopen, &QToolButton::clicked, this, &TSysdbfjaddfrm::btopenClick);
    connect(btok, &QPushButton::clicked, this, &TSysdbfjaddfrm::btokClick);
    // Exit only rejects: TargetDataSet is not moved or reopened.
    connect(btclose, &QPushButton::clicked, this, &QDialog::reject);
}

void TSysdbfjaddfrm::btopenClick()
{
    // The dialog opens in the program's Backup folder. The first filter, all files, is the one
    // preselected.
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("打开"), resolveProgramPath(QStringLiteral("Backup")),
        QStringLiteral("所有文件 (*);;数据文件 (*.qdb);;备份文件 (*.bak)"));
    // A cancelled dialog returns an empty string, so the earlier choice stays in the box.
    if (!file.isEmpty())
        backlj->setText(file);
}

void TSysdbfjaddfrm::btokClick()
{
    AttachedAccountSet set;
    set.file = backlj->text();
    set.code = Dbnum->text();
    set.name = dbname->text();
    // The texts are passed untrimmed, and every check is left to AttachAccountSet.
    const AccountSetStatus status = AttachAccountSet(set);
    if (status != AccountSetStatus::Ok) {
        ShowInfo(accountSetMessage(status));
        // Each status moves focus to the box it concerns. Any other failing status is shown
        // without moving focus.
        if (status == AccountSetStatus::EmptyFile)
            btopen->setFocus(); // the box itself is read-only
        else if (status == AccountSetStatus::InvalidCode || status == AccountSetStatus::CodeExists)
            Dbnum->setFocus();
        else if (status == AccountSetStatus::EmptyName)
            dbname->setFocus();
        // The dialog stays open after any failure, so the user can correct the input and press OK
        // again.
        return;
    }
    ShowInfo(QStringLiteral("账套附加成功！"));
    // The list is reopened only when the caller passed one in. If reopening fails, the seek is
    // skipped, but the attach has already succeeded and the dialog still accepts.
    if (TargetDataSet && OpenAccountSetList(*TargetDataSet))
        seekAccountSet(*TargetDataSet, set.code);
    accept();
}

bool ShowAttachAccountSet(const QString &caller, SqlQuery *dbset)
{
    // The active window is the parent. The dialog lives on the stack, so it is destroyed when this
    // function returns.
    TSysdbfjaddfrm dlg(QApplication::activeWindow());
    dlg.Caller = caller;
    dlg.TargetDataSet = dbset;
    dlg.exec();
    return dlg.Confirmed;
}
