/*
 * Stores a date and time as a day count from day 0, whose fraction is the time of day; for
 * negative days the fraction counts forward from the day's start even though the number moves away
 * from zero. Decompose turns a stored number into a civil day and rounded seconds, Compose builds
 * one back, and the civil conversion functions map day numbers to year, month and day; the
 * getters, formatters and operators go through these. Each value also carries a valid, invalid or
 * null status, and the getters return -1 for anything not valid. Spans are plain signed day
 * counts.
 */
#include "foundation/PlannerTime.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <vector>

namespace {

constexpr long kEpochOffset = 25569; // days from 1899-12-30 to 1970-01-01
// Years 100 to 9999 are the only ones SetDateTime accepts; the day range derived from them bounds
// Decompose, FromDayNumber and operator+.
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;
// Values outside this range are not representable as a valid date.
const long kMinDay = PlannerDaysFromCivil(kMinYear, 1, 1);
const long kMaxDay = PlannerDaysFromCivil(kMaxYear, 12, 31);

// Splits a day count into civil day and whole seconds of the day, rounded to
// the nearest second (a value a hair below midnight is the next midnight).
bool Decompose(double dt, long& day, long& secs)
{
    // One day of slack is allowed each way because rounding can still move the day; the exact
    // range is tested after rounding. NaN and infinities fail here.
    if (!std::isfinite(dt) || dt < kMinDay - 1 || dt > kMaxDay + 1)
        return false;
    double whole = std::trunc(dt);
    // For negative values the fraction is taken as positive: -1.25 gives day -1 and 0.25, so 6:00
    // on day -1.
    double frac = std::fabs(dt - whole);
    day = static_cast<long>(whole);
    // Half away from zero, as lround, without the library call: the value
    // is below 86400, so its whole part and the rest are exact.
    const double x = frac * 86400.0;
    secs = static_cast<long>(x);
    if (x - static_cast<double>(secs) >= 0.5)
        ++secs;
    // A fraction within half a second of 1 rounds to 86400 seconds, the next midnight: 0.9999999
    // gives day 1, second 0.
    if (secs >= 86400) {
        secs -= 86400;
        ++day;
    }
    return day >= kMinDay && day <= kMaxDay;
}

double Compose(long day, double timeOfDay)
{
    // Inverse of Decompose: for negative days the time is subtracted, so day -1 at 6:00 is stored
    // as -1.25, not -0.75.
    return day >= 0 ? day + timeOfDay : day - timeOfDay;
}

} // namespace

// Howard Hinnant's days_from_civil, shifted to the 1899-12-30 epoch.
long PlannerDaysFromCivil(int year, int month, int day)
{
    // Years run from March, so January and February count to the previous year and the leap day
    // falls last. Worked: year 1970, month 1, day 1 gives y 1969, era 4, yoe 369, mp 10, doy 306,
    // doe 135080; 4 eras of 146097 days plus 135080 minus 719468 is 0, and the offset makes it
    // 25569.
    long y = year - (month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long mp = (month + 9) % 12;
    const long doy = (153 * mp + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + kEpochOffset;
}

void PlannerCivilFromDays(long days, int& year, int& month, int& day)
{
    // Inverse of PlannerDaysFromCivil: shifts to the March-based count, splits it into 400-year
    // eras of 146097 days, and moves January and February back into the following civil year.
    long z = days - kEpochOffset + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long y = yoe + era * 400;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2 ? 1 : 0));
}

// ---------------------------------------------------------------- spans

CPlannerTimeSpan::CPlannerTimeSpan(long days, int hours, int minutes, int seconds)
{
    SetDateTimeSpan(days, hours, minutes, seconds);
}

void CPlannerTimeSpan::SetDateTimeSpan(long days, int hours, int minutes, int seconds)
{
    // Each part is converted to days and added, so parts beyond their usual range are accepted: 1
    // day and 30 hours give 2.25.
    m_span = days + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
    m_status = valid;
}

int CPlannerTimeSpan::GetHours() const
{
    // Total seconds are rounded first, then reduced to the unit; for negative spans C++ division
    // keeps the sign: -1.25 days gives -30 whole hours, so -6.
    long long total = std::llround(m_span * 86400.0);
    return static_cast<int>((total / 3600) % 24);
}

int CPlannerTimeSpan::GetMinutes() const
{
    long long total = std::llround(m_span * 86400.0);
    return static_cast<int>((total / 60) % 60);
}

int CPlannerTimeSpan::GetSeconds() const
{
    long long total = std::llround(m_span * 86400.0);
    return static_cast<int>(total % 60);
}

// ---------------------------------------------------------------- values

CPlannerTime CPlannerTime::GetCurrentTime()
{
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    // localtime may report second 60 during a leap second, which SetDateTime would reject, so it
    // is held at 59.
    return CPlannerTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                        tm.tm_sec > 59 ? 59 : tm.tm_sec);
}

CPlannerTime CPlannerTime::Null()
{
    CPlannerTime t;
    t.m_status = null;
    return t;
}

CPlannerTime CPlannerTime::Invalid()
{
    CPlannerTime t;
    t.m_status = invalid;
    return t;
}

bool CPlannerTime::IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int CPlannerTime::LastDayOfMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1 to 12 gives 0 instead of reading outside the table.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int CPlannerTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // Every part is checked before anything is stored; a rejected call leaves the value invalid at
    // 0.0 and returns 1, success returns 0.
    if (year < kMinYear || year > kMaxYear || month < 1 || month > 12 || day < 1 ||
        day > LastDayOfMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59) {
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    long d = PlannerDaysFromCivil(year, month, day);
    m_dt = Compose(d, (hour * 3600 + minute * 60 + second) / 86400.0);
    m_status = valid;
    return 0;
}

bool CPlannerTime::GetParts(int& year, int& month, int& day, int& hour, int& minute, int& second) const
{
    long d, secs;
    // Null and invalid values, and stored numbers outside the supported years, give false with the
    // year, month and day outputs untouched.
    if (m_status != valid || !Decompose(m_dt, d, secs))
        return false;
    PlannerCivilFromDays(d, year, month, day);
    hour = static_cast<int>(secs / 3600);
    minute = static_cast<int>((secs / 60) % 60);
    second = static_cast<int>(secs % 60);
    return true;
}

int CPlannerTime::GetYear() const
{
    int y, mo, d, h, mi, s;
    return GetParts(y, mo, d, h, mi, s) ? y : -1;
}

int CPlannerTime::GetMonth() const
{
    int y, mo, d, h, mi, s;
    return GetParts(y, mo, d, h, mi, s) ? mo : -1;
}

int CPlannerTime::GetDay() const
{
    int y, mo, d, h, mi, s;
    return GetParts(y, mo, d, h, mi, s) ? d : -1;
}

int CPlannerTime::GetHour() const
{
    long d, secs;
    return m_status == valid && Decompose(m_dt, d, secs) ? static_cast<int>(secs / 3600) : -1;
}

int CPlannerTime::GetMinute() const
{
    long d, secs;
    return m_status == valid && Decompose(m_dt, d, secs) ? static_cast<int>((secs / 60) % 60) : -1;
}

int CPlannerTime::GetSecond() const
{
    long d, secs;
    return m_status == valid && Decompose(m_dt, d, secs) ? static_cast<int>(secs % 60) : -1;
}

int CPlannerTime::GetDayOfWeek() const
{
    long d, secs;
    // Worked: day 1 gives 7 % 7 + 1 = 1 (Sunday), day -1 gives 6 (Friday); the added 7 lifts C++'s
    // negative remainder back into 0 to 6.
    if (m_status != valid || !Decompose(m_dt, d, secs))
        return -1;
    // Day 0, 30 December 1899, was a Saturday (7).
    return static_cast<int>(((d + 6) % 7 + 7) % 7) + 1;
}

int CPlannerTime::GetDayOfYear() const
{
    long d, secs;
    if (m_status != valid || !Decompose(m_dt, d, secs))
        return -1;
    int y, mo, dd;
    PlannerCivilFromDays(d, y, mo, dd);
    // Days since the first day of the same year, plus 1, so that first day is 1.
    return static_cast<int>(d - PlannerDaysFromCivil(y, 1, 1)) + 1;
}

long CPlannerTime::DayNumber() const
{
    // The status is not consulted here; only the stored number is decomposed.
    long d = 0, secs = 0;
    Decompose(m_dt, d, secs);
    return d;
}

CPlannerTime CPlannerTime::FromDayNumber(long day, double timeOfDay)
{
    // The number is composed first and only then marked invalid when the day is outside the
    // supported years, so the raw value is kept.
    CPlannerTime t(Compose(day, timeOfDay));
    if (day < kMinDay || day > kMaxDay)
        t.m_status = invalid;
    return t;
}

double CPlannerTime::TimeOfDay() const
{
    long d = 0, secs = 0;
    Decompose(m_dt, d, secs);
    // Rounded seconds of the day as a fraction, non-negative even for days before day 0.
    return secs / 86400.0;
}

std::string CPlannerTime::Format(const char* format) const
{
    // Null gives empty text and any other non-valid value the fixed text below, before the format
    // is looked at.
    if (m_status == null)
        return std::string();
    int y, mo, d, h, mi, s;
    if (!GetParts(y, mo, d, h, mi, s))
        return "Invalid DateTime";
    if (format == nullptr || *format == '\0')
        return std::string();
    std::tm tm {};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // Day of week and day of year are filled in so codes such as %A and %j work without mktime;
    // tm_isdst -1 leaves daylight saving unknown.
    tm.tm_wday = GetDayOfWeek() - 1;
    tm.tm_yday = GetDayOfYear() - 1;
    tm.tm_isdst = -1;
    // "%#d", "%#H", "%#I" and the like mean "without leading zero"; the C
    // library here ignores "#" for numbers, its "-" flag does that.
    std::string codes(format);
    // The index skips the character after each '%', so "%%#" stays a literal percent sign followed
    // by '#'.
    for (size_t i = 0; i + 1 < codes.size(); ++i) {
        if (codes[i] != '%')
            continue;
        if (codes[i + 1] == '#')
            codes[i + 1] = '-';
        ++i;
    }
    // strftime returns 0 both when the buffer is too small and when the result is empty, so the
    // buffer grows fourfold up to six times; a format that yields nothing ends as empty text.
    std::vector<char> buf(64 + codes.size() * 8);
    for (int attempt = 0; attempt < 6; ++attempt) {
        size_t n = std::strftime(buf.data(), buf.size(), codes.c_str(), &tm);
        if (n > 0)
            return std::string(buf.data(), n);
        buf.resize(buf.size() * 4);
    }
    return std::string();
}

bool CPlannerTime::FormatFixed(char* out, char dateSeparator) const
{
    int y, mo, d, h, mi, s;
    // Writes exactly 19 characters, year, month, day with the given separator, then
    // hour:minute:second, and no terminating zero, so out needs room for 19. A non-valid value
    // writes nothing and gives false.
    if (!GetParts(y, mo, d, h, mi, s) || y < 0 || y > 9999)
        return false;
    auto two = [out](int at, int v) {
        out[at] = static_cast<char>('0' + v / 10);
        out[at + 1] = static_cast<char>('0' + v % 10);
    };
    // Two digits at a time: year 2024 is written as 20, then 24.
    two(0, y / 100);
    two(2, y % 100);
    out[4] = dateSeparator;
    two(5, mo);
    out[7] = dateSeparator;
    two(8, d);
    out[10] = ' ';
    two(11, h);
    out[13] = ':';
    two(14, mi);
    out[16] = ':';
    two(17, s);
    return true;
}

namespace {

const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

// At most maxDigits digits are read, so extra digits stay for the caller to reject; value is reset
// to 0 and false means no digit was found.
bool ReadNumber(const char*& p, int maxDigits, int& value)
{
    int n = 0;
    value = 0;
    while (n < maxDigits && std::isdigit(static_cast<unsigned char>(*p))) {
        value = value * 10 + (*p - '0');
        ++p;
        ++n;
    }
    return n > 0;
}

// "HH:MM[:SS][ AM|PM]" at p; advances p.
bool ReadTime(const char*& p, int& h, int& mi, int& s)
{
    const char* q = p;
    s = 0;
    // Hour and minute are required, seconds optional; p only moves once the whole time has been
    // read.
    if (!ReadNumber(q, 2, h) || *q != ':')
        return false;
    ++q;
    if (!ReadNumber(q, 2, mi))
        return false;
    if (*q == ':') {
        ++q;
        if (!ReadNumber(q, 2, s))
            return false;
        if (*q == '.') { // fractional seconds are dropped
            ++q;
            while (std::isdigit(static_cast<unsigned char>(*q)))
                ++q;
        }
    }
    const char* r = SkipBlanks(q);
    if ((r[0] == 'A' || r[0] == 'a' || r[0] == 'P' || r[0] == 'p') && (r[1] == 'M' || r[1] == 'm')) {
        bool pm = r[0] == 'P' || r[0] == 'p';
        // AM/PM needs an hour from 1 to 12: 12 AM becomes 0, 12 PM stays 12, 1 PM becomes 13.
        if (h < 1 || h > 12)
            return false;
        h = h % 12 + (pm ? 12 : 0);
        q = r + 2;
    }
    p = q;
    return true;
}

} // namespace

bool CPlannerTime::ParseDateTime(const std::string& text)
{
    const char* p = SkipBlanks(text.c_str());
    // The defaults are day 0 at midnight, so a time alone lands on day 0.
    int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
    bool haveDate = false, haveTime = false;

    // The program's own form and ISO dates: year first.
    {
        const char* q = p;
        int yy, mm, dd;
        // Exactly four year digits, then '/' or '-', with the same separator again between month
        // and day; an ISO 'T' before the time is skipped.
        if (ReadNumber(q, 4, yy) && q - p == 4 && (*q == '/' || *q == '-')) {
            char sep = *q++;
            if (ReadNumber(q, 2, mm) && *q == sep) {
                ++q;
                if (ReadNumber(q, 2, dd)) {
                    y = yy;
                    mo = mm;
                    d = dd;
                    haveDate = true;
                    p = q;
                    if (*p == 'T')
                        ++p;
                }
            }
        }
    }
    const char* q = SkipBlanks(p);
    if (*q != '\0') {
        int hh, mm, ss;
        const char* t = q;
        // A time counts only when nothing but blanks follows it.
        if (ReadTime(t, hh, mm, ss) && *SkipBlanks(t) == '\0') {
            h = hh;
            mi = mm;
            s = ss;
            haveTime = true;
            q = SkipBlanks(t);
        }
    }
    // This path succeeds only when the whole text was consumed; otherwise the formats below read
    // the text again from its start.
    if ((haveDate || haveTime) && *q == '\0')
        return SetDateTime(y, mo, d, h, mi, s) == 0;

    // The forms of the user's locale, as far as the C library knows them.
    const char* formats[] = {nl_langinfo(D_T_FMT), nl_langinfo(D_FMT), nl_langinfo(T_FMT), "%x %X", "%x %H:%M",
                             "%d/%m/%Y %H:%M:%S", "%d/%m/%Y", "%B %d %Y", "%d %B %Y"};
    for (const char* f : formats) {
        if (f == nullptr || *f == '\0')
            continue;
        std::tm tm {};
        tm.tm_year = 1899 - 1900;
        tm.tm_mon = 11;
        tm.tm_mday = 30;
        // Fields a format lacks keep the day-0 defaults set above; the first format that consumes
        // everything but trailing blanks decides the result.
        const char* end = strptime(text.c_str(), f, &tm);
        if (end != nullptr && *SkipBlanks(end) == '\0')
            return SetDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                               tm.tm_sec > 59 ? 59 : tm.tm_sec) == 0;
    }
    // No form matched: the value is left invalid at 0.0.
    m_dt = 0.0;
    m_status = invalid;
    return false;
}

CPlannerTime CPlannerTime::operator+(const CPlannerTimeSpan& span) const
{
    // A null or invalid time is returned unchanged; only a valid time with an invalid span gives
    // Invalid().
    if (m_status != valid)
        return *this;
    if (span.m_status != CPlannerTimeSpan::valid)
        return Invalid();
    // Work in linear time so that spans cross day 0 correctly for dates
    // before 1899 (whose fraction counts forward within a backward day).
    long d, secs;
    if (!Decompose(m_dt, d, secs))
        return Invalid();
    // Worked: day -1 at 6:00 is linear -0.75; plus 0.5 gives -0.25, floor -1 and fraction 0.75,
    // stored as -1.75, day -1 at 18:00. Adding to the stored -1.25 directly would give -0.75, read
    // back as day 0.
    double linear = d + secs / 86400.0 + span.m_span;
    double day = std::floor(linear);
    double frac = linear - day;
    // A result beyond the supported years is Invalid() rather than a wrapped date.
    if (day < kMinDay || day > kMaxDay)
        return Invalid();
    return CPlannerTime(Compose(static_cast<long>(day), frac));
}

CPlannerTime CPlannerTime::operator-(const CPlannerTimeSpan& span) const
{
    // Subtraction adds the negated span, so the same status and range checks apply.
    return *this + CPlannerTimeSpan(-span.m_span);
}

CPlannerTimeSpan CPlannerTime::operator-(const CPlannerTime& o) const
{
    CPlannerTimeSpan r;
    if (m_status != valid || o.m_status != valid) {
        r.m_status = CPlannerTimeSpan::invalid;
        return r;
    }
    // Both values are made linear before subtracting: -1.25 (day -1, 6:00) counts as -0.75, so its
    // distance to 0.25 is exactly one day.
    auto linear = [](double dt) {
        double whole = std::trunc(dt);
        return whole + std::fabs(dt - whole);
    };
    r.m_span = linear(m_dt) - linear(o.m_dt);
    return r;
}

CPlannerTime::Status CPlannerTime::SetClamped(int year, int month, int day, int hour, int minute, int second)
{
    auto clamp59 = [](int v) { return v < 0 ? 0 : (v > 59 ? 59 : v); };
    hour = hour < 0 ? 0 : (hour > 59 ? 59 : hour);
    minute = clamp59(minute);
    second = clamp59(second);
    if (day < 0)
        day = 0;
    if (month < 0)
        month = 0;
    if (year < 0)
        year = 0;
    // Worked: day 31 in a 30-day month becomes 30; in February of a common year 31, 30 and 29 fail
    // and 28 is set. The status of the last attempt is returned, so a bad month or year still ends
    // invalid.
    while (SetDateTime(year, month, day, hour, minute, second) != 0 && day > 28)
        --day;
    return m_status;
}

void CPlannerTime::SetTimeOfDay(int hour, int minute, int second)
{
    int y, mo, d, h, mi, s;
    // Only a valid value changes; the date is kept, and an out-of-range time makes the whole value
    // invalid.
    if (GetParts(y, mo, d, h, mi, s))
        SetDateTime(y, mo, d, hour, minute, second);
}

CPlannerTime CPlannerTime::Combine(const CPlannerTime& date, const CPlannerTime& time)
{
    // The first argument that is not valid is returned as it is, keeping its null or invalid
    // status.
    if (!date.IsValid())
        return date;
    if (!time.IsValid())
        return time;
    // The day of date joined with the rounded time of day of time.
    return FromDayNumber(date.DayNumber(), time.TimeOfDay());
}

CPlannerTime CPlannerTime::StepBackToWeekday(int dayOfWeek) const
{
    int dow = GetDayOfWeek();
    // Non-valid values and a weekday outside 1 (Sunday) to 7 give the value back unchanged.
    if (dow < 0 || dayOfWeek < 1 || dayOfWeek > 7)
        return *this;
    // Days to step back, 0 to 6: from weekday 4, weekday 2 is 2 days back, weekday 5 is 6, and
    // weekday 4 itself is 0.
    int back = (dow - dayOfWeek + 7) % 7;
    return *this - CPlannerTimeSpan(static_cast<double>(back));
}

CPlannerTime CPlannerTime::ValidOrNow() const
{
    return IsValid() ? *this : GetCurrentTime();
}

CPlannerTime CPlannerTime::DateOnly() const
{
    // Null and invalid values are returned unchanged; a valid one is rebuilt from its day number
    // alone through FromDayNumber.
    if (!IsValid())
        return *this;
    return FromDayNumber(DayNumber());
}
