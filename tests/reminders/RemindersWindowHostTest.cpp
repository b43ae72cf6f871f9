// The one reminders window: the command opens and closes it, the main timer
// opens it only when the due list changed with reminders on, and a window
// that closed itself is forgotten.
#include "reminders/RemindersWindowHost.h"

#include "planner/PlannerAppointment.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include "common/HeadlessWidgets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class WindowHost : public ::testing::Test
{
protected:
    CPlannerTime now {2026, 3, 10, 9, 50, 0};
    CPlannerProperties properties;
    CPlannerData data;
    CRemindersWindowHost host;

    void SetUp() override
    {
        properties.SetPlannerData(&data);
        CDlgReminders::Wiring wiring;
        wiring.clock = [this] { return now; };
        wiring.play = [](const std::string&) { return true; };
        host.SetWiring(wiring);
        auto* ev = new CPlannerAppointment();
        ev->m_Subject = "Meeting";
        ev->m_dateStart = CPlannerTime(2026, 3, 10, 10, 0, 0);
        ev->m_dateEnd = CPlannerTime(2026, 3, 10, 11, 0, 0);
        ev->m_IsAllDayEvent = 0;
        ev->m_ReminderSet = 1;
        ev->m_ReminderMinutesBeforeStart = 15;
        ev->m_ReminderDismissedUntil = CPlannerTime(2026, 1, 1);
        data.AddEvent(ev);
        data.ClearRemindersChanged();
    }
    static void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(WindowHost, CommandOpensAndClosesTheOnlyWindow)
{
    host.Toggle(&data, &properties);
    ASSERT_TRUE(host.IsOpen());
    EXPECT_TRUE(host.Window()->isVisible());
    host.Toggle(&data, &properties);
    EXPECT_FALSE(host.IsOpen());
    RunDeferredDeletes();
    host.Toggle(&data, &properties);
    EXPECT_TRUE(host.IsOpen());
}

TEST_F(WindowHost, MainTimerOpensOnlyWhenTheDueListChangedWithRemindersOn)
{
    EXPECT_FALSE(host.OnMainTimer(&data, &properties)); // nothing changed
    properties.m_bRemindersEnabled = 0;
    data.RebuildReminders(now);
    ASSERT_TRUE(data.RemindersChanged());
    EXPECT_FALSE(host.OnMainTimer(&data, &properties)); // option off
    properties.m_bRemindersEnabled = 1;
    EXPECT_TRUE(host.OnMainTimer(&data, &properties));
    ASSERT_TRUE(host.IsOpen());
    EXPECT_EQ(host.Window()->List()->topLevelItemCount(), 1);
    EXPECT_EQ(host.Window()->windowTitle(), "Tavora: 1 Reminders");

    // One window at a time, however often the list changes.
    CDlgReminders* first = host.Window();
    data.ClearRemindersChanged();
    data.Clear();
    data.RebuildReminders(now);
    EXPECT_FALSE(host.OnMainTimer(&data, &properties));
    EXPECT_EQ(host.Window(), first);
}

TEST_F(WindowHost, AWindowThatEmptiedItselfIsForgotten)
{
    data.RebuildReminders(now);
    ASSERT_TRUE(host.OnMainTimer(&data, &properties));
    host.Window()->Dismiss();
    EXPECT_FALSE(host.IsOpen());
    RunDeferredDeletes();
    EXPECT_FALSE(host.IsOpen());
}

} // namespace

namespace {

// The window the user closed is not opened again by the next tick, even
// when the list changed while it was open; a list that changed to empty
// opens no window; the next change that leaves something due does.
TEST_F(WindowHost, ClosedByTheUserItWaitsForTheNextChangeWithSomethingDue)
{
    auto addDue = [this](const char* subject) {
        auto* ev = new CPlannerAppointment();
        ev->m_Subject = subject;
        ev->m_dateStart = CPlannerTime(2026, 3, 10, 10, 0, 0);
        ev->m_dateEnd = CPlannerTime(2026, 3, 10, 11, 0, 0);
        ev->m_IsAllDayEvent = 0;
        ev->m_ReminderSet = 1;
        ev->m_ReminderMinutesBeforeStart = 15;
        ev->m_ReminderDismissedUntil = CPlannerTime(2026, 1, 1);
        data.AddEvent(ev);
    };
    data.RebuildReminders(now);
    ASSERT_TRUE(host.OnMainTimer(&data, &properties));
    addDue("Call");
    data.RebuildReminders(now);
    ASSERT_TRUE(data.RemindersChanged());
    host.Window()->close();
    EXPECT_FALSE(host.IsOpen());
    EXPECT_FALSE(host.OnMainTimer(&data, &properties));
    EXPECT_FALSE(host.IsOpen());

    data.Clear();
    data.RebuildReminders(now);
    EXPECT_EQ(data.DueCount(), 0);
    EXPECT_FALSE(host.OnMainTimer(&data, &properties));
    EXPECT_FALSE(host.IsOpen());

    addDue("Later");
    data.RebuildReminders(now);
    EXPECT_TRUE(host.OnMainTimer(&data, &properties));
    ASSERT_TRUE(host.IsOpen());
    EXPECT_EQ(host.Window()->List()->topLevelItemCount(), 1);
}

} // namespace
