/*
 * Exercises CPlannerProfile, a layer set: a name, a list of visible category names and an index of
 * the default category, optionally tied to a master category list. Its text line is
 * "name,visible|visible|...,default" ending in "\r\n". Reading a line appends unknown names to the
 * master list, while loading a database row does not. Lookups by name ignore letter case, but
 * value comparison is case-sensitive. The fixture builds a four-entry master list and a profile
 * over it that shows Work, Holidays and <None>.
 */
#include "planner/ADORecordset.h"
#include "planner/PlannerProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using V = std::vector<std::string>;

// WriteLine appends the record's line, with its "\r\n", to the string.
std::string Written(const CFileObject& r)
{
    std::string out;
    r.WriteLine(out, 0);
    return out;
}

V MasterNames(const CTypedPtrArray<CCategory>& m)
{
    V v;
    for (CCategory* c : m)
        v.push_back(c->m_sName);
    return v;
}

// A master list with a few categories and a layer set over it.
struct PlannerProfileWithMaster : ::testing::Test
{
    // The master list spells "holidays" in lower case while the visible list says "Holidays";
    // visibility checks still match them.
    PlannerProfileWithMaster()
    {
        for (const char* n : {"Work", "holidays", "Bills", "Golf"})
            master.Add(new CCategory(n));
        set.SetVisible({"Work", "Holidays", "<None>"});
    }
    CTypedPtrArray<CCategory> master;
    CPlannerProfile set {&master};
};

} // namespace

// An unset default index of -1 reads back as "<None>".
TEST(PlannerProfile, DefaultLine)
{
    CPlannerProfile p;
    EXPECT_EQ(p.m_sTableName, "Profile");
    EXPECT_EQ(Written(p), "Default,Holidays|Public Holidays|Birthdays|Bills|Personal|Work|Undefined,-1\r\n");
    EXPECT_EQ(p.DefaultCategoryName(), "<None>");
}

// A line holding only a name gets the seven standard categories as its visible list.
TEST_F(PlannerProfileWithMaster, ReadLineAddsMissingMasterCategories)
{
    CPlannerProfile p(&master);
    EXPECT_TRUE(p.ReadFromLine("Only", 1));
    EXPECT_EQ(p.m_sName, "Only");
    EXPECT_EQ(p.Visible(), (V {"Holidays", "Public Holidays", "Birthdays", "Bills", "Personal", "Work", "Undefined"}));
    // Work, holidays and Bills exist already (letter case does not matter).
    EXPECT_EQ(MasterNames(master), (V {"Work", "holidays", "Bills", "Golf", "Public Holidays", "Birthdays", "Personal",
                                        "Undefined"}));
    // Categories appended to the master list have no icon, style -1 and are shown on the key.
    CCategory* added = master[4];
    EXPECT_EQ(added->m_sIconFile, "");
    EXPECT_EQ(added->m_nStyle, -1);
    EXPECT_EQ(added->m_bShowOnKey, 1);

    // The third field is the default index; 0 picks "Holidays", the first visible name.
    EXPECT_TRUE(p.ReadFromLine("Holidays,Holidays|Public Holidays|Vacation,0", 1));
    EXPECT_EQ(p.Visible(), (V {"Holidays", "Public Holidays", "Vacation"}));
    EXPECT_EQ(p.DefaultCategoryName(), "Holidays");
    EXPECT_EQ(MasterNames(master).back(), "Vacation");

    // "<None>" is added like any other name; empty entries and repeats are not.
    const int before = master.GetSize();
    EXPECT_TRUE(p.ReadFromLine("N,<None>||<none>|,x", 1));
    EXPECT_EQ(p.Visible(), (V {"<None>", "", "<none>"}));
    EXPECT_EQ(p.m_nDefaultCategory, 0);
    EXPECT_EQ(master.GetSize(), before + 1);
    EXPECT_EQ(MasterNames(master).back(), "<None>");
}

// m_lID is not part of the line, so it is set by hand before comparing. For the row it is written
// into the recordset after saving.
TEST_F(PlannerProfileWithMaster, RoundTrips)
{
    set.m_sName = "Mine";
    set.m_nDefaultCategory = 1;
    set.m_lID = 5;
    const std::string line = Written(set);
    EXPECT_EQ(line, "Mine,Work|Holidays|<None>,1\r\n");

    CPlannerProfile fromLine(&master);
    EXPECT_TRUE(fromLine.ReadFromLine(line.substr(0, line.size() - 2), 1));
    fromLine.m_lID = 5;
    EXPECT_EQ(fromLine.CompareValues(&set), 0);

    CADORecordset rs;
    ASSERT_TRUE(set.SaveToRecordset(rs));
    rs.SetFieldValue("ID", 5);
    CTypedPtrArray<CCategory> otherMaster;
    CPlannerProfile fromRow(&otherMaster);
    ASSERT_TRUE(fromRow.LoadFromRecordset(rs));
    EXPECT_EQ(fromRow.CompareValues(&set), 0);
    EXPECT_EQ(otherMaster.GetSize(), 0); // a row adds nothing to the master list

    // Case-sensitive change detection, and the default index counts.
    CFileObject* clone = set.Clone();
    EXPECT_EQ(clone->CompareValues(&set), 0);
    EXPECT_EQ(static_cast<CPlannerProfile*>(clone)->GetMasterList(), &master);
    // "work" still matches "Work" in lookups, but CompareValues reports the change.
    static_cast<CPlannerProfile*>(clone)->m_Visible[0] = "work";
    EXPECT_EQ(clone->CompareValues(&set), -1);
    CPlannerProfile copied;
    copied.Copy(clone);
    EXPECT_EQ(copied.CompareValues(clone), 0);
    copied.m_nDefaultCategory = 2;
    EXPECT_EQ(copied.CompareValues(clone), -1);
    delete clone;
}

// An empty category list counts as visible only while "<None>" is visible. m_bShowAll overrides
// the list entirely.
TEST_F(PlannerProfileWithMaster, Visibility)
{
    EXPECT_TRUE(set.IsVisible("WORK"));
    EXPECT_FALSE(set.IsVisible("Golf"));

    struct Case
    {
        V names;
        bool visible;
    };
    const Case cases[] = {
        {{}, true}, // "<None>" is in the list
        {{"Golf"}, false},
        {{"Golf", "holidays"}, true},
        {{"Golf", "Bills"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(set.IsAnyVisible(c.names), c.visible) << c.names.size();

    // Removal ignores letter case, so "<NONE>" removes "<None>".
    set.RemoveVisible("<NONE>");
    EXPECT_FALSE(set.IsAnyVisible({}));
    set.m_bShowAll = true;
    EXPECT_TRUE(set.IsAnyVisible({}));
    EXPECT_TRUE(set.IsAnyVisible({"Golf"}));
    EXPECT_TRUE(set.IsVisible("Anything"));
}

TEST_F(PlannerProfileWithMaster, IndexesAndDefaultCategory)
{
    set.SetVisible({"Work", "Golf", "WORK", "Bills"});
    EXPECT_EQ(set.IndexOf("work"), 2); // the later of two equal entries
    EXPECT_EQ(set.IndexOf("Missing"), -1);

    set.SetDefaultCategory("golf");
    EXPECT_EQ(set.m_nDefaultCategory, 1);
    EXPECT_EQ(set.DefaultCategoryName(), "Golf");
    set.SetDefaultCategory("<none>");
    EXPECT_EQ(set.m_nDefaultCategory, -1);
    set.SetDefaultCategory("Missing");
    EXPECT_EQ(set.m_nDefaultCategory, -1);
    // With four visible names, any index outside 0..3 falls back to "<None>".
    for (int bad : {-1, -7, 4, 1000}) {
        set.m_nDefaultCategory = bad;
        EXPECT_EQ(set.DefaultCategoryName(), "<None>") << bad;
    }

    // Both "Work" and "WORK" are removed. A second call finds nothing and returns false.
    EXPECT_TRUE(set.RemoveVisible("work"));
    EXPECT_EQ(set.Visible(), (V {"Golf", "Bills"}));
    EXPECT_FALSE(set.RemoveVisible("work"));
}

TEST(PlannerProfile, ToggleAndContainsName)
{
    V list {"Work", "Golf"};
    // ToggleName removes a present name, in any letter case, and returns true. Otherwise it adds
    // the name, at the front when the flag is true and at the end when false, and returns false.
    EXPECT_TRUE(ToggleName("GOLF", list, false));
    EXPECT_EQ(list, (V {"Work"}));
    EXPECT_FALSE(ToggleName("Bills", list, true));
    EXPECT_EQ(list, (V {"Bills", "Work"}));
    EXPECT_FALSE(ToggleName("Golf", list, false));
    EXPECT_EQ(list, (V {"Bills", "Work", "Golf"}));
    // ContainsName ignores letter case but needs the whole name; "Bill" does not match "Bills".
    EXPECT_TRUE(ContainsName("bills", list));
    EXPECT_FALSE(ContainsName("Bill", list));
    EXPECT_FALSE(ContainsName("x", {}));
}

TEST_F(PlannerProfileWithMaster, MasterLookups)
{
    EXPECT_EQ(set.FindMaster("GOLF"), master[3]);
    EXPECT_EQ(set.FindMaster("Tennis"), nullptr);
    // An empty list counts as present in the master list.
    EXPECT_TRUE(set.AnyInMaster({}));
    EXPECT_TRUE(set.AnyInMaster({"Tennis", "bills"}));
    EXPECT_FALSE(set.AnyInMaster({"Tennis"}));

    // Golf is a master category but hidden; Holidays is visible and in the master list.
    EXPECT_EQ(set.FirstVisibleMaster({"Golf", "Tennis", "HOLIDAYS", "Work"}), master[1]);
    // "<None>" is visible but not in the master list, and hidden Golf does not count, so there is
    // no result.
    EXPECT_EQ(set.FirstVisibleMaster({"Golf", "<None>"}), nullptr);
    EXPECT_EQ(set.FirstVisibleMaster({}), nullptr);

    // Each name missing in any letter case is added once: "Tennis" is added, while "tennis" and
    // "golf" are skipped.
    set.AddMissingToMaster({"Tennis", "tennis", "golf"});
    EXPECT_EQ(MasterNames(master), (V {"Work", "holidays", "Bills", "Golf", "Tennis"}));

    // The visible list becomes every master name in master order and spelling.
    set.SelectAllMaster();
    EXPECT_EQ(set.Visible(), (V {"Work", "holidays", "Bills", "Golf", "Tennis"}));
}

TEST_F(PlannerProfileWithMaster, Checklist)
{
    master.Add(new CCategory("apple"));
    CTypedPtrArray<CSelectedCategory> rows;
    rows.Add(new CSelectedCategory("stale", true));
    // BuildChecklist discards the rows already present. It makes one row per master category,
    // sorted ignoring letter case and selected when that category is visible.
    set.BuildChecklist(rows);
    V names;
    std::vector<bool> selected;
    for (CSelectedCategory* r : rows) {
        names.push_back(r->m_sName);
        selected.push_back(r->m_bSelected);
    }
    // Alphabetical whatever the letter case.
    EXPECT_EQ(names, (V {"apple", "Bills", "Golf", "holidays", "Work"}));
    EXPECT_EQ(selected, (std::vector<bool> {false, false, false, true, true}));

    rows[0]->m_bSelected = true;
    rows[4]->m_bSelected = false;
    // The visible list becomes the selected row names in row order.
    set.SetVisibleFromChecklist(rows);
    EXPECT_EQ(set.Visible(), (V {"apple", "holidays"}));

    CTypedPtrArray<CCategory> none;
    CPlannerProfile empty(&none);
    empty.BuildChecklist(rows);
    EXPECT_EQ(rows.GetSize(), 0);
}

TEST(PlannerProfile, WithoutMasterList)
{
    CPlannerProfile p;
    // Without a master list a line still reads. Every master lookup comes back empty, and
    // SelectAllMaster leaves nothing visible.
    EXPECT_TRUE(p.ReadFromLine("X,A|B,0", 1));
    EXPECT_EQ(p.FindMaster("A"), nullptr);
    EXPECT_FALSE(p.AnyInMaster({"A"}));
    EXPECT_EQ(p.FirstVisibleMaster({"A"}), nullptr);
    CTypedPtrArray<CSelectedCategory> rows;
    p.BuildChecklist(rows);
    EXPECT_EQ(rows.GetSize(), 0);
    p.SelectAllMaster();
    EXPECT_TRUE(p.Visible().empty());
}

TEST(PlannerProfile, BadLines)
{
    // 300 comma-separated fields; only the first three are used.
    std::string many = "Many";
    for (int i = 0; i < 300; ++i)
        many += ",f" + std::to_string(i);
    std::string longList = "L,";
    for (int i = 0; i < 300; ++i)
        longList += "c" + std::to_string(i) + "|";
    struct Case
    {
        std::string line;
        std::string name;
        V visible;
        int def;
    };
    const V defaults {"Holidays", "Public Holidays", "Birthdays", "Bills", "Personal", "Work", "Undefined"};
    // An empty line or a lone comma keeps the standard list, while "X,," empties it. A non-numeric
    // default reads as 0, and 99999999999 is clamped to 2147483647. The "Many" line's visible list
    // is just "f0", and its default field "f1" reads as 0.
    const Case cases[] = {
        {"", "Default", defaults, -1},
        {",", "", defaults, -1},
        {"X,,", "X", {}, -1},
        {"X,,zz", "X", {}, 0},
        {"X,a,99999999999", "X", {"a"}, 2147483647},
        {many, "Many", {"f0"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CTypedPtrArray<CCategory> master;
        CPlannerProfile p(&master);
        EXPECT_TRUE(p.ReadFromLine(c.line, 1));
        EXPECT_EQ(p.m_sName, c.name);
        EXPECT_EQ(p.Visible(), c.visible);
        EXPECT_EQ(p.m_nDefaultCategory, c.def);
        EXPECT_EQ(p.DefaultCategoryName(), c.def >= 0 && c.def < static_cast<int>(c.visible.size())
                                               ? c.visible[static_cast<size_t>(c.def)]
                                               : "<None>");
    }
    // A visible list longer than the field limit keeps its first 255 names.
    CTypedPtrArray<CCategory> master;
    // The master list is capped in step with the visible list, at 255 added names.
    CPlannerProfile p(&master);
    EXPECT_TRUE(p.ReadFromLine(longList, 1));
    EXPECT_EQ(p.Visible().size(), 255u);
    EXPECT_EQ(master.GetSize(), 255);
}

TEST(PlannerProfile, StandardLayerSets)
{
    CTypedPtrArray<CCategory> master;
    master.Add(new CCategory("Work"));
    CTypedPtrArray<CPlannerProfile> sets;
    sets.Add(new CPlannerProfile(&master));

    // The profile already in the list is replaced. Master names are appended once each, ignoring
    // letter case, so "holidays" is not added again.
    CPlannerProfile::BuildStandardProfiles(sets, {"Holidays", "Holidays", "Work", "holidays", "A,B|C"}, &master);
    std::string lines;
    for (CPlannerProfile* s : sets) {
        EXPECT_EQ(s->GetMasterList(), &master);
        s->WriteLine(lines, 0);
    }
    // The first view always gets "Default"; only the exact name "Holidays"
    // gets the holiday layers; a name with separators still names one set.
    EXPECT_EQ(lines, "Default,<None>,-1\r\n"
                     "Holidays,Holidays|Public Holidays|Vacation,0\r\n"
                     "Work,Work,0\r\n"
                     "holidays,holidays,0\r\n"
                     "A,B|C,A,B|C,0\r\n");
    EXPECT_EQ(sets[4]->m_sName, "A,B|C");
    EXPECT_EQ(MasterNames(master), (V {"Work", "<None>", "Holidays", "Public Holidays", "Vacation", "A,B|C"}));

    // An empty list of view names leaves no profiles at all.
    CPlannerProfile::BuildStandardProfiles(sets, {}, &master);
    EXPECT_EQ(sets.GetSize(), 0);
}
