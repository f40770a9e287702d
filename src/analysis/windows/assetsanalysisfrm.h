#pragma once
#include "tradequeries/reportdescription.h"
#include "tradequeries/windows/basemdifindfrm.h"

#include <QDate>

class QDateEdit;
class QGroupBox;
class QPushButton;

// A report over the item rows of a scratch table: the date range in the
// header box "查询条件" with its own "查询" (no condition dialog), the rows
// shown after each query, the range of the last query kept for the
// drill-downs, and the print with "日期范围：" start "至" end above the grid.
class TScratchItemsfrm : public TBaseMdifindfrm
{
    Q_OBJECT
public:
    QGroupBox *FlatGroupBox1 = nullptr;
    QDateEdit *sDate = nullptr, *eDate = nullptr;
    QPushButton *btfind = nullptr;

    // Dates back to the current month, then the query.
    void FormShow() override;
    // False when it stopped (dates) or failed; the grid shows the rows either way.
    bool btfindClick();
    // The range of the last query, which every drill-down takes.
    QDate queriedStart() const { return m_start; }
    QDate queriedEnd() const { return m_end; }

public slots:
    bool BprintClick() override;

protected:
    explicit TScratchItemsfrm(QWidget *parent = nullptr);
    // Fills the scratch table for the range; false when it failed (shown).
    virtual bool runQuery(const QDate &start, const QDate &end) = 0;
    // The statement that lists the rows, and the word shown when it fails.
    virtual ReportStatement rowsStatement() const = 0;
    virtual QString readFailure() const = 0;
    // The page-header centre text of the print.
    virtual QString printTitle() const = 0;
    bool showRows();
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool resultOpen() const override { return m_rowsOpen; }

private:
    bool m_rowsOpen = false;
    QDate m_start, m_end;
};

// 资产负债分析表: the rows of TempZcfz, each total and detail row opening the
// report that explains it.
class TFindTj_zcfzfrm : public TScratchItemsfrm
{
    Q_OBJECT
public:
    explicit TFindTj_zcfzfrm(QWidget *parent = nullptr);

public slots:
    void SelzlClick() override;

protected:
    bool runQuery(const QDate &start, const QDate &end) override;
    ReportStatement rowsStatement() const override;
    QString readFailure() const override;
    QString printTitle() const override;
};

// 月度资产负债表: the frame with an empty grid; it never queries.
class TFindTj_MonthZCFZfrm : public TBaseMdifindfrm
{
    Q_OBJECT
public:
    explicit TFindTj_MonthZCFZfrm(QWidget *parent = nullptr);
    void FormShow() override;

public slots:
    void BfindClick() override;
};

TFindTj_zcfzfrm *ShowAssetsLiabilitiesReport(const QString &owner);
TFindTj_MonthZCFZfrm *ShowMonthlyAssetsLiabilitiesReport(const QString &owner);
// The menu commands of both windows.
void registerAssetsAnalysis();
