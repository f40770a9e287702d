-- ---------------------------------------------------------------------------
-- balances at a date: the ledgers with names, the balance reports' scratch
-- tables and what the opening sums read
-- ---------------------------------------------------------------------------
-- Older sets get the views, tables and indexes when opened
-- (BringLayoutToTemplate).

-- The goods ledger as stored (a return stays negative in the direction of
-- the bill it reverses), with the names the stock reports show and select on.
CREATE VIEW Q_GoodsAlllist AS
SELECT L.*, G.Goodsname AS goodsname, G.spec, G.units, G.snum, GS.Sortname AS goodssort,
       C.ckname, K.khname, K.snum AS khsortnum, V.gysname, Y.ygname, D.bmname
FROM V_GoodsAllList L
LEFT JOIN T_Goods G ON G.Goodsnum = L.Goodsnum
LEFT JOIN T_GoodsSort GS ON GS.Snum = G.snum
LEFT JOIN T_Storage C ON C.cknum = L.Cknum
LEFT JOIN T_kh K ON K.khnum = L.khnum
LEFT JOIN T_gys V ON V.gysnum = L.gysnum
LEFT JOIN T_Employee Y ON Y.ygnum = L.ygnum
LEFT JOIN T_Dept D ON D.bmnum = L.bmnum;

-- The money ledger with names; bankkey stays empty (NULL) on a row that
-- moves no account, so "bankkey is not null" keeps the account rows.
CREATE VIEW Q_BankAlllist AS
SELECT B.*, K.khname, V.gysname, A.Bankkey AS bankkey, Y.ygname, D.bmname
FROM V_BankAllList B
LEFT JOIN T_kh K ON K.khnum = B.khnum
LEFT JOIN T_gys V ON V.gysnum = B.gysnum
LEFT JOIN T_bankkey A ON A.num = B.banknum
LEFT JOIN T_Employee Y ON Y.ygnum = B.ygnum
LEFT JOIN T_Dept D ON D.bmnum = B.bmnum;

-- Opening stock with the warehouse name (a stock report may select the
-- warehouse by name).
CREATE VIEW Q_FirstStockpile AS
SELECT F.*, C.ckname, G.Goodsname AS goodsname
FROM FirstStockpile F
LEFT JOIN T_Storage C ON C.cknum = F.cknum
LEFT JOIN T_Goods G ON G.Goodsnum = F.Goodsnum;

-- Scratch tables: the rows of the last statement of their report, in the
-- order appended (Autoid). Every row is written with every column named,
-- so a cell left empty is NULL, never the default.

-- Goods in/out detail.
CREATE TABLE Tempckiomx (
  Autoid    INTEGER PRIMARY KEY AUTOINCREMENT,
  billdate  TEXT,
  billtype  TEXT COLLATE NOCASE DEFAULT '',
  zy        TEXT COLLATE NOCASE DEFAULT '',
  inquan    REAL DEFAULT 0,
  inprice   REAL DEFAULT 0,
  insums    REAL DEFAULT 0,
  outquan   REAL DEFAULT 0,
  outprice  REAL DEFAULT 0,
  outsums   REAL DEFAULT 0,
  Lastquan  REAL DEFAULT 0,
  lastprice REAL DEFAULT 0,
  lastsums  REAL DEFAULT 0,
  billnum   TEXT COLLATE NOCASE DEFAULT ''
);

-- Settlement-account detail.
CREATE TABLE Tempbanklist (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  billnum    TEXT COLLATE NOCASE DEFAULT '',
  billdate   TEXT,
  billtype   TEXT COLLATE NOCASE DEFAULT '',
  paygettype TEXT COLLATE NOCASE DEFAULT '',
  Getsum     REAL DEFAULT 0,
  Paysum     REAL DEFAULT 0,
  Balancesum REAL DEFAULT 0,
  zy         TEXT COLLATE NOCASE DEFAULT '',
  pjnum      TEXT COLLATE NOCASE DEFAULT '',
  ygname     TEXT COLLATE NOCASE DEFAULT '',
  bmname     TEXT COLLATE NOCASE DEFAULT ''
);

-- Partner statement without goods lines.
CREATE TABLE Tempwldz (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Billdate TEXT,
  Billnum  TEXT COLLATE NOCASE DEFAULT '',
  Billtype TEXT COLLATE NOCASE DEFAULT '',
  Listtype TEXT COLLATE NOCASE DEFAULT '',
  Paysums  REAL DEFAULT 0,                     -- customer: receivable increase
  Yespay   REAL DEFAULT 0,                     -- customer: receivable decrease
  Getsums  REAL DEFAULT 0,                     -- supplier: payable increase
  YesGet   REAL DEFAULT 0,                     -- supplier: payable decrease
  Lastsums REAL DEFAULT 0,
  zy       TEXT COLLATE NOCASE DEFAULT '',
  pjnum    TEXT COLLATE NOCASE DEFAULT '',
  ygname   TEXT COLLATE NOCASE DEFAULT '',
  bmname   TEXT COLLATE NOCASE DEFAULT ''
);

-- Partner statement with goods lines.
CREATE TABLE TempwldzMx (
  Autoid    INTEGER PRIMARY KEY AUTOINCREMENT,
  Billdate  TEXT,
  Billnum   TEXT COLLATE NOCASE DEFAULT '',
  Billtype  TEXT COLLATE NOCASE DEFAULT '',
  Listtype  TEXT COLLATE NOCASE DEFAULT '',
  goodsnum  TEXT COLLATE NOCASE DEFAULT '',
  goodsname TEXT COLLATE NOCASE DEFAULT '',
  Quantity  REAL DEFAULT 0,
  Price     REAL DEFAULT 0,
  Paysums   REAL DEFAULT 0,
  Yespay    REAL DEFAULT 0,
  Getsums   REAL DEFAULT 0,
  YesGet    REAL DEFAULT 0,
  Lastsums  REAL DEFAULT 0,
  zy        TEXT COLLATE NOCASE DEFAULT '',
  pjnum     TEXT COLLATE NOCASE DEFAULT '',
  ygname    TEXT COLLATE NOCASE DEFAULT '',
  bmname    TEXT COLLATE NOCASE DEFAULT ''
);

-- Assets and liabilities analysis; kept after its window closes.
CREATE TABLE TempZcfz (
  Autoid    INTEGER PRIMARY KEY AUTOINCREMENT,
  itemsname TEXT COLLATE NOCASE DEFAULT '',
  Qcsums    REAL DEFAULT 0,
  Addsums   REAL DEFAULT 0,
  Qmsums    REAL DEFAULT 0,
  Say       TEXT COLLATE NOCASE DEFAULT '',    -- CKZZ, CKMX, ZJZZ, ZJMX, YSZZ, YFZZ
  SayMx     TEXT COLLATE NOCASE DEFAULT ''     -- warehouse or account code of a detail row
);

-- One goods item's movements over a date range in every warehouse, in date
-- and entry order (the rowid ends the index): no sort, no other day's rows.
CREATE INDEX IF NOT EXISTS V_GoodsAllList_goods_date ON V_GoodsAllList (Goodsnum, Billdate, Indate);
