#include "planner/Duration.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

TEST(DurationText, BuildsAdjacentUnitsUpToTheLimit)
{
    struct Case
    {
        long long minutes;
        int parts;
        const char* text;
    } const cases[] = {
        {0, 1, "0 minutes"},
        {1, 1, "1 minute"},
        {2, 3, "2 minutes"},
        {60, 1, "1 hour"},
        {90, 1, "1 hour"},
        {90, 2, "1 hour 30 minutes"},
        {1500, 3, "1 day 1 hour"},
        {1500, 1, "1 day"},
        {2880, 2, "2 days"},
        {10080, 4, "1 week"},
        // A zero unit after the first uses up a part: "1 week" and no hours.
        {10080 + 60, 2, "1 week"},
        {10080 + 60, 3, "1 week 1 hour"},
        {10080 + 1440 + 61, 4, "1 week 1 day 1 hour 1 minute"},
        {3 * 1440, 1, "3 days"},
        // No part allowed: the text would be empty, so the minutes are written.
        {1500, 0, "0 minutes"},
        {-90, 2, "-1 hour 30 minutes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DurationText(c.minutes, c.parts), c.text) << c.minutes << " / " << c.parts;
}

TEST(DurationText, ExtremeCountsDoNotOverflow)
{
    EXPECT_FALSE(DurationText(LLONG_MAX, 4).empty());
    EXPECT_EQ(DurationText(LLONG_MIN, 1).front(), '-');
}

TEST(ParseDuration, ReadsNumberUnitPairs)
{
    struct Case
    {
        std::string text;
        int minutes;
    } const cases[] = {
        {"", 0},
        {"15", 15},
        {"1 hour 30 minutes", 90},
        {"2 weeks", 20160},
        {"1 day", 1440},
        {"1.5 hours", 90},
        {"0.5 minutes", 0},        // whole minutes of each product
        {"1 HOUR", 60},            // unit compared in lower case
        {"3 fortnights", 3},       // unknown units count as minutes
        {"  2   days  ", 2880},    // runs of spaces are one separator
        {"1 hour 5", 65},          // a final bare number is minutes
        {"abc days", 0},
        {"1 day 1 hour 1 minute", 1501},
        {DurationText(10080 + 1440 + 61, 4), 10080 + 1440 + 61},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDuration(c.text), c.minutes) << '"' << c.text << '"';
}

TEST(ParseDuration, HugeNumbersSaturate)
{
    EXPECT_EQ(ParseDuration("1e300 weeks"), INT_MAX);
    EXPECT_EQ(ParseDuration("-1e300 weeks"), INT_MIN);
    EXPECT_EQ(ParseDuration("nan hours"), 0);
    EXPECT_EQ(ParseDuration("2000000000 minutes 2000000000 minutes"), INT_MAX);
}
