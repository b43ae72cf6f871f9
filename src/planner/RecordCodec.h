#pragma once

// The operations of a record driven by its Fields table (see RecordFields.h):
// the visitors that read and write a record line, load and save a database
// row and compare two records, and the helpers the record classes call.

#include "foundation/Log.h"
#include "foundation/PlannerTime.h"
#include "foundation/StringParser.h"
#include "planner/ADORecordset.h"
#include "planner/FileObject.h"
#include "planner/RecordFields.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace record {

// A record line split into fields, by position. An older format may lack a
// position; the ones after it then stand one place earlier.
class SplitLine
{
public:
    SplitLine(std::string_view line, const char* separators, int absent = -1) : m_absent(absent)
    {
        if (separators[0] != '\0' && separators[1] == '\0')
            m_n = SplitSpans(line, separators[0], m_f, CStringParser::kMaxFields);
        else
            m_n = SplitSpans(
                line, [separators](char c) { return c != '\0' && std::strchr(separators, c) != nullptr; }, m_f,
                CStringParser::kMaxFields);
    }
    int Count() const { return m_n; }
    bool Has(int pos) const { return pos >= 0 && pos != m_absent && Index(pos) < m_n; }
    std::string_view At(int pos) const { return m_f[Index(pos)]; }

private:
    int Index(int pos) const { return m_absent >= 0 && pos > m_absent ? pos - 1 : pos; }

    FieldSpan m_f[CStringParser::kMaxFields];
    int m_n = 0;
    int m_absent;
};

// --- text pieces shared by the visitors (RecordCodec.cpp)
int ReadInt(std::string_view text);
std::string ReadText(std::string_view text, Style style);
// A date in a line; the current time when it does not read.
CPlannerTime ReadDate(std::string_view text);
void WriteText(std::string& out, const std::string& s, Style style);
void WriteDate(std::string& out, const CPlannerTime& t, const char* format);
void WriteReal(std::string& out, double v, int precision);
// "a|b|c" to its parts and back, and seven day values.
std::vector<std::string> SplitList(std::string_view text);
std::string JoinList(const std::vector<std::string>& list);
void SplitDays(std::string_view text, std::array<int32_t, 7>& days);
std::string JoinDays(const std::array<int32_t, 7>& days);
// A real number as read: NaN keeps the value, the rest is held to +-1e6;
// an infinite one keeps it too unless bad is Bad::Clamp.
bool TakeReal(double v, Bad bad, float& out);
// Writes "Error: <what> <table>: <reason>" to the log and returns false.
bool Failed(const char* what, const CFileObject& record, const char* reason);

// --- visitors

template <class R>
void ReadCustom(R& r, const SplitLine& line, const Field& f, const Hooks<R>& h)
{
    if (h.readLine) {
        h.readLine(r, line);
    } else if (line.Has(f.line)) {
        if (h.read)
            h.read(r, line.At(f.line));
    } else if (f.line >= 0 && h.missing) {
        h.missing(r);
    }
}

// Reads the fields a line has; fields missing at the end keep their values.
template <class R>
class LineReader
{
public:
    LineReader(R& r, const SplitLine& line) : m_r(r), m_line(line) {}

    void Text(const Field& f, std::string& s)
    {
        if (m_line.Has(f.line))
            s = ReadText(m_line.At(f.line), f.style);
    }
    void Int(const Field& f, int32_t& v)
    {
        if (m_line.Has(f.line))
            v = ReadInt(m_line.At(f.line));
    }
    // Stored as 0 or 1.
    void Flag(const Field& f, int32_t& v)
    {
        if (m_line.Has(f.line))
            v = ReadInt(m_line.At(f.line)) != 0 ? 1 : 0;
    }
    // A yes/no kept as read.
    void Bool(const Field& f, int32_t& v) { Int(f, v); }
    void Real(const Field& f, float& v)
    {
        if (m_line.Has(f.line))
            TakeReal(AtoF(std::string(m_line.At(f.line))), f.bad, v);
    }
    void Date(const Field& f, CPlannerTime& t)
    {
        if (m_line.Has(f.line))
            t = ReadDate(m_line.At(f.line));
    }
    void List(const Field& f, std::vector<std::string>& list)
    {
        if (m_line.Has(f.line))
            list = SplitList(m_line.At(f.line));
    }
    void Days(const Field& f, std::array<int32_t, 7>& days)
    {
        if (m_line.Has(f.line))
            SplitDays(m_line.At(f.line), days);
    }
    // Part `part` of a "|"-joined field; parts missing keep their values.
    void Part(const Field& f, int part, int32_t& v)
    {
        if (!m_line.Has(f.line))
            return;
        FieldSpan parts[CStringParser::kMaxFields];
        if (part < SplitSpans(m_line.At(f.line), '|', parts, CStringParser::kMaxFields))
            v = ReadInt(parts[part]);
    }
    void Constant(int, const char*) {}
    void Custom(const Field& f, const Hooks<R>& h) { ReadCustom(m_r, m_line, f, h); }

private:
    R& m_r;
    const SplitLine& m_line;
};

// Writes the fields in line order, separated by commas; the parts of one
// field by "|".
template <class R>
class LineWriter
{
public:
    LineWriter(const R& r, std::string& out) : m_r(r), m_out(out) {}

    void Text(const Field& f, const std::string& s)
    {
        if (Next(f.line))
            WriteText(m_out, s, f.style);
    }
    void Int(const Field& f, int32_t v)
    {
        if (Next(f.line))
            m_out += std::to_string(v);
    }
    void Flag(const Field& f, int32_t v) { Int(f, v); }
    void Bool(const Field& f, int32_t v) { Int(f, v); }
    void Real(const Field& f, float v)
    {
        if (Next(f.line))
            WriteReal(m_out, static_cast<double>(v), f.precision);
    }
    void Date(const Field& f, const CPlannerTime& t)
    {
        if (Next(f.line))
            WriteDate(m_out, t, f.format);
    }
    void List(const Field& f, const std::vector<std::string>& list)
    {
        if (Next(f.line))
            m_out += JoinList(list);
    }
    void Days(const Field& f, const std::array<int32_t, 7>& days)
    {
        if (Next(f.line))
            m_out += JoinDays(days);
    }
    void Part(const Field& f, int part, int32_t v)
    {
        if (part > 0)
            m_out += '|';
        else if (!Next(f.line))
            return;
        m_out += std::to_string(v);
    }
    void Constant(int line, const char* text)
    {
        if (Next(line))
            m_out += text;
    }
    void Custom(const Field& f, const Hooks<R>& h)
    {
        if (Next(f.line) && h.write)
            h.write(m_r, m_out);
    }

private:
    // Whether the field is in the line; puts the comma before all but the first.
    bool Next(int line)
    {
        if (line < 0)
            return false;
        if (line > 0)
            m_out += ',';
        return true;
    }

    const R& m_r;
    std::string& m_out;
};

// Reads the columns of the row; a NULL or unreadable column keeps the
// field's value unless the field says otherwise.
template <class R>
class RowLoader
{
public:
    RowLoader(R& r, const CADORecordset& rs) : m_r(r), m_rs(rs) {}

    void Text(const Field& f, std::string& s)
    {
        if (f.column)
            m_rs.GetFieldValue(f.column, s, s);
    }
    void Int(const Field& f, int32_t& v)
    {
        int x = v;
        if (f.column && m_rs.GetFieldValue(f.column, x, v))
            v = x;
    }
    // Yes/no columns are taken as the database layer reads them (their
    // absolute value), flags too.
    void Flag(const Field& f, int32_t& v) { Bool(f, v); }
    void Bool(const Field& f, int32_t& v)
    {
        int x = v;
        if (f.column && m_rs.GetYesNo(f.column, x, v))
            v = x;
    }
    void Real(const Field& f, float& v)
    {
        double d = 0;
        if (f.column && m_rs.GetFieldValue(f.column, d))
            TakeReal(d, f.bad, v);
    }
    void Date(const Field& f, CPlannerTime& t)
    {
        if (!f.column)
            return;
        CPlannerTime read;
        const bool ok = m_rs.GetFieldValue(f.column, read);
        if (ok || f.nullIfMissing)
            t = read;
        if (f.bad == Bad::Now && !t.IsValid())
            t = CPlannerTime::GetCurrentTime();
    }
    void List(const Field& f, std::vector<std::string>& list)
    {
        std::string text;
        if (f.column && m_rs.GetFieldValue(f.column, text))
            list = SplitList(text);
    }
    void Days(const Field& f, std::array<int32_t, 7>& days)
    {
        std::string text;
        if (f.column && m_rs.GetFieldValue(f.column, text))
            SplitDays(text, days);
    }
    void Part(const Field& f, int, int32_t& v) { Int(f, v); }
    void Constant(int, const char*) {}
    void Custom(const Field& f, const Hooks<R>& h)
    {
        if (f.column && h.load)
            h.load(m_r, m_rs);
    }

private:
    R& m_r;
    const CADORecordset& m_rs;
};

template <class R>
class RowSaver
{
public:
    RowSaver(const R& r, CADORecordset& rs) : m_r(r), m_rs(rs) {}

    void Text(const Field& f, const std::string& s)
    {
        if (f.column)
            m_rs.SetFieldValue(f.column, s);
    }
    void Int(const Field& f, int32_t v)
    {
        if (f.column)
            m_rs.SetFieldValue(f.column, static_cast<int>(v));
    }
    void Flag(const Field& f, int32_t v) { Bool(f, v); }
    void Bool(const Field& f, int32_t v)
    {
        if (f.column)
            m_rs.SetYesNo(f.column, v != 0);
    }
    void Real(const Field& f, float v)
    {
        if (f.column)
            m_rs.SetFieldValue(f.column, static_cast<double>(v));
    }
    void Date(const Field& f, const CPlannerTime& t)
    {
        if (f.column)
            m_rs.SetFieldValue(f.column, t);
    }
    void List(const Field& f, const std::vector<std::string>& list)
    {
        if (f.column)
            m_rs.SetFieldValue(f.column, JoinList(list));
    }
    void Days(const Field& f, const std::array<int32_t, 7>& days)
    {
        if (f.column)
            m_rs.SetFieldValue(f.column, JoinDays(days));
    }
    void Part(const Field& f, int, int32_t v) { Int(f, v); }
    void Constant(int, const char*) {}
    void Custom(const Field& f, const Hooks<R>& h)
    {
        if (f.column && h.save)
            h.save(m_r, m_rs);
    }

private:
    const R& m_r;
    CADORecordset& m_rs;
};

// The names of the row's columns, to check a row before reading it.
template <class R>
class ColumnLister
{
public:
    explicit ColumnLister(std::vector<const char*>& out) : m_out(out) {}
    template <class... T>
    void Text(const Field& f, T&...) { Add(f); }
    template <class... T>
    void Int(const Field& f, T&...) { Add(f); }
    template <class... T>
    void Flag(const Field& f, T&...) { Add(f); }
    template <class... T>
    void Bool(const Field& f, T&...) { Add(f); }
    template <class... T>
    void Real(const Field& f, T&...) { Add(f); }
    template <class... T>
    void Date(const Field& f, T&...) { Add(f); }
    template <class... T>
    void List(const Field& f, T&...) { Add(f); }
    template <class... T>
    void Days(const Field& f, T&...) { Add(f); }
    template <class... T>
    void Part(const Field& f, int, T&...) { Add(f); }
    void Constant(int, const char*) {}
    void Custom(const Field& f, const Hooks<R>&) { Add(f); }

private:
    void Add(const Field& f)
    {
        if (f.column)
            m_out.push_back(f.column);
    }
    std::vector<const char*>& m_out;
};

// Whether two records hold the same stored values.
template <class R>
class Comparer
{
public:
    Comparer(const R& a, const R& b) : m_a(a), m_b(b) {}
    bool Same() const { return m_same; }

    template <class T>
    void Text(const Field&, const T& a, const T& b) { m_same = m_same && a == b; }
    template <class T>
    void Int(const Field&, const T& a, const T& b) { m_same = m_same && a == b; }
    template <class T>
    void Flag(const Field&, const T& a, const T& b) { m_same = m_same && a == b; }
    template <class T>
    void Bool(const Field&, const T& a, const T& b) { m_same = m_same && a == b; }
    template <class T>
    void Real(const Field&, const T& a, const T& b) { m_same = m_same && a == b; }
    template <class T>
    void Date(const Field&, const T& a, const T& b) { m_same = m_same && a == b; }
    template <class T>
    void List(const Field&, const T& a, const T& b) { m_same = m_same && a == b; }
    template <class T>
    void Days(const Field&, const T& a, const T& b) { m_same = m_same && a == b; }
    template <class T>
    void Part(const Field&, int, const T& a, const T& b) { m_same = m_same && a == b; }
    void Constant(int, const char*) {}
    void Custom(const Field&, const Hooks<R>& h)
    {
        if (h.same)
            m_same = m_same && h.same(m_a, m_b);
    }

private:
    const R& m_a;
    const R& m_b;
    bool m_same = true;
};

// --- the operations of CFileObject, for a record class R with a Fields table

// Reads a line split at any of the separators; returns its field count.
template <class R>
int ReadLine(R& r, const std::string& line, const char* separators = ",")
{
    const SplitLine split(line, separators);
    LineReader<R> v(r, split);
    R::Fields(v, r);
    return split.Count();
}

template <class R>
void WriteLine(const R& r, std::string& out)
{
    LineWriter<R> v(r, out);
    R::Fields(v, r);
    out += kPlannerLineEnd;
}

// Reads the row's ID and fields. With requireAll, a row that lacks one of
// the table's columns is not one of its rows and is refused.
template <class R>
bool LoadRow(R& r, const CADORecordset& rs, bool requireAll)
{
    try {
        if (requireAll) {
            std::vector<const char*> columns;
            ColumnLister<R> lister(columns);
            R::Fields(lister, r);
            for (const char* c : columns)
                if (!rs.HasField(c))
                    return Failed("row without column", r, c);
        }
        long long id = -1;
        rs.GetFieldValue("ID", id, -1LL);
        r.m_lID = id;
        RowLoader<R> v(r, rs);
        R::Fields(v, r);
        return true;
    } catch (const std::exception& e) {
        return Failed("reading a row of", r, e.what());
    }
}

template <class R>
bool SaveRow(const R& r, CADORecordset& rs)
{
    try {
        RowSaver<R> v(r, rs);
        R::Fields(v, r);
        return true;
    } catch (const std::exception& e) {
        return Failed("writing a row of", r, e.what());
    }
}

// 0 when the common fields and every field of the table are equal, -1 otherwise.
template <class R>
int Compare(const R& a, const CFileObject* other)
{
    if (a.CFileObject::CompareValues(other) != 0)
        return -1;
    const auto* b = dynamic_cast<const R*>(other);
    if (b == nullptr)
        return -1;
    Comparer<R> v(a, *b);
    R::Fields(v, a, *b);
    return v.Same() ? 0 : -1;
}

// A record of the same class is copied whole; of another class, the common fields.
template <class R>
CFileObject* Copy(R& r, const CFileObject* other)
{
    if (other == nullptr || other == &r)
        return &r;
    if (const auto* o = dynamic_cast<const R*>(other))
        r = *o;
    else
        r.CopyBase(other);
    return &r;
}

} // namespace record

// The base of a record class R with a Fields table: the operations of
// CFileObject done by the table. R may add steps of its own by declaring
//   bool AfterLine(int fieldCount)  after reading a line; false refuses it
//   void AfterRow()                 after loading a row
// and settings by declaring
//   static constexpr const char* kLineSeparators  (default ",")
//   static constexpr bool kWholeRow   a row missing a column is refused (default false)
//   static constexpr bool kInDatabase false for records kept only in text files
template <class R, class Base = CFileObject>
class CRecord : public Base
{
public:
    using Base::Base;

    [[nodiscard]] bool ReadFromLine(const std::string& line, int formatVersion) override
    {
        (void)formatVersion;
        const int n = record::ReadLine(Self(), line, R::kLineSeparators);
        return Self().AfterLine(n);
    }
    void WriteLine(std::string& out, int flag) const override
    {
        (void)flag;
        record::WriteLine(Self(), out);
    }
    // False for a record kept only in text files, as for any record without a row.
    [[nodiscard]] bool LoadFromRecordset(CADORecordset& rs) override
    {
        if (!R::kInDatabase || !record::LoadRow(Self(), rs, R::kWholeRow))
            return false;
        Self().AfterRow();
        return true;
    }
    [[nodiscard]] bool SaveToRecordset(CADORecordset& rs) const override
    {
        return R::kInDatabase && record::SaveRow(Self(), rs);
    }
    CFileObject* Copy(const CFileObject* other) override { return record::Copy(Self(), other); }
    CFileObject* Clone() const override { return new R(Self()); }
    int CompareValues(const CFileObject* other) const override { return record::Compare(Self(), other); }

    static constexpr const char* kLineSeparators = ",";
    static constexpr bool kWholeRow = false;
    static constexpr bool kInDatabase = true;

protected:
    bool AfterLine(int fieldCount)
    {
        (void)fieldCount;
        return true;
    }
    void AfterRow() {}

private:
    R& Self() { return static_cast<R&>(*this); }
    const R& Self() const { return static_cast<const R&>(*this); }
};
