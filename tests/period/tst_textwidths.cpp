// Nothing a user must read is cut: captions of the navigation page and the
// contents of the columns that hold bill numbers, contacts and telephone
// numbers; and bill windows show figures at the set's decimals.
#include "period/windows/qc_balancefrm.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/settings.h"
#include "shell/sharedfunctions.h"
#include "shell/windows/dhfrm.h"
#include "shell/windows/oth_remindfrm.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/pickerdialogs.h"
#include "tradebills/windows/tradebillparts.h"

#include <QHeaderView>
#include <QStyle>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

// Each slot builds real windows on a fixture account set and measures text with the widget's own
// font and style metrics.
class tst_TextWidths : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void navigationCaptionsWhole();
    void columnContentWhole_data();
    void columnContentWhole();
    void headerAmountText_data();
    void headerAmountText();
    void lineFiguresAtTheirDecimals();

private:
    // Made fresh in init and released in cleanup, so each test opens its own set.
    std::unique_ptr<Fixture> f;
};

namespace {

// The room a cell and a header keep around their text.
int cellRoom(const QWidget *w) { return 2 * (w->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1); }
// Twice the style's header margin; with a margin of 4 px a title needs 8 px beyond its text.
int headerRoom(const QWidget *w) { return 2 * w->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, w); }

} // namespace

void tst_TextWidths::init()
{
    f = std::make_unique<Fixture>();
    QVERIFY(f->open());
}

void tst_TextWidths::cleanup()
{
    // Runs pending deleteLater calls so that those widgets go before the fixture does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deletes the sales-out bill window that lineFiguresAtTheirDecimals opens; when no window is
    // open this deletes a null pointer and does nothing.
    delete Bill_goodsoutfrm.data();
    // Clears the fixed clock so that later tests see the real time.
    setClockOverride({});
    f.reset();
}

void tst_TextWidths::navigationCaptionsWhole()
{
    ScriptedPrompter p;
    TDhfrm page;
    page.resize(1100, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Looking up one caption by object name makes sure the loop below really checks captions.
    QToolButton *suppliers = page.findChild<QToolButton *>(QStringLiteral("gyszl"));
    QVERIFY(suppliers);
    QCOMPARE(suppliers->text(), QStringLiteral("供应商资料"));
    for (QToolButton *b : page.findChildren<QToolButton *>()) {
        if (b->text().isEmpty())
            continue;
        const bool beside = b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
        // With text beside an icon, the icon width counts too: a 60 px caption beside a 32 px icon
        // needs 92 px.
        const int text = b->fontMetrics().horizontalAdvance(b->text()) + (beside ? b->iconSize().width() : 0);
        // The button must be no narrower than its own size hint, apart from fitting its text.
        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        QVERIFY2(text <= b->width(), qPrintable(b->text()));
    }
}

void tst_TextWidths::columnContentWhole_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("content");
    // A name and a mobile number in one cell, the widest contact the rows below check.
    const QString contact = QStringLiteral("王建国 13805710001");
    QTest::newRow("reminders, sales order contact") << "reminders" << "xsdd" << "lxmode" << contact;
    QTest::newRow("reminders, purchase order contact") << "reminders" << "cgdd" << "lxmode" << contact;
    QTest::newRow("reminders, order number") << "reminders" << "cgdd" << "Billnum" << "CGDD202612140001";
    QTest::newRow("order picker, contact") << "order picker" << "DBGridEh3" << "lxmode" << contact;
    QTest::newRow("order picker, purchase contact") << "purchase order picker" << "DBGridEh1" << "lxmode" << contact;
    QTest::newRow("bill picker, contact") << "bill picker" << "DBGridEh1" << "lxmode" << contact;
    QTest::newRow("bill picker, bill number") << "bill picker" << "DBGridEh1" << "Billnum" << "XSCK202612140002";
    QTest::newRow("opening receivables, contact") << "receivables" << "DBGridEh1" << "lxman" << "欧阳建国";
    QTest::newRow("opening receivables, telephone") << "receivables" << "DBGridEh1" << "Tel" << "0571-86001234";
    QTest::newRow("opening payables, telephone") << "payables" << "DBGridEh1" << "tel" << "0571-87001111";
}

void tst_TextWidths::columnContentWhole()
{
    QFETCH(QString, window);
    QFETCH(QString, grid);
    QFETCH(QString, field);
    QFETCH(QString, content);
    ScriptedPrompter p;
    // Each window kind is built only when its row asks for it; at() throws on a window name
    // missing from the map.
    const std::map<QString, std::function<QWidget *()>> open{
        {"reminders", [] { return new TOth_Remindfrm; }},
        {"order picker", [] { return new TDyddfrm(QStringLiteral("KH0001"), QStringLiteral("XS")); }},
        {"purchase order picker", [] { return new TDyddfrm(QStringLiteral("GY0001"), QStringLiteral("CG")); }},
        {"bill picker", [] { return new TDyRkdfrm(QStringLiteral("KH0001"), QStringLiteral("销售退货单")); }},
        {"receivables", [] { return new TQc_balancefrm(OpeningBalanceKind::Receivable); }},
        {"payables", [] { return new TQc_balancefrm(OpeningBalanceKind::Payable); }},
    };
    std::unique_ptr<QWidget> w(open.at(window)());
    auto *g = w->findChild<DataGrid *>(grid);
    QVERIFY(g);
    // A negative index means the grid has no column for that field.
    const int c = g->columnOf(field);
    QVERIFY(c >= 0);
    const int width = g->columnWidth(c);
    // The longest expected content plus the cell's side room must fit the column's width.
    QVERIFY2(g->fontMetrics().horizontalAdvance(content) + cellRoom(g) <= width,
             qPrintable(QStringLiteral("%1 px").arg(width)));
    const QString title = g->model()->headerData(c, Qt::Horizontal).toString();
    // The column's title must fit the same width, measured with the header's font and margins.
    QVERIFY2(g->horizontalHeader()->fontMetrics().horizontalAdvance(title) + headerRoom(g) <= width, qPrintable(title));
}

void tst_TextWidths::headerAmountText_data()
{
    // Decimals go into the login context before formatting, and amountText reads them from there.
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole amount, two places") << 2 << 100.0 << "100.00";
    QTest::newRow("no places") << 0 << 100.0 << "100";
    QTest::newRow("four places") << 4 << 12.5 << "12.5000";
    QTest::newRow("negative") << 2 << -3.5 << "-3.50";
    QTest::newRow("zero") << 2 << 0.0 << "0.00";
    // A stored figure with more places than the set shows keeps them, so a
    // bill saved again keeps its amount.
    QTest::newRow("more places than the set's") << 2 << 12.3456 << "12.3456";
}

void tst_TextWidths::headerAmountText()
{
    QFETCH(int, decimals);
    QFETCH(double, amount);
    QFETCH(QString, shown);
    loginContext().AmountDecimals = decimals;
    QCOMPARE(amountText(amount), shown);
    // Parsing the shown text must give the amount rounded to 4 places: "12.3456" gives back
    // 12.3456, and "100.00" gives 100.
    QCOMPARE(amountOfText(amountText(amount)), RoundDecimals(4, amount));
}

void tst_TextWidths::lineFiguresAtTheirDecimals()
{
    // Fixes today inside the period that starts on 2026-12-01, so the bill can be opened as a new
    // one.
    setClockOverride([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 0)); });
    QVERIFY(f->exec("update SysSetup set NowDate='2026-12-01', StartDate='2026-12-01', SysStat=1, Qutdian=3, "
                    "Pricedian=4, Sumdian=2 where Autoid=1"));
    // The settings row is read again after the update, and the decimals are loaded from it, before
    // the bill is opened.
    QVERIFY(OpenSettingsRow());
    LoadDecimalPlaces();
    ScriptedPrompter p;
    TBill_goodsoutfrm *w = ShowSalesOutBill(QStringLiteral("mainfrm"), QString(), OpenNew);
    // On failure, shows every prompt the window raised, joined by '|'.
    QVERIFY2(w, qPrintable(p.texts().join('|')));
    const QList<GridColumn> &columns = w->DBGridEh1->gridModel()->columns();
    // For a missing field columnOf gives -1, and QList::value then returns a default column with
    // an empty format, so the compare fails instead of crashing.
    const auto formatOf = [&columns, w](const char *field) {
        return columns.value(w->DBGridEh1->columnOf(QLatin1String(field))).displayFormat;
    };
    // Quantity columns take Qutdian's 3 places and the sum columns take Sumdian's 2.
    QCOMPARE(formatOf("Quantity"), QStringLiteral("#0.000"));
    QCOMPARE(formatOf("Untread"), QStringLiteral("#0.000"));
    QCOMPARE(formatOf("Unitsum"), QStringLiteral("#0.00"));
    QCOMPARE(formatOf("Rebatesum"), QStringLiteral("#0.00"));
    QCOMPARE(formatOf("Taxsum"), QStringLiteral("#0.00"));
}

// A full application object is needed because these tests show windows.
QTEST_MAIN(tst_TextWidths)
#include "tst_textwidths.moc"
