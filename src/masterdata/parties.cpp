/*
 * Customers and suppliers share one set of rules, driven by a PartyKindInfo for each kind that
 * names its table, columns, code prefix, captions and messages. Adds and updates check the input
 * first, then check the code again inside a transaction. They build the same field list for insert
 * and update and end through reportSave, which shows messages after the transaction. Whether a
 * party is in use is found from two ledger views plus every B_ table with the code column; that
 * one list guards both the code lock and the delete. Opening amounts are written only while the
 * SysStat flag is off.
 */
#include "masterdata/parties.h"

#include "masterdata/categories.h"
#include "masterdata/pinyin.h"
#include "masterdata/quickfind.h"
#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/figurerange.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"

namespace {
PartyKindInfo customerInfo()
{
    PartyKindInfo k;
    k.kind = PartyKind::Customer;
    k.table = QStringLiteral("T_kh");
    k.codeField = QStringLiteral("khnum");
    k.nameField = QStringLiteral("khname");
    k.categoryTable = QStringLiteral("T_khsort");
    k.prefix = QStringLiteral("KH");
    k.module = QStringLiteral("客户资料");
    k.noun = QStringLiteral("客户");
    k.dialogCaption = QStringLiteral("客户");
    k.selectorCaption = QStringLiteral("客户选择");
    k.selectorAddButton = QStringLiteral("新增客户");
    k.rootName = QStringLiteral("全部客户");
    k.listObjectName = QStringLiteral("Fz_kh");
    k.dialogObjectName = QStringLiteral("Fz_kh_add");
    k.printTitle = QStringLiteral("客 户 资 料");
    k.importTarget = QStringLiteral("kh");
    k.openingDebit = QStringLiteral("Qcys");
    k.openingCredit = QStringLiteral("Qcyus");
    k.openingDebitCaption = QStringLiteral("期初应收：");
    k.openingCreditCaption = QStringLiteral("期初预收：");
    k.currentDebit = QStringLiteral("YsSum");
    k.currentCredit = QStringLiteral("YusSum");
    k.hasGradeAndArea = true;
    // trimmedChecks decides whether the empty-name test trims the name and whether the update
    // compares the trimmed code with originalCode.
    k.trimmedChecks = true;
    k.showCurrentColumnsWhenStarted = true;
    k.focusCodeOnAdd = true;
    k.focusTreeBeforeAddCategory = true;
    k.wholeListTail = QStringLiteral(" 位客户 ");
    k.emptyCode = QStringLiteral("请输入客户编码！");
    k.emptyName = QStringLiteral("请输入客户名称！");
    k.codeTaken = QStringLiteral("客户编号已存在，请重新输入！");
    k.autoCodeTaken = QStringLiteral("自动编码取值错误，请手动录入客户编码！");
    k.duplicateName = QStringLiteral("客户名称重复是否继续保存？");
    k.inUse = QStringLiteral("该客户存在业务记录，无法删除！");
    k.balanceNotZero = QStringLiteral("该客户往来余额不为0 ，不能删除！");
    k.emptyList = QStringLiteral("无客户数据！");
    k.negativeDebit = QStringLiteral("期初应收款不能小零！");
    k.negativeCredit = QStringLiteral("期初预收款不能小零！");
    k.categoryInUse = QStringLiteral("此客户类型包含有客户，无法删除！");
    // Each search mode lists the columns its text is looked for in; add is quoted because it is an
    // SQL keyword.
    k.searchModes = {{QStringLiteral("按编码/名称(拼音首字适用)"), {"khnum", "py", "khname"}},
                     {QStringLiteral("按区域"), {"area"}},
                     {QStringLiteral("按联系人"), {"lxman"}},
                     {QStringLiteral("按电话/手机"), {"Tel", "Phone"}},
                     {QStringLiteral("按地址"), {"\"add\""}}};
    return k;
}

PartyKindInfo supplierInfo()
{
    PartyKindInfo k;
    k.kind = PartyKind::Supplier;
    k.table = QStringLiteral("T_gys");
    k.codeField = QStringLiteral("gysnum");
    k.nameField = QStringLiteral("gysname");
    k.categoryTable = QStringLiteral("T_gysSort");
    k.prefix = QStringLiteral("SP");
    k.module = QStringLiteral("供应商资料");
    k.noun = QStringLiteral("供应商");
    k.dialogCaption = QStringLiteral("供应商");
    k.selectorCaption = QStringLiteral("供应商选择");
    k.selectorAddButton = QStringLiteral("新增供应商");
    k.rootName = QStringLiteral("全部供应商");
    k.listObjectName = QStringLiteral("Fz_gys");
    k.dialogObjectName = QStringLiteral("Fz_gys_add");
    k.printTitle = QStringLiteral("供 应 商 资 料");
    k.importTarget = QStringLiteral("gys");
    k.openingDebit = QStringLiteral("Qcyf");
    k.openingCredit = QStringLiteral("Qcyuf");
    k.openingDebitCaption = QStringLiteral("期初应付款：");
    k.openingCreditCaption = QStringLiteral("期初预付款：");
    k.currentDebit = QStringLiteral("YfSum");
    k.currentCredit = QStringLiteral("YufSum");
    // Suppliers get no dj or Area columns written, and their name is tested untrimmed, so a name
    // of blanks passes the empty check.
    k.hasGradeAndArea = false;
    k.trimmedChecks = false;
    k.showCurrentColumnsWhenStarted = false;
    k.focusCodeOnAdd = false;
    k.focusTreeBeforeAddCategory = false;
    k.wholeListTail = QStringLiteral(" 位供应商");
    k.emptyCode = QStringLiteral("请输入供应商编号！");
    k.emptyName = QStringLiteral("请输入供应商名称！");
    k.codeTaken = QStringLiteral("供应商编号已存在，请重新输入！");
    k.autoCodeTaken = QStringLiteral("自动编码取值错误，请手动录入供应商编码！");
    k.duplicateName = QStringLiteral("供应商名称重复是否继续保存？");
    k.inUse = QStringLiteral("该供应商存在业务记录，无法删除!");
    k.balanceNotZero = QStringLiteral("该供应商往来余额不为0 ，不能删除！");
    k.emptyList = QStringLiteral("无供应商数据！");
    k.negativeDebit = QStringLiteral("期初应付款不能小零！");
    k.negativeCredit = QStringLiteral("期初预付款不能小零！");
    k.categoryInUse = QStringLiteral("此供应商类别尚在使用，不能删除！");
    k.searchModes = {{QStringLiteral("按编码/名称(拼音首字适用)"), {"gysnum", "py", "gysname"}},
                     {QStringLiteral("按联系人"), {"lxman"}},
                     {QStringLiteral("按电话/手机"), {"Tel", "Phone"}},
                     {QStringLiteral("按地址"), {"\"add\""}}};
    return k;
}

// Once SysStat is set, opening amounts are no longer checked or written, and a nonzero balance
// locks codes and refuses deletes.
bool started() { return SettingFlag(QStringLiteral("SysStat")); }

using Outcome = SaveOutcome<PartyField>;

// The code is taken. One proposed by 自动编码 the user must type instead.
Outcome codeTakenRefusal(const PartyKindInfo &k, bool autoCode)
{
    Outcome o = Outcome::refused(autoCode ? k.autoCodeTaken : k.codeTaken, PartyField::Code);
    // Carried through reportSave's refused branch, so the dialog can drop the automatic code.
    o.autoCodeTaken = autoCode;
    return o;
}

// Code and name present. Suppliers take the name as typed, but a code of
// blanks is no code for either kind.
std::optional<Outcome> missingInput(const PartyKindInfo &k, const PartyInput &input)
{
    // missingCodeOrName always trims the code; only the trimming of the name depends on the kind.
    return missingCodeOrName<PartyField>(input.code, k.emptyCode, k.trimmedChecks ? input.name.trimmed() : input.name,
                                         k.emptyName);
}

// Opening amounts are typed figures, never negative (the dialog's edits
// refuse a sign).
std::optional<Outcome> negativeOpening(const PartyKindInfo &k, const PartyInput &input)
{
    // After the start of use the opening amounts are not saved, so they are not checked either.
    if (started())
        return std::nullopt;
    // A figure that fails isTypedFigure is refused with a message built from its caption, before
    // any sign test; the debit is checked before the credit.
    if (!isTypedFigure(input.openingDebit))
        return Outcome::refused(figureRangeWords(k.openingDebitCaption), PartyField::OpeningDebit);
    if (!isTypedFigure(input.openingCredit))
        return Outcome::refused(figureRangeWords(k.openingCreditCaption), PartyField::OpeningCredit);
    if (input.openingDebit < 0)
        return Outcome::refused(k.negativeDebit, PartyField::OpeningDebit);
    if (input.openingCredit < 0)
        return Outcome::refused(k.negativeCredit, PartyField::OpeningCredit);
    return std::nullopt;
}

// The checks of the input before any statement runs.
std::optional<Outcome> inputRefusal(const PartyKindInfo &k, const PartyInput &input)
{
    // A missing code or name is reported before any opening-amount problem, and Code before Name.
    if (auto missing = missingInput(k, input))
        return missing;
    return negativeOpening(k, input);
}

// Field names and values of a save; the opening amounts only before the
// start of use (afterwards the opening-balance window keeps them).
struct Assignments
{
    QStringList fields;
    QVariantList values;
    void set(const QString &field, const QVariant &value)
    {
        fields << field;
        values << value;
    }
};

// Insert and update both use this list, so they write the same columns, every text trimmed; py is
// GetPinyin of the trimmed name.
Assignments assignmentsOf(const PartyKindInfo &k, const PartyInput &input)
{
    Assignments a;
    a.set(k.codeField, input.code.trimmed());
    a.set(k.nameField, input.name.trimmed());
    a.set(QStringLiteral("fr"), input.fr.trimmed());
    if (k.hasGradeAndArea) {
        a.set(QStringLiteral("dj"), input.grade.trimmed());
        a.set(QStringLiteral("Area"), input.area.trimmed());
    }
    a.set(QStringLiteral("snum"), input.categoryCode.trimmed());
    a.set(QStringLiteral("sortname"), input.categoryName.trimmed());
    a.set(QStringLiteral("lxman"), input.lxman.trimmed());
    a.set(QStringLiteral("tel"), input.tel.trimmed());
    a.set(QStringLiteral("fax"), input.fax.trimmed());
    a.set(QStringLiteral("phone"), input.phone.trimmed());
    a.set(QStringLiteral("\"add\""), input.address.trimmed());
    a.set(QStringLiteral("post"), input.post.trimmed());
    a.set(QStringLiteral("email"), input.email.trimmed());
    a.set(QStringLiteral("http"), input.http.trimmed());
    a.set(QStringLiteral("khyh"), input.bank.trimmed());
    a.set(QStringLiteral("yhzh"), input.account.trimmed());
    a.set(QStringLiteral("dwsh"), input.taxNumber.trimmed());
    a.set(QStringLiteral("xyed"), input.creditLimit);
    a.set(QStringLiteral("rem"), input.remark.trimmed());
    a.set(QStringLiteral("stop"), input.stop ? 1 : 0);
    a.set(QStringLiteral("py"), GetPinyin(input.name.trimmed(), 2, 255));
    if (!started()) {
        a.set(k.openingDebit, input.openingDebit);
        a.set(k.openingCredit, input.openingCredit);
        // Balances is debit minus credit: an opening debit of 500 and credit of 120 store 380.
        a.set(QStringLiteral("Balances"), input.openingDebit - input.openingCredit);
    }
    return a;
}

Outcome addInTransaction(const PartyKindInfo &k, const PartyInput &input, bool autoCode)
{
    Transaction tx;
    // The code is checked again inside the transaction, because another user may have taken it
    // since AddParty's first check. A taken code refuses, and a failed check fails the save.
    const int taken = TakenByOther(k.table, k.codeField, input.code.trimmed(), 0);
    if (const auto refusal = refusalIfFound(tx, taken, codeTakenRefusal(k, autoCode)))
        return *refusal;
    Assignments a = assignmentsOf(k, input);
    // lrdate is set only on insert, so an update keeps the stored entry date.
    a.set(QStringLiteral("lrdate"), CurrentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // One ? per assignment, in the same order as a.values; 20 fields give 20 marks.
    const QString marks = QStringList(a.fields.size(), QStringLiteral("?")).join(u',');
    if (!ExecuteSQL(QStringLiteral("insert into %1 (%2) values (%3)").arg(k.table, a.fields.join(u','), marks), a.values))
        return {};
    return commitAdd<PartyField>(tx, k.module, QStringLiteral("新增") + k.noun + u'：' + input.name.trimmed());
}

Outcome updateInTransaction(const PartyKindInfo &k, qint64 autoid, const PartyInput &input,
                            const QString &originalCode)
{
    const QString code = input.code.trimmed();
    Transaction tx;
    SqlQuery stored;
    // The stored row gives the code before this edit and BalSum (0 when null) for the lock test; a
    // missing row fails the save.
    if (!OpenSQL(stored, QStringLiteral("select %1 as code, coalesce(BalSum,0) as bal from %2 where Autoid=?")
                             .arg(k.codeField, k.table),
                 {autoid})
        || stored.isEmpty())
        return {};
    const QString storedCode = stored.text(QStringLiteral("code"));
    // originalCode comes from the dialog. It is compared with the trimmed code for customers and
    // with the code as typed for suppliers, and only a changed code is checked for duplicates,
    // this row excluded.
    const QString compared = k.trimmedChecks ? code : input.code;
    if (compared != originalCode) {
        if (const auto refusal = refusalIfFound(tx, TakenByOther(k.table, k.codeField, code, autoid), k.codeTaken, PartyField::Code))
            return *refusal;
    }
    // The dialog locks such a code; a rename here would leave ledger and
    // bill rows naming a record that is gone.
    if (code != storedCode && PartyCodeLocked(k.kind, storedCode, stored.number(QStringLiteral("bal"))))
        return {};
    const Assignments a = assignmentsOf(k, input);
    QStringList sets;
    for (const QString &f : a.fields)
        sets << f + QStringLiteral("=?");
    QVariantList values = a.values;
    values << autoid;
    // The update's log row has an empty detail.
    if (!ExecuteSQL(QStringLiteral("update %1 set %2 where Autoid=?").arg(k.table, sets.join(u',')), values)
        || !WriteLog(k.module, QStringLiteral("修改"), QString()) || !tx.commit())
        return {};
    return Outcome::done(autoid);
}
} // namespace

const PartyKindInfo &partyKindInfo(PartyKind kind)
{
    // Built once on first use; any kind other than Customer gets the supplier info.
    static const PartyKindInfo customer = customerInfo();
    static const PartyKindInfo supplier = supplierInfo();
    return kind == PartyKind::Customer ? customer : supplier;
}

QString nextPartyCode(PartyKind kind)
{
    const PartyKindInfo &k = partyKindInfo(kind);
    QString code;
    // Whatever NewMasterCode leaves in code is returned, so the result is empty if it sets
    // nothing.
    NewMasterCode(k.table, k.codeField, k.prefix, code);
    return code;
}

std::optional<QList<UsageCheck>> partyUsageChecks(PartyKind kind, const QString &code)
{
    const PartyKindInfo &k = partyKindInfo(kind);
    QList<UsageCheck> checks;
    // The two ledger views are checked before any bill table; collate nocase makes KH001 and kh001
    // one code.
    for (const char *ledger : {"V_GoodsAllList", "V_BankAllList"})
        checks.append({QStringLiteral("select %1 from %2 where %1=? collate nocase").arg(k.codeField, QLatin1String(ledger)),
                       {code}, k.inUse});
    // Bill tables are found in the schema, so that bills added later are
    // covered too. Codes are one record in any letter case.
    const auto columns = ColumnsLike(k.codeField.toLower());
    // A schema that cannot be read leaves the whole list unknown; PartyCodeLocked counts that as
    // locked and DeleteParty as a failure.
    if (!columns)
        return std::nullopt;
    for (const TableColumn &c : *columns) {
        // Only tables whose names start with B_, in any case, and are plain, since the table name
        // is spliced into the statement.
        if (c.table.startsWith(QLatin1String("B_"), Qt::CaseInsensitive) && PlainIdentifier(c.table))
            checks.append({QStringLiteral("select %1 from %2 where %1=? collate nocase").arg(k.codeField, c.table), {code},
                           k.inUse});
    }
    return checks;
}

bool PartyCodeLocked(PartyKind kind, const QString &code, double balance)
{
    const PartyKindInfo &k = partyKindInfo(kind);
    const QString c = code.trimmed();
    // A code starting with the kind's prefix (KH or SP, any case) is always locked; kh12 is locked
    // even if nothing uses it.
    if (c.startsWith(k.prefix, Qt::CaseInsensitive))
        return true;
    const auto checks = partyUsageChecks(kind, c);
    // A check that cannot be read counts as usage.
    if (!checks || AnyUsage(*checks))
        return true;
    // A balance locks the code only after the start of use, and then any nonzero value, positive
    // or negative, does.
    return started() && balance != 0;
}

std::optional<PartyCategory> findPartyCategory(PartyKind kind, const QString &text)
{
    const PartyKindInfo &k = partyKindInfo(kind);
    const QString t = text.trimmed();
    SqlQuery q;
    // The text may be a category's code or its name; when several rows match, the one with the
    // lowest Autoid is taken.
    if (!OpenSQL(q, QStringLiteral("select Snum, Sortname from %1 where Snum=? or Sortname=? order by Autoid").arg(k.categoryTable),
                 {t, t})
        || q.isEmpty())
        return std::nullopt;
    return PartyCategory{q.text(QStringLiteral("Snum")), q.text(QStringLiteral("Sortname"))};
}

QString partyCategoryName(PartyKind kind, const QString &code)
{
    const auto row = categoryByCode(partyKindInfo(kind).categoryTable, code);
    // An empty name when no category has this code.
    return row ? row->name : QString();
}

SavePartyResult AddParty(PartyKind kind, const PartyInput &input, bool autoCode)
{
    const PartyKindInfo &k = partyKindInfo(kind);
    // Input refusals come first, then the code check and then the name check, both outside any
    // transaction.
    if (const auto refusal = inputRefusal(k, input))
        return reportSave(*refusal);
    // Checked before the question, so that a taken code asks nothing.
    if (const int taken = TakenByOther(k.table, k.codeField, input.code.trimmed(), 0); taken != 0)
        return reportSave(taken < 0 ? Outcome{} : codeTakenRefusal(k, autoCode));
    const int nameTaken = TakenByOther(k.table, k.nameField, input.name.trimmed(), 0);
    if (nameTaken < 0)
        return reportSave(Outcome{});
    // The user said no: nothing to show, the name to change.
    if (nameTaken > 0 && AskUser(3, k.duplicateName, QStringLiteral("数据重复提示")) != 1)
        return {false, PartyField::Name, 0, false};
    // addInTransaction repeats the code check but not the name check.
    return reportSave(addInTransaction(k, input, autoCode));
}

SavePartyResult UpdateParty(PartyKind kind, qint64 autoid, const PartyInput &input, const QString &originalCode)
{
    const PartyKindInfo &k = partyKindInfo(kind);
    // The lambda runs only when inputRefusal finds nothing; updates ask nothing about repeated
    // names.
    return reportSave(inputRefusal(k, input), [&] { return updateInTransaction(k, autoid, input, originalCode); });
}

DeletePartyResult DeleteParty(PartyKind kind, qint64 autoid, const QString &code, const QString &name)
{
    const PartyKindInfo &k = partyKindInfo(kind);
    auto checks = partyUsageChecks(kind, code.trimmed());
    // Without a usage list the delete cannot be judged, so it fails with the standard
    // delete-failure text before anything is asked.
    if (!checks) {
        ShowMsg(3, 1, MasterDelete().failureText);
        return DeletePartyResult::Failed;
    }
    // After the start of use a nonzero BalSum also refuses; it is appended last, so usage refusals
    // show first.
    if (started())
        checks->append({QStringLiteral("select Autoid from %1 where Autoid=? and coalesce(BalSum,0)<>0").arg(k.table),
                        {autoid}, k.balanceNotZero});
    // The log detail reads "删除", the noun, "：", then the trimmed name.
    return DeleteMasterRecord(recordDelete(k.table, autoid, *checks, k.noun, name, k.module,
                                           QStringLiteral("删除") + k.noun + u'：'));
}

PartyQuery partyRowsQuery(PartyKind kind, const QString &categoryCode, bool activeOnly, const QStringList &searchFields,
                          const QString &text)
{
    const PartyKindInfo &k = partyKindInfo(kind);
    FindConditions where;
    // stop=0 keeps only parties that are not stopped.
    if (activeOnly)
        where.add(QStringLiteral("stop=0"));
    // Rows whose Snum starts with the given category code; an empty code leaves all categories.
    if (!categoryCode.isEmpty())
        where.startsWith(QStringLiteral("Snum"), categoryCode);
    where.contains(searchFields, text);
    // Search texts are bound through where.params; only the table and code column are spliced, and
    // rows are ordered by code, ascending.
    return {QStringLiteral("select * from %1%2 order by %3 asc").arg(k.table, where.where(), k.codeField),
            where.params()};
}
