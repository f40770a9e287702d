/*
 * Builds and appends the rows of the goods ledger (V_GoodsAllList) and the money ledger
 * (V_BankAllList), removes a bill's rows by number, and keeps the last price of each partner and
 * goods item. The fill helpers only set fields on a caller's row. The Write functions then check
 * that every figure is finite and insert one row under their own Transaction, committing only when
 * the insert succeeded. Blank dates are stored as NULL, and the last-price save commits only after
 * both of its statements succeed.
 */
#include "tradebills/ledgers.h"

#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "tradebills/stockengine.h"

#include <cmath>
#include <initializer_list>

namespace {

// An empty date is stored as NULL, not as an empty text.
QVariant dateValue(const QString &text) { return text.trimmed().isEmpty() ? QVariant() : QVariant(text); }

// False on the first NaN or infinity, so a figure from a division by zero or an overflow never
// reaches a ledger; an empty list passes.
bool allFinite(std::initializer_list<double> figures)
{
    for (double x : figures)
        if (!std::isfinite(x))
            return false;
    return true;
}

} // namespace

bool fillTradeMovement(GoodsLedgerRow &row, const QString &billCode, double quantity, double price, double amount,
                       double costPrice, double costAmount)
{
    const QString code = billCode.trimmed().toUpper();
    bool out;
    double sign;
    QString type;
    // A sales return stays in the Out group and a purchase return in the In group, each with sign
    // -1, so a return is a negative movement of the direction it undoes.
    if (code == QLatin1String("XSCK")) {
        out = true, sign = 1, type = IoTypes::SalesOut;
    } else if (code == QLatin1String("XSTH")) {
        out = true, sign = -1, type = IoTypes::SalesReturn;
    } else if (code == QLatin1String("CGRK")) {
        out = false, sign = 1, type = IoTypes::PurchaseIn;
    } else if (code == QLatin1String("CGTH")) {
        out = false, sign = -1, type = IoTypes::PurchaseReturn;
    } else {
        // An unknown code returns before touching the row, so the caller's row is left as it was.
        return false;
    }
    // Both groups are zeroed first so a reused row keeps no figures of its earlier direction; for
    // XSTH with quantity 3, price 10, amount 30 the result is OutQuantity -3, Outsum -30, OutPrice
    // 10 and every In figure 0.
    row.InQuantity = row.Insum = row.InPrice = row.Incbsum = row.IncbPrice = 0;
    row.OutQuantity = row.Outsum = row.OutPrice = row.Outcbsum = row.OutcbPrice = 0;
    if (out) {
        row.OutQuantity = sign * quantity;
        row.Outsum = sign * amount;
        row.OutPrice = price;
        row.Outcbsum = sign * costAmount;
        row.OutcbPrice = costPrice;
    } else {
        row.InQuantity = sign * quantity;
        row.Insum = sign * amount;
        row.InPrice = price;
        row.Incbsum = sign * costAmount;
        row.IncbPrice = costPrice;
    }
    row.Iotype = type;
    return true;
}

void fillTradeMoney(MoneyLedgerRow &row, TradeMoneyRow kind, double amount)
{
    struct Kind
    {
        const char16_t *billtype;
        const char16_t *payGettype;
        bool get; // amount in Getsum, else in Paysum
        bool goods;
    };
    // Indexed by the TradeMoneyRow value, so these rows must stay in the enum's order and count; a
    // new enum member needs its row here at the same place.
    static const Kind kinds[] = {
        {u"销售出库单", u"", false, true},
        {u"收款单", u"销售收款", true, false},
        {u"销售退货单", u"销售退货", true, true},
        {u"收款单", u"销售退货退款", false, false},
        {u"采购入库单", u"商品购入", true, true},
        {u"付款单", u"采购付款", false, false},
        {u"采购退货单", u"采购退货", false, true},
        {u"付款单", u"采购退货退款", true, false},
        {u"收款单", u"预收款", true, false},
        {u"付款单", u"预付款", false, false},
    };
    const Kind &k = kinds[static_cast<int>(kind)];
    row.billtype = QString::fromUtf16(k.billtype);
    row.PayGettype = QString::fromUtf16(k.payGettype);
    // Exactly one of Getsum and Paysum holds the amount: Sale with 500 gives Paysum 500 and Getsum
    // 0.
    row.Getsum = k.get ? amount : 0;
    row.Paysum = k.get ? 0 : amount;
    row.Iogoods = k.goods;
    if (k.goods)
        row.banknum.clear();
}

bool WriteGoodsLedgerRow(const GoodsLedgerRow &r)
{
    // A refused row fails the caller's whole write, as a failed statement does.
    Transaction tx;
    // Ten movement figures are checked; Billdate and Indate go through dateValue, so blanks are
    // stored as NULL, and SetAcc is stored as 1 or 0.
    if (!allFinite({r.InQuantity, r.Insum, r.InPrice, r.Incbsum, r.IncbPrice, r.OutQuantity, r.Outsum, r.OutPrice,
                    r.Outcbsum, r.OutcbPrice}))
        return false;
    return engineStatement(
        QStringLiteral("insert into V_GoodsAllList (Billdate,Billnum,Rownum,Goodsnum,Cknum,"
                       "InQuantity,Insum,InPrice,Incbsum,IncbPrice,OutQuantity,Outsum,OutPrice,Outcbsum,OutcbPrice,"
                       "Iotype,OthIotype,Colum1,khnum,gysnum,zy,Indate,pjnum,ygnum,bmnum,czy,SetAcc,"
                       "OldBillnum,OldRownum,zjBillnum) "
                       "values (?,?,?,?,?, ?,?,?,?,?,?,?,?,?,?, ?,?,?,?,?,?,?,?,?,?,?,?, ?,?,?)"))
        .exec({dateValue(r.Billdate), r.Billnum, r.Rownum, r.Goodsnum, r.Cknum,
         r.InQuantity, r.Insum, r.InPrice, r.Incbsum, r.IncbPrice,
         r.OutQuantity, r.Outsum, r.OutPrice, r.Outcbsum, r.OutcbPrice,
         r.Iotype, r.OthIotype, r.Colum1, r.khnum, r.gysnum, r.zy, dateValue(r.Indate),
         r.pjnum, r.ygnum, r.bmnum, r.czy, r.SetAcc ? 1 : 0,
         r.OldBillnum, r.OldRownum, r.zjBillnum})
           && tx.commit();
}

bool WriteMoneyLedgerRow(const MoneyLedgerRow &r)
{
    Transaction tx;
    // Only the three money figures are checked; texts go in as given and the flags as 1 or 0.
    if (!allFinite({r.Getsum, r.Paysum, r.yhsum}))
        return false;
    return engineStatement(
        QStringLiteral("insert into V_BankAllList (Billdate,Billnum,Rownum,banknum,billtype,PayGettype,"
                       "Getsum,Paysum,yhsum,khnum,gysnum,NoAccount,Iogoods,Indate,zy,pjnum,ygnum,bmnum,czy,SetAcc) "
                       "values (?,?,?,?,?,?, ?,?,?,?,?,?,?,?,?,?,?,?,?,?)"))
        .exec({dateValue(r.Billdate), r.Billnum, r.Rownum, r.banknum, r.billtype, r.PayGettype,
         r.Getsum, r.Paysum, r.yhsum, r.khnum, r.gysnum, r.NoAccount ? 1 : 0, r.Iogoods ? 1 : 0,
         dateValue(r.Indate), r.zy, r.pjnum, r.ygnum, r.bmnum, r.czy, r.SetAcc ? 1 : 0})
           && tx.commit();
}

bool DeleteGoodsLedgerRows(const QString &billnum)
{
    // A single statement with no Transaction of its own, removing every goods-ledger row that
    // carries the number.
    return ExecuteSQL(QStringLiteral("delete from V_GoodsAllList where Billnum=?"), {billnum});
}

bool DeleteMoneyLedgerRows(const QString &billnum)
{
    return ExecuteSQL(QStringLiteral("delete from V_BankAllList where Billnum=?"), {billnum});
}

namespace {

// One row per partner and goods item: edited when there, else appended.
bool saveLastPrice(const QString &priceTable, const QString &partnerColumn, const QString &goodsColumn,
                   const QString &partner, const QString &goods, double price, double rebate)
{
    // A non-finite price or rebate writes nothing to either table.
    if (!allFinite({price, rebate}))
        return false;
    const QString today = CurrentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Table and column names are constants of this file, never input.
    return engineStatement(QStringLiteral("insert into %1 (%2,goodsnum,LastPrice,LastRebate,Indate) values (?,?,?,?,?) "
                                          "on conflict (%2,goodsnum) do update set LastPrice=excluded.LastPrice,"
                                          "LastRebate=excluded.LastRebate,Indate=excluded.Indate")
                               .arg(priceTable, partnerColumn))
               .exec({partner, goods, price, rebate, today})
           && engineStatement(QStringLiteral("update T_Goods set %1=? where Goodsnum=?").arg(goodsColumn))
                  .exec({price, goods});
}

} // namespace

bool SaveLastInPrice(const QString &supplier, const QString &goods, double price, double rebate)
{
    // commit is reached only when both the upsert and the T_Goods update succeeded; T_Goods keeps
    // one LastinPrice per goods item, so a later supplier's price replaces an earlier one's.
    Transaction tx;
    return saveLastPrice(QStringLiteral("v_inprice"), QStringLiteral("gysnum"), QStringLiteral("LastinPrice"),
                         supplier, goods, price, rebate)
           && tx.commit();
}

bool SaveLastOutPrice(const QString &customer, const QString &goods, double price, double rebate)
{
    // The customer side of SaveLastInPrice: v_Outprice keyed by khnum, and T_Goods.LastoutPrice.
    Transaction tx;
    return saveLastPrice(QStringLiteral("v_Outprice"), QStringLiteral("khnum"), QStringLiteral("LastoutPrice"),
                         customer, goods, price, rebate)
           && tx.commit();
}

GoodsLedgerRow goodsLedgerRow(const QString &billdate, const QString &billnum, int rownum, const QString &goods,
                              const QString &warehouse)
{
    // Only the place fields are set; figures stay 0, texts empty and SetAcc false until the caller
    // fills them, for instance with fillTradeMovement.
    GoodsLedgerRow r;
    r.Billdate = billdate;
    r.Billnum = billnum;
    r.Rownum = rownum;
    r.Goodsnum = goods;
    r.Cknum = warehouse;
    return r;
}
