#pragma once
// Reads the user's calendar, an iCalendar (RFC 5545) file, into events.
// Each VEVENT becomes one event with the calendar-item fields the planner
// keeps; its RRULE becomes the planner's recurrence pattern when the
// pattern can say exactly the same, otherwise the event comes in once, as
// it first occurs, and the log says why.

#include "outlook/ErrorObject.h"
#include "outlook/IcsTime.h"
#include "planner/PlannerAppointment.h"
#include "planner/PlannerData.h"

#include "foundation/ExtendedObject.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class COutlookInterface : public CErrorObject
{
public:
    // A calendar is a text file; anything larger is not one we can use.
    static constexpr std::uintmax_t kMaxFileBytes = 32u << 20;
    static constexpr int kMaxEvents = 200000;
    // How far a rule is followed to find its n-th occurrence, and how many
    // occurrences are compared with the rule's own expansion.
    static constexpr int kMaxCount = 100000;
    static constexpr int kCheckedOccurrences = 1000;
    static constexpr int kCheckedYears = 8;

    COutlookInterface() = default;
    explicit COutlookInterface(std::string calendarFile) : m_sCalendarFile(std::move(calendarFile)) {}

    void SetCalendarFile(const std::string& path) { m_sCalendarFile = path; }
    [[nodiscard]] const std::string& GetCalendarFile() const { return m_sCalendarFile; }

    // Appends an event per VEVENT of the calendar file to `list`, testing
    // `cancel` before each. True when no error was recorded; after an error
    // the events read so far stay in the list.
    bool ImportCalendar(CTypedPtrArray<CPlannerAppointment>& list, const std::atomic<int>& cancel);
    // The same for calendar text already in memory.
    bool ImportText(const std::string& text, CTypedPtrArray<CPlannerAppointment>& list,
                    const std::atomic<int>& cancel);

    // The moment the import is taken at (by default, when it runs): the
    // reminder of an event already over by then comes in dismissed.
    void SetImportTime(const CPlannerTime& now) { m_importTime = now; }

    // The reader the events data's worker runs (CPlannerData::SetCalendarReader):
    // a fresh interface per import, its notes in the log, its message as the error.
    static CPlannerData::CalendarReader Reader();

    // What was imported differently from the calendar: rules taken as single
    // events, exceptions and extra dates skipped, unknown time zones. Each
    // line is also written to the log.
    [[nodiscard]] const std::vector<std::string>& GetNotes() const { return m_notes; }

    // The categories of an imported item: the CATEGORIES texts split at
    // commas, blanks before a name skipped, "|" removed (it separates the
    // stored list), then "Outlook" unless a text names it in any case. A
    // calendar this program wrote keeps its categories as they were.
    static std::vector<std::string> CategoriesFrom(const std::vector<std::string>& texts, bool markOutlook = true);

private:
    bool MapEvent(icalcomponent* vevent, icalcomponent* calendar, CPlannerAppointment& ev);
    void ReadAlarms(icalcomponent* vevent, CPlannerAppointment& ev, int durationMinutes, const CPlannerTime& start);
    void ReadRule(icalcomponent* vevent, const ics::Moment& start, CPlannerAppointment& ev);
    void Note(const std::string& subject, const std::string& text);

    std::string m_sCalendarFile;
    bool m_bOwnCalendar = false;
    std::optional<CPlannerTime> m_importTime;
    CPlannerTime m_now;
    std::vector<std::string> m_notes;
};
