-- ---------------------------------------------------------------------------
-- other receipt (QTSK), other payment (QTFK) and fee bill (FYZC): money in or
-- out for reasons outside trade, one money-ledger row per line
-- ---------------------------------------------------------------------------

-- Other receipt: an account and lines of income items; a customer or a
-- supplier may be named for reference only.
CREATE TABLE B_Othget (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum  TEXT COLLATE NOCASE DEFAULT '',
  Billdate TEXT,
  Indate   TEXT,
  gysnum   TEXT COLLATE NOCASE DEFAULT '',
  khnum    TEXT COLLATE NOCASE DEFAULT '',
  ygnum    TEXT COLLATE NOCASE DEFAULT '',
  bmnum    TEXT COLLATE NOCASE DEFAULT '',
  zy       TEXT COLLATE NOCASE DEFAULT '',
  Getsum   REAL DEFAULT 0,
  pjnum    TEXT COLLATE NOCASE DEFAULT '',
  Banknum  TEXT COLLATE NOCASE DEFAULT '',
  czy      TEXT COLLATE NOCASE DEFAULT '',
  SetAcc   INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX B_Othget_Billnum ON B_Othget (Billnum);
-- a new number reads the day's last one straight off this index
CREATE INDEX B_Othget_BillDay ON B_Othget (substr(billnum,5,8), substr(billnum,-4), billnum);
CREATE INDEX B_Othget_Billdate ON B_Othget (Billdate);
CREATE INDEX B_Othget_khnum ON B_Othget (khnum);
CREATE INDEX B_Othget_gysnum ON B_Othget (gysnum);

-- Items are stored by name (T_ioitem.ioname), as typed or picked.
CREATE TABLE B_othgetlist (
  Autoid  INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum TEXT COLLATE NOCASE DEFAULT '',
  intype  TEXT COLLATE NOCASE DEFAULT '',
  unitsum REAL DEFAULT 0,
  rem     TEXT COLLATE NOCASE DEFAULT '',
  Rownum  INTEGER DEFAULT 0
);
CREATE INDEX B_othgetlist_Billnum ON B_othgetlist (Billnum, Rownum);

CREATE TABLE B_Othpay (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum  TEXT COLLATE NOCASE DEFAULT '',
  Billdate TEXT,
  Indate   TEXT,
  gysnum   TEXT COLLATE NOCASE DEFAULT '',
  khnum    TEXT COLLATE NOCASE DEFAULT '',
  ygnum    TEXT COLLATE NOCASE DEFAULT '',
  bmnum    TEXT COLLATE NOCASE DEFAULT '',
  zy       TEXT COLLATE NOCASE DEFAULT '',
  Paysum   REAL DEFAULT 0,
  pjnum    TEXT COLLATE NOCASE DEFAULT '',
  Banknum  TEXT COLLATE NOCASE DEFAULT '',
  czy      TEXT COLLATE NOCASE DEFAULT '',
  SetAcc   INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX B_Othpay_Billnum ON B_Othpay (Billnum);
CREATE INDEX B_Othpay_BillDay ON B_Othpay (substr(billnum,5,8), substr(billnum,-4), billnum);
CREATE INDEX B_Othpay_Billdate ON B_Othpay (Billdate);
CREATE INDEX B_Othpay_khnum ON B_Othpay (khnum);
CREATE INDEX B_Othpay_gysnum ON B_Othpay (gysnum);

CREATE TABLE B_othPaylist (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum    TEXT COLLATE NOCASE DEFAULT '',
  outtype    TEXT COLLATE NOCASE DEFAULT '',
  Outunitsum REAL DEFAULT 0,
  rem        TEXT COLLATE NOCASE DEFAULT '',
  Rownum     INTEGER DEFAULT 0
);
CREATE INDEX B_othPaylist_Billnum ON B_othPaylist (Billnum, Rownum);

-- Fee bill: no party.
CREATE TABLE B_Othfare (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum  TEXT COLLATE NOCASE DEFAULT '',
  Billdate TEXT,
  Indate   TEXT,
  ygnum    TEXT COLLATE NOCASE DEFAULT '',
  bmnum    TEXT COLLATE NOCASE DEFAULT '',
  zy       TEXT COLLATE NOCASE DEFAULT '',
  Paysum   REAL DEFAULT 0,
  pjnum    TEXT COLLATE NOCASE DEFAULT '',
  Banknum  TEXT COLLATE NOCASE DEFAULT '',
  czy      TEXT COLLATE NOCASE DEFAULT '',
  SetAcc   INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX B_Othfare_Billnum ON B_Othfare (Billnum);
CREATE INDEX B_Othfare_BillDay ON B_Othfare (substr(billnum,5,8), substr(billnum,-4), billnum);
CREATE INDEX B_Othfare_Billdate ON B_Othfare (Billdate);

-- Fee items are stored by name (T_fare.fyname).
CREATE TABLE B_othfarelist (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum  TEXT COLLATE NOCASE DEFAULT '',
  faretype TEXT COLLATE NOCASE DEFAULT '',
  unitsum  REAL DEFAULT 0,
  rem      TEXT COLLATE NOCASE DEFAULT '',
  Rownum   INTEGER DEFAULT 0
);
CREATE INDEX B_othfarelist_Billnum ON B_othfarelist (Billnum, Rownum);

-- Headers with both parties and their classes, the account and staff names;
-- the lookup lists the bill's amount as Totsum, like every other bill.
CREATE VIEW Q_othget AS
SELECT H.*, H.Getsum AS Totsum,
       K.khname, KS.sortname AS khsort, K.snum AS khsortnum,
       V.gysname, VS.sortname AS gyssort, V.snum AS gyssortnum,
       A.bankkey, Y.ygname, D.bmname
FROM B_Othget H
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_khsort KS ON KS.snum = K.snum
LEFT JOIN T_gys V ON V.gysnum = H.gysnum
LEFT JOIN T_gysSort VS ON VS.snum = V.snum
LEFT JOIN T_bankkey A ON A.num = H.Banknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

CREATE VIEW Q_othPay AS
SELECT H.*, H.Paysum AS Totsum,
       K.khname, KS.sortname AS khsort, K.snum AS khsortnum,
       V.gysname, VS.sortname AS gyssort, V.snum AS gyssortnum,
       A.bankkey, Y.ygname, D.bmname
FROM B_Othpay H
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_khsort KS ON KS.snum = K.snum
LEFT JOIN T_gys V ON V.gysnum = H.gysnum
LEFT JOIN T_gysSort VS ON VS.snum = V.snum
LEFT JOIN T_bankkey A ON A.num = H.Banknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

CREATE VIEW Q_othfare AS
SELECT H.*, H.Paysum AS Totsum, A.bankkey, Y.ygname, D.bmname
FROM B_Othfare H
LEFT JOIN T_bankkey A ON A.num = H.Banknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

-- Lines with their bill's date, parties, account and staff: the item
-- statistics filter lines by them.
CREATE VIEW Q_othgetlist AS
SELECT L.*, H.Billdate, H.Indate, H.pjnum, H.zy, H.czy, H.SetAcc,
       H.khnum, K.khname, K.snum AS khsortnum, KS.sortname AS khsort,
       H.gysnum, V.gysname, V.snum AS gyssortnum, VS.sortname AS gyssort,
       H.Banknum, A.bankkey, H.ygnum, Y.ygname, H.bmnum, D.bmname
FROM B_othgetlist L
LEFT JOIN B_Othget H ON H.Billnum = L.Billnum
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_khsort KS ON KS.snum = K.snum
LEFT JOIN T_gys V ON V.gysnum = H.gysnum
LEFT JOIN T_gysSort VS ON VS.snum = V.snum
LEFT JOIN T_bankkey A ON A.num = H.Banknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

CREATE VIEW Q_othPaylist AS
SELECT L.*, H.Billdate, H.Indate, H.pjnum, H.zy, H.czy, H.SetAcc,
       H.khnum, K.khname, K.snum AS khsortnum, KS.sortname AS khsort,
       H.gysnum, V.gysname, V.snum AS gyssortnum, VS.sortname AS gyssort,
       H.Banknum, A.bankkey, H.ygnum, Y.ygname, H.bmnum, D.bmname
FROM B_othPaylist L
LEFT JOIN B_Othpay H ON H.Billnum = L.Billnum
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_khsort KS ON KS.snum = K.snum
LEFT JOIN T_gys V ON V.gysnum = H.gysnum
LEFT JOIN T_gysSort VS ON VS.snum = V.snum
LEFT JOIN T_bankkey A ON A.num = H.Banknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

CREATE VIEW Q_othfarelist AS
SELECT L.*, H.Billdate, H.Indate, H.pjnum, H.zy, H.czy, H.SetAcc,
       H.Banknum, A.bankkey, H.ygnum, Y.ygname, H.bmnum, D.bmname
FROM B_othfarelist L
LEFT JOIN B_Othfare H ON H.Billnum = L.Billnum
LEFT JOIN T_bankkey A ON A.num = H.Banknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;
