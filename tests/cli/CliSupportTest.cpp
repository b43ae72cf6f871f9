#include "cli/CliSupport.h"

#include <gtest/gtest.h>

using namespace cli;

TEST(CliArguments, PositionalOptionsAndFlags)
{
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
    EXPECT_EQ(JsonString("caf\xc3\xa9"), "\"caf\xc3\xa9\"");
}
