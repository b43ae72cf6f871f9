/*
 * Tests CXSysVar, a list of named variables that expands "$(Name)" references, computes four
 * built-in entries, turns paths back into references and reads numbers, and that can load and save
 * entries through a CXRegKey settings key. It also tests CXDir, which restores the working
 * directory when it goes out of scope. The fixture points XDG_CONFIG_HOME and HOME at a fresh
 * temporary root, and it records the working directory because several tests change it. TearDown
 * returns to that directory first and then restores the environment. Each test uses its own
 * m_vars.
 */
#include "foundation/XSysVar.h"

#include "foundation/TextCodec.h"
#include "foundation/XDir.h"
#include "foundation/XSystem.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Cwd()
{
    // Returns the current directory as a string, which is why expected paths are built from the
    // canonical root.
    return fs::current_path().string();
}

// A fresh temporary folder that also holds the settings store; the working
// directory and the environment come back afterwards.
class XSysVarTest : public ::testing::Test
{
protected:
    testfiles::TempDir tmp {"tavora-var"};
    void SetUp() override
    {
        ASSERT_TRUE(tmp.Ok());
        // The root is made canonical so that it compares equal to current_path even when the
        // temporary directory is reached through a link.
        m_root = fs::canonical(tmp.Path());
        m_cwd = Cwd();
        for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
            const char* v = std::getenv(name);
            m_saved[name] = {v ? v : "", v != nullptr};
        }
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        setenv("HOME", m_root.c_str(), 1);
    }
    void TearDown() override
    {
        fs::current_path(m_cwd);
        for (const auto& [name, value] : m_saved)
            if (value.second)
                setenv(name.c_str(), value.first.c_str(), 1);
            else
                unsetenv(name.c_str());
        std::error_code ec;
    }

    fs::path m_root;
    std::string m_cwd;
    std::map<std::string, std::pair<std::string, bool>> m_saved;
    CXSysVar m_vars;
};

} // namespace

TEST_F(XSysVarTest, StartsWithFourComputedEntries)
{
    const auto& list = m_vars.GetVariables();
    // A new object holds exactly these four entries, in this order, each with an empty stored
    // value.
    ASSERT_EQ(list.GetSize(), 4);
    const char* names[] = {"CurDir", "Launched", "Date", "Time"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i]->m_sName, names[i]);
        EXPECT_EQ(list[i]->m_sValue, "");
    }
    // Their values are computed, in any letter case, whatever the entries hold.
    m_vars.Set("Launched", "/ignored/");
    for (const char* n : {"curdir", "CURDIR", "$(CurDir)"})
        EXPECT_EQ(m_vars.GetValueTop(n), Cwd()) << n;
    EXPECT_EQ(m_vars.GetValueTop("LAUNCHED"), CXSystem::GetLaunchFolder());
    // Only the shape of the date and time is checked: dd/dd/yyyy and hh:mm:ss.
    EXPECT_TRUE(std::regex_match(m_vars.GetValueTop("date"), std::regex(R"(\d\d/\d\d/\d{4})")));
    EXPECT_TRUE(std::regex_match(m_vars.GetValueTop("TIME"), std::regex(R"(\d\d:\d\d:\d\d)")));
}

TEST_F(XSysVarTest, NameFormsAndLookup)
{
    m_vars.Set("DataDir", "/data");
    // All four forms reach the same entry, because the name is normalised before lookup.
    for (const char* n : {"DataDir", "$DataDir", "(DataDir)", "$(DataDir)"}) {
        EXPECT_EQ(m_vars.GetValueTop(n, true), "/data") << n;
        EXPECT_NE(m_vars.Find(n), nullptr) << n;
    }
    // Only one leading "$" is removed, and what is left starts with "$" rather than "(", so the
    // parentheses stay. An unclosed "(" is still removed.
    EXPECT_EQ(CXSysVar::NormaliseName("$$(X)"), "$(X)"); // one "$" only
    EXPECT_EQ(CXSysVar::NormaliseName("(X"), "X");
    // Stored names are exact.
    EXPECT_EQ(m_vars.Find("datadir"), nullptr);
    // Names that are not computed are matched exactly, and an unknown name reads as "###".
    EXPECT_EQ(m_vars.GetValueTop("datadir"), "###");

    // Add appends even when the name exists; Find and Set use the first.
    m_vars.Add("$(Twice)", "first");
    m_vars.Add("Twice", "second");
    EXPECT_EQ(m_vars.GetValueTop("Twice"), "first");
    m_vars.Set("Twice", "changed");
    EXPECT_EQ(m_vars.GetValueTop("Twice"), "changed");
    // The count is 4 computed entries, plus DataDir, plus two Twice entries, which makes 7.
    EXPECT_EQ(m_vars.GetVariables().GetSize(), 7);

    m_vars.SetFormatted("Count", "%d-%s", 42, "x");
    EXPECT_EQ(m_vars.GetValueTop("Count"), "42-x");
    m_vars.SetFormatted("Long", "%s", std::string(600, 'a').c_str());
    // The formatted text is cut to kMaxFormatted characters.
    EXPECT_EQ(m_vars.GetValueTop("Long").size(), CXSysVar::kMaxFormatted);
}

TEST_F(XSysVarTest, ExpandCases)
{
    m_vars.Set("DataDir", "/home/u/Planners");
    m_vars.Set("Slashed", "/home/u/Planners/");
    m_vars.Set("WinDir", "C:\\Data\\");
    m_vars.Set("Base", "/base");
    m_vars.Set("Nested", "$(Base)/sub");
    m_vars.Set("Empty", "");
    struct Case
    {
        const char* text;
        bool path;
        const char* expected;
    };
    // In path mode, a reference followed by text gets a separator: at most one following "/" or
    // "\" is absorbed and written as "/", unless the value already ends in either separator. A
    // reference at the very end also gets a trailing "/". Outside path mode the pieces are simply
    // joined. "$$" gives "$", and a "$" not followed by "(" stays as it is. A name stops at the
    // first character that is not a letter or digit, so "$(Data-Dir)" looks up the unknown "Data"
    // and keeps "-Dir)". An unclosed "$(DataDir" still resolves.
    const Case cases[] = {
        {"$(DataDir)PlannerEvents.dat", true, "/home/u/Planners/PlannerEvents.dat"},
        {"$(DataDir)\\PlannerEvents.dat", true, "/home/u/Planners/PlannerEvents.dat"},
        {"$(DataDir)/PlannerEvents.dat", true, "/home/u/Planners/PlannerEvents.dat"},
        {"$(DataDir)//x", true, "/home/u/Planners//x"}, // only one separator is absorbed
        {"$(Slashed)PlannerEvents.dat", true, "/home/u/Planners/PlannerEvents.dat"},
        {"$(Slashed)\\PlannerEvents.dat", true, "/home/u/Planners/PlannerEvents.dat"},
        {"$(WinDir)x", true, "C:\\Data\\x"},
        {"$(DataDir)", true, "/home/u/Planners/"},
        {"$(Empty)x", true, "/x"},
        {"$(DataDir)PlannerEvents.dat", false, "/home/u/PlannersPlannerEvents.dat"},
        {"$(DataDir)\\PlannerEvents.dat", false, "/home/u/Planners\\PlannerEvents.dat"},
        {"$(Nested)x", true, "/base/sub/x"},
        {"$(Nested)", false, "/base/sub"},
        {"$$", false, "$"},
        {"a$$(DataDir)", false, "a$(DataDir)"},
        {"$5 and $", false, "$5 and $"},
        {"$(Missing)rest", false, "###rest"},
        {"$(Missing)rest", true, "###/rest"},
        {"$(Missing)\\rest", true, "###/rest"},
        {"$()x", true, "x"},
        {"$(", false, ""},
        {"$(Data-Dir)", false, "###-Dir)"}, // names are letters and digits only
        {"$(DataDir", false, "/home/u/Planners"},
        {"x$(Base)$(Base)", false, "x/base/base"},
        {"", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_vars.Expand(c.text, c.path), c.expected) << c.text << (c.path ? " (path)" : "");
}

TEST_F(XSysVarTest, SelfReferenceStopsAfterElevenLevels)
{
    // Each level adds one "x", and expansion stops after 11 levels, so "Loop" reads as 11 x's and
    // the A/B pair alternates for 11 letters.
    m_vars.Set("Loop", "x$(Loop)");
    EXPECT_EQ(m_vars.GetValueTop("Loop"), std::string(11, 'x'));
    m_vars.Set("A", "a$(B)");
    m_vars.Set("B", "b$(A)");
    EXPECT_EQ(m_vars.GetValueTop("A"), "abababababa");
    // The depth is back to 0 afterwards: a plain expansion still works,
    // also directly after an expansion that ran out of depth. (A direct
    // Expand is itself the first level.)
    m_vars.Set("Plain", "/p");
    // A direct Expand uses up the first level, so here only 10 x's appear, and the Plain reference
    // after them still expands.
    EXPECT_EQ(m_vars.Expand("$(Loop)|$(Plain)", false), std::string(10, 'x') + "|/p");
    EXPECT_EQ(m_vars.Expand("$(Plain)f", true), "/p/f");
}

TEST_F(XSysVarTest, PathsAreNeverCutAndLiteralsExpandToThemselves)
{
    m_vars.Set("Dir", "/data/");
    const std::string longName = "/" + std::string(1200, 'n') + ".tv";
    struct Case {
        const char* name;
        std::string text;
        std::string path;
    };
    // ExpandPath is not held to the 1023-character limit of Expand. Text longer than any path
    // yields an empty string.
    const Case cases[] = {
        {"a reference", "$(Dir)p.tv", "/data/p.tv"},
        {"a path past the text limit", longName, longName},
        {"a reference growing past the text limit", "$(Dir)" + std::string(1100, 'x'), "/data/" + std::string(1100, 'x')},
        {"longer than any path", std::string(5000, 'p'), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_vars.ExpandPath(c.text), c.path) << c.name;

    // Whatever EscapeLiteral returns must expand back to the original text, including "$", "$$"
    // and text that looks like a reference.
    for (const std::string& literal : std::vector<std::string> {"a$b.tv", "a$$b.tv", "$(Dir)x", "$", "no dollar", longName + "$$"})
        EXPECT_EQ(m_vars.ExpandPath(CXSysVar::EscapeLiteral(literal)), literal) << literal;
}

TEST_F(XSysVarTest, ExpandKeepsAtMost1023Characters)
{
    m_vars.Set("Big", std::string(2000, 'b'));
    EXPECT_EQ(m_vars.Expand("$(Big)", false), std::string(1023, 'b'));
    EXPECT_EQ(m_vars.Expand("$(Big)tail", true), std::string(1023, 'b'));
    // Every pair of "$" gives one "$", so 5000 of them give 2500, which is then cut to 1023.
    EXPECT_EQ(m_vars.Expand(std::string(5000, '$'), false), std::string(1023, '$'));
    // 1020 a's leave room for only 3 characters of the 2000-character value.
    EXPECT_EQ(m_vars.Expand(std::string(1020, 'a') + "$(Big)", false), std::string(1020, 'a') + "bbb");

    // A cut never splits a character.
    std::string accents;
    for (int i = 0; i < 600; ++i)
        accents += "\xc3\xa9";
    // Shifts 0 to 3 move where the 1023-character limit falls within the multi-byte text, so the
    // cut sometimes lands inside a character. That partial character is dropped, which leaves 1022
    // or 1023 bytes.
    for (int shift = 0; shift < 4; ++shift) {
        m_vars.Set("Accents", std::string(static_cast<size_t>(shift), 'a') + accents);
        const std::string out = m_vars.Expand("$(Accents)", false);
        EXPECT_TRUE(IsValidUtf8(out)) << shift;
        EXPECT_GE(out.size(), 1022u) << shift;
        EXPECT_LE(out.size(), 1023u) << shift;
    }
}

TEST_F(XSysVarTest, ContractRoundTrips)
{
    struct Case
    {
        const char* dataDir;
        const char* path;
        const char* contracted;
    };
    // Only a match that ends at a folder boundary counts, and the match is case-sensitive. The
    // "$(DataDir)" text is put in place of the value, and any separator that follows the value
    // stays. In the last case "/p" inside "/pq" is skipped, because "q" follows it, and the later
    // "/p/" is replaced.
    const Case cases[] = {
        {"/home/u/Planners", "/home/u/Planners/My Year.tv", "$(DataDir)/My Year.tv"},
        {"/home/u/Planners/", "/home/u/Planners/My Year.tv", "$(DataDir)My Year.tv"},
        {"/home/u/Planners", "/home/u/Planners", "$(DataDir)"},
        {"/home/u/Planners", "/home/u/Planners/Bak/x.dat", "$(DataDir)/Bak/x.dat"},
        // Not on a folder boundary, or another letter case: another path, kept.
        {"/home/u/Planners", "/home/u/PlannersOld/x.tv", "/home/u/PlannersOld/x.tv"},
        {"/home/u/Planners", "/home/u/planners/x.tv", "/home/u/planners/x.tv"},
        {"/home/u/Planners", "/elsewhere/x.tv", "/elsewhere/x.tv"},
        // The first occurrence that is a whole folder counts.
        {"/p", "/pq/p/x", "/pq$(DataDir)/x"},
    };
    for (const auto& c : cases) {
        m_vars.Set("DataDir", c.dataDir);
        const std::string contracted = m_vars.Contract(c.path, "$(DataDir)");
        EXPECT_EQ(contracted, c.contracted) << c.dataDir << " " << c.path;
        // The round trip is skipped for unchanged paths and for the bare folder, because path-mode
        // Expand would add a trailing "/" to "$(DataDir)".
        if (contracted != c.path && std::string(c.path) != c.dataDir) {
            EXPECT_EQ(m_vars.Expand(contracted, true), c.path) << contracted;
        }
    }
    m_vars.Set("Nothing", "");
    // A variable with an empty value contracts nothing.
    EXPECT_EQ(m_vars.Contract("/a/b", "Nothing"), "/a/b");
}

TEST_F(XSysVarTest, GetInt)
{
    m_vars.Set("Num", "42abc");
    m_vars.Set("Neg", " -7");
    m_vars.Set("Digit", "1");
    m_vars.Set("Built", "$(Digit)5");
    // The value is expanded first and then read as a leading integer: "42abc" gives 42, " -7"
    // gives -7, "$(Digit)5" gives 15, and the unknown "###" gives 0.
    EXPECT_EQ(m_vars.GetInt("Num"), 42);
    EXPECT_EQ(m_vars.GetInt("$(Neg)"), -7);
    EXPECT_EQ(m_vars.GetInt("Built"), 15);
    EXPECT_EQ(m_vars.GetInt("Unknown"), 0);
}

TEST_F(XSysVarTest, SetCurDirChangesTheProcessDirectory)
{
    fs::create_directories(m_root / "a b" / "c");
    {
        CXDir keep;
        // Setting CurDir changes the process directory instead of storing text.
        m_vars.Set("CurDir", (m_root / "a b").string());
        EXPECT_EQ(Cwd(), (m_root / "a b").string());
        EXPECT_EQ(m_vars.GetValue("curdir", false), (m_root / "a b").string());
        m_vars.Set("$(CURDIR)", "c"); // relative to the new one
        EXPECT_EQ(Cwd(), (m_root / "a b" / "c").string());
        // A folder that does not exist leaves the directory unchanged.
        m_vars.Set("CurDir", (m_root / "missing").string());
        EXPECT_EQ(Cwd(), (m_root / "a b" / "c").string());
        m_vars.Set("curdir", m_root.string() + "\\a b"); // "\" reads as a separator
        EXPECT_EQ(Cwd(), (m_root / "a b").string());
        EXPECT_EQ(m_vars.GetVariables()[0]->m_sValue, ""); // nothing stored
        // CurDir stores nothing and Set adds no entry, so the list still has its 4 computed
        // entries.
        EXPECT_EQ(m_vars.GetVariables().GetSize(), 4);
    }
    EXPECT_EQ(Cwd(), m_cwd);
}

TEST_F(XSysVarTest, ScopedDirectoryAndChangeToFolderOf)
{
    fs::create_directories(m_root / "one" / "two");
    struct Case
    {
        std::string path;
        bool ok;
        std::string cwd; // expected afterwards
    };
    // Each case starts from the root. A bare file name keeps the root, whose folder it is, and a
    // missing folder returns false and leaves the directory unchanged.
    const Case cases[] = {
        {(m_root / "one" / "two" / "file.tv").string(), true, (m_root / "one" / "two").string()},
        {m_root.string() + "\\one\\file.tv", true, (m_root / "one").string()},
        {"/file.tv", true, "/"},
        {"file.tv", true, m_root.string()},
        {(m_root / "nothing" / "file.tv").string(), false, m_root.string()},
    };
    for (const auto& c : cases) {
        fs::current_path(m_root);
        CXDir keep;
        // GetFolder reports the captured directory with a trailing "/".
        EXPECT_EQ(keep.GetFolder(), m_root.string() + "/");
        EXPECT_EQ(CXDir::ChangeToFolderOf(c.path), c.ok) << c.path;
        EXPECT_EQ(Cwd(), c.cwd) << c.path;
    }
    EXPECT_EQ(Cwd(), m_root.string());

    // The captured directory comes back even after it was renamed.
    fs::current_path(m_root / "one");
    {
        CXDir keep;
        fs::current_path(m_root);
        fs::rename(m_root / "one", m_root / "renamed");
    }
    // keep returns to the directory even after it was renamed, so it does not depend on the saved
    // path text.
    EXPECT_EQ(Cwd(), (m_root / "renamed").string());
}

TEST_F(XSysVarTest, SettingsLoadAndSave)
{
    // Without an open key the defaults hold and nothing is saved.
    m_vars.LoadFromRegistry("DefaultDataFile", "$(DataDir)%s", "PlannerEvents.dat");
    EXPECT_EQ(m_vars.GetValueTop("DefaultDataFile", false), "$(DataDir)PlannerEvents.dat");
    EXPECT_FALSE(m_vars.SaveString("DefaultDataFile"));

    ASSERT_TRUE(m_vars.OpenKey("\\CurrentUser\\Software\\Brevant\\Tavora 2.x\\"));
    m_vars.Set("DataDir", "/home/u/Planners");
    m_vars.Set("DefaultDataFile", "$(DataDir)Other.dat");
    m_vars.Set("Zoom", "150");
    m_vars.Set("Offset", "-3");
    EXPECT_TRUE(m_vars.SaveString("DefaultDataFile"));
    EXPECT_TRUE(m_vars.SaveInt("$(Zoom)"));
    EXPECT_TRUE(m_vars.SaveInt("Offset"));
    m_vars.CloseKey();
    // After CloseKey, saving fails again.
    EXPECT_FALSE(m_vars.SaveInt("Zoom"));

    CXSysVar next;
    ASSERT_TRUE(next.OpenKey("\\CurrentUser\\Software\\Brevant\\Tavora 2.x\\"));
    // The name may be given in the "$(...)" form, and the stored text replaces the default.
    next.LoadFromRegistry("$(DefaultDataFile)", "$(DataDir)PlannerEvents.dat");
    next.LoadFromRegistry("Zoom", "%d", 100);
    next.LoadFromRegistry("Offset", "0");
    next.LoadFromRegistry("NeverSaved", "%s", "dflt");
    EXPECT_EQ(next.GetValueTop("DefaultDataFile", false), "$(DataDir)Other.dat"); // raw, unexpanded
    EXPECT_EQ(next.GetInt("Zoom"), 150);
    EXPECT_EQ(next.GetValueTop("Offset"), "-3");
    EXPECT_EQ(next.GetValueTop("NeverSaved"), "dflt");

    // A stored text is cut like a formatted one.
    ASSERT_TRUE(next.GetKey().WriteString("Huge", std::string(2000, 'h')));
    // A stored text is cut to kMaxFormatted characters when it is loaded.
    next.LoadFromRegistry("Huge", "%s", "");
    EXPECT_EQ(next.GetValueTop("Huge").size(), CXSysVar::kMaxFormatted);
}
