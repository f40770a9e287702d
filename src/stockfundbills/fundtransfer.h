#pragma once
#include "stockfundbills/fundbillrules.h"
#include "tradebills/billreads.h"
#include "tradebills/ledgers.h"

#include <QString>
#include <QVector>

#include <optional>

// The fund transfer (资金调拨单, ZJDB): an amount moved from one settlement
// account to another. A header row and two money-ledger rows, no lines, no
// party; only the accounts' balances move.

struct FundTransfer
{
    QString billnum;     // empty for a new bill
    QString billdate;    // yyyy-mm-dd
    QString outAccount;  // Outbanknum
    QString inAccount;   // Inbanknum
    QString outName, inName; // the edits' texts: compared by the checks, logged
    double amount = 0;   // dbsum
    QString ygnum, bmnum, pjnum, zy;
};

// After the fund-bill frame's checks: an amount the books hold ("调拨金额超出
// 范围！") and above zero, both accounts named and not the same (by the
// names shown). Each shown with ShowMsg(2, 1).
enum class TransferFocus { Amount, OutAccount, InAccount };
struct FundTransferRefusal
{
    QString text;
    TransferFocus focus = TransferFocus::Amount;
};
std::optional<FundTransferRefusal> checkFundTransfer(double amount, const QString &outText, const QString &inText);

// The transfer as stored, for the balance checks of an edit or delete.
struct StoredTransfer
{
    QString outAccount, inAccount;
    double amount = 0;
};

// The CheckAccountBalance calls of a save or delete, in order. A new bill
// checks the out-account; an edit checks the out side (another account:
// kind 0, the same: kind 1 against the old amount), then the in side (the
// former in-account gives the old amount back: kind 0; the same: kind 2);
// a delete takes the stored amount back out of the stored in-account.
QVector<AccountCheck> transferAccountChecks(FundWrite write, const QString &outAccount, const QString &inAccount,
                                            double amount, const StoredTransfer &stored);

// The two money-ledger rows: 资金调出 (Paysum) on the out-account, then
// 资金调入 (Getsum) on the in-account; no party.
QVector<MoneyLedgerRow> transferMoneyRows(const FundTransfer &bill, const QString &billnum, const QString &indate);

// "单号：" + number + ",调出账户：" + out + ",调入账户：" + in.
QString transferLogText(const QString &billnum, const QString &outName, const QString &inName);

// The stored transfer; a failed read is shown.
ReadResult readStoredTransfer(const QString &billnum, StoredTransfer &stored);

// Saves a new transfer (its number drawn into bill.billnum) or an edited
// one, logged with logAction. One transaction: the checks above and the
// balance checks are repeated inside it; the accounts it names now and named
// before move by its own ledger rows. A failure writes nothing and shows
// "保存失败,请关闭程序后再试".
BillWriteResult WriteFundTransfer(FundTransfer &bill, const QString &logAction);

// Deletes a transfer with its ledger rows after the in-account's check. One
// transaction; a failure removes nothing and shows "删除失败，数据库连接错误！".
BillWriteResult DeleteFundTransfer(const QString &billnum);
