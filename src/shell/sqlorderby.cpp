/*
 * Scans statement text for its last top-level ORDER BY, skipping quoted text and bracketed
 * subqueries, then reads, drops or rewrites that order for a row source that wraps the statement
 * as a subquery. ownOrderTerms parses the order into column terms checked against the result's
 * record, and orderSql writes terms back as SQL. startCondition turns a key row's values into a
 * condition for rows at or after it, appending its bind values to `params` in the order of its
 * placeholders. maybeEqual is a loose equality that errs toward "equal".
 */
#include "shell/sqlorderby.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace sqlorder {

QString quoted(const QString &name)
{
    // Doubles each embedded double quote, so a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString subqueryBody(QString sql)
{
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return sql;
}

int lastTopLevelOrderBy(const QString &sql, int *start)
{
    // Matched only at an offset the scan has reached at depth 0, so it just confirms "order",
    // whitespace, "by" with word boundaries there.
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    int depth = 0;
    QChar quote;
    int found = -1;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            // A closing quote ends the quoted run; a doubled quote as in 'it''s' closes and at
            // once reopens, so the scan stays inside the text.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
            quote = c;
        else if (c == QLatin1Char('['))
            quote = QLatin1Char(']');
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && (c == QLatin1Char('o') || c == QLatin1Char('O'))
                 && QStringView(sql).mid(i, 5).compare(QLatin1String("order"), Qt::CaseInsensitive) == 0) {
            const auto m = orderBy.match(sql, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch()) {
                // Later matches overwrite earlier ones, so the last top-level ORDER BY wins; the
                // value is just past "by".
                found = m.capturedEnd();
                if (start)
                    *start = m.capturedStart();
            }
        }
    }
    return found;
}



QList<SqlOrderTerm> ownOrderTerms(const QString &sql, const QSqlRecord &record)
{
    const int start = lastTopLevelOrderBy(sql);
    if (start < 0)
        return {};
    QString tail = sql.mid(start);
    static const QRegularExpression limit(QStringLiteral("\\blimit\\b"), QRegularExpression::CaseInsensitiveOption);
    // A trailing LIMIT is cut off, so "x desc limit 10" parses as "x desc".
    if (const int l = tail.indexOf(limit); l >= 0)
        tail.truncate(l);
    // Group 1 is the column name after an optional table qualifier, in optional brackets or
    // quotes; group 2 the collation, group 3 asc or desc. A name that is not a single word, or any
    // expression, fails the match.
    static const QRegularExpression term(
        QStringLiteral("^\\s*(?:[\\w\\[\\]\"`]+\\.)?[\\[\"`]?(\\w+)[\\]\"`]?(?:\\s+collate\\s+(\\w+))?(?:\\s+(asc|desc))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QList<SqlOrderTerm> terms;
    for (const QString &part : tail.split(QLatin1Char(','))) {
        const auto m = term.match(part);
        if (!m.hasMatch() || record.indexOf(m.captured(1)) < 0)
            return {}; // all terms or none: half the order would break ties another way
        // Takes the record's own spelling of the column; "b.Date collate nocase desc" gives {Date,
        // nocase, desc}.
        terms << SqlOrderTerm{record.fieldName(record.indexOf(m.captured(1))), m.captured(2),
                           m.captured(3).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0};
    }
    return terms;
}

QString orderSql(const QList<SqlOrderTerm> &terms, bool withCollations)
{
    QStringList parts;
    for (const SqlOrderTerm &t : terms) {
        QString part = quoted(t.column);
        if (withCollations && !t.collate.isEmpty())
            part += QStringLiteral(" collate ") + t.collate;
        if (t.desc)
            part += QStringLiteral(" desc");
        parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

bool maybeEqual(const QVariant &a, const QVariant &b)
{
    // NULL matches only NULL.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const auto numeric = [](const QVariant &v) {
        const int t = v.metaType().id();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong
               || t == QMetaType::Double;
    };
    if (numeric(a) || numeric(b))
        return numeric(a) && numeric(b) && a.toDouble() == b.toDouble();
    if (a.metaType().id() == QMetaType::QString && b.metaType().id() == QMetaType::QString) {
        const auto trimmedEnd = [](const QString &s) {
            qsizetype n = s.size();
            while (n > 0 && s[n - 1] == QLatin1Char(' '))
                --n;
            return QStringView(s).left(n);
        };
        // Trailing spaces and letter case are ignored, so "Abc  " and "abc" may be equal under an
        // rtrim or nocase collation.
        return trimmedEnd(a.toString()).compare(trimmedEnd(b.toString()), Qt::CaseInsensitive) == 0;
    }
    return a == b;
}

QString startCondition(const QList<SqlOrderTerm> &terms, const QVector<QVariant> &values, QVariantList &params)
{
    // Where this call's values begin, so the head's values can be put before the alternatives'
    // values, matching the placeholders' order.
    const qsizetype firstParam = params.size();
    QStringList alternatives;
    QStringList equalSoFar;
    QVariantList equalParams;
    // Runs one past the last term: alternative i keeps the earlier terms equal to the key and puts
    // term i strictly after it; the extra pass is all terms equal, the key row itself. For (date,
    // id) and (d, k): (date > ?) or (date = ? and id > ?) or (date = ? and id = ?), bound d, d, k,
    // d, k.
    for (int i = 0; i <= terms.size(); ++i) {
        QStringList parts = equalSoFar;
        QVariantList partParams = equalParams;
        if (i < terms.size()) {
            const SqlOrderTerm &t = terms[i];
            const QString expr = quoted(t.column) + (t.collate.isEmpty() ? QString() : QStringLiteral(" collate ") + t.collate);
            const QVariant &v = values[i];
            if (v.isNull()) {
                if (t.desc) {
                    // Nothing sorts after NULL going down.
                } else {
                    // Going up from NULL, every non-null value comes after it.
                    parts << expr + QStringLiteral(" is not null");
                }
            } else {
                // Going down, smaller values and NULLs, which sort last that way, come after the
                // key.
                parts << (t.desc ? QStringLiteral("(") + expr + QStringLiteral(" < ? or ") + expr + QStringLiteral(" is null)")
                                 : expr + QStringLiteral(" > ?"));
                partParams << v;
            }
            // A NULL key on a descending term has no row strictly after it, so that alternative is
            // dropped.
            if (!(v.isNull() && t.desc)) {
                alternatives << QStringLiteral("(") + parts.join(QStringLiteral(" and ")) + QLatin1Char(')');
                params << partParams;
            }
            if (v.isNull()) {
                // "= ?" never holds for NULL, so equality to a NULL key is spelled "is null".
                equalSoFar << expr + QStringLiteral(" is null");
            } else {
                equalSoFar << expr + QStringLiteral(" = ?");
                equalParams << v;
            }
        } else {
            alternatives << QStringLiteral("(") + parts.join(QStringLiteral(" and ")) + QLatin1Char(')');
            params << partParams;
        }
    }
    // The same bound once more as a plain range on the first term, which
    // the planner can walk in an index; the alternatives alone it cannot.
    // Marked as narrow: the statement's own range on that column (a report's
    // first day) comes first and would otherwise be the one walked, every
    // entry before the block passing under the filter.
    const SqlOrderTerm &first = terms.first();
    if (!first.desc && !values.first().isNull()) {
        const auto expr = [](const SqlOrderTerm &t) {
            return quoted(t.column) + (t.collate.isEmpty() ? QString() : QStringLiteral(" collate ") + t.collate);
        };
        QString head = QStringLiteral("likelihood(") + expr(first) + QStringLiteral(" >= ?, 0.001)");
        QVariantList headParams = {values.first()};
        // The first two terms once more on their own: when both come from the
        // outer table of a join (a bill's date and key), the rows of the first
        // day before the key are dropped before their lines are joined.
        if (terms.size() > 2 && !terms[1].desc && !values[1].isNull()) {
            // For (date, key, line) and (d, k, l): likelihood("date" >= ?, 0.001) and ("date" > ?
            // or "key" >= ?), bound d, d, k.
            head += QStringLiteral(" and (") + expr(first) + QStringLiteral(" > ? or ") + expr(terms[1])
                    + QStringLiteral(" >= ?)");
            headParams << values.first() << values[1];
        }
        for (qsizetype i = 0; i < headParams.size(); ++i)
            params.insert(firstParam + i, headParams[i]);
        return head + QStringLiteral(" and (") + alternatives.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    return alternatives.join(QStringLiteral(" or "));
}

QString unorderedBody(const QString &sql)
{
    int start = -1;
    const int end = lastTopLevelOrderBy(sql, &start);
    if (end < 0)
        return sql;
    static const QRegularExpression limit(QStringLiteral("\\blimit\\b"), QRegularExpression::CaseInsensitiveOption);
    // LIMIT is sought only after the order's end, so a LIMIT inside an earlier subquery does not
    // count.
    if (sql.indexOf(limit, end) >= 0)
        return sql;
    // Cuts from "order" onward, so "select a from t order by a" becomes "select a from t ".
    return sql.left(start);
}

// A statement on a count's own connection. It bypasses the main
// connection's bookkeeping (statement numbering, failed transactions),
} // namespace sqlorder
