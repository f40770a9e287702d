#include "shell/windows/columnfit.h"

#include "shell/windows/basewindows.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QMdiArea>
#include <QScreen>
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
// A day as every window writes it.
const QString dateSample = QStringLiteral("2026-12-31");
// The longest business type of a goods ledger row: type and sub-type.
const QString businessTypeSample = QStringLiteral("调拨出库-异价调拨");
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
    if (isOneOf(f, {"billdate"}))
        return dateSample;
    if (isOneOf(f, {"billtype"}))
        return businessTypeSample;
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

int shownColumnsWidth(const DataGrid *grid, const std::function<bool(const GridColumn &)> &upTo)
{
    int width = 0, end = 0;
    const QHeaderView *header = grid->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (logical < 0 || grid->isColumnHidden(logical))
            continue;
        width += grid->columnWidth(logical);
        if (!upTo || upTo(grid->column(logical)))
            end = width;
    }
    return end;
}

void widenWindowForColumns(QWidget *window, const DataGrid *grid, int columnsWidth)
{
    if (!window || !grid || columnsWidth <= 0)
        return;
    // What the window keeps beside the grid's cells: its own margins, the
    // grid's frame, row header and vertical scroll bar. A window not shown
    // yet lays out each of its panels only when told, outermost first.
    QList<QWidget *> chain;
    for (QWidget *w = grid->parentWidget(); w; w = w->parentWidget()) {
        chain.prepend(w);
        if (w == window)
            break;
    }
    for (QWidget *w : std::as_const(chain)) {
        if (QLayout *l = w->layout()) {
            l->invalidate();
            l->activate();
        }
    }
    const QHeaderView *rows = grid->verticalHeader();
    const int room = qMax(0, window->width() - grid->width()) + 2 * grid->frameWidth()
                     + (rows->isHidden() ? 0 : rows->sizeHint().width())
                     + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    int limit = 0;
    if (const QMdiArea *area = mainMdiArea())
        limit = area->viewport()->width();
    else if (const QScreen *s = window->screen())
        limit = s->availableGeometry().width();
    window->resize(qMax(window->width(), qMin(columnsWidth + room, limit)), window->height());
}
