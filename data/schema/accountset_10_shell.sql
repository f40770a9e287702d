-- Account-set tables the shell reads and upgrades: the three category trees,
-- the scratch tables of the receivable and payable detail reports and the
-- stock-take lines.

-- ---------------------------------------------------------------------------
-- category trees (goods, customers, suppliers): same layout, root "00"
-- ---------------------------------------------------------------------------

CREATE TABLE T_GoodsSort (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,   -- order of creation
  Snum     TEXT COLLATE NOCASE DEFAULT '',      -- code: parent's code + two digits
  Pnum     TEXT COLLATE NOCASE DEFAULT '',      -- parent's code, '0' for the root
  Sortname TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX T_GoodsSort_Snum ON T_GoodsSort (Snum);
CREATE INDEX T_GoodsSort_Pnum ON T_GoodsSort (Pnum);

CREATE TABLE T_khsort (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Snum     TEXT COLLATE NOCASE DEFAULT '',
  Pnum     TEXT COLLATE NOCASE DEFAULT '',
  Sortname TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX T_khsort_Snum ON T_khsort (Snum);
CREATE INDEX T_khsort_Pnum ON T_khsort (Pnum);

CREATE TABLE T_gysSort (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Snum     TEXT COLLATE NOCASE DEFAULT '',
  Pnum     TEXT COLLATE NOCASE DEFAULT '',
  Sortname TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX T_gysSort_Snum ON T_gysSort (Snum);
CREATE INDEX T_gysSort_Pnum ON T_gysSort (Pnum);

-- ---------------------------------------------------------------------------
-- report scratch tables: the rows of the last receivable / payable detail
-- query, in the order they were written (Autoid)
-- ---------------------------------------------------------------------------

CREATE TABLE TempYsklist (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  billnum    TEXT COLLATE NOCASE DEFAULT '',
  billdate   TEXT,
  billtype   TEXT COLLATE NOCASE DEFAULT '',
  paygettype TEXT COLLATE NOCASE DEFAULT '',
  YusSum     REAL DEFAULT 0,                    -- advance received on this line
  Addsum     REAL DEFAULT 0,
  Decsum     REAL DEFAULT 0,
  Balancesum REAL DEFAULT 0,
  zy         TEXT COLLATE NOCASE DEFAULT '',
  pjnum      TEXT COLLATE NOCASE DEFAULT '',
  ygname     TEXT COLLATE NOCASE DEFAULT '',
  bmname     TEXT COLLATE NOCASE DEFAULT ''
);

CREATE TABLE TempYfklist (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  billnum    TEXT COLLATE NOCASE DEFAULT '',
  billdate   TEXT,
  billtype   TEXT COLLATE NOCASE DEFAULT '',
  paygettype TEXT COLLATE NOCASE DEFAULT '',
  YufSum     REAL DEFAULT 0,                    -- advance paid on this line
  Addsum     REAL DEFAULT 0,
  Decsum     REAL DEFAULT 0,
  Balancesum REAL DEFAULT 0,
  zy         TEXT COLLATE NOCASE DEFAULT '',
  pjnum      TEXT COLLATE NOCASE DEFAULT '',
  ygname     TEXT COLLATE NOCASE DEFAULT '',
  bmname     TEXT COLLATE NOCASE DEFAULT ''
);

-- ---------------------------------------------------------------------------
-- stock-take lines (key Billnum + Rownum)
-- ---------------------------------------------------------------------------

CREATE TABLE B_OthGoodsPDList (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum     TEXT COLLATE NOCASE DEFAULT '',
  Rownum      INTEGER DEFAULT 0,                -- line number 1..n in grid order
  goodsnum    TEXT COLLATE NOCASE DEFAULT '',
  cknum       TEXT COLLATE NOCASE DEFAULT '',
  Quantity    REAL DEFAULT 0,                   -- book quantity when the line was filled
  Price       REAL DEFAULT 0,                   -- book cost price at that time
  Unitsum     REAL DEFAULT 0,
  PdQuan      REAL DEFAULT 0,                   -- counted quantity
  PdPrice     REAL DEFAULT 0,                   -- counted unit price
  MoreQuan    REAL DEFAULT 0,                   -- PdQuan - Quantity
  MoreUnitsum REAL DEFAULT 0,
  Rem         TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX B_OthGoodsPDList_Billnum_Rownum ON B_OthGoodsPDList (Billnum, Rownum);
