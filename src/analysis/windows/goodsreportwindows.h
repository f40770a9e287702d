#pragma once
#include "tradequeries/windows/reportwindows.h"
#include "tradequeries/windows/statementwindow.h"

class QLabel;
class QToolButton;

// 商品收发明细表: one goods item's movements in one warehouse or in all,
// its conditions in a bar over the grid. Shown, it first brings the queued
// costs up to date.
class TFindck_ckiomxlistfrm : public TStatementfrm
{
    Q_OBJECT
public:
    explicit TFindck_ckiomxlistfrm(QWidget *parent = nullptr);

    QToolButton *SpeedButton1 = nullptr; // 重算成本

    void FormShow() override;

public slots:
    // Re-costs the goods item in the chosen warehouse, then shows again.
    void SpeedButton1Click();

protected:
    void pickFirst() override;
    void pickSecond() override;
    bool checkConditions() override;
    bool readOpening(StatementOpening &opening) override;
    ReportStatement movementStatement() override;
    QString printConditionText() const override;
    QString printTitle() const override;
};

// The opener of the menu and of the drill-downs: keeps the conditions (they
// outlive the window); an open window shows again with them and comes to
// the front. A non-zero `autoFlag` fills the bar and queries at once.
TFindck_ckiomxlistfrm *ShowGoodsInOutDetailReport(const QString &owner, const QString &start, const QString &end,
                                                  const QString &goodsCode, const QString &goodsName,
                                                  const QString &warehouseCode, const QString &warehouseName,
                                                  int autoFlag);
// The open detail window; nullptr when none.
TFindck_ckiomxlistfrm *openGoodsInOutDetail();

// 商品收发汇总表: its condition dialog and its window, every goods item
// listed with its balance at the dates; a row opens the detail.
class TFindCk_iohzcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindCk_iohzcontfrm(QWidget *parent = nullptr);
};

class TFindCk_iohzlistfrm : public TSummaryfrm
{
    Q_OBJECT
public:
    explicit TFindCk_iohzlistfrm(QWidget *parent = nullptr);
    void FormShow() override;

    QLabel *Label4 = nullptr, *Label5 = nullptr; // warehouse, goods

public slots:
    void SelzlClick() override;
    bool BprintClick() override;
};

bool ShowGoodsInOutSummaryQuery(const QString &owner);
TReportfrm *ShowGoodsInOutSummaryReport(const QString &owner, const ReportConditions &conditions);

// Registers the descriptions and the summary's windows (once).
void registerGoodsReportWindows();
