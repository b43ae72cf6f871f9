/*
 * Edits one appointment through a four-page sheet whose pages share a CEventSheetState. That state
 * holds working copies of the event and the planner, plus the category list, the recurring flag
 * and change flags. Pages edit only the state. Apply, installed as the sheet's apply handler,
 * writes back to the real event only the field groups of pages that report being loaded. It also
 * copies changed categories and theme styles into the planner's own objects. When planner data is
 * given, its recursive lock is held while the event is copied in and while it is written back, and
 * reminders are rebuilt afterwards.
 */
#include "dialogs/EventSheet.h"

#include "dialogs/Accessibility.h"
#include "dialogs/DlgAppointment.h"
#include "dialogs/DlgCategories.h"
#include "dialogs/DlgEventFormat.h"
#include "dialogs/DlgRecurrence.h"
#include "planner/Category.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProfile.h"

#include <QTabWidget>

#include <algorithm>
#include <mutex>

namespace {

// Remembered across sheets in this process; a sheet opened with a negative start page returns to
// it.
int g_lastPage = CEventSheet::kEventPage;

// Copies the records that differ, position by position, into the planner's
// own objects, so that windows holding them keep valid pointers; a copied
// record is marked modified so that a database save writes its row.
template <class T> bool CopyChanged(CTypedPtrArray<T>& mine, const CTypedPtrArray<T>& theirs)
{
    bool any = false;
    // Only the common prefix is compared. If mine has 3 records and theirs has 4, the fourth is
    // not carried over, and extra records in mine are kept.
    const int n = std::min(mine.GetSize(), theirs.GetSize());
    for (int i = 0; i < n; ++i) {
        T* to = mine.GetAt(i);
        const T* from = theirs.GetAt(i);
        // Null entries and records whose CompareValues gives 0 (equal) are skipped, so unchanged
        // rows are not marked modified.
        if (to == nullptr || from == nullptr || to->CompareValues(from) == 0)
            continue;
        to->Copy(from);
        to->SetModified();
        any = true;
    }
    return any;
}

} // namespace

// --- shared state ---

CEventSheetState::CEventSheetState(CPlannerProperties& plannerIn, CPlannerData* dataIn,
                                   const CPlannerAppointment& event)
    : planner(plannerIn), data(dataIn), work(event)
{
    workPlanner.SetSysVar(planner.GetSysVar());
    workPlanner.Assign(planner);
    // The copy must not hand the planner's queued actions back a second time.
    workPlanner.m_Actions.clear();
    // Categories and the recurring flag are edited here rather than inside work, and Apply reads
    // them back from these fields.
    categories = event.m_CategoryList;
    recurring = event.m_IsRecurring != 0;
    description = QString::fromStdString(event.RecurrenceToText());
}

bool CEventSheetState::AnyVisible(const std::vector<std::string>& names) const
{
    // With no current view, or a layer set missing from the profile list, index stays -1, layers
    // is null and the answer is true.
    const CPlannerSet* view = workPlanner.CurrentView();
    const int index = view != nullptr ? CPlannerTemplate::FindIndex(workPlanner.m_ProfileList, view->GetLayerSet()) : -1;
    const CPlannerProfile* layers = index >= 0 ? workPlanner.m_ProfileList.GetAt(index) : nullptr;
    // An event without categories shows where the layer set shows "<None>".
    return layers == nullptr || layers->IsAnyVisible(names);
}

CCategory* CEventSheetState::FindCategory(const std::string& name) const
{
    const int i = workPlanner.FindMasterCategory(name);
    return i >= 0 ? workPlanner.m_MasterCategories.GetAt(i) : nullptr;
}

// The event's own category order decides the result: the first name that is visible and also found
// in the master list wins.
const CCategory* CEventSheetState::FirstVisibleCategory() const
{
    for (const std::string& name : categories)
        if (AnyVisible({name}))
            if (const CCategory* category = FindCategory(name))
                return category;
    return nullptr;
}

QString CEventSheetState::ExpandPath(const std::string& path) const
{
    // An empty path returns an empty string without calling the planner's expansion.
    if (path.empty())
        return QString();
    return QString::fromStdString(workPlanner.ExpandPath(path));
}

// --- the sheet ---

QString CEventSheet::Caption(const CPlannerAppointment& event)
{
    // A subject of "Lunch" gives the caption "Lunch - Event".
    return QStringLiteral("%1 - Event").arg(QString::fromStdString(event.m_Subject));
}

int CEventSheet::LastPage()
{
    return g_lastPage;
}

void CEventSheet::SetLastPage(int page)
{
    g_lastPage = page;
}

CEventSheet::CEventSheet(CPlannerProperties& planner, CPlannerData& data, CPlannerAppointment& event, int startPage,
                         QWidget* parent)
    : CPlannerPropertySheet(Caption(event), parent), m_Event(event)
{
    Build(planner, &data, startPage);
}

CEventSheet::CEventSheet(CPlannerProperties& planner, CPlannerAppointment& event, int startPage, QWidget* parent)
    : CPlannerPropertySheet(Caption(event), parent), m_Event(event)
{
    Build(planner, nullptr, startPage);
}

void CEventSheet::Build(CPlannerProperties& planner, CPlannerData* data, int startPage)
{
    setObjectName(QStringLiteral("EventSheet"));
    // Without data this is the copy-only variant: no lock is taken here, and Apply rebuilds no
    // reminders.
    if (data != nullptr) {
        // The reminder worker may change the event while it is copied.
        const std::lock_guard<std::recursive_mutex> lock(data->GetLock());
        m_pState = std::make_unique<CEventSheetState>(planner, data, m_Event);
    } else {
        m_pState = std::make_unique<CEventSheetState>(planner, nullptr, m_Event);
    }
    m_pEvent = new CDlgAppointment(*m_pState);
    m_pRecurrence = new CDlgRecurrence(*m_pState);
    m_pFormat = new CDlgEventFormat(*m_pState);
    m_pCategories = new CDlgCategories(*m_pState);
    AddPage(m_pEvent);
    AddPage(m_pRecurrence);
    AddPage(m_pFormat);
    AddPage(m_pCategories);
    // Picks the start page: a negative value takes the last page used, and a value at or past the
    // page count falls back to the event page. The second check also catches a stored last page
    // that is out of range. With 4 pages, -1 and a last page of 2 give 2, and 7 gives the event
    // page.
    if (startPage < 0 || startPage >= PageCount())
        startPage = startPage < 0 ? g_lastPage : kEventPage;
    if (startPage < 0 || startPage >= PageCount())
        startPage = kEventPage;
    (void)SetActivePage(startPage);
    SetApply([this] { return Apply(); });
    a11y::NameControls(this);
    resize(sizeHint().expandedTo(QSize(620, 480)));
}

CEventSheet::~CEventSheet() = default;

void CEventSheet::done(int result)
{
    // The page is recorded for every result, so a cancelled sheet also reopens on it.
    g_lastPage = ActiveIndex();
    CPlannerPropertySheet::done(result);
}

bool CEventSheet::Apply()
{
    CEventSheetState& s = *m_pState;
    // A page that is not loaded leaves its whole group of fields on the event untouched.
    const bool eventLoaded = m_pEvent->IsLoaded();
    const bool recurrenceLoaded = m_pRecurrence->IsLoaded();

    // 1. Category and style edits take effect: the only parts of the planner
    // the sheet edits are the categories and the themes' styles.
    if (s.plannerChanged) {
        (void)CopyChanged(s.planner.m_MasterCategories, s.workPlanner.m_MasterCategories);
        (void)CopyChanged(s.planner.m_ThemeList, s.workPlanner.m_ThemeList);
    }

    // A default unique_lock owns no mutex. It locks only when data exists and unlocks on return.
    // The planner copies above are made before the lock is taken.
    std::unique_lock<std::recursive_mutex> lock;
    if (s.data != nullptr)
        lock = std::unique_lock<std::recursive_mutex>(s.data->GetLock());
    CPlannerAppointment& ev = m_Event;
    const CPlannerAppointment& w = s.work;
    // The event is marked modified on every Apply, even when no field differs.
    ev.SetModified();
    if (eventLoaded) {
        // 2. Texts.
        ev.m_Body = w.m_Body;
        ev.m_Subject = w.m_Subject;
        ev.m_ShortText = w.m_ShortText;
        ev.m_Location = w.m_Location;
        // 3. Dates with their times.
        ev.m_dateStart = w.m_dateStart;
        ev.m_dateEnd = w.m_dateEnd;
        // 4. Switches and the reminder.
        ev.m_IsAllDayEvent = w.m_IsAllDayEvent;
        ev.m_ReminderSet = w.m_ReminderSet;
        ev.m_ReminderPlaySound = w.m_ReminderPlaySound;
        ev.m_ReminderSoundFile = w.m_ReminderSoundFile;
        ev.m_ReminderMinutesBeforeStart = w.m_ReminderMinutesBeforeStart;
    }
    // Either page can change the recurring flag, so it is written back when either one is loaded.
    if (eventLoaded || recurrenceLoaded)
        ev.m_IsRecurring = s.recurring ? 1 : 0;
    // 5. A changed start, all-day state or reminder re-arms the reminder.
    if (eventLoaded && s.reminderChanged)
        ev.ResetReminder();
    // 6. The pattern.
    if (recurrenceLoaded) {
        ev.m_PatternStartDate = w.m_PatternStartDate;
        ev.m_PatternEndDate = w.m_PatternEndDate;
        ev.m_DayOfMonth = w.m_DayOfMonth;
        ev.m_MonthOfYear = w.m_MonthOfYear;
        ev.m_DayOfWeekMask = w.m_DayOfWeekMask;
        ev.m_RecurrenceDuration = w.m_RecurrenceDuration;
        ev.m_Interval = w.m_Interval;
        ev.m_NoEndDate = w.m_NoEndDate;
        ev.m_Occurrences = w.m_Occurrences;
        ev.m_RecurrenceStartTime = w.m_RecurrenceStartTime;
        ev.m_RecurrenceEndTime = w.m_RecurrenceEndTime;
        ev.m_Instance = w.m_Instance;
        ev.m_RecurrenceType = w.m_RecurrenceType;
    }
    // 7. Appearance.
    if (m_pFormat->IsLoaded()) {
        ev.m_ForceBlock = w.m_ForceBlock;
        ev.m_TextStyleSource = w.m_TextStyleSource;
        ev.m_ImageStyleSource = w.m_ImageStyleSource;
        ev.m_IconName = w.m_IconName;
        ev.m_DisplayAs = w.m_DisplayAs;
        ev.m_BlockSize = w.m_BlockSize;
        ev.m_Style = w.m_Style;
        // The block size chosen here becomes the class-wide last block size.
        CPlannerAppointment::SetLastBlockSize(w.m_BlockSize);
    }
    // 8. Categories.
    if (m_pCategories->IsLoaded())
        ev.m_CategoryList = s.categories;
    // 9. Known locations and the due reminders.
    if (eventLoaded && !ev.m_Location.empty())
        s.planner.AddKnownLocation(ev.m_Location);
    if (s.data != nullptr)
        s.data->RebuildReminders();
    // Apply never reports failure.
    return true;
}

namespace eventsheet {

// Returns true only when the sheet is accepted; edits made through Apply may already be on the
// event either way.
bool EditEvent(QWidget* parent, CPlannerProperties& planner, CPlannerData& data, CPlannerAppointment& event,
               int startPage)
{
    CEventSheet sheet(planner, data, event, startPage, parent);
    return sheet.exec() == QDialog::Accepted;
}

bool EditEventCopy(QWidget* parent, CPlannerProperties& planner, CPlannerAppointment& event, int startPage,
                   const QString& caption)
{
    CEventSheet sheet(planner, event, startPage, parent);
    // An empty caption keeps the default "Subject - Event" title.
    if (!caption.isEmpty())
        sheet.setWindowTitle(caption);
    return sheet.exec() == QDialog::Accepted;
}

} // namespace eventsheet
