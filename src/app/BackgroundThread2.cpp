/*
 * Runs one load or save of a planner on the worker thread and publishes its outcome through two
 * atomics and an event. Begin records the target and direction, clears done and signals the
 * worker; OnUser then calls Step. Step writes m_sError and m_iFailed before it stores done with
 * release order and sets the event, so a caller that sees IsDone reads a complete result. WaitDone
 * combines the event with the flag.
 */
#include "app/BackgroundThread2.h"

#include "foundation/Log.h"
#include "foundation/XFile.h"
#include "foundation/XSysVar.h"

// The planner's properties are tied to this thread's own data copy and to the shared system
// variables.
CBackgroundThread2::CBackgroundThread2(CXSysVar* vars) : CXThread("BackgroundThread", -1)
{
    m_Planner.SetSysVar(vars);
    m_Planner.SetPlannerData(&m_Data);
}

CBackgroundThread2::~CBackgroundThread2()
{
    // The step uses the transfer copies: the thread ends before they go.
    Stop();
}

bool CBackgroundThread2::OnInit()
{
    if (!CXThread::OnInit())
        return false;
    // The worker wakes at least once every kIdleTimeoutMs even when no signal comes.
    SetTimeout(kIdleTimeoutMs);
    return true;
}

void CBackgroundThread2::OnUser()
{
    Step();
}

void CBackgroundThread2::SetBeforeStepHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(m_HookLock);
    m_BeforeStep = std::move(hook);
}

void CBackgroundThread2::Begin(const std::string& path, Direction direction, bool rebuild)
{
    // Written before done is cleared and "User" signalled: the worker reads
    // them only after it saw the signal.
    m_sTarget = path;
    m_iDirection = direction;
    m_bRebuild = rebuild;
    m_sError.clear();
    m_iFailed.store(0, std::memory_order_relaxed);
    m_DoneEvent->Reset();
    // The release store publishes the fields written above before the worker can see the signal.
    m_iDone.store(0, std::memory_order_release);
    // If the thread is not running or the signal cannot be raised, the step runs inline after a
    // log line, so Begin still leaves done set.
    if (IsRunning() && SignalEvent(EVENT_USER))
        return;
    CLog::Instance().Write("Error: %s is not running; the step runs on the caller's thread\n", GetName().c_str());
    Step();
}

bool CBackgroundThread2::WaitDone(int timeoutMs)
{
    // The event alone is not enough: done must also read as set.
    return m_DoneEvent->Wait(timeoutMs) && IsDone();
}

std::string CBackgroundThread2::ErrorText() const
{
    return m_sError;
}

void CBackgroundThread2::Step()
{
    // A signal without an operation handed over (a spurious wake) does nothing.
    if (IsDone())
        return;
    // The hook is copied under the lock and called outside it, so a hook that calls
    // SetBeforeStepHook does not deadlock.
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(m_HookLock);
        hook = m_BeforeStep;
    }
    if (hook)
        hook();
    // Cleared first, so any error read below belongs to this step.
    CXFile::ClearLastError();
    const std::string literal = CXSysVar::EscapeLiteral(m_sTarget);
    bool ok = false;
    try {
        if (m_iDirection == LOAD) {
            ok = m_Planner.Read(literal);
        } else if (CPlannerProperties::IsDatabasePath(m_sTarget)) {
            ok = m_Planner.SaveDatabase(literal, m_bRebuild);
        } else {
            ok = m_Planner.SaveConfig(literal, false);
        }
    } catch (const std::exception& e) {
        CXFile::SetLastError(m_sTarget, e.what());
        ok = false;
    }
    if (!ok) {
        m_sError = CXFile::LastError();
        // If nothing recorded a reason, a generic message naming the target and the direction is
        // used instead.
        if (m_sError.empty())
            m_sError = "'" + m_sTarget + "': " + (m_iDirection == LOAD ? "it cannot be read" : "it cannot be written");
        CLog::Instance().Write("Error: %s %s failed: %s\n", GetName().c_str(), m_iDirection == LOAD ? "load" : "save",
                               m_sError.c_str());
    }
    m_iFailed.store(ok ? 0 : 1, std::memory_order_relaxed);
    // Done is stored last so that Failed and ErrorText are valid once it reads as set.
    m_iDone.store(1, std::memory_order_release);
    m_DoneEvent->Set();
}
