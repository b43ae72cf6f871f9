#include "planner/PublicHoliday.h"

#include "planner/PlannerAppointment.h"

#include "planner/RecordCodec.h"

CPublicHoliday::CPublicHoliday() : CFileObject("Public Holidays") {}

CPublicHoliday::CPublicHoliday(const std::string& country, const CPlannerTime& date, const std::string& name)
    : CFileObject("Public Holidays"), m_Date(date), m_sHolidayName(name), m_sCountry(country)
{
}

bool CPublicHoliday::ReadFromLine(const std::string& line, int formatVersion)
{
    (void)formatVersion;
    record::ReadLine(*this, line, ",\t");
    return true;
}

void CPublicHoliday::WriteLine(std::string& out, int flag) const
{
    (void)flag;
    record::WriteLine(*this, out);
}

CFileObject* CPublicHoliday::Copy(const CFileObject* other)
{
    return record::Copy(*this, other);
}

CFileObject* CPublicHoliday::Clone() const
{
    return new CPublicHoliday(*this);
}

int CPublicHoliday::CompareValues(const CFileObject* other) const
{
    return record::Compare(*this, other);
}

// The all-day event that stands for a holiday on the page.
CPlannerAppointment::CPlannerAppointment(const CPublicHoliday& holiday) : CPlannerAppointment()
{
    m_dateStart = holiday.m_Date;
    m_dateEnd = holiday.m_Date;
    m_dateEnd.SetTimeOfDay(23, 59, 59);
    m_Subject = holiday.m_sHolidayName;
    m_Location = holiday.m_sCountry;
    m_CategoryList.assign(1, "Public Holidays");
    m_IsAllDayEvent = 1;
}
