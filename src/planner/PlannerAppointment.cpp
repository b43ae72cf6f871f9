/*
 * Builds the planner's event on the calendar-item fields: one Fields table, walked by EventLine's
 * Reader, Writer and DateChecker or by the record row and compare helpers, carries an event to and
 * from an events line, a database row or another event. After a line or row is read, ClampPattern
 * and ContractIconName tidy the result, and the event counts only when its start and end are both
 * valid. Process-wide state is the last block size, which new and reset events take, and the icon
 * folder that icon paths are contracted against. The rest answers scheduling questions, edits
 * dates and recurrence, and sorts events.
 */
#include "planner/PlannerAppointment.h"

#include "planner/ADORecordset.h"
#include "planner/EventLine.h"
#include "planner/RecordCodec.h"
#include "planner/Duration.h"

#include "foundation/Assert.h"
#include "foundation/ExtendedObject.h"
#include "foundation/Log.h"
#include "foundation/StringParser.h"

#include <atomic>
#include <cctype>
#include <exception>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string_view>

using namespace EventLine;

namespace {

// Block size for events made or reset from now on; relaxed loads and stores, as no other data is
// ordered by it.
std::atomic<int> g_lastBlockSize {0};
std::mutex g_iconFolderLock;
std::string g_iconFolder;

constexpr const char* kIconDirRef = "$(IconDir)";

} // namespace

// ---------------------------------------------------------------------------

CPlannerAppointment::CPlannerAppointment()
{
    // A new event takes the block size last set through SetLastBlockSize, 0 until the first call.
    m_BlockSize = g_lastBlockSize.load(std::memory_order_relaxed);
}

int CPlannerAppointment::GetLastBlockSize()
{
    return g_lastBlockSize.load(std::memory_order_relaxed);
}

void CPlannerAppointment::SetLastBlockSize(int size)
{
    g_lastBlockSize.store(size, std::memory_order_relaxed);
}

void CPlannerAppointment::SetIconFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_iconFolderLock);
    g_iconFolder = folder;
}

std::string CPlannerAppointment::GetIconFolder()
{
    std::lock_guard<std::mutex> lock(g_iconFolderLock);
    return g_iconFolder;
}

// Replaces the first place the icon folder occurs in the name, compared without regard to letter
// case, by "$(IconDir)": with the folder "C:\Icons", "c:\icons\star.ico" becomes
// "$(IconDir)\star.ico". An empty name or folder, or a folder longer than the name, leaves the
// name unchanged; the lock is held for the whole search.
void CPlannerAppointment::ContractIconName(std::string& iconName)
{
    if (iconName.empty())
        return;
    std::lock_guard<std::mutex> lock(g_iconFolderLock);
    const std::string& folder = g_iconFolder;
    if (folder.empty() || folder.size() > iconName.size())
        return;
    for (size_t i = 0; i + folder.size() <= iconName.size(); ++i) {
        size_t k = 0;
        while (k < folder.size() &&
               std::tolower(static_cast<unsigned char>(iconName[i + k])) ==
                   std::tolower(static_cast<unsigned char>(folder[k])))
            ++k;
        if (k == folder.size()) {
            iconName.replace(i, folder.size(), kIconDirRef);
            return;
        }
    }
}

// Whole minutes, truncated toward zero after half a second is added in the span's direction, so
// floating error just under a minute still gives that minute: 1.5 days gives 2160. An invalid or
// non-finite span gives 0; results beyond 9e18 either way saturate to LLONG_MAX or LLONG_MIN.
long long CPlannerAppointment::SpanMinutes(const CPlannerTimeSpan& span)
{
    if (span.GetStatus() != CPlannerTimeSpan::valid || !std::isfinite(span.m_span))
        return 0;
    double days = span.m_span;
    days += (days >= 0 ? 0.5 : -0.5) / 86400.0;
    double minutes = std::trunc(days * 1440.0);
    if (minutes > 9.0e18)
        return LLONG_MAX;
    if (minutes < -9.0e18)
        return LLONG_MIN;
    return static_cast<long long>(minutes);
}

// After the calendar fields, clears everything the planner draws; the style goes back to 17, the
// priority to -1 and the block size to the process-wide last one.
void CPlannerAppointment::ResetFields()
{
    COutlookAppointment::ResetFields();
    m_iDayStep = 0;
    m_iPosX = m_iPosY = 0;
    m_iExtentX = m_iExtentY = 0;
    m_bSelected = 0;
    m_iPlacement = -1;
    m_SelectedOccurrence = CPlannerTime();
    m_ShortText.clear();
    m_IconName.clear();
    m_TextStyleSource = 0;
    m_ImageStyleSource = 0;
    m_DisplayAs = 0;
    m_ForceBlock = 0;
    m_BlockSize = g_lastBlockSize.load(std::memory_order_relaxed);
    m_Style = 17;
    m_Priority = -1;
}

// Copies as much as the other object has: everything from another planner event, only the calendar
// part from a plain calendar item (this event's drawing fields stay), and the five common fields
// from anything else. Null or self changes nothing.
CFileObject* CPlannerAppointment::Copy(const CFileObject* other)
{
    if (other == nullptr || other == this)
        return this;
    if (auto p = dynamic_cast<const CPlannerAppointment*>(other))
        *this = *p;
    else if (auto o = dynamic_cast<const COutlookAppointment*>(other))
        static_cast<COutlookAppointment&>(*this) = *o;
    else
        CopyBase(other);
    return this;
}

// A clone keeps every stored value but starts unselected, at position 0,0 and with placement -1.
CFileObject* CPlannerAppointment::Clone() const
{
    auto* p = new CPlannerAppointment(*this);
    p->m_bSelected = 0;
    p->m_iPosX = p->m_iPosY = 0;
    p->m_iPlacement = -1;
    return p;
}

int CPlannerAppointment::CompareValues(const CFileObject* other) const
{
    return record::Compare(*this, other);
}

// ---------------------------------------------------------------------------
// Events line

void CPlannerAppointment::WriteLine(std::string& out, int flag) const
{
    (void)flag; // the current format is always written
    // A deleted event, or one without a valid start and end, writes nothing at all, not even a
    // line end.
    if (m_bDeleted || !m_dateStart.IsValid() || !m_dateEnd.IsValid())
        return;
    try {
        EventLine::Writer<CPlannerAppointment> v(*this, out);
        Fields(v, *this);
        out += kPlannerLineEnd;
    } catch (const std::exception& e) {
        CLog::Instance().Write("Error: writing an events line: %s\n", e.what());
    }
}

namespace {

// Where the older format, without ShortText, lacks a field.
int AbsentField(int iFormat)
{
    // Given to SplitLine as the field a line lacks: -1 for format 1, which has them all, 3 for any
    // other format.
    return iFormat == 1 ? -1 : 3;
}

} // namespace

// Fields 34 to 38 meant other things in older versions: a text-style code
// and a block style that were relative to the first category style (17).
const record::Hooks<CPlannerAppointment> CPlannerAppointment::kOlderStyles {
    .readLine =
        [](CPlannerAppointment& r, const record::SplitLine& line) {
            // Worked through: 34 = 0, 36 = 0 and 37 = 20 give c = 17, so a block event gets style
            // 3 and a single-day one -1. Lines this program writes carry -1 in 34 and 38, so c
            // stays 0 and style 37 is kept as stored. IsBlock uses whatever dates, recurrence and
            // ForceBlock values the event holds when this hook runs.
            int c = 0;
            if (line.Has(34)) {
                const int code = ViewToInt(line.At(34));
                if (code >= 0) {
                    c = 17;
                    r.m_TextStyleSource = r.IsBlock() ? 1 : (code == 2 ? 1 : 0);
                }
                if (line.Has(35))
                    r.m_DisplayAs = ViewToInt(line.At(35));
                if (line.Has(36))
                    r.m_BlockSize = ViewToInt(line.At(36));
            }
            int blockStyle = 17;
            if (line.Has(37)) {
                r.m_Style = SaturatingSub(ViewToInt(line.At(37)), c);
                if (line.Has(38))
                    blockStyle = ViewToInt(line.At(38));
            }
            if (r.m_BlockSize == 1 && blockStyle != -1)
                r.m_Style = SaturatingSub(blockStyle, c);
            if (!r.IsBlock() && c != 0)
                r.m_Style = -1;
        },
    .write =
        [](const CPlannerAppointment& r, std::string& out) {
            AppendInt(out, -1); // older text-style code
            AppendInt(out, r.m_DisplayAs);
            AppendInt(out, r.m_BlockSize);
            AppendInt(out, r.m_Style);
            // No comma here: Writer::Custom adds the one after each hook's text.
            out += "-1"; // older block style
        },
};

// A line without this field takes the text style source as its image style source.
const record::Hooks<CPlannerAppointment> CPlannerAppointment::kImageStyleSourceLine {
    .read = [](CPlannerAppointment& r, std::string_view text) { r.m_ImageStyleSource = ViewToInt(text); },
    .missing = [](CPlannerAppointment& r) { r.m_ImageStyleSource = r.m_TextStyleSource; },
    .write = [](const CPlannerAppointment& r, std::string& out) { out += std::to_string(r.m_ImageStyleSource); },
};

// The probe only lends Fields its table; the checker reads nothing from it.
std::vector<std::pair<std::string, std::string>> CPlannerAppointment::UnreadableDates(const std::string& line,
                                                                                     int iFormat)
{
    // The same fields ReadFromLine reads as dates, split the same way.
    const record::SplitLine split(line, ",", AbsentField(iFormat));
    EventLine::DateChecker<CPlannerAppointment> v(split);
    const CPlannerAppointment probe; // the checker reads only the line
    Fields(v, probe);
    return std::move(v.bad);
}

// Fields missing at the line's end keep this event's current values, and a date that does not read
// becomes the current time instead of failing the line.
bool CPlannerAppointment::ReadFromLine(const std::string& line, int iFormat)
{
    const record::SplitLine split(line, ",", AbsentField(iFormat));
    if (split.Count() <= 2)
        return false;
    TV_ASSERT(iFormat==1); // any other format is read as the older one, without ShortText
    EventLine::Reader<CPlannerAppointment> v(*this, split);
    Fields(v, *this);
    ClampPattern();
    ContractIconName(m_IconName);
    return m_dateStart.IsValid() && m_dateEnd.IsValid();
}

// Pattern day into 1..31 and month into 1..12: day 0 gives 1, day 40 gives 31, month 13 gives 12.
void CPlannerAppointment::ClampPattern()
{
    if (m_DayOfMonth <= 0)
        m_DayOfMonth = 1;
    else if (m_DayOfMonth >= 32)
        m_DayOfMonth = 31;
    if (m_MonthOfYear <= 0)
        m_MonthOfYear = 1;
    else if (m_MonthOfYear > 12)
        m_MonthOfYear = 12;
}

// ---------------------------------------------------------------------------
// Database row

bool CPlannerAppointment::SaveToRecordset(CADORecordset& rs) const
{
    // The same rule as WriteLine: a deleted or undated event is not saved and the caller sees
    // false.
    if (m_bDeleted || !m_dateStart.IsValid() || !m_dateEnd.IsValid())
        return false;
    return record::SaveRow(*this, rs);
}

bool CPlannerAppointment::LoadFromRecordset(CADORecordset& rs)
{
    // A NULL or unreadable column keeps the field's current (initial) value,
    // except the two dates that decide whether the row is an event at all.
    if (!record::LoadRow(*this, rs, false))
        return false;
    ClampPattern();
    ContractIconName(m_IconName);
    return m_dateStart.IsValid() && m_dateEnd.IsValid();
}

// ---------------------------------------------------------------------------
// Queries

bool CPlannerAppointment::IsSingleDay() const
{
    // A recurring event is single-day when each occurrence lasts at most 1440 minutes; its own
    // start and end are not consulted.
    if (m_IsRecurring)
        return m_RecurrenceDuration <= 1440;
    if (!m_dateStart.IsValid() || !m_dateEnd.IsValid())
        return false;
    // Example: 10 March 09:00 to 11 March 00:00 has two day numbers, but one second before the end
    // is 10 March 23:59:59, so the event is single-day.
    const long startDay = m_dateStart.DayNumber();
    if (m_dateEnd.DayNumber() == startDay)
        return true;
    // An event that ends at midnight still belongs to its first day.
    const CPlannerTime justBefore = m_dateEnd - CPlannerTimeSpan(0, 0, 0, 1);
    return justBefore.IsValid() && justBefore.DayNumber() == startDay;
}

bool CPlannerAppointment::IsBlock() const
{
    return m_ForceBlock != 0 || !IsSingleDay();
}

CPlannerTimeSpan CPlannerAppointment::GetDuration() const
{
    // Minutes become days: 90 minutes is 0.0625 days.
    if (m_IsRecurring)
        return CPlannerTimeSpan(m_RecurrenceDuration / 1440.0);
    return m_dateEnd - m_dateStart;
}

CPlannerTime CPlannerAppointment::GetStartTime() const
{
    if (m_IsRecurring)
        return CPlannerTime::Combine(m_dateStart, m_RecurrenceStartTime);
    return m_dateStart;
}

CPlannerTime CPlannerAppointment::GetOccurrenceEnd(std::optional<CPlannerTime> occurrenceStart) const
{
    if (!m_IsRecurring || !occurrenceStart)
        return m_dateEnd;
    return *occurrenceStart + CPlannerTimeSpan((static_cast<double>(m_RecurrenceDuration) - 60.0) / 1440.0);
}

// A recurring event gives its first occurrence from `from` (or now) up to 1 January 3000, and
// CPlannerTime(0.0) when none falls in that range; a single event gives its start even when that
// has passed.
CPlannerTime CPlannerAppointment::GetNextStart(std::optional<CPlannerTime> from) const
{
    if (!m_IsRecurring)
        return m_dateStart;
    CAppointmentIterator iter(from ? *from : CPlannerTime::GetCurrentTime(), CPlannerTime(3000, 1, 1));
    CPlannerTime start, end;
    if (FirstOccurrence(iter, start, end))
        return start;
    return CPlannerTime(0.0);
}

CPlannerTime CPlannerAppointment::GetReminderTime(std::optional<CPlannerTime> from) const
{
    const CPlannerTime next = GetNextStart(from);
    if (!next.IsValid())
        return next;
    // A 15-minute reminder lies 15/1440 days before the next start; an invalid next start is
    // returned untouched.
    return next - CPlannerTimeSpan(m_ReminderMinutesBeforeStart / 1440.0);
}

int CPlannerAppointment::GetFlags() const
{
    // Bit 1 for recurring, bit 2 for a set reminder: a recurring event with a reminder gives 3.
    return (m_IsRecurring ? 1 : 0) | (m_ReminderSet ? 2 : 0);
}

bool CPlannerAppointment::IsPublicHoliday() const
{
    return FindCategory("Public Holidays") >= 0;
}

// Index of the first category equal to the name in any letter case, or -1.
int CPlannerAppointment::FindCategory(const std::string& name) const
{
    for (size_t i = 0; i < m_CategoryList.size(); ++i)
        if (EqualsNoCase(m_CategoryList[i], name))
            return static_cast<int>(i);
    return -1;
}

bool CPlannerAppointment::IsMovable() const
{
    if (!m_IsRecurring)
        return true;
    // Types 0, 1, 2 and 5 are always movable, 3 and 6 only with no weekday mask and instance 0,
    // any other type never.
    switch (m_RecurrenceType) {
    case 0:
    case 1:
    case 2:
    case 5: return true;
    case 3:
    case 6: return m_DayOfWeekMask == 0 && m_Instance == 0;
    default: return false;
    }
}

// Only the calendar day counts: year, month and day must agree, whatever the time, and a date that
// cannot be split into parts matches nothing.
bool CPlannerAppointment::IsSelectedOn(const CPlannerTime& date, bool anyDate) const
{
    if (!m_bSelected)
        return false;
    if (anyDate)
        return true;
    int y1, m1, d1, h1, i1, s1, y2, m2, d2, h2, i2, s2;
    if (!m_SelectedOccurrence.GetParts(y1, m1, d1, h1, i1, s1) || !date.GetParts(y2, m2, d2, h2, i2, s2))
        return false;
    return y1 == y2 && m1 == m2 && d1 == d2;
}

std::string CPlannerAppointment::GetDueTimeText() const
{
    return GetDueTimeText(CPlannerTime::GetCurrentTime());
}

std::string CPlannerAppointment::GetDueTimeText(const CPlannerTime& now) const
{
    const CPlannerTime next = GetNextStart(now);
    const long long m = SpanMinutes(next - now);
    // LLONG_MIN has no positive counterpart, so it is taken as LLONG_MAX. Ninety minutes in the
    // past becomes DurationText(90, 1) followed by " overdue".
    std::string text = DurationText(m < 0 ? (m == LLONG_MIN ? LLONG_MAX : -m) : m, 1);
    CLog::Instance().Write("DEBUG: GetDueTimeText=%s\n", text.c_str());
    if (m < 0)
        text += " overdue";
    return text;
}

// ---------------------------------------------------------------------------
// Mutators

bool CPlannerAppointment::AddCategory(const std::string& name)
{
    // A name present in any letter case is refused with false.
    if (FindCategory(name) >= 0)
        return false;
    m_CategoryList.push_back(name);
    return true;
}

// An all-day range: with no end it is the start day, reversed ends are swapped, and the end moves
// to 23:59:59. Recurrence values go back to defaults with day and month from the start: 12 May
// 14:00 with no end gives end 12 May 23:59:59, day 12, month 5.
void CPlannerAppointment::InitRange(const CPlannerTime& start, std::optional<CPlannerTime> end)
{
    m_dateStart = start;
    m_dateEnd = end ? *end : start;
    if (m_dateStart > m_dateEnd)
        std::swap(m_dateStart, m_dateEnd);
    m_dateEnd.SetTimeOfDay(23, 59, 59);

    m_DayOfMonth = 0;
    m_MonthOfYear = 0;
    m_DayOfWeekMask = 0;
    m_RecurrenceDuration = 1440;
    m_Interval = 1;
    m_NoEndDate = 1;
    m_Occurrences = 10;
    m_Regenerate = 0;
    m_Instance = 1;
    m_RecurrenceType = 0;
    m_PatternStartDate = m_dateStart.DateOnly();
    m_DayOfMonth = m_dateStart.GetDay();
    m_MonthOfYear = m_dateStart.GetMonth();
    m_PatternEndDate = m_dateEnd;
    m_PatternEndDate.SetTimeOfDay(23, 59, 59);

    m_IsAllDayEvent = 1;
}

void CPlannerAppointment::SetStart(const CPlannerTime& time, std::optional<CPlannerTimeSpan> shift, bool keepLength)
{
    // For a recurring event only the pattern moves: a shift moves its start back by the shift and
    // lengthens each occurrence by as many minutes, unless the start would pass the pattern end;
    // without a shift the pattern starts at time and takes its day and month.
    if (m_IsRecurring) {
        if (shift) {
            const CPlannerTime t = m_PatternStartDate - *shift;
            if (t > m_PatternEndDate)
                return;
            m_PatternStartDate = t;
            const long long grown = m_RecurrenceDuration + SpanMinutes(*shift);
            m_RecurrenceDuration = static_cast<int32_t>(grown > INT_MAX ? INT_MAX : (grown < INT_MIN ? INT_MIN : grown));
        } else {
            m_PatternStartDate = time;
            m_MonthOfYear = time.GetMonth();
            m_DayOfMonth = time.GetDay();
        }
        return;
    }
    // keepLength moves both ends alike. Otherwise a time past the end shifts the range: start
    // 09:00, end 10:00 and time 11:00 give 10:00 to 11:00.
    if (keepLength) {
        const CPlannerTimeSpan length = m_dateEnd - m_dateStart;
        m_dateStart = time;
        m_dateEnd = time + length;
    } else if (time > m_dateEnd) {
        m_dateStart = m_dateEnd;
        SetEnd(time);
    } else {
        m_dateStart = time;
    }
}

void CPlannerAppointment::SetEnd(const CPlannerTime& time, std::optional<CPlannerTimeSpan> length)
{
    // A recurring event changes only its occurrence length, and only when one is given; time is
    // ignored.
    if (m_IsRecurring) {
        if (length) {
            const long long minutes = SpanMinutes(*length);
            m_RecurrenceDuration = static_cast<int32_t>(minutes > INT_MAX ? INT_MAX : (minutes < INT_MIN ? INT_MIN : minutes));
        }
        return;
    }
    // A time before the start makes the old start the end and hands the earlier time to SetStart.
    if (time < m_dateStart) {
        m_dateEnd = m_dateStart;
        SetStart(time);
    } else {
        m_dateEnd = time;
    }
}

// The span is subtracted, so a positive span moves the event earlier. A recurring event moves both
// pattern dates and refreshes day and month from a valid pattern start; a single event keeps its
// length.
void CPlannerAppointment::ShiftBy(const CPlannerTimeSpan& span)
{
    if (m_IsRecurring) {
        m_PatternStartDate -= span;
        m_PatternEndDate -= span;
        if (m_PatternStartDate.IsValid()) {
            m_MonthOfYear = m_PatternStartDate.GetMonth();
            m_DayOfMonth = m_PatternStartDate.GetDay();
        }
        return;
    }
    SetStart(m_dateStart - span, std::nullopt, true);
}

void CPlannerAppointment::SetSelected(bool selected, const CPlannerTime& occurrenceDate)
{
    m_bSelected = selected ? 1 : 0;
    // Deselecting also clears the drawn position and placement; selecting records which occurrence
    // was chosen.
    if (selected) {
        m_SelectedOccurrence = occurrenceDate;
    } else {
        m_iPosX = m_iPosY = 0;
        m_iPlacement = -1;
    }
}

void CPlannerAppointment::ResetReminder()
{
    ResetReminder(CPlannerTime::GetCurrentTime());
}

void CPlannerAppointment::ResetReminder(const CPlannerTime& now)
{
    m_ReminderDismissedUntil = now - CPlannerTimeSpan(1.0);
    m_bReminderShown = 0;
}

// ---------------------------------------------------------------------------
// Comparisons and sorting

int CPlannerAppointment::ComparePriority(const CPlannerAppointment* a, const CPlannerAppointment* b)
{
    // Higher priority sorts first: priorities 5 and 2 give -1.
    if (a->m_Priority > b->m_Priority)
        return -1;
    if (a->m_Priority < b->m_Priority)
        return 1;
    return 0;
}

namespace {

int CompareTimes(const CPlannerTime& a, const CPlannerTime& b)
{
    if (a > b)
        return -1;
    if (a < b)
        return 1;
    return 0;
}

} // namespace

int CPlannerAppointment::CompareNextStart(const CPlannerAppointment* a, const CPlannerAppointment* b)
{
    // One moment serves both events so their next starts are measured alike.
    const CPlannerTime now = CPlannerTime::GetCurrentTime();
    return CompareTimes(a->GetNextStart(now), b->GetNextStart(now));
}

int CPlannerAppointment::CompareForCell(const CPlannerAppointment* a, const CPlannerAppointment* b)
{
    // Two single-day events order by priority; otherwise the shorter duration comes first, and an
    // invalid duration on either side counts as equal.
    if (a->IsSingleDay() && b->IsSingleDay())
        return ComparePriority(a, b);
    const CPlannerTimeSpan da = a->GetDuration();
    const CPlannerTimeSpan db = b->GetDuration();
    if (da.GetStatus() != CPlannerTimeSpan::valid || db.GetStatus() != CPlannerTimeSpan::valid)
        return 0;
    if (da.m_span > db.m_span)
        return 1;
    if (da.m_span < db.m_span)
        return -1;
    return 0;
}

// Shell sort with gaps halving from (n + 1) / 2, for ten events 5, 2, 1. A pair swaps when compare
// gives outOfOrder; with the reversed comparers, ascending puts lower priority or earlier next
// start first. key 1 sorts by next start, any other key by priority. A null always compares equal,
// so it never moves.
void CPlannerAppointment::SortEvents(std::vector<CPlannerAppointment*>& events, bool ascending, int key)
{
    const int n = static_cast<int>(events.size());
    // Next starts are taken once, at one moment, so that the order is consistent.
    std::vector<CPlannerTime> starts;
    if (key == 1) {
        const CPlannerTime now = CPlannerTime::GetCurrentTime();
        starts.resize(events.size());
        for (int i = 0; i < n; ++i)
            if (events[static_cast<size_t>(i)])
                starts[static_cast<size_t>(i)] = events[static_cast<size_t>(i)]->GetNextStart(now);
    }
    const int outOfOrder = ascending ? -1 : 1;
    auto compare = [&](int i, int j) {
        const CPlannerAppointment* a = events[static_cast<size_t>(i)];
        const CPlannerAppointment* b = events[static_cast<size_t>(j)];
        if (a == nullptr || b == nullptr)
            return 0; // empty slots stay where they are
        if (key == 1)
            return CompareTimes(starts[static_cast<size_t>(i)], starts[static_cast<size_t>(j)]);
        return ComparePriority(a, b);
    };
    for (int gap = (n + 1) / 2; gap > 0; gap /= 2) {
        for (int j = gap; j < n; ++j) {
            // The chain below j is already in order, so the first pair in
            // order ends the pass.
            for (int i = j - gap; i >= 0; i -= gap) {
                if (compare(i, i + gap) != outOfOrder)
                    break;
                std::swap(events[static_cast<size_t>(i)], events[static_cast<size_t>(i + gap)]);
                if (key == 1)
                    std::swap(starts[static_cast<size_t>(i)], starts[static_cast<size_t>(i + gap)]);
            }
        }
    }
}

// dynamic_cast makes each element that is not a planner event a null slot; since the sort never
// moves nulls, the events fill exactly their old positions.
void CPlannerAppointment::SortEvents(CExtendedObArray& events, bool ascending, int key)
{
    std::vector<CPlannerAppointment*> list(static_cast<size_t>(events.GetSize()));
    for (int i = 0; i < events.GetSize(); ++i)
        list[static_cast<size_t>(i)] = dynamic_cast<CPlannerAppointment*>(events.GetAt(i));
    SortEvents(list, ascending, key);
    // Elements that are not events were left in place as empty slots.
    for (int i = 0; i < events.GetSize(); ++i)
        if (list[static_cast<size_t>(i)] != nullptr)
            events.SetAt(i, list[static_cast<size_t>(i)]);
}
