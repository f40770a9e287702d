#include "tradequeries/windows/cutcelldelegate.h"

#include "tradequeries/queryconditions.h"

#include <QFontMetrics>

void CutCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QFont font = option->font;
    option->text = cutCellText(option->text, option->rect.width(),
                               [this, &font](const QString &s) { return textWidth(font, s); });
    option->textElideMode = Qt::ElideNone;
}

int CutCellDelegate::textWidth(const QFont &font, const QString &text) const
{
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
