/*
 * Unit tests for CPlannerSet, the settings of one planner view, covering how it writes and reads
 * its comma-separated record line and its database row, resolves placeholders and legacy fields,
 * and answers event visibility, font scale, first day, logo and text-item queries. FakeOwner
 * implements IPlannerSetOwner over plain vectors and strings holding layouts, themes, layer sets,
 * master categories, an events file and a logo folder, and the view calls back into it for lookups
 * and legacy data. Unusual builds a view with every stored field moved off its default, and
 * Written captures one WriteLine result. Most tests round-trip through those two and check
 * CompareValues, which returns 0 when the stored values match.
 */
#include "planner/PlannerSet.h"

#include "foundation/Assert.h"
#include "foundation/StringParser.h"
#include "planner/ADORecordset.h"
#include "planner/PlannerLayout.h"

#include "common/GermanLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A configuration with just what a view asks of it.
class FakeOwner : public IPlannerSetOwner
{
public:
    // One named layer set and the category names it shows; all matching against these names
    // ignores case.
    struct LayerSet
    {
        std::string name;
        std::vector<std::string> visible;
    };

    // Layouts found by position or by case-insensitive name; the layout-number test fills this
    // with three names.
    std::vector<CPlannerLayout> layouts;
    std::vector<std::string> themes;
    std::vector<LayerSet> layerSets;
    // Master categories for IsAnyMasterCategory; the hidden-filter cases expect an event carrying
    // any of these to count as not hidden.
    std::vector<std::string> masters;
    // An empty string means there is no events file, as HasEventsFile reports.
    std::string eventsFile;
    // Prefix that ContractLogoPath swaps for $(LogoDir) and ExpandPath puts back.
    std::string logoDir = "/home/ann/Logos/";

    int GetLayoutCount() const override { return static_cast<int>(layouts.size()); }
    const CPlannerLayout* GetLayoutAt(int i) const override
    {
        // Out-of-range indexes, negatives included, give nullptr rather than throwing, so a layout
        // number such as @9 finds nothing.
        return i >= 0 && i < GetLayoutCount() ? &layouts[static_cast<size_t>(i)] : nullptr;
    }
    const CPlannerLayout* FindLayoutByName(const std::string& name) const override
    {
        // The first case-insensitive match wins, so looking up "second" returns the layout spelled
        // "Second".
        for (const auto& l : layouts)
            if (EqualsNoCase(l.m_sName, name))
                return &l;
        return nullptr;
    }
    int FindThemeIndex(const std::string& name) const override
    {
        // Gives the position of the first case-insensitive match, or -1; with themes {Lavender,
        // Grey}, "Lavender" gives 0.
        for (size_t i = 0; i < themes.size(); ++i)
            if (EqualsNoCase(themes[i], name))
                return static_cast<int>(i);
        return -1;
    }
    int GetLayerSetCount() const override { return static_cast<int>(layerSets.size()); }
    // at() throws std::out_of_range for a bad index instead of returning an empty name.
    std::string GetLayerSetName(int i) const override { return layerSets.at(static_cast<size_t>(i)).name; }
    int AddLayerSet(const std::string& name) override
    {
        // A new layer set always starts with Holidays and Work visible; the deprecated-marker case
        // expects exactly this list, and the legacy-list case expects SetLayerSetVisible to
        // replace it.
        layerSets.push_back({name, {"Holidays", "Work"}});
        // Index of the set just appended, which the caller passes to SetLayerSetVisible.
        return GetLayerSetCount() - 1;
    }
    void SetLayerSetVisible(int i, const std::vector<std::string>& names) override
    {
        layerSets.at(static_cast<size_t>(i)).visible = names;
    }
    static bool Contains(const std::vector<std::string>& list, const std::string& name)
    {
        // Case-insensitive membership test shared by the layer-set and master lookups.
        for (const auto& s : list)
            if (EqualsNoCase(s, name))
                return true;
        return false;
    }
    bool LayerSetShowsAny(const std::string& layerSet, const std::vector<std::string>& categories) const override
    {
        // Only the first layer set with a matching name is consulted.
        for (const auto& ls : layerSets) {
            if (!EqualsNoCase(ls.name, layerSet))
                continue;
            // An event with no categories is shown only when the set lists the <None> entry.
            if (categories.empty())
                return Contains(ls.visible, "<None>");
            for (const auto& c : categories)
                if (Contains(ls.visible, c))
                    return true;
            return false;
        }
        return true; // an unknown layer set shows everything
    }
    bool IsAnyMasterCategory(const std::vector<std::string>& categories) const override
    {
        // True as soon as any one category is a master category, ignoring case.
        for (const auto& c : categories)
            if (Contains(masters, c))
                return true;
        return false;
    }
    bool HasEventsFile() const override { return !eventsFile.empty(); }
    void SetEventsFile(const std::string& path) override { eventsFile = path; }
    std::string ContractLogoPath(const std::string& path) const override
    {
        // The prefix test ignores case, so a path under the logo folder becomes $(LogoDir) plus
        // the rest, e.g. .../Logos/club.png becomes $(LogoDir)club.png.
        return StartsWithNoCase(path, logoDir) ? "$(LogoDir)" + path.substr(logoDir.size()) : path;
    }
    std::string ExpandPath(const std::string& path) const override
    {
        // Unlike ContractLogoPath, this comparison is case-sensitive: only an exact $(LogoDir)
        // prefix is expanded.
        const std::string ref = "$(LogoDir)";
        return path.compare(0, ref.size(), ref) == 0 ? logoDir + path.substr(ref.size()) : path;
    }
};

// Returns the text of one WriteLine call; tests also call it for its side effect of clearing the
// modified flag, as NameSettersAndFontScaleMarkModified shows.
std::string Written(const CPlannerSet& v)
{
    std::string s;
    v.WriteLine(s, 0);
    return s;
}

// A view with every stored field away from its default.
CPlannerSet Unusual(IPlannerSetOwner* owner)
{
    CPlannerSet v("Family, \"big\" view", owner);
    v.m_sName = "Family view";
    // The texts mix quotes, commas, CR/LF, tabs, backslashes, double slashes and an open bracket
    // so that the line writer's quoting and escaping is exercised.
    v.m_sTitleLeft = "Smith family\r\n<font=SubTitle>\"2025\", a/b \\ http://x (draft";
    v.m_sTitleCentre = " centred\twith tab";
    v.m_sTitleRight = "right//side";
    v.m_sYearLabel = "Year (2025)";
    v.m_sFooterLeft = "left,footer";
    v.m_sFooterCentre = "\"quoted\"";
    v.m_sFooterRight = "line one\nline two";
    v.m_sTheme = "Lavender";
    v.m_sLayout = "3 Month Planner";
    v.m_sLayerSet = "Holidays";
    // Booleans are int fields holding 0 or 1; the database test expects these zeros saved as 0 and
    // true values saved as -1.
    v.m_bShadeElapsed = 0;
    v.m_fFontScale = 1.25f;
    v.m_dtManualFirstDay = CPlannerTime(2025, 3, 15, 8, 30, 5);
    v.m_bAutoFirstDay = 0;
    v.m_bEnableImages = 0;
    v.m_bEnableLabelStyles = 0;
    v.m_bGreyShade = 0;
    v.m_nZoomPercent = 75;
    v.m_nZoomState = 1;
    // Logo 0 is already in contracted form and logo 1 lies outside the logo folder, so one path
    // round-trips in $(LogoDir) form and the other unchanged.
    v.m_sLogo[0] = "$(LogoDir)left, logo.png";
    v.m_fLogoHeight[0] = 2.5f;
    v.m_sLogo[1] = "/srv/pics/right.bmp";
    v.m_fLogoHeight[1] = 0.75f;
    v.m_bIndicateToday = 0;
    // The test copies the ID across after reading a line, before comparing.
    v.m_lID = 7;
    return v;
}

void ExpectSameTexts(const CPlannerSet& a, const CPlannerSet& b)
{
    // The seven stored text items; type 11 (Key) is left out because GetText returns an empty
    // string for it, as TextItems expects.
    for (int type : {4, 5, 6, 8, 9, 10, 18})
        EXPECT_EQ(a.GetText(type), b.GetText(type)) << CPlannerSet::TextItemName(type);
}

bool NearNow(const CPlannerTime& t)
{
    // IsValid rules out a null time; 10.0 / 86400 is ten seconds as a fraction of a day, so with
    // m_dt counted in days a first day set to the current time passes if taken within ten seconds.
    return t.IsValid() && std::fabs(t.m_dt - CPlannerTime::GetCurrentTime().m_dt) < 10.0 / 86400;
}

} // namespace

TEST(PlannerSet, DefaultLineHasTheDocumentedFields)
{
    CPlannerSet v;
    EXPECT_EQ(v.m_sTableName, "Planner");
    // A default view's manual first day is the current time, so the expected line is built around
    // its formatted value.
    EXPECT_TRUE(NearNow(v.m_dtManualFirstDay));
    const std::string date = v.m_dtManualFirstDay.Format("%Y/%m/%d %H:%M:%S");
    // The default line has 22 comma-separated fields and ends in CR/LF; the title field packs its
    // items with | separators, and each logo field carries a quoted path, a |, and a height with
    // two decimals.
    EXPECT_EQ(Written(v),
        "Undefined,\"Title\\r\\n<font=SubTitle>Sub Title|||\",\"\",\"||Tavora by Brevant\",,,depricated,depricated,1,"
        "1.000,"
            + date + ",1,,1,1,0,1,110,2,\"\"|1.00,\"\"|1.00,1\r\n");

    CPlannerSet back;
    // A fixed old date, so the comparison proves ReadFromLine replaced it rather than keeping the
    // constructor's current time.
    back.m_dtManualFirstDay = CPlannerTime(2000, 1, 1);
    ASSERT_TRUE(back.ReadFromLine(Written(v), 1));
    EXPECT_EQ(back.CompareValues(&v), 0) << Written(back);
}

TEST(PlannerSet, LineRoundTripKeepsEveryFieldAndAwkwardTexts)
{
    FakeOwner owner;
    owner.layerSets.push_back({"Default", {}});
    const CPlannerSet a = Unusual(&owner);
    const std::string line = Written(a);
    // Title texts that contain // (a URL, right//side) must still be written so that no // appears
    // anywhere in the line.
    EXPECT_EQ(line.find("//"), std::string::npos) << "a stored text must not start a comment";
    // Drops the trailing CR/LF before counting; each quoted text must keep its commas inside one
    // field, or the count would exceed 22.
    CStringParser p(line.substr(0, line.size() - 2));
    EXPECT_EQ(p.Split(","), 22) << line;

    CPlannerSet b(&owner);
    ASSERT_TRUE(b.ReadFromLine(line, 1));
    // The ID is copied so the comparison covers only what the line carries.
    b.m_lID = a.m_lID;
    ExpectSameTexts(a, b);
    EXPECT_EQ(b.CompareValues(&a), 0) << Written(b);
    // Writing the read-back view reproduces the same line exactly, so the format is stable across
    // a read.
    EXPECT_EQ(Written(b), line);
}

TEST(PlannerSet, NumbersWrittenUnderADecimalCommaLanguageKeepTheirFields)
{
    FakeOwner owner;
    owner.layerSets.push_back({"Default", {}});
    const CPlannerSet a = Unusual(&owner);
    // The German locale uses a decimal comma; the writer must still emit a decimal point.
    const ScopedGermanLocale german;
    ASSERT_TRUE(german.Active());
    // A comma in a number would split its field in two and shift the rest.
    const std::string line = Written(a);
    // The font scale is written with three decimals and each logo height with two after a |
    // separator, e.g. 1.25 as 1.250 and 2.5 as 2.50.
    EXPECT_NE(line.find(",1.250,"), std::string::npos) << line;
    EXPECT_NE(line.find("|2.50,"), std::string::npos) << line;
    EXPECT_NE(line.find("|0.75,"), std::string::npos) << line;
    CPlannerSet b(&owner);
    ASSERT_TRUE(b.ReadFromLine(line, 1));
    b.m_lID = a.m_lID;
    EXPECT_EQ(b.CompareValues(&a), 0) << Written(b);
}

TEST(PlannerSet, EachAwkwardTextSurvivesInEveryItem)
{
    // Texts with embedded quotes, commas, slashes, backslashes, brackets, control characters, an @
    // prefix, non-ASCII letters and blank lines.
    const char* const texts[] = {
        "a\"b,c", "a,b\"c", "x/y//z", "back\\slash\\", "http://x and http:", "(", "a(b|", ")", "  two blanks",
        "tab\there", "cr\rlf\n", "\"", "", "@x", "ünïcödé €", "blank\r\n\r\nline",
    };
    for (const char* text : texts) {
        for (int type : {4, 5, 6, 8, 9, 10, 18}) {
            if (std::string(text).find('|') != std::string::npos)
                continue; // "|" separates the items by design (tested below)
            // Each text goes into a fresh default view, one item at a time, and all other items
            // must come back unchanged alongside it.
            CPlannerSet a;
            a.SetText(type, text);
            CPlannerSet b;
            ASSERT_TRUE(b.ReadFromLine(Written(a), 1));
            EXPECT_EQ(b.GetText(type), text) << CPlannerSet::TextItemName(type) << " in " << Written(a);
            ExpectSameTexts(a, b);
        }
    }
}

TEST(PlannerSet, DatabaseRowRoundTrip)
{
    FakeOwner owner;
    const CPlannerSet a = Unusual(&owner);
    CADORecordset row;
    // SaveToRecordset writes every stored field into the row; the ID is set on the row so the
    // loaded view carries a's 7.
    ASSERT_TRUE(a.SaveToRecordset(row));
    row.SetFieldValue("ID", 7);
    // raw starts at 1, so reading 0 proves the field was written as false.
    int raw = 1;
    row.GetFieldValue("AutoFirstDay", raw);
    EXPECT_EQ(raw, 0);
    row.GetFieldValue("IndicateToday", raw);
    EXPECT_EQ(raw, 0);

    CPlannerSet b(&owner);
    ASSERT_TRUE(b.LoadFromRecordset(row));
    ExpectSameTexts(a, b);
    EXPECT_EQ(b.CompareValues(&a), 0) << Written(b);

    // Booleans come back as 1 from the database's -1.
    CPlannerSet c;
    CADORecordset defaults;
    EXPECT_TRUE(c.SaveToRecordset(defaults));
    defaults.GetFieldValue("GreyShade", raw);
    // A true boolean is saved as -1, and loading turns it back into 1.
    EXPECT_EQ(raw, -1);
    CPlannerSet d(&owner);
    // Cleared first so the load visibly sets it back to 1.
    d.m_bGreyShade = 0;
    ASSERT_TRUE(d.LoadFromRecordset(defaults));
    EXPECT_EQ(d.m_bGreyShade, 1);
}

TEST(PlannerSet, DatabaseRowEdgeCases)
{
    CPlannerSet v;
    CADORecordset row;
    EXPECT_TRUE(v.SaveToRecordset(row));
    // "@" is a placeholder only in record lines.
    row.SetFieldValue("Title", "@|||");
    row.SetFieldValue("Footer", "@");
    // An out-of-range font scale is clamped to the 2.0 maximum on load.
    row.SetFieldValue("FontScale", 9.0);
    // A null first day is replaced by the current time.
    row.SetFieldNull("ManualFirstDay");
    CPlannerSet b;
    // A one-item footer fills only the right footer, so the left one keeps this value.
    b.m_sFooterLeft = "kept";
    ASSERT_TRUE(b.LoadFromRecordset(row));
    EXPECT_EQ(b.m_sTitleLeft, "@");
    EXPECT_EQ(b.m_sFooterRight, "@");
    EXPECT_EQ(b.m_sFooterLeft, "kept");
    EXPECT_EQ(b.m_fFontScale, 2.0f);
    EXPECT_TRUE(NearNow(b.m_dtManualFirstDay));

    CADORecordset partial;
    // A row holding only the name field makes the load fail.
    partial.SetFieldValue("PlannerName", "Half");
    EXPECT_FALSE(b.LoadFromRecordset(partial));
}

TEST(PlannerSet, PlaceholdersAndLegacyFields)
{
    struct Case
    {
        const char* line;
        const char* titleLeft;
        const char* titleCentre;
        const char* footerLeft;
        const char* footerRight;
    };
    // The view's footer starts as FL and FR to show which parts each line replaces. A lone @ title
    // becomes kPlaceholderTitleLeft, a legacy subtitle field is appended to the placeholder title
    // on a new line, and a subtitle of @ adds nothing. A one-item footer sets only the right part,
    // a lone @ footer becomes kCreditLine, a two-item footer clears the right part, and an empty
    // footer clears both.
    const Case cases[] = {
        {"V,\"@\"", CPlannerSet::kPlaceholderTitleLeft, "", "FL", "FR"},
        {"V,\"@|c\",\"Old sub\"", "Tavora\r\n<font=SubTitle>Sub Title\r\nOld sub", "c", "FL", "FR"},
        {"V,\"Main\",\"@\"", "Main", "", "FL", "FR"},
        {"V,\"a|b\"", "a", "b", "FL", "FR"},
        {"V,\"T\",\"\",\"only right\"", "T", "", "FL", "only right"},
        {"V,\"T\",\"\",\"@\"", "T", "", "FL", CPlannerSet::kCreditLine},
        {"V,\"T\",\"\",\"l|c\"", "T", "", "l", ""},
        {"V,\"T\",\"\",\"\"", "T", "", "", ""},
    };
    for (const Case& c : cases) {
        CPlannerSet v;
        v.m_sFooterLeft = "FL";
        v.m_sFooterRight = "FR";
        ASSERT_TRUE(v.ReadFromLine(c.line, 1));
        EXPECT_EQ(v.m_sTitleLeft, c.titleLeft) << c.line;
        EXPECT_EQ(v.m_sTitleCentre, c.titleCentre) << c.line;
        EXPECT_EQ(v.m_sFooterLeft, c.footerLeft) << c.line;
        EXPECT_EQ(v.m_sFooterRight, c.footerRight) << c.line;
    }
}

TEST(PlannerSet, LayoutNumberTakesTheNameAtThatPosition)
{
    FakeOwner owner;
    // Layouts at positions 0, 1 and 2.
    for (const char* n : {"First", "Second", "Third"})
        owner.layouts.emplace_back(n);
    struct Case
    {
        const char* field;
        const char* expected;
    };
    // @N takes the layout name at index N; an index past the end or a negative one is kept
    // literally, as is a plain name.
    const Case cases[] = {{"@2", "Third"}, {"@0", "First"}, {"@9", "@9"}, {"@-1", "@-1"}, {"Plain", "Plain"}};
    for (const Case& c : cases) {
        CPlannerSet v(&owner);
        ASSERT_TRUE(v.ReadFromLine(std::string("V,\"\",\"\",\"\",Theme,") + c.field, 1));
        EXPECT_EQ(v.m_sLayout, c.expected) << c.field;
    }
    // With no owner there is nothing to resolve the number against, so @1 stays as written.
    CPlannerSet alone;
    EXPECT_TRUE(alone.ReadFromLine("V,\"\",\"\",\"\",Theme,@1", 1));
    EXPECT_EQ(alone.m_sLayout, "@1");

    CPlannerSet v(&owner);
    // The lookup through the owner ignores case and returns the layout with its own spelling.
    v.m_sLayout = "second";
    ASSERT_NE(v.FindLayoutRecord(), nullptr);
    EXPECT_EQ(v.FindLayoutRecord()->m_sName, "Second");
}

TEST(PlannerSet, LegacyLayerListAndDataFileGoToTheOwner)
{
    // Fields 7 and 8 of a record line are the legacy layer list and data file.
    const std::string head = "V,\"\",\"\",\"\",Theme,Layout,";
    {
        FakeOwner owner;
        CPlannerSet v(&owner);
        // For an owner with no layer sets, the list creates a Default layer set showing <None>
        // plus the listed categories, and the path becomes the owner's events file.
        EXPECT_TRUE(v.ReadFromLine(head + "Holidays|Work,C:\\Data\\old.dat", 1));
        ASSERT_EQ(owner.layerSets.size(), 1u);
        EXPECT_EQ(owner.layerSets[0].name, "Default");
        EXPECT_EQ(owner.layerSets[0].visible, (std::vector<std::string> {"<None>", "Holidays", "Work"}));
        EXPECT_EQ(owner.eventsFile, "C:\\Data\\old.dat");
        // no layer set name on the line: the first layer set's
        EXPECT_EQ(v.m_sLayerSet, "Default");
    }
    {
        FakeOwner owner;
        CPlannerSet v(&owner);
        // The deprecated markers still create the Default set, keeping AddLayerSet's own visible
        // list, but set no events file.
        EXPECT_TRUE(v.ReadFromLine(head + "depricated,depricated", 1));
        ASSERT_EQ(owner.layerSets.size(), 1u);
        EXPECT_EQ(owner.layerSets[0].visible, (std::vector<std::string> {"Holidays", "Work"}));
        EXPECT_EQ(owner.eventsFile, "");
    }
    {
        FakeOwner owner;
        // When the owner already has a layer set and an events file, the legacy fields change
        // neither.
        owner.layerSets.push_back({"Mine", {"A"}});
        owner.eventsFile = "/keep.dat";
        CPlannerSet v(&owner);
        EXPECT_TRUE(v.ReadFromLine(head + "X|Y,/other.dat", 1));
        ASSERT_EQ(owner.layerSets.size(), 1u);
        EXPECT_EQ(owner.layerSets[0].visible, (std::vector<std::string> {"A"}));
        EXPECT_EQ(owner.eventsFile, "/keep.dat");
    }
}

TEST(PlannerSet, ShortAndGarbageLines)
{
    FakeOwner owner;
    // Reference copy of the unusual values that the partial reads must leave in place.
    const CPlannerSet before = Unusual(&owner);
    {
        // Only a name: everything else unchanged, except an empty layer set name.
        CPlannerSet v = Unusual(&owner);
        v.m_sLayerSet.clear();
        // Added after the view was built; when a line is read, an empty layer set name is filled
        // from the owner's first set.
        owner.layerSets.push_back({"First", {}});
        ASSERT_TRUE(v.ReadFromLine("Renamed", 1));
        EXPECT_EQ(v.m_sName, "Renamed");
        EXPECT_EQ(v.m_sLayerSet, "First");
        v.m_sName = before.m_sName;
        v.m_sLayerSet = before.m_sLayerSet;
        EXPECT_EQ(v.CompareValues(&before), 0);

        // Without an owner there is no first layer set, so the name stays empty even after reading
        // an empty line.
        CPlannerSet empty = Unusual(nullptr);
        empty.m_sLayerSet.clear();
        EXPECT_TRUE(empty.ReadFromLine("", 1));
        EXPECT_EQ(empty.m_sLayerSet, "");
    }
    // First day and font scale from bad text.
    struct Case
    {
        const char* date;
        const char* scale;
        bool now;
        float expectedScale;
    };
    // The font scale is clamped to 0.5 to 2.0, including inf and the overflowing 1e400, while nan
    // leaves Unusual's 1.25. A date that is @, malformed, out of range or prefixed with @ becomes
    // the current time; in these cases only the well-formed leap-day date is kept.
    const Case cases[] = {
        {"2024/02/29 10:00:00", "3", false, 2.0f},
        {"@", "0.1", true, 0.5f},
        {"not a date", "-7", true, 0.5f},
        {"2024/13/45 99:99:99", "1.5", true, 1.5f},
        {"x", "nan", true, 1.25f},
        {"9999999999/1/1", "inf", true, 2.0f},
        {"@2024/01/01", "1e400", true, 2.0f},
    };
    for (const Case& c : cases) {
        CPlannerSet v = Unusual(&owner);
        // After the deprecated markers come the shade flag, the font scale and the first day.
        const std::string line = std::string("V,\"\",\"\",\"\",T,L,depricated,depricated,1,") + c.scale + "," + c.date;
        ASSERT_TRUE(v.ReadFromLine(line, 1));
        EXPECT_EQ(v.m_fFontScale, c.expectedScale) << line;
        if (c.now)
            EXPECT_TRUE(NearNow(v.m_dtManualFirstDay)) << line;
        else
            EXPECT_EQ(v.m_dtManualFirstDay, CPlannerTime(2024, 2, 29, 10, 0, 0)) << line;
    }
    // Logo fields without a height, or with a bad one, keep the height.
    CPlannerSet v = Unusual(&owner);
    // Empty fields lead up to the two logo fields; the first logo has no | height and the second
    // has nan, so both heights keep Unusual's 2.5 and 0.75.
    EXPECT_TRUE(v.ReadFromLine("V,,,,,,,,,,,,,,,,,,,\"/a.png\",\"/b.png\"|nan,1", 1));
    EXPECT_EQ(v.m_sLogo[0], "/a.png");
    EXPECT_EQ(v.m_sLogo[1], "/b.png");
    EXPECT_EQ(v.m_fLogoHeight[0], 2.5f);
    EXPECT_EQ(v.m_fLogoHeight[1], 0.75f);
}

TEST(PlannerSet, NameSettersAndFontScaleMarkModified)
{
    CPlannerSet v;
    EXPECT_FALSE(v.IsViewModified());
    // An empty name is refused and leaves the view unmodified.
    EXPECT_FALSE(v.SetTheme(""));
    EXPECT_FALSE(v.IsViewModified());
    EXPECT_TRUE(v.SetTheme("Grey"));
    EXPECT_TRUE(v.IsViewModified());
    // The comparison is case-sensitive, so a change of case alone counts as a new value.
    EXPECT_TRUE(v.SetTheme("grey")); // case-sensitive
    // Writing the view clears the modified flag, which the next check relies on.
    Written(v);
    EXPECT_FALSE(v.IsViewModified());
    EXPECT_FALSE(v.SetLayout(""));
    EXPECT_TRUE(v.SetLayout("L"));
    Written(v);
    EXPECT_TRUE(v.SetLayerSet("P"));
    EXPECT_EQ(v.GetLayerSet(), "P");
    Written(v);

    struct Case
    {
        float from;
        bool larger;
        float to;
    };
    // Each case starts from a value and steps once. The results stay within 0.5 to 2.0: 1.45
    // larger gives 1.55, 1.0 smaller gives 0.9, and 0.6 smaller gives 0.5. The view is marked
    // modified even when the value does not move.
    const Case cases[] = {{1.45f, true, 1.55f}, {1.5f, true, 1.5f}, {0.5f, false, 0.5f}, {1.0f, false, 0.9f},
        {2.0f, true, 2.0f}, {0.6f, false, 0.5f}};
    for (const Case& c : cases) {
        v.m_fFontScale = c.from;
        // The flag is cleared first so each case shows ChangeFontScale setting it.
        v.SetViewModified(false);
        v.ChangeFontScale(c.larger);
        EXPECT_NEAR(v.GetFontScale(), c.to, 1e-5) << c.from << " " << c.larger;
        EXPECT_TRUE(v.IsViewModified());
    }
}

TEST(PlannerSet, TextItems)
{
    // Type numbers and their display names; 11 (Key) has a name but stores no text.
    const std::pair<int, const char*> names[] = {{4, "Title Left"}, {5, "Title Centre"}, {6, "Title Right"},
        {8, "Footer Left"}, {9, "Footer Centre"}, {10, "Footer Right"}, {11, "Key"}, {18, "Year Label"}};
    CPlannerSet v;
    for (const auto& [type, name] : names) {
        EXPECT_EQ(CPlannerSet::TextItemName(type), name);
        v.SetText(type, name);
    }
    for (const auto& [type, name] : names)
        EXPECT_EQ(v.GetText(type), type == 11 ? "" : name);
    EXPECT_EQ(v.m_sYearLabel, "Year Label");
    EXPECT_EQ(v.m_sFooterCentre, "Footer Centre");

    // Each bad type triggers one assertion report in TextItemName, one in GetText and one in
    // SetText, so six bad types give 18.
    const long reports = TvAssertCount();
    for (int bad : {-1, 0, 7, 12, 17, 19}) {
        EXPECT_EQ(CPlannerSet::TextItemName(bad), "");
        EXPECT_EQ(v.GetText(bad), "");
        v.SetText(bad, "x");
    }
    EXPECT_EQ(TvAssertCount() - reports, 18);
    // None of the bad SetText calls changed a valid item.
    for (const auto& [type, name] : names)
        EXPECT_EQ(v.GetText(type), type == 11 ? "" : name);
}

TEST(PlannerSet, FirstDayFollowsTheAutomaticSwitch)
{
    CPlannerSet v;
    const CPlannerTime manual(2025, 1, 6);
    const CPlannerTime other(2024, 7, 1);
    v.m_dtManualFirstDay = manual;
    v.m_dtAutoFirstDay = other;
    EXPECT_EQ(v.GetFirstDay(), other); // automatic by default
    // With the automatic switch on, SetFirstDay writes the automatic day and leaves the manual one
    // alone.
    v.SetFirstDay(CPlannerTime(2023, 1, 1));
    EXPECT_EQ(v.m_dtAutoFirstDay, CPlannerTime(2023, 1, 1));
    EXPECT_EQ(v.m_dtManualFirstDay, manual);

    v.SetAutoFirstDay(true); // already on: the value stays
    EXPECT_EQ(v.m_dtAutoFirstDay, CPlannerTime(2023, 1, 1));
    // With the switch off, both reading and writing use the manual day.
    v.SetAutoFirstDay(false);
    EXPECT_EQ(v.GetFirstDay(), manual);
    v.SetFirstDay(other);
    EXPECT_EQ(v.m_dtManualFirstDay, other);
    v.SetAutoFirstDay(true); // switching on takes the current time
    EXPECT_TRUE(NearNow(v.GetFirstDay()));
}

TEST(PlannerSet, Logos)
{
    FakeOwner owner;
    CPlannerSet v(&owner);
    // SetLogo stores a path under the owner's logo folder in $(LogoDir) form, and GetLogoPath
    // expands it back.
    v.SetLogo(0, "/home/ann/Logos/club.png");
    EXPECT_EQ(v.GetStoredLogo(0), "$(LogoDir)club.png");
    EXPECT_EQ(v.GetLogoPath(0), "/home/ann/Logos/club.png");
    v.SetLogo(1, "/elsewhere/x.png");
    EXPECT_EQ(v.GetStoredLogo(1), "/elsewhere/x.png");
    // A path set directly is contracted when written.
    v.m_sLogo[1] = "/home/ann/Logos/y.png";
    EXPECT_NE(Written(v).find("\"$(LogoDir)y.png\"|1.00"), std::string::npos);

    struct Case
    {
        float cm;
        int twips;
    };
    // Heights in centimetres and the expected whole twips: zero stays zero, a negative height
    // keeps its sign, NaN gives 0, and a huge value saturates at INT_MAX.
    const Case cases[] = {{1.0f, 566}, {2.55f, 1445}, {0.0f, 0}, {-1.0f, -566}, {NAN, 0}, {1e30f, INT_MAX}};
    for (const Case& c : cases) {
        v.SetLogoHeight(1, c.cm);
        EXPECT_EQ(v.GetLogoHeightTwips(1), c.twips) << c.cm;
    }
    // Three out-of-range logo indexes each raise one assertion report and give an empty or zero
    // result.
    const long reports = TvAssertCount();
    EXPECT_EQ(v.GetLogoHeightTwips(2), 0);
    EXPECT_EQ(v.GetLogoPath(-1), "");
    v.SetLogo(5, "/x");
    EXPECT_EQ(TvAssertCount() - reports, 3);
}

TEST(PlannerSet, EventVisibility)
{
    FakeOwner owner;
    // "Work only" shows only Work; "With none" also shows Home and uncategorised events.
    owner.layerSets.push_back({"Work only", {"Work"}});
    owner.layerSets.push_back({"With none", {"<None>", "Home"}});
    owner.masters = {"Work", "Home", "Holidays"};
    using Cats = std::vector<std::string>;
    struct Case
    {
        const char* what;
        bool noCategories;
        const char* quick;
        bool hidden, recurring, reminders;
        const char* layerSet;
        Cats categories;
        bool isRecurring, reminderSet;
        bool visible;
    };
    // A layer set shows an event when any of its categories is visible there, ignoring case, and
    // shows an uncategorised event only if it lists <None>. The no-categories filter shows only
    // uncategorised events, and a quick view category must be among the event's categories,
    // ignoring case. The hidden filter, regardless of layer set, shows events that have
    // categories, none of them master. The recurring and reminders filters also require the
    // matching event flag.
    const Case cases[] = {
        {"layer set shows", false, "", false, false, false, "Work only", {"Home", "work"}, false, false, true},
        {"layer set hides", false, "", false, false, false, "Work only", {"Home"}, false, false, false},
        {"no category, no <None>", false, "", false, false, false, "Work only", {}, false, false, false},
        {"no category, <None>", false, "", false, false, false, "With none", {}, false, false, true},
        {"no-categories filter", true, "", false, false, false, "Work only", {}, false, false, true},
        {"no-categories filter, has one", true, "Work", false, false, false, "Work only", {"Work"}, false, false, false},
        {"quick view match", false, "HOME", false, false, false, "Work only", {"Work", "Home"}, false, false, true},
        {"quick view miss", false, "Home", false, false, false, "With none", {"Work"}, false, false, false},
        {"hidden: unknown category", false, "", true, false, false, "Work only", {"Golf"}, false, false, true},
        {"hidden: one is master", false, "", true, false, false, "Work only", {"Golf", "Home"}, false, false, false},
        {"hidden: shown is not hidden", false, "", true, false, false, "Work only", {"Work"}, false, false, false},
        {"hidden: no category", false, "", true, false, false, "Work only", {}, false, false, false},
        {"recurring filter", false, "", false, true, false, "Work only", {"Work"}, true, false, true},
        {"recurring filter, single", false, "", false, true, false, "Work only", {"Work"}, false, true, false},
        {"reminders filter", false, "", false, false, true, "Work only", {"Work"}, true, true, true},
        {"reminders filter, none", false, "", false, false, true, "Work only", {"Work"}, true, false, false},
        {"both, hidden event", false, "", false, true, true, "Work only", {"Home"}, true, true, false},
    };
    for (const Case& c : cases) {
        CPlannerSet v(&owner);
        v.m_bNoCategoriesFilter = c.noCategories;
        v.m_sQuickViewCategory = c.quick;
        v.m_bHiddenFilter = c.hidden;
        v.m_bRecurringFilter = c.recurring;
        v.m_bRemindersFilter = c.reminders;
        EXPECT_EQ(v.IsEventVisible(c.categories, c.isRecurring, c.reminderSet, c.layerSet), c.visible) << c.what;
        // Each case is checked twice: once with the layer set passed in and once with it taken
        // from m_sLayerSet.
        v.m_sLayerSet = c.layerSet;
        EXPECT_EQ(v.IsEventVisible(c.categories, c.isRecurring, c.reminderSet), c.visible) << c.what;
    }
    CPlannerSet v(&owner);
    // Setting the hidden filter and a quick view category makes quick view active, and
    // ClearQuickView ends it.
    EXPECT_FALSE(v.IsQuickViewActive());
    v.m_bHiddenFilter = true;
    v.m_sQuickViewCategory = "Work";
    EXPECT_TRUE(v.IsQuickViewActive());
    v.ClearQuickView();
    EXPECT_FALSE(v.IsQuickViewActive());
}

TEST(PlannerSet, CopyCloneAndCompare)
{
    FakeOwner owner;
    owner.themes = {"Lavender", "Grey"};
    CPlannerSet a = Unusual(&owner);
    a.m_sQuickViewCategory = "Work";
    a.m_bRemindersFilter = true;
    // The view's theme, Lavender, is found through the owner at index 0.
    EXPECT_EQ(a.FindThemeIndex(), 0);

    CPlannerSet b;
    // Copy also takes the owner pointer and the filter fields that are not stored.
    b.Copy(&a);
    EXPECT_EQ(b.CompareValues(&a), 0);
    EXPECT_EQ(b.GetOwner(), &owner);
    EXPECT_EQ(b.m_sQuickViewCategory, "Work");
    EXPECT_TRUE(b.m_bRemindersFilter);
    // Clone returns a new CFileObject owned by the caller, held here by unique_ptr.
    std::unique_ptr<CFileObject> c(a.Clone());
    auto* cv = dynamic_cast<CPlannerSet*>(c.get());
    ASSERT_NE(cv, nullptr);
    EXPECT_EQ(cv->CompareValues(&a), 0);
    EXPECT_TRUE(cv->m_bRemindersFilter);

    // The filter is not a stored value.
    b.ClearQuickView();
    EXPECT_EQ(b.CompareValues(&a), 0);

    // Changes one field of a copy of a and reports whether CompareValues notices the change.
    auto differs = [&a](void (*change)(CPlannerSet&)) {
        CPlannerSet x(a);
        change(x);
        return x.CompareValues(&a) != 0;
    };
    EXPECT_TRUE(differs([](CPlannerSet& x) { x.m_sYearLabel = "other"; }));
    // Layer set names compare case-sensitively.
    EXPECT_TRUE(differs([](CPlannerSet& x) { x.m_sLayerSet = "holidays"; }));
    EXPECT_TRUE(differs([](CPlannerSet& x) { x.m_fFontScale = 1.26f; }));
    EXPECT_TRUE(differs([](CPlannerSet& x) { x.m_dtManualFirstDay = CPlannerTime::Null(); }));
    EXPECT_TRUE(differs([](CPlannerSet& x) { x.m_fLogoHeight[1] = 1.0f; }));
    EXPECT_TRUE(differs([](CPlannerSet& x) { x.m_nZoomState = 3; }));
    EXPECT_TRUE(differs([](CPlannerSet& x) { x.m_bIndicateToday = 1; }));
    // The automatic first day is not part of the comparison.
    EXPECT_FALSE(differs([](CPlannerSet& x) { x.m_dtAutoFirstDay = CPlannerTime(1999, 1, 1); }));

    CPlannerSet n1, n2;
    n1.m_dtManualFirstDay = CPlannerTime::Null();
    n2.m_dtManualFirstDay = CPlannerTime::Null();
    EXPECT_EQ(n1.CompareValues(&n2), 0);
    // Comparing with a different CFileObject type reports a difference.
    CPlannerLayout notAView;
    EXPECT_NE(a.CompareValues(&notAView), 0);
}
