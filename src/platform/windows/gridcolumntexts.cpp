/*
 * Turns one row's values into the text a column shows, for the grid and for printing alike.
 */
#include "platform/windows/gridcolumntexts.h"

#include "platform/windows/gridcells.h"

QString gridCellText(const GridColumn &col, int field, const QVector<QVariant> &values, int row)
{
    // A column without a field shows either its row number counted from 1 (row 0 shows "1") or
    // nothing.
    if (col.field.isEmpty())
        return col.rowNumber ? QString::number(row + 1) : QString();
    if (field < 0 || field >= values.size())
        return {};
    const QVariant &v = values.at(field);
    // Tested before the null check, so a null value shows as 否.
    if (col.yesNo)
        return isYes(v) ? QStringLiteral("是") : QStringLiteral("否");
    if (v.isNull())
        return {};
    if (!col.displayFormat.isEmpty()) {
        if (const auto n = numberOf(v))
            return formatNumber(*n, col.displayFormat);
    }
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return formatNumber(v.toDouble(), {});
    return v.toString();
}
