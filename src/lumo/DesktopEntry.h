#pragma once

// The desktop entry of an application: where it is found by its id and the
// few keys the opener needs.

#include <QString>
#include <QStringList>

#include <optional>

struct SDesktopEntry
{
    QString sPath;    // the file it was read from
    QString sExec;    // Exec, as written (string escapes not yet undone)
    QString sIcon;
    QString sName;
    bool bHidden = false;
};

class CDesktopEntry
{
public:
    // The folders application entries live in, most important first:
    // $XDG_DATA_HOME (default ~/.local/share), then each of $XDG_DATA_DIRS
    // (default /usr/local/share:/usr/share), each with "/applications/".
    // Relative entries are ignored, as the base directory rules ask.
    static QStringList ApplicationDirs();

    // The file of the entry with this id, e.g. "browser.desktop", or
    // "vendor-browser.desktop" for vendor/browser.desktop. The first folder
    // holding it wins. Empty when there is none or the id is not a plain
    // file name ending in ".desktop".
    static QString FindFile(const QString& id);

    // Reads the keys of the [Desktop Entry] group. nullopt when the file
    // cannot be read.
    static std::optional<SDesktopEntry> Read(const QString& path);
};
