/*
 * Builds LIKE patterns and where clauses whose condition texts and bound values are collected side
 * by side. where() joins the conditions with "and", and params() gives the values in the order of
 * their ? marks.
 */
#include "masterdata/quickfind.h"

QString escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Backslash is escaped too, so "50%_a\b" becomes "50\%\_a\\b" and every character matches
    // itself under escape '\'.
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

QString likeContains(const QString &text) { return u'%' + escapeLike(text) + u'%'; }

QString likeStartsWith(const QString &text) { return escapeLike(text) + u'%'; }

FindConditions &FindConditions::add(const QString &condition, const QVariantList &params)
{
    m_parts << condition;
    m_params << params;
    return *this;
}

FindConditions &FindConditions::contains(const QStringList &fields, const QString &text)
{
    if (text.isEmpty() || fields.isEmpty())
        return *this;
    // A missing value must not hide the row from a search on the others.
    QStringList joined;
    for (const QString &f : fields)
        joined << QStringLiteral("coalesce(%1,'')").arg(f);
    return add(u'(' + joined.join(QStringLiteral("||")) + QStringLiteral(") like ? escape '\\'"),
               {likeContains(text)});
}

FindConditions &FindConditions::startsWith(const QString &field, const QString &prefix)
{
    return add(field + QStringLiteral(" like ? escape '\\'"), {likeStartsWith(prefix)});
}

QString FindConditions::where() const
{
    if (m_parts.isEmpty())
        return {};
    return QStringLiteral(" where ") + m_parts.join(QStringLiteral(" and "));
}
