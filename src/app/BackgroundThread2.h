#pragma once

// The document's storage worker, "BackgroundThread": loads a planner into,
// or saves one from, its own transfer copies of the configuration and the
// events, so that the user-interface thread stays free while files or a
// database are read and written.
//
// Hand-over: the caller fills the transfer copies (for a save) while the
// worker is idle, then Begin() sets the target, clears done and signals
// "User". The worker runs the step and publishes its result by setting done
// last. The caller touches the transfer copies again only once IsDone().

#include "foundation/XEvent.h"
#include "foundation/XThread.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

class CXSysVar;

class CBackgroundThread2 : public CXThread
{
public:
    enum Direction { SAVE = 0, LOAD = 1 };
    static constexpr int kIdleTimeoutMs = 60000;

    explicit CBackgroundThread2(CXSysVar* vars);
    ~CBackgroundThread2() override;

    bool OnInit() override;
    void OnUser() override;

    // Starts an operation on path (a file name, taken literally). rebuild:
    // a database save writes a new database that replaces the file whole.
    // Without a running thread the step runs here, at once.
    void Begin(const std::string& path, Direction direction, bool rebuild = false);
    bool IsDone() const { return m_iDone.load(std::memory_order_acquire) != 0; }
    // Waits for done; timeoutMs < 0 waits without limit.
    bool WaitDone(int timeoutMs);
    // Valid once IsDone().
    bool Failed() const { return m_iFailed.load(std::memory_order_acquire) != 0; }
    // The file and the reason of a failure; valid once IsDone().
    std::string ErrorText() const;
    void MarkFailed() { m_iFailed = 1; }

    // The transfer copies: only while no operation runs.
    CPlannerProperties& Planner() { return m_Planner; }
    CPlannerData& Data() { return m_Data; }

    // Tests: runs on the worker right before it reads or writes anything
    // (after the caller's copy was handed over).
    void SetBeforeStepHook(std::function<void()> hook);

private:
    void Step();

    CPlannerProperties m_Planner;
    CPlannerData m_Data;
    std::string m_sTarget;
    bool m_bRebuild = false;
    int m_iDirection = LOAD;
    std::atomic<int> m_iDone {1};
    std::atomic<int> m_iFailed {0};
    std::string m_sError;
    XEventPtr m_DoneEvent = std::make_shared<CXEvent>(true);
    mutable std::mutex m_HookLock;
    std::function<void()> m_BeforeStep;
};
