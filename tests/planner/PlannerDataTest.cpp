// Events data: reading and writing the events file, list operations, the
// due reminders and the minute worker.
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include "foundation/Assert.h"
#include "foundation/TextCodec.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

using testfiles::ReadAll;

namespace {


// Fixture for the events-data tests: each test gets its own scratch folder, plus helpers that
// write raw files into it and build simple one-hour appointments.
class EventsData : public ::testing::Test
{
protected:
    // As a member initialiser this folder exists before SetUp runs, and SetUp only checks that it
    // could be made.
    testfiles::TempDir tmp {"tv_data"};
    void SetUp() override
    {
        // A failed ASSERT here stops the test before any body code runs, so no test uses an empty
        // dir.
        ASSERT_TRUE(tmp.Ok());
        dir = tmp.Path();
    }
    // Writes the content byte for byte and returns the full path, so tests can plant exact line
    // endings and malformed bytes.
    std::string Write(const std::string& name, const std::string& content)
    {
        const std::string p = dir + "/" + name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the path is returned.
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    // Returns a new appointment by raw pointer; callers either hand it to a data object or list,
    // or delete it themselves as the WriteLine tests do.
    static CPlannerAppointment* Event(const std::string& subject, const CPlannerTime& start,
                                      std::vector<std::string> categories = {})
    {
        auto* ev = new CPlannerAppointment();
        ev->m_Subject = subject;
        ev->m_dateStart = start;
        // The span's second field is hours here, so every helper event ends one hour after it
        // starts.
        ev->m_dateEnd = start + CPlannerTimeSpan(0, 1, 0, 0);
        ev->m_IsAllDayEvent = 0;
        ev->m_CategoryList = std::move(categories);
        // The values a read gives back for an unused pattern.
        ev->m_DayOfMonth = 1;
        ev->m_MonthOfYear = 1;
        return ev;
    }
    std::string dir;
};

} // namespace

TEST_F(EventsData, SaveThenLoadGivesEqualEventsAndHolidays)
{
    CPlannerData data;
    // The subject holds a comma and quotes and the body a CRLF and a double slash, so the line
    // format's separators and escaping must survive a round trip.
    auto* a = Event("Dentist, \"check-up\"", CPlannerTime(2026, 3, 2, 9, 30, 0), {"Home", "Health"});
    a->m_Location = "High Street";
    a->m_Body = "Line one\r\nLine two // not a comment";
    a->m_ReminderSet = 1;
    a->m_ReminderMinutesBeforeStart = 15;
    data.AddEvent(a);
    auto* b = Event("Weekly", CPlannerTime(2026, 1, 5, 8, 0, 0), {"Work"});
    b->m_IsRecurring = 1;
    b->m_RecurrenceType = 1;
    b->m_DayOfWeekMask = 2;
    b->m_PatternStartDate = CPlannerTime(2026, 1, 5);
    b->m_PatternEndDate = CPlannerTime(2026, 6, 29);
    b->m_RecurrenceStartTime = CPlannerTime(1899, 12, 30, 8, 0, 0);
    b->m_RecurrenceEndTime = CPlannerTime(1899, 12, 30, 9, 0, 0);
    data.AddEvent(b);
    auto* gone = Event("Deleted", CPlannerTime(2026, 2, 2));
    data.AddEvent(gone);
    // DeleteEvent only flags the event, so it stays in the list; Save must still leave it out of
    // the file, as the check on the text below shows.
    EXPECT_TRUE(data.DeleteEvent(gone));
    EXPECT_EQ(data.EventCount(), 3); // still listed for undo
    // The holiday list takes the new object; its saved form appears further down as date, name,
    // country.
    data.m_PublicHolidays.Add(new CPublicHoliday("Germany", CPlannerTime(2026, 10, 3), "German Unity Day"));

    const std::string path = dir + "/events.dat";
    ASSERT_TRUE(data.Save(path));
    const std::string text = ReadAll(path);
    // rfind with position 0 is a starts-with test: the file must open with the format line, a
    // blank line and the data section header.
    EXPECT_EQ(text.rfind("$Format=1\r\n\r\n$Section=Data\r\n", 0), 0u);
    EXPECT_EQ(text.find("Deleted"), std::string::npos);
    EXPECT_NE(text.find("\r\n$Section=Public Holidays\r\n2026/10/03,German Unity Day,Germany\r\n"),
              std::string::npos);

    // Linking the reading data object to a properties owner lets Load report the locations it
    // meets.
    CPlannerProperties owner;
    CPlannerData back;
    owner.SetPlannerData(&back);
    ASSERT_TRUE(back.Load(path));
    ASSERT_EQ(back.EventCount(), 2);
    // CompareValues returns 0 only when the fields match, which is why Event sets the pattern
    // fields to what a read yields.
    EXPECT_EQ(back.GetEvent(0)->CompareValues(a), 0);
    EXPECT_EQ(back.GetEvent(1)->CompareValues(b), 0);
    ASSERT_EQ(back.m_PublicHolidays.GetSize(), 1);
    EXPECT_EQ(back.m_PublicHolidays[0]->CompareValues(data.m_PublicHolidays[0]), 0);
    // Locations met while loading become known to the configuration.
    ASSERT_EQ(owner.KnownLocations().GetSize(), 1);
    EXPECT_EQ(owner.KnownLocations()[0]->m_sName, "High Street");

    // Saving what was read gives the same bytes.
    ASSERT_TRUE(back.Save(dir + "/again.dat"));
    EXPECT_EQ(ReadAll(dir + "/again.dat"), text);
    // Loading again replaces, never doubles.
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.EventCount(), 2);
    EXPECT_EQ(back.m_PublicHolidays.GetSize(), 1);
}

// The reader takes a line that is not UTF-8 as Windows-1252 as a whole, so
// one stray byte in one field must not spoil the letters of the others.
TEST_F(EventsData, StrayNonUtf8ByteSpoilsNoOtherField)
{
    CPlannerData data;
    auto* ev = Event("Caf\xC3\xA9 meeting", CPlannerTime(2026, 3, 2, 9, 0, 0), {"K\xC3\xBC" "che"});
    ev->m_Body = "bad \xE9 byte";
    ev->m_Location = "M\xFCnchen";
    data.AddEvent(ev);
    const std::string file = dir + "/stray.dat";
    ASSERT_TRUE(data.Save(file));
    // Save writes the stray byte in converted form, so the whole file is valid UTF-8 even though
    // the body field held a lone non-UTF-8 byte.
    EXPECT_TRUE(IsValidUtf8(ReadAll(file)));

    CPlannerData back;
    ASSERT_TRUE(back.Load(file));
    ASSERT_EQ(back.EventCount(), 1);
    const CPlannerAppointment* read = back.GetEvent(0);
    // The fields that were already UTF-8 come back unchanged.
    EXPECT_EQ(read->m_Subject, "Caf\xC3\xA9 meeting");
    EXPECT_EQ(read->m_CategoryList, std::vector<std::string>{"K\xC3\xBC" "che"});
    // The stray byte returns as the two-byte UTF-8 sequence it was converted to on save.
    EXPECT_EQ(read->m_Body, "bad \xC3\xA9 byte");
    EXPECT_EQ(read->m_Location, "M\xC3\xBCnchen");
}

TEST_F(EventsData, LoadOddFiles)
{
    CPlannerData data;
    data.AddEvent(Event("Old", CPlannerTime(2026, 1, 1)));
    // A missing file counts as a successful, empty load, and the event added above is gone
    // afterwards.
    EXPECT_TRUE(data.Load(dir + "/missing.dat"));
    EXPECT_EQ(data.EventCount(), 0);
    // A device is no events file, and reading one might never end.
    EXPECT_FALSE(data.Load("/dev/zero"));
    // A folder path is refused just like the device.
    EXPECT_FALSE(data.Load(dir));

    // Lines outside the events sections are reported once each and skipped.
    CPlannerData one;
    ASSERT_TRUE(one.Save(dir + "/one.dat"));
    std::string good;
    auto* ev = Event("Kept", CPlannerTime(2026, 4, 1, 10, 0, 0));
    // WriteLine appends one event in the file's line format, giving a line that a section header
    // can be put in front of.
    ev->WriteLine(good, 0);
    delete ev;
    // Only the copy under the data section is read; the stray line and the copy under the theme
    // section are the two problems reported.
    const std::string path = Write("mixed.dat", "$Format=1\r\nstray line\r\n$Section=Theme\r\n" + good +
                                                    "$Section=Data\r\n" + good);
    // TvAssertCount is a running total, so the difference taken around the load counts only this
    // load's reports.
    const long before = TvAssertCount();
    ASSERT_TRUE(data.Load(path));
    EXPECT_EQ(TvAssertCount() - before, 2);
    ASSERT_EQ(data.EventCount(), 1);
    EXPECT_EQ(data.GetEvent(0)->m_Subject, "Kept");

    // Binary noise gives an empty planner without a crash.
    std::string noise;
    // A fixed formula makes the noise the same on every run, so any failure repeats.
    for (int i = 0; i < 5000; ++i)
        noise += static_cast<char>((i * 131) & 0xff);
    // Whether the read counts as a success matters less than what it gives.
    (void)data.Load(Write("noise.dat", "$Section=Data\n" + noise));
    // Zero events also shows that the single event from the previous load was replaced, whatever
    // the load returned.
    EXPECT_EQ(data.EventCount(), 0);
}

TEST_F(EventsData, MillionsOfLinesReadWithoutTrouble)
{
    std::string text = "$Format=1\r\n$Section=Data\r\n";
    std::string line;
    auto* ev = Event("Many", CPlannerTime(2026, 5, 1, 10, 0, 0));
    ev->WriteLine(line, 0);
    delete ev;
    // One real event line every 1000 lines: the loop runs for i = 0, 1000, …, 1999000, which gives
    // 2000 events among 1,998,000 junk lines.
    for (int i = 0; i < 2000000; ++i)
        text += (i % 1000 == 0) ? line : std::string("x\r\n");
    CPlannerData data;
    ASSERT_TRUE(data.Load(Write("big.dat", text)));
    EXPECT_EQ(data.EventCount(), 2000);
}

TEST_F(EventsData, SaveFailuresLeaveTheOldFile)
{
    CPlannerData data;
    // Without an owner the no-argument Save has no path to write to and fails.
    EXPECT_FALSE(data.Save()); // no owner, no path
    const std::string path = Write("keep.dat", "$Format=1\r\n");
    data.AddEvent(Event("New", CPlannerTime(2026, 1, 1)));
    // A path whose folder does not exist fails.
    EXPECT_FALSE(data.Save(dir + "/no/such/folder/x.dat"));
    CPlannerProperties owner;
    owner.SetPlannerData(&data);
    EXPECT_FALSE(data.Save()); // the owner names no events file
    // Once the owner names the events file, the no-argument Save writes there, replacing the
    // planted one-line file.
    owner.SetEventsFile(path);
    ASSERT_TRUE(data.Save());
    EXPECT_NE(ReadAll(path).find("New"), std::string::npos);
}

TEST_F(EventsData, MergePurgeRenameAndTake)
{
    CPlannerData data;
    auto* golf = Event("Golf", CPlannerTime(2026, 6, 1, 9, 0, 0), {"Leisure", "Work"});
    data.AddEvent(golf);
    data.AddEvent(Event("Tennis", CPlannerTime(2026, 6, 2, 9, 0, 0), {"sport"}));
    data.AddEvent(Event("Report", CPlannerTime(2026, 6, 3, 9, 0, 0), {"work"}));

    CExtendedObArray incoming;
    // Same subject and start as the golf event, so this copy is set aside and the existing event
    // keeps its own categories.
    incoming.Add(Event("Golf", CPlannerTime(2026, 6, 1, 9, 0, 0), {"Other"})); // same subject and start
    // Subject comparison is case-sensitive, so this one is kept as a new event.
    incoming.Add(Event("golf", CPlannerTime(2026, 6, 1, 9, 0, 0)));            // subject differs in case
    // A one-second difference in start is enough to keep it, giving 3 + 2 = 5 events.
    incoming.Add(Event("Golf", CPlannerTime(2026, 6, 1, 9, 0, 1)));            // a second later
    data.MergeEvents(incoming);
    // MergeEvents takes every entry out of the incoming list, whether it is kept or set aside.
    EXPECT_TRUE(incoming.IsEmpty());
    EXPECT_EQ(data.EventCount(), 5);
    ASSERT_EQ(data.m_SetAside.GetSize(), 1);
    EXPECT_EQ(data.m_SetAside[0]->m_CategoryList, std::vector<std::string>{"Other"});
    EXPECT_EQ(golf->m_CategoryList, (std::vector<std::string>{"Leisure", "Work"}));

    // The event holding "sport" ends up with "Sport", so the category match ignores case and the
    // stored name takes the first argument's spelling.
    data.RenameCategoryInEvents("Sport", "SPORT");
    EXPECT_EQ(data.GetEvent(1)->m_CategoryList, std::vector<std::string>{"Sport"});

    // Purge matches names exactly, whatever the other categories.
    EXPECT_EQ(data.Purge({"Work"}), 1);
    EXPECT_EQ(data.EventCount(), 4);
    EXPECT_EQ(data.m_SetAside.GetSize(), 2);
    // With golf purged, nothing in the list matches it any more.
    EXPECT_EQ(data.FindDuplicate(golf), nullptr);

    CPlannerData other;
    other.AddEvent(Event("Moved", CPlannerTime(2026, 7, 1)));
    // TakeEventsFrom replaces all four events here with the other object's single event and leaves
    // the other empty.
    data.TakeEventsFrom(other);
    EXPECT_EQ(other.EventCount(), 0);
    ASSERT_EQ(data.EventCount(), 1);
    EXPECT_EQ(data.GetEvent(0)->m_Subject, "Moved");
}

// Duplicates are those of the events already here: two entries of one
// calendar with the same subject and start (a meeting in two rooms) both
// arrive, and importing the same calendar again adds nothing.
TEST_F(EventsData, MergeComparesOnlyWithTheEventsAlreadyHere)
{
    // Builds a fresh list on each call because a merge empties the list it is given.
    auto calendar = [] {
        auto list = std::make_unique<CExtendedObArray>();
        list->Add(Event("Meeting", CPlannerTime(2024, 6, 10, 10, 0, 0), {"Room A"}));
        list->Add(Event("Meeting", CPlannerTime(2024, 6, 10, 10, 0, 0), {"Room B"}));
        list->Add(Event("Lunch", CPlannerTime(2024, 6, 10, 12, 0, 0)));
        return list;
    };
    struct Case {
        const char* name;
        std::vector<std::string> here; // subjects of the events here before
        int imports;                   // how often the calendar comes in
        int events;
        int setAside;
    };
    // Worked cases: with lunch already here, the imported lunch is set aside and the two meetings
    // join it, 1 + 2 = 3; on a second import all three match and are set aside.
    const Case cases[] = {
        {"into an empty planner", {}, 1, 3, 0},
        {"lunch is here already", {"Lunch"}, 1, 3, 1},
        {"the same calendar twice", {}, 2, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlannerData data;
        for (const std::string& subject : c.here)
            data.AddEvent(Event(subject, CPlannerTime(2024, 6, 10, 12, 0, 0)));
        for (int i = 0; i < c.imports; ++i) {
            auto list = calendar();
            data.MergeEvents(*list);
            EXPECT_TRUE(list->IsEmpty());
        }
        EXPECT_EQ(data.EventCount(), c.events);
        EXPECT_EQ(data.m_SetAside.GetSize(), c.setAside);
    }
    // The rest keep the order they were read in.
    CPlannerData data;
    auto list = calendar();
    data.MergeEvents(*list);
    ASSERT_EQ(data.EventCount(), 3);
    EXPECT_EQ(data.GetEvent(0)->m_CategoryList, std::vector<std::string>{"Room A"});
    EXPECT_EQ(data.GetEvent(1)->m_CategoryList, std::vector<std::string>{"Room B"});
    EXPECT_EQ(data.GetEvent(2)->m_Subject, "Lunch");
}

TEST_F(EventsData, ClearAllKeepsObjectsForUndoAndInsertRestores)
{
    CPlannerData data;
    auto* ev = Event("Undo me", CPlannerTime(2026, 1, 2, 10, 0, 0));
    data.AddEvent(ev);
    // The event is taken out of the count, but the pointer is still readable afterwards, showing
    // the object is not freed; only its deleted flag is set.
    data.ClearAllEvents();
    EXPECT_EQ(data.EventCount(), 0);
    EXPECT_EQ(ev->m_bDeleted, 1); // still alive

    CPlannerData undo;
    auto* again = Event("Again", CPlannerTime(2026, 1, 3, 10, 0, 0));
    // InsertRecord and RemoveRecord are the undo pair: removing flags the event, and inserting it
    // again clears the flag and relists it once, so the count is 1.
    ASSERT_TRUE(undo.InsertRecord(again));
    ASSERT_TRUE(undo.RemoveRecord(again));
    EXPECT_TRUE(again->IsDeleted());
    ASSERT_TRUE(undo.InsertRecord(again)); // undoing the removal
    EXPECT_FALSE(again->IsDeleted());
    EXPECT_EQ(undo.EventCount(), 1);
    CPlannerAppointment stranger;
    // An event this object never held is refused rather than flagged.
    EXPECT_FALSE(undo.DeleteEvent(&stranger));
}

TEST_F(EventsData, DueListRules)
{
    CPlannerData data;
    // Worked times: the meeting at ten with a 15-minute warning is due from 9:45, and the later
    // event at 9:55 with 30 minutes is due from 9:25. Both are due at 9:50.
    const CPlannerTime now(2026, 3, 10, 9, 50, 0);
    auto* timed = Event("Meeting", CPlannerTime(2026, 3, 10, 10, 0, 0));
    timed->m_ReminderSet = 1;
    timed->m_ReminderMinutesBeforeStart = 15;
    // A dismissed-until time long past means no snooze is in force.
    timed->m_ReminderDismissedUntil = CPlannerTime(2026, 1, 1);
    data.AddEvent(timed);
    auto* later = Event("Later", CPlannerTime(2026, 3, 10, 9, 55, 0));
    later->m_ReminderSet = 1;
    later->m_ReminderMinutesBeforeStart = 30;
    later->m_ReminderDismissedUntil = CPlannerTime(2026, 1, 1);
    data.AddEvent(later);
    auto* tomorrow = Event("Tomorrow", CPlannerTime(2026, 3, 11));
    tomorrow->m_IsAllDayEvent = 1;
    tomorrow->m_dateEnd = CPlannerTime(2026, 3, 11, 23, 59, 59);
    tomorrow->m_ReminderSet = 1;
    tomorrow->m_ReminderMinutesBeforeStart = 15;
    tomorrow->m_ReminderDismissedUntil = CPlannerTime(2026, 1, 1);
    data.AddEvent(tomorrow);
    auto* snoozed = Event("Snoozed", CPlannerTime(2026, 3, 10, 9, 0, 0));
    snoozed->m_ReminderSet = 1;
    // Dismissed until after now, so this already-started event stays off the list.
    snoozed->m_ReminderDismissedUntil = CPlannerTime(2026, 3, 10, 10, 0, 0);
    data.AddEvent(snoozed);

    std::vector<CPlannerAppointment*> due;
    data.CollectDue(data.m_Events, due, now);
    ASSERT_EQ(due.size(), 2u);
    // The order follows the next start, so the event at 9:55 comes before the one at ten.
    EXPECT_EQ(due[0], later); // earliest next start first
    EXPECT_EQ(due[1], timed);

    // The changed flag is only raised when a rebuild gives a list different from the last one, so
    // the second identical rebuild leaves it clear.
    data.ClearRemindersChanged();
    data.RebuildReminders(now);
    EXPECT_TRUE(data.RemindersChanged());
    EXPECT_EQ(data.DueCount(), 2);
    data.ClearRemindersChanged();
    data.RebuildReminders(now);
    EXPECT_FALSE(data.RemindersChanged());

    // The all-day event is due from its own midnight.
    auto isDue = [&](const CPlannerAppointment* ev) {
        const auto list = data.GetDueList();
        return std::find(list.begin(), list.end(), ev) != list.end();
    };
    EXPECT_FALSE(isDue(tomorrow));
    // One second before midnight it is still not due, although its 15-minute warning would cover
    // that moment; an all-day reminder begins at the day's start.
    data.RebuildReminders(CPlannerTime(2026, 3, 10, 23, 59, 59));
    EXPECT_FALSE(isDue(tomorrow));
    data.RebuildReminders(CPlannerTime(2026, 3, 11, 0, 0, 0));
    EXPECT_TRUE(isDue(tomorrow));

    // Deleting an event with a reminder takes it off the due list.
    data.RebuildReminders(now);
    // The deleted event stays in the list but is left out of the next rebuild.
    ASSERT_TRUE(data.DeleteEvent(timed));
    data.RebuildReminders(now);
    EXPECT_EQ(data.GetDueList(), std::vector<CPlannerAppointment*>{later});

    // The reminders window takes a row's entry out by position; no other
    // entry and no flag change, and a position past the end is refused.
    data.ClearRemindersChanged();
    // The list holds one entry, so position 1 is past the end.
    EXPECT_FALSE(data.RemoveDueAt(1));
    EXPECT_FALSE(data.RemoveDueAt(-1));
    EXPECT_TRUE(data.RemoveDueAt(0));
    EXPECT_TRUE(data.GetDueList().empty());
    EXPECT_FALSE(data.RemindersChanged());
    // RemoveDueAt only drops the list entry and does not dismiss the reminder, so the next rebuild
    // brings it back.
    data.RebuildReminders(now);
    EXPECT_EQ(data.GetDueList(), std::vector<CPlannerAppointment*>{later});

    // ResetReminders counts every event in the list, flagged as deleted or not: four here.
    EXPECT_EQ(data.ResetReminders(now), 4); // the deleted one too

    // Reminders switched off in the planner: nothing counts.
    CPlannerProperties owner;
    owner.SetPlannerData(&data);
    // With reminders disabled on the owner, DueCount reports zero even though a rebuild had listed
    // one event.
    owner.m_bRemindersEnabled = 0;
    EXPECT_EQ(data.DueCount(), 0);
}

// A series with no occurrence left has no reminder time, however long ago it
// ended; a series still ahead is due from its first start minus the warning.
TEST_F(EventsData, SeriesRemindersNeedAnOccurrenceAhead)
{
    auto mondays = [](const CPlannerTime& from, const CPlannerTime& until) {
        auto* ev = Event("Weekly", from);
        ev->m_IsRecurring = 1;
        ev->m_RecurrenceType = 1;
        ev->m_DayOfWeekMask = 2; // Mondays
        // With an end date in force, the series stops at until.
        ev->m_NoEndDate = 0;
        ev->m_PatternStartDate = from;
        ev->m_PatternEndDate = until;
        ev->m_RecurrenceStartTime = CPlannerTime(1899, 12, 30, 9, 0, 0);
        ev->m_RecurrenceDuration = 120;
        ev->m_ReminderSet = 1;
        ev->m_ReminderMinutesBeforeStart = 15;
        // The dismissal lies before every case's now, so only the series' own timing decides.
        ev->m_ReminderDismissedUntil = CPlannerTime(2019, 1, 1);
        return ev;
    };
    struct Case {
        const char* name;
        CPlannerTime from, until, now;
        bool due;
    };
    // Worked times: the first start is at nine and the warning is 15 minutes, so the reminder
    // opens at 8:45. At 8:40 it is not due, and at 8:50 it is.
    const Case cases[] = {
        {"ended years ago", CPlannerTime(2020, 3, 2), CPlannerTime(2020, 3, 30), CPlannerTime(2026, 3, 10, 12, 0, 0),
         false},
        {"starts next month", CPlannerTime(2026, 4, 6), CPlannerTime(2026, 6, 29), CPlannerTime(2026, 3, 10, 12, 0, 0),
         false},
        {"20 minutes before its first start", CPlannerTime(2026, 4, 6), CPlannerTime(2026, 6, 29),
         CPlannerTime(2026, 4, 6, 8, 40, 0), false},
        {"10 minutes before its first start", CPlannerTime(2026, 4, 6), CPlannerTime(2026, 6, 29),
         CPlannerTime(2026, 4, 6, 8, 50, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlannerData data;
        data.AddEvent(mondays(c.from, c.until));
        std::vector<CPlannerAppointment*> due;
        data.CollectDue(data.m_Events, due, c.now);
        EXPECT_EQ(due.size(), c.due ? 1u : 0u);
    }
}

TEST_F(EventsData, CheckDateNotesDayChanges)
{
    CPlannerData data;
    data.CheckDate(CPlannerTime(2026, 3, 10, 23, 59, 0)); // a Tuesday
    // The first call counts as a change, and TakeDayChanged clears the flag as it reads it, so an
    // immediate second read is false.
    EXPECT_TRUE(data.TakeDayChanged());
    EXPECT_FALSE(data.TakeDayChanged());
    // Tuesday giving 3 means Sunday is counted as 1.
    EXPECT_EQ(data.GetCurrentDayOfWeek(), 3);
    data.CheckDate(CPlannerTime(2026, 3, 10, 23, 59, 30));
    EXPECT_FALSE(data.TakeDayChanged());
    // Crossing midnight between calls raises the flag again, even by seconds.
    data.CheckDate(CPlannerTime(2026, 3, 11, 0, 0, 30));
    EXPECT_TRUE(data.TakeDayChanged());
    // An invalid time resets the weekday to -1.
    data.CheckDate(CPlannerTime::Invalid());
    EXPECT_EQ(data.GetCurrentDayOfWeek(), -1);
}

TEST_F(EventsData, FinishImportModes)
{
    CPlannerProperties owner;
    CPlannerData data;
    owner.SetPlannerData(&data);
    data.AddEvent(Event("Mine", CPlannerTime(2026, 2, 1, 9, 0, 0)));

    CExtendedObArray imported;
    imported.Add(Event("Mine", CPlannerTime(2026, 2, 1, 9, 0, 0)));
    imported.Add(Event("Theirs", CPlannerTime(2026, 2, 2, 9, 0, 0)));
    // Mode 1 merges: the copy of "Mine" is set aside, "Theirs" is added, and the owner gains a
    // master category for the import.
    data.FinishImport(imported, 1);
    EXPECT_EQ(data.EventCount(), 2);
    EXPECT_EQ(data.m_SetAside.GetSize(), 1);
    EXPECT_GE(owner.FindMasterCategory("Outlook"), 0);

    imported.Add(Event("Only", CPlannerTime(2026, 2, 3, 9, 0, 0)));
    // An unknown mode leaves the events as they are and also leaves the imported entry in its
    // list, since mode 0 then receives it.
    data.FinishImport(imported, 7); // unknown mode: events unchanged
    EXPECT_EQ(data.EventCount(), 2);
    // Mode 0 replaces every existing event with the imported ones and empties the list.
    data.FinishImport(imported, 0);
    ASSERT_EQ(data.EventCount(), 1);
    EXPECT_EQ(data.GetEvent(0)->m_Subject, "Only");
    EXPECT_TRUE(imported.IsEmpty());
}

// The reminders window keeps pointers into the due list and rebuilds only
// when told; replacing every event must tell it, even when the new events
// have nothing due and the list is as empty as the emptied one.
TEST_F(EventsData, ReplacingAllEventsMarksTheDueListChanged)
{
    // A saved file whose one event has no reminder, so loading it leaves nothing due.
    const std::string quiet = dir + "/quiet.dat";
    {
        CPlannerData file;
        file.AddEvent(Event("Quiet", CPlannerTime(2020, 1, 2, 9, 0, 0)));
        ASSERT_TRUE(file.Save(quiet));
    }
    struct Case {
        const char* name;
        std::function<void(CPlannerData&)> replace;
    };
    const Case cases[] = {
        {"replace all by an import",
         [](CPlannerData& data) {
             CExtendedObArray imported;
             imported.Add(Event("Quiet", CPlannerTime(2020, 1, 2, 9, 0, 0)));
             data.FinishImport(imported, 0);
         }},
        {"load of another file", [&quiet](CPlannerData& data) { ASSERT_TRUE(data.Load(quiet)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlannerData data;
        auto* past = Event("Past", CPlannerTime(2020, 1, 1, 9, 0, 0));
        past->m_ReminderSet = 1;
        past->m_ReminderDismissedUntil = CPlannerTime(2019, 1, 1);
        data.AddEvent(past);
        // The no-argument rebuild lists the old event, because its dismissal lies before its
        // start.
        data.RebuildReminders();
        ASSERT_EQ(data.GetDueList(), std::vector<CPlannerAppointment*>{past});
        data.ClearRemindersChanged();

        // After the replacement the due list is empty, as it would be anyway, yet the changed flag
        // must still be raised.
        c.replace(data);
        EXPECT_EQ(data.EventCount(), 1);
        EXPECT_TRUE(data.RemindersChanged());
        EXPECT_TRUE(data.GetDueList().empty());
    }
}

TEST_F(EventsData, ConcurrentCheckDateWhileEditing)
{
    CPlannerData data;
    std::atomic<bool> stop {false};
    // A second thread calls CheckDate without pause while the main thread adds and deletes events.
    std::thread checker([&] {
        while (!stop)
            data.CheckDate();
    });
    for (int i = 0; i < 300; ++i) {
        // Each event started five minutes earlier and has a reminder dismissed long ago, so every
        // event not deleted is due.
        auto* ev = Event("E" + std::to_string(i), CPlannerTime::GetCurrentTime() - CPlannerTimeSpan(0, 0, 5, 0));
        ev->m_ReminderSet = 1;
        ev->m_ReminderDismissedUntil = CPlannerTime(2000, 1, 1);
        data.AddEvent(ev);
        // Deletes i = 0, 3, …, 297, which is 100 events, leaving 300 − 100 = 200 due.
        if (i % 3 == 0)
            data.DeleteEvent(ev);
    }
    stop = true;
    checker.join();
    data.RebuildReminders();
    EXPECT_EQ(data.DueCount(), 200);
}

TEST(EventsDataThread, WorkerStartsAndStops)
{
    CPlannerData data;
    ASSERT_TRUE(data.StartWorker());
    EXPECT_TRUE(data.IsWorkerRunning());
    data.StopWorker();
    EXPECT_FALSE(data.IsWorkerRunning());
    // A data object destroyed with its worker running stops it first.
    CPlannerData other;
    ASSERT_TRUE(other.StartWorker());
}

namespace {

// A calendar reader the test steers: it yields `count` events, waiting at
// each for the test's go-ahead when gated, and fails when told to.
struct ScriptedReader
{
    // Number of events the read produces unless cancelled first.
    int count = 3;
    bool fail = false;
    std::atomic<bool> gated {false};
    // Counts the events the read has started on, so a test can tell that a read is under way.
    std::atomic<int> reached {0};
    std::atomic<bool> go {false};

    // Matches the reader signature SetCalendarReader accepts: appends events to into and fills
    // error when it reports failure.
    bool operator()(const std::string& file, CTypedPtrArray<CPlannerAppointment>& into, const std::atomic<int>& cancel,
                    std::string& error)
    {
        for (int i = 0; i < count; ++i) {
            // Cancelling ends the read early and still reports success with a partial list, so it
            // is the data object that must discard the result.
            if (cancel.load())
                return true;
            ++reached;
            // When gated, the read stalls here after counting an event, checking every millisecond
            // until go or a cancel arrives.
            while (gated && !go && !cancel.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            auto* ev = new CPlannerAppointment;
            ev->m_Subject = file + " " + std::to_string(i);
            ev->m_dateStart = CPlannerTime(2026, 3, 1 + i, 9, 0);
            ev->m_dateEnd = CPlannerTime(2026, 3, 1 + i, 10, 0);
            into.Add(ev);
        }
        // The error text is set only on failure, and the events read so far stay in the list.
        if (fail)
            error = "'" + file + "': broken at line 7";
        return !fail;
    }
};

CPlannerAppointment* KeptEvent()
{
    auto* ev = new CPlannerAppointment;
    ev->m_Subject = "Kept";
    ev->m_dateStart = CPlannerTime(2026, 2, 1, 9, 0);
    ev->m_dateEnd = CPlannerTime(2026, 2, 1, 10, 0);
    return ev;
}

// Polls up to 5000 times at 1 ms and returns the final check, so a condition never met gives false
// after about five seconds.
bool WaitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 5000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

} // namespace

TEST(EventsDataThread, ImportReadsOnTheWorkerAndMergesOnlyWhenAsked)
{
    CPlannerData data;
    data.AddEvent(KeptEvent());
    ScriptedReader reader;
    // std::ref makes the data object call this very reader instead of a copy, so the test sees its
    // counters.
    data.SetCalendarReader(std::ref(reader));
    ASSERT_TRUE(data.StartWorker());
    std::string error;
    // Synchronise: read on the worker, merged by the caller's timer.
    ASSERT_TRUE(data.StartImport(1, "cal"));
    ASSERT_TRUE(WaitFor([&] { return data.IsImportDone(); }));
    EXPECT_EQ(data.EventCount(), 1);
    // The three read events join the kept one, 1 + 3 = 4, and a second call has nothing left to
    // merge.
    EXPECT_EQ(data.MergeFinishedImport(error), CPlannerData::ImportResult::Merged);
    EXPECT_EQ(data.EventCount(), 4);
    EXPECT_EQ(data.MergeFinishedImport(error), CPlannerData::ImportResult::None);
    // The same calendar again adds nothing.
    ASSERT_TRUE(data.StartImport(1, "cal"));
    ASSERT_TRUE(WaitFor([&] { return data.IsImportDone(); }));
    // Every event of the second read matches one already here and is set aside, so the count stays
    // at four.
    EXPECT_EQ(data.MergeFinishedImport(error), CPlannerData::ImportResult::Merged);
    EXPECT_EQ(data.EventCount(), 4);
}

TEST(EventsDataThread, FailedReadReplacesNothing)
{
    CPlannerData data;
    data.AddEvent(KeptEvent());
    ScriptedReader reader;
    reader.fail = true;
    data.SetCalendarReader(std::ref(reader));
    ASSERT_TRUE(data.StartWorker());
    ASSERT_TRUE(data.StartImport(0, "cal"));
    ASSERT_TRUE(WaitFor([&] { return data.IsImportDone(); }));
    std::string error;
    // Mode 0 would replace everything, but a failed read leaves the kept event in place and hands
    // back the reader's error text.
    EXPECT_EQ(data.MergeFinishedImport(error), CPlannerData::ImportResult::Failed);
    EXPECT_EQ(error, "'cal': broken at line 7");
    ASSERT_EQ(data.EventCount(), 1);
    EXPECT_EQ(data.GetEvent(0)->m_Subject, "Kept");
}

TEST(EventsDataThread, AbortAtAnyMomentChangesNothing)
{
    struct Moment
    {
        const char* name;
        bool beforeTheWorkerStarts, midRead, afterTheRead;
    };
    const Moment moments[] = {
        {"as soon as it starts", true, false, false},
        {"in the middle of the read", false, true, false},
        {"after the read, before the merge", false, false, true},
    };
    for (const Moment& m : moments) {
        CPlannerData data;
        data.AddEvent(KeptEvent());
        ScriptedReader reader;
        reader.count = 5;
        // Only the mid-read case gates, so its read stalls after the first event until it is
        // cancelled.
        reader.gated = m.midRead;
        data.SetCalendarReader(std::ref(reader));
        ASSERT_TRUE(data.StartWorker());
        ASSERT_TRUE(data.StartImport(0, "cal")) << m.name;
        if (m.beforeTheWorkerStarts)
            data.CancelImport();
        if (m.midRead) {
            // Cancelling only once the reader has started makes sure this case stops a read that
            // is under way.
            ASSERT_TRUE(WaitFor([&] { return reader.reached.load() >= 1; })) << m.name;
            data.CancelImport();
        }
        ASSERT_TRUE(WaitFor([&] { return !data.IsImportBusy(); })) << m.name;
        // Here the read has finished, so the cancel must throw away a result that is ready but not
        // yet merged.
        if (m.afterTheRead)
            data.CancelImport();
        std::string error;
        // In every case the merge finds nothing, and the single kept event is all that remains.
        EXPECT_EQ(data.MergeFinishedImport(error), CPlannerData::ImportResult::None) << m.name;
        ASSERT_EQ(data.EventCount(), 1) << m.name;
        EXPECT_EQ(data.GetEvent(0)->m_Subject, "Kept") << m.name;
    }
}
