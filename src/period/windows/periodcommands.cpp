#include "period/windows/periodcommands.h"

#include "shell/commands.h"

void registerPeriodCommands()
{
}
