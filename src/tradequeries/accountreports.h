#pragma once
#include "shell/dataaccess.h"
#include "tradequeries/openingbalances.h"
#include "tradequeries/reportdescription.h"
#include "tradequeries/statementreport.h"

#include <QDate>
#include <QString>

// The settlement-account reports: the balance list (every account with its
// balance over all its movements, whatever their date) and the account
// detail, a statement of one account over a date range.

namespace AccountReport {
inline const QString BalanceList = QStringLiteral("结算账户余额表");
inline const QString Detail = StatementReport::Account;
} // namespace AccountReport

// Every account by code: num, bankkey, keynum, Rem, Balancesum (rounded to
// the amount decimals); an account without movements shows its opening
// balance.
ReportStatement accountBalanceListStatement(int amountDecimals);

// The account's movements from start to end, both days included, in date
// and entry order: only rows of an existing account, amounts rounded.
ReportStatement accountMovementStatement(const QString &account, const QDate &start, const QDate &end,
                                         int amountDecimals);

// The detail's frame figures: the opening before the start and the closing
// at the end, each rounded to the amount decimals. An account code without
// a row opens and closes at 0; false when the balance cannot be read.
bool readAccountOpening(const QString &account, const QDate &start, const QDate &end, int amountDecimals,
                        StatementOpening &opening);

// The name of an account code: Found with the name, NotFound, or Failed.
ReadResult accountName(const QString &account, QString &name);
