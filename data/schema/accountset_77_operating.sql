-- ---------------------------------------------------------------------------
-- operating status analysis: the eighteen fixed item rows
-- ---------------------------------------------------------------------------
-- Conventions as in accountset.sql. The rows come with the set and are never
-- added or removed: the analysis writes only Sums (the range) and AllSums
-- (the whole life) and puts both back to 0 when its window closes. The seven
-- items in 【】 are totals without a detail list of their own.

CREATE TABLE Tempworklist (
  Autoid    INTEGER PRIMARY KEY AUTOINCREMENT,
  items     TEXT COLLATE NOCASE DEFAULT '',    -- "01" to "18"
  Itemsname TEXT COLLATE NOCASE DEFAULT '',
  Sums      REAL DEFAULT 0,
  AllSums   REAL DEFAULT 0
);
-- One row per code: an older set gets a missing row by its code.
CREATE UNIQUE INDEX Tempworklist_items ON Tempworklist (items);

INSERT INTO Tempworklist (items, Itemsname, Sums, AllSums) VALUES
  ('01', '【收入总计】',     0, 0),
  ('02', '销售收入',         0, 0),
  ('03', '【库存其它收入】', 0, 0),
  ('04', '其它入库收入',     0, 0),
  ('05', '库存盘点收入',     0, 0),
  ('06', '调拨差价收入',     0, 0),
  ('07', '商品调价收入',     0, 0),
  ('08', '其它收款收入',     0, 0),
  ('09', '【财务调账收入】', 0, 0),
  ('10', '【支出总计】',     0, 0),
  ('11', '销售成本',         0, 0),
  ('12', '【库存其它支出】', 0, 0),
  ('13', '其它出库支出',     0, 0),
  ('14', '库存盘点亏损',     0, 0),
  ('15', '其它付款支出',     0, 0),
  ('16', '费用支出',         0, 0),
  ('17', '【财务调账支出】', 0, 0),
  ('18', '【利润】',         0, 0);
