#pragma once
// The "Layout" page: the planner's layouts and how each arranges the page
// (planner or calendar, columns, orientation, key, week start, weekend and
// hidden days, months, margins) and the texts in day cells.

#include "dialogs/PlannerPropertySheet.h"

#include <array>

struct CPropertiesState;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class CDlgLayoutGeneral : public CPlannerPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 92;

    explicit CDlgLayoutGeneral(CPropertiesState& state, QWidget* parent = nullptr);

    void NewLayout();
    void DeleteLayout();
    void EditMargins();

protected:
    void OnLoad() override {}
    void OnActivate() override;
    bool OnStore() override;

private:
    void Fill();
    void ReadLayout();
    bool WriteBack();
    bool RenameLayout();
    void ChooseLayout(int index);
    void UpdateSuffixLength();

    CPropertiesState& m_State;
    QLabel* m_pTitle = nullptr;
    QComboBox* m_pLayout = nullptr;
    QPushButton* m_pNew = nullptr;
    QPushButton* m_pDelete = nullptr;
    QRadioButton* m_pCalendar = nullptr;
    QRadioButton* m_pPlanner = nullptr;
    QRadioButton* m_pDays = nullptr;
    QRadioButton* m_pMonths = nullptr;
    QRadioButton* m_pPortrait = nullptr;
    QRadioButton* m_pLandscape = nullptr;
    std::array<QRadioButton*, 5> m_Key {};
    QComboBox* m_pStartDay = nullptr;
    std::array<QCheckBox*, 7> m_Weekend {}; // Sunday first
    std::array<QCheckBox*, 7> m_Hidden {};
    QCheckBox* m_pFit = nullptr;
    QSpinBox* m_pNumMonths = nullptr;
    QPushButton* m_pMargins = nullptr;
    QCheckBox* m_pClipLine = nullptr;
    QCheckBox* m_pClipRow = nullptr;
    QCheckBox* m_pWordWrap = nullptr;
    QCheckBox* m_pBlankLine = nullptr;
    QCheckBox* m_pNewLine = nullptr;
    QCheckBox* m_pShowTime = nullptr;
    QRadioButton* m_pAmPm = nullptr;
    QRadioButton* m_p24Hour = nullptr;
    QLineEdit* m_pSuffix = nullptr;
    QLabel* m_pSuffixLength = nullptr;
    // Margins as the dialog left them, stored with the page.
    std::array<int, 4> m_Margins {}; // left, right, top, bottom
};
