#pragma once
// A small planner for the event sheet tests: categories (one sorting before
// "<None>"), a theme, a layer set that shows only "Work" and a view using
// both, known locations, and events data holding one event.

#include "dialogs/EventSheet.h"
#include "planner/Category.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProfile.h"
#include "planner/PlannerProperties.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace sheettest {

class PlannerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        planner.SetPlannerData(&data);
        for (const char* name : {"Work", "Home", "2027 Trip"})
            ASSERT_TRUE(planner.AddMasterCategory(name, std::string()));
        planner.EnsureNoneCategory();
        Category("Work")->m_nStyle = 2;
        Category("Home")->m_nStyle = 5;
        planner.AddTheme("Lavender");
        const int layers = planner.AddLayerSet("Work only");
        planner.GetLayerSet(layers)->SetVisible({"Work"});
        const int view = planner.AddView("Main");
        planner.GetView(view)->SetTheme("Lavender");
        planner.GetView(view)->SetLayerSet("Work only");
        ASSERT_TRUE(planner.SetCurrentView(view));
        planner.AddKnownLocation("Office");
        planner.AddKnownLocation("Berlin");

        event = new CPlannerAppointment;
        event->m_Subject = "Dentist";
        event->m_ShortText = "Dent";
        event->m_Location = "Office";
        event->m_Body = "Bring the card";
        event->m_dateStart = CPlannerTime(2024, 3, 12, 9, 10, 0);
        event->m_dateEnd = CPlannerTime(2024, 3, 12, 10, 30, 0);
        event->m_IsAllDayEvent = 0;
        event->m_IsRecurring = 0;
        event->m_ReminderSet = 1;
        event->m_ReminderMinutesBeforeStart = 60;
        event->m_ReminderPlaySound = 0;
        event->m_ReminderSoundFile = "/nowhere/Chime.wav";
        event->m_ReminderDismissedUntil = CPlannerTime(2024, 3, 1, 8, 0, 0);
        event->m_CategoryList = {"Work", "Home"};
        event->m_Style = 3;
        event->m_BlockSize = 1;
        event->m_DisplayAs = 0;
        event->m_TextStyleSource = 1;
        event->m_ImageStyleSource = 0;
        event->m_PatternStartDate = CPlannerTime(2024, 3, 12);
        event->m_PatternEndDate = CPlannerTime(2024, 6, 12);
        event->m_RecurrenceStartTime = CPlannerTime(2024, 3, 12, 9, 10, 0);
        event->m_RecurrenceEndTime = CPlannerTime(2024, 3, 12, 10, 30, 0);
        event->m_RecurrenceDuration = 80;
        data.AddEvent(event);
    }

    CCategory* Category(const char* name)
    {
        const int i = planner.FindMasterCategory(name);
        return i >= 0 ? planner.m_MasterCategories.GetAt(i) : nullptr;
    }

    static std::string Line(const CPlannerAppointment& ev)
    {
        std::string line;
        ev.WriteLine(line, 0);
        return line;
    }

    CPlannerProperties planner;
    CPlannerData data;
    CPlannerAppointment* event = nullptr; // owned by data
};

// A control by object name inside root; the test fails when it is missing.
template <class T> T* Get(const QWidget* root, const char* name)
{
    T* w = root->findChild<T*>(QString::fromLatin1(name));
    if (w == nullptr)
        ADD_FAILURE() << "no control " << name << " in " << root->objectName().toStdString();
    return w;
}

// Check boxes and radio buttons take clicks on their box and text only,
// which sit at the left of a stretched control.
inline void Click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    const bool checkable = button->inherits("QCheckBox") || button->inherits("QRadioButton");
    const QPoint at = checkable ? QPoint(8, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

// Picks an entry as the user does: the list emits activated.
inline void Choose(QComboBox* combo, int index)
{
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Types into an editable list and leaves the field.
inline void Type(QComboBox* combo, const QString& text)
{
    ASSERT_NE(combo, nullptr);
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), text);
    emit combo->lineEdit()->editingFinished();
}

} // namespace sheettest
