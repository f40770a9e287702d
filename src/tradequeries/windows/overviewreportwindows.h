#pragma once
#include "tradequeries/overviewreports.h"
#include "tradequeries/windows/reportwindows.h"

// The overviews' condition dialog: the report dialog with the bill type
// "单据类型：" (an empty first item: both kinds), its index the kind condition.
class TOverviewCondfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    TOverviewCondfrm(const ReportDescription &report, const QString &firstKind, const QString &secondKind,
                     QWidget *parent = nullptr);
    ReportConditions conditions() const override;

    QComboBox *billtype = nullptr;
};

class TFindxs_GetListcontfrm : public TOverviewCondfrm
{
    Q_OBJECT
public:
    explicit TFindxs_GetListcontfrm(QWidget *parent = nullptr);
};

// 销售收款一览表: a row per sales-out or sales-return bill; a row opens its bill.
class TFindxs_GetListfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindxs_GetListfrm(QWidget *parent = nullptr);
};

class TFindCg_PayListcontfrm : public TOverviewCondfrm
{
    Q_OBJECT
public:
    explicit TFindCg_PayListcontfrm(QWidget *parent = nullptr);
};

// 采购付款一览表: the purchase-side twin.
class TFindCg_PayListfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindCg_PayListfrm(QWidget *parent = nullptr);
};

bool ShowSalesReceiptOverviewQuery(const QString &owner);
TReportfrm *ShowSalesReceiptOverviewReport(const QString &owner, const ReportConditions &conditions);
bool ShowPurchasePaymentOverviewQuery(const QString &owner);
TReportfrm *ShowPurchasePaymentOverviewReport(const QString &owner, const ReportConditions &conditions);

// Registers the overviews' family and windows with the report openers (once).
void registerOverviewReportWindows();
