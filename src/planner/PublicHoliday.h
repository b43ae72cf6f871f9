#pragma once

// A public holiday: a date, its name and the country that keeps it. Read
// from the holidays table and stored in an events file's "Public Holidays"
// section.

#include "foundation/PlannerTime.h"
#include "planner/FileObject.h"
#include "planner/RecordCodec.h"

#include <string>

class CPublicHoliday : public CRecord<CPublicHoliday>
{
public:
    CPublicHoliday();
    CPublicHoliday(const std::string& country, const CPlannerTime& date, const std::string& name);
    CPublicHoliday(const CPublicHoliday&) = default;
    CPublicHoliday& operator=(const CPublicHoliday&) = default;
    ~CPublicHoliday() override = default;

    // The line is "date,name,country" ("%Y/%m/%d" dates), split at commas
    // and tabs. A date that does not parse becomes the current time; missing
    // fields keep their values. The line is always accepted.
    static constexpr const char* kLineSeparators = ",\t";
    static constexpr bool kInDatabase = false;

    // The stored fields, in line order.
    template <class V, class... R>
    static void Fields(V& v, R&... r)
    {
        v.Date({.name = "date", .line = 0, .format = "%Y/%m/%d"}, r.m_Date...);
        v.Text({"name", 1}, r.m_sHolidayName...);
        v.Text({"country", 2}, r.m_sCountry...);
    }

    CPlannerTime m_Date;
    std::string m_sHolidayName;
    std::string m_sCountry;
};
