#include "analysis/windows/analysiscommands.h"

void registerAnalysisCommands()
{
}
