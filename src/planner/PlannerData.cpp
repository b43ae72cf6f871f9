/*
 * CPlannerData keeps the planner's events and public holidays behind one recursive mutex, reads
 * them record by record from a sectioned file (BeginRead, ProcessRecord per line, EndRead), and
 * writes them back only while the file still matches the stamp taken at load. It also keeps an
 * ordered list of events whose reminders are due, rebuilt from the events after each change that
 * can affect it. A CBackgroundThread calls CheckDate on a timer, which rebuilds that list and
 * flags a change of weekday, and runs an import when signalled. Import state has its own mutex:
 * StartImport marks the import busy and signals the worker, RunImport calls the reader and parks
 * its events, and MergeFinishedImport hands them to FinishImport, which merges them or replaces
 * the events. Deleted events stay listed with m_bDeleted set, cleared ones move to m_Cleared, and
 * duplicates met while merging or purging move to m_SetAside.
 */
#include "planner/PlannerData.h"

#include "planner/PlannerProperties.h"

#include "foundation/Assert.h"
#include "foundation/Log.h"
#include "foundation/StringParser.h"

#include <cerrno>
#include <cmath>
#include <sys/stat.h>

namespace {

// The consistency report for a record line outside the events sections
// names this condition.
constexpr bool FALSE = false;

// Treats the time as a day count and rounds it to the nearest second, so 0.5 gives 43200.
long long WholeSeconds(const CPlannerTime& t)
{
    return std::llround(static_cast<double>(t) * 86400.0);
}

// Two valid times less than half a second apart count as the same start; two non-valid times of
// the same status are equal whatever their values.
bool SameStart(const CPlannerTime& a, const CPlannerTime& b)
{
    if (a.GetStatus() != b.GetStatus())
        return false;
    return !a.IsValid() || WholeSeconds(a) == WholeSeconds(b);
}

// Category names must match exactly, case included.
bool HasAnyCategory(const CPlannerAppointment& ev, const std::vector<std::string>& names)
{
    for (const std::string& c : ev.m_CategoryList)
        for (const std::string& n : names)
            if (c == n)
                return true;
    return false;
}

} // namespace

// --- CBackgroundThread ---

CBackgroundThread::CBackgroundThread(CPlannerData* data) : CXThread("ImportOutlook", -1), m_pData(data) {}

CBackgroundThread::~CBackgroundThread()
{
    Stop();
}

// Initialisation fails when no timer slot can be had, which AddTimer reports as a negative slot.
bool CBackgroundThread::OnInit()
{
    if (!CXThread::OnInit())
        return false;
    m_iCheckSlot = AddTimer(kCheckPeriodMs);
    return m_iCheckSlot >= 0;
}

// Only the check timer leads to CheckDate; any other slot is ignored.
void CBackgroundThread::OnTimer(int slot, int parameter)
{
    (void)parameter;
    if (slot == m_iCheckSlot && m_pData != nullptr)
        m_pData->CheckDate();
}

// Runs on the worker thread when it is signalled with EVENT_USER by StartImport.
void CBackgroundThread::OnUser()
{
    if (m_pData != nullptr)
        m_pData->RunImport();
}

// --- CPlannerData ---

CPlannerData::CPlannerData() : m_Worker(this)
{
    m_sTableName = "Events";
}

CPlannerData::~CPlannerData()
{
    // The worker calls back into this object: it must be gone before any
    // member is.
    m_Worker.Stop();
    // The configuration must not reach for events that are gone.
    if (m_pOwner != nullptr && m_pOwner->GetPlannerData() == this)
        m_pOwner->SetPlannerData(nullptr);
    // The due list is cleared under the lock so a reader on another thread never sees it half
    // emptied.
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    m_Reminders.clear();
}

std::string CPlannerData::ExpandPath(const std::string& path) const
{
    return m_pOwner != nullptr ? m_pOwner->ExpandPath(path) : path;
}

// Events and holidays are emptied first, so a failed read leaves an empty planner with no loaded
// path; an empty path gives an empty planner and returns true.
bool CPlannerData::Load(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    DeleteAllEventsLocked();
    m_PublicHolidays.RemoveAll(true);
    m_sLoadedPath.clear();
    if (path.empty())
        return true;
    const std::string expanded = ExpandPath(path);
    if (expanded.empty()) {
        SetLastError(path, "the path cannot be expanded (too long or unknown)");
        return false;
    }
    // Only a file that is not there is a planner without events yet; one
    // that cannot be looked at (a folder without access) is a failure.
    struct stat st;
    // Only ENOENT and ENOTDIR mean a missing file; any other stat failure goes on to Read, which
    // reports it.
    if (::stat(NativePath(expanded).c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        m_sLoadedPath = expanded;
        m_LoadedStamp = Stamp();
        return true;
    }
    // The stamp is taken before reading, so a change made to the file during the read still shows
    // as a change when saving.
    const Stamp stamp = GetStamp(expanded);
    if (!Read(expanded))
        return false;
    m_sLoadedPath = expanded;
    m_LoadedStamp = stamp;
    return true;
}

// Format and section are reset so values from an earlier read do not carry over into this one.
bool CPlannerData::BeginRead(const std::string& path)
{
    (void)path;
    m_nFormat = -1;
    m_nSection = -1;
    m_sSectionQualifier.clear();
    return true;
}

bool CPlannerData::EndRead()
{
    // The due list is built once, after every record is in, rather than once per record.
    RebuildReminders();
    return true;
}

bool CPlannerData::ProcessRecord(const std::string& line)
{
    return ReadRecord(m_nSection, m_nFormat, line);
}

// A line that does not read is freed and ends the read with false; a record outside the events and
// holidays sections raises the consistency report.
bool CPlannerData::ReadRecord(int section, int format, const std::string& line)
{
    if (section == SECTION_DATA) {
        auto* ev = new CPlannerAppointment();
        if (!ev->ReadFromLine(line, format)) {
            delete ev;
            return false;
        }
        std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
        m_Events.Add(ev);
        if (m_pOwner != nullptr)
            m_pOwner->AddKnownLocation(ev->m_Location);
        return true;
    }
    if (section == SECTION_PUBLIC_HOLIDAYS) {
        auto* holiday = new CPublicHoliday();
        if (!holiday->ReadFromLine(line, format)) {
            delete holiday;
            return false;
        }
        std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
        m_PublicHolidays.Add(holiday);
        return true;
    }
    TV_ASSERT(FALSE);
    return false;
}

bool CPlannerData::Save(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    // An empty path means the owner's events file (false without an owner); any other path is
    // expanded first.
    std::string target = path;
    if (target.empty()) {
        if (m_pOwner == nullptr)
            return false;
        target = m_pOwner->GetEventsFile();
    } else {
        target = ExpandPath(target);
    }
    if (target.empty()) {
        SetLastError(path, "there is no events file to write");
        return false;
    }
    // The file the events were read from is only replaced while it is still
    // the version they were read from.
    Stamp* expected = !m_sLoadedPath.empty() && target == m_sLoadedPath ? &m_LoadedStamp : nullptr;
    // The writer callback returns false when any section failed to write, which SaveSections
    // receives as the callback's result.
    return SaveSections(
        target,
        [this](CPlannerFileWriter& writer) {
            writer.WriteSection(SectionName(SECTION_DATA), 0, m_Events);
            // Holidays read with the events go back where they came from.
            if (!m_PublicHolidays.IsEmpty())
                writer.WriteSection(SectionName(SECTION_PUBLIC_HOLIDAYS), 0, m_PublicHolidays);
            return !writer.Failed();
        },
        expected);
}

// The caller must hold m_EventsLock; the events are freed, so no pointer into m_Events may be used
// after this.
void CPlannerData::DeleteAllEventsLocked()
{
    // The reminders window holds the due events; it must drop them before
    // they go, even when the next due list is as empty as this one.
    if (!m_Reminders.empty())
        m_bRemindersChanged = 1;
    m_Reminders.clear();
    m_Events.RemoveAll(true);
}

void CPlannerData::Clear()
{
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    DeleteAllEventsLocked();
    m_PublicHolidays.RemoveAll(true);
    // The events no longer come from any file.
    m_sLoadedPath.clear();
}

// Events are flagged deleted and parked in m_Cleared instead of freed, so a later save can still
// delete their rows; ReleaseClearedEvents frees them.
void CPlannerData::ClearAllEvents()
{
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    for (CPlannerAppointment* ev : m_Events)
        if (ev != nullptr) {
            ev->m_bDeleted = 1;
            m_Cleared.Add(ev);
        }
    m_Events.RemoveAll(false);
    if (!m_Reminders.empty())
        m_bRemindersChanged = 1;
    m_Reminders.clear();
}

// Frees the events parked by ClearAllEvents and Purge; call it only once nothing refers to them
// any more.
void CPlannerData::ReleaseClearedEvents()
{
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    m_Cleared.RemoveAll(true);
}

int CPlannerData::EventCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    return m_Events.GetSize();
}

// Returns null for an index out of range, and also for a null slot in the list.
CPlannerAppointment* CPlannerData::GetEvent(int i) const
{
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    if (i < 0 || i >= m_Events.GetSize())
        return nullptr;
    return m_Events.GetAt(i);
}

void CPlannerData::AddEvent(CPlannerAppointment* event)
{
    if (event == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    m_Events.Add(event);
}

// The event stays in the list, only flagged, so an undo through InsertRecord can bring it back;
// false when it is not listed.
bool CPlannerData::DeleteEvent(CPlannerAppointment* event)
{
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    for (int i = m_Events.GetSize() - 1; i >= 0; --i) {
        if (m_Events.GetAt(i) != event)
            continue;
        event->m_bDeleted = 1;
        // The due list is rebuilt only for an event with a reminder, since CollectDue already
        // skips deleted events.
        if (event->m_ReminderSet != 0)
            RebuildReminders();
        return true;
    }
    return false;
}

// Records that are not events are refused; a new event passes into m_Events.
bool CPlannerData::InsertRecord(CFileObject* record)
{
    auto* ev = dynamic_cast<CPlannerAppointment*>(record);
    if (ev == nullptr)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    // Undoing a deletion brings back the event that is still in the list
    // rather than listing it twice.
    if (m_Events.Find(ev) >= 0)
        ev->m_bDeleted = 0;
    else
        m_Events.Add(ev);
    if (ev->m_ReminderSet != 0)
        RebuildReminders();
    return true;
}

bool CPlannerData::RemoveRecord(CFileObject* record)
{
    auto* ev = dynamic_cast<CPlannerAppointment*>(record);
    return ev != nullptr && DeleteEvent(ev);
}

// A duplicate has the same subject, the same deletion flag and a start within half a second; the
// event itself is never its own duplicate.
CPlannerAppointment* CPlannerData::FindDuplicate(const CPlannerAppointment* event) const
{
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    return FindDuplicateAmongFirst(event, m_Events.GetSize());
}

CPlannerAppointment* CPlannerData::FindDuplicateAmongFirst(const CPlannerAppointment* event, int count) const
{
    if (event == nullptr)
        return nullptr;
    const CPlannerTime start = event->GetStartTime();
    // The scan stops at count or at the list's end, whichever is first.
    for (int i = 0; i < count && i < m_Events.GetSize(); ++i) {
        CPlannerAppointment* ev = m_Events.GetAt(i);
        if (ev == nullptr || ev == event)
            continue;
        if (ev->m_Subject == event->m_Subject && ev->m_bDeleted == event->m_bDeleted &&
            SameStart(ev->GetStartTime(), start))
            return ev;
    }
    return nullptr;
}

// Duplicates of events already here are set aside, not freed; other elements that are not events
// are freed, and the list is emptied without freeing since every element now has a new owner.
void CPlannerData::MergeEvents(CExtendedObArray& list)
{
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    // Only the events here before count: two entries of one calendar with
    // the same subject and start are two events.
    const int before = m_Events.GetSize();
    // Example: two new entries A and A' with the same subject and start, neither present before,
    // are both added, because A is past index before when A' is checked.
    for (CExtendedObject* p : list) {
        auto* ev = dynamic_cast<CPlannerAppointment*>(p);
        if (ev == nullptr) {
            delete p;
            continue;
        }
        if (FindDuplicateAmongFirst(ev, before) != nullptr)
            m_SetAside.Add(ev);
        else
            m_Events.Add(ev);
    }
    list.RemoveAll(false);
}

void CPlannerData::TakeEventsFrom(CPlannerData& other)
{
    if (&other == this)
        return;
    // scoped_lock takes both mutexes without a lock-order deadlock; Clear frees this object's own
    // events and holidays before taking the other's events.
    std::scoped_lock lock(m_EventsLock, other.m_EventsLock);
    Clear();
    for (CPlannerAppointment* ev : other.m_Events)
        if (ev != nullptr)
            m_Events.Add(ev);
    other.m_Events.RemoveAll(false);
    // The other object's due list is emptied because its pointers now belong to this one.
    other.m_Reminders.clear();
}

// Only holidays of the given country are used; returns true only when a new event was added, while
// categoriesAdded reports categories merged into existing ones.
bool CPlannerData::AddHolidayEvents(const CTypedPtrArray<CPublicHoliday>& holidays, const std::string& country,
                                    bool* categoriesAdded)
{
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    bool added = false;
    if (categoriesAdded != nullptr)
        *categoriesAdded = false;
    for (const CPublicHoliday* holiday : holidays) {
        if (holiday == nullptr || holiday->m_sCountry != country)
            continue;
        auto* ev = new CPlannerAppointment(*holiday);
        // FindDuplicate locks the mutex again, which the recursive mutex allows.
        if (CPlannerAppointment* existing = FindDuplicate(ev)) {
            // Marked, or a database save would not write the new category.
            for (const std::string& c : ev->m_CategoryList)
                if (existing->AddCategory(c)) {
                    existing->SetModified();
                    if (categoriesAdded != nullptr)
                        *categoriesAdded = true;
                }
            delete ev;
            continue;
        }
        m_Events.Add(ev);
        added = true;
    }
    return added;
}

// Matching ignores case; a name that already equals newName exactly is left unmodified, so
// renaming "work" to "Work" changes only the lower-case entries.
void CPlannerData::RenameCategoryInEvents(const std::string& newName, const std::string& oldName)
{
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    for (CPlannerAppointment* ev : m_Events) {
        if (ev == nullptr)
            continue;
        for (std::string& c : ev->m_CategoryList)
            if (EqualsNoCase(c, oldName) && c != newName) {
                c = newName;
                ev->SetModified();
            }
    }
}

int CPlannerData::Purge(const std::vector<std::string>& names)
{
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    int moved = 0;
    // Walking backwards keeps RemoveAt from skipping the element that moves into the freed index.
    for (int i = m_Events.GetSize() - 1; i >= 0; --i) {
        CPlannerAppointment* ev = m_Events.GetAt(i);
        if (ev == nullptr || !HasAnyCategory(*ev, names))
            continue;
        m_Events.RemoveAt(i);
        m_SetAside.Add(ev);
        // Its row goes at the next database save, as those of cleared events
        // do; the set-aside event itself stays whole.
        if (ev->m_lID != -1) {
            auto* gone = static_cast<CPlannerAppointment*>(ev->Clone());
            gone->m_bDeleted = 1;
            m_Cleared.Add(gone);
        }
        ++moved;
    }
    if (moved > 0)
        RebuildReminders();
    return moved;
}

int CPlannerData::ResetReminders()
{
    return ResetReminders(CPlannerTime::GetCurrentTime());
}

// Counts each event with a reminder set, deleted ones included, and resets each of them against
// now.
int CPlannerData::ResetReminders(const CPlannerTime& now)
{
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    int count = 0;
    for (CPlannerAppointment* ev : m_Events)
        if (ev != nullptr && ev->m_ReminderSet != 0) {
            ev->ResetReminder(now);
            ++count;
        }
    return count;
}

void CPlannerData::CollectDue(const CExtendedObArray& events, std::vector<CPlannerAppointment*>& out)
{
    CollectDue(events, out, CPlannerTime::GetCurrentTime());
}

void CPlannerData::CollectDue(const CExtendedObArray& events, std::vector<CPlannerAppointment*>& out,
                              const CPlannerTime& now)
{
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    const CPlannerTime today = now.DateOnly();
    // The own list holds only events; any other list is checked element by
    // element.
    const bool own = &events == &m_Events;
    for (CExtendedObject* p : events) {
        auto* ev = own ? static_cast<CPlannerAppointment*>(p) : dynamic_cast<CPlannerAppointment*>(p);
        // A deleted event waits only for an undo; it reminds of nothing.
        if (ev == nullptr || ev->m_ReminderSet == 0 || ev->m_bDeleted != 0)
            continue;
        if (now < ev->m_ReminderDismissedUntil)
            continue;
        // Example: a 90-minute reminder gives 90/1440 = 0.0625 days, so an event next starting at
        // 10:00 is due once now passes 08:30.
        const CPlannerTime next = ev->GetNextStart(now);
        // A series without an occurrence ahead gives the zero time, which
        // would make it due for ever: it has nothing left to remind of.
        if (!next.IsValid() || (ev->m_IsRecurring != 0 && next == CPlannerTime(0.0)))
            continue;
        const CPlannerTime t = next - CPlannerTimeSpan(ev->m_ReminderMinutesBeforeStart / 1440.0);
        // All-day events are due from midnight of the day t falls on or after: an all-day event
        // tomorrow with a 1440-minute reminder gives t at today's midnight and is due all of
        // today.
        const bool due = ev->m_IsAllDayEvent != 0 ? t <= today : t < now;
        if (due)
            out.push_back(ev);
    }
    // The due list is ordered by next start, earliest first.
    CPlannerAppointment::SortEvents(out, true, 1);
}

void CPlannerData::RebuildReminders()
{
    RebuildReminders(CPlannerTime::GetCurrentTime());
}

void CPlannerData::RebuildReminders(const CPlannerTime& now)
{
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    std::vector<CPlannerAppointment*> due;
    CollectDue(m_Events, due, now);
    // A due list of another length is rebuilt from empty; one of the same length keeps its entries
    // and only differing positions set the changed flag.
    if (due.size() != m_Reminders.size()) {
        m_Reminders.clear();
        m_bRemindersChanged = 1;
    }
    for (size_t i = 0; i < due.size(); ++i) {
        if (i < m_Reminders.size() && m_Reminders[i] == due[i])
            continue;
        m_bRemindersChanged = 1;
        if (i >= m_Reminders.size())
            m_Reminders.resize(i + 1, nullptr);
        m_Reminders[i] = due[i];
    }
}

bool CPlannerData::RemindersEnabled() const
{
    // Without an owner reminders count as enabled.
    return m_pOwner == nullptr || m_pOwner->m_bRemindersEnabled.load() != 0;
}

int CPlannerData::DueCount() const
{
    // The due list is still kept while reminders are disabled; only its count reads as zero.
    if (!RemindersEnabled())
        return 0;
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    return static_cast<int>(m_Reminders.size());
}

std::vector<CPlannerAppointment*> CPlannerData::GetDueList() const
{
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    return m_Reminders;
}

// Drops the entry without touching the event, so the next rebuild adds it again while it is still
// due.
bool CPlannerData::RemoveDueAt(int index)
{
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    if (index < 0 || static_cast<size_t>(index) >= m_Reminders.size())
        return false;
    m_Reminders.erase(m_Reminders.begin() + index);
    return true;
}

void CPlannerData::CheckDate()
{
    CheckDate(CPlannerTime::GetCurrentTime());
}

void CPlannerData::CheckDate(const CPlannerTime& now)
{
    if (RemindersEnabled())
        RebuildReminders(now);
    // A non-valid time gives day -1; exchange reads and stores the day in one step, so a change of
    // day sets the flag once.
    const int day = now.IsValid() ? now.GetDayOfWeek() : -1;
    if (m_iCurrentDay.exchange(day) != day)
        m_bDayChanged = 1;
}

// Reads and clears the day-changed flag in one step.
bool CPlannerData::TakeDayChanged()
{
    return m_bDayChanged.exchange(0) != 0;
}

// Mode 1 merges, mode 0 replaces the events; any other mode leaves the imported list as it is, and
// the due list is rebuilt in every mode.
void CPlannerData::FinishImport(CExtendedObArray& imported, int mode)
{
    std::lock_guard<std::recursive_mutex> lock(m_EventsLock);
    if (m_pOwner != nullptr && m_pOwner->FindMasterCategory("Outlook") < 0)
        m_pOwner->AddMasterCategory("Outlook", std::string());
    if (mode == 1) {
        MergeEvents(imported);
    } else if (mode == 0) {
        // As "Clear ALL Events": the old events stay until a save, which
        // still has to delete their rows in a database planner.
        ClearAllEvents();
        for (CExtendedObject* p : imported) {
            if (auto* ev = dynamic_cast<CPlannerAppointment*>(p))
                m_Events.Add(ev);
            else
                delete p;
        }
        imported.RemoveAll(false);
    }
    RebuildReminders();
}

void CPlannerData::SetCalendarReader(CalendarReader reader)
{
    std::lock_guard<std::mutex> lock(m_ImportLock);
    m_CalendarReader = std::move(reader);
}

// Refused without a reader, while an import is busy, or when the worker is not running; earlier
// results and errors are dropped before a new start.
bool CPlannerData::StartImport(int mode, const std::string& file)
{
    {
        std::lock_guard<std::mutex> lock(m_ImportLock);
        if (!m_CalendarReader || m_iImportBusy.load() != 0 || !m_Worker.IsRunning())
            return false;
        m_ImportList.RemoveAll(true);
        m_sImportFile = file;
        m_sImportError.clear();
        m_bImportFailed = false;
        m_iImportMode = mode;
        m_iImportDone = 0;
        m_iImportCancel = 0;
        m_iImportBusy = 1;
    }
    // Busy is cleared again when the worker cannot be signalled, so a later StartImport is not
    // refused.
    if (!m_Worker.SignalEvent(CXThread::EVENT_USER)) {
        m_iImportBusy = 0;
        return false;
    }
    return true;
}

void CPlannerData::CancelImport()
{
    // The cancel flag is set before taking the lock, so a reader that is running sees it at once.
    m_iImportCancel = 1;
    std::lock_guard<std::mutex> lock(m_ImportLock);
    // When no import is running, finished results are dropped so MergeFinishedImport finds
    // nothing.
    if (m_iImportBusy.load() == 0) {
        m_ImportList.RemoveAll(true);
        m_iImportDone = 0;
        m_bImportFailed = false;
    }
}

void CPlannerData::RunImport()
{
    std::unique_lock<std::mutex> lock(m_ImportLock);
    if (m_iImportBusy.load() == 0)
        return;
    // The reader and file are copied under the lock, so SetCalendarReader or a new StartImport
    // cannot change them during the read.
    const CalendarReader reader = m_CalendarReader;
    const std::string file = m_sImportFile;
    CTypedPtrArray<CPlannerAppointment> read;
    lock.unlock();
    // The reading itself runs unlocked: Abort and the timer's polling must
    // not wait for it.
    std::string error;
    const bool ok = reader(file, read, m_iImportCancel, error);
    lock.lock();
    // A cancelled read is freed and does not set done, so nothing is merged or reported.
    if (m_iImportCancel.load() != 0) {
        read.RemoveAll(true);
    } else if (!ok) {
        read.RemoveAll(true);
        // An empty error from the reader is replaced by a message naming the file.
        m_sImportError = error.empty() ? "'" + file + "' could not be read" : error;
        m_bImportFailed = true;
        m_iImportDone = 1;
    } else {
        for (CPlannerAppointment* ev : read)
            m_ImportList.Add(ev);
        read.RemoveAll(false);
        m_iImportDone = 1;
    }
    m_iImportBusy = 0;
}

CPlannerData::ImportResult CPlannerData::MergeFinishedImport(std::string& error)
{
    CTypedPtrArray<CPlannerAppointment> taken;
    bool failed = false;
    {
        std::lock_guard<std::mutex> lock(m_ImportLock);
        // Nothing is returned while an import is running or before one has finished.
        if (m_iImportDone.load() == 0 || m_iImportBusy.load() != 0)
            return ImportResult::None;
        m_iImportDone = 0;
        failed = m_bImportFailed;
        m_bImportFailed = false;
        error = m_sImportError;
        for (CPlannerAppointment* ev : m_ImportList)
            taken.Add(ev);
        m_ImportList.RemoveAll(false);
    }
    if (failed)
        return ImportResult::Failed;
    // Merging happens after the import lock is released, so this method never holds both mutexes
    // at once.
    FinishImport(taken, m_iImportMode.load());
    return ImportResult::Merged;
}

bool CPlannerData::StartWorker()
{
    return m_Worker.Start();
}

void CPlannerData::StopWorker()
{
    m_Worker.Stop();
}

bool CPlannerData::IsWorkerRunning() const
{
    return m_Worker.IsRunning();
}
