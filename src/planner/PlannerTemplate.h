#pragma once

// A planner's configuration lists: template entries, themes, layouts, views,
// master categories and layer sets, plus the queue of maintenance actions.
// Used as is for the template file new planners are made from; the opened
// planner (CPlannerProperties) builds on it.

#include "planner/Category.h"
#include "planner/PlannerFile.h"
#include "planner/PlannerLayout.h"
#include "planner/PlannerProfile.h"
#include "planner/PlannerSet.h"
#include "planner/PlannerTemplateObject.h"
#include "planner/PlannerTheme.h"

#include <cstdint>
#include <string>
#include <vector>

class CXSysVar;

class CPlannerTemplate : public CPlannerFile, public IPlannerSetOwner
{
public:
    static constexpr const char* kTemplateFileName = "PlannerTemplates._ini";
    static constexpr size_t kMaxActionLength = 511;

    CPlannerTemplate();
    ~CPlannerTemplate() override;
    CPlannerTemplate(const CPlannerTemplate&) = delete;
    CPlannerTemplate& operator=(const CPlannerTemplate&) = delete;

    // --- variables: the application's table (not owned; may be null)
    // Also points the process-wide icon hooks at the table (InstallIconHooks).
    void SetSysVar(CXSysVar* vars);
    CXSysVar* GetSysVar() const { return m_pSysVar; }
    // Category icon paths are stored relative to $(IconDir) and event icons
    // inside the icon folder likewise. Null removes the hooks. The table must
    // outlive the hooks.
    static void InstallIconHooks(CXSysVar* vars);
    // Path mode expansion; the path as given without a table.
    std::string ExpandPath(const std::string& path) const override;
    std::string ContractLogoPath(const std::string& path) const override;
    // The path with the data folder replaced by "$(DataDir)".
    std::string ContractDataPath(const std::string& path) const;

    // --- records by index: null (and a consistency report) out of range
    virtual CPlannerSet* GetView(int lIndex) const;
    virtual CPlannerTheme* GetTheme(int lIndex) const;
    virtual CPlannerLayout* GetLayout(int lIndex) const;
    virtual CPlannerProfile* GetLayerSet(int lIndex) const;
    int GetViewCount() const { return m_PlannerList.GetSize(); }

    // --- lookups by name (case-insensitive); -1 when absent
    static int FindIndex(const CExtendedObArray& list, const std::string& name);
    int FindMasterCategory(const std::string& name) const;
    int FindLayerSet(const std::string& name) const;
    // "_Shade" (exactly) is the built-in shade theme.
    CPlannerTheme* FindThemeForView(const std::string& name);

    // --- adding: returns the new index; an empty name becomes "New <count+1>"
    int AddView(const std::string& name);
    int AddTheme(const std::string& name);
    int AddLayout(const std::string& name);
    int AddLayerSet(const std::string& name) override;
    // False for an empty or existing name.
    bool AddMasterCategory(const std::string& name, const std::string& icon);
    bool RenameMasterCategory(const std::string& newName, const std::string& oldName);

    // --- deleting: views and master categories move to the deleted records;
    // themes, layouts and layer sets first hand their views a replacement and
    // move there too when they have a database row, else are destroyed.
    bool DeleteView(int i);
    bool DeleteMasterCategory(int i);
    bool DeleteTheme(int i);
    bool DeleteLayout(int i);
    bool DeleteLayerSet(int i);
    // The name of the first record of list named otherwise than name, or "<None>".
    static std::string ReplacementName(const CExtendedObArray& list, const std::string& name);

    // --- the current view
    bool SetCurrentView(int i);
    int GetCurrentView() const { return m_nCurrentView; }
    CPlannerSet* CurrentView() const;
    int CurrentThemeIndex() const;
    int CurrentLayoutIndex() const;
    int CurrentLayerSetIndex() const;
    bool SetCurrentTheme(const std::string& name);
    bool SetCurrentLayout(const std::string& name);
    bool SetCurrentLayerSet(const std::string& name);
    void RenameThemeInViews(const std::string& oldName, const std::string& newName);
    void RenameLayoutInViews(const std::string& oldName, const std::string& newName);
    void RenameLayerSetInViews(const std::string& oldName, const std::string& newName);

    // --- master categories
    void GetMasterCategoryNames(std::vector<std::string>& out) const;
    std::string MasterCategoryName(int i) const;
    void CopyMasterCategories(CExtendedObArray& out) const;
    void SetMasterCategories(const CExtendedObArray& list);
    // "<None>" at the front when missing, then sorted by name.
    void EnsureNoneCategory();
    // The icon of the first of names that the layer set shows (any, without
    // a layer set) and that is a master category; empty when none.
    std::string IconForCategories(const CPlannerProfile* layerSet, const std::vector<std::string>& names) const;

    // --- actions
    void AddAction(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const std::vector<std::string>& GetActions() const { return m_Actions; }

    // --- template file
    // Empties every list, then reads "PlannerTemplates._ini" from the shipped
    // data. False (and a consistency report) when there is none.
    [[nodiscard]] bool LoadTemplates();
    [[nodiscard]] bool SelectTemplate(int i);
    CPlannerTemplateObject* GetTemplateEntry(int i) const;
    // Empties all lists (the records are deleted) and the action queue.
    virtual void ClearLists();
    // Deletes the records removed by the user (kept until the next save).
    void DeleteDeletedRecords();

    // --- reading
    bool BeginRead(const std::string& path) override;
    bool ProcessRecord(const std::string& line) override;

    // --- what views ask of their configuration
    int GetLayoutCount() const override { return m_LayoutList.GetSize(); }
    const CPlannerLayout* GetLayoutAt(int index) const override;
    const CPlannerLayout* FindLayoutByName(const std::string& name) const override;
    int FindThemeIndex(const std::string& name) const override;
    int GetLayerSetCount() const override { return m_ProfileList.GetSize(); }
    std::string GetLayerSetName(int index) const override;
    void SetLayerSetVisible(int index, const std::vector<std::string>& names) override;
    bool LayerSetShowsAny(const std::string& layerSet, const std::vector<std::string>& categories) const override;
    bool IsAnyMasterCategory(const std::vector<std::string>& categories) const override;
    bool HasEventsFile() const override { return false; }
    void SetEventsFile(const std::string& path) override { (void)path; }

    CTypedPtrArray<CPlannerTemplateObject> m_TemplateList;
    CTypedPtrArray<CPlannerTheme> m_ThemeList;
    CTypedPtrArray<CPlannerLayout> m_LayoutList;
    CTypedPtrArray<CPlannerSet> m_PlannerList;
    CTypedPtrArray<CCategory> m_MasterCategories;
    CTypedPtrArray<CPlannerProfile> m_ProfileList;
    CTypedPtrArray<CFileObject> m_DeletedRecords;
    CPlannerTheme m_ShadeTheme;
    std::vector<std::string> m_Actions;
    int32_t m_nSelectedTemplate = 0;
    int32_t m_nCurrentView = 0;

protected:
    // Reads the lines of a configuration or template file (no sniffing, no
    // events).
    bool ReadLines(const std::string& path) { return CXFile::Read(path); }
    // Views and layer sets copied in from elsewhere are made to point here.
    void AdoptRecords();

    CXSysVar* m_pSysVar = nullptr;
    // Returned for an index out of range by the opened planner.
    mutable CPlannerProfile m_DefaultLayerSet;
    mutable CPlannerTheme m_DefaultTheme;
    mutable CPlannerLayout m_DefaultLayout;
    mutable CPlannerSet m_DefaultView;
};
