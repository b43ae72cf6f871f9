// The recurrence page: each kind loads into its child page and saves back,
// "End after n" ends on the n-th occurrence for every kind, the range
// choices, the time and duration lists, and day names in another language.

#include "dialogs/DlgAppointment.h"
#include "dialogs/DlgRecurrence.h"
#include "dialogs/EventSheet.h"
#include "dialogs/PromptService.h"
#include "planner/AppointmentIterator.h"
#include "planner/RecurrenceKinds.h"

#include "DialogTestSupport.h"
#include "EventSheetSupport.h"
#include "common/HeadlessWidgets.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <clocale>
#include <functional>
#include <memory>

using sheettest::Choose;
using sheettest::Click;
using sheettest::Get;
using sheettest::Type;

namespace {

// Each test starts from a recurring event with no end date and 10 occurrences; tests then
// overwrite the pattern with Apply.
class RecurrencePage : public sheettest::PlannerFixture
{
protected:
    void SetUp() override
    {
        sheettest::PlannerFixture::SetUp();
        event->m_IsRecurring = 1;
        event->m_NoEndDate = 1;
        event->m_Occurrences = 10;
    }
    // The sheet opens on the recurrence page, and pumping events lets it finish setting up its
    // pages before any control is read.
    std::unique_ptr<CEventSheet> Open()
    {
        auto sheet = std::make_unique<CEventSheet>(planner, data, *event, CEventSheet::kRecurrencePage);
        sheet->show();
        dialogtest::Pump();
        return sheet;
    }
    // Presses the sheet's OK button, which stores every page into the event.
    static void Ok(CEventSheet& sheet) { Click(Get<QPushButton>(&sheet, "okButton")); }
};

// A control's value as text: checked state, spin value, list index.
QString ValueOf(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* s = qobject_cast<QSpinBox*>(w))
        return QString::number(s->value());
    if (auto* c = qobject_cast<QComboBox*>(w))
        return QString::number(c->currentIndex());
    return QStringLiteral("?");
}

// The occurrences of an event from its pattern start on, walked by the
// planner's own stepping.
std::vector<CPlannerTime> Occurrences(const CPlannerAppointment& ev, int limit = 100)
{
    // The walk runs from the pattern's start day to the year 2200 and stops after the limit of
    // 100, so patterns without an end still give a finite list. Only the start time of each
    // occurrence is kept.
    std::vector<CPlannerTime> out;
    CAppointmentIterator iter(ev.m_PatternStartDate.DateOnly(), CPlannerTime(2200, 1, 1));
    CPlannerTime s, e;
    if (ev.FirstOccurrence(iter, s, e)) {
        do
            out.push_back(s);
        while (static_cast<int>(out.size()) < limit && ev.NextOccurrence(iter, s, e));
    }
    return out;
}

// Each field matches the event field of the same meaning that Apply writes.
struct Pattern
{
    int type;
    int mask;
    int interval;
    int dayOfMonth;
    int monthOfYear;
    int instance;
    CPlannerTime start;
};

void Apply(const Pattern& p, CPlannerAppointment& ev)
{
    ev.m_RecurrenceType = p.type;
    ev.m_DayOfWeekMask = p.mask;
    ev.m_Interval = p.interval;
    ev.m_DayOfMonth = p.dayOfMonth;
    ev.m_MonthOfYear = p.monthOfYear;
    ev.m_Instance = p.instance;
    ev.m_PatternStartDate = p.start;
    // The occurrence time is the pattern's start day at 09:00.
    ev.m_RecurrenceStartTime = p.start;
    ev.m_RecurrenceStartTime.SetTimeOfDay(9, 0, 0);
}

} // namespace

TEST_F(RecurrencePage, EachKindLoadsIntoItsControlsAndSavesBack)
{
    // Each case gives a stored pattern, the kind radio it must check, the values its child
    // controls must show, and the pattern OK must store. Cases differ on purpose: weekdays stored
    // weekly (type 1, mask 62) load as "every weekday" and save as daily (type 0). An instance of
    // 9, which is outside the list, shows as combo index 4 but is stored back as 9.
    const struct
    {
        const char* name;
        Pattern in;
        const char* kindRadio;
        std::vector<std::pair<const char*, const char*>> controls;
        Pattern out; // start is not compared
    } cases[] = {
        {"weekdays as weekly", {1, 62, 1, 0, 0, 1, CPlannerTime(2024, 1, 1)}, "dailyRadio",
         {{"everyWeekdayRadio", "1"}, {"everyRadio", "0"}}, {0, 62, 1, 0, 0, 1, {}}},
        {"every 3 days", {0, 0, 3, 0, 0, 1, CPlannerTime(2024, 1, 1)}, "dailyRadio",
         {{"everyRadio", "1"}, {"intervalSpin", "3"}}, {0, 0, 3, 0, 0, 1, {}}},
        {"Tuesday and Thursday every 2 weeks", {1, 20, 2, 0, 0, 1, CPlannerTime(2024, 1, 2)}, "weeklyRadio",
         {{"tuesdayCheck", "1"}, {"thursdayCheck", "1"}, {"mondayCheck", "0"}, {"sundayCheck", "0"},
          {"intervalSpin", "2"}},
         {1, 20, 2, 0, 0, 1, {}}},
        {"weekly on any day", {1, 0, 1, 0, 0, 1, CPlannerTime(2024, 1, 3)}, "weeklyRadio",
         {{"sundayCheck", "1"}, {"wednesdayCheck", "1"}, {"saturdayCheck", "1"}}, {1, 0, 1, 0, 0, 1, {}}},
        {"day 15 every 2 months", {2, 0, 2, 15, 0, 1, CPlannerTime(2024, 1, 15)}, "monthlyRadio",
         {{"dayRadio", "1"}, {"dayOfMonthSpin", "15"}, {"dayIntervalSpin", "2"}, {"dayWordCombo", "0"}},
         {2, 0, 2, 15, 0, 1, {}}},
        {"second Tuesday", {3, 4, 1, 1, 0, 2, CPlannerTime(2024, 1, 9)}, "monthlyRadio",
         {{"theRadio", "1"}, {"instanceCombo", "1"}, {"dayWordCombo", "5"}, {"theIntervalSpin", "1"}},
         {3, 4, 1, 1, 0, 2, {}}},
        {"last weekday every 3 months", {3, 62, 3, 1, 0, 5, CPlannerTime(2024, 1, 31)}, "monthlyRadio",
         {{"theRadio", "1"}, {"instanceCombo", "4"}, {"dayWordCombo", "1"}, {"theIntervalSpin", "3"}},
         {3, 62, 3, 1, 0, 5, {}}},
        {"4 July", {5, 0, 12, 4, 7, 1, CPlannerTime(2024, 7, 4)}, "yearlyRadio",
         {{"everyRadio", "1"}, {"monthCombo", "6"}, {"dayOfMonthSpin", "4"}}, {5, 0, 12, 4, 7, 1, {}}},
        {"last Monday of May", {6, 2, 12, 1, 5, 5, CPlannerTime(2024, 5, 27)}, "yearlyRadio",
         {{"theRadio", "1"}, {"instanceCombo", "4"}, {"dayWordCombo", "4"}, {"theMonthCombo", "4"}},
         {6, 2, 12, 1, 5, 5, {}}},
        {"instance out of the list", {3, 2, 1, 1, 0, 9, CPlannerTime(2024, 1, 1)}, "monthlyRadio",
         {{"instanceCombo", "4"}}, {3, 2, 1, 1, 0, 9, {}}},
    };
    // Every case opens a fresh sheet on the same event, which holds the pattern that the case
    // applied.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Apply(c.in, *event);
        auto sheet = Open();
        CDlgRecurrence* page = sheet->RecurrencePage();
        EXPECT_TRUE(Get<QRadioButton>(page, c.kindRadio)->isChecked());
        // Child() is the page of the chosen kind; its controls are only looked up once it exists.
        ASSERT_NE(page->Child(), nullptr);
        for (const auto& [name, value] : c.controls)
            EXPECT_EQ(ValueOf(Get<QWidget>(page->Child(), name)), QString::fromLatin1(value)) << name;
        Ok(*sheet);
        EXPECT_EQ(event->m_RecurrenceType, c.out.type);
        EXPECT_EQ(event->m_DayOfWeekMask, c.out.mask);
        EXPECT_EQ(event->m_Interval, c.out.interval);
        EXPECT_EQ(event->m_DayOfMonth, c.out.dayOfMonth);
        EXPECT_EQ(event->m_MonthOfYear, c.out.monthOfYear);
        EXPECT_EQ(event->m_Instance, c.out.instance);
        // The start date must come back as it was loaded.
        EXPECT_EQ(event->m_PatternStartDate, c.in.start);
    }
}

TEST_F(RecurrencePage, AllSevenWeeklyDaysMeanEveryDay)
{
    // All seven ticks must not be stored as the bits of all seven days,
    // which the planner reads as the month's last day.
    Apply({1, 2, 1, 0, 0, 1, CPlannerTime(2024, 1, 1)}, *event);
    {
        auto sheet = Open();
        for (const char* day : {"sundayCheck", "mondayCheck", "tuesdayCheck", "wednesdayCheck", "thursdayCheck",
                                "fridayCheck", "saturdayCheck"}) {
            auto* check = Get<QCheckBox>(sheet->RecurrencePage()->Child(), day);
            if (!check->isChecked())
                Click(check);
        }
        Ok(*sheet);
    }
    // A pattern covering every day has 31 occurrences in January 2024.
    const auto inJanuary = [this] {
        int n = 0;
        for (const CPlannerTime& t : Occurrences(*event))
            n += t.GetYear() == 2024 && t.GetMonth() == 1 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(inJanuary(), 31);
    // The kind stays weekly; only the way seven days are stored differs.
    EXPECT_EQ(event->m_RecurrenceType, kRecursWeekly);

    // Opened again it shows the seven days and keeps them.
    {
        // Reopening shows all seven days ticked, and saving again keeps 31 January occurrences.
        auto sheet = Open();
        EXPECT_TRUE(Get<QCheckBox>(sheet->RecurrencePage()->Child(), "thursdayCheck")->isChecked());
        Ok(*sheet);
    }
    EXPECT_EQ(inJanuary(), 31);

    // A pattern of another kind without days still starts on the start's day.
    Apply({0, 0, 1, 0, 0, 1, CPlannerTime(2024, 1, 3)}, *event);
    auto sheet = Open();
    // The pattern is daily with no day bits and starts on Wednesday 3 January 2024, so switching
    // to weekly ticks Wednesday alone, stored as mask 8.
    Click(Get<QRadioButton>(sheet->RecurrencePage(), "weeklyRadio"));
    EXPECT_TRUE(Get<QCheckBox>(sheet->RecurrencePage()->Child(), "wednesdayCheck")->isChecked());
    EXPECT_FALSE(Get<QCheckBox>(sheet->RecurrencePage()->Child(), "mondayCheck")->isChecked());
    Ok(*sheet);
    EXPECT_EQ(event->m_DayOfWeekMask, 8);
}

// Patterns from files or the calendar import that the controls cannot show
// exactly: opening the page and pressing OK must leave them as they were.
TEST_F(RecurrencePage, OkWithoutChangesKeepsWhatTheControlsCannotShow)
{
    // Each pattern here is stored with fields that the controls cannot show exactly, such as an
    // instance with two days (mask 18), the mask 127, a mask without day bits (128), or very long
    // intervals. OK without edits must store all six fields unchanged.
    const struct
    {
        const char* name;
        Pattern in;
    } cases[] = {
        {"first Monday or Thursday", {3, 18, 1, 1, 0, 1, CPlannerTime(2024, 1, 1)}},
        {"last day of the month by instance", {3, 127, 1, 1, 0, 5, CPlannerTime(2024, 1, 31)}},
        {"daily on weekend days", {0, 65, 1, 0, 0, 1, CPlannerTime(2024, 1, 6)}},
        {"daily on the month's last day", {0, 127, 1, 0, 0, 1, CPlannerTime(2024, 1, 31)}},
        {"weekly on the month's last day", {1, 127, 1, 0, 0, 1, CPlannerTime(2024, 1, 31)}},
        {"a mask without day bits", {3, 128, 1, 1, 0, 1, CPlannerTime(2024, 1, 1)}},
        {"every 1500 months", {2, 0, 1500, 15, 0, 1, CPlannerTime(2024, 1, 15)}},
        {"every 2000 days", {0, 0, 2000, 0, 0, 1, CPlannerTime(2024, 1, 1)}},
        {"second Monday or Thursday of May", {6, 18, 12, 1, 5, 2, CPlannerTime(2024, 5, 9)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Apply(c.in, *event);
        auto sheet = Open();
        Ok(*sheet);
        EXPECT_EQ(event->m_RecurrenceType, c.in.type);
        EXPECT_EQ(event->m_DayOfWeekMask, c.in.mask);
        EXPECT_EQ(event->m_Interval, c.in.interval);
        EXPECT_EQ(event->m_DayOfMonth, c.in.dayOfMonth);
        EXPECT_EQ(event->m_MonthOfYear, c.in.monthOfYear);
        EXPECT_EQ(event->m_Instance, c.in.instance);
    }

    // A mask without day bits selects no day word.
    Apply({3, 128, 1, 1, 0, 1, CPlannerTime(2024, 1, 1)}, *event);
    auto sheet = Open();
    EXPECT_EQ(Get<QComboBox>(sheet->RecurrencePage()->Child(), "dayWordCombo")->currentIndex(), -1);
}

TEST_F(RecurrencePage, ControlsTheUserChangedAreWrittenBack)
{
    // Looks up a control on the recurrence page's current child page.
    const auto child = [](CDlgRecurrence* page, const char* name) { return Get<QWidget>(page->Child(), name); };
    // Each change touches one control, or switches the kind, and the result shows which fields
    // change. A changed instance keeps mask 18. Choosing day word index 5 stores mask 4, and index
    // 8 stores mask 32. "Day" turns type 3 into 2 and keeps the rest. A kind switched and switched
    // back, or an edit undone after the page stored itself, stores the original pattern.
    const struct
    {
        const char* name;
        Pattern in;
        std::function<void(CEventSheet&, CDlgRecurrence*)> change;
        Pattern out; // start is not compared
    } cases[] = {
        {"instance of Monday or Thursday", {3, 18, 1, 1, 0, 1, CPlannerTime(2024, 1, 1)},
         [&](CEventSheet&, CDlgRecurrence* p) { Choose(qobject_cast<QComboBox*>(child(p, "instanceCombo")), 1); },
         {3, 18, 1, 1, 0, 2, {}}},
        {"day word of Monday or Thursday", {3, 18, 1, 1, 0, 1, CPlannerTime(2024, 1, 1)},
         [&](CEventSheet&, CDlgRecurrence* p) { Choose(qobject_cast<QComboBox*>(child(p, "dayWordCombo")), 5); },
         {3, 4, 1, 1, 0, 1, {}}},
        {"day word chosen for a mask without day bits", {3, 128, 1, 1, 0, 1, CPlannerTime(2024, 1, 1)},
         [&](CEventSheet&, CDlgRecurrence* p) { Choose(qobject_cast<QComboBox*>(child(p, "dayWordCombo")), 8); },
         {3, 32, 1, 1, 0, 1, {}}},
        {"day of month of every 1500 months", {2, 0, 1500, 15, 0, 1, CPlannerTime(2024, 1, 15)},
         [&](CEventSheet&, CDlgRecurrence* p) { qobject_cast<QSpinBox*>(child(p, "dayOfMonthSpin"))->setValue(20); },
         {2, 0, 1500, 20, 0, 1, {}}},
        {"Day instead of The", {3, 18, 2, 9, 0, 1, CPlannerTime(2024, 1, 1)},
         [&](CEventSheet&, CDlgRecurrence* p) { Click(qobject_cast<QRadioButton*>(child(p, "dayRadio"))); },
         {2, 18, 2, 9, 0, 1, {}}},
        {"every weekday instead of weekend days", {0, 65, 1, 0, 0, 1, CPlannerTime(2024, 1, 6)},
         [&](CEventSheet&, CDlgRecurrence* p) { Click(qobject_cast<QRadioButton*>(child(p, "everyWeekdayRadio"))); },
         {0, 62, 1, 0, 0, 1, {}}},
        {"kind changed: everything the new page shows", {3, 18, 1, 1, 0, 1, CPlannerTime(2024, 1, 1)},
         [](CEventSheet&, CDlgRecurrence* p) { Click(Get<QRadioButton>(p, "weeklyRadio")); }, {1, 18, 1, 1, 0, 1, {}}},
        {"kind changed and changed back", {3, 18, 1, 1, 0, 1, CPlannerTime(2024, 1, 1)},
         [](CEventSheet&, CDlgRecurrence* p) {
             Click(Get<QRadioButton>(p, "weeklyRadio"));
             Click(Get<QRadioButton>(p, "monthlyRadio"));
         },
         {3, 18, 1, 1, 0, 1, {}}},
        {"changed, stored on leaving the page, changed back", {3, 18, 1, 1, 0, 1, CPlannerTime(2024, 1, 1)},
         [&](CEventSheet& s, CDlgRecurrence* p) {
             auto* interval = qobject_cast<QSpinBox*>(child(p, "theIntervalSpin"));
             interval->setValue(2);
             s.Tabs()->setCurrentIndex(CEventSheet::kEventPage);
             dialogtest::Pump();
             s.Tabs()->setCurrentIndex(CEventSheet::kRecurrencePage);
             dialogtest::Pump();
             interval->setValue(1);
         },
         {3, 18, 1, 1, 0, 1, {}}},
    };
    // A fresh sheet is opened for each case, on the pattern that case applied.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Apply(c.in, *event);
        auto sheet = Open();
        c.change(*sheet, sheet->RecurrencePage());
        Ok(*sheet);
        EXPECT_EQ(event->m_RecurrenceType, c.out.type);
        EXPECT_EQ(event->m_DayOfWeekMask, c.out.mask);
        EXPECT_EQ(event->m_Interval, c.out.interval);
        EXPECT_EQ(event->m_DayOfMonth, c.out.dayOfMonth);
        EXPECT_EQ(event->m_MonthOfYear, c.out.monthOfYear);
        EXPECT_EQ(event->m_Instance, c.out.instance);
    }
}

TEST_F(RecurrencePage, EndAfterGivesExactlyThatManyOccurrencesForEveryKind)
{
    const struct
    {
        const char* name;
        Pattern pattern;
        std::vector<int> counts;
    } cases[] = {
        {"every 2 days", {0, 0, 2, 0, 0, 1, CPlannerTime(2024, 1, 1)}, {1, 3, 10}},
        {"every weekday", {0, 62, 1, 0, 0, 1, CPlannerTime(2024, 1, 1)}, {1, 5, 7, 10}},
        {"Monday and Wednesday every 2 weeks", {1, 10, 2, 0, 0, 1, CPlannerTime(2024, 1, 1)}, {1, 4, 9}},
        {"every 2 months", {2, 0, 2, 15, 0, 1, CPlannerTime(2024, 1, 15)}, {1, 3, 6}},
        {"31st of each month", {2, 0, 1, 31, 0, 1, CPlannerTime(2024, 1, 31)}, {2, 3, 13}},
        {"last Friday", {3, 32, 1, 1, 0, 5, CPlannerTime(2024, 1, 26)}, {1, 4}},
        {"29 February", {5, 0, 12, 29, 2, 1, CPlannerTime(2024, 2, 29)}, {2, 5}},
        {"first Sunday of October", {6, 1, 12, 1, 10, 1, CPlannerTime(2024, 10, 6)}, {1, 3}},
    };
    for (const auto& c : cases) {
        // Each count is checked as its own run, with the event reset to the pattern and to no end.
        for (int n : c.counts) {
            SCOPED_TRACE(testing::Message() << c.name << ", End after " << n);
            Apply(c.pattern, *event);
            // The previous run stored an end, so the no-end flag is set again before opening.
            event->m_NoEndDate = 1;
            auto sheet = Open();
            CDlgRecurrence* page = sheet->RecurrencePage();
            Click(Get<QRadioButton>(page, "endAfterRadio"));
            Get<QSpinBox>(page, "endAfterSpin")->setValue(n);
            Ok(*sheet);
            EXPECT_EQ(event->m_NoEndDate, 0);
            EXPECT_EQ(event->m_Occurrences, n);
            const std::vector<CPlannerTime> found = Occurrences(*event);
            // Walking the saved pattern finds exactly n occurrences, and the stored end date is
            // the day of the last one.
            ASSERT_EQ(static_cast<int>(found.size()), n);
            EXPECT_EQ(event->m_PatternEndDate.DateOnly(), found.back().DateOnly()) << "ends on the n-th occurrence";
        }
    }
}

TEST_F(RecurrencePage, EndDateShownFollowsTheCount)
{
    // Every weekday from Monday 1 January 2024: the 10th is Friday 12 January.
    Apply({0, 62, 1, 0, 0, 1, CPlannerTime(2024, 1, 1)}, *event);
    auto sheet = Open();
    CDlgRecurrence* page = sheet->RecurrencePage();
    Click(Get<QRadioButton>(page, "endAfterRadio"));
    Get<QSpinBox>(page, "endAfterSpin")->setValue(10);
    // Setting the count moves the end-date field to the day of the 10th occurrence.
    EXPECT_EQ(Get<QDateEdit>(page, "endByDateEdit")->date(), QDate(2024, 1, 12));
    // A kind change keeps "End after" and recounts on the new pattern.
    Click(Get<QRadioButton>(page, "monthlyRadio"));
    // Switching to monthly keeps the End after choice.
    EXPECT_TRUE(Get<QRadioButton>(page, "endAfterRadio")->isChecked());
    // "No end date" puts the count back to 10.
    Get<QSpinBox>(page, "endAfterSpin")->setValue(3);
    // With no end date chosen, the count is reset to 10, whatever was typed before.
    Click(Get<QRadioButton>(page, "noEndDateRadio"));
    EXPECT_EQ(Get<QSpinBox>(page, "endAfterSpin")->value(), 10);
}

TEST_F(RecurrencePage, EndByStoresThePickedDateAndTheCountNegated)
{
    Apply({0, 0, 1, 0, 0, 1, CPlannerTime(2024, 6, 1)}, *event);
    auto sheet = Open();
    CDlgRecurrence* page = sheet->RecurrencePage();
    Click(Get<QRadioButton>(page, "endByRadio"));
    EXPECT_TRUE(Get<QDateEdit>(page, "endByDateEdit")->isEnabled());
    // A daily pattern from 1 June, ended on 30 June.
    Get<QDateEdit>(page, "endByDateEdit")->setDate(QDate(2024, 6, 30));
    const int shown = Get<QSpinBox>(page, "endAfterSpin")->value();
    Ok(*sheet);
    EXPECT_EQ(event->m_NoEndDate, 0);
    EXPECT_EQ(event->m_PatternEndDate.DateOnly(), CPlannerTime(2024, 6, 30));
    // For End by, the count shown is stored negated; a negative count marks the stored end as a
    // date.
    EXPECT_EQ(event->m_Occurrences, -shown);
}

TEST_F(RecurrencePage, EndByKeepsThePickedDayWhateverCameBefore)
{
    const CPlannerTime june30(2024, 6, 30);
    const struct
    {
        const char* name;
        Pattern pattern;
        int noEnd;
        CPlannerTime storedEnd;
        bool leaveAndReturn; // the page stores itself when it is left
        QDate picked;        // not valid: the date shown is kept
        // The day on which the last occurrence must fall.
        CPlannerTime lastDay;
    } cases[] = {
        {"daily, no end, page left once", {0, 0, 1, 0, 0, 1, CPlannerTime(2024, 6, 1)}, 1, CPlannerTime(2024, 6, 12),
         true, QDate(2024, 6, 30), june30},
        {"monthly on the 30th, no end, page left once", {2, 0, 1, 30, 0, 1, CPlannerTime(2024, 1, 30)}, 1,
         CPlannerTime(2024, 6, 12), true, QDate(2024, 6, 30), june30},
        {"end stored at midnight, another day picked", {0, 0, 1, 0, 0, 1, CPlannerTime(2024, 6, 1)}, 0,
         CPlannerTime(2024, 6, 20), false, QDate(2024, 6, 30), june30},
        {"end stored at noon, same day kept", {0, 0, 1, 0, 0, 1, CPlannerTime(2024, 6, 1)}, 0,
         CPlannerTime(2024, 6, 30, 12, 0, 0), true, QDate(), june30},
        {"end stored at 08:00, same day kept", {0, 0, 1, 0, 0, 1, CPlannerTime(2024, 6, 1)}, 0,
         CPlannerTime(2024, 6, 30, 8, 0, 0), false, QDate(), CPlannerTime(2024, 6, 29)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Apply(c.pattern, *event);
        event->m_NoEndDate = c.noEnd;
        // Stored counts follow the two forms: 10 with no end, and a negative count for an End by
        // date.
        event->m_Occurrences = c.noEnd ? 10 : -5;
        event->m_PatternEndDate = c.storedEnd;
        auto sheet = Open();
        // Leaving the page and coming back makes the page store itself once, before End by is
        // chosen.
        if (c.leaveAndReturn) {
            sheet->Tabs()->setCurrentIndex(CEventSheet::kEventPage);
            dialogtest::Pump();
            sheet->Tabs()->setCurrentIndex(CEventSheet::kRecurrencePage);
            dialogtest::Pump();
        }
        CDlgRecurrence* page = sheet->RecurrencePage();
        // End by is clicked only if it is not already chosen, so a stored End by range is not
        // reset.
        if (!Get<QRadioButton>(page, "endByRadio")->isChecked())
            Click(Get<QRadioButton>(page, "endByRadio"));
        if (c.picked.isValid())
            Get<QDateEdit>(page, "endByDateEdit")->setDate(c.picked);
        Ok(*sheet);
        EXPECT_EQ(event->m_NoEndDate, 0);
        // With no date picked, the stored end is kept exactly, including its time of day.
        if (!c.picked.isValid()) {
            EXPECT_EQ(event->m_PatternEndDate, c.storedEnd) << "the stored end is kept as it was";
        }
        const std::vector<CPlannerTime> found = Occurrences(*event);
        ASSERT_FALSE(found.empty());
        // Occurrences fall at 09:00. An end at noon on 30 June still includes that day, while an
        // end at 08:00 makes 29 June the last day.
        EXPECT_EQ(found.back().DateOnly(), c.lastDay);
    }
}

TEST_F(RecurrencePage, OpensWithTheStoredRange)
{
    const struct
    {
        int noEnd;
        int occurrences;
        const char* radio;
        int count;
    } cases[] = {{1, 10, "noEndDateRadio", 10}, {0, 7, "endAfterRadio", 7}, {0, -4, "endByRadio", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        event->m_NoEndDate = c.noEnd;
        event->m_Occurrences = c.occurrences;
        event->m_PatternStartDate = CPlannerTime(2024, 3, 1);
        event->m_PatternEndDate = CPlannerTime(2024, 3, 29);
        auto sheet = Open();
        CDlgRecurrence* page = sheet->RecurrencePage();
        EXPECT_TRUE(Get<QRadioButton>(page, c.radio)->isChecked());
        // "End by" shows the count from the days: 28 days of a daily pattern.
        EXPECT_EQ(Get<QSpinBox>(page, "endAfterSpin")->value(), c.count < 0 ? 28 : c.count);
        // The start date field shows the pattern's stored start.
        EXPECT_EQ(Get<QDateEdit>(page, "startDateEdit")->date(), QDate(2024, 3, 1));
    }
}

TEST_F(RecurrencePage, TimesAndDuration)
{
    event->m_RecurrenceStartTime = CPlannerTime(2024, 3, 12, 9, 0, 0);
    event->m_RecurrenceEndTime = CPlannerTime(2024, 3, 12, 9, 40, 0);
    auto sheet = Open();
    CDlgRecurrence* page = sheet->RecurrencePage();
    auto* start = Get<QComboBox>(page, "startTimeCombo");
    auto* end = Get<QComboBox>(page, "endTimeCombo");
    auto* duration = Get<QComboBox>(page, "durationCombo");
    // Each time list shows the stored time of day as text.
    EXPECT_EQ(start->currentText(), QStringLiteral("09:00"));
    EXPECT_EQ(end->currentText(), QStringLiteral("09:40"));
    EXPECT_EQ(end->count(), 97) << "09:40 is inserted into the day's grid";
    EXPECT_EQ(duration->currentText(), QStringLiteral("1 hour 20 minutes"));
    // A duration of one day sets the end time back to the start's 09:00; two hours gives 11:00.
    Choose(duration, duration->findText(QStringLiteral("1 day")));
    EXPECT_EQ(end->currentText(), QStringLiteral("09:00"));
    Choose(duration, duration->findText(QStringLiteral("2 hours")));
    EXPECT_EQ(end->currentText(), QStringLiteral("11:00"));

    // One reply answers the refusal of 25:00; the prompt service records one question.
    prompt::CScriptedPrompts prompts({prompt::Reply {}});
    Type(start, QStringLiteral("25:00"));
    EXPECT_EQ(start->currentText(), QStringLiteral("09:00")) << "refused, the field keeps its value";
    EXPECT_EQ(prompt::CPromptService::Instance().Asked().size(), 1u);
    // Four digits with no colon are read as 07:30.
    Type(start, QStringLiteral("0730"));
    Ok(*sheet);
    EXPECT_EQ(event->m_RecurrenceStartTime, CPlannerTime(2024, 3, 12, 7, 30, 0));
    // After the start changed, the stored end stays at 11:00 and the duration at the 120 minutes
    // chosen.
    EXPECT_EQ(event->m_RecurrenceEndTime, CPlannerTime(2024, 3, 12, 11, 0, 0));
    EXPECT_EQ(event->m_RecurrenceDuration, 120);
}

TEST_F(RecurrencePage, ControlsFollowTheSharedRecurrenceFlag)
{
    // With recurrence off, the kind radios and the child page are disabled, while the recurrence
    // box itself stays enabled so it can be turned on.
    event->m_IsRecurring = 0;
    auto sheet = Open();
    CDlgRecurrence* page = sheet->RecurrencePage();
    EXPECT_FALSE(Get<QWidget>(page, "dailyRadio")->isEnabled());
    EXPECT_FALSE(page->Child()->isEnabled());
    EXPECT_TRUE(Get<QWidget>(page, "recurrenceCheck")->isEnabled());
    Click(Get<QCheckBox>(page, "recurrenceCheck"));
    EXPECT_TRUE(Get<QWidget>(page, "dailyRadio")->isEnabled());
    EXPECT_TRUE(page->Child()->isEnabled());

    // The Event page shows the same flag and, after the page was left, the
    // description of the pattern.
    Click(Get<QRadioButton>(page, "weeklyRadio"));
    sheet->Tabs()->setCurrentIndex(CEventSheet::kEventPage);
    dialogtest::Pump();
    EXPECT_TRUE(Get<QCheckBox>(sheet->EventPage(), "recurrenceCheck")->isChecked());
    EXPECT_TRUE(Get<QLabel>(sheet->EventPage(), "recurrenceDescriptionLabel")
                    ->text()
                    .startsWith(QStringLiteral("Recurrence: Occurs every 1 weeks on")));
    Ok(*sheet);
    EXPECT_EQ(event->m_IsRecurring, 1);
    EXPECT_EQ(event->m_RecurrenceType, kRecursWeekly);
}

TEST_F(RecurrencePage, DaysAreChosenByPositionInAnyLanguage)
{
    // The old LC_TIME setting is kept so that it can be restored; without a German locale the test
    // is skipped.
    const std::string old = std::setlocale(LC_TIME, nullptr);
    if (std::setlocale(LC_TIME, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no German locale";
    // Mask 2 with type 3 is the first Monday, so the day word combo shows the German name for
    // Monday.
    Apply({3, 2, 1, 1, 0, 1, CPlannerTime(2024, 1, 1)}, *event); // first Monday
    auto sheet = Open();
    CDlgRecurrence* page = sheet->RecurrencePage();
    auto* word = Get<QComboBox>(page->Child(), "dayWordCombo");
    EXPECT_EQ(word->currentText(), QStringLiteral("Montag"));
    // The day is picked by its German name, but the stored mask depends only on its position, 8
    // for Wednesday.
    word->setCurrentIndex(word->findText(QStringLiteral("Mittwoch")));
    Ok(*sheet);
    // The locale is restored before the stored fields are checked.
    std::setlocale(LC_TIME, old.c_str());
    EXPECT_EQ(event->m_DayOfWeekMask, 8) << "Wednesday";
    EXPECT_EQ(event->m_RecurrenceType, kRecursMonthNth);
}

TEST_F(RecurrencePage, AKindOutsideTheFourMakesNoChildPage)
{
    // Type 4 is not among the four kinds the page shows, so no child page exists and the current
    // kind is kNone.
    event->m_RecurrenceType = 4;
    auto sheet = Open();
    EXPECT_EQ(sheet->RecurrencePage()->Child(), nullptr);
    EXPECT_EQ(sheet->RecurrencePage()->CurrentKind(), CDlgRecurrence::kNone);
}
