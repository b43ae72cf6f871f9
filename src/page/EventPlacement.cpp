// Putting the events on the page: which events the view shows, collecting
// their occurrences into labels, hidden-events holders and bars, flowing the
// labels of a cell, and moving overlapping bars apart.

#include "page/DayAppointmentBase.h"
#include "page/PlannerDay.h"
#include "page/PlannerPage.h"

#include "foundation/Assert.h"
#include "foundation/Watch.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProfile.h"
#include "planner/PlannerProperties.h"
#include "planner/PlannerSet.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace {

class CTimedStep
{
public:
    explicit CTimedStep(const char* name) : m_name(name) { CWatchList::Instance().Start(m_name); }
    ~CTimedStep() { CWatchList::Instance().Stop(m_name, true); }
    CTimedStep(const CTimedStep&) = delete;
    CTimedStep& operator=(const CTimedStep&) = delete;

private:
    const char* m_name;
};

// A non-empty common area (edges touching do not count).
bool Intersects(const CPageRect& a, const CPageRect& b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool IsStacked(const CDayAppointmentBase* b) { return b->GetBlockSize() != CDayAppointmentBase::BLOCK_DAY_WIDTH; }

} // namespace

// --- theme helpers

const CThemeFont& CPlannerPage::ShadeStyle(int textType) const
{
    if (m_pProperties)
        if (const CPlannerTheme* shade = m_pProperties->FindThemeForView("_Shade"))
            return *shade->GetItem(textType);
    return Style(textType);
}

bool CPlannerPage::IsGreyShading() const { return m_pView && m_pView->m_bShadeElapsed && m_pView->m_bGreyShade; }

// --- visibility

bool CPlannerPage::IsEventVisible(const CPlannerAppointment& e) const
{
    const std::vector<std::string>& cats = e.m_CategoryList;
    const CPlannerSet* v = m_pView;
    bool visible;
    if (v && v->m_bNoCategoriesFilter)
        visible = cats.empty();
    else if (v && !v->m_sQuickViewCategory.empty())
        visible = e.FindCategory(v->m_sQuickViewCategory) >= 0;
    else
        visible = !m_pLayerSet || m_pLayerSet->IsAnyVisible(cats);
    if (v && v->m_bHiddenFilter)
        visible = !visible && !cats.empty() && !(m_pLayerSet && m_pLayerSet->AnyInMaster(cats));
    if (v && v->m_bRecurringFilter)
        visible = visible && e.m_IsRecurring;
    if (v && v->m_bRemindersFilter)
        visible = visible && e.m_ReminderSet;
    return visible;
}

// --- collecting

void CPlannerPage::CalcList()
{
    m_bEventsPlaced = false;
    if (!m_pData)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_pData->GetLock());
    m_bEventsPlaced = true;
    if (!m_FirstDay.IsValid() || !m_PageEnd.IsValid())
        return;
    m_FirstDay = CPlannerTime::FromDayNumber(m_FirstDay.DayNumber());
    const CPlannerTime rangeEnd = CPlannerTime::FromDayNumber(m_PageEnd.DayNumber());
    CAppointmentIterator iter(m_FirstDay, rangeEnd);
    // One holder per date; a map finds it where a search of the list would.
    std::unordered_map<long, CDayAppointment*> holders;
    const int count = m_pData->EventCount();
    for (int i = 0; i < count; ++i) {
        CPlannerAppointment* e = m_pData->GetEvent(i);
        if (!e || e->IsDeleted() || !IsEventVisible(*e))
            continue;
        const bool block = e->IsBlock();
        iter.SetRange(m_FirstDay, rangeEnd);
        CPlannerTime start, end;
        for (bool more = e->FirstOccurrence(iter, start, end); more; more = e->NextOccurrence(iter, start, end)) {
            if (block) {
                auto* b = new CDayAppointmentBase(this, e, start, end, CDayAppointmentBase::MODE_BLOCK);
                // A bar with no segment on the page has no place on it.
                if (b->SegmentCount() == 0)
                    delete b;
                else
                    m_Blocks.Add(b);
                continue;
            }
            // An occurrence whose date has no cell here (one ending at the
            // page's first instant) gets no holder.
            if (!GetDay(start))
                continue;
            const long day = start.DayNumber();
            CDayAppointment*& holder = holders[day];
            if (!holder) {
                holder = new CDayAppointment(this, CPlannerTime::FromDayNumber(day), GetDayRect(start));
                m_DayEvents.Add(holder);
            }
            holder->m_Appointments.push_back(e);
        }
    }
    {
        CTimedStep t(kTimeCalcList);
        for (CPlannerObject* o : m_DayEvents)
            static_cast<CDayAppointment*>(o)->LayoutDay();
    }
    StackBlocks(m_Blocks);
}

// --- labels in a cell

void CDayAppointment::LayoutDay()
{
    // Whatever happens below, no marker unless events were left out.
    m_rect = CPageRect();
    m_bHiddenEvents = false;
    m_sHidden.clear();
    m_iObjectType = PLANNER_OBJECT_DAY;
    if (!m_pPage || !m_pPage->GetDC())
        return;
    CPlannerPage& page = *m_pPage;
    CPlannerDC& dc = *page.GetDC();
    if (page.IsDayHidden(m_Date.GetDayOfWeek() - 1))
        return;
    CPlannerAppointment::SortEvents(m_Appointments, true, 0);
    CDayObject* cell = page.GetDay(m_Date);
    if (!cell)
        return;
    static const CPlannerLayout fallback;
    const CPlannerLayout& L = page.GetLayout() ? *page.GetLayout() : fallback;
    const CPageRect C = cell->GetRect(false).Normalized();
    const bool rotated = page.IsTextRotated();
    const bool newLine = L.m_bForceNewLine != 0;
    const CPageSize dayNo = page.MeasureText(dc, TEXT_TYPE_DATE, "00" + L.m_sDayNoSuffix, 1.0, 1.0);
    const int dw = dayNo.cx, reserve = L.m_bWordWrap ? dayNo.cy / 2 : dayNo.cy;
    int along = 0, across = 0, thickness = 0;
    std::string hidden;
    for (CPlannerAppointment* e : m_Appointments) {
        cell->m_Events.push_back(e);
        const CPlannerTime start = CPlannerTime::Combine(m_Date, e->GetStartTime());
        const CPlannerTime end = CPlannerTime::Combine(m_Date, e->GetOccurrenceEnd());
        auto* label = new CDayAppointmentBase(m_pPage, e, start, end, CDayAppointmentBase::MODE_LABEL);
        label->Recalc();
        label->SetupIcon(dc);
        // Any public holiday among the cell's events makes it one.
        if (e->IsPublicHoliday())
            cell->m_bPublicHoliday = true;
        CDCFont font;
        page.SelectStyleFont(dc, label->EventTextType(), font, false, 1.0);
        int W, sw, sh;
        {
            CScopedFont sf(dc, font);
            W = dc.GetTextExtent("W").cx;
            const CPageSize blank = dc.GetTextExtent(" ");
            sw = blank.cx;
            sh = blank.cy;
        }
        // A style of size 0 measures nothing; a line then takes one label.
        const int w = std::max(W, 1);
        if ((along == 0 && across == 0) || newLine) {
            if (L.m_bIsBlankLine) {
                if (across == 0)
                    across = rotated ? sh : -sh;
            } else {
                along = rotated ? 0 : dw;
            }
        }
        bool full = false;
        int labelThickness;
        if (rotated) {
            const CPageRect r = label->PlaceLabel(dc, CPageRect(C.left + across, C.top + along, C.right, C.bottom - reserve));
            if (!newLine) {
                full = (C.bottom - r.bottom) / w < 2;
                if (!full)
                    along = r.bottom + sw - C.top;
            }
            labelThickness = std::abs(r.Width());
        } else {
            const CPageRect r = label->PlaceLabel(dc, CPageRect(C.left + along, C.top, C.right, C.bottom + across));
            if (!newLine) {
                full = (C.right - r.right) / w < 2;
                if (!full)
                    along = sw + r.right - C.left;
            }
            labelThickness = std::abs(r.Height());
        }
        thickness = std::max(thickness, labelThickness);
        if (newLine || full) {
            const int step = static_cast<int>(sh * 0.1) + thickness;
            across += rotated ? step : -step;
            thickness = 0;
            along = 0;
        }
        const CPageRect n = label->GetRect(false).Normalized();
        const bool out = n.left < C.left || n.right > C.right || n.top < C.top || n.bottom > C.bottom;
        if (out && L.m_bClipRow) {
            delete label;
            if (!hidden.empty())
                hidden += "\n";
            hidden += e->m_Subject;
        } else {
            page.m_Labels.Add(label);
        }
    }
    if (hidden.empty())
        return;
    m_bHiddenEvents = true;
    m_iObjectType = PLANNER_OBJECT_HIDDEN_EVENTS;
    m_sHidden = hidden;
    m_sName = "Hidden Events:\n" + hidden;
    const int w = page.MeasureText(dc, TEXT_TYPE_DATE, " 30 ", 1.0, 1.0).cx;
    const CPageRect& R = m_rcSlot;
    m_rect = CPageRect(R.right, R.bottom + w, R.right - w, R.bottom);
}

// --- stacking bars

void CPlannerPage::SortBlocks(CTypedPtrArray<CPlannerObject>& blocks)
{
    const int n = blocks.GetSize();
    auto event = [&](int i) { return static_cast<CPlannerObject*>(blocks.GetAt(i))->GetAppointment(true); };
    for (int gap = (n + 1) / 2; gap > 0; gap /= 2)
        for (int j = gap; j < n; ++j)
            for (int i = j - gap; i >= 0; i -= gap) {
                const CPlannerAppointment *a = event(i), *b = event(i + gap);
                if (!a || !b || CPlannerAppointment::CompareForCell(a, b) != -1)
                    break;
                CPlannerObject* t = blocks.GetAt(i);
                blocks.SetAt(i, blocks.GetAt(i + gap));
                blocks.SetAt(i + gap, t);
            }
}

namespace {
// How far and which way a bar moves off one it overlaps.
CPagePoint StackStep(const CPlannerPage& page, const CDayAppointmentBase& under)
{
    const CPageRect r = under.Segment(0)->GetRect(false);
    const bool columns = page.IsMonthsAsColumns();
    const int d = std::abs(columns ? r.Width() : r.Height()) + under.Segment(0)->GetGap();
    if (columns)
        return {-d, 0};
    return {0, page.IsPlannerView() ? -d : d};
}

void TakeOffsets(CTypedPtrArray<CPlannerObject>& blocks)
{
    for (CPlannerObject* o : blocks)
        o->SetRect(o->GetRect(true));
}
} // namespace

void CPlannerPage::StackBlocksAllPairs(CTypedPtrArray<CPlannerObject>& blocks)
{
    SortBlocks(blocks);
    const int n = blocks.GetSize();
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
            auto* bi = static_cast<CDayAppointmentBase*>(blocks.GetAt(i));
            if (!IsStacked(bi))
                continue;
            for (int j = i + 1; j < n; ++j) {
                auto* bj = static_cast<CDayAppointmentBase*>(blocks.GetAt(j));
                if (!IsStacked(bj) || bi == bj)
                    continue;
                bool hit = false;
                for (int a = 0; a < bi->SegmentCount() && !hit; ++a)
                    for (int b = 0; b < bj->SegmentCount() && !hit; ++b)
                        hit = Intersects(bi->Segment(a)->GetNormalRect(true), bj->Segment(b)->GetNormalRect(true));
                if (!hit)
                    continue;
                if (bi->SegmentCount() == 0) {
                    TV_ASSERT(bi->SegmentCount() > 0);  // pRect1
                    continue;
                }
                const CPagePoint step = StackStep(*this, *bi);
                for (int b = 0; b < bj->SegmentCount(); ++b)
                    bj->Segment(b)->Shift(step.x, step.y);
            }
        }
    TakeOffsets(blocks);
}

// The same result without comparing every pair: bars only ever move across
// their rows, so the pairs that can touch are found through a grid of
// buckets holding where each bar's segments are now. A bar that moves is
// entered again where it went; stale entries only cost an exact test.
void CPlannerPage::StackBlocks(CTypedPtrArray<CPlannerObject>& blocks)
{
    SortBlocks(blocks);
    const int n = blocks.GetSize();
    struct Bar
    {
        CDayAppointmentBase* object = nullptr;
        std::vector<CPageRect> rects;  // normalised, offsets included
        CPagePoint step;
        bool stacked = false;
    };
    std::vector<Bar> bars(static_cast<size_t>(n));
    const CPageRect g = m_r.grid.Normalized();
    const int bw = std::max(1, static_cast<int>(std::abs(m_fCellWidth)));
    const int bh = std::max(1, static_cast<int>(std::abs(m_fCellHeight)));
    const int nx = std::max(1, g.Width() / bw + 1), ny = std::max(1, g.Height() / bh + 1);
    std::vector<std::vector<int>> buckets(static_cast<size_t>(nx) * static_cast<size_t>(ny));
    auto bx = [&](int x) { return std::clamp((x - g.left) / bw - (x < g.left ? 1 : 0), 0, nx - 1); };
    auto by = [&](int y) { return std::clamp((y - g.top) / bh - (y < g.top ? 1 : 0), 0, ny - 1); };
    auto enter = [&](int k) {
        for (const CPageRect& r : bars[static_cast<size_t>(k)].rects) {
            if (r.left >= r.right || r.top >= r.bottom)
                continue;
            for (int x = bx(r.left); x <= bx(r.right - 1); ++x)
                for (int y = by(r.top); y <= by(r.bottom - 1); ++y) {
                    std::vector<int>& b = buckets[static_cast<size_t>(y) * static_cast<size_t>(nx) + static_cast<size_t>(x)];
                    if (b.empty() || b.back() != k)
                        b.push_back(k);
                }
        }
    };
    for (int k = 0; k < n; ++k) {
        Bar& bar = bars[static_cast<size_t>(k)];
        bar.object = static_cast<CDayAppointmentBase*>(blocks.GetAt(k));
        bar.stacked = IsStacked(bar.object);
        if (!bar.stacked)
            continue;
        for (int s = 0; s < bar.object->SegmentCount(); ++s)
            bar.rects.push_back(bar.object->Segment(s)->GetNormalRect(true));
        if (bar.object->SegmentCount() > 0)
            bar.step = StackStep(*this, *bar.object);
        enter(k);
    }
    std::vector<int> seen(static_cast<size_t>(n), -1);
    std::vector<int> candidates;
    std::vector<CPagePoint> moved(static_cast<size_t>(n));
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
            Bar& bi = bars[static_cast<size_t>(i)];
            if (!bi.stacked)
                continue;
            candidates.clear();
            const int mark = pass * n + i;
            for (const CPageRect& r : bi.rects) {
                if (r.left >= r.right || r.top >= r.bottom)
                    continue;
                for (int x = bx(r.left); x <= bx(r.right - 1); ++x)
                    for (int y = by(r.top); y <= by(r.bottom - 1); ++y)
                        for (int j : buckets[static_cast<size_t>(y) * static_cast<size_t>(nx) + static_cast<size_t>(x)])
                            if (j > i && seen[static_cast<size_t>(j)] != mark) {
                                seen[static_cast<size_t>(j)] = mark;
                                candidates.push_back(j);
                            }
            }
            for (int j : candidates) {
                Bar& bj = bars[static_cast<size_t>(j)];
                bool hit = false;
                for (size_t a = 0; a < bi.rects.size() && !hit; ++a)
                    for (size_t b = 0; b < bj.rects.size() && !hit; ++b)
                        hit = Intersects(bi.rects[a], bj.rects[b]);
                if (!hit)
                    continue;
                for (CPageRect& r : bj.rects)
                    r.Offset(bi.step.x, bi.step.y);
                moved[static_cast<size_t>(j)].x += bi.step.x;
                moved[static_cast<size_t>(j)].y += bi.step.y;
                enter(j);
            }
        }
    for (int k = 0; k < n; ++k) {
        const CPagePoint m = moved[static_cast<size_t>(k)];
        if (m.x == 0 && m.y == 0)
            continue;
        CDayAppointmentBase* b = bars[static_cast<size_t>(k)].object;
        for (int s = 0; s < b->SegmentCount(); ++s)
            b->Segment(s)->Shift(m.x, m.y);
    }
    TakeOffsets(blocks);
}
