// The category line "name,icon,style,showOnKey": read, write, read again.
// Names and icon paths are written as they are, so the round trip holds for
// texts that a comma-separated field can carry.
#include "FuzzSupport.h"

#include "planner/Category.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzQuietLog();
    const std::string line = FuzzText(data, size);
    CCategory first;
    // A category line always reads.
    (void)first.ReadFromLine(line, 1);
    std::string written;
    first.WriteLine(written, 0);
    const std::string body = FuzzBody(written);
    CCategory second;
    (void)second.ReadFromLine(body, 1);
    if (!FuzzCarried(first.m_sName, ",") || !FuzzCarried(first.m_sIconFile, ","))
        return 0;
    if (first.CompareValues(&second) != 0 || first.m_sName != second.m_sName)
        FuzzFail("category changed by a write and a read", line, body);
    std::string again;
    second.WriteLine(again, 0);
    if (again != written)
        FuzzFail("a category read back is written differently", written, again);
    return 0;
}
