#include "tradebills/windows/tradebillcommands.h"

#include "shell/commands.h"

void registerTradeBillCommands()
{
}
