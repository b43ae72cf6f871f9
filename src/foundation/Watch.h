#pragma once

// Named stopwatches for timing the page builder and the drawing code, and
// the list that holds them. The list has an enabled flag; when it is off,
// starting and stopping watches does nothing.

#include "foundation/ExtendedObject.h"

#include <string>

class CBaseFile;

class CWatch : public CExtendedObject
{
public:
    // Named "Watch%d" from a process-wide counter.
    CWatch();
    explicit CWatch(const std::string& name);

    void Start();
    // Stops; with accumulate, adds the elapsed seconds to the total and
    // counts one timing.
    void Stop(bool accumulate);

    // Seconds from start to now (running) or to stop. Beyond 10 seconds of
    // wall-clock time the wall clock is used, below it the high-resolution
    // counter; the result is multiplied by the scale.
    double Elapsed() const;
    // total / scale / count, 0 without timings.
    double Average() const;

    const std::string& GetName() const { return m_sName; }
    void SetName(const std::string& name) { m_sName = name; }
    bool IsRunning() const { return m_bRunning; }
    double GetTotal() const { return m_dTotal; }
    int GetCount() const { return m_iCount; }
    float GetScale() const { return m_fScale; }
    void SetScale(float scale) { m_fScale = scale; }

protected:
    // Wall clock in seconds and high-resolution counter ticks (tests
    // replace the clocks).
    virtual void ReadClocks(double& wallSeconds, long long& counter) const;

private:
    std::string m_sName;
    bool m_bRunning = false;
    double m_dStartWall = 0;
    double m_dStopWall = 0;
    long long m_llStartCounter = 0;
    long long m_llStopCounter = 0;
    long long m_llFrequency;
    double m_dTotal = 0;
    int m_iCount = 0;
    float m_fScale = 1.0f;
};

class CWatchList : public CTypedPtrArray<CWatch>
{
public:
    // The program's own list.
    static CWatchList& Instance();

    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }

    // The watch of that exact name, or null.
    CWatch* Find(const std::string& name) const;

    // When enabled: finds or creates the watch and starts it.
    void Start(const std::string& name);
    // When enabled: finds or creates the watch and stops it.
    void Stop(const std::string& name, bool accumulate);

    // One line per watch, "name<tab>average (count)", aligned in columns.
    void DumpWatches(CBaseFile& file) const;

protected:
    // Makes the watches this list adds (tests supply watches with their own
    // clocks).
    virtual CWatch* CreateWatch(const std::string& name) { return new CWatch(name); }

private:
    CWatch* FindOrAdd(const std::string& name);
    bool m_bEnabled = true;
};
