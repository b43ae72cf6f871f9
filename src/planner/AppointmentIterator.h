#pragma once

// Cursor over the occurrences of one event within a date range. The event
// itself does the stepping (CPlannerAppointment::FirstOccurrence and
// NextOccurrence); the iterator holds the range, the cursor and, for the
// length of one pass, the event's pattern taken apart into day numbers so
// that each step is plain integer arithmetic.

#include "foundation/PlannerTime.h"

#include <cstdint>

class CAppointmentIterator
{
public:
    CAppointmentIterator() = default;
    CAppointmentIterator(const CPlannerTime& rangeStart, const CPlannerTime& rangeEnd)
        : m_rangeStart(rangeStart), m_rangeEnd(rangeEnd), m_cursor(rangeStart)
    {
    }
    virtual ~CAppointmentIterator() = default;

    // Sets the range; the cursor starts at its beginning.
    void SetRange(const CPlannerTime& rangeStart, const CPlannerTime& rangeEnd)
    {
        m_rangeStart = rangeStart;
        m_rangeEnd = rangeEnd;
        m_cursor = rangeStart;
        m_pattern.ready = false;
    }

    // An occurrence (start, end) touches the range when it starts or ends
    // inside it, or covers it entirely.
    bool InRange(const CPlannerTime& start, const CPlannerTime& end) const
    {
        return (m_rangeStart <= start && start < m_rangeEnd) || (m_rangeStart <= end && end < m_rangeEnd) ||
               (start < m_rangeStart && end > m_rangeEnd);
    }

    // Candidate days, weeks or months looked at since the last
    // FirstOccurrence; shows that a pass stays bounded.
    long long GetSteps() const { return m_steps; }

    CPlannerTime m_rangeStart;
    CPlannerTime m_rangeEnd;
    CPlannerTime m_cursor; // start of the occurrence yielded last

    // The pattern of the event being walked, prepared by FirstOccurrence.
    struct Pattern
    {
        bool ready = false;
        bool empty = true;     // no occurrence at all
        int type = 0;          // RecurrenceType
        int mask = 0;          // DayOfWeekMask, 0..127
        int instance = 0;      // 0..5
        int dayOfMonth = 0;    // 1.. (above the month's length means its last day)
        int monthOfYear = 0;   // 1..12
        int startDayOfMonth = 0; // day of PatternStartDate
        long long interval = 1;  // >= 1
        long firstDay = 0;       // day number of PatternStartDate
        long long firstMonth = 0; // year * 12 + month - 1 of PatternStartDate
        long limitDay = 0;        // no occurrence starts on or after this day
        double timeOfDay = 0.0;   // of RecurrenceStartTime
        CPlannerTimeSpan length;  // from an occurrence's start to its end
        CPlannerTime patternEnd;  // checked when bounded
        bool bounded = false;     // NoEndDate is 0
        bool endInclusive = false; // an occurrence may start exactly at the end
    };
    Pattern m_pattern;
    long long m_steps = 0;
};
