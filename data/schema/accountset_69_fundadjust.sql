-- Account fund adjustment: raises or lowers one settlement account's balance
-- outside any trade, no lines.
CREATE TABLE B_Cwzjchange (
  Autoid   INTEGER PRIMARY KEY AUTOINCREMENT,
  Billnum  TEXT COLLATE NOCASE DEFAULT '',
  Billdate TEXT,
  Indate   TEXT,
  Tztype   TEXT COLLATE NOCASE DEFAULT '',     -- 资金增加 / 资金减少
  banknum  TEXT COLLATE NOCASE DEFAULT '',
  Tzsum    REAL DEFAULT 0,
  ygnum    TEXT COLLATE NOCASE DEFAULT '',
  bmnum    TEXT COLLATE NOCASE DEFAULT '',
  pjnum    TEXT COLLATE NOCASE DEFAULT '',
  zy       TEXT COLLATE NOCASE DEFAULT '',
  czy      TEXT COLLATE NOCASE DEFAULT '',
  SetAcc   INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX B_Cwzjchange_Billnum ON B_Cwzjchange (Billnum);
-- a new number reads the day's last one straight off this index
CREATE INDEX B_Cwzjchange_BillDay ON B_Cwzjchange (substr(Billnum,5,8), substr(Billnum,-4), Billnum);
-- the lookup and the fund-bill lists read a period
CREATE INDEX B_Cwzjchange_Billdate ON B_Cwzjchange (Billdate);
CREATE INDEX B_Cwzjchange_banknum ON B_Cwzjchange (banknum);

-- The lookup lists the adjustment's amount as Totsum, like every other bill.
CREATE VIEW Q_Cwzjchange AS
SELECT H.*, H.Tzsum AS Totsum, A.bankkey, Y.ygname, D.bmname
FROM B_Cwzjchange H
LEFT JOIN T_bankkey A ON A.num = H.banknum
LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum
LEFT JOIN T_Dept D ON D.bmnum = H.bmnum;
