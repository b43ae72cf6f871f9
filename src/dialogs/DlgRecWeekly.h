#pragma once
// The weekly details of a recurrence pattern, shown inside the "Recurrence" page.

#include "dialogs/DlgRecurrence.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

class CDlgRecWeekly : public CDlgRecChild
{
    Q_OBJECT
public:
    explicit CDlgRecWeekly(QWidget* parent = nullptr);
    void Load(const CPlannerAppointment& pattern) override;
    void Save(CPlannerAppointment& pattern) const override;

private:
    QSpinBox* m_pInterval = nullptr;
    QCheckBox* m_pDays[7] = {}; // index 0 Sunday
};
