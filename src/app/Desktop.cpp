/*
 * Places the program on an XDG desktop. It works out the user's config, data and documents folders
 * from the environment and from xdg-user-dir, then writes or removes the autostart entry, the MIME
 * package and the desktop entry under them. Every file write goes through WriteFile, which makes
 * the parent folder first and then replaces the file through CSafeReplace. A removal treats an
 * absent file as done. Registering and unregistering both end by asking update-mime-database and
 * update-desktop-database to reread the data folders. Failures are written to the log and reported
 * as false, not thrown.
 */
#include "app/Desktop.h"

#include "foundation/Log.h"
#include "foundation/SafeReplace.h"
#include "foundation/XFile.h"
#include "foundation/XSystem.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace desktop {

namespace {

// Empty when HOME is unset or set to an empty string, which makes every folder built on it empty
// too.
std::string Home()
{
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) : std::string();
}

std::string XdgFolder(const char* variable, const char* fallbackUnderHome)
{
    // Only an absolute value is taken; a relative or empty one falls back to the folder under the
    // home. Trailing slashes are trimmed but a lone "/" stays, so "/data//" gives "/data".
    if (const char* v = std::getenv(variable); v && v[0] == '/') {
        std::string s = v;
        while (s.size() > 1 && s.back() == '/')
            s.pop_back();
        return s;
    }
    const std::string home = Home();
    // Without a home the result is empty rather than a relative path.
    return home.empty() ? std::string() : home + "/" + fallbackUnderHome;
}

bool MakeFolder(const std::string& folder)
{
    std::error_code ec;
    // Errors land in ec instead of being thrown; success is judged by whether the folder exists
    // afterwards, so a folder that was already there counts.
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec);
}

bool WriteFile(const std::string& path, const std::string& text)
{
    const std::string folder = fs::path(path).parent_path().string();
    if (!MakeFolder(folder)) {
        CLog::Instance().Write("Error: cannot create the folder %s\n", folder.c_str());
        return false;
    }
    // Open, Write and Commit run in that order and the chain stops at the first that fails, so a
    // failed write never reaches Commit.
    CSafeReplace replace(path);
    if (!replace.Open() || !replace.Write(text) || !replace.Commit()) {
        CLog::Instance().Write("Error: cannot write %s\n", CXFile::LastError().c_str());
        return false;
    }
    return true;
}

bool RemoveFile(const std::string& path)
{
    // A file that is already absent counts as removed, so disabling autostart twice, or
    // unregistering without a prior registration, still succeeds.
    if (std::remove(path.c_str()) == 0 || errno == ENOENT)
        return true;
    CLog::Instance().Write("Error: cannot remove %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

// An Exec value: the program quoted as the desktop entry format asks.
std::string ExecQuoted(const std::string& program)
{
    std::string out = "\"";
    // Each double quote, backquote and dollar sign gets two backslashes before it and each percent
    // sign is doubled, so /a$b becomes "/a\\$b" and 50% becomes 50%% inside the surrounding
    // quotes.
    for (char c : program) {
        // Escaped once for the quoted argument and once more for the file's
        // string value: a backslash becomes four.
        if (c == '\\')
            out += "\\\\\\\\";
        else if (c == '"' || c == '`' || c == '$')
            out += "\\\\";
        else if (c == '%')
            out += '%';
        if (c != '\\')
            out += c;
    }
    return out + "\"";
}

// A line value of a desktop entry: no line breaks.
std::string OneLine(std::string s)
{
    // A line break would end the key's line in the entry file and start a stray line, so each CR
    // or LF becomes a space.
    for (char& c : s)
        if (c == '\n' || c == '\r')
            c = ' ';
    return s;
}

// Runs a database refresher when the desktop has it; its absence is noted.
void Refresh(const char* program, const std::string& folder)
{
    // A missing refresher is logged and skipped, not treated as a failure; the callers' results
    // never depend on it.
    if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
        CLog::Instance().Write("LOG: %s not found; %s not refreshed\n", program, folder.c_str());
        return;
    }
    CXSystem run("nul", true, CXSystem::kShowHide);
    // A failed start and a non-zero exit code are logged separately; neither is returned to the
    // caller.
    if (!run.Run(std::vector<std::string>{program, folder}))
        CLog::Instance().Write("Error: CreateChildProcess( '%s' ) failed\n", program);
    else if (run.GetExitCode() != 0)
        CLog::Instance().Write("Error: %s %s ended with %d\n", program, folder.c_str(), run.GetExitCode());
}

void RefreshDatabases()
{
    // Both refreshes run whatever happened to the files, each on its own folder under DataHome.
    Refresh("update-mime-database", DataHome() + "/mime");
    Refresh("update-desktop-database", DataHome() + "/applications");
}

} // namespace

std::string ConfigHome()
{
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string DataHome()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string DocumentsFolder()
{
    const std::string home = Home();
    if (home.empty())
        return std::string();
    // Asks xdg-user-dir for the Documents folder, waiting at most 5 seconds for its answer.
    QProcess ask;
    ask.start(QStringLiteral("xdg-user-dir"), {QStringLiteral("DOCUMENTS")});
    if (ask.waitForFinished(5000) && ask.exitStatus() == QProcess::NormalExit && ask.exitCode() == 0) {
        std::string folder = QString::fromLocal8Bit(ask.readAllStandardOutput()).trimmed().toStdString();
        // Trailing slashes are trimmed from both the answer and the home, so "/home/u/" and
        // "/home/u" compare equal.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        // xdg-user-dir answers the home folder when no Documents folder is set.
        std::string bareHome = home;
        while (bareHome.size() > 1 && bareHome.back() == '/')
            bareHome.pop_back();
        if (!folder.empty() && folder[0] == '/' && folder != bareHome)
            return folder;
    } else if (ask.state() != QProcess::NotRunning) {
        // A process still running after the timeout is killed and given a second to end before ask
        // goes out of scope.
        ask.kill();
        ask.waitForFinished(1000);
    }
    // Fallback: HOME="/home/u/" and HOME="/home/u" both give "/home/u/Documents".
    return (home.back() == '/' ? home : home + "/") + "Documents";
}

std::string ProgramDataFolder()
{
    const std::string data = DataHome();
    return data.empty() ? std::string() : data + "/tavora/";
}

std::string UserFolder()
{
    const std::string documents = DocumentsFolder();
    // Documents plus "Tavora/" is used only when the Documents folder exists or can be made;
    // otherwise the program's data folder, and without a home the launch folder.
    if (!documents.empty() && MakeFolder(documents))
        return documents + "/Tavora/";
    const std::string own = ProgramDataFolder();
    return own.empty() ? CXSystem::GetLaunchFolder() : own;
}

std::string AutostartFile()
{
    return ConfigHome() + "/autostart/Tavora.desktop";
}

bool ApplyAutostart(bool enable, const std::string& executable)
{
    const std::string file = AutostartFile();
    // Disabling just removes the entry file; executable is not used.
    if (!enable)
        return RemoveFile(file);
    const std::string text = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Tavora\n"
                             "Comment=Wall planner\n"
                             "Exec=" + OneLine(ExecQuoted(executable)) + "\n"
                             "Terminal=false\n"
                             "X-GNOME-Autostart-enabled=true\n";
    return WriteFile(file, text);
}

std::string MimePackageFile()
{
    return DataHome() + "/mime/packages/tavora.xml";
}

std::string DesktopEntryFile()
{
    return DataHome() + "/applications/tavora.desktop";
}

bool RegisterFileTypes(const std::string& executable)
{
    const std::string mime = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                                         "  <mime-type type=\"") + kMimeType + "\">\n"
                             "    <comment>Tavora Document</comment>\n"
                             "    <sub-class-of type=\"text/plain\"/>\n"
                             "    <glob pattern=\"*.tv\"/>\n"
                             "  </mime-type>\n"
                             "</mime-info>\n";
    // ".ini" and ".mdb" are offered but left to whichever program the user
    // already opens them with: listed here, never made the default.
    const std::string entry = std::string("[Desktop Entry]\n"
                                          "Type=Application\n"
                                          "Name=Tavora\n"
                                          "Comment=Wall planner\n"
                                          "Exec=") + OneLine(ExecQuoted(executable)) + " %f\n"
                              "Terminal=false\n"
                              "Categories=Office;Calendar;\n"
                              "MimeType=" + kMimeType + ";application/x-wine-extension-ini;application/vnd.ms-access;\n";
    // && stops at the first failed write, so the desktop entry is not written when the MIME
    // package fails; the refresh still runs either way.
    const bool ok = WriteFile(MimePackageFile(), mime) && WriteFile(DesktopEntryFile(), entry);
    RefreshDatabases();
    return ok;
}

bool UnregisterFileTypes()
{
    // The single & evaluates both removals, so the desktop entry is removed even when the MIME
    // package cannot be.
    const bool ok = RemoveFile(MimePackageFile()) & RemoveFile(DesktopEntryFile());
    RefreshDatabases();
    return ok;
}

bool StartDetached(const std::vector<std::string>& argv)
{
    CXSystem run("nul", false, CXSystem::kShowNormal);
    if (run.Run(argv))
        return true;
    // An empty argv logs an empty program name instead of reading argv[0].
    CLog::Instance().Write("Error: CreateChildProcess( '%s' ) failed\n", argv.empty() ? "" : argv[0].c_str());
    return false;
}

} // namespace desktop
