/*
 * Exercises the database layer against a fresh copy of the blank planner file for each test:
 * opening it, adding, editing and reading rows through recordsets, transactions, locking, and the
 * handling of bad names and foreign files. Each test opens one CADODatabase and hands it to one or
 * more CADORecordset objects. A recordset is opened by a table name or by SQL with ? parameters,
 * walked with IsEOF and MoveNext, and written with AddNew or Edit, then SetFieldValue calls, then
 * Update. The raw sqlite3 handle in the locking test opens the same copy, so the file underneath
 * is an SQLite database.
 */
#include "planner/ADODatabase.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sqlite3.h>

namespace fs = std::filesystem;

using testfiles::ReadAll;

namespace {

// Gives every test its own copy of the blank file, so rows written by one test never reach
// another.
class Database : public ::testing::Test
{
protected:
    testfiles::TempDir tmp {"tvdb"};
    void SetUp() override
    {
        // An ASSERT inside SetUp ends the test before its body runs, so no test works without a
        // directory.
        ASSERT_TRUE(tmp.Ok());
        dir = tmp.Path();
        fs::create_directories(dir);
        path = (dir / "Planner.mdb").string();
        fs::copy_file(fs::path(TAVORA_BIN_DIR) / "TavoraBlank.mdb", path);
    }
    // Removes the directory and the copy in it, including anything a test wrote.
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    std::string path;
};


} // namespace

TEST_F(Database, InsertIdentityEditAndReadBack)
{
    CADODatabase db;
    // A Jet-style connection string with a Data Source is taken here; the other tests pass the
    // bare path.
    ASSERT_TRUE(db.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path));
    // Quotes and a statement in the value must come back byte for byte, so the value has to reach
    // the file as a bound parameter and not as SQL text.
    const std::string hostile = "O'Brien\"; DROP TABLE \"Theme\"; --";
    {
        CADORecordset rs(&db);
        ASSERT_TRUE(rs.Open("Theme"));
        EXPECT_TRUE(rs.IsEOF());
        ASSERT_TRUE(rs.AddNew());
        rs.SetFieldValue("ThemeName", hostile);
        rs.SetYesNo("GrayIcons", true);
        ASSERT_TRUE(rs.Update()) << rs.GetLastError();
    }
    long long id = -1;
    {
        CADORecordset rs(&db);
        // Reads the key of the row the AddNew and Update above just wrote.
        ASSERT_TRUE(rs.Open("Select @@IDENTITY As NewId;"));
        ASSERT_TRUE(rs.GetFieldValue("NewId", id));
        EXPECT_GT(id, 0);
    }
    {
        CADORecordset rs(&db);
        ASSERT_TRUE(rs.Open("SELECT * FROM Theme WHERE ID=?", {id}));
        ASSERT_FALSE(rs.IsEOF());
        std::string name;
        rs.GetFieldValue("ThemeName", name);
        EXPECT_EQ(name, hostile);
        int gray = 0;
        rs.GetYesNo("GrayIcons", gray);
        EXPECT_EQ(gray, 1);
        long long raw = 0;
        rs.GetFieldValue("GrayIcons", raw);
        // GetYesNo reports 1 for a yes, while the stored value read as a number is -1.
        EXPECT_EQ(raw, -1); // true is kept as -1
        ASSERT_TRUE(rs.Edit());
        rs.SetFieldValue("ThemeName", std::string("Renamed"));
        ASSERT_TRUE(rs.Update());
    }
    CADORecordset rs(&db);
    ASSERT_TRUE(rs.Open("Theme"));
    int rows = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        std::string name;
        rs.GetFieldValue("ThemeName", name);
        EXPECT_EQ(name, "Renamed");
        ++rows;
    }
    // Edit changed the one row in place rather than adding a second one.
    EXPECT_EQ(rows, 1);
}

TEST_F(Database, InfoTableWithoutIdCanBeEdited)
{
    CADODatabase db;
    ASSERT_TRUE(db.Open(path));
    CADORecordset rs(&db);
    // Info has no ID column, so the row is found again for Edit without a key.
    ASSERT_TRUE(rs.Open("Select * FROM Info;"));
    ASSERT_TRUE(rs.IsEOF());
    ASSERT_TRUE(rs.AddNew());
    rs.SetFieldValue("ModCount", 0);
    ASSERT_TRUE(rs.Update());
    // Opening again re-reads the table and shows the row just added.
    ASSERT_TRUE(rs.Open("Select * FROM Info;"));
    ASSERT_FALSE(rs.IsEOF());
    ASSERT_TRUE(rs.Edit());
    rs.SetFieldValue("ModCount", 7);
    ASSERT_TRUE(rs.Update());
    ASSERT_TRUE(rs.Open("Info"));
    int v = -1;
    rs.GetFieldValue("ModCount", v);
    EXPECT_EQ(v, 7);
}

TEST_F(Database, RefusesFilesThatAreNotDatabasesAndLeavesThemAlone)
{
    const std::string other = (dir / "Access.mdb").string();
    // 19 header bytes padded with 200 more: a file that Open must refuse without rewriting it.
    const std::string content = std::string("\x00\x01\x00\x00Standard Jet DB", 19) + std::string(200, 'x');
    std::ofstream(other, std::ios::binary) << content;
    CADODatabase db;
    EXPECT_FALSE(db.Open(other));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(db.GetLastError().empty());
    EXPECT_EQ(ReadAll(other), content);
    // A missing path fails, and Open must not create the file.
    EXPECT_FALSE(db.Open((dir / "missing.mdb").string()));
    EXPECT_FALSE(fs::exists(dir / "missing.mdb"));
}

TEST_F(Database, MissingTablesAndBadNamesFailCleanly)
{
    CADODatabase db;
    ASSERT_TRUE(db.Open(path));
    CADORecordset rs(&db);
    EXPECT_FALSE(rs.Open("NoSuchTable"));
    // A table name carrying a second statement fails instead of running it.
    EXPECT_FALSE(rs.Open("Theme; DROP TABLE Events"));
    // After a failed Open the recordset reads as empty, and AddNew is refused.
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_FALSE(rs.AddNew());
    EXPECT_TRUE(rs.Open("Events")); // still there
}

TEST_F(Database, LockedDatabaseFailsAfterWaitingBriefly)
{
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // The second connection holds the whole file exclusively until the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    CADODatabase db;
    ASSERT_TRUE(db.Open(path));
    // Waits briefly for the lock, then gives up with an error instead of blocking.
    EXPECT_FALSE(db.BeginTransaction());
    EXPECT_FALSE(db.GetLastError().empty());
    // Once the other connection lets go, a transaction starts and ends normally.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(db.BeginTransaction());
    EXPECT_TRUE(db.RollbackTransaction());
}

TEST_F(Database, RollbackLeavesTheFileAsItWas)
{
    CADODatabase db;
    ASSERT_TRUE(db.Open(path));
    ASSERT_TRUE(db.BeginTransaction());
    ASSERT_TRUE(db.Execute("INSERT INTO \"Categories\" (\"CategoryName\") VALUES (?)", {std::string("Work")}));
    ASSERT_TRUE(db.RollbackTransaction());
    CADORecordset rs(&db);
    ASSERT_TRUE(rs.Open("Categories"));
    EXPECT_TRUE(rs.IsEOF());
}

TEST_F(Database, UpdateRefusesColumnsTheTableLacks)
{
    CADODatabase db;
    ASSERT_TRUE(db.Open(path));
    CADORecordset rs(&db);
    ASSERT_TRUE(rs.Open("Theme"));
    ASSERT_TRUE(rs.AddNew());
    rs.SetFieldValue("ThemeName", std::string("Plain"));
    rs.SetFieldValue("NoSuchColumn", 3);
    // The unknown column fails the whole Update, and the error names it.
    EXPECT_FALSE(rs.Update());
    EXPECT_NE(rs.GetLastError().find("NoSuchColumn"), std::string::npos);
    ASSERT_TRUE(rs.Open("Theme"));
    EXPECT_TRUE(rs.IsEOF()); // nothing half-written

    // The same statement runs again with other values (it is kept prepared).
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(db.Execute("INSERT INTO \"Theme\" (\"ThemeName\") VALUES (?)", {std::string(name)}));
    std::vector<std::string> names;
    ASSERT_TRUE(rs.Open("Theme"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        std::string n;
        rs.GetFieldValue("ThemeName", n);
        names.push_back(n);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
}

// Recordsets reuse prepared queries, the table's column list and the row
// buffer; none of that may show through as another query's state.
TEST_F(Database, ReusedQueriesAndRowsKeepTheirOwnState)
{
    CADODatabase db;
    ASSERT_TRUE(db.Open(path));
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(db.Execute("INSERT INTO \"Categories\" (\"CategoryName\", \"IconFile\") VALUES (?, ?)",
                               {std::string(name), name[0] == 'B' ? CADORecordset::Value {} : std::string("text")}));
    // GetFieldValue returns false for a NULL, which shows up as "=null"; B was inserted with an
    // empty Value.
    auto names = [](CADORecordset& rs) {
        std::vector<std::string> out;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            std::string n, d;
            rs.GetFieldValue("CategoryName", n);
            out.push_back(n + (rs.GetFieldValue("IconFile", d) ? "=" + d : "=null"));
        }
        return out;
    };

    // Two recordsets on the same query walk on their own.
    CADORecordset first(&db), second(&db);
    ASSERT_TRUE(first.Open("Categories"));
    // First stands on B when second opens the same query, and each walks from its own position.
    ASSERT_TRUE(first.MoveNext());
    ASSERT_TRUE(second.Open("Categories"));
    EXPECT_EQ(names(second), (std::vector<std::string>{"A=text", "B=null", "C=text"}));
    EXPECT_EQ(names(first), (std::vector<std::string>{"B=null", "C=text"}));

    // A query opened again takes its new parameters and starts at the top.
    for (const char* name : {"C", "A"}) {
        // Run with C and then A, so a stale parameter or position would show in the second pass.
        ASSERT_TRUE(first.Open("SELECT * FROM Categories WHERE CategoryName=?", {std::string(name)}));
        EXPECT_EQ(names(first), (std::vector<std::string>{std::string(name) + "=text"}));
    }
    // A value written into the buffer is gone on the next row.
    ASSERT_TRUE(first.Open("Categories"));
    // Extra is no column of the table; it lives only until the next row is read.
    first.SetFieldValue("Extra", 1);
    ASSERT_TRUE(first.MoveNext());
    EXPECT_FALSE(first.HasField("Extra"));
    // Another query with as many columns but other names.
    ASSERT_TRUE(first.Open("SELECT CategoryName AS a, IconFile AS b FROM Categories"));
    // Same column count as the query before but other names, so the old name a must be gone.
    ASSERT_TRUE(first.Open("SELECT IconFile AS c, CategoryName AS d FROM Categories"));
    std::string c;
    EXPECT_TRUE(first.GetFieldValue("c", c));
    EXPECT_FALSE(first.HasField("a"));
    // Two result columns of one name: the last one wins on every row.
    ASSERT_TRUE(first.Open("SELECT IconFile AS x, CategoryName AS x FROM Categories"));
    std::vector<std::string> xs;
    for (; !first.IsEOF(); first.MoveNext()) {
        std::string x;
        first.GetFieldValue("x", x);
        xs.push_back(x);
    }
    // Both columns are named x, and CategoryName comes last, so every row gives a category name.
    EXPECT_EQ(xs, (std::vector<std::string>{"A", "B", "C"}));

    // A recordset left open past its connection's close is still closed cleanly.
    ASSERT_TRUE(second.Open("Categories"));
    // The connection closes first; closing the recordset afterwards must still work.
    db.Close();
    second.Close();
}

TEST_F(Database, ColumnsAddedByAnotherConnectionAreWritable)
{
    CADODatabase db;
    ASSERT_TRUE(db.Open(path));
    CADORecordset rs(&db);
    ASSERT_TRUE(rs.Open("Categories"));
    // Opening Categories once before the ALTER makes the recordset know the table's old column
    // list.
    rs.Close();
    {
        CADODatabase other;
        ASSERT_TRUE(other.Open(path));
        ASSERT_TRUE(other.Execute("ALTER TABLE \"Categories\" ADD COLUMN \"Colour\" TEXT"));
    }
    ASSERT_TRUE(rs.Open("Categories"));
    ASSERT_TRUE(rs.AddNew());
    rs.SetFieldValue("CategoryName", std::string("Work"));
    // Colour was added after rs first read the columns, so Update only works if the list is read
    // again.
    rs.SetFieldValue("Colour", std::string("Blue"));
    ASSERT_TRUE(rs.Update()) << rs.GetLastError();
    ASSERT_TRUE(rs.Open("Categories"));
    std::string colour;
    EXPECT_TRUE(rs.GetFieldValue("Colour", colour));
    EXPECT_EQ(colour, "Blue");
}

// Update writes only the columns given a new value since Edit; triggers
// note every column an UPDATE names.
TEST_F(Database, EditWritesOnlyColumnsThatChanged)
{
    CADODatabase db;
    ASSERT_TRUE(db.Open(path));
    // Each trigger below adds the name of its column here whenever an UPDATE names that column.
    ASSERT_TRUE(db.Execute("CREATE TABLE \"Touched\" (\"Name\" TEXT)"));
    for (const char* column : {"CategoryName", "IconFile", "Style", "ShowOnKey"})
        ASSERT_TRUE(db.Execute(std::string("CREATE TRIGGER \"t") + column + "\" AFTER UPDATE OF \"" + column +
                               "\" ON \"Categories\" BEGIN INSERT INTO \"Touched\" VALUES ('" + column + "'); END"));
    ASSERT_TRUE(db.Execute("INSERT INTO \"Categories\" (\"CategoryName\", \"IconFile\", \"Style\") VALUES (?, ?, ?)",
                           {std::string("Work"), std::string("a.png"), 3LL}));
    CADORecordset rs(&db);
    ASSERT_TRUE(rs.Open("SELECT * FROM Categories WHERE CategoryName=?", {std::string("Work")}));
    // Style is set before Edit, so Update must not write it and it stays 3.
    rs.SetFieldValue("Style", 9); // before Edit: not an edit
    ASSERT_TRUE(rs.Edit());
    // The same value it already had, so this column is left out of the UPDATE.
    rs.SetFieldValue("CategoryName", std::string("Work")); // as it was
    rs.SetFieldValue("IconFile", std::string("b.png"));
    // Set twice: only the last value is written, and the column is named once.
    rs.SetFieldValue("IconFile", std::string("c.png"));
    // NULL to 1 is a change, so ShowOnKey is written.
    rs.SetFieldValue("ShowOnKey", 1); // NULL before
    ASSERT_TRUE(rs.Update()) << rs.GetLastError();

    std::vector<std::string> touched;
    ASSERT_TRUE(rs.Open("SELECT Name FROM Touched ORDER BY Name"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        std::string n;
        rs.GetFieldValue("Name", n);
        touched.push_back(n);
    }
    // Only the two columns that really changed fired their triggers; ORDER BY puts IconFile first.
    EXPECT_EQ(touched, (std::vector<std::string>{"IconFile", "ShowOnKey"}));
    ASSERT_TRUE(rs.Open("Categories"));
    std::string icon;
    int style = 0;
    rs.GetFieldValue("IconFile", icon);
    rs.GetFieldValue("Style", style);
    EXPECT_EQ(icon, "c.png");
    EXPECT_EQ(style, 3);
}
