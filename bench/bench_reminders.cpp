// The four reminder lists as the reminders window loads them at login, over
// 20,000 goods in 5 warehouses (upper or lower limits on a tenth of them)
// and 50,000 orders of 4 lines on each side, 1 % of them overdue.
//
// Baseline: one plain read of Stockpile and of both order-line tables in
// the same run, each to its end.

#include "benchsupport.h"

#include "platform/clock.h"
#include "shell/reminders.h"

namespace {

// Stand-ins for the purchase-order tables while their own schema is not in
// this build: no-ops once the real tables exist.
void ensurePurchaseOrderTables(bench::Shop &shop)
{
    // The NOCASE collations make bill, supplier, contact, employee and remark codes compare
    // without regard to case, and isstop starts at 0, so a header counts as not stopped unless
    // set.
    shop.run(QStringLiteral("CREATE TABLE IF NOT EXISTS B_Ginorder (Autoid INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "Billnum TEXT COLLATE NOCASE DEFAULT '', Billdate TEXT, gysnum TEXT COLLATE NOCASE DEFAULT '', "
                            "lxmode TEXT COLLATE NOCASE DEFAULT '', ygnum TEXT COLLATE NOCASE DEFAULT '', "
                            "zy TEXT COLLATE NOCASE DEFAULT '', dhdate TEXT, isstop INTEGER NOT NULL DEFAULT 0)"));
    // Header bill numbers must be unique; addOrders gives each header its side's code plus an
    // eight-digit running number, so the two sides never collide.
    shop.run(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS B_Ginorder_Billnum ON B_Ginorder (Billnum)"));
    shop.run(QStringLiteral("CREATE TABLE IF NOT EXISTS B_Ginorderlist (Autoid INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "Billnum TEXT COLLATE NOCASE DEFAULT '', Rownum INTEGER DEFAULT 0, "
                            "goodsnum TEXT COLLATE NOCASE DEFAULT '', Quantity REAL DEFAULT 0, Unitsum REAL DEFAULT 0, "
                            "InQuantity REAL NOT NULL DEFAULT 0)"));
    shop.run(QStringLiteral("CREATE INDEX IF NOT EXISTS B_Ginorderlist_Billnum_Rownum ON B_Ginorderlist (Billnum, Rownum)"));
    // LEFT JOINs keep every order line in the view even when its header, supplier or employee is
    // absent, with null names then; main fills T_gys and T_Employee with exactly the codes
    // addOrders writes (P0001 to P0500, YG0001).
    shop.run(QStringLiteral("CREATE VIEW IF NOT EXISTS Q_Ginorderlist AS SELECT L.*, H.Billdate, H.gysnum, G.gysname, "
                            "H.lxmode, H.ygnum, Y.ygname, H.zy, H.dhdate, H.isstop FROM B_Ginorderlist L "
                            "LEFT JOIN B_Ginorder H ON H.Billnum = L.Billnum LEFT JOIN T_gys G ON G.gysnum = H.gysnum "
                            "LEFT JOIN T_Employee Y ON Y.ygnum = H.ygnum"));
}

// Orders of one side: every hundredth one is due before today and only half
// done; the rest are due in the future.
void addOrders(bench::Shop &shop, const QString &header, const QString &lines, const QString &partyColumn,
               const QString &dateColumn, const QString &doneColumn, const QString &code, int orders)
{
    // Built by concatenation: the SQL holds '%' signs of its own.
    const QString count = QString::number(orders);
    // Due dates count from the same day main fixes as today: n=100 gives 100%30+1 = 11 days back,
    // 2026-12-02, so it is overdue, while n=101 gives 101%60+1 = 42 days ahead. The party cycles
    // P0001 to P0500 by n%500+1.
    shop.run("with recursive c(n) as (select 1 union all select n+1 from c where n<" + count + ") insert into " + header
             + "(Billnum,Billdate," + partyColumn + ",lxmode,ygnum,zy," + dateColumn + ",isstop) select '" + code
             + "'||printf('%08d',n), '2026-01-01', printf('P%04d', n%500+1), '联系人', 'YG0001', '', "
               "case when n%100=0 then date('2026-12-13', '-'||(n%30+1)||' days') "
               "else date('2026-12-13', '+'||(n%60+1)||' days') end, 0 from c");
    // Lines run n from 0 to four times the orders minus one: n=5 lands on bill 2, row 2. Even n
    // (rows 1 and 3) have 5 of 10 done and odd n none, so every order has two half-done lines and
    // two untouched ones.
    shop.run("with recursive c(n) as (select 0 union all select n+1 from c where n<" + count + "*4-1) insert into "
             + lines + "(Billnum,Rownum,goodsnum,Quantity,Unitsum," + doneColumn + ") select '" + code
             + "'||printf('%08d',n/4+1), n%4+1, printf('GS%05d', n%20000+1), 10, 100, "
               "case when n%2=0 then 5 else 0 end from c");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 7);
    bench::Shop shop;
    const QDate today(2026, 12, 13);
    // The clock is pinned to 09:00 on the day the order dates are measured from, so the overdue
    // count does not depend on when the run happens.
    setClockOverride([today] { return QDateTime(today, QTime(9, 0)); });
    OpenSettingsRow();
    const int goods = bench::scaled(o, 20000, 200);
    const int orders = bench::scaled(o, 50000, 500);

    QSqlDatabase db = shop.db();
    // All setup inserts share one transaction, committed below; analyze runs only after the commit
    // so the planner sees the filled tables.
    db.transaction();
    ensurePurchaseOrderTables(shop);
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<5) "
                            "insert into T_Storage(cknum,ckname) select 'CK0'||n, '仓库'||n from c"));
    shop.run(QStringLiteral("insert into T_Employee(ygnum,ygname) values('YG0001','张三')"));
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<500) "
                            "insert into T_kh(khnum,khname) select printf('P%04d',n), '客户'||n from c"));
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<500) "
                            "insert into T_gys(gysnum,gysname) select printf('P%04d',n), '供应商'||n from c"));
    // Limits on a tenth of the goods: upper on one twentieth, lower on another.
    shop.run("with recursive c(n) as (select 1 union all select n+1 from c where n<" + QString::number(goods)
             + ") insert into T_Goods(Goodsnum,Goodsname,spec,units,Maxstock,Minstock) "
               "select printf('GS%05d',n), '商品'||n, '', '个', case when n%20=0 then 100 else 0 end, "
               "case when n%20=10 then 50 else 0 end from c");
    // Every goods item gets a row in every warehouse, with a quantity from 0 to 199: goods Autoid
    // 1 in warehouse Autoid 1 gives (7+31)%200 = 38. Against the limits of 100 and 50, some
    // limited goods fall above or below and some do not.
    shop.run(QStringLiteral("insert into Stockpile(Goodsnum,Cknum,Quantity,Price,Unitsum) "
                            "select g.Goodsnum, s.cknum, (g.Autoid*7 + s.Autoid*31)%200, 1, 1 "
                            "from T_Goods g cross join T_Storage s"));
    // The two sides differ only in their tables, party column (supplier or customer), due-date
    // column and done column.
    addOrders(shop, QStringLiteral("B_Ginorder"), QStringLiteral("B_Ginorderlist"), QStringLiteral("gysnum"),
              QStringLiteral("dhdate"), QStringLiteral("InQuantity"), QStringLiteral("CGDD"), orders);
    addOrders(shop, QStringLiteral("B_Goutorder"), QStringLiteral("B_Goutorderlist"), QStringLiteral("khnum"),
              QStringLiteral("fhdate"), QStringLiteral("outQuantity"), QStringLiteral("XSDD"), orders);
    db.commit();
    shop.run(QStringLiteral("analyze"));
    std::printf("reminders: %d goods in 5 warehouses, %d orders of 4 lines per side\n", goods, orders);

    // listed keeps the counts of the last timed run only; they are printed once after the loop.
    int listed[4] = {0, 0, 0, 0};
    std::vector<double> e, b;
    // The baseline statements are prepared once outside the loop, so each run times reading alone;
    // the column counts passed to readAll match these selects.
    SqlStatement stock(QStringLiteral("select Goodsnum, Cknum, Quantity from Stockpile"));
    SqlStatement inLines(QStringLiteral("select Billnum, Quantity, Unitsum, InQuantity from B_Ginorderlist"));
    SqlStatement outLines(QStringLiteral("select Billnum, Quantity, Unitsum, outQuantity from B_Goutorderlist"));
    for (int run = 0; run < o.runs; ++run) {
        e.push_back(bench::timed([&] {
            // Fresh result holders on every run, so each list is loaded from scratch; any list
            // that fails ends the benchmark.
            SqlQuery up, down, purchase, sales;
            if (!loadUpperLimitRows(up) || !loadLowerLimitRows(down)
                || !loadOverdueOrders(purchase, OrderSide::Purchase, today)
                || !loadOverdueOrders(sales, OrderSide::Sales, today))
                qFatal("a reminder list failed");
            listed[0] = up.recordCount();
            listed[1] = down.recordCount();
            listed[2] = purchase.recordCount();
            listed[3] = sales.recordCount();
        }));
        b.push_back(bench::timed([&] {
            bench::readAll(stock, {}, 3);
            bench::readAll(inLines, {}, 4);
            bench::readAll(outLines, {}, 4);
        }));
    }
    std::printf("    listed: %d above, %d below, %d purchase and %d sales orders overdue\n", listed[0], listed[1],
                listed[2], listed[3]);
    bench::report("reminder lists at login", bench::medianOf(e), bench::medianOf(b), 2);
    // Clearing the override hands the clock back before exit.
    setClockOverride({});
    return 0;
}
