#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// A named table of values handed to a print format: the alias the format
// refers to ("主项数据", "明细数据"), its column names and its rows.
// Column names match without regard to case, as SQL names do.
struct PrintDataset
{
    QString alias;
    QStringList columns;
    QList<QVariantList> rows;

    int columnIndex(const QString &name) const;
    bool hasColumn(const QString &name) const { return columnIndex(name) >= 0; }
    // Null when the row or the column is not there.
    QVariant value(int row, const QString &column) const;
};

// The dataset of that alias in the list (without regard to case), or null.
const PrintDataset *findDataset(const QList<PrintDataset> &datasets, const QString &alias);
