/*
 * Writes small HTML texts with <!--$name--> markers to a temporary file, loads them through
 * HtmlInfo and checks the fragment each name yields and how many consecutive tipsN fragments are
 * counted. Each table case loads into a fresh HtmlInfo, so one case's fragments cannot answer a
 * later lookup. Further tests cover lookup of tips by number and a failed load that empties the
 * store and names the path in LastError. The last two load the shipped data file, found through an
 * environment variable, or find none in an empty directory.
 */
#include "dialogs/HtmlInfo.h"

#include "DialogTestSupport.h"
#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using dialogtest::ScopedEnv;
using testfiles::TempDir;

namespace {

// One table row: the file text, the expected tip count and the expected fragment per name. An
// empty expected string marks a name that must not be found.
struct InfoCase
{
    const char* what;
    std::string file;
    int tipCount;
    std::map<std::string, std::string> fragments; // name -> expected Get(name)
};

// Builds markers tips0 to tips9, each followed by "tip N" and CRLF. The CRLF is expected to be
// stripped, so Get("tips9") gives "tip 9".
std::string AllTen()
{
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "<!--$tips" + std::to_string(i) + "-->tip " + std::to_string(i) + "\r\n";
    return text;
}

} // namespace

TEST(HtmlInfo, FragmentsAndTipCount)
{
    // As these cases show, counting stops at the first tipsN that is missing or empty. In the
    // first case tips0 to tips2 give 3, and tips4 is never reached.
    const InfoCase cases[] = {
        {"tips0 to tips2 and tips4: tips4 is not counted",
         "<html><!--$tips0-->zero<!--$tips1-->one<!--$tips2-->two<!--$tips4-->four",
         3,
         {{"tips0", "zero"}, {"tips2", "two"}, {"tips3", ""}, {"tips4", "four"}}},
        {"all ten tips", AllTen(), 10, {{"tips0", "tip 0"}, {"tips9", "tip 9"}}},
        {"tips1 is not found inside the marker of tips10",
         "<!--$tips10-->ten<!--$tips0-->zero",
         1,
         {{"tips1", ""}, {"tips10", "ten"}, {"tips0", "zero"}}},
        {"line breaks, tabs and bytes above 127 are removed, not replaced",
         "<!--$tips0-->first line\r\nsecond\tline \xA3" "5 caf\xC3\xA9<!--$next-->",
         1,
         {{"tips0", "first linesecondline 5 caf"}}},
        {"the last fragment runs to the end of the file",
         "<!--$easypdf--><b>PDF</b>\n</body>\n</html>\n",
         0,
         {{"easypdf", "<b>PDF</b></body></html>"}}},
        {"of two markers with the same name only the first counts",
         "<!--$tips0-->first<!--$tips0-->second",
         1,
         {{"tips0", "first"}}},
        {"a fragment of control characters only is empty and ends the tips",
         "<!--$tips0-->\r\n\t<!--$tips1-->one",
         0,
         {{"tips0", ""}, {"tips1", "one"}}},
        {"text before the first marker and an unknown name",
         "preamble<!--$a-->A",
         0,
         {{"a", "A"}, {"b", ""}, {"", ""}}},
        {"the text ends at its first NUL byte",
         std::string("<!--$tips0-->zero<!--$tips1-->one") + '\0' + "<!--$tips2-->two",
         2,
         {{"tips1", "one"}, {"tips2", ""}}},
        {"markers are case-sensitive and need their closing part",
         "<!--$Tips0-->upper<!--$tips0 -->blank<!--$tips0",
         0,
         {{"tips0", ""}, {"Tips0", "upper"}}},
        {"an empty file", "", 0, {{"tips0", ""}}},
    };
    TempDir dir;
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes to the same path, and WriteAll runs again before each Load.
        const auto path = dir / "TavoraInfo.htm";
        ASSERT_TRUE(testfiles::WriteAll(path, c.file));
        HtmlInfo info;
        ASSERT_TRUE(info.Load(path.string())) << info.LastError();
        EXPECT_EQ(info.GetTipCount(), c.tipCount);
        for (const auto& [name, expected] : c.fragments)
            EXPECT_EQ(info.Get(name), expected) << "fragment '" << name << "'";
    }
}

TEST(HtmlInfo, GetTipLooksUpTipsByNumber)
{
    TempDir dir;
    ASSERT_TRUE(testfiles::WriteAll(dir / "i.htm", "<!--$tips1-->one<!--$tips12-->twelve"));
    HtmlInfo info;
    ASSERT_TRUE(info.Load((dir / "i.htm").string()));
    EXPECT_EQ(info.GetTip(1), "one");
    EXPECT_EQ(info.GetTip(12), "twelve");
    // A negative number matches no marker and gives an empty string.
    EXPECT_EQ(info.GetTip(-1), "");
    // A name is only ever a name: format codes in it are looked up as text.
    ASSERT_TRUE(testfiles::WriteAll(dir / "i.htm", "<!--$tips%d-->literal<!--$tips%s%s%n-->odd"));
    // The same object is loaded a second time, from a file whose marker names hold format codes.
    ASSERT_TRUE(info.Load((dir / "i.htm").string()));
    EXPECT_EQ(info.Get("tips%d"), "literal");
    EXPECT_EQ(info.Get("tips%s%s%n"), "odd");
}

TEST(HtmlInfo, AFileThatCannotBeReadFailsAndLeavesTheStoreEmpty)
{
    TempDir dir;
    ASSERT_TRUE(testfiles::WriteAll(dir / "good.htm", "<!--$tips0-->zero"));
    HtmlInfo info;
    ASSERT_TRUE(info.Load((dir / "good.htm").string()));
    ASSERT_EQ(info.GetTipCount(), 1);

    const std::string missing = (dir / "missing.htm").string();
    // After a successful load, a failed Load must leave no fragments behind and must put the
    // missing path in its message.
    EXPECT_FALSE(info.Load(missing));
    EXPECT_NE(info.LastError().find(missing), std::string::npos) << info.LastError();
    EXPECT_FALSE(info.IsLoaded());
    EXPECT_EQ(info.GetTipCount(), 0);
    EXPECT_EQ(info.Get("tips0"), "");

    // A folder has a size but no text to read.
    EXPECT_FALSE(info.Load(dir.Path().string()));
    EXPECT_NE(info.LastError().find(dir.Path().string()), std::string::npos) << info.LastError();
    EXPECT_EQ(info.GetTipCount(), 0);
}

TEST(HtmlInfo, TheShippedFileHasItsTipsAndThePdfNotice)
{
    // Points the data-directory variable at the source data folder for this scope, so FindFile and
    // LoadShipped resolve to the file kept with the sources.
    ScopedEnv data("TAVORA_DATA_DIR", dialogtest::SourceDataDir());
    ASSERT_EQ(HtmlInfo::FindFile(), dialogtest::SourceDataDir() + "TavoraInfo.htm");
    HtmlInfo info;
    ASSERT_TRUE(info.LoadShipped()) << info.LastError();
    EXPECT_GE(info.GetTipCount(), 8);
    EXPECT_FALSE(info.Get("easypdf").empty());
    EXPECT_NE(info.Get("easypdf").find("PdfPrinter"), std::string::npos);

    // Line breaks vanish when a text is shown, so inside a fragment a line
    // may only break next to a tag; elsewhere two words would run together.
    const std::string raw = testfiles::ReadAll(dialogtest::SourceDataDir() + "TavoraInfo.htm");
    const size_t first = raw.find("<!--$");
    ASSERT_NE(first, std::string::npos);
    // Visits every newline after the first marker. A break passes when the byte before it is '>'
    // or the byte after it is '<'. At either end of the text, the missing neighbour counts as a
    // tag character.
    for (size_t at = raw.find('\n', first); at != std::string::npos; at = raw.find('\n', at + 1)) {
        const char before = at > 0 ? raw[at - 1] : '>';
        const char after = at + 1 < raw.size() ? raw[at + 1] : '<';
        EXPECT_TRUE(before == '>' || after == '<')
            << "line break between words near: " << raw.substr(at > 30 ? at - 30 : 0, 60);
    }
    // Only newline and bytes 32 to 127 are allowed. The loader drops other control characters and
    // high bytes, as the fourth table case shows.
    for (unsigned char byte : raw)
        ASSERT_TRUE(byte == '\n' || (byte >= 32 && byte < 128)) << "byte " << int(byte) << " would be dropped";
}

TEST(HtmlInfo, NoShippedFileLeavesTheStoreEmptyAndSaysWhereItLooked)
{
    TempDir empty;
    // With an empty directory as the data directory, LoadShipped finds no file, and its message
    // must name the directory it searched.
    ScopedEnv data("TAVORA_DATA_DIR", empty.Str());
    HtmlInfo info;
    EXPECT_FALSE(info.LoadShipped());
    EXPECT_EQ(info.GetTipCount(), 0);
    EXPECT_NE(info.LastError().find(empty.Str()), std::string::npos) << info.LastError();
}
