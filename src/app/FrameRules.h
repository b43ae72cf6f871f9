#pragma once
// The main frame's rules that need no window: the zoom box entries and
// which one a view's zoom selects, and what closing, minimising and
// restoring do under the ShowProgram and CloseToTray settings.

#include <QString>

#include <vector>

namespace frame {

struct CZoomEntry
{
    QString text;
    int value; // a percentage, ZOOM_PAGE_WIDTH or ZOOM_PAGE_HEIGHT
};
// 200 %, 175 %, ... 50 %, "Page Width", "Page Height".
const std::vector<CZoomEntry>& ZoomEntries();
// The entry a view's zoom value selects: the first entry whose value is
// at least value while the next entry's value is below it; else the last.
int ZoomEntryFor(int value);

// What the window does when the user closes or minimises it.
enum class WindowAction
{
    Close,      // really close (save prompts, exit)
    Minimise,   // an ordinary minimise: the task bar button stays
    HideToTray, // hidden; only the tray icon remains
};

struct CWindowDecision
{
    WindowAction action = WindowAction::Close;
    // Why a hide to the tray became a minimise ("" otherwise), for the log.
    QString why;
};

// The close box: to the tray when ShowProgram is 1 or 2 or CloseToTray is
// set, else a real close. Without a system tray a hide would leave no way
// back, so the window is minimised instead.
CWindowDecision DecideClose(int showProgram, int closeToTray, bool trayAvailable);
// Minimising: hidden to the tray when ShowProgram is 1, else minimised.
CWindowDecision DecideMinimise(int showProgram, bool trayAvailable);
// Whether the tray icon is wanted: ShowProgram 1 or 2, or the window is
// being hidden to the tray.
bool TrayIconWanted(int showProgram, bool hidingToTray);

} // namespace frame
