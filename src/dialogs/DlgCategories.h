#pragma once
// The "Categories" page of the event sheet: the event's categories in
// order, the planner's other categories, and the style and icon of one
// category (changed in the sheet's copy of the planner).

#include "dialogs/PlannerPropertySheet.h"

#include <string>

struct CEventSheetState;
class CCategory;
class CStyleSample;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CDlgCategories : public CPlannerPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 154;

    explicit CDlgCategories(CEventSheetState& state, QWidget* parent = nullptr);

    bool WarningShown() const;
    bool EditSelectedStyle();
    bool ChooseIcon();

protected:
    void OnLoad() override;
    bool OnStore() override;

private:
    void Fill();
    void MoveToEvent();
    void MoveToAvailable();
    void MoveSelected(int step);
    // The one category selected across both lists, or null.
    CCategory* SingleSelected() const;
    void UpdateDetails();
    void UpdateWarning();
    std::vector<std::string> EventList() const;

    CEventSheetState& m_State;
    QListWidget* m_pEvent = nullptr;
    QListWidget* m_pAvailable = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pRemove = nullptr;
    QPushButton* m_pUp = nullptr;
    QPushButton* m_pDown = nullptr;
    QComboBox* m_pStyle = nullptr;
    QPushButton* m_pStyleEdit = nullptr;
    QLineEdit* m_pIcon = nullptr;
    QPushButton* m_pIconBrowse = nullptr;
    CStyleSample* m_pSample = nullptr;
    QLabel* m_pWarning = nullptr;
    bool m_bFilling = false;
};
