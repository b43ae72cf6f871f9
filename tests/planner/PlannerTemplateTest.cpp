// Configuration lists, template files and template entries.
#include "planner/PlannerAppointment.h"
#include "planner/PlannerProperties.h"
#include "planner/PlannerTemplate.h"

#include "foundation/Assert.h"
#include "foundation/XSysVar.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Fixture that points the data folder at a fresh temporary folder, through both the
// TAVORA_DATA_DIR environment variable and the DataDir system variable, so template files and
// $(DataDir) paths resolve inside it.
class TemplateFiles : public ::testing::Test
{
protected:
    testfiles::TempDir tmp {"tv_tpl"};
    void SetUp() override
    {
        // ASSERT inside SetUp ends the test before any variable points at a folder that could not
        // be made.
        ASSERT_TRUE(tmp.Ok());
        dir = tmp.Str();
        // The old value is copied into a std::string because the pointer getenv returns may not
        // stay valid after setenv; TearDown restores it, or unsets the variable if it was absent.
        const char* old = std::getenv("TAVORA_DATA_DIR");
        hadDataDir = old != nullptr;
        if (old)
            oldDataDir = old;
        setenv("TAVORA_DATA_DIR", dir.c_str(), 1);
        vars.Set("DataDir", dir);
    }
    void TearDown() override
    {
        if (hadDataDir)
            setenv("TAVORA_DATA_DIR", oldDataDir.c_str(), 1);
        else
            unsetenv("TAVORA_DATA_DIR");
        // Installing null icon hooks keeps hooks set in one test out of the next.
        CPlannerTemplate::InstallIconHooks(nullptr);
    }
    void Write(const std::string& name, const std::string& content)
    {
        // Names are appended directly to dir, so dir must end in a separator. Binary mode writes
        // the \r\n line ends unchanged.
        std::ofstream(dir + name, std::ios::binary) << content;
    }
    std::string dir;
    std::string oldDataDir;
    bool hadDataDir = false;
    CXSysVar vars;
};

// Every element must be a CFileObject, because the dynamic_cast result is dereferenced without a
// check.
std::vector<std::string> Names(const CExtendedObArray& list)
{
    std::vector<std::string> out;
    for (CExtendedObject* p : list)
        out.push_back(dynamic_cast<CFileObject*>(p)->m_sName);
    return out;
}

} // namespace

// A view added with an empty name is called "New N", where N is its index plus one: the fourth
// view is "New 4" and the first theme is "New 1". FindIndex ignores letter case. FindThemeForView
// matches "_Shade" only in that exact spelling.
TEST(PlannerLists, AddingNamesAndLookups)
{
    CPlannerTemplate t;
    for (const char* n : {"Year", "Work", "Home"})
        t.AddView(n);
    EXPECT_EQ(t.AddView(""), 3);
    EXPECT_EQ(t.GetView(3)->m_sName, "New 4");
    EXPECT_EQ(t.GetView(3)->GetOwner(), &t);
    EXPECT_EQ(t.AddTheme(""), 0);
    EXPECT_EQ(t.GetTheme(0)->m_sName, "New 1");
    EXPECT_EQ(CPlannerTemplate::FindIndex(t.m_PlannerList, "WORK"), 1);
    EXPECT_EQ(CPlannerTemplate::FindIndex(t.m_PlannerList, "Nope"), -1);
    EXPECT_EQ(t.FindThemeForView("_Shade"), &t.m_ShadeTheme);
    EXPECT_EQ(t.FindThemeForView("_shade"), nullptr);

    // Master categories refuse empty names and names already present in any letter case.
    // RenameMasterCategory takes the new name first. It fails if the new name clashes or the old
    // one is missing, and a renamed category keeps its place.
    EXPECT_TRUE(t.AddMasterCategory("Work", "work.png"));
    EXPECT_FALSE(t.AddMasterCategory("WORK", ""));
    EXPECT_FALSE(t.AddMasterCategory("", ""));
    EXPECT_TRUE(t.AddMasterCategory("Home", ""));
    EXPECT_FALSE(t.RenameMasterCategory("home", "Work"));
    EXPECT_FALSE(t.RenameMasterCategory("Play", "Missing"));
    EXPECT_TRUE(t.RenameMasterCategory("Office", "work"));
    EXPECT_EQ(t.MasterCategoryName(0), "Office");
    EXPECT_EQ(t.MasterCategoryName(9), "");

    // A new layer set shows every master category.
    const int set = t.AddLayerSet("All");
    EXPECT_EQ(t.GetLayerSet(set)->Visible(), (std::vector<std::string>{"Office", "Home"}));
    // With no layer set, the icon comes from the first listed name found in the master list, in
    // any letter case. A layer set that hides Office yields no icon.
    EXPECT_EQ(t.IconForCategories(nullptr, {"Unknown", "office"}), "work.png");
    t.GetLayerSet(set)->SetVisible({"Home"});
    EXPECT_EQ(t.IconForCategories(t.GetLayerSet(set), {"Office", "Home"}), "");

    // Actions are formatted printf-style. A result longer than kMaxActionLength is cut to exactly
    // that length.
    t.AddAction("RenameCategory \"%s\" \"%s\"", "New", "Old");
    EXPECT_EQ(t.GetActions().back(), "RenameCategory \"New\" \"Old\"");
    t.AddAction("%s", std::string(2000, 'x').c_str());
    EXPECT_EQ(t.GetActions().back().size(), CPlannerTemplate::kMaxActionLength);
}

// An out-of-range index on a bare template returns null and raises one assertion each, which
// TvAssertCount counts.
TEST(PlannerLists, IndexOutOfRange)
{
    CPlannerTemplate t;
    const long before = TvAssertCount();
    EXPECT_EQ(t.GetView(0), nullptr);
    EXPECT_EQ(t.GetTheme(-1), nullptr);
    EXPECT_EQ(TvAssertCount() - before, 2);
    EXPECT_FALSE(t.SetCurrentView(2));

    // The opened planner answers with its fallback records instead.
    CPlannerProperties p;
    const long quiet = TvAssertCount();
    ASSERT_NE(p.GetView(5), nullptr);
    ASSERT_NE(p.GetLayerSet(-1), nullptr);
    // The fallback layer set treats any category as visible.
    EXPECT_TRUE(p.GetLayerSet(-1)->IsAnyVisible({"Anything"}));
    ASSERT_NE(p.GetLayout(0), nullptr);
    ASSERT_NE(p.GetTheme(0), nullptr);
    EXPECT_EQ(TvAssertCount(), quiet);
}

// Removing a theme sets each view that used it to "<None>". Removing a layer set or layout moves
// its views to the next remaining one of that kind, matched by kind and not only by name.
TEST(PlannerLists, DeletionHandsViewsReplacementNames)
{
    CPlannerTemplate t;
    t.AddTheme("Only");
    t.AddLayout("L1");
    t.AddLayout("L2");
    t.AddLayerSet("S1");
    t.AddLayerSet("S2");
    for (const char* n : {"A", "B", "C"}) {
        CPlannerSet* v = t.GetView(t.AddView(n));
        v->SetTheme("Only");
        v->SetLayout("S1"); // a layout that shares its name with a layer set
        v->SetLayerSet("S1");
    }
    t.GetView(2)->SetLayout("L1");

    ASSERT_TRUE(t.DeleteTheme(0));
    for (CPlannerSet* v : t.m_PlannerList)
        EXPECT_EQ(v->GetTheme(), "<None>");

    ASSERT_TRUE(t.DeleteLayerSet(0));
    EXPECT_EQ(t.GetView(0)->GetLayerSet(), "S2");
    EXPECT_EQ(t.GetView(0)->GetLayout(), "S1"); // layouts untouched

    ASSERT_TRUE(t.DeleteLayout(0));
    EXPECT_EQ(t.GetView(2)->GetLayout(), "L2");
    EXPECT_EQ(t.GetView(0)->GetLayout(), "S1");

    // Views and categories wait among the deleted records until a save.
    ASSERT_TRUE(t.SetCurrentView(2));
    // Removing the current view, index 2 of 3, moves the current index back to 1.
    ASSERT_TRUE(t.DeleteView(2));
    EXPECT_EQ(t.GetCurrentView(), 1);
    EXPECT_EQ(Names(t.m_PlannerList), (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(t.m_DeletedRecords.GetSize(), 1);
    EXPECT_TRUE(t.m_DeletedRecords[0]->IsDeleted());
}

// Entries in the Template section are quoted name, description, data file and config file. A
// "Categories.<entry>" section applies only when that entry is selected, matched in any letter
// case, so entry 0 also reads Categories.personal. "@ ClearAll" drops every category read before
// it, both shared and Projects, which leaves only Leave.
TEST_F(TemplateFiles, QualifiedSectionsFollowTheSelectedEntry)
{
    Write(CPlannerTemplate::kTemplateFileName,
          "$Format=1\r\n"
          "$Section=Categories\r\n<None>,,-1,1\r\nShared,,-1,1\r\n"
          "$Section=Template\r\n"
          "\"Personal\",\"A year for home\",\"$(DataDir)Home.dat\",\"$(DataDir)Home.tv\"\r\n"
          "\"Work\",\"Projects and leave\"\r\n"
          "$Section=Categories.personal\r\nFamily,,-1,1\r\n"
          "$Section=Categories.Work\r\nProjects,,-1,1\r\n@ ClearAll \r\nLeave,,-1,1\r\n"
          "$Section=Actions.Work\r\nbuildcategories\r\n"
          "$Section=Categories.Nobody\r\nGhost,,-1,1\r\n");
    CPlannerTemplate t;
    ASSERT_TRUE(t.LoadTemplates());
    ASSERT_EQ(t.m_TemplateList.GetSize(), 2);
    EXPECT_EQ(t.m_TemplateList[0]->m_sDescription, "A year for home");
    EXPECT_EQ(t.m_TemplateList[0]->m_sDataFile, "$(DataDir)Home.dat");
    EXPECT_EQ(Names(t.m_MasterCategories), (std::vector<std::string>{"<None>", "Shared", "Family"}));
    EXPECT_TRUE(t.GetActions().empty());

    // Selecting another entry reloads the categories from the file rather than adding to the
    // previous list. Its Actions section is read only while that entry is selected.
    ASSERT_TRUE(t.SelectTemplate(1));
    EXPECT_EQ(Names(t.m_MasterCategories), (std::vector<std::string>{"Leave"}));
    EXPECT_EQ(t.GetActions(), std::vector<std::string>{"buildcategories"});

    // An entry that does not exist reads only the unqualified sections.
    ASSERT_TRUE(t.SelectTemplate(7));
    EXPECT_EQ(Names(t.m_MasterCategories), (std::vector<std::string>{"<None>", "Shared"}));
}

// The data folder is moved to a subfolder that does not exist, so the template file cannot be
// found.
TEST_F(TemplateFiles, MissingTemplateFile)
{
    setenv("TAVORA_DATA_DIR", (dir + "nothing/").c_str(), 1);
    CPlannerTemplate t;
    t.AddView("Stale");
    const long before = TvAssertCount();
    // A failed load still clears the views added before it, and it raises exactly one assertion.
    EXPECT_FALSE(t.LoadTemplates());
    EXPECT_EQ(TvAssertCount() - before, 1);
    EXPECT_TRUE(t.m_PlannerList.IsEmpty());
}

// SetDataFile adds ".dat" only when the name has no extension. It leaves a path in another folder
// absolute and turns a path under the data folder into the $(DataDir) form.
TEST_F(TemplateFiles, EntryFileNames)
{
    CPlannerTemplateObject entry(&vars);
    EXPECT_EQ(entry.m_sDataFile, "$(DataDir)PlannerEvents.dat");
    EXPECT_EQ(entry.m_sConfigFile, "$(DataDir)Tavora.tv");

    struct Case
    {
        const char* name;
        const char* data;
    } cases[] = {
        {"Plans", "$(DataDir)Plans.dat"},
        {"Plans.txt", "$(DataDir)Plans.txt"},
        {"/elsewhere/Plans", "/elsewhere/Plans.dat"},
    };
    for (const Case& c : cases) {
        entry.SetDataFile(c.name);
        EXPECT_EQ(entry.m_sDataFile, c.data) << c.name;
    }
    entry.SetDataFile(dir + "sub/Mine.dat");
    EXPECT_EQ(entry.m_sDataFile, "$(DataDir)sub/Mine.dat");

    // Taken names get the next free number; the folder given is dropped.
    Write("Tavora.tv", "x");
    // SetConfigFile drops the folder, adds ".tv" and numbers the name past existing files.
    // Tavora.tv exists, so the result is Tavora1.tv; with both present it is Tavora2.tv.
    entry.SetConfigFile("/somewhere/Tavora");
    EXPECT_EQ(entry.m_sConfigFile, "$(DataDir)Tavora1.tv");
    Write("Tavora1.tv", "x");
    entry.SetConfigFile("Tavora.tv");
    EXPECT_EQ(entry.m_sConfigFile, "$(DataDir)Tavora2.tv");
    EXPECT_EQ(CPlannerTemplateObject::MakeUniqueFileName(dir + "Tavora1.tv"), dir + "Tavora2.tv");

    // The entry line keeps an escaped description.
    entry.m_sName = "Team";
    entry.m_sDescription = "Line, one\r\n\"two\"";
    std::string line;
    entry.WriteLine(line, 0);
    CPlannerTemplateObject back;
    // WriteLine ends the line with "\r\n", which is cut off before reading it back. The comma,
    // line break and quotes in the description come back intact.
    ASSERT_TRUE(back.ReadFromLine(line.substr(0, line.size() - 2), 1));
    EXPECT_EQ(back.CompareValues(&entry), 0);
    EXPECT_FALSE(back.ReadFromLine(",\"no name\"", 1));
}

TEST_F(TemplateFiles, IconPathsStoredRelativeToTheIconFolder)
{
    // A category line with an icon under IconDir stores the path as "$(IconDir)work.png".
    vars.Set("IconDir", dir + "icons/");
    CPlannerTemplate t;
    t.SetSysVar(&vars);
    CCategory c;
    ASSERT_TRUE(c.ReadFromLine("Work," + dir + "icons/work.png,-1,1", 1));
    EXPECT_EQ(c.m_sIconFile, "$(IconDir)work.png");
    EXPECT_EQ(CPlannerAppointment::GetIconFolder(), dir + "icons/");
    // LogoDir is set after SetSysVar and is still used for both contraction and expansion.
    vars.Set("LogoDir", dir + "logos/");
    EXPECT_EQ(t.ContractLogoPath(dir + "logos/a.png"), "$(LogoDir)a.png");
    EXPECT_EQ(t.ExpandPath("$(LogoDir)a.png"), dir + "logos/a.png");
}
