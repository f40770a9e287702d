// A new purchase-in bill of 20 lines with a payment, saved through the
// rules (the save's checks, then header, lines, stock updates and the
// re-costing queue, both ledgers, the payment bill and its line, last
// prices, order-free balances of the supplier and the account, log row), in
// a set of 5,000 stocked goods-and-warehouse pairs and 100,000 money-ledger
// rows, 1,000 of them the supplier's and 10,000 the account's.
//
// Baseline: one transaction writing the same rows with prepared statements
// (the stock rows read and written, the balances written without summing),
// commit included. Growth: the same save at 1x, 10x and 100x that history
// (1,000 / 10,000 / 100,000 rows of the supplier, 10,000 / 100,000 /
// 1,000,000 of the account), each against the bare rows of the same run,
// the 100x save against the 1x save, and at 1x and 100x once more with the
// commit's flush off on this connection (a disk whose flush is nearly free).

#include "benchsupport.h"

#include "shell/sharedfunctions.h"
#include "tradebills/purchasebills.h"

namespace {

// Bills are built from this many lines each, and the goods count is scaled with it too.
constexpr int linesPerBill = 20;
// In the generated money ledger, rows with n%100 = 7 are this supplier's, so 100,000 rows give it
// 1,000.
const QString Supplier = QStringLiteral("SP00001");
// The ledger's rows with n%10 = 3 use this account, so 100,000 rows give it 10,000; it also starts
// with a large balance, which the payments draw down.
const QString Account = QStringLiteral("0002");

// One bill line: the goods code, a warehouse, and the quantity and price that CalcTradeRowAmount
// turns into the line's amounts.
struct Line
{
    QString goods, warehouse;
    double qty, price;
};

// The same bill is used by the rules path and by the baseline, so both write rows of the same size
// and content. The paid amount is half the line total, rounded to 2 decimals: for example, a total
// of 200 gives 100 paid and 100 owed.
PurchaseInBill billOf(const QVector<Line> &lines, const QString &warehouse)
{
    PurchaseInBill b;
    b.billdate = QStringLiteral("2024-03-05");
    b.gysnum = Supplier;
    b.gysname = QStringLiteral("supplier 1");
    b.cknum = warehouse;
    b.banknum = Account;
    b.billRebate = QStringLiteral("100");
    for (const Line &l : lines) {
        TradeBillLine t;
        t.line.goodsnum = l.goods;
        t.line.goodsname = QStringLiteral("goods");
        CalcTradeRowAmount(t.line, l.qty, l.price, 100, 0);
        b.lines << t;
    }
    b.paid = RoundDecimals(2, totalAmount(b.lines) / 2);
    b.paidText = QString::number(b.paid);
    b.discountText = QStringLiteral("0");
    return b;
}

// The program stops with qFatal if the save check refuses the bill, if the write fails, or if no
// payment bill number comes back.
void throughRules(const QVector<Line> &lines, const QString &warehouse)
{
    PurchaseInBill b = billOf(lines, warehouse);
    if (CheckPurchaseInSave(b) != PurchaseSaveCheck::Ok)
        qFatal("save check refused");
    QString payment;
    if (!WritePurchaseInBill(b, QStringLiteral("采购入库单"), QStringLiteral("新增"), payment) || payment.isEmpty())
        qFatal("purchase-in save failed");
}

// The same rows as the rules save, written in one transaction with prepared statements. Stock rows
// are read and rewritten, balances are adjusted in place without summing the ledger, and each step
// is chained with && so the first failing statement skips the rest.
void baseline(const QString &bill, const QString &payment, const QVector<Line> &lines, const QString &warehouse)
{
    const PurchaseInBill b = billOf(lines, warehouse);
    const double total = totalAmount(b.lines);
    const QString now = QStringLiteral("2024-03-05 10:00:00");
    Transaction tx;
    SqlStatement header(QStringLiteral(
        "insert into B_Goodsin (Billnum, Indate, Billdate, gysnum, cknum, ygnum, bmnum, pjnum, lxmode, zy, Invoicetype, "
        "Paysum, Banknum, Billpaynum, Quansum, Totsum, BillRebate, yhje, shr, czy, SetAcc) "
        "values (?,?,?,?,?,'','','','','','',?,?,?,?,?,100,0,'','Admin',0)"));
    SqlStatement pay(QStringLiteral(
        "insert into B_Pay (Billnum, Indate, gysnum, Billdate, PayType, Paysum, Banknum, ygnum, bmnum, czy, oldbillnum, "
        "oldtrue, oldover, zy) values (?,?,?,?,'采购付款',?,?,'','','Admin',?,1,0,?)"));
    SqlStatement payLine(QStringLiteral(
        "insert into B_Paylist (Billnum, Rownum, oldBillnum, oldBilltype, oldBilldate, oldTotsum, yespay, nopay, yhpay, "
        "Thispay, oldtrue, rem) values (?,1,?,'采购付款',?,?,0,?,0,?,1,'')"));
    SqlStatement money(QStringLiteral(
        "insert into V_BankAllList (Billdate, Billnum, Rownum, banknum, billtype, PayGettype, Getsum, Paysum, yhsum, "
        "khnum, gysnum, NoAccount, Iogoods, Indate, zy, pjnum, ygnum, bmnum, czy, SetAcc) "
        "values (?,?,0,?,?,?,?,?,0,'',?,0,?,?,?,'','','','Admin',0)"));
    SqlStatement line(QStringLiteral(
        "insert into B_Goodsinlist (Billnum, Rownum, goodsnum, cknum, Quantity, Price, Unitsum, Rebate, Rebatesum, Tax, "
        "Taxsum, Rem, Ordernum, OrderRow, Untread, Unsums, Custum1, Custum2) "
        "values (?,?,?,?,?,?,?,100,0,0,0,'','',NULL,0,0,'','')"));
    SqlStatement stock(QStringLiteral("select Autoid, Quantity, Unitsum from Stockpile where Goodsnum=? and Cknum=?"));
    SqlStatement stockWrite(QStringLiteral("update Stockpile set Quantity=?, Price=?, Unitsum=? where Autoid=?"));
    SqlStatement queue(QStringLiteral("insert or ignore into Oth_GoodsEdit (goodsnum, cknum, indate) values (?,?,?)"));
    SqlStatement ledger(QStringLiteral(
        "insert into V_GoodsAllList (Billdate,Billnum,Rownum,Goodsnum,Cknum,InQuantity,Insum,InPrice,Incbsum,"
        "IncbPrice,OutQuantity,Outsum,OutPrice,Outcbsum,OutcbPrice,Iotype,OthIotype,Colum1,khnum,gysnum,zy,Indate,"
        "pjnum,ygnum,bmnum,czy,SetAcc,OldBillnum,OldRownum,zjBillnum) "
        "values (?,?,?,?,?,?,?,?,?,?,0,0,0,0,0,'采购入库','','','',?,'',?,'','','','Admin',0,'',0,?)"));
    SqlStatement lastPrice(QStringLiteral(
        "insert into v_inprice (gysnum, goodsnum, LastPrice, LastRebate, Indate) values (?,?,?,100,'2024-03-05') "
        "on conflict (gysnum, goodsnum) do update set LastPrice=excluded.LastPrice, LastRebate=100, "
        "Indate=excluded.Indate"));
    SqlStatement goodsPrice(QStringLiteral("update T_Goods set LastinPrice=? where Goodsnum=?"));
    SqlStatement supplier(QStringLiteral("update T_gys set YfSum=YfSum+?, BalSum=BalSum+? where gysnum=?"));
    SqlStatement account(QStringLiteral("update T_bankkey set balance=balance-? where num=?"));
    SqlStatement log(QStringLiteral(
        "insert into Syslogs (Username, cztype, Modname, Somelist, Dates, Indates) values ('Admin','新增','采购入库单',?,?,?)"));
    // The header takes ten values in placeholder order. The two money rows are the goods-in row,
    // which has no bank, the total in Getsum and Iogoods 1, and the payment row on the account,
    // which has the paid sum in Paysum and Iogoods 0.
    bool ok = header.exec({bill, now, b.billdate, Supplier, warehouse, b.paid, Account, payment,
                           totalQuantity(b.lines), total})
              && pay.exec({payment, now, Supplier, b.billdate, b.paid, Account, bill, QStringLiteral("付款 ") + bill})
              && payLine.exec({payment, bill, b.billdate, total, total, b.paid})
              && money.exec({b.billdate, bill, QString(), QStringLiteral("采购入库单"), QStringLiteral("商品购入"),
                             total, 0, Supplier, 1, now, QString()})
              && money.exec({b.billdate, payment, Account, QStringLiteral("付款单"), QStringLiteral("采购付款"), 0,
                             b.paid, Supplier, 0, now, QStringLiteral("付款 ") + bill});
    // Each line needs its goods-and-warehouse pair in Stockpile; if the select finds no row, ok
    // turns false and the loop ends.
    for (int i = 0; ok && i < b.lines.size(); ++i) {
        const TradeLine &l = b.lines[i].line;
        ok = line.exec({bill, i + 1, l.goodsnum, warehouse, l.Quantity, l.Price, l.Unitsum})
             && stock.exec({l.goodsnum, warehouse}) && stock.nextRow();
        if (!ok)
            break;
        const QVariant id = stock.value(0);
        const double q = stock.value(1).toDouble() + l.Quantity;
        const double amount = stock.value(2).toDouble() + l.Unitsum;
        // Steps the select to its end; only the first matching row's values are used.
        while (stock.nextRow()) {
        }
        // The line's own unit price, Unitsum over Quantity; quantities here run from 1 to 9, so
        // the divisor is never zero.
        const double price = RoundDecimals(6, l.Unitsum / l.Quantity);
        // Gives a moving average cost. From the seeded 100 units worth 500, a line of 3 units with
        // Unitsum 13.5 gives 103 units, 513.5 in amount, and a price of 513.5/103 ≈ 4.985437.
        ok = stockWrite.exec({q, RoundDecimals(6, amount / q), RoundDecimals(6, amount), id})
             && queue.exec({l.goodsnum, warehouse, now})
             && ledger.exec({b.billdate, bill, i + 1, l.goodsnum, warehouse, l.Quantity, l.Unitsum, price, l.Unitsum,
                             price, Supplier, now, payment})
             && lastPrice.exec({Supplier, l.goodsnum, l.Price}) && goodsPrice.exec({l.Price, l.goodsnum});
    }
    // The supplier's balances grow by the unpaid part and the account's balance falls by the paid
    // part: with a total of 200 and 100 paid, each moves by 100.
    ok = ok && supplier.exec({total - b.paid, total - b.paid, Supplier}) && account.exec({b.paid, Account})
         && log.exec({QStringLiteral("单号：") + bill, now, b.billdate});
    // A failed commit is as fatal as a failed statement.
    if (!ok || !tx.commit())
        qFatal("baseline write failed");
}

// count payment rows of the supplier from the account, bill numbers from offset on.
void addPayments(bench::Shop &shop, int count, const QString &supplier, const QString &account, int offset)
{
    // A recursive CTE makes count rows, for n from 0 to count-1. Bill numbers start at n plus
    // offset, so the callers' rising offset keeps each batch's numbers apart from earlier ones.
    // Paysum cycles through 10 to 16.
    shop.run(QStringLiteral("with recursive r(n) as (select 0 union all select n+1 from r where n<%1-1) "
                            "insert into V_BankAllList(Billdate,Billnum,Rownum,banknum,billtype,PayGettype,Getsum,"
                            "Paysum,yhsum,khnum,gysnum,NoAccount,Iogoods,Indate) "
                            "select '2024-02-'||printf('%02d',1+n%28), printf('G%09d',n+%2), 0, '%3', '付款单', "
                            "'采购付款', 0, 10+n%7, 0, '', '%4', 0, 0, '2024-02-01 10:00:00' from r")
                 .arg(count)
                 .arg(offset)
                 .arg(account, supplier));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 21);
    bench::Shop shop;
    // The number of goods; every goods item gets a stock row in each of the two warehouses.
    const int goods = bench::scaled(o, 2500, linesPerBill);
    const int moneyRows = bench::scaled(o, 100000, 100);
    QSqlDatabase db = shop.db();
    // All seeding runs in one transaction, committed before the statistics are gathered.
    db.transaction();
    shop.run("update SysSetup set NowDate='2024-03-01', SysStat=1, fkc=0, Colum5=1, khce=0 where Autoid=1");
    shop.run("insert into T_Storage(cknum,ckname) values('CK1','总仓'),('CK2','一店')");
    shop.run("insert into T_bankkey(num,Bankkey,orgbalance,balance) values('0001','现金',0,0),"
             "('0002','银行',100000000,100000000)");
    shop.run("with recursive s(n) as (select 1 union all select n+1 from s where n<100) "
             "insert into T_gys(gysnum,gysname) select printf('SP%05d',n), 'supplier '||n from s");
    const QString series = QStringLiteral("with recursive g(n) as (select 1 union all select n+1 from g where n<%1), "
                                          "w(n) as (select 1 union all select n+1 from w where n<2) ")
                               .arg(goods);
    shop.run(series + "insert into T_Goods(Goodsnum,Goodsname) select printf('GS%05d',g.n), 'goods '||g.n from g");
    // The cross join of goods and the two warehouses gives 2 × goods pairs, each seeded with 100
    // units at 5, worth 500. Any goods code the lines pick therefore has a stock row in either
    // warehouse.
    shop.run(series + "insert into Stockpile(Goodsnum,Cknum,Quantity,Price,Unitsum) "
                      "select printf('GS%05d',g.n), 'CK'||w.n, 100, 5, 500 from g, w order by g.n, w.n");
    // Row n is the supplier's when n%100 = 7, the account's when n%10 = 3;
    // the others belong to 99 other suppliers and the cash account.
    shop.run(QStringLiteral("with recursive r(n) as (select 0 union all select n+1 from r where n<%1-1) "
                            "insert into V_BankAllList(Billdate,Billnum,Rownum,banknum,billtype,PayGettype,Getsum,"
                            "Paysum,yhsum,khnum,gysnum,NoAccount,Iogoods,Indate) "
                            "select '2024-02-'||printf('%02d',1+(n*27)/%1), printf('M%08d',n), 0, "
                            "case when n%10=3 then '0002' else '0001' end, "
                            "case when n%2=0 then '采购入库单' else '付款单' end, "
                            "case when n%2=0 then '商品购入' else '采购付款' end, "
                            "case when n%2=0 then 20+n%13 else 0 end, case when n%2=1 then 10+n%7 else 0 end, 0, '', "
                            "case when n%100=7 then 'SP00001' else printf('SP%05d',2+n%99) end, 0, "
                            "case when n%2=0 then 1 else 0 end, '2024-02-01 10:00:00' from r")
                 .arg(moneyRows));
    // Runs ANALYZE after the data is in, so the query planner's statistics reflect the seeded
    // tables.
    db.commit();
    shop.run("analyze");
    OpenSettingsRow();
    std::printf("purchase-in: %.0f pairs, %.0f money-ledger rows (%.0f the supplier's, %.0f the account's), "
                "%d lines a bill, %d runs\n",
                shop.number("select count(*) from Stockpile"), shop.number("select count(*) from V_BankAllList"),
                shop.number("select count(*) from V_BankAllList where gysnum='SP00001'"),
                shop.number("select count(*) from V_BankAllList where banknum='0002'"), linesPerBill, o.runs);

    // Shared by every call of someLines, so each new bill takes the next 20 goods codes in turn,
    // wrapping at the goods count.
    int next = 0;
    // Quantities cycle from 1 to 9 and prices from 4.5 to 10.5, both driven by the same counter.
    auto someLines = [&](QString *warehouse) {
        QVector<Line> lines;
        *warehouse = QStringLiteral("CK%1").arg(1 + next % 2);
        for (int i = 0; i < linesPerBill; ++i, ++next)
            lines.append({QStringLiteral("GS%1").arg(1 + next % goods, 5, 10, QLatin1Char('0')), *warehouse,
                          double(1 + next % 9), 4.5 + next % 7});
        return lines;
    };
    // Counts across every measure call, so baseline bill and payment numbers never repeat between
    // phases. For example, the 7th baseline writes bill CGRK202403040007.
    int serialRun = 0;
    auto measure = [&](const char *name) {
        std::vector<double> engine, base;
        // Run -1 is made but not kept.
        for (int run = -1; run < o.runs; ++run) {
            QString warehouse, otherWarehouse;
            const QVector<Line> lines = someLines(&warehouse);
            const double e = bench::timed([&] { throughRules(lines, warehouse); });
            // The baseline takes the next batch of lines rather than the engine's batch, so the
            // two sides write different goods within a run.
            const QVector<Line> other = someLines(&otherWarehouse);
            const QString serial = QStringLiteral("%1").arg(++serialRun, 4, 10, QLatin1Char('0'));
            const double b = bench::timed([&] {
                baseline(QStringLiteral("CGRK20240304") + serial, QStringLiteral("JHFK20240304") + serial, other,
                         otherWarehouse);
            });
            if (run >= 0) { // the first run warms the caches of both sides
                engine.push_back(e);
                base.push_back(b);
            }
        }
        // Medians over the kept runs, for the save and for the bare rows, also returned for the
        // growth table.
        bench::report(name, bench::medianOf(engine), bench::medianOf(base), 3);
        return bench::Timing{bench::medianOf(engine), bench::medianOf(base)};
    };
    // Counts money-ledger rows matching the given condition, used to label the history level of
    // each measurement.
    auto rowsOf = [&](const char *where) {
        return shop.number(QStringLiteral("select count(*) from V_BankAllList where %1").arg(QLatin1String(where)));
    };
    // These match the seeded shares: 1% of the rows are the supplier's and 10% are the account's.
    const int supplierRows = moneyRows / 100, accountRows = moneyRows / 10;
    std::vector<bench::HistoryRow> history;
    // The first history level records the actual row counts next to the timing.
    history.push_back({"1x", rowsOf("gysnum='SP00001'"), rowsOf("banknum='0002'"),
                       measure("(p) 20-line purchase-in with payment, 1x history")});
    bench::Timing flushOff1x;
    {
        bench::FlushOff off(db);
        flushOff1x = measure("(p) same, 1x history, commit's flush off");
    }
    // Growth: 10x, then 100x the rows of the supplier and of the account.
    int offset = 0;
    // Adds times × the 1x rows for each side. The supplier's payments come from cash account 0001,
    // and the account's payments go to another supplier, so each count grows without touching the
    // other. For example, grow(9) at 100,000 seed rows adds 9,000 supplier rows and 90,000 account
    // rows.
    auto grow = [&](int times) {
        db.transaction();
        addPayments(shop, supplierRows * times, Supplier, QStringLiteral("0001"), offset);
        offset += supplierRows * times;
        addPayments(shop, accountRows * times, QStringLiteral("SP00050"), Account, offset);
        offset += accountRows * times;
        db.commit();
        // The statistics are gathered again after each growth, so plans follow the larger tables.
        shop.run("analyze");
    };
    // Hands growHistory the growth step, a counter of the supplier's and account's rows, the
    // measuring lambda and the 1x flush-off timing.
    bench::growHistory(db, history, flushOff1x, "(p) ", "20-line purchase-in with payment by history:", grow,
                       [&] { return std::pair<double, double>(rowsOf("gysnum='SP00001'"), rowsOf("banknum='0002'")); }, measure);
    return 0;
}
