/*
 * Parses a subcommand's arguments into positional words and option values, reads the two date
 * forms the program accepts, and quotes text for CSV, JSON and the plain text table. JsonString
 * and TextCell both walk text with Utf8Length, which accepts only well-formed sequences, so a
 * malformed byte becomes U+FFFD in JSON and "\xNN" in a table cell. OutputError is a single
 * process-wide slot that the output buffer writes and other code can read.
 */
#include "cli/CliSupport.h"

#include "foundation/StringParser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace cli {

// Words shorter than two characters or not starting with '-' are positional, so a lone "-" is one;
// after "--" every word is positional. A value may be the next word even if it starts with '-':
// "--view -1" stores "-1". A repeated flag still stores the single value "1", while a valued
// option keeps every value in order.
Arguments::Arguments(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                     const std::vector<std::string>& flags)
{
    auto known = [](const std::vector<std::string>& list, const std::string& n) {
        return std::find(list.begin(), list.end(), n) != list.end();
    };
    bool onlyPositional = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (onlyPositional || a.size() < 2 || a[0] != '-') {
            m_positional.push_back(a);
            continue;
        }
        if (a == "--") {
            onlyPositional = true;
            continue;
        }
        if (a == "-h" || a == "--help") {
            m_help = true;
            continue;
        }
        // Any other single-dash word, such as "-v", is refused here rather than read as a
        // positional.
        if (a.rfind("--", 0) != 0)
            throw UsageError("unknown option '" + a + "'");
        std::string name = a.substr(2);
        std::string value;
        bool hasValue = false;
        if (size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        if (known(flags, name)) {
            if (hasValue)
                throw UsageError("option '--" + name + "' takes no value");
            m_values[name] = {"1"};
        } else if (known(valued, name)) {
            if (!hasValue) {
                if (i + 1 >= args.size())
                    throw UsageError("option '--" + name + "' needs a value");
                value = args[++i];
            }
            m_values[name].push_back(value);
        } else {
            throw UsageError("unknown option '--" + name + "'");
        }
    }
}

std::string Arguments::Get(const std::string& name, const std::string& def) const
{
    auto it = m_values.find(name);
    // Returns the last value, so "--view 1 --view 2" gives "2".
    return it == m_values.end() || it->second.empty() ? def : it->second.back();
}

std::vector<std::string> Arguments::GetAll(const std::string& name) const
{
    auto it = m_values.find(name);
    return it == m_values.end() ? std::vector<std::string>() : it->second;
}

int& OutputError()
{
    static int error = 0;
    return error;
}

// %4d would skip leading spaces and take a sign, so the check that the first character is a digit
// refuses " 2" or "+2". %2d also takes one digit, so a month or day of one digit passes as long as
// the whole text is at least 8 characters long. s1 == s2 refuses mixed separators. %n with the
// length check refuses anything after the day.
CPlannerTime ParseDateArgument(const std::string& text, const std::string& option)
{
    int y = 0, m = 0, d = 0;
    char s1 = 0, s2 = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d%n", &y, &s1, &m, &s2, &d, &used) == 5 &&
        used == static_cast<int>(text.size()) && s1 == s2 && (s1 == '-' || s1 == '/') && text.size() >= 8 &&
        std::isdigit(static_cast<unsigned char>(text[0]))) {
        // CPlannerTime decides the calendar check, so a 13th month or a day past the month's end
        // fails through IsValid and ends in the same UsageError.
        CPlannerTime t(y, m, d);
        if (t.IsValid())
            return t;
    }
    throw UsageError("bad date '" + text + "' for " + option + " (use YYYY-MM-DD or YYYY/MM/DD)");
}

// Embedded quotes are doubled inside the added quotes: a"b becomes "a""b", while plain text is
// returned unchanged.
std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

namespace {

// Length of the well-formed UTF-8 sequence at text[i], or 0 when the byte
// there does not start one (overlong forms and surrogates included).
size_t Utf8Length(const std::string& text, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80)
        return 1;
    size_t n;
    unsigned lo = 0x80, hi = 0xBF;
    // Lead bytes 0xC0 and 0xC1 fall to the final else because they could only give overlong
    // two-byte forms.
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // Narrowing the second byte refuses overlong three-byte forms (after 0xE0) and UTF-16
        // surrogates (after 0xED).
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        // The same narrowing refuses overlong four-byte forms (after 0xF0) and code points above
        // U+10FFFF (after 0xF4); lead bytes above 0xF4 return 0.
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else
        return 0;
    // A sequence cut off by the end of the text counts as malformed, which keeps the byte reads
    // below in range.
    if (i + n > text.size())
        return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi)
        return 0;
    for (size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return n;
}

} // namespace

std::string TextCell(const std::string& text)
{
    if (text.empty())
        return "-";
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t n = Utf8Length(text, i);
        // U+0080..U+009F are the C1 controls (0xC2 0x80..0x9F).
        const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        // A malformed byte is escaped alone and scanning resumes at the next byte. A control
        // character is escaped with all its bytes: a tab becomes "\x09" and U+0085 becomes
        // "\xC2\x85".
        if (n == 0 || c < 0x20 || c == 0x7F || c1) {
            const size_t bytes = n == 0 ? 1 : n;
            for (size_t k = 0; k < bytes; ++k)
                out += StrFormat("\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(text[i + k])));
            i += bytes;
            continue;
        }
        out.append(text, i, n);
        i += n;
    }
    return out;
}

// Counts every byte that is not a 10xxxxxx continuation byte. It does not look at character
// widths, so a wide East Asian character still counts as one column.
size_t DisplayWidth(const std::string& text)
{
    size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Valid multibyte sequences are copied as they are; i moves to the sequence's last byte,
        // and the loop's ++i steps past it.
        if (c >= 0x80) {
            const size_t n = Utf8Length(text, i);
            if (n == 0) {
                out += "\\ufffd";
            } else {
                out.append(text, i, n);
                i += n - 1;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20)
                out += StrFormat("\\u%04x", c);
            else
                out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

} // namespace cli
