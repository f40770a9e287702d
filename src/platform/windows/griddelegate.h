#pragma once
#include "platform/windows/datagrid.h"

#include <QPointer>
#include <QStyledItemDelegate>

class QLineEdit;

// Line editors for typed cells, centred check boxes for yes/no columns and
// the "…" button of ellipsis columns.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QLineEdit *editor() const { return m_editor; }
    const GridColumn &columnOf(const QModelIndex &index) const { return m_grid->gridModel()->columns()[index.column()]; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    // Enter commits and moves on (fast typing in bills); Ctrl+Enter in an
    // ellipsis cell commits and asks for the picker.
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    bool hasButton(const QModelIndex &index) const;
    static QRect buttonRect(const QRect &cell);
    QRect checkRect(const QStyleOptionViewItem &option) const;

    DataGrid *m_grid;
    mutable QPointer<QLineEdit> m_editor;
};
