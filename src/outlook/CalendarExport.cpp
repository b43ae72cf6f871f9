/*
 * Builds the text of an iCalendar file from planner events with libical. WriteCalendar keeps the
 * events that touch the range and gives each one a VEVENT with its times, its text properties, an
 * RRULE from RuleOf or else a list of RDATEs, and an optional VALARM. RuleOf turns the pattern's
 * type, interval, day mask, month day and instance into rule text through DayList, MonthDay and
 * Instance. Each VEVENT and VALARM is attached under the calendar as soon as it is made, so the
 * calendar's deleter frees them with it. The result's notes name the events that were written as
 * plain dates or left out because their pattern never occurs.
 */
#include "outlook/CalendarExport.h"

#include "outlook/IcsTime.h"

#include "planner/RecurrenceKinds.h"

#include <libical/ical.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace icsexport {

namespace {

// Lets the unique_ptr release the calendar through libical's own free, which also frees every
// component attached under it.
struct ComponentFree
{
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

// Indexed by bit number in the day mask: bit 0 is Sunday and bit 6 is Saturday.
const char* const kDays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// Set bits in Sunday-first order, joined by commas; bits 7 and up are ignored. For example, mask
// 34 (bits 1 and 5) gives "MO,FR".
std::string DayList(int mask)
{
    std::string out;
    for (int d = 0; d < 7; ++d)
        if (mask & (1 << d))
            out += (out.empty() ? "" : ",") + std::string(kDays[d]);
    return out;
}

// Gives the day index only when exactly one bit is set. For example, 8 gives 3 (WE), while 0 and
// 10 give -1.
int SingleDay(int mask)
{
    for (int d = 0; d < 7; ++d)
        if (mask == (1 << d))
            return d;
    return -1;
}

// The month day of a monthly or yearly pattern, which the planner moves to
// the month's last day where the month is shorter.
std::string MonthDay(int day, int month)
{
    // A month other than February (month 0 means monthly) caps the day at that month's length. For
    // example, day 31 in April gives BYMONTHDAY=30.
    if (month != 0 && month != 2)
        return "BYMONTHDAY=" + std::to_string(std::min(day, ics::ShortestMonthLength(month)));
    // Every month has days up to 28.
    if (day <= 28)
        return "BYMONTHDAY=" + std::to_string(day);
    // Only day 31 reaches here, because callers clamp to 31; monthly, -1 gives each month's last
    // day.
    if (day >= 31 && month == 0)
        return "BYMONTHDAY=-1";
    // Day 29 or 30 monthly, or 29 to 31 in February: the rule lists 28 up to the day and keeps the
    // last of them that the month has. For example, monthly day 30 gives "28,29,30;BYSETPOS=-1",
    // so February yields its 28th or 29th and April yields its 30th.
    std::string days = "28";
    for (int d = 29; d <= std::min(day, 31); ++d)
        days += "," + std::to_string(d);
    return "BYMONTHDAY=" + days + ";BYSETPOS=-1";
}

// The n-th matching day of a by-instance pattern; empty when no rule says it.
std::string Instance(int instance, int mask, bool yearly)
{
    // Only instances 0 to 5 are handled; 5 is written as the last (-1).
    if (instance < 0 || instance > 5)
        return {};
    // Monthly, instance 0 is treated as the first; yearly, it gets no rule, and the event falls
    // back to listed dates.
    if (instance == 0) {
        if (yearly)
            return {}; // counts from the pattern's first day: no rule part for that
        instance = 1;
    }
    // An empty mask means the n-th day of the month, or its last day for 5.
    if (mask == 0)
        return instance == 5 ? "BYMONTHDAY=-1" : "BYMONTHDAY=" + std::to_string(instance);
    // With the last-day mask, only instances 1 and 5 give a rule, and both give the month's last
    // day.
    if (mask == kDayMaskLastDay)
        return instance == 1 || instance == 5 ? "BYMONTHDAY=-1" : std::string();
    // For a single day, instance 2 with Tuesday gives BYDAY=2TU, and instance 5 gives BYDAY=-1TU.
    if (SingleDay(mask) >= 0)
        return "BYDAY=" + std::string(instance == 5 ? "-1" : std::to_string(instance)) + kDays[SingleDay(mask)];
    // For several days, the n-th of all matching days in the month. For example, 3 with Monday and
    // Wednesday gives BYDAY=MO,WE;BYSETPOS=3.
    if (instance != 5)
        return "BYDAY=" + DayList(mask) + ";BYSETPOS=" + std::to_string(instance);
    // For the weekdays or weekend mask, the last matching day of the month.
    if (mask == kDayMaskWeekdays || mask == kDayMaskWeekend)
        return "BYDAY=" + DayList(mask) + ";BYSETPOS=-1";
    // "Last" of several single days: each of them in the month's last week.
    return "BYMONTHDAY=-7,-6,-5,-4,-3,-2,-1;BYDAY=" + DayList(mask);
}

// An interval of 1 is left out because it is the rule default; 3 gives ";INTERVAL=3", separator
// included, so it appends straight after FREQ.
std::string Every(int interval)
{
    return interval > 1 ? ";INTERVAL=" + std::to_string(interval) : std::string();
}

// Gives the compact YYYYMMDD form, or YYYYMMDDTHHMMSS for a date-time. It is used for UNTIL and
// inside the uid, and is empty when the time's parts cannot be read.
std::string Stamp(const CPlannerTime& t, bool date)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!t.GetParts(y, mo, d, h, mi, s))
        return {};
    char buffer[32];
    if (date)
        std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", y, mo, d);
    else
        std::snprintf(buffer, sizeof buffer, "%04d%02d%02dT%02d%02d%02d", y, mo, d, h, mi, s);
    return buffer;
}

// A date-time with no zone attached, built from the planner time's own fields; it is the null time
// when the parts cannot be read.
icaltimetype Floating(const CPlannerTime& t)
{
    icaltimetype out = icaltime_null_time();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!t.GetParts(y, mo, d, h, mi, s))
        return out;
    out.year = y;
    out.month = mo;
    out.day = d;
    out.hour = h;
    out.minute = mi;
    out.second = s;
    return out;
}

// Uses a fresh iterator over from..to. start and end receive the first occurrence there, and false
// means there is none.
bool FirstOccurrenceFrom(const CPlannerAppointment& ev, const CPlannerTime& from, const CPlannerTime& to,
                         CPlannerTime& start, CPlannerTime& end)
{
    CAppointmentIterator it(from, to);
    return ev.FirstOccurrence(it, start, end);
}

} // namespace

std::string RuleOf(const CPlannerAppointment& ev)
{
    if (!ev.m_IsRecurring)
        return {};
    // An interval of zero or below counts as 1.
    const int interval = std::max(1, ev.m_Interval);
    const int mask = ev.m_DayOfWeekMask;
    // A mask outside 0..kDayMaskLastDay gives no rule, so the event is written as listed dates.
    if (mask < 0 || mask > kDayMaskLastDay)
        return {};
    std::string rule;
    switch (ev.m_RecurrenceType) {
    // Any-day gives plain DAILY. The last-day mask maps to the month's last day, but only at
    // interval 1. Other masks give DAILY filtered by BYDAY.
    case kRecursDaily:
        if (mask == kDayMaskAnyDay)
            rule = "FREQ=DAILY" + Every(interval);
        else if (mask == kDayMaskLastDay)
            rule = interval == 1 ? "FREQ=MONTHLY;BYMONTHDAY=-1" : "";
        else
            rule = "FREQ=DAILY" + Every(interval) + ";BYDAY=" + DayList(mask);
        break;
    // Mask 0 counts as all seven day bits. WKST=SU makes INTERVAL count weeks from Sunday.
    case kRecursWeekly:
        if (mask == kDayMaskLastDay)
            rule = interval == 1 ? "FREQ=MONTHLY;BYMONTHDAY=-1" : "";
        else
            rule = "FREQ=WEEKLY" + Every(interval) + ";WKST=SU;BYDAY=" + DayList(mask == 0 ? 127 : mask);
        break;
    // Month 0 tells MonthDay not to cap the day at any one month's length.
    case kRecursMonthly:
        rule = "FREQ=MONTHLY" + Every(interval) + ";" + MonthDay(std::clamp(ev.m_DayOfMonth, 1, 31), 0);
        break;
    case kRecursMonthNth: {
        const std::string nth = Instance(ev.m_Instance, mask, false);
        rule = nth.empty() ? "" : "FREQ=MONTHLY" + Every(interval) + ";" + nth;
        break;
    }
    // The day is capped by the fixed month's length, so Feb 30 is written as BYMONTHDAY=28.
    case kRecursYearly: {
        const int month = std::clamp(ev.m_MonthOfYear, 1, 12);
        rule = "FREQ=YEARLY;BYMONTH=" + std::to_string(month) + ";" + MonthDay(std::clamp(ev.m_DayOfMonth, 1, 31), month);
        break;
    }
    case kRecursYearNth: {
        const std::string nth = Instance(ev.m_Instance, mask, true);
        rule = nth.empty() ? "" : "FREQ=YEARLY;BYMONTH=" + std::to_string(std::clamp(ev.m_MonthOfYear, 1, 12)) + ";" + nth;
        break;
    }
    // An unknown recurrence type gives no rule.
    default:
        return {};
    }
    // This catches the cases above that left the rule empty.
    if (rule.empty())
        return {};
    // UNTIL is a date for all-day events and a date-time otherwise, the same value type as the
    // DTSTART written below.
    if (!ev.m_NoEndDate)
        rule += ";UNTIL=" + Stamp(ev.m_PatternEndDate, ev.m_IsAllDayEvent != 0);
    return rule;
}

Result WriteCalendar(const std::vector<const CPlannerAppointment*>& events, const CPlannerTime& from,
                     const CPlannerTime& to, const CPlannerTime& stamp)
{
    Result result;
    std::unique_ptr<icalcomponent, ComponentFree> calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    // The same DTSTAMP is used for every event.
    const icaltimetype dtstamp = ics::ToUtc(stamp);
    // Upper bound used when looking for a pattern's very first occurrence.
    const CPlannerTime farEnd(3000, 1, 1);

    // The index counts every input entry, skipped ones included, so each uid depends on the
    // entry's position in the list.
    int index = 0;
    for (const CPlannerAppointment* ev : events) {
        ++index;
        if (ev == nullptr || ev->IsDeleted() || !ev->m_dateStart.IsValid() || !ev->m_dateEnd.IsValid())
            continue;
        CPlannerTime start = ev->m_dateStart, end = ev->m_dateEnd;
        std::string rule;
        if (ev->m_IsRecurring) {
            // The rule starts at the first occurrence: DTSTART is always one.
            if (!FirstOccurrenceFrom(*ev, from, to, start, end))
                continue;
            // Runs again from the pattern's start date, so start and end become the series' first
            // occurrence even when the range begins later. A pattern that touches the range but
            // fails here is noted.
            if (!FirstOccurrenceFrom(*ev, ev->m_PatternStartDate.DateOnly(), farEnd, start, end)) {
                result.notes.push_back("'" + ev->m_Subject + "': its pattern has no occurrences; not written");
                continue;
            }
            rule = RuleOf(*ev);
        } else {
            // A single event is written only when it falls within the range.
            CAppointmentIterator range(from, to);
            if (!range.InRange(start, end))
                continue;
        }

        icalcomponent* vevent = icalcomponent_new_vevent();
        icalcomponent_add_component(calendar.get(), vevent);
        // The uid is made from the list position and the creation stamp.
        const std::string uid = "tavora-" + std::to_string(index) + "-" + Stamp(ev->m_dateCreationTime, false) + "@" +
                                "tavora.local";
        icalcomponent_add_property(vevent, icalproperty_new_uid(uid.c_str()));
        icalcomponent_add_property(vevent, icalproperty_new_dtstamp(dtstamp));
        // Creation and modification times are written only when valid and after 1900.
        if (ev->m_dateCreationTime.IsValid() && ev->m_dateCreationTime.GetYear() > 1900)
            icalcomponent_add_property(vevent, icalproperty_new_created(ics::ToUtc(ev->m_dateCreationTime)));
        if (ev->m_dateLastModificationTime.IsValid() && ev->m_dateLastModificationTime.GetYear() > 1900)
            icalcomponent_add_property(vevent,
                                       icalproperty_new_lastmodified(ics::ToUtc(ev->m_dateLastModificationTime)));
        icalcomponent_add_property(vevent, icalproperty_new_summary(ev->m_Subject.c_str()));
        if (!ev->m_Location.empty())
            icalcomponent_add_property(vevent, icalproperty_new_location(ev->m_Location.c_str()));
        if (!ev->m_Body.empty())
            icalcomponent_add_property(vevent, icalproperty_new_description(ev->m_Body.c_str()));
        for (const std::string& name : ev->m_CategoryList)
            if (!name.empty())
                icalcomponent_add_property(vevent, icalproperty_new_categories(name.c_str()));

        if (ev->m_IsAllDayEvent) {
            // Whole days: the end date is the day after the last one.
            long days = 1;
            // The occurrence span is in days; an hour is added before rounding. For example, 2.96
            // days plus 0.04 rounds to 3. A single event counts its days inclusively, so the same
            // start and end day gives 1.
            if (ev->m_IsRecurring)
                days = std::max(1L, std::lround((end - start).m_span + 1.0 / 24.0));
            else
                days = std::max(1L, end.DayNumber() - start.DayNumber() + 1);
            // DTEND is exclusive: a one-day event on the 5th ends on the 6th.
            icalcomponent_add_property(vevent, icalproperty_new_dtstart(ics::ToDate(start)));
            icalcomponent_add_property(
                vevent, icalproperty_new_dtend(ics::ToDate(CPlannerTime::FromDayNumber(start.DayNumber() + days))));
        } else {
            // A series' occurrences last its stored length; the page's own
            // rule draws them ending an hour earlier.
            if (ev->m_IsRecurring)
                end = start + CPlannerTimeSpan(static_cast<double>(std::max(0, ev->m_RecurrenceDuration)) / 1440.0);
            icalcomponent_add_property(vevent, icalproperty_new_dtstart(Floating(start)));
            // An end before the start is written as the start, so DTEND is never before DTSTART.
            icalcomponent_add_property(vevent, icalproperty_new_dtend(Floating(end < start ? start : end)));
        }

        if (ev->m_IsRecurring) {
            if (!rule.empty()) {
                icalcomponent_add_property(vevent, icalproperty_new_rrule(icalrecurrencetype_from_string(rule.c_str())));
            } else {
                // No rule says the same: the dates themselves, within the range.
                result.notes.push_back("'" + ev->m_Subject + "': its pattern has no iCalendar rule; its dates are listed");
                CAppointmentIterator it(from, to);
                CPlannerTime s, e;
                int listed = 0;
                // At most 1000 dates are listed. The occurrence equal to DTSTART is skipped, since
                // DTSTART already counts as one.
                for (bool more = ev->FirstOccurrence(it, s, e); more && listed < 1000; more = ev->NextOccurrence(it, s, e)) {
                    if (s == start)
                        continue;
                    icaldatetimeperiodtype when {};
                    // The RDATE value type follows DTSTART: a date for all-day events, otherwise a
                    // floating date-time.
                    when.time = ev->m_IsAllDayEvent ? ics::ToDate(s) : Floating(s);
                    when.period = icalperiodtype_null_period();
                    icalcomponent_add_property(vevent, icalproperty_new_rdate(when));
                    ++listed;
                }
            }
        }

        if (ev->m_ReminderSet) {
            icalcomponent* alarm = icalcomponent_new_valarm();
            // A DISPLAY alarm also gets the subject as its DESCRIPTION, which RFC 5545 requires
            // for that action.
            icalcomponent_add_property(alarm, icalproperty_new_action(ev->m_ReminderPlaySound ? ICAL_ACTION_AUDIO
                                                                                                : ICAL_ACTION_DISPLAY));
            icaltriggertype trigger {};
            trigger.time = icaltime_null_time();
            // The offset before the start is in seconds, with negative minutes taken as 0. For
            // example, 15 minutes gives -900.
            trigger.duration = icaldurationtype_from_int(-std::max(0, ev->m_ReminderMinutesBeforeStart) * 60);
            icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
            if (!ev->m_ReminderPlaySound)
                icalcomponent_add_property(alarm, icalproperty_new_description(ev->m_Subject.c_str()));
            icalcomponent_add_component(vevent, alarm);
        }
        ++result.written;
    }

    // The reentrant call returns a buffer the caller must free; it is copied, then freed. If it is
    // null, the text stays empty while written keeps its count.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    if (text != nullptr) {
        result.text = text;
        std::free(text);
    }
    return result;
}

} // namespace icsexport
