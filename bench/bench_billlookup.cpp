// The bill lookup and a bill window's navigation list over 100,000 saved
// bills of three years (1,000 customers):
// (a) the first list through the dialog's own path (builder, data layer,
//     result grid) against one prepared select of the same rows through the
//     date index, read to the end;
// (b) 查询 over a year with a customer name, an operator and a number
//     fragment against the same prepared select with those conditions;
// (c) the navigation list against "select billnum ... order by billnum".

#include "benchsupport.h"

#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "tradebills/billkind.h"
#include "tradebills/windows/bill_findfrm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace {

const QString Title = QStringLiteral("基准单据");


} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 7);
    bench::Shop shop;
    const QDate today(2026, 12, 13);
    setClockOverride([today] { return QDateTime(today, QTime(10, 0)); });
    OpenSettingsRow();
    const int bills = bench::scaled(o, 100000, 1000);
    QSqlDatabase db = shop.db();
    db.transaction();
    shop.run(QStringLiteral("create table B_Bench(Billnum text collate nocase, Billdate text, khnum text collate nocase, "
                            "czy text collate nocase, pjnum text collate nocase, ygnum text collate nocase, "
                            "bmnum text collate nocase, zy text collate nocase, Totsum real default 0, "
                            "SetAcc integer not null default 0)"));
    shop.run(QStringLiteral("create unique index B_Bench_Billnum on B_Bench(Billnum)"));
    shop.run(QStringLiteral("create index B_Bench_Billdate on B_Bench(Billdate)"));
    shop.run(QStringLiteral("create index B_Bench_czy on B_Bench(czy)"));
    shop.run(QStringLiteral("create view Q_Bench as select B.*, K.khname, Y.ygname, D.bmname from B_Bench B "
                            "left join T_kh K on K.khnum=B.khnum left join T_Employee Y on Y.ygnum=B.ygnum "
                            "left join T_Dept D on D.bmnum=B.bmnum"));
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<1000) "
                            "insert into T_kh(khnum,khname) select printf('KH%04d',n), '客户'||n from c"));
    // Bills spread over the three years up to today, a few a day, numbered by their date.
    shop.run(QStringLiteral(
                 "with recursive c(n) as (select 0 union all select n+1 from c where n<%1-1) "
                 "insert into B_Bench(Billnum,Billdate,khnum,czy,pjnum,Totsum) "
                 "select 'CSDJ'||strftime('%Y%m%d', d)||printf('%04d', n%100+1), d, printf('KH%04d', n%1000+1), "
                 "case n%3 when 0 then 'Admin' when 1 then 'zhang' else 'li' end, 'P'||n, n%500 "
                 "from (select n, date('%2', '-'||(n*1095/%1)||' days') as d from c)")
                 .arg(bills)
                 .arg(today.toString(QStringLiteral("yyyy-MM-dd"))));
    const QStringList cols = {QStringLiteral("billnum"), QStringLiteral("billdate"), QStringLiteral("khname"),
                              QStringLiteral("Totsum"), QStringLiteral("czy"), QStringLiteral("pjnum")};
    for (int i = 0; i < cols.size(); ++i)
        shop.run(QStringLiteral("insert into Findbillcol(Billtype,colnum,colname,colkey,colwidth) values('%1',%2,'%3','%3',90)")
                     .arg(Title)
                     .arg(i + 1)
                     .arg(cols[i]));
    db.commit();
    std::printf("bill lookup: %d bills\n", bills);

    const BillLookupSpec spec{Title, QStringLiteral("Q_Bench"), QString(), 1, false, false};
    const QString columns = cols.join(',');
    const QString monthStart = QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd"));
    const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));

    // (a) the first list
    std::vector<double> e, b;
    SqlStatement firstBaseline(QStringLiteral("select %1 from Q_Bench where Billdate>=? and Billdate<=? "
                                              "order by billdate desc")
                                   .arg(columns));
    std::vector<double> opened;
    for (int run = 0; run < o.runs; ++run) {
        // The dialog's own set-up (widgets, column and operator lists) is shown apart.
        std::unique_ptr<TBill_findfrm> dlg;
        opened.push_back(bench::timed([&] {
            dlg = std::make_unique<TBill_findfrm>(spec);
            dlg->show();
            bench::settle();
        }));
        e.push_back(bench::timed([&] {
            dlg->showFirstList();
            bench::settle();
        }));
        b.push_back(bench::timed([&] { bench::readAll(firstBaseline, {monthStart, todayText}, int(cols.size())); }));
    }
    bench::report("(a) lookup, first list", bench::medianOf(e), bench::medianOf(b), 2);
    // Where the time goes: the dialog's own statement (every column of the
    // view) read to its end, the same read into the dataset the dialog
    // keeps, and the paint of the grid, each against the baseline again.
    {
        const BillLookupSql first = billLookupFirstList(spec, QDate(today.year(), today.month(), 1), today, {});
        SqlStatement own(first.sql);
        const auto baselineRead = [&] { bench::readAll(firstBaseline, {monthStart, todayText}, int(cols.size())); };
        const bench::Timing statement = bench::timePair(
            o.runs, [&] { bench::readAll(own, first.params, 13); }, baselineRead);
        const bench::Timing dataset = bench::timePair(
            o.runs,
            [&] {
                SqlQuery q(MainConnectionName, SqlQuery::Rows::OnDemand);
                if (!q.open(first.sql, first.params))
                    qFatal("the list failed: %s", qPrintable(q.lastError()));
            },
            baselineRead);
        TBill_findfrm dlg(spec);
        dlg.show();
        bench::settle();
        const bench::Timing painted =
            bench::timePair(o.runs, [&] { dlg.DBGridEh1->viewport()->repaint(); }, baselineRead);
        std::printf("    its statement alone (every column of the view) %.3f ms (ratio %.2f); read into the dialog's "
                    "dataset %.3f ms (%.2f); the paint of the grid %.3f ms\n",
                    statement.engineMs, statement.ratio(), dataset.engineMs, dataset.ratio(), painted.engineMs);
    }
    std::printf("    the dialog opened with its first list in %.3f ms\n", bench::medianOf(opened));

    // (b) 查询 over a year with a customer, an operator and a number fragment
    e.clear();
    b.clear();
    const QString yearAgo = today.addYears(-1).toString(QStringLiteral("yyyy-MM-dd"));
    SqlStatement findBaseline(QStringLiteral("select %1 from Q_Bench where (khname=? or khnum=?) and czy=? and "
                                             "(billnum like ? or pjnum like ?) and Billdate>=? and Billdate<=? "
                                             "order by billnum desc")
                                  .arg(columns));
    {
        TBill_findfrm dlg(spec);
        dlg.show();
        bench::settle();
        for (int run = 0; run < o.runs; ++run) {
            e.push_back(bench::timed([&] {
                dlg.Dtp1->setDate(today.addYears(-1));
                dlg.kh->setText(QStringLiteral("客户7"));
                dlg.cbczy->setCurrentText(QStringLiteral("zhang"));
                dlg.Billnum->setText(QStringLiteral("2026"));
                dlg.btFindClick();
                bench::settle();
            }));
            b.push_back(bench::timed([&] {
                bench::readAll(findBaseline,
                        {QStringLiteral("客户7"), QStringLiteral("客户7"), QStringLiteral("zhang"),
                         QStringLiteral("%2026%"), QStringLiteral("%2026%"), yearAgo, todayText},
                        int(cols.size()));
            }));
        }
    }
    bench::report("(b) lookup, 查询 over a year", bench::medianOf(e), bench::medianOf(b), 2);

    // (c) the navigation list
    e.clear();
    b.clear();
    BillKind kind;
    kind.navigationSql = QStringLiteral("select Billnum from B_Bench order by Billnum");
    SqlStatement navBaseline(QStringLiteral("select billnum from B_Bench order by billnum"));
    for (int run = 0; run < o.runs; ++run) {
        e.push_back(bench::timed([&] { loadBillNumbers(kind); }));
        b.push_back(bench::timed([&] { bench::readAll(navBaseline, {}, 1); }));
    }
    bench::report("(c) navigation list", bench::medianOf(e), bench::medianOf(b), 2);
    setClockOverride({});
    return 0;
}
