#pragma once
// The first screen of a report's grid, and a bare view painting the same
// texts: the baseline a report window's first paint is measured against.
#include "benchsupport.h"
#include "platform/windows/datagrid.h"
#include "platform/windows/gridmodel.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStringList>
#include <QTableView>

namespace bench {

// Everything the grid still reads beside the window waited for, asked for by
// name: a new order, the count, the footers' sums. (rowCount() answers from
// the rows shown while a new order is read apart, and waits for no sums.)
inline void settleGrid(DataGrid *grid)
{
    GridModel *m = grid->gridModel();
    m->settleCount(); // a new order first, then the count
    QElapsedTimer waited;
    waited.start();
    while (m->isSortingApart() || m->isCountingApart() || m->areSumsPending()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (waited.elapsed() > 300000)
            qFatal("the grid did not settle");
    }
    settle();
}

// The first screen of a grid as texts: what a plain view would hold.
struct Screen
{
    QStringList titles;
    QList<int> widths;
    QList<QStringList> rows;
    int rowHeight = 0;      // the grid's, so that both paint as many rows
    bool rowNumbers = true; // whether the grid shows its row header
};

inline Screen firstScreen(DataGrid *grid)
{
    Screen s;
    QAbstractItemModel *m = grid->model();
    const int visible = grid->rowAt(grid->viewport()->height() - 1);
    const int rows = visible < 0 ? m->rowCount() : visible + 1;
    s.rowHeight = grid->verticalHeader()->defaultSectionSize();
    s.rowNumbers = !grid->verticalHeader()->isHidden();
    for (int c = 0; c < m->columnCount(); ++c) {
        s.titles << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        s.widths << grid->columnWidth(c);
    }
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->data(m->index(r, c), Qt::DisplayRole).toString();
        s.rows << cells;
    }
    return s;
}

// A bare QTableView of the grid's size over a QStandardItemModel holding the
// screen's texts, its rows as high as the grid's: filled, given its model and
// painted (the view is shown before the clock starts).
class BareView
{
public:
    explicit BareView(const QSize &size)
    {
        m_view.resize(size);
        m_view.show();
        bench::settle();
    }
    void paint(const Screen &s)
    {
        auto *model = new QStandardItemModel(int(s.rows.size()), int(s.titles.size()), &m_view);
        model->setHorizontalHeaderLabels(s.titles);
        for (int r = 0; r < s.rows.size(); ++r)
            for (int c = 0; c < s.rows[r].size(); ++c)
                model->setItem(r, c, new QStandardItem(s.rows[r][c]));
        // Unchanged after the first screen: no layout is redone then.
        if (s.rowHeight > 0)
            m_view.verticalHeader()->setDefaultSectionSize(s.rowHeight);
        m_view.verticalHeader()->setVisible(s.rowNumbers);
        QAbstractItemModel *old = m_view.model();
        m_view.setModel(model);
        delete old;
        for (int c = 0; c < s.widths.size(); ++c)
            m_view.setColumnWidth(c, s.widths[c]);
        m_view.viewport()->repaint();
    }

private:
    QTableView m_view;
};

} // namespace bench
