-- The fields the import from Excel can fill, in the order it shows them:
-- code and name first.
INSERT INTO Oth_indata (Modname, fieldname, colname, coltype, rem, isMastIn, Isnum) VALUES
  ('goods', 'Goodsnum',  '商品编码',   '文本', '必填，编码唯一',       1, 1),
  ('goods', 'Goodsname', '商品名称',   '文本', '必填',                 1, 0),
  ('goods', 'spec',      '规格型号',   '文本', '',                     0, 0),
  ('goods', 'units',     '计量单位',   '文本', '',                     0, 0),
  ('goods', 'Bar',       '条形码',     '文本', '',                     0, 0),
  ('goods', 'candi',     '产地',       '文本', '',                     0, 0),
  ('goods', 'hw',        '货位',       '文本', '',                     0, 0),
  ('goods', 'rem',       '备注',       '文本', '',                     0, 0),
  ('goods', 'Minstock',  '最低库存',   '数字', '为空时导入为0，不是数字时不导入并提示所在行', 0, 0),
  ('goods', 'Maxstock',  '最高库存',   '数字', '为空时导入为0，不是数字时不导入并提示所在行', 0, 0),
  ('goods', 'jhprice',   '进货参考价', '数字', '为空时导入为0，不是数字时不导入并提示所在行', 0, 0),
  ('goods', 'lsprice',   '零售参考价', '数字', '为空时导入为0，不是数字时不导入并提示所在行', 0, 0),
  ('goods', 'pfprice',   '批发参考价', '数字', '为空时导入为0，不是数字时不导入并提示所在行', 0, 0),
  ('goods', 'Vipprice',  '会员客户价', '数字', '为空时导入为0，不是数字时不导入并提示所在行', 0, 0),
  ('goods', 'oneprice',  '一级客户价', '数字', '为空时导入为0，不是数字时不导入并提示所在行', 0, 0),
  ('goods', 'twoprice',  '二级客户价', '数字', '为空时导入为0，不是数字时不导入并提示所在行', 0, 0),
  ('goods', 'treprice',  '三级客户价', '数字', '为空时导入为0，不是数字时不导入并提示所在行', 0, 0),
  ('kh',    'khnum',     '客户编码',   '文本', '必填，编码唯一',       1, 1),
  ('kh',    'khname',    '客户名称',   '文本', '必填',                 1, 0),
  ('gys',   'gysnum',    '供应商编码', '文本', '必填，编码唯一',       1, 1),
  ('gys',   'gysname',   '供应商名称', '文本', '必填',                 1, 0);
