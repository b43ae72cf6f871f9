#pragma once
// The application: its settings, the start-up sequence, the one way every
// planner is opened, the recent-file list, the first-run actions, and the
// commands that belong to no window (New, Open, Options, Initial Settings,
// Install Icons, help, readme, tool tips, restore).

#include "app/CommandTable.h"
#include "app/DocumentHost.h"
#include "app/TavoraDocumentHost.h"
#include "dialogs/HtmlInfo.h"
#include "foundation/XSysVar.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"
#include "reminders/RemindersWindowHost.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class QTimer;
class CSingleInstance;


class CTavoraApp : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMainTimerMs = 500;
    static constexpr const char* kSettingsKey = "\\CurrentUser\\Software\\Brevant\\Tavora 2.x\\";
    static constexpr const char* kRecentKey = "\\CurrentUser\\Software\\Brevant\\Tavora 2.x\\Tavora\\Recent File List";
    static constexpr const char* kOldKeys[2] = {"\\LocalMachine\\Software\\Brevant\\Tavora 1.x\\",
                                                "\\LocalMachine\\Software\\Brevant\\Tavora\\"};
    static constexpr int kRecentFiles = 4;
    // The document template's string: title, file type, filter, extensions.
    static constexpr const char* kDocTemplate =
        "\nTavora\nTavora\nPlanners (*.ini,*.tv,*.mdb)\n.tv;.ini;.mdb\nTavora.Document\nTavora Document";
    // The settings in the order they are written and logged.
    static const std::vector<std::string>& PathSettings();
    static const std::vector<std::string>& IntSettings();

    // host: the open planner (null: a CTavoraDocumentHost of its own).
    // Loads the settings.
    explicit CTavoraApp(std::unique_ptr<IDocumentHost> host = nullptr, QObject* parent = nullptr);
    // Logs "LOG: Stopped" and saves the settings, unless Shutdown ran.
    ~CTavoraApp() override;

    // --- settings
    CXSysVar& Vars() { return m_vars; }
    void LoadSettings();
    // Writes the table to the settings key; false (logged) when the key
    // cannot be opened or a value cannot be written.
    bool SaveSettings();
    // The closing work, once: "LOG: Stopped", then the settings.
    void Shutdown();
    std::string Setting(const std::string& name) { return m_vars.GetValueTop(name, true); }
    int IntSetting(const std::string& name) { return m_vars.GetInt(name); }
    // A path setting expanded as a path (one separator after each folder).
    std::string ExpandedSetting(const std::string& name);

    // --- start-up
    struct Options
    {
        QStringList files;  // planners named on the command line
        QString screenshot; // save the main window there once shown, then quit
        // Print "first page painted" on standard output once a planner
        // window has shown its page, then quit (the start-up benchmark).
        bool reportFirstPaint = false;
        // A picture-taking run is independent of the user's running program.
        bool singleInstance = true;
    };
    // Parses the program's arguments (without argv[0]); false with a message
    // on a wrong option.
    static bool ParseArguments(const QStringList& args, Options& options, QString& error);
    // The start-up sequence; false when the program must end (another
    // instance runs, no main window).
    bool InitInstance(const Options& options);
    // The start banner and the settings, as written to the log.
    void WriteBanner();
    // A termination was asked for (SIGTERM); steps still pending are skipped.
    bool QuitRequested() const { return m_bQuitRequested; }
    void RequestQuit();
    // Routes SIGTERM (and SIGINT, SIGHUP) to RequestQuit through a pipe.
    // Called once, before the event loop.
    void InstallTerminationHandler();

    // --- opening
    // The opening rule. An empty path opens a new planner from the
    // prototype. False when nothing new was opened (the save offer was
    // cancelled, the file is missing or cannot be read).
    bool OpenDocumentFile(const QString& path);
    IDocumentHost& Host() { return *m_host; }
    CPlannerProperties& Prototype() { return m_prototype; }
    CMainFrame* Frame() const { return m_frame.get(); }
    // The main timer's reminders part: opens the reminders
    // window when the due list changed and none is open.
    void OnMainTimerReminders();
    CRemindersWindowHost* Reminders() const { return m_reminders.get(); }
    // Creates the main frame (done by InitInstance; tests may call it).
    CMainFrame* CreateMainFrame();

    // --- recent files (newest first)
    QStringList RecentFiles() const { return m_recent; }
    void LoadRecentFiles();
    bool SaveRecentFiles();
    void AddToRecentFiles(const QString& path);
    void RemoveFromRecentFiles(const QString& path);
    // The start-up walk: opens the newest entry that exists. True when one opened.
    bool OpenMostRecent();
    // A recent-file entry chosen from the menu (0 = newest).
    bool OpenRecentFile(int index);

    // --- first run and migration
    void RunFirstTimeActions();
    // Copies the shipped examples into DataDir + "Examples/"; the number
    // copied, -1 when the folder cannot be made.
    int CopyExamples();
    void MigrateOldInstallation(bool plannerOpen);

    // --- commands
    // Runs a command by id: through the frame's chain (view, document,
    // frame, application) once the frame exists. False when nobody took it.
    bool OnCommand(int id);
    // The application's own commands and their state.
    bool OnAppCommand(int id);
    bool OnUpdateAppCommand(int id, frame::CCommandState& state) const;
    void OnFileClose();
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnViewOptions();
    void OnToolsInitialSettings();
    void OnToolsInstallIcons();
    void OnViewDialogToolTips();
    void OnHelpContents();
    void OnHelpReadme();
    void OnAppAbout();
    void OnRestore();

    // --- services
    void InstallIcons();
    // Writes or removes the autostart entry after LoadAtStartup.
    bool ApplyStartupShortcut();
    bool RegisterFileTypes(bool enable);
    void ContextHelp(int topic);
    // The help file and the readme; empty when missing.
    static std::string HelpFile();
    static std::string ReadmeFile();
    // Logo and icon choosers: start in the folder of path (or LogoDir /
    // IconDir); on a choice path takes it. True when a file was chosen.
    bool ChooseLogo(QString& path);
    bool ChooseIcon(QString& path);
    void ShowWaitWindow(bool show);
    QDialog* WaitWindow() const { return m_waitWindow; }
    // The splash window, when Splash is set (at the frame's creation), and
    // the tips window (end of start-up, Help's tips); each one at a time.
    void ShowSplash();
    // The reminders window: the main timer that opens it and the command.
    void StartReminders();
    void ToggleReminders();
    void ShowTips(bool show);
    QDialog* SplashWindow() const;
    QDialog* TipsWindow() const;
    const HtmlInfo& Info() const { return m_info; }
    void RefreshPlanner();
    // The program started for the desktop: the running executable.
    static std::string Executable();
    // Applies a skin through the frame (Options' skin combo).
    void SetSkin(const QString& name);

    // --- seams for tests
    // Runs a modal dialog (default: exec()).
    void SetDialogRunner(std::function<int(QDialog&)> runner) { m_fnRunDialog = std::move(runner); }
    // The new-planner wizard: fills the prototype; false when cancelled.
    void SetNewPlannerWizard(std::function<bool(CPlannerProperties&)> wizard) { m_fnWizard = std::move(wizard); }

    // "Tavora: Version %s" of the banner.
    static QString Version();

private:
    int RunDialog(QDialog& dialog);
    bool DefaultWizard(CPlannerProperties& prototype);
    void ShowOpenPlanner();
    QString DocumentFilter() const;
    QWidget* PromptParent() const;
    bool MakeFolder(const std::string& path);

    // The prototype and its events, bound to each other.
    CPlannerData m_prototypeData;
    CPlannerProperties m_prototype;
    CXSysVar m_vars;
    int m_iPrinterOrientation = -1;
    QPointer<QDialog> m_waitWindow;
    HtmlInfo m_info;
    std::unique_ptr<IDocumentHost> m_host;
    frame::CFunctionTarget m_appTarget;
    std::unique_ptr<CMainFrame> m_frame;
    // The one reminders window, over the open planner's events.
    std::unique_ptr<CRemindersWindowHost> m_reminders;
    std::unique_ptr<CSingleInstance> m_instance;
    QStringList m_recent;
    std::function<int(QDialog&)> m_fnRunDialog;
    std::function<bool(CPlannerProperties&)> m_fnWizard;
    bool m_bQuitRequested = false;
    bool m_bShutDown = false;
    int m_signalPipe[2] = {-1, -1};
};
