#include "page/PlannerDay.h"

#include "page/PlannerPage.h"
#include "planner/PlannerLayout.h"
#include "planner/PlannerTheme.h"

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
    if (m_pPage && m_Date.IsValid() && m_pPage->IsWeekendDay(m_Date.GetDayOfWeek() - 1))
        return TEXT_TYPE_WEEKEND;
    return TEXT_TYPE_DATE;
}

uint32_t CDayObject::GetFillColour() const
{
    return m_pPage ? m_pPage->Style(CellTextType()).m_crBack : 0xffffff;
}

bool CDayObject::GetTextColour(uint32_t& colour) const
{
    colour = m_pPage ? m_pPage->Style(CellTextType()).m_crText : 0;
    return true;
}

std::string CDayObject::DayNumberText() const
{
    std::string suffix = m_pPage ? (m_pPage->GetLayout() ? m_pPage->GetLayout()->m_sDayNoSuffix : " ") : " ";
    return std::to_string(m_Date.GetDay()) + suffix;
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
        CScopedPen pen(dc, PEN_SOLID, m_pPage->Style(TEXT_TYPE_DAY_OUTLINE).m_crText, 0);
        CScopedBrush brush(dc, CScopedBrush::kHollow, 0);
        dc.Rectangle(m_rect);
    }
    CDCFont font;
    m_pPage->SelectStyleFont(dc, TEXT_TYPE_DATE, font, false, 1.0);
    CScopedFont sf(dc, font);
    uint32_t colour = 0;
    GetTextColour(colour);
    dc.SetTransparent(true);
    dc.SetTextColor(colour);
    dc.SetTextAlign(ALIGN_LEFT | ALIGN_TOP);
    CPageRect n = m_rect.Normalized();
    const std::string number = DayNumberText();
    dc.TextOut(n.left, n.bottom, number);
    if (m_pPage->GetToday().IsValid() && m_Date.DayNumber() == m_pPage->GetToday().DayNumber()) {
        CPageSize s = dc.GetTextExtent(number);
        m_pPage->SetTodayEllipse(CPageRect(n.left, n.bottom, n.left + s.cx, n.bottom - s.cy));
    }
}

void CDayObject::Hatch(CPlannerDC& dc)
{
    if (m_rect.IsEmpty() || !m_pPage)
        return;
    CScopedPen pen(dc, PEN_SOLID, PageRGB(200, 200, 200), 0);
    CPageRect n = m_rect.Normalized();
    dc.MoveTo(n.left, n.bottom);
    dc.LineTo(n.right, n.top);
}

std::string CDayObject::GetTipText()
{
    return m_sTipText.empty() ? TipHtml(m_sName, "") : m_sTipText;
}
