#pragma once
#include "tradequeries/rankingchart.h"
#include "tradequeries/rankingreports.h"
#include "tradequeries/windows/reportwindows.h"

// The sales ranking's condition dialog: the report dialog with the ranking
// basis "排行榜依据：" in place of the summary basis.
class TFindxs_outphcontfrm : public TReportCondfrm
{
    Q_OBJECT
public:
    explicit TFindxs_outphcontfrm(QWidget *parent = nullptr);

    QComboBox *phyj = nullptr; // the ranking basis (the summary's basis combo)
};

// The sales ranking: one grid per basis, no drill-down; 图形 draws the rows
// shown as a chart.
class TFindxs_outphlistfrm : public TSummaryfrm
{
    Q_OBJECT
public:
    explicit TFindxs_outphlistfrm(QWidget *parent = nullptr);

    // The rows of the shown grid as the chart reads them.
    QList<RankingChartRow> chartRows() const;

public slots:
    void SelzlClick() override {}
    void BaddClick();
};

bool ShowSalesRankingQuery(const QString &owner);
TReportfrm *ShowSalesRankingReport(const QString &owner, const ReportConditions &conditions);

// Registers the ranking's family and windows with the report openers (once).
void registerRankingReportWindows();
