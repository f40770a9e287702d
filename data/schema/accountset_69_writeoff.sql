-- ---------------------------------------------------------------------------
-- fund bills: the write-off (ZJHX), which applies a party's advances to its
-- open sales-out or purchase-in bills without moving money
-- ---------------------------------------------------------------------------

-- Write-off header; its lines are B_othhxlist.
CREATE TABLE B_othhx (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum  TEXT COLLATE NOCASE DEFAULT '',
  Billdate TEXT,
  Indate   TEXT,
  khnum    TEXT COLLATE NOCASE DEFAULT '',     -- customer write-off
  gysnum   TEXT COLLATE NOCASE DEFAULT '',     -- supplier write-off
  Hxtype   TEXT COLLATE NOCASE DEFAULT '',     -- 预收冲应收 / 预付冲应付
  hxsum    REAL DEFAULT 0,                     -- the advances applied (sum of grid 1)
  ygnum    TEXT COLLATE NOCASE DEFAULT '',
  bmnum    TEXT COLLATE NOCASE DEFAULT '',
  zy       TEXT COLLATE NOCASE DEFAULT '',
  pjnum    TEXT COLLATE NOCASE DEFAULT '',
  czy      TEXT COLLATE NOCASE DEFAULT '',
  SetAcc   INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX B_othhx_Billnum ON B_othhx (Billnum);
-- a new number reads the day's last one straight off this index
CREATE INDEX B_othhx_BillDay ON B_othhx (substr(billnum,5,8), substr(billnum,-4), billnum);
CREATE INDEX B_othhx_Billdate ON B_othhx (Billdate);
CREATE INDEX B_othhx_khnum ON B_othhx (khnum);
CREATE INDEX B_othhx_gysnum ON B_othhx (gysnum);

-- A write-off's lines are loaded, printed and deleted by its number.
CREATE INDEX B_othhxlist_billnum ON B_othhxlist (billnum, Gridnum, Rownum);

-- Headers with both parties and their classes, staff names and the amount as
-- Totsum, which the lookup lists for every bill.
CREATE VIEW Q_othhx AS
SELECT H.*, H.hxsum AS Totsum,
       K.khname, KS.sortname AS khsort, K.snum AS khsortnum,
       V.gysname, VS.sortname AS gyssort, V.snum AS gyssortnum,
       Y.ygname, D.bmname
FROM B_othhx H
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_khsort KS ON KS.snum = K.snum
LEFT JOIN T_gys V ON V.gysnum = H.gysnum
LEFT JOIN T_gysSort VS ON VS.snum = V.snum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

-- One row per line of either grid with its bill's date, kind, parties and staff.
CREATE VIEW Q_othhxlist AS
SELECT L.*, H.Billdate, H.Indate, H.Hxtype, H.khnum, K.khname, H.gysnum, V.gysname,
       H.ygnum, Y.ygname, H.bmnum, D.bmname, H.pjnum, H.zy, H.czy, H.SetAcc
FROM B_othhxlist L
LEFT JOIN B_othhx H ON H.Billnum = L.billnum
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_gys V ON V.gysnum = H.gysnum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;
