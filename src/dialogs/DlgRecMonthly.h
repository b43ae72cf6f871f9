/*
 * Declares the monthly page of the recurrence editor, a CDlgRecChild with the Load and Save pair
 * the Recurrence page calls. Shown holds one reading of its controls, made by Current. The static
 * Write puts such a reading into a pattern's fields, and m_Loaded keeps one reading.
 */
#pragma once
// The monthly details of a recurrence pattern, shown inside the "Recurrence" page.

#include "dialogs/DlgRecurrence.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

class CDlgRecMonthly : public CDlgRecChild
{
    Q_OBJECT
public:
    explicit CDlgRecMonthly(QWidget* parent = nullptr);
    void Load(const CPlannerAppointment& pattern) override;
    void Save(CPlannerAppointment& pattern) const override;

private:
    // What the controls show.
    struct Shown
    {
        bool nth = false;
        int dayOfMonth = 1;
        int dayInterval = 1;
        int theInterval = 1;
        int instance = 0;
        int dayWord = 0;
    };
    Shown Current() const;
    static void Write(const Shown& shown, CPlannerAppointment& pattern);

    Shown m_Loaded;
    QRadioButton* m_pDay = nullptr;
    QRadioButton* m_pThe = nullptr;
    QSpinBox* m_pDayOfMonth = nullptr;
    QSpinBox* m_pDayInterval = nullptr;
    QComboBox* m_pInstance = nullptr;
    QComboBox* m_pDayWord = nullptr;
    QSpinBox* m_pTheInterval = nullptr;
};
