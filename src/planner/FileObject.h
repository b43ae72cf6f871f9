#pragma once

// Base of every stored record: the fields common to all records and the
// operations that read and write a record as a text line or a database row.

#include "foundation/ExtendedObject.h"

#include <cstdint>
#include <string>

class CADORecordset;

// Every record line ends with this; planner text files use CR LF on disk.
inline constexpr const char* kPlannerLineEnd = "\r\n";

class CFileObject : public CExtendedObject
{
public:
    CFileObject() = default;
    explicit CFileObject(const std::string& tableName) : m_sTableName(tableName) {}
    CFileObject(const CFileObject&) = default;
    CFileObject& operator=(const CFileObject&) = default;
    ~CFileObject() override = default;

    // Parses the record from one record line (comment already cut).
    [[nodiscard]] virtual bool ReadFromLine(const std::string& line, int formatVersion);
    // Reads the record from the current row; false by default.
    [[nodiscard]] virtual bool LoadFromRecordset(CADORecordset& rs);
    // Appends the record as one line ending with kPlannerLineEnd.
    virtual void WriteLine(std::string& out, int flag) const;
    // Stores the record's columns into the current row.
    [[nodiscard]] virtual bool SaveToRecordset(CADORecordset& rs) const;
    // Copies the five common fields.
    virtual void CopyBase(const CFileObject* other);
    // Full copy from a record of the same class; returns this.
    virtual CFileObject* Copy(const CFileObject* other);
    // A new object of the same class holding a copy of this one.
    virtual CFileObject* Clone() const;
    [[nodiscard]] virtual bool InsertRecord(CFileObject* record);
    [[nodiscard]] virtual bool RemoveRecord(CFileObject* record);
    // 0 when the stored values are equal, -1 otherwise.
    virtual int CompareValues(const CFileObject* other) const;

    // Works on a copy of a stored text field: optionally strips its quotes,
    // unescapes it, optionally turns LF CR pairs back into CR LF.
    static std::string DecodeField(const std::string& text, bool stripQuotes, bool repairLineBreaks);

    bool IsDeleted() const { return m_bDeleted != 0; }
    bool IsModified() const { return m_bModified != 0; }
    void SetModified(bool b = true) { m_bModified = b ? 1 : 0; }
    const std::string& GetName() const { return m_sName; }
    void SetName(const std::string& name) { m_sName = name; }

    int32_t m_bModified = 0;
    std::string m_sTableName;
    int64_t m_lID = -1;
    int32_t m_bDeleted = 0;
    std::string m_sName = "Default";
};
