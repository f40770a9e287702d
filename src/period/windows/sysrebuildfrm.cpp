/*
 * Builds the 系统重建 dialog: a warning, three exclusive clearing options and a progress bar that
 * stays hidden until used. Execute maps the checked option to a RebuildOption and runs
 * RunSystemRebuild inside runBusy. It passes a function that closes the main window's child
 * windows and a progress callback that drives the bar. ShowSystemRebuild parents the dialog to the
 * active window or else the main window, runs it modally and deletes it.
 */
#include "period/windows/sysrebuildfrm.h"

#include "period/rebuild.h"
#include "shell/windows/help.h"
#include "shell/windows/mainfrm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QRadioButton *option(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QRadioButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The rebuild clears what the open windows show: they close first, through
// their own close; the navigation page holds no data and stays.
bool closeChildren()
{
    Tmainfrm *main = mainWindow();
    // No main window means nothing to close, which counts as success.
    return !main || main->closeChildWindows();
}

} // namespace

TSysrebuildfrm::TSysrebuildfrm(QWidget *parent) : TBackupBasefrm(parent)
{
    setObjectName(QStringLiteral("Sysrebuildfrm"));
    setWindowTitle(QStringLiteral("系统重建"));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setText(QStringLiteral("警告：系统重建会删除当前账套内的数据，请谨慎操作！") + QStringLiteral("\n\n")
                    + QStringLiteral("选择下面相应项进行清除，确认执行前请先备份数据！！！"));
    rb1 = option(this, QStringLiteral("清除所有数据（慎用：系统将进入初始状态）。"), "rb1");
    rb2 = option(this, QStringLiteral("仅清除全部业务数据，保留基本资料（无商品和往来余额）。"), "rb2");
    rb3 = option(this, QStringLiteral("仅清除全部业务数据，保留基本资料（保留商品和往来余额）。"), "rb3");
    // The exclusive group lets at most one option be checked; none is checked at first.
    auto *group = new QButtonGroup(this);
    for (QRadioButton *b : {rb1, rb2, rb3})
        group->addButton(b);

    fpb1 = new QProgressBar(this);
    fpb1->setObjectName(QStringLiteral("fpb1"));
    // The first progress report shows it, so it stays hidden when no option is chosen.
    fpb1->setVisible(false);

    Btent = makeButton(this, QStringLiteral("执行(&A)"), "Btent", QSize(88, 28));
    Btclose = makeButton(this, QStringLiteral("退出(&X)"), "Btclose", QSize(88, 28));
    bthelp = makeButton(this, QStringLiteral("帮助"), "bthelp", QSize(88, 28));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {Btent, Btclose, bthelp})
        buttons->addWidget(b);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->setSpacing(10);
    root->addWidget(Label1);
    for (QRadioButton *b : {rb1, rb2, rb3})
        root->addWidget(b);
    root->addWidget(fpb1);
    root->addLayout(buttons);
    resize(480, 260);

    connect(Btent, &QPushButton::clicked, this, &TSysrebuildfrm::BtentClick);
    connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
    connect(bthelp, &QPushButton::clicked, this,
            [] { OpenHelpTopic(HelpTopic::forCaption(QStringLiteral("系统重建"))); });
}

void TSysrebuildfrm::BtentClick()
{
    // With no button checked the choice is None and the click does nothing.
    const RebuildOption chosen = rb1->isChecked()   ? RebuildOption::Everything
                                 : rb2->isChecked() ? RebuildOption::Business
                                 : rb3->isChecked() ? RebuildOption::KeepBalances
                                                    : RebuildOption::None;
    if (chosen == RebuildOption::None)
        return;
    // Each report resets the range, so the maximum may change between calls; value 3 with maximum
    // 12 fills a quarter of the bar.
    const RebuildProgress progress = [this](int value, int maximum) {
        fpb1->setVisible(true);
        fpb1->setRange(0, maximum);
        fpb1->setValue(value);
        // Repaints the bar during the run while holding back clicks and keystrokes until it ends.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // Captured by reference: chosen and progress live until runBusy returns.
    runBusy([&] { RunSystemRebuild(chosen, closeChildren, progress); });
}

void ShowSystemRebuild(const QString &owner)
{
    QWidget *parent = QApplication::activeWindow();
    if (!parent)
        parent = mainWindow();
    QPointer<TSysrebuildfrm> dlg = new TSysrebuildfrm(parent);
    dlg->Caller = owner;
    dlg->exec();
    delete dlg;
}
