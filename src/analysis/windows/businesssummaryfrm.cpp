/*
 * Builds the 收发业务汇总表 condition dialog and result window on the shared report frames, and adds them
 * to the report registry under BusinessSummary::Caption. The result window tints its balance
 * columns and re-costs before its base show step; both openers look the caption up in the
 * registry, so registerBusinessSummary must have run first.
 */
#include "analysis/windows/businesssummaryfrm.h"

#include "analysis/businesssummary.h"
#include "platform/windows/datagrid.h"
#include "shell/commands.h"
#include "tradebills/recostdb.h"
#include "tradequeries/salesreports.h"

#include <QToolButton>

TFindCk_ioywhzcontfrm::TFindCk_ioywhzcontfrm(QWidget *parent) : TReportCondfrm(businessSummaryReport(), parent) {}

TFindck_ioywhzlistfrm::TFindck_ioywhzlistfrm(QWidget *parent) : TSummaryfrm(businessSummaryReport(), parent)
{
    // Hidden because SelzlClick does nothing here.
    Selzl->hide();
    queryWaitText = QStringLiteral("正在查询，请稍后...");
    // The balance columns stand out from the kind columns.
    static const QStringList balanceFields = {"firquan", "firsums", "inquan",   "insums",
                                              "outquan", "outsums", "lastquan", "lastsums"};
    // The columns are copied, edited and set back as a whole; the field match ignores case, so a
    // field named "FirQuan" is tinted too.
    QList<GridColumn> columns = DBGridEh1->gridModel()->columns();
    for (GridColumn &c : columns) {
        if (balanceFields.contains(c.field, Qt::CaseInsensitive))
            c.background = delphiColor(15202302);
    }
    DBGridEh1->setColumns(columns);
}

void TFindck_ioywhzlistfrm::FormShow()
{
    // Pending re-costing first; a failure has shown its own message, and the
    // summary then shows the costs as they stand.
    RecostAllGoods(QStringLiteral("edit"));
    // Runs after RecostAllGoods so the query reads the re-costed amounts.
    TSummaryfrm::FormShow();
}

void ShowInOutTypeSummaryQuery(const QString &owner) { ShowReportQuery(BusinessSummary::Caption, owner); }

TReportfrm *ShowInOutTypeSummaryReport(const QString &owner, const ReportConditions &conditions)
{
    return ShowReport(BusinessSummary::Caption, owner, conditions);
}

void registerBusinessSummary()
{
    // The family is registered before the windows are tied to its caption.
    registerReportFamily(QStringLiteral("businesssummary"), &businessSummaryReports);
    registerReportWindow(
        BusinessSummary::Caption, [] { return new TFindCk_ioywhzcontfrm; }, [] { return new TFindck_ioywhzlistfrm; });
    registerCommand(QStringLiteral("N81"), [] { ShowInOutTypeSummaryQuery(QStringLiteral("mainfrm")); });
}
