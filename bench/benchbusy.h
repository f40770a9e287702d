#pragma once
// Long work beside other busy programs: the benchmark's whole process held
// to a few cores, and on each of them an ordinary busy loop (a process of
// its own at the user's usual priority, as `while :; do :; done` would be).
// With --busy-cores N on the command line a benchmark measures its long work
// on those N cores first as they are, then beside the loops.
#include <QDir>
#include <QStringList>

#include <cstdio>
#include <vector>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace bench {

// N of --busy-cores N; 0 when not asked for.
inline int busyCoresAsked(const QStringList &args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--busy-cores"));
    return at >= 0 && at + 1 < args.size() ? qMax(0, args[at + 1].toInt()) : 0;
}

class BusyCores
{
public:
    // Holds every thread of the process, and those it starts later, to the
    // first `count` cores it may run on.
    explicit BusyCores(int count)
    {
#ifdef Q_OS_LINUX
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
            qFatal("cannot read the cores the process may use");
        for (int cpu = 0; cpu < CPU_SETSIZE && int(m_cores.size()) < count; ++cpu)
            if (CPU_ISSET(cpu, &allowed))
                m_cores.push_back(cpu);
        cpu_set_t held;
        CPU_ZERO(&held);
        for (int cpu : m_cores)
            CPU_SET(cpu, &held);
        for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            sched_setaffinity(pid_t(task.toInt()), sizeof held, &held);
#else
        Q_UNUSED(count);
#endif
    }
    BusyCores(const BusyCores &) = delete;
    BusyCores &operator=(const BusyCores &) = delete;
    ~BusyCores() { stop(); }

    // "0,1": the cores held to.
    QString cores() const
    {
        QStringList list;
        for (int cpu : m_cores)
            list << QString::number(cpu);
        return list.join(u',');
    }

    // One busy loop on each core, at the priority the benchmark was started with.
    void start()
    {
#ifdef Q_OS_LINUX
        const pid_t parent = getpid();
        for (int cpu : m_cores) {
            const pid_t child = fork();
            if (child < 0)
                qFatal("cannot start a busy loop");
            if (child == 0) {
                // Only system calls here: the parent has threads.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() != parent)
                    _exit(0);
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                sched_setaffinity(0, sizeof one, &one);
                volatile unsigned long spin = 0;
                for (;;) {
                    const unsigned long next = spin + 1;
                    spin = next;
                }
            }
            m_loops.push_back(child);
        }
#endif
    }

    void stop()
    {
#ifdef Q_OS_LINUX
        for (pid_t loop : m_loops) {
            kill(loop, SIGKILL);
            waitpid(loop, nullptr, 0);
        }
#endif
        m_loops.clear();
    }

private:
    std::vector<int> m_cores;
    std::vector<int> m_loops;
};

// The time beside the loops against the time without them; the GUI
// thread's longest gaps when given (not negative).
inline void printBeside(const char *what, double idleMs, double busyMs, double idleGap = -1, double busyGap = -1)
{
    std::printf("    %-44s %9.1f ms idle, %9.1f ms beside the loops: %5.2f x (target <= 3)", what, idleMs, busyMs,
                busyMs / idleMs);
    if (idleGap >= 0)
        std::printf("; the GUI thread's longest gap %.1f ms idle, %.1f ms beside them (target <= 100)", idleGap,
                    busyGap);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace bench
