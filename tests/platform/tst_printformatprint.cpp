// A print format's 打印, from the print dialog and from the preview, goes
// through the print service: a file cut by a full disk never replaces the
// older one, a queue that refuses and a silent print service give their
// words, the dialog's page range is what prints, and the window's thread is
// never held while the pages are drawn.
#include "platform/programsettings.h"
#include "platform/windows/printing/printjob.h"
#include "platform/windows/longwork.h"
#include "platform/windows/printpreview.h"
#include "support/printseams.h"
#include "support/guitest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

class tst_PrintFormatPrint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cutFileKeepsTheOlderFile_data();
    void cutFileKeepsTheOlderFile();
    void queueHandOver_data();
    void queueHandOver();
    void pageRangeOfThePreparedPages_data();
    void pageRangeOfThePreparedPages();

private:
    QTemporaryDir m_settings;
};

namespace {

PrintObject fixedText(const QString &text, double x, double y, double w, double h)
{
    PrintObject o;
    o.text = text;
    o.rect = QRectF(x, y, w, h);
    return o;
}

// A 销售出库单 of `lines` goods lines, about 35 to a page.
PrintTemplate billFormat()
{
    PrintTemplate t;
    PrintBand title;
    title.kind = PrintBandKind::Title;
    title.height = 20;
    title.objects << fixedText(QStringLiteral("销 售 出 库 单"), 0, 0, 190, 8)
                  << fixedText(QStringLiteral("单据编号：[主项数据.Billnum]"), 0, 10, 120, 7);
    PrintBand table;
    table.kind = PrintBandKind::Table;
    table.dataset = QStringLiteral("明细数据");
    table.height = 7;
    table.columns << PrintColumn{QStringLiteral("商品编号"), QStringLiteral("Goodsid"), 35, 1, {}, false}
                  << PrintColumn{QStringLiteral("商品名称"), QStringLiteral("Goodsname"), 60, 1, {}, false}
                  << PrintColumn{QStringLiteral("金额"), QStringLiteral("Unitsum"), 30, 2, QStringLiteral("amount"), false};
    t.bands << title << table;
    return t;
}

PrintContext billContext(int lines)
{
    PrintContext c;
    PrintDataset head{QStringLiteral("主项数据"), {QStringLiteral("Billnum")}, {}};
    head.rows << QVariantList{QStringLiteral("XSCK202612140002")};
    PrintDataset body{QStringLiteral("明细数据"),
                      {QStringLiteral("Goodsid"), QStringLiteral("Goodsname"), QStringLiteral("Unitsum")}, {}};
    for (int i = 1; i <= lines; ++i)
        body.rows << QVariantList{QStringLiteral("GS%1").arg(i, 4, 10, QLatin1Char('0')),
                                  QStringLiteral("牛肉干%1号").arg(i), 128.5 + i};
    c.datasets << head << body;
    return c;
}

// The print dialog as the clerk leaves it: print to `file` (pages `from` to
// `to` when given), or, with no file, accepted as it came, for the printer's
// queue.
void answerPrintDialog(const QString &file, int from = 0, int to = 0, std::function<void()> beforeClosing = {})
{
    whenModal<QPrintDialog>([=](QPrintDialog *d) {
        if (file.isEmpty()) {
            if (beforeClosing)
                beforeClosing();
            d->done(QDialog::Accepted); // its printer as it was given: the queue
            return;
        }
        auto *printers = d->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *name = d->findChild<QLineEdit *>(QStringLiteral("filename"));
        QVERIFY(printers && name);
        printers->setCurrentIndex(printers->count() - 1); // Print to File (PDF)
        name->setText(file);
        if (from > 0) {
            auto *range = d->findChild<QRadioButton *>(QStringLiteral("printRange"));
            auto *first = d->findChild<QSpinBox *>(QStringLiteral("from"));
            auto *last = d->findChild<QSpinBox *>(QStringLiteral("to"));
            QVERIFY(range && first && last);
            range->setChecked(true);
            first->setValue(from);
            last->setValue(to);
        }
        if (beforeClosing)
            beforeClosing();
        d->accept();
    });
}

// 打印 of the format: from the print dialog, or from the preview's own 打印.
// Whether it printed: the dialog's outcome, or the preview closed by its
// print (a failure or 取消 keeps it open).
bool printFormat(const QString &route, const PrintTemplate &t, const PrintContext &c, PrintOutcome *outcome = nullptr)
{
    if (route == u"dialog") {
        const PrintOutcome answer = printWithDialog(nullptr, t, c);
        if (outcome)
            *outcome = answer;
        return bool(answer);
    }
    bool closedByPrint = false;
    whenModal<QPrintPreviewDialog>([&closedByPrint](QPrintPreviewDialog *d) {
        QAction *print = d->findChild<QAction *>(QStringLiteral("print"));
        QVERIFY(print);
        // By the keyboard: the toolbar takes no focus.
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        QTest::keySequence(d, QKeySequence::Print);
        closedByPrint = !d->isVisible() && d->result() == QDialog::Accepted;
        if (d->isVisible())
            d->reject();
    });
    showPrintPreview(nullptr, t, c);
    return closedByPrint;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int pdfPages(const QString &path)
{
    return QString::fromLatin1(contents(path)).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)")));
}

QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

const int longBill = 2000; // 53 pages

// The child's side of cutFileKeepsTheOlderFile: the format printed to a
// file under a limit on the size of any file the process writes (0: none),
// as a disk that fills would stop it. SIGXFSZ is ignored, as the program
// does: a write past the limit fails rather than ending the process.
int printUnderSizeLimit(const QString &route, const QString &path, qint64 limitBytes, const QString &settings)
{
    QStandardPaths::setTestModeEnabled(true);
    setProgramSettingsFile(settings);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{rlim_t(limitBytes), rlim_t(limitBytes)};
    if (limitBytes > 0 && ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 2;
    QStringList shown;
    setPrintFailureShower([&shown](const QString &words) { shown << words; });
    answerPrintDialog(path);
    const bool printed = printFormat(route, billFormat(), billContext(longBill));
    std::printf("printed=%d shown=%s\n", int(printed), shown.join(QLatin1Char('|')).toUtf8().constData());
    std::fflush(stdout);
    return 0;
}

} // namespace

void tst_PrintFormatPrint::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    setProgramSettingsFile(m_settings.filePath(QStringLiteral("settings.ini")));
}

void tst_PrintFormatPrint::cleanup()
{
    restorePrintSeams();
}

void tst_PrintFormatPrint::cutFileKeepsTheOlderFile_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<qint64>("shortBy"); // bytes under the whole file's size
    for (const char *route : {"dialog", "preview"}) {
        QTest::addRow("%s: its last writes fail (the trailer)", route) << route << qint64(40);
        QTest::addRow("%s: its end fails (fonts, cross-references)", route) << route << qint64(30000);
    }
}

// The whole file first, without a limit, for its size; then the same print
// over an older file, the limit that much short of it. Qt's PDF engine drops
// the failed writes of its end: the file's own check finds them. The older
// file stays byte for byte, nothing is left beside it.
void tst_PrintFormatPrint::cutFileKeepsTheOlderFile()
{
    QFETCH(QString, route);
    QFETCH(qint64, shortBy);
    const auto runChild = [&](const QString &path, qint64 limit) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--print-format-under-limit"), route, path, QString::number(limit),
                     m_settings.filePath(QStringLiteral("child.ini"))});
        const bool ended = child.waitForFinished(120000) && child.exitStatus() == QProcess::NormalExit
                           && child.exitCode() == 0;
        return ended ? QString::fromUtf8(child.readAllStandardOutput()).trimmed() : QStringLiteral("<no end>");
    };
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
    QCOMPARE(runChild(whole, 0), QStringLiteral("printed=1 shown="));
    const qint64 size = QFileInfo(whole).size();
    QVERIFY2(size > shortBy + 10000 && pdfPages(whole) > 4, qPrintable(QString::number(size)));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("销售出库单.pdf"));
    const QByteArray older = "%PDF-1.4 the older print\n" + QByteArray(3000, 'x');
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(older), older.size());
    }
    const QString words = QStringLiteral("打印失败：文件没能写完整（磁盘可能已满），没有保存。");
    QCOMPARE(runChild(path, size - shortBy), QStringLiteral("printed=0 shown=") + words);
    QCOMPARE(contents(path), older);
    QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("销售出库单.pdf")});
}

void tst_PrintFormatPrint::queueHandOver_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("service"); // how the queue behind the submission seam answers
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("words");
    for (const char *route : {"dialog", "preview"}) {
        QTest::addRow("%s: the queue takes the bill", route) << route << "takes" << int(LongWorkEnd::Done) << QString();
        QTest::addRow("%s: a queue that refuses jobs", route)
            << route << "refuses" << int(LongWorkEnd::Failed)
            << QStringLiteral("打印失败：打印机“<printer>”不接受打印任务（The printer or class is not shared）。");
        QTest::addRow("%s: a silent print service", route)
            << route << "silent" << int(LongWorkEnd::Failed) << QStringLiteral("打印失败：打印服务没有运行或没有应答，没有打印。");
    }
}

// A 30-line bill to the printer's queue: the queue gets the whole PDF of its
// pages or the clerk gets the words, within the service's time limit, and
// from the dialog's close to the end the window's thread never holds over
// 100 ms; a silent service is waited for behind the progress window.
void tst_PrintFormatPrint::queueHandOver()
{
    QFETCH(QString, route);
    QFETCH(QString, service);
    QFETCH(int, end);
    QFETCH(QString, words);
    const PrintTemplate t = billFormat();
    const PrintContext c = billContext(30);
    const int pages = int(preparePages(t, c).size());

    const int limitMs = 300;
    setPrintServiceTimeLimitMs(limitMs);
    QList<PrintJob> taken;
    int jobPages = -1;
    QString jobFile;
    setPrintJobSubmitter([&](const PrintJob &job, const std::function<bool()> &goOn) {
        QueueAnswer answer;
        jobFile = job.file;
        words.replace(QStringLiteral("<printer>"), job.printer);
        if (service == u"takes") {
            taken << job;
            jobPages = pdfPages(job.file);
            answer.job = int(taken.size());
        } else if (service == u"refuses") {
            answer.reason = QStringLiteral("The printer or class is not shared");
        } else {
            while (goOn())
                QThread::msleep(5);
        }
        return answer;
    });
    QStringList shown;
    setPrintFailureShower([&shown](const QString &w) { shown << w; });
    bool windowShown = false;
    setLongWorkShowAfterMs(50);
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        QTimer::singleShot(limitMs / 2, dialog, [&windowShown, dialog] { windowShown = dialog->isVisible(); });
    });

    // The window's thread from the print dialog's close to the end, in its
    // own processor time between turns of the event loop: what it held
    // itself, however busy the machine is.
    QElapsedTimer took;
    double lastBeat = 0, longestGap = 0;
    QTimer beat;
    beat.setInterval(5);
    connect(&beat, &QTimer::timeout, [&] {
        const double now = threadProcessorMs();
        longestGap = std::max(longestGap, now - lastBeat);
        lastBeat = now;
    });
    answerPrintDialog({}, 0, 0, [&] {
        lastBeat = threadProcessorMs();
        took.start();
        beat.start();
    });
    PrintOutcome outcome;
    const bool printed = printFormat(route, t, c, &outcome);
    longestGap = std::max(longestGap, threadProcessorMs() - lastBeat);
    beat.stop();

    QCOMPARE(printed, end == int(LongWorkEnd::Done));
    if (route == u"dialog") { // its answer
        QCOMPARE(int(outcome.end), end);
        QCOMPARE(outcome.words, words);
    }
    QCOMPARE(shown, words.isEmpty() ? QStringList{} : QStringList{words});
    QCOMPARE(taken.size(), service == u"takes" ? 1 : 0);
    if (service == u"takes") {
        QCOMPARE(jobPages, pages);
        QCOMPARE(taken[0].title, QStringLiteral("销售出库单"));
    }
    QVERIFY(!jobFile.isEmpty());
    QVERIFY(!QFile::exists(jobFile)); // handed over or not, the job's file is gone
    QVERIFY2(longestGap < 100, qPrintable(QString::number(longestGap)));
    if (service == u"silent") {
        QVERIFY(windowShown);
        QVERIFY2(took.elapsed() < limitMs + 2000, qPrintable(QString::number(took.elapsed())));
    }
}

void tst_PrintFormatPrint::pageRangeOfThePreparedPages_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("pages"); // printed
    QTest::newRow("dialog: every page") << "dialog" << 0 << 0 << 5;
    QTest::newRow("dialog: pages 2 to 3") << "dialog" << 2 << 3 << 2;
    QTest::newRow("preview: the last page") << "preview" << 5 << 5 << 1;
}

// The range chosen in the print dialog counts the prepared pages from 1:
// the file holds those pages, the first of them first.
void tst_PrintFormatPrint::pageRangeOfThePreparedPages()
{
    QFETCH(QString, route);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, pages);
    const PrintTemplate t = billFormat();
    const PrintContext c = billContext(160);
    const QList<PreparedPage> prepared = preparePages(t, c);
    QCOMPARE(prepared.size(), 5);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bill.pdf"));
    answerPrintDialog(path, from, to);
    QVERIFY(printFormat(route, t, c));
    QCOMPARE(pdfPages(path), pages);
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("bill.pdf")});
    // The first goods line of the range's first page is the file's first.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
    const QStringList texts = prepared.at(std::max(from, 1) - 1).allTexts();
    const auto firstGoods = std::find_if(texts.begin(), texts.end(), [](const QString &s) { return s.startsWith("GS"); });
    QVERIFY(firstGoods != texts.end());
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    const QString firstPage = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression goods(QStringLiteral("GS\\d{4}"));
    QCOMPARE(goods.match(firstPage).captured(), *firstGoods);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 6 && qstrcmp(argv[1], "--print-format-under-limit") == 0)
        return printUnderSizeLimit(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                   QByteArray(argv[4]).toLongLong(), QString::fromLocal8Bit(argv[5]));
    tst_PrintFormatPrint test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printformatprint.moc"
