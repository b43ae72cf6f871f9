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
    // What the controls show.
    struct Shown
    {
        int days = 0; // the ticked days' bits
        int interval = 1;
    };
    Shown Current() const;
    static void Write(const Shown& shown, CPlannerAppointment& pattern);

    Shown m_Loaded;
    QSpinBox* m_pInterval = nullptr;
    QCheckBox* m_pDays[7] = {}; // index 0 Sunday
};
