/*
 * Builds the 账套结转 dialog: warning text, today's date, and the new set's code and name, both
 * proposed from the logged-in set and the current date and left editable. The carry-over itself
 * runs elsewhere. The dialog hands it the two texts and a function that closes the main window's
 * child windows, then moves focus to whichever field the carry-over reports back.
 * ShowAccountSetCarryOver parents the dialog to the active modal widget or else the main window,
 * runs it modally and deletes it.
 */
#include "period/windows/sysoverfrm.h"

#include "period/carryover.h"
#include "platform/clock.h"
#include "shell/logincontext.h"
#include "shell/windows/help.h"
#include "shell/windows/mainfrm.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString sysoverCaption = QStringLiteral("账套结转");
const QString sysoverBreak = QStringLiteral("\n\n");

QLabel *sysoverLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    // Plain text, so the label shows its text literally and none of it is read as rich text
    // markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Every child window closes through its own close, as before the other
// period operations; the navigation page holds no data and stays.
bool sysoverCloseChildWindows()
{
    Tmainfrm *main = mainWindow();
    // Without a main window there is nothing to close, so this reports success.
    return !main || main->closeChildWindows();
}

QWidget *sysoverOwner()
{
    // A modal dialog that is already open becomes the owner, so this one stacks above it rather
    // than under the main window.
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return mainWindow();
}

} // namespace

TSysoverfrm::TSysoverfrm(QWidget *parent) : TBackupBasefrm(parent)
{
    setObjectName(QStringLiteral("Sysoverfrm"));
    setWindowTitle(sysoverCaption);
    // One date feeds both the shown 结转日期 and the proposed code and name, so they agree;
    // CurrentDate follows any clock override.
    const QDate today = CurrentDate();
    const LoginContext &ctx = loginContext();

    Label1 = sysoverLabel(this, "Label1",
                        QStringLiteral("说明：账套结转后，将生成一个新的账套文件，原账套文件") + sysoverBreak
                            + QStringLiteral("    将只能查询数据，无法添加或修改数据，新账套将引入") + sysoverBreak
                            + QStringLiteral("    原账套的数据作为期初数据。并且结转过程是不可逆的，") + sysoverBreak
                            + QStringLiteral("    不能反结转，在结转前请先备份数据库！"));
    Label2 = sysoverLabel(this, "Label2", QStringLiteral("建议：在年初或年末时结转账套会更好的统计每个年度的数据！"));
    Label3 = sysoverLabel(this, "Label3", QStringLiteral("结转日期：") + today.toString(QStringLiteral("yyyy-MM-dd")));
    Label4 = sysoverLabel(this, "Label4",
                        QStringLiteral("注意：帐套结转日期期间必须为结账状态，否则无法结转！") + sysoverBreak
                            + QStringLiteral("  **强烈建议结转前备份帐套，该结转过程不可逆！！！"));
    NewNumLabel = sysoverLabel(this, "NewNumLabel", QStringLiteral("新帐套编码*："));
    NewnameLabel = sysoverLabel(this, "NewnameLabel", QStringLiteral("新帐套名称*："));
    NewNum = new QLineEdit(proposedCarryOverCode(ctx.AccountSetNum, today), this);
    NewNum->setObjectName(QStringLiteral("NewNum"));
    Newname = new QLineEdit(proposedCarryOverName(ctx.AccountSetName, today), this);
    Newname->setObjectName(QStringLiteral("Newname"));

    Btent = makeButton(this, QStringLiteral("帐套结转(&A)"), "Btent", QSize(100, 28));
    Btclose = makeButton(this, QStringLiteral("取消(&D)"), "Btclose", QSize(88, 28));
    bthelp = makeButton(this, QStringLiteral("帮助"), "bthelp", QSize(88, 28));

    auto *inputs = new QGridLayout;
    inputs->addWidget(NewNumLabel, 0, 0);
    inputs->addWidget(NewNum, 0, 1);
    inputs->addWidget(NewnameLabel, 1, 0);
    inputs->addWidget(Newname, 1, 1);
    inputs->addWidget(Label3, 2, 0, 1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bthelp);
    buttons->addStretch(1);
    buttons->addWidget(Btent);
    buttons->addWidget(Btclose);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(20, 16, 20, 14);
    root->setSpacing(10);
    root->addWidget(Label1);
    root->addWidget(Label2);
    root->addLayout(inputs);
    root->addWidget(Label4);
    root->addStretch(1);
    root->addLayout(buttons);
    resize(520, 420);

    connect(Btent, &QPushButton::clicked, this, &TSysoverfrm::BtentClick);
    connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
    connect(bthelp, &QPushButton::clicked, this, [] { OpenHelpTopic(HelpTopic::forCaption(sysoverCaption)); });
}

void TSysoverfrm::BtentClick()
{
    // Returns at once whenever busy() reports true, so a second click cannot start a second run.
    if (busy())
        return;
    // Stays None unless the carry-over names a field; that input then gets the focus after the
    // run.
    CarryOverField focus = CarryOverField::None;
    runBusy([&] { RunAccountSetCarryOver(NewNum->text(), Newname->text(), sysoverCloseChildWindows, &focus); });
    if (focus == CarryOverField::NewNum)
        NewNum->setFocus();
    else if (focus == CarryOverField::Newname)
        Newname->setFocus();
}

void ShowAccountSetCarryOver(const QString &owner)
{
    // QPointer turns null if the dialog is destroyed during exec, so the delete below then does
    // nothing.
    QPointer<TSysoverfrm> dlg = new TSysoverfrm(sysoverOwner());
    dlg->Caller = owner;
    dlg->exec();
    delete dlg;
}
