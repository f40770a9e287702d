/*
 * Serves the stock-distribution report. The condition dialog hides its date panel. The result
 * window titles itself with `StockDistribution::Title` and clears `Label1` on every show. Choosing
 * a row opens that goods item's in/out detail for the current month to date. The openers pass
 * conditions to the shared report machinery, and registration adds the description, the goods
 * windows, this window pair and command N112.
 */
#include "analysis/windows/stockdistributionfrm.h"

#include "analysis/goodsreports.h"
#include "analysis/stockdistribution.h"
#include "analysis/windows/goodsreportwindows.h"
#include "platform/clock.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "shell/rights.h"

#include <QFrame>
#include <QLabel>

TFindck_StockFBcontfrm::TFindck_StockFBcontfrm(QWidget *parent)
    : TReportCondfrm(stockDistributionReport(), parent)
{
    // Stock on hand has no date range, so the frame's date panel is not offered.
    Pdate->hide();
}

TFindck_StockFBlistfrm::TFindck_StockFBlistfrm(QWidget *parent) : TLineListfrm(stockDistributionReport(), parent)
{
    Label2->setText(StockDistribution::Title);
}

void TFindck_StockFBlistfrm::FormShow()
{
    TLineListfrm::FormShow();
    // This runs after the base show, so `Label1` ends empty whatever that show wrote into it.
    Label1->clear();
}

void TFindck_StockFBlistfrm::SelzlClick()
{
    const int row = DBGridEh1->currentRowIndex();
    // Nothing happens without an open result, without rows, or when no row is current
    // (`currentRowIndex()` gives -1).
    if (!resultOpen() || !DBGridEh1->hasRows() || row < 0)
        return;
    // A detail refused in the menu stays refused here.
    if (!CheckRight(GoodsReport::Detail, QStringLiteral("isRun")))
        return;
    // Every warehouse, from the first of this month to today.
    const QDate today = CurrentDate();
    // On the 17th of a month, this asks for the 1st to the 17th of that month. The empty warehouse
    // code and name leave the detail over every warehouse.
    ShowGoodsInOutDetailReport(objectName(), QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd")),
                               today.toString(QStringLiteral("yyyy-MM-dd")),
                               DBGridEh1->value(row, QStringLiteral("goodsnum")).toString().trimmed(),
                               DBGridEh1->value(row, QStringLiteral("goodsname")).toString().trimmed(), QString(),
                               QString(), 1);
}

bool ShowStockDistributionQuery(const QString &owner) { return ShowReportQuery(StockDistribution::Caption, owner); }

TReportfrm *ShowStockDistributionReport(const QString &owner, const QString &goodsCode, const QString &goodsName,
                                        const QString &goodsClass, const QString &spec)
{
    ReportConditions c;
    c.goodsCode = goodsCode;
    c.goodsName = goodsName;
    c.goodsClass = goodsClass;
    // Only the spec is trimmed here; the goods code, name and class are passed as given.
    c.spec = spec.trimmed();
    return ShowReport(StockDistribution::Caption, owner, c);
}

void registerStockDistribution()
{
    // The static flag makes every call after the first do nothing.
    static bool done = false;
    if (done)
        return;
    done = true;
    // The report description and the goods windows are registered before this window pair and the
    // menu command that opens it.
    registerStockDistributionReport();
    registerGoodsReportWindows();
    registerReportWindow(
        StockDistribution::Caption, [] { return new TFindck_StockFBcontfrm; },
        [] { return new TFindck_StockFBlistfrm; });
    registerCommand(QStringLiteral("N112"), [] { ShowStockDistributionQuery(QStringLiteral("mainfrm")); });
}
