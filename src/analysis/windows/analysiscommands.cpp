#include "analysis/windows/analysiscommands.h"

#include "analysis/windows/assetsanalysisfrm.h"
#include "analysis/windows/businesssummaryfrm.h"
#include "analysis/windows/goodsreportwindows.h"
#include "analysis/windows/operatinganalysisfrm.h"
#include "analysis/windows/partnerstatementfrm.h"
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
    // 经营状况分析表 and its detail list 明细账簿
    registerOperatingAnalysis();
}
