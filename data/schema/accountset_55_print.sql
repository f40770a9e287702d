-- ---------------------------------------------------------------------------
-- print formats: one row per format of a bill title
-- ---------------------------------------------------------------------------
-- Prtset is the file stem of the format's template in the program folder's
-- Report/: account-set number + template key + Prtnum. The templates carry
-- no rows here: a seeded row could not name the number of a set not yet made.
CREATE TABLE SysPrint (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Billname TEXT COLLATE NOCASE DEFAULT '',
  Prtnum   INTEGER DEFAULT 0,
  Prtname  TEXT COLLATE NOCASE DEFAULT '',
  Prtset   TEXT COLLATE NOCASE DEFAULT '',
  Rem      TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX SysPrint_Billname_Prtnum ON SysPrint (Billname, Prtnum);
