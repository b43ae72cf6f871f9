#pragma once
// Command ids the planner view handles. The frame offers every command to
// the active view first; the ranges (themes, layouts, layer sets, event
// categories, category quick views) carry the index in the id.

namespace viewcmd {

enum : int
{
    EventEdit = 1230,
    EventDelete = 1231,
    BlockNarrow = 1233,
    BlockFullWidth = 1234,
    BlockDouble = 2548,
    ShowTextAndImage = 1236,
    ShowImageOnly = 1237,
    ShowTextOnly = 1238,
    Forward = 1246,
    Back = 1247,
    NextPage = 1248,
    PreviousPage = 1249,
    IncreaseTextSize = 1250,
    ReduceTextSize = 1251,
    // Posted to the frame after the first day changed: it refreshes its
    // start-date controls.
    StartDateChanged = 1254,
    ShadePast = 1291,
    NewEvent = 1299,
    Properties = 2450,
    AllLayers = 2460,
    QuickReminders = 2461,
    QuickRecurring = 2463,
    QuickOff = 2464,
    QuickNoCategories = 2465,
    NextTheme = 2480,
    QuickHidden = 2481,
    Today = 2483,
    ResetTextSize = 2486,
    DeleteEvent = 2493,
    LogoEdit = 2506,
    LogoDelete = 2507,
    TextEdit = 2508,
    LogoLeft = 2510,
    LogoRight = 2511,
    Margins = 2512,
    MarginsEdit = 2513,
    TitleLeft = 2515,
    TitleCentre = 2516,
    TitleRight = 2517,
    FooterLeft = 2518,
    FooterCentre = 2519,
    FooterRight = 2520,
    Style = 2521,
    StyleKey = 2523,
    DayList = 2525,
    DayListKey = 2526,
    EditCut = 57635,
    EditCopy = 57634,
    EditPaste = 57637,

    // Ranges: first id and how many.
    ThemeFirst = 1309,
    ThemeCount = 32,
    LayoutFirst = 1341,
    LayoutCount = 32,
    LayerSetFirst = 1373,
    LayerSetCount = 32,
    CategoryFirst = 1469,
    CategoryCount = 64,
    QuickCategoryFirst = 1533,
    QuickCategoryCount = 64,
};

} // namespace viewcmd
