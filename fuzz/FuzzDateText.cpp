// Date-time parsing and formatting.
#include "foundation/PlannerTime.h"

#include <cstdint>
#include <cstring>
#include <string>

// Only a text the parser accepted is formatted, weekday-checked and shifted by a span.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CPlannerTime t;
    if (t.ParseDateTime(text)) {
        (void)t.Format("%Y/%m/%d %H:%M:%S");
        (void)t.GetDayOfWeek();
        (void)(t + CPlannerTimeSpan(400.5));
    }
    // The leading input bytes, copied bit for bit into a double, give a raw time that may be NaN,
    // infinite or far out of range.
    if (size >= sizeof(double)) {
        double d;
        std::memcpy(&d, data, sizeof d);
        CPlannerTime raw(d);
        (void)raw.Format("%A %d %B %Y");
        (void)raw.GetDayOfYear();
    }
    return 0;
}
