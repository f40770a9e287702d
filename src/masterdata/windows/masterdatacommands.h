#pragma once

// Puts the master-data windows on the main menu (仓库资料) and installs the
// warehouse selector for the lower subsystems' pickers. Called at start,
// before the main window is built.
void registerMasterDataCommands();
