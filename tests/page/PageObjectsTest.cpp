// Drawing objects and the page's text services: fonts by text type, the
// multi-line text rules, labels that decide not to draw, drag offsets, hit
// parts, styles by object type, zoom requests and the measuring context.

#include "PageWorld.h"
#include "TaggedImage.h"

#include "common/GermanLocale.h"
#include "foundation/Assert.h"
#include "foundation/Watch.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<std::string> TextOuts(const CRecordDC& rec)
{
    std::vector<std::string> out;
    for (const std::string& l : rec.Calls())
        if (l.rfind("TextOut ", 0) == 0)
            out.push_back(l);
    return out;
}

// The text after the "h <height> " part of a recorded TextOut.
std::string Text(const std::string& line)
{
    size_t h = line.find(" h ");
    return line.substr(line.find(' ', h + 3) + 1);
}

TEST(PageTextServices, TextTurnsWithTheSlots)
{
    struct Case { bool planner; bool columns; bool rotated; };
    for (Case c : {Case {true, false, true}, {true, true, false}, {false, false, false}, {false, true, true}}) {
        PageWorld w;
        w.layout->m_bPlannerView = c.planner;
        w.layout->m_bMonthsAsColumns = c.columns;
        EXPECT_EQ(w.page.IsTextRotated(), c.rotated);
        EXPECT_EQ(w.page.IsMonthsAsColumns(), c.columns);
        CDCFont f;
        EXPECT_EQ(w.page.SelectStyleFont(w.dc, TEXT_TYPE_DAY_CONTENT, f, false, 1.0), c.rotated ? 270 : 0);
        EXPECT_EQ(f.escapement, c.rotated ? 2700 : 0);
        // The flip turns event text the other way, in the planner arrangement only.
        EXPECT_EQ(w.page.SelectStyleFont(w.dc, TEXT_TYPE_DAY_CONTENT, f, true, 1.0),
                  (c.planner ? !c.rotated : c.rotated) ? 270 : 0);
        EXPECT_EQ(w.page.SelectStyleFont(w.dc, TEXT_TYPE_MONTH, f, false, 1.0), c.columns ? 0 : 270);
        EXPECT_EQ(w.page.SelectStyleFont(w.dc, TEXT_TYPE_DAY_OF_WEEK, f, false, 1.0),
                  (c.planner ? !c.columns : c.columns) ? 270 : 0);
        EXPECT_EQ(w.page.SelectStyleFont(w.dc, TEXT_TYPE_TITLE, f, false, 1.0), 0);
    }
}

TEST(PageTextServices, FontSizesFollowTheDivisorAndTheViewsScale)
{
    PageWorld w;
    w.view->m_fFontScale = 1.5f;
    w.Build(10);
    CDCFont f;
    w.page.SelectStyleFont(w.dc, TEXT_TYPE_TITLE, f, false, 1.0);
    EXPECT_EQ(f.height, static_cast<int>(w.page.Style(TEXT_TYPE_TITLE).m_nSize / 10.0));
    w.page.SelectStyleFont(w.dc, TEXT_TYPE_FIRST_STYLE + 2, f, false, 1.0);
    EXPECT_EQ(f.height, static_cast<int>(w.page.Style(TEXT_TYPE_FIRST_STYLE + 2).m_nSize * 1.5 / 10));
    EXPECT_EQ(f.face, w.page.Style(TEXT_TYPE_FIRST_STYLE + 2).m_sFace);
    w.page.SelectStyleFont(w.dc, TEXT_TYPE_KEY, f, false, 2.0);
    EXPECT_EQ(f.height, static_cast<int>(w.page.Style(TEXT_TYPE_KEY).m_nSize * 1.5 / 10));

    // The tip font is Arial, 14 pixels, whatever the theme.
    w.page.SetDeviceScale(1.5f, 1.5f);
    EXPECT_EQ(w.page.SelectStyleFont(w.dc, TEXT_TYPE_TIP, f, false, 1.0), 0);
    EXPECT_EQ(f.face, "Arial");
    EXPECT_EQ(f.height, 21);
    EXPECT_EQ(f.weight, 400);

    // A text type below 17 that is no theme object is reported and styled as
    // a category; the theme objects styled like categories are not.
    const long reports = TvAssertCount();
    w.page.SelectStyleFont(w.dc, -5, f, false, 1.0);
    EXPECT_EQ(TvAssertCount(), reports + 1);
    for (int type : {5, 9, 10, 11, 12, 13, 14, -1, 17, 40})
        w.page.SelectStyleFont(w.dc, type, f, false, 1.0);
    EXPECT_EQ(TvAssertCount(), reports + 1);
    w.page.SelectStyleFont(w.dc, TEXT_TYPE_GUIDE, f, false, 2.0);
    EXPECT_EQ(f.height, static_cast<int>(w.page.Style(TEXT_TYPE_GUIDE).m_nSize * 1.5 * 2.0 / 10));
}

TEST(PageTextServices, MeasuringContextRule)
{
    EXPECT_EQ(CMeasureDC::FixedExtent(-14, 4), (CPageSize {28, 14}));
    EXPECT_EQ(CMeasureDC::FixedExtent(15, 2), (CPageSize {16, 15}));
    EXPECT_EQ(CMeasureDC::FixedExtent(-14, 0), (CPageSize {0, 0}));
    PageWorld w;
    w.Build();
    const int h = std::abs(static_cast<int>(w.page.Style(TEXT_TYPE_DAY_OF_WEEK).m_nSize / 10.0));
    EXPECT_EQ(w.page.MeasureText(w.dc, TEXT_TYPE_DAY_OF_WEEK, "Wed ", 1.1, 1.1),
              (CPageSize {static_cast<int>(4 * ((h + 1) / 2) * 1.1), static_cast<int>(h * 1.1)}));
    EXPECT_EQ(w.page.MeasureText(w.dc, TEXT_TYPE_TITLE, "\xc3\xa9t\xc3\xa9", 1, 1).cx,
              3 * ((std::abs(static_cast<int>(w.page.Style(0).m_nSize / 10.0)) + 1) / 2));
}

// The measuring context counts how much of a text fits instead of measuring
// after every character; it must keep exactly what that search keeps, for
// whole UTF-8 characters, stray continuation bytes, fonts of any height and
// room that is negative, none, short or ample.
TEST(PageTextServices, MeasuringContextFitsTextAsTheSearchDoes)
{
    const std::string texts[] = {"",
                                 "W",
                                 "Board meeting with the regional directors",
                                 "9:05am Caf\xc3\xa9 r\xc3\xa9union",
                                 "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac x",
                                 "\x80\x80lead",
                                 "trail\x80\x80",
                                 "\xf0\x9f\x8e\x82 Birthday",
                                 "\x80"};
    CMeasureDC dc;
    int checked = 0;
    for (int height : {0, 1, 2, 7, -14, 15, -100}) {
        CDCFont font;
        font.height = height;
        dc.SelectFont(font);
        for (const std::string& text : texts)
            for (int avail = -3; avail <= 240; ++avail) {
                bool fastCut = false, searchCut = false;
                const std::string fast = dc.FitText(text, avail, fastCut);
                const std::string search = dc.CPlannerDC::FitText(text, avail, searchCut);
                ASSERT_EQ(fast, search) << "height " << height << " avail " << avail << " text " << text;
                ASSERT_EQ(fastCut, searchCut) << "height " << height << " avail " << avail << " text " << text;
                checked += fastCut ? 1 : 0;
            }
    }
    EXPECT_GT(checked, 1000);  // most cases do cut
}

TEST(PageText, LinesAndFontSwitches)
{
    PageWorld w;
    w.Build();
    const int title = std::abs(static_cast<int>(w.page.Style(TEXT_TYPE_TITLE).m_nSize / 10.0));
    const int sub = std::abs(static_cast<int>(w.page.Style(TEXT_TYPE_SUBTITLE).m_nSize / 10.0));
    CTextObject t(&w.page, PLANNER_OBJECT_TITLE_LEFT, TEXT_TYPE_TITLE, 0, ALIGN_LEFT | ALIGN_TOP,
                  "Title\r\n<font=SubTitle>Sub Title");
    t.SetRect(CPageRect(10, 100, 500, 100));
    CRecordDC rec;
    const CPageSize s = t.DrawText(rec);
    EXPECT_EQ(s.cy, title + sub);
    const auto outs = TextOuts(rec);
    ASSERT_EQ(outs.size(), 2u);
    EXPECT_EQ(outs[0].rfind("TextOut 10 100 ", 0), 0u) << outs[0];
    EXPECT_EQ(outs[1].rfind("TextOut 10 " + std::to_string(100 - title) + " ", 0), 0u) << outs[1];
    EXPECT_EQ(Text(outs[0]), "Title");
    EXPECT_EQ(Text(outs[1]), "Sub Title");
    EXPECT_NE(outs[1].find(" h " + std::to_string(w.page.Style(TEXT_TYPE_SUBTITLE).m_nSize / 10) + " "),
              std::string::npos);

    for (const char* text : {"a\r\nb", "a\n\rb", "a\n\nb", "a\rb"}) {
        CTextObject o(&w.page, 4, TEXT_TYPE_TITLE, 0, 0, text);
        CRecordDC r;
        EXPECT_EQ(o.DrawText(r).cy, 2 * title) << text;
        EXPECT_EQ(TextOuts(r).size(), 2u) << text;
    }
    // An unknown style keeps the font; the prefix still goes.
    CTextObject u(&w.page, 4, TEXT_TYPE_TITLE, 0, 0, "<font=Nothing>Plain");
    CRecordDC r;
    EXPECT_EQ(u.DrawText(r).cy, title);
    ASSERT_EQ(TextOuts(r).size(), 1u);
    EXPECT_EQ(Text(TextOuts(r)[0]), "Plain");
    // Measure-only draws nothing; FitHeight and FitHeightUp size the box.
    CRecordDC quiet;
    t.FitHeight(quiet, 0);
    EXPECT_TRUE(TextOuts(quiet).empty());
    EXPECT_EQ(t.GetRect(false).bottom, 100 - title - sub);
    t.FitHeightUp(quiet, 7);
    EXPECT_EQ(t.GetRect(false).top, t.GetRect(false).bottom + 7);
}

TEST(PageText, AlignmentPicksTheReferencePoint)
{
    PageWorld w;
    w.Build();  // planner, months as columns: Month text is not turned
    struct Case { int align; int x; int y; };
    const CPageRect box(100, 50, 300, 10);
    for (Case c : {Case {ALIGN_LEFT | ALIGN_TOP, 100, 50}, {ALIGN_RIGHT, 300, 50}, {ALIGN_CENTRE, 200, 50},
                   {ALIGN_CENTRE | ALIGN_BOTTOM, 200, 10}}) {
        CTextObject t(&w.page, 4, TEXT_TYPE_TITLE, 0, c.align, "x");
        t.SetRect(box);
        CRecordDC rec;
        t.DrawText(rec);
        EXPECT_EQ(TextOuts(rec)[0].rfind("TextOut " + std::to_string(c.x) + " " + std::to_string(c.y) + " ", 0), 0u)
            << c.align;
    }
    // Turned text (Month with months as rows): centre moves y, bottom moves x.
    PageWorld rows;
    rows.layout->m_bMonthsAsColumns = 0;
    rows.Build();
    CTextObject t(&rows.page, 16, TEXT_TYPE_MONTH, 0, ALIGN_CENTRE | ALIGN_BOTTOM, "x");
    t.SetRect(box);
    CRecordDC rec;
    t.DrawText(rec);
    EXPECT_EQ(TextOuts(rec)[0].rfind("TextOut 300 30 ", 0), 0u) << TextOuts(rec)[0];
}

TEST(PageLabels, HiddenDaysAndShortMonths)
{
    for (bool planner : {true, false}) {
        PageWorld w;
        w.layout->m_bPlannerView = planner;
        w.layout->m_bDayHidden = {0, 1, 0, 0, 0, 0, 0};  // Monday, the start day
        w.Build();
        auto* label = dynamic_cast<CDayLabel*>(w.page.m_DayLabels.GetAt(0));
        ASSERT_TRUE(label && label->m_bHidden);
        CRecordDC rec;
        label->Draw(rec, 0);
        if (planner) {
            EXPECT_TRUE(TextOuts(rec).empty());
        } else {
            ASSERT_EQ(TextOuts(rec).size(), 1u);
            EXPECT_EQ(Text(TextOuts(rec)[0]), "M ");  // centred: no leading blank
        }
        auto* shown = dynamic_cast<CDayLabel*>(w.page.m_DayLabels.GetAt(2));
        EXPECT_EQ(shown->DisplayText(), planner ? "Tue " : "Tue ");
    }
    PageWorld w;
    w.Build();
    CMonthLabel wide(&w.page, CPlannerTime(2024, 9, 1), CPageRect(0, 0, 400, -20), 0, ALIGN_CENTRE, "September");
    CMonthLabel narrow(&w.page, CPlannerTime(2024, 9, 1), CPageRect(0, 0, 20, -20), 0, ALIGN_CENTRE, "September");
    CRecordDC a, b;
    wide.Draw(a, 0);
    narrow.Draw(b, 0);
    EXPECT_EQ(TextOuts(a).size(), 1u);
    EXPECT_TRUE(TextOuts(b).empty());
    // Planner month labels: three letters from seven months on, up to twenty below.
    EXPECT_EQ(w.page.m_MonthLabels.GetAt(0)->GetName(), "Jan");
    PageWorld six;
    six.layout->m_nNumMonths = 6;
    six.Build();
    EXPECT_EQ(six.page.m_MonthLabels.GetAt(0)->GetName(), "January");
}

TEST(PageLabels, MonthNamesAreCutByLettersNotBytes)
{
    const ScopedGermanLocale german;
    ASSERT_TRUE(german.Active());
    for (const int months : {12, 6}) {
        PageWorld w;
        w.layout->m_nNumMonths = months;
        w.view->SetFirstDay(CPlannerTime(2024, 3, 1));
        w.Build();
        // "ä" takes two bytes: three bytes would leave "Mä".
        EXPECT_EQ(w.page.m_MonthLabels.GetAt(0)->GetName(), months == 12 ? "Mär" : "März");
    }
}

TEST(PageObjects, DragFollowsMovableEdgesAlongTheBand)
{
    for (bool columns : {true, false}) {
        PageWorld w;
        w.layout->m_bMonthsAsColumns = columns;
        CPlannerObject o(&w.page);
        o.SetRect(CPageRect(100, 200, 140, 180));
        o.SetEdgesMovable(false, true);
        o.SetDragMode(2);
        o.SetDragAnchor(120, 190);
        o.SetDragPoint(130, 170);
        const CPageRect r = o.GetRect(true);
        // Mode 2 anchors: start (x, 0) with columns, (0, y) otherwise; end (x, y).
        // The drag point keeps the same coordinate as the start anchor.
        if (columns) {
            // left and right follow x (columns); only the movable end edge follows y.
            EXPECT_EQ(r, CPageRect(100 + (130 - 120), 200, 140 + (130 - 120), 180 + (0 - 190)));
        } else {
            // top and bottom follow y (rows); only the movable end edge follows x.
            EXPECT_EQ(r, CPageRect(100, 200 + (170 - 190), 140 + (0 - 120), 180 + (170 - 190)));
        }
        EXPECT_EQ(o.GetRect(false), CPageRect(100, 200, 140, 180));
        o.SetRect(CPageRect(100, 200, 140, 180));  // clears anchors and drag point
        EXPECT_EQ(o.GetRect(true), o.GetRect(false));
    }
}

TEST(PageObjects, HitPartsAndHandles)
{
    PageWorld w;  // months as columns: the start edge is the upper one
    CPlannerObject o(&w.page);
    o.SetRect(CPageRect(100, 200, 140, 100));
    EXPECT_EQ(o.GetHitPart(120, 199), 0);  // no movable edges: the body
    EXPECT_EQ(o.GetHitPart(99, 150), -1);
    o.SetEdgesMovable(true, true);
    EXPECT_EQ(o.GetHitPart(121, 199), 1);
    EXPECT_EQ(o.GetHitPart(119, 101), 2);
    EXPECT_EQ(o.GetHitPart(120, 150), 0);
    EXPECT_EQ(o.GetLastHitPart(), 0);
    EXPECT_TRUE(o.HitTest(120, 203, -1));  // the handle reaches past the edge
    EXPECT_FALSE(o.HitTest(150, 150, -1));

    CRecordDC rec;
    o.DrawSelection(rec);
    ASSERT_EQ(rec.Calls().size(), 3u);  // frame and two handles
    CPlannerObject fixed(&w.page);
    fixed.SetRect(CPageRect(0, 10, 10, 0));
    rec.Clear();
    fixed.DrawSelection(rec);
    EXPECT_EQ(rec.Calls().size(), 1u);
}

TEST(PageObjects, StyleByObjectType)
{
    PageWorld w;
    w.Build();
    struct Case { int type; int style; };
    for (Case c : {Case {4, 0}, {5, 0}, {6, 0}, {8, 8}, {9, 8}, {10, 8}, {11, 16}, {12, 16}, {13, 4}, {15, 6},
                   {16, 3}, {18, 2}, {14, -1}, {17, -1}, {-1, -1}, {0, 7}}) {
        CPlannerObject o(&w.page, c.type);
        EXPECT_EQ(o.GetStyleIndex(false), c.style) << c.type;
    }
    w.view->m_bEnableLabelStyles = 0;
    CPlannerObject event(&w.page, 0);
    EXPECT_EQ(event.GetStyleIndex(false), -1);
    EXPECT_EQ(event.GetStyleIndex(true), 7);
}

// Stands in for the event objects: an object that carries an event.
class EventObject : public CPlannerObject
{
public:
    EventObject(CPlannerPage* page, CPlannerAppointment* event, const CPlannerTime& date)
        : CPlannerObject(page, PLANNER_OBJECT_EVENT), m_pEvent(event)
    {
        m_Date = date;
    }
    CPlannerAppointment* GetAppointment(bool) override { return m_pEvent; }
    void SetSelected(bool on) override { m_pEvent->SetSelected(on, m_Date); }

private:
    CPlannerAppointment* m_pEvent;
};

TEST(PageObjects, EventStyleFromItsOwnStyleOrCategories)
{
    PageWorld w;
    w.Build();
    CPlannerAppointment e;
    EventObject o(&w.page, &e, CPlannerTime(2024, 2, 2));
    e.m_TextStyleSource = 0;
    e.m_CategoryList = {"Golf", "Work"};
    EXPECT_EQ(o.GetStyleIndex(false), 17 + 3);  // the first listed: Golf, style 3
    w.layers->SetVisible({"Work"});
    EXPECT_EQ(o.GetStyleIndex(false), 17 + 0);
    w.layers->SetVisible({"<None>"});
    EXPECT_EQ(o.GetStyleIndex(false), 17 + 3);  // none listed: the event's first category
    e.m_CategoryList = {"Nowhere"};
    EXPECT_EQ(o.GetStyleIndex(false), 7);
    e.m_TextStyleSource = 1;
    e.m_Style = 5;
    EXPECT_EQ(o.GetStyleIndex(false), 22);
    e.m_Style = -1;
    EXPECT_EQ(o.GetStyleIndex(false), 7);
}

TEST(PageObjects, SelectionIsFoundAndCleared)
{
    PageWorld w;
    w.Build();
    CPlannerAppointment a, b;
    auto* first = new EventObject(&w.page, &a, CPlannerTime(2024, 2, 2));
    auto* second = new EventObject(&w.page, &b, CPlannerTime(2024, 2, 3));
    w.page.m_DayEvents.Add(first);
    w.page.m_Labels.Add(second);
    EXPECT_EQ(w.page.GetSelected(0, true), nullptr);
    a.SetSelected(true, CPlannerTime(2024, 2, 2));
    b.SetSelected(true, CPlannerTime(2024, 2, 9));
    // Labels come before day events; without anyDate the date must match.
    EXPECT_EQ(w.page.GetSelected(0, true), second);
    EXPECT_EQ(w.page.GetSelected(1, true), first);
    EXPECT_EQ(w.page.GetSelected(0, false), first);
    first->SetDragAnchor(5, 5);
    first->SetDragPoint(9, 9);
    w.page.ClearSelection();
    EXPECT_EQ(w.page.GetSelected(0, true), nullptr);
    EXPECT_EQ(first->GetDragPoint(), (CPagePoint {0, 0}));
}

TEST(PageObjects, CornersAndFills)
{
    PageWorld w;
    w.Build();
    const CPageRegions& r = w.page.Regions();
    auto* c1 = dynamic_cast<CCorner*>(w.page.m_Corners.GetAt(0));
    ASSERT_NE(c1, nullptr);
    // The ellipse is centred on the grid's corner and reaches the page corner.
    const CPageRect b = c1->m_rcBound.Normalized();
    EXPECT_EQ((b.left + b.right) / 2, r.grid.left);
    EXPECT_EQ((b.top + b.bottom) / 2, r.grid.top);
    EXPECT_EQ(b.left, r.dayBand1.left);
    CRecordDC rec;
    CFillRectObject empty(&w.page, CPageRect(5, 5, 5, 0), 0x123456);
    empty.Draw(rec, 0);
    COutlineRectObject margin(&w.page, PLANNER_OBJECT_MARGIN, CPageRect(0, 10, 10, 0), 0, -1);
    margin.Draw(rec, 0);
    EXPECT_TRUE(rec.Calls().empty());
    CFillRectObject fill(&w.page, CPageRect(0, 10, 10, 0), PageRGB(255, 0, 0));
    fill.Draw(rec, 0);
    ASSERT_EQ(rec.Calls().size(), 1u);
    EXPECT_EQ(rec.Calls()[0], "FillSolidRect 0 10 10 0 #FF0000");
}

TEST(PageObjects, ScopedStateIsRestored)
{
    CMeasureDC dc;
    dc.SelectPen(CDCPen {PEN_SOLID, 1, 1});
    {
        CScopedPen pen(dc, PEN_DOT, 2, 3);
        EXPECT_EQ(dc.GetPen().style, PEN_DOT);
        CScopedPen none(dc, -1, 9, 9);
        EXPECT_EQ(dc.GetPen().colour, 2u);
        CScopedBrush brush(dc, CScopedBrush::kHollow, 0);
        EXPECT_TRUE(dc.GetBrush().hollow);
        CScopedFont font(dc, CDCFont {"Serif", -20, 700, true, 2700, 2700});
        EXPECT_EQ(dc.GetFont().face, "Serif");
    }
    EXPECT_EQ(dc.GetPen(), (CDCPen {PEN_SOLID, 1, 1}));
    EXPECT_FALSE(dc.GetBrush().hollow);
    EXPECT_EQ(dc.GetFont().face, "Arial");
}

TEST(PageObjects, ZoomRequests)
{
    struct Case { int percent; int request; int percentAfter; int stateAfter; };
    for (Case c : {Case {100, -3, 110, 2}, {195, -3, 200, 2}, {200, -3, 200, 2}, {55, -4, 50, 2}, {50, -4, 50, 2},
                   {110, 75, 75, 2}, {110, -1, 110, 1}, {110, -2, 110, 0}}) {
        int percent = c.percent, state = 2;
        CZoomInfo(c.request).Apply(percent, state);
        EXPECT_EQ(percent, c.percentAfter) << c.request;
        EXPECT_EQ(state, c.stateAfter) << c.request;
    }
}

TEST(PageObjects, TooltipsOfLabels)
{
    PageWorld w;
    w.Build();
    CTextObject title(&w.page, 5, 0, 0, 0, "x");
    EXPECT_EQ(title.GetTipText(),
              "<b>Title Centre</b><br><hr color=green><br><font color=black><center><b><small>[Double click to "
              "edit]</small><b></center></font>");
    auto* label = dynamic_cast<CDayLabel*>(w.page.m_DayLabels.GetAt(0));
    EXPECT_NE(label->GetTipText().find("[Double click to hide]"), std::string::npos);
    label->m_bHidden = true;
    EXPECT_NE(label->GetTipText().find("[Double click to reveal]"), std::string::npos);
}

// Dates written with "%#" drop the leading zero.
TEST(PageDates, HashFlagDropsLeadingZeros)
{
    const CPlannerTime t(2024, 1, 5, 9, 7, 0);
    EXPECT_EQ(t.Format("%A %#d %B %Y"), "Friday 5 January 2024");
    EXPECT_EQ(t.Format("%#H:%M"), "9:07");
    EXPECT_EQ(CPlannerTime(2024, 1, 5, 15, 0, 0).Format("%#I %p"), "3 PM");
    EXPECT_EQ(t.Format("%d %%#d"), "05 %#d");
    PageWorld w;
    w.Build();
    EXPECT_EQ(w.page.GetDay(CPlannerTime(2024, 3, 4))->GetName(), "Monday 4 March 2024");
}

// Loading counts calls and fails for "bad" names.
class FakeLoader : public IPageImageLoader
{
public:
    std::unique_ptr<IPageImage> Load(const std::string& path) override
    {
        ++loads;
        if (path.find("bad") != std::string::npos)
            return nullptr;
        return std::make_unique<TaggedImage>(400, 200);
    }
    int loads = 0;
};

TEST(PageLogos, FitToTheBoxHeightAndKeepTheirOuterEdge)
{
    PageWorld w;
    FakeLoader loader;
    w.page.SetImageLoader(&loader);
    w.view->SetLogo(0, "/logos/left.png");
    w.view->SetLogo(1, "/logos/right.png");
    w.view->SetLogoHeight(0, 3.0f);  // (int)(3 / 2.54 x 1440) = 1700 twips: 170 units at D = 10
    w.view->SetLogoHeight(1, 3.0f);
    w.Build();
    const CPageRegions& r = w.page.Regions();
    EXPECT_EQ(r.logoLeft, CPageRect(r.content.left, r.content.top, r.content.left + 340, r.content.top - 170));
    EXPECT_EQ(r.logoRight, CPageRect(r.content.right - 340, r.content.top, r.content.right, r.content.top - 170));
    // The titles make room for the logos and the title band is as tall as they are.
    EXPECT_EQ(r.title.bottom, r.content.top - 170 - 3);
    CRecordDC rec;
    w.page.Draw(rec);
    EXPECT_EQ(std::count_if(rec.Calls().begin(), rec.Calls().end(),
                            [](const std::string& l) { return l.rfind("DrawImage ", 0) == 0; }),
              2);

    // A logo that cannot be read keeps its box and draws nothing.
    PageWorld bad;
    bad.page.SetImageLoader(&loader);
    bad.view->SetLogo(0, "/logos/bad.png");
    bad.view->SetLogoHeight(0, 3.0f);
    bad.Build();
    EXPECT_EQ(std::abs(bad.page.Regions().logoLeft.Height()), 170);
    CRecordDC none;
    bad.page.Draw(none);
    EXPECT_EQ(std::count_if(none.Calls().begin(), none.Calls().end(),
                            [](const std::string& l) { return l.rfind("DrawImage ", 0) == 0; }),
              0);
}

TEST(PageQueries, SmallAnswers)
{
    PageWorld w;
    w.layout->m_bPlannerView = 0;
    w.layout->m_nStartDay = 1;
    w.Build();  // from Monday 1 January 2024
    EXPECT_EQ(w.page.GetLastWeekday(), 0);
    EXPECT_EQ(w.page.GetWeekIndex(CPlannerTime(2024, 1, 7)), 0);
    EXPECT_EQ(w.page.GetWeekIndex(CPlannerTime(2024, 1, 8)), 1);
    EXPECT_EQ(w.page.GetWeekIndex(CPlannerTime(2024, 12, 29)), 51);

    // Hover and drag-start pointers do not survive a build.
    CPlannerObject* cell = w.page.GetDay(CPlannerTime(2024, 1, 3));
    w.page.SetHoverObject(cell);
    w.page.SetDragStartDay(cell);
    EXPECT_EQ(w.page.GetHoverObject(), cell);
    w.Build();
    EXPECT_EQ(w.page.GetHoverObject(), nullptr);
    EXPECT_EQ(w.page.GetDragStartDay(), nullptr);

    // Without events data there is nothing to hit.
    CPlannerPage bare;
    bare.SetContext(&w.props, nullptr, &w.viewIndex);
    bare.Build(w.dc, w.paper, w.printArea, 10);
    EXPECT_EQ(bare.HitTest(PageWorld::Centre(bare.DayCells().GetAt(0)->GetRect(false)), true, true), nullptr);
    EXPECT_EQ(bare.GetSelected(0, true), nullptr);
    EXPECT_EQ(bare.FindDayAt(PageWorld::Centre(bare.DayCells().GetAt(0)->GetRect(false))), bare.DayCells().GetAt(0));

    // A point outside the grid is pulled inside first.
    const CPageRect& g = w.page.Regions().grid;
    EXPECT_EQ(w.page.FindDayAt(CPagePoint {g.left - 500, g.top + 500}), w.page.DayCells().GetAt(0));
}

TEST(PageQueries, KeySkipsHiddenAndUnstyledCategories)
{
    PageWorld w;
    w.props.AddMasterCategory("Tennis", "");  // no style
    w.layers->SetVisible({"<None>", "Work", "Golf", "Tennis", "Unknown"});
    w.props.m_MasterCategories.GetAt(w.props.FindMasterCategory("Golf"))->m_bShowOnKey = 0;
    w.Build();
    EXPECT_EQ(w.page.Metrics().keyCount, 1);
    ASSERT_EQ(w.page.m_Key.GetSize(), 2);
    EXPECT_EQ(w.page.m_Key.GetAt(1)->GetName(), "Work");
}

TEST(PageQueries, StepsAreTimedUnderTheirNames)
{
    PageWorld w;
    w.Build();
    CRecordDC rec;
    w.page.Draw(rec);
    w.page.GetDay(CPlannerTime(2024, 2, 2));
    for (const char* name : {CPlannerPage::kTimeDefineDays, CPlannerPage::kTimeAttach, CPlannerPage::kTimeDraw,
                             CPlannerPage::kTimeGetDay})
        EXPECT_NE(CWatchList::Instance().Find(name), nullptr) << name;
    EXPECT_STREQ(CPlannerPage::kTimeDraw, "CPlannerPage::Draw()");
    EXPECT_STREQ(CPlannerPage::kTimeAttach, "AttatchData()");
}

} // namespace
