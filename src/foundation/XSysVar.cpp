/*
 * Keeps a table of named text variables and expands "$(Name)" references in text. Set,
 * SetFormatted and LoadFromRegistry add or update entries, and GetValue reads them: it computes
 * CurDir, Launched, Date and Time itself and otherwise returns the stored text, expanded on
 * request. ExpandUpTo walks the text once and resolves each reference through a nested GetValue
 * call. The member depth counter is reset by GetValueTop and raised by DepthGuard, so a variable
 * that refers to itself ends as empty text. Contract does the reverse for paths, and the Save
 * methods write through the member key, which OpenKey must have opened.
 */
#include "foundation/XSysVar.h"

#include "foundation/Log.h"
#include "foundation/StringParser.h"
#include "foundation/XSystem.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Cuts text to at most max bytes without leaving half a UTF-8 character.
void CapUtf8(std::string& text, size_t max)
{
    if (text.size() <= max)
        return;
    text.resize(max);
    size_t lead = text.size();
    int back = 0;
    // Steps back over at most four continuation bytes (10xxxxxx) to reach the lead byte of the
    // last character.
    while (lead > 0 && back < 4 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) {
        --lead;
        ++back;
    }
    // Text made only of continuation bytes has no lead byte to judge and is left as cut.
    if (lead == 0)
        return;
    unsigned char c = static_cast<unsigned char>(text[lead - 1]);
    // Byte count the lead byte announces. For example, a cut leaving "\xE2\x82" finds lead 0xE2,
    // which needs 3 bytes while only 2 are present, so both bytes are dropped.
    size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (need > 1 && need > text.size() - (lead - 1))
        text.resize(lead - 1);
}

std::string VFormatCapped(const char* format, va_list args)
{
    // The measuring pass consumes a va_list, so it works on a copy and keeps args for the writing
    // pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A formatting error (negative) and an empty result both give empty text.
    if (n <= 0)
        return std::string();
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    std::string text(buf.data(), static_cast<size_t>(n));
    CapUtf8(text, CXSysVar::kMaxFormatted);
    return text;
}

std::string NowFormatted(const char* format)
{
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    char buf[64];
    // strftime returns 0 when the result does not fit the 64 bytes, which then gives empty text.
    size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

std::string CurrentDirectory()
{
    std::vector<char> buf(256);
    for (;;) {
        if (getcwd(buf.data(), buf.size()))
            return buf.data();
        // ERANGE means the buffer was too small. The buffer doubles (256, 512, ...) until the path
        // fits, and any other error gives empty text.
        if (errno != ERANGE)
            return std::string();
        buf.resize(buf.size() * 2);
    }
}

// Keeps the depth counter balanced on every way out of Expand.
struct DepthGuard
{
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    int& m_depth;
};

} // namespace

CXSysVar::CXSysVar()
{
    // The entries for the computed names only make them appear in GetVariables; GetValue answers
    // these names before it looks at stored values.
    Add("CurDir", "");
    Add("Launched", "");
    Add("Date", "");
    Add("Time", "");
}

std::string CXSysVar::NormaliseName(const std::string& name)
{
    std::string n = name;
    if (!n.empty() && n[0] == '$')
        n.erase(0, 1);
    // "$(DataDir)" becomes "DataDir". An unclosed "(DataDir" still loses its "(".
    if (!n.empty() && n[0] == '(') {
        n.erase(0, 1);
        if (!n.empty() && n.back() == ')')
            n.pop_back();
    }
    return n;
}

CXSysVarObj* CXSysVar::Add(const std::string& name, const std::string& value)
{
    // The table holds the pointer. Because duplicates are not checked, Find returns the earlier of
    // two entries with the same name.
    auto* obj = new CXSysVarObj(NormaliseName(name), value);
    m_variables.Add(obj);
    return obj;
}

CXSysVarObj* CXSysVar::Find(const std::string& name) const
{
    const std::string n = NormaliseName(name);
    // The comparison is case-sensitive, unlike the computed names in GetValue. Null slots are
    // skipped.
    for (CXSysVarObj* obj : m_variables)
        if (obj && obj->m_sName == n)
            return obj;
    return nullptr;
}

void CXSysVar::Set(const std::string& name, const std::string& value)
{
    const std::string n = NormaliseName(name);
    if (EqualsNoCase(n, "CurDir")) {
        std::string dir = value;
        for (char& c : dir)
            if (c == '\\')
                c = '/';
        // Backslashes are turned into "/" before chdir. A failure is only logged, and in either
        // case nothing is stored.
        if (chdir(dir.c_str()) != 0)
            CLog::Instance().Write("Error: cannot change to folder %s: %s\n", dir.c_str(), std::strerror(errno));
        return;
    }
    if (CXSysVarObj* obj = Find(n))
        obj->m_sValue = value;
    else
        Add(n, value);
}

void CXSysVar::SetFormatted(const std::string& name, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string value = VFormatCapped(format, args);
    va_end(args);
    Set(name, value);
}

void CXSysVar::LoadFromRegistry(const std::string& name, const char* defaultFormat, ...)
{
    va_list args;
    va_start(args, defaultFormat);
    std::string value = VFormatCapped(defaultFormat, args);
    va_end(args);
    const std::string n = NormaliseName(name);
    // The stored setting replaces the default only when the key is open and the read succeeds. It
    // is capped to the same 511 bytes.
    if (m_key.IsOpen()) {
        std::string stored;
        if (m_key.ReadAsText(n, stored)) {
            CapUtf8(stored, kMaxFormatted);
            value = stored;
        }
    }
    Set(n, value);
}

std::string CXSysVar::GetValue(const std::string& name, bool expand)
{
    const std::string n = NormaliseName(name);
    if (EqualsNoCase(n, "curdir"))
        return CurrentDirectory();
    if (EqualsNoCase(n, "launched"))
        return CXSystem::GetLaunchFolder();
    if (EqualsNoCase(n, "Date"))
        return NowFormatted("%d/%m/%Y");
    if (EqualsNoCase(n, "Time"))
        return NowFormatted("%H:%M:%S");
    const CXSysVarObj* obj = Find(n);
    // "###" shows an unknown name inside expanded text, so "$(Nope)x" expands to "###x".
    if (!obj)
        return "###";
    return expand ? Expand(obj->m_sValue, false) : obj->m_sValue;
}

std::string CXSysVar::GetValueTop(const std::string& name, bool expand)
{
    // Starts a fresh nesting count; GetValue alone continues the count of the expansion in
    // progress.
    m_iDepth = 0;
    return GetValue(name, expand);
}

int CXSysVar::GetInt(const std::string& name)
{
    return AtoI(GetValueTop(name, true));
}

std::string CXSysVar::Expand(const std::string& text, bool pathMode)
{
    return ExpandUpTo(text, pathMode, kMaxExpanded, nullptr);
}

std::string CXSysVar::ExpandPath(const std::string& text)
{
    bool cut = false;
    std::string out = ExpandUpTo(text, true, kMaxPath, &cut);
    // cut is set when the output passed kMaxPath or input was left unread, and an empty result is
    // returned instead of a shortened path.
    return cut ? std::string() : out;
}

std::string CXSysVar::EscapeLiteral(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        // "a$b" becomes "a$$b", which expansion turns back into "a$b".
        if (c == '$')
            out += '$';
    }
    return out;
}

std::string CXSysVar::ExpandUpTo(const std::string& text, bool pathMode, size_t limit, bool* cut)
{
    // The depth is checked before the guard raises it, so the innermost level of a
    // self-referencing chain returns empty text.
    if (m_iDepth > kMaxDepth)
        return std::string();
    DepthGuard guard(m_iDepth);

    // The output may run one character over the limit while it is built, so
    // that the final cut can tell a whole character from a partial one.
    std::string out;
    // Copies at most limit + 1 - out.size() characters, so out grows at most one character past
    // limit.
    auto append = [&](const std::string& s) { out.append(s, 0, limit + 1 - out.size()); };

    const size_t len = text.size();
    size_t i = 0;
    // Once out passes limit the loop stops, the rest of the input stays unread, and i < len later
    // marks the result as cut.
    while (i < len && out.size() <= limit) {
        char c = text[i];
        if (c != '$' || i + 1 >= len) {
            out += c;
            ++i;
            continue;
        }
        if (text[i + 1] == '$') {
            out += '$';
            i += 2;
            continue;
        }
        // A "$" not followed by "(" or "$" is copied as is, so "$x" stays "$x"; a "$" at the very
        // end is also kept.
        if (text[i + 1] != '(') {
            out += c;
            ++i;
            continue;
        }
        i += 2;
        size_t start = i;
        // Names are letters and digits only. "$(Dir.x)" reads the name "Dir" and copies ".x)"
        // literally, and a missing ")" is tolerated.
        while (i < len && IsNameChar(text[i]))
            ++i;
        std::string name = text.substr(start, i - start);
        if (i < len && text[i] == ')')
            ++i;
        // In path mode a separator after the reference is swallowed because a "/" is added after
        // the value. For value "/d", both "$(D)/a" and "$(D)a" give "/d/a".
        if (pathMode && i < len && IsSeparator(text[i]))
            ++i;
        // "$()" vanishes completely. A "$(" before a character that is not a name character drops
        // only the "$(".
        if (name.empty())
            continue;
        append(GetValue(name, true));
        if (pathMode && (out.empty() || !IsSeparator(out.back())))
            out += '/';
    }
    if (cut != nullptr)
        *cut = out.size() > limit || i < len;
    // Removes the extra character and any partial UTF-8 character left at the end.
    CapUtf8(out, limit);
    return out;
}

std::string CXSysVar::Contract(const std::string& text, const std::string& name)
{
    const std::string n = NormaliseName(name);
    const std::string value = GetValueTop(n, true);
    // An empty value would match at every position, so the text is returned unchanged.
    if (value.empty())
        return text;
    const bool valueEndsFolder = IsSeparator(value.back());
    // The search advances by one, so overlapping matches are tried. With value "/home/a", the text
    // "/home/ab/x" is not changed, while "/home/a/x" becomes "$(Name)/x".
    for (size_t pos = text.find(value); pos != std::string::npos; pos = text.find(value, pos + 1)) {
        size_t end = pos + value.size();
        if (valueEndsFolder || end == text.size() || IsSeparator(text[end]))
            return text.substr(0, pos) + "$(" + n + ")" + text.substr(end);
    }
    return text;
}

bool CXSysVar::SaveString(const std::string& name)
{
    if (!m_key.IsOpen())
        return false;
    const std::string n = NormaliseName(name);
    // The raw value is written, so references stay unexpanded in the stored setting.
    return m_key.WriteString(n, GetValueTop(n, false));
}

bool CXSysVar::SaveInt(const std::string& name)
{
    if (!m_key.IsOpen())
        return false;
    const std::string n = NormaliseName(name);
    // Negative numbers wrap, so -1 is written as 0xFFFFFFFF.
    return m_key.WriteDword(n, static_cast<uint32_t>(GetInt(n)));
}

bool CXSysVar::OpenKey(const std::string& path, XRegRoot defaultRoot)
{
    return m_key.OpenPath(path, defaultRoot, XRegAccess::All);
}

void CXSysVar::CloseKey()
{
    if (m_key.IsOpen())
        m_key.Close();
}
