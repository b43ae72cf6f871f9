// The calendar itself: day cells, month markers, the year split, unused
// slots of the planner arrangement, the elapsed line, day labels, month
// labels and the month dividers of the calendar arrangement.

#include "foundation/TextCodec.h"
#include "page/PlannerPage.h"

#include "planner/PlannerSet.h"

#include <cstdlib>

namespace {
// A zero-based weekday: the numbering compared with StartDay() here and passed as wd to
// IsDayHidden and IsWeekendDay in MakeDayLabels.
int Weekday(const CPlannerTime& t) { return t.GetDayOfWeek() - 1; }
// Each date is taken at midday of its day number, so the day spans added below and the day-number
// round trips land inside a day rather than on midnight.
CPlannerTime Noon(long dayNumber) { return CPlannerTime::FromDayNumber(dayNumber, 0.5); }
constexpr uint32_t kGrey = PageRGB(220, 220, 220);
} // namespace

// Builds one CDayObject per date from the first day up to the computed end, filing each in
// m_DayCells and m_DayMap. On the way it makes the month markers that MakeMonthLabels later reads,
// the elapsed outline around today, the planner's unused slots for each month and the year label
// with its split. Nothing is made when the first day is not valid.
void CPlannerPage::DefineDays()
{
    if (!m_FirstDay.IsValid())
        return;
    const bool planner = IsPlannerView();
    const bool columns = IsMonthsAsColumns();
    const int startDay = StartDay();
    const uint32_t monthColour = Style(TEXT_TYPE_MONTH).m_crText;
    auto marker = [&](const CPlannerTime& d, const CPageRect& box) {
        auto* o = new CMonthLabel(this, d, box, monthColour, ALIGN_CENTRE | ALIGN_BOTTOM, d.Format("%B"));
        m_MonthMarkers.Add(o);
    };

    const CPlannerTime start = Noon(m_FirstDay.DayNumber());
    CPlannerTime end;
    // Planner: NumMonths spans of 31 days, cut back to the 1st of the month reached. For example,
    // from 1 January over 12 months, 372 days reach 8 January of the next year, so the end is 1
    // January and the loop stops on 31 December. Calendar: whole weeks from WeeksFor.
    if (planner) {
        CPlannerTime t = start + CPlannerTimeSpan(NumMonths() * 31.0);
        end = CPlannerTime(t.GetYear(), t.GetMonth(), 1, 12, 0, 0);
    } else {
        end = start + CPlannerTimeSpan(WeeksFor(NumMonths()) * 7.0);
    }
    // A page starting mid-month gets a leading marker boxed by the whole grid, so its first
    // partial month still has a starting boundary for the month labels.
    if (start.GetDay() != 1)
        marker(start, m_r.grid);

    const int yearA = start.GetYear();
    int yearB = -1;
    CPageRect part1 = m_r.yearBand, part2;
    bool split = false;
    // Far outside any day number, so with no valid today no cell matches.
    const long today = m_Today.IsValid() ? m_Today.DayNumber() : -1000000;
    CPageRect firstBox, lastBox, previousSpan;
    bool hasPrevious = false, holdsToday = false;
    CPlannerTime d = start, lastDate;
    const long endDay = end.DayNumber();
    for (long dn = start.DayNumber(); dn < endDay; ++dn) {
        d = Noon(dn);
        const CPageRect box = GetDayRect(d);
        // The cell holds its date at midnight while d stays at noon; m_DayMap is keyed by the
        // "%Y/%m/%d" text of the date.
        auto* cell = new CDayObject(this, d.Format("%A %#d %B %Y"), CPlannerTime::FromDayNumber(dn), box);
        m_DayCells.Add(cell);
        m_DayMap[d.Format("%Y/%m/%d")] = cell;
        bool yearChange = false;
        // The 1st of each month gets a marker and becomes the first box of the month's band for
        // FillUnusedSlots. In the calendar arrangement the 1st of January also asks for the year
        // split.
        if (d.GetDay() == 1) {
            marker(d, box);
            firstBox = box;
            if (!planner && d.GetMonth() == 1)
                yearChange = true;
        }
        // Today's cell gets the elapsed outline, drawn with extend false so it stays within the
        // grid; the reported edge is not needed here.
        if (dn == today) {
            int unused = 0;
            // Slot position 0 of its band: a week start, and in the planner
            // arrangement also the 1st of its month.
            const bool atStart = Weekday(d) == startDay && (!planner || d.GetDay() == 1);
            CPolyLineObject* line = MonthOutline(box, PageRGB(50, 50, 50), false, atStart, unused);
            line->SetName("Elapsed");
            m_ElapsedLine.Add(line);
            holdsToday = true;
        }
        // The year band splits at most once: at 15 January in the planner arrangement, at 1
        // January in the calendar one. A split date still in the page's first year leaves split
        // false. So a planner page from 1 January 2024 over 24 months splits at 15 January 2025.
        if (!split && ((planner && d.GetMonth() == 1 && d.GetDay() == 15) || yearChange)) {
            part2 = m_r.yearBand;
            yearB = d.GetYear();
            if (yearB == yearA) {
                yearB = -1;
                part2 = CPageRect();
            } else {
                split = true;
                const bool weekStart = Weekday(d) == startDay;
                // In the planner the split is the near edge of the split date's cell. In the
                // calendar, a week that begins on the date goes wholly to the new year, while a
                // week already under way stays with the earlier part: the edge is then the cell's
                // far edge.
                if (columns) {
                    const int x = planner ? box.left : (weekStart ? box.left : box.right);
                    part2.left = x;
                    part1.right = x;
                } else {
                    const int y = planner ? box.top : (weekStart ? box.top : box.bottom);
                    part2.top = y;
                    part1.bottom = y;
                }
            }
        }
        lastBox = box;
        lastDate = d;
        // In the planner the last day of each month closes its band. Its unused slots are filled
        // from the month's first and last boxes, and the today flag is cleared for the next month.
        const CPlannerTime next = Noon(dn + 1);
        if (planner && next.GetDay() == 1) {
            FillUnusedSlots(firstBox, box, d, holdsToday, previousSpan, hasPrevious);
            holdsToday = false;
        }
    }
    // The page ends at midday of the end day, and never before the start.
    m_PageEnd = Noon(std::max(endDay, start.DayNumber()));
    // A closing marker at the last date gives MakeMonthLabels the far boundary of the last month.
    if (lastDate.IsValid() && !m_DayCells.IsEmpty())
        marker(lastDate, lastBox);
    // With no split, part2 stays empty and yearB stays -1.
    m_Lines.Add(new CYearLabel(this, part1, part2, yearA, yearB, m_pView ? m_pView->m_sYearLabel : std::string()));
}

// For one planner month, fills the band's slots before its first day (fill1) and after its last
// day (fill2), and draws guide lines from the month's span out to the grid edge. previousSpan and
// hasPrevious carry the previous month's span between calls, in the order DefineDays makes them.
void CPlannerPage::FillUnusedSlots(const CPageRect& F, const CPageRect& Lb, const CPlannerTime& monthLast,
                                   bool holdsToday, CPageRect& previousSpan, bool& hasPrevious)
{
    uint32_t fill1 = Style(TEXT_TYPE_UNUSED_PLANNER).m_crBack, fill2 = fill1;
    uint32_t guide1 = Style(TEXT_TYPE_GUIDE).m_crText, guide2 = guide1;
    const long last = monthLast.DayNumber();
    const long today = m_Today.DayNumber();
    // Under grey elapsed shading, a month whose last day is before today greys both sides. The
    // month holding today, its last day included, greys only the fill2 side (TOP or RIGHT).
    if (m_pView && m_pView->m_bShadeElapsed && m_pView->m_bGreyShade && (today >= last || holdsToday)) {
        fill2 = guide2 = kGrey;
        if (!holdsToday)
            fill1 = guide1 = kGrey;
    }
    const std::string month = monthLast.Format("%B");
    const CPageRect& g = m_r.grid;
    CPageRect span;
    if (IsMonthsAsColumns()) {
        span = CPageRect(Lb.left, F.top, Lb.right, Lb.bottom);
        m_UnusedSlots.Add(new CFillRectObject(this, CPageRect(span.left, span.bottom, span.right, g.bottom), fill1,
                                              month + ":BOTTOM"));
        m_UnusedSlots.Add(
            new CFillRectObject(this, CPageRect(span.left, g.top, span.right, span.top), fill2, month + ":TOP"));
        int top = span.top, bottom = span.bottom;
        // The guides run only where the band lies outside both this month's span and the previous
        // month's, so they cross no day of either.
        if (hasPrevious) {
            top = std::max(span.top, previousSpan.top);
            bottom = std::min(span.bottom, previousSpan.bottom);
        }
        const int x = span.left;
        m_Frame.Add(new CLineObject(this, {x, top}, {x, g.top}, PEN_SOLID, guide1, 0, month + ":GUIDE1"));
        m_Frame.Add(new CLineObject(this, {x, bottom}, {x, g.bottom}, PEN_SOLID, guide2, 0, month + ":GUIDE2"));
    } else {
        span = CPageRect(F.left, Lb.top, Lb.right, Lb.bottom);
        m_UnusedSlots.Add(new CFillRectObject(this, CPageRect(span.left, span.top, g.left, span.bottom), fill1,
                                              month + ":LEFT"));
        m_UnusedSlots.Add(new CFillRectObject(this, CPageRect(span.right, span.top, g.right, span.bottom), fill2,
                                              month + ":RIGHT"));
        int left = span.left, right = span.right;
        // As above, along the band's top edge: outside both months' spans.
        if (hasPrevious) {
            left = std::min(span.left, previousSpan.left);
            right = std::max(span.right, previousSpan.right);
        }
        const int y = span.top;
        m_Frame.Add(new CLineObject(this, {left, y}, {g.left, y}, PEN_SOLID, guide1, 0, month + ":GUIDE1"));
        m_Frame.Add(new CLineObject(this, {right, y}, {g.right, y}, PEN_SOLID, guide2, 0, month + ":GUIDE2"));
    }
    // Becomes the previous span for the next month's call.
    previousSpan = span;
    hasPrevious = true;
}

// Builds a polyline from grid edge to grid edge along the boundary where box starts a new stretch,
// and reports the coordinate of its first point. With extend, an end strictly inside the grid runs
// out into the month bands instead.
CPolyLineObject* CPlannerPage::MonthOutline(const CPageRect& box, uint32_t colour, bool extend, bool atBandStart,
                                            int& reported)
{
    auto* line = new CPolyLineObject(this, PEN_SOLID, colour, 20 / m_iDivisor, "Month Divider");
    const CPageRect& g = m_r.grid;
    if (IsMonthsAsColumns()) {
        auto inside = [&](int x) { return extend && g.left < x && x < g.right; };
        const int bottomEnd = inside(box.left) ? m_r.monthBand2.bottom : g.bottom;
        // At a band start the divider is straight, along the box's near edge. Otherwise it steps:
        // along the far edge to the box's top, across the top, then along the near edge, so the
        // box falls on the new side.
        if (atBandStart) {
            line->AddPoint(box.left, inside(box.left) ? m_r.monthBand1.top : g.top);
            line->AddPoint(box.left, box.top);
            line->AddPoint(box.left, bottomEnd);
            reported = box.left;
        } else {
            line->AddPoint(box.right, inside(box.right) ? m_r.monthBand1.top : g.top);
            line->AddPoint(box.right, box.top);
            line->AddPoint(box.left, box.top);
            line->AddPoint(box.left, bottomEnd);
            reported = box.right;
        }
    } else {
        // For rows this is the same with x and y exchanged; the inside test reads the grid with
        // bottom below top.
        auto inside = [&](int y) { return extend && g.bottom < y && y < g.top; };
        const int rightEnd = inside(box.top) ? m_r.monthBand2.right : g.right;
        if (atBandStart) {
            line->AddPoint(inside(box.top) ? m_r.monthBand1.left : g.left, box.top);
            line->AddPoint(box.left, box.top);
            line->AddPoint(rightEnd, box.top);
            reported = box.top;
        } else {
            line->AddPoint(inside(box.bottom) ? m_r.monthBand1.left : g.left, box.bottom);
            line->AddPoint(box.left, box.bottom);
            line->AddPoint(box.left, box.top);
            line->AddPoint(rightEnd, box.top);
            reported = box.bottom;
        }
    }
    return line;
}

void CPlannerPage::MakeDayLabels()
{
    const bool planner = IsPlannerView(), columns = IsMonthsAsColumns();
    const int s = SlotsPerBand();
    const CPageRect &b1 = m_r.dayBand1, &b2 = m_r.dayBand2;
    for (int p = 0; p < s; ++p) {
        // Slot p shows weekday (p + StartDay()) % 7. For example, with StartDay 1 the seventh slot
        // (p 6) shows weekday 0. Each slot gets one label in each of the two day bands.
        const int wd = (p + StartDay()) % 7;
        const CPageRect r = GetSlotRect(p);
        // 1 January 2023 was a Sunday.
        const std::string name = CPlannerTime(2023, 1, 1 + wd).Format("%a");
        const uint32_t colour =
            IsWeekendDay(wd) ? Style(TEXT_TYPE_WEEKEND).m_crText : Style(TEXT_TYPE_DAY_OF_WEEK).m_crText;
        CPageRect box1, box2;
        int align1, align2;
        // Boxes take the slot's extent along the band and the day band's extent across it. The
        // planner rows give the band's top and bottom the other way round from the calendar rows.
        if (planner && columns) {
            box1 = CPageRect(b1.left, r.top, b1.right, r.bottom);
            box2 = CPageRect(b2.left, r.top, b2.right, r.bottom);
            align1 = ALIGN_RIGHT;
            align2 = ALIGN_LEFT;
        } else if (planner) {
            box1 = CPageRect(r.left, b1.bottom, r.right, b1.top);
            box2 = CPageRect(r.left, b2.bottom, r.right, b2.top);
            align1 = ALIGN_BOTTOM;
            align2 = ALIGN_RIGHT;
        } else if (columns) {
            box1 = CPageRect(b1.left, r.top, b1.right, r.bottom);
            box2 = CPageRect(b2.left, r.top, b2.right, r.bottom);
            align1 = ALIGN_CENTRE | ALIGN_BOTTOM;
            align2 = ALIGN_CENTRE;
        } else {
            box1 = CPageRect(r.left, b1.top, r.right, b1.bottom);
            box2 = CPageRect(r.left, b2.top, r.right, b2.bottom);
            align1 = ALIGN_CENTRE | ALIGN_BOTTOM;
            align2 = ALIGN_CENTRE;
        }
        for (int band = 0; band < 2; ++band) {
            auto* label = new CDayLabel(this, wd, band == 0 ? box1 : box2, colour, band == 0 ? align1 : align2, name);
            // Labels of hidden weekdays are still made, only flagged hidden.
            label->m_bHidden = IsDayHidden(wd);
            m_DayLabels.Add(label);
        }
    }
}

void CPlannerPage::MakeMonthLabels()
{
    const bool columns = IsMonthsAsColumns();
    const uint32_t colour = Style(TEXT_TYPE_MONTH).m_crText;
    const CPageRect &mb1 = m_r.monthBand1, &mb2 = m_r.monthBand2;
    // Planner: one pair of labels per month at fixed cell positions, independent of the markers.
    if (IsPlannerView()) {
        if (!m_FirstDay.IsValid())
            return;
        const int N = NumMonths();
        for (int i = 0; i < N; ++i) {
            // months counts from January of the first day's year. A first day in November with i 3
            // gives 13: the next year, month 2.
            const int months = m_FirstDay.GetMonth() - 1 + i;
            const CPlannerTime date(m_FirstDay.GetYear() + months / 12, months % 12 + 1, 1);
            // With seven months or more a name keeps three characters; otherwise it keeps up to
            // 20.
            const std::string text = Utf8Left(date.Format("%B"), N >= 7 ? 3 : 20);
            CPageRect r1, r2;
            if (columns) {
                // Edges truncated from m_fCellWidth * i let neighbouring labels share an edge
                // exactly.
                const int x0 = static_cast<int>(m_fCellWidth * i), x1 = static_cast<int>(m_fCellWidth * (i + 1));
                r1 = CPageRect(mb1.left + x0, mb1.top, mb1.left + x1, mb1.bottom);
                r2 = CPageRect(mb2.left + x0, mb2.top, mb2.left + x1, mb2.bottom);
            } else {
                const int y0 = static_cast<int>(m_fCellHeight * i), y1 = static_cast<int>(m_fCellHeight * (i + 1));
                r1 = CPageRect(mb1.left, mb1.top + y0, mb1.right, mb1.top + y1);
                r2 = CPageRect(mb2.left, mb2.top + y0, mb2.right, mb2.top + y1);
            }
            m_MonthLabels.Add(new CMonthLabel(this, date, r1, colour, ALIGN_CENTRE | ALIGN_BOTTOM, text));
            m_MonthLabels.Add(new CMonthLabel(this, date, r2, colour, ALIGN_CENTRE, text));
        }
        return;
    }
    const uint32_t divider = Style(TEXT_TYPE_MONTH_DIVIDER).m_crText;
    const int count = m_MonthMarkers.GetSize();
    int previousO = 0;
    // Calendar: each marker after the first closes the previous marker's month, whose label spans
    // from that marker to this one.
    for (int k = 0; k < count; ++k) {
        const CPlannerObject* marker = m_MonthMarkers.GetAt(k);
        const CPageRect box = marker->GetRect(false);
        const CPlannerTime date = marker->GetDate();
        // Whether the month begins a week column or row: the weekday decides,
        // since slot edges carry the half-pixel offset.
        const bool atStart = date.IsValid() && Weekday(date) == StartDay();
        int o = 0;
        CPolyLineObject* line = MonthOutline(box, divider, true, atStart, o);
        // The final marker only bounds the last month, so its outline is deleted rather than
        // shown. With a single marker no label is made.
        if (k != count - 1)
            m_Lines.Add(line);
        else
            delete line;
        if (k > 0) {
            const CPlannerObject* prev = m_MonthMarkers.GetAt(k - 1);
            const CPageRect pbox = prev->GetRect(false);
            const std::string text = prev->GetName();
            CPageRect r1, r2;
            // Band 1 is bounded by the reported ends of the two outlines, which follow their
            // steps. Band 2 is bounded by the two marker boxes' near edges.
            if (columns) {
                r1 = CPageRect(previousO, mb1.top, o, mb1.bottom);
                r2 = CPageRect(pbox.left, mb2.top, box.left, mb2.bottom);
            } else {
                r1 = CPageRect(mb1.left, previousO, mb1.right, o);
                r2 = CPageRect(mb2.left, pbox.top, mb2.right, box.top);
            }
            m_MonthLabels.Add(new CMonthLabel(this, prev->GetDate(), r1, colour, ALIGN_CENTRE | ALIGN_BOTTOM, text));
            m_MonthLabels.Add(new CMonthLabel(this, prev->GetDate(), r2, colour, ALIGN_CENTRE | ALIGN_BOTTOM, text));
        }
        // Carries this outline's reported coordinate to the next marker's band-1 label.
        previousO = o;
    }
}
