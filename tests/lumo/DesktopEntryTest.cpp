/*
 * Tests for CDesktopEntry. It builds the list of application folders from the XDG base directory
 * variables, finds an entry file from its desktop id, and reads the keys of an entry's main group.
 * The fixture saves HOME, XDG_DATA_HOME and XDG_DATA_DIRS, points the data home and two system
 * data folders into a temporary tree, and restores the variables in TearDown. Tests can therefore
 * change the variables freely. Write creates a file along with its parent folders, and Dir builds
 * the path expected back.
 */
#include "lumo/DesktopEntry.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// A private folder tree with the XDG variables pointed into it; the
// variables are put back afterwards.
class DesktopEntryTest : public ::testing::Test
{
protected:
    testfiles::TempDir tmp {"lumo-entry"};
    void SetUp() override
    {
        ASSERT_TRUE(tmp.Ok());
        m_root = tmp.Path();
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            const char* value = std::getenv(name);
            // nullopt records that the variable was unset, so TearDown unsets it instead of
            // setting it to an empty value.
            m_saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        SetEnv("XDG_DATA_HOME", (m_root / "home").string());
        SetEnv("XDG_DATA_DIRS", (m_root / "sys1").string() + ":" + (m_root / "sys2").string());
    }

    void TearDown() override
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ec;
    }

    static void SetEnv(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

    QString Write(const std::string& relative, const std::string& text)
    {
        const fs::path path = m_root / relative;
        fs::create_directories(path.parent_path());
        // Binary mode keeps the "\r\n" line ends exactly as written.
        std::ofstream(path, std::ios::binary) << text;
        return QString::fromStdString(path.string());
    }

    QString Dir(const std::string& relative) const { return QString::fromStdString((m_root / relative).string()); }

    fs::path m_root;
    std::map<std::string, std::optional<std::string>> m_saved;
};

TEST_F(DesktopEntryTest, ApplicationDirsFollowTheBaseDirectoryRules)
{
    // Each data folder gets "applications/" with a trailing slash: the data home first, then the
    // XDG_DATA_DIRS entries in their order.
    EXPECT_EQ(CDesktopEntry::ApplicationDirs(),
              QStringList({Dir("home/applications/"), Dir("sys1/applications/"), Dir("sys2/applications/")}));

    // Unset or empty variables fall back to their defaults; relative and
    // empty list entries are ignored.
    unsetenv("XDG_DATA_HOME");
    SetEnv("HOME", "/users/ann");
    SetEnv("XDG_DATA_DIRS", "");
    // With no data home, HOME/.local/share is used; an empty XDG_DATA_DIRS gives /usr/local/share
    // and /usr/share.
    EXPECT_EQ(CDesktopEntry::ApplicationDirs(),
              QStringList({"/users/ann/.local/share/applications/", "/usr/local/share/applications/",
                           "/usr/share/applications/"}));
    SetEnv("XDG_DATA_HOME", "");
    SetEnv("XDG_DATA_DIRS", "relative/share::/opt/share/");
    // An empty XDG_DATA_HOME counts as unset, the relative and empty entries are dropped, and
    // "/opt/share/" gets no doubled slash.
    EXPECT_EQ(CDesktopEntry::ApplicationDirs(),
              QStringList({"/users/ann/.local/share/applications/", "/opt/share/applications/"}));
}

TEST_F(DesktopEntryTest, FindFileTakesTheFirstFolderHoldingTheEntry)
{
    Write("sys2/applications/browser.desktop", "");
    // Each newly written copy sits in an earlier folder and so replaces the previous result: home
    // wins over sys1, and sys1 wins over sys2.
    EXPECT_EQ(CDesktopEntry::FindFile("browser.desktop"), Dir("sys2/applications/browser.desktop"));
    Write("sys1/applications/browser.desktop", "");
    EXPECT_EQ(CDesktopEntry::FindFile("browser.desktop"), Dir("sys1/applications/browser.desktop"));
    Write("home/applications/browser.desktop", "");
    EXPECT_EQ(CDesktopEntry::FindFile("browser.desktop"), Dir("home/applications/browser.desktop"));

    // A "-" in the id may stand for a subfolder.
    Write("sys2/applications/vendor/web/view.desktop", "");
    // Each "-" is tried as a folder separator, so "vendor-web-view" finds vendor/web/view.desktop.
    EXPECT_EQ(CDesktopEntry::FindFile("vendor-web-view.desktop"), Dir("sys2/applications/vendor/web/view.desktop"));

    // An id that matches no file gives an empty QString.
    EXPECT_EQ(CDesktopEntry::FindFile("absent.desktop"), QString());
}

TEST_F(DesktopEntryTest, FindFileRefusesIdsThatAreNotPlainEntryNames)
{
    Write("sys1/secret.desktop", "");
    Write("sys1/applications/notes.txt", "");
    Write("sys1/applications/.hidden.desktop", "");
    // Files exist for the first, third and fourth ids, yet an id that leaves the folder, is
    // absolute, lacks the .desktop suffix, is hidden or is empty finds nothing.
    for (const char* id : {"../secret.desktop", "/etc/passwd", "notes.txt", ".hidden.desktop", ""}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(CDesktopEntry::FindFile(QString::fromUtf8(id)), QString());
    }
}

TEST_F(DesktopEntryTest, ReadTakesTheKeysOfTheMainGroupOnly)
{
    // The Exec of the action group comes before the main group, and Hidden sits in a later group.
    // The main group also has keys with locale suffixes, blanks around "=", a "\r" line end and a
    // second Exec.
    const QString path = Write("sys1/applications/browser.desktop",
                               "# a comment\r\n"
                               "[Desktop Action new-window]\n"
                               "Exec=wrong --action %u\n"
                               "[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name[de]=Netzleser\n"
                               "Name = Web Browser\n"
                               "Exec[x]=wrong too\n"
                               "Exec  =  browser \"%u\"\r\n"
                               "Exec=second %u\n"
                               "Icon=web\n"
                               "[Other Group]\n"
                               "Hidden=true\n");
    const std::optional<SDesktopEntry> entry = CDesktopEntry::Read(path);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->sPath, path);
    // The first Exec of the main group wins, with blanks trimmed, "\r" removed and the inner
    // quotes kept.
    EXPECT_EQ(entry->sExec, "browser \"%u\"");
    EXPECT_EQ(entry->sName, "Web Browser");
    EXPECT_EQ(entry->sIcon, "web");
    // Hidden=true under another group does not count.
    EXPECT_FALSE(entry->bHidden);

    const std::optional<SDesktopEntry> hidden =
        CDesktopEntry::Read(Write("sys1/applications/gone.desktop", "[Desktop Entry]\nHidden=true\nExec=x\n"));
    ASSERT_TRUE(hidden.has_value());
    EXPECT_TRUE(hidden->bHidden);

    // A file that does not exist gives no entry.
    EXPECT_FALSE(CDesktopEntry::Read(Dir("sys1/applications/absent.desktop")).has_value());
}

} // namespace
