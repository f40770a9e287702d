#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

// A count of a source's rows, with the sums of some fields, taken apart from
// the source on a thread of its own, so the window that shows the rows keeps
// answering while it runs.
class RowCount
{
public:
    virtual ~RowCount() = default;
    // Counts, then sums; calls `found` (on this thread) after each step that
    // gives the source something to adopt. Runs once, on the worker thread.
    virtual void run(const std::function<void()> &found) = 0;
    // Stops a run under way; from any thread.
    virtual void cancel() = 0;
    // Stopped so that a write on the source's file could go ahead: worth running again.
    virtual bool yielded() const { return false; }

    // A pass that reads a new order (RowSource::reorderApart) brings, as it
    // goes, the first rows of that order,
    virtual bool firstRowsRead() const { return false; }
    virtual QVector<QVector<QVariant>> firstRows() const { return {}; }
    // then the rows the records asked for stand on in it (-1: not in the
    // result), with whole blocks of rows around them.
    virtual bool placed() const { return false; }
    virtual QVector<int> positions() const { return {}; }
    struct Rows
    {
        int offset = 0;
        QVector<QVector<QVariant>> rows;
    };
    virtual QVector<Rows> rowsNear() const { return {}; }
};

// Every row of a source in its current order, read in turn apart from the
// source (export, print), on a thread of its own, so the window stays free.
class RowRead
{
public:
    virtual ~RowRead() = default;
    // Hands each row (0-based, one value per field) to `each` in turn, on
    // the calling thread, until the last or until `each` returns false.
    // False when the read failed or was cancelled. Runs once.
    virtual bool run(const std::function<bool(int row, const QVector<QVariant> &values)> &each) = 0;
    // Stops a run under way within a moment; from any thread.
    virtual void cancel() = 0;
    virtual bool cancelled() const = 0;
    virtual QString lastError() const { return {}; }
};

// What a new order is asked to bring beside the window (RowSource::reorderApart).
struct ReorderRequest
{
    int firstRows = 0;     // the first rows of the new order, shown as soon as they come
    int block = 0;         // rows around a record found come in whole blocks of this many
    QString keyField;      // the records to find in the new order, by their values of this field
    QVariantList keys;
    QStringList sumFields; // sums still to come (the count comes with the order anyway)
};

// What a new order brought at once, and the pass that brings the rest.
struct Reorder
{
    bool firstRowsRead = false;
    QVector<QVector<QVariant>> firstRows;
    bool placed = false;
    QVector<int> positions; // of the keys asked, in their order; -1: not in the result
    std::unique_ptr<RowCount> apart; // null when everything was found here
};

// Where a grid reads the rows of a result that may be too large to hold:
// the count, a block of rows from an offset, sums of columns and the
// position of a row by its key, all in the current order. A new order
// re-reads the result in that order.
class RowSource
{
public:
    enum class Order { Query, Descending, Ascending };

    virtual ~RowSource() = default;

    // Field names of the rows; empty when the statement failed.
    virtual QStringList fields() = 0;
    // Number of rows; -1 when the statement failed.
    virtual int count() = 0;
    // The count when it is known without a read; -1 when it would need one.
    virtual int knownCount() const { return -1; }
    // Up to `limit` rows from `offset` (one value per field). Reading the
    // blocks one after another costs one pass over the result.
    virtual bool fetch(int offset, int limit, QVector<QVector<QVariant>> &rows) = 0;
    // Sums over every row (null and text that is no number count 0), one
    // per field asked; empty when the statement failed. A source may count
    // the rows in the same pass.
    virtual QVector<double> sums(const QStringList &fields) = 0;
    // Orders the rows by a field: text without regard to case, empty values
    // first when ascending, ties in the statement's own order. Order::Query
    // (or an empty field) goes back to the statement's order. False when the
    // field is not one of the rows'.
    virtual bool setOrder(const QString &field, Order order) = 0;
    // The row (0-based, current order) whose key field holds `key`; -1 when none.
    virtual int positionOf(const QString &keyField, const QVariant &key) = 0;
    // The same for several records at once (a re-sort keeps every row the
    // view points at); a source may find them all in one pass.
    virtual QVector<int> positionsOf(const QString &keyField, const QVariantList &keys)
    {
        QVector<int> rows;
        rows.reserve(keys.size());
        for (const QVariant &key : keys)
            rows << positionOf(keyField, key);
        return rows;
    }
    // Forgets cached counts and sums, so the next read sees new data.
    virtual void refresh() = 0;
    // Ends a read left open for the next block, so the connection holds no
    // pending statement (which would stop a DROP TABLE or VACUUM).
    virtual void release() = 0;
    virtual QString lastError() const = 0;
    // A count that can run on another thread while this source goes on
    // serving its own; null when only this thread can see the rows as this
    // source sees them (a write not yet committed, a database in memory).
    virtual std::unique_ptr<RowCount> countApart(const QStringList &sumFields)
    {
        Q_UNUSED(sumFields);
        return nullptr;
    }
    // A read of every row in the current order, in one pass, that can run on
    // another thread while this source goes on serving its own; null when
    // only this thread can see the rows (as for countApart).
    virtual std::unique_ptr<RowRead> readApart() { return nullptr; }
    // Takes what a count apart has found so far (on this source's thread):
    // the count (knownCount), sums, whatever else it read.
    virtual void adoptCount(const RowCount &found) { Q_UNUSED(found); }
    // Whether the sums of these fields are known without a read.
    virtual bool sumsKnown(const QStringList &fields) const
    {
        Q_UNUSED(fields);
        return false;
    }
    // Whether a read from `offset` goes on with a read left open, without a
    // statement of its own.
    virtual bool readsOnFrom(int offset) const
    {
        Q_UNUSED(offset);
        return false;
    }
    // Just after setOrder: the first rows of the new order and where the
    // records asked for stand in it. What takes a moment is found here; the
    // rest comes from the pass returned, run on a worker thread (its first
    // rows, then the records' rows, the count and the sums on the way).
    virtual Reorder reorderApart(const ReorderRequest &request)
    {
        Reorder r;
        r.positions = positionsOf(request.keyField, request.keys);
        r.placed = true;
        return r;
    }
};

// Results up to this many rows are read whole; larger ones in blocks.
int wholeReadLimit();
// Tests set a small limit to exercise block reading on small data; 0 restores the default.
void setWholeReadLimit(int rows);
