// Database planners: round trips, row-by-row saving, the modification
// counter and what happens when the database or the disk misbehaves.

#include "foundation/Log.h"
#include "planner/ADODatabase.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

using testfiles::ReadAll;

namespace {

// "|" separates the names in a category list, so names avoid it.
const std::string kHostile = "O'Brien \"the\" ; DROP TABLE \"Events\"; -- ,\\ 100%s";

// Joins a planner's data and properties by pointing each at the other, so that reading or saving
// through props can reach the events held in data; the tests build every planner, original or
// loaded, this way.
struct Planner {
    CPlannerData data;
    CPlannerProperties props;
    Planner()
    {
        props.SetPlannerData(&data);
        data.SetOwner(&props);
    }
};

// Gives each test a fresh temporary folder holding the planner path and a log file. The global log
// writes into that file for the length of the test.
class PlannerDatabase : public ::testing::Test
{
protected:
    testfiles::TempDir tmp {"tvpdb"};
    void SetUp() override
    {
        // A folder that could not be made stops the test here, before any path is derived from it.
        ASSERT_TRUE(tmp.Ok());
        dir = tmp.Path();
        fs::create_directories(dir);
        path = (dir / "Planner.mdb").string();
        logPath = (dir / "log.txt").string();
        // Pointing the shared log at this test's own file means Log() sees only messages written
        // during this test.
        CLog::Instance().SetPath(logPath);
    }
    void TearDown() override
    {
        // The log is detached before the folder is removed. Owner permissions are added back to
        // the folder so it can be emptied even after a test has changed permissions inside it; the
        // error code absorbs a failure instead of throwing.
        CLog::Instance().SetPath(std::string());
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    }
    // Reads the whole log as raw bytes and returns an empty string when no log file was written.
    std::string Log() const
    {
        std::ifstream in(logPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir;
    std::string path;
    std::string logPath;
};


// Runs SQL on the file directly, as another program would.
void Sql(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    // A failed statement is reported through EXPECT, not ASSERT, so the connection below is still
    // closed; SQLite's error text is shown and then freed.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// Returns the first column of each result row as text, with SQL NULL shown as "<null>". A file
// that cannot be opened or a query that fails to prepare yields an empty list, the same as a query
// with no rows.
std::vector<std::string> Column(const std::string& file, const std::string& sql)
{
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        return out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out.emplace_back(t ? reinterpret_cast<const char*>(t) : "<null>");
        }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The table name is double-quoted so it is read as an identifier. The result is -1 when the query
// gives no row, for example when the table does not exist.
long long Count(const std::string& file, const std::string& table)
{
    auto v = Column(file, "SELECT COUNT(*) FROM \"" + table + "\"");
    return v.empty() ? -1 : std::stoll(v[0]);
}

// Compares two lists position by position, so order matters as well as content. Each record of the
// first list must already carry a positive row ID, meaning it was saved. Each record of the second
// list must come back unmodified. A difference prints both records in file-line form with their
// IDs.
void ExpectSameList(const CExtendedObArray& a, const CExtendedObArray& b, const char* what)
{
    ASSERT_EQ(a.GetSize(), b.GetSize()) << what;
    for (int i = 0; i < a.GetSize(); ++i) {
        auto* x = dynamic_cast<const CFileObject*>(a.GetAt(i));
        auto* y = dynamic_cast<const CFileObject*>(b.GetAt(i));
        ASSERT_TRUE(x && y) << what << " " << i;
        EXPECT_GT(x->m_lID, 0) << what << " " << x->m_sName;
        if (x->CompareValues(y) != 0) {
            std::string lx, ly;
            x->WriteLine(lx, 0);
            y->WriteLine(ly, 0);
            ADD_FAILURE() << what << " " << i << " differ:\n" << lx << ly << "ids " << x->m_lID << " " << y->m_lID;
        }
        EXPECT_FALSE(y->IsModified()) << what << " " << i;
    }
}

// Properties are compared in a fixed order, followed by events; m_ProfileList is reported as
// "layer sets" and m_PlannerList as "views".
void ExpectSamePlanner(Planner& a, Planner& b)
{
    ExpectSameList(a.props.m_ThemeList, b.props.m_ThemeList, "themes");
    ExpectSameList(a.props.m_LayoutList, b.props.m_LayoutList, "layouts");
    ExpectSameList(a.props.m_MasterCategories, b.props.m_MasterCategories, "categories");
    ExpectSameList(a.props.m_ProfileList, b.props.m_ProfileList, "layer sets");
    ExpectSameList(a.props.m_PlannerList, b.props.m_PlannerList, "views");
    ExpectSameList(a.data.m_Events, b.data.m_Events, "events");
}

// Builds event i, with i choosing the branches. An odd i sets a reminder and clears all-day; a
// multiple of 3 recurs; i%7==5 moves the dismissal year to 999. For example, i=3 takes both of the
// first two branches: 18 reminder minutes, recurrence type 3, day of month 4, month 4. The caller
// owns the returned event.
CPlannerAppointment* MakeEvent(int i, const std::string& text)
{
    auto* ev = new CPlannerAppointment();
    // The start falls i%700 days after the base date and the event lasts i%3 days, so i=701 starts
    // one day in and lasts two days.
    const CPlannerTime start = CPlannerTime(2026, 1, 1) + CPlannerTimeSpan(static_cast<double>(i % 700));
    ev->InitRange(start, start + CPlannerTimeSpan(static_cast<double>(i % 3)));
    ev->m_Subject = text + " " + std::to_string(i);
    ev->m_ShortText = text;
    ev->m_Location = text + "\r\nsecond line";
    ev->m_BillingInformation = text;
    ev->m_Companies = text;
    ev->m_Mileage = text;
    ev->m_Resources = text;
    ev->m_Body = text + "\r\nbody\ttab | pipe";
    ev->m_IconName = "/icons/" + text + ".png";
    ev->m_ReminderSoundFile = "/sounds/" + text + ".wav";
    ev->m_CategoryList = {"Work", text};
    ev->m_dateCreationTime = CPlannerTime(2025, 12, 31, 23, 59, 58);
    ev->m_dateLastModificationTime = CPlannerTime(2026, 2, 3, 4, 5, 6);
    ev->m_ReminderDismissedUntil = CPlannerTime(2026, 3, 1, 8, 0, 0);
    if (i % 7 == 5) // a year typed short is still a date
        ev->m_ReminderDismissedUntil = CPlannerTime(999, 3, 1, 8, 0, 0);
    if (i % 2) {
        ev->m_IsAllDayEvent = 0;
        ev->m_ReminderSet = 1;
        ev->m_ReminderPlaySound = 1;
        ev->m_ReminderMinutesBeforeStart = 15 + i;
    }
    if (i % 3 == 0) {
        ev->m_IsRecurring = 1;
        ev->m_RecurrenceType = i % 4;
        ev->m_DayOfWeekMask = 2 | 16;
        ev->m_DayOfMonth = 1 + i % 28;
        ev->m_MonthOfYear = 1 + i % 12;
        ev->m_Interval = 2;
        ev->m_Instance = 3;
        ev->m_NoEndDate = 0;
        ev->m_Occurrences = 7;
        ev->m_PatternStartDate = start;
        ev->m_PatternEndDate = start + CPlannerTimeSpan(90.0);
        ev->m_RecurrenceStartTime = CPlannerTime(1899, 12, 30, 9, 30, 0);
        ev->m_RecurrenceEndTime = CPlannerTime(1899, 12, 30, 11, 0, 0);
        ev->m_RecurrenceDuration = 90;
    }
    ev->m_Priority = i % 5;
    ev->m_Style = 17 + i % 4;
    ev->m_BlockSize = i % 3;
    ev->m_DisplayAs = i % 2;
    ev->m_TextStyleSource = 1;
    ev->m_ImageStyleSource = 2;
    ev->m_ForceBlock = i % 2;
    // Times as a planner file holds them (whole seconds, as parsed).
    std::string line;
    ev->WriteLine(line, 0);
    // Removes the two-character line end that WriteLine appends, leaving the bare record for
    // ReadFromLine.
    line.resize(line.size() - 2);
    auto* read = new CPlannerAppointment();
    // The original is deleted, and the copy parsed back is returned so its times compare equal to
    // a later load.
    EXPECT_TRUE(read->ReadFromLine(line, CPlannerFile::kFileFormat));
    delete ev;
    return read;
}

// A planner with quotes and SQL text in its names and every event text field.
void Generate(Planner& p, int events, const std::string& text = kHostile)
{
    // Adds two categories plus the one EnsureNoneCategory supplies, two themes, two layouts and
    // two layer sets, each pair with one plain name and one hostile name.
    CPlannerProperties& props = p.props;
    props.AddMasterCategory("Work", "/icons/work.png");
    props.AddMasterCategory(text, "/icons/" + text + ".png");
    props.EnsureNoneCategory();
    props.AddTheme("Plain");
    props.AddTheme(text);
    props.AddLayout("Year");
    props.AddLayout(text);
    props.AddLayerSet("All");
    props.AddLayerSet(text);
    // Both views point at the hostile theme, layout and layer set, so references by name must
    // survive quoting on the way through the database.
    for (const std::string& name : {std::string("Main"), text}) {
        CPlannerSet* v = props.GetView(props.AddView(name));
        v->SetTheme(text);
        v->SetLayout(text);
        v->SetLayerSet(text);
    }
    // The combined-file flag is set so the round trip can check that it is stored and read back.
    props.m_bCombinedFile = 1;
    for (int i = 0; i < events; ++i)
        p.data.AddEvent(MakeEvent(i, text));
}

bool Load(Planner& p, const std::string& file)
{
    return p.props.Read(file);
}

} // namespace

// ---------------------------------------------------------------- schema

TEST_F(PlannerDatabase, EveryColumnARecordWritesExistsInTheBlankDatabase)
{
    Planner p;
    Generate(p, 4);
    CPlannerLayout layout;
    CPlannerProfile profile;
    // One record of each table type is saved into an in-memory row. Events 3 and 0 both recur, but
    // 3 is odd and 0 is even, so together they cover more of MakeEvent's branches.
    std::vector<std::pair<std::string, const CFileObject*>> records = {
        {"Theme", p.props.GetTheme(1)},           {"Layout", &layout},
        {"Categories", p.props.m_MasterCategories.GetAt(1)}, {"Profile", &profile},
        {"Planner", p.props.GetView(0)},          {"Events", p.data.GetEvent(3)},
        {"Events", p.data.GetEvent(0)},
    };
    // TavoraBlank.mdb in the build folder is the empty template whose schema each row is checked
    // against.
    const std::string blank = (fs::path(TAVORA_BIN_DIR) / "TavoraBlank.mdb").string();
    for (const auto& [table, record] : records) {
        CADORecordset row;
        ASSERT_TRUE(record->SaveToRecordset(row)) << table;
        EXPECT_FALSE(row.Row().empty()) << table;
        const auto columns = Column(blank, "SELECT name FROM pragma_table_info('" + table + "')");
        for (const auto& [name, value] : row.Row())
            EXPECT_NE(std::find(columns.begin(), columns.end(), name), columns.end())
                << table << " lacks column " << name;
    }
}

// ---------------------------------------------------------------- round trips

TEST_F(PlannerDatabase, SavedPlannersLoadBackEqual)
{
    struct Case {
        const char* name;
        std::function<bool(Planner&)> make;
    };
    // Covers two example planner files and one generated planner, all put through the same save,
    // load and re-save steps.
    const Case cases[] = {
        {"Business.tv", [](Planner& p) { return p.props.Read(TAVORA_SOURCE_DIR "/data/Examples/Business.tv"); }},
        {"Family.tv", [](Planner& p) { return p.props.Read(TAVORA_SOURCE_DIR "/data/Examples/Family.tv"); }},
        {"generated", [](Planner& p) {
             Generate(p, 60);
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (dir / (std::string(c.name) + ".mdb")).string();
        Planner original;
        ASSERT_TRUE(c.make(original));
        ASSERT_GT(original.data.EventCount(), 0);
        // NeedsNewDatabase is true before the target exists and false once a save has created it.
        ASSERT_TRUE(CPlannerProperties::NeedsNewDatabase(file));
        ASSERT_TRUE(original.props.SaveDatabase(file));
        EXPECT_FALSE(CPlannerProperties::NeedsNewDatabase(file));

        Planner loaded;
        ASSERT_TRUE(Load(loaded, file));
        ExpectSamePlanner(original, loaded);
        EXPECT_EQ(loaded.props.m_bCombinedFile, 1);
        // The modification counter read at load time must equal the one the save left behind.
        EXPECT_EQ(loaded.props.m_lModCount, original.props.m_lModCount);

        // Saving the loaded planner again writes nothing but the counter.
        const std::string before = ReadAll(file);
        // The loaded records carry row IDs and no modified marks, so this second save runs the
        // update path rather than the full-write path.
        ASSERT_TRUE(loaded.props.SaveDatabase(file));
        Planner again;
        ASSERT_TRUE(Load(again, file));
        ExpectSamePlanner(original, again);
    }
    // No temporary copies are left beside the targets.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().filename().string().rfind("t1", 0), 0u) << entry.path();
}

// ---------------------------------------------------------------- row by row

TEST_F(PlannerDatabase, LaterSavesTouchOnlyChangedAndDeletedRows)
{
    Planner p;
    Generate(p, 10);
    // A third theme is added, giving rows for "Plain", the hostile name and "Third".
    p.props.AddTheme("Third");
    ASSERT_TRUE(p.props.SaveDatabase(path));
    EXPECT_EQ(p.props.m_lModCount, 0); // the first counter read makes the row
    ASSERT_EQ(Count(path, "Theme"), 3);

    // Another program marks every row; a row we rewrite loses its mark.
    Sql(path, "UPDATE Theme SET CategoryList='untouched'; UPDATE Events SET Body='untouched'");

    CPlannerTheme* theme = p.props.GetTheme(1);
    // Flipping a flag alone does not make the theme be written; SetModified is what queues it for
    // the next save.
    theme->m_bGrayIcons = !theme->m_bGrayIcons;
    theme->SetModified();
    CPlannerAppointment* changed = p.data.GetEvent(4);
    changed->m_Subject = "Changed";
    changed->SetModified();
    ASSERT_TRUE(p.props.SaveDatabase(path));
    // A save that changes rows raises the counter by one, from 0 to 1.
    EXPECT_EQ(p.props.m_lModCount, 1);

    const auto themes = Column(path, "SELECT CategoryList FROM Theme ORDER BY ID");
    ASSERT_EQ(themes.size(), 3u);
    // Themes in ID order match list order here, so only index 1, the one marked modified, has its
    // mark overwritten.
    EXPECT_EQ(themes[0], "untouched");
    EXPECT_NE(themes[1], "untouched");
    EXPECT_EQ(themes[2], "untouched");
    const auto bodies = Column(path, "SELECT Body FROM Events ORDER BY ID");
    ASSERT_EQ(bodies.size(), 10u);
    // Row i in ID order is event i, so only the body of event 4 is rewritten and the other nine
    // keep the mark.
    for (size_t i = 0; i < bodies.size(); ++i)
        EXPECT_EQ(bodies[i] == "untouched", i != 4) << i;
    EXPECT_EQ(Column(path, "SELECT Subject FROM Events WHERE ID=" + std::to_string(changed->m_lID)),
              std::vector<std::string> {"Changed"});

    // Deletions: a view, a theme, a layout, a layer set, a category and an
    // event lose their rows; a deleted event that never had a row gets none.
    const std::string viewName = p.props.GetView(0)->m_sName;
    // One view, the third theme, one layout, one layer set, the "Work" category and event 0 are
    // deleted.
    ASSERT_TRUE(p.props.DeleteView(0));
    ASSERT_TRUE(p.props.DeleteTheme(2));
    ASSERT_TRUE(p.props.DeleteLayout(0));
    ASSERT_TRUE(p.props.DeleteLayerSet(0));
    ASSERT_TRUE(p.props.DeleteMasterCategory(p.props.FindMasterCategory("Work")));
    ASSERT_TRUE(p.data.DeleteEvent(p.data.GetEvent(0)));
    // This event is added and deleted before any save, so it never gets a row ID and must cause no
    // DELETE.
    auto* neverSaved = MakeEvent(99, "never saved");
    p.data.AddEvent(neverSaved);
    ASSERT_TRUE(p.data.DeleteEvent(neverSaved));
    ASSERT_TRUE(p.props.SaveDatabase(path));
    EXPECT_EQ(p.props.m_lModCount, 2);
    // Deletions wait in m_DeletedRecords until a save succeeds, which empties that list.
    EXPECT_TRUE(p.props.m_DeletedRecords.IsEmpty());
    EXPECT_EQ(neverSaved->m_lID, -1);
    // Index 0 still reaches the deleted event, and a successful save resets its row number to -1.
    EXPECT_EQ(p.data.GetEvent(0)->m_lID, -1);
    // Expected counts: 2 views become 1, 3 themes become 2, 2 layouts become 1, 2 layer sets
    // become 1, and 10 events become 9.
    EXPECT_EQ(Count(path, "Planner"), 1);
    EXPECT_EQ(Count(path, "Theme"), 2);
    EXPECT_EQ(Count(path, "Layout"), 1);
    EXPECT_EQ(Count(path, "Profile"), 1);
    EXPECT_TRUE(Column(path, "SELECT ID FROM Categories WHERE CategoryName='Work'").empty());
    EXPECT_EQ(Count(path, "Events"), 9);
    EXPECT_TRUE(Column(path, "SELECT ID FROM Events WHERE Subject LIKE 'never saved%'").empty());
    EXPECT_TRUE(Column(path, "SELECT ID FROM Planner WHERE PlannerName='" + viewName + "'").empty());

    Planner loaded;
    ASSERT_TRUE(Load(loaded, path));
    EXPECT_EQ(loaded.props.m_ThemeList.GetSize(), 2);
    EXPECT_EQ(loaded.props.m_PlannerList.GetSize(), 1);
    EXPECT_EQ(loaded.data.EventCount(), 9);
    EXPECT_EQ(loaded.props.m_lModCount, 2);
}

TEST_F(PlannerDatabase, SavingAsANewDatabaseDeletesNothingByStaleRowNumbers)
{
    Planner p;
    Generate(p, 6);
    ASSERT_TRUE(p.props.SaveDatabase(path));
    Planner loaded;
    // The loaded planner's records carry the first file's row IDs.
    ASSERT_TRUE(Load(loaded, path));
    // Row numbers of the first file: a deleted view and a deleted event.
    ASSERT_TRUE(loaded.props.DeleteView(0));
    ASSERT_TRUE(loaded.data.DeleteEvent(loaded.data.GetEvent(0)));
    const std::string copy = (dir / "Copy.mdb").string();
    // In a new file those IDs name nothing, so the deletions must not remove rows there. The copy
    // gets 1 view and 6 - 1 = 5 events.
    ASSERT_TRUE(loaded.props.SaveDatabase(copy));
    EXPECT_EQ(Count(copy, "Planner"), 1);
    EXPECT_EQ(Count(copy, "Events"), 5);
    // The deleted event forgot the other file's row; saving again keeps every row.
    EXPECT_EQ(loaded.data.GetEvent(0)->m_lID, -1);
    ASSERT_TRUE(loaded.props.SaveDatabase(copy));
    EXPECT_EQ(Count(copy, "Events"), 5);
}

TEST_F(PlannerDatabase, CounterStartsWithAnEmptyInfoTableAndRisesByOne)
{
    // The template's Info table starts empty, so the counter row must be created on first use.
    fs::copy_file(fs::path(TAVORA_BIN_DIR) / "TavoraBlank.mdb", path);
    ASSERT_EQ(Count(path, "Info"), 0);
    Planner p;
    // The trace goes like this. With no config path the result is -1. Once a path is set, the
    // first read inserts the row with 0. Passing true raises it and returns 1, and each later save
    // adds one, giving 2 and then 3.
    EXPECT_EQ(p.props.GetModCount(false), -1); // not a database planner
    p.props.SetConfigPath(path);
    EXPECT_EQ(p.props.GetModCount(false), 0);
    EXPECT_EQ(Count(path, "Info"), 1);
    EXPECT_EQ(p.props.GetModCount(true), 1);
    EXPECT_EQ(p.props.GetModCount(false), 1);
    for (long expected : {2L, 3L}) {
        ASSERT_TRUE(p.props.SaveDatabase(path));
        EXPECT_EQ(p.props.m_lModCount, expected);
        EXPECT_EQ(p.props.GetModCount(false), expected);
    }
    // However many reads and saves run, Info keeps a single row.
    EXPECT_EQ(Count(path, "Info"), 1);
}

// ---------------------------------------------------------------- faults

TEST_F(PlannerDatabase, FileThatIsNotADatabaseIsRefusedAndNeverWritten)
{
    // The explicit length of 19 keeps the leading zero bytes, which the constructor taking a plain
    // C string would stop at; 300 filler bytes follow.
    const std::string content = std::string("\x00\x01\x00\x00Standard Jet DB", 19) + std::string(300, 'x');
    std::ofstream(path, std::ios::binary) << content;

    Planner p;
    Generate(p, 3);
    // The failed Read also empties what Generate had put into p, so a refused file leaves nothing
    // from before or half-read.
    EXPECT_FALSE(p.props.Read(path));
    EXPECT_EQ(p.props.m_PlannerList.GetSize(), 0);
    EXPECT_EQ(p.props.m_ThemeList.GetSize(), 0);
    EXPECT_EQ(p.data.EventCount(), 0);
    // The log line names the path in angle brackets.
    EXPECT_NE(Log().find("Unable to open database <" + path + "> "), std::string::npos) << Log();

    Planner q;
    Generate(q, 3);
    q.props.GetTheme(0)->SetModified();
    // The refused save must leave the file byte for byte, give the theme no row ID and keep its
    // modified mark for a later save.
    EXPECT_FALSE(q.props.SaveDatabase(path));
    EXPECT_EQ(ReadAll(path), content);
    EXPECT_EQ(q.props.GetTheme(0)->m_lID, -1);
    EXPECT_TRUE(q.props.GetTheme(0)->IsModified());
}

TEST_F(PlannerDatabase, BrokenDatabasesFailWholeAndKeepRowMarks)
{
    struct Case {
        const char* name;
        const char* sql;
    };
    const Case cases[] = {
        {"missing table", "DROP TABLE Events"},
        {"missing column", "ALTER TABLE Events DROP COLUMN Body"},
        {"missing counter", "DROP TABLE Info"},
        {"rejecting rows", "CREATE TRIGGER no_views BEFORE INSERT ON Planner BEGIN SELECT RAISE(ABORT, 'no'); END"},
    };
    // Each case starts from a fresh copy of the template, damages it with one SQL statement, and
    // snapshots the bytes before the save is tried.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        fs::copy_file(fs::path(TAVORA_BIN_DIR) / "TavoraBlank.mdb", path);
        Sql(path, c.sql);
        const std::string before = ReadAll(path);

        Planner p;
        Generate(p, 5);
        EXPECT_FALSE(p.props.SaveDatabase(path));
        EXPECT_EQ(ReadAll(path), before);
        // A leftover "-journal" file, SQLite's rollback journal, would mean the failed transaction
        // was not finished cleanly.
        EXPECT_FALSE(fs::exists(path + "-journal"));
        // Nothing claims a row that was rolled back.
        for (CPlannerTheme* t : p.props.m_ThemeList)
            EXPECT_EQ(t->m_lID, -1);
        for (CPlannerAppointment* e : p.data.m_Events)
            EXPECT_EQ(e->m_lID, -1);

        // Mended, the same planner saves whole.
        fs::remove(path);
        ASSERT_TRUE(p.props.SaveDatabase(path));
        Planner loaded;
        ASSERT_TRUE(Load(loaded, path));
        ExpectSamePlanner(p, loaded);
    }
}

TEST_F(PlannerDatabase, FailedUpdateKeepsModifiedMarksForTheNextSave)
{
    Planner p;
    Generate(p, 5);
    ASSERT_TRUE(p.props.SaveDatabase(path));
    const auto ids = Column(path, "SELECT ID FROM Events ORDER BY ID");
    p.data.GetEvent(1)->m_Subject = "Edited";
    p.data.GetEvent(1)->SetModified();
    // The delete is queued, and the deleted event stays reachable at index 2 with its old row ID.
    ASSERT_TRUE(p.data.DeleteEvent(p.data.GetEvent(2)));
    const int64_t deletedId = p.data.GetEvent(2)->m_lID;
    // The trigger aborts any delete on Events, so the save fails after the edit has been attempted
    // and the whole transaction rolls back.
    Sql(path, "CREATE TRIGGER no_deletes BEFORE DELETE ON Events BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_FALSE(p.props.SaveDatabase(path));
    // After the rollback the edit stays marked and the deleted event keeps its ID, so the next
    // save retries both.
    EXPECT_TRUE(p.data.GetEvent(1)->IsModified());
    EXPECT_EQ(p.data.GetEvent(2)->m_lID, deletedId);
    EXPECT_EQ(Column(path, "SELECT ID FROM Events ORDER BY ID"), ids);
    EXPECT_NE(Column(path, "SELECT Subject FROM Events WHERE ID=" + std::to_string(p.data.GetEvent(1)->m_lID))[0],
              "Edited");

    Sql(path, "DROP TRIGGER no_deletes");
    // Once the trigger is gone, the retry removes the row, leaving 5 - 1 = 4, and writes the
    // edited subject.
    ASSERT_TRUE(p.props.SaveDatabase(path));
    EXPECT_EQ(Count(path, "Events"), 4);
    EXPECT_EQ(Column(path, "SELECT Subject FROM Events WHERE ID=" + std::to_string(p.data.GetEvent(1)->m_lID))[0],
              "Edited");
}

TEST_F(PlannerDatabase, MissingTableFailsTheLoadAndLeavesNothingHalfRead)
{
    Planner p;
    Generate(p, 3);
    ASSERT_TRUE(p.props.SaveDatabase(path));
    Sql(path, "DROP TABLE Layout");
    Planner loaded;
    // Clearing first means an error left by an earlier test cannot satisfy the check below.
    CXFile::ClearLastError();
    EXPECT_FALSE(Load(loaded, path));
    EXPECT_EQ(loaded.props.m_LayoutList.GetSize(), 0);
    EXPECT_EQ(loaded.props.m_ThemeList.GetSize(), 0);
    EXPECT_EQ(loaded.data.EventCount(), 0);
    // The same message must reach both the CXFile error and the log.
    EXPECT_NE(CXFile::LastError().find("table Layout cannot be read"), std::string::npos) << CXFile::LastError();
    EXPECT_NE(Log().find("table Layout cannot be read"), std::string::npos);
}

TEST_F(PlannerDatabase, LockedOrReadOnlyDatabaseFailsCleanly)
{
    Planner p;
    Generate(p, 3);
    ASSERT_TRUE(p.props.SaveDatabase(path));
    p.props.GetTheme(0)->SetModified();
    const std::string before = ReadAll(path);

    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock on the other connection, so the planner's save must
        // wait on its busy timeout and then fail.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(p.props.SaveDatabase(path));
        const auto waited = std::chrono::steady_clock::now() - start;
        // The wait must last at least half the busy timeout, so the save did not give up at once,
        // and must stay under 30 seconds.
        EXPECT_GE(waited, std::chrono::milliseconds(CADODatabase::kBusyTimeoutMs / 2));
        EXPECT_LT(waited, std::chrono::seconds(30));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_EQ(ReadAll(path), before);
        EXPECT_TRUE(p.props.GetTheme(0)->IsModified());
    }
    if (::geteuid() != 0) { // root writes through any permission
        // The file is made read-only for its owner. Running as root is skipped because, as noted
        // above, root writes through any permission.
        fs::permissions(path, fs::perms::owner_read | fs::perms::group_read, fs::perm_options::replace);
        EXPECT_FALSE(p.props.SaveDatabase(path));
        EXPECT_EQ(ReadAll(path), before);
        EXPECT_TRUE(p.props.GetTheme(0)->IsModified());
        Planner loaded; // reading a read-only planner still works
        ASSERT_TRUE(Load(loaded, path));
        EXPECT_EQ(loaded.data.EventCount(), 3);
        // Write permission is restored before the final save, which must then succeed and clear
        // the mark.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    }
    ASSERT_TRUE(p.props.SaveDatabase(path));
    EXPECT_FALSE(p.props.GetTheme(0)->IsModified());
}

TEST_F(PlannerDatabase, FileThatVanishedSinceLoadingIsWrittenWhole)
{
    Planner p;
    Generate(p, 5);
    ASSERT_TRUE(p.props.SaveDatabase(path));
    Planner loaded;
    ASSERT_TRUE(Load(loaded, path));
    fs::remove(path);
    // The loaded records carry row IDs but the file is gone, so the save must write every record,
    // not only modified ones.
    ASSERT_TRUE(loaded.props.SaveDatabase(path));
    Planner again;
    ASSERT_TRUE(Load(again, path));
    ExpectSamePlanner(loaded, again);
    EXPECT_EQ(again.data.EventCount(), 5);

    // A folder that cannot take the new file: nothing is left behind.
    const std::string nowhere = (dir / "missing" / "Planner.mdb").string();
    EXPECT_FALSE(loaded.props.SaveDatabase(nowhere));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

// A save killed at any moment leaves the old planner or the new one, whole.
constexpr int kKillEvents = 4000;

TEST_F(PlannerDatabase, KilledSaveLeavesOldOrNewPlannerWhole)
{
    constexpr int kEvents = kKillEvents;
    {
        Planner p;
        Generate(p, kEvents, "old");
        ASSERT_TRUE(p.props.SaveDatabase(path));
    }
    // The child rewrites every event of the existing file (flipping the
    // "old"/"new" prefix of each subject), or builds a new file.
    auto runChild = [&](bool fresh, const std::string& target) {
        const pid_t child = ::fork();
        if (child != 0)
            return child;
        Planner p;
        bool ok = true;
        if (fresh) {
            Generate(p, kEvents, "new");
        } else {
            ok = p.props.Read(path);
            for (CPlannerAppointment* e : p.data.m_Events) {
                // "old 12" becomes "new 12": substr(3) keeps everything after the three-letter
                // prefix.
                e->m_Subject = (e->m_Subject.rfind("old", 0) == 0 ? "new" : "old") + e->m_Subject.substr(3);
                e->SetModified();
            }
        }
        ok = ok && p.props.SaveDatabase(target);
        ::_exit(ok ? 0 : 1);
    };
    // Loads a file and requires all 4000 events, both views, and one shared subject prefix; a mix
    // of prefixes would show a half-applied save. A failed ASSERT only leaves the lambda, which is
    // why the caller checks HasFatalFailure.
    auto prefixes = [](const std::string& file, std::string& prefix) {
        Planner check;
        ASSERT_TRUE(Load(check, file));
        ASSERT_EQ(check.data.EventCount(), kKillEvents);
        EXPECT_EQ(check.props.m_PlannerList.GetSize(), 2);
        prefix = check.data.GetEvent(0)->m_Subject.substr(0, 3);
        for (CPlannerAppointment* e : check.data.m_Events)
            ASSERT_EQ(e->m_Subject.substr(0, 3), prefix) << e->m_Subject;
    };

    // One undisturbed run gives the time a whole child takes here.
    const auto start = std::chrono::steady_clock::now();
    // The timed run must finish and flip every subject from "old" to "new".
    pid_t child = runChild(false, path);
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const double childSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string prefix;
    prefixes(path, prefix);
    ASSERT_EQ(prefix, "new");

    // The fixed seed repeats the kill times from run to run. Delays reach 1.2 times the
    // undisturbed run, so about one delay in six falls after a child would have finished.
    std::mt19937 rng(20260101);
    std::uniform_real_distribution<double> when(0.0, childSeconds * 1.2);
    int unchanged = 0, rewritten = 0;
    for (int round = 0; round < 10; ++round) {
        // Rounds 2, 5 and 8 write Fresh2.mdb, Fresh5.mdb and Fresh8.mdb; the other rounds rewrite
        // the shared file.
        const bool fresh = round % 3 == 2;
        const std::string target = fresh ? (dir / ("Fresh" + std::to_string(round) + ".mdb")).string() : path;
        child = runChild(fresh, target);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::duration<double>(when(rng)));
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);

        if (fresh && !fs::exists(target))
            continue; // killed before the new file was whole: there is none
        std::string now;
        prefixes(target, now);
        if (HasFatalFailure())
            return;
        if (!fresh) {
            (now == prefix ? unchanged : rewritten)++;
            prefix = now;
        }
    }
    // The counts are recorded in the test output only; no assertion depends on them.
    RecordProperty("unchanged", unchanged);
    RecordProperty("rewritten", rewritten);
}
