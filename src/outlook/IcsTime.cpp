/*
 * Converts between libical times and planner times. ReadMoment reads a date or date-time property
 * and resolves its TZID, first in the calendar and then among libical's built-in zones. It passes
 * the time and zone to ToLocal, which converts zoned and UTC times into the C library's local
 * time. ToUtc and ToDate go the other way, for writing.
 */
#include "outlook/IcsTime.h"

#include <ctime>

namespace ics {

namespace {

// Uses the fields as written, with no zone conversion; a date gets no time of day.
CPlannerTime FromParts(const icaltimetype& t)
{
    CPlannerTime local;
    if (t.is_date)
        local.SetDate(t.year, t.month, t.day);
    else
        local.SetDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
    return local;
}

} // namespace

CPlannerTime ToLocal(const icaltimetype& t, const Zone& zone)
{
    if (icaltime_is_null_time(t))
        return CPlannerTime::Invalid();
    // Years the C library cannot place in a zone are taken as written.
    if (t.is_date || t.year < 1902 || t.year > 2999)
        return FromParts(t);
    // UTC times use libical's UTC zone. Other times use the property's zone, and with none
    // (floating, or an unknown TZID) the fields are used as written.
    icaltimezone* from = icaltime_is_utc(t) ? icaltimezone_get_utc_timezone() : zone.zone;
    if (from == nullptr)
        return FromParts(t);
    // localtime_r fills the caller's struct rather than shared storage.
    const time_t seconds = icaltime_as_timet_with_zone(t, from);
    struct tm parts {};
    if (localtime_r(&seconds, &parts) == nullptr)
        return CPlannerTime::Invalid();
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    return CPlannerTime(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                        parts.tm_sec);
}

Moment ReadMoment(icalcomponent* component, icalproperty_kind kind, icalcomponent* calendar,
                  std::string& unknownZone)
{
    Moment m;
    icalproperty* prop = icalcomponent_get_first_property(component, kind);
    if (prop == nullptr)
        return m;
    icalvalue* value = icalproperty_get_value(prop);
    if (value == nullptr)
        return m;
    icaltimetype t;
    switch (icalvalue_isa(value)) {
    case ICAL_DATE_VALUE: t = icalvalue_get_date(value); break;
    case ICAL_DATETIME_VALUE: t = icalvalue_get_datetime(value); break;
    default: return m;
    }
    // A null or invalid time returns the Moment with present left false.
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
        return m;
    if (!t.is_date && !icaltime_is_utc(t)) {
        if (icalparameter* tzid = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER)) {
            const char* name = icalparameter_get_tzid(tzid);
            if (name != nullptr) {
                // A VTIMEZONE defined in the calendar is preferred over libical's built-in zone of
                // the same name.
                icaltimezone* zone = calendar != nullptr ? icalcomponent_get_timezone(calendar, name) : nullptr;
                if (zone == nullptr)
                    zone = icaltimezone_get_builtin_timezone(name);
                // Only the last unknown name is kept. The time keeps a null zone, so ToLocal uses
                // its fields as written.
                if (zone == nullptr)
                    unknownZone = name;
                m.zone.zone = zone;
            }
        }
    } else if (icaltime_is_utc(t)) {
        m.zone = Zone::Utc();
    }
    m.raw = t;
    m.isDate = t.is_date != 0;
    m.local = ToLocal(t, m.zone);
    // present is false when the conversion failed.
    m.present = m.local.IsValid();
    return m;
}

int ShortestMonthLength(int month)
{
    switch (month) {
    case 2: return 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    default: return 31;
    }
}

icaltimetype ToUtc(const CPlannerTime& local)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!local.GetParts(y, mo, d, h, mi, s))
        return icaltime_null_time();
    struct tm parts {};
    parts.tm_year = y - 1900;
    parts.tm_mon = mo - 1;
    parts.tm_mday = d;
    parts.tm_hour = h;
    parts.tm_min = mi;
    parts.tm_sec = s;
    // A value of -1 lets mktime decide whether daylight time applies on that local date.
    parts.tm_isdst = -1;
    const time_t seconds = mktime(&parts);
    return icaltime_from_timet_with_zone(seconds, 0, icaltimezone_get_utc_timezone());
}

icaltimetype ToDate(const CPlannerTime& local)
{
    // Starting from the null date keeps is_date set, so the value is written as a date.
    icaltimetype t = icaltime_null_date();
    t.year = local.GetYear();
    t.month = local.GetMonth();
    t.day = local.GetDay();
    return t;
}

} // namespace ics
