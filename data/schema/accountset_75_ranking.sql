-- ---------------------------------------------------------------------------
-- sales ranking and the receipt and payment overviews: the views they read
-- ---------------------------------------------------------------------------

-- Every sales-out line and every sales-return line of a bill, the return's
-- figures in their own columns, so that one grouping nets them. UNION ALL
-- keeps every line without a sort (billnum with rownum never repeats), and
-- SQLite pushes the report's Billdate range into both arms, each walking its
-- header's date index.
CREATE VIEW Q_xsphlist AS
SELECT billnum, rownum, Billdate, pjnum, goodsnum, goodsname, spec, units AS Units, bar, candi, snum AS Snum,
       khnum, khname, khsort, khsortnum, ckname, ygnum, ygname, bmnum, bmname, czy,
       Quantity AS xsquan, Unitsum AS xssums, CUnitsum AS xscb,
       0 AS backquan, 0 AS backsums, 0 AS backcb
FROM Q_Goodsoutlist
UNION ALL
SELECT billnum, rownum, Billdate, pjnum, goodsnum, goodsname, spec, units, bar, candi, snum,
       khnum, khname, khsort, khsortnum, ckname, ygnum, ygname, bmnum, bmname, czy,
       0, 0, 0,
       Quantity, Unitsum, CUnitsum
FROM Q_Goutbacklist;

-- One row per sales-out or sales-return bill with what it is worth, its
-- discount, what was received on it and what is still open, all as the open
-- items read them (settled bills stay, with 0 open); with the names the
-- receipt overview shows and filters on.
CREATE VIEW Q_xsGetview AS
SELECT N.khnum, K.khname, K.snum AS khsortnum, KS.sortname AS khsort,
       N.oldbillnum AS billnum, N.oldbilltype AS billtype, N.oldbilldate AS billdate,
       N.oldTotsum, N.yhget, N.yesget, N.Noget,
       N.ygnum, Y.ygname, N.bmnum, D.bmname, N.zy AS Rem, N.czy
FROM Q_notget N
LEFT JOIN T_kh K ON K.khnum = N.khnum
LEFT JOIN T_khsort KS ON KS.snum = K.snum
LEFT JOIN T_Employee Y ON Y.ygnum = N.ygnum
LEFT JOIN T_Dept D ON D.bmnum = N.bmnum
WHERE N.oldbilltype IN ('销售出库', '销售退货');

-- The purchase-side twin over the open payables.
CREATE VIEW Q_cgPayview AS
SELECT N.gysnum, V.gysname, V.snum AS gyssortnum, VS.sortname AS gyssort,
       N.oldbillnum AS billnum, N.oldbilltype AS billtype, N.oldbilldate AS billdate,
       N.oldtotsum, N.yhpay, N.yespay, N.NoPay,
       N.ygnum, Y.ygname, N.bmnum, D.bmname, N.zy AS Rem, N.czy
FROM Q_notPay N
LEFT JOIN T_gys V ON V.gysnum = N.gysnum
LEFT JOIN T_gysSort VS ON VS.snum = V.snum
LEFT JOIN T_Employee Y ON Y.ygnum = N.ygnum
LEFT JOIN T_Dept D ON D.bmnum = N.bmnum
WHERE N.oldbilltype IN ('采购入库', '采购退货');
