/*
 * Builds the yearly and monthly sales statistic dialogs and windows on the shared report frames. A
 * dialog replaces the date range with a year spin box, plus a month box for the monthly statistic.
 * On 查询 it passes the year, the two-digit month and the frame's conditions to showStatistic, which
 * checks the period and calls ShowReport. The windows are the summary frame, with Label1 set from
 * the period kept in the conditions. registerSalesStatistics wires both captions to their dialog
 * and window factories and to two menu commands, once per run.
 */
#include "analysis/windows/salesstatisticswindows.h"

#include "analysis/salesstatistics.h"
#include "platform/clock.h"
#include "shell/commands.h"
#include "shell/prompter.h"
#include "tradequeries/salesreports.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

namespace {

// findReport's result is dereferenced with no check. In this file it is only given the two
// captions that registerSalesStatistics registers.
const ReportDescription &salesStatisticReport(const QString &caption) { return *findReport(caption); }

// A monthly request with a blank month is also refused. A refusal shows the report's queryFailure
// text and returns null without opening anything. Otherwise setSalesStatisticsPeriod has written
// the period into c, and ShowReport runs it.
TReportfrm *showStatistic(const QString &caption, const QString &owner, const QString &year, const QString &month,
                          ReportConditions c)
{
    // A year or month that is no whole number never reaches a statement.
    if ((caption == SalesStatistics::Monthly && month.trimmed().isEmpty())
        || !setSalesStatisticsPeriod(c, year, month)) {
        ShowMsg(3, 1, salesStatisticReport(caption).queryFailure);
        return nullptr;
    }
    return ShowReport(caption, owner, c);
}

ReportConditions partyConditions(const QString &goodsCode, const QString &goodsName, const QString &goodsClass,
                                 const QString &spec, const QString &customerName, const QString &customerClass,
                                 const QString &warehouse, const QString &handler, const QString &department)
{
    // Only these nine fields are set; every other condition keeps its default.
    ReportConditions c;
    c.goodsCode = goodsCode;
    c.goodsName = goodsName;
    c.goodsClass = goodsClass;
    c.spec = spec;
    c.customerName = customerName;
    c.customerClass = customerClass;
    c.warehouse = warehouse;
    c.handler = handler;
    c.department = department;
    return c;
}

} // namespace

// --------------------------------------------------- TSalesStatisticsCondfrm

TSalesStatisticsCondfrm::TSalesStatisticsCondfrm(const ReportDescription &report, bool monthly, QWidget *parent)
    : TReportCondfrm(report, parent)
{
    // The frame's date row is hidden, and Ny, holding the year and month, takes its place.
    Pdate->hide();
    Ny = new QFrame(GroupBox1);
    Ny->setObjectName(QStringLiteral("Ny"));
    auto *l = new QHBoxLayout(Ny);
    l->setContentsMargins(8, 2, 8, 2);
    auto *label = new QLabel(monthly ? QStringLiteral("月    度：") : QStringLiteral("日期范围："), Ny);
    label->setMinimumWidth(78);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->addWidget(label);
    const QDate today = CurrentDate();
    Year = new QSpinBox(Ny);
    Year->setObjectName(QStringLiteral("Year"));
    // The year box runs from 1 to 9999 and starts at the current year; the month box runs from 1
    // to 12 and starts at the current month.
    Year->setRange(1, 9999);
    Year->setValue(today.year());
    Year->installEventFilter(this);
    l->addWidget(Year);
    l->addWidget(new QLabel(QStringLiteral("年"), Ny));
    if (monthly) {
        Month = new QSpinBox(Ny);
        Month->setObjectName(QStringLiteral("Month"));
        Month->setRange(1, 12);
        Month->setValue(today.month());
        Month->installEventFilter(this);
        l->addWidget(Month);
        l->addWidget(new QLabel(QStringLiteral("月"), Ny));
    }
    l->addStretch(1);
    addPanel(Ny);
}

bool TSalesStatisticsCondfrm::eventFilter(QObject *watched, QEvent *event)
{
    // Backspace would blank the number.
    if ((watched == Year || (Month && watched == Month)) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace)
        return true;
    // Returning true above consumes the Backspace key; every other event goes on to the frame's
    // filter.
    return TReportCondfrm::eventFilter(watched, event);
}

void TSalesStatisticsCondfrm::showEvent(QShowEvent *event)
{
    TReportCondfrm::showEvent(event);
    // Focus is set after the base show has run, so it lands on kh.
    kh->setFocus();
}

bool TSalesStatisticsCondfrm::BtentClick()
{
    // This is a qualified call to TBaseModfindcondfrm's check. If it returns false, the dialog
    // stays open.
    if (!TBaseModfindcondfrm::BtentClick())
        return false;
    const ReportConditions c = TReportCondfrm::conditions();
    // The month is padded to two digits, so 3 becomes "03". The yearly dialog sends an empty
    // month.
    const QString month = Month ? QStringLiteral("%1").arg(Month->value(), 2, 10, QLatin1Char('0')) : QString();
    // cleanText is the spin box text without prefix or suffix. The dialog is accepted even when
    // showStatistic refuses the period.
    showStatistic(report().caption, objectName(), Year->cleanText().trimmed(), month, c);
    // The returned flag stays false: the statistic has opened itself.
    accept();
    return true;
}

TFindTj_YeasXSContfrm::TFindTj_YeasXSContfrm(QWidget *parent)
    : TSalesStatisticsCondfrm(salesStatisticReport(SalesStatistics::Yearly), false, parent)
{
}

TFindTj_MonthXSTjContfrm::TFindTj_MonthXSTjContfrm(QWidget *parent)
    : TSalesStatisticsCondfrm(salesStatisticReport(SalesStatistics::Monthly), true, parent)
{
}

// ------------------------------------------------------- TSalesStatisticsfrm

TSalesStatisticsfrm::TSalesStatisticsfrm(const ReportDescription &report, QWidget *parent) : TSummaryfrm(report, parent)
{
    Bclose->hide();
    Selzl->hide();
}

void TSalesStatisticsfrm::FormShow()
{
    // The base show runs the query first. The label then shows the year alone for the yearly
    // caption, or year-month for the monthly one, read from the kept values.
    TSummaryfrm::FormShow();
    const ReportConditions c = conditions();
    const QString year = c.values.value(SalesStatistics::YearValue).toString();
    if (m_report.caption == SalesStatistics::Yearly)
        Label1->setText(QStringLiteral("年度：") + year);
    else
        Label1->setText(QStringLiteral("月度：") + year + QLatin1Char('-')
                        + c.values.value(SalesStatistics::MonthValue).toString());
}

TFindTj_YeasXSfrm::TFindTj_YeasXSfrm(QWidget *parent) : TSalesStatisticsfrm(salesStatisticReport(SalesStatistics::Yearly), parent)
{
}

TFindTj_MonthXSTjfrm::TFindTj_MonthXSTjfrm(QWidget *parent)
    : TSalesStatisticsfrm(salesStatisticReport(SalesStatistics::Monthly), parent)
{
}

// ------------------------------------------------------------------ openers

bool ShowYearlySalesQuery(const QString &owner)
{
    // The dialog opens the statistic itself, so false is returned in every case.
    ShowReportQuery(SalesStatistics::Yearly, owner);
    return false;
}

bool ShowMonthlySalesQuery(const QString &owner)
{
    ShowReportQuery(SalesStatistics::Monthly, owner);
    return false;
}

TReportfrm *ShowYearlySalesReport(const QString &owner, const QString &year, const QString &goodsCode,
                                  const QString &goodsName, const QString &goodsClass, const QString &spec,
                                  const QString &customerName, const QString &customerClass, const QString &warehouse,
                                  const QString &handler, const QString &department)
{
    // The yearly statistic takes no month, so an empty one is passed.
    return showStatistic(SalesStatistics::Yearly, owner, year, {},
                         partyConditions(goodsCode, goodsName, goodsClass, spec, customerName, customerClass, warehouse,
                                         handler, department));
}

TReportfrm *ShowMonthlySalesReport(const QString &owner, const QString &year, const QString &month,
                                   const QString &goodsCode, const QString &goodsName, const QString &goodsClass,
                                   const QString &spec, const QString &customerName, const QString &customerClass,
                                   const QString &warehouse, const QString &handler, const QString &department)
{
    return showStatistic(SalesStatistics::Monthly, owner, year, month,
                         partyConditions(goodsCode, goodsName, goodsClass, spec, customerName, customerClass, warehouse,
                                         handler, department));
}

void registerSalesStatistics()
{
    // The static flag is set before registering, so repeat calls, and any call that re-enters
    // during registration, return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    registerSalesStatisticsReports();
    // The reports are registered first. Each caption then gets a factory for its dialog and one
    // for its window; both menu commands open the dialog with mainfrm as owner.
    registerReportWindow(
        SalesStatistics::Yearly, [] { return new TFindTj_YeasXSContfrm; }, [] { return new TFindTj_YeasXSfrm; });
    registerReportWindow(
        SalesStatistics::Monthly, [] { return new TFindTj_MonthXSTjContfrm; }, [] { return new TFindTj_MonthXSTjfrm; });
    registerCommand(QStringLiteral("N147"), [] { ShowYearlySalesQuery(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N146"), [] { ShowMonthlySalesQuery(QStringLiteral("mainfrm")); });
}
