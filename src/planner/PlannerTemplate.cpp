/*
 * Holds a planner's configuration records in owned lists of template entries, themes, layouts,
 * views, master categories and layer sets, found by index or by case-insensitive name. Views name
 * their theme, layout and layer set rather than pointing at them, so deleting or renaming one of
 * these rewrites the name in each view that used it. Removed records wait in m_DeletedRecords
 * until DeleteDeletedRecords or ClearLists frees them, unless a theme, layout or layer set without
 * a database row is destroyed at once. For reading, BeginRead resets the section state and empties
 * the lists, and ProcessRecord turns one line into a record of the current section. The optional
 * variable table drives path expansion and the process-wide icon hooks.
 */
#include "planner/PlannerTemplate.h"

#include "planner/PlannerAppointment.h"

#include "foundation/Assert.h"
#include "foundation/StringParser.h"
#include "foundation/XSysVar.h"
#include "foundation/XSystem.h"

#include <cstdarg>
#include <cstdio>

namespace {

// The consistency report for a missing template file names this condition.
constexpr bool FALSE = false;

std::string Trimmed(const std::string& s)
{
    // Only spaces and tabs are stripped, from both ends; " ClearAll\t" gives "ClearAll", and an
    // all-blank string gives an empty one because b meets e.
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

// Takes ownership either way: the record comes back when its parse succeeded, otherwise it is
// deleted and null returned, so a failed line never leaks.
template <class T> T* Adopt(T* record, bool ok)
{
    if (ok)
        return record;
    delete record;
    return nullptr;
}

// A record stored in a database keeps waiting among the deleted records so
// that the next save deletes its row; one without a row can go at once.
void KeepOrDelete(CTypedPtrArray<CFileObject>& deleted, CFileObject* record)
{
    // An m_lID of -1 marks a record without a database row; no save has a row to remove, so it is
    // freed now.
    if (record->m_lID == -1) {
        delete record;
        return;
    }
    record->m_bDeleted = 1;
    deleted.Add(record);
}

} // namespace

CPlannerTemplate::CPlannerTemplate() : CPlannerFile()
{
    // A theme line always reads; the built-in one as it is.
    (void)m_ShadeTheme.ReadFromLine(CPlannerTheme::ShadeLine(), kFileFormat);
    // The fallback layer set is bound to this template's own master list, a member that lives
    // exactly as long as the template.
    m_DefaultLayerSet.SetMasterList(&m_MasterCategories);
    m_DefaultLayerSet.m_bShowAll = true;
    // The fallback view resolves its names through this template.
    m_DefaultView.SetOwner(this);
}

CPlannerTemplate::~CPlannerTemplate() = default;

// --- variables ---

void CPlannerTemplate::SetSysVar(CXSysVar* vars)
{
    // The table is not owned. A null table only clears m_pSysVar: the static hooks keep capturing
    // any earlier table until InstallIconHooks(nullptr) is called.
    m_pSysVar = vars;
    if (vars != nullptr)
        InstallIconHooks(vars);
}

void CPlannerTemplate::InstallIconHooks(CXSysVar* vars)
{
    // Null resets both hooks, leaving no contractor and an empty icon folder.
    if (vars == nullptr) {
        CCategory::SetIconPathContractor(nullptr);
        CPlannerAppointment::SetIconFolder(std::string());
        return;
    }
    // The lambda captures the raw pointer in a static hook, so the table must outlive every later
    // icon path contraction.
    CCategory::SetIconPathContractor([vars](const std::string& path) { return vars->Contract(path, "IconDir"); });
    // The folder is expanded only when IconDir is defined; otherwise the event icon folder is
    // empty.
    const std::string folder = vars->Find("IconDir") != nullptr ? vars->Expand("$(IconDir)", true) : std::string();
    CPlannerAppointment::SetIconFolder(folder);
}

std::string CPlannerTemplate::ExpandPath(const std::string& path) const
{
    // Without a table the path comes back unchanged.
    return m_pSysVar != nullptr ? m_pSysVar->ExpandPath(path) : path;
}

std::string CPlannerTemplate::ContractLogoPath(const std::string& path) const
{
    return m_pSysVar != nullptr ? m_pSysVar->Contract(path, "LogoDir") : path;
}

std::string CPlannerTemplate::ContractDataPath(const std::string& path) const
{
    // DataDir is checked first, so without that variable the path is returned as given.
    if (m_pSysVar == nullptr || m_pSysVar->Find("DataDir") == nullptr)
        return path;
    return m_pSysVar->Contract(path, "DataDir");
}

// --- records by index ---

CPlannerSet* CPlannerTemplate::GetView(int lIndex) const
{
    // Besides the report, the range test still returns null for a bad index instead of indexing
    // out of bounds.
    TV_ASSERT((lIndex>=0)&&(lIndex<m_PlannerList.GetSize()));
    return lIndex >= 0 && lIndex < m_PlannerList.GetSize() ? m_PlannerList.GetAt(lIndex) : nullptr;
}

CPlannerTheme* CPlannerTemplate::GetTheme(int lIndex) const
{
    TV_ASSERT((lIndex>=0)&&(lIndex<m_ThemeList.GetSize()));
    return lIndex >= 0 && lIndex < m_ThemeList.GetSize() ? m_ThemeList.GetAt(lIndex) : nullptr;
}

CPlannerLayout* CPlannerTemplate::GetLayout(int lIndex) const
{
    TV_ASSERT((lIndex>=0)&&(lIndex<m_LayoutList.GetSize()));
    return lIndex >= 0 && lIndex < m_LayoutList.GetSize() ? m_LayoutList.GetAt(lIndex) : nullptr;
}

CPlannerProfile* CPlannerTemplate::GetLayerSet(int lIndex) const
{
    TV_ASSERT((lIndex>=0)&&(lIndex<m_ProfileList.GetSize()));
    return lIndex >= 0 && lIndex < m_ProfileList.GetSize() ? m_ProfileList.GetAt(lIndex) : nullptr;
}

// --- lookups ---

int CPlannerTemplate::FindIndex(const CExtendedObArray& list, const std::string& name)
{
    // Linear scan; the first case-insensitive match wins, so of "Work" and "WORK" the earlier
    // index is returned. Entries that are not CFileObject are skipped.
    for (int i = 0; i < list.GetSize(); ++i) {
        const auto* record = dynamic_cast<const CFileObject*>(list.GetAt(i));
        if (record != nullptr && EqualsNoCase(record->m_sName, name))
            return i;
    }
    return -1;
}

int CPlannerTemplate::FindMasterCategory(const std::string& name) const
{
    return FindIndex(m_MasterCategories, name);
}

int CPlannerTemplate::FindLayerSet(const std::string& name) const
{
    return FindIndex(m_ProfileList, name);
}

CPlannerTheme* CPlannerTemplate::FindThemeForView(const std::string& name)
{
    // The exact, case-sensitive test comes first, so a list theme named "_Shade" is never reached
    // here, while "_shade" goes to the list search.
    if (name == "_Shade")
        return &m_ShadeTheme;
    const int i = FindIndex(m_ThemeList, name);
    return i >= 0 ? m_ThemeList.GetAt(i) : nullptr;
}

// --- adding ---

namespace {
std::string NewName(const std::string& name, const CExtendedObArray& list)
{
    // The count is not checked against existing names: with two views, an empty name gives "New
    // 3", which may already exist after a deletion.
    return name.empty() ? StrFormat("New %d", list.GetSize() + 1) : name;
}
} // namespace

int CPlannerTemplate::AddView(const std::string& name)
{
    return m_PlannerList.Add(new CPlannerSet(NewName(name, m_PlannerList), this));
}

int CPlannerTemplate::AddTheme(const std::string& name)
{
    auto* theme = new CPlannerTheme();
    theme->m_sName = NewName(name, m_ThemeList);
    return m_ThemeList.Add(theme);
}

int CPlannerTemplate::AddLayout(const std::string& name)
{
    return m_LayoutList.Add(new CPlannerLayout(NewName(name, m_LayoutList)));
}

int CPlannerTemplate::AddLayerSet(const std::string& name)
{
    auto* set = new CPlannerProfile(&m_MasterCategories);
    set->m_sName = NewName(name, m_ProfileList);
    // A new layer set starts with every master category selected.
    set->SelectAllMaster();
    return m_ProfileList.Add(set);
}

bool CPlannerTemplate::AddMasterCategory(const std::string& name, const std::string& icon)
{
    // The duplicate test is case-insensitive, so "work" is refused when "Work" exists.
    if (name.empty() || FindMasterCategory(name) >= 0)
        return false;
    // Icons in the icon folder are held relative to it, as a read gives them.
    const std::string stored = m_pSysVar != nullptr && m_pSysVar->Find("IconDir") != nullptr
                                   ? m_pSysVar->Contract(icon, "IconDir")
                                   : icon;
    auto* category = new CCategory(name, stored);
    // The same defaults EnsureNoneCategory gives the "<None>" category.
    category->m_nStyle = -1;
    category->m_bShowOnKey = 1;
    m_MasterCategories.Add(category);
    return true;
}

bool CPlannerTemplate::RenameMasterCategory(const std::string& newName, const std::string& oldName)
{
    // The new name is tested before the old one is found, so renaming "Work" to "WORK" fails: the
    // case-insensitive search finds "Work" itself.
    if (newName.empty() || FindMasterCategory(newName) >= 0)
        return false;
    const int i = FindMasterCategory(oldName);
    if (i < 0)
        return false;
    m_MasterCategories.GetAt(i)->m_sName = newName;
    m_MasterCategories.GetAt(i)->SetModified();
    return true;
}

// --- deleting ---

std::string CPlannerTemplate::ReplacementName(const CExtendedObArray& list, const std::string& name)
{
    // Unlike FindIndex the comparison is case-sensitive. For themes [Day, Night], deleting Day
    // yields Night; a list holding only the deleted name yields kNoCategoryName.
    for (CExtendedObject* p : list) {
        const auto* record = dynamic_cast<const CFileObject*>(p);
        if (record != nullptr && record->m_sName != name)
            return record->m_sName;
    }
    return kNoCategoryName;
}

bool CPlannerTemplate::DeleteView(int i)
{
    // The list itself, never the getters: for a bad index a planner's
    // getters hand out its own fallback record.
    TV_ASSERT((i>=0)&&(i<m_PlannerList.GetSize()));
    if (i < 0 || i >= m_PlannerList.GetSize())
        return false;
    CPlannerSet* view = m_PlannerList.GetAt(i);
    if (view == nullptr)
        return false;
    // Views always go to the deleted records, whatever their m_lID.
    view->m_bDeleted = 1;
    m_PlannerList.RemoveAt(i);
    m_DeletedRecords.Add(view);
    // Keeps the current index in range: with 3 views and current 2, any deletion leaves 2 views
    // and current 1. Deleting the last view sets 0 on an empty list, where CurrentView returns
    // null.
    if (m_nCurrentView > m_PlannerList.GetSize() - 1)
        m_nCurrentView = std::max(0, m_PlannerList.GetSize() - 1);
    return true;
}

bool CPlannerTemplate::DeleteMasterCategory(int i)
{
    TV_ASSERT((i>=0)&&(i<m_MasterCategories.GetSize()));
    if (i < 0 || i >= m_MasterCategories.GetSize())
        return false;
    CCategory* category = m_MasterCategories.GetAt(i);
    // Queued whatever its m_lID; views naming this category are not rewritten.
    category->m_bDeleted = 1;
    m_MasterCategories.RemoveAt(i);
    m_DeletedRecords.Add(category);
    return true;
}

bool CPlannerTemplate::DeleteTheme(int i)
{
    TV_ASSERT((i>=0)&&(i<m_ThemeList.GetSize()));
    if (i < 0 || i >= m_ThemeList.GetSize())
        return false;
    CPlannerTheme* theme = m_ThemeList.GetAt(i);
    if (theme == nullptr)
        return false;
    // The replacement is chosen while the theme is still listed; its own name is skipped, so it is
    // never picked.
    const std::string replacement = ReplacementName(m_ThemeList, theme->m_sName);
    for (CPlannerSet* view : m_PlannerList)
        if (view != nullptr && view->GetTheme() == theme->m_sName)
            view->SetTheme(replacement);
    // Removal precedes KeepOrDelete, which may free the theme, so nothing may use it afterwards.
    m_ThemeList.RemoveAt(i);
    KeepOrDelete(m_DeletedRecords, theme);
    return true;
}

bool CPlannerTemplate::DeleteLayout(int i)
{
    TV_ASSERT((i>=0)&&(i<m_LayoutList.GetSize()));
    if (i < 0 || i >= m_LayoutList.GetSize())
        return false;
    CPlannerLayout* layout = m_LayoutList.GetAt(i);
    if (layout == nullptr)
        return false;
    // Same order as for themes: replacement first, views rewritten, then removal and KeepOrDelete.
    const std::string replacement = ReplacementName(m_LayoutList, layout->m_sName);
    for (CPlannerSet* view : m_PlannerList)
        if (view != nullptr && view->GetLayout() == layout->m_sName)
            view->SetLayout(replacement);
    m_LayoutList.RemoveAt(i);
    KeepOrDelete(m_DeletedRecords, layout);
    return true;
}

bool CPlannerTemplate::DeleteLayerSet(int i)
{
    TV_ASSERT((i>=0)&&(i<m_ProfileList.GetSize()));
    if (i < 0 || i >= m_ProfileList.GetSize())
        return false;
    CPlannerProfile* set = m_ProfileList.GetAt(i);
    if (set == nullptr)
        return false;
    // Same order as for themes, applied to the views' layer set names.
    const std::string replacement = ReplacementName(m_ProfileList, set->m_sName);
    for (CPlannerSet* view : m_PlannerList)
        if (view != nullptr && view->GetLayerSet() == set->m_sName)
            view->SetLayerSet(replacement);
    m_ProfileList.RemoveAt(i);
    KeepOrDelete(m_DeletedRecords, set);
    return true;
}

// --- current view ---

bool CPlannerTemplate::SetCurrentView(int i)
{
    // The range test runs before GetAt; a bad index leaves m_nCurrentView unchanged.
    CPlannerSet* pPlannerSet = i >= 0 && i < m_PlannerList.GetSize() ? m_PlannerList.GetAt(i) : nullptr;
    TV_ASSERT(pPlannerSet != NULL);
    if (pPlannerSet == nullptr)
        return false;
    m_nCurrentView = i;
    return true;
}

CPlannerSet* CPlannerTemplate::CurrentView() const
{
    // m_nCurrentView can be out of range, e.g. 0 after ClearLists empties the list, so it is
    // checked here.
    if (m_nCurrentView < 0 || m_nCurrentView >= m_PlannerList.GetSize())
        return nullptr;
    return m_PlannerList.GetAt(m_nCurrentView);
}

int CPlannerTemplate::CurrentThemeIndex() const
{
    const CPlannerSet* view = CurrentView();
    // -1 also when the view names a theme outside the list, such as "_Shade".
    return view != nullptr ? FindIndex(m_ThemeList, view->GetTheme()) : -1;
}

int CPlannerTemplate::CurrentLayoutIndex() const
{
    const CPlannerSet* view = CurrentView();
    return view != nullptr ? FindIndex(m_LayoutList, view->GetLayout()) : -1;
}

int CPlannerTemplate::CurrentLayerSetIndex() const
{
    const CPlannerSet* view = CurrentView();
    return view != nullptr ? FindIndex(m_ProfileList, view->GetLayerSet()) : -1;
}

bool CPlannerTemplate::SetCurrentTheme(const std::string& name)
{
    CPlannerSet* view = CurrentView();
    // False without a current view; otherwise whatever the view's setter returns.
    return view != nullptr && view->SetTheme(name);
}

bool CPlannerTemplate::SetCurrentLayout(const std::string& name)
{
    CPlannerSet* view = CurrentView();
    return view != nullptr && view->SetLayout(name);
}

bool CPlannerTemplate::SetCurrentLayerSet(const std::string& name)
{
    CPlannerSet* view = CurrentView();
    return view != nullptr && view->SetLayerSet(name);
}

void CPlannerTemplate::RenameThemeInViews(const std::string& oldName, const std::string& newName)
{
    // Exact-case comparison here, unlike the case-insensitive lookups.
    for (CPlannerSet* view : m_PlannerList)
        if (view != nullptr && view->GetTheme() == oldName)
            view->SetTheme(newName);
}

void CPlannerTemplate::RenameLayoutInViews(const std::string& oldName, const std::string& newName)
{
    for (CPlannerSet* view : m_PlannerList)
        if (view != nullptr && view->GetLayout() == oldName)
            view->SetLayout(newName);
}

void CPlannerTemplate::RenameLayerSetInViews(const std::string& oldName, const std::string& newName)
{
    for (CPlannerSet* view : m_PlannerList)
        if (view != nullptr && view->GetLayerSet() == oldName)
            view->SetLayerSet(newName);
}

// --- master categories ---

void CPlannerTemplate::GetMasterCategoryNames(std::vector<std::string>& out) const
{
    out.clear();
    for (const CCategory* c : m_MasterCategories)
        if (c != nullptr)
            out.push_back(c->m_sName);
}

std::string CPlannerTemplate::MasterCategoryName(int i) const
{
    // An empty string for a bad index or an empty slot.
    if (i < 0 || i >= m_MasterCategories.GetSize() || m_MasterCategories.GetAt(i) == nullptr)
        return std::string();
    return m_MasterCategories.GetAt(i)->m_sName;
}

void CPlannerTemplate::CopyMasterCategories(CExtendedObArray& out) const
{
    // Appends clones without clearing out first; the caller owns them.
    for (const CCategory* c : m_MasterCategories)
        if (c != nullptr)
            out.Add(c->Clone());
}

void CPlannerTemplate::SetMasterCategories(const CExtendedObArray& list)
{
    // The current records are deleted outright, not queued for the next save; the caller keeps its
    // list because clones are stored.
    m_MasterCategories.RemoveAll(true);
    for (CExtendedObject* p : list)
        if (const auto* c = dynamic_cast<const CCategory*>(p))
            m_MasterCategories.Add(static_cast<CCategory*>(c->Clone()));
    CCategory::SortByName(m_MasterCategories);
}

void CPlannerTemplate::EnsureNoneCategory()
{
    // Inserted at 0, but the sort that follows decides its final position.
    if (FindMasterCategory(kNoCategoryName) < 0) {
        auto* none = new CCategory(kNoCategoryName);
        none->m_nStyle = -1;
        none->m_bShowOnKey = 1;
        m_MasterCategories.InsertAt(0, none);
    }
    CCategory::SortByName(m_MasterCategories);
}

std::string CPlannerTemplate::IconForCategories(const CPlannerProfile* layerSet,
                                                const std::vector<std::string>& names) const
{
    // The order of names decides: for [A, B] with A hidden by the layer set and both master
    // categories, B's icon is returned. A null layer set hides nothing.
    for (const std::string& name : names) {
        if (layerSet != nullptr && !layerSet->IsVisible(name))
            continue;
        const int i = FindMasterCategory(name);
        if (i >= 0)
            return m_MasterCategories.GetAt(i)->m_sIconFile;
    }
    return std::string();
}

// --- actions ---

void CPlannerTemplate::AddAction(const char* format, ...)
{
    // The buffer holds kMaxActionLength + 1 = 512 bytes; vsnprintf truncates longer text to 511
    // characters plus the terminator.
    char buffer[kMaxActionLength + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    m_Actions.emplace_back(buffer);
}

// --- template file ---

bool CPlannerTemplate::LoadTemplates()
{
    // The lists are emptied even when no file is found, so a failed load leaves the template
    // empty.
    ClearLists();
    const std::string path = CXSystem::FindDataFile(kTemplateFileName);
    if (path.empty()) {
        TV_ASSERT(FALSE);
        return false;
    }
    return ReadLines(path);
}

bool CPlannerTemplate::SelectTemplate(int i)
{
    // Stored before loading because ProcessRecord filters qualified sections by this index. The
    // entries it refers to are those read so far, so a qualified section placed before the
    // template section finds no entry and its lines are rejected.
    m_nSelectedTemplate = i;
    return LoadTemplates();
}

CPlannerTemplateObject* CPlannerTemplate::GetTemplateEntry(int i) const
{
    if (i < 0 || i >= m_TemplateList.GetSize())
        return nullptr;
    return m_TemplateList.GetAt(i);
}

void CPlannerTemplate::ClearLists()
{
    // Records are deleted with the lists. m_nSelectedTemplate is not reset and survives a reload.
    m_TemplateList.RemoveAll(true);
    m_ThemeList.RemoveAll(true);
    m_LayoutList.RemoveAll(true);
    m_PlannerList.RemoveAll(true);
    m_MasterCategories.RemoveAll(true);
    m_ProfileList.RemoveAll(true);
    m_DeletedRecords.RemoveAll(true);
    m_Actions.clear();
    m_nCurrentView = 0;
}

void CPlannerTemplate::DeleteDeletedRecords()
{
    m_DeletedRecords.RemoveAll(true);
}

void CPlannerTemplate::AdoptRecords()
{
    // Re-points views and layer sets copied in from elsewhere, which may still refer to their
    // former owner and master list.
    for (CPlannerSet* view : m_PlannerList)
        if (view != nullptr)
            view->SetOwner(this);
    for (CPlannerProfile* set : m_ProfileList)
        if (set != nullptr)
            set->SetMasterList(&m_MasterCategories);
}

// --- reading ---

bool CPlannerTemplate::BeginRead(const std::string& path)
{
    (void)path;
    // Section state left by another file means nothing for this one.
    m_nFormat = -1;
    // The path is unused; only the section state and the lists are reset.
    m_nSection = -1;
    m_sSectionQualifier.clear();
    ClearLists();
    return true;
}

bool CPlannerTemplate::ProcessRecord(const std::string& line)
{
    // A line of a qualified section is rejected unless the selected template entry's name matches
    // the qualifier, ignoring case.
    if (!m_sSectionQualifier.empty()) {
        const CPlannerTemplateObject* entry = GetTemplateEntry(m_nSelectedTemplate);
        if (entry == nullptr || !EqualsNoCase(entry->m_sName, m_sSectionQualifier))
            return false;
    }
    switch (m_nSection) {
    case SECTION_TEMPLATE: {
        // The entry gets the variable table, which may be null.
        auto* entry = new CPlannerTemplateObject(m_pSysVar);
        if (auto* p = Adopt(entry, entry->ReadFromLine(line, m_nFormat)))
            m_TemplateList.Add(p);
        else
            return false;
        return true;
    }
    case SECTION_THEME: {
        auto* theme = new CPlannerTheme();
        if (auto* p = Adopt(theme, theme->ReadFromLine(line, m_nFormat)))
            m_ThemeList.Add(p);
        else
            return false;
        return true;
    }
    case SECTION_LAYOUT: {
        auto* layout = new CPlannerLayout();
        if (auto* p = Adopt(layout, layout->ReadFromLine(line, m_nFormat)))
            m_LayoutList.Add(p);
        else
            return false;
        return true;
    }
    case SECTION_PLANNER: {
        // Each view read is owned by this template for its lookups.
        auto* view = new CPlannerSet(this);
        if (auto* p = Adopt(view, view->ReadFromLine(line, m_nFormat)))
            m_PlannerList.Add(p);
        else
            return false;
        return true;
    }
    case SECTION_PROFILE: {
        // Bound to the master list as in AddLayerSet.
        auto* set = new CPlannerProfile(&m_MasterCategories);
        if (auto* p = Adopt(set, set->ReadFromLine(line, m_nFormat)))
            m_ProfileList.Add(p);
        else
            return false;
        return true;
    }
    case SECTION_CATEGORIES: {
        // '@' lines are directives: "@ClearAll", spaces or tabs allowed around the word, drops the
        // categories read so far. Any other directive is accepted and ignored.
        if (!line.empty() && line[0] == '@') {
            if (Trimmed(line.substr(1)) == "ClearAll")
                m_MasterCategories.RemoveAll(true);
            return true;
        }
        auto* category = new CCategory();
        if (auto* p = Adopt(category, category->ReadFromLine(line, m_nFormat)))
            m_MasterCategories.Add(p);
        else
            return false;
        return true;
    }
    case SECTION_ACTIONS:
        // Kept as read, with no length limit unlike AddAction.
        m_Actions.push_back(line);
        return true;
    default:
        // Lines outside a known section, including before any section after BeginRead's -1, are
        // rejected.
        return false;
    }
}

// --- what views ask ---

const CPlannerLayout* CPlannerTemplate::GetLayoutAt(int index) const
{
    if (index < 0 || index >= m_LayoutList.GetSize())
        return nullptr;
    return m_LayoutList.GetAt(index);
}

const CPlannerLayout* CPlannerTemplate::FindLayoutByName(const std::string& name) const
{
    const int i = FindIndex(m_LayoutList, name);
    return i >= 0 ? m_LayoutList.GetAt(i) : nullptr;
}

int CPlannerTemplate::FindThemeIndex(const std::string& name) const
{
    return FindIndex(m_ThemeList, name);
}

std::string CPlannerTemplate::GetLayerSetName(int index) const
{
    if (index < 0 || index >= m_ProfileList.GetSize() || m_ProfileList.GetAt(index) == nullptr)
        return std::string();
    return m_ProfileList.GetAt(index)->m_sName;
}

void CPlannerTemplate::SetLayerSetVisible(int index, const std::vector<std::string>& names)
{
    if (index >= 0 && index < m_ProfileList.GetSize() && m_ProfileList.GetAt(index) != nullptr)
        m_ProfileList.GetAt(index)->SetVisible(names);
}

bool CPlannerTemplate::LayerSetShowsAny(const std::string& layerSet, const std::vector<std::string>& categories) const
{
    // An unknown layer set name hides nothing, so true.
    const int i = FindIndex(m_ProfileList, layerSet);
    if (i < 0)
        return true;
    return m_ProfileList.GetAt(i)->IsAnyVisible(categories);
}

bool CPlannerTemplate::IsAnyMasterCategory(const std::vector<std::string>& categories) const
{
    // True when any name is a master category, ignoring case; an empty list gives false.
    for (const std::string& name : categories)
        if (FindMasterCategory(name) >= 0)
            return true;
    return false;
}
