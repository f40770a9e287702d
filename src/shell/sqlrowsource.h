#pragma once
#include "platform/rowsource.h"
#include "shell/sqlorderby.h"
#include "platform/sqlitetotal.h"

#include <QHash>
#include <QSqlRecord>
#include <QVariantList>

#include <memory>

class QSqlQuery;
struct SqlApartFile;
struct sqlite3;

// The rows of one select statement with bound values, read on demand: the
// statement becomes a subquery that is counted, summed, ordered and read in
// blocks. Blocks read one after another continue the same cursor; a block
// far from the cursor starts from the sort key of a nearby block's first
// row, kept by one ordered pass, so no jump steps through the rows before it.
// Its other jobs sit beside it: what work beside the window shares
// (sqlrowapart), counting apart (sqlrowcount), a new order (sqlrowsort), a
// read in turn apart (sqlrowread), statements kept prepared
// (sqlkeptstatements), the statement's ORDER BY (sqlorderby); sums as SQL's
// total() are platform/sqlitetotal.
class SqlRowSource : public RowSource
{
public:
    SqlRowSource(QString connectionName, QString sql, QVariantList params);
    ~SqlRowSource() override;

    QStringList fields() override;
    int count() override;
    int knownCount() const override { return m_countKnown ? m_count : -1; }
    bool fetch(int offset, int limit, QVector<QVector<QVariant>> &rows) override;
    QVector<double> sums(const QStringList &fields) override;
    bool setOrder(const QString &field, Order order) override;
    int positionOf(const QString &keyField, const QVariant &key) override;
    QVector<int> positionsOf(const QString &keyField, const QVariantList &keys) override;
    void refresh() override;
    QString lastError() const override { return m_error; }

    // The result's columns (names and types as the driver gives them). The
    // first read of rows learns them too, without a statement of its own.
    const QSqlRecord &record();
    // A copy over the same statement that starts from what this one knows.
    std::unique_ptr<SqlRowSource> clone();
    void release() override;
    // A count on a read-only connection of its own, for a worker thread; a
    // result counted (and summed) here within a moment needs none.
    std::unique_ptr<RowCount> countApart(const QStringList &sumFields) override;
    void adoptCount(const RowCount &found) override;
    bool sumsKnown(const QStringList &fields) const override;
    bool readsOnFrom(int offset) const override { return (m_cursor || m_windowed) && m_cursorPos == offset; }
    // Every row in the current order, on a read-only connection of its own
    // for a worker thread, in one pass of the ordered statement.
    std::unique_ptr<RowRead> readApart() override;
    // A new order found here when that takes a moment (a short result, or
    // its first rows straight off an index), the rest on a read-only
    // connection of its own for a worker thread.
    Reorder reorderApart(const ReorderRequest &request) override;

    // Whether far blocks of the current order start from kept keys (known
    // after the first far block); otherwise they are reached by offset.
    bool readsFarBlocksByKey() const { return m_keys == Keys::Read; }

    // Rows between two kept sort keys: a far block steps over fewer than
    // this, so it stays near one block read; a million rows keep 8,000 keys.
    static constexpr int keyStride = 128;
    // Rows a cursor started from a kept key reads (SQLite keeping no more
    // than those in its sort); read on past them, it is opened again from
    // there without a limit, so a read in turn sorts the rest once.
    static constexpr int cursorWindow = 4 * keyStride;

    // One term of an order over the result's columns.
    using OrderTerm = SqlOrderTerm;

private:
    friend class SqlRowCount;
    friend class SqlRowReorder;
    friend class SqlRowRead;
    enum class Keys { NotRead, Read, Unusable };

    bool readRecord();
    void noteRecord(const QSqlRecord &record);
    QString orderedStatement() const;
    // Whether the statement's own order tells every two rows apart (its
    // terms are known and end with the record's key): a new order then
    // breaks its ties by those terms.
    bool ownOrderTotal() const;
    // What a new order sorts, and its terms: ties go in the statement's own
    // order, by its terms when they settle it, else by the statement's row
    // number (the order it hands its rows out in).
    QString sortBody() const;
    QList<OrderTerm> sortTerms() const;
    static QString statementRowColumn() { return QStringLiteral("olmet_statement_row"); }
    bool run(QSqlQuery &q, const QString &sql, const QVariantList &params);
    bool titleSorted() const { return m_order != Order::Query && !m_orderField.isEmpty(); }
    // The current order's terms for kept keys, ending with the one that tells
    // rows apart (the record's key, or the statement's row number); none
    // when there is no key to read rows by.
    QList<OrderTerm> keyTerms() const;
    // The unique keys of the rows around records a keys pass finds (the
    // block before a record's, its own and the next), so those rows can
    // then be read by their keys in a moment.
    struct NearKeys
    {
        int block = 0;
        QVector<qint64> recent; // the last two blocks' keys, by row
        struct Window
        {
            int offset = 0;
            QVector<qint64> ids;
        };
        QVector<Window> windows;
    };
    // The ordered pass that keeps the block keys; it also notes the rows of
    // the unique key values asked for in `watched` (left -1 when absent),
    // and the keys around them in `near`.
    bool readKeys(QHash<qint64, int> *watched = nullptr, NearKeys *near = nullptr);
    QVector<int> findRecords(const QString &keyField, const QVariantList &keys, NearKeys *near);
    // The rows of these unique keys, in this order; false when one is missing.
    bool readByKeys(const QVector<qint64> &ids, QVector<QVector<QVariant>> &rows);
    void noteCount(int rows);
    // A cursor from `offset`; reading on (in turn past a window's end), one
    // that goes to the end.
    bool openCursor(int offset, bool readingOn = false);
    // A window of a new order by its keys: the keys alone are sorted (SQLite
    // makes no other column of the rows it passes over), then its rows come
    // by key. 1 opened, 0 when it cannot be (the caller reads the rows
    // sorted), -1 when a statement failed.
    int openWindowByKeys(int offset, const QString &keysSql, const QVariantList &params);
    // The first rows of the current order, by a statement that keeps no more
    // than those (SQLite sorts the rest away instead of ordering them all).
    bool readTop(int limit, QVector<QVector<QVariant>> &rows);
    bool readTopKeys(int limit, QVector<qint64> &ids); // false: no unique key to read them by
    void noteWholeRun(); // a read from the top went through to the end
    // The GUI thread's connection when another can see what it sees (no
    // write pending, a file), with what that other reads (the file, and a
    // copy of the TEMP tables the statement reads); null otherwise.
    sqlite3 *apartHandle(SqlApartFile *where) const;
    // Whether the statement reads a TEMP table of the connection `h`.
    bool readsTempTable(sqlite3 *h) const;

    QString m_connection;
    QString m_sql;        // the statement as a subquery's body
    QString m_unordered;  // the same without its own ORDER BY
    QVariantList m_params;
    QSqlRecord m_record;
    bool m_recordRead = false;
    int m_count = -1;
    bool m_countKnown = false;
    int m_lastCount = -1; // the count before the order changed: a hint of the result's size
    mutable int m_readsTemp = -1; // whether the statement reads a TEMP table of its connection; -1 not known
    QHash<QString, double> m_sums; // lower-case field -> sum
    QString m_orderField;
    Order m_order = Order::Query;
    QList<OrderTerm> m_ownTerms; // the statement's own order as terms over its result columns
    bool m_ownOrderKnown = false; // its terms known, or it has no ORDER BY
    QString m_idField;           // the record's unique key among the result columns, if any
    Keys m_keys = Keys::NotRead; // for the current order
    QVector<QVector<QVariant>> m_blockKeys; // key terms' values of rows 0, keyStride, 2*keyStride...
    std::unique_ptr<QSqlQuery> m_cursor;
    QString m_cursorSql; // the statement m_cursor runs, by which it is kept when let go
    int m_cursorPos = -1;
    int m_cursorEnd = -1; // where a cursor started from a key stops (its limit); -1 none
    bool m_windowed = false; // the rows from m_cursorPos come from m_window, read by their keys
    QVector<QVector<QVariant>> m_window;
    int m_windowAt = 0;
    // A read from the top in one cursor sums every column as it goes, as SQL's
    // total() would: a result read to its end is then counted and summed.
    bool m_wholeRun = false;
    QVector<SqliteTotal> m_runSums;
    QString m_error;
    bool m_apart = false; // on a count's own connection: statements bypass the main connection's bookkeeping
};
