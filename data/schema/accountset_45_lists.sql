-- What the lists order by and select on, beyond the codes and categories
-- indexed with their tables: the names a title click sorts by, the log's
-- order, and the money ledger's party rows with every column a balance
-- recompute sums (the account's too), so that recompute reads the index alone.
-- Existing account sets get the same indexes when opened (EnsureListIndexes).
CREATE INDEX IF NOT EXISTS T_Goods_Goodsname ON T_Goods (Goodsname);
CREATE INDEX IF NOT EXISTS T_kh_khname ON T_kh (khname);
CREATE INDEX IF NOT EXISTS T_gys_gysname ON T_gys (gysname);
CREATE INDEX IF NOT EXISTS Syslogs_Dates ON Syslogs (Dates, Autoid);
CREATE INDEX IF NOT EXISTS V_BankAllList_khnum_sums
  ON V_BankAllList (khnum, NoAccount, billtype, PayGettype, Paysum, Getsum, yhsum);
CREATE INDEX IF NOT EXISTS V_BankAllList_gysnum_sums
  ON V_BankAllList (gysnum, NoAccount, billtype, PayGettype, Paysum, Getsum, yhsum);
-- An account's balance after every bill that moves money through it, and
-- at a date.
CREATE INDEX IF NOT EXISTS V_BankAllList_banknum_sums ON V_BankAllList (banknum, Billdate, Getsum, Paysum);
