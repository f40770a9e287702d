#pragma once
// Balances at a date, March 2026: opening data and one movement of every
// kind on both ledgers, the ledger rows written directly as the bills write
// them (returns negative in the direction of the bill they reverse).
//
// Stock (quantity / cost amount):
//   opening   G001 CK01 10/50, G001 CK02 4/20, G002 CK01 6/18
//   03-02 CGRK-001  G001 CK01 in 20/100          (purchase)
//   03-05 XSCK-001  G001 CK01 out 8/40           (sale)
//                   G002 CK01 out 1/3
//   03-08 XSTH-001  G001 CK01 out -2/-10         (sales return)
//   03-10 CKDB-001  G001 CK01 out 5/25, CK02 in 5/25 (transfer pair)
//   03-12 CKPD-001  G001 CK02 in 1/5 (盘盈), CK01 out 2/10 (盘亏)
//   03-15 SPTJ-001  G001 CK01 in 0/6             (price adjustment)
// Customers: K001 opening receivable 100, advance 30; K002 opening 10 and
//   no movement; rows of K999, who has no master row, never count.
//   03-05 sale 80, 03-08 return -20, 03-10 receipt 100 with discount 5
//   (account 0001), 03-12 advance receipt 50 with no discount value (0001),
//   03-15 write-off 预收冲应收 30, 03-15 other receipt 40 (NoAccount, 0002).
// Supplier S001: opening payable 200, prepaid 50; 03-02 purchase 100,
//   03-20 payment 60 with discount 2 (account 0002).
// Accounts: 0001 opening 1000, 0002 opening 500; 03-25 a row of account
//   0009, which has no master row (counts only among all accounts).
#include "support/fixture.h"

#include <QStringList>

inline bool addBalanceData(Fixture &f)
{
    const QStringList statements = {
        "insert into T_GoodsSort (Snum, Pnum, Sortname) values ('01','0','饮料')",
        "insert into T_Goods (Goodsnum, Goodsname, spec, units, snum, sortname) values "
        "('G001','可乐','330ml','瓶','01','饮料'), ('G002','雪碧','500ml','瓶','01','饮料')",
        "insert into T_Storage (cknum, ckname) values ('CK01','主仓库'), ('CK02','分仓库')",
        "insert into T_Dept (bmnum, bmname) values ('BM01','销售部')",
        "insert into T_Employee (ygnum, ygname) values ('YG01','张三')",
        "insert into T_khsort (Snum, Pnum, Sortname) values ('01','0','批发')",
        "insert into T_kh (khnum, khname, snum, sortname, Qcys, Qcyus) values "
        "('K001','一号客户','01','批发',100,30), ('K002','二号客户','01','批发',10,0)",
        "insert into T_gys (gysnum, gysname, Qcyf, Qcyuf) values ('S001','一号供应商',200,50)",
        "insert into T_bankkey (num, Bankkey, orgbalance) values ('0001','现金',1000), ('0002','银行',500)",
        "insert into FirstStockpile (Goodsnum, cknum, FirQuantity, FirPrice, FirSum) values "
        "('G001','CK01',10,5,50), ('G001','CK02',4,5,20), ('G002','CK01',6,3,18)",
        "insert into V_GoodsAllList (Billdate, Billnum, Rownum, Goodsnum, Cknum, InQuantity, Insum, InPrice, Incbsum, "
        "IncbPrice, OutQuantity, Outsum, OutPrice, Outcbsum, OutcbPrice, Iotype, OthIotype, Colum1, khnum, gysnum, zy, "
        "Indate, ygnum, bmnum, czy) values "
        "('2026-03-02','CGRK-001',1,'G001','CK01',20,100,5,100,5,0,0,0,0,0,'采购入库','','','','S001','',"
        "'2026-03-02 09:00:00','YG01','BM01','Admin'), "
        "('2026-03-05','XSCK-001',1,'G001','CK01',0,0,0,0,0,8,80,10,40,5,'销售出库','','','K001','','',"
        "'2026-03-05 09:00:00','YG01','BM01','Admin'), "
        "('2026-03-05','XSCK-001',2,'G002','CK01',0,0,0,0,0,1,5,5,3,3,'销售出库','','','K001','','',"
        "'2026-03-05 09:00:00','YG01','BM01','Admin'), "
        "('2026-03-08','XSTH-001',1,'G001','CK01',0,0,0,0,0,-2,-20,10,-10,5,'销售退货','','','K001','','',"
        "'2026-03-08 09:00:00','YG01','BM01','Admin'), "
        "('2026-03-10','CKDB-001',1,'G001','CK01',0,0,0,0,0,5,25,5,25,5,'调拨出库-同价调拨','T','C','','','',"
        "'2026-03-10 09:00:00','','','Admin'), "
        "('2026-03-10','CKDB-001',1,'G001','CK02',5,25,5,25,5,0,0,0,0,0,'调拨入库-同价调拨','T','R','','','',"
        "'2026-03-10 09:00:00','','','Admin'), "
        "('2026-03-12','CKPD-001',1,'G001','CK02',1,5,5,5,5,0,0,0,0,0,'库存盘点','盘盈','Y','','','',"
        "'2026-03-12 09:00:00','','','Admin'), "
        "('2026-03-12','CKPD-001',2,'G001','CK01',0,0,0,0,0,2,10,5,10,5,'库存盘点','盘亏','K','','','',"
        "'2026-03-12 09:00:00','','','Admin'), "
        "('2026-03-15','SPTJ-001',1,'G001','CK01',0,100,0,6,0,0,106,0,0,0,'商品调价','','','','','',"
        "'2026-03-15 09:00:00','','','Admin')",
        "insert into V_BankAllList (Billdate, Billnum, Rownum, banknum, billtype, PayGettype, Getsum, Paysum, yhsum, "
        "khnum, gysnum, NoAccount, Iogoods, Indate, zy, pjnum, ygnum, bmnum, czy) values "
        "('2026-03-02','CGRK-001',0,'','采购入库','',100,0,0,'','S001',0,1,'2026-03-02 09:00:00','','','YG01','BM01','Admin'), "
        "('2026-03-05','XSCK-001',0,'','销售出库','',0,80,0,'K001','',0,1,'2026-03-05 09:00:00','','','YG01','BM01','Admin'), "
        "('2026-03-08','XSTH-001',0,'','销售退货','',0,-20,0,'K001','',0,1,'2026-03-08 09:00:00','','','YG01','BM01','Admin'), "
        "('2026-03-10','XSSK-001',1,'0001','收款单','销售收款',100,0,5,'K001','',0,0,'2026-03-10 09:00:00','','PJ1','YG01','BM01','Admin'), "
        "('2026-03-12','XSSK-002',1,'0001','收款单','预收款',50,0,null,'K001','',0,0,'2026-03-12 09:00:00','','','YG01','BM01','Admin'), "
        "('2026-03-15','ZJHX-001',1,'','核销单','预收冲应收',30,30,0,'K001','',0,0,'2026-03-15 09:00:00','','','','','Admin'), "
        "('2026-03-15','QTSK-001',1,'0002','其他收入','',40,0,0,'K001','',1,0,'2026-03-15 10:00:00','','','','','Admin'), "
        "('2026-03-20','JHFK-001',1,'0002','付款单','采购付款',0,60,2,'','S001',0,0,'2026-03-20 09:00:00','','','','','Admin'), "
        "('2026-03-25','XSCK-009',0,'','销售出库','',0,1000,0,'K999','',0,1,'2026-03-25 09:00:00','','','','','Admin'), "
        "('2026-03-25','QTSK-002',1,'0009','其他收入','',7,0,0,'','',1,0,'2026-03-25 09:00:00','','','','','Admin')",
    };
    for (const QString &s : statements) {
        if (!f.exec(s))
            return false;
    }
    return true;
}
