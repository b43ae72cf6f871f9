// The planner properties sheet driven by object name on a copy of the
// example business planner: Cancel, the Planner, Views and Layout pages, the
// refusals to delete the last record, and renames and deletions as every
// view that names the record sees them.

#include "PropertiesSheetSupport.h"

#include "dialogs/DlgMargins.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

using namespace proptest;

namespace {

using PropertiesSheet = PropertiesFixture;

} // namespace

// Saves the planner before the sheet runs, so the byte-for-byte comparison of the two saves at the
// end shows that Cancel left the document unchanged, even though every page edited the sheet's
// working copy.
TEST_F(PropertiesSheet, CancelLeavesThePlannerAsItWas)
{
    const std::string before = Save(planner, "before.tv");
    prompt::CScriptedPrompts prompts;
    // Every prompt gets an empty default Reply, so confirmations raised by the delete and purge
    // below are answered without blocking the scripted run.
    prompt::CPromptService::Instance().SetHandler([](const prompt::Request&) { return prompt::Reply {}; });
    ScopedModalRunner runner;
    // The lambda receives the sheet that EditProperties shows modally and does all its edits
    // inside it; what it returns is the result after Cancel was pressed.
    runner.Add([&](QDialog& d) {
        // The page indices used with Page() in this file follow the page order: 0 Planner, 1
        // Views, 2 Themes, 3 Layout, 4 Layers.
        auto& sheet = static_cast<CPropertiesSheet&>(d);
        d.show();
        // Every page changes something: names, a deletion, styles, a queued action.
        sheet.SetActivePage(CPropertiesSheet::kPlannerPage);
        Click(Get<QCheckBox>(&sheet, "remindersEnabledCheck"));
        sheet.SetActivePage(CPropertiesSheet::kViewsPage);
        Type(Get<QComboBox>(sheet.Page(1), "viewCombo"), QStringLiteral("Renamed View"));
        Click(Get<QPushButton>(sheet.Page(1), "newButton"));
        sheet.SetActivePage(CPropertiesSheet::kThemesPage);
        Type(Get<QComboBox>(sheet.Page(2), "themeCombo"), QStringLiteral("Renamed Theme"));
        sheet.SetActivePage(CPropertiesSheet::kLayoutPage);
        Click(Get<QPushButton>(sheet.Page(3), "deleteButton"));
        sheet.SetActivePage(CPropertiesSheet::kLayersPage);
        auto* list = Get<QTreeWidget>(sheet.Page(4), "categoryList");
        // Two category rows other than the first are selected, so the purge has something to
        // remove.
        list->topLevelItem(1)->setSelected(true);
        list->topLevelItem(2)->setSelected(true);
        Click(Get<QPushButton>(sheet.Page(4), "purgeButton"));
        // Cancel comes only after every page has been changed, so each page's edits are discarded
        // together.
        Click(Get<QPushButton>(&sheet, "cancelButton"));
        return d.result();
    });
    // EditProperties reports false because the sheet was cancelled.
    EXPECT_FALSE(propsheet::EditProperties(nullptr, *copy, 0, 0, -1, &data));
    // The sheet did edit its copy; the document drops it.
    EXPECT_FALSE(copy->GetActions().empty());
    // The theme was renamed on the copy, so its old name is no longer found there; IndexOf gives a
    // negative index for a missing name.
    EXPECT_LT(IndexOf(copy->m_ThemeList, "Corporate Blue"), 0);
    // The planner itself saves to the same text as before, so none of the copy's edits reached it.
    EXPECT_EQ(Save(planner, "after.tv"), before);
}

TEST_F(PropertiesSheet, OpensOnTheRequestedPageAndRemembersTheLastOne)
{
    {
        auto sheet = Open(CPropertiesSheet::kLayoutPage);
        EXPECT_EQ(sheet->ActiveIndex(), CPropertiesSheet::kLayoutPage);
        (void)sheet->SetActivePage(CPropertiesSheet::kThemesPage);
        sheet->reject();
    }
    // Passing -1 asks for the remembered page rather than a fixed one; Themes was the last page
    // active.
    auto sheet = Open(-1);
    EXPECT_EQ(sheet->ActiveIndex(), CPropertiesSheet::kThemesPage);
    // The Themes page leaves a plain title, while the Views page names its current view in both
    // the title and the page's heading label.
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Tavora"));
    (void)sheet->SetActivePage(CPropertiesSheet::kViewsPage);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Properties for View: Year Overview"));
    EXPECT_EQ(Get<QLabel>(sheet->Page(1), "pageTitleLabel")->text(), QStringLiteral("View: 'Year Overview'"));
    sheet->reject();
}

// --- Planner page

TEST_F(PropertiesSheet, CombinedFileEnablesTheEventsFileAtOnce)
{
    auto sheet = Open(CPropertiesSheet::kPlannerPage);
    QWidget* page = sheet->Page(0);
    auto* combined = Get<QCheckBox>(page, "combinedFileCheck");
    auto* events = Get<QLineEdit>(page, "eventsDataEdit");
    auto* label = Get<QLabel>(page, "eventsDataLabel");
    auto* browse = Get<QPushButton>(page, "browseButton");
    EXPECT_EQ(Get<QLineEdit>(page, "fileNameEdit")->text(), QStringLiteral("Business.tv"));
    // The example planner starts with a combined file, so the events-file controls begin disabled.
    ASSERT_TRUE(combined->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(events), static_cast<QWidget*>(label), static_cast<QWidget*>(browse)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Unticking takes effect at once, without leaving the page, which is what the test name
    // claims.
    Click(combined);
    for (QWidget* w : {static_cast<QWidget*>(events), static_cast<QWidget*>(label), static_cast<QWidget*>(browse)})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

    // Separate events need a file name: the page will not be left without one.
    {
        // One default reply answers the warning; the scripted prompts end with the block, so later
        // prompts are not answered by this queue.
        prompt::CScriptedPrompts prompts({prompt::Reply {}});
        events->clear();
        // SetActivePage reports false and the sheet stays on the Planner page while the events
        // name is empty.
        EXPECT_FALSE(sheet->SetActivePage(CPropertiesSheet::kViewsPage));
        EXPECT_EQ(Messages(), std::vector<std::string> {"Enter the name of the Events Data file, or tick Combined File"});
    }
    // A typed name keeps the folder; the configuration name likewise.
    events->setText(QStringLiteral("Firm.dat"));
    Get<QLineEdit>(page, "fileNameEdit")->setText(QStringLiteral("Firm.tv"));
    sheet->accept();
    // The events file resolves to a full path in the planner's folder, but it is stored with the
    // $(DataDir) prefix in place of that folder.
    EXPECT_EQ(copy->GetEventsFile(), dir.Str() + "Firm.dat");
    EXPECT_EQ(copy->GetStoredEventsFile(), "$(DataDir)Firm.dat");
    EXPECT_EQ(copy->GetConfigPath(), dir.Str() + "Firm.tv");
    // The combined flag is stored as 0 because the box was unticked earlier.
    EXPECT_EQ(copy->m_bCombinedFile, 0);
}

TEST_F(PropertiesSheet, BrowsingForTheEventsFileAddsDat)
{
    // Separate files are set before opening, so the Browse button is enabled.
    copy->m_bCombinedFile = 0;
    auto sheet = Open(CPropertiesSheet::kPlannerPage);
    // The scripted file dialog answers Ok with a name in the data folder that has no extension.
    prompt::CScriptedPrompts prompts({prompt::Reply {prompt::Answer::Ok, QString::fromStdString(dir.Str() + "Chosen")}});
    Click(Get<QPushButton>(sheet->Page(0), "browseButton"));
    ASSERT_EQ(prompt::CPromptService::Instance().Asked().size(), 1u);
    // The file dialog opens in the folder of the planner's data.
    EXPECT_EQ(prompt::CPromptService::Instance().Asked()[0].startPath.toStdString(), dir.Str());
    // The edit shows only the file name, with .dat added; the folder is restored when the sheet is
    // accepted.
    EXPECT_EQ(Get<QLineEdit>(sheet->Page(0), "eventsDataEdit")->text(), QStringLiteral("Chosen.dat"));
    sheet->accept();
    EXPECT_EQ(copy->GetEventsFile(), dir.Str() + "Chosen.dat");
}

// --- refusals to delete the last record, on every page that deletes

struct LastRecordCase
{
    // The page index, the object name of that page's record combo, the refusal text expected, and
    // a count of the matching records read after accept.
    int page;
    const char* combo;
    const char* message;
    int (*count)(const CPlannerProperties&);
};

// Each parameter runs IsNotDeleted on one deleting page.
class LastRecord : public PropertiesFixture, public ::testing::WithParamInterface<LastRecordCase>
{
};

TEST_P(LastRecord, IsNotDeleted)
{
    const LastRecordCase& c = GetParam();
    // One view that uses the first theme, layout and layer set; one of each.
    while (copy->GetViewCount() > 1)
        ASSERT_TRUE(copy->DeleteView(1));
    while (copy->m_ThemeList.GetSize() > 1)
        ASSERT_TRUE(copy->DeleteTheme(1));
    while (copy->m_LayoutList.GetSize() > 1)
        ASSERT_TRUE(copy->DeleteLayout(1));
    while (copy->m_ProfileList.GetSize() > 1)
        ASSERT_TRUE(copy->DeleteLayerSet(1));
    auto sheet = Open(c.page);
    // One default reply dismisses the refusal message.
    prompt::CScriptedPrompts prompts({prompt::Reply {}});
    Click(Get<QPushButton>(sheet->Page(c.page), "deleteButton"));
    EXPECT_EQ(Messages(), std::vector<std::string> {c.message});
    // The combo still lists its single record, so the refusal changed nothing in the sheet.
    EXPECT_EQ(Get<QComboBox>(sheet->Page(c.page), c.combo)->count(), 1);
    sheet->accept();
    // After accept the model still holds exactly one record of that kind.
    EXPECT_EQ(c.count(*copy), 1);
}

// The Views case counts m_PlannerList, the list that holds the views.
INSTANTIATE_TEST_SUITE_P(
    PropertiesSheet, LastRecord,
    ::testing::Values(
        LastRecordCase {1, "viewCombo", "There must be at least 1 View!",
                        [](const CPlannerProperties& p) { return p.m_PlannerList.GetSize(); }},
        LastRecordCase {2, "themeCombo", "There must be at least 1 Theme!",
                        [](const CPlannerProperties& p) { return p.m_ThemeList.GetSize(); }},
        LastRecordCase {3, "layoutCombo", "There must be at least 1 Layout!",
                        [](const CPlannerProperties& p) { return p.m_LayoutList.GetSize(); }},
        LastRecordCase {4, "layerSetCombo", "There must be at least 1 Layer Set!",
                        [](const CPlannerProperties& p) { return p.m_ProfileList.GetSize(); }}));

// --- Views page

TEST_F(PropertiesSheet, DeletingAViewAsksFirst)
{
    auto sheet = Open(CPropertiesSheet::kViewsPage);
    QWidget* page = sheet->Page(1);
    {
        // Answering Cancel to the confirmation keeps all five views.
        prompt::CScriptedPrompts prompts({prompt::Reply {prompt::Answer::Cancel, {}}});
        Click(Get<QPushButton>(page, "deleteButton"));
        EXPECT_EQ(Messages(), std::vector<std::string> {"Delete View 'Year Overview' Are you sure?"});
        EXPECT_EQ(copy->GetViewCount(), 5);
    }
    // A default reply confirms, and the view is removed from the copy at once, before accept.
    prompt::CScriptedPrompts prompts({prompt::Reply {}});
    Click(Get<QPushButton>(page, "deleteButton"));
    EXPECT_EQ(copy->GetViewCount(), 4);
    // After deleting the first view, the next one, Project Plan, becomes current.
    EXPECT_EQ(Get<QComboBox>(page, "viewCombo")->currentText(), QStringLiteral("Project Plan"));
    sheet->accept();
    // After TakeCopy the planner holds the accepted edits, and its views-changed flag is set.
    TakeCopy();
    EXPECT_EQ(planner.GetViewCount(), 4);
    EXPECT_NE(planner.m_bViewsChanged, 0) << "the document reconciles its windows";
}

TEST_F(PropertiesSheet, MovingTheThirdViewUpTwiceMakesItFirst)
{
    // The third view (index 2) is made current, so the page opens on it and its label reads "View
    // (3):", counting from 1.
    ASSERT_TRUE(copy->SetCurrentView(2));
    auto sheet = Open(CPropertiesSheet::kViewsPage);
    QWidget* page = sheet->Page(1);
    auto* spin = Get<QSpinBox>(page, "viewOrderSpin");
    auto* combo = Get<QComboBox>(page, "viewCombo");
    EXPECT_EQ(Get<QLabel>(page, "viewLabel")->text(), QStringLiteral("View (3):"));
    // Each step up moves the view one place earlier: two steps take Leave Chart from index 2 to 0,
    // and the label follows the new position.
    spin->stepUp();
    spin->stepUp();
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Leave Chart"));
    EXPECT_EQ(Get<QLabel>(page, "viewLabel")->text(), QStringLiteral("View (1):"));
    // One step down moves it back to index 1, which is the order the accepted planner must keep.
    spin->stepDown();
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Leave Chart"));
    sheet->accept();
    TakeCopy();
    std::vector<std::string> names;
    for (const CPlannerSet* v : planner.m_PlannerList)
        names.push_back(v->m_sName);
    // Final order: Year Overview is first and Leave Chart second, so the view moved up twice and
    // then down once.
    EXPECT_EQ(names, (std::vector<std::string> {"Year Overview", "Leave Chart", "Project Plan", "Working Weeks",
                                                "Black and White"}));
}

TEST_F(PropertiesSheet, ViewPageWritesItsControlsIntoTheChosenView)
{
    auto sheet = Open(CPropertiesSheet::kViewsPage);
    QWidget* page = sheet->Page(1);
    // View 1 opens with theme Slate and layer set Projects, which shows that the page loads the
    // chosen view's fields.
    Choose(Get<QComboBox>(page, "viewCombo"), 1);
    EXPECT_EQ(Get<QComboBox>(page, "themeCombo")->currentText(), QStringLiteral("Slate"));
    EXPECT_EQ(Get<QComboBox>(page, "layerSetCombo")->currentText(), QStringLiteral("Projects"));
    // Theme item 2 is Grey. Clicking the manual and hatch radios and the today box sets the manual
    // first day, clears grey shading and clears today's indicator.
    Choose(Get<QComboBox>(page, "themeCombo"), 2);
    Click(Get<QRadioButton>(page, "manualRadio"));
    Get<QDateEdit>(page, "manualDateEdit")->setDate(QDate(2027, 4, 1));
    Click(Get<QCheckBox>(page, "indicateTodayCheck"));
    Click(Get<QRadioButton>(page, "hatchRadio"));
    // Leaving for another view writes this one.
    Choose(Get<QComboBox>(page, "viewCombo"), 0);
    // New adds a sixth view named "New 6" and makes it current; view 1's edits were already
    // written when the page switched views.
    Click(Get<QPushButton>(page, "newButton"));
    EXPECT_EQ(Get<QComboBox>(page, "viewCombo")->currentText(), QStringLiteral("New 6"));
    sheet->accept();
    // View 1 holds every edit made while it was shown, although the page had moved on to view 0
    // and then to the new view.
    const CPlannerSet* v = copy->GetView(1);
    EXPECT_EQ(v->GetTheme(), "Grey");
    EXPECT_EQ(v->m_bAutoFirstDay, 0);
    EXPECT_EQ(v->m_dtManualFirstDay.GetYear(), 2027);
    EXPECT_EQ(v->m_dtManualFirstDay.GetMonth(), 4);
    EXPECT_EQ(v->m_bIndicateToday, 0);
    EXPECT_EQ(v->m_bGreyShade, 0);
    EXPECT_EQ(copy->GetViewCount(), 6);
    EXPECT_EQ(copy->GetView(5)->m_sName, "New 6");
}

// --- renames and deletions seen by every view that names the record

struct NamedRecordCase
{
    // The page index, the object name of the page's record combo, the record current when the page
    // opens, and a CPlannerSet getter that reads that record's name from a view.
    int page;
    const char* combo;
    const char* record; // used by views 0, 2 (and more)
    const std::string& (CPlannerSet::*field)() const;
};

class NamedRecord : public PropertiesFixture, public ::testing::WithParamInterface<NamedRecordCase>
{
protected:
    // One name per view, in list order, read through the case's member-function pointer.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const CPlannerSet* v : copy->m_PlannerList)
            out.push_back((v->*GetParam().field)());
        return out;
    }
};

TEST_P(NamedRecord, RenameReachesEveryView)
{
    const NamedRecordCase& c = GetParam();
    // The expected names are the current ones with every use of the record replaced by "Renamed".
    std::vector<std::string> expected = Names();
    for (std::string& n : expected)
        if (n == c.record)
            n = "Renamed";
    // At least two views must share the record, so the test proves that the rename reaches more
    // than one view.
    ASSERT_GE(std::count(expected.begin(), expected.end(), "Renamed"), 2);
    auto sheet = Open(c.page);
    Type(Get<QComboBox>(sheet->Page(c.page), c.combo), QStringLiteral("Renamed"));
    sheet->accept();
    EXPECT_EQ(Names(), expected);
    TakeCopy();
    // The rename is saved and read back from the file, so the new name survives a reload in every
    // view that uses it.
    Save(planner, "renamed.tv");
    CPlannerData readData;
    auto read = Reload("renamed.tv", readData);
    std::vector<std::string> readNames;
    for (const CPlannerSet* v : read->m_PlannerList)
        readNames.push_back((v->*c.field)());
    EXPECT_EQ(readNames, expected);
}

TEST_P(NamedRecord, RefusedNameChangesNothing)
{
    const NamedRecordCase& c = GetParam();
    const std::vector<std::string> before = Names();
    auto sheet = Open(c.page);
    // Two default replies, one for each refused name.
    prompt::CScriptedPrompts prompts({prompt::Reply {}, prompt::Reply {}});
    auto* combo = Get<QComboBox>(sheet->Page(c.page), c.combo);
    // A name containing a comma is refused, and the message quotes the comma.
    Type(combo, QStringLiteral("Two, Words"));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("','"), std::string::npos) << Messages()[0];
    // The combo goes back to the record's old name.
    EXPECT_EQ(combo->currentText().toStdString(), c.record);
    // Another record's name in other case is taken too.
    Type(combo, combo->itemText(1).toUpper());
    EXPECT_EQ(Messages().size(), 2u);
    sheet->accept();
    // Neither refusal reached any view.
    EXPECT_EQ(Names(), before);
}

TEST_P(NamedRecord, DeletionGivesEveryViewAReplacement)
{
    const NamedRecordCase& c = GetParam();
    std::vector<std::string> expected = Names();
    auto sheet = Open(c.page);
    auto* combo = Get<QComboBox>(sheet->Page(c.page), c.combo);
    // The page must open on the record that the views share, so the delete removes that record.
    ASSERT_EQ(combo->currentText().toStdString(), c.record);
    // The second combo entry is read before deleting; it is the record that each view using the
    // deleted one should then name.
    const std::string replacement = combo->itemText(1).toStdString();
    for (std::string& n : expected)
        if (n == c.record)
            n = replacement;
    // One default reply confirms the deletion.
    prompt::CScriptedPrompts prompts({prompt::Reply {}});
    Click(Get<QPushButton>(sheet->Page(c.page), "deleteButton"));
    sheet->accept();
    EXPECT_EQ(Names(), expected);
}

// The Themes, Layout and Layer Set pages rename and delete records that views name; each case
// gives the shared record on that page.
INSTANTIATE_TEST_SUITE_P(PropertiesSheet, NamedRecord,
                         ::testing::Values(NamedRecordCase {2, "themeCombo", "Corporate Blue", &CPlannerSet::GetTheme},
                                           NamedRecordCase {3, "layoutCombo", "Year at a Glance",
                                                            &CPlannerSet::GetLayout},
                                           NamedRecordCase {4, "layerSetCombo", "All", &CPlannerSet::GetLayerSet}));

// --- Layout page

TEST_F(PropertiesSheet, LayoutPageStoresWhatItShows)
{
    auto sheet = Open(CPropertiesSheet::kLayoutPage);
    QWidget* page = sheet->Page(3);
    EXPECT_EQ(Get<QLabel>(page, "pageTitleLabel")->text(), QStringLiteral("Layout: 'Year at a Glance'"));
    auto* fit = Get<QCheckBox>(page, "fitToPageCheck");
    // The box shows the inverse of the stored flag: a stored 1 shows unticked, so ticking it
    // stores 0.
    EXPECT_FALSE(fit->isChecked()) << "LockAspectRatio 1 shows unticked";
    fit->click();
    auto* suffix = Get<QLineEdit>(page, "dayNoSuffixEdit");
    suffix->clear();
    // Typing key by key fires the edit's text signals, which update the length label to "(2)".
    QTest::keyClicks(suffix, QStringLiteral("st"));
    EXPECT_EQ(Get<QLabel>(page, "suffixLengthLabel")->text(), QStringLiteral("(2)"));
    auto* clip = Get<QCheckBox>(page, "clipLineCheck");
    auto* wrap = Get<QCheckBox>(page, "wordWrapCheck");
    // Word wrap is enabled only while clipping is off.
    ASSERT_TRUE(clip->isChecked());
    EXPECT_FALSE(wrap->isEnabled());
    clip->click();
    EXPECT_TRUE(wrap->isEnabled());
    Click(Get<QRadioButton>(page, "keyRightRadio"));
    Click(Get<QCheckBox>(page, "hiddenSunCheck"));
    Get<QSpinBox>(page, "monthsSpin")->setValue(6);
    Choose(Get<QComboBox>(page, "startDayCombo"), 0);
    // The runner handles the margins dialog that the button opens: it sets each of the dialog's
    // double spin boxes to 1.0, which is read here as centimetres, then accepts.
    ScopedModalRunner runner({Accept([](QDialog& d) {
        auto edits = d.findChildren<QDoubleSpinBox*>();
        for (QDoubleSpinBox* e : edits)
            e->setValue(1.0);
    })});
    Click(Get<QPushButton>(page, "marginsButton"));
    sheet->accept();
    const CPlannerLayout* l = copy->GetLayout(0);
    EXPECT_EQ(l->m_bLockAspectRatio, 0);
    EXPECT_EQ(l->m_sDayNoSuffix, "st");
    EXPECT_EQ(l->m_bClipText, 0);
    EXPECT_EQ(l->m_nKeyPosition, CPlannerLayout::KEY_RIGHT);
    EXPECT_EQ(l->m_bDayHidden[0], 1);
    EXPECT_EQ(l->m_nNumMonths, 6);
    EXPECT_EQ(l->m_nStartDay, 0);
    // Margins are stored in twips converted from the centimetres entered.
    EXPECT_EQ(l->m_nMarginLeft, CDlgMargins::CmToTwips(1.0));
    EXPECT_EQ(l->m_nMarginBottom, CDlgMargins::CmToTwips(1.0));
    // The other layouts are as they were.
    EXPECT_EQ(copy->GetLayout(1)->CompareValues(planner.GetLayout(1)), 0);
}

TEST_F(PropertiesSheet, ASuffixThatBreaksTheLayoutLineIsRefused)
{
    const std::string before = copy->GetLayout(0)->m_sDayNoSuffix;
    auto sheet = Open(CPropertiesSheet::kLayoutPage);
    auto* suffix = Get<QLineEdit>(sheet->Page(3), "dayNoSuffixEdit");
    prompt::CScriptedPrompts prompts({prompt::Reply {}, prompt::Reply {}});
    // Each bad suffix makes accept fail: the sheet stays open and the stored suffix is kept.
    for (const char* bad : {"x\"", "th//"}) {
        suffix->setText(QString::fromLatin1(bad));
        sheet->accept();
        EXPECT_TRUE(sheet->isVisible()) << bad;
        EXPECT_EQ(copy->GetLayout(0)->m_sDayNoSuffix, before) << bad;
    }
    // The refusal message quotes the offending text, either the quote mark or the double slash.
    EXPECT_EQ(Messages(), (std::vector<std::string> {"The Day No Suffix cannot hold '\"'",
                                                     "The Day No Suffix cannot hold '//'"}));
    // A parenthesis is allowed, so this accept succeeds and closes the sheet.
    suffix->setText(QStringLiteral("(th"));
    sheet->accept();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(copy->GetLayout(0)->m_sDayNoSuffix, "(th");
}

TEST_F(PropertiesSheet, NewRecordsTakeAFreeName)
{
    // "New 4" is taken: the new layout must not share it.
    copy->GetLayout(2)->m_sName = "New 4";
    // View 3 is pointed at the renamed layout, so "New 4" stays a valid name in use.
    ASSERT_TRUE(copy->GetView(3)->SetLayout("New 4"));
    auto sheet = Open(CPropertiesSheet::kLayoutPage);
    Click(Get<QPushButton>(sheet->Page(3), "newButton"));
    // New skips the taken "New 4" and picks "New 5".
    EXPECT_EQ(Get<QComboBox>(sheet->Page(3), "layoutCombo")->currentText(), QStringLiteral("New 5"));
    sheet->accept();
    // The new layout is assigned to the current view, view 0.
    EXPECT_EQ(copy->GetView(0)->GetLayout(), "New 5") << "the new layout is the current view's";
}
