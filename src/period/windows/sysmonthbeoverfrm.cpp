/*
 * Builds the modal month-end dialog that either closes the current business month or reopens the
 * one before it. BtentClick runs RunMonthClose or RunMonthReopen with a step callback that
 * advances the hidden progress bar, then hides the bar again. Only a Done result refreshes the
 * period, both in Label2 and in status panel 3 of the main window. A close then accepts the
 * dialog, while a reopen keeps it open for another run. m_reopenStages is reset before each run
 * and counted up by stepReopenBar. ShowMonthEnd registers the monthly cost dialog as the cost
 * entry when none is set, then shows the dialog.
 */
#include "period/windows/sysmonthbeoverfrm.h"

#include "period/monthcost.h"
#include "period/monthend.h"
#include "period/windows/oth_mongoodscbinfrm.h"
#include "shell/settings.h"
#include "shell/windows/help.h"
#include "shell/windows/mainfrm.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString caption = QStringLiteral("月度结账");

// The main window's status panel 3 follows the business month.
void showPeriodInStatusBar()
{
    Tmainfrm *main = mainWindow();
    // Nothing is updated when there is no main window or it has no panel 3.
    if (!main || !main->statusPanel(3))
        return;
    const QDate now = SettingDate(QStringLiteral("NowDate"));
    // An invalid NowDate shows 未启用 in place of a month.
    main->statusPanel(3)->setText(now.isValid() ? QStringLiteral("业务期间：") + now.toString(QStringLiteral("yyyy-MM"))
                                                : QStringLiteral("业务期间：未启用"));
}

} // namespace

TSysMonthBeoverfrm::TSysMonthBeoverfrm(QWidget *parent) : Tbasemodfrm(parent)
{
    setObjectName(QStringLiteral("SysMonthBeoverfrm"));
    setWindowTitle(caption);

    // Each continuation line of the notice comes after a blank line and is indented by six spaces,
    // since the label shows plain text.
    const QString gap = QStringLiteral("\n\n      ");
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setText(QStringLiteral("提示：业务月末结账是对当前业务期间工作的汇总总结和确认，业务") + gap
                    + QStringLiteral("月末结账后已结账月度将不能再录入数据，所以结账前请先确") + gap
                    + QStringLiteral("认该月度内的所有数据都已录入并且数据正确。") + gap
                    + QStringLiteral("若结账后发现数据有重大错误或需要调整的事项，可通过反结") + gap
                    + QStringLiteral("账至上一月度进行处理！"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);

    auto *group = new QGroupBox(QStringLiteral("操作"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    jz = new QRadioButton(QStringLiteral("结  账"), group);
    jz->setObjectName(QStringLiteral("jz"));
    fjz = new QRadioButton(QStringLiteral("反结账"), group);
    fjz->setObjectName(QStringLiteral("fjz"));
    // 结账 is preselected, so 处理 closes the month unless 反结账 is picked.
    jz->setChecked(true);
    auto *choices = new QHBoxLayout(group);
    choices->addStretch(1);
    choices->addWidget(jz);
    choices->addStretch(1);
    choices->addWidget(fjz);
    choices->addStretch(1);

    fpb1 = new QProgressBar(this);
    fpb1->setObjectName(QStringLiteral("fpb1"));
    fpb1->setRange(0, 100);
    fpb1->setTextVisible(false);
    fpb1->hide();

    Btent = makeButton(this, QStringLiteral("处理(&A)"), "Btent", QSize(88, 28));
    Btclose = makeButton(this, QStringLiteral("取消(&D)"), "Btclose", QSize(88, 28));
    bthelp = makeButton(this, QStringLiteral("帮助"), "bthelp", QSize(88, 28));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Btent);
    buttons->addWidget(Btclose);
    buttons->addWidget(bthelp);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->addWidget(Label1);
    root->addWidget(Label2);
    root->addWidget(group);
    root->addWidget(fpb1);
    root->addLayout(buttons);
    resize(480, 340);

    // Called here so the period shows on opening; BtentClick calls it again after a successful
    // run.
    showPeriod();
    connect(Btent, &QPushButton::clicked, this, &TSysMonthBeoverfrm::BtentClick);
    connect(Btclose, &QPushButton::clicked, this, &QDialog::reject);
    connect(bthelp, &QPushButton::clicked, this, [] { OpenHelpTopic(HelpTopic::forCaption(caption)); });
}

void TSysMonthBeoverfrm::showPeriod()
{
    const QDate now = SettingDate(QStringLiteral("NowDate"));
    Label2->setText(QStringLiteral("当前业务期间：") + (now.isValid() ? now.toString(QStringLiteral("yyyy年MM月")) : QString()));
}

void TSysMonthBeoverfrm::stepBar()
{
    // Clamped at the maximum: with the range 0 to 100, an eleventh step stays at 100.
    fpb1->setValue(qMin(fpb1->maximum(), fpb1->value() + 10));
}

// The reopen reports its start, the end of the marks and each of the seven
// snapshot tables. The bar starts over in steps of 15 after the marks and
// is back at 0 once the last table is done, before the message says so.
void TSysMonthBeoverfrm::stepReopenBar()
{
    // Trace: stage 1 steps by 10 to 10; stage 2 resets to 0; stages 3 to 8 add 15 each and reach
    // 90; stage 9 and any later one reset to 0.
    constexpr int marksDone = 2, lastTableDone = 9;
    ++m_reopenStages;
    if (m_reopenStages < marksDone)
        stepBar();
    else if (m_reopenStages == marksDone || m_reopenStages >= lastTableDone)
        fpb1->setValue(0);
    else
        fpb1->setValue(qMin(fpb1->maximum(), fpb1->value() + 15));
}

void TSysMonthBeoverfrm::BtentClick()
{
    // Read once before the run, so the accept at the end follows the operation that actually ran.
    const bool close = jz->isChecked();
    fpb1->setValue(0);
    fpb1->show();
    // Disabled during the run so a second click cannot start another, and enabled again whatever
    // the result.
    Btent->setEnabled(false);
    m_reopenStages = 0;
    const MonthEndResult result = close ? RunMonthClose([this] { stepBar(); })
                                        : RunMonthReopen([this] { stepReopenBar(); });
    Btent->setEnabled(true);
    fpb1->setValue(0);
    fpb1->hide();
    // Any result other than Done leaves both period displays as they were and the dialog open.
    if (result != MonthEndResult::Done)
        return;
    showPeriod();
    showPeriodInStatusBar();
    // A close ends the dialog; after a reopen it stays for another.
    if (close)
        accept();
}

void ShowMonthEnd(const QString &)
{
    // Set only when absent, so an entry registered elsewhere is kept.
    if (!hasMonthCostEntry())
        setMonthCostEntry(ShowMonthCostDialog);
    QWidget *owner = QApplication::activeModalWidget();
    // The active modal widget owns the dialog when there is one, so it stacks above it; otherwise
    // the main window does. The dialog lives on the stack and ends with this call.
    TSysMonthBeoverfrm dialog(owner ? owner : static_cast<QWidget *>(mainWindow()));
    dialog.exec();
}
