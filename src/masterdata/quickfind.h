#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

// Searches of the lists and selectors. Typed text only ever travels as a
// bound value; inside a LIKE pattern its own % and _ are escaped with '\'
// (every pattern built here is used with `like ? escape '\'`).

QString escapeLike(const QString &text);
QString likeContains(const QString &text);   // "%text%"
QString likeStartsWith(const QString &text); // "text%"

// The where clause of a list or selector query, built condition by
// condition, each with its values.
class FindConditions
{
public:
    // Any condition written by the program ("Stop=0"), with its values.
    FindConditions &add(const QString &condition, const QVariantList &params = {});
    // The fields joined into one text contain the typed text (the quick
    // find over code, name and pinyin initials). An empty text adds nothing,
    // as "like '%%'" would match every row.
    FindConditions &contains(const QStringList &fields, const QString &text);
    // The field begins with the code: a category and all its sub-categories.
    FindConditions &startsWith(const QString &field, const QString &prefix);

    bool isEmpty() const { return m_parts.isEmpty(); }
    QString where() const; // "" or " where a and b ..."
    const QVariantList &params() const { return m_params; }

private:
    QStringList m_parts;
    QVariantList m_params;
};
