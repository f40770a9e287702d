/*
 * Declares one QObject subclass per condition dialog and per result window of the seven sales
 * reports. Each class adds only a constructor with an optional parent; all behaviour comes from
 * its base, TReportCondfrm, TLineListfrm or TSummaryfrm, given the report's description. The free
 * functions below open a report's conditions or its result by caption, and
 * registerSalesReportWindows makes the classes known to the report openers.
 */
#pragma once
#include "tradequeries/salesreports.h"
#include "tradequeries/windows/reportwindows.h"

// The sales reports' windows and dialogs: each names its description.

class TFindxs_outorderMxcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    // Explicit, so a QWidget pointer never converts silently into a dialog; the description is
    // chosen inside, not passed in.
    explicit TFindxs_outorderMxcontfrm(QWidget *parent = nullptr);
};

// Line list result of the order detail report; the constructor is its only member.
class TFindxs_outorderMxlistfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindxs_outorderMxlistfrm(QWidget *parent = nullptr);
};

// Summary reports pair a condition dialog with a TSummaryfrm result.
class TFindxs_OutOrderhzcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindxs_OutOrderhzcontfrm(QWidget *parent = nullptr);
};

class TFindxs_OutOrderhzlistfrm : public TSummaryfrm
{
    Q_OBJECT
public:
    explicit TFindxs_OutOrderhzlistfrm(QWidget *parent = nullptr);
};

// Out detail: condition dialog, followed by a line list below.
class TFindxs_outMxcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindxs_outMxcontfrm(QWidget *parent = nullptr);
};

class TFindxs_outMxlistfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindxs_outMxlistfrm(QWidget *parent = nullptr);
};

class TFindxs_outhzcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindxs_outhzcontfrm(QWidget *parent = nullptr);
};

class TFindxs_outhzlistfrm : public TSummaryfrm
{
    Q_OBJECT
public:
    explicit TFindxs_outhzlistfrm(QWidget *parent = nullptr);
};

// Order execution uses the same pair of bases as the detail reports.
class TFindxs_outorderZXcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindxs_outorderZXcontfrm(QWidget *parent = nullptr);
};

class TFindxs_outorderZXlistfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindxs_outorderZXlistfrm(QWidget *parent = nullptr);
};

class TFindxs_outbackMxcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindxs_outbackMxcontfrm(QWidget *parent = nullptr);
};

class TFindxs_outbackMxlistfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindxs_outbackMxlistfrm(QWidget *parent = nullptr);
};

class TFindxs_outbackhzcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindxs_outbackhzcontfrm(QWidget *parent = nullptr);
};

// The name begins "Tfindxs" with a lower-case f; the factory in registerSalesReportWindows uses
// this exact spelling.
class Tfindxs_outbackhzlistfrm : public TSummaryfrm
{
    Q_OBJECT
public:
    explicit Tfindxs_outbackhzlistfrm(QWidget *parent = nullptr);
};

// Query openers (the condition dialog, owned by the named window) and
// report openers of the sales reports.
bool ShowSalesOrderDetailQuery(const QString &owner);
// The result window ShowReport returns for the conditions, owned as ShowReport decides.
TReportfrm *ShowSalesOrderDetailReport(const QString &owner, const ReportConditions &conditions);
bool ShowSalesOrderSummaryQuery(const QString &owner);
TReportfrm *ShowSalesOrderSummaryReport(const QString &owner, const ReportConditions &conditions);
bool ShowSalesOutDetailQuery(const QString &owner);
TReportfrm *ShowSalesOutDetailReport(const QString &owner, const ReportConditions &conditions);
bool ShowSalesOutSummaryQuery(const QString &owner);
TReportfrm *ShowSalesOutSummaryReport(const QString &owner, const ReportConditions &conditions);
bool ShowSalesOrderExecutionQuery(const QString &owner);
TReportfrm *ShowSalesOrderExecutionReport(const QString &owner, const ReportConditions &conditions);
bool ShowSalesReturnDetailQuery(const QString &owner);
TReportfrm *ShowSalesReturnDetailReport(const QString &owner, const ReportConditions &conditions);
bool ShowSalesReturnSummaryQuery(const QString &owner);
// The last of seven query/report opener pairs, one pair per report caption.
TReportfrm *ShowSalesReturnSummaryReport(const QString &owner, const ReportConditions &conditions);

// Registers the sales reports' windows with the report openers (once).
void registerSalesReportWindows();
