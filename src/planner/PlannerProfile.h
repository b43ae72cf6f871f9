#pragma once

// A layer set: the category names whose events a view shows, and the
// category that new events receive. It works against the planner's master
// category list, which it does not own.

#include "foundation/ExtendedObject.h"
#include "planner/Category.h"
#include "planner/FileObject.h"
#include "planner/RecordCodec.h"
#include "planner/SelectedCategory.h"

#include <cstdint>
#include <string>
#include <vector>

// The name that stands for "no category".
inline constexpr const char* kNoCategoryName = "<None>";

// Removes name (case-insensitive) from list and returns true; otherwise puts
// it at the front or the end and returns false.
bool ToggleName(const std::string& name, std::vector<std::string>& list, bool atFront);
// Case-insensitive membership.
bool ContainsName(const std::string& name, const std::vector<std::string>& list);

class CPlannerProfile : public CRecord<CPlannerProfile>
{
public:
    explicit CPlannerProfile(CTypedPtrArray<CCategory>* master = nullptr);
    CPlannerProfile(const CPlannerProfile&) = default;
    CPlannerProfile& operator=(const CPlannerProfile&) = default;
    ~CPlannerProfile() override = default;

    // The line is "name,visible|list,defaultIndex"; reading it adds missing
    // visible names to the master list, loading a row does not. Copies take
    // everything, the master list reference and show all included.

    CTypedPtrArray<CCategory>* GetMasterList() const { return m_pMaster; }
    void SetMasterList(CTypedPtrArray<CCategory>* master) { m_pMaster = master; }

    void GetVisible(std::vector<std::string>& out) const { out = m_Visible; }
    const std::vector<std::string>& Visible() const { return m_Visible; }
    void SetVisible(const std::vector<std::string>& list) { m_Visible = list; }

    // Index of the last entry equal to name (case-insensitive), or -1.
    int IndexOf(const std::string& name) const;
    bool IsVisible(const std::string& name) const;
    // For an event's category names; an empty list counts as "<None>".
    bool IsAnyVisible(const std::vector<std::string>& names) const;
    // The visible entry at the default index, or "<None>".
    std::string DefaultCategoryName() const;
    void SetDefaultCategory(const std::string& name);
    // Removes every entry equal to name (case-insensitive); true when any was.
    bool RemoveVisible(const std::string& name);

    CCategory* FindMaster(const std::string& name) const;
    // True for an empty list, otherwise when any name is a master category.
    bool AnyInMaster(const std::vector<std::string>& names) const;
    // The first name that is visible and a master category, as that category.
    CCategory* FirstVisibleMaster(const std::vector<std::string>& names) const;
    // Appends a plain category (no icon, no style, on the key) for every
    // name that is not a master category yet.
    void AddMissingToMaster(const std::vector<std::string>& names);
    // Shows every master category, in master order.
    void SelectAllMaster();
    void SetVisibleFromChecklist(const CTypedPtrArray<CSelectedCategory>& rows);
    // Deletes the rows, then one row per master category, sorted by name.
    void BuildChecklist(CTypedPtrArray<CSelectedCategory>& rows) const;

    // The visible list joined with "|".
    std::string VisibleText() const;

    // One layer set per view, in view order: the first view gets "Default"
    // showing only "<None>", a view named "Holidays" the holiday layers, any
    // other view a layer set of its own name showing only that category.
    static void BuildStandardProfiles(CTypedPtrArray<CPlannerProfile>& sets, const std::vector<std::string>& viewNames,
                                      CTypedPtrArray<CCategory>* master);

    // The stored fields, in line order.
    template <class V, class... R>
    static void Fields(V& v, R&... r)
    {
        v.Text({"name", 0, "ProfileName"}, r.m_sName...);
        v.List({"visible", 1, "CategoryList"}, r.m_Visible...);
        v.Int({"defaultCategory", 2, "DefaultCategory"}, r.m_nDefaultCategory...);
    }

    std::vector<std::string> m_Visible;
    int32_t m_nDefaultCategory = -1;
    bool m_bShowAll = false;

private:
    friend class CRecord<CPlannerProfile>;
    bool AfterLine(int fieldCount);

    CTypedPtrArray<CCategory>* m_pMaster = nullptr;
};
