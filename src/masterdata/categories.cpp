/*
 * Builds and hands out child codes in the three category tables and adds category rows. Codes grow
 * two digits per level below the root. Every query goes through categoryTableName, so only the
 * three listed tables reach the SQL text. AddCategoryRow runs addCategoryInTransaction, which
 * checks for a sibling with the same name, takes the next code from nextCategoryCode and writes
 * the row and its log row. AddCategoryRow then turns the outcome into the matching message.
 */
#include "masterdata/categories.h"

#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/rights.h"

namespace {
const QString fullMessage = QStringLiteral("每个分类最多建立99个下级类别！");

CategoryRow rowOf(const SqlQuery &q)
{
    return {q.text(QStringLiteral("Snum")), q.text(QStringLiteral("Pnum")), q.text(QStringLiteral("Sortname"))};
}

// The two-digit serial of a child code, or 0 when the code is no child code
// of the parent.
int serialOf(const QString &parent, const QString &child)
{
    const QString code = child.trimmed();
    // For parent "0012", "001207" passes this check. "0012" and "00120" fail the length test, and
    // "001307" fails the prefix test.
    if (code.size() != parent.size() + 2 || !code.startsWith(parent, Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    const int serial = code.right(2).toInt(&ok);
    // "00" gives 0 as well, so serial 0 also means a child code that is not one.
    return ok && code.at(code.size() - 2).isDigit() && code.back().isDigit() ? serial : 0;
}

// Zero-pads the serial to two digits: parent "00" with serial 7 gives "0007".
QString childCode(const QString &parent, int serial)
{
    return parent + QStringLiteral("%1").arg(serial, 2, 10, QLatin1Char('0'));
}
} // namespace

// Any name outside these three gives an empty string, and every caller then stops before building
// SQL, because the name is pasted into the statement text.
QString categoryTableName(const QString &table)
{
    static const QStringList names = {QStringLiteral("T_GoodsSort"), QStringLiteral("T_khsort"),
                                      QStringLiteral("T_gysSort")};
    for (const QString &n : names)
        if (n.compare(table.trimmed(), Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

std::optional<CategoryRow> categoryByCode(const QString &table, const QString &code)
{
    const QString t = categoryTableName(table);
    SqlQuery q;
    // An unknown table, a failed query or a missing code all give nullopt.
    if (t.isEmpty() || !OpenSQL(q, QStringLiteral("select * from %1 where snum=?").arg(t), {code}) || q.isEmpty())
        return std::nullopt;
    return rowOf(q);
}

int categoryChildCount(const QString &table, const QString &parent)
{
    const QString t = categoryTableName(table);
    SqlQuery q;
    if (t.isEmpty() || !OpenSQL(q, QStringLiteral("select count(*) as n from %1 where pnum=?").arg(t), {parent}))
        return -1;
    return q.integer(QStringLiteral("n"));
}

bool EnsureCategoryRoot(const QString &table)
{
    const QString t = categoryTableName(table);
    SqlQuery q;
    // The root is only recognised with both codes, so a "00" under another parent does not count.
    if (t.isEmpty() || !OpenSQL(q, QStringLiteral("select * from %1 where Snum=? and Pnum=?").arg(t),
                                {RootCategoryCode, RootParentCode}))
        return false;
    if (!q.isEmpty())
        return true;
    return ExecuteSQL(QStringLiteral("insert into %1 (Snum,Sortname,Pnum) values (?,?,?)").arg(t),
                      {RootCategoryCode, QStringLiteral("全部类别"), RootParentCode});
}

QString nextCategoryCode(const QString &parent, const QString &lastChild, const QStringList &children)
{
    // This counts entries only, so 99 codes that are not children of `parent` still make the
    // parent full.
    if (children.size() >= MaxChildCategories)
        return {};
    // Slot 0 collects every code that is not a child of `parent`, so slots 1..99 mark real
    // serials.
    QList<bool> used(MaxChildCategories + 1, false);
    for (const QString &c : children)
        used[serialOf(parent, c)] = true;
    // The serial after the newest child, unless that passes 99, was given
    // already (a free serial was reused before) or the newest code is odd.
    const bool none = lastChild.trimmed().isEmpty();
    const int last = none ? 0 : serialOf(parent, lastChild);
    // With parent "00", children "0001" and "0003", and last "0003", slot 4 is free, so the result
    // is "0004".
    if ((none || last > 0) && last + 1 <= MaxChildCategories && !used[last + 1])
        return childCode(parent, last + 1);
    // When the newest child is "0099", the scan takes the lowest gap, for example "0002".
    for (int s = 1; s <= MaxChildCategories; ++s)
        if (!used[s])
            return childCode(parent, s);
    return {};
}

namespace {
// The checks, the row and its log row in one transaction; no message.
AddedCategory addCategoryInTransaction(const QString &t, const QString &parent, const QString &name,
                                       const QString &logModule)
{
    const AddedCategory failed;
    Transaction tx;
    SqlQuery q;
    if (!OpenSQL(q, QStringLiteral("select * from %1 where Pnum=? and Sortname=?").arg(t), {parent, name}))
        return failed;
    AddedCategory out;
    if (!q.isEmpty()) {
        out.result = AddCategoryResult::DuplicateName;
    } else {
        // Sorted by Autoid, so the last Snum is the most recently inserted child and becomes
        // lastChild.
        if (!OpenSQL(q, QStringLiteral("select Snum from %1 where pnum=? order by Autoid asc").arg(t), {parent}))
            return failed;
        QStringList children;
        for (q.first(); !q.eof(); q.next())
            children << q.text(QStringLiteral("Snum"));
        out.code = nextCategoryCode(parent, children.isEmpty() ? QString() : children.last(), children);
        if (out.code.isEmpty()) {
            out.result = AddCategoryResult::Full;
        } else {
            if (!ExecuteSQL(QStringLiteral("insert into %1 (snum,sortname,pnum) values (?,?,?)").arg(t),
                            {out.code, name, parent})
                || !WriteLog(logModule, QString(), QStringLiteral("类别名称：") + name))
                return failed;
            out.result = AddCategoryResult::Added;
        }
    }
    // A refusal wrote nothing; committing keeps it from failing an outer write.
    return tx.commit() ? out : failed;
}
} // namespace

AddedCategory AddCategoryRow(const QString &table, const QString &parent, const QString &name,
                             const QString &logModule)
{
    const QString t = categoryTableName(table);
    // An unknown table keeps the default result, Failed, and so shows the connection message.
    AddedCategory out = t.isEmpty() ? AddedCategory{} : addCategoryInTransaction(t, parent, name, logModule);
    switch (out.result) {
    case AddCategoryResult::Added:
        return out;
    case AddCategoryResult::DuplicateName:
        ShowMsg(1, 1, QStringLiteral("上级类别已包含同名类别，请重新录入！"));
        break;
    case AddCategoryResult::Full:
        ShowInfo(fullMessage);
        break;
    case AddCategoryResult::Failed:
        ShowMsg(3, 1, QStringLiteral("数据库连接错误！请重新登录！"));
        break;
    }
    // Only an added category returns a code; every refusal or failure returns an empty one.
    out.code.clear();
    return out;
}
