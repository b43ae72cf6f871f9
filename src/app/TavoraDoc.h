#pragma once

// The document of the open planner: its configuration and events, the
// storage worker that loads and saves them behind a progress window, the
// change history behind Save, Undo and Redo, and the planner-wide commands.
// It needs no window: views, the frame, the sheets and the progress window
// are reached through the interfaces of DocInterfaces.h, and every question
// and error goes through the prompt service.

#include "app/BackgroundThread2.h"
#include "app/DocInterfaces.h"
#include "app/ModificationHistory.h"
#include "foundation/PlannerTime.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CXSysVar;

class CTavoraDoc
{
public:
    // The application setting that remembers the calendar file last imported.
    static constexpr const char* kCalendarFileSetting = "OutlookCalendarFile";

    // Command ids handled here.
    enum Command {
        ID_FILE_SAVE = 57603,
        ID_FILE_IMPORT = 2477,
        ID_FILE_EXPORT_VIEW = 2479,
        ID_EDIT_UNDO = 57643,
        ID_EDIT_REDO = 57644,
        ID_VIEW_SEARCH = 2551,
        ID_VIEW_REFRESH = 2554,
        ID_TOOLS_IMPORT_OUTLOOK = 1228,
        ID_TOOLS_ADD_HOLIDAYS = 1268,
        ID_TOOLS_RESET_REMINDERS = 2482,
        ID_TOOLS_CLEAR_ALL_EVENTS = 1269,
        ID_TOOLS_BACKUP = 2472,
        ID_TOOLS_RESTORE = 2474,
        ID_ZOOM_IN = 1259,
        ID_ZOOM_OUT = 1260,
        ID_NEW_EVENT = 1252,
    };

    // vars: the application's variables table (DataDir and the other
    // folders); it must outlive the document. The storage worker starts here.
    explicit CTavoraDoc(CXSysVar* vars);
    ~CTavoraDoc();
    CTavoraDoc(const CTavoraDoc&) = delete;
    CTavoraDoc& operator=(const CTavoraDoc&) = delete;

    // --- wiring (none is owned; each may be null)
    void SetHost(doc::IDocHost* host) { m_pHost = host; }
    void SetDialogs(doc::IDocDialogs* dialogs) { m_pDialogs = dialogs; }
    void SetProgressWindow(doc::IProgressWindow* progress) { m_pProgress = progress; }
    void AddView(doc::IDocView* view);
    void RemoveView(doc::IDocView* view);
    const std::vector<doc::IDocView*>& GetViews() const { return m_Views; }
    // Tells every view; object may be null.
    void UpdateAllViews(int hint, CExtendedObject* object = nullptr);
    // Hint 5 numbering: views take the next number in window order.
    int TakeViewNumber() { return m_iViewCounter++; }

    // --- the platform document
    [[nodiscard]] bool OnNewDocument();
    [[nodiscard]] bool OnOpenDocument(const std::string& path);
    [[nodiscard]] bool OnSaveDocument(const std::string& path);
    // Sets the path (when not empty); the recent-file list gets it only for
    // ".ini", ".tv" and ".mdb"; the frame titles are renumbered.
    void SetPathName(const std::string& path, bool addToRecent = true);
    const std::string& GetPathName() const { return m_sPathName; }
    // The file name and extension of the path, or "Untitled".
    std::string GetTitle() const;
    bool IsModified() const { return m_History.IsModified(); }
    // The platform's own flag only; IsModified() does not change.
    void SetModifiedFlag(bool modified = true) { m_bPlatformModified = modified; }
    bool GetPlatformModifiedFlag() const { return m_bPlatformModified; }
    // Before the document closes or is replaced: an unmodified document may
    // go; otherwise "Save changes to ...?" Yes saves (and a failed save keeps
    // the document), No lets it go unsaved, Cancel keeps it as it is.
    [[nodiscard]] bool SaveModified();
    // Saves to the document's path (asking for one when it has none).
    [[nodiscard]] bool DoFileSave();

    // --- operations other parts call
    // Records a change in the history and renumbers the frame titles.
    void RecordChange(CFileObject* earlier, CFileObject* live, int kind);
    // Load and Save refuse (false, nothing touched, nothing shown) while
    // another load or save runs.
    [[nodiscard]] bool Load(const std::string& path, bool showProgress);
    [[nodiscard]] bool Save(const std::string& path);
    // True when the user confirmed.
    bool EditEvent(CPlannerAppointment* event, int page = -1);
    bool EditPlannerProperties(int page = -1, int themeValue1 = 0, int themeValue2 = 0);
    void NewEvent(const CPlannerTime& start, std::optional<CPlannerTime> end = std::nullopt);
    void ReconcileWindowsWithViews();
    // Called by the view every MdbMonitor seconds.
    void MonitorDatabase();
    // The main frame's autosave: modified and not already failed to save
    // since the last change.
    bool NeedsAutoSave() const;
    void SetAutoSavePending(bool pending) { m_iAutoSavePending = pending ? 1 : 0; }
    bool IsAutoSavePending() const { return m_iAutoSavePending != 0; }
    bool IsBusy() const { return m_iBusy != 0; }
    // Sets the busy mark (the database monitor waits while it is set) and
    // returns the previous one, for the caller to restore.
    int ExchangeBusy(int busy)
    {
        const int previous = m_iBusy;
        m_iBusy = busy;
        return previous;
    }

    // --- commands
    void OnFileSave();
    bool CanFileSave() const { return IsModified(); }
    void OnFileImport();
    void OnFileExportView();
    void OnEditUndo();
    void OnEditRedo();
    bool CanEditUndo() const { return m_History.CanUndo(); }
    bool CanEditRedo() const { return m_History.CanRedo(); }
    void OnViewSearch();
    void OnViewRefresh();
    // The calendar import: wizard, then the read on the events data's
    // worker behind "Transfer in Progress"; the merge waits for the timer.
    void OnToolsImportOutlook();
    // The main timer's part of the import: merges a finished read. True
    // when the planner changed.
    bool MergeFinishedImport();
    void OnToolsAddHolidays();
    void OnToolsResetReminders();
    void OnToolsClearAllEvents();
    // Result: whether a backup was written.
    bool OnToolsBackup();
    void OnToolsRestore();
    void OnZoomIn();
    void OnZoomOut();
    void OnNewEvent();
    // Routes a command id to its handler; false for an id not handled here.
    bool OnCommand(int id);
    // The enabled state of a command handled here.
    bool IsCommandEnabled(int id) const;
    // Whether OnCommand takes id.
    static bool HandlesCommand(int id);

    // --- backup
    // The name a backup of the planner at configPath gets (see OnToolsBackup).
    std::string BackupPath() const;

    // --- data
    CPlannerProperties& GetPlanner() { return m_Planner; }
    const CPlannerProperties& GetPlanner() const { return m_Planner; }
    CPlannerData& GetData() { return m_Data; }
    CModificationHistory& GetHistory() { return m_History; }
    CBackgroundThread2& GetWorker() { return m_Worker; }
    CXSysVar* GetSysVar() const { return m_pSysVar; }
    long GetLastModCount() const { return m_lLastModCount; }

private:
    bool EditEventInner(CPlannerAppointment* event, int page);
    // eventsReplaced: the events were read from another file.
    bool EditPropertiesInner(int page, int themeValue1, int themeValue2, bool& eventsReplaced);
    void ImportOrRestore(bool restore);
    void AfterUndoRedo(bool plannerStep);
    void UndoOrRedo(bool undo);
    // After an undo or redo of a planner step: live and deleted are the
    // planner's records and its rows to delete from before. The records
    // brought back take the rows that are still there, and rows no record
    // holds any more are deleted at the next save.
    void KeepPlannerRows(std::vector<std::unique_ptr<CFileObject>>& live,
                         std::vector<std::unique_ptr<CFileObject>>& deleted);
    int ActiveViewNumber() const;
    // Waits for the worker: behind the progress window when title is given,
    // otherwise dispatching messages. True when the operation succeeded
    // (and, with the window, it closed with OK).
    bool WaitForWorker(const std::string& title, const std::string& text);
    void ShowError(const std::string& text);
    // True (and logged) while a load or save runs: the one asked for now
    // does not start.
    bool RefuseNestedStorage(const std::string& path) const;
    bool LoadInner(const std::string& path, bool showProgress);
    // After a load: the transfer copies become the document's planner.
    void TakeLoadedPlanner();
    // Snapshot for a save; after a good save, what the save learnt (row
    // numbers, written marks) goes back to the records it was copied from.
    struct SavedPair
    {
        CFileObject* doc;
        CFileObject* transfer;
        int64_t idBefore;
    };
    void TakeSnapshot(std::vector<SavedPair>& pairs, std::vector<CFileObject*>& carriedDeleted, int& carriedCleared);
    void WriteBack(const std::vector<SavedPair>& pairs, const std::vector<CFileObject*>& carriedDeleted,
                   int carriedCleared);
    // Runs fn on a copy of the planner bound to the events, so that writing
    // a backup or an export leaves the planner's own state (the records
    // still to delete from a database) as it is.
    template <class F> bool WithPlannerCopy(F fn);

    CXSysVar* m_pSysVar;
    CPlannerProperties m_Planner;
    CPlannerData m_Data;
    CModificationHistory m_History;
    CBackgroundThread2 m_Worker;

    doc::IDocHost* m_pHost = nullptr;
    doc::IDocDialogs* m_pDialogs = nullptr;
    doc::IProgressWindow* m_pProgress = nullptr;
    std::vector<doc::IDocView*> m_Views;
    int m_iViewCounter = 0;

    std::string m_sPathName;
    bool m_bPlatformModified = false;
    int m_iBusy = 0;
    // A load or save waits for the worker (and runs messages meanwhile).
    bool m_bStorageRunning = false;
    int m_iAutoSavePending = 0;
    // The calendar file of the import under way, for its error message.
    std::string m_sImportFile;
    // The history's change count when a save last failed: autosave waits
    // for the next change.
    std::optional<uint64_t> m_FailedSaveChanges;
    // A restored planner replaces a database whole at its next save.
    bool m_bRebuildOnSave = false;
    long m_lLastModCount = -1;
    // Another program changed the database while this one had changes of
    // its own: reloaded once those are saved.
    bool m_bReloadAfterSave = false;
};
