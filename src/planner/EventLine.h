#pragma once

// The events line: the escaping of its text fields and the reading and
// writing of its numbers and dates. Every field is written followed by a
// comma. Kept apart from the event class because loading a planner of
// 100,000 events spends its time here.

#include "foundation/PlannerTime.h"
#include "foundation/StringParser.h"
#include "planner/RecordCodec.h"

#include <charconv>
#include <climits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace EventLine {

// atoi on a view: leading white space, optional sign, digits; saturates.
inline int ViewToInt(std::string_view v)
{
    size_t i = 0;
    const size_t n = v.size();
    while (i < n && (v[i] == ' ' || (v[i] >= '\t' && v[i] <= '\r')))
        ++i;
    bool neg = false;
    if (i < n && (v[i] == '+' || v[i] == '-'))
        neg = v[i++] == '-';
    long long r = 0;
    while (i < n && v[i] >= '0' && v[i] <= '9') {
        r = r * 10 + (v[i] - '0');
        if (r > static_cast<long long>(INT_MAX) + 1) {
            r = static_cast<long long>(INT_MAX) + 1;
            break;
        }
        ++i;
    }
    if (neg)
        return static_cast<int>(-r);
    return r > INT_MAX ? INT_MAX : static_cast<int>(r);
}

inline int SaturatingSub(int a, int b)
{
    long long r = static_cast<long long>(a) - b;
    return r > INT_MAX ? INT_MAX : (r < INT_MIN ? INT_MIN : static_cast<int>(r));
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The program's own "%Y/%m/%d %H:%M:%S" is read directly; anything else goes
// through the general parser. False when the text is not a date. Inline: a
// loaded planner reads eight dates per event.
inline bool ParseDateField(std::string_view v, CPlannerTime& out)
{
    const char* s = v.data();
    if (v.size() >= 19 && IsDigit(s[0]) && IsDigit(s[1]) && IsDigit(s[2]) && IsDigit(s[3]) && s[4] == '/' &&
        IsDigit(s[5]) && IsDigit(s[6]) && s[7] == '/' && IsDigit(s[8]) && IsDigit(s[9]) && s[10] == ' ' &&
        IsDigit(s[11]) && IsDigit(s[12]) && s[13] == ':' && IsDigit(s[14]) && IsDigit(s[15]) && s[16] == ':' &&
        IsDigit(s[17]) && IsDigit(s[18])) {
        size_t i = 19;
        while (i < v.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        if (i == v.size()) {
            auto two = [s](int k) { return (s[k] - '0') * 10 + (s[k + 1] - '0'); };
            const int year = (s[0] - '0') * 1000 + (s[1] - '0') * 100 + two(2);
            return out.SetDateTime(year, two(5), two(8), two(11), two(14), two(17)) == 0;
        }
    }
    return out.ParseDateTime(std::string(v));
}

// A text with codes in it back to its text (DecodeText's slow path).
void DecodeCodes(std::string_view v, std::string& out);

// A text field's stored form back to its text; `quoted` drops its quotes.
inline void DecodeText(std::string_view v, bool quoted, std::string& out)
{
    if (quoted) {
        if (!v.empty() && v.front() == '"')
            v.remove_prefix(1);
        if (!v.empty() && v.back() == '"')
            v.remove_suffix(1);
    }
    if (v.find('\\') == std::string_view::npos)
        out.assign(v.data(), v.size());
    else
        DecodeCodes(v, out);
}
// Both write UTF-8: text that is not is written in its Windows-1252 reading.
// A text field other than Body without its comma: bare, or inside quotes.
void AppendText(std::string& out, const std::string& s, bool bare);
// The Body's escaping (without the quotes around it).
void AppendBody(std::string& out, const std::string& s);

inline void AppendInt(std::string& out, long long v)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    *r.ptr++ = ',';
    out.append(buf, static_cast<size_t>(r.ptr - buf));
}

// "%Y/%m/%d %H:%M:%S,"; a null date is an empty field, an invalid one
// "Invalid DateTime".
void AppendDate(std::string& out, const CPlannerTime& t);
void AppendQuoted(std::string& out, const std::string& s);
void AppendBare(std::string& out, const std::string& s);

// Reads an events line by a record's Fields table; fields missing at the end
// keep their values. A date that does not read is the current time (looked
// up once per line).
template <class R>
class Reader
{
public:
    Reader(R& r, const record::SplitLine& line) : m_r(r), m_line(line) {}

    void Text(const record::Field& f, std::string& s)
    {
        if (!m_line.Has(f.line))
            return;
        std::string_view v = m_line.At(f.line);
        if (f.style != record::Style::EventBody) {
            DecodeText(v, f.style == record::Style::EventQuoted, s);
            return;
        }
        if (!v.empty() && v.front() == '"')
            v.remove_prefix(1);
        if (!v.empty() && v.back() == '"')
            v.remove_suffix(1);
        UnescapeText(v, s);
    }
    void Int(const record::Field& f, int32_t& v)
    {
        if (m_line.Has(f.line))
            v = ViewToInt(m_line.At(f.line));
    }
    void Flag(const record::Field& f, int32_t& v)
    {
        if (m_line.Has(f.line))
            v = ViewToInt(m_line.At(f.line)) != 0 ? 1 : 0;
    }
    void Bool(const record::Field& f, int32_t& v) { Int(f, v); }
    void Date(const record::Field& f, CPlannerTime& t)
    {
        if (!m_line.Has(f.line) || ParseDateField(m_line.At(f.line), t))
            return;
        if (!m_haveNow) {
            m_now = CPlannerTime::GetCurrentTime();
            m_haveNow = true;
        }
        t = m_now;
    }
    // "|"-joined parts, each coded like a bare field.
    void List(const record::Field& f, std::vector<std::string>& list)
    {
        if (!m_line.Has(f.line))
            return;
        FieldSpan parts[CStringParser::kMaxFields];
        const int count = SplitSpans(m_line.At(f.line), '|', parts, CStringParser::kMaxFields);
        list.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            DecodeText(parts[i], false, list[static_cast<size_t>(i)]);
    }
    void Custom(const record::Field& f, const record::Hooks<R>& h) { record::ReadCustom(m_r, m_line, f, h); }

private:
    R& m_r;
    const record::SplitLine& m_line;
    CPlannerTime m_now;
    bool m_haveNow = false;
};

// Writes the fields of a record's table that are in the events line, each
// followed by a comma.
template <class R>
class Writer
{
public:
    Writer(const R& r, std::string& out) : m_r(r), m_out(out) {}

    void Text(const record::Field& f, const std::string& s)
    {
        if (f.line < 0)
            return;
        switch (f.style) {
        case record::Style::EventQuoted: AppendQuoted(m_out, s); break;
        case record::Style::EventBare: AppendBare(m_out, s); break;
        default:
            record::WriteText(m_out, s, f.style);
            m_out += ',';
            break;
        }
    }
    void Int(const record::Field& f, int32_t v)
    {
        if (f.line >= 0)
            AppendInt(m_out, v);
    }
    void Flag(const record::Field& f, int32_t v) { Int(f, v); }
    void Bool(const record::Field& f, int32_t v) { Int(f, v); }
    void Date(const record::Field& f, const CPlannerTime& t)
    {
        if (f.line >= 0)
            AppendDate(m_out, t);
    }
    void List(const record::Field& f, const std::vector<std::string>& list)
    {
        if (f.line < 0)
            return;
        for (size_t i = 0; i < list.size(); ++i) {
            if (i > 0)
                m_out += '|';
            AppendText(m_out, list[i], true);
        }
        m_out += ',';
    }
    void Custom(const record::Field& f, const record::Hooks<R>& h)
    {
        if (f.line < 0)
            return;
        if (h.write)
            h.write(m_r, m_out);
        m_out += ',';
    }

private:
    const R& m_r;
    std::string& m_out;
};

// The date fields of an events line that do not read as dates, as (field
// name, text) pairs.
template <class R>
class DateChecker
{
public:
    explicit DateChecker(const record::SplitLine& line) : m_line(line) {}
    std::vector<std::pair<std::string, std::string>> bad;

    template <class... T>
    void Text(const record::Field&, T&...) {}
    template <class... T>
    void Int(const record::Field&, T&...) {}
    template <class... T>
    void Flag(const record::Field&, T&...) {}
    template <class... T>
    void Bool(const record::Field&, T&...) {}
    template <class... T>
    void List(const record::Field&, T&...) {}
    void Custom(const record::Field&, const record::Hooks<R>&) {}
    template <class... T>
    void Date(const record::Field& f, T&...)
    {
        if (!m_line.Has(f.line))
            return;
        CPlannerTime t;
        const std::string_view text = m_line.At(f.line);
        if (!ParseDateField(text, t))
            bad.emplace_back(f.name, std::string(text));
    }

private:
    const record::SplitLine& m_line;
};

} // namespace EventLine
