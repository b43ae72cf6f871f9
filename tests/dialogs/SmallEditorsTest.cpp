/*
 * Drives the small dialogs and the icon and logo file choosers without a display user: controls
 * are found by object name and set directly, or fed synthetic key and help events. File, colour
 * and message prompts are answered in order from a CScriptedPrompts queue, and the requests
 * recorded by CPromptService are checked afterwards; each queue sits in its own scope, and the
 * tests expect the log to hold only that scope's requests. Windows that delete themselves are held
 * in QPointer and checked after deferred deletes are flushed.
 */
#include "dialogs/DialogFlags.h"
#include "dialogs/DlgCancelFullScreen.h"
#include "dialogs/DlgCombine.h"
#include "dialogs/DlgEditCategory.h"
#include "dialogs/DlgEditText.h"
#include "dialogs/DlgLogo.h"
#include "dialogs/DlgMargins.h"
#include "dialogs/DlgOptionsGeneral.h"
#include "dialogs/DlgSelectTheme.h"
#include "dialogs/DlgWait.h"
#include "dialogs/FileChoosers.h"
#include "dialogs/PromptService.h"
#include "foundation/XSysVar.h"

#include "DialogTestSupport.h"
#include "common/HeadlessWidgets.h"
#include "common/TestFiles.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>

#include <gtest/gtest.h>

using prompt::Answer;
using prompt::CScriptedPrompts;
using prompt::Reply;

namespace {

// Sends only a key press, with no release, and sends it synchronously, so the target has handled
// it on return; pass text for printable keys so that editors insert the character.
void Press(QWidget* target, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
}

// Looks up a centimetre spin box by object name, giving null when the dialog has none of that
// name.
QDoubleSpinBox* Length(QWidget* dialog, const char* name)
{
    return dialog->findChild<QDoubleSpinBox*>(QString::fromLatin1(name));
}

} // namespace

// The table fixes the factor at 1440 twips per 2.54 cm, about 566.93 per cm, and shows that the
// result is truncated: 1 cm gives 566.93 and becomes 566, and 0.01 cm gives 5.67 and becomes 5.
TEST(Margins, ConversionBetweenTwipsAndCentimetres)
{
    const struct
    {
        double cm;
        int twips;
    } toTwips[] = {
        {1.00, 566}, // 566.9, truncated
        {2.54, 1440}, {1.27, 720}, {3.81, 2160}, {0.50, 283}, {10.00, 5669}, {0.01, 5}, {0.00, 0},
    };
    for (const auto& c : toTwips)
        EXPECT_EQ(CDlgMargins::CmToTwips(c.cm), c.twips) << c.cm << " cm";

    // Display goes the other way and rounds to two decimals: 566 twips is 0.998 cm and shows as
    // 1.00, and 1000 twips is 1.7639 cm and shows as 1.76.
    const struct
    {
        int twips;
        const char* shown;
    } toCm[] = {{566, "1.00 cm"}, {1440, "2.54 cm"}, {1000, "1.76 cm"}, {0, "0.00 cm"}, {720, "1.27 cm"}};
    for (const auto& c : toCm) {
        // Only the left margin is under test here; the other three are given zero.
        CDlgMargins margins(c.twips, 0, 0, 0);
        EXPECT_EQ(Length(&margins, "leftEdit")->text(), QString::fromLatin1(c.shown)) << c.twips << " twips";
    }
}

// A margin keeps its exact twips unless its shown centimetre value changes, so opening and
// accepting the dialog never shifts a margin by the display rounding.
TEST(Margins, UntouchedMarginsComeBackExactlyAndEditedOnesAreConverted)
{
    CDlgMargins margins(1000, 566, 1441, 123);
    EXPECT_EQ(margins.windowTitle(), QStringLiteral("Margins"));
    // 566 twips is 0.998 cm, which the two-decimal spin box holds as exactly 1.00.
    EXPECT_EQ(Length(&margins, "topEdit")->value(), 1.00);
    // Left as shown, no margin moves by the display's rounding.
    EXPECT_EQ(margins.Left(), 1000);
    EXPECT_EQ(margins.Top(), 566);
    EXPECT_EQ(margins.Right(), 1441);
    EXPECT_EQ(margins.Bottom(), 123);

    // Left changes from 1.76 to 1.00, so it is recomputed as 566 twips rather than kept at 1000.
    Length(&margins, "leftEdit")->setValue(1.0);
    Length(&margins, "topEdit")->setValue(2.54);
    // 123 twips is 0.2169 cm, shown as 0.22; setting that same value does not count as an edit, so
    // Bottom stays 123 instead of being recomputed as 124.
    Length(&margins, "bottomEdit")->setValue(0.22); // 123 twips shows as 0.22: unchanged
    EXPECT_EQ(margins.Left(), 566);
    EXPECT_EQ(margins.Top(), 1440);
    EXPECT_EQ(margins.Right(), 1441);
    EXPECT_EQ(margins.Bottom(), 123);

    // A value entered in centimetres shows the same after a trip through twips.
    for (double cm : {0.37, 1.0, 2.5, 3.81, 12.34}) {
        // Truncation loses less than one twip, about 0.0018 cm, which is below the 0.005 cm
        // rounding step; for example 0.37 cm gives 209 twips, 0.3687 cm, which shows as 0.37
        // again.
        CDlgMargins again(CDlgMargins::CmToTwips(cm), 0, 0, 0);
        EXPECT_DOUBLE_EQ(Length(&again, "leftEdit")->value(), cm);
    }
    auto* note = margins.findChild<QLabel*>(QStringLiteral("noteLabel"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(),
              QStringLiteral("These values are added to the margin defined by the printer's non-printable area."));
}

// An empty name selects the New caption; any other name is quoted as given, and an apostrophe
// inside it is not escaped.
TEST(CategoryName, CaptionForNewAndRename)
{
    const struct
    {
        const char* name;
        const char* caption;
    } cases[] = {{"", "New Category"}, {"Work", "Rename Category: 'Work'"}, {"it's", "Rename Category: 'it's'"}};
    for (const auto& c : cases) {
        CDlgEditCategory dialog(QString::fromLatin1(c.name));
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.caption));
        // Name() starts as the name passed in, including the empty one.
        EXPECT_EQ(dialog.Name(), QString::fromLatin1(c.name));
    }
    CDlgEditCategory dialog(QStringLiteral("Work"));
    dialog.findChild<QLineEdit*>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Office"));
    EXPECT_EQ(dialog.Name(), QStringLiteral("Office"));
}

// The first name is offered, and because the combo box is editable, a typed name that is not in
// the list is returned too.
TEST(CombineCategories, FirstNameProposedAnyNameTyped)
{
    CDlgCombine dialog({QStringLiteral("Work"), QStringLiteral("Home")});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Combine Categories"));
    EXPECT_EQ(dialog.CombinedName(), QStringLiteral("Work"));
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("combinedNameCombo"));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    combo->setCurrentIndex(1);
    EXPECT_EQ(dialog.CombinedName(), QStringLiteral("Home"));
    combo->setEditText(QStringLiteral("Everything"));
    EXPECT_EQ(dialog.CombinedName(), QStringLiteral("Everything"));

    // With no names to combine, CombinedName() is an empty string.
    CDlgCombine none({});
    EXPECT_EQ(none.CombinedName(), QString());
}

// The prompt is set as label text unchanged, markup included; Selected() is the combo box index,
// so 0 by default and -1 when there are no themes.
TEST(SelectTheme, TextAndChosenPosition)
{
    const QString html = QStringLiteral("<b>Choose</b> a theme for the view");
    CDlgSelectTheme dialog(html, {QStringLiteral("Blue"), QStringLiteral("Green"), QStringLiteral("Plain")});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Theme"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("textLabel"))->text(), html);
    EXPECT_EQ(dialog.Selected(), 0);
    dialog.findChild<QComboBox*>(QStringLiteral("themeCombo"))->setCurrentIndex(2);
    EXPECT_EQ(dialog.Selected(), 2);
    CDlgSelectTheme none(html, {});
    EXPECT_EQ(none.Selected(), -1);
}

TEST(EditText, CaptionAndEnterStartsANewLine)
{
    CDlgEditText dialog(QStringLiteral("Centre Title"), QStringLiteral("Year Planner"));
    // The dialog is shown so that isVisible() can show whether Return closed it.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit: Centre Title"));
    auto* edit = dialog.findChild<QPlainTextEdit*>(QStringLiteral("textEdit"));
    ASSERT_NE(edit, nullptr);
    // The cursor is moved to the end so the new line and the digit follow the existing text.
    edit->moveCursor(QTextCursor::End);
    Press(edit, Qt::Key_Return);
    Press(edit, Qt::Key_2, QStringLiteral("2"));
    EXPECT_TRUE(dialog.isVisible()) << "Enter must not end the dialog";
    EXPECT_EQ(dialog.Text(), QStringLiteral("Year Planner\n2"));
}

namespace {

// A settings table with the chooser folders below a fixed root.
struct ChooserVars
{
    // IconDir and LogoDir refer to Root through $(Root), so the choosers must expand nested
    // references; IconDir becomes /home/u/Tavora/Icons/.
    ChooserVars()
    {
        vars.Set("Root", "/home/u/Tavora/");
        vars.Set("IconDir", "$(Root)Icons/");
        vars.Set("LogoDir", "$(Root)Logos/");
    }
    CXSysVar vars;
};

} // namespace

// Each case runs one chooser call with one scripted reply. The file dialog starts in the folder of
// the current path after expansion, or in the expanded IconDir or LogoDir when the current path is
// empty. A name without a suffix gets .ico or .jpg. An icon path under the expanded IconDir is
// written back as a $(IconDir) reference, while a logo path stays absolute even under LogoDir.
// Cancelling gives nullopt.
TEST(FileChoosers, StartFolderDefaultExtensionAndIconDirReference)
{
    const QString logoFilter = QStringLiteral(
        "Image Files (*.bmp *.gif *.jpg *.png *.mng *.tga *.pcx *.wbmp *.wmf *.j2k *.jbg *.j2c *.pgx *.pnm *.ras);;"
        "All Files (*)");
    const QString iconFilter = QStringLiteral("Image Files (*.ico *.gif *.jpg *.png *.tif);;All Files (*)");
    const struct
    {
        bool icon;
        const char* current;
        const char* reply; // nullptr: the user cancels
        const char* startFolder;
        std::optional<QString> result;
    } cases[] = {
        {true, "", "/home/u/Tavora/Icons/star", "/home/u/Tavora/Icons/", QStringLiteral("$(IconDir)star.ico")},
        {true, "$(IconDir)sub/a.ico", "/home/u/Tavora/Icons/sub/b.png", "/home/u/Tavora/Icons/sub/",
         QStringLiteral("$(IconDir)sub/b.png")},
        {true, "/elsewhere/a.ico", "/elsewhere/c.gif", "/elsewhere/", QStringLiteral("/elsewhere/c.gif")},
        // Only a whole folder is written as the reference.
        {true, "", "/home/u/Tavora/Icons2/d.ico", "/home/u/Tavora/Icons/", QStringLiteral("/home/u/Tavora/Icons2/d.ico")},
        {true, "", nullptr, "/home/u/Tavora/Icons/", std::nullopt},
        {false, "", "/home/u/Tavora/Logos/firm", "/home/u/Tavora/Logos/", QStringLiteral("/home/u/Tavora/Logos/firm.jpg")},
        {false, "$(LogoDir)old.png", "/pics/new.png", "/home/u/Tavora/Logos/", QStringLiteral("/pics/new.png")},
        {false, "/pics/old.png", nullptr, "/pics/", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.icon ? "icon " : "logo ") + c.current + " -> " + (c.reply ? c.reply : "cancel"));
        // A fresh table per case keeps each case independent of the others.
        ChooserVars v;
        CScriptedPrompts scripted({c.reply ? Reply{Answer::Ok, QString::fromLatin1(c.reply)} : Reply{Answer::Cancel, {}}});
        const QString current = QString::fromLatin1(c.current);
        const std::optional<QString> result =
            c.icon ? choosers::ChooseIcon(nullptr, v.vars, current) : choosers::ChooseLogo(nullptr, v.vars, current);
        EXPECT_EQ(result, c.result);
        const auto& asked = prompt::CPromptService::Instance().Asked();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].kind, prompt::Kind::OpenFile);
        EXPECT_EQ(asked[0].startPath, QString::fromLatin1(c.startFolder));
        EXPECT_EQ(asked[0].filter, c.icon ? iconFilter : logoFilter);
        EXPECT_EQ(asked[0].defaultSuffix, c.icon ? QStringLiteral("ico") : QStringLiteral("jpg"));
    }
}

// A comma is refused anywhere in an icon path, and so is an opening parenthesis with no closing
// one after it; a balanced pair is accepted. The second, empty reply answers the refusal message
// box.
TEST(FileChoosers, AnIconPathThatBreaksTheCategoryLineIsRefused)
{
    const struct
    {
        const char* reply;
        const char* refusal; // nullptr: taken
    } cases[] = {
        {"/home/u/My,Icons/Travel.png", "An icon path cannot hold ','"},
        {"/home/u/Old (2/a.ico", "An icon path cannot hold '(' without a ')' after it"},
        {"/home/u/Old (2)/a.ico", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        ChooserVars v;
        CScriptedPrompts scripted({Reply {Answer::Ok, QString::fromLatin1(c.reply)}, Reply {}});
        const std::optional<QString> result = choosers::ChooseIcon(nullptr, v.vars, QString());
        std::vector<std::string> messages;
        for (const prompt::Request& r : prompt::CPromptService::Instance().Asked())
            if (r.kind == prompt::Kind::Message)
                messages.push_back(r.text.toStdString());
        if (c.refusal) {
            EXPECT_EQ(result, std::nullopt);
            EXPECT_EQ(messages, std::vector<std::string> {c.refusal});
        } else {
            // The accepted path lies outside IconDir and already has a suffix, so it comes back
            // exactly as typed.
            EXPECT_EQ(result, QString::fromLatin1(c.reply));
            EXPECT_TRUE(messages.empty());
        }
    }
}

// UpdateControls pushes m_sDefaultDataFile into the edit box before browsing. The chooser is asked
// with mayBeNew set, so a name that does not exist yet is taken, and a missing suffix becomes
// .dat.
TEST(Options, TheDefaultEventsFileMayBeANewOne)
{
    testfiles::TempDir dir {"tavora-options"};
    CDlgOptionsGeneral dialog;
    dialog.m_sDefaultDataFile = QString::fromStdString(dir.Str() + "Old.dat");
    dialog.UpdateControls();
    const QString typed = QString::fromStdString(dir.Str() + "Planned");
    // This guards the premise that the typed file really is new.
    ASSERT_FALSE(QFileInfo::exists(typed + QStringLiteral(".dat")));
    CScriptedPrompts scripted({Reply {Answer::Ok, typed}});
    dialog.BrowseDefaultDataFile();
    const auto& asked = prompt::CPromptService::Instance().Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, prompt::Kind::OpenFile);
    EXPECT_TRUE(asked[0].mayBeNew) << "the chooser must take a name that does not exist yet";
    EXPECT_EQ(dialog.DefaultDataFileEdit()->text(), typed + QStringLiteral(".dat"));
}

TEST(Logo, CaptionHeightAndChosenPicture)
{
    ChooserVars v;
    // As with margins, a height shows rounded (1.234 as 1.23 cm) but comes back exactly as given
    // when it is not edited.
    CDlgLogo dialog(QStringLiteral("Left"), 1.234, QStringLiteral("/pics/firm.png"), v.vars);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Logo: Left"));
    QDoubleSpinBox* height = Length(&dialog, "heightEdit");
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(height->text(), QStringLiteral("1.23 cm"));
    EXPECT_DOUBLE_EQ(dialog.Height(), 1.234) << "a height left as shown comes back as given";
    auto* image = dialog.findChild<QLineEdit*>(QStringLiteral("imageEdit"));
    ASSERT_NE(image, nullptr);
    // The edit shows only the file name, and its tooltip holds the full path.
    EXPECT_EQ(image->text(), QStringLiteral("firm.png"));
    EXPECT_EQ(image->toolTip(), QStringLiteral("/pics/firm.png"));

    {
        // The scope ends the scripted queue before the results are read, so the Asked() check sees
        // only the browse request.
        CScriptedPrompts scripted({{Answer::Ok, QStringLiteral("/home/u/Tavora/Logos/new")}});
        dialog.findChild<QPushButton*>(QStringLiteral("imageBrowseButton"))->click();
        ASSERT_EQ(prompt::CPromptService::Instance().Asked().size(), 1u);
        // The start path is the folder of the current image.
        EXPECT_EQ(prompt::CPromptService::Instance().Asked()[0].startPath, QStringLiteral("/pics/"));
    }
    // A logo reply without a suffix gets .jpg and stays an absolute path, not a $(LogoDir)
    // reference.
    EXPECT_EQ(dialog.ImagePath(), QStringLiteral("/home/u/Tavora/Logos/new.jpg"));
    EXPECT_EQ(image->text(), QStringLiteral("new.jpg"));
    EXPECT_EQ(image->toolTip(), QStringLiteral("/home/u/Tavora/Logos/new.jpg"));
    {
        CScriptedPrompts scripted({{Answer::Cancel, {}}});
        // A cancelled choice leaves the previous image path in place.
        dialog.ChooseImage();
    }
    EXPECT_EQ(dialog.ImagePath(), QStringLiteral("/home/u/Tavora/Logos/new.jpg"));
    height->setValue(2.5);
    EXPECT_DOUBLE_EQ(dialog.Height(), 2.5);
}

TEST(FullScreenCancel, ButtonEndsFullScreenEnterDoesNothing)
{
    // QPointer turns null once the window deletes itself, and that is how the test detects
    // closing.
    QPointer<CDlgCancelFullScreen> window = new CDlgCancelFullScreen;
    int ended = 0;
    QObject::connect(window, &CDlgCancelFullScreen::CloseFullScreen, [&] { ++ended; });
    window->show();
    // Pump lets the show settle, so the frame geometry is final before it is compared with the
    // screen centre.
    dialogtest::Pump();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Full Screen"));
    EXPECT_FALSE(window->isModal());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is centred on the primary screen's available area to within 2 pixels, measured as
    // a Manhattan distance.
    EXPECT_LE((window->frameGeometry().center() - screen.center()).manhattanLength(), 2);

    Press(window, Qt::Key_Return);
    Press(window, Qt::Key_Enter);
    // Deferred deletes are flushed first, so a close caused by Enter would already have destroyed
    // the window.
    dialogtest::FlushDeletes();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ended, 0);

    window->findChild<QPushButton*>(QStringLiteral("closeFullScreenButton"))->click();
    // The button emits CloseFullScreen once and the window deletes itself.
    dialogtest::FlushDeletes();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(window.isNull());

    // Esc is the same command as the button.
    window = new CDlgCancelFullScreen;
    QObject::connect(window, &CDlgCancelFullScreen::CloseFullScreen, [&] { ++ended; });
    window->show();
    Press(window, Qt::Key_Escape);
    dialogtest::FlushDeletes();
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(window.isNull());
}

// The window is modeless. A busy indicator is a progress bar whose minimum and maximum are both 0;
// Return leaves the window open, and Cancel closes and deletes it.
TEST(WaitWindow, AnimatesEnterDoesNothingCancelCloses)
{
    QPointer<CDlgWait> window = new CDlgWait;
    window->show();
    dialogtest::Pump();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Installing Icons"));
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("pleaseWaitLabel"))->text(), QStringLiteral("Please Wait..."));
    auto* animation = window->findChild<QProgressBar*>(QStringLiteral("animationProgress"));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->minimum(), 0);
    EXPECT_EQ(animation->maximum(), 0) << "a busy bar runs on its own";

    Press(window, Qt::Key_Return);
    dialogtest::FlushDeletes();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());

    window->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    dialogtest::FlushDeletes();
    EXPECT_TRUE(window.isNull());
}

// The tooltip text is always set on the edit, but it appears only while g_dialogTips is true.
TEST(DialogToolTips, ShownOnlyWhileTheFlagIsOn)
{
    ChooserVars v;
    CDlgLogo dialog(QStringLiteral("Right"), 1.0, QStringLiteral("/pics/firm.png"), v.vars);
    dialog.show();
    dialogtest::Pump();
    auto* image = dialog.findChild<QLineEdit*>(QStringLiteral("imageEdit"));
    // Any earlier tooltip is hidden first, so that isVisible() reflects only this help event; the
    // event carries the local point and its global equivalent.
    auto ask = [&] {
        QToolTip::hideText();
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), image->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(image, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    g_dialogTips = false;
    EXPECT_EQ(ask(), QString());
    g_dialogTips = true;
    EXPECT_EQ(ask(), QStringLiteral("/pics/firm.png"));
    // Hides the tooltip so it does not carry over into later tests.
    QToolTip::hideText();
}
