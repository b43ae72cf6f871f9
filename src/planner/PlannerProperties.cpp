/*
 * Holds a whole planner: the theme, layout, category, layer-set and view lists, plus where its
 * events live. The events sit either in a separate file loaded through CPlannerData or inside the
 * planner file itself. Reading resets state in BeginRead, routes each line through ProcessRecord,
 * then in EndRead loads or rebuilds the events. Saving writes a separate events file before the
 * configuration, with the stamp taken at read time passed along for the same file. Copying,
 * assigning and importing track database row ids (m_lID, -1 meaning no row) so later database
 * saves update, insert or delete the right rows.
 */
#include "planner/PlannerProperties.h"

#include "planner/PlannerData.h"

#include "foundation/Assert.h"
#include "foundation/Log.h"
#include "foundation/StringParser.h"
#include "foundation/XSysVar.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <unordered_map>

namespace {

std::string ExtensionOf(const std::string& path)
{
    return CStringParser(path).GetExtension();
}

std::vector<std::string> SplitList(std::string text)
{
    // Surrounding quotes are stripped first; the text then splits at each "|".
    StripQuotes(text);
    CStringParser parser(text);
    parser.Split("|");
    return parser.Fields();
}

template <class T> void CloneList(const CTypedPtrArray<T>& from, CTypedPtrArray<T>& to)
{
    // The target's old records are disposed of first. Null slots in the source are dropped, so the
    // copy can be shorter.
    to.RemoveAll(true);
    for (const T* record : from)
        if (record != nullptr)
            to.Add(static_cast<T*>(record->Clone()));
}

// Records of `mine` whose row also holds a record of `theirs` with other
// values are marked modified, and so is the copy that replaces them, so that
// a database save writes the row.
template <class T> void CloneMarked(CTypedPtrArray<T>& mine, const CTypedPtrArray<T>& theirs)
{
    // Only records that already have a database row are indexed. When two records share an id,
    // emplace keeps the first.
    std::unordered_map<int64_t, T*> byRow;
    for (T* record : mine)
        if (record != nullptr && record->m_lID != -1)
            byRow.emplace(record->m_lID, record);
    CTypedPtrArray<T> copies;
    for (const T* other : theirs) {
        if (other == nullptr)
            continue;
        T* copy = static_cast<T*>(other->Clone());
        auto it = byRow.find(other->m_lID);
        // A match with different values marks both sides: the old record, and the copy that takes
        // its place.
        if (other->m_lID != -1 && it != byRow.end() && it->second->CompareValues(other) != 0) {
            it->second->SetModified();
            copy->SetModified();
        }
        copies.Add(copy);
    }
    // The old records go, then the copies move in. RemoveAll(false) empties the temporary without
    // deleting, so mine is left holding the only pointers.
    mine.RemoveAll(true);
    for (T* copy : copies)
        mine.Add(copy);
    copies.RemoveAll(false);
}

template <class T> bool MergeList(const CTypedPtrArray<T>& from, CTypedPtrArray<T>& to)
{
    bool added = false;
    for (const T* record : from) {
        // Records are matched by name: when a name already exists here, the local record stays and
        // the other is skipped.
        if (record == nullptr || CPlannerTemplate::FindIndex(to, record->m_sName) >= 0)
            continue;
        // A row number of the other planner's database: here it is a new row.
        T* copy = static_cast<T*>(record->Clone());
        copy->m_lID = -1;
        to.Add(copy);
        added = true;
    }
    return added;
}

} // namespace

CPlannerProperties::CPlannerProperties() = default;

CPlannerProperties::~CPlannerProperties()
{
    // The back-pointer is cleared only if it still points here, so a data object since given to
    // another planner is left alone.
    if (m_pPlannerData != nullptr && m_pPlannerData->GetOwner() == this)
        m_pPlannerData->SetOwner(nullptr);
}

void CPlannerProperties::SetPlannerData(CPlannerData* data)
{
    m_pPlannerData = data;
    // The data is told its owner so it can reach back to this planner; null only clears the
    // pointer held here.
    if (data != nullptr)
        data->SetOwner(this);
}

// --- fallback records ---

CPlannerSet* CPlannerProperties::GetView(int lIndex) const
{
    // Any out-of-range index or empty slot yields the member default record, so callers always get
    // a usable pointer, for example for -1.
    if (lIndex >= 0 && lIndex < m_PlannerList.GetSize() && m_PlannerList.GetAt(lIndex) != nullptr)
        return m_PlannerList.GetAt(lIndex);
    return &m_DefaultView;
}

CPlannerTheme* CPlannerProperties::GetTheme(int lIndex) const
{
    if (lIndex >= 0 && lIndex < m_ThemeList.GetSize() && m_ThemeList.GetAt(lIndex) != nullptr)
        return m_ThemeList.GetAt(lIndex);
    return &m_DefaultTheme;
}

CPlannerLayout* CPlannerProperties::GetLayout(int lIndex) const
{
    if (lIndex >= 0 && lIndex < m_LayoutList.GetSize() && m_LayoutList.GetAt(lIndex) != nullptr)
        return m_LayoutList.GetAt(lIndex);
    return &m_DefaultLayout;
}

CPlannerProfile* CPlannerProperties::GetLayerSet(int lIndex) const
{
    if (lIndex >= 0 && lIndex < m_ProfileList.GetSize() && m_ProfileList.GetAt(lIndex) != nullptr)
        return m_ProfileList.GetAt(lIndex);
    return &m_DefaultLayerSet;
}

// --- paths ---

void CPlannerProperties::SetConfigPath(const std::string& path)
{
    // The path is stored in the form ContractDataPath gives it, and GetConfigPath expands it again
    // on every use.
    m_sConfigFile = ContractDataPath(path);
}

std::string CPlannerProperties::GetConfigPath() const
{
    return ExpandPath(m_sConfigFile);
}

void CPlannerProperties::SetEventsFile(const std::string& path)
{
    m_sEventsFile = ContractDataPath(path);
}

bool CPlannerProperties::ChangeEventsFile(const std::string& path)
{
    // Expanded paths are compared, so a new spelling that resolves to the same file counts as no
    // change.
    const std::string before = GetEventsFile();
    SetEventsFile(path);
    return GetEventsFile() != before;
}

std::string CPlannerProperties::GetEventsFile() const
{
    // An empty name means no events file; it stays empty rather than resolving to the
    // configuration's folder.
    if (m_sEventsFile.empty())
        return std::string();
    std::string path = ExpandPath(m_sEventsFile);
    // A bare or relative name lies beside the configuration file, never in
    // whatever folder the program happens to run in.
    if (!path.empty() && path[0] != '/' && path[0] != '\\' && path.find("$(") == std::string::npos) {
        const std::string config = GetConfigPath();
        const std::string folder = config.empty() ? std::string() : CStringParser(config).GetFolder();
        if (!folder.empty())
            path = folder + path;
    }
    return path;
}

// --- reading ---

bool CPlannerProperties::Read(const std::string& path)
{
    if (IsDatabasePath(path)) {
        // The flag is set before BeginRead, which clears it only for non-database paths, so the
        // database's events are treated as combined.
        m_bCombinedFile = 1;
        // BeginRead takes the path as the file system knows it, like the
        // reader hands it over for a text planner.
        BeginRead(ExpandPath(path));
        const bool ok = LoadDatabase(std::string());
        EndRead();
        return ok;
    }
    const std::string expanded = ExpandPath(path);
    if (expanded.empty()) {
        // The error names the unexpanded path, since there is no expanded one.
        CXFile::SetLastError(path, "the path cannot be expanded (too long or unknown)");
        return false;
    }
    // The error is cleared first, so any text found in it afterwards comes from the check's own
    // open attempt.
    CXFile::ClearLastError();
    if (!LooksLikePlannerFile(expanded)) {
        // LastError already names an open failure.
        if (CXFile::LastError().empty())
            CXFile::SetLastError(expanded, "it is not a planner file (no $Format or $Section line)");
        return false;
    }
    // What was read is what a later save may replace (see SaveConfig).
    m_ConfigStamp = CXFile::GetStamp(expanded);
    m_sStampedConfig = expanded;
    // The flag is reset before reading; EndRead sets it when a separate events file fails to load.
    m_bEventsReadFailed = false;
    if (!ReadLines(expanded)) {
        // A failed read forgets the stamped path, so no later save is checked against a file that
        // was never fully read.
        m_sStampedConfig.clear();
        return false;
    }
    // A planner whose events could not be read is not the planner: taking it
    // for one without events would save that over them.
    return !m_bEventsReadFailed;
}

bool CPlannerProperties::BeginRead(const std::string& path)
{
    CPlannerTemplate::BeginRead(path);
    // The path is a real file name: a "$" in it is kept, not expanded later.
    m_sConfigFile = ContractDataPath(CXSysVar::EscapeLiteral(path));
    m_sEventsFile.clear();
    if (!IsDatabasePath(path))
        m_bCombinedFile = 0;
    // Reminders default to on; a main line with a second field overrides this.
    m_bRemindersEnabled = 1;
    TV_ASSERT(m_pPlannerData != NULL);
    if (m_pPlannerData != nullptr)
        m_pPlannerData->Clear();
    return true;
}

bool CPlannerProperties::EndRead()
{
    // Without an events file the events can only live here; saving them to
    // nowhere would lose them.
    if (!HasEventsFile())
        m_bCombinedFile = 1;
    if (m_pPlannerData != nullptr) {
        if (m_bCombinedFile == 0)
            m_bEventsReadFailed = !m_pPlannerData->Load(CXSysVar::EscapeLiteral(GetEventsFile()));
        else
            m_pPlannerData->RebuildReminders();
    }
    EnsureNoneCategory();
    return true;
}

bool CPlannerProperties::ReadMainLine(const std::string& line)
{
    CStringParser parser(line);
    // A quoted events file name and two optional flags, each non-zero value stored as 1. Without a
    // third field the file is combined exactly when it names no events file. So "\"ev.dat\",0"
    // gives reminders off with separate events, while "\"\"" gives combined.
    const int count = parser.Split(",");
    std::string file = parser.GetField(0);
    StripQuotes(file);
    SetEventsFile(file);
    if (count > 1)
        m_bRemindersEnabled = AtoI(parser.GetField(1)) != 0 ? 1 : 0;
    if (count > 2)
        m_bCombinedFile = AtoI(parser.GetField(2)) != 0 ? 1 : 0;
    else
        m_bCombinedFile = file.empty() ? 1 : 0;
    return true;
}

bool CPlannerProperties::ProcessRecord(const std::string& line)
{
    switch (m_nSection) {
    case SECTION_MAIN:
        return ReadMainLine(line);
    case SECTION_DATA:
    case SECTION_PUBLIC_HOLIDAYS:
        TV_ASSERT(m_pPlannerData != NULL);
        // Event and public-holiday lines go to the data object with the current section and
        // format; without data the line is refused.
        return m_pPlannerData != nullptr && m_pPlannerData->ReadRecord(m_nSection, m_nFormat, line);
    default:
        return CPlannerTemplate::ProcessRecord(line);
    }
}

// --- saving ---

bool CPlannerProperties::SaveConfig(const std::string& path, bool includeEvents)
{
    // An empty path means the planner's own configuration file. A database target skips every file
    // check below.
    const std::string target = path.empty() ? GetConfigPath() : ExpandPath(path);
    if (IsDatabasePath(target))
        return SaveDatabase(target);
    if (target.empty()) {
        CXFile::SetLastError(path, "there is no planner file to write");
        return false;
    }
    // A configuration that may not be replaced is refused before the events
    // file is touched, so a refused save changes nothing.
    if (CXFile::IsReadOnlyFile(target)) {
        CXFile::SetLastError(target, "the file is read-only");
        return false;
    }
    if (!MayReplaceWithPlanner(target))
        return false;
    // A separate events file is replaced before the configuration: until
    // the configuration is replaced too it names the events it was saved
    // with, so a save cut short or failing half-way never leaves a
    // configuration that points at an events file not yet written.
    if (m_bCombinedFile == 0 && !includeEvents && m_pPlannerData != nullptr && HasEventsFile() &&
        !m_pPlannerData->Save(CXSysVar::EscapeLiteral(GetEventsFile())))
        return false;
    // The read stamp goes with the write only when saving back to the file that was read.
    if (!WriteConfig(target, includeEvents, target == m_sStampedConfig ? &m_ConfigStamp : nullptr))
        return false;
    // Pending deletions are handled only after a write that succeeded.
    DeleteDeletedRecords();
    return true;
}

bool CPlannerProperties::WriteConfig(const std::string& target, bool includeEvents, CXFile::Stamp* expected)
{
    // Events go into the configuration when the file is combined or the caller asks for them.
    const bool withEvents = m_bCombinedFile != 0 || includeEvents;
    const bool exporting = m_bExportMode != 0;
    // In export mode the indices of the current theme, layout, layer set and view are passed to
    // WriteSection. Otherwise, or when no view is current, the index passed is -1.
    const int theme = exporting ? CurrentThemeIndex() : -1;
    const int layout = exporting ? CurrentLayoutIndex() : -1;
    const int layerSet = exporting ? CurrentLayerSetIndex() : -1;
    const int view = exporting && CurrentView() != nullptr ? m_nCurrentView : -1;
    if (withEvents)
        TV_ASSERT(m_pPlannerData != NULL);

    // The sections are written in this fixed order: the five record lists, then the main line,
    // then the events.
    auto write = [&](CPlannerFileWriter& w) {
        w.WriteSection(SectionName(SECTION_THEME), 0, m_ThemeList, theme);
        w.WriteSection(SectionName(SECTION_LAYOUT), 0, m_LayoutList, layout);
        w.WriteSection(SectionName(SECTION_CATEGORIES), 0, m_MasterCategories);
        w.WriteSection(SectionName(SECTION_PROFILE), 0, m_ProfileList, layerSet);
        w.WriteSection(SectionName(SECTION_PLANNER), 0, m_PlannerList, view);
        w.BeginSection(SectionName(SECTION_MAIN));
        // Written so that it reads back as the same file name.
        w.WriteText(StrFormat("\"%s\",%d,%d", CXSysVar::EscapeLiteral(GetEventsFile()).c_str(),
                              m_bRemindersEnabled.load() != 0 ? 1 : 0, withEvents ? 1 : 0));
        if (withEvents && m_pPlannerData != nullptr) {
            CPlannerData& data = *m_pPlannerData;
            // The data lock is held while the events and public holidays are written, so the event
            // lists are not changed during the write.
            std::lock_guard<std::recursive_mutex> lock(data.GetLock());
            if (!exporting) {
                w.WriteSection(SectionName(SECTION_DATA), 0, data.m_Events);
            } else {
                // Exporting writes only the events the current layer set shows, each line straight
                // into the writer's buffer.
                const CPlannerProfile* shown = GetLayerSet(CurrentLayerSetIndex());
                w.BeginSection(SectionName(SECTION_DATA));
                for (const CPlannerAppointment* ev : data.m_Events) {
                    if (ev == nullptr || !shown->IsAnyVisible(ev->m_CategoryList))
                        continue;
                    ev->WriteLine(w.Buffer(), 0);
                    w.FlushIfFull();
                }
            }
            if (!data.m_PublicHolidays.IsEmpty())
                w.WriteSection(SectionName(SECTION_PUBLIC_HOLIDAYS), 0, data.m_PublicHolidays);
        }
        return !w.Failed();
    };
    // SaveSections runs the lambda and receives the expected stamp; the lambda reports whether any
    // write failed.
    return SaveSections(target, write, expected);
}

// --- by extension ---

bool CPlannerProperties::OpenFile(const std::string& path, bool replace)
{
    const std::string ext = ExtensionOf(path);
    // Extensions compare case-insensitively: ".ini" reads a whole planner, and ".dat" loads only
    // events into the current data.
    if (EqualsNoCase(ext, ".ini"))
        return Read(path);
    if (EqualsNoCase(ext, ".dat")) {
        TV_ASSERT(m_pPlannerData != NULL);
        return m_pPlannerData != nullptr && m_pPlannerData->Load(ContractDataPath(path));
    }
    if (replace)
        return Read(path);

    // Import: the other planner is read on its own and merged in.
    CPlannerData importedData;
    // The import uses its own data object on the stack and shares the system-variable pointer.
    // Both are destroyed at return.
    CPlannerProperties imported;
    imported.m_pSysVar = m_pSysVar;
    imported.SetPlannerData(&importedData);
    if (!imported.Read(path))
        return false;
    // Planner records merge by name first. The imported events then have their row ids reset and
    // are merged in, and reminders are rebuilt over the result.
    Merge(imported);
    TV_ASSERT(m_pPlannerData != NULL);
    if (m_pPlannerData != nullptr) {
        // Rows of the other database mean nothing here.
        for (CPlannerAppointment* ev : importedData.m_Events)
            if (ev != nullptr)
                ev->m_lID = -1;
        m_pPlannerData->MergeEvents(importedData.m_Events);
        m_pPlannerData->RebuildReminders();
    }
    return true;
}

bool CPlannerProperties::SaveAs(const std::string& path, bool whole)
{
    const std::string ext = ExtensionOf(path);
    const std::string expanded = ExpandPath(path);
    if (EqualsNoCase(ext, ".ini"))
        return SaveConfig(expanded, false);
    if (EqualsNoCase(ext, ".dat")) {
        TV_ASSERT(m_pPlannerData != NULL);
        return m_pPlannerData != nullptr && m_pPlannerData->Save(CXSysVar::EscapeLiteral(expanded));
    }
    if (whole)
        return SaveConfig(expanded, false);
    // Export mode lasts only for this save and is switched off again whether or not the save
    // succeeded.
    m_bExportMode = 1;
    const bool ok = SaveConfig(expanded, false);
    m_bExportMode = 0;
    return ok;
}

// --- whole planners ---

void CPlannerProperties::Assign(const CPlannerProperties& other)
{
    // Views count as changed when the counts differ, or when any position has a different name or
    // is empty on only one side. The same names in a new order therefore count as changed.
    bool changed = m_PlannerList.GetSize() != other.m_PlannerList.GetSize();
    for (int i = 0; !changed && i < m_PlannerList.GetSize(); ++i) {
        const CPlannerSet* a = m_PlannerList.GetAt(i);
        const CPlannerSet* b = other.m_PlannerList.GetAt(i);
        changed = (a == nullptr) != (b == nullptr) || (a != nullptr && a->m_sName != b->m_sName);
    }
    m_bViewsChanged = changed ? 1 : 0;

    // Lists that a database stores go through CloneMarked, so rows whose values differ are written
    // again; templates are plain copies.
    CloneMarked(m_ThemeList, other.m_ThemeList);
    CloneMarked(m_LayoutList, other.m_LayoutList);
    CloneMarked(m_MasterCategories, other.m_MasterCategories);
    CloneMarked(m_PlannerList, other.m_PlannerList);
    CloneMarked(m_ProfileList, other.m_ProfileList);
    CloneList(other.m_TemplateList, m_TemplateList);
    // Known locations are rebuilt by name, so the key set and the last-location shortcut stay in
    // step with the list.
    ClearKnownLocations();
    for (const CFileObject* location : other.m_KnownLocations)
        if (location != nullptr)
            AddKnownLocation(location->m_sName);
    // Actions are appended rather than replaced; Copy clears them beforehand.
    m_Actions.insert(m_Actions.end(), other.m_Actions.begin(), other.m_Actions.end());
    m_bRemindersEnabled = other.m_bRemindersEnabled.load();
    m_sEventsFile = other.m_sEventsFile;
    m_sConfigFile = other.m_sConfigFile;
    m_bCombinedFile = other.m_bCombinedFile;
    m_nCurrentView = other.m_nCurrentView;
    AdoptRecords();
}

CFileObject* CPlannerProperties::Copy(const CFileObject* other)
{
    const auto* planner = dynamic_cast<const CPlannerProperties*>(other);
    // Copying from itself or from something that is not a planner returns this unchanged.
    if (planner == nullptr || planner == this)
        return this;
    CopyBase(planner);
    m_Actions.clear();
    Assign(*planner);
    // Rows the other planner's user removed are still to be deleted here.
    for (const CFileObject* r : planner->m_DeletedRecords) {
        // Records without a row need no deletion. Any other is added once per table and row id.
        if (r == nullptr || r->m_lID == -1)
            continue;
        bool known = false;
        for (const CFileObject* mine : m_DeletedRecords)
            known = known || (mine != nullptr && mine->m_lID == r->m_lID && mine->m_sTableName == r->m_sTableName);
        if (!known)
            m_DeletedRecords.Add(r->Clone());
    }
    // A record brought back (an undone deletion) keeps its database row:
    // the row is no longer to be deleted.
    std::unordered_map<std::string, std::vector<CFileObject*>> present;
    // Live records that have rows are indexed by table name, so a deletion in one table never
    // cancels a record of another table with the same id.
    auto note = [&present](const CExtendedObArray& list) {
        for (CExtendedObject* o : list)
            if (auto* r = dynamic_cast<CFileObject*>(o); r != nullptr && r->m_lID != -1)
                present[r->m_sTableName].push_back(r);
    };
    note(m_ThemeList);
    note(m_LayoutList);
    note(m_MasterCategories);
    note(m_PlannerList);
    note(m_ProfileList);
    // Walks backwards, so RemoveAt never shifts an entry not yet visited.
    for (int i = m_DeletedRecords.GetSize() - 1; i >= 0; --i) {
        CFileObject* r = m_DeletedRecords.GetAt(i);
        if (r == nullptr || r->m_lID == -1)
            continue;
        auto it = present.find(r->m_sTableName);
        if (it == present.end())
            continue;
        auto back = std::find_if(it->second.begin(), it->second.end(),
                                 [r](const CFileObject* p) { return p->m_lID == r->m_lID; });
        if (back == it->second.end())
            continue;
        // Its row holds whatever was saved last: it is written again.
        (*back)->SetModified();
        m_DeletedRecords.RemoveAt(i);
        delete r;
    }
    return this;
}

CFileObject* CPlannerProperties::Clone() const
{
    auto* copy = new CPlannerProperties();
    // The system-variable pointer is set first; everything else comes from Copy.
    copy->m_pSysVar = m_pSysVar;
    copy->Copy(this);
    return copy;
}

bool CPlannerProperties::Merge(const CPlannerProperties& other)
{
    // Views are flagged as changed on every merge, even one that adds nothing. The result reports
    // whether any record or location was added.
    m_bViewsChanged = 1;
    bool added = false;
    added |= MergeList(other.m_ThemeList, m_ThemeList);
    added |= MergeList(other.m_LayoutList, m_LayoutList);
    added |= MergeList(other.m_MasterCategories, m_MasterCategories);
    added |= MergeList(other.m_PlannerList, m_PlannerList);
    for (const CFileObject* location : other.m_KnownLocations) {
        if (location == nullptr)
            continue;
        const int before = m_KnownLocations.GetSize();
        AddKnownLocation(location->m_sName);
        added |= m_KnownLocations.GetSize() != before;
    }
    added |= MergeList(other.m_ProfileList, m_ProfileList);
    AdoptRecords();
    return added;
}

void CPlannerProperties::NewFromTemplate(const CPlannerTemplate& source, bool combined)
{
    const CPlannerTemplateObject* entry = source.GetTemplateEntry(source.m_nSelectedTemplate);
    // Falls back to template entry 0 when the selected entry does not exist. With neither, the
    // paths stay as ClearLists left them.
    if (entry == nullptr)
        entry = source.GetTemplateEntry(0);
    ClearLists();
    m_bCombinedFile = combined ? 1 : 0;
    if (entry != nullptr) {
        m_sEventsFile = entry->m_sDataFile;
        m_sConfigFile = entry->m_sConfigFile;
    }
    CloneList(source.m_ThemeList, m_ThemeList);
    CloneList(source.m_LayoutList, m_LayoutList);
    CloneList(source.m_PlannerList, m_PlannerList);
    CloneList(source.m_MasterCategories, m_MasterCategories);
    CloneList(source.m_ProfileList, m_ProfileList);
    m_Actions.insert(m_Actions.end(), source.m_Actions.begin(), source.m_Actions.end());
    AdoptRecords();
    // Events are loaded here only when there are actions to apply to them.
    if (m_Actions.empty())
        return;
    // A template's events that cannot be read leave the new planner without
    // them; the actions then apply to what there is, and the log says why.
    if (!combined && m_pPlannerData != nullptr && !m_pPlannerData->Load(CXSysVar::EscapeLiteral(GetEventsFile())))
        CLog::Instance().Write("Error: the template's events cannot be read: %s\n", CXFile::LastError().c_str());
    ApplyActions();
}

void CPlannerProperties::ApplyActions()
{
    CPlannerData* data = m_pPlannerData;
    for (const std::string& line : m_Actions) {
        CStringParser parser(line);
        // Each action is a line of words: a command in any case, then its arguments. For example,
        // merge New A|B replaces categories A and B with New in every event.
        const int count = parser.SplitWords();
        const std::string command = ToLowerAscii(parser.GetField(0));
        if (command == "merge") {
            if (count < 3 || data == nullptr)
                continue;
            std::string newName = parser.GetField(1);
            StripQuotes(newName);
            const std::vector<std::string> names = SplitList(parser.GetField(2));
            std::lock_guard<std::recursive_mutex> lock(data->GetLock());
            for (CPlannerAppointment* ev : data->m_Events) {
                if (ev == nullptr)
                    continue;
                std::vector<std::string>& cats = ev->m_CategoryList;
                const size_t before = cats.size();
                // Only exact, case-sensitive matches are removed; an event with none of the names
                // is left unmarked.
                std::erase_if(cats, [&](const std::string& c) {
                    for (const std::string& n : names)
                        if (c == n)
                            return true;
                    return false;
                });
                if (cats.size() == before)
                    continue;
                // The new name is added only if absent, so an event that held both A and B gains
                // it once.
                bool present = false;
                for (const std::string& c : cats)
                    present = present || c == newName;
                if (!present)
                    cats.push_back(newName);
                ev->SetModified();
            }
        } else if (command == "purge") {
            if (count < 2 || data == nullptr)
                continue;
            data->Purge(SplitList(parser.GetField(1)));
        } else if (command == "buildcategories") {
            if (data != nullptr) {
                std::lock_guard<std::recursive_mutex> lock(data->GetLock());
                for (const CPlannerAppointment* ev : data->m_Events)
                    if (ev != nullptr)
                        for (const std::string& c : ev->m_CategoryList)
                            AddMasterCategory(c, std::string());
            }
            // Runs even without event data.
            EnsureNoneCategory();
        } else if (command == "renamecategory") {
            if (count < 3 || data == nullptr)
                continue;
            std::string newName = parser.GetField(1);
            std::string oldName = parser.GetField(2);
            StripQuotes(newName);
            StripQuotes(oldName);
            data->RenameCategoryInEvents(newName, oldName);
        } else if (command == "profileselectall") {
            if (count < 2)
                continue;
            std::string name = parser.GetField(1);
            StripQuotes(name);
            // An unknown layer-set name is skipped.
            const int i = FindLayerSet(name);
            if (i >= 0)
                m_ProfileList.GetAt(i)->SelectAllMaster();
        } else if (command == "buildstandardprofile") {
            std::vector<std::string> viewNames;
            for (const CPlannerSet* view : m_PlannerList)
                if (view != nullptr)
                    viewNames.push_back(view->m_sName);
            // Replaces every layer set with standard ones built from the current view names.
            CPlannerProfile::BuildStandardProfiles(m_ProfileList, viewNames, &m_MasterCategories);
        } else if (command == "autoformatthemes") {
            CCategory::AutoFormatStyles(m_MasterCategories);
        }
    }
    // The list is emptied so the actions run once; a second call finds nothing to do.
    m_Actions.clear();
}

// --- known locations ---

void CPlannerProperties::AddKnownLocation(const std::string& text)
{
    // Events read in a row often share their place: the last one is
    // checked first, without building a key.
    if (text.empty() || text == m_sLastKnownLocation)
        return;
    m_sLastKnownLocation = text;
    // Keys are lowercased, so "Office" and "office" are one location, and the first spelling is
    // the one kept.
    if (!m_KnownLocationKeys.insert(ToLowerAscii(text)).second)
        return;
    auto* record = new CFileObject();
    record->m_sName = text;
    m_KnownLocations.Add(record);
}

void CPlannerProperties::GetKnownLocations(CExtendedObArray& out) const
{
    for (const CFileObject* location : m_KnownLocations)
        if (location != nullptr) {
            // The caller receives fresh records; the ones held here stay untouched.
            auto* record = new CFileObject();
            record->m_sName = location->m_sName;
            out.Add(record);
        }
}

void CPlannerProperties::ClearKnownLocations()
{
    m_KnownLocations.RemoveAll(true);
    // The key set and the last-location shortcut are cleared with the list, or AddKnownLocation
    // would skip names no longer listed.
    m_KnownLocationKeys.clear();
    m_sLastKnownLocation.clear();
}
