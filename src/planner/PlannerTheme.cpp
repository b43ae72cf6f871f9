/*
 * Builds, parses and stores planner themes: 17 text items at fixed positions and a list of
 * numbered styles, each a CThemeFont built from one comma-separated field. ReadFromLine is the
 * single parser. The constructor, the built-in Lavender and Shade lines and LoadFromRecordset all
 * feed text through it, and it pads every theme to 17 items and 40 styles. ToLine and JoinTexts
 * turn the lists back into text for files and rows. Index lookups fall back to m_Fallback instead
 * of returning null. The gray-icons flag picks the default style list and, for a theme named
 * "Grey", greys every colour after reading.
 */
#include "planner/PlannerTheme.h"

#include "foundation/Log.h"
#include "foundation/StringParser.h"
#include "planner/ADORecordset.h"

#include <exception>

namespace {

// Order matters here. Entry i names text item i, and ReadFromLine accepts a text item only when
// its name matches the next index in this list.
const char* const kTextItemNames[NUM_THEME_OBJECTS] = {
    "Title",          "Subtitle", "Year Label", "Month",         "Date",        "Weekend",
    "Day of week",    "Day Content", "Footer",  "Unused Planner", "Guide",      "Border",
    "Month Divider",  "Day Outline", "Year Label 2", "Tip",        "Key",
};

// What a text item missing from a theme line gets.
const char* const kPlainTextItem = "Arial|-120|400|0x000000|0xffffff|1";

// Size, text colour and back colour of one default style, turned into style text by
// DefaultColourStyles.
struct DefaultStyle
{
    int size;
    uint32_t text;
    uint32_t back;
};

// There are 38 entries, and GetDefaultStyleText cycles through them by style index.
const DefaultStyle kDefaultColourStyles[] = {
    {-120, 0xffffff, 0x2068ff}, {-120, 0xffffff, 0x00c800}, {-120, 0x00ffff, 0xc80000},
    {-120, 0x000000, 0x00c8c8}, {-120, 0x00ffff, 0xc800c8}, {-120, 0xffffff, 0xc8c800},
    {-135, 0xc0c0c0, 0xc1f8ff}, {-135, 0x000000, 0xf7f7d7}, {-135, 0xc0c0c0, 0xece8ff},
    {-120, 0x00d7ff, 0x808000}, {-120, 0x00ffff, 0xffa4a4}, {-120, 0xffffff, 0x008b8b},
    {-120, 0xff0000, 0xffb7ff}, {-120, 0xffffff, 0x2a2aa5}, {-120, 0x000000, 0x00c9e6},
    {-120, 0xc0c0c0, 0x005500}, {-120, 0xc0c0c0, 0xece8ff}, {-120, 0xd4ff7f, 0x000093},
    {-120, 0x000000, 0xcaffca}, {-120, 0xffffff, 0xc07b7b}, {-120, 0xffffff, 0x1b97ad},
    {-120, 0x00ffff, 0xc4048f}, {-120, 0xffffff, 0xc8c800}, {-120, 0x000000, 0xc1f8ff},
    {-120, 0x000000, 0xf7f7d7}, {-120, 0x000000, 0xece8ff}, {-120, 0xffffff, 0x5f3197},
    {-120, 0xffffff, 0x95b612}, {-120, 0xffffff, 0xbb710d}, {-120, 0xffffff, 0x00c8c8},
    {-120, 0xffffff, 0xc800c8}, {-120, 0xffffff, 0xc8c800}, {-120, 0xc0c0c0, 0x7defff},
    {-120, 0xc0c0c0, 0xe6e680}, {-120, 0xc0c0c0, 0xcfc6ff}, {-120, 0x000000, 0xffffff},
    {-120, 0xffffff, 0x000000}, {-120, 0xffffff, 0x7f7f7f},
};

struct NamedItem
{
    const char* name;
    const char* value;
};

// Produces "name,Item=value,...,GrayIcons=g", the same layout ToLine writes, so built-in themes
// are read by ReadFromLine like stored ones.
std::string BuildLine(const char* name, const NamedItem* items, size_t count, int grayIcons)
{
    std::string line = name;
    for (size_t i = 0; i < count; ++i) {
        line += ",";
        line += items[i].name;
        line += "=";
        line += items[i].value;
    }
    line += StrFormat(",GrayIcons=%d", grayIcons);
    return line;
}

// Lists 15 of the 17 text items. When read, Tip, Key and all 40 styles come from the defaults.
const NamedItem kLavender[] = {
    {"Title", "Arial Rounded MT Bold|-240|400|0x000000|0xffffff|1"},
    {"Subtitle", "Arial Rounded MT Bold|-120|400|0x000000|0xffffff|1"},
    {"Year Label", "Arial Black|-205|400|0xffffff|0xc55c45|1"},
    {"Month", "Andy|-195|400|0x000000|0xdbbca5|1"},
    {"Date", "Arial|-100|400|0x000000|0xebebeb|1"},
    {"Weekend", "Arial|-100|400|0x0000d2|0xf9e4e3|1"},
    {"Day of week", "Arial|-180|400|0x000000|0xdbbca5|1"},
    {"Day Content", "Arial|-140|800|0x000000|0xebebeb|1"},
    {"Footer", "Arial|-100|400|0x000000|0xffffff|1"},
    {"Unused Planner", "0x000000|0xdcb9b3"},
    {"Guide", "0xaaaaaa"},
    {"Border", "0x000000"},
    {"Month Divider", "0x000000"},
    {"Day Outline", "0x000000"},
    {"Year Label 2", "0x000000|0xffffff"},
};

// The Block entries become styles 1 to 9, renamed "Style 1" and so on by RenameBlock. With gray
// icons set, styles 10 to 40 come from the grey defaults.
const NamedItem kShade[] = {
    {"Title", "Arial Rounded MT Bold|-240|400|0x000000|0xffffff|1"},
    {"Subtitle", "Arial Rounded MT Bold|-120|400|0x000000|0xffffff|1"},
    {"Year Label", "Arial Black|-205|400|0x000000|0xa0a0a0|1"},
    {"Month", "Andy|-195|400|0x000000|0xdcdcdc|1"},
    {"Date", "Arial|-100|400|0x7f7f7f|0xe5e5e5|1"},
    {"Weekend", "Arial|-100|400|0x646464|0xd3d3d3|1"},
    {"Day of week", "Arial|-180|400|0x7f7f7f|0xdcdcdc|1"},
    {"Day Content", "Arial|-140|800|0x7f7f7f|0x666666|1"},
    {"Footer", "Arial|-100|400|0x000000|0xffffff|1"},
    {"Unused Planner", "0x000000|0xe7e7e7"},
    {"Guide", "0xaaaaaa"},
    {"Border", "0x7f7f7f"},
    {"Month Divider", "0x000000"},
    {"Day Outline", "0x7f7f7f"},
    {"Year Label 2", "0xc0c0c0|0xffffff"},
    {"Block 1", "Arial|-140|400|0x7f7f7f|0xe2e2e2|0"},
    {"Block 2", "Arial|-140|400|0x7f7f7f|0xe2e2e2|0"},
    {"Block 3", "Arial|-140|400|0x7f7f7f|0xe2e2e2|0"},
    {"Block 4", "Arial|-140|400|0x7f7f7f|0xe2e2e2|0"},
    {"Block 5", "Arial|-140|400|0x7f7f7f|0xe2e2e2|0"},
    {"Block 6", "Arial|-140|400|0x7f7f7f|0xe2e2e2|0"},
    {"Block 7", "Arial|-140|400|0x7f7f7f|0xe2e2e2|0"},
    {"Block 8", "Arial|-140|400|0x7f7f7f|0xe2e2e2|0"},
    {"Block 9", "Arial|-140|400|0x7f7f7f|0xe2e2e2|0"},
};

// Replaces the first "Block" (any letter case) in a style name by "Style".
void RenameBlock(std::string& name)
{
    // The match is found in a lowered copy and replaced at the same index in the original, which
    // relies on lowering keeping the length. For example, "myBlock 2" becomes "myStyle 2".
    const std::string lower = ToLowerAscii(name);
    const size_t at = lower.find("block");
    if (at != std::string::npos)
        name.replace(at, 5, "Style");
}

} // namespace

const std::vector<std::string>& CPlannerTheme::DefaultColourStyles()
{
    // Built once on first call as a function-local static and shared by every theme.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> v;
        for (const DefaultStyle& d : kDefaultColourStyles)
            v.push_back(StrFormat("Arial|%d|400|0x%06x|0x%06x|0", d.size, d.text, d.back));
        return v;
    }();
    return list;
}

const std::vector<std::string>& CPlannerTheme::DefaultGreyStyles()
{
    static const std::vector<std::string> list = {
        "Arial|-140|400|0x7f7f7f|0xe2e2e2|0",
        "Arial|-140|400|0xe2e2e2|0x7f7f7f|0",
    };
    return list;
}

const std::string& CPlannerTheme::LavenderLine()
{
    // Built once on first call. The theme takes the name "Lavender" from the line's first field.
    static const std::string line = BuildLine("Lavender", kLavender, std::size(kLavender), 0);
    return line;
}

const std::string& CPlannerTheme::ShadeLine()
{
    static const std::string line = BuildLine("_Shade", kShade, std::size(kShade), 1);
    return line;
}

// m_bGrayIcons is already 0 here, and the Lavender line also writes GrayIcons=0, so its styles are
// padded from the colour list.
CPlannerTheme::CPlannerTheme() : CFileObject("Theme")
{
    // Any line gives a complete theme; the built-in one reads as it is.
    (void)ReadFromLine(LavenderLine(), 1);
}

CPlannerTheme::CPlannerTheme(const CPlannerTheme& other) : CFileObject(other)
{
    // CFileObject's copy handles the common fields. The item lists are copied deep, so two themes
    // never share CThemeFont objects.
    CopyItems(other);
}

CPlannerTheme& CPlannerTheme::operator=(const CPlannerTheme& other)
{
    if (this != &other) {
        CFileObject::operator=(other);
        CopyItems(other);
    }
    return *this;
}

void CPlannerTheme::CopyItems(const CPlannerTheme& other)
{
    // Both lists are cleared first so repeated assignment does not append. Null entries stay null,
    // so positions match the source.
    m_TextItems.RemoveAll(true);
    m_Styles.RemoveAll(true);
    for (CThemeFont* f : other.m_TextItems)
        m_TextItems.Add(f ? new CThemeFont(*f) : nullptr);
    for (CThemeFont* f : other.m_Styles)
        m_Styles.Add(f ? new CThemeFont(*f) : nullptr);
    m_bGrayIcons = other.m_bGrayIcons;
    m_Fallback = other.m_Fallback;
}

const char* CPlannerTheme::TextItemName(int i)
{
    if (i < 0 || i >= NUM_THEME_OBJECTS)
        return "";
    return kTextItemNames[i];
}

std::string CPlannerTheme::StyleIndexName(int styleIndex)
{
    if (styleIndex < 0)
        return "<None>";
    if (styleIndex < NUM_THEME_OBJECTS)
        return kTextItemNames[styleIndex];
    // Combined index 17 gives "Style 1" and 18 gives "Style 2". The name is computed, not looked
    // up in the theme's styles.
    return StrFormat("Style %d", styleIndex - NUM_THEME_OBJECTS + 1);
}

int CPlannerTheme::StyleIndexFromName(const std::string& name)
{
    // Only text item names are found. A style name such as "Style 3" gives -1.
    for (int i = 0; i < NUM_THEME_OBJECTS; ++i)
        if (EqualsNoCase(name, kTextItemNames[i]))
            return i;
    return -1;
}

std::string CPlannerTheme::GetDefaultStyleText(int i) const
{
    const std::vector<std::string>& list = m_bGrayIcons ? DefaultGreyStyles() : DefaultColourStyles();
    const int n = static_cast<int>(list.size());
    // Wraps i into the list, negative values included. With the 2 grey entries, i 9 takes entry 1
    // and gives "Style10|" followed by that entry. With the 38 colour entries, i 38 takes entry 0.
    const int at = ((i % n) + n) % n;
    return StrFormat("Style%d|%s", i + 1, list[static_cast<size_t>(at)].c_str());
}

CThemeFont* CPlannerTheme::GetTextItem(int i) const
{
    // The const_cast hands out the member fallback as writable from a const method. Writing
    // through the returned pointer changes the fallback for every later lookup.
    if (i < 0 || i >= m_TextItems.GetSize() || m_TextItems[i] == nullptr)
        return const_cast<CThemeFont*>(&m_Fallback);
    return m_TextItems[i];
}

CThemeFont* CPlannerTheme::GetStyle(int i) const
{
    if (i < 0 || i >= m_Styles.GetSize() || m_Styles[i] == nullptr)
        return const_cast<CThemeFont*>(&m_Fallback);
    return m_Styles[i];
}

CThemeFont* CPlannerTheme::GetItem(int styleIndex) const
{
    if (styleIndex < 0)
        return const_cast<CThemeFont*>(&m_Fallback);
    if (styleIndex < NUM_THEME_OBJECTS)
        return GetTextItem(styleIndex);
    // Combined index 17 maps to style 0.
    return GetStyle(styleIndex - NUM_THEME_OBJECTS);
}

namespace {
// The old entry at i is deleted before the copy takes its place. An i past the end appends at the
// end, not at i: with 40 styles, SetStyle(50, s) puts s at index 40.
bool SetEntry(CTypedPtrArray<CThemeFont>& list, int i, const CThemeFont& style)
{
    if (i < 0)
        return false;
    if (i < list.GetSize()) {
        delete list[i];
        list.SetAt(i, new CThemeFont(style));
    } else {
        list.Add(new CThemeFont(style));
    }
    return true;
}
} // namespace

bool CPlannerTheme::SetTextItem(int i, const CThemeFont& style)
{
    return SetEntry(m_TextItems, i, style);
}

bool CPlannerTheme::SetStyle(int i, const CThemeFont& style)
{
    return SetEntry(m_Styles, i, style);
}

uint32_t CPlannerTheme::GreyColour(uint32_t colour)
{
    // Red is the low byte, then green, then blue. Any bits above them survive only when the colour
    // is already grey.
    const uint32_t r = colour & 0xff;
    const uint32_t g = (colour >> 8) & 0xff;
    const uint32_t b = (colour >> 16) & 0xff;
    if (r == g && g == b)
        return colour;
    // The grey level is the first non-zero channel, red first. For example, 0x003080 has red 0x80
    // and becomes 0x808080.
    const uint32_t level = r ? r : g ? g : b ? b : 200;
    return level * 0x010101u;
}

void CPlannerTheme::GreyStyle(CThemeFont& style)
{
    style.m_crBack = GreyColour(style.m_crBack);
    style.m_crText = GreyColour(style.m_crText);
    // When text and back grey to the same level, the text takes the inverse level so the two stay
    // distinct. A back of 0x404040 gives text 0xbfbfbf.
    if (style.m_crText == style.m_crBack)
        style.m_crText = (255u - (style.m_crBack & 0xff)) * 0x010101u;
}

void CPlannerTheme::GreyAll()
{
    for (CThemeFont* f : m_TextItems)
        if (f)
            GreyStyle(*f);
    for (CThemeFont* f : m_Styles)
        if (f)
            GreyStyle(*f);
}

bool CPlannerTheme::ReadFromLine(const std::string& line, int formatVersion)
{
    (void)formatVersion;
    CStringParser p(line);
    // Fields are split at commas, so no item value can hold one.
    const int n = p.Split(",");
    if (n > 0)
        m_sName = p.GetField(0);
    m_TextItems.RemoveAll(true);
    m_Styles.RemoveAll(true);
    // m_bGrayIcons is not reset, so a line without GrayIcons= keeps the current flag. The padding
    // below uses that flag to choose the default style list.
    for (int i = 1; i < n; ++i) {
        const std::string field = p.GetField(i);
        if (field.empty())
            continue;
        // The flag field may stand anywhere after the name; 10 is the length of "GrayIcons=". Its
        // number is kept as read, so 2 is stored as 2 and still counts as set.
        if (field.rfind("GrayIcons=", 0) == 0) {
            m_bGrayIcons = AtoI(field.substr(10));
            continue;
        }
        auto* f = new CThemeFont(field, 1);
        const int next = m_TextItems.GetSize();
        // A field becomes a text item only when its name matches the next expected one, so items
        // must come in table order. An item out of order, or any field after the 17th item,
        // becomes a style. With "T,Subtitle=...", Subtitle lands in the styles and all 17 text
        // items are padded.
        if (next < NUM_THEME_OBJECTS && EqualsNoCase(f->m_sName, kTextItemNames[next])) {
            m_TextItems.Add(f);
        } else {
            RenameBlock(f->m_sName);
            m_Styles.Add(f);
        }
    }
    // Padding gives every theme 17 text items and at least 40 styles. Styles beyond 40 taken from
    // the line are kept.
    while (m_TextItems.GetSize() < NUM_THEME_OBJECTS) {
        const char* name = kTextItemNames[m_TextItems.GetSize()];
        m_TextItems.Add(new CThemeFont(StrFormat("%s=%s", name, kPlainTextItem), 1));
    }
    while (m_Styles.GetSize() < NUM_THEME_STYLES)
        m_Styles.Add(new CThemeFont(GetDefaultStyleText(m_Styles.GetSize()), 1));
    // Greying runs after padding, so default items and styles are greyed too. Any line is
    // accepted.
    if (m_bGrayIcons && m_sName == "Grey")
        GreyAll();
    return true;
}

std::string CPlannerTheme::JoinTexts(const CTypedPtrArray<CThemeFont>& list)
{
    std::string s;
    bool first = true;
    // Null entries are skipped without leaving an empty field.
    for (CThemeFont* f : list) {
        if (!f)
            continue;
        if (!first)
            s += ",";
        s += f->ToText();
        first = false;
    }
    return s;
}

std::string CPlannerTheme::ToLine() const
{
    // Writes the name, each non-null text item and style, then GrayIcons, which is the layout
    // ReadFromLine reads back.
    std::string line = m_sName;
    for (CThemeFont* f : m_TextItems)
        if (f)
            line += "," + f->ToText();
    for (CThemeFont* f : m_Styles)
        if (f)
            line += "," + f->ToText();
    line += StrFormat(",GrayIcons=%d", m_bGrayIcons);
    return line;
}

void CPlannerTheme::WriteLine(std::string& out, int flag) const
{
    (void)flag;
    out += ToLine();
    out += kPlannerLineEnd;
}

bool CPlannerTheme::LoadFromRecordset(CADORecordset& rs)
{
    try {
        long long id = -1;
        // A row whose ID does not read leaves -1.
        rs.GetFieldValue("ID", id, -1LL);
        m_lID = id;
        std::string name, items, styles;
        // A NULL or unreadable name column falls back to the theme's current name.
        rs.GetFieldValue("ThemeName", name, m_sName);
        rs.GetFieldValue("ThemeList", items);
        rs.GetFieldValue("CategoryList", styles);
        int gray = 0;
        // The yes/no value goes into the line, so the flag is set before ReadFromLine chooses the
        // default style list.
        rs.GetYesNo("GrayIcons", gray, 0);
        // The name has its own column and may hold commas; only the items
        // go through the line parser.
        // Any line gives a complete theme (missing items take their defaults).
        (void)ReadFromLine("x," + items + "," + styles + "," + StrFormat("GrayIcons=%d", gray), 1);
        m_sName = name;
        // The line read above had a stand-in name, so the grey rule is
        // applied here with the real one.
        if (m_bGrayIcons && m_sName == "Grey")
            GreyAll();
        return true;
    } catch (const std::exception&) {
        // Any std::exception from the recordset is logged with file and line and gives false. The
        // ID may already have been changed by then.
        CLog::Instance().Write("Error: %s %d\n", __FILE__, __LINE__);
        return false;
    }
}

bool CPlannerTheme::SaveToRecordset(CADORecordset& rs) const
{
    try {
        // The ID column is not written. Text items and styles go to separate columns, which
        // LoadFromRecordset joins back into one line.
        rs.SetFieldValue("ThemeName", m_sName);
        rs.SetFieldValue("ThemeList", JoinTexts(m_TextItems));
        rs.SetFieldValue("CategoryList", JoinTexts(m_Styles));
        rs.SetFieldValue("GrayIcons", static_cast<int>(m_bGrayIcons));
        return true;
    } catch (const std::exception&) {
        CLog::Instance().Write("Error: %s %d\n", __FILE__, __LINE__);
        return false;
    }
}

CFileObject* CPlannerTheme::Copy(const CFileObject* other)
{
    // A null source, a source that is not a theme, or this theme itself only goes through
    // CopyBase.
    auto* o = dynamic_cast<const CPlannerTheme*>(other);
    if (o == nullptr || o == this) {
        CopyBase(other);
        return this;
    }
    CopyBase(o);
    CopyItems(*o);
    return this;
}

CFileObject* CPlannerTheme::Clone() const
{
    return new CPlannerTheme(*this);
}

int CPlannerTheme::CompareValues(const CFileObject* other) const
{
    // There is no ordering, only equal (0) or not (-1).
    if (CFileObject::CompareValues(other) != 0)
        return -1;
    auto* o = dynamic_cast<const CPlannerTheme*>(other);
    if (o == nullptr)
        return -1;
    // Comparing whole lines covers the name, every item, every style and the flag. Null entries do
    // not count, since ToLine skips them.
    return ToLine() == o->ToLine() ? 0 : -1;
}
