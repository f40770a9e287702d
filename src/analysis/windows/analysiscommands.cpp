#include "analysis/windows/analysiscommands.h"

#include "analysis/windows/assetsanalysisfrm.h"
#include "analysis/windows/businesssummaryfrm.h"
#include "analysis/windows/expensewindows.h"
#include "analysis/windows/fundbilllistwindows.h"
#include "analysis/windows/goodsreportwindows.h"
#include "analysis/windows/monthlyreportwindows.h"
#include "analysis/windows/operatinganalysisfrm.h"
#include "analysis/windows/partnerstatementfrm.h"
#include "analysis/windows/salesstatisticswindows.h"
#include "analysis/windows/stockbilllistwindows.h"
#include "analysis/windows/stockdistributionfrm.h"
#include "analysis/windows/stockqueryfrm.h"
#include "shell/commands.h"

void registerAnalysisCommands()
{
    // Goods in/out detail and summary.
    registerGoodsReportWindows();
    registerCommand(QStringLiteral("N114"), [] {
        ShowGoodsInOutDetailReport(QStringLiteral("mainfrm"), {}, {}, {}, {}, {}, {}, 0);
    });
    registerCommand(QStringLiteral("N113"), [] { ShowGoodsInOutSummaryQuery(QStringLiteral("mainfrm")); });
    // The partner statement opens its condition dialog.
    registerCommand(QStringLiteral("N135"), [] { ShowPartnerStatementQuery(QStringLiteral("mainfrm")); });
    // 收发业务汇总表 and 资产负债分析表 with the hidden 月度资产负债表
    registerBusinessSummary();
    registerAssetsAnalysis();
    // Stock-bill line lists and the expense reports.
    registerStockBillListCommands();
    registerExpenseCommands();
    // 库存状况分布 (N112) opens its condition dialog.
    registerStockDistribution();
    // 年度销售统计表, 月度销售统计表, 月度业务金额表 and 月度经营状况表
    registerSalesStatistics();
    registerMonthlyReports();
    // Fund bill lists: each opens its condition dialog.
    registerFundBillListWindows();
    registerCommand(QStringLiteral("N142"), [] { ShowReceiptOverviewQuery(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N143"), [] { ShowPaymentOverviewQuery(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N144"), [] { ShowOtherIncomeExpenseQuery(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N145"), [] { ShowAccountTransferQuery(QStringLiteral("mainfrm")); });
    registerCommand(QStringLiteral("N14"), [] { ShowFinanceAdjustQuery(QStringLiteral("mainfrm")); });
    // 即时库存查询 (N110)
    registerCurrentStockQuery();
    // 经营状况分析表 and its detail list 明细账簿
    registerOperatingAnalysis();
}
