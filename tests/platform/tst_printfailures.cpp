// A print ends whole or says why not: a PDF cut by a full disk never
// replaces the older file, a place that cannot be written says so, a link
// at the name leads to the file replaced, and a queue that refuses or a
// print service that does not answer gives words and no job, inside the
// progress window with 取消.
#include "platform/programsettings.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridprinter.h"
#include "platform/windows/printing/printjob.h"
#include "platform/windows/longwork.h"
#include "platform/windows/printdocname.h"
#include "support/printseams.h"
#include "support/guitest.h"

#include <QApplication>
#include <QScopeGuard>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class tst_PrintFailures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cutPdfKeepsTheOlderFile_data();
    void cutPdfKeepsTheOlderFile();
    void placeThatCannotBeWritten_data();
    void placeThatCannotBeWritten();
    void linkAtTheNameLeadsToTheFileReplaced();
    void queueHandOver_data();
    void queueHandOver();
    void docNameWithoutSpacingBlanks_data();
    void docNameWithoutSpacingBlanks();
    void cleanup();

private:
    QTemporaryDir m_settings;
};

namespace {

// A few pages of numbered goods, held whole by the grid.
void goodsGrid(DataGrid &grid, int rows)
{
    grid.setColumns({plainColumn("n", QStringLiteral("序号"), 60), plainColumn("code", QStringLiteral("商品编码"), 90),
                     plainColumn("name", QStringLiteral("商品名称"), 160)});
    QVector<QVector<QVariant>> values;
    for (int i = 0; i < rows; ++i)
        values << QVector<QVariant>{i, QStringLiteral("GS%1").arg(i, 6, 10, QLatin1Char('0')),
                                    QStringLiteral("可口可乐 %1 号").arg(i)};
    grid.setRows({QStringLiteral("n"), QStringLiteral("code"), QStringLiteral("name")}, values);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

const int goodsRows = 1500;

// The child's side of cutPdfKeepsTheOlderFile: the print to PDF under a
// limit on the size of any file the process writes, as a disk that fills
// would stop it. The program ignores SIGXFSZ, and so does the child: a write
// past the limit fails rather than ending the process.
int printUnderSizeLimit(const QString &path, qint64 limitBytes, const QString &settings)
{
    QStandardPaths::setTestModeEnabled(true);
    setProgramSettingsFile(settings);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{rlim_t(limitBytes), rlim_t(limitBytes)};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 2;
    QStringList shown;
    setPrintFailureShower([&shown](const QString &words) { shown << words; });
    DataGrid grid;
    goodsGrid(grid, goodsRows);
    GridPrinter printer;
    printer.setGrid(&grid);
    printer.setTitle(QStringLiteral("商品资料"));
    const PrintOutcome outcome = printer.printToPdf(path);
    std::printf("end=%d words=%s shown=%s\n", int(outcome.end), outcome.words.toUtf8().constData(),
                shown.join(QLatin1Char('|')).toUtf8().constData());
    std::fflush(stdout);
    return 0;
}

} // namespace

void tst_PrintFailures::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    setProgramSettingsFile(m_settings.filePath(QStringLiteral("settings.ini")));
}

void tst_PrintFailures::cleanup()
{
    restorePrintSeams();
}

void tst_PrintFailures::cutPdfKeepsTheOlderFile_data()
{
    // How far short of the whole PDF the limit stops the writes.
    QTest::addColumn<qint64>("shortBy");    // bytes under the whole file's size; 0: see `limit`
    QTest::addColumn<qint64>("limit");      // a limit of its own
    QTest::newRow("its last writes fail (the trailer)") << qint64(40) << qint64(0);
    QTest::newRow("its end fails (fonts, cross-references)") << qint64(30000) << qint64(0);
    QTest::newRow("an early write fails") << qint64(0) << qint64(16 << 10);
}

// Qt's PDF engine drops the failed writes of its end: the file's own check
// finds them. The older file stays byte for byte, nothing is left beside it.
void tst_PrintFailures::cutPdfKeepsTheOlderFile()
{
    QFETCH(qint64, shortBy);
    QFETCH(qint64, limit);
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
    {
        DataGrid grid;
        goodsGrid(grid, goodsRows);
        GridPrinter printer;
        printer.setGrid(&grid);
        printer.setTitle(QStringLiteral("商品资料"));
        QVERIFY(printer.printToPdf(whole));
    }
    const qint64 size = QFileInfo(whole).size();
    QVERIFY(size > 100000);
    if (shortBy > 0)
        limit = size - shortBy;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("商品资料.pdf"));
    const QByteArray older = "%PDF-1.4 the older print\n" + QByteArray(3000, 'x');
    writeFile(path, older);

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--print-under-limit"), path, QString::number(limit),
                 m_settings.filePath(QStringLiteral("child.ini"))});
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit); // not ended by SIGXFSZ
    QCOMPARE(child.exitCode(), 0);
    const QString said = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    const QString words = QStringLiteral("打印失败：文件没能写完整（磁盘可能已满），没有保存。");
    QCOMPARE(said, QStringLiteral("end=%1 words=%2 shown=%2").arg(int(LongWorkEnd::Failed)).arg(words));
    QCOMPARE(contents(path), older);
    QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("商品资料.pdf")});
}

void tst_PrintFailures::placeThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("name"); // in a fresh folder; "<dir>" stands for it
    QTest::addColumn<QString>("words");
    QTest::newRow("a folder that is not there")
        << "<dir>/没有/明细.pdf" << QStringLiteral("打印失败：文件夹“<dir>/没有”不存在，没有保存。");
    QTest::newRow("a folder at the name")
        << "<dir>" << QStringLiteral("打印失败：“<dir>”是一个文件夹，请另取一个文件名。");
    // No file can be made there, whoever runs the test.
    QTest::newRow("a folder no file can be made in")
        << "/proc/明细.pdf" << QStringLiteral("打印失败：不能在“/proc”中写文件，没有保存。");
}

void tst_PrintFailures::placeThatCannotBeWritten()
{
    QFETCH(QString, name);
    QFETCH(QString, words);
    QTemporaryDir dir;
    name.replace(QStringLiteral("<dir>"), dir.path());
    words.replace(QStringLiteral("<dir>"), QDir::toNativeSeparators(dir.path()));
    QStringList shown;
    setPrintFailureShower([&shown](const QString &w) { shown << w; });
    DataGrid grid;
    goodsGrid(grid, 30);
    GridPrinter printer;
    printer.setGrid(&grid);
    const PrintOutcome outcome = printer.printToPdf(name);
    QCOMPARE(outcome.end, LongWorkEnd::Failed);
    QCOMPARE(outcome.words, words);
    QCOMPARE(shown, QStringList{words});
    QCOMPARE(filesIn(dir.path()), QStringList{});
}

// A link at the clerk's name: the file it leads to gets the pages, in a
// folder of its own, and the link stays a link.
void tst_PrintFailures::linkAtTheNameLeadsToTheFileReplaced()
{
    QTemporaryDir linkDir, fileDir;
    const QString file = fileDir.filePath(QStringLiteral("月报.pdf"));
    const QString link = linkDir.filePath(QStringLiteral("月报.pdf"));
    writeFile(file, "older");
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(QFile::link(file, link));
    DataGrid grid;
    goodsGrid(grid, 30);
    GridPrinter printer;
    printer.setGrid(&grid);
    QVERIFY(printer.printToPdf(link));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), file);
    QVERIFY(contents(file).startsWith("%PDF-"));
    const QFileDevice::Permissions ownerGroupOther(0x7077);
    QCOMPARE(QFile::permissions(file) & ownerGroupOther, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(filesIn(fileDir.path()), QStringList{QStringLiteral("月报.pdf")});
    QCOMPARE(filesIn(linkDir.path()), QStringList{QStringLiteral("月报.pdf")});
}

void tst_PrintFailures::queueHandOver_data()
{
    QTest::addColumn<QString>("service"); // how the fake print service behaves
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("words");
    QTest::newRow("the queue takes the job") << "takes" << int(LongWorkEnd::Done) << QString();
    QTest::newRow("a queue that refuses jobs")
        << "refuses" << int(LongWorkEnd::Failed)
        << QStringLiteral("打印失败：打印机“办公室”不接受打印任务（The printer or class is not shared）。");
    QTest::newRow("no print service")
        << "absent" << int(LongWorkEnd::Failed) << QStringLiteral("打印失败：打印服务没有运行或没有应答，没有打印。");
    QTest::newRow("a silent print service: the time limit passes")
        << "silent" << int(LongWorkEnd::Failed) << QStringLiteral("打印失败：打印服务没有运行或没有应答，没有打印。");
    QTest::newRow("取消 during the hand-over") << "cancelled" << int(LongWorkEnd::Cancelled) << QString();
    // libcups itself, at a socket where no print service listens, and at
    // one that takes the connection and never answers.
    QTest::newRow("libcups: no print service")
        << "real absent" << int(LongWorkEnd::Failed) << QStringLiteral("打印失败：打印服务没有运行或没有应答，没有打印。");
    QTest::newRow("libcups: a silent print service")
        << "real silent" << int(LongWorkEnd::Failed) << QStringLiteral("打印失败：打印服务没有运行或没有应答，没有打印。");
    QTest::newRow("libcups: 取消 while the service is silent")
        << "real cancelled" << int(LongWorkEnd::Cancelled) << QString();
}

// The hand-over runs after the pages, inside the progress window: the
// window answers meanwhile, 取消 gives it up, a silent service gives up at
// the time limit, and every failure names its cause. No job, no file left.
void tst_PrintFailures::queueHandOver()
{
    QFETCH(QString, service);
    QFETCH(int, end);
    QFETCH(QString, words);
    DataGrid grid;
    goodsGrid(grid, 300);
    GridPrinter printer;
    printer.setGrid(&grid);
    printer.setTitle(QStringLiteral("商 品 资 料"));
    QPdfWriter paper{QString()};
    paper.setResolution(1200);
    const GridPagePlan plan = printer.preparePages(&paper);
    QVERIFY(plan.pageCount() > 1);

    std::atomic<bool> handingOver{false};
    int jobs = 0;
    QString jobFile;
    const bool real = service.startsWith("real");
    setPrintServiceTimeLimitMs(service.endsWith("silent") ? 300 : 60000);
    // The print service libcups connects to: a socket of the test's own.
    QTemporaryDir socketDir;
    int silentService = -1;
    const QByteArray server = qgetenv("CUPS_SERVER");
    const auto restore = qScopeGuard([&] {
        qputenv("CUPS_SERVER", server);
        if (silentService >= 0)
            ::close(silentService);
    });
    if (real) {
        const QByteArray socket = QFile::encodeName(socketDir.filePath(QStringLiteral("cups.sock")));
        if (service != "real absent") {
            // Takes connections (the kernel does, into the backlog) and never answers.
            silentService = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, socket.constData(), sizeof address.sun_path);
            QVERIFY(::bind(silentService, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
            QVERIFY(::listen(silentService, 4) == 0);
        }
        qputenv("CUPS_SERVER", socket);
    }
    if (!real) setPrintJobSubmitter([&](const PrintJob &job, const std::function<bool()> &goOn) {
        QueueAnswer answer;
        jobFile = job.file;
        if (service == "takes") {
            answer.job = ++jobs;
        } else if (service == "refuses") {
            answer.reason = QStringLiteral("The printer or class is not shared");
        } else if (service == "absent") {
            answer.noAnswer = true;
        } else {
            handingOver = true;
            while (goOn())
                QThread::msleep(5);
            handingOver = false;
        }
        return answer;
    });
    setLongWorkShowAfterMs(0);
    QPointer<QProgressDialog> window;
    setLongWorkWatcher([&](QProgressDialog *dialog) { window = dialog; });
    // The window's thread turns while the hand-over waits, and 取消 there ends it.
    int turnsWhileHandingOver = 0;
    bool windowShownWhileHandingOver = false;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (silentService >= 0 && !handingOver) {
            // A connection waiting at the service: the hand-over began.
            pollfd waiting{silentService, POLLIN, 0};
            handingOver = ::poll(&waiting, 1, 0) > 0;
        }
        if (!handingOver)
            return;
        ++turnsWhileHandingOver;
        windowShownWhileHandingOver = windowShownWhileHandingOver || (window && window->isVisible());
        if (service.endsWith("cancelled") && turnsWhileHandingOver == 5 && window)
            window->cancel();
    });
    turns.start(10);

    GridPrintOrder order;
    order.paper = {paper.pageLayout(), 1200, printDocName(printer.title())};
    order.job.printer = QStringLiteral("办公室");
    order.job.title = order.paper.title;
    QElapsedTimer took;
    took.start();
    const PrintOutcome outcome = printGridPages(order, plan, printer.pageArt(), grid.gridModel(), nullptr);
    QCOMPARE(int(outcome.end), end);
    QCOMPARE(outcome.words, words);
    QCOMPARE(jobs, service == "takes" ? 1 : 0);
    QVERIFY(real || !jobFile.isEmpty());
    QVERIFY(!QFile::exists(jobFile)); // handed over or not, the job's file is gone
    if (service.endsWith("silent") || service.endsWith("cancelled")) {
        QVERIFY(turnsWhileHandingOver >= 5);
        QVERIFY(windowShownWhileHandingOver);
        QVERIFY2(took.elapsed() < 20000, qPrintable(QString::number(took.elapsed())));
    }
}

void tst_PrintFailures::docNameWithoutSpacingBlanks_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("a spaced Chinese title") << QStringLiteral("商 品 资 料") << QStringLiteral("商品资料");
    QTest::newRow("ideographic spaces") << QStringLiteral("　销售　出库　") << QStringLiteral("销售出库");
    QTest::newRow("words of Latin letters keep theirs")
        << QStringLiteral("Sales  Report 2024") << QStringLiteral("Sales Report 2024");
    QTest::newRow("Chinese beside a Latin word") << QStringLiteral("销售 ABC 报表") << QStringLiteral("销售ABC报表");
}

void tst_PrintFailures::docNameWithoutSpacingBlanks()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(printDocName(title), name);
}

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--print-under-limit") == 0) {
        QApplication app(argc, argv);
        return printUnderSizeLimit(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong(),
                                   QString::fromLocal8Bit(argv[4]));
    }
    QApplication app(argc, argv);
    tst_PrintFailures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printfailures.moc"
