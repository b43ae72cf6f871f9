// The Layers page: the category actions with their prompts and the
// maintenance actions they queue, then taken by the planner as the document
// does on OK, saved and read back: no renamed, combined or purged category
// comes back in any layer set, and the events follow.

#include "PropertiesSheetSupport.h"

#include "dialogs/CategoryGridList.h"
#include "dialogs/DlgLayers.h"
#include "dialogs/DlgThemeGeneral.h"
#include "planner/Category.h"
#include "planner/PlannerProfile.h"

#include "foundation/StringParser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <set>

using namespace proptest;

namespace {

// Page helpers over PropertiesFixture. They find list lines by their first-column text, press page
// buttons by object name and collect category names for the checks made after reload.
class LayersPage : public PropertiesFixture
{
protected:
    CCategoryGridList* List(CPropertiesSheet& sheet) { return Get<CCategoryGridList>(sheet.LayersPage(), "categoryList"); }

    // Highlights the named lines only.
    void Highlight(CPropertiesSheet& sheet, std::initializer_list<const char*> names)
    {
        // Clears the selection first, so only the given names end up selected, and every line with
        // a matching text is selected. An unknown name fails the assertion, which returns from
        // this helper only.
        CCategoryGridList* list = List(sheet);
        list->clearSelection();
        for (const char* name : names) {
            bool found = false;
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0) == QLatin1String(name)) {
                    list->topLevelItem(i)->setSelected(true);
                    found = true;
                }
            ASSERT_TRUE(found) << name;
        }
    }

    // Returns the index of the first top-level line whose text equals the name, or -1. Callers
    // check presence with >= 0 and absence with < 0.
    int Row(CPropertiesSheet& sheet, const char* name)
    {
        CCategoryGridList* list = List(sheet);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == QLatin1String(name))
                return i;
        return -1;
    }

    void Press(CPropertiesSheet& sheet, const char* button) { Click(Get<QPushButton>(sheet.LayersPage(), button)); }

    // Handler for the next modal dialog. It checks that the dialog is the category editor, types
    // the name and accepts. A ScopedModalRunner list answers one dialog per handler, in order.
    static ScopedModalRunner::Handler Name(const char* name)
    {
        return Accept([name](QDialog& d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("DlgEditCategory"));
            d.findChild<QLineEdit*>(QStringLiteral("nameEdit"))->setText(QString::fromUtf8(name));
        });
    }

    // Every name a layer set or the master list holds, and every category
    // an event carries.
    static std::set<std::string> AllNames(const CPlannerProperties& p)
    {
        std::set<std::string> names;
        // Layer sets add their visible names and the master list adds every category, so a name
        // missing from the result is gone from both.
        for (const CPlannerProfile* set : p.m_ProfileList)
            names.insert(set->Visible().begin(), set->Visible().end());
        for (const CCategory* c : p.m_MasterCategories)
            names.insert(c->m_sName);
        return names;
    }
    static std::set<std::string> EventNames(const CPlannerData& d)
    {
        std::set<std::string> names;
        for (const CPlannerAppointment* ev : d.m_Events)
            names.insert(ev->m_CategoryList.begin(), ev->m_CategoryList.end());
        return names;
    }
    // Counts events, not occurrences: an event adds at most one however its list holds the name.
    static int EventsWith(const CPlannerData& d, const std::string& name)
    {
        int n = 0;
        for (const CPlannerAppointment* ev : d.m_Events)
            n += ContainsName(name, ev->m_CategoryList) ? 1 : 0;
        return n;
    }

    // OK, taken back as the document does, saved and read again.
    std::unique_ptr<CPlannerProperties> Apply(CPropertiesSheet& sheet, CPlannerData& readData)
    {
        // Order matters. Accept writes the page into copy, and TakeCopy hands it to the planner as
        // the document does on OK. Only then is the planner saved and read back into readData.
        sheet.accept();
        TakeCopy();
        Save(planner, "after.tv");
        return Reload("after.tv", readData);
    }
};

} // namespace

TEST_F(LayersPage, RenameQueuesTheRenameAndEveryLayerSetFollows)
{
    // Counted from the fixture data before the sheet opens, so the check after reload can show
    // that every such event now carries the new name.
    const int meetings = EventsWith(data, "Meetings");
    ASSERT_GT(meetings, 0);
    auto sheet = Open(CPropertiesSheet::kLayersPage);
    Highlight(*sheet, {"Meetings"});
    ScopedModalRunner runner({Name("Reviews")});
    Press(*sheet, "renameButton");
    // The action gives the new name first and the old name second.
    EXPECT_EQ(copy->GetActions(), std::vector<std::string> {"RenameCategory \"Reviews\" \"Meetings\""});
    EXPECT_GE(Row(*sheet, "Reviews"), 0);
    EXPECT_TRUE(List(*sheet)->IsChecked(Row(*sheet, "Reviews"))) << "still shown by the current layer set";
    CPlannerData readData;
    auto read = Apply(*sheet, readData);
    EXPECT_EQ(AllNames(*read).count("Meetings"), 0u);
    EXPECT_TRUE(read->GetLayerSet(read->FindLayerSet("Projects"))->IsVisible("Reviews"))
        << "another layer set that showed it shows the new name";
    EXPECT_EQ(EventsWith(readData, "Meetings"), 0);
    EXPECT_EQ(EventsWith(readData, "Reviews"), meetings);
}

TEST_F(LayersPage, RenameDialogLoopsUntilTheNameIsGood)
{
    auto sheet = Open(CPropertiesSheet::kLayersPage);
    Highlight(*sheet, {"Travel"});
    // One scripted reply for each of the three refusal messages the loop shows.
    prompt::CScriptedPrompts prompts({prompt::Reply {}, prompt::Reply {}, prompt::Reply {}});
    // An empty name, the existing name Training and a name with a comma are each refused and the
    // dialog reopens. Reject then ends the loop with nothing renamed.
    ScopedModalRunner runner({Name(""), Name("Training"), Name("Trips, far"), Reject()});
    Press(*sheet, "renameButton");
    EXPECT_EQ(Messages(), (std::vector<std::string> {"Bad category name (Empty)",
                                                     "Cannot rename category 'Travel' to 'Training'",
                                                     "A Category name cannot hold ','"}));
    EXPECT_TRUE(copy->GetActions().empty());
    EXPECT_GE(copy->FindMasterCategory("Travel"), 0);
}

TEST_F(LayersPage, RenameThatOnlyChangesCaseIsAllowed)
{
    auto sheet = Open(CPropertiesSheet::kLayersPage);
    Highlight(*sheet, {"Travel"});
    // A change of case only is accepted, although adding "travel" is refused as a clash. It is
    // still queued as a rename, so the old spelling leaves the events too.
    ScopedModalRunner runner({Name("TRAVEL")});
    Press(*sheet, "renameButton");
    EXPECT_EQ(copy->GetActions(), std::vector<std::string> {"RenameCategory \"TRAVEL\" \"Travel\""});
    CPlannerData readData;
    auto read = Apply(*sheet, readData);
    EXPECT_EQ(AllNames(*read).count("Travel"), 0u);
    EXPECT_EQ(AllNames(*read).count("TRAVEL"), 1u);
    EXPECT_EQ(EventNames(readData).count("Travel"), 0u);
}

TEST_F(LayersPage, AddRefusesAnExistingName)
{
    auto sheet = Open(CPropertiesSheet::kLayersPage);
    prompt::CScriptedPrompts prompts({prompt::Reply {}});
    // "travel" differs from "Travel" only in case and is refused. The second handler answers the
    // reopened dialog with a new name.
    ScopedModalRunner runner({Name("travel"), Name("Conferences")});
    Press(*sheet, "addButton");
    EXPECT_EQ(Messages(), std::vector<std::string> {"Category 'travel' already exists"});
    EXPECT_GE(Row(*sheet, "Conferences"), 0);
    EXPECT_TRUE(copy->GetActions().empty()) << "adding changes no event";
}

TEST_F(LayersPage, RemoveTakesTheCategoryOutOfEveryLayerSetButKeepsNone)
{
    const int deadlines = EventsWith(data, "Deadlines");
    auto sheet = Open(CPropertiesSheet::kLayersPage);
    // <None> is highlighted with Deadlines to show that remove keeps it in the list.
    Highlight(*sheet, {"<None>", "Deadlines"});
    prompt::CScriptedPrompts prompts({prompt::Reply {}});
    Press(*sheet, "removeButton");
    EXPECT_EQ(Messages(), std::vector<std::string> {"Selected categories will be no long be available to this planner"});
    EXPECT_GE(Row(*sheet, "<None>"), 0);
    EXPECT_LT(Row(*sheet, "Deadlines"), 0);
    // Remove queues no action: the list changes, but events keep their categories, as checked
    // after reload.
    EXPECT_TRUE(copy->GetActions().empty());
    CPlannerData readData;
    auto read = Apply(*sheet, readData);
    EXPECT_EQ(AllNames(*read).count("Deadlines"), 0u);
    EXPECT_EQ(EventsWith(readData, "Deadlines"), deadlines) << "events keep their categories";
}

TEST_F(LayersPage, CombineNeedsTwoRealCategories)
{
    auto sheet = Open(CPropertiesSheet::kLayersPage);
    // <None> does not count, so one real category is too few and Travel stays.
    Highlight(*sheet, {"<None>", "Travel"});
    prompt::CScriptedPrompts prompts({prompt::Reply {}});
    Press(*sheet, "combineButton");
    EXPECT_EQ(Messages(), std::vector<std::string> {"Selected 2 or more categories to combine"});
    EXPECT_GE(Row(*sheet, "Travel"), 0);
}

TEST_F(LayersPage, CombineMergesTheCategoriesEverywhere)
{
    const int leave = EventsWith(data, "Annual Leave") + EventsWith(data, "Sick Leave");
    ASSERT_GT(leave, 0);
    auto sheet = Open(CPropertiesSheet::kLayersPage);
    Highlight(*sheet, {"Annual Leave", "Sick Leave"});
    // The combine dialog proposes the first highlighted name, and the handler types a new target
    // over it.
    ScopedModalRunner runner({Accept([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("DlgCombine"));
        auto* combo = d.findChild<QComboBox*>(QStringLiteral("combinedNameCombo"));
        EXPECT_EQ(combo->currentText(), QStringLiteral("Annual Leave"));
        combo->setEditText(QStringLiteral("Leave"));
    })});
    Press(*sheet, "combineButton");
    // The merged names share one quoted field, joined by '|', after the quoted target.
    EXPECT_EQ(copy->GetActions(), std::vector<std::string> {"Merge \"Leave\" \"Annual Leave|Sick Leave\""});
    EXPECT_GE(Row(*sheet, "Leave"), 0);
    CPlannerData readData;
    auto read = Apply(*sheet, readData);
    for (const char* gone : {"Annual Leave", "Sick Leave"}) {
        EXPECT_EQ(AllNames(*read).count(gone), 0u) << gone;
        EXPECT_EQ(EventNames(readData).count(gone), 0u) << gone;
    }
    EXPECT_TRUE(read->GetLayerSet(read->FindLayerSet("Leave"))->IsVisible("Leave"))
        << "the leave chart's layer set shows the combined category";
    EXPECT_GT(EventsWith(readData, "Leave"), 0);
    // An event that carried both leave categories counts twice in the sum but once under Leave. So
    // the count after merging is at most the sum, not equal to it.
    EXPECT_LE(EventsWith(readData, "Leave"), leave);
}

TEST_F(LayersPage, PurgeRemovesCategoriesAndTheirEvents)
{
    const int events = data.m_Events.GetSize();
    const int training = EventsWith(data, "Training");
    ASSERT_GT(training, 0);
    auto sheet = Open(CPropertiesSheet::kLayersPage);
    Highlight(*sheet, {"<None>", "Training"});
    {
        // First attempt: the warning is cancelled and nothing is queued. The same two lines are
        // highlighted again before the second attempt.
        prompt::CScriptedPrompts prompts({prompt::Reply {prompt::Answer::Cancel, {}}});
        Press(*sheet, "purgeButton");
        EXPECT_EQ(Messages(), std::vector<std::string> {"WARNING: Categories and Events will be permanently removed"});
        EXPECT_TRUE(copy->GetActions().empty());
    }
    Highlight(*sheet, {"<None>", "Training"});
    prompt::CScriptedPrompts prompts({prompt::Reply {}});
    Press(*sheet, "purgeButton");
    // Unlike remove, purge queues an action. <None> is part of that action, yet its line stays in
    // the list.
    EXPECT_EQ(copy->GetActions(), std::vector<std::string> {"Purge \"<None>|Training\""});
    EXPECT_GE(Row(*sheet, "<None>"), 0);
    EXPECT_LT(Row(*sheet, "Training"), 0);
    CPlannerData readData;
    auto read = Apply(*sheet, readData);
    EXPECT_EQ(AllNames(*read).count("Training"), 0u);
    EXPECT_EQ(EventsWith(readData, "Training"), 0);
    // <= rather than ==, because <None> was purged as well and may take further events with it.
    EXPECT_LE(readData.m_Events.GetSize(), events - training);
}

TEST_F(LayersPage, LongListsAreSplitIntoSeveralActions)
{
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i)
        names.push_back("Category with a rather long name number " + std::to_string(i));
    CPlannerProperties p;
    const std::string combined = "Everything";
    // Forty long names cannot fit one action line, so QueueListAction must split them. Each line
    // repeats the verb and target and carries a '|'-joined share of the names.
    CDlgLayers::QueueListAction(p, "Merge", &combined, names);
    ASSERT_GT(p.GetActions().size(), 1u);
    std::vector<std::string> seen;
    for (const std::string& line : p.GetActions()) {
        EXPECT_LE(line.size(), CPlannerTemplate::kMaxActionLength) << line;
        const std::string head = "Merge \"Everything\" \"";
        ASSERT_EQ(line.compare(0, head.size(), head), 0) << line;
        ASSERT_EQ(line.back(), '"');
        // Cuts off the fixed head and the closing quote, then splits on '|' to recover this line's
        // names.
        CStringParser parser(line.substr(head.size(), line.size() - head.size() - 1));
        parser.Split("|");
        for (const std::string& n : parser.Fields())
            seen.push_back(n);
    }
    EXPECT_EQ(seen, names) << "every name once, whole, in order";
}

TEST_F(LayersPage, LongPurgeThroughThePageRemovesEveryEvent)
{
    // Forty long categories, each on one event.
    for (int i = 0; i < 40; ++i) {
        // Each name goes into the master list and onto exactly one new event. The day number
        // cycles 1 to 28, so every date is a real day.
        const std::string name = "Long category name for the purge number " + std::to_string(i);
        ASSERT_TRUE(planner.AddMasterCategory(name, std::string()));
        auto* ev = new CPlannerAppointment;
        ev->m_Subject = "Event " + std::to_string(i);
        ev->m_dateStart = ev->m_dateEnd = CPlannerTime(2026, 5, 1 + i % 28);
        ev->m_CategoryList = {name};
        data.AddEvent(ev);
    }
    // Rebuilds copy from planner after the additions. Without this, the sheet would open on a copy
    // that lacks the forty categories.
    copy.reset(static_cast<CPlannerProperties*>(planner.Clone()));
    auto sheet = Open(CPropertiesSheet::kLayersPage);
    CCategoryGridList* list = List(*sheet);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setSelected(list->topLevelItem(i)->text(0).startsWith(QStringLiteral("Long category")));
    prompt::CScriptedPrompts prompts({prompt::Reply {}});
    Press(*sheet, "purgeButton");
    // More than one action shows that the page split the purge.
    EXPECT_GT(copy->GetActions().size(), 1u);
    CPlannerData readData;
    auto read = Apply(*sheet, readData);
    // After reload, no event, layer set or master entry keeps any of the forty names, so every
    // split action ran.
    for (const std::string& name : EventNames(readData))
        EXPECT_EQ(name.find("Long category"), std::string::npos) << name;
    for (const std::string& name : AllNames(*read))
        EXPECT_EQ(name.find("Long category"), std::string::npos) << name;
}

TEST_F(LayersPage, RebuildAddsCategoriesTheEventsUse)
{
    // An event whose category is not in the master list, for rebuild to discover.
    auto* ev = new CPlannerAppointment;
    ev->m_Subject = "Audit";
    ev->m_dateStart = ev->m_dateEnd = CPlannerTime(2026, 6, 1);
    ev->m_CategoryList = {"Audits"};
    data.AddEvent(ev);
    auto sheet = Open(CPropertiesSheet::kLayersPage);
    prompt::CScriptedPrompts prompts({prompt::Reply {}});
    Press(*sheet, "rebuildButton");
    EXPECT_EQ(Messages(), std::vector<std::string> {"Events data will be analysed to rebuild the catgories list"});
    EXPECT_GE(Row(*sheet, "Audits"), 0);
    // A sheet opened through the fixture adds the found category to the list at once and queues
    // nothing. Compare the last test, where rebuild is queued instead.
    EXPECT_TRUE(copy->GetActions().empty());
}

TEST_F(LayersPage, TickingACategoryOffersItAsDefault)
{
    // Makes Projects the layer set of view 0, so the page shows its ticks. Travel starts unticked
    // and absent from the default combo.
    ASSERT_TRUE(copy->GetView(0)->SetLayerSet("Projects"));
    auto sheet = Open(CPropertiesSheet::kLayersPage);
    auto* def = Get<QComboBox>(sheet->LayersPage(), "defaultCombo");
    EXPECT_EQ(def->findText(QStringLiteral("Travel")), -1);
    const int travel = Row(*sheet, "Travel");
    // Ticking a line adds it to the default combo's entries.
    List(*sheet)->SetChecked(travel, true);
    EXPECT_NE(def->findText(QStringLiteral("Travel")), -1);
    // The first entry is always offered.
    EXPECT_EQ(def->itemText(0), List(*sheet)->topLevelItem(0)->text(0));
    Choose(def, def->findText(QStringLiteral("Travel")));
    sheet->accept();
    // Accept writes both the tick and the default choice into the Projects layer set held by copy.
    const CPlannerProfile* set = copy->GetLayerSet(copy->FindLayerSet("Projects"));
    EXPECT_TRUE(set->IsVisible("Travel"));
    EXPECT_EQ(set->DefaultCategoryName(), "Travel");
}

TEST_F(LayersPage, StyleIconAndKeyOfTheFocusedCategory)
{
    auto sheet = Open(CPropertiesSheet::kLayersPage);
    CDlgLayers* page = sheet->LayersPage();
    // Focusing Travel loads its icon, style and key flag into the fields below the list.
    List(*sheet)->setCurrentItem(List(*sheet)->topLevelItem(Row(*sheet, "Travel")));
    EXPECT_EQ(Get<QLineEdit>(page, "iconEdit")->text(), QStringLiteral("Travel.png"));
    auto* style = Get<QComboBox>(page, "styleCombo");
    EXPECT_EQ(style->currentIndex(), 9) << "style 8 is the ninth after <None>";
    // These changes are stored, but the style is chosen again below. One click of the key box
    // clears the flag, so it was set before.
    Choose(style, 0);
    Click(Get<QCheckBox>(page, "showOnKeyCheck"));
    // The style button opens the Themes page on the category styles.
    Choose(style, 3);
    // The edit-style button switches the sheet to the Themes page, with category styles chosen and
    // the picked style shown.
    Click(Get<QPushButton>(page, "editStyleButton"));
    EXPECT_EQ(sheet->ActiveIndex(), CPropertiesSheet::kThemesPage);
    EXPECT_TRUE(Get<QRadioButton>(sheet->ThemesPage(), "categoriesRadio")->isChecked());
    EXPECT_EQ(Get<QLabel>(sheet->ThemesPage(), "itemLabel")->text(), QStringLiteral("Style3"));
    sheet->accept();
    const CCategory* travel = copy->m_MasterCategories.GetAt(copy->FindMasterCategory("Travel"));
    // Combo index 3 is stored as style 2, and the Themes page labels it Style3.
    EXPECT_EQ(travel->m_nStyle, 2);
    EXPECT_EQ(travel->m_bShowOnKey, 0);
}

TEST_F(LayersPage, RebuildWithoutTheEventsRunsWhenThePlannerIsTaken)
{
    auto* ev = new CPlannerAppointment;
    ev->m_Subject = "Audit";
    ev->m_dateStart = ev->m_dateEnd = CPlannerTime(2026, 6, 1);
    ev->m_CategoryList = {"Audits"};
    data.AddEvent(ev);
    // Built here over copy with nullptr as its last argument, not through Open. In this set-up
    // rebuild queues "buildcategories" rather than filling the list.
    CPropertiesSheet sheet(*copy, CPropertiesSheet::kLayersPage, 0, -1, nullptr);
    sheet.show();
    // Lets the shown sheet handle pending events before it is driven.
    dialogtest::Pump();
    prompt::CScriptedPrompts prompts({prompt::Reply {}});
    Press(sheet, "rebuildButton");
    EXPECT_EQ(copy->GetActions(), std::vector<std::string> {"buildcategories"});
    sheet.accept();
    TakeCopy();
    // The category appears in the planner's master list only once TakeCopy has handed copy over.
    EXPECT_GE(planner.FindMasterCategory("Audits"), 0);
}
