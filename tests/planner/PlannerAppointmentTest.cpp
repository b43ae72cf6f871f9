/*
 * Checks CPlannerAppointment from several sides. It covers writing and reading the 45-field events
 * line, including quoting, escapes, older line layouts and garbage input, and saving to and
 * loading from a CADORecordset row. It also covers construction, resets, copies and clones, the
 * time, reminder, category and selection queries, dragging and shifting, and comparators and
 * sorting. FullEvent builds one event with a distinct value in every stored field plus some
 * run-time state. RecordOf and FieldCount show the line as the reader receives it.
 * ExpectRunTimeDefaults checks that run-time state never travels through a line or row.
 */
#include "planner/PlannerAppointment.h"

#include "planner/ADORecordset.h"

#include "foundation/Assert.h"
#include "foundation/ExtendedObject.h"
#include "foundation/StringParser.h"
#include "foundation/TextCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// Time shorthand, where the hour, minute and second default to 0.
CPlannerTime T(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return CPlannerTime(y, mo, d, h, mi, s);
}

std::string LineOf(const CPlannerAppointment& ev)
{
    std::string out;
    ev.WriteLine(out, 0);
    return out;
}

// The written line as the events file hands it to the reader: line end gone.
std::string RecordOf(const CPlannerAppointment& ev)
{
    // Only a trailing CRLF is removed. The empty line written for deleted or undated events stays
    // empty.
    std::string line = LineOf(ev);
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
        line.resize(line.size() - 2);
    return line;
}

int FieldCount(const std::string& line)
{
    // Counts fields the way CStringParser splits the line on commas, which is the count a current
    // line must match, namely 45.
    CStringParser p(line);
    return p.Split(",");
}

// An event whose every stored field differs from its initial value and from
// its neighbours, so a swapped or dropped field shows.
CPlannerAppointment FullEvent()
{
    CPlannerAppointment ev;
    // The comma inside the subject must not add a field to the line.
    ev.m_Subject = "Board meeting, quarterly";
    ev.m_dateStart = T(2024, 3, 5, 9, 30, 0);
    ev.m_dateEnd = T(2024, 3, 7, 17, 15, 45);
    ev.m_Location = "Room 4 (east wing)";
    ev.m_IsRecurring = 1;
    ev.m_IsAllDayEvent = 0;
    ev.m_PatternStartDate = T(2024, 3, 4);
    ev.m_PatternEndDate = T(2025, 6, 30, 23, 59, 59);
    ev.m_DayOfMonth = 5;
    ev.m_MonthOfYear = 3;
    ev.m_DayOfWeekMask = 42;
    ev.m_RecurrenceDuration = 2880;
    ev.m_Interval = 2;
    ev.m_NoEndDate = 0;
    ev.m_Occurrences = 17;
    ev.m_Regenerate = 1;
    ev.m_RecurrenceStartTime = T(2024, 3, 5, 9, 30, 0);
    ev.m_RecurrenceEndTime = T(2024, 3, 5, 17, 15, 0);
    ev.m_Instance = 4;
    ev.m_RecurrenceType = 3;
    ev.m_BillingInformation = "Account 77";
    // The body holds CRLF, a lone LF, quotes, a doubled slash, a backslash and a tab, all of which
    // the writer must encode so that the line keeps 45 fields and holds no "//".
    ev.m_Body = "Agenda:\r\n1. \"Numbers\" at https://example.org/q1\\report\n2. Tabs\there";
    // Categories are written as one field joined by '|'.
    ev.m_CategoryList = {"Work", "Board", "Finance"};
    ev.m_Companies = "Brevant";
    ev.m_dateCreationTime = T(2023, 12, 1, 8, 0, 1);
    ev.m_Duration = 345;
    ev.m_dateLastModificationTime = T(2024, 1, 2, 3, 4, 5);
    ev.m_Mileage = "12 km";
    ev.m_ReminderMinutesBeforeStart = 15;
    ev.m_ReminderPlaySound = 1;
    ev.m_ReminderSet = 1;
    ev.m_ReminderSoundFile = "/usr/share/sounds/bell.wav";
    ev.m_ReminderDismissedUntil = T(2024, 3, 1, 12, 0, 0);
    ev.m_Resources = "Projector";
    ev.m_ShortText = "Board";
    ev.m_TextStyleSource = 1;
    ev.m_ImageStyleSource = 0;
    ev.m_IconName = "/opt/icons/star.png";
    ev.m_DisplayAs = 2;
    ev.m_BlockSize = 2;
    ev.m_Style = 21;
    ev.m_Priority = 6;
    ev.m_ForceBlock = 1;
    // run-time state that must not travel through the line
    ev.m_bReminderShown = 1;
    ev.m_iItemSize = 999;
    ev.m_iDayStep = 3;
    // Position, extent, selection and placement are run-time state as well, and a read or load
    // must reset them (see ExpectRunTimeDefaults).
    ev.SetPosition(10, 20);
    ev.SetExtent(30, 40);
    ev.SetSelected(true, T(2024, 3, 6));
    ev.SetPlacementIndex(7);
    return ev;
}

void ExpectRunTimeDefaults(const CPlannerAppointment& ev)
{
    // These are the values a freshly constructed event holds: no placement (-1), a zero selected
    // occurrence and ID -1.
    EXPECT_EQ(ev.m_bReminderShown, 0);
    EXPECT_EQ(ev.m_iItemSize, 0);
    EXPECT_EQ(ev.m_iDayStep, 0);
    EXPECT_EQ(ev.GetPositionX(), 0);
    EXPECT_EQ(ev.GetPositionY(), 0);
    EXPECT_EQ(ev.GetExtentX(), 0);
    EXPECT_EQ(ev.GetExtentY(), 0);
    EXPECT_FALSE(ev.IsSelected());
    EXPECT_EQ(ev.GetPlacementIndex(), -1);
    EXPECT_EQ(ev.GetSelectedOccurrence(), CPlannerTime(0.0));
    EXPECT_EQ(ev.m_lID, -1);
}

bool CloseToNow(const CPlannerTime& t)
{
    // m_dt counts days, so 5 / 86400 is a five-second tolerance.
    return t.IsValid() && std::fabs(t.m_dt - CPlannerTime::GetCurrentTime().m_dt) < 5.0 / 86400.0;
}

} // namespace

// ---------------------------------------------------------------------------
// Events line

TEST(PlannerAppointmentLine, EveryStoredFieldSurvivesWriteAndRead)
{
    const CPlannerAppointment original = FullEvent();
    const std::string line = RecordOf(original);
    // A current line always has 45 fields.
    EXPECT_EQ(FieldCount(line), 45);

    CPlannerAppointment read;
    // Flag 1 reads the current layout, which includes ShortText. Flag 0 reads the layout without
    // it (see OlderFormatHasNoShortText).
    ASSERT_TRUE(read.ReadFromLine(line, 1));
    EXPECT_EQ(read.CompareValues(&original), 0);
    // Independent of CompareValues: writing it again gives the same line.
    EXPECT_EQ(RecordOf(read), line);
    // These fields get their own checks because they hold the hardest content: a multi-line body,
    // a list, and an end time that includes seconds.
    EXPECT_EQ(read.m_Body, original.m_Body);
    EXPECT_EQ(read.m_CategoryList, original.m_CategoryList);
    EXPECT_EQ(read.m_dateEnd, original.m_dateEnd);
    EXPECT_EQ(read.m_ForceBlock, 1);
    ExpectRunTimeDefaults(read);
}

TEST(PlannerAppointmentLine, LayoutOfTheWrittenLine)
{
    CPlannerAppointment ev;
    // InitRange with one date makes an all-day event that runs from 00:00:00 to 23:59:59.
    ev.InitRange(T(2024, 1, 2));
    ev.m_Subject = "Dentist";
    ev.m_CategoryList = {"Home", "Health"};
    const std::string line = LineOf(ev);
    // Dates are written as YYYY/MM/DD hh:mm:ss, the subject is quoted, and the ShortText field
    // opens with a quote.
    EXPECT_EQ(line.substr(0, 51), "2024/01/02 00:00:00,2024/01/02 23:59:59,\"Dentist\",\"");
    EXPECT_NE(line.find(",Home|Health,"), std::string::npos);
    // Body is the last field, and a comma also follows it.
    EXPECT_EQ(line.substr(line.size() - 6), ",\"\",\r\n"); // empty Body, every field followed by a comma
    CStringParser p(RecordOf(ev));
    ASSERT_EQ(p.Split(","), 45);
    // Field indices are 0-based here. The OlderStyleFieldsAreConverted table counts the same
    // fields from 1, as 35 and 39.
    EXPECT_EQ(p.GetField(34), "-1"); // older text-style code
    EXPECT_EQ(p.GetField(38), "-1"); // older block style
}

TEST(PlannerAppointmentLine, DeletedOrUndatedEventsAreNotWritten)
{
    // Deleted events, events without a start and events with an invalid end are all refused by
    // both writers.
    CPlannerAppointment deleted = FullEvent();
    deleted.m_bDeleted = 1;
    CPlannerAppointment noStart = FullEvent();
    noStart.m_dateStart = CPlannerTime::Null();
    CPlannerAppointment badEnd = FullEvent();
    badEnd.m_dateEnd = CPlannerTime::Invalid();
    for (const CPlannerAppointment* ev : {&deleted, &noStart, &badEnd}) {
        EXPECT_EQ(LineOf(*ev), "");
        CADORecordset rs;
        EXPECT_FALSE(ev->SaveToRecordset(rs));
        // A refused save leaves the row empty instead of half filled.
        EXPECT_TRUE(rs.Row().empty());
    }
}

TEST(PlannerAppointmentLine, TextsThatUsedToShiftFieldsRoundTrip)
{
    // Each text goes into every string field listed below. The texts cover quotes, commas, line
    // breaks, unbalanced and balanced parentheses, the $(IconDir) form, a doubled slash, a leading
    // blank, text that looks like escape codes, backslashes, a tab, an embedded NUL and UTF-8.
    const std::vector<std::string> texts = {
        "say \"hi\", then go",
        "\"",
        "a,b,c",
        "first line\r\nsecond line",
        "lone\nfeed",
        "(open, never closed",
        "(balanced, pair)",
        "a(b)c(d, e",
        "$(IconDir)x(y",
        "see http://example.org//path",
        " leading blank",
        "literal \\x22 and \\x2C in text",
        "C:\\Sounds\\chime.wav",
        "ends with backslash\\",
        "tab\tinside",
        std::string("nul\0byte", 8),
        "caf\xc3\xa9 \xe2\x82\xac",
    };
    // A pointer to member lets one loop write and read any of the string fields.
    struct Field
    {
        const char* name;
        std::string CPlannerAppointment::*member;
    } const fields[] = {
        {"Subject", &CPlannerAppointment::m_Subject},
        {"ShortText", &CPlannerAppointment::m_ShortText},
        {"Location", &CPlannerAppointment::m_Location},
        {"ReminderSoundFile", &CPlannerAppointment::m_ReminderSoundFile},
        {"BillingInformation", &CPlannerAppointment::m_BillingInformation},
        {"Companies", &CPlannerAppointment::m_Companies},
        {"Mileage", &CPlannerAppointment::m_Mileage},
        {"Resources", &CPlannerAppointment::m_Resources},
        {"IconName", &CPlannerAppointment::m_IconName},
    };
    for (const Field& f : fields) {
        for (const std::string& text : texts) {
            // Starting from FullEvent keeps every other field distinct, so a shifted field would
            // break CompareValues.
            CPlannerAppointment ev = FullEvent();
            ev.*f.member = text;
            const std::string line = RecordOf(ev);
            EXPECT_EQ(FieldCount(line), 45) << f.name << ": " << text;
            // The events file cuts a line at "//"; a written line never holds one.
            EXPECT_EQ(line.find("//"), std::string::npos) << f.name << ": " << text;
            CPlannerAppointment read;
            ASSERT_TRUE(read.ReadFromLine(line, 1));
            // The text must come back byte for byte, NUL included.
            EXPECT_EQ(read.*f.member, text) << f.name;
            EXPECT_EQ(read.CompareValues(&ev), 0) << f.name << ": " << text;
        }
    }
}

TEST(PlannerAppointmentLine, CategoryNamesRoundTripExceptTheListSeparator)
{
    CPlannerAppointment ev = FullEvent();
    // Commas, quotes, parentheses and "//" inside category names all come back unchanged.
    ev.m_CategoryList = {"Sales, North", "\"Quoted\"", "a(b", "c)", "x//y"};
    CPlannerAppointment read;
    ASSERT_TRUE(read.ReadFromLine(RecordOf(ev), 1));
    EXPECT_EQ(read.m_CategoryList, ev.m_CategoryList);

    ev.m_CategoryList = {"Home|Work", "Other"};
    // A '|' inside a name cannot survive, because the list is split on it: "Home|Work" becomes two
    // entries.
    ASSERT_TRUE(read.ReadFromLine(RecordOf(ev), 1));
    EXPECT_EQ(read.m_CategoryList, (std::vector<std::string> {"Home", "Work", "Other"}));
}

TEST(PlannerAppointmentLine, OlderTextsReadAsBefore)
{
    // Written by the older writer: backslashes in paths and a literal code
    // that is not one this program writes are taken as they are.
    const std::string line = "2024/05/01 10:00:00,2024/05/01 11:00:00,\"Check \\x41 and \\n\",\"\",\"Office\","
                             "0,0,2024/05/01 00:00:00,2024/05/01 23:59:59,1,5,0,1440,1,1,10,0,"
                             "2024/05/01 10:00:00,2024/05/01 11:00:00,1,0,,Work|Home,,"
                             "2024/04/01 00:00:00,0,2024/04/01 00:00:00,,0,0,0,\"C:\\Windows\\media\\chimes.wav\","
                             ",C:\\icons\\x.ico,-1,0,0,17,-1,-1,2024/04/01 00:00:00,0,0,0,\"Notes\\nmore\",";
    // This line has the older style fields, with -1 and 17 in field positions that a current
    // writer fills differently.
    CPlannerAppointment ev;
    ASSERT_TRUE(ev.ReadFromLine(line, 1));
    // The subject keeps its backslash codes literally, while Body's \n becomes a line feed.
    EXPECT_EQ(ev.m_Subject, "Check \\x41 and \\n");
    EXPECT_EQ(ev.m_ReminderSoundFile, "C:\\Windows\\media\\chimes.wav");
    EXPECT_EQ(ev.m_IconName, "C:\\icons\\x.ico");
    EXPECT_EQ(ev.m_Body, "Notes\nmore");
    EXPECT_EQ(ev.m_CategoryList, (std::vector<std::string> {"Work", "Home"}));
    EXPECT_EQ(ev.m_Style, 17);
    EXPECT_EQ(ev.m_TextStyleSource, 0);
}

TEST(PlannerAppointmentLine, BodyWithEveryByteValue)
{
    std::string all;
    // Builds a string holding every byte value once, in order from 0 to 255.
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    // UTF-8 text comes back byte for byte; bytes that are not UTF-8 are
    // written in their Windows-1252 reading, which is how a file reader
    // would take the whole line.
    const std::string utf8 = Cp1252ToUtf8(all + all);
    // Both a UTF-8 body and a raw byte body must produce a valid UTF-8 line. The raw one reads
    // back as its Windows-1252 reading converted to UTF-8.
    const std::pair<std::string, std::string> bodies[] = {{utf8, utf8}, {all + all, utf8}};
    CPlannerAppointment ev = FullEvent();
    for (const auto& [body, expected] : bodies) {
        ev.m_Body = body;
        const std::string line = RecordOf(ev);
        // Whatever the body holds, the line must stay valid UTF-8, keep 45 fields and contain no
        // "//".
        EXPECT_TRUE(IsValidUtf8(line));
        EXPECT_EQ(FieldCount(line), 45);
        EXPECT_EQ(line.find("//"), std::string::npos);
        CPlannerAppointment read;
        ASSERT_TRUE(read.ReadFromLine(line, 1));
        EXPECT_EQ(read.m_Body, expected);
    }

    // The same bytes raw inside the Body field: the reader stops at a line
    // feed or NUL and drops the control characters, but reads the rest.
    std::string raw = RecordOf(FullEvent());
    // Cuts the line just after the opening quote of Body, the last field, then appends the raw
    // bytes and a closing quote and comma.
    raw.resize(raw.rfind(",\"") + 2);
    raw += all + "\",";
    CPlannerAppointment rawRead;
    EXPECT_TRUE(rawRead.ReadFromLine(raw, 1));
    // The fields before Body must still be read correctly.
    EXPECT_EQ(rawRead.m_Subject, "Board meeting, quarterly");
}

TEST(PlannerAppointmentLine, BodyIsUnescapedLikeEveryStoredText)
{
    // Unknown, truncated and upper-case codes, a trailing backslash, a doubled backslash and a raw
    // tab: the reader must give the same result UnescapeText gives for each of them.
    const char* fields[] = {"\\q", "\\x41\\x4", "abc\\", "\\h//x", "\\N\\R\\t", "a\tb", "\\\\x22", "\\x2f\\X41"};
    for (const char* field : fields) {
        std::string line = RecordOf(FullEvent());
        // The field is inserted in the same way as in BodyWithEveryByteValue, replacing the Body
        // of a FullEvent line.
        line.resize(line.rfind(",\"") + 2);
        line += field;
        line += "\",";
        CPlannerAppointment ev;
        ASSERT_TRUE(ev.ReadFromLine(line, 1));
        EXPECT_EQ(ev.m_Body, UnescapeText(field)) << field;
    }
}

TEST(PlannerAppointmentLine, EarlyYearsAreWrittenSoTheyReadBack)
{
    CPlannerAppointment ev = FullEvent();
    // Years 150 and 999 must read back unchanged, unlike the year 50 that
    // UnreadableDatesBecomeNowAndNumbersZero rejects.
    ev.m_dateStart = T(150, 7, 1, 6, 0, 0);
    ev.m_PatternStartDate = T(999, 12, 31);
    CPlannerAppointment read;
    ASSERT_TRUE(read.ReadFromLine(RecordOf(ev), 1));
    EXPECT_EQ(read.m_dateStart, ev.m_dateStart);
    EXPECT_EQ(read.m_PatternStartDate, ev.m_PatternStartDate);
}

TEST(PlannerAppointmentLine, OlderStyleFieldsAreConverted)
{
    struct Case
    {
        // Choosing 3 days makes the end two days after the start, so the event is a block.
        // Choosing 1 keeps it within one day.
        int days; // 1 = single day, 3 = three-day block
        int code; // field 35
        int blockSize;
        int style; // field 38
        int blockStyle; // field 39
        int textStyleSource;
        int expectStyle;
    } const cases[] = {
        {3, 2, 0, 20, 22, 1, 3},
        {1, 2, 0, 20, 22, 1, -1},
        {1, 0, 0, 20, 22, 0, -1},
        {3, 0, 0, 20, 22, 1, 3},
        {3, 0, 1, 20, 22, 1, 5},   // day-width blocks took the block style
        {3, -1, 1, 20, -1, 0, 20}, // the current writer's -1 markers change nothing
        {1, -1, 0, 4, -1, 0, 4},
    };
    for (const Case& c : cases) {
        // The fixed part of the line holds 34 fields. The five style values are appended after it,
        // giving the 39 fields asserted below.
        std::string line = c.days == 3 ? "2024/06/10 00:00:00,2024/06/12 23:59:59," : "2024/06/10 00:00:00,2024/06/10 23:59:59,";
        line += "\"Old\",\"\",\"\",0,1,2024/06/10 00:00:00,2024/06/12 23:59:59,10,6,0,1440,1,1,10,0,"
                "2024/06/10 00:00:00,2024/06/10 23:59:59,1,0,,Holidays,,2024/01/01 00:00:00,0,"
                "2024/01/01 00:00:00,,0,0,0,\"\",,,";
        line += std::to_string(c.code) + ",1," + std::to_string(c.blockSize) + "," + std::to_string(c.style) + "," +
                std::to_string(c.blockStyle) + ",";
        ASSERT_EQ(FieldCount(line), 39);
        CPlannerAppointment ev;
        ASSERT_TRUE(ev.ReadFromLine(line, 1));
        SCOPED_TRACE(line);
        // Each row of the table gives the expected text-style source and style for one mix of
        // code, block size and styles. Rows with the -1 markers keep the style from field 38.
        EXPECT_EQ(ev.m_TextStyleSource, c.textStyleSource);
        EXPECT_EQ(ev.m_Style, c.expectStyle);
        // The image style source always follows the text style source, and Priority and DisplayAs
        // take fixed values.
        EXPECT_EQ(ev.m_ImageStyleSource, c.textStyleSource);
        EXPECT_EQ(ev.m_Priority, -1);
        EXPECT_EQ(ev.m_DisplayAs, 1);
        EXPECT_EQ(ev.m_BlockSize, c.blockSize);
    }
}

TEST(PlannerAppointmentLine, OlderFormatHasNoShortText)
{
    CPlannerAppointment full = FullEvent();
    // Drop field 4 of a current line to get the older layout.
    CStringParser p(RecordOf(full));
    // Dropping index 3, the ShortText field, leaves 44 fields in the layout that flag 0 reads.
    ASSERT_EQ(p.Split(","), 45);
    std::string line;
    for (int i = 0; i < 45; ++i)
        if (i != 3)
            line += p.GetField(i) + ",";
    // The read still succeeds but raises the assertion count, so each of these reads is noticed.
    const long before = TvAssertCount();
    CPlannerAppointment ev;
    ASSERT_TRUE(ev.ReadFromLine(line, 0));
    EXPECT_GT(TvAssertCount(), before);
    full.m_ShortText.clear();
    // Apart from the missing short text, every field lines up after the dropped one.
    EXPECT_EQ(ev.CompareValues(&full), 0);
}

TEST(PlannerAppointmentLine, PatternDayAndMonthAreClamped)
{
    struct Case
    {
        const char* day;
        const char* month;
        int expectDay;
        int expectMonth;
    } const cases[] = {
        {"0", "0", 1, 1}, {"45", "13", 31, 12}, {"-7", "-1", 1, 1}, {"31", "12", 31, 12}, {"x", "7x", 1, 7},
    };
    for (const Case& c : cases) {
        CStringParser p(RecordOf(FullEvent()));
        p.Split(",");
        std::string line;
        for (int i = 0; i < 45; ++i)
            line += (i == 9 ? c.day : i == 10 ? c.month : p.GetField(i)) + std::string(",");
        CPlannerAppointment ev;
        ASSERT_TRUE(ev.ReadFromLine(line, 1));
        EXPECT_EQ(ev.m_DayOfMonth, c.expectDay) << c.day;
        EXPECT_EQ(ev.m_MonthOfYear, c.expectMonth) << c.month;
    }
    // A short line still leaves the pattern in range.
    CPlannerAppointment shortLine;
    // With only three fields, the defaults still pass through the clamp and through the copy of
    // the text style source into the image style source.
    ASSERT_TRUE(shortLine.ReadFromLine("2024/01/01 00:00:00,2024/01/01 10:00:00,\"x\"", 1));
    EXPECT_EQ(shortLine.m_DayOfMonth, 1);
    EXPECT_EQ(shortLine.m_MonthOfYear, 1);
    EXPECT_EQ(shortLine.m_ImageStyleSource, shortLine.m_TextStyleSource);
}

TEST(PlannerAppointmentLine, AnyNumberOfGarbageFieldsIsHandled)
{
    // Each line takes its fields from this list in the order (i × 7 + n) mod 12. That mixes bad
    // dates, numbers just past the int range, lone quotes and bytes that are not UTF-8.
    const char* garbage[] = {"x", "\"", "(", "99999/99/99 99:99:99", "-2147483649", "2147483648",
                             "\\", "", "  ", "0050/01/01 00:00:00", "2024/02/30 10:00:00", "\xff\xfe"};
    for (int n = 0; n <= 300; ++n) {
        std::string line;
        for (int i = 0; i < n; ++i) {
            line += garbage[(i * 7 + n) % (sizeof garbage / sizeof garbage[0])];
            line += ',';
        }
        CPlannerAppointment ev;
        const bool ok = ev.ReadFromLine(line, 1);
        CStringParser p(line);
        // A read succeeds exactly when the line has at least three fields. Whether it succeeds or
        // fails, DayOfMonth never goes negative.
        EXPECT_EQ(ok, p.Split(",") >= 3) << n;
        EXPECT_GE(ev.m_DayOfMonth, 0);
        if (ok) {
            EXPECT_TRUE(ev.m_dateStart.IsValid());
            EXPECT_GE(ev.m_DayOfMonth, 1);
            EXPECT_LE(ev.m_DayOfMonth, 31);
            EXPECT_GE(ev.m_MonthOfYear, 1);
            EXPECT_LE(ev.m_MonthOfYear, 12);
        }
    }
}

TEST(PlannerAppointmentLine, UnreadableDatesBecomeNowAndNumbersZero)
{
    // Text that is not a date, years 50 and 10000, month 13, 29 February in 2023, the text
    // "Invalid DateTime" and an empty field all count as unreadable.
    const std::string dates[] = {"garbage", "0050/01/01 00:00:00", "10000/01/01 00:00:00", "2024/13/01 00:00:00",
                                 "2023/02/29 00:00:00", "Invalid DateTime", ""};
    for (const std::string& d : dates) {
        // IsRecurring reads "abc" as 0, and IsAllDayEvent turns 7 into 1 because any nonzero value
        // means true.
        const std::string line = "2024/01/01 00:00:00," + d + ",\"s\",\"\",\"\",abc,7,";
        CPlannerAppointment ev;
        ASSERT_TRUE(ev.ReadFromLine(line, 1)) << d;
        EXPECT_TRUE(CloseToNow(ev.m_dateEnd)) << d;
        EXPECT_EQ(ev.m_IsRecurring, 0);
        EXPECT_EQ(ev.m_IsAllDayEvent, 1); // 7 is not 0
    }
    CPlannerAppointment ev;
    // Blanks around the dates are trimmed before parsing.
    ASSERT_TRUE(ev.ReadFromLine(" 2024/01/01 10:00:00 , 2024/01/01 11:00:00 ,\"s\"", 1));
    EXPECT_EQ(ev.m_dateStart, T(2024, 1, 1, 10));
    EXPECT_EQ(ev.m_dateEnd, T(2024, 1, 1, 11));
}

TEST(PlannerAppointmentLine, IconNameIsContracted)
{
    // The icon folder is static state. It is cleared again at the end so that later tests are not
    // affected.
    CPlannerAppointment::SetIconFolder("/home/ann/Icons/");
    CPlannerAppointment ev = FullEvent();
    // The folder prefix matches regardless of case, so this path is contracted to $(IconDir)
    // followed by the rest of the name.
    ev.m_IconName = "/HOME/ann/icons/Sun.ico";
    CPlannerAppointment read;
    ASSERT_TRUE(read.ReadFromLine(RecordOf(ev), 1));
    EXPECT_EQ(read.m_IconName, "$(IconDir)Sun.ico");
    // Written as it reads, so other readers of the file see the same path.
    EXPECT_NE(RecordOf(read).find(",$(IconDir)Sun.ico,"), std::string::npos) << RecordOf(read);

    // Saving to and loading from the row contracts the name in the same way.
    CADORecordset rs;
    ASSERT_TRUE(ev.SaveToRecordset(rs));
    CPlannerAppointment loaded;
    ASSERT_TRUE(loaded.LoadFromRecordset(rs));
    EXPECT_EQ(loaded.m_IconName, "$(IconDir)Sun.ico");
    CPlannerAppointment::SetIconFolder("");
}

// ---------------------------------------------------------------------------
// Database row

TEST(PlannerAppointmentRow, EveryStoredFieldSurvivesSaveAndLoad)
{
    const CPlannerAppointment original = FullEvent();
    CADORecordset rs;
    ASSERT_TRUE(original.SaveToRecordset(rs));
    // The value is read back as a long long.
    long long yes = 0;
    rs.GetFieldValue("IsRecurring", yes);
    EXPECT_EQ(yes, -1); // the database keeps true as -1
    // SaveToRecordset writes no ID column, so the loaded ID comes from the column set by hand.
    EXPECT_EQ(rs.Row().count("ID"), 0u);
    rs.SetFieldValue("ID", 42);

    CPlannerAppointment loaded;
    ASSERT_TRUE(loaded.LoadFromRecordset(rs));
    EXPECT_EQ(loaded.m_lID, 42);
    // The original was never saved and has ID -1, so the ID is reset before comparing.
    loaded.m_lID = -1;
    EXPECT_EQ(loaded.CompareValues(&original), 0);
    EXPECT_EQ(RecordOf(loaded), RecordOf(original));
    EXPECT_EQ(loaded.m_IsRecurring, 1);
    ExpectRunTimeDefaults(loaded);
}

TEST(PlannerAppointmentRow, NullColumnsLoadDefaults)
{
    // With every one of these columns null, loading gives the initial values, the same as a fresh
    // event.
    const char* columns[] = {"Subject", "ShortText", "Location", "IsRecurring", "IsAllDayEvent", "PatternStartDate",
                             "DayOfMonth", "RecurrenceDuration", "Interval", "NoEndDate", "Occurrences", "Instance",
                             "CategoryList", "Body", "Style", "Priority", "ForceBlock", "ReminderDismissedUntil",
                             "ImageStyleSource", "IconName", "ID"};
    CADORecordset rs;
    for (const char* c : columns)
        rs.SetFieldNull(c);
    rs.SetFieldValue("dateStart", T(2024, 2, 1));
    rs.SetFieldValue("dateEnd", T(2024, 2, 1, 23, 59, 59));
    CPlannerAppointment ev;
    ASSERT_TRUE(ev.LoadFromRecordset(rs));

    CPlannerAppointment expected;
    expected.m_dateStart = T(2024, 2, 1);
    expected.m_dateEnd = T(2024, 2, 1, 23, 59, 59);
    // A fresh event's pattern day and month are below 1, so the clamp raises them to 1.
    expected.m_DayOfMonth = 1; // loading clamps the pattern day and month
    expected.m_MonthOfYear = 1;
    EXPECT_EQ(ev.CompareValues(&expected), 0);
    EXPECT_EQ(ev.m_lID, -1);

    // Without start or end the row is not an event.
    CADORecordset empty;
    // A null start makes the load fail, even though the end is present.
    empty.SetFieldNull("dateStart");
    empty.SetFieldValue("dateEnd", T(2024, 2, 1));
    CPlannerAppointment rejected;
    EXPECT_FALSE(rejected.LoadFromRecordset(empty));
}

TEST(PlannerAppointmentRow, BooleansAndRangesAreNormalised)
{
    CADORecordset rs;
    EXPECT_TRUE(FullEvent().SaveToRecordset(rs));
    // Booleans are loaded as absolute values, so the database's -1 becomes 1. Day 99 clamps to 31,
    // month -3 clamps to 1, and the category text is split on '|'.
    rs.SetFieldValue("ForceBlock", -1);
    rs.SetFieldValue("ReminderSet", 5);
    rs.SetFieldValue("DayOfMonth", 99);
    rs.SetFieldValue("MonthOfYear", -3);
    rs.SetFieldValue("CategoryList", "A|B|C");
    CPlannerAppointment ev;
    ASSERT_TRUE(ev.LoadFromRecordset(rs));
    EXPECT_EQ(ev.m_ForceBlock, 1);
    EXPECT_EQ(ev.m_ReminderSet, 5); // absolute value, as the database layer reads yes/no
    EXPECT_EQ(ev.m_DayOfMonth, 31);
    EXPECT_EQ(ev.m_MonthOfYear, 1);
    EXPECT_EQ(ev.m_CategoryList, (std::vector<std::string> {"A", "B", "C"}));
}

// ---------------------------------------------------------------------------
// Construction and copies

TEST(PlannerAppointment, InitialValues)
{
    // The last block size is static and sets m_BlockSize in new events. It is reset right away so
    // that later constructions are not affected.
    CPlannerAppointment::SetLastBlockSize(2);
    CPlannerAppointment ev;
    CPlannerAppointment::SetLastBlockSize(0);
    EXPECT_EQ(ev.m_BlockSize, 2);
    EXPECT_EQ(ev.m_sTableName, "Events");
    // The start time is the zero time, not Null() or Invalid().
    EXPECT_EQ(ev.m_dateStart, CPlannerTime(0.0));
    EXPECT_EQ(ev.m_IsAllDayEvent, 1);
    EXPECT_EQ(ev.m_RecurrenceDuration, 1440);
    EXPECT_EQ(ev.m_Interval, 1);
    EXPECT_EQ(ev.m_NoEndDate, 1);
    EXPECT_EQ(ev.m_Occurrences, 10);
    EXPECT_EQ(ev.m_Instance, 1);
    EXPECT_EQ(ev.m_Style, 17);
    EXPECT_EQ(ev.m_Priority, -1);
    ExpectRunTimeDefaults(ev);
}

TEST(PlannerAppointment, ResetFieldsKeepsDatesPatternAndCategories)
{
    CPlannerAppointment ev = FullEvent();
    // ResetFields clears the texts and flags and sets Style back to 17, but keeps the dates, the
    // recurrence pattern and the categories. It also clears the run-time state.
    ev.ResetFields();
    EXPECT_EQ(ev.m_Subject, "");
    EXPECT_EQ(ev.m_Body, "");
    EXPECT_EQ(ev.m_IconName, "");
    EXPECT_EQ(ev.m_IsRecurring, 0);
    EXPECT_EQ(ev.m_ReminderSet, 0);
    EXPECT_EQ(ev.m_Style, 17);
    EXPECT_EQ(ev.m_ForceBlock, 0);
    EXPECT_EQ(ev.m_dateStart, T(2024, 3, 5, 9, 30, 0));
    EXPECT_EQ(ev.m_RecurrenceType, 3);
    EXPECT_EQ(ev.m_CategoryList.size(), 3u);
    ExpectRunTimeDefaults(ev);
}

TEST(PlannerAppointment, InitNewStampsTimesAndDefaultSound)
{
    CPlannerAppointment ev = FullEvent();
    // InitNew stamps the creation, modification and dismissed-until times with the current time.
    // It sets the default sound, clears the categories and billing, sets the recurrence start and
    // end times to today from 00:00 to 23:59:59, and keeps the subject.
    ev.InitNew();
    EXPECT_TRUE(CloseToNow(ev.m_dateCreationTime));
    EXPECT_TRUE(CloseToNow(ev.m_dateLastModificationTime));
    EXPECT_TRUE(CloseToNow(ev.m_ReminderDismissedUntil));
    EXPECT_EQ(ev.m_ReminderSoundFile, COutlookAppointment::DefaultReminderSound());
    const CPlannerTime today = CPlannerTime::GetCurrentTime().DateOnly();
    EXPECT_EQ(ev.m_RecurrenceStartTime, today);
    EXPECT_EQ(ev.m_RecurrenceEndTime.DateOnly(), today);
    EXPECT_EQ(ev.m_RecurrenceEndTime.GetHour(), 23);
    EXPECT_EQ(ev.m_RecurrenceEndTime.GetSecond(), 59);
    EXPECT_TRUE(ev.m_CategoryList.empty());
    EXPECT_EQ(ev.m_BillingInformation, "");
    EXPECT_EQ(ev.m_Subject, "Board meeting, quarterly");
}

TEST(PlannerAppointment, CopyTakesRunTimeStateCloneDropsThePlacement)
{
    const CPlannerAppointment original = FullEvent();
    CPlannerAppointment copy;
    // Copy carries the run-time state too: selection, placement, the shown reminder and the item
    // size.
    copy.Copy(&original);
    EXPECT_EQ(copy.CompareValues(&original), 0);
    EXPECT_TRUE(copy.IsSelected());
    EXPECT_EQ(copy.GetPlacementIndex(), 7);
    EXPECT_EQ(copy.m_bReminderShown, 1);
    EXPECT_EQ(copy.m_iItemSize, 999);

    std::unique_ptr<CFileObject> clone(original.Clone());
    // Clone keeps the compared values and the extent, but drops the selection, the position and
    // the placement index.
    auto* c = dynamic_cast<CPlannerAppointment*>(clone.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->CompareValues(&original), 0);
    EXPECT_FALSE(c->IsSelected());
    EXPECT_EQ(c->GetPositionX(), 0);
    EXPECT_EQ(c->GetPositionY(), 0);
    EXPECT_EQ(c->GetPlacementIndex(), -1);
    EXPECT_EQ(c->GetExtentX(), 30); // only the selection and place are dropped
}

// ---------------------------------------------------------------------------
// Queries

TEST(PlannerAppointment, SingleDayAndBlock)
{
    struct Case
    {
        // Each case sets the dates, the recurring flag, the duration in minutes and ForceBlock,
        // and gives the expected results of IsSingleDay and IsBlock.
        CPlannerTime start, end;
        int recurring, duration, forceBlock;
        bool single;
        bool block;
    } const cases[] = {
        {T(2024, 4, 1, 10), T(2024, 4, 2, 10), 0, 0, 0, false, true},
        {T(2024, 4, 1, 10), T(2024, 4, 2, 0), 0, 0, 0, true, false},
        {T(2024, 4, 1, 10), T(2024, 4, 2, 0, 0, 1), 0, 0, 0, false, true},
        {T(2024, 4, 1), T(2024, 4, 1, 23, 59, 59), 0, 0, 0, true, false},
        {T(2024, 4, 1), T(2024, 4, 1, 23, 59, 59), 0, 0, 1, true, true},
        {T(2024, 4, 1), T(2024, 4, 9), 1, 1440, 0, true, false},
        {T(2024, 4, 1), T(2024, 4, 1), 1, 1441, 0, false, true},
        {CPlannerTime::Invalid(), T(2024, 4, 1), 0, 0, 0, false, true},
    };
    // Ending exactly at the next midnight still counts as a single day, while one second later
    // makes it a block. ForceBlock turns a single-day event into a block without affecting
    // IsSingleDay. A recurring event is judged by its duration, not its dates: 1440 minutes is a
    // single day and 1441 is a block. An invalid start is treated as a block.
    for (const Case& c : cases) {
        CPlannerAppointment ev;
        ev.m_dateStart = c.start;
        ev.m_dateEnd = c.end;
        ev.m_IsRecurring = c.recurring;
        ev.m_RecurrenceDuration = c.duration;
        ev.m_ForceBlock = c.forceBlock;
        EXPECT_EQ(ev.IsSingleDay(), c.single) << c.end.Format();
        EXPECT_EQ(ev.IsBlock(), c.block) << c.end.Format();
    }
}

TEST(PlannerAppointment, DurationStartAndOccurrenceEnd)
{
    CPlannerAppointment ev;
    ev.m_dateStart = T(2024, 4, 1, 10);
    ev.m_dateEnd = T(2024, 4, 1, 12, 30);
    // From 10:00 to 12:30 gives 150 minutes.
    EXPECT_EQ(CPlannerAppointment::SpanMinutes(ev.GetDuration()), 150);
    EXPECT_EQ(ev.GetStartTime(), ev.m_dateStart);
    EXPECT_EQ(ev.GetOccurrenceEnd(T(2024, 5, 1)), ev.m_dateEnd);
    // For a non-recurring event, the start and the occurrence end are fixed whatever time is asked
    // about.
    EXPECT_EQ(ev.GetNextStart(T(2030, 1, 1)), ev.m_dateStart); // a single event's start, wherever from

    ev.m_IsRecurring = 1;
    ev.m_RecurrenceDuration = 180;
    ev.m_RecurrenceStartTime = T(2000, 1, 1, 8, 15);
    EXPECT_EQ(CPlannerAppointment::SpanMinutes(ev.GetDuration()), 180);
    // A recurring event's start combines the date of m_dateStart with the clock time of
    // m_RecurrenceStartTime.
    EXPECT_EQ(ev.GetStartTime(), T(2024, 4, 1, 8, 15));
    // Occurrences end 60 minutes before their duration is over.
    EXPECT_EQ(ev.GetOccurrenceEnd(T(2024, 5, 1, 9)), T(2024, 5, 1, 11));
    // Without an argument, GetOccurrenceEnd returns m_dateEnd even for a recurring event.
    EXPECT_EQ(ev.GetOccurrenceEnd(), ev.m_dateEnd);
}

TEST(PlannerAppointment, ReminderTimeAndFlags)
{
    CPlannerAppointment ev;
    ev.m_dateStart = T(2024, 4, 1, 10);
    ev.m_dateEnd = T(2024, 4, 1, 11);
    ev.m_ReminderMinutesBeforeStart = 90;
    // 90 minutes before 10:00 gives 08:30.
    EXPECT_EQ(ev.GetReminderTime(T(2024, 1, 1)), T(2024, 4, 1, 8, 30));
    EXPECT_EQ(ev.GetFlags(), 0);
    ev.m_ReminderSet = 1;
    // In GetFlags, 1 marks a recurring event and 2 marks a set reminder, and the two add up.
    EXPECT_EQ(ev.GetFlags(), 2);
    ev.m_IsRecurring = 1;
    EXPECT_EQ(ev.GetFlags(), 3);
    ev.m_ReminderSet = 0;
    EXPECT_EQ(ev.GetFlags(), 1);
}

TEST(PlannerAppointment, Categories)
{
    CPlannerAppointment ev;
    EXPECT_FALSE(ev.IsPublicHoliday());
    EXPECT_TRUE(ev.AddCategory("Work"));
    // Adding a category compares names case-insensitively, so "WORK" counts as a duplicate and is
    // refused.
    EXPECT_FALSE(ev.AddCategory("WORK"));
    EXPECT_TRUE(ev.AddCategory("public holidays"));
    // FindCategory matches case-insensitively and returns the index, or -1 when the name is
    // absent.
    EXPECT_EQ(ev.FindCategory("work"), 0);
    EXPECT_EQ(ev.FindCategory("Public Holidays"), 1);
    EXPECT_EQ(ev.FindCategory("Home"), -1);
    // IsPublicHoliday turns true once "public holidays" is among the categories, whatever its
    // case.
    EXPECT_TRUE(ev.IsPublicHoliday());
}

TEST(PlannerAppointment, Movable)
{
    struct Case
    {
        // Each case gives the recurring flag, recurrence type, day-of-week mask and instance, and
        // whether the event should be movable.
        int recurring, type, mask, instance;
        bool movable;
    } const cases[] = {
        {0, 3, 4, 2, true}, {1, 0, 0, 1, true}, {1, 1, 2, 1, true}, {1, 2, 0, 1, true}, {1, 5, 0, 1, true},
        {1, 3, 0, 0, true}, {1, 3, 4, 0, false}, {1, 6, 0, 1, false}, {1, 6, 0, 0, true}, {1, 4, 0, 0, false},
    };
    for (const Case& c : cases) {
        CPlannerAppointment ev;
        ev.m_IsRecurring = c.recurring;
        ev.m_RecurrenceType = c.type;
        ev.m_DayOfWeekMask = c.mask;
        ev.m_Instance = c.instance;
        // A non-recurring event is movable even with type 3. Type 3 with a nonzero mask and
        // instance 0 is not movable, type 6 is movable only with instance 0, and type 4 with
        // instance 0 is not movable.
        EXPECT_EQ(ev.IsMovable(), c.movable) << c.type << " " << c.mask << " " << c.instance;
    }
}

TEST(PlannerAppointment, Selection)
{
    CPlannerAppointment ev;
    // A new event is not selected on any day.
    EXPECT_FALSE(ev.IsSelectedOn(T(2024, 4, 1), true));
    ev.SetPosition(5, 6);
    ev.SetPlacementIndex(3);
    ev.SetSelected(true, T(2024, 4, 2, 15));
    // With false, only the day of the selected occurrence matches. With true, any day matches
    // while the event is selected.
    EXPECT_TRUE(ev.IsSelectedOn(T(2024, 4, 2), false));
    EXPECT_FALSE(ev.IsSelectedOn(T(2024, 4, 3), false));
    EXPECT_TRUE(ev.IsSelectedOn(T(2024, 4, 3), true));
    EXPECT_EQ(ev.GetPositionX(), 5);
    ev.SetSelected(false);
    EXPECT_FALSE(ev.IsSelectedOn(T(2024, 4, 2), true));
    // Deselecting also clears the position and the placement.
    EXPECT_EQ(ev.GetPositionX(), 0);
    EXPECT_EQ(ev.GetPositionY(), 0);
    EXPECT_EQ(ev.GetPlacementIndex(), -1);
}

TEST(PlannerAppointment, DueTimeText)
{
    const CPlannerTime now = T(2024, 4, 1, 12);
    CPlannerAppointment soon;
    soon.m_dateStart = T(2024, 4, 1, 13, 30);
    soon.m_dateEnd = T(2024, 4, 1, 14);
    // 90 minutes away gives "1 hour", because the text counts whole units.
    EXPECT_EQ(soon.GetDueTimeText(now), "1 hour");
    CPlannerAppointment late;
    late.m_dateStart = T(2024, 3, 29, 12);
    late.m_dateEnd = T(2024, 3, 29, 13);
    // A start in the past adds "overdue", here 3 days.
    EXPECT_EQ(late.GetDueTimeText(now), "3 days overdue");
    CPlannerAppointment rightNow;
    rightNow.m_dateStart = now;
    rightNow.m_dateEnd = now;
    EXPECT_EQ(rightNow.GetDueTimeText(now), "0 minutes");
}

TEST(PlannerAppointment, ResetReminder)
{
    CPlannerAppointment ev;
    ev.m_bReminderShown = 1;
    ev.ResetReminder(T(2024, 4, 2, 9));
    // The dismissed time is set to one day before the time passed in, 2 April 09:00 becoming 1
    // April 09:00, and the shown flag is cleared.
    EXPECT_EQ(ev.m_ReminderDismissedUntil, T(2024, 4, 1, 9));
    EXPECT_EQ(ev.m_bReminderShown, 0);
}

// ---------------------------------------------------------------------------
// Editing

TEST(PlannerAppointment, InitRangeOrdersTheDaysAndSetsThePattern)
{
    CPlannerAppointment ev;
    ev.m_IsAllDayEvent = 0;
    ev.m_RecurrenceType = 5;
    // The days are given in reverse order. InitRange puts them in order, extends the later day to
    // 23:59:59 and copies both into the pattern.
    ev.InitRange(T(2024, 3, 15), T(2024, 3, 12));
    EXPECT_EQ(ev.m_dateStart, T(2024, 3, 12));
    EXPECT_EQ(ev.m_dateEnd, T(2024, 3, 15, 23, 59, 59));
    EXPECT_EQ(ev.m_PatternStartDate, T(2024, 3, 12));
    EXPECT_EQ(ev.m_PatternEndDate, T(2024, 3, 15, 23, 59, 59));
    EXPECT_EQ(ev.m_DayOfMonth, 12);
    EXPECT_EQ(ev.m_MonthOfYear, 3);
    // It also takes the pattern day and month from the start, sets the recurrence type to 0 and
    // makes the event all-day.
    EXPECT_EQ(ev.m_RecurrenceType, 0);
    EXPECT_EQ(ev.m_IsAllDayEvent, 1);

    // A single time keeps its clock time in the start, while the pattern start keeps only the
    // date.
    ev.InitRange(T(2024, 7, 4, 10, 30));
    EXPECT_EQ(ev.m_dateStart, T(2024, 7, 4, 10, 30));
    EXPECT_EQ(ev.m_dateEnd, T(2024, 7, 4, 23, 59, 59));
    EXPECT_EQ(ev.m_PatternStartDate, T(2024, 7, 4));
}

TEST(PlannerAppointment, DraggingTheEdgesOfASingleEvent)
{
    CPlannerAppointment ev;
    ev.m_dateStart = T(2024, 5, 10);
    ev.m_dateEnd = T(2024, 5, 12);

    // A new start before the end moves the start only.
    ev.SetStart(T(2024, 5, 9));
    EXPECT_EQ(ev.m_dateStart, T(2024, 5, 9));
    EXPECT_EQ(ev.m_dateEnd, T(2024, 5, 12));

    // Dragging the start past the end swaps the edges.
    ev.SetStart(T(2024, 5, 14));
    // The start of 14 May lies past the end of 12, so the edges swap: the old end becomes the
    // start.
    EXPECT_EQ(ev.m_dateStart, T(2024, 5, 12));
    EXPECT_EQ(ev.m_dateEnd, T(2024, 5, 14));

    // The same happens at the other edge: an end of 10 May lies before the start of 12, so the
    // start becomes 10 and the end 12.
    ev.SetEnd(T(2024, 5, 10));
    EXPECT_EQ(ev.m_dateStart, T(2024, 5, 10));
    EXPECT_EQ(ev.m_dateEnd, T(2024, 5, 12));

    // With the third argument true, the whole event moves and keeps its two-day length.
    ev.SetStart(T(2024, 6, 1, 8), std::nullopt, true);
    EXPECT_EQ(ev.m_dateStart, T(2024, 6, 1, 8));
    EXPECT_EQ(ev.m_dateEnd, T(2024, 6, 3, 8));

    // A positive span moves the event earlier: 2 days takes it from 1 June to 30 May.
    ev.ShiftBy(CPlannerTimeSpan(2.0)); // two days earlier
    EXPECT_EQ(ev.m_dateStart, T(2024, 5, 30, 8));
    EXPECT_EQ(ev.m_dateEnd, T(2024, 6, 1, 8));
}

TEST(PlannerAppointment, DraggingARecurringEvent)
{
    CPlannerAppointment ev;
    ev.m_IsRecurring = 1;
    ev.m_PatternStartDate = T(2024, 5, 10);
    ev.m_PatternEndDate = T(2024, 12, 31, 23, 59, 59);
    ev.m_RecurrenceDuration = 1440;

    // When a span is given, the date is ignored. One day moves the pattern start from 10 May to 9
    // May and lengthens the duration from 1440 to 2880 minutes.
    ev.SetStart(T(2000, 1, 1), CPlannerTimeSpan(1.0));
    EXPECT_EQ(ev.m_PatternStartDate, T(2024, 5, 9));
    EXPECT_EQ(ev.m_RecurrenceDuration, 2880);

    // A shift that would put the start after the pattern's end is refused.
    ev.SetStart(T(2000, 1, 1), CPlannerTimeSpan(-400.0));
    // A span of -400 days would move the start 400 days later, past the pattern end on 31
    // December, so the shift is refused.
    EXPECT_EQ(ev.m_PatternStartDate, T(2024, 5, 9));

    // Without a span, the pattern start takes the given date and time, and the pattern day and
    // month follow it.
    ev.SetStart(T(2024, 8, 20, 10));
    EXPECT_EQ(ev.m_PatternStartDate, T(2024, 8, 20, 10));
    EXPECT_EQ(ev.m_DayOfMonth, 20);
    EXPECT_EQ(ev.m_MonthOfYear, 8);

    // A span of half a day plus 0.4 seconds gives 720 minutes, dropping the part of a minute.
    ev.SetEnd(T(2000, 1, 1), CPlannerTimeSpan(0.5 + 0.4 / 86400.0));
    EXPECT_EQ(ev.m_RecurrenceDuration, 720);
    // With only a date, SetEnd leaves a recurring event's duration unchanged.
    ev.SetEnd(T(2000, 1, 1));
    EXPECT_EQ(ev.m_RecurrenceDuration, 720);

    // A negative span moves the event later, and both pattern ends move by 3 days.
    ev.ShiftBy(CPlannerTimeSpan(-3.0)); // three days later
    EXPECT_EQ(ev.m_PatternStartDate, T(2024, 8, 23, 10));
    EXPECT_EQ(ev.m_PatternEndDate, T(2025, 1, 3, 23, 59, 59));
    EXPECT_EQ(ev.m_DayOfMonth, 23);
}

TEST(PlannerAppointment, SpanMinutesCountsWholeMinutesOfDateDifferences)
{
    const CPlannerTime base = T(2024, 10, 27, 1, 17, 0);
    struct Case
    {
        // Each case offsets a fixed base time by a number of seconds and gives the whole minutes
        // SpanMinutes should return.
        int seconds;
        long long minutes;
    } const cases[] = {{60, 1}, {59, 0}, {119, 1}, {-60, -1}, {-61, -1}, {5400, 90}, {-2 * 86400, -2880}, {7 * 60, 7}};
    for (const Case& c : cases) {
        // Minutes count toward zero: 59 seconds gives 0, 119 gives 1, and -61 gives -1.
        const CPlannerTime later = base + CPlannerTimeSpan(0, 0, 0, c.seconds);
        EXPECT_EQ(CPlannerAppointment::SpanMinutes(later - base), c.minutes) << c.seconds;
    }
    CPlannerTimeSpan bad;
    bad.SetStatus(CPlannerTimeSpan::invalid);
    // An invalid span gives 0.
    EXPECT_EQ(CPlannerAppointment::SpanMinutes(bad), 0);
}

// ---------------------------------------------------------------------------
// Ordering

TEST(PlannerAppointment, Comparisons)
{
    CPlannerAppointment a, b;
    a.m_Priority = 5;
    b.m_Priority = 2;
    // The higher priority comes first: priority 5 against 2 returns -1.
    EXPECT_EQ(CPlannerAppointment::ComparePriority(&a, &b), -1);
    EXPECT_EQ(CPlannerAppointment::ComparePriority(&b, &a), 1);
    EXPECT_EQ(CPlannerAppointment::ComparePriority(&a, &a), 0);

    a.m_dateStart = T(2024, 1, 2);
    b.m_dateStart = T(2024, 1, 1);
    // The later start returns -1. An invalid start on either side returns 0.
    EXPECT_EQ(CPlannerAppointment::CompareNextStart(&a, &b), -1);
    EXPECT_EQ(CPlannerAppointment::CompareNextStart(&b, &a), 1);
    b.m_dateStart = CPlannerTime::Invalid();
    EXPECT_EQ(CPlannerAppointment::CompareNextStart(&a, &b), 0);

    // Within a cell: single-day events by priority, others by length.
    CPlannerAppointment single, longer, shorter;
    single.m_dateStart = T(2024, 1, 1, 9);
    single.m_dateEnd = T(2024, 1, 1, 10);
    single.m_Priority = 1;
    longer.m_dateStart = T(2024, 1, 1);
    longer.m_dateEnd = T(2024, 1, 5);
    shorter.m_dateStart = T(2024, 1, 1);
    shorter.m_dateEnd = T(2024, 1, 3);
    // Within a cell, the longer block comes after the shorter one, and a single-day event comes
    // before a block.
    EXPECT_EQ(CPlannerAppointment::CompareForCell(&longer, &shorter), 1);
    EXPECT_EQ(CPlannerAppointment::CompareForCell(&shorter, &longer), -1);
    EXPECT_EQ(CPlannerAppointment::CompareForCell(&single, &longer), -1);
    CPlannerAppointment single2 = single;
    single2.m_Priority = 3;
    // Between single-day events, the higher priority comes first: priority 1 against 3 returns 1.
    EXPECT_EQ(CPlannerAppointment::CompareForCell(&single, &single2), 1);
    shorter.m_dateEnd = CPlannerTime::Invalid();
    // An invalid end on either side returns 0.
    EXPECT_EQ(CPlannerAppointment::CompareForCell(&longer, &shorter), 0);
}

TEST(PlannerAppointment, SortEventsByPriorityAndNextStart)
{
    const int priorities[] = {4, -1, 9, 0, 4, 2, 7, 1, 3};
    std::vector<CPlannerAppointment> store(std::size(priorities));
    std::vector<CPlannerAppointment*> events;
    for (size_t i = 0; i < store.size(); ++i) {
        store[i].m_Priority = priorities[i];
        // The start is 1 January plus (10 - priority) days, so a higher priority gives an earlier
        // start.
        store[i].m_dateStart = T(2024, 1, 1) + CPlannerTimeSpan(static_cast<double>(10 - priorities[i]));
        events.push_back(&store[i]);
    }
    events.insert(events.begin() + 3, nullptr); // an empty slot stays where it is

    auto priorityList = [&]() {
        std::vector<int> out;
        for (auto* e : events)
            out.push_back(e ? e->m_Priority : 100);
        return out;
    };
    // A second argument of true sorts ascending and false sorts descending. A third argument of 0
    // sorts by priority and 1 by next start. The null slot at index 3 is removed before checking
    // the order.
    CPlannerAppointment::SortEvents(events, true, 0);
    EXPECT_EQ(events[3], nullptr);
    std::vector<int> got = priorityList();
    got.erase(got.begin() + 3);
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));

    CPlannerAppointment::SortEvents(events, false, 0);
    got = priorityList();
    got.erase(got.begin() + 3);
    EXPECT_TRUE(std::is_sorted(got.rbegin(), got.rend()));

    // Next start runs opposite to priority here, so ascending by start is descending by priority.
    CPlannerAppointment::SortEvents(events, true, 1);
    got = priorityList();
    got.erase(got.begin() + 3);
    EXPECT_TRUE(std::is_sorted(got.rbegin(), got.rend()));

    CTypedPtrArray<CExtendedObject> owned;
    for (int p : {3, 1, 2}) {
        auto* e = new CPlannerAppointment();
        e->m_Priority = p;
        owned.Add(e);
    }
    // The overload for CTypedPtrArray sorts the stored pointers in the same way.
    CPlannerAppointment::SortEvents(owned, true, 0);
    EXPECT_EQ(static_cast<CPlannerAppointment*>(owned.GetAt(0))->m_Priority, 1);
    EXPECT_EQ(static_cast<CPlannerAppointment*>(owned.GetAt(2))->m_Priority, 3);
}

TEST(PlannerAppointment, NextStartOfSingleAndRecurringEvents)
{
    CPlannerAppointment ev;
    ev.m_dateStart = T(2020, 1, 1, 9);
    ev.m_dateEnd = T(2020, 1, 1, 10);
    // A single event's next start is its own start, even when asked from a later date.
    EXPECT_EQ(ev.GetNextStart(T(2024, 1, 1)), T(2020, 1, 1, 9));

    CAppointmentIterator inRange(T(2019, 12, 1), T(2020, 2, 1));
    CPlannerTime s, e;
    // For a single event, an iterator range that contains it yields exactly one occurrence, with
    // the event's own start and end.
    EXPECT_TRUE(ev.FirstOccurrence(inRange, s, e));
    EXPECT_EQ(s, ev.m_dateStart);
    EXPECT_EQ(e, ev.m_dateEnd);
    EXPECT_FALSE(ev.NextOccurrence(inRange, s, e));
    CAppointmentIterator outside(T(2021, 1, 1), T(2022, 1, 1));
    // A range that misses the event yields no occurrence.
    EXPECT_FALSE(ev.FirstOccurrence(outside, s, e));
}
