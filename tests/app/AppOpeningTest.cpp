// The opening rule, the recent-file list and the start-up walk over it.

#include "AppFixture.h"

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "foundation/XRegKey.h"

#include <QAction>

namespace apptest {
namespace {

using SaveAnswer = IDocumentHost::SaveAnswer;

// Cancel must stop the whole open: the fake host records only the "offer" call, keeps the first
// planner under its path, and the log gains no OpenDocumentFile line for the second file.
TEST_F(AppTest, CancelInTheSaveOfferKeepsTheOpenPlanner)
{
    auto app = MakeApp();
    const std::string current = Make("current.tv");
    const std::string other = Make("other.tv");
    ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(current)));
    m_fake->modified = true;
    m_fake->answer = SaveAnswer::Cancel;
    // Clearing the calls after the first open leaves only what the second attempt does for the
    // checks below.
    m_fake->calls.clear();

    EXPECT_FALSE(app->OpenDocumentFile(QString::fromStdString(other)));
    EXPECT_EQ(m_fake->calls, std::vector<std::string>{"offer"});
    EXPECT_TRUE(m_fake->open);
    EXPECT_EQ(m_fake->path, current);
    EXPECT_EQ(Log().find("OpenDocumentFile('" + other + "')"), std::string::npos);
}

TEST_F(AppTest, YesOrNoInTheSaveOfferClosesThenOpens)
{
    // Yes and No take the same path, offer, then close, then open. Each pass makes its own app, so
    // one answer's recent list and frame don't carry into the other.
    for (SaveAnswer answer : {SaveAnswer::Yes, SaveAnswer::No}) {
        auto app = MakeApp();
        // The frame is made before opening because its view titles and window title are checked
        // after the open.
        app->CreateMainFrame();
        ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(Make("a.tv"))));
        m_fake->modified = true;
        m_fake->answer = answer;
        m_fake->calls.clear();
        const std::string next = Make("b.tv");
        EXPECT_TRUE(app->OpenDocumentFile(QString::fromStdString(next)));
        EXPECT_EQ(m_fake->calls, (std::vector<std::string>{"offer", "close", "open " + next}));
        EXPECT_NE(Log().find("LOG: OpenDocumentFile('" + next + "')"), std::string::npos);
        // One window per view: the frame lists all three, titled by file.
        EXPECT_EQ(app->Frame()->ViewTitles(), (QStringList{"Year", "Quarter", "Month"}));
        EXPECT_EQ(app->Frame()->windowTitle(), QStringLiteral("b.tv"));
        // A successful open puts the file at the front of the recent list.
        EXPECT_EQ(app->RecentFiles().front(), QString::fromStdString(next));
    }
}

TEST_F(AppTest, AMissingFileIsAnErrorDroppedFromTheListNeverANewPlanner)
{
    // Scripts the single Ok that the error message will need.
    Answer({{prompt::Answer::Ok, {}}});
    auto app = MakeApp();
    const std::string kept = Make("kept.tv");
    const std::string gone = Make("gone.tv");
    // The file to be deleted is opened first, so after kept the list is {kept, gone} and the
    // second menu entry, FileMruFirst + 1, addresses it.
    ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(gone)));
    ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(kept)));
    // It is deleted only after both opens, so its entry is still in the list but the file no
    // longer exists.
    fs::remove(gone);
    ASSERT_EQ(app->RecentFiles().size(), 2);
    m_fake->calls.clear();

    // The second entry of the menu's list.
    app->OnCommand(cmd::FileMruFirst + 1);
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_EQ(Asked()[0].text,
              QString::fromStdString("Cannot open '" + gone + "': the file does not exist."));
    // No call at all means the host was neither closed nor given a new planner; kept stays open.
    EXPECT_TRUE(m_fake->calls.empty()) << "the open planner stays, nothing new is made";
    EXPECT_EQ(m_fake->path, kept);
    EXPECT_EQ(app->RecentFiles(), QStringList{QString::fromStdString(kept)});
    // The list on disk lost it too.
    auto reloaded = MakeApp();
    reloaded->LoadRecentFiles();
    EXPECT_EQ(reloaded->RecentFiles(), QStringList{QString::fromStdString(kept)});
}

TEST_F(AppTest, AFileThatCannotBeReadIsReportedWithItsReason)
{
    Answer({{prompt::Answer::Ok, {}}});
    auto app = MakeApp();
    const std::string bad = Make("bad.tv");
    // The fake fails to load this path with the given reason. The prompt must carry that reason,
    // and a failed open adds nothing to the recent list.
    m_fake->failures[bad] = "'" + bad + "': not a planner file";
    EXPECT_FALSE(app->OpenDocumentFile(QString::fromStdString(bad)));
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_TRUE(Asked()[0].text.contains(QStringLiteral("not a planner file")));
    EXPECT_TRUE(app->RecentFiles().isEmpty());
}

TEST_F(AppTest, NoPathOpensANewPlannerFromThePrototype)
{
    auto app = MakeApp();
    app->Prototype().SetConfigPath("$(DataDir)Fresh.tv");
    app->Prototype().SetEventsFile("$(DataDir)Fresh.dat");
    // An empty path makes a planner from the prototype. "$(DataDir)Fresh.tv" is expanded before it
    // reaches the host, here to Documents()+"Data/Fresh.tv". The new planner counts as modified
    // and is listed under its expanded path.
    EXPECT_TRUE(app->OpenDocumentFile(QString()));
    const std::string data = Documents() + "Data/";
    EXPECT_EQ(m_fake->calls.back(), "new " + data + "Fresh.tv");
    EXPECT_EQ(m_fake->newEvents, data + "Fresh.dat");
    EXPECT_TRUE(m_fake->IsModified());
    EXPECT_EQ(app->RecentFiles(), QStringList{QString::fromStdString(data + "Fresh.tv")});
}

TEST_F(AppTest, TheRecentListKeepsFourNewestFirstUnderItsKey)
{
    // After p0..p5 the capped list is p5, p4, p3, p2, with p1 and p0 dropped. Reopening p3 gives
    // p3, p5, p4, p2, which are stored as File1..File4 with no File5. The inner scope ends the app
    // before the store is read.
    std::vector<std::string> files;
    {
        auto app = MakeApp();
        for (int i = 0; i < 6; ++i) {
            files.push_back(Make("p" + std::to_string(i) + ".tv"));
            ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(files.back())));
        }
        // Opening one again moves it to the top without a copy.
        ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(files[3])));
    }
    CXRegKey key;
    ASSERT_TRUE(key.OpenPath(CTavoraApp::kRecentKey, XRegRoot::CurrentUser, XRegAccess::Read));
    const std::vector<std::string> expected = {files[3], files[5], files[4], files[2]};
    for (int i = 0; i < 4; ++i) {
        std::string value;
        EXPECT_TRUE(key.ReadString("File" + std::to_string(i + 1), value));
        EXPECT_EQ(value, expected[i]);
    }
    std::string none;
    EXPECT_FALSE(key.ReadString("File5", none));
}

TEST_F(AppTest, TheStartUpWalkOpensTheNewestEntryThatExists)
{
    const std::string older = Make("older.tv");
    const std::string newer = Make("newer.tv");
    const std::string newest = Make("newest.tv");
    {
        auto app = MakeApp();
        for (const std::string& f : {older, newer, newest})
            ASSERT_TRUE(app->OpenDocumentFile(QString::fromStdString(f)));
    }
    // The newest entry is removed from disk only after it was recorded, so the walk meets it
    // first.
    fs::remove(newest);
    auto app = MakeApp();
    app->LoadRecentFiles();
    EXPECT_TRUE(app->OpenMostRecent());
    // The walk closes the host's current state and opens the newer file; the missing newest entry
    // leaves the list, which becomes newer, older.
    EXPECT_EQ(m_fake->calls, (std::vector<std::string>{"close", "open " + newer}));
    EXPECT_EQ(app->RecentFiles(), (QStringList{QString::fromStdString(newer), QString::fromStdString(older)}));
}

TEST_F(AppTest, TheRealHostOpensAPlannerWithOneWindowPerView)
{
    // The real app and host replace the fake here and load the shipped example file from the
    // source tree. The frame is expected to show one title per host view name, at least two, and a
    // freshly loaded planner is unmodified.
    CTavoraApp app;
    app.CreateMainFrame();
    const std::string family = std::string(TAVORA_SOURCE_DIR) + "/data/Examples/Family.tv";
    ASSERT_TRUE(app.OpenDocumentFile(QString::fromStdString(family)));
    EXPECT_EQ(app.Frame()->windowTitle(), QStringLiteral("Family.tv"));
    EXPECT_EQ(app.Frame()->ViewTitles().size(), static_cast<qsizetype>(app.Host().ViewNames().size()));
    EXPECT_GE(app.Frame()->ViewTitles().size(), 2);
    EXPECT_FALSE(app.Host().IsModified());
}

TEST_F(AppTest, EveryMenuCommandCarriesItsIdAndNames)
{
    CTavoraApp app;
    CMainFrame* frame = app.CreateMainFrame();
    EXPECT_EQ(frame->objectName(), QStringLiteral("MainFrame"));
    // Each listed command id must map to an action with an object name and an accessible name.
    for (int id : {cmd::FileNew, cmd::FileOpen, cmd::FilePrintSetup, cmd::AppExit, cmd::ViewOptions,
                   cmd::ViewDialogToolTips, cmd::ToolsInitialSettings, cmd::ToolsInstallIcons, cmd::HelpContents,
                   cmd::HelpReadme, cmd::AppAbout}) {
        QAction* action = frame->Action(id);
        ASSERT_NE(action, nullptr) << id;
        EXPECT_FALSE(action->objectName().isEmpty()) << id;
        EXPECT_FALSE(action->property("accessibleName").toString().isEmpty()) << id;
    }
    QAction* tips = frame->Action(cmd::ViewDialogToolTips);
    EXPECT_TRUE(tips->isCheckable());
    const bool before = tips->isChecked();
    tips->trigger();
    EXPECT_NE(tips->isChecked(), before);
    // The second trigger puts the check state back to what it was before the test.
    tips->trigger();
}

} // namespace
} // namespace apptest
