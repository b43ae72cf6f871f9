#pragma once
// The yearly details of a recurrence pattern, shown inside the "Recurrence" page.

#include "dialogs/DlgRecurrence.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

class CDlgRecYearly : public CDlgRecChild
{
    Q_OBJECT
public:
    explicit CDlgRecYearly(QWidget* parent = nullptr);
    void Load(const CPlannerAppointment& pattern) override;
    void Save(CPlannerAppointment& pattern) const override;

private:
    // What the controls show.
    struct Shown
    {
        bool nth = false;
        int month = 0;
        int theMonth = 0;
        int dayOfMonth = 1;
        int instance = 0;
        int dayWord = 0;
        bool everyClicked = false;
    };
    Shown Current() const;
    static void Write(const Shown& shown, CPlannerAppointment& pattern);

    Shown m_Loaded;
    QRadioButton* m_pEvery = nullptr;
    QRadioButton* m_pThe = nullptr;
    QComboBox* m_pMonth = nullptr;
    QSpinBox* m_pDayOfMonth = nullptr;
    QComboBox* m_pInstance = nullptr;
    QComboBox* m_pDayWord = nullptr;
    QComboBox* m_pTheMonth = nullptr;
    // "Every" clicked: the pattern repeats every 12 months.
    bool m_bEveryClicked = false;
};
