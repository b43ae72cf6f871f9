// A line of the holidays table and a holiday record line.
#include "planner/HolidayFile.h"
#include "planner/PlannerAppointment.h"
#include "planner/PublicHoliday.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CHolidayFile table;
    size_t start = 0;
    // With <= here, a trailing newline still yields one empty last line, so "a\n" hands on "a"
    // then "", and an empty text hands on one empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        table.ProcessLine(text.substr(start, end - start));
        start = end + 1;
    }
    // Each holiday the table built is turned into an event and written.
    for (const CPublicHoliday* h : table.GetHolidays()) {
        const CPlannerAppointment ev(*h);
        std::string line;
        ev.WriteLine(line, 0);
    }
    CPublicHoliday record;
    // A holiday line always reads.
    (void)record.ReadFromLine(text, 1);
    std::string out;
    record.WriteLine(out, 0);
    return 0;
}
