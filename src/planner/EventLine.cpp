#include "planner/EventLine.h"

#include "foundation/TextCodec.h"

namespace EventLine {

namespace {

// ---------------------------------------------------------------------------
// Text fields other than Body. The line format has no escaping for them, so a
// double quote, a comma, a bracket or a line break used to shift or cut the
// fields. Only those characters are written as "\xNN", and a reader decodes
// only the codes written here, so older files read exactly as before and an
// older reader at worst shows the code literally.

bool IsCodedByte(int b)
{
    return b <= 0x20 || b == '"' || b == '(' || b == ',' || b == '/' || b == '\\';
}

// The byte a "\xNN" at s[i] stands for, or -1 when it is not one of ours.
int CodedByteAt(std::string_view s, size_t i)
{
    if (s.size() < 4 || i > s.size() - 4 || s[i] != '\\' || s[i + 1] != 'x')
        return -1;
    const int hi = HexDigitValue(s[i + 2]);
    const int lo = HexDigitValue(s[i + 3]);
    if (hi < 0 || lo < 0)
        return -1;
    const int b = hi * 16 + lo;
    return IsCodedByte(b) ? b : -1;
}

} // namespace

void DecodeCodes(std::string_view v, std::string& out)
{
    out.clear();
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const int b = v[i] == '\\' ? CodedByteAt(v, i) : -1;
        if (b >= 0) {
            out += static_cast<char>(b);
            i += 3;
        } else {
            out += v[i];
        }
    }
}

namespace {

const char kHex[] = "0123456789ABCDEF";

void AppendHex(std::string& out, unsigned char c)
{
    const char code[4] = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    out.append(code, 4);
}

// 1: always coded; 2: coded only in bare fields; 3: depends on the neighbours.
struct TextCodeTable
{
    unsigned char kind[256] {};
    TextCodeTable()
    {
        for (int c = 0; c < 0x20; ++c)
            kind[c] = 1;
        // A tab inside quotes breaks nothing and is written as it is; only
        // a bare field, whose leading blanks the splitter drops, codes it.
        kind[static_cast<unsigned char>('\t')] = 2;
        kind[static_cast<unsigned char>('"')] = 1;
        kind[static_cast<unsigned char>(',')] = 2;
        kind[static_cast<unsigned char>('(')] = 2;
        kind[static_cast<unsigned char>(' ')] = 3;
        kind[static_cast<unsigned char>('/')] = 3;
        kind[static_cast<unsigned char>('\\')] = 3;
    }
};
const TextCodeTable kTextCodes;

// A line that is not UTF-8 is read as Windows-1252 as a whole: one field
// with a stray byte (from an old calendar, say) would spoil the letters of
// every other field. Such a field is written in its Windows-1252 reading.
const std::string& AsUtf8(const std::string& text, std::string& repaired)
{
    if (IsValidUtf8(text))
        return text;
    repaired = Cp1252ToUtf8(text);
    return repaired;
}

} // namespace

void AppendText(std::string& out, const std::string& text, bool bare)
{
    std::string repaired;
    const std::string& s = AsUtf8(text, repaired);
    const size_t n = s.size();
    const char* p = s.data();
    size_t i = 0;
    while (i < n) {
        // Copy the run of bytes that need no thought in one go.
        size_t run = i;
        while (run < n && kTextCodes.kind[static_cast<unsigned char>(p[run])] == 0)
            ++run;
        out.append(p + i, run - i);
        i = run;
        if (i >= n)
            break;
        const unsigned char c = static_cast<unsigned char>(p[i]);
        bool code = false;
        switch (kTextCodes.kind[c]) {
        case 1: code = true; break;
        case 2:
            // A "(" opens a bracketed part that runs to the next ")"; one
            // closed within the field (as in "$(IconDir)") is harmless.
            code = bare && (c != '(' || s.find(')', i + 1) == std::string::npos);
            break;
        default:
            if (c == ' ')
                code = bare && i == 0; // the splitter drops a field's leading blanks
            else if (c == '/')
                code = i > 0 && p[i - 1] == '/'; // "//" would start a comment
            else
                code = CodedByteAt(s, i) >= 0; // keep a literal "\xNN" literal
            break;
        }
        if (code)
            AppendHex(out, c);
        else
            out += static_cast<char>(c);
        ++i;
    }
}

// Body: the shared text escaping, except that a double quote is written as
// "\x22" (a backslash before a quote does not stop the field splitter from
// taking the quote as the end of the quoted part, so a comma after an odd
// quote split the Body), plus "\xNN" for the control characters the
// unescaping would otherwise drop (tabs and the like).
void AppendBody(std::string& out, const std::string& text)
{
    std::string repaired;
    const std::string& s = AsUtf8(text, repaired);
    const size_t n = s.size();
    const char* p = s.data();
    for (size_t i = 0; i < n; ++i) {
        const char c = p[i];
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\x22"; break;
        case '/': out += "\\x2F"; break;
        case '\\': out += "\\\\"; break;
        case 'h':
        case 'H':
            if (i + 5 <= n && (p[i + 1] == 't' || p[i + 1] == 'T') && (p[i + 2] == 't' || p[i + 2] == 'T') &&
                (p[i + 3] == 'p' || p[i + 3] == 'P') && p[i + 4] == ':') {
                out += "\\h";
                i += 4;
            } else {
                out += c;
            }
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                AppendHex(out, static_cast<unsigned char>(c));
            else
                out += c;
            break;
        }
    }
}

// "%Y/%m/%d %H:%M:%S,". The year always has four digits so that early years
// read back; a null date is an empty field, an invalid one "Invalid DateTime".
void AppendDate(std::string& out, const CPlannerTime& t)
{
    if (t.IsNull()) {
        out += ',';
        return;
    }
    char b[20];
    if (!t.FormatFixed(b, '/')) {
        out += "Invalid DateTime,";
        return;
    }
    b[19] = ',';
    out.append(b, 20);
}

void AppendQuoted(std::string& out, const std::string& s)
{
    out += '"';
    AppendText(out, s, false);
    out += "\",";
}

void AppendBare(std::string& out, const std::string& s)
{
    AppendText(out, s, true);
    out += ',';
}


} // namespace EventLine
