/*
 * Reads tab-separated holiday lines: each first field adds its country unless the list already
 * holds it in any letter case, and a line with at least three fields also adds a holiday, whose
 * date stays invalid when the second field does not parse.
 */
#include "planner/HolidayFile.h"

#include "foundation/StringParser.h"

bool CHolidayFile::ProcessLine(const std::string& line)
{
    CStringParser parser(line);
    const int count = parser.Split("\t");
    if (count < 1)
        return true;
    const std::string country = parser.GetField(0);
    bool known = false;
    for (const std::string& c : m_Countries)
        if (EqualsNoCase(c, country)) {
            known = true;
            break;
        }
    if (!known)
        m_Countries.push_back(country);
    if (count < 3)
        return true;
    // A date that does not parse stays invalid: its event is never saved.
    CPlannerTime date = CPlannerTime::Invalid();
    CPlannerTime parsed;
    if (parsed.ParseDateTime(parser.GetField(1)) && parsed.IsValid())
        date = parsed;
    m_Holidays.Add(new CPublicHoliday(country, date, parser.GetField(2)));
    return true;
}
