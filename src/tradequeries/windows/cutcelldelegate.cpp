#include "tradequeries/windows/cutcelldelegate.h"

#include "tradequeries/queryconditions.h"

#include <QFontMetrics>

void CutCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QFontMetrics metrics(option->font);
    option->text = cutCellText(option->text, option->rect.width(),
                               [&metrics](const QString &s) { return metrics.horizontalAdvance(s); });
    option->textElideMode = Qt::ElideNone;
}
