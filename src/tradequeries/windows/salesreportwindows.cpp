/*
 * Binds each of the seven sales reports to a condition dialog class and a result window class,
 * each built from the report description found by its caption. Detail and execution reports get a
 * line list window (TLineListfrm), summaries a summary window (TSummaryfrm), and every report
 * shares TReportCondfrm for its conditions. Each report also gets two free openers: one forwards
 * to ShowReportQuery with the caption and owner, the other to ShowReport with the conditions as
 * well. registerSalesReportWindows hands a pair of factories per caption to registerReportWindow,
 * and a static flag makes it take effect once.
 */
#include "tradequeries/windows/salesreportwindows.h"

namespace {
// The pointer findReport returns is dereferenced as is, so every caption passed here must already
// have a report description when a window is built.
const ReportDescription &described(const QString &caption) { return *findReport(caption); }
} // namespace

// The report is fixed by the class, so only the parent varies; this dialog and the list window
// below share one description.
TFindxs_outorderMxcontfrm::TFindxs_outorderMxcontfrm(QWidget *parent) : TReportCondfrm(described(SalesReport::OrderDetail), parent) {}
TFindxs_outorderMxlistfrm::TFindxs_outorderMxlistfrm(QWidget *parent) : TLineListfrm(described(SalesReport::OrderDetail), parent) {}
// Returns ShowReportQuery's own result for the order detail caption.
bool ShowSalesOrderDetailQuery(const QString &owner) { return ShowReportQuery(SalesReport::OrderDetail, owner); }
// Returns the window ShowReport gives for this caption, owner and conditions, unchanged.
TReportfrm *ShowSalesOrderDetailReport(const QString &owner, const ReportConditions &conditions)
{
    return ShowReport(SalesReport::OrderDetail, owner, conditions);
}

// The order summary pairs its condition dialog with a summary window rather than a line list.
TFindxs_OutOrderhzcontfrm::TFindxs_OutOrderhzcontfrm(QWidget *parent) : TReportCondfrm(described(SalesReport::OrderSummary), parent) {}
TFindxs_OutOrderhzlistfrm::TFindxs_OutOrderhzlistfrm(QWidget *parent) : TSummaryfrm(described(SalesReport::OrderSummary), parent) {}
bool ShowSalesOrderSummaryQuery(const QString &owner) { return ShowReportQuery(SalesReport::OrderSummary, owner); }
TReportfrm *ShowSalesOrderSummaryReport(const QString &owner, const ReportConditions &conditions)
{
    return ShowReport(SalesReport::OrderSummary, owner, conditions);
}

// The out detail report follows the same pattern: condition dialog plus line list.
TFindxs_outMxcontfrm::TFindxs_outMxcontfrm(QWidget *parent) : TReportCondfrm(described(SalesReport::OutDetail), parent) {}
TFindxs_outMxlistfrm::TFindxs_outMxlistfrm(QWidget *parent) : TLineListfrm(described(SalesReport::OutDetail), parent) {}
bool ShowSalesOutDetailQuery(const QString &owner) { return ShowReportQuery(SalesReport::OutDetail, owner); }
TReportfrm *ShowSalesOutDetailReport(const QString &owner, const ReportConditions &conditions)
{
    return ShowReport(SalesReport::OutDetail, owner, conditions);
}

// The out summary report uses a condition dialog and a summary window.
TFindxs_outhzcontfrm::TFindxs_outhzcontfrm(QWidget *parent) : TReportCondfrm(described(SalesReport::OutSummary), parent) {}
TFindxs_outhzlistfrm::TFindxs_outhzlistfrm(QWidget *parent) : TSummaryfrm(described(SalesReport::OutSummary), parent) {}
bool ShowSalesOutSummaryQuery(const QString &owner) { return ShowReportQuery(SalesReport::OutSummary, owner); }
TReportfrm *ShowSalesOutSummaryReport(const QString &owner, const ReportConditions &conditions)
{
    return ShowReport(SalesReport::OutSummary, owner, conditions);
}

// Order execution is listed line by line, like the detail reports.
TFindxs_outorderZXcontfrm::TFindxs_outorderZXcontfrm(QWidget *parent) : TReportCondfrm(described(SalesReport::OrderExecution), parent) {}
TFindxs_outorderZXlistfrm::TFindxs_outorderZXlistfrm(QWidget *parent) : TLineListfrm(described(SalesReport::OrderExecution), parent) {}
bool ShowSalesOrderExecutionQuery(const QString &owner) { return ShowReportQuery(SalesReport::OrderExecution, owner); }
TReportfrm *ShowSalesOrderExecutionReport(const QString &owner, const ReportConditions &conditions)
{
    return ShowReport(SalesReport::OrderExecution, owner, conditions);
}

// The return detail report uses a condition dialog and a line list.
TFindxs_outbackMxcontfrm::TFindxs_outbackMxcontfrm(QWidget *parent) : TReportCondfrm(described(SalesReport::ReturnDetail), parent) {}
TFindxs_outbackMxlistfrm::TFindxs_outbackMxlistfrm(QWidget *parent) : TLineListfrm(described(SalesReport::ReturnDetail), parent) {}
bool ShowSalesReturnDetailQuery(const QString &owner) { return ShowReportQuery(SalesReport::ReturnDetail, owner); }
TReportfrm *ShowSalesReturnDetailReport(const QString &owner, const ReportConditions &conditions)
{
    return ShowReport(SalesReport::ReturnDetail, owner, conditions);
}

// The return summary report ends the list: a condition dialog and a summary window.
TFindxs_outbackhzcontfrm::TFindxs_outbackhzcontfrm(QWidget *parent) : TReportCondfrm(described(SalesReport::ReturnSummary), parent) {}
Tfindxs_outbackhzlistfrm::Tfindxs_outbackhzlistfrm(QWidget *parent) : TSummaryfrm(described(SalesReport::ReturnSummary), parent) {}
bool ShowSalesReturnSummaryQuery(const QString &owner) { return ShowReportQuery(SalesReport::ReturnSummary, owner); }
TReportfrm *ShowSalesReturnSummaryReport(const QString &owner, const ReportConditions &conditions)
{
    return ShowReport(SalesReport::ReturnSummary, owner, conditions);
}

// Later calls return at once, so registering again never replaces the factories stored the first
// time.
void registerSalesReportWindows()
{
    // The flag is set before the first registration, not after the last one.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Each factory allocates a new window with no parent on every call; the first lambda makes the
    // condition dialog, the second the result window.
    registerReportWindow(SalesReport::OrderDetail, [] { return new TFindxs_outorderMxcontfrm; }, [] { return new TFindxs_outorderMxlistfrm; });
    registerReportWindow(SalesReport::OrderSummary, [] { return new TFindxs_OutOrderhzcontfrm; }, [] { return new TFindxs_OutOrderhzlistfrm; });
    registerReportWindow(SalesReport::OutDetail, [] { return new TFindxs_outMxcontfrm; }, [] { return new TFindxs_outMxlistfrm; });
    registerReportWindow(SalesReport::OutSummary, [] { return new TFindxs_outhzcontfrm; }, [] { return new TFindxs_outhzlistfrm; });
    registerReportWindow(SalesReport::OrderExecution, [] { return new TFindxs_outorderZXcontfrm; }, [] { return new TFindxs_outorderZXlistfrm; });
    registerReportWindow(SalesReport::ReturnDetail, [] { return new TFindxs_outbackMxcontfrm; }, [] { return new TFindxs_outbackMxlistfrm; });
    // The result class name starts with a lower-case f, unlike the other result classes, and must
    // be spelled that way here.
    registerReportWindow(SalesReport::ReturnSummary, [] { return new TFindxs_outbackhzcontfrm; }, [] { return new Tfindxs_outbackhzlistfrm; });
}
