/*
 * Table-driven checks of the bill window's shared logic. They cover the state each routine
 * applies, the add, edit, delete and save checks with their prompt texts, the month-closed lookup,
 * previous/next stepping, and resolving typed text to a party code and name. Rows that need data
 * open a Fixture and insert their own rows. checks and stepping install a ScriptedPrompter to
 * capture what would be shown. controls() turns a control bit set into the window's names so rows
 * read like the form.
 */
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradebills/billframe.h"
#include "tradebills/billparties.h"

#include <QtTest>

// Each _data slot feeds the slot of the same name, one row at a time.
class tst_BillFrame : public QObject
{
    Q_OBJECT
private slots:
    void stateTable_data();
    void stateTable();
    void checks_data();
    void checks();
    void monthClosedReadsTheShownBill();
    void stepping_data();
    void stepping();
    void partyResolution_data();
    void partyResolution();
    void employeeFillsDepartment();
};

namespace {

// Control names as the window shows them, for readable rows.
QString controls(unsigned set)
{
    // The fixed order means a bit set always yields names in this order, so the rows must list
    // names in it too.
    static const QList<QPair<unsigned, QString>> names = {
        {CtlAdd, "Badd"},     {CtlSave, "Bsave"},  {CtlEdit, "Bedit"},    {CtlCancel, "Bqx"},
        {CtlDelete, "Bdel"},  {CtlPrint, "Bprint"}, {CtlPrev, "Btup"},    {CtlNext, "Btdown"},
        {CtlChoice, "cb1"},   {CtlRefPrice, "btre"}, {CtlAutoPay, "btsk"}, {CtlPanels, "panels"},
    };
    QStringList out;
    // Bits missing from this table are dropped, so an unlisted flag would not appear in a
    // comparison.
    for (const auto &[bit, name] : names) {
        if (set & bit)
            out << name;
    }
    return out.join(' ');
}

} // namespace

void tst_BillFrame::stateTable_data()
{
    QTest::addColumn<BillRoutine>("routine");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("enable");
    QTest::addColumn<QString>("disable");
    QTest::addColumn<QString>("flags"); // clear, lockGrid, editableGrid as 0/1

    // Showing the form gives state 1, with only save and cancel on and no grid flags.
    QTest::newRow("FormShow") << BillRoutine::FormShow << 1 << "Bsave Bqx" << "Badd Bedit Bdel Bprint" << "000";
    QTest::newRow("ResetBill") << BillRoutine::ResetBill << 3 << "Badd Bedit Bdel Bprint" << "Bsave Bqx panels"
                               << "110";
    QTest::newRow("SetReadOnlyState") << BillRoutine::SetReadOnlyState << 3 << "Bprint"
                                      << "Badd Bsave Bedit Bqx Bdel btre btsk panels" << "010";
    QTest::newRow("SetBrowseState") << BillRoutine::SetBrowseState << 3
                                    << "Badd Bedit Bdel Bprint Btup Btdown cb1" << "Bsave Bqx panels" << "010";
    QTest::newRow("SetSavedState") << BillRoutine::SetSavedState << 3 << "Badd Bedit Bdel Bprint Btup Btdown cb1"
                                   << "Bsave Bqx panels" << "010";
    // Editing gives state 2 and makes the grid editable without clearing or locking it.
    QTest::newRow("SetEditState") << BillRoutine::SetEditState << 2 << "Bsave Bqx panels"
                                  << "Badd Bedit Bdel Bprint" << "001";
    // After a delete the window clears and locks the grid, and unlike browse it keeps only add,
    // print and cb1 on.
    QTest::newRow("ClearAfterDelete") << BillRoutine::ClearAfterDelete << 3 << "Badd Bprint cb1"
                                      << "Bsave Bedit Bqx Bdel panels" << "110";
    QTest::newRow("RestoreBrowseState") << BillRoutine::RestoreBrowseState << 3 << "Badd Bedit Bdel Bprint"
                                        << "Bsave Bqx panels" << "010";
}

void tst_BillFrame::stateTable()
{
    QFETCH(BillRoutine, routine);
    QFETCH(int, state);
    QFETCH(QString, enable);
    QFETCH(QString, disable);
    QFETCH(QString, flags);
    const BillStateEffect &e = billStateEffect(routine);
    QCOMPARE(e.state, state);
    QCOMPARE(controls(e.enable), enable);
    QCOMPARE(controls(e.disable), disable);
    // The flags are joined in clear, lockGrid, editableGrid order. For example, true, true, false
    // gives "110".
    QCOMPARE(QString("%1%2%3").arg(int(e.clear)).arg(int(e.lockGrid)).arg(int(e.editableGrid)), flags);
    // The label must follow from the state number alone.
    QCOMPARE(e.label, billStateLabel(state));
    // No routine may both enable and disable the same control.
    QCOMPARE(e.enable & e.disable, 0u);
}

void tst_BillFrame::checks_data()
{
    QTest::addColumn<QString>("check");    // add, edit, delete, save
    QTest::addColumn<QString>("user");     // Admin, or an operator with the named right refused
    QTest::addColumn<QString>("refused");  // right refused for the operator, empty for none
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("carriedOver");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("message");

    // first is also the period start set below, so first.addDays(-1) falls just outside the
    // period.
    const QDate first(2026, 12, 1);
    const QString none;
    QTest::newRow("add") << "add" << "Admin" << none << "" << 1 << false << false << first << true << "";
    QTest::newRow("add, carried over") << "add" << "Admin" << none << "" << 1 << true << false << first << false
                                       << "该账套已结转，不能添加数据!";
    QTest::newRow("add, right refused") << "add" << "op" << "Isadd" << "" << 1 << false << false << first << false
                                        << "您无权操作该功能！";
    // The 自动编号 placeholder counts as no bill shown, and this refusal wins over carried-over and
    // closed.
    QTest::newRow("edit, nothing shown") << "edit" << "Admin" << none << "自动编号" << 3 << true << true << first
                                         << false << "请选择单据,再执行修改操作！";
    QTest::newRow("edit, empty number") << "edit" << "Admin" << none << " " << 3 << false << false << first << false
                                        << "请选择单据,再执行修改操作！";
    // When carried over and closed are both set, the carried-over message is the one shown.
    QTest::newRow("edit, carried over before closed") << "edit" << "Admin" << none << "XSCK202612010001" << 3
                                                      << true << true << first << false << "该账套已结转，不能修改数据!";
    // A closed month refuses the edit even for Admin.
    QTest::newRow("edit, closed month also for Admin") << "edit" << "Admin" << none << "XSCK202612010001" << 3
                                                       << false << true << first << false
                                                       << "该单据所在期间已结账，无法修改!";
    QTest::newRow("edit, right refused") << "edit" << "op" << "IsEdit" << "XSCK202612010001" << 3 << false << false
                                         << first << false << "您无权操作该功能！";
    QTest::newRow("delete, nothing shown") << "delete" << "Admin" << none << "" << 3 << false << false << first
                                           << false << "请选择单据,再执行删除操作！";
    QTest::newRow("delete, carried over") << "delete" << "Admin" << none << "XSCK202612010001" << 3 << true << false
                                          << first << false << "该账套已结转，不能删除数据!";
    QTest::newRow("delete, closed month") << "delete" << "Admin" << none << "XSCK202612010001" << 3 << false << true
                                          << first << false << "该单据所在期间已结账，无法删除!";
    QTest::newRow("delete, right refused") << "delete" << "op" << "Isdel" << "XSCK202612010001" << 3 << false
                                           << false << first << false << "您无权操作该功能！";
    // Refusing IsEdit does not block a delete; only Isdel does.
    QTest::newRow("delete") << "delete" << "op" << "IsEdit" << "XSCK202612010001" << 3 << false << false << first
                            << true << "";
    QTest::newRow("save on the period's first day") << "save" << "Admin" << none << "" << 1 << false << false
                                                    << first << true << "";
    // The day before the period start is refused. text2 then shows that date, checked below.
    QTest::newRow("save before the period") << "save" << "Admin" << none << "" << 1 << false << false
                                            << first.addDays(-1) << false << "当前业务月度期间：2026-12";
    QTest::newRow("save in a carried-over set") << "save" << "Admin" << none << "" << 2 << true << false << first
                                                << false << "该账套已结转，不能添加数据!";
    QTest::newRow("save new without the add right") << "save" << "op" << "Isadd" << "" << 1 << false << false
                                                    << first << false << "您无权操作该功能！";
    QTest::newRow("save edit without the edit right") << "save" << "op" << "IsEdit" << "XSCK202612010001" << 2
                                                      << false << false << first << false << "您无权操作该功能！";
    // Saving an edit needs IsEdit, not Isadd, so refusing Isadd leaves it allowed.
    QTest::newRow("save edit without the add right") << "save" << "op" << "Isadd" << "XSCK202612010001" << 2
                                                     << false << false << first << true << "";
}

void tst_BillFrame::checks()
{
    QFETCH(QString, check);
    QFETCH(QString, user);
    QFETCH(QString, refused);
    QFETCH(QString, number);
    QFETCH(int, state);
    QFETCH(bool, carriedOver);
    QFETCH(bool, closed);
    QFETCH(QDate, date);
    QFETCH(bool, allowed);
    QFETCH(QString, message);

    Fixture f;
    // A non-Admin user gets a fresh UserMod row for 销售出库单 with all four rights granted. Then the
    // right named in refused is set to ㄨ.
    if (user != "Admin") {
        QVERIFY(f.open());
        f.addUser(user, "", "操作员");
        QVERIFY(f.exec("delete from UserMod where Username=? and Modname='销售出库单'", {user}));
        QVERIFY(f.exec("insert into UserMod(Username,Modname,IsRun,Isadd,IsEdit,Isdel) values(?,'销售出库单','√','√','√','√')",
                       {user}));
        // The column name comes straight from the row data, so refused must name a UserMod right
        // column.
        QVERIFY(f.exec(QString("update UserMod set %1='ㄨ' where Username=? and Modname='销售出库单'").arg(refused),
                       {user}));
    }
    QVERIFY(f.open("T1", user, user == "Admin" ? "管理员" : "操作员"));

    ScriptedPrompter p;
    BillCheckInput in;
    in.caption = QStringLiteral("销售出库单");
    in.numberText = number;
    in.state = state;
    in.carriedOver = carriedOver;
    in.shownBillClosed = closed;
    in.billDate = date;
    in.periodStart = QDate(2026, 12, 1);
    // Any check other than add, edit or delete runs the save check.
    bool result = false;
    if (check == "add")
        result = CheckBillAdd(in);
    else if (check == "edit")
        result = CheckBillEdit(in);
    else if (check == "delete")
        result = CheckBillDelete(in);
    else
        result = CheckBillSave(in);
    QCOMPARE(result, allowed);
    // Exactly one prompt is shown when a message is expected, and none when the check passes
    // silently.
    QCOMPARE(p.calls().size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(p.last().text, message);
    // The before-period refusal also carries the bill date and the reason in text2.
    if (check == "save" && !allowed && date < in.periodStart)
        QCOMPARE(p.last().text2, QStringLiteral("单据日期：2026-11-30\r\r单据日期早于当前业务期间，无法保存！"));
}

void tst_BillFrame::monthClosedReadsTheShownBill()
{
    Fixture f;
    QVERIFY(f.open());
    // Billnum is collated nocase, and the first lookup passes lower case with spaces yet still
    // finds the closed bill.
    QVERIFY(f.exec("create table B_Test(Billnum text collate nocase, SetAcc integer not null default 0)"));
    QVERIFY(f.exec("insert into B_Test values('XSCK202611010001',1),('XSCK202612010001',0)"));
    QVERIFY(BillMonthClosed("B_Test", " xsck202611010001 ").closed);
    QVERIFY(!BillMonthClosed("B_Test", "XSCK202612010001").closed);
    // A quoted injection string finds no row: read is NotFound rather than a match.
    QCOMPARE(BillMonthClosed("B_Test", "' or '1'='1").read, ReadResult::NotFound);
}

void tst_BillFrame::stepping_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("row");

    const QStringList three = {"A1", "A2", "A3"};
    // An empty list gives NoBills and row -1, whatever the shown number.
    QTest::newRow("empty list") << QStringList() << 3 << "A1" << -1 << true << int(BillStep::NoBills) << -1;
    // In state 1 (a new bill), both directions go to the newest bill, the last row.
    QTest::newRow("previous from a new bill: newest") << three << 1 << "自动编号" << 0 << true << int(BillStep::Show)
                                                      << 2;
    QTest::newRow("next from a new bill: newest") << three << 1 << "" << 0 << false << int(BillStep::Show) << 2;
    QTest::newRow("previous from a cleared window: newest") << three << 3 << "自动编号" << 2 << true
                                                            << int(BillStep::Show) << 2;
    QTest::newRow("previous from an empty number: newest") << three << 3 << " " << 1 << true << int(BillStep::Show)
                                                           << 2;
    // A2 is found at row 1, so previous gives row 0 and the current index 2 is ignored.
    QTest::newRow("previous") << three << 3 << "A2" << 2 << true << int(BillStep::Show) << 0;
    // Matching ignores case and trailing spaces, so "a2 " is row 1 and next gives 2.
    QTest::newRow("next while editing") << three << 2 << "a2 " << 0 << false << int(BillStep::Show) << 2;
    QTest::newRow("previous on the first") << three << 3 << "A1" << 2 << true << int(BillStep::AtFirst) << 0;
    QTest::newRow("next on the newest") << three << 3 << "A3" << 0 << false << int(BillStep::AtLast) << 2;
    // B9 is not listed, so the step starts from the current row 1 and next gives 2.
    QTest::newRow("number not in the list moves from the current row") << three << 3 << "B9" << 1 << false
                                                                       << int(BillStep::Show) << 2;
}

void tst_BillFrame::stepping()
{
    QFETCH(QStringList, numbers);
    QFETCH(int, state);
    QFETCH(QString, shown);
    QFETCH(int, current);
    QFETCH(bool, previous);
    QFETCH(int, outcome);
    QFETCH(int, row);
    const BillStep step = StepBill(numbers, state, shown, current, previous);
    QCOMPARE(int(step.outcome), outcome);
    QCOMPARE(step.row, row);

    ScriptedPrompter p;
    ShowStepMessage(step.outcome);
    // Indexed by outcome value; Show prompts nothing, hence the empty first entry.
    const QStringList texts = {"", "当前单据体无单据！", "当前单据为首单！", "当前单据为末单！"};
    QCOMPARE(p.texts().join(""), texts.at(outcome));
}

void tst_BillFrame::partyResolution_data()
{
    QTest::addColumn<int>("party");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // code|name

    const int kh = int(BillParty::Customer);
    // The exact name is found after trimming, with the quote, % and _ taken literally.
    QTest::newRow("exact name with quote, percent and underscore") << kh << " 王记's 10%_商行 " << "KH0001|王记's 10%_商行";
    QTest::newRow("code in another case") << kh << "kh0002" << "KH0002|李记";
    // A partial name gives an empty code and name but still a value, which the window uses to
    // empty the edit.
    QTest::newRow("part of a name empties the edit") << kh << "王记" << "|";
    QTest::newRow("injection matches nothing") << kh << "' or '1'='1" << "|";
    QTest::newRow("empty text") << kh << "  " << "|";
    QTest::newRow("supplier") << int(BillParty::Supplier) << "甲供应" << "SP0001|甲供应";
    QTest::newRow("account by name") << int(BillParty::Account) << "工商银行" << "0002|工商银行";
    QTest::newRow("department") << int(BillParty::Department) << "BM01" << "BM01|销售部";
    QTest::newRow("warehouse") << int(BillParty::Warehouse) << "总仓" << "CK0001|总仓";
}

void tst_BillFrame::partyResolution()
{
    QFETCH(int, party);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec("insert into T_kh(khnum,khname) values('KH0001','王记''s 10%_商行'),('KH0002','李记')"));
    QVERIFY(f.exec("insert into T_gys(gysnum,gysname) values('SP0001','甲供应')"));
    QVERIFY(f.exec("insert into T_bankkey(num,bankkey) values('0002','工商银行')"));
    QVERIFY(f.exec("insert into T_Dept(bmnum,bmname) values('BM01','销售部')"));
    QVERIFY(f.exec("insert into T_Storage(cknum,ckname) values('CK0001','总仓')"));
    const auto r = resolveBillParty(BillParty(party), text);
    // A value is required even when nothing matches; an empty code and name mean no party.
    QVERIFY(r.has_value());
    QCOMPARE(r->code + '|' + r->name, expected);
    // Round trip: looking the found code back up gives the same name.
    if (!r->code.isEmpty())
        QCOMPARE(billPartyByCode(BillParty(party), r->code).name, r->name);
}

void tst_BillFrame::employeeFillsDepartment()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec("insert into T_Dept(bmnum,bmname) values('BM01','销售部')"));
    // YG0002 has an empty department code.
    QVERIFY(f.exec("insert into T_Employee(ygnum,ygname,bmnum) values('YG0001','张三','BM01'),('YG0002','李四','')"));
    const auto e = employeeWithDepartment("YG0001");
    QVERIFY(e.has_value());
    QCOMPARE(QStringList({e->ygnum, e->ygname, e->bmnum, e->bmname}).join('|'), QStringLiteral("YG0001|张三|BM01|销售部"));
    // An employee without a department gives an empty bmnum.
    QCOMPARE(employeeWithDepartment("YG0002")->bmnum, QString());
    // An unknown employee gives no value at all.
    QVERIFY(!employeeWithDepartment("YG0009").has_value());
}

QTEST_MAIN(tst_BillFrame)
#include "tst_billframe.moc"
