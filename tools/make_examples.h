/*
 * Builds the text of each shipped file as one string with CR LF line ends. A configuration is
 * described by small definition structs gathered in a ConfigDef, and AppendConfig turns them into
 * theme, layout, category, layer-set and view records and writes each group through
 * CPlannerFile::WriteSection. Event builders (Day, Days, Timed, Repeat, Remind) fill a
 * CExtendedObArray that EventsSection writes as the "Data" section. The template file and the two
 * example planners reuse the same configuration functions, the examples clearing the actions and
 * retitling some views. Files() pairs each output path with the function that makes its text.
 */
#pragma once

// The planner files shipped in data/: the template file that new planners
// are made from, and two example planners. They are built here from the
// record classes, so every line is exactly what the program itself writes;
// tools/make_examples writes them, and the shipped-data test checks that the
// files in data/ are still what this builds. To change a template or an
// example, edit this file and run make_examples.
//
// Colours are written as the records store them: red in the lowest byte.

#include "foundation/PlannerTime.h"
#include "foundation/StringParser.h"
#include "planner/Category.h"
#include "planner/PlannerAppointment.h"
#include "planner/PlannerFile.h"
#include "planner/PlannerLayout.h"
#include "planner/PlannerProfile.h"
#include "planner/PlannerSet.h"
#include "planner/PlannerTheme.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ShippedData {

// ---------------------------------------------------------------- building blocks

inline std::string Rgb(int r, int g, int b)
{
    // Red goes into the lowest byte, green into the next and blue into the third, printed as six
    // zero-padded hex digits: Rgb(52, 120, 220) gives "0xdc7834" and Rgb(255, 0, 0) gives
    // "0x0000ff". Components are not masked, so a value above 255 would spill into the next
    // colour's byte.
    return StrFormat("0x%06x", static_cast<unsigned>(r | (g << 8) | (b << 16)));
}

// Plain ints let the configurations write colours as short brace lists; Text() formats through Rgb
// on every call.
struct Colour {
    int r, g, b;
    std::string Text() const { return Rgb(r, g, b); }
};

// Being constexpr, both can sit inside the brace-initialised tables below; ThemeLine uses them for
// the text and background colours that do not change from theme to theme.
inline constexpr Colour kBlack {0, 0, 0};
inline constexpr Colour kWhite {255, 255, 255};

// One category style: text on a background, optionally bold.
struct StyleDef {
    // A style has no number of its own: its position in the vector passed to ThemeLine decides
    // both the "StyleN" key it is written under and the number a CategoryDef uses to select it.
    Colour text;
    Colour back;
    bool bold = false;
};

// What sets one theme apart from another.
struct ThemeLook {
    // The ThemeLook tables in the configuration functions are brace lists read in this field
    // order, twelve values from face to outline, so inserting or moving a field shifts every
    // colour of every theme.
    std::string face;      // body text
    std::string titleFace; // title and year label
    Colour titleText;
    Colour yearText, yearBack;
    Colour monthText, monthBack;
    Colour dateBack;
    Colour weekendText, weekendBack;
    // Written as the second colour of the "Unused Planner" item, after a fixed black.
    Colour unused;
    // Used twice, for both the Border and the Month Divider items.
    Colour outline;
};

// The theme line: the 17 text items in their fixed order, then the category
// styles (named "Style1", "Style2", ... like the defaults that complete a
// theme to 40 styles), then the gray icons flag.
inline std::string ThemeLine(const std::string& name, const ThemeLook& t, const std::vector<StyleDef>& styles,
                             bool grayIcons = false)
{
    // Formats one complete font item as face, size, weight, text colour and background, followed
    // by two fixed fields; Tip is built by hand instead because its two trailing fields differ.
    auto full = [](const std::string& face, int size, int weight, const Colour& text, const Colour& back) {
        return StrFormat("%s|%d|%d|%s|%s|1|0", face.c_str(), size, weight, text.Text().c_str(), back.Text().c_str());
    };
    // Seventeen entries: nine full font items, six colour-only items of one or two colours, then
    // Tip and Key. Sizes and weights are fixed for all themes; only the two faces and the colours
    // come from the ThemeLook, Day of week reuses the month colours and Day Content the date
    // background.
    const std::vector<std::string> items = {
        "Title=" + full(t.titleFace, -280, 700, t.titleText, kWhite),
        "Subtitle=" + full(t.face, -140, 400, {64, 64, 64}, kWhite),
        "Year Label=" + full(t.titleFace, -205, 700, t.yearText, t.yearBack),
        "Month=" + full(t.face, -190, 700, t.monthText, t.monthBack),
        "Date=" + full(t.face, -100, 400, kBlack, t.dateBack),
        "Weekend=" + full(t.face, -100, 400, t.weekendText, t.weekendBack),
        "Day of week=" + full(t.face, -150, 400, t.monthText, t.monthBack),
        "Day Content=" + full(t.face, -130, 400, kBlack, t.dateBack),
        "Footer=" + full(t.face, -100, 400, {64, 64, 64}, kWhite),
        "Unused Planner=" + kBlack.Text() + "|" + t.unused.Text(),
        "Guide=" + Rgb(170, 170, 170),
        "Border=" + t.outline.Text(),
        "Month Divider=" + t.outline.Text(),
        "Day Outline=" + Rgb(127, 127, 127),
        "Year Label 2=" + t.yearBack.Text() + "|" + kWhite.Text(),
        "Tip=" + StrFormat("%s|-120|400|%s|%s|0|0", t.face.c_str(), kBlack.Text().c_str(), Rgb(255, 255, 225).c_str()),
        "Key=" + full(t.face, -120, 400, kBlack, kWhite),
    };
    // The name leads and every later item brings its own leading comma, so the line never ends in
    // a comma.
    std::string line = name;
    for (const std::string& item : items)
        line += "," + item;
    // Keys count from 1 while CategoryDef::style counts from 0: the first PersonalStyles entry
    // becomes ",Style1=Arial|-120|400|0xffffff|0xdc7834|0|0", the style Appointments selects with
    // 0. All styles use the theme's body face and size -120; only colours and the 700 or 400
    // weight differ.
    for (size_t i = 0; i < styles.size(); ++i) {
        const StyleDef& s = styles[i];
        line += StrFormat(",Style%d=%s|-120|%d|%s|%s|0|0", static_cast<int>(i) + 1, t.face.c_str(), s.bold ? 700 : 400,
                          s.text.Text().c_str(), s.back.Text().c_str());
    }
    // The flag is always present as the last item, 0 or 1; only the Business "Grey" theme passes
    // true.
    line += StrFormat(",GrayIcons=%d", grayIcons ? 1 : 0);
    return line;
}

// The configuration tables fill these fields positionally and may stop after any of them, leaving
// the defaults for the rest: {"6 Month Calendar", 1, 6} is preset 1 with six months, start day 1,
// key on top, no times, 12-hour clock, no word wrap, weekends shown and no margin.
struct LayoutDef {
    std::string name;
    int preset = 0;
    int numMonths = 12;
    int startDay = 1;                       // Monday
    int keyPosition = CPlannerLayout::KEY_TOP;
    bool displayTime = false;
    bool hour24 = false;
    bool wordWrap = false;
    bool hideWeekend = false;
    int margin = 0;                         // all four, in twips
};

// Categories pick their style by number, not by name, so a category list in a different order from
// the styles, as in SchoolConfig, still works as long as each number is right.
struct CategoryDef {
    std::string name;
    std::string icon; // file in the icon folder, empty for none
    int style;        // style number from 0, -1 for none
    bool onKey = true;
};

// theme, layout and layerSet are names of entries in the same ConfigDef, so renaming a theme,
// layout or layer set means renaming it in the views too. manualFirstDay is copied into the view
// even when autoFirstDay is true.
struct ViewDef {
    std::string name;
    std::string title;    // title left; "\n" starts the subtitle line
    std::string footerLeft;
    std::string theme, layout, layerSet;
    bool autoFirstDay = true;
    CPlannerTime manualFirstDay {2026, 1, 1};
};

// The configuration part of a planner: what a template entry holds and what
// a planner made from it starts with.
struct ConfigDef {
    // Themes and layer sets are kept as finished text lines and parsed by their record classes in
    // AppendConfig; layouts, categories and views are built field by field.
    std::vector<std::string> themeLines;
    std::vector<LayoutDef> layouts;
    std::vector<CategoryDef> categories;
    std::vector<std::string> layerSetLines; // name,visible|list,default index
    std::vector<ViewDef> views;
    std::vector<std::string> actions;
};

inline std::string Section(const std::string& name, const std::string& qualifier)
{
    return qualifier.empty() ? name : name + "." + qualifier;
}

// Only the first newline splits: "A\nB" becomes "A\r\n<font=SubTitle>B", a later newline stays
// inside the subtitle, and a title without one is returned unchanged.
inline std::string Title(const std::string& title)
{
    // A title's second line continues in the Subtitle style.
    const size_t nl = title.find('\n');
    if (nl == std::string::npos)
        return title;
    return title.substr(0, nl) + "\r\n<font=SubTitle>" + title.substr(nl + 1);
}

// The sections in the order the program saves a configuration; the actions
// (which only a template carries) last.
inline void AppendConfig(std::string& out, const ConfigDef& def, const std::string& qualifier)
{
    // Each record group is collected into its own array and written once complete; the order of
    // the WriteSection calls below is the order of the sections in the output.
    CTypedPtrArray<CPlannerTheme> themes;
    for (const std::string& line : def.themeLines) {
        auto* theme = new CPlannerTheme;
        // Parsed with the same format number that Header writes, so each theme line here must
        // already be in that format.
        theme->ReadFromLine(line, CPlannerFile::kFileFormat);
        themes.Add(theme);
    }
    CPlannerFile::WriteSection(Section("Theme", qualifier), out, 0, themes);

    CTypedPtrArray<CPlannerLayout> layouts;
    for (const LayoutDef& d : def.layouts) {
        auto* l = new CPlannerLayout;
        // The preset goes first and the definition's fields after it, so the explicit values win;
        // applying the preset last would reset them.
        l->ApplyPreset(d.preset);
        l->m_sName = d.name;
        l->m_nNumMonths = d.numMonths;
        l->m_nStartDay = d.startDay;
        l->m_nKeyPosition = d.keyPosition;
        l->m_bDisplayTime = d.displayTime ? 1 : 0;
        l->m_b24HourFormat = d.hour24 ? 1 : 0;
        l->m_bWordWrap = d.wordWrap ? 1 : 0;
        // Only the two entries at the ends of the seven-day array are set; with hideWeekend false
        // the preset's hidden days stay as they were.
        if (d.hideWeekend)
            l->m_bDayHidden = {1, 0, 0, 0, 0, 0, 1};
        // One value goes to all four sides, and the default 0 overwrites any margin the preset
        // set.
        l->m_nMarginLeft = l->m_nMarginRight = l->m_nMarginTop = l->m_nMarginBottom = d.margin;
        layouts.Add(l);
    }
    CPlannerFile::WriteSection(Section("Layout", qualifier), out, 0, layouts);

    CTypedPtrArray<CCategory> categories;
    for (const CategoryDef& d : def.categories) {
        // A non-empty icon file name is prefixed with the $(IconDir) placeholder; an empty one
        // stays empty, giving a category without icon such as "<None>".
        auto* c = new CCategory(d.name, d.icon.empty() ? std::string() : "$(IconDir)" + d.icon);
        c->m_nStyle = d.style;
        c->m_bShowOnKey = d.onKey ? 1 : 0;
        categories.Add(c);
    }
    CPlannerFile::WriteSection(Section("Categories", qualifier), out, 0, categories);

    CTypedPtrArray<CPlannerProfile> layerSets;
    for (const std::string& line : def.layerSetLines) {
        // Each layer set is handed the categories array just built, which is why the categories
        // are created before the layer-set lines are read.
        auto* p = new CPlannerProfile(&categories);
        p->ReadFromLine(line, CPlannerFile::kFileFormat);
        layerSets.Add(p);
    }
    CPlannerFile::WriteSection(Section("Profile", qualifier), out, 0, layerSets);

    CTypedPtrArray<CPlannerSet> views;
    for (const ViewDef& d : def.views) {
        auto* v = new CPlannerSet(d.name, nullptr);
        v->m_sTitleLeft = Title(d.title);
        v->m_sFooterLeft = d.footerLeft;
        // Every view gets this same right footer; only the left footer comes from the ViewDef.
        v->m_sFooterRight = "Made with Tavora";
        v->m_sTheme = d.theme;
        v->m_sLayout = d.layout;
        v->m_sLayerSet = d.layerSet;
        v->m_bAutoFirstDay = d.autoFirstDay ? 1 : 0;
        v->m_dtManualFirstDay = d.manualFirstDay;
        views.Add(v);
    }
    CPlannerFile::WriteSection(Section("Planner", qualifier), out, 0, views);

    // Actions have no record class and are written by hand: a blank line, a "$Section=" header
    // carrying the same qualifier, then one action per line. An empty list, as in HolidaysConfig
    // and both example planners, writes no Actions section at all.
    if (!def.actions.empty()) {
        out += "\r\n$Section=" + Section("Actions", qualifier) + "\r\n";
        for (const std::string& a : def.actions)
            out += a + "\r\n";
    }
}

inline std::string Header(const std::string& what)
{
    // Every file starts with the format line, then a comment describing its content and a second
    // one pointing back to this header.
    return StrFormat("$Format=%d\r\n", CPlannerFile::kFileFormat) + "// " + what +
           "\r\n// Made by tools/make_examples from tools/make_examples.h; change it there.\r\n";
}

// ---------------------------------------------------------------- templates

inline std::vector<StyleDef> PersonalStyles()
{
    // Entry i becomes "Style" i+1 in the theme line; the numbers in the trailing comments are the
    // CategoryDef style numbers that select each entry.
    return {
        {kWhite, {52, 120, 220}},          // 0 Appointments
        {kWhite, {235, 90, 160}, true},    // 1 Birthdays
        {kWhite, {40, 160, 80}},           // 2 Bills
        {kBlack, {245, 170, 80}},          // 3 Family
        {kBlack, {250, 215, 70}},          // 4 Holidays
        {kWhite, {190, 30, 60}, true},     // 5 Public Holidays
        {kWhite, {120, 170, 40}},          // 6 School
        {kWhite, {20, 150, 210}},          // 7 Sport
        {kBlack, {255, 230, 120}, true},   // 8 Special
    };
}

// The two themes built here share PersonalStyles; the third arrives as a finished line from
// CPlannerTheme::LavenderLine.
inline ConfigDef PersonalConfig()
{
    const ThemeLook meadow {"Arial", "Arial Black", {40, 90, 40}, kWhite, {70, 140, 70}, kBlack, {200, 230, 190},
                            {248, 252, 245}, {150, 30, 30}, {230, 242, 222}, {225, 225, 215}, {60, 100, 60}};
    const ThemeLook sea {"Arial", "Arial Black", {20, 60, 120}, kWhite, {40, 110, 180}, kBlack, {190, 215, 240},
                         {246, 250, 255}, {0, 0, 160}, {222, 234, 248}, {220, 224, 230}, {40, 70, 120}};
    ConfigDef c;
    c.themeLines = {ThemeLine("Meadow", meadow, PersonalStyles()), ThemeLine("Sea Breeze", sea, PersonalStyles()),
                    CPlannerTheme::LavenderLine()};
    // The last entry reads as preset 2, three months, start day 1, key on the right, times shown,
    // 12-hour clock and word wrap, with weekends shown and no margin from the defaults.
    c.layouts = {
        {"12 Month Planner", 0},
        {"6 Month Calendar", 1, 6},
        {"3 Month Planner", 2, 3, 1, CPlannerLayout::KEY_RIGHT, true, false, true},
    };
    c.categories = {
        {"<None>", "", -1, false},
        {"Appointments", "Appointment.png", 0},
        {"Birthdays", "Birthday.png", 1},
        {"Bills", "Bill.png", 2},
        {"Family", "Family.png", 3},
        {"Holidays", "Holiday.png", 4},
        {"Public Holidays", "PublicHoliday.png", 5},
        {"School", "School.png", 6},
        {"Sport", "Sport.png", 7},
        {"Special", "Star.png", 8},
    };
    c.layerSetLines = {
        "All,<None>|Appointments|Birthdays|Bills|Family|Holidays|Public Holidays|School|Sport|Special,1",
        "Family,<None>|Birthdays|Family|Holidays|Public Holidays|School|Sport|Special,1",
        "Holidays,Holidays|Public Holidays,0",
    };
    // FamilyConfig edits views[0] and views[2] by position, so adding or moving a view here
    // changes which views the family example retitles.
    c.views = {
        {"Year Planner", "My Year\nAppointments, birthdays and holidays", "", "Meadow", "12 Month Planner", "All"},
        {"Next Six Months", "The Next Six Months", "", "Sea Breeze", "6 Month Calendar", "All"},
        {"Family and Holidays", "Family and Holidays", "", "Lavender", "12 Month Planner", "Family"},
        {"Quarter", "This Quarter\nWith times", "", "Meadow", "3 Month Planner", "All"},
    };
    // Pointed at an existing events file, a new planner gets a category for
    // every name its events use, shows them all, and gives them styles.
    c.actions = {"buildcategories", "profileselectall All", "autoformatthemes"};
    return c;
}

inline std::vector<StyleDef> BusinessStyles()
{
    return {
        {kBlack, {100, 200, 190}},          // 0 Annual Leave
        {kWhite, {120, 80, 200}},           // 1 Company Events
        {kWhite, {215, 40, 40}, true},      // 2 Deadlines
        {kWhite, {70, 90, 170}},            // 3 Meetings
        {kWhite, {30, 110, 150}},           // 4 Projects
        {kWhite, {190, 30, 60}, true},      // 5 Public Holidays
        {kBlack, {200, 200, 200}},          // 6 Sick Leave
        {kWhite, {160, 110, 60}},           // 7 Training
        {kWhite, {0, 150, 115}},            // 8 Travel
    };
}

inline ConfigDef BusinessConfig()
{
    const ThemeLook blue {"Arial", "Arial", {0, 50, 110}, kWhite, {0, 70, 140}, kWhite, {40, 100, 170},
                          kWhite, {90, 90, 90}, {232, 236, 242}, {215, 215, 220}, {0, 50, 110}};
    const ThemeLook slate {"Arial", "Arial", {50, 50, 60}, kWhite, {70, 80, 90}, kWhite, {110, 120, 130},
                           {250, 250, 250}, {60, 60, 60}, {228, 230, 232}, {210, 210, 210}, {60, 60, 70}};
    ConfigDef c;
    // Grey reuses the Slate look and styles; only its name and the gray icons flag differ.
    c.themeLines = {ThemeLine("Corporate Blue", blue, BusinessStyles()), ThemeLine("Slate", slate, BusinessStyles()),
                    // Greyed when read: for printing in black and white.
                    ThemeLine("Grey", slate, BusinessStyles(), true)};
    // Each layout passes the 283 twip margin, which needs every field before it spelled out:
    // "Working Weeks" is preset 3, three months, start day 1, key at the bottom, times in 24-hour
    // form, word wrap, weekends hidden.
    c.layouts = {
        {"Year at a Glance", 0, 12, 1, CPlannerLayout::KEY_RIGHT, false, true, false, false, 283},
        {"Quarter Planner", 2, 3, 1, CPlannerLayout::KEY_BOTTOM, true, true, true, false, 283},
        {"Working Weeks", 3, 3, 1, CPlannerLayout::KEY_BOTTOM, true, true, true, true, 283},
    };
    c.categories = {
        {"<None>", "", -1, false},
        {"Annual Leave", "Leave.png", 0},
        {"Company Events", "Event.png", 1},
        {"Deadlines", "Deadline.png", 2},
        {"Meetings", "Meeting.png", 3},
        {"Projects", "Project.png", 4},
        {"Public Holidays", "PublicHoliday.png", 5},
        {"Sick Leave", "Sick.png", 6},
        {"Training", "Training.png", 7},
        {"Travel", "Travel.png", 8},
    };
    c.layerSetLines = {
        "All,<None>|Annual Leave|Company Events|Deadlines|Meetings|Projects|Public Holidays|Sick Leave|Training|Travel,4",
        "Projects,Projects|Deadlines|Meetings|Public Holidays,0",
        "Leave,Annual Leave|Sick Leave|Training|Travel|Public Holidays|Company Events,0",
    };
    c.views = {
        {"Year Overview", "Business Year\nProjects, meetings and leave", "", "Corporate Blue", "Year at a Glance", "All"},
        {"Project Plan", "Project Plan", "", "Slate", "Quarter Planner", "Projects"},
        {"Leave Chart", "Leave Chart\nWho is away", "", "Corporate Blue", "Year at a Glance", "Leave"},
        {"Working Weeks", "Working Weeks", "", "Slate", "Working Weeks", "All"},
        {"Black and White", "Business Year", "", "Grey", "Year at a Glance", "All"},
    };
    c.actions = {"buildcategories", "profileselectall All", "autoformatthemes"};
    return c;
}

inline ConfigDef SchoolConfig()
{
    const ThemeLook book {"Arial", "Georgia", {20, 40, 110}, kWhite, {200, 60, 50}, kBlack, {250, 225, 160},
                          {255, 255, 250}, {0, 90, 0}, {235, 245, 230}, {220, 220, 210}, {30, 60, 130}};
    const ThemeLook chalk {"Arial", "Arial Black", {30, 70, 50}, kWhite, {30, 70, 50}, kWhite, {60, 110, 85},
                           {250, 250, 245}, {30, 70, 50}, {225, 238, 230}, {215, 220, 215}, {30, 70, 50}};
    // One style list shared by both school themes, so both give each category the same colours.
    const std::vector<StyleDef> styles = {
        {kBlack, {190, 225, 150}},          // 0 Term
        {kBlack, {250, 215, 70}},           // 1 School Holidays
        {kWhite, {200, 60, 30}, true},      // 2 Exams
        {kWhite, {215, 40, 40}},            // 3 Coursework
        {kWhite, {70, 90, 170}},            // 4 Parents' Evenings
        {kWhite, {20, 150, 210}},           // 5 Sport
        {kWhite, {0, 150, 115}},            // 6 Trips
        {kWhite, {190, 30, 60}, true},      // 7 Public Holidays
        {kBlack, {255, 230, 120}},          // 8 Clubs
    };
    ConfigDef c;
    c.themeLines = {ThemeLine("Exercise Book", book, styles), ThemeLine("Chalkboard", chalk, styles)};
    c.layouts = {
        {"Academic Year", 0, 12, 1, CPlannerLayout::KEY_RIGHT},
        {"Term Calendar", 3, 3, 1, CPlannerLayout::KEY_BOTTOM, true, false, true, true},
    };
    // Listed alphabetically, so each style number must be read from the comment beside its entry
    // in the styles list above, not from the row position.
    c.categories = {
        {"<None>", "", -1, false},
        {"Clubs", "Star.png", 8},
        {"Coursework", "Deadline.png", 3},
        {"Exams", "Exam.png", 2},
        {"Parents' Evenings", "Meeting.png", 4},
        {"Public Holidays", "PublicHoliday.png", 7},
        {"School Holidays", "Holiday.png", 1},
        {"Sport", "Sport.png", 5},
        {"Term", "Term.png", 0},
        {"Trips", "Travel.png", 6},
    };
    // The last field is the default index; counted from <None> at 0 along the All list, 8 falls on
    // Term.
    c.layerSetLines = {
        "All,<None>|Clubs|Coursework|Exams|Parents' Evenings|Public Holidays|School Holidays|Sport|Term|Trips,8",
        "Exams,Exams|Coursework|Term|School Holidays,0",
    };
    // Both year views switch autoFirstDay off so that the 1 September date applies; This Term
    // keeps the automatic first day.
    c.views = {
        // The academic year starts in September, not in January.
        {"Academic Year", "School Year\nTerms, holidays and exams", "", "Exercise Book", "Academic Year", "All", false,
         CPlannerTime(2026, 9, 1)},
        {"This Term", "This Term", "", "Chalkboard", "Term Calendar", "All"},
        {"Exams and Coursework", "Exams and Coursework", "", "Exercise Book", "Academic Year", "Exams", false,
         CPlannerTime(2026, 9, 1)},
    };
    c.actions = {"buildcategories", "profileselectall All"};
    return c;
}

// No actions are set, so this template gets no Actions section.
inline ConfigDef HolidaysConfig()
{
    const ThemeLook summer {"Arial", "Arial Black", {190, 60, 20}, kWhite, {230, 120, 30}, kBlack, {255, 210, 120},
                            {255, 253, 245}, {180, 40, 20}, {255, 240, 215}, {230, 225, 215}, {170, 90, 30}};
    const std::vector<StyleDef> styles = {
        {kBlack, {250, 215, 70}},           // 0 Holidays
        {kWhite, {190, 30, 60}, true},      // 1 Public Holidays
        {kWhite, {0, 150, 115}},            // 2 Vacation
    };
    ConfigDef c;
    c.themeLines = {ThemeLine("Summer", summer, styles)};
    c.layouts = {
        {"12 Month Planner", 0},
        {"3 Month Calendar", 3, 3},
    };
    c.categories = {
        {"<None>", "", -1, false},
        {"Holidays", "Holiday.png", 0},
        {"Public Holidays", "PublicHoliday.png", 1},
        {"Vacation", "Travel.png", 2},
    };
    c.layerSetLines = {"Holidays,Holidays|Public Holidays|Vacation,0"};
    c.views = {
        {"Holidays", "Holidays\nPublic holidays and time off", "", "Summer", "12 Month Planner", "Holidays"},
        {"Three Months", "Holidays", "", "Summer", "3 Month Calendar", "Holidays"},
    };
    return c;
}

// dataFile and configFile go into the entry line unchanged, placeholders included; name also
// becomes the qualifier of the template's sections.
struct TemplateDef {
    std::string name;
    std::string description;
    std::string dataFile;
    std::string configFile;
    ConfigDef config;
};

inline std::vector<TemplateDef> Templates()
{
    // This order is the order of the entries in the file and of the qualified section groups that
    // follow them.
    return {
        {"Personal Year Planner",
         "A year planner for home and family: appointments, birthdays, bills, school, sport and holidays, "
         "with a whole-year view, a six-month calendar and a family view.",
         "$(DataDir)PlannerEvents.dat", "$(DataDir)Tavora.tv", PersonalConfig()},
        {"Business Planner",
         "A planner for work: projects, deadlines, meetings, travel, training, annual and sick leave.\n"
         "Views for the year, the project plan, the leave chart and working weeks, and a grey view for printing.",
         "$(DataDir)BusinessEvents.dat", "$(DataDir)Business.tv", BusinessConfig()},
        {"School Year",
         "An academic year from September: terms, school holidays, exams, coursework, parents' evenings, "
         "sport, trips and clubs.",
         "$(DataDir)SchoolEvents.dat", "$(DataDir)School.tv", SchoolConfig()},
        {"Holidays Calendar",
         "A plain calendar of public holidays, school holidays and vacations.",
         "$(DataDir)HolidayEvents.dat", "$(DataDir)Holidays.tv", HolidaysConfig()},
    };
}

// One entry of the "Template" section: "name","description","data file",
// "configuration file", each quoted; the description is free text and is
// escaped like the other free texts. The name is also the qualifier of the
// entry's sections, so it holds neither a comma nor a dot.
inline std::string TemplateEntryLine(const TemplateDef& t)
{
    // Only the description goes through EscapeText, which also covers the newline in the Business
    // description; name and file names are written raw between the quotes.
    return StrFormat("\"%s\",\"%s\",\"%s\",\"%s\"", t.name.c_str(), EscapeText(t.description).c_str(),
                     t.dataFile.c_str(), t.configFile.c_str()) +
           "\r\n";
}

inline std::string TemplatesText()
{
    std::string out = Header("Planner templates: the choices of the new-planner wizard.");
    // The entries come first: a qualified section is read only for the entry
    // that is selected, so the entries must be known before it.
    out += "\r\n$Section=Template\r\n";
    // Built once and used by both loops, so the entries and their section groups come out in the
    // same order.
    const std::vector<TemplateDef> templates = Templates();
    for (const TemplateDef& t : templates)
        out += TemplateEntryLine(t);
    // Each template's sections carry its name as qualifier, such as "Theme.School Year" and
    // "Layout.School Year".
    for (const TemplateDef& t : templates)
        AppendConfig(out, t.config, t.name);
    return out;
}

// ---------------------------------------------------------------- events

// Stamps every example event was made with, so that the files are the same
// on every run.
inline CPlannerTime Made()
{
    // 10:00 on 1 December 2025 serves as creation, modification and reminder-dismissed stamp of
    // every example event.
    return CPlannerTime(2025, 12, 1, 10, 0, 0);
}

// Fills every field that would otherwise depend on when the tool runs; the recurrence window
// covers the whole made day and Repeat replaces it for recurring events. An empty category list
// gives an event with no category, as for Renew passports.
inline CPlannerAppointment* NewEvent(const std::string& subject, const std::vector<std::string>& categories)
{
    auto* e = new CPlannerAppointment;
    e->m_Subject = subject;
    e->m_CategoryList = categories;
    e->m_dateCreationTime = Made();
    e->m_dateLastModificationTime = Made();
    e->m_ReminderDismissedUntil = Made();
    e->m_RecurrenceStartTime = CPlannerTime(2025, 12, 1, 0, 0, 0);
    e->m_RecurrenceEndTime = CPlannerTime(2025, 12, 1, 23, 59, 59);
    return e;
}

// Reads m_dateStart and m_dateEnd, so callers must set both first: for Days over 1 to 14 August
// 2026 the pattern runs from 1 August 00:00 to 14 August 23:59:59, with day 1 and month 8.
inline void PatternFromStart(CPlannerAppointment* e)
{
    e->m_PatternStartDate = e->m_dateStart.DateOnly();
    e->m_PatternEndDate = e->m_dateEnd.DateOnly() + CPlannerTimeSpan(0, 23, 59, 59);
    e->m_DayOfMonth = e->m_dateStart.GetDay();
    e->m_MonthOfYear = e->m_dateStart.GetMonth();
}

// A single all-day event over the days first..last.
inline CPlannerAppointment* Days(const std::string& subject, const std::vector<std::string>& categories,
                                 const CPlannerTime& first, const CPlannerTime& last)
{
    // The end is the last day plus 23:59:59, so a one-day event ends just before the next
    // midnight; first and last are not checked against each other.
    CPlannerAppointment* e = NewEvent(subject, categories);
    e->m_dateStart = first;
    e->m_dateEnd = last + CPlannerTimeSpan(0, 23, 59, 59);
    e->m_IsAllDayEvent = 1;
    PatternFromStart(e);
    return e;
}

inline CPlannerAppointment* Day(const std::string& subject, const std::vector<std::string>& categories,
                                const CPlannerTime& day)
{
    return Days(subject, categories, day, day);
}

// A single event with times.
inline CPlannerAppointment* Timed(const std::string& subject, const std::vector<std::string>& categories,
                                  const CPlannerTime& start, const CPlannerTime& end)
{
    // Start and end are taken as given, so a timed event may span days, like the three-day Trade
    // fair in BusinessEvents.
    CPlannerAppointment* e = NewEvent(subject, categories);
    e->m_dateStart = start;
    e->m_dateEnd = end;
    e->m_IsAllDayEvent = 0;
    PatternFromStart(e);
    return e;
}

// These numbers are stored unchanged in m_RecurrenceType, so changing one changes what the written
// files say.
enum RecurrenceType { DAILY = 0, WEEKLY = 1, MONTHLY = 2, MONTHLY_NTH = 3, YEARLY = 5, YEARLY_NTH = 6 };
// One bit per day from Sunday; masks combine with |, so TUE | THU is 4 + 16 = 20 and WEEKDAYS is 2
// + 4 + 8 + 16 + 32 = 62, Monday to Friday.
enum DayMask { SUN = 1, MON = 2, TUE = 4, WED = 8, THU = 16, FRI = 32, SAT = 64, WEEKDAYS = 62 };
// Used with MONTHLY_NTH and YEARLY_NTH together with a day mask, as LAST with THU for Book club or
// THIRD with SUN for Father's Day.
enum Instance { FIRST = 1, SECOND = 2, THIRD = 3, FOURTH = 4, LAST = 5 };

// A recurring event whose first occurrence starts at `first` and lasts
// `minutes` (1440 with a midnight start: all day). Without `until` it never
// ends.
inline CPlannerAppointment* Repeat(const std::string& subject, const std::vector<std::string>& categories, int type,
                                   const CPlannerTime& first, int minutes, int interval = 1, int mask = 0,
                                   int instance = 1, const CPlannerTime& until = CPlannerTime::Null())
{
    // Antibiotics, DAILY from 2 Feb 2026 08:00 for 60 minutes, is timed and its first occurrence
    // ends at 09:00; Pay credit card, 1440 minutes from midnight on 25 Jan, is all-day and ends at
    // 23:59:59.
    CPlannerAppointment* e = NewEvent(subject, categories);
    // A 1440-minute duration starting at any other time stays a timed event of 24 hours; the time
    // of day must be exactly 0.0.
    const bool allDay = minutes == 1440 && first.TimeOfDay() == 0.0;
    e->m_IsRecurring = 1;
    e->m_IsAllDayEvent = allDay ? 1 : 0;
    e->m_dateStart = first;
    e->m_dateEnd = allDay ? first + CPlannerTimeSpan(0, 23, 59, 59) : first + CPlannerTimeSpan(0, 0, minutes, 0);
    // PatternFromStart runs before the until check so that an until date can replace the pattern
    // end it set; without until the pattern end stays at the end of the first day and m_NoEndDate
    // keeps whatever the constructor gave it.
    PatternFromStart(e);
    e->m_RecurrenceType = type;
    e->m_RecurrenceDuration = minutes;
    e->m_Interval = interval;
    e->m_DayOfWeekMask = mask;
    e->m_Instance = instance;
    e->m_RecurrenceStartTime = first;
    e->m_RecurrenceEndTime = e->m_dateEnd;
    // Only a valid until date sets an end: for Antibiotics, until 11 Feb 2026 gives a pattern end
    // of 11 Feb 23:59:59.
    if (until.IsValid()) {
        e->m_NoEndDate = 0;
        e->m_PatternEndDate = until + CPlannerTimeSpan(0, 23, 59, 59);
    }
    return e;
}

// Only the flag and lead time change; the dismissed-until stamp stays at Made(). Lead times are
// minutes, so 2 * 1440 is two days and 10080 a week.
inline void Remind(CPlannerAppointment* e, int minutesBefore)
{
    e->m_ReminderSet = 1;
    e->m_ReminderMinutesBeforeStart = minutesBefore;
}

// Events are written in the order they were added, under a "Data" section with no qualifier.
inline std::string EventsSection(CExtendedObArray& events)
{
    std::string out;
    CPlannerFile::WriteSection("Data", out, 0, events);
    return out;
}

// The family's events: every kind of event a home planner meets.
inline void FamilyEvents(CExtendedObArray& ev)
{
    using T = CPlannerTime;
    // e holds each event that needs fields beyond the builder's arguments; it is finished before
    // ev.Add(e) and then reassigned to the next one.
    CPlannerAppointment* e;

    // Single events: timed, all-day, multi-day, and one next year.
    e = Timed("Dentist", {"Appointments"}, T(2026, 3, 17, 9, 30, 0), T(2026, 3, 17, 10, 15, 0));
    e->m_Location = "Smile Dental, 12 High Street";
    e->m_Body = "Bring the insurance card.\r\nAsk about the follow-up, and whether the kids can come too.";
    Remind(e, 60);
    ev.Add(e);
    e = Timed("Parents' evening", {"School"}, T(2026, 11, 12, 18, 0, 0), T(2026, 11, 12, 20, 0, 0));
    e->m_Location = "Oakfield Primary";
    Remind(e, 120);
    ev.Add(e);
    ev.Add(Day("School photos", {"School"}, T(2026, 5, 12)));
    e = Day("Renew passports", {}, T(2026, 2, 27));
    e->m_Body = "Forms from the post office; photos \"must not be older than a month\".";
    ev.Add(e);
    e = Days("Summer holiday in Cornwall", {"Holidays"}, T(2026, 8, 1), T(2026, 8, 14));
    e->m_ShortText = "Cornwall";
    e->m_Location = "St Ives, Cornwall";
    e->m_Body = "Cottage: https://example.org/cottage\r\nKey box code 4711, parking behind the house.";
    ev.Add(e);
    ev.Add(Days("Half term", {"School", "Holidays"}, T(2026, 10, 26), T(2026, 10, 30)));
    ev.Add(Days("Christmas holidays", {"School", "Holidays"}, T(2026, 12, 21), T(2027, 1, 1)));
    e = Day("Car service and MOT", {"Appointments"}, T(2026, 11, 4));
    e->m_ForceBlock = 1; // a bar although it is one day
    e->m_BlockSize = 1;
    ev.Add(e);
    e = Day("Sports day", {"Sport", "School"}, T(2026, 6, 19));
    e->m_TextStyleSource = 1; // its own style: Special
    // The 17 matches the number of text items ThemeLine writes before the styles, and 8 is
    // Special's number in PersonalStyles.
    e->m_Style = 17 + 8;
    ev.Add(e);
    e = Timed("Grandad's 80th", {"Family", "Special"}, T(2027, 4, 10, 18, 0, 0), T(2027, 4, 10, 23, 0, 0));
    e->m_Location = "The Old Mill, Ashford";
    e->m_IconName = "$(IconDir)Star.png";
    e->m_ImageStyleSource = 1;
    // 10080 minutes is 7 × 1440, one week before the start.
    Remind(e, 10080);
    ev.Add(e);
    e = Days("Camping weekend", {"Family"}, T(2027, 5, 28), T(2027, 5, 31));
    e->m_DisplayAs = 2; // text only
    ev.Add(e);
    e = Day("New Year's Day", {"Public Holidays"}, T(2026, 1, 1));
    e->m_Location = "United Kingdom";
    ev.Add(e);
    e = Day("Early May bank holiday", {"Public Holidays"}, T(2026, 5, 4));
    e->m_Location = "United Kingdom";
    ev.Add(e);

    // Recurring events, one of every kind.
    ev.Add(Repeat("Antibiotics", {"Appointments"}, DAILY, T(2026, 2, 2, 8, 0, 0), 60, 1, 0, 1, T(2026, 2, 11)));
    // DAILY with the WEEKDAYS mask: Monday to Friday at 08:15 for an hour, from 2 Sep 2026 until
    // 16 Jul 2027.
    e = Repeat("School run", {"School"}, DAILY, T(2026, 9, 2, 8, 15, 0), 60, 1, WEEKDAYS, 1, T(2027, 7, 16));
    e->m_ShortText = "Run";
    ev.Add(e);
    e = Repeat("Swimming lessons", {"Sport"}, WEEKLY, T(2026, 1, 6, 17, 30, 0), 60, 1, TUE | THU, 1, T(2026, 7, 16));
    e->m_Location = "Leisure centre, pool 2";
    Remind(e, 30);
    ev.Add(e);
    // Interval 2 with the MON mask: an all-day event every second Monday from 5 Jan 2026, with no
    // end date.
    ev.Add(Repeat("Recycling collection", {"Family"}, WEEKLY, T(2026, 1, 5), 1440, 2, MON));
    e = Repeat("Pay credit card", {"Bills"}, MONTHLY, T(2026, 1, 25), 1440);
    Remind(e, 2 * 1440);
    ev.Add(e);
    ev.Add(Repeat("Book club", {"Family"}, MONTHLY_NTH, T(2026, 1, 29, 19, 30, 0), 60, 1, THU, LAST));
    e = Repeat("Rent due", {"Bills"}, MONTHLY_NTH, T(2026, 1, 30), 1440, 1, WEEKDAYS, LAST);
    e->m_Body = "Standing order, but check the balance first.";
    ev.Add(e);
    // The yearly events start in 2025, a year before most of the other events.
    e = Repeat("Mum's birthday", {"Birthdays"}, YEARLY, T(2025, 6, 14), 1440);
    e->m_Body = "Card, flowers, and book the restaurant, the Italian one.";
    Remind(e, 7 * 1440);
    ev.Add(e);
    ev.Add(Repeat("Wedding anniversary", {"Family", "Special"}, YEARLY, T(2025, 9, 22), 1440));
    ev.Add(Repeat("Christmas Day", {"Public Holidays"}, YEARLY, T(2025, 12, 25), 1440));
    ev.Add(Repeat("Father's Day", {"Family"}, YEARLY_NTH, T(2025, 6, 15), 1440, 1, SUN, THIRD));
    ev.Add(Repeat("Summer bank holiday", {"Public Holidays"}, YEARLY_NTH, T(2025, 8, 25), 1440, 1, MON, LAST));
}

inline std::string FamilyEventsText()
{
    CExtendedObArray events;
    FamilyEvents(events);
    // This file holds only the Data section; Family.tv holds the configuration and names this file
    // in its Main section.
    return Header("Events of the example family planner Family.tv.") + EventsSection(events);
}

inline ConfigDef FamilyConfig()
{
    // Starts from the full Personal configuration, so the example carries every theme, layout,
    // layer set and view of that template.
    ConfigDef c = PersonalConfig();
    c.actions.clear(); // a planner keeps no actions
    c.views[0].title = "The Wilson Family\nHome, school and holidays";
    c.views[0].footerLeft = "Fridge copy";
    c.views[2].title = "Wilson Family and Holidays";
    return c;
}

inline std::string FamilyConfigText()
{
    std::string out = Header("Example planner: a family's year. Its events are in Family.dat beside it.");
    AppendConfig(out, FamilyConfig(), "");
    // The events file beside this one, named relative to it.
    out += "\r\n$Section=Main\r\n\"Family.dat\",1,0\r\n";
    return out;
}

// A small firm's year: projects, meetings, leave, travel.
inline void BusinessEvents(CExtendedObArray& ev)
{
    using T = CPlannerTime;
    // Same pattern as FamilyEvents: e is finished before each ev.Add(e).
    CPlannerAppointment* e;

    e = Days("Project Atlas: design", {"Projects"}, T(2026, 2, 2), T(2026, 3, 27));
    e->m_ShortText = "Atlas design";
    e->m_Body = "Scope, wireframes, sign-off by the steering group.\r\nOwner: Priya";
    ev.Add(e);
    e = Days("Project Atlas: build and test", {"Projects"}, T(2026, 4, 6), T(2026, 7, 31));
    e->m_ShortText = "Atlas build";
    ev.Add(e);
    e = Day("Atlas go-live", {"Deadlines", "Projects"}, T(2026, 8, 3));
    e->m_ForceBlock = 1;
    e->m_BlockSize = 2;
    Remind(e, 3 * 1440);
    ev.Add(e);
    e = Days("Project Borealis", {"Projects"}, T(2026, 9, 1), T(2027, 2, 26));
    e->m_Body = "Phase 1 (discovery), phase 2 (pilot); budget 120,000 EUR.";
    ev.Add(e);
    e = Timed("Tender submission", {"Deadlines"}, T(2026, 10, 16, 11, 0, 0), T(2026, 10, 16, 12, 0, 0));
    // The doubled backslashes give a body text with single backslashes, beginning with two before
    // the server name.
    e->m_Body = "Upload to the portal before noon.\r\nChecklist: \\\\server\\bids\\2026\\checklist.docx";
    Remind(e, 1440);
    ev.Add(e);
    e = Days("Client visit, Lyon", {"Travel", "Meetings"}, T(2026, 5, 18), T(2026, 5, 20));
    e->m_Location = "Lyon, France";
    ev.Add(e);
    e = Timed("Trade fair", {"Travel", "Company Events"}, T(2026, 11, 3, 8, 0, 0), T(2026, 11, 5, 18, 0, 0));
    e->m_Location = "Messe Frankfurt, Hall 4";
    ev.Add(e);
    ev.Add(Days("Annual leave: Sam", {"Annual Leave"}, T(2026, 7, 20), T(2026, 7, 31)));
    ev.Add(Days("Annual leave: Priya", {"Annual Leave"}, T(2026, 12, 21), T(2027, 1, 1)));
    ev.Add(Days("Sick: Tom", {"Sick Leave"}, T(2026, 1, 13), T(2026, 1, 14)));
    e = Timed("First aid course", {"Training"}, T(2026, 3, 10, 9, 0, 0), T(2026, 3, 10, 17, 0, 0));
    e->m_Location = "Room 2.14";
    ev.Add(e);
    e = Timed("Annual kick-off", {"Company Events"}, T(2027, 1, 12, 9, 0, 0), T(2027, 1, 13, 17, 0, 0));
    e->m_Location = "Riverside Hotel";
    e->m_IconName = "$(IconDir)Star.png";
    e->m_ImageStyleSource = 1;
    ev.Add(e);
    e = Day("Christmas Day", {"Public Holidays"}, T(2026, 12, 25));
    e->m_Location = "United Kingdom";
    ev.Add(e);
    e = Day("Boxing Day (substitute day)", {"Public Holidays"}, T(2026, 12, 28));
    e->m_Location = "United Kingdom";
    ev.Add(e);

    e = Repeat("Induction week", {"Training"}, DAILY, T(2026, 9, 7, 10, 0, 0), 120, 1, 0, 1, T(2026, 9, 11));
    ev.Add(e);
    e = Repeat("Daily stand-up", {"Meetings"}, DAILY, T(2026, 1, 5, 9, 0, 0), 60, 1, WEEKDAYS);
    e->m_ShortText = "Stand-up";
    e->m_DisplayAs = 1; // icon only
    ev.Add(e);
    e = Repeat("Team meeting", {"Meetings"}, WEEKLY, T(2026, 1, 5, 9, 30, 0), 60, 1, MON);
    e->m_Location = "Meeting room Hudson";
    Remind(e, 15);
    ev.Add(e);
    ev.Add(Repeat("Office hours", {"Meetings"}, WEEKLY, T(2026, 1, 6, 14, 0, 0), 120, 2, TUE | THU));
    // MONTHLY with interval 3 from 15 Jan 2026: the 15th of every third month, with a reminder 5 ×
    // 1440 = 7200 minutes ahead.
    e = Repeat("Quarterly report", {"Deadlines"}, MONTHLY, T(2026, 1, 15), 1440, 3);
    Remind(e, 5 * 1440);
    ev.Add(e);
    e = Repeat("Board meeting", {"Meetings"}, MONTHLY_NTH, T(2026, 1, 6, 15, 0, 0), 180, 1, TUE, FIRST);
    e->m_Body = "Agenda to the board a week before,\r\nminutes within two days.";
    ev.Add(e);
    ev.Add(Repeat("Month-end close", {"Deadlines"}, MONTHLY_NTH, T(2026, 1, 30), 1440, 1, WEEKDAYS, LAST));
    ev.Add(Repeat("Financial year end", {"Deadlines"}, YEARLY, T(2026, 3, 31), 1440));
    e = Repeat("Summer party", {"Company Events"}, YEARLY_NTH, T(2026, 7, 10, 17, 0, 0), 300, 1, FRI, SECOND);
    e->m_Location = "Roof terrace";
    ev.Add(e);
}

inline std::string BusinessText()
{
    std::string out = Header("Example planner: a small firm's year, with its events in this file.");
    // Copies the Business template configuration, clears its actions and retitles the first view,
    // as FamilyConfig does for Personal.
    ConfigDef c = BusinessConfig();
    c.actions.clear();
    c.views[0].title = "Northwind Consulting\nBusiness year";
    c.views[0].footerLeft = "Internal";
    AppendConfig(out, c, "");
    // Combined: the events follow in the "Data" section.
    out += "\r\n$Section=Main\r\n\"\",1,1\r\n";
    CExtendedObArray events;
    BusinessEvents(events);
    out += EventsSection(events);
    return out;
}

// ---------------------------------------------------------------- the files

struct ShippedFile {
    // Relative to the data folder with forward slashes; make_examples joins it to its folder with
    // std::filesystem and creates missing directories.
    const char* path; // below data/
    std::string (*make)();
};

inline const std::vector<ShippedFile>& Files()
{
    // A function-local static built on the first call and shared afterwards; only the paths and
    // function pointers are stored, and each text is built when make is called.
    static const std::vector<ShippedFile> files = {
        {"PlannerTemplates._ini", &TemplatesText},
        {"Examples/Family.tv", &FamilyConfigText},
        {"Examples/Family.dat", &FamilyEventsText},
        {"Examples/Business.tv", &BusinessText},
    };
    return files;
}

} // namespace ShippedData
