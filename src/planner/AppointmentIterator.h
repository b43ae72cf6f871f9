#pragma once

// Cursor over the occurrences of one event within a date range. The event
// itself does the stepping (CPlannerAppointment::FirstOccurrence and
// NextOccurrence); the iterator holds the range and the cursor.

#include "foundation/PlannerTime.h"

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
    }

    // An occurrence (start, end) touches the range when it starts or ends
    // inside it, or covers it entirely.
    bool InRange(const CPlannerTime& start, const CPlannerTime& end) const
    {
        return (m_rangeStart <= start && start < m_rangeEnd) || (m_rangeStart <= end && end < m_rangeEnd) ||
               (start < m_rangeStart && end > m_rangeEnd);
    }

    CPlannerTime m_rangeStart;
    CPlannerTime m_rangeEnd;
    CPlannerTime m_cursor;
};
