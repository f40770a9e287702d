-- ---------------------------------------------------------------------------
-- returns: the read views of sales returns; the purchase return
-- ---------------------------------------------------------------------------
-- Conventions as in accountset.sql. The views join every name with a left
-- join, so a missing name never hides a bill.

CREATE VIEW Q_Goutback AS
SELECT H.*, K.khname, S.sortname AS khsort, C.ckname, Y.ygname, D.bmname, A.bankkey,
       -- the customer's class code, for the class conditions of the reports
       K.snum AS khsortnum
FROM B_Goutback H
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_khsort S ON S.snum = K.snum
LEFT JOIN T_Storage C ON C.cknum = H.cknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum
LEFT JOIN T_bankkey A ON A.num = H.Banknum;

CREATE VIEW Q_Goutbacklist AS
SELECT L.*, G.Goodsname AS goodsname, G.spec, G.units, G.snum, G.sortname, G.Bar AS bar, G.candi, G.hw,
       C.ckname, H.Billdate, H.khnum, K.khname, KS.sortname AS khsort, K.snum AS khsortnum, H.lxmode, H.ygnum,
       Y.ygname, H.bmnum, D.bmname, H.pjnum, H.zy, H.czy, H.BillGetnum, 0 AS Selects,
       -- the bill's own key, for the reports' order by date, bill and row
       H.Autoid AS BillAutoid
FROM B_Goutbacklist L
LEFT JOIN B_Goutback H ON H.Billnum = L.Billnum
LEFT JOIN T_Goods G ON G.Goodsnum = L.goodsnum
LEFT JOIN T_Storage C ON C.cknum = L.cknum
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_khsort KS ON KS.snum = K.snum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

-- Purchase return.
CREATE TABLE B_Ginback (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum    TEXT COLLATE NOCASE DEFAULT '',
  Billdate   TEXT,
  Indate     TEXT,
  czy        TEXT COLLATE NOCASE DEFAULT '',
  ygnum      TEXT COLLATE NOCASE DEFAULT '',
  bmnum      TEXT COLLATE NOCASE DEFAULT '',
  pjnum      TEXT COLLATE NOCASE DEFAULT '',
  zy         TEXT COLLATE NOCASE DEFAULT '',
  SetAcc     INTEGER NOT NULL DEFAULT 0,
  gysnum     TEXT COLLATE NOCASE DEFAULT '',
  cknum      TEXT COLLATE NOCASE DEFAULT '',
  lxmode     TEXT COLLATE NOCASE DEFAULT '',
  Paysum     REAL DEFAULT 0,                      -- refund the supplier pays back
  Banknum    TEXT COLLATE NOCASE DEFAULT '',
  Billpaynum TEXT COLLATE NOCASE DEFAULT '',      -- the refund's payment bill
  Quansum    REAL DEFAULT 0,
  Totsum     REAL DEFAULT 0,
  shr        TEXT COLLATE NOCASE DEFAULT ''
);
CREATE UNIQUE INDEX B_Ginback_Billnum ON B_Ginback (Billnum);
-- a new number reads the day's last one straight off this index
CREATE INDEX B_Ginback_BillDay ON B_Ginback (substr(Billnum,5,8), substr(Billnum,-4), Billnum);
CREATE INDEX B_Ginback_Billdate ON B_Ginback (Billdate);
CREATE INDEX B_Ginback_gysnum ON B_Ginback (gysnum);

-- Its lines leave stock at their own amount, so they carry no cost.
CREATE TABLE B_GinbackList (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum    TEXT COLLATE NOCASE DEFAULT '',
  Rownum     INTEGER DEFAULT 0,
  goodsnum   TEXT COLLATE NOCASE DEFAULT '',
  cknum      TEXT COLLATE NOCASE DEFAULT '',
  Quantity   REAL DEFAULT 0,
  Price      REAL DEFAULT 0,
  Unitsum    REAL DEFAULT 0,
  Rebate     REAL DEFAULT 0,
  Rebatesum  REAL DEFAULT 0,
  Tax        REAL DEFAULT 0,
  Taxsum     REAL DEFAULT 0,
  Rem        TEXT COLLATE NOCASE DEFAULT '',
  oldBillnum TEXT COLLATE NOCASE DEFAULT '',  -- source purchase-in bill
  oldbillrow INTEGER,
  Custum1    TEXT COLLATE NOCASE DEFAULT '',
  Custum2    TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX B_GinbackList_Billnum_Rownum ON B_GinbackList (Billnum, Rownum);
CREATE INDEX B_GinbackList_oldBillnum ON B_GinbackList (oldBillnum, oldbillrow);

CREATE VIEW Q_Ginback AS
SELECT H.*, P.gysname, S.sortname AS gyssort, C.ckname, Y.ygname, D.bmname, A.bankkey,
       -- the supplier's class code, for the class conditions of the reports
       P.snum AS gyssortnum
FROM B_Ginback H
LEFT JOIN T_gys P ON P.gysnum = H.gysnum
LEFT JOIN T_gyssort S ON S.snum = P.snum
LEFT JOIN T_Storage C ON C.cknum = H.cknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum
LEFT JOIN T_bankkey A ON A.num = H.Banknum;

CREATE VIEW Q_Ginbacklist AS
SELECT L.*, G.Goodsname AS goodsname, G.spec, G.units, G.snum, G.sortname, G.Bar AS bar, G.candi, G.hw,
       C.ckname, H.Billdate, H.gysnum, P.gysname, H.lxmode, H.ygnum, Y.ygname, H.bmnum, D.bmname, H.pjnum, H.zy,
       H.czy, 0 AS Selects,
       -- the supplier's class and the refund's payment bill, for the return reports
       P.snum AS gyssortnum, PS.sortname AS gyssort, H.Billpaynum
FROM B_GinbackList L
LEFT JOIN B_Ginback H ON H.Billnum = L.Billnum
LEFT JOIN T_Goods G ON G.Goodsnum = L.goodsnum
LEFT JOIN T_Storage C ON C.cknum = L.cknum
LEFT JOIN T_gys P ON P.gysnum = H.gysnum
LEFT JOIN T_gysSort PS ON PS.snum = P.snum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;
