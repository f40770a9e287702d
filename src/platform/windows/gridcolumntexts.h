#pragma once
// A cell's text as the grid shows it, from its row's values: one rule for
// the grid on screen and for the pages printed on another thread.
#include "platform/windows/gridmodel.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

// The text of `column` in a row whose values are `values`; `field` is the
// index of the column's field in them (-1: none), `row` the row's place.
QString gridCellText(const GridColumn &column, int field, const QVector<QVariant> &values, int row);

// Copies of the columns and their fields' indexes, by logical column: a
// plain value, safe on any thread.
class GridColumnTexts
{
public:
    void add(int logical, const GridColumn &column, int field) { m_columns.insert(logical, {column, field}); }
    QString text(const QVector<QVariant> &values, int row, int logical) const
    {
        const auto c = m_columns.constFind(logical);
        return c == m_columns.constEnd() ? QString() : gridCellText(c->column, c->field, values, row);
    }

private:
    struct Column
    {
        GridColumn column;
        int field = -1;
    };
    QHash<int, Column> m_columns;
};
