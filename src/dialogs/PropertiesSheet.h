#pragma once
// The planner properties sheet: "Planner", "Views", "Themes", "Layout" and
// "Layers" on a copy of the planner. Every page edits the copy only; the
// caller drops it on Cancel and takes it back on OK (with the maintenance
// actions the Layers page queued in it).

#include "dialogs/NameCheck.h"
#include "dialogs/PlannerPropertySheet.h"

#include <QString>

#include <string>

class CExtendedObArray;
class CPlannerData;
class CPlannerProperties;
class QComboBox;
class QLabel;

// What the pages of one properties sheet share.
struct CPropertiesState
{
    CPlannerProperties& planner;
    // The document's events, read by the Layers page's Rebuild; null when
    // the sheet has none (Rebuild then queues the rebuild for OK).
    const CPlannerData* events = nullptr;
    // The Themes page's style set (0 background, 1 categories) and the style
    // it selects when filled (-1 none); set by the opener and by the Layers
    // page's style button.
    int themeSet = 0;
    int themeStyle = -1;
};

class CDlgPlannerMain;
class CDlgPlannerGeneral;
class CDlgThemeGeneral;
class CDlgLayoutGeneral;
class CDlgLayers;

class CPropertiesSheet : public CPlannerPropertySheet
{
    Q_OBJECT
public:
    enum Pages { kPlannerPage = 0, kViewsPage = 1, kThemesPage = 2, kLayoutPage = 3, kLayersPage = 4 };

    // startPage -1: the page last shown in this run. themeSet and themeStyle
    // preset the Themes page (style set 0 or 1, style index or -1).
    CPropertiesSheet(CPlannerProperties& planner, int startPage, int themeSet, int themeStyle,
                     const CPlannerData* events = nullptr, QWidget* parent = nullptr);
    ~CPropertiesSheet() override;

    static int LastPage();
    static void SetLastPage(int page);

    CPropertiesState& State() { return m_State; }
    CDlgPlannerMain* PlannerPage() const { return m_pMain; }
    CDlgPlannerGeneral* ViewsPage() const { return m_pViews; }
    CDlgThemeGeneral* ThemesPage() const { return m_pThemes; }
    CDlgLayoutGeneral* LayoutPage() const { return m_pLayout; }
    CDlgLayers* LayersPage() const { return m_pLayers; }

    // The Layers page's style button: the Themes page on the category
    // styles with that style selected.
    void ShowThemeStyle(int styleIndex);

    void done(int result) override;

private:
    CPropertiesState m_State;
    CDlgPlannerMain* m_pMain = nullptr;
    CDlgPlannerGeneral* m_pViews = nullptr;
    CDlgThemeGeneral* m_pThemes = nullptr;
    CDlgLayoutGeneral* m_pLayout = nullptr;
    CDlgLayers* m_pLayers = nullptr;
};

namespace propsheet {

// Runs the sheet modally on planner (a copy the caller owns); true on OK.
bool EditProperties(QWidget* parent, CPlannerProperties& planner, int startPage, int themeSet, int themeStyle,
                    const CPlannerData* events = nullptr);

// --- what the pages share

// The sheet a page sits in, or null before it is added.
CPropertiesSheet* SheetOf(const QWidget* page);

// "New %d" with the list's count after adding, counted on while that name
// is taken, so a new record never shares its name.
std::string NewName(const CExtendedObArray& list);

// The editable combo that picks and names the record a page edits. It
// completes nothing: a name typed is the name meant.
QComboBox* RecordCombo(QWidget* page, const char* objectName, const QString& accessibleName);

// Refills an editable record combo with the names of list and selects
// current (-1: nothing, empty text).
void FillNames(QComboBox* combo, const CExtendedObArray& list, int current);

// The bold line at the top of a page ("View: '%s'" or "Empty").
QLabel* TitleLabel(QWidget* page);
void SetTitle(QLabel* title, const char* format, const std::string* name);

// Renames the record at index of list to the combo's text when that differs
// and the name passes the checks; a refused name puts the old one back in
// the combo. True when the record keeps a valid name (renamed or not);
// renamed tells whether it changed, with the old name in oldName.
bool RenameFromCombo(QWidget* page, QComboBox* combo, CExtendedObArray& list, int index, namecheck::Kind kind,
                     bool* renamed = nullptr, std::string* oldName = nullptr);

// "There must be at least 1 <what>!" when the combo holds one entry or none;
// otherwise "Delete <askWhat> '<combo text>' Are you sure?". True when the
// user confirmed.
bool ConfirmDelete(QWidget* page, QComboBox* combo, const char* what, const char* askWhat);

} // namespace propsheet
