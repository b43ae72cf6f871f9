#pragma once
// The values a recurrence pattern stores. They are kept as these integers in
// planner files and databases; the names are for the code only.

// RecurrenceType. 4 and anything above 6 give no occurrences.
enum RecurrenceKind : int {
    kRecursDaily = 0,
    kRecursWeekly = 1,
    kRecursMonthly = 2,
    kRecursMonthNth = 3,
    kRecursYearly = 5,
    kRecursYearNth = 6,
};

// DayOfWeekMask: bit 0 Sunday ... bit 6 Saturday; these values have a
// meaning of their own.
constexpr int kDayMaskAnyDay = 0;
constexpr int kDayMaskWeekdays = 62; // Monday to Friday
constexpr int kDayMaskWeekend = 65;  // Saturday and Sunday
constexpr int kDayMaskLastDay = 127; // all seven bits: the month's last day only
