#pragma once

// Internal consistency check: writes "Assertion failed: <condition> <file>
// <line>" to the log and lets the program go on.

void TvAssertFailed(const char* condition, const char* file, int line);
// Reports raised since the program started (tests compare before and after).
long TvAssertCount();

#define TV_ASSERT(cond)                                  \
    do {                                                 \
        if (!(cond))                                     \
            TvAssertFailed(#cond, __FILE__, __LINE__);   \
    } while (0)
