-- ---------------------------------------------------------------------------
-- purchase: orders and purchase-in bills, their read views, and the payment
-- lines' columns the generated payments write
-- ---------------------------------------------------------------------------
-- Conventions as in accountset.sql. The views join every name with a left
-- join, so a missing name never hides a bill.

-- The generated payment's line is row 1 of its payment bill.
ALTER TABLE B_Paylist ADD COLUMN Rownum INTEGER DEFAULT 0;
ALTER TABLE B_Paylist ADD COLUMN rem TEXT COLLATE NOCASE DEFAULT '';

-- Purchase order header.
CREATE TABLE B_Ginorder (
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
  lxmode     TEXT COLLATE NOCASE DEFAULT '',
  dhdate     TEXT,                                 -- expected arrival date
  dhadd      TEXT COLLATE NOCASE DEFAULT '',
  Paysum     REAL DEFAULT 0,                       -- advance payment
  Banknum    TEXT COLLATE NOCASE DEFAULT '',
  Billpaynum TEXT COLLATE NOCASE DEFAULT '',       -- the advance's payment bill
  Quansum    REAL DEFAULT 0,
  Totsum     REAL DEFAULT 0,
  isstop     INTEGER NOT NULL DEFAULT 0,           -- terminated
  shr        TEXT COLLATE NOCASE DEFAULT ''
);
CREATE UNIQUE INDEX B_Ginorder_Billnum ON B_Ginorder (Billnum);
-- a new number reads the day's last one straight off this index
CREATE INDEX B_Ginorder_BillDay ON B_Ginorder (substr(Billnum,5,8), substr(Billnum,-4), Billnum);
CREATE INDEX B_Ginorder_Billdate ON B_Ginorder (Billdate);
CREATE INDEX B_Ginorder_gysnum ON B_Ginorder (gysnum);

-- Purchase order lines; a NULL counter would hide an open line, so they are never NULL.
CREATE TABLE B_Ginorderlist (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum    TEXT COLLATE NOCASE DEFAULT '',
  Rownum     INTEGER DEFAULT 0,
  goodsnum   TEXT COLLATE NOCASE DEFAULT '',
  Quantity   REAL DEFAULT 0,
  Price      REAL DEFAULT 0,
  Unitsum    REAL DEFAULT 0,
  Rebate     REAL DEFAULT 100,
  Rebatesum  REAL DEFAULT 0,
  Tax        REAL DEFAULT 0,
  Taxsum     REAL DEFAULT 0,
  Rem        TEXT COLLATE NOCASE DEFAULT '',
  InQuantity REAL NOT NULL DEFAULT 0,
  Insums     REAL NOT NULL DEFAULT 0,
  Custum1    TEXT COLLATE NOCASE DEFAULT '',
  Custum2    TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX B_Ginorderlist_Billnum_Rownum ON B_Ginorderlist (Billnum, Rownum);
CREATE INDEX B_Ginorderlist_goodsnum ON B_Ginorderlist (goodsnum);

-- Purchase-in header.
CREATE TABLE B_Goodsin (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum     TEXT COLLATE NOCASE DEFAULT '',
  Billdate    TEXT,
  Indate      TEXT,
  czy         TEXT COLLATE NOCASE DEFAULT '',
  ygnum       TEXT COLLATE NOCASE DEFAULT '',
  bmnum       TEXT COLLATE NOCASE DEFAULT '',
  pjnum       TEXT COLLATE NOCASE DEFAULT '',
  zy          TEXT COLLATE NOCASE DEFAULT '',
  SetAcc      INTEGER NOT NULL DEFAULT 0,
  gysnum      TEXT COLLATE NOCASE DEFAULT '',
  cknum       TEXT COLLATE NOCASE DEFAULT '',
  lxmode      TEXT COLLATE NOCASE DEFAULT '',
  Invoicetype TEXT COLLATE NOCASE DEFAULT '',
  Paysum      REAL DEFAULT 0,                      -- paid directly with the bill
  Banknum     TEXT COLLATE NOCASE DEFAULT '',
  Billpaynum  TEXT COLLATE NOCASE DEFAULT '',      -- the payment bill of that amount
  BillRebate  REAL DEFAULT 100,                    -- whole-bill discount rate
  yhje        REAL DEFAULT 0,                      -- discount granted by the supplier
  Quansum     REAL DEFAULT 0,
  Totsum      REAL DEFAULT 0,
  shr         TEXT COLLATE NOCASE DEFAULT ''
);
CREATE UNIQUE INDEX B_Goodsin_Billnum ON B_Goodsin (Billnum);
-- a new number reads the day's last one straight off this index
CREATE INDEX B_Goodsin_BillDay ON B_Goodsin (substr(Billnum,5,8), substr(Billnum,-4), Billnum);
CREATE INDEX B_Goodsin_Billdate ON B_Goodsin (Billdate);
-- Also the purchase return's earlier-bill list: one supplier over a date range.
CREATE INDEX B_Goodsin_gysnum ON B_Goodsin (gysnum, Billdate);

-- Purchase-in lines; the returns add to Untread and Unsums.
CREATE TABLE B_Goodsinlist (
  Autoid    INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum   TEXT COLLATE NOCASE DEFAULT '',
  Rownum    INTEGER DEFAULT 0,
  goodsnum  TEXT COLLATE NOCASE DEFAULT '',
  cknum     TEXT COLLATE NOCASE DEFAULT '',
  Quantity  REAL DEFAULT 0,
  Price     REAL DEFAULT 0,
  Unitsum   REAL DEFAULT 0,
  Rebate    REAL DEFAULT 100,
  Rebatesum REAL DEFAULT 0,
  Tax       REAL DEFAULT 0,
  Taxsum    REAL DEFAULT 0,
  Rem       TEXT COLLATE NOCASE DEFAULT '',
  Ordernum  TEXT COLLATE NOCASE DEFAULT '',
  OrderRow  INTEGER,
  Untread   REAL NOT NULL DEFAULT 0,
  Unsums    REAL NOT NULL DEFAULT 0,
  Custum1   TEXT COLLATE NOCASE DEFAULT '',
  Custum2   TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX B_Goodsinlist_Billnum_Rownum ON B_Goodsinlist (Billnum, Rownum);
CREATE INDEX B_Goodsinlist_Ordernum ON B_Goodsinlist (Ordernum, OrderRow);
CREATE INDEX B_Goodsinlist_goodsnum ON B_Goodsinlist (goodsnum);

CREATE VIEW Q_Ginorder AS
SELECT H.*, V.gysname, V.snum AS gyssortnum, S.sortname AS gyssort, Y.ygname, D.bmname, A.bankkey
FROM B_Ginorder H
LEFT JOIN T_gys V ON V.gysnum = H.gysnum
LEFT JOIN T_gysSort S ON S.snum = V.snum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum
LEFT JOIN T_bankkey A ON A.num = H.Banknum;

CREATE VIEW Q_Ginorderlist AS
SELECT L.*, G.Goodsname AS goodsname, G.spec, G.units, G.snum, G.sortname, G.Bar AS bar, G.candi, G.hw,
       H.Billdate, H.gysnum, V.gysname, V.snum AS gyssortnum, S.sortname AS gyssort, H.lxmode, H.ygnum, Y.ygname,
       H.bmnum, D.bmname, H.pjnum, H.zy, H.dhdate, H.dhadd, H.isstop, H.czy, 0 AS Selects
FROM B_Ginorderlist L
LEFT JOIN B_Ginorder H ON H.Billnum = L.Billnum
LEFT JOIN T_Goods G ON G.Goodsnum = L.goodsnum
LEFT JOIN T_gys V ON V.gysnum = H.gysnum
LEFT JOIN T_gysSort S ON S.snum = V.snum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

CREATE VIEW Q_Goodsin AS
SELECT H.*, V.gysname, V.snum AS gyssortnum, S.sortname AS gyssort, C.ckname, Y.ygname, D.bmname, A.bankkey
FROM B_Goodsin H
LEFT JOIN T_gys V ON V.gysnum = H.gysnum
LEFT JOIN T_gysSort S ON S.snum = V.snum
LEFT JOIN T_Storage C ON C.cknum = H.cknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum
LEFT JOIN T_bankkey A ON A.num = H.Banknum;

CREATE VIEW Q_Goodsinlist AS
SELECT L.*, G.Goodsname AS goodsname, G.spec, G.units, G.snum, G.sortname, G.Bar AS bar, G.candi, G.hw,
       C.ckname, H.Billdate, H.gysnum, V.gysname, V.snum AS gyssortnum, S.sortname AS gyssort, H.lxmode, H.ygnum,
       Y.ygname, H.bmnum, D.bmname, H.pjnum, H.zy, H.czy, 0 AS Selects
FROM B_Goodsinlist L
LEFT JOIN B_Goodsin H ON H.Billnum = L.Billnum
LEFT JOIN T_Goods G ON G.Goodsnum = L.goodsnum
LEFT JOIN T_Storage C ON C.cknum = L.cknum
LEFT JOIN T_gys V ON V.gysnum = H.gysnum
LEFT JOIN T_gysSort S ON S.snum = V.snum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;
