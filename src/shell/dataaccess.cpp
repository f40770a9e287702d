/*
 * Wraps Qt's SQL module for the program's SQLite data files: named connections, counted
 * statements, datasets that hold rows whole or read them in blocks, and nested write guards. Every
 * statement passes statementAllowed and, on failure, noteFailure, so the test switches can fail or
 * kill at the n-th statement, and any failure while a Transaction is open on that connection fails
 * the outermost write. Per-connection state sits in function-local static hashes keyed by
 * connection name (guard depth, failure and refusal; locked file), and closeConnection drops both
 * entries. The two data modules keep datasets on the main and config connections: createTfdmlog
 * and createTfdm open them, and closeAllConnections closes them at exit.
 */
#include "shell/dataaccess.h"

#include <csignal>

#include "platform/fileservices.h"
#include "platform/inifile.h"
#include "platform/programexit.h"
#include "platform/programfolder.h"
#include "shell/connectcleanups.h"
#include "shell/logincontext.h"
#include "shell/prompter.h"
#include "shell/sqlrowsource.h"
#include "shell/upgrade.h"
#include "shell/sqlfunctions.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Guard state of one connection: depth counts the Transaction objects open on it, and failed stays
// set until the next outermost guard begins.
struct TxState
{
    int depth = 0;
    bool failed = false;
    std::optional<WriteRefusal> refusal; // of the last outermost write
};

QHash<QString, TxState> &txStates()
{
    // A function-local static exists before its first use, whatever order other statics start in.
    static QHash<QString, TxState> states;
    return states;
}

// Zero switches a test switch off; both setters reset g_statementCount, so n counts from that
// call.
int g_failAt = 0;
int g_killAt = 0;
int g_statementCount = 0;

// Every statement passes here: counts it and applies the test switches.
bool statementAllowed()
{
    // The count rises before the checks. With g_failAt 3, calls 1 and 2 pass and call 3 returns
    // false.
    ++g_statementCount;
    if (g_killAt > 0 && g_statementCount == g_killAt)
        ::raise(SIGKILL);
    return !(g_failAt > 0 && g_statementCount == g_failAt);
}

// A failed statement inside an open guard fails the whole write.
void noteFailure(const QString &connectionName)
{
    // find, not operator[], so a connection that never had a guard gets no entry here.
    auto it = txStates().find(connectionName);
    if (it != txStates().end() && it->depth > 0)
        it->failed = true;
}

const QString injectedFailure = QStringLiteral("statement failed on purpose (test switch)");

// An empty text is stored as '' (a null QString would bind as NULL); only
// an invalid QVariant stands for NULL.
QVariant bindable(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return QVariant(QStringLiteral(""));
    return v;
}

// Runs the statement prepared on q, or prepares sql first.
bool execQuery(QSqlQuery &q, const QString &connectionName, const QString *sql, const QVariantList &params,
               QString *error)
{
    if (!statementAllowed()) {
        *error = injectedFailure;
        noteFailure(connectionName);
        return false;
    }
    // A null sql means q already holds a prepared statement. A failed prepare skips binding and
    // exec and reports its error through the same path below.
    bool ok = !sql || q.prepare(*sql);
    if (ok) {
        // Values bind by position: params[0] goes to the first "?".
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, bindable(params[i]));
        ok = q.exec();
    }
    if (!ok) {
        *error = q.lastError().text();
        noteFailure(connectionName);
    }
    return ok;
}

bool runQuery(QSqlQuery &q, const QString &connectionName, const QString &sql, const QVariantList &params,
              QString *error)
{
    return execQuery(q, connectionName, &sql, params, error);
}

// The data file each connection holds, so IsFileInUse sees it.
QHash<QString, QString> &lockedFiles()
{
    static QHash<QString, QString> files;
    return files;
}

std::unique_ptr<Tfdmlog> g_fdmlog;
std::unique_ptr<Tfdm> g_fdm;

bool isSqliteFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Compares the first 16 bytes with the SQLite header text, including its closing zero byte; an
    // unreadable or shorter file fails.
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

} // namespace

bool runSqlStatement(QSqlQuery &q, const QString &connectionName, const QString &sql, const QVariantList &params,
                     QString *error)
{
    return runQuery(q, connectionName, sql, params, error);
}

bool runPreparedStatement(QSqlQuery &q, const QString &connectionName, const QVariantList &params, QString *error)
{
    return execQuery(q, connectionName, nullptr, params, error);
}

// ---------------------------------------------------------------- SqlQuery

namespace {
constexpr int queryBlockRows = 100; // rows a dataset on demand reads at a time
}

SqlQuery::SqlQuery(QString connectionName, Rows rows) : m_connection(std::move(connectionName)), m_mode(rows) {}

void SqlQuery::setConnectionName(const QString &name)
{
    // Only a change of connection drops the rows, so setting the same name keeps an open result.
    if (name != m_connection)
        close();
    m_connection = name;
}

bool SqlQuery::open(const QString &sql, const QVariantList &params)
{
    // Closing first means a failed open leaves the dataset closed and empty, with only m_error
    // set.
    close();
    m_sql = sql;
    m_params = params;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isValid() || !db.isOpen()) {
        m_error = QStringLiteral("connection is not open");
        // A connection that is not open is counted as a sent statement and fails an open guard, as
        // a statement that failed on the wire would.
        ++g_statementCount;
        noteFailure(m_connection);
        return false;
    }
    QSqlQuery q(db);
    // Forward-only, because the rows are read once in order and copied into m_rows.
    q.setForwardOnly(true);
    if (!runQuery(q, m_connection, sql, params, &m_error))
        return false;
    m_record = q.record();
    const int columns = m_record.count();
    // On demand, a result that turns out larger than the limit is not read
    // on: it is counted and read in blocks instead.
    const int limit = m_mode == Rows::OnDemand ? wholeReadLimit() : -1;
    while (q.next()) {
        // For example, with a limit of 500 and 2000 rows, reading stops once 500 rows are held.
        // The first 100 become block 0, and a row source counts 2000.
        if (limit >= 0 && m_rows.size() >= limit) {
            q.finish();
            m_rows.resize(qMin(int(m_rows.size()), queryBlockRows)); // the first block is read already
            m_block = std::move(m_rows);
            m_blockStart = 0;
            m_rows.clear();
            // The row source runs the statement again on its own to count the result; a negative
            // count fails the whole open.
            auto source = std::make_shared<SqlRowSource>(m_connection, sql, params);
            const int count = source->count();
            if (count < 0) {
                m_error = source->lastError();
                m_record.clear();
                return false;
            }
            m_source = std::move(source);
            m_count = count;
            m_active = true;
            // The cursor starts on row 0 unless the counted result is empty.
            m_row = count > 0 ? 0 : -1;
            return true;
        }
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = q.value(c);
        m_rows.append(std::move(row));
    }
    // An error while stepping through rows (not at exec) discards the rows read so far and fails
    // the open.
    if (q.lastError().isValid()) {
        m_error = q.lastError().text();
        noteFailure(m_connection);
        m_rows.clear();
        m_record.clear();
        return false;
    }
    m_active = true;
    m_row = m_rows.isEmpty() ? -1 : 0;
    return true;
}

bool SqlQuery::requery()
{
    // Copies are taken first: open calls close, which resets m_row, and then assigns m_sql and
    // m_params from its arguments, which would otherwise be those same members.
    const int row = m_row;
    const QString sql = m_sql;
    const QVariantList params = m_params;
    if (!open(sql, params))
        return false;
    // The old row is kept only if the new result still reaches it; otherwise open's choice of 0 or
    // -1 stands.
    if (row >= 0 && row < recordCount())
        m_row = row;
    return true;
}

void SqlQuery::close()
{
    m_active = false;
    m_source.reset();
    m_count = 0;
    m_blockStart = -1;
    m_block.clear();
    m_rows.clear();
    m_record.clear();
    m_row = -1;
    m_error.clear();
}

bool SqlQuery::first()
{
    m_row = isEmpty() ? -1 : 0;
    return m_row == 0;
}

bool SqlQuery::last()
{
    m_row = recordCount() - 1;
    return m_row >= 0;
}

bool SqlQuery::next()
{
    // next stops one past the last row, so eof() turns true; prior stops at -1, so bof() turns
    // true.
    if (m_row < recordCount())
        ++m_row;
    return m_row < recordCount();
}

bool SqlQuery::prior()
{
    if (m_row >= 0)
        --m_row;
    return m_row >= 0;
}

bool SqlQuery::seek(int row)
{
    if (row < 0 || row >= recordCount())
        return false;
    m_row = row;
    return true;
}

bool SqlQuery::locate(const QString &field, const QVariant &value)
{
    const int f = fieldIndex(field);
    if (f < 0)
        return false;
    // A block-read result is searched by the source over the whole result, not only in the block
    // now held.
    if (m_source) {
        const int row = m_source->positionOf(field, value);
        return row >= 0 && seek(row);
    }
    for (int r = 0; r < m_rows.size(); ++r) {
        // QVariant equality on the held rows; the first match wins.
        if (m_rows[r][f] == value)
            return seek(r);
    }
    return false;
}

std::shared_ptr<RowSource> SqlQuery::makeRowSource() const
{
    // A grid gets its own source, so its reads do not move this dataset's block.
    if (m_source)
        return std::shared_ptr<RowSource>(m_source->clone());
    return std::make_shared<SqlRowSource>(m_connection, m_sql, m_params);
}

int SqlQuery::fieldIndex(const QString &field) const
{
    return m_record.indexOf(field); // case-insensitive
}

QVariant SqlQuery::valueAt(int row, int column) const
{
    if (m_source) {
        if (row < 0 || row >= m_count || column < 0 || column >= m_record.count())
            return QVariant();
        // A row outside the held block loads the block holding it: row 257 gives start 257 - 57 =
        // 200 and asks for rows 200 to 299.
        if (m_blockStart < 0 || row < m_blockStart || row >= m_blockStart + m_block.size()) {
            const int start = row - row % queryBlockRows;
            if (!m_source->fetch(start, queryBlockRows, m_block)) {
                m_blockStart = -1;
                return QVariant();
            }
            m_source->release(); // a dataset keeps no read open between calls
            m_blockStart = start;
            // The last block can be shorter than queryBlockRows, so a row past what came back
            // reads as null.
            if (row >= m_blockStart + m_block.size())
                return QVariant();
        }
        return m_block[row - m_blockStart][column];
    }
    // Whole mode: out-of-range row or column reads as an invalid QVariant, not an error.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size())
        return QVariant();
    return m_rows[row][column];
}

QVariant SqlQuery::value(int row, const QString &field) const { return valueAt(row, fieldIndex(field)); }

QVariant SqlQuery::value(const QString &field) const { return valueAt(m_row, fieldIndex(field)); }

QString SqlQuery::text(const QString &field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

double SqlQuery::number(const QString &field) const
{
    const QVariant v = value(field);
    return v.isNull() ? 0.0 : v.toDouble();
}

int SqlQuery::integer(const QString &field) const
{
    const QVariant v = value(field);
    return v.isNull() ? 0 : v.toInt();
}

bool SqlQuery::flag(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        // Text "1", "true" or "-1" (any case, trimmed) is true; "yes" is false. Numbers go through
        // toLongLong, so a double 0.5 becomes 0 and reads false.
        return s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("-1");
    }
    return v.toLongLong() != 0;
}

// ---------------------------------------------------------------- SqlStatement

struct SqlStatement::Impl
{
    QString connection;
    QString sql;
    QSqlQuery query;
    bool prepared = false;
};

SqlStatement::SqlStatement(const QString &sql, const QString &connectionName) : d(new Impl)
{
    d->connection = connectionName;
    d->sql = sql;
    // database(name, false) fetches the connection without opening it. A failed prepare is kept,
    // and every later exec then fails.
    d->query = QSqlQuery(QSqlDatabase::database(connectionName, false));
    d->query.setForwardOnly(true);
    d->prepared = d->query.prepare(sql);
    if (!d->prepared)
        m_error = d->query.lastError().text();
}

SqlStatement::~SqlStatement() { delete d; }

bool SqlStatement::exec(const QVariantList &params)
{
    if (!statementAllowed()) {
        m_error = injectedFailure;
        noteFailure(d->connection);
        return false;
    }
    // An unprepared statement still fails an open guard, and m_error keeps the prepare error.
    if (!d->prepared) {
        noteFailure(d->connection);
        return false;
    }
    for (int i = 0; i < params.size(); ++i)
        d->query.bindValue(i, bindable(params[i]));
    if (!d->query.exec()) {
        m_error = d->query.lastError().text();
        noteFailure(d->connection);
        return false;
    }
    return true;
}

bool SqlStatement::nextRow() { return d->query.next(); }
void SqlStatement::finish() { d->query.finish(); }
QVariant SqlStatement::value(int column) const { return d->query.value(column); }
QVariant SqlStatement::value(const QString &field) const { return d->query.value(field); }
qint64 SqlStatement::numRowsAffected() const { return d->query.numRowsAffected(); }

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(const QString &connectionName) : m_connection(connectionName)
{
    // operator[] creates the entry on first use, at depth 0.
    TxState &st = txStates()[m_connection];
    // Only the outermost guard begins a database transaction and clears the previous write's
    // failure and refusal.
    if (st.depth == 0) {
        st.failed = false;
        st.refusal.reset();
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        m_began = db.isValid() && db.isOpen() && db.transaction();
        // A guard that could not begin is failed from the start, so its commit returns false.
        if (!m_began)
            st.failed = true;
    }
    ++st.depth;
}

Transaction::~Transaction()
{
    // A guard left without commit() is marked failed. commit() still runs to lower the depth, so
    // an outermost one rolls back.
    if (!m_done) {
        fail();
        commit(); // rolls back when outermost
    }
}

void Transaction::fail() { txStates()[m_connection].failed = true; }

bool Transaction::ok() const { return !txStates().value(m_connection).failed; }

bool Transaction::active(const QString &connectionName) { return txStates().value(connectionName).depth > 0; }

bool Transaction::commit()
{
    // A second commit() changes nothing and answers the connection's current state.
    if (m_done)
        return ok();
    m_done = true;
    TxState &st = txStates()[m_connection];
    --st.depth;
    // An inner guard only reports; the outermost commit decides for the whole write. With depth 2,
    // the inner commit lowers it to 1 and returns !failed.
    if (st.depth > 0)
        return !st.failed;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // No transaction began, so there is nothing to roll back; the constructor already marked it
    // failed.
    if (!m_began)
        return false;
    if (st.failed) {
        db.rollback();
        return false;
    }
    // A commit the database refuses is rolled back and marks the write failed.
    if (!db.commit()) {
        db.rollback();
        st.failed = true;
        return false;
    }
    return true;
}

void noteWriteRefusal(const WriteRefusal &refusal, const QString &connectionName)
{
    TxState &st = txStates()[connectionName];
    // The refusal is kept even without an open guard, and is cleared only when the next outermost
    // guard begins.
    st.refusal = refusal;
    if (st.depth > 0)
        st.failed = true;
}

void showWriteFailure(const QString &generic, const QString &connectionName)
{
    // value() gives a default TxState for a connection without an entry, so there is no refusal
    // and the generic message shows.
    const std::optional<WriteRefusal> r = txStates().value(connectionName).refusal;
    if (r)
        ShowMsg(3, 1, r->text, r->detail);
    else
        ShowInfo(generic);
}

// ---------------------------------------------------------------- statements

bool execStatement(const QString &connectionName, const QString &sql, const QVariantList &params)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    // As in SqlQuery::open: counted, and the open guard fails.
    if (!db.isValid() || !db.isOpen()) {
        ++g_statementCount;
        noteFailure(connectionName);
        return false;
    }
    QSqlQuery q(db);
    QString error;
    return runQuery(q, connectionName, sql, params, &error);
}

QString sqlForDisplay(const QString &sql, const QVariantList &params)
{
    QString out;
    int p = 0;
    QChar quote;
    for (const QChar c : sql) {
        // Inside a quoted run every character is copied until the same quote character returns; a
        // doubled quote closes and reopens the run.
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            continue;
        }
        // A "?" beyond the last value is left as "?".
        if (c == '?' && p < params.size()) {
            const QVariant &v = params[p++];
            if (v.isNull())
                out += QStringLiteral("NULL");
            else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                out += QString::number(v.toDouble(), 'g', 15);
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                     || v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::ULongLong
                     || v.typeId() == QMetaType::Bool)
                out += QString::number(v.toLongLong());
            else
                out += '\'' + QString(v.toString()).replace('\'', QStringLiteral("''")) + '\'';
            continue;
        }
        out += c;
    }
    return out;
}

void setFailAtStatement(int n)
{
    g_failAt = n;
    g_statementCount = 0;
}

void setKillAtStatement(int n)
{
    g_killAt = n;
    g_statementCount = 0;
}

int statementCount() { return g_statementCount; }

// ---------------------------------------------------------------- connections

QString JetConnectionText(const QString &relativePath, const QString &password)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Jet OLEDB:Database Password=") + password
           + ';' + QStringLiteral("Data Source=") + resolveProgramPath(relativePath) + ';'
           + QStringLiteral("Persist Security Info=True");
}

bool openDataFile(const QString &connectionName, const QString &absolutePath, bool readOnly)
{
    // Closing first lets the same name be reopened on another file.
    closeConnection(connectionName);
    // SQLite would create a missing file silently, and replay a "-wal" beside
    // the file into it: the data files never use WAL, so that is not ours.
    if (!QFileInfo(absolutePath).isFile() || !isSqliteFile(absolutePath) || hasWalBeside(absolutePath))
        return false;
    // Connection names are global in QSqlDatabase, so the name decides which open file later
    // statements use.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(absolutePath);
    db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000")
                                  : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        // The handle is released before removeDatabase, because Qt warns when a removed connection
        // is still referenced.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return false;
    }
    // The program's SQL functions are registered on each opened connection.
    registerSqlFunctions(db);
    // A file that is not a database fails here, not at the first query.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        // The probe query and the handle are both dropped before removal, for the same reason as
        // above.
        probe = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return false;
    }
    // The file is recorded only when the lock succeeds, so closeConnection unlocks only what was
    // locked.
    if (lockDataFile(absolutePath))
        lockedFiles().insert(connectionName, absolutePath);
    return true;
}

void closeConnection(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        // Scoped so this handle is gone before removeDatabase.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    // A reopened connection starts with no guard depth or old refusal.
    txStates().remove(connectionName);
    const QString locked = lockedFiles().take(connectionName);
    if (!locked.isEmpty())
        unlockDataFile(locked);
}

// Fetches without opening; a closed or unknown name gives a handle whose isOpen() is false.
QSqlDatabase connection(const QString &connectionName) { return QSqlDatabase::database(connectionName, false); }

bool OpenJetConnection(const QString &connectionName, const QString &relativePath, const QString &password)
{
    // The text is what a message may show; the file is opened directly.
    const QString text = JetConnectionText(relativePath, password);
    Q_UNUSED(text);
    if (!openDataFile(connectionName, resolveProgramPath(relativePath))) {
        ShowMsg(2, 1, QStringLiteral("无法打开数据库,请检查程序安装目录中"),
                QStringLiteral("Data文件夹是否存在数据库！！！"));
        return false;
    }
    return true;
}

namespace {
std::vector<std::function<void()>> &connectCleanups()
{
    static std::vector<std::function<void()>> cleanups;
    return cleanups;
}
} // namespace

void addConnectCleanup(std::function<void()> cleanup) { connectCleanups().push_back(std::move(cleanup)); }

bool ConnectAccountSet()
{
    // A compaction, backup or restore killed half-way left its copy of the
    // books (and its locks) in the set's folder or in the backup folder;
    // nobody else would ever remove them.
    const QString path = loginContext().AccountSetPath;
    // Leftovers are removed before the set is opened, so nothing of a killed operation is picked
    // up by the new connection.
    if (!path.trimmed().isEmpty())
        RemoveLeftoverTempFiles(QFileInfo(resolveProgramPath(path)).absolutePath());
    // The last backup folder comes from the Path key of the Backuppath section in LogStp.ini, when
    // set.
    IniFile ini(resolveProgramPath(QStringLiteral("LogStp.ini")));
    ini.load();
    const QString lastBackupFolder = ini.value(QStringLiteral("Backuppath"), QStringLiteral("Path")).trimmed();
    if (!lastBackupFolder.isEmpty())
        RemoveLeftoverTempFiles(resolveProgramPath(lastBackupFolder));
    // The backup offered on exit always goes to the books folder's own Backup.
    RemoveLeftoverTempFiles(resolveProgramPath(QStringLiteral("Backup")));
    // The cleanups registered with addConnectCleanup run after the file leftovers are removed and
    // before the connection opens, in the order they were added.
    for (const auto &cleanup : connectCleanups())
        cleanup();
    const bool ok = OpenJetConnection(MainConnectionName, loginContext().AccountSetPath, QString());
    // The template layout is checked only on a connection that opened.
    if (ok)
        EnsureTemplateLayout(MainConnectionName);
    // The module may not exist yet when this is called directly, so the flag is set only if it
    // does.
    if (g_fdm)
        g_fdm->connected = ok;
    return ok;
}

bool OpenSQLOnConnection(const QString &connectionName, SqlQuery &query, const QString &sql, const QVariantList &params)
{
    // The query takes the given connection before opening.
    query.setConnectionName(connectionName);
    if (!query.open(sql, params)) {
        // On failure the statement is shown with its values filled in, and the query is left
        // closed.
        ShowInfo(sqlForDisplay(sql, params));
        query.close();
        return false;
    }
    return true;
}

ReadResult readFirstRow(SqlQuery &query, const QString &sql, const QVariantList &params)
{
    // Unlike OpenSQL, this shows nothing, so the caller can tell a failed read from an empty one.
    if (!query.open(sql, params))
        return ReadResult::Failed;
    return query.isEmpty() ? ReadResult::NotFound : ReadResult::Found;
}

void ShowReadFailure(const SqlQuery &query) { ShowInfo(sqlForDisplay(query.sql(), query.params())); }

void ShowReadFailure(const QString &sql, const QVariantList &params) { ShowInfo(sqlForDisplay(sql, params)); }

bool OpenSQL(SqlQuery &query, const QString &sql, const QVariantList &params)
{
    return OpenSQLOnConnection(MainConnectionName, query, sql, params);
}

bool ExecuteSQLOnConnection(const QString &connectionName, const QString &sql, const QVariantList &params)
{
    return execStatement(connectionName, sql, params);
}

bool ExecuteSQL(const QString &sql, const QVariantList &params)
{
    return ExecuteSQLOnConnection(MainConnectionName, sql, params);
}

bool UseMainConnection(SqlQuery &query)
{
    query.close();
    query.setConnectionName(MainConnectionName);
    // The answer is whether the connection is open; the query is left closed either way.
    return connection(MainConnectionName).isOpen();
}

bool UseConfigConnection(SqlQuery &query)
{
    query.close();
    query.setConnectionName(ConfigConnectionName);
    return connection(ConfigConnectionName).isOpen();
}

// ---------------------------------------------------------------- data modules

Tfdmlog &createTfdmlog()
{
    if (!g_fdmlog) {
        g_fdmlog = std::make_unique<Tfdmlog>();
        static bool cleanupAdded = false;
        // The static flag registers the exit cleanup only once per process.
        if (!cleanupAdded) {
            cleanupAdded = true;
            addExitCleanup(closeAllConnections);
        }
    }
    // Each call reopens Configs.qdb, even when the module already exists.
    closeConnection(ConfigConnectionName);
    g_fdmlog->connected = openDataFile(ConfigConnectionName, resolveProgramPath(QStringLiteral("Configs.qdb")));
    if (!g_fdmlog->connected)
        ShowMsg(3, 1, QStringLiteral("无法打开配置数据库，请重新安装程序！"));
    return *g_fdmlog;
}

Tfdmlog *fdmlog() { return g_fdmlog.get(); }

Tfdm &createTfdm()
{
    if (!g_fdm) {
        g_fdm = std::make_unique<Tfdm>();
        // Only the first creation connects; later calls return the existing module as it is.
        ConnectAccountSet();
    }
    return *g_fdm;
}

Tfdm *fdm() { return g_fdm.get(); }

void closeAllConnections()
{
    // The datasets are closed, dropping their rows and block sources, before their connections are
    // removed.
    if (g_fdm) {
        g_fdm->adoTemp.close();
        g_fdm->ADOTemp2.close();
        g_fdm->ADOsys.close();
        g_fdm->connected = false;
    }
    if (g_fdmlog) {
        g_fdmlog->ADOTemp1.close();
        g_fdmlog->connected = false;
    }
    closeConnection(MainConnectionName);
    closeConnection(ConfigConnectionName);
}
