#pragma once
// The event sheet: "Event", "Recurrence", "Appearance" and "Categories" on
// copies of the event, of its category list and of the planner, so that
// Cancel changes nothing. OK writes back only what the shown pages edit,
// field by field under the events lock: the reminder worker changes the
// reminder fields of the same event while the sheet is open.

#include "dialogs/PlannerPropertySheet.h"
#include "planner/PlannerAppointment.h"
#include "planner/PlannerProperties.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

class CCategory;
class CPlannerData;

// What the pages of one event sheet share.
struct CEventSheetState
{
    CEventSheetState(CPlannerProperties& plannerIn, CPlannerData* dataIn, const CPlannerAppointment& event);

    CPlannerProperties& planner;
    // The events the event belongs to; null when the caller edits a copy
    // of its own and writes it back itself.
    CPlannerData* data;
    // The pages load from and store into this copy.
    CPlannerAppointment work;
    // The planner copy that category and style edits change; on OK its
    // categories and themes that differ are copied into the planner.
    CPlannerProperties workPlanner;
    bool plannerChanged = false;
    // The working category list (the "This Event" list).
    std::vector<std::string> categories;
    // The recurrence flag shared by the "Event" and "Recurrence" pages.
    bool recurring = false;
    // The recurrence description of the "Event" page.
    QString description;
    // Set by the "Event" page when start, all-day or reminder changed.
    bool reminderChanged = false;

    // Whether any of names is visible in the current view's layer set of
    // the working planner.
    bool AnyVisible(const std::vector<std::string>& names) const;
    // The working planner's category of that name, or null.
    CCategory* FindCategory(const std::string& name) const;
    // The first category of the working list that the current view shows.
    const CCategory* FirstVisibleCategory() const;
    QString ExpandPath(const std::string& path) const;
};

class CDlgAppointment;
class CDlgRecurrence;
class CDlgEventFormat;
class CDlgCategories;

class CEventSheet : public CPlannerPropertySheet
{
    Q_OBJECT
public:
    enum Pages { kEventPage = 0, kRecurrencePage = 1, kAppearancePage = 2, kCategoriesPage = 3 };

    // startPage -1: the page shown when an event sheet was last closed.
    CEventSheet(CPlannerProperties& planner, CPlannerData& data, CPlannerAppointment& event, int startPage,
                QWidget* parent = nullptr);
    // On an event that is no planner's yet, or a copy its caller writes
    // back: no events lock, no reminders to rebuild.
    CEventSheet(CPlannerProperties& planner, CPlannerAppointment& event, int startPage, QWidget* parent = nullptr);
    ~CEventSheet() override;

    // "%s - Event".
    static QString Caption(const CPlannerAppointment& event);
    // The page remembered between sheets.
    static int LastPage();
    static void SetLastPage(int page);

    CEventSheetState& State() { return *m_pState; }
    CDlgAppointment* EventPage() const { return m_pEvent; }
    CDlgRecurrence* RecurrencePage() const { return m_pRecurrence; }
    CDlgEventFormat* FormatPage() const { return m_pFormat; }
    CDlgCategories* CategoriesPage() const { return m_pCategories; }

    void done(int result) override;

private:
    void Build(CPlannerProperties& planner, CPlannerData* data, int startPage);
    bool Apply();

    CPlannerAppointment& m_Event;
    std::unique_ptr<CEventSheetState> m_pState;
    CDlgAppointment* m_pEvent = nullptr;
    CDlgRecurrence* m_pRecurrence = nullptr;
    CDlgEventFormat* m_pFormat = nullptr;
    CDlgCategories* m_pCategories = nullptr;
};

namespace eventsheet {

// Runs the event sheet modally on event. True when OK was pressed: the
// event (and the planner, when styles or categories were edited) then holds
// the changes. False leaves both untouched.
bool EditEvent(QWidget* parent, CPlannerProperties& planner, CPlannerData& data, CPlannerAppointment& event,
               int startPage);

// The same on an event (and planner) the caller copied and writes back
// itself, as the document does; caption, when given, replaces "%s - Event".
bool EditEventCopy(QWidget* parent, CPlannerProperties& planner, CPlannerAppointment& event, int startPage,
                   const QString& caption = QString());

} // namespace eventsheet
