#pragma once

// A manual-reset event: once set it stays set, waking every waiter, until
// it is reset. Worker threads wait on several of them at once with WaitAny.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class CXEvent
{
public:
    explicit CXEvent(bool initiallySet = false) : m_bSet(initiallySet) {}
    CXEvent(const CXEvent&) = delete;
    CXEvent& operator=(const CXEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // Waits until set; timeoutMs < 0 waits without limit. True when set.
    bool Wait(int timeoutMs);

    // Waits until any of the events is set (null entries are ignored) and
    // returns the lowest index of a set event, or -1 when timeoutMs passed
    // first (timeoutMs < 0 waits without limit).
    static int WaitAny(const std::vector<std::shared_ptr<CXEvent>>& events, int timeoutMs);

private:
    struct Waiter
    {
        std::mutex mutex;
        std::condition_variable cv;
        bool woken = false;
    };
    void AddWaiter(const std::shared_ptr<Waiter>& w);
    void RemoveWaiter(const std::shared_ptr<Waiter>& w);

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bSet;
    std::vector<std::shared_ptr<Waiter>> m_waiters;
};

using XEventPtr = std::shared_ptr<CXEvent>;
