-- What the sales reports walk: a period of bills by date (the bill number
-- breaks ties in the order the reports read), and one customer's bills in a
-- period. 销售订单明细表, 销售订单汇总表, 销售订单执行情况表 read B_Goutorder;
-- 销售出库明细表, 销售出库汇总表 B_Goodsout; 销售退货明细表, 销售退货汇总表 B_Goutback.
CREATE INDEX IF NOT EXISTS B_Goutorder_Billdate_Billnum ON B_Goutorder (Billdate, Billnum);
CREATE INDEX IF NOT EXISTS B_Goutorder_khnum_Billdate ON B_Goutorder (khnum, Billdate);
CREATE INDEX IF NOT EXISTS B_Goodsout_Billdate_Billnum ON B_Goodsout (Billdate, Billnum);
CREATE INDEX IF NOT EXISTS B_Goodsout_khnum_Billdate ON B_Goodsout (khnum, Billdate);
CREATE INDEX IF NOT EXISTS B_Goutback_Billdate_Billnum ON B_Goutback (Billdate, Billnum);
CREATE INDEX IF NOT EXISTS B_Goutback_khnum_Billdate ON B_Goutback (khnum, Billdate);
-- Customer and goods names the reports' name conditions look up.
CREATE INDEX IF NOT EXISTS T_kh_khname ON T_kh (khname);
CREATE INDEX IF NOT EXISTS T_Goods_Goodsname ON T_Goods (Goodsname);
