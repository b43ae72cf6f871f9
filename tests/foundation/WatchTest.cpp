/*
 * Tests CWatch timing and the named CWatchList with clocks the test moves by hand. FakeWatch
 * overrides ReadClocks to read a shared FakeClock, and FakeWatchList overrides CreateWatch so
 * every watch the list makes by name uses that clock. Start and Stop by name measure one interval,
 * and only a Stop with true adds it to the count and average. DumpWatches prints each watch in the
 * dotted column layout of PrintColumns.
 */
#include "foundation/Watch.h"

#include "foundation/TraceFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Clocks the test moves by hand: wall clock in seconds, counter in
// microsecond ticks against the real frequency.
struct FakeClock {
    double wall = 1000.0;
    long long counter = 0;
};

class FakeWatch : public CWatch
{
public:
    FakeWatch(const std::string& name, FakeClock* clock) : CWatch(name), m_clock(clock) {}

protected:
    // CWatch reads time only through this hook, so moving the shared FakeClock is what makes time
    // pass for the watch.
    void ReadClocks(double& wallSeconds, long long& counter) const override
    {
        wallSeconds = m_clock->wall;
        counter = m_clock->counter;
    }

private:
    FakeClock* m_clock;
};

class FakeWatchList : public CWatchList
{
public:
    explicit FakeWatchList(FakeClock* clock) : m_clock(clock) {}

protected:
    // Each watch the list makes by name on Start comes from here, so it reads the test's clock.
    CWatch* CreateWatch(const std::string& name) override { return new FakeWatch(name, m_clock); }

private:
    FakeClock* m_clock;
};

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

// Counter ticks per second of the real high-resolution clock (nanoseconds).
constexpr long long kTicks = 1000000000LL;

} // namespace

TEST(Watch, AccumulatedTimingsAverageAndDumpInColumns)
{
    FakeClock clock;
    FakeWatchList watches(&clock);
    // Two accumulated intervals of 0.1 s and 0.3 s give count 2 and average 0.2.
    for (double seconds : {0.100, 0.300}) {
        watches.Start("GetDay()");
        clock.counter += static_cast<long long>(seconds * kTicks);
        clock.wall += seconds;
        watches.Stop("GetDay()", true);
    }
    // A stop without accumulation leaves the figures alone.
    watches.Start("GetDay()");
    // Five seconds go by on the counter only, and since this Stop passes false, count and average
    // stay as they were.
    clock.counter += 5 * kTicks;
    watches.Stop("GetDay()", false);

    CWatch* w = watches.Find("GetDay()");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(watches.GetSize(), 1);
    EXPECT_EQ(w->GetCount(), 2);
    EXPECT_NEAR(w->Average(), 0.200, 1e-9);

    // Starting a name creates its entry, so "unused" is dumped with 0.000 and count 0.
    watches.Start("unused");
    CaptureFile out;
    watches.DumpWatches(out);
    // "GetDay() " is 9 characters plus 22 dots and a blank, and "unused " is 7 plus 24 and a
    // blank; both values start at offset 32.
    EXPECT_EQ(out.m_text, "GetDay() " + std::string(22, '.') + " 0.200 (2)\n" + "unused " + std::string(24, '.') +
                              " 0.000 (0)\n");
}

TEST(Watch, DisabledListRecordsNothing)
{
    FakeClock clock;
    FakeWatchList watches(&clock);
    // With the list disabled, Start adds no entry, so GetSize stays 0 and Find returns null.
    watches.SetEnabled(false);
    watches.Start("CalcList()");
    watches.Stop("CalcList()", true);
    EXPECT_EQ(watches.GetSize(), 0);
    EXPECT_EQ(watches.Find("CalcList()"), nullptr);
}

TEST(Watch, LongIntervalsUseTheWallClockAndScaleApplies)
{
    struct Case {
        double wallSeconds;
        double counterSeconds;
        float scale;
        double elapsed;
        double average;
    };
    const Case cases[] = {
        {10.0, 9.5, 1.0f, 9.5, 9.5},   // up to 10 s: the counter
        {10.5, 3.0, 1.0f, 10.5, 10.5}, // beyond: the wall clock
        {2.0, 2.0, 2.0f, 4.0, 2.0},    // the scale counts in elapsed, not in the average
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wallSeconds);
        FakeClock clock;
        FakeWatch w("w", &clock);
        // A scale of 2 doubles Elapsed (2 s becomes 4 s) but leaves the average at 2 s.
        w.SetScale(c.scale);
        w.Start();
        clock.wall += c.wallSeconds;
        clock.counter += static_cast<long long>(c.counterSeconds * kTicks);
        EXPECT_NEAR(w.Elapsed(), c.elapsed, 1e-9); // running: start to now
        w.Stop(true);
        // Moving the wall clock after Stop must not change Elapsed, which is now fixed from start
        // to stop.
        clock.wall += 100;
        EXPECT_NEAR(w.Elapsed(), c.elapsed, 1e-9); // stopped: start to stop
        EXPECT_NEAR(w.Average(), c.average, 1e-9);
    }
}

TEST(Watch, UnnamedWatchesAreNumbered)
{
    CWatch a;
    CWatch b;
    // Unnamed watches are called "Watch" plus a number, and each new one takes the next number.
    ASSERT_EQ(a.GetName().substr(0, 5), "Watch");
    EXPECT_EQ(std::stoi(b.GetName().substr(5)), std::stoi(a.GetName().substr(5)) + 1);
    // A watch that has never accumulated averages 0.0, with no division by a zero count.
    EXPECT_EQ(CWatch().Average(), 0.0);
}
