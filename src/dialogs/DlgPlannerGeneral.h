#pragma once
// The "Views" page: the planner's views in order, each with its theme,
// layout and layer set, its start day, shading, images, label styles and
// today mark.

#include "dialogs/PlannerPropertySheet.h"

struct CPropertiesState;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

class CDlgPlannerGeneral : public CPlannerPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 90;

    explicit CDlgPlannerGeneral(CPropertiesState& state, QWidget* parent = nullptr);

    void NewView();
    void DeleteView();
    // Moves the current view by step places (negative: earlier).
    void MoveView(int step);

protected:
    void OnLoad() override {}
    void OnActivate() override;
    bool OnStore() override;

private:
    void Fill();
    void ReadView();
    bool WriteView();
    void ChooseView(int index);
    bool RenameView();
    void OnSpin(int value);

    CPropertiesState& m_State;
    QLabel* m_pTitle = nullptr;
    QLabel* m_pViewLabel = nullptr;
    QComboBox* m_pView = nullptr;
    QSpinBox* m_pOrder = nullptr;
    QPushButton* m_pNew = nullptr;
    QPushButton* m_pDelete = nullptr;
    QComboBox* m_pTheme = nullptr;
    QComboBox* m_pLayout = nullptr;
    QComboBox* m_pLayerSet = nullptr;
    QRadioButton* m_pAutomatic = nullptr;
    QRadioButton* m_pManual = nullptr;
    QDateEdit* m_pDate = nullptr;
    QCheckBox* m_pShading = nullptr;
    QRadioButton* m_pHatch = nullptr;
    QRadioButton* m_pGrey = nullptr;
    QCheckBox* m_pImages = nullptr;
    QCheckBox* m_pLabelStyles = nullptr;
    QCheckBox* m_pToday = nullptr;
    int m_iSpin = 0;
};
