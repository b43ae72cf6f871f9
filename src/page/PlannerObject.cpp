/*
 * Provides the base page object and the kinds of page objects built on it. A CPlannerObject holds
 * a rectangle in page units, a type, a value and a name. Its drag state consists of two anchors
 * and a drag point, from which GetRect(true) derives the rectangle being dragged. Its hit-testing
 * chooses between the start handle, the end handle and the body, and it also draws a selection
 * frame and a name box. Each derived object draws itself into a CPlannerDC with the page's theme
 * styles: text objects split lines and may switch font per line, and pictures are resized to their
 * box's height. The remaining objects are fills, outlines, lines, corner quarters and the year
 * bands, with zoom stepping at the end.
 */
#include "page/PlannerObject.h"

#include "foundation/Assert.h"
#include "foundation/TextCodec.h"
#include "page/PlannerPage.h"
#include "planner/Category.h"
#include "planner/PlannerProfile.h"
#include "planner/PlannerProperties.h"
#include "planner/PlannerSet.h"
#include "planner/PlannerTheme.h"

#include <cstdio>
#include <cstdlib>

const char* const CPlannerObject::kTipTemplate =
    "<b>%s</b><br><hr color=green><br><font color=black><center><b><small>%s</small><b></center></font>";

// Neither part is escaped here, so markup in heading or small reaches the tooltip as markup.
std::string CPlannerObject::TipHtml(const std::string& heading, const std::string& small)
{
    return "<b>" + heading + "</b><br><hr color=green><br><font color=black><center><b><small>" + small +
           "</small><b></center></font>";
}

// value is the fill colour of the base Draw. Subclasses that draw otherwise may leave it 0.
CPlannerObject::CPlannerObject(CPlannerPage* page, int objectType, uint32_t value, const std::string& name)
    : m_iObjectType(objectType), m_iValue(value), m_sName(name), m_pPage(page)
{
}

void CPlannerObject::Draw(CPlannerDC& dc, int pass)
{
    (void)pass;
    // An empty rectangle (no extent in either direction, whatever the sign) draws nothing.
    if (!m_rect.IsEmpty())
        dc.FillSolidRect(m_rect, m_iValue);
}

void CPlannerObject::ResetDrag()
{
    // With anchors and drag point all zero, every delta in GetRect(true) is 0, so it returns
    // m_rect unchanged.
    m_ptStartAnchor = m_ptEndAnchor = m_ptDrag = CPagePoint {};
}

bool CPlannerObject::IsOnDate(const CPlannerTime& date) const
{
    CPlannerTime mine = GetDate();
    return mine.IsValid() && date.IsValid() && mine.DayNumber() == date.DayNumber();
}

CPageRect CPlannerObject::GetRect(bool withDrag) const
{
    // The deltas are the drag point minus the matching anchor. In rows with neither end movable,
    // anchors (10, 20) and drag point (15, 50) move top and bottom by 30 and leave left and right
    // alone. With months as columns the roles of x and y swap.
    CPageRect r = m_rect;
    if (!withDrag)
        return r;
    const bool columns = m_pPage && m_pPage->IsMonthsAsColumns();
    CPagePoint p = GetDragPoint();
    CPagePoint start, end;
    GetDragAnchors(start, end);
    if (m_bStartMovable || columns)
        r.left += p.x - start.x;
    if (m_bEndMovable || columns)
        r.right += p.x - end.x;
    if (m_bStartMovable || !columns)
        r.top += p.y - start.y;
    if (m_bEndMovable || !columns)
        r.bottom += p.y - end.y;
    return r;
}

void CPlannerObject::SetRect(const CPageRect& rect)
{
    const CPageRect& rc = rect;
    if (rc.left == static_cast<int>(0xcdcdcdcd))  // an uninitialised rectangle
        TvAssertFailed("rc.left != 0xcdcdcdcd", __FILE__, __LINE__);
    // Resetting the drag keeps a stale drag offset from being added to the new rectangle.
    m_rect = rect;
    ResetDrag();
}

void CPlannerObject::AnchorsFor(int mode, bool columns, int x, int y, CPagePoint& start, CPagePoint& end)
{
    // along keeps only the coordinate on the months' axis: x when months are columns, y otherwise.
    const CPagePoint along = columns ? CPagePoint {x, 0} : CPagePoint {0, y};
    // Mode 1 anchors the start at the full point and the end on the axis, mode 2 the reverse, and
    // any other mode uses the full point for both.
    switch (mode) {
    case 1:
        start = {x, y};
        end = along;
        break;
    case 2:
        start = along;
        end = {x, y};
        break;
    default:
        start = end = {x, y};
        break;
    }
}

void CPlannerObject::SetDragAnchor(int x, int y)
{
    const bool columns = m_pPage && m_pPage->IsMonthsAsColumns();
    AnchorsFor(GetDragMode(), columns, x, y, m_ptStartAnchor, m_ptEndAnchor);
}

void CPlannerObject::SetDragPoint(int x, int y)
{
    const bool columns = m_pPage && m_pPage->IsMonthsAsColumns();
    int mode = GetDragMode();
    // Modes 1 and 2 drag along the months' axis only, so the other coordinate is zeroed, matching
    // the along-anchor set by SetDragAnchor.
    if (mode == 1 || mode == 2)
        m_ptDrag = columns ? CPagePoint {x, 0} : CPagePoint {0, y};
    else
        m_ptDrag = {x, y};
}

namespace {
// A square of side 2 * by centred on p.
CPageRect Grow(CPagePoint p, int by) { return CPageRect(p.x - by, p.y - by, p.x + by, p.y + by); }
} // namespace

CPageRect CPlannerObject::StartHandle() const
{
    CPageRect n = GetNormalRect(true);
    const bool columns = m_pPage && m_pPage->IsMonthsAsColumns();
    // With months as columns the handle sits at the middle of the numerically larger (visually
    // upper) edge. In rows it sits at the middle of the left edge. Either way it is 8 units
    // square, so it reaches 4 outside the body.
    CPagePoint p = columns ? CPagePoint {n.left + n.Width() / 2, n.bottom} : CPagePoint {n.left, n.top + n.Height() / 2};
    return Grow(p, 4);
}

CPageRect CPlannerObject::EndHandle() const
{
    CPageRect n = GetNormalRect(true);
    const bool columns = m_pPage && m_pPage->IsMonthsAsColumns();
    CPagePoint p = columns ? CPagePoint {n.left + n.Width() / 2, n.top} : CPagePoint {n.right, n.top + n.Height() / 2};
    return Grow(p, 4);
}

int CPlannerObject::GetHitPart(int x, int y)
{
    // Handles are tested before the body and only when their end is movable, so a point on both
    // counts as a handle. The answer is also kept in m_iHitPart for the drag that follows.
    int part = -1;
    if (m_bStartMovable && StartHandle().Contains(x, y))
        part = 1;
    else if (m_bEndMovable && EndHandle().Contains(x, y))
        part = 2;
    else if (GetNormalRect(true).Contains(x, y))
        part = 0;
    m_iHitPart = part;
    return part;
}

bool CPlannerObject::HitTest(int x, int y, int mode)
{
    (void)mode;
    // mode plays no part: any hit part counts.
    return GetHitPart(x, y) != -1;
}

void CPlannerObject::DrawSelection(CPlannerDC& dc)
{
    CPageRect n = GetNormalRect(true);
    if (n.IsEmpty())
        return;
    // Green marks a movable object and red a fixed one. The start handle takes the same colour and
    // the end handle blue.
    const uint32_t c = IsMovable() ? PageRGB(0, 255, 0) : PageRGB(200, 0, 0);
    {
        CScopedPen pen(dc, PEN_DOT, c, 0);
        CScopedBrush brush(dc, CScopedBrush::kHollow, 0);
        dc.Rectangle(n);
    }
    CScopedPen black(dc, PEN_SOLID, 0, 0);
    if (m_bStartMovable) {
        CScopedBrush brush(dc, CScopedBrush::kSolid, c);
        dc.Rectangle(StartHandle());
    }
    if (m_bEndMovable) {
        CScopedBrush brush(dc, CScopedBrush::kSolid, PageRGB(0, 0, 200));
        dc.Rectangle(EndHandle());
    }
}

CPageRect CPlannerObject::GetNameBox(CPlannerDC& dc)
{
    // The name is padded with a space on each side and measured in the tip style. The box grows
    // right and up from the hit point, 1.2 times the text height: a 60 x 20 text gives 60 x 24.
    // Without a page the box is empty.
    CPageSize s = m_pPage ? m_pPage->MeasureText(dc, TEXT_TYPE_TIP, " " + m_sName + " ", 1.0, 1.0) : CPageSize {};
    return CPageRect(m_ptHit.x, m_ptHit.y, m_ptHit.x + s.cx, m_ptHit.y + static_cast<int>(s.cy * 1.2));
}

void CPlannerObject::DrawNameBox(CPlannerDC& dc)
{
    if (m_rect.IsEmpty() || !m_pPage)
        return;
    CPageRect box = GetNameBox(dc);
    {
        CScopedPen pen(dc, PEN_SOLID, 0, 0);
        CScopedBrush brush(dc, CScopedBrush::kSolid, PageRGB(255, 248, 193));
        dc.Rectangle(box);
    }
    CDCFont font;
    m_pPage->SelectStyleFont(dc, TEXT_TYPE_TIP, font, false, 1.0);
    CScopedFont sf(dc, font);
    dc.SetTextColor(0);
    dc.SetTransparent(true);
    dc.SetTextAlign(ALIGN_LEFT | ALIGN_TOP);
    // box.bottom is the numerically larger edge here, so top-aligned text starts at the box's
    // visual top.
    dc.TextOut(box.left, box.bottom, " " + m_sName + " ");
}

int CPlannerObject::EventStyleIndex(const CPlannerPage* page, const CPlannerAppointment* e, bool force)
{
    const CPlannerSet* view = page ? page->GetView() : nullptr;
    // -1 means label styles are off; force overrides the layer set's setting.
    if (!(force || (view && view->m_bEnableLabelStyles)))
        return -1;
    if (!e || !page)
        return TEXT_TYPE_DAY_CONTENT;
    int n = -1;
    // A source of 1 takes the event's own style. Otherwise the page picks a category, and an event
    // with neither gets day content. A style number n becomes text type 17 + n, so style 2 is 19.
    if (e->m_TextStyleSource == 1) {
        n = e->m_Style;
    } else if (!e->m_CategoryList.empty()) {
        // The first category the layer set lists, else the event's first.
        const CCategory* category = page->StyleCategory(e->m_CategoryList);
        n = category ? category->m_nStyle : -1;
    }
    return n >= 0 ? TEXT_TYPE_FIRST_STYLE + n : TEXT_TYPE_DAY_CONTENT;
}

int CPlannerObject::GetStyleIndex(bool force) const
{
    switch (m_iObjectType) {
    case PLANNER_OBJECT_EVENT: {
        const CPlannerSet* view = m_pPage ? m_pPage->GetView() : nullptr;
        if (!(force || (view && view->m_bEnableLabelStyles)))
            return -1;
        // GetAppointment is not const, hence the cast. The label-style test is repeated here so a
        // disabled layer set answers -1 without fetching the event.
        return EventStyleIndex(m_pPage, const_cast<CPlannerObject*>(this)->GetAppointment(true), force);
    }
    // Object types map onto theme text types. Logos, corners, margins and the hidden-events marker
    // have no style and give -1.
    case 4: case 5: case 6: return TEXT_TYPE_TITLE;
    case 8: case 9: case 10: return TEXT_TYPE_FOOTER;
    case 11: case 12: return TEXT_TYPE_KEY;
    case 13: return TEXT_TYPE_DATE;
    case 15: return TEXT_TYPE_DAY_OF_WEEK;
    case 16: return TEXT_TYPE_MONTH;
    case 18: return TEXT_TYPE_YEAR_LABEL;
    default: return -1;
    }
}

// --- text objects

CTextObject::CTextObject(CPlannerPage* page, int objectType, int textType, uint32_t colour, int align,
                         const std::string& text)
    : CPlannerObject(page, objectType, 0, text), m_iTextType(textType), m_crText(colour), m_iAlign(align)
{
}

void CTextObject::Draw(CPlannerDC& dc, int pass)
{
    (void)pass;
    DrawText(dc);
}

CPageSize CTextObject::DrawText(CPlannerDC& dc, const std::string& textIn)
{
    if (!m_pPage)
        return {};
    // Utf8Left limits the text to 511 before the lines are split.
    std::string text = Utf8Left(textIn, 511);
    CDCFont font;
    // The return value is the style's rotation. Non-zero means the text runs along the page's y
    // axis, so the alignment flags move y and the bottom flag moves x.
    const int rotation = m_pPage->SelectStyleFont(dc, m_iTextType, font, false, 1.0);
    CScopedFont sf(dc, font);
    dc.SetTransparent(true);
    dc.SetTextColor(m_crText);
    CPageRect r = GetRect(true);
    int x = r.left, y = r.top;
    // ALIGN_CENTRE includes the ALIGN_RIGHT bit, so centre must be tested first or centred text
    // would be anchored at the right edge.
    const bool centre = (m_iAlign & ALIGN_CENTRE) == ALIGN_CENTRE;
    if (rotation != 0) {
        if (centre)
            y = r.top + (r.bottom - r.top) / 2;
        else if (m_iAlign & ALIGN_RIGHT)
            y = r.bottom;
        if (m_iAlign & ALIGN_BOTTOM)
            x = r.right;
    } else {
        if (centre)
            x = r.left + (r.right - r.left) / 2;
        else if (m_iAlign & ALIGN_RIGHT)
            x = r.right;
        if (m_iAlign & ALIGN_BOTTOM)
            y = r.bottom;
    }
    dc.SetTextAlign(m_iAlign);

    // Lines end at "\r" or "\n"; a pair of break characters is one break.
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // Two adjacent break characters in any order are one break. "a\n\n\nb" gives "a", ""
            // and "b", and a trailing break adds no empty line.
            if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n'))
                ++i;
        } else {
            line += c;
        }
    }
    // An empty text still yields one empty line, so it is measured (and drawn) once.
    if (!line.empty() || lines.empty())
        lines.push_back(line);

    CPageSize total;
    for (std::string& l : lines) {
        // A line may start with "<...=name>" to switch to a theme style's font. The prefix is
        // stripped even when there is no "=" or the name is unknown, and the font then stays for
        // the lines after it.
        if (!l.empty() && l[0] == '<') {
            size_t close = l.find('>');
            if (close != std::string::npos) {
                std::string inner = l.substr(1, close - 1);
                size_t eq = inner.find('=');
                if (eq != std::string::npos) {
                    int item = CPlannerTheme::StyleIndexFromName(inner.substr(eq + 1));
                    if (item >= 0 && item < NUM_THEME_OBJECTS) {
                        CDCFont lineFont;
                        m_pPage->SelectStyleFont(dc, item, lineFont, false, 1.0);
                        // This selection is not scoped on its own, but the CScopedFont above
                        // restores the font that was current before DrawText.
                        dc.SelectFont(lineFont);
                    }
                }
                l = l.substr(close + 1);
            }
        }
        if (!m_bMeasureOnly)
            dc.TextOut(x, y, l);
        CPageSize s = dc.GetTextExtent(l);
        total.cy += s.cy;
        total.cx = std::max(total.cx, s.cx);
        // With y up, each line sits one line height lower. The total is the widest line by the sum
        // of the heights.
        y -= s.cy;
    }
    return total;
}

CPageSize CTextObject::Measure(CPlannerDC& dc)
{
    // The previous flag is restored, so measuring inside an outer measure leaves that measure on.
    bool was = m_bMeasureOnly;
    m_bMeasureOnly = true;
    CPageSize s = DrawText(dc);
    m_bMeasureOnly = was;
    return s;
}

void CTextObject::FitHeight(CPlannerDC& dc, int h)
{
    if (h <= 0)
        h = Measure(dc).cy;
    // The top stays and the bottom moves down (y up). A height of 0 or less means the measured
    // text height.
    m_rect.bottom = m_rect.top - h;
}

void CTextObject::FitHeightUp(CPlannerDC& dc, int h)
{
    if (h <= 0)
        h = Measure(dc).cy;
    // The bottom stays and the top moves up by the height.
    m_rect.top = m_rect.bottom + h;
}

std::string CTextObject::GetTipText()
{
    // Title, footer and key types get a fixed heading; other types fall back to the tip text set
    // on the object.
    switch (m_iObjectType) {
    case 4: return TipHtml("Title Left", "[Double click to edit]");
    case 5: return TipHtml("Title Centre", "[Double click to edit]");
    case 6: return TipHtml("Title Right", "[Double click to edit]");
    case 8: return TipHtml("Footer Left", "[Double click to edit]");
    case 9: return TipHtml("Footer Centre", "[Double click to edit]");
    case 10: return TipHtml("Footer Right", "[Double click to edit]");
    case 11: return TipHtml("Key", "[Double click to edit]");
    default: return m_sTipText;
    }
}

// --- month labels

CMonthLabel::CMonthLabel(CPlannerPage* page, const CPlannerTime& date, const CPageRect& rect, uint32_t colour,
                         int align, const std::string& text)
    : CTextObject(page, PLANNER_OBJECT_MONTH_LABEL, TEXT_TYPE_MONTH, colour, align, text)
{
    m_Date = date;
    // The month is zero-based and 0 for an invalid date.
    m_iMonth = date.IsValid() ? date.GetMonth() - 1 : 0;
    m_rect = rect;
}

void CMonthLabel::Draw(CPlannerDC& dc, int pass)
{
    (void)pass;
    if (!m_pPage)
        return;
    CPageSize s = m_pPage->MeasureText(dc, TEXT_TYPE_MONTH, m_sName, 1.0, 1.0);
    CPageRect n = GetNormalRect(false);
    int along = m_pPage->IsMonthsAsColumns() ? n.Width() : n.Height();
    // The name is drawn only when its whole width fits along the months' axis. The rectangle's
    // width is used in columns and its height in rows, otherwise nothing is drawn.
    if (along >= s.cx)
        DrawText(dc);
}

// --- day labels

CDayLabel::CDayLabel(CPlannerPage* page, int weekday, const CPageRect& rect, uint32_t colour, int align,
                     const std::string& dayName)
    : CTextObject(page, PLANNER_OBJECT_DAY_LABEL, TEXT_TYPE_DAY_OF_WEEK, colour, align, dayName), m_iWeekday(weekday)
{
    m_rect = rect;
}

std::string CDayLabel::DisplayText() const
{
    const bool planner = m_pPage && m_pPage->IsPlannerView();
    if (planner && m_bHidden)
        return std::string();
    // Right-aligned names get no leading space; all get a trailing one. A hidden day keeps 1
    // character, planner view 3 and others 20, so "Monday" in planner view reads " Mon ".
    std::string out = (m_iAlign & ALIGN_RIGHT) ? "" : " ";
    size_t precision = m_bHidden ? 1 : (planner ? 3 : 20);
    out += Utf8Left(m_sName, precision);
    out += " ";
    return out;
}

void CDayLabel::Draw(CPlannerDC& dc, int pass)
{
    (void)pass;
    if (m_pPage && m_pPage->IsPlannerView() && m_bHidden)
        return;
    DrawText(dc, DisplayText());
}

std::string CDayLabel::GetTipText()
{
    return TipHtml(m_sName, m_bHidden ? "[Double click to reveal]" : "[Double click to hide]");
}

// --- key entries

CKeyLabel::CKeyLabel(CPlannerPage* page, int categoryStyle, const CPageRect& rect, const std::string& name)
    : CTextObject(page, PLANNER_OBJECT_KEY_ENTRY, TEXT_TYPE_KEY, 0, ALIGN_LEFT | ALIGN_TOP, name),
      m_iCategoryStyle(categoryStyle)
{
    m_rect = rect;
    m_iStyleNumber = categoryStyle;
    // The key text takes the category style's text colour when a page is given.
    if (page)
        m_crText = page->Style(categoryStyle).m_crText;
}

void CKeyLabel::Draw(CPlannerDC& dc, int pass)
{
    (void)pass;
    if (!m_pPage)
        return;
    CPageSize blank = m_pPage->MeasureText(dc, TEXT_TYPE_KEY, " ", 1.0, 1.0);
    CPageRect r = GetRect(false);
    const CThemeFont& style = m_pPage->Style(m_iCategoryStyle);
    CDCFont categoryFont, keyFont;
    m_pPage->SelectStyleFont(dc, m_iCategoryStyle, categoryFont, false, 1.0);
    m_pPage->SelectStyleFont(dc, TEXT_TYPE_KEY, keyFont, false, 1.0);
    CScopedFont sf(dc, keyFont);
    int offset = 0;
    // A non-transparent style draws a pill with corners a third of the height and moves the text
    // in by the key font's width of a blank.
    if (!style.m_bTransparent) {
        CScopedPen pen(dc, PEN_SOLID, 0, 0);
        CScopedBrush brush(dc, CScopedBrush::kSolid, style.m_crBack);
        int e = std::abs(r.Height()) / 3;
        dc.RoundRect(r, e, e);
        offset = blank.cx;
    }
    dc.SetTransparent(true);
    dc.SetTextColor(style.m_crText);
    dc.SetTextAlign(ALIGN_LEFT | ALIGN_TOP);
    // max(top, bottom) is the visual top with y up, where top-aligned text starts.
    dc.TextOut(r.left + offset, std::max(r.top, r.bottom), m_sName);
}

// --- year label

CYearLabel::CYearLabel(CPlannerPage* page, const CPageRect& part1, const CPageRect& part2, int yearA, int yearB,
                       const std::string& text)
    : CPlannerObject(page, PLANNER_OBJECT_YEAR_LABEL, 0, text), m_rcPart1(part1), m_rcPart2(part2), m_iYearA(yearA),
      m_iYearB(yearB)
{
    m_rect = part1;
    // With a second year, the rectangle is the union of both parts in y-up form: top numerically
    // above bottom.
    if (yearB >= 1) {
        CPageRect a = part1.Normalized(), b = part2.Normalized();
        m_rect = CPageRect(std::min(a.left, b.left), std::max(a.bottom, b.bottom), std::max(a.right, b.right),
                           std::min(a.top, b.top));
    }
}

std::string CYearLabel::PartText(CPlannerDC& dc, int year, int partLength) const
{
    std::string plain = std::to_string(year);
    if (m_sName.empty() || !m_pPage)
        return plain;
    std::string full = m_sName + " " + plain;
    CPageSize s = m_pPage->MeasureText(dc, TEXT_TYPE_YEAR_LABEL, full, 1.0, 1.0);
    // The name and year together are used only when they fit the part's length; otherwise the year
    // alone.
    return s.cx > partLength ? plain : full;
}

void CYearLabel::DrawPart(CPlannerDC& dc, const CPageRect& part, int year)
{
    const bool columns = m_pPage->IsMonthsAsColumns();
    const uint32_t a = m_pPage->Style(TEXT_TYPE_YEAR_LABEL).m_crBack;
    const uint32_t b = m_pPage->Style(TEXT_TYPE_YEAR_LABEL_2).m_crBack;
    CPageRect n = part.Normalized();
    // The band is drawn as count strips one unit thick, each a step from style A's background
    // towards style B's. For count 4 and a channel going from 0 to 200, the strips get 0, 50, 100
    // and 150, so B's colour itself is never reached.
    const int count = columns ? n.Width() : n.Height();
    auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xff); };
    for (int i = 0; i < count; ++i) {
        int rgb[3];
        for (int k = 0; k < 3; ++k) {
            int s = channel(a, 8 * k), e = channel(b, 8 * k);
            rgb[k] = s + (e - s) * i / count;
        }
        uint32_t c = PageRGB(rgb[0], rgb[1], rgb[2]);
        if (columns)
            dc.FillSolidRect(CPageRect(n.left + i, n.top, n.left + i + 1, n.bottom), c);
        else  // top to bottom: from the upper edge down
            dc.FillSolidRect(CPageRect(n.left, n.bottom - i, n.right, n.bottom - i - 1), c);
    }
    std::string text = PartText(dc, year, count);
    // The text is centred, and the bottom of it touches the band's numerically lower edge in
    // columns and its right edge in rows.
    dc.SetTextAlign(ALIGN_CENTRE | ALIGN_BOTTOM);
    if (columns)
        dc.TextOut(n.left + n.Width() / 2, n.top, text);
    else
        dc.TextOut(n.right, n.top + n.Height() / 2, text);
}

void CYearLabel::Draw(CPlannerDC& dc, int pass)
{
    (void)pass;
    if (!m_pPage)
        return;
    CDCFont font;
    m_pPage->SelectStyleFont(dc, TEXT_TYPE_YEAR_LABEL, font, false, 1.0);
    CScopedFont sf(dc, font);
    dc.SetTransparent(true);
    dc.SetTextColor(m_pPage->Style(TEXT_TYPE_YEAR_LABEL).m_crText);
    DrawPart(dc, m_rcPart1, m_iYearA);
    // A year B below 1 means a single part: no second band and no divider.
    if (m_iYearB < 1)
        return;
    DrawPart(dc, m_rcPart2, m_iYearB);
    const CPageRegions& r = m_pPage->Regions();
    const bool planner = m_pPage->IsPlannerView();
    CScopedPen pen(dc, PEN_SOLID, m_pPage->Style(TEXT_TYPE_BORDER).m_crText, 25 / m_pPage->GetDivisor());
    // The divider runs along the first part's right edge in columns or its lower edge in rows, and
    // out to the key's or grid's edge.
    if (m_pPage->IsMonthsAsColumns()) {
        dc.MoveTo(m_rcPart1.right, m_rcPart1.top);
        dc.LineTo(m_rcPart1.right, planner ? r.keyBottom.top : r.grid.top);
    } else {
        dc.MoveTo(m_rcPart1.left, m_rcPart1.bottom);
        dc.LineTo(planner ? r.monthBand2.right : r.grid.left, m_rcPart1.bottom);
    }
}

std::string CYearLabel::GetTipText()
{
    return "<font color=black><center><b><small>[Double click to edit]</small><b></center></font>";
}

// --- pictures

CImageObject::CImageObject(CPlannerPage* page, int objectType, const CPageRect& rect, const std::string& iconFile)
    : CPlannerObject(page, objectType, 0, iconFile), m_sIconFile(iconFile)
{
    m_rect = rect;
}

CImageRectObject::CImageRectObject(CPlannerPage* page, int objectType, const CPageRect& rect, const std::string& file)
    : CPlannerObject(page, objectType, 0, file)
{
    m_rect = rect;
    Prepare();
}

void CImageRectObject::Prepare()
{
    // The old picture is dropped first, so any failure below leaves none, and Draw then draws
    // nothing.
    m_pImage.reset();
    IPageImageLoader* loader = m_pPage ? m_pPage->GetImageLoader() : nullptr;
    if (m_sName.empty() || !loader)
        return;
    std::unique_ptr<IPageImage> image = loader->Load(m_sName);
    if (!image || image->Width() <= 0 || image->Height() <= 0)
        return;
    const int h = std::abs(m_rect.Height());
    // The width follows the box height at the picture's aspect ratio. A 400 x 200 picture in a box
    // 100 high becomes 200 x 100.
    const int w = static_cast<int>(static_cast<double>(h) * image->Width() / image->Height());
    // Only shrinking resamples; a larger box is left to DrawImage's stretch.
    if (w < image->Width()) {
        image = image->Resampled(w, h);
        if (!image)
            return;
    }
    // A right logo keeps its right edge and any other keeps its left, and the rectangle's width
    // becomes the picture's.
    if (m_iObjectType == PLANNER_OBJECT_LOGO_RIGHT)
        m_rect.left = m_rect.right - w;
    else
        m_rect.right = m_rect.left + w;
    m_iPreparedHeight = h;
    m_pImage = std::move(image);
}

void CImageRectObject::Draw(CPlannerDC& dc, int pass)
{
    (void)pass;
    if (!m_pImage)
        return;
    // The height prepared for is remembered so that a resize of the box triggers a fresh Prepare.
    if (std::abs(m_rect.Height()) != m_iPreparedHeight)
        Prepare();
    if (m_pImage)
        dc.DrawImage(m_rect.Normalized(), *m_pImage, false);
}

std::string CImageRectObject::GetTipText() { return TipHtml("Logo", "[Double click to edit]"); }

// --- fills, outlines, lines

CFillRectObject::CFillRectObject(CPlannerPage* page, const CPageRect& rect, uint32_t colour, const std::string& name)
    : CPlannerObject(page, PLANNER_OBJECT_NONE, colour, name), m_crFill(colour)
{
    m_rect = rect;
}

void CFillRectObject::Draw(CPlannerDC& dc, int pass)
{
    (void)pass;
    if (!m_rect.IsEmpty())
        dc.FillSolidRect(m_rect, m_crFill);
}

COutlineRectObject::COutlineRectObject(CPlannerPage* page, int objectType, const CPageRect& rect, uint32_t colour,
                                       int penWidth, const std::string& name)
    : CPlannerObject(page, objectType, colour, name), m_crLine(colour), m_iPenWidth(penWidth)
{
    m_rect = rect;
}

void COutlineRectObject::Draw(CPlannerDC& dc, int pass)
{
    (void)pass;
    // A negative pen width hides the outline, while width 0 still draws one.
    if (m_iPenWidth < 0 || m_rect.IsEmpty())
        return;
    CScopedPen pen(dc, PEN_SOLID, m_crLine, m_iPenWidth);
    CScopedBrush brush(dc, CScopedBrush::kHollow, 0);
    dc.Rectangle(m_rect);
}

CLineObject::CLineObject(CPlannerPage* page, CPagePoint from, CPagePoint to, int penStyle, uint32_t colour, int width,
                         const std::string& name)
    : CPlannerObject(page, PLANNER_OBJECT_NONE, colour, name), m_iPenStyle(penStyle), m_crLine(colour), m_iWidth(width)
{
    // The rectangle holds the two end points, not a bounding box: (left, top) is from and (right,
    // bottom) is to.
    m_rect = CPageRect(from.x, from.y, to.x, to.y);
    m_iStyleNumber = penStyle;
}

void CLineObject::Draw(CPlannerDC& dc, int pass)
{
    (void)pass;
    // Pen style -1 leaves the context's current pen in use.
    CScopedPen pen(dc, m_iPenStyle, m_crLine, m_iWidth);
    dc.MoveTo(m_rect.left, m_rect.top);
    dc.LineTo(m_rect.right, m_rect.bottom);
}

CPolyLineObject::CPolyLineObject(CPlannerPage* page, int penStyle, uint32_t colour, int width, const std::string& name)
    : CPlannerObject(page, PLANNER_OBJECT_NONE, colour, name), m_iPenStyle(penStyle), m_crLine(colour), m_iWidth(width)
{
    m_iStyleNumber = penStyle;
}

void CPolyLineObject::AddPoint(int x, int y)
{
    if (m_Points.IsEmpty()) {
        m_rect = CPageRect(x, y, x, y);
    } else {
        CPageRect n = m_rect.Normalized();
        // The bounding box is kept in y-up form, with top as the larger y and bottom as the
        // smaller.
        m_rect = CPageRect(std::min(n.left, x), std::max(n.bottom, y), std::max(n.right, x), std::min(n.top, y));
    }
    m_Points.Add(new CPointObject(x, y));
}

std::vector<CPagePoint> CPolyLineObject::Points() const
{
    std::vector<CPagePoint> out;
    for (const CPointObject* p : m_Points)
        out.push_back({p->m_x, p->m_y});
    return out;
}

void CPolyLineObject::Draw(CPlannerDC& dc, int pass)
{
    (void)pass;
    // Fewer than two points draw nothing.
    if (m_Points.GetSize() < 2)
        return;
    CScopedPen pen(dc, m_iPenStyle, m_crLine, m_iWidth);
    dc.Polyline(Points());
}

// --- corners

CCorner::CCorner(CPlannerPage* page, const CPageRect& box, CPagePoint gridCorner)
    : CPlannerObject(page, PLANNER_OBJECT_CORNER, 0, "Corner")
{
    m_rect = box;
    CPageRect n = box.Normalized();
    const int a = n.Width(), b = n.Height();
    const int cx = gridCorner.x, cy = gridCorner.y;
    // The bounding box is the ellipse of radii a and b around the grid corner.
    m_rcBound = CPageRect(cx - a, cy + b, cx + a, cy - b);
    // The quarter lies towards the box's far corner from the grid.
    const int sx = (n.left + n.right) / 2 >= cx ? 1 : -1;
    const int sy = (n.top + n.bottom) / 2 >= cy ? 1 : -1;
    m_ptStart = CPagePoint {cx + sx * a, cy};
    m_ptEnd = CPagePoint {cx, cy + sy * b};
    // Swapping when the signs differ makes every quarter run counter-clockwise in y-up terms from
    // start to end.
    if (sx * sy < 0)
        std::swap(m_ptStart, m_ptEnd);
}

void CCorner::Draw(CPlannerDC& dc, int pass)
{
    (void)pass;
    if (!m_pPage || m_rect.IsEmpty())
        return;
    const uint32_t back = m_pPage->Style(TEXT_TYPE_MONTH).m_crBack;
    {
        CScopedPen pen(dc, PEN_SOLID, back, 0);
        CScopedBrush brush(dc, CScopedBrush::kSolid, back);
        // The pie is outlined in its own fill colour, so only the arc below shows a border,
        // without radii.
        dc.Pie(m_rcBound, m_ptStart, m_ptEnd);
    }
    CScopedPen pen(dc, PEN_SOLID, m_pPage->Style(TEXT_TYPE_BORDER).m_crText, 0);
    dc.Arc(m_rcBound, m_ptStart, m_ptEnd);
}

// --- zoom

void CZoomInfo::Apply(int& percent, int& state) const
{
    // The fit modes only set the state. Zoom in and out step by 10 within 50 to 200: 195 goes to
    // 200 and 55 to 50. Any other value is taken as a percent.
    switch (m_iZoom) {
    case FIT_WIDTH:
        state = STATE_FIT_WIDTH;
        break;
    case FIT_HEIGHT:
        state = STATE_FIT_HEIGHT;
        break;
    case ZOOM_IN:
        if (percent < 200)
            percent = std::min(percent + 10, 200);
        state = STATE_PERCENT;
        break;
    case ZOOM_OUT:
        if (percent > 50)
            percent = std::max(percent - 10, 50);
        state = STATE_PERCENT;
        break;
    default:
        percent = m_iZoom;
        state = STATE_PERCENT;
        break;
    }
}
