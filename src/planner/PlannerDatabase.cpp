// Database planners: a planner kept in one SQLite file under the ".mdb"
// extension, one table per kind of record.
//
// A save runs in one write transaction: either every row of the planner is
// written or the file stays as it was. A new database is built in a
// temporary copy of the blank one beside the target and only takes the
// target's name once the whole save has succeeded. When a save fails, the
// records get back the row numbers and modified marks they had, so nothing
// claims a row that was rolled back.

#include "planner/PlannerProperties.h"

#include "foundation/Log.h"
#include "foundation/SafeReplace.h"
#include "foundation/StringParser.h"
#include "foundation/XFile.h"
#include "foundation/XSystem.h"
#include "planner/ADODatabase.h"
#include "planner/ADORecordset.h"
#include "planner/PlannerData.h"
#include "planner/PublicHoliday.h"

#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

constexpr const char* kConnection = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%s";
constexpr const char* kBlankDatabase = "TavoraBlank.mdb";
constexpr const char* kInfoTable = "Info";

// The tables a planner stores rows in; nothing else is ever named in SQL.
bool IsPlannerTable(const std::string& name)
{
    static const char* const tables[] = {"Theme", "Layout", "Categories", "Profile", "Planner", "Events"};
    for (const char* t : tables)
        if (name == t)
            return true;
    return false;
}

// Rows are found by their row number: a record's ID is the row number it
// was read from (in our tables "ID" is that number; a table from elsewhere
// may hold anything in "ID").
std::string DeleteStatement(const std::string& table)
{
    return "DELETE FROM \"" + table + "\" WHERE rowid=?";
}

// Row numbers and modified marks as they were before a save, noted for each
// record just before the save changes them (a save that changes few records
// notes few).
class CRowMarks
{
public:
    void Note(CFileObject* record) { m_marks.push_back({record, record->m_lID, record->m_bModified}); }
    void Restore() const
    {
        // Newest first, so a record noted twice ends with its first values.
        for (auto it = m_marks.rbegin(); it != m_marks.rend(); ++it) {
            const Mark& m = *it;
            m.record->m_lID = m.id;
            m.record->m_bModified = m.modified;
        }
    }

private:
    struct Mark {
        CFileObject* record;
        int64_t id;
        int32_t modified;
    };
    std::vector<Mark> m_marks;
};

// The counter of the "Info" table on an open connection; -1 when it cannot
// be read. ok becomes false when the table cannot be opened or written.
long ModCountOn(CADODatabase& db, bool increment, bool& ok)
{
    CADORecordset rs(&db);
    if (!rs.Open(StrFormat("Select * FROM %s;", kInfoTable))) {
        CLog::Instance().Write("Error: %s %d\n", __FILE__, __LINE__);
        ok = false;
        return -1;
    }
    if (rs.IsEOF()) {
        if (!rs.AddNew()) {
            CLog::Instance().Write("Error: %s %s %d\n", rs.GetLastError().c_str(), __FILE__, __LINE__);
            ok = false;
            return 0;
        }
        rs.SetFieldValue("ModCount", 0);
        if (!rs.Update()) {
            CLog::Instance().Write("Error: Rs.Update() failed %s %d\n", __FILE__, __LINE__);
            ok = false;
        }
        return 0;
    }
    long long value = 0;
    if (!rs.GetFieldValue("ModCount", value)) {
        ok = !increment; // a save must be able to move the counter on
        return -1;
    }
    if (increment) {
        ++value;
        if (!rs.Edit()) {
            CLog::Instance().Write("Error: %s %s %d\n", rs.GetLastError().c_str(), __FILE__, __LINE__);
            ok = false;
            return -1;
        }
        rs.SetFieldValue("ModCount", value);
        if (!rs.Update()) {
            CLog::Instance().Write("Error: %s %d\n", __FILE__, __LINE__);
            ok = false;
        }
    }
    return static_cast<long>(value);
}

// Reads every row of one table; make returns a new record of the table's
// class, add takes a record that read its row. A table that cannot be
// opened or read fails the load (error says why): a planner read in part
// is no planner.
bool LoadTable(CADODatabase& db, const char* table, const std::atomic<int32_t>& stop,
               const std::function<CFileObject*()>& make, const std::function<void(CFileObject*)>& add,
               std::string& error)
{
    CADORecordset rs(&db);
    if (!rs.Open(StrFormat("SELECT * FROM %s", table))) {
        error = StrFormat("table %s cannot be read (%s)", table, rs.GetLastError().c_str());
        CLog::Instance().Write("Error: %s %s %d\n", error.c_str(), __FILE__, __LINE__);
        return false;
    }
    while (!rs.IsEOF() && stop.load() == 0) {
        CFileObject* record = make();
        if (record->LoadFromRecordset(rs)) {
            long long row = -1;
            if (rs.GetFieldValue(CADORecordset::kRowIdColumn, row) && row > 0)
                record->m_lID = row;
            record->m_bModified = 0;
            add(record);
        } else {
            delete record;
        }
        if (!rs.MoveNext())
            break;
    }
    if (stop.load() != 0) {
        error = "loading was stopped";
        return false;
    }
    if (!rs.GetLastError().empty()) {
        error = StrFormat("table %s cannot be read (%s)", table, rs.GetLastError().c_str());
        CLog::Instance().Write("Error: %s %s %d\n", error.c_str(), __FILE__, __LINE__);
        return false;
    }
    return true;
}

// Writes one table's records: new rows, changed rows, deleted rows.
// Any failure ends the save (the caller rolls everything back).
template <class List>
bool SaveTable(CADODatabase& db, const char* table, const List& list, bool isNew, CRowMarks& marks)
{
    CADORecordset rs(&db);
    if (!rs.Open(table)) {
        CLog::Instance().Write("Error: cannot open table %s: %s %s %d\n", table, rs.GetLastError().c_str(), __FILE__,
                               __LINE__);
        return false;
    }
    // One recordset for the changed rows: it keeps its query and row buffer.
    CADORecordset row(&db);
    for (auto* record : list) {
        if (record == nullptr)
            continue;
        if (record->m_lID == -1 || isNew) {
            marks.Note(record);
            if (record->IsDeleted()) {
                // A row number from another database means nothing here.
                record->m_lID = -1;
                continue;
            }
            if (!rs.AddNew() || !record->SaveToRecordset(rs) || !rs.Update()) {
                CLog::Instance().Write("Error: Rs.Update() failed %s %d\n", __FILE__, __LINE__);
                CLog::Instance().Write("Error: %s %s %d\n", rs.GetLastError().c_str(), __FILE__, __LINE__);
                return false;
            }
            CADORecordset identity(&db);
            long long id = -1;
            if (!identity.Open(StrFormat("Select @@IDENTITY As %s;", "NewId")) ||
                !identity.GetFieldValue("NewId", id, -1LL) || id <= 0) {
                CLog::Instance().Write("Error: %s %d\n", __FILE__, __LINE__);
                return false;
            }
            record->m_lID = id;
            record->m_bModified = 0;
        } else if (record->IsDeleted()) {
            marks.Note(record);
            if (!db.Execute(DeleteStatement(table), {static_cast<long long>(record->m_lID)})) {
                CLog::Instance().Write("Error: %s %s %d\n", db.GetLastError().c_str(), __FILE__, __LINE__);
                return false;
            }
            record->m_lID = -1;
        } else if (record->IsModified()) {
            if (!row.Open(StrFormat("SELECT * FROM %s WHERE rowid=?", table), {static_cast<long long>(record->m_lID)})) {
                CLog::Instance().Write("Error: Not Found deleted? %s %d\n", __FILE__, __LINE__);
                return false;
            }
            if (row.IsEOF())
                continue; // the row was deleted elsewhere
            marks.Note(record);
            if (!row.Edit() || !record->SaveToRecordset(row) || !row.Update()) {
                CLog::Instance().Write("Error: Rs.Update() failed %s %d\n", __FILE__, __LINE__);
                CLog::Instance().Write("Error: %s %s %d\n", row.GetLastError().c_str(), __FILE__, __LINE__);
                return false;
            }
            record->m_bModified = 0;
        }
    }
    return true;
}

// Tables that databases made before them lack. A save adds them (the same
// statements as in data/schema.sql) and leaves every other table as it is;
// a load of a database without them reads what the older database held.
constexpr const char* kHolidaysTable = "PublicHolidays";
constexpr const char* kHolidaysSchema = "CREATE TABLE IF NOT EXISTS \"PublicHolidays\" (\n"
                                        "  \"ID\" INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                        "  \"HolidayDate\" TEXT, \"HolidayName\" TEXT, \"Country\" TEXT\n"
                                        ")";
constexpr const char* kMainTable = "Main";
constexpr const char* kMainSchema = "CREATE TABLE IF NOT EXISTS \"Main\" (\n"
                                    "  \"RemindersEnabled\" INTEGER\n"
                                    ")";

bool HasTable(CADODatabase& db, const char* table)
{
    CADORecordset rs(&db);
    return rs.Open("select name from sqlite_master where type='table' and name=?", {std::string(table)}) &&
           !rs.IsEOF();
}

// The rows of a small table that is written whole at each save: all old
// rows go, then write adds the current ones.
bool RewriteTable(CADODatabase& db, const char* schema, const char* table,
                  const std::function<bool(CADORecordset&)>& write)
{
    if (!db.Execute(schema) || !db.Execute(StrFormat("DELETE FROM \"%s\"", table))) {
        CLog::Instance().Write("Error: %s %s %d\n", db.GetLastError().c_str(), __FILE__, __LINE__);
        return false;
    }
    CADORecordset rs(&db);
    if (!rs.Open(table) || !write(rs)) {
        CLog::Instance().Write("Error: cannot write table %s: %s %s %d\n", table, rs.GetLastError().c_str(), __FILE__,
                               __LINE__);
        return false;
    }
    return true;
}

bool SaveHolidays(CADODatabase& db, const CTypedPtrArray<CPublicHoliday>& holidays)
{
    return RewriteTable(db, kHolidaysSchema, kHolidaysTable, [&](CADORecordset& rs) {
        for (const CPublicHoliday* h : holidays) {
            if (h == nullptr)
                continue;
            if (!rs.AddNew())
                return false;
            rs.SetFieldValue("HolidayDate", h->m_Date);
            rs.SetFieldValue("HolidayName", h->m_sHolidayName);
            rs.SetFieldValue("Country", h->m_sCountry);
            if (!rs.Update())
                return false;
        }
        return true;
    });
}

bool LoadHolidays(CADODatabase& db, CTypedPtrArray<CPublicHoliday>& holidays)
{
    if (!HasTable(db, kHolidaysTable))
        return true;
    CADORecordset rs(&db);
    if (!rs.Open(StrFormat("SELECT * FROM %s ORDER BY ID", kHolidaysTable)))
        return false;
    while (!rs.IsEOF()) {
        auto* h = new CPublicHoliday();
        rs.GetFieldValue("HolidayDate", h->m_Date);
        rs.GetFieldValue("HolidayName", h->m_sHolidayName);
        rs.GetFieldValue("Country", h->m_sCountry);
        holidays.Add(h);
        if (!rs.MoveNext())
            return false;
    }
    return rs.GetLastError().empty();
}

// A copy of the blank database beside the target, flushed and closed for
// the database engine to fill; false (and LastError) on failure.
bool CopyBlankBeside(CSafeReplace& work)
{
    const std::string& target = work.TargetPath();
    const std::string blank = CXSystem::FindDataFile(kBlankDatabase);
    if (blank.empty()) {
        CLog::Instance().Write("Error: %s not found %s %d\n", kBlankDatabase, __FILE__, __LINE__);
        CXFile::SetLastError(target, std::string("the blank database ") + kBlankDatabase + " is not installed");
        return false;
    }
    FILE* in = std::fopen(blank.c_str(), "rb");
    if (in == nullptr) {
        CLog::Instance().Write("Error: cannot read %s %s %d\n", blank.c_str(), __FILE__, __LINE__);
        CXFile::SetLastError(target, "cannot read the blank database " + blank);
        return false;
    }
    bool ok = work.Open();
    char buffer[65536];
    size_t n;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        ok = work.Write(buffer, n);
    if (ok && std::ferror(in)) {
        CXFile::SetLastError(target, "cannot read the blank database " + blank);
        ok = false;
    }
    std::fclose(in);
    ok = ok && work.Close();
    if (!ok) {
        work.Discard();
        CLog::Instance().Write("Error: cannot create a database beside <%s> %s %d\n", target.c_str(), __FILE__,
                               __LINE__);
    }
    return ok;
}

// The database engine's journal of a work file that is given up.
void RemoveWorkJournal(const std::string& path)
{
    ::unlink((path + "-journal").c_str());
}

} // namespace

bool CPlannerProperties::IsDatabasePath(const std::string& path)
{
    return EndsWithNoCase(path, ".mdb");
}

bool CPlannerProperties::NeedsNewDatabase(const std::string& path)
{
    return IsDatabasePath(path) && !CXFile::FileExists(path);
}

bool CPlannerProperties::LoadDatabase(const std::string& path)
{
    const std::string file = path.empty() ? GetConfigPath() : ExpandPath(path);
    if (file.empty()) {
        CXFile::SetLastError(path, "the path cannot be expanded (too long or unknown)");
        return false;
    }
    // Only a regular file: a pipe or device could block or never end.
    const int probe = CXFile::OpenRegularFile(file);
    if (probe < 0)
        return false;
    ::close(probe);
    CADODatabase db;
    if (!db.Open(StrFormat(kConnection, file.c_str()))) {
        CLog::Instance().Write("Unable to open database <%s> %s\n", file.c_str(), db.GetLastError().c_str());
        CXFile::SetLastError(file, db.GetLastError());
        return false;
    }
    m_bStopLoading = 0;
    // One read transaction: a save by another program is seen whole or not at all.
    if (!db.Execute("BEGIN")) {
        CLog::Instance().Write("Unable to read database <%s> %s\n", file.c_str(), db.GetLastError().c_str());
        CXFile::SetLastError(file, db.GetLastError());
        return false;
    }

    bool ok = true;
    std::string error;
    try {
        ok = ok && LoadTable(db, "Theme", m_bStopLoading, [] { return new CPlannerTheme(); },
                             [this](CFileObject* r) { m_ThemeList.Add(static_cast<CPlannerTheme*>(r)); }, error);
        ok = ok && LoadTable(db, "Layout", m_bStopLoading, [] { return new CPlannerLayout(); },
                             [this](CFileObject* r) { m_LayoutList.Add(static_cast<CPlannerLayout*>(r)); }, error);
        ok = ok && LoadTable(db, "Categories", m_bStopLoading, [] { return new CCategory(); },
                             [this](CFileObject* r) { m_MasterCategories.Add(static_cast<CCategory*>(r)); }, error);
        ok = ok && LoadTable(db, "Profile", m_bStopLoading, [this] { return new CPlannerProfile(&m_MasterCategories); },
                             [this](CFileObject* r) { m_ProfileList.Add(static_cast<CPlannerProfile*>(r)); }, error);
        ok = ok && LoadTable(db, "Planner", m_bStopLoading, [this] { return new CPlannerSet(this); },
                             [this](CFileObject* r) { m_PlannerList.Add(static_cast<CPlannerSet*>(r)); }, error);
        if (ok && m_pPlannerData != nullptr) {
            CPlannerData& data = *m_pPlannerData;
            std::lock_guard<std::recursive_mutex> lock(data.GetLock());
            ok = LoadTable(db, "Events", m_bStopLoading, [] { return new CPlannerAppointment(); },
                           [this, &data](CFileObject* r) {
                               auto* ev = static_cast<CPlannerAppointment*>(r);
                               data.m_Events.Add(ev);
                               AddKnownLocation(ev->m_Location);
                           },
                           error);
        }
        if (ok && m_pPlannerData != nullptr) {
            std::lock_guard<std::recursive_mutex> lock(m_pPlannerData->GetLock());
            ok = LoadHolidays(db, m_pPlannerData->m_PublicHolidays);
        }
        if (ok && HasTable(db, kMainTable)) {
            CADORecordset main(&db);
            int enabled = 1;
            if (main.Open(StrFormat("SELECT * FROM %s", kMainTable)) && !main.IsEOF() &&
                main.GetFieldValue("RemindersEnabled", enabled, 1))
                m_bRemindersEnabled = enabled != 0 ? 1 : 0;
        }
        bool counted = true;
        if (ok)
            m_lModCount = ModCountOn(db, false, counted);
    } catch (const std::exception& e) {
        CLog::Instance().Write("Error: %s %s %d\n", e.what(), __FILE__, __LINE__);
        error = e.what();
        ok = false;
    }
    // Ends the read transaction; it changed nothing, so a failure here loses
    // nothing, and closing ends the transaction anyway.
    (void)db.Execute("COMMIT");
    db.Close();
    if (!ok) {
        // A planner read half-way is no planner.
        ClearLists();
        if (m_pPlannerData != nullptr)
            m_pPlannerData->Clear();
        m_lModCount = -1;
        CXFile::SetLastError(file, error.empty() ? std::string("the database cannot be read") : error);
    }
    return ok;
}

bool CPlannerProperties::SaveDatabase(const std::string& path, bool rebuild)
{
    const std::string target = path.empty() ? GetConfigPath() : ExpandPath(path);
    if (target.empty()) {
        CXFile::SetLastError(path, "the path cannot be expanded (too long or unknown)");
        return false;
    }
    if (CXFile::IsReadOnlyFile(target)) {
        CXFile::SetLastError(target, "the file is read-only");
        return false;
    }
    // Only a database (or an empty file) is ever replaced by one.
    if (rebuild && CXFile::FileExists(target) && CXFile::GetStamp(target).size != 0 &&
        !CADODatabase::IsSQLiteFile(target) && !IsReplacingAllowed(target)) {
        CXFile::SetLastError(target, "it is not a database planner and is left as it is");
        return false;
    }

    // A new database is written in a copy of the blank one and only takes
    // the target's name when everything is in it.
    const bool isNew = rebuild || !CXFile::FileExists(target);
    CSafeReplace replace(target);
    std::string work = target;
    if (isNew) {
        if (!CopyBlankBeside(replace))
            return false;
        work = replace.TempPath();
    }
    auto discardWork = [&] {
        if (isNew) {
            replace.Discard();
            RemoveWorkJournal(work);
        }
    };

    CADODatabase db;
    if (!db.Open(StrFormat(kConnection, work.c_str()))) {
        CLog::Instance().Write("Unable to open database <%s> %s\n", target.c_str(), db.GetLastError().c_str());
        CXFile::SetLastError(target, db.GetLastError());
        discardWork();
        return false;
    }
    if (!db.BeginTransaction()) {
        CLog::Instance().Write("Unable to write database <%s> %s\n", target.c_str(), db.GetLastError().c_str());
        CXFile::SetLastError(target, db.GetLastError());
        db.Close();
        discardWork();
        return false;
    }

    CPlannerData* data = m_pPlannerData;
    std::unique_lock<std::recursive_mutex> eventsLock;
    if (data != nullptr)
        eventsLock = std::unique_lock<std::recursive_mutex>(data->GetLock());

    CRowMarks marks;

    bool ok = true;
    long count = -1;
    try {
        ok = SaveTable(db, "Theme", m_ThemeList, isNew, marks) &&
             SaveTable(db, "Layout", m_LayoutList, isNew, marks) &&
             SaveTable(db, "Categories", m_MasterCategories, isNew, marks) &&
             SaveTable(db, "Profile", m_ProfileList, isNew, marks) &&
             SaveTable(db, "Planner", m_PlannerList, isNew, marks);
        if (ok && data != nullptr)
            ok = SaveTable(db, "Events", data->m_Events, isNew, marks) &&
                 SaveTable(db, "Events", data->ClearedEvents(), isNew, marks);
        // Rows of records the user removed. A new database has none of them.
        for (CFileObject* record : m_DeletedRecords) {
            if (!ok)
                break;
            if (record == nullptr || record->m_lID == -1)
                continue;
            marks.Note(record);
            if (!isNew && IsPlannerTable(record->m_sTableName) &&
                !db.Execute(DeleteStatement(record->m_sTableName), {static_cast<long long>(record->m_lID)})) {
                CLog::Instance().Write("Error: %s %s %d\n", db.GetLastError().c_str(), __FILE__, __LINE__);
                ok = false;
                break;
            }
            record->m_lID = -1;
        }
        if (ok && data != nullptr)
            ok = SaveHolidays(db, data->m_PublicHolidays);
        if (ok)
            ok = RewriteTable(db, kMainSchema, kMainTable, [this](CADORecordset& rs) {
                if (!rs.AddNew())
                    return false;
                rs.SetFieldValue("RemindersEnabled", m_bRemindersEnabled.load() != 0 ? 1 : 0);
                return rs.Update();
            });
        if (ok)
            count = ModCountOn(db, true, ok);
        if (ok && !db.CommitTransaction()) {
            CLog::Instance().Write("Error: %s %s %d\n", db.GetLastError().c_str(), __FILE__, __LINE__);
            ok = false;
        }
    } catch (const std::exception& e) {
        CLog::Instance().Write("Error: %s %s %d\n", e.what(), __FILE__, __LINE__);
        ok = false;
    }
    if (!ok)
        db.RollbackTransaction();
    db.Close();

    std::string reason = ok ? std::string() : db.GetLastError();
    if (ok && isNew) {
        // A new file never takes the place of one somebody made meanwhile.
        if (!(rebuild ? replace.Commit() : replace.CommitNew())) {
            reason = !rebuild && CXFile::FileExists(target) ? "a file of that name appeared while it was written"
                                                            : CXFile::LastError();
            ok = false;
        }
        if (!ok)
            CLog::Instance().Write("Error: cannot create database <%s> %s %d\n", target.c_str(), __FILE__, __LINE__);
    }
    if (!ok) {
        marks.Restore();
        discardWork();
        CLog::Instance().Write("Error: database <%s> not saved %s %d\n", target.c_str(), __FILE__, __LINE__);
        CXFile::SetLastError(target, reason.empty() ? std::string("the database cannot be written") : reason);
        return false;
    }
    if (isNew)
        ::unlink((work + "-journal").c_str());
    // Work files of database saves killed part-way go, as text saves' do.
    CXFile::RemoveStaleTempFiles(CStringParser(target).GetFolder());
    DeleteDeletedRecords();
    m_lModCount = count;
    return true;
}

long CPlannerProperties::GetModCount(bool increment)
{
    const std::string file = GetConfigPath();
    if (!IsDatabasePath(file))
        return -1;
    try {
        CADODatabase db;
        if (!db.Open(StrFormat(kConnection, file.c_str()))) {
            CLog::Instance().Write("Error: %s %d\n", __FILE__, __LINE__);
            return -1;
        }
        bool ok = true;
        return ModCountOn(db, increment, ok);
    } catch (const std::exception& e) {
        CLog::Instance().Write("Error: %s %s %d\n", e.what(), __FILE__, __LINE__);
    } catch (...) {
        CLog::Instance().Write("Error: %s %d\n", __FILE__, __LINE__);
    }
    return -1;
}
