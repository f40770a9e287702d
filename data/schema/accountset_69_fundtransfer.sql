-- ---------------------------------------------------------------------------
-- fund transfer (ZJDB): money moved from one settlement account to another
-- ---------------------------------------------------------------------------

-- A header only: the out-account pays dbsum, the in-account receives it.
CREATE TABLE B_Cwbankdb (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum    TEXT COLLATE NOCASE DEFAULT '',
  Billdate   TEXT,
  Indate     TEXT,
  Outbanknum TEXT COLLATE NOCASE DEFAULT '',
  Inbanknum  TEXT COLLATE NOCASE DEFAULT '',
  ygnum      TEXT COLLATE NOCASE DEFAULT '',
  bmnum      TEXT COLLATE NOCASE DEFAULT '',
  dbsum      REAL DEFAULT 0,
  pjnum      TEXT COLLATE NOCASE DEFAULT '',
  zy         TEXT COLLATE NOCASE DEFAULT '',
  czy        TEXT COLLATE NOCASE DEFAULT '',
  SetAcc     INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX B_Cwbankdb_Billnum ON B_Cwbankdb (Billnum);
-- a new number reads the day's last one straight off this index
CREATE INDEX B_Cwbankdb_BillDay ON B_Cwbankdb (substr(Billnum,5,8), substr(Billnum,-4), Billnum);
CREATE INDEX B_Cwbankdb_Billdate ON B_Cwbankdb (Billdate);

-- The window, the lookup and the print format read the accounts' names; the
-- lookup lists the transferred amount as Totsum, like every other bill.
CREATE VIEW Q_Cwbankdb AS
SELECT H.*, H.dbsum AS Totsum, O.bankkey AS Outbankname, I.bankkey AS inbankname, Y.ygname, D.bmname
FROM B_Cwbankdb H
LEFT JOIN T_bankkey O ON O.num = H.Outbanknum
LEFT JOIN T_bankkey I ON I.num = H.Inbanknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;
