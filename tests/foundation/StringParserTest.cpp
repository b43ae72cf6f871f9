/*
 * Tests CStringParser and the free text helpers. Split breaks one line into fields that Fields and
 * GetField return. Escape and unescape must round-trip. The path pieces come from the last
 * separator and the last dot. The number readers and StrFormat must keep the decimal point under a
 * German locale.
 */
#include "foundation/StringParser.h"

#include "common/GermanLocale.h"

#include <gtest/gtest.h>

namespace {
// Runs Split and returns every field it kept.
std::vector<std::string> SplitAt(const std::string& text, const char* seps)
{
    CStringParser p(text);
    p.Split(seps);
    return p.Fields();
}
} // namespace

TEST(StringParser, SplitCases)
{
    using V = std::vector<std::string>;
    // Empty fields between separators are kept, but a trailing separator adds none. Quotes and
    // parentheses shield separators. Leading blanks are cut and trailing ones kept. A newline ends
    // the input, and empty input gives no fields.
    EXPECT_EQ(SplitAt("a,,b", ","), (V {"a", "", "b"}));
    EXPECT_EQ(SplitAt("a,", ","), (V {"a"}));
    EXPECT_EQ(SplitAt("\"x,y\",z", ","), (V {"\"x,y\"", "z"}));
    EXPECT_EQ(SplitAt("(1,2),w", ","), (V {"(1,2)", "w"}));
    EXPECT_EQ(SplitAt("  a  , b\tc", ","), (V {"a  ", "b\tc"}));
    EXPECT_EQ(SplitAt("a,b\nc,d", ","), (V {"a", "b"}));
    EXPECT_EQ(SplitAt("", ","), V {});
    EXPECT_EQ(SplitAt("$Format =1", "="), (V {"$Format ", "1"}));
}

// 300 fields "0," to "299,": Split keeps 255, index 254 holds "254", and index 255 is past the end
// and reads as empty.
TEST(StringParser, SplitKeepsAtMost255Fields)
{
    std::string line;
    for (int i = 0; i < 300; ++i)
        line += std::to_string(i) + ",";
    CStringParser p(line);
    EXPECT_EQ(p.Split(","), 255);
    EXPECT_EQ(p.GetField(254), "254");
    EXPECT_EQ(p.GetField(255), "");
}

TEST(StringParser, EscapeRoundTripAndRules)
{
    // The text holds a slash, quotes, a backslash, LF and CR LF, and a "://"; escaping must remove
    // every slash and raw newline and still round-trip exactly.
    const std::string text = "a/b \"q\" back\\slash\nline\r\nhttp://x";
    const std::string escaped = EscapeText(text);
    EXPECT_EQ(escaped.find('/'), std::string::npos);
    EXPECT_EQ(escaped.find('\n'), std::string::npos);
    EXPECT_EQ(UnescapeText(escaped), text);
    EXPECT_EQ(EscapeText("http:"), "\\h");
    EXPECT_EQ(UnescapeText(EscapeText("HTTP:")), "http:"); // the short form has one letter case
    // An escape with an unknown letter yields the letter, "\x" takes two hex digits, and a lone
    // backslash at the end is dropped.
    EXPECT_EQ(UnescapeText("\\q"), "q");
    EXPECT_EQ(UnescapeText("\\x41"), "A");
    EXPECT_EQ(UnescapeText("ab\\"), "ab");
    EXPECT_EQ(UnescapeText("a\tb"), "ab"); // raw control characters are dropped
    // Non-ASCII bytes pass through unescaping unchanged.
    EXPECT_EQ(UnescapeText("caf\xc3\xa9"), "caf\xc3\xa9");
}

TEST(StringParser, PathOperations)
{
    // The extension starts at the last dot, so "My.Year" keeps its inner dot. GetFolder keeps the
    // trailing separator unless it is passed false.
    CStringParser p("/home/u/Planners/My.Year.tv");
    EXPECT_EQ(p.GetExtension(), ".tv");
    EXPECT_EQ(p.GetFileName(), "My.Year");
    EXPECT_EQ(p.GetFileNameWithExt(), "My.Year.tv");
    EXPECT_EQ(p.GetFolder(), "/home/u/Planners/");
    EXPECT_EQ(p.GetFolder(false), "/home/u/Planners");
    EXPECT_EQ(p.ReplaceExtension(".dat"), "/home/u/Planners/My.Year.dat");
    EXPECT_EQ(p.ReplaceFileName("Other.ini"), "/home/u/Planners/Other.ini");
    CStringParser w("C:\\Data\\x.dat");
    EXPECT_EQ(w.GetFolder(), "C:\\Data\\");
    EXPECT_EQ(CStringParser("noext").GetExtension(), "");
}

TEST(StringParser, NumberHelpersSaturate)
{
    // Leading blanks are skipped and reading stops at the first non-digit. No digits give 0, and
    // values past the int range clamp to INT_MAX or INT_MIN.
    EXPECT_EQ(AtoI("  42abc"), 42);
    EXPECT_EQ(AtoI("-7"), -7);
    EXPECT_EQ(AtoI("x"), 0);
    EXPECT_EQ(AtoI("99999999999999999999999"), 2147483647);
    EXPECT_EQ(AtoI("-99999999999999999999999"), -2147483647 - 1);
}

TEST(StringParser, NumbersKeepThePointWhateverTheDesktopLanguage)
{
    const ScopedGermanLocale german;
    ASSERT_TRUE(german.Active());
    struct Case
    {
        const char* text;
        double value;
        size_t used;  // characters StrToD reads
    };
    // Under a comma locale "1,5" must still read as 1.0 with 1 character used. The count for "
    // 2.25 cm" is 6 because it includes the two leading blanks.
    const Case cases[] = {
        {"1.5", 1.5, 3}, {"  2.25 cm", 2.25, 6}, {"-0.75", -0.75, 5}, {"1e3", 1000.0, 3}, {"1,5", 1.0, 1}, {"x", 0.0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AtoF(c.text), c.value) << c.text;
        char* end = nullptr;
        EXPECT_EQ(StrToD(c.text, &end), c.value) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.used) << c.text;
    }
    EXPECT_EQ(StrFormat("%.2f|%g|%.3f|%s", 1.5, 0.25, 1.25, "ä,ö"), "1.50|0.25|1.250|ä,ö");
    // Only these calls keep the point: the language itself stays in force.
    char buf[16];
    // A plain snprintf still prints a comma, proving the locale was active during the calls above.
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    EXPECT_STREQ(buf, "1,5");
}
