/*
 * Tests the prompt service and control naming. Scripted replies are used up in order, and every
 * question is recorded in Asked whether or not it had a reply. A question with no reply left is
 * answered Cancel and counted instead of shown. Cancelled choosers return empty optionals, while
 * the real open-file chooser is checked for the file mode that mayBeNew selects. Windows-style
 * pipe filters are turned into Qt filter strings, and a11y::NameControls gives widgets accessible
 * names from their text, their buddy labels or the window title.
 */
#include "dialogs/Accessibility.h"
#include "dialogs/PromptService.h"

#include "common/HeadlessWidgets.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using prompt::Answer;
using prompt::CPromptService;
using prompt::CScriptedPrompts;
using prompt::Reply;

TEST(PromptService, ScriptedRepliesAnswerInOrderAndRecordEachQuestion)
{
    // Two replies for three questions, so the third one is unscripted.
    CScriptedPrompts scripted({{Answer::Yes, {}}, {Answer::Ok, QStringLiteral("/tmp/logo")}});
    auto& prompts = CPromptService::Instance();
    EXPECT_EQ(prompts.Message(nullptr, QStringLiteral("Install icons?"), prompt::Buttons::YesNo), Answer::Yes);
    // A chosen name without an extension takes the default one.
    EXPECT_EQ(prompts.OpenFile(nullptr, QStringLiteral("Logo"), QStringLiteral("/tmp"), {}, QStringLiteral("jpg")),
              QStringLiteral("/tmp/logo.jpg"));
    // Nobody scripted this one: it is cancelled and counted, never shown.
    EXPECT_EQ(prompts.Message(nullptr, QStringLiteral("Third?"), prompt::Buttons::YesNoCancel), Answer::Cancel);
    // The unscripted question is recorded too, so three requests are listed.
    ASSERT_EQ(prompts.Asked().size(), 3u);
    EXPECT_EQ(prompts.Asked()[0].text, QStringLiteral("Install icons?"));
    EXPECT_EQ(prompts.Asked()[1].kind, prompt::Kind::OpenFile);
    EXPECT_EQ(prompts.UnscriptedCount(), 1);
}

TEST(PromptService, CancelledChoosersGiveNothing)
{
    // The Cancel reply's path is ignored. The Ok reply's text is not a colour, so the colour
    // chooser gives no value either.
    CScriptedPrompts scripted({{Answer::Cancel, QStringLiteral("/ignored")}, {Answer::Ok, QStringLiteral("no colour")}});
    auto& prompts = CPromptService::Instance();
    EXPECT_FALSE(prompts.SaveFile(nullptr, QStringLiteral("Save"), {}, {}).has_value());
    EXPECT_FALSE(prompts.Colour(nullptr, QStringLiteral("Colour"), Qt::red).has_value());
}

TEST(PromptService, TheOpenFileChooserTakesANewNameOnlyWhenAsked)
{
    for (const bool mayBeNew : {false, true}) {
        SCOPED_TRACE(mayBeNew ? "may be new" : "must exist");
        std::optional<QFileDialog::FileMode> mode;
        // Looks at the real chooser once it is up, then closes it.
        QTimer::singleShot(0, [&mode] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                mode = dialog->fileMode();
                dialog->reject();
            }
        });
        EXPECT_FALSE(CPromptService::Instance()
                         .OpenFile(nullptr, QStringLiteral("Events"), QString(), QString(), QStringLiteral("dat"),
                                   QString(), mayBeNew)
                         .has_value());
        ASSERT_TRUE(mode.has_value()) << "the chooser was not shown";
        // mayBeNew true allows a name that does not exist yet (AnyFile); false needs an existing
        // file.
        EXPECT_EQ(*mode, mayBeNew ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    }
}

TEST(PromptService, PipeFiltersBecomeQtFilters)
{
    struct Case
    {
        const char* pipe;
        const char* qt;
    };
    // Filters come in description|pattern pairs ending in "||". Semicolons in a pattern become
    // spaces and "*.*" becomes "*". The description's own list is replaced by the pattern: the
    // first case lists tif only in its pattern, yet "*.tif" appears in the result. An empty filter
    // stays empty.
    const Case cases[] = {
        {"Image Files (ico,gif,jpg,png)|*.ico;*.gif;*.jpg;*.png;*.tif|All Files (*.*)|*.*||",
         "Image Files (*.ico *.gif *.jpg *.png *.tif);;All Files (*)"},
        {"Events Files (*.dat)|*.dat|All Files (*.*)|*.*||", "Events Files (*.dat);;All Files (*)"},
        {"Planners (*.ini,*.tv,*.mdb)|*.ini;*.tv;*.mdb||", "Planners (*.ini *.tv *.mdb)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(prompt::QtFilter(QString::fromUtf8(c.pipe)), QString::fromUtf8(c.qt)) << c.pipe;
}

TEST(Accessibility, ControlsTakeTheirTextAndFieldsTheirLabels)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Options"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QStringLiteral("&Logo Folder:"), &dialog);
    auto* edit = new QLineEdit(&dialog);
    // The buddy link is what lets the edit take its name from the label.
    label->setBuddy(edit);
    auto* box = new QCheckBox(QStringLiteral("Close to &Tray:"), &dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    auto* named = new QPushButton(QStringLiteral("..."), &dialog);
    named->setAccessibleName(QStringLiteral("Pick Logo Folder"));
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(edit), static_cast<QWidget*>(box),
                       static_cast<QWidget*>(ok), static_cast<QWidget*>(named)})
        layout->addWidget(w);

    a11y::NameControls(&dialog);
    // A field named from its label loses the "&" and the trailing colon, while the check box below
    // keeps its colon and loses only the "&".
    EXPECT_EQ(edit->accessibleName(), QStringLiteral("Logo Folder"));
    EXPECT_EQ(box->accessibleName(), QStringLiteral("Close to Tray:"));
    EXPECT_EQ(ok->accessibleName(), QStringLiteral("OK"));
    // A name set beforehand is left as it was.
    EXPECT_EQ(named->accessibleName(), QStringLiteral("Pick Logo Folder"));
    EXPECT_EQ(dialog.accessibleName(), QStringLiteral("Options"));
}
