#pragma once
#include "platform/windows/gridmodel.h"

#include <QTableView>

#include <functional>

class QLineEdit;
class GridFooter;
class GridDelegate;

// The data grid of list, bill and report windows: columns bound to fields,
// footers with sums over all rows, title-click sorting, in-place editing with
// read-only and hidden columns, ellipsis buttons, row numbers.
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);

    GridModel *gridModel() const { return m_model; }

    void setColumns(const QList<GridColumn> &columns);
    int columnCount() const;
    GridColumn &column(int logical);
    const GridColumn &column(int logical) const;
    int columnOf(const QString &field) const;
    // Visual order (0-based position on screen) of logical columns.
    int visualPosition(int logical) const;
    void moveColumnTo(int logical, int visualPosition);
    void setColumnTitle(int logical, const QString &title);
    void setColumnVisible(int logical, bool visible);
    void setColumnWidthPx(int logical, int width);
    int columnWidthPx(int logical) const;
    bool isColumnVisible(int logical) const;
    void setColumnDisplayFormat(int logical, const QString &format);

    void setRows(const QStringList &fields, QVector<QVector<QVariant>> rows);
    bool setRowSource(std::shared_ptr<RowSource> source, const QString &keyField = {});
    // A large result is painted before it is counted and summed. A visible
    // grid counts it apart (a worker thread) while it takes keys, else right
    // after the first paint; the count (rowCountKnown) and the footers follow.
    // Whoever asks for the count or a sum before gets it at once.
    void setCountAfterFirstPaint(bool later);
    // Every row, counted if it was not yet (the model may hold fewer for now).
    int rowCount() const;
    // Whether there is any row: at once when some are read, so a click that
    // only asks waits neither for the count nor for a new order read apart.
    bool hasRows() const;
    QVariant value(int row, const QString &field) const;
    bool setValue(int row, const QString &field, const QVariant &value);
    int currentRowIndex() const;        // -1 when none
    void setCurrentRowIndex(int row);

    void setGridReadOnly(bool readOnly); // every column, whatever its own flag
    bool isGridReadOnly() const;

    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    double footerSum(const QString &field) const;
    QString footerDisplayText(int logical) const; // as shown under the column

    // The in-place editor while a cell is being typed, else nullptr.
    QLineEdit *inPlaceEditor() const;

    // New rows from the keyboard, for grids where lines are typed: Down on
    // the last row, Insert, typing into an empty grid and Enter on the last
    // editable cell of the last row ask the appender for a row. It returns
    // whether it appended one; the new row's current cell is then its first
    // editable one. Without an appender the keys do what a table does.
    enum class RowRequest { Down, Insert, Typing, Enter };
    void setRowAppender(std::function<bool(RowRequest)> appender);
    // Makes the first editable cell (in screen order) of the row current.
    void moveToFirstEditableCell(int row);

signals:
    // The user moved or resized a column (windows set LayoutChanged).
    void columnLayoutChangedByUser();
    void ellipsisClicked(int row, int logicalColumn);
    // A cell editor was made, before it takes any key: its window filters them.
    void editorCreated(QLineEdit *editor, int logicalColumn);
    void currentRowChanged(int row);
    void rowCountKnown(int rows);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class GridDelegate;
    int footerHeight() const;
    void placeFooter();
    void fitToViewport();
    void moveToNextEditableCell();
    QList<int> editableColumnsOnScreen() const; // logical columns, in visual order
    bool appendRowFor(RowRequest request);
    bool tabLeavesGrid(bool next) const;
    void emitEllipsis(const QModelIndex &index);
    void keepTitleSort();

    GridModel *m_model;
    GridFooter *m_footer;
    GridDelegate *m_delegate;
    bool m_footerVisible = false;
    bool m_programmaticLayout = false;
    bool m_inGeometries = false;
    bool m_settleQueued = false;
    bool m_endWanted = false; // Ctrl+End pressed while the rows were counted apart
    int m_rowBeforeSort = -1; // the current row when a new order began to be read apart
    std::function<bool(RowRequest)> m_rowAppender;
    void queueSettle();
};

// The editor of the cell being typed in a grid, or nullptr.
QLineEdit *FindGridEditor(DataGrid *grid);
// Its current text, or "" when no cell is being typed.
QString GetGridEditorText(DataGrid *grid);
