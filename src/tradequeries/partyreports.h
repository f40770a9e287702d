#pragma once
#include "tradequeries/reportdescription.h"
#include "tradequeries/statementreport.h"

#include <QDate>

// Receivables and payables: the summary of every customer or supplier with
// its balance at a date, and the statement of one party (partyStatement)
// with the opening and movements it is built from.

namespace PartyReport {
inline const QString ReceivableSummary = QStringLiteral("应收账款汇总表");
inline const QString PayableSummary = QStringLiteral("应付账款汇总表");
} // namespace PartyReport

// The two summaries; registered as a report family by their windows.
const QList<ReportDescription> &partyReports();

// The balance statement of one party, rounded to `decimals` as shown: the
// opening before `start` and the closing at `end`. A party without a
// master row, or no code at all, opens and closes at 0. False when the
// balances cannot be read.
bool readPartyOpening(bool supplier, const QString &code, const QDate &start, const QDate &end, int decimals,
                      StatementOpening &opening);

// The party's money-ledger rows from `start` to `end`, in the order they
// were entered, the discount counted with the decreasing side; rows off the
// books left out. An empty code names no party and lists nothing.
ReportStatement partyMovementStatement(bool supplier, const QString &code, const QDate &start, const QDate &end,
                                       int decimals);
