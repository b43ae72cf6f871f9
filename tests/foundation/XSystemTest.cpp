/*
 * Tests for CXSystem, which starts a program from an argument vector or from a printf-style
 * format. It can wait for the program, report its exit code and send its output to a file. The
 * shell script kRecordArgs lets a child write back the exact arguments it received, each ended by
 * a NUL, and SplitNul turns that file back into words for comparison. Each test gets a fresh
 * temporary folder from the fixture, so recorded files and marker files never collide between
 * tests.
 */
#include "foundation/XSystem.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

using testfiles::ReadAll;

namespace {


// Writes each of its arguments, NUL-terminated, to the file named first.
const char kRecordArgs[] = "f=$1; shift; for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$f\"";

// Splits at each NUL byte and drops any text after the last one, which matches kRecordArgs ending
// every argument with a NUL; "a\0\0b\0" gives {"a", "", "b"}, so an empty argument survives as an
// empty word.
std::vector<std::string> SplitNul(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\0') {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

// Gives each test its own temporary folder; SetUp stops the test at once if the folder could not
// be made.
class XSystemTest : public ::testing::Test
{
protected:
    testfiles::TempDir tmp {"tavora-sys"};
    void SetUp() override
    {
        ASSERT_TRUE(tmp.Ok());
        m_root = tmp.Path();
    }
    void TearDown() override
    {
        std::error_code ec;
    }
    fs::path m_root;
};

} // namespace

TEST_F(XSystemTest, EachArgumentArrivesWhole)
{
    const std::string record = (m_root / "args").string();
    // Blanks, command substitution, a command separator, quotes, a glob, an empty string and a
    // backslash with a newline: a shell would split, expand or run each of them, so each must
    // arrive unchanged.
    const std::vector<std::string> args = {
        "with blanks",
        "$(touch " + (m_root / "injected").string() + ")",
        "; touch " + (m_root / "injected").string(),
        "\"quoted\" 'single'",
        "*",
        "",
        "back\\slash\nnewline",
        "caf\xc3\xa9",
    };
    // "sh" fills $0 for the -c script, so record becomes $1 and the values after it become "$@".
    std::vector<std::string> argv = {"/bin/sh", "-c", kRecordArgs, "sh", record};
    argv.insert(argv.end(), args.begin(), args.end());
    // An empty output file means no redirection, and true is the wait flag, so the exit code and
    // the recorded file are final when Run returns.
    CXSystem sys("", true);
    ASSERT_TRUE(sys.Run(argv));
    EXPECT_EQ(sys.GetExitCode(), 0);
    // Comparing whole vectors also checks the order, the count and the empty argument.
    EXPECT_EQ(SplitNul(ReadAll(record)), args);
    // The substitution and the "; touch" would have made this file if any argument had gone
    // through a shell.
    EXPECT_FALSE(fs::exists(m_root / "injected"));
}

TEST_F(XSystemTest, FormatSplitsTheFormatNotTheValues)
{
    using V = std::vector<std::string>;
    using A = CXSystem::FormatArg;
    auto text = [](const char* s) {
        A a;
        a.kind = A::Text;
        a.s = s;
        return a;
    };
    auto num = [](long long v) {
        A a;
        a.kind = A::Signed;
        a.i = v;
        return a;
    };
    auto real = [](double v) {
        A a;
        a.kind = A::Double;
        a.d = v;
        return a;
    };
    struct Case
    {
        const char* format;
        std::vector<A> args;
        bool ok;
        V words;
    };
    // Worked values: "%05.1f" with 2.5 pads to width 5 as "002.5", "%x" with 255 gives "ff", "%%d"
    // stays a literal "%d", and %c takes a Signed argument as a character code.
    const Case cases[] = {
        {"notepad %s", {text("/home/u/My Files/a;b $(x).txt")}, true, {"notepad", "/home/u/My Files/a;b $(x).txt"}},
        {"hh \"%s\"", {text("a \"b\" c")}, true, {"hh", "a \"b\" c"}},
        {"  prog\t-n %d  -x %05.1f ", {num(3), real(2.5)}, true, {"prog", "-n", "3", "-x", "002.5"}},
        {"p --opt=%s,%x %%d %ld", {text("a b"), num(255), num(-1)}, true, {"p", "--opt=a b,ff", "%d", "-1"}},
        {"\"two words\" \"\"", {}, true, {"two words", ""}},
        {"p %c%c", {num('o'), num('k')}, true, {"p", "ok"}},
        {"p %s", {}, false, {}},             // too few
        {"p", {text("x")}, false, {}},       // too many
        {"p %d", {text("7")}, false, {}},    // type mismatch
        {"p %s", {num(7)}, false, {}},       // type mismatch
        {"p %*d", {num(3), num(4)}, false, {}},
        {"p %n", {num(0)}, false, {}},
        {"p %", {}, false, {}},
        {"p \"open", {}, false, {}},
        {" \t ", {}, false, {}},
    };
    for (const auto& c : cases) {
        // Starting from a non-empty vector shows that FormatWords replaces the words on success
        // and leaves them empty on failure.
        V words = {"stale"};
        EXPECT_EQ(CXSystem::FormatWords(c.format, c.args, words), c.ok) << c.format;
        EXPECT_EQ(words, c.words) << c.format;
    }
}

TEST_F(XSystemTest, FormattedRunPassesValuesAsOneArgument)
{
    const std::string record = (m_root / "args").string();
    const std::string awkward = (m_root / "a b; c").string();
    CXSystem sys("", true);
    // The script has blanks and quotes, yet as a %s value it stays one word; the path with a blank
    // and a semicolon also arrives as one argument.
    ASSERT_TRUE(sys.Run("/bin/sh -c %s sh %s %s %d", kRecordArgs, record, awkward, 12));
    EXPECT_EQ(SplitNul(ReadAll(record)), (std::vector<std::string> {awkward, "12"}));
    // A string given for %d fails the type check, so Run returns false.
    EXPECT_FALSE(sys.Run("/bin/sh -c %d", "not a number"));
}

TEST_F(XSystemTest, OutputFileTakesStdoutAndStderr)
{
    const fs::path out = m_root / "out.txt";
    {
        // Old content longer than the new output shows the file is truncated, not overwritten in
        // place.
        std::ofstream old(out);
        old << "old content that is longer than the new output\n";
    }
    CXSystem sys(out.string(), true, CXSystem::kShowHide);
    ASSERT_TRUE(sys.Run({"/bin/sh", "-c", "echo out; echo err >&2; exit 3"}));
    EXPECT_EQ(sys.GetExitCode(), 3);
    // Both streams go to the one file, in the order the child wrote them.
    EXPECT_EQ(ReadAll(out), "out\nerr\n");

    // An output file that cannot be made: the child still runs, unredirected.
    const fs::path marker = m_root / "ran";
    CXSystem noFile((m_root / "no such folder" / "out.txt").string(), true);
    // The argument after the -c script becomes $0, so the child touches the marker path.
    ASSERT_TRUE(noFile.Run({"/bin/sh", "-c", "touch \"$0\"", marker.string()}));
    EXPECT_EQ(noFile.GetExitCode(), 0);
    EXPECT_TRUE(fs::exists(marker));
    // Run does not create the missing folder to make the output file.
    EXPECT_FALSE(fs::exists(m_root / "no such folder"));

    // "nul" is the null device, not a file in the working folder.
    CXSystem toNull("NUL", true);
    ASSERT_TRUE(toNull.Run({"/bin/sh", "-c", "echo gone"}));
    EXPECT_FALSE(fs::exists("NUL"));
}

TEST_F(XSystemTest, ProgramThatCannotStart)
{
    CXSystem sys("", true);
    EXPECT_FALSE(sys.Run({(m_root / "missing-program").string()}));
    EXPECT_FALSE(sys.Run({"tavora-no-such-program-on-path"}));
    EXPECT_FALSE(sys.Run(std::vector<std::string> {}));
    EXPECT_FALSE(sys.Run({""}));
    // A file that is not executable.
    const fs::path plain = m_root / "plain.txt";
    // The stream creates the file without execute permission, so it can be read but not run.
    std::ofstream(plain) << "echo hi\n";
    EXPECT_FALSE(sys.Run({plain.string()}));
    // A program found in PATH.
    EXPECT_TRUE(sys.Run({"true"}));
    EXPECT_EQ(sys.GetExitCode(), 0);
}

TEST_F(XSystemTest, WaitFlagAndIdleCallback)
{
    // The child waits for a file that only the idle callback makes, so Run
    // can only return when the callback ran while it waited.
    const char waitForFile[] = "while [ ! -e \"$0\" ]; do sleep 0.01; done; touch \"$1\"";
    const fs::path go = m_root / "go", done = m_root / "done";
    CXSystem waiting("", true);
    int idleCalls = 0;
    // Only the first idle call creates the go file, and the counter records every call.
    waiting.SetIdleCallback([&] {
        if (idleCalls++ == 0)
            std::ofstream(go) << "";
    });
    ASSERT_TRUE(waiting.Run({"/bin/sh", "-c", waitForFile, go.string(), done.string()}));
    EXPECT_TRUE(fs::exists(done)); // finished before Run returned
    EXPECT_EQ(waiting.GetExitCode(), 0);

    // Without the wait flag Run returns while the child still runs.
    const fs::path go2 = m_root / "go2", done2 = m_root / "done2";
    // Constructed with defaults, Run does not wait, so the child's pid is known but its exit code
    // stays -1.
    CXSystem detached;
    ASSERT_TRUE(detached.Run({"/bin/sh", "-c", waitForFile, go2.string(), done2.string()}));
    EXPECT_GT(detached.GetPid(), 0);
    EXPECT_EQ(detached.GetExitCode(), -1);
    std::ofstream(go2) << "";
    int status = 0;
    // The test reaps the child itself, so CXSystem never sees its exit.
    ASSERT_EQ(waitpid(detached.GetPid(), &status, 0), detached.GetPid());
    EXPECT_TRUE(fs::exists(done2));
    // A later run copes with that child already reaped.
    EXPECT_TRUE(detached.Run({"true"}));
}
