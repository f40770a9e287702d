#include "platform/threadpriority.h"

#include <QThread>

#ifdef Q_OS_LINUX
#include <algorithm>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

void yieldCoreToWindow()
{
#ifdef Q_OS_LINUX
    // Thread priorities do nothing under Linux's ordinary scheduling; a
    // thread's own policy and nice value do. A batch thread's wakeups never
    // take the core from a running one, so the window answers first. Two
    // steps of nice weigh about 0.64 of the window's thread: beside a busy
    // program on its core the work keeps about 0.4 of that core, where ten
    // steps (a tenth of the weight) kept under 0.1 and took ten times as long.
    const auto thread = id_t(syscall(SYS_gettid));
    const sched_param none{};
    sched_setscheduler(pid_t(thread), SCHED_BATCH, &none); // keeps the nice value
    const int process = getpriority(PRIO_PROCESS, id_t(getpid())); // the main thread's
    setpriority(PRIO_PROCESS, thread, std::min(19, process + 2));
#else
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}
