// First run, migration, the desktop files, help and readme, icons, and the
// Options and Initial Settings dialogs as the application runs them.

#include "AppFixture.h"

#include "app/CommandIds.h"
#include "app/Desktop.h"
#include "app/MainFrame.h"
#include "app/SingleInstance.h"
#include "dialogs/DlgInitialSettings.h"
#include "dialogs/DlgOptionsGeneral.h"
#include "foundation/XRegKey.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QUrl>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>

namespace apptest {
namespace {

// Waits (up to a generous limit) for a detached child to write its file.
std::string WaitForFile(const std::string& path)
{
    // Polls every 20 ms for up to 20 seconds, then reads the file whether or not it appeared,
    // which leaves the expectation to report a missing file.
    QElapsedTimer timer;
    timer.start();
    while (!fs::exists(path) && timer.elapsed() < 20000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return testfiles::ReadAll(path);
}

// Rejecting the Initial Settings dialog still ends the first run: FirstTime goes from 1 to 0 and
// IconsOffered becomes 1.
TEST_F(AppTest, FirstRunCopiesTheExamplesWithoutOverwritingAndEndsFirstTime)
{
    auto app = MakeApp();
    const std::string examples = Documents() + "Data/Examples/";
    fs::create_directories(examples);
    // A file of the user's at an example's name must survive the copy, while the other examples
    // are added.
    testfiles::WriteAll(examples + "Family.tv", "mine\n");
    int dialogs = 0;
    app->SetDialogRunner([&](QDialog& dialog) {
        ++dialogs;
        EXPECT_EQ(dialog.objectName(), QStringLiteral("DlgInitialSettings"));
        return int(QDialog::Rejected);
    });
    ASSERT_EQ(app->IntSetting("FirstTime"), 1);
    app->RunFirstTimeActions();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(testfiles::ReadAll(examples + "Family.tv"), "mine\n");
    EXPECT_TRUE(fs::exists(examples + "Family.dat"));
    EXPECT_TRUE(fs::exists(examples + "Business.tv"));
    EXPECT_EQ(app->IntSetting("FirstTime"), 0);
    EXPECT_EQ(app->IntSetting("IconsOffered"), 1);
    EXPECT_TRUE(Asked().empty()) << "no old installation, no question";
}

// The old installation is found through the key at kOldKeys[1]. Only the data file is copied, the
// newer Home.ini in the new folder is kept, and the configured planner is opened from the new data
// folder.
TEST_F(AppTest, AnOldInstallationIsCopiedAndItsPlannerOpened)
{
    const std::string old = m_dir.Str() + "old/";
    Make("old/Home.dat");
    Make("old/Home.ini");
    Make("old/Notes.txt");
    Make("home/Documents/Tavora/Data/Home.ini", "newer\n");
    {
        CXRegKey key;
        ASSERT_TRUE(key.OpenPath(CTavoraApp::kOldKeys[1], XRegRoot::LocalMachine, XRegAccess::All));
        ASSERT_TRUE(key.WriteString("DataDir", old));
        // The $(DataDir) reference resolves against the new data folder once migrated, as the
        // opened path below shows.
        ASSERT_TRUE(key.WriteString("DefaultConfigFile", "$(DataDir)Home.ini"));
    }
    auto app = MakeApp();
    // Answers are used in order: Yes to the copy question, then OK to the count message.
    Answer({{prompt::Answer::Yes, {}}, {prompt::Answer::Ok, {}}});
    app->MigrateOldInstallation(false);
    ASSERT_EQ(Asked().size(), 2u);
    EXPECT_EQ(Asked()[0].text, QStringLiteral("Old installation detected\nDo you want to copy previous settings?"));
    // One file counts: Home.ini already exists in the new folder and Notes.txt is not copied.
    EXPECT_EQ(Asked()[1].text, QStringLiteral("1 Files Copied"));
    const std::string data = Documents() + "Data/";
    EXPECT_TRUE(fs::exists(data + "Home.dat"));
    EXPECT_FALSE(fs::exists(data + "Notes.txt"));
    EXPECT_EQ(testfiles::ReadAll(data + "Home.ini"), "newer\n");
    EXPECT_EQ(m_fake->path, data + "Home.ini");

    // With a planner open the question is not asked.
    prompt::CPromptService::Instance().ClearAsked();
    app->MigrateOldInstallation(true);
    EXPECT_TRUE(Asked().empty());
}

TEST_F(AppTest, TheAutostartEntryFollowsLoadAtStartup)
{
    // With LoadAtStartup on, the autostart entry launches the executable; with it off, the file is
    // removed.
    auto app = MakeApp();
    const std::string file = m_home + ".config/autostart/Tavora.desktop";
    app->Vars().Set("LoadAtStartup", "1");
    ASSERT_TRUE(app->ApplyStartupShortcut());
    const std::string text = testfiles::ReadAll(file);
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.find("Exec=\"" + CTavoraApp::Executable() + "\"\n"), std::string::npos);
    app->Vars().Set("LoadAtStartup", "0");
    ASSERT_TRUE(app->ApplyStartupShortcut());
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(AppTest, RegisteringWritesTheMimeTypeAndDesktopEntryAndUnregisterRemovesThem)
{
    // Registration claims *.tv under its own MIME type, and the desktop entry passes the file with
    // %f; unregistering deletes both files.
    auto app = MakeApp();
    ASSERT_TRUE(app->RegisterFileTypes(true));
    const std::string mime = testfiles::ReadAll(m_home + ".local/share/mime/packages/tavora.xml");
    EXPECT_NE(mime.find("type=\"application/x-tavora-planner\""), std::string::npos);
    EXPECT_NE(mime.find("<glob pattern=\"*.tv\"/>"), std::string::npos);
    EXPECT_EQ(mime.find("*.ini"), std::string::npos) << ".ini is not claimed";
    const std::string entry = testfiles::ReadAll(m_home + ".local/share/applications/tavora.desktop");
    EXPECT_NE(entry.find("MimeType=application/x-tavora-planner;"), std::string::npos);
    EXPECT_NE(entry.find(" %f\n"), std::string::npos);
    // A refresher that is not installed is noted, not fatal.
    if (QStandardPaths::findExecutable("update-desktop-database").isEmpty()) {
        EXPECT_NE(Log().find("update-desktop-database not found"), std::string::npos);
    }

    ASSERT_TRUE(app->RegisterFileTypes(false));
    EXPECT_FALSE(fs::exists(m_home + ".local/share/mime/packages/tavora.xml"));
    EXPECT_FALSE(fs::exists(m_home + ".local/share/applications/tavora.desktop"));
}

TEST_F(AppTest, HelpAndReadmeOpenWithTheDesktopsHandler)
{
    // The fake xdg-open writes its arguments to record, so each case checks the exact path or URL
    // handed to the desktop's handler.
    const std::string record = m_dir.Str() + "xdg-open.args";
    FakeProgram("xdg-open", record);
    auto app = MakeApp();
    const std::string data = std::string(TAVORA_SOURCE_DIR) + "/data/";
    struct Case
    {
        int command; // 0: context help, topic 72
        std::string expected;
    };
    // Context help passes a file URL with a #topic anchor; the two menu commands pass plain paths.
    const std::vector<Case> cases = {
        {cmd::HelpContents, data + "Help/Tavora.html\n"},
        {cmd::HelpReadme, data + "Readme.txt\n"},
        {0, QUrl::fromLocalFile(QString::fromStdString(data + "Help/Tavora.html")).toString().toStdString() +
                "#topic72\n"},
    };
    for (const Case& c : cases) {
        // The record is removed before each case so that WaitForFile sees this case's output and
        // not the previous one.
        fs::remove(record);
        if (c.command)
            app->OnCommand(c.command);
        else
            app->ContextHelp(CDlgOptionsGeneral::kHelpTopic);
        EXPECT_EQ(WaitForFile(record), c.expected);
    }
    // Every topic a dialog asks for has its anchor in the help file.
    const std::string help = testfiles::ReadAll(data + "Help/Tavora.html");
    for (int topic : {CDlgOptionsGeneral::kHelpTopic, CDlgInitialSettings::kHelpTopic})
        EXPECT_NE(help.find("id=\"topic" + std::to_string(topic) + "\""), std::string::npos) << topic;
}

TEST_F(AppTest, WithoutTheHelpFileHelpIsNotAvailable)
{
    // The data folder points at an empty directory, so there is no help file: Help Contents says
    // so once and Readme stays silent.
    m_env.Set("TAVORA_DATA_DIR", m_dir.Str() + "empty");
    auto app = MakeApp();
    app->OnCommand(cmd::HelpContents);
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_EQ(Asked()[0].text, QStringLiteral("Help not available"));
    prompt::CPromptService::Instance().ClearAsked();
    app->OnCommand(cmd::HelpReadme); // nothing happens
    EXPECT_TRUE(Asked().empty());
}

TEST_F(AppTest, InstallIconsAsksThenCopiesIntoTheIconFolder)
{
    // A No answer copies nothing; a Yes copies the icons into the documents' Icons folder.
    auto app = MakeApp();
    app->CreateMainFrame();
    const std::string icons = Documents() + "Icons/";
    Answer({{prompt::Answer::No, {}}});
    app->OnCommand(cmd::ToolsInstallIcons);
    EXPECT_EQ(Asked().at(0).text, QString::fromStdString("Install icons to '" + icons + "'?"));
    EXPECT_FALSE(fs::exists(icons + "Birthday.png"));

    Answer({{prompt::Answer::Yes, {}}});
    app->OnCommand(cmd::ToolsInstallIcons);
    EXPECT_TRUE(fs::exists(icons + "Birthday.png"));
    EXPECT_TRUE(fs::exists(icons + "Travel.png"));
}

TEST_F(AppTest, TheWaitWindowIsOneWindowAndGoesAway)
{
    // Showing the wait window twice keeps one modeless window. Hiding it deletes it later, so the
    // deferred deletions run before the pointer is expected to be null.
    auto app = MakeApp();
    app->CreateMainFrame();
    app->ShowWaitWindow(true);
    QDialog* first = app->WaitWindow();
    ASSERT_NE(first, nullptr);
    app->ShowWaitWindow(true);
    EXPECT_EQ(app->WaitWindow(), first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Installing Icons"));
    EXPECT_FALSE(first->isModal());
    EXPECT_NE(first->findChild<QLabel*>()->text().indexOf("Please Wait..."), -1);
    app->ShowWaitWindow(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app->WaitWindow(), nullptr);
}

// --- the dialogs as the application runs them

TEST_F(AppTest, InitialSettingsStoresShowProgramAsOneOrTwo)
{
    // Runs once unchecked and once checked: ShowProgram becomes 2 or 1, whatever its earlier 0.
    for (bool minimise : {false, true}) {
        auto app = MakeApp();
        app->Vars().Set("ShowProgram", "0");
        app->Vars().Set("IconsOffered", "1");
        app->SetDialogRunner([&](QDialog& dialog) {
            auto* box = dialog.findChild<QCheckBox*>("minimiseToTrayCheck");
            EXPECT_FALSE(box->isChecked());
            box->setChecked(minimise);
            // With IconsOffered set to 1, Install Icons starts unchecked.
            EXPECT_FALSE(dialog.findChild<QCheckBox*>("installIconsCheck")->isChecked());
            // File types and autostart are switched off, so the run leaves neither the desktop
            // files nor the autostart entry behind.
            dialog.findChild<QCheckBox*>("registerFileTypeCheck")->setChecked(false);
            dialog.findChild<QCheckBox*>("loadAtStartupCheck")->setChecked(false);
            dialog.accept();
            return dialog.result();
        });
        app->OnCommand(cmd::ToolsInitialSettings);
        EXPECT_EQ(app->IntSetting("ShowProgram"), minimise ? 1 : 2);
        EXPECT_EQ(app->IntSetting("RegisterFileTypes"), 0);
        EXPECT_EQ(app->IntSetting("LoadAtStartup"), 0);
        EXPECT_FALSE(fs::exists(desktop::AutostartFile()));
    }
}

TEST_F(AppTest, InitialSettingsShowsItsPicture)
{
    CDlgInitialSettings dialog;
    EXPECT_TRUE(dialog.HasPicture());
}

TEST_F(AppTest, ClassicThenCancelStaysClassic)
{
    // Choosing Classic and then cancelling still leaves the frame's skin, the application style
    // and the saved setting on Classic.
    auto app = MakeApp();
    CMainFrame* frame = app->CreateMainFrame();
    app->SetDialogRunner([&](QDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>("skinCombo");
        EXPECT_EQ(combo->currentText(), QStringLiteral("Office 2003"));
        combo->setCurrentText(QStringLiteral("Classic"));
        dialog.reject();
        return dialog.result();
    });
    app->OnCommand(cmd::ViewOptions);
    EXPECT_EQ(frame->GetSkin(), QStringLiteral("Classic"));
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("windows"));
    ASSERT_TRUE(app->SaveSettings());
    EXPECT_NE(testfiles::ReadAll(SettingsFile()).find("string\tSkin\tClassic\n"), std::string::npos);
    // "None" is kept as the choice and leaves the style alone.
    frame->SetSkin(QStringLiteral("None"));
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("windows"));
    // Office XP maps to the Fusion style.
    frame->SetSkin(QStringLiteral("Office XP"));
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
}

TEST_F(AppTest, OptionsStoresTheDefaultEventsFileWithTheDataFolderReference)
{
    // The events file is shown as a full path in the dialog but stored with $(DataDir) in place of
    // the data folder.
    auto app = MakeApp();
    const std::string data = Documents() + "Data/";
    app->SetDialogRunner([&](QDialog& dialog) {
        auto* events = dialog.findChild<QLineEdit*>("defaultEventsFileEdit");
        EXPECT_EQ(events->text().toStdString(), data + "PlannerEvents.dat");
        events->setText(QString::fromStdString(data + "Family/Mine.dat"));
        dialog.findChild<QSpinBox*>("mdbMonitorSpin")->setValue(90);
        dialog.findChild<QCheckBox*>("autoSaveCheck")->setChecked(true);
        dialog.accept();
        return dialog.result();
    });
    app->OnCommand(cmd::ViewOptions);
    EXPECT_EQ(app->Vars().GetValueTop("DefaultDataFile", false), "$(DataDir)Family/Mine.dat");
    EXPECT_EQ(app->IntSetting("MdbMonitor"), 90);
    EXPECT_EQ(app->IntSetting("AutoSave"), 1);
    // Accepting Options does not switch off the autostart entry.
    EXPECT_TRUE(fs::exists(desktop::AutostartFile())) << "LoadAtStartup stays on";
}

TEST_F(AppTest, TheMonitorSpinStaysWithinItsLimitsAndSpeedsUp)
{
    // The spin clamps its value to 5 to 3600, and one step changes it by 1. StepFor maps its
    // argument to a step: 1 up to 999, 10 at 1000 and 60 at 2000.
    CDlgOptionsGeneral dialog;
    QSpinBox* spin = dialog.MdbMonitorSpin();
    spin->setValue(1);
    EXPECT_EQ(spin->value(), 5);
    spin->setValue(99999);
    EXPECT_EQ(spin->value(), 3600);
    spin->stepBy(1);
    EXPECT_EQ(spin->value(), 3600);
    spin->setValue(5);
    spin->stepBy(-1);
    EXPECT_EQ(spin->value(), 5);
    spin->stepBy(1);
    EXPECT_EQ(spin->value(), 6) << "a single step is one";
    EXPECT_EQ(CAcceleratedSpinBox::StepFor(0), 1);
    EXPECT_EQ(CAcceleratedSpinBox::StepFor(999), 1);
    EXPECT_EQ(CAcceleratedSpinBox::StepFor(1000), 10);
    EXPECT_EQ(CAcceleratedSpinBox::StepFor(2000), 60);
}

TEST_F(AppTest, FolderBrowsersKeepTheValueWhenNoFolderComesBack)
{
    CDlgOptionsGeneral dialog;
    dialog.m_sIconDir = "/keep/this";
    dialog.UpdateControls();
    const std::string picked = m_dir.Str() + "picked";
    fs::create_directories(picked);
    // The first answer names a folder that does not exist, the second acknowledges the error this
    // gives, and the third is the second browse's pick.
    Answer({{prompt::Answer::Ok, QString::fromStdString(m_dir.Str() + "no-such-folder")},
            {prompt::Answer::Ok, {}},
            {prompt::Answer::Ok, QString::fromStdString(picked)}});
    dialog.BrowseIconDir();
    EXPECT_EQ(Asked().at(0).text, QStringLiteral("Pick Icon Folder:"));
    EXPECT_EQ(Asked().at(1).text, QStringLiteral("Failed to get directory"));
    EXPECT_EQ(Asked().at(1).icon, prompt::Icon::Error);
    EXPECT_EQ(dialog.IconDirEdit()->text(), QStringLiteral("/keep/this"));
    dialog.BrowseIconDir();
    EXPECT_EQ(dialog.IconDirEdit()->text(), QString::fromStdString(picked));
}

TEST_F(AppTest, TheEventsFileChooserUsesTheEventsFilter)
{
    CDlgOptionsGeneral dialog;
    dialog.m_sDefaultDataFile = QString::fromStdString(m_dir.Str() + "a/Old.dat");
    dialog.UpdateControls();
    Answer({{prompt::Answer::Ok, QStringLiteral("/data/New.dat")}});
    dialog.BrowseDefaultDataFile();
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_EQ(Asked()[0].filter, QStringLiteral("Events Files (*.dat);;All Files (*)"));
    EXPECT_EQ(Asked()[0].defaultSuffix, QStringLiteral("dat"));
    // The chooser starts in the folder of the current events file.
    EXPECT_EQ(Asked()[0].startPath, QString::fromStdString(m_dir.Str() + "a"));
    EXPECT_EQ(dialog.DefaultDataFileEdit()->text(), QStringLiteral("/data/New.dat"));
}

TEST_F(AppTest, TheIconChooserStoresTheIconFolderAsAReference)
{
    // A pick inside the icon folder comes back as a $(IconDir) reference, and the chooser starts
    // in that folder.
    auto app = MakeApp();
    const std::string icons = Documents() + "Icons/";
    Answer({{prompt::Answer::Ok, QString::fromStdString(icons + "Cake.ico")}});
    QString path;
    ASSERT_TRUE(app->ChooseIcon(path));
    EXPECT_EQ(path, QStringLiteral("$(IconDir)Cake.ico"));
    EXPECT_EQ(Asked()[0].startPath.toStdString(), icons);
    EXPECT_EQ(Asked()[0].defaultSuffix, QStringLiteral("ico"));
}

TEST_F(AppTest, TheLogoChooserStartsInTheLogoFolderAndAddsJpg)
{
    auto app = MakeApp();
    // A name without an extension gets .jpg added; the second answer cancels the second chooser.
    Answer({{prompt::Answer::Ok, QStringLiteral("/pictures/crest")}, {prompt::Answer::Cancel, {}}});
    QString path;
    ASSERT_TRUE(app->ChooseLogo(path));
    EXPECT_EQ(path, QStringLiteral("/pictures/crest.jpg"));
    EXPECT_EQ(Asked()[0].startPath.toStdString(), Documents() + "Logos/");
    EXPECT_TRUE(Asked()[0].filter.startsWith(QStringLiteral("Image Files (*.bmp *.gif *.jpg *.png")));
    // A cancelled chooser leaves the path alone; it starts in the path's folder.
    EXPECT_FALSE(app->ChooseLogo(path));
    EXPECT_EQ(path, QStringLiteral("/pictures/crest.jpg"));
    EXPECT_EQ(Asked()[1].startPath, QStringLiteral("/pictures"));
}

TEST_F(AppTest, OpenStartsInTheDataFolderWithThePlannerFilterAndRestoresTheCurrentFolder)
{
    auto app = MakeApp();
    const std::string planner = Make("chosen.tv");
    // While the chooser is open the working directory is the data folder; afterwards it is put
    // back as it was.
    const fs::path before = fs::current_path();
    std::string during;
    prompt::CPromptService::Instance().SetHandler([&](const prompt::Request&) {
        during = fs::current_path().string() + "/";
        return prompt::Reply{prompt::Answer::Ok, QString::fromStdString(planner)};
    });
    app->OnCommand(cmd::FileOpen);
    prompt::CPromptService::Instance().SetHandler(nullptr);
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_EQ(Asked()[0].filter, QStringLiteral("Planners (*.tv *.ini *.mdb);;All Files (*)"));
    EXPECT_EQ(Asked()[0].startPath.toStdString(), Documents() + "Data/");
    EXPECT_EQ(during, Documents() + "Data/");
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(m_fake->path, planner);
}

// --- one instance per user

TEST_F(AppTest, ASecondInstanceIsRefusedAndRestoresTheFirst)
{
    // The socket lies in the test folder, apart from the default socket of any instance running on
    // the machine.
    const QString name = QString::fromStdString(m_dir.Str() + "run/instance.socket");
    CSingleInstance first(name);
    ASSERT_TRUE(first.Claim());
    int restores = 0;
    QObject::connect(&first, &CSingleInstance::restoreRequested, [&] { ++restores; });
    CSingleInstance second(name);
    // The second's probe is answered by the first's event loop; run it
    // alongside from a helper thread.
    bool claimed = true;
    // claimed starts true, so a probe thread that never ran its claim fails the check.
    bool sent = false;
    std::thread other([&] {
        CSingleInstance probe(name);
        claimed = probe.Claim();
        sent = probe.SendRestore();
    });
    QElapsedTimer timer;
    timer.start();
    // The main thread pumps events so that the first instance can answer the probe; the loop ends
    // at the first restore or after 20 seconds.
    while (restores == 0 && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    other.join();
    EXPECT_FALSE(claimed);
    EXPECT_TRUE(sent);
    EXPECT_EQ(restores, 1);
}

TEST_F(AppTest, AStaleSocketIsRemoved)
{
    const std::string path = m_dir.Str() + "run/stale.socket";
    // A socket file nobody listens on, as a crashed program leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    // bind creates the socket file; closing without listening leaves a file that nobody answers
    // on.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(fs::exists(path));
    CSingleInstance instance(QString::fromStdString(path));
    // Claim must clear the leftover file and take the name, logging the removal.
    EXPECT_TRUE(instance.Claim());
    EXPECT_NE(Log().find("Removing stale instance socket"), std::string::npos);
}

TEST_F(AppTest, ImportFromOutlookIsAToolsCommandAndTheMainTimerMergesImports)
{
    // The import action is present and named but disabled while no planner is open; the main timer
    // runs at kMainTimerMs.
    auto app = MakeApp();
    CMainFrame* frame = app->CreateMainFrame();
    QAction* import = frame->Action(cmd::ToolsImportOutlook);
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->objectName(), QStringLiteral("importFromOutlookAction"));
    EXPECT_EQ(import->property("accessibleName").toString(), QStringLiteral("Import from Outlook..."));
    EXPECT_FALSE(import->isEnabled()) << "off while no planner is open";
    auto* timer = frame->findChild<QTimer*>(QStringLiteral("mainTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), CTavoraApp::kMainTimerMs);
}

} // namespace
} // namespace apptest

namespace apptest {
namespace {

TEST_F(AppTest, TheInstanceSocketLiesInAFolderOnlyTheUserCanEnter)
{
    // The environment variable is saved here and restored at the end, so later tests see it
    // unchanged.
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string before = saved ? saved : "";
    // Checked with XDG_RUNTIME_DIR set to a private folder and with it unset; either way the
    // socket's folder must belong to the user and grant no group or other permissions.
    for (const bool session : {true, false}) {
        const std::string runtime = m_dir.Str() + "run";
        fs::create_directories(runtime);
        // The runtime folder is made owner-only first, so the check at the end can pass when the
        // variable points at it.
        fs::permissions(runtime, fs::perms::owner_all);
        if (session)
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        const fs::path folder = fs::path(CSingleInstance::DefaultName().toStdString()).parent_path();
        if (session) {
            EXPECT_EQ(folder, fs::path(runtime));
        }
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
        EXPECT_EQ(st.st_uid, ::getuid()) << folder;
        // A mode with any of the group or other bits set (mask 077) fails, so 0700 passes and 0755
        // does not.
        EXPECT_EQ(st.st_mode & 077, 0u) << folder << " is open to others";
    }
    if (saved)
        setenv("XDG_RUNTIME_DIR", before.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
} // namespace apptest
