#pragma once

// The holidays table: one holiday a line, "country<TAB>%Y/%m/%d<TAB>name".

#include "foundation/ExtendedObject.h"
#include "foundation/XFile.h"
#include "planner/PublicHoliday.h"

#include <string>
#include <vector>

class CHolidayFile : public CXFile
{
public:
    CHolidayFile() = default;
    ~CHolidayFile() override = default;

    // The first field is a country (listed once, whatever its letter case);
    // a line with three fields is also a holiday. Always true.
    bool ProcessLine(const std::string& line) override;

    const std::vector<std::string>& GetCountries() const { return m_Countries; }
    const CTypedPtrArray<CPublicHoliday>& GetHolidays() const { return m_Holidays; }

    std::vector<std::string> m_Countries;
    CTypedPtrArray<CPublicHoliday> m_Holidays;
};
