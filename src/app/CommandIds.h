#pragma once
// Numeric command ids of the application's commands; menu actions carry
// them in their "commandId" property.

namespace cmd {

enum : int
{
    FileNew = 57600,
    FileOpen = 57601,
    FilePrintSetup = 57606,
    FileMruFirst = 57616, // recent files: FileMruFirst + 0..3
    AppExit = 57665,
    AppAbout = 57664,
    ViewOptions = 1263,
    ToolsInitialSettings = 2543,
    ToolsInstallIcons = 2469,
    ViewDialogToolTips = 2487,
    HelpContents = 1257,
    HelpReadme = 1258,
    Restore = 1264,
    ViewReminders = 1287,
    // The planner's own commands, handled by the document.
    FileSave = 57603,
    EditUndo = 57643,
    EditRedo = 57644,
    ToolsImportOutlook = 1228,
    ToolsAddHolidays = 1268,
    ToolsResetReminders = 2482,
    ToolsClearAllEvents = 1269,
    ToolsBackup = 2472,
    ToolsRestore = 2474,
};

} // namespace cmd
