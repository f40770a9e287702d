/*
 * Looks up the starting price for a goods item picked into a sales or purchase return. Each lookup
 * is one bound query read through firstNumber, which gives 0 when the query fails or returns no
 * row.
 */
#include "tradebills/returnprices.h"

#include "shell/dataaccess.h"

namespace {

double firstNumber(const QString &sql, const QVariantList &params)
{
    SqlQuery q;
    if (!q.open(sql, params) || q.isEmpty())
        return 0;
    return q.number(QStringLiteral("price1"));
}

} // namespace

double salesReturnPickPrice(const QString &khnum, const QString &goods)
{
    if (khnum.trimmed().isEmpty())
        return 0;
    return firstNumber(QStringLiteral("select LastPrice as price1 from v_Outprice where khnum=? and goodsnum=?"),
                       {khnum, goods});
}

double purchaseReturnPickPrice(const QString &cknum, const QString &goods)
{
    if (!cknum.trimmed().isEmpty())
        return firstNumber(QStringLiteral("select Price as price1 from Stockpile where Cknum=? and Goodsnum=?"),
                           {cknum, goods});
    // Without a warehouse the price is total stock value over total quantity across warehouses: 10
    // units worth 50 and 30 worth 210 give 260/40 = 6.5. A zero total quantity gives 0 rather than
    // a division by zero.
    return firstNumber(QStringLiteral("select case when coalesce(sum(Quantity),0)=0 then 0 "
                                      "else sum(Unitsum)/sum(Quantity) end as price1 from Stockpile where Goodsnum=?"),
                       {goods});
}
