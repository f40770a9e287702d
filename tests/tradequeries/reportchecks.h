#pragma once
// Checks a report statement or a view runs and has the columns its grid reads.
#include "shell/dataaccess.h"
#include "tradequeries/reportdescription.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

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
