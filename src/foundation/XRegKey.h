#pragma once

// The settings store: named, typed values under key paths such as
// "\CurrentUser\Software\Brevant\Tavora 2.x\".
//
// On disk, $XDG_CONFIG_HOME/tavora/ (~/.config/tavora/ when unset) holds one
// folder per root ("ClassesRoot", "CurrentUser", "LocalMachine", "Users").
// Every key is a folder below its root, one folder per path component, and
// the key's values live in the file ".values" inside that folder:
//
//   # Tavora settings
//   <type><TAB><name><TAB><data>
//
// Names and string data are escaped (backslash, tab, line breaks and other
// control characters become "\\", "\t", "\n", "\r", "\xHH"), so any text
// round-trips. A 32-bit number is written in decimal, other non-text types
// as hexadecimal bytes. Reading stops at the first line that is not well
// formed (or has no final line break), so a damaged file yields the values
// before the damage. Every change rewrites the file through a temporary file
// in the same folder, flushed to disk and renamed over the old one.
//
// Both "\" and "/" separate key path components; empty components are
// ignored. A component is stored under an encoded folder name ("%", "/",
// control characters and a leading "." become "%HH"), so "." and ".." are
// ordinary key names and no key path can reach outside the store.

#include <cstdint>
#include <string>

enum class XRegRoot
{
    ClassesRoot,
    CurrentUser,
    LocalMachine,
    Users,
};

enum class XRegAccess
{
    Read, // open an existing key; writes fail
    All,  // create the key when missing; read and write
};

// Value types; the numbers are those of the original store format.
enum XRegType : uint32_t
{
    kRegNone = 0,
    kRegString = 1,
    kRegExpandString = 2,
    kRegBinary = 3,
    kRegDword = 4,
    kRegDwordBigEndian = 5,
    kRegLink = 6,
    kRegMultiString = 7,
    kRegResourceList = 8,
    kRegQword = 11,
};

class CXRegKey
{
public:
    CXRegKey() = default;
    CXRegKey(const CXRegKey&) = delete;
    CXRegKey& operator=(const CXRegKey&) = delete;
    ~CXRegKey() { Close(); }

    // The store's own folder, ending with "/": $XDG_CONFIG_HOME/tavora/ when
    // that variable holds an absolute path, else $HOME/.config/tavora/.
    static std::string StoreFolder();

    // With full access the key is created when missing, otherwise it must
    // exist. On failure the key is closed and false is returned.
    [[nodiscard]] bool Open(XRegRoot root, const std::string& subKey, XRegAccess access = XRegAccess::All);
    // A path beginning with "\ClassesRoot\", "\CurrentUser\", "\LocalMachine\"
    // or "\Users\" (any letter case) selects that root and the rest is the
    // sub-key; any other path is opened whole under defaultRoot.
    [[nodiscard]] bool OpenPath(const std::string& path, XRegRoot defaultRoot, XRegAccess access = XRegAccess::All);
    void Close();

    bool IsOpen() const { return m_bOpen; }
    XRegRoot GetRoot() const { return m_root; }
    // The sub-key path last opened, as given.
    const std::string& GetSubKey() const { return m_sSubKey; }
    // The folder of the open key (empty when closed).
    const std::string& GetFolder() const { return m_sFolder; }

    // A 4-byte value: a 32-bit number, or raw bytes exactly four long (read
    // in memory order, lowest byte first).
    bool ReadDword(const std::string& name, uint32_t& out) const;
    [[nodiscard]] bool WriteDword(const std::string& name, uint32_t value);

    // A text value (string, expandable string or link; a multi-string or a
    // resource list gives its bytes up to the first NUL). When the value is missing: with a default, out
    // becomes the default, the default is written and the result is that
    // write's success; without one, out becomes empty and the result is
    // false. A value of another type gives false (out as when missing) and
    // is left alone.
    bool ReadString(const std::string& name, std::string& out, const char* defaultValue = nullptr);
    [[nodiscard]] bool WriteString(const std::string& name, const std::string& text);

    // Any value as text. out starts as "Not Found"; a missing value gives
    // false. Otherwise true, with: no type -> "REG_NONE"; a 32-bit number ->
    // its signed decimal form; raw bytes and big-endian numbers -> their first
    // four bytes in order as "0x%08x"; text types -> as ReadString with the
    // default "Undefined"; any other type leaves "Not Found".
    bool ReadAsText(const std::string& name, std::string& out);

    // Raw access to a value of any type (data as stored bytes; a 32-bit
    // number is four bytes, lowest first).
    bool ReadValue(const std::string& name, uint32_t& type, std::string& data) const;
    [[nodiscard]] bool WriteValue(const std::string& name, uint32_t type, const std::string& data);
    [[nodiscard]] bool DeleteValue(const std::string& name);

private:
    std::string ValuesFile() const;

    bool m_bOpen = false;
    XRegRoot m_root = XRegRoot::CurrentUser;
    XRegAccess m_access = XRegAccess::Read;
    std::string m_sSubKey;
    std::string m_sFolder;
};
