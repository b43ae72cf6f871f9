// The threads that paint a picture's bands: every task runs once, on more
// than one thread when there are several, and Run returns only when all
// have ended.
#include "page/qt/BandWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

TEST(BandWorkers, EveryTaskRunsOnceAndAllHaveEndedWhenRunReturns)
{
    for (const int n : {0, 1, 2, 3, 4, 7}) {
        SCOPED_TRACE(std::to_string(n) + " tasks");
        std::vector<std::atomic<int>> runs(static_cast<size_t>(n));
        std::mutex lock;
        std::set<std::thread::id> threads;
        bandworkers::Run(n, [&](int i) {
            // Long enough that a Run returning early would be caught.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ++runs[static_cast<size_t>(i)];
            std::lock_guard<std::mutex> g(lock);
            threads.insert(std::this_thread::get_id());
        });
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(runs[static_cast<size_t>(i)].load(), 1) << "task " << i;
        if (n >= 2) {
            EXPECT_GE(threads.size(), 2u);
        }
        if (n >= 1) {
            EXPECT_TRUE(threads.count(std::this_thread::get_id()));
        }
    }
}
