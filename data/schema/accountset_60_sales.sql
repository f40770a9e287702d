-- ---------------------------------------------------------------------------
-- sales: orders, and the read views of orders and sales-out bills
-- ---------------------------------------------------------------------------
-- Conventions as in accountset.sql. The views join every name with a left
-- join, so a missing name never hides a bill.

-- Sales order header.
CREATE TABLE B_Goutorder (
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
  khnum      TEXT COLLATE NOCASE DEFAULT '',
  lxmode     TEXT COLLATE NOCASE DEFAULT '',
  fhdate     TEXT,                                 -- expected delivery date
  fhadd      TEXT COLLATE NOCASE DEFAULT '',
  Getsum     REAL DEFAULT 0,                       -- advance deposit
  Banknum    TEXT COLLATE NOCASE DEFAULT '',
  BillGetnum TEXT COLLATE NOCASE DEFAULT '',       -- the advance's receipt
  Quansum    REAL DEFAULT 0,
  Totsum     REAL DEFAULT 0,
  isstop     INTEGER NOT NULL DEFAULT 0,           -- terminated
  shr        TEXT COLLATE NOCASE DEFAULT ''
);
CREATE UNIQUE INDEX B_Goutorder_Billnum ON B_Goutorder (Billnum);
-- a new number reads the day's last one straight off this index
CREATE INDEX B_Goutorder_BillDay ON B_Goutorder (substr(Billnum,5,8), substr(Billnum,-4), Billnum);
CREATE INDEX B_Goutorder_Billdate ON B_Goutorder (Billdate);

-- Sales order lines; a NULL counter would hide an open line, so they are never NULL.
CREATE TABLE B_Goutorderlist (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum     TEXT COLLATE NOCASE DEFAULT '',
  Rownum      INTEGER DEFAULT 0,
  goodsnum    TEXT COLLATE NOCASE DEFAULT '',
  Quantity    REAL DEFAULT 0,
  Price       REAL DEFAULT 0,
  Unitsum     REAL DEFAULT 0,
  Rebate      REAL DEFAULT 100,
  Rebatesum   REAL DEFAULT 0,
  Tax         REAL DEFAULT 0,
  Taxsum      REAL DEFAULT 0,
  Rem         TEXT COLLATE NOCASE DEFAULT '',
  outQuantity REAL NOT NULL DEFAULT 0,
  outsums     REAL NOT NULL DEFAULT 0,
  Custum1     TEXT COLLATE NOCASE DEFAULT '',
  Custum2     TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX B_Goutorderlist_Billnum_Rownum ON B_Goutorderlist (Billnum, Rownum);
CREATE INDEX B_Goutorderlist_goodsnum ON B_Goutorderlist (goodsnum);

CREATE INDEX B_Goodsout_Billdate ON B_Goodsout (Billdate);
CREATE INDEX B_Goodsout_khnum ON B_Goodsout (khnum);

CREATE VIEW Q_Goutorder AS
SELECT H.*, K.khname, S.sortname AS khsort, Y.ygname, D.bmname, A.bankkey,
       -- the customer's class code, for the class conditions of the reports
       K.snum AS khsortnum
FROM B_Goutorder H
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_khsort S ON S.snum = K.snum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum
LEFT JOIN T_bankkey A ON A.num = H.Banknum;

CREATE VIEW Q_Goutorderlist AS
SELECT L.*, G.Goodsname AS goodsname, G.spec, G.units, G.snum, G.sortname, G.Bar AS bar, G.candi, G.hw,
       H.Billdate, H.khnum, K.khname, H.lxmode, H.ygnum, Y.ygname, H.bmnum, D.bmname, H.pjnum, H.zy,
       H.fhdate, H.fhadd, H.isstop, H.czy, 0 AS Selects,
       -- the customer's class, for the sales reports
       KS.sortname AS khsort, K.snum AS khsortnum,
       -- the bill's own key: a report ordered by date, bill and row reads it
       -- straight off the date index, with no sort of a day's lines
       H.Autoid AS BillAutoid
FROM B_Goutorderlist L
LEFT JOIN B_Goutorder H ON H.Billnum = L.Billnum
LEFT JOIN T_Goods G ON G.Goodsnum = L.goodsnum
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum
LEFT JOIN T_khsort KS ON KS.snum = K.snum;

CREATE VIEW Q_Goodsout AS
SELECT H.*, K.khname, S.sortname AS khsort, C.ckname, Y.ygname, D.bmname, A.bankkey,
       -- the customer's class code, for the class conditions of the reports
       K.snum AS khsortnum
FROM B_Goodsout H
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_khsort S ON S.snum = K.snum
LEFT JOIN T_Storage C ON C.cknum = H.cknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum
LEFT JOIN T_bankkey A ON A.num = H.Banknum;

CREATE VIEW Q_Goodsoutlist AS
SELECT L.*, G.Goodsname AS goodsname, G.spec, G.units, G.snum, G.sortname, G.Bar AS bar, G.candi, G.hw,
       C.ckname, H.Billdate, H.khnum, K.khname, H.lxmode, H.ygnum, H.bmnum, H.pjnum, H.zy, H.czy,
       0 AS Selects,
       -- the customer's class and the handler's and department's names, for the sales reports
       KS.sortname AS khsort, K.snum AS khsortnum, Y.ygname, D.bmname,
       -- the bill's own key: a report ordered by date, bill and row reads it
       -- straight off the date index, with no sort of a day's lines
       H.Autoid AS BillAutoid,
       -- the bill's total and discount, for the staff performance
       H.Totsum, H.yhje
FROM B_GoodsOutList L
LEFT JOIN B_Goodsout H ON H.Billnum = L.Billnum
LEFT JOIN T_Goods G ON G.Goodsnum = L.goodsnum
LEFT JOIN T_Storage C ON C.cknum = L.cknum
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_khsort KS ON KS.snum = K.snum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;
