// The layout line: read, write, read again. The name and the quoted day
// number suffix are written as they are, so the round trip holds for texts
// that their fields can carry.
#include "FuzzSupport.h"

#include "planner/PlannerLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzQuietLog();
    const std::string line = FuzzText(data, size);
    CPlannerLayout first;
    // A layout line always reads.
    (void)first.ReadFromLine(line, 1);
    std::string written;
    first.WriteLine(written, 0);
    const std::string body = FuzzBody(written);
    CPlannerLayout second;
    (void)second.ReadFromLine(body, 1);
    const std::string& suffix = first.m_sDayNoSuffix;
    if (!FuzzCarried(first.m_sName, ",") || !FuzzCarried("\"" + suffix + "\"", ",") ||
        suffix.find('"') != std::string::npos)
        return 0;
    if (first.CompareValues(&second) != 0 || first.m_sName != second.m_sName)
        FuzzFail("layout changed by a write and a read", line, body);
    std::string again;
    second.WriteLine(again, 0);
    if (again != written)
        FuzzFail("a layout read back is written differently", written, again);
    return 0;
}
