/*
 * Runs the application: settings and the recent-file list are read into m_vars and m_recent, the
 * main frame is built with the document host's window hooks and the reminders window wired to it,
 * and a planner is then opened from the command line, from the recent list or through the
 * new-planner wizard. InitInstance fixes the start-up order. Each step after the window is shown
 * checks m_bQuitRequested, so a quit from a signal, the screenshot timer or the first-paint hook
 * stops the rest. Menu commands reach OnAppCommand through the frame's chain, and
 * OnUpdateAppCommand gives their enabled and checked states. Shutdown saves the settings once, and
 * the session-end hook saves settings and recent files without waiting.
 */
#include "app/TavoraApp.h"

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/Desktop.h"
#include "app/MainFrame.h"
#include "app/ModificationHistory.h"
#include "app/SingleInstance.h"
#include "app/TextbmpView.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/DialogFlags.h"
#include "dialogs/DlgSplash.h"
#include "dialogs/DlgTips.h"
#include "dialogs/DlgWait.h"
#include "dialogs/ExecImageVersion.h"
#include "dialogs/HelpHook.h"
#include "dialogs/NewPlannerWizard.h"
#include "dialogs/DlgInitialSettings.h"
#include "dialogs/DlgOptionsGeneral.h"
#include "dialogs/PromptService.h"
#include "foundation/Log.h"
#include "foundation/XDir.h"
#include "foundation/XFile.h"
#include "foundation/XRegKey.h"
#include "foundation/XSystem.h"
#include "planner/PlannerTemplate.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QPageSetupDialog>
#include <QPixmap>
#include <QPrinter>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <clocale>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>


namespace fs = std::filesystem;

namespace {

// Default value of the PdfPrinter setting, used by LoadSettings when no value is stored.
const char* const kPdfPrinter = "easyPDF Printer 4";

// A setting name paired with its default. The same table both loads the defaults and lists the
// integer settings in the order they are written.
struct IntDefault
{
    const char* name;
    int value;
};

// The integer settings and their defaults, in the order they are written.
const IntDefault kIntDefaults[] = {
    {"ShowProgram", 2}, {"IconsOffered", 0},      {"CloseToTray", 0}, {"LoadAtStartup", 1}, {"RegisterFileTypes", 1},
    {"FirstTime", 1},   {"DialogTips", 1},        {"ShowTipsAtStartup", 1}, {"Splash", 1},  {"StartMinimised", 0},
    {"AutoSave", 0},    {"Log", 1},               {"MdbMonitor", 30},
};

// Converts a std::string to QString with fromStdString, which reads the bytes as UTF-8.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The shared prompt service that the message boxes and file choosers in this file go through.
prompt::CPromptService& Prompts()
{
    return prompt::CPromptService::Instance();
}

// Copies the files of from matching one of the extensions (empty: all)
// into to, leaving files already there alone. The number copied.
int CopyNew(const fs::path& from, const fs::path& to, const std::string& extension)
{
    // Used for icons, examples and migrated data; the return value counts only the files actually
    // copied, not the ones skipped.
    int copied = 0;
    std::error_code ec;
    std::vector<fs::path> files;
    // Listing stops at the first error, but files gathered before it are still copied. Only
    // regular files are kept, so subfolders are never copied.
    for (auto it = fs::directory_iterator(from, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(it->path());
    if (ec)
        CLog::Instance().Write("Error: cannot list %s: %s\n", from.string().c_str(), ec.message().c_str());
    // Sorting fixes the copy order, and so the order of the log lines, whatever order the
    // directory listing returns.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // The extension argument includes its dot and is matched against the lowercased file
        // extension. With ".dat", both "a.DAT" and "a.dat" match; a file with no extension gives
        // an empty string and matches only when the extension argument is empty.
        if (!extension.empty()) {
            std::string ext = file.extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
            if (ext != extension)
                continue;
        }
        const fs::path target = to / file.filename();
        std::error_code copyError;
        // A target that already exists is skipped without counting, so a file the user already has
        // is never overwritten.
        if (fs::exists(target, copyError))
            continue;
        // With skip_existing, copy_file returns false without an error when the target appeared
        // after the check. Only a real failure is logged, and only a true result is counted.
        if (fs::copy_file(file, target, fs::copy_options::skip_existing, copyError))
            ++copied;
        else if (copyError)
            CLog::Instance().Write("Error: cannot copy %s to %s: %s\n", file.string().c_str(), target.string().c_str(),
                                   copyError.message().c_str());
    }
    return copied;
}

// Write end of the signal pipe, or -1 while no handler is installed. It is a global because a
// signal handler gets no context to reach the object.
int g_signalWriteFd = -1;

// Writing one byte is the only work done inside the handler. The notifier set up in
// InstallTerminationHandler sees the byte later, in the event loop, and ends the program there.
void OnSignal(int)
{
    // errno is saved and restored so the code the signal interrupted does not see a value changed
    // by the write.
    const int saved = errno;
    const char byte = 1;
    if (g_signalWriteFd >= 0)
        (void)!write(g_signalWriteFd, &byte, 1);
    errno = saved;
}

} // namespace

// --- construction and settings

const std::vector<std::string>& CTavoraApp::PathSettings()
{
    // The string settings that SaveSettings writes and the start-up banner prints, in that order.
    static const std::vector<std::string> names = {"IconDir",         "HolidaysDir",       "DataDir",   "LogoDir",
                                                   "DefaultDataFile", "DefaultConfigFile", "PdfPrinter"};
    return names;
}

const std::vector<std::string>& CTavoraApp::IntSettings()
{
    // Built once from kIntDefaults, so an entry added there is loaded, saved and logged without
    // any other change.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const IntDefault& d : kIntDefaults)
            n.push_back(d.name);
        return n;
    }();
    return names;
}

QString CTavoraApp::Version()
{
    return QString::fromStdString(CExecImageVersion().GetProductVersion());
}

CTavoraApp::CTavoraApp(std::unique_ptr<IDocumentHost> host, QObject* parent) : QObject(parent)
{
    // Qt has given the whole C library the user's locale. Names of months
    // and days may follow it, but numbers in files, commands and the log
    // keep the point: with a decimal comma a stored "1.50" would read as 1.
    std::setlocale(LC_NUMERIC, "C");
    // The prototype planner and its data point at each other and resolve path variables through
    // m_vars. After the wizard fills it, OpenDocumentFile builds a new planner from it.
    m_prototype.SetPlannerData(&m_prototypeData);
    m_prototypeData.SetOwner(&m_prototype);
    m_prototype.SetSysVar(&m_vars);
    // A host passed in is used as it is. Otherwise the real document host is made here, and its
    // title and recent-file callbacks lead back to this object.
    if (host) {
        m_host = std::move(host);
    } else {
        auto doc = std::make_unique<CTavoraDocumentHost>(m_vars);
        doc->SetTitlesChanged([this] { ShowOpenPlanner(); });
        doc->SetAddToRecent([this](const std::string& path) { AddToRecentFiles(Q(path)); });
        m_host = std::move(doc);
    }
    // Settings are loaded before any frame exists, so CreateMainFrame and the frame's setting
    // callback read values that are already complete.
    LoadSettings();
    // Without the info file the tips are empty; nothing else depends on it.
    if (!m_info.LoadShipped())
        CLog::Instance().Write("LOG: No info texts: %s\n", m_info.LastError().c_str());
    // Dialogs' Help buttons and F1 land here.
    help::SetHelpHandler([this](int topic) { ContextHelp(topic); });
    // When no application object exists yet, neither the quit hook nor the session hook is
    // connected, and Shutdown runs only from the destructor.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, &CTavoraApp::Shutdown);
#ifndef QT_NO_SESSIONMANAGER
        if (auto* gui = qobject_cast<QGuiApplication*>(app))
            connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
                // The desktop session ends: nothing may wait for the exit.
                CLog::Instance().Write("LOG: Session ending: settings saved\n");
                (void)SaveRecentFiles();
                (void)SaveSettings();
            });
#endif
    }
}

CTavoraApp::~CTavoraApp()
{
    // If aboutToQuit has already run Shutdown, this call returns at once, so the settings are
    // saved only once.
    Shutdown();
    // Clearing the handler stops dialogs' Help buttons from calling into this object after it is
    // destroyed.
    help::SetHelpHandler({});
    if (m_waitWindow)
        delete m_waitWindow.data();
    // The reminders window points into the planner's events: it goes first.
    if (m_frame)
        m_frame->MainTimer()->stop();
    m_reminders.reset();
    // The frame is destroyed after the reminders window, because it is that window's parent.
    m_frame.reset();
    CPlannerTemplate::InstallIconHooks(nullptr);
    if (m_signalPipe[0] >= 0) {
        // The global is cleared before the descriptors close, so a signal arriving now writes
        // nowhere rather than to a closed or reused descriptor.
        g_signalWriteFd = -1;
        ::close(m_signalPipe[0]);
        ::close(m_signalPipe[1]);
    }
}

// Creates the folder along with any missing parents. The result is whether a directory is there
// afterwards, so a folder that already existed counts as success and a plain file of that name
// counts as failure.
bool CTavoraApp::MakeFolder(const std::string& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

void CTavoraApp::LoadSettings()
{
    // The user and launch folders are escaped so that their characters are not read as $(...)
    // references when the defaults are expanded later.
    const std::string user = CXSysVar::EscapeLiteral(desktop::UserFolder());
    const std::string launch = CXSysVar::EscapeLiteral(CXSystem::GetLaunchFolder());
    if (!m_vars.OpenKey(kSettingsKey))
        CLog::Instance().Write("LOG: Unable to open '%s'\n", kSettingsKey);
    // Without the key every setting keeps its default.
    m_vars.LoadFromRegistry("IconDir", "%sIcons/", user.c_str());
    m_vars.LoadFromRegistry("DataDir", "%sData/", user.c_str());
    m_vars.LoadFromRegistry("LogoDir", "%sLogos/", user.c_str());
    // The holidays folder defaults to a place under the launch folder; the icon, data and logo
    // folders default to places under the user's folder.
    m_vars.LoadFromRegistry("HolidaysDir", "%sHolidays/", launch.c_str());
    // These defaults keep $(DataDir) unexpanded, so the files follow the data folder when DataDir
    // changes.
    m_vars.LoadFromRegistry("DefaultDataFile", "%s", "$(DataDir)PlannerEvents.dat");
    m_vars.LoadFromRegistry("DefaultConfigFile", "%s", "$(DataDir)Tavora.tv");
    m_vars.LoadFromRegistry("PdfPrinter", "%s", kPdfPrinter);
    m_vars.LoadFromRegistry(CTavoraDoc::kCalendarFileSetting, "%s", "");
    // Each integer setting gets its stored value, or the default from kIntDefaults when none is
    // stored.
    for (const IntDefault& d : kIntDefaults)
        m_vars.LoadFromRegistry(d.name, "%d", d.value);
    m_vars.LoadFromRegistry("Skin", "%s", CMainFrame::kDefaultSkin);
    // The two tip flags live in globals that the dialogs read. They are copied out here and
    // written back in SaveSettings.
    g_dialogTips = m_vars.GetInt("DialogTips") != 0;
    g_showTipsAtStartup = m_vars.GetInt("ShowTipsAtStartup") != 0;
    m_vars.CloseKey();

    // The folders are made after the key is closed. A folder that cannot be made is reported, but
    // loading still completes.
    const std::string dataDir = m_vars.ExpandPath("$(DataDir)");
    if (!MakeFolder(dataDir))
        (void)Prompts().Message(nullptr, QStringLiteral("Error: Can't create 'DataDir' dir: %1").arg(Q(dataDir)),
                                prompt::Buttons::Ok, prompt::Icon::Error);
    const std::string logoDir = m_vars.ExpandPath("$(LogoDir)");
    if (!MakeFolder(logoDir))
        (void)Prompts().Message(nullptr, QStringLiteral("Error: Can't create 'sLogoDir' dir: %1").arg(Q(logoDir)),
                                prompt::Buttons::Ok, prompt::Icon::Error);
}

bool CTavoraApp::SaveSettings()
{
    if (!m_vars.OpenKey(kSettingsKey)) {
        CLog::Instance().Write("LOG: Unable to open '%s'\n", kSettingsKey);
        return false;
    }
    // The globals may have changed since loading, so they are put back into m_vars before anything
    // is written.
    m_vars.Set("DialogTips", g_dialogTips ? "1" : "0");
    m_vars.Set("ShowTipsAtStartup", g_showTipsAtStartup ? "1" : "0");
    // Every setting is attempted even after one fails; the result is false if any of them failed.
    bool ok = true;
    auto failed = [&ok](const std::string& name) {
        CLog::Instance().Write("Error: cannot save the setting %s\n", name.c_str());
        ok = false;
    };
    for (const std::string& name : PathSettings())
        if (!m_vars.SaveString(name))
            failed(name);
    for (const std::string& name : IntSettings())
        if (!m_vars.SaveInt(name))
            failed(name);
    // With a frame, the skin it is showing is saved. Without one, the value loaded or last set
    // through SetSkin is saved.
    if (m_frame)
        m_vars.Set("Skin", m_frame->GetSkin().toStdString());
    if (!m_vars.SaveString("Skin"))
        failed("Skin");
    if (!m_vars.SaveString(CTavoraDoc::kCalendarFileSetting))
        failed(CTavoraDoc::kCalendarFileSetting);
    m_vars.CloseKey();
    return ok;
}

void CTavoraApp::Shutdown()
{
    // Shutdown is called from aboutToQuit and again from the destructor; this flag makes the
    // second call do nothing.
    if (m_bShutDown)
        return;
    m_bShutDown = true;
    CLog::Instance().Write("LOG: Stopped\n");
    (void)SaveSettings();
}

std::string CTavoraApp::ExpandedSetting(const std::string& name)
{
    // Returns the setting's stored value, expanded. For example, the default DefaultDataFile
    // "$(DataDir)PlannerEvents.dat" becomes the data folder followed by PlannerEvents.dat.
    return m_vars.ExpandPath(m_vars.GetValueTop(name, false));
}

// --- start-up

bool CTavoraApp::ParseArguments(const QStringList& args, Options& options, QString& error)
{
    // Once "--" has been seen, every later argument is a file name, even one that starts with '-'.
    bool onlyFiles = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // A lone "-" is taken as a file name, not as an option.
        if (onlyFiles || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("-")) {
            options.files << a;
        } else if (a == QLatin1String("--")) {
            onlyFiles = true;
        } else if (a == QLatin1String("--screenshot")) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("--screenshot needs a file name");
                return false;
            }
            // Screenshot and first-paint runs switch off the single-instance check, so they can
            // run while the program is already open.
            options.screenshot = args[++i];
            options.singleInstance = false;
        } else if (a.startsWith(QLatin1String("--screenshot="))) {
            // 13 is the length of "--screenshot=", so "--screenshot=out.png" gives "out.png".
            options.screenshot = a.mid(13);
            options.singleInstance = false;
            if (options.screenshot.isEmpty()) {
                error = QStringLiteral("--screenshot needs a file name");
                return false;
            }
        } else if (a == QLatin1String("--report-first-paint")) {
            options.reportFirstPaint = true;
            options.singleInstance = false;
        } else {
            // Any other dash argument fails the whole parse with this text, although files listed
            // before it are already in options.files.
            error = QStringLiteral("unknown option '%1'").arg(a);
            return false;
        }
    }
    return true;
}

void CTavoraApp::WriteBanner()
{
    // tzset fills timezone, daylight and tzname, which are printed two lines below.
    tzset();
    CLog& log = CLog::Instance();
    log.Write("LOG: ********************** Started *********************\n");
    char when[128] = "";
    const time_t now = time(nullptr);
    struct tm local {};
    // If localtime_r fails, the time is printed as an empty string.
    if (localtime_r(&now, &local) != nullptr)
        strftime(when, sizeof when, "%d/%m/%Y %H:%M Zone=%z", &local);
    log.Write("LOG: TIME %s\n", when);
    log.Write("LOG: Tavora: Version %s\n", Version().toUtf8().constData());
    log.Write("LOG: _timezone=%d, _daylight=%d, _tzname[0]='%s', _tzname[1]='%s'\n", static_cast<int>(timezone),
              daylight, tzname[0] ? tzname[0] : "", tzname[1] ? tzname[1] : "");
    for (const std::string& name : PathSettings())
        log.Write("LOG: %s=%s\n", name.c_str(), ExpandedSetting(name).c_str());
    // MdbMonitor is left out of the integer settings the banner prints.
    for (const std::string& name : IntSettings())
        if (name != "MdbMonitor")
            log.Write("LOG: %s=%d\n", name.c_str(), m_vars.GetInt(name));
}

CMainFrame* CTavoraApp::CreateMainFrame()
{
    // A second call returns the existing frame without wiring it again.
    if (m_frame)
        return m_frame.get();
    m_frame = std::make_unique<CMainFrame>();
    CMainFrame* frame = m_frame.get();
    frame->SetDocumentHost(m_host.get());
    // The frame's command chain ends in this object: commands go to OnAppCommand and their update
    // states to OnUpdateAppCommand.
    m_appTarget.m_fnCommand = [this](int id) { return OnAppCommand(id); };
    m_appTarget.m_fnUpdate = [this](int id, frame::CCommandState& state) { return OnUpdateAppCommand(id, state); };
    frame->SetApplicationTarget(&m_appTarget);
    frame->SetInfo(&m_info);
    frame->m_fnIntSetting = [this](const char* name) { return m_vars.GetInt(name); };
    // The same save offer that OpenDocumentFile and OnFileClose make before dropping the planner.
    frame->m_fnCanClose = [this] {
        // Closing offers the unsaved planner; Cancel keeps the program open.
        if (m_host->IsModified() && m_host->OfferSave() == IDocumentHost::SaveAnswer::Cancel)
            return false;
        return true;
    };
    frame->m_fnToggleReminders = [this] { ToggleReminders(); };
    frame->m_fnRemindersOpen = [this] { return m_reminders && m_reminders->IsOpen(); };
    frame->m_fnRemindersTick = [this] { OnMainTimerReminders(); };
    frame->SetWorkspaceFile(m_vars.ExpandPath("$(DataDir)Tavora.wsp"));
    // The window hooks are set only for the real document host. A host passed to the constructor
    // gets none, and StartReminders and the reminder handlers do nothing for it.
    if (auto* host = dynamic_cast<CTavoraDocumentHost*>(m_host.get())) {
        host->SetDialogParent(frame);
        // The document reaches its windows through the frame.
        CProgramDocHost& hooks = host->WindowHooks();
        hooks.m_fnActiveView = [frame]() -> doc::IDocView* {
            return dynamic_cast<doc::IDocView*>(frame->ActiveView());
        };
        // The new child frame is given the next index, which is the number of child frames already
        // open.
        hooks.m_fnOpenViewWindow = [frame] { frame->OpenChildFrame(static_cast<int>(frame->ChildFrames().size())); };
        hooks.m_fnCloseViewWindow = [frame](doc::IDocView* view) {
            for (CChildFrame* child : frame->ChildFrames())
                if (child->View() != nullptr && dynamic_cast<doc::IDocView*>(child->View()) == view)
                    child->close();
        };
        hooks.m_fnActivateWindow = [frame](doc::IDocView* view) {
            for (CChildFrame* child : frame->ChildFrames())
                if (child->View() != nullptr && dynamic_cast<doc::IDocView*>(child->View()) == view)
                    frame->MdiArea()->setActiveSubWindow(child);
        };
        hooks.m_fnRemindersOpen = [this] { return m_reminders && m_reminders->IsOpen(); };
    }
    // The skin and recent list are applied before the window is shown. The recent list here is the
    // one InitInstance loaded before it called this method.
    m_frame->SetSkin(Q(m_vars.GetValueTop("Skin", true)));
    m_frame->SetRecentFiles(m_recent);
    // The icon as ShowProgram wants it, now that the frame reads the settings.
    m_frame->ApplyTrayState(false);
    // The reminders window and the splash come last, once the frame and its hooks exist.
    StartReminders();
    ShowOpenPlanner();
    if (m_vars.GetInt("Splash") != 0)
        ShowSplash();
    return m_frame.get();
}

void CTavoraApp::StartReminders()
{
    auto* host = dynamic_cast<CTavoraDocumentHost*>(m_host.get());
    // Runs once, and only when the host is the real document host.
    if (host == nullptr || m_reminders)
        return;
    m_reminders = std::make_unique<CRemindersWindowHost>(m_frame.get());
    CDlgReminders::Wiring wiring;
    // Each change the reminders window makes to an event is recorded as a modify step in the
    // document's history.
    wiring.record = [host](const CPlannerAppointment& earlier, CPlannerAppointment& live) {
        // The history keeps a copy of its own.
        host->Doc().RecordChange(const_cast<CPlannerAppointment*>(&earlier), &live,
                                 CModificationHistoryObject::MODIFY);
    };
    // Open Item: the event sheet of the document (an undo step of its own).
    wiring.open = [host](CPlannerAppointment& ev) { return host->Doc().EditEvent(&ev); };
    m_reminders->SetWiring(std::move(wiring));
}

void CTavoraApp::OnMainTimerReminders()
{
    auto* host = dynamic_cast<CTavoraDocumentHost*>(m_host.get());
    if (host == nullptr || !m_reminders || !host->IsOpen())
        return;
    CTavoraDoc& doc = host->Doc();
    (void)m_reminders->OnMainTimer(&doc.GetData(), &doc.GetPlanner());
    if (QAction* a = m_frame ? m_frame->Action(cmd::ViewReminders) : nullptr)
        a->setChecked(m_reminders->IsOpen());
}

void CTavoraApp::ToggleReminders()
{
    auto* host = dynamic_cast<CTavoraDocumentHost*>(m_host.get());
    if (host == nullptr || !m_reminders)
        return;
    m_reminders->Toggle(&host->Doc().GetData(), &host->Doc().GetPlanner());
    if (QAction* a = m_frame ? m_frame->Action(cmd::ViewReminders) : nullptr)
        a->setChecked(m_reminders->IsOpen());
}

void CTavoraApp::ShowSplash()
{
    if (m_frame)
        m_frame->ShowSplash();
}

void CTavoraApp::ShowTips(bool show)
{
    if (m_frame)
        m_frame->ShowTips(show);
}

QDialog* CTavoraApp::SplashWindow() const
{
    return m_frame ? m_frame->SplashWindow() : nullptr;
}

QDialog* CTavoraApp::TipsWindow() const
{
    return m_frame ? m_frame->TipsWindow() : nullptr;
}

bool CTavoraApp::InitInstance(const Options& options)
{
    // Any exception during start-up is logged, and true is still returned, so the program goes on
    // with what was set up before the failure.
    try {
        // 1-2: version, time zone and the banner.
        WriteBanner();

        // 4: one instance per user.
        if (options.singleInstance) {
            m_instance = std::make_unique<CSingleInstance>();
            // Claim fails only when another instance answers. This process then asks that instance
            // to restore its window and returns false so the caller ends.
            if (!m_instance->Claim()) {
                (void)Prompts().Message(nullptr, QStringLiteral("Tavora is already running"));
                if (!m_instance->SendRestore())
                    CLog::Instance().Write("Error: the running instance did not take the restore request\n");
                return false;
            }
            connect(m_instance.get(), &CSingleInstance::restoreRequested, this, [this] {
                CLog::Instance().Write("LOG: Restore requested by another instance\n");
                OnRestore();
            });
        }

        // 6-7: the recent-file list; printing defaults to landscape.
        LoadRecentFiles();
        // Kept as the integer value of QPageLayout's orientation; OnFilePrintSetup reads it back
        // and updates it.
        m_iPrinterOrientation = static_cast<int>(QPageLayout::Landscape);

        // 9: the main frame.
        CreateMainFrame();

        // 10: the command line.
        bool opened = false;
        if (!options.files.isEmpty()) {
            // Only the first file is opened, made absolute so that the recent list holds full
            // paths.
            const QString file = QFileInfo(options.files.front()).absoluteFilePath();
            for (qsizetype i = 1; i < options.files.size(); ++i)
                CLog::Instance().Write("LOG: Only the first planner is opened; ignored '%s'\n",
                                       options.files[i].toUtf8().constData());
            // opened stays false when the file is missing or fails to open, so the recent list is
            // tried next.
            opened = OpenDocumentFile(file);
        }

        // 11: the bar layout, then the window. Closing the window for good
        // ends the program; hidden to the tray it goes on.
        {
            // A workspace that fails to load is ignored, and the error text is dropped.
            std::string error;
            (void)m_frame->LoadWorkspace(error);
        }
        if (auto* gui = qobject_cast<QApplication*>(QCoreApplication::instance())) {
            // Closing the last window must not quit, because the frame can hide to the tray. Only
            // closedForGood quits, and it is queued so the close finishes before the quit.
            gui->setQuitOnLastWindowClosed(false);
            connect(m_frame.get(), &CMainFrame::closedForGood, gui, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        if (options.reportFirstPaint) {
            // The hook fires on the first painted page: it prints one line, then quits.
            CTextbmpView::SetPaintedHook([this] {
                std::fputs("first page painted\n", stdout);
                std::fflush(stdout);
                // The quit is queued from the paint rather than made inside it.
                QTimer::singleShot(0, this, [this] { RequestQuit(); });
                // Last: this ends the hook, and with it what it captured.
                CTextbmpView::SetPaintedHook(nullptr);
            });
        }
        m_frame->show();
        if (!options.screenshot.isEmpty()) {
            const QString target = options.screenshot;
            // Once the window has painted; a first-run dialog may be open by then.
            QTimer::singleShot(1500, this, [this, target] {
                const QPixmap picture = m_frame->grab();
                if (picture.save(target))
                    CLog::Instance().Write("LOG: Screenshot saved to %s\n", target.toUtf8().constData());
                else
                    CLog::Instance().Write("Error: cannot save the screenshot %s\n", target.toUtf8().constData());
                RequestQuit();
            });
        }
        // RequestQuit may already have run inside an event loop of the steps above, such as a
        // modal dialog or processEvents. Each of these checks then skips the remaining steps.
        if (m_bQuitRequested)
            return true;

        // 12: the most recent planner that still exists.
        if (!opened)
            OpenMostRecent();
        if (m_bQuitRequested)
            return true;

        // 13-14: first run.
        if (m_vars.GetInt("FirstTime") != 0)
            RunFirstTimeActions();
        if (m_bQuitRequested)
            return true;

        // 15: without a planner, the new-planner operation.
        if (!m_host->IsOpen())
            OnFileNew();
        if (m_frame && !m_bQuitRequested)
            m_frame->activateWindow();
        // 16: the tips, unless the user turned them off.
        if (g_showTipsAtStartup && !m_bQuitRequested && options.screenshot.isEmpty())
            ShowTips(true);
    } catch (const std::exception& e) {
        CLog::Instance().Write("Error: %s %d: %s\n", __FILE__, __LINE__, e.what());
    } catch (...) {
        CLog::Instance().Write("Error: %s %d\n", __FILE__, __LINE__);
    }
    return true;
}

void CTavoraApp::RequestQuit()
{
    if (!m_bQuitRequested)
        CLog::Instance().Write("LOG: Ending on request\n");
    // The flag stays set: InitInstance skips its remaining steps, and RunFirstTimeActions leaves
    // FirstTime set so the first run repeats next time.
    m_bQuitRequested = true;
    // Leaves every running event loop, a modal dialog's too.
    QCoreApplication::exit(0);
}

void CTavoraApp::InstallTerminationHandler()
{
    // Installs only once; a second call returns at once.
    if (m_signalPipe[0] >= 0)
        return;
    // The pipe is non-blocking so the handler's write never blocks and the drain loop below ends
    // once the pipe is empty. Close-on-exec keeps the pipe out of programs started later.
    if (::pipe2(m_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        CLog::Instance().Write("Error: cannot make the signal pipe: %s\n", std::strerror(errno));
        return;
    }
    g_signalWriteFd = m_signalPipe[1];
    auto* notifier = new QSocketNotifier(m_signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        // The pipe is drained so that several signals lead to one quit and the notifier does not
        // fire again for old bytes.
        while (::read(m_signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        RequestQuit();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts, instead of having them fail with
    // EINTR.
    action.sa_flags = SA_RESTART;
    // Terminate, interrupt and hang-up all end the program through RequestQuit and the normal quit
    // path, which runs Shutdown.
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

// --- opening

QWidget* CTavoraApp::PromptParent() const
{
    // Parent for prompts: the frame, or null before CreateMainFrame has run.
    return m_frame.get();
}

void CTavoraApp::ShowOpenPlanner()
{
    if (!m_frame)
        return;
    // Called whenever the open planner changes, so the titles and enabled commands match it.
    m_frame->UpdateTitles();
    m_frame->UpdateCommandStates();
}

bool CTavoraApp::OpenDocumentFile(const QString& path)
{
    // A named planner that is not there opens nothing: a new planner made
    // in its place would take over another planner's events file.
    if (!path.isEmpty() && !QFileInfo::exists(path)) {
        CLog::Instance().Write("Error: OpenDocumentFile('%s'): no such file\n", path.toUtf8().constData());
        (void)Prompts().Message(PromptParent(),
                                QStringLiteral("Cannot open '%1': the file does not exist.").arg(path),
                                prompt::Buttons::Ok, prompt::Icon::Error);
        // A missing file is also removed from the recent list.
        RemoveFromRecentFiles(path);
        return false;
    }
    // 1: the open planner goes first; Cancel keeps it.
    if (m_host->IsModified() && m_host->OfferSave() == IDocumentHost::SaveAnswer::Cancel) {
        CLog::Instance().Write("LOG: Opening '%s' cancelled\n", path.toUtf8().constData());
        return false;
    }
    // The windows of the open planner go before it does.
    if (m_frame)
        m_frame->CloseChildFrames();
    // From here on nothing is open, so a failed Open below leaves the program without a planner
    // and the method returns false.
    m_host->CloseAll();
    // 2
    CLog::Instance().Write("LOG: OpenDocumentFile('%s')\n", path.toUtf8().constData());
    bool ok = true;
    if (!path.isEmpty()) {
        // 3
        std::string error;
        const QString absolute = QFileInfo(path).absoluteFilePath();
        // Only a planner that opened joins the recent list, under its absolute path.
        if (m_host->Open(absolute.toStdString(), error)) {
            AddToRecentFiles(absolute);
        } else {
            CLog::Instance().Write("Error: cannot open %s\n", error.c_str());
            // The error is shown here only when the host does not report open errors itself.
            if (!m_host->ReportsOpenErrors())
                (void)Prompts().Message(PromptParent(), QStringLiteral("Cannot open the planner %1").arg(Q(error)),
                                        prompt::Buttons::Ok, prompt::Icon::Error);
            ok = false;
        }
    } else {
        // 4: a new planner from the prototype.
        const std::string config = m_prototype.GetConfigPath();
        std::string events;
        // When the config passes IsDatabasePath, no events file is passed; otherwise the
        // prototype's events file is used.
        if (!CPlannerProperties::IsDatabasePath(config))
            events = m_prototype.GetEventsFile();
        m_host->NewFromPrototype(m_prototype, config, events);
        // The new planner's config path joins the recent list; this branch always leaves ok true.
        AddToRecentFiles(Q(config));
    }
    // 5-6: one maximised window per view.
    if (m_frame)
        m_frame->OpenChildFrames();
    ShowOpenPlanner();
    if (m_frame && m_frame->isVisible()) {
        // Pending events are handled first, so the newly opened windows are in place before the
        // frame is activated.
        QCoreApplication::processEvents();
        m_frame->activateWindow();
    }
    return ok;
}

// --- recent files

void CTavoraApp::LoadRecentFiles()
{
    m_recent.clear();
    CXRegKey key;
    // Without the key, the list stays empty.
    if (!key.OpenPath(kRecentKey, XRegRoot::CurrentUser, XRegAccess::Read))
        return;
    for (int i = 1; i <= kRecentFiles; ++i) {
        std::string value;
        // Slots File1 to File<kRecentFiles> are read in order. Empty and missing slots are
        // skipped, so the list closes up any gaps.
        if (key.ReadString("File" + std::to_string(i), value) && !value.empty())
            m_recent << Q(value);
    }
    if (m_frame)
        m_frame->SetRecentFiles(m_recent);
}

bool CTavoraApp::SaveRecentFiles()
{
    CXRegKey key;
    if (!key.OpenPath(kRecentKey, XRegRoot::CurrentUser, XRegAccess::All)) {
        CLog::Instance().Write("LOG: Unable to open '%s'\n", kRecentKey);
        return false;
    }
    bool ok = true;
    for (int i = 1; i <= kRecentFiles; ++i) {
        const std::string name = "File" + std::to_string(i);
        uint32_t type = 0;
        std::string data;
        // Slot i holds the i-th most recent file. Slots past the end of the list are deleted when
        // present, so a shorter list leaves no old names behind: with two files, File1 and File2
        // are written and File3 onward removed. Each write comes before "&& ok", so it is
        // attempted even after an earlier failure.
        if (i <= m_recent.size())
            ok = key.WriteString(name, m_recent[i - 1].toStdString()) && ok;
        else if (key.ReadValue(name, type, data))
            ok = key.DeleteValue(name) && ok;
    }
    if (!ok)
        CLog::Instance().Write("Error: cannot save the recent-file list\n");
    return ok;
}

void CTavoraApp::AddToRecentFiles(const QString& path)
{
    if (path.isEmpty())
        return;
    // A path already in the list moves to the front instead of appearing twice. The list is then
    // cut to kRecentFiles entries, saved and passed to the frame.
    m_recent.removeAll(path);
    m_recent.prepend(path);
    while (m_recent.size() > kRecentFiles)
        m_recent.removeLast();
    (void)SaveRecentFiles();
    if (m_frame)
        m_frame->SetRecentFiles(m_recent);
}

void CTavoraApp::RemoveFromRecentFiles(const QString& path)
{
    // Nothing is saved when the path was not in the list.
    if (m_recent.removeAll(path) == 0)
        return;
    (void)SaveRecentFiles();
    if (m_frame)
        m_frame->SetRecentFiles(m_recent);
}

bool CTavoraApp::OpenMostRecent()
{
    // A copy is walked, because RemoveFromRecentFiles changes m_recent during the loop.
    const QStringList entries = m_recent;
    for (const QString& entry : entries) {
        if (entry.isEmpty())
            continue;
        if (!QFileInfo::exists(entry)) {
            CLog::Instance().Write("LOG: Recent file '%s' no longer exists\n", entry.toUtf8().constData());
            RemoveFromRecentFiles(entry);
            continue;
        }
        // The first entry that still exists is opened and its result returned; if that open fails,
        // no later entry is tried.
        return OpenDocumentFile(entry);
    }
    return false;
}

bool CTavoraApp::OpenRecentFile(int index)
{
    // An index outside the list opens nothing and returns false.
    if (index < 0 || index >= m_recent.size())
        return false;
    return OpenDocumentFile(m_recent[index]);
}

// --- first run and migration

int CTavoraApp::CopyExamples()
{
    // Returns -1 when the Examples folder cannot be made, 0 when no shipped examples are found,
    // and otherwise the number of files copied.
    const std::string target = m_vars.ExpandPath("$(DataDir)Examples/");
    if (!MakeFolder(target)) {
        (void)Prompts().Message(PromptParent(), QStringLiteral("Error: Can't create 'Examples' dir:\n%1").arg(Q(target)),
                                prompt::Buttons::Ok, prompt::Icon::Error);
        return -1;
    }
    const std::string source = CXSystem::FindDataFile("Examples");
    if (source.empty()) {
        CLog::Instance().Write("Error: no Examples folder among the shipped data\n");
        return 0;
    }
    return CopyNew(source, target, std::string());
}

void CTavoraApp::RunFirstTimeActions()
{
    OnToolsInitialSettings();
    (void)CopyExamples();
    if (m_bQuitRequested)
        return; // ended before the first run was through: it runs again next time
    MigrateOldInstallation(m_host->IsOpen());
    // FirstTime is cleared only in m_vars; the change reaches storage with the next SaveSettings.
    m_vars.Set("FirstTime", "0");
}

void CTavoraApp::MigrateOldInstallation(bool plannerOpen)
{
    CXRegKey old;
    bool found = false;
    // The first old key that opens is used, in the order kOldKeys lists them.
    for (const char* path : kOldKeys)
        if ((found = old.OpenPath(path, XRegRoot::LocalMachine, XRegAccess::Read)))
            break;
    if (!found)
        return;
    std::string oldData;
    std::string oldConfig;
    (void)old.ReadString("DataDir", oldData);
    (void)old.ReadString("DefaultConfigFile", oldConfig);
    old.Close();
    // With a planner already open, the old values are read, but nothing is copied or opened.
    if (plannerOpen)
        return;
    if (Prompts().Message(PromptParent(), QStringLiteral("Old installation detected\nDo you want to copy previous settings?"),
                          prompt::Buttons::YesNo, prompt::Icon::Question) != prompt::Answer::Yes)
        return;
    // Old paths may contain backslashes; they are turned into forward slashes before use.
    auto slashes = [](std::string s) {
        std::replace(s.begin(), s.end(), '\\', '/');
        return s;
    };
    int copied = 0;
    const std::string from = slashes(m_vars.ExpandPath(oldData));
    const std::string to = m_vars.ExpandPath("$(DataDir)");
    if (!from.empty() && fs::is_directory(from)) {
        // Only .dat and .ini files are copied, and none of them replaces a file already in the
        // data folder.
        copied += CopyNew(from, to, ".dat");
        copied += CopyNew(from, to, ".ini");
    }
    if (copied > 0)
        (void)Prompts().Message(PromptParent(), QStringLiteral("%1 Files Copied").arg(copied));
    const std::string config = slashes(m_vars.ExpandPath(oldConfig));
    // The old config is opened as the planner if it still exists.
    if (!config.empty() && fs::exists(config))
        OpenDocumentFile(Q(config));
}

// --- commands

bool CTavoraApp::OnCommand(int id)
{
    // Through the frame's chain: view, document, frame, then here.
    if (m_frame)
        return m_frame->RunCommand(id);
    // Without a frame, application commands are tried first, then the open planner's. A command
    // whose update state is disabled counts as handled and does not run.
    if (OnAppCommand(id))
        return true;
    if (m_host->IsOpen()) {
        frame::CCommandState state;
        if (m_host->OnUpdateCommand(id, state) && !state.m_bEnabled)
            return true;
        if (m_host->OnCommand(id))
            return true;
    }
    CLog::Instance().Write("LOG: Command %d is not handled here\n", id);
    return false;
}

bool CTavoraApp::OnAppCommand(int id)
{
    // Each recent-file command maps to one slot: FileMruFirst opens entry 0, FileMruFirst + 1
    // opens entry 1, and so on.
    if (id >= cmd::FileMruFirst && id < cmd::FileMruFirst + kRecentFiles) {
        OpenRecentFile(id - cmd::FileMruFirst);
        return true;
    }
    switch (id) {
    case cmd::FileNew: OnFileNew(); return true;
    case cmd::FileOpen: OnFileOpen(); return true;
    case cmd::FileClose: OnFileClose(); return true;
    case cmd::FilePrintSetup: OnFilePrintSetup(); return true;
    case cmd::ViewOptions: OnViewOptions(); return true;
    case cmd::ToolsInitialSettings: OnToolsInitialSettings(); return true;
    case cmd::ToolsInstallIcons: OnToolsInstallIcons(); return true;
    case cmd::ViewDialogToolTips: OnViewDialogToolTips(); return true;
    case cmd::HelpContents: OnHelpContents(); return true;
    case cmd::HelpReadme: OnHelpReadme(); return true;
    case cmd::AppAbout: OnAppAbout(); return true;
    case cmd::Restore: OnRestore(); return true;
    case cmd::ViewReminders: ToggleReminders(); return true;
    // Exit closes the frame for good; InitInstance connected closedForGood to quit.
    case cmd::AppExit:
        if (m_frame)
            (void)m_frame->CloseForGood();
        return true;
    default: return false;
    }
}

bool CTavoraApp::OnUpdateAppCommand(int id, frame::CCommandState& state) const
{
    if (id >= cmd::FileMruFirst && id < cmd::FileMruFirst + kRecentFiles) {
        // Recent-file entries are always enabled and never checked.
        state = {true, false};
        return true;
    }
    // Unknown ids return false so the frame's chain can go on asking other handlers.
    switch (id) {
    // The dialog-tooltips command is always enabled and is checked when g_dialogTips is set.
    case cmd::ViewDialogToolTips: state = {true, g_dialogTips}; return true;
    // Close is enabled only while a planner is open.
    case cmd::FileClose: state = {m_host->IsOpen(), false}; return true;
    case cmd::FileNew:
    case cmd::FileOpen:
    case cmd::FilePrintSetup:
    case cmd::ViewOptions:
    case cmd::ToolsInitialSettings:
    case cmd::ToolsInstallIcons:
    case cmd::HelpContents:
    case cmd::HelpReadme:
    case cmd::AppAbout:
    case cmd::Restore:
    case cmd::AppExit: state = {true, false}; return true;
    default: return false;
    }
}

void CTavoraApp::OnFileClose()
{
    if (!m_host->IsOpen())
        return;
    // Cancel in the save offer leaves the planner and its windows open.
    if (m_host->IsModified() && m_host->OfferSave() == IDocumentHost::SaveAnswer::Cancel)
        return;
    if (m_frame)
        m_frame->CloseChildFrames();
    m_host->CloseAll();
    ShowOpenPlanner();
}

int CTavoraApp::RunDialog(QDialog& dialog)
{
    // m_fnRunDialog, when set, answers the dialog in place of exec().
    return m_fnRunDialog ? m_fnRunDialog(dialog) : dialog.exec();
}

bool CTavoraApp::DefaultWizard(CPlannerProperties& prototype)
{
    return newplanner::RunWizard(PromptParent(), prototype);
}

void CTavoraApp::OnFileNew()
{
    // m_fnWizard can stand in for the wizard. A finished wizard has filled m_prototype, and the
    // empty path makes OpenDocumentFile build the new planner from it.
    const bool finished = m_fnWizard ? m_fnWizard(m_prototype) : DefaultWizard(m_prototype);
    if (finished)
        OpenDocumentFile(QString());
}

QString CTavoraApp::DocumentFilter() const
{
    // The filter is written with '|' separators and handed to QtFilter to convert.
    return prompt::QtFilter(QStringLiteral("Planners (*.ini,*.tv,*.mdb)|*.tv;*.ini;*.mdb|All Files (*.*)|*.*||"));
}

void CTavoraApp::OnFileOpen()
{
    const std::string dataDir = m_vars.ExpandPath("$(DataDir)");
    CXDir keep; // the previous current folder comes back
    m_vars.Set("CurDir", dataDir);
    const std::optional<QString> chosen =
        Prompts().OpenFile(PromptParent(), QStringLiteral("Open"), Q(dataDir), DocumentFilter());
    // A cancelled or empty choice opens nothing.
    if (chosen && !chosen->isEmpty())
        OpenDocumentFile(*chosen);
}

void CTavoraApp::OnFilePrintSetup()
{
    // When PrintServerSilent returns true, the page set-up dialog is not opened.
    if (CTextbmpView::PrintServerSilent(PromptParent(), QStringLiteral("Print Setup cannot be opened now")))
        return;
    // The one printer set-up that printing, preview and the page's metrics
    // all read.
    QPrinter& printer = CTextbmpView::ApplicationPrinter();
    // Any stored orientation other than Portrait starts the dialog in landscape.
    printer.setPageOrientation(m_iPrinterOrientation == static_cast<int>(QPageLayout::Portrait)
                                   ? QPageLayout::Portrait
                                   : QPageLayout::Landscape);
    QPageSetupDialog dialog(&printer, PromptParent());
    dialog.setObjectName(QStringLiteral("PageSetupDialog"));
    if (RunDialog(dialog) == QDialog::Accepted) {
        // The chosen orientation is kept for the next set-up. The active text view resets its page
        // orientation, and then the planner is refreshed.
        m_iPrinterOrientation = static_cast<int>(printer.pageLayout().orientation());
        if (m_frame != nullptr)
            if (auto* view = dynamic_cast<CTextbmpView*>(m_frame->ActiveView()))
                view->SetOrientation(view->IsLandscape(), true);
        RefreshPlanner();
    }
}

void CTavoraApp::SetSkin(const QString& name)
{
    if (m_frame)
        m_frame->SetSkin(name);
    // The frame shows the skin at once; the value is stored with the next SaveSettings.
    m_vars.Set("Skin", name.toStdString());
}

void CTavoraApp::OnViewOptions()
{
    CDlgOptionsGeneral dialog(PromptParent());
    dialog.m_sDefaultDataFile = Q(ExpandedSetting("DefaultDataFile"));
    dialog.m_sDataDir = Q(m_vars.ExpandPath("$(DataDir)"));
    dialog.m_sIconDir = Q(m_vars.ExpandPath("$(IconDir)"));
    dialog.m_sLogoDir = Q(m_vars.ExpandPath("$(LogoDir)"));
    dialog.m_iShowProgram = m_vars.GetInt("ShowProgram");
    dialog.m_bCloseToTray = m_vars.GetInt("CloseToTray") != 0;
    dialog.m_bLoadAtStartup = m_vars.GetInt("LoadAtStartup") != 0;
    dialog.m_bSplash = m_vars.GetInt("Splash") != 0;
    dialog.m_bStartMinimised = m_vars.GetInt("StartMinimised") != 0;
    dialog.m_bAutoSave = m_vars.GetInt("AutoSave") != 0;
    dialog.m_bLog = m_vars.GetInt("Log") != 0;
    dialog.m_iMdbMonitor = m_vars.GetInt("MdbMonitor");
    dialog.m_bDialogTips = g_dialogTips;
    dialog.m_sSkin = m_frame ? m_frame->GetSkin() : Q(m_vars.GetValueTop("Skin", true));
    // The dialog can apply a skin while it is still open, through SetSkin.
    dialog.m_fnSetSkin = [this](const QString& name) { SetSkin(name); };
    dialog.m_fnHelp = [this](int topic) { ContextHelp(topic); };
    dialog.UpdateControls();
    if (RunDialog(dialog) != QDialog::Accepted)
        return;

    // Typed paths are literal; the events file keeps the data folder as a reference.
    const std::string eventsFile =
        m_vars.Contract(CXSysVar::EscapeLiteral(dialog.m_sDefaultDataFile.toStdString()), "DataDir");
    m_vars.Set("DefaultDataFile", eventsFile);
    m_vars.Set("DataDir", CXSysVar::EscapeLiteral(dialog.m_sDataDir.toStdString()));
    m_vars.Set("IconDir", CXSysVar::EscapeLiteral(dialog.m_sIconDir.toStdString()));
    m_vars.Set("LogoDir", CXSysVar::EscapeLiteral(dialog.m_sLogoDir.toStdString()));
    // Booleans are stored as "0" or "1".
    auto setInt = [this](const char* name, int value) { m_vars.Set(name, std::to_string(value)); };
    setInt("ShowProgram", dialog.m_iShowProgram);
    setInt("CloseToTray", dialog.m_bCloseToTray);
    setInt("LoadAtStartup", dialog.m_bLoadAtStartup);
    setInt("Splash", dialog.m_bSplash);
    setInt("StartMinimised", dialog.m_bStartMinimised);
    setInt("AutoSave", dialog.m_bAutoSave);
    setInt("Log", dialog.m_bLog);
    setInt("MdbMonitor", dialog.m_iMdbMonitor);
    g_dialogTips = dialog.m_bDialogTips;
    if (m_frame)
        if (QAction* tips = m_frame->Action(cmd::ViewDialogToolTips))
            tips->setChecked(g_dialogTips);
    // The autostart entry and tray icon follow the new values at once.
    ApplyStartupShortcut();
    if (m_frame)
        m_frame->ApplyTrayState(false);
}

void CTavoraApp::OnToolsInitialSettings()
{
    CDlgInitialSettings dialog(PromptParent());
    // The install-icons box starts checked only until the dialog has been shown once.
    dialog.m_bInstallIcons = m_vars.GetInt("IconsOffered") == 0;
    dialog.m_bRegisterFileTypes = m_vars.GetInt("RegisterFileTypes") != 0;
    dialog.m_bLoadAtStartup = m_vars.GetInt("LoadAtStartup") != 0;
    dialog.m_bMinimiseToTray = m_vars.GetInt("ShowProgram") == 1;
    dialog.m_bCloseToTray = m_vars.GetInt("CloseToTray") != 0;
    dialog.m_bSplash = m_vars.GetInt("Splash") != 0;
    dialog.m_fnHelp = [this](int topic) { ContextHelp(topic); };
    dialog.UpdateControls();
    const int result = RunDialog(dialog);
    // IconsOffered is set whether the dialog is accepted or cancelled.
    m_vars.Set("IconsOffered", "1");
    if (result != QDialog::Accepted)
        return;
    if (dialog.m_bInstallIcons)
        InstallIcons();
    RegisterFileTypes(dialog.m_bRegisterFileTypes);
    // ShowProgram 1 stands for minimise-to-tray and 2 otherwise, matching how the box is read
    // above with == 1.
    m_vars.Set("ShowProgram", dialog.m_bMinimiseToTray ? "1" : "2");
    m_vars.Set("RegisterFileTypes", dialog.m_bRegisterFileTypes ? "1" : "0");
    m_vars.Set("LoadAtStartup", dialog.m_bLoadAtStartup ? "1" : "0");
    m_vars.Set("CloseToTray", dialog.m_bCloseToTray ? "1" : "0");
    m_vars.Set("Splash", dialog.m_bSplash ? "1" : "0");
    ApplyStartupShortcut();
    if (m_frame)
        m_frame->ApplyTrayState(false);
}

void CTavoraApp::OnToolsInstallIcons()
{
    const QString dir = Q(m_vars.ExpandPath("$(IconDir)"));
    if (Prompts().Message(PromptParent(), QStringLiteral("Install icons to '%1'?").arg(dir), prompt::Buttons::YesNo,
                          prompt::Icon::Question) == prompt::Answer::Yes)
        InstallIcons();
}

void CTavoraApp::InstallIcons()
{
    const std::string dir = m_vars.ExpandPath("$(IconDir)");
    if (!MakeFolder(dir)) {
        (void)Prompts().Message(PromptParent(), QStringLiteral("Error: Can't create 'Icon' dir: %1").arg(Q(dir)),
                                prompt::Buttons::Ok, prompt::Icon::Error);
        return;
    }
    const std::string source = CXSystem::FindDataFile("Icons");
    if (source.empty()) {
        CLog::Instance().Write("Error: no Icons folder among the shipped data\n");
        return;
    }
    // The wait window is shown, and events are handled, so it paints before the blocking copy
    // begins.
    ShowWaitWindow(true);
    QCoreApplication::processEvents();
    const int copied = CopyNew(source, dir, std::string());
    CLog::Instance().Write("LOG: %d icons installed to %s\n", copied, dir.c_str());
    ShowWaitWindow(false);
    // The open planner is refreshed after the copy.
    RefreshPlanner();
}

void CTavoraApp::OnViewDialogToolTips()
{
    // Only the global is flipped. The menu's check comes from OnUpdateAppCommand, and the value is
    // stored by SaveSettings.
    g_dialogTips = !g_dialogTips;
}

std::string CTavoraApp::HelpFile()
{
    return CXSystem::FindDataFile("Help/Tavora.html");
}

std::string CTavoraApp::ReadmeFile()
{
    return CXSystem::FindDataFile("Readme.txt");
}

void CTavoraApp::OnHelpContents()
{
    const std::string help = HelpFile();
    if (help.empty()) {
        (void)Prompts().Message(PromptParent(), QStringLiteral("Help not available"));
        return;
    }
    // xdg-open runs detached, so the program does not wait for the viewer.
    desktop::StartDetached({"xdg-open", help});
}

void CTavoraApp::ContextHelp(int topic)
{
    const std::string help = HelpFile();
    if (help.empty()) {
        CLog::Instance().Write("Error: no help file for topic %d\n", topic);
        return;
    }
    QUrl url = QUrl::fromLocalFile(Q(help));
    // The topic becomes the URL fragment: topic 12 opens the help file at #topic12.
    url.setFragment(QStringLiteral("topic%1").arg(topic));
    desktop::StartDetached({"xdg-open", url.toString(QUrl::FullyEncoded).toStdString()});
}

void CTavoraApp::OnHelpReadme()
{
    const std::string readme = ReadmeFile();
    // Without a readme file nothing happens and no message is shown.
    if (!readme.empty())
        desktop::StartDetached({"xdg-open", readme});
}

void CTavoraApp::OnAppAbout()
{
    CAboutDlg about(PromptParent());
    (void)RunDialog(about);
}

void CTavoraApp::OnRestore()
{
    if (m_frame)
        m_frame->RestoreWindow();
}

// --- services

std::string CTavoraApp::Executable()
{
    // The launch folder is followed directly by the name, so it is expected to end with a
    // separator, as it does in LoadSettings' "%sIcons/".
    return CXSystem::GetLaunchFolder() + "tavora";
}

bool CTavoraApp::ApplyStartupShortcut()
{
    // The autostart entry follows LoadAtStartup.
    return desktop::ApplyAutostart(m_vars.GetInt("LoadAtStartup") != 0, Executable());
}

bool CTavoraApp::RegisterFileTypes(bool enable)
{
    return enable ? desktop::RegisterFileTypes(Executable()) : desktop::UnregisterFileTypes();
}

bool CTavoraApp::ChooseLogo(QString& path)
{
    static const char* kExts = "bmp,gif,jpg,png,mng,tga,pcx,wbmp,wmf,j2k,jbg,j2c,pgx,pnm,ras";
    static const char* kPatterns =
        "*.bmp;*.gif;*.jpg;*.png;*.mng;*.tga;*.pcx;*.wbmp;*.wmf;*.j2k;*.jbg;*.j2c;*.pgx;*.pnm;*.ras";
    const QString filter =
        prompt::QtFilter(QStringLiteral("Image Files (%1)|%2|All Files (*.*)|*.*||").arg(kExts, kPatterns));
    const QString current = Q(m_vars.ExpandPath(path.toStdString()));
    // An empty path starts the chooser in the logo folder; otherwise it starts in the folder of
    // the current, expanded path.
    const QString start = path.isEmpty() ? Q(m_vars.ExpandPath("$(LogoDir)")) : QFileInfo(current).absolutePath();
    const std::optional<QString> chosen =
        Prompts().OpenFile(PromptParent(), QStringLiteral("Open"), start, filter, QStringLiteral("jpg"));
    if (!chosen || chosen->isEmpty())
        return false;
    // The logo path is returned as chosen, unlike ChooseIcon, which escapes the path and contracts
    // it against IconDir.
    path = *chosen;
    return true;
}

bool CTavoraApp::ChooseIcon(QString& path)
{
    const QString filter =
        prompt::QtFilter(QStringLiteral("Image Files (ico,gif,jpg,png)|*.ico;*.gif;*.jpg;*.png;*.tif|All Files (*.*)|*.*||"));
    const QString current = Q(m_vars.ExpandPath(path.toStdString()));
    const QString start = path.isEmpty() ? Q(m_vars.ExpandPath("$(IconDir)")) : QFileInfo(current).absolutePath();
    const std::optional<QString> chosen =
        Prompts().OpenFile(PromptParent(), QStringLiteral("Open"), start, filter, QStringLiteral("ico"));
    if (!chosen || chosen->isEmpty())
        return false;
    // The chosen icon is escaped and contracted against IconDir, the same way OnViewOptions treats
    // the events file against DataDir.
    path = Q(m_vars.Contract(CXSysVar::EscapeLiteral(chosen->toStdString()), "IconDir"));
    return true;
}

void CTavoraApp::ShowWaitWindow(bool show)
{
    if (!show) {
        if (m_waitWindow)
            m_waitWindow->close();
        return;
    }
    if (!m_waitWindow) {
        auto* wait = new CDlgWait(m_frame.get());
        // The window deletes itself on close, and the QPointer then becomes null, so the next show
        // makes a new one.
        wait->setAttribute(Qt::WA_DeleteOnClose);
        m_waitWindow = wait;
    }
    m_waitWindow->show();
    m_waitWindow->raise();
}

void CTavoraApp::RefreshPlanner()
{
    // Refreshes only when a planner is open.
    if (m_host->IsOpen())
        m_host->Refresh();
}
