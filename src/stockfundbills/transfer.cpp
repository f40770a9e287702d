/*
 * Holds the warehouse transfer's figures and checks, with no database. transferInFigures sets a
 * line's in-side price, amount and difference, and transferSums adds these up for the header. The
 * two refusal functions return the prompts of the save check in order: warehouses first, then
 * lines. transferLedgerRows builds the out and in ledger rows of one line from the same in-side
 * figures, so the stored line, the stock moves and the ledger agree.
 */
#include "stockfundbills/transfer.h"

bool isDifferentPriceTransfer(const QString &type) { return type.trimmed() == TransferTypes::DifferentPrice; }

TransferInFigures transferInFigures(const StockBillLine &line, bool differentPrice)
{
    if (!differentPrice)
        return {line.Price, line.Unitsum, 0};
    // The in amount is not rounded. Quantity 3, Inprice 4 and Unitsum 10 give {4, 12, 2}.
    const double in = line.Quantity * line.Inprice;
    return {line.Inprice, in, in - line.Unitsum};
}

TransferSums transferSums(const QVector<StockBillLine> &lines, bool differentPrice)
{
    TransferSums s;
    for (const StockBillLine &l : lines) {
        s.Quansum += l.Quantity;
        s.Outsum += l.Unitsum;
        s.Insum += transferInFigures(l, differentPrice).InUnitsum;
    }
    // The header difference is the sum of in amounts minus the sum of out amounts; Outsum 10 and
    // Insum 12 give Difsum 2.
    s.Difsum = differentPrice ? s.Insum - s.Outsum : 0;
    return s;
}

std::optional<TransferRefusal> transferWarehouseRefusal(const QString &outName, const QString &inName)
{
    // A missing in warehouse is checked first and puts focus on the in-warehouse edit. A same-name
    // clash puts focus on the out warehouse. Both names are trimmed before comparing.
    if (inName.trimmed().isEmpty())
        return TransferRefusal{2, QStringLiteral("必需选择调入仓库！"), QString(), true};
    // Two warehouses of one name cannot be told apart on the printed bill.
    if (outName.trimmed() == inName.trimmed())
        return TransferRefusal{2, QStringLiteral("调出仓与调入仓不能为同一仓库！"), QString(), false};
    return std::nullopt;
}

std::optional<TransferRefusal> transferLineRefusal(const QVector<StockBillLine> &lines, bool differentPrice)
{
    for (int i = 0; i < lines.size(); ++i) {
        const StockBillLine &l = lines[i];
        const int n = i + 1;
        // The first failing line wins. Within a line, the quantity check (icon 3) comes before the
        // in-price check (icon 2).
        if (l.Quantity <= 0)
            return TransferRefusal{3, QStringLiteral("第%1行商品：\"%2\"").arg(n).arg(l.goodsname),
                                   QStringLiteral("数量必须大于 0 ，否则无法保存单据！！")};
        // Only an in price of exactly 0 is refused here; any other in price, including a negative
        // one, passes this check.
        if (differentPrice && l.Inprice == 0)
            return TransferRefusal{2, QStringLiteral("调拨方式为:异价调拨,必需输入调入单价！"),
                                   QStringLiteral("第%1行商品\"%2\"调入单价为 0 ").arg(n).arg(l.goodsname)};
    }
    return std::nullopt;
}

TransferLedgerRows transferLedgerRows(const StockBill &bill, const QString &billnum, int rownum,
                                      const StockBillLine &line, const QString &indate, const QString &czy)
{
    const bool different = isDifferentPriceTransfer(bill.type);
    const TransferInFigures in = transferInFigures(line, different);
    const QString goods = line.goodsnum.trimmed();
    const QString type = bill.type.trimmed();
    // common fills the fields both rows share. OthIotype is Y for a different-price transfer and T
    // otherwise. It clears the document number, handler and department, which are restored below
    // on the in row only.
    auto common = [&](GoodsLedgerRow &r) {
        r.OthIotype = different ? QStringLiteral("Y") : QStringLiteral("T");
        r.zy = storedText(line.rem);
        r.Indate = indate;
        r.czy = czy;
        r.khnum = r.gysnum = r.OldBillnum = r.zjBillnum = QStringLiteral("");
        r.pjnum = r.ygnum = r.bmnum = QStringLiteral("");
    };
    // Both rows share the bill's rownum. The out row is at cknum and the in row at incknum.
    TransferLedgerRows rows{goodsLedgerRow(bill.billdate, billnum, rownum, goods, bill.cknum.trimmed()),
                            goodsLedgerRow(bill.billdate, billnum, rownum, goods, bill.incknum.trimmed())};
    GoodsLedgerRow &o = rows.out;
    common(o);
    o.OutQuantity = line.Quantity;
    o.Outsum = o.Outcbsum = line.Unitsum;
    o.OutPrice = o.OutcbPrice = line.Price;
    o.Iotype = QStringLiteral("调拨出库-") + type;
    o.Colum1 = QStringLiteral("C");

    GoodsLedgerRow &i = rows.in;
    common(i);
    i.InQuantity = line.Quantity;
    // The in row takes transferInFigures, so a different-price line enters at Inprice and not at
    // the out price.
    i.Insum = i.Incbsum = in.InUnitsum;
    i.InPrice = i.IncbPrice = in.InPrice;
    i.Iotype = QStringLiteral("调拨入库-") + type;
    i.Colum1 = QStringLiteral("R");
    i.pjnum = storedText(bill.pjnum);
    i.ygnum = storedText(bill.ygnum);
    i.bmnum = storedText(bill.bmnum);
    return rows;
}
