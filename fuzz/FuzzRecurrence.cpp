// The occurrence generator on fuzzed pattern fields over a fuzzed range. It
// must end: a pass that needs more steps than the range's days and the
// occurrences it yields allow (a few steps each) is reported as a finding,
// and so is an occurrence out of order.
#include "planner/PlannerAppointment.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Reader
{
    const uint8_t* p;
    size_t n;

    uint32_t U32()
    {
        uint32_t v = 0;
        const size_t k = n < 4 ? n : 4;
        std::memcpy(&v, p, k);
        p += k;
        n -= k;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint8_t U8()
    {
        if (n == 0)
            return 0;
        --n;
        return *p++;
    }

    // Small values (from `low` on) most of the time, any 32-bit value now
    // and then.
    int32_t Field(int32_t small, int32_t low = 0)
    {
        const uint8_t how = U8();
        const int32_t raw = I32();
        return how < 224 ? static_cast<int32_t>(static_cast<uint32_t>(raw) % static_cast<uint32_t>(small)) + low
                         : raw;
    }

    // A date a few hundred years around today, or anything, with any status.
    CPlannerTime Time()
    {
        const uint8_t how = U8();
        const int32_t raw = I32();
        const uint8_t frac = U8();
        CPlannerTime t;
        if (how < 200)
            t.m_dt = 36000 + static_cast<double>(raw % 200000) + frac / 256.0;
        else if (how < 240)
            t.m_dt = static_cast<double>(raw % 3000000) + frac / 256.0;
        else if (how < 250)
            t.m_dt = how == 245 ? std::nan("") : (how == 246 ? HUGE_VAL : static_cast<double>(raw) * 1e6);
        else
            t.m_status = how == 250 ? CPlannerTime::invalid : CPlannerTime::null;
        return t;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader r {data, size};
    CPlannerAppointment ev;
    ev.m_IsRecurring = r.U8() % 8 != 0;
    ev.m_RecurrenceType = r.Field(8);
    ev.m_Interval = r.Field(6, -1);
    ev.m_DayOfWeekMask = r.Field(130);
    ev.m_Instance = r.Field(7, -1);
    ev.m_DayOfMonth = r.Field(33);
    ev.m_MonthOfYear = r.Field(14);
    ev.m_NoEndDate = r.U8() % 2;
    ev.m_RecurrenceDuration = r.Field(5000);
    ev.m_PatternStartDate = r.Time();
    ev.m_PatternEndDate = r.Time();
    ev.m_RecurrenceStartTime = r.Time();
    ev.m_dateStart = r.Time();
    ev.m_dateEnd = r.Time();
    const CPlannerTime from = r.Time();
    const CPlannerTime to = r.U8() % 4 == 0 ? CPlannerTime(3000, 1, 1) : r.Time();

    CAppointmentIterator iter(from, to);
    CPlannerTime s, e, prev;
    long long yielded = 0;
    for (bool ok = ev.FirstOccurrence(iter, s, e); ok && yielded < 20000; ok = ev.NextOccurrence(iter, s, e)) {
        if (ev.m_IsRecurring && yielded > 0 && !(prev < s))
            std::abort(); // out of order or repeated
        if (ev.m_IsRecurring && !iter.InRange(s, e))
            std::abort(); // yielded without touching the range
        prev = s;
        ++yielded;
    }
    // A daily pattern with a day mask may pass over six days of its
    // interval for every one it yields, so the work per occurrence is
    // bounded by a constant, not by one.
    const double days = from.IsValid() && to.IsValid() && to > from ? (to - from).GetTotalDays() : 0.0;
    if (static_cast<double>(iter.GetSteps()) > 3.0 * days + 10.0 * static_cast<double>(yielded) + 64.0)
        std::abort(); // more steps than the range and the yield explain
    (void)ev.GetNextStart(from);
    int instanceDay = 0;
    (void)ev.MatchesDay(from);
    (void)ev.InstanceOf(from, instanceDay);
    CPlannerTime stepped = from;
    (void)ev.StepToMatch(stepped);
    (void)ev.RecurrenceToText();
    (void)ev.DayListText();
    (void)ev.DayWord();
    return 0;
}
