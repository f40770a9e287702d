#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

class QSqlRecord;

// One term of an order over a result's columns.
struct SqlOrderTerm
{
    QString column;
    QString collate;
    bool desc = false;
};

// Surgery on a statement's ORDER BY, for a row source that wraps the
// statement as a subquery: its own order found, taken off or written anew,
// and the rows after a kept key spelled as a condition.
namespace sqlorder {

QString quoted(const QString &name);
// The statement without a trailing semicolon, so it can be a subquery.
QString subqueryBody(QString sql);
// Position of the last top-level "order by" (outside brackets and quotes),
// just after it; -1 when none. `start` gets where it begins.
int lastTopLevelOrderBy(const QString &sql, int *start = nullptr);
// The statement without its own ORDER BY, for counts, sums and a new
// order: sorting rows that are only counted is wasted work. A statement
// with a LIMIT keeps its order (it picks the rows).
QString unorderedBody(const QString &sql);
// The statement's own ORDER BY as terms over its result columns, so a new
// order can break its ties the same way; none when a term is not a plain
// column of the result.
QList<SqlOrderTerm> ownOrderTerms(const QString &sql, const QSqlRecord &record);
QString orderSql(const QList<SqlOrderTerm> &terms, bool withCollations);
// Whether two values might sort as equal under any collation a column may
// have: a wrong "maybe" only costs a fallback, a wrong "no" would lose rows.
bool maybeEqual(const QVariant &a, const QVariant &b);
// Rows at or after `values` in the order of `terms`, spelled term by term:
// row values cannot compare NULLs, which sort first.
QString startCondition(const QList<SqlOrderTerm> &terms, const QVector<QVariant> &values, QVariantList &params);

} // namespace sqlorder
