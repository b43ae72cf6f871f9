// The pattern operations of an event: the day test, instances, the day
// words of the recurrence dialog and the sentence that describes a pattern.

#include "planner/RecurrenceKinds.h"
#include "planner/PlannerAppointment.h"

#include "foundation/Assert.h"
#include "foundation/StringParser.h"

#include <langinfo.h>

namespace {

// Indexed by mask bit (0 Sunday); these names are the fallback for LocalDayName and the only
// single-day words SetFromDayWord accepts.
const char* const kEnglishDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kInstanceWords[5] = {"first", "second", "third", "fourth", "last"};

// Full day name in the user's language; index 0 = Sunday.
std::string LocalDayName(int index)
{
    // DAY_1 is Sunday, matching the mask's bit order; the names follow the current LC_TIME locale.
    const char* name = nl_langinfo(static_cast<nl_item>(DAY_1 + index));
    return name != nullptr ? name : kEnglishDays[index];
}

// Months outside 1 to 12 give an empty name.
std::string LocalMonthName(int month)
{
    if (month < 1 || month > 12)
        return std::string();
    const char* name = nl_langinfo(static_cast<nl_item>(MON_1 + month - 1));
    return name != nullptr ? name : std::string();
}

// The mask test alone: 0 any day, 127 the month's last day, otherwise the
// bit of the day of the week (dayOfWeek 1 = Sunday).
bool MaskTest(int mask, int year, int month, int day, int dayOfWeek)
{
    if (mask < 0 || mask > kDayMaskLastDay)
        return false;
    if (mask == 0)
        return true;
    if (mask == kDayMaskLastDay)
        return day == CPlannerTime::LastDayOfMonth(year, month);
    // For example mask 62 on a Monday (dayOfWeek 2) tests bit 1, which is set.
    return (mask >> (dayOfWeek - 1)) & 1;
}

// Gives 1 to 7 in MaskTest's numbering; the second modulo keeps negative day counts in range.
int WeekdayOfDate(int year, int month, int day)
{
    const long n = PlannerDaysFromCivil(year, month, day);
    return static_cast<int>(((n + 6) % 7 + 7) % 7) + 1;
}

int LowestDayBit(int mask)
{
    for (int b = 0; b < 7; ++b)
        if (mask & (1 << b))
            return b;
    return -1;
}

} // namespace

// Months count as 31 days and years as 365; a single event and unknown types give 0.
int CPlannerAppointment::PeriodDays() const
{
    if (!m_IsRecurring)
        return 0;
    switch (m_RecurrenceType) {
    case kRecursDaily: return 1;
    case kRecursWeekly: return 7;
    case kRecursMonthly:
    case kRecursMonthNth: return 31;
    case kRecursYearly:
    case kRecursYearNth: return 365;
    default: return 0;
    }
}

bool CPlannerAppointment::IsNth() const
{
    return (m_RecurrenceType == kRecursMonthNth || m_RecurrenceType == kRecursYearNth) && m_Instance > 0;
}

// For Nth patterns InstanceOf must accept the date before the mask decides; for "last" that mask
// test picks the one fitting day from InstanceOf's trailing range.
bool CPlannerAppointment::MatchesDay(const CPlannerTime& date) const
{
    int y, m, d, h, mi, s;
    if (!date.GetParts(y, m, d, h, mi, s))
        return false;
    if (IsNth()) {
        int instanceDay = 0;
        if (InstanceOf(date, instanceDay) != m_Instance)
            return false;
    }
    return MaskTest(m_DayOfWeekMask, y, m, d, WeekdayOfDate(y, m, d));
}

// Returns the date's instance number or -1, and sets instanceDay to where the wanted instance
// falls, or 0 when the month has none.
int CPlannerAppointment::InstanceOf(const CPlannerTime& date, int& instanceDay) const
{
    instanceDay = 0;
    int y, m, d, h, mi, s;
    if (!date.GetParts(y, m, d, h, mi, s))
        return -1;
    const int mask = m_DayOfWeekMask;
    if (m_Instance < 1 || m_Instance > 5 || mask < 0 || mask > kDayMaskLastDay)
        return -1;
    const int len = CPlannerTime::LastDayOfMonth(y, m);
    const int firstDow = WeekdayOfDate(y, m, 1);
    // If the 1st is a Wednesday (4), day 8 gives (3 + 7) % 7 + 1 = 4.
    auto dowOf = [firstDow](int day) { return (firstDow - 1 + day - 1) % 7 + 1; };
    // For other masks the last seven days hold each weekday once, so "last" is any day from len -
    // 6 and the mask test picks it; grouped masks search back from the month end instead, e.g.
    // weekdays in a month ending on Sunday the 31st give the 29th.
    if (m_Instance == 5) {
        int p = len - 6;
        if (mask == kDayMaskAnyDay || mask == kDayMaskWeekdays || mask == kDayMaskWeekend) {
            p = len;
            while (p > 1 && !MaskTest(mask, y, m, p, dowOf(p)))
                --p;
        }
        instanceDay = p;
        return d >= p ? 5 : -1;
    }
    // Returning d makes MatchesDay accept only day n of the month for instance n.
    if (mask == 0) {
        instanceDay = m_Instance;
        return d;
    }
    int count = 0;
    for (int p = 1; p <= len; ++p) {
        if (MaskTest(mask, y, m, p, dowOf(p)) && ++count == m_Instance) {
            instanceDay = p;
            return d == p ? count : -1;
        }
    }
    return -1; // the month has no such day
}

// m_iDayStep, changed from this const method, carries the count of days already stepped over from
// one call to the next.
bool CPlannerAppointment::StepToMatch(CPlannerTime& date) const
{
    if (IsNth()) {
        int instanceDay = 0;
        const int n = InstanceOf(date, instanceDay);
        // Jump to the instance's day when it still lies ahead this month,
        // keeping the time of day.
        if (n != m_Instance && date.IsValid() && instanceDay > date.GetDay()) {
            int y, m, d, h, mi, s;
            date.GetParts(y, m, d, h, mi, s);
            date = CPlannerTime(y, m, instanceDay, h, mi, s);
        }
        if (MatchesDay(date))
            return true;
    }
    // With mask 0 only the Nth jump above can move the date.
    if (m_DayOfWeekMask == 0)
        return false;
    // At most seven single-day steps in all; a week without a match resets the count.
    while (m_iDayStep < 7) {
        date += CPlannerTimeSpan(1.0);
        if (MatchesDay(date))
            return true;
        ++m_iDayStep;
    }
    m_iDayStep = 0;
    // Daily and weekly patterns of two or more periods give up after a week.
    if ((m_RecurrenceType == kRecursDaily || m_RecurrenceType == kRecursWeekly) && m_Interval >= 2)
        return false;
    return MatchesDay(date);
}

// Grouped masks give English words, any other mask the localized name of its lowest set day, or an
// empty string when no day bit is set.
std::string CPlannerAppointment::DayWord() const
{
    switch (m_DayOfWeekMask) {
    case kDayMaskLastDay: return "last";
    case kDayMaskAnyDay: return "day";
    case kDayMaskWeekdays: return "weekday";
    case kDayMaskWeekend: return "weekend day";
    default: break;
    }
    const int b = LowestDayBit(m_DayOfWeekMask);
    return b < 0 ? std::string() : LocalDayName(b);
}

// An unknown word leaves the mask unchanged; a day name sets just its bit, e.g. "Tuesday" gives 4.
void CPlannerAppointment::SetFromDayWord(const std::string& word)
{
    if (word == "day")
        m_DayOfWeekMask = kDayMaskAnyDay;
    else if (word == "weekday")
        m_DayOfWeekMask = kDayMaskWeekdays;
    else if (word == "weekend day")
        m_DayOfWeekMask = kDayMaskWeekend;
    else
        for (int b = 0; b < 7; ++b)
            if (word == kEnglishDays[b]) {
                m_DayOfWeekMask = 1 << b;
                break;
            }
}

// Each name gets a leading space: Monday, Wednesday and Friday give " Monday, Wednesday, and
// Friday", two days " Monday and Friday".
std::string CPlannerAppointment::DayListText() const
{
    switch (m_DayOfWeekMask) {
    case kDayMaskAnyDay: return "Any Day";
    case kDayMaskWeekdays: return "Week Day";
    case kDayMaskWeekend: return "Weekend";
    default: break;
    }
    int names = 0;
    for (int b = 0; b < 7; ++b)
        names += (m_DayOfWeekMask >> b) & 1;
    std::string text;
    int written = 0;
    for (int b = 0; b < 7; ++b) {
        if (!((m_DayOfWeekMask >> b) & 1))
            continue;
        ++written;
        if (written > 1 && written < names)
            text += ',';
        else if (written > 1) // the last of several
            text += names > 2 ? ", and" : " and";
        text += ' ';
        text += kEnglishDays[b];
    }
    return text;
}

// Sunday is 3 up to Saturday 9, taking the lowest set day; a mask with no day bits fails an
// assertion and gives -1.
int CPlannerAppointment::DayWordIndex() const
{
    switch (m_DayOfWeekMask) {
    case kDayMaskAnyDay: return 0;
    case kDayMaskWeekdays: return 1;
    case kDayMaskWeekend: return 2;
    default: break;
    }
    const int b = LowestDayBit(m_DayOfWeekMask);
    if (b < 0) {
        TvAssertFailed("FALSE", __FILE__, __LINE__);
        return -1;
    }
    return 3 + b;
}

// Dates read day/month/year and "until" appears only when m_NoEndDate is 0; e.g. monthly day 15
// every 2 months gives "Occurs day 15 of every 2 months effective ...".
std::string CPlannerAppointment::RecurrenceToText() const
{
    const std::string effective = m_PatternStartDate.Format("%d/%m/%Y");
    const std::string until =
        m_NoEndDate == 0 ? StrFormat(" until %s", m_PatternEndDate.Format("%d/%m/%Y").c_str()) : std::string();
    // Clamped before the step down: any stored number may come back.
    const int wordIndex = m_Instance < 1 ? 0 : (m_Instance > 5 ? 4 : m_Instance - 1);
    const char* instanceWord = kInstanceWords[wordIndex];
    switch (m_RecurrenceType) {
    case kRecursDaily:
    case kRecursWeekly:
        // The weekday mask with an interval of one gets its own sentence for daily and weekly
        // types alike.
        if (m_DayOfWeekMask == kDayMaskWeekdays && m_Interval <= 1)
            return StrFormat("Recurrence: Occurs every weekday days effective %s%s.", effective.c_str(),
                             until.c_str());
        if (m_RecurrenceType == kRecursDaily)
            return StrFormat("Recurrence: Occurs every %d days effective %s%s.", m_Interval, effective.c_str(),
                             until.c_str());
        return StrFormat("Recurrence: Occurs every %d weeks on %s effective %s%s.", m_Interval,
                         DayListText().c_str(), effective.c_str(), until.c_str());
    case kRecursMonthly:
        return StrFormat("Recurrence: Occurs day %d of every %d months effective %s%s.", m_DayOfMonth, m_Interval,
                         effective.c_str(), until.c_str());
    case kRecursMonthNth:
        return StrFormat("Recurrence: Occurs the %s %s of every %d months effective %s%s.", instanceWord,
                         DayListText().c_str(), m_Interval, effective.c_str(), until.c_str());
    case kRecursYearly:
        return StrFormat("Recurrence: Occurs every %s %d effective %s%s.", LocalMonthName(m_MonthOfYear).c_str(),
                         m_DayOfMonth, effective.c_str(), until.c_str());
    case kRecursYearNth:
        return StrFormat("Recurrence: Occurs the %s %s of %s effective %s%s.", instanceWord, DayListText().c_str(),
                         LocalMonthName(m_MonthOfYear).c_str(), effective.c_str(), until.c_str());
    default: return "RecurrenceToText";
    }
}
