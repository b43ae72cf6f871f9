/*
 * A CXThread whose wait timeout is its period: each timeout counts a tick, sets the pending flag
 * and signals the owner's Timer event.
 */
#include "foundation/XThreadTimer.h"

#include <cstdio>

namespace {
std::string TimerName(int periodMs, const CXThread* owner)
{
    char name[300];
    std::snprintf(name, sizeof name, "Timer(%d): %s", periodMs, owner ? owner->GetName().c_str() : "");
    return name;
}
} // namespace

CXThreadTimer::CXThreadTimer(CXThread* owner, int periodMs)
    : CXThread(TimerName(periodMs, owner), periodMs), m_pOwner(owner), m_iPeriod(periodMs)
{
}

CXThreadTimer::~CXThreadTimer()
{
    Stop();
}

void CXThreadTimer::OnTimeout()
{
    ++m_iTicks;
    m_bPending = true;
    if (m_pOwner)
        m_pOwner->SignalEvent(EVENT_TIMER);
}
