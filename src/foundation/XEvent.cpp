/*
 * Builds manual-reset events from a mutex and condition variable each. WaitAny adds a per-call
 * Waiter to every event it watches, so that a Set on any of them wakes it.
 */
#include "foundation/XEvent.h"

#include <algorithm>
#include <chrono>

void CXEvent::Set()
{
    // The waiters are copied under the event's mutex and notified after releasing it, so an
    // event's mutex and a waiter's mutex are never held together.
    std::vector<std::shared_ptr<Waiter>> waiters;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bSet = true;
        waiters = m_waiters;
    }
    m_cv.notify_all();
    for (auto& w : waiters) {
        {
            std::lock_guard<std::mutex> lock(w->mutex);
            // woken is set under the waiter's mutex, so WaitAny's predicate cannot miss it between
            // its check and its wait.
            w->woken = true;
        }
        w->cv.notify_all();
    }
}

void CXEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bSet = false;
}

bool CXEvent::IsSet() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bSet;
}

bool CXEvent::Wait(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (timeoutMs < 0) {
        m_cv.wait(lock, [this] { return m_bSet; });
        return true;
    }
    // wait_for with a predicate returns its last value, so an event set just as time runs out
    // still yields true.
    return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_bSet; });
}

void CXEvent::AddWaiter(const std::shared_ptr<Waiter>& w)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waiters.push_back(w);
}

void CXEvent::RemoveWaiter(const std::shared_ptr<Waiter>& w)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waiters.erase(std::remove(m_waiters.begin(), m_waiters.end(), w), m_waiters.end());
}

int CXEvent::WaitAny(const std::vector<std::shared_ptr<CXEvent>>& events, int timeoutMs)
{
    auto firstSet = [&events]() {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i] && events[i]->IsSet())
                return static_cast<int>(i);
        return -1;
    };
    int k = firstSet();
    if (k >= 0 || timeoutMs == 0)
        return k;

    // Registered before the second look, so a Set in between is not missed.
    auto waiter = std::make_shared<Waiter>();
    for (auto& e : events)
        if (e)
            e->AddWaiter(waiter);
    // One deadline for the whole wait: wake-ups for an event that was reset again do not extend
    // it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while ((k = firstSet()) < 0) {
        std::unique_lock<std::mutex> lock(waiter->mutex);
        if (timeoutMs < 0) {
            waiter->cv.wait(lock, [&] { return waiter->woken; });
        } else if (!waiter->cv.wait_until(lock, deadline, [&] { return waiter->woken; })) {
            break;
        }
        // Cleared before the next look. That look checks every event again and returns the lowest
        // set index, not necessarily the one that woke.
        waiter->woken = false;
    }
    if (k < 0)
        k = firstSet();
    for (auto& e : events)
        if (e)
            e->RemoveWaiter(waiter);
    return k;
}
