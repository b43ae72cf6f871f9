/*
 * Tests CXRegKey, a key and value store kept as folders below a per-user settings directory, where
 * each key folder holds its values in a single ".values" file. The fixture points XDG_CONFIG_HOME
 * and HOME into a fresh temporary directory, so every test starts with an empty store, and it puts
 * both variables back afterwards. The tests cover how the store folder is chosen, how a path
 * prefix selects the root, and how read access differs from write access. They also cover values
 * surviving a reopen, text formatting by type, damaged or unwritable files, and whether key paths
 * stay inside the store.
 */
#include "foundation/XRegKey.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/resource.h>

namespace fs = std::filesystem;

using testfiles::ReadAll;

namespace {


// Overwrites the file in binary mode, so a test can plant exact bytes, such as NUL or CR, in a
// values file that a key already has open.
void WriteFile(const fs::path& p, const std::string& text)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Points the store at a fresh temporary folder for each test.
class XRegKeyTest : public ::testing::Test
{
protected:
    testfiles::TempDir tmp {"tavora-reg"};
    // Each variable is remembered before it is overwritten, so TearDown can restore it. With
    // XDG_CONFIG_HOME at root/config the store becomes root/config/tavora, which Store() mirrors.
    // The root/home folder is never created and only matters when the XDG value is unset or
    // rejected.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.Ok());
        m_root = tmp.Path();
        m_config = m_root / "config";
        Remember("XDG_CONFIG_HOME");
        Remember("HOME");
        setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        setenv("HOME", (m_root / "home").c_str(), 1);
    }
    // Variables that were absent before the test are unset, not set to an empty string, so the
    // next test sees the same environment.
    void TearDown() override
    {
        for (const auto& [name, value] : m_saved)
            if (value.second)
                setenv(name.c_str(), value.first.c_str(), 1);
            else
                unsetenv(name.c_str());
        std::error_code ec;
    }
    void Remember(const char* name)
    {
        const char* v = std::getenv(name);
        // The flag records whether the variable existed, because an empty value and an unset
        // variable are not the same thing.
        m_saved[name] = {v ? v : "", v != nullptr};
    }
    fs::path Store() const { return m_config / "tavora"; }

    fs::path m_root;
    fs::path m_config;
    // Maps each variable name to its old value and a flag telling whether it was set.
    std::map<std::string, std::pair<std::string, bool>> m_saved;
};

} // namespace

TEST_F(XRegKeyTest, StoreFolderFollowsXdgThenHome)
{
    // StoreFolder ends with a "/", which the bare fs::path from Store() lacks.
    EXPECT_EQ(CXRegKey::StoreFolder(), Store().string() + "/");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(CXRegKey::StoreFolder(), (m_root / "home" / ".config" / "tavora").string() + "/");
    setenv("XDG_CONFIG_HOME", "relative/dir", 1); // not absolute: ignored
    // A relative XDG value gives the same result as an unset one: the folder under HOME.
    EXPECT_EQ(CXRegKey::StoreFolder(), (m_root / "home" / ".config" / "tavora").string() + "/");
}

TEST_F(XRegKeyTest, OpenPathSelectsRootByPrefix)
{
    struct Case
    {
        const char* path;
        XRegRoot root;
        const char* subKey;
        const char* folder; // below the store
    };
    // Prefix matching ignores letter case ("localMACHINE"), and the prefix must end at a
    // backslash, so "\CurrentUserX\k" is not CurrentUser. Without a match the subkey keeps the
    // whole path verbatim, leading backslash included. The folder turns backslashes into "/" and
    // has no empty segment, so "\Nowhere\k" becomes LocalMachine/Nowhere/k/.
    const Case cases[] = {
        {"\\CurrentUser\\Software\\Brevant\\Tavora 2.x\\", XRegRoot::CurrentUser, "Software\\Brevant\\Tavora 2.x\\",
         "CurrentUser/Software/Brevant/Tavora 2.x/"},
        {"\\localMACHINE\\Software\\Brevant\\Tavora 1.x\\", XRegRoot::LocalMachine, "Software\\Brevant\\Tavora 1.x\\",
         "LocalMachine/Software/Brevant/Tavora 1.x/"},
        {"\\ClassesRoot\\Tavora.Document", XRegRoot::ClassesRoot, "Tavora.Document", "ClassesRoot/Tavora.Document/"},
        {"\\Users\\x", XRegRoot::Users, "x", "Users/x/"},
        // No known prefix: the whole path under the default root.
        {"Software\\Plain", XRegRoot::LocalMachine, "Software\\Plain", "LocalMachine/Software/Plain/"},
        {"\\Nowhere\\k", XRegRoot::LocalMachine, "\\Nowhere\\k", "LocalMachine/Nowhere/k/"},
        {"\\CurrentUserX\\k", XRegRoot::LocalMachine, "\\CurrentUserX\\k", "LocalMachine/CurrentUserX/k/"},
    };
    for (const auto& c : cases) {
        CXRegKey key;
        // LocalMachine is the fallback root. When no access is given, opening creates the key
        // folder, which the check on the next lines confirms.
        ASSERT_TRUE(key.OpenPath(c.path, XRegRoot::LocalMachine)) << c.path;
        EXPECT_EQ(key.GetRoot(), c.root) << c.path;
        EXPECT_EQ(key.GetSubKey(), c.subKey) << c.path;
        EXPECT_EQ(key.GetFolder(), Store().string() + "/" + c.folder) << c.path;
        EXPECT_TRUE(fs::is_directory(key.GetFolder())) << c.path;
    }
}

TEST_F(XRegKeyTest, ReadAccessNeedsAnExistingKeyAndCannotWrite)
{
    CXRegKey key;
    // With Read access a missing key fails to open, and no folder is made for it.
    EXPECT_FALSE(key.Open(XRegRoot::CurrentUser, "Software\\Missing", XRegAccess::Read));
    EXPECT_FALSE(key.IsOpen());
    EXPECT_FALSE(fs::exists(Store() / "CurrentUser" / "Software" / "Missing"));
    EXPECT_FALSE(key.WriteString("a", "b")); // closed

    // Opening an object that is already open replaces the earlier key. All access creates the
    // missing folder.
    ASSERT_TRUE(key.Open(XRegRoot::CurrentUser, "Software\\Missing", XRegAccess::All));
    ASSERT_TRUE(key.WriteDword("n", 5));
    ASSERT_TRUE(key.Open(XRegRoot::CurrentUser, "Software\\Missing", XRegAccess::Read));
    uint32_t n = 0;
    EXPECT_TRUE(key.ReadDword("n", n));
    EXPECT_EQ(n, 5u);
    EXPECT_FALSE(key.WriteDword("n", 6));
    EXPECT_FALSE(key.WriteString("s", "x"));
    // The default cannot be written through a read-only key.
    std::string out;
    // Returns false, yet out still receives the default text.
    EXPECT_FALSE(key.ReadString("s", out, "dflt"));
    EXPECT_EQ(out, "dflt");

    key.Close();
    // Once closed, the key refuses reads as well as writes.
    EXPECT_FALSE(key.ReadDword("n", n));
}

TEST_F(XRegKeyTest, ValuesRoundTripThroughReopen)
{
    // The names and texts include tabs, line breaks, "=", backslash sequences, control bytes, a
    // leading "#", an empty name and a 100000-character value. Any of these could clash with the
    // tab-separated line format of the values file.
    const std::pair<std::string, std::string> texts[] = {
        {"plain", "C:\\Data\\Tavora"},
        {"empty", ""},
        {"with=equals", "a=b=c"},
        {"line\nbreaks", "one\r\ntwo\nthree\r"},
        {"tab\tname", "x\ty"},
        {"esc\\x41", "\\x41 \\n \\\\"},
        {"ctrl", std::string("\x01\x1f\x7f", 3)},
        {"utf8", "caf\xc3\xa9 \xe2\x82\xac"},
        {"#hash", "# not a comment"},
        {"", "default value"},
        {"long", std::string(100000, 'z')},
    };
    // Covers both ends of the 32-bit range.
    const std::pair<std::string, uint32_t> numbers[] = {{"zero", 0}, {"thirty", 30}, {"max", 0xFFFFFFFFu}};
    {
        // The writing key goes out of scope before the reopen, so the reads below must come from
        // the file and not from object state.
        CXRegKey key;
        ASSERT_TRUE(key.OpenPath("\\CurrentUser\\Software\\Brevant\\Tavora 2.x\\", XRegRoot::CurrentUser));
        for (const auto& [name, value] : texts)
            ASSERT_TRUE(key.WriteString(name, value)) << name;
        for (const auto& [name, value] : numbers)
            ASSERT_TRUE(key.WriteDword(name, value)) << name;
        // Writing an existing name replaces its value instead of adding a second entry.
        ASSERT_TRUE(key.WriteString("plain", "replaced"));
    }
    CXRegKey key;
    ASSERT_TRUE(key.OpenPath("\\CurrentUser\\Software\\Brevant\\Tavora 2.x\\", XRegRoot::CurrentUser,
                             XRegAccess::Read));
    for (const auto& [name, value] : texts) {
        std::string out;
        EXPECT_TRUE(key.ReadString(name, out)) << name;
        EXPECT_EQ(out, name == "plain" ? std::string("replaced") : value) << name;
    }
    for (const auto& [name, value] : numbers) {
        uint32_t out = 1;
        EXPECT_TRUE(key.ReadDword(name, out)) << name;
        EXPECT_EQ(out, value) << name;
    }
    // Names are exact: another letter case is another value.
    std::string out;
    EXPECT_FALSE(key.ReadString("PLAIN", out));
    // Each value is stored once and the folder holds no temporary files.
    const std::string file = ReadAll(fs::path(key.GetFolder()) / ".values");
    EXPECT_EQ(file.find("replaced"), file.rfind("replaced"));
    // The only entry in the key folder is the values file: no temporary file and no subfolder.
    for (const auto& entry : fs::directory_iterator(key.GetFolder()))
        EXPECT_EQ(entry.path().filename(), ".values");
}

TEST_F(XRegKeyTest, ReadStringDefaultRule)
{
    CXRegKey key;
    // With no access argument the key can write, which the default rule below relies on.
    ASSERT_TRUE(key.Open(XRegRoot::CurrentUser, "k"));
    std::string out = "junk";

    // With no default, a missing name gives false and clears out, even though out held "junk".
    EXPECT_FALSE(key.ReadString("missing", out));
    EXPECT_EQ(out, "");

    // With a default, the call succeeds and stores the default, so the plain read on the next line
    // finds it.
    EXPECT_TRUE(key.ReadString("missing", out, "dflt"));
    EXPECT_EQ(out, "dflt");
    EXPECT_TRUE(key.ReadString("missing", out)); // the default was written
    EXPECT_EQ(out, "dflt");

    ASSERT_TRUE(key.WriteString("blank", ""));
    out = "junk";
    // An empty stored string counts as a value, so the default is not used.
    EXPECT_TRUE(key.ReadString("blank", out, "dflt"));
    EXPECT_EQ(out, "");

    // A number is not text, and the default does not overwrite it.
    ASSERT_TRUE(key.WriteDword("num", 7));
    // ReadString refuses a dword, and ReadDword refuses a string, so each reader checks the stored
    // type.
    EXPECT_FALSE(key.ReadString("num", out, "dflt"));
    uint32_t n = 0;
    EXPECT_TRUE(key.ReadDword("num", n));
    EXPECT_EQ(n, 7u);
    EXPECT_FALSE(key.ReadDword("blank", n));
}

TEST_F(XRegKeyTest, ReadAsTextByType)
{
    CXRegKey key;
    ASSERT_TRUE(key.Open(XRegRoot::CurrentUser, "types"));
    struct Case
    {
        const char* name;
        uint32_t type;
        std::string data;
        const char* text;
    };
    // The -5 is kept as its 32-bit pattern, and the expected text "-5" shows that ReadAsText
    // prints dwords as signed numbers.
    const uint32_t thirty = 30, minus5 = static_cast<uint32_t>(-5);
    // Binary data shows its first four bytes as hex, so the fifth byte is dropped and a single
    // byte is padded: "\xab" becomes 0xab000000. Multi-strings and resource lists show only the
    // text up to the first NUL. A qword or an unknown type reads as "Not Found", although the call
    // still succeeds. ReadValue must return the raw type and bytes unchanged.
    const Case cases[] = {
        {"dword", kRegDword, std::string(reinterpret_cast<const char*>(&thirty), 4), "30"},
        {"negative", kRegDword, std::string(reinterpret_cast<const char*>(&minus5), 4), "-5"},
        {"none", kRegNone, "", "REG_NONE"},
        {"binary", kRegBinary, std::string("\x01\x02\x03\x04\x05", 5), "0x01020304"},
        {"shortbinary", kRegBinary, std::string("\xab", 1), "0xab000000"},
        {"bigendian", kRegDwordBigEndian, std::string("\x00\x00\x01\x00", 4), "0x00000100"},
        {"string", kRegString, "abc", "abc"},
        {"expand", kRegExpandString, "%HOME%/x", "%HOME%/x"},
        {"link", kRegLink, "target", "target"},
        {"multi", kRegMultiString, std::string("first\0second\0\0", 14), "first"},
        {"resources", kRegResourceList, std::string("res\0zz", 6), "res"},
        {"qword", kRegQword, std::string(8, '\1'), "Not Found"},
        {"odd", 99, "??", "Not Found"},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(key.WriteValue(c.name, c.type, c.data)) << c.name;
    CXRegKey reopened;
    // A second object opened on the same key reads what the first one wrote to disk.
    ASSERT_TRUE(reopened.Open(XRegRoot::CurrentUser, "types"));
    for (const auto& c : cases) {
        std::string out;
        EXPECT_TRUE(reopened.ReadAsText(c.name, out)) << c.name;
        EXPECT_EQ(out, c.text) << c.name;
        uint32_t type = 0;
        std::string data;
        ASSERT_TRUE(reopened.ReadValue(c.name, type, data)) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(data, c.data) << c.name;
    }
    std::string out;
    // A missing value gives false, and out is set to "Not Found" rather than left as it was.
    EXPECT_FALSE(reopened.ReadAsText("absent", out));
    EXPECT_EQ(out, "Not Found");
}

TEST_F(XRegKeyTest, DamagedFileReadsUpToTheDamage)
{
    CXRegKey key;
    ASSERT_TRUE(key.Open(XRegRoot::CurrentUser, "damaged"));
    ASSERT_TRUE(key.WriteString("first", "one"));
    ASSERT_TRUE(key.WriteDword("second", 2));
    ASSERT_TRUE(key.WriteString("third", "three"));
    const fs::path file = fs::path(key.GetFolder()) / ".values";
    const std::string good = ReadAll(file);
    // Finds the start of the third value's line, so a bad line can be inserted right before it.
    const size_t thirdLine = good.find("string\tthird");
    ASSERT_NE(thirdLine, std::string::npos);

    struct Case
    {
        const char* what;
        std::string content;
        bool first, second, third;
    };
    // Reading stops at the first line it cannot parse, and every value before that line is kept. A
    // last line without its line break is dropped, so "cut before the last line break" loses only
    // the third value. A bad escape, a non-decimal number, 4294967296 (which needs 33 bits), an
    // odd count of hex digits, an unknown tag and a fourth field all reject their line. Lines
    // ending in CR LF are read like plain ones.
    const Case cases[] = {
        {"cut inside the last line", good.substr(0, good.size() - 3), true, true, false},
        {"cut before the last line break", good.substr(0, good.size() - 1), true, true, false},
        {"cut inside the header", good.substr(0, 5), false, false, false},
        {"empty", "", false, false, false},
        {"junk line", good.substr(0, thirdLine) + "no tabs here\n" + good.substr(thirdLine), true, true, false},
        {"bad escape", good.substr(0, thirdLine) + "string\tx\tbad\\q\n" + good.substr(thirdLine), true, true, false},
        {"bad number", good.substr(0, thirdLine) + "dword\tx\t12z\n" + good.substr(thirdLine), true, true, false},
        {"number too big", good.substr(0, thirdLine) + "dword\tx\t4294967296\n" + good.substr(thirdLine), true, true,
         false},
        {"odd hex", good.substr(0, thirdLine) + "binary\tx\thex:abc\n" + good.substr(thirdLine), true, true, false},
        {"unknown tag", good.substr(0, thirdLine) + "float\tx\t1\n" + good.substr(thirdLine), true, true, false},
        {"too many fields", good.substr(0, thirdLine) + "string\tx\ty\tz\n" + good.substr(thirdLine), true, true,
         false},
        {"NUL bytes", std::string("\0\0\0\n", 4) + good, false, false, false},
        {"CR LF line ends", "string\tfirst\tone\r\ndword\tsecond\t2\r\n", true, true, false},
    };
    for (const auto& c : cases) {
        WriteFile(file, c.content);
        std::string s;
        uint32_t n = 0;
        // The same open key sees each new file content, so reads go back to the file every time
        // instead of caching it.
        EXPECT_EQ(key.ReadString("first", s) && s == "one", c.first) << c.what;
        EXPECT_EQ(key.ReadDword("second", n) && n == 2, c.second) << c.what;
        EXPECT_EQ(key.ReadString("third", s) && s == "three", c.third) << c.what;
        // Writing keeps what was readable and yields a sound file again.
        ASSERT_TRUE(key.WriteString("fourth", "4")) << c.what;
        EXPECT_EQ(key.ReadString("first", s) && s == "one", c.first) << c.what;
        EXPECT_TRUE(key.ReadString("fourth", s) && s == "4") << c.what;
    }

    // A folder in place of the values file: reads find nothing, writes fail
    // and leave no temporary file behind.
    fs::remove(file);
    // A directory now sits where the values file should be, so it can be neither opened nor
    // replaced as a file.
    fs::create_directories(file / "inner");
    std::string s;
    EXPECT_FALSE(key.ReadString("first", s));
    EXPECT_FALSE(key.WriteString("first", "x"));
    for (const auto& entry : fs::directory_iterator(key.GetFolder()))
        EXPECT_EQ(entry.path().filename(), ".values");
}

TEST_F(XRegKeyTest, FailedWriteLeavesOldFileAndNoTemporary)
{
    CXRegKey key;
    ASSERT_TRUE(key.Open(XRegRoot::CurrentUser, "limited"));
    ASSERT_TRUE(key.WriteString("kept", "old value"));
    const fs::path file = fs::path(key.GetFolder()) / ".values";
    const std::string before = ReadAll(file);

    // A file size limit makes the write of a large value fail part way.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = key.WriteString("big", std::string(100000, 'b'));
    // The limit and the handler are put back right after the write, before any check runs, so
    // nothing else in the process writes under the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    // After the failed write the old file is unchanged byte for byte, and no partial file remains
    // beside it.
    EXPECT_EQ(ReadAll(file), before);
    for (const auto& entry : fs::directory_iterator(key.GetFolder()))
        EXPECT_EQ(entry.path().filename(), ".values");
    std::string s;
    EXPECT_TRUE(key.ReadString("kept", s));
    EXPECT_EQ(s, "old value");
}

TEST_F(XRegKeyTest, KeyPathsStayInsideTheStore)
{
    // These paths try "..", absolute "/" parts, "." and a percent-encoded "..", with both
    // separators. Each one must still map to a folder below the store.
    const char* paths[] = {
        "\\CurrentUser\\..\\..\\..\\escaped",
        "\\CurrentUser\\..",
        "..\\..\\..\\..\\escaped",
        "/../../escaped/",
        "\\CurrentUser\\.\\.hidden\\%2e%2e\\x",
        "\\LocalMachine\\/etc/escaped",
    };
    for (const char* p : paths) {
        CXRegKey key;
        ASSERT_TRUE(key.OpenPath(p, XRegRoot::CurrentUser)) << p;
        ASSERT_TRUE(key.WriteString("v", p)) << p;
        // weakly_canonical resolves ".." and links even when part of the path is missing. The
        // rfind(prefix, 0) == 0 test is a starts-with check against the canonical store.
        const std::string folder = fs::weakly_canonical(key.GetFolder()).string();
        EXPECT_EQ(folder.rfind(fs::canonical(Store()).string() + "/", 0), 0u) << p << " -> " << folder;
        // The same path finds the value again.
        CXRegKey again;
        // Opening the same odd path again must reach the same folder, so the mapping from path to
        // folder is stable.
        ASSERT_TRUE(again.OpenPath(p, XRegRoot::CurrentUser, XRegAccess::Read)) << p;
        std::string out;
        EXPECT_TRUE(again.ReadString("v", out)) << p;
        EXPECT_EQ(out, p);
    }
    // Nothing was made beside the store.
    for (const auto& entry : fs::recursive_directory_iterator(m_root)) {
        const std::string rel = fs::relative(entry.path(), m_root).string();
        EXPECT_TRUE(rel == "config" || rel.rfind("config/tavora", 0) == 0) << rel;
    }
    EXPECT_FALSE(fs::exists("/etc/escaped"));
}
