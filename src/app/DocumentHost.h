#pragma once
// What the application needs of its open planner: whether it is modified,
// the save offer, closing, opening a file, a new planner from the
// prototype, the views it shows and its own commands. The program's host is
// CTavoraDocumentHost; tests put fakes in its place.

#include "planner/PlannerProperties.h"

#include <string>
#include <vector>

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
    // The main timer's tick: merges a calendar import that has finished.
    virtual void OnMainTimer() {}
};
