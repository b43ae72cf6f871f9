#pragma once

// Worker-thread base: a thread that sleeps on a table of manual-reset events
// and calls a virtual handler for each one that is signalled, with built-in
// stop ("Kill"), wake-up, user and timer events, an optional periodic
// timeout, up to ten companion timer threads and counters for a status dump.
//
// A derived class whose handlers use its own members must call Stop() in its
// destructor: by the time ~CXThread runs, the derived part is gone.

#include "foundation/XEvent.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CBaseFile;
class CXThreadTimer;

class CXThread
{
public:
    enum {
        EVENT_KILL = 0,
        EVENT_WAKEUP = 1,
        EVENT_USER = 2,
        EVENT_TIMER = 3,
        EVENT_FIRST_ADDED = 4,
    };
    static constexpr int kMaxEvents = 64;
    static constexpr int kMaxTimers = 10;
    static constexpr int kMaxThreads = 1024;
    static constexpr int kStartWaitMs = 2000;
    static constexpr int kStopWaitMs = 1000;

    // Named "PROC-%02d" after number. timeoutMs < 0 waits without timeout.
    CXThread(int number, int timeoutMs);
    CXThread(const std::string& name, int timeoutMs);
    CXThread(const CXThread&) = delete;
    CXThread& operator=(const CXThread&) = delete;

    // Virtual operations, in this order.
    // Drops the event table (the built-in events and any added ones).
    virtual void OnExit();
    // Creates the four built-in events in order "Kill", "Wakeup", "User",
    // "Timer". False ends the thread at once.
    virtual bool OnInit();
    // An added event (index 4 and above) was signalled.
    virtual void OnEvent(const XEventPtr& event);
    virtual void OnUser();
    // The wait timed out.
    virtual void OnTimeout();
    // The "Timer" event: calls OnTimer for every timer slot whose pending
    // flag is set (clearing it), in slot order.
    virtual void OnTimerEvent();
    virtual void OnTimer(int slot, int parameter);
    // Destroys the timers, stops the thread, unregisters.
    virtual ~CXThread();
    virtual int CompareName(const CXThread& other) const;
    // Status lines: "THREAD nnn: name", Status, and for a running thread its
    // State, Handles, CPU/Event (milliseconds per event) and Events.
    virtual void Dump(CBaseFile& context) const;

    // Starts the thread unless started; waits up to 2000 ms for its loop to
    // run and returns whether it does.
    [[nodiscard]] bool Start();
    // Signals "Kill" and waits up to 1000 ms for the thread to end. A thread
    // that does not end is left running detached (and logged): it no longer
    // touches this object once its current handler returns.
    void Stop();
    bool IsRunning() const;
    bool IsStarted() const { return m_thread.joinable(); }
    // Set once the running thread's loop has ended for good, also for a
    // thread that Stop left running: whoever must outlive it can wait on it.
    XEventPtr GetFinishedEvent() const;

    // Appends an event to the table; false (and a report in the log) when
    // the table already holds 64.
    bool AddEvent(const XEventPtr& event);
    // The event at index, or null.
    XEventPtr GetEvent(int index) const;
    // Sets the event at index when present (how other threads hand work to
    // a worker: parameters first, then the "User" event).
    bool SignalEvent(int index);
    int GetHandleCount() const;

    // First free slot 0..9 with a started timer of that period (parameter 0),
    // or -1 when all ten are in use.
    int AddTimer(int milliseconds);
    // Reads and clears a slot's pending flag; false for an empty slot.
    bool TakeTimerPending(int slot);
    // The parameter passed with a slot's ticks; 0 for an empty slot.
    int TimerParameter(int slot) const;
    void SetTimerParameter(int slot, int parameter);
    // Destroys the timer in a slot; slots outside 0..9 are ignored.
    void KillTimer(int slot);

    const std::string& GetName() const { return m_sName; }
    int GetNumber() const { return m_iNumber; }
    int GetRegistryNumber() const { return m_iRegistryNumber; }
    int GetTimeout() const;
    void SetTimeout(int timeoutMs);
    // -1 while waiting, else the index of the event being handled.
    int GetState() const;
    // Time spent handling events and timeouts, in 100-nanosecond units.
    long long GetBusyTime() const;
    int GetEventCount() const;

    static const char* StateName(int state);
    static int GetRegisteredCount();
    static std::vector<std::string> GetRegisteredNames();

protected:
    // What the running thread needs, kept alive by the thread itself so that
    // a thread left running after Stop never touches a destroyed owner.
    struct Shared;
    std::shared_ptr<Shared> GetShared() const;

private:
    void Register();
    static void Body(std::shared_ptr<Shared> shared, CXThread* self);

    std::string m_sName;
    int m_iNumber = -1;
    int m_iRegistryNumber = -1;
    bool m_bRegistered = false;

    mutable std::mutex m_sharedLock;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;

    mutable std::mutex m_timerLock;
    std::shared_ptr<CXThreadTimer> m_timers[kMaxTimers];
};
