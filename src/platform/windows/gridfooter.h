#pragma once
#include <QWidget>

class DataGrid;

// The footer row under the rows: one cell per visible column, following the
// header's widths, order and horizontal scrolling.
class GridFooter : public QWidget
{
public:
    explicit GridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent *) override;

private:
    DataGrid *m_grid;
};
