/*
 * Describes the detail lists behind those operating analysis items that have one, each as a
 * line-list report over the goods or money ledger, limited to its own bill kinds. Every item uses
 * the same five-column layout. operatingDetailItems builds the eleven items once, in a
 * function-local static. operatingDetailReport copies the first item's description and clears its
 * ledger and filter, which gives the window its shared shape. operatingDetailItem looks an item up
 * by code and returns a pointer into that static list, which stays valid for the life of the
 * program.
 */
#include "analysis/operatingdetail.h"

#include "analysis/operatinganalysis.h"

namespace {

// Every item gets these columns in this order, so one window layout fits them all; only the two
// amount columns are rounded as amounts.
QList<ReportColumn> operatingDetailColumns()
{
    ReportColumn date{QStringLiteral("Billdate"), QStringLiteral("日期"), 80};
    ReportColumn number{QStringLiteral("Billnum"), QStringLiteral("单号"), 130};
    ReportColumn type{QStringLiteral("iotype"), QStringLiteral("单据类型"), 110};
    ReportColumn increase{QStringLiteral("AddSum"), QStringLiteral("增加金额"), 100, Rounding::Amount, true};
    ReportColumn decrease{QStringLiteral("DelSum"), QStringLiteral("减少金额"), 100, Rounding::Amount, true};
    return {date, number, type, increase, decrease};
}

// One item: its rows are those of its bill kinds in the range, ordered by
// date; the two amounts are the fields the item sums (a hidden decrease
// reads 0).
OperatingDetailItem detailItem(const char *code, const char *type, bool goods, const QStringList &kinds,
                         const char *increase, const char *decrease = nullptr)
{
    OperatingDetailItem i;
    i.code = QString::fromLatin1(code);
    i.typeText = QString::fromUtf8(type);
    i.decreaseShown = decrease != nullptr;
    ReportDescription &r = i.report;
    r.caption = OperatingDetail::Caption;
    r.windowClass = OperatingDetail::WindowClass;
    r.title = OperatingDetail::Header;
    r.shape = ReportShape::LineList;
    r.queryFailure = OperatingDetail::Failure;
    r.actionButton = QStringLiteral("查看单据");
    r.columns = operatingDetailColumns();
    r.plainColumns = {QStringLiteral("Billdate"), QStringLiteral("Billnum")};
    // A money-ledger row shows its item or fee name as its type.
    r.figures = {{QStringLiteral("iotype"), goods ? QStringLiteral("Iotype") : QStringLiteral("PayGettype")},
                 {QStringLiteral("AddSum"), QStringLiteral("coalesce(%1,0)").arg(QString::fromLatin1(increase))},
                 {QStringLiteral("DelSum"), decrease ? QStringLiteral("coalesce(%1,0)").arg(QString::fromLatin1(decrease))
                                                     : QStringLiteral("0")}};
    r.source = goods ? QStringLiteral("Q_GoodsAlllist") : QStringLiteral("Q_BankAlllist");
    // The bill kind codes become Billnum range conditions; item 02 passes XSCK and XSTH, so its
    // list holds sales and sales returns together.
    r.fixedFilter = billKindRanges(kinds);
    // Goods rows are ordered by date only, while money rows with the same date are ordered further
    // by Billnum.
    r.order = goods ? QStringLiteral("Billdate") : QStringLiteral("Billdate, Billnum");
    // The money ledger has no row number.
    r.rowKey = goods ? QStringLiteral("Autoid") : QString();
    return i;
}

} // namespace

const ReportDescription &operatingDetailReport()
{
    // This is built on the first call. It takes everything from item 02, then clears the source
    // and the fixed filter, so the window's own description names no ledger and no bill kind.
    static const ReportDescription report = [] {
        ReportDescription r = operatingDetailItems().first().report;
        r.source.clear();
        r.fixedFilter.clear();
        return r;
    }();
    return report;
}

const QList<OperatingDetailItem> &operatingDetailItems()
{
    // An item with only an increase field hides its decrease column, which reads 0; for example,
    // 06 lists CKDB rows with Incbsum as the increase and Outcbsum as the decrease. Codes that are
    // not listed here, such as 01, have no detail list.
    static const QList<OperatingDetailItem> items{
        detailItem("02", "类型：销售收入", true, {"XSCK", "XSTH"}, "Outsum", "Insum"),
        detailItem("04", "类型：其它入库收入", true, {"QTRK"}, "Incbsum"),
        detailItem("05", "类型：库存盘点收入", true, {"CKPD"}, "Incbsum"),
        detailItem("06", "类型：调拨差价收入", true, {"CKDB"}, "Incbsum", "Outcbsum"),
        detailItem("07", "类型：商品调价收入", true, {"SPTJ"}, "Incbsum"),
        detailItem("08", "类型：其它收款收入", false, {"QTSK"}, "Getsum"),
        detailItem("11", "类型：销售成本", true, {"XSCK", "XSTH"}, "Outcbsum", "Incbsum"),
        detailItem("13", "类型：其它出库支出", true, {"QTCK"}, "Outcbsum"),
        detailItem("14", "类型：库存盘点亏损", true, {"CKPD"}, "Outcbsum"),
        detailItem("15", "类型：其它付款支出", false, {"QTFK"}, "Paysum"),
        detailItem("16", "类型：费用支出", false, {"FYZC"}, "Paysum"),
    };
    return items;
}

const OperatingDetailItem *operatingDetailItem(const QString &code)
{
    // The code is trimmed, so " 02 " still finds item 02; a code that is not listed gives nullptr.
    const QString c = code.trimmed();
    for (const OperatingDetailItem &i : operatingDetailItems())
        if (i.code == c)
            return &i;
    return nullptr;
}
