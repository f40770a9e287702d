#pragma once
#include <QString>
#include <memory>

class QLockFile;

// The program-wide lock that keeps a second copy from running. A lock left
// behind by a crashed process is taken over.
class SingleInstanceLock
{
public:
    explicit SingleInstanceLock(const QString &name = QStringLiteral("ORLQ"));
    ~SingleInstanceLock();
    // False when another live process holds the lock.
    bool tryAcquire();
    QString lockPath() const;

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
};
