#pragma once

// An event of the planner: the calendar item plus what the page needs to
// draw it, its events line and database row, and the queries the page, the
// dialogs and the reminder watcher ask of it.

#include "planner/AppointmentIterator.h"
#include "planner/OutlookAppointment.h"
#include "planner/RecordFields.h"

#include <optional>
#include <utility>
#include <string>
#include <vector>

class CExtendedObArray;

class CPlannerAppointment : public COutlookAppointment
{
public:
    CPlannerAppointment();
    CPlannerAppointment(const CPlannerAppointment&) = default;
    CPlannerAppointment& operator=(const CPlannerAppointment&) = default;
    ~CPlannerAppointment() override = default;

    // --- records ---
    // False for a line of fewer than three fields or without a valid start and end.
    [[nodiscard]] bool ReadFromLine(const std::string& line, int formatVersion) override;
    // False for a row without a valid start and end.
    [[nodiscard]] bool LoadFromRecordset(CADORecordset& rs) override;
    // Appends the events line (always the current format); nothing for a
    // deleted event or one whose start or end is not valid.
    void WriteLine(std::string& out, int flag) const override;
    // False (and nothing written) for a deleted event or one whose start or end is not valid.
    [[nodiscard]] bool SaveToRecordset(CADORecordset& rs) const override;
    // Copies every field, run-time ones included.
    CFileObject* Copy(const CFileObject* other) override;
    // A copy that is not selected and has no place on the page.
    CFileObject* Clone() const override;
    // 0 when every stored field is equal, -1 otherwise.
    int CompareValues(const CFileObject* other) const override;
    void ResetFields() override;

    // Editing an event's edges. With a shift, a recurring event's pattern
    // start moves back by it and its length grows by it; keepLength moves a
    // single event as a whole.
    virtual void SetStart(const CPlannerTime& time, std::optional<CPlannerTimeSpan> shift = std::nullopt,
                          bool keepLength = false);
    virtual void SetEnd(const CPlannerTime& time, std::optional<CPlannerTimeSpan> length = std::nullopt);

    // --- queries ---
    bool IsSingleDay() const;
    bool IsBlock() const;
    CPlannerTimeSpan GetDuration() const;
    CPlannerTime GetStartTime() const;
    CPlannerTime GetOccurrenceEnd(std::optional<CPlannerTime> occurrenceStart = std::nullopt) const;
    // Start of the first occurrence from `from` (default now) on; a single
    // event's start. A zero (valid) value when there is none.
    CPlannerTime GetNextStart(std::optional<CPlannerTime> from = std::nullopt) const;
    CPlannerTime GetReminderTime(std::optional<CPlannerTime> from = std::nullopt) const;
    // 0 none, 1 recurring, 2 reminder set, 3 both.
    int GetFlags() const;
    bool IsPublicHoliday() const;
    // Index of the category (case-insensitive), or -1.
    int FindCategory(const std::string& name) const;
    bool IsMovable() const;
    bool IsSelectedOn(const CPlannerTime& date, bool anyDate) const;
    // "2 hours", "3 days overdue": how far the next start is from now.
    std::string GetDueTimeText() const;
    std::string GetDueTimeText(const CPlannerTime& now) const;

    // --- mutators ---
    bool AddCategory(const std::string& name);
    // A new all-day event over the days from start to end (or start alone).
    void InitRange(const CPlannerTime& start, std::optional<CPlannerTime> end = std::nullopt);
    // Moves the event `span` earlier (a negative span moves it later).
    void ShiftBy(const CPlannerTimeSpan& span);
    void SetSelected(bool selected, const CPlannerTime& occurrenceDate = CPlannerTime());
    bool IsSelected() const { return m_bSelected != 0; }
    const CPlannerTime& GetSelectedOccurrence() const { return m_SelectedOccurrence; }
    void ResetReminder();
    void ResetReminder(const CPlannerTime& now);

    void SetPosition(int x, int y)
    {
        m_iPosX = x;
        m_iPosY = y;
    }
    int GetPositionX() const { return m_iPosX; }
    int GetPositionY() const { return m_iPosY; }
    void SetExtent(int cx, int cy)
    {
        m_iExtentX = cx;
        m_iExtentY = cy;
    }
    int GetExtentX() const { return m_iExtentX; }
    int GetExtentY() const { return m_iExtentY; }
    void SetPlacementIndex(int i) { m_iPlacement = i; }
    int GetPlacementIndex() const { return m_iPlacement; }

    // --- occurrences (the stepping lives in AppointmentIterator.cpp) ---
    // Positions the iterator's cursor and yields the first occurrence that
    // touches its range.
    // The date fields of an events line that do not read as dates (which
    // ReadFromLine takes as the current time), as (field name, text) pairs.
    static std::vector<std::pair<std::string, std::string>> UnreadableDates(const std::string& line, int iFormat);

    bool FirstOccurrence(CAppointmentIterator& iter, CPlannerTime& start, CPlannerTime& end) const;
    // The next occurrence; `start` holds the previous one's start on entry.
    bool NextOccurrence(CAppointmentIterator& iter, CPlannerTime& start, CPlannerTime& end) const;

    // --- recurrence pattern (Recurrence.cpp) ---
    // Days per period of the pattern: 1, 7, 31 or 365; 0 when not recurring.
    int PeriodDays() const;
    // Monthly or yearly by instance with an instance set.
    bool IsNth() const;
    // The day test: instance (when IsNth) and DayOfWeekMask.
    bool MatchesDay(const CPlannerTime& date) const;
    // Instance number of `date` within its month for DayOfWeekMask; -1 when
    // it is not the Instance-th matching day. instanceDay receives the day
    // of the month that is (0 when the month has none).
    int InstanceOf(const CPlannerTime& date, int& instanceDay) const;
    // Moves `date` forward (at most a week, using the day-step counter) to a
    // matching day; returns whether it now matches.
    bool StepToMatch(CPlannerTime& date) const;
    // DayOfWeekMask as the word of the recurrence dialog's day list.
    std::string DayWord() const;
    // The reverse of DayWord for "day", "weekday", "weekend day" and the
    // English day names; any other word leaves the mask as it is.
    void SetFromDayWord(const std::string& word);
    // DayOfWeekMask as English day names: " Monday, Wednesday, and Friday".
    std::string DayListText() const;
    // Position of DayOfWeekMask in the day list; -1 (and an assertion
    // report) when the mask names no day.
    int DayWordIndex() const;
    // One sentence describing the pattern.
    std::string RecurrenceToText() const;

    // --- comparisons and sorting ---
    static int ComparePriority(const CPlannerAppointment* a, const CPlannerAppointment* b);
    static int CompareNextStart(const CPlannerAppointment* a, const CPlannerAppointment* b);
    static int CompareForCell(const CPlannerAppointment* a, const CPlannerAppointment* b);
    // Shell sort by key 0 (Priority) or 1 (next start); null slots stay put.
    static void SortEvents(std::vector<CPlannerAppointment*>& events, bool ascending, int key);
    // The same on an owning array whose elements are events.
    static void SortEvents(CExtendedObArray& events, bool ascending, int key);

    // --- process-wide values ---
    // The block size most recently chosen anywhere; new events take it.
    static int GetLastBlockSize();
    static void SetLastBlockSize(int size);
    // The expanded icon folder; icon paths inside it are held as "$(IconDir)...".
    static void SetIconFolder(const std::string& folder);
    static std::string GetIconFolder();
    // Replaces the first case-insensitive occurrence of the icon folder.
    static void ContractIconName(std::string& iconName);

    // A span in whole minutes, rounded half a second away from zero.
    static long long SpanMinutes(const CPlannerTimeSpan& span);

    // --- fields added to the calendar item ---
    mutable int32_t m_iDayStep = 0; // run time: occurrence stepping counter
    int32_t m_iPosX = 0;            // run time: last position on the page
    int32_t m_iPosY = 0;
    int32_t m_iExtentX = 0; // run time: last size on the page
    int32_t m_iExtentY = 0;
    int32_t m_bSelected = 0;   // run time
    int32_t m_iPlacement = -1; // run time: kept for the page objects
    std::string m_ShortText;
    int32_t m_TextStyleSource = 0;
    int32_t m_ImageStyleSource = 0;
    std::string m_IconName;
    int32_t m_DisplayAs = 0;
    int32_t m_BlockSize = 0;
    int32_t m_Style = 17;
    int32_t m_Priority = -1;
    int32_t m_ForceBlock = 0;
    CPlannerTime m_SelectedOccurrence; // run time

    // The stored fields, in the order of the events line (positions of the
    // current format; the older one lacks ShortText).
    template <class V, class... R>
    static void Fields(V& v, R&... r)
    {
        using record::Style;
        constexpr Style quoted = Style::EventQuoted;
        constexpr Style bare = Style::EventBare;
        v.Date({.name = "start", .line = 0, .column = "dateStart", .nullIfMissing = true}, r.m_dateStart...);
        v.Date({.name = "end", .line = 1, .column = "dateEnd", .nullIfMissing = true}, r.m_dateEnd...);
        v.Text({.name = "subject", .line = 2, .column = "Subject", .style = quoted}, r.m_Subject...);
        v.Text({.name = "short text", .line = 3, .column = "ShortText", .style = quoted}, r.m_ShortText...);
        v.Text({.name = "location", .line = 4, .column = "Location", .style = quoted}, r.m_Location...);
        v.Flag({"recurring", 5, "IsRecurring"}, r.m_IsRecurring...);
        v.Flag({"all day", 6, "IsAllDayEvent"}, r.m_IsAllDayEvent...);
        v.Date({"pattern start", 7, "PatternStartDate"}, r.m_PatternStartDate...);
        v.Date({"pattern end", 8, "PatternEndDate"}, r.m_PatternEndDate...);
        v.Int({"day of month", 9, "DayOfMonth"}, r.m_DayOfMonth...);
        v.Int({"month of year", 10, "MonthOfYear"}, r.m_MonthOfYear...);
        v.Int({"day of week mask", 11, "DayOfWeekMask"}, r.m_DayOfWeekMask...);
        v.Int({"recurrence duration", 12, "RecurrenceDuration"}, r.m_RecurrenceDuration...);
        v.Int({"interval", 13, "Interval"}, r.m_Interval...);
        v.Flag({"no end date", 14, "NoEndDate"}, r.m_NoEndDate...);
        v.Int({"occurrences", 15, "Occurrences"}, r.m_Occurrences...);
        v.Flag({"regenerate", 16, "Regenerate"}, r.m_Regenerate...);
        v.Date({"recurrence start time", 17, "RecurrenceStartTime"}, r.m_RecurrenceStartTime...);
        v.Date({"recurrence end time", 18, "RecurrenceEndTime"}, r.m_RecurrenceEndTime...);
        v.Int({"instance", 19, "Instance"}, r.m_Instance...);
        v.Int({"recurrence type", 20, "RecurrenceType"}, r.m_RecurrenceType...);
        v.Text({.name = "billing", .line = 21, .column = "BillingInformation", .style = bare}, r.m_BillingInformation...);
        v.List({.name = "categories", .line = 22, .column = "CategoryList", .style = bare}, r.m_CategoryList...);
        v.Text({.name = "companies", .line = 23, .column = "Companies", .style = bare}, r.m_Companies...);
        v.Date({"creation time", 24, "dateCreationTime"}, r.m_dateCreationTime...);
        v.Int({"duration", 25, "Duration"}, r.m_Duration...);
        v.Date({"modification time", 26, "dateLastModificationTime"}, r.m_dateLastModificationTime...);
        v.Text({.name = "mileage", .line = 27, .column = "Mileage", .style = bare}, r.m_Mileage...);
        v.Int({"reminder minutes", 28, "ReminderMinutesBeforeStart"}, r.m_ReminderMinutesBeforeStart...);
        v.Flag({"reminder sound on", 29, "ReminderPlaySound"}, r.m_ReminderPlaySound...);
        v.Flag({"reminder set", 30, "ReminderSet"}, r.m_ReminderSet...);
        v.Text({.name = "reminder sound", .line = 31, .column = "ReminderSoundFile", .style = quoted},
               r.m_ReminderSoundFile...);
        v.Text({.name = "resources", .line = 32, .column = "Resources", .style = bare}, r.m_Resources...);
        v.Text({.name = "icon", .line = 33, .column = "IconName", .style = bare}, r.m_IconName...);
        // Line fields 34 to 38 hold these three with two older codes.
        v.Custom({"older styles", 34}, kOlderStyles);
        v.Int({"display as", -1, "DisplayAs"}, r.m_DisplayAs...);
        v.Int({"block size", -1, "BlockSize"}, r.m_BlockSize...);
        v.Int({"style", -1, "Style"}, r.m_Style...);
        v.Int({"priority", 39, "Priority"}, r.m_Priority...);
        v.Date({"reminder dismissed until", 40, "ReminderDismissedUntil"}, r.m_ReminderDismissedUntil...);
        v.Int({"text style source", 41, "TextStyleSource"}, r.m_TextStyleSource...);
        v.Bool({"force block", 42, "ForceBlock"}, r.m_ForceBlock...);
        // Missing from a line, it follows the text style source.
        v.Custom({"image style source", 43}, kImageStyleSourceLine);
        v.Int({"image style source", -1, "ImageStyleSource"}, r.m_ImageStyleSource...);
        v.Text({.name = "body", .line = 44, .column = "Body", .style = Style::EventBody}, r.m_Body...);
    }

private:
    static const record::Hooks<CPlannerAppointment> kOlderStyles;
    static const record::Hooks<CPlannerAppointment> kImageStyleSourceLine;

    void ClampPattern();

public:
    // --- the event that stands for a public holiday (PublicHoliday.cpp) ---
    // An all-day event on the holiday's date (to 23:59:59) with the
    // holiday's name as Subject, its country as Location and the single
    // category "Public Holidays".
    explicit CPlannerAppointment(const class CPublicHoliday& holiday);
};
