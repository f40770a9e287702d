-- ---------------------------------------------------------------------------
-- report indexes: orders the report lists read in, served by an index
-- ---------------------------------------------------------------------------

-- The receipt and payment lists read a date range by date, then bill number:
-- with the number in the date index the rows come in that order, without a
-- sort of the range before the first row.
CREATE INDEX IF NOT EXISTS B_Get_Billdate_Billnum ON B_Get (Billdate, Billnum);
CREATE INDEX IF NOT EXISTS B_Pay_Billdate_Billnum ON B_Pay (Billdate, Billnum);
