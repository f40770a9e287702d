#include "masterdata/windows/querygrid.h"

#include "platform/windows/datagrid.h"
#include "platform/windows/gridmodel.h"
#include "shell/dataaccess.h"
#include "shell/windows/datasetgrid.h"

#include <QHeaderView>

namespace {
const QString autoidField = QStringLiteral("Autoid");

bool byAutoid(const DataGrid *grid, const SqlQuery &query)
{
    return query.hasField(autoidField) && grid->gridModel()->fieldIndex(autoidField) >= 0;
}

bool sameRecord(const DataGrid *grid, int gridRow, const SqlQuery &query, int queryRow, bool byId)
{
    if (byId)
        return grid->value(gridRow, autoidField) == query.value(queryRow, autoidField);
    for (int c = 0; c < query.fieldCount(); ++c)
        if (grid->value(gridRow, query.fieldName(c)) != query.valueAt(queryRow, c))
            return false;
    return true;
}

// Once the order read apart is in, the current line moves to the record
// with that Autoid, unless the user moved it meanwhile or new rows came.
void standOnRecordWhenSorted(DataGrid *grid, const QVariant &id)
{
    GridModel *model = grid->gridModel();
    auto *waiting = new QObject(grid);
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, waiting, &QObject::deleteLater);
    QObject::connect(grid, &DataGrid::currentRowChanged, waiting, [model, waiting](int) {
        if (!model->isSortingApart())
            return; // the order landing, not the user
        waiting->deleteLater();
    });
    QObject::connect(model, &GridModel::sortingApartChanged, waiting, [grid, model, id, waiting](bool underWay) {
        if (underWay)
            return;
        waiting->deleteLater();
        const int row = model->locate(autoidField, id);
        if (row >= 0)
            grid->setCurrentRowIndex(row);
    });
}
} // namespace

void showQueryInGrid(DataGrid *grid, const SqlQuery &query)
{
    fillGridFromDataset(grid, query);
    // New rows keep the order the user chose by a title click.
    const QVariant sorted = grid->property("titleSortColumn");
    const int state = grid->property("titleSortState").toInt();
    const bool titleSorted = sorted.isValid() && sorted.toInt() >= 0 && state != 0;
    if (titleSorted)
        grid->gridModel()->sort(sorted.toInt(), state == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    int row = grid->hasRows() ? 0 : -1;
    bool whenSorted = false;
    if (query.at() >= 0 && query.at() < query.recordCount()) {
        if (!titleSorted && grid->rowCount() == query.recordCount()) {
            row = query.at(); // the grid shows the query's rows in the query's order
        } else if (byAutoid(grid, query) && grid->gridModel()->isSortingApart()) {
            // The title's order of a long result is still read apart: the
            // line goes to the record once it is in, nothing waited for here.
            whenSorted = true;
        } else if (byAutoid(grid, query)) {
            const int found = grid->gridModel()->locate(autoidField, query.value(autoidField));
            if (found >= 0)
                row = found;
        } else {
            for (int r = 0; r < grid->rowCount(); ++r) {
                if (sameRecord(grid, r, query, query.at(), false)) {
                    row = r;
                    break;
                }
            }
        }
    }
    grid->setCurrentRowIndex(row);
    if (whenSorted)
        standOnRecordWhenSorted(grid, query.value(autoidField));
}

bool seekGridRow(const DataGrid *grid, SqlQuery &query)
{
    const int current = grid->currentRowIndex();
    if (current < 0)
        return false;
    if (byAutoid(grid, query)) {
        const QVariant id = grid->value(current, autoidField);
        // Unsorted, the grid's row is the query's row: no search needed.
        if (query.seek(current) && query.value(autoidField) == id)
            return true;
        return query.locate(autoidField, id);
    }
    for (int r = 0; r < query.recordCount(); ++r) {
        if (sameRecord(grid, current, query, r, false))
            return query.seek(r);
    }
    return false;
}

QVariant currentGridValue(const DataGrid *grid, const QString &field)
{
    const int row = grid->currentRowIndex();
    return row < 0 ? QVariant() : grid->value(row, field);
}

GridColumn readOnlyColumn(const char *field, const QString &title, int width)
{
    GridColumn c;
    c.field = QLatin1String(field);
    c.title = title;
    c.width = width;
    c.readOnly = true;
    return c;
}

GridColumn yesNoColumn(const char *field, const QString &title, int width)
{
    GridColumn c = readOnlyColumn(field, title, width);
    c.yesNo = true;
    return c;
}

void requeryAt(SqlQuery *query, qint64 autoid)
{
    if (!query)
        return;
    query->requery();
    query->locate(autoidField, autoid);
}
