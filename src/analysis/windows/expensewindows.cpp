/*
 * Builds the expense detail and summary dialogs and their result windows. Both dialogs share
 * TFeeCondfrm, which adds a fee item row under the bill number panel and passes its text under
 * ExpenseReport::FeeItem. Each opener and each expenseDescribed call runs registerExpenseWindows
 * first, so the descriptions exist before findReport is asked for them.
 */
#include "analysis/windows/expensewindows.h"

#include "masterdata/windows/sel_farefrm.h"
#include "shell/commands.h"
#include "shell/windows/sharedwidgets.h"
#include "tradequeries/salesreports.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Registers before the lookup because the result of findReport is dereferenced here.
const ReportDescription &expenseDescribed(const QString &caption)
{
    registerExpenseWindows();
    return *findReport(caption);
}
} // namespace

TFeeCondfrm::TFeeCondfrm(const ReportDescription &report, bool trimmed, QWidget *parent)
    : TReportCondfrm(report, parent), m_trimmed(trimmed)
{
    // One total per fee item: no basis to choose.
    if (Phzyj)
        Phzyj->hide();
    // The fee item row follows the frame's panel layout: 8-pixel side margins and a 78-wide
    // right-aligned label.
    auto *row = new QFrame(GroupBox1);
    row->setObjectName(QStringLiteral("Pfaretype"));
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(8, 2, 8, 2);
    l->setSpacing(4);
    auto *label = new QLabel(QStringLiteral("费用类型："), row);
    label->setMinimumWidth(78);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    faretype = new QLineEdit(row);
    faretype->setObjectName(QStringLiteral("faretype"));
    faretype->setMaxLength(MaxSearchTextLength);
    label->setBuddy(faretype);
    SpeedButton1 = new QToolButton(row);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("…"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    l->addWidget(label);
    l->addWidget(faretype, 1);
    l->addWidget(SpeedButton1);
    // Under the bill number, above the handler.
    auto *panels = static_cast<QVBoxLayout *>(GroupBox1->layout());
    // Assumes GroupBox1 has a vertical box layout; if PBillnum were not in it, indexOf gives -1
    // and the row lands at index 0, the top.
    panels->insertWidget(panels->indexOf(PBillnum) + 1, row);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFeeCondfrm::SpeedButton1Click);
}

void TFeeCondfrm::SpeedButton1Click()
{
    QString name;
    // SelectFeeItem fills name through its reference parameter; an empty name (nothing picked)
    // leaves the typed text alone.
    SelectFeeItem(objectName(), name);
    if (!name.isEmpty())
        faretype->setText(name);
}

ReportConditions TFeeCondfrm::conditions() const
{
    ReportConditions c = TReportCondfrm::conditions();
    // The detail passes " 运费 " with its spaces as typed, the summary passes "运费".
    c.values.insert(ExpenseReport::FeeItem, m_trimmed ? faretype->text().trimmed() : faretype->text());
    return c;
}

TFindzj_FareMxcontfrm::TFindzj_FareMxcontfrm(QWidget *parent)
    : TFeeCondfrm(expenseDescribed(ExpenseReport::Detail), false, parent)
{
}

TFindzj_FareMxlistfrm::TFindzj_FareMxlistfrm(QWidget *parent) : TLineListfrm(expenseDescribed(ExpenseReport::Detail), parent) {}

TFindzj_Farehzcontfrm::TFindzj_Farehzcontfrm(QWidget *parent)
    : TFeeCondfrm(expenseDescribed(ExpenseReport::Summary), true, parent)
{
}

TFindzj_Farehzlistfrm::TFindzj_Farehzlistfrm(QWidget *parent) : TSummaryfrm(expenseDescribed(ExpenseReport::Summary), parent)
{
    // Btal is hidden, so this summary has no column editor.
    Btal->hide();
}

bool ShowFeeDetailQuery(const QString &owner)
{
    registerExpenseWindows();
    return ShowReportQuery(ExpenseReport::Detail, owner);
}

TReportfrm *ShowFeeDetailReport(const QString &owner, const ReportConditions &conditions)
{
    registerExpenseWindows();
    return ShowReport(ExpenseReport::Detail, owner, conditions);
}

bool ShowFeeSummaryQuery(const QString &owner)
{
    registerExpenseWindows();
    return ShowReportQuery(ExpenseReport::Summary, owner);
}

TReportfrm *ShowFeeSummaryReport(const QString &owner, const ReportConditions &conditions)
{
    registerExpenseWindows();
    return ShowReport(ExpenseReport::Summary, owner, conditions);
}

void registerExpenseWindows()
{
    // The flag is set before the registration calls, so any nested call returns at once instead of
    // registering twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    registerExpenseReports();
    registerReportWindow(
        ExpenseReport::Detail, [] { return new TFindzj_FareMxcontfrm; }, [] { return new TFindzj_FareMxlistfrm; });
    registerReportWindow(
        ExpenseReport::Summary, [] { return new TFindzj_Farehzcontfrm; }, [] { return new TFindzj_Farehzlistfrm; });
}

void registerExpenseCommands()
{
    registerExpenseWindows();
    // Depends on registerExpenseWindows so the commands' openers find both captions.
    registerCommand(QStringLiteral("N137"), [] { ShowFeeSummaryQuery(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N136"), [] { ShowFeeDetailQuery(QStringLiteral("mainfrm")); });
}
