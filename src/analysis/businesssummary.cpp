/*
 * Describes the business summary report once. It starts from the shared goods balance report and
 * adds a second balance pass that sums, over the date range alone, each ledger kind's receipts or
 * issues. Opening, in, out and closing come from the balance pass's totals. Each kind's quantity
 * and amount come from the extra pass. Every figure is wrapped in Round(..., {n}) with amount
 * rounding. businessSummaryReports builds the one description on its first call and returns the
 * same list afterwards.
 */
#include "analysis/businesssummary.h"

#include "analysis/goodsreports.h"

namespace {

// For example, rounded("inquan", "InQ") gives the expression "Round(InQ, {n})", with {n} left for
// the Amount rounding to fill.
ReportFigure rounded(const QString &name, const QString &expression)
{
    // Quantities too are rounded to the amount decimals.
    return {name, QStringLiteral("Round(") + expression + QStringLiteral(", {n})"), Rounding::Amount};
}

// A figure column is 80 wide with amount rounding; textColumn differs in having no rounding and
// false in the last field.
ReportColumn figureColumn(const char *field, const char *title)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), 80, Rounding::Amount, true};
}

ReportColumn textColumn(const char *field, const char *title, int width = 80)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, Rounding::None, false};
}

// One ledger kind: its filter, the side it is summed from, and whether it has a quantity.
struct Kind
{
    const char *name;     // column stem: <name>quan, <name>sums
    const char *only;     // the ledger rows of the kind
    bool receiving;       // summed from the receipt columns, else from the issue columns
    bool quantity = true; // the price adjustment moves an amount only
};

// Returns are stored as negative movements in the direction of the bill they
// reverse, so each return column is summed from that direction and shows
// negative. The transfer bill writes its type after a "-", hence the prefix.
const Kind kinds[] = {
    {"cgin", "Iotype = '采购入库'", true},
    {"cgback", "Iotype = '采购退货'", true},
    {"xsout", "Iotype = '销售出库'", false},
    {"xsback", "Iotype = '销售退货'", false},
    {"qtin", "Iotype = '其他入库'", true},
    {"pdin", "Iotype = '库存盘点' and OthIotype = '盘盈'", true},
    {"dbin", "Iotype like '调拨入库-%'", true},
    {"qtout", "Iotype = '其他出库'", false},
    {"pdout", "Iotype = '库存盘点' and OthIotype = '盘亏'", false},
    {"dbout", "Iotype like '调拨出库-%'", false},
    {"tj", "Iotype = '商品调价'", true, false},
};

// Copies the second source of the goods balance report, so that report must have at least two
// sources. The copy keeps its other settings but gets its own sums.
ReportDescription describe()
{
    ReportDescription r =
        goodsBalanceReport(BusinessSummary::Caption, "TFindck_ioywhzlistfrm", "TFindCk_ioywhzcontfrm");
    // The kind columns sum the range alone: their own pass reads the range's
    // rows, while the balance pass keeps to its covering index.
    BalanceSource kindPass = r.balance.sources[1];
    // rangeOnly restricts the copy to rows inside the range, so no opening enters the kind
    // columns.
    kindPass.rangeOnly = true;
    // Cleared so that only the kind sums added below are read by this pass.
    kindPass.sums.clear();

    ReportBasis b;
    b.dimension = Dimension::Goods;
    b.keys = goodsStockKeys();
    b.order = QStringLiteral("goodsnum");
    b.title = BusinessSummary::Caption;
    b.gridName = QStringLiteral("DBGridEh1");
    // Opening adds the movements before the range to the stored opening. With FirQ 10, FirInQ 5
    // and FirOutQ 3, firquan is 12; with InQ 4 and OutQ 6, lastquan is 12 + 4 - 6 = 10.
    b.figures = {rounded("firquan", "FirQ + FirInQ - FirOutQ"),
                 rounded("firsums", "FirS + FirInS - FirOutS"),
                 rounded("inquan", "InQ"),
                 rounded("insums", "InS"),
                 rounded("outquan", "OutQ"),
                 rounded("outsums", "OutS"),
                 rounded("lastquan", "FirQ + FirInQ - FirOutQ + InQ - OutQ"),
                 rounded("lastsums", "FirS + FirInS - FirOutS + InS - OutS")};
    // Each kind adds a filtered sum to the kind pass and a rounded figure that reads it back by
    // the same name. For example, xsback sums OutQuantity and Outcbsum where Iotype = '销售退货',
    // giving xsbackquan and xsbacksums.
    for (const Kind &k : kinds) {
        const QString stem = QString::fromLatin1(k.name);
        const QString only = QString::fromUtf8(k.only);
        const QString q = stem + QStringLiteral("quan"), s = stem + QStringLiteral("sums");
        // Only tj has quantity false, so it adds tjsums alone, summed from Incbsum.
        if (k.quantity) {
            kindPass.sums.append({q, k.receiving ? QStringLiteral("InQuantity") : QStringLiteral("OutQuantity"),
                                BalanceSpan::InRange, only});
            b.figures << rounded(q, q);
        }
        kindPass.sums.append(
            {s, k.receiving ? QStringLiteral("Incbsum") : QStringLiteral("Outcbsum"), BalanceSpan::InRange, only});
        b.figures << rounded(s, s);
    }

    // Appended after the loop so the copy holds every kind's sums.
    r.balance.sources.append(kindPass);
    // Columns are grouped by how they show, not by the side they are summed from. cgback, summed
    // from the receipt columns, sits among the issues, and xsback, summed from the issue columns,
    // sits among the receipts.
    b.columns = {textColumn("goodsnum", "商品编码"),
                 textColumn("goodsname", "商品名称", 120),
                 textColumn("spec", "规格型号"),
                 textColumn("units", "单位", 40),
                 textColumn("goodssort", "类别"),
                 figureColumn("firquan", "期初结存|数量"),
                 figureColumn("firsums", "期初结存|金额"),
                 figureColumn("cginquan", "采购入库|数量"),
                 figureColumn("cginsums", "采购入库|金额"),
                 figureColumn("xsbackquan", "销售退货|数量"),
                 figureColumn("xsbacksums", "销售退货|金额"),
                 figureColumn("qtinquan", "其它入库|数量"),
                 figureColumn("qtinsums", "其它入库|金额"),
                 figureColumn("pdinquan", "盘盈入库|数量"),
                 figureColumn("pdinsums", "盘盈入库|金额"),
                 figureColumn("dbinquan", "调拨入库|数量"),
                 figureColumn("dbinsums", "调拨入库|金额"),
                 figureColumn("inquan", "入库合计|数量"),
                 figureColumn("insums", "入库合计|金额"),
                 figureColumn("xsoutquan", "销售出库|数量"),
                 figureColumn("xsoutsums", "销售出库|金额"),
                 figureColumn("cgbackquan", "采购退货|数量"),
                 figureColumn("cgbacksums", "采购退货|金额"),
                 figureColumn("qtoutquan", "其它出库|数量"),
                 figureColumn("qtoutsums", "其它出库|金额"),
                 figureColumn("pdoutquan", "盘点出库|数量"),
                 figureColumn("pdoutsums", "盘点出库|金额"),
                 figureColumn("dboutquan", "调拨出库|数量"),
                 figureColumn("dboutsums", "调拨出库|金额"),
                 figureColumn("outquan", "出库合计|数量"),
                 figureColumn("outsums", "出库合计|金额"),
                 figureColumn("tjsums", "商品调价|金额"),
                 figureColumn("lastquan", "期末结存|数量"),
                 figureColumn("lastsums", "期末结存|金额"),
                 textColumn("bar", "条码"),
                 textColumn("candi", "产地")};
    r.bases = {b};
    return r;
}

} // namespace

const QList<ReportDescription> &businessSummaryReports()
{
    // A function-local static, so describe() runs once and later calls share the same list.
    static const QList<ReportDescription> reports{describe()};
    return reports;
}

// The family holds exactly one report, so first() is that report.
const ReportDescription &businessSummaryReport() { return businessSummaryReports().first(); }
