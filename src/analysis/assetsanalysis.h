#pragma once
#include <QDate>
#include <QList>
#include <QString>

// The assets and liabilities analysis: the opening value, the change and the
// closing value of the stock at cost (in total and per warehouse), the money
// in the settlement accounts (in total and per account), the receivables of
// all customers and the payables of all suppliers, over a date range. The
// rows are kept in the scratch table TempZcfz, in the order they are listed,
// and stay there after the window closes.

namespace AssetsAnalysis {
inline const QString Caption = QStringLiteral("资产负债分析表");
inline const QString MonthlyCaption = QStringLiteral("月度资产负债表");
inline const QString Failure = QStringLiteral("数据读取错误，请重新登陆！");
inline const QString StockTotal = QStringLiteral("CKZZ");
inline const QString StockWarehouse = QStringLiteral("CKMX");
inline const QString MoneyTotal = QStringLiteral("ZJZZ");
inline const QString MoneyAccount = QStringLiteral("ZJMX");
inline const QString Receivables = QStringLiteral("YSZZ");
inline const QString Payables = QStringLiteral("YFZZ");
} // namespace AssetsAnalysis

struct AssetsRow
{
    QString itemsname;
    double opening = 0, change = 0, closing = 0; // Qcsums, Addsums, Qmsums
    QString say;   // row kind
    QString sayMx; // warehouse or account code of a detail row
};

// Rounds a row's figures to `decimals`, the change formed from the unrounded values.
AssetsRow assetsRow(const QString &title, double opening, double closing, int decimals, const QString &say,
                    const QString &sayMx = {});

// The rows for the range, from the three balance calculators: receivables
// and payables count the discount as received or paid, as the party
// statements and summaries do. False when a read failed (rows incomplete).
bool buildAssetsRows(const QDate &start, const QDate &end, int decimals, QList<AssetsRow> &rows);

// Replaces the rows of TempZcfz in one transaction; on a failure the
// previous rows stay.
bool writeAssetsRows(const QList<AssetsRow> &rows);

// The query: builds and writes the rows, with the current amount decimals.
// A failure shows "数据读取错误，请重新登陆！" and leaves the previous rows.
bool QueryAssetsLiabilities(const QDate &start, const QDate &end);

// The statement that lists TempZcfz's rows in the order they were written.
QString assetsRowsStatement();
