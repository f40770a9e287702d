#include "tradequeries/openingbalances.h"

#include "shell/sqlfunctions.h"

namespace {

QString balanceDay(const QDate &d) { return d.toString(Qt::ISODate); }

// The sum of a figure over many rows, exact at any size and then the double
// nearest to it: a plain sum of doubles gathers an error with every row, and
// the movements of a busy ledger pass 2^53 units long before any figure
// leaves the range.
QString exactSum(const QString &term) { return QStringLiteral("WideMoney(UnitsSum(%1))").arg(term); }
QString exactSumWhen(const char *condition, const QString &term)
{
    return exactSum(QStringLiteral("case when %1 then %2 end").arg(QLatin1String(condition), term));
}

// The same sum left in units, read with unitsOfSql: a balance's opening and
// closing are taken from the units, exact to the unit.
QString unitsSum(const QString &term) { return QStringLiteral("UnitsSum(%1)").arg(term); }
QString unitsSumWhen(const char *condition, const QString &term)
{
    return unitsSum(QStringLiteral("case when %1 then %2 end").arg(QLatin1String(condition), term));
}

QString unitsTotal(const char *units) { return QStringLiteral("UnitsTotal(%1)").arg(QLatin1String(units)); }

// The five units columns from master on, and their money.
void readUnits(const SqlQuery &q, const char *const (&columns)[5], UnitsTotal (&units)[5], double *const (&money)[5])
{
    for (int i = 0; i < 5; ++i) {
        units[i] = unitsOfSql(q.value(QString::fromLatin1(columns[i])));
        *money[i] = units[i].money().value_or(qQNaN());
    }
}

double balanceOf(const UnitsTotal &base, const UnitsTotal &up, const UnitsTotal &down)
{
    UnitsTotal t = base;
    t += up;
    t -= down;
    return t.money().value_or(qQNaN());
}

// Write-off bills, as a range of bill numbers (their code is the first four
// characters).
const QString LeavingOutWriteOffs = QStringLiteral(" and not (Billnum>='ZJHX' and Billnum<'ZJHY')");

} // namespace

BalanceStatement stockBalanceStatement(const StockBalanceQuery &query)
{
    QString opening = QStringLiteral("select %1 as q, %2 as s from FirstStockpile where 1=1")
                          .arg(exactSum(QStringLiteral("FirQuantity")), exactSum(QStringLiteral("FirSum")));
    QVariantList openingParams;
    // A range on the date would draw the planner to the date index and its
    // table reads; the pair index holds every column summed, so the date is
    // only a filter there unless the pair is fixed.
    const bool onePair = !query.goods.isEmpty() && !query.warehouse.isEmpty();
    QString ledger = QStringLiteral("select %1 as biq, %2 as bis, %3 as boq, %4 as bos, %5 as iq, %6 as ins, "
                                    "%7 as oq, %8 as os from V_GoodsAllList where %9Billdate<=?")
                         .arg(exactSumWhen("Billdate<?", QStringLiteral("InQuantity")),
                              exactSumWhen("Billdate<?", QStringLiteral("Incbsum")),
                              exactSumWhen("Billdate<?", QStringLiteral("OutQuantity")),
                              exactSumWhen("Billdate<?", QStringLiteral("Outcbsum")),
                              exactSumWhen("Billdate>=?", QStringLiteral("InQuantity")),
                              exactSumWhen("Billdate>=?", QStringLiteral("Incbsum")),
                              exactSumWhen("Billdate>=?", QStringLiteral("OutQuantity")),
                              exactSumWhen("Billdate>=?", QStringLiteral("Outcbsum")),
                              onePair ? QString() : QStringLiteral("+"));
    const QString start = balanceDay(query.start);
    QVariantList ledgerParams;
    for (int i = 0; i < 8; ++i)
        ledgerParams << start;
    ledgerParams << balanceDay(query.end);
    if (!query.goods.isEmpty()) {
        opening += QStringLiteral(" and Goodsnum=?");
        openingParams << query.goods;
        ledger += QStringLiteral(" and Goodsnum=?");
        ledgerParams << query.goods;
    }
    if (!query.warehouse.isEmpty()) {
        opening += QStringLiteral(" and cknum=?");
        openingParams << query.warehouse;
        ledger += QStringLiteral(" and Cknum=?");
        ledgerParams << query.warehouse;
    }
    BalanceStatement st;
    st.sql = QStringLiteral("select coalesce(F.q,0) as FirQuan, coalesce(F.s,0) as Firsums, coalesce(L.biq,0) as FirInQ, "
                            "coalesce(L.bis,0) as FirInS, coalesce(L.boq,0) as FirOutQ, coalesce(L.bos,0) as FirOutS, "
                            "coalesce(L.iq,0) as InQ, coalesce(L.ins,0) as InS, coalesce(L.oq,0) as OutQ, "
                            "coalesce(L.os,0) as OutS from (%1) F, (%2) L")
                 .arg(opening, ledger);
    st.params = openingParams + ledgerParams;
    return st;
}

StockBalance StockBalanceAt(const StockBalanceQuery &query, const QString &connectionName)
{
    const BalanceStatement st = stockBalanceStatement(query);
    SqlQuery q(connectionName);
    StockBalance b;
    b.read = readFirstRow(q, st.sql, st.params);
    if (b.read != ReadResult::Found) {
        b.error = q.lastError();
        return b;
    }
    b.openingQuantity = q.number(QStringLiteral("FirQuan")) + q.number(QStringLiteral("FirInQ"))
                        - q.number(QStringLiteral("FirOutQ"));
    b.openingAmount = q.number(QStringLiteral("Firsums")) + q.number(QStringLiteral("FirInS"))
                      - q.number(QStringLiteral("FirOutS"));
    b.inQuantity = q.number(QStringLiteral("InQ"));
    b.inAmount = q.number(QStringLiteral("InS"));
    b.outQuantity = q.number(QStringLiteral("OutQ"));
    b.outAmount = q.number(QStringLiteral("OutS"));
    return b;
}

BalanceStatement partyBalanceStatement(const PartyBalanceQuery &query)
{
    const bool supplier = query.side == PartySide::Supplier;
    const QString code = supplier ? QStringLiteral("gysnum") : QStringLiteral("khnum");
    // What raises the balance, and what lowers it with the discount counted.
    const QString raise = supplier ? QStringLiteral("Getsum") : QStringLiteral("Paysum");
    const QString lower = supplier ? QStringLiteral("Paysum+coalesce(yhsum,0)")
                                   : QStringLiteral("Getsum+coalesce(yhsum,0)");
    // Each side summed apart: their difference in doubles is off at size.
    const QString master = supplier ? QStringLiteral("UnitsSub(UnitsSum(M.Qcyf),UnitsSum(M.Qcyuf))")
                                    : QStringLiteral("UnitsSub(UnitsSum(M.Qcys),UnitsSum(M.Qcyus))");
    const QString table = supplier ? QStringLiteral("T_gys") : QStringLiteral("T_kh");
    const bool one = !query.party.isEmpty();
    const QString start = balanceDay(query.start);

    QString ledger = QStringLiteral("select %1, %2 as rb, %3 as lb, %4 as r, %5 as l from V_BankAllList where ")
                         .arg(code, unitsSumWhen("Billdate<?", raise), unitsSumWhen("Billdate<?", lower),
                              unitsSumWhen("Billdate>=?", raise), unitsSumWhen("Billdate>=?", lower));
    QVariantList params = {start, start, start, start};
    // One party walks its own index range up to the end date; every party
    // is one pass over that index in party order.
    if (one) {
        ledger += code + QStringLiteral("=? and NoAccount=0 and Billdate<=?");
        params << query.party << balanceDay(query.end);
    } else {
        ledger += QStringLiteral("NoAccount=0 and +Billdate<=?");
        params << balanceDay(query.end);
    }
    if (query.leaveOutWriteOffs)
        ledger += LeavingOutWriteOffs;
    ledger += QStringLiteral(" group by ") + code;

    BalanceStatement st;
    st.sql = QStringLiteral("select %1 as master, %2 as rb, %3 as lb, %4 as r, %5 as l, count(*) as parties "
                            "from %6 M left join (%7) L on L.%8=M.%8")
                 .arg(master, unitsTotal("L.rb"), unitsTotal("L.lb"), unitsTotal("L.r"), unitsTotal("L.l"),
                      table, ledger, code);
    st.params = params;
    if (one) {
        st.sql += QStringLiteral(" where M.%1=?").arg(code);
        st.params << query.party;
    }
    return st;
}

PartyBalance PartyBalanceAt(const PartyBalanceQuery &query, const QString &connectionName)
{
    const BalanceStatement st = partyBalanceStatement(query);
    SqlQuery q(connectionName);
    PartyBalance b;
    b.read = readFirstRow(q, st.sql, st.params);
    if (b.read != ReadResult::Found) {
        b.error = q.lastError();
        return b;
    }
    // An aggregate always answers one row: a code without a master row
    // counts no party.
    if (!query.party.isEmpty() && q.integer(QStringLiteral("parties")) == 0) {
        b.read = ReadResult::NotFound;
        return b;
    }
    readUnits(q, {"master", "rb", "lb", "r", "l"}, b.units,
              {&b.masterOpening, &b.raisedBefore, &b.loweredBefore, &b.raised, &b.lowered});
    return b;
}

double PartyBalance::opening() const { return balanceOf(units[0], units[1], units[2]); }

double PartyBalance::closing() const
{
    UnitsTotal open = units[0];
    open += units[1];
    open -= units[2];
    return balanceOf(open, units[3], units[4]);
}

BalanceStatement accountBalanceStatement(const AccountBalanceQuery &query)
{
    const QString start = balanceDay(query.start);
    QString ledger = QStringLiteral("select %1 as ib, %2 as ob, %3 as i, %4 as o from V_BankAllList where ")
                         .arg(unitsSumWhen("Billdate<?", QStringLiteral("Getsum")),
                              unitsSumWhen("Billdate<?", QStringLiteral("Paysum")),
                              unitsSumWhen("Billdate>=?", QStringLiteral("Getsum")),
                              unitsSumWhen("Billdate>=?", QStringLiteral("Paysum")));
    QVariantList params = {start, start, start, start};
    BalanceStatement st;
    if (query.account.isEmpty()) {
        // Every row that names an account, whether or not its account still
        // exists.
        ledger += QStringLiteral("banknum>'' and +Billdate<=?");
        params << balanceDay(query.end);
        st.sql = QStringLiteral("select (select %1 from T_bankkey) as master, 1 as accounts, "
                                "L.ib, L.ob, L.i, L.o from (%2) L")
                     .arg(unitsSum(QStringLiteral("orgbalance")), ledger);
    } else {
        ledger += QStringLiteral("banknum=? and Billdate<=?");
        params << query.account << balanceDay(query.end);
        st.sql = QStringLiteral("select A.master, count(A.num) as accounts, L.ib, L.ob, L.i, L.o from "
                                "(select num, UnitsSum(orgbalance) as master from T_bankkey where num=?) A, (%1) L")
                     .arg(ledger);
        params.prepend(query.account);
    }
    st.params = params;
    return st;
}

AccountBalance AccountBalanceAt(const AccountBalanceQuery &query, const QString &connectionName)
{
    const BalanceStatement st = accountBalanceStatement(query);
    SqlQuery q(connectionName);
    AccountBalance b;
    b.read = readFirstRow(q, st.sql, st.params);
    if (b.read != ReadResult::Found) {
        b.error = q.lastError();
        return b;
    }
    if (q.integer(QStringLiteral("accounts")) == 0) {
        b.read = ReadResult::NotFound;
        return b;
    }
    readUnits(q, {"master", "ib", "ob", "i", "o"}, b.units, {&b.masterOpening, &b.inBefore, &b.outBefore, &b.in, &b.out});
    return b;
}

double AccountBalance::opening() const { return balanceOf(units[0], units[1], units[2]); }

double AccountBalance::closing() const
{
    UnitsTotal open = units[0];
    open += units[1];
    open -= units[2];
    return balanceOf(open, units[3], units[4]);
}
