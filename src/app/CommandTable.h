#pragma once
// The program's commands by numeric id: menu text, tool tip, shortcuts,
// object name, who handles them, and the rules the main frame applies
// (enable, check). Also the routing of a command through the handlers:
// active view -> document -> frame -> application; the first that takes it
// runs it, and the first that knows its state gives the enable and check
// marks. A command nobody takes is off.

#include "app/FrameView.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace frame {

// Who carries a command out (where its handler is expected).
enum class Handler
{
    View,
    Document,
    Frame,
    Application,
};

// The enable rule the frame applies on top of the handler's answer.
enum class EnableRule
{
    Handler,       // as the handler says; off when nobody handles it
    NeedsPlanner,  // as the handler says, and only while a planner is open
    Always,        // always on
};

struct CCommandInfo
{
    int id;
    const char* text;       // menu text with its mnemonic
    const char* toolTip;    // the tool bar's tip
    const char* objectName; // the action's object name
    Handler handler;
    EnableRule rule;
    bool checkable;
    // Shortcuts, the first one shown in the menu ("" for none).
    std::vector<const char*> keys;
};

// Every command of the menus, the tool bars, the accelerators and the tray
// menu, in menu order; the dynamic entries (themes, layouts, layer sets,
// quick-view categories, recent files) are not listed one by one.
const std::vector<CCommandInfo>& Commands();
// The entry of id, or null.
const CCommandInfo* FindCommand(int id);
QList<QKeySequence> Shortcuts(const CCommandInfo& info);

// The dynamic ranges.
enum class DynamicMenu
{
    Theme,
    Layout,
    LayerSet,
    QuickView,
};
struct CRange
{
    int first;
    int last;
    int placeholder;
    int Capacity() const { return last - first + 1; }
    bool Holds(int id) const { return id >= first && id <= last; }
};
CRange RangeOf(DynamicMenu menu);
// The range holding id; false for an id outside all ranges.
bool FindRange(int id, DynamicMenu& menu);

// One handler of the chain.
class ICommandTarget
{
public:
    virtual ~ICommandTarget() = default;
    // Runs the command; false when this handler does not take it.
    virtual bool OnCommand(int id) = 0;
    // The command's state; false when this handler does not know it.
    virtual bool OnUpdateCommand(int id, CCommandState& state) const = 0;
};

// A handler made of two functions (the application's, a test's).
class CFunctionTarget : public ICommandTarget
{
public:
    std::function<bool(int)> m_fnCommand;
    std::function<bool(int, CCommandState&)> m_fnUpdate;
    bool OnCommand(int id) override { return m_fnCommand && m_fnCommand(id); }
    bool OnUpdateCommand(int id, CCommandState& state) const override
    {
        return m_fnUpdate && m_fnUpdate(id, state);
    }
};

// Runs id along the chain (null entries are skipped). True when one took it.
bool Route(const std::vector<ICommandTarget*>& chain, int id);
// The state of id along the chain, with the table's rule applied:
// plannerOpen says whether a planner is open.
CCommandState UpdateState(const std::vector<ICommandTarget*>& chain, int id, bool plannerOpen);

} // namespace frame
