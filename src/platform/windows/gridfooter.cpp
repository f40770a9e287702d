// The footers: the row under the grid, the sums it shows and the room it
// takes below the rows.

#include "platform/windows/gridfooter.h"

#include "platform/sqlitetotal.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridcells.h"

#include <QHeaderView>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleOptionViewItem>

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    QStyleOptionViewItem opt;
    opt.initFrom(m_grid);
    const QColor line = QColor::fromRgba(QRgb(m_grid->style()->styleHint(QStyle::SH_Table_GridLineColor, &opt, m_grid)));
    p.setPen(line);
    p.drawLine(0, 0, width() - 1, 0);
    const QHeaderView *header = m_grid->horizontalHeader();
    struct Cell
    {
        QRect rect;
        QString text;
        Qt::Alignment align;
        QColor color = QColor();
    };
    QList<Cell> cells;
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (header->isSectionHidden(logical))
            continue;
        const QRect rect(header->sectionViewportPosition(logical), 1, header->sectionSize(logical), height() - 1);
        // A result still to be counted paints its sums once they are known.
        const bool waiting = m_grid->gridModel()->areSumsPending() && m_grid->column(logical).footer == FooterKind::Sum;
        cells.append({rect, waiting ? QString() : m_grid->footerDisplayText(logical),
                      (m_grid->gridModel()->columns()[logical].alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                      m_grid->gridModel()->columns()[logical].textColor});
    }
    // "合计：" under a narrow row-number column runs on over the empty footers beside it.
    QList<QRect> textRects;
    QList<bool> joined(cells.size(), false); // no line after this cell
    for (int i = 0; i < cells.size(); ++i) {
        QRect inner = cells[i].rect.adjusted(3, 0, -4, 0);
        const int needed = fontMetrics().horizontalAdvance(cells[i].text);
        for (int j = i + 1; j < cells.size() && cells[j].text.isEmpty() && inner.width() < needed; ++j) {
            inner.setRight(cells[j].rect.right() - 4);
            cells[i].align = Qt::AlignLeft | Qt::AlignVCenter;
            joined[j - 1] = true;
        }
        textRects << inner;
    }
    for (int i = 0; i < cells.size(); ++i) {
        if (!joined[i])
            p.drawLine(cells[i].rect.right(), 0, cells[i].rect.right(), height());
    }
    for (int i = 0; i < cells.size(); ++i) {
        if (cells[i].text.isEmpty() || textRects[i].right() < 0 || textRects[i].left() > width())
            continue;
        p.setPen(cells[i].color.isValid() ? cells[i].color : palette().color(QPalette::ButtonText));
        p.drawText(textRects[i], int(cells[i].align),
                   fontMetrics().elidedText(cells[i].text, Qt::ElideRight, textRects[i].width()));
    }
}

QStringList GridModel::footerFields() const
{
    QStringList fields;
    for (const GridColumn &c : m_columns) {
        const int cf = c.footer == FooterKind::Sum && !c.field.isEmpty() ? fieldIndex(c.field) : -1;
        if (cf >= 0 && !m_sumCache.contains(cf) && !fields.contains(m_fields[cf]))
            fields << m_fields[cf];
    }
    return fields;
}

void GridModel::sumFooters() const
{
    const QStringList fields = footerFields();
    if (fields.isEmpty())
        return;
    const QVector<double> sums = m_source->sums(fields);
    for (int i = 0; i < sums.size(); ++i)
        m_sumCache.insert(fieldIndex(fields[i]), sums[i]);
}

double GridModel::sum(const QString &field) const
{
    const int f = fieldIndex(field);
    if (f < 0)
        return 0;
    const auto cached = m_sumCache.constFind(f);
    if (cached != m_sumCache.constEnd())
        return *cached;
    if (m_source) {
        if (m_sumsApart)
            const_cast<GridModel *>(this)->settleCount(); // asked for now: the sums apart are waited for
        // Every summed column in one pass over the result.
        sumFooters();
        if (!m_sumCache.contains(f)) {
            const QVector<double> sums = m_source->sums({m_fields[f]});
            if (sums.isEmpty())
                return 0;
            m_sumCache.insert(f, sums.first());
        }
        return m_sumCache.value(f);
    }
    // SQL's total(), as a larger result is summed by its source: one figure
    // whatever the size. Added in the order the rows came, as SQL adds them.
    QVector<int> arrived(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        arrived[m_arrival[i]] = i;
    SqliteTotal total;
    for (const int i : arrived)
        total.add(m_rows[i][f]);
    m_sumCache.insert(f, total.value());
    return total.value();
}

void DataGrid::setFooterVisible(bool visible)
{
    if (m_footerVisible == visible)
        return;
    m_footerVisible = visible;
    updateGeometries();
}

bool DataGrid::isFooterVisible() const { return m_footerVisible; }

double DataGrid::footerSum(const QString &field) const { return m_model->sum(field); }

QString DataGrid::footerDisplayText(int logical) const
{
    if (logical < 0 || logical >= columnCount())
        return {};
    const GridColumn &col = column(logical);
    switch (col.footer) {
    case FooterKind::Sum:
        return col.field.isEmpty() ? QString() : formatNumber(footerSum(col.field), col.displayFormat);
    case FooterKind::Text:
        return col.footerText;
    case FooterKind::None:
        break;
    }
    return {};
}

int DataGrid::footerHeight() const { return verticalHeader()->defaultSectionSize(); }

void DataGrid::placeFooter()
{
    if (!m_footer)
        return;
    if (!m_footerVisible) {
        m_footer->hide();
        return;
    }
    const QRect vg = viewport()->geometry();
    m_footer->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), footerHeight());
    m_footer->show();
    m_footer->update();
}

// The table view sizes its headers and scroll bars for a viewport without a
// bottom margin; redo that for the viewport left above the footer.
void DataGrid::fitToViewport()
{
    const QRect vg = viewport()->geometry();
    QHeaderView *top = horizontalHeader();
    if (!top->isHidden())
        top->setGeometry(vg.left(), vg.top() - top->height(), vg.width(), top->height());
    QHeaderView *left = verticalHeader();
    if (!left->isHidden())
        left->setGeometry(vg.left() - left->width(), vg.top(), left->width(), vg.height());
    verticalScrollBar()->setPageStep(vg.height());
    verticalScrollBar()->setRange(0, qMax(0, left->length() - vg.height()));
    horizontalScrollBar()->setPageStep(vg.width());
    horizontalScrollBar()->setRange(0, qMax(0, top->length() - vg.width()));
}

void DataGrid::updateGeometries()
{
    if (m_inGeometries)
        return; // our own margin change resizes the viewport
    QScopedValueRollback guard(m_inGeometries, true);
    QTableView::updateGeometries();
    if (m_footerVisible) {
        // A scroll bar that comes or goes changes the viewport again: fit once more.
        for (int pass = 0; pass < 3; ++pass) {
            const QMargins m = viewportMargins();
            setViewportMargins(m.left(), m.top(), m.right(), footerHeight());
            const QSize size = viewport()->size();
            fitToViewport();
            if (viewport()->size() == size)
                break;
        }
    }
    placeFooter();
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeFooter();
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dx != 0 && m_footer)
        m_footer->update();
}
