#pragma once
#include <functional>

// Ends the program at once: runs the cleanup hooks (closing both connections),
// then the exit handler. It asks nothing and writes no log row.
[[noreturn]] void ExitProgram(int code = 0);

// The connections register their closing here.
void addExitCleanup(std::function<void()> cleanup);
// Tests intercept the end: the handler must not return normally (it throws,
// or ends the process); the default handler ends the process.
void setProgramExitHandler(std::function<void(int)> handler);
