/*
 * Tests for CCategory: its comma-separated line form, parsing that form back, the style-to-index
 * mapping, the static icon-path hook, round trips through a line, a recordset row, Clone and Copy,
 * sorting by name and the filling of unset styles. The helpers Written and Names turn a category
 * or an array into strings the checks can compare. The icon-path hook is static and shared by
 * every category, so the test that sets it clears it before returning.
 */
#include "planner/ADORecordset.h"
#include "planner/Category.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

std::string Written(const CFileObject& r)
{
    std::string out;
    r.WriteLine(out, 0);
    return out;
}

// Null entries become "(null)", so the sort tests can see where a null pointer ends up.
std::vector<std::string> Names(const CExtendedObArray& a)
{
    std::vector<std::string> v;
    for (CExtendedObject* o : a)
        v.push_back(o ? static_cast<CFileObject*>(o)->m_sName : "(null)");
    return v;
}

} // namespace

TEST(Category, DefaultsAndWrittenLine)
{
    CCategory work("Work");
    EXPECT_EQ(work.m_sTableName, "Categories");
    // A new category has style -1 and key flag 1, written as name, icon, style and key, then CRLF.
    EXPECT_EQ(Written(work), "Work,,-1,1\r\n");

    CCategory holidays("Holidays", "$(IconDir)Sun.ico");
    holidays.m_nStyle = 0;
    EXPECT_EQ(Written(holidays), "Holidays,$(IconDir)Sun.ico,0,1\r\n");
}

TEST(Category, ReadLines)
{
    struct Case
    {
        const char* line;
        const char* name;
        const char* icon;
        int style;
        int key;
    };
    // Every case starts from "Before", "old.ico", style 7 and key 0. A field missing from the line
    // keeps that value, a non-numeric field reads as 0, and a style too large for an int is
    // clamped to INT_MAX.
    const Case cases[] = {
        {"Work,,-1,0", "Work", "", -1, 0},
        {"Holidays,$(IconDir)Sun.ico,0,1", "Holidays", "$(IconDir)Sun.ico", 0, 1},
        {"Bills,b.ico,3,-1", "Bills", "b.ico", 3, 1}, // any non-zero key flag is 1
        {"Solo", "Solo", "old.ico", 7, 0},            // missing fields keep their value
        {"X,y,abc,zz", "X", "y", 0, 0},
        {"Big,,99999999999999,5", "Big", "", INT_MAX, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CCategory cat("Before", "old.ico");
        cat.m_nStyle = 7;
        cat.m_bShowOnKey = 0;
        EXPECT_TRUE(cat.ReadFromLine(c.line, 1));
        EXPECT_EQ(cat.m_sName, c.name);
        EXPECT_EQ(cat.m_sIconFile, c.icon);
        EXPECT_EQ(cat.m_nStyle, c.style);
        EXPECT_EQ(cat.m_bShowOnKey, c.key);
    }
}

TEST(Category, StyleIndex)
{
    CCategory c("C");
    EXPECT_EQ(c.GetStyleIndex(), -1);
    c.m_nStyle = 0;
    // Styles 0 to 39 map to indexes 17 to 56 (style plus 17), and a negative style maps to -1.
    EXPECT_EQ(c.GetStyleIndex(), 17);
    c.m_nStyle = 39;
    EXPECT_EQ(c.GetStyleIndex(), 56);
    c.m_nStyle = INT_MAX; // stays out of range instead of overflowing
    EXPECT_GT(c.GetStyleIndex(), 56);
    c.m_nStyle = -5;
    EXPECT_EQ(c.GetStyleIndex(), -1);
}

TEST(Category, IconPathIsContractedOnRead)
{
    // The hook rewrites only paths that start with the folder. Resetting it to nullptr below makes
    // later reads keep paths exactly as written.
    CCategory::SetIconPathContractor([](const std::string& p) {
        const std::string folder = "/home/u/Icons/";
        std::string s = p;
        if (s.rfind(folder, 0) == 0)
            s.replace(0, folder.size(), "$(IconDir)");
        return s;
    });
    CCategory c;
    EXPECT_TRUE(c.ReadFromLine("Sun,/home/u/Icons/Sun.ico,0,1", 1));
    EXPECT_EQ(c.m_sIconFile, "$(IconDir)Sun.ico");
    EXPECT_TRUE(c.ReadFromLine("Moon,/elsewhere/Moon.ico,0,1", 1));
    EXPECT_EQ(c.m_sIconFile, "/elsewhere/Moon.ico");
    CCategory::SetIconPathContractor(nullptr);
    EXPECT_TRUE(c.ReadFromLine("Sun,/home/u/Icons/Sun.ico,0,1", 1));
    EXPECT_EQ(c.m_sIconFile, "/home/u/Icons/Sun.ico");
}

TEST(Category, LineAndRowRoundTrips)
{
    CCategory c("Public Holidays", "$(IconDir)Flag.ico");
    c.m_nStyle = 12;
    c.m_bShowOnKey = 0;
    c.m_lID = 9;

    CCategory fromLine;
    std::string line = Written(c);
    // The last two characters, the CRLF, are cut off before reading back. The ID is copied by hand
    // because the written line does not carry it.
    EXPECT_TRUE(fromLine.ReadFromLine(line.substr(0, line.size() - 2), 1));
    fromLine.m_lID = 9;
    EXPECT_EQ(fromLine.CompareValues(&c), 0);

    for (int key : {0, 1}) {
        c.m_bShowOnKey = key;
        CADORecordset rs;
        ASSERT_TRUE(c.SaveToRecordset(rs));
        int stored = 99;
        rs.GetFieldValue("ShowOnKey", stored);
        // True is stored as -1 and false as 0, and loading turns both back into 1 or 0.
        EXPECT_EQ(stored, key ? -1 : 0); // yes/no column
        rs.SetFieldValue("ID", 9);
        CCategory fromRow;
        ASSERT_TRUE(fromRow.LoadFromRecordset(rs));
        EXPECT_EQ(fromRow.CompareValues(&c), 0);
        EXPECT_EQ(fromRow.m_bShowOnKey, key);
    }

    CFileObject* clone = c.Clone();
    EXPECT_EQ(clone->CompareValues(&c), 0);
    static_cast<CCategory*>(clone)->m_nStyle = 3;
    EXPECT_EQ(clone->CompareValues(&c), -1);
    CCategory copied;
    copied.Copy(clone);
    EXPECT_EQ(copied.CompareValues(clone), 0);
    delete clone;
}

TEST(Category, SortByName)
{
    CTypedPtrArray<CCategory> a;
    for (const char* n : {"b", "B", "a", "C", "Work", "Holidays", "<None>", "bills", "Zoo", "apple", "Birthdays"})
        a.Add(new CCategory(n));
    a.Add(nullptr);

    using V = std::vector<std::string>;
    // Null sorts first and names sort by byte value, so '<' comes before capitals and capitals
    // before lower case. A descending sort keeps null first.
    CCategory::SortByName(a);
    EXPECT_EQ(Names(a), (V {"(null)", "<None>", "B", "Birthdays", "C", "Holidays", "Work", "Zoo", "a", "apple", "b",
                            "bills"}));
    CCategory::SortByName(a, true);
    EXPECT_EQ(Names(a), (V {"(null)", "bills", "b", "apple", "a", "Zoo", "Work", "Holidays", "C", "Birthdays", "B",
                            "<None>"}));

    CTypedPtrArray<CCategory> empty;
    CCategory::SortByName(empty);
    EXPECT_EQ(empty.GetSize(), 0);
}

TEST(Category, AutoFormatGivesFreeStyles)
{
    CTypedPtrArray<CCategory> master;
    for (int style : {-1, 0, 2, -1, -3, -1, 45, -1})
        (master[master.Add(new CCategory("c"))])->m_nStyle = style;
    // Each -1 takes the lowest style that no entry uses, in array order. Styles 0, 2 and 45 are
    // taken, so the -1 entries get 1, 3, 4 and 5.
    CCategory::AutoFormatStyles(master);
    std::vector<int> styles;
    for (CCategory* c : master)
        styles.push_back(c->m_nStyle);
    // Only "no style" (-1) is filled; other numbers are left alone.
    EXPECT_EQ(styles, (std::vector<int> {1, 0, 2, 3, -3, 4, 45, 5}));

    CTypedPtrArray<CCategory> full;
    for (int i = 0; i < 40; ++i)
        (full[full.Add(new CCategory("f"))])->m_nStyle = i;
    full.Add(new CCategory("g"));
    full.Add(new CCategory("h"));
    // With 0 to 39 all taken, both unset entries get 40.
    CCategory::AutoFormatStyles(full);
    EXPECT_EQ(full[40]->m_nStyle, 40);
    EXPECT_EQ(full[41]->m_nStyle, 40);
}
