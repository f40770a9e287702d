#pragma once
// A trading history written straight into the two ledgers, for the report
// benchmarks: goods rows over goods-and-warehouse pairs, money rows over
// customers, suppliers and accounts, and the master rows they name.
#include "benchsupport.h"

#include <QString>

namespace bench {

// Goods-ledger rows numbered from `first`, spread evenly over `days` days
// from `from`, over `pairs` goods-and-warehouse pairs, each goods item in
// `perGoods` of `warehouses` warehouses (CK01...): receipts of 10 at 5 and
// issues of 5 at cost 25 in turn, each pair's stock growing.
inline void addGoodsRows(Shop &shop, int rows, qint64 first, const QString &from, int days, int pairs,
                         int warehouses = 2, int perGoods = 2)
{
    QSqlDatabase db = shop.db();
    db.transaction();
    shop.run(QStringLiteral(
                 "with recursive c(n) as (select 0 union all select n+1 from c where n<@rows-1) "
                 "insert into V_GoodsAllList (Billdate, Billnum, Rownum, Goodsnum, Cknum, InQuantity, Insum, InPrice, "
                 "Incbsum, IncbPrice, OutQuantity, Outsum, OutPrice, Outcbsum, OutcbPrice, Iotype, OthIotype, Colum1, "
                 "khnum, gysnum, zy, Indate, ygnum, bmnum, czy) "
                 "select d, case when s then printf('XSCK%010d', n+@first) else printf('CGRK%010d', n+@first) end, 1, "
                 "printf('SP%05d', (n%@pairs)/@per+1), "
                 "printf('CK%02d', (n%@per)*(@cks/@per) + ((n%@pairs)/@per)%(@cks/@per) + 1), "
                 "case when s then 0 else 10 end, case when s then 0 else 50 end, case when s then 0 else 5 end, "
                 "case when s then 0 else 50 end, case when s then 0 else 5 end, "
                 "case when s then 5 else 0 end, case when s then 40 else 0 end, case when s then 8 else 0 end, "
                 "case when s then 25 else 0 end, case when s then 5 else 0 end, "
                 "case when s then '销售出库' else '采购入库' end, '', '', "
                 "case when s then printf('KH%04d', n%1000+1) else '' end, "
                 "case when s then '' else printf('GY%03d', n%200+1) end, '', d||' 09:00:00', '', '', 'Admin' "
                 "from (select n, date('@from', '+'||(n*@days/@rows)||' days') as d, (n/@pairs)%2 = 1 as s from c)")
                 .replace(QStringLiteral("@rows"), QString::number(rows))
                 .replace(QStringLiteral("@first"), QString::number(first))
                 .replace(QStringLiteral("@from"), from)
                 .replace(QStringLiteral("@days"), QString::number(days))
                 .replace(QStringLiteral("@pairs"), QString::number(pairs))
                 .replace(QStringLiteral("@per"), QString::number(perGoods))
                 .replace(QStringLiteral("@cks"), QString::number(warehouses)));
    db.commit();
}

// Money rows in turn: a sale raising a customer's receivable, its receipt
// into an account with a discount, a purchase raising a supplier's payable,
// its payment from an account with a discount.
inline void addMoneyRows(Shop &shop, int rows, qint64 first, const QString &from, int days)
{
    QSqlDatabase db = shop.db();
    db.transaction();
    shop.run(QStringLiteral(
                 "with recursive c(n) as (select 0 union all select n+1 from c where n<@rows-1) "
                 "insert into V_BankAllList (Billdate, Billnum, Rownum, banknum, billtype, PayGettype, Getsum, Paysum, "
                 "yhsum, khnum, gysnum, NoAccount, Iogoods, Indate, zy, pjnum, ygnum, bmnum, czy) "
                 "select d, printf('%s%010d', case k when 0 then 'XSCK' when 1 then 'XSSK' when 2 then 'CGRK' "
                 "else 'JHFK' end, n+@first), case when k in (0, 2) then 0 else 1 end, "
                 "case when k in (1, 3) then printf('YH%02d', n%10+1) else '' end, "
                 "case k when 0 then '销售出库' when 1 then '收款单' when 2 then '采购入库' else '付款单' end, "
                 "case k when 1 then '销售收款' when 3 then '采购付款' else '' end, "
                 "case k when 1 then 90 when 2 then 80 else 0 end, case k when 0 then 100 when 3 then 75 else 0 end, "
                 "case k when 1 then 2 when 3 then 1 else 0 end, "
                 "case when k in (0, 1) then printf('KH%04d', (n/4)%1000+1) else '' end, "
                 "case when k in (2, 3) then printf('GY%03d', (n/4)%200+1) else '' end, "
                 "0, case when k in (0, 2) then 1 else 0 end, d||' 10:00:00', '', '', '', '', 'Admin' "
                 "from (select n, n%4 as k, date('@from', '+'||(n*@days/@rows)||' days') as d from c)")
                 .replace(QStringLiteral("@rows"), QString::number(rows))
                 .replace(QStringLiteral("@first"), QString::number(first))
                 .replace(QStringLiteral("@from"), from)
                 .replace(QStringLiteral("@days"), QString::number(days)));
    db.commit();
}

// `goods` goods items in two classes, `warehouses` warehouses (the first
// two named 主仓库 and 分仓库), an opening of 20 at 5 in each pair the
// ledger rows use, 1,000 customers, 200 suppliers and 10 accounts.
inline void buildLedgerMasters(Shop &shop, int goods, int warehouses = 2, int perGoods = 2)
{
    QSqlDatabase db = shop.db();
    db.transaction();
    shop.run(QStringLiteral("insert into T_GoodsSort (Snum, Pnum, Sortname) values ('01','0','类别一'), ('02','0','类别二')"));
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<%1) "
                            "insert into T_Goods (Goodsnum, Goodsname, spec, units, snum, sortname) "
                            "select printf('SP%05d',n), '商品'||n, '规格'||(n%7), '个', printf('%02d', n%2+1), "
                            "'类别'||case n%2 when 0 then '一' else '二' end from c")
                 .arg(goods));
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<%1) "
                            "insert into T_Storage (cknum, ckname) select printf('CK%02d',n), "
                            "case n when 1 then '主仓库' when 2 then '分仓库' else '仓库'||n end from c")
                 .arg(warehouses));
    // The pairs the ledger writes: copy k of goods item g in warehouse
    // k*(warehouses/perGoods) + g % (warehouses/perGoods) + 1.
    // Tokens, not arg(): the statement's own printf format holds a "%02".
    shop.run(QStringLiteral("with recursive k(n) as (select 0 union all select n+1 from k where n<@per-1) "
                            "insert into FirstStockpile (Goodsnum, cknum, FirQuantity, FirPrice, FirSum) "
                            "select G.Goodsnum, printf('CK%02d', k.n*(@cks/@per) + "
                            "(cast(substr(G.Goodsnum,3) as integer)-1)%(@cks/@per) + 1), "
                            "20, 5, 100 from T_Goods G, k")
                 .replace(QStringLiteral("@per"), QString::number(perGoods))
                 .replace(QStringLiteral("@cks"), QString::number(warehouses)));
    shop.run(QStringLiteral("insert into T_khsort (Snum, Pnum, Sortname) values ('01','0','批发'), ('02','0','零售')"));
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<1000) "
                            "insert into T_kh (khnum, khname, snum, sortname, Qcys, Qcyus) "
                            "select printf('KH%04d',n), '客户'||n, printf('%02d', n%2+1), "
                            "case n%2 when 0 then '批发' else '零售' end, n%50*10, n%7 from c"));
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<200) "
                            "insert into T_gys (gysnum, gysname, Qcyf, Qcyuf) "
                            "select printf('GY%03d',n), '供应商'||n, n%40*10, n%3 from c"));
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<10) "
                            "insert into T_bankkey (num, Bankkey, orgbalance) "
                            "select printf('YH%02d',n), '账户'||n, 1000*n from c"));
    db.commit();
}

} // namespace bench
