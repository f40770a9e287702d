// The condition dialog's rules without a dialog: the normalisation of 查询,
// the mode switches, the mutual clearing of customer and supplier, the
// date check, and the cut of a cell too narrow for its text.
#include "tradequeries/queryconditions.h"

#include <QtTest>

// Registering the enum lets QTest::addColumn and QFETCH carry a ConditionMode in a data row.
Q_DECLARE_METATYPE(ConditionMode)

class tst_QueryConditions : public QObject
{
    Q_OBJECT
private slots:
    void normalise_data();
    void normalise();
    void modeSwitch_data();
    void modeSwitch();
    void switchThereAndBack();
    void partiesClearEachOther();
    void dates_data();
    void dates();
    void cut_data();
    void cut();
};

namespace {
// Every code and class field gets its own value and every name stays empty, so a comparison shows
// exactly which picks a call cleared.
QueryConditionFields picked()
{
    QueryConditionFields f;
    f.KhNum = "K001";
    f.KhSortNum = "01";
    f.GysNum = "S001";
    f.GysSortNum = "02";
    f.GoodsNum = "G001";
    f.GoodsSortNum = "03";
    f.YgNum = "YG01";
    f.BmNum = "BM01";
    return f;
}

// Field values as one line, for comparing.
QString line(const QueryConditionFields &f)
{
    // The fields are joined in the order of the key comments above the data rows, so an empty
    // field shows as nothing between two bars; for example, a set with only KhNum filled gives
    // "|K001|||||||||||".
    return QStringList{f.KhName, f.KhNum, f.KhSortNum, f.GysName, f.GysNum, f.GysSortNum, f.GoodsName, f.GoodsNum,
                       f.GoodsSortNum, f.YgName, f.YgNum, f.BmName, f.BmNum}
        .join('|');
}
} // namespace

// The six flags describe the dialog as normalise() builds it; the texts are the same in every row,
// so each expected line shows which flag drops or keeps a name, a code or a class.
void tst_QueryConditions::normalise_data()
{
    QTest::addColumn<bool>("khShown");
    QTest::addColumn<bool>("gysShown");
    QTest::addColumn<bool>("khByName");
    QTest::addColumn<bool>("gysByName");
    QTest::addColumn<bool>("goodsByName");
    QTest::addColumn<bool>("byEmployee");
    QTest::addColumn<QString>("expected");
    // KhName|KhNum|KhSortNum|GysName|GysNum|GysSortNum|GoodsName|GoodsNum|GoodsSortNum|YgName|YgNum|BmName|BmNum
    QTest::newRow("names, both panels: a typed name keeps the picked code")
        << true << true << true << true << true << true
        << "O'Neil|K001||供方|S001||可乐|G001||张三|YG01||";
    // With the customer panel hidden, both KhName and KhNum are emptied whatever byCustomerName
    // says, while the supplier and goods sides are still read by name.
    QTest::newRow("customer panel hidden: name and code end empty, the class stays")
        << false << true << true << true << true << true << "||01|供方|S001||可乐|G001||张三|YG01||";
    QTest::newRow("classes: names and codes go, classes stay")
        << true << true << false << false << false << true << "||01|||02|||03|张三|YG01||";
    // Both panels are hidden, yet the goods name and code survive because no panel flag touches
    // goods; with byEmployee false, the handler text lands in BmName, BM01 is kept and the
    // employee fields are emptied.
    QTest::newRow("goods step has no visibility test")
        << false << false << true << true << true << false << "||01|||02|可乐|G001||||张三|BM01";
    // A typed name keeps its code and drops its class (KhSortNum empty), and a class kept with the
    // name off drops the code: goods by class keeps 03 and loses G001.
    QTest::newRow("department mode: the handler text is the department")
        << true << false << true << true << false << false << "O'Neil|K001||||02|||03|||张三|BM01";
}

void tst_QueryConditions::normalise()
{
    QFETCH(bool, khShown);
    QFETCH(bool, gysShown);
    QFETCH(bool, khByName);
    QFETCH(bool, gysByName);
    QFETCH(bool, goodsByName);
    QFETCH(bool, byEmployee);
    QFETCH(QString, expected);
    ConditionDialogState s;
    s.customerPanelShown = khShown;
    s.supplierPanelShown = gysShown;
    s.byCustomerName = khByName;
    s.bySupplierName = gysByName;
    s.byGoodsName = goodsByName;
    s.byEmployee = byEmployee;
    // The padding shows the trimming: "  O'Neil " ends as "O'Neil", and " 可乐" and "张三 " lose their
    // spaces too.
    s.customerText = "  O'Neil ";
    s.supplierText = "供方";
    s.goodsText = " 可乐";
    s.handlerText = "张三 ";
    QueryConditionFields f = picked();
    normaliseConditions(s, f);
    QCOMPARE(line(f), expected);
}

// Each row shows what entering a mode clears. A name mode clears its own class (Customer empties
// KhSortNum), and a class mode clears its own code (CustomerClass empties KhNum). Employee and
// Department clear nothing, and only the class modes make the edit read-only.
void tst_QueryConditions::modeSwitch_data()
{
    QTest::addColumn<ConditionMode>("mode");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("expected");
    // KhName|KhNum|KhSortNum|GysName|GysNum|GysSortNum|GoodsName|GoodsNum|GoodsSortNum|YgName|YgNum|BmName|BmNum
    QTest::newRow("customer") << ConditionMode::Customer << false << "客    户："
                              << "|K001|||S001|02||G001|03||YG01||BM01";
    QTest::newRow("customer class") << ConditionMode::CustomerClass << true << "客户类别："
                                    << "||01||S001|02||G001|03||YG01||BM01";
    QTest::newRow("supplier") << ConditionMode::Supplier << false << "供 应 商："
                              << "|K001|01||S001|||G001|03||YG01||BM01";
    QTest::newRow("supplier class") << ConditionMode::SupplierClass << true << "供应商类别："
                                    << "|K001|01|||02||G001|03||YG01||BM01";
    QTest::newRow("goods") << ConditionMode::Goods << false << "商品名称："
                           << "|K001|01||S001|02||G001|||YG01||BM01";
    QTest::newRow("goods class") << ConditionMode::GoodsClass << true << "商品类别："
                                 << "|K001|01||S001|02|||03||YG01||BM01";
    QTest::newRow("handler stays editable") << ConditionMode::Employee << false << "经 办 人："
                                            << "|K001|01||S001|02||G001|03||YG01||BM01";
    QTest::newRow("department stays editable") << ConditionMode::Department << false << "部    门："
                                               << "|K001|01||S001|02||G001|03||YG01||BM01";
}

void tst_QueryConditions::modeSwitch()
{
    QFETCH(ConditionMode, mode);
    QFETCH(bool, readOnly);
    QFETCH(QString, label);
    QFETCH(QString, expected);
    QueryConditionFields f = picked();
    // The initialiser order is text, readOnly, label, matching the three fields the checks below
    // read back.
    ModeEdit e{"typed", false, "old"};
    // Entering the button that is already checked does nothing.
    QVERIFY(!switchConditionMode(mode, false, e, f));
    QCOMPARE(e.text, QString("typed"));
    // With the second argument true the switch happens: it returns true, empties the typed text
    // and sets the read-only flag and label for the mode.
    QVERIFY(switchConditionMode(mode, true, e, f));
    QCOMPARE(e.text, QString());
    QCOMPARE(e.readOnly, readOnly);
    QCOMPARE(e.label, label);
    QCOMPARE(line(f), expected);
}

// A round trip: the class mode clears the picked code K001, and coming back to Customer clears the
// class picked in between, so no code or class survives from either visit.
void tst_QueryConditions::switchThereAndBack()
{
    QueryConditionFields f;
    f.KhNum = "K001";
    ModeEdit e{"O'Neil", false, "客    户："};
    QVERIFY(switchConditionMode(ConditionMode::CustomerClass, true, e, f));
    f.KhSortNum = "01"; // a class picked
    e.text = "批发";
    QVERIFY(switchConditionMode(ConditionMode::Customer, true, e, f));
    QCOMPARE(e.text, QString());
    QVERIFY(!e.readOnly);
    QCOMPARE(f.KhSortNum, QString());
    QCOMPARE(f.KhNum, QString());
}

// A true first argument clears the supplier text, code and class and leaves the customer side
// alone; false clears the customer side. When the second argument is false nothing is cleared at
// all.
void tst_QueryConditions::partiesClearEachOther()
{
    QueryConditionFields f = picked();
    QString other = "供方";
    clearOtherParty(true, false, other, f);
    QCOMPARE(other, QString("供方")); // an edit disabled: nothing cleared
    clearOtherParty(true, true, other, f);
    QCOMPARE(other, QString());
    QCOMPARE(f.GysNum + f.GysSortNum, QString());
    QCOMPARE(f.KhNum, QString("K001"));
    other = "O'Neil";
    clearOtherParty(false, true, other, f);
    QCOMPARE(other, QString());
    QCOMPARE(f.KhNum + f.KhSortNum, QString());
}

// Equal dates are accepted; only a start later than the end is rejected.
void tst_QueryConditions::dates_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("valid");
    QTest::newRow("equal days") << QDate(2026, 3, 1) << QDate(2026, 3, 1) << true;
    QTest::newRow("start before end") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << true;
    QTest::newRow("start after end") << QDate(2026, 3, 2) << QDate(2026, 3, 1) << false;
}

void tst_QueryConditions::dates()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(bool, valid);
    QCOMPARE(conditionDatesValid(start, end), valid);
}

// Text is kept whole while its width is at most cellWidth - 4. For "abcde" (50 px), 54 leaves 50
// and fits. At 53 the limit is 49, and "abcd..." is 40 + 9 = 49.
void tst_QueryConditions::cut_data()
{
    // Every character is 10 pixels wide, "..." 9.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cellWidth");
    QTest::addColumn<QString>("expected");
    QTest::newRow("exactly cell width - 4") << "abcde" << 54 << "abcde";
    QTest::newRow("one pixel more is cut") << "abcde" << 53 << "abcd...";
    // At 15 the limit is 11, and even "a..." needs 19 px, so only the 9 px ellipsis is left.
    QTest::newRow("empty prefix when nothing fits") << "abcde" << 15 << "...";
    // The text is 20 + 20 + 20 = 60 px against a 39 px limit, and "ab" plus the wide character
    // plus "..." is 49 px, still too wide. The cut falls before the pair rather than between its
    // halves, giving "ab..." at 29 px.
    QTest::newRow("a surrogate pair stays whole at the cut")
        << QString("ab") + QString::fromUcs4(U"\U00020000") + "cd" << 43 << "ab...";
    // The text is 80 px against a 49 px limit. "ab" plus the wide character plus "..." is exactly
    // 49 px and fits, while adding "c" would make 59, so the pair is the last thing kept.
    QTest::newRow("a surrogate pair that fits is kept")
        << QString("ab") + QString::fromUcs4(U"\U00020000") + "cdef" << 53 << QString("ab") + QString::fromUcs4(U"\U00020000") + "...";
}

void tst_QueryConditions::cut()
{
    QFETCH(QString, text);
    QFETCH(int, cellWidth);
    QFETCH(QString, expected);
    // A surrogate pair is one wide character (20 pixels).
    auto width = [](const QString &s) {
        if (s == "...")
            return 9;
        int w = 0;
        for (int i = 0; i < s.size(); ++i) {
            if (s[i].isHighSurrogate()) {
                w += 20;
                ++i;
            } else {
                w += 10;
            }
        }
        return w;
    };
    QCOMPARE(cutCellText(text, cellWidth, width), expected);
}

// No widget is created here, so a console application is enough.
QTEST_GUILESS_MAIN(tst_QueryConditions)
#include "tst_queryconditions.moc"
