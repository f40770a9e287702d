/*
 * Loads a query's result into a grid: a query that reads on demand hands the grid a row source and
 * nothing is read here, any other is copied cell by cell into rows passed to the grid in one call.
 */
#include "shell/windows/datasetgrid.h"

#include "platform/rowsource.h"
#include "platform/windows/datagrid.h"
#include "shell/dataaccess.h"

void fillGridFromDataset(DataGrid *grid, const SqlQuery &query)
{
    if (query.readsOnDemand()) {
        grid->setRowSource(query.makeRowSource());
        return;
    }
    QStringList fields;
    for (int c = 0; c < query.fieldCount(); ++c)
        fields << query.fieldName(c);
    QVector<QVector<QVariant>> rows;
    // Reserving the record count up front spares the list from regrowing while rows are appended.
    rows.reserve(query.recordCount());
    for (int r = 0; r < query.recordCount(); ++r) {
        QVector<QVariant> row(fields.size());
        for (int c = 0; c < fields.size(); ++c)
            row[c] = query.valueAt(r, c);
        rows.append(std::move(row));
    }
    grid->setRows(fields, std::move(rows));
}
