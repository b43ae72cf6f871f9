// The start-up sequence as a whole, the user folder's fallback, and the
// save offer of the planner host.

#include "AppFixture.h"
#include "common/GermanLocale.h"

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "dialogs/DialogFlags.h"
#include "dialogs/ExecImageVersion.h"

#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include "foundation/XRegKey.h"

namespace apptest {
namespace {

// Options with singleInstance cleared; every InitInstance call in this file uses them.
CTavoraApp::Options NoInstanceCheck(QStringList files = {})
{
    CTavoraApp::Options options;
    options.files = std::move(files);
    options.singleInstance = false;
    return options;
}

TEST_F(AppTest, AFirstStartWithoutPlannersEndsWithTheWizardAndNoPlannerWhenCancelled)
{
    auto app = MakeApp();
    std::vector<QString> dialogs;
    // Every modal dialog is recorded and rejected, so the first start sees only the
    // initial-settings dialog.
    app->SetDialogRunner([&](QDialog& dialog) {
        dialogs.push_back(dialog.objectName());
        return int(QDialog::Rejected);
    });
    int wizards = 0;
    app->SetNewPlannerWizard([&](CPlannerProperties&) {
        ++wizards;
        return false;
    });
    // With the wizard cancelled, no planner opens. The frame still shows with the bare title,
    // FirstTime drops to 0, the shipped example is copied under Data/Examples, and the banner is
    // logged.
    ASSERT_TRUE(app->InitInstance(NoInstanceCheck()));
    EXPECT_EQ(dialogs, std::vector<QString>{QStringLiteral("DlgInitialSettings")});
    EXPECT_EQ(wizards, 1);
    EXPECT_FALSE(m_fake->IsOpen());
    ASSERT_NE(app->Frame(), nullptr);
    EXPECT_TRUE(app->Frame()->isVisible());
    EXPECT_EQ(app->Frame()->windowTitle(), QStringLiteral("Tavora"));
    EXPECT_EQ(app->IntSetting("FirstTime"), 0);
    EXPECT_TRUE(fs::exists(Documents() + "Data/Examples/Family.tv"));
    EXPECT_NE(Log().find("LOG: ********************** Started *********************"), std::string::npos);
}

TEST_F(AppTest, UnderADecimalCommaLanguageNumbersKeepThePointAndMonthsTheirNames)
{
    const ScopedGermanLocale german;
    // The test asserts the locale is active, so it cannot pass on a system without that locale.
    ASSERT_TRUE(german.Active());
    auto app = MakeApp();
    char number[16];
    std::snprintf(number, sizeof number, "%.2f", 1.5);
    EXPECT_STREQ(number, "1.50");
    std::tm march {};
    march.tm_mon = 2;
    char month[32];
    ASSERT_GT(std::strftime(month, sizeof month, "%B", &march), 0u);
    // Numbers formatted with %.2f keep the point under the German locale, while %B gives the
    // German month name.
    EXPECT_STREQ(month, "März");
}

TEST_F(AppTest, TheCommandLinePlannerOpensAndTheRecentListIsNotWalked)
{
    const std::string recent = Make("recent.tv");
    const std::string named = Make("named.tv");
    {
        auto first = MakeApp();
        ASSERT_TRUE(first->OpenDocumentFile(QString::fromStdString(recent)));
        // FirstTime is saved as 0 so the next start is not a first start and its recent list holds
        // recent.tv.
        first->Vars().Set("FirstTime", "0");
        ASSERT_TRUE(first->SaveSettings());
    }
    auto app = MakeApp();
    app->SetNewPlannerWizard([](CPlannerProperties&) {
        ADD_FAILURE() << "a planner is open: no wizard";
        return false;
    });
    ASSERT_TRUE(app->InitInstance(NoInstanceCheck({QString::fromStdString(named)})));
    // Only the named file is opened; the recent entry is never tried and the wizard is never
    // reached.
    EXPECT_EQ(m_fake->calls, (std::vector<std::string>{"close", "open " + named}));
    EXPECT_EQ(app->Frame()->windowTitle(), QStringLiteral("named.tv"));
}

TEST_F(AppTest, AMissingCommandLinePlannerIsReportedAndTheNewestRecentOpens)
{
    const std::string recent = Make("recent.tv");
    {
        auto first = MakeApp();
        ASSERT_TRUE(first->OpenDocumentFile(QString::fromStdString(recent)));
        first->Vars().Set("FirstTime", "0");
        ASSERT_TRUE(first->SaveSettings());
    }
    auto app = MakeApp();
    const std::string missing = m_dir.Str() + "missing.tv";
    ASSERT_TRUE(app->InitInstance(NoInstanceCheck({QString::fromStdString(missing)})));
    ASSERT_FALSE(Asked().empty());
    // The missing command-line file is reported first, and the start then falls back to the newest
    // recent entry.
    EXPECT_EQ(Asked()[0].text, QString::fromStdString("Cannot open '" + missing + "': the file does not exist."));
    EXPECT_EQ(m_fake->path, recent);
    for (const std::string& call : m_fake->calls)
        EXPECT_EQ(call.rfind("new ", 0), std::string::npos) << call;
}

TEST_F(AppTest, WithoutADocumentsFolderTheUserFolderIsTheProgramsDataFolder)
{
    // A file where the Documents folder should be: it cannot be made.
    Make("home/Documents", "in the way\n");
    auto app = MakeApp();
    // With Documents blocked, every user folder moves under the program's own folder in
    // ~/.local/share.
    const std::string own = m_home + ".local/share/tavora/";
    EXPECT_EQ(app->Vars().GetValueTop("DataDir", false), own + "Data/");
    EXPECT_EQ(app->Vars().GetValueTop("IconDir", false), own + "Icons/");
    EXPECT_TRUE(fs::is_directory(own + "Data"));
}

// The planner host on a real planner: Yes saves, and a save that fails
// keeps the planner open as Cancel does.
TEST_F(AppTest, ASaveThatFailsInTheSaveOfferCancelsTheOpening)
{
    CTavoraApp app;
    app.CreateMainFrame();
    const std::string folder = m_dir.Str() + "planners/";
    fs::create_directories(folder);
    fs::copy(std::string(TAVORA_SOURCE_DIR) + "/data/Examples/Family.tv", folder + "Family.tv");
    fs::copy(std::string(TAVORA_SOURCE_DIR) + "/data/Examples/Family.dat", folder + "Family.dat");
    app.Prototype().SetConfigPath(folder + "Fresh.tv");
    app.Prototype().SetEventsFile(folder + "Fresh.dat");
    // A new planner from the prototype is modified, so the next open must make the save offer.
    ASSERT_TRUE(app.OpenDocumentFile(QString()));
    ASSERT_TRUE(app.Host().IsModified());

    // A folder in the planner's place: no file can be saved there.
    fs::create_directories(folder + "Fresh.tv/inside");
    // Yes answers the save offer, and Ok dismisses the save error that follows.
    Answer({{prompt::Answer::Yes, {}}, {prompt::Answer::Ok, {}}});
    EXPECT_FALSE(app.OpenDocumentFile(QString::fromStdString(folder + "Family.tv")));
    EXPECT_EQ(app.Host().PathName(), folder + "Fresh.tv");
    // The failed save acts as Cancel: the host keeps Fresh.tv, still modified, and the open
    // returns false.
    EXPECT_TRUE(app.Host().IsModified());
    ASSERT_EQ(Asked().size(), 2u);
    EXPECT_EQ(Asked()[0].text, QStringLiteral("Save changes to Fresh.tv?"));
    EXPECT_TRUE(Asked()[1].text.startsWith(QString::fromStdString("Cannot save '" + folder + "Fresh.tv'")))
        << Asked()[1].text.toStdString();

    // With the blocking folder gone, the same Yes saves Fresh.tv and the opening goes ahead.
    fs::remove_all(folder + "Fresh.tv");
    Answer({{prompt::Answer::Yes, {}}});
    EXPECT_TRUE(app.OpenDocumentFile(QString::fromStdString(folder + "Family.tv")));
    EXPECT_TRUE(fs::is_regular_file(folder + "Fresh.tv"));
    EXPECT_EQ(app.Host().PathName(), folder + "Family.tv");
}

} // namespace
} // namespace apptest

namespace apptest {
namespace {

TEST_F(AppTest, SplashTipsAboutAndHelpComeFromTheirOwnWindows)
{
    struct Case
    {
        const char* name;
        bool splash, tips;
    };
    // The cases vary the Splash setting and the tips flag. FirstTime 0 and a wizard that declines
    // keep the first-start dialogs out of the way.
    const Case cases[] = {{"both on", true, true}, {"both off", false, false}, {"tips only", false, true}};
    for (const Case& c : cases) {
        auto app = MakeApp();
        app->Vars().Set("FirstTime", "0");
        app->Vars().Set("Splash", c.splash ? "1" : "0");
        g_showTipsAtStartup = c.tips;
        app->SetNewPlannerWizard([](CPlannerProperties&) { return false; });
        ASSERT_TRUE(app->InitInstance(NoInstanceCheck()));
        ASSERT_EQ(app->SplashWindow() != nullptr, c.splash) << c.name;
        if (c.splash) {
            EXPECT_EQ(app->SplashWindow()->objectName(), QStringLiteral("DlgSplash")) << c.name;
        }
        ASSERT_EQ(app->TipsWindow() != nullptr, c.tips) << c.name;
        if (c.tips) {
            EXPECT_TRUE(app->TipsWindow()->isVisible()) << c.name;
            EXPECT_GT(app->Info().GetTipCount(), 0) << c.name << ": the shipped tips are loaded";
        }
    }
    // The tips flag is process-wide and is restored for later tests.
    g_showTipsAtStartup = true;

    auto app = MakeApp();
    std::vector<QString> shown;
    app->SetDialogRunner([&](QDialog& dialog) {
        shown.push_back(dialog.objectName());
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        // Any label that shows the version, whether on its own or inside longer text, satisfies
        // the check.
        const bool hasVersion = std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
            return l->text() == QStringLiteral("Version: ") + CTavoraApp::Version() ||
                   l->text().contains(CTavoraApp::Version());
        });
        EXPECT_TRUE(hasVersion) << "the About box names the version";
        return int(QDialog::Accepted);
    });
    app->OnCommand(cmd::AppAbout);
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("AboutDlg")});
    // The app's version string must match the product version that CExecImageVersion reports.
    EXPECT_EQ(CTavoraApp::Version().toStdString(), std::string(CExecImageVersion().GetProductVersion()));
}

} // namespace
} // namespace apptest
