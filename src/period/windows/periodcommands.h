#pragma once

// Puts the period windows (opening data, backup, month end) on the main menu.
// Called at start, before the main window is built.
void registerPeriodCommands();
