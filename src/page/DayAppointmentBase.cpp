/*
 * Lays out and draws one planner appointment in one of two modes: as a label (text, optionally
 * with an icon, fitted into a day's area) or as a bar (block mode) that spans days and is cut into
 * CAppointmentBlockRect segments. Bar segments break at each month in planner view and at each
 * week otherwise. PlaceLabel measures and stores a label's text and rectangle, and DrawLabel later
 * paints it through the same LabelText routine, so placement and drawing agree. Recalc rebuilds a
 * bar's segments and marks the day cells it covers, and the Move methods change the appointment's
 * times and then call Recalc. Segments point back to their owner for colour style, selected date,
 * text style and icon.
 */
#include "page/DayAppointmentBase.h"

#include "foundation/Assert.h"
#include "page/PlannerDay.h"
#include "page/PlannerPage.h"
#include "planner/PlannerLayout.h"
#include "planner/PlannerProperties.h"
#include "planner/PlannerSet.h"
#include "planner/PlannerTheme.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// Gives the page's layout, or a static default-constructed one when there is no page or the page
// has none, so callers can read layout flags without checking for null.
const CPlannerLayout& LayoutOf(const CPlannerPage* page)
{
    static const CPlannerLayout fallback;
    return page && page->GetLayout() ? *page->GetLayout() : fallback;
}

// Shortened from its end until it measures at most avail wide, or is empty.
std::string Shorten(CPlannerDC& dc, std::string s, int avail, bool& shortened)
{
    // FitText does the work; shortened reports whether anything was cut, which callers use to
    // decide whether to try the appointment's short text.
    return dc.FitText(std::move(s), avail, shortened);
}

// Splits on single spaces only, so repeated, leading or trailing spaces give empty words: "a  b"
// gives "a", "" and "b", and an empty text gives one empty word.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> out;
    size_t a = 0;
    for (;;) {
        const size_t b = text.find(' ', a);
        out.push_back(text.substr(a, b == std::string::npos ? std::string::npos : b - a));
        if (b == std::string::npos)
            break;
        a = b + 1;
    }
    return out;
}

// How much lighter a label's icon is drawn on an elapsed day under grey shading.
constexpr int kElapsedIconBrightness = 80;

// Midnight keeps only the date; DayEnd puts the time 86399/86400 of a day in, one second before
// the next midnight, so a segment covers its whole last day.
CPlannerTime Midnight(const CPlannerTime& t) { return CPlannerTime::FromDayNumber(t.DayNumber()); }
CPlannerTime DayEnd(const CPlannerTime& t) { return CPlannerTime::FromDayNumber(t.DayNumber(), (86399.0) / 86400.0); }

// Reads red from the low byte and blue from the third. Colours whose channels sum to 128 or less
// are lightened by 30 per channel, all others darkened by 30, clamped to 0..255: white becomes
// (225,225,225) and black (30,30,30), so weekend days stand out on light and dark fills alike.
uint32_t WeekendFill(uint32_t c)
{
    int r = c & 0xff, g = (c >> 8) & 0xff, b = (c >> 16) & 0xff;
    const int by = r + g + b <= 128 ? 30 : -30;
    auto cl = [](int v) { return std::clamp(v, 0, 255); };
    return PageRGB(cl(r + by), cl(g + by), cl(b + by));
}

// A quarter circle of radius r around centre, towards (sx, sy), filled in the
// brush with its arc in the pen (counter-clockwise from start to end, y up).
void QuarterPie(CPlannerDC& dc, CPagePoint c, int r, int sx, int sy)
{
    // For sx=1, sy=1 the arc runs from the point right of the centre to the point above it: the
    // upper-right quarter. When sx and sy differ in sign the two points would give a three-quarter
    // arc, so swapping them keeps the short counter-clockwise arc. For sx=-1, sy=1 it runs from
    // above to the left.
    if (r <= 0)
        return;
    CPagePoint start {c.x + sx * r, c.y}, end {c.x, c.y + sy * r};
    if (sx * sy < 0)
        std::swap(start, end);
    dc.Pie(CPageRect(c.x - r, c.y + r, c.x + r, c.y - r), start, end);
}

} // namespace

// --- the event object

CDayAppointmentBase::CDayAppointmentBase(CPlannerPage* page, CPlannerAppointment* event, const CPlannerTime& start,
                                         const CPlannerTime& end, int mode)
    : CImageObject(page, PLANNER_OBJECT_EVENT, CPageRect(), std::string()), m_pAppointment(event), m_Start(start),
      m_End(end), m_iMode(mode)
{
    // The name is the subject, and m_Date follows the start like the segments' m_Date does.
    m_sName = event ? event->m_Subject : std::string();
    m_Date = start;
    // A bar needs its appointment at once: Recalc reads its occurrence end and block size to build
    // the segments.
    if (m_iMode == MODE_BLOCK) {
        TV_ASSERT(m_pAppointment);
        Recalc();
        // A bar shows its icon as a label does.
        if (m_pPage && m_pPage->GetDC())
            SetupIcon(*m_pPage->GetDC());
    } else {
        TV_ASSERT(event);  // pAppointment
        SetEdgesMovable(true, true);  // a label holds both real ends
    }
}

// The segments were created with new in MakeSegments and are owned by this object; the same
// RemoveAll(true) runs before each rebuild.
CDayAppointmentBase::~CDayAppointmentBase() { m_Segments.RemoveAll(true); }

// Turns an existing object into a label for another event without reallocating it. The fields are
// reset in the order of the classes that declare them, so a field added to any of them must also
// be reset here.
void CDayAppointmentBase::Reuse(CPlannerAppointment* event, const CPlannerTime& start, const CPlannerTime& end)
{
    TV_ASSERT(event);
    // Everything the constructor sets for a label, member by member; the
    // strings are assigned or cleared so that they keep their buffers.
    // CPlannerObject
    m_rect = CPageRect();
    m_ptStartAnchor = m_ptEndAnchor = m_ptDrag = m_ptHit = CPagePoint {};
    m_Date = start;
    m_iObjectType = PLANNER_OBJECT_EVENT;
    m_iValue = 0;
    if (event)
        m_sName = event->m_Subject;
    else
        m_sName.clear();
    m_sTipText.clear();
    m_iDragMode = -1;
    m_iHitPart = -1;
    m_bDragging = false;
    m_pSpareEvent.reset();
    m_bPublicHoliday = false;
    m_bMarker = false;
    m_bSelected = false;
    m_iStyleNumber = -1;
    // CImageObject
    m_sIconFile.clear();
    m_pImage.reset();
    m_iIconSize = 0;
    m_bHasIcon = false;
    // this class
    m_pAppointment = event;
    m_Start = start;
    m_End = end;
    // A null selected date makes SetSelected pin the new start the first time the label is
    // selected.
    m_SelectedDate = CPlannerTime::Null();
    m_iMode = MODE_LABEL;
    m_iBlockSize = BLOCK_NARROW;
    m_sText.clear();
    m_Segments.RemoveAll(true);
    m_pStartDay = nullptr;
    m_rcEndSlot = CPageRect();
    // Clearing the loaded icon name makes the next SetupIcon load the image even when the new
    // event uses the same icon file as the old one.
    m_sLoadedIcon.clear();
    m_pShadedImage.reset();
    // -2 means the text type is not yet known, so EventTextType looks it up again for the new
    // event.
    m_iTextType = -2;
    m_pDrawnOverBy = nullptr;
    SetEdgesMovable(true, true);  // a label holds both real ends
}

// Prefers the appointment held here; only an object without one asks the base class.
CPlannerAppointment* CDayAppointmentBase::GetAppointment(bool strict)
{
    if (m_pAppointment)
        return m_pAppointment;
    return CPlannerObject::GetAppointment(strict);
}

bool CDayAppointmentBase::IsMovable() const { return m_pAppointment && m_pAppointment->IsMovable(); }

// Without a page the fill is white (0xffffff); otherwise it is the background of the style used on
// the start date, shaded when that date has passed.
uint32_t CDayAppointmentBase::GetFillColour() const
{
    if (!m_pPage)
        return 0xffffff;
    bool shaded = false;
    return ColourStyle(m_Start, shaded).m_crBack;
}

bool CDayAppointmentBase::GetTextColour(uint32_t& colour) const
{
    if (!m_pPage)
        return false;
    bool shaded = false;
    colour = ColourStyle(m_Start, shaded).m_crText;
    return true;
}

// The first selection pins the occurrence to this object's start, and the appointment is told
// which date was selected; deselecting keeps the date so a later selection reuses it.
void CDayAppointmentBase::SetSelected(bool on)
{
    m_bSelected = on;
    if (!m_pAppointment)
        return;
    if (on && !m_SelectedDate.IsValid())
        m_SelectedDate = m_Start;
    m_pAppointment->SetSelected(on, m_SelectedDate);
}

// Without an appointment only this object's flag counts.
bool CDayAppointmentBase::IsSelected(bool anyDate) const
{
    if (!m_pAppointment)
        return m_bSelected;
    // A bar is selected on any of its days, a label on its own date.
    return m_pAppointment->IsSelectedOn(m_iMode == MODE_BLOCK ? GetSelectedDate() : m_Start, anyDate);
}

// The appointment's selected occurrence wins when it falls on this object: on any day from start
// to end inclusive for a bar, or on the start day for a label. Otherwise the pinned date is used,
// or the start if none was pinned.
CPlannerTime CDayAppointmentBase::GetSelectedDate() const
{
    if (m_pAppointment && m_pAppointment->IsSelected() && m_pAppointment->GetSelectedOccurrence().IsValid()) {
        const CPlannerTime& s = m_pAppointment->GetSelectedOccurrence();
        if (m_iMode == MODE_BLOCK ? (s.DayNumber() >= m_Start.DayNumber() && s.DayNumber() <= m_End.DayNumber())
                                  : s.DayNumber() == m_Start.DayNumber())
            return s;
    }
    return m_SelectedDate.IsValid() ? m_SelectedDate : m_Start;
}

// An end exactly at a midnight does not add a day: one second is taken off first. Start 09:00 on
// day D and end 00:00 on day D+1 give different day numbers, but the end minus one second is
// 23:59:59 on D, so the event does not span days.
bool CDayAppointmentBase::SpansDays() const
{
    if (!m_Start.IsValid() || !m_End.IsValid())
        return false;
    const long s = m_Start.DayNumber();
    return m_End.DayNumber() != s && (m_End - CPlannerTimeSpan(1.0 / 86400.0)).DayNumber() != s;
}

// A label counts as its own single segment; GetSegment then returns this for any index.
int CDayAppointmentBase::GetSegmentCount() const { return m_iMode == MODE_BLOCK ? m_Segments.GetSize() : 1; }

CPlannerObject* CDayAppointmentBase::GetSegment(int i)
{
    if (m_iMode != MODE_BLOCK)
        return this;
    return i >= 0 && i < m_Segments.GetSize() ? m_Segments.GetAt(i) : nullptr;
}

// Resolved once and kept in m_iTextType, so a const call writes it. While the page places events,
// the per-event facts share the result among all objects of the same appointment; a negative style
// index falls back to TEXT_TYPE_DAY_CONTENT.
int CDayAppointmentBase::EventTextType() const
{
    // The style cannot change while the page lives: a change rebuilds it.
    if (m_iTextType == -2) {
        CPlacedEvent* facts = m_pPage ? m_pPage->PlacingEventFacts(m_pAppointment) : nullptr;
        if (facts && facts->textType != -2) {
            m_iTextType = facts->textType;
        } else {
            const int t = GetStyleIndex(false);
            m_iTextType = t >= 0 ? t : TEXT_TYPE_DAY_CONTENT;
            if (facts)
                facts->textType = m_iTextType;
        }
    }
    return m_iTextType;
}

// Text is hidden only when the appointment's display mode is 1; an object without an appointment
// always shows text.
bool CDayAppointmentBase::ShowsText() const { return !m_pAppointment || m_pAppointment->m_DisplayAs != 1; }

// Needs m_pPage: callers check it first. A date is shaded only with grey shading on, both the date
// and today valid, and the date's day strictly before today; the returned reference is to one of
// the page's styles.
const CThemeFont& CDayAppointmentBase::ColourStyle(const CPlannerTime& date, bool& shaded) const
{
    const int type = EventTextType();
    shaded = m_pPage->IsGreyShading() && date.IsValid() && m_pPage->GetToday().IsValid() &&
             date.DayNumber() < m_pPage->GetToday().DayNumber();
    return shaded ? m_pPage->ShadeStyle(type) : m_pPage->Style(type);
}

// Empty when there is no appointment, no valid start or a start at exactly midnight, so
// all-day-like times show no clock.
std::string CDayAppointmentBase::TimeText() const
{
    if (!m_pAppointment)
        return std::string();
    const CPlannerTime t = m_pAppointment->GetStartTime();
    if (!t.IsValid())
        return std::string();
    const int h = t.GetHour(), m = t.GetMinute(), sec = t.GetSecond();
    if (h == 0 && m == 0 && sec == 0)
        return std::string();
    // The cache key is the second of the day, doubled, plus one for 24-hour format: 09:30:00 gives
    // 68400 in 12-hour form and 68401 in 24-hour form. An empty cached string means the text has
    // not been formatted yet.
    const bool h24 = LayoutOf(m_pPage).m_b24HourFormat != 0;
    // The text depends on the time of day alone: formatted once per time
    // while the page places its events.
    std::string* known = m_pPage ? m_pPage->PlacingTimeText((h * 3600 + m * 60 + sec) * 2 + (h24 ? 1 : 0)) : nullptr;
    if (known && !known->empty())
        return *known;
    std::string text;
    // The # flag gives the hour without a leading zero; the am/pm marker is lower-cased, so 21:05
    // becomes "9:05pm " in 12-hour form. The trailing blank separates the time from the subject.
    if (h24) {
        text = t.Format("%#H:%M") + " ";
    } else {
        std::string ampm = t.Format("%p");
        for (char& c : ampm)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        text = t.Format("%#I:%M") + ampm + " ";
    }
    if (known)
        *known = text;
    return text;
}

// Turns the icon off first, so every early return leaves no icon. No icon is used when there is no
// appointment or view, images are disabled in the view, or the display mode is 2.
void CDayAppointmentBase::SetupIcon(CPlannerDC& dc)
{
    m_bHasIcon = false;
    m_iIconSize = 0;
    const CPlannerSet* view = m_pPage ? m_pPage->GetView() : nullptr;
    if (!m_pAppointment || !view || m_pAppointment->m_DisplayAs == 2 || !view->m_bEnableImages)
        return;
    std::string name;
    // With image style source 0 the icon comes from the appointment's categories, and the result
    // is shared through the placing facts so that the category lookup runs once per appointment.
    if (m_pAppointment->m_ImageStyleSource == 0) {
        CPlacedEvent* facts = m_pPage->PlacingEventFacts(m_pAppointment);
        if (facts && facts->iconKnown) {
            name = facts->icon;
        } else {
            if (m_pPage->GetProperties())
                name = m_pPage->CategoryIcon(m_pAppointment->m_CategoryList);
            if (facts) {
                facts->icon = name;
                facts->iconKnown = true;
            }
        }
    } else {
        name = m_pAppointment->m_IconName;
    }
    m_sIconFile = name;
    // An empty name ends here only when text is shown: an icon-only label still keeps an icon
    // slot, which DrawLabel fills with a crossed box.
    if (name.empty() && ShowsText())
        return;
    m_bHasIcon = true;
    // The icon slot is 1.3 times the label icon height; DrawLabel divides by 1.3 to get the line
    // height back.
    m_iIconSize = static_cast<int>(m_pPage->LabelIconHeight(dc, EventTextType()) * 1.3);
    // Images are reloaded only when the name changes, so repeated placement of the same label
    // keeps its loaded images.
    if (name != m_sLoadedIcon) {
        m_sLoadedIcon = name;
        m_pImage.reset();
        m_pShadedImage.reset();
        if (!name.empty()) {
            m_pImage = m_pPage->LoadLabelIcon(name, false, 0);
            bool shaded = false;
            // Called only for its shaded output: a second, lighter image is loaded just for labels
            // on elapsed days.
            ColourStyle(m_Start, shaded);
            if (m_pImage && m_iMode == MODE_LABEL && shaded)
                m_pShadedImage = m_pPage->LoadLabelIcon(name, true, kElapsedIconBrightness);
        }
    }
}

// --- labels

CPageRect CDayAppointmentBase::PlaceLabel(CPlannerDC& dc, const CPageRect& area)
{
    // The old text's buffer (a label set up again keeps it) takes the new one.
    std::string text = std::move(m_sText);
    // The moved-out string is reused as the buffer for the new text, which LabelText builds and
    // returns through it.
    text.clear();
    CPageRect r = LabelText(dc, area, false, text);
    m_sText = std::move(text);
    // The placed rectangle becomes the object's rectangle, and any drag offset from an earlier
    // placement is dropped.
    m_rect = r;
    ResetDrag();
    return r;
}

// Measures (draw false) and paints (draw true) with the same arithmetic, so a drawn label fills
// the rectangle it was placed in. When measuring, it builds the text and hands back the fitted
// text in text; when drawing, it writes the text it is given. The returned rectangle starts at the
// area's left edge, taking the bottom edge for normal text and the top edge for turned text.
CPageRect CDayAppointmentBase::LabelText(CPlannerDC& dc, const CPageRect& area, bool draw, std::string& text)
{
    const CPageRect A = area.Normalized();
    const CPlannerLayout& L = LayoutOf(m_pPage);
    const bool rotated = m_pPage->IsTextRotated();
    CDCFont font;
    m_pPage->SelectStyleFont(dc, EventTextType(), font, false, 1.0);
    CScopedFont sf(dc, font);
    const int iw = m_bHasIcon ? m_iIconSize : 0;
    const CPageSize blank = dc.GetTextExtent(" ");
    const int sw = blank.cx, sh = blank.cy, half = sw / 2;
    const bool box = !m_pPage->Style(EventTextType()).m_bTransparent;
    // A boxed style (not transparent) is padded by a full blank width, a transparent one by half.
    const int pad = box ? sw : sw / 2;
    // Either word wrap or clipping keeps the label inside the area; without both, the text may run
    // past the area.
    const bool constrained = L.m_bWordWrap || L.m_bClipText;
    const CPageRect& grid = m_pPage->Regions().grid;
    if (draw)
        dc.SetTextAlign(ALIGN_LEFT | ALIGN_TOP);

    // An icon-only label is one text line thick and as long as the icon, cut to the area when it
    // would overflow and wrapping or clipping is on.
    if (!ShowsText() && m_bHasIcon) {
        if (!rotated) {
            if (constrained && A.left + iw >= A.right)
                return CPageRect(A.left, A.bottom - sh, A.right, A.bottom);
            return CPageRect(A.left, A.bottom - sh, A.left + iw, A.bottom);
        }
        if (constrained && A.top + iw >= A.bottom)
            return CPageRect(A.left, A.top, A.left + sh, A.bottom);
        return CPageRect(A.left, A.bottom - iw, A.left + sh, A.bottom);
    }
    // The text is only built while measuring; when drawing, the caller passes the stored text.
    if (!draw) {
        text.clear();
        if (m_pAppointment && L.m_bDisplayTime && !m_pAppointment->m_IsAllDayEvent)
            text = TimeText();
        if (m_pAppointment)
            text += m_pAppointment->m_Subject;
        // "[Blank]" keeps a label with no time and no subject visible and clickable.
        if (text.empty())
            text = "[Blank]";
    }
    // Along: x for normal text, y for turned text; across the other way.
    const int alongStart = rotated ? A.top : A.left;
    const int alongEnd = rotated ? A.bottom : A.right;
    int length = 0, thickness = 0;
    auto put = [&](int along, int across, const std::string& s) {
        if (draw)
            rotated ? dc.TextOut(across, along, s) : dc.TextOut(along, across, s);
    };
    // One-line layout. With clipping, the room is the area's length less padding and icon: an area
    // 200 long with pad 10 and icon 20 leaves 170. Without clipping or wrap, the text may run to
    // the grid's right edge, or its top edge when turned.
    if (L.m_bClipText || !L.m_bWordWrap) {
        const int avail = L.m_bClipText ? (alongEnd - alongStart) - pad - iw
                                        : (rotated ? grid.top : grid.right) - alongStart - iw;
        bool shortened = false;
        // The text is the caller's to give up (a copy when drawing).
        std::string shown = Shorten(dc, std::move(text), avail, shortened);
        // The appointment's short text replaces a cut subject only while measuring; when drawing,
        // the stored text is already the fitted one.
        if (!draw && shortened && m_pAppointment && !m_pAppointment->m_ShortText.empty())
            shown = Shorten(dc, m_pAppointment->m_ShortText, avail, shortened);
        // The text starts half a blank after the icon.
        put(alongStart + half + iw, rotated ? A.left : A.bottom, shown);
        const CPageSize s = dc.GetTextExtent(shown);
        length = s.cx + pad + iw;
        thickness = s.cy;
        if (!draw)
            text = std::move(shown);
    } else {
        // Wrapped layout: each word is fitted alone into the room left on its line, and a new line
        // starts when the next word plus a blank would pass the end.
        const std::vector<std::string> words = Words(text);
        const int lineHeight = sh;
        int pos = alongStart + half + iw;
        int across = rotated ? A.left : A.bottom;
        int lines = 1;
        std::string result;
        for (size_t k = 0; k < words.size(); ++k) {
            bool cut = false;
            const std::string word = Shorten(dc, words[k], std::max(0, alongEnd - pos), cut);
            result += word;
            put(pos, across, word);
            pos += dc.GetTextExtent(word).cx;
            length = std::max(length, pos - alongStart);
            if (k + 1 == words.size())
                break;
            // Example: the line ends at 100, pos is 60 after a word, a blank is 5 wide and the
            // next word 40, so 40 + 5 + 60 = 105 is over 100 and the next word starts a new line.
            if (alongEnd < dc.GetTextExtent(words[k + 1]).cx + sw + pos) {
                const int next = rotated ? across + lineHeight : across - lineHeight;
                // past is true when the next line would leave the area; with row clipping on, the
                // remaining words are dropped and the text stops at the last word placed.
                const bool past = rotated ? next + lineHeight > A.right : next - lineHeight < A.top;
                if (L.m_bClipRow && past)
                    break;
                across = next;
                pos = alongStart + half + iw;
                ++lines;
            } else {
                pos += sw;
            }
            result += " ";
        }
        if (!draw)
            text = std::move(result);
        // Thickness counts the lines used, each one blank high.
        thickness = lineHeight * lines;
    }
    if (rotated) {
        int end = A.top + length;
        // When constrained, the rectangle never extends beyond the area's far edge, even if the
        // text measured longer.
        if (constrained)
            end = std::min(end, A.bottom);
        return CPageRect(A.left, A.top, A.left + thickness, end);
    }
    int right = A.left + length;
    if (constrained)
        right = std::min(right, A.right);
    return CPageRect(A.left, A.bottom - thickness, right, A.bottom);
}

void CDayAppointmentBase::DrawLabel(CPlannerDC& dc)
{
    // Nothing is drawn for an object without an appointment or for a label that has not been
    // placed, whose rectangle is still empty.
    if (!m_pAppointment || m_rect.IsEmpty())
        return;
    bool shaded = false;
    const CThemeFont& style = ColourStyle(m_Start, shaded);
    // The box outline is the text colour on elapsed days and black (0) otherwise.
    const uint32_t outline = shaded ? style.m_crText : 0;
    const CPageRect A = GetRect(true).Normalized();
    CDCFont font;
    m_pPage->SelectStyleFont(dc, EventTextType(), font, false, 1.0);
    CScopedFont sf(dc, font);
    const CPageSize blank = dc.GetTextExtent(" ");
    const int half = blank.cx / 2;
    // The rounded box is drawn only for boxed styles and when text is shown; its corners are
    // rounded by three quarters of the line height.
    if (!m_pPage->Style(EventTextType()).m_bTransparent && ShowsText()) {
        CScopedPen pen(dc, PEN_SOLID, outline, 0);
        CScopedBrush brush(dc, CScopedBrush::kSolid, style.m_crBack);
        const int e = std::abs(blank.cy) * 3 / 4;
        dc.RoundRect(A, e, e);
    }
    if (m_bHasIcon) {
        // lh undoes the 1.3 scaling SetupIcon applied, giving the line height the icon sits on.
        const int iw = m_iIconSize, lh = static_cast<int>(iw / 1.3);
        const CPageRect icon = m_pPage->IsTextRotated()
                                   ? CPageRect(A.left, A.top + half, A.left + iw, A.top + half + iw)
                                   : CPageRect(A.left + half, A.bottom - lh + iw, A.left + half + iw, A.bottom - lh);
        const IPageImage* image = DrawnIcon(shaded);
        if (image) {
            dc.DrawImage(icon.Normalized(), *image, true);
        } else {
            // The picture is missing: a crossed box where it would be.
            const CPageRect n = icon.Normalized();
            const int qx = n.Width() / 4, qy = n.Height() / 4;
            const CPageRect b(n.left + qx, n.top + qy, n.right - qx, n.bottom - qy);
            CScopedPen pen(dc, PEN_SOLID, 0, 0);
            CScopedBrush brush(dc, CScopedBrush::kHollow, 0);
            dc.Rectangle(b);
            dc.MoveTo(b.left, b.top);
            dc.LineTo(b.right, b.bottom);
            dc.MoveTo(b.left, b.bottom);
            dc.LineTo(b.right, b.top);
        }
    }
    dc.SetTransparent(true);
    dc.SetTextColor(style.m_crText);
    // A copy is passed because LabelText may consume the string it is given; m_sText stays as
    // placed.
    std::string text = m_sText;
    LabelText(dc, A, true, text);
}

const IPageImage* CDayAppointmentBase::DrawnIcon(bool shaded) const
{
    return shaded && m_pShadedImage ? m_pShadedImage.get() : m_pImage.get();
}

// Hashes exactly the inputs DrawsSameLabel checks, apart from colours and images, so labels that
// draw the same fall into the same bucket: the text plus the rectangle, icon size and text type
// mixed in with the multiplier 1000003.
size_t CDayAppointmentBase::LabelDrawingHash() const
{
    // Where it was placed: a label moved by a drag is compared, not hashed, by where it is drawn.
    const CPageRect A = PlacedRect().Normalized();
    size_t h = std::hash<std::string>()(m_sText);
    for (const int v : {A.left, A.top, A.right, A.bottom, m_iIconSize, EventTextType()})
        h = h * 1000003u ^ static_cast<size_t>(static_cast<unsigned>(v));
    // The table takes the low bits: bring the high ones down.
    return h ^ (h >> 29) ^ (h >> 47);
}

// Decides whether two labels would paint identically: both must be placed labels with appointments
// on the same page, with equal rectangles, text, text type, text visibility and icon size. Their
// shading and colours must also match, and so must their pictures when they have icons.
bool CDayAppointmentBase::DrawsSameLabel(const CDayAppointmentBase& other) const
{
    if (m_iMode != MODE_LABEL || other.m_iMode != MODE_LABEL || !m_pAppointment || !other.m_pAppointment ||
        m_pPage != other.m_pPage)
        return false;
    if (GetRect(true).Normalized() != other.GetRect(true).Normalized() || m_sText != other.m_sText ||
        EventTextType() != other.EventTextType() || ShowsText() != other.ShowsText() ||
        m_bHasIcon != other.m_bHasIcon || m_iIconSize != other.m_iIconSize)
        return false;
    bool shaded = false, otherShaded = false;
    const CThemeFont& style = ColourStyle(m_Start, shaded);
    const CThemeFont& otherStyle = other.ColourStyle(other.m_Start, otherShaded);
    // The outline follows the shading, the fill and text the style.
    if (shaded != otherShaded || style.m_crBack != otherStyle.m_crBack || style.m_crText != otherStyle.m_crText)
        return false;
    if (!m_bHasIcon)
        return true;
    const IPageImage* image = DrawnIcon(shaded);
    const IPageImage* otherImage = other.DrawnIcon(otherShaded);
    // Equal only when both images are missing, so that both draw the crossed box.
    if (!image || !otherImage)
        return image == otherImage;  // both placeholders
    return image->SamePicture(*otherImage);
}

// --- blocks

void CDayAppointmentBase::Recalc()
{
    if (!m_pPage || !m_pAppointment)
        return;
    if (m_iMode != MODE_BLOCK) {
        m_pStartDay = m_pPage->CellOf(m_Start);
        return;
    }
    m_End = m_pAppointment->GetOccurrenceEnd(m_Start);
    m_pStartDay = m_pPage->CellOf(m_Start);
    m_rect = m_pPage->GetDayRect(m_Start);
    m_rcEndSlot = m_pPage->GetDayRect(m_End);
    MakeSegments();
}

// Builds one segment per month in planner view, or per week otherwise, between m_Start and m_End.
// Segments that fall outside the page are skipped, but the walk goes on through them. The
// appointment is also listed on its start day, and every cell under the bar is pointed at this
// object.
void CDayAppointmentBase::MakeSegments()
{
    CPlannerPage& page = *m_pPage;
    m_Segments.RemoveAll(true);
    m_iBlockSize = m_pAppointment->m_BlockSize;
    if (m_pStartDay)
        m_pStartDay->m_Events.push_back(m_pAppointment);
    CPlannerDC* dcp = page.GetDC();
    int F = 0, h99 = 0, M = 0;
    // Day-width bars fill whole day cells and need no measured sizes. Other bars are F thick
    // (doubled for double blocks) and set off by M, which is 0.4 of the date height h99.
    if (m_iBlockSize != BLOCK_DAY_WIDTH && dcp) {
        F = page.BarThickness(*dcp, EventTextType());
        if (m_iBlockSize == BLOCK_DOUBLE)
            F *= 2;
        h99 = page.BarDateHeight(*dcp);
        M = static_cast<int>(std::abs(h99) * 0.4);
    }
    const bool planner = page.IsPlannerView(), columns = page.IsMonthsAsColumns();
    const CPlannerTime& first = page.GetPageFirstDay();
    const CPlannerTime& pageEnd = page.GetPageEnd();
    CPlannerTime seg = m_Start;
    bool isFirst = true, lastMade = false;
    CAppointmentBlockRect* lastSegment = nullptr;
    // Broken down once: the end's month, and each segment's below.
    const int endYear = m_End.IsValid() ? m_End.GetYear() : 0, endMonth = m_End.IsValid() ? m_End.GetMonth() : 0;
    // The guard caps the walk at 100000 segments, and an invalid start or end gives no segments at
    // all.
    for (int guard = 0; guard < 100000 && seg.IsValid() && m_End.IsValid(); ++guard) {
        CPlannerTime segEnd;
        const int segYear = planner ? seg.GetYear() : 0, segMonth = planner ? seg.GetMonth() : 0;
        if (planner) {
            // In planner view a segment runs to the end of its month, unless the event ends in
            // that month.
            if (segYear == endYear && segMonth == endMonth)
                segEnd = m_End;
            else
                segEnd = CPlannerTime(segYear, segMonth, CPlannerTime::LastDayOfMonth(segYear, segMonth));
        } else if (page.GetWeekIndex(seg) == page.GetWeekIndex(m_End)) {
            segEnd = m_End;
        } else {
            segEnd = seg;
            // A week segment runs to the page's last weekday within at most 7 days; the day of the
            // week is compared one lower than GetDayOfWeek returns.
            for (int k = 0; k < 7 && segEnd.GetDayOfWeek() - 1 != page.GetLastWeekday(); ++k)
                segEnd = CPlannerTime::FromDayNumber(segEnd.DayNumber() + 1);
        }
        seg = Midnight(seg);
        segEnd = DayEnd(segEnd);
        CPlannerTime next;
        if (planner) {
            // Midnight keeps the date, so the month is the one found above.
            const int m = segMonth % 12 + 1, y = segYear + (segMonth == 12 ? 1 : 0);
            next = CPlannerTime(y, m, 1);
        } else {
            next = CPlannerTime::FromDayNumber(seg.DayNumber() + 1);
            // The next week segment starts on the page's first weekday after the current start,
            // again within 7 days.
            for (int k = 0; k < 7 && next.GetDayOfWeek() - 1 != page.StartDay(); ++k)
                next = CPlannerTime::FromDayNumber(next.DayNumber() + 1);
        }
        // last is true when the following segment would begin after the end, so this segment is
        // the final one.
        const bool last = next > m_End;
        lastMade = false;
        // Only segments that begin on or after the page's first day and end before the page's end
        // get a rectangle; the others are walked past without one.
        if (!(seg < first) && segEnd < pageEnd) {
            const CPageRect S = page.GetDayRect(seg).Normalized(), E = page.GetDayRect(segEnd).Normalized();
            CPageRect r;
            // Day-width bars cover the day cells from the first to the last. Otherwise, with
            // months as columns, the bar is a strip set M in from the cells' right edge; in
            // planner view it sits h99 from the cells' bottom; and in other views it is M from
            // their top.
            if (m_iBlockSize == BLOCK_DAY_WIDTH)
                r = columns ? CPageRect(S.left, S.bottom, S.right, E.top) : CPageRect(S.left, S.bottom, E.right, S.top);
            else if (columns)
                r = CPageRect(S.right - M - F, S.bottom, S.right - M, E.top);
            else if (planner)
                r = CPageRect(S.left, S.bottom - h99 - F, E.right, S.bottom - h99);
            else
                r = CPageRect(S.left, S.top + M + F, E.right, S.top + M);
            auto* s = new CAppointmentBlockRect(m_pPage, this, m_pAppointment, r, M, m_iBlockSize, seg, segEnd);
            // Only the segment from the first step gets a real start. If that step was off the
            // page, no segment has a rounded start.
            s->SetRealStart(isFirst);
            m_Segments.Add(s);
            lastSegment = s;
            lastMade = true;
        }
        if (last)
            break;
        seg = next;
        isFirst = false;
    }
    // A real end is marked only when the final step made a segment, so a bar running past the page
    // ends square.
    if (lastMade && lastSegment)
        lastSegment->SetRealEnd(true);
    // Every cell under the bar knows it (only the page's days have cells).
    const CTypedPtrArray<CDayObject>& cells = page.DayCells();
    if (cells.IsEmpty() || !m_Start.IsValid() || !m_End.IsValid())
        return;
    const long firstCell = cells.GetAt(0)->GetDate().DayNumber();
    long from = std::max(m_Start.DayNumber(), firstCell);
    // The range is clamped to the page's cells, which run one per day from the first.
    long to = std::min(m_End.DayNumber(), firstCell + cells.GetSize() - 1);
    // A day's midnight is at or after the start, and before the end, on a run
    // of days: only the ends of the range need the test.
    while (from <= to && CPlannerTime::FromDayNumber(from) < m_Start)
        ++from;
    while (to >= from && !(CPlannerTime::FromDayNumber(to) < m_End))
        --to;
    // Cells are one per date from the first, so a date's cell is found by its distance.
    for (long d = from; d <= to; ++d)
        cells.GetAt(static_cast<int>(d - firstCell))->m_pCoveringBlock = this;
}

void CDayAppointmentBase::Draw(CPlannerDC& dc, int pass)
{
    if (!m_pPage)
        return;
    if (m_iMode == MODE_BLOCK) {
        // A bar draws through its segments, which choose their pass; a label ignores pass.
        for (CAppointmentBlockRect* s : m_Segments)
            s->Draw(dc, pass);
        return;
    }
    DrawLabel(dc);
}

void CDayAppointmentBase::DrawSelection(CPlannerDC& dc)
{
    if (m_iMode != MODE_BLOCK) {
        CPlannerObject::DrawSelection(dc);
        return;
    }
    for (CAppointmentBlockRect* s : m_Segments)
        s->DrawSelection(dc);
}

// For bars, a non-negative mode only matches bars of that block size. The first segment hit sets
// the part that was hit.
bool CDayAppointmentBase::HitTest(int x, int y, int mode)
{
    if (m_iMode != MODE_BLOCK)
        return CPlannerObject::HitTest(x, y, mode);
    if (mode >= 0 && mode != m_iBlockSize)
        return false;
    for (CAppointmentBlockRect* s : m_Segments) {
        const int part = s->GetHitPart(x, y);
        if (part != -1) {
            m_iHitPart = part;
            return true;
        }
    }
    return false;
}

std::string CDayAppointmentBase::GetTipText()
{
    if (!m_pAppointment)
        return m_sTipText;
    const CPlannerAppointment& e = *m_pAppointment;
    std::string tip;
    // A bar's tip starts with its date range, day and abbreviated month.
    if (m_iMode == MODE_BLOCK)
        tip += m_Start.Format("%d %b") + " - " + m_End.Format("%d %b") + ": ";
    if (e.m_IsRecurring)
        tip += "<ilst index=1>&nbsp;";
    // The icon index depends on whether the reminder is dismissed until before this occurrence's
    // start (2) or not (3).
    if (e.m_ReminderSet)
        tip += e.m_ReminderDismissedUntil < m_Start ? "<ilst index=2>&nbsp;" : "<ilst index=3>&nbsp;";
    tip += TimeText();
    // The subject and location go through EscapeTipText, since the tip carries markup.
    tip += EscapeTipText(e.m_Subject);
    if (!e.m_Location.empty())
        tip += " (" + EscapeTipText(e.m_Location) + ")";
    return tip;
}

// --- the drag, on the object and on its event

void CDayAppointmentBase::SetDragAnchor(int x, int y)
{
    // While dragging, the drag state also lives on the appointment, and the Get methods read it
    // back from there.
    CPlannerObject::SetDragAnchor(x, y);
    // The point itself: with the drag mode it gives both anchors again.
    if (m_pAppointment)
        m_pAppointment->SetPosition(x, y);
}

void CDayAppointmentBase::GetDragAnchors(CPagePoint& start, CPagePoint& end) const
{
    // Outside a drag, or without an appointment, the object's own anchors are used.
    if (!m_pAppointment || !IsDragging()) {
        CPlannerObject::GetDragAnchors(start, end);
        return;
    }
    const bool columns = m_pPage && m_pPage->IsMonthsAsColumns();
    // Both anchors are rebuilt from the point stored on the appointment, the drag mode and whether
    // months are columns.
    AnchorsFor(GetDragMode(), columns, m_pAppointment->GetPositionX(), m_pAppointment->GetPositionY(), start, end);
}

void CDayAppointmentBase::SetDragPoint(int x, int y)
{
    CPlannerObject::SetDragPoint(x, y);
    // The base class sets m_ptDrag first; that point is then copied to the appointment as its
    // extent.
    if (m_pAppointment)
        m_pAppointment->SetExtent(m_ptDrag.x, m_ptDrag.y);
}

CPagePoint CDayAppointmentBase::GetDragPoint() const
{
    if (m_pAppointment && IsDragging())
        return {m_pAppointment->GetExtentX(), m_pAppointment->GetExtentY()};
    return m_ptDrag;
}

CPagePoint CDayAppointmentBase::GetDragAnchor() const
{
    CPagePoint start, end;
    GetDragAnchors(start, end);
    return start;
}

void CDayAppointmentBase::SetDragMode(int mode)
{
    CPlannerObject::SetDragMode(mode);
    if (m_pAppointment)
        m_pAppointment->SetPlacementIndex(mode);
}

int CDayAppointmentBase::GetDragMode() const
{
    if (m_pAppointment && IsDragging())
        return m_pAppointment->GetPlacementIndex();
    return m_iDragMode;
}

// Placing the object clears the drag position kept on the appointment to (0, 0).
void CDayAppointmentBase::SetRect(const CPageRect& rect)
{
    CPlannerObject::SetRect(rect);
    if (m_pAppointment)
        m_pAppointment->SetPosition(0, 0);
}

// --- moves while dragging

void CDayAppointmentBase::MoveWhole(const CPlannerTime& date)
{
    if (!m_pAppointment || !date.IsValid() || !m_Start.IsValid())
        return;
    CPlannerTime target = CPlannerTime::Combine(date, m_Start);
    m_pAppointment->ShiftBy(m_Start - target);
    m_End = m_End + (target - m_Start);
    m_Start = target;
    m_Date = m_Start;
    Recalc();
}

void CDayAppointmentBase::MoveStart(const CPlannerTime& date)
{
    if (!m_pAppointment || !date.IsValid() || !m_Start.IsValid())
        return;
    CPlannerTime target = CPlannerTime::Combine(date, m_Start);
    // For a recurring appointment the difference between old and new start is passed as well.
    if (m_pAppointment->m_IsRecurring)
        m_pAppointment->SetStart(target, m_Start - target);
    else
        m_pAppointment->SetStart(target);
    m_Start = target;
    m_Date = m_Start;
    Recalc();
}

void CDayAppointmentBase::MoveEnd(const CPlannerTime& date)
{
    if (!m_pAppointment || !date.IsValid() || !m_End.IsValid())
        return;
    // For a recurring appointment the new length from the start is passed with the end.
    CPlannerTime target = CPlannerTime::Combine(date, m_End);
    if (m_pAppointment->m_IsRecurring)
        m_pAppointment->SetEnd(target, target - m_Start);
    else
        m_pAppointment->SetEnd(target);
    m_End = target;
    Recalc();
}

// Setting the start is the same as dragging the start edge to that date.
void CDayAppointmentBase::SetStart(const CPlannerTime& date) { MoveStart(date); }

// --- bar segments

CAppointmentBlockRect::CAppointmentBlockRect(CPlannerPage* page, CDayAppointmentBase* owner, CPlannerAppointment* event,
                                             const CPageRect& rect, int gap, int blockSize,
                                             const CPlannerTime& segStart, const CPlannerTime& segEnd)
    : CImageObject(page, PLANNER_OBJECT_EVENT, rect, std::string()), m_pOwner(owner), m_pAppointment(event),
      m_iGap(gap), m_iBlockSize(blockSize), m_SegStart(segStart), m_SegEnd(segEnd)
{
    // The name is the appointment's subject, and m_Date is the segment's first day.
    m_sName = event ? event->m_Subject : std::string();
    m_Date = segStart;
}

CPlannerAppointment* CAppointmentBlockRect::GetAppointment(bool strict)
{
    if (m_pAppointment)
        return m_pAppointment;
    return CPlannerObject::GetAppointment(strict);
}

bool CAppointmentBlockRect::IsMovable() const { return m_pAppointment && m_pAppointment->IsMovable(); }

// Every segment of a bar reports its owner's selected date, so selecting one day of a bar selects
// the same occurrence on all its segments.
CPlannerTime CAppointmentBlockRect::GetSelectedDate() const
{
    return m_pOwner ? m_pOwner->GetSelectedDate() : m_SegStart;
}

// Subtracts the offset from both anchors; the rectangle itself is not moved.
void CAppointmentBlockRect::Shift(int dx, int dy)
{
    m_ptStartAnchor.x -= dx;
    m_ptEndAnchor.x -= dx;
    m_ptStartAnchor.y -= dy;
    m_ptEndAnchor.y -= dy;
}

// Fits the subject into length. If it had to be cut and there is a short text, that is fitted
// instead; shortened stays true either way, which keeps the icon off.
std::string CAppointmentBlockRect::BarText(CPlannerDC& dc, int length, bool& shortened) const
{
    std::string text = Shorten(dc, m_sName, length, shortened);
    if (shortened && m_pAppointment && !m_pAppointment->m_ShortText.empty()) {
        bool again = false;
        text = Shorten(dc, m_pAppointment->m_ShortText, length, again);
    }
    return text;
}

// Draws one segment: a fill for each day between the rounded ends, edge lines along both sides,
// rounded caps at the real ends, then the text and icon. Pass -1 draws any segment; otherwise
// day-width segments draw in pass 1 and all others in pass 0.
void CAppointmentBlockRect::Draw(CPlannerDC& dc, int pass)
{
    if (!m_pPage || !m_pAppointment)
        return;
    const bool dayWidth = m_iBlockSize == CDayAppointmentBase::BLOCK_DAY_WIDTH;
    if (pass != -1 && pass != (dayWidth ? 1 : 0))
        return;
    const CPageRect n = GetRect(true).Normalized();
    // Segments with an empty rectangle or outside the grid are skipped.
    if (n.IsEmpty() || !n.Overlaps(m_pPage->Regions().grid))
        return;
    CPlannerPage& page = *m_pPage;
    const bool columns = page.IsMonthsAsColumns();
    const int textType = m_pOwner ? m_pOwner->EventTextType() : TEXT_TYPE_DAY_CONTENT;
    // The half second of rounding turns midnight-to-23:59:59 into whole days: a one-day segment
    // measures 0.99999 days, which truncates to 0 and becomes 1 day.
    const int days = static_cast<int>((m_SegEnd - m_SegStart).GetTotalDays() + 0.5 / 86400.0) + 1;
    bool flip = true;
    double lengthScale = 1.0;
    // Multi-day day-width bars use a flipped font at twice the length scale; one-day ones keep the
    // normal font.
    if (dayWidth) {
        if (days <= 1)
            flip = false;
        else
            lengthScale = 2.0;
    }
    CDCFont font;
    page.SelectStyleFont(dc, textType, font, flip, lengthScale);
    CScopedFont sf(dc, font);

    // Along the bar: x with months as rows, y (downwards) with months as columns.
    const int thickness = columns ? n.Width() : n.Height();
    int rStart = thickness / 2, rEnd = thickness / 2;
    // Day-width ends are rounded by the smaller of a day's length along the bar and half its
    // breadth, halved again for events shorter than two days.
    if (dayWidth) {
        auto radius = [&](const CPlannerTime& d) {
            const CPageRect s = page.GetDayRect(d).Normalized();
            const int along = columns ? s.Height() : s.Width(), across = columns ? s.Width() : s.Height();
            return std::min(along, across / 2);
        };
        rStart = radius(m_SegStart);
        rEnd = radius(m_SegEnd);
        const CPlannerTimeSpan duration = m_pAppointment->GetDuration();
        if (static_cast<long>(duration.GetTotalDays() + 0.5 / 86400.0) < 2) {
            rStart /= 2;
            rEnd /= 2;
        }
    }
    // Ends that are not the event's real start or end stay square.
    if (!m_bRealStart)
        rStart = 0;
    if (!m_bRealEnd)
        rEnd = 0;
    // Bar start: left (rows) or top (columns).
    const int a0 = columns ? n.bottom : n.left, a1 = columns ? n.top : n.right;
    const int dir = columns ? -1 : 1;
    auto toRect = [&](int from, int to) {
        return columns ? CPageRect(n.left, std::max(from, to), n.right, std::min(from, to))
                       : CPageRect(std::min(from, to), n.bottom, std::max(from, to), n.top);
    };
    // The body runs between the rounded ends, where the caps draw.
    const int bodyFrom = a0 + dir * rStart, bodyTo = a1 - dir * rEnd;
    uint32_t firstFill = 0, firstEdge = 0, lastFill = 0, lastEdge = 0, textColour = 0;
    bool any = false;
    for (long d = m_SegStart.DayNumber(); d <= m_SegEnd.DayNumber(); ++d) {
        const CPlannerTime day = CPlannerTime::FromDayNumber(d);
        bool shaded = false;
        // Colours are worked out day by day, so elapsed days of a bar are shaded and weekend days
        // adjusted while the rest keep the plain style.
        const CThemeFont& style = m_pOwner ? m_pOwner->ColourStyle(day, shaded) : page.Style(textType);
        uint32_t fill = style.m_crBack;
        const uint32_t edge = shaded ? style.m_crText : 0;
        if (page.IsWeekendDay(day.GetDayOfWeek() - 1))
            fill = WeekendFill(fill);
        const CPageRect slot = page.GetDayRect(day).Normalized();
        int s0 = columns ? slot.bottom : slot.left, s1 = columns ? slot.top : slot.right;
        // Clip the day's part to the body.
        if (!columns) {
            s0 = std::max(s0, bodyFrom);
            s1 = std::min(s1, bodyTo);
        } else {
            s0 = std::min(s0, bodyFrom);
            s1 = std::max(s1, bodyTo);
        }
        // The first day gives the text colour and the start cap's colours; the last day gives the
        // end cap's colours.
        if (!any) {
            firstFill = fill;
            firstEdge = edge;
            textColour = style.m_crText;
            any = true;
        }
        lastFill = fill;
        lastEdge = edge;
        // A day whose part lies inside a rounded end or outside the body has no length left and
        // gets no fill or edge.
        if ((s1 - s0) * dir <= 0)
            continue;
        const CPageRect part = toRect(s0, s1);
        dc.FillSolidRect(part, fill);
        CScopedPen pen(dc, PEN_SOLID, edge, 0);
        if (columns) {
            dc.MoveTo(n.left, s0);
            dc.LineTo(n.left, s1);
            dc.MoveTo(n.right, s0);
            dc.LineTo(n.right, s1);
        } else {
            dc.MoveTo(s0, n.bottom);
            dc.LineTo(s1, n.bottom);
            dc.MoveTo(s0, n.top);
            dc.LineTo(s1, n.top);
        }
    }
    // Rounded real ends: a quarter circle at each corner and the fill between.
    auto cap = [&](int r, int end, int sign, uint32_t fill, uint32_t edge) {
        if (r <= 0)
            return;
        CScopedPen pen(dc, PEN_SOLID, edge, 0);
        CScopedBrush brush(dc, CScopedBrush::kSolid, fill);
        const int c = end + sign * r;  // the centre line along the bar
        if (columns) {
            QuarterPie(dc, {n.left + r, c}, r, -1, -sign);
            QuarterPie(dc, {n.right - r, c}, r, 1, -sign);
            if (n.right - r > n.left + r)
                dc.FillSolidRect(CPageRect(n.left + r, c, n.right - r, c - sign * r), fill);
        } else {
            QuarterPie(dc, {c, n.top + r}, r, -sign, -1);
            QuarterPie(dc, {c, n.bottom - r}, r, -sign, 1);
            if (n.bottom - r > n.top + r)
                dc.FillSolidRect(CPageRect(c - sign * r, n.top + r, c, n.bottom - r), fill);
        }
    };
    cap(rStart, a0, dir, firstFill, firstEdge);
    cap(rEnd, a1, -dir, lastFill, lastEdge);

    // A segment without an owner has no text style or icon, so it stops after the fill.
    if (!m_pOwner)
        return;
    const bool showsText = m_pOwner->ShowsText();
    const bool turned = font.escapement != 0;
    // Text reads along x, or up the page (y) when turned. A one-day Day Width
    // segment of the planner has its text across the bar: it is centred on
    // the segment's extent that way.
    const bool acrossBar = turned != columns;
    const int length = !acrossBar ? std::abs(a1 - a0) : turned ? n.bottom - n.top : n.right - n.left;
    dc.SetTransparent(true);
    dc.SetTextColor(textColour);
    // A double-height bar of an appointment with a location puts the subject at the start and the
    // location at the end.
    const bool doubleWithPlace = m_iBlockSize == CDayAppointmentBase::BLOCK_DOUBLE && !m_pAppointment->m_Location.empty();
    auto textAt = [&](int along, const std::string& s, int align) {
        dc.SetTextAlign(align | ALIGN_TOP);
        if (turned)
            dc.TextOut(n.left, along, s);
        else
            dc.TextOut(along, n.bottom, s);
    };
    if (showsText && doubleWithPlace) {
        // Each text runs from its end into the bar: with months as columns
        // the bar runs down the page and its turned text reads up.
        const bool backwards = dir < 0;
        bool cut = false;
        // Measured from where it starts, inside the rounded end, so that it stops at the bar's far end.
        textAt(a0 + dir * rStart, BarText(dc, length - rStart, cut), backwards ? ALIGN_RIGHT : ALIGN_LEFT);
        textAt(a1 - dir * rEnd, "(" + m_pAppointment->m_Location + ")", backwards ? ALIGN_LEFT : ALIGN_RIGHT);
        return;
    }
    bool shortened = false;
    const std::string text = showsText ? BarText(dc, length, shortened) : std::string();
    // The text is centred on the middle of the bar, or on the middle of its breadth when it runs
    // across the bar.
    const int mid = !acrossBar ? a0 + (a1 - a0) / 2 : (turned ? n.top : n.left) + length / 2;
    if (showsText)
        textAt(mid, text, ALIGN_CENTRE);
    // The icon goes only beside text that was not shortened, and only when an image loaded. It is
    // 1.2 times the owner's icon size, halved when no text is shown.
    if (!shortened && m_pOwner->m_bHasIcon && m_pOwner->m_pImage) {
        const int size = static_cast<int>(m_pOwner->m_iIconSize * 1.2 * (showsText ? 1.0 : 0.5));
        // Where the text starts, read along it: the icon ends there.
        const int before = mid - dc.GetTextExtent(text).cx / 2;
        const CPageRect box = turned ? CPageRect(n.left, before - size, n.left + size, before)
                                     : CPageRect(before - size, n.bottom - size, before, n.bottom);
        dc.DrawImage(box.Normalized(), *m_pOwner->m_pImage, true);
    }
}
