#include "period/windows/periodcommands.h"

#include "period/windows/backupdialogs.h"
#include "shell/commands.h"

void registerPeriodCommands()
{
    registerBackupCommands();
}
