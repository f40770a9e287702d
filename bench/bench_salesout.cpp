// Saving a new 20-line sales-out bill with money received, through the
// rules (checks, header, lines, ledger rows, stock, receipt and its line,
// last prices, balances, log), on a set of 5,000 stocked goods-and-warehouse
// pairs and 100,000 money-ledger rows (1,000 of the bill's customer, 10,000
// of its account).
//
// Baseline: one transaction writing the same rows with prepared statements,
// commit included. Growth: the same save at 1x, 10x and 100x that history
// (1,000 / 10,000 / 100,000 rows of the customer, 10,000 / 100,000 /
// 1,000,000 of the account), each against the bare rows of the same run,
// the 100x save against the 1x save, and at 1x and 100x once more with the
// commit's flush off on this connection (a disk whose flush is nearly free).
//
// Then a sales return of 20 lines taken from a saved sale, with a refund,
// against one transaction writing the same rows, updating the same stock
// rows and source lines with prepared statements.

#include "benchsupport.h"

#include "platform/clock.h"
#include "tradebills/returnbills.h"
#include "tradebills/salesbills.h"

#include <QRandomGenerator>

namespace {

// Each generated bill has this many lines, for the rule-driven saves and the hand-written
// baselines alike.
const int Lines = 20;

// Draws a bill's lines from the shared generator, so successive calls give different goods. Each
// goods code is "G" plus the number zero-padded to five digits, within 1 to goodsCount: a draw of
// 41 gives "G00042". Draws are independent, so one bill can name a goods twice. Quantities run
// from 1 to 5 at a price of 12.5, and CalcTradeRowAmount fills in the line's amounts.
QVector<TradeBillLine> randomLines(QRandomGenerator &rng, int goodsCount)
{
    QVector<TradeBillLine> lines;
    for (int i = 0; i < Lines; ++i) {
        TradeBillLine l;
        l.line.goodsnum = QStringLiteral("G%1").arg(1 + rng.bounded(goodsCount), 5, 10, QLatin1Char('0'));
        l.line.goodsname = l.line.goodsnum;
        CalcTradeRowAmount(l.line, 1 + rng.bounded(5), 12.5, 100, 0);
        lines.append(l);
    }
    return lines;
}

// Bulk-inserts count money-ledger rows of 10 received each, all for one customer and one account.
// It builds them with a recursive counter from 0 to count-1. Dates cycle over February 1 to 28.
// The offset is added to the counter in the bill number so separate calls can name their rows
// apart.
void addMoneyRows(bench::Shop &shop, int count, const QString &customer, const QString &account, int offset)
{
    shop.run(QStringLiteral("with recursive r(n) as (select 0 union all select n+1 from r where n<%1-1) "
                            "insert into V_BankAllList(Billdate,Billnum,Rownum,banknum,billtype,PayGettype,Getsum,"
                            "Paysum,khnum,NoAccount,Iogoods,Indate) "
                            "select '2024-02-'||printf('%02d',1+n%28), printf('M%08d',n+%2), 1, '%3', '收款单', "
                            "'销售收款', 10, 0, '%4', 0, 0, '2024-02-01 10:00:00' from r")
                 .arg(count)
                 .arg(offset)
                 .arg(account, customer));
}

} // namespace

int main(int argc, char **argv)
{
    // A core application is enough here, as nothing is shown on screen.
    QCoreApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 15);
    bench::Shop shop;
    // The clock is pinned to the day the baselines write into their rows, so rule-written and
    // hand-written bills carry the same dates.
    setClockOverride([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
    // Every goods is stocked in both warehouses, so the goods count is half the pairs: 5,000 pairs
    // give 2,500 goods.
    const int pairs = bench::scaled(o, 5000, 100);
    const int goodsCount = pairs / 2;
    const int moneyRows = bench::scaled(o, 100000, 1000);
    QSqlDatabase db = shop.db();
    db.transaction();
    // Opens the book period on 2024-03-01, so bills dated 2024-03-15 fall inside it.
    shop.run("update SysSetup set NowDate='2024-03-01', StartDate='2024-03-01', SysStat=1 where Autoid=1");
    shop.run("insert into T_Storage(cknum,ckname) values('C01','一号库'),('C02','二号库')");
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<%1) "
                            "insert into T_Goods(Goodsnum,Goodsname) select printf('G%05d',n), '商品'||n from c")
                 .arg(goodsCount));
    // Each pair starts at 1,000,000 units costing 8. Sales of at most 5 per line never run a pair
    // short over all runs, and the baselines use the same cost of 8 for cost amounts.
    shop.run("insert into Stockpile(Goodsnum,Cknum,Quantity,Price,Unitsum) "
             "select Goodsnum, cknum, 1000000, 8, 8000000 from T_Goods, T_Storage where cknum in ('C01','C02')");
    shop.run("with recursive c(n) as (select 1 union all select n+1 from c where n<100) "
             "insert into T_kh(khnum,khname) select printf('KH%03d',n), '客户'||n from c");
    shop.run("insert into T_bankkey(num,Bankkey,orgbalance) values('B01','基本户',0),('B02','一般户',0)");
    // 1,000 rows of the bill's customer (KH001), 10,000 of its account (B01),
    // the rest spread over other customers and the other account.
    const int customerRows = moneyRows / 100, accountRows = moneyRows / 10;
    // The customer's rows sit on the other account, so they grow the customer's history without
    // touching the bill's account.
    addMoneyRows(shop, customerRows, "KH001", "B02", 0);
    addMoneyRows(shop, accountRows, "KH002", "B01", customerRows);
    // The remaining rows are sales-out ledger rows of 30 paid, spread over customers KH003 to
    // KH099 (3 + n%97) on B02. With 100,000 rows that is 89,000 of them.
    shop.run(QStringLiteral("with recursive r(n) as (select 0 union all select n+1 from r where n<%1-1) "
                            "insert into V_BankAllList(Billdate,Billnum,Rownum,banknum,billtype,PayGettype,Getsum,"
                            "Paysum,khnum,NoAccount,Iogoods,Indate) "
                            "select '2024-02-'||printf('%02d',1+n%28), printf('N%08d',n), 1, 'B02', '销售出库单', '', "
                            "0, 30, printf('KH%03d',3+n%97), 0, 1, '2024-02-01 10:00:00' from r")
                 .arg(moneyRows - customerRows - accountRows));
    db.commit();
    // Refreshes the planner's statistics after the bulk load, so the timed statements are planned
    // against the real table sizes.
    shop.run("analyze");
    OpenSettingsRow();
    std::printf("sales-out save: %d stocked pairs, %.0f money-ledger rows (%d of the customer, %d of the account), "
                "%d lines, %d runs\n",
                pairs, shop.number("select count(*) from V_BankAllList"), customerRows, accountRows, Lines, o.runs);

    // A fixed seed makes every run draw the same sequence of goods. Rules and baseline take turns
    // on this one generator.
    QRandomGenerator rng(42);
    // One save through the rules: the check must pass before the write. Any failure aborts the
    // benchmark instead of timing a partial save.
    auto rulesSave = [&] {
        SalesOutBill b;
        b.billdate = QStringLiteral("2024-03-15");
        b.khnum = QStringLiteral("KH001");
        b.khname = QStringLiteral("客户1");
        b.cknum = QStringLiteral("C01");
        b.ckname = QStringLiteral("一号库");
        b.banknum = QStringLiteral("B01");
        b.billRebate = QStringLiteral("100");
        b.lines = randomLines(rng, goodsCount);
        // 50 is received with the bill, so the write also produces a receipt and its line.
        b.received = 50;
        b.receivedText = QStringLiteral("50");
        b.discountText = QStringLiteral("0");
        QString receipt;
        if (CheckSalesOutSave(b) != SaveCheck::Ok
            || !WriteSalesOutBill(b, QStringLiteral("销售出库单"), QStringLiteral("新增"), receipt))
            qFatal("sales-out save failed");
    };

    SqlStatement header(QStringLiteral(
        "insert into B_Goodsout(Billnum,Indate,Billdate,khnum,cknum,ygnum,bmnum,pjnum,lxmode,zy,Invoicetype,Getsum,"
        "Banknum,BillGetnum,Toadd,Quansum,Totsum,BillRebate,yhje,shr,czy,SetAcc) "
        "values(?,?,?,?,?,'','','','','','',?,?,?,'',?,?,'100',0,'','Admin',0)"));
    SqlStatement receiptHeader(QStringLiteral(
        "insert into B_Get(Billnum,Indate,khnum,Billdate,GetType,Getsum,Banknum,ygnum,bmnum,czy,oldbillnum,oldtrue,"
        "oldover,zy) values(?,?,?,?,'销售收款',?,?,'','','Admin',?,1,0,'')"));
    SqlStatement receiptLine(QStringLiteral(
        "insert into B_Getlist(Billnum,Rownum,oldBillnum,oldBilltype,oldBilldate,oldTotsum,yesGet,noGet,yhGet,ThisGet,"
        "oldtrue,rem) values(?,1,?,'销售收款',?,?,0,?,0,?,1,'')"));
    SqlStatement line(QStringLiteral(
        "insert into B_GoodsOutList(Billnum,Rownum,goodsnum,cknum,Quantity,Price,Unitsum,Rebate,Rebatesum,Tax,Taxsum,"
        "Rem,Ordernum,OrderRow,Untread,Unsums,Custum1,Custum2,CPrice,CUnitsum) "
        "values(?,?,?,'C01',?,?,?,100,0,0,0,'','',null,0,0,'','',8,?)"));
    SqlStatement stock(QStringLiteral(
        "update Stockpile set Quantity=Quantity-?, Unitsum=Unitsum-? where Goodsnum=? and Cknum='C01'"));
    SqlStatement goodsRow(QStringLiteral(
        "insert into V_GoodsAllList(Billdate,Billnum,Rownum,Goodsnum,Cknum,OutQuantity,Outsum,OutPrice,Outcbsum,"
        "OutcbPrice,Iotype,khnum,Indate,czy,SetAcc) values(?,?,?,?,'C01',?,?,?,?,8,'销售出库','KH001',?,'Admin',0)"));
    SqlStatement moneyRow(QStringLiteral(
        "insert into V_BankAllList(Billdate,Billnum,Rownum,banknum,billtype,PayGettype,Getsum,Paysum,khnum,NoAccount,"
        "Iogoods,Indate,czy) values(?,?,0,?,?,?,?,?,'KH001',0,?,?,'Admin')"));
    SqlStatement lastPrice(QStringLiteral(
        "insert into v_Outprice(khnum,goodsnum,LastPrice,LastRebate,Indate) values('KH001',?,?,100,?) "
        "on conflict(khnum,goodsnum) do update set LastPrice=excluded.LastPrice, Indate=excluded.Indate"));
    SqlStatement goodsPrice(QStringLiteral("update T_Goods set LastoutPrice=? where Goodsnum=?"));
    SqlStatement party(QStringLiteral("update T_kh set YsSum=YsSum+?, BalSum=BalSum+? where khnum='KH001'"));
    SqlStatement account(QStringLiteral("update T_bankkey set balance=balance+? where num='B01'"));
    SqlStatement log(QStringLiteral(
        "insert into Syslogs(Username,cztype,Modname,Somelist,Dates,Indates) values('Admin','新增','销售出库单',?,?,?)"));
    // The counter is shared by the sale and return baselines, and both build receipt numbers from
    // the same "XSSK2024031B" pattern, so no receipt number is used twice.
    int serial = 0;
    auto baseline = [&] {
        const QVector<TradeBillLine> lines = randomLines(rng, goodsCount);
        ++serial;
        const QString bill = QStringLiteral("XSCK2024031B%1").arg(serial, 4, 10, QLatin1Char('0'));
        const QString receipt = QStringLiteral("XSSK2024031B%1").arg(serial, 4, 10, QLatin1Char('0'));
        const QString now = QStringLiteral("2024-03-15 10:00:00"), day = QStringLiteral("2024-03-15");
        const double total = totalAmount(lines);
        // Every row of one baseline save sits in this one transaction, and its commit is part of
        // the timing.
        Transaction tx;
        // Writes in order: the header, the receipt's header and line, then two money-ledger rows.
        // The first is the bill's own row, with the total as paid and Iogoods 1. The second is the
        // receipt's row on B01, showing 50 received.
        bool ok = header.exec({bill, now, day, "KH001", "C01", 50, "B01", receipt, totalQuantity(lines), total})
                  && receiptHeader.exec({receipt, now, "KH001", day, 50, "B01", bill})
                  && receiptLine.exec({receipt, bill, day, total, total, 50})
                  && moneyRow.exec({day, bill, "", "销售出库单", "", 0, total, 1, now})
                  && moneyRow.exec({day, receipt, "B01", "收款单", "销售收款", 50, 0, 0, now});
        // Each line inserts the bill line with a cost amount of quantity × 8. It takes the
        // quantity out of C01's stock, writes a goods-ledger row, and upserts the customer's last
        // price for the goods. Then it sets the goods' last out price. The loop stops at the first
        // failed statement.
        for (int i = 0; ok && i < lines.size(); ++i) {
            const TradeLine &l = lines[i].line;
            ok = line.exec({bill, i + 1, l.goodsnum, l.Quantity, l.Price, l.Unitsum, l.Quantity * 8})
                 && stock.exec({l.Quantity, l.Quantity * 8, l.goodsnum})
                 && goodsRow.exec({day, bill, i + 1, l.goodsnum, l.Quantity, l.Unitsum, l.Price, l.Quantity * 8, now})
                 && lastPrice.exec({l.goodsnum, l.Price, day}) && goodsPrice.exec({l.Price, l.goodsnum});
        }
        // The customer's receivable and balance rise by what stays unpaid: a total of 300 adds
        // 250. The account gains the 50 received.
        ok = ok && party.exec({total - 50, total - 50}) && account.exec({50})
             && log.exec({"单号：" + bill, now, day});
        if (!ok || !tx.commit())
            qFatal("baseline failed");
    };

    // Times the rules against the baseline over the configured runs and prints both. The timing is
    // returned so it can be kept as a history row.
    auto measure = [&](const char *name) {
        const bench::Timing t = bench::timePair(o.runs, rulesSave, baseline);
        bench::report(name, t.engineMs, t.baselineMs, 3.0);
        return t;
    };
    // Counts money-ledger rows under a condition, giving the customer and account figures for each
    // history row.
    auto rowsOf = [&](const char *where) {
        return shop.number(QStringLiteral("select count(*) from V_BankAllList where %1").arg(QLatin1String(where)));
    };
    std::vector<bench::HistoryRow> history;
    history.push_back({"1x", rowsOf("khnum='KH001'"), rowsOf("banknum='B01'"),
                       measure("20-line sales-out with receipt, 1x history")});
    bench::Timing flushOff1x;
    {
        // The measurement inside this block runs with the commit's flush off on this connection.
        bench::FlushOff off(db);
        flushOff1x = measure("same, 1x history, commit's flush off");
    }

    // Sales returns of the lines of one saved sale each.
    auto savedSale = [&] {
        // A sale written straight through the rules, with no check and no money received. It only
        // supplies lines for the returns below.
        SalesOutBill b;
        b.billdate = QStringLiteral("2024-03-15");
        b.khnum = QStringLiteral("KH001");
        b.cknum = QStringLiteral("C01");
        b.billRebate = QStringLiteral("100");
        b.lines = randomLines(rng, goodsCount);
        QString receipt;
        if (!WriteSalesOutBill(b, QStringLiteral("销售出库单"), QStringLiteral("新增"), receipt))
            qFatal("sale failed");
        return b;
    };
    // Builds a return of every line of the sale, each pointing back to the sale's bill number and
    // its 1-based row, with a refund of 20 on B01.
    auto returnOf = [](const SalesOutBill &sale) {
        ReturnBill r;
        r.billdate = sale.billdate;
        r.party = sale.khnum;
        r.cknum = sale.cknum;
        r.banknum = QStringLiteral("B01");
        r.refund = 20;
        r.refundText = QStringLiteral("20");
        for (int i = 0; i < sale.lines.size(); ++i) {
            TradeBillLine l = sale.lines[i];
            l.ordernum = sale.billnum;
            l.orderRow = i + 1;
            r.lines.append(l);
        }
        return r;
    };
    SqlStatement backHeader(QStringLiteral(
        "insert into B_Goutback(Billnum,Indate,Billdate,khnum,cknum,Getsum,Banknum,BillGetnum,Quansum,Totsum,czy,SetAcc) "
        "values(?,?,?,'KH001','C01',20,'B01',?,?,?,'Admin',0)"));
    SqlStatement backLine(QStringLiteral(
        "insert into B_Goutbacklist(Billnum,Rownum,goodsnum,cknum,Quantity,Price,Unitsum,Rebate,Rebatesum,Tax,Taxsum,"
        "Rem,oldBillnum,oldbillrow,Custum1,Custum2,CPrice,CUnitsum) values(?,?,?,'C01',?,?,?,100,0,0,0,'',?,?,'','',8,?)"));
    SqlStatement stockIn(QStringLiteral(
        "update Stockpile set Quantity=Quantity+?, Unitsum=Unitsum+? where Goodsnum=? and Cknum='C01'"));
    // Reads the source line's cost once per returned line, the same lookup the baseline counts as
    // part of a return.
    SqlStatement sourceCost(
        QStringLiteral("select CPrice from B_GoodsOutList where Billnum=? and goodsnum=? and Rownum=?"));
    SqlStatement source(QStringLiteral(
        "update B_GoodsOutList set Untread=Untread+?, Unsums=Unsums+? where Billnum=? and goodsnum=? and Rownum=?"));
    SqlStatement backGoodsRow(QStringLiteral(
        "insert into V_GoodsAllList(Billdate,Billnum,Rownum,Goodsnum,Cknum,OutQuantity,Outsum,OutPrice,Outcbsum,"
        "OutcbPrice,Iotype,khnum,OldBillnum,OldRownum,Indate,czy,SetAcc) "
        "values(?,?,?,?,'C01',?,?,?,?,8,'销售退货','KH001',?,?,?,'Admin',0)"));
    // The return baseline mirrors the sale with signs turned. The receipt is -20 and its line
    // carries the negative total. The bill's ledger row shows the total as received, and the
    // refund row shows 20 paid. Stock goes back into C01, goods-ledger quantities and amounts are
    // negative, and each source line's returned quantity and amount grow.
    auto returnBaseline = [&](const SalesOutBill &sale) {
        ++serial;
        const QString bill = QStringLiteral("XSTH2024031B%1").arg(serial, 4, 10, QLatin1Char('0'));
        const QString receipt = QStringLiteral("XSSK2024031B%1").arg(serial, 4, 10, QLatin1Char('0'));
        const QString now = QStringLiteral("2024-03-15 10:00:00"), day = QStringLiteral("2024-03-15");
        const double total = totalAmount(sale.lines);
        Transaction tx;
        bool ok = backHeader.exec({bill, now, day, receipt, totalQuantity(sale.lines), total})
                  && receiptHeader.exec({receipt, now, "KH001", day, -20, "B01", bill})
                  && receiptLine.exec({receipt, bill, day, -total, -total, -20})
                  && moneyRow.exec({day, bill, "", "销售退货单", "销售退货", total, 0, 1, now})
                  && moneyRow.exec({day, receipt, "B01", "收款单", "销售退货退款", 0, 20, 0, now});
        for (int i = 0; ok && i < sale.lines.size(); ++i) {
            const TradeLine &l = sale.lines[i].line;
            ok = sourceCost.exec({sale.billnum, l.goodsnum, i + 1}); // the source line's cost
            // Steps through every row of the select, so the read is actually carried out and paid
            // for.
            while (ok && sourceCost.nextRow()) {
            }
            ok = ok && backLine.exec({bill, i + 1, l.goodsnum, l.Quantity, l.Price, l.Unitsum, sale.billnum, i + 1,
                                   l.Quantity * 8})
                 && stockIn.exec({l.Quantity, l.Quantity * 8, l.goodsnum})
                 && backGoodsRow.exec({day, bill, i + 1, l.goodsnum, -l.Quantity, -l.Unitsum, l.Price,
                                       -l.Quantity * 8, sale.billnum, i + 1, now})
                 && source.exec({l.Quantity, l.Unitsum, sale.billnum, l.goodsnum, i + 1});
        }
        // The customer's receivable drops by the total less the refund: a total of 300 gives -280.
        // The account loses the 20 refunded.
        ok = ok && party.exec({-total + 20, -total + 20}) && account.exec({-20}) && log.exec({"单号：" + bill, now, day});
        if (!ok || !tx.commit())
            qFatal("return baseline failed");
    };
    auto rulesReturn = [&](const SalesOutBill &sale) {
        ReturnBill r = returnOf(sale);
        QString receipt;
        if (CheckReturnSave(salesReturnKind(), r) != SaveCheck::Ok
            || !WriteReturnBill(salesReturnKind(), r, QStringLiteral("销售退货单"), QStringLiteral("新增"), receipt))
            qFatal("sales return failed");
    };
    // Every timed run uses two fresh sales, one for each path, plus one pair for the warm-up. With
    // 15 runs that makes 32 sales, and no sale is returned twice.
    std::vector<SalesOutBill> sales;
    for (int i = 0; i < 2 * (o.runs + 1); ++i)
        sales.push_back(savedSale());
    // Untimed warm-up of both paths, on the first two sales.
    rulesReturn(sales[0]);
    returnBaseline(sales[1]);
    std::vector<double> e, b;
    // Run k returns sale 2+2k through the rules and sale 3+2k by hand, alternating the two paths.
    for (int run = 0; run < o.runs; ++run) {
        e.push_back(bench::timed([&] { rulesReturn(sales[2 + 2 * run]); }));
        b.push_back(bench::timed([&] { returnBaseline(sales[3 + 2 * run]); }));
    }
    bench::report("20-line sales return with refund", bench::medianOf(e), bench::medianOf(b), 3.0);

    // Growth: 10x, then 100x the rows of the account and of the customer.
    auto grow = [&](int times) {
        // Adds times × the account's rows, for customer KH050 on B01, and times × the customer's
        // rows, for KH001 on B02, in one transaction. The offsets keep the counters away from
        // earlier calls: with times 10 and 100,000 rows they start at 1,200,000 and 2,300,000.
        db.transaction();
        addMoneyRows(shop, accountRows * times, "KH050", "B01", (2 + times) * moneyRows);
        addMoneyRows(shop, customerRows * times, "KH001", "B02", (3 + 2 * times) * moneyRows);
        db.commit();
        // Refreshes statistics again so the grown tables are planned with their new sizes.
        shop.run("analyze");
    };
    // Passes the grow step, the row counter and the measurement to growHistory, with the flush-off
    // 1x timing and the rows recorded so far.
    bench::growHistory(db, history, flushOff1x, "", "20-line sales-out with receipt by history:", grow,
                       [&] { return std::pair<double, double>(rowsOf("khnum='KH001'"), rowsOf("banknum='B01'")); }, measure);

    return 0;
}
