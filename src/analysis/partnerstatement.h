#pragma once
#include "tradequeries/reportdescription.h"
#include "tradequeries/statementreport.h"

#include <QDate>
#include <QString>

// The partner statement: one customer's receivable or one supplier's
// payable over a date range, line by line between the opening and the
// closing balance, either by bill totals (Tempwldz) or by goods lines
// (TempwldzMx). The running balance is not rounded; the closing balance is
// the ledger's, which the goods-line form's running balance need not reach
// (bill discounts and the goods bills' own money rows are no lines there).

namespace PartnerStatement {
inline const QString Caption = QStringLiteral("往来对账单");
} // namespace PartnerStatement

struct PartnerStatementQuery
{
    QDate start, end;
    bool supplier = false;
    QString code; // the partner's code; an empty one names no partner, whose rows are none
    QString name;
    bool goodsLines = false;
};

// A customer's increase is Paysum and its decrease Getsum with the
// discount; a supplier's increase Getsum, its decrease Paysum with the
// discount: the movement statements name their figures so.
StatementDescription partnerStatement(bool supplier = false, bool goodsLines = false);

// "客户：" or "供应商：" and the name.
QString partnerHeaderText(const PartnerStatementQuery &query);

// The movements of the statement, in date and entry order (by bill totals)
// or in date, bill and line order (goods lines, bills before money rows of
// one bill number).
ReportStatement partnerMovementStatement(const PartnerStatementQuery &query, const ReportDecimals &decimals);

// The frame figures from the party's ledger balance, with the discount
// counted, each rounded to the amount decimals; 0 and 0 for a code without a
// master row (or no code). False when the balance cannot be read.
bool readPartnerOpening(const PartnerStatementQuery &query, int amountDecimals, StatementOpening &opening);

// Builds the statement into its table and empties the other one, in one
// transaction: false when anything failed, and then both tables keep the
// rows they had.
bool buildPartnerStatement(const PartnerStatementQuery &query, const ReportDecimals &decimals);
