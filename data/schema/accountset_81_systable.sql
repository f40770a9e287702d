-- ---------------------------------------------------------------------------
-- SysTable: the data tables and their roles
-- ---------------------------------------------------------------------------
-- Conventions as in accountset.sql. TabType: 'Z' master data (kept when only
-- the business data are cleared), 'Q' opening and current stock, 'B' bills,
-- ledgers and the log, 'M' price history, queues, work, month and report
-- tables. Tabtype2 'B' marks the tables with Billdate and SetAcc (the ones a
-- month close marks). The rows are template rows: an older set gets those it
-- lacks when it is opened. The program checks every name read here against
-- its own list (src/period/systable.cpp); a table added later goes into both.
-- Users and rights, settings, the version, this table, column layouts, print
-- formats, lookup columns, the import tables and the word-list categories are
-- never listed: no clearing may reach them.

CREATE TABLE SysTable (
  Autoid    INTEGER PRIMARY KEY AUTOINCREMENT,
  Tabname   TEXT COLLATE NOCASE DEFAULT '',
  TabType   TEXT COLLATE NOCASE DEFAULT '',
  Tabtype2  TEXT COLLATE NOCASE DEFAULT ''
);
CREATE UNIQUE INDEX SysTable_Tabname ON SysTable (Tabname);

INSERT INTO SysTable (Tabname, TabType, Tabtype2) VALUES
  ('T_Goods', 'Z', ''),
  ('T_GoodsSort', 'Z', ''),
  ('T_kh', 'Z', ''),
  ('T_khsort', 'Z', ''),
  ('T_gys', 'Z', ''),
  ('T_gysSort', 'Z', ''),
  ('T_Storage', 'Z', ''),
  ('T_bankkey', 'Z', ''),
  ('T_Dept', 'Z', ''),
  ('T_Employee', 'Z', ''),
  ('T_IOitem', 'Z', ''),
  ('T_fare', 'Z', ''),
  ('Z_wordbook', 'Z', ''),
  ('FirstStockpile', 'Q', ''),
  ('Stockpile', 'Q', ''),
  ('B_Goodsin', 'B', 'B'),
  ('B_Goodsinlist', 'B', ''),
  ('B_Ginback', 'B', 'B'),
  ('B_GinbackList', 'B', ''),
  ('B_Ginorder', 'B', 'B'),
  ('B_Ginorderlist', 'B', ''),
  ('B_Goodsout', 'B', 'B'),
  ('B_GoodsOutList', 'B', ''),
  ('B_Goutback', 'B', 'B'),
  ('B_Goutbacklist', 'B', ''),
  ('B_Goutorder', 'B', 'B'),
  ('B_Goutorderlist', 'B', ''),
  ('B_othGoodsin', 'B', 'B'),
  ('B_othGoodsinlist', 'B', ''),
  ('B_othGoodsout', 'B', 'B'),
  ('B_othGoodsoutlist', 'B', ''),
  ('B_othGoodsDB', 'B', 'B'),
  ('B_othGoodsdbList', 'B', ''),
  ('B_OthGoodsPD', 'B', 'B'),
  ('B_OthGoodsPDList', 'B', ''),
  ('B_othGoodstj', 'B', 'B'),
  ('B_othGoodstjlist', 'B', ''),
  ('B_Get', 'B', 'B'),
  ('B_Getlist', 'B', ''),
  ('B_Pay', 'B', 'B'),
  ('B_Paylist', 'B', ''),
  ('B_Othget', 'B', 'B'),
  ('B_othgetlist', 'B', ''),
  ('B_Othpay', 'B', 'B'),
  ('B_othPaylist', 'B', ''),
  ('B_Othfare', 'B', 'B'),
  ('B_othfarelist', 'B', ''),
  ('B_othhx', 'B', 'B'),
  ('B_othhxlist', 'B', ''),
  ('B_Cwbankdb', 'B', 'B'),
  ('B_Cwyfkchange', 'B', 'B'),
  ('B_Cwyskchange', 'B', 'B'),
  ('B_Cwzjchange', 'B', 'B'),
  ('V_GoodsAllList', 'B', 'B'),
  ('V_BankAllList', 'B', 'B'),
  ('Syslogs', 'B', ''),
  ('v_inprice', 'M', ''),
  ('v_Outprice', 'M', ''),
  ('Oth_GoodsEdit', 'M', ''),
  ('Oth_GoodsEdit2', 'M', ''),
  ('TempHsBill', 'M', ''),
  ('TempMonHsbill', 'M', ''),
  ('T_GoodsMoncb', 'M', ''),
  ('V_MonOverGoods', 'M', ''),
  ('V_MonAllSums', 'M', ''),
  ('V_MonGoods', 'M', ''),
  ('V_MonJyzk', 'M', ''),
  ('V_MonWl', 'M', ''),
  ('V_MonXsSums', 'M', ''),
  ('V_MonYwSums', 'M', ''),
  ('V_MonZj', 'M', ''),
  ('TempYfklist', 'M', ''),
  ('TempYsklist', 'M', ''),
  ('TempZcfz', 'M', ''),
  ('Tempbanklist', 'M', ''),
  ('Tempckiomx', 'M', ''),
  ('Tempwldz', 'M', ''),
  ('TempwldzMx', 'M', '');
