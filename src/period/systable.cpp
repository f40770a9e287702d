/*
 * Holds the program's fixed list of table names with their one-letter roles, plus a list of tables
 * that are never listed, and checks a data file's SysTable rows against both. listedTables reads
 * SysTable in Autoid order. It keeps a row only when findKnown knows the name, the file's role
 * letter matches the program's, that role is among those asked for and the name is not
 * never-listed. Each kept table is returned once, spelt as the program spells it.
 */
#include "period/systable.h"

#include "shell/dataaccess.h"

#include <QSet>

namespace systable {

namespace {

// Each helper builds an Entry with its role letter; only b can mark a table bill-dated, so master,
// stock and work tables are never bill-dated.
Entry z(const char *n) { return {QString::fromLatin1(n), 'Z', false}; }
Entry q(const char *n) { return {QString::fromLatin1(n), 'Q', false}; }
Entry b(const char *n, bool billDated) { return {QString::fromLatin1(n), 'B', billDated}; }
Entry m(const char *n) { return {QString::fromLatin1(n), 'M', false}; }

} // namespace

const QList<Entry> &knownTables()
{
    // A function-local static is built once on first call, so the pointers findKnown returns into
    // it stay valid for the rest of the run.
    static const QList<Entry> list = {
        z("T_Goods"), z("T_GoodsSort"), z("T_kh"), z("T_khsort"), z("T_gys"), z("T_gysSort"), z("T_Storage"),
        z("T_bankkey"), z("T_Dept"), z("T_Employee"), z("T_IOitem"), z("T_fare"), z("Z_wordbook"),

        q("FirstStockpile"), q("Stockpile"),

        b("B_Goodsin", true), b("B_Goodsinlist", false), b("B_Ginback", true), b("B_GinbackList", false),
        b("B_Ginorder", true), b("B_Ginorderlist", false), b("B_Goodsout", true), b("B_GoodsOutList", false),
        b("B_Goutback", true), b("B_Goutbacklist", false), b("B_Goutorder", true), b("B_Goutorderlist", false),
        b("B_othGoodsin", true), b("B_othGoodsinlist", false), b("B_othGoodsout", true),
        b("B_othGoodsoutlist", false), b("B_othGoodsDB", true), b("B_othGoodsdbList", false),
        b("B_OthGoodsPD", true), b("B_OthGoodsPDList", false), b("B_othGoodstj", true),
        b("B_othGoodstjlist", false), b("B_Get", true), b("B_Getlist", false), b("B_Pay", true),
        b("B_Paylist", false), b("B_Othget", true), b("B_othgetlist", false), b("B_Othpay", true),
        b("B_othPaylist", false), b("B_Othfare", true), b("B_othfarelist", false), b("B_othhx", true),
        b("B_othhxlist", false), b("B_Cwbankdb", true), b("B_Cwyfkchange", true), b("B_Cwyskchange", true),
        b("B_Cwzjchange", true), b("V_GoodsAllList", true), b("V_BankAllList", true), b("Syslogs", false),

        m("v_inprice"), m("v_Outprice"), m("Oth_GoodsEdit"), m("Oth_GoodsEdit2"), m("TempHsBill"),
        m("TempMonHsbill"), m("T_GoodsMoncb"), m("V_MonOverGoods"), m("V_MonAllSums"), m("V_MonGoods"),
        m("V_MonJyzk"), m("V_MonWl"), m("V_MonXsSums"), m("V_MonYwSums"), m("V_MonZj"), m("TempYfklist"),
        m("TempYsklist"), m("TempZcfz"), m("Tempbanklist"), m("Tempckiomx"), m("Tempwldz"), m("TempwldzMx"),
    };
    return list;
}

const Entry *findKnown(const QString &name)
{
    // A linear scan with a case-blind compare, so "b_goodsin" finds the B_Goodsin entry; the name
    // is not trimmed here, so callers trim first.
    for (const Entry &e : knownTables())
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

const QStringList &neverListedTables()
{
    static const QStringList list = {
        QStringLiteral("Users"),      QStringLiteral("UserMod"),        QStringLiteral("SysSetup"),
        QStringLiteral("SysVersion"), QStringLiteral("SysTable"),       QStringLiteral("TableSetup"),
        QStringLiteral("SysPrint"),   QStringLiteral("Findbillcol"),    QStringLiteral("Oth_indata"),
        QStringLiteral("Oth_Tempindata"), QStringLiteral("Tempworklist"), QStringLiteral("Z_wordsort"),
    };
    return list;
}

bool isNeverListed(const QString &name)
{
    // Trims before the case-blind lookup, so " users " counts as Users.
    return neverListedTables().contains(name.trimmed(), Qt::CaseInsensitive);
}

Listed listedTables(const QString &connectionName, const QString &roles)
{
    Listed result;
    SqlQuery query(connectionName);
    // A failed open returns ok false, which callers treat as a refusal; a readable but empty
    // SysTable gives ok true with no names.
    if (!query.open(QStringLiteral("select Tabname,TabType from SysTable order by Autoid")))
        return result;
    QSet<QString> seen;
    for (query.first(); !query.eof(); query.next()) {
        const QString name = query.text(QStringLiteral("Tabname")).trimmed();
        // A stored role of " b " becomes "B"; a blank or longer value fails the size check below
        // and its row is skipped.
        const QString role = query.text(QStringLiteral("TabType")).trimmed().toUpper();
        const Entry *entry = findKnown(name);
        // Example with roles "BM": a row b_goodsin / B adds "B_Goodsin"; B_Goodsin stored with
        // role Z is skipped, as is T_Goods with its own role Z, since Z is not asked for.
        if (!entry || isNeverListed(name) || role.size() != 1 || role[0].toLatin1() != entry->role
            || !roles.contains(QLatin1Char(entry->role)) || seen.contains(entry->name))
            continue;
        // Keyed on the program's spelling, so two rows that differ only in case give one name,
        // kept at the first row's position.
        seen.insert(entry->name);
        result.names << entry->name;
    }
    result.ok = true;
    return result;
}

Listed listedTables(const QSqlDatabase &db, const QString &roles)
{
    return listedTables(db.connectionName(), roles);
}

} // namespace systable
