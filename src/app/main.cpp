// The wall planner program.

#include "app/MainFrame.h"
#include "app/TavoraApp.h"
#include "app/TavoraView.h"

#include <QApplication>

#include <cstdio>

// Starts the desktop planner. It sets the application's names and version, then parses the
// arguments; on a bad argument it prints the reason and a usage line and exits with 2. It then
// installs the view factory, initialises the app object and runs the event loop only when
// initialisation succeeded and no quit was already requested.
int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavora"));
    QApplication::setOrganizationName(QStringLiteral("Brevant"));
    QApplication::setApplicationVersion(CTavoraApp::Version());

    CTavoraApp::Options options;
    QString error;
    if (!CTavoraApp::ParseArguments(QApplication::arguments().mid(1), options, error)) {
        std::fprintf(stderr, "tavora: %s\nusage: tavora [--screenshot FILE.png] [--report-first-paint] [PLANNER]\n", error.toLocal8Bit().constData());
        return 2;
    }
    // Each planner window shows its view's page.
    CMainFrame::SetDefaultViewFactory(&CTavoraView::Create);
    int status = 0;
    {
        // The app object lives in this inner block, so it is destroyed before main returns status;
        // status stays 1 when InitInstance fails.
        CTavoraApp app;
        app.InstallTerminationHandler();
        if (!app.InitInstance(options))
            status = 1;
        else if (!app.QuitRequested())
            status = QApplication::exec();
    }
    return status;
}
