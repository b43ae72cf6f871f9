// tavora-cli convert: one planner through every form, and files that are not
// database planners.
#include "CliRunner.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

using testfiles::ReadAll;

namespace {

// Mirrors CliResult's three fields; code starts at -1 until a run fills it in.
struct Result {
    int code = -1;
    std::string out;
    std::string err;
};


class CliConvert : public ::testing::Test
{
protected:
    testfiles::TempDir tmp {"tvcli-convert"};
    void SetUp() override
    {
        // An assertion failure in SetUp stops the test before dir is used.
        ASSERT_TRUE(tmp.Ok());
        dir = tmp.Path();
        fs::create_directories(dir / "home");
    }
    void TearDown() override { fs::remove_all(dir); }

    // File arguments are names inside the test folder.
    Result Run(std::vector<std::string> args)
    {
        // Index 0 is the command. Any later argument that contains a dot and does not start with
        // '-' is taken as a file name and put inside dir, e.g. "Family.tv" becomes dir/Family.tv.
        // Dates such as "2026-01-01" and options stay as they are.
        for (size_t i = 1; i < args.size(); ++i)
            if (args[i].find('.') != std::string::npos && args[i][0] != '-')
                args[i] = (dir / args[i]).string();
        CliResult r = RunCli(args, (dir / "home").string());
        return {r.exitCode, r.out, r.err};
    }

    std::string Events(const std::string& file)
    {
        Result r = Run({"events", file, "--from", "2026-01-01", "--to", "2027-12-31"});
        EXPECT_EQ(r.code, 0) << file << ": " << r.err;
        return r.out;
    }

    fs::path dir;
};

} // namespace

// One planner through every form: database, combined text, text with an
// events file. Every step lists the same occurrences.
TEST_F(CliConvert, FamilyThroughDatabaseAndBackListsTheSameEvents)
{
    // The .dat file is copied together with the .tv file.
    for (const char* name : {"Family.tv", "Family.dat"})
        fs::copy_file(fs::path(TAVORA_SOURCE_DIR) / "data/Examples" / name, dir / name);
    const std::string baseline = Events("Family.tv");
    ASSERT_FALSE(baseline.empty());
    // If the first and last newline differ, the listing has at least two lines.
    ASSERT_NE(baseline.find('\n'), baseline.rfind('\n')); // more than one line

    struct Step {
        const char* from;
        const char* to;
        std::vector<std::string> options;
    };
    // Each step reads the file the previous step wrote, so a loss at any step carries through to
    // every comparison after it.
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
        // Nothing goes to stdout; the "Wrote" report is on stderr.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Wrote "), std::string::npos);
        EXPECT_EQ(Events(s.to), baseline);
    }
    EXPECT_TRUE(fs::exists(dir / "Separate.dat"));
    // find equal to rfind means "$Section=Data" occurs at most once in the combined file.
    EXPECT_EQ(ReadAll(dir / "Combined.tv").find("$Section=Data"), ReadAll(dir / "Combined.tv").rfind("$Section=Data"));
    // The separate text form holds no data section; its events are in Separate.dat.
    EXPECT_EQ(ReadAll(dir / "Separate.tv").find("$Section=Data"), std::string::npos);

    // The database says what it is; replacing it needs --force and gives a
    // fresh file with the same events.
    Result info = Run({"info", "Family.mdb"});
    ASSERT_EQ(info.code, 0) << info.err;
    EXPECT_NE(info.out.find("Form: database"), std::string::npos) << info.out;
    Result again = Run({"convert", "Separate.tv", "Family.mdb"});
    // The target already exists, so without --force the conversion must fail.
    EXPECT_NE(again.code, 0);
    again = Run({"convert", "Separate.tv", "Family.mdb", "--force"});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(Events("Family.mdb"), baseline);
}

TEST_F(CliConvert, FileThatIsNotADatabaseIsRefusedAndLeftAlone)
{
    // The explicit length of 19 keeps the embedded zero bytes, which a plain C-string constructor
    // would stop at.
    const std::string junk = std::string("\x00\x01\x00\x00Standard Jet DB", 19) + std::string(100, 'x');
    std::ofstream(dir / "Other.mdb", std::ios::binary) << junk;
    fs::copy_file(fs::path(TAVORA_SOURCE_DIR) / "data/Examples/Business.tv", dir / "Business.tv");

    Result read = Run({"events", "Other.mdb"});
    EXPECT_EQ(read.code, 1);
    EXPECT_TRUE(read.out.empty());
    EXPECT_FALSE(read.err.empty());

    Result write = Run({"convert", "Business.tv", "Other.mdb"});
    EXPECT_EQ(write.code, 1);
    // The refused conversion must leave the existing file exactly as it was.
    EXPECT_EQ(ReadAll(dir / "Other.mdb"), junk);

    // Asked to, the file is replaced by a whole database.
    write = Run({"convert", "Business.tv", "Other.mdb", "--force"});
    ASSERT_EQ(write.code, 0) << write.err;
    EXPECT_EQ(Events("Other.mdb"), Events("Business.tv"));
    // After the forced write, no file with ".new.mdb" in its name is left in the folder.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find(".new.mdb"), std::string::npos) << entry.path();
}

