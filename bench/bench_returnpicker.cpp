// The earlier-bill picker of the sales return ("调销售单") for a customer
// owning 10,000 of 1,000,000 sales-out lines: its list of one month (the
// picker's statement through the data layer) against one prepared select
// reading that customer's lines of the month through the index on customer
// and date, both read to the end. 查询 in the dialog is shown beside.

#include "benchsupport.h"

#include "platform/clock.h"
#include "tradebills/pickers.h"
#include "tradebills/windows/pickerdialogs.h"

#include <QApplication>
#include <QDateEdit>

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
    const int lines = bench::scaled(o, 1000000, 10000);
    const int linesPerBill = 10;
    const int bills = lines / linesPerBill;
    const int customers = 100; // each owns a hundredth of the lines
    QSqlDatabase db = shop.db();
    // Sizes go in by name: the statements' printf patterns hold % signs of their own.
    auto sized = [&](QString sql) {
        sql.replace(QStringLiteral("{lines}"), QString::number(lines));
        sql.replace(QStringLiteral("{bills}"), QString::number(bills));
        sql.replace(QStringLiteral("{perBill}"), QString::number(linesPerBill));
        sql.replace(QStringLiteral("{customers}"), QString::number(customers));
        sql.replace(QStringLiteral("{today}"), today.toString(QStringLiteral("yyyy-MM-dd")));
        return sql;
    };
    db.transaction();
    shop.run(sized(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<{customers}) "
                                  "insert into T_kh(khnum,khname) select printf('KH%03d',n), '客户'||n from c")));
    shop.run(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<50) "
                            "insert into T_Goods(Goodsnum,Goodsname) select printf('G%03d',n), '商品'||n from c"));
    // Bills over the year up to today; each customer's bills spread evenly over it.
    shop.run(sized(QStringLiteral("with recursive c(n) as (select 0 union all select n+1 from c where n<{bills}-1) "
                                  "insert into B_Goodsout(Billnum,Billdate,khnum,cknum,Totsum) "
                                  "select printf('XSCK%08d',n), date('{today}', '-'||(n*365/{bills})||' days'), "
                                  "printf('KH%03d', n%{customers}+1), 'CK01', {perBill}*10 from c")));
    shop.run(sized(QStringLiteral("with recursive c(n) as (select 0 union all select n+1 from c where n<{lines}-1) "
                                  "insert into B_GoodsOutList(Billnum,Rownum,goodsnum,cknum,Quantity,Price,Unitsum) "
                                  "select printf('XSCK%08d',n/{perBill}), n%{perBill}+1, printf('G%03d', n%50+1), "
                                  "'CK01', 1, 10, 10 from c")));
    db.commit();
    const QString customer = QStringLiteral("KH007");
    const QDate from(2026, 11, 1), to(2026, 11, 30);
    const double owned = shop.number(QStringLiteral("select count(*) from B_GoodsOutList L join B_Goodsout H "
                                                    "on H.Billnum=L.Billnum where H.khnum='KH007'"));
    const double inMonth = shop.number(QStringLiteral("select count(*) from B_GoodsOutList L join B_Goodsout H "
                                                      "on H.Billnum=L.Billnum where H.khnum='KH007' and H.Billdate "
                                                      "between '2026-11-01' and '2026-11-30'"));
    std::printf("earlier-bill picker: %d sales-out lines, the customer owns %.0f, %.0f in the month\n", lines, owned,
                inMonth);

    SqlStatement baseline(QStringLiteral("select L.Billnum, L.Rownum, L.Unitsum from B_Goodsout H "
                                         "join B_GoodsOutList L on L.Billnum=H.Billnum "
                                         "where H.khnum=? and H.Billdate>=? and H.Billdate<=?"));
    const QVariantList params{customer, from.toString(Qt::ISODate), to.toString(Qt::ISODate)};
    std::vector<double> e, b, dialog;
    const PickerStatement list = sourceBillListStatement(PickerSide::Sales, customer, from, to, true);
    {
        TDyRkdfrm dlg(customer, QStringLiteral("销售退货单"));
        dlg.show();
        bench::settle();
        for (int run = 0; run < o.runs; ++run) {
            // The picker's list as the data layer hands it to the grid, read to the end.
            e.push_back(bench::timed([&] {
                SqlQuery q;
                if (!q.open(list.sql, list.params))
                    qFatal("the picker's list failed");
                QVariant sink;
                for (int r = 0; r < q.recordCount(); ++r)
                    for (int c = 0; c < q.fieldCount(); ++c)
                        sink = q.valueAt(r, c);
            }));
            b.push_back(bench::timed([&] { bench::readAll(baseline, params, 3); }));
            // 查询 in the dialog: the list, the first bill's lines, both grids painted.
            dialog.push_back(bench::timed([&] {
                dlg.Dtp1->setDate(from);
                dlg.dtp2->setDate(to);
                dlg.BtFindClick();
                bench::settle();
            }));
        }
    }
    bench::report("earlier-bill picker, one month", bench::medianOf(e), bench::medianOf(b), 2);
    std::printf("    查询 in the dialog, grids painted: %.3f ms\n", bench::medianOf(dialog));
    setClockOverride({});
    return 0;
}
