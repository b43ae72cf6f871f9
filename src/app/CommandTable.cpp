/*
 * Holds the fixed command table and the lookups built on it. FindCommand maps an id to its row,
 * and RangeOf and FindRange map ids in the four numbered blocks of theme, layout, layer-set and
 * quick-view entries to their menu. Route hands a command to the first target in a chain that
 * accepts it. UpdateState asks the same chain for enabled and checked state and then applies the
 * command's enable rule. A command enabled by its handler can still be greyed because no planner
 * is open.
 */
#include "app/CommandTable.h"

#include "app/CommandIds.h"

#include <algorithm>
#include <unordered_map>

namespace frame {

namespace {

using H = Handler;
using R = EnableRule;

} // namespace

// Built once on first call and never changed, so the row pointers that FindCommand hands out stay
// valid for the whole run. Each row gives the id, the menu text with & before the mnemonic letter,
// a short description, an object name, the handler kind, the enable rule, a flag, and the shortcut
// strings.
const std::vector<CCommandInfo>& Commands()
{
    // Shortcuts are the accelerator table's: Ctrl+N is New Event, Ctrl+O
    // Options, Ctrl+S Shade Past; New, Open and Save have none.
    static const std::vector<CCommandInfo> table = {
        // File
        {cmd::FileNew, "&New...", "New planner", "newAction", H::Application, R::Always, false, {}},
        {cmd::FileOpen, "&Open...", "Open a planner", "openAction", H::Application, R::Always, false, {}},
        {cmd::FileClose, "&Close", "Close the planner", "closeAction", H::Application, R::NeedsPlanner, false, {}},
        {cmd::FileSave, "&Save", "Save", "saveAction", H::Document, R::NeedsPlanner, false, {}},
        {cmd::FileSaveAs, "Save &As...", "Save the planner under a new name", "saveAsAction", H::Document,
         R::NeedsPlanner, false, {}},
        {cmd::FileSaveAsImage, "Save as &Image...", "Save the page as a picture", "saveAsImageAction", H::View,
         R::NeedsPlanner, false, {}},
        {cmd::FileSaveAsPdf, "Save as P&DF...", "Save the page as PDF", "saveAsPdfAction", H::View, R::NeedsPlanner,
         false, {}},
        {cmd::FileExportView, "&Export View...", "Export the current view", "exportViewAction", H::Document,
         R::NeedsPlanner, false, {}},
        {cmd::FileImport, "&Import...", "Import a planner, configuration or events file", "importAction",
         H::Document, R::NeedsPlanner, false, {}},
        {cmd::FilePrint, "&Print...", "Print", "printAction", H::View, R::NeedsPlanner, false, {"Ctrl+P"}},
        {cmd::FilePrintPreview, "Print Pre&view", "Print preview", "printPreviewAction", H::View, R::NeedsPlanner,
         false, {}},
        {cmd::FilePrintSetup, "P&rint Setup...", "Printer setup", "printSetupAction", H::Application, R::Always,
         false, {}},
        {cmd::AppExit, "E&xit", "Quit Tavora", "exitAction", H::Application, R::Always, false, {}},
        // Edit
        {cmd::EditUndo, "&Undo", "Undo", "undoAction", H::Document, R::NeedsPlanner, false,
         {"Ctrl+Z", "Alt+Backspace"}},
        {cmd::EditRedo, "&Redo", "Redo", "redoAction", H::Document, R::NeedsPlanner, false, {"Ctrl+Y"}},
        {cmd::EditCut, "Cu&t", "Cut", "cutAction", H::View, R::NeedsPlanner, false, {"Ctrl+X", "Shift+Del"}},
        {cmd::EditCopy, "&Copy", "Copy", "copyAction", H::View, R::NeedsPlanner, false, {"Ctrl+C", "Ctrl+Ins"}},
        {cmd::EditPaste, "&Paste", "Paste", "pasteAction", H::View, R::NeedsPlanner, false,
         {"Ctrl+V", "Shift+Ins"}},
        {cmd::EditNewEvent, "&New Event", "New event", "newEventAction", H::View, R::NeedsPlanner, false,
         {"Ctrl+N"}},
        {cmd::EditDeleteEvent, "&Delete Event", "Delete", "deleteEventAction", H::View, R::NeedsPlanner, false,
         {"Ctrl+D", "Del"}},
        // View
        {cmd::ViewShadePast, "S&hade Past", "Shade Past", "shadePastAction", H::View, R::NeedsPlanner, true,
         {"Ctrl+S"}},
        {cmd::ViewToolbar, "&Toolbar", "Show or hide the tool bars", "toolbarAction", H::Frame, R::Always, true, {}},
        {cmd::ViewStatusBar, "&Status Bar", "Show or hide the status bar", "statusBarAction", H::Frame, R::Always,
         true, {}},
        {cmd::ViewDialogToolTips, "Dialog Tool T&ips", "Tool tips in dialogs", "dialogToolTipsAction",
         H::Application, R::Always, true, {}},
        {cmd::ViewReminders, "&Reminders Window", "Open or close the reminders window", "remindersWindowAction",
         H::Frame, R::NeedsPlanner, true, {"Ctrl+R"}},
        {cmd::QuickViewOff, "&Off", "Quick view off", "quickViewOffAction", H::View, R::NeedsPlanner, true, {"F4"}},
        {cmd::QuickViewAllLayers, "&All Layers", "All layers", "allLayersAction", H::View, R::NeedsPlanner, true,
         {"F3"}},
        {cmd::QuickViewReminders, "Events with &Reminders", "Events with reminders", "eventsWithRemindersAction",
         H::View, R::NeedsPlanner, true, {}},
        {cmd::QuickViewRecurring, "Re&curring Events", "Recurring events", "recurringEventsAction", H::View,
         R::NeedsPlanner, true, {}},
        {cmd::QuickViewNoCategories, "Events with &no Categories", "Events with no categories",
         "eventsWithNoCategoriesAction", H::View, R::NeedsPlanner, true, {}},
        {cmd::QuickViewHidden, "&Hidden", "Hidden events", "hiddenAction", H::View, R::NeedsPlanner, true, {}},
        {cmd::ViewSearch, "Searc&h...", "Search", "searchAction", H::Document, R::NeedsPlanner, false, {}},
        {cmd::ViewRefresh, "R&efresh", "Refresh", "refreshAction", H::Document, R::NeedsPlanner, false, {"F5"}},
        {cmd::ViewOptions, "O&ptions...", "Options", "optionsAction", H::Application, R::Always, false, {"Ctrl+O"}},
        {cmd::ViewFullScreen, "&Full Screen", "Full screen", "fullScreenAction", H::Frame, R::Always, true,
         {"Ctrl+F"}},
        // Planner
        {cmd::PlannerProperties, "&Properties...", "Properties", "propertiesAction", H::View, R::NeedsPlanner, false,
         {"F2"}},
        {cmd::PlannerLogoLeft, "&Left...", "Left logo", "leftLogoAction", H::View, R::NeedsPlanner, false, {}},
        {cmd::PlannerLogoRight, "&Right...", "Right logo", "rightLogoAction", H::View, R::NeedsPlanner, false, {}},
        {cmd::PlannerTitleLeft, "&Left Title...", "Left title", "leftTitleAction", H::View, R::NeedsPlanner, false,
         {}},
        {cmd::PlannerTitleCentre, "&Centre Title...", "Centre title", "centreTitleAction", H::View, R::NeedsPlanner,
         false, {}},
        {cmd::PlannerTitleRight, "&Right Title...", "Right title", "rightTitleAction", H::View, R::NeedsPlanner,
         false, {}},
        {cmd::PlannerFooterLeft, "Left &Footer...", "Left footer", "leftFooterAction", H::View, R::NeedsPlanner,
         false, {}},
        {cmd::PlannerFooterCentre, "Centre F&ooter...", "Centre footer", "centreFooterAction", H::View,
         R::NeedsPlanner, false, {}},
        {cmd::PlannerFooterRight, "Right Foo&ter...", "Right footer", "rightFooterAction", H::View, R::NeedsPlanner,
         false, {}},
        {cmd::PlannerMargins, "&Margins...", "Margins", "marginsAction", H::View, R::NeedsPlanner, false, {}},
        {cmd::PlannerDayList, "&Day List...", "Day list", "dayListAction", H::View, R::NeedsPlanner, false, {"F7"}},
        // Tools
        {cmd::ToolsImportOutlook, "Import from &Outlook...", "Import from a calendar", "importFromOutlookAction",
         H::Document, R::NeedsPlanner, false, {}},
        {cmd::ToolsAddHolidays, "Add &Holidays...", "Add holidays", "addHolidaysAction", H::Document,
         R::NeedsPlanner, false, {"Ctrl+H"}},
        {cmd::ToolsResetReminders, "Reset &Reminders", "Reset reminders", "resetRemindersAction", H::Document,
         R::NeedsPlanner, false, {}},
        {cmd::ToolsClearAllEvents, "&Clear ALL Events", "Clear all events", "clearAllEventsAction", H::Document,
         R::NeedsPlanner, false, {}},
        {cmd::ToolsBackup, "&Backup", "Back up the planner", "backupAction", H::Document, R::NeedsPlanner, false, {}},
        {cmd::ToolsRestore, "R&estore...", "Restore a backup", "restoreAction", H::Document, R::NeedsPlanner, false,
         {}},
        {cmd::ToolsResetTextSize, "Reset &Text Size", "Reset text size", "resetTextSizeAction", H::View,
         R::NeedsPlanner, false, {}},
        {cmd::ToolsInstallIcons, "Install &Icons", "Install icons", "installIconsAction", H::Application, R::Always,
         false, {}},
        {cmd::ToolsInitialSettings, "I&nitial Settings...", "Initial settings", "initialSettingsAction",
         H::Application, R::Always, false, {}},
        // Window
        {cmd::WindowNew, "&New Window", "Open another window", "newWindowAction", H::Frame, R::NeedsPlanner, false,
         {}},
        {cmd::WindowCascade, "&Cascade", "Cascade windows", "cascadeAction", H::Frame, R::NeedsPlanner, false, {}},
        {cmd::WindowTile, "&Tile", "Tile windows", "tileAction", H::Frame, R::NeedsPlanner, false, {}},
        {cmd::WindowArrange, "&Arrange Icons", "Arrange icons", "arrangeIconsAction", H::Frame, R::NeedsPlanner,
         false, {}},
        {cmd::NextPane, "Ne&xt Pane", "Next window", "nextPaneAction", H::Frame, R::NeedsPlanner, false, {"F6"}},
        {cmd::PrevPane, "Pre&vious Pane", "Previous window", "previousPaneAction", H::Frame, R::NeedsPlanner, false,
         {"Shift+F6"}},
        // Help
        {cmd::HelpContents, "&Contents", "Help contents", "contentsAction", H::Application, R::Always, false, {"F1"}},
        {cmd::HelpReadme, "&Readme", "Readme", "readmeAction", H::Application, R::Always, false, {}},
        {cmd::HelpShowTips, "Show &Tips", "Tips", "showTipsAction", H::Frame, R::Always, true, {"F10"}},
        {cmd::AppAbout, "&About...", "About Tavora", "aboutAction", H::Application, R::Always, false, {}},
        {cmd::HelpSplash, "&Splash Screen", "Splash screen", "splashScreenAction", H::Frame, R::Always, true, {}},
        // Tray menu
        {cmd::Restore, "&Restore", "Restore the main window", "restoreWindowAction", H::Application, R::Always, false,
         {}},
        // Tool bars
        {cmd::NewEvent, "New Event", "New event now", "newEventNowAction", H::Document, R::NeedsPlanner, false, {}},
        {cmd::PreviousPage, "Previous Page", "Previous page", "previousPageAction", H::View, R::NeedsPlanner, false,
         {}},
        {cmd::Back, "Back", "Back", "backAction", H::View, R::NeedsPlanner, false, {}},
        {cmd::GotoToday, "Goto Today", "Go to today", "gotoTodayAction", H::View, R::NeedsPlanner, false, {}},
        {cmd::Forward, "Forward", "Forward", "forwardAction", H::View, R::NeedsPlanner, false, {}},
        {cmd::NextPage, "Next Page", "Next page", "nextPageAction", H::View, R::NeedsPlanner, false, {}},
        {cmd::ZoomIn, "Magnify", "Magnify", "magnifyAction", H::Document, R::NeedsPlanner, false, {}},
        {cmd::ZoomOut, "Reduce", "Reduce", "reduceAction", H::Document, R::NeedsPlanner, false, {}},
        {cmd::IncreaseTextSize, "Increase Text Size", "Increase text size", "increaseTextSizeAction", H::View,
         R::NeedsPlanner, false, {}},
        {cmd::ReduceTextSize, "Reduce Text Size", "Reduce text size", "reduceTextSizeAction", H::View,
         R::NeedsPlanner, false, {}},
        {cmd::NextTheme, "Next Theme", "Next theme", "nextThemeAction", H::View, R::NeedsPlanner, false, {}},
    };
    return table;
}

const CCommandInfo* FindCommand(int id)
{
    // The index is built on first use from the table above; emplace keeps the first row if an id
    // were listed twice.
    static const std::unordered_map<int, const CCommandInfo*> index = [] {
        std::unordered_map<int, const CCommandInfo*> m;
        // Each entry points into the static table, never at a copy.
        for (const CCommandInfo& info : Commands())
            m.emplace(info.id, &info);
        return m;
    }();
    const auto it = index.find(id);
    // Ids of the numbered theme, layout, layer-set and quick-view entries have no row, so they
    // give null here.
    return it == index.end() ? nullptr : it->second;
}

QList<QKeySequence> Shortcuts(const CCommandInfo& info)
{
    QList<QKeySequence> keys;
    // Each string is parsed in portable form, so a row listing "Ctrl+Z" and "Alt+Backspace" gives
    // two sequences; a row with no strings gives an empty list.
    for (const char* key : info.keys)
        keys << QKeySequence::fromString(QString::fromLatin1(key), QKeySequence::PortableText);
    return keys;
}

CRange RangeOf(DynamicMenu menu)
{
    // Each range gives the first id, the last id and the placeholder id of its menu; for Theme
    // that is 1309 to 1340 with placeholder 2438.
    switch (menu) {
    case DynamicMenu::Theme: return {cmd::ThemeFirst, cmd::ThemeLast, cmd::ThemeDefault};
    case DynamicMenu::Layout: return {cmd::LayoutFirst, cmd::LayoutLast, cmd::LayoutDefault};
    case DynamicMenu::LayerSet: return {cmd::LayerSetFirst, cmd::LayerSetLast, cmd::LayerSetDefault};
    case DynamicMenu::QuickView: return {cmd::QuickViewFirst, cmd::QuickViewLast, cmd::QuickViewDefault};
    }
    // Reached only for a value outside the enum; the last id lies below the first.
    return {0, -1, 0};
}

bool FindRange(int id, DynamicMenu& menu)
{
    // The four blocks do not overlap (1309–1340, 1341–1372, 1373–1404, 1533–1596), so at most one
    // matches; menu is left untouched when none does.
    for (DynamicMenu m : {DynamicMenu::Theme, DynamicMenu::Layout, DynamicMenu::LayerSet, DynamicMenu::QuickView})
        if (RangeOf(m).Holds(id)) {
            menu = m;
            return true;
        }
    return false;
}

// The chain order is the priority order: the first target that accepts the command ends the
// search, null entries are skipped, and an empty chain gives false.
bool Route(const std::vector<ICommandTarget*>& chain, int id)
{
    for (ICommandTarget* target : chain)
        if (target != nullptr && target->OnCommand(id))
            return true;
    return false;
}

// Asks the chain in order and keeps the state of the first target that answers, then applies the
// command's rule. Example: theme id 1315 has no table row but lies in the Theme block, so its rule
// is NeedsPlanner. It is then greyed while no planner is open, even if a target enabled it.
CCommandState UpdateState(const std::vector<ICommandTarget*>& chain, int id, bool plannerOpen)
{
    CCommandState state;
    bool known = false;
    for (ICommandTarget* target : chain) {
        if (target == nullptr)
            continue;
        // A fresh state for each target, so one that declines cannot leave partial values in the
        // result.
        CCommandState s;
        if (target->OnUpdateCommand(id, s)) {
            state = s;
            known = true;
            break;
        }
    }
    const CCommandInfo* info = FindCommand(id);
    DynamicMenu menu;
    const bool dynamic = FindRange(id, menu);
    // The table row decides first; ids in a numbered block fall back to NeedsPlanner, and any
    // other unlisted id, such as ZoomBox, to Handler.
    const EnableRule rule = info != nullptr ? info->rule : dynamic ? EnableRule::NeedsPlanner : EnableRule::Handler;
    // Always forces enabled whatever the chain said, but keeps a checked mark that a target gave.
    if (rule == EnableRule::Always) {
        state.m_bEnabled = true;
    } else if (!known) {
        // Nobody carries it out: greyed, as the platform does.
        state.m_bEnabled = false;
        state.m_bChecked = false;
    }
    // Checked after the other rules, so a missing planner overrides a target's enabled answer;
    // commands under Always are never affected.
    if (rule == EnableRule::NeedsPlanner && !plannerOpen)
        state.m_bEnabled = false;
    return state;
}

} // namespace frame
