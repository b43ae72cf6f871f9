#include "app/TavoraDoc.h"

#include "dialogs/PromptService.h"
#include "foundation/Log.h"
#include "foundation/StringParser.h"
#include "foundation/XFile.h"
#include "foundation/XSysVar.h"
#include "outlook/OutlookInterface.h"
#include "planner/HolidayFile.h"
#include "planner/PlannerAppointment.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <unordered_set>

namespace {

constexpr const char* kRecentExtensions[] = {".ini", ".tv", ".mdb"};
constexpr int kBackupNumbers = 999;
// How long one round of waiting for the worker lasts before window
// messages are handled again.
constexpr int kDispatchIntervalMs = 10;

prompt::Answer Ask(const std::string& text, prompt::Buttons buttons, prompt::Icon icon = prompt::Icon::Question)
{
    return prompt::CPromptService::Instance().Message(nullptr, QString::fromStdString(text), buttons, icon);
}

void Tell(const std::string& text, prompt::Icon icon = prompt::Icon::Information)
{
    (void)prompt::CPromptService::Instance().Message(nullptr, QString::fromStdString(text), prompt::Buttons::Ok, icon);
}

std::string FileNameWithExt(const std::string& path)
{
    return CStringParser(path).GetFileNameWithExt();
}

bool HasExtension(const std::string& path)
{
    return !CStringParser(path).GetExtension().empty();
}

// The filter of the import, restore and export choosers: configuration
// files, events files and planner files.
std::string PlannerFilter()
{
    char filter[256];
    std::snprintf(filter, sizeof filter,
                  "Configuration Files (*%s)|*%s|Events Files (*%s)|*%s|Import Files (*%s)|*%s|All Files (*.*)|*.*||",
                  ".ini", ".ini", ".dat", ".dat", ".tv", ".tv");
    return filter;
}

// The chooser opens on the planner files of PlannerFilter().
const QString kPlannerFilesFilter = QStringLiteral("Import Files (*.tv)");

template <class T> void CloneInto(const CTypedPtrArray<T>& from, CTypedPtrArray<T>& to)
{
    for (const T* record : from)
        if (record != nullptr)
            to.Add(static_cast<T*>(record->Clone()));
}

// Writes into the live event only the stored fields the sheet changed
// (edited differs from before, the event as the sheet got it). The reminder
// worker changes the reminder fields of the live event while the sheet is
// open; a field the sheet left alone keeps what the worker put there.
class CChangedFieldsWriter
{
    using F = record::Field;

public:
    template <class T> void Text(const F&, T& live, const T& before, const T& edited) { Take(live, before, edited); }
    template <class T> void Int(const F&, T& live, const T& before, const T& edited) { Take(live, before, edited); }
    template <class T> void Flag(const F&, T& live, const T& before, const T& edited) { Take(live, before, edited); }
    template <class T> void Bool(const F&, T& live, const T& before, const T& edited) { Take(live, before, edited); }
    template <class T> void Real(const F&, T& live, const T& before, const T& edited) { Take(live, before, edited); }
    template <class T> void Date(const F&, T& live, const T& before, const T& edited) { Take(live, before, edited); }
    template <class T> void List(const F&, T& live, const T& before, const T& edited) { Take(live, before, edited); }
    template <class T> void Days(const F&, T& live, const T& before, const T& edited) { Take(live, before, edited); }
    template <class T> void Part(const F&, int, T& live, const T& before, const T& edited) { Take(live, before, edited); }
    void Constant(int, const char*) {}
    // The custom entries stand for fields listed again as plain ones.
    template <class H> void Custom(const F&, const H&) {}

private:
    template <class T> static void Take(T& live, const T& before, const T& edited)
    {
        if (!(edited == before))
            live = edited;
    }
};

void WriteChangedFields(CPlannerAppointment& live, const CPlannerAppointment& before, const CPlannerAppointment& edited)
{
    CChangedFieldsWriter writer;
    CPlannerAppointment::Fields(writer, live, before, edited);
    // A reminder the sheet re-armed is re-armed whole, the watcher's mark too.
    if (!(edited.m_ReminderDismissedUntil == before.m_ReminderDismissedUntil))
        live.m_bReminderShown = edited.m_bReminderShown;
}

// Whether a and b name the same file (any spelling); paths of files that
// do not exist are compared as written.
bool SameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec) && !ec)
        return true;
    return a == b;
}

// Moves the public holidays of one events data to another.
void MoveHolidays(CPlannerData& from, CPlannerData& to)
{
    to.m_PublicHolidays.RemoveAll(true);
    for (CPublicHoliday* h : from.m_PublicHolidays)
        if (h != nullptr)
            to.m_PublicHolidays.Add(h);
    from.m_PublicHolidays.RemoveAll(false);
}

} // namespace

CTavoraDoc::CTavoraDoc(CXSysVar* vars) : m_pSysVar(vars), m_Worker(vars)
{
    m_Planner.SetSysVar(vars);
    m_Planner.SetPlannerData(&m_Data);
    if (!m_Worker.Start())
        CLog::Instance().Write("Error: %s did not start; loads and saves run on the calling thread\n",
                               m_Worker.GetName().c_str());
    m_Data.SetCalendarReader(COutlookInterface::Reader());
    if (!m_Data.StartWorker())
        CLog::Instance().Write("Error: ImportOutlook did not start; calendars cannot be imported\n");
}

CTavoraDoc::~CTavoraDoc()
{
    m_History.DeleteAll();
    m_Worker.Stop();
}

// --- views ---

void CTavoraDoc::AddView(doc::IDocView* view)
{
    if (view != nullptr && std::find(m_Views.begin(), m_Views.end(), view) == m_Views.end())
        m_Views.push_back(view);
}

void CTavoraDoc::RemoveView(doc::IDocView* view)
{
    m_Views.erase(std::remove(m_Views.begin(), m_Views.end(), view), m_Views.end());
}

void CTavoraDoc::UpdateAllViews(int hint, CExtendedObject* object)
{
    // A view may close while it is told (hint 5 renumbers): walk a copy.
    const std::vector<doc::IDocView*> views = m_Views;
    for (doc::IDocView* view : views)
        view->OnUpdate(hint, object);
}

int CTavoraDoc::ActiveViewNumber() const
{
    doc::IDocView* view = m_pHost != nullptr ? m_pHost->ActiveView() : nullptr;
    return view != nullptr ? view->GetViewNumber() : m_Planner.GetCurrentView();
}

// --- the platform document ---

bool CTavoraDoc::OnNewDocument()
{
    // A calendar read for the planner going away must not land in the next.
    m_Data.CancelImport();
    m_History.DeleteAll();
    m_History.ClearModifiedMark();
    {
        std::lock_guard<std::recursive_mutex> lock(m_Data.GetLock());
        m_Planner.ClearLists();
        m_Planner.m_sConfigFile.clear();
        m_Planner.m_sEventsFile.clear();
        m_Data.Clear();
        m_Data.ReleaseClearedEvents();
    }
    m_sPathName.clear();
    m_FailedSaveChanges.reset();
    m_bRebuildOnSave = false;
    return true;
}

bool CTavoraDoc::OnOpenDocument(const std::string& path)
{
    if (!Load(path, true))
        return false;
    m_Data.CancelImport();
    SetPathName(path, true);
    return true;
}

bool CTavoraDoc::OnSaveDocument(const std::string& path)
{
    return Save(path);
}

void CTavoraDoc::SetPathName(const std::string& path, bool addToRecent)
{
    if (!path.empty()) {
        m_sPathName = path;
        const std::string ext = CStringParser(path).GetExtension();
        const bool listed = std::any_of(std::begin(kRecentExtensions), std::end(kRecentExtensions),
                                        [&ext](const char* e) { return EqualsNoCase(ext, e); });
        if (addToRecent && listed && m_pHost != nullptr)
            m_pHost->AddToRecentFiles(path);
    }
    if (m_pHost != nullptr)
        m_pHost->RenumberTitles();
}

std::string CTavoraDoc::GetTitle() const
{
    return m_sPathName.empty() ? std::string("Untitled") : FileNameWithExt(m_sPathName);
}

bool CTavoraDoc::SaveModified()
{
    if (!IsModified())
        return true;
    switch (Ask("Save changes to " + GetTitle() + "?", prompt::Buttons::YesNoCancel)) {
    case prompt::Answer::Yes:
        // A save that failed said why; the document stays open with its changes.
        return DoFileSave();
    case prompt::Answer::No:
        return true;
    default:
        return false;
    }
}

bool CTavoraDoc::DoFileSave()
{
    std::string path = m_sPathName;
    if (path.empty()) {
        const auto chosen = prompt::CPromptService::Instance().SaveFile(
            nullptr, QStringLiteral("Save As"), QString(),
            prompt::QtFilter(QStringLiteral("Planners (*.tv;*.ini;*.mdb)|*.tv;*.ini;*.mdb||")), QStringLiteral("tv"));
        if (!chosen)
            return false;
        path = chosen->toStdString();
    }
    if (!OnSaveDocument(path))
        return false;
    SetPathName(path, true);
    return true;
}

// --- the history ---

void CTavoraDoc::RecordChange(CFileObject* earlier, CFileObject* live, int kind)
{
    m_History.Record(earlier, live, kind);
    if (m_pHost != nullptr)
        m_pHost->RenumberTitles();
}

bool CTavoraDoc::NeedsAutoSave() const
{
    return !m_bStorageRunning && IsModified() && !(m_FailedSaveChanges && *m_FailedSaveChanges == m_History.ChangeCount());
}

// --- loading and saving ---

void CTavoraDoc::ShowError(const std::string& text)
{
    CLog::Instance().Write("Error: %s\n", text.c_str());
    Tell(text, prompt::Icon::Error);
}

bool CTavoraDoc::WaitForWorker(const std::string& title, const std::string& text)
{
    bool closedOk = true;
    if (!title.empty() && m_pProgress != nullptr)
        closedOk = m_pProgress->RunModal(title, text, [this] { return m_Worker.IsDone(); });
    // Whatever the window did, the transfer copies are the worker's until
    // it is done.
    while (!m_Worker.IsDone()) {
        if (m_pHost != nullptr) {
            m_pHost->DispatchMessages();
            (void)m_Worker.WaitDone(kDispatchIntervalMs);
        } else {
            (void)m_Worker.WaitDone(-1);
        }
    }
    return closedOk;
}

bool CTavoraDoc::RefuseNestedStorage(const std::string& path) const
{
    if (!m_bStorageRunning)
        return false;
    CLog::Instance().Write("Error: '%s' waits: a load or save is still running\n", path.c_str());
    return true;
}

bool CTavoraDoc::Load(const std::string& path, bool showProgress)
{
    // Messages run while the worker reads: a load or save asked for then
    // would take the transfer copies from under this one.
    if (RefuseNestedStorage(path))
        return false;
    m_bStorageRunning = true;
    const bool ok = LoadInner(path, showProgress);
    m_bStorageRunning = false;
    return ok;
}

bool CTavoraDoc::LoadInner(const std::string& path, bool showProgress)
{
    m_Worker.Begin(path, CBackgroundThread2::LOAD);
    const bool closedOk =
        WaitForWorker(showProgress ? "Loading Data: " + FileNameWithExt(path) : std::string(),
                      "Please wait for loading to complete.....");
    if (!closedOk || m_Worker.Failed()) {
        m_Worker.MarkFailed();
        // The planner in memory stays as it was, changes and history too.
        if (closedOk)
            ShowError("Cannot open '" + path + "':\n" + m_Worker.ErrorText());
        return false;
    }
    m_History.DeleteAll();
    m_History.ClearModifiedMark();
    TakeLoadedPlanner();
    m_FailedSaveChanges.reset();
    m_bRebuildOnSave = false;
    m_bReloadAfterSave = false;
    m_lLastModCount = m_Planner.m_lModCount;
    return true;
}

void CTavoraDoc::TakeLoadedPlanner()
{
    CPlannerProperties& loaded = m_Worker.Planner();
    CPlannerData& loadedData = m_Worker.Data();
    std::scoped_lock lock(m_Data.GetLock(), loadedData.GetLock());
    m_Planner.ClearLists();
    m_Planner.Assign(loaded);
    m_Planner.m_lModCount = loaded.m_lModCount;
    m_Planner.m_bViewsChanged = 0;
    m_Data.ReleaseClearedEvents();
    m_Data.TakeEventsFrom(loadedData);
    MoveHolidays(loadedData, m_Data);
    m_Data.RebuildReminders();
}

void CTavoraDoc::TakeSnapshot(std::vector<SavedPair>& pairs, std::vector<CFileObject*>& carriedDeleted,
                              int& carriedCleared)
{
    CPlannerProperties& t = m_Worker.Planner();
    CPlannerData& td = m_Worker.Data();
    std::lock_guard<std::recursive_mutex> transferLock(td.GetLock());
    t.m_Actions.clear();
    t.m_DeletedRecords.RemoveAll(true);
    t.Assign(m_Planner);
    auto pairLists = [&pairs](const CExtendedObArray& mine, const CExtendedObArray& theirs) {
        int j = 0;
        for (CExtendedObject* o : mine) {
            auto* record = dynamic_cast<CFileObject*>(o);
            if (record == nullptr)
                continue;
            while (j < theirs.GetSize() && theirs.GetAt(j) == nullptr)
                ++j;
            if (j >= theirs.GetSize())
                break;
            pairs.push_back({record, static_cast<CFileObject*>(theirs.GetAt(j)), record->m_lID});
            ++j;
        }
    };
    pairLists(m_Planner.m_ThemeList, t.m_ThemeList);
    pairLists(m_Planner.m_LayoutList, t.m_LayoutList);
    pairLists(m_Planner.m_MasterCategories, t.m_MasterCategories);
    pairLists(m_Planner.m_PlannerList, t.m_PlannerList);
    pairLists(m_Planner.m_ProfileList, t.m_ProfileList);
    // Records the user removed: their rows go at this save.
    for (CFileObject* record : m_Planner.m_DeletedRecords)
        if (record != nullptr) {
            t.m_DeletedRecords.Add(record->Clone());
            carriedDeleted.push_back(record);
        }
    td.m_Events.RemoveAll(true);
    td.m_PublicHolidays.RemoveAll(true);
    for (CPlannerAppointment* ev : m_Data.m_Events)
        if (ev != nullptr) {
            auto* copy = static_cast<CPlannerAppointment*>(ev->Clone());
            td.m_Events.Add(copy);
            pairs.push_back({ev, copy, ev->m_lID});
        }
    // Events cleared from the list still have rows to delete.
    for (CPlannerAppointment* ev : m_Data.ClearedEvents())
        if (ev != nullptr) {
            auto* copy = static_cast<CPlannerAppointment*>(ev->Clone());
            copy->m_bDeleted = 1;
            td.m_Events.Add(copy);
            pairs.push_back({ev, copy, ev->m_lID});
            ++carriedCleared;
        }
    CloneInto(m_Data.m_PublicHolidays, td.m_PublicHolidays);
}

void CTavoraDoc::WriteBack(const std::vector<SavedPair>& pairs, const std::vector<CFileObject*>& carriedDeleted,
                           int carriedCleared)
{
    // Records may have gone while the save ran: only those still here learn.
    std::unordered_set<const CFileObject*> alive;
    auto note = [&alive](const CExtendedObArray& list) {
        for (CExtendedObject* o : list)
            if (o != nullptr)
                alive.insert(static_cast<const CFileObject*>(o));
    };
    note(m_Planner.m_ThemeList);
    note(m_Planner.m_LayoutList);
    note(m_Planner.m_MasterCategories);
    note(m_Planner.m_PlannerList);
    note(m_Planner.m_ProfileList);
    note(m_Data.m_Events);
    note(m_Data.ClearedEvents());
    for (const SavedPair& p : pairs) {
        if (alive.count(p.doc) == 0)
            continue;
        // Changed since the copy was taken: still to be written.
        const bool unchanged = p.doc->CompareValues(p.transfer) == 0 && p.doc->m_bDeleted == p.transfer->m_bDeleted;
        if (p.doc->m_lID == p.idBefore)
            p.doc->m_lID = p.transfer->m_lID;
        p.doc->m_bModified = unchanged ? p.transfer->m_bModified : 1;
    }
    for (CFileObject* record : carriedDeleted) {
        const int i = m_Planner.m_DeletedRecords.Find(record);
        if (i >= 0) {
            m_Planner.m_DeletedRecords.RemoveAt(i);
            delete record;
        }
    }
    // Only when no event was cleared meanwhile: those rows are still there.
    if (carriedCleared > 0 && m_Data.ClearedEvents().GetSize() == carriedCleared)
        m_Data.ReleaseClearedEvents();
}

bool CTavoraDoc::Save(const std::string& path)
{
    // Not saved now; the planner stays modified, so a later save writes it.
    if (RefuseNestedStorage(path))
        return false;
    m_bStorageRunning = true;
    m_iBusy = 1;
    const std::string previousConfig = m_Planner.m_sConfigFile;
    const bool samePlace = SameFile(m_Planner.GetConfigPath(), path);
    m_Planner.SetConfigPath(CXSysVar::EscapeLiteral(path));
    const bool progress = CPlannerProperties::NeedsNewDatabase(path);
    // Another planner's database (the user agreed to replace it) is rebuilt
    // whole: our records would otherwise go in beside its rows or update
    // whichever of them has the same row number.
    const bool rebuild = CPlannerProperties::IsDatabasePath(path) && (m_bRebuildOnSave || !samePlace);

    std::vector<SavedPair> pairs;
    std::vector<CFileObject*> carriedDeleted;
    int carriedCleared = 0;
    uint64_t changesAtSnapshot = 0;
    {
        // Held only while the copy is taken: the planner can be changed
        // while the worker writes, and such changes stay unsaved.
        std::lock_guard<std::recursive_mutex> lock(m_Data.GetLock());
        TakeSnapshot(pairs, carriedDeleted, carriedCleared);
        changesAtSnapshot = m_History.ChangeCount();
    }
    m_Worker.Begin(path, CBackgroundThread2::SAVE, rebuild);
    (void)WaitForWorker(progress ? "Saving Data: " + FileNameWithExt(path) : std::string(),
                        "Please wait for save to complete.....");
    const bool ok = !m_Worker.Failed();
    {
        std::scoped_lock lock(m_Data.GetLock(), m_Worker.Data().GetLock());
        if (ok)
            WriteBack(pairs, carriedDeleted, carriedCleared);
        m_Worker.Data().m_Events.RemoveAll(true);
        m_Worker.Data().m_PublicHolidays.RemoveAll(true);
    }
    if (ok) {
        // Cleared only when nothing changed since the copy was taken; the
        // steps stay, so Undo still works after a save.
        if (m_History.ChangeCount() == changesAtSnapshot)
            m_History.ClearModifiedMark();
        m_FailedSaveChanges.reset();
        m_bRebuildOnSave = false;
        m_Planner.m_lModCount = m_Worker.Planner().m_lModCount;
        // Another program's changes wait for the monitor's next look.
        if (!m_bReloadAfterSave)
            m_lLastModCount = m_Planner.m_lModCount;
        m_bReloadAfterSave = false;
    } else {
        m_FailedSaveChanges = m_History.ChangeCount();
        // The planner is still the one at its old place.
        m_Planner.m_sConfigFile = previousConfig;
        ShowError("Cannot save '" + path + "':\n" + m_Worker.ErrorText());
    }
    m_iAutoSavePending = 0;
    m_iBusy = 0;
    m_bStorageRunning = false;
    if (m_pHost != nullptr)
        m_pHost->RenumberTitles();
    return ok;
}

template <class F> bool CTavoraDoc::WithPlannerCopy(F fn)
{
    CPlannerProperties copy;
    copy.SetSysVar(m_pSysVar);
    copy.Copy(&m_Planner);
    copy.SetPlannerData(&m_Data);
    const bool ok = fn(copy);
    m_Planner.SetPlannerData(&m_Data);
    return ok;
}

// --- compound edits ---

bool CTavoraDoc::EditEventInner(CPlannerAppointment* event, int page)
{
    if (event == nullptr || m_pDialogs == nullptr)
        return false;
    m_History.Nest(+1);
    std::unique_ptr<CPlannerAppointment> before;
    {
        // The reminder worker may be changing the event as it is copied.
        std::lock_guard<std::recursive_mutex> lock(m_Data.GetLock());
        before.reset(static_cast<CPlannerAppointment*>(event->Clone()));
    }
    std::unique_ptr<CPlannerAppointment> fields(static_cast<CPlannerAppointment*>(before->Clone()));
    std::unique_ptr<CFileObject> planner(m_Planner.Clone());
    auto* plannerCopy = static_cast<CPlannerProperties*>(planner.get());
    // The sheet's warning, examples and style edits go by the window's view.
    (void)plannerCopy->SetCurrentView(ActiveViewNumber());
    const bool ok = m_pDialogs->EditEvent(*fields, *plannerCopy, page, event->m_Subject + " - Event");
    if (ok) {
        std::lock_guard<std::recursive_mutex> lock(m_Data.GetLock());
        WriteChangedFields(*event, *before, *fields);
        event->SetModified();
        m_Planner.Copy(plannerCopy);
        m_Data.RebuildReminders();
    }
    m_History.Nest(-1);
    return ok;
}

bool CTavoraDoc::EditEvent(CPlannerAppointment* event, int page)
{
    if (event == nullptr)
        return false;
    std::unique_ptr<CFileObject> earlier(event->Clone());
    if (!EditEventInner(event, page))
        return false;
    RecordChange(earlier.get(), event, CModificationHistoryObject::MODIFY);
    return true;
}

bool CTavoraDoc::EditPropertiesInner(int page, int themeValue1, int themeValue2, bool& eventsReplaced)
{
    eventsReplaced = false;
    if (m_pDialogs == nullptr)
        return false;
    m_History.Nest(+1);
    std::unique_ptr<CFileObject> planner(m_Planner.Clone());
    auto* copy = static_cast<CPlannerProperties*>(planner.get());
    (void)copy->SetCurrentView(ActiveViewNumber());
    const bool ok = m_pDialogs->EditProperties(*copy, page, themeValue1, themeValue2);
    if (ok) {
        const bool wasCombined = m_Planner.m_bCombinedFile != 0;
        bool readEvents = m_Planner.ChangeEventsFile(copy->GetStoredEventsFile());
        const std::string eventsFile = m_Planner.GetEventsFile();
        readEvents = readEvents && CXFile::FileExists(eventsFile);
        if (wasCombined && copy->m_bCombinedFile == 0 && !eventsFile.empty() && CXFile::FileExists(eventsFile) &&
            Ask("'" + FileNameWithExt(eventsFile) + "' already exists\nDo you want to read it?\n(Existing Events will be lost)",
                prompt::Buttons::YesNo) == prompt::Answer::Yes)
            readEvents = true;
        {
            std::lock_guard<std::recursive_mutex> lock(m_Data.GetLock());
            m_Planner.Copy(copy);
        }
        if (readEvents) {
            // Read aside first: events that cannot be read replace nothing.
            CPlannerData read;
            CPlannerProperties owner;
            owner.SetSysVar(m_pSysVar);
            owner.SetPlannerData(&read);
            if (read.Load(CXSysVar::EscapeLiteral(m_Planner.GetEventsFile()))) {
                // The steps point at the events that are replaced now.
                m_History.DeleteAll();
                eventsReplaced = true;
                std::scoped_lock lock(m_Data.GetLock(), read.GetLock());
                m_Data.ReleaseClearedEvents();
                m_Data.TakeEventsFrom(read);
                MoveHolidays(read, m_Data);
                m_Data.RebuildReminders();
            } else {
                ShowError("Cannot read '" + m_Planner.GetEventsFile() + "':\n" + CXFile::LastError());
            }
        }
        {
            std::lock_guard<std::recursive_mutex> lock(m_Data.GetLock());
            m_Planner.ApplyActions();
        }
        SetPathName(m_Planner.GetConfigPath(), true);
        if (m_Planner.m_bViewsChanged != 0)
            ReconcileWindowsWithViews();
        else
            UpdateAllViews(doc::HINT_REDRAW);
    }
    m_History.Nest(-1);
    return ok;
}

bool CTavoraDoc::EditPlannerProperties(int page, int themeValue1, int themeValue2)
{
    std::unique_ptr<CFileObject> earlier(m_Planner.Clone());
    bool eventsReplaced = false;
    if (!EditPropertiesInner(page, themeValue1, themeValue2, eventsReplaced))
        return false;
    if (eventsReplaced) {
        // Undo would give back the old events file's path but not its events,
        // and the next save would write these events over it: no step.
        m_History.SetModifiedMark();
        if (m_pHost != nullptr)
            m_pHost->RenumberTitles();
        return true;
    }
    RecordChange(earlier.get(), &m_Planner, CModificationHistoryObject::MODIFY);
    return true;
}

void CTavoraDoc::NewEvent(const CPlannerTime& start, std::optional<CPlannerTime> end)
{
    auto event = std::make_unique<CPlannerAppointment>();
    event->m_Subject = "New Event";
    event->m_ShortText.clear();
    event->m_dateStart = start;
    event->m_dateEnd = end ? *end : start;
    // A range dragged backwards (from a later day to an earlier one) comes
    // in reversed.
    if (event->m_dateEnd < event->m_dateStart)
        std::swap(event->m_dateStart, event->m_dateEnd);

    // Looked up afresh each time: the sheet replaces the planner's records.
    auto activeLayerSet = [this]() -> const CPlannerProfile* {
        const CPlannerSet* view = m_Planner.GetView(ActiveViewNumber());
        const int i = view != nullptr ? m_Planner.FindLayerSet(view->GetLayerSet()) : -1;
        return i >= 0 ? m_Planner.GetLayerSet(i) : nullptr;
    };
    const CPlannerSet* view = m_Planner.GetView(ActiveViewNumber());
    std::string category = view != nullptr ? view->m_sQuickViewCategory : std::string();
    if (category.empty()) {
        const CPlannerProfile* layerSet = activeLayerSet();
        category = layerSet != nullptr ? layerSet->DefaultCategoryName() : std::string(kNoCategoryName);
    }
    if (!category.empty() && category != kNoCategoryName)
        event->AddCategory(category);

    if (!EditEventInner(event.get(), 0))
        return;
    CPlannerAppointment* added = event.release();
    {
        std::lock_guard<std::recursive_mutex> lock(m_Data.GetLock());
        m_Data.AddEvent(added);
    }
    added->SetModified();
    for (;;) {
        const CPlannerProfile* layerSet = activeLayerSet();
        if (layerSet == nullptr || layerSet->IsAnyVisible(added->m_CategoryList))
            break;
        if (Ask("This appointment does not include a catgory that is currently visible\nDo you want to edit its "
                "catgeory list?",
                prompt::Buttons::YesNo) != prompt::Answer::Yes)
            break;
        (void)EditEventInner(added, 3);
    }
    UpdateAllViews(doc::HINT_REDRAW);
    RecordChange(added, &m_Data, CModificationHistoryObject::ADD);
    std::lock_guard<std::recursive_mutex> lock(m_Data.GetLock());
    m_Data.RebuildReminders();
}

// --- windows ---

void CTavoraDoc::ReconcileWindowsWithViews()
{
    const int wanted = m_Planner.GetViewCount();
    const int have = static_cast<int>(m_Views.size());
    if (m_pHost != nullptr) {
        for (int i = have; i < wanted; ++i)
            m_pHost->OpenViewWindow();
        if (have > wanted) {
            std::vector<doc::IDocView*> ordered = m_Views;
            std::stable_sort(ordered.begin(), ordered.end(), [](const doc::IDocView* a, const doc::IDocView* b) {
                return a->GetViewNumber() < b->GetViewNumber();
            });
            for (int i = 0; i < have - wanted; ++i)
                m_pHost->CloseViewWindow(ordered[static_cast<size_t>(i)]);
            m_pHost->DispatchMessages();
        }
    }
    m_iViewCounter = 0;
    UpdateAllViews(doc::HINT_VIEWS_CHANGED);
    if (m_pHost != nullptr && !m_Views.empty())
        m_pHost->ActivateWindow(m_Views.front());
}

// --- the database monitor ---

void CTavoraDoc::MonitorDatabase()
{
    if (m_iBusy != 0 || m_bStorageRunning || (m_pHost != nullptr && m_pHost->IsRemindersWindowOpen()))
        return;
    // A reload frees the events and planner records an open sheet or dialog
    // works on; it waits until that is closed.
    if (m_History.NestDepth() > 0 || (m_pHost != nullptr && m_pHost->IsModalDialogOpen()))
        return;
    const long count = m_Planner.GetModCount(false);
    if (count == m_lLastModCount)
        return;
    // A reload would drop the changes made here: it waits until they are saved.
    if (count != -1 && IsModified()) {
        m_bReloadAfterSave = true;
        return;
    }
    m_lLastModCount = count;
    if (count == -1)
        return;
    if (Load(m_Planner.GetConfigPath(), false))
        UpdateAllViews(doc::HINT_REDRAW);
}

// --- commands ---

void CTavoraDoc::OnFileSave()
{
    (void)DoFileSave();
}

void CTavoraDoc::AfterUndoRedo(bool plannerStep)
{
    m_History.SetModifiedMark();
    if (m_pHost != nullptr)
        m_pHost->RenumberTitles();
    {
        std::lock_guard<std::recursive_mutex> lock(m_Data.GetLock());
        m_Data.RebuildReminders();
    }
    // A planner step can bring views back or take them away: each view
    // keeps one window, as after the properties sheet.
    if (plannerStep && m_Planner.m_bViewsChanged != 0)
        ReconcileWindowsWithViews();
    else
        UpdateAllViews(doc::HINT_REDRAW);
}

namespace {

// The records of the planner that have rows of their own in a database.
std::vector<CFileObject*> PlannerRecords(const CPlannerProperties& p)
{
    std::vector<CFileObject*> out;
    for (const CExtendedObArray* list :
         {static_cast<const CExtendedObArray*>(&p.m_ThemeList), static_cast<const CExtendedObArray*>(&p.m_LayoutList),
          static_cast<const CExtendedObArray*>(&p.m_MasterCategories),
          static_cast<const CExtendedObArray*>(&p.m_PlannerList), static_cast<const CExtendedObArray*>(&p.m_ProfileList)})
        for (CExtendedObject* o : *list)
            if (auto* r = dynamic_cast<CFileObject*>(o))
                out.push_back(r);
    return out;
}

bool ActsOnPlanner(const CModificationHistoryObject* step, const CPlannerProperties& planner)
{
    return step != nullptr && step->m_iKind == CModificationHistoryObject::MODIFY && step->m_pCurrent == &planner;
}

} // namespace

void CTavoraDoc::UndoOrRedo(bool undo)
{
    bool done;
    bool planner = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Data.GetLock());
        const CTypedPtrArray<CModificationHistoryObject>& steps = undo ? m_History : m_History.RedoSteps();
        planner = !steps.IsEmpty() && ActsOnPlanner(steps.GetAt(steps.GetUpperBound()), m_Planner);
        // A planner step brings back copies of the records as they were when
        // it was taken; the rows of the records it replaces are noted first.
        std::vector<std::unique_ptr<CFileObject>> live;
        std::vector<std::unique_ptr<CFileObject>> deleted;
        if (planner) {
            for (const CFileObject* r : PlannerRecords(m_Planner))
                live.emplace_back(r->Clone());
            for (const CFileObject* r : m_Planner.m_DeletedRecords)
                if (r != nullptr && r->m_lID != -1)
                    deleted.emplace_back(r->Clone());
        }
        done = undo ? m_History.Undo() : m_History.Redo();
        if (done && planner)
            KeepPlannerRows(live, deleted);
    }
    if (done)
        AfterUndoRedo(planner);
}

void CTavoraDoc::KeepPlannerRows(std::vector<std::unique_ptr<CFileObject>>& live,
                                 std::vector<std::unique_ptr<CFileObject>>& deleted)
{
    auto sameRow = [](const CFileObject* a, const CFileObject* b) {
        return a->m_lID != -1 && a->m_lID == b->m_lID && a->m_sTableName == b->m_sTableName;
    };
    const std::vector<CFileObject*> now = PlannerRecords(m_Planner);
    // A record takes the row of the record of its name it replaces; one
    // that replaces none keeps a row only when that row is still there
    // (removed but not yet saved), otherwise it is written as a new row.
    for (CFileObject* r : now) {
        const int64_t before = r->m_lID;
        auto same = std::find_if(live.begin(), live.end(), [r](const std::unique_ptr<CFileObject>& l) {
            return l && l->m_sTableName == r->m_sTableName && l->m_sName == r->m_sName;
        });
        if (same != live.end()) {
            r->m_lID = (*same)->m_lID;
            same->reset();
        } else if (std::none_of(deleted.begin(), deleted.end(),
                                [&](const std::unique_ptr<CFileObject>& d) { return sameRow(d.get(), r); })) {
            r->m_lID = -1;
        }
        if (r->m_lID != before)
            r->SetModified();
    }
    // The rows to delete at the next save are those of the records replaced
    // and those already waiting, each once, and none a record holds now. The
    // step's own list may name rows a save has deleted since: it is dropped.
    auto held = [&](const CFileObject* row) {
        return std::any_of(now.begin(), now.end(), [&](const CFileObject* r) { return sameRow(r, row); });
    };
    CTypedPtrArray<CFileObject>& toDelete = m_Planner.m_DeletedRecords;
    toDelete.RemoveAll(true);
    auto queued = [&](const CFileObject* row) {
        for (const CFileObject* d : toDelete)
            if (d != nullptr && sameRow(d, row))
                return true;
        return false;
    };
    for (auto* rows : {&live, &deleted})
        for (std::unique_ptr<CFileObject>& row : *rows)
            if (row && row->m_lID != -1 && !held(row.get()) && !queued(row.get())) {
                row->m_bDeleted = 1;
                toDelete.Add(row.release());
            }
}

void CTavoraDoc::OnEditUndo()
{
    UndoOrRedo(true);
}

void CTavoraDoc::OnEditRedo()
{
    UndoOrRedo(false);
}

void CTavoraDoc::OnViewSearch()
{
    if (m_pDialogs == nullptr)
        return;
    m_iBusy = 1;
    // The sheet opened from the list goes by the window's view.
    (void)m_Planner.SetCurrentView(ActiveViewNumber());
    if (m_pDialogs->Search(m_Data, m_Planner)) {
        m_History.SetModifiedMark();
        if (m_pHost != nullptr)
            m_pHost->RenumberTitles();
        UpdateAllViews(doc::HINT_REDRAW);
    }
    m_iBusy = 0;
}

void CTavoraDoc::OnViewRefresh()
{
    // Loading again drops what is not saved: the user decides first.
    if (!SaveModified())
        return;
    if (Load(m_Planner.GetConfigPath(), true))
        UpdateAllViews(doc::HINT_REDRAW);
}

void CTavoraDoc::OnToolsAddHolidays()
{
    if (m_pDialogs == nullptr)
        return;
    CHolidayFile table;
    std::string country;
    if (!m_pDialogs->ChooseHolidays(table, country))
        return;
    bool added;
    bool categoriesAdded = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Data.GetLock());
        added = m_Data.AddHolidayEvents(table.GetHolidays(), country, &categoriesAdded);
    }
    if (!added && !categoriesAdded) {
        Tell("Holidays Failed", prompt::Icon::Warning);
        return;
    }
    // New events, or holidays already there that gained the holiday
    // category, are a change to save.
    m_History.SetModifiedMark();
    if (m_pHost != nullptr)
        m_pHost->RenumberTitles();
    UpdateAllViews(doc::HINT_REDRAW);
}

void CTavoraDoc::OnToolsResetReminders()
{
    int count;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Data.GetLock());
        count = m_Data.ResetReminders();
    }
    char text[64];
    std::snprintf(text, sizeof text, "%d Reminders reset", count);
    Tell(text);
    {
        std::lock_guard<std::recursive_mutex> lock(m_Data.GetLock());
        m_Data.RebuildReminders();
    }
    if (count > 0) {
        // The re-armed reminders are stored with the events.
        std::lock_guard<std::recursive_mutex> lock(m_Data.GetLock());
        for (CPlannerAppointment* ev : m_Data.m_Events)
            if (ev != nullptr && ev->m_ReminderSet != 0)
                ev->SetModified();
        m_History.SetModifiedMark();
    }
}

void CTavoraDoc::OnToolsClearAllEvents()
{
    const std::string config = m_Planner.GetConfigPath();
    const std::string shown = CPlannerProperties::IsDatabasePath(config) || !m_Planner.HasEventsFile()
                                  ? FileNameWithExt(config)
                                  : FileNameWithExt(m_Planner.GetEventsFile());
    if (Ask("Clear ALL Events in '" + shown + "'" + " ?", prompt::Buttons::OkCancel) != prompt::Answer::Ok)
        return;
    m_History.DeleteAll();
    m_History.SetModifiedMark();
    if (m_pHost != nullptr)
        m_pHost->RenumberTitles();
    UpdateAllViews(doc::HINT_BULK_BEGIN);
    m_Data.ClearAllEvents();
    UpdateAllViews(doc::HINT_BULK_END);
}

std::string CTavoraDoc::BackupPath() const
{
    const std::string config = m_Planner.GetConfigPath();
    if (config.empty())
        return std::string();
    const std::string name = FileNameWithExt(CStringParser(config).ReplaceExtension(".tv"));
    if (m_pSysVar == nullptr)
        return std::string();
    std::string path = m_pSysVar->ExpandPath("$(DataDir)Bak\\" + name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool CTavoraDoc::OnToolsBackup()
{
    std::string path = BackupPath();
    if (path.empty())
        return false;
    if (!CXFile::CreateFolderPath(path)) {
        ShowError("Error: Can't create 'Backup' dir for " + path);
        return false;
    }
    // A free name: the base without its trailing number, then 1, 2, 3 ...
    bool free = !CXFile::FileExists(path);
    for (int n = 1; !free && n <= kBackupNumbers; ++n) {
        std::string base = path.substr(0, path.rfind(".tv"));
        const size_t folderEnd = base.find_last_of('/') + 1;
        while (base.size() > folderEnd && std::isdigit(static_cast<unsigned char>(base.back())))
            base.pop_back();
        path = base + std::to_string(n) + ".tv";
        free = !CXFile::FileExists(path);
    }
    // Every name taken: an older backup is never written over.
    bool ok = false;
    if (free) {
        CXFile::ClearLastError();
        ok = WithPlannerCopy(
            [&path](CPlannerProperties& planner) { return planner.SaveConfig(CXSysVar::EscapeLiteral(path), true); });
    }
    if (!ok)
        CLog::Instance().Write("Error: backup to '%s' failed: %s\n", path.c_str(),
                               free ? CXFile::LastError().c_str() : "every backup name is taken");
    Tell("Planner backup to '" + path + "' " + (ok ? "OK" : "Failed"), ok ? prompt::Icon::Information : prompt::Icon::Error);
    return ok;
}

void CTavoraDoc::ImportOrRestore(bool restore)
{
    std::string folder = CStringParser(m_Planner.GetConfigPath()).GetFolder();
    if (restore)
        folder += "Bak/";
    const auto chosen = prompt::CPromptService::Instance().OpenFile(
        nullptr, restore ? QStringLiteral("Restore") : QStringLiteral("Import"), QString::fromStdString(folder),
        prompt::QtFilter(QString::fromStdString(PlannerFilter())), QStringLiteral("tv"), kPlannerFilesFilter);
    if (!chosen)
        return;
    std::string path = chosen->toStdString();
    if (!HasExtension(path))
        path += ".tv";
    UpdateAllViews(doc::HINT_BULK_BEGIN);

    // Read into a copy first: a file that cannot be read changes nothing.
    CPlannerData data;
    CPlannerProperties planner;
    planner.SetSysVar(m_pSysVar);
    {
        std::lock_guard<std::recursive_mutex> lock(m_Data.GetLock());
        planner.Copy(&m_Planner);
        planner.SetPlannerData(&data);
        CloneInto(m_Data.m_Events, data.m_Events);
        for (CPlannerAppointment* ev : m_Data.ClearedEvents())
            if (ev != nullptr) {
                auto* copy = static_cast<CPlannerAppointment*>(ev->Clone());
                copy->m_bDeleted = 1;
                data.m_Events.Add(copy);
            }
        CloneInto(m_Data.m_PublicHolidays, data.m_PublicHolidays);
    }
    planner.m_bViewsChanged = 0;
    CXFile::ClearLastError();
    if (!planner.OpenFile(CXSysVar::EscapeLiteral(path), restore)) {
        ShowError("Cannot " + std::string(restore ? "restore" : "import") + " '" + path + "':\n" + CXFile::LastError());
        UpdateAllViews(doc::HINT_BULK_END);
        return;
    }
    m_History.DeleteAll();
    m_History.SetModifiedMark();
    if (m_pHost != nullptr)
        m_pHost->RenumberTitles();
    const std::string ext = CStringParser(path).GetExtension();
    // What replaces the planner or its events replaces a database whole.
    if (restore || EqualsNoCase(ext, ".ini") || EqualsNoCase(ext, ".dat"))
        m_bRebuildOnSave = true;
    {
        std::scoped_lock lock(m_Data.GetLock(), data.GetLock());
        m_Planner.Copy(&planner);
        m_Planner.m_bViewsChanged = planner.m_bViewsChanged;
        m_Data.ReleaseClearedEvents();
        m_Data.TakeEventsFrom(data);
        MoveHolidays(data, m_Data);
        m_Data.RebuildReminders();
        // Restored records of a database are written anew.
        for (CPlannerAppointment* ev : m_Data.m_Events)
            if (ev != nullptr)
                ev->SetModified();
    }
    if (m_Planner.m_bViewsChanged != 0)
        ReconcileWindowsWithViews();
    else
        UpdateAllViews(doc::HINT_REDRAW);
}

void CTavoraDoc::OnToolsImportOutlook()
{
    if (m_pDialogs == nullptr)
        return;
    std::string file = m_pSysVar != nullptr ? m_pSysVar->GetValueTop(kCalendarFileSetting, false) : std::string();
    int mode = 1;
    if (!m_pDialogs->ImportWizard(file, mode))
        return;
    if (m_pSysVar != nullptr)
        m_pSysVar->Set(kCalendarFileSetting, file);
    // The history stays as it is until the merge: an aborted or failed
    // import changes nothing.
    UpdateAllViews(doc::HINT_BULK_BEGIN);
    if (!m_Data.StartImport(mode, file)) {
        ShowError("Cannot import '" + file + "':\nthe import could not be started (another import may still be running).");
        UpdateAllViews(doc::HINT_BULK_END);
        return;
    }
    m_sImportFile = file;
    if (m_pDialogs->WaitForTransfer([this] { return m_Data.IsImportBusy(); }))
        UpdateAllViews(doc::HINT_BULK_END);
    else
        m_Data.CancelImport();
}

bool CTavoraDoc::MergeFinishedImport()
{
    if (!m_Data.IsImportDone() || m_Data.IsImportBusy())
        return false;
    UpdateAllViews(doc::HINT_BULK_BEGIN);
    std::string error;
    const CPlannerData::ImportResult result = m_Data.MergeFinishedImport(error);
    if (result == CPlannerData::ImportResult::Failed) {
        // The reader's message names the file and the reason.
        ShowError(error.empty() ? "Cannot import '" + m_sImportFile + "'." : error);
        UpdateAllViews(doc::HINT_BULK_END);
        return false;
    }
    if (result == CPlannerData::ImportResult::Merged) {
        // Steps recorded before point at events the merge may have deleted.
        m_History.DeleteAll();
        m_History.SetModifiedMark();
        if (m_pHost != nullptr)
            m_pHost->RenumberTitles();
    }
    UpdateAllViews(doc::HINT_BULK_END);
    return result == CPlannerData::ImportResult::Merged;
}

void CTavoraDoc::OnFileImport()
{
    ImportOrRestore(false);
}

void CTavoraDoc::OnToolsRestore()
{
    ImportOrRestore(true);
}

void CTavoraDoc::OnFileExportView()
{
    const std::string folder = CStringParser(m_Planner.GetConfigPath()).GetFolder();
    const auto chosen = prompt::CPromptService::Instance().SaveFile(
        nullptr, QStringLiteral("Export View"), QString::fromStdString(folder),
        prompt::QtFilter(QString::fromStdString(PlannerFilter())), QStringLiteral("tv"), true, kPlannerFilesFilter);
    if (!chosen)
        return;
    std::string path = chosen->toStdString();
    if (!HasExtension(path))
        path += ".tv";
    (void)m_Planner.SetCurrentView(ActiveViewNumber());
    CXFile::ClearLastError();
    // The export holds the view's events itself: it neither points at nor
    // writes the planner's own events file.
    const bool ok = WithPlannerCopy([&path](CPlannerProperties& planner) {
        planner.m_bCombinedFile = 1;
        return planner.SaveAs(CXSysVar::EscapeLiteral(path), false);
    });
    if (!ok)
        ShowError("Cannot export to '" + path + "':\n" + CXFile::LastError());
}

void CTavoraDoc::OnZoomIn()
{
    doc::IDocView* view = m_pHost != nullptr ? m_pHost->ActiveView() : nullptr;
    doc::CZoomRequest request(+1);
    if (view != nullptr)
        view->OnUpdate(doc::HINT_ZOOM, &request);
}

void CTavoraDoc::OnZoomOut()
{
    doc::IDocView* view = m_pHost != nullptr ? m_pHost->ActiveView() : nullptr;
    doc::CZoomRequest request(-1);
    if (view != nullptr)
        view->OnUpdate(doc::HINT_ZOOM, &request);
}

void CTavoraDoc::OnNewEvent()
{
    NewEvent(CPlannerTime::GetCurrentTime());
}

bool CTavoraDoc::OnCommand(int id)
{
    switch (id) {
    case ID_FILE_SAVE: OnFileSave(); return true;
    case ID_FILE_IMPORT: OnFileImport(); return true;
    case ID_FILE_EXPORT_VIEW: OnFileExportView(); return true;
    case ID_EDIT_UNDO: OnEditUndo(); return true;
    case ID_EDIT_REDO: OnEditRedo(); return true;
    case ID_VIEW_SEARCH: OnViewSearch(); return true;
    case ID_VIEW_REFRESH: OnViewRefresh(); return true;
    case ID_TOOLS_ADD_HOLIDAYS: OnToolsAddHolidays(); return true;
    case ID_TOOLS_RESET_REMINDERS: OnToolsResetReminders(); return true;
    case ID_TOOLS_CLEAR_ALL_EVENTS: OnToolsClearAllEvents(); return true;
    case ID_TOOLS_BACKUP: (void)OnToolsBackup(); return true;
    case ID_TOOLS_RESTORE: OnToolsRestore(); return true;
    case ID_TOOLS_IMPORT_OUTLOOK: OnToolsImportOutlook(); return true;
    case ID_ZOOM_IN: OnZoomIn(); return true;
    case ID_ZOOM_OUT: OnZoomOut(); return true;
    case ID_NEW_EVENT: OnNewEvent(); return true;
    default: return false;
    }
}

bool CTavoraDoc::HandlesCommand(int id)
{
    switch (id) {
    case ID_FILE_SAVE:
    case ID_FILE_IMPORT:
    case ID_FILE_EXPORT_VIEW:
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
    case ID_VIEW_SEARCH:
    case ID_VIEW_REFRESH:
    case ID_TOOLS_ADD_HOLIDAYS:
    case ID_TOOLS_RESET_REMINDERS:
    case ID_TOOLS_CLEAR_ALL_EVENTS:
    case ID_TOOLS_BACKUP:
    case ID_TOOLS_RESTORE:
    case ID_TOOLS_IMPORT_OUTLOOK:
    case ID_ZOOM_IN:
    case ID_ZOOM_OUT:
    case ID_NEW_EVENT: return true;
    default: return false;
    }
}

bool CTavoraDoc::IsCommandEnabled(int id) const
{
    switch (id) {
    case ID_FILE_SAVE: return CanFileSave();
    case ID_EDIT_UNDO: return CanEditUndo();
    case ID_EDIT_REDO: return CanEditRedo();
    default: return true;
    }
}
