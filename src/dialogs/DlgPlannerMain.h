#pragma once
// The "Planner" page: the configuration file's name, the events file's name
// (and browse), whether both live in one file, and the reminders switch.

#include "dialogs/PlannerPropertySheet.h"

struct CPropertiesState;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgPlannerMain : public CPlannerPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 89;

    explicit CDlgPlannerMain(CPropertiesState& state, QWidget* parent = nullptr);

    // "...": chooses the events file.
    void Browse();

protected:
    void OnLoad() override {}
    void OnActivate() override;
    bool OnStore() override;

private:
    void UpdateEnabling();

    CPropertiesState& m_State;
    QLineEdit* m_pFile = nullptr;
    QLineEdit* m_pEvents = nullptr;
    QLabel* m_pEventsLabel = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QCheckBox* m_pCombined = nullptr;
    QCheckBox* m_pReminders = nullptr;
    // The events path the page shows (expanded); Browse changes it.
    QString m_sEventsPath;
};
