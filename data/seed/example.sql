-- Rows of the example account set, applied after empty.sql.

-- ---------------------------------------------------------------------------
-- shell
-- ---------------------------------------------------------------------------

UPDATE SysSetup SET Groupname = 'Fenwo商贸有限公司' WHERE Autoid = 1;
