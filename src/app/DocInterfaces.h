#pragma once

// What the document needs from the windows around it, as small interfaces:
// the views it tells about changes, the frame side (titles, recent files,
// child windows, message dispatch), the sheets and dialogs it opens, and the
// progress window it waits behind. The document runs without any of them;
// the program wires up the real windows and tests script them.

#include "foundation/ExtendedObject.h"
#include "foundation/PlannerTime.h"

#include <functional>
#include <string>

class CHolidayFile;
class CPlannerAppointment;
class CPlannerData;
class CPlannerProperties;

namespace doc {

// View hints: what a view is told when the document changed.
enum Hint : int {
    HINT_DAY_CHANGED = -1, // the day changed: redraw
    HINT_REDRAW = 0,       // re-read the page and redraw
    HINT_BULK_BEGIN = 1,   // a bulk change of events is about to happen
    HINT_BULK_END = 2,     // the bulk change is finished
    HINT_ZOOM = 3,         // zoom one step (the object is a CZoomRequest)
    HINT_SHOW_FROM = 4,    // show from a date
    HINT_VIEWS_CHANGED = 5 // the set of views changed: take the next view number
};

// The object passed with HINT_ZOOM: +1 zooms in, -1 out.
struct CZoomRequest : CExtendedObject
{
    explicit CZoomRequest(int step) : m_iStep(step) {}
    int m_iStep;
};

// The object passed with HINT_SHOW_FROM: the date the views show from.
struct CShowFrom : CExtendedObject
{
    explicit CShowFrom(const CPlannerTime& date) : m_Date(date) {}
    CPlannerTime m_Date;
};

class CTavoraDoc;

// A view of the document (one per child window).
class IDocView
{
public:
    virtual ~IDocView() = default;
    virtual void OnUpdate(int hint, CExtendedObject* object) = 0;
    // The planner view this window shows.
    virtual int GetViewNumber() const = 0;
};

// The frame side of the program.
class IDocHost
{
public:
    virtual ~IDocHost() = default;
    virtual void RenumberTitles() {}
    virtual void AddToRecentFiles(const std::string& path) { (void)path; }
    // The view of the active child window, or null.
    virtual IDocView* ActiveView() const { return nullptr; }
    // Opens one more child window; its view registers with the document.
    virtual void OpenViewWindow() {}
    // Asks the frame of a view to close; it unregisters its view when it goes.
    virtual void CloseViewWindow(IDocView* view) { (void)view; }
    virtual void ActivateWindow(IDocView* view) { (void)view; }
    // Handles pending window messages; called while waiting for the storage
    // worker without a progress window.
    virtual void DispatchMessages() {}
    virtual bool IsRemindersWindowOpen() const { return false; }
    // A modal dialog (one that may hold the document's events) is open.
    virtual bool IsModalDialogOpen() const { return false; }
};

// The sheets and dialogs the document opens.
class IDocDialogs
{
public:
    virtual ~IDocDialogs() = default;
    // The event sheet on a copy of the event and a copy of the planner, on
    // page (0 Event, 1 Recurrence, 2 Appearance, 3 Categories) or, with -1,
    // the page last used. True on OK.
    virtual bool EditEvent(CPlannerAppointment& event, CPlannerProperties& planner, int page,
                           const std::string& caption) = 0;
    // The planner properties sheet on a copy of the planner. True on OK.
    virtual bool EditProperties(CPlannerProperties& planner, int page, int themeValue1, int themeValue2) = 0;
    // The search dialog; true when it changed anything.
    virtual bool Search(CPlannerData& events, CPlannerProperties& planner)
    {
        (void)events;
        (void)planner;
        return false;
    }
    // The holidays dialog: fills table with the holidays table and country
    // with the chosen country. True on OK.
    virtual bool ChooseHolidays(CHolidayFile& table, std::string& country)
    {
        (void)table;
        (void)country;
        return false;
    }
    // The calendar import wizard: file comes in as last used and goes out
    // as chosen, mode as chosen (0 replace all, 1 synchronise). True on Finish.
    virtual bool ImportWizard(std::string& file, int& mode)
    {
        (void)file;
        (void)mode;
        return false;
    }
    // "Transfer in Progress" while busy() says so: true when the transfer
    // ended by itself, false on Abort.
    virtual bool WaitForTransfer(const std::function<bool()>& busy)
    {
        (void)busy;
        return false;
    }
};

// The modal progress window shown while the storage worker loads or saves.
class IProgressWindow
{
public:
    virtual ~IProgressWindow() = default;
    // Shows title and text until isDone() turns true (then closes with OK,
    // returning true) or the user cancels (false).
    virtual bool RunModal(const std::string& title, const std::string& text, const std::function<bool()>& isDone) = 0;
};

} // namespace doc
