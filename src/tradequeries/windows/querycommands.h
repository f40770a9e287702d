#pragma once

// Puts the report windows on the main menu. Called at start, before the main
// window is built.
void registerQueryCommands();
