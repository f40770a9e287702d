// The lists on a shop with 100,000 goods and 100,000 customers:
// (a) opening 客户资料 until its first screen is painted with the count
//     and the footers, against reading the first 100 rows, the count and
//     the footer sums with bare prepared statements;
// (b) the same for the goods selector with the stock of one warehouse;
// (c) a quick find of two pinyin letters in the goods list, against the
//     same bound statement read to its end;
// (d) the resident memory the open customer list adds.
// OLMET_SCREENSHOTS=<folder> also saves the customer list sorted by name,
// scrolled to its last row and back.

#include "benchgrid.h"
#include "benchsupport.h"

#include "masterdata/quickfind.h"
#include "masterdata/goodsselect.h"
#include "masterdata/windows/fz_goods.h"
#include "masterdata/windows/fz_kh.h"
#include "masterdata/windows/sel_goodsfrm.h"
#include "platform/windows/datagrid.h"
#include "shell/windows/basewindows.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace {

double residentMB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}



} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 7);
    bench::Shop shop;
    OpenSettingsRow();
    const int n = bench::scaled(o, 100000, 3000);
    QSqlDatabase db = shop.db();
    db.transaction();
    // Names and pinyin initials from a few syllables, so a two-letter find
    // matches a few hundred of them, as in a real shop.
    shop.run(QStringLiteral(
                 "with recursive c(n) as (select 1 union all select n+1 from c where n<%1) "
                 "insert into T_kh(khnum,khname,py,snum,Qcys,Qcyus,Balances) "
                 "select printf('KH%06d',n), '客户'||char(65+(n*7)%26)||char(65+(n*13)%26)||n, "
                 "char(65+(n*7)%26)||char(65+(n*13)%26)||char(65+(n*17)%26), '01', n%100, n%7, n%100-n%7 from c")
                 .arg(n));
    shop.run(QStringLiteral(
                 "with recursive c(n) as (select 1 union all select n+1 from c where n<%1) "
                 "insert into T_Goods(Goodsnum,Goodsname,py,snum,sortname,units,stop) "
                 "select printf('SP%06d',n), '商品'||n, "
                 "char(65+abs(random())%26)||char(65+abs(random())%26)||char(65+abs(random())%26)||char(65+abs(random())%26), "
                 "'01', '类别', '个', 0 "
                 "from c")
                 .arg(n));
    shop.run("insert or ignore into T_Storage(cknum,ckname) values('001','主仓库')");
    shop.run(QStringLiteral("insert into Stockpile(Goodsnum,Cknum,Quantity,Price,Unitsum) "
                            "select Goodsnum,'001',Autoid%50,1,Autoid%50 from T_Goods where Autoid%2=0"));
    db.commit();
    shop.run("analyze");
    std::printf("lists: %d customers, %d goods, %d runs\n", n, n, o.runs);

    // (a) the customer list
    const QString khSums = QStringLiteral("select count(*) from T_kh");
    SqlStatement firstRows(QStringLiteral("select * from T_kh order by khnum asc limit 100"));
    SqlStatement khCount(khSums);
    SqlStatement khFooters(QStringLiteral(
        "select total(Qcys),total(Qcyus),total(Balances),total(YsSum),total(YusSum),total(BalSum) from T_kh"));
    auto listBaseline = [&] {
        bench::readAll(firstRows, {}, 30);
        bench::readAll(khCount, {}, 1);
        bench::readAll(khFooters, {}, 6);
    };
    auto openList = [&] {
        ShowCustomerList(QStringLiteral("mainfrm"));
        TFz_kh *list = Fz_kh;
        list->resize(1000, 640);
        list->grab(); // paints the first screen, the count and the footers
    };
    auto closeList = [&] {
        delete Fz_kh.data();
        bench::settle();
    };
    // (d) memory the first open of the list adds (windows, rows, caches)
    bench::settle();
    const double before = residentMB();
    openList();
    bench::settle();
    const double added = residentMB() - before;
    std::printf("%-44s %10.1f MB  (target <= 50 MB%s)\n", "(d) resident memory of the open list", added,
                added <= 50 || !bench::fullSize() ? "" : ", missed");
    std::printf("    status: %s\n", qPrintable(Fz_kh->bar3->text()));
    closeList();

    listBaseline();
    openList();
    closeList();
    std::vector<double> e, b;
    for (int run = 0; run < o.runs; ++run) {
        e.push_back(bench::timed(openList));
        closeList();
        b.push_back(bench::timed(listBaseline));
    }
    bench::report("(a) open 客户资料, first screen", bench::medianOf(e), bench::medianOf(b), 3);

    openList();

    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        TFz_kh *list = Fz_kh;
        DataGrid *grid = list->DBGridEh1;
        const int name = grid->columnOf(QStringLiteral("khname"));
        CycleTitleSort(grid, name); // descending
        CycleTitleSort(grid, name); // ascending
        bench::settleGrid(grid);    // the order in whole: its last row is the last name
        grid->setCurrentRowIndex(grid->rowCount() - 1);
        grid->scrollToBottom();
        bench::settle();
        list->grab().save(QDir(shots).filePath(QStringLiteral("customer_list_last_row_by_name.png")));
        grid->setCurrentRowIndex(0);
        grid->scrollToTop();
        bench::settle();
        list->grab().save(QDir(shots).filePath(QStringLiteral("customer_list_first_row_by_name.png")));
        std::printf("    screenshots in %s; held rows %d of %d\n", qPrintable(shots), grid->gridModel()->heldRowCount(),
                    grid->rowCount());
    }
    closeList();

    // (b) the goods selector with the stock of one warehouse
    GoodsSelectFilter filter;
    filter.warehouse = QStringLiteral("001");
    const GoodsSelectSql sel = goodsSelectQuery(filter);
    SqlStatement selFirst(sel.sql + QStringLiteral(" limit 100"));
    // Counting needs no order.
    const QString unordered = sel.sql.left(sel.sql.lastIndexOf(QLatin1String(" order by ")));
    SqlStatement selCount(QStringLiteral("select count(*) from (") + unordered + QLatin1Char(')'));
    auto selBaseline = [&] {
        bench::readAll(selFirst, sel.params, 15);
        bench::readAll(selCount, sel.params, 1);
    };
    auto openSelector = [&] {
        TSel_goodsfrm selector(QStringLiteral("001"), false);
        selector.Caller = QStringLiteral("bench");
        selector.show();
        selector.grab();
        selector.close();
    };
    selBaseline();
    openSelector();
    e.clear();
    b.clear();
    for (int run = 0; run < o.runs; ++run) {
        e.push_back(bench::timed(openSelector));
        bench::settle();
        b.push_back(bench::timed(selBaseline));
    }
    bench::report("(b) open the goods selector, one warehouse", bench::medianOf(e), bench::medianOf(b), 3);

    // (c) quick find of two pinyin letters in the goods list
    ShowGoodsList(QStringLiteral("mainfrm"));
    TFz_goods *goods = Fz_goods;
    goods->resize(1000, 640);
    goods->grab();
    FindConditions where;
    where.contains({QStringLiteral("goodsnum"), QStringLiteral("goodsname"), QStringLiteral("py")}, QStringLiteral("AB"));
    SqlStatement found(QStringLiteral("select * from T_Goods") + where.where() + QStringLiteral(" order by goodsnum asc"));
    auto findBaseline = [&] { bench::readAll(found, where.params(), 20); };
    int step = 0;
    auto quickFind = [&] {
        // Alternate two finds so each one re-runs the statement.
        goods->Qfind->setText(step++ % 2 ? QStringLiteral("AB") : QStringLiteral("BA"));
        goods->grab();
    };
    findBaseline();
    quickFind();
    e.clear();
    b.clear();
    for (int run = 0; run < o.runs; ++run) {
        quickFind(); // "BA"
        e.push_back(bench::timed(quickFind)); // "AB"
        b.push_back(bench::timed(findBaseline));
    }
    std::printf("    quick find AB: %s\n", qPrintable(goods->bar3->text()));
    bench::report("(c) quick find of two pinyin letters", bench::medianOf(e), bench::medianOf(b), 2);
    delete goods;
    return 0;
}
