#pragma once

// Puts the stock, fund and statistics report windows on the main menu.
// Called at start, before the main window is built.
void registerAnalysisCommands();
