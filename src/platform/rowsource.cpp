#include "platform/rowsource.h"

#include <QtGlobal>

namespace {
constexpr int defaultWholeReadLimit = 2000;

// OLMET_WHOLE_READ_LIMIT lets a test run read even small results in blocks.
int startLimit()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("OLMET_WHOLE_READ_LIMIT", &ok);
    return ok && n > 0 ? n : defaultWholeReadLimit;
}

int g_wholeReadLimit = startLimit();
} // namespace

int wholeReadLimit() { return g_wholeReadLimit; }

void setWholeReadLimit(int rows) { g_wholeReadLimit = rows > 0 ? rows : startLimit(); }
