#pragma once

// Puts the stock and fund bill windows on the main menu and behind the
// opening of a bill by its number. Called at start, before the main window
// is built.
void registerStockFundBillCommands();
