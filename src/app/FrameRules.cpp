/*
 * Window-free rules of the main frame: the zoom box list and which entry a zoom value selects, and
 * what the close box, minimising and the tray icon do for given settings. Every function depends
 * only on its arguments, apart from the zoom list, which is built once and kept.
 */
#include "app/FrameRules.h"

#include "app/FrameView.h"

namespace frame {

const std::vector<CZoomEntry>& ZoomEntries()
{
    // Built on the first call and kept for the life of the program; later calls return the same
    // list.
    static const std::vector<CZoomEntry> entries = [] {
        std::vector<CZoomEntry> e;
        for (int percent : {200, 175, 150, 125, 100, 90, 80, 75, 50})
            e.push_back({QString::asprintf("%d%%", percent), percent});
        e.push_back({QStringLiteral("Page Width"), ZOOM_PAGE_WIDTH});
        e.push_back({QStringLiteral("Page Height"), ZOOM_PAGE_HEIGHT});
        return e;
    }();
    return entries;
}

int ZoomEntryFor(int value)
{
    const std::vector<CZoomEntry>& entries = ZoomEntries();
    const int count = static_cast<int>(entries.size());
    // The entries fall from 200 to 50 and then to the two fit values, so this finds the band
    // holding value. Example: 110 gives 3 (125 %), 100 gives 4, 40 gives 8 (50 %), ZOOM_PAGE_WIDTH
    // gives 9; 300 or ZOOM_PAGE_HEIGHT match no band and give the last entry.
    for (int i = 0; i + 1 < count; ++i)
        if (entries[static_cast<size_t>(i)].value >= value && entries[static_cast<size_t>(i) + 1].value < value)
            return i;
    return count - 1;
}

namespace {

const char* const kNoTray = "the desktop has no system tray: minimised instead of hidden to the tray";

CWindowDecision ToTray(bool trayAvailable)
{
    if (trayAvailable)
        return {WindowAction::HideToTray, QString()};
    // The reason goes with the minimise, so the caller can log why the tray was not used.
    return {WindowAction::Minimise, QString::fromLatin1(kNoTray)};
}

} // namespace

CWindowDecision DecideClose(int showProgram, int closeToTray, bool trayAvailable)
{
    if (showProgram == 1 || showProgram == 2 || closeToTray != 0)
        return ToTray(trayAvailable);
    return {WindowAction::Close, QString()};
}

CWindowDecision DecideMinimise(int showProgram, bool trayAvailable)
{
    // ShowProgram 2 hides to the tray on close but not on minimise.
    if (showProgram == 1)
        return ToTray(trayAvailable);
    return {WindowAction::Minimise, QString()};
}

bool TrayIconWanted(int showProgram, bool hidingToTray)
{
    // hidingToTray keeps the icon while the window is hidden even when no setting asks for it.
    return showProgram == 1 || showProgram == 2 || hidingToTray;
}

} // namespace frame
