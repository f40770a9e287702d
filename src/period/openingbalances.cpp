/*
 * Serves three kinds of opening balance: customers, suppliers and settlement accounts. Each kind
 * has a descriptor built once, and every function here looks its kind up in it, so one path
 * handles all three tables. The list query filters by category and search text only when the kind
 * has a category table. The save checks the debit text and then the credit text, refusing with the
 * kind's own messages. Only after both pass does it open a transaction that writes the amounts
 * (with the balance for parties) and one log row. If any of the three steps fails, it shows the
 * kind's failure text.
 */
#include "period/openingbalances.h"

#include "masterdata/quickfind.h"
#include "shell/dataaccess.h"
#include "shell/moneyunits.h"
#include "shell/figuretext.h"
#include "shell/figurerange.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/sharedfunctions.h"

namespace {
// Customer descriptor. It is also the base that payables() copies, so its codeLabel, its
// logsPrintAndExport = true and the default decimals of 2 carry over to suppliers unchanged.
OpeningBalanceInfo receivables()
{
    OpeningBalanceInfo i;
    i.kind = OpeningBalanceKind::Receivable;
    i.caption = QStringLiteral("期初应收");
    i.heading = QStringLiteral("期初应收数据");
    i.listObjectName = QStringLiteral("Qc_khyskfrm");
    i.table = QStringLiteral("T_kh");
    i.codeField = QStringLiteral("khnum");
    i.nameField = QStringLiteral("khname");
    i.debitField = QStringLiteral("Qcys");
    i.creditField = QStringLiteral("Qcyus");
    i.categoryTable = QStringLiteral("T_khsort");
    i.rootName = QStringLiteral("全部客户");
    i.noun = QStringLiteral("客户");
    i.refreshShown = true;
    i.logsPrintAndExport = true;
    i.dialogObjectName = QStringLiteral("Qc_khyskeditfrm");
    i.dialogCaption = QStringLiteral("期初应收修改");
    i.group = QStringLiteral("期初应收");
    i.codeLabel = QStringLiteral("编    码 ：");
    i.nameLabel = QStringLiteral("客    户 ：");
    i.debitLabel = QStringLiteral("期初应收*：");
    i.creditLabel = QStringLiteral("期初预收*：");
    i.debitEditName = QStringLiteral("qcys");
    i.creditEditName = QStringLiteral("qcyus");
    i.debitNegative = QStringLiteral("期初应收款不能小零");
    i.creditNegativeLeave = QStringLiteral("期初预收款不能小零");
    i.creditNegativeSave = QStringLiteral("期初应预款不能小零");
    i.closeText = QStringLiteral("取消(&X)");
    i.logModule = QStringLiteral("期初应收修改");
    i.logSuffix = QStringLiteral("期初应收数据");
    i.failure = QStringLiteral("数据库连接错误，请关闭系统重新登陆！");
    return i;
}

// Starts from the customer descriptor and overrides only what differs for suppliers. Every field
// not assigned here keeps the customer value.
OpeningBalanceInfo payables()
{
    OpeningBalanceInfo i = receivables();
    i.kind = OpeningBalanceKind::Payable;
    i.caption = QStringLiteral("期初应付");
    i.heading = QStringLiteral("期初应付数据");
    i.listObjectName = QStringLiteral("qc_gysyfkfrm");
    i.table = QStringLiteral("T_gys");
    i.codeField = QStringLiteral("gysnum");
    i.nameField = QStringLiteral("gysname");
    i.debitField = QStringLiteral("Qcyf");
    i.creditField = QStringLiteral("Qcyuf");
    i.categoryTable = QStringLiteral("T_gysSort");
    i.rootName = QStringLiteral("全部供应商");
    i.noun = QStringLiteral("供应商");
    // Overrides the customer's true.
    i.refreshShown = false;
    i.dialogObjectName = QStringLiteral("Qc_gysyfkeditfrm");
    i.dialogCaption = QStringLiteral("期初应付修改");
    i.group = QStringLiteral("期初应付");
    i.nameLabel = QStringLiteral("供 应 商 ：");
    i.debitLabel = QStringLiteral("期初应付*：");
    i.creditLabel = QStringLiteral("期初预付*：");
    i.debitEditName = QStringLiteral("qcyf");
    i.creditEditName = QStringLiteral("qcyuf");
    i.debitNegative = QStringLiteral("期初应付款不能小零");
    i.creditNegativeLeave = QStringLiteral("期初预付款不能小零");
    i.creditNegativeSave = QStringLiteral("期初预付款不能小零");
    i.closeText = QStringLiteral("退出(&X)");
    i.logModule = QStringLiteral("期初应付修改");
    i.logSuffix = QStringLiteral("期初应付数据");
    i.failure = QStringLiteral("数据库连接错误，请关闭程序重新进入！");
    return i;
}

// Starts from a blank descriptor, so creditField, creditLabel, categoryTable and rootName stay
// empty. An empty creditField makes the save write the debit field alone and skip the credit
// check. An empty categoryTable makes the list query take every row.
OpeningBalanceInfo accounts()
{
    OpeningBalanceInfo i;
    i.kind = OpeningBalanceKind::Account;
    i.caption = QStringLiteral("期初账户余额");
    i.heading = QStringLiteral("期初账户余额");
    i.listObjectName = QStringLiteral("Qc_bankfrm");
    i.table = QStringLiteral("T_bankkey");
    i.codeField = QStringLiteral("num");
    i.nameField = QStringLiteral("bankkey");
    i.debitField = QStringLiteral("orgbalance");
    i.noun = QStringLiteral("账户");
    i.dialogObjectName = QStringLiteral("Qc_bankeditfrm");
    i.dialogCaption = QStringLiteral("期初账户余额修改");
    i.group = QStringLiteral("期初结算账户");
    i.codeLabel = QStringLiteral("编    码 ：");
    i.nameLabel = QStringLiteral("账户名称 ：");
    i.debitLabel = QStringLiteral("期初余额*：");
    i.debitEditName = QStringLiteral("qcye");
    i.decimals = 4;
    i.debitNegative = QStringLiteral("期初余额不能小零");
    i.closeText = QStringLiteral("退出(&X)");
    i.logModule = QStringLiteral("期初账户余额修改");
    i.logSuffix = QStringLiteral("期初账户余额");
    i.failure = QStringLiteral("数据库连接错误，请关闭程序重新进入！");
    return i;
}

double numberOrZero(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}
// debit - credit to the unit: a difference of doubles near 1e12 is off by
// a step of the double.
double openingDifference(double debit, double credit)
{
    // Both amounts become integer units before subtracting, so the stored difference is exact to
    // the unit. The optional result is dereferenced unchecked, so both amounts must already be
    // ones the units can hold. SaveOpeningBalance calls this only after both amounts passed
    // checkOpeningAmount.
    return unitsMoney(*subtractUnits(moneyUnits(debit), moneyUnits(credit)));
}
} // namespace

// The three descriptors are function-local statics, built on the first call, and the returned
// references stay valid for the whole program. Receivable, and any value that is neither Payable
// nor Account, falls out of the switch to the customer descriptor.
const OpeningBalanceInfo &openingBalanceInfo(OpeningBalanceKind kind)
{
    static const OpeningBalanceInfo r = receivables();
    static const OpeningBalanceInfo p = payables();
    static const OpeningBalanceInfo a = accounts();
    switch (kind) {
    case OpeningBalanceKind::Payable:
        return p;
    case OpeningBalanceKind::Account:
        return a;
    case OpeningBalanceKind::Receivable:
        break;
    }
    return r;
}

// For accounts, categoryTable is empty, so neither condition is added. The search text is then
// ignored and every row comes back. An empty category or "00" means all categories.
OpeningBalanceQuery openingBalanceRows(OpeningBalanceKind kind, const QString &category, const QString &searchText)
{
    const OpeningBalanceInfo &info = openingBalanceInfo(kind);
    FindConditions where;
    if (!info.categoryTable.isEmpty()) {
        if (!category.isEmpty() && category != QLatin1String("00"))
            where.startsWith(QStringLiteral("Snum"), category);
        where.contains({info.codeField, QStringLiteral("py"), info.nameField}, searchText);
    }
    // Table and field names come from the fixed descriptor and are joined into the text. Only the
    // category and the search text travel as parameters.
    return {QStringLiteral("select * from ") + info.table + where.where() + QStringLiteral(" order by ")
                + info.codeField,
            where.params()};
}

// The braces fill OpeningAmount in field order: ok, value, pastRange, notFigure. A readable figure
// is ok exactly when it is at least 0. So "-5" gives ok false with both flags clear, and the save
// reads that as a negative amount.
OpeningAmount checkOpeningAmount(const QString &text)
{
    const FigureText f = ReadFigureText(text);
    switch (f.kind) {
    case FigureText::NotFigure:
        return {false, 0, false, true};
    case FigureText::OutOfRange:
        return {false, 0, true};
    case FigureText::Figure:
        break;
    }
    return {f.value >= 0, f.value};
}

// The caption of the range words is the dialog label of that amount.
QString openingRangeWords(OpeningBalanceKind kind, bool credit)
{
    const OpeningBalanceInfo &info = openingBalanceInfo(kind);
    return figureRangeWords(credit ? info.creditLabel : info.debitLabel);
}

// This is a plain double difference, used only for display. The stored balance comes from
// openingDifference, which works in units.
double openingBalanceOf(const QString &debitText, const QString &creditText)
{
    return numberOrZero(debitText) - numberOrZero(creditText);
}

// Checks run in order, debit first. Nothing is written until both amounts pass.
OpeningSaveResult SaveOpeningBalance(OpeningBalanceKind kind, qint64 autoid, const QString &name,
                                     const QString &debitText, const QString &creditText)
{
    const OpeningBalanceInfo &info = openingBalanceInfo(kind);
    const OpeningAmount debit = checkOpeningAmount(debitText);
    if (!debit.ok) {
        // A text past the range shows the range words. A text that is no figure shows
        // FigureTextMessage. Anything else is a negative amount and shows the negative text. Both
        // the not-figure case and the negative case return NegativeDebit.
        ShowMsg(2, 1, debit.pastRange   ? openingRangeWords(kind, false)
                      : debit.notFigure ? FigureTextMessage(info.debitLabel)
                                        : info.debitNegative);
        return debit.pastRange ? OpeningSaveResult::DebitPastRange : OpeningSaveResult::NegativeDebit;
    }
    // Only customers and suppliers have a credit field. For accounts the credit is taken as an
    // accepted 0, and creditText is never read.
    const bool party = !info.creditField.isEmpty();
    const OpeningAmount credit = party ? checkOpeningAmount(creditText) : OpeningAmount{true, 0};
    if (!credit.ok) {
        // Uses the saving text, creditNegativeSave, not the one shown on leaving the edit.
        ShowMsg(2, 1, credit.pastRange   ? openingRangeWords(kind, true)
                      : credit.notFigure ? FigureTextMessage(info.creditLabel)
                                         : info.creditNegativeSave);
        return credit.pastRange ? OpeningSaveResult::CreditPastRange : OpeningSaveResult::NegativeCredit;
    }
    // Both amounts are typed figures, so their difference, the balance the
    // start of use carries, lies well within the books' range.
    Transaction tx;
    // For parties the debit, credit and Balances fields are written together. For example, debit
    // 100.00 and credit 30.00 store Balances 70.00. Accounts update only the debit field
    // (orgbalance).
    const bool written =
        party ? ExecuteSQL(QStringLiteral("update %1 set %2=?, %3=?, Balances=? where Autoid=?")
                               .arg(info.table, info.debitField, info.creditField),
                           {debit.value, credit.value, openingDifference(debit.value, credit.value), autoid})
              : ExecuteSQL(QStringLiteral("update %1 set %2=? where Autoid=?").arg(info.table, info.debitField),
                           {debit.value, autoid});
    // The checks short-circuit. A failed update writes no log row and never reaches commit, and a
    // failed log row skips the commit too.
    if (!written
        || !WriteLog(info.logModule, QStringLiteral("修改"),
                     QStringLiteral("修改：") + name.trimmed() + info.logSuffix)
        || !tx.commit()) {
        ShowMsg(3, 1, info.failure);
        return OpeningSaveResult::Failed;
    }
    return OpeningSaveResult::Saved;
}
