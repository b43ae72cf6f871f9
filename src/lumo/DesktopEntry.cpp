/*
 * Finds and reads freedesktop application entries. ApplicationDirs builds the ordered search
 * folders from the XDG variables. FindFile tries each folder by direct name, then walks its
 * subfolders. Read takes four keys from the [Desktop Entry] group.
 */
#include "lumo/DesktopEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

void AddDataDir(QStringList& dirs, const QString& dir)
{
    // Empty and relative directories are dropped. Each kept path ends in "/applications/", which
    // FindFile relies on when it builds relative paths.
    if (dir.isEmpty() || !QDir::isAbsolutePath(dir))
        return;
    QString applications = dir;
    if (!applications.endsWith(u'/'))
        applications += u'/';
    applications += QStringLiteral("applications/");
    // A directory named twice is searched only once, at its first position.
    if (!dirs.contains(applications))
        dirs << applications;
}

bool IsRegularFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

} // namespace

QStringList CDesktopEntry::ApplicationDirs()
{
    QStringList dirs;
    // With neither XDG_DATA_HOME nor HOME set, no user folder is added.
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty()) {
        const QString user = qEnvironmentVariable("HOME");
        if (!user.isEmpty())
            home = user + QStringLiteral("/.local/share");
    }
    AddDataDir(dirs, home);
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty())
        system = QStringLiteral("/usr/local/share:/usr/share");
    // Empty pieces from "::" or a trailing ":" are skipped.
    for (const QString& dir : system.split(u':', Qt::SkipEmptyParts))
        AddDataDir(dirs, dir);
    return dirs;
}

QString CDesktopEntry::FindFile(const QString& id)
{
    // The id comes from another program's output: it must not lead out of
    // the application folders.
    if (id.isEmpty() || id.contains(u'/') || id.startsWith(u'.') || !id.endsWith(QStringLiteral(".desktop")))
        return {};
    for (const QString& dir : ApplicationDirs()) {
        const QString direct = dir + id;
        if (IsRegularFile(direct))
            return direct;
        // Entries in subfolders have ids with "-" for each "/".
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // dir ends in "/", so relative starts below it: "vendor/browser.desktop".
            QString relative = path.mid(dir.size());
            // Top-level files were already tried directly above.
            if (!relative.contains(u'/'))
                continue;
            // "vendor/browser.desktop" becomes "vendor-browser.desktop" and is compared with id.
            relative.replace(u'/', u'-');
            if (relative == id && IsRegularFile(path))
                return path;
        }
    }
    return {};
}

std::optional<SDesktopEntry> CDesktopEntry::Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());

    SDesktopEntry entry;
    entry.sPath = path;
    bool inMainGroup = false;
    bool haveExec = false, haveIcon = false, haveName = false, haveHidden = false;
    // Split on "\n" with a trailing "\r" removed, so CRLF files read the same.
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            // Only lines after a "[Desktop Entry]" header and before the next header count; lines
            // before any header are skipped.
            inMainGroup = trimmed == u"[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        // Split at the first "=", so values may themselves contain "=". Localized keys such as
        // "Name[de]" do not match below.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QStringView key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed().toString();
        // The first occurrence of a key counts.
        if (key == u"Exec" && !haveExec) {
            entry.sExec = value;
            haveExec = true;
        } else if (key == u"Icon" && !haveIcon) {
            entry.sIcon = value;
            haveIcon = true;
        } else if (key == u"Name" && !haveName) {
            entry.sName = value;
            haveName = true;
        } else if (key == u"Hidden" && !haveHidden) {
            // Only the exact text "true" hides the entry; "True" or "1" leave it shown.
            entry.bHidden = value == u"true";
            haveHidden = true;
        }
    }
    return entry;
}
