/*
 * Builds the yearly page, where two exclusive radios choose either a fixed month and day ("Every")
 * or an nth day word of a month ("The"). Load fills both rows from the pattern and snapshots the
 * controls. Save sends that snapshot and the live controls through Write into WriteBack, which
 * keeps the fields the user did not change.
 */
#include "dialogs/DlgRecYearly.h"

#include "dialogs/RecChildParts.h"
#include "planner/PlannerAppointment.h"
#include "planner/RecurrenceKinds.h"

#include <QButtonGroup>
#include <QGridLayout>

using namespace recparts;

namespace {

// Index 0 is January, matching the month number minus one that Load and Write use.
QStringList MonthNames()
{
    QStringList names;
    for (int m = 1; m <= 12; ++m)
        names << CDlgRecurrence::MonthName(m);
    return names;
}

} // namespace

CDlgRecYearly::CDlgRecYearly(QWidget* parent) : CDlgRecChild(parent)
{
    setObjectName(QStringLiteral("DlgRecYearly"));
    m_pEvery = Radio(this, "Every", "everyRadio");
    m_pMonth = List(this, "monthCombo", "Month", MonthNames());
    m_pDayOfMonth = Spin(this, "dayOfMonthSpin", "Day of the month", 1, 31);
    m_pThe = Radio(this, "The", "theRadio");
    m_pInstance = List(this, "instanceCombo", "Which day", CDlgRecurrence::InstanceWords());
    m_pDayWord = List(this, "dayWordCombo", "Day", CDlgRecurrence::DayWords());
    m_pTheMonth = List(this, "theMonthCombo", "Month", MonthNames());
    auto* group = new QButtonGroup(this);
    group->addButton(m_pEvery);
    group->addButton(m_pThe);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pEvery, 0, 0);
    grid->addWidget(m_pMonth, 0, 1);
    grid->addWidget(m_pDayOfMonth, 0, 2);
    grid->addWidget(m_pThe, 1, 0);
    grid->addWidget(m_pInstance, 1, 1);
    grid->addWidget(m_pDayWord, 1, 2);
    grid->addWidget(Text(this, "of", "ofLabel"), 1, 3);
    grid->addWidget(m_pTheMonth, 1, 4);
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(2, 1);
    connect(group, &QButtonGroup::buttonClicked, this, &CDlgRecChild::Changed);
    // Set on any click and never cleared in this page, so a later switch to "The" still makes
    // Write set the 12-month interval.
    connect(m_pEvery, &QRadioButton::clicked, this, [this] { m_bEveryClicked = true; });
    connect(m_pDayOfMonth, &QSpinBox::valueChanged, this, &CDlgRecChild::Changed);
    for (QComboBox* combo : {m_pMonth, m_pInstance, m_pDayWord, m_pTheMonth})
        connect(combo, &QComboBox::currentIndexChanged, this, &CDlgRecChild::Changed);
}

void CDlgRecYearly::Load(const CPlannerAppointment& pattern)
{
    Loaded(pattern, CDlgRecurrence::kYearly);
    // A month outside 1–12 selects January in both month lists.
    const int month = pattern.m_MonthOfYear >= 1 && pattern.m_MonthOfYear <= 12 ? pattern.m_MonthOfYear - 1 : 0;
    m_pMonth->setCurrentIndex(month);
    m_pTheMonth->setCurrentIndex(month);
    // The day is clamped into 1–31. Next, only a kRecursYearly type checks Every, and any other
    // type, nth or not, checks The.
    m_pDayOfMonth->setValue(std::clamp(pattern.m_DayOfMonth, 1, 31));
    (pattern.m_RecurrenceType == kRecursYearly ? m_pEvery : m_pThe)->setChecked(true);
    // A stored instance of 1 selects the first word, index 0.
    SelectClamped(m_pInstance, pattern.m_Instance - 1);
    SelectOrNone(m_pDayWord, CDlgRecurrence::DayWordIndexOf(pattern.m_DayOfWeekMask));
    m_Loaded = Current();
}

CDlgRecYearly::Shown CDlgRecYearly::Current() const
{
    // The values follow the order of Shown's fields: nth, month, theMonth, dayOfMonth, instance,
    // dayWord, everyClicked.
    return {m_pThe->isChecked(),    m_pMonth->currentIndex(),    m_pTheMonth->currentIndex(),
            m_pDayOfMonth->value(), m_pInstance->currentIndex(), m_pDayWord->currentIndex(),
            m_bEveryClicked};
}

void CDlgRecYearly::Write(const Shown& shown, CPlannerAppointment& pattern)
{
    // The month comes from the row of the checked radio, so index 2 in the chosen row stores 3.
    pattern.m_MonthOfYear = (shown.nth ? shown.theMonth : shown.month) + 1;
    pattern.m_DayOfMonth = std::clamp(shown.dayOfMonth, 1, 31);
    pattern.m_RecurrenceType = shown.nth ? kRecursYearNth : kRecursYearly;
    // An Every pattern keeps its stored instance.
    if (shown.nth)
        pattern.m_Instance = shown.instance + 1;
    if (shown.everyClicked)
        pattern.m_Interval = 12;
    // Written for both rows, so an Every pattern also takes the mask of the selected day word.
    pattern.m_DayOfWeekMask = CDlgRecurrence::MaskOfDayWord(shown.dayWord);
}

void CDlgRecYearly::Save(CPlannerAppointment& pattern) const
{
    WriteBack([this](CPlannerAppointment& p, bool loaded) { Write(loaded ? m_Loaded : Current(), p); }, pattern);
}
