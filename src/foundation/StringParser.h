#pragma once

// Splitting record lines into fields, the escaping of free texts, and the
// path operations shared by every record and file class.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A field's place in the text it was split from.
struct FieldSpan
{
    const char* p;
    size_t n;
    operator std::string_view() const { return std::string_view(p, n); }
};

// The splitting rules of every record line, for CStringParser and for the
// events line, which reads its fields as views without allocating. Quoted
// ("...") and bracketed ((...)) parts keep separators; quotes and brackets
// stay in the field. Leading blanks and tabs of a field are dropped, trailing
// ones kept; a line feed or NUL ends the text; at most maxFields fields.
// isSeparator(c) tells whether c separates fields. Returns the field count.
template <class IsSeparator>
int SplitSpans(std::string_view text, IsSeparator isSeparator, FieldSpan* out, int maxFields)
{
    const size_t n = text.size();
    const char* s = text.data();
    size_t i = 0;
    int count = 0;
    while (count < maxFields) {
        while (i < n && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        if (i >= n || s[i] == '\n' || s[i] == '\0')
            break;
        const size_t start = i;
        char closer = 0;
        bool endOfText = false;
        while (true) {
            if (i >= n || s[i] == '\n' || s[i] == '\0') {
                endOfText = true;
                break;
            }
            const char c = s[i];
            if (closer) {
                if (c == closer)
                    closer = 0;
            } else if (c == '"') {
                closer = '"';
            } else if (c == '(') {
                closer = ')';
            } else if (isSeparator(c)) {
                break;
            }
            ++i;
        }
        out[count++] = FieldSpan {s + start, i - start};
        if (endOfText)
            break;
        ++i; // past the separator
    }
    return count;
}

// The same with one separator character.
inline int SplitSpans(std::string_view text, char separator, FieldSpan* out, int maxFields)
{
    return SplitSpans(text, [separator](char c) { return c == separator; }, out, maxFields);
}

class CStringParser
{
public:
    static constexpr int kMaxFields = 255;

    CStringParser() = default;
    explicit CStringParser(const std::string& text) : m_text(text) {}

    void Set(const std::string& text)
    {
        m_text = text;
        m_fields.clear();
    }
    const std::string& GetText() const { return m_text; }

    // Splits at any of the separator characters by the rules of SplitSpans;
    // at most kMaxFields fields. Returns the field count.
    int Split(const char* separators);
    // Split at blank, tab and comma.
    int SplitWords() { return Split(" \t,"); }
    int GetCount() const { return static_cast<int>(m_fields.size()); }
    // Field i, or empty text when i is not below the count.
    std::string GetField(int i) const;
    const std::vector<std::string>& Fields() const { return m_fields; }

    void StripQuotes();
    void EscapeText();

    // --- the text taken as a path ("/" and "\" both separate) ---
    // Drive ("C:" or empty), folder (with its trailing separator), file name, extension (with dot).
    void SplitPath(std::string& drive, std::string& folder, std::string& name, std::string& ext) const;
    std::string ReplaceExtension(const std::string& ext) const;
    std::string ReplaceFileName(const std::string& nameWithExt) const;
    std::string GetFolder(bool withTrailingSeparator = true) const;
    std::string GetFileNameWithExt() const;
    std::string GetFileName() const;
    std::string GetExtension() const;

private:
    std::string m_text;
    std::vector<std::string> m_fields;
};

// If the text begins with a double quote it is dropped; then a final one too.
void StripQuotes(std::string& text);
std::string EscapeText(const std::string& text);
std::string UnescapeText(const std::string& text);
// The same, written into `out` (replacing its content) without a temporary.
void UnescapeText(std::string_view text, std::string& out);
// The value of a hexadecimal digit of either letter case; -1 for any other
// character.
int HexDigitValue(char c);

// Case-insensitive ASCII comparison helpers used by name lookups.
bool EqualsNoCase(const std::string& a, const std::string& b);
int CompareNoCase(const std::string& a, const std::string& b);
std::string ToLowerAscii(std::string s);
bool EndsWithNoCase(const std::string& text, const std::string& suffix);
bool StartsWithNoCase(const std::string& text, const std::string& prefix);
// Decimal integer at the start of the text, as atoi reads it (0 when none;
// saturates instead of overflowing).
int AtoI(const std::string& text);
long long AtoI64(const std::string& text);
// Floating number at the start, as atof reads it in the "C" locale: files
// and commands write a point whatever language the desktop speaks.
double AtoF(const std::string& text);
// strtod in the "C" locale.
double StrToD(const char* text, char** end);
// printf into a std::string, of any length; numbers in the "C" locale.
std::string StrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
