/*
 * Checks CPlannerTime and CPlannerTimeSpan. CPlannerTime stores a moment as a day count m_dt from
 * an epoch day 0, with the time of day as the fraction. The tests cover the round trip between
 * parts and values, rounding to whole seconds, the invalid and null states, comparison,
 * arithmetic, parsing and the shared helpers. Each test builds its own values and shares no state.
 */
#include "foundation/PlannerTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

TEST(PlannerTime, EpochAndPartsRoundTrip)
{
    CPlannerTime epoch(1899, 12, 30);
    EXPECT_TRUE(epoch.IsValid());
    EXPECT_DOUBLE_EQ(epoch.m_dt, 0.0);
    EXPECT_EQ(epoch.GetDayOfWeek(), 7); // Saturday

    struct Case { int y, mo, d, h, mi, s; double dt; };
    // Noon adds half a day, so 36526 becomes 36526.5. Before day 0 the time of day sits in the
    // magnitude's fraction, so -1.25 is day -1 at 06:00.
    const Case cases[] = {
        {2000, 1, 1, 0, 0, 0, 36526.0},
        {2000, 1, 1, 12, 0, 0, 36526.5},
        {1899, 12, 29, 6, 0, 0, -1.25},
        {2024, 2, 29, 23, 59, 59, 45351.0 + 86399.0 / 86400.0},
    };
    for (const auto& c : cases) {
        CPlannerTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ASSERT_TRUE(t.IsValid());
        EXPECT_NEAR(t.m_dt, c.dt, 1e-9) << c.y << "-" << c.mo << "-" << c.d;
        int y, mo, d, h, mi, s;
        // GetParts on the bare value must return the same parts, so the conversion holds both
        // ways.
        ASSERT_TRUE(CPlannerTime(c.dt).GetParts(y, mo, d, h, mi, s));
        EXPECT_EQ(std::make_tuple(y, mo, d, h, mi, s), std::make_tuple(c.y, c.mo, c.d, c.h, c.mi, c.s));
    }
}

// A value splits into the nearest whole second, halves away from zero, on
// both sides of day 0; a hair below midnight is the next day's midnight.
TEST(PlannerTime, ValuesRoundToTheNearestSecond)
{
    struct Case { double dt; long day; int h, mi, s; };
    // Rounding to the second happens before the split, so 86399.5 seconds becomes 86400 and
    // carries into day 45352 at midnight; below zero, day -1 minus 86399.7 seconds rounds to a
    // whole day in the magnitude and lands on day 0 at midnight.
    const Case cases[] = {
        {45351.0 + 10.5 / 86400.0, 45351, 0, 0, 11},           // a half goes up
        {45351.0 + 10.4999 / 86400.0, 45351, 0, 0, 10},
        {45351.0 + 86399.5 / 86400.0, 45352, 0, 0, 0},        // rounds into the next day
        {45351.0 + 86399.49 / 86400.0, 45351, 23, 59, 59},
        {std::nextafter(45352.0, 0.0), 45352, 0, 0, 0},
        {-1.0 - 0.5 / 86400.0, -1, 0, 0, 1},                   // before day 0 the part counts from midnight
        {-1.0 - 86399.7 / 86400.0, 0, 0, 0, 0},
        {0.5 / 86400.0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        const CPlannerTime t(c.dt);
        EXPECT_EQ(t.DayNumber(), c.day);
        EXPECT_EQ(std::make_tuple(t.GetHour(), t.GetMinute(), t.GetSecond()), std::make_tuple(c.h, c.mi, c.s));
    }
}

TEST(PlannerTime, ImpossiblePartsAreInvalidAndGettersGiveMinusOne)
{
    // A 29 February in a non-leap year, month 13 and hour 24 all give invalid status rather than
    // rolling over.
    EXPECT_EQ(CPlannerTime(2023, 2, 29).GetStatus(), CPlannerTime::invalid);
    EXPECT_EQ(CPlannerTime(2023, 13, 1).GetStatus(), CPlannerTime::invalid);
    EXPECT_EQ(CPlannerTime(2023, 1, 1, 24, 0, 0).GetStatus(), CPlannerTime::invalid);
    CPlannerTime bad = CPlannerTime::Invalid();
    EXPECT_EQ(bad.GetYear(), -1);
    EXPECT_EQ(bad.GetDayOfWeek(), -1);
    // Formatting gives a fixed error text for an invalid value and an empty string for a null one,
    // whatever the format.
    EXPECT_EQ(bad.Format("%Y"), "Invalid DateTime");
    EXPECT_EQ(CPlannerTime::Null().Format("%Y"), "");
}

TEST(PlannerTime, ComparisonsNeedValidValues)
{
    CPlannerTime a(2020, 1, 1), b(2020, 1, 2), bad = CPlannerTime::Invalid();
    EXPECT_TRUE(a < b);
    // Every comparison with an invalid value is false, in both directions and for equality, while
    // two null values are equal.
    EXPECT_FALSE(a < bad);
    EXPECT_FALSE(bad > a);
    EXPECT_FALSE(bad == CPlannerTime::Null());
    EXPECT_TRUE(CPlannerTime::Null() == CPlannerTime::Null());
}

TEST(PlannerTime, ArithmeticAndDayOfWeek)
{
    CPlannerTime t(2026, 12, 31, 22, 0, 0);
    // Adding three hours at 22:00 on the year's last day carries into the new year.
    CPlannerTime u = t + CPlannerTimeSpan(0, 3, 0, 0);
    EXPECT_EQ(u.Format("%Y/%m/%d %H:%M:%S"), "2027/01/01 01:00:00");
    EXPECT_NEAR((u - t).GetTotalHours(), 3.0, 1e-9);
    EXPECT_EQ(CPlannerTime(2026, 12, 13).GetDayOfWeek(), 1); // a Sunday
    // Crossing day 0 backwards keeps the time of day.
    CPlannerTime before = CPlannerTime(1899, 12, 30, 3, 0, 0) - CPlannerTimeSpan(0, 6, 0, 0);
    EXPECT_EQ(before.Format("%Y/%m/%d %H:%M:%S"), "1899/12/29 21:00:00");
}

TEST(PlannerTime, ParseOwnFormAlwaysWorks)
{
    CPlannerTime t;
    // ParseDateTime accepts slashes or dashes, a date alone at midnight, or a time alone on day 0.
    // A failed parse sets invalid status, and an impossible date such as 30 February fails.
    ASSERT_TRUE(t.ParseDateTime("2026/03/29 02:30:00"));
    EXPECT_EQ(t.Format("%Y/%m/%d %H:%M:%S"), "2026/03/29 02:30:00");
    ASSERT_TRUE(t.ParseDateTime("2026-07-04"));
    EXPECT_EQ(t.Format("%Y/%m/%d %H:%M:%S"), "2026/07/04 00:00:00");
    ASSERT_TRUE(t.ParseDateTime("14:05"));
    EXPECT_EQ(t.Format("%Y/%m/%d %H:%M:%S"), "1899/12/30 14:05:00");
    EXPECT_FALSE(t.ParseDateTime("garbage"));
    EXPECT_EQ(t.GetStatus(), CPlannerTime::invalid);
    EXPECT_FALSE(t.ParseDateTime("2026/02/30"));
}

TEST(PlannerTime, SharedHelpers)
{
    CPlannerTime t;
    EXPECT_EQ(t.SetClamped(2023, 2, 31, 70, -5, 99), CPlannerTime::invalid); // hour 59 is no time of day
    // SetClamped moves each part into range: day 31 becomes the month's last day, 28, minute -5
    // becomes 0 and second 99 becomes 59.
    EXPECT_EQ(t.SetClamped(2023, 2, 31, 10, -5, 99), CPlannerTime::valid);
    EXPECT_EQ(t.Format("%Y/%m/%d %H:%M:%S"), "2023/02/28 10:00:59");
    // 1900 was no leap year, so its February has 28 days.
    EXPECT_EQ(CPlannerTime::LastDayOfMonth(2024, 2), 29);
    EXPECT_EQ(CPlannerTime::LastDayOfMonth(1900, 2), 28);
    CPlannerTime wed(2026, 12, 16, 9, 30, 0);
    // Weekdays count from Sunday as 1, so 2 steps back to the Monday before and keeps the time,
    // while 4 is this day's own weekday and leaves the date unchanged.
    EXPECT_EQ(wed.StepBackToWeekday(2).Format("%Y/%m/%d %H:%M"), "2026/12/14 09:30");
    EXPECT_EQ(wed.StepBackToWeekday(4).Format("%Y/%m/%d"), "2026/12/16");
    // Combine takes the date from the first value and the time of day from the second.
    CPlannerTime c = CPlannerTime::Combine(CPlannerTime(2026, 1, 5), CPlannerTime(1899, 12, 30, 7, 15, 0));
    EXPECT_EQ(c.Format("%Y/%m/%d %H:%M"), "2026/01/05 07:15");
    // ValidOrNow replaces an invalid value with a valid one.
    EXPECT_TRUE(CPlannerTime::Invalid().ValidOrNow().IsValid());
}
