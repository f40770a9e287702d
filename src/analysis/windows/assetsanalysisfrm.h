#pragma once
#include "tradequeries/windows/basemdifindfrm.h"

#include <QDate>

class QDateEdit;
class QGroupBox;
class QPushButton;

// 资产负债分析表: the date range in the header, the rows of TempZcfz below,
// each total and detail row opening the report that explains it.
class TFindTj_zcfzfrm : public TBaseMdifindfrm
{
    Q_OBJECT
public:
    explicit TFindTj_zcfzfrm(QWidget *parent = nullptr);

    QGroupBox *FlatGroupBox1 = nullptr;
    QDateEdit *sDate = nullptr, *eDate = nullptr;
    QPushButton *btfind = nullptr;

    // Dates back to the current month, then the query.
    void FormShow() override;
    // False when it stopped (dates) or failed; the grid shows TempZcfz either way.
    bool btfindClick();
    // The range of the last query, which every drill-down takes.
    QDate queriedStart() const { return m_start; }
    QDate queriedEnd() const { return m_end; }

public slots:
    void SelzlClick() override;
    bool BprintClick() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool resultOpen() const override { return m_rowsOpen; }

private:
    bool showRows();
    bool m_rowsOpen = false;
    QDate m_start, m_end;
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
