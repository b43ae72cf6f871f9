/*
 * Builds holiday records for the "Public Holidays" section and turns a holiday into an all-day
 * planner event filed under the category of the same name.
 */
#include "planner/PublicHoliday.h"

#include "planner/PlannerAppointment.h"

#include "planner/RecordCodec.h"

CPublicHoliday::CPublicHoliday() : CRecord("Public Holidays") {}

CPublicHoliday::CPublicHoliday(const std::string& country, const CPlannerTime& date, const std::string& name)
    : CRecord("Public Holidays"), m_Date(date), m_sHolidayName(name), m_sCountry(country)
{
}

// The all-day event that stands for a holiday on the page.
CPlannerAppointment::CPlannerAppointment(const CPublicHoliday& holiday) : CPlannerAppointment()
{
    m_dateStart = holiday.m_Date;
    m_dateEnd = holiday.m_Date;
    // The event ends on the holiday's own date at 23:59:59, so it spans exactly that day.
    m_dateEnd.SetTimeOfDay(23, 59, 59);
    m_Subject = holiday.m_sHolidayName;
    m_Location = holiday.m_sCountry;
    m_CategoryList.assign(1, "Public Holidays");
    m_IsAllDayEvent = 1;
}
