// Runs the built tavora-cli on fixtures and compares what it prints.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace convert_test {

struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program with its own HOME, output and errors caught in files.
class CliConvert : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("tvcli-convert-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "home");
    }
    void TearDown() override { fs::remove_all(dir); }

    Result Run(const std::vector<std::string>& args)
    {
        const fs::path outFile = dir / "stdout.txt", errFile = dir / "stderr.txt";
        std::vector<std::string> argStore = {TAVORA_CLI};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argStore)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        std::vector<std::string> envStore = {"HOME=" + (dir / "home").string(), "TZ=CET-1CEST,M3.5.0,M10.5.0/3",
                                             "LC_ALL=C", "PATH=/usr/bin:/bin"};
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("TAVORA_DATA_DIR=", 0) == 0)
                envStore.push_back(v);
        }
        std::vector<char*> envp;
        for (std::string& e : envStore)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        pid_t pid = -1;
        Result r;
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << argv[0];
            return r;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = Slurp(outFile);
        r.err = Slurp(errFile);
        return r;
    }

    std::string Events(const std::string& file)
    {
        Result r = Run({"events", file, "--from", "2026-01-01", "--to", "2027-12-31"});
        EXPECT_EQ(r.code, 0) << file << ": " << r.err;
        return r.out;
    }

    fs::path dir;
};

// One planner through every form: database, combined text, text with an
// events file. Every step lists the same occurrences.
TEST_F(CliConvert, FamilyThroughDatabaseAndBackListsTheSameEvents)
{
    for (const char* name : {"Family.tv", "Family.dat"})
        fs::copy_file(fs::path(TAVORA_SOURCE_DIR) / "data/Examples" / name, dir / name);
    const std::string baseline = Events("Family.tv");
    ASSERT_FALSE(baseline.empty());
    ASSERT_NE(baseline.find('\n'), baseline.rfind('\n')); // more than one line

    struct Step {
        const char* from;
        const char* to;
        std::vector<std::string> options;
    };
    const Step steps[] = {
        {"Family.tv", "Family.mdb", {}},
        {"Family.mdb", "Combined.tv", {"--combined"}},
        {"Combined.tv", "Separate.tv", {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.to);
        std::vector<std::string> args = {"convert", s.from, s.to};
        args.insert(args.end(), s.options.begin(), s.options.end());
        Result r = Run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find("Wrote "), std::string::npos);
        EXPECT_EQ(Events(s.to), baseline);
    }
    EXPECT_TRUE(fs::exists(dir / "Separate.dat"));
    EXPECT_EQ(Slurp(dir / "Combined.tv").find("$Section=Data"), Slurp(dir / "Combined.tv").rfind("$Section=Data"));
    EXPECT_EQ(Slurp(dir / "Separate.tv").find("$Section=Data"), std::string::npos);

    // The database says what it is; replacing it needs --force and gives a
    // fresh file with the same events.
    Result info = Run({"info", "Family.mdb"});
    ASSERT_EQ(info.code, 0) << info.err;
    EXPECT_NE(info.out.find("Form: database"), std::string::npos) << info.out;
    Result again = Run({"convert", "Separate.tv", "Family.mdb"});
    EXPECT_NE(again.code, 0);
    again = Run({"convert", "Separate.tv", "Family.mdb", "--force"});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(Events("Family.mdb"), baseline);
}

TEST_F(CliConvert, FileThatIsNotADatabaseIsRefusedAndLeftAlone)
{
    const std::string junk = std::string("\x00\x01\x00\x00Standard Jet DB", 19) + std::string(100, 'x');
    std::ofstream(dir / "Other.mdb", std::ios::binary) << junk;
    fs::copy_file(fs::path(TAVORA_SOURCE_DIR) / "data/Examples/Business.tv", dir / "Business.tv");

    Result read = Run({"events", "Other.mdb"});
    EXPECT_EQ(read.code, 1);
    EXPECT_TRUE(read.out.empty());
    EXPECT_FALSE(read.err.empty());

    Result write = Run({"convert", "Business.tv", "Other.mdb"});
    EXPECT_EQ(write.code, 1);
    EXPECT_EQ(Slurp(dir / "Other.mdb"), junk);

    // Asked to, the file is replaced by a whole database.
    write = Run({"convert", "Business.tv", "Other.mdb", "--force"});
    ASSERT_EQ(write.code, 0) << write.err;
    EXPECT_EQ(Events("Other.mdb"), Events("Business.tv"));
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find(".new.mdb"), std::string::npos) << entry.path();
}

} // namespace convert_test
