#pragma once
#include "stockfundbills/fundbillrules.h"
#include "tradebills/billreads.h"

#include <QString>
#include <QVector>

#include <optional>

// The receipt (收款单) and the payment (付款单) written, edited, deleted and
// read back: one writer over the side description (receiptSide(),
// paymentSide()). A bill is a header row, its lines naming the settled
// sources (none for an advance), one money-ledger row, the balances of the
// party and account it names and named, and a log row.
//
// What a window does around these rules:
//  - 修改: CheckReceiptChange(side, number, FundWrite::Edit), then the edit state;
//  - 保存: the frame's checkFundBillSave, the party check and the line walk
//    (dropEmptyLines with the side's zeroLineQuestion asked by ShowMsg(1, 2)),
//    receiptSaveRefusal (shown with ShowMsg(icon, 1, text, detail)), then
//    WriteReceiptBill, which repeats the checks and runs the account checks
//    inside its transaction;
//  - 删除: CheckReceiptChange(side, number, FundWrite::Delete), the question
//    "确认删除此单据吗？", then DeleteReceiptBill, which repeats the refusals
//    and runs the account check of a delete inside its transaction;
//  - load: ReadReceiptBill.
// Bills a goods bill generated (oldtrue 1) are read here but never written:
// the goods bill rewrites them by its number.

struct ReceiptBill
{
    QString billnum;   // empty for a new bill; the drawn number after its save
    QString billdate;  // yyyy-mm-dd
    QString party;     // khnum (receipt) or gysnum (payment)
    QString partyName; // the party edit's text, for the log
    QString kind;      // one of side.kinds' texts (GetType / PayType)
    QString account;   // Banknum, empty for none
    double amount = 0;   // Getsum / Paysum
    double discount = 0; // yhsum; 0 is written for the advance and refund kinds
    QString ygnum, bmnum, pjnum, zy;
    QVector<FundBillLine> lines; // in grid order; ignored for the advance kind
};

// A stored bill as the window loads it (the header view's names included).
struct StoredReceipt
{
    ReceiptBill bill;
    QString accountName, handlerName, departmentName, czy;
    bool generated = false; // oldtrue: written by a goods bill, browse and print only
    bool closed = false;    // SetAcc: the month is closed
};
// The header from the side's view (Q_Get / Q_Pay) and the lines in Rownum
// order (none read for the advance kind). A failed read is shown.
ReadResult ReadReceiptBill(const FundSide &side, const QString &billnum, StoredReceipt &stored);

// The refusals of 修改 (write Edit) and 删除 (write Delete), in order: the
// closed month (the frame's text); a generated bill (ShowInfo of
// side.generatedEdit / generatedDelete); a write-off line naming the bill
// (ShowMsg(3, 1, writtenOffEdit / ..Delete, "核销单号：" + number)); for the
// advance kind a refund line typed into a receipt or payment naming it
// (ShowMsg(3, 1, refundedEdit / ..Delete, "退款单号：" + number)). A failed
// read is shown and refuses; so does a bill that is not there. True to go on.
bool CheckReceiptChange(const FundSide &side, const QString &billnum, FundWrite write);

// What a save refuses before writing, on the entered bill (lines after the
// walk): no party (side.missingParty, icon 2); an amount the books cannot
// hold (its caption + "超出范围！": "收款金额超出范围！", a refund's
// "退款金额超出范围！") or of 0 as a number ("收款金额不能为零！" /
// "付款金额不能为零！"), icon 2; such a discount ("优惠金额超出范围！");
// unless the kind is the advance, no line left ("无明细数据，无法保存！"),
// such a line amount (the settled column's caption + "超出范围！",
// lineFaultMessage) or amount + discount not the settled sum at 4 decimals
// (side.sumsDiffer with amountText, icon 3). An unknown kind text refuses
// with no text. nullopt: go on.
enum class ReceiptSaveFocus { Party, Amount, Discount, Grid };
struct ReceiptSaveRefusal
{
    FundMessage message;
    ReceiptSaveFocus focus = ReceiptSaveFocus::Party;
};
std::optional<ReceiptSaveRefusal> receiptSaveRefusal(const FundSide &side, const ReceiptBill &bill,
                                                     const QString &amountText);

// Saves a new bill (its number drawn into bill.billnum) or an edited one,
// logged with logAction (新增 / 修改) and side.logText. An edit keeps the
// stored kind (the kind is fixed once saved; bill.kind is set to it). One
// transaction: the checks above and CheckReceiptChange repeated, the account
// checks of fundAccountChecks (CheckAccountBalance's own messages), header,
// lines (Rownum 1..n, oldtrue 0), the money-ledger row, the balances of the
// party and account named now and before, the log row. A refusal writes
// nothing; on a failure nothing is written and "保存失败,请关闭程序后再试" is
// shown.
BillWriteResult WriteReceiptBill(const FundSide &side, ReceiptBill &bill, const QString &logAction);

// Deletes a bill with its lines and ledger row, recomputes its party and
// account, and logs 删除. Refused like an edit, and by the account check of
// money taken back; on a failure nothing is removed and
// ShowMsg(3, 1, "删除失败，数据库连接错误！", side.deleteFailureDetail) is shown.
BillWriteResult DeleteReceiptBill(const FundSide &side, const QString &billnum);
