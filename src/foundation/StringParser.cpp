/*
 * String helpers for splitting, path parts, escaping and locale-independent numbers. CStringParser
 * holds a text and the fields of its last Split; each path accessor re-runs SplitPath on the
 * current text, so none of them caches a result. UnescapeText reads back the escapes EscapeText
 * writes, letting text with quotes, slashes and line breaks sit on one line. StrToD, AtoF and
 * StrFormat read and write numbers in the "C" locale whatever locale the process uses.
 */
#include "foundation/StringParser.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

int CStringParser::Split(const char* separators)
{
    m_fields.clear();
    FieldSpan spans[kMaxFields];
    // '\0' is rejected explicitly because strchr would find the separator string's terminator.
    auto isSep = [separators](char c) { return c != '\0' && std::strchr(separators, c) != nullptr; };
    // The spans point into m_text and are copied into strings at once, so later changes to m_text
    // leave the fields alone. At most kMaxFields spans are collected.
    const int n = SplitSpans(m_text, isSep, spans, kMaxFields);
    m_fields.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        m_fields.emplace_back(spans[i].p, spans[i].n);
    return n;
}

std::string CStringParser::GetField(int i) const
{
    // An index out of range gives the same empty string as an empty field.
    if (i < 0 || i >= GetCount())
        return std::string();
    return m_fields[static_cast<size_t>(i)];
}

void CStringParser::StripQuotes()
{
    ::StripQuotes(m_text);
}

void CStringParser::EscapeText()
{
    m_text = ::EscapeText(m_text);
}

void CStringParser::SplitPath(std::string& drive, std::string& folder, std::string& name, std::string& ext) const
{
    std::string p = m_text;
    drive.clear();
    // A drive is a letter and a colon, split off first. Example: "C:\dir\a.tar.gz" gives drive
    // "C:", folder "\dir\", name "a.tar" and extension ".gz" with its dot; ".profile" gives an
    // empty name.
    if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
        drive = p.substr(0, 2);
        p = p.substr(2);
    }
    size_t slash = p.find_last_of("/\\");
    std::string file;
    if (slash == std::string::npos) {
        folder.clear();
        file = p;
    } else {
        folder = p.substr(0, slash + 1);
        file = p.substr(slash + 1);
    }
    size_t dot = file.find_last_of('.');
    if (dot == std::string::npos) {
        name = file;
        ext.clear();
    } else {
        name = file.substr(0, dot);
        ext = file.substr(dot);
    }
}

std::string CStringParser::ReplaceExtension(const std::string& newExt) const
{
    std::string drive, folder, name, ext;
    SplitPath(drive, folder, name, ext);
    std::string e = newExt;
    // A missing dot is added, and an empty newExt drops the extension. Example: "a.txt" with "csv"
    // gives "a.csv".
    if (!e.empty() && e[0] != '.')
        e = "." + e;
    return drive + folder + name + e;
}

std::string CStringParser::ReplaceFileName(const std::string& nameWithExt) const
{
    std::string drive, folder, name, ext;
    SplitPath(drive, folder, name, ext);
    return drive + folder + nameWithExt;
}

std::string CStringParser::GetFolder(bool withTrailingSeparator) const
{
    std::string drive, folder, name, ext;
    SplitPath(drive, folder, name, ext);
    std::string r = drive + folder;
    // A lone separator such as "/" stays; "C:\" has size 3 and becomes "C:".
    if (!withTrailingSeparator && !folder.empty() && r.size() > 1 && (r.back() == '/' || r.back() == '\\'))
        r.pop_back();
    return r;
}

std::string CStringParser::GetFileNameWithExt() const
{
    std::string drive, folder, name, ext;
    SplitPath(drive, folder, name, ext);
    return name + ext;
}

std::string CStringParser::GetFileName() const
{
    std::string drive, folder, name, ext;
    SplitPath(drive, folder, name, ext);
    return name;
}

std::string CStringParser::GetExtension() const
{
    std::string drive, folder, name, ext;
    SplitPath(drive, folder, name, ext);
    return ext;
}

void StripQuotes(std::string& text)
{
    // At most one quote is removed from each end, independently; a text of just '"' becomes empty.
    if (!text.empty() && text.front() == '"')
        text.erase(0, 1);
    if (!text.empty() && text.back() == '"')
        text.pop_back();
}

std::string EscapeText(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8 + 8);
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '/': out += "\\x2F"; break;
        case '\\': out += "\\\\"; break;
        case 'h':
        case 'H':
            // i + 5 <= n guarantees the four following characters exist; i += 4 and the loop's ++i
            // skip all of "http:". Any letter case matches, but UnescapeText restores lowercase
            // "http:".
            if (i + 5 <= n && (text[i + 1] == 't' || text[i + 1] == 'T') && (text[i + 2] == 't' || text[i + 2] == 'T') &&
                (text[i + 3] == 'p' || text[i + 3] == 'P') && text[i + 4] == ':') {
                out += "\\h";
                i += 4;
            } else {
                out += c;
            }
            break;
        default: out += c; break;
        }
    }
    return out;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string UnescapeText(const std::string& text)
{
    std::string out;
    UnescapeText(std::string_view(text), out);
    return out;
}

void UnescapeText(std::string_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c == '\\') {
            if (i + 1 >= n)
                break; // a backslash at the very end is dropped
            char e = text[++i];
            switch (e) {
            case 'n':
            case 'N': out += '\n'; break;
            case 'r':
            case 'R': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'h': out += "http:"; break;
            case 'x':
                // \x needs two hex digits, otherwise the 'x' alone is kept and the following
                // characters are read as plain text. Example: "\x2F" gives '/'. 'N' and 'R' are
                // accepted in either case, 't' only in lowercase.
                if (i + 2 < n && HexDigitValue(text[i + 1]) >= 0 && HexDigitValue(text[i + 2]) >= 0) {
                    out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
                    i += 2;
                } else {
                    out += e;
                }
                break;
            default: out += e; break;
            }
        } else if (static_cast<unsigned char>(c) >= ' ') {
            out += c;
        }
        // unescaped control characters are dropped
    }
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    // Unequal lengths return before any character is compared.
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

int CompareNoCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ca = std::tolower(static_cast<unsigned char>(a[i]));
        int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // With an equal common part, the shorter string sorts first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string ToLowerAscii(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

long long AtoI64(const std::string& text)
{
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    bool neg = false;
    if (*p == '+' || *p == '-')
        neg = *p++ == '-';
    unsigned long long v = 0;
    // The limit is one higher for a negative sign so that LLONG_MIN can be reached. A text with no
    // digits gives 0.
    const unsigned long long limit = static_cast<unsigned long long>(LLONG_MAX) + (neg ? 1 : 0);
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + static_cast<unsigned>(*p - '0');
        if (v > limit) {
            v = limit;
            while (*p >= '0' && *p <= '9')
                ++p;
            break;
        }
        ++p;
    }
    if (neg)
        return v == static_cast<unsigned long long>(LLONG_MAX) + 1 ? LLONG_MIN : -static_cast<long long>(v);
    return static_cast<long long>(v);
}

int AtoI(const std::string& text)
{
    long long v = AtoI64(text);
    // Values outside int are clamped to INT_MAX or INT_MIN rather than truncated.
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

namespace {

// The window toolkit sets the whole C library to the user's locale, where a
// decimal comma would turn a stored "1.50" into 1 and write "1,50".
locale_t CLocale()
{
    // Created once and shared; when newlocale fails it is null, and the callers fall back to the
    // current locale.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Formats and parses in the "C" locale on this thread while it lives.
class CCNumbers
{
public:
    // uselocale changes only the calling thread and returns the locale in force before, which the
    // destructor restores.
    CCNumbers() : m_previous(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr)) {}
    ~CCNumbers()
    {
        if (m_previous)
            uselocale(m_previous);
    }
    CCNumbers(const CCNumbers&) = delete;
    CCNumbers& operator=(const CCNumbers&) = delete;

private:
    locale_t m_previous;
};

} // namespace

double StrToD(const char* text, char** end)
{
    // strtod_l always reads "." as the decimal point, whatever the current locale.
    if (const locale_t c = CLocale())
        return strtod_l(text, end, c);
    return std::strtod(text, end);
}

double AtoF(const std::string& text)
{
    return StrToD(text.c_str(), nullptr);
}

std::string StrFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // Two vsnprintf passes are needed, one to measure and one to write, and a va_list can be
    // consumed only once, hence the copy.
    va_copy(copy, args);
    // Declared before the first pass so that both the measurement and the writing use the "C"
    // locale.
    const CCNumbers numbers;
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    // A format error (negative n) or empty output gives an empty string; n + 1 leaves room for the
    // terminator vsnprintf writes.
    if (n > 0) {
        out.resize(static_cast<size_t>(n));
        std::vsnprintf(out.data(), static_cast<size_t>(n) + 1, format, args);
    }
    va_end(args);
    return out;
}
