#pragma once
// The "Themes" page: the planner's themes, the two sets of styles of the
// current one (background items and category styles), each style's font
// and colours, grey icons, and copying a whole set from another theme.

#include "dialogs/PlannerPropertySheet.h"
#include "planner/ThemeFont.h"

#include <vector>

struct CPropertiesState;
class CColourPicker;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class CDlgThemeGeneral : public CPlannerPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 91;

    explicit CDlgThemeGeneral(CPropertiesState& state, QWidget* parent = nullptr);

    void NewTheme();
    void DeleteTheme();
    void CopyStyles();
    void ChooseFont();
    // Switches the shown set (0 background, 1 categories).
    void ShowSet(int set);
    // Selects the style at position i of the list (-1: none).
    void SelectStyle(int i);
    int SelectedStyle() const { return m_iSelected; }
    // The styles as edited, in the shown set's order.
    const std::vector<CThemeFont>& Working() const { return m_Work; }

protected:
    void OnLoad() override {}
    void OnActivate() override;
    bool OnStore() override;

private:
    void Fill();
    void FillStyles();
    void UpdateLine(int i);
    void ShowDetails();
    bool WriteBack();
    bool RenameTheme();
    void ChooseTheme(int index);
    void SetColour(bool fore, const QColor& colour);

    CPropertiesState& m_State;
    std::vector<CThemeFont> m_Work;
    int m_iSelected = -1;
    // The set the working list was built from.
    int m_iWorkSet = -1;
    QLabel* m_pTitle = nullptr;
    QComboBox* m_pTheme = nullptr;
    QPushButton* m_pNew = nullptr;
    QPushButton* m_pDelete = nullptr;
    QRadioButton* m_pBackground = nullptr;
    QRadioButton* m_pCategories = nullptr;
    QRadioButton* m_pColour = nullptr;
    QRadioButton* m_pGray = nullptr;
    QTreeWidget* m_pStyles = nullptr;
    QLabel* m_pItem = nullptr;
    QLabel* m_pFont = nullptr;
    QPushButton* m_pFontButton = nullptr;
    CColourPicker* m_pFore = nullptr;
    CColourPicker* m_pBack = nullptr;
    QCheckBox* m_pTransparent = nullptr;
    QPushButton* m_pCopy = nullptr;
};
