#include "masterdata/windows/querygrid.h"

#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"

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
} // namespace

void showQueryInGrid(DataGrid *grid, const SqlQuery &query)
{
    QStringList fields;
    for (int c = 0; c < query.fieldCount(); ++c)
        fields << query.fieldName(c);
    QVector<QVector<QVariant>> rows;
    rows.reserve(query.recordCount());
    for (int r = 0; r < query.recordCount(); ++r) {
        QVector<QVariant> row;
        row.reserve(fields.size());
        for (int c = 0; c < fields.size(); ++c)
            row << query.valueAt(r, c);
        rows << row;
    }
    grid->setRows(fields, std::move(rows));
    // New rows keep the order the user chose by a title click.
    const QVariant sorted = grid->property("titleSortColumn");
    const int state = grid->property("titleSortState").toInt();
    if (sorted.isValid() && sorted.toInt() >= 0 && state != 0)
        grid->gridModel()->sort(sorted.toInt(), state == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    int row = grid->rowCount() > 0 ? 0 : -1;
    if (query.at() >= 0 && query.at() < query.recordCount()) {
        const bool byId = byAutoid(grid, query);
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (sameRecord(grid, r, query, query.at(), byId)) {
                row = r;
                break;
            }
        }
    }
    grid->setCurrentRowIndex(row);
}

bool seekGridRow(const DataGrid *grid, SqlQuery &query)
{
    const int current = grid->currentRowIndex();
    if (current < 0)
        return false;
    const bool byId = byAutoid(grid, query);
    for (int r = 0; r < query.recordCount(); ++r) {
        if (sameRecord(grid, current, query, r, byId))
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
    for (int r = 0; r < query->recordCount(); ++r) {
        if (query->value(r, autoidField).toLongLong() == autoid) {
            query->seek(r);
            return;
        }
    }
}
