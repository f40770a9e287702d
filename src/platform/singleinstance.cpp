#include "platform/singleinstance.h"

#include <QDir>
#include <QLockFile>

SingleInstanceLock::SingleInstanceLock(const QString &name)
    : m_path(QDir::tempPath() + '/' + name + QStringLiteral(".lock"))
{
    m_lock = std::make_unique<QLockFile>(m_path);
    // Only a lock whose process is gone is stale; age alone never is.
    m_lock->setStaleLockTime(0);
}

SingleInstanceLock::~SingleInstanceLock() = default;

bool SingleInstanceLock::tryAcquire()
{
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() == QLockFile::LockFailedError) {
        // tryLock already removes locks of dead processes on this host; try once more.
        m_lock->removeStaleLockFile();
        return m_lock->tryLock(0);
    }
    return false;
}

QString SingleInstanceLock::lockPath() const { return m_path; }
