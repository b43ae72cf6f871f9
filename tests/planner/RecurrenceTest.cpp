// Recurring events: the occurrences at the edges of a page, the pattern
// operations, the day words and sentences, and patterns that make no sense.

#include "RecurrenceHelpers.h"

#include "foundation/Assert.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <functional>
#include <string>
#include <vector>

using namespace rtest;

using Strings = std::vector<std::string>;

namespace {

constexpr int kSun = 1, kMon = 2, kTue = 4, kWed = 8, kThu = 16, kFri = 32, kSat = 64;

} // namespace

// ---------------------------------------------------------------------------
// Occurrences at the edges

TEST(RecurrenceEdges, WeeklyEverySecondWeekOnTwoDays)
{
    const CPlannerAppointment ev = Pattern(1, T(2024, 1, 1), 2, kMon | kWed);
    EXPECT_EQ(Days(ev, T(2024, 1, 1), T(2024, 2, 1)),
              (Strings {"2024-01-01", "2024-01-03", "2024-01-15", "2024-01-17", "2024-01-29", "2024-01-31"}));
    // A page starting in the middle of a week still shows that week's later
    // days and keeps counting weeks from the pattern's start.
    EXPECT_EQ(Days(ev, T(2024, 1, 30), T(2024, 2, 16)), (Strings {"2024-01-31", "2024-02-12", "2024-02-14"}));
    EXPECT_EQ(Days(ev, T(2024, 2, 1), T(2024, 2, 16)), (Strings {"2024-02-12", "2024-02-14"}));
}

TEST(RecurrenceEdges, DailyEveryThirdDayFromBeforeThePage)
{
    const CPlannerAppointment ev = Pattern(0, T(2023, 12, 30), 3);
    EXPECT_EQ(Days(ev, T(2024, 1, 1), T(2024, 2, 1)),
              (Strings {"2024-01-02", "2024-01-05", "2024-01-08", "2024-01-11", "2024-01-14", "2024-01-17",
                        "2024-01-20", "2024-01-23", "2024-01-26", "2024-01-29"}));
}

TEST(RecurrenceEdges, MonthlyOnDay31FallsOnTheMonthsLastDay)
{
    const CPlannerAppointment ev = Pattern(2, T(2023, 1, 1), 1, 0, 1, 31);
    EXPECT_EQ(Days(ev, T(2023, 1, 1), T(2023, 5, 1)),
              (Strings {"2023-01-31", "2023-02-28", "2023-03-31", "2023-04-30"}));
    EXPECT_EQ(Days(ev, T(2024, 2, 1), T(2024, 3, 1)), (Strings {"2024-02-29"}));
}

TEST(RecurrenceEdges, MonthlyEveryNMonthsCountsFromThePatternsMonth)
{
    // Pattern from January: March, May, July... on every page, whatever
    // month the page starts in.
    const CPlannerAppointment ev = Pattern(2, T(2024, 1, 15), 2, 0, 1, 15);
    const Strings expected {"2024-03-15", "2024-05-15", "2024-07-15"};
    EXPECT_EQ(Days(ev, T(2024, 2, 1), T(2024, 8, 1)), expected);
    EXPECT_EQ(Days(ev, T(2024, 3, 1), T(2024, 8, 1)), expected);
    EXPECT_EQ(Days(ev, T(2024, 2, 20), T(2024, 8, 1)), expected);
}

TEST(RecurrenceEdges, NothingBeforeThePatternsStart)
{
    struct Case
    {
        const char* name;
        CPlannerAppointment ev;
        Strings expected;
    } const cases[] = {
        // By instance, Interval 1, starting after the page does.
        {"first Monday", Pattern(3, T(2024, 3, 10), 1, kMon, 1), {"2024-04-01", "2024-05-06"}},
        // Day 5 of the month lies before the start's day in its month.
        {"day 5", Pattern(2, T(2024, 3, 10), 1, 0, 1, 5), {"2024-04-05", "2024-05-05"}},
        {"daily", Pattern(0, T(2024, 5, 30), 1), {"2024-05-30", "2024-05-31"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Days(c.ev, T(2024, 1, 1), T(2024, 6, 1)), c.expected) << c.name;
}

TEST(RecurrenceEdges, LastInstanceOfADayAndOfWeekdays)
{
    const CPlannerAppointment lastFriday = Pattern(3, T(2024, 1, 1), 1, kFri, 5);
    EXPECT_EQ(Days(lastFriday, T(2024, 1, 1), T(2024, 4, 1)), (Strings {"2024-01-26", "2024-02-23", "2024-03-29"}));
    // June 2024 ends on a Sunday, August 2024 on a Saturday.
    const CPlannerAppointment lastWeekday = Pattern(3, T(2024, 1, 1), 1, 62, 5);
    EXPECT_EQ(Days(lastWeekday, T(2024, 6, 1), T(2024, 9, 1)), (Strings {"2024-06-28", "2024-07-31", "2024-08-30"}));
}

TEST(RecurrenceEdges, EveryOccurrenceStartsAtTheRecurrenceTime)
{
    CPlannerAppointment ev = Pattern(3, T(2024, 1, 1), 1, kTue, 2);
    ev.m_RecurrenceStartTime = T(2020, 6, 6, 9, 0, 0);
    ev.m_RecurrenceDuration = 120;
    const Pass pass = Collect(ev, T(2024, 1, 1), T(2024, 4, 1));
    EXPECT_EQ(Days(pass, "%Y-%m-%d %H:%M:%S"),
              (Strings {"2024-01-09 09:00:00", "2024-02-13 09:00:00", "2024-03-12 09:00:00"}));
    for (const Occurrence& o : pass.occurrences)
        EXPECT_EQ(o.end, o.start + CPlannerTimeSpan(1.0 / 24)); // 60 minutes less than the duration
}

TEST(RecurrenceEdges, YearlyOn29February)
{
    const CPlannerAppointment ev = Pattern(5, T(2024, 2, 29), 1, 0, 1, 29, 2);
    const Strings expected {"2024-02-29", "2025-02-28", "2026-02-28", "2027-02-28", "2028-02-29"};
    EXPECT_EQ(Days(ev, T(2024, 1, 1), T(2029, 1, 1)), expected);
    // A page starting in a year without 29 February shows the 28th.
    EXPECT_EQ(Days(ev, T(2025, 1, 1), T(2029, 1, 1)), Strings(expected.begin() + 1, expected.end()));
    EXPECT_EQ(Days(ev, T(2025, 2, 1), T(2025, 3, 1)), (Strings {"2025-02-28"}));
}

TEST(RecurrenceEdges, YearlyPatternStartingInALaterYearThanThePage)
{
    const CPlannerAppointment onDay = Pattern(5, T(2025, 3, 1), 1, 0, 1, 10, 6);
    EXPECT_EQ(Days(onDay, T(2024, 7, 1), T(2026, 7, 1)), (Strings {"2025-06-10", "2026-06-10"}));
    // Fourth Thursday of November; the pattern starts after 2025's.
    const CPlannerAppointment byInstance = Pattern(6, T(2025, 12, 1), 1, kThu, 4, 1, 11);
    EXPECT_EQ(Days(byInstance, T(2024, 1, 1), T(2027, 1, 1)), (Strings {"2026-11-26"}));
}

TEST(RecurrenceEdges, PatternEndDate)
{
    // Daily and weekly patterns stop before an occurrence starting exactly at
    // the end; monthly and yearly ones include it.
    struct Case
    {
        CPlannerAppointment ev;
        CPlannerTime end;
        Strings expected;
    } const cases[] = {
        {Pattern(0, T(2024, 1, 1)), T(2024, 1, 3), {"2024-01-01", "2024-01-02"}},
        {Pattern(1, T(2024, 1, 1), 1, kMon), T(2024, 1, 15), {"2024-01-01", "2024-01-08"}},
        {Pattern(2, T(2024, 1, 1), 1, 0, 1, 3), T(2024, 3, 3), {"2024-01-03", "2024-02-03", "2024-03-03"}},
        {Pattern(3, T(2024, 1, 1), 1, kMon, 1), T(2024, 2, 5), {"2024-01-01", "2024-02-05"}},
        {Pattern(5, T(2024, 1, 1), 1, 0, 1, 3, 2), T(2025, 2, 3), {"2024-02-03", "2025-02-03"}},
        {Pattern(6, T(2024, 1, 1), 1, kMon, 1, 1, 2), T(2025, 2, 3), {"2024-02-05", "2025-02-03"}},
    };
    for (const Case& c : cases) {
        CPlannerAppointment ev = c.ev;
        ev.m_NoEndDate = 0;
        ev.m_PatternEndDate = c.end;
        EXPECT_EQ(Days(ev, T(2024, 1, 1), T(2027, 1, 1)), c.expected) << ev.m_RecurrenceType;
        // With NoEndDate set the end is ignored.
        ev.m_NoEndDate = 1;
        EXPECT_GT(Days(ev, T(2024, 1, 1), T(2027, 1, 1)).size(), c.expected.size()) << ev.m_RecurrenceType;
    }
}

TEST(RecurrenceEdges, OccurrencesThatTouchTheRangeFromOutside)
{
    // Four-day occurrences every week from Friday; the page starts on a
    // Monday. The one from the Friday before is shown with its real start.
    CPlannerAppointment ev = Pattern(1, T(2024, 1, 5), 1, kFri);
    ev.m_RecurrenceDuration = 4 * 1440;
    const Pass pass = Collect(ev, T(2024, 1, 8), T(2024, 1, 22));
    ASSERT_EQ(Days(pass), (Strings {"2024-01-05", "2024-01-12", "2024-01-19"}));
    EXPECT_EQ(pass.occurrences[0].end, T(2024, 1, 8, 23));
    // Three days end on the Sunday at 23:00, before the page.
    ev.m_RecurrenceDuration = 3 * 1440;
    EXPECT_EQ(Days(ev, T(2024, 1, 8), T(2024, 1, 22)), (Strings {"2024-01-12", "2024-01-19"}));

    // Longer than the page: those from 9, 16, 23 February and 1 March cover it.
    ev.m_RecurrenceDuration = 30 * 1440;
    EXPECT_EQ(Days(ev, T(2024, 3, 4), T(2024, 3, 5)),
              (Strings {"2024-02-09", "2024-02-16", "2024-02-23", "2024-03-01"}));

    // Ending exactly at the range start still touches it.
    CPlannerAppointment daily = Pattern(0, T(2024, 1, 1));
    daily.m_RecurrenceDuration = 60 + 24 * 60; // ends at the next midnight
    EXPECT_EQ(Days(daily, T(2024, 1, 10), T(2024, 1, 12)), (Strings {"2024-01-09", "2024-01-10", "2024-01-11"}));
}

TEST(RecurrenceEdges, SingleEventsHaveOneOccurrence)
{
    CPlannerAppointment ev;
    ev.m_dateStart = T(2024, 1, 5, 10);
    ev.m_dateEnd = T(2024, 1, 9, 12);
    EXPECT_EQ(Days(ev, T(2024, 1, 7), T(2024, 1, 8)), (Strings {"2024-01-05"}));
    EXPECT_TRUE(Days(ev, T(2024, 1, 10), T(2024, 2, 8)).empty());
}

// ---------------------------------------------------------------------------
// Pattern operations

TEST(RecurrencePattern, PeriodAndNth)
{
    struct Case
    {
        int recurring, type, instance, period;
        bool nth;
    } const cases[] = {
        {1, 0, 1, 1, false}, {1, 1, 1, 7, false},  {1, 2, 1, 31, false}, {1, 3, 1, 31, true},
        {1, 3, 0, 31, false}, {1, 5, 1, 365, false}, {1, 6, 5, 365, true}, {1, 4, 1, 0, false},
        {1, 9, 1, 0, false},  {0, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        CPlannerAppointment ev;
        ev.m_IsRecurring = c.recurring;
        ev.m_RecurrenceType = c.type;
        ev.m_Instance = c.instance;
        EXPECT_EQ(ev.PeriodDays(), c.period) << c.type;
        EXPECT_EQ(ev.IsNth(), c.nth) << c.type;
    }
}

TEST(RecurrencePattern, DayTestAndInstances)
{
    // March 2024: Friday 1st, Sunday 31st; last weekday Friday 29th.
    struct Case
    {
        int type, mask, instance;
        CPlannerTime date;
        bool matches;
        int instanceOf, instanceDay;
    } const cases[] = {
        {1, kMon | kWed, 1, T(2024, 3, 4), true, 1, 4},     // not by instance: mask only
        {1, kMon | kWed, 1, T(2024, 3, 5), false, -1, 4},
        {1, kMon | kWed, 2, T(2024, 3, 4), true, -1, 6},
        {0, 0, 1, T(2024, 3, 5), true, 5, 1},               // any day; instance of mask 0 is the day
        {0, 127, 1, T(2024, 3, 31), true, 1, 31},           // the month's last day only
        {0, 127, 1, T(2024, 3, 30), false, -1, 31},
        {3, kTue, 2, T(2024, 3, 12), true, 2, 12},
        {3, kTue, 2, T(2024, 3, 19), false, -1, 12},
        {3, kFri, 5, T(2024, 3, 29), true, 5, 25},          // last: within the final week
        {3, kFri, 5, T(2024, 3, 22), false, -1, 25},
        {3, 62, 5, T(2024, 3, 29, 14), true, 5, 29},
        {3, 62, 5, T(2024, 3, 28), false, -1, 29},
        {3, 65, 1, T(2024, 3, 2), true, 1, 2},
        {3, 0, 3, T(2024, 3, 3), true, 3, 3},
        {3, 0, 5, T(2024, 3, 31), true, 5, 31},
        {3, 127, 3, T(2024, 3, 31), false, -1, 0},          // no third "last day"
        {6, kSun, 0, T(2024, 3, 10), true, -1, 0},          // no instance: mask only
        {3, kMon, 7, T(2024, 3, 4), false, -1, 0},          // instance out of range
        {3, 128 | kMon, 1, T(2024, 3, 4), false, -1, 0},    // unknown mask bits
        {3, kMon, 1, CPlannerTime::Invalid(), false, -1, 0},
    };
    for (const Case& c : cases) {
        CPlannerAppointment ev = Pattern(c.type, T(2024, 1, 1), 1, c.mask, c.instance);
        int day = -7;
        EXPECT_EQ(ev.MatchesDay(c.date), c.matches) << c.date.Format() << " mask " << c.mask;
        EXPECT_EQ(ev.InstanceOf(c.date, day), c.instanceOf) << c.date.Format() << " mask " << c.mask;
        EXPECT_EQ(day, c.instanceDay) << c.date.Format() << " mask " << c.mask;
    }
}

TEST(RecurrencePattern, StepToMatch)
{
    struct Case
    {
        int type, interval, mask, instance;
        CPlannerTime from;
        bool found;
        CPlannerTime to;
    } const cases[] = {
        {1, 1, kMon | kThu, 1, T(2024, 3, 5, 8), true, T(2024, 3, 7, 8)},
        {1, 1, kMon, 1, T(2024, 3, 4), true, T(2024, 3, 11)},
        {0, 1, 0, 1, T(2024, 3, 4), false, T(2024, 3, 4)},            // any day: stays
        {3, 1, kTue, 2, T(2024, 3, 1, 9, 30), true, T(2024, 3, 12, 9, 30)}, // instance jump keeps the time
        {3, 1, kTue, 2, T(2024, 3, 20), false, T(2024, 3, 27)},       // this month's is past; a week on
        {0, 1, 127, 1, T(2024, 3, 26), true, T(2024, 3, 31)},
        {1, 1, kMon, 1, CPlannerTime::Invalid(), false, CPlannerTime::Invalid()},
    };
    for (const Case& c : cases) {
        CPlannerAppointment ev = Pattern(c.type, T(2024, 1, 1), c.interval, c.mask, c.instance);
        CPlannerTime date = c.from;
        ev.m_iDayStep = 0;
        EXPECT_EQ(ev.StepToMatch(date), c.found) << c.from.Format();
        EXPECT_EQ(date, c.to) << c.from.Format() << " -> " << date.Format();
    }
}

// ---------------------------------------------------------------------------
// Day words and sentences

TEST(RecurrenceText, DayWordsListsAndIndexes)
{
    struct Case
    {
        int mask;
        const char* word;
        const char* list;
        int index;
    } const cases[] = {
        {0, "day", "Any Day", 0},
        {62, "weekday", "Week Day", 1},
        {65, "weekend day", "Weekend", 2},
        {127, "last", " Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, and Saturday", 3},
        {kSun, "Sunday", " Sunday", 3},
        {kSat, "Saturday", " Saturday", 9},
        {kMon | kWed, "Monday", " Monday and Wednesday", 4},
        {kMon | kWed | kFri, "Monday", " Monday, Wednesday, and Friday", 4},
        {kTue | kThu | kSat | kSun, "Sunday", " Sunday, Tuesday, Thursday, and Saturday", 3},
    };
    for (const Case& c : cases) {
        CPlannerAppointment ev;
        ev.m_DayOfWeekMask = c.mask;
        EXPECT_EQ(ev.DayWord(), c.word) << c.mask;
        EXPECT_EQ(ev.DayListText(), c.list) << c.mask;
        EXPECT_EQ(ev.DayWordIndex(), c.index) << c.mask;
        // A single day or a special mask comes back from its word.
        const bool singleDay = c.mask != 0 && c.mask != 127 && (c.mask & (c.mask - 1)) == 0;
        if (singleDay || c.mask == 0 || c.mask == 62 || c.mask == 65) {
            CPlannerAppointment back;
            back.m_DayOfWeekMask = 99;
            back.SetFromDayWord(c.word);
            EXPECT_EQ(back.m_DayOfWeekMask, c.mask) << c.word;
        }
    }
}

TEST(RecurrenceText, UnknownDayWordsAndMasksWithoutDays)
{
    CPlannerAppointment ev;
    ev.m_DayOfWeekMask = kTue;
    for (const char* word : {"monday", "Mon", "", "last", "Weekday", "Montag"}) {
        ev.SetFromDayWord(word);
        EXPECT_EQ(ev.m_DayOfWeekMask, kTue) << word;
    }
    ev.m_DayOfWeekMask = 128;
    const long before = TvAssertCount();
    EXPECT_EQ(ev.DayWordIndex(), -1);
    EXPECT_EQ(TvAssertCount(), before + 1);
    EXPECT_EQ(ev.DayWord(), "");
}

TEST(RecurrenceText, Sentences)
{
    struct Case
    {
        int type, interval, mask, instance, dayOfMonth, monthOfYear, noEnd;
        const char* text;
    } const cases[] = {
        {0, 1, 62, 1, 1, 1, 1, "Recurrence: Occurs every weekday days effective 01/02/2024."},
        {1, 0, 62, 1, 1, 1, 0, "Recurrence: Occurs every weekday days effective 01/02/2024 until 30/11/2025."},
        {0, 3, 0, 1, 1, 1, 1, "Recurrence: Occurs every 3 days effective 01/02/2024."},
        {0, 2, 62, 1, 1, 1, 1, "Recurrence: Occurs every 2 days effective 01/02/2024."},
        {1, 2, kMon | kWed | kFri, 1, 1, 1, 0,
         "Recurrence: Occurs every 2 weeks on  Monday, Wednesday, and Friday effective 01/02/2024 until 30/11/2025."},
        {2, 3, 0, 1, 31, 1, 1, "Recurrence: Occurs day 31 of every 3 months effective 01/02/2024."},
        {3, 1, kTue, 2, 1, 1, 1, "Recurrence: Occurs the second  Tuesday of every 1 months effective 01/02/2024."},
        {3, 2, 62, 5, 1, 1, 1, "Recurrence: Occurs the last Week Day of every 2 months effective 01/02/2024."},
        {3, 1, 0, 9, 1, 1, 1, "Recurrence: Occurs the last Any Day of every 1 months effective 01/02/2024."},
        {3, 1, 0, 0, 1, 1, 1, "Recurrence: Occurs the first Any Day of every 1 months effective 01/02/2024."},
        // Any stored number may come back from a file.
        {3, 1, 0, INT_MIN, 1, 1, 1, "Recurrence: Occurs the first Any Day of every 1 months effective 01/02/2024."},
        {3, 1, 0, INT_MAX, 1, 1, 1, "Recurrence: Occurs the last Any Day of every 1 months effective 01/02/2024."},
        {5, 1, 0, 1, 29, 2, 0, "Recurrence: Occurs every February 29 effective 01/02/2024 until 30/11/2025."},
        {6, 1, kThu, 4, 1, 11, 1, "Recurrence: Occurs the fourth  Thursday of November effective 01/02/2024."},
        {4, 1, 0, 1, 1, 1, 1, "RecurrenceToText"},
        {7, 1, 0, 1, 1, 1, 1, "RecurrenceToText"},
    };
    for (const Case& c : cases) {
        CPlannerAppointment ev = Pattern(c.type, T(2024, 2, 1), c.interval, c.mask, c.instance, c.dayOfMonth,
                                         c.monthOfYear);
        ev.m_NoEndDate = c.noEnd;
        ev.m_PatternEndDate = T(2025, 11, 30, 23, 59, 59);
        EXPECT_EQ(ev.RecurrenceToText(), c.text);
    }
}

TEST(RecurrenceText, DayAndMonthNamesFollowTheUsersLanguage)
{
    const char* const locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* found = nullptr;
    for (const char* l : locales)
        if (std::setlocale(LC_ALL, l) != nullptr) {
            found = l;
            break;
        }
    if (found == nullptr)
        FAIL() << "no German or French locale installed (scripts/setup generates de_DE.UTF-8)";
    CPlannerAppointment ev = Pattern(5, T(2024, 2, 1), 1, kWed, 1, 3, 3);
    const std::string sentence = ev.RecurrenceToText();
    const std::string word = ev.DayWord();
    // The day list of the sentences stays English.
    const std::string list = ev.DayListText();
    std::setlocale(LC_ALL, saved.c_str());
    const bool german = std::string(found).rfind("de", 0) == 0;
    EXPECT_EQ(word, german ? "Mittwoch" : "mercredi");
    EXPECT_EQ(sentence, german ? "Recurrence: Occurs every März 3 effective 01/02/2024."
                               : "Recurrence: Occurs every mars 3 effective 01/02/2024.");
    EXPECT_EQ(list, " Wednesday");
}

// ---------------------------------------------------------------------------
// Patterns that make no sense

TEST(RecurrenceBadInput, EndsWithinBoundedStepsWithTheDefinedResult)
{
    using Change = std::function<void(CPlannerAppointment&)>;
    struct Case
    {
        const char* name;
        int type;
        Change change;
        // Empty: no occurrence. Otherwise the result of `like` over the same range.
        bool none;
        Change like;
    };
    const Change same = [](CPlannerAppointment&) {};
    const Case cases[] = {
        {"type 4", 4, same, true, nullptr},
        {"type 7", 1, [](auto& e) { e.m_RecurrenceType = 7; }, true, nullptr},
        {"type -1", 1, [](auto& e) { e.m_RecurrenceType = -1; }, true, nullptr},
        {"type max", 1, [](auto& e) { e.m_RecurrenceType = INT_MAX; }, true, nullptr},
        // An interval below 1 counts as 1.
        {"interval 0 daily", 0, [](auto& e) { e.m_Interval = 0; }, false, [](auto& e) { e.m_Interval = 1; }},
        {"interval -5 weekly", 1, [](auto& e) { e.m_Interval = -5; }, false, [](auto& e) { e.m_Interval = 1; }},
        {"interval 0 monthly", 2, [](auto& e) { e.m_Interval = 0; }, false, [](auto& e) { e.m_Interval = 1; }},
        {"interval min by instance", 3, [](auto& e) { e.m_Interval = INT_MIN; }, false,
         [](auto& e) { e.m_Interval = 1; }},
        {"mask 128", 1, [](auto& e) { e.m_DayOfWeekMask = 128 | kMon; }, true, nullptr},
        {"mask 255", 3, [](auto& e) { e.m_DayOfWeekMask = 255; }, true, nullptr},
        {"mask -1", 0, [](auto& e) { e.m_DayOfWeekMask = -1; }, true, nullptr},
        {"mask max", 6, [](auto& e) { e.m_DayOfWeekMask = INT_MAX; }, true, nullptr},
        {"instance 6", 3, [](auto& e) { e.m_Instance = 6; }, true, nullptr},
        {"instance -1", 6, [](auto& e) { e.m_Instance = -1; }, true, nullptr},
        {"instance max", 3, [](auto& e) { e.m_Instance = INT_MAX; }, true, nullptr},
        {"third last day", 3, [](auto& e) { e.m_DayOfWeekMask = 127; e.m_Instance = 3; }, true, nullptr},
        {"day of month 0", 2, [](auto& e) { e.m_DayOfMonth = 0; }, true, nullptr},
        {"day of month -9", 5, [](auto& e) { e.m_DayOfMonth = -9; }, true, nullptr},
        {"day of month max", 2, [](auto& e) { e.m_DayOfMonth = INT_MAX; }, false,
         [](auto& e) { e.m_DayOfMonth = 31; }},
        {"month 0", 5, [](auto& e) { e.m_MonthOfYear = 0; }, true, nullptr},
        {"month 13", 6, [](auto& e) { e.m_MonthOfYear = 13; }, true, nullptr},
        {"pattern start invalid", 1, [](auto& e) { e.m_PatternStartDate = CPlannerTime::Invalid(); }, true, nullptr},
        {"pattern start null", 2, [](auto& e) { e.m_PatternStartDate = CPlannerTime::Null(); }, true, nullptr},
        {"pattern end invalid", 0,
         [](auto& e) {
             e.m_NoEndDate = 0;
             e.m_PatternEndDate = CPlannerTime::Invalid();
         },
         true, nullptr},
        {"pattern end before start", 3,
         [](auto& e) {
             e.m_NoEndDate = 0;
             e.m_PatternEndDate = T(2000, 1, 1);
         },
         true, nullptr},
        // The time of day of a start time that is not valid is midnight.
        {"start time invalid", 5, [](auto& e) { e.m_RecurrenceStartTime = CPlannerTime::Invalid(); }, false, same},
        {"duration min", 0, [](auto& e) { e.m_RecurrenceDuration = INT_MIN; }, false, nullptr},
        {"duration max", 1, [](auto& e) { e.m_RecurrenceDuration = INT_MAX; }, false, nullptr},
    };
    const CPlannerTime ranges[][2] = {
        {T(2024, 1, 1), T(2025, 1, 1)},
        {T(2024, 6, 15, 12), T(3000, 1, 1)},
        {T(9990, 1, 1), T(9999, 12, 31, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        for (const auto& range : ranges) {
            CPlannerAppointment base = Pattern(c.type, T(2023, 5, 17), 2, kMon | kThu, 2, 20, 5);
            CPlannerAppointment ev = base;
            c.change(ev);
            const Pass pass = Collect(ev, range[0], range[1]);
            const double days = range[1] - range[0];
            // A step looks at a day, a week or a month at most once and
            // moves forward: a pass needs a few per day of the range and
            // per occurrence yielded (all of them, when they last so long
            // that every one since the pattern's start touches the range).
            const auto yielded = static_cast<long long>(pass.occurrences.size());
            EXPECT_LE(pass.steps, static_cast<long long>(3 * days) + 3 * yielded + 64) << c.name;
            if (c.none) {
                EXPECT_TRUE(pass.occurrences.empty()) << c.name;
            } else if (c.like) {
                CPlannerAppointment like = base;
                c.like(like);
                EXPECT_EQ(Days(pass), Days(like, range[0], range[1])) << c.name;
            }
            // The next start ends too, and is one of the occurrences or zero.
            const CPlannerTime next = ev.GetNextStart(range[0]);
            EXPECT_TRUE(next.IsValid()) << c.name;
            if (c.none) {
                EXPECT_EQ(next, CPlannerTime(0.0)) << c.name;
            }
        }
    }
}

TEST(RecurrenceBadInput, HugeIntervalsGiveTheFirstOccurrenceOnly)
{
    struct Case
    {
        int type, mask;
        Strings days;
    } const cases[] = {
        {0, 0, {"2023-05-17"}},
        {1, kMon | kThu, {"2023-05-18"}}, // the Monday of the start's week is before the start
        {2, 0, {"2023-05-20"}},
        {3, kMon | kThu, {}},             // May's second Monday or Thursday (the 4th) is before the start
    };
    for (const Case& c : cases) {
        CPlannerAppointment ev = Pattern(c.type, T(2023, 5, 17), INT_MAX, c.mask, 2, 20);
        const Pass pass = Collect(ev, T(2000, 1, 1), T(3000, 1, 1));
        EXPECT_EQ(Days(pass), c.days) << c.type;
        EXPECT_LE(pass.steps, 64) << c.type;
    }
}

TEST(RecurrenceBadInput, RangesReachingTheYear3000)
{
    // Every day for almost a thousand years: all yielded, in order, and the
    // steps grow with the days, not faster.
    const CPlannerAppointment daily = Pattern(0, T(2024, 1, 1));
    const Pass pass = Collect(daily, T(2024, 1, 1), T(3000, 1, 1));
    const long days = T(3000, 1, 1).DayNumber() - T(2024, 1, 1).DayNumber();
    ASSERT_EQ(static_cast<long>(pass.occurrences.size()), days);
    EXPECT_EQ(pass.occurrences.back().start, T(2999, 12, 31));
    EXPECT_LE(pass.steps, 3 * days);

    // The last day of the month every 7 days: rare, but found; the steps
    // stay linear in the range.
    const CPlannerAppointment monthEnds = Pattern(0, T(2024, 1, 3), 7, 127);
    const Pass ends = Collect(monthEnds, T(2024, 1, 1), T(3000, 1, 1));
    EXPECT_FALSE(ends.occurrences.empty());
    EXPECT_LE(ends.steps, days);
    for (const Occurrence& o : ends.occurrences) {
        EXPECT_EQ((o.start.DayNumber() - T(2024, 1, 3).DayNumber()) % 7, 0);
        EXPECT_EQ(o.start.GetDay(), CPlannerTime::LastDayOfMonth(o.start.GetYear(), o.start.GetMonth()));
    }

    // Aligned days that never fall on the mask's day: nothing, found quickly.
    const CPlannerAppointment never = Pattern(0, T(2024, 1, 2), 7, kMon); // every 7 days from a Tuesday
    const Pass none = Collect(never, T(2024, 1, 1), T(3000, 1, 1));
    EXPECT_TRUE(none.occurrences.empty());
    EXPECT_LE(none.steps, 16);
}

// ---------------------------------------------------------------------------
// Next start

TEST(RecurrenceNextStart, FirstOccurrenceFromAMoment)
{
    CPlannerAppointment weekly = Pattern(1, T(2024, 1, 1), 1, kMon | kThu);
    weekly.m_RecurrenceStartTime = T(2000, 1, 1, 18, 30);
    weekly.m_RecurrenceDuration = 120;
    struct Case
    {
        CPlannerTime from, next;
    } const cases[] = {
        {T(2023, 6, 1), T(2024, 1, 1, 18, 30)},      // before the pattern: its first occurrence
        {T(2024, 3, 5, 12), T(2024, 3, 7, 18, 30)},  // Tuesday noon: Thursday evening
        {T(2024, 3, 7, 19), T(2024, 3, 7, 18, 30)},  // the one under way
        {T(2024, 3, 7, 19, 31), T(2024, 3, 11, 18, 30)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(weekly.GetNextStart(c.from), c.next) << c.from.Format();

    CPlannerAppointment ended = weekly;
    ended.m_NoEndDate = 0;
    ended.m_PatternEndDate = T(2024, 2, 1);
    EXPECT_EQ(ended.GetNextStart(T(2024, 3, 1)), CPlannerTime(0.0));
    EXPECT_TRUE(ended.GetNextStart(T(2024, 3, 1)).IsValid());
}
