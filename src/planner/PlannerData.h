#pragma once

// The events of a planner and the public holidays read with them: reading
// and writing the events file, the list operations every other part uses,
// the due reminders, and the worker thread that checks them once a minute.
//
// The events lock is a recursive mutex: operations that hold it call others
// that take it again (DeleteEvent rebuilds the due list, a read inserts each
// event under it while Load already holds it). Rules: every change to the
// event list, to an event's reminder fields or to the due list happens under
// it; callers that walk the events (the page, the reminders window) hold it
// for the whole walk (GetLock()); nothing that may block on another thread
// runs while it is held.

#include "foundation/PlannerTime.h"
#include "foundation/XThread.h"
#include "planner/PlannerAppointment.h"
#include "planner/PlannerFile.h"
#include "planner/PublicHoliday.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CPlannerData;
class CPlannerProperties;

// The events data's worker, "ImportOutlook": runs the minute check.
class CBackgroundThread : public CXThread
{
public:
    static constexpr int kCheckPeriodMs = 60000;

    explicit CBackgroundThread(CPlannerData* data);
    ~CBackgroundThread() override;

    // Adds the 60000 ms timer after the built-in events.
    bool OnInit() override;
    // The check timer's slot calls CheckDate() of the events data.
    void OnTimer(int slot, int parameter) override;
    // "User": reads the calendar the events data was given (StartImport).
    void OnUser() override;

private:
    CPlannerData* m_pData;
    std::atomic<int> m_iCheckSlot {-1};
};

class CPlannerData : public CPlannerFile
{
public:
    CPlannerData();
    ~CPlannerData() override;
    CPlannerData(const CPlannerData&) = delete;
    CPlannerData& operator=(const CPlannerData&) = delete;

    // --- the configuration this data belongs to (not owned; may be null)
    void SetOwner(CPlannerProperties* owner) { m_pOwner = owner; }
    CPlannerProperties* GetOwner() const { return m_pOwner; }

    // --- files
    // Deletes all events and public holidays, then reads the file at the
    // expanded path. A missing file is an empty planner (true); a file that
    // is there but cannot be read (no permission, a folder, a pipe, a read
    // error) is a failure naming it in CXFile::LastError().
    [[nodiscard]] bool Load(const std::string& path);
    // Writes "$Format=1", the "Data" section (deleted and undated events
    // write nothing) and, when there are any, the public holidays. Empty
    // path: the owner's events file. False when there is nowhere to write or
    // writing fails; the old file is then untouched. The file Load read is
    // only replaced while no other program has changed it since, and no
    // file but a planner file (or an empty or missing one) is replaced.
    [[nodiscard]] bool Save(const std::string& path = std::string());
    // One record line of a section, as the events file reader and the
    // configuration reader (for a combined planner) hand it over. A line
    // outside "Data" and "Public Holidays" raises the consistency report.
    bool ReadRecord(int section, int format, const std::string& line);

    // --- the lists
    // Deletes all events and public holidays, empties the due list.
    void Clear();
    // Marks every event deleted and empties the list. The event objects live
    // on (an undo history may still point at them) until
    // ReleaseClearedEvents() or the destruction of this object.
    void ClearAllEvents();
    void ReleaseClearedEvents();
    // The events ClearAllEvents() (or a replacing import, or Purge) took out
    // of the list and not yet released (a database save still has to delete
    // their rows).
    const CTypedPtrArray<CPlannerAppointment>& ClearedEvents() const { return m_Cleared; }
    int EventCount() const;
    CPlannerAppointment* GetEvent(int i) const;
    // Appends an event (owned from now on).
    void AddEvent(CPlannerAppointment* event);
    // Marks the event deleted (found by identity, from the end); rebuilds the
    // due list when it had a reminder. False when it is not in the list.
    bool DeleteEvent(CPlannerAppointment* event);
    // The first event with the same Subject (case-sensitive), the same deleted
    // mark and the same start to the second; null when none.
    CPlannerAppointment* FindDuplicate(const CPlannerAppointment* event) const;
    // Moves every event of list here, or to the set-aside events when it
    // duplicates one that was here before the merge; list ends empty.
    void MergeEvents(CExtendedObArray& list);
    // Clear(), then takes all of other's events.
    void TakeEventsFrom(CPlannerData& other);
    // Adds an event per holiday of the country (case-sensitive); a holiday
    // that is already an event only gives that event its categories. True
    // when any event was appended; *categoriesAdded tells whether an
    // existing event gained a category (also a change to save).
    bool AddHolidayEvents(const CTypedPtrArray<CPublicHoliday>& holidays, const std::string& country,
                          bool* categoriesAdded = nullptr);
    // Categories equal to oldName (any letter case) become newName; the
    // events changed are marked modified.
    void RenameCategoryInEvents(const std::string& newName, const std::string& oldName);
    // Moves every event with one of the categories (case-sensitive) to the
    // set-aside events; returns how many. An event with a database row
    // leaves a deleted copy among the cleared events, so that a save
    // deletes the row.
    int Purge(const std::vector<std::string>& names);

    // --- undo hooks
    // Appends the event, or clears the deleted mark of one still in the list.
    bool InsertRecord(CFileObject* record) override;
    bool RemoveRecord(CFileObject* record) override;

    // --- reminders
    // Resets the reminder of every event that has one; returns how many.
    int ResetReminders();
    int ResetReminders(const CPlannerTime& now);
    // Rebuilds the due list; sets the changed flag when its content differs.
    void RebuildReminders();
    void RebuildReminders(const CPlannerTime& now);
    // The due events of events at now, sorted by next start.
    void CollectDue(const CExtendedObArray& events, std::vector<CPlannerAppointment*>& out);
    void CollectDue(const CExtendedObArray& events, std::vector<CPlannerAppointment*>& out,
                    const CPlannerTime& now);
    // The due list's size while reminders are enabled, else 0.
    int DueCount() const;
    // A copy of the due list (taken under the lock).
    std::vector<CPlannerAppointment*> GetDueList() const;
    // Takes the entry at index out of the due list (the reminders window
    // removes a dismissed or snoozed row this way); false when there is none.
    bool RemoveDueAt(int index);
    // The minute check: rebuilds the due list when reminders are enabled,
    // then notes a change of the day of the week.
    void CheckDate();
    void CheckDate(const CPlannerTime& now);
    // Returns the day-changed flag and clears it.
    bool TakeDayChanged();
    bool RemindersChanged() const { return m_bRemindersChanged.load() != 0; }
    void ClearRemindersChanged() { m_bRemindersChanged = 0; }
    int GetCurrentDayOfWeek() const { return m_iCurrentDay.load(); }
    bool RemindersEnabled() const;

    // --- import
    // Adds the master category "Outlook" to the owner; mode 1 merges the
    // imported events, mode 0 replaces all events by them (the old ones go
    // as with ClearAllEvents()), other modes change nothing; then rebuilds
    // the due list.
    void FinishImport(CExtendedObArray& imported, int mode);

    // Reads a calendar file into the import list; true when the whole file
    // was read, else false with the reason in error. It tests cancel before
    // each item. The import layer sets it: the data layer does not read
    // calendars itself.
    using CalendarReader = std::function<bool(const std::string& file, CTypedPtrArray<CPlannerAppointment>& into,
                                              const std::atomic<int>& cancel, std::string& error)>;
    void SetCalendarReader(CalendarReader reader);
    // Hands the reading of `file` to the worker: busy from now on, cancel
    // cleared now (so an Abort at any later moment counts). False when an
    // import is already running, no reader is set or the worker is not running.
    [[nodiscard]] bool StartImport(int mode, const std::string& file);
    // Abort: the worker stops before its next item and discards what it
    // read; a list read already but not merged yet is discarded too.
    void CancelImport();
    [[nodiscard]] bool IsImportBusy() const { return m_iImportBusy.load() != 0; }
    [[nodiscard]] bool IsImportDone() const { return m_iImportDone.load() != 0; }
    // The main timer's part: when a read has finished, merges it in its
    // mode (FinishImport) and returns Merged; a read that failed merges
    // nothing (above all, replaces nothing) and returns Failed with the
    // reason in error.
    enum class ImportResult { None, Merged, Failed };
    ImportResult MergeFinishedImport(std::string& error);
    // Worker side of StartImport.
    void RunImport();

    // --- the worker ("ImportOutlook"); stopped by the destructor at the latest
    [[nodiscard]] bool StartWorker();
    void StopWorker();
    bool IsWorkerRunning() const;

    std::recursive_mutex& GetLock() const { return m_EventsLock; }

    // --- reading hooks
    bool BeginRead(const std::string& path) override;
    bool EndRead() override;
    bool ProcessRecord(const std::string& line) override;

    CTypedPtrArray<CPlannerAppointment> m_Events;
    CTypedPtrArray<CPlannerAppointment> m_SetAside;
    CTypedPtrArray<CPublicHoliday> m_PublicHolidays;
    CTypedPtrArray<CPlannerAppointment> m_ImportList;
    std::atomic<int32_t> m_iImportMode {0};
    std::atomic<int32_t> m_iImportBusy {0};
    std::atomic<int32_t> m_iImportDone {0};
    std::atomic<int> m_iImportCancel {0};

private:
    std::string ExpandPath(const std::string& path) const;
    void DeleteAllEventsLocked();
    // FindDuplicate among the first count events only; the lock is held.
    CPlannerAppointment* FindDuplicateAmongFirst(const CPlannerAppointment* event, int count) const;

    mutable std::recursive_mutex m_EventsLock;
    // Guards the import list, the calendar file, the reader and the error
    // between the worker and the user-interface thread.
    mutable std::mutex m_ImportLock;
    CalendarReader m_CalendarReader;
    std::string m_sImportFile;
    std::string m_sImportError;
    bool m_bImportFailed = false;
    std::vector<CPlannerAppointment*> m_Reminders;
    std::atomic<int32_t> m_bRemindersChanged {0};
    std::atomic<int32_t> m_iCurrentDay {-1};
    std::atomic<int32_t> m_bDayChanged {0};
    CTypedPtrArray<CPlannerAppointment> m_Cleared;
    CPlannerProperties* m_pOwner = nullptr;
    // The events file as Load found it.
    std::string m_sLoadedPath;
    Stamp m_LoadedStamp;
    CBackgroundThread m_Worker;
};
