#pragma once
#include "platform/rowsource.h"

#include <QHash>
#include <QSqlRecord>
#include <QVariantList>

#include <memory>

class QSqlQuery;

// The rows of one select statement with bound values, read on demand: the
// statement becomes a subquery that is counted, summed, ordered and read in
// blocks. Blocks read one after another continue the same cursor; a block
// far from the cursor starts from the sort key of a nearby block's first
// row, kept by one ordered pass, so no jump steps through the rows before it.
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

    // Whether far blocks of the current order start from kept keys (known
    // after the first far block); otherwise they are reached by offset.
    bool readsFarBlocksByKey() const { return m_keys == Keys::Read; }

    // Rows between two kept sort keys: a far block steps over fewer than
    // this, so it stays near one block read; a million rows keep 8,000 keys.
    static constexpr int keyStride = 128;
    // Rows a cursor started from a kept key reads before it is reopened.
    static constexpr int cursorWindow = 4 * keyStride;

    // One term of an order over the result's columns.
    struct OrderTerm
    {
        QString column;
        QString collate;
        bool desc = false;
    };

private:
    friend class SqlRowCount;
    enum class Keys { NotRead, Read, Unusable };

    bool readRecord();
    void noteRecord(const QSqlRecord &record);
    QString orderTerms() const;   // "" for the statement's own order without known terms
    QString orderedStatement() const;
    bool run(QSqlQuery &q, const QString &sql, const QVariantList &params);
    bool titleSorted() const { return m_order != Order::Query && !m_orderField.isEmpty(); }
    QList<OrderTerm> keyTerms() const; // the current order, ending with the unique key
    // The ordered pass that keeps the block keys; it also notes the rows of
    // the unique key values asked for in `watched` (left -1 when absent).
    bool readKeys(QHash<qint64, int> *watched = nullptr);
    void noteCount(int rows);
    bool openCursor(int offset);

    QString m_connection;
    QString m_sql;        // the statement as a subquery's body
    QString m_unordered;  // the same without its own ORDER BY
    QVariantList m_params;
    QSqlRecord m_record;
    bool m_recordRead = false;
    int m_count = -1;
    bool m_countKnown = false;
    QHash<QString, double> m_sums; // lower-case field -> sum
    QString m_orderField;
    Order m_order = Order::Query;
    QStringList m_ownOrder; // the statement's own order as terms over its result columns
    QList<OrderTerm> m_ownTerms; // the same with their collations
    QString m_idField;           // the record's unique key among the result columns, if any
    Keys m_keys = Keys::NotRead; // for the current order
    QVector<QVector<QVariant>> m_blockKeys; // key terms' values of rows 0, keyStride, 2*keyStride...
    std::unique_ptr<QSqlQuery> m_cursor;
    int m_cursorPos = -1;
    int m_cursorEnd = -1; // where a cursor started from a key stops (its limit); -1 none
    QString m_error;
    bool m_apart = false; // on a count's own connection: statements bypass the main connection's bookkeeping
};
