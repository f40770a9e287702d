-- ---------------------------------------------------------------------------
-- stock bills: other stock-in (QTRK), other stock-out (QTCK) and the stock read model
-- ---------------------------------------------------------------------------

-- The other stock-in bill, laid out as the other stock-out bill (accountset_40_engine).
CREATE TABLE B_othGoodsin (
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
  intype  TEXT COLLATE NOCASE DEFAULT '',
  zy      TEXT COLLATE NOCASE DEFAULT '',
  Quansum REAL DEFAULT 0,
  Totsum  REAL DEFAULT 0,
  czy     TEXT COLLATE NOCASE DEFAULT '',
  SetAcc  INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX B_othGoodsin_billnum ON B_othGoodsin (billnum);
-- a new number reads the day's last one straight off this index
CREATE INDEX B_othGoodsin_BillDay ON B_othGoodsin (substr(billnum,5,8), substr(billnum,-4), billnum);
CREATE INDEX B_othGoodsin_billdate ON B_othGoodsin (billdate);

CREATE TABLE B_othGoodsinlist (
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
CREATE INDEX B_othGoodsinlist_Billnum_Rownum ON B_othGoodsinlist (Billnum, Rownum);
-- The goods-usage check and the stock-in line lists walk the lines of one goods item.
CREATE INDEX B_othGoodsinlist_goodsnum ON B_othGoodsinlist (goodsnum);

CREATE INDEX B_othGoodsout_billdate ON B_othGoodsout (billdate);
CREATE INDEX B_othGoodsoutlist_goodsnum ON B_othGoodsoutlist (goodsnum);

-- Headers with the names the window, the lookup and the print formats show;
-- either party may be missing, so every name is a left join.
CREATE VIEW Q_othGoodsin AS
SELECT H.*, K.khname, KS.sortname AS khsort, S.gysname, SS.sortname AS gyssort, C.ckname, Y.ygname, D.bmname,
       -- both parties' class codes, for the class conditions of the bill query centre
       K.snum AS khsortnum, S.snum AS gyssortnum
FROM B_othGoodsin H
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_khsort KS ON KS.snum = K.snum
LEFT JOIN T_gys S ON S.gysnum = H.gysnum
LEFT JOIN T_gysSort SS ON SS.snum = S.snum
LEFT JOIN T_Storage C ON C.cknum = H.cknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

CREATE VIEW Q_othGoodsout AS
SELECT H.*, K.khname, KS.sortname AS khsort, S.gysname, SS.sortname AS gyssort, C.ckname, Y.ygname, D.bmname,
       -- both parties' class codes, for the class conditions of the bill query centre
       K.snum AS khsortnum, S.snum AS gyssortnum
FROM B_othGoodsout H
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_khsort KS ON KS.snum = K.snum
LEFT JOIN T_gys S ON S.gysnum = H.gysnum
LEFT JOIN T_gysSort SS ON SS.snum = S.snum
LEFT JOIN T_Storage C ON C.cknum = H.cknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

-- Lines with the goods fields the grid and the print formats show, and the
-- header and class columns the stock-bill line lists filter on.
CREATE VIEW Q_othGoodsinlist AS
SELECT L.*, G.Goodsname AS goodsname, G.spec, G.units, G.snum, G.sortname, G.Bar AS bar, G.candi, G.hw,
       C.ckname, H.billdate, H.khnum, K.khname, K.snum AS khsortnum, H.gysnum, S.gysname, S.snum AS gyssortnum,
       H.ygnum, Y.ygname, H.bmnum, D.bmname, H.pjnum, H.intype, H.zy, H.czy, H.SetAcc
FROM B_othGoodsinlist L
LEFT JOIN B_othGoodsin H ON H.billnum = L.Billnum
LEFT JOIN T_Goods G ON G.Goodsnum = L.goodsnum
LEFT JOIN T_Storage C ON C.cknum = L.cknum
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_gys S ON S.gysnum = H.gysnum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

CREATE VIEW Q_othGoodsoutlist AS
SELECT L.*, G.Goodsname AS goodsname, G.spec, G.units, G.snum, G.sortname, G.Bar AS bar, G.candi, G.hw,
       C.ckname, H.billdate, H.khnum, K.khname, K.snum AS khsortnum, H.gysnum, S.gysname, S.snum AS gyssortnum,
       H.ygnum, Y.ygname, H.bmnum, D.bmname, H.pjnum, H.outtype, H.zy, H.czy, H.SetAcc
FROM B_othGoodsoutlist L
LEFT JOIN B_othGoodsout H ON H.billnum = L.Billnum
LEFT JOIN T_Goods G ON G.Goodsnum = L.goodsnum
LEFT JOIN T_Storage C ON C.cknum = L.cknum
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_gys S ON S.gysnum = H.gysnum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

-- The stock of each goods item and warehouse with the goods, category and
-- warehouse fields the stock fill and the stock reports read.
CREATE VIEW Q_Stockpile AS
SELECT P.Autoid, P.Goodsnum, P.Cknum, P.Quantity, P.Price, P.Unitsum,
       G.Goodsname, G.spec, G.units, G.snum, G.sortname, G.Bar AS bar, G.candi, G.hw, G.py, C.ckname
FROM Stockpile P
LEFT JOIN T_Goods G ON G.Goodsnum = P.Goodsnum
LEFT JOIN T_Storage C ON C.cknum = P.Cknum;
