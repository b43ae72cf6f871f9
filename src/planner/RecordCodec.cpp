/*
 * Implements the text helpers the record visitors share: field decoding and encoding by Style,
 * dates, reals, "|"-joined lists, seven-value day lists and the error logger. Reading and writing
 * are paired by Style, so a field written with one style must be read with the same one.
 */
#include "planner/RecordCodec.h"

#include "planner/EventLine.h"

#include <cstdio>

namespace record {

int ReadInt(std::string_view text)
{
    return EventLine::ViewToInt(text);
}

std::string ReadText(std::string_view text, Style style)
{
    std::string s;
    switch (style) {
    case Style::Plain: s.assign(text.data(), text.size()); break;
    case Style::Quoted:
        s.assign(text.data(), text.size());
        StripQuotes(s);
        break;
    case Style::Escaped: s = CFileObject::DecodeField(std::string(text), true, true); break;
    case Style::EventQuoted: EventLine::DecodeText(text, true, s); break;
    case Style::EventBare: EventLine::DecodeText(text, false, s); break;
    case Style::EventBody:
        // At most one quote is dropped from each end before unescaping, so an unquoted value reads
        // too.
        if (!text.empty() && text.front() == '"')
            text.remove_prefix(1);
        if (!text.empty() && text.back() == '"')
            text.remove_suffix(1);
        UnescapeText(text, s);
        break;
    }
    return s;
}

CPlannerTime ReadDate(std::string_view text)
{
    CPlannerTime t;
    // An empty field, one starting with '@', one that does not parse and an invalid date all
    // become the current time.
    if (text.empty() || text[0] == '@' || !t.ParseDateTime(std::string(text)) || !t.IsValid())
        t = CPlannerTime::GetCurrentTime();
    return t;
}

void WriteText(std::string& out, const std::string& s, Style style)
{
    switch (style) {
    case Style::Plain: out += s; break;
    case Style::Quoted:
        out += '"';
        out += s;
        out += '"';
        break;
    case Style::Escaped:
        out += '"';
        out += EscapeText(s);
        out += '"';
        break;
    case Style::EventQuoted:
        out += '"';
        EventLine::AppendText(out, s, false);
        out += '"';
        break;
    case Style::EventBare: EventLine::AppendText(out, s, true); break;
    case Style::EventBody:
        out += '"';
        EventLine::AppendBody(out, s);
        out += '"';
        break;
    }
}

void WriteDate(std::string& out, const CPlannerTime& t, const char* format)
{
    // A null format writes the full date and the time to the second.
    out += t.Format(format != nullptr ? format : "%Y/%m/%d %H:%M:%S");
}

void WriteReal(std::string& out, double v, int precision)
{
    out += StrFormat("%.*f", precision, v);
}

std::vector<std::string> SplitList(std::string_view text)
{
    FieldSpan parts[CStringParser::kMaxFields];
    // At most kMaxFields parts are taken.
    const int n = SplitSpans(text, '|', parts, CStringParser::kMaxFields);
    std::vector<std::string> list;
    list.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        list.emplace_back(parts[i].p, parts[i].n);
    return list;
}

std::string JoinList(const std::vector<std::string>& list)
{
    std::string s;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i)
            s += '|';
        s += list[i];
    }
    return s;
}

void SplitDays(std::string_view text, std::array<int32_t, 7>& days)
{
    FieldSpan parts[CStringParser::kMaxFields];
    const int n = SplitSpans(text, '|', parts, CStringParser::kMaxFields);
    // Only the first seven parts are read, and missing days keep their values. "1|0|1" sets days 0
    // to 2 only.
    for (int i = 0; i < n && i < 7; ++i)
        days[static_cast<size_t>(i)] = ReadInt(parts[i]);
}

std::string JoinDays(const std::array<int32_t, 7>& days)
{
    std::string s;
    for (size_t i = 0; i < days.size(); ++i) {
        if (i)
            s += '|';
        s += std::to_string(days[i]);
    }
    return s;
}

bool TakeReal(double v, Bad bad, float& out)
{
    // NaN is always refused. Infinity is refused unless bad is Bad::Clamp, in which case it
    // becomes plus or minus 1e6. Finite values are clamped too, so 2.5e7 is stored as 1e6.
    if (std::isnan(v) || (bad != Bad::Clamp && !std::isfinite(v)))
        return false;
    out = static_cast<float>(std::fmax(std::fmin(v, 1e6), -1e6));
    return true;
}

bool Failed(const char* what, const CFileObject& record, const char* reason)
{
    // Always returns false, so LoadRow and SaveRow can return its result directly.
    CLog::Instance().Write("Error: %s %s: %s\n", what, record.m_sTableName.c_str(), reason);
    return false;
}

} // namespace record
