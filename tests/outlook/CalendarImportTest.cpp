// Reading iCalendar files into events: the item fields, times in every
// form, alarms, categories, each kind of repeat rule (checked against
// libical's own expansion of the original rule), rules the planner cannot
// hold, and files that are broken or hostile.

#include "outlook/OutlookInterface.h"

#include "outlook/CalendarExport.h"

#include "common/TestFiles.h"

#include <libical/ical.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

CPlannerTime T(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return CPlannerTime(y, mo, d, h, mi, s);
}

// Gives the last second of t's calendar day. Imported pattern ends are expected at 23:59:59 on the
// day of the last occurrence, not at that occurrence's start.
CPlannerTime EndOfDayFor(const CPlannerTime& t)
{
    return T(t.GetYear(), t.GetMonth(), t.GetDay(), 23, 59, 59);
}

// Wraps event text in a minimal VCALENDAR with the CRLF line ends iCalendar uses. The body must
// end in CRLF itself, because END:VCALENDAR follows it directly.
std::string Calendar(const std::string& body)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Calendar//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// Adds a fixed UID and DTSTAMP so each VEVENT is complete with only its own lines. Every event
// built here shares the UID x@test, so several events in one calendar belong to one series.
std::string Event(const std::string& lines)
{
    return "BEGIN:VEVENT\r\nUID:x@test\r\nDTSTAMP:20240101T120000Z\r\n" + lines + "END:VEVENT\r\n";
}

// Copies what the reader reports: its success, its message, its notes, and the events by value.
// Tests can then inspect results after the reader and its list are gone.
struct Imported
{
    bool ok = false;
    std::string error;
    std::vector<std::string> notes;
    std::vector<CPlannerAppointment> events;
};

// The cancel value seeds the atomic flag that ImportText checks. Passing 1 means the reader sees a
// cancel before the first item.
Imported Import(const std::string& text, int cancel = 0)
{
    COutlookInterface reader("test.ics");
    // Before the calendars' events, so their alarms come in.
    reader.SetImportTime(T(2024, 1, 1));
    CTypedPtrArray<CPlannerAppointment> list;
    std::atomic<int> flag {cancel};
    Imported out;
    out.ok = reader.ImportText(text, list, flag);
    out.error = reader.GetMessage();
    out.notes = reader.GetNotes();
    for (CPlannerAppointment* ev : list)
        out.events.push_back(*ev);
    return out;
}

// Imports a calendar holding one event. On failure the EXPECTs record it but the helper still
// returns a default appointment, so the caller's checks fail instead of reading an empty vector.
CPlannerAppointment One(const std::string& eventLines)
{
    const Imported r = Import(Calendar(Event(eventLines)));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.events.size(), 1u);
    return r.events.empty() ? CPlannerAppointment() : r.events.front();
}

// Starts of the events' occurrences in [from, to).
std::vector<std::string> PlannerStarts(const CPlannerAppointment& ev, const CPlannerTime& from, const CPlannerTime& to)
{
    // Starts are formatted as strings so a mismatch against libical prints readable dates. The
    // 5000 cap ends the walk for endless patterns.
    std::vector<std::string> out;
    CAppointmentIterator it(from, to);
    CPlannerTime s, e;
    // Starts outside [from, to) are skipped but the walk goes on. Only the cap or the end of the
    // occurrences stops it.
    for (bool more = ev.FirstOccurrence(it, s, e); more && out.size() < 5000; more = ev.NextOccurrence(it, s, e))
        if (from <= s && s < to)
            out.push_back(s.Format());
    return out;
}

// libical's expansion of the event as written, in local time.
std::vector<std::string> LibicalStarts(const std::string& eventLines, const CPlannerTime& from, const CPlannerTime& to)
{
    std::vector<std::string> out;
    // The same event text is parsed by libical directly. DTSTART goes through ics::ReadMoment, so
    // the start and its zone are resolved the way the importer resolves them.
    icalcomponent* root = icalparser_parse_string(Calendar(Event(eventLines)).c_str());
    icalcomponent* ev = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
    std::string unknown;
    const ics::Moment start = ics::ReadMoment(ev, ICAL_DTSTART_PROPERTY, root, unknown);
    const icalrecurrencetype rule =
        icalproperty_get_rrule(icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY));
    // The raw start is handed over without its zone attached, unlike LibicalStartsUpToUntil. Each
    // result is then converted to local time with start.zone.
    icalrecur_iterator* it = icalrecur_iterator_new(rule, start.raw);
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && out.size() < 5000;
         t = icalrecur_iterator_next(it)) {
        const CPlannerTime local = ics::ToLocal(t, start.zone);
        // libical yields occurrences in ascending order, so the first one at or past `to` ends the
        // loop. A null time ends rules that run out sooner.
        if (!(local < to))
            break;
        if (from <= local)
            out.push_back(local.Format());
    }
    icalrecur_iterator_free(it);
    icalcomponent_free(root);
    return out;
}

} // namespace

TEST(CalendarImport, ItemFieldsTimesAndCategories)
{
    // Start 09:00Z becomes 10:00 local and end 10:30Z becomes 11:30, giving a duration of 90
    // minutes. CREATED 08:00Z becomes 09:00 local in December.
    const CPlannerAppointment ev = One(
        "SUMMARY:Board meeting\r\nLOCATION:Room 4\\, first floor\r\nDESCRIPTION:Agenda:\\nbudget\r\n"
        "CATEGORIES:Work, Finance\r\nCREATED:20231201T080000Z\r\nLAST-MODIFIED:20231205T093000Z\r\n"
        "DTSTART:20240315T090000Z\r\nDTEND:20240315T103000Z\r\n");
    EXPECT_EQ(ev.m_Subject, "Board meeting");
    EXPECT_EQ(ev.m_Location, "Room 4, first floor");
    EXPECT_EQ(ev.m_Body, "Agenda:\nbudget");
    // The file's two categories keep their order, and "Outlook" is appended because neither names
    // it.
    EXPECT_EQ(ev.m_CategoryList, (std::vector<std::string> {"Work", "Finance", "Outlook"}));
    // Central European time, one hour ahead of UTC in March.
    EXPECT_EQ(ev.m_dateStart, T(2024, 3, 15, 10, 0));
    EXPECT_EQ(ev.m_dateEnd, T(2024, 3, 15, 11, 30));
    EXPECT_EQ(ev.m_dateCreationTime, T(2023, 12, 1, 9, 0));
    EXPECT_EQ(ev.m_dateLastModificationTime, T(2023, 12, 5, 10, 30));
    EXPECT_EQ(ev.m_IsAllDayEvent, 0);
    EXPECT_EQ(ev.m_IsRecurring, 0);
    EXPECT_EQ(ev.m_Duration, 90);
    EXPECT_EQ(ev.m_ReminderSet, 0);
    // What a calendar item does not carry keeps a new event's value.
    EXPECT_EQ(ev.m_Style, CPlannerAppointment().m_Style);
    EXPECT_EQ(ev.m_Priority, CPlannerAppointment().m_Priority);
}

TEST(CalendarImport, StartsAndEndsInEveryForm)
{
    struct Case
    {
        const char* name;
        const char* lines;
        CPlannerTime start, end;
        int allDay;
    };
    // An all-day DTEND is the day after the event, so 20240705 becomes 2024-07-04 23:59:59.
    // DURATION:P2D from 1 March ends on 2 March. New York 09:00 EST is 14:00Z, which is 15:00
    // local. An end before the start is raised to the start.
    const Case cases[] = {
        {"all-day, one day", "DTSTART;VALUE=DATE:20240704\r\nDTEND;VALUE=DATE:20240705\r\n", T(2024, 7, 4),
         T(2024, 7, 4, 23, 59, 59), 1},
        {"all-day, three days", "DTSTART;VALUE=DATE:20241230\r\nDTEND;VALUE=DATE:20250102\r\n", T(2024, 12, 30),
         T(2025, 1, 1, 23, 59, 59), 1},
        {"all-day without end", "DTSTART;VALUE=DATE:20240229\r\n", T(2024, 2, 29), T(2024, 2, 29, 23, 59, 59), 1},
        {"all-day by duration", "DTSTART;VALUE=DATE:20240301\r\nDURATION:P2D\r\n", T(2024, 3, 1),
         T(2024, 3, 2, 23, 59, 59), 1},
        {"floating local time", "DTSTART:20240610T183000\r\nDTEND:20240610T200000\r\n", T(2024, 6, 10, 18, 30),
         T(2024, 6, 10, 20, 0), 0},
        {"UTC in summer time", "DTSTART:20240610T080000Z\r\nDURATION:PT45M\r\n", T(2024, 6, 10, 10, 0),
         T(2024, 6, 10, 10, 45), 0},
        {"zone libical knows", "DTSTART;TZID=America/New_York:20240115T090000\r\nDTEND;TZID=America/New_York:20240115T100000\r\n",
         T(2024, 1, 15, 15, 0), T(2024, 1, 15, 16, 0), 0},
        {"end before start", "DTSTART:20240610T183000\r\nDTEND:20240610T170000\r\n", T(2024, 6, 10, 18, 30),
         T(2024, 6, 10, 18, 30), 0},
    };
    // Each case imports its own single-event calendar and checks start, end and the all-day flag
    // together.
    for (const Case& c : cases) {
        const CPlannerAppointment ev = One(c.lines);
        EXPECT_EQ(ev.m_dateStart, c.start) << c.name << ": " << ev.m_dateStart.Format();
        EXPECT_EQ(ev.m_dateEnd, c.end) << c.name << ": " << ev.m_dateEnd.Format();
        EXPECT_EQ(ev.m_IsAllDayEvent, c.allDay) << c.name;
    }
}

TEST(CalendarImport, ZoneDefinedInTheFile)
{
    // The file's own zone is a fixed -03:00 with no changes. 09:00 there is 12:00Z, which is 13:00
    // local in January.
    const std::string zone =
        "BEGIN:VTIMEZONE\r\nTZID:Island Time\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
        "TZOFFSETFROM:-0300\r\nTZOFFSETTO:-0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    const Imported r = Import(Calendar(zone + Event("SUMMARY:Call\r\nDTSTART;TZID=Island Time:20240115T090000\r\n")));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].m_dateStart, T(2024, 1, 15, 13, 0));

    // A zone nobody defines is taken as local time, and the log says so.
    const Imported unknown = Import(Calendar(Event("SUMMARY:Call\r\nDTSTART;TZID=Nowhere/Special:20240115T090000\r\n")));
    ASSERT_EQ(unknown.events.size(), 1u);
    EXPECT_EQ(unknown.events[0].m_dateStart, T(2024, 1, 15, 9, 0));
    ASSERT_EQ(unknown.notes.size(), 1u);
    EXPECT_NE(unknown.notes[0].find("Nowhere/Special"), std::string::npos);
}

TEST(CalendarImport, Alarms)
{
    struct Case
    {
        const char* name;
        const char* alarms;
        int set, minutes, sound;
    };
    // Minutes count back from the start. RELATED=END:-PT90M on a one-hour event is 30 minutes
    // before the start. A positive trigger becomes 0, and 07:00Z is 09:00 local, an hour before
    // the start. Of two alarms the earlier is kept, and the sound flag comes from it.
    const Case cases[] = {
        {"none", "", 0, 0, 0},
        {"display 15 minutes before", "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n", 1, 15, 0},
        {"audio a day before", "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-P1D\r\nEND:VALARM\r\n", 1, 1440, 1},
        {"90 minutes before the end of an hour", "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER;RELATED=END:-PT90M\r\nEND:VALARM\r\n", 1, 30, 0},
        {"after the start rings at the start", "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:PT10M\r\nEND:VALARM\r\n", 1, 0, 0},
        {"at a fixed time", "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER;VALUE=DATE-TIME:20240610T070000Z\r\nEND:VALARM\r\n", 1, 60, 0},
        {"e-mail alarms are not reminders", "BEGIN:VALARM\r\nACTION:EMAIL\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n", 0, 0, 0},
        {"the earliest of two", "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n"
                                "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT2H\r\nEND:VALARM\r\n", 1, 120, 1},
    };
    for (const Case& c : cases) {
        // One hour long, starting 10:00 local.
        const CPlannerAppointment ev =
            One(std::string("DTSTART:20240610T080000Z\r\nDTEND:20240610T090000Z\r\n") + c.alarms);
        EXPECT_EQ(ev.m_ReminderSet, c.set) << c.name;
        EXPECT_EQ(ev.m_ReminderMinutesBeforeStart, c.minutes) << c.name;
        EXPECT_EQ(ev.m_ReminderPlaySound, c.sound) << c.name;
    }
}

TEST(CalendarImport, AlarmsOfEventsAlreadyOverAreNotDueAfterTheImport)
{
    const std::string alarm = "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:-PT10M\r\nEND:VALARM\r\n";
    // The import time is Monday 2024-06-10 at 12:00 local. Alarms before it must not fire when the
    // planner next checks.
    const CPlannerTime importedAt = T(2024, 6, 10, 12, 0);
    // The span is given in days, so 1/1440 is one minute.
    const CPlannerTimeSpan minute(1.0 / 1440.0);
    struct Case
    {
        const char* name;
        const char* lines;
        CPlannerTime firstDueAt; // invalid: never due
    };
    const CPlannerTime never = CPlannerTime::Invalid();
    // A reminder is due 10 minutes before a start. The running meeting began at 11:30, so its
    // 11:20 is already past at import time. The weekly series' 10 June 09:00 is also past, so the
    // next is 17 June 08:50. The yearly series' next start after 2 March 2024 is 2 March 2025.
    const Case cases[] = {
        {"a past meeting", "DTSTART:20200310T090000\r\nDTEND:20200310T100000\r\n", never},
        {"a past all-day event", "DTSTART;VALUE=DATE:20240609\r\n", never},
        {"an ended series", "DTSTART:20200302T090000\r\nDTEND:20200302T100000\r\nRRULE:FREQ=WEEKLY;COUNT=5\r\n", never},
        {"a series ended by UNTIL", "DTSTART:20240101T090000\r\nRRULE:FREQ=DAILY;UNTIL=20240531T235959Z\r\n", never},
        {"a meeting still running", "DTSTART:20240610T113000\r\nDTEND:20240610T123000\r\n", T(2024, 6, 10, 11, 20)},
        {"a meeting tomorrow", "DTSTART:20240611T090000\r\nDTEND:20240611T100000\r\n", T(2024, 6, 11, 8, 50)},
        {"a weekly series still going", "DTSTART:20240101T090000\r\nDTEND:20240101T100000\r\nRRULE:FREQ=WEEKLY\r\n",
         T(2024, 6, 17, 8, 50)},
        {"an endless series that began in the past", "DTSTART:20200302T090000\r\nRRULE:FREQ=YEARLY\r\n",
         T(2025, 3, 2, 8, 50)},
    };
    for (const Case& c : cases) {
        COutlookInterface reader("test.ics");
        reader.SetImportTime(importedAt);
        CTypedPtrArray<CPlannerAppointment> list;
        std::atomic<int> cancel {0};
        ASSERT_TRUE(reader.ImportText(Calendar(Event(std::string("SUMMARY:s\r\n") + c.lines + alarm)), list, cancel))
            << c.name << ": " << reader.GetMessage();
        ASSERT_EQ(list.GetSize(), 1) << c.name;
        // The calendar's alarm stays the event's reminder.
        EXPECT_EQ(list[0]->m_ReminderSet, 1) << c.name;
        EXPECT_EQ(list[0]->m_ReminderMinutesBeforeStart, 10) << c.name;

        CPlannerData data;
        // CollectDue fills `due` with the listed events whose reminder is due at `now`. The lambda
        // only asks whether any is.
        auto dueAt = [&](const CPlannerTime& now) {
            std::vector<CPlannerAppointment*> due;
            data.CollectDue(list, due, now);
            return !due.empty();
        };
        // Events already over must not be due right after the import, nor a year later.
        if (!c.firstDueAt.IsValid()) {
            EXPECT_FALSE(dueAt(importedAt + minute)) << c.name;
            EXPECT_FALSE(dueAt(T(2025, 6, 10))) << c.name << ", a year later";
            continue;
        }
        // A first due time before the import means the reminder is still outstanding and due at
        // once. Otherwise it must stay quiet until its time and fire just after.
        const bool dueAtOnce = c.firstDueAt < importedAt;
        EXPECT_EQ(dueAt(importedAt + minute), dueAtOnce) << c.name;
        if (!dueAtOnce) {
            EXPECT_FALSE(dueAt(c.firstDueAt - minute)) << c.name;
            EXPECT_TRUE(dueAt(c.firstDueAt + minute)) << c.name;
        }
    }
}

TEST(CalendarImport, CategoriesKeepTheirNamesAndGainOutlookOnlyWhenNoneNamesIt)
{
    struct Case
    {
        std::vector<std::string> texts;
        std::vector<std::string> names;
    };
    // Each case maps the CATEGORIES texts to names. Commas split, blanks are trimmed, empty pieces
    // are dropped, and '|' is removed. "Outlook" is appended unless a name already contains it in
    // any letter case.
    const Case cases[] = {
        {{}, {"Outlook"}},
        {{"Work,  Home"}, {"Work", "Home", "Outlook"}},
        {{"Family", "My OUTLOOK items"}, {"Family", "My OUTLOOK items"}},
        {{"a|b"}, {"ab", "Outlook"}},
        {{",,Trips,"}, {"Trips", "Outlook"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(COutlookInterface::CategoriesFrom(c.texts), c.names);
}

namespace {

// One repeat rule together with the result the import should give for it.
struct RuleCase
{
    const char* name;
    const char* lines; // DTSTART and RRULE
    // -1 means the rule is not turned into a pattern: the event comes in once, with one note.
    int type;          // expected RecurrenceType, or -1 for a single event
};

// The -1 cases hold rules the planner cannot keep exactly. Examples are UTC starts whose local
// hour moves with summer time, days missing from some months or years, intervals or units it does
// not offer, a start that is not itself an occurrence (2024-01-02 is a Tuesday, the rule names
// Friday), and a rule that never matches.
const RuleCase kRules[] = {
    {"daily", "DTSTART:20240110T070000\r\nRRULE:FREQ=DAILY\r\n", 0},
    {"every 3 days until", "DTSTART:20240110T070000\r\nRRULE:FREQ=DAILY;INTERVAL=3;UNTIL=20240601T235959\r\n", 0},
    {"weekdays", "DTSTART;VALUE=DATE:20240101\r\nRRULE:FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR\r\n", 0},
    {"daily on all seven days", "DTSTART;VALUE=DATE:20240101\r\nRRULE:FREQ=DAILY;BYDAY=SU,MO,TU,WE,TH,FR,SA\r\n", 0},
    {"weekly from the start's day", "DTSTART:20240103T183000\r\nRRULE:FREQ=WEEKLY;COUNT=10\r\n", 1},
    {"every 2 weeks Tue Thu", "DTSTART:20240102T090000\r\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH\r\n", 1},
    {"every 2 weeks Sun Mon, weeks from Sunday", "DTSTART;VALUE=DATE:20240107\r\nRRULE:FREQ=WEEKLY;INTERVAL=2;WKST=SU;BYDAY=SU,MO\r\n", 1},
    {"monthly on the 15th", "DTSTART;VALUE=DATE:20240115\r\nRRULE:FREQ=MONTHLY\r\n", 2},
    {"every 2 months on the 3rd, 6 times", "DTSTART;VALUE=DATE:20240103\r\nRRULE:FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=3;COUNT=6\r\n", 2},
    {"last day of the month", "DTSTART;VALUE=DATE:20240131\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1\r\n", 2},
    {"second Tuesday", "DTSTART:20240109T190000\r\nRRULE:FREQ=MONTHLY;BYDAY=2TU\r\n", 3},
    {"last Friday every 3 months", "DTSTART;VALUE=DATE:20240126\r\nRRULE:FREQ=MONTHLY;INTERVAL=3;BYDAY=-1FR\r\n", 3},
    {"last weekday", "DTSTART;VALUE=DATE:20240131\r\nRRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1\r\n", 3},
    {"first weekend day", "DTSTART;VALUE=DATE:20240106\r\nRRULE:FREQ=MONTHLY;BYDAY=SA,SU;BYSETPOS=1\r\n", 3},
    {"yearly by date", "DTSTART;VALUE=DATE:20241225\r\nRRULE:FREQ=YEARLY\r\n", 5},
    {"yearly on a named month and day", "DTSTART;VALUE=DATE:20240430\r\nRRULE:FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=30;UNTIL=20300101\r\n", 5},
    {"fourth Thursday of November", "DTSTART;VALUE=DATE:20241128\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=4TH\r\n", 6},
    {"last Monday of May", "DTSTART;VALUE=DATE:20240527\r\nRRULE:FREQ=YEARLY;BYMONTH=5;BYDAY=-1MO\r\n", 6},
    {"UTC times in summer and winter", "DTSTART:20240110T080000Z\r\nRRULE:FREQ=WEEKLY;BYDAY=WE\r\n", -1},
    {"monthly on the 31st skips short months", "DTSTART;VALUE=DATE:20240131\r\nRRULE:FREQ=MONTHLY\r\n", -1},
    {"29 February", "DTSTART;VALUE=DATE:20240229\r\nRRULE:FREQ=YEARLY\r\n", -1},
    {"every 2 years", "DTSTART;VALUE=DATE:20240101\r\nRRULE:FREQ=YEARLY;INTERVAL=2\r\n", -1},
    {"hourly", "DTSTART:20240101T080000\r\nRRULE:FREQ=HOURLY\r\n", -1},
    {"by hour", "DTSTART:20240101T080000\r\nRRULE:FREQ=DAILY;BYHOUR=8,12\r\n", -1},
    {"fifth Sunday", "DTSTART;VALUE=DATE:20240331\r\nRRULE:FREQ=MONTHLY;BYDAY=5SU\r\n", -1},
    {"start off the rule", "DTSTART;VALUE=DATE:20240102\r\nRRULE:FREQ=WEEKLY;BYDAY=FR\r\n", -1},
    {"never matches", "DTSTART;VALUE=DATE:20240101\r\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30\r\n", -1},
};

} // namespace

TEST(CalendarImport, RepeatRulesBecomePatternsWithTheSameDates)
{
    // Two years of occurrences are compared, enough to cover the cases' yearly rules twice.
    const CPlannerTime from = T(2024, 1, 1), to = T(2026, 1, 1);
    for (const RuleCase& c : kRules) {
        const Imported r = Import(Calendar(Event(std::string("SUMMARY:r\r\n") + c.lines)));
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
        ASSERT_EQ(r.events.size(), 1u) << c.name;
        const CPlannerAppointment& ev = r.events[0];
        if (c.type < 0) {
            EXPECT_EQ(ev.m_IsRecurring, 0) << c.name;
            // A rule that is not kept must be named in a note saying the event was imported as a
            // single event.
            ASSERT_EQ(r.notes.size(), 1u) << c.name;
            EXPECT_NE(r.notes[0].find("single event"), std::string::npos) << c.name << ": " << r.notes[0];
            continue;
        }
        EXPECT_TRUE(r.notes.empty()) << c.name << ": " << (r.notes.empty() ? "" : r.notes[0]);
        EXPECT_EQ(ev.m_IsRecurring, 1) << c.name;
        EXPECT_EQ(ev.m_RecurrenceType, c.type) << c.name;
        const std::vector<std::string> ours = PlannerStarts(ev, from, to);
        // At least two starts are required, so a pattern collapsed to one occurrence cannot pass
        // by matching a one-element list.
        EXPECT_GT(ours.size(), 1u) << c.name;
        EXPECT_EQ(ours, LibicalStarts(std::string("SUMMARY:r\r\n") + c.lines, from, to)) << c.name;
    }
}

TEST(CalendarImport, CountAndUntilEndOnTheDayOfTheLastOccurrence)
{
    // Fridays and Mondays from Friday 5 January fall on the 5th, 8th, 12th, 15th and 19th, so the
    // pattern ends on the 19th.
    const CPlannerAppointment counted = One("DTSTART:20240105T090000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,FR;COUNT=5\r\n");
    EXPECT_EQ(counted.m_NoEndDate, 0);
    EXPECT_EQ(counted.m_Occurrences, 5);
    EXPECT_EQ(counted.m_PatternEndDate, T(2024, 1, 19, 23, 59, 59));
    EXPECT_EQ(PlannerStarts(counted, T(2024, 1, 1), T(2025, 1, 1)).size(), 5u);

    // UNTIL is 01:00 local on the 10th, before that day's 09:00 start.
    const CPlannerAppointment until = One("DTSTART:20240105T090000\r\nRRULE:FREQ=DAILY;UNTIL=20240110T000000Z\r\n");
    // UNTIL 00:00Z on the 10th is 01:00 local, before that day's 09:00 start. The daily series
    // therefore runs from the 5th through the 9th, five occurrences.
    EXPECT_EQ(until.m_PatternEndDate, T(2024, 1, 9, 23, 59, 59));
    EXPECT_EQ(until.m_Occurrences, 5);
    // A date ends a timed series with that day's occurrence.
    const CPlannerAppointment untilDate = One("DTSTART:20240105T090000\r\nRRULE:FREQ=DAILY;UNTIL=20240110\r\n");
    EXPECT_EQ(untilDate.m_PatternEndDate, T(2024, 1, 10, 23, 59, 59));
    EXPECT_EQ(untilDate.m_Occurrences, 6);

    const CPlannerAppointment endless = One("DTSTART:20240105T090000\r\nRRULE:FREQ=DAILY\r\n");
    EXPECT_EQ(endless.m_NoEndDate, 1);

    // A count the planner would have to walk for centuries is not followed;
    // an end that far away is kept on its own day.
    const Imported huge = Import(Calendar(Event("DTSTART:20240105T090000\r\nRRULE:FREQ=DAILY;COUNT=2000000000\r\n")));
    ASSERT_EQ(huge.events.size(), 1u);
    EXPECT_EQ(huge.events[0].m_IsRecurring, 0);
    // 00:00Z on 30 December is 01:00 local, before the 09:00 start. The near UNTIL above moved
    // back a day for this reason, but this far one keeps the 30th.
    const CPlannerAppointment far = One("DTSTART:20240105T090000\r\nRRULE:FREQ=DAILY;UNTIL=29991230T000000Z\r\n");
    EXPECT_EQ(far.m_IsRecurring, 1);
    EXPECT_EQ(far.m_PatternEndDate, T(2999, 12, 30, 23, 59, 59));
}

namespace {

// The process's local zone for one test; the planner's times are local.
class LocalZone
{
public:
    // TZ is changed and tzset is called so the C library's local-time conversions, and with them
    // the planner's local times, use the given zone for the object's lifetime.
    explicit LocalZone(const char* tz)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    // Sets TZ back to the value saved by the constructor and reloads it. Copying is deleted so
    // only one object restores each change.
    ~LocalZone()
    {
        setenv("TZ", m_old.c_str(), 1);
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    std::string m_old;
};

// libical's expansion with the rule's UNTIL kept, in local time. The start
// carries its zone so libical compares it with a UTC UNTIL as the same moment.
std::vector<std::string> LibicalStartsUpToUntil(const std::string& eventLines)
{
    // Unlike LibicalStarts this takes no range. The rule's own UNTIL, or the 5000 cap, ends the
    // walk.
    std::vector<std::string> out;
    icalcomponent* root = icalparser_parse_string(Calendar(Event(eventLines)).c_str());
    icalcomponent* ev = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
    std::string unknown;
    const ics::Moment start = ics::ReadMoment(ev, ICAL_DTSTART_PROPERTY, root, unknown);
    icaltimetype dtstart = start.raw;
    // The start only has its zone attached when ReadMoment resolved one. Floating and date starts
    // stay without a zone.
    if (start.zone.zone != nullptr)
        dtstart = icaltime_set_timezone(&dtstart, start.zone.zone);
    const icalrecurrencetype rule =
        icalproperty_get_rrule(icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY));
    icalrecur_iterator* it = icalrecur_iterator_new(rule, dtstart);
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && out.size() < 5000;
         t = icalrecur_iterator_next(it))
        out.push_back(ics::ToLocal(t, start.zone).Format());
    icalrecur_iterator_free(it);
    icalcomponent_free(root);
    return out;
}

} // namespace

TEST(CalendarImport, UntilKeepsExactlyTheRulesOccurrencesInEveryZone)
{
    // POSIX rules set the process's local zone, while the events name zones that libical resolves.
    // Berlin is one hour ahead of UTC in January, and New York five hours behind.
    const char* berlin = "CET-1CEST,M3.5.0,M10.5.0/3";
    const char* newYork = "EST5EDT,M3.2.0,M11.1.0";
    struct Case
    {
        const char* name;
        const char* localZone;
        const char* lines; // DTSTART and RRULE
        CPlannerTime last; // local start of the last occurrence
        int count;
    };
    // New York 20:00 EST on the 31st is 01:00Z on 1 February, past UNTIL, so the 30th is last.
    // London 08:00 is 08:00Z in January, which equals UNTIL and is kept, showing as 09:00 in
    // Berlin. 1 April 09:00 summer time is 07:00Z, again equal to UNTIL. A date UNTIL keeps its
    // own day.
    const Case cases[] = {
        {"UNTIL late on the last day in UTC, east of UTC", berlin,
         "DTSTART;TZID=Europe/Berlin:20240129T090000\r\nRRULE:FREQ=DAILY;UNTIL=20240131T235959Z\r\n",
         T(2024, 1, 31, 9, 0), 3},
        {"UNTIL before the evening start, west of UTC", newYork,
         "DTSTART;TZID=America/New_York:20240129T200000\r\nRRULE:FREQ=DAILY;UNTIL=20240131T235959Z\r\n",
         T(2024, 1, 30, 20, 0), 2},
        {"UNTIL exactly on a start in another zone", berlin,
         "DTSTART;TZID=Europe/London:20240129T080000\r\nRRULE:FREQ=DAILY;UNTIL=20240131T080000Z\r\n",
         T(2024, 1, 31, 9, 0), 3},
        {"UTC starts, UNTIL a second before the last", "UTC0",
         "DTSTART:20240129T090000Z\r\nRRULE:FREQ=DAILY;UNTIL=20240131T085959Z\r\n", T(2024, 1, 30, 9, 0), 2},
        {"weekly across the change to summer time", berlin,
         "DTSTART;TZID=Europe/Berlin:20240318T090000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO;UNTIL=20240401T070000Z\r\n",
         T(2024, 4, 1, 9, 0), 3},
        {"floating times", newYork, "DTSTART:20240129T090000\r\nRRULE:FREQ=DAILY;UNTIL=20240131T085959\r\n",
         T(2024, 1, 30, 9, 0), 2},
        {"dates", newYork, "DTSTART;VALUE=DATE:20240129\r\nRRULE:FREQ=DAILY;UNTIL=20240131\r\n", T(2024, 1, 31), 3},
    };
    for (const Case& c : cases) {
        LocalZone zone(c.localZone);
        const std::string lines = std::string("SUMMARY:r\r\n") + c.lines;
        const Imported r = Import(Calendar(Event(lines)));
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
        ASSERT_EQ(r.events.size(), 1u) << c.name;
        const CPlannerAppointment& ev = r.events[0];
        EXPECT_TRUE(r.notes.empty()) << c.name << ": " << (r.notes.empty() ? "" : r.notes[0]);
        ASSERT_EQ(ev.m_IsRecurring, 1) << c.name;
        EXPECT_EQ(ev.m_NoEndDate, 0) << c.name;
        EXPECT_EQ(ev.m_Occurrences, c.count) << c.name;
        // The pattern's end must be the end of the last occurrence's local day, not UNTIL's own
        // day.
        EXPECT_EQ(ev.m_PatternEndDate, EndOfDayFor(c.last)) << c.name << ": " << ev.m_PatternEndDate.Format();
        const std::vector<std::string> ours = PlannerStarts(ev, T(2024, 1, 1), T(2025, 1, 1));
        // The planner's starts must equal libical's exact expansion, so neither side may drop or
        // add an occurrence at the UNTIL boundary.
        EXPECT_EQ(ours, LibicalStartsUpToUntil(lines)) << c.name;
        ASSERT_FALSE(ours.empty()) << c.name;
        EXPECT_EQ(ours.back(), c.last.Format()) << c.name;
    }
}

TEST(CalendarImport, ASeriesKeepsItsOccurrenceLengthOnTheWayInAndOut)
{
    struct Case
    {
        const char* name;
        const char* lines; // DTSTART, its end and RRULE
        int minutes;       // RecurrenceDuration
        const char* dtend; // as written back
    };
    // RecurrenceDuration is in minutes. 23:00 plus 90 minutes is written back as 00:30 the next
    // day. Two whole days are 2880 minutes, written as the exclusive end date 20240112.
    const Case cases[] = {
        {"an hour", "DTSTART:20240110T090000\r\nDTEND:20240110T100000\r\nRRULE:FREQ=WEEKLY\r\n", 60,
         "DTEND:20240110T100000"},
        {"by duration, past midnight", "DTSTART:20240110T230000\r\nDURATION:PT90M\r\nRRULE:FREQ=DAILY\r\n", 90,
         "DTEND:20240111T003000"},
        {"two whole days", "DTSTART;VALUE=DATE:20240110\r\nDTEND;VALUE=DATE:20240112\r\nRRULE:FREQ=WEEKLY\r\n",
         2880, "DTEND;VALUE=DATE:20240112"},
    };
    for (const Case& c : cases) {
        const CPlannerAppointment ev = One(c.lines);
        ASSERT_EQ(ev.m_IsRecurring, 1) << c.name;
        EXPECT_EQ(ev.m_RecurrenceDuration, c.minutes) << c.name;

        // The appointment is exported and its text searched for the expected DTEND line. The text
        // is then imported again, and the occurrence length must survive the round trip.
        const icsexport::Result out = icsexport::WriteCalendar({&ev}, T(2024, 1, 1), T(2025, 1, 1), T(2024, 6, 1));
        ASSERT_EQ(out.written, 1) << c.name;
        EXPECT_NE(out.text.find(std::string(c.dtend) + "\r\n"), std::string::npos) << c.name << ":\n" << out.text;
        const Imported back = Import(out.text);
        ASSERT_EQ(back.events.size(), 1u) << c.name;
        EXPECT_EQ(back.events[0].m_RecurrenceDuration, c.minutes) << c.name;
    }
}

TEST(CalendarImport, ChangedOccurrencesAndExtraDatesAreSkippedAndNoted)
{
    // The second event shares the series' UID and replaces its 16 January occurrence.
    const Imported r = Import(Calendar(
        Event("SUMMARY:Yoga\r\nDTSTART:20240102T180000\r\nRRULE:FREQ=WEEKLY\r\nEXDATE:20240109T180000\r\n") +
        Event("SUMMARY:Yoga\r\nRECURRENCE-ID:20240116T180000\r\nDTSTART:20240117T180000\r\n")));
    ASSERT_TRUE(r.ok) << r.error;
    // Neither the EXDATE nor the changed occurrence becomes an event of its own. Each leaves one
    // note, and the series stays recurring.
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].m_IsRecurring, 1);
    EXPECT_EQ(r.notes.size(), 2u);
}

TEST(CalendarImport, BrokenAndHostileFilesFailWithTheFileNamed)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* message;
    };
    // 100000 BEGIN:VEVENT lines are opened and never closed inside one calendar.
    const std::string nested = [] {
        std::string s = "BEGIN:VCALENDAR\r\n";
        for (int i = 0; i < 100000; ++i)
            s += "BEGIN:VEVENT\r\n";
        return s;
    }();
    // The length 33 is given so the string keeps the bytes after the embedded NUL. Each failure is
    // checked by the start of its message, not its full text.
    const Case cases[] = {
        {"empty file", "", "Could not find default Calendar folder."},
        {"not a calendar", "Subject,Start\r\nLunch,2024-01-01\r\n", "Could not find default Calendar folder."},
        {"a NUL byte", std::string("BEGIN:VCALENDAR\r\n\0END:VCALENDAR\r\n", 33), "Could not find default Calendar folder."},
        {"tasks only", Calendar("BEGIN:VTODO\r\nUID:t\r\nSUMMARY:Buy milk\r\nEND:VTODO\r\n"),
         "Select folder is not a Contact folder."},
        {"nested a hundred thousand deep", nested, "Could not find default Calendar folder."},
        {"larger than a calendar can be", std::string(COutlookInterface::kMaxFileBytes + 1, 'x'),
         "Unable to instantiate Outlook."},
    };
    for (const Case& c : cases) {
        const Imported r = Import(c.text);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.error.rfind(c.message, 0), 0u) << c.name << ": " << r.error;
        // Every failure message must contain the file name given to the reader.
        EXPECT_NE(r.error.find("test.ics"), std::string::npos) << c.name << ": " << r.error;
        EXPECT_TRUE(r.events.empty()) << c.name;
    }
    // An empty calendar is not an error: it has no events.
    const Imported empty = Import(Calendar(""));
    EXPECT_TRUE(empty.ok) << empty.error;
    EXPECT_TRUE(empty.events.empty());
}

TEST(CalendarImport, MissingFileNamesFileAndReason)
{
    testfiles::TempDir dir;
    // The path does not exist, so the message must carry both the file name and the system's
    // reason.
    COutlookInterface reader(dir.Str() + "gone.ics");
    CTypedPtrArray<CPlannerAppointment> list;
    std::atomic<int> cancel {0};
    EXPECT_FALSE(reader.ImportCalendar(list, cancel));
    EXPECT_NE(reader.GetMessage().find("gone.ics: No such file or directory"), std::string::npos)
        << reader.GetMessage();

    ASSERT_TRUE(testfiles::WriteAll(dir / "cal.ics", Calendar(Event("SUMMARY:a\r\nDTSTART:20240101T100000\r\n"))));
    // The same reader, after failing, succeeds once it is pointed at a file that exists.
    reader.SetCalendarFile((dir / "cal.ics").string());
    EXPECT_TRUE(reader.ImportCalendar(list, cancel)) << reader.GetMessage();
    EXPECT_EQ(list.GetSize(), 1);
}

TEST(CalendarImport, CancelStopsBeforeTheNextItem)
{
    std::string events;
    // Five events start on 1 to 5 January at 10:00, built with a single-digit day.
    for (int i = 0; i < 5; ++i)
        events += Event("SUMMARY:e" + std::to_string(i) + "\r\nDTSTART:2024010" + std::to_string(i + 1) + "T100000\r\n");
    EXPECT_EQ(Import(Calendar(events)).events.size(), 5u);
    // With the flag already set before the first item, nothing is imported.
    EXPECT_TRUE(Import(Calendar(events), 1).events.empty());
}

TEST(CalendarImport, TheEventsDataWorkerReadsThroughTheReader)
{
    testfiles::TempDir dir;
    ASSERT_TRUE(testfiles::WriteAll(dir / "cal.ics", Calendar(Event("SUMMARY:a\r\nDTSTART:20240101T100000\r\n"))));
    CTypedPtrArray<CPlannerAppointment> list;
    std::atomic<int> cancel {0};
    std::string error;
    // Reader() supplies a callable taking a path, a list, a cancel flag and an error string, the
    // form CPlannerData expects.
    const CPlannerData::CalendarReader reader = COutlookInterface::Reader();
    EXPECT_TRUE(reader((dir / "cal.ics").string(), list, cancel, error)) << error;
    EXPECT_EQ(list.GetSize(), 1);
    // A missing file makes the callable return false, and its error names the file.
    EXPECT_FALSE(reader((dir / "none.ics").string(), list, cancel, error));
    EXPECT_NE(error.find("none.ics"), std::string::npos) << error;
}
