#include "tradequeries/windows/querycommands.h"

#include "shell/commands.h"

void registerQueryCommands()
{
}
