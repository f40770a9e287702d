/*
 * Fills an open fixture with one stock-take bill for the print tests: lookup rows for the
 * warehouse, handler, department and goods sort, the bill header, then one goods row and one bill
 * line per line number. Each insert is checked with QVERIFY, so the first failing statement
 * returns from the function at once and leaves the later rows unwritten.
 */
#pragma once
#include "shell/logincontext.h"
#include "support/fixture.h"

#include <QtTest>

// A saved stock-take bill of `lines` lines with warehouse, handler and
// department names; the set prints quantities, prices and amounts at 2, 3
// and 2 decimals.
inline void makeStockTake(Fixture &f, const QString &billnum, int lines = 3)
{
    QVERIFY(f.exec("insert into T_Storage(cknum,ckname) values('CK01','东区总仓')"));
    QVERIFY(f.exec("insert into T_Employee(ygnum,ygname) values('YG0001','张三丰')"));
    QVERIFY(f.exec("insert into T_Dept(bmnum,bmname) values('BM01','仓储部')"));
    QVERIFY(f.exec("insert into T_GoodsSort(Snum,Pnum,Sortname) values('01','0','五金工具')"));
    // Header totals are the per-line values times lines: with 3 lines Quansum is 3.375 and Totsum
    // 7.875, the sums of the identical lines below.
    QVERIFY(f.exec("insert into B_OthGoodsPD(billnum,billdate,cknum,ygnum,bmnum,zy,czy,Quansum,Totsum,Pdquansum,"
                   "MoreQuansum,Moresum) values(?,'2026-12-01','CK01','YG0001','BM01','月末盘点','Admin',?,?,?,?,?)",
                   {billnum, 1.125 * lines, 2.625 * lines, 2.0 * lines, 0.875 * lines, 0.5 * lines}));
    for (int i = 1; i <= lines; ++i) {
        const QString goods = QStringLiteral("SP%1").arg(i, 3, 10, QLatin1Char('0'));
        // Up to three lines get fixed names; longer bills get numbered names, so the 80th line is
        // SP080 named 商品080.
        const QString name = lines <= 3 ? QStringList{QStringLiteral("扳手"), QStringLiteral("钳子"),
                                                      QStringLiteral("锤子")}.at(i - 1)
                                        : QStringLiteral("商品%1").arg(i, 3, 10, QLatin1Char('0'));
        QVERIFY(f.exec("insert into T_Goods(Goodsnum,Goodsname,spec,units,snum,sortname) values(?,?,'10寸','把','01','旧类')",
                       {goods, name}));
        QVERIFY(f.exec("insert into B_OthGoodsPDList(Billnum,Rownum,goodsnum,cknum,Quantity,Price,Unitsum,PdQuan,"
                       "MoreQuan,MoreUnitsum) values(?,?,?,'CK01',1.125,0.0625,2.625,2,0.875,0.5)",
                       {billnum, i, goods}));
    }
    // The decimals go both into the stored SysSetup row and into the in-memory login context.
    QVERIFY(f.exec("update SysSetup set Qutdian=2, Pricedian=3, Sumdian=2"));
    loginContext().QtyDecimals = 2;
    loginContext().PriceDecimals = 3;
    loginContext().AmountDecimals = 2;
}
