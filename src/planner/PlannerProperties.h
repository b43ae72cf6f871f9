#pragma once

// The opened planner: the configuration lists plus the link to its events,
// where those are stored, the current view, the known locations, and the
// operations that open, save, export, import, merge and maintain planners.

#include "planner/PlannerTemplate.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class CPlannerData;

class CPlannerProperties : public CPlannerTemplate
{
public:
    CPlannerProperties();
    ~CPlannerProperties() override;

    // --- the events (not owned); the data is pointed back at this planner
    void SetPlannerData(CPlannerData* data);
    CPlannerData* GetPlannerData() const { return m_pPlannerData; }

    // --- records by index: the fallback record out of range
    CPlannerSet* GetView(int lIndex) const override;
    CPlannerTheme* GetTheme(int lIndex) const override;
    CPlannerLayout* GetLayout(int lIndex) const override;
    CPlannerProfile* GetLayerSet(int lIndex) const override;

    // --- files
    // Opens a planner: a ".mdb" path through LoadDatabase, any other path as a
    // configuration file. False, with nothing changed, for a file that cannot
    // be opened or holds no "$Format" or "$Section" line; false as well when
    // its separate events file exists but cannot be read. CXFile::LastError()
    // then names the file and the reason. A later save of the configuration
    // (or of the events file) to the file read fails when another program
    // has replaced or changed that file since.
    [[nodiscard]] bool Read(const std::string& path) override;
    // ".ini": Read. ".dat": the events alone. Other: with replace, Read;
    // otherwise the planner at path is merged in (events matching one here
    // are set aside).
    [[nodiscard]] bool OpenFile(const std::string& path, bool replace);
    // Writes the configuration (path empty: this planner's own file); see
    // the .cpp for the order of the sections. With neither combined file nor
    // includeEvents the events file is saved first, and the configuration
    // only when that succeeded.
    [[nodiscard]] bool SaveConfig(const std::string& path = std::string(), bool includeEvents = false);
    // ".ini": SaveConfig. ".dat": the events alone. Other: with whole,
    // SaveConfig; otherwise an export of the current view.
    [[nodiscard]] bool SaveAs(const std::string& path, bool whole);

    void SetConfigPath(const std::string& path);
    std::string GetConfigPath() const;
    const std::string& GetStoredConfigPath() const { return m_sConfigFile; }
    // Stores the path (with "$(DataDir)" where it lies in the data folder).
    void SetEventsFile(const std::string& path) override;
    // The same; true when the expanded path differs from the previous one.
    [[nodiscard]] bool ChangeEventsFile(const std::string& path);
    std::string GetEventsFile() const;
    const std::string& GetStoredEventsFile() const { return m_sEventsFile; }
    bool HasEventsFile() const override { return !m_sEventsFile.empty(); }

    // --- database planners (PlannerDatabase.cpp)
    [[nodiscard]] virtual bool LoadDatabase(const std::string& path);
    // With rebuild the database is made anew from the blank one and replaces
    // the file at path (a database or an empty file) only when whole; a
    // converted planner keeps nothing of an older file.
    [[nodiscard]] virtual bool SaveDatabase(const std::string& path, bool rebuild = false);
    // The modification counter; -1 when this planner is not a database.
    virtual long GetModCount(bool increment);
    static bool NeedsNewDatabase(const std::string& path);
    static bool IsDatabasePath(const std::string& path);

    // --- whole planners
    // Takes copies of every list of other (marking changed rows), its action
    // lines and its file settings; the events link stays.
    void Assign(const CPlannerProperties& other);
    // The whole configuration as a record, for undo and for sheets that
    // edit a copy: Copy takes another planner's lists and file settings
    // (Assign, the action queue replaced, not added to) and the database
    // rows still to delete of both (a record that is back keeps its row);
    // Clone is a planner of its own holding the same, with this one's
    // variables and no events.
    CFileObject* Copy(const CFileObject* other) override;
    CFileObject* Clone() const override;
    // Copies in every record of other whose name is new here; true when any.
    bool Merge(const CPlannerProperties& other);
    // A new planner from the template's selected entry (entry 0 when that is
    // not valid).
    void NewFromTemplate(const CPlannerTemplate& source, bool combined);
    // Runs and empties the action queue.
    void ApplyActions();

    // --- known locations
    void AddKnownLocation(const std::string& text);
    void GetKnownLocations(CExtendedObArray& out) const;
    const CTypedPtrArray<CFileObject>& KnownLocations() const { return m_KnownLocations; }

    // --- reading
    bool BeginRead(const std::string& path) override;
    bool EndRead() override;
    bool ProcessRecord(const std::string& line) override;

    std::string m_sEventsFile;
    std::string m_sConfigFile;
    int32_t m_bCombinedFile = 0;
    std::atomic<int32_t> m_bRemindersEnabled {1};
    int32_t m_bExportMode = 0;
    int32_t m_bViewsChanged = 0;
    std::atomic<int32_t> m_bStopLoading {0};
    long m_lModCount = -1;

private:
    bool ReadMainLine(const std::string& line);
    bool WriteConfig(const std::string& target, bool includeEvents, CXFile::Stamp* expected);
    void ClearKnownLocations();

    CPlannerData* m_pPlannerData = nullptr;
    CTypedPtrArray<CFileObject> m_KnownLocations;
    std::unordered_set<std::string> m_KnownLocationKeys; // lower-case
    std::string m_sLastKnownLocation;
    // The configuration file as it was read.
    CXFile::Stamp m_ConfigStamp;
    std::string m_sStampedConfig;
    bool m_bEventsReadFailed = false;
};
