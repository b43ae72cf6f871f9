/*
 * Times named sections with stopwatches that read both a wall clock and a steady high-resolution
 * counter. They are kept in a process-wide list that creates a watch the first time its name is
 * started or stopped. Each Stop with accumulate adds one scaled timing to the watch's total, which
 * Average and DumpWatches report.
 */
#include "foundation/Watch.h"

#include "foundation/TraceFile.h"

#include <atomic>
#include <chrono>
#include <cstdio>

namespace {
// Atomic, so watches made on several threads get distinct numbers; the named constructor takes a
// number too.
std::atomic<int> g_watchCounter {0};

std::string NextWatchName()
{
    char name[32];
    std::snprintf(name, sizeof name, "Watch%d", g_watchCounter++);
    return name;
}
} // namespace

// The frequency is den/num of steady_clock's period, its ticks per second, e.g. 1000000000 for
// nanoseconds.
CWatch::CWatch()
    : m_sName(NextWatchName()),
      m_llFrequency(std::chrono::steady_clock::period::den / std::chrono::steady_clock::period::num)
{
}

CWatch::CWatch(const std::string& name) : CWatch()
{
    m_sName = name;
}

void CWatch::ReadClocks(double& wallSeconds, long long& counter) const
{
    using namespace std::chrono;
    wallSeconds = duration<double>(system_clock::now().time_since_epoch()).count();
    counter = steady_clock::now().time_since_epoch().count();
}

void CWatch::Start()
{
    m_bRunning = true;
    ReadClocks(m_dStartWall, m_llStartCounter);
}

void CWatch::Stop(bool accumulate)
{
    // The clocks are read before running is cleared, so Elapsed below uses these stop readings.
    ReadClocks(m_dStopWall, m_llStopCounter);
    m_bRunning = false;
    if (accumulate) {
        m_dTotal += Elapsed();
        ++m_iCount;
    }
}

double CWatch::Elapsed() const
{
    double wall = m_dStopWall;
    long long counter = m_llStopCounter;
    if (m_bRunning)
        ReadClocks(wall, counter);
    double wallSeconds = wall - m_dStartWall;
    // E.g. 2500000 ticks at 1000000000 per second give 0.0025 s.
    double seconds = wallSeconds > 10.0 ? wallSeconds
                                        : static_cast<double>(counter - m_llStartCounter) /
                                              static_cast<double>(m_llFrequency);
    return seconds * m_fScale;
}

double CWatch::Average() const
{
    if (m_iCount == 0)
        return 0;
    // The total holds values already multiplied by the scale in Elapsed, so with an unchanged
    // scale this gives the plain seconds per timing.
    return m_dTotal * 1.0 / m_fScale / m_iCount;
}

CWatchList& CWatchList::Instance()
{
    static CWatchList list;
    return list;
}

CWatch* CWatchList::Find(const std::string& name) const
{
    for (CWatch* w : *this)
        if (w && w->GetName() == name)
            return w;
    return nullptr;
}

CWatch* CWatchList::FindOrAdd(const std::string& name)
{
    if (CWatch* w = Find(name))
        return w;
    CWatch* w = CreateWatch(name);
    Add(w);
    return w;
}

void CWatchList::Start(const std::string& name)
{
    if (m_bEnabled)
        FindOrAdd(name)->Start();
}

void CWatchList::Stop(const std::string& name, bool accumulate)
{
    if (m_bEnabled)
        FindOrAdd(name)->Stop(accumulate);
}

void CWatchList::DumpWatches(CBaseFile& file) const
{
    for (CWatch* w : *this)
        if (w)
            file.PrintColumns("%s\t%.3f (%d)\n", w->GetName().c_str(), w->Average(), w->GetCount());
}
