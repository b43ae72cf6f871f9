/*
 * Tests the process-wide CLog singleton against a fresh file in a temporary folder. It covers the
 * time-stamp prefix and line ending, the cut to a fixed line buffer, and the size limit that trims
 * the file to its newest lines behind a notice. It also covers the fallback to standard error, the
 * choice of log folder and writes from several threads at once. The fixture sets the path before
 * each test; afterwards it clears the path, resets the limits and removes the folder, since the
 * singleton's settings would otherwise carry into later tests.
 */
#include "foundation/Log.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

using testfiles::ReadAll;

namespace {


void WriteAll(const std::string& path, const std::string& text)
{
    // Binary mode writes the bytes exactly, so the file's size matches the string's.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each line feed, and a final line feed adds no empty last line.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Passes a format through unchanged, whatever it holds.
void WriteFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // WriteV receives the format unchanged, so a test can hand it a format longer than the line
    // buffer.
    CLog::Instance().WriteV(format, args);
    va_end(args);
}

const std::regex kStamp(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d - )");
// kStamp matches this prefix, and substr(kPrefixLength) yields the message text.
constexpr size_t kPrefixLength = 22; // "dd/mm/yyyy hh:mm:ss - "

// Points the application log at a fresh file and puts it back afterwards.
class LogFileTest : public ::testing::Test
{
protected:
    testfiles::TempDir tmp {"tavora-log"};
    void SetUp() override
    {
        ASSERT_TRUE(tmp.Ok());
        m_dir = tmp.Path();
        m_path = m_dir + "/Log.txt";
        CLog::Instance().SetPath(m_path);
    }
    void TearDown() override
    {
        CLog::Instance().SetPath("");
        CLog::Instance().SetLimits(0, 0);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::string m_dir;
    std::string m_path;
};

} // namespace

TEST_F(LogFileTest, LinesAreTimeStampedAndEndWithExactlyOneLineFeed)
{
    struct Case {
        const char* message;
        const char* expected;
    };
    const Case cases[] = {
        {"plain", "plain\n"},
        {"ends with its own\n", "ends with its own\n"},
        {"", "\n"},
        {"two\nlines", "two\nlines\n"},
    };
    for (const Case& c : cases) {
        // Removing the file first leaves each case as the only line in it.
        fs::remove(m_path);
        CLog::Instance().Write("%s", c.message);
        std::string text = ReadAll(m_path);
        SCOPED_TRACE(c.message);
        ASSERT_TRUE(std::regex_search(text, kStamp)) << text;
        // A missing line feed is added, one already present is not doubled, and an empty message
        // still gets its own line.
        EXPECT_EQ(text.substr(kPrefixLength), c.expected);
    }
}

TEST_F(LogFileTest, OverlongMessageIsCutToTheLineBuffer)
{
    std::string huge(10000, 'x');
    CLog::Instance().Write("%s", huge.c_str());
    std::string text = ReadAll(m_path);
    // The message takes what the 4,096-byte line leaves after the prefix,
    // the terminating zero and the two characters of the format.
    ASSERT_EQ(text.size(), kPrefixLength + (4095 - kPrefixLength - 2) + 1);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find_first_not_of('x', kPrefixLength), text.size() - 1);

    // A format text longer than the whole buffer leaves no room: the line
    // is only the time stamp, and nothing overflows.
    fs::remove(m_path);
    std::string format(5000, 'y');
    WriteFormat(format.c_str());
    text = ReadAll(m_path);
    // Only the 22-byte stamp and the line feed remain.
    EXPECT_EQ(text.size(), kPrefixLength + 1);
}

TEST_F(LogFileTest, CutStartsAtDefaultLimitAndKeepsTailFromALineBoundary)
{
    // Lines of 23 bytes do not divide the tail, so the cut lands inside a
    // line, which is dropped.
    auto build = [](long long size) {
        std::string text;
        // Each line is 23 bytes: "line ", eight digits, " padding." and a line feed. The text is
        // cut to size-1 and ended with a line feed, so the file is exactly size bytes even if its
        // last line is partial.
        for (int i = 0; static_cast<long long>(text.size()) < size; ++i) {
            char line[32];
            std::snprintf(line, sizeof line, "line %08d padding.\n", i);
            text += line;
        }
        text.resize(static_cast<size_t>(size - 1));
        text += '\n';
        return text;
    };
    for (long long size : {CLog::kDefaultMaxSize - 1, CLog::kDefaultMaxSize}) {
        SCOPED_TRACE(size);
        std::string old = build(size);
        WriteAll(m_path, old);
        CLog::Instance().Write("after");
        std::string text = ReadAll(m_path);
        // One byte under the default limit, the old text is kept whole and gets no notice.
        if (size < CLog::kDefaultMaxSize) {
            EXPECT_EQ(text.substr(0, old.size()), old);
            EXPECT_EQ(text.find("TRUNCATED"), std::string::npos);
            continue;
        }
        // At the limit the tail is the last 5120 bytes, advanced past its first line feed so the
        // kept text starts on a whole line and is shorter than 5120 bytes.
        size_t from = old.find('\n', old.size() - 5120) + 1;
        std::string kept = old.substr(from);
        ASSERT_EQ(kept.substr(0, 5), "line ");
        ASSERT_LT(kept.size(), 5120u);
        std::string notice = CLog::kTruncatedNotice;
        EXPECT_EQ(notice, "\n\n*** FILE TRUNCATED - Previous lines recovered from END of original file ***\n");
        // The file becomes the kept tail, then the notice, then the new stamped line.
        ASSERT_EQ(text.substr(0, kept.size() + notice.size()), kept + notice);
        std::string last = text.substr(kept.size() + notice.size());
        EXPECT_TRUE(std::regex_search(last, kStamp));
        EXPECT_EQ(last.substr(kPrefixLength), "after\n");
    }
}

TEST_F(LogFileTest, CutReplacesTheLogAndLeavesNoTemporaryFile)
{
    // With limit 200 and a 100-byte tail, the 352-byte file is cut. Its last 100 bytes start at
    // offset 252 and the next line feed is at 300, so the kept tail is the 50 b's and their line
    // feed, 51 bytes.
    CLog::Instance().SetLimits(200, 100);
    WriteAll(m_path, std::string(300, 'a') + "\n" + std::string(50, 'b') + "\n");
    chmod(m_path.c_str(), 0640);
    // A second name for the old file: it must still see the old content,
    // since the new log comes in by rename rather than by rewriting.
    std::string oldLink = m_dir + "/old";
    ASSERT_EQ(link(m_path.c_str(), oldLink.c_str()), 0);
    CLog::Instance().Write("new");
    EXPECT_EQ(ReadAll(oldLink).size(), 352u);
    std::string text = ReadAll(m_path);
    EXPECT_EQ(text.substr(0, 51), std::string(50, 'b') + "\n");
    struct stat st;
    ASSERT_EQ(stat(m_path.c_str(), &st), 0);
    // The new file keeps the old permission bits rather than getting default ones.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No entry whose name starts with "t1" may remain in the folder once the new log is in place.
    for (const auto& entry : fs::directory_iterator(m_dir))
        EXPECT_NE(entry.path().filename().string().substr(0, 2), "t1") << entry.path();
}

TEST_F(LogFileTest, SmallLimitKeepsFileBoundedAndNewestLinesWhole)
{
    const long long limit = 2000;
    CLog::Instance().SetLimits(limit, 500);
    // Allows the limit plus one notice, with 64 bytes of slack for the newest line.
    const size_t bound = static_cast<size_t>(limit) + std::string(CLog::kTruncatedNotice).size() + 64;
    for (int i = 0; i < 400; ++i) {
        CLog::Instance().Write("entry %04d", i);
        // Checking after every write shows the size stays bounded at each step, not only at the
        // end.
        ASSERT_LT(ReadAll(m_path).size(), bound) << i;
    }
    // From the last notice on, every entry up to the newest is there, in order.
    std::vector<std::string> lines = Lines(ReadAll(m_path));
    size_t start = 0;
    // Finds the last notice, so only lines after the most recent cut are checked.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("FILE TRUNCATED") != std::string::npos)
            start = i + 1;
    ASSERT_GT(start, 0u);
    ASSERT_LT(start, lines.size());
    // Skipping the prefix and the six bytes of "entry " reads the number of the first line kept.
    int first = std::atoi(lines[start].c_str() + kPrefixLength + 6);
    for (size_t i = start; i < lines.size(); ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "entry %04d", first + static_cast<int>(i - start));
        EXPECT_EQ(lines[i].substr(kPrefixLength), expected);
    }
    EXPECT_EQ(lines.back().substr(kPrefixLength), "entry 0399");
}

TEST_F(LogFileTest, UnopenableFileGoesToStandardErrorNeverOutput)
{
    // A path under a regular file cannot be opened, whoever runs the test.
    WriteAll(m_dir + "/file", "x");
    for (const std::string& path : {m_dir + "/file/Log.txt"}) {
        CLog::Instance().SetPath(path);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // Both streams are captured: the line, stamp included, must reach standard error and
        // nothing must reach standard output.
        CLog::Instance().Write("to the console %d", 7);
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(std::regex_search(err, kStamp)) << err;
        EXPECT_NE(err.find("to the console 7\n"), std::string::npos) << path;
        EXPECT_EQ(out, "") << path;
    }
}

TEST_F(LogFileTest, FolderIsBesideTheProgramWhenWritableElseUnderStateHome)
{
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    // Both variables are saved so they can be restored after the cases have changed them.
    for (const char* name : {"XDG_STATE_HOME", "HOME"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? v : "", v != nullptr});
    }
    WriteAll(m_dir + "/file", "x");
    const std::string program = m_dir + "/bin/";
    fs::create_directories(program);
    const std::string blocked = m_dir + "/file/bin/"; // cannot be created

    struct Case {
        const char* what;
        std::string launch;
        const char* xdg; // null: unset
        const char* home;
        std::string expected;
    };
    const std::string d = m_dir;
    // A writable program folder gets Log/ beside it. Otherwise the program's Log/ folder goes
    // under XDG_STATE_HOME, or under HOME/.local/state when that variable is empty or unset. With
    // neither set, the result is empty.
    const Case cases[] = {
        {"beside the program", program, "/unused", "/unused", program + "Log/"},
        {"state home", blocked, "/state", nullptr, d + "/state/tavora/Log/"},
        {"empty state home falls to HOME", blocked, "", "/home", d + "/home/.local/state/tavora/Log/"},
        {"unset state home falls to HOME", blocked, nullptr, "/home/", d + "/home/.local/state/tavora/Log/"},
        {"nowhere", blocked, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Absolute values are rebased under the temporary folder so nothing is created outside it;
        // "/unused" is passed as it is, an empty value stays empty, and null unsets the variable.
        auto put = [&](const char* name, const char* value) {
            if (value && *value && value[0] == '/' && std::string(value) != "/unused")
                setenv(name, (d + value).c_str(), 1);
            else if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        };
        put("XDG_STATE_HOME", c.xdg);
        put("HOME", c.home);
        // A trailing slash on HOME still yields a single slash in the result.
        std::string folder = CLog::ChooseFolder(c.launch);
        EXPECT_EQ(folder, c.expected);
        // A non-empty result must already exist as a folder, so ChooseFolder creates it.
        if (!folder.empty()) {
            EXPECT_TRUE(fs::is_directory(folder));
        }
    }
    for (const Saved& s : saved) {
        if (s.set)
            setenv(s.name, s.value.c_str(), 1);
        else
            unsetenv(s.name);
    }
}

TEST_F(LogFileTest, ConcurrentWritersProduceWholeLinesAndLoseNothingAfterTheCut)
{
    const long long limit = 20000;
    // Each line is 72 bytes with its line feed, so 8 × 400 × 72 = 230,400 bytes far exceed the
    // 20,000-byte limit and force several cuts while threads are writing.
    CLog::Instance().SetLimits(limit, 5120);
    constexpr int kThreads = 8;
    constexpr int kLines = 400;
    const std::string payload(40, 'p');
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([t, &payload] {
            for (int i = 0; i < kLines; ++i)
                CLog::Instance().Write("T%d L%04d %s", t, i, payload.c_str());
        });
    for (auto& w : writers)
        w.join();

    std::string text = ReadAll(m_path);
    // 200 bytes of slack cover the notice and the newest line past the limit.
    EXPECT_LT(text.size(), static_cast<size_t>(limit) + 200);
    const std::regex entry(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d - T(\d) L(\d{4}) p{40}$)");
    std::vector<std::string> lines = Lines(text);
    std::map<int, std::vector<int>> afterLastCut;
    std::map<int, int> lastSeen;
    int notices = 0;
    // The kept part starts at a line boundary, so every line is whole.
    for (const std::string& line : lines) {
        if (line.empty())
            continue;
        // This is the notice without its blank lines, which are empty and skipped above.
        if (line == "*** FILE TRUNCATED - Previous lines recovered from END of original file ***") {
            ++notices;
            // Clearing at each notice leaves only the lines written since the final cut.
            afterLastCut.clear();
            continue;
        }
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, entry)) << "[" << line << "]";
        int t = std::stoi(m[1]);
        int i = std::stoi(m[2]);
        // A writer's numbers must only rise, even across cuts, so no line is duplicated or
        // reordered.
        if (lastSeen.count(t)) {
            EXPECT_GT(i, lastSeen[t]) << line;
        }
        lastSeen[t] = i;
        afterLastCut[t].push_back(i);
    }
    EXPECT_GT(notices, 0);
    // Since the last cut, each writer's lines are all there, up to its last.
    for (const auto& [t, seq] : afterLastCut) {
        SCOPED_TRACE(t);
        // Each writer's last line, 399, must survive, with no gaps since the last cut.
        EXPECT_EQ(seq.back(), kLines - 1);
        for (size_t k = 1; k < seq.size(); ++k)
            EXPECT_EQ(seq[k], seq[k - 1] + 1);
    }
}
