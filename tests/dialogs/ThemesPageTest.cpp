// The Themes page: edits kept across switches of the style set, the
// Transparent box, fonts and colours through the prompt service, Copy from
// another theme and onto itself, and the colour byte order through a save
// and a reload.

#include "PropertiesSheetSupport.h"

#include "dialogs/ColourPicker.h"
#include "dialogs/DlgSelectTheme.h"
#include "dialogs/DlgThemeGeneral.h"
#include "dialogs/StyleSample.h"
#include "planner/PlannerTheme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace proptest;

namespace {

// Helpers for reaching the Themes page of a properties sheet; Select makes a row of the style list
// current, as a user click would.
class ThemesPage : public PropertiesFixture
{
protected:
    CDlgThemeGeneral* Page(CPropertiesSheet& sheet) { return sheet.ThemesPage(); }
    void Select(CPropertiesSheet& sheet, int row)
    {
        auto* list = Get<QTreeWidget>(Page(sheet), "styleList");
        list->setCurrentItem(list->topLevelItem(row));
    }
    // Renders each font entry as text, so that whole style sets can be compared by value.
    static std::vector<std::string> Texts(const CTypedPtrArray<CThemeFont>& list)
    {
        std::vector<std::string> out;
        for (const CThemeFont* f : list)
            out.push_back(f->ToText());
        return out;
    }
};

} // namespace

// Edits made in one style set survive a switch to the other and back. A colour picked as red 0x10,
// green 0x20, blue 0x30 is stored as 0x302010, with red in the lowest byte.
TEST_F(ThemesPage, KeepsEditsAcrossSetSwitches)
{
    auto sheet = Open(CPropertiesSheet::kThemesPage);
    CDlgThemeGeneral* page = Page(*sheet);
    auto* transparent = Get<QCheckBox>(page, "transparentCheck");
    EXPECT_EQ(Get<QTreeWidget>(page, "styleList")->headerItem()->text(0), QStringLiteral("Theme Items"));
    Select(*sheet, 3);
    EXPECT_EQ(Get<QLabel>(page, "itemLabel")->text(), QStringLiteral("Month"));
    EXPECT_FALSE(transparent->isEnabled()) << "background styles have no Transparent choice";
    Get<CColourPicker>(page, "backButton")->Choose(QColor(0x10, 0x20, 0x30));
    Click(Get<QRadioButton>(page, "categoriesRadio"));
    Select(*sheet, 0);
    EXPECT_TRUE(transparent->isEnabled());
    Click(transparent);
    Click(Get<QRadioButton>(page, "backgroundRadio"));
    EXPECT_EQ(page->Working()[3].m_crBack, 0x302010u);
    // Switching the set leaves no style selected.
    EXPECT_EQ(page->SelectedStyle(), -1);
    sheet->accept();
    // accept() writes the page into copy; item 4 of the result is compared with the untouched
    // planner theme to show that nothing beyond the edits changed.
    const CPlannerTheme* theme = copy->GetTheme(copy->CurrentThemeIndex());
    EXPECT_EQ(theme->GetTextItem(3)->m_crBack, 0x302010u);
    EXPECT_EQ(theme->GetStyle(0)->m_bTransparent, 1);
    // Nothing else moved.
    EXPECT_EQ(theme->GetTextItem(4)->ToText(), planner.GetTheme(0)->GetTextItem(4)->ToText());
}

TEST_F(ThemesPage, OpensOnTheCategoryStyleItWasGiven)
{
    // The extra arguments open the page on the category set with style index 5 selected; rows are
    // labelled from one, so index 5 is Style6.
    auto sheet = Open(CPropertiesSheet::kThemesPage, 1, 5);
    CDlgThemeGeneral* page = Page(*sheet);
    EXPECT_TRUE(Get<QRadioButton>(page, "categoriesRadio")->isChecked());
    EXPECT_EQ(page->SelectedStyle(), 5);
    EXPECT_EQ(Get<QLabel>(page, "itemLabel")->text(), QStringLiteral("Style6"));
    const QString line = Get<QTreeWidget>(page, "styleList")->topLevelItem(5)->text(0);
    EXPECT_EQ(line, QStringLiteral("Style6: Arial, 8 pt, Bold"));
    EXPECT_EQ(Get<QTreeWidget>(page, "styleList")->topLevelItem(0)->text(0).left(6), QStringLiteral("Style1"));
}

// Both pickers store colours with red lowest: 0x12,0x34,0x56 becomes 0x563412 and #a1b2c3 becomes
// 0xc3b2a1. The saved file and a reload keep that order, and the style-part helpers turn it back
// into the same QColor.
TEST_F(ThemesPage, ColourPicksKeepTheirByteOrderThroughSaveAndReload)
{
    auto sheet = Open(CPropertiesSheet::kThemesPage, 1, 2);
    CDlgThemeGeneral* page = Page(*sheet);
    // One from the palette, one custom through the colour chooser.
    Get<CColourPicker>(page, "foreButton")->Choose(QColor(0x12, 0x34, 0x56));
    {
        prompt::CScriptedPrompts prompts({prompt::Reply {prompt::Answer::Ok, QStringLiteral("#a1b2c3")}});
        Get<CColourPicker>(page, "backButton")->ChooseCustom();
        ASSERT_EQ(prompt::CPromptService::Instance().Asked().size(), 1u);
        EXPECT_EQ(prompt::CPromptService::Instance().Asked()[0].kind, prompt::Kind::Colour);
    }
    sheet->accept();
    TakeCopy();
    Save(planner, "colours.tv");
    CPlannerData readData;
    auto read = Reload("colours.tv", readData);
    const CThemeFont* style = read->GetTheme(read->FindThemeIndex("Corporate Blue"))->GetStyle(2);
    EXPECT_EQ(style->m_crText, 0x563412u) << "red is the lowest byte";
    EXPECT_EQ(style->m_crBack, 0xc3b2a1u);
    EXPECT_EQ(styleparts::TextColourOf(*style), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(styleparts::BackColourOf(*style), QColor(0xa1, 0xb2, 0xc3));
    // Index 2 is written as Style3. The size -120 matches the 8 pt shown for Arial styles, at -15
    // per point, the same rate by which 14 pt becomes -210 in the font test; 700 is the bold
    // weight.
    EXPECT_NE(testfiles::ReadAll(dir / "colours.tv").find("Style3=Arial|-120|700|0x563412|0xc3b2a1"), std::string::npos);
}

TEST_F(ThemesPage, FontComesFromTheFontChooser)
{
    // The -1 opens the page with no style selected, so the font button only shows a message, which
    // the empty reply acknowledges.
    auto sheet = Open(CPropertiesSheet::kThemesPage, 1, -1);
    CDlgThemeGeneral* page = Page(*sheet);
    {
        prompt::CScriptedPrompts prompts({prompt::Reply {}});
        Click(Get<QPushButton>(page, "fontButton"));
        EXPECT_EQ(Messages(), std::vector<std::string> {"Select a style first"});
    }
    Select(*sheet, 1);
    QFont chosen(QStringLiteral("Courier New"));
    chosen.setPointSize(14);
    chosen.setWeight(QFont::Bold);
    // The font chooser's reply is the QFont string form, and the page parses face, size and weight
    // from it.
    prompt::CScriptedPrompts prompts({prompt::Reply {prompt::Answer::Ok, chosen.toString()}});
    Click(Get<QPushButton>(page, "fontButton"));
    EXPECT_EQ(Get<QLabel>(page, "fontLabel")->text(), QStringLiteral("Courier New, 14 pt, Bold"));
    sheet->accept();
    const CThemeFont* style = copy->GetTheme(copy->CurrentThemeIndex())->GetStyle(1);
    EXPECT_EQ(style->m_sFace, "Courier New");
    // A size of 14 pt is stored as -210, that is -15 per point; bold is stored as weight 700.
    EXPECT_EQ(style->m_nSize, -210);
    EXPECT_EQ(style->m_nWeight, 700);
}

// Copy takes from the chosen theme only the set currently shown, here the background items of
// theme 1, and leaves the category styles alone. The ASSERT_NE makes sure the copy is visible at
// all.
TEST_F(ThemesPage, CopyReplacesOnlyTheShownSet)
{
    const std::vector<std::string> slateBackground = Texts(planner.GetTheme(1)->m_TextItems);
    const std::vector<std::string> ownStyles = Texts(planner.GetTheme(0)->m_Styles);
    ASSERT_NE(slateBackground, Texts(planner.GetTheme(0)->m_TextItems));
    auto sheet = Open(CPropertiesSheet::kThemesPage);
    // The runner answers the modal theme chooser: it checks the prompt names the set being
    // replaced, picks theme 1 and accepts.
    ScopedModalRunner runner({Accept([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("DlgSelectTheme"));
        EXPECT_NE(d.findChild<QLabel*>(QStringLiteral("textLabel"))->text().indexOf(
                      QStringLiteral("All the <b>Background</b> styles")),
                  -1);
        d.findChild<QComboBox*>(QStringLiteral("themeCombo"))->setCurrentIndex(1);
    })});
    Click(Get<QPushButton>(Page(*sheet), "copyButton"));
    sheet->accept();
    const CPlannerTheme* theme = copy->GetTheme(0);
    EXPECT_EQ(Texts(theme->m_TextItems), slateBackground);
    EXPECT_EQ(Texts(theme->m_Styles), ownStyles);
}

// Copying the category set from the theme being edited must not empty or change it; the style
// count and texts stay the same.
TEST_F(ThemesPage, CopyOntoItselfKeepsTheStyles)
{
    const std::vector<std::string> own = Texts(planner.GetTheme(0)->m_Styles);
    auto sheet = Open(CPropertiesSheet::kThemesPage, 1);
    ScopedModalRunner runner({Accept([](QDialog& d) {
        EXPECT_NE(d.findChild<QLabel*>(QStringLiteral("textLabel"))->text().indexOf(
                      QStringLiteral("Current <b>Category</b> styles")),
                  -1);
        d.findChild<QComboBox*>(QStringLiteral("themeCombo"))->setCurrentIndex(0);
    })});
    Click(Get<QPushButton>(Page(*sheet), "copyButton"));
    EXPECT_EQ(Page(*sheet)->Working().size(), own.size());
    sheet->accept();
    EXPECT_EQ(Texts(copy->GetTheme(0)->m_Styles), own);
}

// Each theme keeps its own settings while the combo box switches between them: gray icons set on
// theme 0 stay on theme 0, and Slate shows its own colour choice. New adds the fourth theme, names
// it New 4, and assigns it to the current view.
TEST_F(ThemesPage, ChoosingAnotherThemeKeepsTheEditsOfTheFirst)
{
    auto sheet = Open(CPropertiesSheet::kThemesPage);
    CDlgThemeGeneral* page = Page(*sheet);
    Click(Get<QRadioButton>(page, "grayRadio"));
    Choose(Get<QComboBox>(page, "themeCombo"), 1);
    EXPECT_EQ(Get<QLabel>(page, "pageTitleLabel")->text(), QStringLiteral("Theme: 'Slate'"));
    EXPECT_TRUE(Get<QRadioButton>(page, "colourRadio")->isChecked());
    Click(Get<QPushButton>(page, "newButton"));
    EXPECT_EQ(Get<QComboBox>(page, "themeCombo")->currentText(), QStringLiteral("New 4"));
    sheet->accept();
    EXPECT_TRUE(copy->GetTheme(0)->GetGrayIcons());
    EXPECT_FALSE(copy->GetTheme(1)->GetGrayIcons());
    EXPECT_EQ(copy->m_ThemeList.GetSize(), 4);
    EXPECT_EQ(copy->GetView(0)->GetTheme(), "New 4") << "the page's theme is the current view's";
}
