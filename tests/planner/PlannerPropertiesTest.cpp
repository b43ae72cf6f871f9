// The opened planner: reading and saving in separate and combined form,
// export, import, assignment, merging, new planners and maintenance actions.
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include "foundation/Assert.h"
#include "foundation/XSysVar.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

using testfiles::ReadAll;

namespace {


// Tests CPlannerProperties together with CPlannerData: the fixture links each pair to one CXSysVar
// whose DataDir, IconDir and LogoDir point into a fresh temporary folder, and Fill builds a known
// planner of themes, layouts, categories, layer sets, views, events and a holiday. Most tests save
// through SaveConfig or SaveAs, read the file back into a newly linked pair and compare the lists
// with ExpectSamePlanner or Describe. Every pair must be linked before Read, OpenFile or any save.
// Event builds a timed appointment lasting two hours from its start.
CPlannerAppointment* Event(const std::string& subject, const CPlannerTime& start,
                           std::vector<std::string> categories = {})
{
    auto* ev = new CPlannerAppointment();
    ev->m_Subject = subject;
    ev->m_dateStart = start;
    ev->m_dateEnd = start + CPlannerTimeSpan(0, 2, 0, 0);
    ev->m_IsAllDayEvent = 0;
    ev->m_DayOfMonth = 1;
    ev->m_MonthOfYear = 1;
    ev->m_CategoryList = std::move(categories);
    return ev;
}

// Fixture holding the shared variables and one linked pair; other pairs made in a test are linked
// to the same variables, so $(DataDir) and the other folder variables resolve alike for all of
// them.
class Planner : public ::testing::Test
{
protected:
    testfiles::TempDir tmp {"tv_prop"};
    void SetUp() override
    {
        // An assertion in SetUp ends the test before any file is touched when the folder could not
        // be made.
        ASSERT_TRUE(tmp.Ok());
        // Paths below are formed as dir + name with no separator added, so they rely on Str()
        // ending in one.
        dir = tmp.Str();
        vars.Set("DataDir", dir);
        vars.Set("IconDir", dir + "icons/");
        vars.Set("LogoDir", dir + "logos/");
        Link(props, data);
    }
    void TearDown() override
    {
        // Passes nullptr to InstallIconHooks after every test, so a hook installed during one test
        // is not left for the next.
        CPlannerTemplate::InstallIconHooks(nullptr);
    }
    void Link(CPlannerProperties& p, CPlannerData& d)
    {
        p.SetSysVar(&vars);
        p.SetPlannerData(&d);
    }
    // Writes in binary mode so the "\r\n" line ends reach the file unchanged, and returns the full
    // path so the result can go straight to Read or SetEventsFile.
    std::string Write(const std::string& name, const std::string& content)
    {
        std::ofstream(dir + name, std::ios::binary) << content;
        return dir + name;
    }
    // Two of everything, events in three categories.
    void Fill(CPlannerProperties& p, CPlannerData& d)
    {
        // The icon sits under IconDir, which the separate-form test expects to be stored as
        // "$(IconDir)work.png".
        p.AddMasterCategory("Work", dir + "icons/work.png");
        p.AddMasterCategory("Golf", "");
        p.AddMasterCategory("Tennis", "");
        // Index 0 of the master list is "<None>" after this call; MainLineForms expects that name
        // at index 0 after every read.
        p.EnsureNoneCategory();
        p.AddTheme("Bright");
        p.AddTheme("Quiet");
        p.AddLayout("Year");
        p.AddLayout("Half");
        p.AddLayerSet("Everything");
        // AddLayerSet returns the index of the new set; "Sport" shows only Golf and Tennis, which
        // decides the events an export of the Sport view keeps.
        p.GetLayerSet(p.AddLayerSet("Sport"))->SetVisible({"Golf", "Tennis"});
        CPlannerSet* year = p.GetView(p.AddView("Year view"));
        year->SetTheme("Bright");
        year->SetLayout("Year");
        year->SetLayerSet("Everything");
        CPlannerSet* sport = p.GetView(p.AddView("Sport view"));
        sport->SetTheme("Quiet");
        sport->SetLayout("Half");
        sport->SetLayerSet("Sport");
        // The logo sits under LogoDir and is expected to be stored as "$(LogoDir)club.png".
        sport->SetLogo(0, dir + "logos/club.png");
        auto* a = Event("Board", CPlannerTime(2026, 4, 1, 9, 0, 0), {"Work"});
        // The only event with a location, so a reload must list exactly one known location.
        a->m_Location = "Head office";
        d.AddEvent(a);
        d.AddEvent(Event("Round", CPlannerTime(2026, 4, 2, 9, 0, 0), {"Golf"}));
        // Carries Tennis as well as Work, so it is visible through the Sport layer set; Board
        // carries only Work and is not.
        d.AddEvent(Event("Match", CPlannerTime(2026, 4, 3, 9, 0, 0), {"Tennis", "Work"}));
        // Written in the combined form as the line "2026/07/14,Bastille Day,France".
        d.m_PublicHolidays.Add(new CPublicHoliday("France", CPlannerTime(2026, 7, 14), "Bastille Day"));
    }
    // The size ASSERT returns from this helper only, so a size mismatch skips the element checks
    // but the test goes on; elements are compared pairwise with CompareValues, naming the first
    // list's entry on failure, and each must be a CFileObject.
    static void ExpectSameLists(const CExtendedObArray& a, const CExtendedObArray& b)
    {
        ASSERT_EQ(a.GetSize(), b.GetSize());
        for (int i = 0; i < a.GetSize(); ++i)
            EXPECT_EQ(dynamic_cast<CFileObject*>(a.GetAt(i))->CompareValues(dynamic_cast<CFileObject*>(b.GetAt(i))), 0)
                << dynamic_cast<CFileObject*>(a.GetAt(i))->m_sName;
    }
    // Compares five property lists and the event and holiday lists; stored paths and flags such as
    // the combined form are checked by the tests themselves.
    static void ExpectSamePlanner(const CPlannerProperties& p, const CPlannerData& d, const CPlannerProperties& q,
                                  const CPlannerData& e)
    {
        ExpectSameLists(p.m_ThemeList, q.m_ThemeList);
        ExpectSameLists(p.m_LayoutList, q.m_LayoutList);
        ExpectSameLists(p.m_MasterCategories, q.m_MasterCategories);
        ExpectSameLists(p.m_ProfileList, q.m_ProfileList);
        ExpectSameLists(p.m_PlannerList, q.m_PlannerList);
        ExpectSameLists(d.m_Events, e.m_Events);
        ExpectSameLists(d.m_PublicHolidays, e.m_PublicHolidays);
    }

    std::string dir;
    CXSysVar vars;
    CPlannerProperties props;
    CPlannerData data;
};

} // namespace

TEST_F(Planner, SeparateFormSavesReadsBackAndSavesTheSame)
{
    Fill(props, data);
    // Naming an events file makes the save write events there and leave the Data section out of
    // the configuration.
    props.SetEventsFile(dir + "Mine.dat");
    ASSERT_TRUE(props.SaveConfig(dir + "Mine.tv"));
    const std::string config = ReadAll(dir + "Mine.tv");
    const std::string events = ReadAll(dir + "Mine.dat");
    EXPECT_EQ(config.find("$Section=Data"), std::string::npos);
    // The Main line holds the quoted events file, then the reminders flag and the combined flag;
    // 1,0 means reminders on and separate form.
    EXPECT_NE(config.find("\r\n$Section=Main\r\n\"" + dir + "Mine.dat\",1,0\r\n"), std::string::npos);
    EXPECT_NE(events.find("$Section=Public Holidays"), std::string::npos);
    // Sections in the order the format gives.
    EXPECT_LT(config.find("$Section=Theme"), config.find("$Section=Layout"));
    EXPECT_LT(config.find("$Section=Layout"), config.find("$Section=Categories"));
    EXPECT_LT(config.find("$Section=Categories"), config.find("$Section=Profile"));
    EXPECT_LT(config.find("$Section=Profile"), config.find("$Section=Planner"));
    EXPECT_LT(config.find("$Section=Planner"), config.find("$Section=Main"));
    // Stored paths keep their folder variables.
    EXPECT_NE(config.find("$(IconDir)work.png"), std::string::npos);
    EXPECT_NE(config.find("$(LogoDir)club.png"), std::string::npos);

    CPlannerProperties back;
    CPlannerData backData;
    Link(back, backData);
    ASSERT_TRUE(back.Read(dir + "Mine.tv"));
    EXPECT_EQ(back.m_bCombinedFile, 0);
    // On reading, the temporary folder in both stored paths is written back as $(DataDir).
    EXPECT_EQ(back.GetStoredEventsFile(), "$(DataDir)Mine.dat");
    EXPECT_EQ(back.GetStoredConfigPath(), "$(DataDir)Mine.tv");
    ExpectSamePlanner(props, data, back, backData);
    ASSERT_EQ(back.KnownLocations().GetSize(), 1);
    EXPECT_EQ(back.KnownLocations()[0]->m_sName, "Head office");

    // With no argument the save goes to the path the planner was read from; both files must come
    // out byte for byte as before.
    ASSERT_TRUE(back.SaveConfig());
    EXPECT_EQ(ReadAll(dir + "Mine.tv"), config);
    EXPECT_EQ(ReadAll(dir + "Mine.dat"), events);
}

TEST_F(Planner, CombinedFormAndIncludeEvents)
{
    Fill(props, data);
    props.m_bCombinedFile = 1;
    ASSERT_TRUE(props.SaveConfig(dir + "All.tv"));
    const std::string text = ReadAll(dir + "All.tv");
    // In the combined form the Main line has an empty events name and the flags 1,1, and the Data
    // section follows straight after it.
    EXPECT_NE(text.find("\r\n$Section=Main\r\n\"\",1,1\r\n\r\n$Section=Data\r\n"), std::string::npos);
    EXPECT_NE(text.find("$Section=Public Holidays\r\n2026/07/14,Bastille Day,France"), std::string::npos);

    CPlannerProperties back;
    CPlannerData backData;
    Link(back, backData);
    ASSERT_TRUE(back.Read(dir + "All.tv"));
    EXPECT_EQ(back.m_bCombinedFile, 1);
    ExpectSamePlanner(props, data, back, backData);
    ASSERT_TRUE(back.SaveConfig());
    EXPECT_EQ(ReadAll(dir + "All.tv"), text);

    // includeEvents writes the events here and leaves the events file alone.
    props.m_bCombinedFile = 0;
    props.SetEventsFile(Write("Keep.dat", "$Format=1\r\n"));
    // The second argument asks for events inside the configuration; the named events file must
    // keep its one-line content.
    ASSERT_TRUE(props.SaveConfig(dir + "With.tv", true));
    EXPECT_NE(ReadAll(dir + "With.tv").find("Board"), std::string::npos);
    EXPECT_EQ(ReadAll(dir + "Keep.dat"), "$Format=1\r\n");
}

TEST_F(Planner, ExportWritesTheCurrentViewOnly)
{
    Fill(props, data);
    props.m_bCombinedFile = 1;
    // View 1 is "Sport view"; SaveAs with false then exports it with its own theme, layout and
    // layer set, all categories and only the events that layer set shows.
    ASSERT_TRUE(props.SetCurrentView(1));
    ASSERT_TRUE(props.SaveAs(dir + "Export.tv", false));
    // The export mode flag is expected to be back at 0 once SaveAs returns.
    EXPECT_EQ(props.m_bExportMode, 0);

    CPlannerProperties back;
    CPlannerData backData;
    Link(back, backData);
    ASSERT_TRUE(back.Read(dir + "Export.tv"));
    ASSERT_EQ(back.m_ThemeList.GetSize(), 1);
    EXPECT_EQ(back.m_ThemeList[0]->m_sName, "Quiet");
    ASSERT_EQ(back.m_LayoutList.GetSize(), 1);
    EXPECT_EQ(back.m_LayoutList[0]->m_sName, "Half");
    ASSERT_EQ(back.m_ProfileList.GetSize(), 1);
    EXPECT_EQ(back.m_ProfileList[0]->m_sName, "Sport");
    ASSERT_EQ(back.m_PlannerList.GetSize(), 1);
    EXPECT_EQ(back.m_PlannerList[0]->m_sName, "Sport view");
    EXPECT_EQ(back.m_MasterCategories.GetSize(), props.m_MasterCategories.GetSize());
    ASSERT_EQ(backData.EventCount(), 2); // the events the Sport layer set shows
    EXPECT_EQ(backData.GetEvent(0)->m_Subject, "Round");
    EXPECT_EQ(backData.GetEvent(1)->m_Subject, "Match");

    // The whole planner under another extension.
    ASSERT_TRUE(props.SaveAs(dir + "Whole.tv", true));
    CPlannerProperties whole;
    CPlannerData wholeData;
    Link(whole, wholeData);
    ASSERT_TRUE(whole.Read(dir + "Whole.tv"));
    EXPECT_EQ(whole.m_PlannerList.GetSize(), 2);
    EXPECT_EQ(wholeData.EventCount(), 3);
}

TEST_F(Planner, MainLineForms)
{
    // Each case gives the file text and the combined flag, reminders flag and event count expected
    // after reading it.
    struct Case
    {
        const char* text;
        int combined;
        int reminders;
        int events;
    } cases[] = {
        {"$Format=1\r\n$Section=Main\r\n\"\"\r\n", 1, 1, 0},
        {"$Format=1\r\n$Section=Main\r\n\"\",0,1\r\n", 1, 0, 0}, // no events file: kept here
        {"$Section=Data\r\n%EVENT%$Section=Categories\r\nWork,,-1,1\r\n", 1, 1, 1},
        {"$Format=1\r\n$Section=Main\r\n!!garbage((,,,\r\n$Section=Data\r\n%EVENT%", 0, 1, 0},
        {"$Section=Main\r\n\"Far.dat\",1,0\r\n$Section=Main\r\n\"\",1,1\r\n$Section=Data\r\n%EVENT%", 1, 1, 1},
    };
    // The event line is produced by WriteLine of a real appointment, so "%EVENT%" becomes text in
    // the exact event format; the appointment itself is deleted once its line is built.
    std::string line;
    auto* ev = Event("E", CPlannerTime(2026, 1, 1, 9, 0, 0));
    ev->WriteLine(line, 0);
    delete ev;
    for (const Case& c : cases) {
        std::string text = c.text;
        const size_t at = text.find("%EVENT%");
        if (at != std::string::npos)
            text.replace(at, 7, line);
        CPlannerProperties p;
        CPlannerData d;
        Link(p, d);
        // Every case overwrites the same main.tv and reads it with a fresh pair.
        ASSERT_TRUE(p.Read(Write("main.tv", text))) << c.text;
        EXPECT_EQ(p.m_bCombinedFile, c.combined) << c.text;
        EXPECT_EQ(p.m_bRemindersEnabled.load(), c.reminders) << c.text;
        EXPECT_EQ(d.EventCount(), c.events) << c.text;
        EXPECT_EQ(p.MasterCategoryName(0), "<None>");
    }
    // A garbage events name is taken beside the configuration, not in the
    // folder the program runs in.
    CPlannerProperties p;
    CPlannerData d;
    Link(p, d);
    // An unquoted, unreadable name such as "stray" is expected to resolve to dir + "stray", beside
    // the configuration.
    ASSERT_TRUE(p.Read(Write("g.tv", "$Section=Main\r\nstray,1,0\r\n")));
    EXPECT_EQ(p.GetEventsFile(), dir + "stray");
}

TEST_F(Planner, BadConfigurationFilesChangeNothing)
{
    Fill(props, data);
    props.m_bCombinedFile = 1;
    const std::string good = dir + "Good.tv";
    props.SetConfigPath(good);
    ASSERT_TRUE(props.SaveConfig());
    const std::string before = ReadAll(good);

    std::string binary;
    // Byte i is (i * 37 + 11) & 0xff, so i = 0 gives 11 and i = 1 gives 48; because 37 is odd,
    // every value from 0 to 255 appears once in each run of 256 bytes.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 37 + 11) & 0xff);
    // A missing file, an empty one, binary bytes and prose: each Read must return false and leave
    // both views, all three events and the configuration path as they were.
    const std::string bad[] = {dir + "missing.tv", Write("empty.tv", ""), Write("binary.tv", binary),
                               Write("prose.tv", "Dear diary,\r\nnothing here is a planner.\r\n")};
    for (const std::string& path : bad) {
        EXPECT_FALSE(props.Read(path)) << path;
        EXPECT_EQ(props.m_PlannerList.GetSize(), 2) << path;
        EXPECT_EQ(data.EventCount(), 3) << path;
        EXPECT_EQ(props.GetConfigPath(), good);
    }
    // A save that cannot finish leaves the good file and its events alone.
    EXPECT_FALSE(props.SaveConfig(dir + "no/such/dir/x.tv"));
    ASSERT_TRUE(props.Read(good));
    props.m_bCombinedFile = 0;
    props.SetEventsFile(Write("events.dat", "$Format=1\r\n"));
    ::chmod(dir.c_str(), 0500);
    if (::access(dir.c_str(), W_OK) != 0) { // not when running as root
        EXPECT_FALSE(props.SaveConfig());
        EXPECT_EQ(ReadAll(good), before);
        EXPECT_EQ(ReadAll(dir + "events.dat"), "$Format=1\r\n");
    }
    ::chmod(dir.c_str(), 0700);
}

TEST_F(Planner, SectionsInAnyOrderRepeatedAndQualified)
{
    // B is dropped by "@ClearAll", the qualified "Categories.Ghost" section adds nothing, the
    // later Categories section adds A, and the empty Planner and Data sections load nothing.
    const std::string text = "$Section=Planner\r\n"
                             "$Section=Categories\r\nB,,-1,1\r\n@ClearAll\r\nC,,-1,1\r\n"
                             "$Section=Categories.Ghost\r\nGhost,,-1,1\r\n"
                             "$Section=Data\r\n"
                             "$Section=Categories\r\nA,,-1,1\r\n"
                             "$Section=Main\r\n\"\",1,1\r\n"
                             "$Section=Actions\r\nmerge\r\npurge\r\nrenamecategory x\r\nprofileselectall\r\nbogus 1 2\r\n";
    ASSERT_TRUE(props.Read(Write("order.tv", text)));
    std::vector<std::string> names;
    props.GetMasterCategoryNames(names);
    // A, read last, is expected before C.
    EXPECT_EQ(names, (std::vector<std::string>{"<None>", "A", "C"}));
    // Action lines are kept as text until ApplyActions runs them.
    EXPECT_EQ(props.GetActions().size(), 5u);
    data.AddEvent(Event("E", CPlannerTime(2026, 1, 1), {"A"}));
    // Each of the five lines lacks arguments it needs or names no known action, so no event or
    // category changes, yet the list is emptied afterwards.
    props.ApplyActions(); // every line lacks its fields: nothing happens
    EXPECT_TRUE(props.GetActions().empty());
    EXPECT_EQ(data.EventCount(), 1);
    EXPECT_EQ(data.GetEvent(0)->m_CategoryList, std::vector<std::string>{"A"});
}

TEST_F(Planner, MaintenanceActions)
{
    data.AddEvent(Event("Club", CPlannerTime(2026, 5, 1), {"Golf", "Friends"}));
    data.AddEvent(Event("Court", CPlannerTime(2026, 5, 2), {"Tennis"}));
    data.AddEvent(Event("Desk", CPlannerTime(2026, 5, 3), {"Work"}));
    data.AddEvent(Event("Both", CPlannerTime(2026, 5, 4), {"Golf", "Tennis", "Leisure"}));
    props.AddView("Holidays");
    props.AddView("Work");
    props.AddLayerSet("Picked");
    // The only layer set is emptied first, so its later match with the category names shows
    // "profileselectall picked" filled it, although the action writes the name in lower case.
    props.GetLayerSet(0)->SetVisible({});

    // Any event with Golf or Tennis gets Leisure in their place: Club becomes Friends, Leisure;
    // Court becomes Leisure; Both, which had Leisure already, ends with a single Leisure.
    props.AddAction("merge Leisure \"Golf|Tennis\"");
    // The new name comes first and the old name second, matched against Work whatever its case, so
    // Desk ends in Office.
    props.AddAction("RenameCategory \"Office\" \"WORK\"");
    props.AddAction("buildcategories");
    props.AddAction("profileselectall picked");
    props.AddAction("autoformatthemes");
    // Actions run in the order added; buildcategories then rebuilds the master list from the
    // events, giving "<None>", Friends, Leisure and Office, and autoformatthemes gives every
    // category a style of at least 0.
    props.ApplyActions();
    EXPECT_EQ(data.GetEvent(0)->m_CategoryList, (std::vector<std::string>{"Friends", "Leisure"}));
    EXPECT_EQ(data.GetEvent(1)->m_CategoryList, std::vector<std::string>{"Leisure"});
    EXPECT_EQ(data.GetEvent(2)->m_CategoryList, std::vector<std::string>{"Office"});
    EXPECT_EQ(data.GetEvent(3)->m_CategoryList, std::vector<std::string>{"Leisure"});
    std::vector<std::string> names;
    props.GetMasterCategoryNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"<None>", "Friends", "Leisure", "Office"}));
    EXPECT_EQ(props.GetLayerSet(0)->Visible(), names);
    for (const CCategory* c : props.m_MasterCategories)
        EXPECT_GE(c->m_nStyle, 0) << c->m_sName;

    // Removes Desk (Office) and Club (Friends), leaving two events and setting the two removed
    // ones aside.
    props.AddAction("purge Office|Friends");
    props.AddAction("buildstandardprofile");
    props.ApplyActions();
    EXPECT_EQ(data.EventCount(), 2);
    EXPECT_EQ(data.m_SetAside.GetSize(), 2);
    // buildstandardprofile adds a second layer set beside "Picked".
    EXPECT_EQ(props.m_ProfileList.GetSize(), 2);
}

TEST_F(Planner, ImportSetsDuplicatesAsideAndMergeAddsNewNames)
{
    Fill(props, data);
    CPlannerProperties other;
    CPlannerData otherData;
    Link(other, otherData);
    // Expected to count as the existing "Bright", so only Night adds a theme and the total is 3.
    other.AddTheme("bright"); // same name, other letter case
    other.AddTheme("Night");
    // "Year view" exists already and is not added again; only Team is, giving 3 views.
    other.AddView("Year view");
    other.AddView("Team");
    other.AddMasterCategory("Team", "");
    // Same subject and start as an existing event, so the import sets this one aside and adds only
    // Offsite, giving 4 events.
    otherData.AddEvent(Event("Board", CPlannerTime(2026, 4, 1, 9, 0, 0), {"Team"}));
    otherData.AddEvent(Event("Offsite", CPlannerTime(2026, 4, 9, 9, 0, 0), {"Team"}));
    // The holiday list is emptied with RemoveAll(true) before the save.
    otherData.m_PublicHolidays.RemoveAll(true);
    other.m_bCombinedFile = 1;
    ASSERT_TRUE(other.SaveConfig(dir + "Other.tv"));

    // With false the file is imported into the open planner rather than replacing it; the added
    // view must be owned by props.
    ASSERT_TRUE(props.OpenFile(dir + "Other.tv", false));
    EXPECT_EQ(props.m_bViewsChanged, 1);
    EXPECT_EQ(props.m_ThemeList.GetSize(), 3);
    EXPECT_EQ(props.m_PlannerList.GetSize(), 3);
    EXPECT_GE(props.FindMasterCategory("Team"), 0);
    EXPECT_EQ(props.m_PlannerList[2]->GetOwner(), &props);
    EXPECT_EQ(data.EventCount(), 4);
    ASSERT_EQ(data.m_SetAside.GetSize(), 1);
    EXPECT_EQ(data.m_SetAside[0]->m_CategoryList, std::vector<std::string>{"Team"});
    EXPECT_FALSE(props.OpenFile(dir + "Nothing.tv", false));
    // Merge returns false when it finds no new name to add.
    EXPECT_FALSE(props.Merge(other)); // everything is here already
}

TEST_F(Planner, OpenAndSaveByExtension)
{
    Fill(props, data);
    // The extension picks the form: .dat writes events only and .ini the configuration only.
    ASSERT_TRUE(props.SaveAs(dir + "Events.dat", false));
    ASSERT_TRUE(props.SaveAs(dir + "Config.ini", false));
    CPlannerProperties p;
    CPlannerData d;
    Link(p, d);
    ASSERT_TRUE(p.OpenFile(dir + "Events.dat", false)); // events only
    EXPECT_EQ(d.EventCount(), 3);
    EXPECT_TRUE(p.m_PlannerList.IsEmpty());
    ASSERT_TRUE(p.OpenFile(dir + "Config.ini", false));
    EXPECT_EQ(p.m_PlannerList.GetSize(), 2);
    props.m_bCombinedFile = 1;
    ASSERT_TRUE(props.SaveConfig(dir + "Replace.tv"));
    // With true the opened file replaces the planner, and its path becomes the stored
    // configuration path.
    ASSERT_TRUE(p.OpenFile(dir + "Replace.tv", true));
    EXPECT_EQ(p.GetStoredConfigPath(), "$(DataDir)Replace.tv");
    // The .mdb extension selects the database form, which must reload the same number of views and
    // events.
    ASSERT_TRUE(props.SaveConfig(dir + "x.mdb")); // the database form
    ASSERT_TRUE(p.OpenFile(dir + "x.mdb", true));
    EXPECT_EQ(p.m_PlannerList.GetSize(), props.m_PlannerList.GetSize());
    EXPECT_EQ(d.EventCount(), data.EventCount());
    // Expected true for a file with an upper-case .MDB extension that does not exist yet, and
    // false for a .tv file.
    EXPECT_TRUE(CPlannerProperties::NeedsNewDatabase(dir + "new.MDB"));
    EXPECT_FALSE(CPlannerProperties::NeedsNewDatabase(dir + "Replace.tv"));
}

TEST_F(Planner, AssignCopiesAndMarksChangedRows)
{
    Fill(props, data);
    // Gives the themes the IDs 10 and 11 before they are copied.
    for (int i = 0; i < props.m_ThemeList.GetSize(); ++i)
        props.m_ThemeList[i]->m_lID = 10 + i;
    CPlannerProperties copy;
    CPlannerData unused;
    Link(copy, unused);
    // Assign copies the lists but keeps the copy's own planner data; copied views and layer sets
    // must point back to the copy and its master list.
    copy.Assign(props);
    EXPECT_EQ(copy.m_bViewsChanged, 1);
    EXPECT_EQ(copy.GetPlannerData(), &unused);
    ExpectSameLists(copy.m_PlannerList, props.m_PlannerList);
    EXPECT_EQ(copy.m_PlannerList[0]->GetOwner(), &copy);
    EXPECT_EQ(copy.m_ProfileList[0]->GetMasterList(), &copy.m_MasterCategories);

    // The sheet changes one theme; assigning back marks only that row.
    copy.m_ThemeList[1]->SetGrayIcons(true);
    copy.AddAction("buildcategories");
    props.Assign(copy);
    EXPECT_EQ(props.m_bViewsChanged, 0);
    EXPECT_FALSE(props.m_ThemeList[0]->IsModified());
    EXPECT_TRUE(props.m_ThemeList[1]->IsModified());
    // Pending actions are copied by Assign as well.
    EXPECT_EQ(props.GetActions(), std::vector<std::string>{"buildcategories"});
    EXPECT_EQ(props.GetPlannerData(), &data);
}

TEST_F(Planner, NewFromTemplateRunsItsActions)
{
    // An empty events file, so loading the entry gives zero events and the old event is gone.
    Write("Holidays.dat", "");
    CPlannerTemplate t;
    t.SetSysVar(&vars);
    auto* entry = new CPlannerTemplateObject(&vars);
    entry->m_sName = "Plain";
    // Given without an extension; the stored events path is expected to be
    // "$(DataDir)Holidays.dat".
    entry->SetDataFile("Holidays");
    t.m_TemplateList.Add(entry);
    t.AddView("Year");
    t.AddMasterCategory("Public Holidays", "");
    t.AddLayerSet("All");
    t.m_Actions.push_back("buildstandardprofile");
    // Index 5 is out of range, and entry 0 is expected to be used in its place.
    t.m_nSelectedTemplate = 5; // not valid: entry 0

    data.AddEvent(Event("Old", CPlannerTime(2026, 1, 1)));
    // The template's actions run during the call, leaving one layer set named "Default" and no
    // pending actions.
    props.NewFromTemplate(t, false);
    EXPECT_EQ(props.GetStoredEventsFile(), "$(DataDir)Holidays.dat");
    EXPECT_EQ(props.GetStoredConfigPath(), "$(DataDir)Tavora.tv");
    EXPECT_EQ(props.m_bCombinedFile, 0);
    EXPECT_EQ(data.EventCount(), 0); // loaded from the entry's events file
    EXPECT_TRUE(props.GetActions().empty());
    ASSERT_EQ(props.m_ProfileList.GetSize(), 1);
    EXPECT_EQ(props.m_ProfileList[0]->m_sName, "Default");
    EXPECT_EQ(props.m_PlannerList[0]->GetOwner(), &props);
}

TEST_F(Planner, BigPlannerRoundTrip)
{
    props.m_bCombinedFile = 1;
    // 20000 events; i % 700 is added as a span to the start, so starts repeat after every 700
    // events, and categories alternate between Even and Odd.
    for (int i = 0; i < 20000; ++i)
        data.AddEvent(Event("Event " + std::to_string(i), CPlannerTime(2026, 1, 1) + CPlannerTimeSpan(i % 700),
                            {i % 2 ? "Odd" : "Even"}));
    ASSERT_TRUE(props.SaveConfig(dir + "Big.tv"));
    CPlannerProperties back;
    CPlannerData backData;
    Link(back, backData);
    ASSERT_TRUE(back.Read(dir + "Big.tv"));
    // Events are compared in list order, so the reload must keep the order they were saved in.
    ExpectSameLists(data.m_Events, backData.m_Events);
}

namespace {

// "Subject[Category|Category]" for every event, sorted: what a reload must
// give back whatever the storage form.
std::vector<std::string> Describe(const CPlannerData& d)
{
    std::vector<std::string> out;
    for (const CPlannerAppointment* ev : d.m_Events) {
        std::string text = ev->m_Subject + "[";
        for (size_t i = 0; i < ev->m_CategoryList.size(); ++i)
            text += (i > 0 ? "|" : "") + ev->m_CategoryList[i];
        out.push_back(text + "]");
    }
    // Sorting makes the check independent of the order a storage form gives events back; an event
    // with no categories reads "Subject[]".
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// A database save writes only the rows it knows to be new, changed or gone,
// so every change to the events must leave such a mark; text forms rewrite
// everything and hide a missing one.
TEST_F(Planner, EventChangesSurviveSaveAndReloadInEveryForm)
{
    // The configuration extension, and the events extension for the separate form or nullptr where
    // events stay inside the configuration or database.
    struct Form {
        const char* name;
        const char* config;
        const char* events;
    };
    const Form forms[] = {
        {"combined", ".tv", nullptr},
        {"separate", ".tv", ".dat"},
        {"database", ".mdb", nullptr},
    };
    struct Change {
        const char* name;
        std::function<void(CPlannerProperties&, CPlannerData&)> apply;
        std::vector<std::string> expected;
    };
    const Change changes[] = {
        {"replace all by an import",
         [](CPlannerProperties&, CPlannerData& d) {
             CExtendedObArray imported;
             imported.Add(Event("Imported", CPlannerTime(2026, 5, 1, 9, 0, 0), {"Outlook"}));
             d.FinishImport(imported, 0);
         },
         {"Imported[Outlook]"}},
        {"holiday that is an event already",
         [](CPlannerProperties&, CPlannerData& d) {
             CTypedPtrArray<CPublicHoliday> holidays;
             holidays.Add(new CPublicHoliday("France", CPlannerTime(2026, 7, 14), "Bastille Day"));
             d.AddHolidayEvents(holidays, "France");
         },
         {"Bastille Day[Work|Public Holidays]", "Board[Work]", "Match[Tennis|Work]", "Round[Golf]"}},
        {"category renamed",
         [](CPlannerProperties& p, CPlannerData&) {
             // Lower-case "work" still matches the Work category on all three events.
             p.AddAction("RenameCategory \"Office\" \"work\"");
             p.ApplyActions();
         },
         {"Bastille Day[Office]", "Board[Office]", "Match[Tennis|Office]", "Round[Golf]"}},
        {"categories purged",
         [](CPlannerProperties& p, CPlannerData&) {
             // Removes Round and Match, leaving the two events with only Work.
             p.AddAction("purge Golf|Tennis");
             p.ApplyActions();
         },
         {"Bastille Day[Work]", "Board[Work]"}},
    };
    // n numbers the twelve runs Form1 to Form12, so no run reads a file saved by another.
    int n = 0;
    for (const Change& change : changes)
        for (const Form& form : forms) {
            SCOPED_TRACE(std::string(change.name) + " / " + form.name);
            const std::string base = dir + "Form" + std::to_string(++n);
            const std::string config = base + form.config;
            {
                CPlannerProperties p;
                CPlannerData d;
                Link(p, d);
                Fill(p, d);
                d.AddEvent(Event("Bastille Day", CPlannerTime(2026, 7, 14), {"Work"}));
                // The combined flag is set exactly when the form has no events extension.
                p.m_bCombinedFile = form.events == nullptr ? 1 : 0;
                if (form.events != nullptr)
                    p.SetEventsFile(base + form.events);
                ASSERT_TRUE(p.SaveConfig(config));
            }
            {
                CPlannerProperties p;
                CPlannerData d;
                Link(p, d);
                ASSERT_TRUE(p.Read(config));
                change.apply(p, d);
                // Saves back to the file just read.
                ASSERT_TRUE(p.SaveConfig());
            }
            CPlannerProperties p;
            CPlannerData d;
            Link(p, d);
            ASSERT_TRUE(p.Read(config));
            EXPECT_EQ(Describe(d), change.expected);
        }
}

// Row numbers belong to one database: what an import brings in from another
// database planner becomes new rows here and overwrites none of ours.
TEST_F(Planner, ImportFromAnotherDatabaseAddsRowsAndOverwritesNone)
{
    // Captures this for Link and dir; the ASSERT inside returns from the lambda only, and each
    // event starts one day after the last.
    auto make = [this](const std::string& file, const std::string& theme, const std::vector<std::string>& subjects) {
        CPlannerProperties p;
        CPlannerData d;
        Link(p, d);
        p.AddTheme(theme);
        int day = 1;
        for (const std::string& s : subjects)
            d.AddEvent(Event(s, CPlannerTime(2026, 5, day++, 9, 0, 0)));
        ASSERT_TRUE(p.SaveConfig(file));
    };
    make(dir + "A.mdb", "Blue", {"a1", "a2"});
    make(dir + "B.mdb", "Ocean", {"b1", "b2", "b3"});
    {
        CPlannerProperties p;
        CPlannerData d;
        Link(p, d);
        ASSERT_TRUE(p.Read(dir + "A.mdb"));
        // Imports B into the open A with false, then saves the result back into A.mdb.
        ASSERT_TRUE(p.OpenFile(dir + "B.mdb", false));
        ASSERT_TRUE(p.SaveConfig());
    }
    CPlannerProperties p;
    CPlannerData d;
    Link(p, d);
    ASSERT_TRUE(p.Read(dir + "A.mdb"));
    // All five events must be present after reloading A, none of them lost or replaced by B's
    // rows.
    EXPECT_EQ(Describe(d), (std::vector<std::string>{"a1[]", "a2[]", "b1[]", "b2[]", "b3[]"}));
    EXPECT_GE(p.FindThemeIndex("Blue"), 0);
    EXPECT_GE(p.FindThemeIndex("Ocean"), 0);
}

// A stale index deletes nothing: for it the getters hand out the planner's
// own fallback records, which are no list entries.
TEST_F(Planner, DeletingByAnIndexOutOfRangeChangesNothing)
{
    Fill(props, data);
    struct Delete {
        const char* name;
        // A pointer to a member of CPlannerTemplate; calling it through props needs
        // CPlannerProperties to be or derive from that class.
        bool (CPlannerTemplate::*remove)(int);
        // Holds a reference to the live list, so GetSize gives its current size at each call.
        const CExtendedObArray& list;
    };
    const Delete deletes[] = {
        {"view", &CPlannerTemplate::DeleteView, props.m_PlannerList},
        {"theme", &CPlannerTemplate::DeleteTheme, props.m_ThemeList},
        {"layout", &CPlannerTemplate::DeleteLayout, props.m_LayoutList},
        {"layer set", &CPlannerTemplate::DeleteLayerSet, props.m_ProfileList},
        {"category", &CPlannerTemplate::DeleteMasterCategory, props.m_MasterCategories},
    };
    CPlannerProperties before;
    CPlannerData unused;
    Link(before, unused);
    // A copy made before any delete, for the comparisons at the end.
    before.Assign(props);
    for (const Delete& d : deletes)
        for (int i : {-1, d.list.GetSize(), d.list.GetSize() + 5}) {
            SCOPED_TRACE(std::string(d.name) + " " + std::to_string(i));
            const long reports = TvAssertCount();
            EXPECT_FALSE((props.*d.remove)(i));
            // Every refused delete must raise exactly one assertion report and return false.
            EXPECT_EQ(TvAssertCount() - reports, 1);
        }
    // No record is queued for deletion by any of the fifteen refused calls.
    EXPECT_TRUE(props.m_DeletedRecords.IsEmpty());
    ExpectSameLists(props.m_ThemeList, before.m_ThemeList);
    ExpectSameLists(props.m_LayoutList, before.m_LayoutList);
    ExpectSameLists(props.m_MasterCategories, before.m_MasterCategories);
    ExpectSameLists(props.m_ProfileList, before.m_ProfileList);
    ExpectSameLists(props.m_PlannerList, before.m_PlannerList);
}
