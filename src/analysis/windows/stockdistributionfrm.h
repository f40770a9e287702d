#pragma once
#include "tradequeries/windows/reportwindows.h"

// 库存状况分布: the condition dialog (goods and spec only) and the
// result window, a quantity and amount pair per warehouse rebuilt from the
// warehouse table at each show; a row opens the goods item's in/out detail
// over all warehouses for the current month.
class TFindck_StockFBcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindck_StockFBcontfrm(QWidget *parent = nullptr);
};

class TFindck_StockFBlistfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindck_StockFBlistfrm(QWidget *parent = nullptr);
    void FormShow() override;

public slots:
    void SelzlClick() override;

protected:
    // Stock on hand has no date range: nothing is printed above the grid.
    QString printTextLine() const override { return {}; }
};

bool ShowStockDistributionQuery(const QString &owner);
TReportfrm *ShowStockDistributionReport(const QString &owner, const QString &goodsCode, const QString &goodsName,
                                        const QString &goodsClass, const QString &spec);

// The description, its windows and the menu command N112 (once).
void registerStockDistribution();
