-- ---------------------------------------------------------------------------
-- import from Excel
-- ---------------------------------------------------------------------------

-- The importable fields of goods, customers and suppliers, one row per
-- field. The rows come with the data file; the import dialog only fills and
-- clears the working columns indata, indatanum and Datas.
CREATE TABLE Oth_indata (
  Autoid    INTEGER PRIMARY KEY AUTOINCREMENT, -- display and processing order
  Modname   TEXT COLLATE NOCASE DEFAULT '',    -- 'goods' (T_Goods), 'kh' (T_kh), 'gys' (T_gys)
  fieldname TEXT COLLATE NOCASE DEFAULT '',    -- column of the target table
  colname   TEXT COLLATE NOCASE DEFAULT '',    -- field name shown to the user
  coltype   TEXT COLLATE NOCASE DEFAULT '',    -- '文本' or '数字'
  rem       TEXT COLLATE NOCASE DEFAULT '',
  isMastIn  INTEGER NOT NULL DEFAULT 0,        -- required: must be paired and filled
  Isnum     INTEGER NOT NULL DEFAULT 0,        -- the record's code
  indata    TEXT COLLATE NOCASE DEFAULT '',    -- working: the paired sheet title
  indatanum TEXT COLLATE NOCASE DEFAULT '',    -- working: that title's column number
  Datas     TEXT COLLATE NOCASE DEFAULT ''     -- working: the value being imported
);

-- Working list of the titles of the sheet being imported.
CREATE TABLE Oth_Tempindata (
  itemsnum  TEXT COLLATE NOCASE DEFAULT '',    -- sheet column number
  itemsname TEXT COLLATE NOCASE DEFAULT ''     -- trimmed title text
);
