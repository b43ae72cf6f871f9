#pragma once
// Writes a planner's events as an iCalendar (RFC 5545) calendar, so any
// calendar program can read them: one VEVENT per event, its pattern as an
// RRULE that gives the very same dates, its reminder as a VALARM. Times are
// local (floating), as the planner keeps them.

#include "planner/PlannerAppointment.h"

#include <string>
#include <vector>

namespace icsexport {

// The PRODID the calendar is written with; a calendar carrying it came from
// this program, and its categories come back as they were written.
inline constexpr const char* kProductId = "-//Brevant//Tavora 2.x//EN";

// The RRULE of a recurring event's pattern, or empty when no rule gives the
// same dates (such an event is written with its occurrences as RDATEs).
std::string RuleOf(const CPlannerAppointment& ev);

struct Result
{
    std::string text;
    int written = 0;
    std::vector<std::string> notes; // events written differently, and why
};

// Events touching [from, to); deleted events are never written. `stamp`
// is the DTSTAMP of every event (UTC).
Result WriteCalendar(const std::vector<const CPlannerAppointment*>& events, const CPlannerTime& from,
                     const CPlannerTime& to, const CPlannerTime& stamp);

} // namespace icsexport
