/*
 * Keeps a static list of cleanup callbacks and one exit handler; ExitProgram runs each non-empty
 * cleanup in the order added, then the handler if one is set, then std::exit.
 */
#include "platform/programexit.h"

#include <cstdlib>
#include <vector>

namespace {
std::vector<std::function<void()>> &cleanups()
{
    static std::vector<std::function<void()>> list;
    return list;
}
std::function<void(int)> g_handler;
} // namespace

void addExitCleanup(std::function<void()> cleanup) { cleanups().push_back(std::move(cleanup)); }

void setProgramExitHandler(std::function<void(int)> handler) { g_handler = std::move(handler); }

void ExitProgram(int code)
{
    for (auto &c : cleanups())
        if (c)
            c();
    if (g_handler)
        g_handler(code);
    std::exit(code);
}
