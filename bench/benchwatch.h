#pragma once
// What long work on a window costs beside its time: how long the GUI
// thread went without answering, and the resident memory at its peak.
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>

namespace bench {

// A clock with a timer firing every `periodMs` on the GUI thread: the
// longest time between two of its notes is the longest the thread did not
// answer. It also notes whether a progress window was up.
class GapWatch
{
public:
    explicit GapWatch(int periodMs = 10)
    {
        QObject::connect(&m_tick, &QTimer::timeout, [this] { note(); });
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.start(periodMs);
        m_clock.start();
    }
    void note()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, (now - m_last) / 1e6);
        m_last = now;
        if (!m_progressShown)
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<QProgressDialog *>(w) && w->isVisible())
                    m_progressShown = true;
    }
    double ms() const { return m_clock.nsecsElapsed() / 1e6; }
    qint64 elapsed() const { return m_clock.elapsed(); }
    double longest() const { return m_longest; }
    bool progressShown() const { return m_progressShown; }

private:
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_last = 0;
    double m_longest = 0;
    bool m_progressShown = false;
};

// kB of a line of /proc/self/status: "VmRSS" now, "VmHWM" at the peak; -1
// when it cannot be read.
inline qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The peak starts again from what is resident now; false where the system
// does not allow it (then the peak is the process's whole life's).
inline bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace bench
