#pragma once

// A database planner's connection: an SQLite database kept under the ".mdb"
// extension. Every statement runs prepared, with values bound as parameters.

#include "planner/ADORecordset.h"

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
    bool Open(const std::string& connection, const std::string& user = std::string(),
              const std::string& password = std::string());
    bool IsOpen() const { return m_db != nullptr; }
    void Close();

    // One statement; "?" placeholders take `params` in order. Statements are
    // kept prepared for the life of the connection, so a save that writes the
    // same kind of row many times parses its SQL once.
    bool Execute(const std::string& sql, const std::vector<CADORecordset::Value>& params = {});
    // Last error text of the connection.
    const std::string& GetLastError() const { return m_lastError; }
    long long GetLastInsertId() const;

    // Transactions: a save writes everything or nothing.
    bool BeginTransaction();
    bool CommitTransaction();
    bool RollbackTransaction();

    // The path of the open database file.
    const std::string& GetPath() const { return m_path; }
    sqlite3* Handle() const { return m_db; }

    // The file at `path` starts with the SQLite header.
    static bool IsSQLiteFile(const std::string& path);
    // The file name from "Provider=...;Data Source=<path>" (or the text itself).
    static std::string PathFromConnection(const std::string& connection);
    // How long a write waits for another program's lock before failing.
    static constexpr int kBusyTimeoutMs = 2000;

private:
    friend class CADORecordset;
    void SetError(const std::string& what);
    // A prepared statement for sql, reset and unbound; null on failure.
    sqlite3_stmt* Prepared(const std::string& sql);

    static constexpr size_t kMaxCachedStatements = 64;

    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
    std::string m_path;
    std::string m_lastError;
};
