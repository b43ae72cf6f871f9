/*
 * Counts every failed TV_ASSERT check and writes its condition, file and line to the log;
 * execution continues.
 */
#include "foundation/Assert.h"

#include "foundation/Log.h"

#include <atomic>

namespace {
std::atomic<long> g_assertCount {0};
}

void TvAssertFailed(const char* condition, const char* file, int line)
{
    ++g_assertCount;
    CLog::Instance().Write("Assertion failed: %s %s %d\n", condition, file, line);
}

long TvAssertCount()
{
    return g_assertCount.load();
}
