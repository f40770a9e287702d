/*
 * Saves and deletes goods rows in T_Goods. AddGoods and UpdateGoods check a missing code or name,
 * a duplicate code, a duplicate name (which only asks) and a duplicate barcode before any
 * transaction. addInTransaction and updateInTransaction then check the code and barcode again
 * inside a Transaction before writing, so a row written since the first check is still caught.
 * Both writes take their values from fieldValues and their columns from fieldList, whose orders
 * must match one to one. DeleteGoods builds its usage checks with deleteChecks, and
 * GoodsLineTables decides which bill-line tables are searched there and in GoodsCodeInUse.
 */
#include "masterdata/goods.h"

#include "masterdata/masterrecords.h"
#include "masterdata/pinyin.h"
#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/settings.h"

#include <QSqlRecord>

#include <optional>

namespace {
const QString codeTakenMessage = QStringLiteral("商品编号重复，请重新输入！");
const QString autoCodeTakenMessage = QStringLiteral("自动编码取值错误，请手动录入商品编码！");
const QString barTakenMessage = QStringLiteral("输入的条形码存在重复数据，请重新录入！");
const QString codeInUseMessage = QStringLiteral("该商品存在业务记录，商品编号不能修改！");
const QString openingStockMessage = QStringLiteral("该商品已存在期初库存数据，无法删除!");
const QString stockMessage = QStringLiteral("该商品数据已被使用，无法删除!");
const QString ledgerMessage = QStringLiteral("该商品存在业务记录，无法删除!");

// Every bill-line table that names goods; only those the file has are read.
const QStringList knownLineTables = {
    QStringLiteral("B_Ginorderlist"),   QStringLiteral("B_Goodsinlist"),     QStringLiteral("B_GinbackList"),
    QStringLiteral("B_Goutorderlist"),  QStringLiteral("B_GoodsOutList"),    QStringLiteral("B_Goutbacklist"),
    QStringLiteral("B_othGoodsinlist"), QStringLiteral("B_othGoodsoutlist"), QStringLiteral("B_othGoodsdbList"),
    QStringLiteral("B_OthGoodsPDList"), QStringLiteral("B_othGoodstjlist"),
};

using Outcome = SaveOutcome<GoodsField>;

// The window's answer; `code` is the code written, told only when saved.
SaveGoodsResult report(const Outcome &o, const QString &code = {})
{
    // reportSave turns the outcome into the fields copied here; the code is passed on only when
    // saved, so a refusal or failure never hands the dialog a code.
    const SaveResult<GoodsField> r = reportSave(o);
    return {r.saved, r.focus, r.autoCodeTaken, r.autoid, r.saved ? code : QString()};
}

// The code is taken. One proposed by 自动编码 the user must type instead.
Outcome codeTakenRefusal(bool autoCode)
{
    // A typed code gets the plain duplicate message; a proposed one also sets autoCodeTaken, which
    // the dialog reads to untick 自动编码.
    if (!autoCode)
        return Outcome::refused(codeTakenMessage, GoodsField::Code);
    Outcome o = Outcome::refused(autoCodeTakenMessage, GoodsField::Code);
    o.autoCodeTaken = true;
    return o;
}

// A code of blanks is no code; the name is taken as typed.
std::optional<Outcome> missingInput(const GoodsInput &input)
{
    return missingCodeOrName<GoodsField>(input.code, QStringLiteral("必须商品编码！"), input.name,
                                         QStringLiteral("必须商品名称！"));
}

// -1 when the check could not be made. `except` leaves the edited row out,
// so that keeping its own code, name or barcode (in another case) is no
// duplicate.
int taken(const char *field, const QString &value, qint64 except = 0)
{
    // The column name comes only from the fixed literals in this file; the value is what the
    // caller passes, already trimmed.
    return TakenByOther(QStringLiteral("T_Goods"), QLatin1String(field), value, except);
}

// The duplicate-name question: true when the save goes on.
bool nameAccepted(const QString &name, qint64 except, bool &failed)
{
    const int found = taken("Goodsname", name, except);
    // A failed lookup sets failed and answers false, so the caller can tell a database failure
    // (reported as one) from the user's no.
    if (found < 0) {
        failed = true;
        return false;
    }
    // No duplicate goes on without asking; otherwise only answer 1 of the question goes on.
    return found == 0 || ShowMsg(1, 2, QStringLiteral("已包含重复的商品名称，是否继续保存！")) == 1;
}

QVariantList fieldValues(const GoodsInput &in)
{
    // A blank category text or 全部商品 stores 00 / 未分类 whatever code the edit holds.
    const GoodsCategory category = goodsCategoryOf(in.categoryText, in.categoryCode);
    // The order must match fieldList column for column: 26 values, most text trimmed, stop as 1 or
    // 0, and py from the name as typed.
    return {in.code.trimmed(), in.name.trimmed(), in.spec.trimmed(), in.units.trimmed(), category.code,
            category.name, in.minStock, in.maxStock, in.bar.trimmed(), in.defSupnum, in.defSupname.trimmed(),
            in.defCknum, in.defCkname.trimmed(), in.candi.trimmed(), in.hw.trimmed(), in.rem.trimmed(), in.jhprice,
            in.lsprice, in.xsprice, in.pfprice, in.vipprice, in.oneprice, in.twoprice, in.treprice,
            in.stop ? 1 : 0, GetPinyin(in.name, 2, 255)};
}

const QString fieldList = QStringLiteral("Goodsnum,Goodsname,spec,units,snum,sortname,Minstock,Maxstock,Bar,"
                                         "DefSupnum,Defsupname,Defcknum,DefCkname,candi,hw,rem,jhprice,lsprice,"
                                         "xsprice,pfprice,Vipprice,oneprice,twoprice,treprice,stop,py");

Outcome addInTransaction(const GoodsInput &input, bool autoCode)
{
    const QString code = input.code.trimmed();
    const QString bar = input.bar.trimmed();
    // The code is checked again inside the transaction; codeTakenRefusal keeps the 自动编码 flag for a
    // proposed code.
    Transaction tx;
    if (const auto refusal = refusalIfFound(tx, taken("Goodsnum", code), codeTakenRefusal(autoCode)))
        return *refusal;
    // An empty barcode is never checked, so any number of goods may have none.
    if (!bar.isEmpty()) {
        if (const auto refusal = refusalIfFound(tx, taken("Bar", bar), barTakenMessage, GoodsField::Bar))
            return *refusal;
    }
    QVariantList values = fieldValues(input);
    // values now holds 27 entries: the 26 fields and lrdate.
    values << CurrentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The placeholders are size − 2 = 25 copies of "?," and one "?", 26 for fieldList; then
    // selected is the literal 0 and lrdate the last ?, so 27 placeholders match 27 values.
    const QString sql = QStringLiteral("insert into T_Goods (%1,selected,lrdate) values (%2,0,?)")
                            .arg(fieldList, QStringLiteral("?,").repeated(int(values.size()) - 2) + u'?');
    // A failed insert returns an empty Outcome, reported as a failure, without commit.
    if (!ExecuteSQL(sql, values))
        return {};
    // commitAdd gets the log module and the text 新增商品： with the trimmed name.
    return commitAdd<GoodsField>(tx, GoodsModule, QStringLiteral("新增商品：") + input.name.trimmed());
}

Outcome updateInTransaction(qint64 autoid, const GoodsInput &input, bool checkCode, bool checkBar)
{
    const QString code = input.code.trimmed();
    Transaction tx;
    SqlQuery stored;
    // The stored code is read inside the transaction; a row gone since the dialog loaded it gives
    // an empty Outcome.
    if (!OpenSQL(stored, QStringLiteral("select Goodsnum from T_Goods where Autoid=?"), {autoid}) || stored.isEmpty())
        return {};
    // A rename must not leave stock, ledger or bill rows under the old code.
    const QString storedCode = stored.text(QStringLiteral("Goodsnum"));
    // Only a changed code is checked against use: e.g. stored GS0001 renamed to A01 while
    // Stockpile still names GS0001 is refused with the code edit focused.
    if (code != storedCode && GoodsCodeInUse(storedCode))
        return refusedIn(tx, Outcome::refused(codeInUseMessage, GoodsField::Code));
    // checkCode and checkBar come from UpdateGoods, so only the fields the user changed are
    // checked again, each leaving this row out by autoid.
    if (checkCode) {
        if (const auto refusal =
                refusalIfFound(tx, taken("Goodsnum", code, autoid), codeTakenMessage, GoodsField::Code))
            return *refusal;
    }
    if (checkBar) {
        if (const auto refusal =
                refusalIfFound(tx, taken("Bar", input.bar.trimmed(), autoid), barTakenMessage, GoodsField::Bar))
            return *refusal;
    }
    QVariantList values = fieldValues(input);
    values << autoid;
    // Joining fieldList with "=?," gives "Goodsnum=?,…,py" and the format's "=?" finishes the last
    // column: 26 placeholders for the fields, then Autoid's, matching the 26 values and autoid.
    const QString sql = QStringLiteral("update T_Goods set %1=?,selected=0 where Autoid=?")
                            .arg(fieldList.split(u',').join(QStringLiteral("=?,")));
    // The update, the log row and the commit stand in one condition; the first to fail stops the
    // rest and leaves the transaction uncommitted.
    if (!ExecuteSQL(sql, values) || !WriteLog(GoodsModule, QStringLiteral("修改"), QString()) || !tx.commit())
        return {};
    return Outcome::done(autoid);
}

// What keeps a goods item from being deleted, in the order they are told.
QList<UsageCheck> deleteChecks(const QString &code)
{
    QList<UsageCheck> checks;
    // SysStat decides where the FirstStockpile check goes and which message it gives: first with
    // openingStockMessage before the start of use, after the ledger check with stockMessage once
    // started.
    const bool started = SettingFlag(QStringLiteral("SysStat"));
    // Before the start of use the opening stock is not in Stockpile yet.
    if (!started)
        checks.append({QStringLiteral("select Goodsnum from FirstStockpile where goodsnum=?"), {code},
                       openingStockMessage});
    checks.append({QStringLiteral("select Goodsnum from Stockpile where goodsnum=?"), {code}, stockMessage});
    checks.append({QStringLiteral("select goodsnum from V_GoodsAllList where goodsnum=?"), {code}, ledgerMessage});
    // Opening stock without a stock row, and bill lines without ledger
    // rows (orders), would name a goods item that is gone.
    if (started)
        checks.append({QStringLiteral("select Goodsnum from FirstStockpile where goodsnum=?"), {code}, stockMessage});
    // One check per bill-line table, each with ledgerMessage; the table name goes into the SQL as
    // text, so it comes only from GoodsLineTables.
    for (const QString &table : GoodsLineTables())
        checks.append({QStringLiteral("select goodsnum from %1 where goodsnum=?").arg(table), {code}, ledgerMessage});
    return checks;
}
} // namespace

QStringList GoodsLineTables()
{
    QSqlDatabase db = connection();
    const QStringList present = db.tables();
    QStringList out;
    // Each known name is matched case-insensitively against the connection's tables and the file's
    // own spelling is kept; a table needs a goodsnum column in its record. The break keeps each at
    // most once, in knownLineTables' order.
    for (const QString &known : knownLineTables) {
        for (const QString &table : present) {
            if (table.compare(known, Qt::CaseInsensitive) == 0 && db.record(table).contains(QStringLiteral("goodsnum"))) {
                out << table;
                break;
            }
        }
    }
    return out;
}

bool GoodsCodeInUse(const QString &code)
{
    const QString c = code.trimmed();
    // Unlike deleteChecks, FirstStockpile is always searched here, whatever SysStat says; the
    // checks carry no messages since nothing is shown.
    QList<UsageCheck> checks = {
        {QStringLiteral("select Goodsnum from Stockpile where goodsnum=?"), {c}, {}},
        {QStringLiteral("select goodsnum from V_GoodsAllList where goodsnum=?"), {c}, {}},
        {QStringLiteral("select Goodsnum from FirstStockpile where goodsnum=?"), {c}, {}},
    };
    for (const QString &table : GoodsLineTables())
        checks.append({QStringLiteral("select goodsnum from %1 where goodsnum=?").arg(table), {c}, {}});
    return AnyUsage(checks);
}

bool GoodsCodeLocked(const QString &code)
{
    const QString c = code.trimmed();
    // left(2) of a shorter code is the whole code, so "g" or an empty code is not locked by its
    // start; "GS01", "gs01" and "Gs01" are, without the usage lookup, which || skips.
    return c.left(2).compare(QLatin1String("gs"), Qt::CaseInsensitive) == 0 || GoodsCodeInUse(c);
}

GoodsCategory goodsCategoryOf(const QString &text, const QString &code)
{
    // Otherwise the given code is kept as it is and only the text is trimmed.
    if (text.trimmed().isEmpty() || text == QStringLiteral("全部商品"))
        return {QStringLiteral("00"), QStringLiteral("未分类")};
    return {code, text.trimmed()};
}

SaveGoodsResult AddGoods(const GoodsInput &input, bool autoCode)
{
    if (const auto missing = missingInput(input))
        return report(*missing);
    const QString code = input.code.trimmed();
    // The order code, name, barcode decides which edit the first refusal focuses; the name
    // question comes before anything is written.
    const int codeTaken = taken("Goodsnum", code);
    if (codeTaken < 0)
        return report({});
    if (codeTaken > 0)
        return report(codeTakenRefusal(autoCode));
    bool failed = false;
    if (!nameAccepted(input.name.trimmed(), 0, failed))
        return failed ? report({}) : SaveGoodsResult{false, GoodsField::Name, false, 0, {}};
    const QString bar = input.bar.trimmed();
    if (!bar.isEmpty()) {
        const int barTaken = taken("Bar", bar);
        if (barTaken != 0)
            return report(barTaken < 0 ? Outcome{} : Outcome::refused(barTakenMessage, GoodsField::Bar));
    }
    // The trimmed code goes to report, which passes it on only when the add was saved.
    return report(addInTransaction(input, autoCode), code);
}

SaveGoodsResult UpdateGoods(qint64 autoid, const GoodsInput &input, const QString &originalCode)
{
    if (const auto missing = missingInput(input))
        return report(*missing);
    SqlQuery stored;
    // The stored name and barcode are read for comparison; the code is compared with originalCode
    // instead.
    if (!OpenSQL(stored, QStringLiteral("select Goodsname,Bar from T_Goods where Autoid=?"), {autoid})
        || stored.isEmpty())
        return report({});
    const QString code = input.code.trimmed();
    // Trimming both sides means e.g. " A01" loaded and "A01 " typed make no duplicate check.
    const bool checkCode = code != originalCode.trimmed();
    if (checkCode) {
        const int found = taken("Goodsnum", code, autoid);
        if (found != 0)
            return report(found < 0 ? Outcome{} : Outcome::refused(codeTakenMessage, GoodsField::Code));
    }
    const QString name = input.name.trimmed();
    if (name != stored.text(QStringLiteral("Goodsname"))) {
        bool failed = false;
        if (!nameAccepted(name, autoid, failed))
            return failed ? report({}) : SaveGoodsResult{false, GoodsField::Name, false, 0, {}};
    }
    const QString bar = input.bar.trimmed();
    // An emptied barcode, or one equal to the stored barcode, needs no lookup.
    const bool checkBar = !bar.isEmpty() && bar != stored.text(QStringLiteral("Bar"));
    if (checkBar) {
        const int found = taken("Bar", bar, autoid);
        if (found != 0)
            return report(found < 0 ? Outcome{} : Outcome::refused(barTakenMessage, GoodsField::Bar));
    }
    // checkCode and checkBar are passed on, so the transaction repeats just these checks.
    return report(updateInTransaction(autoid, input, checkCode, checkBar), code);
}

DeleteGoodsResult DeleteGoods(qint64 autoid, const QString &code, const QString &name)
{
    // The code is trimmed before the checks are built; recordDelete bundles the table, row,
    // checks, the 商品 caption, the name and the log text for DeleteMasterRecord.
    return DeleteMasterRecord(recordDelete(QStringLiteral("T_Goods"), autoid,
                                           deleteChecks(code.trimmed()), QStringLiteral("商品"), name,
                                           GoodsModule, QStringLiteral("删除商品：")));
}
