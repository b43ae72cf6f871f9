/*
 * Draws a date cell and the marker for a date's events that did not fit. The cell's colours come
 * from the page's theme styles. Shaded styles are used for elapsed days when grey shading is on,
 * weekend styles for weekends and public holidays, and odd months are lightened. Draw works in
 * passes: pass 0 fills the cell, and any other pass draws the outline, the day number and, for
 * today, the page's today ellipse. Hatch strokes diagonals across the cell. CDayAppointment reuses
 * the cell's shading test and draws only a corner triangle when events were hidden, with a tooltip
 * that escapes event text as rich text.
 */
#include "page/PlannerDay.h"

#include "page/DayAppointmentBase.h"
#include "page/PlannerPage.h"
#include "planner/PlannerLayout.h"
#include "planner/PlannerSet.h"
#include "planner/PlannerTheme.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Odd months (January, March, ...) are drawn a little lighter.
bool IsOddMonth(const CPlannerTime& date) { return date.IsValid() && date.GetMonth() % 2 == 1; }

uint32_t Lighter(uint32_t c, int by)
{
    // Each channel rises by `by` and stops at 255, so 0xF0F0F0 raised by 15 becomes white.
    auto ch = [&](int shift) { return std::min(255, static_cast<int>((c >> shift) & 0xff) + by); };
    return PageRGB(ch(0), ch(8), ch(16));
}

// The holder's tooltip shows event texts as rich text: markup in a subject
// must stay text, and its line breaks become breaks.
std::string RichText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        // "\r\n" gives one break, while a lone "\r" or "\n" gives one each, so "\n\r" gives two.
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "<br>";
            break;
        case '\n': out += "<br>"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Trimmed(const std::string& s)
{
    const char* ws = " \t\r\n";
    const size_t a = s.find_first_not_of(ws);
    // A text made only of spaces, tabs and line breaks becomes empty.
    if (a == std::string::npos)
        return std::string();
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}
} // namespace

std::string EscapeTipText(const std::string& text) { return RichText(text); }

CDayObject::CDayObject(CPlannerPage* page, const std::string& name, const CPlannerTime& date, const CPageRect& rect)
    : CPlannerObject(page, PLANNER_OBJECT_DAY, 0, name)
{
    m_Date = date;
    m_rect = rect;
}

bool CDayObject::IsOnDate(const CPlannerTime& date) const
{
    return m_Date.IsValid() && date.IsValid() && m_Date.DayNumber() == date.DayNumber();
}

int CDayObject::CellTextType() const
{
    // A public holiday takes the weekend style even on a weekday. Without a page or a valid date
    // the cell is a plain date.
    if (m_pPage && m_Date.IsValid() && (m_bPublicHoliday || m_pPage->IsWeekendDay(m_Date.GetDayOfWeek() - 1)))
        return TEXT_TYPE_WEEKEND;
    return TEXT_TYPE_DATE;
}

bool CDayObject::IsShaded() const
{
    // Only days strictly before a valid today are shaded, and only when the page has grey shading
    // on.
    return m_pPage && m_pPage->IsGreyShading() && m_Date.IsValid() && m_pPage->GetToday().IsValid() &&
           m_Date.DayNumber() < m_pPage->GetToday().DayNumber();
}

uint32_t CDayObject::GetFillColour() const
{
    if (!m_pPage)
        return 0xffffff;
    const bool shade = IsShaded();
    auto style = [&](int type) -> const CThemeFont& { return shade ? m_pPage->ShadeStyle(type) : m_pPage->Style(type); };
    // Weekend cells keep the weekend background unlightened. Only a date cell in an odd month that
    // is not shaded is lightened by 15 per channel.
    if (CellTextType() == TEXT_TYPE_WEEKEND)
        return style(TEXT_TYPE_WEEKEND).m_crBack;
    const uint32_t colour = style(TEXT_TYPE_DATE).m_crBack;
    return !shade && IsOddMonth(m_Date) ? Lighter(colour, 15) : colour;
}

uint32_t CDayObject::GetOutlineColour() const
{
    if (!m_pPage)
        return 0;
    if (IsShaded())
        return m_pPage->ShadeStyle(TEXT_TYPE_DATE).m_crText;
    const uint32_t colour = m_pPage->Style(TEXT_TYPE_DAY_OUTLINE).m_crText;
    return IsOddMonth(m_Date) ? Lighter(colour, 15) : colour;
}

bool CDayObject::GetTextColour(uint32_t& colour) const
{
    if (!m_pPage)
        return false;
    colour = (IsShaded() ? m_pPage->ShadeStyle(TEXT_TYPE_DATE) : m_pPage->Style(TEXT_TYPE_DATE)).m_crText;
    return true;
}

std::string CDayObject::DayNumberText() const
{
    // Without a page or layout the suffix is one space, so day 7 reads " 7 ".
    std::string suffix = m_pPage ? (m_pPage->GetLayout() ? m_pPage->GetLayout()->m_sDayNoSuffix : " ") : " ";
    std::string text(1, ' ');
    text += std::to_string(m_Date.GetDay());
    text += suffix;
    return text;
}

void CDayObject::Draw(CPlannerDC& dc, int pass)
{
    if (!m_pPage || m_rect.IsEmpty())
        return;
    if (pass == 0) {
        dc.FillSolidRect(m_rect, GetFillColour());
        return;
    }
    {
        // The pen and brush are scoped to this block, so the text below draws with the context's
        // earlier pen and brush.
        CScopedPen pen(dc, PEN_SOLID, GetOutlineColour(), 0);
        CScopedBrush brush(dc, CScopedBrush::kHollow, 0);
        dc.Rectangle(m_rect);
    }
    CDCFont font;
    m_pPage->SelectStyleFont(dc, TEXT_TYPE_DATE, font, false, 1.0);
    CScopedFont sf(dc, font);
    const CPageRect n = m_rect.Normalized();
    const bool hidden = m_pPage->IsPlannerView() && m_Date.IsValid() && m_pPage->IsDayHidden(m_Date.GetDayOfWeek() - 1);
    // In planner view a hidden weekday loses its number, but the outline is drawn and today's
    // marker is still set.
    if (!hidden) {
        uint32_t colour = 0;
        GetTextColour(colour);
        dc.SetTransparent(true);
        dc.SetTextColor(colour);
        dc.SetTextAlign(ALIGN_LEFT | ALIGN_TOP);
        // With y up, the normalised bottom is the numerically larger edge, so the number hangs
        // from the cell's visual top-left corner.
        dc.TextOut(n.left, n.bottom, DayNumberText());
    }
    if (m_pPage->GetToday().IsValid() && m_Date.DayNumber() == m_pPage->GetToday().DayNumber()) {
        // h is the height of " 99" in the date font and g is a third of it. For h = 30, the square
        // is 30 x 30 and the ellipse box 50 x 50.
        const int h = std::abs(dc.GetTextExtent(" 99").cy);
        const int g = h / 3;
        // The square in the cell's visually upper left corner, grown a little.
        const CPageRect sq = CPageRect(n.left, n.bottom, n.left + h, n.bottom - h).Normalized();
        m_pPage->SetTodayEllipse(CPageRect(sq.left - g, sq.top - g, sq.right + g, sq.bottom + g));
    }
}

void CDayObject::Hatch(CPlannerDC& dc)
{
    if (m_rect.IsEmpty() || !m_pPage)
        return;
    // The spacing s is 250 divided by the page's divisor, with at least 1 for each. For divisor
    // 10, s is 25.
    const int s = std::max(1, 250 / std::max(1, m_pPage->GetDivisor()));
    CScopedPen pen(dc, PEN_SOLID, 0, 0);
    const CPageRect n = m_rect.Normalized();
    // Lines y = x - c for c on the lattice of multiples of s, clipped to the cell.
    auto floorTo = [s](int v) { return (v >= 0 ? v / s : -((-v + s - 1) / s)) * s; };
    // floorTo rounds down towards minus infinity, so the first offset is at or below the lowest c
    // that can reach the cell. For cell (0, 0, 100, 50) and s = 25, c runs from -50 to 100. c =
    // -50 only touches a corner and is skipped, and c = -25 draws (0, 25) to (25, 50).
    const int cFirst = floorTo(n.left - n.bottom);
    for (int c = cFirst; c <= n.right - n.top; c += s) {
        // Along the line: x from max(left, top + c) to min(right, bottom + c).
        const int x0 = std::max(n.left, n.top + c), x1 = std::min(n.right, n.bottom + c);
        if (x0 >= x1)
            continue;
        dc.MoveTo(x0, x0 - c);
        dc.LineTo(x1, x1 - c);
    }
}

std::string CDayObject::GetTipText()
{
    // A tip text set on the object replaces the default heading-and-hint tooltip.
    if (!m_sTipText.empty())
        return m_sTipText;
    return TipHtml(m_Date.Format("%A %#d %B %Y"), "[Double click to add event]");
}

// --- the holder

CDayAppointment::CDayAppointment(CPlannerPage* page, const CPlannerTime& date, const CPageRect& slot)
    : CDayObject(page, std::string(), date, slot), m_rcSlot(slot)
{
}

uint32_t CDayAppointment::GetFillColour() const
{
    // Grey when elapsed and shaded, otherwise green, whatever the theme.
    if (IsShaded())
        return PageRGB(200, 200, 200);
    return PageRGB(0, 160, 0);
}

void CDayAppointment::Draw(CPlannerDC& dc, int pass)
{
    (void)pass;
    // Only a holder with hidden events draws anything. Its rectangle is the marker, not the cell.
    if (!m_bHiddenEvents || m_rect.IsEmpty())
        return;
    const bool shade = IsShaded();
    CScopedPen pen(dc, PEN_SOLID, shade ? PageRGB(150, 150, 150) : 0, 0);
    CScopedBrush brush(dc, CScopedBrush::kSolid, GetFillColour());
    const CPageRect n = m_rect.Normalized();
    // The right angle sits at the normalised (right, top) corner, which with y up is the visual
    // lower-right.
    dc.Polygon({{n.right, n.top}, {n.left, n.top}, {n.right, n.bottom}});
}

std::string CDayAppointment::GetTipText()
{
    // The name is trimmed and escaped, so markup in it shows as text and its line breaks become
    // breaks.
    return "<b>" + m_Date.Format("%A %#d %B %Y") + "</b><br><hr color=green><br>" + RichText(Trimmed(m_sName)) +
           "<br><font color=black><center><b><small>[Double click to edit]</small><b></center></font>";
}
