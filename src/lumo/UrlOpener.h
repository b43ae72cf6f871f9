#pragma once

// Opens a URL or document name in the user's default web browser: first
// through the desktop's opener, else by starting the default HTML handler
// itself. Every failure is silent; the caller learns only whether a program
// was started.

#include <QString>
#include <QStringList>

class CUrlOpener
{
public:
    // The argument as it will be handed on: a leading "-" would be read as
    // an option by the programs it goes to, so such a name gets "./" in front
    // (a URL never starts with "-", a file name keeps its meaning).
    static QString SafeArgument(const QString& argument);

    // true when the desktop's opener or the browser was started.
    bool Open(const QString& argument);

    // The desktop's opener: true when it ran and reported success.
    bool OpenWithDesktop(const QString& argument);

    // The default HTML handler, started with the argument as its last word;
    // true when it was started.
    bool OpenWithDefaultBrowser(const QString& argument);

    // The command the default HTML handler would be started with;
    // empty when there is no usable handler.
    QStringList DefaultBrowserCommand(const QString& argument);
};
