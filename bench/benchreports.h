#pragma once
// A report window's first screen timed against what a bare program pays for
// the same: its statements read forward-only through Qt's driver and a bare
// view painting the same first screen, in the same run.
#include "benchgrid.h"

#include "shell/dataaccess.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <functional>

namespace bench {

// A statement read through Qt's own driver, forward only, every column of
// its first `rows` rows (all of them when -1); the first row's values by
// column name into `first` when given.
template <typename Statement>
void qtRead(const Statement &st, int rows = -1, QHash<QString, double> *first = nullptr)
{
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.prepare(st.sql))
        qFatal("baseline prepare failed: %s", qPrintable(q.lastError().text()));
    for (const QVariant &v : st.params)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("baseline read failed: %s", qPrintable(q.lastError().text()));
    const QSqlRecord record = q.record();
    const int columns = record.count();
    QVariant sink;
    for (int row = 0; row != rows && q.next(); ++row) {
        for (int c = 0; c < columns; ++c) {
            sink = q.value(c);
            if (first && row == 0)
                first->insert(record.fieldName(c), sink.toDouble());
        }
    }
}

struct Measured
{
    Timing t;
    int screenRows = 0;
    int rows = 0;
};

// `query` runs the report's query in its open window, `grid` is the grid it
// shows; the baseline reads the statements (the screen's rows when the grid
// reads on demand, else all: `statements` gets that count) and paints the
// screen in a bare view.
inline Measured measure(int runs, const std::function<void()> &query, const std::function<DataGrid *()> &grid,
                        const std::function<void(int rows)> &statements)
{
    query();
    settle();
    DataGrid *shown = grid();
    const Screen screen = firstScreen(shown);
    if (screen.rows.isEmpty())
        qFatal("the report shows no rows");
    BareView bare(shown->size());
    Measured m;
    m.screenRows = int(screen.rows.size());
    const int rows = shown->gridModel()->readsOnDemand() ? m.screenRows : -1;
    m.t = timePair(
        runs,
        [&] {
            query();
            grid()->viewport()->repaint();
        },
        [&] {
            statements(rows);
            bare.paint(screen);
        });
    m.rows = grid()->rowCount();
    return m;
}

inline Measured measure(int runs, const std::function<void()> &query, DataGrid *grid,
                        const std::function<void(int rows)> &statements)
{
    return measure(runs, query, [grid] { return grid; }, statements);
}

inline void printLine(const QString &name, const Measured &m)
{
    report(qPrintable(name), m.t.engineMs, m.t.baselineMs, 1.5);
    std::printf("    %d rows, %d on the first screen\n", m.rows, m.screenRows);
    std::fflush(stdout);
}

// The plan of a statement, one line per step: printed beside a missed
// target, with the statement itself.
template <typename Statement>
void printPlan(const char *what, const Statement &st)
{
    if (st.sql.isEmpty())
        return;
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("explain query plan ") + st.sql);
    for (const QVariant &v : st.params)
        q.addBindValue(v);
    std::printf("    %s: %s\n", what, qPrintable(st.sql.simplified()));
    if (!q.exec())
        std::printf("      (no plan: %s)\n", qPrintable(q.lastError().text()));
    while (q.next())
        std::printf("      plan: %s\n", qPrintable(q.value(3).toString()));
    std::fflush(stdout);
}

inline bool missed(const Measured &m) { return fullSize() && m.t.ratio() > 1.5; }

} // namespace bench
