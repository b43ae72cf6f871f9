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
#include <utility>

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

// Text types up to here (the fixed ones and the category styles) have their
// label metrics by index while the events are placed.
constexpr size_t kIndexedTextTypes = 64;

bool IsStacked(const CDayAppointmentBase* b) { return b->GetBlockSize() != CDayAppointmentBase::BLOCK_DAY_WIDTH; }

} // namespace

// CPlannerAppointment::SortEvents(events, true, 0), with each event's
// priority read where it is kept: the same Shell sort, so events of equal
// priority end in the same order.
void SortByPriority(std::vector<CPlacedEvent*>& events)
{
    // Sorted with each priority beside its record: the records lie all over
    // the page's list of them, and the sort compares each many times.
    const int n = static_cast<int>(events.size());
    std::vector<std::pair<int, CPlacedEvent*>> keyed;
    keyed.reserve(events.size());
    for (CPlacedEvent* e : events)
        keyed.emplace_back(e->priority, e);
    for (int gap = (n + 1) / 2; gap > 0; gap /= 2)
        for (int j = gap; j < n; ++j)
            for (int i = j - gap; i >= 0; i -= gap) {
                std::pair<int, CPlacedEvent*>& a = keyed[static_cast<size_t>(i)];
                std::pair<int, CPlacedEvent*>& b = keyed[static_cast<size_t>(i + gap)];
                // Out of order as SortEvents has it: a of higher priority
                // than b.
                if (!(a.first > b.first))
                    break;
                std::swap(a, b);
            }
    for (size_t k = 0; k < keyed.size(); ++k)
        events[k] = keyed[k].second;
}

namespace {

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

// --- categories

CPlannerPage::CCategoryFacts CPlannerPage::Facts(const std::string& name) const
{
    if (m_bBuilding) {
        auto it = m_CategoryFacts.find(name);
        if (it != m_CategoryFacts.end())
            return it->second;
    }
    CCategoryFacts f;
    if (m_pLayerSet) {
        f.visible = m_pLayerSet->IsVisible(name);
        f.inLayerMaster = m_pLayerSet->FindMaster(name);
    }
    if (m_pProperties) {
        const int i = m_pProperties->FindMasterCategory(name);
        f.inPlanner = i >= 0 ? m_pProperties->m_MasterCategories.GetAt(i) : nullptr;
    }
    if (m_bBuilding)
        m_CategoryFacts.emplace(name, f);
    return f;
}

bool CPlannerPage::AnyCategoryVisible(const std::vector<std::string>& names) const
{
    if (!m_pLayerSet || m_pLayerSet->m_bShowAll)
        return true;
    if (names.empty())
        return Facts(kNoCategoryName).visible;
    for (const std::string& n : names)
        if (Facts(n).visible)
            return true;
    return false;
}

bool CPlannerPage::AnyCategoryKnown(const std::vector<std::string>& names) const
{
    if (!m_pLayerSet)
        return false;
    if (names.empty())
        return true;
    for (const std::string& n : names)
        if (Facts(n).inLayerMaster)
            return true;
    return false;
}

const CCategory* CPlannerPage::StyleCategory(const std::vector<std::string>& names) const
{
    if (names.empty())
        return nullptr;
    if (m_pLayerSet)
        for (const std::string& n : names) {
            const CCategoryFacts f = Facts(n);
            if (f.visible && f.inLayerMaster)
                return f.inLayerMaster;
        }
    return Facts(names.front()).inPlanner;
}

std::string CPlannerPage::CategoryIcon(const std::vector<std::string>& names) const
{
    for (const std::string& n : names) {
        const CCategoryFacts f = Facts(n);
        if (m_pLayerSet && !f.visible)
            continue;
        if (f.inPlanner)
            return f.inPlanner->m_sIconFile;
    }
    return std::string();
}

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
        visible = AnyCategoryVisible(cats);
    if (v && v->m_bHiddenFilter)
        visible = !visible && !cats.empty() && !AnyCategoryKnown(cats);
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
    // Bars and holders ask for many slot rectangles, and every label for its
    // font's "W" and blank and its time text: the sums along a band, the
    // sizes per text type and the time texts are taken once for this
    // placement (nothing they rest on changes during it) and dropped after it.
    struct PlacingState
    {
        CPlannerPage& page;
        ~PlacingState()
        {
            page.m_SlotStarts.clear();
            page.m_DayRects.clear();
            page.m_LabelMetrics.clear();
            page.m_LabelMetricsByType.clear();
            page.m_TimeTexts.clear();
            page.m_EventFacts.clear();
            page.m_PlacedEvents.clear();
            page.m_iBarDateHeight = -1;
            page.m_pLabelEvent = nullptr;
            page.m_bPlacing = false;
        }
    } placing {*this};
    m_LabelMetrics.clear();
    m_LabelMetricsByType.assign(kIndexedTextTypes, CLabelMetrics {});
    m_TimeTexts.clear();
    m_EventFacts.clear();
    m_PlacedEvents.clear();
    m_iBarDateHeight = -1;
    m_PlacedEvents.reserve(static_cast<size_t>(m_pData->EventCount()));
    m_pLabelEvent = nullptr;
    m_bPlacing = true;
    {
        const int slots = SlotsPerBand();
        std::vector<double> starts(static_cast<size_t>(slots) + 1, 0.0);
        for (int q = 0; q < slots; ++q)
            starts[static_cast<size_t>(q) + 1] = starts[static_cast<size_t>(q)] + SlotExtent(q);
        m_SlotStarts = std::move(starts);
    }
    m_DayRects.assign(static_cast<size_t>(m_DayCells.GetSize()), CKnownRect {});
    m_lDayRectsFirst = m_DayCells.IsEmpty() ? 0 : m_DayCells.GetAt(0)->GetDate().DayNumber();
    const CPlannerTime rangeEnd = CPlannerTime::FromDayNumber(m_PageEnd.DayNumber());
    CAppointmentIterator iter(m_FirstDay, rangeEnd);
    // Cells are one per date from the first: their dates' holders by distance.
    const long firstCell = m_DayCells.IsEmpty() ? 0 : m_DayCells.GetAt(0)->GetDate().DayNumber();
    std::vector<CDayAppointment*> byCell(static_cast<size_t>(m_DayCells.GetSize()), nullptr);
    const int count = m_pData->EventCount();
    for (int i = 0; i < count; ++i) {
        CPlannerAppointment* e = m_pData->GetEvent(i);
        if (!e || e->IsDeleted() || !IsEventVisible(*e))
            continue;
        const bool block = e->IsBlock();
        CPlacedEvent* placed = nullptr;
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
            // page's first instant) gets no holder. Cells are one per date
            // from the first, as CellOf finds them: the date's day number
            // gives both the cell and the holder.
            if (!start.IsValid())
                continue;
            const long day = start.DayNumber();
            const long index = day - firstCell;
            if (index < 0 || index >= static_cast<long>(byCell.size()))
                continue;
            CDayAppointment*& holder = byCell[static_cast<size_t>(index)];
            if (!holder) {
                holder = new CDayAppointment(this, CPlannerTime::FromDayNumber(day), GetDayRect(start));
                m_DayEvents.Add(holder);
            }
            if (!placed) {
                CPlacedEvent f;
                f.event = e;
                f.priority = e->m_Priority;
                f.start = e->GetStartTime();
                f.end = e->GetOccurrenceEnd();
                f.startTime = f.start.IsValid() ? f.start.TimeOfDay() : 0.0;
                f.endTime = f.end.IsValid() ? f.end.TimeOfDay() : 0.0;
                // What the labels ask of the event's categories, asked now
                // while they are at hand (IsEventVisible just read them)
                // rather than once the labels are made, cell by cell.
                f.publicHoliday = e->IsPublicHoliday();
                const int style = CPlannerObject::EventStyleIndex(this, e, false);
                f.textType = style >= 0 ? style : TEXT_TYPE_DAY_CONTENT;
                if (m_pView && m_pView->m_bEnableImages && e->m_ImageStyleSource == 0) {
                    if (m_pProperties)
                        f.icon = CategoryIcon(e->m_CategoryList);
                    f.iconKnown = true;
                }
                m_PlacedEvents.push_back(std::move(f));
                placed = &m_PlacedEvents.back();
            }
            holder->m_Appointments.push_back(e);
            holder->m_Placed.push_back(placed);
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

CDayAppointmentBase* CPlannerPage::NewLabel(CPlannerAppointment* e, const CPlannerTime& start, const CPlannerTime& end)
{
    if (m_SpareLabels.IsEmpty())
        return new CDayAppointmentBase(this, e, start, end, CDayAppointmentBase::MODE_LABEL);
    const int last = m_SpareLabels.GetUpperBound();
    CDayAppointmentBase* label = m_SpareLabels.GetAt(last);
    m_SpareLabels.RemoveAt(last);
    label->Reuse(e, start, end);
    return label;
}

void CPlannerPage::DropLabel(CDayAppointmentBase* label)
{
    if (label)
        m_SpareLabels.Add(label);
}

CPlannerPage::CLabelMetrics& CPlannerPage::PlacingMetrics(int textType)
{
    // Asked for three times a label: an index, not a hash.
    if (textType >= 0 && textType < static_cast<int>(m_LabelMetricsByType.size()))
        return m_LabelMetricsByType[static_cast<size_t>(textType)];
    return m_LabelMetrics[textType];
}

void CPlannerPage::LabelMetrics(CPlannerDC& dc, int textType, int& W, int& sw, int& sh)
{
    CLabelMetrics* known = nullptr;
    if (m_bPlacing) {
        known = &PlacingMetrics(textType);
        if (known->known) {
            W = known->W;
            sw = known->sw;
            sh = known->sh;
            return;
        }
    }
    CDCFont font;
    SelectStyleFont(dc, textType, font, false, 1.0);
    {
        CScopedFont sf(dc, font);
        W = dc.GetTextExtent("W").cx;
        const CPageSize blank = dc.GetTextExtent(" ");
        sw = blank.cx;
        sh = blank.cy;
    }
    if (known)
        *known = CLabelMetrics {true, W, sw, sh, known->wy};
}

int CPlannerPage::LabelIconHeight(CPlannerDC& dc, int textType)
{
    CLabelMetrics* known = m_bPlacing ? &PlacingMetrics(textType) : nullptr;
    if (known && known->wy >= 0)
        return known->wy;
    CDCFont font;
    SelectStyleFont(dc, textType, font, false, 1.0);
    CScopedFont sf(dc, font);
    const int wy = std::abs(dc.GetTextExtent("Wy").cy);
    if (known)
        known->wy = wy;
    return wy;
}

int CPlannerPage::BarThickness(CPlannerDC& dc, int textType)
{
    CLabelMetrics* known = m_bPlacing ? &PlacingMetrics(textType) : nullptr;
    if (known && known->barF >= 0)
        return known->barF;
    CDCFont font;
    SelectStyleFont(dc, textType, font, true, 1.0);
    CScopedFont sf(dc, font);
    const int F = static_cast<int>(dc.GetTextExtent("X").cy * 0.9);
    if (known && F >= 0)
        known->barF = F;
    return F;
}

int CPlannerPage::BarDateHeight(CPlannerDC& dc)
{
    if (m_bPlacing && m_iBarDateHeight != -1)
        return m_iBarDateHeight;
    const int h = MeasureText(dc, TEXT_TYPE_DATE, " 99", 1.0, 1.0).cy;
    if (m_bPlacing)
        m_iBarDateHeight = h;
    return h;
}

void CDayAppointment::LayoutDay()
{
    // Whatever happens below, no marker unless events were left out.
    m_rect = CPageRect();
    m_bHiddenEvents = false;
    m_sHidden.clear();
    m_iObjectType = PLANNER_OBJECT_DAY;
    // The facts CalcList kept are good for this placing only.
    std::vector<CPlacedEvent*> placed = std::move(m_Placed);
    m_Placed.clear();
    if (!m_pPage || !m_pPage->GetDC())
        return;
    CPlannerPage& page = *m_pPage;
    CPlannerDC& dc = *page.GetDC();
    if (page.IsDayHidden(m_Date.GetDayOfWeek() - 1))
        return;
    if (!page.IsPlacing() || placed.size() != m_Appointments.size()) {
        CPlannerAppointment::SortEvents(m_Appointments, true, 0);
        placed.clear();
    } else {
        SortByPriority(placed);
        for (size_t k = 0; k < placed.size(); ++k)
            m_Appointments[k] = placed[k]->event;
    }
    CDayObject* cell = page.CellOf(m_Date);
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
    const long day = m_Date.IsValid() ? m_Date.DayNumber() : 0;
    struct LabelEvent
    {
        CPlannerPage& page;
        ~LabelEvent() { page.m_pLabelEvent = nullptr; }
    } labelEvent {page};
    for (size_t k = 0; k < m_Appointments.size(); ++k) {
        CPlannerAppointment* e = m_Appointments[k];
        page.m_pLabelEvent = placed.empty() ? nullptr : placed[k];
        cell->m_Events.push_back(e);
        CPlannerTime start, end;
        if (placed.empty()) {
            start = CPlannerTime::Combine(m_Date, e->GetStartTime());
            end = CPlannerTime::Combine(m_Date, e->GetOccurrenceEnd());
        } else {
            // Combine, from the times of day kept for the event.
            const CPlacedEvent& f = *placed[k];
            start = !m_Date.IsValid() ? m_Date : !f.start.IsValid() ? f.start : CPlannerTime::FromDayNumber(day, f.startTime);
            end = !m_Date.IsValid() ? m_Date : !f.end.IsValid() ? f.end : CPlannerTime::FromDayNumber(day, f.endTime);
        }
        CDayAppointmentBase* label = page.NewLabel(e, start, end);
        if (placed.empty())
            label->Recalc();
        else
            // Its start falls on this date (made from its day number above):
            // its cell is this one, unless it has no valid start.
            label->SetStartDay(start.IsValid() ? cell : nullptr);
        label->SetupIcon(dc);
        // Any public holiday among the cell's events makes it one.
        if (placed.empty() ? e->IsPublicHoliday() : placed[k]->publicHoliday)
            cell->m_bPublicHoliday = true;
        int W, sw, sh;
        page.LabelMetrics(dc, label->EventTextType(), W, sw, sh);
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
            page.DropLabel(label);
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
    // What CompareForCell looks at, taken once per bar instead of at every
    // comparison; the Shell sort itself is unchanged.
    struct Key
    {
        CPlannerObject* object;
        const CPlannerAppointment* event;
        bool singleDay, validDuration;
        double duration;
    };
    const int n = blocks.GetSize();
    std::vector<Key> keys(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        Key& key = keys[static_cast<size_t>(k)];
        key.object = blocks.GetAt(k);
        key.event = key.object->GetAppointment(true);
        if (key.event) {
            key.singleDay = key.event->IsSingleDay();
            const CPlannerTimeSpan d = key.event->GetDuration();
            key.validDuration = d.GetStatus() == CPlannerTimeSpan::valid;
            key.duration = d.m_span;
        }
    }
    auto compare = [](const Key& a, const Key& b) {
        if (a.singleDay && b.singleDay)
            return CPlannerAppointment::ComparePriority(a.event, b.event);
        if (!a.validDuration || !b.validDuration)
            return 0;
        return a.duration > b.duration ? 1 : a.duration < b.duration ? -1 : 0;
    };
    for (int gap = (n + 1) / 2; gap > 0; gap /= 2)
        for (int j = gap; j < n; ++j)
            for (int i = j - gap; i >= 0; i -= gap) {
                Key& a = keys[static_cast<size_t>(i)];
                Key& b = keys[static_cast<size_t>(i + gap)];
                if (!a.event || !b.event || compare(a, b) != -1)
                    break;
                std::swap(a, b);
            }
    for (int k = 0; k < n; ++k)
        blocks.SetAt(k, keys[static_cast<size_t>(k)].object);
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

// The same result without comparing every pair. In a pass, bar i moves only
// while an earlier bar is being compared, so when its own turn comes its
// place is final for the pass. Bar j therefore meets the earlier bars in
// order, each where it finally lies: j moves off the first earlier bar it
// overlaps, then off the first one after that which it overlaps where it is
// now, and so on. Placed bars are kept in a grid of buckets (along the rows
// sixty-four day slots long, across them a few bars thick, counted from the
// nearest any bar starts to the edge bars move away from), each bucket in
// the order of the bars, so that "the first later bar here that overlaps"
// is a short search; each bucket remembers how far the cursor of the bar
// being placed has passed it.
void CPlannerPage::StackBlocks(CTypedPtrArray<CPlannerObject>& blocks)
{
    SortBlocks(blocks);
    const int n = blocks.GetSize();
    const bool columns = IsMonthsAsColumns();
    const CPageRect g = m_r.grid.Normalized();
    // Along and across a row, in page units; across as the distance moved.
    // Moves: columns to smaller x, planner rows to smaller y, calendar rows to larger y.
    struct Span
    {
        int a0, a1, u0, u1;  // [a0, a1) along, [u0, u1) across, before any move
    };
    auto toSpan = [&](const CPageRect& r) -> Span {
        if (columns)
            return {r.top, r.bottom, g.right - r.right, g.right - r.left};
        if (IsPlannerView())
            return {r.left, r.right, g.top - r.bottom, g.top - r.top};
        return {r.left, r.right, r.top - g.bottom, r.bottom - g.bottom};
    };
    struct Bar
    {
        int firstSpan = 0, endSpan = 0;  // its spans in spans[]: only those with an area
        int step = 0;   // how far a bar that overlaps this one moves
        int moved = 0;  // how far this bar has moved
        bool stacked = false;
    };
    std::vector<Bar> bars(static_cast<size_t>(n));
    std::vector<Span> spans;
    spans.reserve(static_cast<size_t>(n) + static_cast<size_t>(n) / 2);
    int thickest = 1;
    // Bars only ever move towards larger u, so the least u any bar starts at
    // is the grid's origin across.
    int lowest = 0;
    bool anySpan = false;
    for (int k = 0; k < n; ++k) {
        Bar& bar = bars[static_cast<size_t>(k)];
        auto* object = static_cast<CDayAppointmentBase*>(blocks.GetAt(k));
        bar.stacked = IsStacked(object) && object->SegmentCount() > 0;
        if (!bar.stacked)
            continue;
        bar.firstSpan = static_cast<int>(spans.size());
        for (int s = 0; s < object->SegmentCount(); ++s) {
            const Span sp = toSpan(object->Segment(s)->GetNormalRect(true));
            // A segment without area overlaps nothing.
            if (sp.a0 >= sp.a1 || sp.u0 >= sp.u1)
                continue;
            spans.push_back(sp);
            thickest = std::max(thickest, sp.u1 - sp.u0);
            lowest = anySpan ? std::min(lowest, sp.u0) : sp.u0;
            anySpan = true;
        }
        bar.endSpan = static_cast<int>(spans.size());
        const CPagePoint step = StackStep(*this, *object);
        bar.step = std::abs(step.x) + std::abs(step.y);
    }
    const int alongSize = std::max(1, static_cast<int>(64 * std::abs(columns ? m_fCellHeight : m_fCellWidth)));
    const int alongOrigin = columns ? g.top : g.left;
    const int nAlong = std::max(1, (columns ? g.Height() : g.Width()) / alongSize + 1);
    // Clamping keeps every span in the grid and never separates two that overlap.
    auto alongBucket = [&](int a) { return std::clamp((a - alongOrigin) / alongSize, 0, nAlong - 1); };
    // The buckets along a span never change; across, a bucket is a power of
    // two, so finding one is a shift.
    std::vector<std::pair<int, int>> alongOf(spans.size());
    for (size_t k = 0; k < spans.size(); ++k)
        alongOf[k] = {alongBucket(spans[k].a0), alongBucket(spans[k].a1 - 1)};
    // Measured on a busy year: four bars thick and a whole row long cost the
    // least; finer buckets are searched more often than they save.
    int acrossShift = 0;
    while ((1 << acrossShift) < 4 * thickest)
        ++acrossShift;
    auto acrossBucket = [&](int u) { return std::max(0, u - lowest) >> acrossShift; };
    // A placed bar's span where it lies: final for the pass, so kept whole here.
    struct Entry
    {
        int bar, a0, a1, v0, v1;
    };
    // Bucket (x, y) is grid[y * nAlong + x]; rows of buckets are added as bars pile up.
    std::vector<std::vector<Entry>> grid;
    // How far the cursor of the bar being placed has passed each bucket, and
    // which bar (pass * n + j) the mark belongs to: the cursor only grows
    // while a bar is placed, so a bucket's skip goes on from its mark.
    struct Mark
    {
        int owner = -1;
        uint32_t pos = 0;
    };
    std::vector<Mark> marks;
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& bucket : grid)
            bucket.clear();
        for (Mark& m : marks)
            m.owner = -1;
        for (int j = 0; j < n; ++j) {
            Bar& bj = bars[static_cast<size_t>(j)];
            if (!bj.stacked)
                continue;
            const Span* jFirst = spans.data() + bj.firstSpan;
            const Span* jEnd = spans.data() + bj.endSpan;
            const std::pair<int, int>* jAlong = alongOf.data() + bj.firstSpan;
            const int rowsOfBuckets = static_cast<int>(grid.size()) / nAlong;
            const int owner = pass * n + j;
            // An entry is tested against every span of j, so a bucket that
            // two spans of j reach is searched alike for both.
            // Tested without branches: whether two bars touch is as good as random.
            auto overlaps = [&](const Entry& e) {
                bool hit = false;
                for (const Span* s = jFirst; s != jEnd; ++s)
                    hit |= (e.v0 < s->u1 + bj.moved) & (s->u0 + bj.moved < e.v1) & (e.a0 < s->a1) & (s->a0 < e.a1);
                return hit;
            };
            for (int cursor = 0;;) {
                int first = j;  // the first bar from cursor on that j overlaps now
                for (const Span* sj = jFirst; sj != jEnd; ++sj) {
                    const int x0 = jAlong[sj - jFirst].first, x1 = jAlong[sj - jFirst].second;
                    const int y0 = acrossBucket(sj->u0 + bj.moved);
                    const int y1 = std::min(acrossBucket(sj->u1 + bj.moved - 1), rowsOfBuckets - 1);
                    for (int y = y0; y <= y1; ++y)
                        for (int x = x0; x <= x1; ++x) {
                            const size_t bi = static_cast<size_t>(y * nAlong + x);
                            const std::vector<Entry>& b = grid[bi];
                            const Entry* it = b.data();
                            const Entry* end = it + b.size();
                            Mark& mark = marks[bi];
                            if (mark.owner == owner) {
                                it += mark.pos;
                            } else {
                                mark.owner = owner;
                                if (cursor > 0)
                                    it = std::lower_bound(it, end, cursor, [](const Entry& e, int v) { return e.bar < v; });
                            }
                            while (it != end && it->bar < cursor)
                                ++it;
                            // Marked here, not where the search stops: another
                            // bucket may hold an earlier bar, and what lies
                            // beyond that one is tested again where j then is.
                            mark.pos = static_cast<uint32_t>(it - b.data());
                            for (; it != end && it->bar < first; ++it)
                                first = overlaps(*it) ? it->bar : first;
                        }
                }
                if (first == j)
                    break;
                bj.moved += bars[static_cast<size_t>(first)].step;
                cursor = first + 1;
            }
            // Placed for this pass: enter it where it lies.
            for (const Span* sp = jFirst; sp != jEnd; ++sp) {
                const Entry entry {j, sp->a0, sp->a1, sp->u0 + bj.moved, sp->u1 + bj.moved};
                const int x0 = jAlong[sp - jFirst].first, x1 = jAlong[sp - jFirst].second;
                const int y0 = acrossBucket(entry.v0), y1 = acrossBucket(entry.v1 - 1);
                if (grid.size() < static_cast<size_t>((y1 + 1) * nAlong)) {
                    grid.resize(static_cast<size_t>((y1 + 1) * nAlong));
                    marks.resize(grid.size());
                }
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x)
                        grid[static_cast<size_t>(y * nAlong + x)].push_back(entry);
            }
        }
    }
    for (int k = 0; k < n; ++k) {
        const Bar& bar = bars[static_cast<size_t>(k)];
        if (bar.moved == 0)
            continue;
        const int d = bar.moved;
        const CPagePoint m = columns ? CPagePoint {-d, 0} : CPagePoint {0, IsPlannerView() ? -d : d};
        auto* object = static_cast<CDayAppointmentBase*>(blocks.GetAt(k));
        for (int s = 0; s < object->SegmentCount(); ++s)
            object->Segment(s)->Shift(m.x, m.y);
    }
    TakeOffsets(blocks);
}
