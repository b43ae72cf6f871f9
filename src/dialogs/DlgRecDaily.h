#pragma once
// The daily details of a recurrence pattern, shown inside the "Recurrence" page.

#include "dialogs/DlgRecurrence.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

class CDlgRecDaily : public CDlgRecChild
{
    Q_OBJECT
public:
    explicit CDlgRecDaily(QWidget* parent = nullptr);
    void Load(const CPlannerAppointment& pattern) override;
    void Save(CPlannerAppointment& pattern) const override;

private:
    // What the controls show.
    struct Shown
    {
        bool weekdays = false;
        int interval = 1;
    };
    Shown Current() const;
    static void Write(const Shown& shown, CPlannerAppointment& pattern);

    Shown m_Loaded;
    QRadioButton* m_pEvery = nullptr;
    QRadioButton* m_pEveryWeekday = nullptr;
    QSpinBox* m_pInterval = nullptr;
};
