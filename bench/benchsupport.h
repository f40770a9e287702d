#pragma once
// What the engine benchmarks share: the size scale, a program folder of
// their own made from the built template, a prompter that stays quiet, and
// the median of repeated timings printed as a ratio to a baseline measured
// in the same run, on the same connection (same journal settings).

#include "platform/programfolder.h"
#include "platform/programsettings.h"
#include "shell/dataaccess.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

class QuietPrompter final : public Prompter
{
public:
    int showMsg(int, int, const QString &, const QString &) override { return 1; }
    void showInfo(const QString &text) override { std::fprintf(stderr, "info: %s\n", qPrintable(text)); }
    int askUser(int, const QString &, const QString &) override { return 1; }
    bool askOkCancel(const QString &, const QString &) override { return true; }
    void showWait(const QString &, const QString &) override {}
    void showCostProgress(const QString &, const QString &, const QString &) override {}
};

struct Options
{
    double scale = 1.0;
    int runs = 5;
};

// The targets are for full size; smaller sizes only show the figures.
inline bool &fullSize()
{
    static bool full = true;
    return full;
}

// --scale X and --runs N on the command line, or OLMET_BENCH_SCALE.
inline Options options(const QStringList &args, int defaultRuns)
{
    Options o;
    o.runs = defaultRuns;
    bool ok = false;
    const double envScale = qEnvironmentVariable("OLMET_BENCH_SCALE").toDouble(&ok);
    if (ok && envScale > 0)
        o.scale = envScale;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--scale"))
            o.scale = qMax(0.0001, args[i + 1].toDouble());
        else if (args[i] == QLatin1String("--runs"))
            o.runs = qMax(1, args[i + 1].toInt());
    }
    fullSize() = o.scale >= 1.0;
    return o;
}

inline int scaled(const Options &o, int full, int least = 1) { return qMax(least, int(full * o.scale + 0.5)); }

// The built program folder: OLMET_PROGRAM_FOLDER, else build/program beside
// build/bench where the benchmarks are built.
inline QString templateFolder()
{
    const QString env = qEnvironmentVariable("OLMET_PROGRAM_FOLDER");
    if (!env.isEmpty())
        return QDir(env).absolutePath() + '/';
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../program")).absolutePath() + '/';
}

// A program folder with one empty account set, opened as the current set.
class Shop
{
public:
    Shop()
    {
        const QString from = templateFolder();
        if (!QFile::exists(from + "data/QXTStandData.qdb"))
            qFatal("no built template in %s (set OLMET_PROGRAM_FOLDER)", qPrintable(from));
        const QString to = m_dir.path() + '/';
        QDir().mkpath(to + "data");
        QDir().mkpath(to + "other");
        QFile::copy(from + "template/Configs.qdb", to + "Configs.qdb");
        QFile::copy(from + "data/QXTStandData.qdb", to + "data/QXTStandData.qdb");
        QFile(to + "data/QXTStandData.qdb").setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        for (const QString &f : QDir(from + "other").entryList(QDir::Files))
            QFile::copy(from + "other/" + f, to + "other/" + f);
        setProgramFolder(to);
        setProgramSettingsFile(to + "settings.ini"); // never the user's own file
        installPrompter(&m_prompter);
        loginContext().AccountSetPath = QStringLiteral("data/QXTStandData.qdb");
        loginContext().CurrentUser = QStringLiteral("Admin");
        if (!createTfdm().connected)
            qFatal("cannot open the account set");
    }
    ~Shop()
    {
        closeAllConnections();
        installPrompter(nullptr);
    }

    QSqlDatabase db() const { return connection(); }

    // Runs a statement of the data builder; any failure ends the benchmark.
    void run(const QString &sql)
    {
        QSqlQuery q(db());
        if (!q.exec(sql))
            qFatal("%s\n%s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    double number(const QString &sql)
    {
        QSqlQuery q(db());
        if (!q.exec(sql) || !q.next())
            qFatal("%s", qPrintable(sql));
        return q.value(0).toDouble();
    }

private:
    QTemporaryDir m_dir;
    QuietPrompter m_prompter;
};

inline double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Milliseconds of one call.
inline double timed(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

// Reads a prepared select to its end: the baseline of a list.
inline void readAll(SqlStatement &st, const QVariantList &params, int columns)
{
    if (!st.exec(params))
        qFatal("baseline statement failed: %s", qPrintable(st.lastError()));
    QVariant sink;
    while (st.nextRow())
        for (int c = 0; c < columns; ++c)
            sink = st.value(c);
}

// Lets queued paints and layouts run.
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

inline void report(const char *name, double engineMs, double baselineMs, double target)
{
    const double ratio = engineMs / baselineMs;
    std::printf("%-44s engine %10.3f ms  baseline %10.3f ms  ratio %6.2f  (target <= %.1f%s)\n", name, engineMs,
                baselineMs, ratio, target, ratio <= target || !fullSize() ? "" : ", missed");
    std::fflush(stdout);
}

// One engine timing and its baseline, medians of the same run.
struct Timing
{
    double engineMs = 0, baselineMs = 0;
    double ratio() const { return engineMs / baselineMs; }
};

// Medians of runs alternating engine and baseline, after one warming call
// of each (both write to warm pages).
inline Timing timePair(int runs, const std::function<void()> &engine, const std::function<void()> &baseline)
{
    engine();
    baseline();
    std::vector<double> e, b;
    for (int run = 0; run < runs; ++run) {
        e.push_back(timed(engine));
        b.push_back(timed(baseline));
    }
    return {medianOf(e), medianOf(b)};
}

// The commit's flush switched off on this connection only while the guard
// lives (what a user sees on a disk whose flush is nearly free); the
// program's own connections keep their durable settings.
class FlushOff
{
public:
    explicit FlushOff(const QSqlDatabase &db) : m_db(db)
    {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("pragma synchronous")) || !q.next())
            qFatal("cannot read the flush setting");
        m_old = q.value(0).toInt();
        if (!q.exec(QStringLiteral("pragma synchronous=OFF")))
            qFatal("cannot switch the flush off");
    }
    ~FlushOff() { QSqlQuery(m_db).exec(QStringLiteral("pragma synchronous=%1").arg(m_old)); }
    FlushOff(const FlushOff &) = delete;
    FlushOff &operator=(const FlushOff &) = delete;

private:
    QSqlDatabase m_db;
    int m_old = 2;
};

// History sizes side by side: rows of the party and of the account, the
// engine and its bare rows, and their ratio.
struct HistoryRow
{
    const char *label;
    double partyRows, accountRows;
    Timing t;
};
inline void printHistoryTable(const char *title, const std::vector<HistoryRow> &rows)
{
    std::printf("%s\n  %-18s %12s %12s %12s %12s %8s\n", title, "history", "party rows", "account rows",
                "engine ms", "bare ms", "ratio");
    for (const HistoryRow &r : rows)
        std::printf("  %-18s %12.0f %12.0f %12.3f %12.3f %8.2f\n", r.label, r.partyRows, r.accountRows,
                    r.t.engineMs, r.t.baselineMs, r.t.ratio());
    std::fflush(stdout);
}

// The save again with 10 and 100 times the 1x history (`grow(times)` adds
// `times` more of it, `rows()` counts the party's and the account's rows), the
// 100x save against the 1x one, the 100x save with the commit's flush off
// against the same at 1x, and the table of them all.
inline void growHistory(const QSqlDatabase &db, std::vector<HistoryRow> &history, const Timing &flushOff1x,
                        const QByteArray &prefix, const char *title, const std::function<void(int)> &grow,
                        const std::function<std::pair<double, double>()> &rows,
                        const std::function<Timing(const char *)> &measure)
{
    const auto grown = [&](int times, const char *label) {
        grow(times);
        const auto [party, account] = rows();
        history.push_back({label, party, account, measure(prefix + "same, " + label + " history")});
    };
    grown(9, "10x");
    grown(90, "100x");
    report(prefix + "100x history save against the 1x save", history[2].t.engineMs, history[0].t.engineMs, 1.3);
    {
        FlushOff off(db);
        history.push_back({"100x, flush off", history[2].partyRows, history[2].accountRows,
                           measure(prefix + "same, 100x history, commit's flush off")});
    }
    // Without the flush the disk's own spread is gone: what the history adds.
    report(prefix + "100x against 1x, both with the flush off", history[3].t.engineMs, flushOff1x.engineMs, 1.3);
    history.insert(history.begin() + 1, {"1x, flush off", history[0].partyRows, history[0].accountRows, flushOff1x});
    printHistoryTable(title, history);
}

// The bare baseline of a whole-file copy: SQLite's own VACUUM INTO.
inline void vacuumInto(const QString &from, const QString &to)
{
    QFile::remove(to);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("baseline"));
        db.setDatabaseName(from);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(from));
        QSqlQuery q(db);
        q.prepare(QStringLiteral("VACUUM INTO ?"));
        q.addBindValue(to);
        if (!q.exec())
            qFatal("VACUUM INTO failed");
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("baseline"));
}

} // namespace bench
