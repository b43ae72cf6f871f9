#pragma once
// The "Appearance" page of the event sheet: how the event's label is drawn
// (image and text, style source, block size, its own style and icon) with
// an example of the result.

#include "dialogs/PlannerPropertySheet.h"

struct CEventSheetState;
class CStyleSample;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class CDlgEventFormat : public CPlannerPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 179;

    explicit CDlgEventFormat(CEventSheetState& state, QWidget* parent = nullptr);

    CStyleSample* Example() const { return m_pExample; }
    // "..." of the style: edits the style in the sheet's planner copy.
    bool EditSelectedStyle();
    bool ChooseIcon();

protected:
    void OnLoad() override;
    bool OnStore() override;
    void OnActivate() override;

private:
    void UpdateControls();
    void UpdateExample();

    CEventSheetState& m_State;
    QButtonGroup* m_pDisplayAs = nullptr;
    QButtonGroup* m_pTextSource = nullptr;
    QButtonGroup* m_pImageSource = nullptr;
    QComboBox* m_pBlock = nullptr;
    QCheckBox* m_pForceBlock = nullptr;
    QGroupBox* m_pStyleGroup = nullptr;
    QComboBox* m_pStyle = nullptr;
    QPushButton* m_pStyleEdit = nullptr;
    QGroupBox* m_pImageGroup = nullptr;
    QLineEdit* m_pIcon = nullptr;
    QPushButton* m_pIconBrowse = nullptr;
    CStyleSample* m_pExample = nullptr;
    QString m_sIconName;
};
