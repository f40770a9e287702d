/*
 * Drives the goods-bill rule functions through Qt data-driven tests: each _data slot builds a
 * table and its paired slot fetches one row, calls the rule and compares. The side, grid-key,
 * line, save and header-figure rules are called with plain values and no database. typedLine,
 * contactAndPayment and settlementGuard open a Fixture, seed tables and read through the shell's
 * data access. A ScriptedPrompter is created where a rule may show a message, so its calls can be
 * counted and read afterwards. setFailAtStatement(n) makes the n-th statement fail and is set back
 * to 0 right after the call under test.
 */
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "tradebills/goodsbillrules.h"

#include <QtTest>

// QTest runs each private slot as a test function, and a slot named X_data feeds X once per row it
// adds.
class tst_GoodsBillRules : public QObject
{
    Q_OBJECT
private slots:
    void sides();
    void gridKeys_data();
    void gridKeys();
    void lineChecks_data();
    void lineChecks();
    void typedLine_data();
    void typedLine();
    void saveChecks_data();
    void saveChecks();
    void headerFigures_data();
    void headerFigures();
    void contactAndPayment();
    void settlementGuard_data();
    void settlementGuard();
};

// The two captions that are dereferenced are expected to map to a side. The third belongs to
// neither side, so it is only tested for an empty optional. Supplier bills use price kind 1 and
// customer bills use 0.
void tst_GoodsBillRules::sides()
{
    QCOMPARE(*billSideOfCaption("销售退货单"), BillSide::Customer);
    QCOMPARE(*billSideOfCaption("采购订单"), BillSide::Supplier);
    QVERIFY(!billSideOfCaption("其他入库单"));
    QCOMPARE(priceKindOf(BillSide::Supplier), 1);
    QCOMPARE(priceKindOf(BillSide::Customer), 0);
    QVERIFY(isReturnCaption("采购退货单"));
    QVERIFY(!isReturnCaption("采购入库单"));
}

void tst_GoodsBillRules::gridKeys_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("expected"); // accept picker amount code name as 0/1

    // Enter on an empty code or name cell is refused as a keystroke but opens the picker, which
    // gives 0 then 1.
    QTest::newRow("Enter on an empty code cell opens the picker") << "goodsnum" << "\r" << "" << "" << "01000";
    QTest::newRow("Enter on an empty name cell opens the picker") << "goodsname" << "\r" << "" << "" << "01000";
    // Once goods are set, the same Enter is simply accepted and raises no flag.
    QTest::newRow("Enter on a filled code cell moves on") << "goodsnum" << "\r" << "GS1" << "" << "10000";
    // A digit in a numeric cell is accepted and marks the amount as typed, so the flags read
    // 1,0,1,0,0.
    QTest::newRow("digit in quantity") << "quantity" << "5" << "GS1" << "" << "10100";
    // Exponent letters are refused in numeric cells. Price still flags amountTyped, while taxsum
    // flags nothing at all.
    QTest::newRow("e in price") << "price" << "e" << "GS1" << "" << "00100";
    QTest::newRow("E in taxsum") << "taxsum" << "E" << "GS1" << "" << "00000";
    QTest::newRow("minus in unitsum") << "unitsum" << "-" << "GS1" << "" << "00100";
    // Goods of a single space count as no goods, so the digit is refused but amountTyped is still
    // raised.
    QTest::newRow("digit in a numeric cell of a line without goods") << "quantity" << "5" << " " << "" << "00100";
    // The editor text decides the point key: after 1.5 a second point is refused, and after 15 the
    // first point is accepted.
    QTest::newRow("second point") << "price" << "." << "GS1" << "1.5" << "00100";
    QTest::newRow("first point") << "price" << "." << "GS1" << "15" << "10100";
    // A letter is accepted in the code or name cell and raises that cell's own typed flag.
    QTest::newRow("letter in the code cell") << "goodsnum" << "g" << "" << "" << "10010";
    QTest::newRow("letter in the name cell") << "goodsname" << "可" << "" << "" << "10001";
    // The remark column accepts any key and raises no flag.
    QTest::newRow("remark takes anything") << "rem" << "-" << "" << "" << "10000";
}

void tst_GoodsBillRules::gridKeys()
{
    QFETCH(QString, column);
    QFETCH(QString, key);
    QFETCH(QString, goods);
    QFETCH(QString, editor);
    QFETCH(QString, expected);
    // Only the first character of key is passed, so each row's key has to be a single character.
    const GridKeyResult r = filterGoodsGridKey(column, key.at(0), goods, editor);
    // Each bool becomes 0 or 1 through int(). For example, accept and amountTyped alone give
    // "10100".
    QCOMPARE(QString("%1%2%3%4%5")
                 .arg(int(r.accept))
                 .arg(int(r.openPicker))
                 .arg(int(r.amountTyped))
                 .arg(int(r.goodsNumTyped))
                 .arg(int(r.goodsNameTyped)),
             expected);
}

void tst_GoodsBillRules::lineChecks_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<QString>("message");
    // set is the value the rule writes back into the cell. It is compared only on rows that expect
    // a message.
    QTest::addColumn<double>("set");

    // Rates of 0 and 100.5 get the wide-range message, while 0.005 gets the 0.01% floor message
    // both on leaving and on post. All three are set back to 100.
    QTest::newRow("rate 0 on leaving") << "rebate" << 0.0 << false << "折扣率必需在 100% 至  0%之间" << 100.0;
    QTest::newRow("rate 0.005 refused on leaving") << "rebate" << 0.005 << false << "折扣率必需在100%至0.01%之间" << 100.0;
    QTest::newRow("rate 0.005 refused on post") << "rebate" << 0.005 << true << "折扣率必需在100%至0.01%之间" << 100.0;
    QTest::newRow("rate 0.01 on post") << "rebate" << 0.01 << true << "" << 0.0;
    QTest::newRow("rate over 100") << "rebate" << 100.5 << false << "折扣率必需在 100% 至  0%之间" << 100.0;
    QTest::newRow("negative tax") << "tax" << -1.0 << true << "税率不能小于0%" << 0.0;
    // A zero quantity passes while the cell is left, but is refused at post and reset to 1. A
    // negative quantity is refused either way.
    QTest::newRow("quantity 0 passes the cell") << "quantity" << 0.0 << false << "" << 0.0;
    QTest::newRow("quantity 0 refused on post") << "quantity" << 0.0 << true << "数量不能小于等于0" << 1.0;
    QTest::newRow("negative quantity") << "quantity" << -1.0 << false << "数量不能小于0" << 1.0;
    QTest::newRow("negative price") << "price" << -0.1 << false << "单价不能小于0" << 0.0;
    QTest::newRow("negative amount") << "unitsum" << -3.0 << true << "金额不能小于0" << 0.0;
    // rem puts -3 into Unitsum. The expected silence shows that only the named column is checked.
    QTest::newRow("another column is not checked") << "rem" << -3.0 << true << "" << 0.0;
}

void tst_GoodsBillRules::lineChecks()
{
    QFETCH(QString, column);
    QFETCH(double, value);
    QFETCH(bool, strict);
    QFETCH(QString, message);
    QFETCH(double, set);
    TradeLine line;
    line.goodsnum = "GS0001";
    // Every figure starts at 1, so only the column under test can trip a check.
    line.Quantity = line.Price = line.Unitsum = line.Tax = line.Rebate = 1;
    if (column == "rebate")
        line.Rebate = value;
    else if (column == "tax")
        line.Tax = value;
    else if (column == "quantity")
        line.Quantity = value;
    else if (column == "price")
        line.Price = value;
    else if (column == "unitsum" || column == "rem")
        line.Unitsum = value;
    const auto r = checkLineColumn(column, line, strict);
    // A result exists exactly when a message is expected, and the passing rows carry an empty
    // message.
    QCOMPARE(r.has_value(), !message.isEmpty());
    if (r) {
        QCOMPARE(r->message, message);
        QCOMPARE(r->value, set);
    }
}

// The starting figures are 2 × 10 at rate 100, which is 20, plus 13% tax of 2.6, which gives 22.6.
// Kept figures therefore read "2 10 22.6 0 2.6".
void tst_GoodsBillRules::typedLine_data()
{
    QTest::addColumn<QString>("typed");  // code, name or amount
    QTest::addColumn<QString>("text");   // what was typed into that cell
    QTest::addColumn<bool>("returnBill");
    QTest::addColumn<QString>("expected"); // goodsnum|goodsname|Quantity Price Unitsum Rebatesum Taxsum
    QTest::addColumn<int>("failAt");       // the statement that fails; 0 none

    // The line held GS0001 可乐 with quantity 2, price 10, rate 100, tax 13.
    QTest::newRow("unknown code empties the goods") << "code" << "XX99" << false << "||2 10 22.6 0 2.6" << 0;
    // A lower-case code of the same goods is expected back as GS0001, with name and figures
    // unchanged.
    QTest::newRow("same code keeps the figures") << "code" << "gs0001" << false << "GS0001|可乐|2 10 22.6 0 2.6" << 0;
    // Price 4 equals GS0002's seeded LastoutPrice and the quantity becomes 1. 4 plus 13% tax gives
    // 4.52, of which 0.52 is tax.
    QTest::newRow("another code: default price of the customer")
        << "code" << "GS0002" << false << "GS0002|雪碧|1 4 4.52 0 0.52" << 0;
    // A return bill adds no tax, so the amount stays at 4.
    QTest::newRow("another code on a return bill: no tax") << "code" << "GS0002" << true << "GS0002|雪碧|1 4 4 0 0" << 0;
    QTest::newRow("exact name") << "name" << "雪碧" << false << "GS0002|雪碧|1 4 4.52 0 0.52" << 0;
    // Part of a name picks no goods, and the line keeps GS0001's name and figures.
    QTest::newRow("part of a name gets the code's name back") << "name" << "雪" << false
                                                              << "GS0001|可乐|2 10 22.6 0 2.6" << 0;
    // The typed amount includes tax: 45.2 / 1.13 = 40, and over quantity 2 that is price 20 with
    // tax 5.2.
    QTest::newRow("typed amount sets the price") << "amount" << "45.2" << false << "GS0001|可乐|2 20 45.2 0 5.2" << 0;
    // On a return the tax is ignored, so 30 / 2 gives price 15.
    QTest::newRow("typed amount on a return ignores the tax") << "amount" << "30" << true
                                                              << "GS0001|可乐|2 15 30 0 0" << 0;
    // A read that fails takes nothing: never the typed code over the item before's figures.
    QTest::newRow("another code, its look-up fails") << "code" << "GS0002" << false << "||2 10 22.6 0 2.6" << 1;
    QTest::newRow("another code, its goods read fails") << "code" << "GS0002" << false << "||2 10 22.6 0 2.6" << 2;
    QTest::newRow("exact name, its goods read fails") << "name" << "雪碧" << false << "||2 10 22.6 0 2.6" << 2;
}

void tst_GoodsBillRules::typedLine()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(bool, returnBill);
    QFETCH(QString, expected);
    QFETCH(int, failAt);

    ScriptedPrompter p;
    Fixture f;
    QVERIFY(f.open());
    // Two goods are seeded, with last-out prices 9 and 4.
    QVERIFY(f.exec("insert into T_Goods(Goodsnum,Goodsname,LastoutPrice) values('GS0001','可乐',9),('GS0002','雪碧',4)"));
    // The settings row is updated first, and OpenSettingsRow is called after it, in the same order
    // that GuardShop::settings uses.
    QVERIFY(f.exec("update SysSetup set OutPriceSet='1', TaxPrice=1, Taxrate=13"));
    QVERIFY(OpenSettingsRow());

    TradeLine line;
    line.goodsnum = "GS0001";
    line.goodsname = "可乐";
    // This fills the line from quantity 2, price 10, rate 100 and tax 13. Tax itself is stored
    // separately afterwards.
    CalcTradeRowAmount(line, 2, 10, 100, 13);
    line.Tax = 13;
    // The entered fields hold what the cells showed before typing, and the new value goes into the
    // line itself.
    LineTyping typing;
    typing.enteredGoodsNum = "GS0001";
    typing.enteredGoodsName = "可乐";
    if (typed == "code") {
        typing.column = "goodsnum";
        typing.goodsNumTyped = true;
        line.goodsnum = text;
    } else if (typed == "name") {
        typing.column = "goodsname";
        typing.goodsNameTyped = true;
        line.goodsname = text;
    } else {
        typing.column = "unitsum";
        typing.amountTyped = true;
        line.Unitsum = text.toDouble();
    }
    // The failure is armed only around the recompute and reset straight after, so no other
    // statement of the test is failed.
    setFailAtStatement(failAt);
    recomputeTypedLine(line, typing, 0, "KH0001", returnBill);
    setFailAtStatement(0);
    QCOMPARE(QString("%1|%2|%3 %4 %5 %6 %7")
                 .arg(line.goodsnum, line.goodsname)
                 .arg(line.Quantity)
                 .arg(line.Price)
                 .arg(line.Unitsum)
                 .arg(line.Rebatesum)
                 .arg(line.Taxsum),
             expected);
    // Every typed flag must be cleared by the recompute, whatever path it took.
    QVERIFY(!typing.goodsNumTyped && !typing.goodsNameTyped && !typing.amountTyped);
}

void tst_GoodsBillRules::saveChecks_data()
{
    QTest::addColumn<QString>("setup"); // letters: s supplier shown empty, c customer shown empty, w warehouse
                                        // shown empty, 0 no lines, a must account, h must handler
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");

    // Each setup also carries later faults, so the expected row proves which check comes first.
    // For example, a missing supplier is reported before the warehouse, handler and empty lines.
    QTest::newRow("complete") << "" << "" << int(SaveFocus::None);
    QTest::newRow("supplier first") << "swh0" << "     请先选择供应商！" << int(SaveFocus::Supplier);
    QTest::newRow("customer") << "cw0" << "     请先选择客户！" << int(SaveFocus::Customer);
    QTest::newRow("warehouse") << "w0a" << "     请先选择仓库！" << int(SaveFocus::Warehouse);
    QTest::newRow("no lines") << "0ah" << "     请选择商品明细！" << int(SaveFocus::Grid);
    // paidText is 12.5 and accountText is empty, so mustAccount alone triggers the account
    // message.
    QTest::newRow("account required for a paid amount") << "ah" << "收付款账户已设置必选，请选择账户！"
                                                        << int(SaveFocus::Account);
    QTest::newRow("handler required") << "h" << "经办人已设置必选，请选择经办人！" << int(SaveFocus::Handler);
}

void tst_GoodsBillRules::saveChecks()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(int, focus);
    GoodsBillSaveInput in;
    // Every section is shown, so the emptiness of each code is actually checked.
    in.supplierShown = in.customerShown = in.warehouseShown = in.accountShown = true;
    in.supplierCode = setup.contains('s') ? "" : "SP0001";
    // The customer is blanked with a space, so a whitespace-only code has to count as empty.
    in.customerCode = setup.contains('c') ? " " : "KH0001";
    in.warehouseCode = setup.contains('w') ? "" : "CK0001";
    in.lineCount = setup.contains('0') ? 0 : 2;
    in.mustAccount = setup.contains('a');
    in.mustHandler = setup.contains('h');
    in.accountText = "";
    in.paidText = "12.5";
    // The handler stays a single space when h is set. It then fails only because mustHandler is
    // also true.
    in.handlerText = " ";
    if (!setup.contains('h'))
        in.handlerText = "张三";
    const auto r = checkGoodsBillSave(in);
    QCOMPARE(r ? r->message : QString(), message);
    QCOMPARE(r ? int(r->focus) : int(SaveFocus::None), focus);

    // An unpaid bill needs no account.
    in.paidText = "abc";
    // All codes and lines are made valid. A paidText of abc is then not a paid amount, so even
    // mustAccount with an empty account passes.
    in.supplierCode = in.customerCode = in.warehouseCode = "X";
    in.lineCount = 1;
    in.mustHandler = false;
    QVERIFY(!checkGoodsBillSave(in));
}

// The header figures of the goods bills, as typed, refused at save (and by
// the same rules where the field is left): the books hold figures below 1e12.
void tst_GoodsBillRules::headerFigures_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");

    // Each tuple holds the field, the caption shown by its edit, its range message and where focus
    // goes. The rate has no focus.
    const QList<std::tuple<QString, QString, QString, int>> fields = {
        {"received", "收款金额：", "收款金额超出范围！", int(SaveFocus::Paid)},
        {"advance", "预付订金 ：", "预付订金超出范围！", int(SaveFocus::Paid)},
        {"discount", "优惠金额 ：", "优惠金额超出范围！", int(SaveFocus::Discount)},
        {"whole-bill rate", "整单折扣%：", "整单折扣必需在小于等于100%，大于0%之间", int(SaveFocus::None)},
    };
    // Texts that are no figure, as pasted: never read as 0.
    const QStringList noFigures = {"nan", "inf", "-inf", "9,999", "1 000", "0x10", QString::fromUtf8("１２３"), "1e12"};
    // Except for the rate, name is the range message without its last five characters, which is
    // the field's own wording.
    for (const auto &[field, caption, message, focus] : fields) {
        const QString name = field == u"whole-bill rate" ? QStringLiteral("整单折扣") : message.chopped(5);
        // Every text in noFigures gets the must-be-a-number message built from that name. This
        // includes 1e12, so exponent notation is not taken as a figure.
        for (const QString &typed : noFigures)
            QTest::addRow("%s, %s", qPrintable(field), qPrintable(typed))
                << field << caption << typed << name + QStringLiteral("必须是数字！") << focus;
        // A rate is refused above 100 already, with its own words; past what
        // a figure holds with the range words.
        const bool rate = field == u"whole-bill rate";
        // 999999999999.99 passes for the amounts, because it is still below 1e12. For the rate it
        // is already above 100 and gets the rate's own words.
        const QString below = rate ? message : QString();
        const QString past = rate ? QStringLiteral("整单折扣超出范围！") : message;
        QTest::addRow("%s, 1e12 - 0.01", qPrintable(field)) << field << caption << "999999999999.99" << below
                                                            << (below.isEmpty() ? int(SaveFocus::None) : focus);
        // Three texts at or past 1e12 get the range message, the last being 400 nines. For the
        // rate this is the separate out-of-range text.
        for (const QString &typed : {QStringLiteral("1000000000000"), QStringLiteral("9300000000000"), QString(400, u'9')})
            QTest::addRow("%s, %d digits", qPrintable(field), int(typed.size())) << field << caption << typed << past << focus;
    }
    // A rate inside 0 to 100 gets no refusal.
    QTest::newRow("whole-bill rate 99.5") << "whole-bill rate" << "" << "99.5" << "" << int(SaveFocus::None);
}

void tst_GoodsBillRules::headerFigures()
{
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, focus);

    // The rate has its own function returning an optional message, and no value maps to an empty
    // string.
    if (field == u"whole-bill rate") {
        QCOMPARE(wholeBillDiscountRefusal(typed).value_or(QString()), message);
        return;
    }
    // isFigureText is expected to be true exactly on rows with no message. Texts at or past 1e12
    // are therefore not figures either.
    QCOMPARE(isFigureText(typed), message.isEmpty());
    GoodsBillSaveInput in;
    // Every other field is made valid: account set, one line, zeros elsewhere. That leaves the
    // typed field as the only possible fault.
    in.customerShown = in.warehouseShown = in.paidShown = in.discountShown = in.accountShown = true;
    in.customerCode = "KH0001";
    in.warehouseCode = "CK0001";
    in.lineCount = 1;
    in.mustAccount = true;
    in.accountText = "现金";
    in.paidText = in.discountText = "0";
    (field == u"discount" ? in.discountCaption : in.paidCaption) = caption;
    (field == u"discount" ? in.discountText : in.paidText) = typed;
    const auto r = checkGoodsBillSave(in);
    QCOMPARE(r ? r->message : QString(), message);
    QCOMPARE(r ? int(r->focus) : int(SaveFocus::None), focus);
    // A hidden edit is not the bill's figure.
    in.paidShown = in.discountShown = false;
    QVERIFY(!checkGoodsBillSave(in));
}

void tst_GoodsBillRules::contactAndPayment()
{
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(f.exec("insert into T_kh(khnum,khname,lxman,phone) values('KH0001','甲','王五','13800138000')"));
    QVERIFY(f.exec("insert into T_gys(gysnum,gysname,lxman,phone) values('SP0001','乙','','010-1234')"));
    // A customer's contact text is the contact name, two spaces, then the phone. With no contact
    // name only the phone is given.
    QCOMPARE(contactTextOf(BillSide::Customer, "KH0001"), QStringLiteral("王五  13800138000"));
    QCOMPARE(contactTextOf(BillSide::Supplier, "SP0001"), QStringLiteral("010-1234"));
    // A code full of quotes matches no row, so the contact text is empty.
    QCOMPARE(contactTextOf(BillSide::Customer, "' or '1'='1"), QString());
    // The payment text is the total less the discount text, so 100.5 − 0.5 = 100. An empty or
    // non-numeric discount takes nothing off.
    QCOMPARE(automaticPaymentText(100.5, "0.5"), QStringLiteral("100"));
    QCOMPARE(automaticPaymentText(12.3456, ""), QStringLiteral("12.3456"));
    QCOMPARE(automaticPaymentText(10, "x"), QStringLiteral("10"));
}

void tst_GoodsBillRules::settlementGuard_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("rows"); // g receipt open, G receipt settled in full, l user's receipt line, x write-off
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("message");

    // Without a receipt header row, the user line and the write-off do not block.
    QTest::newRow("no receipt") << "XSCK" << "lx" << true << "";
    QTest::newRow("open receipt, nothing settled") << "XSCK" << "g" << true << "";
    QTest::newRow("receipt line of the user") << "XSTH" << "gl" << false << "该单据已执行收款操作，无法修改！";
    // The write-off bill number arrives as text2, without the trailing space it was stored with.
    QTest::newRow("write-off names its bill") << "XSCK" << "gx" << false << "该单据已执行核销操作，无法修改！|核销单号：ZJHX202612010001";
    // A receipt settled in full has oldover set to 1. It silences the guard even when user lines
    // and write-offs exist.
    QTest::newRow("settled in full at its save: frame guard silent") << "XSCK" << "Glx" << true << "";
    QTest::newRow("payment line of the user") << "CGRK" << "gl" << false << "该单据已执行付款操作，无法修改！";
    // The order code passes even with an open receipt and a user line.
    QTest::newRow("orders have no guard") << "XSDD" << "gl" << true << "";
}

void tst_GoodsBillRules::settlementGuard()
{
    QFETCH(QString, code);
    QFETCH(QString, rows);
    QFETCH(bool, allowed);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.open());
    // Codes starting with CG use the payment tables, and every other code uses the receipt tables.
    const bool purchase = code.startsWith("CG");
    // The number is passed to the guard padded with spaces on both sides, and the rows must still
    // match it.
    const QString bill = code + "202612010001";
    const QString header = purchase ? "B_Pay" : "B_Get";
    const QString lines = purchase ? "B_Paylist" : "B_Getlist";
    // Both g and G write the receipt header, and only G sets oldover to 1.
    if (rows.contains('g') || rows.contains('G'))
        QVERIFY(f.exec(QString("insert into %1(Billnum,oldbillnum,oldtrue,oldover) values('R1',?,1,?)").arg(header),
                       {bill, rows.contains('G') ? 1 : 0}));
    if (rows.contains('l'))
        QVERIFY(f.exec(QString("insert into %1(Billnum,oldBillnum,oldtrue) values('R2',?,0)").arg(lines), {bill}));
    if (rows.contains('x'))
        QVERIFY(f.exec("insert into B_othhxlist(billnum,oldbillnum) values('ZJHX202612010001 ',?)", {bill}));
    ScriptedPrompter p;
    QCOMPARE(CheckSettlementGuard(code, " " + bill + " "), allowed);
    // A refusal must show exactly one message with icon 3. text and text2 are joined with | so one
    // string compares both.
    if (message.isEmpty()) {
        QVERIFY(p.calls().isEmpty());
    } else {
        QCOMPARE(p.calls().size(), 1);
        QCOMPARE(p.last().icon, 3);
        const QString shown = p.last().text2.isEmpty() ? p.last().text : p.last().text + "|" + p.last().text2;
        QCOMPARE(shown, message);
    }
}

QTEST_MAIN(tst_GoodsBillRules)
#include "tst_goodsbillrules.moc"
