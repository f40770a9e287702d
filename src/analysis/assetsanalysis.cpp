/*
 * Builds the assets and liabilities rows from the stock, account and party balance calculators and
 * stores them in the scratch table TempZcfz. buildAssetsRows adds a total row, then one detail row
 * per warehouse or account master in code order, then receivables and payables. Any failed read
 * stops it with false and leaves the rows incomplete. writeAssetsRows replaces the table's rows.
 * QueryAssetsLiabilities chains the build and the write with the login's amount decimals and shows
 * the failure message when either fails.
 */
#include "analysis/assetsanalysis.h"

#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/sharedfunctions.h"
#include "tradequeries/openingbalances.h"

// Each figure is rounded alone, and the change is rounded from the raw difference. With decimals
// 2, opening 1.004 and closing 2.006 become 1.00 and 2.01, but the change is RoundDecimals(2,
// 1.002) = 1.00, not 1.01.
AssetsRow assetsRow(const QString &title, double opening, double closing, int decimals, const QString &say,
                    const QString &sayMx)
{
    AssetsRow r;
    r.itemsname = title;
    r.opening = RoundDecimals(decimals, opening);
    r.closing = RoundDecimals(decimals, closing);
    r.change = RoundDecimals(decimals, closing - opening);
    r.say = say;
    r.sayMx = sayMx;
    return r;
}

namespace {

const QString detailPrefix = QStringLiteral("    其中：");

// An empty warehouse asks for all warehouses together, which gives the total row. The warehouse
// code becomes sayMx, so the total row's sayMx is empty.
bool stockRow(const QDate &start, const QDate &end, const QString &warehouse, const QString &title, int decimals,
              const QString &say, QList<AssetsRow> &rows)
{
    const StockBalance b = StockBalanceAt({start, end, {}, warehouse});
    if (b.read == ReadResult::Failed)
        return false;
    rows << assetsRow(title, b.openingAmount, b.closingAmount(), decimals, say, warehouse);
    return true;
}

// As stockRow, with an empty account asking for the total over all settlement accounts. The
// account code is stored as sayMx.
bool accountRow(const QDate &start, const QDate &end, const QString &account, const QString &title, int decimals,
                const QString &say, QList<AssetsRow> &rows)
{
    const AccountBalance b = AccountBalanceAt({start, end, account});
    if (b.read == ReadResult::Failed)
        return false;
    rows << assetsRow(title, b.opening(), b.closing(), decimals, say, account);
    return true;
}

// One row per side, with no detail rows, so sayMx stays empty.
bool partyRow(const QDate &start, const QDate &end, PartySide side, const QString &title, int decimals,
              const QString &say, QList<AssetsRow> &rows)
{
    const PartyBalance b = PartyBalanceAt({side, start, end, {}, false});
    if (b.read == ReadResult::Failed)
        return false;
    rows << assetsRow(title, b.opening(), b.closing(), decimals, say);
    return true;
}

// Codes and names of a master table, in code order.
bool readMasters(const QString &sql, QList<QPair<QString, QString>> &masters)
{
    // Appends without clearing `masters`. An empty master table gives no detail rows and still
    // returns true.
    SqlQuery q;
    if (!q.open(sql))
        return false;
    // Codes are trimmed so they match the codes the balance readers are given; names are kept as
    // stored.
    for (bool more = q.first(); more; more = q.next())
        masters.append({q.text(QStringLiteral("code")).trimmed(), q.text(QStringLiteral("name"))});
    return true;
}

} // namespace

bool buildAssetsRows(const QDate &start, const QDate &end, int decimals, QList<AssetsRow> &rows)
{
    using namespace AssetsAnalysis;
    rows.clear();
    QList<QPair<QString, QString>> warehouses, accounts;
    // The total row comes before the master read. A failed master read therefore returns false
    // with only the total row added.
    if (!stockRow(start, end, {}, QStringLiteral("【库存商品总值】"), decimals, StockTotal, rows)
        || !readMasters(QStringLiteral("select Cknum as code, Ckname as name from T_Storage order by Cknum"), warehouses))
        return false;
    for (const auto &[code, name] : std::as_const(warehouses)) {
        if (!stockRow(start, end, code, detailPrefix + name, decimals, StockWarehouse, rows))
            return false;
    }
    if (!accountRow(start, end, {}, QStringLiteral("【结算账户资金】"), decimals, MoneyTotal, rows)
        || !readMasters(QStringLiteral("select num as code, Bankkey as name from T_bankkey order by num"), accounts))
        return false;
    for (const auto &[code, name] : std::as_const(accounts)) {
        if (!accountRow(start, end, code, detailPrefix + name, decimals, MoneyAccount, rows))
            return false;
    }
    return partyRow(start, end, PartySide::Customer, QStringLiteral("【应收账款总额】"), decimals, Receivables, rows)
           && partyRow(start, end, PartySide::Supplier, QStringLiteral("【应付账款总额】"), decimals, Payables, rows);
}

bool writeAssetsRows(const QList<AssetsRow> &rows)
{
    // The delete and every insert run inside tx. Returning before commit drops the delete together
    // with any rows already inserted.
    Transaction tx;
    if (!execStatement(MainConnectionName, QStringLiteral("delete from TempZcfz")))
        return false;
    SqlStatement insert(QStringLiteral(
        "insert into TempZcfz (itemsname, Qcsums, Addsums, Qmsums, Say, SayMx) values (?, ?, ?, ?, ?, ?)"));
    for (const AssetsRow &r : rows) {
        // The bound values follow the insert's column list: change goes to Addsums and closing to
        // Qmsums.
        if (!insert.exec({r.itemsname, r.opening, r.change, r.closing, r.say, r.sayMx}))
            return false;
    }
    return tx.commit();
}

bool QueryAssetsLiabilities(const QDate &start, const QDate &end)
{
    QList<AssetsRow> rows;
    // The write is not attempted when the build fails, so half-built rows never reach TempZcfz.
    if (!buildAssetsRows(start, end, loginContext().AmountDecimals, rows) || !writeAssetsRows(rows)) {
        ShowMsg(3, 1, AssetsAnalysis::Failure);
        return false;
    }
    return true;
}

QString assetsRowsStatement()
{
    return QStringLiteral("select itemsname, Qcsums, Addsums, Qmsums, Say, SayMx, Autoid from TempZcfz order by Autoid");
}
