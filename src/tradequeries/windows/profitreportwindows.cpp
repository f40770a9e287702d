/*
 * Builds the condition dialogs and result windows for the gross profit detail, gross profit
 * summary and staff performance reports, along with the functions that open them by caption. Every
 * constructor fetches its description through described(), which registers the profit reports
 * first. A window built before any other registration therefore still finds its description. Each
 * opener calls registerProfitReportWindows() before it hands the caption to ShowReportQuery or
 * ShowReport, so the caption's factories exist whichever entry point runs first.
 */
#include "tradequeries/windows/profitreportwindows.h"

#include "tradequeries/salesreports.h"

#include <QFrame>

namespace {
// The caption must be one that registerProfitReports() adds, since findReport's result is
// dereferenced as it is.
const ReportDescription &described(const QString &caption)
{
    registerProfitReports();
    return *findReport(caption);
}
} // namespace

Tfindxs_Mlmxcontfrm::Tfindxs_Mlmxcontfrm(QWidget *parent) : TReportCondfrm(described(ProfitReport::GrossProfitDetail), parent) {}
Tfindxs_Mlmxlistfrm::Tfindxs_Mlmxlistfrm(QWidget *parent) : TLineListfrm(described(ProfitReport::GrossProfitDetail), parent) {}
// Registers before opening, so this works even when no other profit entry point has run yet.
bool ShowGrossProfitDetailQuery(const QString &owner)
{
    registerProfitReportWindows();
    return ShowReportQuery(ProfitReport::GrossProfitDetail, owner);
}
TReportfrm *ShowGrossProfitDetailReport(const QString &owner, const ReportConditions &conditions)
{
    registerProfitReportWindows();
    return ShowReport(ProfitReport::GrossProfitDetail, owner, conditions);
}

Tfindxs_MlhzContfrm::Tfindxs_MlhzContfrm(QWidget *parent) : TReportCondfrm(described(ProfitReport::GrossProfitSummary), parent) {}
Tfindxs_MlhzListfrm::Tfindxs_MlhzListfrm(QWidget *parent) : TSummaryfrm(described(ProfitReport::GrossProfitSummary), parent) {}
bool ShowGrossProfitSummaryQuery(const QString &owner)
{
    registerProfitReportWindows();
    return ShowReportQuery(ProfitReport::GrossProfitSummary, owner);
}
TReportfrm *ShowGrossProfitSummaryReport(const QString &owner, const ReportConditions &conditions)
{
    registerProfitReportWindows();
    return ShowReport(ProfitReport::GrossProfitSummary, owner, conditions);
}

TFindxs_ygyjcontfrm::TFindxs_ygyjcontfrm(QWidget *parent) : TReportCondfrm(described(ProfitReport::StaffPerformance), parent)
{
    if (Phzyj)
        Phzyj->hide();
}
TFindxs_ygyjlistfrm::TFindxs_ygyjlistfrm(QWidget *parent) : TSummaryfrm(described(ProfitReport::StaffPerformance), parent) {}
bool ShowStaffPerformanceQuery(const QString &owner)
{
    registerProfitReportWindows();
    return ShowReportQuery(ProfitReport::StaffPerformance, owner);
}
TReportfrm *ShowStaffPerformanceReport(const QString &owner, const ReportConditions &conditions)
{
    registerProfitReportWindows();
    return ShowReport(ProfitReport::StaffPerformance, owner, conditions);
}

// The static flag makes repeated calls from the openers and from registerQueryCommands no-ops. It
// is set before anything is registered, so a call made during registration returns at once.
void registerProfitReportWindows()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerProfitReports();
    // Each caption gets two factories, the condition dialog first and the result window second;
    // the detail uses a line list, the other two a summary.
    registerReportWindow(ProfitReport::GrossProfitDetail, [] { return new Tfindxs_Mlmxcontfrm; }, [] { return new Tfindxs_Mlmxlistfrm; });
    registerReportWindow(ProfitReport::GrossProfitSummary, [] { return new Tfindxs_MlhzContfrm; }, [] { return new Tfindxs_MlhzListfrm; });
    registerReportWindow(ProfitReport::StaffPerformance, [] { return new TFindxs_ygyjcontfrm; }, [] { return new TFindxs_ygyjlistfrm; });
}
