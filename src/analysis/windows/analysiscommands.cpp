#include "analysis/windows/analysiscommands.h"

#include "analysis/windows/assetsanalysisfrm.h"
#include "analysis/windows/businesssummaryfrm.h"

void registerAnalysisCommands()
{
    // 收发业务汇总表 and 资产负债分析表 with the hidden 月度资产负债表
    registerBusinessSummary();
    registerAssetsAnalysis();
}
