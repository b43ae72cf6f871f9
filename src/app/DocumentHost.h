#pragma once
// What the application needs of its open planner: whether it is modified,
// the save offer, closing, opening a file, a new planner from the
// prototype, the views it shows and its own commands. The program's host is
// CTavoraDocumentHost; tests put fakes in its place.

#include "app/CommandTable.h"
#include "app/FrameView.h"
#include "planner/PlannerProperties.h"

#include <cstdint>
#include <string>
#include <vector>

class CTavoraDoc;
class QWidget;

class IDocumentHost
{
public:
    enum class SaveAnswer
    {
        Yes, // saved
        No,  // changes dropped
        Cancel,
    };

    virtual ~IDocumentHost() = default;

    [[nodiscard]] virtual bool IsOpen() const = 0;
    [[nodiscard]] virtual bool IsModified() const = 0;
    // Asks whether to save the modified planner and saves it on Yes; a save
    // that fails counts as Cancel, so nothing unsaved is lost.
    [[nodiscard]] virtual SaveAnswer OfferSave() = 0;
    virtual void CloseAll() = 0;
    // Opens a planner file; on failure error names the file and the reason.
    [[nodiscard]] virtual bool Open(const std::string& path, std::string& error) = 0;
    // A new planner copied from the prototype, marked modified, named
    // pathName, its events in eventsPath (empty: the prototype keeps its own).
    virtual void NewFromPrototype(const CPlannerProperties& prototype, const std::string& pathName,
                                  const std::string& eventsPath) = 0;
    // The planner's file (empty when none is open).
    [[nodiscard]] virtual std::string PathName() const = 0;
    // One child window per view, in this order.
    [[nodiscard]] virtual std::vector<std::string> ViewNames() const = 0;
    // Tells every view to draw anew.
    virtual void Refresh() = 0;
    // True when a failed Open already told the user why.
    [[nodiscard]] virtual bool ReportsOpenErrors() const { return false; }
    // The planner's own commands (save, undo, tools): false for an id the
    // planner does not handle.
    virtual bool OnCommand(int id)
    {
        (void)id;
        return false;
    }
    [[nodiscard]] virtual bool IsCommandEnabled(int id) const
    {
        (void)id;
        return false;
    }
    // The state of one of the planner's own commands; false for an id the
    // planner does not handle.
    [[nodiscard]] virtual bool OnUpdateCommand(int id, frame::CCommandState& state) const
    {
        (void)id;
        (void)state;
        return false;
    }
    // The main timer's tick: merges a calendar import that has finished.
    virtual void OnMainTimer() {}

    // --- what the main frame asks of the open planner
    // The document the planner windows show (null for a host without one).
    virtual CTavoraDoc* Document() { return nullptr; }
    // The names a dynamic menu offers (themes, layouts, layer sets, master
    // categories without the first), in list order.
    [[nodiscard]] virtual std::vector<std::string> MenuNames(frame::DynamicMenu menu) const
    {
        (void)menu;
        return {};
    }
    // The day changed since the last call (cleared by the call).
    virtual bool TakeDayChanged() { return false; }
    // Tells every view (doc::Hint numbers).
    virtual void UpdateViews(int hint)
    {
        if (hint == 0)
            Refresh();
    }
    // Modified, and not already failed to save since the last change.
    [[nodiscard]] virtual bool NeedsAutoSave() const { return IsModified(); }
    // Counts the changes made to the planner; tells one change from the next.
    [[nodiscard]] virtual uint64_t ChangeCount() const { return 0; }
    // An automatic save was posted and has not returned yet.
    [[nodiscard]] virtual bool IsAutoSavePending() const { return m_bAutoSavePending; }
    virtual void SetAutoSavePending(bool pending) { m_bAutoSavePending = pending; }

private:
    bool m_bAutoSavePending = false;
};
