-- Rights rows of report windows that have no menu item of their own: the
-- window caption is the key its run, print and export rights are read by.
INSERT INTO UserMod (Username, Modid, Modname, Sortname, Sortname2, IsRun, Isadd, IsEdit, Isdel, Isfind, IsPrint, IsOut, IsTabrow) VALUES
  ('Admin', 'N144', '其它收付款查询表', '报表查询', '资金报表',     '√', '○', '○', '○', '√', '√', '√', '√'),
  ('Admin', '',     '明细账簿',         '报表查询', '经营分析报表', '√', '○', '○', '○', '√', '√', '√', '√');
