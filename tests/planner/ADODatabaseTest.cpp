#include "planner/ADODatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sqlite3.h>

namespace fs = std::filesystem;

namespace {

class Database : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("tvdb-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "Planner.mdb").string();
        fs::copy_file(fs::path(TAVORA_BIN_DIR) / "TavoraBlank.mdb", path);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    std::string path;
};

std::string ReadAll(const std::string& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(Database, InsertIdentityEditAndReadBack)
{
    CADODatabase db;
    ASSERT_TRUE(db.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path));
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
    EXPECT_EQ(rows, 1);
}

TEST_F(Database, InfoTableWithoutIdCanBeEdited)
{
    CADODatabase db;
    ASSERT_TRUE(db.Open(path));
    CADORecordset rs(&db);
    ASSERT_TRUE(rs.Open("Select * FROM Info;"));
    ASSERT_TRUE(rs.IsEOF());
    ASSERT_TRUE(rs.AddNew());
    rs.SetFieldValue("ModCount", 0);
    ASSERT_TRUE(rs.Update());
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
    const std::string content = std::string("\x00\x01\x00\x00Standard Jet DB", 19) + std::string(200, 'x');
    std::ofstream(other, std::ios::binary) << content;
    CADODatabase db;
    EXPECT_FALSE(db.Open(other));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(db.GetLastError().empty());
    EXPECT_EQ(ReadAll(other), content);
    EXPECT_FALSE(db.Open((dir / "missing.mdb").string()));
    EXPECT_FALSE(fs::exists(dir / "missing.mdb"));
}

TEST_F(Database, MissingTablesAndBadNamesFailCleanly)
{
    CADODatabase db;
    ASSERT_TRUE(db.Open(path));
    CADORecordset rs(&db);
    EXPECT_FALSE(rs.Open("NoSuchTable"));
    EXPECT_FALSE(rs.Open("Theme; DROP TABLE Events"));
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_FALSE(rs.AddNew());
    EXPECT_TRUE(rs.Open("Events")); // still there
}

TEST_F(Database, LockedDatabaseFailsAfterWaitingBriefly)
{
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    CADODatabase db;
    ASSERT_TRUE(db.Open(path));
    EXPECT_FALSE(db.BeginTransaction());
    EXPECT_FALSE(db.GetLastError().empty());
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
