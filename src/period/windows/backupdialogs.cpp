/*
 * Builds four modal maintenance dialogs (backup, restore, compact-and-repair and the backup
 * offered on exit) and registers the menu commands and hooks that open them. Each derives from
 * TBackupBasefrm, whose runBusy wraps the long operation: it disables the enabled buttons and sets
 * m_busy, so reject and closeEvent ignore closing until the operation returns. File and folder
 * questions go through askPath, which hands them to a BackupPathAsker when one is set. The
 * operations RunBackup and RunRestore also receive a callback that closes the main window's child
 * windows.
 */
#include "period/windows/backupdialogs.h"

#include "period/backupfiles.h"
#include "platform/clock.h"
#include "shell/commands.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/windows/dialogprompter.h"
#include "shell/windows/help.h"
#include "shell/windows/mainfrm.h"
#include "shell/windows/sysdbselfrm.h"

#include <QApplication>
#include <QCloseEvent>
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

// Set by setBackupPathAsker; while it is empty, askPath shows the real Qt file dialogs.
BackupPathAsker g_asker;

const QString CR2 = QStringLiteral("\n\n");

QString askPath(QWidget *parent, const QString &kind, const QString &start)
{
    if (g_asker)
        return g_asker(kind, start);
    // Any kind other than "folder" or "open" falls through to the save dialog, which is how the
    // exit backup's "save" question is served.
    if (kind == QStringLiteral("folder"))
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("选择备份路径"), start);
    if (kind == QStringLiteral("open"))
        return QFileDialog::getOpenFileName(parent, QStringLiteral("打开"), start,
                                            QStringLiteral("备份文件(*.bak)"));
    // Only our own question asks before a file is replaced.
    return QFileDialog::getSaveFileName(parent, QStringLiteral("保存"), start, QStringLiteral("备份文件(*.bak)"),
                                        nullptr, QFileDialog::DontConfirmOverwrite);
}

QPushButton *dialogButton(QWidget *parent, const QString &text, const char *name)
{
    return makeButton(parent, text, name, QSize(88, 28));
}

QLabel *plainLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

QHBoxLayout *buttonRow(const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

// Before a file operation every child window closes through its own close;
// the navigation page holds no data and stays, except for a restore, which
// replaces the books under it.
bool closeMainChildWindows()
{
    Tmainfrm *main = mainWindow();
    // With no main window there is nothing to close and this counts as success; otherwise the main
    // window's answer is passed on.
    return !main || main->closeChildWindows();
}

bool closeEveryMainChildWindow()
{
    Tmainfrm *main = mainWindow();
    // Unlike closeMainChildWindows, this also asks the navigation page to close; a menu restore
    // reopens it afterwards through reopenNavigationPage.
    return !main || main->closeChildWindows(Tmainfrm::NavigationPage::Close);
}

void reopenNavigationPage()
{
    if (Tmainfrm *main = mainWindow())
        main->reopenNavigationPage();
}

QString currentSetText()
{
    // Shown as number/name, e.g. "001/A".
    return loginContext().AccountSetNum + '/' + loginContext().AccountSetName;
}

QWidget *ownerWindow()
{
    // Prefers the active window so the dialog sits over whichever window opened it, and falls back
    // to the main window when none is active.
    if (QWidget *w = QApplication::activeWindow())
        return w;
    return mainWindow();
}

} // namespace

// The asker is moved in; passing an empty function brings back the real dialogs.
void setBackupPathAsker(BackupPathAsker asker) { g_asker = std::move(asker); }

// ---------------------------------------------------------------- busy base

void TBackupBasefrm::reject()
{
    // Escape and the exit buttons reach reject, so while busy the dialog cannot be dismissed in
    // the middle of an operation.
    if (!m_busy)
        Tbasemodfrm::reject();
}

void TBackupBasefrm::closeEvent(QCloseEvent *event)
{
    // A close from the title bar is ignored while busy, matching reject.
    if (m_busy) {
        event->ignore();
        return;
    }
    Tbasemodfrm::closeEvent(event);
}

void TBackupBasefrm::runBusy(const std::function<void()> &operation)
{
    // Only buttons enabled now are disabled and remembered, so a button that was already disabled
    // stays disabled afterwards.
    const QList<QAbstractButton *> buttons = findChildren<QAbstractButton *>();
    QList<QAbstractButton *> enabled;
    for (QAbstractButton *b : buttons)
        if (b->isEnabled()) {
            enabled << b;
            b->setEnabled(false);
        }
    m_busy = true;
    // The end of the program leaves through here as an exception in tests.
    struct Restore
    {
        TBackupBasefrm *self;
        QList<QAbstractButton *> buttons;
        // The destructor runs both on a normal return and when operation throws, so m_busy and the
        // buttons are restored either way.
        ~Restore()
        {
            self->m_busy = false;
            for (QAbstractButton *b : buttons)
                b->setEnabled(true);
        }
    } restore{this, enabled};
    operation();
}

// ---------------------------------------------------------------- 数据备份

TSysBackupfrm::TSysBackupfrm(const QString &callerCaption, QWidget *parent) : TBackupBasefrm(parent)
{
    setObjectName(QStringLiteral("SysBackupfrm"));
    setWindowTitle(QStringLiteral("数据备份"));

    Label1 = plainLabel(this, "Label1");
    Label1->setText(QStringLiteral("提示：经常备份账套可以提高数据的安全性！您可以") + CR2
                    + QStringLiteral("     通过下面的选项选择备份文件的路径并设置") + CR2
                    + QStringLiteral("     备份文件的名称。"));
    Label2 = plainLabel(this, "Label2");
    Label2->setText(QStringLiteral("当前账套：") + currentSetText());

    auto *group = new QGroupBox(QStringLiteral("备份路径"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    backlj = new QLineEdit(group);
    backlj->setObjectName(QStringLiteral("backlj"));
    backlj->setReadOnly(true);
    // The field is read-only; the folder changes only through selpath.
    backlj->setText(initialBackupFolder());
    selpath = new QToolButton(group);
    selpath->setObjectName(QStringLiteral("selpath"));
    selpath->setText(QStringLiteral("..."));
    backname = new QLineEdit(group);
    backname->setObjectName(QStringLiteral("backname"));
    // The default name is built from the set name, the caption of the window that opened the
    // backup and today's date.
    backname->setText(proposedBackupName(loginContext().AccountSetName, callerCaption, CurrentDate()));
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("备份路径："), group), 0, 0);
    grid->addWidget(backlj, 0, 1);
    grid->addWidget(selpath, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("备份名称："), group), 1, 0);
    grid->addWidget(backname, 1, 1, 1, 2);

    Btent = dialogButton(this, QStringLiteral("备份(&A)"), "Btent");
    Btclose = dialogButton(this, QStringLiteral("退出(&X)"), "Btclose");
    bthelp = dialogButton(this, QStringLiteral("帮助"), "bthelp");

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->addWidget(Label1);
    root->addWidget(Label2);
    root->addWidget(group);
    root->addLayout(buttonRow({Btent, Btclose, bthelp}));
    resize(460, 300);

    connect(selpath, &QToolButton::clicked, this, &TSysBackupfrm::selpathClick);
    connect(Btent, &QPushButton::clicked, this, &TSysBackupfrm::BtentClick);
    connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
    connect(bthelp, &QPushButton::clicked, this,
            [] { OpenHelpTopic(HelpTopic::forCaption(QStringLiteral("数据备份"))); });
}

void TSysBackupfrm::selpathClick()
{
    // The folder question starts at the current folder; a cancelled question returns empty and
    // keeps the old folder.
    const QString folder = askPath(this, QStringLiteral("folder"), backlj->text());
    if (!folder.isEmpty())
        backlj->setText(folder);
}

void TSysBackupfrm::BtentClick()
{
    BackupResult result = BackupResult::Stopped;
    // Only Done closes the dialog with accept; any other result leaves it open for another try.
    runBusy([&] { result = RunBackup(backlj->text(), backname->text(), closeMainChildWindows); });
    if (result == BackupResult::Done)
        accept();
}

// ---------------------------------------------------------------- 数据恢复

TSysDbRestorefrm::TSysDbRestorefrm(const QString &mode, const QString &code, const QString &name,
                                   const QString &path, QWidget *parent)
    : TBackupBasefrm(parent), m_mode(mode), m_code(code), m_path(path)
{
    setObjectName(QStringLiteral("SysDbRestorefrm"));
    setWindowTitle(QStringLiteral("数据恢复"));

    Label1 = plainLabel(this, "Label1");
    Label1->setText(QStringLiteral("提示： 恢复数据库时请确认备份文件是否为本系统的备份，") + CR2
                    + QStringLiteral("       并且所有客户端用户需退出程序，请通过下面的选项") + CR2
                    + QStringLiteral("       选择备份文件！"));
    Label2 = plainLabel(this, "Label2");
    Label2->setText(QStringLiteral("当前账套：") + code + '/' + name);

    auto *group = new QGroupBox(QStringLiteral("选择备份文件"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    backlj = new QLineEdit(group);
    backlj->setObjectName(QStringLiteral("backlj"));
    backlj->setReadOnly(true);
    selbackdb = new QToolButton(group);
    selbackdb->setObjectName(QStringLiteral("selbackdb"));
    selbackdb->setText(QStringLiteral("..."));
    auto *row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("文件路径："), group));
    row->addWidget(backlj, 1);
    row->addWidget(selbackdb);

    Btent = dialogButton(this, QStringLiteral("执行(&A)"), "Btent");
    Btclose = dialogButton(this, QStringLiteral("退出(&X)"), "Btclose");
    bthelp = dialogButton(this, QStringLiteral("帮助"), "bthelp");

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->addWidget(Label1);
    root->addWidget(Label2);
    root->addWidget(group);
    root->addLayout(buttonRow({Btent, Btclose, bthelp}));
    resize(480, 280);

    connect(selbackdb, &QToolButton::clicked, this, &TSysDbRestorefrm::selbackdbClick);
    connect(Btent, &QPushButton::clicked, this, &TSysDbRestorefrm::BtentClick);
    connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
    connect(bthelp, &QPushButton::clicked, this,
            [] { OpenHelpTopic(HelpTopic::forCaption(QStringLiteral("数据恢复"))); });
}

void TSysDbRestorefrm::selbackdbClick()
{
    // The question starts in initialRestoreFolder rather than at the field's value; cancelling
    // leaves the chosen file unchanged.
    const QString file = askPath(this, QStringLiteral("open"), initialRestoreFolder());
    if (!file.isEmpty())
        backlj->setText(file);
}

void TSysDbRestorefrm::BtentClick()
{
    const QString file = backlj->text();
    // Checked before runBusy, so this message shows while the buttons are still enabled.
    if (file.isEmpty()) {
        ShowMsg(2, 1, QStringLiteral("必须选择一个备份文件！"));
        return;
    }
    RestoreResult result = RestoreResult::Stopped;
    runBusy([&] {
        // checkChosenBackup runs inside runBusy, so the buttons stay disabled while it checks the
        // file; a refusal leaves result Stopped.
        if (!checkChosenBackup(file))
            return;
        // Only an answer of 1 goes on; any other answer stops before anything is closed or
        // restored.
        if (AskUser(AskWarningYesNo,
                    QStringLiteral("账套即将恢复，请确认已关闭所有其他窗体，恢复数据时不能任何业务操作！！！")
                        + QStringLiteral("\r\r") + QStringLiteral("否则有可能出现不可预料的错误！"),
                    QStringLiteral("警告"))
            != 1)
            return;
        // closeEveryMainChildWindow also closes the navigation page, since the restore replaces
        // the books under it.
        result = RunRestore(m_mode, m_code, m_path, file, closeEveryMainChildWindow);
    });
    // A restore from the menu that did not end the program leaves the books
    // as they were.
    if (m_mode == QStringLiteral("m"))
        reopenNavigationPage();
    if (result == RestoreResult::Done)
        accept();
}

// ---------------------------------------------------------------- 数据压缩与修复

TSysDBRepairfrm::TSysDBRepairfrm(QWidget *parent) : TBackupBasefrm(parent)
{
    setObjectName(QStringLiteral("SysDBRepairfrm"));
    setWindowTitle(QStringLiteral("数据压缩与修复"));

    Label1 = plainLabel(this, "Label1");
    Label1->setText(QStringLiteral("当账套读取数据时存在错误，或读取数据异常，或数据") + '\n'
                    + QStringLiteral("库体积太大时，可使用本工具对账套文件进行压缩与修") + '\n'
                    + QStringLiteral("复操作，以尝试解决问题！") + '\n'
                    + QStringLiteral("(提醒：压缩修复时会删除系统日志，以减少空间！)"));
    Label2 = plainLabel(this, "Label2");
    Label2->setText(QStringLiteral("当前账套文件：") + currentSetText());

    Btent = dialogButton(this, QStringLiteral("压缩并修复(&A)"), "Btent");
    btclose = dialogButton(this, QStringLiteral("退出(&X)"), "btclose");
    bthelp = dialogButton(this, QStringLiteral("帮助"), "bthelp");
    Btent->setMinimumWidth(110);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->setSpacing(12);
    root->addWidget(Label1);
    root->addWidget(Label2);
    root->addLayout(buttonRow({Btent, btclose, bthelp}));
    resize(440, 220);

    connect(Btent, &QPushButton::clicked, this, &TSysDBRepairfrm::BtentClick);
    connect(btclose, &QPushButton::clicked, this, &QDialog::reject);
    connect(bthelp, &QPushButton::clicked, this,
            [] { OpenHelpTopic(HelpTopic::forCaption(QStringLiteral("数据压缩与修复"))); });
}

void TSysDBRepairfrm::BtentClick()
{
    // The result of RunCompactRepair is not used; the dialog stays open afterwards and only the
    // exit button or the close box ends it.
    runBusy([] { RunCompactRepair(closeMainChildWindows); });
}

// ---------------------------------------------------------------- 备份数据库提示

TOth_dbbackFrm::TOth_dbbackFrm(QWidget *parent) : TBackupBasefrm(parent)
{
    setObjectName(QStringLiteral("Oth_dbbackFrm"));
    setWindowTitle(QStringLiteral("备份数据库提示"));

    GroupBox1 = new QGroupBox(QStringLiteral("数据库备份提示"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label1 = plainLabel(GroupBox1, "Label1");
    Label1->setText(QStringLiteral("建议：退出系统时经常备份数据库可提高数据") + CR2
                    + QStringLiteral("     的安全性，防止数据丢失，便于工作！") + QStringLiteral("\n\n\n")
                    + QStringLiteral("请选择备份按钮，系统备份完成后会自动退出！"));
    auto *inner = new QVBoxLayout(GroupBox1);
    inner->addWidget(Label1);

    Btent = dialogButton(this, QStringLiteral("备份退出(&A)"), "Btent");
    Btclose = dialogButton(this, QStringLiteral("直接退出(&X)"), "Btclose");

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->addWidget(GroupBox1);
    root->addLayout(buttonRow({Btent, Btclose}));
    resize(400, 260);

    connect(Btent, &QPushButton::clicked, this, &TOth_dbbackFrm::BtentClick);
    connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
}

void TOth_dbbackFrm::BtentClick()
{
    // The save question starts at a proposed file built from the set name and today's date.
    const QString file = askPath(this, QStringLiteral("save"),
                                 proposedExitBackupFile(loginContext().AccountSetName, CurrentDate()));
    // Cancelling the file question closes the prompt as rejected, the same as the direct-exit
    // button.
    if (file.isEmpty()) {
        reject();
        return;
    }
    ExitBackupResult result = ExitBackupResult::Closed;
    // Closed is both the default and the only outcome that accepts; any other result keeps the
    // prompt open.
    runBusy([&] { result = RunExitBackup(file); });
    if (result == ExitBackupResult::Closed)
        accept();
}

// ---------------------------------------------------------------- openers

void ShowBackup(const QString &owner, const QString &callerCaption)
{
    // The QPointer becomes null if the dialog is destroyed while exec runs, and deleting null does
    // nothing, so the delete cannot run twice; the other openers follow the same pattern.
    QPointer<TSysBackupfrm> dlg = new TSysBackupfrm(callerCaption, ownerWindow());
    dlg->Caller = owner;
    dlg->exec();
    delete dlg;
}

void ShowRestore(const QString &mode, const QString &code, const QString &name, const QString &path)
{
    QPointer<TSysDbRestorefrm> dlg = new TSysDbRestorefrm(mode, code, name, path, ownerWindow());
    dlg->exec();
    delete dlg;
}

void ShowCompactRepair(const QString &owner)
{
    QPointer<TSysDBRepairfrm> dlg = new TSysDBRepairfrm(ownerWindow());
    dlg->Caller = owner;
    dlg->exec();
    delete dlg;
}

void ShowExitBackupPrompt(const QString &owner)
{
    QPointer<TOth_dbbackFrm> dlg = new TOth_dbbackFrm(ownerWindow());
    dlg->Caller = owner;
    dlg->exec();
    delete dlg;
}

void registerBackupCommands()
{
    // N8 passes the main window's object name as owner and its title as the caption used in the
    // proposed backup name; both are empty when there is no main window.
    registerCommand(QStringLiteral("N8"), [] {
        Tmainfrm *main = mainWindow();
        ShowBackup(main ? main->objectName() : QString(), main ? main->windowTitle() : QString());
    });
    registerCommand(QStringLiteral("N9"), [] {
        const LoginContext &ctx = loginContext();
        // The menu restore uses mode "m" with the logged-in set's number, name and path.
        ShowRestore(QStringLiteral("m"), ctx.AccountSetNum, ctx.AccountSetName, ctx.AccountSetPath);
    });
    registerCommand(QStringLiteral("N10"), [] {
        Tmainfrm *main = mainWindow();
        ShowCompactRepair(main ? main->objectName() : QString());
    });
    // These hooks let other modules open the dialogs: the exit prompt, and the account-set
    // manager's restore, which uses mode "z".
    setExitBackupPrompt(ShowExitBackupPrompt);
    setAccountSetRestoreHook([](QString code, QString name, QString path) {
        ShowRestore(QStringLiteral("z"), code, name, path);
    });
}
