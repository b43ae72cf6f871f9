#pragma once

// A database planner's connection: an SQLite database kept under the ".mdb"
// extension. Every statement runs prepared, with values bound as parameters.

#include "planner/ADORecordset.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class CADODatabase
{
public:
    CADODatabase() = default;
    CADODatabase(const CADODatabase&) = delete;
    CADODatabase& operator=(const CADODatabase&) = delete;
    ~CADODatabase();

    // The connection string names the file with "Data Source=<path>"; a bare
    // path is taken as the file too. The file must exist and be an SQLite
    // database: anything else is refused (and never written). User name and
    // password are accepted for the caller's form but not used.
    [[nodiscard]] bool Open(const std::string& connection, const std::string& user = std::string(),
              const std::string& password = std::string());
    bool IsOpen() const { return m_db != nullptr; }
    void Close();

    // One statement; "?" placeholders take `params` in order. Statements are
    // kept prepared for the life of the connection, so a save that writes the
    // same kind of row many times parses its SQL once.
    [[nodiscard]] bool Execute(const std::string& sql, const std::vector<CADORecordset::Value>& params = {});
    // Last error text of the connection.
    const std::string& GetLastError() const { return m_lastError; }
    long long GetLastInsertId() const;

    // Transactions: a save writes everything or nothing.
    [[nodiscard]] bool BeginTransaction();
    [[nodiscard]] bool CommitTransaction();
    bool RollbackTransaction();

    // The path of the open database file.
    const std::string& GetPath() const { return m_path; }

    // The file at `path` starts with the SQLite header.
    static bool IsSQLiteFile(const std::string& path);
    // The file name from "Provider=...;Data Source=<path>" (or the text itself).
    static std::string PathFromConnection(const std::string& connection);
    // How long a write waits for another program's lock before failing.
    static constexpr int kBusyTimeoutMs = 2000;
    // How long one statement may run before it is stopped and fails: a
    // database from elsewhere may hold an endless recursive view or trigger.
    // TAVORA_SQL_TIME_LIMIT_MS overrides it (tests use a short limit).
    static constexpr int kStatementLimitMs = 10000;
    static int StatementLimitMs();

private:
    friend class CADORecordset;
    // Only this class and its recordsets talk to SQLite directly.
    sqlite3* Handle() const { return m_db; }
    // Starts the clock of the statement about to run its first step.
    void StartStatement();
    static int OnProgress(void* self);
    void SetError(const std::string& what);
    // Execute with the values where they are (a row's values are not copied).
    bool ExecuteValues(const std::string& sql, const CADORecordset::Value* const* params, size_t count);
    // A prepared statement for sql, kept after use for the next one that
    // runs the same text (a save writes the same kind of row many times, or
    // opens the same one-row query for every changed record); null on
    // failure. Whoever borrows it owns it until it is given back.
    sqlite3_stmt* Borrow(const std::string& sql);
    void GiveBack(const std::string& sql, sqlite3_stmt* stmt);
    // The columns of a table, read once per schema version; null when the
    // table does not exist.
    std::shared_ptr<const CADORecordset::Columns> TableColumns(const std::string& table);

    static constexpr size_t kMaxCachedStatements = 64;

    sqlite3* m_db = nullptr;
    std::unordered_multimap<std::string, sqlite3_stmt*> m_idle;
    std::unordered_map<std::string, std::shared_ptr<const CADORecordset::Columns>> m_tableColumns;
    long long m_columnsSchema = -1;
    std::string m_path;
    std::string m_lastError;
    long long m_statementDeadlineMs = 0;
    bool m_statementStopped = false;
};
