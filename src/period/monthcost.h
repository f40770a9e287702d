#pragma once
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

// Month goods cost entry: the missing costs of the closing month (mode "cb")
// and the pairs carried into the next month at a negative price (any other
// mode). The close asks through EditMonthCostPrices; the windows install
// the dialog, tests install their own answer.

// Shows the entry and returns true when it was confirmed (its writes done).
using MonthCostEntry = std::function<bool(const QString &mode, const QString &year, const QString &month)>;
void setMonthCostEntry(MonthCostEntry entry);
bool hasMonthCostEntry();
// Calls the installed entry; without one nothing is confirmed.
bool EditMonthCostPrices(const QString &mode, const QString &year, const QString &month);

// One grid row: a goods item (missing costs) or a pair (abnormal costs).
struct MonthCostLine
{
    QString goodsnum, goodsname, spec, cknum, ckname;
    double outquan = 0, oldoutprice = 0, oldoutsum = 0;
    QVariant cbprice; // the entered price as the grid holds it
};

bool isMissingCostMode(const QString &mode);
// The grid's statement of the mode, over TempMonHsbill with the names.
QString monthCostSql(const QString &mode);
// The rows to show; nothing (and no message) when they cannot be read.
std::optional<QVector<MonthCostLine>> LoadMonthCostLines(const QString &mode);

// A price the entry accepts: a number above 0 (empty or text reads 0) that
// the books can hold (finite, below 1e12).
bool acceptablePrice(const QVariant &price);
// 1-based number of the first row whose price is not acceptable, 0 when all are.
int firstBadPriceRow(const QVector<MonthCostLine> &lines);
// The words for the first row whose price is not acceptable, empty when all
// are: "第" + n + "行商品成本价格超出范围！" for a price the books cannot
// hold, else "第" + n + "行商品成本价格不能小于等于0！".
QString badPriceRowText(const QVector<MonthCostLine> &lines);
// The range words of a price, after its row in the confirm's refusal.
inline const QString MonthCostRangeText = QStringLiteral("成本价格超出范围！");

enum class MonthCostResult { Done, Refused, Failed };

// The entry's 确定: a bad row (badPriceRowText) refuses with its number and
// writes nothing.
// Missing costs price every TempMonHsbill row of each goods item, keep the
// month's T_GoodsMoncb row and re-cost every listed pair; abnormal costs
// append an automatic price-adjustment row per pair on the month's last day,
// re-cost the pair and carry it again. All in one transaction (nested in
// the close's). Failed after a message.
MonthCostResult ConfirmMonthCostPrices(const QString &mode, const QString &year, const QString &month,
                                       const QVector<MonthCostLine> &lines);

// The automatic row's mark and bill number.
inline const QString monthAutoAdjustMark = QStringLiteral("monsautotj");
inline const QString monthAutoAdjustBill = QStringLiteral("SPTJ-月结自动生成");
