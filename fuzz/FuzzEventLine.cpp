// The events line, formats 0 and 1 (the first byte chooses: odd is 1). A line
// that reads as an event must be written so that it reads back as an equal
// event.
#include "FuzzSupport.h"

#include "planner/PlannerAppointment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzQuietLog();
    if (size == 0)
        return 0;
    const int format = data[0] & 1;
    const std::string line = FuzzText(data + 1, size - 1);

    CPlannerAppointment first;
    if (!first.ReadFromLine(line, format))
        return 0;
    std::string written;
    first.WriteLine(written, 0);
    const std::string body = FuzzBody(written);

    CPlannerAppointment second;
    if (!second.ReadFromLine(body, 1))
        FuzzFail("a written event does not read back", line, body);

    CPlannerAppointment expected(first);
    expected.m_Body = LowerHttp(first.m_Body);
    // A category name holding "|" splits into two when read back, and an
    // empty last name cannot be told from none ("a||" is read as "a" and "").
    bool listChanges = !first.m_CategoryList.empty() && first.m_CategoryList.back().empty();
    for (const std::string& c : first.m_CategoryList)
        listChanges = listChanges || c.find('|') != std::string::npos;
    if (listChanges)
        expected.m_CategoryList = second.m_CategoryList;
    if (expected.CompareValues(&second) != 0) {
        std::string again;
        second.WriteLine(again, 0);
        FuzzFail("event changed by a write and a read", body, FuzzBody(again));
    }
    std::string again;
    second.WriteLine(again, 0);
    if (!listChanges && again != written)
        FuzzFail("an event read back is written differently", written, again);
    return 0;
}
