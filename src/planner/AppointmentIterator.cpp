// Occurrence stepping of events.
//
// FirstOccurrence takes the pattern apart once into day numbers and month
// indexes (CAppointmentIterator::Pattern); every later step finds the next
// occurrence day with integer arithmetic: daily patterns jump by their
// interval, weekly ones by whole weeks counted from the week (Sunday first)
// of the pattern's start, monthly and yearly ones go month by month through
// a bit set of the month's occurrence days. Nothing allocates.
//
// An occurrence is shown when it touches the range, so the search starts as
// far before the range as one occurrence lasts. No occurrence starts before
// the day of PatternStartDate, and every occurrence starts at the time of day
// of RecurrenceStartTime. A pattern that cannot occur (unknown type, mask
// outside 0..127, Instance outside 0..5, an impossible month or day, a date
// that is not valid) yields nothing.

#include "planner/RecurrenceKinds.h"
#include "planner/AppointmentIterator.h"
#include "planner/PlannerAppointment.h"

#include <algorithm>

namespace {

using Pattern = CAppointmentIterator::Pattern;

// 0 = Sunday .. 6 = Saturday; day 0 (30 December 1899) was a Saturday.
inline int WeekdayOf(long day)
{
    return static_cast<int>(((day + 6) % 7 + 7) % 7);
}

// Bits 1..len set.
inline uint32_t DaysUpTo(int len)
{
    return static_cast<uint32_t>((uint64_t {1} << (len + 1)) - 2);
}

// kEvery7[k]: bits k, k + 7, k + 14, ... up to 31.
constexpr uint32_t Every7(int k)
{
    uint32_t bits = 0;
    for (int d = k; d <= 31; d += 7)
        bits |= uint32_t {1} << d;
    return bits;
}
constexpr uint32_t kEvery7[8] = {0, Every7(1), Every7(2), Every7(3), Every7(4), Every7(5), Every7(6), Every7(7)};

inline int LowestBit(uint32_t bits)
{
    return __builtin_ctz(bits);
}

inline int HighestBit(uint32_t bits)
{
    return 31 - __builtin_clz(bits);
}

// Days (bits 1..len) of a month that pass the mask test.
uint32_t MaskDays(int mask, int len, int firstWeekday)
{
    if (mask == 0)
        return DaysUpTo(len);
    if (mask == kDayMaskLastDay)
        return uint32_t {1} << len;
    uint32_t bits = 0;
    for (int w = 0; w < 7; ++w)
        if (mask & (1 << w))
            bits |= kEvery7[1 + (w - firstWeekday + 7) % 7];
    return bits & DaysUpTo(len);
}

// Occurrence days (bits) of one month of a monthly or yearly pattern.
uint32_t MonthOccurrences(const Pattern& p, int year, int month)
{
    const int len = CPlannerTime::LastDayOfMonth(year, month);
    if (p.type == kRecursMonthly || p.type == kRecursYearly)
        return uint32_t {1} << std::min(p.dayOfMonth, len);
    uint32_t days = MaskDays(p.mask, len, WeekdayOf(PlannerDaysFromCivil(year, month, 1)));
    if (days == 0)
        return 0;
    switch (p.instance) {
    case 0: // no instance: the first matching day (from the start's day for yearly)
        if (p.type == kRecursYearNth)
            days &= ~((uint32_t {1} << std::min(p.startDayOfMonth, len)) - 1);
        return days & (0u - days);
    case 5: // last: the last matching day, or any matching day of the last week
        if (p.mask == kDayMaskAnyDay || p.mask == kDayMaskWeekdays || p.mask == kDayMaskWeekend)
            return uint32_t {1} << HighestBit(days);
        return days & ~((uint32_t {1} << (len - 6)) - 1);
    default:
        for (int i = 1; i < p.instance && days != 0; ++i)
            days &= days - 1;
        return days & (0u - days);
    }
}

bool DayPassesMask(int mask, long day)
{
    if (mask == 0)
        return true;
    if (mask == kDayMaskLastDay) {
        int y, m, d;
        PlannerCivilFromDays(day, y, m, d);
        return d == CPlannerTime::LastDayOfMonth(y, m);
    }
    return (mask >> WeekdayOf(day)) & 1;
}

// Each Next* returns the first occurrence day on or after `from` (which is
// not before the pattern's first day) and before p.limitDay, or -1.

long NextDaily(const Pattern& p, long from, long long& steps)
{
    const long long k = (static_cast<long long>(from) - p.firstDay + p.interval - 1) / p.interval;
    long long day = p.firstDay + k * p.interval;
    for (int misses = 0;;) {
        ++steps;
        if (day >= p.limitDay)
            return -1;
        if (DayPassesMask(p.mask, static_cast<long>(day)))
            return static_cast<long>(day);
        // Weekdays repeat after seven jumps; the month's last day does not.
        if (p.mask != kDayMaskLastDay && ++misses >= 7)
            return -1;
        day += p.interval;
    }
}

long NextWeekly(const Pattern& p, long from, long long& steps)
{
    const long long firstSunday = p.firstDay - WeekdayOf(p.firstDay);
    const long long period = 7 * p.interval;
    long long day = from;
    for (;;) {
        ++steps;
        long long sunday = day - WeekdayOf(static_cast<long>(day));
        const long long off = (sunday - firstSunday) % period;
        if (off != 0) {
            sunday += period - off;
            day = sunday;
        }
        if (day >= p.limitDay)
            return -1;
        long long found = -1;
        if (p.mask == 0) {
            found = day;
        } else if (p.mask == kDayMaskLastDay) {
            int y, m, d;
            PlannerCivilFromDays(static_cast<long>(day), y, m, d);
            const long long monthEnd = day + (CPlannerTime::LastDayOfMonth(y, m) - d);
            if (monthEnd <= sunday + 6)
                found = monthEnd;
        } else {
            const unsigned later = static_cast<unsigned>(p.mask) >> (day - sunday);
            if (later != 0)
                found = day + LowestBit(later);
        }
        if (found >= 0)
            return found < p.limitDay ? static_cast<long>(found) : -1;
        day = sunday + period;
    }
}

long NextMonthly(const Pattern& p, long from, long long& steps)
{
    int y, m, d;
    PlannerCivilFromDays(from, y, m, d);
    long long month = y * 12LL + (m - 1);
    PlannerCivilFromDays(p.limitDay, y, m, d);
    const long long lastMonth = y * 12LL + (m - 1);
    PlannerCivilFromDays(from, y, m, d);
    const bool yearly = p.type >= kRecursYearly;
    for (;;) {
        ++steps;
        long long skip;
        if (yearly) {
            skip = (p.monthOfYear - 1 - month % 12 + 12) % 12;
        } else {
            const long long off = (month - p.firstMonth) % p.interval;
            skip = off != 0 ? p.interval - off : 0;
        }
        if (skip != 0) {
            month += skip;
            d = 1;
        }
        if (month > lastMonth)
            return -1;
        y = static_cast<int>(month / 12);
        m = static_cast<int>(month % 12) + 1;
        const uint32_t days = MonthOccurrences(p, y, m) & ~((uint32_t {1} << d) - 1);
        if (days != 0) {
            const long day = PlannerDaysFromCivil(y, m, LowestBit(days));
            return day < p.limitDay ? day : -1;
        }
        month += yearly ? 12 : p.interval;
        d = 1;
    }
}

long NextDay(const Pattern& p, long from, long long& steps)
{
    switch (p.type) {
    case kRecursDaily: return NextDaily(p, from, steps);
    case kRecursWeekly: return NextWeekly(p, from, steps);
    default: return NextMonthly(p, from, steps);
    }
}

// Takes the pattern apart; leaves it empty when it cannot occur.
void Prepare(const CPlannerAppointment& ev, CAppointmentIterator& iter)
{
    Pattern& p = iter.m_pattern;
    p = Pattern();
    p.ready = true;
    const int type = ev.m_RecurrenceType;
    if (type < kRecursDaily || type > kRecursYearNth || type == 4)
        return;
    // GetParts also refuses a valid-status value outside the calendar (not a
    // number, year above 9999).
    int y, m, d, h, mi, s;
    if (!iter.m_rangeStart.GetParts(y, m, d, h, mi, s) || !iter.m_rangeEnd.GetParts(y, m, d, h, mi, s) ||
        !ev.m_PatternStartDate.GetParts(y, m, d, h, mi, s) || !(iter.m_rangeStart < iter.m_rangeEnd))
        return; // an empty range has nothing to touch
    if (ev.m_DayOfWeekMask < 0 || ev.m_DayOfWeekMask > kDayMaskLastDay)
        return;
    p.type = type;
    p.mask = ev.m_DayOfWeekMask;
    p.interval = ev.m_Interval < 1 ? 1 : ev.m_Interval;
    if (type == kRecursMonthNth || type == kRecursYearNth) {
        if (ev.m_Instance < 0 || ev.m_Instance > 5)
            return;
        // Only the month's last day passes mask 127: it has no second day.
        if (p.mask == kDayMaskLastDay && ev.m_Instance >= 2 && ev.m_Instance <= 4)
            return;
        p.instance = ev.m_Instance;
    }
    if (type == kRecursMonthly || type == kRecursYearly) {
        if (ev.m_DayOfMonth < 1)
            return;
        p.dayOfMonth = ev.m_DayOfMonth;
    }
    if (type >= kRecursYearly) {
        if (ev.m_MonthOfYear < 1 || ev.m_MonthOfYear > 12)
            return;
        p.monthOfYear = ev.m_MonthOfYear;
    }
    if (ev.m_NoEndDate == 0) {
        int ey, em, ed, eh, emi, es;
        if (!ev.m_PatternEndDate.GetParts(ey, em, ed, eh, emi, es))
            return;
        p.bounded = true;
        p.patternEnd = ev.m_PatternEndDate;
        p.endInclusive = type >= kRecursMonthly;
    }
    p.firstDay = ev.m_PatternStartDate.DayNumber();
    p.firstMonth = y * 12LL + (m - 1);
    p.startDayOfMonth = d;
    p.timeOfDay = ev.m_RecurrenceStartTime.IsValid() ? ev.m_RecurrenceStartTime.TimeOfDay() : 0.0;
    p.length = CPlannerTimeSpan((static_cast<double>(ev.m_RecurrenceDuration) - 60.0) / 1440.0);
    p.limitDay = iter.m_rangeEnd.DayNumber() + 1;
    if (p.bounded)
        p.limitDay = std::min(p.limitDay, p.patternEnd.DayNumber() + 1);
    p.empty = p.limitDay <= p.firstDay;
}

// The first occurrence on day `from` or later that touches the range.
bool Find(CAppointmentIterator& iter, long from, CPlannerTime& start, CPlannerTime& end)
{
    const Pattern& p = iter.m_pattern;
    if (from < p.firstDay)
        from = p.firstDay;
    for (;;) {
        ++iter.m_steps;
        if (from >= p.limitDay)
            return false;
        const long day = NextDay(p, from, iter.m_steps);
        if (day < 0)
            return false;
        const CPlannerTime s = CPlannerTime::FromDayNumber(day, p.timeOfDay);
        if (!(s < iter.m_rangeEnd))
            return false;
        if (p.bounded && (p.endInclusive ? s > p.patternEnd : s >= p.patternEnd))
            return false;
        const CPlannerTime e = s + p.length;
        if (iter.InRange(s, e)) {
            start = s;
            end = e;
            iter.m_cursor = s;
            return true;
        }
        from = day + 1;
        // An end past the last representable day only gets later: the
        // occurrences until the range starts cannot touch it.
        if (!e.IsValid() && s < iter.m_rangeStart)
            from = std::max(from, iter.m_rangeStart.DayNumber() - 1);
    }
}

} // namespace

bool CPlannerAppointment::FirstOccurrence(CAppointmentIterator& iter, CPlannerTime& start, CPlannerTime& end) const
{
    m_iDayStep = 0;
    iter.m_cursor = iter.m_rangeStart;
    iter.m_steps = 0;
    iter.m_pattern.ready = false;
    if (!m_IsRecurring) {
        start = m_dateStart;
        end = m_dateEnd;
        return iter.InRange(start, end);
    }
    Prepare(*this, iter);
    const Pattern& p = iter.m_pattern;
    if (p.empty)
        return false;
    // An occurrence that began before the range and still lasts is shown too.
    long from = p.firstDay;
    if (p.length.m_span > 0.0) {
        const CPlannerTime earliest = iter.m_rangeStart - p.length;
        if (earliest.IsValid())
            from = std::max(from, earliest.DayNumber() - 1);
    } else {
        from = std::max(from, iter.m_rangeStart.DayNumber() - 1);
    }
    return Find(iter, from, start, end);
}

bool CPlannerAppointment::NextOccurrence(CAppointmentIterator& iter, CPlannerTime& start, CPlannerTime& end) const
{
    if (!m_IsRecurring)
        return false; // a single event has exactly one occurrence
    if (!iter.m_pattern.ready)
        Prepare(*this, iter);
    if (iter.m_pattern.empty)
        return false;
    const CPlannerTime prev = iter.m_cursor;
    if (!prev.IsValid())
        return false;
    if (!Find(iter, prev.DayNumber() + 1, start, end))
        return false;
    return start != prev;
}
