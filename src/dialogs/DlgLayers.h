#pragma once
// The "Layers" page: the planner's layer sets (which categories each shows,
// and its default category) and the master category list: style, icon and
// key of each category, and the actions Add, Rename, Remove, Combine, Purge
// and Rebuild. Rename, Combine and Purge also change events: they queue
// maintenance actions that run when the sheet's planner is taken on OK.

#include "dialogs/PlannerPropertySheet.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct CPropertiesState;
class CCategory;
class CCategoryGridList;
class CPlannerProperties;
class CStyleSample;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgLayers : public CPlannerPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 84;

    explicit CDlgLayers(CPropertiesState& state, QWidget* parent = nullptr);

    void NewLayerSet();
    void DeleteLayerSet();
    void AddCategory();
    void RenameCategories();
    void RemoveCategories();
    void CombineCategories();
    void PurgeCategories();
    void RebuildCategories();
    void AutoStyles();
    void ChooseIcon();
    void EditStyle();

    // Queues "<verb> [\"<head>\"] \"<a|b|...>\"" as as many actions as it
    // takes for no line to exceed the action buffer; names are never cut.
    static void QueueListAction(CPlannerProperties& planner, const char* verb, const std::string* head,
                                const std::vector<std::string>& names);

protected:
    void OnLoad() override {}
    void OnActivate() override;
    bool OnStore() override;

private:
    struct Entry
    {
        std::string name;
        bool selected = false;
    };

    void Read();
    bool WriteBack();
    void Fill();
    void FillDefault();
    void ShowDetails();
    bool RenameLayerSet();
    void ChooseLayerSet(int index);
    CCategory* Focused() const;
    // The highlighted categories' names, first to last.
    std::vector<std::string> Highlighted() const;
    // The category name dialog: a new name (old empty) or a rename of old;
    // the name stored, or nothing when cancelled.
    std::optional<std::string> EditName(const std::string& old);
    // Store the working list, change every layer set, read it again.
    void ForEachLayerSet(const std::function<void(class CPlannerProfile&)>& change);

    CPropertiesState& m_State;
    std::vector<Entry> m_Entries;
    std::string m_sDefault;
    int m_iFocus = -1;
    bool m_bFilling = false;

    QLabel* m_pTitle = nullptr;
    QComboBox* m_pLayerSet = nullptr;
    QPushButton* m_pNew = nullptr;
    QPushButton* m_pDelete = nullptr;
    CCategoryGridList* m_pList = nullptr;
    CStyleSample* m_pStyleName = nullptr;
    QComboBox* m_pStyle = nullptr;
    QPushButton* m_pStyleEdit = nullptr;
    QPushButton* m_pAuto = nullptr;
    QLineEdit* m_pIcon = nullptr;
    QLabel* m_pIconPicture = nullptr;
    QPushButton* m_pIconBrowse = nullptr;
    QCheckBox* m_pShowOnKey = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pRename = nullptr;
    QPushButton* m_pRemove = nullptr;
    QPushButton* m_pCombine = nullptr;
    QPushButton* m_pPurge = nullptr;
    QPushButton* m_pRebuild = nullptr;
    QComboBox* m_pDefault = nullptr;
};
