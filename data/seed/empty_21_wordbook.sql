-- The word lists of a new account set.
INSERT INTO Z_wordsort (Wordtype, num, items) VALUES
  ('计量单位', '01', 1),
  ('区域',     '02', 2),
  ('职务',     '03', 3),
  ('籍贯',     '05', 4),
  ('学历',     '06', 5),
  ('摘要',     '07', 6);
