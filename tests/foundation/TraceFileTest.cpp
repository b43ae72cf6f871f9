/*
 * Tests the print helpers of CBaseFile through a subclass that collects every Write. PrintColumns
 * splits its formatted text at the first tab and pads the first part with dots so the rest starts
 * at offset 32. Print and PrintColumns cut output at 511 characters. PrintLevel writes only at or
 * below the level set by SetLevel. CTraceFile sends the same prints to standard output.
 */
#include "foundation/TraceFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Collects what the prints write.
class CaptureFile : public CBaseFile
{
public:
    void Close() override {}
    bool Open() override { return true; }
    // Returns the number of bytes taken, which the tests compare with the counts the prints
    // return.
    int Write(const std::string& text) override
    {
        m_text += text;
        return static_cast<int>(text.size());
    }
    std::string m_text;
};
} // namespace

TEST(TraceFile, PrintColumnsPadsTheFirstPartToColumn33)
{
    struct Case {
        std::string first;
        std::string filler;
    };
    // Padding arithmetic: 10 characters plus a space, 20 dots and a space put the value at offset
    // 32. With 29 characters the filler shrinks to " . " and with 30 to two blanks. From 31
    // characters on only one blank separates the parts.
    const Case cases[] = {
        {"0123456789", " " + std::string(20, '.') + " "},
        {"", " " + std::string(30, '.') + " "},
        {std::string(29, 'n'), " . "},
        {std::string(30, 'n'), "  "},
        {std::string(31, 'n'), " "},
        {std::string(32, 'n'), " "},
        {std::string(45, 'n'), " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.size());
        CaptureFile f;
        int n = f.PrintColumns("%s\t%s", c.first.c_str(), "1.250 (2)");
        EXPECT_EQ(f.m_text, c.first + c.filler + "1.250 (2)");
        EXPECT_EQ(n, static_cast<int>(f.m_text.size()));
        if (c.first.size() < 32) {
            EXPECT_EQ(f.m_text.find("1.250"), 32u);
        }
    }
}

TEST(TraceFile, PrintColumnsSplitsAtTheFirstTabOnlyAndPassesTextWithoutTab)
{
    CaptureFile f;
    f.PrintColumns("a\tb\tc");
    // Only the first tab splits: "a", a blank, 29 dots and a blank fill 32 characters, and "b\tc"
    // follows with its tab kept.
    EXPECT_EQ(f.m_text, "a " + std::string(29, '.') + " b\tc");
    CaptureFile g;
    g.PrintColumns("no tab %d\n", 3);
    EXPECT_EQ(g.m_text, "no tab 3\n");
}

TEST(TraceFile, PrintsAreCutAt511Characters)
{
    const std::string longText(2000, 'z');
    CaptureFile f;
    EXPECT_EQ(f.Print("%s", longText.c_str()), 511);
    EXPECT_EQ(f.m_text, std::string(511, 'z'));
    CaptureFile g;
    // The first part alone passes 511 characters, so the cut output holds none of the value.
    g.PrintColumns("%s\tvalue", longText.c_str());
    EXPECT_EQ(g.m_text, std::string(511, 'z'));
}

TEST(TraceFile, PrintLevelWritesOnlyUpToTheThreshold)
{
    CaptureFile f;
    f.SetLevel(2);
    // With level 2, level 3 is dropped and returns 0, while 2 and -1 are written and return their
    // lengths, 5 and 6.
    EXPECT_EQ(f.PrintLevel(3, "hidden"), 0);
    EXPECT_EQ(f.PrintLevel(2, "at %d;", 2), 5);
    EXPECT_EQ(f.PrintLevel(-1, "below;"), 6);
    EXPECT_EQ(f.m_text, "at 2;below;");
}

TEST(TraceFile, StandardOutputTraceWritesTextAndItsLength)
{
    CTraceFile trace;
    EXPECT_TRUE(trace.Open());
    ::testing::internal::CaptureStdout();
    int n = trace.Print("x=%d\n", 42);
    n += trace.PutChar('!');
    // stdout is flushed before the capture ends, otherwise buffered output could be missing. The
    // count 6 is 5 from Print plus 1 from PutChar.
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "x=42\n!");
    EXPECT_EQ(n, 6);
    // The base output writes nothing.
    struct Silent : CBaseFile {
        void Close() override {}
        bool Open() override { return true; }
    } silent;
    // A subclass that does not override Write gets nothing written, and Print returns 0.
    EXPECT_EQ(silent.Print("abc"), 0);
}
