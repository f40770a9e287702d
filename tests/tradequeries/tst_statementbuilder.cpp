// The statement shape: the pure builder over cases of the receivable,
// payable, account, stock and partner statements; the write that replaces
// the scratch rows all at once; the report registries; and the window base
// run offscreen, its frame rows painted.
#include "analysis/goodsreports.h"
#include "analysis/partnerstatement.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/windows/basewindows.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradequeries/salesreports.h"
#include "tradequeries/statementreport.h"
#include "tradequeries/windows/statementwindow.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

// Qt Test runs each private slot as one case, in declaration order; builder runs once per row that
// builder_data adds.
class tst_StatementBuilder : public QObject
{
    Q_OBJECT
private slots:
    void builder_data();
    void builder();
    void writeKeepsPreviousRowsOnFailure();
    void writeLeavesEmptyCellsNull();
    void movementsRead();
    void registries();
    void rowBackgroundRules();
    void windowPaintsFrameRows();
};

namespace {

// Any name other than the four checked falls through to the partner statement, so "partner" needs
// no branch of its own.
StatementDescription described(const QString &name)
{
    if (name == "receivable")
        return partyStatement(false);
    if (name == "payable")
        return partyStatement(true);
    if (name == "account")
        return accountStatement();
    if (name == "stock")
        return stockStatement();
    return partnerStatement();
}

// "XSSK000001/预收款/Getsum=50,Paysum=0; ..." -> movements.
QList<StatementMovement> movements(const QString &text)
{
    QList<StatementMovement> out;
    // Splitting on ';' with SkipEmptyParts turns "" into no movements. Each item must carry two
    // slashes, giving the number, the kind (which may be empty, as in "XSCK000002//Paysum=0.125")
    // and the figures.
    for (const QString &item : text.split(';', Qt::SkipEmptyParts)) {
        const QStringList parts = item.trimmed().split('/');
        StatementMovement m;
        m.cells.insert("billnum", parts[0]);
        // The code is the first four characters of the bill number, e.g. "XSSK000001" gives
        // "XSSK".
        m.code = parts[0].left(4);
        m.kind = parts[1];
        for (const QString &f : parts[2].split(',', Qt::SkipEmptyParts))
            m.figures.insert(f.section('=', 0, 0).toLower(), f.section('=', 1).toDouble());
        out << m;
    }
    return out;
}

// The frame text and the figures of each row, "" for an empty cell.
QStringList rendered(const StatementDescription &d, const QList<StatementRow> &rows)
{
    // The rendered columns are the frame text column first, then each description column that is
    // not copied from a field of the same name, is not the frame text column, and is not one of
    // the four bill columns. This matches the column lists in the comments of builder_data.
    QStringList columns = {d.frame.textColumn};
    for (const QString &c : d.columns)
        if (d.copies.indexOf({c, c}) < 0 && c.compare(d.frame.textColumn, Qt::CaseInsensitive) != 0
            && !QStringList{"billdate", "billnum", "billtype", "zy"}.contains(c, Qt::CaseInsensitive))
            columns << c;
    QStringList out;
    for (const StatementRow &r : rows) {
        QStringList cells;
        for (const QString &c : columns) {
            // Cells are looked up by lowercased name, so a missing cell and a null one both render
            // as "". Doubles use 10 significant digits, so 0.125 prints as "0.125" without float
            // noise.
            const QVariant v = r.cells.value(c.toLower());
            cells << (v.isNull() ? QString() : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 10)
                                                                                 : v.toString());
        }
        out << cells.join('|');
    }
    return out;
}

} // namespace

void tst_StatementBuilder::builder_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("amountDecimals");
    // Money statements give two values; stock gives four, and builder only reads the last two when
    // they are present.
    QTest::addColumn<QList<double>>("opening"); // opening, closing[, quantity opening, quantity closing]
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QStringList>("expected");

    // Receivables: billnum|YusSum|Addsum|Decsum|Balancesum
    QTest::newRow("customer without movements")
        << "receivable" << 2 << QList<double>{70, 70} << ""
        << QStringList{"客户：甲||||", "期初余额||||70", "期末余额|0|0|0|70"};
    // The 105 is Getsum and lands in Decsum: 200 - 105 = 95.
    QTest::newRow("receipt 100 with discount 5 decreases by 105")
        << "receivable" << 2 << QList<double>{200, 95} << "XSSK000001/收款/Paysum=0,Getsum=105"
        << QStringList{"客户：甲||||", "期初余额||||200", "XSSK000001|||105|95", "期末余额|0|0|105|95"};
    // The advance fills only the YusSum column, yet the balance still drops: 100 - 50 = 50.
    QTest::newRow("advance 50 lowers the balance, no increase or decrease")
        << "receivable" << 2 << QList<double>{100, 50} << "XSSK000002/预收款/Paysum=0,Getsum=50"
        << QStringList{"客户：甲||||", "期初余额||||100", "XSSK000002|50|||50", "期末余额|50|0|0|50"};
    // The write-off shows -30 in YusSum and 30 in Decsum, and the balance stays at 100.
    QTest::newRow("write-off 30 leaves the balance")
        << "receivable" << 2 << QList<double>{100, 100} << "ZJHX000001/预收冲应收/Paysum=30,Getsum=30"
        << QStringList{"客户：甲||||", "期初余额||||100", "ZJHX000001|-30||30|100", "期末余额|-30|0|30|100"};
    // Zero figures give empty cells. The balance runs 0 + 80 = 80, then 80 + 20 = 100, so the
    // closing Addsum total is 100.
    QTest::newRow("sale and refund: zero sides stay empty")
        << "receivable" << 2 << QList<double>{0, 100}
        << "XSCK000001/现结/Paysum=80,Getsum=0; XSSK000003/预收退款/Paysum=20,Getsum=0"
        << QStringList{"客户：甲||||", "期初余额||||0", "XSCK000001||80||80", "XSSK000003||20||100",
                       "期末余额|0|100|0|100"};
    // Each row shows its running balance at two decimals: 10 + 0.125 shows 10.12, and the next row
    // shows 10.12 again. The closing row takes 10.13 from opening[1], and its Addsum total 0.129
    // is shown unrounded.
    QTest::newRow("closing from the balance statement, running balance rounded")
        << "receivable" << 2 << QList<double>{10, 10.13} << "XSCK000002//Paysum=0.125; XSCK000003//Paysum=0.004"
        << QStringList{"客户：甲||||", "期初余额||||10", "XSCK000002||0.125||10.12", "XSCK000003||0.004||10.12",
                       "期末余额|0|0.129|0|10.13"};
    // Payables: billnum|YufSum|Addsum|Decsum|Balancesum
    QTest::newRow("supplier: purchase, advance paid, write-off")
        << "payable" << 2 << QList<double>{0, 20}
        << "CGRK000001/现结/Getsum=70,Paysum=0; JHFK000001/预付款/Getsum=0,Paysum=50; "
           "ZJHX000002/预付冲应付/Getsum=30,Paysum=30"
        << QStringList{"供应商：乙||||", "期初余额||||0", "CGRK000001||70||70", "JHFK000001|50|||20",
                       "ZJHX000002|-30||30|20", "期末余额|20|70|30|20"};
    // Account: billnum|Getsum|Paysum|Balancesum, not rounded, both sides always written.
    QTest::newRow("account balance not rounded")
        << "account" << 2 << QList<double>{10, 10.13} << "XSSK000004//Getsum=0.125,Paysum=0; QTFK000001//Getsum=0,Paysum=0.005"
        << QStringList{"结算账户：现金|||", "期初余额|||10", "XSSK000004|0.125|0|10.125", "QTFK000001|0|0.005|10.12",
                       "期末余额|0.125|0.005|10.13"};
    // Stock: billtype|inquan|inprice|insums|outquan|outprice|outsums|Lastquan|lastprice|lastsums
    QTest::newRow("stock without opening or movement")
        << "stock" << 2 << QList<double>{0, 0, 0, 0} << ""
        << QStringList{"期初结存|||||||0|0|0", "期末结存|0||0|0||0|0||0"};
    // Ten in at 5 and fifteen out at 5 leave -5 units worth -25. The price -25 / -5 = 5 stays
    // positive.
    QTest::newRow("stock running negative: price of the signed values")
        << "stock" << 2 << QList<double>{0, -25, 0, -5}
        << "CGRK000002//InQuantity=10,Incbprice=5,Incbsum=50; XSCK000004//OutQuantity=15,Outcbprice=5,Outcbsum=75"
        << QStringList{"期初结存|||||||0|0|0", "|10|5|50||||10|5|50", "||||15|5|75|-5|5|-25",
                       "期末结存|10|5|50|15|5|75|-5|5|-25"};
    // Amount decimals are 1 here. The running quantity 2 + 0.25 shows as 2.2, and its price 2.8
    // equals 6.3 / 2.25. The closing row takes 2.3 and 6.3 from the opening values and shows the
    // price 6.3 / 2.3 as 2.74.
    QTest::newRow("stock quantity rounded to the amount decimals")
        << "stock" << 1 << QList<double>{6, 6.3, 2, 2.3}
        << "CGRK000003//InQuantity=0.25,Incbprice=1.2,Incbsum=0.3"
        << QStringList{"期初结存|||||||2|3|6", "|0.25|1.2|0.3||||2.2|2.8|6.3",
                       "期末结存|0.25|1.2|0.3|0||0|2.3|2.74|6.3"};
    // Partner: Billnum|Paysums|Yespay|Lastsums; increases and decreases always written.
    QTest::newRow("partner: opening 70, receipt 50")
        << "partner" << 2 << QList<double>{70, 20} << "XSSK000005/收款/Paysum=0,Getsum=50"
        << QStringList{"客户：甲|||", "期初应收余额|||70", "XSSK000005|0|50|20", "期末应收余额|0|50|20"};
    // The running balance stays unrounded: 0.005 + 0.0051 = 0.0101. The closing totals show it
    // rounded as 0.01.
    QTest::newRow("partner: balance not rounded, totals rounded")
        << "partner" << 2 << QList<double>{0, 0.01} << "XSCK000005//Paysum=0.005; XSCK000006//Paysum=0.0051"
        << QStringList{"客户：甲|||", "期初应收余额|||0", "XSCK000005|0.005|0|0.005", "XSCK000006|0.0051|0|0.0101",
                       "期末应收余额|0.01|0|0.01"};
}

void tst_StatementBuilder::builder()
{
    QFETCH(QString, statement);
    QFETCH(int, amountDecimals);
    QFETCH(QList<double>, opening);
    QFETCH(QString, moves);
    QFETCH(QStringList, expected);

    const StatementDescription d = described(statement);
    // The two quantity values are set only for the four-value stock rows.
    StatementOpening o{opening[0], opening[1]};
    if (opening.size() > 2) {
        o.openingQuantity = opening[2];
        o.closingQuantity = opening[3];
    }
    // Stock rows have no header row, so the header text does not appear in their expected lines.
    const QString header = statement == "payable" ? "供应商：乙" : statement == "account" ? "结算账户：现金" : "客户：甲";
    const QList<StatementRow> rows =
        buildStatement(d, o, movements(moves), header, "2026-03-01", "2026-03-31", {2, 2, amountDecimals});
    QCOMPARE(rendered(d, rows), expected);
    // The frame rows carry the dates of the range.
    QCOMPARE(rows.last().cells.value(d.frame.dateColumn.toLower()).toString(), QString("2026-03-31"));
    // The first frame row sits after the header row when there is one, otherwise at index 0.
    QCOMPARE(rows[d.frame.headerRow ? 1 : 0].cells.value(d.frame.dateColumn.toLower()).toString(),
             QString("2026-03-01"));
}

namespace {

QList<StatementRow> customerRows(const QString &moves, double closing)
{
    // Builds a receivable statement with an opening balance of 100, the given closing, and two
    // decimals throughout.
    return buildStatement(partyStatement(false), {100, closing}, movements(moves), "客户：甲", "2026-03-01",
                          "2026-03-31", {2, 2, 2});
}

} // namespace

void tst_StatementBuilder::writeKeepsPreviousRowsOnFailure()
{
    Fixture f;
    QVERIFY(f.open());
    const StatementDescription d = partyStatement(false);
    QVERIFY(writeStatement(d, customerRows("XSCK000001//Paysum=10", 110)));
    const QString previous = f.rows("select billnum, Addsum, Balancesum from TempYsklist order by Autoid");
    // The header row has NULL figures, and the opening row has a NULL Addsum.
    QCOMPARE(previous, QString("客户：甲|NULL|NULL; 期初余额|NULL|100; XSCK000001|10|110; 期末余额|10|110"));

    const QList<StatementRow> next = customerRows("XSCK000002//Paysum=5; XSSK000001/收款/Getsum=20", 85);
    int failures = 0;
    // setFailAtStatement(n) makes the n-th statement fail. Raising n until the write succeeds
    // makes every statement of the write fail in turn. After each failure the table must still
    // equal previous, so the old rows are only replaced when the whole write succeeds.
    for (int n = 1;; ++n) {
        QVERIFY2(n < 50, "the write never succeeded");
        setFailAtStatement(n);
        const bool ok = writeStatement(d, next);
        // Failing is switched off before the fixture queries below, so that only the write itself
        // is failed.
        setFailAtStatement(0);
        if (ok)
            break;
        ++failures;
        QCOMPARE(f.rows("select billnum, Addsum, Balancesum from TempYsklist order by Autoid"), previous);
    }
    QVERIFY(failures >= next.size()); // the delete and every insert were failed once
    // 100 + 5 = 105, then 105 - 20 = 85. Decsum is NULL on the sale row and 20 from the receipt
    // onward.
    QCOMPARE(f.rows("select billnum, Decsum, Balancesum from TempYsklist order by Autoid"),
             QString("客户：甲|NULL|NULL; 期初余额|NULL|100; XSCK000002|NULL|105; XSSK000001|20|85; 期末余额|20|85"));
    // The rows are this session's own: the books' file keeps none of them.
    QCOMPARE(f.scalar("select count(*) from main.TempYsklist").toInt(), 0);
}

void tst_StatementBuilder::writeLeavesEmptyCellsNull()
{
    // The table gives 0 to an omitted number: the writer names every column.
    Fixture f;
    QVERIFY(f.open());
    // With no movements the write holds the header, opening and closing rows only.
    QVERIFY(writeStatement(partyStatement(true), buildStatement(partyStatement(true), {0, 0}, {}, "供应商：乙",
                                                                   "2026-03-01", "2026-03-31", {2, 2, 2})));
    // The opening row carries its date and a 0 balance. The closing row writes 0 totals, and cells
    // that were never set stay NULL.
    QCOMPARE(f.rows("select billnum, billdate, YufSum, Addsum, Decsum, Balancesum, zy from TempYfklist order by Autoid"),
             QString("供应商：乙|NULL|NULL|NULL|NULL|NULL|NULL; 期初余额|2026-03-01|NULL|NULL|NULL|0|NULL; "
                     "期末余额|2026-03-31|0|0|0|0|NULL"));
    // After clearing, the table exists but holds no rows.
    QVERIFY(clearStatement(partyStatement(true)));
    QCOMPARE(f.scalar("select count(*) from TempYfklist").toInt(), 0);
}

void tst_StatementBuilder::movementsRead()
{
    // The stock type joins the sub-type only when there is one; codes and kinds are trimmed.
    Fixture f;
    QVERIFY(f.open());
    StatementDescription d = stockStatement();
    // billnum and zy are copied from the query's Billnum and zy columns, and the kind is read from
    // Iotype.
    d.copies = {{"billnum", "Billnum"}, {"zy", "zy"}};
    d.kindField = "Iotype";
    // This runs once for each row read. The blank sub-type "  " of the second row must give the
    // type alone.
    d.finishMovement = [](const SqlQuery &row, StatementMovement &m) {
        m.cells.insert("billtype", stockBillType(row.text("Iotype"), row.text("OthIotype")));
    };
    QList<StatementMovement> moves;
    // The second row of the union has a null zy and a null InQuantity, and pads its type with
    // spaces.
    QVERIFY(readMovements(d,
                          "select ' CKPD000001' as Billnum, '库存盘点' as Iotype, '盘盈' as OthIotype, 'x' as zy, "
                          "2.0 as InQuantity, null as Incbsum union all "
                          "select 'CGRK000001', ' 采购入库 ', '  ', null, null, 7.5",
                          {}, moves));
    QCOMPARE(moves.size(), 2);
    QCOMPARE(moves[0].cells.value("billtype").toString(), QString("库存盘点-盘盈"));
    QCOMPARE(moves[1].cells.value("billtype").toString(), QString("采购入库"));
    // The code is taken after trimming, so " CKPD000001" gives "CKPD".
    QCOMPARE(moves[0].code, QString("CKPD"));
    QCOMPARE(moves[1].kind, QString("采购入库"));
    QCOMPARE(moves[0].cells.value("zy").toString(), QString("x"));
    QCOMPARE(moves[0].figures.value("inquantity"), 2.0);
    QCOMPARE(moves[0].figures.value("incbsum", -1), 0.0); // a null figure counts 0
    QCOMPARE(moves[1].figures.value("incbsum"), 7.5);
    // A query that cannot run makes readMovements return false.
    QVERIFY(!readMovements(d, "select Billnum from NoSuchTable", {}, moves));
}

namespace {

const QList<ReportDescription> &testFamily()
{
    // The list is built once, so first() keeps its address across calls, and findReport's pointer
    // can be compared with it below.
    static const QList<ReportDescription> reports = [] {
        ReportDescription r;
        r.caption = "测试汇总表";
        return QList<ReportDescription>{r};
    }();
    return reports;
}

} // namespace

void tst_StatementBuilder::registries()
{
    // The registries are global, so entries registered here stay in place for the later test
    // cases.
    QVERIFY(findReport(SalesReport::OutDetail));
    QVERIFY(!findReport("测试汇总表"));
    registerReportFamily("test", &testFamily);
    // Registering the same family a second time must not leave findReport unable to resolve the
    // caption.
    registerReportFamily("test", &testFamily);
    QCOMPARE(findReport("测试汇总表"), &testFamily().first());
    QCOMPARE(findReport(SalesReport::ReturnSummary)->caption, SalesReport::ReturnSummary);

    for (const QString &caption : {StatementReport::Receivables, StatementReport::Payables, StatementReport::Account})
        QCOMPARE(findStatement(caption)->caption, caption);
    QVERIFY(!findStatement(GoodsReport::Detail));
    registerStatementFamily("analysis", [] { return QList<StatementDescription>{stockStatement()}; });
    const StatementDescription *stock = findStatement(GoodsReport::Detail);
    QVERIFY(stock);
    // A second registration under the name "analysis" changes nothing: the partner statement is
    // not found, and the stock description keeps its address.
    registerStatementFamily("analysis", [] { return QList<StatementDescription>{partnerStatement()}; });
    QVERIFY(!findStatement(PartnerStatement::Caption));
    QCOMPARE(findStatement(GoodsReport::Detail), stock); // earlier descriptions stay where they are
}

void tst_StatementBuilder::rowBackgroundRules()
{
    // A total row known by a field no column shows, a row picked by a
    // predicate, and the column's own colour elsewhere; the first rule wins.
    GridModel m;
    // Only itemsname and QmSums become columns; kind stays a field that the rules can test.
    m.setRows({"itemsname", "kind", "QmSums"},
              {{"库存商品", "CKZZ", 5.0}, {"其中：一号库", "CKMX", 3.0}, {"应收账款", "yszz", -1.0}});
    GridColumn name, sum;
    name.field = "itemsname";
    sum.field = "QmSums";
    sum.background = delphiColor(15202302);
    m.setColumns({name, sum});
    const QColor totals = delphiColor(0x00C2F8FE), negative(Qt::red);
    // delphiColor reads the low byte as red: 0x00C2F8FE gives red FE, green F8 and blue C2, as
    // this check shows.
    QCOMPARE(totals, QColor(254, 248, 194));
    QCOMPARE(delphiColor(15202302), QColor(0xFE, 0xF7, 0xE7));
    // Row 0 matches on kind CKZZ and takes the totals colour in every column, including the sum
    // column's own colour.
    RowBackground kinds{"kind", {"CKZZ", "YSZZ"}, totals, {}};
    // A rule with no field picks rows by the predicate alone, here a negative QmSums.
    RowBackground below{{}, {}, negative, [](const GridModel &g, int row) { return g.value(row, "QmSums").toDouble() < 0; }};
    m.setRowBackgrounds({kinds, below});
    auto colour = [&](int row, int column) { return m.data(m.index(row, column), Qt::BackgroundRole).value<QColor>(); };
    QCOMPARE(colour(0, 0), totals);
    QCOMPARE(colour(0, 1), totals);
    // Row 1 matches no rule and the name column has no colour of its own, so no background is
    // given.
    QVERIFY(!m.data(m.index(1, 0), Qt::BackgroundRole).isValid());
    QCOMPARE(colour(1, 1), delphiColor(15202302));
    QCOMPARE(colour(2, 0), totals); // the value's case does not matter
    // With the predicate first, row 2 (kind yszz, QmSums -1) takes red instead of the totals
    // colour.
    m.setRowBackgrounds({below, kinds});
    QCOMPARE(colour(2, 1), negative);
    m.setRowBackgrounds({});
    QVERIFY(!m.data(m.index(0, 0), Qt::BackgroundRole).isValid());
}

namespace {

// A receivable statement whose opening and movements are given by the test.
class TestStatement : public TStatementfrm
{
public:
    // The second argument is handed to the window base; of its parts, the edit of the customer and
    // the messages "选择客户" and "必须选择一个客户！" are exercised below.
    TestStatement()
        : TStatementfrm(partyStatement(false), {"kh", "客    户：", "btkh", "选择客户", "必须选择一个客户！"})
    {
    }
    QString movementSql;

protected:
    bool readOpening(StatementOpening &opening) override
    {
        // The balance is fixed at 100 opening and 95 closing, so the movement of 5 below must
        // arrive at 95.
        opening = {100, 95};
        return true;
    }
    // Returns the SQL set by the test, with no parameters.
    ReportStatement movementStatement() override { return {movementSql, {}}; }
};

} // namespace

void tst_StatementBuilder::windowPaintsFrameRows()
{
    Fixture f;
    QVERIFY(f.open());
    // The window rounds amounts with the login's decimal count, so it is pinned to 2.
    loginContext().AmountDecimals = 2;
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    // addMdiChild places windows in the area that is registered here.
    setMainMdiArea(area);
    main.show();

    // The prompter records each message shown, and the checks below read it through texts().
    ScriptedPrompter p;
    auto *w = new TestStatement;
    w->movementSql = "select 'XSSK000001' as billnum, '2026-03-02' as billdate, '收款单' as billtype, "
                     "'收款' as paygettype, 0.0 as Paysum, 5.0 as Getsum, '' as zy, '' as pjnum, "
                     "'' as ygname, '' as bmname";
    addMdiChild(w);
    w->show();
    w->FormShow();
    QCOMPARE(w->DBGridEh1->rowCount(), 0);
    // Printing an empty grid shows a message and still returns true.
    QVERIFY(w->BprintClick());
    QCOMPARE(p.texts().last(), QString("没有数据可以打印，请查询后再试！"));

    QVERIFY(!w->btfindClick());
    QCOMPARE(p.texts().last(), QString("必须选择一个客户！"));

    // The statement is of a customer the edit names.
    QVERIFY(f.exec("insert into T_kh (khnum, khname) values ('K1','甲')"));
    w->firstEdit->setText("甲");
    QTest::mouseClick(w->btfind, Qt::LeftButton);
    DataGrid *grid = w->DBGridEh1;
    // The four rows are the header, the opening, one receipt and the closing.
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->value(0, "billnum").toString(), QString("客户：甲"));
    QCOMPARE(grid->value(2, "Balancesum").toDouble(), 95.0);

    GridModel *m = grid->gridModel();
    const QColor frame(254, 248, 194);
    const int number = grid->columnOf("Billnum"), balance = grid->columnOf("Balancesum");
    // Only the frame rows 1 and 3 take the frame colour; the header row 0 gets none, as checked
    // below.
    for (int row : {1, 3})
        for (int c : {number, balance})
            QCOMPARE(m->data(m->index(row, c), Qt::BackgroundRole).value<QColor>(), frame);
    // An ordinary row keeps the balance column's own colour.
    QCOMPARE(m->data(m->index(2, balance), Qt::BackgroundRole).value<QColor>(), delphiColor(13760508));
    QVERIFY(!m->data(m->index(2, number), Qt::BackgroundRole).isValid());
    QVERIFY(!m->data(m->index(0, number), Qt::BackgroundRole).isValid());
    QVERIFY(grid->viewport()->grab().size().isValid()); // paints with the rules in place

    // A movement statement that fails: the report's message, the rows of the last query stay.
    p.clear();
    w->movementSql = "select billnum from NoSuchTable";
    QVERIFY(!w->btfindClick());
    // On a failing query the window shows this message and keeps the grid and the scratch table
    // from the last query.
    QVERIFY(p.texts().contains("数据库连接错误！请重新登录！"));
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(f.scalar("select count(*) from TempYsklist").toInt(), 4);

    area->closeAllSubWindows();
    // Deleting the closed window clears its scratch rows, as the count of 0 shows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(f.scalar("select count(*) from TempYsklist").toInt(), 0);
    // The area is unregistered before main is destroyed.
    setMainMdiArea(nullptr);
}

QTEST_MAIN(tst_StatementBuilder)
#include "tst_statementbuilder.moc"
