#pragma once
// What the trade-bill window tests share: typing lines as the grid leaves
// them, reading a grid column, the prompts shown and the screenshots.

#include "platform/windows/datagrid.h"
#include "support/guitest.h"
#include "support/scriptedprompter.h"
#include "tradebills/rowprices.h"
#include "tradebills/windows/basemdibillywfrm.h"
#include "tradebills/windows/bill_goodsinbackfrm.h"
#include "tradebills/windows/bill_goodsinfrm.h"
#include "tradebills/windows/bill_goodsinorderfrm.h"
#include "tradebills/windows/bill_goodsoutbackfrm.h"
#include "tradebills/windows/bill_goodsoutfrm.h"
#include "tradebills/windows/bill_goodsoutorderfrm.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QtTest>

inline void shoot(QWidget *w, const QString &name)
{
    const QString shots = qEnvironmentVariable("OLMET_SCREENSHOTS");
    if (!shots.isEmpty())
        w->grab().save(QDir(shots).filePath(name));
}

// Windows close through deleteLater.
inline void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Every purchase and sales bill window a test left open, gone.
inline void closeTradeBillWindows()
{
    settle();
    delete Bill_goodsoutorderfrm.data();
    delete Bill_goodsoutfrm.data();
    delete Bill_goodsoutbackfrm.data();
    delete Bill_goodsinorderfrm.data();
    delete Bill_Goodsinfrm.data();
    delete Bill_goodsinbackfrm.data();
    settle();
}

// A line typed as the grid would leave it: goods, quantity, price.
inline void addLine(TBasemdibillywfrm *w, const QString &goods, double quantity, double price)
{
    const int row = w->DBGridEh1->gridModel()->appendRow();
    TradeLine line = w->lineAt(row);
    QVERIFY(CopyGoodsToTradeRow(goods, line));
    CalcTradeRowAmount(line, quantity, price, 100, 0);
    w->storeLine(row, line);
    w->Modified = true;
}

inline void setQuantity(TBasemdibillywfrm *w, int row, double quantity)
{
    TradeLine line = w->lineAt(row);
    CalcTradeRowAmount(line, quantity, line.Price, line.Rebate, line.Tax);
    w->storeLine(row, line);
}

inline QStringList column(DataGrid *grid, const QString &field)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->value(r, field).toString();
    return out;
}

// Each message with its second line.
inline QStringList shownTexts(const ScriptedPrompter &p)
{
    QStringList out;
    for (const auto &c : p.calls())
        out << (c.text2.isEmpty() ? c.text : c.text + QLatin1Char('/') + c.text2);
    return out;
}
