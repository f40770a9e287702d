-- ---------------------------------------------------------------------------
-- word book
-- ---------------------------------------------------------------------------

-- The word lists; rows come with the data file, the program only reads them.
CREATE TABLE Z_wordsort (
  Wordtype TEXT COLLATE NOCASE DEFAULT '',     -- list name shown in the tree
  num      TEXT COLLATE NOCASE DEFAULT '',     -- list id, the Sortid of its words
  items    REAL DEFAULT 0                      -- display order
);

-- One row per word. Records store the word text itself, so words are neither
-- unique nor referenced.
CREATE TABLE Z_wordbook (
  id     INTEGER PRIMARY KEY AUTOINCREMENT,    -- creation order
  Sortid TEXT COLLATE NOCASE DEFAULT '',
  Words  TEXT COLLATE NOCASE DEFAULT '',
  py     TEXT COLLATE NOCASE DEFAULT '',       -- pinyin initials of the word
  gd     INTEGER NOT NULL DEFAULT 0            -- built in: neither changed nor deleted
);
CREATE INDEX Z_wordbook_Sortid ON Z_wordbook (Sortid);
