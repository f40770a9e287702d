#include "shell/windows/columnfit.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>

namespace {

// Every bill number: four letters, the date, a four-digit serial.
const QString billNumberSample = QStringLiteral("XSCK202612310000");
// EAN-13, the barcode on shop goods.
const QString barcodeSample = QStringLiteral("6901234567892");
// A name and a mobile number, as a bill's 联系人/方式 holds them.
const QString contactWaySample = QStringLiteral("欧阳建国 13805710001");
const QString personSample = QStringLiteral("欧阳建国");
// A landline with its area code and an extension.
const QString telephoneSample = QStringLiteral("0571-86001234-8");
// The integer part of a figure (or a sum) of ten million less a cent.
const QString figureSample = QStringLiteral("-9999999");

bool isOneOf(const QString &field, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (field.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QString widestContentOf(const GridColumn &column)
{
    const QString &f = column.field;
    if (isOneOf(f, {"Billnum", "oldBillnum", "Ordernum", "BillGetnum", "BillPaynum"}))
        return billNumberSample;
    if (isOneOf(f, {"bar"}))
        return barcodeSample;
    if (isOneOf(f, {"lxmode"}))
        return contactWaySample;
    if (isOneOf(f, {"lxman"}))
        return personSample;
    if (isOneOf(f, {"tel", "phone"}))
        return telephoneSample;
    // "#0.00": the figure with its decimals.
    if (column.displayFormat.startsWith(QLatin1String("#0"))) {
        const qsizetype point = column.displayFormat.indexOf(QLatin1Char('.'));
        return point < 0 ? figureSample
                         : figureSample + QLatin1Char('.') + QString(column.displayFormat.size() - point - 1, u'9');
    }
    return QString();
}

int fittedColumnWidth(const DataGrid *grid, const QString &title, const QString &sample)
{
    const QStyle *style = grid->style();
    // A cell keeps a focus-frame margin and a pixel each side of its text; a
    // title its header margins and room for the sort mark.
    const int cellRoom = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 2;
    const int headerMargin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid);
    const int headerRoom = 3 * headerMargin + style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, grid) + 2;
    int width = 0;
    const QFontMetrics header = grid->horizontalHeader()->fontMetrics();
    for (const QString &line : title.split(QLatin1Char('\n')))
        width = qMax(width, header.horizontalAdvance(line) + headerRoom);
    if (!sample.isEmpty())
        width = qMax(width, grid->fontMetrics().horizontalAdvance(sample) + cellRoom);
    return width;
}

void fitColumns(QList<GridColumn> &columns, const DataGrid *grid)
{
    for (GridColumn &c : columns) {
        if (c.rowNumber || !c.visible)
            continue;
        c.width = qMax(c.width, fittedColumnWidth(grid, c.title, widestContentOf(c)));
    }
}
