/*
 * Connects to an SQLite file and runs statements and row-by-row reads on it, with every value
 * passed as a bound parameter. Open checks the file's header, then opens it read-write with a busy
 * timeout and a progress handler. Before each statement runs its first step, StartStatement sets a
 * deadline, and OnProgress interrupts the statement once that deadline has passed. Prepared
 * statements are lent out by Borrow and returned by GiveBack through a pool keyed by SQL text,
 * which Execute and the recordsets share. A recordset steps rows into a map keyed by column name,
 * and Update writes that row back with an INSERT or UPDATE built from the table's column list,
 * which is cached per schema version.
 */
#include "planner/ADODatabase.h"

#include "foundation/Log.h"
#include "foundation/StringParser.h"
#include "foundation/TextCodec.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

namespace {


// Checks a table name before it is put into SQL text. An empty name, a name starting with a digit
// ("2x") or a name holding any other sign ("a-b") is refused; only letters, digits and underscores
// pass, and the first must not be a digit.
bool IsIdentifier(const std::string& s)
{
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_'))
        return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

// Doubles each embedded double quote and wraps the whole name in quotes, so a"b becomes "a""b" and
// the name can never end the identifier early.
std::string Quote(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// The steady clock is used so that a change to the wall clock neither stretches nor cuts short a
// statement's deadline.
long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// How many virtual machine steps pass between two looks at the clock.
constexpr int kProgressSteps = 20000;

// SQLite numbers parameters from 1. SQLITE_TRANSIENT makes SQLite copy the text, so the Value may
// go away before the statement steps. An empty variant binds NULL.
bool Bind(sqlite3_stmt* stmt, int index, const CADORecordset::Value& v)
{
    int rc;
    if (auto i = std::get_if<long long>(&v))
        rc = sqlite3_bind_int64(stmt, index, *i);
    else if (auto d = std::get_if<double>(&v))
        rc = sqlite3_bind_double(stmt, index, *d);
    else if (auto s = std::get_if<std::string>(&v))
        rc = sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else
        rc = sqlite3_bind_null(stmt, index);
    return rc == SQLITE_OK;
}

} // namespace

// ------------------------------------------------------------------ database

CADODatabase::~CADODatabase()
{
    Close();
}

// The key is found in a lowered copy so that any spelling of "Data Source=" matches, but the path
// is cut from the original text, so its case is kept. ASCII lowering keeps every offset the same.
// Example: "Provider=X;Data Source=C:\a.mdb;Mode=1" gives "C:\a.mdb". Text without the key is
// returned whole.
std::string CADODatabase::PathFromConnection(const std::string& connection)
{
    const std::string key = "data source=";
    std::string lower = ToLowerAscii(connection);
    size_t at = lower.find(key);
    if (at == std::string::npos)
        return connection;
    std::string rest = connection.substr(at + key.size());
    size_t semi = rest.find(';');
    if (semi != std::string::npos)
        rest = rest.substr(0, semi);
    return rest;
}

// The 16 bytes compared are the 15 letters of "SQLite format 3" plus the literal's terminating
// NUL, which is exactly the SQLite header. A file shorter than 16 bytes, or one that cannot be
// opened, counts as not SQLite.
bool CADODatabase::IsSQLiteFile(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char header[16] = {};
    size_t n = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    return n == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0;
}

// If the statement was stopped by the deadline, the error names the limit instead of SQLite's own
// message, which would only report an interrupt.
void CADODatabase::SetError(const std::string& what)
{
    m_lastError = what;
    if (m_statementStopped)
        m_lastError += StrFormat(": stopped after running for more than %d ms", StatementLimitMs());
    else if (m_db)
        m_lastError += std::string(": ") + sqlite3_errmsg(m_db);
}

// The environment is read once, at the first call. A value that is missing, zero, negative or not
// a number ("abc" gives 0 from atoi) falls back to kStatementLimitMs, so "500" gives 500 and "0"
// gives 10000.
int CADODatabase::StatementLimitMs()
{
    static const int limit = [] {
        const char* text = std::getenv("TAVORA_SQL_TIME_LIMIT_MS");
        const int value = text != nullptr ? std::atoi(text) : 0;
        return value > 0 ? value : kStatementLimitMs;
    }();
    return limit;
}

// This must run before the first step of each statement. Clearing the stopped flag keeps an
// earlier interruption from being blamed for a later, unrelated error.
void CADODatabase::StartStatement()
{
    m_statementStopped = false;
    m_statementDeadlineMs = NowMs() + StatementLimitMs();
}

// SQLite calls this every kProgressSteps virtual machine steps. A deadline of 0 means no statement
// has been started yet, so nothing is stopped.
int CADODatabase::OnProgress(void* self)
{
    auto* db = static_cast<CADODatabase*>(self);
    if (db->m_statementDeadlineMs != 0 && NowMs() > db->m_statementDeadlineMs) {
        db->m_statementStopped = true;
        return 1; // the statement ends with SQLITE_INTERRUPT
    }
    return 0;
}

// The header check comes before sqlite3_open_v2, so a path that is not a database is never opened
// for writing. Without SQLITE_OPEN_CREATE, a missing file also fails to open. A failed open may
// still return a handle, which is closed here; closing a null handle does nothing.
bool CADODatabase::Open(const std::string& connection, const std::string& user, const std::string& password)
{
    (void)user;
    (void)password;
    Close();
    m_lastError.clear();
    m_path = PathFromConnection(connection);
    if (!IsSQLiteFile(m_path)) {
        m_lastError = "not a Tavora database file: " + m_path;
        return false;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        m_lastError = db ? sqlite3_errmsg(db) : "cannot open database";
        sqlite3_close(db);
        return false;
    }
    m_db = db;
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // The progress handler is given this object, so its deadline fields belong to this connection
    // alone.
    sqlite3_progress_handler(m_db, kProgressSteps, &CADODatabase::OnProgress, this);
    sqlite3_extended_result_codes(m_db, 1);
    // Readers see the file as it was, writers commit whole: rollback journal
    // keeps a single file on disk like the planner's other forms.
    if (!Execute("PRAGMA foreign_keys = OFF")) {
        // Nothing in the file needs it, but a database that fails even this
        // statement cannot be worked with.
        Close();
        return false;
    }
    return true;
}

// Idle statements are finalized first. sqlite3_close_v2 waits to free the connection until any
// statements still lent to recordsets are finalized, and GiveBack finalizes those once m_db is
// null. Setting the schema to -1 makes the next TableColumns read the columns again.
void CADODatabase::Close()
{
    for (auto& entry : m_idle)
        sqlite3_finalize(entry.second);
    m_idle.clear();
    m_tableColumns.clear();
    m_columnsSchema = -1;
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

// The pool is a multimap, so two recordsets running the same SQL at once each get their own
// statement. Taking a statement out of m_idle gives the borrower sole use of it until it is given
// back.
sqlite3_stmt* CADODatabase::Borrow(const std::string& sql)
{
    auto it = m_idle.find(sql);
    if (it != m_idle.end()) {
        sqlite3_stmt* stmt = it->second;
        m_idle.erase(it);
        return stmt;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

// At most kMaxCachedStatements statements are kept idle; any more are finalized.
void CADODatabase::GiveBack(const std::string& sql, sqlite3_stmt* stmt)
{
    // A statement of a connection closed meanwhile (or another one) is
    // only finalized.
    if (m_db == nullptr || sqlite3_db_handle(stmt) != m_db || m_idle.size() >= kMaxCachedStatements) {
        sqlite3_finalize(stmt);
        return;
    }
    // Reset at once: a statement left part-way through its rows would keep
    // the read lock.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    m_idle.emplace(sql, stmt);
}

// The schema_version query goes through the statement pool itself. If the version cannot be read
// (-1), the cache is emptied and the result is not stored, so every call reads the columns again.
std::shared_ptr<const CADORecordset::Columns> CADODatabase::TableColumns(const std::string& table)
{
    // Another connection may change the schema; its version says when the
    // lists read so far no longer hold.
    static const std::string kVersion = "PRAGMA schema_version";
    long long version = -1;
    if (sqlite3_stmt* v = Borrow(kVersion)) {
        StartStatement();
        if (sqlite3_step(v) == SQLITE_ROW)
            version = sqlite3_column_int64(v, 0);
        GiveBack(kVersion, v);
    }
    if (version < 0 || version != m_columnsSchema) {
        m_tableColumns.clear();
        m_columnsSchema = version;
    }
    auto it = m_tableColumns.find(table);
    if (it != m_tableColumns.end())
        return it->second;

    auto columns = std::make_shared<CADORecordset::Columns>();
    sqlite3_stmt* info = nullptr;
    const std::string pragma = "PRAGMA table_info(" + Quote(table) + ")";
    if (sqlite3_prepare_v2(m_db, pragma.c_str(), -1, &info, nullptr) == SQLITE_OK) {
        StartStatement();
        while (sqlite3_step(info) == SQLITE_ROW) {
            const unsigned char* n = sqlite3_column_text(info, 1);
            if (n)
                columns->inOrder.emplace_back(reinterpret_cast<const char*>(n));
        }
    }
    sqlite3_finalize(info);
    if (columns->inOrder.empty())
        return nullptr;
    // byName holds column indices ordered by name, using case-sensitive byte order. For columns
    // (Name, ID, Date), inOrder is [Name, ID, Date] and byName is [2, 1, 0], meaning Date, ID,
    // Name.
    std::vector<size_t>& byName = columns->byName;
    byName.resize(columns->inOrder.size());
    for (size_t i = 0; i < byName.size(); ++i)
        byName[i] = i;
    std::sort(byName.begin(), byName.end(),
              [&](size_t a, size_t b) { return columns->inOrder[a] < columns->inOrder[b]; });
    if (version >= 0)
        m_tableColumns.emplace(table, columns);
    return columns;
}

// The values are passed as pointers so that Update can share ExecuteValues and point straight into
// the row.
bool CADODatabase::Execute(const std::string& sql, const std::vector<CADORecordset::Value>& params)
{
    std::vector<const CADORecordset::Value*> pointers;
    pointers.reserve(params.size());
    for (const CADORecordset::Value& v : params)
        pointers.push_back(&v);
    return ExecuteValues(sql, pointers.data(), pointers.size());
}

// Binding stops at the first failure. Any rows the statement yields are stepped past and dropped,
// and only SQLITE_DONE counts as success. The error is recorded before GiveBack resets the
// statement, and the statement is handed back on every path after Borrow.
bool CADODatabase::ExecuteValues(const std::string& sql, const CADORecordset::Value* const* params, size_t count)
{
    if (!m_db) {
        m_lastError = "database is not open";
        return false;
    }
    sqlite3_stmt* stmt = Borrow(sql);
    if (stmt == nullptr) {
        SetError("prepare failed");
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < count && ok; ++i)
        ok = Bind(stmt, static_cast<int>(i) + 1, *params[i]);
    if (ok) {
        int rc;
        StartStatement();
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        ok = rc == SQLITE_DONE;
    }
    if (!ok)
        SetError("statement failed");
    GiveBack(sql, stmt);
    return ok;
}

long long CADODatabase::GetLastInsertId() const
{
    // -1 means the connection is closed.
    return m_db ? sqlite3_last_insert_rowid(m_db) : -1;
}

bool CADODatabase::BeginTransaction()
{
    // IMMEDIATE takes the write lock at BEGIN. Another writer then makes the save fail here, after
    // the busy timeout, rather than partway through its rows.
    return Execute("BEGIN IMMEDIATE");
}

bool CADODatabase::CommitTransaction()
{
    return Execute("COMMIT");
}

bool CADODatabase::RollbackTransaction()
{
    return Execute("ROLLBACK");
}

// ------------------------------------------------------------------ recordset

CADORecordset::~CADORecordset()
{
    Close();
}

// Builds the same message as SetError for the recordset's own error text, and returns false so
// callers can write return Fail(...).
bool CADORecordset::Fail(const std::string& what)
{
    m_lastError = what;
    if (m_db && m_db->m_statementStopped)
        m_lastError += StrFormat(": stopped after running for more than %d ms", CADODatabase::StatementLimitMs());
    else if (m_db && m_db->Handle())
        m_lastError += std::string(": ") + sqlite3_errmsg(m_db->Handle());
    return false;
}

// The statement goes back to the connection's pool when a database is attached; otherwise it is
// finalized.
void CADORecordset::Close()
{
    if (m_stmt) {
        if (m_db != nullptr)
            m_db->GiveBack(m_sql, m_stmt);
        else
            sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    m_open = false;
    m_eof = true;
    m_edit = editNone;
    m_synthetic = false;
    m_table.clear();
    m_columns.reset();
}

// Four forms of source are accepted. A select of @@IDENTITY builds a one-row result without
// SQLite. "select * from T ..." becomes editable: rowid is added under kRowIdColumn and the rest
// of the text is kept. Any other select runs as given and is read-only, since it has no table.
// Anything else is taken as a bare table name.
bool CADORecordset::Open(const std::string& source, const std::vector<Value>& params)
{
    Close();
    m_lastError.clear();
    if (!m_db || !m_db->IsOpen())
        return Fail("database is not open");

    std::string src = source;
    while (!src.empty() && std::isspace(static_cast<unsigned char>(src.front())))
        src.erase(0, 1);
    std::string lower = ToLowerAscii(src);

    if (lower.rfind("select", 0) == 0 && lower.find("@@identity") != std::string::npos) {
        // "Select @@IDENTITY As <name>": one row with the last inserted id.
        std::string name = "NewId";
        // Example: "Select @@IDENTITY As NewTaskId;" gives a column named NewTaskId. Without " as
        // ", the column is named NewId.
        size_t as = lower.find(" as ");
        if (as != std::string::npos) {
            CStringParser p(src.substr(as + 4));
            p.Split(" \t;");
            if (p.GetCount() > 0)
                name = p.GetField(0);
        }
        ClearRow();
        m_row[name] = m_db->GetLastInsertId();
        m_open = true;
        m_eof = false;
        m_synthetic = true;
        return true;
    }

    std::string table;
    std::string sql;
    if (lower.rfind("select ", 0) == 0) {
        // An editable query reads all columns of one table.
        const std::string head = "select * from ";
        if (lower.rfind(head, 0) == 0) {
            size_t start = head.size();
            size_t end = start;
            // The table name ends at the first character that is not a letter, digit or
            // underscore. "SELECT * FROM Tasks WHERE ID=?" gives table Tasks and the SQL SELECT
            // rowid AS <kRowIdColumn>, * FROM "Tasks" WHERE ID=?.
            while (end < src.size() && (std::isalnum(static_cast<unsigned char>(src[end])) || src[end] == '_'))
                ++end;
            table = src.substr(start, end - start);
            sql = "SELECT rowid AS " + std::string(kRowIdColumn) + ", * FROM " + Quote(table) + src.substr(end);
        } else {
            sql = src;
        }
    } else {
        table = src;
        if (!IsIdentifier(table))
            return Fail("bad table name " + table);
        sql = "SELECT rowid AS " + std::string(kRowIdColumn) + ", * FROM " + Quote(table);
    }
    if (!table.empty()) {
        if (!IsIdentifier(table))
            return Fail("bad table name " + table);
        // The table's columns, for writing rows back.
        m_columns = m_db->TableColumns(table);
        if (!m_columns)
            return Fail("no table " + table);
    }
    // m_sql is kept because GiveBack looks the statement up by the same text. If a parameter fails
    // to bind, the statement is still held, and Close returns it.
    m_stmt = m_db->Borrow(sql);
    if (m_stmt == nullptr)
        return Fail("cannot open recordset");
    m_sql = sql;
    for (size_t i = 0; i < params.size(); ++i)
        if (!Bind(m_stmt, static_cast<int>(i) + 1, params[i]))
            return Fail("cannot bind parameter");
    m_params = params;
    m_table = table;
    m_open = true;
    // The clock runs from the first row to the last: an endless view gives
    // every row quickly, and never its end.
    m_db->StartStatement();
    return Step();
}

// A row's values are kept in m_row by column name. m_slots holds one iterator per column place, so
// a later row with the same names overwrites the values in place instead of rebuilding the map. A
// NULL column leaves the Value empty.
bool CADORecordset::Step()
{
    m_edit = editNone;
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_eof = false;
        const int n = sqlite3_column_count(m_stmt);
        // Same columns as the row before, by name and place (a query with
        // two columns of one name has fewer keys than columns, and is
        // always rebuilt).
        bool reuse = m_slots.size() == static_cast<size_t>(n) && m_row.size() == static_cast<size_t>(n);
        for (int i = 0; reuse && i < n; ++i) {
            const char* name = sqlite3_column_name(m_stmt, i);
            reuse = name != nullptr && m_slots[static_cast<size_t>(i)]->first == name;
        }
        if (!reuse)
            ClearRow();
        for (int i = 0; i < n; ++i) {
            Value v;
            switch (sqlite3_column_type(m_stmt, i)) {
            case SQLITE_INTEGER: v = static_cast<long long>(sqlite3_column_int64(m_stmt, i)); break;
            case SQLITE_FLOAT: v = sqlite3_column_double(m_stmt, i); break;
            case SQLITE_NULL: break;
            default: {
                // Text and blob columns are both read as raw bytes. For an empty value the pointer
                // may be null, which is why "" is used in its place.
                const void* p = sqlite3_column_blob(m_stmt, i);
                int len = sqlite3_column_bytes(m_stmt, i);
                std::string text(static_cast<const char*>(p ? p : ""), static_cast<size_t>(len));
                // Texts from a database are checked like lines from a file:
                // what is not UTF-8 was written in Windows-1252.
                if (!IsValidUtf8(text))
                    text = Cp1252ToUtf8(text);
                v = std::move(text);
            }
            }
            if (reuse) {
                m_slots[static_cast<size_t>(i)]->second = std::move(v);
            } else {
                const char* name = sqlite3_column_name(m_stmt, i);
                m_slots.push_back(m_row.insert_or_assign(name ? name : "", std::move(v)).first);
            }
        }
        return true;
    }
    // At the end of the rows, or on an error, the row is emptied and the recordset reports end of
    // file. Only a real error makes Step return false.
    ClearRow();
    m_eof = true;
    if (rc != SQLITE_DONE)
        return Fail("reading a row failed");
    return true;
}

bool CADORecordset::MoveFirst()
{
    if (!m_open)
        return false;
    if (m_synthetic)
        return true;
    // sqlite3_reset keeps the bound parameters, so the query runs again from its first row with
    // the same values and a fresh deadline.
    sqlite3_reset(m_stmt);
    m_db->StartStatement();
    return Step();
}

bool CADORecordset::MoveNext()
{
    if (!m_open || m_eof)
        return false;
    // The @@IDENTITY result has exactly one row, so the first move ends it.
    if (m_synthetic) {
        m_eof = true;
        ClearRow();
        return true;
    }
    return Step();
}

bool CADORecordset::AddNew()
{
    if (!m_open || m_table.empty())
        return Fail("recordset cannot add rows");
    // The row is emptied, so the INSERT carries only the columns set after AddNew; the rest take
    // their table defaults.
    ClearRow();
    m_edit = editAdd;
    return true;
}

bool CADORecordset::Edit()
{
    if (!m_open || m_table.empty() || m_eof || m_row.find(kRowIdColumn) == m_row.end())
        return Fail("no row to edit");
    m_changed.clear();
    // The rowid is copied now, so the UPDATE targets this row even if its values change before
    // Update runs. m_changed starts empty, so only the columns set from here on are written.
    m_editRowId = m_row[kRowIdColumn];
    m_edit = editRow;
    return true;
}

bool CADORecordset::Update()
{
    if (m_edit == editNone)
        return Fail("Update without AddNew or Edit");
    // Each value of the row goes to its column; a value for a column the
    // table lacks would be lost without a word. Both go by name, so one
    // walk places every value.
    const Columns& columns = *m_columns;
    std::vector<const Value*> byPlace(columns.inOrder.size(), nullptr);
    size_t known = 0;
    // This is a merge walk. It relies on m_row giving names in ascending order, matching byName,
    // so known only ever moves forward. Example: byName names [Date, ID, Name] and row keys [Date,
    // Name] match Date at 0, then advance to Name at 2.
    for (const auto& entry : m_row) {
        if (entry.first == kRowIdColumn)
            continue;
        while (known < columns.byName.size() && columns.inOrder[columns.byName[known]] < entry.first)
            ++known;
        if (known == columns.byName.size() || columns.inOrder[columns.byName[known]] != entry.first) {
            m_edit = editNone;
            return Fail("no column \"" + entry.first + "\" in table " + m_table);
        }
        // In edit mode, a column is written only if its key address is in m_changed, which holds
        // pointers to m_row's keys.
        if (m_edit == editRow && std::find(m_changed.begin(), m_changed.end(), &entry.first) == m_changed.end())
            continue;
        if (entry.first != "ID") // the counter is the database's
            byPlace[columns.byName[known]] = &entry.second;
    }
    std::vector<size_t> places;
    std::vector<const Value*> values;
    // Places are gathered in table order, so the same set of columns always gives the same SQL
    // text, and the pooled statement is reused.
    for (size_t i = 0; i < byPlace.size(); ++i) {
        if (byPlace[i] != nullptr) {
            places.push_back(i);
            values.push_back(byPlace[i]);
        }
    }
    // An edit that changed nothing succeeds without running any SQL. Otherwise the rowid is bound
    // last, for the WHERE clause.
    if (m_edit == editRow) {
        if (places.empty()) {
            m_edit = editNone;
            return true;
        }
        values.push_back(&m_editRowId);
    }
    // The SQL is rebuilt only when the table's column list, the mode or the set of columns differs
    // from the previous Update. Example: an edit that changes only Name gives UPDATE "T" SET
    // "Name"=? WHERE rowid=?.
    if (m_updateFor != m_columns || m_updateMode != m_edit || m_updateColumns != places) {
        std::string sql;
        if (m_edit == editAdd) {
            if (places.empty()) {
                sql = "INSERT INTO " + Quote(m_table) + " DEFAULT VALUES";
            } else {
                sql = "INSERT INTO " + Quote(m_table) + " (";
                std::string marks;
                for (size_t i = 0; i < places.size(); ++i) {
                    sql += (i ? "," : "") + Quote(columns.inOrder[places[i]]);
                    marks += i ? ",?" : "?";
                }
                sql += ") VALUES (" + marks + ")";
            }
        } else {
            sql = "UPDATE " + Quote(m_table) + " SET ";
            for (size_t i = 0; i < places.size(); ++i)
                sql += (i ? "," : "") + Quote(columns.inOrder[places[i]]) + "=?";
            sql += " WHERE rowid=?";
        }
        m_updateSql = std::move(sql);
        m_updateColumns = std::move(places);
        m_updateMode = m_edit;
        m_updateFor = m_columns;
    }
    const bool ok = m_db->ExecuteValues(m_updateSql, values.data(), values.size());
    m_edit = editNone;
    if (!ok)
        return Fail("Update failed: " + m_db->GetLastError());
    return true;
}
