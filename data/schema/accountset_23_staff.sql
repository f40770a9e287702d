-- ---------------------------------------------------------------------------
-- departments and employees
-- ---------------------------------------------------------------------------

-- Departments, a flat list. Bill headers and both ledgers name a department
-- by its code; the employee windows find one by its name.
CREATE TABLE T_Dept (
  Autoid INTEGER PRIMARY KEY AUTOINCREMENT,    -- creation order: the order of the department trees
  bmnum  TEXT COLLATE NOCASE DEFAULT '',       -- code, typed by hand
  bmname TEXT COLLATE NOCASE DEFAULT '',
  rem    TEXT COLLATE NOCASE DEFAULT '',
  py     TEXT COLLATE NOCASE DEFAULT ''        -- pinyin initials of the name
);
CREATE UNIQUE INDEX T_Dept_bmnum ON T_Dept (bmnum);

-- Employees: the handlers of bills (ygnum in bill headers and both ledgers).
-- "add" is an SQL keyword: always write it quoted.
CREATE TABLE T_Employee (
  Autoid  INTEGER PRIMARY KEY AUTOINCREMENT,   -- automatic codes follow the newest "YG" row by it
  ygnum   TEXT COLLATE NOCASE DEFAULT '',      -- code; automatic codes are "YG" and 4 digits
  ygname  TEXT COLLATE NOCASE DEFAULT '',
  sex     TEXT COLLATE NOCASE DEFAULT '',      -- "男" or "女"
  age     REAL DEFAULT 0,
  jg      TEXT COLLATE NOCASE DEFAULT '',      -- native place
  sr      TEXT DEFAULT '',                     -- birth date
  sfznum  TEXT COLLATE NOCASE DEFAULT '',      -- identity card number
  "add"   TEXT COLLATE NOCASE DEFAULT '',      -- home address
  tel     TEXT COLLATE NOCASE DEFAULT '',
  phone   TEXT COLLATE NOCASE DEFAULT '',
  wh      TEXT COLLATE NOCASE DEFAULT '',      -- education, a word of word list "06"
  bmnum   TEXT COLLATE NOCASE DEFAULT '',      -- department code, set only by the department picker
  bmname  TEXT COLLATE NOCASE DEFAULT '',      -- department name as shown in the dialog
  zwsort  TEXT COLLATE NOCASE DEFAULT '',      -- post type
  zw      TEXT COLLATE NOCASE DEFAULT '',      -- post, a word of word list "03"
  indate  TEXT DEFAULT '',                     -- entry date
  outdate TEXT DEFAULT '',                     -- contract date
  email   TEXT COLLATE NOCASE DEFAULT '',
  rem     TEXT COLLATE NOCASE DEFAULT '',
  stop    INTEGER NOT NULL DEFAULT 0,          -- has left: selectors leave the employee out
  py      TEXT COLLATE NOCASE DEFAULT '',      -- pinyin initials of the name
  lrdate  TEXT DEFAULT ''                      -- date the record was added
);
CREATE UNIQUE INDEX T_Employee_ygnum ON T_Employee (ygnum);
CREATE INDEX T_Employee_bmnum ON T_Employee (bmnum);
