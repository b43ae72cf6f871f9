// The settings table: defaults, the round trip through the settings store,
// the order values are written in, an unreadable store, and the start
// banner.

#include "AppFixture.h"

#include "app/MainFrame.h"
#include "dialogs/DialogFlags.h"
#include "foundation/XRegKey.h"
#include "foundation/XSystem.h"

#include <sstream>

namespace apptest {
namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // std::getline splits on '\n' only; a final newline adds no empty line.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The value names of a settings file, in file order.
std::vector<std::string> StoredNames(const std::string& text)
{
    std::vector<std::string> names;
    for (const std::string& line : Lines(text)) {
        // Blank lines and '#' comment lines are skipped. The name is the second tab-separated
        // field: in "dword\tAutoSave\t1", a=5 and b=14, so substr(6, 8) gives "AutoSave".
        if (line.empty() || line[0] == '#')
            continue;
        const size_t a = line.find('\t');
        const size_t b = line.find('\t', a + 1);
        names.push_back(line.substr(a + 1, b - a - 1));
    }
    return names;
}

// One default: the setting's name and its stored text before any $(...) expansion.
struct Expected
{
    const char* name;
    std::string raw;
};

TEST_F(AppTest, DefaultsFillTheTableAndMakeTheDataAndLogoFolders)
{
    auto app = MakeApp();
    CXSysVar& vars = app->Vars();
    const std::string docs = Documents();
    const std::vector<Expected> expected = {
        {"IconDir", docs + "Icons/"},
        {"DataDir", docs + "Data/"},
        {"LogoDir", docs + "Logos/"},
        {"HolidaysDir", CXSystem::GetLaunchFolder() + "Holidays/"},
        {"DefaultDataFile", "$(DataDir)PlannerEvents.dat"},
        {"DefaultConfigFile", "$(DataDir)Tavora.tv"},
        {"PdfPrinter", "easyPDF Printer 4"},
        {"ShowProgram", "2"},
        {"IconsOffered", "0"},
        {"CloseToTray", "0"},
        {"LoadAtStartup", "1"},
        {"RegisterFileTypes", "1"},
        {"FirstTime", "1"},
        {"DialogTips", "1"},
        {"ShowTipsAtStartup", "1"},
        {"Splash", "1"},
        {"StartMinimised", "0"},
        {"AutoSave", "0"},
        {"Log", "1"},
        {"MdbMonitor", "30"},
    };
    // Passing false reads the raw text, so "$(DataDir)" references stay as written.
    for (const Expected& e : expected)
        EXPECT_EQ(vars.GetValueTop(e.name, false), e.raw) << e.name;
    // Passing true expands the reference: "$(DataDir)PlannerEvents.dat" becomes docs +
    // "Data/PlannerEvents.dat".
    EXPECT_EQ(vars.GetValueTop("DefaultDataFile", true), docs + "Data/PlannerEvents.dat");
    EXPECT_TRUE(fs::is_directory(docs + "Data"));
    EXPECT_TRUE(fs::is_directory(docs + "Logos"));
    // The DialogTips default of 1 is mirrored into the process-wide flag.
    EXPECT_TRUE(g_dialogTips);
}

TEST_F(AppTest, SettingsRoundTripInTheirOrderWithTheFlags)
{
    {
        auto app = MakeApp();
        app->Vars().Set("DataDir", "/srv/planners/");
        app->Vars().Set("MdbMonitor", "120");
        app->Vars().Set("ShowProgram", "1");
        app->Vars().Set("OutlookCalendarFile", "/srv/calendars/work.ics");
        // Both flags are saved as false, then set back to true before the reload, so only the
        // reload can make them false again.
        g_dialogTips = false;
        g_showTipsAtStartup = false;
        ASSERT_TRUE(app->SaveSettings());
    }
    // The expected file order is the path settings, then the integer settings, then Skin, and last
    // the extra OutlookCalendarFile.
    std::vector<std::string> order = CTavoraApp::PathSettings();
    for (const std::string& name : CTavoraApp::IntSettings())
        order.push_back(name);
    order.push_back("Skin");
    order.push_back("OutlookCalendarFile");
    EXPECT_EQ(StoredNames(testfiles::ReadAll(SettingsFile())), order);

    g_dialogTips = true;
    g_showTipsAtStartup = true;
    auto again = MakeApp();
    EXPECT_EQ(again->Vars().GetValueTop("DataDir", false), "/srv/planners/");
    EXPECT_EQ(again->IntSetting("MdbMonitor"), 120);
    EXPECT_EQ(again->IntSetting("ShowProgram"), 1);
    EXPECT_EQ(again->Vars().GetValueTop("OutlookCalendarFile", false), "/srv/calendars/work.ics");
    // DefaultDataFile was never set, yet it expands through the changed DataDir. This shows that
    // its stored text kept the "$(DataDir)" reference.
    EXPECT_EQ(again->Vars().GetValueTop("DefaultDataFile", true), "/srv/planners/PlannerEvents.dat");
    EXPECT_FALSE(g_dialogTips);
    EXPECT_FALSE(g_showTipsAtStartup);
    // The flags are process-wide and are restored to their defaults for the tests that follow.
    g_dialogTips = true;
    g_showTipsAtStartup = true;
}

TEST_F(AppTest, StoredNumbersAreNumbersAndPathsStayUnexpanded)
{
    {
        auto app = MakeApp();
        ASSERT_TRUE(app->SaveSettings());
    }
    CXRegKey key;
    ASSERT_TRUE(key.OpenPath(CTavoraApp::kSettingsKey, XRegRoot::CurrentUser, XRegAccess::Read));
    uint32_t monitor = 0;
    // Integer settings are stored as DWORD values, not as text.
    EXPECT_TRUE(key.ReadDword("MdbMonitor", monitor));
    EXPECT_EQ(monitor, 30u);
    std::string file;
    EXPECT_TRUE(key.ReadString("DefaultDataFile", file));
    EXPECT_EQ(file, "$(DataDir)PlannerEvents.dat");
}

TEST_F(AppTest, AnUnopenableSettingsKeyKeepsTheDefaultsAndSavesNothing)
{
    // The store's folder is a file: no key can be opened or made.
    Make("home/.config/tavora", "not a folder\n");
    // With the store unusable, the log names the key that failed, every default stays in force,
    // and saving reports failure.
    auto app = MakeApp();
    EXPECT_NE(Log().find("LOG: Unable to open '\\CurrentUser\\Software\\Brevant\\Tavora 2.x\\'"), std::string::npos);
    EXPECT_EQ(app->IntSetting("MdbMonitor"), 30);
    EXPECT_EQ(app->IntSetting("FirstTime"), 1);
    EXPECT_EQ(app->Vars().GetValueTop("DataDir", false), Documents() + "Data/");
    EXPECT_FALSE(app->SaveSettings());
}

TEST_F(AppTest, ShutdownLogsStoppedOnceThenSaves)
{
    auto app = MakeApp();
    app->Vars().Set("AutoSave", "1");
    app->Shutdown();
    app.reset();
    const std::string log = Log();
    const size_t stopped = log.find("LOG: Stopped");
    ASSERT_NE(stopped, std::string::npos);
    // The second search starts past the first match, so npos proves "Stopped" was logged once,
    // even though the app was destroyed after Shutdown.
    EXPECT_EQ(log.find("LOG: Stopped", stopped + 1), std::string::npos);
    EXPECT_NE(testfiles::ReadAll(SettingsFile()).find("dword\tAutoSave\t1\n"), std::string::npos);
}

TEST_F(AppTest, TheBannerGivesTimeZoneAndEverySettingInOrder)
{
    auto app = MakeApp();
    app->WriteBanner();
    std::vector<std::string> lines;
    for (const std::string& line : Lines(Log())) {
        // Only the text after " - " is kept, which drops each log line's leading part.
        const size_t at = line.find(" - ");
        if (at != std::string::npos)
            lines.push_back(line.substr(at + 3));
    }
    ASSERT_GE(lines.size(), 23u);
    // Only the last 23 lines, the banner, are kept, so log lines from making the app don't matter:
    // four header lines and nineteen settings.
    lines.erase(lines.begin(), lines.end() - 23);
    const std::string docs = Documents();
    EXPECT_EQ(lines[0], "LOG: ********************** Started *********************");
    EXPECT_EQ(lines[1].rfind("LOG: TIME ", 0), 0u);
    // The test pins TZ to central European time.
    EXPECT_TRUE(lines[1].ends_with("Zone=+0100") || lines[1].ends_with("Zone=+0200")) << lines[1];
    EXPECT_EQ(lines[2], "LOG: Tavora: Version " + CTavoraApp::Version().toStdString());
    // C's _timezone counts seconds west of UTC, so CET at UTC+1 is -3600.
    EXPECT_EQ(lines[3], "LOG: _timezone=-3600, _daylight=1, _tzname[0]='CET', _tzname[1]='CEST'");
    const std::vector<std::string> rest = {
        "LOG: IconDir=" + docs + "Icons/",
        "LOG: HolidaysDir=" + CXSystem::GetLaunchFolder() + "Holidays/",
        "LOG: DataDir=" + docs + "Data/",
        "LOG: LogoDir=" + docs + "Logos/",
        "LOG: DefaultDataFile=" + docs + "Data/PlannerEvents.dat",
        "LOG: DefaultConfigFile=" + docs + "Data/Tavora.tv",
        "LOG: PdfPrinter=easyPDF Printer 4",
        "LOG: ShowProgram=2",
        "LOG: IconsOffered=0",
        "LOG: CloseToTray=0",
        "LOG: LoadAtStartup=1",
        "LOG: RegisterFileTypes=1",
        "LOG: FirstTime=1",
        "LOG: DialogTips=1",
        "LOG: ShowTipsAtStartup=1",
        "LOG: Splash=1",
        "LOG: StartMinimised=0",
        "LOG: AutoSave=0",
        "LOG: Log=1",
    };
    // The settings appear in a fixed order, with HolidaysDir before DataDir, and their paths
    // expanded, unlike the raw table.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), rest);
}

TEST_F(AppTest, ArgumentsNameAPlannerAndTheScreenshot)
{
    struct Case
    {
        QStringList args;
        bool ok;
        QStringList files;
        QString shot;
    };
    // A bare argument is a file. --screenshot takes the next argument or an =value, and "--" ends
    // options so "--odd.tv" is a file. --screenshot without a value and an unknown option both
    // fail with a message.
    const std::vector<Case> cases = {
        {{"a.tv"}, true, {"a.tv"}, {}},
        {{"--screenshot", "s.png", "a.tv"}, true, {"a.tv"}, "s.png"},
        {{"--screenshot=s.png"}, true, {}, "s.png"},
        {{"--", "--odd.tv"}, true, {"--odd.tv"}, {}},
        {{"--screenshot"}, false, {}, {}},
        {{"--bogus"}, false, {}, {}},
    };
    for (const Case& c : cases) {
        CTavoraApp::Options options;
        QString error;
        EXPECT_EQ(CTavoraApp::ParseArguments(c.args, options, error), c.ok) << c.args.join(' ').toStdString();
        if (c.ok) {
            EXPECT_EQ(options.files, c.files);
            EXPECT_EQ(options.screenshot, c.shot);
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

} // namespace
} // namespace apptest
