#pragma once
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

class QSqlQuery;
class RowSource;
class SqlRowSource;

// Connection names of the two data modules.
inline const QString MainConnectionName = QStringLiteral("ADOConnection1"); // current account set
inline const QString ConfigConnectionName = QStringLiteral("ADOConLog");    // Configs.qdb

// The program's dataset: one statement with bound values and all its rows,
// read at once, with a current row. Field names are matched without regard
// to case. A failed open leaves it closed.
//
// The dataset of a list or selector reads its rows on demand instead: a
// result larger than wholeReadLimit() is counted and read in blocks as rows
// are asked for; the same calls work in both cases.
class SqlQuery
{
public:
    enum class Rows { Whole, OnDemand };
    explicit SqlQuery(QString connectionName = MainConnectionName, Rows rows = Rows::Whole);

    void setConnectionName(const QString &name);
    const QString &connectionName() const { return m_connection; }

    // Closes first. Values travel as bound parameters ("?" placeholders).
    bool open(const QString &sql, const QVariantList &params = {});
    void close();
    bool isActive() const { return m_active; }
    // Runs the same statement again and keeps the current row where possible.
    bool requery();

    int recordCount() const { return m_source ? m_count : int(m_rows.size()); }
    bool isEmpty() const { return recordCount() == 0; }
    bool first();
    bool last();
    bool next();
    bool prior();
    bool seek(int row);
    bool eof() const { return isEmpty() || m_row >= recordCount(); }
    bool bof() const { return isEmpty() || m_row < 0; }
    int at() const { return m_row; }
    // Moves to the first row whose field holds the value; false (and stays) when none.
    bool locate(const QString &field, const QVariant &value);
    // A large result read in blocks (only a dataset made with Rows::OnDemand).
    bool readsOnDemand() const { return m_source != nullptr; }
    // A row source over the same statement, for a grid that shows this result.
    std::shared_ptr<RowSource> makeRowSource() const;

    int fieldIndex(const QString &field) const; // -1 when the result has no such field
    int fieldCount() const { return m_record.count(); }
    QString fieldName(int index) const { return m_record.fieldName(index); }
    bool hasField(const QString &field) const { return fieldIndex(field) >= 0; }

    // Values of the current row (null when there is no current row or field).
    QVariant value(const QString &field) const;
    QVariant value(int row, const QString &field) const;
    QVariant valueAt(int row, int column) const;
    QString text(const QString &field) const;      // null reads as ""
    double number(const QString &field) const;     // null reads as 0
    int integer(const QString &field) const;       // null reads as 0
    bool flag(const QString &field) const;         // yes/no column

    const QString &sql() const { return m_sql; }
    const QVariantList &params() const { return m_params; }
    QString lastError() const { return m_error; }
    const QSqlRecord &record() const { return m_record; }

private:
    QString m_connection;
    QString m_sql;
    QVariantList m_params;
    QSqlRecord m_record;
    QVector<QVector<QVariant>> m_rows;
    int m_row = -1;
    bool m_active = false;
    QString m_error;
    Rows m_mode = Rows::Whole;
    // A large result: its count and the block of rows last read.
    std::shared_ptr<SqlRowSource> m_source;
    int m_count = 0;
    mutable int m_blockStart = -1;
    mutable QVector<QVector<QVariant>> m_block;
};

// What a read behind a check answers. A check that cannot read refuses, so
// a failed read never counts as "no row".
enum class ReadResult { Found, NotFound, Failed };

// Runs a select on the query's connection: Found leaves the query on its
// first row; Failed leaves query.lastError() and shows nothing.
ReadResult readFirstRow(SqlQuery &query, const QString &sql, const QVariantList &params = {});
// The shape of the bills' other failed reads: the statement with its values.
void ShowReadFailure(const SqlQuery &query);
// The same for a prepared statement's failed read.
void ShowReadFailure(const QString &sql, const QVariantList &params);

// A prepared statement for statements run many times (engine loops).
// Counts and fails like every other statement.
class SqlStatement
{
public:
    explicit SqlStatement(const QString &sql, const QString &connectionName = MainConnectionName);
    ~SqlStatement();
    bool exec(const QVariantList &params);
    QString lastError() const { return m_error; }
    // Rows of the last exec of a select.
    bool nextRow();
    QVariant value(int column) const;
    QVariant value(const QString &field) const;
    qint64 numRowsAffected() const;
    // Lets go of a read stopped before its end: a statement left stepped
    // holds its read lock, and other connections then meet "database is locked".
    void finish();

private:
    struct Impl;
    Impl *d;
    QString m_error;
};

// All-or-nothing write. Only the outermost guard of a connection begins and
// commits; a failure inside an inner guard, or any statement that fails while
// a guard is open, makes the outermost roll back and its commit return false.
// A guard destroyed without commit() counts as a failure.
// Why the last write on a connection failed when a rule inside it refused
// (a balance the books cannot hold): shown in place of the write's generic
// failure message. Kept until the next outermost write begins.
struct WriteRefusal
{
    QString text, detail;
};
void noteWriteRefusal(const WriteRefusal &refusal, const QString &connectionName = MainConnectionName);
// Shows the refusal noted in the last write, else the generic message
// (ShowInfo); the refusal as ShowMsg(3, 1, text, detail).
void showWriteFailure(const QString &generic, const QString &connectionName = MainConnectionName);

class Transaction
{
public:
    explicit Transaction(const QString &connectionName = MainConnectionName);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool commit();
    void fail();     // marks the whole write as failed
    bool ok() const; // no failure so far
    static bool active(const QString &connectionName = MainConnectionName);

private:
    QString m_connection;
    bool m_done = false;
    bool m_began = false;
};

// Prepares, binds and runs a statement as every dataset does: counted, and
// failing the open transaction when it fails.
bool runSqlStatement(QSqlQuery &q, const QString &connectionName, const QString &sql, const QVariantList &params,
                     QString *error);
// The same for a statement q holds prepared from an earlier run: bound anew and run.
bool runPreparedStatement(QSqlQuery &q, const QString &connectionName, const QVariantList &params, QString *error);

// Runs one statement without a result; silent on failure.
bool execStatement(const QString &connectionName, const QString &sql, const QVariantList &params = {});

// The statement with its values filled in, for messages only.
QString sqlForDisplay(const QString &sql, const QVariantList &params);

// Test switch: the n-th statement from now (1-based) fails; 0 switches it off.
void setFailAtStatement(int n);
// Test switch for kill tests run in a child process: the process kills itself
// (SIGKILL) before sending the n-th statement from now; 0 switches it off.
void setKillAtStatement(int n);
// Statements sent since the last setFailAtStatement/setKillAtStatement (or start).
int statementCount();

// The connection text of a data file, for messages.
QString JetConnectionText(const QString &relativePath, const QString &password);

// Opens (or reopens) the named connection on a data file relative to the
// books folder. The file must exist: a missing file shows the open-failure
// message and creates nothing.
bool OpenJetConnection(const QString &connectionName, const QString &relativePath, const QString &password);
// Opens a data file by absolute path, without any message; readOnly for
// inspecting a foreign file. Returns false when it cannot be opened.
bool openDataFile(const QString &connectionName, const QString &absolutePath, bool readOnly = false);
void closeConnection(const QString &connectionName);
QSqlDatabase connection(const QString &connectionName = MainConnectionName);

bool ConnectAccountSet();
bool OpenSQL(SqlQuery &query, const QString &sql, const QVariantList &params = {});
bool OpenSQLOnConnection(const QString &connectionName, SqlQuery &query, const QString &sql,
                         const QVariantList &params = {});
bool ExecuteSQL(const QString &sql, const QVariantList &params = {});
bool ExecuteSQLOnConnection(const QString &connectionName, const QString &sql, const QVariantList &params = {});
bool UseMainConnection(SqlQuery &query);
bool UseConfigConnection(SqlQuery &query);

// The configuration data module: connection to Configs.qdb.
class Tfdmlog
{
public:
    SqlQuery ADOTemp1{ConfigConnectionName};
    bool connected = false;
};
// Creates it when missing (opening Configs.qdb; a failure shows its message
// and the module still exists, unconnected).
Tfdmlog &createTfdmlog();
Tfdmlog *fdmlog();

// The main data module: the shared connection to the current account set.
class Tfdm
{
public:
    SqlQuery adoTemp;
    SqlQuery ADOTemp2;
    SqlQuery ADOsys; // "select * from SysSetup where Autoid=1", held open by the main window
    bool connected = false;
};
// Creates it when missing and connects it to AccountSetPath.
Tfdm &createTfdm();
Tfdm *fdm();

// Closes and frees both connections (program end, file replacement).
void closeAllConnections();
