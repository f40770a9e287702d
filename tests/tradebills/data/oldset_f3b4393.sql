-- An empty account set as the build of commit f3b4393 made it (its template, written
-- out by sqlite3 .dump): before the purchase bills, the orders, the purchase returns, the print
-- formats and the month tables.
PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
CREATE TABLE SysVersion (
  Autoid    INTEGER PRIMARY KEY AUTOINCREMENT,
  id        INTEGER NOT NULL DEFAULT 1,
  SysVernum TEXT COLLATE NOCASE DEFAULT '',
  SysName   TEXT COLLATE NOCASE DEFAULT ''
);
INSERT INTO SysVersion VALUES(1,1,'1305','OlmetQXTVusk');
CREATE TABLE SysSetup (
  Autoid       INTEGER PRIMARY KEY AUTOINCREMENT,
  -- company
  Groupname    TEXT COLLATE NOCASE DEFAULT '',
  fman         TEXT COLLATE NOCASE DEFAULT '',
  tel          TEXT COLLATE NOCASE DEFAULT '',
  "add"        TEXT COLLATE NOCASE DEFAULT '',
  lxman        TEXT COLLATE NOCASE DEFAULT '',
  khyh         TEXT COLLATE NOCASE DEFAULT '',
  yhzh         TEXT COLLATE NOCASE DEFAULT '',
  dwsh         TEXT COLLATE NOCASE DEFAULT '',
  -- account-set state
  SetDate      TEXT,
  StartDate    TEXT,
  NowDate      TEXT,
  SysStat      INTEGER NOT NULL DEFAULT 0,
  Sysover      INTEGER NOT NULL DEFAULT 0,
  -- options
  OutPriceSet  TEXT COLLATE NOCASE DEFAULT '0',
  InPriceSet   TEXT COLLATE NOCASE DEFAULT '0',
  fkc          INTEGER NOT NULL DEFAULT 0,
  IsFstockover INTEGER NOT NULL DEFAULT 0,
  MustSelyg    INTEGER NOT NULL DEFAULT 0,
  Mustzh       INTEGER NOT NULL DEFAULT 0,
  SaveFalsh    INTEGER NOT NULL DEFAULT 0,
  updowncall   INTEGER NOT NULL DEFAULT 1,
  cknum        TEXT COLLATE NOCASE DEFAULT '',
  banknum      TEXT COLLATE NOCASE DEFAULT '',
  Qutdian      INTEGER DEFAULT 2,
  Pricedian    INTEGER DEFAULT 2,
  Sumdian      INTEGER DEFAULT 2,
  Taxrate      REAL DEFAULT 13,
  TaxPrice     INTEGER NOT NULL DEFAULT 0,
  outpricets   INTEGER NOT NULL DEFAULT 1,
  zerohint     INTEGER NOT NULL DEFAULT 1,
  khce         INTEGER NOT NULL DEFAULT 1,
  Colum5       INTEGER NOT NULL DEFAULT 1,
  zsman        INTEGER NOT NULL DEFAULT 0,
  Autonum      INTEGER NOT NULL DEFAULT 1,
  czyonly      INTEGER NOT NULL DEFAULT 1,
  UserNoCkz    INTEGER NOT NULL DEFAULT 0,
  Autolxman    INTEGER NOT NULL DEFAULT 1,
  Outsysts     INTEGER NOT NULL DEFAULT 1,
  OutBackts    INTEGER NOT NULL DEFAULT 1,
  RepCap       TEXT COLLATE NOCASE DEFAULT '',
  BillList     INTEGER DEFAULT 40
);
INSERT INTO SysSetup VALUES(1,'','','','','','','','',NULL,NULL,NULL,0,0,'0','0',0,0,0,0,0,1,'','',2,2,2,13.0,0,1,1,1,1,0,1,1,0,1,1,1,'',40);
CREATE TABLE Users (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Username TEXT COLLATE NOCASE DEFAULT '',
  Psd      TEXT DEFAULT '',
  Usermod  TEXT COLLATE NOCASE DEFAULT ''
);
INSERT INTO Users VALUES(1,'Admin','$argon2id$v=19$m=65536,t=2,p=1$O0BYVCGW7YWGMRWSoOPKAQ$GrlK5uJkJ9BKH2WDv4jc59wTSHwpHejsOhDAPHWSHhQ','管理员');
CREATE TABLE UserMod (
  Autoid    INTEGER PRIMARY KEY AUTOINCREMENT,
  Username  TEXT COLLATE NOCASE DEFAULT '',
  Modid     TEXT COLLATE NOCASE DEFAULT '',
  Modname   TEXT COLLATE NOCASE DEFAULT '',
  Sortname  TEXT COLLATE NOCASE DEFAULT '',
  Sortname2 TEXT COLLATE NOCASE DEFAULT '',
  IsRun     TEXT COLLATE NOCASE DEFAULT '○',
  Isadd     TEXT COLLATE NOCASE DEFAULT '○',
  IsEdit    TEXT COLLATE NOCASE DEFAULT '○',
  Isdel     TEXT COLLATE NOCASE DEFAULT '○',
  Isfind    TEXT COLLATE NOCASE DEFAULT '○',
  IsPrint   TEXT COLLATE NOCASE DEFAULT '○',
  IsOut     TEXT COLLATE NOCASE DEFAULT '○',
  IsTabrow  TEXT COLLATE NOCASE DEFAULT '○'
);
INSERT INTO UserMod VALUES(1,'Admin','N6','商品资料','资料设置','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(2,'Admin','N166','仓库资料','资料设置','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(3,'Admin','N163','客户资料','资料设置','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(4,'Admin','N164','供应商资料','资料设置','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(5,'Admin','N20','部门资料','资料设置','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(6,'Admin','N21','员工资料','资料设置','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(7,'Admin','N89','数据字典','资料设置','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(8,'Admin','N23','结算账户','资料设置','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(9,'Admin','N27','费用项目','资料设置','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(10,'Admin','N28','其他收支项目','资料设置','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(11,'Admin','N18','期初库存','资料设置','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(12,'Admin','N31','期初应收','资料设置','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(13,'Admin','N167','期初应付','资料设置','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(14,'Admin','N168','期初现金银行','资料设置','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(15,'Admin','N42','销售订单','业务管理','销售管理','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(16,'Admin','N43','销售出库单','业务管理','销售管理','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(17,'Admin','N44','销售退货单','业务管理','销售管理','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(18,'Admin','N38','采购订单','业务管理','采购管理','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(19,'Admin','N39','采购入库单','业务管理','采购管理','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(20,'Admin','N40','采购退货单','业务管理','采购管理','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(21,'Admin','N49','其他入库单','业务管理','库存管理','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(22,'Admin','N50','其他出库单','业务管理','库存管理','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(23,'Admin','N46','仓库调拨单','业务管理','库存管理','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(24,'Admin','N47','库存盘点单','业务管理','库存管理','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(25,'Admin','N53','商品调价单','业务管理','库存管理','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(26,'Admin','N56','付款单','资金管理','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(27,'Admin','N55','收款单','资金管理','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(28,'Admin','N60','其他付款单','资金管理','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(29,'Admin','N59','其他收款单','资金管理','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(30,'Admin','N51','核销单','资金管理','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(31,'Admin','N61','资金调拨单','资金管理','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(32,'Admin','N58','费用支出单','资金管理','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(33,'Admin','N171','应付款调整','资金管理','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(34,'Admin','N173','应收款调整','资金管理','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(35,'Admin','N174','账户资金调整','资金管理','','√','√','√','√','√','√','√','√');
INSERT INTO UserMod VALUES(36,'Admin','N62','单据查询中心','报表查询','单据查询','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(37,'Admin','N110','即时库存查询','报表查询','单据查询','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(38,'Admin','N76','销售排行榜','报表查询','销售报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(39,'Admin','N84','销售出库汇总表','报表查询','销售报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(40,'Admin','N83','销售出库明细表','报表查询','销售报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(41,'Admin','N91','销售订单汇总表','报表查询','销售报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(42,'Admin','N63','销售订单明细表','报表查询','销售报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(43,'Admin','N82','销售订单执行情况表','报表查询','销售报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(44,'Admin','N72','销售退货汇总表','报表查询','销售报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(45,'Admin','N92','销售退货明细表','报表查询','销售报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(46,'Admin','N87','销售毛利汇总表','报表查询','销售报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(47,'Admin','N86','销售毛利明细表','报表查询','销售报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(48,'Admin','N78','业务员业绩分析表','报表查询','销售报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(49,'Admin','N80','销售收款一览表','报表查询','销售报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(50,'Admin','N100','采购入库汇总表','报表查询','采购报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(51,'Admin','N99','采购入库明细表','报表查询','采购报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(52,'Admin','N105','采购订单汇总表','报表查询','采购报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(53,'Admin','N106','采购订单明细表','报表查询','采购报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(54,'Admin','N17','采购订单执行情况表','报表查询','采购报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(55,'Admin','N108','采购退货汇总表','报表查询','采购报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(56,'Admin','N109','采购退货明细表','报表查询','采购报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(57,'Admin','N36','采购付款一览表','报表查询','采购报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(58,'Admin','N112','库存状况分布','报表查询','库存报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(59,'Admin','N113','商品收发汇总表','报表查询','库存报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(60,'Admin','N114','商品收发明细表','报表查询','库存报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(61,'Admin','N81','收发业务汇总表','报表查询','库存报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(62,'Admin','N118','其它出库查询表','报表查询','库存报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(63,'Admin','N119','其它入库查询表','报表查询','库存报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(64,'Admin','N117','仓库调拨查询表','报表查询','库存报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(65,'Admin','N120','库存盘点查询表','报表查询','库存报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(66,'Admin','N85','商品调价查询表','报表查询','库存报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(67,'Admin','N130','应收账款汇总表','报表查询','资金报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(68,'Admin','N131','应收账款明细表','报表查询','资金报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(69,'Admin','N132','应付账款汇总表','报表查询','资金报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(70,'Admin','N133','应付账款明细表','报表查询','资金报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(71,'Admin','N129','结算账户余额表','报表查询','资金报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(72,'Admin','N128','账户收支明细表','报表查询','资金报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(73,'Admin','N142','收款一览表','报表查询','资金报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(74,'Admin','N143','付款一览表','报表查询','资金报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(75,'Admin','N135','往来对账单','报表查询','资金报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(76,'Admin','N144','其它收支查询','报表查询','资金报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(77,'Admin','N145','资金调拨查询','报表查询','资金报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(78,'Admin','N14','财务调账查询','报表查询','资金报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(79,'Admin','N137','费用支出汇总表','报表查询','资金报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(80,'Admin','N136','费用支出明细表','报表查询','资金报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(81,'Admin','N148','经营状况分析表','报表查询','经营分析报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(82,'Admin','N149','资产负债分析表','报表查询','经营分析报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(83,'Admin','N146','月度销售统计表','报表查询','经营分析报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(84,'Admin','N151','月度经营状况表','报表查询','经营分析报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(85,'Admin','N154','月度业务金额表','报表查询','经营分析报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(86,'Admin','N147','年度销售统计表','报表查询','经营分析报表','√','○','○','○','√','√','√','√');
INSERT INTO UserMod VALUES(87,'Admin','N2','用户及权限','系统管理','','√','√','√','√','○','○','○','○');
INSERT INTO UserMod VALUES(88,'Admin','N4','帐套设置','系统管理','','√','○','○','○','○','○','○','○');
INSERT INTO UserMod VALUES(89,'Admin','N5','系统日志','系统管理','','√','○','○','○','○','○','○','○');
INSERT INTO UserMod VALUES(90,'Admin','N25','系统重建','系统管理','','√','○','○','○','○','○','○','○');
INSERT INTO UserMod VALUES(91,'Admin','N8','数据备份','系统管理','','√','○','○','○','○','○','○','○');
INSERT INTO UserMod VALUES(92,'Admin','N9','数据恢复','系统管理','','√','○','○','○','○','○','○','○');
INSERT INTO UserMod VALUES(93,'Admin','N10','数据压缩与修复','系统管理','','√','○','○','○','○','○','○','○');
INSERT INTO UserMod VALUES(94,'Admin','N12','月度结账','系统管理','','√','○','○','○','○','○','○','○');
INSERT INTO UserMod VALUES(95,'Admin','N32','账套结转','系统管理','','√','○','○','○','○','○','○','○');
CREATE TABLE Syslogs (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Username TEXT COLLATE NOCASE DEFAULT '',
  cztype   TEXT COLLATE NOCASE DEFAULT '',
  Modname  TEXT COLLATE NOCASE DEFAULT '',
  Somelist TEXT COLLATE NOCASE DEFAULT '',
  Dates    TEXT,                               -- yyyy-mm-dd HH:mm:ss
  Indates  TEXT                                -- yyyy-mm-dd
);
CREATE TABLE TableSetup (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  Talname    TEXT COLLATE NOCASE DEFAULT '',
  Colkey     TEXT COLLATE NOCASE DEFAULT '',
  Colname    TEXT COLLATE NOCASE DEFAULT '',
  Colnum     INTEGER DEFAULT 0,
  width      INTEGER DEFAULT 0,
  vis        INTEGER NOT NULL DEFAULT 1,
  RepColname TEXT COLLATE NOCASE DEFAULT '',
  RepColnum  INTEGER DEFAULT 0,
  RepWidth   INTEGER DEFAULT 0,
  Repvis     INTEGER NOT NULL DEFAULT 1,
  MustVis    INTEGER NOT NULL DEFAULT 0
);
INSERT INTO TableSetup VALUES(1,'应收账款明细表','Billdate','日期',0,80,1,'日期',0,80,1,0);
INSERT INTO TableSetup VALUES(2,'应收账款明细表','Billnum','单据编号',1,130,1,'单据编号',1,130,1,0);
INSERT INTO TableSetup VALUES(3,'应收账款明细表','Billtype','单据类型',2,80,1,'单据类型',2,80,1,0);
INSERT INTO TableSetup VALUES(4,'应收账款明细表','Paygettype','收支项目',3,80,1,'收支项目',3,80,1,0);
INSERT INTO TableSetup VALUES(5,'应收账款明细表','YusSum','预收金额',4,76,1,'预收金额',4,76,1,0);
INSERT INTO TableSetup VALUES(6,'应收账款明细表','Addsum','应收增加',5,80,1,'应收增加',5,80,1,0);
INSERT INTO TableSetup VALUES(7,'应收账款明细表','Decsum','应收减少',6,80,1,'应收减少',6,80,1,0);
INSERT INTO TableSetup VALUES(8,'应收账款明细表','Balancesum','应收余额',7,90,1,'应收余额',7,90,1,0);
INSERT INTO TableSetup VALUES(9,'应收账款明细表','zy','摘要',8,150,1,'摘要',8,150,1,0);
INSERT INTO TableSetup VALUES(10,'应收账款明细表','pjnum','票据编号',9,90,1,'票据编号',9,90,1,0);
INSERT INTO TableSetup VALUES(11,'应收账款明细表','ygname','业务员',10,70,1,'业务员',10,70,1,0);
INSERT INTO TableSetup VALUES(12,'应收账款明细表','bmname','部门',11,70,1,'部门',11,70,1,0);
INSERT INTO TableSetup VALUES(13,'应付账款明细表','Billdate','日期',0,80,1,'日期',0,80,1,0);
INSERT INTO TableSetup VALUES(14,'应付账款明细表','Billnum','单据编号',1,130,1,'单据编号',1,130,1,0);
INSERT INTO TableSetup VALUES(15,'应付账款明细表','Billtype','单据类型',2,80,1,'单据类型',2,80,1,0);
INSERT INTO TableSetup VALUES(16,'应付账款明细表','Paygettype','收支项目',3,80,1,'收支项目',3,80,1,0);
INSERT INTO TableSetup VALUES(17,'应付账款明细表','YufSum','预付金额',4,76,1,'预付金额',4,76,1,0);
INSERT INTO TableSetup VALUES(18,'应付账款明细表','Addsum','应付增加',5,80,1,'应付增加',5,80,1,0);
INSERT INTO TableSetup VALUES(19,'应付账款明细表','Decsum','应付减少',6,80,1,'应付减少',6,80,1,0);
INSERT INTO TableSetup VALUES(20,'应付账款明细表','Balancesum','应付余额',7,90,1,'应付余额',7,90,1,0);
INSERT INTO TableSetup VALUES(21,'应付账款明细表','zy','摘要',8,150,1,'摘要',8,150,1,0);
INSERT INTO TableSetup VALUES(22,'应付账款明细表','pjnum','票据编号',9,90,1,'票据编号',9,90,1,0);
INSERT INTO TableSetup VALUES(23,'应付账款明细表','ygname','业务员',10,70,1,'业务员',10,70,1,0);
INSERT INTO TableSetup VALUES(24,'应付账款明细表','bmname','部门',11,70,1,'部门',11,70,1,0);
INSERT INTO TableSetup VALUES(25,'库存盘点单','goodsnum','商品编码*',0,90,1,'商品编码*',0,90,1,1);
INSERT INTO TableSetup VALUES(26,'库存盘点单','goodsname','商品名称*',1,140,1,'商品名称*',1,140,1,1);
INSERT INTO TableSetup VALUES(27,'库存盘点单','spec','规格型号',2,80,1,'规格型号',2,80,1,0);
INSERT INTO TableSetup VALUES(28,'库存盘点单','units','单位',3,45,1,'单位',3,45,1,0);
INSERT INTO TableSetup VALUES(29,'库存盘点单','snum','类别编码',4,70,0,'类别编码',4,70,0,0);
INSERT INTO TableSetup VALUES(30,'库存盘点单','Sortname','类别',5,70,1,'类别',5,70,1,0);
INSERT INTO TableSetup VALUES(31,'库存盘点单','Quantity','帐存数量',6,65,1,'帐存数量',6,65,1,0);
INSERT INTO TableSetup VALUES(32,'库存盘点单','Price','单价',7,65,1,'单价',7,65,1,0);
INSERT INTO TableSetup VALUES(33,'库存盘点单','Unitsum','金额',8,75,1,'金额',8,75,1,0);
INSERT INTO TableSetup VALUES(34,'库存盘点单','PdQuan','盘点数量*',9,65,1,'盘点数量*',9,65,1,1);
INSERT INTO TableSetup VALUES(35,'库存盘点单','PdPrice','盘点单价',10,65,1,'盘点单价',10,65,1,0);
INSERT INTO TableSetup VALUES(36,'库存盘点单','MoreQuan','盈亏数量',11,65,1,'盈亏数量',11,65,1,0);
INSERT INTO TableSetup VALUES(37,'库存盘点单','MoreUnitsum','盈亏金额',12,75,1,'盈亏金额',12,75,1,0);
INSERT INTO TableSetup VALUES(38,'库存盘点单','rem','备注',13,120,1,'备注',13,120,1,0);
INSERT INTO TableSetup VALUES(39,'库存盘点单','bar','条形码',14,90,1,'条形码',14,90,1,0);
INSERT INTO TableSetup VALUES(40,'库存盘点单','candi','产地',15,70,1,'产地',15,70,1,0);
CREATE TABLE T_GoodsSort (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,   -- order of creation
  Snum     TEXT COLLATE NOCASE DEFAULT '',      -- code: parent's code + two digits
  Pnum     TEXT COLLATE NOCASE DEFAULT '',      -- parent's code, '0' for the root
  Sortname TEXT COLLATE NOCASE DEFAULT ''
);
INSERT INTO T_GoodsSort VALUES(1,'00','0','全部商品');
CREATE TABLE T_khsort (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Snum     TEXT COLLATE NOCASE DEFAULT '',
  Pnum     TEXT COLLATE NOCASE DEFAULT '',
  Sortname TEXT COLLATE NOCASE DEFAULT ''
);
INSERT INTO T_khsort VALUES(1,'00','0','全部客户');
CREATE TABLE T_gysSort (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Snum     TEXT COLLATE NOCASE DEFAULT '',
  Pnum     TEXT COLLATE NOCASE DEFAULT '',
  Sortname TEXT COLLATE NOCASE DEFAULT ''
);
INSERT INTO T_gysSort VALUES(1,'00','0','全部供应商');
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
CREATE TABLE T_Storage (
  Autoid INTEGER PRIMARY KEY AUTOINCREMENT,    -- creation order
  cknum  TEXT COLLATE NOCASE DEFAULT '',       -- code, typed by hand
  ckname TEXT COLLATE NOCASE DEFAULT '',
  rem    TEXT COLLATE NOCASE DEFAULT '',
  py     TEXT COLLATE NOCASE DEFAULT ''        -- pinyin initials of the name
);
CREATE TABLE T_bankkey (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  num        TEXT COLLATE NOCASE DEFAULT '',   -- code; the cash account is '0001'
  Bankkey    TEXT COLLATE NOCASE DEFAULT '',   -- name
  keynum     TEXT COLLATE NOCASE DEFAULT '',   -- bank account number
  orgbalance REAL DEFAULT 0,                   -- opening balance
  balance    REAL DEFAULT 0,                   -- current balance, recomputed from the money ledger
  rem        TEXT COLLATE NOCASE DEFAULT '',
  py         TEXT COLLATE NOCASE DEFAULT ''
);
CREATE TABLE Z_wordsort (
  Wordtype TEXT COLLATE NOCASE DEFAULT '',     -- list name shown in the tree
  num      TEXT COLLATE NOCASE DEFAULT '',     -- list id, the Sortid of its words
  items    REAL DEFAULT 0                      -- display order
);
INSERT INTO Z_wordsort VALUES('计量单位','01',1.0);
INSERT INTO Z_wordsort VALUES('区域','02',2.0);
INSERT INTO Z_wordsort VALUES('职务','03',3.0);
INSERT INTO Z_wordsort VALUES('籍贯','05',4.0);
INSERT INTO Z_wordsort VALUES('学历','06',5.0);
INSERT INTO Z_wordsort VALUES('摘要','07',6.0);
CREATE TABLE Z_wordbook (
  id     INTEGER PRIMARY KEY AUTOINCREMENT,    -- creation order
  Sortid TEXT COLLATE NOCASE DEFAULT '',
  Words  TEXT COLLATE NOCASE DEFAULT '',
  py     TEXT COLLATE NOCASE DEFAULT '',       -- pinyin initials of the word
  gd     INTEGER NOT NULL DEFAULT 0            -- built in: neither changed nor deleted
);
CREATE TABLE T_Dept (
  Autoid INTEGER PRIMARY KEY AUTOINCREMENT,    -- creation order: the order of the department trees
  bmnum  TEXT COLLATE NOCASE DEFAULT '',       -- code, typed by hand
  bmname TEXT COLLATE NOCASE DEFAULT '',
  rem    TEXT COLLATE NOCASE DEFAULT '',
  py     TEXT COLLATE NOCASE DEFAULT ''        -- pinyin initials of the name
);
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
CREATE TABLE T_IOitem (
  Autoid INTEGER PRIMARY KEY AUTOINCREMENT,    -- creation order; the selector lists in it
  ionum  TEXT COLLATE NOCASE DEFAULT '',       -- code, typed by hand
  ioname TEXT COLLATE NOCASE DEFAULT '',       -- the name bills store
  iotype TEXT COLLATE NOCASE DEFAULT '',       -- '收入' or '支出'
  rem    TEXT COLLATE NOCASE DEFAULT '',
  py     TEXT COLLATE NOCASE DEFAULT ''        -- pinyin initials of the name
);
CREATE TABLE T_fare (
  Autoid INTEGER PRIMARY KEY AUTOINCREMENT,    -- creation order; the selector lists in it
  fynum  TEXT COLLATE NOCASE DEFAULT '',
  fyname TEXT COLLATE NOCASE DEFAULT '',
  rem    TEXT COLLATE NOCASE DEFAULT '',
  py     TEXT COLLATE NOCASE DEFAULT ''        -- pinyin initials of the name
);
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
INSERT INTO Oth_indata VALUES(1,'goods','Goodsnum','商品编码','文本','必填，编码唯一',1,1,'','','');
INSERT INTO Oth_indata VALUES(2,'goods','Goodsname','商品名称','文本','必填',1,0,'','','');
INSERT INTO Oth_indata VALUES(3,'goods','spec','规格型号','文本','',0,0,'','','');
INSERT INTO Oth_indata VALUES(4,'goods','units','计量单位','文本','',0,0,'','','');
INSERT INTO Oth_indata VALUES(5,'goods','Bar','条形码','文本','',0,0,'','','');
INSERT INTO Oth_indata VALUES(6,'goods','candi','产地','文本','',0,0,'','','');
INSERT INTO Oth_indata VALUES(7,'goods','hw','货位','文本','',0,0,'','','');
INSERT INTO Oth_indata VALUES(8,'goods','rem','备注','文本','',0,0,'','','');
INSERT INTO Oth_indata VALUES(9,'goods','Minstock','最低库存','数字','不是数字时导入为0',0,0,'','','');
INSERT INTO Oth_indata VALUES(10,'goods','Maxstock','最高库存','数字','不是数字时导入为0',0,0,'','','');
INSERT INTO Oth_indata VALUES(11,'goods','jhprice','进货参考价','数字','不是数字时导入为0',0,0,'','','');
INSERT INTO Oth_indata VALUES(12,'goods','lsprice','零售参考价','数字','不是数字时导入为0',0,0,'','','');
INSERT INTO Oth_indata VALUES(13,'goods','pfprice','批发参考价','数字','不是数字时导入为0',0,0,'','','');
INSERT INTO Oth_indata VALUES(14,'goods','Vipprice','会员客户价','数字','不是数字时导入为0',0,0,'','','');
INSERT INTO Oth_indata VALUES(15,'goods','oneprice','一级客户价','数字','不是数字时导入为0',0,0,'','','');
INSERT INTO Oth_indata VALUES(16,'goods','twoprice','二级客户价','数字','不是数字时导入为0',0,0,'','','');
INSERT INTO Oth_indata VALUES(17,'goods','treprice','三级客户价','数字','不是数字时导入为0',0,0,'','','');
INSERT INTO Oth_indata VALUES(18,'kh','khnum','客户编码','文本','必填，编码唯一',1,1,'','','');
INSERT INTO Oth_indata VALUES(19,'kh','khname','客户名称','文本','必填',1,0,'','','');
INSERT INTO Oth_indata VALUES(20,'gys','gysnum','供应商编码','文本','必填，编码唯一',1,1,'','','');
INSERT INTO Oth_indata VALUES(21,'gys','gysname','供应商名称','文本','必填',1,0,'','','');
CREATE TABLE Oth_Tempindata (
  itemsnum  TEXT COLLATE NOCASE DEFAULT '',    -- sheet column number
  itemsname TEXT COLLATE NOCASE DEFAULT ''     -- trimmed title text
);
CREATE TABLE V_GoodsAllList (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  Billdate    TEXT,
  Billnum     TEXT COLLATE NOCASE DEFAULT '',   -- up to 16 characters; first four are the bill code
  Rownum      INTEGER DEFAULT 0,
  Goodsnum    TEXT COLLATE NOCASE DEFAULT '',
  Cknum       TEXT COLLATE NOCASE DEFAULT '',
  InQuantity  REAL DEFAULT 0,
  Insum       REAL DEFAULT 0,
  InPrice     REAL DEFAULT 0,
  Incbsum     REAL DEFAULT 0,
  IncbPrice   REAL DEFAULT 0,
  OutQuantity REAL DEFAULT 0,
  Outsum      REAL DEFAULT 0,
  OutPrice    REAL DEFAULT 0,
  Outcbsum    REAL DEFAULT 0,
  OutcbPrice  REAL DEFAULT 0,
  Iotype      TEXT COLLATE NOCASE DEFAULT '',
  OthIotype   TEXT COLLATE NOCASE DEFAULT '',
  Colum1      TEXT COLLATE NOCASE DEFAULT '',
  khnum       TEXT COLLATE NOCASE DEFAULT '',
  gysnum      TEXT COLLATE NOCASE DEFAULT '',
  zy          TEXT COLLATE NOCASE DEFAULT '',
  Indate      TEXT,
  pjnum       TEXT COLLATE NOCASE DEFAULT '',
  ygnum       TEXT COLLATE NOCASE DEFAULT '',
  bmnum       TEXT COLLATE NOCASE DEFAULT '',
  czy         TEXT COLLATE NOCASE DEFAULT '',
  SetAcc      INTEGER NOT NULL DEFAULT 0,
  OldBillnum  TEXT COLLATE NOCASE DEFAULT '',
  OldRownum   INTEGER DEFAULT 0,
  zjBillnum   TEXT COLLATE NOCASE DEFAULT ''
);
CREATE TABLE V_BankAllList (
  Billdate    TEXT,
  Billnum     TEXT COLLATE NOCASE DEFAULT '',   -- up to 16 characters
  banknum     TEXT COLLATE NOCASE DEFAULT '',
  billtype    TEXT COLLATE NOCASE DEFAULT '',
  PayGettype  TEXT COLLATE NOCASE DEFAULT '',
  Getsum      REAL DEFAULT 0,
  Paysum      REAL DEFAULT 0,
  yhsum       REAL DEFAULT 0,
  khnum       TEXT COLLATE NOCASE DEFAULT '',
  gysnum      TEXT COLLATE NOCASE DEFAULT '',
  NoAccount   INTEGER NOT NULL DEFAULT 0,
  Iogoods     INTEGER NOT NULL DEFAULT 0,
  Indate      TEXT,
  zy          TEXT COLLATE NOCASE DEFAULT '',
  pjnum       TEXT COLLATE NOCASE DEFAULT '',
  ygnum       TEXT COLLATE NOCASE DEFAULT '',
  bmnum       TEXT COLLATE NOCASE DEFAULT '',
  czy         TEXT COLLATE NOCASE DEFAULT '',
  SetAcc      INTEGER NOT NULL DEFAULT 0
, Rownum INTEGER DEFAULT 0);
CREATE TABLE Stockpile (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,   -- re-costing of all stock walks this order
  Goodsnum TEXT COLLATE NOCASE DEFAULT '',
  Cknum    TEXT COLLATE NOCASE DEFAULT '',
  Quantity REAL DEFAULT 0,                      -- negative when stock may go below zero
  Price    REAL DEFAULT 0,
  Unitsum  REAL DEFAULT 0
);
CREATE TABLE FirstStockpile (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  Goodsnum    TEXT COLLATE NOCASE DEFAULT '',
  cknum       TEXT COLLATE NOCASE DEFAULT '',
  FirQuantity REAL DEFAULT 0,
  FirPrice    REAL DEFAULT 0,
  FirSum      REAL DEFAULT 0,
  Rem         TEXT COLLATE NOCASE DEFAULT ''
);
CREATE TABLE v_inprice (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  gysnum     TEXT COLLATE NOCASE DEFAULT '',
  goodsnum   TEXT COLLATE NOCASE DEFAULT '',
  LastPrice  REAL DEFAULT 0,
  LastRebate REAL DEFAULT 0,                    -- discount percent, 100 = none
  Indate     TEXT
);
CREATE TABLE v_Outprice (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  khnum      TEXT COLLATE NOCASE DEFAULT '',
  goodsnum   TEXT COLLATE NOCASE DEFAULT '',
  LastPrice  REAL DEFAULT 0,
  LastRebate REAL DEFAULT 0,
  Indate     TEXT
);
CREATE TABLE Oth_GoodsEdit (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  goodsnum TEXT COLLATE NOCASE DEFAULT '',
  cknum    TEXT COLLATE NOCASE DEFAULT '',
  indate   TEXT
);
CREATE TABLE Oth_GoodsEdit2 (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Goodsnum TEXT COLLATE NOCASE DEFAULT '',
  Cknum    TEXT COLLATE NOCASE DEFAULT ''
);
CREATE TABLE TempHsBill (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  billnum     TEXT COLLATE NOCASE DEFAULT '',
  Goodsnum    TEXT COLLATE NOCASE DEFAULT '',
  Cknum       TEXT COLLATE NOCASE DEFAULT '',
  Rownum      INTEGER DEFAULT 0,
  Outquan     REAL DEFAULT 0,
  oldoutprice REAL DEFAULT 0,
  oldoutsum   REAL DEFAULT 0,
  cbprice     REAL DEFAULT 0,
  cbsum       REAL DEFAULT 0,
  Ishs        INTEGER NOT NULL DEFAULT 0,
  colum1      TEXT COLLATE NOCASE DEFAULT '',
  colum2      TEXT                             -- bill date of the row
);
CREATE TABLE TempMonHsbill (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum     TEXT COLLATE NOCASE DEFAULT '',
  goodsnum    TEXT COLLATE NOCASE DEFAULT '',
  cknum       TEXT COLLATE NOCASE DEFAULT '',
  Rownum      INTEGER DEFAULT 0,
  outquan     REAL DEFAULT 0,
  oldoutprice REAL DEFAULT 0,
  oldoutsum   REAL DEFAULT 0,
  cbprice     REAL DEFAULT 0,
  cbsum       REAL DEFAULT 0,
  colum1      TEXT COLLATE NOCASE DEFAULT '',
  colum2      TEXT
);
CREATE TABLE V_MonOverGoods (
  Autoid    INTEGER PRIMARY KEY AUTOINCREMENT,
  Mons      TEXT,                              -- first day of the month, yyyy-mm-01
  Goodsnum  TEXT COLLATE NOCASE DEFAULT '',
  Cknum     TEXT COLLATE NOCASE DEFAULT '',
  Lastquan  REAL DEFAULT 0,
  Lastsums  REAL DEFAULT 0,
  Lastprice REAL DEFAULT 0,
  overdate  TEXT
);
CREATE TABLE T_GoodsMoncb (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  goodsnum TEXT COLLATE NOCASE DEFAULT '',
  cbprice  REAL DEFAULT 0,
  cbdate   TEXT                                -- a day of the month it applies to
);
CREATE TABLE T_Goods (
  Autoid       INTEGER PRIMARY KEY AUTOINCREMENT,
  Goodsnum     TEXT COLLATE NOCASE DEFAULT '',
  Goodsname    TEXT COLLATE NOCASE DEFAULT '',
  spec         TEXT COLLATE NOCASE DEFAULT '',
  units        TEXT COLLATE NOCASE DEFAULT '',
  snum         TEXT COLLATE NOCASE DEFAULT '00',
  sortname     TEXT COLLATE NOCASE DEFAULT '',
  Minstock     REAL DEFAULT 0,
  Maxstock     REAL DEFAULT 0,
  Bar          TEXT COLLATE NOCASE DEFAULT '',
  DefSupnum    TEXT COLLATE NOCASE DEFAULT '',
  Defsupname   TEXT COLLATE NOCASE DEFAULT '',
  Defcknum     TEXT COLLATE NOCASE DEFAULT '',
  DefCkname    TEXT COLLATE NOCASE DEFAULT '',
  candi        TEXT COLLATE NOCASE DEFAULT '',
  hw           TEXT COLLATE NOCASE DEFAULT '',
  rem          TEXT COLLATE NOCASE DEFAULT '',
  jhprice      REAL DEFAULT 0,
  lsprice      REAL DEFAULT 0,
  xsprice      REAL DEFAULT 0,
  pfprice      REAL DEFAULT 0,
  Vipprice     REAL DEFAULT 0,
  oneprice     REAL DEFAULT 0,
  twoprice     REAL DEFAULT 0,
  treprice     REAL DEFAULT 0,
  stop         INTEGER NOT NULL DEFAULT 0,
  py           TEXT COLLATE NOCASE DEFAULT '',
  selected     INTEGER NOT NULL DEFAULT 0,
  lrdate       TEXT,
  LastinPrice  REAL DEFAULT 0,
  LastoutPrice REAL DEFAULT 0
);
CREATE TABLE T_kh (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  khnum    TEXT COLLATE NOCASE DEFAULT '',
  khname   TEXT COLLATE NOCASE DEFAULT '',
  fr       TEXT COLLATE NOCASE DEFAULT '',
  dj       TEXT COLLATE NOCASE DEFAULT '',     -- customer grade
  snum     TEXT COLLATE NOCASE DEFAULT '',
  sortname TEXT COLLATE NOCASE DEFAULT '',
  Area     TEXT COLLATE NOCASE DEFAULT '',
  lxman    TEXT COLLATE NOCASE DEFAULT '',
  tel      TEXT COLLATE NOCASE DEFAULT '',
  fax      TEXT COLLATE NOCASE DEFAULT '',
  phone    TEXT COLLATE NOCASE DEFAULT '',
  "add"    TEXT COLLATE NOCASE DEFAULT '',
  post     TEXT COLLATE NOCASE DEFAULT '',
  email    TEXT COLLATE NOCASE DEFAULT '',
  http     TEXT COLLATE NOCASE DEFAULT '',
  khyh     TEXT COLLATE NOCASE DEFAULT '',
  yhzh     TEXT COLLATE NOCASE DEFAULT '',
  dwsh     TEXT COLLATE NOCASE DEFAULT '',
  xyed     REAL DEFAULT 0,                     -- credit limit
  rem      TEXT COLLATE NOCASE DEFAULT '',
  stop     INTEGER NOT NULL DEFAULT 0,
  py       TEXT COLLATE NOCASE DEFAULT '',
  lrdate   TEXT,
  Qcys     REAL DEFAULT 0,                     -- opening receivable
  Qcyus    REAL DEFAULT 0,                     -- opening advance
  Balances REAL DEFAULT 0,                     -- Qcys - Qcyus
  YsSum    REAL DEFAULT 0,                     -- current receivable, from the money ledger
  YusSum   REAL DEFAULT 0,                     -- current advance
  BalSum   REAL DEFAULT 0                      -- YsSum - YusSum
);
CREATE TABLE T_gys (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  gysnum   TEXT COLLATE NOCASE DEFAULT '',
  gysname  TEXT COLLATE NOCASE DEFAULT '',
  fr       TEXT COLLATE NOCASE DEFAULT '',
  snum     TEXT COLLATE NOCASE DEFAULT '',
  sortname TEXT COLLATE NOCASE DEFAULT '',
  lxman    TEXT COLLATE NOCASE DEFAULT '',
  tel      TEXT COLLATE NOCASE DEFAULT '',
  fax      TEXT COLLATE NOCASE DEFAULT '',
  phone    TEXT COLLATE NOCASE DEFAULT '',
  "add"    TEXT COLLATE NOCASE DEFAULT '',
  post     TEXT COLLATE NOCASE DEFAULT '',
  email    TEXT COLLATE NOCASE DEFAULT '',
  http     TEXT COLLATE NOCASE DEFAULT '',
  khyh     TEXT COLLATE NOCASE DEFAULT '',
  yhzh     TEXT COLLATE NOCASE DEFAULT '',
  dwsh     TEXT COLLATE NOCASE DEFAULT '',
  rem      TEXT COLLATE NOCASE DEFAULT '',
  xyed     REAL DEFAULT 0,
  stop     INTEGER NOT NULL DEFAULT 0,
  py       TEXT COLLATE NOCASE DEFAULT '',
  lrdate   TEXT,
  Qcyf     REAL DEFAULT 0,                     -- opening payable
  Qcyuf    REAL DEFAULT 0,                     -- opening prepayment
  Balances REAL DEFAULT 0,                     -- Qcyf - Qcyuf
  YfSum    REAL DEFAULT 0,                     -- current payable, from the money ledger
  YufSum   REAL DEFAULT 0,                     -- current prepayment
  BalSum   REAL DEFAULT 0                      -- YfSum - YufSum
);
CREATE TABLE B_Goodsout (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum     TEXT COLLATE NOCASE DEFAULT '',
  Billdate    TEXT,
  Indate      TEXT,
  czy         TEXT COLLATE NOCASE DEFAULT '',
  ygnum       TEXT COLLATE NOCASE DEFAULT '',
  bmnum       TEXT COLLATE NOCASE DEFAULT '',
  pjnum       TEXT COLLATE NOCASE DEFAULT '',
  zy          TEXT COLLATE NOCASE DEFAULT '',
  SetAcc      INTEGER NOT NULL DEFAULT 0,
  khnum       TEXT COLLATE NOCASE DEFAULT '',
  cknum       TEXT COLLATE NOCASE DEFAULT '',
  lxmode      TEXT COLLATE NOCASE DEFAULT '',
  Toadd       TEXT COLLATE NOCASE DEFAULT '',
  Invoicetype TEXT COLLATE NOCASE DEFAULT '',
  Getsum      REAL DEFAULT 0,
  Banknum     TEXT COLLATE NOCASE DEFAULT '',
  BillGetnum  TEXT COLLATE NOCASE DEFAULT '',
  BillRebate  TEXT COLLATE NOCASE DEFAULT '',
  yhje        REAL DEFAULT 0,
  Quansum     REAL DEFAULT 0,
  Totsum      REAL DEFAULT 0,
  shr         TEXT COLLATE NOCASE DEFAULT ''
);
CREATE TABLE B_GoodsOutList (
  Autoid    INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum   TEXT COLLATE NOCASE DEFAULT '',
  Rownum    INTEGER DEFAULT 0,
  goodsnum  TEXT COLLATE NOCASE DEFAULT '',
  cknum     TEXT COLLATE NOCASE DEFAULT '',
  Quantity  REAL DEFAULT 0,
  Price     REAL DEFAULT 0,
  Unitsum   REAL DEFAULT 0,
  Rebate    REAL DEFAULT 0,
  Rebatesum REAL DEFAULT 0,
  Tax       REAL DEFAULT 0,
  Taxsum    REAL DEFAULT 0,
  Rem       TEXT COLLATE NOCASE DEFAULT '',
  Ordernum  TEXT COLLATE NOCASE DEFAULT '',
  OrderRow  INTEGER,
  Untread   REAL DEFAULT 0,
  Unsums    REAL DEFAULT 0,
  Custum1   TEXT COLLATE NOCASE DEFAULT '',
  Custum2   TEXT COLLATE NOCASE DEFAULT '',
  CPrice    REAL DEFAULT 0,
  CUnitsum  REAL DEFAULT 0
);
CREATE TABLE B_Goutback (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum    TEXT COLLATE NOCASE DEFAULT '',
  Billdate   TEXT,
  Indate     TEXT,
  czy        TEXT COLLATE NOCASE DEFAULT '',
  ygnum      TEXT COLLATE NOCASE DEFAULT '',
  bmnum      TEXT COLLATE NOCASE DEFAULT '',
  pjnum      TEXT COLLATE NOCASE DEFAULT '',
  zy         TEXT COLLATE NOCASE DEFAULT '',
  SetAcc     INTEGER NOT NULL DEFAULT 0,
  khnum      TEXT COLLATE NOCASE DEFAULT '',
  cknum      TEXT COLLATE NOCASE DEFAULT '',
  lxmode     TEXT COLLATE NOCASE DEFAULT '',
  Getsum     REAL DEFAULT 0,
  Banknum    TEXT COLLATE NOCASE DEFAULT '',
  BillGetnum TEXT COLLATE NOCASE DEFAULT '',
  Quansum    REAL DEFAULT 0,
  Totsum     REAL DEFAULT 0,
  shr        TEXT COLLATE NOCASE DEFAULT ''
);
CREATE TABLE B_Goutbacklist (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum    TEXT COLLATE NOCASE DEFAULT '',
  Rownum     INTEGER DEFAULT 0,
  goodsnum   TEXT COLLATE NOCASE DEFAULT '',
  cknum      TEXT COLLATE NOCASE DEFAULT '',
  Quantity   REAL DEFAULT 0,
  Price      REAL DEFAULT 0,
  Unitsum    REAL DEFAULT 0,
  Rebate     REAL DEFAULT 0,
  Rebatesum  REAL DEFAULT 0,
  Tax        REAL DEFAULT 0,
  Taxsum     REAL DEFAULT 0,
  Rem        TEXT COLLATE NOCASE DEFAULT '',
  oldBillnum TEXT COLLATE NOCASE DEFAULT '',  -- source sales-out bill
  oldbillrow INTEGER,
  Custum1    TEXT COLLATE NOCASE DEFAULT '',
  Custum2    TEXT COLLATE NOCASE DEFAULT '',
  CPrice     REAL DEFAULT 0,
  CUnitsum   REAL DEFAULT 0
);
CREATE TABLE B_othGoodsout (
  Autoid  INTEGER PRIMARY KEY AUTOINCREMENT,
  billnum TEXT COLLATE NOCASE DEFAULT '',
  billdate TEXT,
  Indate  TEXT,
  khnum   TEXT COLLATE NOCASE DEFAULT '',
  gysnum  TEXT COLLATE NOCASE DEFAULT '',
  cknum   TEXT COLLATE NOCASE DEFAULT '',
  ygnum   TEXT COLLATE NOCASE DEFAULT '',
  bmnum   TEXT COLLATE NOCASE DEFAULT '',
  pjnum   TEXT COLLATE NOCASE DEFAULT '',
  outtype TEXT COLLATE NOCASE DEFAULT '',
  zy      TEXT COLLATE NOCASE DEFAULT '',
  Quansum REAL DEFAULT 0,
  Totsum  REAL DEFAULT 0,
  czy     TEXT COLLATE NOCASE DEFAULT '',
  SetAcc  INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE B_othGoodsoutlist (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum  TEXT COLLATE NOCASE DEFAULT '',
  Rownum   INTEGER DEFAULT 0,
  goodsnum TEXT COLLATE NOCASE DEFAULT '',
  cknum    TEXT COLLATE NOCASE DEFAULT '',
  Quantity REAL DEFAULT 0,
  Price    REAL DEFAULT 0,
  Unitsum  REAL DEFAULT 0,
  Rem      TEXT COLLATE NOCASE DEFAULT '',
  Custum1  TEXT COLLATE NOCASE DEFAULT '',
  Custum2  TEXT COLLATE NOCASE DEFAULT ''
);
CREATE TABLE B_OthGoodsPD (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  billnum     TEXT COLLATE NOCASE DEFAULT '',
  billdate    TEXT,
  Indate      TEXT,
  cknum       TEXT COLLATE NOCASE DEFAULT '',
  ygnum       TEXT COLLATE NOCASE DEFAULT '',
  bmnum       TEXT COLLATE NOCASE DEFAULT '',
  zy          TEXT COLLATE NOCASE DEFAULT '',
  pjnum       TEXT COLLATE NOCASE DEFAULT '',
  Quansum     REAL DEFAULT 0,
  Totsum      REAL DEFAULT 0,
  Pdquansum   REAL DEFAULT 0,
  MoreQuansum REAL DEFAULT 0,
  Moresum     REAL DEFAULT 0,
  czy         TEXT COLLATE NOCASE DEFAULT '',
  selects     INTEGER NOT NULL DEFAULT 0,
  SetAcc      INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE B_othGoodsDB (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  billnum  TEXT COLLATE NOCASE DEFAULT '',
  billdate TEXT,
  Indate   TEXT,
  Outcknum TEXT COLLATE NOCASE DEFAULT '',
  Incknum  TEXT COLLATE NOCASE DEFAULT '',
  ygnum    TEXT COLLATE NOCASE DEFAULT '',
  bmnum    TEXT COLLATE NOCASE DEFAULT '',
  zy       TEXT COLLATE NOCASE DEFAULT '',
  pjnum    TEXT COLLATE NOCASE DEFAULT '',
  czy      TEXT COLLATE NOCASE DEFAULT '',
  DBtype   TEXT COLLATE NOCASE DEFAULT '',      -- "同价调拨" or "异价调拨"
  Quansum  REAL DEFAULT 0,
  Outsum   REAL DEFAULT 0,
  Insum    REAL DEFAULT 0,
  Difsum   REAL DEFAULT 0,
  SetAcc   INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE B_othGoodsdbList (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum    TEXT COLLATE NOCASE DEFAULT '',
  Rownum     INTEGER DEFAULT 0,
  goodsnum   TEXT COLLATE NOCASE DEFAULT '',
  outcknum   TEXT COLLATE NOCASE DEFAULT '',
  Incknum    TEXT COLLATE NOCASE DEFAULT '',
  DBtype     TEXT COLLATE NOCASE DEFAULT '',
  Quantity   REAL DEFAULT 0,
  Price      REAL DEFAULT 0,
  Unitsum    REAL DEFAULT 0,
  InPrice    REAL DEFAULT 0,
  InUnitsum  REAL DEFAULT 0,
  DifUnitsum REAL DEFAULT 0,
  Rem        TEXT COLLATE NOCASE DEFAULT ''
);
CREATE TABLE Findbillcol (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Billtype TEXT COLLATE NOCASE DEFAULT '',
  colnum   INTEGER DEFAULT 0,
  colname  TEXT COLLATE NOCASE DEFAULT '',
  colkey   TEXT COLLATE NOCASE DEFAULT '',
  colwidth INTEGER DEFAULT 80
);
INSERT INTO Findbillcol VALUES(1,'销售订单',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(2,'销售订单',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(3,'销售订单',3,'客户名称','khname',150);
INSERT INTO Findbillcol VALUES(4,'销售订单',4,'数量合计','Quansum',80);
INSERT INTO Findbillcol VALUES(5,'销售订单',5,'金额合计','Totsum',90);
INSERT INTO Findbillcol VALUES(6,'销售订单',6,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(7,'销售订单',7,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(8,'销售订单',8,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(9,'销售订单',9,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(10,'销售订单',10,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(11,'销售出库单',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(12,'销售出库单',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(13,'销售出库单',3,'客户名称','khname',150);
INSERT INTO Findbillcol VALUES(14,'销售出库单',4,'仓库','ckname',90);
INSERT INTO Findbillcol VALUES(15,'销售出库单',5,'票据类型','Invoicetype',80);
INSERT INTO Findbillcol VALUES(16,'销售出库单',6,'数量合计','Quansum',80);
INSERT INTO Findbillcol VALUES(17,'销售出库单',7,'金额合计','Totsum',90);
INSERT INTO Findbillcol VALUES(18,'销售出库单',8,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(19,'销售出库单',9,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(20,'销售出库单',10,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(21,'销售出库单',11,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(22,'销售出库单',12,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(23,'销售退货单',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(24,'销售退货单',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(25,'销售退货单',3,'客户名称','khname',150);
INSERT INTO Findbillcol VALUES(26,'销售退货单',4,'仓库','ckname',90);
INSERT INTO Findbillcol VALUES(27,'销售退货单',5,'数量合计','Quansum',80);
INSERT INTO Findbillcol VALUES(28,'销售退货单',6,'金额合计','Totsum',90);
INSERT INTO Findbillcol VALUES(29,'销售退货单',7,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(30,'销售退货单',8,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(31,'销售退货单',9,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(32,'销售退货单',10,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(33,'销售退货单',11,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(34,'采购订单',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(35,'采购订单',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(36,'采购订单',3,'供应商名称','gysname',150);
INSERT INTO Findbillcol VALUES(37,'采购订单',4,'数量合计','Quansum',80);
INSERT INTO Findbillcol VALUES(38,'采购订单',5,'金额合计','Totsum',90);
INSERT INTO Findbillcol VALUES(39,'采购订单',6,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(40,'采购订单',7,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(41,'采购订单',8,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(42,'采购订单',9,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(43,'采购订单',10,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(44,'采购入库单',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(45,'采购入库单',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(46,'采购入库单',3,'供应商名称','gysname',150);
INSERT INTO Findbillcol VALUES(47,'采购入库单',4,'仓库','ckname',90);
INSERT INTO Findbillcol VALUES(48,'采购入库单',5,'票据类型','Invoicetype',80);
INSERT INTO Findbillcol VALUES(49,'采购入库单',6,'数量合计','Quansum',80);
INSERT INTO Findbillcol VALUES(50,'采购入库单',7,'金额合计','Totsum',90);
INSERT INTO Findbillcol VALUES(51,'采购入库单',8,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(52,'采购入库单',9,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(53,'采购入库单',10,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(54,'采购入库单',11,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(55,'采购入库单',12,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(56,'采购退货单',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(57,'采购退货单',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(58,'采购退货单',3,'供应商名称','gysname',150);
INSERT INTO Findbillcol VALUES(59,'采购退货单',4,'仓库','ckname',90);
INSERT INTO Findbillcol VALUES(60,'采购退货单',5,'数量合计','Quansum',80);
INSERT INTO Findbillcol VALUES(61,'采购退货单',6,'金额合计','Totsum',90);
INSERT INTO Findbillcol VALUES(62,'采购退货单',7,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(63,'采购退货单',8,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(64,'采购退货单',9,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(65,'采购退货单',10,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(66,'采购退货单',11,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(67,'其他入库单',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(68,'其他入库单',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(69,'其他入库单',3,'仓库','ckname',90);
INSERT INTO Findbillcol VALUES(70,'其他入库单',4,'入库类型','intype',80);
INSERT INTO Findbillcol VALUES(71,'其他入库单',5,'数量合计','Quansum',80);
INSERT INTO Findbillcol VALUES(72,'其他入库单',6,'金额合计','Totsum',90);
INSERT INTO Findbillcol VALUES(73,'其他入库单',7,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(74,'其他入库单',8,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(75,'其他入库单',9,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(76,'其他入库单',10,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(77,'其他入库单',11,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(78,'其他出库单',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(79,'其他出库单',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(80,'其他出库单',3,'仓库','ckname',90);
INSERT INTO Findbillcol VALUES(81,'其他出库单',4,'出库类型','outtype',80);
INSERT INTO Findbillcol VALUES(82,'其他出库单',5,'数量合计','Quansum',80);
INSERT INTO Findbillcol VALUES(83,'其他出库单',6,'金额合计','Totsum',90);
INSERT INTO Findbillcol VALUES(84,'其他出库单',7,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(85,'其他出库单',8,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(86,'其他出库单',9,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(87,'其他出库单',10,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(88,'其他出库单',11,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(89,'仓库调拨单',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(90,'仓库调拨单',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(91,'仓库调拨单',3,'调出仓库','outckname',90);
INSERT INTO Findbillcol VALUES(92,'仓库调拨单',4,'调入仓库','inckname',90);
INSERT INTO Findbillcol VALUES(93,'仓库调拨单',5,'调拨类型','dbtype',80);
INSERT INTO Findbillcol VALUES(94,'仓库调拨单',6,'数量合计','Quansum',80);
INSERT INTO Findbillcol VALUES(95,'仓库调拨单',7,'调出金额','Outsum',90);
INSERT INTO Findbillcol VALUES(96,'仓库调拨单',8,'调入金额','Insum',90);
INSERT INTO Findbillcol VALUES(97,'仓库调拨单',9,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(98,'仓库调拨单',10,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(99,'仓库调拨单',11,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(100,'仓库调拨单',12,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(101,'仓库调拨单',13,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(102,'库存盘点单',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(103,'库存盘点单',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(104,'库存盘点单',3,'仓库','ckname',90);
INSERT INTO Findbillcol VALUES(105,'库存盘点单',4,'盘点数量','pdQuansum',80);
INSERT INTO Findbillcol VALUES(106,'库存盘点单',5,'金额合计','Totsum',90);
INSERT INTO Findbillcol VALUES(107,'库存盘点单',6,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(108,'库存盘点单',7,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(109,'库存盘点单',8,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(110,'库存盘点单',9,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(111,'库存盘点单',10,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(112,'商品调价单',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(113,'商品调价单',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(114,'商品调价单',3,'仓库','ckname',90);
INSERT INTO Findbillcol VALUES(115,'商品调价单',4,'金额合计','Totsum',90);
INSERT INTO Findbillcol VALUES(116,'商品调价单',5,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(117,'商品调价单',6,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(118,'商品调价单',7,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(119,'商品调价单',8,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(120,'商品调价单',9,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(121,'收款单',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(122,'收款单',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(123,'收款单',3,'客户名称','khname',150);
INSERT INTO Findbillcol VALUES(124,'收款单',4,'结算账户','bankkey',100);
INSERT INTO Findbillcol VALUES(125,'收款单',5,'收款类型','GetType',80);
INSERT INTO Findbillcol VALUES(126,'收款单',6,'收款金额','Getsum',90);
INSERT INTO Findbillcol VALUES(127,'收款单',7,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(128,'收款单',8,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(129,'收款单',9,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(130,'收款单',10,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(131,'收款单',11,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(132,'付款单',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(133,'付款单',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(134,'付款单',3,'供应商名称','gysname',150);
INSERT INTO Findbillcol VALUES(135,'付款单',4,'结算账户','bankkey',100);
INSERT INTO Findbillcol VALUES(136,'付款单',5,'付款类型','PayType',80);
INSERT INTO Findbillcol VALUES(137,'付款单',6,'付款金额','Paysum',90);
INSERT INTO Findbillcol VALUES(138,'付款单',7,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(139,'付款单',8,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(140,'付款单',9,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(141,'付款单',10,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(142,'付款单',11,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(143,'其他收款单',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(144,'其他收款单',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(145,'其他收款单',3,'结算账户','bankkey',100);
INSERT INTO Findbillcol VALUES(146,'其他收款单',4,'金额合计','Totsum',90);
INSERT INTO Findbillcol VALUES(147,'其他收款单',5,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(148,'其他收款单',6,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(149,'其他收款单',7,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(150,'其他收款单',8,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(151,'其他收款单',9,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(152,'其他付款单',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(153,'其他付款单',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(154,'其他付款单',3,'结算账户','bankkey',100);
INSERT INTO Findbillcol VALUES(155,'其他付款单',4,'金额合计','Totsum',90);
INSERT INTO Findbillcol VALUES(156,'其他付款单',5,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(157,'其他付款单',6,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(158,'其他付款单',7,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(159,'其他付款单',8,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(160,'其他付款单',9,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(161,'费用支出单',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(162,'费用支出单',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(163,'费用支出单',3,'结算账户','bankkey',100);
INSERT INTO Findbillcol VALUES(164,'费用支出单',4,'金额合计','Totsum',90);
INSERT INTO Findbillcol VALUES(165,'费用支出单',5,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(166,'费用支出单',6,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(167,'费用支出单',7,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(168,'费用支出单',8,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(169,'费用支出单',9,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(170,'资金调拨单',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(171,'资金调拨单',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(172,'资金调拨单',3,'转出账户','outbankname',100);
INSERT INTO Findbillcol VALUES(173,'资金调拨单',4,'转入账户','inbankname',100);
INSERT INTO Findbillcol VALUES(174,'资金调拨单',5,'金额合计','Totsum',90);
INSERT INTO Findbillcol VALUES(175,'资金调拨单',6,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(176,'资金调拨单',7,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(177,'资金调拨单',8,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(178,'资金调拨单',9,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(179,'资金调拨单',10,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(180,'账户资金调整',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(181,'账户资金调整',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(182,'账户资金调整',3,'结算账户','bankkey',100);
INSERT INTO Findbillcol VALUES(183,'账户资金调整',4,'调整类型','tztype',80);
INSERT INTO Findbillcol VALUES(184,'账户资金调整',5,'金额合计','Totsum',90);
INSERT INTO Findbillcol VALUES(185,'账户资金调整',6,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(186,'账户资金调整',7,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(187,'账户资金调整',8,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(188,'账户资金调整',9,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(189,'账户资金调整',10,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(190,'应收款调整',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(191,'应收款调整',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(192,'应收款调整',3,'客户名称','khname',150);
INSERT INTO Findbillcol VALUES(193,'应收款调整',4,'调整类型','tztype',80);
INSERT INTO Findbillcol VALUES(194,'应收款调整',5,'金额合计','Totsum',90);
INSERT INTO Findbillcol VALUES(195,'应收款调整',6,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(196,'应收款调整',7,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(197,'应收款调整',8,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(198,'应收款调整',9,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(199,'应收款调整',10,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(200,'应付款调整',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(201,'应付款调整',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(202,'应付款调整',3,'供应商名称','gysname',150);
INSERT INTO Findbillcol VALUES(203,'应付款调整',4,'调整类型','tztype',80);
INSERT INTO Findbillcol VALUES(204,'应付款调整',5,'金额合计','Totsum',90);
INSERT INTO Findbillcol VALUES(205,'应付款调整',6,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(206,'应付款调整',7,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(207,'应付款调整',8,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(208,'应付款调整',9,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(209,'应付款调整',10,'摘要','zy',150);
INSERT INTO Findbillcol VALUES(210,'核销单',1,'单据编号','billnum',130);
INSERT INTO Findbillcol VALUES(211,'核销单',2,'单据日期','billdate',80);
INSERT INTO Findbillcol VALUES(212,'核销单',3,'客户名称','khname',150);
INSERT INTO Findbillcol VALUES(213,'核销单',4,'供应商名称','gysname',150);
INSERT INTO Findbillcol VALUES(214,'核销单',5,'核销类型','hxtype',80);
INSERT INTO Findbillcol VALUES(215,'核销单',6,'金额合计','Totsum',90);
INSERT INTO Findbillcol VALUES(216,'核销单',7,'经办人','ygname',70);
INSERT INTO Findbillcol VALUES(217,'核销单',8,'部门','bmname',80);
INSERT INTO Findbillcol VALUES(218,'核销单',9,'制单人','czy',70);
INSERT INTO Findbillcol VALUES(219,'核销单',10,'票据编号','pjnum',90);
INSERT INTO Findbillcol VALUES(220,'核销单',11,'摘要','zy',150);
CREATE TABLE B_Get (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum    TEXT COLLATE NOCASE DEFAULT '',
  Billdate   TEXT,
  Indate     TEXT,
  khnum      TEXT COLLATE NOCASE DEFAULT '',
  GetType    TEXT COLLATE NOCASE DEFAULT '',
  Getsum     REAL DEFAULT 0,
  Banknum    TEXT COLLATE NOCASE DEFAULT '',
  ygnum      TEXT COLLATE NOCASE DEFAULT '',
  bmnum      TEXT COLLATE NOCASE DEFAULT '',
  czy        TEXT COLLATE NOCASE DEFAULT '',
  pjnum      TEXT COLLATE NOCASE DEFAULT '',
  zy         TEXT COLLATE NOCASE DEFAULT '',
  SetAcc     INTEGER NOT NULL DEFAULT 0,
  oldbillnum TEXT COLLATE NOCASE DEFAULT '',
  oldtrue    INTEGER NOT NULL DEFAULT 0,
  oldover    INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE B_Getlist (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum     TEXT COLLATE NOCASE DEFAULT '',
  oldBillnum  TEXT COLLATE NOCASE DEFAULT '',
  oldBilltype TEXT COLLATE NOCASE DEFAULT '',
  oldBilldate TEXT,
  oldTotsum   REAL DEFAULT 0,
  yesGet      REAL DEFAULT 0,
  noGet       REAL DEFAULT 0,
  yhGet       REAL DEFAULT 0,
  ThisGet     REAL DEFAULT 0,
  oldtrue     INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE B_Pay (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum    TEXT COLLATE NOCASE DEFAULT '',
  Billdate   TEXT,
  Indate     TEXT,
  gysnum     TEXT COLLATE NOCASE DEFAULT '',
  PayType    TEXT COLLATE NOCASE DEFAULT '',
  Paysum     REAL DEFAULT 0,
  Banknum    TEXT COLLATE NOCASE DEFAULT '',
  ygnum      TEXT COLLATE NOCASE DEFAULT '',
  bmnum      TEXT COLLATE NOCASE DEFAULT '',
  czy        TEXT COLLATE NOCASE DEFAULT '',
  pjnum      TEXT COLLATE NOCASE DEFAULT '',
  zy         TEXT COLLATE NOCASE DEFAULT '',
  SetAcc     INTEGER NOT NULL DEFAULT 0,
  oldbillnum TEXT COLLATE NOCASE DEFAULT '',
  oldtrue    INTEGER NOT NULL DEFAULT 0,
  oldover    INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE B_Paylist (
  Autoid      INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum     TEXT COLLATE NOCASE DEFAULT '',
  oldBillnum  TEXT COLLATE NOCASE DEFAULT '',
  oldBilltype TEXT COLLATE NOCASE DEFAULT '',
  oldBilldate TEXT,
  oldTotsum   REAL DEFAULT 0,
  yespay      REAL DEFAULT 0,
  nopay       REAL DEFAULT 0,
  yhpay       REAL DEFAULT 0,
  Thispay     REAL DEFAULT 0,
  oldtrue     INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE B_othhxlist (
  Autoid     INTEGER PRIMARY KEY AUTOINCREMENT,
  billnum    TEXT COLLATE NOCASE DEFAULT '',
  oldbillnum TEXT COLLATE NOCASE DEFAULT ''
);
DELETE FROM sqlite_sequence;
INSERT INTO sqlite_sequence VALUES('SysVersion',1);
INSERT INTO sqlite_sequence VALUES('SysSetup',1);
INSERT INTO sqlite_sequence VALUES('Users',1);
INSERT INTO sqlite_sequence VALUES('UserMod',95);
INSERT INTO sqlite_sequence VALUES('T_GoodsSort',1);
INSERT INTO sqlite_sequence VALUES('T_khsort',1);
INSERT INTO sqlite_sequence VALUES('T_gysSort',1);
INSERT INTO sqlite_sequence VALUES('TableSetup',40);
INSERT INTO sqlite_sequence VALUES('Oth_indata',21);
INSERT INTO sqlite_sequence VALUES('Findbillcol',220);
CREATE INDEX UserMod_Username_Modname ON UserMod (Username, Modname);
CREATE INDEX Syslogs_Indates ON Syslogs (Indates);
CREATE INDEX TableSetup_Talname ON TableSetup (Talname);
CREATE INDEX T_GoodsSort_Snum ON T_GoodsSort (Snum);
CREATE INDEX T_GoodsSort_Pnum ON T_GoodsSort (Pnum);
CREATE INDEX T_khsort_Snum ON T_khsort (Snum);
CREATE INDEX T_khsort_Pnum ON T_khsort (Pnum);
CREATE INDEX T_gysSort_Snum ON T_gysSort (Snum);
CREATE INDEX T_gysSort_Pnum ON T_gysSort (Pnum);
CREATE INDEX B_OthGoodsPDList_Billnum_Rownum ON B_OthGoodsPDList (Billnum, Rownum);
CREATE UNIQUE INDEX T_Storage_cknum ON T_Storage (cknum);
CREATE UNIQUE INDEX T_bankkey_num ON T_bankkey (num);
CREATE INDEX Z_wordbook_Sortid ON Z_wordbook (Sortid);
CREATE UNIQUE INDEX T_Dept_bmnum ON T_Dept (bmnum);
CREATE UNIQUE INDEX T_Employee_ygnum ON T_Employee (ygnum);
CREATE INDEX T_Employee_bmnum ON T_Employee (bmnum);
CREATE UNIQUE INDEX T_IOitem_ionum ON T_IOitem (ionum);
CREATE UNIQUE INDEX T_fare_fyname ON T_fare (fyname);
CREATE INDEX V_GoodsAllList_czy ON V_GoodsAllList (czy);
CREATE INDEX V_BankAllList_czy ON V_BankAllList (czy);
CREATE UNIQUE INDEX Stockpile_Goodsnum_Cknum ON Stockpile (Goodsnum, Cknum);
CREATE INDEX Stockpile_Cknum ON Stockpile (Cknum);
CREATE INDEX FirstStockpile_Goodsnum_cknum ON FirstStockpile (Goodsnum, cknum);
CREATE INDEX FirstStockpile_cknum ON FirstStockpile (cknum);
CREATE INDEX V_GoodsAllList_pair_date
  ON V_GoodsAllList (Goodsnum, Cknum, Billdate, Indate, Rownum);
CREATE INDEX V_GoodsAllList_Billnum ON V_GoodsAllList (Billnum, Rownum);
CREATE INDEX V_GoodsAllList_OldBillnum ON V_GoodsAllList (OldBillnum, OldRownum);
CREATE INDEX V_BankAllList_khnum ON V_BankAllList (khnum, NoAccount);
CREATE INDEX V_BankAllList_gysnum ON V_BankAllList (gysnum, NoAccount);
CREATE INDEX V_BankAllList_banknum ON V_BankAllList (banknum);
CREATE INDEX V_BankAllList_Billnum ON V_BankAllList (Billnum);
CREATE UNIQUE INDEX v_inprice_gysnum_goodsnum ON v_inprice (gysnum, goodsnum);
CREATE UNIQUE INDEX v_Outprice_khnum_goodsnum ON v_Outprice (khnum, goodsnum);
CREATE UNIQUE INDEX Oth_GoodsEdit_pair ON Oth_GoodsEdit (goodsnum, cknum);
CREATE UNIQUE INDEX Oth_GoodsEdit2_pair ON Oth_GoodsEdit2 (Goodsnum, Cknum);
CREATE INDEX TempHsBill_billnum ON TempHsBill (billnum, Rownum);
CREATE INDEX V_MonOverGoods_Mons_pair ON V_MonOverGoods (Mons, Goodsnum, Cknum);
CREATE INDEX T_GoodsMoncb_goodsnum ON T_GoodsMoncb (goodsnum, cbdate);
CREATE UNIQUE INDEX T_Goods_Goodsnum ON T_Goods (Goodsnum);
CREATE INDEX T_Goods_snum ON T_Goods (snum);
CREATE UNIQUE INDEX T_kh_khnum ON T_kh (khnum);
CREATE INDEX T_kh_snum ON T_kh (snum);
CREATE UNIQUE INDEX T_gys_gysnum ON T_gys (gysnum);
CREATE INDEX T_gys_snum ON T_gys (snum);
CREATE UNIQUE INDEX B_Goodsout_Billnum ON B_Goodsout (Billnum);
CREATE INDEX B_GoodsOutList_Billnum_Rownum ON B_GoodsOutList (Billnum, Rownum);
CREATE INDEX B_GoodsOutList_Ordernum ON B_GoodsOutList (Ordernum, OrderRow);
CREATE UNIQUE INDEX B_Goutback_Billnum ON B_Goutback (Billnum);
CREATE INDEX B_Goutbacklist_Billnum_Rownum ON B_Goutbacklist (Billnum, Rownum);
CREATE INDEX B_Goutbacklist_oldBillnum ON B_Goutbacklist (oldBillnum, oldbillrow);
CREATE UNIQUE INDEX B_othGoodsout_billnum ON B_othGoodsout (billnum);
CREATE INDEX B_othGoodsoutlist_Billnum_Rownum ON B_othGoodsoutlist (Billnum, Rownum);
CREATE UNIQUE INDEX B_OthGoodsPD_billnum ON B_OthGoodsPD (billnum);
CREATE UNIQUE INDEX B_othGoodsDB_billnum ON B_othGoodsDB (billnum);
CREATE INDEX B_othGoodsdbList_Billnum_Rownum ON B_othGoodsdbList (Billnum, Rownum);
CREATE INDEX T_Goods_Goodsname ON T_Goods (Goodsname);
CREATE INDEX T_kh_khname ON T_kh (khname);
CREATE INDEX T_gys_gysname ON T_gys (gysname);
CREATE INDEX Syslogs_Dates ON Syslogs (Dates, Autoid);
CREATE INDEX V_BankAllList_khnum_sums
  ON V_BankAllList (khnum, NoAccount, billtype, PayGettype, Paysum, Getsum, yhsum);
CREATE INDEX V_BankAllList_gysnum_sums
  ON V_BankAllList (gysnum, NoAccount, billtype, PayGettype, Paysum, Getsum, yhsum);
CREATE INDEX Findbillcol_Billtype ON Findbillcol (Billtype, colnum);
CREATE UNIQUE INDEX B_Get_Billnum ON B_Get (Billnum);
CREATE INDEX B_Get_oldbillnum ON B_Get (oldbillnum);
CREATE INDEX B_Getlist_Billnum ON B_Getlist (Billnum);
CREATE INDEX B_Getlist_oldBillnum ON B_Getlist (oldBillnum);
CREATE UNIQUE INDEX B_Pay_Billnum ON B_Pay (Billnum);
CREATE INDEX B_Pay_oldbillnum ON B_Pay (oldbillnum);
CREATE INDEX B_Paylist_Billnum ON B_Paylist (Billnum);
CREATE INDEX B_Paylist_oldBillnum ON B_Paylist (oldBillnum);
CREATE INDEX B_othhxlist_oldbillnum ON B_othhxlist (oldbillnum);
CREATE VIEW Q_notget AS SELECT
  '' AS khnum, '' AS oldbillnum, NULL AS oldbilldate, '' AS oldbilltype,
  0.0 AS oldTotsum, 0.0 AS yesget, 0.0 AS yhget, 0.0 AS Noget, '' AS zy,
  0 AS selects, 0.0 AS Thisget, '' AS rem
WHERE 0;
CREATE VIEW Q_notPay AS SELECT
  '' AS gysnum, '' AS oldbillnum, NULL AS oldbilldate, '' AS oldbilltype,
  0.0 AS oldtotsum, 0.0 AS yespay, 0.0 AS yhpay, 0.0 AS NoPay, '' AS zy,
  0 AS selects, 0.0 AS Thispay, '' AS rem
WHERE 0;
CREATE VIEW Q_PreGet AS SELECT
  '' AS khnum, '' AS billnum, NULL AS billdate, '' AS gettype, 0.0 AS getsum,
  0.0 AS pregetsum, 0.0 AS entsum, '' AS zy, 0 AS selects
WHERE 0;
CREATE VIEW Q_PrePay AS SELECT
  '' AS gysnum, '' AS billnum, NULL AS billdate, '' AS paytype, 0.0 AS paysum,
  0.0 AS prepaysum, 0.0 AS entsum, '' AS zy, 0 AS selects
WHERE 0;
COMMIT;
