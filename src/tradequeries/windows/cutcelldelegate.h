#pragma once
#include <QStyledItemDelegate>

// Draws a cell too narrow for its text as the reports do: the longest
// prefix of whole characters that fits, then "...".
class CutCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
