/*
 * Reads and writes the TableSetup rows that hold one grid's column layout under a key (Talname).
 * Each row keeps current settings (Colname, Colnum, width, vis) beside defaults (RepColname,
 * RepColnum, RepWidth, Repvis). createGridLayoutRows seeds both sets from the grid's columns,
 * storeGridLayoutOrder and writeGridLayoutEdits change only the current ones, and
 * restoreGridLayoutDefaults copies the defaults back. The multi-row writes run inside one
 * Transaction and reach commit only after every statement has succeeded.
 */
#include "shell/gridlayoutrules.h"

#include "shell/dataaccess.h"

bool readGridLayoutRows(const QString &key, QVector<TableSetupRow> *rows)
{
    // Cleared first, so a failing query leaves the caller an empty list rather than rows from an
    // earlier read.
    rows->clear();
    SqlQuery q;
    // Autoid breaks ties between rows that share a Colnum, so the listing order is stable.
    if (!OpenSQL(q,
                 QStringLiteral("select Autoid, Colkey, Colname, Colnum, width, vis, RepColname, RepColnum, "
                                "RepWidth, Repvis, MustVis from TableSetup where Talname=? order by Colnum, Autoid"),
                 {key}))
        return false;
    for (q.first(); !q.eof(); q.next()) {
        TableSetupRow r;
        r.Autoid = q.integer(QStringLiteral("Autoid"));
        r.Colkey = q.text(QStringLiteral("Colkey"));
        r.Colname = q.text(QStringLiteral("Colname"));
        r.Colnum = q.integer(QStringLiteral("Colnum"));
        r.width = q.integer(QStringLiteral("width"));
        r.vis = q.flag(QStringLiteral("vis"));
        r.RepColname = q.text(QStringLiteral("RepColname"));
        r.RepColnum = q.integer(QStringLiteral("RepColnum"));
        r.RepWidth = q.integer(QStringLiteral("RepWidth"));
        r.Repvis = q.flag(QStringLiteral("Repvis"));
        r.MustVis = q.flag(QStringLiteral("MustVis"));
        rows->append(r);
    }
    return true;
}

bool storeGridLayoutOrder(const QString &key, const QVector<GridColumnLayout> &columns)
{
    // A failing update returns before commit, so tx is never committed in that case.
    Transaction tx;
    for (int i = 0; i < columns.size(); ++i) {
        // Each column's index becomes its Colnum, so the columns read back as 0, 1, 2 and so on in
        // screen order; key and field are trimmed before matching.
        if (!ExecuteSQL(QStringLiteral("update TableSetup set width=?, Colnum=? where Talname=? and Colkey=?"),
                        {columns[i].width, i, key.trimmed(), columns[i].field.trimmed()}))
            return false;
    }
    return tx.commit();
}

int createGridLayoutRows(const QString &key, const QVector<GridColumnLayout> &columns)
{
    SqlQuery q;
    // limit 1: only whether the key has any row at all matters.
    if (!OpenSQL(q, QStringLiteral("select Autoid from TableSetup where Talname=? limit 1"), {key}))
        return -1;
    // A key that already has rows is left untouched, whatever the columns passed in.
    if (!q.isEmpty())
        return 0;
    Transaction tx;
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumnLayout &c = columns[i];
        // Current and default fields get the same values (RepColnum and Colnum both i), so a later
        // restoreGridLayoutDefaults returns to this first layout; MustVis is not written.
        if (!ExecuteSQL(QStringLiteral("insert into TableSetup (Talname, Colnum, Colkey, Colname, width, vis, "
                                       "RepColnum, RepColname, RepWidth, Repvis) values (?,?,?,?,?,?,?,?,?,?)"),
                        {key, i, c.field, c.title, c.width, c.visible ? 1 : 0, i, c.title, c.width, c.visible ? 1 : 0}))
            return -1;
    }
    return tx.commit() ? 1 : -1;
}

bool writeGridLayoutEdits(const QVector<TableSetupRow> &rows)
{
    Transaction tx;
    for (const TableSetupRow &r : rows) {
        // Rows are matched by Autoid alone and Colnum is not written, so the order stays as
        // stored.
        if (!ExecuteSQL(QStringLiteral("update TableSetup set Colname=?, width=?, vis=? where Autoid=?"),
                        {r.Colname, r.width, r.vis ? 1 : 0, r.Autoid}))
            return false;
    }
    return tx.commit();
}

bool restoreGridLayoutDefaults(const QString &key)
{
    // One statement: every row of the key changes or none does.
    return ExecuteSQL(QStringLiteral("update TableSetup set Colname=RepColname, width=RepWidth, vis=Repvis, "
                                     "Colnum=RepColnum where Talname=?"),
                      {key});
}
