-- ---------------------------------------------------------------------------
-- returns: the read views of sales returns
-- ---------------------------------------------------------------------------
-- Conventions as in accountset.sql. The views join every name with a left
-- join, so a missing name never hides a bill.

CREATE INDEX B_Goutback_Billdate ON B_Goutback (Billdate);
CREATE INDEX B_Goutback_khnum ON B_Goutback (khnum);

CREATE VIEW Q_Goutback AS
SELECT H.*, K.khname, S.sortname AS khsort, C.ckname, Y.ygname, D.bmname, A.bankkey
FROM B_Goutback H
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_khsort S ON S.snum = K.snum
LEFT JOIN T_Storage C ON C.cknum = H.cknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum
LEFT JOIN T_bankkey A ON A.num = H.Banknum;

CREATE VIEW Q_Goutbacklist AS
SELECT L.*, G.Goodsname AS goodsname, G.spec, G.units, G.snum, G.sortname, G.Bar AS bar, G.candi, G.hw,
       C.ckname, H.Billdate, H.khnum, K.khname, H.lxmode, H.ygnum, Y.ygname, H.bmnum, D.bmname, H.pjnum, H.zy,
       H.czy, 0 AS Selects
FROM B_Goutbacklist L
LEFT JOIN B_Goutback H ON H.Billnum = L.Billnum
LEFT JOIN T_Goods G ON G.Goodsnum = L.goodsnum
LEFT JOIN T_Storage C ON C.cknum = L.cknum
LEFT JOIN T_kh K ON K.khnum = H.khnum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;
