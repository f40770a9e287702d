// The partner statement over balancefixture.h: the four forms against
// figures worked out by hand (the discount counted in the decrease and the
// balance, the closing balance from the ledger), a fault sweep over one
// build, and the dialog and the window with its four grids run offscreen.
#include "analysis/partnerstatement.h"
#include "analysis/windows/analysiscommands.h"
#include "analysis/windows/partnerstatementfrm.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "support/guitest.h"
#include "support/mdimain.h"
#include "support/scriptedprompter.h"
#include "tradebills/openbill.h"
#include "tradequeries/balancefixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

Q_DECLARE_METATYPE(PartnerStatementQuery)

class tst_PartnerStatement : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this once before any test function, so the main window and its MDI area outlive
    // every test and every data row.
    void initTestCase();
    void cleanupTestCase();
    // QtTest calls this before each test function and again before each data row. Every row
    // therefore starts from a fresh fixture, which matters because some tests insert extra bills.
    void init();
    void cleanup();
    void statement_data();
    void statement();
    void customerGoodsFormTakesPurchaseRows();
    void failedBuildKeepsPreviousRows();
    void dialogChecksPartner();
    void dialogTakesTypedPartner_data();
    void dialogTakesTypedPartner();
    void windowShowsOneGridPerForm();
    void menuDialogThenReport();
    void shownGridSavesItsOwnLayout();

private:
    // Owns the MDI main window for the whole run. m_area points into it and is valid only while
    // m_main lives.
    std::unique_ptr<MdiMain> m_main;
    QMdiArea *m_area = nullptr;
    // Replaced in init and dropped in cleanup, so no test sees another test's rows.
    std::unique_ptr<Fixture> f;
};

namespace {

// Returns the statement table's rows in Autoid order. The by-bill form reads Tempwldz and the
// goods-line form reads TempwldzMx. Supplier forms read the Getsums/YesGet pair and customer forms
// read Paysums/Yespay. For example, customer by bill selects Billdate, Billnum, Billtype,
// Listtype, Paysums, Yespay, Lastsums from Tempwldz.
QString tableRows(Fixture &fx, bool supplier, bool goodsLines)
{
    // The increase column comes first and the decrease column second, matching the order of the
    // two figure columns in the expected strings.
    const QString sides = supplier ? "Getsums, YesGet" : "Paysums, Yespay";
    // The goods columns go just before the two figure columns, so goods rows carry three extra
    // cells.
    const QString goods = goodsLines ? "goodsnum, Quantity, Price, " : "";
    // A single three-argument arg call fills %1 with the goods columns, %2 with the side columns
    // and %3 with the table name.
    return fx.rows(QStringLiteral("select Billdate, Billnum, Billtype, Listtype, %1%2, Lastsums from %3 order by Autoid")
                       .arg(goods, sides, goodsLines ? "TempwldzMx" : "Tempwldz"));
}

// Builds a query in the struct's member order: start, end, supplier, code, name, goodsLines. The
// default range is March 2026, which ends on the day that init pins the clock to.
PartnerStatementQuery query(bool supplier, const QString &code, const QString &name, bool goodsLines,
                            const char *start = "2026-03-01", const char *end = "2026-03-31")
{
    return {QDate::fromString(start, Qt::ISODate), QDate::fromString(end, Qt::ISODate), supplier, code, name,
            goodsLines};
}

} // namespace

// The analysis commands must be registered before RunCommand("N135") can open the dialog in
// menuDialogThenReport.
void tst_PartnerStatement::initTestCase()
{
    registerAnalysisCommands();
    m_main = std::make_unique<MdiMain>(QSize(1100, 720));
    m_area = m_main->area();
    // The main window has to be shown and active so that activeSubWindow finds the report window
    // and the grids can paint offscreen.
    QVERIFY(m_main->showActive());
}

void tst_PartnerStatement::cleanupTestCase()
{
    // Destroys the main window while the application object still exists.
    m_main.reset();
}

void tst_PartnerStatement::init()
{
    // open and addBalanceData are both checked, so a test never runs against a half-filled ledger.
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    QVERIFY(addBalanceData(*f));
    // All three decimal counts are 2, matching the {2, 2, 2} passed to each direct build.
    loginContext().QtyDecimals = 2;
    loginContext().PriceDecimals = 2;
    loginContext().AmountDecimals = 2;
    // Pins "now" to 2026-03-31 10:00. The dialog's end date defaults to this day, which is why
    // dialogChecksPartner sets only sDate and still reads 2026-03-31 in Label1.
    setClockOverride([] { return QDateTime(QDate(2026, 3, 31), QTime(10, 0)); });
}

void tst_PartnerStatement::cleanup()
{
    // Windows close first, and their deferred deletes are flushed while the fixture's database
    // still exists. Closing a statement window empties Tempwldz, so resetting f first would leave
    // that work with no database.
    m_area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Clears the clock override so later tests read the real clock.
    setClockOverride({});
    f.reset();
}

void tst_PartnerStatement::statement_data()
{
    // Each row pairs a query with the whole expected table, with rows joined by "; " and cells by
    // "|".
    QTest::addColumn<PartnerStatementQuery>("q");
    QTest::addColumn<QString>("expected");

    // K001: opening 100 - 30 advance; the receipt's discount 5 lowers the
    // balance with it; the write-off moves both sides; the other receipt
    // (NoAccount) never shows.
    QTest::newRow("customer by bill")
        << query(false, "K001", "一号客户", false)
        << "NULL|客户：一号客户|NULL|NULL|NULL|NULL|NULL; 2026-03-01|期初应收余额|NULL|NULL|NULL|NULL|70; "
           "2026-03-05|XSCK-001|销售出库||80|0|150; 2026-03-08|XSTH-001|销售退货||-20|0|130; "
           "2026-03-10|XSSK-001|收款单|销售收款|0|105|25; 2026-03-12|XSSK-002|收款单|预收款|0|50|-25; "
           "2026-03-15|ZJHX-001|核销单|预收冲应收|30|30|-25; 2026-03-31|期末应收余额|NULL|NULL|90|185|-25";
    // Goods lines: three sale lines' worth (two lines here), the return as a
    // positive quantity under the decrease; the closing balance is the
    // ledger's, not the running one (the write-off is no line of this form).
    QTest::newRow("customer by goods line")
        << query(false, "K001", "一号客户", true)
        << "NULL|客户：一号客户|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL; "
           "2026-03-01|期初应收余额|NULL|NULL|NULL|NULL|NULL|NULL|NULL|70; "
           "2026-03-05|XSCK-001|销售出库||G001|8|10|80|0|150; 2026-03-05|XSCK-001|销售出库||G002|1|5|5|0|155; "
           "2026-03-08|XSTH-001|销售退货||G001|2|10|0|20|135; 2026-03-10|XSSK-001|收款单|销售收款||0|0|0|105|30; "
           "2026-03-12|XSSK-002|收款单|预收款||0|0|0|50|-20; "
           "2026-03-31|期末应收余额|NULL|NULL|NULL|NULL|NULL|85|175|-25";
    // Opening 150 plus the receipt 100 gives 250. The payment counts 62 (60 plus the discount 2),
    // giving 188. The closing line sums 100 and 62 and keeps 188.
    QTest::newRow("supplier by bill: payment 60 with discount 2")
        << query(true, "S001", "一号供应商", false)
        << "NULL|供应商：一号供应商|NULL|NULL|NULL|NULL|NULL; 2026-03-01|期初应付余额|NULL|NULL|NULL|NULL|150; "
           "2026-03-02|CGRK-001|采购入库||100|0|250; 2026-03-20|JHFK-001|付款单|采购付款|0|62|188; "
           "2026-03-31|期末应付余额|NULL|NULL|100|62|188";
    // The by-bill amount 100 splits into G001 at quantity 20 and price 5. The payment line has
    // zero goods cells.
    QTest::newRow("supplier by goods line")
        << query(true, "S001", "一号供应商", true)
        << "NULL|供应商：一号供应商|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL; "
           "2026-03-01|期初应付余额|NULL|NULL|NULL|NULL|NULL|NULL|NULL|150; "
           "2026-03-02|CGRK-001|采购入库||G001|20|5|100|0|250; 2026-03-20|JHFK-001|付款单|采购付款||0|0|0|62|188; "
           "2026-03-31|期末应付余额|NULL|NULL|NULL|NULL|NULL|100|62|188";
    // With no movements, the closing line shows 0 and 0 and repeats the opening 10.
    QTest::newRow("no movements in the range: opening equals closing")
        << query(false, "K002", "二号客户", false)
        << "NULL|客户：二号客户|NULL|NULL|NULL|NULL|NULL; 2026-03-01|期初应收余额|NULL|NULL|NULL|NULL|10; "
           "2026-03-31|期末应收余额|NULL|NULL|0|0|10";
    // April's opening is March's closing balance of -25, and with no April movements the closing
    // repeats it.
    QTest::newRow("range after the movements")
        << query(false, "K001", "一号客户", false, "2026-04-01", "2026-04-30")
        << "NULL|客户：一号客户|NULL|NULL|NULL|NULL|NULL; 2026-04-01|期初应收余额|NULL|NULL|NULL|NULL|-25; "
           "2026-04-30|期末应收余额|NULL|NULL|0|0|-25";
    // No code names no partner: not the rows that name no customer.
    QTest::newRow("no code, by bill")
        << query(false, "", "一号客户", false)
        << "NULL|客户：一号客户|NULL|NULL|NULL|NULL|NULL; 2026-03-01|期初应收余额|NULL|NULL|NULL|NULL|0; "
           "2026-03-31|期末应收余额|NULL|NULL|0|0|0";
    // Both forms give only the frame lines with zero balances when the code is empty.
    QTest::newRow("no code, by goods line")
        << query(false, "", "一号客户", true)
        << "NULL|客户：一号客户|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL; "
           "2026-03-01|期初应收余额|NULL|NULL|NULL|NULL|NULL|NULL|NULL|0; "
           "2026-03-31|期末应收余额|NULL|NULL|NULL|NULL|NULL|0|0|0";
}

// A single build, with decimals for quantity, price and amount all 2.
void tst_PartnerStatement::statement()
{
    QFETCH(PartnerStatementQuery, q);
    QFETCH(QString, expected);
    // Customer by bill traced through the expected row: 70 + 80 = 150, - 20 = 130, - 105 = 25, -
    // 50 = -25, and the write-off adds 30 to both sides. The closing sums are 80 - 20 + 30 = 90
    // increase and 105 + 50 + 30 = 185 decrease, and 70 + 90 - 185 = -25.
    QVERIFY(buildPartnerStatement(q, {2, 2, 2}));
    // The goods-line row shows a running balance ending at -20 while the closing line shows -25.
    // That gap is what "the ledger's closing balance" means in the expected string.
    QCOMPARE(tableRows(*f, q.supplier, q.goodsLines), expected);
    // The other form's table was emptied.
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from %1").arg(q.goodsLines ? "Tempwldz" : "TempwldzMx")).toInt(), 0);
}

// The inserted line carries both K001 and S001, with quantity -1 and amount -5 on the in side.
void tst_PartnerStatement::customerGoodsFormTakesPurchaseRows()
{
    // A purchase return that names the customer: its line shows, with the
    // sale side's figures (0), in the customer's goods form only.
    QVERIFY(f->exec("insert into V_GoodsAllList (Billdate, Billnum, Rownum, Goodsnum, Cknum, InQuantity, Insum, InPrice, "
                    "Iotype, khnum, gysnum, Indate) values ('2026-03-25','CGTH-001',1,'G001','CK01',-1,-5,5,'采购退货',"
                    "'K001','S001','2026-03-25 09:00:00')"));
    QVERIFY(buildPartnerStatement(query(false, "K001", "一号客户", true), {2, 2, 2}));
    // The 03-25 line sits after the advance on 03-12, so the running balance stays at -20 and its
    // figure cells are all 0.
    QVERIFY(tableRows(*f, false, true).contains("2026-03-25|CGTH-001|采购退货||G001|0|0|0|0|-20; "));
    QVERIFY(buildPartnerStatement(query(false, "K001", "一号客户", false), {2, 2, 2}));
    QVERIFY(!tableRows(*f, false, false).contains("CGTH-001"));
    // The supplier's goods form takes it as a decrease of the payable.
    QVERIFY(buildPartnerStatement(query(true, "S001", "一号供应商", true), {2, 2, 2}));
    // On the supplier side the -1 and -5 turn into quantity 1, price 5 and a decrease of 5, so 188
    // - 5 = 183.
    QVERIFY(tableRows(*f, true, true).contains("2026-03-25|CGTH-001|采购退货||G001|1|5|0|5|183; "));
}

void tst_PartnerStatement::failedBuildKeepsPreviousRows()
{
    // This by-bill build fills Tempwldz, which makes up the "previous" state that failed
    // goods-line builds must leave in place.
    QVERIFY(buildPartnerStatement(query(false, "K001", "一号客户", false), {2, 2, 2}));
    const QString previous = f->dump();
    // A refund of an advance in the range: an increase of the receivable.
    QVERIFY(f->exec("insert into V_BankAllList (Billdate, Billnum, Rownum, banknum, billtype, PayGettype, Getsum, "
                    "Paysum, khnum, NoAccount, Indate) values ('2026-03-20','XSSK-003',1,'0001','收款单','预收退款',"
                    "0,12,'K001',0,'2026-03-20 09:00:00')"));
    // The dump taken after the refund is inserted is the state that every failed build must
    // reproduce exactly.
    const QString before = f->dump();
    int failures = 0;
    // Injects a failure at statement 1, then 2, and so on, until a build runs through without
    // hitting one. Each failed attempt must leave the whole database unchanged, so a build never
    // leaves a partial or emptied table behind.
    for (int n = 1;; ++n) {
        // Caps the sweep so a build that never succeeds ends the test instead of looping forever.
        QVERIFY2(n < 60, "the build never succeeded");
        setFailAtStatement(n);
        const bool ok = buildPartnerStatement(query(false, "K001", "一号客户", true), {2, 2, 2});
        // Disarmed before any check, so a failing QCOMPARE never returns with the injection still
        // set.
        setFailAtStatement(0);
        if (ok)
            break;
        ++failures;
        QCOMPARE(f->dump(), before);
    }
    // At least five failing attempts means the build ran at least five statements before the first
    // success.
    QVERIFY(failures >= 5);
    // Confirms the refund changed the dump, so equality with `before` also covers the inserted
    // row.
    QVERIFY(previous != before);
    // The refund 12 raises the running balance from -20 to -8.
    QVERIFY(tableRows(*f, false, true).contains("2026-03-20|XSSK-003|收款单|预收退款||0|0|12|0|-8"));
    // The closing line becomes 85 + 12 = 97 increase, 175 decrease and -25 + 12 = -13 balance.
    QVERIFY(tableRows(*f, false, true).endsWith("2026-03-31|期末应收余额|NULL|NULL|NULL|NULL|NULL|97|175|-13"));
}

void tst_PartnerStatement::dialogChecksPartner()
{
    ScriptedPrompter p;
    TFindzj_Wldzcontfrm dlg;
    // Defaults: the customer panel is shown, the supplier panel is hidden, goods lines are ticked
    // and the partner type is 客户.
    QVERIFY(!dlg.Pkh->isHidden());
    QVERIFY(dlg.Pgys->isHidden());
    QVERIFY(dlg.rbkh->isHidden() && dlg.rbkhsort->isHidden());
    QVERIFY(dlg.goodsMx->isChecked());
    QCOMPARE(dlg.wltype->currentText(), QString("客户"));

    // With no partner picked, BtentClick returns false and shows exactly one message.
    QVERIFY(!dlg.BtentClick());
    QCOMPARE(p.messages(), QStringList{"必须选择一个客户！"});

    // A customer picked, then 供应商: the customer goes.
    dlg.kh->setText("一号客户");
    dlg.KhNum = "K001";
    // Switching to index 1 (供应商) clears both the typed customer name and the picked code, not just
    // the panel visibility.
    dlg.wltype->setCurrentIndex(1);
    QVERIFY(dlg.Pkh->isHidden());
    QVERIFY(!dlg.Pgys->isHidden());
    QVERIFY(dlg.kh->text().isEmpty());
    QVERIFY(dlg.KhNum.isEmpty());
    p.clear();
    QVERIFY(!dlg.BtentClick());
    QCOMPARE(p.messages(), QStringList{"必须选择一个供应商！"});

    dlg.gys->setText("一号供应商");
    dlg.GysNum = "S001";
    dlg.goodsMx->setChecked(false);
    dlg.sDate->setDate(QDate(2026, 3, 1));
    p.clear();
    // A successful BtentClick opens the list window in the MDI area without any message.
    QVERIFY(dlg.BtentClick());
    QCOMPARE(p.messages(), QStringList());
    auto *w = qobject_cast<TFindzj_WldzListfrm *>(m_area->activeSubWindow()->widget());
    QVERIFY(w);
    QVERIFY(!w->YFK->isHidden());
    // Five rows: the header, the opening line, CGRK-001, JHFK-001 and the closing line.
    QCOMPARE(w->YFK->rowCount(), 5);
    QCOMPARE(w->Label4->text(), QString("供应商：一号供应商"));
    // The end date comes from the pinned clock, since only sDate was set.
    QCOMPARE(w->Label1->text(), QString("日期范围：2026-03-01至2026-03-31"));
}

void tst_PartnerStatement::dialogTakesTypedPartner_data()
{
    QTest::addColumn<int>("kind");
    // An empty `picked` means no code was chosen before typing.
    QTest::addColumn<QString>("picked"); // the code picked before the text was typed
    QTest::addColumn<QString>("typed");
    // Also the code passed straight to the report when building the expected rows.
    QTest::addColumn<QString>("party"); // the statement's partner; empty: refused with the message
    QTest::addColumn<QString>("message");
    // "k002" resolving to K002 shows that typed codes match regardless of case.
    QTest::newRow("customer code") << 0 << "" << "K001" << "K001" << "";
    QTest::newRow("customer code, other case") << 0 << "" << "k002" << "K002" << "";
    QTest::newRow("customer name") << 0 << "" << "一号客户" << "K001" << "";
    // Typed text overrides an earlier pick whenever it names a different partner.
    QTest::newRow("another name over a pick") << 0 << "K001" << "二号客户" << "K002" << "";
    QTest::newRow("code over a pick") << 0 << "K002" << "K001" << "K001" << "";
    // A pick breaks the tie between the two customers that share one name.
    QTest::newRow("picked one of two alike") << 0 << "K004" << "同名客户" << "K004" << "";
    // With no pick, a name held by two customers is refused.
    QTest::newRow("name of two customers") << 0 << "" << "同名客户" << "" << "必须选择一个客户！";
    QTest::newRow("unknown customer") << 0 << "" << "KH0001" << "" << "必须选择一个客户！";
    QTest::newRow("supplier code") << 1 << "" << "S001" << "S001" << "";
    QTest::newRow("supplier name over a stale pick") << 1 << "S999" << "一号供应商" << "S001" << "";
    // A customer code typed under the supplier type is refused with the supplier message.
    QTest::newRow("customer as supplier") << 1 << "" << "K001" << "" << "必须选择一个供应商！";
}

void tst_PartnerStatement::dialogTakesTypedPartner()
{
    QFETCH(int, kind);
    QFETCH(QString, picked);
    QFETCH(QString, typed);
    QFETCH(QString, party);
    QFETCH(QString, message);
    // K003 and K004 share one name; the tie rows depend on them.
    QVERIFY(f->exec("insert into T_kh (khnum, khname, Qcys) values ('K003','同名客户',3), ('K004','同名客户',4)"));
    const bool supplier = kind == 1;
    ScriptedPrompter p;
    // What picking the partner gives.
    QString expected;
    // Builds the expected table by calling the report directly with the resolved code and name,
    // then empties Tempwldz. That way the dialog's own build is what the final compare sees.
    if (!party.isEmpty()) {
        const QString name = f->scalar(supplier ? "select gysname from T_gys where gysnum = ?"
                                                : "select khname from T_kh where khnum = ?",
                                       {party})
                                 .toString();
        // Only the chosen side's code and name are filled. kind selects customer or supplier, and
        // false selects the by-bill form.
        ShowPartnerStatementReport("mainfrm", "2026-03-01", "2026-03-31", supplier ? "" : party, supplier ? "" : name,
                                   supplier ? party : "", supplier ? name : "", kind, false);
        expected = tableRows(*f, supplier, false);
        // Also checks that the header line names the partner from T_kh or T_gys.
        QVERIFY(expected.startsWith(QStringLiteral("NULL|%1：%2|").arg(supplier ? "供应商" : "客户", name)));
        QVERIFY(f->exec("delete from Tempwldz"));
    }

    TFindzj_Wldzcontfrm dlg;
    dlg.wltype->setCurrentIndex(kind);
    dlg.goodsMx->setChecked(false);
    dlg.sDate->setDate(QDate(2026, 3, 1));
    (supplier ? dlg.gys : dlg.kh)->setText(typed);
    (supplier ? dlg.GysNum : dlg.KhNum) = picked;
    if (party.isEmpty()) {
        QVERIFY(!dlg.BtentClick());
        QCOMPARE(p.messages(), QStringList{message});
        // A refusal builds nothing, so Tempwldz stays empty.
        QCOMPARE(f->scalar("select count(*) from Tempwldz").toInt(), 0);
        return;
    }
    QVERIFY(dlg.BtentClick());
    QCOMPARE(p.messages(), QStringList());
    // The dialog's result must match the direct build exactly.
    QCOMPARE(tableRows(*f, supplier, false), expected);
}

void tst_PartnerStatement::windowShowsOneGridPerForm()
{
    ScriptedPrompter p;
    // For each form: the partner type, whether goods lines are used, the grid expected on show,
    // its layout key, and its row count.
    struct Form
    {
        int kind;
        bool goods;
        const char *grid;
        const char *key;
        int rows;
    };
    TFindzj_WldzListfrm *w = nullptr;
    // The last form shown is the customer goods form, so yskmx is on show after the loop. The
    // checks below rely on that. Customer forms have 8 rows and supplier forms have 5.
    for (const Form &form : {Form{0, false, "DBGridEh1", "往来对账单", 8}, Form{1, false, "YFK", "往来对账单yfk", 5},
                             Form{1, true, "yfkmx", "往来对账单yfkmx", 5}, Form{0, true, "yskmx", "往来对账单yskmx", 8}}) {
        TFindzj_WldzListfrm *shown = ShowPartnerStatementReport("mainfrm", "2026-03-01", "2026-03-31", "K001", "一号客户",
                                                                "S001", "一号供应商", form.kind, form.goods);
        // Showing another form reuses the same window instead of opening a new one.
        QVERIFY(!w || shown == w); // one window
        w = shown;
        DataGrid *grid = w->shownGrid();
        QCOMPARE(grid->objectName(), QString(form.grid));
        QCOMPARE(w->layoutKey(grid), QString(form.key));
        int visible = 0;
        for (DataGrid *g : {w->DBGridEh1, w->YFK, w->yskmx, w->yfkmx})
            visible += g->isHidden() ? 0 : 1;
        // Exactly one of the four grids is visible at a time.
        QCOMPARE(visible, 1);
        QCOMPARE(grid->rowCount(), form.rows);
        // Grabbing the viewport shows the grid can paint offscreen.
        QVERIFY(grid->viewport()->grab().size().isValid());
    }
    // Goods columns sit after 明细类型.
    DataGrid *grid = w->yskmx;
    QCOMPARE(grid->columnOf("goodsnum"), grid->columnOf("Listtype") + 1);
    // Row 4 of the goods form is the return: header, opening, two XSCK lines, then XSTH-001 with
    // quantity 2 and 20 under the decrease.
    QCOMPARE(grid->value(4, "Quantity").toDouble(), 2.0);
    QCOMPARE(grid->value(4, "Yespay").toDouble(), 20.0);
    QCOMPARE(p.messages(), QStringList());

    // A double-click on a movement opens its bill; the frame lines open nothing.
    QStringList opened;
    // Routes bills whose number starts XSCK into the list, recording the number only.
    registerBillOpener("XSCK", [&opened](const QString &, const QString &number, int) { opened << number; });
    // Row 1 is the opening line and must open nothing. Row 2 is XSCK-001.
    doubleClickRow(grid, 1);
    doubleClickRow(grid, 2);
    // Unregistered so later tests do not call into the captured local list.
    registerBillOpener("XSCK", {});
    QCOMPARE(opened, QStringList{"XSCK-001"});

    // Closing empties the statement by bill only.
    QCOMPARE(ShowPartnerStatementReport("mainfrm", "2026-03-01", "2026-03-31", "K001", "一号客户", "", "", 0, false), w);
    QCOMPARE(f->scalar("select count(*) from Tempwldz").toInt(), 8);
    QVERIFY(f->exec("insert into TempwldzMx (Billnum) values ('kept')"));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing deletes the by-bill rows but leaves TempwldzMx untouched.
    QCOMPARE(f->scalar("select count(*) from Tempwldz").toInt(), 0);
    QCOMPARE(f->scalar("select count(*) from TempwldzMx").toInt(), 1);
}

void tst_PartnerStatement::menuDialogThenReport()
{
    ScriptedPrompter p;
    bool closed = false;
    // whenModal runs this callback on the dialog once it goes modal. `closed` records from inside
    // the callback whether Btent hid the dialog.
    whenModal<TFindzj_Wldzcontfrm>([&closed](TFindzj_Wldzcontfrm *dlg) {
        dlg->kh->setText("一号客户");
        dlg->KhNum = "K001";
        dlg->Btent->click();
        closed = !dlg->isVisible();
    });
    QVERIFY(RunCommand("N135"));
    QVERIFY(closed);
    auto *w = qobject_cast<TFindzj_WldzListfrm *>(m_area->activeSubWindow()->widget());
    QVERIFY(w);
    // Goods lines are the dialog's default.
    QCOMPARE(w->shownGrid(), w->yskmx);
    // Header, opening, five movement lines and the closing line give eight rows. Row 7 is the
    // closing line with the ledger's -25.
    QCOMPARE(w->yskmx->rowCount(), 8);
    QCOMPARE(w->yskmx->value(7, "Lastsums").toDouble(), -25.0);
    QCOMPARE(p.messages(), QStringList());
}

void tst_PartnerStatement::shownGridSavesItsOwnLayout()
{
    // Supplier with goods lines, so yfkmx is the grid on show.
    TFindzj_WldzListfrm *w = ShowPartnerStatementReport("mainfrm", "2026-03-01", "2026-03-31", "", "", "S001",
                                                        "一号供应商", 1, true);
    QHeaderView *header = w->yfkmx->horizontalHeader();
    // Moves the goodsname column to the front so the saved order can be checked.
    header->moveSection(header->visualIndex(w->yfkmx->columnOf("goodsname")), 0);
    // Setting the flag that belongs to the hidden first grid checks that closing saves only the
    // shown grid's layout.
    w->LayoutChanged = true; // the first grid's flag: that grid is not on show
    w->BcloseClick();
    // Flushes the deferred deletes so the close handler has written TableSetup before the queries
    // run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The first saved column under the caption plus "yfkmx" must be goodsname. The comparison is
    // lowercased so the key's letter case does not matter.
    QCOMPARE(f->scalar("select Colkey from TableSetup where Talname = ? order by Colnum limit 1",
                       {PartnerStatement::Caption + "yfkmx"})
                 .toString()
                 .toLower(),
             QString("goodsname"));
    // Nothing may be saved under the bare caption, which is the first grid's key.
    QCOMPARE(f->scalar("select count(*) from TableSetup where Talname = ?", {PartnerStatement::Caption}).toInt(), 0);
}

QTEST_MAIN(tst_PartnerStatement)
#include "tst_partnerstatement.moc"
