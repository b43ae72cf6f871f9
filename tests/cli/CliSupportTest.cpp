/*
 * Exercises the command-line helpers directly, without running the program: splitting arguments
 * into positionals, valued options and flags, strict parsing of dates in two forms, CSV and JSON
 * quoting, and table cells that show control bytes as hex codes.
 */
#include "cli/CliSupport.h"

#include <gtest/gtest.h>

using namespace cli;

TEST(CliArguments, PositionalOptionsAndFlags)
{
    // A lone -- ends option parsing, so --odd after it is positional; --to=value and --to value
    // both set a value.
    Arguments a({"file.tv", "--from", "2026-01-01", "--to=2026/12/31", "--list", "--", "--odd"}, {"from", "to"},
                {"list"});
    EXPECT_EQ(a.Positional(), (std::vector<std::string> {"file.tv", "--odd"}));
    EXPECT_EQ(a.Get("from"), "2026-01-01");
    EXPECT_EQ(a.Get("to"), "2026/12/31");
    EXPECT_TRUE(a.Has("list"));
    EXPECT_FALSE(a.Help());
    EXPECT_TRUE(Arguments({"-h"}, {}, {}).Help());
}

TEST(CliArguments, MistakesAreUsageErrors)
{
    // An unknown long option, an unknown short one, a valued option with no value, and a flag
    // given a value.
    const std::vector<std::vector<std::string>> bad = {
        {"--nope"}, {"-x"}, {"--from"}, {"--list=1"},
    };
    for (const auto& args : bad)
        EXPECT_THROW(Arguments(args, {"from"}, {"list"}), UsageError) << args[0];
}

TEST(CliDates, BothFormsAndNothingElse)
{
    EXPECT_EQ(ParseDateArgument("2026-03-01", "--from").Format("%Y/%m/%d"), "2026/03/01");
    EXPECT_EQ(ParseDateArgument("2026/3/1", "--from").Format("%Y/%m/%d"), "2026/03/01");
    // An impossible day, a missing day, day-first order, trailing text, mixed separators, empty
    // text and a word all fail.
    for (const char* bad : {"2026-02-30", "2026-03", "01/03/2026", "2026-03-01x", "2026-03/01", "", "yesterday"})
        EXPECT_THROW(ParseDateArgument(bad, "--from"), UsageError) << bad;
}

TEST(CliOutput, CsvAndJsonQuoting)
{
    EXPECT_EQ(CsvField("plain"), "plain");
    EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(JsonString("a\"b\\c\nd\x01"), "\"a\\\"b\\\\c\\nd\\u0001\"");
    // Valid UTF-8 passes through unescaped. Below, each bad byte becomes its own U+FFFD: the cut
    // two-byte sequence gives two, and the five bytes of the next case give five.
    EXPECT_EQ(JsonString("caf\xc3\xa9"), "\"caf\xc3\xa9\"");
    // Bytes that are not UTF-8 (a lone continuation byte, a cut sequence, an
    // overlong form, a surrogate) cannot make invalid JSON.
    EXPECT_EQ(JsonString("a\x80" "b\xe2\x82"), "\"a\\ufffdb\\ufffd\\ufffd\"");
    EXPECT_EQ(JsonString("\xc0\xaf\xed\xa0\x80"), "\"\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\"");
}

TEST(CliOutput, TextCellsShowControlCharacters)
{
    EXPECT_EQ(TextCell(""), "-");
    EXPECT_EQ(TextCell("caf\xc3\xa9 \xe2\x82\xac"), "caf\xc3\xa9 \xe2\x82\xac");
    EXPECT_EQ(TextCell("a\tb\nc\x1b[31m\x7f"), "a\\x09b\\x0Ac\\x1B[31m\\x7F");
    EXPECT_EQ(TextCell("\xc2\x9b" "1m\xc2\xa0"), "\\xC2\\x9B1m\xc2\xa0"); // C1 CSI coded, no-break space kept
    EXPECT_EQ(TextCell("\xff"), "\\xFF");
    EXPECT_EQ(DisplayWidth("caf\xc3\xa9"), 4u);
}

TEST(CliArguments, RepeatedOptionsKeepEveryValue)
{
    Arguments a({"--category", "Sport", "--category=Birthdays"}, {"category"}, {});
    EXPECT_EQ(a.GetAll("category"), (std::vector<std::string> {"Sport", "Birthdays"}));
    // Get returns the last value given.
    EXPECT_EQ(a.Get("category"), "Birthdays");
    EXPECT_TRUE(a.GetAll("other").empty());
}
