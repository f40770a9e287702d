// Printing a grid: it starts from any state, its pages come from one read of
// their rows in turn, a printer's queue gets a job only when every page is
// drawn, and the preview's page box turns the page on Return.
#include "platform/programsettings.h"
#include "platform/temporaries.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridpreview.h"
#include "platform/windows/gridprinter.h"
#include "platform/windows/printing/printjob.h"
#include "platform/windows/longwork.h"
#include "platform/windows/printing/printpaper.h"
#include "support/printseams.h"
#include "support/gatedcount.h"
#include "support/guitest.h"
#include "support/silentprintservice.h"

#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

class tst_GridPrint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void startsWhileCounting_data();
    void startsWhileCounting();
    void pageRangeFromOneReadInTurn();
    void printerJobOnlyWhenWhole_data();
    void printerJobOnlyWhenWhole();
    void farPageReadApart();
    void pageBoxTurnsOnReturn_data();
    void pageBoxTurnsOnReturn();
    void sweepLeavesTheClerksFiles();
    void silentServiceBeforeThePreview();
    void cleanup();

private:
    QTemporaryDir m_settings;
};

namespace {

// Numbered rows (n, and a code made of it), read apart in turn; a read may
// be held at a row until it is cancelled, and the count apart waits at a gate.
class NumberRows : public RowSource
{
public:
    explicit NumberRows(int rows) : m_rows(rows) {}
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::atomic<int> readsApart{0};
    int holdAt = -1;      // a read apart waits at this row until cancelled,
    int holdInRead = 0;   // if it is this one (1 the first, ...)
    QList<QPair<int, int>> fetches; // offset and rows of each read here

    QStringList fields() override { return {QStringLiteral("n"), QStringLiteral("code")}; }
    int count() override { return m_rows; }
    int knownCount() const override { return m_counted; }
    bool fetch(int offset, int limit, QVector<QVector<QVariant>> &rows) override
    {
        fetches.append({offset, limit});
        for (int i = offset; i < qMin(m_rows, offset + limit); ++i)
            rows.append(values(i));
        return true;
    }
    QVector<double> sums(const QStringList &f) override { return QVector<double>(f.size(), 0.0); }
    bool setOrder(const QString &, Order) override { return false; }
    int positionOf(const QString &, const QVariant &key) override { return key.toInt(); }
    void refresh() override {}
    void release() override {}
    QString lastError() const override { return {}; }
    std::unique_ptr<RowCount> countApart(const QStringList &) override { return std::make_unique<GatedCount>(gate); }
    void adoptCount(const RowCount &) override { m_counted = m_rows; }
    std::unique_ptr<RowRead> readApart() override { return std::make_unique<Read>(*this); }

    static QVector<QVariant> values(int n) { return {n, QStringLiteral("GS%1").arg(n, 6, 10, QLatin1Char('0'))}; }

private:
    class Read : public RowRead
    {
    public:
        explicit Read(NumberRows &source) : m_source(source) {}
        bool run(const std::function<bool(int, const QVector<QVariant> &)> &each) override
        {
            const int holdAt = ++m_source.readsApart == m_source.holdInRead ? m_source.holdAt : -1;
            for (int row = 0; row < m_source.m_rows && !m_cancelled; ++row) {
                while (row == holdAt && !m_cancelled)
                    QThread::msleep(1);
                if (!m_cancelled && !each(row, values(row)))
                    return true;
            }
            return !m_cancelled;
        }
        void cancel() override { m_cancelled = true; }
        bool cancelled() const override { return m_cancelled; }

    private:
        NumberRows &m_source;
        std::atomic<bool> m_cancelled{false};
    };

    int m_rows;
    int m_counted = -1;
};

bool isOpen(Gate &gate)
{
    QMutexLocker lock(&gate.mutex);
    return gate.open;
}

std::shared_ptr<NumberRows> numberGrid(DataGrid &grid, int rows)
{
    setWholeReadLimit(100);
    grid.setColumns({plainColumn("n", QStringLiteral("数量"), 60), plainColumn("code", QStringLiteral("商品编码"), 80)});
    auto source = std::make_shared<NumberRows>(rows);
    grid.setRowSource(source);
    return source;
}

int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return QString::fromLatin1(file.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)")));
}

QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    return p.waitForFinished(60000) && p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// Files this process left in the folder print jobs are written in (other
// copies of the test may print there meanwhile).
QStringList printJobLeftovers()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/print"))
        .entryList({QStringLiteral("*-%1-*").arg(QCoreApplication::applicationPid())}, QDir::Files | QDir::Hidden);
}

} // namespace

void tst_GridPrint::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    setProgramSettingsFile(m_settings.filePath(QStringLiteral("settings.ini")));
}

void tst_GridPrint::cleanup()
{
    restorePrintSeams();
    setWholeReadLimit(0);
}

void tst_GridPrint::startsWhileCounting_data()
{
    QTest::addColumn<bool>("preview");
    QTest::newRow("打印 to PDF") << false;
    QTest::newRow("预览") << true;
}

// Clicked while the rows are still counted, the print's progress window
// comes before the count: the pass reads on meanwhile and takes its total
// from its own read.
void tst_GridPrint::startsWhileCounting()
{
    QFETCH(bool, preview);
    const int rows = 3000;
    DataGrid view;
    view.setCountAfterFirstPaint(true);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const std::shared_ptr<NumberRows> source = numberGrid(view, rows);
    QTRY_VERIFY(view.gridModel()->isCountingApart());
    QVERIFY(view.gridModel()->isCountPending());

    // Should the window wait for the count, the gate opens late and the check below fails.
    std::atomic<bool> done{false};
    std::thread latest([&] {
        for (int i = 0; i < 60000 && !done && !isOpen(*source->gate); ++i)
            QThread::msleep(1);
        openGate(*source->gate);
    });
    setLongWorkShowAfterMs(0);
    int windows = 0;
    bool countPendingAtFirstWindow = false;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        if (dialog->labelText() == printServiceLabel())
            return; // the printer made before the pass
        if (++windows == 1) {
            countPendingAtFirstWindow = !isOpen(*source->gate);
            QTimer::singleShot(20, dialog, [source] { openGate(*source->gate); });
        }
    });
    GridPrinter printer;
    printer.setGrid(&view);
    int pages = -1;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("明细.pdf"));
    if (preview) {
        whenModal<GridPreview>([&](GridPreview *shown) {
            pages = shown->pageCount();
            shown->reject();
        });
        printer.preview(nullptr);
    } else {
        QVERIFY(printer.printToPdf(path));
        pages = pdfPages(path);
    }
    done = true;
    latest.join();
    QVERIFY(countPendingAtFirstWindow);
    QTRY_VERIFY(!view.gridModel()->isCountPending());
    QPrinter paper(QPrinter::HighResolution);
    paper.setOutputFormat(QPrinter::PdfFormat);
    QCOMPARE(pages, printer.preparePages(&paper).pageCount());
    QVERIFY(pages > 1);
}

// Pages far into the rows print from one read of the rows in turn, each
// with its own rows.
void tst_GridPrint::pageRangeFromOneReadInTurn()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    DataGrid view;
    const std::shared_ptr<NumberRows> source = numberGrid(view, 5000);
    GridPrinter printer;
    printer.setGrid(&view);
    QPrinter paper(QPrinter::HighResolution);
    paper.setOutputFormat(QPrinter::PdfFormat);
    const GridPagePlan plan = printer.preparePages(&paper);
    const int from = plan.pageCount() - 4; // 1-based: the last three pages but one
    const int to = from + 2;
    QVERIFY(from > 10);
    QTemporaryDir dir;
    paper.setOutputFileName(dir.filePath(QStringLiteral("明细.pdf")));
    paper.setFromTo(from, to);
    source->readsApart = 0;
    QCOMPARE(printer.printPages(&paper, plan, nullptr), LongWorkEnd::Done);
    QCOMPARE(source->readsApart.load(), 1);
    QCOMPARE(pdfPages(paper.outputFileName()), 3);
    const QString text = pdfText(paper.outputFileName());
    const int first = plan.page(from - 1).firstRow;
    const GridPage last = plan.page(to - 1);
    for (int row : {first, first + 1, last.firstRow + last.rowCount - 1})
        QVERIFY2(text.contains(NumberRows::values(row)[1].toString()), qPrintable(QString::number(row)));
    for (int row : {first - 1, last.firstRow + last.rowCount})
        QVERIFY2(!text.contains(NumberRows::values(row)[1].toString()), qPrintable(QString::number(row)));
    QVERIFY(text.contains(QStringLiteral("第 %1页/共%2页").arg(to).arg(plan.pageCount())));
}

void tst_GridPrint::printerJobOnlyWhenWhole_data()
{
    QTest::addColumn<int>("cancelled"); // the progress window whose 取消 is pressed: 1 the pass, 2 the pages; 0 none
    QTest::newRow("printed") << 0;
    QTest::newRow("取消 in the pass") << 1;
    QTest::newRow("取消 while the pages are drawn") << 2;
}

// A printer's queue gets one finished file with every page, with the
// dialog's options, and after 取消 nothing at all; no file is left behind.
void tst_GridPrint::printerJobOnlyWhenWhole()
{
    QFETCH(int, cancelled);
    DataGrid view;
    const std::shared_ptr<NumberRows> source = numberGrid(view, 3000);
    GridPrinter printer;
    printer.setGrid(&view);
    printer.setTitle(QStringLiteral("销售出库明细表"));
    QPrinter paper(QPrinter::HighResolution);
    paper.setOutputFormat(QPrinter::PdfFormat);
    paper.setDocName(QStringLiteral("销售出库明细表"));
    paper.setCopyCount(2);
    const int pages = printer.preparePages(&paper).pageCount();

    struct Submitted
    {
        PrintJob job;
        int pages = 0;
    };
    QList<Submitted> jobs;
    setPrintJobSubmitter([&](const PrintJob &job, const std::function<bool()> &) {
        jobs << Submitted{job, pdfPages(job.file)};
        return QueueAnswer{int(jobs.size()), false, {}};
    });
    // The read whose window is cancelled waits near its end, pages drawn before it, until 取消.
    source->readsApart = 0;
    source->holdAt = 2500;
    source->holdInRead = cancelled;
    setLongWorkShowAfterMs(0);
    int windows = 0;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        if (++windows == cancelled)
            QTimer::singleShot(0, dialog, &QProgressDialog::cancel);
    });
    QCOMPARE(bool(printer.print(&paper)), cancelled == 0);
    QCOMPARE(jobs.size(), cancelled == 0 ? 1 : 0);
    if (cancelled == 0) {
        QCOMPARE(jobs[0].pages, pages);
        QCOMPARE(jobs[0].job.title, QStringLiteral("销售出库明细表"));
        QVERIFY(jobs[0].job.options.contains(std::make_pair(QByteArray("copies"), QByteArray("2"))));
        QVERIFY(!QFile::exists(jobs[0].job.file));
    }
    QCOMPARE(printJobLeftovers(), QStringList{});
}

// A page far into a long result has its rows read beside the window, not
// by the window's own reads, and shows them when they come; the first pages
// are drawn from the rows the pass kept.
void tst_GridPrint::farPageReadApart()
{
    DataGrid view;
    const std::shared_ptr<NumberRows> source = numberGrid(view, 5000);
    GridPrinter printer;
    printer.setGrid(&view);
    QPrinter paper(QPrinter::HighResolution);
    paper.setOutputFormat(QPrinter::PdfFormat);
    paper.setPageSize(QPageSize(QPageSize::A4));
    const GridPagePlan plan = printer.preparePages(&paper);
    const int middle = plan.pageCount() / 2;
    QList<QPair<int, int>> fetchesShown;
    int readsApart = -1;
    bool secondAtOnce = false, middleShown = false;
    whenModal<GridPreview>([&](GridPreview *preview) {
        source->fetches.clear();
        source->readsApart = 0;
        preview->setCurrentPage(1);
        secondAtOnce = preview->isPageComplete() && source->fetches.isEmpty() &&
                       preview->shownPage() == printer.pageImage(plan, 1, preview->pageDpi());
        source->fetches.clear();
        preview->setCurrentPage(middle);
        (void)preview->shownPage();
        middleShown = QTest::qWaitFor([&] { return preview->isPageComplete(); }, 30000) &&
                      preview->shownPage() == GridPrinter::pageImage(*printer.pageArt(), plan, middle, preview->pageDpi(), [&] {
                          QVector<QVector<QVariant>> rows;
                          const GridPage page = plan.page(middle);
                          for (int r = page.firstRow; r < page.firstRow + page.rowCount; ++r)
                              rows << NumberRows::values(r);
                          return rows;
                      }());
        fetchesShown = source->fetches;
        readsApart = source->readsApart;
        preview->reject();
    });
    printer.preview(nullptr);
    QVERIFY(secondAtOnce);
    QVERIFY(middleShown);
    QCOMPARE(readsApart, 1);
    QCOMPARE(fetchesShown, (QList<QPair<int, int>>{}));
}

void tst_GridPrint::pageBoxTurnsOnReturn_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("page"); // 0-based; -1 the last
    QTest::newRow("a page of the preview") << "3" << 2;
    QTest::newRow("past the last page") << "9999" << -1;
}

void tst_GridPrint::pageBoxTurnsOnReturn()
{
    QFETCH(QString, typed);
    QFETCH(int, page);
    DataGrid view;
    numberGrid(view, 3000);
    GridPrinter printer;
    printer.setGrid(&view);
    int shown = -2, last = -3;
    whenModal<GridPreview>([&](GridPreview *preview) {
        last = preview->pageCount() - 1;
        auto *number = preview->findChild<QLineEdit *>(QStringLiteral("pageNumber"));
        number->setFocus();
        number->selectAll();
        QTest::keyClicks(number, typed);
        QTest::keyClick(number, Qt::Key_Return);
        shown = preview->currentPage();
        preview->reject();
    });
    printer.preview(nullptr);
    QCOMPARE(shown, page < 0 ? last : page);
}

// A print into a folder sweeps what a killed print left there, by the
// program's exact pattern only: a clerk's own file of a like name stays.
void tst_GridPrint::sweepLeavesTheClerksFiles()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("明细.pdf"));
    const QString ours = QFileInfo(temporaryBeside(target, QStringLiteral("print"), QStringLiteral("pdf"))).fileName();
    const QString killed =
        QString(ours).replace(QStringLiteral("-%1-XXXXXX").arg(QCoreApplication::applicationPid()),
                              QStringLiteral("-2147483647-abc123"));
    QVERIFY(isProgramTemporaryName(killed));
    const QStringList clerks = {QStringLiteral(".print-mine.pdf"), QStringLiteral(".print-abc123.pdf"),
                                QStringLiteral(".print-") + killed.mid(7, 8) + QStringLiteral("-old.pdf")};
    for (const QString &name : clerks + QStringList{killed}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("pages");
    }
    DataGrid view;
    numberGrid(view, 300);
    GridPrinter printer;
    printer.setGrid(&view);
    QVERIFY(printer.printToPdf(target));
    QStringList expected = clerks;
    expected << QStringLiteral("明细.pdf");
    expected.sort();
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, expected);
}

// A print service that takes the connection and never answers, met as the
// preview makes its printer: the window answers meanwhile, and after the time
// limit the service's words show and no preview opens.
void tst_GridPrint::silentServiceBeforeThePreview()
{
    SilentPrintService silent;
    QVERIFY(silent.isListening());
    const auto restore = qScopeGuard([&] {
        silent.close();
        waitForWorkEndingAlone(120000);
    });
    setPrintServiceTimeLimitMs(1000);
    QString words;
    setPrintFailureShower([&](const QString &shown) { words = shown; });

    DataGrid view;
    numberGrid(view, 100);
    GridPrinter printer;
    printer.setGrid(&view);
    bool previewed = false;
    whenModal<GridPreview>([&](GridPreview *shown) {
        previewed = true;
        shown->reject();
    });
    QElapsedTimer clock;
    qint64 longestGap = 0;
    QTimer beat;
    beat.setInterval(10);
    connect(&beat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, clock.restart());
    });
    clock.start();
    beat.start();
    QElapsedTimer took;
    took.start();
    printer.preview(nullptr);
    beat.stop();
    QVERIFY(!previewed);
    QCOMPARE(words, printServiceWords());
    QVERIFY2(took.elapsed() < 20000, qPrintable(QString::number(took.elapsed())));
    QVERIFY2(longestGap < 500, qPrintable(QString::number(longestGap)));
    silent.close();
    QVERIFY(waitForWorkEndingAlone(120000));
}

QTEST_MAIN(tst_GridPrint)
#include "tst_gridprint.moc"
