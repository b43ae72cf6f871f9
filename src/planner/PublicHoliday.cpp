#include "planner/PublicHoliday.h"

#include "planner/PlannerAppointment.h"

#include "foundation/StringParser.h"

CPublicHoliday::CPublicHoliday() : CFileObject("Public Holidays") {}

CPublicHoliday::CPublicHoliday(const std::string& country, const CPlannerTime& date, const std::string& name)
    : CFileObject("Public Holidays"), m_Date(date), m_sHolidayName(name), m_sCountry(country)
{
}

bool CPublicHoliday::ReadFromLine(const std::string& line, int formatVersion)
{
    (void)formatVersion;
    CStringParser parser(line);
    const int count = parser.Split(",\t");
    if (count > 0) {
        CPlannerTime date;
        if (!date.ParseDateTime(parser.GetField(0)) || !date.IsValid())
            date = CPlannerTime::GetCurrentTime();
        m_Date = date;
    }
    if (count > 1)
        m_sHolidayName = parser.GetField(1);
    if (count > 2)
        m_sCountry = parser.GetField(2);
    return true;
}

void CPublicHoliday::WriteLine(std::string& out, int flag) const
{
    (void)flag;
    out += m_Date.Format("%Y/%m/%d");
    out += ',';
    out += m_sHolidayName;
    out += ',';
    out += m_sCountry;
    out += kPlannerLineEnd;
}

CFileObject* CPublicHoliday::Copy(const CFileObject* other)
{
    if (const auto* o = dynamic_cast<const CPublicHoliday*>(other)) {
        if (o != this)
            *this = *o;
    } else if (other != nullptr) {
        CopyBase(other);
    }
    return this;
}

CFileObject* CPublicHoliday::Clone() const
{
    return new CPublicHoliday(*this);
}

int CPublicHoliday::CompareValues(const CFileObject* other) const
{
    if (CFileObject::CompareValues(other) != 0)
        return -1;
    const auto* o = dynamic_cast<const CPublicHoliday*>(other);
    if (o == nullptr)
        return -1;
    if (m_Date != o->m_Date || m_sHolidayName != o->m_sHolidayName || m_sCountry != o->m_sCountry)
        return -1;
    return 0;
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
