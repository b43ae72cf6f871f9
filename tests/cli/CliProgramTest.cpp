// Runs the built tavora-cli on fixtures and compares what it prints.
#include "CliRunner.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary folder that holds a home subfolder, used as HOME, plus copies
// of the planners it needs. examples points at the shipped examples in the source tree.
class CliProgram : public ::testing::Test
{
protected:
    testfiles::TempDir tmp {"tvcli"};
    void SetUp() override
    {
        ASSERT_TRUE(tmp.Ok());
        dir = tmp.Path();
        fs::create_directories(dir / "home");
        examples = fs::path(TAVORA_SOURCE_DIR) / "data" / "Examples";
    }
    // Removes the folder and everything written into it, including copied planners the program may
    // have changed.
    void TearDown() override { fs::remove_all(dir); }

    // Every run gets the same home subfolder as HOME, so nothing depends on the real user's
    // settings.
    CliResult Run(const std::vector<std::string>& args) { return RunCli(args, (dir / "home").string()); }

    // A copy of an example planner (with its events file) in the test folder.
    std::string CopyExample(const std::string& name)
    {
        // Copies every file in the examples folder whose name without extension equals name, so
        // Family.tv comes with Family.dat. copy_file throws if the copy already exists, so each
        // name can be copied only once per test. The .tv path is returned whether or not such a
        // file was found.
        for (const auto& e : fs::directory_iterator(examples))
            if (e.path().stem() == name)
                fs::copy_file(e.path(), dir / e.path().filename());
        return (dir / (name + ".tv")).string();
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        // Binary mode writes the text byte for byte, \r\n line ends included.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }

    fs::path dir;
    fs::path examples;
};

// Counts newline characters, so a last line without '\n' is not counted: "a\nb" gives 1.
int Lines(const std::string& text)
{
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

} // namespace

TEST_F(CliProgram, InfoCountsWhatThePlannerHolds)
{
    const std::string family = CopyExample("Family");
    CliResult r = Run({"info", family});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The exact report, including the counts of themes, layouts, categories, views and events in
    // the shipped Family example.
    const std::string expected = "File: " + family + "\n"
                                 "Form: text, separate events file\n"
                                 "Events file: " + (dir / "Family.dat").string() + "\n"
                                 "Themes: 3\nLayouts: 3\nCategories: 10 (<None>, Appointments, Bills, Birthdays, Family, "
                                 "Holidays, Public Holidays, School, Special, Sport)\nLayer sets: 3\nViews: 4\n"
                                 "Events: 25\nPublic holidays: 0\n";
    EXPECT_EQ(r.out, expected);

    // Business keeps its events inside the planner file; only its form and events-file lines are
    // checked.
    r = Run({"info", CopyExample("Business")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Form: text, combined\nEvents file: (inside the planner file)\n"), std::string::npos) << r.out;
}

TEST_F(CliProgram, EventsListsOccurrencesInDateOrder)
{
    const std::string family = CopyExample("Family");
    // --to is accepted in slash form as well as with dashes. The columns are start, end, subject,
    // location, categories and flags; all-day lines carry only dates, with end equal to start.
    CliResult r = Run({"events", family, "--from", "2026-06-01", "--to", "2026/06/14", "--format", "tsv"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A recurring occurrence ends at its start plus the event's length.
    const std::string expected =
        "2026-06-02 17:30\t2026-06-02 18:30\tSwimming lessons\tLeisure centre, pool 2\tSport\trecurring,reminder\n"
        "2026-06-04 17:30\t2026-06-04 18:30\tSwimming lessons\tLeisure centre, pool 2\tSport\trecurring,reminder\n"
        "2026-06-08\t2026-06-08\tRecycling collection\t\tFamily\tall-day,recurring\n"
        "2026-06-09 17:30\t2026-06-09 18:30\tSwimming lessons\tLeisure centre, pool 2\tSport\trecurring,reminder\n"
        "2026-06-11 17:30\t2026-06-11 18:30\tSwimming lessons\tLeisure centre, pool 2\tSport\trecurring,reminder\n"
        "2026-06-14\t2026-06-14\tMum's birthday\t\tBirthdays\tall-day,recurring,reminder\n";
    EXPECT_EQ(r.out, expected);

    // Each line's start is not before the one above it, over a whole year.
    r = Run({"events", family, "--from", "2026-01-01", "--to", "2026-12-31", "--format", "tsv"});
    ASSERT_EQ(r.exitCode, 0);
    std::istringstream lines(r.out);
    std::string line, last;
    int n = 0;
    while (std::getline(lines, line)) {
        // The start is the text up to the first tab. "YYYY-MM-DD HH:MM" sorts as text in time
        // order, and an all-day date sorts before the timed starts of the same day because it is a
        // prefix of them.
        std::string start = line.substr(0, line.find('\t'));
        // last starts empty, so the first line always passes.
        EXPECT_LE(last, start) << line;
        last = start;
        ++n;
    }
    EXPECT_GT(n, 100);
}

TEST_F(CliProgram, EventsFormatsAndCategoryFilter)
{
    const std::string family = CopyExample("Family");
    // The filter "sport" must match the category Sport, so category matching ignores case.
    CliResult csv = Run({"events", family, "--from", "2026-06-01", "--to", "2026-06-14", "--format", "csv",
                         "--category", "sport"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "start,end,subject,location,categories,flags");
    // Fields that contain commas are quoted, including the flags list.
    EXPECT_NE(csv.out.find("2026-06-02 17:30,2026-06-02 18:30,Swimming lessons,\"Leisure centre, pool 2\",Sport,"
                           "\"recurring,reminder\"\n"),
              std::string::npos)
        << csv.out;
    EXPECT_EQ(csv.out.find("Recycling"), std::string::npos); // not in the category
    // The header plus the four swimming lessons in the range.
    EXPECT_EQ(Lines(csv.out), 1 + 4);

    CliResult json = Run({"events", family, "--from", "2026-06-14", "--to", "2026-06-14", "--format", "json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // JSON output puts each bracket on its own line with one event object per line; all-day events
    // carry dates only.
    EXPECT_EQ(json.out, "[\n{\"start\":\"2026-06-14\",\"end\":\"2026-06-14\",\"subject\":\"Mum's birthday\","
                        "\"location\":\"\",\"categories\":[\"Birthdays\"],\"allDay\":true,\"recurring\":true,"
                        "\"reminder\":true}\n]\n");
    json = Run({"events", family, "--from", "1990-01-01", "--to", "1990-01-02", "--format", "json"});
    // A range with no events still prints a valid empty array.
    EXPECT_EQ(json.out, "[]\n");
}

TEST_F(CliProgram, MistakesGiveExitCodesAndOneLine)
{
    const std::string family = CopyExample("Family");
    // A folder named like a planner, for a cannot-open case.
    fs::create_directories(dir / "folder.tv");
    // Bytes the planner reader cannot read. They are built with an explicit length so the embedded
    // zero bytes are kept.
    const std::string binary = Write("binary.tv", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16) +
                                                     std::string(4000, '\xff'));
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string errStart;
    };
    // Exit 2 marks a usage mistake and 1 a named file or country that cannot be used. Standard
    // error must start with the given text.
    const Case cases[] = {
        {{}, 2, "usage: tavora-cli"},
        {{"frobnicate"}, 2, "tavora-cli: unknown command 'frobnicate'"},
        {{"info"}, 2, "tavora-cli: info takes one planner file"},
        {{"info", family, family}, 2, "tavora-cli: info takes one planner file"},
        {{"events", family, "--from", "2026-02-30"}, 2, "tavora-cli: bad date '2026-02-30' for --from"},
        {{"events", family, "--from", "2026-03-01", "--to", "2026-02-01"}, 2, "tavora-cli: --to is before --from"},
        {{"events", family, "--format", "xml"}, 2, "tavora-cli: unknown format 'xml'"},
        {{"events", family, "--colour"}, 2, "tavora-cli: unknown option '--colour'"},
        {{"info", (dir / "missing.tv").string()}, 1, "tavora-cli: cannot open '"},
        {{"info", (dir / "folder.tv").string()}, 1, "tavora-cli: cannot open '"},
        {{"info", binary}, 1, "tavora-cli: cannot read planner '"},
        {{"convert", family}, 2, "tavora-cli: convert takes an input and an output file"},
        {{"convert", family, family}, 2, "tavora-cli: input and output are the same file"},
        {{"holidays", family}, 2, "tavora-cli: holidays needs --country NAME"},
        {{"holidays", family, "--country", "Atlantis"}, 1, "tavora-cli: no holidays for 'Atlantis'"},
    };
    for (const Case& c : cases) {
        CliResult r = Run(c.args);
        std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(r.exitCode, c.code) << shown << ": " << r.err;
        // rfind with position 0 tests that standard error starts with errStart.
        EXPECT_EQ(r.err.rfind(c.errStart, 0), 0u) << shown << ": " << r.err;
        // Exit-1 errors must be one line with nothing on standard output; usage errors may print
        // more.
        if (c.code == 1) {
            EXPECT_EQ(Lines(r.err), 1) << r.err; // one line, no usage dump
            EXPECT_EQ(r.out, "");
        }
    }
}

TEST_F(CliProgram, HelpForEveryCommand)
{
    // Each command's --help exits 0 and starts its standard output with "usage: tavora-cli" and
    // the command name.
    for (const char* command : {"info", "events", "convert", "holidays", "check"}) {
        CliResult r = Run({command, "--help"});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out.rfind(std::string("usage: tavora-cli ") + command, 0), 0u) << r.out;
    }
    // Top-level --help also exits 0.
    EXPECT_EQ(Run({"--help"}).exitCode, 0);
}

TEST_F(CliProgram, HolidaysAddOnceAndSave)
{
    const std::string family = CopyExample("Family");
    // --list needs no planner file and prints one country per line.
    CliResult list = Run({"holidays", "--list"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find("United States\n"), std::string::npos);
    EXPECT_NE(list.out.find("New Zealand\n"), std::string::npos);

    // Success goes to standard error only, starting with "Added ".
    CliResult first = Run({"holidays", family, "--country", "United States"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "");
    EXPECT_EQ(first.err.rfind("Added ", 0), 0u) << first.err;

    // The holidays were saved to the planner: a new run sees them, with the country as location
    // and Public Holidays as category.
    CliResult events = Run({"events", family, "--from", "2026-07-03", "--to", "2026-07-04", "--category",
                            "Public Holidays", "--format", "tsv"});
    EXPECT_EQ(events.out, "2026-07-03\t2026-07-03\tIndependence Day (observed)\tUnited States\tPublic Holidays\tall-day\n"
                          "2026-07-04\t2026-07-04\tIndependence Day\tUnited States\tPublic Holidays\tall-day\n");

    // Adding the same country a second time is refused with exit 1.
    CliResult again = Run({"holidays", family, "--country", "United States"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("already in the planner"), std::string::npos) << again.err;
}

TEST_F(CliProgram, CheckReportsLinesAndReferences)
{
    // The shipped Family example passes the check with exit 0.
    EXPECT_EQ(Run({"check", CopyExample("Family")}).exitCode, 0);

    const std::string broken = Write("Broken.tv",
                                     "$Format=1\r\n"
                                     "\r\n$Section=Layout\r\n"
                                     "Year,0,1,1,1,12,0,0|0|0|0|0|0|0,1|0|0|0|0|0|1,0,0|0|0|0,0,1,1,0,\"\",0,0,1\r\n"
                                     "\r\n$Section=Planner\r\n"
                                     "Main View,\"Title\",,,Missing Theme,Year,1,1.0,2026/01/01 00:00:00,1,All\r\n"
                                     "\r\n$Section=Profile\r\n"
                                     "All,Work|Home,0\r\n"
                                     "\r\n$Section=Nonsense\r\n"
                                     "whatever\r\n"
                                     "\r\n$Section=Data\r\n"
                                     "not an event\r\n"
                                     "\r\n$Section=Main\r\n"
                                     "\"\",1,1\r\n");
    // Problems are printed to standard output as path:line: message, and any problem gives exit 1.
    CliResult r = Run({"check", broken});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(broken + ":12: unknown section 'Nonsense'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(broken + ":13: record line outside any known section"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(broken + ":16: Data line not readable"), std::string::npos) << r.out;
    // Only the message of the view's reference problem is matched, not where it appears.
    EXPECT_NE(r.out.find("view 'Main View' names a missing theme 'Missing Theme'"), std::string::npos) << r.out;
}
