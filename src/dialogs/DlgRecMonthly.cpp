/*
 * Shows the monthly recurrence details: either "Day D of every N month(s)" or "The instance
 * weekday of every N month(s)", chosen with two radios. Each row has its own interval spin. Load
 * fills both rows from one pattern and snapshots the controls into m_Loaded. Save passes WriteBack
 * a writer that turns either the snapshot or the current controls into the pattern. Every radio,
 * spin and combo change emits Changed.
 */
#include "dialogs/DlgRecMonthly.h"

#include "dialogs/RecChildParts.h"
#include "planner/PlannerAppointment.h"
#include "planner/RecurrenceKinds.h"

#include <QButtonGroup>
#include <QGridLayout>

using namespace recparts;

CDlgRecMonthly::CDlgRecMonthly(QWidget* parent) : CDlgRecChild(parent)
{
    setObjectName(QStringLiteral("DlgRecMonthly"));
    m_pDay = Radio(this, "Day", "dayRadio");
    m_pDayOfMonth = Spin(this, "dayOfMonthSpin", "Day of the month", 1, 31);
    m_pDayInterval = Spin(this, "dayIntervalSpin", "Months between occurrences", 1, 999);
    m_pThe = Radio(this, "The", "theRadio");
    m_pInstance = List(this, "instanceCombo", "Which day", CDlgRecurrence::InstanceWords());
    m_pDayWord = List(this, "dayWordCombo", "Day", CDlgRecurrence::DayWords());
    m_pTheInterval = Spin(this, "theIntervalSpin", "Months between occurrences", 1, 999);
    auto* group = new QButtonGroup(this);
    group->addButton(m_pDay);
    group->addButton(m_pThe);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pDay, 0, 0);
    grid->addWidget(m_pDayOfMonth, 0, 1);
    grid->addWidget(Text(this, "of every", "dayOfEveryLabel"), 0, 3);
    grid->addWidget(m_pDayInterval, 0, 4);
    grid->addWidget(Text(this, "month(s)", "dayMonthsLabel"), 0, 5);
    grid->addWidget(m_pThe, 1, 0);
    grid->addWidget(m_pInstance, 1, 1);
    grid->addWidget(m_pDayWord, 1, 2);
    grid->addWidget(Text(this, "of every", "theOfEveryLabel"), 1, 3);
    grid->addWidget(m_pTheInterval, 1, 4);
    grid->addWidget(Text(this, "month(s)", "theMonthsLabel"), 1, 5);
    grid->setColumnStretch(6, 1);
    grid->setRowStretch(2, 1);
    connect(group, &QButtonGroup::buttonClicked, this, &CDlgRecChild::Changed);
    for (QSpinBox* spin : {m_pDayOfMonth, m_pDayInterval, m_pTheInterval})
        connect(spin, &QSpinBox::valueChanged, this, &CDlgRecChild::Changed);
    for (QComboBox* combo : {m_pInstance, m_pDayWord})
        connect(combo, &QComboBox::currentIndexChanged, this, &CDlgRecChild::Changed);
}

void CDlgRecMonthly::Load(const CPlannerAppointment& pattern)
{
    Loaded(pattern, CDlgRecurrence::kMonthly);
    // Both interval spins get the pattern's interval, so switching rows keeps it. The spins' range
    // is 1 to 999.
    m_pDayInterval->setValue(pattern.m_Interval);
    m_pTheInterval->setValue(pattern.m_Interval);
    m_pDayOfMonth->setValue(pattern.m_DayOfMonth);
    (pattern.m_RecurrenceType == kRecursMonthNth ? m_pThe : m_pDay)->setChecked(true);
    // The pattern counts instances from 1 and the combo from 0, so instance 2 selects index 1.
    SelectClamped(m_pInstance, pattern.m_Instance - 1);
    SelectOrNone(m_pDayWord, CDlgRecurrence::DayWordIndexOf(pattern.m_DayOfWeekMask));
    m_Loaded = Current();
}

CDlgRecMonthly::Shown CDlgRecMonthly::Current() const
{
    return {m_pThe->isChecked(),     m_pDayOfMonth->value(),      m_pDayInterval->value(),
            m_pTheInterval->value(), m_pInstance->currentIndex(), m_pDayWord->currentIndex()};
}

void CDlgRecMonthly::Write(const Shown& shown, CPlannerAppointment& pattern)
{
    // The interval is taken from the spin on the chosen row.
    pattern.m_Interval = shown.nth ? shown.theInterval : shown.dayInterval;
    pattern.m_DayOfMonth = shown.dayOfMonth;
    pattern.m_RecurrenceType = shown.nth ? kRecursMonthNth : kRecursMonthly;
    // The day of month is written in both modes, but the instance is written only in nth mode; a
    // "Day" save leaves the pattern's instance untouched.
    if (shown.nth)
        pattern.m_Instance = shown.instance + 1;
    // The mask comes from the day-word combo in both modes.
    pattern.m_DayOfWeekMask = CDlgRecurrence::MaskOfDayWord(shown.dayWord);
}

void CDlgRecMonthly::Save(CPlannerAppointment& pattern) const
{
    // Works as in the daily page: WriteBack chooses between the loaded snapshot and the live
    // controls.
    WriteBack([this](CPlannerAppointment& p, bool loaded) { Write(loaded ? m_Loaded : Current(), p); }, pattern);
}
