#pragma once
#include <QDateTime>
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

// The child's side: the program folder, Admin logged on to the set at
// accountSetPath, the clock stopped at now, the program's own tables and
// settings opened.
void startChildSession(const QString &folder, const QString &accountSetPath, const QDateTime &now);
// Prints the outcome runKillChild reads and closes the connections; 0.
int finishChild(int result);

// Puts a copy of a data file in place, with no journal or WAL left beside it.
void replaceDataFile(const QString &from, const QString &to);

// Every row of the file, opened as the program opens it (a journal left by a
// killed write is rolled back); "<damaged>" when its integrity check fails.
QString rowsOfDataFile(Fixture &f, const QString &file);
