#pragma once
// The new-planner wizard ("Create New Planner"): choose one of the shipped
// templates, name the planner file, and keep the events in it or in an
// events file of their own. It never overwrites a file that exists: the
// planner's name is made unique, and an events file that exists is either
// read (the user agrees) or a new one is named.

#include <QWizard>
#include <QWizardPage>

class CPlannerProperties;
class CPlannerTemplate;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgNewPlanner1 : public QWizardPage
{
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 50;

    explicit CDlgNewPlanner1(CPlannerTemplate& templates, QWidget* parent = nullptr);

    bool Combined() const;
    // The working paths (expanded).
    const QString& ConfigPath() const { return m_sConfig; }
    const QString& EventsPath() const { return m_sEvents; }

    void ChooseTemplate(int index);
    // The name edit left: the typed name becomes the file name.
    void TakeName();
    void Browse();

    void initializePage() override;
    bool validatePage() override;

private:
    void ReadTemplate();
    void UpdateEnabling();
    void ShowPaths();

    CPlannerTemplate& m_Templates;
    QString m_sConfig;
    QString m_sEvents;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pEvents = nullptr;
    QLabel* m_pEventsLabel = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QCheckBox* m_pCombined = nullptr;
    QComboBox* m_pTemplate = nullptr;
    QLabel* m_pDescription = nullptr;
};

class CNewPlannerPropertySheet : public QWizard
{
    Q_OBJECT
public:
    explicit CNewPlannerPropertySheet(CPlannerTemplate& templates, QWidget* parent = nullptr);

    CDlgNewPlanner1* Page() const { return m_pPage; }

private:
    CDlgNewPlanner1* m_pPage = nullptr;
};

namespace newplanner {

// Runs the wizard over the shipped templates and, on Finish, rebuilds
// prototype (and the events bound to it) as the new planner. False when
// cancelled or when the templates or a chosen events file cannot be read
// (the user was told why); prototype is then left as it was.
bool RunWizard(QWidget* parent, CPlannerProperties& prototype);

} // namespace newplanner
