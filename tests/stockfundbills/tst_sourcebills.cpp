// The source bills a receipt, payment or write-off may settle: which list a
// caller and kind get, what is offered from the stored open-item views, and
// the picker dialog handing the ticked rows back.
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "stockfundbills/sourcebills.h"
#include "stockfundbills/windows/sel_headbillfrm.h"
#include "support/fixture.h"
#include "support/guitest.h"
#include "support/scriptedprompter.h"
#include "tradebills/openbill.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Customer KH01 (城东批发部):
//   opening receivable 500 (QCYS-KH01, dated at the start 2026-03-01)
//   XSCK..01 1000 less 50 discount, 300 received       -> open 650
//   XSCK..02 200, received in full                      -> not offered
//   XSTH..01 return of 200, nothing refunded            -> open -200
//   YSTZ..01 receivable increase 70                     -> open 70
//   advance XSSK..06 600, 100 refunded                  -> left 500
//   advance XSSK..07 50, refunded in full               -> not offered
//   opening advance 80 (QCYUS-KH01)
// Customer OTHER: XSCK..03 99 open. Customer KH02: nothing.
// Supplier GY01: CGRK..01 500 open, CGTH..01 return 50, prepayment JHFK..01 300.
bool build(Fixture &f)
{
    // n builds a 16-character bill number from a four-letter code, the fixed ten-digit middle and
    // a two-digit index, so n("XSCK", 1) gives "XSCK202603100001"; describe and the dialog tests
    // rely on that shape and length.
    auto n = [](const char *code, int i) { return QString::fromLatin1(code) + "2026031000" + QString::number(i).rightJustified(2, '0'); };
    // money inserts a receipt header and line inserts one settlement line against a source bill;
    // XSSK01 pays 300 of XSCK01 and 200 of XSCK02, which leaves XSCK02 fully settled, so it is
    // never offered.
    const QString money = "insert into B_Get(Billnum,Billdate,khnum,GetType,Getsum,oldtrue) values(?,?,?,?,?,0)";
    const QString line = "insert into B_Getlist(Billnum,oldBillnum,oldBilltype,ThisGet,oldtrue) values(?,?,?,?,0)";
    // The && chain stops at the first exec that fails, so build returns false and the caller's
    // QVERIFY ends the test before any list is read; the opening receivable and advance on T_kh
    // are what appear as QCYS-KH01 and QCYUS-KH01.
    return f.exec("update SysSetup set StartDate='2026-03-01'")
           && f.exec("insert into T_kh(khnum,khname,Qcys,Qcyus) values('KH01','城东批发部',500,80),"
                     "('OTHER','别家',0,0),('KH02','空户',0,0)")
           && f.exec("insert into T_gys(gysnum,gysname) values('GY01','北方供应')")
           && f.exec("insert into B_Goodsout(Billnum,Billdate,khnum,Totsum,yhje) values(?,?,?,?,?)",
                     {n("XSCK", 1), "2026-03-10", "KH01", 1000, 50})
           && f.exec("insert into B_Goodsout(Billnum,Billdate,khnum,Totsum,yhje) values(?,?,?,?,?)",
                     {n("XSCK", 2), "2026-03-11", "KH01", 200, 0})
           && f.exec("insert into B_Goodsout(Billnum,Billdate,khnum,Totsum,yhje) values(?,?,?,?,?)",
                     {n("XSCK", 3), "2026-03-11", "OTHER", 99, 0})
           && f.exec("insert into B_Goutback(Billnum,Billdate,khnum,Totsum) values(?,?,?,?)",
                     {n("XSTH", 1), "2026-03-12", "KH01", 200})
           && f.exec("insert into B_Cwyskchange(Billnum,Billdate,khnum,Tztype,Tzsum) values(?,?,?,?,?)",
                     {n("YSTZ", 1), "2026-03-13", "KH01", "应收款增加", 70})
           && f.exec(money, {n("XSSK", 1), "2026-03-14", "KH01", "销售收款", 500})
           && f.exec(line, {n("XSSK", 1), n("XSCK", 1), "销售出库", 300})
           && f.exec(line, {n("XSSK", 1), n("XSCK", 2), "销售出库", 200})
           && f.exec(money, {n("XSSK", 6), "2026-03-08", "KH01", "预收款", 600})
           && f.exec(money, {n("XSSK", 7), "2026-03-09", "KH01", "预收款", 50})
           && f.exec(money, {n("XSSK", 8), "2026-03-16", "KH01", "预收退款", 150})
           && f.exec(line, {n("XSSK", 8), n("XSSK", 6), "预收款", 100})
           && f.exec(line, {n("XSSK", 8), n("XSSK", 7), "预收款", 50})
           && f.exec("insert into B_Goodsin(Billnum,Billdate,gysnum,Totsum,yhje) values(?,?,?,?,?)",
                     {n("CGRK", 1), "2026-03-10", "GY01", 500, 0})
           && f.exec("insert into B_Ginback(Billnum,Billdate,gysnum,Totsum) values(?,?,?,?)",
                     {n("CGTH", 1), "2026-03-11", "GY01", 50})
           && f.exec("insert into B_Pay(Billnum,Billdate,gysnum,PayType,Paysum,oldtrue) values(?,?,?,?,?,0)",
                     {n("JHFK", 1), "2026-03-12", "GY01", "预付款", 300});
}

// number:total:settled:discount:open|... with the date-numbered middle dropped.
QString describe(const QVector<SourceBillRow> &rows)
{
    // Builds one number:total:settled:discount:open entry per row in the order given, so comparing
    // strings also checks the oldest-first order.
    QStringList out;
    for (const SourceBillRow &r : rows) {
        // Only a 16-character number is shortened to its code plus last two digits
        // (XSCK202603100001 reads XSCK01); QCYS-KH01 and hand-made rows such as " XSTH01 " pass
        // through unchanged.
        const QString number = r.number.size() == 16 ? r.number.left(4) + r.number.right(2) : r.number;
        out << QStringLiteral("%1:%2:%3:%4:%5").arg(number).arg(r.total).arg(r.settled).arg(r.discount).arg(r.open);
    }
    return out.join('|');
}

// Reads a source list through the same statement and row mapping the dialog uses; *ok stays true
// when no statement exists, which is how an unknown caller or a mismatched kind yields an empty
// list that still passes QVERIFY(ok).
QVector<SourceBillRow> readList(const QString &caller, const QString &kind, const QString &code, bool *ok)
{
    QVector<SourceBillRow> rows;
    *ok = true;
    const SourceStatement st = sourceListStatement(caller, kind, code);
    if (st.sql.isEmpty())
        return rows;
    SqlQuery q;
    *ok = q.open(st.sql, st.params);
    for (bool more = q.first(); *ok && more; more = q.next())
        rows << sourceBillRowOf(sourceListOf(caller, kind), [&q](const QString &field) { return q.value(field); });
    return rows;
}

// Only number and open are set; every other amount keeps its default, which is why describe prints
// these rows as number:0:0:0:0.
SourceBillRow row(const QString &number, double open = 0)
{
    SourceBillRow r;
    r.number = number;
    r.open = open;
    return r;
}

// Flushes pending deferred deletions so objects scheduled with deleteLater during the test are
// destroyed before the slot returns.
void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

class tst_SourceBills : public QObject
{
    Q_OBJECT
private slots:
    void offeredItems_data();
    void offeredItems();
    void countText_data();
    void countText();
    void rowsToAddSkipsPresent();
    void addSourceLines_data();
    void addSourceLines();
    void selectAllAndConfirm();
    void emptyList_data();
    void emptyList();
    void failedReadRefuses();
    void viewSource();
};

void tst_SourceBills::offeredItems_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    // Oldest first; settled items and other parties' never.
    QTest::newRow("receipt: every open item")
        << "Bill_getfrm" << "销售收款" << "KH01"
        << "QCYS-KH01:500:0:0:500|XSCK01:1000:300:50:650|XSTH01:-200:0:0:-200|YSTZ01:70:0:0:70";
    // A customer write-off sees only sales-out bills, so the opening item, the return XSTH01 and
    // the adjustment YSTZ01 drop out.
    QTest::newRow("customer write-off: sales-out only") << "khhx" << "销售收款" << "KH01" << "XSCK01:1000:300:50:650";
    // XSSK06 shows 600 less the 100 refunded, 500 open; XSSK07 was 50 with 50 refunded, which
    // leaves nothing, so it is absent.
    QTest::newRow("receipt refund: advances left") << "Bill_getfrm" << "预收退款" << "KH01"
                                                   << "QCYUS-KH01:80:0:0:80|XSSK06:600:100:0:500";
    QTest::newRow("customer write-off: advances") << "khhx" << "预收退款" << "KH01"
                                                  << "QCYUS-KH01:80:0:0:80|XSSK06:600:100:0:500";
    QTest::newRow("another customer") << "Bill_getfrm" << "销售收款" << "OTHER" << "XSCK03:99:0:0:99";
    QTest::newRow("payment: every open item") << "Bill_payfrm" << "采购付款" << "GY01"
                                              << "CGRK01:500:0:0:500|CGTH01:-50:0:0:-50";
    QTest::newRow("supplier write-off: purchase-in only") << "gyshx" << "采购付款" << "GY01" << "CGRK01:500:0:0:500";
    QTest::newRow("payment refund: prepayments") << "Bill_payfrm" << "预付退款" << "GY01" << "JHFK01:300:0:0:300";
    // Pairings with no statement expect "", an empty list rather than a failed read.
    QTest::newRow("supplier caller, customer kind") << "Bill_payfrm" << "销售收款" << "KH01" << "";
    QTest::newRow("customer caller, supplier kind") << "khhx" << "预付退款" << "GY01" << "";
    QTest::newRow("unknown caller") << "Bill_othhxfrm" << "销售收款" << "KH01" << "";
    QTest::newRow("no party") << "Bill_getfrm" << "销售收款" << "" << "";
}

void tst_SourceBills::offeredItems()
{
    QFETCH(QString, caller);
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(build(f));
    bool ok = false;
    const QVector<SourceBillRow> rows = readList(caller, kind, code, &ok);
    QVERIFY(ok);
    QCOMPARE(describe(rows), expected);
    for (const SourceBillRow &r : rows)
        QCOMPARE(r.advance, kind.startsWith(u"预"));
}

void tst_SourceBills::countText_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("expected");
    QTest::newRow("receivables") << "Bill_getfrm" << "销售收款" << 3 << "客户：城东 共有：3条应收数据";
    QTest::newRow("advances") << "khhx" << "预收退款" << 1 << "客户：城东 共有：1条预收数据";
    // The party name is the same in every row; only the party label and the noun follow caller and
    // kind, and a count of zero replaces the whole text.
    QTest::newRow("payables") << "gyshx" << "采购付款" << 2 << "供应商：城东 共有：2条应付数据";
    QTest::newRow("prepayments") << "Bill_payfrm" << "预付退款" << 12 << "供应商：城东 共有：12条预付数据";
    QTest::newRow("nothing") << "Bill_getfrm" << "销售收款" << 0 << "没有可选择的数据!";
}

void tst_SourceBills::countText()
{
    QFETCH(QString, caller);
    QFETCH(QString, kind);
    QFETCH(int, rows);
    QFETCH(QString, expected);
    // Works from the list layout alone, so no fixture or database is needed.
    QCOMPARE(sourceCountText(sourceListOf(caller, kind), QStringLiteral("城东"), rows), expected);
}

void tst_SourceBills::rowsToAddSkipsPresent()
{
    // Trace: XSCK01 is kept; qcys-kh01 matches "QCYS-KH01 " once trimmed and case-folded; " XSTH01
    // " is kept as typed; "" is skipped; "XSTH01" repeats " XSTH01 " after trimming; YSTZ01
    // matches ystz01.
    const QVector<SourceBillRow> picked = {row("XSCK01"), row("qcys-kh01"), row(" XSTH01 "), row(""), row("XSTH01"),
                                           row("YSTZ01")};
    // Numbers match trimmed and without case (a row comes back as given); a repeated
    // pick and an empty number add nothing.
    QCOMPARE(describe(rowsToAdd({"QCYS-KH01 ", "", "ystz01"}, picked)), "XSCK01:0:0:0:0| XSTH01 :0:0:0:0");
    QCOMPARE(rowsToAdd({}, {}).size(), 0);
}

void tst_SourceBills::addSourceLines_data()
{
    QTest::addColumn<QStringList>("lines"); // oldbillnum of each line
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("added");
    // With no lines, current is -1 and every picked row is appended.
    QTest::newRow("empty list") << QStringList{} << -1 << QStringList{"A", "B", "C"} << 3;
    QTest::newRow("empty current line filled first") << QStringList{""} << 0 << QStringList{"A", "B", "C"} << 3;
    QTest::newRow("current line names a source") << QStringList{"X"} << 0 << QStringList{"X", "A", "B", "C"} << 3;
    // Trace: B is already present and skipped, A fills the empty current line at index 1, and C is
    // appended, so two are added and the order is B, A, C.
    QTest::newRow("present skipped, empty line filled")
        << QStringList{"B", ""} << 1 << QStringList{"B", "A", "C"} << 2;
    QTest::newRow("all present") << QStringList{"C", "A", "B"} << 0 << QStringList{"C", "A", "B"} << 0;
}

void tst_SourceBills::addSourceLines()
{
    QFETCH(QStringList, lines);
    QFETCH(int, current);
    QFETCH(QStringList, expected);
    QFETCH(int, added);
    QVector<FundBillLine> target;
    for (const QString &n : lines) {
        FundBillLine l;
        l.oldbillnum = n;
        // Lines with an empty number get a remark so the test can see that a filled line has its
        // old content cleared.
        l.rem = n.isEmpty() ? QStringLiteral("typed") : QString();
        target << l;
    }
    // Opens of 10, 20 and -5 are used so each added line's no can be matched to its source, the
    // negative one included; the return value is the count added.
    QCOMPARE(::addSourceLines(target, current, {row("A", 10), row("B", 20), row("C", -5)}), added);
    QStringList numbers;
    for (const FundBillLine &l : target)
        numbers << l.oldbillnum;
    QCOMPARE(numbers, expected);
    // current is passed by reference and must end on the last line in every row, including "all
    // present", where nothing is added.
    QCOMPARE(current, int(target.size()) - 1);
    for (const FundBillLine &l : target) {
        // Only lines whose number was not in the input are checked, meaning the appended lines and
        // the one empty line that was filled.
        if (!lines.contains(l.oldbillnum)) {
            QVERIFY(l.rem.isEmpty()); // a filled line starts over
            QCOMPARE(l.thisAmount, 0.0);
            QCOMPARE(l.no, l.oldbillnum == u"A" ? 10.0 : l.oldbillnum == u"B" ? 20.0 : -5.0);
        }
    }
}

// 全选 then 确定(&Z): every listed item comes back oldest first, less the
// sources the bill holds already.
void tst_SourceBills::selectAllAndConfirm()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(build(f));
    ScriptedPrompter p;
    QVector<SourceBillRow> rows;
    bool checked = false;
    // The handler must be registered before SelectSourceBills, because it runs when that call
    // shows the dialog modally.
    whenModal<TSel_headbillfrm>([&checked](TSel_headbillfrm *dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("选择应收款单据"));
        QCOMPARE(dlg->Label2->text(), QStringLiteral("应收款单据选择"));
        // The count is 4 because the held source XSTH202603100001 is still listed in the grid; it
        // is only left out of the rows handed back.
        QCOMPARE(dlg->Label1->text(), QStringLiteral("客户：城东批发部 共有：4条应收数据"));
        QCOMPARE(dlg->shownGrid(), dlg->DBGridEh3);
        QVERIFY(dlg->DBGridEh3->isVisible());
        // The receipt kind shows only grid 3, and the view-source button is visible for it.
        QVERIFY(!dlg->DBGridEh1->isVisible() && !dlg->DBGridEh2->isVisible() && !dlg->DBGridEh4->isVisible());
        QVERIFY(dlg->Btaddlb->isVisible());
        dlg->FlatSpeedButton2->click();
        // checked proves the handler ran before the dialog returned.
        checked = true;
        dlg->Btsel->click();
    });
    rows = SelectSourceBills("Bill_getfrm", "KH01", "城东批发部", "销售收款", {"XSTH202603100001"});
    QVERIFY(checked);
    // Every ticked row comes back except XSTH01, which the bill already holds.
    QCOMPARE(describe(rows), "QCYS-KH01:500:0:0:500|XSCK01:1000:300:50:650|YSTZ01:70:0:0:70");
    // A successful pick raises no prompt.
    QVERIFY(p.calls().isEmpty());

    // One row ticked by hand in the advances; 查看源单 has no source to show there.
    TSel_headbillfrm dlg("Bill_getfrm", "KH01", "城东批发部", "预收退款");
    // An advance kind switches to grid 4 and hides the view-source button.
    QCOMPARE(dlg.windowTitle(), QStringLiteral("选择预收款单据"));
    QCOMPARE(dlg.shownGrid(), dlg.DBGridEh4);
    QVERIFY(dlg.Btaddlb->isHidden());
    // The two advances are QCYUS-KH01 and then XSSK06, oldest first, so index 1 is XSSK06.
    QCOMPARE(dlg.DBGridEh4->rowCount(), 2);
    dlg.DBGridEh4->setValue(1, "selects", 1);
    dlg.Btsel->click();
    // Only the ticked row is returned, and it carries the advance flag.
    QCOMPARE(describe(dlg.chosenRows()), "XSSK06:600:100:0:500");
    QVERIFY(dlg.chosenRows().first().advance);
    settle();
}

void tst_SourceBills::emptyList_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    QTest::newRow("nothing open") << "Bill_getfrm" << "销售收款" << "KH02";
    // KH01 is not a supplier, so a supplier prepayment list for it is empty.
    QTest::newRow("no prepayment") << "gyshx" << "预付退款" << "KH01";
    // The receipt caller with a purchase kind gets no statement at all.
    QTest::newRow("side and kind disagree") << "Bill_getfrm" << "采购付款" << "KH01";
}

void tst_SourceBills::emptyList()
{
    QFETCH(QString, caller);
    QFETCH(QString, kind);
    QFETCH(QString, code);
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(build(f));
    ScriptedPrompter p;
    TSel_headbillfrm dlg(caller, code, "空户", kind);
    // An empty list shows the no-data text instead of a count.
    QCOMPARE(dlg.Label1->text(), QStringLiteral("没有可选择的数据!"));
    // Selecting all and confirming on an empty grid hands back nothing and raises no prompt.
    dlg.FlatSpeedButton2->click();
    dlg.Btsel->click();
    QVERIFY(dlg.chosenRows().isEmpty());
    QVERIFY(p.calls().isEmpty());
}

void tst_SourceBills::failedReadRefuses()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(build(f));
    ScriptedPrompter p;
    // The failure setting is armed only around construction, where the dialog reads its list.
    setFailAtStatement(1);
    TSel_headbillfrm dlg("Bill_getfrm", "KH01", "城东批发部", "销售收款");
    setFailAtStatement(0);
    // The failed read shows one connection-error prompt, leaves the grid empty and falls back to
    // the no-data label.
    QCOMPARE(p.texts(), QStringList{"数据库连接错误！请重新登录！"});
    QCOMPARE(dlg.DBGridEh3->rowCount(), 0);
    QCOMPARE(dlg.Label1->text(), QStringLiteral("没有可选择的数据!"));
}

// 查看源单: the opening item has no bill and the dialog stays; a bill opens
// through its opener and the dialog closes without handing anything back.
void tst_SourceBills::viewSource()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(build(f));
    ScriptedPrompter p;
    QStringList opened;
    // The stub records owner:number for XSCK bills and ignores the int argument.
    registerBillOpener("XSCK", [&opened](const QString &owner, const QString &number, int) {
        opened << owner + ":" + number;
    });
    {
        TSel_headbillfrm dlg("Bill_getfrm", "KH01", "城东批发部", "销售收款");
        dlg.show();
        // Row 0 is the opening item QCYS-KH01, which has no source bill, so a warning with icon 2
        // is shown and the dialog stays open.
        dlg.DBGridEh3->setCurrentRowIndex(0);
        dlg.Btaddlb->click();
        QCOMPARE(p.texts(), QStringList{"期初数据无源单！"});
        QCOMPARE(p.last().icon, 2);
        QVERIFY(dlg.isVisible());
        QVERIFY(opened.isEmpty());

        // Row 1 is XSCK01; its opener gets the dialog's owner name and the full number, and the
        // dialog then closes as Rejected with nothing chosen.
        dlg.DBGridEh3->setCurrentRowIndex(1);
        dlg.Btaddlb->click();
        QCOMPARE(opened, QStringList{"Sel_headbillfrm:XSCK202603100001"});
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(dlg.chosenRows().isEmpty());
        QCOMPARE(p.calls().size(), 1);
    }
    {
        // Nothing listed: the button just closes.
        TSel_headbillfrm dlg("Bill_getfrm", "KH02", "空户", "销售收款");
        dlg.show();
        // With no rows the button only closes the dialog; the prompt count is still the 1 from the
        // first block.
        dlg.Btaddlb->click();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(p.calls().size(), 1);
    }
    // The opener is replaced with an empty function before opened, which the lambda captures by
    // reference, goes out of scope.
    registerBillOpener("XSCK", {});
    settle();
}

// QTEST_MAIN runs every private slot, and the .moc include supplies the meta-object code Q_OBJECT
// needs for a class declared in a .cpp file.
QTEST_MAIN(tst_SourceBills)
#include "tst_sourcebills.moc"
