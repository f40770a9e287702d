/*
 * Builds, once, a table of every printable bill kind with the view and column list of its header
 * and line datasets, and turns those lists into rounded SQL select statements. parseFieldSpecs
 * reads a column list into specs. selectList, headerStatement and lineStatement build SQL from
 * those specs, and loadPrintDatasets runs one statement per dataset alias and fills the rows by
 * column alias. basePrintTemplate uses the same specs and a table of Chinese labels to lay out a
 * default template: a title band, a three-column header grid, one table per line dataset, a
 * summary with the total, and a page footer. Nothing is written to the database, and the only
 * shared state is the function-local statics built on first use.
 */
#include "printdatasets.h"

#include "shell/dataaccess.h"

#include <QHash>

namespace {

// The trailing ", " lets each line list be appended directly. Without it, the first line column
// would run into "candi" as a single item.
const QString kGoods = QStringLiteral("Goodsnum, Goodsname, spec, units, Sortname, bar, candi, ");
// This list is shared by the purchase-in and sales-out kinds. "Untread Q" is parsed as column
// Untread, kind 'Q', with the alias Untread.
const QString kGoodsOutLines = kGoods
    + QStringLiteral("Quantity Q, Price P, Unitsum A, Rebate, Rebatesum, tax, Taxsum, ordernum, rem, Custum1, Custum2, "
                     "Untread Q, Unsums A");
const QString kBackLines = kGoods
    + QStringLiteral("Quantity Q, Price P, Unitsum A, Rebate, Rebatesum, oldbillnum, rem, Custum1, Custum2");
const QString kOthGoodsLines = kGoods + QStringLiteral("Quantity Q, Price P, Unitsum A, rem, Custum1, Custum2");
// %1 is filled with "outtype" or "intype" through QString::arg before parsing, so it becomes an
// ordinary unrounded header column.
const QString kOthGoodsHeader = QStringLiteral(
    "Billnum, Billdate, %1, khnum, khname, gysnum, gysname, cknum, ckname, ygnum, ygname, bmnum, bmname, pjnum, zy, "
    "Quansum Q, Totsum A, czy, khsort, gyssort");
// %1 is the amount column, "Paysum" or "Getsum". It sits last so that the trailing " A" makes it
// an amount-rounded field.
const QString kOthMoneyHeader = QStringLiteral(
    "Billnum, Billdate, gysnum, gysname, khnum, khname, banknum, bankkey, ygnum, ygname, bmnum, bmname, pjnum, zy, "
    "czy, khsort, gyssort, %1 A");
// %1 takes a pair of columns such as "khnum, khname". Because arg runs before parseFieldSpecs, the
// pair yields two separate specs.
const QString kAdjustHeader = QStringLiteral(
    "Billnum, Billdate, %1, tztype, ygnum, ygname, bmnum, bmname, pjnum, zy, czy, tzsum A");
// Only the write-off kind uses this list, and both of its grids do. lineStatement tells the two
// grids apart by Gridnum alone.
const QString kWriteOffLines = QStringLiteral(
    "oldbillnum, oldbilltype, oldbilldate, oldtotsum A, YesSum A, NoSum A, YhSum A, ThisSum A, rem");

// The aggregate fields are, in order: title, key, headerFrom, headerColumns, lineFrom, lineColumns
// and twoLineGrids. The order of the appends is the order printBillKinds returns and printBillKind
// searches.
QList<PrintBillKind> makeKinds()
{
    QList<PrintBillKind> k;
    k << PrintBillKind{QStringLiteral("销售订单"), QStringLiteral("Goutorder"), QStringLiteral("Q_Goutorder"),
                       QStringLiteral("Billnum, Billdate, khnum, khname, ygnum, ygname, bmnum, bmname, lxmode, fhdate, "
                                      "fhadd, pjnum, zy, getsum, banknum, bankkey, Quansum Q, Totsum A, czy, khsort"),
                       QStringLiteral("Q_GoutorderList"),
                       kGoods + QStringLiteral("Quantity Q, Price P, Unitsum A, Rebate, Rebatesum, tax, Taxsum, "
                                               "OutQuantity Q, Outsums A as OutSums, rem, Custum1, Custum2")};
    k << PrintBillKind{QStringLiteral("销售出库单"), QStringLiteral("Goodsout"), QStringLiteral("Q_goodsout"),
                       QStringLiteral("Billnum, Billdate, khnum, khname, cknum, ckname, ygnum, ygname, bmnum, bmname, "
                                      "lxmode, toadd, pjnum, billrebate, zy, getsum, banknum, bankkey, yhje, Quansum Q, "
                                      "Totsum A, czy, khsort"),
                       QStringLiteral("Q_goodsoutList"), kGoodsOutLines};
    k << PrintBillKind{QStringLiteral("销售退货单"), QStringLiteral("Goutback"), QStringLiteral("Q_Goutback"),
                       QStringLiteral("Billnum, Billdate, khnum, khname, cknum, ckname, ygnum, ygname, bmnum, bmname, "
                                      "lxmode, pjnum, zy, getsum, banknum, bankkey, Quansum Q, Totsum A, czy, khsort"),
                       QStringLiteral("Q_GoutbackList"), kBackLines};
    k << PrintBillKind{QStringLiteral("采购订单"), QStringLiteral("Ginorder"), QStringLiteral("Q_Ginorder"),
                       QStringLiteral("Billnum, Billdate, gysnum, gysname, ygnum, ygname, bmnum, bmname, lxmode, dhdate, "
                                      "dhadd, pjnum, zy, paysum, banknum, bankkey, Quansum Q, Totsum A, czy, gyssort"),
                       QStringLiteral("Q_GinorderList"),
                       kGoods + QStringLiteral("Quantity Q, Price P, Unitsum A, Rebate, Rebatesum, tax, Taxsum, "
                                               "InQuantity Q, Insums A as InSums, rem, Custum1, Custum2")};
    k << PrintBillKind{QStringLiteral("采购入库单"), QStringLiteral("Goodsin"), QStringLiteral("Q_goodsin"),
                       QStringLiteral("Billnum, Billdate, gysnum, gysname, cknum, ckname, ygnum, ygname, bmnum, bmname, "
                                      "lxmode, pjnum, billrebate, zy, paysum, banknum, bankkey, yhje, Quansum Q, "
                                      "Totsum A, czy, gyssort"),
                       QStringLiteral("Q_goodsinList"), kGoodsOutLines};
    k << PrintBillKind{QStringLiteral("采购退货单"), QStringLiteral("Ginback"), QStringLiteral("Q_Ginback"),
                       QStringLiteral("Billnum, Billdate, gysnum, gysname, cknum, ckname, ygnum, ygname, bmnum, bmname, "
                                      "lxmode, pjnum, zy, paysum, banknum, bankkey, Quansum Q, Totsum A, czy, gyssort"),
                       QStringLiteral("Q_GinbackList"), kBackLines};
    k << PrintBillKind{QStringLiteral("其他出库单"), QStringLiteral("Goodsothout"), QStringLiteral("Q_othgoodsout"),
                       kOthGoodsHeader.arg(QStringLiteral("outtype")), QStringLiteral("Q_othgoodsoutList"),
                       kOthGoodsLines};
    k << PrintBillKind{QStringLiteral("其他入库单"), QStringLiteral("Goodsothin"), QStringLiteral("Q_othgoodsin"),
                       kOthGoodsHeader.arg(QStringLiteral("intype")), QStringLiteral("Q_othgoodsinList"),
                       kOthGoodsLines};
    k << PrintBillKind{QStringLiteral("仓库调拨单"), QStringLiteral("Goodsothdb"), QStringLiteral("Q_othgoodsdb"),
                       QStringLiteral("Billnum, Billdate, dbtype, outcknum, outckname, incknum, inckname, ygnum, ygname, "
                                      "bmnum, bmname, pjnum, zy, czy, Quansum Q, Difsum A, Outsum A, insum A"),
                       QStringLiteral("Q_othgoodsdbList"),
                       kGoods + QStringLiteral("Quantity Q, Price P, Unitsum A, inPrice P, inUnitsum A, rem")};
    k << PrintBillKind{QStringLiteral("库存盘点单"), QStringLiteral("Goodsothpd"), QStringLiteral("Q_ckpd"),
                       QStringLiteral("Billnum, Billdate, cknum, ckname, ygnum, ygname, bmnum, bmname, pjnum, zy, czy, "
                                      "Quansum Q, Totsum A, PdQuansum Q, MoreQuansum Q, Moresum A"),
                       QStringLiteral("Q_CkPdlist"),
                       kGoods + QStringLiteral("Quantity Q, Price P, PdQuan Q, Unitsum A, MoreQuan Q, "
                                               "MoreUnitsum A as MordUnitsum, rem")};
    k << PrintBillKind{QStringLiteral("商品调价单"), QStringLiteral("Goodsothtj"), QStringLiteral("Q_othgoodstj"),
                       QStringLiteral("Billnum, Billdate, cknum, ckname, ygnum, ygname, bmnum, bmname, pjnum, zy, czy, "
                                      "Quansum Q, Totsum A, newtotsum A as Newtotsum"),
                       QStringLiteral("Q_othgoodstjList"),
                       kGoods + QStringLiteral("Quantity Q, Price P, Unitsum A, Newprice P as NewPrice, NewUnitsum A, rem")};
    k << PrintBillKind{QStringLiteral("收款单"), QStringLiteral("BillGet"), QStringLiteral("Q_Get"),
                       QStringLiteral("Billnum, Billdate, khnum, khname, gettype, banknum, bankkey, ygnum, ygname, "
                                      "bmnum, bmname, pjnum, zy, czy, khsort, Getsum A, yhsum A"),
                       QStringLiteral("Q_GetList"),
                       QStringLiteral("oldbillnum, oldbilltype, oldbilldate, oldtotsum A, YesGet P, NoGet A, YhGet P, "
                                      "ThisGet A, rem")};
    k << PrintBillKind{QStringLiteral("付款单"), QStringLiteral("Billpay"), QStringLiteral("Q_Pay"),
                       QStringLiteral("Billnum, Billdate, gysnum, gysname, Paytype, banknum, bankkey, ygnum, ygname, "
                                      "bmnum, bmname, pjnum, zy, czy, gyssort, Paysum A, yhsum A"),
                       QStringLiteral("Q_PayList"),
                       QStringLiteral("oldbillnum, oldbilltype, oldbilldate, oldtotsum A, YesPay P, NoPay A, YhPay P, "
                                      "ThisPay A, rem")};
    k << PrintBillKind{QStringLiteral("其他付款单"), QStringLiteral("othpay"), QStringLiteral("Q_othPay"),
                       kOthMoneyHeader.arg(QStringLiteral("Paysum")), QStringLiteral("Q_othPayList"),
                       QStringLiteral("outtype, rem, Outunitsum A")};
    k << PrintBillKind{QStringLiteral("其他收款单"), QStringLiteral("othGet"), QStringLiteral("Q_othget"),
                       kOthMoneyHeader.arg(QStringLiteral("Getsum")), QStringLiteral("Q_othgetList"),
                       QStringLiteral("Intype, rem, unitsum A")};
    k << PrintBillKind{QStringLiteral("费用支出单"), QStringLiteral("othfare"), QStringLiteral("Q_othfare"),
                       QStringLiteral("Billnum, Billdate, banknum, bankkey, ygnum, ygname, bmnum, bmname, pjnum, zy, "
                                      "czy, Paysum A"),
                       QStringLiteral("Q_othfareList"), QStringLiteral("faretype, rem, unitsum A")};
    // The empty lineFrom and lineColumns make this kind and the three adjustments header-only.
    // printDatasetAliases gives just "主项数据", and lineStatement returns an empty string.
    k << PrintBillKind{QStringLiteral("资金调拨单"), QStringLiteral("othbankdb"), QStringLiteral("Q_cwbankdb"),
                       QStringLiteral("Billnum, Billdate, outbanknum, inbanknum, inbankname, outbankname, ygnum, ygname, "
                                      "bmnum, bmname, pjnum, zy, czy, dbsum A"),
                       {}, {}};
    k << PrintBillKind{QStringLiteral("应收款调整"), QStringLiteral("othYsktz"), QStringLiteral("Q_cwyskchange"),
                       kAdjustHeader.arg(QStringLiteral("khnum, khname")), {}, {}};
    k << PrintBillKind{QStringLiteral("应付款调整"), QStringLiteral("othYfktz"), QStringLiteral("Q_cwyfkchange"),
                       kAdjustHeader.arg(QStringLiteral("gysnum, gysname")), {}, {}};
    k << PrintBillKind{QStringLiteral("账户资金调整"), QStringLiteral("othbanktz"), QStringLiteral("Q_cwzjchange"),
                       kAdjustHeader.arg(QStringLiteral("banknum, bankkey")), {}, {}};
    // The trailing true sets twoLineGrids, and this is the only kind that sets it. It adds a
    // second line dataset, "明细数据2", read from Gridnum 2.
    k << PrintBillKind{QStringLiteral("核销单"), QStringLiteral("othhx"), QStringLiteral("Q_othhx"),
                       QStringLiteral("Billnum, Billdate, gysnum, gysname, khnum, khname, Hxtype, ygnum, ygname, bmnum, "
                                      "bmname, pjnum, zy, czy, gyssort, khsort, hxsum A"),
                       QStringLiteral("Q_othhxList"), kWriteOffLines, true};
    return k;
}

} // namespace

const QList<PrintBillKind> &printBillKinds()
{
    // The list is built on the first call and kept for the program's life. Pointers returned by
    // printBillKind therefore point into it and stay valid.
    static const QList<PrintBillKind> kinds = makeKinds();
    return kinds;
}

const PrintBillKind *printBillKind(const QString &title)
{
    // Only the caller's title is trimmed. The comparison with the stored titles is exact and
    // case-sensitive.
    const QString t = title.trimmed();
    for (const PrintBillKind &k : printBillKinds())
        if (k.title == t)
            return &k;
    return nullptr;
}

// Each comma-separated item reads as "column [Q|P|A] [as alias]". For example, "Outsums A as
// OutSums" gives column Outsums, kind 'A', alias OutSums, and "Billnum" gives kind 0 with the
// alias equal to the column. Empty items, as in ",,", are skipped.
QList<PrintFieldSpec> parseFieldSpecs(const QString &text)
{
    QList<PrintFieldSpec> out;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // simplified() collapses runs of whitespace and trims the ends, so splitting on one space
        // yields no empty words.
        const QStringList words = item.simplified().split(QLatin1Char(' '));
        PrintFieldSpec f;
        f.column = words.value(0);
        f.alias = f.column;
        int i = 1;
        // A kind word must be exactly one upper-case Q, P or A. A lower-case "a" is not taken as a
        // kind and is left in place for the "as" test.
        if (i < words.size() && words.at(i).size() == 1 && QStringLiteral("QPA").contains(words.at(i))) {
            f.kind = words.at(i).at(0).toLatin1();
            ++i;
        }
        // "as" counts only right after the column or its kind letter, and only when a word follows
        // it. Any other words leave the alias equal to the column.
        if (i + 1 < words.size() && words.at(i).compare(QLatin1String("as"), Qt::CaseInsensitive) == 0)
            f.alias = words.at(i + 1);
        out << f;
    }
    return out;
}

// With qty decimals 2, "Quansum Q" becomes "Round(Quansum,2) as Quansum". With amount decimals 3,
// "Outsums A as OutSums" becomes "Round(Outsums,3) as OutSums". Rounded columns always carry an
// explicit alias, so the result column keeps a plain name that loadPrintDatasets can read by.
QString selectList(const QString &columns, const PrintDecimals &d)
{
    QStringList parts;
    for (const PrintFieldSpec &f : parseFieldSpecs(columns)) {
        if (f.kind == 0) {
            parts << (f.alias == f.column ? f.column : f.column + QStringLiteral(" as ") + f.alias);
            continue;
        }
        // Any kind other than 'Q' or 'P' reaching this point is 'A' and takes the amount decimals.
        const int n = f.kind == 'Q' ? d.qty : f.kind == 'P' ? d.price : d.amount;
        parts << QStringLiteral("Round(") + f.column + QLatin1Char(',') + QString::number(n) + QStringLiteral(") as ")
                     + f.alias;
    }
    return parts.join(QStringLiteral(", "));
}

// The header dataset is always first. "明细数据" is added only when the kind has a lineFrom, and
// "明细数据2" only when twoLineGrids is set.
QStringList printDatasetAliases(const PrintBillKind &kind)
{
    QStringList out{QStringLiteral("主项数据")};
    if (!kind.lineFrom.isEmpty())
        out << QStringLiteral("明细数据");
    if (kind.twoLineGrids)
        out << QStringLiteral("明细数据2");
    return out;
}

// The returned names are the aliases, which match the names the select list gives and the names
// loadPrintDatasets reads values by. Both line datasets take lineColumns, and an alias the kind
// lacks gives an empty list.
QStringList printDatasetColumns(const PrintBillKind &kind, const QString &alias)
{
    if (!printDatasetAliases(kind).contains(alias))
        return {};
    QStringList out;
    for (const PrintFieldSpec &f :
         parseFieldSpecs(alias == QStringLiteral("主项数据") ? kind.headerColumns : kind.lineColumns))
        out << f.alias;
    return out;
}

// The single placeholder is bound to the trimmed bill number in loadPrintDatasets.
QString headerStatement(const PrintBillKind &kind, const PrintDecimals &d)
{
    return QStringLiteral("select ") + selectList(kind.headerColumns, d) + QStringLiteral(" from ") + kind.headerFrom
           + QStringLiteral(" where billnum=?");
}

// For the write-off with grid 2 this gives "select … from Q_othhxList where billnum=? and
// Gridnum=2 order by Rownum". For kinds with one grid the grid argument is ignored.
QString lineStatement(const PrintBillKind &kind, const PrintDecimals &d, int grid)
{
    if (kind.lineFrom.isEmpty())
        return {};
    return QStringLiteral("select ") + selectList(kind.lineColumns, d) + QStringLiteral(" from ") + kind.lineFrom
           + QStringLiteral(" where billnum=?")
           + (kind.twoLineGrids ? QStringLiteral(" and Gridnum=") + QString::number(grid) : QString())
           + QStringLiteral(" order by Rownum");
}

QList<PrintDataset> loadPrintDatasets(const PrintBillKind &kind, const QString &billnum, const PrintDecimals &d,
                                      QString *error)
{
    QList<PrintDataset> out;
    // A bill still numbered "自动编号" runs no statement. Its datasets keep their columns but carry no
    // rows.
    const bool saved = billnum.trimmed() != QStringLiteral("自动编号");
    for (const QString &alias : printDatasetAliases(kind)) {
        PrintDataset ds;
        ds.alias = alias;
        ds.columns = printDatasetColumns(kind, alias);
        if (saved) {
            const QString sql = alias == QStringLiteral("主项数据")
                                    ? headerStatement(kind, d)
                                    : lineStatement(kind, d, alias == QStringLiteral("明细数据2") ? 2 : 1);
            SqlQuery q;
            if (q.open(sql, {billnum.trimmed()})) {
                // Values are fetched by alias in printDatasetColumns order, so every row lines up
                // with ds.columns.
                for (int r = 0; r < q.recordCount(); ++r) {
                    QVariantList row;
                    for (const QString &c : ds.columns)
                        row << q.value(r, c);
                    ds.rows << row;
                }
            } else if (error && error->isEmpty()) {
                *error = q.lastError();
            }
        }
        out << ds;
    }
    return out;
}

namespace {

// The keys are lower case, and printFieldLabel lowers the column before the lookup, so "Billnum"
// and "billnum" share one label.
const QHash<QString, QString> &fieldLabels()
{
    static const QHash<QString, QString> labels = [] {
        const QList<QPair<const char *, const char *>> pairs = {
            {"billnum", "单据编号"}, {"billdate", "单据日期"}, {"khnum", "客户编码"}, {"khname", "客户"},
            {"gysnum", "供应商编码"}, {"gysname", "供应商"}, {"cknum", "仓库编码"}, {"ckname", "仓库"},
            {"ygnum", "经手人编码"}, {"ygname", "经手人"}, {"bmnum", "部门编码"}, {"bmname", "部门"},
            {"lxmode", "联系方式"}, {"toadd", "送货地址"}, {"pjnum", "票据号"}, {"billrebate", "整单折扣"},
            {"zy", "摘要"}, {"getsum", "收款金额"}, {"paysum", "付款金额"}, {"banknum", "账户编码"},
            {"bankkey", "结算账户"}, {"yhje", "优惠金额"}, {"quansum", "数量合计"}, {"totsum", "金额合计"},
            {"czy", "制单人"}, {"khsort", "客户类别"}, {"gyssort", "供应商类别"}, {"fhdate", "发货日期"},
            {"fhadd", "发货地址"}, {"dhdate", "到货日期"}, {"dhadd", "到货地址"}, {"outtype", "出库类型"},
            {"intype", "入库类型"}, {"dbtype", "调拨类型"}, {"outcknum", "调出仓库编码"}, {"outckname", "调出仓库"},
            {"incknum", "调入仓库编码"}, {"inckname", "调入仓库"}, {"difsum", "差额"}, {"outsum", "调出金额"},
            {"insum", "调入金额"}, {"pdquansum", "盘点数量合计"}, {"morequansum", "盈亏数量合计"},
            {"moresum", "盈亏金额合计"}, {"newtotsum", "调后金额合计"}, {"gettype", "收款类型"},
            {"paytype", "付款类型"}, {"yhsum", "优惠金额"}, {"outbanknum", "调出账户编码"},
            {"inbanknum", "调入账户编码"}, {"inbankname", "调入账户"}, {"outbankname", "调出账户"},
            {"dbsum", "调拨金额"}, {"tztype", "调整类型"}, {"tzsum", "调整金额"}, {"hxtype", "核销类型"},
            {"hxsum", "核销金额"}, {"goodsnum", "商品编码"}, {"goodsname", "商品名称"}, {"spec", "规格型号"},
            {"units", "单位"}, {"sortname", "类别"}, {"bar", "条码"}, {"candi", "产地"}, {"quantity", "数量"},
            {"price", "单价"}, {"unitsum", "金额"}, {"rebate", "折扣率%"}, {"rebatesum", "折扣额"},
            {"tax", "税率%"}, {"taxsum", "税额"}, {"ordernum", "订单号"}, {"rem", "备注"}, {"custum1", "自定义1"},
            {"custum2", "自定义2"}, {"untread", "退货数量"}, {"unsums", "退货金额"}, {"outquantity", "已出库数量"},
            {"outsums", "已出库金额"}, {"inquantity", "已入库数量"}, {"insums", "已入库金额"},
            {"oldbillnum", "原单号"}, {"inprice", "调入单价"}, {"inunitsum", "调入金额"}, {"pdquan", "盘点数量"},
            {"morequan", "盈亏数量"}, {"mordunitsum", "盈亏金额"}, {"newprice", "新单价"},
            {"newunitsum", "新金额"}, {"oldbilltype", "原单类型"}, {"oldbilldate", "原单日期"},
            {"oldtotsum", "原单金额"}, {"yesget", "已收金额"}, {"noget", "未收金额"}, {"yhget", "优惠金额"},
            {"thisget", "本次收款"}, {"yespay", "已付金额"}, {"nopay", "未付金额"}, {"yhpay", "优惠金额"},
            {"thispay", "本次付款"}, {"outunitsum", "金额"}, {"faretype", "费用类型"}, {"yessum", "已核销"},
            {"nosum", "未核销"}, {"thissum", "本次核销"},
        };
        QHash<QString, QString> h;
        for (const auto &[k, v] : pairs)
            h.insert(QString::fromUtf8(k), QString::fromUtf8(v));
        return h;
    }();
    return labels;
}

// The kind letter decides the format first. An unrounded alias ending in "date" in any case, such
// as Billdate, fhdate or oldbilldate, gets "date". Everything else gets no format.
QString formatOf(const PrintFieldSpec &f)
{
    if (f.kind == 'Q')
        return QStringLiteral("qty");
    if (f.kind == 'P')
        return QStringLiteral("price");
    if (f.kind == 'A')
        return QStringLiteral("amount");
    if (f.alias.endsWith(QLatin1String("date"), Qt::CaseInsensitive))
        return QStringLiteral("date");
    return {};
}

// The defaults are a 10-point, non-bold font, text aligned left and centred vertically, and no
// format.
PrintObject textObject(const QString &text, double x, double y, double w, double h, double size = 10,
                       bool bold = false, int align = Qt::AlignLeft | Qt::AlignVCenter, const QString &format = {})
{
    PrintObject o;
    o.text = text;
    o.rect = QRectF(x, y, w, h);
    o.font.pointSize = size;
    o.font.bold = bold;
    o.align = align;
    o.format = format;
    return o;
}

// Line columns a base table leaves out to fit the page; the designer adds them.
const QStringList kOmittedLineColumns = {"bar", "candi", "sortname", "custum1", "custum2", "rebate", "rebatesum",
                                         "tax", "taxsum", "ordernum", "untread", "unsums", "oldbilltype"};
// These header fields are left out of the base header grid. The operator, czy, appears in the
// summary's signature row instead.
const QStringList kOmittedHeaderColumns = {"billnum", "khnum", "gysnum", "cknum", "ygnum", "bmnum", "banknum",
                                           "outcknum", "incknum", "outbanknum", "inbanknum", "czy", "khsort",
                                           "gyssort"};
// These amount fields are kept out of the header grid. Their order decides which one the summary
// prints.
const QStringList kTotals = {"totsum", "getsum", "paysum", "dbsum", "tzsum", "hxsum", "outsum"};

} // namespace

QString printFieldLabel(const QString &column)
{
    return fieldLabels().value(column.toLower(), column);
}

PrintTemplate basePrintTemplate(const PrintBillKind &kind)
{
    PrintTemplate t;
    // The printable width is the page width of a default-constructed template minus its left and
    // right margins.
    const double width = t.page.pageWidth() - t.page.left - t.page.right;
    const int center = Qt::AlignHCenter | Qt::AlignVCenter;

    PrintBand title;
    title.kind = PrintBandKind::Title;
    title.height = 24;
    // The bracketed texts are template placeholders. "[主项数据.Billnum]" names a dataset alias and a
    // field, and the bill number sits right-aligned in the last 80 units.
    title.objects << textObject(QStringLiteral("[公司名称]"), 0, 0, width, 9, 16, true, center)
                  << textObject(kind.title, 0, 10, width, 8, 14, true, center)
                  << textObject(QStringLiteral("单据编号：[主项数据.Billnum]"), width - 80, 18, 80, 6, 10, false,
                                Qt::AlignRight | Qt::AlignVCenter);
    t.bands << title;

    PrintBand header;
    header.kind = PrintBandKind::Header;
    // The cell is a third of the width, rounded to one decimal. A width of 170 gives 56.666…, then
    // 567 tenths, so 56.7.
    const double cell = qRound(width / 3 * 10) / 10.0;
    int n = 0;
    for (const PrintFieldSpec &f : parseFieldSpecs(kind.headerColumns)) {
        const QString lower = f.alias.toLower();
        if (kOmittedHeaderColumns.contains(lower) || kTotals.contains(lower))
            continue;
        // n counts only the fields actually placed, so the grid has no gaps. Field n goes to
        // column n % 3 and row n / 3, with rows 6.5 apart; n = 4 lands in column 1 at y 6.5.
        header.objects << textObject(printFieldLabel(f.alias) + QStringLiteral("：[主项数据.") + f.alias
                                         + QStringLiteral("]"),
                                     (n % 3) * cell, (n / 3) * 6.5, cell, 6, 10, false,
                                     Qt::AlignLeft | Qt::AlignVCenter, formatOf(f));
        ++n;
    }
    // The row count rounds up. Seven fields give (7+2)/3 = 3 rows, so the height is 3×6.5+2 =
    // 21.5. No fields gives a height of 2.
    header.height = ((n + 2) / 3) * 6.5 + 2;
    t.bands << header;

    // The summary total starts as the sum of a line column and is later replaced by a header total
    // if the header has one.
    QString totalExpr;
    for (const QString &alias : printDatasetAliases(kind)) {
        if (alias == QStringLiteral("主项数据"))
            continue;
        PrintBand table;
        table.kind = PrintBandKind::Table;
        table.dataset = alias;
        table.height = 7;
        table.sumRow = true;
        table.font.pointSize = 9;
        // Both line tables show the same lineColumns, minus kOmittedLineColumns.
        QList<PrintFieldSpec> cols;
        for (const PrintFieldSpec &f : parseFieldSpecs(kind.lineColumns))
            if (!kOmittedLineColumns.contains(f.alias.toLower()))
                cols << f;
        double units = 0;
        // Goodsname and rem get two shares of the width and every other column one. With eight
        // columns including both, the shares total 10, and goodsname on a width of 180 gets 36.0.
        // Because each width is rounded to 0.1, the columns can add up to slightly more or less
        // than the width.
        auto weight = [](const PrintFieldSpec &f) {
            const QString l = f.alias.toLower();
            return l == QLatin1String("goodsname") || l == QLatin1String("rem") ? 2.0 : 1.0;
        };
        for (const PrintFieldSpec &f : cols)
            units += weight(f);
        for (const PrintFieldSpec &f : cols) {
            PrintColumn c;
            c.title = printFieldLabel(f.alias);
            c.field = f.alias;
            c.width = qRound(width * weight(f) / units * 10) / 10.0;
            c.format = formatOf(f);
            // Rounded, kind-lettered columns are right-aligned. Quantity and amount columns are
            // summed in the table's sum row, while price columns are not.
            c.align = f.kind ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
            c.sum = f.kind == 'Q' || f.kind == 'A';
            table.columns << c;
            // The fallback is taken from the first amount column of "明细数据" only. For 销售出库单 that is
            // Unitsum, giving "[合计.明细数据.Unitsum]".
            if (totalExpr.isEmpty() && f.kind == 'A' && alias == QStringLiteral("明细数据"))
                totalExpr = QStringLiteral("[合计.明细数据.") + f.alias + QStringLiteral("]");
        }
        t.bands << table;
    }

    PrintBand summary;
    summary.kind = PrintBandKind::Summary;
    summary.height = 16;
    // The bill's own total as saved with it, the first of kTotals it has.
    const QList<PrintFieldSpec> headerFields = parseFieldSpecs(kind.headerColumns);
    // kTotals order sets the preference. 销售订单 has both Totsum and getsum in its header and prints
    // Totsum, because totsum comes first. The match compares the lower-cased alias.
    for (const QString &total : kTotals) {
        for (const PrintFieldSpec &f : headerFields)
            if (f.alias.toLower() == total) {
                totalExpr = QStringLiteral("[主项数据.") + f.alias + QStringLiteral("]");
                break;
            }
        // This test distinguishes a header total just found from the line sum set earlier. The
        // outer loop stops only on a header total.
        if (totalExpr.startsWith(QStringLiteral("[主项数据.")))
            break;
    }
    // The same expression prints twice: in the left 65% with the "capital" format, and in the
    // right 35% as an amount. With no expression, the summary has only the signature row.
    if (!totalExpr.isEmpty())
        summary.objects << textObject(QStringLiteral("合计金额（大写）：") + totalExpr, 0, 1, width * 0.65, 6.5, 10,
                                      false, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("capital"))
                        << textObject(QStringLiteral("小写：") + totalExpr, width * 0.65, 1, width * 0.35, 6.5, 10,
                                      false, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("amount"));
    // The signature row at y 8.5 reuses the header's cell width, giving three equal slots for the
    // handler, the operator and the recipient's signature.
    summary.objects << textObject(QStringLiteral("经手人：[主项数据.ygname]"), 0, 8.5, cell, 6.5)
                    << textObject(QStringLiteral("制单人：[主项数据.czy]"), cell, 8.5, cell, 6.5)
                    << textObject(QStringLiteral("签收："), 2 * cell, 8.5, cell, 6.5);
    t.bands << summary;

    PrintBand footer;
    footer.kind = PrintBandKind::PageFooter;
    footer.height = 8;
    // The page number and page count are centred in the middle third of the footer, and the print
    // date is right-aligned in the last third.
    footer.objects << textObject(QStringLiteral("第[页码]页 共[总页数]页"), width / 3, 1, width / 3, 6, 9, false, center)
                   << textObject(QStringLiteral("打印日期：[打印日期]"), 2 * width / 3, 1, width / 3, 6, 9, false,
                                 Qt::AlignRight | Qt::AlignVCenter);
    t.bands << footer;
    return t;
}
