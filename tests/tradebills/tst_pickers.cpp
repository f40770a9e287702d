/*
 * Tests the two line pickers, the one for open order lines and the one for the not-returned part
 * of earlier bills. init rebuilds, for each test and each data row, the customer data described
 * above the class. The tests drive the modal picker dialogs through whenModal callbacks that run
 * while the dialog is shown. They then compare the lines that SelectOrderLines or
 * SelectReturnSourceLines hand back, rendered by describe with the generated bill numbers mapped
 * back to their names in bills. The tests also cover the unchanged database after picking, the
 * failure path, the pro-rating arithmetic of takeNotReturned, and the purchase side, whose tables
 * and views purchaseKinds creates when they are missing.
 */
#include "salesshop.h"
#include "support/guitest.h"
#include "shell/sharedfunctions.h"
#include "tradebills/pickers.h"
#include "tradebills/returnbills.h"
#include "tradebills/windows/pickerdialogs.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The customer K1 has:
//   order O1: G1 10 at 5 (rate 90, tax 10), 4 delivered; G2 3 at 12 with a
//             typed amount of 35.5, nothing delivered; G2 2, all delivered;
//   order O2 stopped, O3 dated last year, O4 delivered in full, O5 of K2;
//   sale S1 (the delivery of O1) and sale S2: G1 10 at 8 (rate 90, tax 10)
//             with 3 returned; G2 2 returned in full; G1 1 not returned.
class tst_Pickers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void orderListShowsOpenOrdersInRange();
    void pickedLines_data();
    void pickedLines();
    void failureHandsBackNothing_data();
    void failureHandsBackNothing();
    void notReturnedPart_data();
    void notReturnedPart();
    void purchaseKinds();

private:
    // Created in init and reset in cleanup, so every test and every data row starts from the same
    // data.
    std::unique_ptr<SalesShop> s;
    // Filled in init; describe reverses it to turn bill numbers back into names.
    QMap<QString, QString> bills; // O1 ... S2 -> number

    // Saves a sales order built from the lines and returns the number it was saved under.
    QString saveOrder(QVector<TradeBillLine> lines)
    {
        SalesOrderBill b = SalesShop::order(std::move(lines));
        return s->save(b);
    }
    QString saveSale(QVector<TradeBillLine> lines)
    {
        SalesOutBill b = SalesShop::salesOut(std::move(lines));
        return s->save(b);
    }
    // Builds a line with its discount rate and tax rate and recomputes its amounts. As the
    // expected strings show, 10 at 5 with rate 90 and tax 10 comes to 50, minus a 5 discount, plus
    // 4.5 tax, giving 49.5; rebate 100 and tax 0 leave the amount at quantity times price.
    static TradeBillLine line(const QString &goods, double qty, double price, double rebate = 100, double tax = 0,
                              const QString &link = QString(), int row = 0)
    {
        TradeBillLine l = SalesShop::line(goods, qty, price, link, row);
        l.line.Rebate = rebate;
        l.line.Tax = tax;
        CalcTradeRowAmount(l.line, qty, price, rebate, tax);
        return l;
    }
    // goods:quantity:price:amount:discount:tax:link:row|... with the bill names put back.
    QString describe(const QVector<TradeBillLine> &lines) const
    {
        QStringList out;
        for (const TradeBillLine &l : lines) {
            QString link = l.ordernum;
            // A link equal to a saved bill's number is replaced by that bill's name, so the
            // expected strings do not depend on the generated numbers; init checks that no number
            // is empty.
            for (auto it = bills.cbegin(); it != bills.cend(); ++it)
                if (it.value() == link)
                    link = it.key();
            out << QStringLiteral("%1:%2:%3:%4:%5:%6:%7:%8%9")
                       .arg(l.line.goodsnum)
                       .arg(l.line.Quantity)
                       .arg(l.line.Price)
                       .arg(l.line.Unitsum)
                       .arg(l.line.Rebatesum)
                       .arg(l.line.Taxsum)
                       .arg(link)
                       .arg(l.orderRow)
                       .arg(l.custum1 + l.custum2);
        }
        return out.join(u'|');
    }
};

namespace {

// Clicks the centre of the row's Selects cell, as a user ticking a line would.
void tick(DataGrid *grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, grid->columnOf(QStringLiteral("Selects"))));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Returns the field's value in every grid row, top to bottom, as text.
QStringList column(DataGrid *grid, const char *field)
{
    QStringList values;
    for (int r = 0; r < grid->rowCount(); ++r)
        values << grid->value(r, QLatin1String(field)).toString();
    return values;
}

// Writes the picture only when OLMET_SCREENSHOTS names a folder.
void shoot(QWidget *w, const char *name)
{
    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    if (!shots.isEmpty())
        w->grab().save(QDir(shots).filePath(QLatin1String(name)));
}

} // namespace

void tst_Pickers::init()
{
    s = std::make_unique<SalesShop>();
    // Collects any prompts raised while the data are built.
    ScriptedPrompter p;
    // A purchase of G1 into C1 comes before any sale in the set.
    s->purchase(QStringLiteral("CGRK202403020001"), QStringLiteral("2024-03-02"), QStringLiteral("G1"),
                QStringLiteral("C1"), 20, 100);
    s->f.exec(QStringLiteral("update T_Goods set spec='500ml', units='瓶' where Goodsnum='G1'"));
    // The third O1 line also has G2, so delivering it in full can be told apart from O1's open G2
    // line.
    bills["O1"] = saveOrder({line("G1", 10, 5, 90, 10), line("G2", 3, 12), line("G2", 2, 12)});
    // Row 2's stored amount becomes 35.5 instead of 3 × 12 = 36, and it gets a custom field, so
    // the tests can see that a line with nothing delivered keeps the stored amount and drops its
    // custom fields.
    QVERIFY(s->f.exec(QStringLiteral("update B_Goutorderlist set Unitsum=35.5, Custum1='自定' where Billnum=? "
                                     "and Rownum=2"), {bills["O1"]}));
    // S1 delivers 4 of O1 row 1, leaving 6 open, and all of row 3; row 2 stays untouched.
    bills["S1"] = saveSale({line("G1", 4, 5, 90, 10, bills["O1"], 1), line("G2", 2, 12, 100, 0, bills["O1"], 3)});
    // Four one-line orders, each made unlisted by exactly one of the updates below.
    for (const char *name : {"O2", "O3", "O4", "O5"})
        bills[name] = saveOrder({line("G1", 1, 5)});
    QVERIFY(s->f.exec(QStringLiteral("update B_Goutorder set isstop=1 where Billnum=?"), {bills["O2"]}));
    QVERIFY(s->f.exec(QStringLiteral("update B_Goutorder set Billdate='2023-12-20' where Billnum=?"), {bills["O3"]}));
    // O4's only line has quantity 1, so an outQuantity of 1 delivers it in full.
    QVERIFY(s->f.exec(QStringLiteral("update B_Goutorderlist set outQuantity=1 where Billnum=?"), {bills["O4"]}));
    QVERIFY(s->f.exec(QStringLiteral("update B_Goutorder set khnum='K2' where Billnum=?"), {bills["O5"]}));
    // S2 links to no order; its lines are the sources for the return written below.
    bills["S2"] = saveSale({line("G1", 10, 8, 90, 10), line("G2", 2, 12), line("G1", 1, 8)});
    ReturnBill r;
    r.billdate = QStringLiteral("2024-03-15");
    r.party = QStringLiteral("K1");
    r.partyName = QStringLiteral("客户一");
    r.cknum = QStringLiteral("C1");
    r.banknum = QStringLiteral("A1");
    r.refundText = QStringLiteral("0");
    // The return takes 3 of S2 row 1 and both units of S2 row 2, leaving row 3 untouched.
    r.lines = {line("G1", 3, 8, 90, 10, bills["S2"], 1), line("G2", 2, 12, 100, 0, bills["S2"], 2)};
    // A return computes its lines without tax, whatever rate they carry.
    CalcTradeRowAmount(r.lines[0].line, 3, 8, 90, 0);
    QString receipt;
    // The return must pass its save check before it is written.
    QVERIFY(CheckReturnSave(salesReturnKind(), r) == SaveCheck::Ok);
    QVERIFY(WriteReturnBill(salesReturnKind(), r, QStringLiteral("销售退货单"), QStringLiteral("新增"), receipt));
    // describe depends on every named bill having a number.
    for (const QString &b : bills)
        QVERIFY(!b.isEmpty());
}

void tst_Pickers::cleanup() { s.reset(); }

void tst_Pickers::orderListShowsOpenOrdersInRange()
{
    ScriptedPrompter p;
    // XS picks the sales side; CG in purchaseKinds gives the purchase title and the supplier
    // label.
    TDyddfrm dlg(QStringLiteral("K1"), QStringLiteral("XS"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("销售订单选择"));
    QCOMPARE(dlg.Label3->text(), QStringLiteral("客户：客户一"));
    // The default range takes in O1 but not O3, whose date was moved into the previous year.
    QCOMPARE(dlg.Dtp1->date(), QDate(2024, 1, 1));
    QCOMPARE(dlg.dtp2->date(), QDate(2024, 3, 15));
    // The sales side shows DBGridEh3 and hides DBGridEh1; purchaseKinds checks the reverse.
    QVERIFY(dlg.DBGridEh3->isVisibleTo(&dlg) && !dlg.DBGridEh1->isVisibleTo(&dlg));
    // Stopped, delivered, last year's and another customer's orders are not listed;
    // the amount is that of the open lines.
    QCOMPARE(column(dlg.billGrid(), "billnum"), QStringList{bills["O1"]});
    // The sum is row 1's whole amount of 49.5 plus row 2's stored 35.5; row 3, which was delivered
    // in full, is left out.
    QCOMPARE(dlg.billGrid()->value(0, QStringLiteral("sSum")).toDouble(), 49.5 + 35.5);
    // The open quantities are 10 − 4 = 6 for row 1 and 3 for row 2.
    QCOMPARE(column(dlg.lineGrid(), "wd"), (QStringList{"6", "3"}));

    // Moving the start back brings in O3, after O1.
    dlg.Dtp1->setDate(QDate(2023, 12, 1));
    dlg.BtFind->click();
    QCOMPARE(column(dlg.billGrid(), "billnum"), (QStringList{bills["O1"], bills["O3"]}));

    // A search that finds nothing leaves the lines of the last one.
    dlg.Dtp1->setDate(QDate(2020, 1, 1));
    dlg.dtp2->setDate(QDate(2020, 12, 31));
    dlg.BtFind->click();
    QCOMPARE(dlg.billGrid()->rowCount(), 0);
    QCOMPARE(column(dlg.lineGrid(), "goodsnum"), (QStringList{"G1", "G2"}));

    // Statements carry every value bound.
    const PickerStatement st = orderListStatement(PickerSide::Sales, "K1'--", QDate(2024, 1, 1), QDate(2024, 3, 15));
    QVERIFY(!st.sql.contains("K1") && !st.sql.contains("2024"));
    // The parameters are bound in the order customer, start, end, with the dates as ISO text.
    QCOMPARE(st.params, (QVariantList{"K1'--", "2024-01-01", "2024-03-15"}));
}

void tst_Pickers::pickedLines_data()
{
    QTest::addColumn<QString>("picker");
    // A comma-separated script that the modal callback plays inside the dialog; "shot" saves a
    // picture.
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("expected");
    // 6 of 10 open: recomputed; nothing delivered: the order's amounts; no custom fields.
    const QString o1 = "G1:6:5:29.7:3:2.7:O1:1", o2 = "G2:3:12:35.5:0:0:O1:2";
    QTest::newRow("order: one ticked") << "order" << "tick 0, ok" << o1;
    QTest::newRow("order: all") << "order" << "all, shot, ok" << o1 + "|" + o2;
    // Ticking row 0 after "all" unticks it, so only row 2 is handed back.
    QTest::newRow("order: unticked never") << "order" << "all, tick 0, ok" << o2;
    QTest::newRow("order: none ticked") << "order" << "ok" << "";
    QTest::newRow("order: all undone") << "order" << "all, none, ok" << "";
    QTest::newRow("order: cancel") << "order" << "all, cancel" << "";
    // Double-clicking a bill row hands back all of that bill's open lines without pressing OK.
    QTest::newRow("order: double-click") << "order" << "double 0" << o1 + "|" + o2;
    // 7 of 10 not returned: pro-rated; the line returned in full is never copied.
    const QString s2r1 = "G1:7:8:55.44:5.6:5.04:S2:1", s2r3 = "G1:1:8:8:0:0:S2:3";
    QTest::newRow("return: all") << "return" << "all, shot, ok" << s2r1 + "|" + s2r3;
    // Grid row 1 is S2 row 2, returned in full: it is listed but ticking it yields nothing.
    QTest::newRow("return: returned in full") << "return" << "tick 1, ok" << "";
    QTest::newRow("return: unticked never") << "return" << "tick 2, ok" << s2r3;
    QTest::newRow("return: cancel") << "return" << "all, cancel" << "";
    // Bill row 1 is S1: its G1 line, 4 at 5 with rate 90 and tax 10, gives 19.8, discount 2 and
    // tax 1.8.
    QTest::newRow("return: double-click other bill")
        << "return" << "double 1" << "G1:4:5:19.8:2:1.8:S1:1|G2:2:12:24:0:0:S1:2";
}

void tst_Pickers::pickedLines()
{
    QFETCH(QString, picker);
    QFETCH(QString, actions);
    QFETCH(QString, expected);
    ScriptedPrompter p;
    const bool order = picker == u"order";
    // A full dump of the database is taken before the dialog runs, to be compared once it has
    // closed.
    const QString before = s->f.dump();
    bool ran = false;
    // The callback runs while the picker is shown modally; ran proves that the dialog actually
    // opened.
    whenModal<LinePickerDialog>([&](LinePickerDialog *d) {
        ran = true;
        for (const QString &a : actions.split(QStringLiteral(", "))) {
            if (a == u"all")
                d->BtAll->click();
            else if (a == u"none")
                d->BtNone->click();
            else if (a.startsWith(u"tick "))
                tick(d->lineGrid(), a.mid(5).toInt());
            else if (a.startsWith(u"double "))
                doubleClickRow(d->billGrid(), a.mid(7).toInt());
            else if (a == u"ok")
                d->Btent->click();
            else if (a == u"cancel")
                d->Btcel->click();
            else if (a == u"shot")
                shoot(d, order ? "picker_orders_sales.png" : "picker_sources_sales.png");
        }
    });
    const QVector<TradeBillLine> lines = order ? SelectOrderLines(QStringLiteral("K1"), QStringLiteral("XS"))
                                               : SelectReturnSourceLines(QStringLiteral("K1"), QStringLiteral("销售退货单"));
    QVERIFY(ran);
    QCOMPARE(describe(lines), expected);
    QVERIFY(p.calls().isEmpty());
    // Picking writes nothing, ticks included.
    QCOMPARE(s->f.dump(), before);
}

void tst_Pickers::failureHandsBackNothing_data()
{
    QTest::addColumn<bool>("order");
    QTest::newRow("order lines") << true;
    QTest::newRow("earlier bill") << false;
}

void tst_Pickers::failureHandsBackNothing()
{
    QFETCH(bool, order);
    ScriptedPrompter p;
    bool stayedOpen = false;
    whenModal<LinePickerDialog>([&](LinePickerDialog *d) {
        d->BtAll->click();
        // Only the first statement that OK runs is made to fail, and failing is turned off again
        // before the dialog is read.
        setFailAtStatement(1);
        d->Btent->click();
        setFailAtStatement(0);
        // After the failure the dialog stays open; Cancel then closes it, so nothing is handed
        // back.
        stayedOpen = d->isVisible();
        d->Btcel->click();
    });
    const QVector<TradeBillLine> lines = order ? SelectOrderLines(QStringLiteral("K1"), QStringLiteral("XS"))
                                               : SelectReturnSourceLines(QStringLiteral("K1"), QStringLiteral("销售退货单"));
    QVERIFY(stayedOpen);
    QVERIFY(lines.isEmpty());
    QCOMPARE(p.texts(), QStringList{QStringLiteral("数据库连接错误！请重新登录！")});
    // Besides its text, the prompt must use icon 3.
    QCOMPARE(p.last().icon, 3);
}

void tst_Pickers::notReturnedPart_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("untread");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<double>("copied");
    QTest::addColumn<double>("amount");
    // A line of 10 at 3.33: amount 33.3, discount 3.33, tax 2.9970.
    QTest::newRow("nothing returned: the whole line") << 10.0 << 0.0 << true << 10.0 << 33.3;
    // 7 of 10 remain, so the amount is 7/10 × 33.3 = 23.31.
    QTest::newRow("3 returned") << 10.0 << 3.0 << true << 7.0 << 23.31;
    // 3 of 10 remain, so the amount is 3/10 × 33.3 = 9.99 once rounded to 4 decimals.
    QTest::newRow("rounded to 4 decimals") << 10.0 << 7.0 << true << 3.0 << 9.99;
    // A line of 3 with 2 returned keeps 1/3 of 33.3, which is 11.1.
    QTest::newRow("one third left") << 3.0 << 2.0 << true << 1.0 << 11.1;
    // When nothing remains, whether everything or more than was sold came back, the line is not
    // taken and stays as it was.
    QTest::newRow("returned in full") << 10.0 << 10.0 << false << 10.0 << 33.3;
    QTest::newRow("more than sold returned") << 10.0 << 12.0 << false << 10.0 << 33.3;
}

void tst_Pickers::notReturnedPart()
{
    QFETCH(double, quantity);
    QFETCH(double, untread);
    QFETCH(bool, taken);
    QFETCH(double, copied);
    QFETCH(double, amount);
    TradeLine l;
    l.Quantity = quantity;
    l.Price = 3.33;
    l.Unitsum = 33.3;
    l.Rebatesum = 3.33;
    l.Taxsum = 2.997;
    // Returns whether any quantity remains, and then scales the line to the remaining quantity
    // while keeping the price.
    QCOMPARE(takeNotReturned(l, untread), taken);
    QCOMPARE(l.Quantity, copied);
    QCOMPARE(l.Price, 3.33);
    QCOMPARE(l.Unitsum, amount);
    // Discount and tax are scaled by the same ratio, remaining over sold, and rounded to 4
    // decimals.
    QCOMPARE(l.Rebatesum, RoundDecimals(4, 3.33 * copied / quantity));
    QCOMPARE(l.Taxsum, RoundDecimals(4, 2.997 * copied / quantity));
}

void tst_Pickers::purchaseKinds()
{
    ScriptedPrompter p;
    // The purchase tables and views as far as the pickers read them, when
    // the account set does not have them yet.
    for (const char *sql : {
             "create table if not exists B_Ginorder(Autoid integer primary key autoincrement, Billnum text collate nocase, "
             "Billdate text, gysnum text collate nocase, lxmode text, zy text, pjnum text, dhdate text, dhadd text, "
             "isstop integer not null default 0)",
             "create table if not exists B_Ginorderlist(Autoid integer primary key autoincrement, Billnum text collate "
             "nocase, Rownum integer, goodsnum text collate nocase, Quantity real, Price real, Unitsum real, Rebate real "
             "default 100, Rebatesum real default 0, Tax real default 0, Taxsum real default 0, Rem text default '', "
             "InQuantity real not null default 0, Insums real not null default 0, Custum1 text default '', Custum2 text "
             "default '')",
             "create view if not exists Q_Ginorderlist as select L.*, G.Goodsname as goodsname, G.spec, G.units, G.snum, "
             "G.sortname, G.Bar as bar, G.candi, H.Billdate, H.gysnum, H.lxmode, H.pjnum, H.zy, H.dhdate, H.dhadd, "
             "H.isstop, 0 as Selects from B_Ginorderlist L left join B_Ginorder H on H.Billnum=L.Billnum "
             "left join T_Goods G on G.Goodsnum=L.goodsnum",
             "create table if not exists B_Goodsin(Autoid integer primary key autoincrement, Billnum text collate nocase, "
             "Billdate text, gysnum text collate nocase, lxmode text, zy text, pjnum text)",
             "create table if not exists B_Goodsinlist(Autoid integer primary key autoincrement, Billnum text collate "
             "nocase, Rownum integer, goodsnum text collate nocase, Quantity real, Price real, Unitsum real, Rebate real "
             "default 100, Rebatesum real default 0, Tax real default 0, Taxsum real default 0, Rem text default '', "
             "Untread real not null default 0, Unsums real not null default 0, Custum1 text default '', Custum2 text "
             "default '')",
             "create view if not exists Q_Goodsinlist as select L.*, G.Goodsname as goodsname, G.spec, G.units, G.snum, "
             "G.sortname, G.Bar as bar, G.candi, H.Billdate, H.gysnum, H.lxmode, H.pjnum, H.zy, 0 as Selects "
             "from B_Goodsinlist L left join B_Goodsin H on H.Billnum=L.Billnum left join T_Goods G on "
             "G.Goodsnum=L.goodsnum",
             "insert into T_gys(gysnum,gysname) values('S1','供应商一')",
             "insert into B_Ginorder(Billnum,Billdate,gysnum,dhdate,dhadd,isstop) values"
             "('CGDD202403100001','2024-03-10','S1','2024-03-20','一号库',0),"
             "('CGDD202403100002','2024-03-10','S1','2024-03-20','',1)",
             "insert into B_Ginorderlist(Billnum,Rownum,goodsnum,Quantity,Price,Unitsum,InQuantity,Custum1) values"
             "('CGDD202403100001',1,'G1',10,5,50,4,'自定'),('CGDD202403100001',2,'G2',2,6,12,2,''),"
             "('CGDD202403100002',1,'G1',1,5,5,0,'')",
             "insert into B_Goodsin(Billnum,Billdate,gysnum) values('CGRK202403110001','2024-03-11','S1')",
             "insert into B_Goodsinlist(Billnum,Rownum,goodsnum,Quantity,Price,Unitsum,Rebatesum,Untread) values"
             "('CGRK202403110001',1,'G1',10,5,50,0,3),('CGRK202403110001',2,'G2',2,6,12,0,2)",
         })
        QVERIFY2(s->f.exec(QString::fromUtf8(sql)), sql);

    bool ran = false;
    whenModal<TDyddfrm>([&](TDyddfrm *d) {
        ran = true;
        QCOMPARE(d->windowTitle(), QStringLiteral("采购订单选择"));
        QCOMPARE(d->Label3->text(), QStringLiteral("供应商：供应商一"));
        QVERIFY(d->DBGridEh1->isVisible() && !d->DBGridEh3->isVisible());
        // The stopped second order is not listed, so only the first order's delivery place shows.
        QCOMPARE(column(d->DBGridEh1, "dhadd"), QStringList{"一号库"});
        // G1 has 10 − 4 = 6 open; G2 was received in full, so it is not listed.
        QCOMPARE(column(d->DBGridEh2, "wd"), QStringList{"6"});
        shoot(d, "picker_orders_purchase.png");
        d->BtAll->click();
        d->Btent->click();
    });
    // 6 at 5 with no discount and no tax is 30, and the Custum1 value is not copied.
    QCOMPARE(describe(SelectOrderLines(QStringLiteral("S1"), QStringLiteral("CG"))), "G1:6:5:30:0:0:CGDD202403100001:1");
    QVERIFY(ran);

    ran = false;
    whenModal<TDyRkdfrm>([&](TDyRkdfrm *d) {
        ran = true;
        QCOMPARE(d->windowTitle(), QStringLiteral("采购入库单选择"));
        // The Quantity column heading reads as the purchase quantity in this dialog.
        QCOMPARE(d->DBGridEh2->gridModel()->headerData(d->DBGridEh2->columnOf("Quantity"), Qt::Horizontal, Qt::DisplayRole),
                 QVariant(QStringLiteral("采购数量")));
        d->BtAll->click();
        d->Btent->click();
    });
    // G1 keeps 10 − 3 = 7 at 5, which is 35; G2 was returned in full and is left out.
    QCOMPARE(describe(SelectReturnSourceLines(QStringLiteral("S1"), QStringLiteral("采购退货单"))),
             "G1:7:5:35:0:0:CGRK202403110001:1");
    QVERIFY(ran);
}

QTEST_MAIN(tst_Pickers)
#include "tst_pickers.moc"
