-- ---------------------------------------------------------------------------
-- stock distribution: every goods item that has stock rows, with its totals
-- over all warehouses
-- ---------------------------------------------------------------------------

-- One row per goods item with stock rows. Not grouped: the distribution joins
-- it to Stockpile and groups once, walking both in goods-code order, so its
-- first rows come without a pass over the whole stock. The totals cover every
-- stock row of the item, a warehouse since deleted included.
CREATE VIEW Q_Stockfb AS
SELECT G.Goodsnum, G.Goodsname, G.spec AS Spec, G.units AS Units, G.snum, S.sortname, G.candi, G.Bar AS bar,
       (SELECT sum(P.Quantity) FROM Stockpile P WHERE P.Goodsnum = G.Goodsnum) AS AllQuan,
       (SELECT sum(P.Unitsum) FROM Stockpile P WHERE P.Goodsnum = G.Goodsnum) AS Allsums
FROM T_Goods G
LEFT JOIN T_GoodsSort S ON S.Snum = G.snum
WHERE EXISTS (SELECT 1 FROM Stockpile P WHERE P.Goodsnum = G.Goodsnum);
