#pragma once
#include "tradequeries/windows/reportwindows.h"

// 收发业务汇总表: the condition dialog and the result window. The result has
// no drill-down; its show step re-costs the queued goods first, so the cost
// amounts it sums are current.

class TFindCk_ioywhzcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindCk_ioywhzcontfrm(QWidget *parent = nullptr);
};

class TFindck_ioywhzlistfrm : public TSummaryfrm
{
    Q_OBJECT
public:
    explicit TFindck_ioywhzlistfrm(QWidget *parent = nullptr);
    void FormShow() override;

public slots:
    void SelzlClick() override {} // no drill-down, not even on a double-click
};

void ShowInOutTypeSummaryQuery(const QString &owner);
TReportfrm *ShowInOutTypeSummaryReport(const QString &owner, const ReportConditions &conditions);
// The window and dialog in the report registry, the report family, the menu command.
void registerBusinessSummary();
