#pragma once
// Process-wide dialog flags. They live outside any window for the whole run;
// the application loads them from the settings "DialogTips" and
// "ShowTipsAtStartup" at start and writes them back at the end.

class QString;
class QWidget;

// Tool tips on dialog controls are shown only while this is on.
extern bool g_dialogTips;
// The tips window opens at the end of start-up while this is on; the tips
// window's "Show tips at startup" box edits it.
extern bool g_showTipsAtStartup;

namespace dialogtips {

// Gives a dialog control its tool tip. The text stays on the control (screen
// readers and tests read it), but it pops up only while g_dialogTips is on,
// checked each time it is about to show.
void SetToolTip(QWidget* control, const QString& tip);

} // namespace dialogtips
