// The progress window: its texts, closing itself once the worker is done,
// and refusing to be closed before; behind a real load and save.
#include "app/DlgProgress.h"

#include "DocTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

using namespace doctest;

TEST(DlgProgress, ShowsItsTextsAndClosesWithOkOnceDone)
{
    CDlgProgress dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("DlgProgress"));
    int polls = 0;
    bool rejectedEarly = false;
    // The user tries to close it while the worker runs: it stays.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.reject();
        rejectedEarly = dialog.isVisible();
    });
    // A long operation: done only after the window has been up for three polls.
    const bool ok = dialog.RunModal("Loading Data: Plan.tv", "Please wait for loading to complete.....",
                                    [&] { return dialog.isVisible() && ++polls >= 3; });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(rejectedEarly);
    EXPECT_GE(polls, 3);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Loading Data: Plan.tv"));
    EXPECT_EQ(dialog.TextLabel()->text(), QStringLiteral("Please wait for loading to complete....."));
    EXPECT_FALSE(dialog.accessibleName().isEmpty());
}

TEST(DlgProgress, AnOperationDoneOrDoneSoonShowsNoWindow)
{
    CDlgProgress dialog;
    EXPECT_TRUE(dialog.RunModal("Saving Data: Plan.mdb", "Please wait for save to complete.....", [] { return true; }));
    EXPECT_FALSE(dialog.isVisible());
    // Done after a few checks, well within the time a window waits to show.
    int checks = 0;
    bool shown = false;
    EXPECT_TRUE(dialog.RunModal("Loading Data: Plan.tv", "Please wait for loading to complete.....", [&] {
        shown = shown || dialog.isVisible();
        return ++checks >= 5;
    }));
    EXPECT_FALSE(shown);
    EXPECT_FALSE(dialog.isVisible());
}

class TavoraDocProgress : public DocFixture
{
};

TEST_F(TavoraDocProgress, TheWindowWaitsForARealLoadAndANewDatabase)
{
    CDlgProgress window;
    doc->SetProgressWindow(&window);
    prompt::CScriptedPrompts prompts;
    ASSERT_TRUE(doc->OnOpenDocument(MakePlanner(Form::Combined)));
    EXPECT_EQ(Subjects(doc->GetData()).size(), 3u);
    ASSERT_TRUE(doc->Save(dir + "New.mdb"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Saving Data: New.mdb"));
    EXPECT_EQ(Subjects(Reread(dir + "New.mdb")->data).size(), 3u);
}
