/*
 * Runs a worker loop on its own std::thread. Start hands Body a shared_ptr to a Shared block and
 * the owner pointer; Body waits on a copy of the event table and passes each signalled index to
 * the owner's virtual handlers. Stop raises the stop flag and signals Kill and stopWake, then
 * joins the thread, or after the wait limit marks the block abandoned and detaches. The loop keeps
 * all its own state in Shared. Timers sit in ten slots under m_timerLock and signal the Timer
 * event from their own threads. Every registered instance is listed in a process-wide registry
 * under its own mutex.
 */
#include "foundation/XThread.h"

#include "foundation/Log.h"
#include "foundation/TraceFile.h"
#include "foundation/XThreadTimer.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>

// Shared by the owner and its running thread through shared_ptr. Start swaps in a fresh one when a
// detached thread still holds the old one.
struct CXThread::Shared
{
    explicit Shared(const std::string& n, int timeout) : name(n), timeoutMs(timeout) {}

    const std::string name;
    // Atomic and read again on each pass, so a SetTimeout takes effect at the loop's next wait.
    std::atomic<int> timeoutMs;

    mutable std::mutex tableMutex;
    // The index of an event is its id: 0 to 3 are the built-in events from OnInit, and added
    // events follow from EVENT_FIRST_ADDED on.
    std::vector<XEventPtr> table;

    // Set once OnInit succeeds and reset when the loop ends, so IsRunning reflects only the loop's
    // live span.
    XEventPtr running = std::make_shared<CXEvent>();
    // Set as the thread's last step, after running is reset.
    XEventPtr finished = std::make_shared<CXEvent>();
    // Wakes the wait even when the thread has no "Kill" event (yet).
    XEventPtr stopWake = std::make_shared<CXEvent>();
    // Checked at the top of each pass. Setting it does not cut short a pass already dispatching.
    std::atomic<bool> stop {false};
    // Set when the owner gave up waiting: the thread must not call into it.
    std::atomic<bool> abandoned {false};

    // -1 while waiting, otherwise the table index being handled.
    std::atomic<int> state {-1};
    std::atomic<long long> busyTime {0};
    std::atomic<int> eventCount {0};

    // Returns a copy so the wait never holds tableMutex. An event added during a wait is only
    // waited on from the next pass.
    std::vector<XEventPtr> Snapshot() const
    {
        std::lock_guard<std::mutex> lock(tableMutex);
        return table;
    }
    XEventPtr At(int index) const
    {
        std::lock_guard<std::mutex> lock(tableMutex);
        // Out-of-range indices, negatives included, give null rather than throwing.
        return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)] : nullptr;
    }
};

namespace {

const char* kSourceName = "XThread";
const char* kSourceExt = "cpp";

// Function-local statics are built on first use, so registration works even from other static
// objects' constructors.
std::mutex& RegistryMutex()
{
    static std::mutex m;
    return m;
}

std::vector<CXThread*>& Registry()
{
    static std::vector<CXThread*> r;
    return r;
}

long long Now100ns()
{
    using namespace std::chrono;
    // Monotonic clock in 100 ns units: 1.5 ms becomes 15000.
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() / 100;
}

} // namespace

CXThread::CXThread(int number, int timeoutMs) : m_iNumber(number)
{
    char name[32];
    // number 7 gives "PROC-07"; wider numbers are not cut, so 123 gives "PROC-123".
    std::snprintf(name, sizeof name, "PROC-%02d", number);
    m_sName = name;
    m_shared = std::make_shared<Shared>(m_sName, timeoutMs);
    Register();
}

CXThread::CXThread(const std::string& name, int timeoutMs) : m_sName(name)
{
    m_shared = std::make_shared<Shared>(m_sName, timeoutMs);
    Register();
}

void CXThread::Register()
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto& reg = Registry();
    // Once 1024 entries exist, a new thread is only logged: m_bRegistered stays false and its
    // registry number stays -1.
    if (reg.size() >= static_cast<size_t>(kMaxThreads)) {
        CLog::Instance().Write("Error: %s not registered, %d threads already exist\n", m_sName.c_str(), kMaxThreads);
        return;
    }
    // The position at the time of registration. Entries are not renumbered when earlier ones are
    // erased.
    m_iRegistryNumber = static_cast<int>(reg.size());
    reg.push_back(this);
    m_bRegistered = true;
}

CXThread::~CXThread()
{
    // Timers are destroyed first because each one signals this object from its own thread; they
    // must stop before this object does.
    for (int slot = 0; slot < kMaxTimers; ++slot)
        KillTimer(slot);
    Stop();
    // Still joinable only when destroyed from its own thread.
    if (m_thread.joinable())
        m_thread.detach();
    if (m_bRegistered) {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        auto& reg = Registry();
        for (auto it = reg.begin(); it != reg.end(); ++it)
            if (*it == this) {
                reg.erase(it);
                break;
            }
    }
}

XEventPtr CXThread::GetFinishedEvent() const
{
    return GetShared()->finished;
}

std::shared_ptr<CXThread::Shared> CXThread::GetShared() const
{
    std::lock_guard<std::mutex> lock(m_sharedLock);
    return m_shared;
}

void CXThread::OnExit()
{
    // Emptying the table lets a later Start's OnInit put the built-in events back at indices 0 to
    // 3 rather than after the old ones.
    auto sh = GetShared();
    std::lock_guard<std::mutex> lock(sh->tableMutex);
    sh->table.clear();
}

bool CXThread::OnInit()
{
    // The table is empty here, so these four take the indices EVENT_KILL to EVENT_TIMER in order.
    for (int i = 0; i < 4; ++i)
        AddEvent(std::make_shared<CXEvent>());
    return true;
}

void CXThread::OnEvent(const XEventPtr& event)
{
    (void)event;
}

void CXThread::OnUser() {}

void CXThread::OnTimeout() {}

void CXThread::OnTimerEvent()
{
    for (int slot = 0; slot < kMaxTimers; ++slot) {
        std::shared_ptr<CXThreadTimer> timer;
        {
            std::lock_guard<std::mutex> lock(m_timerLock);
            // The shared_ptr copy keeps the timer alive even if a handler kills its slot while
            // OnTimer runs.
            timer = m_timers[slot];
        }
        // Called outside the lock: a handler may add or kill timers.
        if (timer && timer->TakePending())
            OnTimer(slot, timer->GetParameter());
    }
}

void CXThread::OnTimer(int slot, int parameter)
{
    (void)slot;
    (void)parameter;
}

int CXThread::CompareName(const CXThread& other) const
{
    // Plain lexicographic std::string compare: negative, zero or positive.
    return m_sName.compare(other.m_sName);
}

const char* CXThread::StateName(int state)
{
    switch (state) {
    case -1:
        return "Wait";
    case EVENT_KILL:
        return "Kill";
    case EVENT_WAKEUP:
        return "Wakeup";
    case EVENT_USER:
        return "User";
    case EVENT_TIMER:
        return "Timer";
    default:
        // Any index from EVENT_FIRST_ADDED up is reported as "EVENT"; other negative values fall
        // back to "Wait".
        return state >= EVENT_FIRST_ADDED ? "EVENT" : "Wait";
    }
}

void CXThread::Dump(CBaseFile& context) const
{
    context.Print("\nTHREAD %03d: %s\n", m_iRegistryNumber, m_sName.c_str());
    bool running = IsRunning();
    context.Print("Status:\t%s\n", running ? "Running" : "InActive");
    if (!running)
        return;
    auto sh = GetShared();
    int events = sh->eventCount.load();
    // busyTime is in 100 ns units, so dividing by 10000 gives milliseconds: 5,000,000 units over
    // 50 events is 100000 per event, printed as 10.
    long long perEvent = events > 0 ? sh->busyTime.load() / events / 10000 : 0;
    context.Print("State:\t%s\n", StateName(sh->state.load()));
    context.Print("Handles:\t%d\n", GetHandleCount());
    context.Print("CPU/Event:\t%lld\n", perEvent);
    context.Print("Events:\t%d\n", events);
}

bool CXThread::Start()
{
    // A thread object that still exists counts as started, so Start never creates a second one.
    if (m_thread.joinable())
        return true;
    std::shared_ptr<Shared> sh;
    {
        std::lock_guard<std::mutex> lock(m_sharedLock);
        // The abandoned block is still used by the detached thread. A new block keeps the timeout
        // but starts with an empty table.
        if (m_shared->abandoned)
            m_shared = std::make_shared<Shared>(m_sName, m_shared->timeoutMs.load());
        sh = m_shared;
    }
    // Flags left over from a previous run are cleared before the new thread starts, so an old
    // finished cannot satisfy the start wait.
    sh->stop = false;
    sh->stopWake->Reset();
    sh->finished->Reset();
    // The thread gets sh by value, which keeps the block alive for as long as the thread runs.
    m_thread = std::thread(&CXThread::Body, sh, this);
    // A thread whose OnInit fails ends at once; no need to sit out the wait.
    return CXEvent::WaitAny({sh->running, sh->finished}, kStartWaitMs) == 0;
}

void CXThread::Stop()
{
    if (!m_thread.joinable())
        return;
    auto sh = GetShared();
    // The flag stops the loop after the current pass. stopWake also wakes a wait whose table has
    // no Kill event.
    sh->stop = true;
    if (auto kill = sh->At(EVENT_KILL))
        kill->Set();
    sh->stopWake->Set();
    // Waiting here for its own thread to finish would never return.
    if (m_thread.get_id() == std::this_thread::get_id()) {
        // Asked from one of its own handlers: the loop ends after this pass;
        // the owner's destructor joins it later.
        return;
    }
    // finished is only set after the loop ends, so the join does not block for long.
    if (sh->finished->Wait(kStopWaitMs)) {
        m_thread.join();
        return;
    }
    // A thread cannot be killed safely: leave it to finish on its own. It
    // keeps its shared state alive and makes no further calls into us.
    sh->abandoned = true;
    m_thread.detach();
    CLog::Instance().Write("Error: %s did not end within %d ms of Kill, left running\n", m_sName.c_str(),
                           kStopWaitMs);
}

bool CXThread::IsRunning() const
{
    return GetShared()->running->IsSet();
}

bool CXThread::AddEvent(const XEventPtr& event)
{
    auto sh = GetShared();
    {
        std::lock_guard<std::mutex> lock(sh->tableMutex);
        // Capped at kMaxEvents, 64 entries in all, the four built-in events included.
        if (sh->table.size() < static_cast<size_t>(kMaxEvents)) {
            sh->table.push_back(event);
            return true;
        }
    }
    CLog::Instance().Write("FATAL %s.%s(%d) AddEvent() Failed!\n", kSourceName, kSourceExt, __LINE__);
    return false;
}

XEventPtr CXThread::GetEvent(int index) const
{
    return GetShared()->At(index);
}

bool CXThread::SignalEvent(int index)
{
    XEventPtr e = GetEvent(index);
    // Returns false for an index with no event.
    if (!e)
        return false;
    e->Set();
    return true;
}

int CXThread::GetHandleCount() const
{
    auto sh = GetShared();
    std::lock_guard<std::mutex> lock(sh->tableMutex);
    return static_cast<int>(sh->table.size());
}

int CXThread::AddTimer(int milliseconds)
{
    int slot = -1;
    {
        std::lock_guard<std::mutex> lock(m_timerLock);
        for (int i = 0; i < kMaxTimers; ++i)
            if (!m_timers[i]) {
                slot = i;
                break;
            }
        if (slot < 0)
            return -1;
        // The timer is a CXThread whose wait timeout is the period, with this object as its owner.
        m_timers[slot] = std::make_shared<CXThreadTimer>(this, milliseconds);
        m_timers[slot]->SetParameter(0);
    }
    // Started outside the lock: the owner's loop may be reading the slots.
    std::shared_ptr<CXThreadTimer> timer;
    {
        std::lock_guard<std::mutex> lock(m_timerLock);
        // If the slot was killed between the two locks, timer is null and no start is tried.
        timer = m_timers[slot];
    }
    // A timer whose thread cannot run would never tick: the slot is freed.
    if (timer && !timer->Start()) {
        KillTimer(slot);
        CLog::Instance().Write("Error: %s: timer thread did not start %s.%s %d\n", m_sName.c_str(), kSourceName,
                               kSourceExt, __LINE__);
        return -1;
    }
    return slot;
}

bool CXThread::TakeTimerPending(int slot)
{
    if (slot < 0 || slot >= kMaxTimers)
        return false;
    std::lock_guard<std::mutex> lock(m_timerLock);
    // Clears the flag, so the next OnTimerEvent skips this slot unless a new tick comes first.
    return m_timers[slot] ? m_timers[slot]->TakePending() : false;
}

int CXThread::TimerParameter(int slot) const
{
    if (slot < 0 || slot >= kMaxTimers)
        return 0;
    std::lock_guard<std::mutex> lock(m_timerLock);
    return m_timers[slot] ? m_timers[slot]->GetParameter() : 0;
}

void CXThread::SetTimerParameter(int slot, int parameter)
{
    if (slot < 0 || slot >= kMaxTimers)
        return;
    std::lock_guard<std::mutex> lock(m_timerLock);
    if (m_timers[slot])
        m_timers[slot]->SetParameter(parameter);
}

void CXThread::KillTimer(int slot)
{
    if (slot < 0 || slot >= kMaxTimers)
        return;
    std::shared_ptr<CXThreadTimer> timer;
    {
        std::lock_guard<std::mutex> lock(m_timerLock);
        // Swapping moves the last slot reference into the local, which is released after the lock
        // is let go.
        timer.swap(m_timers[slot]);
    }
    // The timer's thread is stopped here, outside the lock (unless the
    // owner's loop still holds a reference, which then drops it).
}

int CXThread::GetTimeout() const
{
    return GetShared()->timeoutMs.load();
}

void CXThread::SetTimeout(int timeoutMs)
{
    GetShared()->timeoutMs = timeoutMs;
}

int CXThread::GetState() const
{
    return GetShared()->state.load();
}

long long CXThread::GetBusyTime() const
{
    return GetShared()->busyTime.load();
}

int CXThread::GetEventCount() const
{
    return GetShared()->eventCount.load();
}

int CXThread::GetRegisteredCount()
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    return static_cast<int>(Registry().size());
}

std::vector<std::string> CXThread::GetRegisteredNames()
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    std::vector<std::string> names;
    // Copies the names under the registry lock, so callers get a snapshot.
    for (CXThread* t : Registry())
        names.push_back(t->m_sName);
    return names;
}

void CXThread::Body(std::shared_ptr<Shared> sh, CXThread* self)
{
    // Every call into the owner goes through here: a handler that throws is
    // logged and the loop goes on; once the owner gave up on this thread no
    // further call is made.
    auto call = [&sh](auto&& handler) -> bool {
        if (sh->abandoned)
            return false;
        try {
            handler();
        } catch (const std::exception& e) {
            char what[256];
            // Copies what() into a bounded buffer, at most 255 characters, before logging.
            std::snprintf(what, sizeof what, "%s", e.what());
            CLog::Instance().Write("Error: %s: %s %s.%s %d\n", sh->name.c_str(), what, kSourceName, kSourceExt,
                                   __LINE__);
        } catch (...) {
            CLog::Instance().Write("Error: %s: unknown exception %s.%s %d\n", sh->name.c_str(), kSourceName,
                                   kSourceExt, __LINE__);
        }
        // False when Stop gave up during the handler, which tells the loop to make no further
        // calls.
        return !sh->abandoned;
    };

    bool ok = false;
    // If OnInit returns false or throws, ok stays false: the loop and OnExit are skipped and the
    // thread goes straight to setting finished.
    if (call([&] { ok = self->OnInit(); }) && ok) {
        sh->running->Set();
        while (!sh->stop && !sh->abandoned) {
            sh->state = -1;
            std::vector<XEventPtr> table = sh->Snapshot();
            const int n = static_cast<int>(table.size());
            // stopWake goes at index n. A result of n matches neither branch below, and the loop
            // condition then ends the loop.
            table.push_back(sh->stopWake);
            int k = CXEvent::WaitAny(table, sh->timeoutMs.load());
            const long long start = Now100ns();
            bool alive = true;
            if (k >= 0 && k < n) {
                // One pass over everything signalled, in index order.
                for (int i = k; i < n && alive; ++i) {
                    if (i != k && !table[static_cast<size_t>(i)]->IsSet())
                        continue;
                    XEventPtr event = table[static_cast<size_t>(i)];
                    // Reset comes before the handler, so a Set made during the handler is not lost
                    // and wakes the next wait.
                    event->Reset();
                    ++sh->eventCount;
                    sh->state = i;
                    switch (i) {
                    case EVENT_KILL:
                        // The rest of this pass is still dispatched; the loop ends at its next
                        // check.
                        sh->stop = true;
                        break;
                    case EVENT_WAKEUP:
                        break;
                    case EVENT_USER:
                        alive = call([&] { self->OnUser(); });
                        break;
                    case EVENT_TIMER:
                        alive = call([&] { self->OnTimerEvent(); });
                        break;
                    default:
                        alive = call([&] { self->OnEvent(event); });
                        break;
                    }
                }
            } else if (k < 0) {
                // A negative result is the timeout; a negative timeoutMs never gets here.
                alive = call([&] { self->OnTimeout(); });
            }
            // Busy time covers every handler and the timeout call, but not the wait.
            sh->busyTime += Now100ns() - start;
            if (!alive)
                break;
        }
        // Skipped by call when the owner has given up on this thread.
        call([&] { self->OnExit(); });
    }
    sh->state = -1;
    // running is reset before finished is set, so anyone woken by finished sees IsRunning false.
    sh->running->Reset();
    sh->finished->Set();
}
