-- ---------------------------------------------------------------------------
-- income/expense items and fee items
-- ---------------------------------------------------------------------------

-- Income/expense items: the lines of other receipts and payments. Bill lines
-- and the money ledger (V_BankAllList.PayGettype) store the item's name, not
-- its code, so names may repeat.
CREATE TABLE T_IOitem (
  Autoid INTEGER PRIMARY KEY AUTOINCREMENT,    -- creation order; the selector lists in it
  ionum  TEXT COLLATE NOCASE DEFAULT '',       -- code, typed by hand
  ioname TEXT COLLATE NOCASE DEFAULT '',       -- the name bills store
  iotype TEXT COLLATE NOCASE DEFAULT '',       -- '收入' or '支出'
  rem    TEXT COLLATE NOCASE DEFAULT '',
  py     TEXT COLLATE NOCASE DEFAULT ''        -- pinyin initials of the name
);
CREATE UNIQUE INDEX T_IOitem_ionum ON T_IOitem (ionum);

-- Fee items: the lines of fee bills, stored there by name, which is
-- therefore unique. fynum only orders the list; nothing writes it.
CREATE TABLE T_fare (
  Autoid INTEGER PRIMARY KEY AUTOINCREMENT,    -- creation order; the selector lists in it
  fynum  TEXT COLLATE NOCASE DEFAULT '',
  fyname TEXT COLLATE NOCASE DEFAULT '',
  rem    TEXT COLLATE NOCASE DEFAULT '',
  py     TEXT COLLATE NOCASE DEFAULT ''        -- pinyin initials of the name
);
CREATE UNIQUE INDEX T_fare_fyname ON T_fare (fyname);
