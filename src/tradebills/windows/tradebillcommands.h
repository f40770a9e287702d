#pragma once

// Puts the bill windows on the main menu. Called at start, before the main
// window is built.
void registerTradeBillCommands();
