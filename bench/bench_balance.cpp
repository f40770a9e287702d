// A customer's receivable recomputed from a money ledger of 1,000,000 rows,
// 100,000 of them the customer's (sales, receipts, advances, write-offs and
// a few rows that do not count for the balance), interleaved with the rows
// of 99 other customers as the days went by.
//
// Baseline: one SELECT SUM(Paysum) over that customer's rows through the
// same index. Both sides of the customer in one pass against the same
// baseline; 重算往来余额 of every party against one grouped read of the
// ledger by party plus one update of each party, in one transaction.

#include "benchsupport.h"

#include "tradebills/balances.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 9);
    bench::Shop shop;
    const int rows = bench::scaled(o, 1000000, 100);
    QSqlDatabase db = shop.db();
    db.transaction();
    shop.run("with recursive c(n) as (select 1 union all select n+1 from c where n<100) "
             "insert into T_kh(khnum,khname,Qcys,Qcyus) select printf('KH%05d',n), 'customer '||n, 100, 0 from c");
    // Row n belongs to the customer when n%10 = 3, else to one of the 99
    // others; t = (n/10)%20 picks the kind, so every customer gets each one.
    shop.run(QStringLiteral(
                 "with recursive r(n) as (select 0 union all select n+1 from r where n<%1-1), "
                 "k(n, t) as (select n, (n/10)%20 from r) "
                 "insert into V_BankAllList(Billdate,Billnum,Rownum,banknum,billtype,PayGettype,Getsum,Paysum,yhsum,"
                 "khnum,NoAccount,Iogoods,Indate) "
                 "select '2024-03-'||printf('%02d',1+(n*28)/%1), printf('R%08d',n), 1, "
                 "case when t%4=1 then '0001' else '' end, "
                 "case t when 1 then '收款单' when 5 then '收款单' when 9 then '收款单' when 13 then '收款单' "
                 "when 17 then '核销单' when 7 then '其他收款单' else '销售出库单' end, "
                 "case t when 1 then '销售收款' when 5 then '预收款' when 9 then '销售收款' when 13 then '销售收款' "
                 "else '' end, "
                 "case when t%4=1 or t=17 then 10+n%13 else 0 end, "
                 "case when t%4<>1 or t=17 then 20+n%17 else 0 end, "
                 "case when t=9 then 1 else 0 end, "
                 "case when n%10=3 then 'KH00001' else printf('KH%05d',2+n%99) end, "
                 "case when t=7 then 1 else 0 end, case when t%4=0 then 1 else 0 end, "
                 "'2024-03-01 10:00:00' from k")
                 .arg(rows));
    db.commit();
    shop.run("analyze");
    const QString customer = QStringLiteral("KH00001");
    std::printf("balance: %.0f money-ledger rows, %.0f of them the customer's, %d runs\n",
                shop.number("select count(*) from V_BankAllList"),
                shop.number("select count(*) from V_BankAllList where khnum='KH00001'"), o.runs);

    SqlStatement sum(QStringLiteral("select sum(Paysum) from V_BankAllList where khnum=? and NoAccount=0"));
    auto baseline = [&] {
        if (!sum.exec({customer}))
            qFatal("baseline failed");
        while (sum.nextRow())
            ;
    };
    auto engine = [&] {
        if (!RecalcBalance(QStringLiteral("kh"), customer, 0))
            qFatal("RecalcBalance failed");
    };
    baseline(); // both read the same warm pages
    engine();
    std::vector<double> e, b;
    for (int run = 0; run < o.runs; ++run) {
        e.push_back(bench::timed(engine));
        b.push_back(bench::timed(baseline));
    }
    bench::report("(c) RecalcBalance(\"kh\", code, 0)", bench::medianOf(e), bench::medianOf(b), 1.5);

    // Where the time goes: the recomputation's own read of the customer's
    // rows alone (one pass, each row sorted by its kind), the same rows
    // summed per kind by SQLite (grouped by billtype and PayGettype, with
    // sum()), and the three sums with no kinds at all, each against the
    // baseline again. The engine registered PartyUnits above.
    SqlStatement ownRead(QStringLiteral("select PartyUnits(0, billtype, PayGettype, Paysum, Getsum, yhsum) "
                                        "from V_BankAllList where khnum=? and NoAccount=0"));
    SqlStatement perKind(QStringLiteral("select billtype, PayGettype, sum(Paysum), sum(Getsum), sum(yhsum) "
                                        "from V_BankAllList where khnum=? and NoAccount=0 "
                                        "group by billtype, PayGettype"));
    SqlStatement threeSums(QStringLiteral("select sum(Paysum), sum(Getsum), sum(yhsum) "
                                          "from V_BankAllList where khnum=? and NoAccount=0"));
    const auto readOf = [&](SqlStatement &st) {
        return [&st, &customer] {
            if (!st.exec({customer}))
                qFatal("read failed: %s", qPrintable(st.lastError()));
            while (st.nextRow())
                ;
        };
    };
    const bench::Timing own = bench::timePair(o.runs, readOf(ownRead), baseline);
    const bench::Timing byKind = bench::timePair(o.runs, readOf(perKind), baseline);
    const bench::Timing plain = bench::timePair(o.runs, readOf(threeSums), baseline);
    std::printf("    its read of the rows alone %.3f ms (ratio %.2f); summed per kind by SQLite %.3f ms (%.2f); "
                "three sums, no kinds %.3f ms (%.2f)\n",
                own.engineMs, own.ratio(), byKind.engineMs, byKind.ratio(), plain.engineMs, plain.ratio());

    auto bothSides = [&] {
        if (!RecalcPartyBalances(QStringLiteral("kh"), customer))
            qFatal("RecalcPartyBalances failed");
    };
    bothSides();
    e.clear();
    b.clear();
    for (int run = 0; run < o.runs; ++run) {
        e.push_back(bench::timed(bothSides));
        b.push_back(bench::timed(baseline));
    }
    bench::report("(c) both sides of one customer", bench::medianOf(e), bench::medianOf(b), 1.5);

    SqlStatement grouped(QStringLiteral(
        "select khnum, sum(Paysum), sum(Getsum), sum(yhsum) from V_BankAllList where NoAccount=0 group by khnum"));
    SqlStatement store(QStringLiteral("update T_kh set YsSum=?, BalSum=? where khnum=?"));
    auto allBaseline = [&] {
        Transaction tx;
        if (!grouped.exec({}))
            qFatal("grouped read failed");
        QVector<QPair<QVariant, double>> figures;
        while (grouped.nextRow())
            figures.append({grouped.value(0), grouped.value(1).toDouble() - grouped.value(2).toDouble()});
        for (const auto &f : figures)
            if (!store.exec({f.second, f.second, f.first}))
                qFatal("update failed");
        if (!tx.commit())
            qFatal("commit failed");
    };
    auto all = [&] {
        if (!RecalcAllBalances())
            qFatal("RecalcAllBalances failed");
    };
    allBaseline();
    all();
    e.clear();
    b.clear();
    const int allRuns = qMax(3, o.runs / 3);
    for (int run = 0; run < allRuns; ++run) {
        e.push_back(bench::timed(all));
        b.push_back(bench::timed(allBaseline));
    }
    bench::report("(c) 重算往来余额, every party", bench::medianOf(e), bench::medianOf(b), 1.5);
    return 0;
}
