// The sales bills reached the ways a clerk reaches them outside the bill
// windows: the navigation page's 销售单 and a bill number.
#include "salesshop.h"
#include "shell/windows/dhfrm.h"
#include "shell/windows/mainfrm.h"
#include "tradebills/openbill.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/bill_goodsoutorderfrm.h"
#include "tradebills/windows/tradebillcommands.h"

#include <QDir>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

// initTestCase registers the trade bill commands once, before either slot runs; each slot then
// builds its own SalesShop and ScriptedPrompter.
class tst_BillsFromShell : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerTradeBillCommands(); }
    void navigationPageOpensTheSalesOutBill();
    void billNumbersOpenTheirWindowsInBrowseState();
};

namespace {
// Saves a grab of the widget's top-level window into the directory named by OLMET_SCREENSHOTS;
// unset or empty, nothing is written.
void shot(QWidget *w, const QString &name)
{
    if (const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS"); !shots.isEmpty())
        w->window()->grab().save(QDir(shots).filePath(name));
}
} // namespace

void tst_BillsFromShell::navigationPageOpensTheSalesOutBill()
{
    SalesShop s;
    ScriptedPrompter p;
    // The settings row is reread after the update, so the main window built next sees
    // updowncall=0.
    s.f.exec("update SysSetup set updowncall=0 where Autoid=1");
    OpenSettingsRow();
    Tmainfrm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Dhfrm becomes non-null and visible only after the main window is shown, hence the wait of up
    // to five seconds.
    QVERIFY(QTest::qWaitFor([] { return Dhfrm && Dhfrm->isVisible(); }, 5000));
    Dhfrm->selectArea(NavigationArea::Sales);
    auto *button = Dhfrm->findChild<QToolButton *>("BTXSCK");
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([] { return Bill_goodsoutfrm && Bill_goodsoutfrm->isVisible(); }, 5000));
    // The button opens a new bill, which shows 自动编号 until it is saved.
    QCOMPARE(Bill_goodsoutfrm->Billnum->text(), QStringLiteral("自动编号"));
    QCOMPARE(Bill_goodsoutfrm->EditState, int(BillNew));
    shot(&w, "navigation_sales_out.png");
    w.close();
}

void tst_BillsFromShell::billNumbersOpenTheirWindowsInBrowseState()
{
    SalesShop s;
    ScriptedPrompter p;
    SalesOrderBill o = SalesShop::order({SalesShop::line("G1", 5, 10)});
    QVERIFY(!s.save(o).isEmpty());
    // The sales-out line refers to the order's number and its row 1, taking 2 of the 5 ordered.
    SalesOutBill b = SalesShop::salesOut({SalesShop::line("G1", 2, 10, o.billnum, 1)});
    QVERIFY(!s.save(b).isEmpty());
    // Lower case, short and unknown numbers open nothing.
    for (const QString &n : {QStringLiteral("xsck202403150001"), QStringLiteral("XSC"), QStringLiteral("合计"),
                             QStringLiteral("ZJHX202403150001")})
        QVERIFY(!OpenBillByNumber("test", n));
    // None of the refused numbers may raise any message.
    QVERIFY(p.calls().isEmpty());
    QVERIFY(OpenBillByNumber("test", o.billnum));
    QVERIFY(Bill_goodsoutorderfrm);
    QCOMPARE(Bill_goodsoutorderfrm->Billnum->text(), o.billnum);
    // Opening by number shows the saved bill in browse state, not as an edit.
    QCOMPARE(Bill_goodsoutorderfrm->EditState, int(BillBrowse));
    QVERIFY(OpenBillByNumber("test", b.billnum));
    QVERIFY(Bill_goodsoutfrm);
    QCOMPARE(Bill_goodsoutfrm->Billnum->text(), b.billnum);
    QCOMPARE(Bill_goodsoutfrm->EditState, int(BillBrowse));
    shot(Bill_goodsoutfrm, "sales_out_by_number.png");
    // Both windows opened by number are deleted here, before the SalesShop they read from is
    // destroyed.
    delete Bill_goodsoutorderfrm.data();
    delete Bill_goodsoutfrm.data();
}

QTEST_MAIN(tst_BillsFromShell)
#include "tst_billsfromshell.moc"
