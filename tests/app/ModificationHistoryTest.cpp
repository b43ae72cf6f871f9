// The change history: the ten-step limit, redo, the three kinds of step,
// the stand-ins of records out of their list, nesting and the checks.
#include "app/ModificationHistory.h"

#include "foundation/Assert.h"
#include "foundation/XSysVar.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include "DocTestSupport.h"

#include <gtest/gtest.h>

using doctest::Event;
using doctest::Subjects;
using Step = CModificationHistoryObject;

namespace {

// Fixture: a planner data set holding Board at index 0 and Round at index 1, and an empty history;
// its helpers edit, add and remove events and record each one with the matching step kind, as the
// editors would.
class History : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data.AddEvent(Event("Board", CPlannerTime(2026, 4, 1, 9, 0, 0), {"Work"}));
        data.AddEvent(Event("Round", CPlannerTime(2026, 4, 2, 9, 0, 0), {"Golf"}));
    }
    CPlannerAppointment* At(int i) { return data.GetEvent(i); }
    // The live event with this subject (there must be exactly one).
    CPlannerAppointment* Live(const std::string& subject)
    {
        CPlannerAppointment* found = nullptr;
        // Deleted events stay in m_Events, so the scan skips them; it gives nullptr when no live
        // event has the subject, and a second match fails the test but the later one is returned.
        for (CPlannerAppointment* ev : data.m_Events)
            if (!ev->IsDeleted() && ev->m_Subject == subject) {
                EXPECT_EQ(found, nullptr) << "two live events named " << subject;
                found = ev;
            }
        return found;
    }
    // A change to an event's location, recorded as the editors do.
    void ChangeLocation(CPlannerAppointment* ev, const std::string& location)
    {
        // The clone is taken before the edit so that it holds the old location for the step; it is
        // freed once Record has returned.
        std::unique_ptr<CFileObject> before(ev->Clone());
        ev->m_Location = location;
        history.Record(before.get(), ev, Step::MODIFY);
    }
    CPlannerAppointment* AddEvent(const std::string& subject)
    {
        auto* ev = Event(subject, CPlannerTime(2026, 5, 1, 9, 0, 0));
        data.AddEvent(ev);
        // The event is already in the list when it is recorded, with the data as the list that
        // holds it.
        history.Record(ev, &data, Step::ADD);
        return ev;
    }
    void RemoveEvent(CPlannerAppointment* ev)
    {
        // The removal is recorded while the event is still live and only then deleted; a failed
        // ASSERT here leaves only this helper, not the test.
        history.Record(ev, &data, Step::REMOVE);
        ASSERT_TRUE(data.DeleteEvent(ev));
    }

    CPlannerData data;
    CModificationHistory history;
};

// Locations go from empty to Room 1 through Room 11. Only ten steps are kept, so the oldest one
// (empty to Room 1) is dropped, and ten undos walk back from Room 11 to Room 1.
TEST_F(History, KeepsTheLastTenStepsOfElevenChanges)
{
    CPlannerAppointment* ev = At(0);
    for (int i = 1; i <= 11; ++i)
        ChangeLocation(ev, "Room " + std::to_string(i));
    EXPECT_EQ(history.GetSize(), 10);
    int undone = 0;
    while (history.Undo())
        ++undone;
    EXPECT_EQ(undone, 10);
    // The first change is the one that cannot be undone.
    EXPECT_EQ(ev->m_Location, "Room 1");
    EXPECT_EQ(history.RedoSteps().GetSize(), 10);
}

// After A and B, one undo puts A back; recording a change to another event then empties redo, so
// Redo fails and the first event stays at A.
TEST_F(History, ANewChangeAfterUndoEmptiesRedo)
{
    ChangeLocation(At(0), "A");
    ChangeLocation(At(0), "B");
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(history.CanRedo());
    ChangeLocation(At(1), "C");
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.Redo());
    EXPECT_EQ(At(0)->m_Location, "A");
}

TEST_F(History, UndoAndRedoOfAModifyRestoreEveryField)
{
    CPlannerAppointment* ev = At(0);
    // Two clones: one to compare against after undo, one to hand to Record as the values before
    // the edit.
    std::unique_ptr<CFileObject> original(ev->Clone());
    std::unique_ptr<CFileObject> before(ev->Clone());
    ev->m_Subject = "Board meeting";
    ev->m_dateEnd = ev->m_dateEnd + CPlannerTimeSpan(1, 0, 0, 0);
    ev->m_CategoryList = {"Golf", "Work"};
    ev->m_ReminderSet = 1;
    ev->m_ReminderMinutesBeforeStart = 30;
    history.Record(before.get(), ev, Step::MODIFY);
    std::unique_ptr<CFileObject> edited(ev->Clone());
    // The flag is cleared so that the check after undo shows undo setting it again.
    ev->m_bModified = 0;

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(ev->CompareValues(original.get()), 0);
    // A database save writes the row again.
    EXPECT_TRUE(ev->IsModified());
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(ev->CompareValues(edited.get()), 0);
    // A modify step never adds or removes events, so the count stays at two.
    EXPECT_EQ(data.EventCount(), 2);
}

TEST_F(History, UndoOfAnAddTakesTheEventOutAndRedoBringsItsContentsBack)
{
    CPlannerAppointment* added = AddEvent("Dentist");
    // The location is set after the add was recorded and has no step of its own; redo still brings
    // it back, so it carries what the event held when it was undone.
    added->m_Location = "Town";
    std::unique_ptr<CFileObject> contents(added->Clone());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Subjects(data), (std::vector<std::string> {"Board", "Round"}));
    ASSERT_TRUE(history.Redo());
    ASSERT_NE(Live("Dentist"), nullptr);
    EXPECT_EQ(Live("Dentist")->CompareValues(contents.get()), 0);
}

// Both steps are undone and then redone; the edit's step must then reach the event that the redo
// of the add put back, not the one the undo took out.
TEST_F(History, AnEditRedoneAfterItsAddWasRedoneActsOnTheEventInTheList)
{
    CPlannerAppointment* added = AddEvent("Dentist");
    ChangeLocation(added, "Town");
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Live("Dentist"), nullptr);
    ASSERT_TRUE(history.Redo());
    ASSERT_TRUE(history.Redo());
    ASSERT_NE(Live("Dentist"), nullptr);
    EXPECT_EQ(Live("Dentist")->m_Location, "Town");
    // And back again: the edit is undone on that same event.
    ASSERT_TRUE(history.Undo());
    // Empty is the location the event had when it was made.
    EXPECT_EQ(Live("Dentist")->m_Location, "");
}

// Undo of the removal inserts a new object, not the one that was deleted; the earlier modify step
// then acts on that new object and leaves the deleted event as it was.
TEST_F(History, UndoOfARemoveInsertsADuplicateThatOlderStepsThenActOn)
{
    CPlannerAppointment* board = At(0);
    ChangeLocation(board, "Head office");
    RemoveEvent(board);
    EXPECT_EQ(Subjects(data), (std::vector<std::string> {"Round"}));

    ASSERT_TRUE(history.Undo());
    CPlannerAppointment* back = Live("Board");
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, board);
    EXPECT_EQ(back->m_Location, "Head office");
    // A new row for a database: the old one goes with the removed event.
    EXPECT_EQ(back->m_lID, -1);

    // The change made before the removal is undone on the duplicate.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(back->m_Location, "");
    EXPECT_EQ(board->m_Location, "Head office");

    // Redo both: the location comes back, then the event goes again; undo of
    // the removal once more brings back the event with the location.
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(back->m_Location, "Head office");
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(Live("Board"), nullptr);
    ASSERT_TRUE(history.Undo());
    ASSERT_NE(Live("Board"), nullptr);
    EXPECT_EQ(Live("Board")->m_Location, "Head office");
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Live("Board")->m_Location, "");
}

// While the depth is above zero, Record adds nothing and leaves the mark clear, and Undo fails and
// changes nothing.
TEST_F(History, NestingIgnoresRecordUndoAndRedo)
{
    ChangeLocation(At(0), "A");
    history.ClearModifiedMark();
    history.Nest(+1);
    ChangeLocation(At(0), "B");
    EXPECT_EQ(history.GetSize(), 1);
    EXPECT_FALSE(history.IsModified());
    EXPECT_FALSE(history.Undo());
    EXPECT_EQ(At(0)->m_Location, "B");
    history.Nest(-1);
    // The change made while nested was never recorded: undo goes past it.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(At(0)->m_Location, "");
}

// One extra assert is counted and the depth stays at zero, so recording afterwards still works.
TEST_F(History, NestingBelowZeroIsReportedAndStaysAtZero)
{
    const long before = TvAssertCount();
    history.Nest(-1);
    EXPECT_EQ(TvAssertCount() - before, 1);
    EXPECT_EQ(history.NestDepth(), 0);
    ChangeLocation(At(0), "A");
    EXPECT_EQ(history.GetSize(), 1);
}

TEST_F(History, StepsWithoutTheirRecordsAreReportedNotFollowed)
{
    // Each case builds a step that lacks a record its kind needs; the line comments name what each
    // case is reported for.
    struct Case
    {
        int kind;
        bool withUndo, withCurrent, withHost;
        int reports;
    } cases[] = {
        {Step::MODIFY, false, true, false, 1},  // m_pUndo
        {Step::MODIFY, true, false, false, 1},  // m_pCurrent
        {Step::ADD, false, true, false, 1},     // m_pHostList
        {Step::REMOVE, true, false, false, 1},  // m_pHostList
        {7, false, false, false, 1},            // FALSE
    };
    // Undo still returns true, reports once and leaves the event list as it was.
    for (const Case& c : cases) {
        CModificationHistory h;
        // A fresh history for each case, so that each undo acts only on the one step added.
        auto* step = new Step(&h, c.kind);
        if (c.withUndo)
            step->m_pUndo = At(0)->Clone();
        if (c.withCurrent)
            step->m_pCurrent = At(0);
        h.Add(step);
        const long before = TvAssertCount();
        EXPECT_TRUE(h.Undo());
        EXPECT_EQ(TvAssertCount() - before, c.reports) << "kind " << c.kind;
        EXPECT_EQ(Subjects(data), (std::vector<std::string> {"Board", "Round"}));
    }
    const long before = TvAssertCount();
    // Kind 5 is reported once, and no step is kept.
    history.Record(At(0), At(0), 5);
    EXPECT_EQ(TvAssertCount() - before, 1);
    EXPECT_FALSE(history.CanUndo());
}

// Every Record sets the mark; undo raises the change count; DeleteAll empties both the undo and
// redo lists but leaves a set mark as it is.
TEST_F(History, TheMarkIsSetByEveryRecordAndSurvivesDeletingTheSteps)
{
    EXPECT_FALSE(history.IsModified());
    ChangeLocation(At(0), "A");
    EXPECT_TRUE(history.IsModified());
    history.ClearModifiedMark();
    const auto count = history.ChangeCount();
    ASSERT_TRUE(history.Undo());
    EXPECT_GT(history.ChangeCount(), count);
    history.SetModifiedMark();
    history.DeleteAll();
    EXPECT_TRUE(history.IsModified());
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
}

// One modify step on the planner properties covers its theme, layout, layer set and view lists and
// a view's theme; undo puts back all four lists and the theme but keeps the same event data, and
// redo puts the edits back.
TEST(HistoryPlanner, UndoOfPlannerPropertiesRestoresThemesLayoutsLayerSetsAndViews)
{
    CXSysVar vars;
    CPlannerData data;
    CPlannerProperties planner;
    planner.SetSysVar(&vars);
    planner.SetPlannerData(&data);
    planner.AddTheme("Bright");
    planner.AddLayout("Year");
    planner.AddLayerSet("Everything");
    planner.AddView("Year view");
    CModificationHistory history;

    std::unique_ptr<CFileObject> before(planner.Clone());
    planner.AddTheme("Quiet");
    // The layout Year is deleted and Half is added in its place, so undo must bring Year back as
    // well as drop Half.
    planner.DeleteLayout(0);
    planner.AddLayout("Half");
    planner.AddLayerSet("Sport");
    planner.AddView("Sport view");
    planner.GetView(0)->SetTheme("Quiet");
    history.Record(before.get(), &planner, Step::MODIFY);

    ASSERT_TRUE(history.Undo());
    using doctest::Names;
    EXPECT_EQ(Names(planner.m_ThemeList), (std::vector<std::string> {"Bright"}));
    EXPECT_EQ(Names(planner.m_LayoutList), (std::vector<std::string> {"Year"}));
    EXPECT_EQ(Names(planner.m_ProfileList), (std::vector<std::string> {"Everything"}));
    EXPECT_EQ(Names(planner.m_PlannerList), (std::vector<std::string> {"Year view"}));
    EXPECT_NE(planner.GetView(0)->GetTheme(), "Quiet");
    // The planner keeps its events.
    EXPECT_EQ(planner.GetPlannerData(), &data);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(Names(planner.m_PlannerList), (std::vector<std::string> {"Year view", "Sport view"}));
    EXPECT_EQ(planner.GetView(0)->GetTheme(), "Quiet");
    CPlannerTemplate::InstallIconHooks(nullptr);
}

} // namespace
