#pragma once
#include "tradequeries/windows/reportwindows.h"

class QFrame;
class QSpinBox;

// The condition dialog of a sales statistic: goods, customer, warehouse,
// handler or department and spec, with the year (and the month) in panel
// Ny in place of the date range. Its 查询 opens the statistic.
class TSalesStatisticsCondfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    TSalesStatisticsCondfrm(const ReportDescription &report, bool monthly, QWidget *parent = nullptr);

    QFrame *Ny = nullptr;
    QSpinBox *Year = nullptr;
    QSpinBox *Month = nullptr; // the monthly statistic's only

public slots:
    bool BtentClick() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

// 年度销售统计表's dialog.
class TFindTj_YeasXSContfrm : public TSalesStatisticsCondfrm
{
    Q_OBJECT
public:
    explicit TFindTj_YeasXSContfrm(QWidget *parent = nullptr);
};

// 月度销售统计表's dialog.
class TFindTj_MonthXSTjContfrm : public TSalesStatisticsCondfrm
{
    Q_OBJECT
public:
    explicit TFindTj_MonthXSTjContfrm(QWidget *parent = nullptr);
};

// A statistic's window: the summary with "年度：" or "月度：" in Label1
// (printed above the grid); no close or detail button.
class TSalesStatisticsfrm : public TSummaryfrm
{
    Q_OBJECT
public:
    TSalesStatisticsfrm(const ReportDescription &report, QWidget *parent = nullptr);
    void FormShow() override;
};

// 年度销售统计表: one row per month of the year with sales.
class TFindTj_YeasXSfrm : public TSalesStatisticsfrm
{
    Q_OBJECT
public:
    explicit TFindTj_YeasXSfrm(QWidget *parent = nullptr);
};

// 月度销售统计表: one row per day of the month with sales.
class TFindTj_MonthXSTjfrm : public TSalesStatisticsfrm
{
    Q_OBJECT
public:
    explicit TFindTj_MonthXSTjfrm(QWidget *parent = nullptr);
};

// The condition dialogs, modally; their 查询 opens the statistic. Returns false.
bool ShowYearlySalesQuery(const QString &owner);
bool ShowMonthlySalesQuery(const QString &owner);
// The openers: a year or month that is not a whole number is refused with
// the statistic's failure message before any query; else the conditions
// are kept and the single window (re)queries and comes to the front.
TReportfrm *ShowYearlySalesReport(const QString &owner, const QString &year, const QString &goodsCode,
                                  const QString &goodsName, const QString &goodsClass, const QString &spec,
                                  const QString &customerName, const QString &customerClass, const QString &warehouse,
                                  const QString &handler, const QString &department);
TReportfrm *ShowMonthlySalesReport(const QString &owner, const QString &year, const QString &month,
                                   const QString &goodsCode, const QString &goodsName, const QString &goodsClass,
                                   const QString &spec, const QString &customerName, const QString &customerClass,
                                   const QString &warehouse, const QString &handler, const QString &department);

// Both windows with the report registry and their menu commands (N147, N146).
void registerSalesStatistics();
