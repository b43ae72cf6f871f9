#pragma once

// The database row interface the records read and write through.
//
// A recordset holds the current row as a buffer of named column values;
// records read and write only that buffer (typed reads with defaults and
// validity, typed writes). The database layer fills the buffer when it moves
// to a row and stores it on Update, always through bound parameters.

#include "foundation/PlannerTime.h"

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class CADODatabase;
struct sqlite3_stmt;

class CADORecordset
{
public:
    // NULL, integer, floating number or text.
    using Value = std::variant<std::monostate, long long, double, std::string>;

    enum OpenType { openUnknown = 0, openQuery = 1, openTable = 2 };
    // The column that carries each row's row number in a table's rows.
    static constexpr const char* kRowIdColumn = "__rowid";

    // A table's columns in table order, and their places in name order.
    struct Columns {
        std::vector<std::string> inOrder;
        std::vector<size_t> byName;
    };

    CADORecordset() = default;
    explicit CADORecordset(CADODatabase* db) : m_db(db) {}
    CADORecordset(const CADORecordset&) = delete;
    CADORecordset& operator=(const CADORecordset&) = delete;
    virtual ~CADORecordset();

    // --- the database side ---
    void SetDatabase(CADODatabase* db) { m_db = db; }
    // A source that begins with "select " (any letter case) is a query whose
    // "?" placeholders take `params`; any other source is a table name, opened
    // whole. Rows of a query can be edited when it reads one table
    // ("SELECT * FROM <table> ..."). "Select @@IDENTITY As <name>" gives one
    // row holding the id of the last inserted row. Positions on the first row.
    [[nodiscard]] bool Open(const std::string& source, const std::vector<Value>& params = {});
    bool IsOpen() const { return m_open; }
    void Close();
    bool MoveFirst();
    bool MoveNext();
    bool IsEOF() const { return !m_open || m_eof; }
    // Start a new row (empty buffer) or editing the current one; Update writes it.
    [[nodiscard]] bool AddNew();
    [[nodiscard]] bool Edit();
    // Fails (and writes nothing) when the row holds a column the table lacks.
    [[nodiscard]] bool Update();
    const std::string& GetTableName() const { return m_table; }

    // --- reads of the current row. False when the column is missing or NULL
    // (or, for numbers and dates, holds no usable value); the output is then
    // the default.
    bool GetFieldValue(const std::string& column, std::string& out, const std::string& def = std::string()) const;
    bool GetFieldValue(const std::string& column, int& out, int def = 0) const;
    bool GetFieldValue(const std::string& column, long long& out, long long def = 0) const;
    bool GetFieldValue(const std::string& column, double& out, double def = 0.0) const;
    // A date-time column; a NULL or unreadable one gives a null value.
    bool GetFieldValue(const std::string& column, CPlannerTime& out) const;
    // A yes/no column: the database keeps true as -1; the absolute value is returned.
    bool GetYesNo(const std::string& column, int& out, int def = 0) const;
    bool IsFieldNull(const std::string& column) const;
    bool HasField(const std::string& column) const;

    // --- writes into the current row
    void SetFieldValue(const std::string& column, const std::string& value);
    void SetFieldValue(const std::string& column, const char* value) { SetFieldValue(column, std::string(value)); }
    void SetFieldValue(const std::string& column, int value);
    void SetFieldValue(const std::string& column, long long value);
    void SetFieldValue(const std::string& column, double value);
    // Valid dates are stored as "YYYY-MM-DD HH:MM:SS" text, others as NULL.
    void SetFieldValue(const std::string& column, const CPlannerTime& value);
    // Stores true as -1 and false as 0.
    void SetYesNo(const std::string& column, bool value);
    void SetFieldNull(const std::string& column);

    const std::map<std::string, Value>& Row() const { return m_row; }
    void ClearRow()
    {
        m_row.clear();
        m_slots.clear();
        m_changed.clear();
    }
    void SetRowValue(const std::string& column, Value v) { Put(column, std::move(v)); }

    // Last error text of the recordset (empty when none).
    const std::string& GetLastError() const { return m_lastError; }

protected:
    const Value* Find(const std::string& column) const;
    // Writes a value into the row; while editing, a value that differs from
    // the one there marks its column for Update.
    void Put(const std::string& column, Value&& v);
    void Put(const std::string& column, const std::string& text);
    void MarkChanged(const std::string& key);
    bool Step();
    bool Fail(const std::string& what);

    std::map<std::string, Value> m_row;
    // Where each result column of the last row went in m_row: a next row
    // with the same columns overwrites the values in place instead of
    // building the buffer again. Emptied whenever m_row is.
    std::vector<std::map<std::string, Value>::iterator> m_slots;
    std::string m_lastError;

    CADODatabase* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    std::string m_sql;
    std::vector<Value> m_params;
    std::string m_table;
    std::shared_ptr<const Columns> m_columns; // of m_table
    bool m_open = false;
    bool m_eof = true;
    enum EditMode { editNone, editAdd, editRow } m_edit = editNone;
    // Columns written with a new value since Edit (keys of m_row), and the
    // row being edited.
    std::vector<const std::string*> m_changed;
    Value m_editRowId;
    // The statement text of the last Update, for the table's columns it was
    // made for and the ones (places in table order) it wrote: a save writes
    // many rows the same way.
    std::shared_ptr<const Columns> m_updateFor;
    std::vector<size_t> m_updateColumns;
    EditMode m_updateMode = editNone;
    std::string m_updateSql;
    // A synthetic single row (the identity query).
    bool m_synthetic = false;
};
