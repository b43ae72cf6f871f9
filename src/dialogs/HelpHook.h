#pragma once
// Context help for dialogs. Dialogs sit below the application, so they do not
// open the help themselves: they call the handler the application sets, with
// their numeric help topic.

#include <functional>

class QWidget;

namespace help {

// The application's context help; an empty handler makes help do nothing.
void SetHelpHandler(std::function<void(int topic)> handler);
// Asks the application for help on a topic; false when no handler is set.
bool ShowHelp(int topic);
// F1 in the window asks for help on its topic.
void InstallHelpKey(QWidget* window, int topic);

} // namespace help
