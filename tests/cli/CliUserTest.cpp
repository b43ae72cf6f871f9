// tavora-cli as a new user meets it: nothing replaced or lost without being
// asked, figures as the planner means them, the conventions of other
// command-line programs.
#include "CliRunner.h"

#include "cli/CliCommands.h"
#include "foundation/XRegKey.h"
#include "planner/ADODatabase.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

using testfiles::ReadAll;

namespace {


int Lines(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// An events line: a yearly all-day event (14 June from 2025, no end) with
// the numbered fields replaced.
std::string EventLine(const std::map<int, std::string>& fields)
{
    static const char* const kTemplate =
        "2025/06/14 00:00:00,2025/06/14 23:59:59,\"Birthday\",\"\",\"\",1,1,2025/06/14 00:00:00,"
        "2025/06/14 23:59:59,14,6,0,1440,1,1,10,0,2025/06/14 00:00:00,2025/06/14 23:59:59,1,5,,Birthdays,,"
        "2025/12/01 10:00:00,0,2025/12/01 10:00:00,,10080,0,1,\"\",,,-1,0,0,17,-1,-1,2025/12/01 10:00:00,0,0,0,\"\",";
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(kTemplate);
    while (std::getline(in, part, ','))
        parts.push_back(part);
    for (const auto& [n, text] : fields)
        parts[static_cast<size_t>(n - 1)] = text;
    std::string line;
    for (const std::string& p : parts)
        line += p + ",";
    return line;
}

class CliUser : public ::testing::Test
{
protected:
    testfiles::TempDir tmp {"tvcli-user"};
    void SetUp() override
    {
        ASSERT_TRUE(tmp.Ok());
        dir = tmp.Path();
        fs::create_directories(dir / "home");
        for (const char* name : {"Family.tv", "Family.dat"})
            fs::copy_file(fs::path(TAVORA_SOURCE_DIR) / "data/Examples" / name, dir / name);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Arguments naming a file (with a dot, not an option) are names in the
    // test folder.
    CliResult Run(std::vector<std::string> args, const std::string& stdoutPath = std::string())
    {
        for (size_t i = 1; i < args.size(); ++i)
            if (args[i].find('.') != std::string::npos && args[i][0] != '-' && args[i].find('/') == std::string::npos)
                args[i] = (dir / args[i]).string();
        return RunCli(args, (dir / "home").string(), stdoutPath);
    }

    std::string P(const std::string& name) const { return (dir / name).string(); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }

    // Family.tv with these events (and public holiday lines) in Family.dat.
    void WriteEvents(const std::vector<std::string>& lines, const std::vector<std::string>& holidays = {})
    {
        std::string text = "$Format=1\r\n\r\n$Section=Data\r\n";
        for (const std::string& l : lines)
            text += l + "\r\n";
        if (!holidays.empty()) {
            text += "\r\n$Section=Public Holidays\r\n";
            for (const std::string& h : holidays)
                text += h + "\r\n";
        }
        Write("Family.dat", text);
    }

    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file())
                files[e.path().string()] = ReadAll(e.path());
        return files;
    }

    fs::path dir;
};

} // namespace

// Refusals share one shape: an exit code, one line on standard error that
// says what is wrong, nothing on standard output, and every file in the
// folder exactly as it was (nothing written, nothing replaced).
TEST_F(CliUser, RefusalsLeaveEveryFileAsItWas)
{
    Write("mine.dat", "my own events\n");
    Write("Out.dat", "events of another planner\n");
    Write("Lost.tv", ReadAll(dir / "Family.tv").replace(ReadAll(dir / "Family.tv").find("\"Family.dat\""), 12,
                                                     "\"Gone.dat\""));
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err; // the start of the line
    };
    const Case cases[] = {
        // The events file written beside a .tv, or named, is not replaced.
        {{"convert", "Family.tv", "Out.tv"}, 1, "tavora-cli: '" + P("Out.dat") + "' exists (use --force"},
        {{"convert", "Family.tv", "New.tv", "--events", "mine.dat"}, 1, "tavora-cli: '" + P("mine.dat") + "' exists"},
        {{"convert", "Family.tv", "New.tv", "--events", "New.tv"}, 2,
         "tavora-cli: the events file and the output are the same file"},
        {{"convert", "Family.tv", "New.tv", "--events", "Family.tv", "--force"}, 2,
         "tavora-cli: the events file would replace the input"},
        // Only the forms it writes.
        {{"convert", "Family.tv", "out.ics"}, 2,
         "tavora-cli: cannot write '" + P("out.ics") + "': convert writes .tv, .ini, .mdb and .dat files"},
        {{"convert", "Family.tv", "-"}, 2, "tavora-cli: cannot write '-': convert writes .tv, .ini, .mdb and .dat"},
        // A planner whose events file is gone is not an empty planner.
        {{"events", "Lost.tv"}, 1, "tavora-cli: the events file '" + P("Gone.dat") + "' of '" + P("Lost.tv") +
                                       "' does not exist"},
        {{"convert", "Lost.tv", "Copy.mdb"}, 1, "tavora-cli: the events file '" + P("Gone.dat") + "'"},
        {{"holidays", "Lost.tv", "--country", "France"}, 1, "tavora-cli: the events file '" + P("Gone.dat") + "'"},
        // Categories are checked against the planner's.
        {{"events", "Family.tv", "--category", "Sport", "--category", "Swimming"}, 1,
         "tavora-cli: unknown category 'Swimming' (known: <None>, Appointments, Bills, Birthdays, Family, "
         "Holidays, Public Holidays, School, Special, Sport)"},
        // Options.
        {{"--frobnicate"}, 2, "tavora-cli: unknown option '--frobnicate'"},
        {{"-x"}, 2, "tavora-cli: unknown option '-x'"},
        {{"events", "Family.tv", "--colour", "red"}, 2, "tavora-cli: unknown option '--colour'"},
        {{"events", "Family.tv", "--to", "2026-01-01", "--from", "2026-02-01"}, 2, "tavora-cli: --to is before --from"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        const auto before = Snapshot();
        CliResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.code) << r.err;
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        EXPECT_EQ(Lines(r.err), 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(Snapshot() == before) << "files changed";
    }

    // The same conversion asked for with --force replaces both files.
    CliResult forced = Run({"convert", "Family.tv", "Out.tv", "--force"});
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(forced.out, "");
    EXPECT_EQ(forced.err, "Wrote " + P("Out.tv") + " and " + P("Out.dat") + "\n");
    EXPECT_EQ(Run({"events", "Out.tv"}).out, Run({"events", "Family.tv"}).out);
}

TEST_F(CliUser, MissingEventsFileIsShownByInfo)
{
    fs::remove(dir / "Family.dat");
    CliResult r = Run({"info", "Family.tv"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Events file: " + P("Family.dat") + " (missing: no events could be read)\n"),
              std::string::npos)
        << r.out;
}

TEST_F(CliUser, WriteErrorsOnStandardOutputFail)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string> {"events", "Family.tv", "--format", "json"},
          std::vector<std::string> {"info", "Family.tv"}, std::vector<std::string> {"holidays", "--list"}}) {
        CliResult r = Run(args, "/dev/full");
        EXPECT_EQ(r.exitCode, 1) << args[0];
        EXPECT_EQ(r.err, "tavora-cli: cannot write to standard output: No space left on device\n") << args[0];
    }
}

// A tab in a quoted text field is kept as it is in the file; only the
// fields whose leading blanks the reader drops still code it.
TEST_F(CliUser, TabsInQuotedFieldsAreWrittenAsTheyAre)
{
    WriteEvents({EventLine({{3, "\"Swim\\x09Gym\""}, {4, "\"short\ttext\""}, {5, "\"Pool\\x092\""}})});
    CliResult r = Run({"convert", "Family.tv", "Copy.tv"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string written = ReadAll(dir / "Copy.dat");
    EXPECT_NE(written.find(",\"Swim\tGym\",\"short\ttext\",\"Pool\t2\","), std::string::npos) << written;
    EXPECT_EQ(written.find("\\x09"), std::string::npos) << written;
    CliResult tsv = Run({"events", "Copy.tv", "--from", "2026-06-14", "--to", "2026-06-14", "--format", "json"});
    EXPECT_NE(tsv.out.find("\"subject\":\"Swim\\tGym\",\"location\":\"Pool\\t2\""), std::string::npos) << tsv.out;
}

TEST_F(CliUser, OccurrencesEndAtStartPlusLength)
{
    WriteEvents({
        // A weekly swim at 17:30 for an hour, a two-day yearly camp, a
        // single all-day day.
        EventLine({{1, "2026/01/06 17:30:00"}, {2, "2026/01/06 18:30:00"}, {3, "\"Swim\""}, {7, "0"},
                   {8, "2026/01/06 00:00:00"}, {12, "4"}, {13, "60"}, {15, "1"}, {18, "2026/01/06 17:30:00"},
                   {19, "2026/01/06 18:30:00"}, {21, "1"}, {23, "Sport"}}),
        EventLine({{1, "2025/06/20 00:00:00"}, {2, "2025/06/21 23:59:59"}, {3, "\"Camp\""}, {10, "20"},
                   {11, "6"}, {13, "2880"}, {23, "Family"}}),
        EventLine({{1, "2026/06/22 00:00:00"}, {2, "2026/06/22 23:59:59"}, {3, "\"Photos\""}, {6, "0"}, {23, ""}}),
    });
    CliResult r = Run({"events", "Family.tv", "--from", "2026-06-16", "--to", "2026-06-22", "--format", "tsv"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "2026-06-16 17:30\t2026-06-16 18:30\tSwim\t\tSport\trecurring,reminder\n"
                     "2026-06-20\t2026-06-21\tCamp\t\tFamily\tall-day,recurring,reminder\n"
                     "2026-06-22\t2026-06-22\tPhotos\t\t\tall-day,reminder\n");

    // The default table: a header, aligned columns, "-" for empty fields.
    CliResult text = Run({"events", "Family.tv", "--from", "2026-06-16", "--to", "2026-06-22"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, "START             END               SUBJECT  LOCATION  CATEGORIES  FLAGS\n"
                        "2026-06-16 17:30  2026-06-16 18:30  Swim     -         Sport       recurring,reminder\n"
                        "2026-06-20        2026-06-21        Camp     -         Family      all-day,recurring,reminder\n"
                        "2026-06-22        2026-06-22        Photos   -         -           all-day,reminder\n");
}

TEST_F(CliUser, CheckReportsDatesThatDidNotRead)
{
    WriteEvents({EventLine({}), EventLine({{1, "2026/13/45 00:00:00"}, {9, "someday"}})});
    CliResult r = Run({"check", "Family.tv"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, P("Family.dat") + ":5: event start '2026/13/45 00:00:00' is not a date\n" + P("Family.dat") +
                         ":5: event pattern end 'someday' is not a date\n" + P("Family.tv") + ": 2 problems found\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(CliUser, DateRanges)
{
    WriteEvents({EventLine({})}); // every 14 June from 2025, without end
    struct Case {
        std::vector<std::string> range;
        std::string out;
    };
    const Case cases[] = {
        // --from alone: the year from that day.
        {{"--from", "2026-06-15"}, "2027-06-14\t2027-06-14\tBirthday\t\tBirthdays\tall-day,recurring,reminder\n"},
        {{"--from", "2026-06-14"}, "2026-06-14\t2026-06-14\tBirthday\t\tBirthdays\tall-day,recurring,reminder\n"},
        // --to alone: the year up to that day.
        {{"--to", "2027-06-13"}, "2026-06-14\t2026-06-14\tBirthday\t\tBirthdays\tall-day,recurring,reminder\n"},
        // The last day a date can have.
        {{"--from", "9999-01-01", "--to", "9999-12-31"},
         "9999-06-14\t9999-06-14\tBirthday\t\tBirthdays\tall-day,recurring,reminder\n"},
        {{"--from", "9999-06-15"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"events", "Family.tv", "--format", "tsv"};
        args.insert(args.end(), c.range.begin(), c.range.end());
        CliResult r = Run(args);
        EXPECT_EQ(r.exitCode, 0) << c.range[1] << r.err;
        EXPECT_EQ(r.out, c.out) << c.range[1];
    }
}

// 300 daily events over eight thousand years are a billion occurrences: the
// listing starts at once and holds one pending occurrence per event, so a
// reader that stops after a few lines ends it.
TEST_F(CliUser, HugeRangesStream)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i)
        lines.push_back(EventLine({{1, "1900/01/01 09:00:00"}, {2, "1900/01/01 10:00:00"},
                                   {3, "\"Daily " + std::to_string(i) + "\""}, {7, "0"},
                                   {8, "1900/01/01 00:00:00"}, {13, "60"}, {18, "1900/01/01 09:00:00"},
                                   {19, "1900/01/01 10:00:00"}, {21, "0"}}));
    WriteEvents(lines);
    CliResult r = RunCliFirstLines({TAVORA_CLI, "events", P("Family.tv"), "--from", "1900-01-01", "--to",
                                    "9999-12-31", "--format", "tsv"},
                                   (dir / "home").string(), 1000, 60);
    ASSERT_EQ(Lines(r.out), 1000) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "1900-01-01 09:00\t1900-01-01 10:00\tDaily 0\t\tBirthdays\trecurring,reminder");
}

TEST_F(CliUser, Conventions)
{
    CliResult version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(std::regex_match(version.out, std::regex("tavora-cli [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.out;

    for (const char* command : {"info", "events", "convert", "holidays", "check"})
        for (const char* help : {"-h", "--help"}) {
            CliResult r = Run({command, help});
            EXPECT_EQ(r.exitCode, 0) << command << help;
            EXPECT_EQ(r.out.rfind(std::string("usage: tavora-cli ") + command, 0), 0u) << r.out;
        }
    EXPECT_EQ(Run({"-h"}).out.rfind("usage: tavora-cli", 0), 0u);
    EXPECT_EQ(Run({"help", "events"}).out.rfind("usage: tavora-cli events", 0), 0u);

    // Country names in any letter case; the table's spelling is kept.
    CliResult added = Run({"holidays", "Family.tv", "--country", "united STATES"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(added.out, "");
    EXPECT_EQ(added.err.rfind("Added ", 0), 0u);
    EXPECT_NE(added.err.find(" holidays of United States to "), std::string::npos) << added.err;

    // Repeated categories, any letter case.
    CliResult two = Run({"events", "Family.tv", "--from", "2026-06-01", "--to", "2026-06-30", "--format", "tsv",
                         "--category", "SPORT", "--category", "birthdays"});
    ASSERT_EQ(two.exitCode, 0) << two.err;
    std::istringstream lines(two.out);
    std::string line;
    int sport = 0, birthdays = 0;
    while (std::getline(lines, line)) {
        sport += line.find("\tSport\t") != std::string::npos || line.find("\tSport|") != std::string::npos;
        birthdays += line.find("\tBirthdays\t") != std::string::npos;
    }
    EXPECT_GT(sport, 0);
    EXPECT_GT(birthdays, 0);
    EXPECT_EQ(sport + birthdays, Lines(two.out)) << two.out;
}

// A subject cannot forge lines or drive the terminal in the table, and json
// stays valid whatever bytes the fields hold.
TEST_F(CliUser, FieldsCannotForgeOutput)
{
    WriteEvents({EventLine({{3, "\"Evil\\x0A2026-06-14  2026-06-14  Forged\""}, {5, "\"\x1b[2J\xc2\x9b\""}})});
    CliResult text = Run({"events", "Family.tv", "--from", "2026-06-14", "--to", "2026-06-14"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(Lines(text.out), 2) << text.out;
    EXPECT_NE(text.out.find("Evil\\x0A2026-06-14  2026-06-14  Forged  \\x1B[2J\\xC2\\x9B  Birthdays"),
              std::string::npos)
        << text.out;
    CliResult json = Run({"events", "Family.tv", "--from", "2026-06-14", "--to", "2026-06-14", "--format", "json"});
    EXPECT_NE(json.out.find("\"subject\":\"Evil\\n2026-06-14  2026-06-14  Forged\",\"location\":\"\\u001b[2J\xc2\x9b\""),
              std::string::npos)
        << json.out;
}

// Public holidays read with the events and the reminders flag survive a
// database, also one made before the database kept them.
TEST_F(CliUser, DatabaseKeepsHolidaysAndFlags)
{
    WriteEvents({EventLine({})}, {"2026/12/25,Christmas Day,United Kingdom", "2026/12/26,Boxing Day,United Kingdom"});
    std::string config = ReadAll(dir / "Family.tv");
    config.replace(config.find("\"Family.dat\",1,0"), 16, "\"Family.dat\",0,0");
    Write("Family.tv", config);

    ASSERT_EQ(Run({"convert", "Family.tv", "Family.mdb"}).exitCode, 0);
    ASSERT_EQ(Run({"convert", "Family.mdb", "Back.tv", "--combined"}).exitCode, 0);
    const std::string back = ReadAll(dir / "Back.tv");
    EXPECT_NE(back.find("$Section=Main\r\n\"\",0,1\r\n"), std::string::npos) << back;
    EXPECT_NE(back.find("$Section=Public Holidays\r\n2026/12/25,Christmas Day,United Kingdom\r\n"
                        "2026/12/26,Boxing Day,United Kingdom\r\n"),
              std::string::npos)
        << back;

    // A database from before: no holiday or flag table. It reads as before;
    // the next save adds the tables and leaves the others' rows alone.
    {
        CADODatabase db;
        ASSERT_TRUE(db.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + P("Family.mdb")));
        ASSERT_TRUE(db.Execute("DROP TABLE \"PublicHolidays\""));
        ASSERT_TRUE(db.Execute("DROP TABLE \"Main\""));
    }
    const std::string before = Run({"events", "Family.mdb", "--format", "tsv"}).out;
    CliResult info = Run({"info", "Family.mdb"});
    EXPECT_NE(info.out.find("Public holidays: 0\n"), std::string::npos) << info.out << info.err;
    CliResult saved = Run({"holidays", "Family.mdb", "--country", "France"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    CliResult after = Run({"events", "Family.mdb", "--format", "tsv", "--category", "Birthdays"});
    EXPECT_EQ(after.out, before);
    ASSERT_EQ(Run({"convert", "Family.mdb", "Again.tv", "--combined"}).exitCode, 0);
    EXPECT_NE(ReadAll(dir / "Again.tv").find("$Section=Main\r\n\"\",1,1\r\n"), std::string::npos);
}

TEST_F(CliUser, MissingDataNamesThePlacesSearched)
{
    fs::create_directories(dir / "nodata");
    CliResult r = RunCli({"convert", P("Family.tv"), P("New.mdb")}, (dir / "home").string(), std::string(),
                         {"TAVORA_DATA_DIR=" + P("nodata")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "tavora-cli: the blank database TavoraBlank.mdb is not installed (looked in " + P("nodata") +
                         "/; TAVORA_DATA_DIR names another folder)\n");
    EXPECT_FALSE(fs::exists(dir / "New.mdb"));
}

// A planner that keeps its events in "$(DataDir)..." reads them where the
// desktop program would: from its stored data folder, or from the same
// default (~/Documents/Tavora/Data/) before the program has stored one.
TEST_F(CliUser, TheDataFolderIsTheDesktopPrograms)
{
    std::string tv = ReadAll(dir / "Family.tv");
    tv.replace(tv.find("\"Family.dat\""), 12, "\"$(DataDir)Family.dat\"");
    Write("Family.tv", tv);
    const fs::path byDefault = dir / "home/Documents/Tavora/Data";
    fs::create_directories(byDefault);
    fs::copy_file(dir / "Family.dat", byDefault / "Family.dat");
    const std::string config = (dir / "config").string();
    const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + config};
    const std::vector<std::string> events = {"events", P("Family.tv"), "--from", "2026-01-01", "--to", "2026-01-31"};

    CliResult r = RunCli(events, (dir / "home").string(), std::string(), env);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Swimming lessons"), std::string::npos);

    // The program stored another folder; the default one no longer counts.
    const fs::path chosen = dir / "chosen";
    fs::create_directories(chosen);
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string before = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    {
        CXRegKey key;
        ASSERT_TRUE(key.OpenPath(cli::kProgramSettingsKey, XRegRoot::CurrentUser, XRegAccess::All));
        ASSERT_TRUE(key.WriteString("DataDir", chosen.string() + "/"));
    }
    if (saved)
        setenv("XDG_CONFIG_HOME", before.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    r = RunCli(events, (dir / "home").string(), std::string(), env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find((chosen / "Family.dat").string()), std::string::npos) << r.err;
    fs::copy_file(dir / "Family.dat", chosen / "Family.dat");
    r = RunCli(events, (dir / "home").string(), std::string(), env);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Swimming lessons"), std::string::npos);
}
