/*
 * Tests for CXThread, a thread running an event loop, and for CXThreadTimer, which ticks into an
 * owning thread. Once started, the loop waits on four built-in events, named Kill, Wakeup, User
 * and Timer by StateName, and on any events added with AddEvent. It can also wait with an optional
 * timeout. Every thread is listed in a global registry and can report itself through Dump. Worker
 * records each handler call under a mutex, so the test thread can poll the calls with WaitFor
 * while the loop runs. XThreadLogTest points CLog at a per-process temporary file so tests can
 * check what the loop logged.
 */
#include "foundation/XThread.h"

#include "foundation/Log.h"
#include "foundation/StringParser.h"
#include "foundation/TraceFile.h"
#include "foundation/XThreadTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Polls until pred holds; generous, since the machine may be loaded.
bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit = 10s)
{
    // Checks pred, then the clock, every 2 ms; it returns false only when a check fails after the
    // deadline has passed.
    auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A worker whose handlers are set by each test and whose calls are recorded.
class Worker : public CXThread
{
public:
    // A timeout of -1 makes the loop wait without a timeout, as TimesOutOnlyWithATimeout shows.
    explicit Worker(const std::string& name, int timeoutMs = -1) : CXThread(name, timeoutMs) {}
    // Worker's members are destroyed before the base destructor runs, so stopping here keeps the
    // loop from calling handlers that use destroyed members.
    ~Worker() override { Stop(); }

    std::function<bool(Worker&)> init;
    std::function<void(Worker&)> user;
    std::function<void(int, int)> timer;
    std::function<void(const XEventPtr&)> event;

    bool OnInit() override
    {
        bool ok = CXThread::OnInit();
        // The base OnInit runs first, init runs even if it failed, and Start succeeds only if both
        // succeed.
        return init ? init(*this) && ok : ok;
    }
    void OnUser() override
    {
        Record("User");
        if (user)
            user(*this);
    }
    void OnTimeout() override { Record("Timeout"); }
    void OnTimerEvent() override
    {
        Record("TimerEvent");
        CXThread::OnTimerEvent();
    }
    void OnTimer(int slot, int parameter) override
    {
        Record("Timer " + std::to_string(slot) + " " + std::to_string(parameter));
        if (timer)
            timer(slot, parameter);
    }
    void OnEvent(const XEventPtr& e) override
    {
        Record("Event");
        if (event)
            event(e);
    }

    void Record(const std::string& what)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(what);
    }
    // Returns a copy, so callers can look through the calls without holding the lock while the
    // loop adds more.
    std::vector<std::string> Calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    int CountOf(const std::string& what) const
    {
        int n = 0;
        for (const auto& c : Calls())
            n += c == what;
        return n;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

// A CBaseFile that gathers Dump output in memory, so the exact text can be compared.
class CaptureFile : public CBaseFile
{
public:
    void Close() override {}
    bool Open() override { return true; }
    int Write(const std::string& text) override
    {
        m_text += text;
        return static_cast<int>(text.size());
    }
    std::string m_text;
};

// Sends the log to a temporary file for the tests that read it.
class XThreadLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the name keeps concurrent test processes from sharing one log file.
        m_path = (std::filesystem::temp_directory_path() /
                  ("tavora-xthread-" + std::to_string(::getpid()) + ".txt"))
                     .string();
        // Removing any leftover file means Log() shows only what this test wrote.
        std::filesystem::remove(m_path);
        CLog::Instance().SetPath(m_path);
    }
    void TearDown() override
    {
        CLog::Instance().SetPath("");
        std::filesystem::remove(m_path);
    }
    std::string Log() const
    {
        std::ifstream in(m_path);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string m_path;
};

} // namespace

TEST(XThread, EventsSignalledTogetherAreHandledInIndexOrderInOnePass)
{
    Worker w("pass");
    // Signalled before the first wait: both are pending together.
    w.init = [](Worker& self) {
        // Setting both events in OnInit makes them pending before the loop's first wait.
        self.GetEvent(CXThread::EVENT_TIMER)->Set();
        self.GetEvent(CXThread::EVENT_USER)->Set();
        return true;
    };
    int userCalls = 0;
    w.user = [&userCalls](Worker& self) {
        // Signalled again while its handler runs: handled once more later.
        if (++userCalls == 1)
            self.SignalEvent(CXThread::EVENT_USER);
    };
    ASSERT_TRUE(w.Start());
    // Idle with nothing pending: no further handler can run.
    ASSERT_TRUE(WaitFor([&] {
        // A state of -1 is Wait; with both built-in flags clear and three events counted, no
        // handler can still be pending.
        return w.GetEventCount() == 3 && w.GetState() == -1 && !w.GetEvent(CXThread::EVENT_USER)->IsSet()
            && !w.GetEvent(CXThread::EVENT_TIMER)->IsSet();
    }));
    // User, at the lower index, runs before Timer even though Timer was set first; the second User
    // comes from the re-signal during the first.
    EXPECT_EQ(w.Calls(), (std::vector<std::string> {"User", "TimerEvent", "User"}));
    EXPECT_EQ(w.GetEventCount(), 3);
    // Four handles for the built-in events, and no added events.
    EXPECT_EQ(w.GetHandleCount(), 4);
}

TEST(XThread, AddedEventsReachOnEventAndTheTableHoldsAtMost64)
{
    auto extra = std::make_shared<CXEvent>();
    Worker w("added");
    // The result of AddEvent becomes the result of OnInit, so a failed add fails Start.
    w.init = [&extra](Worker& self) { return self.AddEvent(extra); };
    XEventPtr seen;
    w.event = [&seen](const XEventPtr& e) { seen = e; };
    ASSERT_TRUE(w.Start());
    // The four built-in events plus the one added.
    EXPECT_EQ(w.GetHandleCount(), 5);
    extra->Set();
    ASSERT_TRUE(WaitFor([&] { return w.CountOf("Event") == 1; }));
    w.Stop();
    EXPECT_EQ(seen, extra);
    // The loop has cleared the added event after handling it.
    EXPECT_FALSE(extra->IsSet());
    // The table is dropped when the loop ends.
    EXPECT_EQ(w.GetHandleCount(), 0);
}

TEST_F(XThreadLogTest, AddEventBeyond64Fails)
{
    CXThread t("full", -1);
    // The thread is never started, so all kMaxEvents slots go to added events.
    for (int i = 0; i < CXThread::kMaxEvents; ++i)
        ASSERT_TRUE(t.AddEvent(std::make_shared<CXEvent>())) << i;
    EXPECT_FALSE(t.AddEvent(std::make_shared<CXEvent>()));
    EXPECT_EQ(t.GetHandleCount(), 64);
    // The failed add is logged as FATAL with the source file and line.
    EXPECT_NE(Log().find("FATAL XThread.cpp("), std::string::npos) << Log();
    EXPECT_NE(Log().find(") AddEvent() Failed!\n"), std::string::npos);
}

TEST(XThread, TimesOutOnlyWithATimeout)
{
    // This loop times out every 20 ms; the other loop never times out.
    Worker periodic("periodic", 20);
    Worker forever("forever", -1);
    ASSERT_TRUE(periodic.Start());
    ASSERT_TRUE(forever.Start());
    ASSERT_TRUE(WaitFor([&] { return periodic.CountOf("Timeout") >= 3; }));
    periodic.Stop();
    forever.Stop();
    EXPECT_EQ(forever.CountOf("Timeout"), 0);
    // Timeouts are not events.
    EXPECT_EQ(periodic.GetEventCount(), 1); // the Kill
}

TEST_F(XThreadLogTest, ThrowingHandlerIsLoggedAndTheThreadGoesOn)
{
    Worker w("thrower");
    int calls = 0;
    // The first call throws a standard exception, the second throws a non-standard value, and the
    // third returns normally.
    w.user = [&calls](Worker&) {
        ++calls;
        if (calls == 1)
            throw std::runtime_error("bad import");
        if (calls == 2)
            throw 42;
    };
    ASSERT_TRUE(w.Start());
    for (int i = 1; i <= 3; ++i) {
        w.SignalEvent(CXThread::EVENT_USER);
        ASSERT_TRUE(WaitFor([&] { return w.CountOf("User") == i; }));
    }
    ASSERT_TRUE(WaitFor([&] { return w.GetState() == -1; }));
    // The loop keeps running after both throws, and each throw is logged under the thread's name.
    EXPECT_TRUE(w.IsRunning());
    std::string log = Log();
    EXPECT_NE(log.find(" - Error: thrower: bad import XThread.cpp "), std::string::npos) << log;
    EXPECT_NE(log.find(" - Error: thrower: unknown exception XThread.cpp "), std::string::npos) << log;
}

TEST(XThread, StartStopAndRestart)
{
    Worker failing("failing");
    failing.init = [](Worker&) { return false; };
    auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(failing.Start());
    // A failed OnInit ends the thread at once; Start does not sit out its wait.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1500ms);
    EXPECT_FALSE(failing.IsRunning());

    Worker w("restart");
    EXPECT_FALSE(w.IsRunning());
    ASSERT_TRUE(w.Start());
    // Starting a thread that is already running counts as success.
    EXPECT_TRUE(w.Start()); // already started
    EXPECT_TRUE(w.IsRunning());
    w.Stop();
    EXPECT_FALSE(w.IsRunning());
    // The thread can be started again after Stop, and its handlers still run.
    ASSERT_TRUE(w.Start());
    w.SignalEvent(CXThread::EVENT_USER);
    EXPECT_TRUE(WaitFor([&] { return w.CountOf("User") == 1; }));
}

TEST(XThread, DumpShowsStatusAndCostPerEvent)
{
    CXThread idle("idle", -1);
    CaptureFile out;
    idle.Dump(out);
    // Before Start, Dump shows only the name and status; the registry number is padded to three
    // digits.
    EXPECT_EQ(out.m_text, StrFormat("\nTHREAD %03d: idle\nStatus:\tInActive\n", idle.GetRegistryNumber()));

    ASSERT_TRUE(idle.Start());
    CaptureFile running;
    idle.Dump(running);
    EXPECT_EQ(running.m_text, StrFormat("\nTHREAD %03d: idle\nStatus:\tRunning\nState:\tWait\nHandles:\t4\n"
                                        "CPU/Event:\t0\nEvents:\t0\n",
                                        idle.GetRegistryNumber()));

    Worker busy("busy");
    busy.user = [](Worker&) { std::this_thread::sleep_for(30ms); };
    ASSERT_TRUE(busy.Start());
    busy.SignalEvent(CXThread::EVENT_USER);
    ASSERT_TRUE(WaitFor([&] { return busy.GetEventCount() == 1 && busy.GetState() == -1; }));
    // At least the handler's sleep is counted, in 100-nanosecond units.
    EXPECT_GE(busy.GetBusyTime(), 300000);
    CaptureFile cost;
    busy.Dump(cost);
    size_t at = cost.m_text.find("CPU/Event:\t");
    ASSERT_NE(at, std::string::npos);
    // 11 is the length of "CPU/Event:\t"; 300000 units over one event read as 30, so the figure is
    // in milliseconds.
    EXPECT_GE(std::stoi(cost.m_text.substr(at + 11)), 30);
    EXPECT_NE(cost.m_text.find("Events:\t1\n"), std::string::npos);

    const char* names[] = {"Wait", "Kill", "Wakeup", "User", "Timer", "EVENT", "EVENT"};
    // States run from -1 to 5; states 4 and 5 both read "EVENT", the name for added events.
    for (int s = -1; s <= 5; ++s)
        EXPECT_STREQ(CXThread::StateName(s), names[s + 1]);
}

TEST(XThread, RegistryNumbersAndNames)
{
    const int base = CXThread::GetRegisteredCount();
    // A numbered thread is named "PROC-" plus the number in two digits; a named thread has number
    // -1.
    auto* a = new CXThread(7, -1);
    auto* b = new CXThread("second", -1);
    EXPECT_EQ(a->GetName(), "PROC-07");
    EXPECT_EQ(a->GetNumber(), 7);
    EXPECT_EQ(b->GetNumber(), -1);
    // Registry numbers follow construction order, counted from the entries already present.
    EXPECT_EQ(a->GetRegistryNumber(), base);
    EXPECT_EQ(b->GetRegistryNumber(), base + 1);
    // "PROC-07" sorts before "second" because uppercase letters come before lowercase ones.
    EXPECT_LT(a->CompareName(*b), 0);
    EXPECT_GT(b->CompareName(*a), 0);
    // Deleting a thread removes its registry entry.
    delete a;
    // Later entries move down; numbers already given stay.
    EXPECT_EQ(CXThread::GetRegisteredCount(), base + 1);
    EXPECT_EQ(CXThread::GetRegisteredNames().back(), "second");
    EXPECT_EQ(b->GetRegistryNumber(), base + 1);
    delete b;
    EXPECT_EQ(CXThread::GetRegisteredCount(), base);
}

TEST(XThreadTimer, TicksReachTheOwnerWithSlotAndParameter)
{
    Worker w("ticking");
    ASSERT_TRUE(w.Start());
    // The first timer takes slot 0 and ticks every 10 ms with parameter 0.
    int slot = w.AddTimer(10);
    ASSERT_EQ(slot, 0);
    ASSERT_TRUE(WaitFor([&] { return w.CountOf("Timer 0 0") >= 2; }));
    w.SetTimerParameter(slot, 5);
    EXPECT_EQ(w.TimerParameter(slot), 5);
    ASSERT_TRUE(WaitFor([&] { return w.CountOf("Timer 0 5") >= 1; }));
    w.KillTimer(slot);
    // KillTimer resets the slot's parameter and clears its pending flag.
    EXPECT_EQ(w.TimerParameter(slot), 0);
    EXPECT_FALSE(w.TakeTimerPending(slot));
}

TEST(XThreadTimer, TenSlotsThenMinusOneAndAFreedSlotIsReused)
{
    CXThread owner("owner", -1);
    const int base = CXThread::GetRegisteredCount();
    // Slots are handed out in order from 0 up to kMaxTimers - 1.
    for (int i = 0; i < CXThread::kMaxTimers; ++i)
        EXPECT_EQ(owner.AddTimer(1000), i);
    EXPECT_EQ(owner.AddTimer(1000), -1);
    // Each timer is a thread of its own.
    EXPECT_EQ(CXThread::GetRegisteredCount(), base + CXThread::kMaxTimers);
    std::vector<std::string> names = CXThread::GetRegisteredNames();
    // Each timer thread is named from its period and its owner's name.
    EXPECT_EQ(names.back(), "Timer(1000): owner");
    owner.KillTimer(4);
    owner.KillTimer(10); // ignored
    owner.KillTimer(-1); // ignored
    // AddTimer reuses the freed slot 4 ahead of any other.
    EXPECT_EQ(owner.AddTimer(500), 4);
}

TEST(XThreadTimer, TicksMergeWhileTheOwnerHasNotTakenThem)
{
    // The owner is never started, so nobody takes the flag.
    CXThread owner("sleeper", -1);
    int slot = owner.AddTimer(5);
    ASSERT_GE(slot, 0);
    // The first tick sets the flag, and taking it clears it.
    ASSERT_TRUE(WaitFor([&] { return owner.TakeTimerPending(slot); }));
    // A second timer built directly on the same owner, so its own flag and tick count can be read.
    CXThreadTimer probe(&owner, 5);
    ASSERT_TRUE(probe.Start());
    ASSERT_TRUE(WaitFor([&] { return probe.GetTickCount() >= 3; }));
    // Several ticks, one pending flag.
    EXPECT_TRUE(probe.TakePending());
    EXPECT_FALSE(probe.TakePending());
    EXPECT_EQ(probe.GetPeriod(), 5);
    // The timer's loop timeout equals its period.
    EXPECT_EQ(probe.GetTimeout(), 5);
    EXPECT_EQ(probe.GetOwner(), &owner);
}

TEST_F(XThreadLogTest, StopLeavesAStuckThreadAndTheOwnerCanBeDestroyed)
{
    // What the stuck handler uses lives outside the owner.
    auto gate = std::make_shared<CXEvent>();
    auto entered = std::make_shared<CXEvent>();
    auto left = std::make_shared<CXEvent>();
    // On the heap, so it can be deleted while its handler is still blocked.
    auto* w = new Worker("stuck");
    w->user = [gate, entered, left](Worker&) {
        // Copies on the handler's stack keep the events alive after the closure is destroyed along
        // with w.
        auto g = gate, e = entered, l = left; // the closure dies with the owner
        e->Set();
        g->Wait(-1);
        l->Set();
    };
    ASSERT_TRUE(w->Start());
    const XEventPtr finished = w->GetFinishedEvent();
    w->SignalEvent(CXThread::EVENT_USER);
    ASSERT_TRUE(entered->Wait(10000));
    // A timer keeps ticking into the owner until it is destroyed.
    ASSERT_GE(w->AddTimer(5), 0);
    auto before = std::chrono::steady_clock::now();
    w->Stop();
    // Stop gives up after about 1000 ms, matching the logged message.
    EXPECT_GE(std::chrono::steady_clock::now() - before, 900ms);
    EXPECT_NE(Log().find(" - Error: stuck did not end within 1000 ms of Kill"), std::string::npos) << Log();
    delete w;
    // The handler comes back to a loop whose owner is gone: it must end
    // without calling into it (the sanitizers would catch a use after free).
    gate->Set();
    ASSERT_TRUE(left->Wait(10000));
    // The finished event was copied before the delete, so it can still be waited on once the loop
    // ends.
    ASSERT_TRUE(finished->Wait(10000));
}
