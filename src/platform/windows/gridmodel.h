#pragma once
#include "platform/rowsource.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QThread;

// Header role that carries a column's field name; empty for a column
// without a field (row numbers, computed texts). Title sorting needs it.
constexpr int FieldNameRole = Qt::UserRole + 100;

enum class FooterKind { None, Sum, Text };

// One column of a data grid, bound to a field of the rows by name.
struct GridColumn
{
    QString field;          // empty: no field (the grid shows the row number when rowNumber is set)
    QString title;
    int width = 80;
    bool visible = true;
    bool readOnly = false;
    bool ellipsis = false;  // an ellipsis button in the cell (ellipsisClicked)
    bool yesNo = false;     // a check box; exported as 是/否
    bool rowNumber = false; // shows 1, 2, 3 … (only for a column without a field)
    QString displayFormat;  // "#0" or "#0.00…" (MakeDisplayFormat); empty: the value as text
    FooterKind footer = FooterKind::None;
    QString footerText;     // FooterKind::Text
    QColor background;      // invalid: default
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor textColor = QColor(); // cells and footer; invalid: default
};

// A colour stored as a Windows colour value (0x00BBGGRR: blue in the high byte).
QColor delphiColor(int bgr);

class GridModel;

// A background for whole rows, over the column's own: rows whose trimmed
// `field` value (the field need not be shown) is one of `values`, without
// regard to case, or, with `applies` set, rows it holds for.
struct RowBackground
{
    QString field;
    QStringList values;
    QColor color;
    std::function<bool(const GridModel &model, int row)> applies;
};

// The rows of a result (or rows typed in a bill) with the grid's columns
// over them. Sorting and sums always cover every row.
//
// Rows given whole, or a row source whose result is small, are held in
// memory and sorted there. A larger result stays in its source: rows are
// read in blocks as they are shown, at most cacheRows() of them held at a
// time, the sums come from the source and a title sort re-reads the result
// in the new order. Both give the same order and the same calls work in both.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    // Rows: one QVariant per field, in the order of `fields`.
    void setRows(const QStringList &fields, QVector<QVector<QVariant>> rows);
    // Rows of a source; false (and no rows) when it fails. The key field
    // identifies a row when the order changes (empty: "Autoid" when present).
    bool setRowSource(std::shared_ptr<RowSource> source, const QString &keyField = {});
    // A large result shows its first rows before it is counted: until
    // settleCount() the model has the rows read so far and no sums are
    // asked for (isCountPending()). Off by default.
    void setCountLater(bool later) { m_countLater = later; }
    bool isCountPending() const { return m_countPending; }
    // Counts (and sums the footers of) a pending result now; a count under
    // way apart is waited for.
    void settleCount();
    // Counts a pending result on a worker thread while the rows are shown:
    // the rows follow (rowCountKnown), then the footers (footersKnown).
    // False when the source can only be counted here (settleCount()).
    bool countApart();
    bool isCountingApart() const { return m_apartThread != nullptr || m_apartQueued || m_growing; }
    // A title sort of a long result reads its new order on a worker thread
    // while the rows stay shown: its first rows show as soon as they come,
    // the rows the view points at follow their record once the pass is in.
    // Until then rows not read yet paint empty; whoever asks for a row (or
    // locates one) gets it at once, the pass waited for.
    bool isSortingApart() const { return m_sortApart; }
    void settleSort();
    // A row of a new order still read apart that is not in yet: it paints
    // empty and names no record, and a read of it waits for the pass. The
    // rows the view points at are not: until the pass places them they
    // answer for the records they stood on.
    bool isRowPending(int row) const;
    // The rows are counted, or stand counted for now: while a new order is
    // read apart, the count of the rows shown before it, when they were.
    bool isCountAtHand() const { return !m_countPending || (m_sortApart && m_shownCounted); }
    // The footers' sums are not in yet (the count, or the sums apart, pending).
    bool areSumsPending() const { return m_countPending || m_sumsApart; }
    void clearRows();
    // The first row whose field holds the value; -1 when none.
    int locate(const QString &field, const QVariant &value) const;
    // Rows held in memory: every row, or the blocks read from a large source.
    int heldRowCount() const;
    // A large result left in its source, read in blocks as rows are shown.
    bool readsOnDemand() const { return m_source != nullptr; }
    static int blockRows();
    static int cacheRows();
    const QStringList &fields() const { return m_fields; }
    int fieldIndex(const QString &field) const; // case-insensitive; -1 when missing

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    // Rules that paint whole rows; the first that holds wins.
    void setRowBackgrounds(const QList<RowBackground> &rules);
    QColor rowBackground(int row) const; // invalid when no rule holds
    GridColumn &column(int c) { m_columnFields.clear(); return m_columns[c]; } // the field may change
    int columnOf(const QString &field) const; // logical column bound to the field; -1 when none

    // Row values by field; rows are in the current (possibly sorted) order.
    QVariant value(int row, const QString &field) const;
    bool setValue(int row, const QString &field, const QVariant &value);
    int appendRow();                 // index of the new empty row
    void insertRowAt(int row);
    void removeRowAt(int row);
    // Over every row, as SQL's total(): null counts nothing, text the number
    // at its front ('12元' is 12, 'abc' 0), the result a real.
    double sum(const QString &field) const;

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // column -1 restores the order the rows came in. The order the rows
    // stand in already does nothing.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The text a cell shows (display format applied, yes/no as 是/否).
    QString displayText(int row, int column) const;
    // The same of a row's values as forEachRow() hands them over.
    QString displayText(const QVector<QVariant> &values, int row, int column) const;
    // Every row from the first in turn, as export and print read them: `each`
    // gets the row and its values in the order of fields(), and stops the
    // read by returning false. A large result is read on in one pass of its
    // source, beside the blocks kept for the screen. False when a read fails.
    bool forEachRow(const std::function<bool(int row, const QVector<QVariant> &values)> &each) const;
    // The same rows, with the same values, read apart from the window on
    // the thread that runs the read (long work beside the window): null when
    // the rows are held here or only this thread can read them. The read is
    // of its own moment and waits for no count: the count, if pending, comes
    // to this model meanwhile (rowCountKnown).
    std::unique_ptr<RowRead> readApart() const;
    int fieldOfColumn(int column) const; // index in fields() of the column's field; -1 when none
    // The user may type in (or tick) cells of the column.
    bool isColumnEditable(int column) const;

signals:
    void valueEdited(int row, const QString &field); // typed by the user in the grid
    void rowCountKnown(int rows);                    // a result's rows are counted
    void footersKnown();                             // the sums of a count apart are in
    void sortingApartChanged(bool underWay);         // a new order read apart begins / is in

private:
    void takeFields(const QStringList &fields);
    void invalidateCaches();
    void columnChanged(int column);
    const QVector<QVariant> *rowAt(int row) const; // null past the end or when a read fails
    QVector<QVariant> *mutableRowAt(int row);
    void applyEdits(QVector<QVector<QVariant>> &rows) const;
    void noteEdit(int row, int field, const QVariant &value); // kept across re-reads of a large source
    void holdAllRows();
    int sortFieldOf(int column); // the field a title sort orders by; -1 (and "sortFailed" noted) when none
    void sortSource(int column, Qt::SortOrder order); // turns a large source's rows into rows in memory (rows added or removed)
    QString keyField() const;
    void dropSource();
    void releaseRowsLater(); // the rows and blocks held go, freed in the next turn
    void queueRelease() const; // ends the source's open read when control returns to the event loop
    bool setRowSourceCountingLater(std::shared_ptr<RowSource> source, const QString &keyField);
    void sumFooters() const;   // every summed column of a source in one pass
    QStringList footerFields() const; // summed fields not yet known
    void applyCount(bool inSteps = false); // the source's count becomes the rows
    void takeApart(const std::shared_ptr<RowCount> &count, bool finished);
    void stopCountApart();     // the count apart ends, unadopted
    void startApart(const std::shared_ptr<RowCount> &count);
    void resumeCount(bool sumsWanted); // a count or sums stopped for a new order go on
    bool readOnToEnd();        // a result read whole within a moment: counted and summed from its rows
    // A title sort of a large source: what the new order brought at once, the rest apart.
    void reorder();
    void takeOrder(const RowCount &pass);
    void showFirstRows(const QVector<QVector<QVariant>> &rows, int asked);
    void placeFollowed(const QVector<int> &positions, const QVector<RowCount::Rows> &near);
    void finishSortHere();     // the pass ended before its end: the rest of the new order is found here
    void endSortApart();
    QVector<QVariant> followedRow(int row) const; // the values a row the view points at shows; empty when none
    void keepRows(int offset, QVector<QVector<QVariant>> rows, bool toEnd) const; // whole blocks into the cache
    void keepBlock(int block, QVector<QVector<QVariant>> rows) const;

    QStringList m_fields;
    QHash<QString, int> m_fieldIndex; // lower-case field name -> index in m_fields
    mutable QHash<QString, int> m_fieldAsked; // field name as asked -> index (-1: none)
    QVector<QVector<QVariant>> m_rows;
    QVector<int> m_arrival; // order in which rows came, for "unsorted"
    QList<GridColumn> m_columns;
    QList<RowBackground> m_rowBackgrounds;
    bool m_readOnly = false;
    mutable QVector<int> m_columnFields;    // field index of each column (-1: none); empty when stale
    mutable QHash<int, double> m_sumCache;  // field index -> sum over every row
    // A large result read on demand.
    std::shared_ptr<RowSource> m_source;
    int m_sourceCount = 0;
    QString m_keyField;
    mutable QHash<int, QVector<QVector<QVariant>>> m_blocks; // block index -> its rows
    mutable QVector<int> m_blockUse;                        // block indexes, least recently used first
    mutable bool m_releaseQueued = false;
    bool m_countLater = false;
    bool m_countPending = false; // m_sourceCount holds the rows read so far
    // A count apart and its thread; the thread is waited for before it goes.
    std::shared_ptr<RowCount> m_apart;
    QThread *m_apartThread = nullptr;
    QStringList m_apartFields;
    bool m_sumsApart = false;    // the footers' sums are still to come from it
    bool m_growing = false;      // a count's rows come in, a step a turn
    int m_apartRuns = 0;         // runs of the current result, given way to writes included
    bool m_apartQueued = false;  // to run again once a write it gave way to is through
    bool m_holdRead = false;     // the first block's read stays open for the settle to read on
    qint64 m_firstReadMs = 0;    // what the first block cost
    // A new order read apart.
    // The order the rows stand in (column -1: the order they came in); none
    // once a row changes, so the next sort sorts.
    std::optional<std::pair<int, Qt::SortOrder>> m_order;
    bool m_sortApart = false;
    bool m_sortShown = false;    // its first rows are in the cache
    QVector<int> m_follow;       // rows the view pointed at when the order changed
    QVariantList m_followKeys;   // and their records' keys
    QVector<QVector<QVariant>> m_followRows; // and values, which those rows show until they are placed
    bool m_shownCounted = false; // the rows shown while it is read were counted
    mutable bool m_noWait = false; // painting: a row not read yet paints empty
    QHash<QString, QHash<int, QVariant>> m_edits;           // values set in rows of a large source, by key
    friend class DataGrid;
};
