-- ---------------------------------------------------------------------------
-- trade bills: stock and money engine
-- ---------------------------------------------------------------------------
-- Stock, the re-costing queues and month tables, the master tables whose
-- balances and last prices the engine keeps, the bill lines re-costing writes
-- back into, and the open-item views. Conventions as in accountset.sql.
-- The ledgers themselves are created in accountset_30_ledgers.sql.

-- ---------------------------------------------------------------------------
-- stock
-- ---------------------------------------------------------------------------

-- Current stock per goods item and warehouse, with its moving-average cost.
CREATE TABLE Stockpile (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,   -- re-costing of all stock walks this order
  Goodsnum TEXT COLLATE NOCASE DEFAULT '',
  Cknum    TEXT COLLATE NOCASE DEFAULT '',
  Quantity REAL DEFAULT 0,                      -- negative when stock may go below zero
  Price    REAL DEFAULT 0,
  Unitsum  REAL DEFAULT 0
);
CREATE UNIQUE INDEX Stockpile_Goodsnum_Cknum ON Stockpile (Goodsnum, Cknum);
-- The warehouse delete looks for any stock row of a warehouse.
CREATE INDEX Stockpile_Cknum ON Stockpile (Cknum);

-- Opening stock entered before the start of use.
CREATE TABLE FirstStockpile (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  Goodsnum    TEXT COLLATE NOCASE DEFAULT '',
  cknum       TEXT COLLATE NOCASE DEFAULT '',
  FirQuantity REAL DEFAULT 0,
  FirPrice    REAL DEFAULT 0,
  FirSum      REAL DEFAULT 0,
  Rem         TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX FirstStockpile_Goodsnum_cknum ON FirstStockpile (Goodsnum, cknum);
CREATE INDEX FirstStockpile_cknum ON FirstStockpile (cknum);

-- ---------------------------------------------------------------------------
-- ledgers: completion and the engine's indexes
-- ---------------------------------------------------------------------------

-- Line number of the writing bill, as the goods ledger has it.
ALTER TABLE V_BankAllList ADD COLUMN Rownum INTEGER DEFAULT 0;

-- Replay of one pair in its costing order: Autoid right after Rownum gives
-- the whole order from the index, without a sort of equal stamps; with the
-- quantities and cost amounts, stock at a date reads the index alone.
CREATE INDEX IF NOT EXISTS V_GoodsAllList_pair_date
  ON V_GoodsAllList (Goodsnum, Cknum, Billdate, Indate, Rownum, Autoid, InQuantity, Incbsum, OutQuantity, Outcbsum);
CREATE INDEX IF NOT EXISTS V_GoodsAllList_Billnum ON V_GoodsAllList (Billnum, Rownum);
-- A return names its sale here; the sale looks it up before an edit or delete.
CREATE INDEX IF NOT EXISTS V_GoodsAllList_OldBillnum ON V_GoodsAllList (OldBillnum, OldRownum);

-- Party and account balances sum one party's or one account's rows; a
-- party's balance at a date and its movements in a range read these alone.
CREATE INDEX IF NOT EXISTS V_BankAllList_khnum
  ON V_BankAllList (khnum, NoAccount, Billdate, Billnum, Paysum, Getsum, yhsum);
CREATE INDEX IF NOT EXISTS V_BankAllList_gysnum
  ON V_BankAllList (gysnum, NoAccount, Billdate, Billnum, Paysum, Getsum, yhsum);
CREATE INDEX IF NOT EXISTS V_BankAllList_Billnum ON V_BankAllList (Billnum);

-- ---------------------------------------------------------------------------
-- last prices per partner and goods item (at most one row per pair)
-- ---------------------------------------------------------------------------

CREATE TABLE v_inprice (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  gysnum     TEXT COLLATE NOCASE DEFAULT '',
  goodsnum   TEXT COLLATE NOCASE DEFAULT '',
  LastPrice  REAL DEFAULT 0,
  LastRebate REAL DEFAULT 0,                    -- discount percent, 100 = none
  Indate     TEXT
);
CREATE UNIQUE INDEX v_inprice_gysnum_goodsnum ON v_inprice (gysnum, goodsnum);

CREATE TABLE v_Outprice (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  khnum      TEXT COLLATE NOCASE DEFAULT '',
  goodsnum   TEXT COLLATE NOCASE DEFAULT '',
  LastPrice  REAL DEFAULT 0,
  LastRebate REAL DEFAULT 0,
  Indate     TEXT
);
CREATE UNIQUE INDEX v_Outprice_khnum_goodsnum ON v_Outprice (khnum, goodsnum);

-- ---------------------------------------------------------------------------
-- re-costing: queues, work lists, month tables
-- ---------------------------------------------------------------------------

-- Pairs moved since the last re-costing.
CREATE TABLE Oth_GoodsEdit (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  goodsnum TEXT COLLATE NOCASE DEFAULT '',
  cknum    TEXT COLLATE NOCASE DEFAULT '',
  indate   TEXT
);
CREATE UNIQUE INDEX Oth_GoodsEdit_pair ON Oth_GoodsEdit (goodsnum, cknum);

-- Pairs whose incoming cost changed during re-costing (same-price transfers).
CREATE TABLE Oth_GoodsEdit2 (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Goodsnum TEXT COLLATE NOCASE DEFAULT '',
  Cknum    TEXT COLLATE NOCASE DEFAULT ''
);
CREATE UNIQUE INDEX Oth_GoodsEdit2_pair ON Oth_GoodsEdit2 (Goodsnum, Cknum);

-- Out rows put aside during one re-costing.
CREATE TABLE TempHsBill (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  billnum     TEXT COLLATE NOCASE DEFAULT '',
  Goodsnum    TEXT COLLATE NOCASE DEFAULT '',
  Cknum       TEXT COLLATE NOCASE DEFAULT '',
  Rownum      INTEGER DEFAULT 0,
  Outquan     REAL DEFAULT 0,
  oldoutprice REAL DEFAULT 0,
  oldoutsum   REAL DEFAULT 0,
  cbprice     REAL DEFAULT 0,
  cbsum       REAL DEFAULT 0,
  Ishs        INTEGER NOT NULL DEFAULT 0,
  colum1      TEXT COLLATE NOCASE DEFAULT '',
  colum2      TEXT                             -- bill date of the row
);
CREATE INDEX TempHsBill_billnum ON TempHsBill (billnum, Rownum);

-- Rows still without cost at month-end, for the month cost entry.
CREATE TABLE TempMonHsbill (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum     TEXT COLLATE NOCASE DEFAULT '',
  goodsnum    TEXT COLLATE NOCASE DEFAULT '',
  cknum       TEXT COLLATE NOCASE DEFAULT '',
  Rownum      INTEGER DEFAULT 0,
  outquan     REAL DEFAULT 0,
  oldoutprice REAL DEFAULT 0,
  oldoutsum   REAL DEFAULT 0,
  cbprice     REAL DEFAULT 0,
  cbsum       REAL DEFAULT 0,
  colum1      TEXT COLLATE NOCASE DEFAULT '',
  colum2      TEXT
);

-- Stock carried into a month, per pair.
CREATE TABLE V_MonOverGoods (
  Autoid    INTEGER PRIMARY KEY AUTOINCREMENT,
  Mons      TEXT,                              -- first day of the month, yyyy-mm-01
  Goodsnum  TEXT COLLATE NOCASE DEFAULT '',
  Cknum     TEXT COLLATE NOCASE DEFAULT '',
  Lastquan  REAL DEFAULT 0,
  Lastsums  REAL DEFAULT 0,
  Lastprice REAL DEFAULT 0,
  overdate  TEXT
);
CREATE INDEX V_MonOverGoods_Mons_pair ON V_MonOverGoods (Mons, Goodsnum, Cknum);

-- Month cost price per goods item, entered at month-end.
CREATE TABLE T_GoodsMoncb (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  goodsnum TEXT COLLATE NOCASE DEFAULT '',
  cbprice  REAL DEFAULT 0,
  cbdate   TEXT                                -- a day of the month it applies to
);
CREATE INDEX T_GoodsMoncb_goodsnum ON T_GoodsMoncb (goodsnum, cbdate);

-- ---------------------------------------------------------------------------
-- master tables the engine reads and writes
-- ---------------------------------------------------------------------------

CREATE TABLE T_Goods (
  Autoid       INTEGER PRIMARY KEY AUTOINCREMENT,
  Goodsnum     TEXT COLLATE NOCASE DEFAULT '',
  Goodsname    TEXT COLLATE NOCASE DEFAULT '',
  spec         TEXT COLLATE NOCASE DEFAULT '',
  units        TEXT COLLATE NOCASE DEFAULT '',
  snum         TEXT COLLATE NOCASE DEFAULT '00',
  sortname     TEXT COLLATE NOCASE DEFAULT '',
  Minstock     REAL DEFAULT 0,
  Maxstock     REAL DEFAULT 0,
  Bar          TEXT COLLATE NOCASE DEFAULT '',
  DefSupnum    TEXT COLLATE NOCASE DEFAULT '',
  Defsupname   TEXT COLLATE NOCASE DEFAULT '',
  Defcknum     TEXT COLLATE NOCASE DEFAULT '',
  DefCkname    TEXT COLLATE NOCASE DEFAULT '',
  candi        TEXT COLLATE NOCASE DEFAULT '',
  hw           TEXT COLLATE NOCASE DEFAULT '',
  rem          TEXT COLLATE NOCASE DEFAULT '',
  jhprice      REAL DEFAULT 0,
  lsprice      REAL DEFAULT 0,
  xsprice      REAL DEFAULT 0,
  pfprice      REAL DEFAULT 0,
  Vipprice     REAL DEFAULT 0,
  oneprice     REAL DEFAULT 0,
  twoprice     REAL DEFAULT 0,
  treprice     REAL DEFAULT 0,
  stop         INTEGER NOT NULL DEFAULT 0,
  py           TEXT COLLATE NOCASE DEFAULT '',
  selected     INTEGER NOT NULL DEFAULT 0,
  lrdate       TEXT,
  LastinPrice  REAL DEFAULT 0,
  LastoutPrice REAL DEFAULT 0
);
CREATE UNIQUE INDEX T_Goods_Goodsnum ON T_Goods (Goodsnum);
CREATE INDEX T_Goods_snum ON T_Goods (snum);

CREATE TABLE T_kh (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  khnum    TEXT COLLATE NOCASE DEFAULT '',
  khname   TEXT COLLATE NOCASE DEFAULT '',
  fr       TEXT COLLATE NOCASE DEFAULT '',
  dj       TEXT COLLATE NOCASE DEFAULT '',     -- customer grade
  snum     TEXT COLLATE NOCASE DEFAULT '',
  sortname TEXT COLLATE NOCASE DEFAULT '',
  Area     TEXT COLLATE NOCASE DEFAULT '',
  lxman    TEXT COLLATE NOCASE DEFAULT '',
  tel      TEXT COLLATE NOCASE DEFAULT '',
  fax      TEXT COLLATE NOCASE DEFAULT '',
  phone    TEXT COLLATE NOCASE DEFAULT '',
  "add"    TEXT COLLATE NOCASE DEFAULT '',
  post     TEXT COLLATE NOCASE DEFAULT '',
  email    TEXT COLLATE NOCASE DEFAULT '',
  http     TEXT COLLATE NOCASE DEFAULT '',
  khyh     TEXT COLLATE NOCASE DEFAULT '',
  yhzh     TEXT COLLATE NOCASE DEFAULT '',
  dwsh     TEXT COLLATE NOCASE DEFAULT '',
  xyed     REAL DEFAULT 0,                     -- credit limit
  rem      TEXT COLLATE NOCASE DEFAULT '',
  stop     INTEGER NOT NULL DEFAULT 0,
  py       TEXT COLLATE NOCASE DEFAULT '',
  lrdate   TEXT,
  Qcys     REAL DEFAULT 0,                     -- opening receivable
  Qcyus    REAL DEFAULT 0,                     -- opening advance
  Balances REAL DEFAULT 0,                     -- Qcys - Qcyus
  YsSum    REAL DEFAULT 0,                     -- current receivable, from the money ledger
  YusSum   REAL DEFAULT 0,                     -- current advance
  BalSum   REAL DEFAULT 0                      -- YsSum - YusSum
);
CREATE UNIQUE INDEX T_kh_khnum ON T_kh (khnum);
CREATE INDEX T_kh_snum ON T_kh (snum);

CREATE TABLE T_gys (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  gysnum   TEXT COLLATE NOCASE DEFAULT '',
  gysname  TEXT COLLATE NOCASE DEFAULT '',
  fr       TEXT COLLATE NOCASE DEFAULT '',
  snum     TEXT COLLATE NOCASE DEFAULT '',
  sortname TEXT COLLATE NOCASE DEFAULT '',
  lxman    TEXT COLLATE NOCASE DEFAULT '',
  tel      TEXT COLLATE NOCASE DEFAULT '',
  fax      TEXT COLLATE NOCASE DEFAULT '',
  phone    TEXT COLLATE NOCASE DEFAULT '',
  "add"    TEXT COLLATE NOCASE DEFAULT '',
  post     TEXT COLLATE NOCASE DEFAULT '',
  email    TEXT COLLATE NOCASE DEFAULT '',
  http     TEXT COLLATE NOCASE DEFAULT '',
  khyh     TEXT COLLATE NOCASE DEFAULT '',
  yhzh     TEXT COLLATE NOCASE DEFAULT '',
  dwsh     TEXT COLLATE NOCASE DEFAULT '',
  rem      TEXT COLLATE NOCASE DEFAULT '',
  xyed     REAL DEFAULT 0,
  stop     INTEGER NOT NULL DEFAULT 0,
  py       TEXT COLLATE NOCASE DEFAULT '',
  lrdate   TEXT,
  Qcyf     REAL DEFAULT 0,                     -- opening payable
  Qcyuf    REAL DEFAULT 0,                     -- opening prepayment
  Balances REAL DEFAULT 0,                     -- Qcyf - Qcyuf
  YfSum    REAL DEFAULT 0,                     -- current payable, from the money ledger
  YufSum   REAL DEFAULT 0,                     -- current prepayment
  BalSum   REAL DEFAULT 0                      -- YfSum - YufSum
);
CREATE UNIQUE INDEX T_gys_gysnum ON T_gys (gysnum);
CREATE INDEX T_gys_snum ON T_gys (snum);

-- ---------------------------------------------------------------------------
-- bill tables re-costing writes back into
-- ---------------------------------------------------------------------------

-- Sales out.
CREATE TABLE B_Goodsout (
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
  khnum       TEXT COLLATE NOCASE DEFAULT '',
  cknum       TEXT COLLATE NOCASE DEFAULT '',
  lxmode      TEXT COLLATE NOCASE DEFAULT '',
  Toadd       TEXT COLLATE NOCASE DEFAULT '',
  Invoicetype TEXT COLLATE NOCASE DEFAULT '',
  Getsum      REAL DEFAULT 0,
  Banknum     TEXT COLLATE NOCASE DEFAULT '',
  BillGetnum  TEXT COLLATE NOCASE DEFAULT '',
  BillRebate  TEXT COLLATE NOCASE DEFAULT '',
  yhje        REAL DEFAULT 0,
  Quansum     REAL DEFAULT 0,
  Totsum      REAL DEFAULT 0,
  shr         TEXT COLLATE NOCASE DEFAULT ''
);
CREATE UNIQUE INDEX B_Goodsout_Billnum ON B_Goodsout (Billnum);
-- a new number reads the day's last one straight off this index
CREATE INDEX B_Goodsout_BillDay ON B_Goodsout (substr(Billnum,5,8), substr(Billnum,-4), Billnum);

CREATE TABLE B_GoodsOutList (
  Autoid    INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum   TEXT COLLATE NOCASE DEFAULT '',
  Rownum    INTEGER DEFAULT 0,
  goodsnum  TEXT COLLATE NOCASE DEFAULT '',
  cknum     TEXT COLLATE NOCASE DEFAULT '',
  Quantity  REAL DEFAULT 0,
  Price     REAL DEFAULT 0,
  Unitsum   REAL DEFAULT 0,
  Rebate    REAL DEFAULT 0,
  Rebatesum REAL DEFAULT 0,
  Tax       REAL DEFAULT 0,
  Taxsum    REAL DEFAULT 0,
  Rem       TEXT COLLATE NOCASE DEFAULT '',
  Ordernum  TEXT COLLATE NOCASE DEFAULT '',
  OrderRow  INTEGER,
  Untread   REAL DEFAULT 0,
  Unsums    REAL DEFAULT 0,
  Custum1   TEXT COLLATE NOCASE DEFAULT '',
  Custum2   TEXT COLLATE NOCASE DEFAULT '',
  CPrice    REAL DEFAULT 0,
  CUnitsum  REAL DEFAULT 0
);
CREATE INDEX B_GoodsOutList_Billnum_Rownum ON B_GoodsOutList (Billnum, Rownum);
CREATE INDEX B_GoodsOutList_Ordernum ON B_GoodsOutList (Ordernum, OrderRow);

-- Sales return.
CREATE TABLE B_Goutback (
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
  cknum      TEXT COLLATE NOCASE DEFAULT '',
  lxmode     TEXT COLLATE NOCASE DEFAULT '',
  Getsum     REAL DEFAULT 0,
  Banknum    TEXT COLLATE NOCASE DEFAULT '',
  BillGetnum TEXT COLLATE NOCASE DEFAULT '',
  Quansum    REAL DEFAULT 0,
  Totsum     REAL DEFAULT 0,
  shr        TEXT COLLATE NOCASE DEFAULT ''
);
CREATE UNIQUE INDEX B_Goutback_Billnum ON B_Goutback (Billnum);
-- a new number reads the day's last one straight off this index
CREATE INDEX B_Goutback_BillDay ON B_Goutback (substr(Billnum,5,8), substr(Billnum,-4), Billnum);

CREATE TABLE B_Goutbacklist (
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
  oldBillnum TEXT COLLATE NOCASE DEFAULT '',  -- source sales-out bill
  oldbillrow INTEGER,
  Custum1    TEXT COLLATE NOCASE DEFAULT '',
  Custum2    TEXT COLLATE NOCASE DEFAULT '',
  CPrice     REAL DEFAULT 0,
  CUnitsum   REAL DEFAULT 0
);
CREATE INDEX B_Goutbacklist_Billnum_Rownum ON B_Goutbacklist (Billnum, Rownum);
CREATE INDEX B_Goutbacklist_oldBillnum ON B_Goutbacklist (oldBillnum, oldbillrow);

-- Other stock-out.
CREATE TABLE B_othGoodsout (
  Autoid  INTEGER PRIMARY KEY AUTOINCREMENT,
  billnum TEXT COLLATE NOCASE DEFAULT '',
  billdate TEXT,
  Indate  TEXT,
  khnum   TEXT COLLATE NOCASE DEFAULT '',
  gysnum  TEXT COLLATE NOCASE DEFAULT '',
  cknum   TEXT COLLATE NOCASE DEFAULT '',
  ygnum   TEXT COLLATE NOCASE DEFAULT '',
  bmnum   TEXT COLLATE NOCASE DEFAULT '',
  pjnum   TEXT COLLATE NOCASE DEFAULT '',
  outtype TEXT COLLATE NOCASE DEFAULT '',
  zy      TEXT COLLATE NOCASE DEFAULT '',
  Quansum REAL DEFAULT 0,
  Totsum  REAL DEFAULT 0,
  czy     TEXT COLLATE NOCASE DEFAULT '',
  SetAcc  INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX B_othGoodsout_billnum ON B_othGoodsout (billnum);
-- a new number reads the day's last one straight off this index
CREATE INDEX B_othGoodsout_BillDay ON B_othGoodsout (substr(billnum,5,8), substr(billnum,-4), billnum);

CREATE TABLE B_othGoodsoutlist (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum  TEXT COLLATE NOCASE DEFAULT '',
  Rownum   INTEGER DEFAULT 0,
  goodsnum TEXT COLLATE NOCASE DEFAULT '',
  cknum    TEXT COLLATE NOCASE DEFAULT '',
  Quantity REAL DEFAULT 0,
  Price    REAL DEFAULT 0,
  Unitsum  REAL DEFAULT 0,
  Rem      TEXT COLLATE NOCASE DEFAULT '',
  Custum1  TEXT COLLATE NOCASE DEFAULT '',
  Custum2  TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX B_othGoodsoutlist_Billnum_Rownum ON B_othGoodsoutlist (Billnum, Rownum);

-- Stock-take header (its lines are created with the shell's tables).
CREATE TABLE B_OthGoodsPD (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  billnum     TEXT COLLATE NOCASE DEFAULT '',
  billdate    TEXT,
  Indate      TEXT,
  cknum       TEXT COLLATE NOCASE DEFAULT '',
  ygnum       TEXT COLLATE NOCASE DEFAULT '',
  bmnum       TEXT COLLATE NOCASE DEFAULT '',
  zy          TEXT COLLATE NOCASE DEFAULT '',
  pjnum       TEXT COLLATE NOCASE DEFAULT '',
  Quansum     REAL DEFAULT 0,
  Totsum      REAL DEFAULT 0,
  Pdquansum   REAL DEFAULT 0,
  MoreQuansum REAL DEFAULT 0,
  Moresum     REAL DEFAULT 0,
  czy         TEXT COLLATE NOCASE DEFAULT '',
  selects     INTEGER NOT NULL DEFAULT 0,
  SetAcc      INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX B_OthGoodsPD_billnum ON B_OthGoodsPD (billnum);
-- a new number reads the day's last one straight off this index
CREATE INDEX B_OthGoodsPD_BillDay ON B_OthGoodsPD (substr(billnum,5,8), substr(billnum,-4), billnum);

-- Warehouse transfer.
CREATE TABLE B_othGoodsDB (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  billnum  TEXT COLLATE NOCASE DEFAULT '',
  billdate TEXT,
  Indate   TEXT,
  Outcknum TEXT COLLATE NOCASE DEFAULT '',
  Incknum  TEXT COLLATE NOCASE DEFAULT '',
  ygnum    TEXT COLLATE NOCASE DEFAULT '',
  bmnum    TEXT COLLATE NOCASE DEFAULT '',
  zy       TEXT COLLATE NOCASE DEFAULT '',
  pjnum    TEXT COLLATE NOCASE DEFAULT '',
  czy      TEXT COLLATE NOCASE DEFAULT '',
  DBtype   TEXT COLLATE NOCASE DEFAULT '',      -- "同价调拨" or "异价调拨"
  Quansum  REAL DEFAULT 0,
  Outsum   REAL DEFAULT 0,
  Insum    REAL DEFAULT 0,
  Difsum   REAL DEFAULT 0,
  SetAcc   INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX B_othGoodsDB_billnum ON B_othGoodsDB (billnum);
-- a new number reads the day's last one straight off this index
CREATE INDEX B_othGoodsDB_BillDay ON B_othGoodsDB (substr(billnum,5,8), substr(billnum,-4), billnum);

CREATE TABLE B_othGoodsdbList (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum    TEXT COLLATE NOCASE DEFAULT '',
  Rownum     INTEGER DEFAULT 0,
  goodsnum   TEXT COLLATE NOCASE DEFAULT '',
  outcknum   TEXT COLLATE NOCASE DEFAULT '',
  Incknum    TEXT COLLATE NOCASE DEFAULT '',
  DBtype     TEXT COLLATE NOCASE DEFAULT '',
  Quantity   REAL DEFAULT 0,
  Price      REAL DEFAULT 0,
  Unitsum    REAL DEFAULT 0,
  InPrice    REAL DEFAULT 0,
  InUnitsum  REAL DEFAULT 0,
  DifUnitsum REAL DEFAULT 0,
  Rem        TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX B_othGoodsdbList_Billnum_Rownum ON B_othGoodsdbList (Billnum, Rownum);
