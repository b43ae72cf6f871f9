// tavora-cli page on the shipped planners: every line is valid JSON and the
// page it describes holds together.

#include "CliRunner.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A small JSON reader: enough to check the dump strictly.
struct Json
{
    // Only the field matching kind is filled and the rest keep their defaults, so a null reads as
    // an empty string, false, 0, or an empty array or object.
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool b = false;
    double n = 0;
    std::string s;
    std::vector<Json> a;
    std::map<std::string, Json> o;

    // A missing key, or a lookup on a node that is not an object, returns a shared static Null
    // node, so chains such as h["layout"]["clipRow"].b give false instead of failing.
    const Json& operator[](const std::string& key) const
    {
        static const Json none;
        auto it = o.find(key);
        return it == o.end() ? none : it->second;
    }
    // Uses at(), so an index past the end throws std::out_of_range and gtest reports the test as
    // failed.
    const Json& operator[](size_t i) const { return a.at(i); }
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    int Int() const { return static_cast<int>(n); }
};

// A recursive-descent reader over one text. It holds only a reference, so the string must outlive
// the parser; a temporary passed in the same expression as Parse is enough.
class JsonParser
{
public:
    explicit JsonParser(const std::string& text) : t(text) {}
    // Succeeds only if one value parses and nothing but whitespace follows it, so "{} x" fails.
    bool Parse(Json& out)
    {
        if (!Value(out))
            return false;
        Space();
        return i == t.size();
    }

private:
    const std::string& t;
    // Read position. Every helper advances it past what it consumed.
    size_t i = 0;
    void Space()
    {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r'))
            ++i;
    }
    // Matches word at the current position and consumes it. On a mismatch the position is
    // unchanged, so the caller can try the next alternative.
    bool Literal(const char* word)
    {
        size_t n = std::char_traits<char>::length(word);
        if (t.compare(i, n, word) != 0)
            return false;
        i += n;
        return true;
    }
    // Reads a quoted string starting at its opening quote, appends the decoded text to out, and
    // leaves the position after the closing quote. The escapes \n, \t and \r become control
    // characters, \b and \f come through as the letters themselves, and any other escape letter
    // fails.
    bool Str(std::string& out)
    {
        if (t[i] != '"')
            return false;
        ++i;
        while (i < t.size() && t[i] != '"') {
            unsigned char c = static_cast<unsigned char>(t[i]);
            if (c < 0x20)
                return false;  // control characters must be escaped
            if (c == '\\') {
                if (++i >= t.size())
                    return false;
                char e = t[i];
                if (e == 'u') {
                    if (i + 4 >= t.size())
                        return false;
                    for (int k = 1; k <= 4; ++k)
                        if (!std::isxdigit(static_cast<unsigned char>(t[i + k])))
                            return false;
                    out += '?';
                    // Leaves the position on the last hex digit; the shared ++i below steps past
                    // it.
                    i += 4;
                } else if (std::string("\"\\/bfnrt").find(e) != std::string::npos) {
                    out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
                } else {
                    return false;
                }
                ++i;
            } else {
                out += t[i++];
            }
        }
        // Running off the end without a closing quote fails.
        if (i >= t.size())
            return false;
        ++i;
        return true;
    }
    // Dispatches on the first non-space character and returns with the position just after the
    // value. A repeated object key parses into the same map entry instead of being rejected.
    bool Value(Json& v)
    {
        Space();
        if (i >= t.size())
            return false;
        char c = t[i];
        if (c == '{') {
            v.kind = Json::Object;
            ++i;
            Space();
            if (t[i] == '}') {
                ++i;
                return true;
            }
            for (;;) {
                Space();
                std::string key;
                if (!Str(key))
                    return false;
                Space();
                if (t[i++] != ':')
                    return false;
                if (!Value(v.o[key]))
                    return false;
                Space();
                if (t[i] == ',') {
                    ++i;
                    continue;
                }
                if (t[i] == '}') {
                    ++i;
                    return true;
                }
                return false;
            }
        }
        if (c == '[') {
            v.kind = Json::Array;
            ++i;
            Space();
            if (t[i] == ']') {
                ++i;
                return true;
            }
            for (;;) {
                // The element is added before parsing so it is filled in place. If parsing fails,
                // the partly filled element stays, but the whole parse fails anyway.
                v.a.emplace_back();
                if (!Value(v.a.back()))
                    return false;
                Space();
                if (t[i] == ',') {
                    ++i;
                    continue;
                }
                if (t[i] == ']') {
                    ++i;
                    return true;
                }
                return false;
            }
        }
        if (c == '"') {
            v.kind = Json::String;
            return Str(v.s);
        }
        if (Literal("true")) {
            v.kind = Json::Bool;
            v.b = true;
            return true;
        }
        if (Literal("false")) {
            v.kind = Json::Bool;
            return true;
        }
        // null leaves kind at its default, Null.
        if (Literal("null"))
            return true;
        // Anything else must be a number, read by strtod from the current position. If strtod
        // consumes nothing, the text is not a value.
        const char* start = t.c_str() + i;
        char* end = nullptr;
        v.n = std::strtod(start, &end);
        if (end == start)
            return false;
        v.kind = Json::Number;
        i += static_cast<size_t>(end - start);
        return true;
    }
};

// Built from a JSON array [l, t, r, b]. An array with fewer than four elements throws from
// Json::operator[](size_t).
struct Rect
{
    int l, t, r, b;
    explicit Rect(const Json& j) : l(j[0].Int()), t(j[1].Int()), r(j[2].Int()), b(j[3].Int()) {}
    // Normalised containment of another rectangle.
    bool Holds(const Rect& o) const
    {
        // Each axis is compared by its min and max, so the check works whichever way round top and
        // bottom are; the grid here has t > b.
        return std::min(o.l, o.r) >= std::min(l, r) && std::max(o.l, o.r) <= std::max(l, r) &&
               std::min(o.t, o.b) >= std::min(t, b) && std::max(o.t, o.b) <= std::max(t, b);
    }
};

// Turns "YYYY-MM-DD" (any separator at positions 4 and 7) into whole days since 1970-01-01 through
// timegm, which works in UTC. The difference of two results counts calendar days: 2024-12-30 and
// 2025-01-01 differ by 2. A string that is too short, or has no digits where they are expected,
// makes substr or stoi throw.
long DayNumber(const std::string& ymd)
{
    std::tm tm {};
    tm.tm_year = std::stoi(ymd.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(ymd.substr(5, 2)) - 1;
    tm.tm_mday = std::stoi(ymd.substr(8, 2));
    tm.tm_hour = 12;
    return static_cast<long>(timegm(&tm) / 86400);
}

// Accepts only '#' followed by six uppercase hex digits: "#1A2B3C" passes, while "#1a2b3c" and
// "1A2B3C" fail.
bool IsColour(const Json& j)
{
    if (j.kind != Json::String || j.s.size() != 7 || j.s[0] != '#')
        return false;
    for (size_t k = 1; k < 7; ++k)
        if (!std::isxdigit(static_cast<unsigned char>(j.s[k])) || std::islower(static_cast<unsigned char>(j.s[k])))
            return false;
    return true;
}

class CliPage : public ::testing::Test
{
protected:
    // Temporary folder passed to the program as HOME.
    std::string home;
    testfiles::TempDir tmp {"tavora_clipage"};
    // Never reset, so it totals over every CheckDump call in one test.
    int events = 0;  // labels and bars seen by CheckDump
    void SetUp() override
    {
        ASSERT_TRUE(tmp.Ok());
        home = tmp.Path();
    }

    // Runs the command and checks every line of the dump.
    void CheckDump(const std::vector<std::string>& args, int divisor)
    {
        // A nonzero exit stops this check at once and shows standard error.
        CliResult r = RunCli(args, home);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::istringstream in(r.out);
        std::string line;
        std::vector<Json> lines;
        // Each line of standard output must be one complete JSON object.
        while (std::getline(in, line)) {
            Json j;
            ASSERT_TRUE(JsonParser(line).Parse(j)) << line.substr(0, 200);
            ASSERT_EQ(j.kind, Json::Object);
            lines.push_back(std::move(j));
        }
        // At least the header and one object must appear.
        ASSERT_GT(lines.size(), 1u);
        const Json& h = lines[0];
        ASSERT_EQ(h["type"].s, "header");
        EXPECT_EQ(h["divisor"].Int(), divisor);
        // These layout flags decide which counts are expected at the end.
        const bool planner = h["layout"]["plannerView"].b;
        const bool columns = h["layout"]["monthsAsColumns"].b;
        Rect grid(h["regions"]["grid"]);
        // Slots are shifted by half a device pixel, so with pixels larger than
        // a unit the outer cells may reach that far past the grid.
        const int slack = static_cast<int>(std::max(h["pixel"][0].n, h["pixel"][1].n) * 0.5);
        // The grid has t > b, so it grows by adding to top and subtracting from bottom. A pixel of
        // 2.5,2.5 gives slack int(1.25) = 1 on each side; a pixel of 1 gives 0.
        grid.l -= slack;
        grid.r += slack;
        grid.t += slack;
        grid.b -= slack;
        EXPECT_LT(grid.l, grid.r);
        EXPECT_GT(grid.t, grid.b);
        EXPECT_EQ(h["regions"]["corners"].a.size(), 4u);
        for (const char* m : {"dw", "dh", "S", "T", "mh", "yh", "keyPerRow", "keyCount"})
            EXPECT_EQ(h["metrics"][m].kind, Json::Number) << m;
        EXPECT_GE(h["metrics"]["keyPerRow"].Int(), 1);
        // pageEnd is exclusive: the number of day cells is checked against end - first below.
        const long first = DayNumber(h["firstDay"].s), end = DayNumber(h["pageEnd"].s);
        // firstDay may lie at most 400 days after today.
        EXPECT_LE(first, DayNumber(h["today"].s) + 400);

        int seq = 0, cells = 0, dayLabels = 0, corners = 0, markers = 0, monthLabels = 0;
        std::set<std::string> dates;
        std::map<std::string, Rect> cellRects;
        // Pointers into lines. The vector no longer changes after the read loop, so they stay
        // valid.
        std::vector<const Json*> labels;
        int lastStep = 0;
        for (size_t k = 1; k < lines.size(); ++k) {
            const Json& o = lines[k];
            // Undrawn objects carry the common fields but no seq or step, so they are counted and
            // skipped.
            ASSERT_TRUE(o["type"].s == "object" || o["type"].s == "undrawn") << o["type"].s;
            EXPECT_EQ(o["rect"].a.size(), 4u);
            EXPECT_TRUE(IsColour(o["fill"])) << o["fill"].s;
            if (o["textColour"].kind != Json::Null) {
                EXPECT_TRUE(IsColour(o["textColour"]));
            }
            EXPECT_FALSE(o["class"].s.empty());
            if (o["type"].s == "undrawn") {
                if (o["list"].s == "month markers") {
                    EXPECT_EQ(o["objectType"].Int(), 16);
                    ++markers;
                }
                continue;
            }
            // Drawn objects must be numbered 0, 1, 2 and so on with no gaps; undrawn ones take no
            // number.
            EXPECT_EQ(o["seq"].Int(), seq++);
            // Steps are numbered in drawing order.
            const int step = std::atoi(o["step"].s.c_str());
            // Equal steps in a row are allowed. atoi keeps only the leading digits, so "12b"
            // counts as 12.
            EXPECT_GE(step, lastStep);
            lastStep = step;
            const int type = o["objectType"].Int();
            // First-pass day cells must be distinct dates in an unbroken run from firstDay: the
            // n-th cell, counting from 0, falls on day first + n.
            if (o["list"].s == "day cells" && o["pass"].Int() == 0) {
                EXPECT_EQ(type, 13);
                EXPECT_EQ(o["class"].s, "CDayObject");
                EXPECT_TRUE(dates.insert(o["date"].s).second) << o["date"].s;
                EXPECT_EQ(DayNumber(o["date"].s), first + cells);
                EXPECT_TRUE(grid.Holds(Rect(o["rect"]))) << o["name"].s;
                EXPECT_FALSE(o["name"].s.empty());
                cellRects.emplace(o["date"].s, Rect(o["rect"]));
                ++cells;
            }
            if (o["list"].s == "labels") {
                EXPECT_EQ(o["class"].s, "CDayAppointmentBase");
                EXPECT_EQ(type, 0);
                EXPECT_EQ(o["subject"].kind, Json::String);
                EXPECT_EQ(o["text"].kind, Json::String);
                // Kept so it can be checked against its cell once every cell is known.
                labels.push_back(&o);
                ++events;
            }
            if (o["list"].s == "blocks") {
                EXPECT_EQ(o["class"].s, "CDayAppointmentBase");
                ASSERT_EQ(o["segments"].kind, Json::Array);
                EXPECT_FALSE(o["segments"].a.empty());
                // Each segment of a block must lie inside the widened grid and must not end before
                // it starts.
                for (const Json& seg : o["segments"].a) {
                    EXPECT_TRUE(grid.Holds(Rect(seg["rect"]))) << o["subject"].s;
                    EXPECT_EQ(seg["realStart"].kind, Json::Bool);
                    EXPECT_EQ(seg["realEnd"].kind, Json::Bool);
                    EXPECT_LE(DayNumber(seg["start"].s), DayNumber(seg["end"].s));
                }
                ++events;
            }
            if (o["list"].s == "day events") {
                EXPECT_EQ(o["class"].s, "CDayAppointment");
                // The expected type depends on whether the hidden list is empty; only the
                // non-empty case is held to the grid.
                const bool marked = !o["hidden"].a.empty();
                EXPECT_EQ(type, marked ? 1 : 13);
                if (marked) {
                    EXPECT_TRUE(grid.Holds(Rect(o["rect"])));
                }
            }
            if (o["list"].s == "day labels") {
                EXPECT_EQ(type, 15);
                ++dayLabels;
            }
            if (o["list"].s == "month labels")
                ++monthLabels;
            if (o["list"].s == "corners") {
                EXPECT_EQ(type, 14);
                ++corners;
            }
        }
        // For example, firstDay 2024-12-30 with pageEnd 2025-02-03 requires 35 cells.
        EXPECT_EQ(cells, end - first);
        // Every label sits on a day of the page, inside its cell when the
        // layout leaves out what does not fit.
        for (const Json* l : labels) {
            // ASSERT stops at the first label whose date has no cell.
            auto cell = cellRects.find((*l)["date"].s);
            ASSERT_NE(cell, cellRects.end()) << (*l)["date"].s;
            if (h["layout"]["clipRow"].b) {
                EXPECT_TRUE(cell->second.Holds(Rect((*l)["rect"]))) << (*l)["subject"].s;
            }
        }
        EXPECT_EQ(dayLabels, planner ? 74 : 14);
        EXPECT_EQ(corners, 4);
        const int months = h["layout"]["numMonths"].Int();
        // A planner page has two month labels per month. Otherwise there are two per month marker
        // after the first, so 3 markers give 4.
        EXPECT_EQ(monthLabels, planner ? 2 * months : 2 * (markers - 1));
        (void)columns;
    }
};

// One shipped data file, given relative to the data folder, and its number of views. Views 0 to
// views - 1 must each dump, and view number views must be refused.
struct ShippedPlanner
{
    const char* file;
    int views;
};

// Test names show the file, not the bytes of the case.
void PrintTo(const ShippedPlanner& p, std::ostream* os) { *os << p.file; }

class CliPageShipped : public CliPage, public ::testing::WithParamInterface<ShippedPlanner>
{
};

TEST_P(CliPageShipped, EveryViewGivesAValidDump)
{
    const std::string file = std::string(TAVORA_SOURCE_DIR) + "/data/" + GetParam().file;
    for (int v = 0; v < GetParam().views; ++v) {
        SCOPED_TRACE("view " + std::to_string(v));
        // --today is fixed, so neither the page nor the firstDay-to-today check depends on the run
        // date. No --divisor is passed, so the header must report 10.
        CheckDump({"page", file, "--view", std::to_string(v), "--today", "2026-12-14"}, 10);
    }
    // The example planners show their events; the templates have none.
    if (std::string(GetParam().file).rfind("Examples/", 0) == 0) {
        // rfind with position 0 is a starts-with test. events sums the labels and blocks over
        // every view dumped above.
        EXPECT_GT(events, 0);
    }
    // A view number equal to the count is one past the last, so it must give exit 2.
    CliResult past = RunCli({"page", file, "--view", std::to_string(GetParam().views)}, home);
    EXPECT_EQ(past.exitCode, 2);
}

// Names come from the index, so they follow the order in Values. Any index past 1 is named
// Templates, so a fourth entry would need its own name, since gtest needs unique names.
INSTANTIATE_TEST_SUITE_P(Shipped, CliPageShipped,
                         ::testing::Values(ShippedPlanner {"Examples/Family.tv", 4},
                                           ShippedPlanner {"Examples/Business.tv", 5},
                                           ShippedPlanner {"PlannerTemplates._ini", 4}),
                         [](const ::testing::TestParamInfo<ShippedPlanner>& info) {
                             return std::string(info.index == 0 ? "Family" : info.index == 1 ? "Business" : "Templates");
                         });

TEST_F(CliPage, PrintingUnitsAndOptions)
{
    const std::string file = std::string(TAVORA_SOURCE_DIR) + "/data/Examples/Business.tv";
    // Divisor 1 with an explicit first day; the header must then report divisor 1.
    CheckDump({"page", file, "--divisor", "1", "--today", "2025-02-03", "--first-day", "2024-12-30"}, 1);
    // Explicit paper, print area and pixel size on view 1. A pixel of 2.5 makes CheckDump widen
    // the grid by 1.
    CheckDump({"page", file, "--paper", "0,0,11906,-16838", "--print-area", "200,-200,11700,-16600", "--pixel",
               "2.5,2.5", "--divisor", "1", "--view", "1"},
              1);
    CliResult r = RunCli({"page", file, "--divisor", "1", "--today", "2025-02-03"}, home);
    ASSERT_EQ(r.exitCode, 0);
    Json h;
    // Only the first line, the header, is parsed. The substr temporary lives until Parse returns.
    ASSERT_TRUE(JsonParser(r.out.substr(0, r.out.find('\n'))).Parse(h));
    // The default sheet is landscape A4 in units of D twips.
    EXPECT_EQ(Rect(h["paper"]).r - Rect(h["paper"]).l, 16780);
    // Without --print-area, the area starts at x = 0.
    EXPECT_EQ(Rect(h["printArea"]).l, 0);
    // The header echoes --today as given.
    EXPECT_EQ(h["today"].s, "2025-02-03");
}

TEST_F(CliPage, Mistakes)
{
    const std::string file = std::string(TAVORA_SOURCE_DIR) + "/data/Examples/Business.tv";
    struct Case { std::vector<std::string> args; int exit; };
    // Exit 1 for the file that cannot be opened and 2 for each bad argument. 2024-02-30 is not a
    // real date and -1 is no view. Each case must print nothing on standard output and something
    // on standard error.
    const Case cases[] = {
        {{"page"}, 2},
        {{"page", home + "/missing.tv"}, 1},
        {{"page", file, "--divisor", "5"}, 2},
        {{"page", file, "--paper", "1,2,3"}, 2},
        {{"page", file, "--pixel", "0,1"}, 2},
        {{"page", file, "--first-day", "2024-02-30"}, 2},
        {{"page", file, "--view", "-1"}, 2},
    };
    for (const Case& c : cases) {
        CliResult r = RunCli(c.args, home);
        // args.back() names the case in a failure message.
        EXPECT_EQ(r.exitCode, c.exit) << c.args.back();
        EXPECT_TRUE(r.out.empty());
        EXPECT_FALSE(r.err.empty());
    }
}

} // namespace
