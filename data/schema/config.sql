-- Configuration database Configs.qdb: the list of account sets.
-- Text compares without regard to case (account-set codes "A01" and "a01" are the same set).

-- account sets
CREATE TABLE Dbset (
  id        INTEGER PRIMARY KEY AUTOINCREMENT,
  dbnum     TEXT COLLATE NOCASE DEFAULT '',
  dbname    TEXT COLLATE NOCASE DEFAULT '',
  Compname  TEXT COLLATE NOCASE DEFAULT '',
  CompTel   TEXT COLLATE NOCASE DEFAULT '',
  CompAdd   TEXT COLLATE NOCASE DEFAULT '',
  CreatDate TEXT,                              -- yyyy-mm-dd
  Stat      INTEGER NOT NULL DEFAULT 0,
  Fettle    TEXT COLLATE NOCASE DEFAULT '',
  dbpath    TEXT COLLATE NOCASE DEFAULT ''
);
