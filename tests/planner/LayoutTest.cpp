/*
 * Checks how CPlannerLayout stores itself and reads itself back, using a one-line text form and a
 * database row. It also covers partial and malformed lines, comparing and copying, presets chosen
 * by a type number, twip and centimetre conversion, and the weekday queries. Written gives a
 * one-string snapshot of a layout. Unusual gives a layout that differs from the default in every
 * field. Reading into or over an Unusual layout therefore shows exactly which fields a read or
 * preset touched.
 */
#include "planner/PlannerLayout.h"

#include "planner/ADORecordset.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

namespace {

// Expected WriteLine output for a default layout: name, then comma-separated values with the
// hidden-day, weekend-day and margin lists each joined by '|', the suffix in quotes, and a CRLF at
// the end. The seven day flags run from index 0, and only indices 0 and 6 are set as weekend days.
const char* const kDefaultLine
    = "Undefined,1,1,1,0,12,1,0|0|0|0|0|0|0,1|0|0|0|0|0|1,1,0|0|0|0,0,1,0,0,\" \",0,0,0\r\n";

// Captures the line with its CRLF still attached, so comparisons also check the line end.
std::string Written(const CPlannerLayout& l)
{
    std::string s;
    l.WriteLine(s, 0);
    return s;
}

// A layout with every field away from its default.
CPlannerLayout Unusual()
{
    // Every value here differs from kDefaultLine, so any field that is dropped or swapped during a
    // round trip changes the output.
    CPlannerLayout l;
    l.m_sName = "Wide view";
    l.m_bPlannerView = 0;
    l.m_bMonthsAsColumns = 0;
    l.m_bLandscape = 0;
    l.m_bLockAspectRatio = 1;
    l.m_nNumMonths = 6;
    l.m_nStartDay = 0;
    l.m_bDayHidden = {1, 0, 1, 0, 0, 0, 1};
    l.m_bWeekendDay = {0, 0, 0, 0, 0, 1, 1};
    // KEY_RIGHT is written as 4, as the expected "Solo" line in ShortLinesChangeOnlyWhatTheyHold
    // shows.
    l.m_nKeyPosition = CPlannerLayout::KEY_RIGHT;
    l.m_nMarginLeft = 567;
    l.m_nMarginRight = 10;
    // A negative margin checks that signed values survive both writing and reading.
    l.m_nMarginTop = -20;
    l.m_nMarginBottom = 1440;
    l.m_bForceNewLine = 1;
    l.m_bClipText = 0;
    l.m_bWordWrap = 1;
    l.m_bClipRow = 1;
    // The trailing space checks that the quoted suffix keeps its blanks.
    l.m_sDayNoSuffix = "th ";
    l.m_bIsBlankLine = 1;
    l.m_bDisplayTime = 1;
    l.m_b24HourFormat = 1;
    // The ID is not part of the line, so line round trips must copy it across by hand.
    l.m_lID = 42;
    return l;
}

} // namespace

TEST(PlannerLayout, DefaultLineIsTheDocumentedOne)
{
    CPlannerLayout l;
    // A default layout names the "Layout" table and starts with ID -1.
    EXPECT_EQ(l.m_sTableName, "Layout");
    EXPECT_EQ(l.m_lID, -1);
    EXPECT_EQ(Written(l), kDefaultLine);
}

TEST(PlannerLayout, ConstructionFromNameAppliesPresetZeroThenName)
{
    // The name constructor applies preset 0 first and then sets the name.
    CPlannerLayout l("Mine");
    EXPECT_EQ(l.m_sName, "Mine");
    // kDefaultLine has lock aspect ratio 0, so a value of 1 here proves the preset ran.
    EXPECT_EQ(l.m_bLockAspectRatio, 1); // preset 0, not the plain default
    EXPECT_EQ(l.m_nNumMonths, 12);
    EXPECT_EQ(l.m_bClipText, 1);
}

TEST(PlannerLayout, LineRoundTripKeepsEveryField)
{
    const CPlannerLayout a = Unusual();
    CPlannerLayout b;
    // The flag 1 is the value every line read in this file uses.
    ASSERT_TRUE(b.ReadFromLine(Written(a), 1));
    b.m_lID = a.m_lID; // not part of the line
    // Both CompareValues and the rewritten text are checked, so a field that CompareValues skipped
    // would still show up in the text comparison.
    EXPECT_EQ(b.CompareValues(&a), 0) << Written(b);
    EXPECT_EQ(Written(b), Written(a));
}

TEST(PlannerLayout, DatabaseRowRoundTripKeepsEveryField)
{
    const CPlannerLayout a = Unusual();
    CADORecordset row;
    // SaveToRecordset leaves out the ID column, so the ID is filled in by hand before loading.
    ASSERT_TRUE(a.SaveToRecordset(row));
    row.SetFieldValue("ID", 42);
    // Booleans are stored the database way.
    int raw = 0;
    ASSERT_TRUE(row.GetFieldValue("WordWrap", raw));
    EXPECT_EQ(raw, -1);
    std::string days;
    row.GetFieldValue("DayHidden", days);
    // Hidden days are stored as the same '|' list the line form uses, from index 0 to 6.
    EXPECT_EQ(days, "1|0|1|0|0|0|1");

    CPlannerLayout b;
    ASSERT_TRUE(b.LoadFromRecordset(row));
    EXPECT_EQ(b.m_bWordWrap, 1);
    EXPECT_EQ(b.CompareValues(&a), 0) << Written(b);
}

TEST(PlannerLayout, DatabaseRowWithoutItsColumnsIsRejected)
{
    CADORecordset row;
    // A row that only has the name column fails to load.
    row.SetFieldValue("LayoutName", "Only a name");
    CPlannerLayout l;
    EXPECT_FALSE(l.LoadFromRecordset(row));
}

TEST(PlannerLayout, DatabaseNullColumnsKeepDefaults)
{
    CPlannerLayout src;
    CADORecordset row;
    EXPECT_TRUE(src.SaveToRecordset(row));
    // A null column leaves the current value alone: NumMonths stays at the 3 set beforehand, and
    // the suffix keeps its default of one blank.
    row.SetFieldNull("NumMonths");
    row.SetFieldNull("DayNoSuffix");
    CPlannerLayout l;
    l.m_nNumMonths = 3;
    ASSERT_TRUE(l.LoadFromRecordset(row));
    EXPECT_EQ(l.m_nNumMonths, 3);
    EXPECT_EQ(l.m_sDayNoSuffix, " ");
}

TEST(PlannerLayout, ShortLinesChangeOnlyWhatTheyHold)
{
    // Each case gives a line to read, a function that renders the fields of interest as text, and
    // the expected text.
    struct Case
    {
        const char* line;
        std::string (*check)(const CPlannerLayout&);
        const char* expected;
    };
    // Every case reads over an Unusual layout, so any field the line does not hold must keep
    // Unusual's value. In the first case only the name changes, and everything after the first
    // comma matches Unusual. In the second case the three hidden-day values replace indices 0 to 2
    // only, giving 0|1|1 followed by Unusual's 0|0|0|1.
    const Case cases[] = {
        // only a name: everything else as before the read
        {"Solo", [](const CPlannerLayout& l) { return l.m_sName + "/" + Written(l).substr(Written(l).find(',')); },
            "Solo/,0,0,0,1,6,0,1|0|1|0|0|0|1,0|0|0|0|0|1|1,4,567|10|-20|1440,1,0,1,1,\"th \",1,1,1\r\n"},
        // three hidden days: Sunday to Tuesday, the rest unchanged
        {"X,1,1,1,0,12,1,0|1|1", [](const CPlannerLayout& l) { return CPlannerLayout::JoinDays(l.m_bDayHidden); },
            "0|1|1|0|0|0|1"},
        // two margins: left and right only
        {"X,1,1,1,0,12,1,0,0,1,5|6", [](const CPlannerLayout& l) {
             // The line ends with margins "5|6", so only left and right become 5 and 6, while top
             // and bottom keep -20 and 1440.
             return std::to_string(l.m_nMarginLeft) + " " + std::to_string(l.m_nMarginRight) + " "
                 + std::to_string(l.m_nMarginTop) + " " + std::to_string(l.m_nMarginBottom);
         },
            "5 6 -20 1440"},
        // too many values per list and too many fields: the extra ones are ignored
        {"X,1,1,1,0,12,1,1|1|1|1|1|1|1|9|9,0|0|0|0|0|0|0|7,1,1|2|3|4|5|6,0,1,0,0,\"x\",0,0,0,extra,more",
            [](const CPlannerLayout& l) {
                // Only the first seven entries of each day list are used, and the extra 9s and 7
                // are dropped. Of the margins 1|2|3|4|5|6 the fourth, 4, becomes the bottom
                // margin. Fields after the last known one are ignored.
                return CPlannerLayout::JoinDays(l.m_bDayHidden) + " " + CPlannerLayout::JoinDays(l.m_bWeekendDay) + " "
                    + std::to_string(l.m_nMarginBottom) + " " + l.m_sDayNoSuffix;
            },
            "1|1|1|1|1|1|1 0|0|0|0|0|0|0 4 x"},
        // empty lists and garbage numbers read as atoi does
        {"X,yes,,1,0,abc,1,,|", [](const CPlannerLayout& l) {
             // "yes" and "abc" read as 0, and the empty field also reads as 0, which gives "000".
             // Empty day lists, "" and "|", keep Unusual's flags.
             return std::to_string(l.m_bPlannerView) + std::to_string(l.m_bMonthsAsColumns)
                 + std::to_string(l.m_nNumMonths) + " " + CPlannerLayout::JoinDays(l.m_bDayHidden) + " "
                 + CPlannerLayout::JoinDays(l.m_bWeekendDay);
         },
            "000 1|0|1|0|0|0|1 0|0|0|0|0|1|1"},
    };
    for (const Case& c : cases) {
        // A fresh Unusual layout for each case stops one case's read from leaking into the next.
        CPlannerLayout l = Unusual();
        EXPECT_TRUE(l.ReadFromLine(c.line, 1));
        EXPECT_EQ(c.check(l), c.expected) << c.line;
    }
}

TEST(PlannerLayout, CompareSeesEveryFieldAndCopyCarriesThem)
{
    const CPlannerLayout a = Unusual();
    CPlannerLayout b;
    // Copy brings over every compared field, and Clone returns a new CPlannerLayout as a
    // CFileObject pointer that the unique_ptr owns.
    b.Copy(&a);
    EXPECT_EQ(b.CompareValues(&a), 0);
    std::unique_ptr<CFileObject> c(a.Clone());
    EXPECT_EQ(c->CompareValues(&a), 0);
    ASSERT_NE(dynamic_cast<CPlannerLayout*>(c.get()), nullptr);

    // Each change below alters one field only and must make CompareValues nonzero. Between
    // changes, Copy restores a's values.
    b.m_bClipRow = 0; // differs only in clip row
    EXPECT_NE(b.CompareValues(&a), 0);
    b.Copy(&a);
    b.m_bWeekendDay[3] = 1;
    EXPECT_NE(b.CompareValues(&a), 0);
    b.Copy(&a);
    // Both the name and the suffix compare case-sensitively.
    b.m_sName = "wide view"; // names compare case-sensitively
    EXPECT_NE(b.CompareValues(&a), 0);
    b.Copy(&a);
    b.m_sDayNoSuffix = "TH ";
    EXPECT_NE(b.CompareValues(&a), 0);

    CFileObject plain;
    // Comparing against a plain CFileObject or against nullptr is always nonzero.
    EXPECT_NE(a.CompareValues(&plain), 0);
    EXPECT_NE(a.CompareValues(nullptr), 0);
}

TEST(PlannerLayout, PresetsFollowTheRemainderRule)
{
    struct Case
    {
        // The expected values of the five fields a preset sets, for a given preset type.
        int type;
        const char* name;
        int plannerView, monthsAsColumns, landscape, lock, months;
    };
    // The type picks a preset by its remainder modulo 4 under C++'s truncating %. Thus 5 gives 1,
    // and -4, -8 and INT_MIN give remainder 0, so preset 0.
    const Case cases[] = {
        {0, "12 Month Planner", 1, 1, 1, 1, 12},
        {1, "6 Month Calendar", 0, 0, 0, 0, 6},
        {2, "3 Month Planner", 1, 0, 1, 1, 3},
        {3, "3 Month Calendar", 0, 1, 1, 1, 3},
        {5, "6 Month Calendar", 0, 0, 0, 0, 6},
        {-4, "12 Month Planner", 1, 1, 1, 1, 12},
        {-8, "12 Month Planner", 1, 1, 1, 1, 12},
        {INT_MIN, "12 Month Planner", 1, 1, 1, 1, 12},
    };
    for (const Case& c : cases) {
        CPlannerLayout l = Unusual();
        l.ApplyPreset(c.type);
        EXPECT_EQ(l.m_sName, c.name) << c.type;
        EXPECT_EQ(l.m_bPlannerView, c.plannerView) << c.type;
        EXPECT_EQ(l.m_bMonthsAsColumns, c.monthsAsColumns) << c.type;
        EXPECT_EQ(l.m_bLandscape, c.landscape) << c.type;
        EXPECT_EQ(l.m_bLockAspectRatio, c.lock) << c.type;
        EXPECT_EQ(l.m_nNumMonths, c.months) << c.type;
        // other fields keep their values
        EXPECT_EQ(l.m_nStartDay, 0) << c.type;
        EXPECT_EQ(l.m_nMarginLeft, 567) << c.type;
        EXPECT_EQ(l.m_sDayNoSuffix, "th ") << c.type;
    }
    // These types leave a negative remainder, for example -5 % 4 == -1 and (INT_MIN + 1) % 4 ==
    // -3. For them ApplyPreset changes nothing and PresetName gives an empty string.
    for (int type : {-1, -2, -3, -5, INT_MIN + 1}) {
        CPlannerLayout l = Unusual();
        l.ApplyPreset(type);
        const CPlannerLayout untouched = Unusual();
        EXPECT_EQ(l.CompareValues(&untouched), 0) << type;
        EXPECT_EQ(CPlannerLayout::PresetName(type), "") << type;
    }
}

TEST(PlannerLayout, CentimetreConversion)
{
    // Uses 1440 twips per inch and 2.54 cm per inch. 567 twips is 567 × 2.54 / 1440 ≈ 1.000125 cm.
    EXPECT_NEAR(CPlannerLayout::TwipsToCm(567), 1.0001, 1e-4);
    EXPECT_DOUBLE_EQ(CPlannerLayout::TwipsToCm(1440), 2.54);
    // 2 cm is 2 × 1440 / 2.54 ≈ 1133.86 twips, and the result is truncated rather than rounded.
    EXPECT_EQ(CPlannerLayout::CmToTwips(2.0), 1133); // 1133.86, fraction dropped
    EXPECT_EQ(CPlannerLayout::CmToTwips(2.54), 1440);
    EXPECT_EQ(CPlannerLayout::CmToTwips(-1.0), -566); // toward zero
    // Results beyond the int range clamp to INT_MAX or INT_MIN, and NaN gives 0.
    EXPECT_EQ(CPlannerLayout::CmToTwips(1e12), INT_MAX);
    EXPECT_EQ(CPlannerLayout::CmToTwips(-1e12), INT_MIN);
    EXPECT_EQ(CPlannerLayout::CmToTwips(std::nan("")), 0);
}

TEST(PlannerLayout, DayQueriesIgnoreWeekdaysOutOfRange)
{
    CPlannerLayout l;
    // By default only days 0 and 6 are weekend days.
    EXPECT_TRUE(l.IsWeekendDay(0));
    EXPECT_TRUE(l.IsWeekendDay(6));
    EXPECT_FALSE(l.IsWeekendDay(1));
    // Indices outside 0 to 6 answer false instead of reading outside the arrays.
    EXPECT_FALSE(l.IsWeekendDay(7));
    EXPECT_FALSE(l.IsWeekendDay(-1));
    l.m_bDayHidden[2] = 1;
    EXPECT_TRUE(l.IsDayHidden(2));
    EXPECT_FALSE(l.IsDayHidden(99));
}
