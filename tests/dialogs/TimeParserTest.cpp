/*
 * Checks the time-of-day helpers. ParseTime turns typed text into minutes past midnight or refuses
 * it, and NormaliseTime rewrites accepted text as zero-padded hh:mm. TimeList builds quarter-hour
 * choice lists and slots an off-grid time into its place. Each lead-time text must parse back
 * through ParseDurationText. The tests share no state and can run in any order.
 */
#include "dialogs/TimeParser.h"

#include "DialogTestSupport.h"

#include <gtest/gtest.h>

using namespace timeparse;

TEST(TimeParser, TypedTimesReadOrAreRefused)
{
    const struct
    {
        const char* text;
        // Minutes are hours times 60 plus minutes, so "09:30" gives 9*60+30 = 570 and "23:59"
        // gives 1439; a negative value marks text that ParseTime must refuse.
        int minutes; // -1: refused
    } cases[] = {
        {"9:30", 570},  {"09:30", 570}, {"0930", 570},  {" 09:30 ", 570}, {"00:00", 0},    {"23:59", 1439},
        {"0000", 0},    {"2359", 1439}, {"7:05", 425},  {"9:5", 545},     {"09.30", 570},  {"09 30", 570},
        {"09h30", 570}, {"09.5", 545},  {"9", 540},     {"09", 540},      {"9:", 540},     {"23.59", 1439},
        {"25:00", -1},  {"24:00", -1},  {"23:60", -1},  {"23.60", -1},    {"24 00", -1},   {"2400", -1},
        {"930", -1},    {"09305", -1},  {"09:305", -1}, {"9:05pm", -1},   {"", -1},        {"ab:cd", -1},
        {"-1:00", -1},  {"9.30", -1},   {"12:3x", -1},  {":30", -1},      {"09.3x", -1},   {"099:30", -1},
    };
    // Each failure prints its text, so the case that broke is named; value_or(-1) turns a wrongly
    // refused input into a visible mismatch instead of an exception.
    for (const auto& c : cases) {
        const std::optional<int> got = ParseTime(QString::fromLatin1(c.text));
        if (c.minutes < 0)
            EXPECT_FALSE(got.has_value()) << '"' << c.text << '"';
        else
            EXPECT_EQ(got.value_or(-1), c.minutes) << '"' << c.text << '"';
    }
    // NormaliseTime pads a one-digit hour or minute, so "9:5" becomes "09:05", and an accepted dot
    // or no separator comes out as a colon.
    EXPECT_EQ(NormaliseTime(QStringLiteral("0930")).value_or(QString()), QStringLiteral("09:30"));
    EXPECT_EQ(NormaliseTime(QStringLiteral("7:05")).value_or(QString()), QStringLiteral("07:05"));
    EXPECT_EQ(NormaliseTime(QStringLiteral("09.30")).value_or(QString()), QStringLiteral("09:30"));
    EXPECT_EQ(NormaliseTime(QStringLiteral("9:5")).value_or(QString()), QStringLiteral("09:05"));
}

TEST(TimeParser, ListsRunOnTheQuarterHourWithTheOddTimeInItsPlace)
{
    // A negative extra time adds nothing, so the list is 24 hours of four quarters, 96 entries
    // from 00:00 to 23:45.
    const QStringList all = TimeList(0, -1);
    ASSERT_EQ(all.size(), 96);
    EXPECT_EQ(all.first(), QStringLiteral("00:00"));
    EXPECT_EQ(all.last(), QStringLiteral("23:45"));

    // 09:10 is off the grid, so it goes between 09:00 and 09:15 and makes 97 entries; 09:00 is
    // already on the grid and leaves the count at 96.
    const QStringList start = TimeList(0, 9 * 60 + 10);
    ASSERT_EQ(start.size(), 97);
    const qsizetype at = start.indexOf(QStringLiteral("09:10"));
    ASSERT_GT(at, 0);
    EXPECT_EQ(start[at - 1], QStringLiteral("09:00"));
    EXPECT_EQ(start[at + 1], QStringLiteral("09:15"));
    EXPECT_EQ(TimeList(0, 9 * 60).size(), 96) << "a time on the grid is not added twice";

    // The end list of an event starting at 09:10 begins one step after its slot.
    const QStringList end = TimeList(GridSlot(9 * 60 + 10) + kGridStepMinutes, 10 * 60 + 30);
    // The first argument sets where the list starts, and the extra time 10:30 is still included.
    EXPECT_EQ(end.first(), QStringLiteral("09:15"));
    EXPECT_TRUE(end.contains(QStringLiteral("10:30")));
}

TEST(TimeParser, LeadTimesAndDurations)
{
    const QStringList texts = LeadTimeTexts();
    ASSERT_EQ(texts.size(), 24);
    EXPECT_EQ(texts[0], QStringLiteral("0 minutes"));
    EXPECT_EQ(texts[5], QStringLiteral("1 hour"));
    EXPECT_EQ(texts[17], QStringLiteral("18 hours"));
    EXPECT_EQ(texts[18], QStringLiteral("1 day"));
    EXPECT_EQ(texts[23], QStringLiteral("2 weeks"));
    // Each display text must parse back to the minutes at the same index of LeadTimes(), so the
    // two lists must stay in step; a combined text sums its parts, one hour and thirty minutes
    // giving 90.
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(ParseDurationText(texts[i]), LeadTimes()[i]) << texts[i].toStdString();
    EXPECT_EQ(ParseDurationText(QStringLiteral("1 hour 30 minutes")), 90);
}
