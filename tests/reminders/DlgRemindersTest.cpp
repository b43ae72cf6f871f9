// The reminders window against a pinned clock: rows, caption and labels,
// the snooze choices, Dismiss and Snooze with the dates they set, one undo
// step per action, the timers' work, the sound, and closing on the last row.
#include "reminders/DlgReminders.h"

#include "app/ModificationHistory.h"
#include "app/TavoraDoc.h"
#include "foundation/XSysVar.h"
#include "planner/PlannerAppointment.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include "common/HeadlessWidgets.h"
#include "common/TestFiles.h"

#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a one-hour, non-recurring appointment with its reminder on. Its dismissed-until date, 1
// January 2026, is earlier than every now used here, and the tests compare against it to see what
// Dismiss or Snooze changed.
CPlannerAppointment* Timed(const std::string& subject, const CPlannerTime& start, int minutesBefore)
{
    auto* ev = new CPlannerAppointment();
    ev->m_Subject = subject;
    ev->m_dateStart = start;
    ev->m_dateEnd = start + CPlannerTimeSpan(0, 1, 0, 0);
    ev->m_IsAllDayEvent = 0;
    ev->m_DayOfMonth = 1;
    ev->m_MonthOfYear = 1;
    ev->m_ReminderSet = 1;
    ev->m_ReminderMinutesBeforeStart = minutesBefore;
    ev->m_ReminderDismissedUntil = CPlannerTime(2026, 1, 1);
    return ev;
}

// Weekly on the days of mask at 10:00, from January to June 2026.
CPlannerAppointment* Weekly(const std::string& subject, int dayMask, int minutesBefore)
{
    // The base start, 5 January 2026, is also the pattern's start date.
    auto* ev = Timed(subject, CPlannerTime(2026, 1, 5, 10, 0, 0), minutesBefore);
    ev->m_IsRecurring = 1;
    ev->m_RecurrenceType = 1;
    // The cases pair mask 4 with the Tuesday occurrence and 16 with the Thursday one.
    ev->m_DayOfWeekMask = dayMask;
    ev->m_PatternStartDate = CPlannerTime(2026, 1, 5);
    ev->m_PatternEndDate = CPlannerTime(2026, 6, 29);
    ev->m_RecurrenceStartTime = CPlannerTime(1899, 12, 30, 10, 0, 0);
    ev->m_RecurrenceEndTime = CPlannerTime(1899, 12, 30, 11, 0, 0);
    return ev;
}

// One call of the record hook: a copy of the appointment taken before the change, and a pointer to
// the live one that was changed.
struct Step
{
    CPlannerAppointment earlier;
    CPlannerAppointment* live;
};

// A fixture with a pinned clock, the planner data, and the lists into which the dialog's hooks
// report.
class Reminders : public ::testing::Test
{
protected:
    // Tuesday 10 March 2026, 09:50.
    CPlannerTime now {2026, 3, 10, 9, 50, 0};
    CPlannerData data;
    std::vector<Step> steps;
    // Paths handed to the play hook, in the order they were played.
    std::vector<std::string> played;
    // Reset before data.Clear in the tests that loop, so the dialog never outlives the events it
    // shows.
    std::unique_ptr<CDlgReminders> dialog;

    // Returns the same pointer, so tests can check the event after the dialog acts on it.
    CPlannerAppointment* Add(CPlannerAppointment* ev)
    {
        data.AddEvent(ev);
        return ev;
    }
    // Rebuilds the due list at now before the dialog is built. The clock hook reads the fixture's
    // now each time it is called, so later changes to now reach the dialog.
    void Open()
    {
        data.RebuildReminders(now);
        CDlgReminders::Wiring wiring;
        wiring.clock = [this] { return now; };
        // Called once for each undoable change. The earlier value is copied into the Step, while
        // live stays a pointer into data.
        wiring.record = [this](const CPlannerAppointment& earlier, CPlannerAppointment& live) {
            steps.push_back({earlier, &live});
        };
        // Records the path and reports success without playing anything.
        wiring.play = [this](const std::string& path) {
            played.push_back(path);
            return true;
        };
        dialog = std::make_unique<CDlgReminders>(&data, nullptr, nullptr, std::move(wiring));
    }
    // The texts of one column, row by row from the top.
    QStringList Rows(int column) const
    {
        QStringList out;
        for (int i = 0; i < dialog->List()->topLevelItemCount(); ++i)
            out << dialog->List()->topLevelItem(i)->text(column);
        return out;
    }
    QStringList SnoozeTexts() const
    {
        QStringList out;
        for (int i = 0; i < dialog->SnoozeList()->count(); ++i)
            out << dialog->SnoozeList()->itemText(i);
        return out;
    }
    // Picks a snooze entry by its text. If the text is missing, the ASSERT leaves this helper, not
    // the whole test.
    void Choose(const QString& snooze)
    {
        const int i = dialog->SnoozeList()->findText(snooze);
        ASSERT_GE(i, 0) << snooze.toStdString();
        dialog->SnoozeList()->setCurrentIndex(i);
    }
};

TEST_F(Reminders, ShowsOneRowPerDueEventWithCaptionAndLabels)
{
    auto* meeting = Add(Timed("Meeting", CPlannerTime(2026, 3, 10, 10, 0, 0), 15));
    meeting->m_Location = "Room 4";
    Add(Timed("Call", CPlannerTime(2026, 3, 10, 9, 0, 0), 0));
    Add(Timed("Later", CPlannerTime(2026, 3, 10, 18, 0, 0), 15)); // not due yet
    Open();

    EXPECT_EQ(dialog->windowTitle(), "Tavora: 2 Reminders");
    // Rows follow the due list, not the order the events were added: Call was added second but is
    // listed first. Later's reminder at 17:45 is not due at 09:50.
    EXPECT_EQ(Rows(0), (QStringList {"Call", "Meeting"}));
    EXPECT_EQ(Rows(1), (QStringList {"", ""}));
    // Column 2 shows the due text computed for the pinned now.
    EXPECT_EQ(Rows(2).at(0).toStdString(), data.GetDueList()[0]->GetDueTimeText(now));
    // The first row is selected on opening, and the labels describe it.
    EXPECT_EQ(dialog->SelectedRow(), 0);
    EXPECT_EQ(dialog->SubjectLabel()->text(), "Call");
    EXPECT_EQ(dialog->StartLabel()->text(), "Start Time: 10 March 2026 09:00");
    EXPECT_EQ(dialog->LocationLabel()->text(), "");
    EXPECT_TRUE(dialog->DismissButton()->isEnabled());

    dialog->SelectRow(1);
    EXPECT_EQ(dialog->SubjectLabel()->text(), "Meeting");
    EXPECT_EQ(dialog->StartLabel()->text(), "Start Time: 10 March 2026 10:00");
    EXPECT_EQ(dialog->LocationLabel()->text(), "Location: Room 4");
    EXPECT_FALSE(dialog->IconLabel()->pixmap().isNull());
}

TEST_F(Reminders, WithNothingDueTheControlsAreDisabled)
{
    // No events at all, so the due list is empty.
    Open();
    EXPECT_EQ(dialog->windowTitle(), "Tavora: 0 Reminders");
    EXPECT_EQ(dialog->StartLabel()->text(), "There are no reminders to show");
    for (QWidget* w : std::initializer_list<QWidget*> {dialog->DismissAllButton(), dialog->OpenItemButton(),
                                                       dialog->DismissButton(), dialog->SnoozeButton(),
                                                       dialog->SnoozeList()})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(Reminders, SnoozeChoicesDependOnWhetherTheStartIsStillAhead)
{
    const QStringList always {"5 minutes", "10 minutes", "15 minutes", "30 minutes", "1 hour",
                              "2 hours",   "4 hours",    "8 hours",    "0.5 day",    "1 day",
                              "2 days",    "3 days",     "4 days",     "1 week",     "2 weeks"};
    Add(Timed("Started", CPlannerTime(2026, 3, 10, 9, 0, 0), 0));
    Add(Timed("Ahead", CPlannerTime(2026, 3, 10, 10, 0, 0), 15));
    Open();

    EXPECT_EQ(dialog->SubjectLabel()->text(), "Started");
    // Started began at 09:00, before now, so only the 15 fixed spans are offered.
    EXPECT_EQ(SnoozeTexts(), always);
    EXPECT_EQ(dialog->SnoozeList()->currentIndex(), 0);

    dialog->SelectRow(1);
    // Ahead starts at 10:00 with a 15-minute reminder, so four before-start entries come first:
    // 15, 10 and 5 minutes, then 0 hours.
    EXPECT_EQ(SnoozeTexts(), (QStringList {"15 minutes before start", "10 minutes before start",
                                           "5 minutes before start", "0 hours before start"} +
                              always));
    EXPECT_EQ(dialog->SnoozeList()->currentIndex(), 0);

    // Going back and forth refills the list, never lengthens it.
    for (int i = 0; i < 3; ++i) {
        dialog->SelectRow(0);
        dialog->SelectRow(1);
    }
    // 4 before-start entries plus 15 fixed ones make 19.
    EXPECT_EQ(dialog->SnoozeList()->count(), 19);
}

TEST_F(Reminders, DismissOfASingleEventHidesItForGood)
{
    auto* meeting = Add(Timed("Meeting", CPlannerTime(2026, 3, 10, 10, 0, 0), 15));
    Add(Timed("Call", CPlannerTime(2026, 3, 10, 9, 0, 0), 0));
    Open();
    dialog->SelectRow(1);
    dialog->Dismiss();

    // A non-recurring event is dismissed until 31 December 4500.
    EXPECT_EQ(meeting->m_ReminderDismissedUntil, CPlannerTime(4500, 12, 31));
    EXPECT_TRUE(meeting->IsModified());
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].live, meeting);
    // The recorded copy still holds the date from before the dismiss.
    EXPECT_EQ(steps[0].earlier.m_ReminderDismissedUntil, CPlannerTime(2026, 1, 1));
    EXPECT_EQ(Rows(0), (QStringList {"Call"}));
    EXPECT_EQ(data.DueCount(), 1);
    EXPECT_EQ(dialog->windowTitle(), "Tavora: 1 Reminders");
    // The selection moves to the only remaining row.
    EXPECT_EQ(dialog->SelectedRow(), 0);

    // The next refresh does not bring it back.
    data.RebuildReminders(now + CPlannerTimeSpan(1, 0, 0, 0));
    const auto due = data.GetDueList();
    EXPECT_EQ(std::find(due.begin(), due.end(), meeting), due.end());
}

TEST_F(Reminders, DismissOfARecurringEventWaitsForItsNextStartButAtLeastADay)
{
    struct Case
    {
        const char* name;
        int dayMask;
        int minutesBefore;
        CPlannerTime until;
    };
    const Case cases[] = {
        // Today's 10:00 occurrence: one day from now is later.
        {"today", 4, 15, CPlannerTime(2026, 3, 11, 9, 50, 0)},
        // Thursday's occurrence, reminded three days ahead: its start is later.
        {"thursday", 16, 3 * 1440, CPlannerTime(2026, 3, 12, 10, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no dialog, an empty planner and no recorded steps.
        dialog.reset();
        data.Clear();
        steps.clear();
        auto* weekly = Add(Weekly("Weekly", c.dayMask, c.minutesBefore));
        Open();
        ASSERT_EQ(dialog->List()->topLevelItemCount(), 1);
        dialog->Dismiss();
        EXPECT_EQ(weekly->m_ReminderDismissedUntil.Format(), c.until.Format());
        EXPECT_EQ(steps.size(), 1u);
        // In both cases the event leaves the due list.
        EXPECT_EQ(data.DueCount(), 0);
    }
}

TEST_F(Reminders, SnoozeSetsTheDateBeforeStartOrAfterNow)
{
    struct Case
    {
        const char* choice;
        CPlannerTime until;
    };
    // Before-start choices count back from the 10:00 start, and the others count forward from the
    // 09:45 clock: 10:00 - 10 min = 09:50, 09:45 + 5 min = 09:50, 09:45 + 12 h = 21:45, and one
    // week on is 17 March 09:45.
    const Case cases[] = {
        {"10 minutes before start", CPlannerTime(2026, 3, 10, 9, 50, 0)},
        {"0 hours before start", CPlannerTime(2026, 3, 10, 10, 0, 0)},
        {"5 minutes", CPlannerTime(2026, 3, 10, 9, 50, 0)},
        {"0.5 day", CPlannerTime(2026, 3, 10, 21, 45, 0)},
        {"1 week", CPlannerTime(2026, 3, 17, 9, 45, 0)},
    };
    now = CPlannerTime(2026, 3, 10, 9, 45, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        dialog.reset();
        data.Clear();
        steps.clear();
        auto* meeting = Add(Timed("Meeting", CPlannerTime(2026, 3, 10, 10, 0, 0), 15));
        // Marked as already shown, so the check after Snooze can see the flag cleared.
        meeting->m_bReminderShown = 1;
        now = CPlannerTime(2026, 3, 10, 9, 45, 1); // just past the reminder time
        Open();
        // Snooze reads 09:45:00, the time the expected dates are computed from.
        now = CPlannerTime(2026, 3, 10, 9, 45, 0);
        ASSERT_EQ(dialog->List()->topLevelItemCount(), 1);
        Choose(c.choice);
        dialog->Snooze();
        EXPECT_EQ(meeting->m_ReminderDismissedUntil.Format(), c.until.Format());
        // Snooze clears the shown flag and marks the event as modified.
        EXPECT_EQ(meeting->m_bReminderShown, 0);
        EXPECT_TRUE(meeting->IsModified());
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].live, meeting);
        EXPECT_EQ(steps[0].earlier.m_ReminderDismissedUntil, CPlannerTime(2026, 1, 1));
        EXPECT_EQ(data.DueCount(), 0);
    }
}

TEST_F(Reminders, TheLastRowGoneClosesTheWindowOnce)
{
    Add(Timed("A", CPlannerTime(2026, 3, 10, 9, 0, 0), 0));
    Add(Timed("B", CPlannerTime(2026, 3, 10, 9, 10, 0), 0));
    Add(Timed("C", CPlannerTime(2026, 3, 10, 9, 20, 0), 0));
    Open();
    int closed = 0;
    // Counts the closed signal, which must fire only once.
    QObject::connect(dialog.get(), &CDlgReminders::closed, [&closed] { ++closed; });
    dialog->show();

    dialog->SelectRow(2);
    dialog->Dismiss();
    EXPECT_EQ(dialog->SelectedRow(), 1); // the row before the removed one
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(closed, 0);

    // DismissAll records one step for each of the two rows left, which makes three with the
    // earlier Dismiss.
    dialog->DismissAll();
    EXPECT_EQ(steps.size(), 3u); // one step per dismissed reminder
    EXPECT_EQ(data.DueCount(), 0);
    EXPECT_EQ(dialog->windowTitle(), "Tavora: 0 Reminders");
    // With the list empty, the window hides, emits closed once and stops its rebuild timer.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(dialog->RebuildTimer()->isActive());
}

TEST_F(Reminders, TimersRebuildAfterARefreshAndAdvanceTheDueTexts)
{
    Add(Timed("Meeting", CPlannerTime(2026, 3, 10, 10, 0, 0), 15));
    Open();
    // Rebuild every 1 second and update the due texts every 30 seconds.
    EXPECT_EQ(dialog->RebuildTimer()->interval(), 1000);
    EXPECT_EQ(dialog->UpdateTimer()->interval(), 30000);
    EXPECT_TRUE(dialog->RebuildTimer()->isActive());
    // Open's own rebuild leaves no change pending.
    EXPECT_FALSE(data.RemindersChanged());

    // A refresh on the worker's side changes the list: the window's actions
    // wait for the rebuild.
    Add(Timed("Call", CPlannerTime(2026, 3, 10, 9, 0, 0), 0));
    data.RebuildReminders(now);
    ASSERT_TRUE(data.RemindersChanged());
    // While RemindersChanged is set, Dismiss records nothing and the rows stay as they are.
    dialog->Dismiss();
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(dialog->List()->topLevelItemCount(), 1);

    // The rebuild tick takes in the change, clears the flag and refills the rows.
    dialog->OnRebuildTick();
    EXPECT_FALSE(data.RemindersChanged());
    EXPECT_EQ(Rows(0), (QStringList {"Call", "Meeting"}));
    EXPECT_EQ(dialog->windowTitle(), "Tavora: 2 Reminders");

    dialog->SelectRow(1);
    const QString before = Rows(2).at(1);
    // Moving the clock past the start changes the due text. The update tick rewrites it and keeps
    // the selection.
    now = CPlannerTime(2026, 3, 10, 10, 30, 0);
    dialog->OnUpdateTick();
    EXPECT_NE(Rows(2).at(1), before);
    EXPECT_EQ(Rows(2).at(1).toStdString(), data.GetDueList()[1]->GetDueTimeText(now));
    EXPECT_EQ(dialog->SelectedRow(), 1);
}

TEST_F(Reminders, PlaysTheSoundOnceUntilSnoozed)
{
    testfiles::TempDir tmp {"tv_rem"};
    const std::string sound = tmp.Str() + "ring.wav";
    // The play hook is faked, so only the file's existence matters here.
    ASSERT_TRUE(testfiles::WriteAll(sound, "RIFF"));
    auto* loud = Add(Timed("Loud", CPlannerTime(2026, 3, 10, 9, 0, 0), 0));
    loud->m_ReminderPlaySound = 1;
    loud->m_ReminderSoundFile = sound;
    auto* missing = Add(Timed("Missing", CPlannerTime(2026, 3, 10, 9, 10, 0), 0));
    missing->m_ReminderPlaySound = 1;
    missing->m_ReminderSoundFile = tmp.Str() + "gone.wav";
    Open();

    // Only Loud's sound is played on opening. Missing's file does not exist, so nothing is played
    // for it.
    EXPECT_EQ(played, std::vector<std::string> {sound});
    dialog->SelectRow(1);
    dialog->SelectRow(0);
    // Selecting rows again plays nothing more, yet Missing still counts as shown.
    EXPECT_EQ(played.size(), 1u); // the missing file is not played, nothing blocks
    EXPECT_EQ(missing->m_bReminderShown, 1);
    EXPECT_EQ(dialog->SubjectLabel()->text(), "Loud");
}

TEST_F(Reminders, WithoutASoundFileTheShippedChimePlays)
{
    const char* old = std::getenv("TAVORA_DATA_DIR");
    const std::string saved = old != nullptr ? old : "";
    // The sound path is resolved while the dialog is built, so the variable is restored right
    // after Open.
    setenv("TAVORA_DATA_DIR", TAVORA_SOURCE_DIR "/data", 1);
    auto* plain = Add(Timed("Plain", CPlannerTime(2026, 3, 10, 9, 0, 0), 0));
    plain->m_ReminderPlaySound = 1;
    Open();
    if (old != nullptr)
        setenv("TAVORA_DATA_DIR", saved.c_str(), 1);
    else
        unsetenv("TAVORA_DATA_DIR");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_NE(played[0].find("Sounds/Chime.wav"), std::string::npos) << played[0];
}

TEST_F(Reminders, TheIconIsTheEventsOwnOrItsCategorysByImageSource)
{
    const std::string own = TAVORA_SOURCE_DIR "/data/Icons/Star.png";
    const std::string category = TAVORA_SOURCE_DIR "/data/Icons/Meeting.png";
    CPlannerProperties properties;
    properties.SetPlannerData(&data);
    properties.AddMasterCategory("Plain", "");
    properties.AddMasterCategory("Work", category);
    struct Case
    {
        int source;
        std::string expected;
    };
    // Source 1 takes the event's own icon and 0 the category icon, here Work's, since Plain has
    // none. Source 2 gives no path.
    const Case cases[] = {{1, own}, {0, category}, {2, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        dialog.reset();
        data.Clear();
        auto* ev = Add(Timed("Meeting", CPlannerTime(2026, 3, 10, 10, 0, 0), 15));
        ev->m_ImageStyleSource = c.source;
        ev->m_IconName = own;
        ev->m_CategoryList = {"Plain", "Work"};
        data.RebuildReminders(now);
        CDlgReminders::Wiring wiring;
        wiring.clock = [this] { return now; };
        dialog = std::make_unique<CDlgReminders>(&data, &properties, nullptr, std::move(wiring));
        EXPECT_EQ(dialog->IconPath(), c.expected);
        EXPECT_FALSE(dialog->IconLabel()->pixmap().isNull()); // the default icon otherwise
    }
    // The dialog is destroyed before the data it points to is cleared.
    dialog.reset();
    data.Clear();
}

TEST_F(Reminders, OpenItemRewritesTheRowAfterOk)
{
    auto* meeting = Add(Timed("Meeting", CPlannerTime(2026, 3, 10, 10, 0, 0), 15));
    Open();
    int opened = 0;
    // Returning true is taken as OK, after which the dialog rewrites the row and the subject label
    // from the changed event.
    dialog->SetItemOpener([&](CPlannerAppointment& ev) {
        ++opened;
        ev.m_Subject = "Board meeting";
        return true;
    });
    dialog->OpenItem();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(meeting->m_Subject, "Board meeting");
    EXPECT_EQ(Rows(0), (QStringList {"Board meeting"}));
    EXPECT_EQ(dialog->SubjectLabel()->text(), "Board meeting");
}

TEST_F(Reminders, ControlsHaveObjectAndAccessibleNames)
{
    Add(Timed("Meeting", CPlannerTime(2026, 3, 10, 10, 0, 0), 15));
    Open();
    EXPECT_EQ(dialog->objectName(), "DlgReminders");
    // Every button, combo box and tree must carry both names.
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QTreeWidget*>(w)) {
            EXPECT_FALSE(w->objectName().isEmpty());
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        }
    }
    EXPECT_TRUE(dialog->SnoozeList()->accessibleName().startsWith("Click Snooze to be remindered again in"))
        << dialog->SnoozeList()->accessibleName().toStdString();

    // A picture of the window for a look, when asked for.
    if (const char* shot = std::getenv("TAVORA_REMINDERS_SHOT")) {
        dialog->show();
        EXPECT_TRUE(dialog->grab().save(QString::fromLocal8Bit(shot)));
    }
}

// Through the document: each action is one undo step, the planner is
// modified, and undo brings the reminder's date back.
TEST_F(Reminders, EachActionIsOneUndoStepOfTheDocument)
{
    CXSysVar vars;
    CTavoraDoc doc(&vars);
    CPlannerData& docData = doc.GetData();
    auto* meeting = Timed("Meeting", CPlannerTime(2026, 3, 10, 10, 0, 0), 15);
    auto* call = Timed("Call", CPlannerTime(2026, 3, 10, 9, 0, 0), 0);
    docData.AddEvent(meeting);
    docData.AddEvent(call);
    docData.RebuildReminders(now);
    ASSERT_EQ(docData.DueCount(), 2);
    ASSERT_FALSE(doc.IsModified());

    CDlgReminders::Wiring wiring;
    wiring.clock = [this] { return now; };
    wiring.play = [](const std::string&) { return true; };
    wiring.record = [&doc](const CPlannerAppointment& earlier, CPlannerAppointment& live) {
        // The history keeps its own copy of earlier.
        doc.RecordChange(const_cast<CPlannerAppointment*>(&earlier), &live, CModificationHistoryObject::MODIFY);
    };
    // Built on the document's data and planner, so each record call goes into the document's
    // history.
    CDlgReminders window(&docData, &doc.GetPlanner(), nullptr, std::move(wiring));
    window.SelectRow(1);
    window.Dismiss();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetHistory().GetSize(), 1);
    window.SelectRow(0);
    // Call started at 09:00, so "1 hour" counts forward from the 09:50 clock.
    window.SnoozeList()->setCurrentIndex(window.SnoozeList()->findText("1 hour"));
    window.Snooze();
    EXPECT_EQ(doc.GetHistory().GetSize(), 2);
    // 09:50 plus 1 hour gives 10:50.
    EXPECT_EQ(call->m_ReminderDismissedUntil.Format(), CPlannerTime(2026, 3, 10, 10, 50, 0).Format());

    // Undo goes back in reverse order: the snooze on Call first, then the dismiss on Meeting.
    doc.OnEditUndo();
    EXPECT_EQ(call->m_ReminderDismissedUntil, CPlannerTime(2026, 1, 1));
    doc.OnEditUndo();
    EXPECT_EQ(meeting->m_ReminderDismissedUntil, CPlannerTime(2026, 1, 1));
}

} // namespace
