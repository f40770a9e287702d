#pragma once
#include "stockfundbills/writeoffrules.h"
#include "tradebills/billreads.h"

#include <QString>
#include <QVector>

#include <optional>

// The write-off (核销单) read back, checked, written and deleted. A bill is a
// header row (B_othhx), the lines of both grids (B_othhxlist, Gridnum 1 the
// advances, 2 the open bills), one money-ledger row and the balances of the
// party it names and named, and a log row.
//
// What the window does around these rules:
//  - 修改: CheckWriteOffChange(number, FundWrite::Edit), then the edit state;
//  - 保存: the fund frame's checks, then writeOffSaveRefusal (shown with
//    ShowMsg(2, 1, text), the focus by its focus), then WriteWriteOffBill,
//    which repeats the checks inside its transaction;
//  - 删除: CheckWriteOffChange(number, FundWrite::Delete), the question
//    "确认删除此单据吗？", then DeleteWriteOffBill.

struct WriteOffBill
{
    QString billnum;   // empty for a new bill; the drawn number after its save
    QString billdate;  // yyyy-mm-dd
    QString kind;      // Hxtype: 预收冲应收 / 预付冲应付
    QString party;     // khnum or gysnum by the kind
    QString partyName; // the party edit's text, for the log
    QString ygnum, bmnum, pjnum, zy;
    QVector<FundBillLine> advances, items; // grid 1, grid 2 in grid order
};

// A stored write-off as the window loads it.
struct StoredWriteOff
{
    WriteOffBill bill;
    QString handlerName, departmentName, czy;
    bool closed = false; // SetAcc: the month is closed
};
// The header from Q_othhx and both grids' lines in Rownum order. The kind is
// the stored Hxtype; a header without one is a supplier write-off when it
// names a supplier. A failed read is shown.
ReadResult ReadWriteOffBill(const QString &billnum, StoredWriteOff &stored);

// The refusals of 修改 and 删除: the closed month (the frame's text). A write-off
// has no other. A failed read is shown and refuses, as does a bill that is
// not there. True to go on.
bool CheckWriteOffChange(const QString &billnum, FundWrite write);

// The save's checks on the entered bill, after the fund frame's: checkWriteOffSave
// over what the open-item views give now (the edited bill's own stored lines
// added back). The lines without a source are dropped from the bill. A failed
// read refuses with an empty text (the read has shown its failure).
std::optional<WriteOffRefusal> writeOffSaveRefusal(WriteOffBill &bill);

// Saves a new write-off (its number drawn into bill.billnum) or an edited one,
// logged with logAction (新增 / 修改) and the kind's log text. An edit keeps
// the stored kind (bill.kind is set to it). One transaction: the checks
// repeated, header, lines, the money-ledger row, both sides of the party named
// now and before brought up to date by the bill's own ledger rows, the log row.
// A refusal writes nothing; on a failure nothing is written and
// "保存失败,请关闭程序后再试" is shown.
BillWriteResult WriteWriteOffBill(WriteOffBill &bill, const QString &logAction);

// Deletes a write-off with its lines and ledger row, logged 删除 first, and
// gives the party's balances back, in one transaction. Refused like an edit;
// on a failure nothing is removed and
// ShowMsg(3, 1, "删除失败，数据库连接错误！", "请重新登录软件后再试！") is shown.
BillWriteResult DeleteWriteOffBill(const QString &billnum);
