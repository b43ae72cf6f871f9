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
#include "planner/PlannerTheme.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
            page.m_PlacingIcons[0].clear();
            page.m_PlacingIcons[1].clear();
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
    m_PlacingIcons[0].clear();
    m_PlacingIcons[1].clear();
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

std::unique_ptr<IPageImage> CPlannerPage::LoadLabelIcon(const std::string& name, bool shaded, int brightness)
{
    IPageImageLoader* loader = GetImageLoader();
    if (!loader)
        return nullptr;
    auto read = [&] {
        const std::string path = GetProperties() ? GetProperties()->ExpandPath(name) : name;
        const CPlannerTheme* theme = GetTheme();
        return loader->LoadIcon(path, shaded || (theme && theme->GetGrayIcons()), brightness);
    };
    if (!m_bPlacing)
        return read();
    auto& known = m_PlacingIcons[shaded ? 1 : 0];
    auto it = known.find(name);
    if (it == known.end())
        it = known.emplace(name, read()).first;
    if (!it->second)
        return nullptr;
    // A picture that cannot be copied is read again for every label.
    std::unique_ptr<IPageImage> copy = it->second->Copy();
    return copy ? std::move(copy) : read();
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
    const int firstLabel = page.m_Labels.GetSize();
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
    page.MarkPiledLabels(firstLabel);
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

namespace {
// What stacking keeps of a bar.
struct StackBar
{
    int moved = 0;      // how far it has moved
    int pushedBy = -1;  // pass * n + i of the last bar that pushed it
    int firstSpan = 0, endSpan = 0;  // its spans: only those with an area
};

// A span: [a0, a1) along, [u0, u1) across before any move, and where it is filed.
struct StackSpan
{
    int u0, u1, a0, a1;
    int band, pos;  // its band, and its place there
    int limit;      // where its band ends: a span that starts here moves up a band
    int bar;
};

// Bars not yet placed in a pass, filed by where their spans now start
// across: a band holds the spans whose near edge lies in it, four to a
// block, a column per field, so that four are tested at once. The order
// within a band does not matter.
class CStackBands
{
public:
    struct alignas(16) Block
    {
        int v0[4], thick[4], a0[4], a1[4], bar[4], span[4];
    };
    struct Band
    {
        std::vector<Block> blocks;
        int size = 0;
    };

    CStackBands(int origin, int shift) : m_origin(origin), m_shift(shift) {}

    int BandOf(int v) const { return (v - m_origin) >> m_shift; }
    int Count() const { return static_cast<int>(m_bands.size()); }
    const Band& At(int y) const { return m_bands[static_cast<size_t>(y)]; }

    void Clear()
    {
        for (Band& b : m_bands)
            b.size = 0;
    }

    void Insert(std::vector<StackSpan>& spans, int s, int v0)
    {
        StackSpan& sp = spans[static_cast<size_t>(s)];
        const int y = BandOf(v0);
        if (y >= Count())
            m_bands.resize(static_cast<size_t>(y) + 1);
        Band& b = m_bands[static_cast<size_t>(y)];
        const int p = b.size++;
        if (static_cast<size_t>(p / 4) == b.blocks.size())
            b.blocks.emplace_back();
        Block& k = b.blocks[static_cast<size_t>(p / 4)];
        const int l = p % 4;
        k.v0[l] = v0;
        k.thick[l] = sp.u1 - sp.u0;
        k.a0[l] = sp.a0;
        k.a1[l] = sp.a1;
        k.bar[l] = sp.bar;
        k.span[l] = s;
        sp.band = y;
        sp.pos = p;
        sp.limit = m_origin + ((y + 1) << m_shift);
    }

    void Erase(std::vector<StackSpan>& spans, int s)
    {
        const StackSpan& sp = spans[static_cast<size_t>(s)];
        Band& b = m_bands[static_cast<size_t>(sp.band)];
        const int p = sp.pos, last = --b.size;
        if (p == last)
            return;
        Block& k = b.blocks[static_cast<size_t>(p / 4)];
        const Block& e = b.blocks[static_cast<size_t>(last / 4)];
        const int l = p % 4, m = last % 4;
        k.v0[l] = e.v0[m];
        k.thick[l] = e.thick[m];
        k.a0[l] = e.a0[m];
        k.a1[l] = e.a1[m];
        k.bar[l] = e.bar[m];
        k.span[l] = e.span[m];
        spans[static_cast<size_t>(k.span[l])].pos = p;
    }

    // The span's near edge moved to v0; the caller files it anew if that
    // took it out of its band.
    void SetStart(const StackSpan& sp, int v0)
    {
        const auto p = static_cast<unsigned>(sp.pos);
        m_bands[static_cast<size_t>(sp.band)].blocks[p / 4].v0[p % 4] = v0;
    }

private:
    int m_origin, m_shift;
    std::vector<Band> m_bands;
};

// Which of a block's four spans overlap [w0, w1) across and [x0, x1) along, as bits.
inline unsigned Overlaps4(const CStackBands::Block& k, int w0, int w1, int x0, int x1)
{
#if defined(__SSE2__)
    const __m128i v0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k.v0));
    const __m128i v1 = _mm_add_epi32(v0, _mm_load_si128(reinterpret_cast<const __m128i*>(k.thick)));
    const __m128i a0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k.a0));
    const __m128i a1 = _mm_load_si128(reinterpret_cast<const __m128i*>(k.a1));
    const __m128i across = _mm_and_si128(_mm_cmplt_epi32(v0, _mm_set1_epi32(w1)), _mm_cmplt_epi32(_mm_set1_epi32(w0), v1));
    const __m128i along = _mm_and_si128(_mm_cmplt_epi32(a0, _mm_set1_epi32(x1)), _mm_cmplt_epi32(_mm_set1_epi32(x0), a1));
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(across, along))));
#else
    unsigned mask = 0;
    for (int l = 0; l < 4; ++l)
        mask |= static_cast<unsigned>((k.v0[l] < w1) & (w0 < k.v0[l] + k.thick[l]) & (k.a0[l] < x1) & (x0 < k.a1[l])) << l;
    return mask;
#endif
}
} // namespace

// The same result without comparing every pair. When bar i's turn comes in
// a pass, the bars after it lie where the earlier bars pushed them, and i
// lies where it stays for the pass; so i pushes, once each, the later bars
// it overlaps now. Those are found among the later bars filed by where they
// start across (bands four times the thickest bar, rounded up to a power of
// two, which measured best on a busy year): a bar that overlaps i starts
// less than the thickest bar below i's near edge, and below its far edge.
// All of i's overlaps are found before any bar moves, as the pairs are
// tested against where the bars lay before i's turn.
void CPlannerPage::StackBlocks(CTypedPtrArray<CPlannerObject>& blocks)
{
    SortBlocks(blocks);
    const int n = blocks.GetSize();
    const bool columns = IsMonthsAsColumns(), planner = IsPlannerView();
    const CPageRect g = m_r.grid.Normalized();
    // Along and across a row, in page units; across as the distance moved.
    // Moves: columns to smaller x, planner rows to smaller y, calendar rows to larger y.
    auto toSpan = [&](const CPageRect& r, int bar) -> StackSpan {
        if (columns)
            return {g.right - r.right, g.right - r.left, r.top, r.bottom, 0, 0, 0, bar};
        if (planner)
            return {g.top - r.bottom, g.top - r.top, r.left, r.right, 0, 0, 0, bar};
        return {r.top - g.bottom, r.bottom - g.bottom, r.left, r.right, 0, 0, 0, bar};
    };
    std::vector<StackBar> bars(static_cast<size_t>(n));
    std::vector<int> steps(static_cast<size_t>(n));  // how far a bar that overlaps this one moves
    std::vector<StackSpan> spans;
    spans.reserve(static_cast<size_t>(n) + static_cast<size_t>(n) / 2);
    int thickest = 1;
    // Bars only ever move towards larger u, so the least u any bar starts at
    // is where the bands begin.
    int lowest = 0;
    for (int k = 0; k < n; ++k) {
        StackBar& bar = bars[static_cast<size_t>(k)];
        bar.firstSpan = bar.endSpan = static_cast<int>(spans.size());
        auto* object = static_cast<CDayAppointmentBase*>(blocks.GetAt(k));
        if (!IsStacked(object) || object->SegmentCount() == 0)
            continue;
        for (int s = 0; s < object->SegmentCount(); ++s) {
            const StackSpan sp = toSpan(object->Segment(s)->GetNormalRect(true), k);
            // A segment without area overlaps nothing.
            if (sp.a0 >= sp.a1 || sp.u0 >= sp.u1)
                continue;
            lowest = spans.empty() ? sp.u0 : std::min(lowest, sp.u0);
            thickest = std::max(thickest, sp.u1 - sp.u0);
            spans.push_back(sp);
        }
        bar.endSpan = static_cast<int>(spans.size());
        // StackStep's distance, with the page's arrangement looked up once.
        const CAppointmentBlockRect* under = object->Segment(0);
        const CPageRect r = under->GetRect(false);
        steps[static_cast<size_t>(k)] = std::abs(columns ? r.Width() : r.Height()) + under->GetGap();
    }
    int shift = 2;
    while ((1 << shift) < 4 * thickest)
        ++shift;
    CStackBands bands(lowest, shift);
    // The bars i overlaps, a bar more than once if several spans do; and the
    // spans that its pushes took out of their bands.
    std::vector<int> hits(64), refile(spans.size() + 1);
    for (int pass = 0; pass < 2; ++pass) {
        bands.Clear();
        for (int s = 0; s < static_cast<int>(spans.size()); ++s) {
            const StackSpan& sp = spans[static_cast<size_t>(s)];
            bands.Insert(spans, s, sp.u0 + bars[static_cast<size_t>(sp.bar)].moved);
        }
        for (int i = 0; i < n; ++i) {
            const StackBar bi = bars[static_cast<size_t>(i)];
            if (bi.firstSpan == bi.endSpan)
                continue;
            for (int s = bi.firstSpan; s < bi.endSpan; ++s)
                bands.Erase(spans, s);
            int found = 0;
            for (int s = bi.firstSpan; s < bi.endSpan; ++s) {
                const StackSpan& sp = spans[static_cast<size_t>(s)];
                const int w0 = sp.u0 + bi.moved, w1 = sp.u1 + bi.moved;
                const int y0 = bands.BandOf(std::max(lowest, w0 - thickest + 1));
                const int y1 = std::min(bands.BandOf(w1 - 1), bands.Count() - 1);
                for (int y = y0; y <= y1; ++y) {
                    const CStackBands::Band& b = bands.At(y);
                    if (hits.size() < static_cast<size_t>(found + b.size + 4))
                        hits.resize(static_cast<size_t>(found + b.size + 4) * 2);
                    for (int q = 0; q < b.size; q += 4) {
                        const CStackBands::Block& k = b.blocks[static_cast<size_t>(q / 4)];
                        unsigned mask = Overlaps4(k, w0, w1, sp.a0, sp.a1);
                        if (b.size - q < 4)
                            mask &= (1u << (b.size - q)) - 1;
                        // Without branches: whether two bars touch is as good as random.
                        for (int l = 0; l < 4; ++l) {
                            hits[static_cast<size_t>(found)] = k.bar[l];
                            found += static_cast<int>((mask >> l) & 1);
                        }
                    }
                }
            }
            // Pushed, each once; a span that left its band is filed anew
            // afterwards, which keeps the branches here few.
            const int mark = pass * n + i, step = steps[static_cast<size_t>(i)];
            int refiled = 0;
            for (int h = 0; h < found; ++h) {
                StackBar& bj = bars[static_cast<size_t>(hits[static_cast<size_t>(h)])];
                const int fresh = bj.pushedBy != mark;
                bj.pushedBy = mark;
                const int moved = bj.moved += step & -fresh;
                for (int s = bj.firstSpan, end = bj.endSpan; s < end; ++s) {
                    const StackSpan& sp = spans[static_cast<size_t>(s)];
                    const int v0 = sp.u0 + moved;
                    bands.SetStart(sp, v0);
                    refile[static_cast<size_t>(refiled)] = s;
                    refiled += fresh & static_cast<int>(v0 >= sp.limit);
                }
            }
            for (int r = 0; r < refiled; ++r) {
                const int s = refile[static_cast<size_t>(r)];
                const StackSpan& sp = spans[static_cast<size_t>(s)];
                bands.Erase(spans, s);
                bands.Insert(spans, s, sp.u0 + bars[static_cast<size_t>(sp.bar)].moved);
            }
        }
    }
    for (int k = 0; k < n; ++k) {
        const int d = bars[static_cast<size_t>(k)].moved;
        if (d == 0)
            continue;
        const CPagePoint m = columns ? CPagePoint {-d, 0} : CPagePoint {0, planner ? -d : d};
        auto* object = static_cast<CDayAppointmentBase*>(blocks.GetAt(k));
        for (int s = 0; s < object->SegmentCount(); ++s)
            object->Segment(s)->Shift(m.x, m.y);
    }
    TakeOffsets(blocks);
}
