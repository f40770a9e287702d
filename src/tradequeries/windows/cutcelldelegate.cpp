/*
 * Draws report cells whose text is cut to the cell's width by cutCellText, which measures text
 * through a width cache kept for one font. initStyleOption cuts the text and turns off the style's
 * own elision. paint lays the cut text out once; when it fits on a single line, the style draws
 * only the background, selection and focus frame, and the delegate draws the text itself. Any
 * other case is left entirely to the style.
 */
#include "tradequeries/windows/cutcelldelegate.h"

#include "tradequeries/queryconditions.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

void CutCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The font is copied so the measuring lambda captures a value that stays fixed while
    // cutCellText runs.
    const QFont font = option->font;
    option->text = cutCellText(option->text, option->rect.width(),
                               [this, &font](const QString &s) { return textWidth(font, s); });
    // The text is already cut; the style's elision would cut it a second time.
    option->textElideMode = Qt::ElideNone;
}

int CutCellDelegate::textWidth(const QFont &font, const QString &text) const
{
    // The cache holds widths for a single font: a new font, or more than 4096 entries, empties it
    // before the lookup.
    if (!(font == m_font) || m_widths.size() > 4096) {
        m_widths.clear();
        m_font = font;
    }
    if (const auto it = m_widths.constFind(text); it != m_widths.cend())
        return *it;
    const int width = QFontMetrics(font).horizontalAdvance(text);
    m_widths.insert(text, width);
    return width;
}

void CutCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget *widget = cell.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The focused cell (one a paint) keeps the style's own drawing: its
    // focus frame goes round the text's place.
    const bool plainText = !cell.text.isEmpty() && !(cell.state & (QStyle::State_Editing | QStyle::State_HasFocus))
                           && !(cell.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration));
    // The text's one line, placed where the style places it: inside the
    // focus frame's margin, centred on the height the line rounds to.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = cell.rect.adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    textOption.setWrapMode(cell.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap : QTextOption::ManualWrap);
    textOption.setTextDirection(cell.direction);
    textOption.setAlignment(QStyle::visualAlignment(cell.direction, cell.displayAlignment));
    QTextLayout layout(cell.text, cell.font);
    layout.setTextOption(textOption);
    bool oneLine = false;
    if (plainText) {
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(textRect.width());
        line.setPosition(QPointF(0, 0));
        // A single line is accepted only if no second line follows and its natural width fits. For
        // example, a natural width of 120 in a 100-pixel rect falls back to the style.
        oneLine = !layout.createLine().isValid() && line.naturalTextWidth() <= textRect.width();
        layout.endLayout();
    }
    if (!oneLine) { // more than a line, or what the style alone draws
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        return;
    }
    cell.text.clear(); // the background, the selection and the focus frame as the style draws them
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    // Disabled cells use the Disabled colours; enabled cells in an inactive window use Inactive;
    // all others use Normal.
    QPalette::ColorGroup group = cell.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(cell.state & QStyle::State_Active))
        group = QPalette::Inactive;
    // Only the top of the aligned rect is used. Horizontal placement comes from the text option's
    // alignment across the line's width.
    const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, cell.displayAlignment,
                                             layout.boundingRect().size().toSize(), textRect);
    painter->save();
    // Clipping to the cell keeps text out of neighbouring cells, including text inside the focus
    // margin.
    painter->setClipRect(cell.rect);
    painter->setPen(cell.palette.color(group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    layout.draw(painter, QPointF(textRect.x(), placed.top()));
    painter->restore();
}
