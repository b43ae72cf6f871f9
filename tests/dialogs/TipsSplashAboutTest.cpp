/*
 * Drives the tips window, splash window and about box with synthetic key, mouse, timer and button
 * events. The tips tests write a small info file of numbered tip markers, load it into HtmlInfo
 * and page through it. They check the static tip index and the global show-at-startup flag, which
 * outlive any window and so are reset around each test. The splash tests point the data folder
 * variable at the source data or an empty folder and count ticks of the window's own timer. The
 * about tests read labels by object name and route the help shortcut to a recording handler.
 */
#include "dialogs/AboutDlg.h"
#include "dialogs/DialogFlags.h"
#include "dialogs/DlgSplash.h"
#include "dialogs/DlgTips.h"
#include "dialogs/ExecImageVersion.h"
#include "dialogs/HelpHook.h"
#include "dialogs/HtmlInfo.h"
#include "dialogs/PictureFrame.h"
#include "foundation/Log.h"

#include "DialogTestSupport.h"
#include "common/HeadlessWidgets.h"
#include "common/TestFiles.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using dialogtest::ScopedEnv;
using testfiles::TempDir;

namespace {

// Sends only a key press, with no release, straight to the widget; the windows tested here act on
// the press.
void Press(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// A tips window over an info file holding the given tips; the tip index and
// the flag start as in a new run.
class TipsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tip index is static and the flag global, so one test's paging or Close click would
        // otherwise carry into the next.
        CDlgTips::SetTipIndex(0);
        g_showTipsAtStartup = true;
    }
    void TearDown() override
    {
        // The window may already have deleted itself on closing; the QPointer is then null, and
        // deleting null does nothing.
        delete m_pTips.data();
        CDlgTips::SetTipIndex(0);
        g_showTipsAtStartup = true;
    }

    void LoadTips(const std::vector<int>& numbers)
    {
        std::string text = "<html><body>";
        // Each tip is an HTML comment marker followed by its text, so tip n shows as "tip
        // <b>n</b>", which Shown() reads back.
        for (int n : numbers)
            text += "<!--$tips" + std::to_string(n) + "-->tip <b>" + std::to_string(n) + "</b>\r\n";
        text += "</body></html>";
        ASSERT_TRUE(testfiles::WriteAll(m_dir / "TavoraInfo.htm", text));
        ASSERT_TRUE(m_info.Load((m_dir / "TavoraInfo.htm").string())) << m_info.LastError();
    }

    CDlgTips* Open()
    {
        // A QPointer holds the window, so later checks can see whether closing deleted it.
        m_pTips = new CDlgTips(m_info);
        m_pTips->show();
        return m_pTips;
    }

    void Click(const char* button) const
    {
        // Buttons are found by object name, so renaming one in the dialog breaks these lookups.
        auto* b = m_pTips->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }

    // The tip on show: "tip <b>n</b>" gives n, an empty tip -1.
    int Shown() const
    {
        const QString text = m_pTips->TipText();
        if (text.isEmpty())
            return -1;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^tip <b>(\\d+)</b>")).match(text);
        // -2 marks text that is neither empty nor a numbered tip, so it can never equal an
        // expected tip number.
        return m.hasMatch() ? m.captured(1).toInt() : -2;
    }

    TempDir m_dir;
    HtmlInfo m_info;
    QPointer<CDlgTips> m_pTips;
};

} // namespace

TEST_F(TipsWindow, PagesThroughTheCountedTipsAndWrapsBothWays)
{
    // The count of 3 shows tips 0 to 2 are counted and tips4 is not, so paging cycles through
    // three tips.
    LoadTips({0, 1, 2, 4});
    ASSERT_EQ(m_info.GetTipCount(), 3);
    Open();
    EXPECT_EQ(Shown(), 0);
    // Previous from the first tip wraps to the last counted tip, 2.
    Click("prevButton");
    EXPECT_EQ(Shown(), 2);
    Click("nextButton");
    EXPECT_EQ(Shown(), 0);
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        Click("nextButton");
        seen.push_back(Shown());
    }
    // tips4 exists but lies beyond the count: never shown.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1, 2, 0}));
}

TEST_F(TipsWindow, AllTenTipsWrapFromTheLastToTheFirst)
{
    LoadTips({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Starting on index 9, the last of ten, next wraps to 0 and previous wraps back to 9.
    CDlgTips::SetTipIndex(9);
    Open();
    EXPECT_EQ(Shown(), 9);
    Click("nextButton");
    EXPECT_EQ(Shown(), 0);
    Click("prevButton");
    EXPECT_EQ(Shown(), 9);
}

TEST_F(TipsWindow, WithoutTipsTheEmptyFirstTipShows)
{
    // Without a tips0 marker the count is 0, yet the window still opens on an empty tip, and
    // neither button moves the index off 0.
    LoadTips({1, 2});
    ASSERT_EQ(m_info.GetTipCount(), 0);
    Open();
    EXPECT_EQ(Shown(), -1);
    Click("nextButton");
    EXPECT_EQ(Shown(), -1);
    EXPECT_EQ(CDlgTips::TipIndex(), 0);
    Click("prevButton");
    EXPECT_EQ(CDlgTips::TipIndex(), 0);
}

TEST_F(TipsWindow, EscKeepsTheFlagAndCloseStoresIt)
{
    LoadTips({0, 1});
    Open();
    auto* box = m_pTips->findChild<QCheckBox*>(QStringLiteral("showTipsAtStartupCheck"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    box->setChecked(false);
    // Esc and the caption's close box both close and delete the window but leave the flag as it
    // was; only the Close button writes the unticked box back to the flag.
    Press(m_pTips, Qt::Key_Escape);
    // Deletion is deferred, so pending deletes are flushed before the QPointer can report the
    // window gone.
    dialogtest::FlushDeletes();
    EXPECT_TRUE(m_pTips.isNull()) << "Esc closes the window";
    EXPECT_TRUE(g_showTipsAtStartup);

    Open();
    box = m_pTips->findChild<QCheckBox*>(QStringLiteral("showTipsAtStartupCheck"));
    box->setChecked(false);
    m_pTips->close(); // the caption's close box
    dialogtest::FlushDeletes();
    EXPECT_TRUE(m_pTips.isNull());
    EXPECT_TRUE(g_showTipsAtStartup);

    Open();
    box = m_pTips->findChild<QCheckBox*>(QStringLiteral("showTipsAtStartupCheck"));
    box->setChecked(false);
    Click("closeButton");
    dialogtest::FlushDeletes();
    EXPECT_TRUE(m_pTips.isNull());
    EXPECT_FALSE(g_showTipsAtStartup);

    // The box starts from the flag.
    Open();
    EXPECT_FALSE(m_pTips->findChild<QCheckBox*>(QStringLiteral("showTipsAtStartupCheck"))->isChecked());
}

TEST_F(TipsWindow, ReopeningShowsTheTipShownLast)
{
    LoadTips({0, 1, 2, 3});
    Open();
    // Two clicks move from tip 0 to tip 2, and the static index keeps 2 after closing, so the next
    // window opens on it.
    Click("nextButton");
    Click("nextButton");
    Click("closeButton");
    dialogtest::FlushDeletes();
    ASSERT_TRUE(m_pTips.isNull());
    Open();
    EXPECT_EQ(Shown(), 2);
}

TEST_F(TipsWindow, HintLineAndWhiteTipBackground)
{
    LoadTips({0});
    Open();
    auto* hint = m_pTips->findChild<QLabel*>(QStringLiteral("hintLabel"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), QStringLiteral("You can view these tips from the <b>Help</b> menu or press F10."));
    auto* tip = m_pTips->findChild<QLabel*>(QStringLiteral("tipLabel"));
    ASSERT_NE(tip, nullptr);
    // The tip label renders its HTML as rich text on a filled white background, and the window is
    // not modal.
    EXPECT_EQ(tip->textFormat(), Qt::RichText);
    EXPECT_TRUE(tip->autoFillBackground());
    EXPECT_EQ(tip->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(m_pTips->windowTitle(), QStringLiteral("Tips"));
    EXPECT_FALSE(m_pTips->isModal());
}

namespace {

// Splash windows read their picture from the data folder given.
class SplashWindow : public ::testing::Test
{
protected:
    // Deleting through data() is harmless when the splash has already closed and deleted itself,
    // since the pointer is then null.
    void TearDown() override { delete m_pSplash.data(); }

    CDlgSplash* Open()
    {
        m_pSplash = new CDlgSplash;
        m_pSplash->show();
        // Lets queued events run after show() before the checks look at the window.
        dialogtest::Pump();
        return m_pSplash;
    }
    // One tick of the splash window's own 100 ms timer.
    void Tick()
    {
        // A timer event carrying the window's own id simulates one tick without waiting; flushing
        // deletes then shows whether that tick closed it.
        QTimerEvent tick(m_pSplash->TimerId());
        QCoreApplication::sendEvent(m_pSplash, &tick);
        dialogtest::FlushDeletes();
    }
    bool Closed() const { return m_pSplash.isNull(); }

    QPointer<CDlgSplash> m_pSplash;
};

} // namespace

TEST_F(SplashWindow, ClosesItselfOnTheTwentiethTick)
{
    // The data folder variable points at the source data so the splash picture is found.
    ScopedEnv data("TAVORA_DATA_DIR", dialogtest::SourceDataDir());
    Open();
    ASSERT_TRUE(m_pSplash->HasPicture());
    EXPECT_TRUE(m_pSplash->isVisible());
    EXPECT_NE(m_pSplash->TimerId(), -1);
    EXPECT_TRUE(m_pSplash->windowFlags() & Qt::FramelessWindowHint);
    // The window is exactly the picture's size.
    auto picture = m_pSplash->size();
    EXPECT_EQ(picture, QSize(480, 300));

    // A tick of another timer is not counted.
    QTimerEvent other(m_pSplash->TimerId() + 1000);
    QCoreApplication::sendEvent(m_pSplash, &other);
    // Elapsed stays 0, so only ticks of the window's own timer advance it.
    EXPECT_EQ(m_pSplash->Elapsed(), 0);

    // At 100 ms a tick, ticks 1 to 19 reach 1900 ms and the window stays open; the twentieth tick,
    // at 2000 ms, closes it.
    for (int i = 1; i < 20; ++i) {
        Tick();
        ASSERT_FALSE(Closed()) << "closed after tick " << i;
    }
    EXPECT_EQ(m_pSplash->Elapsed(), 1900);
    Tick();
    EXPECT_TRUE(Closed());
}

TEST_F(SplashWindow, ClosesByItselfWithItsRealTimer)
{
    ScopedEnv data("TAVORA_DATA_DIR", dialogtest::SourceDataDir());
    Open();
    // Here the real timer runs, and WaitUntil keeps pumping events until the window is gone or it
    // returns false.
    EXPECT_TRUE(dialogtest::WaitUntil([this] { return Closed(); }));
}

TEST_F(SplashWindow, EscEnterAndRightClickCloseAtOnce)
{
    ScopedEnv data("TAVORA_DATA_DIR", dialogtest::SourceDataDir());
    // Each key gets a fresh window, since each press closes and deletes the one before.
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        Open();
        Press(m_pSplash, key);
        dialogtest::FlushDeletes();
        EXPECT_TRUE(Closed()) << "key " << key;
    }

    Open();
    const QPointF at(20, 20);
    QMouseEvent rightDown(QEvent::MouseButtonPress, at, m_pSplash->mapToGlobal(at), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_pSplash, &rightDown);
    dialogtest::FlushDeletes();
    ASSERT_FALSE(Closed()) << "the right button closes on release";
    // The release lists no buttons still held, as after a real release, and it is this event that
    // closes the window.
    QMouseEvent rightUp(QEvent::MouseButtonRelease, at, m_pSplash->mapToGlobal(at), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_pSplash, &rightUp);
    dialogtest::FlushDeletes();
    EXPECT_TRUE(Closed());
}

TEST_F(SplashWindow, LeftDragMovesIt)
{
    ScopedEnv data("TAVORA_DATA_DIR", dialogtest::SourceDataDir());
    Open();
    const QPoint start = m_pSplash->pos();
    const QPointF grab(30, 40);
    // Event positions are relative to the window and the global grab point is offset from its
    // top-left corner; moving the global point by (50, 25) with the left button held should move
    // the window by the same amount.
    const QPointF grabGlobal = QPointF(start) + grab;
    QMouseEvent down(QEvent::MouseButtonPress, grab, grabGlobal, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_pSplash, &down);
    QMouseEvent move(QEvent::MouseMove, grab, grabGlobal + QPointF(50, 25), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(m_pSplash, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, grab, grabGlobal + QPointF(50, 25), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(m_pSplash, &up);
    dialogtest::FlushDeletes();
    ASSERT_FALSE(Closed()) << "a left click does not close the splash";
    EXPECT_EQ(m_pSplash->pos(), start + QPoint(50, 25));
}

TEST_F(SplashWindow, AMissingPictureStaysInvisibleAndStillCloses)
{
    TempDir empty;
    // An empty temporary folder holds no splash picture.
    ScopedEnv data("TAVORA_DATA_DIR", empty.Str());
    Open();
    EXPECT_FALSE(m_pSplash->HasPicture());
    EXPECT_FALSE(m_pSplash->isVisible());
    // Not shown to the user, but the log says which picture is missing.
    const std::string log = testfiles::ReadAll(CLog::Instance().GetPath());
    EXPECT_NE(log.find("Error: splash picture: Images/Splash1.jpg not found"), std::string::npos) << log;
    // The loop stops as soon as the window closes and allows at most 20 ticks, the same count as
    // with a picture.
    for (int i = 0; i < 20 && !Closed(); ++i)
        Tick();
    EXPECT_TRUE(Closed());
}

TEST(AboutBox, ShowsNameVersionBuildAndCopyright)
{
    ScopedEnv data("TAVORA_DATA_DIR", dialogtest::SourceDataDir());
    CAboutDlg about;
    // A missing label yields a "<no name>" text, so the failing comparison names the label instead
    // of crashing on null.
    auto text = [&](const char* name) {
        auto* label = about.findChild<QLabel*>(QString::fromLatin1(name));
        return label != nullptr ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
    };
    // The version is read here on its own, so the version label must show exactly the same number.
    const CExecImageVersion version;
    EXPECT_EQ(version.GetProductName(), "Tavora");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                    .match(QString::fromStdString(version.GetProductVersion()))
                    .hasMatch())
        << version.GetProductVersion();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Tavora"));
    EXPECT_EQ(text("productLabel"), QStringLiteral("Tavora"));
    EXPECT_EQ(text("versionLabel"), QStringLiteral("Version: ") + QString::fromStdString(version.GetProductVersion()));
    EXPECT_EQ(text("copyrightLabel"), QStringLiteral("Copyright (C) 2026 Brevant"));
    const QString build = text("buildLabel");
    // The build label must hold a month abbreviation, a day without a leading zero, a four-digit
    // year and a time, each separated by a single blank.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(
                                       "^Build: (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [1-9]\\d? \\d{4} "
                                       "\\d\\d:\\d\\d:\\d\\d$"))
                    .match(build)
                    .hasMatch())
        << build.toStdString();
    auto* picture = about.findChild<CPictureFrame*>(QStringLiteral("pictureFrame"));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->HasPicture());
    EXPECT_NE(about.findChild<QPushButton*>(QStringLiteral("okButton")), nullptr);
}

TEST(AboutBox, F1AsksTheApplicationForTopic13)
{
    std::vector<int> asked;
    // The recording handler captures the topic the dialog asks for in place of opening help.
    help::SetHelpHandler([&](int topic) { asked.push_back(topic); });
    CAboutDlg about;
    auto* shortcut = about.findChild<QShortcut*>(QStringLiteral("helpShortcut"));
    ASSERT_NE(shortcut, nullptr);
    EXPECT_EQ(shortcut->key(), QKeySequence(QKeySequence::HelpContents));
    // Emitting activated directly stands in for pressing the help key.
    emit shortcut->activated();
    EXPECT_EQ(asked, std::vector<int>{13});
    // The handler captures asked by reference, so it is cleared before asked goes out of scope;
    // ShowHelp then reports false.
    help::SetHelpHandler(nullptr);
    EXPECT_FALSE(help::ShowHelp(13));
}

TEST(BuildStamp, OneBlankBetweenTheParts)
{
    const struct
    {
        const char* raw;
        const char* stamp;
    } cases[] = {
        {"Dec 14 2026 09:12:33", "Dec 14 2026 09:12:33"},
        {"Jan  4 2027 23:59:59", "Jan 4 2027 23:59:59"},
    };
    // Normalise collapses the double blank before a one-digit day to one, and the stamp the
    // version class returns is the normalised raw stamp.
    for (const auto& c : cases)
        EXPECT_EQ(buildstamp::Normalise(c.raw), c.stamp);
    EXPECT_EQ(CExecImageVersion::GetBuildStamp(), buildstamp::Normalise(buildstamp::Raw()));
}
