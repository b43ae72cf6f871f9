/*
 * Keeps a layer set's list of visible category names and matches names case-insensitively against
 * a master category list that it may append to but does not own. After each line is read,
 * AfterLine adds every visible name missing from the master list. BuildChecklist and
 * SetVisibleFromChecklist turn the visible list into selectable rows and back. The default
 * category is stored as an index into the visible list, so reordering or removing entries changes
 * what DefaultCategoryName returns.
 */
#include "planner/PlannerProfile.h"

#include "foundation/Log.h"
#include "foundation/StringParser.h"
#include "planner/RecordCodec.h"


// Stops at the first match, so only one of several equal entries is removed per call.
bool ToggleName(const std::string& name, std::vector<std::string>& list, bool atFront)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (EqualsNoCase(*it, name)) {
            list.erase(it);
            return true;
        }
    }
    if (atFront)
        list.insert(list.begin(), name);
    else
        list.push_back(name);
    return false;
}

bool ContainsName(const std::string& name, const std::vector<std::string>& list)
{
    for (const std::string& s : list)
        if (EqualsNoCase(s, name))
            return true;
    return false;
}

// A new set starts with these seven names visible and default index -1, which DefaultCategoryName
// maps to "<None>".
CPlannerProfile::CPlannerProfile(CTypedPtrArray<CCategory>* master)
    : CRecord("Profile"),
      m_Visible {"Holidays", "Public Holidays", "Birthdays", "Bills", "Personal", "Work", "Undefined"},
      m_pMaster(master)
{
}

std::string CPlannerProfile::VisibleText() const
{
    return record::JoinList(m_Visible);
}

bool CPlannerProfile::AfterLine(int fieldCount)
{
    (void)fieldCount;
    // Runs after every line whatever its field count. The missing names are added, and the line
    // always counts as read.
    AddMissingToMaster(m_Visible);
    return true;
}

int CPlannerProfile::IndexOf(const std::string& name) const
{
    // Walks backwards so that with duplicates the last match wins: in ["Work","work"], "WORK"
    // gives 1.
    for (int i = static_cast<int>(m_Visible.size()) - 1; i >= 0; --i)
        if (EqualsNoCase(m_Visible[static_cast<size_t>(i)], name))
            return i;
    return -1;
}

bool CPlannerProfile::IsVisible(const std::string& name) const
{
    return m_bShowAll || IndexOf(name) >= 0;
}

bool CPlannerProfile::IsAnyVisible(const std::vector<std::string>& names) const
{
    if (m_bShowAll)
        return true;
    // An event without categories counts as "<None>", so it shows only when that name is visible.
    if (names.empty())
        return IsVisible(kNoCategoryName);
    for (const std::string& n : names)
        if (IsVisible(n))
            return true;
    return false;
}

std::string CPlannerProfile::DefaultCategoryName() const
{
    // Any out-of-range index falls back to "<None>". This includes -1 and an index left past the
    // end after entries were removed.
    if (m_nDefaultCategory < 0 || m_nDefaultCategory >= static_cast<int>(m_Visible.size()))
        return kNoCategoryName;
    return m_Visible[static_cast<size_t>(m_nDefaultCategory)];
}

void CPlannerProfile::SetDefaultCategory(const std::string& name)
{
    // Naming "<None>" stores -1 directly; an unknown name also ends at -1 through IndexOf.
    m_nDefaultCategory = EqualsNoCase(name, kNoCategoryName) ? -1 : IndexOf(name);
}

bool CPlannerProfile::RemoveVisible(const std::string& name)
{
    const size_t before = m_Visible.size();
    std::erase_if(m_Visible, [&](const std::string& s) { return EqualsNoCase(s, name); });
    return m_Visible.size() != before;
}

CCategory* CPlannerProfile::FindMaster(const std::string& name) const
{
    if (m_pMaster == nullptr)
        return nullptr;
    for (CCategory* c : *m_pMaster)
        if (c && EqualsNoCase(c->m_sName, name))
            return c;
    return nullptr;
}

bool CPlannerProfile::AnyInMaster(const std::vector<std::string>& names) const
{
    // An empty name list counts as present, in line with the no-category case.
    if (names.empty())
        return true;
    for (const std::string& n : names)
        if (FindMaster(n))
            return true;
    return false;
}

CCategory* CPlannerProfile::FirstVisibleMaster(const std::vector<std::string>& names) const
{
    for (const std::string& n : names) {
        if (!IsVisible(n))
            continue;
        if (CCategory* c = FindMaster(n))
            return c;
    }
    return nullptr;
}

void CPlannerProfile::AddMissingToMaster(const std::vector<std::string>& names)
{
    if (m_pMaster == nullptr)
        return;
    for (const std::string& n : names) {
        // An empty entry (two "|" in a row) names no category.
        if (n.empty() || FindMaster(n))
            continue;
        // A name repeated in names is added only once, because FindMaster then finds the category
        // added for its first occurrence.
        m_pMaster->Add(new CCategory(n, std::string()));
    }
}

void CPlannerProfile::SelectAllMaster()
{
    // The list is cleared even without a master list, which leaves nothing visible.
    m_Visible.clear();
    if (m_pMaster == nullptr)
        return;
    for (CCategory* c : *m_pMaster)
        if (c)
            m_Visible.push_back(c->m_sName);
}

void CPlannerProfile::SetVisibleFromChecklist(const CTypedPtrArray<CSelectedCategory>& rows)
{
    m_Visible.clear();
    for (CSelectedCategory* r : rows)
        if (r && r->m_bSelected)
            m_Visible.push_back(r->m_sName);
}

void CPlannerProfile::BuildChecklist(CTypedPtrArray<CSelectedCategory>& rows) const
{
    rows.RemoveAll(true);
    if (m_pMaster == nullptr)
        return;
    for (CCategory* c : *m_pMaster)
        if (c)
            rows.Add(new CSelectedCategory(c->m_sName, IndexOf(c->m_sName) >= 0));
    rows.Sort();
}

void CPlannerProfile::BuildStandardProfiles(CTypedPtrArray<CPlannerProfile>& sets,
                                            const std::vector<std::string>& viewNames,
                                            CTypedPtrArray<CCategory>* master)
{
    sets.RemoveAll(true);
    for (size_t i = 0; i < viewNames.size(); ++i) {
        auto* set = new CPlannerProfile(master);
        // The first view gets the fixed "Default" line whatever its name. Reading that line also
        // adds "<None>" to the master list through AfterLine, and the Holidays line does the same
        // for "Vacation" and the other holiday names when missing.
        if (i == 0) {
            // A line of ours always reads.
            (void)set->ReadFromLine("Default,<None>,-1", 1);
        } else if (viewNames[i] == "Holidays") {
            (void)set->ReadFromLine("Holidays,Holidays|Public Holidays|Vacation,0", 1);
        } else {
            // Built directly rather than through a line, so a view name
            // holding a comma or "|" still names one layer set and one category.
            set->m_sName = viewNames[i];
            set->m_Visible = {viewNames[i]};
            // Index 0 makes the view's own name the default category for new events.
            set->m_nDefaultCategory = 0;
            set->AddMissingToMaster(set->m_Visible);
        }
        sets.Add(set);
    }
}
