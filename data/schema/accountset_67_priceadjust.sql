-- ---------------------------------------------------------------------------
-- stock bills: price adjustment (SPTJ)
-- ---------------------------------------------------------------------------

CREATE TABLE B_othGoodstj (
  Autoid    INTEGER PRIMARY KEY AUTOINCREMENT,
  billnum   TEXT COLLATE NOCASE DEFAULT '',
  billdate  TEXT,
  Indate    TEXT,
  cknum     TEXT COLLATE NOCASE DEFAULT '',
  ygnum     TEXT COLLATE NOCASE DEFAULT '',
  bmnum     TEXT COLLATE NOCASE DEFAULT '',
  pjnum     TEXT COLLATE NOCASE DEFAULT '',
  zy        TEXT COLLATE NOCASE DEFAULT '',
  Quansum   REAL DEFAULT 0,
  Totsum    REAL DEFAULT 0,                 -- stock value at the old cost
  NewTotsum REAL DEFAULT 0,                 -- stock value at the new cost
  czy       TEXT COLLATE NOCASE DEFAULT '',
  SetAcc    INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX B_othGoodstj_billnum ON B_othGoodstj (billnum);
-- a new number reads the day's last one straight off this index
CREATE INDEX B_othGoodstj_BillDay ON B_othGoodstj (substr(billnum,5,8), substr(billnum,-4), billnum);
CREATE INDEX B_othGoodstj_billdate ON B_othGoodstj (billdate);

CREATE TABLE B_othGoodstjlist (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum    TEXT COLLATE NOCASE DEFAULT '',
  Rownum     INTEGER DEFAULT 0,
  goodsnum   TEXT COLLATE NOCASE DEFAULT '',
  cknum      TEXT COLLATE NOCASE DEFAULT '',
  Quantity   REAL DEFAULT 0,                -- the stock quantity when the line was filled
  Price      REAL DEFAULT 0,                -- the cost before the adjustment
  Unitsum    REAL DEFAULT 0,
  NewPrice   REAL DEFAULT 0,
  NewUnitsum REAL DEFAULT 0,                -- not rounded
  Difsum     REAL DEFAULT 0,
  Rem        TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX B_othGoodstjlist_Billnum_Rownum ON B_othGoodstjlist (Billnum, Rownum);
-- The goods-usage check and the stock-bill line lists walk the lines of one goods item.
CREATE INDEX B_othGoodstjlist_goodsnum ON B_othGoodstjlist (goodsnum);

-- The adjustment's later-change check seeks the goods' ledger rows after
-- one row (any warehouse): the rowid ends this index.
CREATE INDEX IF NOT EXISTS V_GoodsAllList_Goodsnum ON V_GoodsAllList (Goodsnum);

CREATE VIEW Q_othGoodstj AS
SELECT H.*, C.ckname, Y.ygname, D.bmname
FROM B_othGoodstj H
LEFT JOIN T_Storage C ON C.cknum = H.cknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

-- Lines with the goods fields the grid and the print formats show, and the
-- header and class columns the stock-bill line lists filter on.
CREATE VIEW Q_othGoodstjlist AS
SELECT L.*, G.Goodsname AS goodsname, G.spec, G.units, G.snum, G.sortname, G.Bar AS bar, G.candi, G.hw,
       C.ckname, H.billdate, H.ygnum, Y.ygname, H.bmnum, D.bmname, H.pjnum, H.zy, H.czy, H.SetAcc
FROM B_othGoodstjlist L
LEFT JOIN B_othGoodstj H ON H.billnum = L.Billnum
LEFT JOIN T_Goods G ON G.Goodsnum = L.goodsnum
LEFT JOIN T_Storage C ON C.cknum = L.cknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;
