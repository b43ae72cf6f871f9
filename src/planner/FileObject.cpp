/*
 * Gives the base record its default behaviour: reading from a line or row, saving a row and
 * inserting or removing a record all report failure at this level, and writing a line emits only
 * the name and a CR LF. Copying and comparing work on the common fields, and DecodeField turns a
 * stored text field back into its text for any record class.
 */
#include "planner/FileObject.h"

#include "foundation/StringParser.h"

bool CFileObject::ReadFromLine(const std::string& line, int formatVersion)
{
    (void)line;
    (void)formatVersion;
    return false;
}

bool CFileObject::LoadFromRecordset(CADORecordset& rs)
{
    (void)rs;
    return false;
}

void CFileObject::WriteLine(std::string& out, int flag) const
{
    (void)flag;
    out += m_sName;
    out += kPlannerLineEnd;
}

bool CFileObject::SaveToRecordset(CADORecordset& rs) const
{
    (void)rs;
    return false;
}

void CFileObject::CopyBase(const CFileObject* other)
{
    // Null is ignored, and copying from itself is skipped so the strings are never assigned onto
    // themselves.
    if (other == nullptr || other == this)
        return;
    m_bModified = other->m_bModified;
    m_sTableName = other->m_sTableName;
    m_lID = other->m_lID;
    m_bDeleted = other->m_bDeleted;
    m_sName = other->m_sName;
}

CFileObject* CFileObject::Copy(const CFileObject* other)
{
    CopyBase(other);
    return this;
}

CFileObject* CFileObject::Clone() const
{
    // Only the name is carried over; table name, ID and flags keep their initial values (ID -1,
    // not deleted, not modified).
    auto* p = new CFileObject();
    p->m_sName = m_sName;
    return p;
}

bool CFileObject::InsertRecord(CFileObject* record)
{
    (void)record;
    return false;
}

bool CFileObject::RemoveRecord(CFileObject* record)
{
    (void)record;
    return false;
}

int CFileObject::CompareValues(const CFileObject* other) const
{
    if (other == nullptr)
        return -1;
    // The modified and deleted marks are not compared, so two records differ here only by table
    // name, name or ID.
    if (m_sTableName != other->m_sTableName || m_sName != other->m_sName || m_lID != other->m_lID)
        return -1;
    return 0;
}

std::string CFileObject::DecodeField(const std::string& text, bool stripQuotes, bool repairLineBreaks)
{
    std::string s = text;
    if (stripQuotes)
        StripQuotes(s);
    s = UnescapeText(s);
    if (repairLineBreaks) {
        std::string out;
        out.reserve(s.size());
        for (size_t i = 0; i < s.size(); ++i) {
            // A proper CR LF stays as it is: otherwise the LF CR in the
            // middle of two line breaks in a row would be "repaired".
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
                out += "\r\n";
                ++i;
            } else if (s[i] == '\n' && i + 1 < s.size() && s[i + 1] == '\r') {
                out += "\r\n";
                ++i;
            } else {
                out += s[i];
            }
        }
        s = std::move(out);
    }
    return s;
}
