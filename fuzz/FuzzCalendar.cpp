// The iCalendar reader. Whatever the file holds, reading it ends, within
// bounds, and every event it yields can be stored: its line reads back and
// no category name holds the list separator.
#include "FuzzSupport.h"

#include "outlook/OutlookInterface.h"

#include <atomic>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzQuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    COutlookInterface reader("fuzz.ics");
    CTypedPtrArray<CPlannerAppointment> events;
    std::atomic<int> cancel {0};
    const bool ok = reader.ImportText(text, events, cancel);
    if (!ok && reader.GetMessage().empty())
        FuzzFail("a failed read without a message", text, "");
    for (CPlannerAppointment* ev : events) {
        for (const std::string& c : ev->m_CategoryList)
            if (c.find('|') != std::string::npos)
                FuzzFail("a category name holds '|'", text, c);
        std::string line;
        ev->WriteLine(line, 0);
        CPlannerAppointment back;
        if (!back.ReadFromLine(FuzzBody(line), 1))
            FuzzFail("an imported event does not read back", text, line);
    }
    return 0;
}
