-- ---------------------------------------------------------------------------
-- trade reports: the bill query centre's union of every bill header, the
-- date indexes its arms walk, and the rights rows of the report windows
-- whose caption differs from their menu text
-- ---------------------------------------------------------------------------

-- A one-month list of the centre reads each header table through its own
-- date index: SQLite pushes the outer Billdate range into every UNION ALL arm.
CREATE INDEX IF NOT EXISTS B_Get_Billdate ON B_Get (Billdate);
CREATE INDEX IF NOT EXISTS B_Pay_Billdate ON B_Pay (Billdate);
CREATE INDEX IF NOT EXISTS B_Cwyskchange_Billdate ON B_Cwyskchange (Billdate);
CREATE INDEX IF NOT EXISTS B_Cwyfkchange_Billdate ON B_Cwyfkchange (Billdate);

-- Every bill header as one row of the common columns: the kind as a fixed
-- text (the fee bill is "费用单", the account adjustment "资金调整"), a party
-- the kind does not have as ''. Write-offs are the last arm. UNION ALL keeps
-- every row without a sort: bill numbers never repeat across the arms.
-- A column's collation is its first arm's: the empty texts there compare
-- without regard to case, as the names of the other arms do.
CREATE VIEW Q_FindAllbill AS
SELECT Billdate AS FBilldate, Billnum AS Fbillnum,
       '' COLLATE NOCASE AS Fkhnum, '' COLLATE NOCASE AS Fkh, '' COLLATE NOCASE AS Fkhsortnum,
       '' COLLATE NOCASE AS fkhsort,
       gysnum AS Fgysnum, gysname AS Fgys, gyssortnum AS fgyssortnum, gyssort AS Fgyssort,
       '采购订单' AS Fbilltype, '' AS Flisttype, Totsum AS Fsum,
       zy AS Fzy, ygname AS Fyg, bmname AS Fbm, czy AS Fczy, pjnum AS Fpjnum, Indate AS indate
FROM Q_Ginorder
UNION ALL
SELECT Billdate, Billnum, '', '', '', '', gysnum, gysname, gyssortnum, gyssort,
       '采购入库单', '', Totsum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_Goodsin
UNION ALL
SELECT Billdate, Billnum, '', '', '', '', gysnum, gysname, gyssortnum, gyssort,
       '采购退货单', '', Totsum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_Ginback
UNION ALL
SELECT Billdate, Billnum, khnum, khname, khsortnum, khsort, '', '', '', '',
       '销售订单', '', Totsum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_Goutorder
UNION ALL
SELECT Billdate, Billnum, khnum, khname, khsortnum, khsort, '', '', '', '',
       '销售出库单', '', Totsum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_Goodsout
UNION ALL
SELECT Billdate, Billnum, khnum, khname, khsortnum, khsort, '', '', '', '',
       '销售退货单', '', Totsum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_Goutback
UNION ALL
SELECT Billdate, Billnum, khnum, khname, khsortnum, khsort, gysnum, gysname, gyssortnum, gyssort,
       '其他出库单', outtype, Totsum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_othGoodsout
UNION ALL
SELECT Billdate, Billnum, khnum, khname, khsortnum, khsort, gysnum, gysname, gyssortnum, gyssort,
       '其他入库单', intype, Totsum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_othGoodsin
UNION ALL
SELECT Billdate, Billnum, '', '', '', '', '', '', '', '',
       '库存盘点单', '', Moresum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_ckpd
UNION ALL
SELECT Billdate, Billnum, '', '', '', '', '', '', '', '',
       '仓库调拨单', DBtype, Difsum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_othGoodsdb
UNION ALL
SELECT Billdate, Billnum, '', '', '', '', '', '', '', '',
       '商品调价单', '', Totsum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_othGoodstj
UNION ALL
SELECT Billdate, Billnum, '', '', '', '', gysnum, gysname, gyssortnum, gyssort,
       '付款单', PayType, Paysum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_Pay
UNION ALL
SELECT Billdate, Billnum, khnum, khname, khsortnum, khsort, '', '', '', '',
       '收款单', GetType, Getsum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_Get
UNION ALL
SELECT Billdate, Billnum, khnum, khname, khsortnum, khsort, gysnum, gysname, gyssortnum, gyssort,
       '其他付款单', '', Paysum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_othPay
UNION ALL
SELECT Billdate, Billnum, khnum, khname, khsortnum, khsort, gysnum, gysname, gyssortnum, gyssort,
       '其他收款单', '', Getsum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_othget
UNION ALL
SELECT Billdate, Billnum, '', '', '', '', '', '', '', '',
       '费用单', '', Paysum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_othfare
UNION ALL
SELECT Billdate, Billnum, '', '', '', '', '', '', '', '',
       '资金调拨单', '', dbsum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_Cwbankdb
UNION ALL
SELECT Billdate, Billnum, '', '', '', '', gysnum, gysname, gyssortnum, gyssort,
       '应付款调整', Tztype, Tzsum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_CwYfkchange
UNION ALL
SELECT Billdate, Billnum, khnum, khname, khsortnum, khsort, '', '', '', '',
       '应收款调整', Tztype, Tzsum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_CwYskchange
UNION ALL
SELECT Billdate, Billnum, '', '', '', '', '', '', '', '',
       '资金调整', Tztype, Tzsum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_Cwzjchange
UNION ALL
SELECT Billdate, Billnum, khnum, khname, khsortnum, khsort, gysnum, gysname, gyssortnum, gyssort,
       '核销单', Hxtype, hxsum, zy, ygname, bmname, czy, pjnum, Indate
FROM Q_othhx;
