/*
 * Runs data-driven Qt Test checks on the shared helper functions: decimal rounding, display
 * formats, number text, bill and master-code numbering, numeric key filtering, figure text
 * reading, guarded figure edits, byte-limited truncation and category tree nodes. initTestCase
 * opens an in-memory SQLite database under MainConnectionName, creates the two numbering tables
 * and pins the clock, and cleanupTestCase undoes all three. Each `_data` slot builds named columns
 * and rows, and the matching slot fetches them by name and compares the helper's result. The
 * numbering slots call fill first, so every row starts from exactly the table contents it lists.
 */
#include "platform/clock.h"
#include "shell/dataaccess.h"
#include "shell/figuretext.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/figureedit.h"
#include "shell/windows/sharedwidgets.h"
#include "support/scriptedprompter.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtTest>
#include <cmath>

// QTest runs each private slot in turn, and a slot with a `_data` partner once per row added
// there.
class tst_SharedFunctions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void roundDecimals_data();
    void roundDecimals();
    void displayFormat_data();
    void displayFormat();
    void formatNumber_data();
    void formatNumber();

    void newBillNumber_data();
    void newBillNumber();
    void newMasterCode_data();
    void newMasterCode();

    void filterNumericKey_data();
    void filterNumericKey();
    void numericEditRefusesKeys_data();
    void numericEditRefusesKeys();

    void normalizeNumberText_data();
    void normalizeNumberText();
    void isNumber_data();
    void isNumber();
    void figureText_data();
    void figureText();
    void figureEditSetsBack_data();
    void figureEditSetsBack();
    void truncateText_data();
    void truncateText();

    void categoryNodes();

private:
    // QVERIFY inside a void function only returns from it, so callers must check
    // QTest::currentTestFailed afterwards.
    static void fill(const QString &table, const QString &column, const QStringList &values);
};

void tst_SharedFunctions::initTestCase()
{
    // fill reaches the connection by the same name; ":memory:" gives an empty database that lives
    // until the connection is closed.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), MainConnectionName);
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    QSqlQuery q(db);
    // "collate nocase" makes SQLite compare these text columns without regard to letter case.
    QVERIFY(q.exec(QStringLiteral(
        "create table B_GoodsOut(Autoid integer primary key autoincrement, Billnum text collate nocase)")));
    QVERIFY(q.exec(QStringLiteral(
        "create table T_Goods(Autoid integer primary key autoincrement, Goodsnum text collate nocase)")));
    // Pinning the clock keeps the date digits in the expected bill numbers of newBillNumber_data
    // stable whenever the tests run.
    setClockOverride([] { return QDateTime(QDate(2024, 1, 15), QTime(10, 30)); });
}

void tst_SharedFunctions::cleanupTestCase()
{
    // An empty function object ends the override, so later code sees the real clock again.
    setClockOverride({});
    // The QSqlDatabase copy made in initTestCase has gone out of scope, so removeDatabase finds no
    // handle still using the connection and does not warn.
    QSqlDatabase::database(MainConnectionName).close();
    QSqlDatabase::removeDatabase(MainConnectionName);
}

// Replaces the table's rows by values, added in the given order.
void tst_SharedFunctions::fill(const QString &table, const QString &column, const QStringList &values)
{
    QSqlQuery q(QSqlDatabase::database(MainConnectionName));
    // The table name is joined in as text, which is acceptable here because fill is only called
    // with fixed table names.
    QVERIFY(q.exec(QStringLiteral("delete from ") + table));
    for (const QString &v : values) {
        // The table and column are identifiers and go in through arg, while each value is bound,
        // so values with quotes need no escaping.
        QVERIFY(q.prepare(QStringLiteral("insert into %1(%2) values(?)").arg(table, column)));
        q.addBindValue(v);
        QVERIFY(q.exec());
    }
}

void tst_SharedFunctions::roundDecimals_data()
{
    // The rows expect exact ties to round to the even neighbour and every other case to follow the
    // double's true stored value, not its decimal spelling.
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");

    QTest::newRow("tie to even, down") << 0 << 2.5 << 2.0;
    QTest::newRow("tie to even, up") << 0 << 3.5 << 4.0;
    QTest::newRow("tie to even, negative") << 0 << -2.5 << -2.0;
    // 0.25 is exactly representable, so this is a real tie at one place and goes to the even 0.2.
    QTest::newRow("exact binary tie") << 1 << 0.25 << 0.2;
    QTest::newRow("large tie to even") << 0 << 123456789.5 << 123456790.0;
    // 1.005 is stored a little below 1.005, so at two places it rounds down to 1.0 rather than up
    // to 1.01.
    QTest::newRow("double below 1.005") << 2 << 1.005 << 1.0;
    QTest::newRow("negative, below the tie") << 2 << -2.675 << -2.67;
    // The extended product differs from the double product on these.
    QTest::newRow("4.35 extended") << 1 << 4.35 << 4.3;
    QTest::newRow("0.15 extended") << 1 << 0.15 << 0.1;
    // 0.45 is stored as about 0.45000000000000001, just above the tie, so it rounds up; 4.35 and
    // 0.15 are stored just below theirs and round down.
    QTest::newRow("0.45 extended") << 1 << 0.45 << 0.5;
    QTest::newRow("four places") << 4 << 1.23456789 << 1.2346;
    QTest::newRow("six places") << 6 << 2.0000004999 << 2.0;
    // 1e17 times 100 is 1e19, beyond the int64 maximum of about 9.22e18; the row expects the value
    // back unchanged.
    QTest::newRow("product past int64") << 2 << 1e17 << 1e17;
    // -0.001 rounds to zero at two places, and the row expects positive zero, which the signbit
    // comparison below checks.
    QTest::newRow("small negative gives plus zero") << 2 << -0.001 << 0.0;
    QTest::newRow("negative to zero places") << 0 << -0.4 << 0.0;
}

void tst_SharedFunctions::roundDecimals()
{
    QFETCH(int, n);
    QFETCH(double, x);
    QFETCH(double, expected);
    const double r = RoundDecimals(n, x);
    // QCOMPARE treats -0.0 and 0.0 as equal, so the sign needs its own comparison.
    QCOMPARE(r, expected);
    QCOMPARE(std::signbit(r), std::signbit(expected)); // "-0.00" must not reach a grid
}

void tst_SharedFunctions::displayFormat_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    // The pattern is "#0", then a point and n zeros only when n is above zero.
    QTest::newRow("no decimals") << 0 << "#0";
    QTest::newRow("two") << 2 << "#0.00";
    QTest::newRow("four") << 4 << "#0.0000";
}

void tst_SharedFunctions::displayFormat()
{
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(MakeDisplayFormat(n), expected);
}

void tst_SharedFunctions::formatNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    // The rows expect fixed notation with exactly `decimals` places: 1e7 gives no group separators
    // or exponent, and -0.001 at two places gives "0.00" with no minus sign.
    QTest::newRow("pads decimals") << 1234.5 << 2 << "1234.50";
    QTest::newRow("no separators, no exponent") << 1e7 << 2 << "10000000.00";
    QTest::newRow("no decimals") << 3.0 << 0 << "3";
    QTest::newRow("negative") << -1.5 << 1 << "-1.5";
    QTest::newRow("negative shown as zero") << -0.001 << 2 << "0.00";
}

void tst_SharedFunctions::formatNumber()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    // The slot has the same name as the free function, so the global qualifier is needed to call
    // the helper rather than the slot.
    QCOMPARE(::formatNumber(value, decimals), expected);
}

void tst_SharedFunctions::newBillNumber_data()
{
    // Each expected number is the prefix, the clock's date digits, then a four-digit serial one
    // past the highest serial of that day in the table, whatever its prefix.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("existing"); // in the order they were added
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");

    const QString table = QStringLiteral("B_GoodsOut");
    QTest::newRow("empty table") << table << QStringList{} << true << "XSCK202401150001";
    QTest::newRow("only yesterday's bills") << table << QStringList{"XSCK202401140007"} << true
                                            << "XSCK202401150001";
    QTest::newRow("follows today's last") << table << QStringList{"XSCK202401150008", "XSCK202401150009"} << true
                                          << "XSCK202401150010";
    // 0009 is entered before 0002, and the result still follows 0009, so the highest serial
    // counts, not the last row.
    QTest::newRow("last by number, not by entry") << table << QStringList{"XSCK202401150009", "XSCK202401150002"}
                                                  << true << "XSCK202401150010";
    QTest::newRow("another type of the same day counts") << table << QStringList{"XSTH202401150003"} << true
                                                         << "XSCK202401150004";
    QTest::newRow("two types in one table never repeat a number")
        << table << QStringList{"XSCK202401150003", "XSTH202401150002"} << true << "XSCK202401150004";
    // The next serial after 9999 would need five digits, so the call refuses and leaves the output
    // alone.
    QTest::newRow("serial 9999 refused") << table << QStringList{"XSCK202401159999"} << false << "";
    QTest::newRow("serial not a number") << table << QStringList{"XSCK20240115000A"} << false << "";
    // A table that does not exist and a name holding a space and "--" must both fail without
    // touching the output.
    QTest::newRow("missing table") << "B_Missing" << QStringList{} << false << "";
    QTest::newRow("table name not an identifier") << "B_GoodsOut --" << QStringList{} << false << "";
}

void tst_SharedFunctions::newBillNumber()
{
    QFETCH(QString, table);
    QFETCH(QStringList, existing);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    // B_GoodsOut is always the table filled, even on rows naming another table, so the
    // failing-name rows run against an empty real table.
    fill(QStringLiteral("B_GoodsOut"), QStringLiteral("Billnum"), existing);
    // If fill failed, the row stops here instead of testing against unknown table contents.
    if (QTest::currentTestFailed())
        return;

    // The sentinel shows that a failing call leaves the out-parameter exactly as it was.
    QString number = QStringLiteral("unchanged");
    QCOMPARE(NewBillNumber(QStringLiteral("XSCK"), table, number), ok);
    QCOMPARE(number, ok ? expected : QStringLiteral("unchanged"));
}

void tst_SharedFunctions::newMasterCode_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("existing"); // in the order they were added
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");

    // Unlike bill numbers, the next code follows the newest row with the prefix: GS0100 then
    // GS0005 gives GS0006, and GS0099 gives GS0100 with its zeros kept.
    QTest::newRow("empty table") << "GS" << QStringList{} << true << "GS0001";
    QTest::newRow("carries into a new digit") << "GS" << QStringList{"GS0098", "GS0099"} << true << "GS0100";
    QTest::newRow("newest, not highest") << "GS" << QStringList{"GS0100", "GS0005"} << true << "GS0006";
    QTest::newRow("other prefixes ignored") << "GS" << QStringList{"GS0003", "KH0042"} << true << "GS0004";
    // GS9999 goes on to GS10000, one character longer, rather than failing.
    QTest::newRow("longer than six characters") << "GS" << QStringList{"GS9999"} << true << "GS10000";
    QTest::newRow("one-letter prefix") << "K" << QStringList{"K00041"} << true << "K00042";
    // In an SQL LIKE pattern "_" matches any single character, so GX0100 is there to show the
    // prefix is matched literally; only G_0007 counts.
    QTest::newRow("prefix taken literally, not as a pattern") << "G_" << QStringList{"G_0007", "GX0100"} << true
                                                              << "G_0008";
    // The rows expect a tail that is not all digits, or no tail at all, to make the call fail.
    QTest::newRow("tail not a number") << "GS" << QStringList{"GS00A1"} << false << "";
    QTest::newRow("code is the bare prefix") << "GS" << QStringList{"GS"} << false << "";
}

void tst_SharedFunctions::newMasterCode()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, existing);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    fill(QStringLiteral("T_Goods"), QStringLiteral("Goodsnum"), existing);
    if (QTest::currentTestFailed())
        return;

    // As with bill numbers, the sentinel shows that failure leaves the code untouched.
    QString code = QStringLiteral("unchanged");
    QCOMPARE(NewMasterCode(QStringLiteral("T_Goods"), QStringLiteral("Goodsnum"), prefix, code), ok);
    QCOMPARE(code, ok ? expected : QStringLiteral("unchanged"));
}

void tst_SharedFunctions::filterNumericKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("decimals");
    // As the row names pair them, kind 1 is a free box, 2 a signed integer, 3 a signed decimal and
    // 4 an unsigned decimal.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    // An accepted key comes back unchanged, and a refused one comes back as QChar(0).
    QTest::addColumn<bool>("accepted");

    // A sign is taken only at caret position 0, and only when no sign is there or the selection
    // covers it.
    QTest::newRow("minus into empty signed integer") << "" << 0 << 0 << 2 << 2 << "-" << true;
    QTest::newRow("minus after a digit") << "1" << 1 << 0 << 2 << 2 << "-" << false;
    QTest::newRow("minus in front of digits") << "12" << 0 << 0 << 2 << 3 << "-" << true;
    QTest::newRow("second sign") << "-1" << 0 << 0 << 2 << 2 << "+" << false;
    QTest::newRow("sign over a selected sign") << "-1" << 0 << 1 << 2 << 3 << "+" << true;
    QTest::newRow("sign in unsigned decimal") << "" << 0 << 0 << 2 << 4 << "-" << false;
    QTest::newRow("point first in unsigned decimal") << "" << 0 << 0 << 2 << 4 << "." << false;
    QTest::newRow("second point") << "1.2" << 3 << 0 << 4 << 3 << "." << false;
    QTest::newRow("point in integer") << "1" << 1 << 0 << 2 << 2 << "." << false;
    QTest::newRow("point after a digit") << "1" << 1 << 0 << 2 << 4 << "." << true;
    QTest::newRow("letter") << "1" << 1 << 0 << 2 << 3 << "a" << false;
    // U+FF11 is the full-width digit one; the rows expect only ASCII digits.
    QTest::newRow("full-width digit") << "1" << 1 << 0 << 2 << 4 << QString(QChar(0xFF11)) << false;
    QTest::newRow("free box takes anything") << "x" << 1 << 0 << 2 << 1 << "a" << true;
    // Backspace (8) and escape (27) pass in every kind, while enter (13) is refused in a decimal
    // box.
    QTest::newRow("backspace") << "1.23" << 4 << 0 << 2 << 4 << QString(QChar(8)) << true;
    QTest::newRow("escape") << "1" << 1 << 0 << 2 << 2 << QString(QChar(27)) << true;
    QTest::newRow("enter refused") << "1" << 1 << 0 << 2 << 4 << QString(QChar(13)) << false;
    QTest::newRow("decimal beyond the limit") << "1.23" << 4 << 0 << 2 << 4 << "4" << false;
    QTest::newRow("decimal within the limit") << "1.2" << 3 << 0 << 2 << 4 << "3" << true;
    // The decimal limit depends on the caret: in "1.23" with two places a digit right after the
    // point is refused, but one placed before the point goes into the integer part and is
    // accepted.
    QTest::newRow("caret right behind the point, full") << "1.23" << 2 << 0 << 2 << 4 << "5" << false;
    QTest::newRow("caret before the point, full") << "1.23" << 1 << 0 << 2 << 3 << "5" << true;
    // A decimals value of 0 puts no limit on digits after the point.
    QTest::newRow("no decimals limit") << "1.2345" << 6 << 0 << 0 << 3 << "6" << true;
}

void tst_SharedFunctions::filterNumericKey()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, selLength);
    QFETCH(int, decimals);
    QFETCH(int, kind);
    QFETCH(QString, key);
    QFETCH(bool, accepted);
    // Every row's key is a single character, so at(0) is the whole key.
    const QChar k = key.at(0);
    QCOMPARE(FilterNumericKey(text, caret, selLength, decimals, kind, k), accepted ? k : QChar(0));
}

void tst_SharedFunctions::numericEditRefusesKeys_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    // Typing "-.1x.234" into an unsigned two-place box refuses the sign, the leading point, the
    // letter and the third decimal, leaving "1.23".
    QTest::newRow("unsigned price") << 4 << 2 << "" << false << "-.1x.234" << "1.23";
    QTest::newRow("signed quantity") << 3 << 4 << "" << false << "-12.34567" << "-12.3456";
    // In a signed integer box "+4-5.6" keeps "+", "4", "5" and "6", refusing the second sign and
    // the point, so the text becomes "+456".
    QTest::newRow("signed integer") << 2 << 2 << "" << false << "+4-5.6" << "+456";
    // With all of "1.23" selected, the 7 replaces the selection instead of being refused as a
    // third decimal.
    QTest::newRow("typing over a selection") << 4 << 2 << "1.23" << true << "7" << "7";
}

void tst_SharedFunctions::numericEditRefusesKeys()
{
    QFETCH(int, kind);
    QFETCH(int, decimals);
    QFETCH(QString, start);
    QFETCH(bool, selectAll);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    QLineEdit edit;
    edit.setText(start);
    installNumericKeyFilter(&edit, kind, decimals);
    if (selectAll)
        edit.selectAll();
    // keyClicks sends real key events, so each character passes through the installed filter.
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), expected);

    // Editing keys stay with the edit.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // Every expected text is non-empty, so chopped(1) is defined and shows one character removed.
    QCOMPARE(edit.text(), expected.chopped(1));
}

void tst_SharedFunctions::normalizeNumberText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Texts holding no digit, and "0.0", become "0"; other texts, even "0.00" and "-5.", are
    // returned as they are.
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("minus") << "-" << "0";
    QTest::newRow("point") << "." << "0";
    QTest::newRow("minus point") << "-." << "0";
    QTest::newRow("0.0") << "0.0" << "0";
    QTest::newRow("0.00 kept") << "0.00" << "0.00";
    QTest::newRow("number kept") << "-5." << "-5.";
}

void tst_SharedFunctions::normalizeNumberText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(NormalizeNumberText(text), expected);
}

void tst_SharedFunctions::isNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    // IsNumber accepts blanks around the text, a sign, a leading or trailing point and an
    // exponent, and refuses separators, hex, inf, nan, an overflowing 1e400 and full-width digits.
    QTest::newRow("integer") << "12" << true;
    QTest::newRow("leading blanks and sign") << "  -3.5" << true;
    QTest::newRow("plus sign") << "+7" << true;
    QTest::newRow("trailing blank") << "1.5 " << true;
    QTest::newRow("leading point") << ".5" << true;
    QTest::newRow("trailing point") << "1." << true;
    QTest::newRow("exponent") << "1e3" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "   " << false;
    QTest::newRow("bare minus") << "-" << false;
    QTest::newRow("bare point") << "." << false;
    QTest::newRow("group separator") << "1,000" << false;
    QTest::newRow("trailing letter") << "12a" << false;
    QTest::newRow("blank inside") << "1 2" << false;
    QTest::newRow("hex") << "0x10" << false;
    QTest::newRow("infinity") << "inf" << false;
    QTest::newRow("not a number") << "nan" << false;
    QTest::newRow("overflow") << "1e400" << false;
    QTest::newRow("full-width digits") << QString::fromUtf8("１２") << false;
}

void tst_SharedFunctions::isNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(IsNumber(text), expected);
}

// What a figure field takes: sign, ASCII digits and one point, blanks
// around; the half-typed texts a numeric edit is left with read 0.
void tst_SharedFunctions::figureText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("value");
    // The enum values are stored as ints because the column type is int and the check casts kind
    // the same way.
    const int figure = FigureText::Figure, no = FigureText::NotFigure, range = FigureText::OutOfRange;
    QTest::newRow("integer") << "12" << figure << 12.0;
    QTest::newRow("blanks around, sign") << "  -3.5 " << figure << -3.5;
    QTest::newRow("plus sign") << "+7" << figure << 7.0;
    // Line breaks, tabs and ideographic blanks (U+3000) are allowed around the figure, as a copied
    // spreadsheet cell brings them, but a break inside or a second line makes the text no figure.
    QTest::newRow("copied cell, line feed") << "12.5\n" << figure << 12.5;
    QTest::newRow("copied cell, CR LF") << "12.5\r\n" << figure << 12.5;
    QTest::newRow("line breaks, tabs, ideographic blanks around") << QString::fromUtf8("\r\n\t\u3000-12.5 \u3000\t\r\n") << figure << -12.5;
    // The limit itself, 1e12, is OutOfRange while 999999999999.99 still reads as a figure; an
    // out-of-range text still reports the value it read.
    QTest::newRow("past the limit, line break") << "1000000000000\r\n" << range << 1e12;
    QTest::newRow("line break inside") << "12\n.5" << no << 0.0;
    QTest::newRow("two lines") << "12.5\r\n3\r\n" << no << 0.0;
    QTest::newRow("leading point") << ".5" << figure << 0.5;
    QTest::newRow("trailing point") << "5." << figure << 5.0;
    QTest::newRow("leading zeros") << "007.10" << figure << 7.1;
    QTest::newRow("just below the limit") << "999999999999.99" << figure << 999999999999.99;
    QTest::newRow("negative just below") << "-999999999999.99" << figure << -999999999999.99;
    QTest::newRow("many decimals") << "0.1234567890123" << figure << 0.1234567890123;
    // 400 zeros before the 1 underflow to 0.0, which is still a figure, while 400 nines overflow
    // to infinity and read as out of range.
    QTest::newRow("underflowing digits") << "0." + QString(400, u'0') + "1" << figure << 0.0;
    QTest::newRow("empty") << "" << figure << 0.0;
    QTest::newRow("blank") << "   " << figure << 0.0;
    QTest::newRow("bare minus") << "-" << figure << 0.0;
    QTest::newRow("bare plus") << "+" << figure << 0.0;
    QTest::newRow("bare point") << "." << figure << 0.0;
    QTest::newRow("minus point") << "-." << figure << 0.0;
    QTest::newRow("the limit") << "1000000000000" << range << 1e12;
    QTest::newRow("past the limit, negative") << "-9300000000000" << range << -9.3e12;
    QTest::newRow("400 digits") << QString(400, u'9') << range << qInf();
    QTest::newRow("group separator") << "9,999" << no << 0.0;
    QTest::newRow("blank inside") << "1 000" << no << 0.0;
    QTest::newRow("hex") << "0x10" << no << 0.0;
    QTest::newRow("full-width digits") << QString::fromUtf8("１２３") << no << 0.0;
    // Unlike IsNumber, a figure field refuses exponents in either case.
    QTest::newRow("exponent") << "1e12" << no << 0.0;
    QTest::newRow("upper exponent") << "1E3" << no << 0.0;
    QTest::newRow("infinity") << "inf" << no << 0.0;
    QTest::newRow("not a number") << "nan" << no << 0.0;
    QTest::newRow("two points") << "1.2.3" << no << 0.0;
    QTest::newRow("two signs") << "--1" << no << 0.0;
    QTest::newRow("sign behind") << "5-" << no << 0.0;
    QTest::newRow("letter") << "12a" << no << 0.0;
    QTest::newRow("decimal comma") << "1,5" << no << 0.0;
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0661\u0662") << no << 0.0;
}

void tst_SharedFunctions::figureText()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(double, value);
    const FigureText f = ReadFigureText(text);
    QCOMPARE(int(f.kind), kind);
    QCOMPARE(f.value, value);
    // IsFigureWritten is true for both Figure and OutOfRange texts, so only NotFigure counts as
    // not written.
    QCOMPARE(IsFigureWritten(text), kind != FigureText::NotFigure);
}

// A guarded figure edit left with a text that is no figure, typed or
// pasted: the words name the field, and the edit gets back what it held.
void tst_SharedFunctions::figureEditSetsBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("message"); // empty: taken
    // Each case is added twice, once typed and once pasted, and addRow builds row names that keep
    // the two apart.
    for (const bool pasted : {false, true}) {
        const char *how = pasted ? "pasted" : "typed";
        for (const char *text : {"9,999", "1 000", "0x10", "1e3", "inf"})
            QTest::addRow("%s %s", text, how) << QString::fromLatin1(text) << pasted << QStringLiteral("单价必须是数字！");
        QTest::addRow("full-width, %s", how) << QString::fromUtf8("１２３") << pasted << QStringLiteral("单价必须是数字！");
        QTest::addRow("400 digits, %s", how) << QString(400, u'9') << pasted << QStringLiteral("单价超出范围！");
        QTest::addRow("a figure, %s", how) << "12.5" << pasted << "";
        QTest::addRow("a copied cell, %s", how) << "12.5\r\n" << pasted << "";
    }
}

void tst_SharedFunctions::figureEditSetsBack()
{
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    QFETCH(QString, message);
    // The prompter records the texts of prompts raised while it exists, read with texts() and
    // emptied with clear().
    ScriptedPrompter p;
    QWidget window;
    auto *label = new QLabel(QStringLiteral("单价*："), &window);
    auto *edit = new QLineEdit(&window);
    auto *other = new QLineEdit(&window);
    // The buddy link is what ties the message's field name to this edit.
    label->setBuddy(edit);
    // "7" is the held value that every refused row expects the edit to show again.
    edit->setText(QStringLiteral("7"));
    guardFigureEdit(edit);
    // Focus events reach only a visible widget in an active window, so without these calls the
    // focus-out check below would never run.
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    edit->selectAll();
    if (pasted) {
        // Pasting goes through the real application clipboard, as a user's paste would.
        QApplication::clipboard()->setText(text);
        edit->paste();
    } else {
        edit->insert(text); // as an input method would commit it, past any key filter
    }
    QCOMPARE(edit->text(), text);
    // Negating both sides compares them as booleans: the edits stand exactly when no message is
    // expected.
    QVERIFY(!figureEditsStand({edit}) == !message.isEmpty());
    QCOMPARE(p.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(edit->text(), message.isEmpty() ? text : QStringLiteral("7"));
    // Leaving the field checks it the same way.
    p.clear();
    edit->selectAll();
    edit->insert(text);
    // Moving focus to the other edit makes the guarded edit lose focus, and processEvents delivers
    // that event before the checks.
    other->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(p.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(edit->text(), message.isEmpty() ? text : QStringLiteral("7"));
}

void tst_SharedFunctions::truncateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    // n counts bytes as GBK writes the text, with each Chinese character taking two bytes, and a
    // character that would be cut in half is dropped whole.
    QTest::newRow("ascii cut") << "abcdef" << 4 << "abcd";
    QTest::newRow("ascii exactly n") << "abcd" << 4 << "abcd";
    QTest::newRow("ascii shorter") << "abc" << 4 << "abc";
    QTest::newRow("chinese on a boundary") << QString::fromUtf8("中文字") << 4 << QString::fromUtf8("中文");
    QTest::newRow("chinese mid-character dropped") << QString::fromUtf8("中文字") << 5 << QString::fromUtf8("中文");
    // "a" takes one byte and the first Chinese character two, so at four bytes the second Chinese
    // character would need bytes 4 and 5 and is left out.
    QTest::newRow("mixed mid-character") << QString::fromUtf8("a中文") << 4 << QString::fromUtf8("a中");
    QTest::newRow("mixed on a boundary") << QString::fromUtf8("a中文") << 3 << QString::fromUtf8("a中");
    QTest::newRow("nothing fits") << QString::fromUtf8("中") << 1 << "";
    QTest::newRow("zero bytes") << "abc" << 0 << "";
    // GBK has no emoji: it is written as "?", one byte, and kept as it is.
    QTest::newRow("character outside GBK") << QString::fromUtf8("😀ab") << 2 << QString::fromUtf8("😀a");
}

void tst_SharedFunctions::truncateText()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(TruncateText(text, n), expected);
}

void tst_SharedFunctions::categoryNodes()
{
    QTreeWidget tree;
    SqlQuery rows;
    // The rows come from literal selects joined by union all, so no category table is needed; A01
    // appears twice, and a01 differs from it only in case.
    QVERIFY(OpenSQL(rows, QStringLiteral("select 'A' as snum, '0' as Pnum, '饮料' as SortName "
                                         "union all select 'A01', 'A', '果汁' "
                                         "union all select 'a01', 'A', '小写' "
                                         "union all select 'B', '0', '食品' "
                                         "union all select 'A01', 'B', '重复'")));
    // Each AddCategoryNode call reads the query's current row, so first() and the next() calls
    // between them walk the five rows in order.
    QVERIFY(rows.first());
    QTreeWidgetItem *drinks = AddCategoryNode(&tree, nullptr, rows);
    rows.next();
    QTreeWidgetItem *juice = AddCategoryNode(&tree, drinks, rows);
    rows.next();
    QTreeWidgetItem *lower = AddCategoryNode(&tree, drinks, rows);
    rows.next();
    QTreeWidgetItem *food = AddCategoryNode(&tree, nullptr, rows);
    rows.next();
    QTreeWidgetItem *duplicate = AddCategoryNode(&tree, food, rows);

    QCOMPARE(tree.topLevelItemCount(), 2);
    // Drinks holds both A01 and a01, so nodes whose codes differ only in case are not merged.
    QCOMPARE(drinks->childCount(), 2);
    QCOMPARE(juice->parent(), drinks);
    QCOMPARE(juice->text(0), QStringLiteral("果汁"));
    QCOMPARE(juice->data(0, CategoryCodeRole).toString(), QStringLiteral("A01"));

    // The expected image indexes are 2 in both roles for drinks, which has children, and 0, or 1
    // when selected, for the leaf juice; categoryImages holds the three images.
    QCOMPARE(drinks->data(0, CategoryImageRole).toInt(), 2);
    QCOMPARE(drinks->data(0, CategorySelectedImageRole).toInt(), 2);
    QCOMPARE(juice->data(0, CategoryImageRole).toInt(), 0);
    QCOMPARE(juice->data(0, CategorySelectedImageRole).toInt(), 1);
    QCOMPARE(categoryImages().size(), 3);
    QVERIFY(!juice->icon(0).isNull());

    QCOMPARE(FindCategoryNode(&tree, QStringLiteral("B")), food);
    // Two nodes carry A01, and the search returns the one under drinks, which comes first in
    // pre-order; the lower-case code finds only its own node, and an unknown code gives nullptr.
    QCOMPARE(FindCategoryNode(&tree, QStringLiteral("A01")), juice); // first in pre-order, not duplicate
    QCOMPARE(FindCategoryNode(&tree, QStringLiteral("a01")), lower); // case counts
    QCOMPARE(FindCategoryNode(&tree, QStringLiteral("C")), nullptr);
    QVERIFY(duplicate != juice);
}

QTEST_MAIN(tst_SharedFunctions)
#include "tst_sharedfunctions.moc"
