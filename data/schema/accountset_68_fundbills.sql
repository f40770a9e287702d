-- ---------------------------------------------------------------------------
-- fund bills: receivable and payable adjustments (YSTZ, YFTZ), the read views
-- of receipts and payments, and the open items and advances they settle
-- ---------------------------------------------------------------------------

-- Receivable adjustment: raises or lowers one customer's receivable, no lines.
CREATE TABLE B_Cwyskchange (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum  TEXT COLLATE NOCASE DEFAULT '',
  Billdate TEXT,
  Indate   TEXT,
  khnum    TEXT COLLATE NOCASE DEFAULT '',
  Tztype   TEXT COLLATE NOCASE DEFAULT '',     -- 应收款增加 / 应收款减少
  Tzsum    REAL DEFAULT 0,
  ygnum    TEXT COLLATE NOCASE DEFAULT '',
  bmnum    TEXT COLLATE NOCASE DEFAULT '',
  pjnum    TEXT COLLATE NOCASE DEFAULT '',
  zy       TEXT COLLATE NOCASE DEFAULT '',
  czy      TEXT COLLATE NOCASE DEFAULT '',
  SetAcc   INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX B_Cwyskchange_Billnum ON B_Cwyskchange (Billnum);
-- a new number reads the day's last one straight off this index
CREATE INDEX B_Cwyskchange_BillDay ON B_Cwyskchange (substr(Billnum,5,8), substr(Billnum,-4), Billnum);
CREATE INDEX B_Cwyskchange_khnum ON B_Cwyskchange (khnum);

-- Payable adjustment: the supplier-side twin.
CREATE TABLE B_Cwyfkchange (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum  TEXT COLLATE NOCASE DEFAULT '',
  Billdate TEXT,
  Indate   TEXT,
  gysnum   TEXT COLLATE NOCASE DEFAULT '',
  Tztype   TEXT COLLATE NOCASE DEFAULT '',     -- 应付款增加 / 应付款减少
  Tzsum    REAL DEFAULT 0,
  ygnum    TEXT COLLATE NOCASE DEFAULT '',
  bmnum    TEXT COLLATE NOCASE DEFAULT '',
  pjnum    TEXT COLLATE NOCASE DEFAULT '',
  zy       TEXT COLLATE NOCASE DEFAULT '',
  czy      TEXT COLLATE NOCASE DEFAULT '',
  SetAcc   INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX B_Cwyfkchange_Billnum ON B_Cwyfkchange (Billnum);
-- a new number reads the day's last one straight off this index
CREATE INDEX B_Cwyfkchange_BillDay ON B_Cwyfkchange (substr(Billnum,5,8), substr(Billnum,-4), Billnum);
CREATE INDEX B_Cwyfkchange_gysnum ON B_Cwyfkchange (gysnum);

-- A party's advances are read by party and kind.
CREATE INDEX B_Get_khnum ON B_Get (khnum, GetType);
CREATE INDEX B_Pay_gysnum ON B_Pay (gysnum, PayType);

-- Headers with the names the windows, the lookup, the print formats and the
-- fund-bill lists show.
CREATE VIEW Q_Get AS
SELECT H.*, K.khname, KS.sortname AS khsort, K.snum AS khsortnum, A.bankkey, Y.ygname, D.bmname
FROM B_Get H
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_khsort KS ON KS.snum = K.snum
LEFT JOIN T_bankkey A ON A.num = H.Banknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

CREATE VIEW Q_Pay AS
SELECT H.*, V.gysname, VS.sortname AS gyssort, V.snum AS gyssortnum, A.bankkey, Y.ygname, D.bmname
FROM B_Pay H
LEFT JOIN T_gys V ON V.gysnum = H.gysnum
LEFT JOIN T_gysSort VS ON VS.snum = V.snum
LEFT JOIN T_bankkey A ON A.num = H.Banknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

-- One row per line with its bill's party, kind, account and staff.
CREATE VIEW Q_GetList AS
SELECT L.*, H.Billdate, H.Indate, H.khnum, K.khname, KS.sortname AS khsort, K.snum AS khsortnum, H.GetType,
       H.Banknum, A.bankkey, H.ygnum, Y.ygname, H.bmnum, D.bmname, H.pjnum, H.zy, H.czy, H.SetAcc
FROM B_Getlist L
LEFT JOIN B_Get H ON H.Billnum = L.Billnum
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_khsort KS ON KS.snum = K.snum
LEFT JOIN T_bankkey A ON A.num = H.Banknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

CREATE VIEW Q_PayList AS
SELECT L.*, H.Billdate, H.Indate, H.gysnum, V.gysname, VS.sortname AS gyssort, V.snum AS gyssortnum, H.PayType,
       H.Banknum, A.bankkey, H.ygnum, Y.ygname, H.bmnum, D.bmname, H.pjnum, H.zy, H.czy, H.SetAcc
FROM B_Paylist L
LEFT JOIN B_Pay H ON H.Billnum = L.Billnum
LEFT JOIN T_gys V ON V.gysnum = H.gysnum
LEFT JOIN T_gysSort VS ON VS.snum = V.snum
LEFT JOIN T_bankkey A ON A.num = H.Banknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

-- The lookup lists the adjustment's amount as Totsum, like every other bill.
CREATE VIEW Q_CwYskchange AS
SELECT H.*, H.Tzsum AS Totsum, K.khname, KS.sortname AS khsort, K.snum AS khsortnum, Y.ygname, D.bmname
FROM B_Cwyskchange H
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_khsort KS ON KS.snum = K.snum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

CREATE VIEW Q_CwYfkchange AS
SELECT H.*, H.Tzsum AS Totsum, V.gysname, VS.sortname AS gyssort, V.snum AS gyssortnum, Y.ygname, D.bmname
FROM B_Cwyfkchange H
LEFT JOIN T_gys V ON V.gysnum = H.gysnum
LEFT JOIN T_gysSort VS ON VS.snum = V.snum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

-- ---------------------------------------------------------------------------
-- Open items and advances. Nothing is written back into a settled bill: what
-- is still open is the item's amount less its discount less every line that
-- names it by number (receipt or payment lines, generated ones included, and
-- write-off lines), rounded to 4 places so that float noise never keeps a
-- settled item open. Settled items are listed with 0; readers filter <>0.
-- A party's opening receivable, payable or advance is one item whose fixed
-- number is the opening column's name and the party's code.
-- ---------------------------------------------------------------------------

CREATE VIEW Q_notget AS
SELECT khnum, oldbillnum, oldbilldate, oldbilltype, oldTotsum, yesget, yhget,
       Round(oldTotsum - yhget - yesget, 4) AS Noget, zy, ygnum, bmnum, czy,
       0 AS selects, 0.0 AS Thisget, '' AS rem
FROM (
  SELECT H.khnum, H.Billnum AS oldbillnum, H.Billdate AS oldbilldate, '销售出库' AS oldbilltype,
         coalesce(H.Totsum, 0) AS oldTotsum, coalesce(H.yhje, 0) AS yhget,
         (SELECT coalesce(sum(ThisGet), 0) FROM B_Getlist WHERE oldBillnum = H.Billnum)
           + (SELECT coalesce(sum(Thissum), 0) FROM B_othhxlist WHERE oldbillnum = H.Billnum) AS yesget,
         H.zy, H.ygnum, H.bmnum, H.czy
  FROM B_Goodsout H
  UNION ALL
  SELECT H.khnum, H.Billnum, H.Billdate, '销售退货', 0 - coalesce(H.Totsum, 0), 0,
         (SELECT coalesce(sum(ThisGet), 0) FROM B_Getlist WHERE oldBillnum = H.Billnum),
         H.zy, H.ygnum, H.bmnum, H.czy
  FROM B_Goutback H
  UNION ALL
  SELECT H.khnum, H.Billnum, H.Billdate, H.Tztype,
         CASE WHEN H.Tztype = '应收款减少' THEN 0 - coalesce(H.Tzsum, 0) ELSE coalesce(H.Tzsum, 0) END, 0,
         (SELECT coalesce(sum(ThisGet), 0) FROM B_Getlist WHERE oldBillnum = H.Billnum)
           + (SELECT coalesce(sum(Thissum), 0) FROM B_othhxlist WHERE oldbillnum = H.Billnum),
         H.zy, H.ygnum, H.bmnum, H.czy
  FROM B_Cwyskchange H
  UNION ALL
  SELECT K.khnum, 'QCYS-' || K.khnum, (SELECT StartDate FROM SysSetup WHERE Autoid = 1), '期初数据',
         coalesce(K.Qcys, 0), 0,
         (SELECT coalesce(sum(ThisGet), 0) FROM B_Getlist WHERE oldBillnum = 'QCYS-' || K.khnum)
           + (SELECT coalesce(sum(Thissum), 0) FROM B_othhxlist WHERE oldbillnum = 'QCYS-' || K.khnum),
         '', '', '', ''
  FROM T_kh K WHERE K.Qcys <> 0
) AS I;

CREATE VIEW Q_notPay AS
SELECT gysnum, oldbillnum, oldbilldate, oldbilltype, oldtotsum, yespay, yhpay,
       Round(oldtotsum - yhpay - yespay, 4) AS NoPay, zy, ygnum, bmnum, czy,
       0 AS selects, 0.0 AS Thispay, '' AS rem
FROM (
  SELECT H.gysnum, H.Billnum AS oldbillnum, H.Billdate AS oldbilldate, '采购入库' AS oldbilltype,
         coalesce(H.Totsum, 0) AS oldtotsum, coalesce(H.yhje, 0) AS yhpay,
         (SELECT coalesce(sum(Thispay), 0) FROM B_Paylist WHERE oldBillnum = H.Billnum)
           + (SELECT coalesce(sum(Thissum), 0) FROM B_othhxlist WHERE oldbillnum = H.Billnum) AS yespay,
         H.zy, H.ygnum, H.bmnum, H.czy
  FROM B_Goodsin H
  UNION ALL
  SELECT H.gysnum, H.Billnum, H.Billdate, '采购退货', 0 - coalesce(H.Totsum, 0), 0,
         (SELECT coalesce(sum(Thispay), 0) FROM B_Paylist WHERE oldBillnum = H.Billnum),
         H.zy, H.ygnum, H.bmnum, H.czy
  FROM B_Ginback H
  UNION ALL
  SELECT H.gysnum, H.Billnum, H.Billdate, H.Tztype,
         CASE WHEN H.Tztype = '应付款减少' THEN 0 - coalesce(H.Tzsum, 0) ELSE coalesce(H.Tzsum, 0) END, 0,
         (SELECT coalesce(sum(Thispay), 0) FROM B_Paylist WHERE oldBillnum = H.Billnum)
           + (SELECT coalesce(sum(Thissum), 0) FROM B_othhxlist WHERE oldbillnum = H.Billnum),
         H.zy, H.ygnum, H.bmnum, H.czy
  FROM B_Cwyfkchange H
  UNION ALL
  SELECT V.gysnum, 'QCYF-' || V.gysnum, (SELECT StartDate FROM SysSetup WHERE Autoid = 1), '期初数据',
         coalesce(V.Qcyf, 0), 0,
         (SELECT coalesce(sum(Thispay), 0) FROM B_Paylist WHERE oldBillnum = 'QCYF-' || V.gysnum)
           + (SELECT coalesce(sum(Thissum), 0) FROM B_othhxlist WHERE oldbillnum = 'QCYF-' || V.gysnum),
         '', '', '', ''
  FROM T_gys V WHERE V.Qcyf <> 0
) AS I;

-- Advances received: every 预收款 receipt (an order's generated one included)
-- and the opening advance; used by write-off lines and 预收退款 lines.
CREATE VIEW Q_PreGet AS
SELECT khnum, billnum, billdate, gettype, getsum, pregetsum,
       Round(getsum - pregetsum, 4) AS entsum, zy, 0 AS selects
FROM (
  SELECT H.khnum, H.Billnum AS billnum, H.Billdate AS billdate, H.GetType AS gettype,
         coalesce(H.Getsum, 0) AS getsum,
         (SELECT coalesce(sum(ThisGet), 0) FROM B_Getlist WHERE oldBillnum = H.Billnum)
           + (SELECT coalesce(sum(Thissum), 0) FROM B_othhxlist WHERE oldbillnum = H.Billnum) AS pregetsum,
         H.zy
  FROM B_Get H WHERE H.GetType = '预收款'
  UNION ALL
  SELECT K.khnum, 'QCYUS-' || K.khnum, (SELECT StartDate FROM SysSetup WHERE Autoid = 1), '期初数据',
         coalesce(K.Qcyus, 0),
         (SELECT coalesce(sum(ThisGet), 0) FROM B_Getlist WHERE oldBillnum = 'QCYUS-' || K.khnum)
           + (SELECT coalesce(sum(Thissum), 0) FROM B_othhxlist WHERE oldbillnum = 'QCYUS-' || K.khnum),
         ''
  FROM T_kh K WHERE K.Qcyus <> 0
) AS A;

CREATE VIEW Q_PrePay AS
SELECT gysnum, billnum, billdate, paytype, paysum, prepaysum,
       Round(paysum - prepaysum, 4) AS entsum, zy, 0 AS selects
FROM (
  SELECT H.gysnum, H.Billnum AS billnum, H.Billdate AS billdate, H.PayType AS paytype,
         coalesce(H.Paysum, 0) AS paysum,
         (SELECT coalesce(sum(Thispay), 0) FROM B_Paylist WHERE oldBillnum = H.Billnum)
           + (SELECT coalesce(sum(Thissum), 0) FROM B_othhxlist WHERE oldbillnum = H.Billnum) AS prepaysum,
         H.zy
  FROM B_Pay H WHERE H.PayType = '预付款'
  UNION ALL
  SELECT V.gysnum, 'QCYUF-' || V.gysnum, (SELECT StartDate FROM SysSetup WHERE Autoid = 1), '期初数据',
         coalesce(V.Qcyuf, 0),
         (SELECT coalesce(sum(Thispay), 0) FROM B_Paylist WHERE oldBillnum = 'QCYUF-' || V.gysnum)
           + (SELECT coalesce(sum(Thissum), 0) FROM B_othhxlist WHERE oldbillnum = 'QCYUF-' || V.gysnum),
         ''
  FROM T_gys V WHERE V.Qcyuf <> 0
) AS A;
