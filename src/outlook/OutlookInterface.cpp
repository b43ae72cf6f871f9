/*
 * Reads iCalendar text with libical and turns each VEVENT into a CPlannerAppointment.
 * ImportCalendar loads the file under a size limit, and ImportText screens and parses the text,
 * counts its events, then hands each VEVENT to MapEvent. MapEvent fills the fields, ReadAlarms
 * sets the reminder, and ReadRule keeps an RRULE only when MapRule can express it and the
 * planner's own expansion gives the same starts as libical's. Anything imported differently is
 * added to m_notes through Note. m_now is fixed once per import, and m_bOwnCalendar once per
 * calendar; MapEvent reads both.
 */
#include "outlook/OutlookInterface.h"

#include "outlook/CalendarExport.h"
#include "outlook/IcsTime.h"

#include "foundation/Log.h"

#include <libical/ical.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Lets unique_ptr free a parsed component tree, so the root is released on every return from
// ImportText, including early ones.
struct ComponentFree
{
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

// Frees a recurrence iterator on each return of RuleStarts and LastRuleStart.
struct IteratorFree
{
    void operator()(icalrecur_iterator* it) const { icalrecur_iterator_free(it); }
};
using RecurIteratorPtr = std::unique_ptr<icalrecur_iterator, IteratorFree>;

// Nesting deeper than any real calendar goes is refused before parsing: the
// parser's components free themselves recursively.
constexpr int kMaxNesting = 16;

// Stats the file first, so a folder or an oversized file is refused before anything is read. The
// size is checked again after reading, because the file may have grown in between. On failure,
// reason holds a strerror text or a short phrase, and kMaxFileBytes >> 20 shows the limit in MiB
// (32 for 32 << 20).
bool ReadWholeFile(const std::string& path, std::string& text, std::string& reason)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        reason = "it is a folder";
        return false;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > COutlookInterface::kMaxFileBytes) {
        reason = "the file is larger than " + std::to_string(COutlookInterface::kMaxFileBytes >> 20) + " MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = std::strerror(errno);
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        reason = "read error";
        return false;
    }
    text = buffer.str();
    if (text.size() > COutlookInterface::kMaxFileBytes) {
        reason = "the file is larger than " + std::to_string(COutlookInterface::kMaxFileBytes >> 20) + " MiB";
        return false;
    }
    return true;
}

// Only text is upper-cased, so word must be given in upper case. Needs at <= text.size(), or the
// subtraction wraps.
bool StartsWithNoCase(const std::string& text, size_t at, const char* word)
{
    const size_t n = std::strlen(word);
    if (text.size() - at < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(text[at + i])) != word[i])
            return false;
    return true;
}

// The deepest BEGIN/END nesting of the text, counted over its lines.
int NestingDepth(const std::string& text)
{
    // Only the start of each line is tested, because at jumps to just past each '\n'. Depth is
    // kept at zero or above, so stray END lines cannot hide deeper nesting later. Example:
    // VCALENDAR, VEVENT and VALARM opened in turn give 3.
    int depth = 0, deepest = 0;
    size_t at = 0;
    while (at < text.size()) {
        if (StartsWithNoCase(text, at, "BEGIN:"))
            deepest = std::max(deepest, ++depth);
        else if (StartsWithNoCase(text, at, "END:"))
            depth = std::max(0, depth - 1);
        const size_t eol = text.find('\n', at);
        if (eol == std::string::npos)
            break;
        at = eol + 1;
    }
    return deepest;
}

// TEXT values come back through icalvalue_get_text, and any other kind of value in its iCalendar
// string form. A missing property or value gives an empty string.
std::string TextOf(icalproperty* prop)
{
    if (prop == nullptr)
        return {};
    icalvalue* value = icalproperty_get_value(prop);
    if (value == nullptr)
        return {};
    const char* text = icalvalue_isa(value) == ICAL_TEXT_VALUE ? icalvalue_get_text(value) : nullptr;
    if (text == nullptr)
        text = icalvalue_as_ical_string(value);
    return text != nullptr ? std::string(text) : std::string();
}

std::string FirstText(icalcomponent* event, icalproperty_kind kind)
{
    return TextOf(icalcomponent_get_first_property(event, kind));
}

// Collects every property of the kind, in file order, for properties that may repeat, such as
// CATEGORIES and RESOURCES.
std::vector<std::string> AllTexts(icalcomponent* event, icalproperty_kind kind)
{
    std::vector<std::string> texts;
    for (icalproperty* p = icalcomponent_get_first_property(event, kind); p != nullptr;
         p = icalcomponent_get_next_property(event, kind))
        texts.push_back(TextOf(p));
    return texts;
}

// A libical BY array ends at its first ICAL_RECURRENCE_ARRAY_MAX or when full, so the result is
// 0..size.
int Count(const short* values, int size)
{
    int n = 0;
    while (n < size && values[n] != ICAL_RECURRENCE_ARRAY_MAX)
        ++n;
    return n;
}

// BYMONTHDAY=28,29[,30[,31]];BYSETPOS=-1: the day, or the month's last day
// where the month is shorter; 0 when the rule is not of that form.
int ClampedMonthDay(const icalrecurrencetype& rule, int nMonthDay, int nSetPos)
{
    // Example: BYMONTHDAY=28,29,30 with BYSETPOS=-1 gives nMonthDay 3 with values 28, 29, 30, so
    // the result is 30. A single value, a gap, or a list not starting at 28 gives 0.
    if (nSetPos != 1 || rule.by_set_pos[0] != -1 || nMonthDay < 2)
        return 0;
    for (int i = 0; i < nMonthDay; ++i)
        if (rule.by_month_day[i] != 28 + i)
            return 0;
    return 27 + nMonthDay;
}

// BYMONTHDAY=-7..-1 with BYDAY: the given weekdays in the month's last week.
bool IsLastWeek(const icalrecurrencetype& rule, int nMonthDay)
{
    // Needs exactly -7..-1 in this order; any other list of month days is not the last-week form.
    if (nMonthDay != 7)
        return false;
    for (int i = 0; i < 7; ++i)
        if (rule.by_month_day[i] != -7 + i)
            return false;
    return true;
}

// Turns a BYDAY or BYSETPOS position into the pattern's instance: 1..4 stay as they are, -1
// becomes 5, and anything else, such as -2 or 5, gives 0, which the callers refuse.
int InstanceFromPosition(int position)
{
    if (position >= 1 && position <= 4)
        return position;
    return position == -1 ? 5 : 0;
}

// Gives the last second of the given day, used for pattern end dates.
CPlannerTime EndOfDay(const CPlannerTime& day)
{
    CPlannerTime end = day.DateOnly();
    end.SetTimeOfDay(23, 59, 59);
    return end;
}

// Sets the pattern fields from a rule the pattern can express; otherwise
// says why not. The end of the rule is left to the caller.
bool MapRule(const icalrecurrencetype& rule, const CPlannerTime& start, CPlannerAppointment& ev, std::string& why)
{
    // Only rules without an RSCALE, or with an empty one, can be mapped.
    if (rule.rscale != nullptr && rule.rscale[0] != '\0') {
        why = "it uses another calendar scale";
        return false;
    }
    // The pattern has no field for any of these BY parts, so their presence alone refuses the
    // rule.
    if (Count(rule.by_second, ICAL_BY_SECOND_SIZE) || Count(rule.by_minute, ICAL_BY_MINUTE_SIZE) ||
        Count(rule.by_hour, ICAL_BY_HOUR_SIZE) || Count(rule.by_year_day, ICAL_BY_YEARDAY_SIZE) ||
        Count(rule.by_week_no, ICAL_BY_WEEKNO_SIZE)) {
        why = "it picks hours, minutes, seconds, days of the year or week numbers";
        return false;
    }
    const int nDay = Count(rule.by_day, ICAL_BY_DAY_SIZE);
    const int nMonthDay = Count(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const int nMonth = Count(rule.by_month, ICAL_BY_MONTH_SIZE);
    const int nSetPos = Count(rule.by_set_pos, ICAL_BY_SETPOS_SIZE);
    // An INTERVAL of 0 or less is taken as 1.
    const int interval = std::max<int>(1, rule.interval);

    // Bit weekday-1 per BYDAY entry: Sunday is 1 and Saturday is 64, so all seven days give 127.
    // position holds the one ordinal, such as 2 from BYDAY=2MO.
    int mask = 0, position = 0;
    for (int i = 0; i < nDay; ++i) {
        const int weekday = icalrecurrencetype_day_day_of_week(rule.by_day[i]); // 1 = Sunday
        const int pos = icalrecurrencetype_day_position(rule.by_day[i]);
        if (weekday < 1 || weekday > 7) {
            why = "it names an unknown weekday";
            return false;
        }
        // An ordinal is accepted only when it is the sole BYDAY entry, since the pattern has one
        // instance for all its weekdays.
        if (pos != 0) {
            if (nDay > 1) {
                why = "it counts several weekdays";
                return false;
            }
            position = pos;
        }
        mask |= 1 << (weekday - 1);
    }
    for (int i = 0; i < nMonth; ++i)
        if (icalrecurrencetype_month_is_leap(rule.by_month[i])) {
            why = "it names a leap month";
            return false;
        }

    const int startDay = start.GetDay();
    const int startMonth = start.GetMonth();
    // Defaults taken from the start; the cases below override only what their form needs, and ev
    // is the caller's copy, so a refusal leaves the event itself unchanged.
    ev.m_IsRecurring = 1;
    ev.m_Interval = interval;
    ev.m_DayOfMonth = startDay;
    ev.m_MonthOfYear = startMonth;
    ev.m_DayOfWeekMask = 0;
    ev.m_Instance = 1;

    // Every day of the week: the mask's all-days value means "the last day
    // of the month" here, so such rules become plain daily ones.
    auto weekdays = [&](int everyNth) {
        // A daily pattern can stand for all seven days only when it repeats every week; every n-th
        // week of all days is refused.
        if (mask == 127) {
            if (everyNth != 1) {
                why = "it repeats every day of every n-th week";
                return false;
            }
            ev.m_RecurrenceType = 0;
            ev.m_Interval = 1;
            return true;
        }
        ev.m_RecurrenceType = 1;
        ev.m_Interval = everyNth;
        ev.m_DayOfWeekMask = mask;
        return true;
    };
    // "The n-th of these days in the month" from BYDAY=nXX or BYDAY with BYSETPOS.
    auto nth = [&](int type) {
        // Position from BYDAY and a BYSETPOS together are refused, as is a BYSETPOS list with more
        // than one entry.
        int instance = 0;
        if (position != 0) {
            if (nSetPos != 0) {
                why = "it counts weekdays twice";
                return false;
            }
            instance = InstanceFromPosition(position);
        } else {
            if (nSetPos != 1) {
                why = "it picks several positions in the month";
                return false;
            }
            instance = InstanceFromPosition(rule.by_set_pos[0]);
            if (mask == 127) {
                why = "it counts over all days of the week";
                return false;
            }
        }
        if (instance == 0) {
            why = "it counts days beyond the fourth or from the end past the last";
            return false;
        }
        ev.m_RecurrenceType = type;
        ev.m_DayOfWeekMask = mask;
        ev.m_Instance = instance;
        return true;
    };

    // BYMONTHDAY alone: a day every month (or year) has, or the last day
    // (-1, or 28..31 with BYSETPOS=-1), which the pattern moves to a
    // shorter month's end; a later day would be skipped where it is missing.
    auto monthDay = [&](int type, int everyTimeUpTo, const char* skipped) {
        // The clamped form is tried only without BYDAY; with BYDAY it falls through and is refused
        // below.
        if (const int clamped = nDay ? 0 : ClampedMonthDay(rule, nMonthDay, nSetPos)) {
            ev.m_RecurrenceType = type;
            ev.m_DayOfMonth = clamped;
            return true;
        }
        if (nDay || nSetPos || nMonthDay > 1) {
            why = "it combines month days with weekdays or positions";
            return false;
        }
        // -1 becomes 31, which the pattern moves to a shorter month's end. Example: a monthly
        // BYMONTHDAY=30 is refused with "it skips the months without day 30".
        const int day = rule.by_month_day[0];
        if (day == -1) {
            ev.m_DayOfMonth = 31;
        } else if (day >= 1 && day <= everyTimeUpTo) {
            ev.m_DayOfMonth = day;
        } else {
            why = std::string("it skips the ") + skipped + " " + std::to_string(day);
            return false;
        }
        ev.m_RecurrenceType = type;
        return true;
    };

    // The recurrence types set here are 0 (daily), 1 (weekly), 2 (monthly by day), 3 (monthly n-th
    // weekday), 5 (yearly by day) and 6 (yearly n-th weekday).
    switch (rule.freq) {
    case ICAL_DAILY_RECURRENCE:
        // A daily rule may carry BYDAY, which is kept as a weekday mask; the mask for all days is
        // stored as 0.
        if (nMonthDay || nMonth || nSetPos || position) {
            why = "a daily rule limited to months or month days";
            return false;
        }
        ev.m_RecurrenceType = 0;
        ev.m_DayOfWeekMask = mask == 127 ? 0 : mask;
        return true;
    case ICAL_WEEKLY_RECURRENCE:
        if (nMonthDay || nMonth || nSetPos || position) {
            why = "a weekly rule limited to months or month days";
            return false;
        }
        // Without BYDAY, a weekly rule repeats on the start's weekday.
        if (mask == 0)
            mask = 1 << (start.GetDayOfWeek() - 1);
        return weekdays(interval);
    case ICAL_MONTHLY_RECURRENCE:
        if (nMonth) {
            why = "a monthly rule limited to some months";
            return false;
        }
        // Checked before monthDay, because this form has both month days and weekdays, which
        // monthDay would refuse.
        if (nMonthDay && nDay && position == 0 && nSetPos == 0 && IsLastWeek(rule, nMonthDay)) {
            ev.m_RecurrenceType = 3;
            ev.m_DayOfWeekMask = mask;
            ev.m_Instance = 5;
            return true;
        }
        if (nMonthDay)
            return monthDay(2, 28, "months without day");
        if (nDay) {
            // Plain BYDAY in a monthly rule means every such weekday, so it maps to a weekly
            // pattern only when the interval is 1.
            if (position == 0 && nSetPos == 0) {
                if (interval != 1) {
                    why = "it repeats weekdays in every n-th month";
                    return false;
                }
                return weekdays(1);
            }
            return nth(3);
        }
        // A monthly rule without BYDAY and BYMONTHDAY repeats on the start's day; days 29..31 are
        // refused because some months lack them.
        if (nSetPos || startDay > 28) {
            why = startDay > 28 ? "it skips the months without day " + std::to_string(startDay)
                                : "it picks positions without days";
            return false;
        }
        ev.m_RecurrenceType = 2;
        return true;
    case ICAL_YEARLY_RECURRENCE: {
        // The yearly pattern is always mapped with interval 1.
        if (interval != 1) {
            why = "it repeats every n-th year";
            return false;
        }
        if (nMonth > 1) {
            why = "it names several months";
            return false;
        }
        // The month comes from BYMONTH or, without one, from the start.
        const int month = nMonth ? icalrecurrencetype_month_month(rule.by_month[0]) : startMonth;
        if (month < 1 || month > 12) {
            why = "it names an unknown month";
            return false;
        }
        ev.m_MonthOfYear = month;
        ev.m_Interval = 1;
        if (nMonthDay)
            return monthDay(5, ics::ShortestMonthLength(month), "years without day");
        if (nDay) {
            // Weekdays without a BYMONTH count across the whole year, which the pattern cannot
            // express.
            if (nMonth == 0) {
                why = "it counts weekdays over the whole year";
                return false;
            }
            if (position == 0 && nSetPos == 0) {
                why = "it repeats weekdays through a month each year";
                return false;
            }
            return nth(6);
        }
        // Without BYMONTHDAY or BYDAY, the yearly rule falls on the start's day, which must exist
        // in every year's copy of that month.
        if (nSetPos || startDay > ics::ShortestMonthLength(month)) {
            why = nSetPos ? "it picks positions without days" : "it skips the years without that day";
            return false;
        }
        ev.m_DayOfMonth = startDay;
        ev.m_RecurrenceType = 5;
        return true;
    }
    // The remaining frequencies (hourly, minutely, secondly) have no pattern type.
    default:
        why = "it repeats more often than daily";
        return false;
    }
}

// The starts of an event's occurrences from its pattern start, at most
// `limit` of them and before `until`.
std::vector<CPlannerTime> PatternStarts(const CPlannerAppointment& ev, const CPlannerTime& until, int limit)
{
    // Runs the planner's own occurrence iterator from the pattern start date, so these starts are
    // exactly what the imported pattern would show. It stops at limit starts or at the first start
    // not before until.
    std::vector<CPlannerTime> starts;
    CAppointmentIterator it(ev.m_PatternStartDate.DateOnly(), until);
    CPlannerTime s, e;
    for (bool more = ev.FirstOccurrence(it, s, e); more && static_cast<int>(starts.size()) < limit;
         more = ev.NextOccurrence(it, s, e)) {
        if (!(s < until))
            break;
        starts.push_back(s);
    }
    return starts;
}

// The rule's own instances in local time, DTSTART first (it is always one),
// at most `limit` of them and before `until`.
std::vector<CPlannerTime> RuleStarts(icalrecurrencetype rule, const icaltimetype& dtstart, const ics::Zone& zone,
                                     const CPlannerTime& until, int limit)
{
    // COUNT and UNTIL are cleared so the comparison sees the unbounded rule; ReadRule applies the
    // end separately. DTSTART is put first even when the rule would not produce it, and instances
    // not after it are dropped, so it is never listed twice. An invalid local time ends the list.
    std::vector<CPlannerTime> starts;
    const CPlannerTime first = ics::ToLocal(dtstart, zone);
    starts.push_back(first);
    rule.count = 0;
    rule.until = icaltime_null_time();
    RecurIteratorPtr it(icalrecur_iterator_new(rule, dtstart));
    if (!it)
        return starts;
    while (static_cast<int>(starts.size()) < limit) {
        const icaltimetype t = icalrecur_iterator_next(it.get());
        if (icaltime_is_null_time(t))
            break;
        const CPlannerTime local = ics::ToLocal(t, zone);
        if (!local.IsValid() || !(local < until))
            break;
        if (local > first)
            starts.push_back(local);
    }
    return starts;
}

// The rule's last instance that starts on or before `until` (local time)
// and how many instances there are up to it, DTSTART first; a count of 0
// when there are more than `limit`.
struct RuleEnd
{
    CPlannerTime last;
    int count = 0;
};

RuleEnd LastRuleStart(icalrecurrencetype rule, const icaltimetype& dtstart, const ics::Zone& zone,
                      const CPlannerTime& until, int limit)
{
    // Starts with DTSTART as instance 1 and counts only instances later than the last one taken.
    // Returns a default RuleEnd, with count 0, once the count passes limit. Example: DAILY from
    // 10:00 with until at 23:59:59 two days later gives the third day's 10:00 and a count of 3.
    RuleEnd end {ics::ToLocal(dtstart, zone), 1};
    rule.count = 0;
    rule.until = icaltime_null_time();
    RecurIteratorPtr it(icalrecur_iterator_new(rule, dtstart));
    if (!it)
        return end;
    for (;;) {
        const icaltimetype t = icalrecur_iterator_next(it.get());
        if (icaltime_is_null_time(t))
            break;
        const CPlannerTime local = ics::ToLocal(t, zone);
        if (!local.IsValid() || local > until)
            break;
        if (local > end.last) {
            if (++end.count > limit)
                return {};
            end.last = local;
        }
    }
    return end;
}

// Whether the event has no occurrence left that ends after `now`.
bool IsOver(const CPlannerAppointment& ev, const CPlannerTime& now)
{
    // A single event is over once it ends before now. A series without an end is never over; any
    // other series is over when its iterator finds no occurrence between now and the year 3000.
    if (!ev.m_IsRecurring)
        return ev.m_dateEnd < now;
    if (ev.m_NoEndDate != 0)
        return false;
    CAppointmentIterator it(now, CPlannerTime(3000, 1, 1));
    CPlannerTime s, e;
    return !ev.FirstOccurrence(it, s, e);
}

} // namespace

std::vector<std::string> COutlookInterface::CategoriesFrom(const std::vector<std::string>& texts, bool markOutlook)
{
    std::vector<std::string> names;
    std::string all;
    for (const std::string& text : texts) {
        all += text;
        size_t at = 0;
        // The <= bound also handles the piece after the last comma, and an empty text yields no
        // name. Example: {"Work, Home"} gives Work, Home and then Outlook.
        while (at <= text.size()) {
            size_t comma = text.find(',', at);
            if (comma == std::string::npos)
                comma = text.size();
            std::string name = text.substr(at, comma - at);
            // Strips only leading blanks; a name of only blanks becomes empty, since
            // find_first_not_of then gives npos, and it is dropped.
            name.erase(0, name.find_first_not_of(' '));
            name.erase(std::remove(name.begin(), name.end(), '|'), name.end());
            if (!name.empty())
                names.push_back(name);
            at = comma + 1;
        }
    }
    // The search runs over the raw joined texts, lowercased, so "OUTLOOK" or "My outlook list"
    // also count as naming it.
    std::string lower = all;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (markOutlook && lower.find("outlook") == std::string::npos)
        names.push_back("Outlook");
    return names;
}

CPlannerData::CalendarReader COutlookInterface::Reader()
{
    return [](const std::string& file, CTypedPtrArray<CPlannerAppointment>& into, const std::atomic<int>& cancel,
              std::string& error) {
        COutlookInterface reader(file);
        const bool ok = reader.ImportCalendar(into, cancel);
        if (!ok)
            error = reader.GetMessage();
        return ok;
    };
}

// Keeps the note for GetNotes with the subject quoted, and writes the same line to the log.
void COutlookInterface::Note(const std::string& subject, const std::string& text)
{
    m_notes.push_back("'" + subject + "': " + text);
    CLog::Instance().Write("LOG: Import: '%s': %s\n", subject.c_str(), text.c_str());
}

bool COutlookInterface::ImportCalendar(CTypedPtrArray<CPlannerAppointment>& list, const std::atomic<int>& cancel)
{
    // A read failure is recorded through SetError and returns false before any event is added.
    ClearError();
    std::string text, reason;
    if (!ReadWholeFile(m_sCalendarFile, text, reason)) {
        SetError("Unable to instantiate Outlook.\n%s: %s", m_sCalendarFile.c_str(), reason.c_str());
        return false;
    }
    return ImportText(text, list, cancel);
}

bool COutlookInterface::ImportText(const std::string& text, CTypedPtrArray<CPlannerAppointment>& list,
                                   const std::atomic<int>& cancel)
{
    ClearError();
    m_notes.clear();
    // Fixed once per import, so every event's IsOver test compares against the same moment.
    m_now = m_importTime ? *m_importTime : CPlannerTime::GetCurrentTime();
    const std::string name = m_sCalendarFile.empty() ? std::string("the calendar") : m_sCalendarFile;
    // Text passed in directly gets the same size limit as a file.
    if (text.size() > kMaxFileBytes) {
        SetError("Unable to instantiate Outlook.\n%s: the file is larger than %ju MiB", name.c_str(),
                 static_cast<std::uintmax_t>(kMaxFileBytes >> 20));
        return false;
    }
    // A NUL is refused because the parser reads the text as a C string and would stop at it. After
    // any leading blanks, the text must open with BEGIN:VCALENDAR; all-blank text is tested at 0
    // and fails.
    if (text.find('\0') != std::string::npos || !StartsWithNoCase(text, text.find_first_not_of(" \t\r\n") == std::string::npos ? 0 : text.find_first_not_of(" \t\r\n"), "BEGIN:VCALENDAR")) {
        SetError("Could not find default Calendar folder.\n%s: not an iCalendar file", name.c_str());
        return false;
    }
    // The depth is checked on the raw text, before libical builds and later frees the component
    // tree.
    if (NestingDepth(text) > kMaxNesting) {
        SetError("Could not find default Calendar folder.\n%s: components nested too deeply", name.c_str());
        return false;
    }

    // Errors are made non-fatal so malformed input yields a partial tree or null, not an abort;
    // the error state is then cleared.
    icalerror_set_errors_are_fatal(0);
    ComponentPtr root(icalparser_parse_string(text.c_str()));
    icalerror_clear_errno();
    std::vector<icalcomponent*> calendars;
    if (root) {
        // The parser returns either one VCALENDAR or an XROOT holding several, as when calendars
        // are joined into one file; each VCALENDAR inside is read.
        if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
            calendars.push_back(root.get());
        } else if (icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT) {
            for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
                 c != nullptr; c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
                calendars.push_back(c);
        }
    }
    if (calendars.empty()) {
        SetError("Could not find default Calendar folder.\n%s: no calendar in the file", name.c_str());
        return false;
    }

    // Counting comes first, so a file of only tasks or notes, or one with too many events, fails
    // before any event is added.
    int events = 0, others = 0;
    for (icalcomponent* calendar : calendars) {
        events += icalcomponent_count_components(calendar, ICAL_VEVENT_COMPONENT);
        others += icalcomponent_count_components(calendar, ICAL_VTODO_COMPONENT) +
                  icalcomponent_count_components(calendar, ICAL_VJOURNAL_COMPONENT);
    }
    if (events == 0 && others > 0) {
        SetError("Select folder is not a Contact folder.\n%s: the calendar holds tasks or notes, no events",
                 name.c_str());
        return false;
    }
    if (events > kMaxEvents) {
        SetError("Unabel to get Contact Items.\n%s: more than %d events", name.c_str(), kMaxEvents);
        return false;
    }

    for (icalcomponent* calendar : calendars) {
        // Set anew for each calendar, so categories are marked only for calendars this program did
        // not write.
        m_bOwnCalendar = FirstText(calendar, ICAL_PRODID_PROPERTY) == icsexport::kProductId;
        for (icalcomponent* vevent = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             vevent != nullptr; vevent = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            // A cancel returns at once; the events already added stay in list.
            if (cancel.load() != 0)
                return !HasError();
            // unique_ptr frees an event MapEvent skips; list takes ownership only on Add.
            auto ev = std::make_unique<CPlannerAppointment>();
            if (MapEvent(vevent, calendar, *ev))
                list.Add(ev.release());
        }
    }
    return !HasError();
}

bool COutlookInterface::MapEvent(icalcomponent* vevent, icalcomponent* calendar, CPlannerAppointment& ev)
{
    // An overridden occurrence (RECURRENCE-ID) is skipped rather than imported as a separate
    // event.
    const std::string subject = FirstText(vevent, ICAL_SUMMARY_PROPERTY);
    if (icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY) != nullptr) {
        Note(subject, "a changed occurrence of a repeating event was skipped");
        return false;
    }
    std::string unknownZone;
    // unknownZone is shared by every ReadMoment call of this event and reported once, after all
    // times are read.
    const ics::Moment start = ics::ReadMoment(vevent, ICAL_DTSTART_PROPERTY, calendar, unknownZone);
    if (!start.present) {
        Note(subject, "no valid start; skipped");
        return false;
    }
    ics::Moment end = ics::ReadMoment(vevent, ICAL_DTEND_PROPERTY, calendar, unknownZone);
    const bool allDay = start.isDate;

    ev.m_Subject = subject;
    ev.m_Location = FirstText(vevent, ICAL_LOCATION_PROPERTY);
    ev.m_Body = FirstText(vevent, ICAL_DESCRIPTION_PROPERTY);
    ev.m_CategoryList = CategoriesFrom(AllTexts(vevent, ICAL_CATEGORIES_PROPERTY), !m_bOwnCalendar);
    {
        std::string resources;
        for (const std::string& r : AllTexts(vevent, ICAL_RESOURCES_PROPERTY))
            resources += (resources.empty() ? "" : ",") + r;
        ev.m_Resources = resources;
    }
    const ics::Moment stamp = ics::ReadMoment(vevent, ICAL_DTSTAMP_PROPERTY, calendar, unknownZone);
    const ics::Moment created = ics::ReadMoment(vevent, ICAL_CREATED_PROPERTY, calendar, unknownZone);
    const ics::Moment modified = ics::ReadMoment(vevent, ICAL_LASTMODIFIED_PROPERTY, calendar, unknownZone);
    // Creation prefers CREATED and modification prefers LAST-MODIFIED; DTSTAMP stands in for
    // whichever is missing.
    if (created.present || stamp.present)
        ev.m_dateCreationTime = created.present ? created.local : stamp.local;
    if (modified.present || stamp.present)
        ev.m_dateLastModificationTime = modified.present ? modified.local : stamp.local;

    // Start and end: an all-day event covers whole days and ends at 23:59:59
    // of its last day; a timed one ends when the calendar says.
    CPlannerTime startTime = start.local;
    CPlannerTime endTime;
    int minutes = 0;
    // DTEND of a date event is exclusive, so DTSTART on the 10th and DTEND on the 12th give 2
    // days, ending the 11th at 23:59:59 with 2880 minutes. A DURATION of P2D also gives 2 days,
    // and neither gives 1 day; the count is held to 1..36600.
    if (allDay) {
        startTime = start.local.DateOnly();
        long days = 1;
        if (end.present) {
            days = end.local.DateOnly().DayNumber() - startTime.DayNumber();
        } else if (icalproperty* d = icalcomponent_get_first_property(vevent, ICAL_DURATION_PROPERTY)) {
            days = icaldurationtype_as_int(icalproperty_get_duration(d)) / 86400;
        }
        days = std::clamp<long>(days, 1, 36600);
        endTime = EndOfDay(CPlannerTime::FromDayNumber(startTime.DayNumber() + days - 1));
        minutes = static_cast<int>(days * 1440);
        ev.m_IsAllDayEvent = 1;
    } else {
        // The span is in days, hence the × 86400 and rounding. Example: 09:00 to 10:30 gives 5400
        // seconds and 90 minutes. A negative span becomes 0.
        long seconds = 0;
        if (end.present) {
            seconds = static_cast<long>(std::lround((end.local - startTime).m_span * 86400.0));
        } else if (icalproperty* d = icalcomponent_get_first_property(vevent, ICAL_DURATION_PROPERTY)) {
            seconds = icaldurationtype_as_int(icalproperty_get_duration(d));
        }
        seconds = std::clamp<long>(seconds, 0, 36600L * 86400L);
        endTime = startTime + CPlannerTimeSpan(static_cast<double>(seconds) / 86400.0);
        minutes = static_cast<int>(seconds / 60);
        ev.m_IsAllDayEvent = 0;
    }
    ev.m_dateStart = startTime;
    ev.m_dateEnd = endTime;
    ev.m_Duration = minutes;
    // Pattern fields are filled for the single event too; ReadRule replaces them only when the
    // rule is kept.
    ev.m_PatternStartDate = startTime.DateOnly();
    ev.m_PatternEndDate = EndOfDay(endTime);
    ev.m_DayOfMonth = startTime.GetDay();
    ev.m_MonthOfYear = startTime.GetMonth();
    ev.m_RecurrenceStartTime = startTime;
    ev.m_RecurrenceEndTime = endTime;
    // Each occurrence's length, as the recurrence page shows and edits it.
    ev.m_RecurrenceDuration = minutes;
    if (!unknownZone.empty())
        Note(subject, "unknown time zone '" + unknownZone + "'; its times are taken as local times");

    // ReadAlarms needs the final duration and start. ReadRule must come before the IsOver test,
    // because IsOver depends on whether a recurrence was kept.
    ReadAlarms(vevent, ev, minutes, startTime);
    ReadRule(vevent, start, ev);
    // The calendar's alarms of an event already over have gone off there;
    // they come in dismissed, as the reminders window dismisses a single
    // event's, or they would all be due at once.
    if (ev.m_ReminderSet != 0 && IsOver(ev, m_now))
        ev.m_ReminderDismissedUntil = CPlannerTime(4500, 12, 31);
    return true;
}

void COutlookInterface::ReadAlarms(icalcomponent* vevent, CPlannerAppointment& ev, int durationMinutes,
                                   const CPlannerTime& start)
{
    // Only DISPLAY and AUDIO alarms count, and the earliest one sets the reminder. Example:
    // TRIGGER:-PT15M is -900 seconds, so before is 900, which is 15 minutes. With RELATED=END, a
    // PT0M trigger on a 60-minute event gives -3600, which is clamped to 0.
    for (icalcomponent* alarm = icalcomponent_get_first_component(vevent, ICAL_VALARM_COMPONENT); alarm != nullptr;
         alarm = icalcomponent_get_next_component(vevent, ICAL_VALARM_COMPONENT)) {
        icalproperty* action = icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY);
        const icalproperty_action kind = action != nullptr ? icalproperty_get_action(action) : ICAL_ACTION_NONE;
        if (kind != ICAL_ACTION_DISPLAY && kind != ICAL_ACTION_AUDIO)
            continue;
        icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (trigger == nullptr)
            continue;
        const icaltriggertype t = icalproperty_get_trigger(trigger);
        long before = 0; // seconds before the start
        if (!icaltime_is_null_time(t.time)) {
            // An absolute trigger is read as UTC and measured against the local start.
            const CPlannerTime at = ics::ToLocal(t.time, ics::Zone::Utc());
            before = static_cast<long>(std::lround((start - at).m_span * 86400.0));
        } else {
            before = -static_cast<long>(icaldurationtype_as_int(t.duration));
            icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
            if (related != nullptr && icalparameter_get_related(related) == ICAL_RELATED_END)
                before -= static_cast<long>(durationMinutes) * 60;
        }
        // A reminder after the start is raised at the start.
        const int minutes = static_cast<int>(std::clamp<long>(before / 60, 0, 525600L * 10));
        // The first alarm always sets the minutes; later ones replace them only with a longer
        // lead. Any AUDIO alarm turns on the sound.
        if (ev.m_ReminderSet == 0 || minutes > ev.m_ReminderMinutesBeforeStart)
            ev.m_ReminderMinutesBeforeStart = minutes;
        ev.m_ReminderSet = 1;
        if (kind == ICAL_ACTION_AUDIO)
            ev.m_ReminderPlaySound = 1;
    }
}

void COutlookInterface::ReadRule(icalcomponent* vevent, const ics::Moment& start, CPlannerAppointment& ev)
{
    // EXDATE and RDATE are only noted, and the rule is still mapped without them.
    icalproperty* rrule = icalcomponent_get_first_property(vevent, ICAL_RRULE_PROPERTY);
    if (rrule == nullptr)
        return;
    const std::string& subject = ev.m_Subject;
    if (icalcomponent_get_first_property(vevent, ICAL_EXDATE_PROPERTY) != nullptr ||
        icalcomponent_get_first_property(vevent, ICAL_RDATE_PROPERTY) != nullptr)
        Note(subject, "excluded or extra dates of the repeating event were skipped");
    if (icalcomponent_count_properties(vevent, ICAL_RRULE_PROPERTY) > 1) {
        Note(subject, "several repeat rules; imported as a single event");
        return;
    }
    const icalrecurrencetype rule = icalproperty_get_rrule(rrule);
    // The rule text is copied for the notes; it is empty when libical returns no string.
    const char* ruleText = icalrecurrencetype_as_string(const_cast<icalrecurrencetype*>(&rule));
    const std::string shown = ruleText != nullptr ? ruleText : "";

    // Works on a copy, so every refusal below leaves ev as the single event MapEvent built.
    CPlannerAppointment pattern = ev;
    std::string why;
    if (!MapRule(rule, ev.m_dateStart, pattern, why)) {
        Note(subject, "the rule " + shown + " cannot be kept (" + why + "); imported as a single event");
        return;
    }
    // Unbounded during the check, matching RuleStarts, which ignores COUNT and UNTIL.
    pattern.m_NoEndDate = 1;

    // The pattern must give the very same starts as the rule.
    const CPlannerTime horizon = CPlannerTime(ev.m_dateStart.GetYear() + kCheckedYears, 1, 1);
    const int checked = rule.count > 0 ? std::min(rule.count, kCheckedOccurrences) : kCheckedOccurrences;
    const std::vector<CPlannerTime> ours = PatternStarts(pattern, horizon, checked);
    // Compared as whole lists, so any missing, extra or shifted start, DTSTART included, refuses
    // the rule.
    const std::vector<CPlannerTime> theirs = RuleStarts(rule, start.raw, start.zone, horizon, checked);
    if (ours != theirs) {
        Note(subject, "the rule " + shown + " cannot be kept (its dates differ from the planner's pattern); "
                      "imported as a single event");
        return;
    }

    if (rule.count > 0) {
        if (rule.count > kMaxCount) {
            Note(subject, "the rule " + shown + " has too many occurrences; imported as a single event");
            return;
        }
        // The pattern is followed to the year 3000; if it yields fewer than COUNT starts, its end
        // cannot be placed. Otherwise the series ends on the day of the COUNT-th start.
        const std::vector<CPlannerTime> all = PatternStarts(pattern, CPlannerTime(3000, 1, 1), rule.count);
        if (static_cast<int>(all.size()) < rule.count) {
            Note(subject, "the rule " + shown + " ends too late; imported as a single event");
            return;
        }
        pattern.m_NoEndDate = 0;
        pattern.m_PatternEndDate = EndOfDay(all.back());
        pattern.m_Occurrences = rule.count;
    } else if (!icaltime_is_null_time(rule.until)) {
        // A date or UTC UNTIL is read in UTC; a floating or zoned one in the start's zone.
        CPlannerTime until = ics::ToLocal(rule.until, rule.until.is_date || icaltime_is_utc(rule.until)
                                                          ? ics::Zone::Utc()
                                                          : start.zone);
        if (!until.IsValid()) {
            Note(subject, "the rule " + shown + " has an unreadable end; imported as a single event");
            return;
        }
        // A date ends a timed series at the end of that day.
        if (rule.until.is_date && !start.isDate)
            until = EndOfDay(until);
        // The series ends on the day of its last start, not on UNTIL's day:
        // a later start on that day is not one of its occurrences.
        // A series too long to follow ends on UNTIL's own day, centuries away.
        const RuleEnd end = LastRuleStart(rule, start.raw, start.zone, until, kMaxCount);
        pattern.m_NoEndDate = 0;
        // A count of 0 means more than kMaxCount instances, so the end falls back to UNTIL's day
        // with kMaxCount occurrences.
        pattern.m_PatternEndDate = EndOfDay(end.count > 0 ? end.last : until);
        pattern.m_Occurrences = end.count > 0 ? end.count : kMaxCount;
    }
    // Copied back only once the rule has passed every check.
    ev = pattern;
}
