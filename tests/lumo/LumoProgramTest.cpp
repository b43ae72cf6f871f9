// Runs the built lumo against fake desktop helpers: shell scripts on PATH
// that record the words they were started with (NUL-separated) and fake
// desktop entries in the XDG data folders.

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

namespace {

// Leading "-", blanks, both quotes, ";", "$( )", backticks, pipes, globs,
// a backslash and field codes: a shell or a template expansion would act on
// every one of them.
const std::string kHostileUrl =
    R"(http://example.com/a b"c'd;touch pwned1;$(touch pwned2)`touch pwned3`|touch pwned4&<>*?\ %u %% "%f")";

class LumoProgram : public ::testing::Test
{
protected:
    testfiles::TempDir tmp {"lumo-run"};
    void SetUp() override
    {
        ASSERT_TRUE(tmp.Ok());
        m_root = tmp.Path();
        for (const char* dir : {"bin", "log", "work", "home/.local/share/applications", "data1/applications",
                                "data2/applications"})
            fs::create_directories(m_root / dir);
        // PATH holds only our folder, so no real desktop helper can answer;
        // the fake programs need mv beside them.
        const fs::path mv = fs::exists("/usr/bin/mv") ? "/usr/bin/mv" : "/bin/mv";
        fs::create_symlink(mv, m_root / "bin" / "mv");
    }

    void TearDown() override
    {
        std::error_code ec;
    }

    // A fake program in bin/ that records its words to log/<name>, prints
    // some noise, and exits with the given code. It writes beside the log
    // and renames, so a record seen is a record complete.
    void FakeProgram(const std::string& name, int exitCode, const std::string& output = "")
    {
        const fs::path log = m_root / "log" / name;
        std::ostringstream script;
        script << "#!/bin/sh\n"
               << "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" << log.string() << ".part'\n"
               << "mv '" << log.string() << ".part' '" << log.string() << "'\n";
        if (!output.empty())
            script << "printf '%s\\n' '" << output << "'\n";
        script << "echo \"" << name << " noise\" >&2\n"
               << "exit " << exitCode << "\n";
        const fs::path path = m_root / "bin" / name;
        std::ofstream(path) << script.str();
        fs::permissions(path, fs::perms::owner_all);
    }

    // The desktop's opener fails, and the default HTML handler is named.
    void FallbackTo(const std::string& desktopId)
    {
        FakeProgram("xdg-open", 4);
        FakeProgram("xdg-mime", 0, desktopId);
        FakeProgram("browser", 0);
    }

    void Entry(const std::string& folder, const std::string& id, const std::string& body)
    {
        std::ofstream(m_root / folder / "applications" / id) << "[Desktop Entry]\nType=Application\nName=Browser\n"
                                                               << body << "\n";
    }

    // Runs lumo in work/ with only our folders on the search paths; its
    // standard output and error go to one file.
    int Run(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> env = {
            "PATH=" + (m_root / "bin").string(),
            "HOME=" + (m_root / "home").string(),
            "XDG_DATA_HOME=" + (m_root / "home/.local/share").string(),
            "XDG_DATA_DIRS=" + (m_root / "data1").string() + ":" + (m_root / "data2").string(),
            "LC_ALL=C.UTF-8",
        };
        std::vector<std::string> args = {LUMO_PROGRAM};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv, envp;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string outPath = (m_root / "output").string();
        const std::string workDir = (m_root / "work").string();

        const pid_t pid = fork();
        if (pid == 0) {
            const int fd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || chdir(workDir.c_str()) != 0)
                _exit(126);
            dup2(fd, 1);
            dup2(fd, 2);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    std::string Output() const
    {
        std::ifstream in(m_root / "output", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The words a fake program was started with; nullopt when it never ran.
    // The browser is started detached, so its record may come a little later.
    std::optional<Words> Record(const std::string& name, std::chrono::milliseconds wait = {}) const
    {
        const fs::path log = m_root / "log" / name;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (!fs::exists(log) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!fs::exists(log))
            return std::nullopt;
        std::ifstream in(log, std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        Words words;
        std::string::size_type start = 0, end;
        while ((end = text.find('\0', start)) != std::string::npos) {
            words.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return words;
    }

    std::optional<Words> BrowserRecord() const { return Record("browser", std::chrono::seconds(10)); }

    // Long enough for a wrongly started browser to have left its record.
    std::optional<Words> BrowserRecordIfAny() const { return Record("browser", std::chrono::milliseconds(500)); }

    void ClearRecords()
    {
        for (const auto& item : fs::directory_iterator(m_root / "log"))
            fs::remove(item.path());
    }

    // Nothing anywhere in our tree was created by running a URL's text.
    bool NothingInjected() const
    {
        for (const auto& item : fs::recursive_directory_iterator(m_root))
            if (item.path().filename().string().rfind("pwned", 0) == 0)
                return false;
        return true;
    }

    fs::path m_root;
};

TEST_F(LumoProgram, NoArgumentStartsNothing)
{
    FallbackTo("browser.desktop");
    Entry("data1", "browser.desktop", "Exec=browser %u");
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(Output(), "");
    EXPECT_FALSE(Record("xdg-open"));
    EXPECT_FALSE(Record("xdg-mime"));
    EXPECT_FALSE(BrowserRecordIfAny());
}

TEST_F(LumoProgram, OpensOnlyTheFirstArgumentWithTheDesktopOpener)
{
    FakeProgram("xdg-open", 0);
    FakeProgram("xdg-mime", 0, "browser.desktop");
    EXPECT_EQ(Run({"https://example.org/first", "https://example.org/second"}), 0);
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(Record("xdg-open"), Words({"https://example.org/first"}));
    // The opener succeeded: no fallback.
    EXPECT_FALSE(Record("xdg-mime"));
}

TEST_F(LumoProgram, OpenerFailingStartsTheDefaultHtmlHandler)
{
    FallbackTo("browser.desktop");
    // The user's own entry outranks the system's.
    Entry("home/.local/share", "browser.desktop", "Exec=browser --new-window %u");
    Entry("data1", "browser.desktop", "Exec=browser --system-entry %u");
    EXPECT_EQ(Run({"https://example.org/", "ignored"}), 0);
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(Record("xdg-open"), Words({"https://example.org/"}));
    EXPECT_EQ(Record("xdg-mime"), Words({"query", "default", "text/html"}));
    EXPECT_EQ(BrowserRecord(), Words({"--new-window", "https://example.org/"}));
}

TEST_F(LumoProgram, CommandTemplatesAreCutAtThePlaceholder)
{
    struct SCase
    {
        std::string exec;
        Words expected;
    };
    const std::string url = "https://example.org/page?a=1&b=2";
    const std::string absolute = (m_root / "bin" / "browser").string();
    const std::vector<SCase> cases = {
        {R"(browser --new-window "%u" --private)", {"--new-window", url}},
        {R"(browser --new-window %u --private)", {"--new-window", url}},
        {R"(browser --new-window --private)", {"--new-window", "--private", url}},
        {R"(browser %%d "%U")", {"%d", url}},
        {"'" + absolute + "' --x %f", {}}, // a single quote is no quote: no such program
        {"\"" + absolute + "\" --profile \"my profile\" %F", {"--profile", "my profile", url}},
    };
    FallbackTo("browser.desktop");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.exec);
        ClearRecords();
        Entry("data2", "browser.desktop", "Exec=" + c.exec);
        EXPECT_EQ(Run({url}), 0);
        EXPECT_EQ(Output(), "");
        if (c.expected.empty())
            EXPECT_FALSE(BrowserRecordIfAny());
        else
            EXPECT_EQ(BrowserRecord(), c.expected);
    }
}

TEST_F(LumoProgram, HostileUrlArrivesAsOneLiteralArgument)
{
    FakeProgram("xdg-open", 0);
    EXPECT_EQ(Run({kHostileUrl}), 0);
    EXPECT_EQ(Record("xdg-open"), Words({kHostileUrl}));

    ClearRecords();
    FallbackTo("browser.desktop");
    Entry("data1", "browser.desktop", R"(Exec=browser --new-window "%u" --private)");
    EXPECT_EQ(Run({kHostileUrl}), 0);
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(Record("xdg-open"), Words({kHostileUrl}));
    EXPECT_EQ(BrowserRecord(), Words({"--new-window", kHostileUrl}));
    EXPECT_TRUE(NothingInjected());
}

TEST_F(LumoProgram, ArgumentsThatWouldBeReadAsOptionsAreMadePaths)
{
    FallbackTo("browser.desktop");
    Entry("data1", "browser.desktop", "Exec=browser %u");
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_EQ(Record("xdg-open"), Words({"./--help"}));
    EXPECT_EQ(BrowserRecord(), Words({"./--help"}));
}

TEST_F(LumoProgram, ArgumentThatIsNotUtf8StartsNothing)
{
    FallbackTo("browser.desktop");
    Entry("data1", "browser.desktop", "Exec=browser %u");
    EXPECT_EQ(Run({"http://example.org/\xff\xfe"}), 0);
    EXPECT_EQ(Output(), "");
    EXPECT_FALSE(Record("xdg-open"));
    EXPECT_FALSE(BrowserRecordIfAny());
}

TEST_F(LumoProgram, MissingHandlerEndsSilently)
{
    struct SCase
    {
        const char* what;
        int mimeExit;         // -1: no xdg-mime on PATH
        std::string answer;   // what xdg-mime names
        std::string entryId;  // where the entry is written
        std::string entry;    // its lines after the group header
    };
    const std::vector<SCase> cases = {
        {"query fails", 3, "browser.desktop", "browser.desktop", "Exec=browser %u"},
        {"no xdg-mime", -1, "", "browser.desktop", "Exec=browser %u"},
        {"nothing named", 0, "", "browser.desktop", "Exec=browser %u"},
        {"no such entry", 0, "absent.desktop", "browser.desktop", "Exec=browser %u"},
        {"id leaving the folder", 0, "../applications/browser.desktop", "browser.desktop", "Exec=browser %u"},
        {"entry without Exec", 0, "web.desktop", "web.desktop", "Icon=web"},
        {"hidden entry", 0, "web.desktop", "web.desktop", "Hidden=true\nExec=browser %u"},
        {"malformed Exec", 0, "web.desktop", "web.desktop", "Exec=browser \"%u"},
        {"program not on PATH", 0, "web.desktop", "web.desktop", "Exec=no-such-browser %u"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearRecords();
        fs::remove(m_root / "bin" / "xdg-mime");
        FallbackTo(c.answer);
        if (c.mimeExit < 0)
            fs::remove(m_root / "bin" / "xdg-mime");
        else
            FakeProgram("xdg-mime", c.mimeExit, c.answer);
        Entry("data1", c.entryId, c.entry);
        EXPECT_EQ(Run({"https://example.org/"}), 0);
        EXPECT_EQ(Output(), "");
        EXPECT_EQ(Record("xdg-open"), Words({"https://example.org/"}));
        EXPECT_FALSE(BrowserRecordIfAny());
    }
}

} // namespace
