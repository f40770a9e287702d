/*
 * Drives purchase orders and purchase-in bills through the same check-then-write calls the bill
 * windows make, each test on a freshly opened account set, and compares the resulting rows, prompt
 * texts and balances with fixed expectations. A Step describes one action of a case, PurchaseShop
 * turns it into a bill and runs the save, edit or delete path, and rows() and touchedTables()
 * render the database as text that can be compared. Each ScriptedPrompter is built with a list of
 * scripted answers and records its prompts, and lastPrompt reads the latest one. Further tests
 * cover refusals, order advances, receipts from orders, moving-average cost, rollback when a
 * statement fails, a seeded random run and master-data locks.
 */
#include "masterdata/goods.h"
#include "masterdata/parties.h"
#include "masterdata/staff.h"
#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradebills/balances.h"
#include "tradebills/billframe.h"
#include "tradebills/purchasebills.h"
#include "tradebills/salesbills.h"

#include <QRandomGenerator>
#include <QtTest>

#include <functional>

namespace {

// One step of a case, as the windows run it: the checks, then the write.
struct Step
{
    // Kind selects the branch in saveAndDelete; Order, SellDown and NegativeStock ignore bill, and
    // the default Save matches the save() helper.
    enum Kind { Order, Save, Edit, Delete, SellDown, NegativeStock } kind = Save;
    // Counts only purchase-ins whose save succeeded, from zero; refused saves and edits do not
    // advance it, so edit(0, ...) always targets the first bill that landed.
    int bill = 0; // Edit, Delete: the n-th purchase-in saved in the case
    QString supplier = QStringLiteral("SP0001");
    QString account = QStringLiteral("0002");
    // For a SellDown step, paid holds the quantity left in stock instead of a payment, as
    // sellDown() and the SellDown branch use it.
    double paid = 0, discount = 0;
    // Fields beyond quantity and price are optional; lineOf sets the order link only when all
    // seven are present.
    QStringList lines; // "goods quantity price [rebate tax [order row]]"
    // The expected result of the step's save, edit or delete; refused() clears it.
    bool ok = true;
    // Compared with lastPrompt() of that step's own prompter, so it must match the prompt text
    // exactly, including spaces and the "\r" separators.
    QString prompt; // text (and second line after "/") of the last prompt, empty for none
};

// An Order step only uses its lines; orderBill() is then called without an advance, so the order
// writes no payment.
Step order(const QStringList &lines) { return Step{Step::Order, 0, "SP0001", "0002", 0, 0, lines, true, {}}; }
Step save(double paid, double discount, const QStringList &lines, const QString &supplier = "SP0001",
          const QString &account = "0002")
{
    return Step{Step::Save, 0, supplier, account, paid, discount, lines, true, {}};
}
Step edit(int bill, double paid, double discount, const QStringList &lines, const QString &supplier = "SP0001",
          const QString &account = "0002")
{
    return Step{Step::Edit, bill, supplier, account, paid, discount, lines, true, {}};
}
// Takes the index of a saved purchase-in, counted the same way as Step::bill.
Step deleteBill(int bill) { return Step{Step::Delete, bill, {}, {}, 0, 0, {}, true, {}}; }
// A sale elsewhere leaves this much of the first line's goods in stock.
Step sellDown(double left) { return Step{Step::SellDown, 0, {}, {}, left, 0, {}, true, {}}; }
// Switches the set to allow negative stock for the steps that follow.
Step negativeStock() { return Step{Step::NegativeStock, 0, {}, {}, 0, 0, {}, true, {}}; }
// Marks a step that must fail and name the prompt that explains the refusal.
Step refused(Step s, const QString &prompt)
{
    s.ok = false;
    s.prompt = prompt;
    return s;
}
// Unlike refused(), the step still has to succeed; only the prompt shown on the way is checked.
Step asked(Step s, const QString &prompt)
{
    s.prompt = prompt;
    return s;
}

// Builds a bill line from "goods quantity price [rebate tax [order row]]"; any goods code other
// than GS0001 gets the second fixture name.
TradeBillLine lineOf(const QString &spec)
{
    const QStringList p = spec.split(' ');
    TradeBillLine l;
    l.line.goodsnum = p[0];
    l.line.goodsname = p[0] == "GS0001" ? QStringLiteral("可乐") : QStringLiteral("雪碧");
    // A missing rebate means 100 and a missing tax means 0, so "GS0001 10 10" yields an amount of
    // 100.
    const double rebate = p.size() > 3 ? p[3].toDouble() : 100;
    const double tax = p.size() > 4 ? p[4].toDouble() : 0;
    l.line.Rebate = rebate;
    l.line.Tax = tax;
    // CalcTradeRowAmount fills in the line's quantity, price and derived amounts; the tests later
    // read Quantity, Unitsum, Rebatesum and Taxsum from it.
    CalcTradeRowAmount(l.line, p[1].toDouble(), p[2].toDouble(), rebate, tax);
    // The order link needs seven fields; a six-field spec silently leaves the line unlinked.
    if (p.size() > 6) {
        l.ordernum = p[5];
        l.orderRow = p[6].toInt();
    }
    return l;
}

// Fifteen significant digits with 'g' print 100 as "100" and 30.51 as "30.51", which keeps binary
// rounding noise out of the expected texts.
QString figure(double x) { return QString::number(x, 'g', 15); }

// Rows of a statement as "a|b|c" lines joined by "; ".
QString rows(const QString &sql)
{
    SqlQuery q;
    // A distinct marker on failure, so an unreadable statement can never pass for the empty text
    // that means "no rows".
    if (!q.open(sql))
        return QStringLiteral("<unreadable>");
    QStringList out;
    for (bool more = q.first(); more; more = q.next()) {
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c) {
            const QVariant v = q.valueAt(q.at(), c);
            // Double cells go through figure(); other cells use QVariant::toString, so a null cell
            // shows as nothing between two bars.
            cells << (v.typeId() == QMetaType::Double ? figure(v.toDouble()) : v.toString());
        }
        out << cells.join('|');
    }
    return out.join(QStringLiteral("; "));
}

// Every table a purchase-in touches, in a fixed order.
QStringList touchedTables()
{
    // Each entry is one table rendered by rows(); the order here must match tableNames and the
    // expected column of saveAndDelete_data, which are compared by index.
    return {rows("select Billnum, gysnum, cknum, Paysum, Banknum, Billpaynum, Quansum, Totsum, yhje from B_Goodsin "
                 "order by Billnum"),
            rows("select Billnum, Rownum, goodsnum, Quantity, Price, Unitsum, Ordernum, OrderRow from B_Goodsinlist "
                 "order by Billnum, Rownum"),
            rows("select Billnum, gysnum, PayType, Paysum, Banknum, oldbillnum, oldtrue, oldover from B_Pay "
                 "order by Billnum"),
            rows("select Billnum, Rownum, oldBillnum, oldBilltype, oldTotsum, yespay, nopay, yhpay, Thispay, oldtrue "
                 "from B_Paylist order by Billnum"),
            rows("select Billnum, billtype, PayGettype, Getsum, Paysum, gysnum, banknum, Iogoods from V_BankAllList "
                 "order by Billnum, billtype"),
            rows("select Billnum, Rownum, Goodsnum, Cknum, InQuantity, Insum, InPrice, IncbPrice, Incbsum, Iotype, "
                 "OldBillnum, OldRownum, zjBillnum from V_GoodsAllList order by Billnum, Rownum"),
            rows("select Goodsnum, Cknum, Quantity, Price, Unitsum from Stockpile order by Goodsnum, Cknum"),
            rows("select Billnum, Rownum, Quantity, InQuantity, Insums from B_Ginorderlist order by Billnum, Rownum"),
            rows("select gysnum, YfSum, YufSum from T_gys order by gysnum"),
            rows("select num, balance from T_bankkey order by num")};
}

// Used only to label a mismatch in saveAndDelete; it has to stay aligned with touchedTables().
const QStringList tableNames = {"B_Goodsin",      "B_Goodsinlist", "B_Pay",    "B_Paylist", "V_BankAllList",
                                "V_GoodsAllList", "Stockpile",     "B_Ginorderlist", "T_gys", "T_bankkey"};

// A started set with two suppliers, one customer, one warehouse, two goods
// and two accounts (0002 holds 1000, 0003 holds 50); a balance below zero
// is forbidden. Bills are numbered on 2024-03-05.
struct PurchaseShop
{
    Fixture f;
    ScriptedPrompter prompts;

    // Every test builds its own shop, so no case sees rows left by another.
    PurchaseShop()
    {
        if (!f.open())
            qFatal("cannot open the account set");
        // Fixes the clock on the numbering date, which is why every bill and payment number
        // contains 20240305.
        setClockOverride([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
        // fkc=0 is changed to 1 by the NegativeStock step and khce=0 to 1 by the credit test;
        // every such change in these tests is followed by another OpenSettingsRow() call.
        f.exec("update SysSetup set SysStat=1, NowDate='2024-03-01', StartDate='2024-03-01', Colum5=1, fkc=0, "
               "khce=0 where Autoid=1");
        f.exec("insert into T_gys(gysnum,gysname) values('SP0001','甲供应商'),('SP0002','乙供应商')");
        f.exec("insert into T_kh(khnum,khname) values('KH0001','丙客户')");
        f.exec("insert into T_Storage(cknum,ckname) values('01','主仓库')");
        f.exec("insert into T_Goods(Goodsnum,Goodsname) values('GS0001','可乐'),('GS0002','雪碧')");
        // The two balances give the limit cases: 60 from 0003 is refused against its 50, while
        // 0002 covers every payment in the cases.
        f.exec("insert into T_bankkey(num,Bankkey,orgbalance,balance) values('0002','工商银行',1000,1000),"
               "('0003','建设银行',50,50)");
        OpenSettingsRow();
    }

    // Fills a purchase-in as the window would, with a fixed date, warehouse 01 and a bill rebate
    // of 100; the text fields repeat the numbers through figure().
    PurchaseInBill inBill(const Step &s) const
    {
        PurchaseInBill b;
        b.billdate = QStringLiteral("2024-03-05");
        b.gysnum = s.supplier;
        b.gysname = s.supplier == "SP0001" ? QStringLiteral("甲供应商") : QStringLiteral("乙供应商");
        b.cknum = QStringLiteral("01");
        b.banknum = s.account;
        b.billRebate = QStringLiteral("100");
        b.paid = s.paid;
        b.discount = s.discount;
        b.paidText = figure(s.paid);
        b.discountText = figure(s.discount);
        for (const QString &spec : s.lines)
            b.lines << lineOf(spec);
        return b;
    }

    // The arrival date 2024-03-10 is what orderAdvanceAddedThenRemoved later reads back as dhdate.
    PurchaseOrderBill orderBill(const QStringList &lines, double advance = 0, const QString &account = "0002") const
    {
        PurchaseOrderBill o;
        o.billdate = QStringLiteral("2024-03-05");
        o.dhdate = QStringLiteral("2024-03-10");
        o.gysnum = QStringLiteral("SP0001");
        o.gysname = QStringLiteral("甲供应商");
        o.banknum = account;
        o.advance = advance;
        o.advanceText = figure(advance);
        for (const QString &spec : lines)
            o.lines << lineOf(spec);
        return o;
    }

    // The save path of the purchase-in window: checks, then the write.
    bool saveIn(PurchaseInBill &b, QString *payment = nullptr)
    {
        // An empty billnum means a new bill; WritePurchaseInBill fills it into b, which later
        // edits and deletes rely on.
        const bool isNew = b.billnum.isEmpty();
        // Only an existing bill passes the change check first, so a bill that is paid, written off
        // or referenced elsewhere is refused before any save checks run.
        if (!isNew && !CheckPurchaseInChange(b.billnum))
            return false;
        // Anything but Ok, including a cancelled question, stops the save with nothing written.
        if (CheckPurchaseInSave(b) != PurchaseSaveCheck::Ok)
            return false;
        QString number;
        const bool ok = WritePurchaseInBill(b, "采购入库单", isNew ? "新增" : "修改", number);
        // The write's out parameter is handed back only when the caller asks for it; saveAndDelete
        // reads payment numbers from the tables instead.
        if (payment)
            *payment = number;
        return ok;
    }

    // The delete path: refusals, the account, the confirmation, the delete.
    bool deleteIn(const QString &billnum)
    {
        // Either refusal stops the delete before DeletePurchaseInBill runs; the "balance too low"
        // refusal in the negative-payment case comes out of this path.
        if (!CheckPurchaseInChange(billnum) || !CheckStoredPaymentReversible("B_Goodsin", billnum))
            return false;
        return DeletePurchaseInBill(billnum, "采购入库单");
    }

    bool saveOrder(PurchaseOrderBill &o)
    {
        if (!CheckPurchaseOrderSave(o))
            return false;
        QString payment;
        // The out parameter is discarded; the tests read any advance payment's number from B_Pay.
        return WritePurchaseOrderBill(o, "采购订单", o.billnum.isEmpty() ? "新增" : "修改", payment);
    }

    // Returns the first cell of the statement's result, with optional bound parameters.
    QVariant value(const QString &sql, const QVariantList &params = {}) { return f.scalar(sql, params); }
};

QString lastPrompt(const ScriptedPrompter &p)
{
    if (p.calls().isEmpty())
        return {};
    const ScriptedPrompter::Call &c = p.last();
    // Uses the same "text/second line" form as Step::prompt, so a one-line prompt compares without
    // a slash.
    return c.text2.isEmpty() ? c.text : c.text + '/' + c.text2;
}

} // namespace

// Lets QTest carry a vector of steps as a data column.
Q_DECLARE_METATYPE(QVector<Step>)

class tst_PurchaseBills : public QObject
{
    Q_OBJECT
private slots:
    void saveAndDelete_data();
    void saveAndDelete();
    void creditQuestionCancelledWritesNothing();
    void editRefusals();
    void orderAdvanceAddedThenRemoved();
    void orderAdvanceAboveBalanceRefused();
    void receivedOrderRefusesEditAndDelete();
    void writtenOffAdvanceRefusesEdit();
    void makeInFromOrderMessages();
    void partlyReceivedOrderGivesOpenAmounts();
    void movingAverageCostsTheNextSale();
    void failingStatementsLeaveFileUnchanged();
    void seededSequenceKeepsInvariants();
    void masterDataNamedByAnOrderStays();
};

void tst_PurchaseBills::saveAndDelete_data()
{
    // Each row is a whole case: the steps run in order on one shop, and only the final tables are
    // compared.
    QTest::addColumn<QVector<Step>>("steps");
    // Empty text means the table has no rows; the supplier and account tables always have rows
    // from the fixture.
    QTest::addColumn<QStringList>("expected"); // one text per touchedTables() entry

    // Numbers are prefix, date and a four-digit sequence, so the first purchase-in and first
    // payment of a case end in 0001.
    const QString in1 = "CGRK202403050001", in2 = "CGRK202403050002", pay1 = "JHFK202403050001";
    const QString ord = "CGDD202403050001";

    // On credit the supplier owes the full 100, the account keeps its 1000, and no payment rows
    // are written.
    QTest::newRow("on credit: no payment, the account still recomputed")
        << QVector<Step>{save(0, 0, {"GS0001 10 10"})}
        << QStringList{in1 + "|SP0001|01|0|||10|100|0",
                       in1 + "|1|GS0001|10|10|100||",
                       "",
                       "",
                       in1 + "|采购入库单|商品购入|100|0|SP0001||1",
                       in1 + "|1|GS0001|01|10|100|10|10|100|采购入库||0|",
                       "GS0001|01|10|10|100",
                       "",
                       "SP0001|100|0; SP0002|0|0",
                       "0002|1000; 0003|50"};

    // 60 paid plus 40 discount settles the 100, so the supplier owes 0 and account 0002 drops by
    // 60 to 940.
    QTest::newRow("paid 60 with discount 40 on 100: settled")
        << QVector<Step>{save(60, 40, {"GS0001 10 10"})}
        << QStringList{in1 + "|SP0001|01|60|0002|" + pay1 + "|10|100|40",
                       in1 + "|1|GS0001|10|10|100||",
                       pay1 + "|SP0001|采购付款|60|0002|" + in1 + "|1|1",
                       pay1 + "|1|" + in1 + "|采购付款|100|0|60|40|60|1",
                       in1 + "|采购入库单|商品购入|60|0|SP0001||1; " + pay1 + "|付款单|采购付款|0|60|SP0001|0002|0",
                       in1 + "|1|GS0001|01|10|100|10|10|100|采购入库||0|" + pay1,
                       "GS0001|01|10|10|100",
                       "",
                       "SP0001|0|0; SP0002|0|0",
                       "0002|940; 0003|50"};

    // 61 + 40 = 101 exceeds the 100 total, so the save check refuses and no bill rows appear.
    QTest::newRow("paid 61 with discount 40 on 100: refused, nothing written")
        << QVector<Step>{refused(save(61, 40, {"GS0001 10 10"}),
                                 "付款金额与优惠金额的合计数，不能大于商品总值！！/付款金额：61,优惠金额：40,商品总值：100")}
        << QStringList{"", "", "", "", "", "", "", "", "SP0001|0|0; SP0002|0|0", "0002|1000; 0003|50"};

    QTest::newRow("a zero quantity is refused in the purchase-in's words")
        << QVector<Step>{refused(save(0, 0, {"GS0001 10 10", "GS0002 0 10"}),
                                 "无法保存单据/第2行商品\"雪碧\"数量等于0 ！！")}
        << QStringList{"", "", "", "", "", "", "", "", "SP0001|0|0; SP0002|0|0", "0002|1000; 0003|50"};

    // The expected figures follow 3 × 10 = 30, less 10% = 27, plus 13% = 30.51; the ledger and
    // stock price is 30.51 / 3 = 10.17.
    QTest::newRow("a discounted, taxed line enters an empty pair at its amount")
        << QVector<Step>{save(0, 0, {"GS0002 3 10 90 13"})}
        << QStringList{in1 + "|SP0001|01|0|||3|30.51|0",
                       in1 + "|1|GS0002|3|10|30.51||",
                       "",
                       "",
                       in1 + "|采购入库单|商品购入|30.51|0|SP0001||1",
                       in1 + "|1|GS0002|01|3|30.51|10.17|10.17|30.51|采购入库||0|",
                       "GS0002|01|3|10.17|30.51",
                       "",
                       "SP0001|30.51|0; SP0002|0|0",
                       "0002|1000; 0003|50"};

    // After the edit, SP0001 owes nothing and SP0002 owes 100 − 20 = 80; 0002 is back at 1000 and
    // 0003 is at 50 − 20 = 30.
    QTest::newRow("an edit to another supplier and account recomputes all four")
        << QVector<Step>{save(30, 0, {"GS0001 10 10"}), edit(0, 20, 0, {"GS0001 10 10"}, "SP0002", "0003")}
        << QStringList{in1 + "|SP0002|01|20|0003|" + pay1 + "|10|100|0",
                       in1 + "|1|GS0001|10|10|100||",
                       pay1 + "|SP0002|采购付款|20|0003|" + in1 + "|1|0",
                       pay1 + "|1|" + in1 + "|采购付款|100|0|100|0|20|1",
                       in1 + "|采购入库单|商品购入|100|0|SP0002||1; " + pay1 + "|付款单|采购付款|0|20|SP0002|0003|0",
                       in1 + "|1|GS0001|01|10|100|10|10|100|采购入库||0|" + pay1,
                       "GS0001|01|10|10|100",
                       "",
                       "SP0001|0|0; SP0002|80|0",
                       "0002|1000; 0003|30"};

    // Clearing bill 1's payment removes it, so bill 2's payment gets the number JHFK…0001 again;
    // editing bill 1 to 8 units afterwards leaves that payment and 0002 at 1000 − 10 = 990.
    QTest::newRow("a cleared payment frees its number; the next bill's payment survives another edit")
        << QVector<Step>{save(30, 0, {"GS0001 10 10"}), edit(0, 0, 0, {"GS0001 10 10"}),
                         save(10, 0, {"GS0002 1 10"}), edit(0, 0, 0, {"GS0001 8 10"})}
        << QStringList{in1 + "|SP0001|01|0|||8|80|0; " + in2 + "|SP0001|01|10|0002|" + pay1 + "|1|10|0",
                       in1 + "|1|GS0001|8|10|80||; " + in2 + "|1|GS0002|1|10|10||",
                       pay1 + "|SP0001|采购付款|10|0002|" + in2 + "|1|1",
                       pay1 + "|1|" + in2 + "|采购付款|10|0|10|0|10|1",
                       in1 + "|采购入库单|商品购入|80|0|SP0001||1; " + in2 + "|采购入库单|商品购入|10|0|SP0001||1; "
                           + pay1 + "|付款单|采购付款|0|10|SP0001|0002|0",
                       in1 + "|1|GS0001|01|8|80|10|10|80|采购入库||0|; " + in2
                           + "|1|GS0002|01|1|10|10|10|10|采购入库||0|" + pay1,
                       "GS0001|01|8|10|80; GS0002|01|1|10|10",
                       "",
                       "SP0001|80|0; SP0002|0|0",
                       "0002|990; 0003|50"};

    // The order line counts 6 units and 60 once, even though the same bill was saved and then
    // edited with two lines of 3 each.
    QTest::newRow("two lines of one order line, edited: the order counts the bill once")
        << QVector<Step>{order({"GS0001 10 10"}),
                         save(0, 0, {"GS0001 3 10 100 0 " + ord + " 1", "GS0001 3 10 100 0 " + ord + " 1"}),
                         edit(0, 0, 0, {"GS0001 3 10 100 0 " + ord + " 1", "GS0001 3 10 100 0 " + ord + " 1"})}
        << QStringList{in1 + "|SP0001|01|0|||6|60|0",
                       in1 + "|1|GS0001|3|10|30|" + ord + "|1; " + in1 + "|2|GS0001|3|10|30|" + ord + "|1",
                       "",
                       "",
                       in1 + "|采购入库单|商品购入|60|0|SP0001||1",
                       in1 + "|1|GS0001|01|3|30|10|10|30|采购入库|" + ord + "|1|; " + in1 + "|2|GS0001|01|3|30|10|10|30|采购入库|"
                           + ord + "|1|",
                       "GS0001|01|6|10|60",
                       ord + "|1|10|6|60",
                       "SP0001|60|0; SP0002|0|0",
                       "0002|1000; 0003|50"};

    // After the delete the stock row remains with quantity 0 but keeps price 10, and the order
    // counters return to 0.
    QTest::newRow("the delete undoes everything but the last prices")
        << QVector<Step>{order({"GS0001 10 10"}), save(30, 0, {"GS0001 4 10 100 0 " + ord + " 1"}), deleteBill(0)}
        << QStringList{"", "", "", "", "", "", "GS0001|01|0|10|0", ord + "|1|10|0|0", "SP0001|0|0; SP0002|0|0",
                       "0002|1000; 0003|50"};

    // 60 from account 0003, which holds 50, is refused before anything is written.
    QTest::newRow("a payment the account cannot give is refused")
        << QVector<Step>{refused(save(60, 0, {"GS0001 10 10"}, "SP0001", "0003"),
                                 "无法执行：账户余额不足，系统禁止账户余额小于0\r\r账户：0003 / 建设银行\r\r账户余额:50，本次支出：60")}
        << QStringList{"", "", "", "", "", "", "", "", "SP0001|0|0; SP0002|0|0", "0002|1000; 0003|50"};

    // Account 0003 goes 50 + 30 = 80, then 80 − 70 = 10; deleting bill 1 would take its 30 back
    // out of 10, so the delete is refused. SP0001 owes 10 + 30 on bill 1 and 0 on bill 2, which is
    // 40.
    QTest::newRow("a negative payment the account cannot give back stays")
        << QVector<Step>{save(-30, 0, {"GS0001 1 10"}, "SP0001", "0003"), save(70, 0, {"GS0002 7 10"}, "SP0001", "0003"),
                         refused(deleteBill(0), "无法执行：账户余额不足，系统禁止账户余额小于0\r\r账户：0003 / 建设银行\r\r"
                                            "账户余额:10，本次支出：30")}
        << QStringList{in1 + "|SP0001|01|-30|0003|" + pay1 + "|1|10|0; " + in2 + "|SP0001|01|70|0003|JHFK202403050002|7|70|0",
                       in1 + "|1|GS0001|1|10|10||; " + in2 + "|1|GS0002|7|10|70||",
                       pay1 + "|SP0001|采购付款|-30|0003|" + in1 + "|1|0; JHFK202403050002|SP0001|采购付款|70|0003|" + in2
                           + "|1|1",
                       pay1 + "|1|" + in1 + "|采购付款|10|0|10|0|-30|1; JHFK202403050002|1|" + in2 + "|采购付款|70|0|70|0|70|1",
                       in1 + "|采购入库单|商品购入|10|0|SP0001||1; " + in2 + "|采购入库单|商品购入|70|0|SP0001||1; " + pay1
                           + "|付款单|采购付款|0|-30|SP0001|0003|0; JHFK202403050002|付款单|采购付款|0|70|SP0001|0003|0",
                       in1 + "|1|GS0001|01|1|10|10|10|10|采购入库||0|" + pay1 + "; " + in2
                           + "|1|GS0002|01|7|70|10|10|70|采购入库||0|JHFK202403050002",
                       "GS0001|01|1|10|10; GS0002|01|7|10|70",
                       "",
                       "SP0001|40|0; SP0002|0|0",
                       "0002|1000; 0003|10"};

    // Stock is 4 after the sell-down and the delete would remove 10; this is the refusal wording
    // used when negative stock is forbidden.
    const QString shortText = "商品:GS0001/可乐，仓库：主仓库\r\r库存数量：4，出库数量：10\r\r库存数量不足！系统禁止负库存！";
    // With negative stock forbidden, the delete leaves every row of the bill in place.
    QTest::newRow("goods sold since: the delete is refused without negative stock")
        << QVector<Step>{save(0, 0, {"GS0001 10 10"}), sellDown(4), refused(deleteBill(0), shortText)}
        << QStringList{in1 + "|SP0001|01|0|||10|100|0",
                       in1 + "|1|GS0001|10|10|100||",
                       "",
                       "",
                       in1 + "|采购入库单|商品购入|100|0|SP0001||1",
                       in1 + "|1|GS0001|01|10|100|10|10|100|采购入库||0|",
                       "GS0001|01|4|10|40",
                       "",
                       "SP0001|100|0; SP0002|0|0",
                       "0002|1000; 0003|50"};

    // Once negative stock is allowed, the scripted answer lets the delete go on, leaving 4 − 10 =
    // −6 units at price 10, which is −60.
    QTest::newRow("goods sold since: asked, and deleted, with negative stock")
        << QVector<Step>{save(0, 0, {"GS0001 10 10"}), sellDown(4), negativeStock(),
                         asked(deleteBill(0), "商品:GS0001/可乐，仓库：主仓库\r\r库存数量：4， 出库数量：10\r\r"
                                          "库存数量不足！是否继续，继续执行可能造成负库存？！")}
        << QStringList{"", "", "", "", "", "", "GS0001|01|-6|10|-60", "", "SP0001|0|0; SP0002|0|0",
                       "0002|1000; 0003|50"};
}

// Runs one data row: each step gets a fresh prompter, so the prompt compared is only the one that
// step raised.
void tst_PurchaseBills::saveAndDelete()
{
    QFETCH(QVector<Step>, steps);
    QFETCH(QStringList, expected);
    PurchaseShop shop;
    QStringList saved;
    QList<PurchaseInBill> bills;
    for (int i = 0; i < steps.size(); ++i) {
        const Step &s = steps[i];
        // Each step has two scripted answers, enough for the confirmation in the negative-stock
        // delete.
        ScriptedPrompter p({1, 1});
        bool ok = true;
        switch (s.kind) {
        case Step::Order: {
            PurchaseOrderBill o = shop.orderBill(s.lines);
            ok = shop.saveOrder(o);
            break;
        }
        case Step::Save: {
            PurchaseInBill b = shop.inBill(s);
            // Only bills that were saved are recorded, which is what keeps Step::bill indices
            // aligned with the successful saves.
            ok = shop.saveIn(b);
            if (ok)
                bills << b;
            break;
        }
        case Step::Edit: {
            PurchaseInBill b = shop.inBill(s);
            // Reusing the saved number turns the save into an edit of that bill.
            b.billnum = bills[s.bill].billnum;
            ok = shop.saveIn(b);
            break;
        }
        case Step::Delete:
            ok = shop.deleteIn(bills[s.bill].billnum);
            break;
        case Step::SellDown:
            // Sets every GS0001 stock row to the given quantity and rescales its amount at the
            // stored price: 4 left at price 10 gives 40.
            ok = shop.f.exec("update Stockpile set Quantity=?, Unitsum=?*Price where Goodsnum='GS0001'", {s.paid, s.paid});
            break;
        case Step::NegativeStock:
            // The settings row is reopened so that the new fkc value takes effect for the
            // following delete.
            ok = shop.f.exec("update SysSetup set fkc=1 where Autoid=1") && OpenSettingsRow();
            break;
        }
        // Reports the step 1-based in a failure.
        QVERIFY2(ok == s.ok, qPrintable(QString("step %1").arg(i + 1)));
        QCOMPARE(lastPrompt(p), s.prompt);
    }
    // Only the state after the last step is checked, one table per expected entry.
    const QStringList actual = touchedTables();
    for (int t = 0; t < actual.size(); ++t)
        QVERIFY2(actual[t] == expected[t],
                 qPrintable(tableNames[t] + "\n   actual: " + actual[t] + "\n expected: " + expected[t]));
}

// khce=1 turns on the credit question, and a supplier already owing 100 against a limit of 100
// triggers it.
void tst_PurchaseBills::creditQuestionCancelledWritesNothing()
{
    PurchaseShop shop;
    QVERIFY(shop.f.exec("update SysSetup set khce=1 where Autoid=1") && OpenSettingsRow());
    QVERIFY(shop.f.exec("update T_gys set xyed=100, YfSum=100 where gysnum='SP0001'"));
    const QString before = shop.f.dump();
    // The single scripted answer 0 declines the question, so the check must return Refused.
    ScriptedPrompter cancel({0});
    PurchaseInBill b = shop.inBill(save(0, 0, {"GS0001 1 10"}));
    QCOMPARE(CheckPurchaseInSave(b), PurchaseSaveCheck::Refused);
    QCOMPARE(cancel.last().function, QStringLiteral("AskOkCancel"));
    QCOMPARE(cancel.last().caption, QStringLiteral("信誉额度提示"));
    QCOMPARE(cancel.last().text, QStringLiteral("供应商应付款余额：100 已超过客户的信誉额度:100 ，是否继续保存？"));
    // The full dump must be identical, so nothing at all was written before the refusal.
    QCOMPARE(shop.f.dump(), before);
}

// The three refusals of an edit or delete, before the stock check.
void tst_PurchaseBills::editRefusals()
{
    // Each refusal is created by inserting one referencing row directly and is removed before the
    // next, so only one cause is active at a time.
    PurchaseShop shop;
    PurchaseInBill b = shop.inBill(save(0, 0, {"GS0001 10 10"}));
    QVERIFY(shop.saveIn(b));
    const QString n = b.billnum;
    ScriptedPrompter p;
    QVERIFY(CheckPurchaseInChange(n));
    QVERIFY(p.calls().isEmpty());

    // A payment list row naming the bill refuses the change, even with oldtrue set to 0.
    QVERIFY(shop.f.exec("insert into B_Paylist(Billnum,oldBillnum,oldtrue) values('JHFK202403060001',?,0)", {n}));
    QVERIFY(!CheckPurchaseInChange(n));
    QCOMPARE(lastPrompt(p), QStringLiteral("该单据已执行付款操作，无法删除！"));
    QVERIFY(shop.f.exec("delete from B_Paylist"));

    QVERIFY(shop.f.exec("insert into B_othhxlist(billnum,oldbillnum) values('ZJHX202403060001',?)", {n}));
    QVERIFY(!CheckPurchaseInChange(n));
    QCOMPARE(lastPrompt(p), QStringLiteral("该单据已执行核销操作，无法删除！/核销单号：ZJHX202403060001"));
    QVERIFY(shop.f.exec("delete from B_othhxlist"));

    // A ledger row of another bill that names this bill as its source refuses the change.
    QVERIFY(shop.f.exec("insert into V_GoodsAllList(Billnum,Rownum,Goodsnum,Cknum,OldBillnum,OldRownum) "
                        "values('CGTH202403060001',1,'GS0001','01',?,1)",
                        {n}));
    QVERIFY(!CheckPurchaseInChange(n));
    QCOMPARE(lastPrompt(p), QStringLiteral("该单据被其他单据调用，无法删除！"));
}

void tst_PurchaseBills::orderAdvanceAddedThenRemoved()
{
    PurchaseShop shop;
    // The expected total of 108 is 10 × 12 less 10%; an advance of 500 comes out of account 0002.
    PurchaseOrderBill o = shop.orderBill({"GS0001 10 12 90 0"}, 500);
    QVERIFY(shop.saveOrder(o));
    QCOMPARE(o.billnum, QStringLiteral("CGDD202403050001"));
    QCOMPARE(rows("select Billnum, gysnum, PayType, Paysum, Banknum, oldbillnum, oldtrue from B_Pay"),
             QStringLiteral("JHFK202403050001|SP0001|预付款|500|0002|CGDD202403050001|1"));
    // An advance payment writes only its header row, with no list row.
    QCOMPARE(rows("select count(*) from B_Paylist"), QStringLiteral("0"));
    QCOMPARE(rows("select Billnum, billtype, PayGettype, Paysum, banknum, zy from V_BankAllList"),
             QStringLiteral("JHFK202403050001|付款单|预付款|500|0002|采购订单直接预付款.采购订单号：CGDD202403050001"));
    QCOMPARE(rows("select Paysum, Banknum, Billpaynum, Quansum, Totsum, dhdate, isstop from B_Ginorder"),
             QStringLiteral("500|0002|JHFK202403050001|10|108|2024-03-10|0"));
    // The advance is recorded as 500 prepaid, not as owed.
    QCOMPARE(rows("select YfSum, YufSum from T_gys where gysnum='SP0001'"), QStringLiteral("0|500"));
    QCOMPARE(rows("select balance from T_bankkey where num='0002'"), QStringLiteral("500"));
    // An order sets the last purchase prices although nothing came in.
    QCOMPARE(rows("select LastPrice, LastRebate from v_inprice"), QStringLiteral("12|90"));
    QCOMPARE(rows("select LastinPrice from T_Goods where Goodsnum='GS0001'"), QStringLiteral("12"));

    // No prompt is expected from here to the end, which the final check on p verifies.
    ScriptedPrompter p;
    // The second argument selects the edit check (false) or the delete check (true), as the two
    // refusal messages elsewhere show.
    QVERIFY(CheckPurchaseOrderChange(o.billnum, false));
    // Saving the order again with no advance removes its payment and gives the 500 back to 0002.
    o.advance = 0;
    QVERIFY(shop.saveOrder(o));
    QCOMPARE(rows("select count(*) from B_Pay"), QStringLiteral("0"));
    QCOMPARE(rows("select count(*) from V_BankAllList"), QStringLiteral("0"));
    QCOMPARE(rows("select Paysum, Banknum, Billpaynum from B_Ginorder"), QStringLiteral("0||"));
    QCOMPARE(rows("select YfSum, YufSum from T_gys where gysnum='SP0001'"), QStringLiteral("0|0"));
    QCOMPARE(rows("select balance from T_bankkey where num='0002'"), QStringLiteral("1000"));

    QVERIFY(CheckPurchaseOrderChange(o.billnum, true));
    QVERIFY(CheckStoredPaymentReversible("B_Ginorder", o.billnum));
    QVERIFY(DeletePurchaseOrderBill(o.billnum, "采购订单"));
    QCOMPARE(rows("select count(*) from B_Ginorder"), QStringLiteral("0"));
    QCOMPARE(rows("select count(*) from B_Ginorderlist"), QStringLiteral("0"));
    // The last purchase price set by the order stays after the order is deleted.
    QCOMPARE(rows("select LastPrice from v_inprice"), QStringLiteral("12"));
    QVERIFY(p.calls().isEmpty());
}

void tst_PurchaseBills::orderAdvanceAboveBalanceRefused()
{
    PurchaseShop shop;
    // Both refusals below are checked against this one dump, so neither may write anything.
    const QString before = shop.f.dump();
    ScriptedPrompter p;
    PurchaseOrderBill o = shop.orderBill({"GS0001 10 10"}, 60, "0003");
    // Expected to be refused because 60 exceeds the 50 held in account 0003.
    QVERIFY(!shop.saveOrder(o));
    QCOMPARE(lastPrompt(p), QStringLiteral("无法执行：账户余额不足，系统禁止账户余额小于0\r\r账户：0003 / 建设银行\r\r"
                                           "账户余额:50，本次支出：60"));
    QCOMPARE(shop.f.dump(), before);

    // The order's own wording for a zero quantity.
    PurchaseOrderBill zero = shop.orderBill({"GS0001 0 10"});
    QVERIFY(!shop.saveOrder(zero));
    QCOMPARE(lastPrompt(p), QStringLiteral("无法保存单据/第1行商品\"可乐\"数量必须大于 0 ！！"));
    QCOMPARE(shop.f.dump(), before);
}

void tst_PurchaseBills::receivedOrderRefusesEditAndDelete()
{
    PurchaseShop shop;
    PurchaseOrderBill o = shop.orderBill({"GS0001 10 10"});
    QVERIFY(shop.saveOrder(o));
    // Builds purchase-in lines from the order's open lines; found reports whether the order was
    // located.
    PurchaseInFromOrder from = purchaseInFromOrder(o.billnum);
    QVERIFY(from.found);
    TradeLine &taken = from.lines[0].line;
    // Receiving only 1 of the 10 ordered units is already enough to lock the order.
    CalcTradeRowAmount(taken, 1, taken.Price, taken.Rebate, taken.Tax);
    PurchaseInBill b = shop.inBill(save(0, 0, {}));
    b.lines = from.lines;
    QVERIFY(shop.saveIn(b));
    ScriptedPrompter p;
    // Both the edit check and the delete check refuse, each with its own wording.
    QVERIFY(!CheckPurchaseOrderChange(o.billnum, false));
    QCOMPARE(lastPrompt(p), QStringLiteral("该订单已被采购入库执行，无法修改！"));
    QVERIFY(!CheckPurchaseOrderChange(o.billnum, true));
    QCOMPARE(lastPrompt(p), QStringLiteral("该订单已被采购入库执行，无法删除！"));
}

void tst_PurchaseBills::writtenOffAdvanceRefusesEdit()
{
    PurchaseShop shop;
    // The advance of 100 gets the first payment number, JHFK202403050001, which the write-off row
    // below names.
    PurchaseOrderBill o = shop.orderBill({"GS0001 10 10"}, 100);
    QVERIFY(shop.saveOrder(o));
    QVERIFY(shop.f.exec("insert into B_othhxlist(billnum,oldbillnum) values('ZJHX202403060001','JHFK202403050001')"));
    ScriptedPrompter p;
    QVERIFY(!CheckPurchaseOrderChange(o.billnum, false));
    QCOMPARE(lastPrompt(p), QStringLiteral("该单据预付款已执行核销操作，无法修改！/核销单号：ZJHX202403060001"));
    QVERIFY(!CheckPurchaseOrderChange(o.billnum, true));
    QCOMPARE(lastPrompt(p), QStringLiteral("该单据预付款已执行核销操作，无法删除！/核销单号：ZJHX202403060001"));
}

void tst_PurchaseBills::makeInFromOrderMessages()
{
    PurchaseShop shop;
    PurchaseOrderBill o = shop.orderBill({"GS0001 2 10"});
    QVERIFY(shop.saveOrder(o));
    ScriptedPrompter p;
    // In edit mode the check refuses even though the order exists.
    QVERIFY(!CheckPurchaseInFromOrder(BillEdit, "甲供应商", o.billnum));
    QCOMPARE(lastPrompt(p), QStringLiteral("请先保存订单，在浏览状态下生成入库单！"));
    QVERIFY(!CheckPurchaseInFromOrder(BillBrowse, "", QString()));
    QCOMPARE(lastPrompt(p), QStringLiteral("请选择一个订单后再生成采购入库单！"));

    // A stopped order with open lines still makes a purchase-in.
    QVERIFY(shop.f.exec("update B_Ginorder set isstop=1"));
    p.clear();
    QVERIFY(CheckPurchaseInFromOrder(BillBrowse, "甲供应商", o.billnum));
    QVERIFY(p.calls().isEmpty());

    PurchaseInBill b = shop.inBill(save(0, 0, {}));
    // All open lines are received, so the order is complete afterwards.
    b.lines = purchaseInFromOrder(o.billnum).lines;
    QVERIFY(shop.saveIn(b));
    QVERIFY(!CheckPurchaseInFromOrder(BillBrowse, "甲供应商", o.billnum));
    QCOMPARE(lastPrompt(p), QStringLiteral("该订单已经执行完毕！"));
    // A completed order still gives its header.
    const PurchaseInFromOrder done = purchaseInFromOrder(o.billnum);
    QVERIFY(done.found);
    QCOMPARE(done.gysname, QStringLiteral("甲供应商"));
    QVERIFY(done.lines.isEmpty());
}

// Six of ten ordered units come in at the price of six.
void tst_PurchaseBills::partlyReceivedOrderGivesOpenAmounts()
{
    PurchaseShop shop;
    PurchaseOrderBill o = shop.orderBill({"GS0001 10 10 90 13", "GS0002 5 4"});
    QVERIFY(shop.saveOrder(o));
    PurchaseInFromOrder first = purchaseInFromOrder(o.billnum);
    QCOMPARE(first.lines.size(), 2);
    QCOMPARE(first.lines[0].line.Unitsum, 101.7); // the order's own amount: nothing received yet
    first.lines[0].line = lineOf("GS0001 4 10 90 13").line;
    first.lines.removeLast();
    PurchaseInBill b = shop.inBill(save(0, 0, {}));
    b.lines = first.lines;
    QVERIFY(shop.saveIn(b));

    const PurchaseInFromOrder rest = purchaseInFromOrder(o.billnum);
    QCOMPARE(rest.lines.size(), 2);
    const TradeBillLine &l = rest.lines[0];
    // The open amounts are recomputed for 6 units: the rebate is 6 × 10 × 10% = 6, and the tax is
    // 13% of 54, which is 7.02.
    QCOMPARE(l.line.Quantity, 6.0);
    QCOMPARE(l.line.Unitsum, lineOf("GS0001 6 10 90 13").line.Unitsum);
    QCOMPARE(l.line.Rebatesum, 6.0);
    QCOMPARE(l.line.Taxsum, 7.02);
    QCOMPARE(l.ordernum, o.billnum);
    QCOMPARE(l.orderRow, 1);
    QCOMPARE(rest.lines[1].line.Unitsum, 20.0);
}

// The stock row's moving-average cost is what the next sale is costed at.
void tst_PurchaseBills::movingAverageCostsTheNextSale()
{
    PurchaseShop shop;
    PurchaseInBill a = shop.inBill(save(0, 0, {"GS0001 10 10"}));
    PurchaseInBill b = shop.inBill(save(0, 0, {"GS0001 10 13"}));
    // (100 + 130) / 20 units gives an average cost of 11.5.
    QVERIFY(shop.saveIn(a) && shop.saveIn(b));
    QCOMPARE(rows("select Quantity, Price, Unitsum from Stockpile where Goodsnum='GS0001' and Cknum='01'"),
             QStringLiteral("20|11.5|230"));

    SalesOutBill s;
    s.billdate = QStringLiteral("2024-03-05");
    s.khnum = QStringLiteral("KH0001");
    s.cknum = QStringLiteral("01");
    s.lines << lineOf("GS0001 2 20");
    QString receipt;
    QVERIFY(CheckSalesOutSave(s) == SaveCheck::Ok);
    QVERIFY(WriteSalesOutBill(s, "销售出库单", "新增", receipt));
    // The sale of 2 is costed at the average, 2 × 11.5 = 23, regardless of its selling price of
    // 20.
    QCOMPARE(rows("select CPrice, CUnitsum from B_GoodsOutList"), QStringLiteral("11.5|23"));
    QCOMPARE(rows("select Quantity, Price, Unitsum from Stockpile where Goodsnum='GS0001' and Cknum='01'"),
             QStringLiteral("18|11.5|207"));
}

void tst_PurchaseBills::failingStatementsLeaveFileUnchanged()
{
    PurchaseShop shop;
    PurchaseOrderBill o = shop.orderBill({"GS0001 10 10", "GS0002 4 5"}, 100);
    // The purchase-in starts with no lines; they are filled from the order after the order's write
    // lands.
    PurchaseInBill b = shop.inBill(save(50, 10, {}));

    // Each write in turn: the order with its advance, the purchase-in with a
    // payment and order lines, its edit, its delete.
    const QList<std::function<bool()>> writes = {
        [&] {
            // Each write works on a copy, so a failed attempt leaves o or b unchanged and the next
            // attempt starts from the same bill; the copy is kept only once the write lands.
            PurchaseOrderBill copy = o;
            QString payment;
            const bool ok = WritePurchaseOrderBill(copy, "采购订单", "新增", payment);
            if (ok)
                o = copy;
            return ok;
        },
        [&] {
            PurchaseInBill copy = b;
            QString payment;
            const bool ok = WritePurchaseInBill(copy, "采购入库单", "新增", payment);
            if (ok)
                b = copy;
            return ok;
        },
        [&] {
            PurchaseInBill copy = b;
            copy.gysnum = QStringLiteral("SP0002");
            copy.banknum = QStringLiteral("0003");
            copy.paid = 20;
            copy.lines[0].line = lineOf("GS0001 7 10").line;
            QString payment;
            return WritePurchaseInBill(copy, "采购入库单", "修改", payment);
        },
        [&] { return DeletePurchaseInBill(b.billnum, "采购入库单"); },
    };
    // For each write, statement n is made to fail for n = 1, 2, … until the write succeeds because
    // n is past the last statement it sends.
    for (int w = 0; w < writes.size(); ++w) {
        const QString before = shop.f.dump();
        for (int n = 1;; ++n) {
            QVERIFY2(n < 400, "the write never lands");
            ScriptedPrompter p;
            // The failure point is cleared again straight after the write, so the dumps and the
            // later queries run normally.
            setFailAtStatement(n);
            const bool ok = writes[w]();
            const int sent = statementCount();
            setFailAtStatement(0);
            if (ok) {
                // Success is only acceptable when the failing statement was never reached, and the
                // write must have changed something.
                QVERIFY2(n > sent, qPrintable(QString("write %1: statement %2 failed, yet it landed").arg(w).arg(n)));
                QVERIFY(shop.f.dump() != before);
                break;
            }
            // A failure must come from one of the statements actually sent, and it must leave the
            // dump exactly as it was before.
            QVERIFY2(n <= sent, qPrintable(QString("write %1 failed without a failing statement").arg(w)));
            QVERIFY2(shop.f.dump() == before, qPrintable(QString("write %1, statement %2").arg(w).arg(n)));
        }
        // Only after the order exists can its open lines be taken for the purchase-in.
        if (w == 0)
            b.lines = purchaseInFromOrder(o.billnum).lines;
    }
    // After the delete, both order lines are back to zero received, and no purchase-in remains.
    QCOMPARE(rows("select Billnum, InQuantity, Insums from B_Ginorderlist order by Rownum"),
             QStringLiteral("CGDD202403050001|0|0; CGDD202403050001|0|0"));
    QCOMPARE(rows("select count(*) from B_Goodsin"), QStringLiteral("0"));
}

// A seeded run of orders, purchase-ins, sales-outs, edits and deletes:
// the stock equals the goods ledger per pair, the stored balances a fresh
// recomputation, and the order counters their linked lines.
void tst_PurchaseBills::seededSequenceKeepsInvariants()
{
    PurchaseShop shop;
    // Negative stock is allowed, so random sales are never refused for lack of stock.
    QVERIFY(shop.f.exec("update SysSetup set fkc=1, Colum5=0 where Autoid=1") && OpenSettingsRow());
    QVERIFY(shop.f.exec("insert into T_Storage(cknum,ckname) values('02','二号库')"));
    // A fixed seed makes the whole run reproducible.
    QRandomGenerator rnd(17);
    const QStringList goods = {"GS0001", "GS0002"};
    const QStringList suppliers = {"SP0001", "SP0002"};
    const QStringList accounts = {"0002", "0003"};
    const QStringList warehouses = {"01", "02"};
    QStringList orders, ins, outs;
    // 2000 answers of 1 cover every question the run may raise.
    QList<int> always;
    for (int i = 0; i < 2000; ++i)
        always << 1;
    ScriptedPrompter p(always);

    auto randomLines = [&](int most) {
        QStringList lines;
        // Gives 1 to most lines, quantity 1–9 and price 5–24, with rebate 90 in about one case in
        // three and tax 13 in about one in three.
        const int n = 1 + rnd.bounded(most);
        for (int i = 0; i < n; ++i)
            lines << QString("%1 %2 %3 %4 %5")
                         .arg(goods[rnd.bounded(2)])
                         .arg(1 + rnd.bounded(9))
                         .arg(5 + rnd.bounded(20))
                         .arg(rnd.bounded(3) == 0 ? 90 : 100)
                         .arg(rnd.bounded(3) == 0 ? 13 : 0);
        return lines;
    };
    auto inBill = [&](const QString &billnum) {
        // The payment is 0, 5, 10 or 15 in about one bill in three, and never carries a discount.
        Step s = save(rnd.bounded(3) == 0 ? 5 * rnd.bounded(4) : 0, 0, randomLines(3), suppliers[rnd.bounded(2)],
                      accounts[rnd.bounded(2)]);
        PurchaseInBill b = shop.inBill(s);
        b.billnum = billnum;
        b.cknum = warehouses[rnd.bounded(2)];
        // About half the bills also take a random subset of one random order's open lines.
        if (!orders.isEmpty() && rnd.bounded(2) == 0) {
            const QVector<TradeBillLine> open = purchaseInFromOrder(orders[rnd.bounded(orders.size())]).lines;
            for (const TradeBillLine &l : open)
                if (rnd.bounded(2) == 0)
                    b.lines << l;
        }
        double total = 0;
        for (const TradeBillLine &l : b.lines)
            total += l.line.Unitsum;
        // Capping the payment at the line total avoids the refusal for paying more than the goods
        // are worth.
        b.paid = qMin(b.paid, total);
        return b;
    };
    auto outBill = [&](const QString &billnum) {
        SalesOutBill s;
        s.billnum = billnum;
        s.billdate = QStringLiteral("2024-03-05");
        s.khnum = QStringLiteral("KH0001");
        s.cknum = warehouses[rnd.bounded(2)];
        s.banknum = accounts[rnd.bounded(2)];
        for (const QString &spec : randomLines(2))
            s.lines << lineOf(spec);
        // Half the sales receive money, at most 10 and never more than the sale total.
        s.received = rnd.bounded(2) ? qMin(10.0, totalAmount(s.lines)) : 0;
        return s;
    };

    for (int step = 0; step < 60; ++step) {
        // 0 places an order; 1–2, or whenever no purchase-in exists, a new purchase-in; 3 edits
        // one; 4 deletes one; 5–6, or when no sale exists, a new sale; 7 deletes one.
        const int what = rnd.bounded(8);
        if (what == 0) {
            PurchaseOrderBill o = shop.orderBill(randomLines(2), rnd.bounded(2) ? 20 : 0, accounts[rnd.bounded(2)]);
            QVERIFY(shop.saveOrder(o));
            orders << o.billnum;
        } else if (what <= 2 || ins.isEmpty()) {
            PurchaseInBill b = inBill(QString());
            QVERIFY(shop.saveIn(b));
            ins << b.billnum;
        } else if (what == 3) {
            PurchaseInBill b = inBill(ins[rnd.bounded(ins.size())]);
            QVERIFY(shop.saveIn(b));
        } else if (what == 4) {
            // Deleted numbers are taken out of the list, so they are never edited or deleted
            // again.
            const QString n = ins.takeAt(rnd.bounded(ins.size()));
            QVERIFY(shop.deleteIn(n));
        } else if (what <= 6 || outs.isEmpty()) {
            SalesOutBill s = outBill(QString());
            QString receipt;
            QVERIFY(CheckSalesOutSave(s) == SaveCheck::Ok && WriteSalesOutBill(s, "销售出库单", "新增", receipt));
            outs << s.billnum;
        } else {
            const QString n = outs.takeAt(rnd.bounded(outs.size()));
            QVERIFY(CheckSalesOutChange(n) && DeleteSalesOutBill(n, "销售出库单"));
        }
    }
    QVERIFY(!orders.isEmpty() && !ins.isEmpty());

    // Each stock row must equal that pair's ledger ins minus outs; a pair with no ledger rows must
    // hold 0.
    QCOMPARE(rows("select S.Goodsnum, S.Cknum from Stockpile S left join (select Goodsnum, Cknum, "
                  "sum(InQuantity)-sum(OutQuantity) as q from V_GoodsAllList group by Goodsnum, Cknum) L "
                  "on L.Goodsnum=S.Goodsnum and L.Cknum=S.Cknum where abs(S.Quantity-coalesce(L.q,0))>1e-9"),
             QString());
    // Every ledger pair must have a stock row.
    QCOMPARE(rows("select L.Goodsnum from V_GoodsAllList L left join Stockpile S on S.Goodsnum=L.Goodsnum and "
                  "S.Cknum=L.Cknum where S.Autoid is null"),
             QString());
    // Each order line's received quantity and amount must equal the sums of the purchase-in lines
    // linked to it.
    QCOMPARE(rows("select O.Billnum, O.Rownum from B_Ginorderlist O left join (select Ordernum, OrderRow, "
                  "sum(Quantity) as q, sum(Unitsum) as a from B_Goodsinlist group by Ordernum, OrderRow) I "
                  "on I.Ordernum=O.Billnum and I.OrderRow=O.Rownum "
                  "where abs(O.InQuantity-coalesce(I.q,0))>1e-9 or abs(O.Insums-coalesce(I.a,0))>1e-6"),
             QString());
    const QString balanceSql = "select (select group_concat(gysnum||':'||YfSum||':'||YufSum||':'||BalSum) from T_gys)"
                               "||' '||(select group_concat(khnum||':'||YsSum||':'||YusSum) from T_kh)"
                               "||' '||(select group_concat(num||':'||balance) from T_bankkey)";
    // The stored balances are captured before recomputation; an unchanged text afterwards shows
    // they were already consistent.
    const QString stored = shop.value(balanceSql).toString();
    for (const QString &s : suppliers)
        QVERIFY(RecalcPartyBalances("gys", s));
    QVERIFY(RecalcPartyBalances("kh", "KH0001"));
    for (const QString &a : accounts)
        QVERIFY(RecalcBalance("bank", a, 0));
    QCOMPARE(shop.value(balanceSql).toString(), stored);
}

// An order moves nothing into the ledgers, yet its supplier, goods and
// handler may neither go nor change their codes while it names them.
void tst_PurchaseBills::masterDataNamedByAnOrderStays()
{
    PurchaseShop shop;
    QVERIFY(shop.f.exec("insert into T_gys(gysnum,gysname) values('G01','丁供应商')"));
    QVERIFY(shop.f.exec("insert into T_Goods(Goodsnum,Goodsname) values('A01','矿泉水')"));
    QVERIFY(shop.f.exec("insert into T_Employee(ygnum,ygname) values('E01','张三')"));
    // Before any bill names them, the new codes are not locked.
    QVERIFY(!PartyCodeLocked(PartyKind::Supplier, "G01", 0));
    QVERIFY(!GoodsCodeLocked("A01"));
    QVERIFY(!EmployeeCodeLocked("E01"));

    PurchaseOrderBill o = shop.orderBill({});
    o.gysnum = QStringLiteral("G01");
    o.ygnum = QStringLiteral("E01");
    TradeBillLine l;
    l.line.goodsnum = QStringLiteral("A01");
    l.line.goodsname = QStringLiteral("矿泉水");
    CalcTradeRowAmount(l.line, 2, 3, 100, 0);
    o.lines << l;
    // The order alone has to be enough to lock its supplier, goods and handler.
    QVERIFY(shop.saveOrder(o));

    QVERIFY(PartyCodeLocked(PartyKind::Supplier, "G01", 0));
    QVERIFY(GoodsCodeLocked("A01"));
    QVERIFY(EmployeeCodeLocked("E01"));
    // The three scripted answers mean any confirmation shown is accepted, so a Refused result
    // comes from the order's reference.
    ScriptedPrompter p({1, 1, 1});
    auto id = [&](const QString &sql) { return shop.value(sql).toLongLong(); };
    QCOMPARE(DeleteParty(PartyKind::Supplier, id("select Autoid from T_gys where gysnum='G01'"), "G01", "丁供应商"),
             MasterDeleteResult::Refused);
    QCOMPARE(DeleteGoods(id("select Autoid from T_Goods where Goodsnum='A01'"), "A01", "矿泉水"),
             MasterDeleteResult::Refused);
    QCOMPARE(DeleteEmployee(id("select Autoid from T_Employee where ygnum='E01'"), "E01", "张三"),
             MasterDeleteResult::Refused);
    // The refused deletes leave every row in place.
    QCOMPARE(shop.value("select count(*) from T_gys where gysnum='G01'").toInt(), 1);
    QCOMPARE(shop.value("select count(*) from T_Goods where Goodsnum='A01'").toInt(), 1);
    QCOMPARE(shop.value("select count(*) from T_Employee where ygnum='E01'").toInt(), 1);
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(tst_PurchaseBills)
#include "tst_purchasebills.moc"
