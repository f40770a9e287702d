#pragma once
#include <functional>

// What killed operations of higher subsystems leave behind is removed when a
// set is opened (ConnectAccountSet), beside the file operations' leftovers:
// the program adds those cleanups at start.
void addConnectCleanup(std::function<void()> cleanup);
