/*
 * Builds the planner properties sheet from five pages that share one state object, plus helpers
 * those pages use for their lists of records. The sheet opens on the requested page, or on the one
 * left active when a sheet last closed in this process, and writes the active page back to
 * g_lastPage on every close. The propsheet helpers fill, rename and confirm deletion of
 * file-object records through editable combo boxes, and make a free "New n" name for an addition.
 */
#include "dialogs/PropertiesSheet.h"

#include "dialogs/Accessibility.h"
#include "dialogs/DialogParts.h"
#include "dialogs/DlgLayers.h"
#include "dialogs/DlgLayoutGeneral.h"
#include "dialogs/DlgPlannerGeneral.h"
#include "dialogs/DlgPlannerMain.h"
#include "dialogs/DlgThemeGeneral.h"
#include "dialogs/PromptService.h"
#include "foundation/StringParser.h"
#include "planner/FileObject.h"
#include "planner/PlannerProperties.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Lives for the whole process: done writes it on every close, and a negative start page reads it.
int g_lastPage = CPropertiesSheet::kPlannerPage;

} // namespace

CPropertiesSheet::CPropertiesSheet(CPlannerProperties& planner, int startPage, int themeSet, int themeStyle,
                                   const CPlannerData* events, QWidget* parent)
    : CPlannerPropertySheet(QStringLiteral("Tavora"), parent), m_State {planner, events, themeSet, themeStyle}
{
    setObjectName(QStringLiteral("PlannerPropertySheet"));
    // Any theme set other than 1 is taken as 0.
    if (m_State.themeSet != 1)
        m_State.themeSet = 0;
    // Pages get the shared state and no parent; AddPage puts them into the tab widget, which
    // reparents them.
    m_pMain = new CDlgPlannerMain(m_State);
    m_pViews = new CDlgPlannerGeneral(m_State);
    m_pThemes = new CDlgThemeGeneral(m_State);
    m_pLayout = new CDlgLayoutGeneral(m_State);
    m_pLayers = new CDlgLayers(m_State);
    AddPage(m_pMain);
    AddPage(m_pViews);
    AddPage(m_pThemes);
    AddPage(m_pLayout);
    AddPage(m_pLayers);
    if (startPage < 0)
        startPage = g_lastPage;
    // A requested or remembered page out of range falls back to the planner page.
    if (startPage < 0 || startPage >= PageCount())
        startPage = kPlannerPage;
    (void)SetActivePage(startPage);
    a11y::NameControls(this);
    // At least 640 by 520, larger when the pages ask for more.
    resize(sizeHint().expandedTo(QSize(640, 520)));
}

CPropertiesSheet::~CPropertiesSheet() = default;

int CPropertiesSheet::LastPage()
{
    return g_lastPage;
}

void CPropertiesSheet::SetLastPage(int page)
{
    g_lastPage = page;
}

void CPropertiesSheet::ShowThemeStyle(int styleIndex)
{
    // The state is changed before the themes page is requested; if the page being left refuses to
    // store, the sheet stays where it was.
    m_State.themeSet = 1;
    m_State.themeStyle = styleIndex;
    (void)SetActivePage(kThemesPage);
}

void CPropertiesSheet::done(int result)
{
    // Runs for OK and Cancel alike, so the next sheet opens on this page either way.
    g_lastPage = ActiveIndex();
    CPlannerPropertySheet::done(result);
}

namespace propsheet {

bool EditProperties(QWidget* parent, CPlannerProperties& planner, int startPage, int themeSet, int themeStyle,
                    const CPlannerData* events)
{
    CPropertiesSheet sheet(planner, startPage, themeSet, themeStyle, events, parent);
    // True only when the sheet was accepted, which requires the shown page to store on OK.
    return dialogparts::RunModal(sheet) == QDialog::Accepted;
}

CPropertiesSheet* SheetOf(const QWidget* page)
{
    // Walks up from the page's parent, so the tab widget's inner widgets are passed through; null
    // when no ancestor is a CPropertiesSheet.
    for (QWidget* w = page != nullptr ? page->parentWidget() : nullptr; w != nullptr; w = w->parentWidget())
        if (auto* sheet = qobject_cast<CPropertiesSheet*>(w))
            return sheet;
    return nullptr;
}

std::string NewName(const CExtendedObArray& list)
{
    // Starts after the list size and counts up until no record has the name, ignoring case: three
    // records named "New 4", "x" and "y" make it try "New 4", find it taken, then return "New 5".
    for (int n = list.GetSize() + 1;; ++n) {
        std::string name = StrFormat("New %d", n);
        bool taken = false;
        for (int i = 0; i < list.GetSize() && !taken; ++i)
            if (const auto* r = dynamic_cast<const CFileObject*>(list.GetAt(i)))
                taken = EqualsNoCase(r->m_sName, name);
        if (!taken)
            return name;
    }
}

QComboBox* RecordCombo(QWidget* page, const char* objectName, const QString& accessibleName)
{
    auto* combo = new QComboBox(page);
    combo->setObjectName(QLatin1String(objectName));
    combo->setEditable(true);
    // Editable for renaming in place; NoInsert keeps typed text from adding items, and no
    // completer offers other names.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    combo->setMinimumWidth(200);
    combo->setAccessibleName(accessibleName);
    return combo;
}

void FillNames(QComboBox* combo, const CExtendedObArray& list, int current)
{
    // Signals are blocked so refilling does not report index changes to the page.
    const QSignalBlocker block(combo);
    combo->clear();
    for (int i = 0; i < list.GetSize(); ++i)
        if (const auto* r = dynamic_cast<const CFileObject*>(list.GetAt(i)))
            combo->addItem(QString::fromStdString(r->m_sName));
    // An out-of-range current clears the selection and, in an editable combo, the leftover text.
    combo->setCurrentIndex(current >= 0 && current < combo->count() ? current : -1);
    if (combo->currentIndex() < 0 && combo->isEditable())
        combo->setEditText(QString());
}

QLabel* TitleLabel(QWidget* page)
{
    auto* title = new QLabel(page);
    title->setObjectName(QStringLiteral("pageTitleLabel"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    return title;
}

void SetTitle(QLabel* title, const char* format, const std::string* name)
{
    // A null name shows "Empty"; otherwise the name replaces format's %1.
    const QString text = name != nullptr ? QString::fromLatin1(format).arg(QString::fromStdString(*name))
                                         : QStringLiteral("Empty");
    title->setText(text);
    title->setAccessibleName(text);
}

bool RenameFromCombo(QWidget* page, QComboBox* combo, CExtendedObArray& list, int index, namecheck::Kind kind,
                     bool* renamed, std::string* oldName)
{
    // Reset first so a caller reads false on every early return.
    if (renamed != nullptr)
        *renamed = false;
    auto* record = index >= 0 && index < list.GetSize() ? dynamic_cast<CFileObject*>(list.GetAt(index)) : nullptr;
    // No file-object record at index means nothing to rename, which counts as success.
    if (record == nullptr)
        return true;
    const QString typed = combo->currentText();
    const QString before = QString::fromStdString(record->m_sName);
    // The texts are compared case-sensitively, so a change of case alone is a rename.
    if (typed == before)
        return true;
    // A rejected name puts the old text back without signals and returns false.
    if (!namecheck::Accept(page, kind, typed, namecheck::OtherNames(list, index))) {
        const QSignalBlocker block(combo);
        combo->setEditText(before);
        return false;
    }
    // Captured before the record is overwritten.
    if (oldName != nullptr)
        *oldName = record->m_sName;
    record->m_sName = typed.toStdString();
    record->SetModified();
    if (renamed != nullptr)
        *renamed = true;
    const QSignalBlocker block(combo);
    // The combo item is renamed only if the combo has an entry at that index.
    if (index < combo->count())
        combo->setItemText(index, typed);
    return true;
}

bool ConfirmDelete(QWidget* page, QComboBox* combo, const char* what, const char* askWhat)
{
    prompt::CPromptService& prompts = prompt::CPromptService::Instance();
    // With one entry or none, the user is warned and false is returned.
    if (combo->count() <= 1) {
        (void)prompts.Message(page, QStringLiteral("There must be at least 1 %1!").arg(QLatin1String(what)),
                              prompt::Buttons::Ok, prompt::Icon::Warning);
        return false;
    }
    // Only an explicit Ok confirms; Cancel, or closing the box, which counts as Cancel, does not.
    return prompts.Message(page,
                           QStringLiteral("Delete %1 '%2' Are you sure?").arg(QLatin1String(askWhat), combo->currentText()),
                           prompt::Buttons::OkCancel, prompt::Icon::Question) == prompt::Answer::Ok;
}

} // namespace propsheet
