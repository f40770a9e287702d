#pragma once
#include "stockfundbills/fundbillrules.h"
#include "tradebills/billreads.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The account fund adjustment (账户资金调整, ZJTZ): one settlement account's
// balance raised or lowered by an amount, outside any trade. A header row
// and one money-ledger row; no lines, no party.

// "资金增加" (index 0, a new bill's) and "资金减少".
const QStringList &fundAdjustTypes();
// Any stored type but the increase reads as the decrease.
int fundAdjustTypeIndex(const QString &type);
// The amount edit's caption for a type index: "增加金额*：" / "减少金额*：".
QString fundAdjustAmountCaption(int typeIndex);
// The money row's kind for the type text.
FundMoneyKind fundAdjustMoneyKind(const QString &type);

// After the frame's checks: an amount the books hold (the type's amount
// caption + "超出范围！"), above zero ("调整金额必需大于零！"), then an account
// ("请选择账户！"). Shown with ShowMsg(2, 1, text).
enum class FundAdjustFocus { Amount, Account };
struct FundAdjustRefusal
{
    QString text;
    FundAdjustFocus focus = FundAdjustFocus::Amount;
};
std::optional<FundAdjustRefusal> checkFundAdjustSave(double amount, const QString &accountText, const QString &type);

// The CheckAccountBalance calls of a save or delete, in order: a decrease
// takes money out of its account, an increase taken back (deleted, moved to
// another account, lowered or turned into a decrease) too. storedType,
// storedAccount and storedAmount are the header read back (edit and
// delete); type, account and amount the entered ones (unused for a delete).
QVector<AccountCheck> fundAdjustAccountChecks(FundWrite write, const QString &type, const QString &account,
                                              double amount, const QString &storedType, const QString &storedAccount,
                                              double storedAmount);

// The balance label: "账户余额 ：" + the figure, empty without a figure.
QString fundAdjustBalanceLabel(const std::optional<double> &balance);
// An account's balance from the ledger: opening balance + Σ Getsum − Σ
// Paysum of its rows (missing sums count 0). NotFound without such an
// account; a failed read is shown.
ReadResult ReadAccountLedgerBalance(const QString &account, double &balance);

struct FundAdjustBill
{
    QString billnum;     // empty for a new bill
    QString billdate;    // yyyy-mm-dd
    QString account;     // banknum
    QString accountName; // the account edit's text, for the log
    QString type;        // Tztype; an edited bill keeps its stored one
    double amount = 0;   // Tzsum, above zero
    QString ygnum, bmnum, pjnum, zy;
};

// "单号：" + number + ",账户：" + the account's name.
QString fundAdjustLogText(const QString &billnum, const QString &accountName);

// Saves a new bill (its number drawn and set in bill.billnum) or an edited
// one, logged with logAction (新增 / 修改). One transaction: the checks
// repeated, the account checks, header, ledger row, the balances of the
// account and of a former one, the log. Refused with its text (nothing
// written); on a failure nothing is written and "保存失败,请关闭程序后再试" is
// shown.
BillWriteResult WriteFundAdjustBill(FundAdjustBill &bill, const QString &logAction);

// Deletes a bill with its ledger row, after the account check of an
// increase taken back; the account's balance follows. One transaction; on a
// failure nothing is removed and "删除失败，数据库连接错误！" /
// "请重新登录软件或联系软件供应商！" is shown with icon 1.
BillWriteResult DeleteFundAdjustBill(const QString &billnum);
