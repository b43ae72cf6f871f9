#pragma once

// Date-time value used everywhere in the planner: a count of days since
// midnight of 30 December 1899 (the fraction is the time of day) plus a status.
// Dates before that day follow the same convention as the stored files: the
// integer part counts days backwards, the fraction is still the time of day.
//
// Date parts are computed arithmetically from the day count; nothing here
// calls the C library's time-zone functions except reading the clock, because
// the page and the recurrence generator take dates apart millions of times.

#include <string>

class CPlannerTimeSpan
{
public:
    enum Status { valid = 0, invalid = 1, null = 2 };

    CPlannerTimeSpan() = default;
    CPlannerTimeSpan(double days) : m_span(days) {}
    CPlannerTimeSpan(long days, int hours, int minutes, int seconds);

    double m_span = 0.0;
    Status m_status = valid;

    Status GetStatus() const { return m_status; }
    void SetStatus(Status s) { m_status = s; }
    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24.0; }
    double GetTotalMinutes() const { return m_span * 1440.0; }
    double GetTotalSeconds() const { return m_span * 86400.0; }
    long GetDays() const { return static_cast<long>(m_span); }
    int GetHours() const;
    int GetMinutes() const;
    int GetSeconds() const;
    void SetDateTimeSpan(long days, int hours, int minutes, int seconds);

    operator double() const { return m_span; }
    CPlannerTimeSpan operator+(const CPlannerTimeSpan& o) const { return CPlannerTimeSpan(m_span + o.m_span); }
    CPlannerTimeSpan operator-(const CPlannerTimeSpan& o) const { return CPlannerTimeSpan(m_span - o.m_span); }
    CPlannerTimeSpan operator-() const { return CPlannerTimeSpan(-m_span); }
};

class CPlannerTime
{
public:
    enum Status { valid = 0, invalid = 1, null = 2 };

    double m_dt = 0.0;
    Status m_status = valid;

    CPlannerTime() = default;
    // A day count never turns into a time by accident, nor a time into a number.
    explicit CPlannerTime(double dt) : m_dt(dt) {}
    CPlannerTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
    {
        SetDateTime(year, month, day, hour, minute, second);
    }

    // The local time now, in whole seconds. The only place that reads the clock.
    static CPlannerTime GetCurrentTime();
    static CPlannerTime Null();
    static CPlannerTime Invalid();

    Status GetStatus() const { return m_status; }
    void SetStatus(Status s) { m_status = s; }
    bool IsValid() const { return m_status == valid; }
    bool IsNull() const { return m_status == null; }

    // Impossible parts (month 13, 31 April, hour 24, year outside 100..9999)
    // make the value invalid; the result is 0 on success, 1 otherwise.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

    // Parts; -1 when the value is not valid. Day of week: 1 = Sunday .. 7 = Saturday.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;
    int GetDayOfYear() const;

    // All parts at once (the cheap way when several are needed). False when not valid.
    bool GetParts(int& year, int& month, int& day, int& hour, int& minute, int& second) const;

    // Whole days since 30 December 1899 of the date (time of day dropped).
    long DayNumber() const;
    static CPlannerTime FromDayNumber(long day, double timeOfDay = 0.0);
    // Time of day as a fraction of a day, 0 <= t < 1.
    double TimeOfDay() const;

    // strftime-style codes. A null value gives empty text, an invalid one
    // "Invalid DateTime".
    std::string Format(const char* format = "%Y/%m/%d %H:%M:%S") const;
    std::string Format(const std::string& format) const { return Format(format.c_str()); }
    // "YYYY<sep>MM<sep>DD HH:MM:SS" into out[0..18], the year always with
    // four digits (so that early years read back), fast. False, with nothing
    // written, when the value has no parts or its year has more digits.
    bool FormatFixed(char* out, char dateSeparator) const;

    // Parses the program's own "%Y/%m/%d %H:%M:%S" (and its date-only and
    // minutes-only shortenings), ISO "YYYY-MM-DD[ HH:MM[:SS]]" and the forms
    // of the user's locale that the C library knows. On failure the value
    // becomes invalid and false is returned.
    bool ParseDateTime(const std::string& text);

    explicit operator double() const { return m_dt; }

    bool operator==(const CPlannerTime& o) const
    {
        return m_status == o.m_status && (m_status != valid || m_dt == o.m_dt);
    }
    bool operator!=(const CPlannerTime& o) const { return !(*this == o); }
    bool operator<(const CPlannerTime& o) const { return IsValid() && o.IsValid() && m_dt < o.m_dt; }
    bool operator>(const CPlannerTime& o) const { return IsValid() && o.IsValid() && m_dt > o.m_dt; }
    bool operator<=(const CPlannerTime& o) const { return IsValid() && o.IsValid() && m_dt <= o.m_dt; }
    bool operator>=(const CPlannerTime& o) const { return IsValid() && o.IsValid() && m_dt >= o.m_dt; }

    CPlannerTime operator+(const CPlannerTimeSpan& span) const;
    CPlannerTime operator-(const CPlannerTimeSpan& span) const;
    CPlannerTime& operator+=(const CPlannerTimeSpan& span) { return *this = *this + span; }
    CPlannerTime& operator-=(const CPlannerTimeSpan& span) { return *this = *this - span; }
    CPlannerTimeSpan operator-(const CPlannerTime& o) const;

    // --- shared date helpers ---

    // Sets from parts, lowering the day one by one (not below 28) until it
    // exists in the month; hours, minutes and seconds above 59 become 59 and
    // negative parts 0. Returns the status after setting.
    Status SetClamped(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // Keeps the date, sets the time of day.
    void SetTimeOfDay(int hour, int minute, int second);
    // The date of `date` with the time of day of `time`.
    static CPlannerTime Combine(const CPlannerTime& date, const CPlannerTime& time);
    // The last day (28..31) of the month; 0 for an impossible month.
    static int LastDayOfMonth(int year, int month);
    static bool IsLeapYear(int year);
    // The same time on or before this date whose day of week is `dayOfWeek` (1 = Sunday).
    CPlannerTime StepBackToWeekday(int dayOfWeek) const;
    // This value when valid, otherwise now.
    CPlannerTime ValidOrNow() const;
    // Midnight of the same date.
    CPlannerTime DateOnly() const;
};

// Days since 30 December 1899 of a civil date (proleptic Gregorian), no checks.
long PlannerDaysFromCivil(int year, int month, int day);
// The reverse of PlannerDaysFromCivil.
void PlannerCivilFromDays(long days, int& year, int& month, int& day);
