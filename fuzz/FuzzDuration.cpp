// Duration texts: any text parses; the text of a count parses back to it
// when every unit is written (four parts).
#include "FuzzSupport.h"

#include "planner/Duration.h"

#include <climits>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = FuzzText(data, size);
    const int parsed = ParseDuration(text);
    (void)DurationText(parsed, 3);

    if (size >= sizeof(long long) + 1) {
        long long minutes;
        std::memcpy(&minutes, data, sizeof minutes);
        const int parts = static_cast<signed char>(data[sizeof minutes]);
        const std::string words = DurationText(minutes, parts);
        if (words.empty())
            FuzzFail("empty duration text", std::to_string(minutes), std::to_string(parts));
        if (minutes >= 0 && minutes <= INT_MAX && parts >= 4) {
            const int back = ParseDuration(words);
            if (back != minutes)
                FuzzFail("duration text does not parse back", std::to_string(minutes), words);
        }
    }
    return 0;
}
