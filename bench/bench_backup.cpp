// The backup and the restore of an account set of about 280 MB (goods-ledger
// and sales-line rows with their indexes; --scale 3.6 makes about 1 GB).
//
// (a) the backup rule, from closing the connection to its log row, against
//     one VACUUM INTO of the file plus a plain copy of the result
//     (std::filesystem::copy_file and fsync): the backup adds its check, the
//     read-back of the copy and the renames to that work. The compaction's
//     quick_check is timed alone as well, to show its share.
// (b) the restore rule, from the chosen file to the Dbset row, against a
//     plain copy of the closed file.
// Each is followed by its median time from one step of the file layer to
// the next, to show where the time goes.

#include "benchsupport.h"

#include "period/backupfiles.h"
#include "platform/fileservices.h"

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

void plainCopy(const QString &from, const QString &to)
{
    std::filesystem::copy_file(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                               std::filesystem::copy_options::overwrite_existing);
    const int fd = ::open(QFile::encodeName(to).constData(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0)
        qFatal("cannot flush %s", qPrintable(to));
    ::close(fd);
}

void quickCheck(const QString &file)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            qFatal("cannot open %s", qPrintable(file));
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next() || q.value(0).toString() != "ok")
            qFatal("quick_check failed");
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

// Where an operation's time goes: from each step of the file layer to the
// next, the last to the end; "start" is the time before the first step.
class StepClock
{
public:
    void start()
    {
        m_marks.clear();
        m_marks.push_back({QStringLiteral("start"), 0});
        m_timer.start();
        setDataFileStepHook([this](const char *step) {
            m_marks.push_back({QString::fromLatin1(step), m_timer.nsecsElapsed() / 1e6});
            return true;
        });
    }
    void stop()
    {
        const double end = m_timer.nsecsElapsed() / 1e6;
        setDataFileStepHook({});
        std::vector<std::pair<QString, double>> run;
        for (size_t i = 0; i < m_marks.size(); ++i)
            run.push_back({m_marks[i].first, (i + 1 < m_marks.size() ? m_marks[i + 1].second : end) - m_marks[i].second});
        m_runs.push_back(run);
    }
    // The median of each step over the runs.
    void print(const char *title) const
    {
        if (m_runs.empty())
            return;
        std::printf("    %s:", title);
        for (size_t i = 0; i < m_runs.front().size(); ++i) {
            std::vector<double> ms;
            for (const auto &run : m_runs)
                if (i < run.size())
                    ms.push_back(run[i].second);
            std::printf(" %s %.0f ms%s", qPrintable(m_runs.front()[i].first), bench::medianOf(ms),
                        i + 1 < m_runs.front().size() ? "," : "\n");
        }
    }

private:
    QElapsedTimer m_timer;
    std::vector<std::pair<QString, double>> m_marks;
    std::vector<std::vector<std::pair<QString, double>>> m_runs;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bench::Options o = bench::options(app.arguments(), 3);
    bench::Shop shop;
    const int rows = bench::scaled(o, 520000, 200);
    shop.run(QStringLiteral("begin"));
    shop.run(QStringLiteral(
                 "with recursive r(n) as (select 0 union all select n+1 from r where n<%1-1) "
                 "insert into V_GoodsAllList(Billdate,Billnum,Rownum,Goodsnum,Cknum,OutQuantity,Outsum,OutPrice,"
                 "Outcbsum,OutcbPrice,Iotype,khnum,zy,Indate,czy) "
                 "select '2024-'||printf('%02d',1+n%12)||'-'||printf('%02d',1+n%28), printf('XSCK%012d',n/4), n%4, "
                 "printf('GS%06d',n%5000), printf('CK%02d',n%7), 1+n%9, 10.5*(1+n%9), 10.5, 8.25*(1+n%9), 8.25, "
                 "'销售出库', printf('KH%05d',n%800), '摘要 '||hex(randomblob(12)), '2024-01-01 10:00:00', 'Admin' "
                 "from r")
                 .arg(rows));
    shop.run(QStringLiteral(
                 "with recursive r(n) as (select 0 union all select n+1 from r where n<%1-1) "
                 "insert into B_GoodsOutList(Billnum,Rownum,goodsnum,cknum,Quantity,Price,Unitsum,Tax,Taxsum,Rem,"
                 "Ordernum,OrderRow) "
                 "select printf('XSCK%012d',n/4), n%4, printf('GS%06d',n%5000), printf('CK%02d',n%7), 1+n%9, 10.5, "
                 "10.5*(1+n%9), 13, 1.37*(1+n%9), '备注 '||hex(randomblob(10)), printf('XSDD%012d',n/4), n%4 from r")
                 .arg(rows));
    shop.run(QStringLiteral("commit"));
    closeAllConnections();
    createTfdmlog();
    loginContext().AccountSetNum = QStringLiteral("B1");
    loginContext().AccountSetName = QStringLiteral("bench");
    if (!ConnectAccountSet())
        qFatal("cannot reconnect");

    const QString live = currentDataFile();
    const QString folder = QFileInfo(live).absolutePath();
    const QString baselineVacuum = folder + "/baseline-vacuum.qdb";
    const QString baselineCopy = folder + "/baseline-copy.bak";
    std::printf("backup: %.0f MB account set (%d ledger and %d line rows), %d runs\n",
                QFileInfo(live).size() / 1048576.0, rows, rows, o.runs);

    const auto allClosed = [] { return true; };
    auto backup = [&] {
        if (RunBackup(folder, QStringLiteral("bench"), allClosed) != BackupResult::Done)
            qFatal("backup failed");
    };
    auto backupBaseline = [&] {
        closeConnection(MainConnectionName);
        bench::vacuumInto(live, baselineVacuum);
        plainCopy(baselineVacuum, baselineCopy);
        ConnectAccountSet();
    };
    backup(); // warm caches, and the first compaction removes what the build left free
    backupBaseline();
    std::vector<double> e, b, c;
    StepClock backupSteps;
    for (int run = 0; run < o.runs; ++run) {
        backupSteps.start();
        e.push_back(bench::timed(backup));
        backupSteps.stop();
        b.push_back(bench::timed(backupBaseline));
        c.push_back(bench::timed([&] { quickCheck(baselineVacuum); }));
    }
    bench::report("(a) backup (compaction and verified copy)", bench::medianOf(e), bench::medianOf(b), 2);
    std::printf("    of which the compaction's quick_check alone: %.0f ms\n", bench::medianOf(c));
    backupSteps.print("steps (compaction, then the copy)");

    const QString chosen = folder + "/bench.bak";
    const QString relative = loginContext().AccountSetPath;
    auto restore = [&] {
        if (RunRestore(QStringLiteral("z"), QStringLiteral("B1"), relative, chosen, allClosed) != RestoreResult::Done)
            qFatal("restore failed");
    };
    auto restoreBaseline = [&] { plainCopy(chosen, baselineCopy); };
    closeConnection(MainConnectionName);
    restore();
    restoreBaseline();
    e.clear();
    b.clear();
    StepClock restoreSteps;
    for (int run = 0; run < o.runs; ++run) {
        restoreSteps.start();
        e.push_back(bench::timed(restore));
        restoreSteps.stop();
        b.push_back(bench::timed(restoreBaseline));
    }
    bench::report("(b) restore (verified copy over the live file)", bench::medianOf(e), bench::medianOf(b), 3);
    restoreSteps.print("steps");
    QFile::remove(baselineVacuum);
    QFile::remove(baselineCopy);
    return 0;
}
