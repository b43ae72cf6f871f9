// Page build: first day, frame, key, bands, the year split, unused slots,
// scrolling, drawing order, and the corrected rules for odd inputs.

#include "PageWorld.h"

#include "foundation/Assert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

// Counts only CPolyLineObjects, because n++ runs only when the cast succeeds, so other objects in
// m_Lines do not shift the index. Returns nullptr when there are fewer than i + 1 poly lines.
CPolyLineObject* Divider(const CPlannerPage& p, int i)
{
    int n = 0;
    for (CPlannerObject* o : p.m_Lines)
        if (auto* line = dynamic_cast<CPolyLineObject*>(o); line && n++ == i)
            return line;
    return nullptr;
}

// A linear search by name that returns the first match or nullptr, so callers that dereference the
// result rely on the name being present.
CPlannerObject* Named(const CTypedPtrArray<CPlannerObject>& list, const std::string& name)
{
    for (CPlannerObject* o : list)
        if (o->GetName() == name)
            return o;
    return nullptr;
}

// --- first day and page length

TEST(PageFirstDay, PlannerStartsOnTheFirstAndCalendarOnTheStartDay)
{
    struct Case { bool planner; int startDay; CPlannerTime view; CPlannerTime first; };
    // The planner always snaps to the first of the month, whatever the start day. The calendar
    // steps back to the start weekday, and 6 January 2024 is a Saturday because 1 January 2024 is
    // a Monday.
    const Case cases[] = {
        // Placing the events takes the time of day off the first day.
        {true, 1, CPlannerTime(2024, 1, 2), CPlannerTime(2024, 1, 1)},
        {true, 0, CPlannerTime(2024, 3, 31, 23, 0, 0), CPlannerTime(2024, 3, 1)},
        {false, 1, CPlannerTime(2024, 1, 2), CPlannerTime(2024, 1, 1)},         // Monday on or before
        {false, 0, CPlannerTime(2024, 1, 6), CPlannerTime(2023, 12, 31)},       // six steps back
        {false, 6, CPlannerTime(2024, 1, 6), CPlannerTime(2024, 1, 6)},         // already a Saturday
    };
    for (const Case& c : cases) {
        PageWorld w;
        w.layout->m_bPlannerView = c.planner;
        w.layout->m_nStartDay = c.startDay;
        w.view->SetFirstDay(c.view);
        w.Build();
        EXPECT_EQ(w.page.GetPageFirstDay(), c.first) << c.view.Format();
    }
}

TEST(PageFirstDay, CalendarLengthsAreWholeWeeks)
{
    // The expected week counts come from the page's own rule: 12 months give 52 weeks (364 cells)
    // and 1 month gives 5 weeks.
    for (auto [months, weeks] : {std::pair {12, 52}, {2, 9}, {1, 5}, {6, 26}}) {
        PageWorld w;
        w.layout->m_bPlannerView = 0;
        w.layout->m_nNumMonths = months;
        w.Build();
        EXPECT_EQ(w.page.DayCells().GetSize(), weeks * 7) << months;
    }
}

// Fix: a calendar first day that carries a time after noon still puts one
// day in each slot.
TEST(PageFirstDay, CalendarSlotsFollowWholeDays)
{
    PageWorld w;
    w.layout->m_bPlannerView = 0;
    w.layout->m_nStartDay = 3;                                 // Wednesday
    w.view->SetFirstDay(CPlannerTime(2024, 1, 3, 18, 0, 0));   // a Wednesday evening
    w.Build();
    const auto& cells = w.page.DayCells();
    ASSERT_EQ(cells.GetSize(), 52 * 7);
    for (int i = 0; i < cells.GetSize(); ++i)
        ASSERT_EQ(cells.GetAt(i)->GetRect(false), w.page.GetSlotRect(i)) << cells.GetAt(i)->GetName();
    // Noon on 4 January must land in slot 1, the day after the Wednesday in slot 0, even though
    // the first day carried 18:00.
    EXPECT_EQ(w.page.GetDayRect(CPlannerTime(2024, 1, 4, 12, 0, 0)), w.page.GetSlotRect(1));
}

// Fix: a first day that is not valid builds the page from today; a start
// day outside 0..6 is taken modulo 7.
TEST(PageFirstDay, InvalidFirstDayAndStartDayOutOfRange)
{
    PageWorld w;
    w.view->SetFirstDay(CPlannerTime::Invalid());
    const long reports = TvAssertCount();
    // An invalid first day raises exactly one assertion report, counted by the difference in
    // TvAssertCount.
    w.Build();
    EXPECT_EQ(TvAssertCount(), reports + 1);
    EXPECT_EQ(w.page.GetPageFirstDay(), CPlannerTime(2024, 6, 1));  // today is 12 June 2024
    // 365 cells: June 2024 to May 2025 contains no 29 February.
    EXPECT_EQ(w.page.DayCells().GetSize(), 365);

    // The start day is reduced into 0..6 so that negatives also come out positive: -1 gives 6, 8
    // gives 1, -13 + 14 gives 1, and 7 gives 0.
    for (auto [stored, used] : {std::pair {-1, 6}, {8, 1}, {-13, 1}, {7, 0}}) {
        PageWorld c;
        c.layout->m_bPlannerView = 0;
        c.layout->m_nStartDay = stored;
        c.view->SetFirstDay(CPlannerTime(2024, 5, 15));
        c.Build();
        EXPECT_EQ(c.page.StartDay(), used) << stored;
        // GetDayOfWeek counts from 1, so subtracting one lines it up with the 0-based start day.
        EXPECT_EQ(c.page.GetPageFirstDay().GetDayOfWeek() - 1, used) << stored;
        // The calendar may step back at most six days to reach the start weekday.
        EXPECT_LE(CPlannerTime(2024, 5, 15).DayNumber() - c.page.GetPageFirstDay().DayNumber(), 6);
    }
}

// Fix: layout values from files are checked where they are used.
TEST(PageLayoutValues, OutOfRangeValuesAreTamed)
{
    struct Case { int months; int usedMonths; };
    // Month counts below 1 are raised to 1 and counts above 12 are lowered to 12. The month label
    // list holds two entries per month in use.
    for (Case c : {Case {0, 1}, {-4, 1}, {13, 12}, {40, 12}}) {
        PageWorld w;
        w.layout->m_nNumMonths = c.months;
        w.Build();
        EXPECT_EQ(w.page.NumMonths(), c.usedMonths);
        EXPECT_EQ(w.page.m_MonthLabels.GetSize(), 2 * c.usedMonths);
    }
    PageWorld k;
    // Key position 9 is out of range and falls back to 0, which builds no key objects and leaves
    // keyTop with zero height.
    k.layout->m_nKeyPosition = 9;
    k.Build();
    EXPECT_EQ(k.page.KeyPosition(), 0);
    EXPECT_EQ(k.page.m_Key.GetSize(), 0);
    EXPECT_EQ(k.page.Regions().keyTop.top, k.page.Regions().keyTop.bottom);

    PageWorld all;
    // When every weekday is marked hidden, the build treats none of them as hidden and removes no
    // slots.
    all.layout->m_bDayHidden = {1, 1, 1, 1, 1, 1, 1};
    all.Build();
    EXPECT_EQ(all.page.HiddenSlotCount(), 0);
    for (int d = 0; d < 7; ++d)
        EXPECT_FALSE(all.page.IsDayHidden(d));
}

TEST(PageLayoutValues, HiddenSlotCountOfThePlanner)
{
    // Hiding the weekend: 5 x 2 plus one for each of StartDay and StartDay + 1 that is hidden.
    for (auto [start, expected] : {std::pair {1, 10}, {0, 11}, {6, 12}, {3, 10}}) {
        PageWorld w;
        w.layout->m_nStartDay = start;
        w.layout->m_bDayHidden = {1, 0, 0, 0, 0, 0, 1};
        w.layout->m_bMonthsAsColumns = 0;
        w.Build();
        EXPECT_EQ(w.page.HiddenSlotCount(), expected) << start;
        const CPageRect& g = w.page.Regions().grid;
        // The grid width is full cells for the visible slots plus 5 units for each hidden one,
        // checked to within 0.01. For start day 1 that is 27 cells plus 50.
        EXPECT_NEAR(w.page.GetCellWidth() * (37 - expected) + expected * 5, g.right - g.left, 0.01);
    }
}

TEST(PageLayoutValues, WeekdayOutsideTheWeekIsReported)
{
    PageWorld w;
    const long reports = TvAssertCount();
    // Weekdays outside 0..6 answer false and each raises one assertion report, hence the two
    // counted here.
    EXPECT_FALSE(w.page.IsDayHidden(7));
    EXPECT_FALSE(w.page.IsDayHidden(-1));
    EXPECT_EQ(TvAssertCount(), reports + 2);
}

TEST(PageLayoutValues, ASeventhHiddenDayIsRefused)
{
    PageWorld w;
    w.layout->m_bDayHidden = {1, 1, 1, 1, 1, 1, 0};
    w.Build();
    auto* saturday = dynamic_cast<CDayLabel*>(w.page.m_DayLabels.GetAt(2 * 5));  // StartDay 1: position 5 is Saturday
    ASSERT_NE(saturday, nullptr);
    ASSERT_EQ(saturday->m_iWeekday, 6);
    // Saturday is the only visible weekday, so hiding it would hide all seven; the toggle is
    // refused and the flag stays 0.
    w.page.ToggleDayHidden(saturday);
    EXPECT_EQ(w.layout->m_bDayHidden[6], 0);
    auto* monday = dynamic_cast<CDayLabel*>(w.page.m_DayLabels.GetAt(0));
    // Monday starts hidden, so the first toggle shows it and the second hides it again. That is
    // allowed because Saturday is still visible.
    w.page.ToggleDayHidden(monday);
    EXPECT_EQ(w.layout->m_bDayHidden[1], 0);
    w.page.ToggleDayHidden(monday);
    EXPECT_EQ(w.layout->m_bDayHidden[1], 1);
}

// --- frame and key

// Fix: the aspect lock only ever takes height away.
TEST(PageFrame, AspectLockOnlyShrinks)
{
    struct Case { CPageRect area; int contentBottom; };
    // With the lock on, the content height becomes width / 1.4142 only when that is shorter. 1151
    // wide gives 813 instead of 1606, and 1606 wide gives 1135, which is more than 1000, so the
    // third area keeps its height.
    const Case cases[] = {
        {CPageRect(0, 0, 1151, -1606), -static_cast<int>(1151 / 1.4142f)},  // portrait: shrinks
        {CPageRect(0, 0, 1606, -1151), -static_cast<int>(1606 / 1.4142f)},  // landscape: a little
        {CPageRect(0, 0, 1606, -1000), -1000},                               // already shorter: kept
    };
    for (const Case& c : cases) {
        PageWorld w;
        w.layout->m_bLockAspectRatio = 1;
        w.printArea = c.area;
        w.Build();
        EXPECT_EQ(w.page.Regions().content.bottom, c.contentBottom);
    }
}

TEST(PageFrame, MarginsAndTitles)
{
    PageWorld w;
    w.layout->m_nMarginLeft = 1440;
    w.layout->m_nMarginTop = 720;
    w.view->m_sTitleLeft = "Title\r\n<font=SubTitle>Sub Title";
    w.view->m_sFooterRight = "Foot";
    w.Build();
    const CPageRegions& r = w.page.Regions();
    // Margins of 1440 and 720 appear as 144 and -72: a tenth of the stored value, with y counted
    // as negative going down the page.
    EXPECT_EQ(r.content.left, 144);
    EXPECT_EQ(r.content.top, -72);
    EXPECT_EQ(r.marginLeft, CPageRect(w.paper.left, r.content.top, 144, r.content.bottom));
    // The font sizes are divided by ten and taken as absolute values, matching how the title band
    // measures each line's height.
    const int titleH = std::abs(w.page.Style(TEXT_TYPE_TITLE).m_nSize / 10);
    const int subH = std::abs(w.page.Style(TEXT_TYPE_SUBTITLE).m_nSize / 10);
    // Two lines, then a gap of three pixels (pixel width 1).
    EXPECT_EQ(r.title.bottom, r.title.top - (titleH + subH) - 3);
    CPlannerObject* left = nullptr;
    for (CPlannerObject* o : w.page.m_Frame)
        if (o->GetObjectType() == PLANNER_OBJECT_TITLE_LEFT)
            left = o;
    ASSERT_NE(left, nullptr);
    // The left title object ends 3 units higher than the bottom of the title region, leaving the
    // same gap inside the band.
    EXPECT_EQ(left->GetRect(false).bottom - r.title.bottom, 3);
}

// Fix: a key with no entries has one entry per row.
TEST(PageKey, NoEntriesStillHasACaption)
{
    PageWorld w;
    // With only the <None> layer visible there are no key entries, yet the key still gets its
    // caption object alone.
    w.layers->SetVisible({"<None>"});
    w.Build();
    EXPECT_EQ(w.page.Metrics().keyCount, 0);
    EXPECT_EQ(w.page.Metrics().keyPerRow, 1);
    ASSERT_EQ(w.page.m_Key.GetSize(), 1);
    EXPECT_EQ(w.page.m_Key.GetAt(0)->GetObjectType(), PLANNER_OBJECT_KEY_CAPTION);
    EXPECT_EQ(w.page.m_Key.GetAt(0)->GetName(), "Key: ");
}

TEST(PageKey, EntriesInEveryPosition)
{
    for (int pos = 1; pos <= 4; ++pos) {
        PageWorld w;
        w.layout->m_nKeyPosition = pos;
        w.Build();
        const CPageMetrics& m = w.page.Metrics();
        ASSERT_EQ(m.keyCount, 2);
        ASSERT_EQ(w.page.m_Key.GetSize(), 3) << pos;
        auto* work = dynamic_cast<CKeyLabel*>(w.page.m_Key.GetAt(1));
        auto* golf = dynamic_cast<CKeyLabel*>(w.page.m_Key.GetAt(2));
        ASSERT_TRUE(work && golf);
        EXPECT_EQ(work->GetName(), "Work");
        EXPECT_EQ(work->m_iCategoryStyle, 17);
        EXPECT_EQ(golf->m_iCategoryStyle, 20);
        const CPageRect a = work->GetRect(false), b = golf->GetRect(false);
        EXPECT_EQ(a.Width(), m.keyEntryW);
        // Positions 1 and 2 lay the entries out in one row, 1.1 entry widths apart. Positions 3
        // and 4 stack them, and each row offset is truncated on its own, so the gap is int(2.6h) -
        // int(1.3h).
        if (pos <= 2) {
            EXPECT_EQ(b.left - a.left, static_cast<int>(m.keyEntryW * 1.1));  // one row
        } else {
            EXPECT_EQ(a.top - b.top, static_cast<int>(2 * 1.3 * m.keyEntryH) - static_cast<int>(1.3 * m.keyEntryH));
        }
        // The grid leaves room for the key on its side.
        const CPageRegions& r = w.page.Regions();
        if (pos == 3) {
            // In position 3 the strip to the left of the grid is one spaced entry wide.
            EXPECT_EQ(r.keyLeft.Width(), static_cast<int>(m.keyEntryW * 1.1));
        }
        if (pos == 1) {
            // In position 1 the strip above the grid has height, its bottom lying below its top in
            // this negative-y space.
            EXPECT_LT(r.keyTop.bottom, r.keyTop.top);
        }
    }
}

// --- the year label

TEST(PageYearLabel, SplitsWhereTheYearChanges)
{
    PageWorld w;
    w.view->SetFirstDay(CPlannerTime(2024, 3, 15));
    w.Build();
    EXPECT_EQ(w.page.GetPageFirstDay(), CPlannerTime(2024, 3, 1));
    // A 12-month planner from 1 March 2024 runs to noon on 1 March 2025 and has 13 month markers.
    EXPECT_EQ(w.page.GetPageEnd(), CPlannerTime(2025, 3, 1, 12, 0, 0));
    EXPECT_EQ(w.page.m_MonthMarkers.GetSize(), 13);
    CYearLabel* year = nullptr;
    for (CPlannerObject* o : w.page.m_Lines)
        if (auto* y = dynamic_cast<CYearLabel*>(o))
            year = y;
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->m_iYearA, 2024);
    EXPECT_EQ(year->m_iYearB, 2025);
    // Both parts meet at the left edge of January 2025's column, so part 1 covers the 2024 months
    // and part 2 the 2025 ones.
    const int x = w.page.GetDayRect(CPlannerTime(2025, 1, 15)).left;
    EXPECT_EQ(year->m_rcPart1.right, x);
    EXPECT_EQ(year->m_rcPart2.left, x);

    // Calendar, rows: 1 January 2025 is a Wednesday, inside a Monday week: the far edge.
    PageWorld c;
    c.layout->m_bPlannerView = 0;
    c.layout->m_bMonthsAsColumns = 0;
    c.view->SetFirstDay(CPlannerTime(2024, 9, 2));
    c.Build();
    for (CPlannerObject* o : c.page.m_Lines)
        if (auto* y = dynamic_cast<CYearLabel*>(o))
            year = y;
    EXPECT_EQ(year->m_iYearB, 2025);
    EXPECT_EQ(year->m_rcPart1.bottom, c.page.GetDayRect(CPlannerTime(2025, 1, 1)).bottom);

    // Within one year: one part.
    PageWorld one;
    one.Build();
    for (CPlannerObject* o : one.page.m_Lines)
        if (auto* y = dynamic_cast<CYearLabel*>(o))
            year = y;
    // m_iYearB of -1 marks a year label with only one part.
    EXPECT_EQ(year->m_iYearB, -1);
}

TEST(PageYearLabel, FallsBackToTheYearWhenThePartIsShort)
{
    PageWorld w;
    w.view->m_sYearLabel = "Financial year";
    w.Build();
    CYearLabel label(&w.page, CPageRect(0, 0, 1000, -20), CPageRect(), 2024, -1, "Financial year");
    // PartText puts the view's label text before the year when the width allows it. At width 30 it
    // gives the year alone, and so does an empty label text.
    EXPECT_EQ(label.PartText(w.dc, 2024, 1000), "Financial year 2024");
    EXPECT_EQ(label.PartText(w.dc, 2024, 30), "2024");
    CYearLabel plain(&w.page, CPageRect(0, 0, 1000, -20), CPageRect(), 2024, -1, "");
    EXPECT_EQ(plain.PartText(w.dc, 2024, 1000), "2024");
}

// --- unused slots

TEST(PageUnusedSlots, ElapsedMonthsAreGrey)
{
    const uint32_t grey = PageRGB(220, 220, 220);
    for (bool columns : {true, false}) {
        PageWorld w;
        w.layout->m_bMonthsAsColumns = columns;
        w.view->m_bShadeElapsed = 1;
        w.view->m_bGreyShade = 1;
        w.Build();  // 2024, today 12 June
        // plain is the background colour of the unused-planner style, the colour an unshaded fill
        // keeps.
        const uint32_t plain = w.page.Style(TEXT_TYPE_UNUSED_PLANNER).m_crBack;
        const std::string one = columns ? ":BOTTOM" : ":LEFT", two = columns ? ":TOP" : ":RIGHT";
        struct Case { const char* month; uint32_t fill1; uint32_t fill2; };
        // Months before today's month have both fills grey, July has neither, and June has only
        // its second-named fill grey. The June guides in the frame split the same way.
        for (Case c : {Case {"January", grey, grey}, {"June", plain, grey}, {"July", plain, plain}}) {
            EXPECT_EQ(Named(w.page.m_UnusedSlots, c.month + one)->GetFillColour(), c.fill1) << c.month;
            EXPECT_EQ(Named(w.page.m_UnusedSlots, c.month + two)->GetFillColour(), c.fill2) << c.month;
        }
        EXPECT_EQ(Named(w.page.m_Frame, "June:GUIDE2")->GetFillColour(), grey);
        EXPECT_NE(Named(w.page.m_Frame, "June:GUIDE1")->GetFillColour(), grey);
    }
}

// Fix: a point on an unused fill moves past the fill's edge that touches
// the month's days, onto the first or last day.
TEST(PageUnusedSlots, PointOnAFillFindsTheMonthsEdgeDay)
{
    for (bool columns : {true, false}) {
        PageWorld w;
        w.layout->m_bMonthsAsColumns = columns;
        w.Build();  // 2024: March starts on a Friday, so both fills have room
        const char* before = columns ? "March:TOP" : "March:LEFT";
        const char* after = columns ? "March:BOTTOM" : "March:RIGHT";
        // The centre of the fill before March maps to 1 March, and the centre of the fill after it
        // maps to 31 March.
        CDayObject* first = w.page.FindDayAt(PageWorld::Centre(Named(w.page.m_UnusedSlots, before)->GetRect(false)));
        CDayObject* last = w.page.FindDayAt(PageWorld::Centre(Named(w.page.m_UnusedSlots, after)->GetRect(false)));
        ASSERT_TRUE(first && last);
        EXPECT_EQ(first->GetDate(), CPlannerTime(2024, 3, 1));
        EXPECT_EQ(last->GetDate(), CPlannerTime(2024, 3, 31));
    }
}

// --- month outlines

// Fix: whether a month starts a week column is decided by its weekday, not
// by comparing the slot's edge with the grid's (they differ by half a pixel).
TEST(PageMonthOutline, MonthStartingAWeekIsAStraightDivider)
{
    for (bool columns : {true, false}) {
        PageWorld w;
        w.layout->m_bPlannerView = 0;
        w.layout->m_bMonthsAsColumns = columns;
        w.layout->m_nNumMonths = 12;
        // A device scale of 3 makes slot edges fall between pixels, which is how July's edge ends
        // up off the grid edge.
        w.page.SetDeviceScale(3.0f, 3.0f);
        w.Build();  // from Monday 1 January 2024; 1 July 2024 is a Monday too
        const CPageRect july = w.page.GetDayRect(CPlannerTime(2024, 7, 1));
        // This guard keeps the test meaningful: if July's edge were the grid edge, a straight
        // divider would follow from either rule.
        ASSERT_NE(columns ? july.top : july.left, columns ? w.page.Regions().grid.top : w.page.Regions().grid.left);
        // Dividers: January (marker 0) ... July is marker 6.
        CPolyLineObject* line = Divider(w.page, 6);
        ASSERT_NE(line, nullptr);
        const auto points = line->Points();
        // A straight divider is three points that all share July's leading edge coordinate.
        ASSERT_EQ(points.size(), 3u);
        for (const CPagePoint& p : points)
            EXPECT_EQ(columns ? p.x : p.y, columns ? july.left : july.top);
        // The labels of June end and those of July begin at that edge.
        const CPlannerObject* juneLabel = w.page.m_MonthLabels.GetAt(2 * 5);
        const CPlannerObject* julyLabel = w.page.m_MonthLabels.GetAt(2 * 6);
        EXPECT_EQ(juneLabel->GetName(), "June");
        EXPECT_EQ(columns ? juneLabel->GetRect(false).right : juneLabel->GetRect(false).bottom,
                  columns ? july.left : july.top);
        EXPECT_EQ(columns ? julyLabel->GetRect(false).left : julyLabel->GetRect(false).top,
                  columns ? july.left : july.top);
        // A month starting mid-week steps around its first day: four points.
        EXPECT_EQ(Divider(w.page, 1)->Points().size(), 4u);  // February 2024 starts on a Thursday
    }
}

TEST(PageMonthOutline, ElapsedLineRunsAroundToday)
{
    PageWorld w;
    w.layout->m_bPlannerView = 0;
    w.Build();  // today Wednesday 12 June 2024
    ASSERT_EQ(w.page.m_ElapsedLine.GetSize(), 1);
    auto* line = dynamic_cast<CPolyLineObject*>(w.page.m_ElapsedLine.GetAt(0));
    const CPageRect today = w.page.GetDayRect(CPlannerTime(2024, 6, 12));
    const auto points = line->Points();
    // The elapsed line goes down from the grid top along today's right edge, crosses today's top
    // to its left edge, then goes down to the grid bottom.
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0], (CPagePoint {today.right, w.page.Regions().grid.top}));
    EXPECT_EQ(points[1], (CPagePoint {today.right, today.top}));
    EXPECT_EQ(points[2], (CPagePoint {today.left, today.top}));
    EXPECT_EQ(points[3], (CPagePoint {today.left, w.page.Regions().grid.bottom}));
    EXPECT_EQ(line->m_crLine, PageRGB(50, 50, 50));
}

// --- scrolling

TEST(PageScroll, FixedCases)
{
    struct Case { bool planner; bool shift; bool forward; bool whole; int months; CPlannerTime from; CPlannerTime to; };
    // Each row gives view, shift, direction, whole page or one band, months, and the first day
    // before and after. Planner steps land on the 15th of the target month; a calendar band moves
    // 7 days, and a calendar page moves 52 weeks, so 1 January 2024 becomes 2 January 2023.
    const Case cases[] = {
        {true, false, false, false, 12, CPlannerTime(2024, 1, 20), CPlannerTime(2023, 12, 15)},
        {true, false, true, true, 12, CPlannerTime(2024, 1, 3), CPlannerTime(2025, 1, 15)},
        {true, false, true, false, 12, CPlannerTime(2024, 12, 3), CPlannerTime(2025, 1, 15)},
        {true, false, false, true, 12, CPlannerTime(2024, 3, 10), CPlannerTime(2023, 3, 15)},
        {true, false, false, true, 6, CPlannerTime(2024, 2, 10), CPlannerTime(2023, 8, 15)},
        {true, false, false, true, 12, CPlannerTime(2024, 1, 1), CPlannerTime(2023, 1, 15)},
        {false, false, true, false, 12, CPlannerTime(2024, 12, 30), CPlannerTime(2025, 1, 6)},
        {false, false, false, true, 12, CPlannerTime(2024, 1, 1), CPlannerTime(2023, 1, 2)},
        {false, true, true, false, 12, CPlannerTime(2024, 12, 20), CPlannerTime(2025, 1, 15)},
    };
    for (const Case& c : cases) {
        PageWorld w;
        w.layout->m_bPlannerView = c.planner;
        w.layout->m_nNumMonths = c.months;
        w.view->SetFirstDay(c.from);
        EXPECT_TRUE(w.page.Scroll(c.forward, c.whole, c.shift));
        EXPECT_EQ(w.view->GetFirstDay(), c.to) << c.from.Format() << (c.forward ? " forward" : " back");
    }
    // A page that was never given a context cannot scroll, and Scroll returns false.
    CPlannerPage lonely;
    EXPECT_FALSE(lonely.Scroll(true, false));
}

TEST(PageScroll, ForwardAndBackAcrossYearEnds)
{
    for (bool planner : {true, false})
        for (int months : {1, 3, 6, 12})
            for (bool whole : {false, true}) {
                SCOPED_TRACE(std::string(planner ? "planner" : "calendar") + " months " + std::to_string(months) +
                             (whole ? " page" : " band"));
                PageWorld w;
                w.layout->m_bPlannerView = planner;
                w.layout->m_nNumMonths = months;
                w.view->SetFirstDay(CPlannerTime(2024, 12, 18));
                w.Build();
                const CPlannerTime p0 = w.page.GetPageFirstDay();
                w.page.Scroll(true, whole);
                w.Build();
                const CPlannerTime p1 = w.page.GetPageFirstDay();
                if (planner) {
                    const int step = whole ? months : 1;
                    const int m = p0.GetMonth() - 1 + step;
                    // The planner moves by whole months, carrying into the year: from 1 December
                    // 2024 with step 3, m = 11 + 3 = 14, which gives 1 March 2025.
                    EXPECT_EQ(p1, CPlannerTime(p0.GetYear() + m / 12, m % 12 + 1, 1));
                } else {
                    // The calendar moves 7 days per band, or WeeksFor(months) weeks per page.
                    EXPECT_EQ(p1.DayNumber() - p0.DayNumber(), whole ? CPlannerPage::WeeksFor(months) * 7 : 7);
                }
                w.page.Scroll(false, whole);
                w.Build();
                // Scrolling back by the same step must return to the first day the page had
                // before.
                EXPECT_EQ(w.page.GetPageFirstDay().DayNumber(), p0.DayNumber());
            }
}

// --- drawing

TEST(PageDraw, FullPageInDrawOrder)
{
    PageWorld w;
    w.view->m_bShadeElapsed = 1;
    w.view->m_bGreyShade = 0;
    w.view->m_bIndicateToday = 1;
    w.Build();
    CRecordDC rec;
    w.page.Draw(rec);
    std::vector<std::string> notes;
    // The recorder keeps every call as a line of text; lines starting with "# " are the step notes
    // the page writes, collected here in order.
    for (const std::string& line : rec.Calls())
        if (line.rfind("# ", 0) == 0)
            notes.push_back(line.substr(2));
    const std::vector<std::string> expected = {
        "1 unused slots", "2 day cells pass 0", "3 blocks pass 1", "4 day cells pass 1", "5 blocks pass 0",
        "6 frame", "6 corners", "6 day labels", "7 elapsed line", "8 lines", "8 month labels", "9 day events",
        "9 labels", "10 key", "11 hatch", "12 today"};
    EXPECT_EQ(notes, expected);

    // What each step drew: day backgrounds are one fill per cell, corners a pie
    // and an arc each, and the today ring comes last.
    auto between = [&](const std::string& from, const std::string& to, const std::string& op) {
        auto a = std::find(rec.Calls().begin(), rec.Calls().end(), "# " + from);
        auto b = std::find(rec.Calls().begin(), rec.Calls().end(), "# " + to);
        return std::count_if(a, b, [&](const std::string& l) { return l.rfind(op + " ", 0) == 0; });
    };
    // 366 cells, one for each day of leap year 2024, each get one fill in pass 0 and one rectangle
    // in pass 1.
    EXPECT_EQ(between("2 day cells pass 0", "3 blocks pass 1", "FillSolidRect"), 366);
    EXPECT_EQ(between("4 day cells pass 1", "5 blocks pass 0", "Rectangle"), 366);
    EXPECT_EQ(between("6 corners", "6 day labels", "Pie"), 4);
    EXPECT_EQ(between("6 corners", "6 day labels", "Arc"), 4);
    EXPECT_EQ(between("7 elapsed line", "8 lines", "Polyline"), 1);
    // Hatching: lines at 45 degrees, towards larger x and y, in elapsed cells only.
    {
        auto a = std::find(rec.Calls().begin(), rec.Calls().end(), "# 11 hatch");
        auto b = std::find(rec.Calls().begin(), rec.Calls().end(), "# 12 today");
        ASSERT_LT(a, b);
        // Each MoveTo starts a stroke and the following LineTo ends it. Equal rise and run means
        // 45 degrees, and no stroke may lie inside today's cell.
        int lines = 0, x0 = 0, y0 = 0;
        const CPageRect today = w.page.GetDay(CPlannerTime(2024, 6, 12))->GetRect(false).Normalized();
        for (auto it = a + 1; it != b; ++it) {
            int x = 0, y = 0;
            if (std::sscanf(it->c_str(), "MoveTo %d %d", &x, &y) == 2) {
                x0 = x;
                y0 = y;
            } else if (std::sscanf(it->c_str(), "LineTo %d %d", &x, &y) == 2) {
                ++lines;
                EXPECT_EQ(x - x0, y - y0) << *it;
                EXPECT_GT(x, x0);
                EXPECT_FALSE(today.Contains(x0, y0) && today.Contains(x - 1, y - 1));
            }
        }
        EXPECT_GT(lines, 163);  // 1 January to 11 June 2024, several lines a cell
    }
    EXPECT_EQ(rec.Calls().back().rfind("Ellipse ", 0), 0u);
    EXPECT_NE(rec.Calls().back().find("#C80000"), std::string::npos);
    const CPageRect todayCell = w.page.GetDay(CPlannerTime(2024, 6, 12))->GetRect(false).Normalized();
    // The ring is round the day number in the cell's upper left corner.
    const CPageRect ring = w.page.GetTodayEllipse().Normalized();
    // The ring reaches past the cell's left edge and its bottom value, and it is as wide as it is
    // high.
    EXPECT_LT(ring.left, todayCell.left);
    EXPECT_GT(ring.bottom, todayCell.bottom);
    EXPECT_EQ(ring.Width(), ring.Height());

    // Without shading the elapsed line and the hatching are left out.
    w.view->m_bShadeElapsed = 0;
    w.Build();
    rec.Clear();
    w.page.Draw(rec);
    EXPECT_EQ(std::count(rec.Calls().begin(), rec.Calls().end(), "# 7 elapsed line"), 0);
    EXPECT_EQ(std::count(rec.Calls().begin(), rec.Calls().end(), "# 11 hatch"), 0);
}

TEST(PageDraw, BuildIsRepeatable)
{
    // Two builds in a row must draw exactly the same calls, so anything a build left over from the
    // one before would show up as a difference.
    PageWorld w;
    w.Build();
    CRecordDC a, b;
    w.page.Draw(a);
    w.Build();
    w.page.Draw(b);
    EXPECT_EQ(a.Calls(), b.Calls());
}

} // namespace
