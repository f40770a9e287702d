/*
 * Drives a bill window end to end through a bill kind of its own. TTestBill subclasses
 * TBasemdibillywfrm with testKind(). It loads from the Q_Test and Q_TestList views, and saves or
 * deletes B_Test and B_TestList rows inside one Transaction. init gives every slot a fresh Fixture
 * with those tables and views, one customer, one warehouse, two goods and a settings row. It also
 * pins the clock to 2026-12-13 10:00, so a new bill's number comes out as CSDJ202612130001.
 * cleanup lifts the override and drops the fixture. Slots press the window's button handlers while
 * a ScriptedPrompter answers and records each message, then check both widgets and rows.
 */
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/rights.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradebills/windows/basemdibillywfrm.h"
#include "tradebills/windows/bill_findfrm.h"
#include "tradebills/windows/oth_printfrm.h"
#include "support/guitest.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

class tst_BillWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newSaveBrowseEditCancelDelete();
    void typedLinesAndSaveChecks();
    void userWithoutAddRightSeesEmptyBrowseWindow();
    void steppingAndClosedMonth();
    void openerOnAnOpenWindow_data();
    void openerOnAnOpenWindow();
    void otherPartyDropsLinkedLines();
    void lookupFindsResetsChooses();
    void cancelAndClose_data();
    void cancelAndClose();
    void referencePrice();
    void printOpensTheFormats();

private:
    // Rebuilt in init and reset in cleanup, so no slot sees another's rows or settings.
    std::unique_ptr<Fixture> f;
};

namespace {

// A customer-side goods bill of the test's own: tables, views, load, save
// and delete, the save and delete each in one transaction.
BillKind testKind()
{
    BillKind k;
    k.caption = QStringLiteral("测试单据");
    k.code = QStringLiteral("CSDJ");
    k.headerTable = QStringLiteral("B_Test");
    k.headerView = QStringLiteral("Q_Test");
    k.lineView = QStringLiteral("Q_TestList");
    // The stepping slot expects 前单 and 后单 to follow this Billnum order: 前单 from CSDJ202612010001
    // reaches CSDJ202611010001.
    k.navigationSql = QStringLiteral("select Billnum from B_Test order by Billnum");
    k.customerSide = true;
    k.goodsLines = true;
    k.lookupPartyPanels = 1;
    k.lookupWarehouse = true;
    return k;
}

class TTestBill : public TBasemdibillywfrm
{
public:
    TTestBill() : TBasemdibillywfrm(testKind()) {}
    static BillKind kind() { return testKind(); }
    using TBasemdibillywfrm::lineColumnLeft;

    // Returns false when the header query fails or finds no bill, before any widget is touched;
    // otherwise the header is filled and the grid loaded in Rownum order.
    bool showBill(const QString &number) override
    {
        SqlQuery h;
        if (!OpenSQL(h, "select * from Q_Test where Billnum=?", {number}) || h.isEmpty())
            return false;
        Billnum->setText(h.text("Billnum"));
        // Signals are blocked so that setting the loaded date does not run the handlers connected
        // to Billdate.
        Billdate->blockSignals(true);
        Billdate->setDate(QDate::fromString(h.text("Billdate"), "yyyy-MM-dd"));
        Billdate->blockSignals(false);
        KhNum = h.text("khnum");
        kh->setText(h.text("khname"));
        CkNum = h.text("cknum");
        ck->setText(h.text("ckname"));
        zy->setText(h.text("zy"));
        czy->setText(h.text("czy"));
        return openLines("select * from Q_TestList where Billnum=? order by Rownum", {number});
    }

    // The base handler runs the save checks first; typedLinesAndSaveChecks shows them refusing in
    // turn for customer, warehouse, lines and period. Nothing is written when they refuse.
    bool BsaveClick() override
    {
        if (!TBasemdibillywfrm::BsaveClick())
            return false;
        QString number = Billnum->text().trimmed();
        Transaction tx;
        // A new bill takes its number from NewBillNumber under the CSDJ prefix, e.g.
        // CSDJ202612130001 under the pinned clock. A saved bill keeps its number, and its old
        // lines are deleted so that the loop below can write every grid line afresh.
        if (EditState == BillNew) {
            if (!NewBillNumber("CSDJ", "B_Test", number))
                return false;
            ExecuteSQL("insert into B_Test(Billnum,Billdate,khnum,cknum,zy,czy,SetAcc) values(?,?,?,?,?,?,0)",
                       {number, Billdate->date().toString("yyyy-MM-dd"), KhNum, CkNum, zy->text(), czy->text()});
        } else {
            ExecuteSQL("update B_Test set Billdate=?, khnum=?, cknum=?, zy=? where Billnum=?",
                       {Billdate->date().toString("yyyy-MM-dd"), KhNum, CkNum, zy->text(), number});
            ExecuteSQL("delete from B_TestList where Billnum=?", {number});
        }
        const GridModel *m = DBGridEh1->gridModel();
        // RowNo counts from 1, so the grid's row 0 is stored with Rownum 1; Q_TestList later loads
        // the lines back in that order.
        for (RowNo = 1; RowNo <= m->rowCount(); ++RowNo) {
            const TradeLine l = lineAt(RowNo - 1);
            ExecuteSQL("insert into B_TestList(Billnum,Rownum,goodsnum,Quantity,Price,Rebate,Rebatesum,Tax,Taxsum,"
                       "Unitsum) values(?,?,?,?,?,?,?,?,?,?)",
                       {number, RowNo, l.goodsnum, l.Quantity, l.Price, l.Rebate, l.Rebatesum, l.Tax, l.Taxsum,
                        l.Unitsum});
        }
        // The slots expect the newest Syslogs row to carry cztype 新增 after a new bill's save and
        // 删除 after a delete.
        WriteLog(caption(), PendingLogAction, number);
        // When the commit fails, the message is shown and false returned; Billnum and the edit
        // state are left as they were.
        if (!tx.commit()) {
            ShowMsg(3, 1, "保存失败,请关闭程序后再试");
            return false;
        }
        // Writes back the generated number, which replaces 自动编号 on a new bill.
        Billnum->setText(number);
        SetSavedState();
        return true;
    }

    // The base handler refuses bills in a closed month, with a message, before SetEditState is
    // reached.
    bool BeditClick() override
    {
        if (!TBasemdibillywfrm::BeditClick())
            return false;
        SetEditState();
        return true;
    }

    // The base handler refuses first, then the question is put. Only the answer 1 goes on to
    // delete; any other answer returns false with nothing written.
    bool BdelClick() override
    {
        if (!TBasemdibillywfrm::BdelClick())
            return false;
        if (ShowMsg(1, 2, "确认删除该单据吗？") != 1)
            return false;
        const QString number = Billnum->text().trimmed();
        Transaction tx;
        // Lines go before the header, in the same transaction as the header delete and the log
        // row.
        ExecuteSQL("delete from B_TestList where Billnum=?", {number});
        ExecuteSQL("delete from B_Test where Billnum=?", {number});
        WriteLog(caption(), PendingLogAction, number);
        if (!tx.commit()) {
            ShowMsg(3, 1, "删除失败，数据库连接错误！");
            return false;
        }
        // Leaves the window showing 自动编号 with 删除 disabled, as newSaveBrowseEditCancelDelete
        // checks.
        ClearAfterDelete();
        return true;
    }
};

// Acts like typing into one grid cell. It selects the cell and sets the typing flags:
// goodsNumTyped for goodsnum, goodsNameTyped for goodsname, and amountTyped for any other field.
// It then writes the value and calls lineColumnLeft as if the cursor left the cell. Field names
// compare in lower case, so "Quantity" and "Unitsum" count as amounts.
void typeCell(TTestBill &w, int row, const QString &field, const QVariant &value)
{
    const int column = w.DBGridEh1->columnOf(field);
    w.DBGridEh1->setCurrentIndex(w.DBGridEh1->model()->index(row, column));
    const QString c = field.toLower();
    w.typing.goodsNumTyped = c == "goodsnum";
    w.typing.goodsNameTyped = c == "goodsname";
    w.typing.amountTyped = !w.typing.goodsNumTyped && !w.typing.goodsNameTyped;
    w.DBGridEh1->setValue(row, field, value);
    w.lineColumnLeft(row, false);
}

// Saves a grab of the widget itself, not its top-level window, when OLMET_SCREENSHOTS names a
// directory; otherwise nothing is written.
void shoot(QWidget &w, const char *name)
{
    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    if (!shots.isEmpty())
        w.grab().save(QDir(shots).filePath(QLatin1String(name)));
}

} // namespace

void tst_BillWindow::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
    // Pinned to 2026-12-13, so bill numbers and default dates in every slot are fixed.
    setClockOverride([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 0)); });
    QVERIFY(f->exec("create table B_Test(Billnum text collate nocase, Billdate text, khnum text collate nocase, "
                    "cknum text collate nocase, zy text, czy text, SetAcc integer not null default 0, pjnum text, "
                    "ygnum text collate nocase, bmnum text collate nocase)"));
    QVERIFY(f->exec("create table B_TestList(Billnum text collate nocase, Rownum integer, goodsnum text collate nocase, "
                    "Quantity real, Price real, Rebate real, Rebatesum real, Tax real, Taxsum real, Unitsum real, "
                    "Rem text, Custum1 text, Custum2 text, ordernum text, orderRow integer)"));
    QVERIFY(f->exec("create view Q_Test as select B_Test.*, T_kh.khname, T_Storage.ckname, '' as ygname, '' as bmname "
                    "from B_Test left join T_kh on T_kh.khnum=B_Test.khnum left join T_Storage on "
                    "T_Storage.cknum=B_Test.cknum"));
    QVERIFY(f->exec("create view Q_TestList as select L.*, G.Goodsname as goodsname, G.spec, G.units, G.snum, "
                    "G.sortname, G.Bar as bar, G.candi, G.hw from B_TestList L left join T_Goods G on "
                    "G.Goodsnum=L.goodsnum"));
    // The doubled quote stores the name 王记's 10%_商行, whose quote, percent and underscore exercise
    // exact-name matching and the lookup's customer filter.
    QVERIFY(f->exec("insert into T_kh(khnum,khname,lxman,phone) values('KH0001','王记''s 10%_商行','王五','138')"));
    QVERIFY(f->exec("insert into T_Storage(cknum,ckname) values('CK0001','总仓')"));
    QVERIFY(f->exec("insert into T_Goods(Goodsnum,Goodsname,units,LastoutPrice) values('GS0001','可乐','瓶',3.5),"
                    "('GS0002','雪碧','瓶',4)"));
    // NowDate 2026-12-01 sets the period that the date check and the lookup's reset expect. cknum
    // supplies the warehouse 总仓 shown on new bills.
    QVERIFY(f->exec("update SysSetup set OutPriceSet='1', cknum='CK0001', NowDate='2026-12-01', TaxPrice=0, "
                    "Autolxman=1, SaveFalsh=0"));
    // Rereads the settings row so that the update above takes effect.
    QVERIFY(OpenSettingsRow());
}

void tst_BillWindow::cleanup()
{
    setClockOverride({});
    f.reset();
}

void tst_BillWindow::newSaveBrowseEditCancelDelete()
{
    ScriptedPrompter p;
    TTestBill w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.openBill(QString(), OpenNew);
    QCOMPARE(w.EditState, int(BillNew));
    QCOMPARE(w.zt->text(), QStringLiteral("[新增]"));
    QCOMPARE(w.Billnum->text(), QStringLiteral("自动编号"));
    QCOMPARE(w.ck->text(), QStringLiteral("总仓")); // the default warehouse
    QVERIFY(!w.Badd->isEnabled() && w.Bsave->isEnabled() && !w.Bedit->isEnabled());

    // The customer typed by exact name, with its contact.
    w.kh->setFocus();
    // KhTyped is set before the text, and focus then moves to yg, so the typed name is resolved on
    // leaving. It gives KhNum KH0001 and the contact text 王五  138.
    w.KhTyped = true;
    w.kh->setText("王记's 10%_商行");
    w.ContactTyped = true;
    w.yg->setFocus();
    QCOMPARE(w.KhNum, QStringLiteral("KH0001"));
    QCOMPARE(w.lxmode->text(), QStringLiteral("王五  138"));

    w.AddListClick();
    // Lower case gs0002 resolves to GS0002 (雪碧). At its price of 4, a quantity of 3 gives Unitsum
    // 12.
    typeCell(w, 0, "goodsnum", "gs0002");
    typeCell(w, 0, "Quantity", 3);
    QCOMPARE(w.DBGridEh1->value(0, "goodsname").toString(), QStringLiteral("雪碧"));
    QCOMPARE(w.DBGridEh1->value(0, "Unitsum").toDouble(), 12.0);
    QVERIFY(w.Modified);
    shoot(w, "bill_new.png");

    QVERIFY(w.BsaveClick());
    QCOMPARE(w.EditState, int(BillBrowse));
    // CSDJ followed by the pinned date 20261213 and serial 0001.
    QCOMPARE(w.Billnum->text(), QStringLiteral("CSDJ202612130001"));
    QCOMPARE(f->scalar("select group_concat(goodsnum||' '||Quantity||' '||Unitsum) from B_TestList").toString(),
             QStringLiteral("GS0002 3.0 12.0"));
    QCOMPARE(f->scalar("select cztype from Syslogs order by rowid desc limit 1").toString(), QStringLiteral("新增"));
    QVERIFY(w.Badd->isEnabled() && w.Bedit->isEnabled() && !w.Bsave->isEnabled());
    shoot(w, "bill_browse.png");

    // Edit, change, cancel with 否: the window is cleared and the bill stays as saved.
    QVERIFY(w.BeditClick());
    QCOMPARE(w.zt->text(), QStringLiteral("[编辑]"));
    typeCell(w, 0, "Quantity", 5);
    shoot(w, "bill_edit.png");
    // Queues 2 (否) as the answer to the next question put.
    p.answer(2);
    w.BqxClick();
    QCOMPARE(p.last().text, QStringLiteral("数据已修改，是否保存数据？"));
    // Answering 否 clears the window to a new bill, while the saved row keeps Quantity 3 rather
    // than the 5 typed.
    QCOMPARE(w.Billnum->text(), QStringLiteral("自动编号"));
    QCOMPARE(w.DBGridEh1->rowCount(), 0);
    QCOMPARE(f->scalar("select Quantity from B_TestList").toDouble(), 3.0);

    // 前单 from the cleared window shows the newest bill.
    QVERIFY(w.BtupClick());
    QCOMPARE(w.Billnum->text(), QStringLiteral("CSDJ202612130001"));
    QCOMPARE(w.kh->text(), QStringLiteral("王记's 10%_商行"));

    p.answer(1);
    QVERIFY(w.BdelClick());
    QCOMPARE(f->scalar("select count(*) from B_Test").toInt(), 0);
    QCOMPARE(f->scalar("select count(*) from B_TestList").toInt(), 0);
    QCOMPARE(f->scalar("select cztype from Syslogs order by rowid desc limit 1").toString(), QStringLiteral("删除"));
    QCOMPARE(w.Billnum->text(), QStringLiteral("自动编号"));
    QVERIFY(!w.Bdel->isEnabled());
    p.clear();
    // With no bill left in the file, 前单 refuses and shows exactly one message.
    QVERIFY(!w.BtupClick());
    QCOMPARE(p.texts(), QStringList{QStringLiteral("当前单据体无单据！")});
}

void tst_BillWindow::typedLinesAndSaveChecks()
{
    ScriptedPrompter p;
    TTestBill w;
    w.show();
    w.openBill(QString(), OpenNew);

    // Save checks run in order and write nothing.
    w.ck->clear();
    w.CkNum.clear();
    QVERIFY(!w.BsaveClick());
    QCOMPARE(p.last().text, QStringLiteral("     请先选择客户！"));
    w.KhNum = "KH0001";
    w.kh->setText("王记's 10%_商行");
    QVERIFY(!w.BsaveClick());
    QCOMPARE(p.last().text, QStringLiteral("     请先选择仓库！"));
    w.CkNum = "CK0001";
    w.ck->setText("总仓");
    QVERIFY(!w.BsaveClick());
    QCOMPARE(p.last().text, QStringLiteral("     请选择商品明细！"));

    // An unknown code empties the line, which the save then drops.
    w.AddListClick();
    // An unknown code empties goodsnum rather than keeping XX.
    typeCell(w, 0, "goodsnum", "XX");
    QCOMPARE(w.DBGridEh1->value(0, "goodsnum").toString(), QString());
    // 2026-11-30 lies before NowDate 2026-12-01, so the period check refuses and names 2026-12.
    // Only after the date is moved does the empty line fail the lines check, and the line is
    // dropped.
    w.Billdate->setDate(QDate(2026, 11, 30));
    QVERIFY(!w.BsaveClick());
    QCOMPARE(p.last().text, QStringLiteral("当前业务月度期间：2026-12"));
    w.Billdate->setDate(QDate(2026, 12, 1));
    QVERIFY(!w.BsaveClick());
    QCOMPARE(p.last().text, QStringLiteral("     请选择商品明细！"));
    QCOMPARE(w.DBGridEh1->rowCount(), 0);
    QCOMPARE(f->scalar("select count(*) from B_Test").toInt(), 0);

    // A typed amount sets the price; a refused rate is set back to 100.
    w.AddListClick();
    w.AddListClick(); // no second line while the first has no goods
    QCOMPARE(w.DBGridEh1->rowCount(), 1);
    typeCell(w, 0, "goodsnum", "GS0001");
    typeCell(w, 0, "Quantity", 2);
    // An amount typed after the quantity sets the price: 20 / 2 = 10.
    typeCell(w, 0, "Unitsum", 20);
    QCOMPARE(w.DBGridEh1->value(0, "Price").toDouble(), 10.0);
    // A rate of 0 is refused with a message, and the cell goes back to 100.
    typeCell(w, 0, "Rebate", 0);
    QCOMPARE(p.last().text, QStringLiteral("折扣率必需在 100% 至  0%之间"));
    QCOMPARE(w.DBGridEh1->value(0, "Rebate").toDouble(), 100.0);
    // Fills sfkje with the bill total 20.00. The save that follows passes every check and stores
    // the date 2026-12-01.
    w.BtzdfkClick();
    QCOMPARE(w.sfkje->text(), QStringLiteral("20.00"));
    QVERIFY(w.BsaveClick());
    QCOMPARE(f->scalar("select Billdate from B_Test").toString(), QStringLiteral("2026-12-01"));
}

void tst_BillWindow::userWithoutAddRightSeesEmptyBrowseWindow()
{
    f->addUser("op", "", "操作员");
    QVERIFY(f->exec("delete from UserMod where Username='op' and Modname='测试单据'"));
    // Column order follows IsRun, Isadd and so on: op may run the bill, with ㄨ only in Isadd.
    QVERIFY(f->exec("insert into UserMod(Username,Modname,IsRun,Isadd,IsEdit,Isdel,Isfind,IsPrint) "
                    "values('op','测试单据','√','ㄨ','√','√','√','√')"));
    QVERIFY(f->open("T1", "op", "操作员"));
    ScriptedPrompter p;
    TTestBill w;
    w.show();
    w.openBill(QString(), OpenNew);
    // Without the add right, OpenNew falls back to browsing with no message, and only 新增, 打印,
    // stepping and 查找 stay enabled.
    QCOMPARE(w.EditState, int(BillBrowse));
    QVERIFY(p.calls().isEmpty());
    QVERIFY(w.Badd->isEnabled() && w.Bprint->isEnabled() && w.Btup->isEnabled() && w.Bfind->isEnabled());
    QVERIFY(!w.Bsave->isEnabled() && !w.Bedit->isEnabled() && !w.Bqx->isEnabled() && !w.Bdel->isEnabled());
    QVERIFY(!w.BaddClick());
    QCOMPARE(p.last().text, QStringLiteral("您无权操作该功能！"));
}

void tst_BillWindow::steppingAndClosedMonth()
{
    // The November bill has SetAcc 1 and the December bill 0; the pair drives the closed-month
    // checks and jzimg's visibility.
    QVERIFY(f->exec("insert into B_Test(Billnum,Billdate,khnum,SetAcc) values('CSDJ202611010001','2026-11-01','KH0001',1),"
                    "('CSDJ202612010001','2026-12-01','KH0001',0)"));
    QVERIFY(f->exec("insert into B_TestList(Billnum,Rownum,goodsnum,Quantity,Price,Unitsum) values"
                    "('CSDJ202611010001',1,'GS0001',1,3.5,3.5),('CSDJ202612010001',1,'GS0002',2,4,8)"));
    ScriptedPrompter p;
    TTestBill w;
    w.show();
    w.openBill("CSDJ202612010001", OpenBrowse);
    QCOMPARE(w.EditState, int(BillBrowse));
    QCOMPARE(w.DBGridEh1->rowCount(), 1);
    // Opened on the newest number, 后单 refuses as the last bill; 前单 then reaches the November bill
    // and refuses again there.
    QVERIFY(!w.BtdownClick());
    QCOMPARE(p.last().text, QStringLiteral("当前单据为末单！"));
    QVERIFY(w.BtupClick());
    QCOMPARE(w.Billnum->text(), QStringLiteral("CSDJ202611010001"));
    QVERIFY(w.jzimg->isVisible());
    QVERIFY(!w.BtupClick());
    QCOMPARE(p.last().text, QStringLiteral("当前单据为首单！"));
    // Closed month: edit and delete refused for the administrator too.
    QVERIFY(!w.BeditClick());
    QCOMPARE(p.last().text, QStringLiteral("该单据所在期间已结账，无法修改!"));
    QVERIFY(!w.BdelClick());
    QCOMPARE(p.last().text, QStringLiteral("该单据所在期间已结账，无法删除!"));
    QCOMPARE(f->scalar("select count(*) from B_Test").toInt(), 2);

    // A carried-over set shows its bills without 新增, 修改 and 删除; printing stays.
    QVERIFY(f->exec("update SysSetup set Sysover=1"));
    QVERIFY(OpenSettingsRow());
    QVERIFY(w.BtdownClick());
    QCOMPARE(w.Billnum->text(), QStringLiteral("CSDJ202612010001"));
    QVERIFY(!w.jzimg->isVisible());
    QVERIFY(!w.Badd->isEnabled() && !w.Bedit->isEnabled() && !w.Bdel->isEnabled() && w.Bprint->isEnabled());
}

void tst_BillWindow::openerOnAnOpenWindow_data()
{
    // Two characters, √ or ㄨ, split by mid() into IsRun and Isadd.
    QTest::addColumn<QString>("rights"); // IsRun Isadd of the operator
    QTest::addColumn<int>("answer");     // to the save question; -1 none asked
    QTest::addColumn<QString>("shown");  // the number the window shows afterwards
    QTest::addColumn<int>("saved");      // bills in the file afterwards

    QTest::newRow("run right refused") << "ㄨ√" << -1 << "自动编号" << 1;
    QTest::newRow("是 saves, then shows") << "√√" << 1 << "CSDJ202612010001" << 2;
    QTest::newRow("否 drops the input, then shows") << "√√" << 2 << "CSDJ202612010001" << 1;
    QTest::newRow("取消 keeps the input") << "√√" << 0 << "自动编号" << 1;
    QTest::newRow("no add right: the bill still shows") << "√ㄨ" << -1 << "CSDJ202612010001" << 1;
}

void tst_BillWindow::openerOnAnOpenWindow()
{
    QFETCH(QString, rights);
    QFETCH(int, answer);
    QFETCH(QString, shown);
    QFETCH(int, saved);
    QVERIFY(f->exec("insert into B_Test(Billnum,Billdate,khnum,cknum) values('CSDJ202612010001','2026-12-01','KH0001','CK0001')"));
    f->addUser("op", "", "操作员");
    QVERIFY(f->exec("delete from UserMod where Username='op' and Modname='测试单据'"));
    QVERIFY(f->exec("insert into UserMod(Username,Modname,IsRun,Isadd,IsEdit,Isdel) values('op','测试单据',?,?,'√','√')",
                    {rights.mid(0, 1), rights.mid(1, 1)}));
    QVERIFY(f->open("T1", "op", "操作员"));
    ScriptedPrompter p;
    QPointer<TTestBill> var;
    // The first call opens a new bill window without the run check. The second call, on the same
    // var, is expected to reach this same window, since w is inspected afterwards.
    TTestBill *w = ShowBillWindow(var, QString(), OpenNew, false);
    QVERIFY(w);
    // Only rows with an answer type a modified bill and queue that answer; in the other rows no
    // question may be put.
    if (answer >= 0) {
        // A bill being typed when another window asks for a bill.
        w->KhNum = "KH0001";
        w->AddListClick();
        w->DBGridEh1->setValue(0, "goodsnum", "GS0001");
        w->DBGridEh1->setValue(0, "goodsname", "可乐");
        w->DBGridEh1->setValue(0, "Quantity", 1);
        w->Modified = true;
        p.answer(answer);
    }
    // Returns non-null exactly when the IsRun character is √; with ㄨ the window keeps 自动编号.
    QCOMPARE(ShowBillWindow(var, "CSDJ202612010001", OpenBrowse, true) != nullptr, rights.at(0) == u'√');
    QCOMPARE(w->Billnum->text(), shown);
    QCOMPARE(f->scalar("select count(*) from B_Test").toInt(), saved);
    // Browse state is checked only where the window went on to show the saved bill.
    if (shown != "自动编号")
        QCOMPARE(w->EditState, int(BillBrowse));
    delete w;
}

void tst_BillWindow::otherPartyDropsLinkedLines()
{
    QVERIFY(f->exec("insert into T_kh(khnum,khname) values('KH0002','李记')"));
    QVERIFY(f->exec("insert into B_Test(Billnum,Billdate,khnum,cknum) values('CSDJ202612010001','2026-12-01','KH0001','CK0001')"));
    QVERIFY(f->exec("insert into B_TestList(Billnum,Rownum,goodsnum,Quantity,ordernum) values"
                    "('CSDJ202612010001',1,'GS0001',1,'XSDD202611010001'),('CSDJ202612010001',2,'GS0002',1,' ')"));
    ScriptedPrompter p;
    TTestBill w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.openBill("CSDJ202612010001", OpenBrowse);
    QVERIFY(w.BeditClick());
    // The same customer typed again keeps the lines; another one drops the linked line.
    for (const QString &typed : {QStringLiteral("kh0001"), QStringLiteral("李记")}) {
        w.kh->setFocus();
        w.KhTyped = true;
        w.kh->setText(typed);
        w.yg->setFocus();
    }
    QCOMPARE(w.KhNum, QStringLiteral("KH0002"));
    QCOMPARE(w.DBGridEh1->rowCount(), 1);
    QCOMPARE(w.DBGridEh1->value(0, "goodsnum").toString(), QStringLiteral("GS0002"));
    // A partly typed name empties the edit and keeps the lines.
    w.kh->setFocus();
    w.KhTyped = true;
    // 李 matches no customer name exactly, so the edit is emptied and no line is dropped.
    w.kh->setText("李");
    w.yg->setFocus();
    QCOMPARE(w.kh->text(), QString());
    QCOMPARE(w.DBGridEh1->rowCount(), 1);
}

void tst_BillWindow::lookupFindsResetsChooses()
{
    QVERIFY(f->exec("insert into T_kh(khnum,khname) values('KH0002','李记')"));
    QVERIFY(f->exec("insert into B_Test(Billnum,Billdate,khnum,cknum,czy,pjnum) values"
                    "('CSDJ202612010001','2026-12-01','KH0001','CK0001','Admin','FP-1'),"
                    "('CSDJ202612050001','2026-12-05','KH0002','CK0001','Admin',''),"
                    "('CSDJ202611200001','2026-11-20','KH0001','CK0001','Admin','')"));
    // Three Findbillcol rows give the lookup grid its three columns.
    QVERIFY(f->exec("insert into Findbillcol(Billtype,colnum,colname,colkey,colwidth) values"
                    "('测试单据',1,'单据编号','billnum',130),('测试单据',2,'单据日期','billdate',80),"
                    "('测试单据',3,'客户名称','khname',150)"));
    ScriptedPrompter p;
    TBill_findfrm dlg({"测试单据", "Q_Test", "", 1, false, true});
    auto numbers = [&dlg] {
        QStringList out;
        for (int r = 0; r < dlg.DBGridEh1->rowCount(); ++r)
            out << dlg.DBGridEh1->value(r, "Billnum").toString();
        return out;
    };
    QCOMPARE(dlg.DBGridEh1->columnCount(), 3);
    QVERIFY(!dlg.Pkh->isHidden() && dlg.Pgys->isHidden() && !dlg.Pck->isHidden() && dlg.Ppjtype->isHidden());
    // The open list holds only the bills dated from 2026-12-01, newest first; CSDJ202611200001 is
    // left out.
    QCOMPARE(numbers(), (QStringList{"CSDJ202612050001", "CSDJ202612010001"}));

    // The name with quote, percent and underscore finds exactly its own December bill.
    dlg.kh->setText("王记's 10%_商行");
    dlg.btFindClick();
    QCOMPARE(numbers(), QStringList{"CSDJ202612010001"});
    dlg.kh->clear();
    // fp- in the Billnum edit finds the bill whose pjnum is FP-1, ignoring case.
    dlg.Billnum->setText("fp-");
    dlg.btFindClick();
    QCOMPARE(numbers(), QStringList{"CSDJ202612010001"});
    dlg.Billnum->clear();

    const QList<QLineEdit *> edits = {dlg.Billnum, dlg.kh, dlg.ck, dlg.ywy, dlg.bm, dlg.zy};
    for (QLineEdit *e : edits) {
        // The quoted condition in each edit must match no bill and raise no message; objectName
        // names the edit that fails.
        e->setText("' or '1'='1");
        dlg.btFindClick();
        QVERIFY2(numbers().isEmpty(), qPrintable(e->objectName()));
        e->clear();
    }
    QVERIFY(p.calls().isEmpty());

    // Reset empties the conditions and leaves the list as it is.
    dlg.kh->setText("李记");
    // Moving Dtp1 back to 2026-11-01 with customer 李记 leaves just CSDJ202612050001.
    dlg.Dtp1->setDate(QDate(2026, 11, 1));
    dlg.btFindClick();
    QCOMPARE(numbers(), QStringList{"CSDJ202612050001"});
    // Reset empties kh and sets Dtp1 back to 2026-12-01 from NowDate, but leaves the last result
    // list in the grid.
    dlg.btczClick();
    QCOMPARE(dlg.kh->text(), QString());
    QCOMPARE(dlg.Dtp1->date(), QDate(2026, 12, 1));
    QCOMPARE(numbers(), QStringList{"CSDJ202612050001"});

    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    if (!shots.isEmpty()) {
        dlg.btFindClick();
        dlg.show();
        dlg.grab().save(QDir(shots).filePath("bill_lookup.png"));
    }
    // Choosing row 0 and pressing 确定 returns that row's number from chosenNumber.
    dlg.DBGridEh1->setCurrentRowIndex(0);
    dlg.BtentClick();
    QCOMPARE(dlg.chosenNumber(), numbers().first());
}

void tst_BillWindow::cancelAndClose_data()
{
    QTest::addColumn<bool>("editing"); // an edited saved bill, else a new one
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");   // -1: no question
    QTest::addColumn<QString>("number"); // shown afterwards
    // Raw EditState values; a cleared new window and a saved bill back in browse are both expected
    // to read 3.
    QTest::addColumn<int>("state");

    QTest::newRow("new, unchanged: cleared") << false << false << -1 << "自动编号" << 3;
    QTest::newRow("new, changed, 取消 keeps all") << false << true << 0 << "自动编号" << 1;
    QTest::newRow("new, changed, 否 clears") << false << true << 2 << "自动编号" << 3;
    QTest::newRow("new, changed, 是 saves") << false << true << 1 << "CSDJ202612130001" << 3;
    QTest::newRow("edit, unchanged: browse again") << true << false << -1 << "CSDJ202612010001" << 3;
    QTest::newRow("edit, changed, 取消 keeps editing") << true << true << 0 << "CSDJ202612010001" << 2;
}

void tst_BillWindow::cancelAndClose()
{
    QFETCH(bool, editing);
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(QString, number);
    QFETCH(int, state);
    QVERIFY(f->exec("insert into B_Test(Billnum,Billdate,khnum,cknum) values('CSDJ202612010001','2026-12-01','KH0001','CK0001')"));
    QVERIFY(f->exec("insert into B_TestList(Billnum,Rownum,goodsnum,Quantity,Price,Unitsum) values"
                    "('CSDJ202612010001',1,'GS0001',1,3.5,3.5)"));
    ScriptedPrompter p;
    TTestBill w;
    w.show();
    w.openBill(editing ? "CSDJ202612010001" : "", editing ? OpenBrowse : OpenNew);
    if (editing)
        QVERIFY(w.BeditClick());
    if (modified) {
        w.KhNum = "KH0001";
        w.kh->setText("王记's 10%_商行");
        if (!editing) {
            w.AddListClick();
            typeCell(w, 0, "goodsnum", "GS0001");
        }
        w.Modified = true;
    }
    if (answer >= 0)
        p.answer(answer);
    w.BqxClick();
    // A question is put exactly when the row queued an answer, i.e. only for a modified window.
    QCOMPARE(p.calls().size(), answer >= 0 ? 1 : 0);
    QCOMPARE(w.Billnum->text(), number);
    QCOMPARE(w.EditState, state);

    // Closing a changed bill asks; any answer but 确定 keeps the window open.
    if (w.EditState != BillBrowse && w.Modified) {
        p.answer(0);
        QVERIFY(!w.close());
        QCOMPARE(p.last().text, QStringLiteral("     单据未保存，是否退出?"));
        p.answer(1);
        QVERIFY(w.close());
    }
}

void tst_BillWindow::referencePrice()
{
    QStringList asked;
    // Replaces the reference-price lookup. It records goods, partner and mode, and returns 7.5 for
    // any question.
    setPriceReferenceHook([&asked](const QString &, const QString &goods, const QString &partner, int mode) {
        asked << QString("%1 %2 %3").arg(goods, partner).arg(mode);
        return QStringLiteral("7.5");
    });
    ScriptedPrompter p;
    TTestBill w;
    w.show();
    w.openBill(QString(), OpenNew);
    w.KhNum = "KH0001";
    w.AddListClick();
    typeCell(w, 0, "goodsnum", "GS0001");
    typeCell(w, 0, "Quantity", 2);
    QVERIFY(w.btreClick());
    // Asked once, for GS0001 and KH0001 with mode 1, giving Price 7.5 and Unitsum 7.5 × 2 = 15.
    QCOMPARE(asked, QStringList{"GS0001 KH0001 1"});
    QCOMPARE(w.DBGridEh1->value(0, "Price").toDouble(), 7.5);
    QCOMPARE(w.DBGridEh1->value(0, "Unitsum").toDouble(), 15.0);

    // An operator may be kept from reference prices.
    QVERIFY(f->exec("update SysSetup set UserNoCkz=1"));
    QVERIFY(OpenSettingsRow());
    loginContext().CurrentUserGroup = QStringLiteral("操作员");
    QVERIFY(!w.btreClick());
    QCOMPARE(p.last().text, QStringLiteral("您无权查看参考价格,请询问系统管理员！"));
    QCOMPARE(asked.size(), 1);
    // Clears the hook so that later slots are unaffected.
    setPriceReferenceHook({});
}

void tst_BillWindow::printOpensTheFormats()
{
    QVERIFY(f->exec("insert into B_Test(Billnum,Billdate,khnum,cknum) values('CSDJ202612010001','2026-12-01','KH0001','CK0001')"));
    ScriptedPrompter p;
    TTestBill w;
    w.show();
    w.openBill("CSDJ202612010001", OpenBrowse);
    QString caption;
    // Once TOth_Printfrm opens modally, its title is recorded and the dialog rejected, so
    // BprintClick returns without blocking the slot.
    whenModal<TOth_Printfrm>([&caption](TOth_Printfrm *dlg) {
        caption = dlg->windowTitle();
        dlg->reject();
    });
    QVERIFY(w.BprintClick());
    // The dialog title is the kind's caption followed by -报表格式选择.
    QCOMPARE(caption, QStringLiteral("测试单据-报表格式选择"));
}

QTEST_MAIN(tst_BillWindow)
#include "tst_billwindow.moc"
