/*
 * Turns a minute count into words such as "1 week 2 days 3 hours" and reads such words back into
 * minutes. DurationText splits the count into weeks, days, hours and minutes and writes at most
 * maxParts adjacent units; ParseDuration sums number-unit pairs, clamped to the int range.
 */
#include "planner/Duration.h"

#include "foundation/StringParser.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

void AppendPart(std::string& text, long long n, const char* unit, bool plural)
{
    if (!text.empty())
        text += ' ';
    text += std::to_string(n);
    text += ' ';
    text += unit;
    if (plural)
        text += 's';
}

} // namespace

std::string DurationText(long long minutes, int maxParts)
{
    // A negative count is written as '-' followed by the words for its magnitude.
    if (minutes < 0) {
        // LLONG_MIN has no magnitude; one minute less is indistinguishable in words.
        long long magnitude = minutes == LLONG_MIN ? LLONG_MAX : -minutes;
        std::string text(1, '-');
        text += DurationText(magnitude, maxParts);
        return text;
    }
    // For example, 11581 minutes are 1 week, 1 day, 1 hour and 1 minute; with maxParts 2 only "1
    // week 1 day" is written.
    const long long weeks = minutes / 10080;
    const long long days = minutes % 10080 / 1440;
    const long long hours = minutes % 1440 / 60;
    const long long mins = minutes % 60;

    std::string text;
    int parts = maxParts;
    struct Unit
    {
        long long n;
        const char* name;
    } const units[] = {{weeks, "week"}, {days, "day"}, {hours, "hour"}};
    for (const Unit& u : units) {
        if (parts <= 0)
            break;
        if (u.n > 0) {
            AppendPart(text, u.n, u.name, u.n >= 2);
            --parts;
        } else if (!text.empty()) {
            --parts; // keeps the written units adjacent
        }
    }
    // Minutes are written even when zero if nothing else was, so 0 gives "0 minutes".
    if ((mins > 0 && parts > 0) || text.empty())
        AppendPart(text, mins, "minute", mins != 1);
    return text;
}

int ParseDuration(const std::string& text)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ')
            ++i;
        if (i > start)
            tokens.emplace_back(text, start, i - start);
    }

    // Whole minutes of one (number, factor) pair; saturates so that absurd
    // input cannot overflow the total.
    auto wholeMinutes = [](double number, double factor) -> long long {
        // Each pair is truncated on its own, so a pair worth half a minute adds nothing.
        double v = std::trunc(number * factor);
        if (!std::isfinite(v))
            return std::isnan(v) ? 0 : (v > 0 ? INT_MAX : INT_MIN);
        if (v > INT_MAX)
            return INT_MAX;
        if (v < INT_MIN)
            return INT_MIN;
        return static_cast<long long>(v);
    };

    long long total = 0;
    // Tokens are read in pairs. A unit containing week, day or hour in any letter case sets the
    // factor; any other unit, or none, counts as minutes, so "2 hours 30" gives 150.
    for (size_t k = 0; k < tokens.size(); k += 2) {
        double number = AtoF(tokens[k]);
        double factor = 1.0;
        if (k + 1 < tokens.size()) {
            std::string unit = ToLowerAscii(tokens[k + 1]);
            if (unit.find("week") != std::string::npos)
                factor = 10080.0;
            else if (unit.find("day") != std::string::npos)
                factor = 1440.0;
            else if (unit.find("hour") != std::string::npos)
                factor = 60.0;
        }
        total += wholeMinutes(number, factor);
        // Each term lies within the int range and the total is clamped after every addition, so
        // the sum cannot overflow and the final cast keeps its value.
        if (total > INT_MAX)
            total = INT_MAX;
        else if (total < INT_MIN)
            total = INT_MIN;
    }
    return static_cast<int>(total);
}
