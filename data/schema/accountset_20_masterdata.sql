-- ---------------------------------------------------------------------------
-- master data
-- ---------------------------------------------------------------------------

-- Warehouses. Stock, bill lines, goods and the settings name a warehouse by
-- its code.
CREATE TABLE T_Storage (
  Autoid INTEGER PRIMARY KEY AUTOINCREMENT,    -- creation order
  cknum  TEXT COLLATE NOCASE DEFAULT '',       -- code, typed by hand
  ckname TEXT COLLATE NOCASE DEFAULT '',
  rem    TEXT COLLATE NOCASE DEFAULT '',
  py     TEXT COLLATE NOCASE DEFAULT ''        -- pinyin initials of the name
);
CREATE UNIQUE INDEX T_Storage_cknum ON T_Storage (cknum);

-- Settlement accounts: the cash box and the bank accounts. The ledger, bill
-- headers and the settings name an account by its code.
CREATE TABLE T_bankkey (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  num        TEXT COLLATE NOCASE DEFAULT '',   -- code; the cash account is '0001'
  Bankkey    TEXT COLLATE NOCASE DEFAULT '',   -- name
  keynum     TEXT COLLATE NOCASE DEFAULT '',   -- bank account number
  orgbalance REAL DEFAULT 0,                   -- opening balance
  balance    REAL DEFAULT 0,                   -- current balance, recomputed from the money ledger
  rem        TEXT COLLATE NOCASE DEFAULT '',
  py         TEXT COLLATE NOCASE DEFAULT ''
);
CREATE UNIQUE INDEX T_bankkey_num ON T_bankkey (num);
