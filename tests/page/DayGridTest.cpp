// The day grid across arrangements, orientations, page lengths, start days
// and hidden weekdays: which dates a page shows, where each day cell sits,
// and the labels and markers around them.

#include "PageWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

// The enumerator values double as loop integers and feed the first-day offset, so reordering them
// changes which dates each case tests.
enum Hidden { NONE, WEEKEND, WEDNESDAY };

// Holds the case currently being built; the test lambdas read it through the fixture member c
// rather than taking it as an argument.
struct GridCase
{
    bool planner;
    bool columns;
    int months;
    int startDay;
    Hidden hidden;
};

// One parameter per arrangement and orientation; each test walks the table
// of page lengths, start days and hidden weekdays, so the cross-product runs
// in a few processes.
class DayGrid : public ::testing::TestWithParam<std::tuple<bool, bool>>
{
protected:
    // Replaced for every case so no layout or page state carries over; the page handed to the
    // check lives inside it.
    std::unique_ptr<PageWorld> world;
    GridCase c {};
    // Kept so checks can compare the page's first day against the day the view was asked to show.
    CPlannerTime viewFirst;

    template <class Check> void ForEachCase(Check check)
    {
        auto [planner, columns] = GetParam();
        // 4 page lengths times 7 start days times 3 hidden sets gives 84 builds per arrangement
        // and orientation.
        for (int months : {1, 3, 6, 12})
            for (int start = 0; start < 7; ++start)
                for (int hidden : {NONE, WEEKEND, WEDNESDAY}) {
                    // Assigned before the build so the check lambda sees this case's values.
                    c = GridCase {planner, columns, months, start, static_cast<Hidden>(hidden)};
                    SCOPED_TRACE("months " + std::to_string(months) + ", start day " + std::to_string(start) +
                                 ", hidden " + std::to_string(hidden));
                    world = std::make_unique<PageWorld>();
                    PageWorld& w = *world;
                    w.layout->m_bPlannerView = planner;
                    w.layout->m_bMonthsAsColumns = columns;
                    w.layout->m_nNumMonths = months;
                    w.layout->m_nStartDay = start;
                    // Indices of m_bDayHidden use the same 0-based weekday numbering as
                    // m_nStartDay and IsDayHidden, which is GetDayOfWeek() minus 1.
                    if (c.hidden == WEEKEND)
                        w.layout->m_bDayHidden = {1, 0, 0, 0, 0, 0, 1};
                    else if (c.hidden == WEDNESDAY)
                        w.layout->m_bDayHidden = {0, 0, 0, 1, 0, 0, 0};
                    // Spread the first days over the years so that pages cross
                    // year ends and start on every weekday.
                    viewFirst = CPlannerTime(2023, 1, 1) +
                                CPlannerTimeSpan(months * 31.0 + start * 53.0 + hidden * 97.0 + 0.25);
                    // The first day must be set before Build, which lays out the page from it.
                    // Example: months 3, start 2, hidden 1 gives 93 + 106 + 97 + 0.25 = 296.25
                    // days after 1 January 2023; the 0.25 keeps the time off midnight.
                    w.view->SetFirstDay(viewFirst);
                    w.Build();
                    check(w.page);
                    // An ASSERT inside the lambda only leaves the lambda, so the loop checks for a
                    // fatal failure and stops here instead of piling up errors.
                    if (::testing::Test::HasFatalFailure())
                        return;
                }
    }
};

TEST_P(DayGrid, ShowsTheRightDatesOnceEachInsideTheGrid)
{
    ForEachCase([&](const CPlannerPage& p) {
    const CPlannerTime first = p.GetPageFirstDay();
    const CPlannerTime end = p.GetPageEnd();
    ASSERT_TRUE(first.IsValid());
    if (c.planner) {
        EXPECT_EQ(first.GetDay(), 1);
        EXPECT_EQ(first.GetMonth(), viewFirst.GetMonth());
        EXPECT_EQ(first.GetYear(), viewFirst.GetYear());
        // Zero-based month count past the page: a March start with 12 months gives 2 + 12 = 14, so
        // the end is 1 April of the next year.
        const int months = (first.GetMonth() - 1) + c.months;
        EXPECT_EQ(end.DayNumber(), CPlannerTime(first.GetYear() + months / 12, months % 12 + 1, 1).DayNumber());
    } else {
        // GetDayOfWeek is 1-based while the start day is 0-based.
        EXPECT_EQ(first.GetDayOfWeek() - 1, c.startDay);
        EXPECT_LE(first.DayNumber(), viewFirst.DayNumber());
        // Together with the line above, the calendar page starts within the six days before
        // viewFirst, or on viewFirst itself.
        EXPECT_GT(first.DayNumber() + 7, viewFirst.DayNumber());
        EXPECT_EQ(end.DayNumber() - first.DayNumber(), CPlannerPage::WeeksFor(c.months) * 7);
    }

    const auto& cells = p.DayCells();
    // One cell per day in the half-open range from first to end.
    ASSERT_EQ(cells.GetSize(), end.DayNumber() - first.DayNumber());
    const CPageRect grid = p.Regions().grid.Normalized();
    std::vector<CPageRect> rects;
    for (int i = 0; i < cells.GetSize(); ++i) {
        CDayObject* cell = cells.GetAt(i);
        const CPlannerTime date = CPlannerTime::FromDayNumber(first.DayNumber() + i);
        ASSERT_EQ(cell->GetObjectType(), PLANNER_OBJECT_DAY);
        EXPECT_EQ(cell->GetDate(), date);
        EXPECT_EQ(cell->GetName(), date.Format("%A ") + std::to_string(date.GetDay()) + date.Format(" %B %Y"));
        // A time 0.7 of a day past midnight must still find the same cell.
        EXPECT_EQ(p.GetDay(date + CPlannerTimeSpan(0.7)), cell);
        const CPageRect r = cell->GetRect(false).Normalized();
        EXPECT_FALSE(r.IsEmpty()) << cell->GetName();
        EXPECT_TRUE(r.left >= grid.left && r.right <= grid.right && r.top >= grid.top && r.bottom <= grid.bottom)
            << cell->GetName();
        rects.push_back(r);
        // Along the band a hidden weekday's slot has the hidden thickness.
        const int extent = c.columns ? r.Height() : r.Width();
        if (p.IsDayHidden(date.GetDayOfWeek() - 1)) {
            EXPECT_EQ(extent, (c.planner ? 50 : 150) / 10) << cell->GetName();
        }
    }
    // The range is half-open: the day before first and the end day itself have no cell.
    EXPECT_EQ(p.GetDay(first - CPlannerTimeSpan(1.0)), nullptr);
    EXPECT_EQ(p.GetDay(end), nullptr);

    // Sorting by left edge lets the inner loop stop as soon as a rectangle starts at or past the
    // current one's right edge, because nothing beyond that point can overlap it.
    std::sort(rects.begin(), rects.end(), [](const CPageRect& a, const CPageRect& b) { return a.left < b.left; });
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size() && rects[j].left < rects[i].right; ++j)
            ASSERT_FALSE(rects[i].Overlaps(rects[j]));
    });
}

TEST_P(DayGrid, SlotsAlongABandFillTheGrid)
{
    ForEachCase([&](const CPlannerPage& p) {
    const CPageRect g = p.Regions().grid;
    const int s = p.SlotsPerBand();
    int hidden = 0;
    for (int pos = 0; pos < s; ++pos) {
        const CPageRect r = p.GetSlotRect(pos);
        if (pos == 0) {
            // With months as columns, slots run down the band from the grid's top; otherwise they
            // run across from its left.
            EXPECT_EQ(c.columns ? r.top : r.left, c.columns ? g.top : g.left);
        } else {
            const CPageRect before = p.GetSlotRect(pos - 1);
            EXPECT_EQ(c.columns ? r.top : r.left, c.columns ? before.bottom : before.right);
        }
        // Slot pos shows weekday (pos + startDay) % 7; with start day 5, slot 3 is weekday 1.
        if (p.IsDayHidden((pos + c.startDay) % 7))
            ++hidden;
    }
    EXPECT_EQ(hidden, p.HiddenSlotCount());
    const CPageRect last = p.GetSlotRect(s - 1);
    // A tolerance of one unit allows for rounding when slot sizes are divided.
    EXPECT_LE(std::abs(c.columns ? last.bottom - g.bottom : last.right - g.right), 1);
    // First slot of the last band, which must reach the grid's far edge across the bands.
    const CPageRect lastBand = p.GetSlotRect((p.BandCount() - 1) * s);
    EXPECT_LE(std::abs(c.columns ? lastBand.right - g.right : lastBand.bottom - g.bottom), 1);
    });
}

TEST_P(DayGrid, LabelsMarkersAndCorners)
{
    ForEachCase([&](const CPlannerPage& p) {
    // Slots per band, with two labels for each slot, so label i belongs to slot i / 2.
    const int s = c.planner ? 37 : 7;
    ASSERT_EQ(p.m_DayLabels.GetSize(), 2 * s);
    for (int i = 0; i < p.m_DayLabels.GetSize(); ++i) {
        auto* label = dynamic_cast<CDayLabel*>(p.m_DayLabels.GetAt(i));
        ASSERT_NE(label, nullptr);
        const int wd = (i / 2 + c.startDay) % 7;
        EXPECT_EQ(label->m_iWeekday, wd);
        // The label text is the abbreviated weekday of the date wd days after 1 January 2023, the
        // day that the index-0 label formats.
        EXPECT_EQ(label->GetName(), CPlannerTime(2023, 1, 1 + wd).Format("%a"));
        EXPECT_EQ(label->m_bHidden, p.IsDayHidden(wd));
    }

    // Markers: one for a first day that is not the 1st, one per 1st, one closing.
    const CPlannerTime first = p.GetPageFirstDay();
    int firsts = 0;
    for (long d = first.DayNumber(); d < p.GetPageEnd().DayNumber(); ++d)
        firsts += CPlannerTime::FromDayNumber(d).GetDay() == 1;
    // Example: a page from 15 March that holds three 1sts gets 3 + 1 + 1 = 5 markers.
    const int markers = firsts + (first.GetDay() != 1) + 1;
    EXPECT_EQ(p.m_MonthMarkers.GetSize(), markers);
    for (CPlannerObject* m : p.m_MonthMarkers)
        EXPECT_EQ(m->GetObjectType(), PLANNER_OBJECT_MONTH_LABEL);
    // The planner gets two month labels per month; the calendar gets two for each gap between
    // consecutive markers.
    EXPECT_EQ(p.m_MonthLabels.GetSize(), c.planner ? 2 * c.months : 2 * (markers - 1));
    if (c.planner)
        EXPECT_EQ(p.m_UnusedSlots.GetSize(), 2 * c.months);
    else
        EXPECT_EQ(p.m_UnusedSlots.GetSize(), 0);

    ASSERT_EQ(p.m_Corners.GetSize(), 4);
    for (CPlannerObject* corner : p.m_Corners)
        EXPECT_EQ(corner->GetObjectType(), PLANNER_OBJECT_CORNER);
    });
}

TEST_P(DayGrid, PointsFindTheirDays)
{
    ForEachCase([&](CPlannerPage& p) {
    for (CDayObject* cell : p.DayCells()) {
        const CPageRect r = cell->GetRect(false);
        EXPECT_EQ(p.GetDayRect(cell->GetDate()), r);
        const CPagePoint centre = PageWorld::Centre(r);
        EXPECT_EQ(p.HitTest(centre, true, true), cell) << cell->GetName();
        EXPECT_EQ(p.FindDayAt(centre), cell) << cell->GetName();
    }
    // A point on an unused fill lands on a day of that fill's month.
    for (CPlannerObject* fill : p.m_UnusedSlots) {
        // An empty fill has no centre inside it to test.
        if (fill->GetRect(false).IsEmpty())
            continue;
        CDayObject* day = p.FindDayAt(PageWorld::Centre(fill->GetRect(false)));
        ASSERT_NE(day, nullptr) << fill->GetName();
        // A fill's name starts with its month's full name, followed by a colon.
        const std::string month = fill->GetName().substr(0, fill->GetName().find(':'));
        EXPECT_EQ(day->GetDate().Format("%B"), month) << fill->GetName();
    }
    });
}

// Produces the suffixes planner_columns, planner_rows, calendar_columns and calendar_rows.
std::string ArrangementName(const ::testing::TestParamInfo<std::tuple<bool, bool>>& info)
{
    return std::string(std::get<0>(info.param) ? "planner" : "calendar") +
           (std::get<1>(info.param) ? "_columns" : "_rows");
}

// Bool combined with Bool gives the four arrangement and orientation pairs that GetParam unpacks.
INSTANTIATE_TEST_SUITE_P(AllArrangements, DayGrid, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         ArrangementName);

} // namespace
