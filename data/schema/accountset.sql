-- Account-set data file (QXTStandData.qdb and the two templates).
--
-- Conventions: text is COLLATE NOCASE (the program compares text without regard
-- to case), yes/no is INTEGER 0/1 and never NULL, numbers are REAL DEFAULT 0,
-- dates are TEXT 'yyyy-mm-dd'. Each subsystem appends its tables under its own
-- header below.

-- ---------------------------------------------------------------------------
-- shell
-- ---------------------------------------------------------------------------

-- Data-file version: one row (id 1); a file is an account set only when SysName
-- carries the format tag.
CREATE TABLE SysVersion (
  Autoid    INTEGER PRIMARY KEY AUTOINCREMENT,
  id        INTEGER NOT NULL DEFAULT 1,
  SysVernum TEXT COLLATE NOCASE DEFAULT '',
  SysName   TEXT COLLATE NOCASE DEFAULT ''
);

-- Settings: the single row Autoid 1, shipped with the template and only ever
-- updated. Column defaults are the values of the settings window's restore
-- defaults. "add" is an SQL keyword: always write it quoted.
CREATE TABLE SysSetup (
  Autoid       INTEGER PRIMARY KEY AUTOINCREMENT,
  -- company
  Groupname    TEXT COLLATE NOCASE DEFAULT '',
  fman         TEXT COLLATE NOCASE DEFAULT '',
  tel          TEXT COLLATE NOCASE DEFAULT '',
  "add"        TEXT COLLATE NOCASE DEFAULT '',
  lxman        TEXT COLLATE NOCASE DEFAULT '',
  khyh         TEXT COLLATE NOCASE DEFAULT '',
  yhzh         TEXT COLLATE NOCASE DEFAULT '',
  dwsh         TEXT COLLATE NOCASE DEFAULT '',
  -- account-set state
  SetDate      TEXT,
  StartDate    TEXT,
  NowDate      TEXT,
  SysStat      INTEGER NOT NULL DEFAULT 0,
  Sysover      INTEGER NOT NULL DEFAULT 0,
  -- options
  OutPriceSet  TEXT COLLATE NOCASE DEFAULT '0',
  InPriceSet   TEXT COLLATE NOCASE DEFAULT '0',
  fkc          INTEGER NOT NULL DEFAULT 0,
  IsFstockover INTEGER NOT NULL DEFAULT 0,
  MustSelyg    INTEGER NOT NULL DEFAULT 0,
  Mustzh       INTEGER NOT NULL DEFAULT 0,
  SaveFalsh    INTEGER NOT NULL DEFAULT 0,
  updowncall   INTEGER NOT NULL DEFAULT 1,
  cknum        TEXT COLLATE NOCASE DEFAULT '',
  banknum      TEXT COLLATE NOCASE DEFAULT '',
  Qutdian      INTEGER DEFAULT 2,
  Pricedian    INTEGER DEFAULT 2,
  Sumdian      INTEGER DEFAULT 2,
  Taxrate      REAL DEFAULT 13,
  TaxPrice     INTEGER NOT NULL DEFAULT 0,
  outpricets   INTEGER NOT NULL DEFAULT 1,
  zerohint     INTEGER NOT NULL DEFAULT 1,
  khce         INTEGER NOT NULL DEFAULT 1,
  Colum5       INTEGER NOT NULL DEFAULT 1,
  zsman        INTEGER NOT NULL DEFAULT 0,
  Autonum      INTEGER NOT NULL DEFAULT 1,
  czyonly      INTEGER NOT NULL DEFAULT 1,
  UserNoCkz    INTEGER NOT NULL DEFAULT 0,
  Autolxman    INTEGER NOT NULL DEFAULT 1,
  Outsysts     INTEGER NOT NULL DEFAULT 1,
  OutBackts    INTEGER NOT NULL DEFAULT 1,
  RepCap       TEXT COLLATE NOCASE DEFAULT '',
  BillList     INTEGER DEFAULT 40
);

-- Users of the account set. Psd holds a libsodium hash (or a clear-text value
-- from an older file); it keeps binary collation because passwords compare
-- case-sensitively.
CREATE TABLE Users (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Username TEXT COLLATE NOCASE DEFAULT '',
  Psd      TEXT DEFAULT '',
  Usermod  TEXT COLLATE NOCASE DEFAULT ''
);

-- Rights: one row per user and module, Autoid in the order of the rights tree.
-- Right cells hold '√' granted, 'ㄨ' refused or '○' not applicable.
CREATE TABLE UserMod (
  Autoid    INTEGER PRIMARY KEY AUTOINCREMENT,
  Username  TEXT COLLATE NOCASE DEFAULT '',
  Modid     TEXT COLLATE NOCASE DEFAULT '',
  Modname   TEXT COLLATE NOCASE DEFAULT '',
  Sortname  TEXT COLLATE NOCASE DEFAULT '',
  Sortname2 TEXT COLLATE NOCASE DEFAULT '',
  IsRun     TEXT COLLATE NOCASE DEFAULT '○',
  Isadd     TEXT COLLATE NOCASE DEFAULT '○',
  IsEdit    TEXT COLLATE NOCASE DEFAULT '○',
  Isdel     TEXT COLLATE NOCASE DEFAULT '○',
  Isfind    TEXT COLLATE NOCASE DEFAULT '○',
  IsPrint   TEXT COLLATE NOCASE DEFAULT '○',
  IsOut     TEXT COLLATE NOCASE DEFAULT '○',
  IsTabrow  TEXT COLLATE NOCASE DEFAULT '○'
);
-- Every rights check looks a row up by module and user.
CREATE INDEX UserMod_Username_Modname ON UserMod (Username, Modname);

-- Operation log.
CREATE TABLE Syslogs (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Username TEXT COLLATE NOCASE DEFAULT '',
  cztype   TEXT COLLATE NOCASE DEFAULT '',
  Modname  TEXT COLLATE NOCASE DEFAULT '',
  Somelist TEXT COLLATE NOCASE DEFAULT '',
  Dates    TEXT,                               -- yyyy-mm-dd HH:mm:ss
  Indates  TEXT                                -- yyyy-mm-dd
);
-- The log browser filters and prunes by day.
CREATE INDEX Syslogs_Indates ON Syslogs (Indates);

-- Grid column layouts: one row per layout key and column, with the defaults
-- in the Rep* columns.
CREATE TABLE TableSetup (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  Talname    TEXT COLLATE NOCASE DEFAULT '',
  Colkey     TEXT COLLATE NOCASE DEFAULT '',
  Colname    TEXT COLLATE NOCASE DEFAULT '',
  Colnum     INTEGER DEFAULT 0,
  width      INTEGER DEFAULT 0,
  vis        INTEGER NOT NULL DEFAULT 1,
  RepColname TEXT COLLATE NOCASE DEFAULT '',
  RepColnum  INTEGER DEFAULT 0,
  RepWidth   INTEGER DEFAULT 0,
  Repvis     INTEGER NOT NULL DEFAULT 1,
  MustVis    INTEGER NOT NULL DEFAULT 0
);
-- Windows load their layout by key.
CREATE INDEX TableSetup_Talname ON TableSetup (Talname);
