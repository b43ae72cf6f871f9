// Occurrence stepping of events.
//
// TO BE COMPLETED: only single events are generated so far. The stepping of
// recurring events (daily, weekly, monthly, monthly by instance, yearly,
// yearly by instance) still has to be written here; until then a recurring
// event yields no occurrence.

#include "planner/AppointmentIterator.h"
#include "planner/PlannerAppointment.h"

bool CPlannerAppointment::FirstOccurrence(CAppointmentIterator& iter, CPlannerTime& start, CPlannerTime& end) const
{
    m_iDayStep = 0;
    iter.m_cursor = iter.m_rangeStart;
    if (!m_IsRecurring) {
        start = m_dateStart;
        end = m_dateEnd;
        return iter.InRange(start, end);
    }
    return false; // TO BE COMPLETED: recurring patterns
}

bool CPlannerAppointment::NextOccurrence(CAppointmentIterator& iter, CPlannerTime& start, CPlannerTime& end) const
{
    (void)iter;
    (void)start;
    (void)end;
    if (!m_IsRecurring)
        return false; // a single event has exactly one occurrence
    return false;     // TO BE COMPLETED: recurring patterns
}
