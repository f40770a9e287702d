/*
 * Case-insensitive lookups over print datasets by column name and alias; when names repeat, the
 * first match wins.
 */
#include "dataset.h"

int PrintDataset::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant PrintDataset::value(int row, const QString &column) const
{
    const int c = columnIndex(column);
    // A row shorter than the columns list also yields a null QVariant.
    if (c < 0 || row < 0 || row >= rows.size() || c >= rows.at(row).size())
        return {};
    return rows.at(row).at(c);
}

const PrintDataset *findDataset(const QList<PrintDataset> &datasets, const QString &alias)
{
    for (const PrintDataset &d : datasets)
        if (d.alias.compare(alias, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}
