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
    m_pDayInterval->setValue(pattern.m_Interval);
    m_pTheInterval->setValue(pattern.m_Interval);
    m_pDayOfMonth->setValue(pattern.m_DayOfMonth);
    (pattern.m_RecurrenceType == kRecursMonthNth ? m_pThe : m_pDay)->setChecked(true);
    SelectClamped(m_pInstance, pattern.m_Instance - 1);
    SelectClamped(m_pDayWord, CDlgRecurrence::DayWordIndexOf(pattern.m_DayOfWeekMask));
}

void CDlgRecMonthly::Save(CPlannerAppointment& pattern) const
{
    const bool nth = m_pThe->isChecked();
    pattern.m_Interval = nth ? m_pTheInterval->value() : m_pDayInterval->value();
    pattern.m_DayOfMonth = m_pDayOfMonth->value();
    pattern.m_RecurrenceType = nth ? kRecursMonthNth : kRecursMonthly;
    if (nth)
        pattern.m_Instance = m_pInstance->currentIndex() + 1;
    pattern.m_DayOfWeekMask = CDlgRecurrence::MaskOfDayWord(m_pDayWord->currentIndex());
}
