-- ---------------------------------------------------------------------------
-- bill frame: lookup columns, receipt and payment bills, write-off lines
-- ---------------------------------------------------------------------------
-- Conventions as in accountset.sql. The receipt, payment and write-off tables
-- hold here the columns the goods bills write and guard on; the fund bills
-- complete them.

-- Result columns of the bill lookup, per bill title.
CREATE TABLE Findbillcol (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Billtype TEXT COLLATE NOCASE DEFAULT '',
  colnum   INTEGER DEFAULT 0,
  colname  TEXT COLLATE NOCASE DEFAULT '',
  colkey   TEXT COLLATE NOCASE DEFAULT '',
  colwidth INTEGER DEFAULT 80
);
CREATE INDEX Findbillcol_Billtype ON Findbillcol (Billtype, colnum);

-- Receipt bill header (XSSK); rows a goods bill generated carry oldtrue.
CREATE TABLE B_Get (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum    TEXT COLLATE NOCASE DEFAULT '',
  Billdate   TEXT,
  Indate     TEXT,
  khnum      TEXT COLLATE NOCASE DEFAULT '',
  GetType    TEXT COLLATE NOCASE DEFAULT '',
  Getsum     REAL DEFAULT 0,
  yhsum      REAL DEFAULT 0,                  -- discount granted on the settled items
  Pregetsum  REAL DEFAULT 0,
  Prebacksum REAL DEFAULT 0,
  Banknum    TEXT COLLATE NOCASE DEFAULT '',
  ygnum      TEXT COLLATE NOCASE DEFAULT '',
  bmnum      TEXT COLLATE NOCASE DEFAULT '',
  czy        TEXT COLLATE NOCASE DEFAULT '',
  pjnum      TEXT COLLATE NOCASE DEFAULT '',
  zy         TEXT COLLATE NOCASE DEFAULT '',
  SetAcc     INTEGER NOT NULL DEFAULT 0,
  oldbillnum TEXT COLLATE NOCASE DEFAULT '',
  oldtrue    INTEGER NOT NULL DEFAULT 0,
  oldover    INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX B_Get_Billnum ON B_Get (Billnum);
-- a new number reads the day's last one straight off this index
CREATE INDEX B_Get_BillDay ON B_Get (substr(Billnum,5,8), substr(Billnum,-4), Billnum);
CREATE INDEX B_Get_oldbillnum ON B_Get (oldbillnum);

-- Receipt lines: one per settled source item.
CREATE TABLE B_Getlist (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum     TEXT COLLATE NOCASE DEFAULT '',
  oldBillnum  TEXT COLLATE NOCASE DEFAULT '',
  oldBilltype TEXT COLLATE NOCASE DEFAULT '',
  oldBilldate TEXT,
  oldTotsum   REAL DEFAULT 0,
  yesGet      REAL DEFAULT 0,
  noGet       REAL DEFAULT 0,
  yhGet       REAL DEFAULT 0,
  ThisGet     REAL DEFAULT 0,
  oldtrue     INTEGER NOT NULL DEFAULT 0,
  Rownum      INTEGER DEFAULT 0,
  rem         TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX B_Getlist_Billnum ON B_Getlist (Billnum);
CREATE INDEX B_Getlist_oldBillnum ON B_Getlist (oldBillnum);

-- Payment bill header (JHFK): the supplier-side twin of B_Get.
CREATE TABLE B_Pay (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum    TEXT COLLATE NOCASE DEFAULT '',
  Billdate   TEXT,
  Indate     TEXT,
  gysnum     TEXT COLLATE NOCASE DEFAULT '',
  PayType    TEXT COLLATE NOCASE DEFAULT '',
  Paysum     REAL DEFAULT 0,
  yhsum      REAL DEFAULT 0,                  -- discount granted on the settled items
  Prepaysum  REAL DEFAULT 0,
  Prebacksum REAL DEFAULT 0,
  Banknum    TEXT COLLATE NOCASE DEFAULT '',
  ygnum      TEXT COLLATE NOCASE DEFAULT '',
  bmnum      TEXT COLLATE NOCASE DEFAULT '',
  czy        TEXT COLLATE NOCASE DEFAULT '',
  pjnum      TEXT COLLATE NOCASE DEFAULT '',
  zy         TEXT COLLATE NOCASE DEFAULT '',
  SetAcc     INTEGER NOT NULL DEFAULT 0,
  oldbillnum TEXT COLLATE NOCASE DEFAULT '',
  oldtrue    INTEGER NOT NULL DEFAULT 0,
  oldover    INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX B_Pay_Billnum ON B_Pay (Billnum);
-- a new number reads the day's last one straight off this index
CREATE INDEX B_Pay_BillDay ON B_Pay (substr(Billnum,5,8), substr(Billnum,-4), Billnum);
CREATE INDEX B_Pay_oldbillnum ON B_Pay (oldbillnum);

CREATE TABLE B_Paylist (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum     TEXT COLLATE NOCASE DEFAULT '',
  oldBillnum  TEXT COLLATE NOCASE DEFAULT '',
  oldBilltype TEXT COLLATE NOCASE DEFAULT '',
  oldBilldate TEXT,
  oldTotsum   REAL DEFAULT 0,
  yespay      REAL DEFAULT 0,
  nopay       REAL DEFAULT 0,
  yhpay       REAL DEFAULT 0,
  Thispay     REAL DEFAULT 0,
  oldtrue     INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX B_Paylist_Billnum ON B_Paylist (Billnum);
CREATE INDEX B_Paylist_oldBillnum ON B_Paylist (oldBillnum);

-- Write-off lines (ZJHX): the bills or advances a write-off settled. Grid 1
-- holds the advances, grid 2 the open bills (key Billnum + Gridnum + Rownum).
CREATE TABLE B_othhxlist (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  billnum     TEXT COLLATE NOCASE DEFAULT '',
  oldbillnum  TEXT COLLATE NOCASE DEFAULT '',
  Thissum     REAL DEFAULT 0,                  -- amount of the named item this write-off settled
  Gridnum     INTEGER DEFAULT 0,               -- 1 advances, 2 open bills
  Rownum      INTEGER DEFAULT 0,               -- 1..n in grid order
  oldbilltype TEXT COLLATE NOCASE DEFAULT '',
  oldbilldate TEXT,
  oldtotsum   REAL DEFAULT 0,
  yessum      REAL DEFAULT 0,                  -- settled or used before this write-off
  yhsum       REAL DEFAULT 0,                  -- the bill's discount (grid 2 only)
  nosum       REAL DEFAULT 0,                  -- still open before this write-off
  rem         TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX B_othhxlist_oldbillnum ON B_othhxlist (oldbillnum);
