#pragma once
#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>

// Draws a cell too narrow for its text as the reports do: the longest
// prefix of whole characters that fits, then "...".
class CutCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style's own cell, its text laid out once: the text is cut to the
    // cell already, and the style lays out each cell's text three times over
    // (its size, its elision, its drawing), most of a report's first paint.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int textWidth(const QFont &font, const QString &text) const;

    // Report columns repeat their texts (dates, types, names) from row to
    // row and paint to paint; measuring each shapes it anew.
    mutable QFont m_font;
    mutable QHash<QString, int> m_widths;
};
