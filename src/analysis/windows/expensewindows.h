#pragma once
#include "analysis/expensereports.h"
#include "tradequeries/windows/reportwindows.h"

class QLineEdit;
class QToolButton;

// The expense reports' dialogs: the frame's panels and the fee item row
// "费用类型：" with its picker SpeedButton1.
class TFeeCondfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    // `trimmed`: the fee item is taken trimmed (the summary) or as typed
    // (the detail).
    TFeeCondfrm(const ReportDescription &report, bool trimmed, QWidget *parent = nullptr);
    ReportConditions conditions() const override;

    QLineEdit *faretype = nullptr;
    QToolButton *SpeedButton1 = nullptr;

public slots:
    // The picked fee item's name becomes the fee item text.
    void SpeedButton1Click();

private:
    bool m_trimmed;
};

class TFindzj_FareMxcontfrm : public TFeeCondfrm
{
    Q_OBJECT
public:
    explicit TFindzj_FareMxcontfrm(QWidget *parent = nullptr);
};

// 费用支出明细表: a fee line per row; a row opens its bill.
class TFindzj_FareMxlistfrm : public TLineListfrm
{
    Q_OBJECT
public:
    explicit TFindzj_FareMxlistfrm(QWidget *parent = nullptr);
};

class TFindzj_Farehzcontfrm : public TFeeCondfrm
{
    Q_OBJECT
public:
    explicit TFindzj_Farehzcontfrm(QWidget *parent = nullptr);
};

// 费用支出汇总表: a row per fee item; a row opens the detail of that item
// with the summary's dates, handler, department and operator. No column
// editor.
class TFindzj_Farehzlistfrm : public TSummaryfrm
{
    Q_OBJECT
public:
    explicit TFindzj_Farehzlistfrm(QWidget *parent = nullptr);
};

bool ShowFeeDetailQuery(const QString &owner);
TReportfrm *ShowFeeDetailReport(const QString &owner, const ReportConditions &conditions);
bool ShowFeeSummaryQuery(const QString &owner);
TReportfrm *ShowFeeSummaryReport(const QString &owner, const ReportConditions &conditions);

// Registers both descriptions and their windows (once).
void registerExpenseWindows();
// The menu commands of both reports.
void registerExpenseCommands();
