#include "platform/threadpriority.h"

#include <QThread>

#ifdef Q_OS_LINUX
#include <algorithm>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

void yieldCoreToWindow()
{
#ifdef Q_OS_LINUX
    // Thread priorities do nothing under Linux's ordinary scheduling; a
    // thread's own nice value does: ten steps weigh about a tenth of the
    // window's thread when both want the core.
    const int process = getpriority(PRIO_PROCESS, id_t(getpid())); // the main thread's
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), std::min(19, process + 10));
#else
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}
