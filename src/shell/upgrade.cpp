#include "shell/upgrade.h"

#include "platform/programexit.h"
#include "platform/programfolder.h"
#include "shell/dataaccess.h"
#include "shell/prompter.h"
#include "shell/systemservices.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QSqlRecord>

#include <algorithm>

namespace {

// Table and column names below are the program's own, never typed text.
bool exec(const QString &sql, const QVariantList &params = {})
{
    return execStatement(MainConnectionName, sql, params);
}

bool addColumnWhenMissing(const QString &table, const QString &column)
{
    bool ok = true;
    if (TableHasColumn(table, column, &ok))
        return true;
    return ok && exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 REAL DEFAULT 0").arg(table, column));
}

// Positions 0, 1, 2, ... in the order Colnum, Autoid: a row inserted at a taken
// position lands right after the row that held it.
bool renumberLayout(const QString &key)
{
    SqlQuery rows;
    if (!rows.open(QStringLiteral("select Autoid from TableSetup where Talname=? order by Colnum,Autoid"), {key}))
        return false;
    for (int i = 0; i < rows.recordCount(); ++i)
        if (!exec(QStringLiteral("update TableSetup set Colnum=?,RepColnum=? where Autoid=?"),
                  {i, i, rows.valueAt(i, 0)}))
            return false;
    return true;
}

struct LayoutColumn
{
    QString key;
    QString caption;
    QString field;
    int position;
    int width;
};

bool addLayoutColumnWhenMissing(const LayoutColumn &c)
{
    SqlQuery found;
    if (!found.open(QStringLiteral("select Autoid from TableSetup where Talname=? and Colkey=?"), {c.key, c.field}))
        return false;
    if (!found.isEmpty())
        return true;
    return exec(QStringLiteral("insert into TableSetup (Talname,Colname,Colkey,Colnum,width,vis,RepColname,"
                               "RepColnum,RepWidth,Repvis,MustVis) values(?,?,?,?,?,1,?,?,?,1,0)"),
                {c.key, c.caption, c.field, c.position, c.width, c.caption, c.position, c.width})
           && renumberLayout(c.key);
}

// One row per category code. The oldest row stays, with its values trimmed, so
// the category keeps its place in the order of creation, which the trees and
// the next child code are built from.
bool removeDuplicateCategoryCodes(const QString &table)
{
    SqlQuery codes;
    if (!codes.open(QStringLiteral("select snum from %1 group by snum having count(snum)>1").arg(table)))
        return false;
    for (int i = 0; i < codes.recordCount(); ++i) {
        SqlQuery rows;
        if (!rows.open(QStringLiteral("select Autoid,snum,sortname,Pnum from %1 where Snum=? order by Autoid").arg(table),
                       {codes.valueAt(i, 0)})
            || rows.isEmpty())
            return false;
        const QVariant oldest = rows.value(QStringLiteral("Autoid"));
        if (!exec(QStringLiteral("delete from %1 where Snum=? and Autoid<>?").arg(table), {codes.valueAt(i, 0), oldest})
            || !exec(QStringLiteral("update %1 set snum=?,sortname=?,Pnum=? where Autoid=?").arg(table),
                     {rows.text(QStringLiteral("snum")).trimmed(), rows.text(QStringLiteral("sortname")).trimmed(),
                      rows.text(QStringLiteral("Pnum")).trimmed(), oldest}))
            return false;
    }
    return true;
}

bool upgradeSteps(int version)
{
    if (version >= 1301 && version <= 1303) {
        if (!addColumnWhenMissing(QStringLiteral("TempYsklist"), QStringLiteral("YusSum"))
            || !addColumnWhenMissing(QStringLiteral("TempYfklist"), QStringLiteral("YufSum"))
            || !addLayoutColumnWhenMissing({QStringLiteral("应收账款明细表"), QStringLiteral("预收金额"),
                                            QStringLiteral("YusSum"), 3, 76})
            || !addLayoutColumnWhenMissing({QStringLiteral("应付账款明细表"), QStringLiteral("预付金额"),
                                            QStringLiteral("YufSum"), 3, 76}))
            return false;
    }
    if (version >= 1301 && version <= 1304) {
        if (!addColumnWhenMissing(QStringLiteral("B_OthGoodsPDList"), QStringLiteral("PdPrice"))
            || !addLayoutColumnWhenMissing({QStringLiteral("库存盘点单"), QStringLiteral("盘点单价"),
                                            QStringLiteral("PdPrice"), 10, 65}))
            return false;
    }
    // Only files that were at 1304 could hold duplicate category codes.
    if (version == 1304) {
        for (const char *table : {"T_GoodsSort", "T_khSort", "T_gysSort"})
            if (!removeDuplicateCategoryCodes(QString::fromLatin1(table)))
                return false;
    }
    return exec(QStringLiteral("update SysVersion set SysVernum=? where id=1"), {DataFileVersion});
}

} // namespace

bool UpgradeDataFile(const QString &versionText)
{
    bool isNumber = false;
    const int version = versionText.trimmed().toInt(&isNumber);
    if (isNumber && version > DataFileVersion.toInt())
        return false;

    bool upgraded = false;
    {
        Transaction tx;
        // The older steps first (they move layout rows their own way), then
        // whatever else the template has that the file lacks.
        upgraded = tx.ok() && upgradeSteps(isNumber ? version : 0) && BringLayoutToTemplate(MainConnectionName)
                   && tx.commit();
    } // rolled back here unless committed, before the program may end
    if (!upgraded) {
        ShowInfo(QStringLiteral("数据文件非本软件数据库！请重新安装程序！"));
        ExitProgram(0);
    }
    ShowInfo(QStringLiteral("数据升级完成！"));
    return true;
}


// ---------------------------------------------------------------- layout of the template

namespace {

const QString layoutRefusal = QStringLiteral("数据文件非本软件数据库！请重新安装程序！");

struct SchemaObject
{
    QString type;
    QString name;
    QString table;
    QString sql;
};

struct ColumnInfo
{
    QString name;
    QString type;
    bool notNull = false;
    QVariant defaultValue;
    int pk = 0;
};

// The template's rows of one table and how a set's row is matched to them.
struct SeedTable
{
    QString table;
    QStringList columns; // written on insert: every column but the autonumber
    QStringList key;
    bool singleRow = false;
    QVector<QVector<QVariant>> rows; // values of `columns`
};

struct TemplateLayout
{
    QVector<SchemaObject> objects; // in the template's order of creation
    QHash<QString, QVector<ColumnInfo>> columns;   // per table, lower-case name
    QHash<QString, QHash<QString, QString>> columnDefinitions; // table -> column -> its text
    QVector<SeedTable> seeds;
};

QString lower(const QString &name) { return name.toLower(); }

QString quoted(const QString &name) { return '"' + QString(name).replace('"', QStringLiteral("\"\"")) + '"'; }

QString unquoted(QString name)
{
    if (name.size() >= 2
        && ((name.front() == '"' && name.back() == '"') || (name.front() == '`' && name.back() == '`')
            || (name.front() == '[' && name.back() == ']')))
        name = name.mid(1, name.size() - 2);
    return name;
}

// The column definitions of a CREATE TABLE text, by lower-case column name,
// comments dropped: what ALTER TABLE ADD COLUMN takes.
QHash<QString, QString> columnDefinitionsOf(const QString &sql)
{
    QHash<QString, QString> defs;
    const int open = sql.indexOf('(');
    if (open < 0)
        return defs;
    QString part;
    int depth = 0;
    auto finish = [&] {
        const QString text = part.simplified();
        part.clear();
        if (text.isEmpty())
            return;
        const QString first = text.section(' ', 0, 0);
        static const QStringList constraints{"constraint", "primary", "unique", "check", "foreign"};
        if (constraints.contains(first.toLower()))
            return;
        defs.insert(lower(unquoted(first)), text);
    };
    for (int i = open + 1; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            while (i < sql.size() && sql[i] != '\n')
                ++i;
            part += ' ';
            continue;
        }
        if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 1;
            part += ' ';
            continue;
        }
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const QChar close = c == '[' ? QChar(']') : c;
            int end = i + 1;
            while (end < sql.size() && sql[end] != close)
                ++end;
            part += sql.mid(i, end - i + 1);
            i = end;
            continue;
        }
        if (c == '(')
            ++depth;
        if (c == ')' && depth-- == 0) {
            finish();
            break;
        }
        if (c == ',' && depth == 0) {
            finish();
            continue;
        }
        part += c;
    }
    return defs;
}

// Reads made to compare run on the raw connection: they change nothing, are
// not statements of an operation, and an open where nothing differs must not
// shift the statement numbers of the operation that reconnects.
bool readRows(QSqlDatabase db, const QString &sql, QVector<QVector<QVariant>> *rows)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return false;
    const int n = q.record().count();
    while (q.next()) {
        QVector<QVariant> row(n);
        for (int c = 0; c < n; ++c)
            row[c] = q.value(c);
        rows->append(std::move(row));
    }
    return !q.lastError().isValid();
}

bool readObjects(QSqlDatabase db, QVector<SchemaObject> *objects)
{
    QVector<QVector<QVariant>> rows;
    if (!readRows(db, QStringLiteral("select type,name,tbl_name,sql from sqlite_master "
                                     "where name not like 'sqlite\\_%' escape '\\' order by rowid"),
                  &rows))
        return false;
    for (const auto &r : rows)
        objects->append({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()});
    return true;
}

bool readColumns(QSqlDatabase db, const QString &table, QVector<ColumnInfo> *columns)
{
    QVector<QVector<QVariant>> rows;
    if (!readRows(db, QStringLiteral("select name,type,\"notnull\",dflt_value,pk from pragma_table_info(%1)")
                          .arg('\'' + QString(table).replace('\'', QStringLiteral("''")) + '\''),
                  &rows))
        return false;
    for (const auto &r : rows)
        columns->append({r[0].toString(), r[1].toString().toUpper(), r[2].toInt() != 0, r[3], r[4].toInt()});
    return !columns->isEmpty();
}

// An INTEGER PRIMARY KEY is the row number: the set numbers its own rows.
bool isAutonumber(const ColumnInfo &c, const QVector<ColumnInfo> &all)
{
    if (c.pk != 1 || c.type != QLatin1String("INTEGER"))
        return false;
    for (const ColumnInfo &o : all)
        if (o.pk > 1)
            return false;
    return true;
}

int columnAt(const QStringList &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString keyText(const QVector<QVariant> &values)
{
    QStringList parts;
    for (const QVariant &v : values)
        parts << (v.isNull() ? QStringLiteral("\x01") : v.toString().toLower()); // text compares without case
    return parts.join(QChar(0x1f));
}

QStringList indexColumns(QSqlDatabase db, const QString &index)
{
    QVector<QVector<QVariant>> rows;
    readRows(db, QStringLiteral("select name from pragma_index_info('%1') order by seqno").arg(index), &rows);
    QStringList names;
    for (const auto &r : rows)
        names << r[0].toString();
    return names;
}

// Which columns name a template row in a set, decided from the template:
// a primary key other than the autonumber; else a unique index; else the
// columns of the table's first index followed by its text columns and then
// the others, as few of them as tell the template's rows apart. The
// autonumber is never part of it: a set numbers its rows itself, so the
// same row has another Autoid there.
QStringList seedKey(QSqlDatabase db, const TemplateLayout &t, const QString &table, const QVector<ColumnInfo> &cols,
                    const QVector<QVector<QVariant>> &rows, const QStringList &insertColumns)
{
    QStringList pk;
    for (const ColumnInfo &c : cols)
        if (c.pk > 0 && !isAutonumber(c, cols))
            pk << c.name;
    if (!pk.isEmpty())
        return pk;
    QStringList firstIndex;
    for (const SchemaObject &o : t.objects) {
        if (o.type != QLatin1String("index") || lower(o.table) != lower(table) || o.sql.isEmpty())
            continue;
        const QStringList names = indexColumns(db, o.name);
        if (o.sql.simplified().startsWith(QLatin1String("CREATE UNIQUE"), Qt::CaseInsensitive) && !names.isEmpty()) {
            QStringList key;
            for (const QString &n : names)
                if (columnAt(insertColumns, n) >= 0)
                    key << insertColumns[columnAt(insertColumns, n)];
            if (key.size() == names.size())
                return key;
        }
        if (firstIndex.isEmpty())
            firstIndex = names;
    }
    QStringList candidates;
    for (const QString &n : firstIndex)
        if (columnAt(insertColumns, n) >= 0)
            candidates << insertColumns[columnAt(insertColumns, n)];
    for (const ColumnInfo &c : cols)
        if (c.type.contains(QLatin1String("TEXT")) && !candidates.contains(c.name, Qt::CaseInsensitive))
            candidates << c.name;
    for (const QString &c : insertColumns)
        if (!candidates.contains(c, Qt::CaseInsensitive))
            candidates << c;
    candidates.removeIf([&](const QString &c) { return !insertColumns.contains(c, Qt::CaseInsensitive); });
    for (int n = 1; n <= candidates.size(); ++n) {
        QSet<QString> seen;
        for (const auto &row : rows) {
            QVector<QVariant> values;
            for (int k = 0; k < n; ++k)
                values << row[columnAt(insertColumns, candidates[k])];
            seen.insert(keyText(values));
        }
        if (seen.size() == rows.size())
            return candidates.mid(0, n);
    }
    return candidates;
}

bool readTemplate(const QString &path, TemplateLayout *t)
{
    const QString name = QStringLiteral("TemplateLayout");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        ok = QFileInfo(path).isFile() && db.open() && readObjects(db, &t->objects);
        for (int i = 0; ok && i < t->objects.size(); ++i) {
            const SchemaObject &o = t->objects[i];
            if (o.type != QLatin1String("table"))
                continue;
            QVector<ColumnInfo> cols;
            QVector<QVector<QVariant>> count;
            ok = readColumns(db, o.name, &cols)
                 && readRows(db, QStringLiteral("select count(*) from %1").arg(quoted(o.name)), &count);
            if (!ok)
                break;
            t->columns.insert(lower(o.name), cols);
            t->columnDefinitions.insert(lower(o.name), columnDefinitionsOf(o.sql));
            if (count.value(0).value(0).toInt() == 0)
                continue;
            // Seed rows live in the small system tables, the only ones the template fills.
            SeedTable seed;
            seed.table = o.name;
            for (const ColumnInfo &c : cols)
                if (!isAutonumber(c, cols))
                    seed.columns << c.name;
            QStringList select;
            for (const QString &c : seed.columns)
                select << quoted(c);
            ok = readRows(db, QStringLiteral("select %1 from %2 order by rowid").arg(select.join(','), quoted(o.name)),
                          &seed.rows);
            seed.key = seedKey(db, *t, o.name, cols, seed.rows, seed.columns);
            // Settings, version, the administrator, a category root: a set's own
            // row stands for the template's single row, whatever it now holds.
            seed.singleRow = seed.rows.size() == 1;
            t->seeds.append(seed);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// The template does not change while the program runs: read it once.
const TemplateLayout *templateLayout()
{
    static QString cachedStamp;
    static TemplateLayout cached;
    const QFileInfo info(resolveProgramPath(QStringLiteral("data/QXTStandData.qdb")));
    const QString stamp = info.absoluteFilePath() + '|' + QString::number(info.size()) + '|'
                          + QString::number(info.lastModified().toMSecsSinceEpoch());
    if (stamp != cachedStamp) {
        TemplateLayout fresh;
        if (!readTemplate(info.absoluteFilePath(), &fresh))
            return nullptr;
        cached = std::move(fresh);
        cachedStamp = stamp;
    }
    return &cached;
}

struct Statement
{
    QString sql;
    QVariantList params;
};

// What the set needs to match the template, in the order it is run: views
// that differ go first (they hold no data and may name what changes), then
// tables and columns, indexes, the seed rows, and the views again in the
// template's order so that a view is created after those it reads.
// False when the set cannot be brought there.
bool planLayout(QSqlDatabase db, const TemplateLayout &t, QVector<Statement> *plan)
{
    QVector<SchemaObject> have;
    if (!readObjects(db, &have))
        return false;
    QHash<QString, SchemaObject> set;
    for (const SchemaObject &o : have)
        set.insert(lower(o.name), o);
    QHash<QString, SchemaObject> wanted;
    for (const SchemaObject &o : t.objects)
        wanted.insert(lower(o.name), o);

    QVector<Statement> tables, indexes, seeds;
    QSet<QString> newTables, rebuilt;
    for (const SchemaObject &w : t.objects) {
        const auto found = set.constFind(lower(w.name));
        const bool exists = found != set.constEnd();
        if (exists && found->type != w.type && found->type != QLatin1String("view"))
            return false; // a table where the template has an index, or the other way round
        if (w.type != QLatin1String("table") || (exists && found->sql == w.sql))
            continue;
        if (!exists || found->type != w.type) {
            tables.append({w.sql, {}});
            newTables.insert(lower(w.name));
            continue;
        }
        QVector<ColumnInfo> cols;
        if (!readColumns(db, found->name, &cols))
            return false;
        QHash<QString, ColumnInfo> byName;
        for (const ColumnInfo &c : cols)
            byName.insert(lower(c.name), c);
        const QVector<ColumnInfo> &templateColumns = t.columns.value(lower(w.name));
        const auto defs = t.columnDefinitions.value(lower(w.name));
        QVector<Statement> added;
        bool rebuild = false;
        for (const ColumnInfo &c : templateColumns) {
            const auto col = byName.constFind(lower(c.name));
            if (col == byName.constEnd()) {
                // ADD COLUMN takes a plain column; SQLite refuses the rest (a key,
                // NOT NULL without a default) and the set is refused with it.
                const QString def = defs.value(lower(c.name));
                if (def.isEmpty())
                    return false;
                added.append({QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(found->name), def), {}});
            } else if (col->type != c.type || col->notNull != c.notNull || col->pk != c.pk
                       || col->defaultValue.isNull() != c.defaultValue.isNull()
                       || col->defaultValue.toString() != c.defaultValue.toString()) {
                rebuild = true;
            }
        }
        if (!rebuild) {
            tables += added;
            continue;
        }
        // A column of another type, default, key or NOT NULL: the table is made
        // again from the template's text, keeping the set's own further columns,
        // and its rows copied over with their Autoid. A value the new column
        // cannot hold fails the copy, and the set is refused.
        QStringList copied, extra;
        const auto ownDefs = columnDefinitionsOf(found->sql);
        for (const ColumnInfo &c : cols) {
            copied << quoted(c.name);
            bool inTemplate = false;
            for (const ColumnInfo &tc : templateColumns)
                inTemplate = inTemplate || lower(tc.name) == lower(c.name);
            if (!inTemplate) {
                if (ownDefs.value(lower(c.name)).isEmpty())
                    return false;
                extra << ownDefs.value(lower(c.name));
            }
        }
        const QString scratch = found->name + QStringLiteral("_rebuild");
        static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\"[^\"]+\"|\\S+)"),
                                             QRegularExpression::CaseInsensitiveOption);
        const auto m = head.match(w.sql);
        const int close = w.sql.lastIndexOf(')');
        if (!m.hasMatch() || close < 0 || set.contains(lower(scratch)))
            return false;
        QString create = w.sql;
        if (!extra.isEmpty())
            create.insert(close, QStringLiteral(", ") + extra.join(QStringLiteral(", ")));
        create.replace(m.capturedStart(1), m.capturedLength(1), quoted(scratch));
        QVector<QVector<QVariant>> sequence;
        readRows(db, QStringLiteral("select seq from sqlite_sequence where name='%1'").arg(found->name), &sequence);
        tables.append({create, {}});
        tables.append({QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                           .arg(quoted(scratch), copied.join(','), quoted(found->name)),
                       {}});
        tables.append({QStringLiteral("DROP TABLE %1").arg(quoted(found->name)), {}});
        tables.append({QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(scratch), quoted(found->name)), {}});
        // The counter goes on from where it stood, so a deleted row's Autoid is not reused.
        if (!sequence.isEmpty())
            tables.append({QStringLiteral("UPDATE sqlite_sequence SET seq=max(seq,?) WHERE name=?"),
                           {sequence[0][0], found->name}});
        rebuilt.insert(lower(w.name));
    }

    // Views hold no data: those that differ go first, and all of them when a
    // table is made again (its rename checks every view). They are created
    // again at the end in the template's order, after what they read.
    QVector<Statement> dropViews, views;
    for (const SchemaObject &o : have) {
        const SchemaObject w = wanted.value(lower(o.name));
        if (o.type == QLatin1String("view") && (!rebuilt.isEmpty() || w.type != o.type || w.sql != o.sql))
            dropViews.append({QStringLiteral("DROP VIEW %1").arg(quoted(o.name)), {}});
        // An index the template no longer has was replaced by a wider one.
        if (o.type == QLatin1String("index") && !o.sql.isEmpty() && !wanted.contains(lower(o.name))
            && wanted.value(lower(o.table)).type == QLatin1String("table") && !rebuilt.contains(lower(o.table)))
            indexes.append({QStringLiteral("DROP INDEX %1").arg(quoted(o.name)), {}});
    }
    for (const SchemaObject &w : t.objects) {
        const auto found = set.constFind(lower(w.name));
        const bool exists = found != set.constEnd() && found->type == w.type;
        if (w.type == QLatin1String("view")) {
            if (!rebuilt.isEmpty() || !exists || found->sql != w.sql)
                views.append({w.sql, {}});
        } else if (w.type == QLatin1String("index") && !w.sql.isEmpty()) {
            // A UNIQUE constraint's own index (no text) comes with its table. An
            // index's text may differ in its spaces alone (one made by an older
            // build's own statement): that is the same index.
            if (rebuilt.contains(lower(w.table))) {
                indexes.append({w.sql, {}});
                continue;
            }
            if (exists && found->sql.simplified() == w.sql.simplified())
                continue;
            if (exists)
                indexes.append({QStringLiteral("DROP INDEX %1").arg(quoted(w.name)), {}});
            indexes.append({w.sql, {}});
        }
    }

    for (const SeedTable &seed : t.seeds) {
        QSet<QString> keys;
        bool hasRows = false;
        if (!newTables.contains(lower(seed.table))) {
            QVector<ColumnInfo> own;
            if (!readColumns(db, seed.table, &own))
                return false;
            // A key column the set gets only now holds its default in every row.
            QStringList select;
            for (const QString &k : seed.key) {
                bool has = false;
                for (const ColumnInfo &c : own)
                    has = has || lower(c.name) == lower(k);
                QString fallback = QStringLiteral("NULL");
                for (const ColumnInfo &c : t.columns.value(lower(seed.table)))
                    if (lower(c.name) == lower(k) && !c.defaultValue.isNull())
                        fallback = '(' + c.defaultValue.toString() + ')';
                select << (has ? quoted(k) : fallback);
            }
            QVector<QVector<QVariant>> rows;
            if (!readRows(db, QStringLiteral("select %1 from %2").arg(select.join(','), quoted(seed.table)), &rows))
                return false;
            hasRows = !rows.isEmpty();
            for (const auto &r : rows)
                keys.insert(keyText(r));
        }
        if (seed.singleRow && hasRows)
            continue;
        QStringList names, marks;
        for (const QString &c : seed.columns) {
            names << quoted(c);
            marks << QStringLiteral("?");
        }
        const bool layoutRows = lower(seed.table) == QLatin1String("tablesetup");
        QVector<QVector<QVariant>> rows = seed.rows;
        // Rights follow their user: a right of a user the set no longer has
        // would go to whoever is given that name later.
        if (lower(seed.table) == QLatin1String("usermod")) {
            QVector<QVector<QVariant>> users;
            if (!readRows(db, QStringLiteral("select Username from Users"), &users))
                return false;
            QSet<QString> names;
            for (const auto &u : users)
                names.insert(u.value(0).toString().trimmed().toLower());
            const int at = columnAt(seed.columns, QStringLiteral("Username"));
            rows.erase(std::remove_if(rows.begin(), rows.end(),
                                      [&](const auto &r) { return !names.contains(r[at].toString().trimmed().toLower()); }),
                       rows.end());
        }
        if (layoutRows) // by position, so each new column finds the ones before it in place
            std::stable_sort(rows.begin(), rows.end(), [&](const auto &a, const auto &b) {
                const int at = columnAt(seed.columns, QStringLiteral("Colnum"));
                return a[at].toDouble() < b[at].toDouble();
            });
        for (const auto &row : rows) {
            QVector<QVariant> key;
            for (const QString &k : seed.key)
                key << row[columnAt(seed.columns, k)];
            if (!keys.contains(keyText(key))) {
                keys.insert(keyText(key));
                const QVariantList values(row.cbegin(), row.cend());
                // A column layout is a sequence of positions: a new column takes
                // the template's place and the set's columns from there move on.
                if (layoutRows) {
                    const QVariant talname = row[columnAt(seed.columns, QStringLiteral("Talname"))];
                    seeds.append({QStringLiteral("update TableSetup set Colnum=Colnum+1 where Talname=? and Colnum>=?"),
                                  {talname, row[columnAt(seed.columns, QStringLiteral("Colnum"))]}});
                    seeds.append({QStringLiteral("update TableSetup set RepColnum=RepColnum+1 where Talname=? and "
                                                 "RepColnum>=?"),
                                  {talname, row[columnAt(seed.columns, QStringLiteral("RepColnum"))]}});
                }
                seeds.append({QStringLiteral("insert into %1 (%2) values(%3)")
                                  .arg(quoted(seed.table), names.join(','), marks.join(',')),
                              values});
            }
        }
    }
    *plan = dropViews + tables + indexes + seeds + views;
    return true;
}

// Every view of the template reads what it names.
bool viewsCompile(QSqlDatabase db, const TemplateLayout &t)
{
    for (const SchemaObject &o : t.objects) {
        if (o.type != QLatin1String("view"))
            continue;
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("select * from %1 limit 0").arg(quoted(o.name))))
            return false;
    }
    return true;
}

// The set's own version decides whether its layout is ours to change: an
// older one waits for UpgradeDataFile (the user is asked first), a newer one
// or a file without our format tag is left to the open path to refuse.
enum class SetKind { Current, Older, NotOurs, Unreadable };

SetKind setKind(QSqlDatabase db)
{
    QVector<QVector<QVariant>> rows;
    if (!readRows(db, QStringLiteral("select count(*) from sqlite_master where type='table' and name='SysVersion'"),
                  &rows))
        return SetKind::Unreadable;
    if (rows.value(0).value(0).toInt() == 0)
        return SetKind::NotOurs;
    rows.clear();
    if (!readRows(db, QStringLiteral("select SysVernum,SysName from SysVersion where id=1"), &rows))
        return SetKind::Unreadable;
    bool isNumber = false;
    const int version = rows.value(0).value(0).toString().trimmed().toInt(&isNumber);
    if (rows.isEmpty() || rows[0][1].toString().trimmed() != DataFormatTag || !isNumber
        || version > DataFileVersion.toInt())
        return SetKind::NotOurs;
    return version < DataFileVersion.toInt() ? SetKind::Older : SetKind::Current;
}

} // namespace

bool BringLayoutToTemplate(const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    const TemplateLayout *t = templateLayout();
    if (!db.isOpen() || !t)
        return false;
    QVector<Statement> plan;
    if (!planLayout(db, *t, &plan))
        return false;
    if (plan.isEmpty())
        return true; // the usual open: nothing is written
    Transaction tx(connectionName);
    if (!tx.ok())
        return false;
    for (const Statement &s : plan)
        if (!execStatement(connectionName, s.sql, s.params))
            return false;
    if (!viewsCompile(db, *t)) {
        tx.fail();
        return false;
    }
    return tx.commit();
}

void EnsureTemplateLayout(const QString &connectionName)
{
    bool refused = false;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (!db.isOpen())
            return;
        // A file opened as the template itself (a benchmark's set) has nothing to match.
        if (QFileInfo(db.databaseName()).canonicalFilePath()
            == QFileInfo(resolveProgramPath(QStringLiteral("data/QXTStandData.qdb"))).canonicalFilePath())
            return;
        const SetKind kind = setKind(db);
        if (kind == SetKind::Older || kind == SetKind::NotOurs)
            return;
        refused = kind == SetKind::Unreadable || !BringLayoutToTemplate(connectionName);
    } // the exit closes the connection
    if (refused) {
        ShowInfo(layoutRefusal);
        ExitProgram(0);
    }
}
