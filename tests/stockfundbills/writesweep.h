#pragma once
#include "shell/dataaccess.h"
#include "support/scriptedprompter.h"
#include "tradebills/billreads.h"

#include <QtTest>
#include <functional>

// Fails every statement of each write in turn, from the first, until the
// write lands. Each failure must leave the file as dump() read it before and
// show the write's failure text exactly once, last; a refusal is a fault.
// beforeEach runs before each write (a clock step, so the log rows differ).
inline void sweepWriteFailures(const QList<std::function<BillWriteResult()>> &writes,
                               const std::function<QString()> &dump, const std::function<QString(int)> &failureOf,
                               const std::function<void()> &beforeEach, int maxStatements)
{
    for (int w = 0; w < writes.size(); ++w) {
        beforeEach();
        const QString before = dump();
        const QString failure = failureOf(w);
        for (int n = 1;; ++n) {
            QVERIFY2(n < maxStatements, "the write never lands");
            ScriptedPrompter p;
            setFailAtStatement(n);
            const BillWriteResult r = writes[w]();
            const int sent = statementCount();
            setFailAtStatement(0);
            if (r) {
                QVERIFY2(n > sent, qPrintable(QString("write %1: statement %2 failed, yet it landed").arg(w).arg(n)));
                QVERIFY(p.calls().isEmpty());
                QVERIFY(dump() != before);
                break;
            }
            QVERIFY2(!r.wasRefused(), qPrintable(QString("write %1, statement %2 refused").arg(w).arg(n)));
            QVERIFY2(n <= sent, qPrintable(QString("write %1 failed without a failing statement").arg(w)));
            QVERIFY2(dump() == before, qPrintable(QString("write %1, statement %2").arg(w).arg(n)));
            QStringList texts;
            for (const ScriptedPrompter::Call &c : p.calls())
                texts << c.text;
            QCOMPARE(texts.count(failure), 1);
            QCOMPARE(p.last().text, failure);
        }
    }
}
