/*
 * Checks how one theme font record is read and written, and how a planner theme is built from such
 * records. A theme line holds a name, then comma-separated Name=fields items, then GrayIcons=n.
 * The tests fill a theme with ReadFromLine, or with LoadFromRecordset from a row, and compare it
 * with the exact text WriteLine produces. The expected strings therefore also describe the written
 * format. Helpers build the item and style texts a theme falls back to when a line leaves them
 * out, and round trips write, read and write again to show that nothing is lost or changed.
 */
#include "foundation/StringParser.h"
#include "planner/ADORecordset.h"
#include "planner/PlannerTheme.h"
#include "planner/ThemeFont.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Writes the object's record through the CFileObject interface, passing 0 as the second argument,
// and returns the text exactly as written, line end included.
std::string Written(const CFileObject& r)
{
    std::string out;
    r.WriteLine(out, 0);
    return out;
}

// The record line as a file reader hands it over: without its line end.
std::string LineOf(const CFileObject& r)
{
    std::string s = Written(r);
    // This check fails the test without stopping it when the CR LF ending is missing. The last two
    // characters are cut either way, so the result can be handed straight back to ReadFromLine.
    EXPECT_TRUE(s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0);
    return s.substr(0, s.size() - 2);
}

// The 17 text item names in the order a theme keeps them. Index i here is the same item as
// GetTextItem(i) and StyleIndexName(i) for 0 to 16.
const char* const kItemNames[17] = {"Title",         "Subtitle",    "Year Label",   "Month",       "Date",
                                    "Weekend",       "Day of week", "Day Content",  "Footer",      "Unused Planner",
                                    "Guide",         "Border",      "Month Divider", "Day Outline", "Year Label 2",
                                    "Tip",           "Key"};

// The default colour styles as a written theme gives them.
const char* const kDefaultStyles[40] = {
    "Style1=Arial|-120|400|0xffffff|0x2068ff|0|0",  "Style2=Arial|-120|400|0xffffff|0x00c800|0|0",
    "Style3=Arial|-120|400|0x00ffff|0xc80000|0|0",  "Style4=Arial|-120|400|0x000000|0x00c8c8|0|0",
    "Style5=Arial|-120|400|0x00ffff|0xc800c8|0|0",  "Style6=Arial|-120|400|0xffffff|0xc8c800|0|0",
    "Style7=Arial|-135|400|0xc0c0c0|0xc1f8ff|0|0",  "Style8=Arial|-135|400|0x000000|0xf7f7d7|0|0",
    "Style9=Arial|-135|400|0xc0c0c0|0xece8ff|0|0",  "Style10=Arial|-120|400|0x00d7ff|0x808000|0|0",
    "Style11=Arial|-120|400|0x00ffff|0xffa4a4|0|0", "Style12=Arial|-120|400|0xffffff|0x008b8b|0|0",
    "Style13=Arial|-120|400|0xff0000|0xffb7ff|0|0", "Style14=Arial|-120|400|0xffffff|0x2a2aa5|0|0",
    "Style15=Arial|-120|400|0x000000|0x00c9e6|0|0", "Style16=Arial|-120|400|0xc0c0c0|0x005500|0|0",
    "Style17=Arial|-120|400|0xc0c0c0|0xece8ff|0|0", "Style18=Arial|-120|400|0xd4ff7f|0x000093|0|0",
    "Style19=Arial|-120|400|0x000000|0xcaffca|0|0", "Style20=Arial|-120|400|0xffffff|0xc07b7b|0|0",
    "Style21=Arial|-120|400|0xffffff|0x1b97ad|0|0", "Style22=Arial|-120|400|0x00ffff|0xc4048f|0|0",
    "Style23=Arial|-120|400|0xffffff|0xc8c800|0|0", "Style24=Arial|-120|400|0x000000|0xc1f8ff|0|0",
    "Style25=Arial|-120|400|0x000000|0xf7f7d7|0|0", "Style26=Arial|-120|400|0x000000|0xece8ff|0|0",
    "Style27=Arial|-120|400|0xffffff|0x5f3197|0|0", "Style28=Arial|-120|400|0xffffff|0x95b612|0|0",
    "Style29=Arial|-120|400|0xffffff|0xbb710d|0|0", "Style30=Arial|-120|400|0xffffff|0x00c8c8|0|0",
    "Style31=Arial|-120|400|0xffffff|0xc800c8|0|0", "Style32=Arial|-120|400|0xffffff|0xc8c800|0|0",
    "Style33=Arial|-120|400|0xc0c0c0|0x7defff|0|0", "Style34=Arial|-120|400|0xc0c0c0|0xe6e680|0|0",
    "Style35=Arial|-120|400|0xc0c0c0|0xcfc6ff|0|0", "Style36=Arial|-120|400|0x000000|0xffffff|0|0",
    "Style37=Arial|-120|400|0xffffff|0x000000|0|0", "Style38=Arial|-120|400|0xffffff|0x7f7f7f|0|0",
    "Style39=Arial|-120|400|0xffffff|0x2068ff|0|0", "Style40=Arial|-120|400|0xffffff|0x00c800|0|0",
};

// The text item a theme ends up with when its line does not supply that item: Arial, size -120,
// weight 400, transparent 1, italic 0. Only the name varies.
std::string PlainItem(const char* name)
{
    return std::string(name) + "=Arial|-120|400|0x000000|0xffffff|1|0";
}

// Puts a comma before each of the 40 default styles, so the result can follow the last text item
// of an expected line directly.
std::string StylesText()
{
    std::string s;
    for (const char* st : kDefaultStyles)
        s += std::string(",") + st;
    return s;
}

} // namespace

// --- styles -------------------------------------------------------------

TEST(ThemeFont, ParseAndWriteForms)
{
    // Each case pairs an input text with the exact text ToText must give for it.
    struct Case
    {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        // Full form without an italic value: italic stays 0 and is written.
        {"Title=Arial|-240|700|0x000000|0xffffff|1", "Title=Arial|-240|700|0x000000|0xffffff|1|0"},
        {"Title=Arial Rounded MT Bold|-240|400|0x000000|0xffffff|1|1",
         "Title=Arial Rounded MT Bold|-240|400|0x000000|0xffffff|1|1"},
        // Colour form is written back as read.
        {"Guide=0xaaaaaa", "Guide=0xaaaaaa"},
        {"Unused Planner=0x000000|0xe7e7e7", "Unused Planner=0x000000|0xe7e7e7"},
        // A name beginning with Block is always written in full form.
        {"Block 3=0x123456", "Block 3=Arial|-140|400|0x123456|0xffffff|0|0"},
        // Four and five fields carry no name.
        {"Arial|-120|400|0x0000ff", "Undefined=Arial|-120|400|0x0000ff|0xffffff|0|0"},
        {"Verdana|-100|700|0x0000ff|0x00ff00", "Undefined=Verdana|-100|700|0x0000ff|0x00ff00|0|0"},
        // Colours not written as 0x read as 0; upper-case digits are read.
        {"X=123456|red", "X=0x000000|0x000000"},
        {"X=0x|0xABCDEF", "X=0x000000|0xabcdef"},
        {"X=0xffffffffff", "X=0xffffffff"},
        // Garbage numbers read as 0, out-of-range ones saturate.
        {"X=Arial|big|heavy|0x1|0x2|yes|no", "X=Arial|0|0|0x000001|0x000002|0|0"},
        {"X=Arial|-99999999999|99999999999|0x1|0x2|1|1", "X=Arial|-2147483648|2147483647|0x000001|0x000002|1|1"},
        // Only a name: colour form with the default text colour.
        {"Border", "Border=0x000000"},
    };
    // Each input is parsed into a fresh font, and the written text is then parsed again. The
    // written form must be a fixed point: reading it back gives the same text.
    for (const Case& c : cases) {
        // Labels any failure with the input text that caused it.
        SCOPED_TRACE(c.text);
        CThemeFont f;
        f.Parse(c.text);
        EXPECT_EQ(f.ToText(), c.written);
        CThemeFont again;
        again.Parse(f.ToText());
        EXPECT_EQ(again.ToText(), c.written);
    }
}

TEST(ThemeFont, ParseDetails)
{
    CThemeFont title;
    title.Parse("Title=Arial|-240|700|0x000000|0xffffff|1");
    EXPECT_EQ(title.m_bTransparent, 1);
    EXPECT_EQ(title.m_bItalic, 0);
    EXPECT_TRUE(title.m_bFullForm);

    // Four fields keep the name and the back colour.
    CThemeFont named("Date=0x000000|0x00ff00", 0);
    // The four-field form carries neither a name nor a back colour, so m_sName and m_crBack keep
    // what the constructor text set.
    named.Parse("Times|-120|400|0x0000ff");
    EXPECT_EQ(named.m_sName, "Date");
    EXPECT_EQ(named.m_sFace, "Times");
    EXPECT_EQ(named.m_nSize, -120);
    EXPECT_EQ(named.m_nWeight, 400);
    EXPECT_EQ(named.m_crText, 0x0000ffu);
    EXPECT_EQ(named.m_crBack, 0x00ff00u);

    CThemeFont guide;
    guide.Parse("Guide=0xaaaaaa");
    // The colour form leaves m_bFullForm false. With one colour, only the text colour is marked
    // present, which is why it is written back with a single field.
    EXPECT_FALSE(guide.m_bFullForm);
    EXPECT_TRUE(guide.m_bHasTextColour);
    EXPECT_FALSE(guide.m_bHasBackColour);

    // Blanks inside a face name stay; an empty text changes nothing.
    CThemeFont face("Year Label=Arial Black|-205|400|0xffffff|0xc55c45|1", 0);
    EXPECT_EQ(face.m_sFace, "Arial Black");
    // A copy taken before the empty Parse, so the check that follows compares against the earlier
    // state.
    const CThemeFont before = face;
    face.Parse("");
    EXPECT_EQ(face, before);

    // The transparent default applies when the text does not set it.
    EXPECT_EQ(CThemeFont("Guide=0xaaaaaa", 1).m_bTransparent, 1);
    // The second constructor argument is the transparent default, and a sixth field of 0 in the
    // text overrides it.
    EXPECT_EQ(CThemeFont("Guide=Arial|-1|1|0x0|0x0|0", 1).m_bTransparent, 0);
}

TEST(ThemeFont, FontDescription)
{
    CThemeFont f("Title=Arial|-240|800|0x000000|0xffffff|1|1", 0);
    // The points are the absolute size divided by 15: 240 / 15 = 16.
    EXPECT_EQ(f.MakeFontDescription(), (CFontDescription {"Arial", 16, 800, true}));
    f.m_nSize = -149; // integer division
    EXPECT_EQ(f.MakeFontDescription().points, 9);
    f.m_nSize = 150; // positive sizes count by their absolute value
    EXPECT_EQ(f.MakeFontDescription().points, 10);

    // SetFromFontDialog goes the other way: 12 points times -15 gives -180, and italic false is
    // stored as 0.
    f.SetFromFontDialog({"DejaVu Sans", 12, 700, false});
    EXPECT_EQ(f.m_sFace, "DejaVu Sans");
    EXPECT_EQ(f.m_nSize, -180);
    EXPECT_EQ(f.m_nWeight, 700);
    EXPECT_EQ(f.m_bItalic, 0);
    EXPECT_EQ(f.MakeFontDescription(), (CFontDescription {"DejaVu Sans", 12, 700, false}));

    // Out of range values give sane descriptions and sizes.
    f.m_nSize = INT_MIN;
    f.m_nWeight = 5000;
    // INT_MIN has no positive int counterpart, so the expected points are worked out in 64 bits:
    // 2147483648 / 15. Weight 5000 is capped at 1000.
    const CFontDescription d = f.MakeFontDescription();
    EXPECT_EQ(d.points, static_cast<int>(2147483648LL / 15));
    EXPECT_EQ(d.weight, 1000);
    // INT_MAX points would overflow when multiplied by 15. The test only asks for a negative
    // multiple of 15, and a negative weight is stored as 0.
    f.SetFromFontDialog({"A", INT_MAX, -3, true});
    EXPECT_LT(f.m_nSize, 0);
    EXPECT_EQ(f.m_nSize % 15, 0);
    EXPECT_EQ(f.m_nWeight, 0);
    f.SetFromFontDialog({"A", -4, 400, true});
    // A negative point size is stored as size 0.
    EXPECT_EQ(f.m_nSize, 0);
}

// --- themes -------------------------------------------------------------

TEST(PlannerTheme, DefaultIsLavenderAsWritten)
{
    // The full written line of a default-constructed theme: its name, the 17 text items (the last
    // two in plain default form), the 40 default styles and the grey icons flag, ended by CR LF.
    const std::string expected =
        "Lavender"
        ",Title=Arial Rounded MT Bold|-240|400|0x000000|0xffffff|1|0"
        ",Subtitle=Arial Rounded MT Bold|-120|400|0x000000|0xffffff|1|0"
        ",Year Label=Arial Black|-205|400|0xffffff|0xc55c45|1|0"
        ",Month=Andy|-195|400|0x000000|0xdbbca5|1|0"
        ",Date=Arial|-100|400|0x000000|0xebebeb|1|0"
        ",Weekend=Arial|-100|400|0x0000d2|0xf9e4e3|1|0"
        ",Day of week=Arial|-180|400|0x000000|0xdbbca5|1|0"
        ",Day Content=Arial|-140|800|0x000000|0xebebeb|1|0"
        ",Footer=Arial|-100|400|0x000000|0xffffff|1|0"
        ",Unused Planner=0x000000|0xdcb9b3"
        ",Guide=0xaaaaaa"
        ",Border=0x000000"
        ",Month Divider=0x000000"
        ",Day Outline=0x000000"
        ",Year Label 2=0x000000|0xffffff"
        "," + PlainItem("Tip") + "," + PlainItem("Key") + StylesText() + ",GrayIcons=0\r\n";
    CPlannerTheme t;
    EXPECT_EQ(t.m_sTableName, "Theme");
    EXPECT_EQ(Written(t), expected);
    // Text items read by the theme reader are transparent unless they say otherwise.
    EXPECT_EQ(t.GetTextItem(10)->m_bTransparent, 1);
}

TEST(PlannerTheme, ShadeTheme)
{
    CPlannerTheme t;
    EXPECT_TRUE(t.ReadFromLine(CPlannerTheme::ShadeLine(), 1));
    EXPECT_EQ(t.m_sName, "_Shade");
    EXPECT_TRUE(t.GetGrayIcons());
    // These ASSERTs stop the test before the indexed reads below if either count is short.
    ASSERT_EQ(t.GetTextItemCount(), 17);
    ASSERT_EQ(t.GetStyleCount(), 40);
    EXPECT_EQ(t.GetTextItem(2)->ToText(), "Year Label=Arial Black|-205|400|0x000000|0xa0a0a0|1|0");
    EXPECT_EQ(t.GetTextItem(7)->ToText(), "Day Content=Arial|-140|800|0x7f7f7f|0x666666|1|0");
    EXPECT_EQ(t.GetTextItem(14)->ToText(), "Year Label 2=0xc0c0c0|0xffffff");
    EXPECT_EQ(t.GetTextItem(15)->ToText(), PlainItem("Tip"));
    // The first nine styles are named with a blank, "Style 1" to "Style 9", which sets them apart
    // from the defaults' "Style10" and on.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(t.GetStyle(i)->ToText(), "Style " + std::to_string(i + 1) + "=Arial|-140|400|0x7f7f7f|0xe2e2e2|0|0");
    // The remaining styles come from the grey list, by position.
    EXPECT_EQ(t.GetStyle(9)->ToText(), "Style10=Arial|-140|400|0xe2e2e2|0x7f7f7f|0|0");
    EXPECT_EQ(t.GetStyle(10)->ToText(), "Style11=Arial|-140|400|0x7f7f7f|0xe2e2e2|0|0");
    EXPECT_EQ(t.GetStyle(39)->ToText(), "Style40=Arial|-140|400|0xe2e2e2|0x7f7f7f|0|0");
}

TEST(PlannerTheme, LineWithOnlyAName)
{
    CPlannerTheme t;
    // A line with only a name still gives all 17 items in plain default form and the 40 default
    // styles.
    EXPECT_TRUE(t.ReadFromLine("Mine", 1));
    EXPECT_EQ(t.m_sName, "Mine");
    std::string expected = "Mine";
    for (const char* n : kItemNames)
        expected += "," + PlainItem(n);
    expected += StylesText() + ",GrayIcons=0";
    EXPECT_EQ(LineOf(t), expected);

    // With grey icons the defaults come from the grey list.
    EXPECT_TRUE(t.ReadFromLine("Mine,GrayIcons=1", 1));
    // Reading into the same theme replaces what it held before. The grey defaults also use size
    // -140 instead of -120.
    EXPECT_EQ(t.GetStyle(0)->ToText(), "Style1=Arial|-140|400|0x7f7f7f|0xe2e2e2|0|0");
    EXPECT_EQ(t.GetStyle(1)->ToText(), "Style2=Arial|-140|400|0xe2e2e2|0x7f7f7f|0|0");
}

TEST(PlannerTheme, ItemsOutOfOrderBecomeStyles)
{
    CPlannerTheme t;
    // Text items are taken by position. Each one must carry the name expected next. Month comes
    // while Subtitle is expected, so it is kept as a style. Subtitle is then taken, and Date comes
    // while Year Label is expected, so it also becomes a style.
    EXPECT_TRUE(t.ReadFromLine("T,Title=0x000001,Month=0x000002,Subtitle=0x000003,Date=0x000004", 1));
    ASSERT_EQ(t.GetTextItemCount(), 17);
    EXPECT_EQ(t.GetTextItem(0)->ToText(), "Title=0x000001");
    // Subtitle was the item expected next, so it is still taken.
    EXPECT_EQ(t.GetTextItem(1)->ToText(), "Subtitle=0x000003");
    // Items that never arrived keep their plain defaults.
    EXPECT_EQ(t.GetTextItem(2)->ToText(), PlainItem("Year Label"));
    EXPECT_EQ(t.GetTextItem(3)->ToText(), PlainItem("Month"));
    EXPECT_EQ(t.GetTextItem(4)->ToText(), PlainItem("Date"));
    ASSERT_EQ(t.GetStyleCount(), 40);
    // Items out of order fill the style list from the front and the defaults fill the rest, so
    // index 2 still holds the third default.
    EXPECT_EQ(t.GetStyle(0)->ToText(), "Month=0x000002");
    EXPECT_EQ(t.GetStyle(1)->ToText(), "Date=0x000004");
    EXPECT_EQ(t.GetStyle(2)->ToText(), kDefaultStyles[2]);

    // Names match in any letter case; an eighteenth "Key" is a style.
    std::string line = "U";
    // All 17 names in lower case are still taken as items and keep that spelling when written. The
    // second Key has no item slot left, so it becomes style 0.
    for (const char* n : kItemNames)
        line += "," + ToLowerAscii(n) + "=0x000005";
    line += ",Key=0x000006";
    EXPECT_TRUE(t.ReadFromLine(line, 1));
    EXPECT_EQ(t.GetTextItem(16)->ToText(), "key=0x000005");
    EXPECT_EQ(t.GetStyle(0)->ToText(), "Key=0x000006");
    // The slot after it holds the default for index 1, whose name has no blank.
    EXPECT_EQ(t.GetStyle(1)->m_sName, "Style2");
}

TEST(PlannerTheme, BlockStylesAreRenamed)
{
    CPlannerTheme t;
    // Block in a style name is replaced by Style in any letter case and at any place in the name,
    // so myBLOCKy becomes myStyley. Block 3 also gains the italic field in the written form.
    EXPECT_TRUE(t.ReadFromLine("T,Block 3=Arial|-140|400|0x7f7f7f|0xe2e2e2|0,myBLOCKy=0x000001", 1));
    EXPECT_EQ(t.GetStyle(0)->m_sName, "Style 3");
    EXPECT_EQ(t.GetStyle(0)->ToText(), "Style 3=Arial|-140|400|0x7f7f7f|0xe2e2e2|0|0");
    EXPECT_EQ(t.GetStyle(1)->m_sName, "myStyley");
    // The third slot keeps its default, named Style3 with no blank, unlike the renamed "Style 3".
    EXPECT_EQ(t.GetStyle(2)->m_sName, "Style3");
}

TEST(PlannerTheme, GreyRule)
{
    struct Case
    {
        uint32_t in, out;
    };
    const Case colours[] = {
        {0x2068ff, 0xffffff}, // red level used for all three
        {0x123400, 0x343434}, // first non-zero level
        {0x560000, 0x565656},
        {0x808080, 0x808080}, // already grey
        {0x000000, 0x000000},
    };
    // Each failure message shows the input colour in hex.
    for (const Case& c : colours)
        EXPECT_EQ(CPlannerTheme::GreyColour(c.in), c.out) << std::hex << c.in;

    CPlannerTheme t;
    // The rule changes this theme's colours only because it is named Grey and read with
    // GrayIcons=1.
    EXPECT_TRUE(t.ReadFromLine("Grey,Title=Arial|-240|400|0x2068ff|0x2068ff|1,Date=0x000000|0x000000,"
                   "Block 1=Arial|-140|400|0x0000c8|0x00c800|0,GrayIcons=1",
                   1));
    // Both colours of Title, 0x2068ff, grey to white at level 255. With equal greys the text
    // becomes 255 - 255 = 0, which is black.
    EXPECT_EQ(t.GetTextItem(0)->m_crBack, 0xffffffu);
    EXPECT_EQ(t.GetTextItem(0)->m_crText, 0x000000u);
    // Equal greys: the text takes 255 minus the back level.
    EXPECT_TRUE(t.ReadFromLine("Grey,Title=0x004000|0x404040,GrayIcons=1", 1));
    // Text 0x004000 greys to level 0x40, the same as the back 0x404040, so the text gets 255 - 64
    // = 191, giving 0xbfbfbf.
    EXPECT_EQ(t.GetTextItem(0)->m_crText, 0xbfbfbfu);

    EXPECT_TRUE(t.ReadFromLine("Grey,Title=0x0000ff|0x00ff00,Key=0x00ff00,GrayIcons=1", 1));
    // 0x0000ff and 0x00ff00 both grey to level 255, so the back is white and the text becomes 255
    // - 255 = 0.
    EXPECT_EQ(t.GetTextItem(0)->ToText(), "Title=0x000000|0xffffff");
    // A style from the line is greyed too: green text on white becomes black.
    EXPECT_EQ(t.GetStyle(0)->m_sName, "Key");
    EXPECT_EQ(t.GetStyle(0)->m_crText, 0x000000u);

    // Only the theme named exactly "Grey", and only with grey icons.
    for (const char* line : {"Grey,Title=0x0000ff|0x00ff00,GrayIcons=0", "grey,Title=0x0000ff|0x00ff00,GrayIcons=1"}) {
        // Neither line changes the colours: the first has GrayIcons=0, and the second names the
        // theme in lower case.
        EXPECT_TRUE(t.ReadFromLine(line, 1));
        EXPECT_EQ(t.GetTextItem(0)->ToText(), "Title=0x0000ff|0x00ff00") << line;
    }

    // A row holds the name in a column of its own; the rule applies all the same.
    CADORecordset row;
    row.SetFieldValue("ThemeName", std::string("Grey"));
    row.SetFieldValue("ThemeList", std::string("Title=Arial|-240|400|0x2068ff|0x2068ff|1"));
    row.SetFieldValue("CategoryList", std::string());
    row.SetFieldValue("GrayIcons", 1);
    CPlannerTheme fromRow;
    // Loading takes the name from ThemeName and the items from ThemeList, then greys them just as
    // ReadFromLine does.
    ASSERT_TRUE(fromRow.LoadFromRecordset(row));
    EXPECT_EQ(fromRow.GetTextItem(0)->m_crBack, 0xffffffu);
    EXPECT_EQ(fromRow.GetTextItem(0)->m_crText, 0x000000u);
}

TEST(PlannerTheme, StyleIndexNamesAndLookup)
{
    struct Case
    {
        int index;
        const char* name;
    };
    // Indexes 0 to 16 name text items, and 17 and up name styles counted from 1. So 17 gives Style
    // 1 and 100 gives 100 - 16 = Style 84. Any negative index gives <None>.
    const Case cases[] = {{-1, "<None>"}, {-7, "<None>"}, {0, "Title"}, {7, "Day Content"},
                          {16, "Key"},    {17, "Style 1"}, {56, "Style 40"}, {100, "Style 84"}};
    for (const Case& c : cases)
        EXPECT_EQ(CPlannerTheme::StyleIndexName(c.index), c.name) << c.index;

    EXPECT_EQ(CPlannerTheme::StyleIndexFromName("day content"), 7);
    EXPECT_EQ(CPlannerTheme::StyleIndexFromName("KEY"), 16);
    // Only the 17 item names are looked up, without regard to case. A style name or the empty name
    // gives -1.
    EXPECT_EQ(CPlannerTheme::StyleIndexFromName("Style 1"), -1);
    EXPECT_EQ(CPlannerTheme::StyleIndexFromName(""), -1);

    CPlannerTheme t;
    EXPECT_EQ(t.GetItem(7), t.GetTextItem(7));
    EXPECT_EQ(t.GetItem(7)->m_sName, "Day Content");
    // GetItem(17) maps to style 0, and 56 to style 39, the last of the 40.
    EXPECT_EQ(t.GetItem(17), t.GetStyle(0));
    EXPECT_EQ(t.GetItem(56)->m_sName, "Style40");
    // Every out-of-range lookup returns the same fallback object instead of null, for negative
    // indexes, indexes past the end and the int limits alike.
    CThemeFont* fallback = &t.GetFallbackItem();
    for (int i : {-1, -2, 57, INT_MAX, INT_MIN})
        EXPECT_EQ(t.GetItem(i), fallback) << i;
    EXPECT_EQ(t.GetTextItem(17), fallback);
    EXPECT_EQ(t.GetStyle(40), fallback);
    EXPECT_EQ(t.GetStyle(-1), fallback);
}

TEST(PlannerTheme, DefaultStyleTextCycles)
{
    CPlannerTheme t;
    // The default style text puts | after the name and ends at the transparent field. Index 38
    // repeats the colours of index 0 and 39 those of index 1, while the number in the name keeps
    // counting.
    EXPECT_EQ(t.GetDefaultStyleText(0), "Style1|Arial|-120|400|0xffffff|0x2068ff|0");
    EXPECT_EQ(t.GetDefaultStyleText(37), "Style38|Arial|-120|400|0xffffff|0x7f7f7f|0");
    EXPECT_EQ(t.GetDefaultStyleText(38), "Style39|Arial|-120|400|0xffffff|0x2068ff|0");
    EXPECT_EQ(t.GetDefaultStyleText(39), "Style40|Arial|-120|400|0xffffff|0x00c800|0");
    t.SetGrayIcons(true);
    EXPECT_EQ(t.GetDefaultStyleText(2), "Style3|Arial|-140|400|0x7f7f7f|0xe2e2e2|0");
    EXPECT_EQ(t.GetDefaultStyleText(3), "Style4|Arial|-140|400|0xe2e2e2|0x7f7f7f|0");
}

TEST(PlannerTheme, SetItemsReplaceOrAppend)
{
    CPlannerTheme t;
    const CThemeFont red("Title=0x0000ff", 0);
    EXPECT_TRUE(t.SetTextItem(0, red));
    EXPECT_EQ(t.GetTextItem(0)->ToText(), "Title=0x0000ff");
    EXPECT_EQ(t.GetTextItemCount(), 17);
    // Index 40, one past the end, appends. Index 99 is far past the end and still appends, landing
    // at 41 rather than 99.
    EXPECT_TRUE(t.SetStyle(40, CThemeFont("Extra=0x00ff00", 0)));
    EXPECT_TRUE(t.SetStyle(99, CThemeFont("More=0x00ff00", 0)));
    EXPECT_EQ(t.GetStyleCount(), 42);
    EXPECT_EQ(t.GetStyle(41)->m_sName, "More");
    // A negative index is refused and the count stays the same.
    EXPECT_FALSE(t.SetStyle(-1, red));
    EXPECT_EQ(t.GetStyleCount(), 42);
}

TEST(PlannerTheme, WriteThenReadKeepsEverything)
{
    CPlannerTheme t;
    EXPECT_TRUE(t.ReadFromLine(CPlannerTheme::ShadeLine(), 1));
    t.m_sName = "Mixed Theme";
    t.GetTextItem(3)->m_bItalic = 1;
    t.GetTextItem(10)->m_crText = 0x123456;
    t.SetStyle(40, CThemeFont("Style41=Times New Roman|-300|900|0x010203|0x040506|0|1", 0));
    t.SetStyle(41, CThemeFont("Note=0x0a0b0c|0x0d0e0f", 0));

    CPlannerTheme back;
    EXPECT_TRUE(back.ReadFromLine(LineOf(t), 1));
    // CompareValues returns 0 when all values match.
    EXPECT_EQ(back.CompareValues(&t), 0);
    EXPECT_EQ(Written(back), Written(t));
    // 42 styles: the 40 from ShadeLine plus the two appended above.
    EXPECT_EQ(back.GetStyleCount(), 42);

    // Copies are deep and compare equal; a change is seen.
    CFileObject* clone = t.Clone();
    ASSERT_NE(dynamic_cast<CPlannerTheme*>(clone), nullptr);
    EXPECT_EQ(clone->CompareValues(&t), 0);
    // The change is made in the clone only. The original keeps -140 from ShadeLine, which shows
    // that styles are not shared between them.
    static_cast<CPlannerTheme*>(clone)->GetStyle(0)->m_nSize = -999;
    EXPECT_EQ(t.GetStyle(0)->m_nSize, -140);
    // A difference makes CompareValues return -1 here.
    EXPECT_EQ(clone->CompareValues(&t), -1);
    CPlannerTheme copied;
    // Copy takes a CFileObject pointer. The checks after delete show that the copy holds its own
    // values, not the clone's.
    copied.Copy(clone);
    EXPECT_EQ(copied.CompareValues(clone), 0);
    EXPECT_EQ(copied.GetStyle(0)->m_nSize, -999);
    delete clone;
    EXPECT_EQ(copied.GetStyle(0)->m_nSize, -999);
}

TEST(PlannerTheme, DatabaseRowRoundTrip)
{
    CPlannerTheme t;
    EXPECT_TRUE(t.ReadFromLine(CPlannerTheme::ShadeLine(), 1));
    t.m_sName = "Row Theme";
    t.GetStyle(5)->m_crBack = 0xabcdef;

    CADORecordset rs;
    ASSERT_TRUE(t.SaveToRecordset(rs));
    std::string items, name;
    rs.GetFieldValue("ThemeName", name);
    rs.GetFieldValue("ThemeList", items);
    EXPECT_EQ(name, "Row Theme");
    // ThemeList starts at Title with no theme name in front and ends with the plain Key item, so
    // no styles follow it.
    EXPECT_EQ(items.rfind("Title=Arial Rounded MT Bold|-240|400|0x000000|0xffffff|1|0,Subtitle=", 0), 0u);
    EXPECT_EQ(items.substr(items.size() - PlainItem("Key").size()), PlainItem("Key"));
    int gray = 0;
    rs.GetFieldValue("GrayIcons", gray);
    EXPECT_EQ(gray, 1);

    // ID is set in both the row and the theme, so the loaded m_lID matches and the full compare
    // can pass.
    rs.SetFieldValue("ID", 42);
    t.m_lID = 42;
    CPlannerTheme back;
    ASSERT_TRUE(back.LoadFromRecordset(rs));
    EXPECT_EQ(back.m_lID, 42);
    EXPECT_EQ(back.CompareValues(&t), 0);
    EXPECT_EQ(Written(back), Written(t));

    // A stored true of -1 counts as grey icons.
    rs.SetFieldValue("GrayIcons", -1);
    EXPECT_TRUE(back.LoadFromRecordset(rs));
    EXPECT_TRUE(back.GetGrayIcons());
}

TEST(PlannerTheme, BadLinesAlwaysGiveACompleteTheme)
{
    const char* const junk[] = {"",         "=",          "|||",         "GrayIcons=",     "GrayIcons=x",
                                "0x",       "Title",      "Title=|=|=|", "Block",          "a|b|c|d|e|f|g|h|i",
                                "\"q,r\"",  "(p,q)",      "Date=Arial|-99999999999999|x|0xz|0xffffffffffff|9|9",
                                "Key=0x1|0x2|0x3", " ",   "Style=Arial|-100"};
    const int nJunk = static_cast<int>(std::size(junk));
    // Lines of 0 to 300 fields. The junk index is offset by the line length, so each length mixes
    // the junk in a different order.
    for (int fields = 0; fields <= 300; ++fields) {
        std::string line;
        for (int i = 0; i < fields; ++i) {
            if (i)
                line += ",";
            // Field 0 is always Bad, so every line has the same name.
            line += i == 0 ? "Bad" : junk[(i + fields) % nJunk];
        }
        CPlannerTheme t;
        EXPECT_TRUE(t.ReadFromLine(line, 1));
        ASSERT_EQ(t.GetTextItemCount(), 17) << fields;
        // Whatever the junk, a theme has exactly 17 items and between 40 and 254 styles. Items out
        // of place add styles beyond the 40.
        ASSERT_GE(t.GetStyleCount(), 40) << fields;
        ASSERT_LE(t.GetStyleCount(), 254) << fields;
        // Whatever was read survives a write and a read.
        CPlannerTheme back;
        // The round trip must reproduce the same line even for a theme read from junk.
        EXPECT_TRUE(back.ReadFromLine(LineOf(t), 1));
        ASSERT_EQ(LineOf(back), LineOf(t)) << fields;
    }
}
