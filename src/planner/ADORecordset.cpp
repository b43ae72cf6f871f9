/*
 * Reads and writes the values of the recordset's current row, which is kept in m_row by column
 * name. Every read goes through Find, which treats a NULL value the same as a missing column. Each
 * read converts between integer, real and text, and returns false with the default when the value
 * is absent or cannot be converted. Every write goes through Put. During an edit, Put records the
 * column as changed only when the new value differs from the stored one, so Update writes just
 * those columns.
 */
#include "planner/ADORecordset.h"

#include "foundation/StringParser.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <cmath>
#include <cstdlib>

const CADORecordset::Value* CADORecordset::Find(const std::string& column) const
{
    auto it = m_row.find(column);
    if (it == m_row.end() || std::holds_alternative<std::monostate>(it->second))
        return nullptr;
    return &it->second;
}

bool CADORecordset::HasField(const std::string& column) const
{
    return m_row.find(column) != m_row.end();
}

bool CADORecordset::IsFieldNull(const std::string& column) const
{
    return Find(column) == nullptr;
}

bool CADORecordset::GetFieldValue(const std::string& column, std::string& out, const std::string& def) const
{
    // For a double, "%g" gives six significant digits, so 1234567.0 reads as "1.23457e+06".
    const Value* v = Find(column);
    if (!v) {
        out = def;
        return false;
    }
    if (auto s = std::get_if<std::string>(v))
        out = *s;
    else if (auto i = std::get_if<long long>(v))
        out = std::to_string(*i);
    else
        out = StrFormat("%g", std::get<double>(*v));
    return true;
}

bool CADORecordset::GetFieldValue(const std::string& column, long long& out, long long def) const
{
    const Value* v = Find(column);
    out = def;
    if (!v)
        return false;
    if (auto i = std::get_if<long long>(v)) {
        out = *i;
    } else if (auto d = std::get_if<double>(v)) {
        // 9.2e18 lies just below the range limit of long long, so the cast stays defined. NaN,
        // infinity and larger magnitudes fail with the default.
        if (!std::isfinite(*d) || std::fabs(*d) > 9.2e18)
            return false;
        out = static_cast<long long>(*d);
    } else {
        const std::string& s = std::get<std::string>(*v);
        char* end = nullptr;
        // strtoll reads leading digits and ignores what follows, so "12abc" gives 12. Text with no
        // digits, such as "abc", fails.
        long long r = std::strtoll(s.c_str(), &end, 10);
        if (end == s.c_str())
            return false;
        out = r;
    }
    return true;
}

bool CADORecordset::GetFieldValue(const std::string& column, int& out, int def) const
{
    long long v = 0;
    if (!GetFieldValue(column, v, static_cast<long long>(def))) {
        out = def;
        return false;
    }
    // A value outside the 32-bit range, such as 3000000000, gives the default and false instead of
    // being cut short.
    if (v > INT32_MAX || v < INT32_MIN) {
        out = def;
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

bool CADORecordset::GetFieldValue(const std::string& column, double& out, double def) const
{
    const Value* v = Find(column);
    out = def;
    if (!v)
        return false;
    if (auto i = std::get_if<long long>(v)) {
        out = static_cast<double>(*i);
    } else if (auto d = std::get_if<double>(v)) {
        out = *d;
    } else {
        const std::string& s = std::get<std::string>(*v);
        char* end = nullptr;
        double r = StrToD(s.c_str(), &end);
        if (end == s.c_str())
            return false;
        out = r;
    }
    return true;
}

bool CADORecordset::GetFieldValue(const std::string& column, CPlannerTime& out) const
{
    const Value* v = Find(column);
    out = CPlannerTime::Null();
    if (!v)
        return false;
    if (auto s = std::get_if<std::string>(v)) {
        CPlannerTime t;
        if (!t.ParseDateTime(*s))
            return false;
        out = t;
        return true;
    }
    double d = 0;
    // A number is taken as a day value. A result whose year is negative is refused.
    if (!GetFieldValue(column, d))
        return false;
    CPlannerTime t(d);
    if (t.GetYear() < 0)
        return false;
    out = t;
    return true;
}

bool CADORecordset::GetYesNo(const std::string& column, int& out, int def) const
{
    long long v = 0;
    if (!GetFieldValue(column, v, def)) {
        out = def;
        return false;
    }
    // A stored true is -1 (see SetYesNo), so negatives are read by their size: -1 gives 1 and 0
    // gives 0. Sizes beyond INT32_MAX are held at INT32_MAX.
    out = v < 0 ? (v < -INT32_MAX ? INT32_MAX : static_cast<int>(-v)) : (v > INT32_MAX ? INT32_MAX : static_cast<int>(v));
    return true;
}

// Only row edits track changes. The key's address is stored, and it stays valid while the entry
// remains in m_row.
void CADORecordset::MarkChanged(const std::string& key)
{
    if (m_edit != editRow)
        return;
    if (std::find(m_changed.begin(), m_changed.end(), &key) == m_changed.end())
        m_changed.push_back(&key);
}

void CADORecordset::Put(const std::string& column, Value&& v)
{
    auto it = m_row.find(column);
    if (it == m_row.end()) {
        it = m_row.emplace(column, std::move(v)).first;
    } else {
        // An equal value is neither stored nor marked, so rewriting a column with what it already
        // holds adds nothing to the UPDATE.
        if (it->second == v)
            return;
        it->second = std::move(v);
    }
    MarkChanged(it->first);
}

// Text is compared before it is copied: a save that rewrites every column
// of a row mostly writes what is already there.
void CADORecordset::Put(const std::string& column, const std::string& text)
{
    auto it = m_row.find(column);
    if (it == m_row.end()) {
        it = m_row.emplace(column, text).first;
    } else {
        if (const auto* s = std::get_if<std::string>(&it->second); s != nullptr && *s == text)
            return;
        it->second = text;
    }
    MarkChanged(it->first);
}

void CADORecordset::SetFieldValue(const std::string& column, const std::string& value)
{
    Put(column, value);
}

void CADORecordset::SetFieldValue(const std::string& column, int value)
{
    Put(column, Value(static_cast<long long>(value)));
}

void CADORecordset::SetFieldValue(const std::string& column, long long value)
{
    Put(column, Value(value));
}

void CADORecordset::SetFieldValue(const std::string& column, double value)
{
    Put(column, Value(value));
}

void CADORecordset::SetFieldValue(const std::string& column, const CPlannerTime& value)
{
    if (!value.IsValid()) {
        Put(column, Value(std::monostate {}));
        return;
    }
    // Four-digit years: "999-01-01" would not read back as a date.
    char text[19];
    if (!value.FormatFixed(text, '-')) {
        Put(column, value.Format("%Y-%m-%d %H:%M:%S"));
        return;
    }
    // All 19 bytes of the buffer become the text, so no terminator is read.
    Put(column, std::string(text, sizeof text));
}

void CADORecordset::SetYesNo(const std::string& column, bool value)
{
    // True is stored as -1 and false as 0.
    Put(column, Value(static_cast<long long>(value ? -1 : 0)));
}

void CADORecordset::SetFieldNull(const std::string& column)
{
    Put(column, Value(std::monostate {}));
}
