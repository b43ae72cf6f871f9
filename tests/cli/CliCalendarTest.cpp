// tavora-cli import and export-ics: every shipped planner survives the way
// out to iCalendar and back; importing twice adds nothing; a calendar that
// cannot be read changes nothing, also when it was to replace every event.

#include "CliRunner.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One window of dates shared by every listing, so a listing taken before a change and one taken
// after it cover the same span.
const char* const kRange[] = {"--from", "2025-01-01", "--to", "2027-12-31"};

// Lists the planner's events over kRange with the given home folder. A nonzero exit is recorded as
// a failure, but the output is still returned so the caller's comparison runs too.
std::string Events(const std::string& planner, const std::string& home)
{
    const CliResult r = RunCli({"events", planner, kRange[0], kRange[1], kRange[2], kRange[3]}, home);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

// The shipped examples, copied so the test may change them.
struct Examples
{
    // The copies live in this folder; the tests call RunCli with it as home as well.
    testfiles::TempDir dir {"tavora-ics"};
    Examples()
    {
        // copy_file without options throws when the target already exists, so this relies on the
        // folder not yet holding these names.
        for (const auto& entry : fs::directory_iterator(fs::path(TAVORA_SOURCE_DIR) / "data" / "Examples"))
            fs::copy_file(entry.path(), dir / entry.path().filename().string());
    }
    // Turns a bare file name into its path among the copies, e.g. ex("out.ics") gives dir/out.ics.
    std::string operator()(const std::string& name) const { return (dir / name).string(); }
};

// Reads the source folder, not a copy, and keeps only .tv and .mdb names; other files, such as
// .dat, are skipped.
std::vector<std::string> Planners()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(TAVORA_SOURCE_DIR) / "data" / "Examples"))
        if (entry.path().extension() == ".tv" || entry.path().extension() == ".mdb")
            names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

TEST(CliCalendar, EveryExamplePlannerComesBackFromItsCalendarUnchanged)
{
    const std::vector<std::string> planners = Planners();
    // Without this, an empty folder would let the loop below pass without checking anything.
    ASSERT_FALSE(planners.empty());
    for (const std::string& name : planners) {
        // A new Examples for each planner, so every round trip starts from freshly copied files.
        Examples ex;
        const std::string home = ex.dir.Str();
        const std::string before = Events(ex(name), home);
        // More than 100 bytes of listing shows that real events are present, so the final
        // comparison is not between two empty listings.
        ASSERT_GT(before.size(), 100u) << name;
        const CliResult out = RunCli({"export-ics", ex(name), ex("out.ics")}, home);
        ASSERT_EQ(out.exitCode, 0) << name << ": " << out.err;
        // --replace makes the calendar the planner's whole set of events, so any event lost or
        // doubled on export would show in the listing that follows.
        const CliResult in = RunCli({"import", ex(name), ex("out.ics"), "--replace"}, home);
        ASSERT_EQ(in.exitCode, 0) << name << ": " << in.err;
        // stderr must contain no "note:" text for any shipped planner.
        EXPECT_EQ(in.err.find("note:"), std::string::npos) << name << ": " << in.err;
        EXPECT_EQ(Events(ex(name), home), before) << name;
    }
}

TEST(CliCalendar, SynchroniseTwiceAddsNothingTheSecondTime)
{
    Examples ex;
    const std::string home = ex.dir.Str();
    // Two events: a timed one-hour lunch, and an all-day event whose date-only DTEND lies two days
    // after its DTSTART.
    ASSERT_TRUE(testfiles::WriteAll(ex.dir / "cal.ics",
                                    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n"
                                    "BEGIN:VEVENT\r\nUID:1\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Team lunch\r\n"
                                    "DTSTART:20260610T120000\r\nDTEND:20260610T130000\r\nEND:VEVENT\r\n"
                                    "BEGIN:VEVENT\r\nUID:2\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Offsite\r\n"
                                    "DTSTART;VALUE=DATE:20260615\r\nDTEND;VALUE=DATE:20260617\r\nEND:VEVENT\r\n"
                                    "END:VCALENDAR\r\n"));
    const std::string before = Events(ex("Family.tv"), home);
    const CliResult first = RunCli({"import", ex("Family.tv"), ex("cal.ics")}, home);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // The first import reports both of the calendar's events as added.
    EXPECT_NE(first.err.find("Added 2 of the 2"), std::string::npos) << first.err;
    const std::string once = Events(ex("Family.tv"), home);
    EXPECT_NE(once.find("Team lunch"), std::string::npos);
    EXPECT_NE(once.find("Outlook"), std::string::npos); // a foreign calendar's events are marked
    const CliResult second = RunCli({"import", ex("Family.tv"), ex("cal.ics")}, home);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // Importing the same file again must report none added, and the listing must stay as it was
    // after the first import.
    EXPECT_NE(second.err.find("Added 0 of the 2"), std::string::npos) << second.err;
    EXPECT_EQ(Events(ex("Family.tv"), home), once);
    // Shows that the first import changed the listing, so the equality on the line above is not
    // trivially true.
    EXPECT_NE(before, once);
}

TEST(CliCalendar, ASeriesIsListedAndWrittenWithItsOwnLength)
{
    Examples ex;
    const std::string home = ex.dir.Str();
    // A weekly series with COUNT=2 from Monday 2026-06-01 has its second occurrence on 2026-06-08,
    // the only day listed below.
    ASSERT_TRUE(testfiles::WriteAll(ex.dir / "cal.ics",
                                    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n"
                                    "BEGIN:VEVENT\r\nUID:1\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Stand-up\r\n"
                                    "DTSTART:20260601T090000\r\nDTEND:20260601T100000\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\n"
                                    "END:VEVENT\r\nEND:VCALENDAR\r\n"));
    const CliResult in = RunCli({"import", ex("Family.tv"), ex("cal.ics")}, home);
    ASSERT_EQ(in.exitCode, 0) << in.err;
    const CliResult listed =
        RunCli({"events", ex("Family.tv"), "--from", "2026-06-08", "--to", "2026-06-08", "--format", "tsv"}, home);
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // A tsv row holds start, end and summary separated by tabs; the 09:00–10:00 times show the
    // series kept its one-hour length.
    EXPECT_NE(listed.out.find("2026-06-08 09:00\t2026-06-08 10:00\tStand-up\t"), std::string::npos) << listed.out;

    // Written out, the imported series and one made in the planner (an hour
    // of swimming from 17:30) each last their own length.
    const CliResult out = RunCli({"export-ics", ex("Family.tv"), ex("out.ics")}, home);
    ASSERT_EQ(out.exitCode, 0) << out.err;
    const std::string text = testfiles::ReadAll(ex.dir / "out.ics");
    EXPECT_NE(text.find("DTSTART:20260601T090000\r\nDTEND:20260601T100000\r\n"), std::string::npos) << text;
    // 17:30 plus one hour gives the DTEND of 18:30.
    EXPECT_NE(text.find("DTSTART:20260106T173000\r\nDTEND:20260106T183000\r\n"), std::string::npos) << text;
}

TEST(CliCalendar, UnreadableCalendarsAndTakenNamesChangeNothing)
{
    Examples ex;
    const std::string home = ex.dir.Str();
    ASSERT_TRUE(testfiles::WriteAll(ex.dir / "broken.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n"
                                                            "BEGIN:VEVENT\r\nBEGIN:VEVENT\r\nnot a calendar at all"));
    // One file serves two roles: a calendar that cannot be read for import, and an existing file
    // that export must not overwrite.
    ASSERT_TRUE(testfiles::WriteAll(ex.dir / "taken.ics", "keep me"));
    // Snapshot of the planner's events file, compared after every failing case.
    const std::string events = testfiles::ReadAll(ex.dir / "Family.dat");
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    // Each case must exit with 1, print its message substring on stderr, and leave both Family.dat
    // and taken.ics byte for byte unchanged.
    const Case cases[] = {
        {"replace by a missing calendar", {"import", ex("Family.tv"), ex("none.ics"), "--replace"}, "none.ics: No such file"},
        {"replace by a broken calendar", {"import", ex("Family.tv"), ex("taken.ics"), "--replace"}, "not an iCalendar file"},
        {"synchronise a broken calendar", {"import", ex("Family.tv"), ex("taken.ics")}, "taken.ics"},
        {"export over a file", {"export-ics", ex("Family.tv"), ex("taken.ics")}, "exists (use --force"},
        {"export into a missing folder", {"export-ics", ex("Family.tv"), ex("no/such/out.ics")}, "out.ics"},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli(c.args, home);
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(testfiles::ReadAll(ex.dir / "Family.dat"), events) << c.name;
        EXPECT_EQ(testfiles::ReadAll(ex.dir / "taken.ics"), "keep me") << c.name;
    }
    // With --force the export replaces the file.
    const CliResult forced = RunCli({"export-ics", ex("Family.tv"), ex("taken.ics"), "--force"}, home);
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    // rfind with position 0 can only match at the start, so this checks that the file now begins
    // with BEGIN:VCALENDAR.
    EXPECT_EQ(testfiles::ReadAll(ex.dir / "taken.ics").rfind("BEGIN:VCALENDAR", 0), 0u);
}
