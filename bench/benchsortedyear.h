#pragma once
// The year's 销售出库明细表 in a main window of its own, sorted by 金额 as a
// clerk sorts it: a click on its title (falling first), then the new order,
// its count and its sums in.
#include "benchgrid.h"
#include "benchsupport.h"

#include "platform/windows/datagrid.h"
#include "shell/windows/basewindows.h"
#include "tradequeries/salesreports.h"
#include "tradequeries/windows/reportwindows.h"
#include "tradequeries/windows/salesreportwindows.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>

namespace bench {

struct SortedYear
{
    QMainWindow main;
    ReportConditions year;
    TReportfrm *window = nullptr;
    DataGrid *grid = nullptr;

    SortedYear()
    {
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.resize(1200, 800);
        setMainMdiArea(area);
        main.show();
        registerSalesReportWindows();
        year.start = QDate(2026, 1, 1);
        year.end = QDate(2026, 12, 31);
        window = ShowReport(SalesReport::OutDetail, QStringLiteral("mainfrm"), year);
        settle();
        grid = window->DBGridEh1;
        settleGrid(grid);
        const int amount = grid->columnOf(QStringLiteral("Unitsum"));
        if (amount < 0)
            qFatal("no 金额 column");
        CycleTitleSort(grid, amount);
        settleGrid(grid);
    }
};

} // namespace bench
