#pragma once
// Calendar times to the planner's local time: UTC and zoned times convert
// through the C library's local zone; floating times and dates are taken
// as they are written.

#include "foundation/PlannerTime.h"

#include <libical/ical.h>

#include <string>

namespace ics {

// The zone a calendar time is written in; none for floating times.
struct Zone
{
    icaltimezone* zone = nullptr;
    static Zone Utc() { return Zone{icaltimezone_get_utc_timezone()}; }
};

CPlannerTime ToLocal(const icaltimetype& t, const Zone& zone);

// A date or date-time property of a component.
struct Moment
{
    bool present = false;
    bool isDate = false;
    icaltimetype raw = icaltime_null_time();
    Zone zone;
    CPlannerTime local;
};

// Reads the first property of that kind. A TZID the calendar does not
// define and libical does not know is put in unknownZone and the time is
// taken as local.
Moment ReadMoment(icalcomponent* component, icalproperty_kind kind, icalcomponent* calendar,
                  std::string& unknownZone);

// The fewest days the month has in any year (February: 28).
int ShortestMonthLength(int month);

// The other way: a local planner time as a UTC date-time, and a date.
icaltimetype ToUtc(const CPlannerTime& local);
icaltimetype ToDate(const CPlannerTime& local);

} // namespace ics
