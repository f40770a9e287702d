#pragma once
// A small set of sales: three customers (one named with ', %, _ and one
// with \), goods in classes and sub-classes, two warehouses, two handlers,
// sales-out bills inside March 2026 and one day either side of it, and two
// sales orders, one delivered beyond its quantity; a sales return in March
// and one before it.
#include "support/fixture.h"

#include <QStringList>

inline bool addSalesData(Fixture &f)
{
    const QStringList statements = {
        "insert into T_khsort (Snum, Pnum, Sortname) values ('01','0','批发'), ('0101','01','二批'), ('02','0','零售')",
        "insert into T_kh (khnum, khname, snum, sortname) values ('K001','O''Neil 50%_A','01','批发'), "
        "('K002','Back\\slash','0101','二批'), ('K003','普通客户','02','零售'), ('K004','O''Neil 50XYA','02','零售')",
        "insert into T_GoodsSort (Snum, Pnum, Sortname) values ('01','0','饮料'), ('0101','01','汽水'), ('02','0','食品')",
        "insert into T_Goods (Goodsnum, Goodsname, spec, units, snum, sortname, Bar, candi, hw) values "
        "('G001','可乐','330ml','瓶','01','饮料','690001','广州','A1'), "
        "('G002','雪碧','500ml','瓶','0101','汽水','690002','上海','A2'), "
        "('G003','方便面','袋装','袋','02','食品','690003','郑州','B1'), "
        "('G004','赠品','','个','02','食品','','','')",
        "insert into T_Storage (cknum, ckname) values ('CK01','主仓库'), ('CK02','分仓库')",
        "insert into T_Dept (bmnum, bmname) values ('BM01','销售部'), ('BM02','市场部')",
        "insert into T_Employee (ygnum, ygname) values ('YG01','张三'), ('YG02','李四')",
        // Sales-out bills.
        "insert into B_Goodsout (Billnum, Billdate, khnum, cknum, ygnum, bmnum, czy, pjnum) values "
        "('XSCK-000','2026-02-28','K001','CK01','YG01','BM01','Admin',''), "
        "('XSCK-001','2026-03-01','K001','CK01','YG01','BM01','Admin','PJ-9'), "
        "('XSCK-002','2026-03-31','K002','CK02','YG02','BM02','王五',''), "
        "('XSCK-003','2026-03-15','K003','CK01','YG01','BM01','Admin',''), "
        "('XSCK-004','2026-04-01','K001','CK01','YG01','BM01','Admin','')",
        "insert into B_GoodsOutList (Billnum, Rownum, goodsnum, cknum, Quantity, Price, Unitsum, Rebate, Rebatesum, Tax, "
        "Taxsum, Untread, Unsums) values "
        "('XSCK-000',1,'G001','CK01',100,1,100,100,0,0,0,0,0), "
        "('XSCK-001',1,'G001','CK01',10,2.5,25,100,0,17,4.25,1,2.5), "
        "('XSCK-001',2,'G002','CK01',3,3,9,90,1,17,1.53,0,0), "
        "('XSCK-002',1,'G001','CK02',5,2.5,12.5,100,0,0,0,0,0), "
        "('XSCK-002',2,'G004','CK02',0,0,0,100,0,0,0,0,0), "
        "('XSCK-003',1,'G003','CK01',1,2.125,2.125,100,0,0,0,0,0), "
        "('XSCK-004',1,'G001','CK01',100,1,100,100,0,0,0,0,0)",
        // Sales returns: one of a March sale, one outside the month.
        "insert into B_Goutback (Billnum, Billdate, khnum, cknum, ygnum, bmnum, czy, pjnum) values "
        "('XSTH-000','2026-02-20','K002','CK02','YG02','BM02','Admin',''), "
        "('XSTH-001','2026-03-10','K001','CK01','YG01','BM01','Admin','')",
        "insert into B_Goutbacklist (Billnum, Rownum, goodsnum, cknum, Quantity, Price, Unitsum, Rebate, Rebatesum, "
        "oldBillnum, oldbillrow) values "
        "('XSTH-000',1,'G002','CK02',7,3,21,100,0,'',null), "
        "('XSTH-001',1,'G001','CK01',1,2.5,2.5,100,0,'XSCK-001',1)",
        // Sales orders: one line delivered beyond its quantity, one not at all.
        "insert into B_Goutorder (Billnum, Billdate, khnum, ygnum, bmnum, czy, pjnum) values "
        "('XSDD-001','2026-03-05','K001','YG01','BM01','Admin',''), "
        "('XSDD-002','2026-03-20','K002','YG02','BM02','Admin','')",
        "insert into B_Goutorderlist (Billnum, Rownum, goodsnum, Quantity, Price, Unitsum, Rebatesum, Taxsum, outQuantity, "
        "outsums) values "
        "('XSDD-001',1,'G001',10,2,20,0,0,12,24), "
        "('XSDD-001',2,'G002',5,3,15,0,0,0,0), "
        "('XSDD-002',1,'G001',4,2.5,10,0,0,1,2.5)",
    };
    for (const QString &s : statements) {
        if (!f.exec(s))
            return false;
    }
    return true;
}
