// Occurrences of every kind of pattern, on pages starting in every month of
// two years, against a plain day-by-day reading of the pattern's definition
// and, where an iCalendar rule can say the same, against libical.

#include "RecurrenceHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#ifdef TAVORA_HAVE_LIBICAL
#include <libical/ical.h>
#endif

using namespace rtest;

namespace {

// Each day of the week has one bit, at the index Weekday returns (Sunday 0), so MaskTest can shift
// by it. The other masks used below have special meanings: 62 is Monday to Friday, 65 is Saturday
// and Sunday, and MaskTest reads 127 as "the month's last day", not as all seven days.
constexpr int kSun = 1, kMon = 2, kTue = 4, kWed = 8, kThu = 16, kFri = 32, kSat = 64;

// One pattern under test. The name is printed with any failure. A null rrule means the case is
// only checked against Reference.
struct Case
{
    const char* name;
    CPlannerAppointment ev;
    const char* rrule; // the same pattern as an iCalendar rule, or null
};

// Only the time of day of the start time matters to Reference, which combines it with each
// occurrence day. Tests may then overlap occurrences with midnight or with the page edges.
CPlannerAppointment With(CPlannerAppointment ev, int durationMinutes, int hour, int minute)
{
    ev.m_RecurrenceDuration = durationMinutes;
    ev.m_RecurrenceStartTime = T(2001, 1, 1, hour, minute);
    return ev;
}

// Clearing NoEndDate makes the end date count. Reference treats it as exclusive for types 0 and 1
// and as inclusive for the other types.
CPlannerAppointment Until(CPlannerAppointment ev, const CPlannerTime& end)
{
    ev.m_NoEndDate = 0;
    ev.m_PatternEndDate = end;
    return ev;
}

// The types are 0 daily, 1 weekly, 2 monthly on a day, 3 monthly by instance, 5 yearly on a day
// and 6 yearly by instance. An instance of 5 means "last". In the rules,
// BYMONTHDAY=28,29,30;BYSETPOS=-1 picks the 30th or the month's last day when it is shorter, which
// matches Reference's min(day, length).
std::vector<Case> Cases()
{
    return {
        {"daily", Pattern(0, T(2023, 3, 14)), "FREQ=DAILY"},
        {"every 3 days", Pattern(0, T(2023, 11, 29), 3), "FREQ=DAILY;INTERVAL=3"},
        {"every 10 days, 2 days long", With(Pattern(0, T(2024, 2, 27), 10), 2 * 1440, 0, 0), nullptr},
        {"every weekday", Pattern(0, T(2023, 1, 2), 1, 62), "FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR"},
        {"month ends, daily", Pattern(0, T(2023, 1, 31), 1, 127), "FREQ=MONTHLY;BYMONTHDAY=-1"},
        {"daily until", Until(Pattern(0, T(2024, 1, 1), 2), T(2024, 9, 9)), nullptr},
        {"weekly", Pattern(1, T(2023, 1, 2), 1, kMon | kWed | kFri), "FREQ=WEEKLY;WKST=SU;BYDAY=MO,WE,FR"},
        {"every 2 weeks from a Thursday", Pattern(1, T(2023, 6, 1), 2, kTue | kThu | kSat),
         "FREQ=WEEKLY;INTERVAL=2;WKST=SU;BYDAY=TU,TH,SA"},
        {"every 3 weeks on Sunday", Pattern(1, T(2024, 3, 3), 3, kSun), "FREQ=WEEKLY;INTERVAL=3;WKST=SU;BYDAY=SU"},
        {"every 2 weeks, any day", Pattern(1, T(2023, 12, 31), 2, 0), nullptr},
        {"weekly on month ends", Pattern(1, T(2023, 2, 5), 2, 127), nullptr},
        {"weekly, timed, across midnight", With(Pattern(1, T(2023, 1, 6), 1, kFri), 300, 22, 30),
         "FREQ=WEEKLY;WKST=SU;BYDAY=FR"},
        {"monthly on 31", Pattern(2, T(2023, 1, 31), 1, 0, 1, 31), "FREQ=MONTHLY;BYMONTHDAY=-1"},
        {"every 2 months on 15, started after the 15th", Pattern(2, T(2023, 3, 20), 2, 0, 1, 15), nullptr},
        {"every 5 months on 30", Pattern(2, T(2023, 4, 30), 5, 0, 1, 30),
         "FREQ=MONTHLY;INTERVAL=5;BYMONTHDAY=28,29,30;BYSETPOS=-1"},
        {"monthly on 29", Pattern(2, T(2023, 1, 29), 1, 0, 1, 29), "FREQ=MONTHLY;BYMONTHDAY=28,29;BYSETPOS=-1"},
        {"first Monday", Pattern(3, T(2023, 1, 2), 1, kMon, 1), "FREQ=MONTHLY;BYDAY=1MO"},
        {"second Tuesday every 2 months", Pattern(3, T(2023, 2, 14), 2, kTue, 2),
         "FREQ=MONTHLY;INTERVAL=2;BYDAY=2TU"},
        {"last Friday every 3 months", Pattern(3, T(2023, 1, 27), 3, kFri, 5), "FREQ=MONTHLY;INTERVAL=3;BYDAY=-1FR"},
        {"last weekday", Pattern(3, T(2023, 1, 31), 1, 62, 5), "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
        {"third weekend day", Pattern(3, T(2023, 1, 8), 1, 65, 3), "FREQ=MONTHLY;BYDAY=SA,SU;BYSETPOS=3"},
        {"fourth day", Pattern(3, T(2023, 1, 4), 1, 0, 4), "FREQ=MONTHLY;BYMONTHDAY=4"},
        {"last day every 2 months", Pattern(3, T(2023, 1, 31), 2, 0, 5), "FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=-1"},
        {"first month end", Pattern(3, T(2023, 5, 31), 1, 127, 1), "FREQ=MONTHLY;BYMONTHDAY=-1"},
        {"no instance, Wednesday", Pattern(3, T(2023, 3, 1), 1, kWed, 0), "FREQ=MONTHLY;BYDAY=1WE"},
        {"last Monday or Thursday", Pattern(3, T(2023, 1, 1), 1, kMon | kThu, 5), nullptr},
        {"second Sunday, started after it", Pattern(3, T(2023, 4, 20), 1, kSun, 2), nullptr},
        {"monthly by instance until", Until(Pattern(3, T(2023, 1, 1), 1, kWed, 3), T(2024, 10, 16)), nullptr},
        {"29 February", Pattern(5, T(2024, 2, 29), 1, 0, 1, 29, 2),
         "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=28,29;BYSETPOS=-1"},
        {"Christmas", Pattern(5, T(2022, 12, 25), 1, 0, 1, 25, 12), "FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=25"},
        {"yearly, starting later", Pattern(5, T(2025, 6, 1), 7, 0, 1, 31, 1), nullptr},
        {"yearly on 31 in April", Pattern(5, T(2023, 4, 30), 1, 0, 1, 31, 4), "FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=30"},
        {"fourth Thursday of November", Pattern(6, T(2022, 11, 24), 1, kThu, 4, 1, 11),
         "FREQ=YEARLY;BYMONTH=11;BYDAY=4TH"},
        {"last Monday of May", Pattern(6, T(2023, 5, 29), 1, kMon, 5, 1, 5), "FREQ=YEARLY;BYMONTH=5;BYDAY=-1MO"},
        {"first weekday of September", Pattern(6, T(2023, 9, 1), 1, 62, 1, 1, 9),
         "FREQ=YEARLY;BYMONTH=9;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1"},
        {"yearly no instance, Friday from the 20th", Pattern(6, T(2023, 3, 20), 1, kFri, 0, 1, 3), nullptr},
        {"yearly by instance until", Until(Pattern(6, T(2023, 1, 1), 1, kSat, 2, 1, 7), T(2025, 7, 12)), nullptr},
    };
}

// --- the pattern's definition, day by day ---

int Weekday(const CPlannerTime& day) // 0 = Sunday
{
    // The 1-based result is shifted down so that Sunday is 0.
    return day.GetDayOfWeek() - 1;
}

// Example: kMon | kWed is 10 and a Wednesday has weekday 3, so 10 >> 3 is 1 and the day matches. A
// mask with only bits above 64 never matches, because the shift is at most 6.
bool MaskTest(int mask, const CPlannerTime& day)
{
    if (mask == 0)
        return true;
    if (mask == 127)
        return day.GetDay() == CPlannerTime::LastDayOfMonth(day.GetYear(), day.GetMonth());
    return (mask >> Weekday(day)) & 1;
}

// The day of the month of a by-instance pattern in a month (0: none); for
// "last" with a mask of several single days, every matching day of the last
// week counts.
bool IsInstanceDay(const CPlannerAppointment& ev, int year, int month, int day)
{
    // These are the days of the month that pass the mask, in ascending order; the instance cases
    // below index into this list.
    std::vector<int> matching;
    const int len = CPlannerTime::LastDayOfMonth(year, month);
    for (int d = 1; d <= len; ++d)
        if (MaskTest(ev.m_DayOfWeekMask, T(year, month, d)))
            matching.push_back(d);
    // An unusable mask such as 128 leaves the list empty, so the month has no instance day.
    if (matching.empty())
        return false;
    const int mask = ev.m_DayOfWeekMask;
    switch (ev.m_Instance) {
    // Instance 0 means the first matching day on or after `from`. For a yearly pattern, `from` is
    // the pattern start's day, clamped to the month's length. Example: "yearly no instance, Friday
    // from the 20th" in March 2023 has Fridays 3, 10, 17, 24 and 31, so it picks the 24th.
    case 0: {
        const int from = ev.m_RecurrenceType == 6 ? std::min(ev.m_PatternStartDate.GetDay(), len) : 1;
        for (int d : matching)
            if (d >= from)
                return d == day;
        return false;
    }
    // For the special masks "last" is the single last matching day. For other masks, every
    // matching day of the final seven days counts. In March 2024 those days are 25 to 31, so "last
    // Monday or Thursday" yields both the 25th and the 28th.
    case 5:
        if (mask == 0 || mask == 62 || mask == 65 || mask == 127)
            return day == matching.back();
        return day >= len - 6 && MaskTest(mask, T(year, month, day));
    // The nth matching day. An instance beyond the list gives false, e.g. mask 127 matches one day
    // only, so its third instance never exists.
    default:
        return static_cast<int>(matching.size()) >= ev.m_Instance && matching[ev.m_Instance - 1] == day;
    }
}

bool IsOccurrenceDay(const CPlannerAppointment& ev, const CPlannerTime& day)
{
    // DateOnly lets a pattern start carrying a time of day still match its own day.
    const CPlannerTime first = ev.m_PatternStartDate.DateOnly();
    if (day < first)
        return false;
    const int y = day.GetYear(), m = day.GetMonth(), d = day.GetDay();
    const int len = CPlannerTime::LastDayOfMonth(y, m);
    const long days = day.DayNumber() - first.DayNumber();
    // Example: from January 2023 to March 2024 is (2024*12+3) - (2023*12+1) = 14 months.
    const int months = (y * 12 + m) - (first.GetYear() * 12 + first.GetMonth());
    const int interval = ev.m_Interval;
    switch (ev.m_RecurrenceType) {
    case 0: return days % interval == 0 && MaskTest(ev.m_DayOfWeekMask, day);
    case 1: {
        // Weeks are counted between the Sundays that begin each week, as with WKST=SU. Example:
        // the pattern starts Thursday 2023-06-01, whose Sunday is May 28. Tuesday June 13 has
        // Sunday June 11, and (June 11 - May 28) / 7 = 2 is even, so it counts for interval 2.
        const long weeks = (day.DayNumber() - Weekday(day) - (first.DayNumber() - Weekday(first))) / 7;
        return weeks % interval == 0 && MaskTest(ev.m_DayOfWeekMask, day);
    }
    // Day 31 falls on the 28th in February 2023, and in every shorter month on its last day.
    case 2: return months % interval == 0 && d == std::min(ev.m_DayOfMonth, len);
    case 3: return months % interval == 0 && IsInstanceDay(ev, y, m, d);
    // Yearly types look only at the month and day; the interval is not consulted here.
    case 5: return m == ev.m_MonthOfYear && d == std::min(ev.m_DayOfMonth, len);
    case 6: return m == ev.m_MonthOfYear && IsInstanceDay(ev, y, m, d);
    // Any other type, such as 4, has no occurrence day.
    default: return false;
    }
}

// Starts of the occurrences touching [from, to): every day from far enough
// back, tested one by one.
std::vector<std::string> Reference(const CPlannerAppointment& ev, const CPlannerTime& from, const CPlannerTime& to)
{
    std::vector<std::string> out;
    // An occurrence lasts its duration less 60 minutes, so a 1440-minute occurrence runs from
    // 00:00 to 23:00.
    const CPlannerTimeSpan length((ev.m_RecurrenceDuration - 60) / 1440.0);
    const CPlannerAppointment& e = ev;
    // Scanning starts 40 days before the page, so occurrences that began earlier but still run
    // into the page are found. No case in Cases lasts longer than two days.
    for (CPlannerTime day = (from - CPlannerTimeSpan(40.0)).DateOnly(); day < to; day += CPlannerTimeSpan(1.0)) {
        if (!IsOccurrenceDay(e, day))
            continue;
        const CPlannerTime start = CPlannerTime::Combine(day, ev.m_RecurrenceStartTime);
        // The end date check follows the rule in Until: a daily or weekly start equal to the end
        // is dropped, a monthly or yearly one kept.
        if (!e.m_NoEndDate && (e.m_RecurrenceType <= 1 ? start >= e.m_PatternEndDate : start > e.m_PatternEndDate))
            continue;
        const CPlannerTime end = start + length;
        // An occurrence touches the page if it starts inside it, ends inside it, or spans all of
        // it. An end exactly at `from` counts; an end exactly at `to` counts only through one of
        // the other tests.
        const bool touches = (from <= start && start < to) || (from <= end && end < to) || (start < from && end > to);
        if (touches)
            out.push_back(start.Format());
    }
    return out;
}

// Pages of 12 months (and a short one) starting on the 1st and the 17th of
// every month of 2024 and 2025.
struct Page
{
    CPlannerTime from, to;
};

// There are 48 pages: a 12-month page and a one-month page for each month of 2024 and 2025. For
// December 2025 the short page runs from 2025-12-17 to 2026-01-17.
std::vector<Page> Pages()
{
    std::vector<Page> pages;
    for (int y = 2024; y <= 2025; ++y)
        for (int m = 1; m <= 12; ++m) {
            pages.push_back({T(y, m, 1), T(y + 1, m, 1)});
            pages.push_back({T(y, m, 17), T(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 17)});
        }
    return pages;
}

} // namespace

// ASSERT stops at the first mismatch. The message names the case and the page start.
TEST(RecurrenceReference, EveryKindOfPatternOnEveryPage)
{
    for (const Case& c : Cases())
        for (const Page& page : Pages())
            ASSERT_EQ(Days(c.ev, page.from, page.to, "%Y/%m/%d %H:%M:%S"), Reference(c.ev, page.from, page.to))
                << c.name << ", page from " << page.from.Format();
}

TEST(RecurrenceReference, LongPassesStepThroughEveryOccurrenceOnce)
{
    // One pass over eight years equals the pages put together.
    for (const Case& c : Cases()) {
        const Pass pass = Collect(c.ev, T(2022, 1, 1), T(2030, 1, 1));
        // At least three occurrences keep each case from passing with an empty or near-empty
        // result.
        EXPECT_GT(pass.occurrences.size(), 2u) << c.name;
        EXPECT_EQ(Days(pass, "%Y/%m/%d %H:%M:%S"), Reference(c.ev, T(2022, 1, 1), T(2030, 1, 1))) << c.name;
        // Strictly increasing starts show that the generator never repeats an occurrence and never
        // steps back.
        for (size_t i = 1; i < pass.occurrences.size(); ++i)
            ASSERT_LT(pass.occurrences[i - 1].start, pass.occurrences[i].start) << c.name;
    }
}

#ifdef TAVORA_HAVE_LIBICAL

namespace {

// Starts of the rule's instances before `to`, from DTSTART = the pattern's
// first occurrence (a rule's DTSTART is always an instance).
std::vector<std::string> LibicalStarts(const Case& c, const CPlannerTime& to)
{
    std::vector<std::string> out;
    CPlannerAppointment ev = c.ev;
    CPlannerTime start;
    {
        CPlannerTime s, e;
        // The first generated occurrence becomes DTSTART. An iCalendar rule always yields its
        // DTSTART, so a pattern start that is not itself an occurrence would add an extra
        // instance.
        CAppointmentIterator it(ev.m_PatternStartDate.DateOnly(), to);
        // No occurrence before `to` gives an empty list, which the test rejects.
        if (!ev.FirstOccurrence(it, s, e))
            return out;
        start = s;
    }
    icalrecurrencetype rule = icalrecurrencetype_from_string(c.rrule);
    icaltimetype dtstart = icaltime_null_time();
    dtstart.year = start.GetYear();
    dtstart.month = start.GetMonth();
    dtstart.day = start.GetDay();
    dtstart.hour = start.GetHour();
    dtstart.minute = start.GetMinute();
    dtstart.second = start.GetSecond();
    // A rule libical cannot use gives no iterator and so an empty list.
    icalrecur_iterator* it = icalrecur_iterator_new(rule, dtstart);
    if (it == nullptr)
        return out;
    // None of the rules has COUNT or UNTIL, so the break at `to` is what ends the loop.
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t); t = icalrecur_iterator_next(it)) {
        const CPlannerTime when(t.year, t.month, t.day, t.hour, t.minute, t.second);
        if (!(when < to))
            break;
        out.push_back(when.Format());
    }
    icalrecur_iterator_free(it);
    return out;
}

} // namespace

TEST(RecurrenceReference, SameOccurrencesAsLibical)
{
    for (const Case& c : Cases()) {
        if (c.rrule == nullptr)
            continue;
        // 2027-01-01 lies beyond the end of every page, so each page's expected list is complete.
        const std::vector<std::string> all = LibicalStarts(c, T(2027, 1, 1));
        ASSERT_FALSE(all.empty()) << c.name;
        for (const Page& page : Pages()) {
            // Occurrences here end before the next one starts, so those
            // touching a page are the ones starting in it plus, at most, the
            // one under way when it begins.
            std::vector<std::string> expected;
            // This is the same length as in Reference, so both checks judge the overlap with a
            // page alike.
            const CPlannerTimeSpan length((c.ev.m_RecurrenceDuration - 60) / 1440.0);
            for (const std::string& text : all) {
                CPlannerTime s;
                // Comparing the texts relies on ParseDateTime reading back exactly what Format
                // wrote.
                s.ParseDateTime(text);
                const CPlannerTime e = s + length;
                if ((page.from <= s && s < page.to) || (page.from <= e && e < page.to) ||
                    (s < page.from && e > page.to))
                    expected.push_back(text);
            }
            ASSERT_EQ(Days(c.ev, page.from, page.to, "%Y/%m/%d %H:%M:%S"), expected)
                << c.name << " (" << c.rrule << "), page from " << page.from.Format();
        }
    }
}

#else

// Setup installs libical; a build without it must not pass as green.
TEST(RecurrenceReference, SameOccurrencesAsLibical)
{
    // A build without libical fails this test instead of skipping it.
    FAIL() << "built without libical (scripts/setup installs libical-dev)";
}

#endif
