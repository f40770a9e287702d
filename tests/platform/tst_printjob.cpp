// The hand-over to a printer's queue: a printer's instance keeps its name and
// its saved options go with the job under the print dialog's, one answer
// decides whether a job taken while 取消 is pressed prints, and the printer
// made beside the window is made once however often 打印 is pressed.
#include "platform/programsettings.h"
#include "platform/windows/printing/printjob.h"
#include "platform/windows/longwork.h"
#include "platform/windows/printing/printpaper.h"
#include "support/printseams.h"
#include "support/silentprintservice.h"

#include <QDir>
#include <QPrinter>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class tst_PrintJob : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void splitQueueName_data();
    void splitQueueName();
    void jobOptionsOver_data();
    void jobOptionsOver();
    void cancelAsTheQueueTakesTheJob_data();
    void cancelAsTheQueueTakesTheJob();
    void onePrinterMadeAtATime();
    void cleanup();

private:
    QTemporaryDir m_settings;
};

namespace {

// "name=value" texts, as lp writes options.
JobOptions options(const QStringList &texts)
{
    JobOptions out;
    for (const QString &text : texts)
        out.append({text.section(QLatin1Char('='), 0, 0).toUtf8(), text.section(QLatin1Char('='), 1).toUtf8()});
    return out;
}

// The process's open sockets: its connections (other descriptors, such as
// a pooled thread's event loop's, come and go with the machine's load).
int socketsOpen()
{
    int n = 0;
    for (const QString &fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        char target[64] = {};
        const QByteArray link = QStringLiteral("/proc/self/fd/%1").arg(fd).toLocal8Bit();
        if (readlink(link.constData(), target, sizeof target - 1) > 0 && QByteArray(target).startsWith("socket:"))
            ++n;
    }
    return n;
}

// The process's threads but Qt's pooled ones, which idle for a while after
// any use and come and go with the machine's load.
int threadsNotPooled()
{
    int n = 0;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("Thread (pooled)"))
            ++n;
    }
    return n;
}

} // namespace

void tst_PrintJob::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    setProgramSettingsFile(m_settings.filePath(QStringLiteral("settings.ini")));
}

void tst_PrintJob::cleanup()
{
    restorePrintSeams();
}

void tst_PrintJob::splitQueueName_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("instance");
    QTest::newRow("a queue") << QStringLiteral("办公室") << QStringLiteral("办公室") << QString();
    QTest::newRow("an instance of it") << QStringLiteral("办公室/草稿") << QStringLiteral("办公室") << QStringLiteral("草稿");
    QTest::newRow("a queue named with its network address")
        << QStringLiteral("HP_LaserJet_M404_192_168_1_20/双面") << QStringLiteral("HP_LaserJet_M404_192_168_1_20")
        << QStringLiteral("双面");
}

void tst_PrintJob::splitQueueName()
{
    QFETCH(QString, printer);
    QFETCH(QString, queue);
    QFETCH(QString, instance);
    const QueueName name = ::splitQueueName(printer);
    QCOMPARE(QString::fromUtf8(name.queue), queue);
    QCOMPARE(QString::fromUtf8(name.instance), instance);
}

void tst_PrintJob::jobOptionsOver_data()
{
    QTest::addColumn<QStringList>("destination"); // the queue's defaults with the instance's saved options over them
    QTest::addColumn<QStringList>("chosen");      // the print dialog's
    QTest::addColumn<QStringList>("job");
    QTest::newRow("the instance's options go with the job")
        << QStringList{"number-up=2", "print-quality=3"} << QStringList{"media=A4", "sides=one-sided"}
        << QStringList{"media=A4", "sides=one-sided", "number-up=2", "print-quality=3"};
    QTest::newRow("the dialog's win") << QStringList{"media=Letter", "sides=two-sided-long-edge", "copies=3"}
                                      << QStringList{"media=A4", "sides=one-sided", "copies=2"}
                                      << QStringList{"media=A4", "sides=one-sided", "copies=2"};
    QTest::newRow("names matched without regard to case")
        << QStringList{"collate=false", "Media=Letter"} << QStringList{"Collate=True", "media=A4"}
        << QStringList{"Collate=True", "media=A4"};
    QTest::newRow("the printer's description and what the file decides stay out")
        << QStringList{"printer-info=二楼", "printer-uri-supported=ipp://localhost/printers/x", "device-uri=usb://x",
                       "printer-state=3", "marker-levels=80", "orientation-requested=4", "landscape=",
                       "page-ranges=1-2", "printer-resolution=600dpi"}
        << QStringList{} << QStringList{"printer-resolution=600dpi"};
}

void tst_PrintJob::jobOptionsOver()
{
    QFETCH(QStringList, destination);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, job);
    QCOMPARE(::jobOptionsOver(options(destination), options(chosen)), options(job));
}

void tst_PrintJob::cancelAsTheQueueTakesTheJob_data()
{
    QTest::addColumn<bool>("pressed"); // 取消 pressed as the queue takes the file
    QTest::addColumn<int>("job");
    QTest::addColumn<bool>("cancelledAtQueue");
    QTest::addColumn<int>("end");
    QTest::newRow("taken, no 取消") << false << 7 << false << int(LongWorkEnd::Done);
    QTest::newRow("taken and kept while 取消 came: it prints, done") << true << 7 << false << int(LongWorkEnd::Done);
    QTest::newRow("taken, then cancelled at the queue") << true << 7 << true << int(LongWorkEnd::Cancelled);
    QTest::newRow("取消 before the queue took it") << true << 0 << true << int(LongWorkEnd::Cancelled);
    QTest::newRow("given up on 取消") << true << 0 << false << int(LongWorkEnd::Cancelled);
}

// 取消 lands while the queue takes the job: the answer of the hand-over
// alone decides, never "cancelled" for a job that prints.
void tst_PrintJob::cancelAsTheQueueTakesTheJob()
{
    QFETCH(bool, pressed);
    QFETCH(int, job);
    QFETCH(bool, cancelledAtQueue);
    QFETCH(int, end);
    HandOverWatch watch;
    QString handed;
    setPrintJobSubmitter([&](const PrintJob &printJob, const std::function<bool()> &) {
        handed = printJob.printer;
        if (pressed)
            watch.cancel();
        QueueAnswer answer;
        answer.job = job;
        answer.cancelled = cancelledAtQueue;
        return answer;
    });
    PrintJob printJob;
    printJob.printer = QStringLiteral("办公室/草稿");
    printJob.file = QStringLiteral("job.pdf");
    const PrintOutcome outcome = submitPrintJob(printJob, watch);
    QCOMPARE(int(outcome.end), end);
    QVERIFY(outcome.words.isEmpty());
    QCOMPARE(handed, QStringLiteral("办公室/草稿"));
}

// 打印 pressed again and again against a print service that never answers:
// one printer is made, each press waits for it under its own window with
// 取消, and no press leaves another thread or connection behind. Once the
// service answers, a press waiting then gets the printer.
void tst_PrintJob::onePrinterMadeAtATime()
{
    SilentPrintService silent;
    QVERIFY(silent.isListening());
    const auto restore = qScopeGuard([&] {
        silent.close();
        waitForWorkEndingAlone(120000);
    });
    setLongWorkShowAfterMs(0);
    setPrintServiceTimeLimitMs(60000);
    int pressesLeft = 5;
    bool answerOnLast = false;
    setLongWorkWatcher([&](QProgressDialog *dialog) {
        QTimer::singleShot(150, dialog, [&, dialog] {
            if (--pressesLeft > 0 || !answerOnLast)
                dialog->cancel();
            else
                silent.close(); // the service answers: the printer is made
        });
    });
    int threadsBefore = 0, socketsBefore = 0;
    for (int press = 0; press < 4; ++press) {
        PrintOutcome outcome;
        QVERIFY(!makePrinterBeside(nullptr, outcome));
        QCOMPARE(int(outcome.end), int(LongWorkEnd::Cancelled));
        if (press == 0) {
            // The maker's thread and its connection, and the threads Qt starts once.
            threadsBefore = threadsNotPooled();
            socketsBefore = socketsOpen();
        }
    }
    QCOMPARE(workEndingAlone(), 1);
    // None for each press after the first. A worker that has just ended
    // leaves the thread list a moment later; one still waiting on the silent
    // service never does.
    QTRY_VERIFY2_WITH_TIMEOUT(threadsNotPooled() <= threadsBefore + 1,
                              qPrintable(QStringLiteral("%1 → %2").arg(threadsBefore).arg(threadsNotPooled())),
                              3000);
    // The one printer being made may connect after the first press has
    // already ended (a loaded machine).
    QTRY_VERIFY2_WITH_TIMEOUT(socketsOpen() <= socketsBefore + 1,
                              qPrintable(QStringLiteral("%1 → %2").arg(socketsBefore).arg(socketsOpen())),
                              3000);

    answerOnLast = true;
    PrintOutcome outcome;
    const std::unique_ptr<QPrinter> printer = makePrinterBeside(nullptr, outcome);
    QVERIFY(printer);
    QVERIFY(outcome);
    QVERIFY(waitForWorkEndingAlone(120000));
}

QTEST_MAIN(tst_PrintJob)
#include "tst_printjob.moc"
