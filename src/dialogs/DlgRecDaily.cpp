/*
 * Shows the daily recurrence details: "Every N day(s)" or "Every weekday", chosen with two radios
 * in a button group. Load fills the controls from a pattern and keeps what they then show in
 * m_Loaded. Save hands WriteBack a writer, which uses either that snapshot or the current
 * controls. Any click or spin change emits Changed.
 */
#include "dialogs/DlgRecDaily.h"

#include "dialogs/RecChildParts.h"
#include "planner/PlannerAppointment.h"
#include "planner/RecurrenceKinds.h"

#include <QButtonGroup>
#include <QGridLayout>

using namespace recparts;

CDlgRecDaily::CDlgRecDaily(QWidget* parent) : CDlgRecChild(parent)
{
    setObjectName(QStringLiteral("DlgRecDaily"));
    m_pEvery = Radio(this, "Every", "everyRadio");
    m_pInterval = Spin(this, "intervalSpin", "Days between occurrences", 1, 999);
    m_pEveryWeekday = Radio(this, "Every weekday", "everyWeekdayRadio");
    auto* group = new QButtonGroup(this);
    group->addButton(m_pEvery);
    group->addButton(m_pEveryWeekday);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pEvery, 0, 0);
    grid->addWidget(m_pInterval, 0, 1);
    grid->addWidget(Text(this, "day(s)", "daysLabel"), 0, 2);
    grid->addWidget(m_pEveryWeekday, 1, 0, 1, 3);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(2, 1);
    connect(group, &QButtonGroup::buttonClicked, this, &CDlgRecChild::Changed);
    connect(m_pInterval, &QSpinBox::valueChanged, this, &CDlgRecChild::Changed);
}

void CDlgRecDaily::Load(const CPlannerAppointment& pattern)
{
    Loaded(pattern, CDlgRecurrence::kDaily);
    // The spin starts at 1, so an interval of 0 or less shows as 1.
    m_pInterval->setValue(std::max(pattern.m_Interval, 1));
    // Weekdays are shown only when the mask is exactly the weekday mask and the interval is at
    // most 1. A weekday mask with interval 3 shows "Every 3 day(s)".
    const bool weekdays = pattern.m_DayOfWeekMask == kDayMaskWeekdays && pattern.m_Interval <= 1;
    (weekdays ? m_pEveryWeekday : m_pEvery)->setChecked(true);
    // The snapshot is taken after the controls are set, so it holds what they show and not the raw
    // pattern.
    m_Loaded = Current();
}

CDlgRecDaily::Shown CDlgRecDaily::Current() const
{
    return {m_pEveryWeekday->isChecked(), m_pInterval->value()};
}

void CDlgRecDaily::Write(const Shown& shown, CPlannerAppointment& pattern)
{
    // "Every weekday" forces the interval to 1. Otherwise any day counts, so the interval alone
    // spaces the occurrences.
    if (shown.weekdays) {
        pattern.m_Interval = 1;
        pattern.m_DayOfWeekMask = kDayMaskWeekdays;
    } else {
        pattern.m_Interval = shown.interval;
        pattern.m_DayOfWeekMask = kDayMaskAnyDay;
    }
}

void CDlgRecDaily::Save(CPlannerAppointment& pattern) const
{
    // WriteBack passes whether to write the loaded snapshot; either way Write converts it into the
    // pattern.
    WriteBack([this](CPlannerAppointment& p, bool loaded) { Write(loaded ? m_Loaded : Current(), p); }, pattern);
}
