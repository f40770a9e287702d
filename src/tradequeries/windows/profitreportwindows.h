#pragma once
#include "tradequeries/profitreports.h"
#include "tradequeries/windows/reportwindows.h"

// The gross profit and staff performance windows and dialogs: each names
// its description.

class Tfindxs_Mlmxcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit Tfindxs_Mlmxcontfrm(QWidget *parent = nullptr);
};

class Tfindxs_Mlmxlistfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit Tfindxs_Mlmxlistfrm(QWidget *parent = nullptr);
};

class Tfindxs_MlhzContfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit Tfindxs_MlhzContfrm(QWidget *parent = nullptr);
};

class Tfindxs_MlhzListfrm : public TSummaryfrm
{
    Q_OBJECT
public:
    explicit Tfindxs_MlhzListfrm(QWidget *parent = nullptr);
};

// One grouping only: the dialog shows no basis list.
class TFindxs_ygyjcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindxs_ygyjcontfrm(QWidget *parent = nullptr);
};

class TFindxs_ygyjlistfrm : public TSummaryfrm
{
    Q_OBJECT
public:
    explicit TFindxs_ygyjlistfrm(QWidget *parent = nullptr);
};

// Query openers (the condition dialog, owned by the named window) and
// report openers.
bool ShowGrossProfitDetailQuery(const QString &owner);
TReportfrm *ShowGrossProfitDetailReport(const QString &owner, const ReportConditions &conditions);
bool ShowGrossProfitSummaryQuery(const QString &owner);
TReportfrm *ShowGrossProfitSummaryReport(const QString &owner, const ReportConditions &conditions);
bool ShowStaffPerformanceQuery(const QString &owner);
TReportfrm *ShowStaffPerformanceReport(const QString &owner, const ReportConditions &conditions);

// Registers the descriptions and their windows with the report openers (once).
void registerProfitReportWindows();
