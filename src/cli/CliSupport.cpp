#include "cli/CliSupport.h"

#include "foundation/StringParser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace cli {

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
            m_values[name] = "1";
        } else if (known(valued, name)) {
            if (!hasValue) {
                if (i + 1 >= args.size())
                    throw UsageError("option '--" + name + "' needs a value");
                value = args[++i];
            }
            m_values[name] = value;
        } else {
            throw UsageError("unknown option '--" + name + "'");
        }
    }
}

std::string Arguments::Get(const std::string& name, const std::string& def) const
{
    auto it = m_values.find(name);
    return it == m_values.end() ? def : it->second;
}

CPlannerTime ParseDateArgument(const std::string& text, const std::string& option)
{
    int y = 0, m = 0, d = 0;
    char s1 = 0, s2 = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d%n", &y, &s1, &m, &s2, &d, &used) == 5 &&
        used == static_cast<int>(text.size()) && s1 == s2 && (s1 == '-' || s1 == '/') && text.size() >= 8 &&
        std::isdigit(static_cast<unsigned char>(text[0]))) {
        CPlannerTime t(y, m, d);
        if (t.IsValid())
            return t;
    }
    throw UsageError("bad date '" + text + "' for " + option + " (use YYYY-MM-DD or YYYY/MM/DD)");
}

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

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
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
