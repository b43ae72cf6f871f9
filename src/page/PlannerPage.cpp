/*
 * Lays out and draws one planner page: either a year-planner view with one band per month, or a
 * week view with one band per week. Build resolves the view, theme, layout and layer set from the
 * properties and empties the old object lists. It then fixes the first day, carves the page into
 * regions (m_r) and measures band thicknesses (m_m). From the grid it derives cell sizes, and
 * creates every drawable object before attaching appointments and restoring selection. GetSlotRect
 * and GetDayRect map dates to grid rectangles from that state. Drawing and hit testing walk the
 * object lists in fixed orders, and m_pDC is set only while Build or DrawUnits runs.
 */
#include "page/PlannerPage.h"

#include "page/DayAppointmentBase.h"

#include "foundation/Assert.h"
#include "foundation/Watch.h"
#include "planner/Category.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProfile.h"
#include "planner/PlannerProperties.h"
#include "planner/PlannerSet.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <typeinfo>

namespace {

// Shifts to a zero-based weekday so it can be compared with StartDay and fed to Mod7.
int Weekday(const CPlannerTime& t) { return t.GetDayOfWeek() - 1; }  // 0 Sunday

// C++ % keeps the sign of a negative operand, so 7 is added before a second %, giving 0..6; for
// example Mod7(-2) is 5.
int Mod7(int v) { return ((v % 7) + 7) % 7; }

// Times a step under a fixed name for the timing table.
class CTimed
{
public:
    // The watch starts on construction and stops in the destructor, so the object's scope is what
    // gets timed; copying is deleted so each start has exactly one stop.
    explicit CTimed(const char* name) : m_name(name) { CWatchList::Instance().Start(m_name); }
    ~CTimed() { CWatchList::Instance().Stop(m_name, true); }
    CTimed(const CTimed&) = delete;
    CTimed& operator=(const CTimed&) = delete;

private:
    // Only the pointer is kept, so the name passed in must outlive the timer.
    const char* m_name;
};

} // namespace

CPlannerPage::CPlannerPage() = default;

// Runs Clear so the object lists made by the last Build are emptied with the page.
CPlannerPage::~CPlannerPage() { Clear(); }

// --- page units and text services

void CPlannerPage::SetDeviceScale(float pixelWidth, float pixelHeight)
{
    // Size of one device pixel in page units, used for gaps, the tip font height and the
    // half-pixel offsets in GetSlotRect.
    m_fPixelWidth = pixelWidth;
    m_fPixelHeight = pixelHeight;
}

bool CPlannerPage::IsMonthsAsColumns() const { return L().m_bMonthsAsColumns != 0; }
bool CPlannerPage::IsPlannerView() const { return L().m_bPlannerView != 0; }
// Day text runs across the bands: in the planner view it is rotated when months are rows, and in
// the week view when months are columns.
bool CPlannerPage::IsTextRotated() const { return IsPlannerView() ? !IsMonthsAsColumns() : IsMonthsAsColumns(); }

const CThemeFont& CPlannerPage::Style(int textType) const
{
    // Falls back to the built-in theme when Resolve found none; GetItem's result is dereferenced
    // unchecked, so textType must name an existing item.
    const CPlannerTheme& theme = m_pTheme ? *m_pTheme : m_DefaultTheme;
    return *theme.GetItem(textType);
}

// Fills font from the theme style, scaled down by the divisor, and returns the rotation in
// degrees, which is always 0 or 270; dc is not used.
int CPlannerPage::SelectStyleFont(CPlannerDC& dc, int textType, CDCFont& font, bool flip, double lengthScale)
{
    (void)dc;
    // Guards against a zero or unset divisor before Build has stored one.
    const int D = m_iDivisor > 0 ? m_iDivisor : 1;
    const bool rows = !IsMonthsAsColumns();
    bool rotated = IsTextRotated();
    // flip swaps the rotation only in the planner view and leaves week-view text as it is.
    if (flip && IsPlannerView())
        rotated = !rotated;
    const double fontScale = m_pView ? m_pView->GetFontScale() : 1.0;
    // Tooltip text ignores the theme and the divisor: a fixed 14-pixel Arial converted to page
    // units and rounded, never rotated.
    if (textType == TEXT_TYPE_TIP) {
        font = CDCFont {};
        font.face = "Arial";
        font.height = static_cast<int>(m_fPixelHeight * 14 + 0.5);
        font.weight = 400;
        return 0;
    }
    int rotation = 0;
    double scale = 1.0 / D;
    int item = textType;
    switch (textType) {
    case TEXT_TYPE_TITLE:
    case TEXT_TYPE_SUBTITLE:
    case TEXT_TYPE_DATE:
    case TEXT_TYPE_FOOTER:
        break;
    case TEXT_TYPE_YEAR_LABEL:
    case TEXT_TYPE_MONTH:
        // Month and year labels stand on end (270) when months are rows, and lie flat when months
        // are columns.
        rotation = rows ? 270 : 0;
        break;
    case TEXT_TYPE_DAY_OF_WEEK:
        rotation = IsPlannerView() ? (rows ? 270 : 0) : (rows ? 0 : 270);
        break;
    // -1 asks for day-content text, so it uses that style's item from here on.
    case -1:
        item = TEXT_TYPE_DAY_CONTENT;
        [[fallthrough]];
    case TEXT_TYPE_DAY_CONTENT:
        rotation = rotated ? 270 : 0;
        // Day content follows the view's font scale and the caller's length scale; for example
        // size 200, font scale 1.0, lengthScale 0.5 and divisor 2 give height 50.
        scale = fontScale * lengthScale / D;
        break;
    case TEXT_TYPE_KEY:
        scale = fontScale / D;
        break;
    default: {
        // Weekend, Unused Planner to Year Label 2, and category styles; any
        // other value below the category styles is a fault.
        const int iTextType = textType;
        if (iTextType < 0)
            TV_ASSERT(iTextType >= NUM_THEME_OBJECTS);
        rotation = rotated ? 270 : 0;
        scale = fontScale * lengthScale / D;
        break;
    }
    }
    const CThemeFont& style = Style(item);
    font.face = style.m_sFace;
    // The scaled size is truncated toward zero, not rounded.
    font.height = static_cast<int>(style.m_nSize * scale);
    font.weight = style.m_nWeight;
    font.italic = style.m_bItalic != 0;
    // The rotation is stored in tenths of a degree, so 270 becomes 2700.
    font.escapement = font.orientation = rotation * 10;
    return rotation;
}

// Measures with an unflipped, unscaled font, then scales width and height separately, truncating
// each; callers pass 1.1 to leave a tenth of padding.
CPageSize CPlannerPage::MeasureText(CPlannerDC& dc, int textType, const std::string& text, double scaleX, double scaleY)
{
    CDCFont font;
    SelectStyleFont(dc, textType, font, false, 1.0);
    CScopedFont sf(dc, font);
    CPageSize s = dc.GetTextExtent(text);
    return CPageSize {static_cast<int>(s.cx * scaleX), static_cast<int>(s.cy * scaleY)};
}

// --- layout values as the page uses them

int CPlannerPage::NumMonths() const { return std::clamp(static_cast<int>(L().m_nNumMonths), 1, 12); }
// Any stored start day is brought into 0..6, so -1 becomes 6 and 8 becomes 1.
int CPlannerPage::StartDay() const { return Mod7(L().m_nStartDay); }
int CPlannerPage::KeyPosition() const
{
    // Out-of-range positions become 0, and Build makes no key for 0.
    int k = L().m_nKeyPosition;
    return (k >= 0 && k <= 4) ? k : 0;
}
// Weeks needed for a span of months at 52 weeks a year, rounded up: 12 months give 52, 6 give 26,
// 1 gives 5.
int CPlannerPage::WeeksFor(int numMonths) { return static_cast<int>(std::ceil(numMonths * 52 / 12.0)); }
// One band per month in the planner view, one per week otherwise.
int CPlannerPage::BandCount() const { return IsPlannerView() ? NumMonths() : WeeksFor(NumMonths()); }

// An out-of-range weekday asserts and is reported as shown.
bool CPlannerPage::IsDayHidden(int weekday) const
{
    const int lDay = weekday;
    TV_ASSERT((lDay >= DAY_FIRST_IN_WEEK) && (lDay < NUM_DAYS_IN_WEEK));
    if (lDay < DAY_FIRST_IN_WEEK || lDay >= NUM_DAYS_IN_WEEK)
        return false;
    const CPlannerLayout& l = L();
    int hidden = 0;
    for (int v : l.m_bDayHidden)
        hidden += v ? 1 : 0;
    // When every day is flagged hidden, all seven are treated as shown, so the grid never loses
    // all its slots.
    if (hidden == NUM_DAYS_IN_WEEK)  // nothing would be left to show
        return false;
    return l.m_bDayHidden[static_cast<size_t>(lDay)] != 0;
}

bool CPlannerPage::IsWeekendDay(int weekday) const
{
    if (weekday < 0 || weekday >= NUM_DAYS_IN_WEEK)
        return false;
    return L().m_bWeekendDay[static_cast<size_t>(weekday)] != 0;
}

// In the week view each hidden weekday takes one slot per band. In the planner view a band is
// counted as five full weeks plus two more slots starting at the start day. For example, with
// Sunday hidden and a Sunday start, the count is 5 + 1 + 0 = 6.
int CPlannerPage::HiddenSlotCount() const
{
    int h = 0;
    for (int d = 0; d < NUM_DAYS_IN_WEEK; ++d)
        h += IsDayHidden(d) ? 1 : 0;
    if (!IsPlannerView())
        return h;
    const int sd = StartDay();
    return 5 * h + (IsDayHidden(sd) ? 1 : 0) + (IsDayHidden((sd + 1) % 7) ? 1 : 0);
}

// The week ends the day before it starts: a Monday start (1) ends on Sunday (0).
int CPlannerPage::GetLastWeekday() const { return (StartDay() + 6) % 7; }

CPlannerTime CPlannerPage::Now() const
{
    // A valid m_FixedToday replaces the clock, so the page can be built for a fixed date.
    return m_FixedToday.IsValid() ? m_FixedToday : CPlannerTime::GetCurrentTime();
}

// Without a view the page starts from today, and SetFirstDay does nothing.
CPlannerTime CPlannerPage::GetFirstDay() const { return m_pView ? m_pView->GetFirstDay() : Now(); }

void CPlannerPage::SetFirstDay(const CPlannerTime& date)
{
    if (m_pView)
        m_pView->SetFirstDay(date);
}

// --- set-up

void CPlannerPage::SetContext(CPlannerProperties* properties, CPlannerData* eventsData, const int* viewIndexRef)
{
    // The three pointers are not owned. The view index is read through its pointer at every
    // Resolve, so a later change to that int takes effect at the next Build.
    m_pProperties = properties;
    m_pData = eventsData;
    m_pViewIndex = viewIndexRef;
    Resolve();
}

// All derived pointers and the category cache are reset first, so a failed lookup leaves them null
// rather than pointing into a previous view.
void CPlannerPage::Resolve()
{
    m_CategoryFacts.clear();
    m_pView = nullptr;
    m_pTheme = nullptr;
    m_pLayout = nullptr;
    m_pLayerSet = nullptr;
    if (!m_pProperties)
        return;
    // An explicit index reference wins over the properties' current view; an index out of range
    // leaves the page with no view.
    const int index = m_pViewIndex ? *m_pViewIndex : m_pProperties->GetCurrentView();
    if (index < 0 || index >= m_pProperties->GetViewCount())
        return;
    m_pView = m_pProperties->GetView(index);
    if (!m_pView)
        return;
    m_pTheme = m_pProperties->FindThemeForView(m_pView->GetTheme());
    // Layout and layer set are taken only when their lookup finds them; otherwise they stay null
    // and L() and the key must cope.
    int i = CPlannerTemplate::FindIndex(m_pProperties->m_LayoutList, m_pView->GetLayout());
    if (i >= 0)
        m_pLayout = m_pProperties->m_LayoutList.GetAt(i);
    i = m_pProperties->FindLayerSet(m_pView->GetLayerSet());
    if (i >= 0)
        m_pLayerSet = m_pProperties->m_ProfileList.GetAt(i);
}

void CPlannerPage::Clear()
{
    // The day map holds plain pointers into m_DayCells, so it is cleared before those cells go.
    m_DayMap.clear();
    m_DayCells.RemoveAll(true);
    for (CExtendedObArray* list : {static_cast<CExtendedObArray*>(&m_DayEvents), static_cast<CExtendedObArray*>(&m_Frame),
                                   static_cast<CExtendedObArray*>(&m_MonthMarkers),
                                   static_cast<CExtendedObArray*>(&m_MonthLabels),
                                   static_cast<CExtendedObArray*>(&m_DayLabels), static_cast<CExtendedObArray*>(&m_Lines),
                                   static_cast<CExtendedObArray*>(&m_Corners),
                                   static_cast<CExtendedObArray*>(&m_UnusedSlots),
                                   static_cast<CExtendedObArray*>(&m_Blocks), static_cast<CExtendedObArray*>(&m_Key),
                                   static_cast<CExtendedObArray*>(&m_ElapsedLine)})
        list->RemoveAll(true);
    // The labels wait for the next build (NewLabel), in reverse so that it
    // takes them in the order they were made. Only plain labels: anything
    // else put on the list goes as before.
    m_SpareLabels.Reserve(m_SpareLabels.GetSize() + m_Labels.GetSize());
    for (int i = m_Labels.GetSize() - 1; i >= 0; --i) {
        CPlannerObject* o = m_Labels.GetAt(i);
        // typeid must match exactly, so subclasses of CDayAppointmentBase are deleted rather than
        // reused; only label-mode labels belonging to this page are kept.
        auto* label = o && typeid(*o) == typeid(CDayAppointmentBase) ? static_cast<CDayAppointmentBase*>(o) : nullptr;
        if (label && label->GetMode() == CDayAppointmentBase::MODE_LABEL && label->GetPage() == this)
            m_SpareLabels.Add(label);
        else
            delete o;
    }
    // Entries have either moved to the spare list or been deleted above, so the list is emptied
    // without deleting them again.
    m_Labels.RemoveAll(false);
    // Capacity hints for the next build; they do not limit how many objects a list can hold.
    m_DayEvents.Reserve(512);
    m_Frame.Reserve(512);
    m_MonthLabels.Reserve(12);
    m_DayLabels.Reserve(64);
    m_Lines.Reserve(12);
    m_Corners.Reserve(4);
    m_Blocks.Reserve(128);
    m_Labels.Reserve(512);
}

// The order matters. Resolve must precede everything that reads the layout or view, and Clear must
// precede any object creation. MakeHeaderFooter sizes the title and footer that ComputeBands
// places the grid between. ComputeCellSize needs the grid, and DefineDays needs the cell sizes.
void CPlannerPage::Build(CPlannerDC& dc, const CPageRect& paper, const CPageRect& printArea, int divisor)
{
    Resolve();
    m_bBuilding = true;
    // The round trip through the day number drops the time of day, so m_Today compares cleanly
    // with day dates.
    m_Today = CPlannerTime::FromDayNumber(Now().DayNumber());
    // Clear is about to delete the objects these could point to.
    m_pHoverObject = nullptr;
    m_pDragStartDay = nullptr;
    m_pDC = &dc;
    m_iDivisor = divisor > 0 ? divisor : 1;
    m_rcTodayEllipse = CPageRect();
    Clear();
    // Width of a hidden day's slot before the divisor: 50 page units in the planner view, 150 in
    // the week view.
    m_iHiddenSlotWidth = m_iHiddenSlotHeight = IsPlannerView() ? 50 : 150;
    ComputeFirstDay();
    ComputeFrame(paper, printArea);
    MakeHeaderFooter(dc);
    ComputeBands(dc);
    ComputeCellSize();
    MakeBandBackgrounds();
    {
        CTimed t(kTimeDefineDays);
        DefineDays();
    }
    MakeDayLabels();
    MakeMonthLabels();
    MakeFrameObjects();
    {
        CTimed t(kTimeAttach);
        CalcList();
    }
    // Old labels this build did not take again go now, with the pictures
    // they hold, rather than wait for a bigger page.
    m_SpareLabels.RemoveAll(true);
    // Key position 0 means no key, so no key objects are made.
    if (KeyPosition() != 0)
        MakeKey();
    Reselect();
    m_pDC = nullptr;
    m_bBuilding = false;
    // The category cache lives only for one build; Resolve clears it as well.
    m_CategoryFacts.clear();
}

// The planner view starts on the 1st of the first day's month at 12:00. The week view steps back
// at most six days to the start weekday; for example a Thursday (4) with a Monday start (1) steps
// back three days.
void CPlannerPage::ComputeFirstDay()
{
    CPlannerTime tFirstDay = GetFirstDay();
    TV_ASSERT(tFirstDay.GetStatus() == CPlannerTime::valid);
    if (!tFirstDay.IsValid())  // a page is still wanted: show it from today
        tFirstDay = m_Today;
    if (IsPlannerView()) {
        m_FirstDay = CPlannerTime(tFirstDay.GetYear(), tFirstDay.GetMonth(), 1, 12, 0, 0);
        return;
    }
    const int sd = StartDay();
    for (int step = 0; step < 6 && Weekday(tFirstDay) != sd; ++step)
        tFirstDay -= CPlannerTimeSpan(1.0);
    m_FirstDay = tFirstDay;
}

// Page y runs upward: the top edge has the larger value, so margins are subtracted from top and
// added to bottom.
void CPlannerPage::ComputeFrame(const CPageRect& paper, const CPageRect& printArea)
{
    const int D = m_iDivisor;
    const CPlannerLayout& l = L();
    m_r = CPageRegions {};
    m_r.paper = paper;
    m_r.printArea = printArea;
    CPageRect A = printArea;
    // With the aspect ratio locked, the height is width / m_fPaperAspect, and it is applied only
    // when that raises the bottom. For example, width 10000 at aspect 1.4142 gives height 7071,
    // and a taller print area is cut to that.
    if (l.m_bLockAspectRatio) {
        const int w = A.right - A.left;
        const int bottom = A.top - static_cast<int>(w / m_fPaperAspect);
        if (bottom > A.bottom)  // only ever less height
            A.bottom = bottom;
    }
    CPageRect& c = m_r.content;
    // Margins are stored undivided and scaled by integer division with the divisor.
    c = CPageRect(A.left + l.m_nMarginLeft / D, A.top - l.m_nMarginTop / D, A.right - l.m_nMarginRight / D,
                  A.bottom + l.m_nMarginBottom / D);
    // Each margin region runs from the paper edge to the content edge, the side ones only over the
    // content's height.
    m_r.marginLeft = CPageRect(paper.left, c.top, c.left, c.bottom);
    m_r.marginRight = CPageRect(c.right, c.top, paper.right, c.bottom);
    m_r.marginTop = CPageRect(paper.left, paper.top, paper.right, c.top);
    m_r.marginBottom = CPageRect(paper.left, c.bottom, paper.right, paper.bottom);
    // The view's logo height is converted from centimetres to twips (1440 per inch), then divided
    // by the divisor; each logo is a square in its top corner of the content.
    auto logoSize = [&](int i) { return static_cast<int>(m_pView->GetLogoHeight(i) / 2.54 * 1440) / D; };
    if (m_pView && !m_pView->GetStoredLogo(1).empty()) {
        const int hr = logoSize(1);
        m_r.logoRight = CPageRect(c.right - hr, c.top, c.right, c.top - hr);
    } else {
        // With no stored logo the region is a zero-size rectangle at the corner, so the title can
        // start right at the edge.
        m_r.logoRight = CPageRect(c.right, c.top, c.right, c.top);
    }
    if (m_pView && !m_pView->GetStoredLogo(0).empty()) {
        const int hl = logoSize(0);
        m_r.logoLeft = CPageRect(c.left, c.top, c.left + hl, c.top - hl);
    } else {
        m_r.logoLeft = CPageRect(c.left, c.top, c.left, c.top);
    }
    // Title and footer start with no height; MakeHeaderFooter grows them to fit their text.
    m_r.title = CPageRect(c.left, c.top, c.right, c.top);
    m_r.footer = CPageRect(c.left, c.bottom, c.right, c.bottom);
}

void CPlannerPage::MakeHeaderFooter(CPlannerDC& dc)
{
    // Gap of three device pixels between logos, title thirds and the grid.
    const int gap = static_cast<int>(3 * m_fPixelWidth);
    auto* rightLogo = new CImageRectObject(this, PLANNER_OBJECT_LOGO_RIGHT, m_r.logoRight,
                                           m_pView && !m_pView->GetStoredLogo(1).empty() ? m_pView->GetLogoPath(1) : "");
    m_Frame.Add(rightLogo);
    auto* leftLogo = new CImageRectObject(this, PLANNER_OBJECT_LOGO_LEFT, m_r.logoLeft,
                                          m_pView && !m_pView->GetStoredLogo(0).empty() ? m_pView->GetLogoPath(0) : "");
    m_Frame.Add(leftLogo);
    // The logo objects' own rectangles are read back and used from here on, in place of the
    // requested ones.
    m_r.logoRight = rightLogo->GetRect(false);
    m_r.logoLeft = leftLogo->GetRect(false);

    CPageRect& t = m_r.title;
    const uint32_t titleColour = Style(TEXT_TYPE_TITLE).m_crText;
    // The title is split into thirds. The left part runs from the left logo to the first third,
    // the centre part spans one third from there, and the right part runs to the right logo, with
    // gaps between them.
    int third = (t.right - t.left) / 3;
    auto text = [&](int type, int textType, uint32_t colour, int align, const std::string& s, const CPageRect& r) {
        auto* o = new CTextObject(this, type, textType, colour, align, s);
        o->SetRect(r);
        m_Frame.Add(o);
        return o;
    };
    const std::string empty;
    CTextObject* tl = text(4, TEXT_TYPE_TITLE, titleColour, ALIGN_LEFT | ALIGN_TOP, m_pView ? m_pView->m_sTitleLeft : empty,
                           CPageRect(m_r.logoLeft.right + gap, t.top, t.left + third - gap, t.bottom));
    CTextObject* tc = text(5, TEXT_TYPE_TITLE, titleColour, ALIGN_CENTRE | ALIGN_TOP,
                           m_pView ? m_pView->m_sTitleCentre : empty,
                           CPageRect(t.left + third, t.top, tl->GetRect(false).right + third, t.bottom));
    CTextObject* tr = text(6, TEXT_TYPE_TITLE, titleColour, ALIGN_RIGHT | ALIGN_TOP,
                           m_pView ? m_pView->m_sTitleRight : empty,
                           CPageRect(tc->GetRect(false).right + gap, t.top, m_r.logoRight.left - gap, t.bottom));
    // First pass: each text fits its natural height, and the tallest of those and the logos
    // becomes H. Second pass: all three are set to H so they line up, then the title ends one gap
    // below.
    int H = std::max(std::abs(m_r.logoLeft.Height()), std::abs(m_r.logoRight.Height()));
    for (CTextObject* o : {tl, tc, tr}) {
        o->FitHeight(dc, 0);
        H = std::max(H, std::abs(o->GetRect(false).Height()));
    }
    for (CTextObject* o : {tl, tc, tr})
        o->FitHeight(dc, H);
    t.bottom = t.top - H - gap;

    CPageRect& f = m_r.footer;
    const uint32_t footerColour = Style(TEXT_TYPE_FOOTER).m_crText;
    third = (f.right - f.left) / 3;
    CTextObject* fl = text(8, TEXT_TYPE_FOOTER, footerColour, ALIGN_LEFT | ALIGN_TOP,
                           m_pView ? m_pView->m_sFooterLeft : empty,
                           CPageRect(f.left, f.top, f.left + third - gap, f.bottom));
    CTextObject* fc = text(9, TEXT_TYPE_FOOTER, footerColour, ALIGN_CENTRE | ALIGN_TOP,
                           m_pView ? m_pView->m_sFooterCentre : empty,
                           CPageRect(f.left + third, f.top, fl->GetRect(false).right + third, f.bottom));
    CTextObject* fr = text(10, TEXT_TYPE_FOOTER, footerColour, ALIGN_RIGHT | ALIGN_TOP,
                           m_pView ? m_pView->m_sFooterRight : empty,
                           CPageRect(fc->GetRect(false).right + gap, f.top, f.right - gap, f.bottom));
    int F = 0;
    // The footer works the same way but grows upward from the content bottom, so its top ends up F
    // plus a gap above it.
    for (CTextObject* o : {fl, fc, fr}) {
        o->FitHeightUp(dc, 0);
        F = std::max(F, std::abs(o->GetRect(false).Height()));
    }
    for (CTextObject* o : {fl, fc, fr})
        o->FitHeightUp(dc, F);
    f.top = f.bottom + F + gap;
}

// Entries follow the order of the layer set's visible list; the no-category name, unknown names,
// and categories with a negative style are skipped.
std::vector<const CCategory*> CPlannerPage::KeyCategories() const
{
    // The key shows the visible categories that ask for it and have a style.
    std::vector<const CCategory*> out;
    if (!m_pLayerSet || !m_pProperties)
        return out;
    for (const std::string& name : m_pLayerSet->Visible()) {
        if (name == kNoCategoryName)
            continue;
        const int i = m_pProperties->FindMasterCategory(name);
        const CCategory* cat = i < 0 ? nullptr : m_pProperties->m_MasterCategories.GetAt(i);
        if (cat && cat->m_bShowOnKey && cat->m_nStyle >= 0)
            out.push_back(cat);
    }
    return out;
}

void CPlannerPage::ComputeBands(CPlannerDC& dc)
{
    CPageMetrics& m = m_m;
    m = CPageMetrics {};
    for (const CCategory* cat : KeyCategories()) {
        // Each entry is measured with a space either side at 110%, and the widest and tallest set
        // the size used for every entry.
        CPageSize s = MeasureText(dc, TEXT_TYPE_KEY, " " + cat->m_sName + " ", 1.1, 1.1);
        m.keyEntryW = std::max(m.keyEntryW, s.cx);
        m.keyEntryH = std::max(m.keyEntryH, s.cy);
        ++m.keyCount;
    }
    CPageSize caption = MeasureText(dc, TEXT_TYPE_KEY, "Key: ", 1.0, 1.0);
    m.keyCaptionW = caption.cx;
    m.keyCaptionH = caption.cy;
    // "Wed " is the sample text whose measured height, or width in the planner view, sets each
    // band's thickness.
    CPageSize wed = MeasureText(dc, TEXT_TYPE_DAY_OF_WEEK, "Wed ", 1.1, 1.1);
    m.dayW = wed.cx;
    m.dayH = wed.cy;
    m.subtitleH = MeasureText(dc, TEXT_TYPE_SUBTITLE, "Wed ", 1.1, 1.1).cy;
    m.titleH = MeasureText(dc, TEXT_TYPE_TITLE, "Wed ", 1.1, 1.1).cy;
    m.monthH = MeasureText(dc, TEXT_TYPE_MONTH, "Wed ", 1.1, 1.1).cy;
    m.yearH = MeasureText(dc, TEXT_TYPE_YEAR_LABEL, "Wed ", 1.1, 1.1).cy;
    const int T = m.titleH, S = m.subtitleH, mh = m.monthH, yh = m.yearH;
    const int keyPos = KeyPosition();
    const CPageRect& c = m_r.content;

    // The side key regions are 1.1 widest entries wide, running from below the title and subtitle
    // heights to a subtitle height above the content bottom. They collapse to zero width unless
    // the key is on that side.
    const int b = static_cast<int>(m.keyEntryW * 1.1);
    m_r.keyLeft = CPageRect(c.left, c.top - (T + S), c.left + b, c.bottom + S);
    if (keyPos != CPlannerLayout::KEY_LEFT)
        m_r.keyLeft.right = m_r.keyLeft.left;
    m_r.keyRight = CPageRect(c.right - b, c.top - (T + S), c.right, c.bottom + S);
    if (keyPos != CPlannerLayout::KEY_RIGHT)
        m_r.keyRight.left = m_r.keyRight.right;
    // A key without entries still has a row to put its caption in.
    m.keyPerRow = 1;
    if (m.keyEntryW > 0)
        m.keyPerRow = std::max(
            1, static_cast<int>((m_r.title.right - m.keyCaptionW - m_r.title.left - yh - mh) / (m.keyEntryW * 1.1)));
    const int rows = (m.keyCount + m.keyPerRow - 1) / m.keyPerRow;
    const int keyHeight = static_cast<int>(rows * m.keyEntryH * 1.3 * 1.1);
    m_r.keyTop = CPageRect(m_r.keyLeft.right, m_r.title.bottom, m_r.keyRight.left, m_r.title.bottom - keyHeight);
    if (keyPos != CPlannerLayout::KEY_TOP)
        m_r.keyTop.bottom = m_r.keyTop.top;
    m_r.keyBottom = CPageRect(m_r.keyLeft.right, m_r.footer.top + keyHeight, m_r.keyRight.left, m_r.footer.top);
    if (keyPos != CPlannerLayout::KEY_BOTTOM)
        m_r.keyBottom.top = m_r.keyBottom.bottom;

    // The grid and its bands fill what is left between the four key regions.
    const int Lx = m_r.keyLeft.right, R = m_r.keyRight.left, Tp = m_r.keyTop.bottom, Bt = m_r.keyBottom.top;
    const int v = IsPlannerView() ? m.dayW : m.dayH;
    CPageRect &g = m_r.grid, &yb = m_r.yearBand, &mb1 = m_r.monthBand1, &mb2 = m_r.monthBand2, &db1 = m_r.dayBand1,
              &db2 = m_r.dayBand2;
    // With months as columns the year and month bands sit above the grid with a second month band
    // below, and the day bands flank it. With months as rows the year band is at the far left, the
    // month bands at either side, and the day bands above and below. The year band appears on one
    // side only.
    if (IsMonthsAsColumns()) {
        g = CPageRect(Lx + v, Tp - mh - yh, R - v, Bt + mh);
        yb = CPageRect(g.left, Tp, g.right, Tp - yh);
        mb1 = CPageRect(g.left, yb.bottom, g.right, g.top);
        mb2 = CPageRect(g.left, g.bottom, g.right, Bt);
        db1 = CPageRect(Lx, g.top, g.left, g.bottom);
        db2 = CPageRect(g.right, g.top, R, g.bottom);
    } else {
        g = CPageRect(Lx + mh + yh, Tp - v, R - mh, Bt + v);
        yb = CPageRect(Lx, g.top, Lx + yh, g.bottom);
        mb1 = CPageRect(yb.right, g.top, g.left, g.bottom);
        mb2 = CPageRect(g.right, g.top, R, g.bottom);
        db1 = CPageRect(g.left, Tp, g.right, g.top);
        db2 = CPageRect(g.left, g.bottom, g.right, Bt);
    }
    // The four areas outside the grid's corners, between the key regions and the grid edges.
    m_r.cornerArea[0] = CPageRect(Lx, Tp, g.left, g.top);
    m_r.cornerArea[1] = CPageRect(g.right, Tp, R, g.top);
    m_r.cornerArea[2] = CPageRect(Lx, g.bottom, g.left, Bt);
    m_r.cornerArea[3] = CPageRect(g.right, g.bottom, R, Bt);
    // Each corner is where a day band meets a month band; corners 1 and 3 are built with left and
    // right swapped, so their right edge is the one next to the grid.
    if (IsMonthsAsColumns()) {
        m_r.corner[0] = CPageRect(db1.left, mb1.top, db1.right, mb1.bottom);
        m_r.corner[1] = CPageRect(db2.right, mb1.top, db2.left, mb1.bottom);
        m_r.corner[2] = CPageRect(db1.left, mb2.top, db1.right, mb2.bottom);
        m_r.corner[3] = CPageRect(db2.right, mb2.top, db2.left, mb2.bottom);
    } else {
        m_r.corner[0] = CPageRect(mb1.left, db1.top, mb1.right, db1.bottom);
        m_r.corner[1] = CPageRect(mb2.right, db1.top, mb2.left, db1.bottom);
        m_r.corner[2] = CPageRect(mb1.left, db2.top, mb1.right, db2.bottom);
        m_r.corner[3] = CPageRect(mb2.right, db2.top, mb2.left, db2.bottom);
    }
    // Top and bottom key entries start at the grid's left edge rather than at the side key.
    m_r.keyTop.left = g.left;
    m_r.keyBottom.left = g.left;
}

void CPlannerPage::ComputeCellSize()
{
    const int s = SlotsPerBand();
    // The same band count as BandCount.
    const double m = IsPlannerView() ? NumMonths() : std::ceil(NumMonths() * 52 / 12.0);
    const int n = HiddenSlotCount();
    const CPageRect& g = m_r.grid;
    const int D = m_iDivisor;
    if (!IsMonthsAsColumns()) {
        // Across the bands, hidden slots take their fixed width and the rest share what is left.
        // For example, grid width 7000, 7 slots, 1 hidden at 150 with divisor 1 give (7000 - 150)
        // / 6 = 1141.67. The band height comes out negative because bottom is below top.
        m_fCellWidth = static_cast<float>((g.right - g.left - n * (m_iHiddenSlotWidth / D)) / static_cast<double>(s - n));
        m_fCellHeight = static_cast<float>((g.bottom - g.top) / m);
    } else {
        m_fCellWidth = static_cast<float>((g.right - g.left) / m);
        // With months as columns the slot height is negative, so the hidden slots' height is added
        // rather than subtracted.
        m_fCellHeight =
            static_cast<float>((g.bottom - g.top + n * (m_iHiddenSlotHeight / D)) / static_cast<double>(s - n));
    }
}

// Position 0 is the start day and positions wrap through the week. The extent is negative when
// months are columns, because slots then run down the page.
double CPlannerPage::SlotExtent(int position) const
{
    const int weekday = (position + StartDay()) % 7;
    if (IsMonthsAsColumns())
        return IsDayHidden(weekday) ? -static_cast<double>(m_iHiddenSlotHeight / m_iDivisor) : m_fCellHeight;
    return IsDayHidden(weekday) ? static_cast<double>(m_iHiddenSlotWidth / m_iDivisor) : m_fCellWidth;
}

CPageRect CPlannerPage::GetSlotRect(int index) const
{
    const int s = SlotsPerBand();
    // A negative index is mirrored, which GetDayRect's abs makes redundant.
    if (index < 0)
        index = -index;
    // For example, 7 slots per band and index 9 give band 1, position 2.
    const int band = index / s, p = index % s;
    double along = 0;
    // m_SlotStarts is used only when it holds exactly one start per slot plus the end; otherwise
    // the extents are summed each time.
    if (static_cast<int>(m_SlotStarts.size()) == s + 1) {
        along = m_SlotStarts[static_cast<size_t>(p)];
    } else {
        for (int q = 0; q < p; ++q)
            along += SlotExtent(q);
    }
    const double alongEnd = along + SlotExtent(p);
    const double pw = m_fPixelWidth * 0.5, ph = m_fPixelHeight * 0.5;
    const CPageRect& g = m_r.grid;
    double x0, x1, y0, y1;
    if (IsMonthsAsColumns()) {
        x0 = band * static_cast<double>(m_fCellWidth);
        x1 = (band + 1) * static_cast<double>(m_fCellWidth);
        y0 = along;
        y1 = alongEnd;
    } else {
        x0 = along;
        x1 = alongEnd;
        y0 = band * static_cast<double>(m_fCellHeight);
        y1 = (band + 1) * static_cast<double>(m_fCellHeight);
    }
    // The half-pixel offsets shift the rectangle right and down (lower y), keeping neighbouring
    // cells' edges from landing on the same device pixel.
    return CPageRect(g.left + static_cast<int>(pw + x0), g.top + static_cast<int>(y0 - ph),
                     g.left + static_cast<int>(pw + x1), g.top + static_cast<int>(y1 - ph));
}

namespace {
// Slot index of a date on a page whose first day is `first` (see GetDayRect).
int SlotIndexOf(const CPlannerTime& date, const CPlannerTime& first, bool planner, int startDay)
{
    if (planner) {
        // The date's parts taken at once; a date without parts (all -1) as before.
        int y = -1, m = -1, d = -1, h, mi, s;
        if (!date.GetParts(y, m, d, h, mi, s))
            y = m = d = -1;
        CPlannerTime ref(y, m, 1);
        // Months from the first month, wrapping at the year end: a November first day puts
        // February 3 bands later.
        int months = m - first.GetMonth();
        if (months < 0)
            months += 12;
        // Column is day - 1 plus where the month's 1st falls after the start day; for example,
        // with a Monday start and a month beginning on Wednesday, the 10th is slot 9 + 2 = 11 of
        // its band.
        return (d - 1) + months * PLANNER_SLOTS + Mod7(Weekday(ref) - startDay);
    }
    // Whole day numbers: a first day that carries a time of day must not
    // move any date into its neighbour's slot.
    const long days = date.DayNumber() - first.DayNumber();
    // The offset is normally 0 because ComputeFirstDay already moved the first day to the start
    // weekday.
    return static_cast<int>(days) + Mod7(Weekday(first) - startDay);
}
} // namespace

CPageRect CPlannerPage::GetDayRect(const CPlannerTime& date) const
{
    // Without a valid date or a built first day there is no slot, and an empty rectangle comes
    // back.
    if (!date.IsValid() || !m_FirstDay.IsValid())
        return CPageRect();
    // The slot depends on the date's day number alone (the parts SlotIndexOf
    // takes are those of that day).
    if (m_bPlacing && !m_DayRects.empty()) {
        // While placing, each day's rectangle is computed once and kept by day number from
        // m_lDayRectsFirst; days outside that range are computed directly.
        const long i = date.DayNumber() - m_lDayRectsFirst;
        if (i >= 0 && i < static_cast<long>(m_DayRects.size())) {
            CKnownRect& known = m_DayRects[static_cast<size_t>(i)];
            if (!known.known) {
                known.rect = GetSlotRect(std::abs(SlotIndexOf(date, m_FirstDay, IsPlannerView(), StartDay())));
                known.known = true;
            }
            return known.rect;
        }
    }
    return GetSlotRect(std::abs(SlotIndexOf(date, m_FirstDay, IsPlannerView(), StartDay())));
}

int CPlannerPage::GetWeekIndex(const CPlannerTime& date) const
{
    // Half a second is added before truncating, so an exact multiple of days a hair short still
    // counts whole: 7 days give week 1. Truncation goes toward zero, so days -1 to -6 also give
    // week 0.
    const double days = (date - m_FirstDay).GetTotalDays() + 0.5 / 86400.0;
    return static_cast<int>(days) / 7;
}

CDayObject* CPlannerPage::GetDay(const CPlannerTime& date) const
{
    CTimed t(kTimeGetDay);
    if (!date.IsValid())
        return nullptr;
    // Keyed on the date's year, month and day text, so the time of day does not matter.
    auto it = m_DayMap.find(date.Format("%Y/%m/%d"));
    return it == m_DayMap.end() ? nullptr : it->second;
}

CDayObject* CPlannerPage::CellOf(const CPlannerTime& date) const
{
    if (!date.IsValid() || m_DayCells.IsEmpty())
        return nullptr;
    // Assumes the cells are consecutive days from the first cell's date and indexes by day-number
    // difference; dates before or after the cells give null.
    const long i = date.DayNumber() - m_DayCells.GetAt(0)->GetDate().DayNumber();
    return i >= 0 && i < m_DayCells.GetSize() ? m_DayCells.GetAt(static_cast<int>(i)) : nullptr;
}

// --- band backgrounds, frame objects, key

void CPlannerPage::MakeBandBackgrounds()
{
    // Band fills take the background colour of the month and day-of-week styles.
    const uint32_t month = Style(TEXT_TYPE_MONTH).m_crBack, day = Style(TEXT_TYPE_DAY_OF_WEEK).m_crBack;
    m_Frame.Add(new CFillRectObject(this, m_r.monthBand1, month, "Month Labels 1"));
    m_Frame.Add(new CFillRectObject(this, m_r.monthBand2, month, "Month Labels 2"));
    m_Frame.Add(new CFillRectObject(this, m_r.dayBand1, day, "Day Labels 1"));
    m_Frame.Add(new CFillRectObject(this, m_r.dayBand2, day, "Day Labels 2"));
}

void CPlannerPage::MakeFrameObjects()
{
    for (int i = 0; i < 4; ++i) {
        const CPageRect& c = m_r.corner[i];
        // Corners 1 and 2 touch the grid with their lower edge, 3 and 4 with their upper one.
        CPagePoint gridCorner {c.right, i < 2 ? c.bottom : c.top};
        m_Corners.Add(new CCorner(this, c, gridCorner));
    }
    // Margin outlines use colour 0 and width -1.
    m_Lines.Add(new COutlineRectObject(this, PLANNER_OBJECT_MARGIN, m_r.marginLeft, 0, -1, "Margin Left"));
    m_Lines.Add(new COutlineRectObject(this, PLANNER_OBJECT_MARGIN, m_r.marginRight, 0, -1, "Margin Right"));
    m_Lines.Add(new COutlineRectObject(this, PLANNER_OBJECT_MARGIN, m_r.marginTop, 0, -1, "Margin Top"));
    m_Lines.Add(new COutlineRectObject(this, PLANNER_OBJECT_MARGIN, m_r.marginBottom, 0, -1, "Margin Bottom"));
    const uint32_t border = Style(TEXT_TYPE_BORDER).m_crText;
    auto line = [&](int x0, int y0, int x1, int y1, const char* name) {
        m_Lines.Add(new CLineObject(this, {x0, y0}, {x1, y1}, PEN_SOLID, border, 0, name));
    };
    const CPageRect &mb1 = m_r.monthBand1, &mb2 = m_r.monthBand2, &db1 = m_r.dayBand1, &db2 = m_r.dayBand2;
    // Borders run along the outer edges of the bands: top and bottom come from the month bands
    // when months are columns, and from the day bands otherwise.
    if (IsMonthsAsColumns()) {
        line(mb1.left, mb1.top, mb1.right, mb1.top, "Border Top");
        line(mb2.left, mb2.bottom, mb2.right, mb2.bottom, "Border Bottom");
        line(db1.left, db1.top, db1.left, db1.bottom, "Border Left");
        line(db2.right, db2.top, db2.right, db2.bottom, "Border Right");
    } else {
        line(db1.left, db1.top, db1.right, db1.top, "Border Top");
        line(db2.left, db2.bottom, db2.right, db2.bottom, "Border Bottom");
        line(mb1.left, mb1.top, mb1.left, mb1.bottom, "Border Left");
        line(mb2.right, mb2.top, mb2.right, mb2.bottom, "Border Right");
    }
    // The grid outline is 15 page units wide before the divisor.
    m_Lines.Add(new COutlineRectObject(this, PLANNER_OBJECT_NONE, m_r.grid, border, 15 / m_iDivisor, "Grid"));
}

void CPlannerPage::MakeKey()
{
    const int pos = KeyPosition();
    // Positions other than top, bottom and left fall to the right key region.
    const CPageRect& origin = pos == CPlannerLayout::KEY_TOP      ? m_r.keyTop
                              : pos == CPlannerLayout::KEY_BOTTOM ? m_r.keyBottom
                              : pos == CPlannerLayout::KEY_LEFT   ? m_r.keyLeft
                                                                  : m_r.keyRight;
    const int x0 = origin.left, y0 = origin.top;
    auto* caption = new CTextObject(this, PLANNER_OBJECT_KEY_CAPTION, TEXT_TYPE_KEY, Style(TEXT_TYPE_KEY).m_crText,
                                    ALIGN_LEFT | ALIGN_TOP, "Key: ");
    // The caption is made even when there is no layer set, so a key position always shows it.
    caption->SetRect(CPageRect(x0, y0, x0 + m_m.keyCaptionW, y0 - m_m.keyCaptionH));
    m_Key.Add(caption);
    if (!m_pLayerSet || !m_pProperties)
        return;
    const int W = m_m.keyEntryW, H = m_m.keyEntryH;
    int n = 0;
    for (const CCategory* cat : KeyCategories()) {
        int x, y;
        // Top and bottom keys lay entries out keyPerRow to a row after the caption, five pixels
        // down, with rows 1.3 entry heights apart. Side keys stack one entry per row below the
        // caption.
        if (pos == CPlannerLayout::KEY_TOP || pos == CPlannerLayout::KEY_BOTTOM) {
            const int row = n / m_m.keyPerRow, column = n % m_m.keyPerRow;
            x = x0 + m_m.keyCaptionW + static_cast<int>(W * 1.1 * column);
            y = y0 + static_cast<int>(m_fPixelHeight * -5) - static_cast<int>(H * 1.3 * row);
        } else {
            x = x0 + static_cast<int>(m_fPixelWidth * 5);
            y = y0 - static_cast<int>((n + 1) * 1.3 * H);
        }
        // A category's style number is counted from the first category style in the theme.
        m_Key.Add(new CKeyLabel(this, TEXT_TYPE_FIRST_STYLE + cat->m_nStyle, CPageRect(x, y - H, x + W, y), cat->m_sName));
        ++n;
    }
}

// New objects take their selection from their appointment's selected state on the object's date,
// so a rebuild keeps what was selected.
void CPlannerPage::Reselect()
{
    for (CExtendedObArray* list : {static_cast<CExtendedObArray*>(&m_DayEvents), static_cast<CExtendedObArray*>(&m_Blocks)})
        for (CExtendedObject* e : *list) {
            auto* o = static_cast<CPlannerObject*>(e);
            CPlannerAppointment* a = o->GetAppointment(true);
            if (a && a->IsSelectedOn(o->GetDate(), false))
                o->SetSelected(true);
        }
}

// --- drawing

void CPlannerPage::ForEachInDrawOrder(const DrawVisitor& visit, const std::function<void(const char*)>& onStep) const
{
    // onStep is called for every step, even an empty one, before its objects are visited.
    auto list = [&](const char* step, const char* name, const CTypedPtrArray<CPlannerObject>& objects, int pass) {
        if (onStep)
            onStep(step);
        for (CPlannerObject* o : objects)
            visit(step, name, o, pass);
    };
    auto cells = [&](const char* step, int pass) {
        if (onStep)
            onStep(step);
        for (CDayObject* d : m_DayCells)
            visit(step, "day cells", d, pass);
    };
    // Later steps paint over earlier ones. Day cells and blocks are visited twice, interleaved,
    // with blocks' pass 1 between the two cell passes and blocks' pass 0 after them.
    list("1 unused slots", "unused slots", m_UnusedSlots, 0);
    cells("2 day cells pass 0", 0);
    list("3 blocks pass 1", "blocks", m_Blocks, 1);
    cells("4 day cells pass 1", 1);
    list("5 blocks pass 0", "blocks", m_Blocks, 0);
    list("6 frame", "frame", m_Frame, 0);
    list("6 corners", "corners", m_Corners, 0);
    list("6 day labels", "day labels", m_DayLabels, 0);
    // The elapsed line is visited only while the view shades elapsed days.
    if (m_pView && m_pView->m_bShadeElapsed)
        list("7 elapsed line", "elapsed line", m_ElapsedLine, 0);
    list("8 lines", "lines", m_Lines, 0);
    list("8 month labels", "month labels", m_MonthLabels, 0);
    list("9 day events", "day events", m_DayEvents, 0);
    list("9 labels", "labels", m_Labels, 0);
    list("10 key", "key", m_Key, 0);
}

// Finds labels from index first onward that share an identical placed rectangle and draw the same
// thing. The earlier one is marked as drawn over by the later one, which paints on top. Fewer than
// two labels leave nothing to compare.
void CPlannerPage::MarkPiledLabels(int first)
{
    const int n = m_Labels.GetSize();
    if (n - first < 2)
        return;
    auto labelAt = [&](int i) -> CDayAppointmentBase* {
        CPlannerObject* o = m_Labels.GetAt(i);
        return o && typeid(*o) == typeid(CDayAppointmentBase) ? static_cast<CDayAppointmentBase*>(o) : nullptr;
    };
    // Two open-addressed tables on index + 1, of the labels placed later:
    // one label per place, and, by what they draw, the labels of places
    // that hold more than one. Most places hold one label and cost a
    // rectangle's hash.
    size_t size = 8;
    // Table size is a power of two, at least 8 and at least twice the label count, so probing
    // always reaches an empty slot and the mask (size - 1) works.
    while (size < static_cast<size_t>(n - first) * 2)
        size *= 2;
    m_PileTable.assign(size * 2, 0);
    int* const byPlace = m_PileTable.data();
    int* const byDrawing = byPlace + size;
    m_PileListed.assign(static_cast<size_t>(n - first), 0);
    m_PileRects.resize(static_cast<size_t>(n - first));
    m_PileHashes.resize(static_cast<size_t>(n - first));
    auto list = [&](int i, CDayAppointmentBase* l) {
        // A label whose drawing matches one already listed is marked drawn over and not added, so
        // the table keeps the latest label for each drawing.
        const size_t h = m_PileHashes[static_cast<size_t>(i - first)] = l->LabelDrawingHash();
        for (size_t k = h & (size - 1);; k = (k + 1) & (size - 1)) {
            if (byDrawing[k] == 0) {
                byDrawing[k] = i + 1;
                return;
            }
            // Drawings are compared only where their hashes agree.
            if (m_PileHashes[static_cast<size_t>(byDrawing[k] - 1 - first)] != h)
                continue;
            CDayAppointmentBase* later = labelAt(byDrawing[k] - 1);
            if (l->DrawsSameLabel(*later)) {
                l->SetDrawnOverBy(later);
                return;
            }
        }
    };
    // Walking backward means every label already in the tables was placed later than the one being
    // tested.
    for (int i = n - 1; i >= first; --i) {
        CDayAppointmentBase* l = labelAt(i);
        if (!l || l->GetMode() != CDayAppointmentBase::MODE_LABEL)
            continue;
        const CPageRect& r = m_PileRects[static_cast<size_t>(i - first)] = l->PlacedRect();
        size_t h = static_cast<size_t>(static_cast<unsigned>(r.left)) * 0x9E3779B97F4A7C15ull;
        for (const int v : {r.top, r.right, r.bottom})
            h = (h ^ static_cast<unsigned>(v)) * 0x9E3779B97F4A7C15ull;
        int sharer = -1;
        // The place table probes from higher hash bits; an entry of 0 is empty, since indexes are
        // stored plus one.
        for (size_t k = (h >> 20) & (size - 1);; k = (k + 1) & (size - 1)) {
            if (byPlace[k] == 0) {
                byPlace[k] = i + 1;
                break;
            }
            if (m_PileRects[static_cast<size_t>(byPlace[k] - 1 - first)] == r) {
                sharer = byPlace[k] - 1;
                break;
            }
        }
        if (sharer < 0)
            continue;
        // The first label met in this place joins the drawings when a second comes.
        if (!m_PileListed[static_cast<size_t>(sharer - first)]) {
            m_PileListed[static_cast<size_t>(sharer - first)] = 1;
            list(sharer, labelAt(sharer));
        }
        list(i, l);
    }
}

// Draws every unit, with no filter.
void CPlannerPage::Draw(CPlannerDC& dc) { DrawUnits(dc, nullptr); }

void CPlannerPage::DrawUnits(CPlannerDC& dc, const std::function<bool(int)>& unit)
{
    CTimed timed(kTimeDraw);
    m_pDC = &dc;
    int n = 0;
    // Each visited object, the hatch of each past day, and the today ring take the next unit
    // number whether drawn or not; unit decides from that number whether to draw.
    auto next = [&] { return !unit || unit(n++); };
    const bool shade = m_pView && m_pView->m_bShadeElapsed;
    ForEachInDrawOrder(
        [&](const char*, const char*, CPlannerObject* o, int pass) {
            // A label drawn over keeps its unit, empty, so units keep their numbers.
            if (next() && !(typeid(*o) == typeid(CDayAppointmentBase) &&
                            static_cast<const CDayAppointmentBase*>(o)->IsDrawnOver()))
                o->Draw(dc, pass);
        },
        [&](const char* step) { dc.Note(step); });
    // Hatching is used when elapsed shading is on but grey shading is not, and only days before
    // today take units.
    if (shade && !m_pView->m_bGreyShade) {
        dc.Note("11 hatch");
        for (CDayObject* d : m_DayCells)
            if (d->GetDate() < m_Today && next())
                d->Hatch(dc);
    }
    if (!m_rcTodayEllipse.IsEmpty() && m_pView && m_pView->m_bIndicateToday) {
        dc.Note("12 today");
        if (next()) {
            // A red pen 30 page units wide before the divisor, with a hollow brush so the ring
            // does not cover the day.
            CScopedPen pen(dc, PEN_SOLID, PageRGB(200, 0, 0), 30 / m_iDivisor);
            CScopedBrush brush(dc, CScopedBrush::kHollow, 0);
            dc.Ellipse(m_rcTodayEllipse);
        }
    }
    m_pDC = nullptr;
}

// --- hit testing

CPlannerObject* CPlannerPage::HitTest(CPagePoint point, bool events, bool others)
{
    if (!m_pData)
        return nullptr;
    // The data lock is held so the appointments behind the objects cannot change during the
    // search.
    std::lock_guard<std::recursive_mutex> lock(m_pData->GetLock());
    auto search = [&](const CExtendedObArray& list, int mode) -> CPlannerObject* {
        for (CExtendedObject* e : list) {
            auto* o = static_cast<CPlannerObject*>(e);
            // Objects passed over before a hit that are not selected have their drag state reset.
            if (!o->IsSelected(true))
                o->ResetDrag();
            if (o->HitTest(point.x, point.y, mode)) {
                o->SetHitPoint(point.x, point.y);
                return o;
            }
        }
        return nullptr;
    };
    CPlannerObject* found = nullptr;
    // Events come first: labels, then day events, then blocks tried in modes 0, 2 and 1; the first
    // object hit wins and records the point.
    if (events) {
        if (!found) found = search(m_Labels, -1);
        if (!found) found = search(m_DayEvents, -1);
        if (!found) found = search(m_Blocks, 0);
        if (!found) found = search(m_Blocks, 2);
        if (!found) found = search(m_Blocks, 1);
    }
    if (others && !found) {
        if (!found) found = search(m_DayLabels, -1);
        if (!found) found = search(m_MonthLabels, -1);
        if (!found) found = search(m_DayCells, -1);
        if (!found) found = search(m_Frame, -1);
        if (!found) found = search(m_Key, -1);
        if (!found) found = search(m_Corners, -1);
        if (!found) found = search(m_Lines, -1);
    }
    return found;
}

CDayObject* CPlannerPage::FindDayAt(CPagePoint point)
{
    const CPageRect& g = m_r.grid;
    // The point is pulled inside the grid by 25 units before the divisor, so clicks on or beyond
    // an edge land in the nearest border cell.
    const int in = 25 / m_iDivisor;
    int x = point.x, y = point.y;
    if (x >= g.right)
        x = g.right - in;
    else if (x <= g.left)
        x = g.left + in;
    if (y >= g.top)
        y = g.top - in;
    else if (y <= g.bottom)
        y = g.bottom + in;
    // A point on an unused-slot fill moves one unit past the fill edge next to its month's days:
    // the fill's name saying TOP or LEFT picks that edge.
    for (CPlannerObject* fill : m_UnusedSlots) {
        if (!fill->GetRect(false).Contains(x, y))
            continue;
        // One unit past the fill's edge that touches the month's days.
        const CPageRect n = fill->GetRect(false).Normalized();
        const std::string& name = fill->GetName();
        if (IsMonthsAsColumns())
            y = name.find("TOP") != std::string::npos ? n.top - 1 : n.bottom + 1;
        else
            x = name.find("LEFT") != std::string::npos ? n.right + 1 : n.left - 1;
        break;
    }
    for (CDayObject* d : m_DayCells)
        if (d->HitTest(x, y, -1))
            return d;
    return nullptr;
}

// Returns the nth selected object counting labels, then blocks, then day events; n counts down
// only on selected objects.
CPlannerObject* CPlannerPage::GetSelected(int n, bool anyDate)
{
    if (!m_pData)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_pData->GetLock());
    for (CExtendedObArray* list : {static_cast<CExtendedObArray*>(&m_Labels), static_cast<CExtendedObArray*>(&m_Blocks),
                                   static_cast<CExtendedObArray*>(&m_DayEvents)})
        for (CExtendedObject* e : *list) {
            auto* o = static_cast<CPlannerObject*>(e);
            CPlannerAppointment* a = o->GetAppointment(true);
            if (a && a->IsSelectedOn(o->GetDate(), anyDate) && n-- == 0)
                return o;
        }
    return nullptr;
}

void CPlannerPage::ClearSelection()
{
    // Every selected object is gathered before any is changed, so GetSelected counts over an
    // unchanged selection.
    std::vector<CPlannerObject*> selected;
    for (int n = 0;; ++n) {
        CPlannerObject* o = GetSelected(n, true);
        if (!o)
            break;
        selected.push_back(o);
    }
    for (CPlannerObject* o : selected) {
        o->SetSelected(false);
        o->ResetDrag();
    }
}

// --- changes

bool CPlannerPage::Scroll(bool forward, bool wholePage, bool shiftHeld)
{
    if (!m_pView)
        return false;
    CPlannerTime t = GetFirstDay();
    if (!t.IsValid())
        t = Now();
    // The week view moves by one week, or by a whole page of weeks, unless shift asks for months.
    if (!IsPlannerView() && !shiftHeld) {
        const double days = wholePage ? WeeksFor(NumMonths()) * 7.0 : 7.0;
        SetFirstDay(forward ? t + CPlannerTimeSpan(days) : t - CPlannerTimeSpan(days));
        return true;
    }
    const int m = t.GetMonth(), y = t.GetYear(), N = NumMonths();
    int newMonth, newYear;
    if (forward) {
        // Months are 1-based. Forward moves one month, or N for a whole page: November with N = 3
        // gives mp 13, so February of the next year.
        const int mp = m + (wholePage ? N - 1 : 0);
        newMonth = mp % 12 + 1;
        newYear = y + mp / 12;
    } else {
        // Backward moves one month, or N: March gives February; January gives mp -1, so December
        // of the year before; March with N = 12 gives March of the year before.
        const int mp = m - (wholePage ? N + 1 : 2);
        if (mp >= 0) {
            newMonth = mp + 1;
            newYear = y;
        } else {
            newMonth = mp + 13;
            newYear = y - (std::abs(mp) + 11) / 12;
        }
    }
    // The 15th is used, and ComputeFirstDay then moves it back to the month's 1st or to the start
    // weekday.
    SetFirstDay(CPlannerTime(newYear, newMonth, 15, 0, 0, 0));
    return true;
}

// Only day labels on a page with a layout can toggle; the change goes into the layout itself and
// shows at the next Build.
void CPlannerPage::ToggleDayHidden(CDayLabel* label)
{
    if (!label || label->GetObjectType() != PLANNER_OBJECT_DAY_LABEL || !m_pLayout)
        return;
    const int wd = label->m_iWeekday;
    if (wd < 0 || wd >= NUM_DAYS_IN_WEEK)
        return;
    auto& hidden = m_pLayout->m_bDayHidden;
    if (hidden[static_cast<size_t>(wd)]) {
        hidden[static_cast<size_t>(wd)] = 0;
        return;
    }
    int count = 0;
    for (int v : hidden)
        count += v ? 1 : 0;
    // A day is hidden only while fewer than six are, so at least one weekday always stays visible.
    if (count < 6)
        hidden[static_cast<size_t>(wd)] = 1;
}
