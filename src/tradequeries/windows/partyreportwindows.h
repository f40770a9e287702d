#pragma once
#include "tradequeries/partyreports.h"
#include "tradequeries/windows/reportwindows.h"
#include "tradequeries/windows/statementwindow.h"

// Receivables and payables: the statement of one customer or supplier and
// the summaries over every party, whose rows open that statement.

// The statement of one party: the one the edit names, picked, handed over
// by the opener or typed as its code or name.
class TPartyStatementfrm : public TStatementfrm
{
    Q_OBJECT
public:
    explicit TPartyStatementfrm(bool supplier, QWidget *parent = nullptr);
    bool supplier() const { return m_supplier; }

protected:
    void pickFirst() override;
    bool readOpening(StatementOpening &opening) override;
    ReportStatement movementStatement() override;

private:
    bool m_supplier;
};

class TFind_ysklistfrm : public TPartyStatementfrm
{
    Q_OBJECT
public:
    explicit TFind_ysklistfrm(QWidget *parent = nullptr) : TPartyStatementfrm(false, parent) {}
};

class TFind_yfklistfrm : public TPartyStatementfrm
{
    Q_OBJECT
public:
    explicit TFind_yfklistfrm(QWidget *parent = nullptr) : TPartyStatementfrm(true, parent) {}
};

// The summary over every party at a date; a row opens its party's
// statement for the same range, queried at once.
class TPartySummaryfrm : public TSummaryfrm
{
    Q_OBJECT
public:
    TPartySummaryfrm(const ReportDescription &report, QWidget *parent = nullptr);

public slots:
    void SelzlClick() override;
};

class TFind_YskHzcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFind_YskHzcontfrm(QWidget *parent = nullptr);
};

class TFind_yskhzfrm : public TPartySummaryfrm
{
    Q_OBJECT
public:
    explicit TFind_yskhzfrm(QWidget *parent = nullptr);
};

class TFind_YfkHzContfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFind_YfkHzContfrm(QWidget *parent = nullptr);
};

class TFind_yfkhzfrm : public TPartySummaryfrm
{
    Q_OBJECT
public:
    explicit TFind_yfkhzfrm(QWidget *parent = nullptr);
};

// Statement openers: keep the values; an open window shows them again (and
// queries when `autoQuery`), else a new one opens. The menu passes empty
// values and no query; a summary row its range and party.
TPartyStatementfrm *ShowReceivableDetailReport(const QString &owner, const QDate &start, const QDate &end,
                                               const QString &code, const QString &name, bool autoQuery);
TPartyStatementfrm *ShowPayableDetailReport(const QString &owner, const QDate &start, const QDate &end,
                                            const QString &code, const QString &name, bool autoQuery);

// Summary openers: the condition dialog, and the report for given conditions.
bool ShowReceivableSummaryQuery(const QString &owner);
TReportfrm *ShowReceivableSummaryReport(const QString &owner, const ReportConditions &conditions);
bool ShowPayableSummaryQuery(const QString &owner);
TReportfrm *ShowPayableSummaryReport(const QString &owner, const ReportConditions &conditions);

// Registers the summaries' descriptions and windows (once).
void registerPartyReportWindows();
