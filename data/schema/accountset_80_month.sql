-- ---------------------------------------------------------------------------
-- month-end: the snapshots of each closed month
-- ---------------------------------------------------------------------------
-- Conventions as in accountset.sql. YearMon is the closed month 'yyyy-mm',
-- OverDate the day of the close 'yyyy-mm-dd'. Each table holds one row per
-- month and key; a close of the month again replaces them. No index holds
-- SetAcc: marking a month would rewrite the index row by row.

CREATE TABLE V_MonAllSums (
  Autoid         INTEGER PRIMARY KEY AUTOINCREMENT,
  YearMon        TEXT COLLATE NOCASE DEFAULT '',
  FirStoragesum  REAL DEFAULT 0,
  Storagesum     REAL DEFAULT 0,
  FirBanksum     REAL DEFAULT 0,
  Banksum        REAL DEFAULT 0,
  FirNotGetsum   REAL DEFAULT 0,
  NotGetsum      REAL DEFAULT 0,
  FirNotPaysum   REAL DEFAULT 0,
  NotPaysum      REAL DEFAULT 0,
  OverDate       TEXT
);
CREATE UNIQUE INDEX V_MonAllSums_YearMon ON V_MonAllSums (YearMon);

-- A customer row leaves gysnum empty, a supplier row khnum. LastOweSum and
-- LastPreSum are the party's two stored sides at the month's end (receivable
-- and advance of a customer, payable and prepayment of a supplier): the next
-- close opens the party's balance from them. They have no default on
-- purpose: a month closed before they were kept has them NULL, and the next
-- close then recomputes the party from its whole history.
CREATE TABLE V_MonWl (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  YearMon    TEXT COLLATE NOCASE DEFAULT '',
  khnum      TEXT COLLATE NOCASE DEFAULT '',
  gysnum     TEXT COLLATE NOCASE DEFAULT '',
  FirGet     REAL DEFAULT 0,
  NowGet     REAL DEFAULT 0,
  YesGet     REAL DEFAULT 0,
  LastGet    REAL DEFAULT 0,
  FirPay     REAL DEFAULT 0,
  Nowpay     REAL DEFAULT 0,
  Yespay     REAL DEFAULT 0,
  lastpay    REAL DEFAULT 0,
  OverDate   TEXT,
  LastOweSum REAL,
  LastPreSum REAL
);
CREATE UNIQUE INDEX V_MonWl_YearMon_party ON V_MonWl (YearMon, khnum, gysnum);

CREATE TABLE V_MonGoods (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  YearMon  TEXT COLLATE NOCASE DEFAULT '',
  Goodsnum TEXT COLLATE NOCASE DEFAULT '',
  FirQuan  REAL DEFAULT 0,
  Firsums  REAL DEFAULT 0,
  InQuan   REAL DEFAULT 0,
  InSums   REAL DEFAULT 0,
  OutQuan  REAL DEFAULT 0,
  OutSums  REAL DEFAULT 0,
  LastQuan REAL DEFAULT 0,
  LastSums REAL DEFAULT 0,
  OverDate TEXT
);
CREATE UNIQUE INDEX V_MonGoods_YearMon_Goodsnum ON V_MonGoods (YearMon, Goodsnum);

-- Operating status of the month.
CREATE TABLE V_MonJyzk (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  YearMon  TEXT COLLATE NOCASE DEFAULT '',
  Getsums  REAL DEFAULT 0,
  Xssr     REAL DEFAULT 0,
  Xscb     REAL DEFAULT 0,
  Ckin     REAL DEFAULT 0,
  Ckout    REAL DEFAULT 0,
  Othpay   REAL DEFAULT 0,
  FareOut  REAL DEFAULT 0,
  Cwout    REAL DEFAULT 0,
  PaySums  REAL DEFAULT 0,
  Lr       REAL DEFAULT 0,
  OverDate TEXT
);
CREATE UNIQUE INDEX V_MonJyzk_YearMon ON V_MonJyzk (YearMon);

-- Business amounts of the month by bill kind.
CREATE TABLE V_MonYwSums (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  YearMon     TEXT COLLATE NOCASE DEFAULT '',
  Insums      REAL DEFAULT 0,
  Inbacksums  REAL DEFAULT 0,
  Outsums     REAL DEFAULT 0,
  OutCbsums   REAL DEFAULT 0,
  Outbacksums REAL DEFAULT 0,
  Outbackcb   REAL DEFAULT 0,
  lrsums      REAL DEFAULT 0,
  othinsums   REAL DEFAULT 0,
  othoutsums  REAL DEFAULT 0,
  Getsums     REAL DEFAULT 0,
  Paysums     REAL DEFAULT 0,
  OthGetsums  REAL DEFAULT 0,
  OthPaysums  REAL DEFAULT 0,
  Pdin        REAL DEFAULT 0,
  Pdout       REAL DEFAULT 0,
  Dbsums      REAL DEFAULT 0,
  Tjsums      REAL DEFAULT 0,
  Faresums    REAL DEFAULT 0,
  tzgetsums   REAL DEFAULT 0,
  tzpaysums   REAL DEFAULT 0,
  tzzjsums    REAL DEFAULT 0,
  OverDate    TEXT
);
CREATE UNIQUE INDEX V_MonYwSums_YearMon ON V_MonYwSums (YearMon);

-- Sales of the month.
CREATE TABLE V_MonXsSums (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  YearMon  TEXT COLLATE NOCASE DEFAULT '',
  Xsquan   REAL DEFAULT 0,
  Xssums   REAL DEFAULT 0,
  Xscbsums REAL DEFAULT 0,
  thQuan   REAL DEFAULT 0,
  thsums   REAL DEFAULT 0,
  thCbsums REAL DEFAULT 0,
  sjsums   REAL DEFAULT 0,
  sjcbsums REAL DEFAULT 0,
  lrsums   REAL DEFAULT 0,
  OverDate TEXT
);
CREATE UNIQUE INDEX V_MonXsSums_YearMon ON V_MonXsSums (YearMon);

-- Settlement accounts of the month.
CREATE TABLE V_MonZj (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  YearMon  TEXT COLLATE NOCASE DEFAULT '',
  banknum  TEXT COLLATE NOCASE DEFAULT '',
  FirSums  REAL DEFAULT 0,
  NowGet   REAL DEFAULT 0,
  NowPay   REAL DEFAULT 0,
  LastSums REAL DEFAULT 0,
  OverDate TEXT
);
CREATE UNIQUE INDEX V_MonZj_YearMon_banknum ON V_MonZj (YearMon, banknum);

-- The month's rows of both ledgers: the close marks them and sums them.
CREATE INDEX IF NOT EXISTS V_GoodsAllList_Billdate ON V_GoodsAllList (Billdate);
CREATE INDEX IF NOT EXISTS V_BankAllList_Billdate ON V_BankAllList (Billdate);
