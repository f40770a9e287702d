#pragma once
#include "masterdata/masterrecords.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"
#include "shell/settings.h"
#include "support/fixture.h"
#include "support/scriptedprompter.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtTest>

#include <memory>

// What the master-data tests share: the account set each test opens, and
// the checks that a failed write changed nothing.

class MasterDataTest : public QObject
{
protected:
    std::unique_ptr<Fixture> f;

    // The rows the statement returns; -1 when it cannot be read, so that an
    // unreadable table never passes for an empty one.
    int count(const QString &sql, const QVariantList &params = {}) const
    {
        const QVariant n = f->scalar(QStringLiteral("select count(*) from (") + sql + u')', params);
        return n.isValid() ? n.toInt() : -1;
    }

    // Before or after the start of use, as the program reads it from now on.
    void setStarted(bool started)
    {
        QVERIFY(f->exec(QStringLiteral("update SysSetup set SysStat=?"), {started ? 1 : 0}));
        QVERIFY(OpenSettingsRow());
    }
};

// The values of `field` in the grid's rows, top to bottom.
inline QStringList columnOf(const DataGrid *grid, const QString &field)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->value(r, field).toString();
    return out;
}

// The Autoid of the record `add` saves, every prompt answered from
// `answers`; a warning names `what` when it was not saved.
template <typename Add>
qint64 addedId(const QString &what, Add add, const QList<int> &answers = {})
{
    ScriptedPrompter quiet(answers);
    const auto r = add();
    if (!r.saved)
        qWarning("could not add %s", qPrintable(what));
    return r.autoid;
}

// The statements a delete runs up to its question, answered 取消 (-1 when
// it was not cancelled). Of several runs the last counts: the first may
// read what later runs find ready.
template <typename Delete>
int statementsBeforeQuestion(Delete del, int runs = 2)
{
    int n = -1;
    for (int i = 0; i < runs; ++i) {
        ScriptedPrompter cancel({0});
        setFailAtStatement(0);
        if (!QTest::qCompare(del(), MasterDeleteResult::Cancelled, "del()", "MasterDeleteResult::Cancelled",
                             __FILE__, __LINE__))
            return -1;
        n = statementCount();
    }
    return n;
}

// A delete, answered 是, whose statement `n` fails: it tells so and every
// row stays as `before` shows.
template <typename Delete>
void failedDeleteChangesNothing(Fixture &f, const QString &before, int n, Delete del)
{
    ScriptedPrompter p({1});
    setFailAtStatement(n);
    const MasterDeleteResult r = del();
    setFailAtStatement(0);
    QCOMPARE(r, MasterDeleteResult::Failed);
    QCOMPARE(p.last().icon, 3);
    QCOMPARE(p.last().text, QStringLiteral("删除失败，数据库连接错误！"));
    QCOMPARE(f.dump(), before);
}

// Runs `act` with its first, second, ... statement failing until `done`
// accepts its result or `limit` is reached. After each other run,
// `checkFailure` sees the prompts (answered from `answers`) and every row
// must be as `before` shows. The last result, and how many runs failed.
template <typename Act, typename Done, typename CheckFailure>
auto failEachStatementInTurn(Fixture &f, const QString &before, int limit, const QList<int> &answers, Act act,
                             Done done, CheckFailure checkFailure)
{
    struct Runs
    {
        decltype(act()) last{};
        int failures = 0;
    } runs;
    for (int n = 1; n < limit; ++n) {
        ScriptedPrompter p(answers);
        setFailAtStatement(n);
        runs.last = act();
        setFailAtStatement(0);
        if (done(runs.last))
            break;
        ++runs.failures;
        checkFailure(p);
        if (QTest::currentTestFailed()
            || !QTest::qCompare(f.dump(), before, "f.dump()", "before", __FILE__, __LINE__))
            break;
    }
    return runs;
}
