#pragma once

// Small helpers shared by the recurrence tests: a pattern builder and a pass
// of the generator collected into a list.

#include "planner/PlannerAppointment.h"

#include <string>
#include <vector>

namespace rtest {

inline CPlannerTime T(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return CPlannerTime(y, mo, d, h, mi, s);
}

// A recurring all-day event: occurrences start at 00:00 and end at 23:00.
inline CPlannerAppointment Pattern(int type, const CPlannerTime& patternStart, int interval = 1, int mask = 0,
                                   int instance = 1, int dayOfMonth = 1, int monthOfYear = 1)
{
    CPlannerAppointment ev;
    ev.m_IsRecurring = 1;
    ev.m_RecurrenceType = type;
    ev.m_PatternStartDate = patternStart;
    ev.m_PatternEndDate = T(2099, 12, 31);
    ev.m_NoEndDate = 1;
    ev.m_Interval = interval;
    ev.m_DayOfWeekMask = mask;
    ev.m_Instance = instance;
    ev.m_DayOfMonth = dayOfMonth;
    ev.m_MonthOfYear = monthOfYear;
    ev.m_RecurrenceStartTime = T(2000, 1, 1);
    ev.m_RecurrenceDuration = 1440;
    ev.m_dateStart = patternStart;
    ev.m_dateEnd = patternStart + CPlannerTimeSpan(1.0);
    return ev;
}

struct Occurrence
{
    CPlannerTime start, end;
};

struct Pass
{
    std::vector<Occurrence> occurrences;
    long long steps = 0;
};

// One pass over [rangeStart, rangeEnd); stops after `cap` occurrences so a
// faulty generator fails the test instead of hanging it.
inline Pass Collect(const CPlannerAppointment& ev, const CPlannerTime& rangeStart, const CPlannerTime& rangeEnd,
                    size_t cap = 2000000)
{
    Pass pass;
    CAppointmentIterator iter(rangeStart, rangeEnd);
    CPlannerTime s, e;
    bool ok = ev.FirstOccurrence(iter, s, e);
    while (ok && pass.occurrences.size() < cap) {
        pass.occurrences.push_back({s, e});
        ok = ev.NextOccurrence(iter, s, e);
    }
    pass.steps = iter.GetSteps();
    return pass;
}

inline std::vector<std::string> Days(const Pass& pass, const char* format = "%Y-%m-%d")
{
    std::vector<std::string> out;
    for (const Occurrence& o : pass.occurrences)
        out.push_back(o.start.Format(format));
    return out;
}

inline std::vector<std::string> Days(const CPlannerAppointment& ev, const CPlannerTime& rangeStart,
                                     const CPlannerTime& rangeEnd, const char* format = "%Y-%m-%d")
{
    return Days(Collect(ev, rangeStart, rangeEnd), format);
}

} // namespace rtest
