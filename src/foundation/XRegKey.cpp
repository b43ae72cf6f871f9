/*
 * Keeps named, typed settings values on disk, with one folder per key and one ".values" text file
 * per folder. Open and OpenPath map a root and a key path to a folder below StoreFolder, encoding
 * each component with EncodeComponent; that folder is kept in m_sFolder, and every value call
 * works on ValuesFile() inside it. Reads parse the whole file on each call through LoadValues
 * (ParseTypeTag, Unescape, DecodeData). Writes load the file, change the list and write it back
 * whole with SaveValues (TypeTag, Escape, EncodeData) through CSafeReplace. Nothing is cached
 * between calls, so each call sees the file as it is on disk at that moment.
 */
#include "foundation/XRegKey.h"

#include "foundation/SafeReplace.h"

#include "foundation/Log.h"
#include "foundation/StringParser.h"
#include "foundation/XFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

const char kValuesFileName[] = ".values";
// First line of every saved file; LoadValues skips it as a comment because it begins with "#".
const char kHeader[] = "# Tavora settings\n";

// One parsed line: data holds decoded bytes, so a dword is four bytes in memory order and text is
// already unescaped.
struct Value
{
    std::string name;
    uint32_t type;
    std::string data;
};

const char* RootFolderName(XRegRoot root)
{
    switch (root) {
    case XRegRoot::ClassesRoot:
        return "ClassesRoot";
    case XRegRoot::CurrentUser:
        return "CurrentUser";
    case XRegRoot::LocalMachine:
        return "LocalMachine";
    case XRegRoot::Users:
        return "Users";
    }
    // Reached only for a value outside the four enumerators, which is then stored under the
    // CurrentUser folder.
    return "CurrentUser";
}

// One fixed tag per known type; TypeTag and ParseTypeTag both search this table, so a tag that one
// writes the other reads back.
const struct
{
    uint32_t type;
    const char* tag;
} kTypeTags[] = {
    {kRegNone, "none"},         {kRegString, "string"},     {kRegExpandString, "expand"},
    {kRegBinary, "binary"},     {kRegDword, "dword"},       {kRegDwordBigEndian, "dword-be"},
    {kRegLink, "link"},         {kRegMultiString, "multi"}, {kRegResourceList, "resource-list"},
    {kRegQword, "qword"},
};

// Types whose data is written as escaped text rather than as hex or decimal.
bool IsTextType(uint32_t type)
{
    return type == kRegString || type == kRegExpandString || type == kRegLink || type == kRegMultiString;
}

// Types that ReadString gives back as text.
bool IsReadableAsString(uint32_t type)
{
    return IsTextType(type) || type == kRegResourceList;
}

std::string TypeTag(uint32_t type)
{
    for (const auto& t : kTypeTags)
        if (t.type == type)
            return t.tag;
    // A type missing from the table is written as its decimal number, e.g. 9 becomes "9", and
    // ParseTypeTag accepts that back.
    return std::to_string(type);
}

bool ParseTypeTag(const std::string& tag, uint32_t& type)
{
    for (const auto& t : kTypeTags)
        if (tag == t.tag) {
            type = t.type;
            return true;
        }
    // Allowing at most ten digits keeps strtoull from overflowing before the range check;
    // "4294967296" passes this test and is refused by the next one.
    if (tag.empty() || tag.size() > 10 || tag.find_first_not_of("0123456789") != std::string::npos)
        return false;
    unsigned long long v = std::strtoull(tag.c_str(), nullptr, 10);
    if (v > 0xFFFFFFFFull)
        return false;
    type = static_cast<uint32_t>(v);
    return true;
}

const char kHex[] = "0123456789abcdef";

// Bytes 0x80 and above pass unchanged, so UTF-8 stays readable; escaping backslash and control
// bytes keeps tabs and line breaks out of a line's fields. Example: a tab inside "a<TAB>b" becomes
// the two characters "\t".
std::string Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

// Inverse of Escape; an unknown escape letter, a lone trailing backslash or a short or bad "\x"
// sequence marks the line as damaged.
bool Unescape(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= text.size())
            return false;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 'x': {
            // Two characters must follow the 'x', at i+1 and i+2.
            if (i + 2 >= text.size())
                return false;
            int hi = HexDigitValue(text[i + 1]);
            int lo = HexDigitValue(text[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// Example: a four-byte dword holding 258 is written "258"; a dword of any other length, a qword or
// raw bytes 01 ff become "hex:01ff", and empty data gives "hex:".
std::string EncodeData(uint32_t type, const std::string& data)
{
    if (IsTextType(type))
        return Escape(data);
    if (type == kRegDword && data.size() == 4) {
        uint32_t v = 0;
        std::memcpy(&v, data.data(), 4);
        return std::to_string(v);
    }
    std::string out = "hex:";
    for (unsigned char c : data) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

bool DecodeData(uint32_t type, const std::string& field, std::string& data)
{
    if (IsTextType(type))
        return Unescape(field, data);
    data.clear();
    // Any type may carry a "hex:" field; "hex:" plus whole byte pairs always has even length, so
    // an odd length means a half byte.
    if (field.compare(0, 4, "hex:") == 0) {
        if (field.size() % 2 != 0)
            return false;
        for (size_t i = 4; i < field.size(); i += 2) {
            int hi = HexDigitValue(field[i]);
            int lo = HexDigitValue(field[i + 1]);
            if (hi < 0 || lo < 0)
                return false;
            data += static_cast<char>(hi * 16 + lo);
        }
        return true;
    }
    // Only a dword accepts plain decimal, and it yields four bytes in memory order, matching what
    // WriteDword stores.
    if (type != kRegDword || field.empty() || field.size() > 10 ||
        field.find_first_not_of("0123456789") != std::string::npos)
        return false;
    unsigned long long v = std::strtoull(field.c_str(), nullptr, 10);
    if (v > 0xFFFFFFFFull)
        return false;
    uint32_t v32 = static_cast<uint32_t>(v);
    data.assign(reinterpret_cast<const char*>(&v32), 4);
    return true;
}

// The values of a file, in file order, up to the first damaged line.
std::vector<Value> LoadValues(const std::string& path)
{
    std::vector<Value> values;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return values;
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::unordered_map<std::string, size_t> seen;
    size_t pos = 0;
    // Each line needs exactly two tabs, separating the type tag, the escaped name and the encoded
    // data; blank lines and "#" lines are skipped.
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            break; // a line cut short is not trusted
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        // A CR before the LF is dropped, so files with CR LF endings read the same.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        size_t t1 = line.find('\t');
        size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string::npos || line.find('\t', t2 + 1) != std::string::npos)
            break;
        Value v;
        if (!ParseTypeTag(line.substr(0, t1), v.type) || !Unescape(line.substr(t1 + 1, t2 - t1 - 1), v.name) ||
            !DecodeData(v.type, line.substr(t2 + 1), v.data))
            break;
        // A name given twice keeps its first place and its last value.
        auto [at, added] = seen.emplace(v.name, values.size());
        if (added)
            values.push_back(std::move(v));
        else
            values[at->second] = std::move(v);
    }
    // pos short of the end means the loop stopped at a damaged or unterminated line; the logged
    // offset is where that line begins.
    if (pos < text.size())
        CLog::Instance().Write("Error: settings file %s is damaged; read up to byte %zu\n", path.c_str(), pos);
    return values;
}

// Replaces the file as a whole; a failure leaves it untouched. A new
// settings file is readable by its owner only.
bool SaveValues(const std::string& path, const std::vector<Value>& values)
{
    // Values are written in list order after the header, one line each; LoadValues merges
    // duplicate names, so the saved file has none.
    std::string text = kHeader;
    for (const auto& v : values)
        text += TypeTag(v.type) + "\t" + Escape(v.name) + "\t" + EncodeData(v.type, v.data) + "\n";

    CSafeReplace replace(path);
    replace.SetModeForNewFile(0600);
    // LastError already reads "'<path>': <reason>", so the message names the file.
    if (!replace.Open() || !replace.Write(text) || !replace.Commit()) {
        CLog::Instance().Write("Error: cannot write settings file %s\n", CXFile::LastError().c_str());
        return false;
    }
    return true;
}

// One key path component as a folder name that cannot leave its parent.
std::string EncodeComponent(const std::string& part)
{
    std::string out;
    for (size_t i = 0; i < part.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(part[i]);
        // Example: ".." becomes "%2e." and "50%" becomes "50%25", so no component can name the
        // folder itself or its parent.
        if (c == '%' || c == '/' || c < 0x20 || c == 0x7f || (i == 0 && c == '.')) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace

std::string CXRegKey::StoreFolder()
{
    std::string base;
    // Only an absolute XDG_CONFIG_HOME is used; a relative one falls back to HOME.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string h = home && *home ? home : "";
        // With HOME unset or empty, the password entry of the real user id gives the home folder;
        // "/tmp" is used when that fails too.
        if (h.empty()) {
            struct passwd pw;
            struct passwd* result = nullptr;
            char buf[4096];
            if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &result) == 0 && result && result->pw_dir)
                h = result->pw_dir;
        }
        if (h.empty())
            h = "/tmp";
        base = h + "/.config";
    }
    // base is never empty here, so back() is valid; the slash is added only when missing.
    if (base.back() != '/')
        base += '/';
    return base + "tavora/";
}

bool CXRegKey::Open(XRegRoot root, const std::string& subKey, XRegAccess access)
{
    // Closing first means a failed open leaves the key closed rather than still on its previous
    // folder.
    Close();
    std::string folder = StoreFolder() + RootFolderName(root) + "/";
    std::string part;
    auto flush = [&]() {
        if (!part.empty())
            folder += EncodeComponent(part) + "/";
        part.clear();
    };
    // Example: "Software\A//B\" gives the folders Software/A/B/ below the root folder; the empty
    // pieces between repeated separators add nothing.
    for (char c : subKey) {
        if (c == '\\' || c == '/')
            flush();
        else
            part += c;
    }
    flush();

    std::error_code ec;
    // Only full access creates missing levels; with Read access the folder must already exist.
    if (access == XRegAccess::All) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            CLog::Instance().Write("Error: cannot create settings key %s: %s\n", folder.c_str(),
                                   ec.message().c_str());
            return false;
        }
    }
    // Also false, through ec, when the path exists but is a file.
    if (!std::filesystem::is_directory(folder, ec))
        return false;
    m_bOpen = true;
    m_root = root;
    m_access = access;
    m_sSubKey = subKey;
    m_sFolder = folder;
    return true;
}

bool CXRegKey::OpenPath(const std::string& path, XRegRoot defaultRoot, XRegAccess access)
{
    static const struct
    {
        const char* prefix;
        XRegRoot root;
    } kPrefixes[] = {
        {"\\ClassesRoot\\", XRegRoot::ClassesRoot},
        {"\\CurrentUser\\", XRegRoot::CurrentUser},
        {"\\LocalMachine\\", XRegRoot::LocalMachine},
        {"\\Users\\", XRegRoot::Users},
    };
    // Example: "\CurrentUser\Software\X" opens "Software\X" under CurrentUser, while
    // "\CurrentUser" without the trailing backslash matches no prefix and is opened whole under
    // defaultRoot.
    for (const auto& p : kPrefixes)
        if (StartsWithNoCase(path, p.prefix))
            return Open(p.root, path.substr(std::strlen(p.prefix)), access);
    return Open(defaultRoot, path, access);
}

// Root, access and sub-key are kept; clearing the flag and folder makes every value call fail
// until the next Open.
void CXRegKey::Close()
{
    m_bOpen = false;
    m_sFolder.clear();
}

std::string CXRegKey::ValuesFile() const
{
    return m_sFolder + kValuesFileName;
}

bool CXRegKey::ReadValue(const std::string& name, uint32_t& type, std::string& data) const
{
    if (!m_bOpen)
        return false;
    // The file is read again on every call; a missing or unreadable file simply yields no values.
    for (auto& v : LoadValues(ValuesFile()))
        if (v.name == name) {
            type = v.type;
            data = std::move(v.data);
            return true;
        }
    return false;
}

bool CXRegKey::WriteValue(const std::string& name, uint32_t type, const std::string& data)
{
    if (!m_bOpen || m_access != XRegAccess::All)
        return false;
    // Read-modify-write: lines after a damaged one are not loaded, so they are not in the file
    // that SaveValues writes.
    std::vector<Value> values = LoadValues(ValuesFile());
    bool found = false;
    for (auto& v : values)
        if (v.name == name) {
            v.type = type;
            v.data = data;
            found = true;
        }
    // A new name goes to the end, so existing values keep their order.
    if (!found)
        values.push_back({name, type, data});
    return SaveValues(ValuesFile(), values);
}

bool CXRegKey::DeleteValue(const std::string& name)
{
    if (!m_bOpen || m_access != XRegAccess::All)
        return false;
    std::vector<Value> values = LoadValues(ValuesFile());
    size_t before = values.size();
    std::erase_if(values, [&](const Value& v) { return v.name == name; });
    // An absent name leaves the file unwritten and gives false.
    if (values.size() == before)
        return false;
    return SaveValues(ValuesFile(), values);
}

bool CXRegKey::ReadDword(const std::string& name, uint32_t& out) const
{
    uint32_t type = kRegNone;
    std::string data;
    if (!ReadValue(name, type, data) || data.size() != 4)
        return false;
    // Raw bytes exactly four long count as a number too, copied in memory order.
    if (type != kRegDword && type != kRegBinary)
        return false;
    std::memcpy(&out, data.data(), 4);
    return true;
}

bool CXRegKey::WriteDword(const std::string& name, uint32_t value)
{
    // The value's own bytes are stored, and EncodeData turns them back into decimal on disk.
    return WriteValue(name, kRegDword, std::string(reinterpret_cast<const char*>(&value), 4));
}

bool CXRegKey::ReadString(const std::string& name, std::string& out, const char* defaultValue)
{
    uint32_t type = kRegNone;
    std::string data;
    if (ReadValue(name, type, data)) {
        if (IsReadableAsString(type)) {
            // Example: multi-string data "a\0b\0\0" gives "a"; data with no NUL is returned whole.
            if (type == kRegMultiString || type == kRegResourceList)
                data = data.substr(0, data.find('\0'));
            out = std::move(data);
            return true;
        }
        // A value of another type is reported as unusable and is not overwritten with the default.
        out = defaultValue ? defaultValue : "";
        return false;
    }
    if (!defaultValue) {
        out.clear();
        return false;
    }
    out = defaultValue;
    // With Read access this write fails, so the result is false even though out holds the default.
    return WriteString(name, out);
}

bool CXRegKey::WriteString(const std::string& name, const std::string& text)
{
    return WriteValue(name, kRegString, text);
}

bool CXRegKey::ReadAsText(const std::string& name, std::string& out)
{
    out = "Not Found";
    uint32_t type = kRegNone;
    std::string data;
    if (!ReadValue(name, type, data))
        return false;
    // Data shorter than four bytes is padded with zeros, e.g. raw bytes 01 02 show as
    // "0x01020000"; longer data shows only its first four bytes.
    unsigned char b[4] = {0, 0, 0, 0};
    std::memcpy(b, data.data(), std::min<size_t>(4, data.size()));
    switch (type) {
    case kRegNone:
        out = "REG_NONE";
        break;
    case kRegDword: {
        uint32_t v = 0;
        std::memcpy(&v, b, 4);
        // Example: a stored 0xFFFFFFFF shows as "-1".
        out = std::to_string(static_cast<int32_t>(v));
        break;
    }
    case kRegBinary:
    case kRegDwordBigEndian: {
        uint32_t v = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
        out = StrFormat("0x%08x", v);
        break;
    }
    case kRegString:
    case kRegExpandString:
    case kRegLink:
    case kRegMultiString:
    case kRegResourceList:
        // ReadString loads the file once more; its result is not checked, and out ends as the text
        // or the default.
        ReadString(name, out, "Undefined");
        break;
    default:
        break;
    }
    return true;
}
