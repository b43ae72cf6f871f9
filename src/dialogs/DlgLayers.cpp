/*
 * Runs the "Layers" property page, which edits the layer sets of the planner copy in
 * m_State.planner and that planner's master category list. Read copies the master categories into
 * m_Entries, marking each entry selected when the current layer set shows it, and takes that set's
 * default name. Fill loads m_Entries, the layer-set names and the theme's style names into the
 * widgets, and WriteBack stores the checked entries and the default back into the current set.
 * Most commands run in the same order: WriteBack (directly or through ForEachLayerSet) so unsaved
 * ticks survive, change the planner, then Read and Fill again. Combine and Purge also queue text
 * actions in the planner's m_Actions, and a rename queues one; the focused row (m_iFocus) drives
 * the style, icon and "Show on key" controls.
 */
#include "dialogs/DlgLayers.h"

#include "dialogs/CategoryGridList.h"
#include "dialogs/DialogFlags.h"
#include "dialogs/DialogParts.h"
#include "dialogs/DlgCombine.h"
#include "dialogs/DlgEditCategory.h"
#include "dialogs/FileChoosers.h"
#include "dialogs/NameCheck.h"
#include "dialogs/PromptService.h"
#include "dialogs/PropertiesSheet.h"
#include "dialogs/StyleSample.h"
#include "foundation/StringParser.h"
#include "foundation/XSysVar.h"
#include "planner/Category.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProfile.h"
#include "planner/PlannerProperties.h"
#include "planner/PlannerTheme.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <mutex>
#include <set>

namespace {

prompt::CPromptService& Prompts()
{
    return prompt::CPromptService::Instance();
}

QPushButton* Button(QWidget* parent, const char* text, const char* name, const char* tip)
{
    auto* b = new QPushButton(QLatin1String(text), parent);
    b->setObjectName(QLatin1String(name));
    if (tip != nullptr)
        dialogtips::SetToolTip(b, QString::fromUtf8(tip));
    return b;
}

// Joins with '|' between names and none at the ends: {"A","B"} gives "A|B", one name gives itself,
// an empty list gives "".
std::string Joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty())
            out += '|';
        out += n;
    }
    return out;
}

// Case-insensitive, so any spelling of kNoCategoryName counts as the none category.
bool IsNone(const std::string& name)
{
    return EqualsNoCase(name, kNoCategoryName);
}

} // namespace

CDlgLayers::CDlgLayers(CPropertiesState& state, QWidget* parent)
    : CPlannerPropertyPage(QStringLiteral("Layers"), kHelpTopic, parent), m_State(state)
{
    setObjectName(QStringLiteral("DlgLayers"));
    m_pTitle = propsheet::TitleLabel(this);

    m_pLayerSet = propsheet::RecordCombo(this, "layerSetCombo", QStringLiteral("Layer Set"));
    auto* setLabel = new QLabel(QStringLiteral("Layer Set:"), this);
    setLabel->setObjectName(QStringLiteral("layerSetLabel"));
    setLabel->setBuddy(m_pLayerSet);
    m_pNew = Button(this, "New", "newButton", "Create a new <b>Layer</b> definition");
    m_pDelete = Button(this, "Delete", "deleteButton", "Delete this <b>Layer</b> definition");
    auto* top = new QHBoxLayout;
    top->addWidget(setLabel);
    top->addWidget(m_pLayerSet, 1);
    top->addWidget(m_pNew);
    top->addWidget(m_pDelete);

    m_pList = new CCategoryGridList(this);
    m_pList->setObjectName(QStringLiteral("categoryList"));
    m_pList->setAccessibleName(QStringLiteral("Category"));
    auto* listLabel = new QLabel(QStringLiteral("Category:"), this);
    listLabel->setObjectName(QStringLiteral("categoryLabel"));
    listLabel->setBuddy(m_pList);

    // Style of the focused category.
    auto* styleBox = new QGroupBox(QStringLiteral("Style"), this);
    styleBox->setObjectName(QStringLiteral("styleGroup"));
    m_pStyleName = new CStyleSample(styleBox);
    m_pStyleName->setObjectName(QStringLiteral("styleNameSample"));
    m_pStyleName->setAccessibleName(QStringLiteral("Style name"));
    m_pStyle = new QComboBox(styleBox);
    m_pStyle->setObjectName(QStringLiteral("styleCombo"));
    m_pStyle->setAccessibleName(QStringLiteral("Style"));
    m_pStyleEdit = Button(styleBox, "...", "editStyleButton", "Edit Styles");
    m_pStyleEdit->setAccessibleName(QStringLiteral("Edit Styles"));
    m_pStyleEdit->setMaximumWidth(32);
    m_pAuto = Button(styleBox, "Auto", "autoButton",
                     "Automatically assign a style to all categories\nthat don't yet have one");
    auto* styleGrid = new QGridLayout(styleBox);
    styleGrid->addWidget(m_pStyleName, 0, 0, 1, 3);
    styleGrid->addWidget(m_pStyle, 1, 0);
    styleGrid->addWidget(m_pStyleEdit, 1, 1);
    styleGrid->addWidget(m_pAuto, 1, 2);
    styleGrid->setColumnStretch(0, 1);

    // Icon of the focused category.
    auto* imageBox = new QGroupBox(QStringLiteral("Image"), this);
    imageBox->setObjectName(QStringLiteral("imageGroup"));
    m_pIcon = new QLineEdit(imageBox);
    m_pIcon->setObjectName(QStringLiteral("iconEdit"));
    m_pIcon->setAccessibleName(QStringLiteral("Icon"));
    m_pIcon->setReadOnly(true);
    m_pIconPicture = new QLabel(imageBox);
    m_pIconPicture->setObjectName(QStringLiteral("iconPicture"));
    m_pIconPicture->setAccessibleName(QStringLiteral("Icon picture"));
    m_pIconPicture->setFixedSize(36, 36);
    m_pIconPicture->setAlignment(Qt::AlignCenter);
    m_pIconPicture->setFrameShape(QFrame::StyledPanel);
    m_pIconBrowse = Button(imageBox, "...", "selectIconButton", "Select new icon");
    m_pIconBrowse->setAccessibleName(QStringLiteral("Select new icon"));
    m_pIconBrowse->setMaximumWidth(32);
    auto* imageRow = new QHBoxLayout(imageBox);
    imageRow->addWidget(m_pIconPicture);
    imageRow->addWidget(m_pIcon, 1);
    imageRow->addWidget(m_pIconBrowse);

    m_pShowOnKey = new QCheckBox(QStringLiteral("Show on key"), this);
    m_pShowOnKey->setObjectName(QStringLiteral("showOnKeyCheck"));

    // Actions.
    auto* actionBox = new QGroupBox(QStringLiteral("Action:"), this);
    actionBox->setObjectName(QStringLiteral("actionGroup"));
    m_pAdd = Button(actionBox, "Add", "addButton", "Add a new category");
    m_pRename = Button(actionBox, "Rename", "renameButton",
                       "Rename selected categories\n<b>Note:</b> Corresponding Events categories will be renamed");
    m_pRemove = Button(actionBox, "Remove", "removeButton", "Remove selected categories");
    m_pCombine = Button(actionBox, "Combine", "combineButton", "Combine selected categories");
    m_pPurge = Button(actionBox, "Purge", "purgeButton",
                      "Remove selected categories and events\n<font color=red><b>WARNING:</b></font> All events with "
                      "these categories\nwill be deleted");
    m_pRebuild = Button(actionBox, "Rebuild", "rebuildButton", "Analyse Events Data to rebuild catgory list");
    auto* actionGrid = new QGridLayout(actionBox);
    int i = 0;
    // Six buttons in two rows of three: row i/3, column i%3; Combine (i = 3) lands at row 1,
    // column 0.
    for (QPushButton* b : {m_pAdd, m_pRename, m_pRemove, m_pCombine, m_pPurge, m_pRebuild}) {
        actionGrid->addWidget(b, i / 3, i % 3);
        ++i;
    }

    m_pDefault = new QComboBox(this);
    m_pDefault->setObjectName(QStringLiteral("defaultCombo"));
    auto* defaultLabel = new QLabel(QStringLiteral("Default:"), this);
    defaultLabel->setObjectName(QStringLiteral("defaultLabel"));
    defaultLabel->setBuddy(m_pDefault);
    m_pDefault->setAccessibleName(QStringLiteral("Default"));
    auto* defaultRow = new QHBoxLayout;
    defaultRow->addWidget(defaultLabel);
    defaultRow->addWidget(m_pDefault, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(styleBox);
    right->addWidget(imageBox);
    right->addWidget(m_pShowOnKey);
    right->addWidget(actionBox);
    right->addLayout(defaultRow);
    right->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(listLabel);
    left->addWidget(m_pList, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTitle);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    // activated fires only on a user choice, so the programmatic refill in Fill does not switch
    // layer sets.
    connect(m_pLayerSet, qOverload<int>(&QComboBox::activated), this, &CDlgLayers::ChooseLayerSet);
    // Typing in the editable layer-set combo and leaving it renames the current set.
    connect(m_pLayerSet->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Focus passing through a page not filled yet renames nothing.
        if (IsLoaded())
            (void)RenameLayerSet();
    });
    connect(m_pNew, &QPushButton::clicked, this, &CDlgLayers::NewLayerSet);
    connect(m_pDelete, &QPushButton::clicked, this, &CDlgLayers::DeleteLayerSet);
    // Ticking a row only changes the in-memory entry; the default combo is rebuilt because it
    // offers only ticked entries plus the first one.
    connect(m_pList, &CCategoryGridList::checkToggled, this, [this](int row, bool on) {
        if (row < 0 || row >= static_cast<int>(m_Entries.size()))
            return;
        m_Entries[static_cast<size_t>(row)].selected = on;
        FillDefault();
    });
    // Fill sets the focused row while m_bFilling is true; the guard keeps that from overwriting
    // m_iFocus or redrawing details mid-fill.
    connect(m_pList, &CCategoryGridList::focusedRowChanged, this, [this](int row) {
        if (m_bFilling)
            return;
        m_iFocus = row;
        ShowDetails();
    });
    // Combo item 0 is the none entry, so the category's style is index - 1: item 0 stores -1 (no
    // style), item 3 stores style 2.
    connect(m_pStyle, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (CCategory* c = Focused()) {
            c->m_nStyle = index - 1;
            c->SetModified();
        }
        ShowDetails();
    });
    connect(m_pStyleEdit, &QPushButton::clicked, this, &CDlgLayers::EditStyle);
    connect(m_pAuto, &QPushButton::clicked, this, &CDlgLayers::AutoStyles);
    connect(m_pIconBrowse, &QPushButton::clicked, this, &CDlgLayers::ChooseIcon);
    connect(m_pShowOnKey, &QCheckBox::clicked, this, [this](bool on) {
        if (CCategory* c = Focused()) {
            c->m_bShowOnKey = on ? 1 : 0;
            c->SetModified();
        }
    });
    // The chosen text becomes the pending default; WriteBack stores it in the current set.
    connect(m_pDefault, qOverload<int>(&QComboBox::activated), this,
            [this](int) { m_sDefault = m_pDefault->currentText().toStdString(); });
    connect(m_pAdd, &QPushButton::clicked, this, &CDlgLayers::AddCategory);
    connect(m_pRename, &QPushButton::clicked, this, &CDlgLayers::RenameCategories);
    connect(m_pRemove, &QPushButton::clicked, this, &CDlgLayers::RemoveCategories);
    connect(m_pCombine, &QPushButton::clicked, this, &CDlgLayers::CombineCategories);
    connect(m_pPurge, &QPushButton::clicked, this, &CDlgLayers::PurgeCategories);
    connect(m_pRebuild, &QPushButton::clicked, this, &CDlgLayers::RebuildCategories);
}

// The page is rebuilt from the planner each time it is shown, so edits made on other pages of the
// sheet appear here.
void CDlgLayers::OnActivate()
{
    Read();
    Fill();
}

// Entries follow master-list order and skip null slots; with no current layer set every entry is
// unticked and the default is kNoCategoryName.
void CDlgLayers::Read()
{
    const CPlannerProperties& p = m_State.planner;
    const int current = p.CurrentLayerSetIndex();
    const CPlannerProfile* set = current >= 0 ? p.GetLayerSet(current) : nullptr;
    m_Entries.clear();
    for (const CCategory* c : p.m_MasterCategories)
        if (c != nullptr)
            m_Entries.push_back({c->m_sName, set != nullptr && set->IsVisible(c->m_sName)});
    m_sDefault = set != nullptr ? set->DefaultCategoryName() : std::string(kNoCategoryName);
}

// The rename from the combo runs first, and its refusal returns false so callers such as
// ChooseLayerSet and NewLayerSet stop before changing sets. With no current set nothing is written
// and the result is true.
bool CDlgLayers::WriteBack()
{
    if (!RenameLayerSet())
        return false;
    CPlannerProperties& p = m_State.planner;
    const int current = p.CurrentLayerSetIndex();
    if (current < 0)
        return true;
    CPlannerProfile* set = p.GetLayerSet(current);
    // Snapshot taken so the set is marked modified only when its values really change.
    const CPlannerProfile before(*set);
    std::vector<std::string> visible;
    for (const Entry& e : m_Entries)
        if (e.selected)
            visible.push_back(e.name);
    // The order the layer set had is kept for the names it keeps.
    std::vector<std::string> ordered;
    // Kept names stay in the set's old order and newly ticked names follow in master order: old
    // visible {B, A} with ticks on A, B, C in master order gives {B, A, C}.
    for (const std::string& name : set->Visible())
        if (ContainsName(name, visible) && !ContainsName(name, ordered))
            ordered.push_back(name);
    for (const std::string& name : visible)
        if (!ContainsName(name, ordered))
            ordered.push_back(name);
    set->SetVisible(ordered);
    set->SetDefaultCategory(m_sDefault);
    if (set->CompareValues(&before) != 0)
        set->SetModified();
    return true;
}

bool CDlgLayers::OnStore()
{
    return WriteBack();
}

// Rebuilds every widget from m_Entries and the planner without rereading the entries, so unsaved
// ticks stay as they are.
void CDlgLayers::Fill()
{
    m_bFilling = true;
    CPlannerProperties& p = m_State.planner;
    const int current = p.CurrentLayerSetIndex();
    propsheet::FillNames(m_pLayerSet, p.m_ProfileList, current);
    const CPlannerProfile* set = current >= 0 ? p.GetLayerSet(current) : nullptr;
    propsheet::SetTitle(m_pTitle, "Layers: '%1'", set != nullptr ? &set->m_sName : nullptr);

    // Item 0 is kNoCategoryName and item k+1 is theme style k; a null style still adds an empty
    // item so these indices stay aligned with the theme.
    m_pStyle->clear();
    m_pStyle->addItem(QString::fromLatin1(kNoCategoryName));
    const int themeIndex = p.CurrentThemeIndex();
    if (themeIndex >= 0)
        for (const CThemeFont* style : p.GetTheme(themeIndex)->m_Styles)
            m_pStyle->addItem(QString::fromStdString(style != nullptr ? style->m_sName : std::string()));

    std::vector<std::pair<std::string, bool>> lines;
    for (const Entry& e : m_Entries)
        lines.emplace_back(e.name, e.selected);
    m_pList->SetEntries(lines);
    // A focus row past the end of a shorter list is dropped rather than pointing at another
    // category.
    if (m_iFocus >= static_cast<int>(m_Entries.size()))
        m_iFocus = -1;
    m_pList->SetFocusedRow(m_iFocus);
    m_pList->clearSelection();
    m_bFilling = false;
    // Without a current layer set, ticks and default have nowhere to go, so Delete, the list and
    // the default combo are disabled.
    for (QWidget* w : std::initializer_list<QWidget*> {m_pDelete, m_pList, m_pDefault})
        w->setEnabled(set != nullptr);
    FillDefault();
    ShowDetails();
}

// Offers the first entry and every ticked entry, without repeats. The pending default is matched
// case-insensitively, otherwise the first offered name is chosen, and m_sDefault is then reset to
// what is shown. Example: entries [X, Work ticked, Home unticked] with default "home" offer [X,
// Work], find no match, and set the default to "X". Signals are blocked while the combo is cleared
// and refilled.
void CDlgLayers::FillDefault()
{
    const QSignalBlocker block(m_pDefault);
    m_pDefault->clear();
    std::vector<std::string> offered;
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if ((i == 0 || m_Entries[i].selected) && !ContainsName(m_Entries[i].name, offered))
            offered.push_back(m_Entries[i].name);
    for (const std::string& name : offered)
        m_pDefault->addItem(QString::fromStdString(name));
    int index = -1;
    for (size_t i = 0; i < offered.size() && index < 0; ++i)
        if (EqualsNoCase(offered[i], m_sDefault))
            index = static_cast<int>(i);
    m_pDefault->setCurrentIndex(index >= 0 ? index : (offered.empty() ? -1 : 0));
    m_sDefault = m_pDefault->currentText().toStdString();
}

// The category is looked up by name in the planner rather than by row, since m_Entries skips null
// slots and rows need not match master indices. The result is null when nothing is focused or the
// name is no longer in the list.
CCategory* CDlgLayers::Focused() const
{
    if (m_iFocus < 0 || m_iFocus >= static_cast<int>(m_Entries.size()))
        return nullptr;
    const int i = m_State.planner.FindMasterCategory(m_Entries[static_cast<size_t>(m_iFocus)].name);
    return i >= 0 ? m_State.planner.m_MasterCategories.GetAt(i) : nullptr;
}

// Shows the focused category's icon, style and "Show on key" state, or clears and disables those
// controls when no category is focused.
void CDlgLayers::ShowDetails()
{
    const CCategory* c = Focused();
    for (QWidget* w : std::initializer_list<QWidget*> {m_pStyle, m_pStyleEdit, m_pIconBrowse, m_pShowOnKey})
        w->setEnabled(c != nullptr);
    if (c == nullptr) {
        m_pIcon->clear();
        m_pIconPicture->clear();
        m_pIconPicture->setToolTip(QString());
        m_pStyle->setCurrentIndex(0);
        m_pStyleName->SetSample(QString(), nullptr, QPixmap());
        m_pShowOnKey->setChecked(false);
        return;
    }
    // The stored icon path is expanded by the planner; the edit shows only the file name and the
    // tooltip shows the full expanded path.
    const QString expanded = c->m_sIconFile.empty() ? QString()
                                                    : QString::fromStdString(m_State.planner.ExpandPath(c->m_sIconFile));
    m_pIcon->setText(QFileInfo(expanded).fileName());
    m_pIconPicture->setPixmap(styleparts::LoadIcon(expanded, 32));
    m_pIconPicture->setToolTip(expanded);
    // An unknown style falls back to item 0: m_nStyle 4 with three theme styles gives index 5,
    // past count 4, so the none entry is shown.
    const int styleIndex = c->m_nStyle + 1;
    m_pStyle->setCurrentIndex(styleIndex >= 0 && styleIndex < m_pStyle->count() ? styleIndex : 0);
    const CThemeFont* style = styleparts::StyleOf(m_State.planner, c->m_nStyle);
    m_pStyleName->SetSample(style != nullptr ? QString::fromStdString(style->m_sName) : m_pStyle->currentText(), style,
                            QPixmap());
    m_pShowOnKey->setChecked(c->m_bShowOnKey != 0);
}

// The combo's text is checked and applied by RenameFromCombo. On a rename, views that refer to the
// old name are updated and the title is redrawn; the return value is RenameFromCombo's verdict.
bool CDlgLayers::RenameLayerSet()
{
    CPlannerProperties& p = m_State.planner;
    const int current = p.CurrentLayerSetIndex();
    if (current < 0)
        return true;
    bool renamed = false;
    std::string oldName;
    const bool ok = propsheet::RenameFromCombo(this, m_pLayerSet, p.m_ProfileList, current, namecheck::Kind::LayerSet,
                                               &renamed, &oldName);
    if (renamed) {
        const std::string& name = p.GetLayerSet(current)->m_sName;
        p.RenameLayerSetInViews(oldName, name);
        propsheet::SetTitle(m_pTitle, "Layers: '%1'", &name);
    }
    return ok;
}

// Picking the current set again does nothing. Otherwise the current set's edits are stored before
// the switch, and then the page is reloaded for the new set.
void CDlgLayers::ChooseLayerSet(int index)
{
    CPlannerProperties& p = m_State.planner;
    const int current = p.CurrentLayerSetIndex();
    if (index == current)
        return;
    {
        // activated has already put the chosen item's text in the edit field; restoring the
        // current set's name keeps WriteBack, which renames from this combo, from renaming the
        // current set to the chosen one.
        const QSignalBlocker block(m_pLayerSet);
        if (current >= 0)
            m_pLayerSet->setEditText(m_pLayerSet->itemText(current));
    }
    if (!WriteBack())
        return;
    // Out-of-range indices skip the switch but still reload, so the combo returns to the current
    // set.
    if (index >= 0 && index < p.m_ProfileList.GetSize())
        (void)p.SetCurrentLayerSet(p.GetLayerSet(index)->m_sName);
    Read();
    Fill();
}

// Stores the current set first; the new set gets a name from propsheet::NewName and becomes
// current.
void CDlgLayers::NewLayerSet()
{
    if (!WriteBack())
        return;
    CPlannerProperties& p = m_State.planner;
    const int i = p.AddLayerSet(propsheet::NewName(p.m_ProfileList));
    (void)p.SetCurrentLayerSet(p.GetLayerSet(i)->m_sName);
    Read();
    Fill();
}

void CDlgLayers::DeleteLayerSet()
{
    // Nothing changes unless the user confirms; the set deleted is the one at the combo's current
    // index.
    if (!propsheet::ConfirmDelete(this, m_pLayerSet, "Layer Set", "Profile"))
        return;
    const int i = m_pLayerSet->currentIndex();
    if (i >= 0)
        (void)m_State.planner.DeleteLayerSet(i);
    Read();
    Fill();
}

// Highlighted rows are the list's selection, separate from the tick boxes; rows outside m_Entries
// are skipped.
std::vector<std::string> CDlgLayers::Highlighted() const
{
    std::vector<std::string> names;
    for (int row : m_pList->HighlightedRows())
        if (row >= 0 && row < static_cast<int>(m_Entries.size()))
            names.push_back(m_Entries[static_cast<size_t>(row)].name);
    return names;
}

// WriteBack runs first (its result ignored) so the page's ticks and default are in the current set
// before the change. Each non-null set is marked modified only if the change altered it. Read then
// refreshes m_Entries, but callers must call Fill themselves.
void CDlgLayers::ForEachLayerSet(const std::function<void(CPlannerProfile&)>& change)
{
    (void)WriteBack();
    for (CPlannerProfile* set : m_State.planner.m_ProfileList) {
        if (set == nullptr)
            continue;
        const CPlannerProfile before(*set);
        change(*set);
        if (set->CompareValues(&before) != 0)
            set->SetModified();
    }
    Read();
}

// Splits the names over as many actions as needed, each in the form verb "head" "a|b|c", adding
// names to a chunk while prefix, joined names and closing quote stay within kMaxActionLength.
// Example with a limit of 20 and prefix `Purge "` (7 chars): alpha fits (13), alpha|beta fits
// (18), adding gamma would give 24, so `Purge "alpha|beta"` is queued and then `Purge "gamma"`. A
// chunk always takes its first name, so a single long name still gets its own action.
void CDlgLayers::QueueListAction(CPlannerProperties& planner, const char* verb, const std::string* head,
                                 const std::vector<std::string>& names)
{
    std::string prefix = std::string(verb) + " ";
    if (head != nullptr)
        prefix += "\"" + *head + "\" ";
    prefix += "\"";
    const size_t limit = CPlannerTemplate::kMaxActionLength;
    std::vector<std::string> chunk;
    auto flush = [&] {
        if (!chunk.empty())
            planner.m_Actions.push_back(prefix + Joined(chunk) + "\"");
        chunk.clear();
    };
    for (const std::string& name : names) {
        std::vector<std::string> longer = chunk;
        longer.push_back(name);
        if (!chunk.empty() && prefix.size() + Joined(longer).size() + 1 > limit)
            flush();
        chunk.push_back(name);
    }
    flush();
}

// Adds a category when old is empty and renames old otherwise, reopening the dialog with the last
// typed text after each refusal. It returns the new name, old when the name is unchanged, or
// nullopt on cancel.
std::optional<std::string> CDlgLayers::EditName(const std::string& old)
{
    CPlannerProperties& p = m_State.planner;
    const QString oldText = QString::fromStdString(old);
    QString typed = oldText;
    for (;;) {
        CDlgEditCategory dialog(oldText, this);
        if (typed != oldText)
            dialog.findChild<QLineEdit*>(QStringLiteral("nameEdit"))->setText(typed);
        if (dialogparts::RunModal(dialog) != QDialog::Accepted)
            return std::nullopt;
        typed = dialog.Name();
        const std::string name = typed.toStdString();
        if (name.empty()) {
            (void)Prompts().Message(this, QStringLiteral("Bad category name (Empty)"), prompt::Buttons::Ok,
                                    prompt::Icon::Warning);
            continue;
        }
        // The comparison is exact, so a change of letter case alone goes on to be applied.
        if (!old.empty() && name == old)
            return old;
        // Duplicates have their own messages below.
        if (!namecheck::Accept(this, namecheck::Kind::Category, typed, {}))
            continue;
        if (old.empty()) {
            if (!p.AddMasterCategory(name, std::string())) {
                (void)Prompts().Message(this, QStringLiteral("Category '%1' already exists").arg(typed),
                                        prompt::Buttons::Ok, prompt::Icon::Warning);
                continue;
            }
            return name;
        }
        const int self = p.FindMasterCategory(old);
        bool renamed = false;
        // A case-only change is applied to the existing entry directly instead of going through
        // RenameMasterCategory.
        if (self >= 0 && EqualsNoCase(name, old)) {
            // Only the case changes: the same category, spelled anew.
            CCategory* c = p.m_MasterCategories.GetAt(self);
            c->m_sName = name;
            c->SetModified();
            renamed = true;
        } else {
            renamed = p.RenameMasterCategory(name, old);
        }
        if (!renamed) {
            (void)Prompts().Message(this, QStringLiteral("Cannot rename category '%1' to '%2'").arg(oldText, typed),
                                    prompt::Buttons::Ok, prompt::Icon::Warning);
            continue;
        }
        p.AddAction("RenameCategory \"%s\" \"%s\"", name.c_str(), old.c_str());
        // When the formatted action reaches kMaxActionLength, it is replaced with the full text
        // built by concatenation.
        if (p.GetActions().back().size() >= CPlannerTemplate::kMaxActionLength)
            p.m_Actions.back() = "RenameCategory \"" + name + "\" \"" + old + "\"";
        return name;
    }
}

// WriteBack keeps the current ticks across the Read that follows; the new category is not in the
// current set, so it shows unticked.
void CDlgLayers::AddCategory()
{
    (void)WriteBack();
    if (!EditName(std::string()))
        return;
    Read();
    Fill();
}

// Each highlighted category gets its own rename dialog in turn; cancelled or unchanged ones are
// skipped, and the list is redrawn only if at least one name changed.
void CDlgLayers::RenameCategories()
{
    bool any = false;
    for (const std::string& old : Highlighted()) {
        const std::optional<std::string> name = EditName(old);
        if (!name || *name == old)
            continue;
        any = true;
        // Every layer set that showed the category shows it under its new
        // name, and keeps it as its default.
        ForEachLayerSet([&](CPlannerProfile& set) {
            const std::string def = set.DefaultCategoryName();
            std::vector<std::string> visible = set.Visible();
            for (std::string& v : visible)
                if (EqualsNoCase(v, old))
                    v = *name;
            set.SetVisible(visible);
            set.SetDefaultCategory(EqualsNoCase(def, old) ? *name : def);
        });
    }
    if (!any)
        return;
    m_pList->clearSelection();
    Fill();
}

// The none category is never removed (each attempt beeps); only names the planner actually deleted
// are dropped from layer sets, and a set whose default was removed falls back to kNoCategoryName.
// No action is queued.
void CDlgLayers::RemoveCategories()
{
    const std::vector<std::string> names = Highlighted();
    if (Prompts().Message(this, QStringLiteral("Selected categories will be no long be available to this planner"),
                          prompt::Buttons::OkCancel, prompt::Icon::Question) != prompt::Answer::Ok)
        return;
    CPlannerProperties& p = m_State.planner;
    std::vector<std::string> removed;
    for (const std::string& name : names) {
        if (IsNone(name)) {
            QApplication::beep();
            continue;
        }
        const int i = p.FindMasterCategory(name);
        if (i >= 0 && p.DeleteMasterCategory(i))
            removed.push_back(name);
    }
    ForEachLayerSet([&](CPlannerProfile& set) {
        const std::string def = set.DefaultCategoryName();
        for (const std::string& name : removed)
            (void)set.RemoveVisible(name);
        set.SetDefaultCategory(ContainsName(def, removed) ? std::string(kNoCategoryName) : def);
    });
    m_pList->clearSelection();
    Fill();
}

// The none category is left out, and at least two other highlighted names are needed.
void CDlgLayers::CombineCategories()
{
    std::vector<std::string> names;
    for (const std::string& name : Highlighted())
        if (!IsNone(name))
            names.push_back(name);
    if (names.size() < 2) {
        (void)Prompts().Message(this, QStringLiteral("Selected 2 or more categories to combine"), prompt::Buttons::Ok,
                                prompt::Icon::Warning);
        return;
    }
    QStringList list;
    for (const std::string& name : names)
        list << QString::fromStdString(name);
    CPlannerProperties& p = m_State.planner;
    std::string combined;
    for (;;) {
        CDlgCombine dialog(list, this);
        if (dialogparts::RunModal(dialog) != QDialog::Accepted)
            return;
        const QString typed = dialog.CombinedName();
        // The combined name may be one of those combined; any other must be
        // new and fit in the planner's lists.
        QStringList others = namecheck::OtherNames(p.m_MasterCategories, -1);
        // The combined names are removed from the clash list, so the result may reuse one of them,
        // such as combining Work and Office into Work.
        for (const QString& n : list)
            others.removeAll(n);
        if (namecheck::Accept(this, namecheck::Kind::Category, typed, others)) {
            combined = typed.toStdString();
            break;
        }
    }
    // All originals are deleted before the combined one is added, which is what lets it reuse an
    // original name.
    for (const std::string& name : names) {
        const int i = p.FindMasterCategory(name);
        if (i >= 0)
            (void)p.DeleteMasterCategory(i);
    }
    (void)p.AddMasterCategory(combined, std::string());
    ForEachLayerSet([&](CPlannerProfile& set) {
        const std::string def = set.DefaultCategoryName();
        bool had = false;
        for (const std::string& name : names)
            had = set.RemoveVisible(name) || had;
        // A set that showed any of the originals gets the combined name appended at the end, and a
        // default on any original moves to it.
        if (had && !set.IsVisible(combined)) {
            std::vector<std::string> visible = set.Visible();
            visible.push_back(combined);
            set.SetVisible(visible);
        }
        set.SetDefaultCategory(ContainsName(def, names) ? combined : def);
    });
    // Queues Merge "combined" "a|b|…" actions, for example Merge "Work" "Work|Office".
    QueueListAction(p, "Merge", &combined, names);
    m_pList->clearSelection();
    Fill();
}

// Works like Remove, except that none entries are skipped silently and Purge actions are queued
// over the highlighted names.
void CDlgLayers::PurgeCategories()
{
    const std::vector<std::string> names = Highlighted();
    if (Prompts().Message(this, QStringLiteral("WARNING: Categories and Events will be permanently removed"),
                          prompt::Buttons::OkCancel, prompt::Icon::Warning) != prompt::Answer::Ok)
        return;
    CPlannerProperties& p = m_State.planner;
    std::vector<std::string> removed;
    for (const std::string& name : names) {
        if (IsNone(name))
            continue;
        const int i = p.FindMasterCategory(name);
        if (i >= 0 && p.DeleteMasterCategory(i))
            removed.push_back(name);
    }
    ForEachLayerSet([&](CPlannerProfile& set) {
        const std::string def = set.DefaultCategoryName();
        for (const std::string& name : removed)
            (void)set.RemoveVisible(name);
        set.SetDefaultCategory(ContainsName(def, removed) ? std::string(kNoCategoryName) : def);
    });
    if (!names.empty())
        QueueListAction(p, "Purge", nullptr, names);
    m_pList->clearSelection();
    Fill();
}

// Collects every category name used by the loaded events, under the events lock, and adds each to
// the master list, then makes sure the none category exists. std::set gives the names sorted
// without repeats. Without loaded events it queues "buildcategories" instead.
void CDlgLayers::RebuildCategories()
{
    if (Prompts().Message(this, QStringLiteral("Events data will be analysed to rebuild the catgories list"),
                          prompt::Buttons::OkCancel, prompt::Icon::Question) != prompt::Answer::Ok)
        return;
    (void)WriteBack();
    CPlannerProperties& p = m_State.planner;
    if (m_State.events != nullptr) {
        std::set<std::string> used;
        {
            const std::lock_guard<std::recursive_mutex> lock(m_State.events->GetLock());
            for (const CPlannerAppointment* ev : m_State.events->m_Events)
                if (ev != nullptr)
                    used.insert(ev->m_CategoryList.begin(), ev->m_CategoryList.end());
        }
        for (const std::string& name : used)
            (void)p.AddMasterCategory(name, std::string());
        p.EnsureNoneCategory();
    } else {
        // No events at hand: the planner rebuilds its list when it is taken.
        p.m_Actions.push_back("buildcategories");
    }
    Read();
    Fill();
}

// No WriteBack or Read is needed: Fill redraws from m_Entries, so the ticks stay as they are while
// the new styles show.
void CDlgLayers::AutoStyles()
{
    CCategory::AutoFormatStyles(m_State.planner.m_MasterCategories);
    Fill();
}

// Uses the system-variable-aware chooser when the planner has variables, otherwise a plain file
// dialog opened in the current icon's folder. A cancel, an empty path or a path refused by
// IconPathRefusal leaves the icon unchanged.
void CDlgLayers::ChooseIcon()
{
    CCategory* c = Focused();
    if (c == nullptr)
        return;
    std::optional<QString> chosen;
    if (CXSysVar* vars = m_State.planner.GetSysVar()) {
        chosen = choosers::ChooseIcon(this, *vars, QString::fromStdString(c->m_sIconFile));
    } else {
        const QString current = QString::fromStdString(c->m_sIconFile);
        chosen = Prompts().OpenFile(this, QStringLiteral("Icon"), QFileInfo(current).path(),
                                    prompt::QtFilter(choosers::IconFilter()), QLatin1String(choosers::kIconExtension));
    }
    if (!chosen || chosen->isEmpty() || !namecheck::Accept(this, namecheck::IconPathRefusal(*chosen)))
        return;
    c->m_sIconFile = chosen->toStdString();
    c->SetModified();
    ShowDetails();
}

// Stores the page first, then asks the sheet to show the combo's style, where index - 1 maps the
// none entry to -1.
void CDlgLayers::EditStyle()
{
    (void)WriteBack();
    if (CPropertiesSheet* sheet = propsheet::SheetOf(this))
        sheet->ShowThemeStyle(m_pStyle->currentIndex() - 1);
}
