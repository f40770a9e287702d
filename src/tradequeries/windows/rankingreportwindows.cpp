/*
 * Builds the sales ranking's condition dialog and result window and registers them under the
 * ranking caption. The dialog reuses the base grouping list as phyj and gives it a ranking label.
 * The result window hides Selzl and shows Badd. Clicking Badd turns the shown grid into chart rows
 * for ShowRankingChart. The openers here do not call the registration themselves;
 * registerQueryCommands does it at start.
 */
#include "tradequeries/windows/rankingreportwindows.h"

#include "platform/windows/datagrid.h"
#include "tradequeries/salesreports.h"
#include "tradequeries/windows/rankingchartwindow.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace {
// Does not register first, so the caption must already be in the registry, since the result is
// dereferenced directly.
const ReportDescription &rankingDescribed() { return *findReport(RankingReport::SalesRanking); }
} // namespace

TFindxs_outphcontfrm::TFindxs_outphcontfrm(QWidget *parent) : TReportCondfrm(rankingDescribed(), parent)
{
    // phyj is the same widget as hzyj, so the ranking basis comes from the base dialog's grouping
    // list.
    phyj = hzyj;
    phyj->setObjectName(QStringLiteral("phyj"));
    if (auto *label = Phzyj->findChild<QLabel *>())
        label->setText(QStringLiteral("排行榜依据："));
}

TFindxs_outphlistfrm::TFindxs_outphlistfrm(QWidget *parent) : TSummaryfrm(rankingDescribed(), parent)
{
    // Selzl is hidden, so no ranking row opens another report; Badd opens the chart instead.
    Selzl->hide();
    Badd->show();
    connect(Badd, &QToolButton::clicked, this, &TFindxs_outphlistfrm::BaddClick);
}

QList<RankingChartRow> TFindxs_outphlistfrm::chartRows() const
{
    QList<RankingChartRow> rows;
    const DataGrid *grid = shownGrid();
    // With no grid or no open result, the chart gets no rows.
    if (!grid || !resultOpen())
        return rows;
    // The shown basis picks both the grid column holding the name and which name field it fills.
    // Basis 3, or any value past 2, goes to bmname.
    const QString label = rankingChartLabelField(shownBasis());
    for (int i = 0; i < grid->rowCount(); ++i) {
        RankingChartRow r;
        const QString name = grid->value(i, label).toString();
        switch (shownBasis()) {
        case 0:
            r.goodsname = name;
            break;
        case 1:
            r.khname = name;
            break;
        case 2:
            r.ygname = name;
            break;
        default:
            r.bmname = name;
            break;
        }
        r.xsQuan = grid->value(i, QStringLiteral("xsQuan")).toDouble();
        r.xssums = grid->value(i, QStringLiteral("xssums")).toDouble();
        r.xslr = grid->value(i, QStringLiteral("xslr")).toDouble();
        rows << r;
    }
    return rows;
}

void TFindxs_outphlistfrm::BaddClick() { ShowRankingChart(this, chartRows(), shownBasis()); }

bool ShowSalesRankingQuery(const QString &owner) { return ShowReportQuery(RankingReport::SalesRanking, owner); }
TReportfrm *ShowSalesRankingReport(const QString &owner, const ReportConditions &conditions)
{
    return ShowReport(RankingReport::SalesRanking, owner, conditions);
}

void registerRankingReportWindows()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The ranking descriptions come from this family table, which is registered before the window
    // factories that depend on it.
    registerReportFamily(QStringLiteral("ranking"), &rankingReports);
    registerReportWindow(RankingReport::SalesRanking, [] { return new TFindxs_outphcontfrm; },
                         [] { return new TFindxs_outphlistfrm; });
}
