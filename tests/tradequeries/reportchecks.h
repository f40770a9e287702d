#pragma once
// Checks a report statement or a view runs and has the columns its grid reads.
#include "shell/dataaccess.h"
#include "tradequeries/reportdescription.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtTest>

// Runs the statement with its values: why it fails, or "" with its columns'
// lower-case names in `names`. Two columns of one name, or a field of
// `fields` with no column, are failures too.
inline QString columnsProblem(const QString &sql, const QVariantList &params, const QStringList &fields,
                              QSet<QString> *names = nullptr)
{
    SqlQuery q;
    if (!q.open(sql, params))
        return q.lastError() + QLatin1Char('\n') + sql;
    QSet<QString> seen;
    for (int i = 0; i < q.fieldCount(); ++i) {
        const QString name = q.fieldName(i).toLower();
        if (seen.contains(name))
            return QStringLiteral("two columns named ") + name;
        seen.insert(name);
    }
    for (const QString &field : fields) {
        if (!seen.contains(field.toLower()))
            return QStringLiteral("no column for ") + field;
    }
    if (names)
        *names = seen;
    return {};
}

inline QString columnsProblem(const ReportStatement &st, const QStringList &fields, QSet<QString> *names = nullptr)
{
    return columnsProblem(st.sql, st.params, fields, names);
}

// One test row (caption, basis) per basis of every summary and per line list.
inline void addDescriptionRows(const QList<ReportDescription> &reports)
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("basis");
    for (const ReportDescription &r : reports) {
        const int bases = r.shape == ReportShape::Summary ? int(r.bases.size()) : 1;
        for (int b = 0; b < bases; ++b)
            QTest::newRow(qPrintable(r.caption + QString::number(b))) << r.caption << b;
    }
}

// The description's statement with every condition set, for one basis:
// why it fails to run or lacks a grid column or its row key (a line list's
// bill number, a summary's dimension key); "" when it is sound.
inline QString descriptionProblem(const ReportDescription &r, int basis, const ReportDecimals &decimals,
                                  ReportStatement *statement = nullptr)
{
    ReportConditions c = everyConditionSet(r);
    c.basis = basis;
    const ReportStatement st = reportStatement(r, c, decimals);
    if (statement)
        *statement = st;
    QSet<QString> names;
    const QString problem = columnsProblem(st, gridFields(r, basis), &names);
    if (!problem.isEmpty())
        return problem;
    const QString key = r.shape == ReportShape::LineList ? QStringLiteral("billnum")
                                                          : dimensionKeyField(r.bases[basis].dimension).toLower();
    return names.contains(key) ? QString() : QStringLiteral("no row key ") + key;
}
