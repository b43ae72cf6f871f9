#pragma once

// Companion thread of a CXThread: every period it sets its pending flag and
// signals its owner's "Timer" event. Ticks that come while the flag is still
// set merge into one.

#include "foundation/XThread.h"

class CXThreadTimer : public CXThread
{
public:
    CXThreadTimer(CXThread* owner, int periodMs);
    ~CXThreadTimer() override;

    void OnTimeout() override;

    // Reads and clears the pending flag.
    bool TakePending() { return m_bPending.exchange(false); }
    bool IsPending() const { return m_bPending.load(); }
    int GetTickCount() const { return m_iTicks.load(); }
    int GetPeriod() const { return m_iPeriod; }
    int GetParameter() const { return m_iParameter.load(); }
    void SetParameter(int parameter) { m_iParameter = parameter; }
    CXThread* GetOwner() const { return m_pOwner; }

private:
    CXThread* m_pOwner;
    int m_iPeriod;
    std::atomic<int> m_iTicks {0};
    std::atomic<bool> m_bPending {false};
    std::atomic<int> m_iParameter {0};
};
