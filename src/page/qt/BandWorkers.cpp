#include "page/qt/BandWorkers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace bandworkers {

namespace {

constexpr int kMaxBands = 4;

std::atomic<int> g_fixed {0};

// The threads live as long as the process: their fonts and shaped texts
// are kept per thread (see CQtPlannerDC), so a thread made for each
// picture would shape every text again. They wait while there is nothing
// to draw.
class CPool
{
public:
    explicit CPool(int threads)
    {
        for (int i = 0; i < threads; ++i)
            std::thread([this, i] { Loop(i + 1); }).detach();
    }

    void Run(int n, const std::function<void(int)>& task)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_task = &task;
            m_count = n;
            m_left = n - 1;
            ++m_generation;
        }
        m_wake.notify_all();
        task(0);
        std::unique_lock<std::mutex> lock(m_lock);
        m_done.wait(lock, [&] { return m_left == 0; });
        m_task = nullptr;
    }

private:
    void Loop(int index)
    {
        unsigned long long seen = 0;
        for (;;) {
            const std::function<void(int)>* task = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_wake.wait(lock, [&] { return m_generation != seen; });
                seen = m_generation;
                if (index < m_count)
                    task = m_task;
            }
            if (!task)
                continue;
            (*task)(index);
            std::lock_guard<std::mutex> lock(m_lock);
            if (--m_left == 0)
                m_done.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake, m_done;
    const std::function<void(int)>* m_task = nullptr;
    int m_count = 0, m_left = 0;
    unsigned long long m_generation = 0;
};

int MachineBands()
{
    const unsigned n = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(n), 1, kMaxBands);
}

} // namespace

int Bands()
{
    const int fixed = g_fixed.load();
    return fixed > 0 ? fixed : MachineBands();
}

void SetBands(int bands) { g_fixed.store(std::clamp(bands, 0, kMaxBands)); }

void Run(int n, const std::function<void(int)>& task)
{
    if (n <= 1) {
        if (n == 1)
            task(0);
        return;
    }
    // One run at a time: the pool's threads serve one picture.
    static std::mutex running;
    // Never destroyed: its threads may still wait when the process ends.
    static CPool* pool = new CPool(kMaxBands - 1);
    std::lock_guard<std::mutex> guard(running);
    pool->Run(std::min(n, kMaxBands), task);
    // More tasks than threads: the rest on the calling thread.
    for (int i = kMaxBands; i < n; ++i)
        task(i);
}

} // namespace bandworkers
