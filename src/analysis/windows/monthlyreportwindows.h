#pragma once
#include "tradequeries/windows/reportwindows.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;

// A month-by-month window over both ledgers: the year and the first and
// last month in the header box "查询条件" with its own "查询"; no dialog,
// no drill-down; 表格列 and 打印 on the tool bar.
class TMonthlyReportfrm : public TReportfrm
{
    Q_OBJECT
public:
    TMonthlyReportfrm(const ReportDescription &report, QWidget *parent = nullptr);

    QGroupBox *FlatGroupBox1 = nullptr;
    QSpinBox *Year = nullptr;
    QComboBox *Months = nullptr, *Month2 = nullptr;
    QPushButton *btfind = nullptr;

    // This year, months 1 to 12, then the query.
    void FormShow() override;
    // False when refused (a year or month that is no whole number) or failed.
    bool btfindClick();

public slots:
    bool BprintClick() override;

protected:
    QString printTextLine() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_year, m_first, m_last; // of the last query, for the print line
};

// 月度业务金额表.
class TFindTj_MonthYWJEfrm : public TMonthlyReportfrm
{
    Q_OBJECT
public:
    explicit TFindTj_MonthYWJEfrm(QWidget *parent = nullptr);
};

// 月度经营状况表.
class TFindTj_MonthJYXKfrm : public TMonthlyReportfrm
{
    Q_OBJECT
public:
    explicit TFindTj_MonthJYXKfrm(QWidget *parent = nullptr);
};

// The single window, created or re-shown with the default months and brought to the front.
TFindTj_MonthYWJEfrm *ShowMonthlyBusinessAmountReport(const QString &owner);
TFindTj_MonthJYXKfrm *ShowMonthlyOperatingStatusReport(const QString &owner);
// Their menu commands (N154, N151).
void registerMonthlyReports();
