-- ---------------------------------------------------------------------------
-- trade bills: stock and money ledgers
-- ---------------------------------------------------------------------------
-- Ordinary tables in spite of their V_ prefix. Conventions as in
-- accountset.sql: text COLLATE NOCASE, numbers REAL DEFAULT 0, yes/no INTEGER
-- 0/1 never NULL, dates TEXT 'yyyy-mm-dd', moments 'yyyy-mm-dd HH:mm:ss'.

-- Goods ledger: one row per bill line and direction.
CREATE TABLE V_GoodsAllList (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  Billdate    TEXT,
  Billnum     TEXT COLLATE NOCASE DEFAULT '',   -- up to 16 characters; first four are the bill code
  Rownum      INTEGER DEFAULT 0,
  Goodsnum    TEXT COLLATE NOCASE DEFAULT '',
  Cknum       TEXT COLLATE NOCASE DEFAULT '',
  InQuantity  REAL DEFAULT 0,
  Insum       REAL DEFAULT 0,
  InPrice     REAL DEFAULT 0,
  Incbsum     REAL DEFAULT 0,
  IncbPrice   REAL DEFAULT 0,
  OutQuantity REAL DEFAULT 0,
  Outsum      REAL DEFAULT 0,
  OutPrice    REAL DEFAULT 0,
  Outcbsum    REAL DEFAULT 0,
  OutcbPrice  REAL DEFAULT 0,
  Iotype      TEXT COLLATE NOCASE DEFAULT '',
  OthIotype   TEXT COLLATE NOCASE DEFAULT '',
  Colum1      TEXT COLLATE NOCASE DEFAULT '',
  khnum       TEXT COLLATE NOCASE DEFAULT '',
  gysnum      TEXT COLLATE NOCASE DEFAULT '',
  zy          TEXT COLLATE NOCASE DEFAULT '',
  Indate      TEXT,
  pjnum       TEXT COLLATE NOCASE DEFAULT '',
  ygnum       TEXT COLLATE NOCASE DEFAULT '',
  bmnum       TEXT COLLATE NOCASE DEFAULT '',
  czy         TEXT COLLATE NOCASE DEFAULT '',
  SetAcc      INTEGER NOT NULL DEFAULT 0,
  OldBillnum  TEXT COLLATE NOCASE DEFAULT '',
  OldRownum   INTEGER DEFAULT 0,
  zjBillnum   TEXT COLLATE NOCASE DEFAULT ''
);
-- A user who entered bills is looked up by operator before being deleted.
CREATE INDEX V_GoodsAllList_czy ON V_GoodsAllList (czy);

-- Money and partner ledger: one row per movement.
CREATE TABLE V_BankAllList (
  Billdate    TEXT,
  Billnum     TEXT COLLATE NOCASE DEFAULT '',   -- up to 16 characters
  banknum     TEXT COLLATE NOCASE DEFAULT '',
  billtype    TEXT COLLATE NOCASE DEFAULT '',
  PayGettype  TEXT COLLATE NOCASE DEFAULT '',
  Getsum      REAL DEFAULT 0,
  Paysum      REAL DEFAULT 0,
  yhsum       REAL DEFAULT 0,
  khnum       TEXT COLLATE NOCASE DEFAULT '',
  gysnum      TEXT COLLATE NOCASE DEFAULT '',
  NoAccount   INTEGER NOT NULL DEFAULT 0,
  Iogoods     INTEGER NOT NULL DEFAULT 0,
  Indate      TEXT,
  zy          TEXT COLLATE NOCASE DEFAULT '',
  pjnum       TEXT COLLATE NOCASE DEFAULT '',
  ygnum       TEXT COLLATE NOCASE DEFAULT '',
  bmnum       TEXT COLLATE NOCASE DEFAULT '',
  czy         TEXT COLLATE NOCASE DEFAULT '',
  SetAcc      INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX V_BankAllList_czy ON V_BankAllList (czy);
