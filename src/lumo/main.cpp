// lumo: opens the URL or document name given as its first argument in the
// user's default web browser. Prints nothing and exits 0 once its framework
// is up, whether or not the URL could be opened.

#include "lumo/UrlOpener.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <new>
#include <string>

int main(int argc, char** argv)
{
    // Kept aside as given: the framework may take arguments meant for itself.
    const bool haveArgument = argc > 1;
    const std::string raw = haveArgument ? std::string(argv[1]) : std::string();

    std::unique_ptr<QCoreApplication> app;
    try {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } catch (const std::exception&) {
    }
    if (!app || !QCoreApplication::instance()) {
        std::fputs("Fatal Error: MFC initialization failed\n", stdout);
        std::fflush(stdout);
        return 1;
    }

    if (!haveArgument)
        return 0;
    // Arguments go on as UTF-8; bytes that would not survive that trip would
    // open something other than what was asked, so nothing is opened then.
    const QString argument = QString::fromLocal8Bit(raw);
    if (argument.toLocal8Bit() != QByteArray::fromStdString(raw))
        return 0;
    CUrlOpener().Open(argument);
    return 0;
}
