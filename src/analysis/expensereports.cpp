#include "analysis/expensereports.h"

#include "tradequeries/reportparts.h"
#include "tradequeries/salesreports.h"

// Named inside: these short helper names are also used by other report
// families, which a unity build may compile in one unit with these.
namespace {
namespace expenses {

using R = Rounding;
using reportparts::amount;
using reportparts::col;

// The item compared exactly: a fee item typed with a trailing blank in the
// detail's dialog matches nothing.
FieldCondition feeItem() { return {ExpenseReport::FeeItem, QStringLiteral("faretype"), QStringLiteral("=")}; }

ReportDescription detail()
{
    ReportDescription r;
    r.caption = ExpenseReport::Detail;
    r.windowClass = QStringLiteral("TFindzj_FareMxlistfrm");
    r.dialogClass = QStringLiteral("TFindzj_FareMxcontfrm");
    r.source = QStringLiteral("Q_othfarelist");
    r.conditions = {ConditionKind::BillNumber, ConditionKind::Handler, ConditionKind::Department,
                    ConditionKind::Operator};
    r.fieldConditions = {feeItem()};
    r.plainColumns = QStringList{"billdate", "billnum", "faretype", "Rem", "pjnum", "ygname", "bmname", "czy"};
    // Each line rounded on its own.
    r.figures = {reportparts::rounded("Unitsum", R::Amount)};
    r.order = QStringLiteral("Billdate");
    r.columns = {col("billdate", "单据日期"),       col("billnum", "单据编号", 110), col("faretype", "费用类型", 120),
                 amount("Unitsum", "金额"),         col("Rem", "备注", 120),         col("pjnum", "票据编号", 110),
                 col("ygname", "经办人"),           col("bmname", "部门"),           col("czy", "操作员")};
    r.panels.billNumber = r.panels.handler = r.panels.operatorList = true;
    r.actionButton = QStringLiteral("查看单据");
    return r;
}

ReportDescription summary()
{
    ReportDescription r;
    r.caption = ExpenseReport::Summary;
    r.windowClass = QStringLiteral("TFindzj_Farehzlistfrm");
    r.dialogClass = QStringLiteral("TFindzj_Farehzcontfrm");
    r.shape = ReportShape::Summary;
    r.source = QStringLiteral("Q_othfarelist");
    r.conditions = {ConditionKind::Handler, ConditionKind::Department, ConditionKind::Operator};
    r.fieldConditions = {feeItem()};
    ReportBasis b = reportparts::basisHead("费用类型", Dimension::FeeType, "faretype", "faretype", "", "",
                                           "DBGridEh1");
    // Each item's total rounded once, after summing the unrounded lines: it
    // may differ in the last place from the sum of the detail's lines.
    b.figures = {reportparts::summed("Unitsums", "Unitsum", R::Amount)};
    b.columns = {col("faretype", "费用类型", 160), amount("Unitsums", "金额")};
    r.bases = {b};
    r.panels.handler = r.panels.operatorList = true;
    r.rowAction = RowAction::OpenDetail;
    r.detailCaption = ExpenseReport::Detail;
    return r;
}

} // namespace expenses
} // namespace

const QList<ReportDescription> &expenseReports()
{
    static const QList<ReportDescription> reports{expenses::detail(), expenses::summary()};
    return reports;
}

void registerExpenseReports() { registerReportFamily(QStringLiteral("expenses"), &expenseReports); }
