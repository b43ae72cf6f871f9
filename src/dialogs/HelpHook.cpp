/*
 * A single process-wide handler, held in a function-local static, carries every help request from
 * the dialogs to whatever the application installed. When no handler is set, requests are dropped.
 */
#include "dialogs/HelpHook.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include <utility>

namespace help {

namespace {

std::function<void(int)>& Handler()
{
    static std::function<void(int)> handler;
    return handler;
}

} // namespace

void SetHelpHandler(std::function<void(int topic)> handler)
{
    Handler() = std::move(handler);
}

bool ShowHelp(int topic)
{
    // A copy, so a handler that replaces itself does not destroy the running call.
    std::function<void(int)> handler = Handler();
    if (!handler)
        return false;
    handler(topic);
    return true;
}

void InstallHelpKey(QWidget* window, int topic)
{
    if (window == nullptr)
        return;
    // The shortcut is a child of window, so it is destroyed with it. The window context makes F1
    // work from any control in that window, and the lambda keeps its own copy of topic.
    auto* shortcut = new QShortcut(QKeySequence::HelpContents, window);
    shortcut->setObjectName(QStringLiteral("helpShortcut"));
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, [topic] { (void)ShowHelp(topic); });
}

} // namespace help
