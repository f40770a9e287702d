#pragma once
// What the tests of whole-file operations share: an end of the program
// caught instead of taken, and a file's digest to see it unchanged.
#include "platform/programexit.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

struct ExitCalled
{
    int code;
};

// True when the operation ended the program with code 0.
template <typename F>
bool endsProgram(F operation)
{
    setProgramExitHandler([](int code) { throw ExitCalled{code}; });
    bool ended = false;
    try {
        operation();
    } catch (const ExitCalled &e) {
        ended = e.code == 0;
    }
    setProgramExitHandler({});
    return ended;
}

inline QByteArray digest(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                                       : QByteArray("missing");
}
