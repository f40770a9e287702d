#pragma once
#include <QString>
#include <QStringList>

class Fixture;

// A write run in a child copy of the test program, killed before its n-th
// statement: the child prints "statements=<n> result=<r>".
struct ChildOutcome
{
    bool killed = false;
    int statements = 0;
    int result = -1;
};
ChildOutcome runKillChild(const QStringList &arguments);

// Puts a copy of a data file in place, with no journal or WAL left beside it.
void replaceDataFile(const QString &from, const QString &to);

// Every row of the file, opened as the program opens it (a journal left by a
// killed write is rolled back); "<damaged>" when its integrity check fails.
QString rowsOfDataFile(Fixture &f, const QString &file);
