-- ---------------------------------------------------------------------------
-- warehouse transfer (CKDB): the read models of its window, lookup, print
-- formats and line list; the tables are in accountset_40_engine.
-- ---------------------------------------------------------------------------

-- Headers with both warehouses' names.
CREATE VIEW Q_othGoodsdb AS
SELECT H.*, OC.ckname AS Outckname, IC.ckname AS Inckname, Y.ygname, D.bmname
FROM B_othGoodsDB H
LEFT JOIN T_Storage OC ON OC.cknum = H.Outcknum
LEFT JOIN T_Storage IC ON IC.cknum = H.Incknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

-- Lines with the goods fields the grid and the print formats show, and the
-- header columns the transfer line list filters on.
CREATE VIEW Q_othGoodsdblist AS
SELECT L.*, G.Goodsname AS goodsname, G.spec, G.units, G.snum, G.sortname, G.Bar AS bar, G.candi, G.hw,
       OC.ckname AS Outckname, IC.ckname AS Inckname, H.billdate, H.ygnum, Y.ygname, H.bmnum, D.bmname,
       H.pjnum, H.zy, H.czy, H.SetAcc
FROM B_othGoodsdbList L
LEFT JOIN B_othGoodsDB H ON H.billnum = L.Billnum
LEFT JOIN T_Goods G ON G.Goodsnum = L.goodsnum
LEFT JOIN T_Storage OC ON OC.cknum = L.outcknum
LEFT JOIN T_Storage IC ON IC.cknum = L.Incknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

-- The transfer line list and the goods-usage check walk the lines of one goods item.
CREATE INDEX B_othGoodsdbList_goodsnum ON B_othGoodsdbList (goodsnum);
CREATE INDEX B_othGoodsDB_billdate ON B_othGoodsDB (billdate);
