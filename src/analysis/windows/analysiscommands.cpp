#include "analysis/windows/analysiscommands.h"

#include "analysis/windows/partnerstatementfrm.h"
#include "shell/commands.h"

void registerAnalysisCommands()
{
    // The partner statement opens its condition dialog.
    registerCommand(QStringLiteral("N135"), [] { ShowPartnerStatementQuery(QStringLiteral("mainfrm")); });
}
