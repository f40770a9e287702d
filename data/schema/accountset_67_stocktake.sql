-- ---------------------------------------------------------------------------
-- stock-take (CKPD): one definition of its header and line reads for the
-- window, the bill lookup, the print datasets and the line lists
-- ---------------------------------------------------------------------------

-- The lookup of this bill shows the supplier panel: the empty supplier
-- columns let a typed supplier find nothing instead of failing.
CREATE VIEW Q_ckpd AS
SELECT H.*, C.ckname, Y.ygname, D.bmname, '' AS gysnum, '' AS gysname
FROM B_OthGoodsPD H
LEFT JOIN T_Storage C ON C.cknum = H.cknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

-- Each line with its header's fields and the names shown; the category
-- name is the category's own (the goods row keeps an older copy).
CREATE VIEW Q_CkPdlist AS
SELECT L.*, H.billdate, H.ygnum, H.bmnum, H.Quansum, H.Totsum, H.Pdquansum, H.MoreQuansum, H.Moresum, H.zy, H.czy,
       H.Indate, H.pjnum, H.selects, H.SetAcc, C.ckname, G.Goodsname AS goodsname, G.spec, G.units, G.snum,
       G.Bar AS bar, G.candi, G.hw, G.py, S.Sortname AS Sortname, Y.ygname, D.bmname, '' AS gysnum, '' AS gysname
FROM B_OthGoodsPDList L
LEFT JOIN B_OthGoodsPD H ON H.billnum = L.Billnum
LEFT JOIN T_Storage C ON C.cknum = L.cknum
LEFT JOIN T_Goods G ON G.Goodsnum = L.goodsnum
LEFT JOIN T_GoodsSort S ON S.Snum = G.snum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;

-- The ledger and line lists walk the lines of one goods item.
CREATE INDEX B_OthGoodsPDList_goodsnum ON B_OthGoodsPDList (goodsnum);
CREATE INDEX B_OthGoodsPD_billdate ON B_OthGoodsPD (billdate);
