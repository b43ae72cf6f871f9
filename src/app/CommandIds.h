#pragma once
// Numeric command ids of the program's commands; menu and tool bar actions
// carry them in their "commandId" property. The command table
// (CommandTable.h) gives each its text, shortcut and handler.

namespace cmd {

enum : int
{
    // --- File
    FileNew = 57600,
    FileOpen = 57601,
    FileClose = 57602,
    FileSave = 57603,
    FileSaveAs = 57604,
    FilePrintSetup = 57606,
    FilePrint = 57607,
    FilePrintPreview = 57609,
    FileMruFirst = 57616, // recent files: FileMruFirst + 0..3
    FileSaveAsImage = 2466,
    FileSaveAsPdf = 2468,
    FileExportView = 2479,
    FileImport = 2477,
    AppExit = 57665,
    // --- Edit
    EditUndo = 57643,
    EditRedo = 57644,
    EditCut = 57635,
    EditCopy = 57634,
    EditPaste = 57637,
    EditNewEvent = 1299,
    EditDeleteEvent = 2493,
    // --- View
    ViewShadePast = 1291,
    ViewToolbar = 59392,
    ViewStatusBar = 59393,
    ViewDialogToolTips = 2487,
    ViewReminders = 1287,
    QuickViewOff = 2464,
    QuickViewAllLayers = 2460,
    QuickViewReminders = 2461,
    QuickViewRecurring = 2463,
    QuickViewNoCategories = 2465,
    QuickViewHidden = 2481,
    QuickViewDefault = 2536, // placeholder of the category entries
    QuickViewFirst = 1533,   // categories: 1533..1596
    QuickViewLast = 1596,
    ViewSearch = 2551,
    ViewRefresh = 2554,
    ViewOptions = 1263,
    ViewFullScreen = 2545,
    // --- Planner
    ThemeDefault = 2438, // placeholder of the theme entries
    ThemeFirst = 1309,   // themes: 1309..1340
    ThemeLast = 1340,
    LayoutDefault = 2440,
    LayoutFirst = 1341, // layouts: 1341..1372
    LayoutLast = 1372,
    LayerSetDefault = 2544,
    LayerSetFirst = 1373, // layer sets: 1373..1404
    LayerSetLast = 1404,
    PlannerProperties = 2450,
    // Planner > Logos > Left, Right; Margins; Header/Footer > the six texts.
    // Posted by a view whose first day changed: the start-date controls follow.
    StartDateChanged = 1254,
    PlannerLogoLeft = 2510,
    PlannerLogoRight = 2511,
    PlannerMargins = 2512,
    PlannerTitleLeft = 2515,
    PlannerTitleCentre = 2516,
    PlannerTitleRight = 2517,
    PlannerFooterLeft = 2518,
    PlannerFooterCentre = 2519,
    PlannerFooterRight = 2520,
    PlannerDayList = 2526,
    // --- Tools
    ToolsImportOutlook = 1228,
    ToolsAddHolidays = 1268,
    ToolsResetReminders = 2482,
    ToolsClearAllEvents = 1269,
    ToolsBackup = 2472,
    ToolsRestore = 2474,
    ToolsResetTextSize = 2486,
    ToolsInstallIcons = 2469,
    ToolsInitialSettings = 2543,
    // --- Window
    WindowNew = 57648,
    WindowArrange = 57649,
    WindowCascade = 57650,
    WindowTile = 57651,
    NextPane = 57680,
    PrevPane = 57681,
    // --- Help
    HelpContents = 1257,
    HelpReadme = 1258,
    HelpShowTips = 2540,
    AppAbout = 57664,
    HelpSplash = 2549,
    // --- tray menu
    Restore = 1264,
    // --- tool bar only
    NewEvent = 1252, // new event starting now
    PreviousPage = 1249,
    Back = 1247,
    GotoToday = 2483,
    Forward = 1246,
    NextPage = 1248,
    ZoomIn = 1259, // Magnify
    ZoomOut = 1260, // Reduce
    IncreaseTextSize = 1250,
    ReduceTextSize = 1251,
    NextTheme = 2480,
    ZoomBox = 1172,
};

} // namespace cmd
