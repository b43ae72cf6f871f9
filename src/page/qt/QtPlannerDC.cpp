#include "page/qt/QtPlannerDC.h"

#include "page/qt/PageImage.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QTextLayout>

#include <cmath>
#include <mutex>
#include <thread>

QColor PageColour(uint32_t colour) { return QColor(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff); }
uint32_t PageColourOf(const QColor& c) { return PageRGB(c.red(), c.green(), c.blue()); }

CQtPlannerDC::CQtPlannerDC(QPainter& painter, CPagePoint origin, int divisor, double dpiX, double dpiY, bool printing)
    : m_painter(painter), m_bPrinting(printing)
{
    // Fonts are sized in the device's own points, so the text keeps its
    // page size even on a device whose resolution differs from the mapping's.
    m_dpiY = painter.device() && painter.device()->logicalDpiY() > 0 ? painter.device()->logicalDpiY() : dpiY;
    const int D = divisor > 0 ? divisor : 1;
    m_sx = D * dpiX / 1440.0;
    m_sy = D * dpiY / 1440.0;
    m_toDevice = QTransform(m_sx, 0, 0, -m_sy, -origin.x * m_sx, origin.y * m_sy);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QPaintEngine* engine = painter.paintEngine();
    m_bGlyphRuns = engine && (engine->type() == QPaintEngine::Raster || engine->type() == QPaintEngine::Pdf);
}

CQtPlannerDC::CQtPlannerDC(QPainter& painter, const CQtPlannerDC& like)
    : m_painter(painter), m_sx(like.m_sx), m_sy(like.m_sy), m_bPrinting(like.m_bPrinting)
{
    m_dpiY = painter.device() && painter.device()->logicalDpiY() > 0 ? painter.device()->logicalDpiY() : like.m_dpiY;
    m_toDevice = like.m_toDevice;
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QPaintEngine* engine = painter.paintEngine();
    m_bGlyphRuns = engine && (engine->type() == QPaintEngine::Raster || engine->type() == QPaintEngine::Pdf);
}

QRectF CQtPlannerDC::MapRect(const CPageRect& r) const
{
    return QRectF(Map(r.left, r.top), Map(r.right, r.bottom)).normalized();
}

QFont CQtPlannerDC::MakeFont(const CDCFont& f) const
{
    QFont font(QString::fromStdString(f.face));
    // Metrics must not depend on the device's hinting, or a page measured
    // for the screen would wrap differently on paper.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(f.weight <= 0 ? 400 : f.weight, 1, 1000)));
    font.setItalic(f.italic);
    double px = std::abs(f.height) * m_sy;
    if (px <= 0)
        px = 12 * m_sy * 1440 / 72 / 10;  // a height of 0 asks for the face's usual size (12 points at D = 10)
    // A point size keeps the fraction a pixel size would drop; it is turned
    // back into pixels at the device's own resolution.
    font.setPointSizeF(std::max(px * 72.0 / m_dpiY, 0.01));
    if (f.height > 0) {
        // A positive height is the whole cell, ascent and descent together.
        QFontMetricsF m(font, m_painter.device());
        const double cell = m.ascent() + m.descent();
        if (cell > 0)
            font.setPointSizeF(std::max(font.pointSizeF() * px / cell, 0.01));
    }
    return font;
}

namespace {
// Bounds of the shared caches: a page has a handful of fonts and some
// thousands of distinct texts; past these a thread's cache starts afresh.
constexpr size_t kMaxSharedFonts = 32;
constexpr size_t kMaxTextsPerFont = 100000;
constexpr size_t kMaxRunsPerFont = 4000;
} // namespace

std::shared_ptr<CQtPlannerDC::FontEntry> CQtPlannerDC::SharedFont(const FontKey& key, const std::function<QFont()>& make,
                                                                  const QPaintDevice* device)
{
    struct Slot {
        std::thread::id thread;
        FontKey key;
        std::shared_ptr<FontEntry> entry;
    };
    // Never destroyed: fonts must not be released after the application's
    // font machinery is gone. When an application ends, its fonts are set
    // aside (not released) so that a later application never sees them.
    static std::mutex lock;
    static auto* cache = new std::vector<Slot>;
    static auto* retired = new std::vector<Slot>;
    static bool watching = false;
    std::lock_guard<std::mutex> guard(lock);
    if (!watching && QCoreApplication::instance() != nullptr) {
        watching = true;
        qAddPostRoutine([] {
            std::lock_guard<std::mutex> g(lock);
            retired->insert(retired->end(), cache->begin(), cache->end());
            cache->clear();
            watching = false;
        });
    }
    const std::thread::id self = std::this_thread::get_id();
    size_t mine = 0;
    for (const Slot& slot : *cache) {
        if (slot.thread == self && slot.key == key)
            return slot.entry;
        mine += slot.thread == self;
    }
    // Bounded per thread, so that the threads painting bands of one page
    // do not push each other's fonts out. Contexts still drawing keep their
    // own entries alive.
    if (mine >= kMaxSharedFonts)
        std::erase_if(*cache, [&](const Slot& slot) { return slot.thread == self; });
    auto f = std::make_shared<FontEntry>();
    f->key = key.font;
    f->font = make();
    f->metrics = QFontMetricsF(f->font, device);
    f->ascent = f->metrics.ascent();
    f->descent = f->metrics.descent();
    cache->push_back(Slot {self, key, f});
    return f;
}

CQtPlannerDC::FontEntry& CQtPlannerDC::CurrentFont()
{
    const CDCFont& key = GetFont();
    if (m_pFont && m_pFont->key == key)
        return *m_pFont;
    for (const auto& f : m_fonts)
        if (f->key == key) {
            m_pFont = f.get();
            return *m_pFont;
        }
    const QPaintDevice* device = m_painter.device();
    const FontKey full {key,
                        m_sx,
                        m_sy,
                        m_dpiY,
                        device ? device->devType() : -1,
                        device ? device->logicalDpiX() : 0,
                        device ? device->logicalDpiY() : 0};
    std::shared_ptr<FontEntry> f = SharedFont(full, [&] { return MakeFont(key); }, device);
    m_pFont = f.get();
    m_fonts.push_back(std::move(f));
    return *m_pFont;
}

double CQtPlannerDC::FontEntry::Advance(const std::string& text, const QString& s)
{
    auto it = widths.find(text);
    if (it != widths.end())
        return it->second;
    const double w = metrics.horizontalAdvance(s);
    if (widths.size() >= kMaxTextsPerFont)
        widths.clear();
    widths.emplace(text, w);
    return w;
}

CPageSize CQtPlannerDC::GetTextExtent(const std::string& text)
{
    if (text.empty())
        return CPageSize {0, 0};
    FontEntry& f = CurrentFont();
    auto known = f.widths.find(text);
    const double w = known != f.widths.end()
                         ? known->second
                         : f.Advance(text, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    const double h = f.ascent + f.descent;
    // Along the baseline and across it, whatever the rotation.
    return CPageSize {static_cast<int>(std::lround(w / m_sx)), std::max(1, static_cast<int>(std::lround(h / m_sy)))};
}

std::string CQtPlannerDC::FitText(std::string text, int avail, bool& shortened)
{
    FontEntry& f = CurrentFont();
    auto known = f.fits.find(text);
    if (known != f.fits.end())
        for (const FontEntry::Fit& fit : known->second)
            if (fit.avail == avail) {
                shortened = fit.shortened;
                text.resize(fit.length);
                return text;
            }
    const std::string whole = text;
    std::string fitted = CPlannerDC::FitText(std::move(text), avail, shortened);
    if (f.fits.size() >= kMaxTextsPerFont)
        f.fits.clear();
    f.fits[whole].push_back(FontEntry::Fit {avail, fitted.size(), shortened});
    return fitted;
}

void CQtPlannerDC::TextOut(int x, int y, const std::string& text)
{
    Flush();
    if (text.empty())
        return;
    FontEntry& f = CurrentFont();
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const double w = f.Advance(text, s);
    const double ascent = f.ascent, descent = f.descent;
    const int align = GetTextAlign();
    // In the text's own upright frame: x along the reading direction, y down.
    double lx = 0;
    if ((align & ALIGN_CENTRE) == ALIGN_CENTRE)
        lx = -w / 2;
    else if (align & ALIGN_RIGHT)
        lx = -w;
    // Bottom (8) puts the text's lowest point on the anchor; with the next
    // bit as well (24) the baseline.
    const double top = (align & 24) == 24 ? -ascent : (align & ALIGN_BOTTOM) ? -(ascent + descent) : 0;

    // Every other drawing sets its own pen and brush and draws in device
    // units, so the text changes the painter's state without saving and
    // restoring it: a PDF writes the whole graphics state again at each
    // restore, and a page draws tens of thousands of texts. The text is
    // drawn in its own frame, so its glyphs land where they always did.
    const QTransform before = m_painter.transform();
    QTransform t;
    t.translate(Map(x, y).x(), Map(x, y).y());
    // Escapement is counted in tenths of a degree; on the y-up page 2700
    // turns the text to read up the page, a quarter turn anticlockwise as
    // seen.
    const bool turned = GetFont().escapement % 3600 != 0;
    if (turned)
        t.rotate(GetFont().escapement / 10.0);
    m_painter.setTransform(t);
    if (!IsTransparent())
        m_painter.fillRect(QRectF(lx, top, w, ascent + descent), PageColour(GetBkColor()));
    if (m_painter.font() != f.font)
        m_painter.setFont(f.font);
    // Text takes only the pen's colour.
    const QColor colour = PageColour(GetTextColor());
    if (m_painter.pen().style() == Qt::NoPen || m_painter.pen().color() != colour)
        m_painter.setPen(colour);
    if (lx != 0 || top != 0 || !m_bGlyphRuns) {
        // Centred, right or bottom aligned text is left to the painter: the
        // glyphs of a shaped run would not land on quite the same fractions
        // of a pixel there. Labels are left and top aligned, upright or
        // turned with the text's own frame (their glyphs land on the same
        // pixels either way). An SVG keeps text as text only when it is
        // given text.
        m_painter.drawText(QPointF(lx, top + ascent), s);
        m_painter.setTransform(before);
        return;
    }
    auto run = f.runs.find(text);
    if (run == f.runs.end()) {
        QTextLayout layout(s, f.font, m_painter.device());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        QList<QGlyphRun> shaped = layout.glyphRuns();
        // The layout's baseline sits at its line's ascent; the text's at the font's.
        const double shift = ascent - line.ascent();
        if (shift != 0)
            for (QGlyphRun& r : shaped) {
                QList<QPointF> positions = r.positions();
                for (QPointF& p : positions)
                    p.ry() += shift;
                r.setPositions(positions);
            }
        if (f.runs.size() >= kMaxRunsPerFont)
            f.runs.clear();
        run = f.runs.emplace(text, std::move(shaped)).first;
    }
    for (const QGlyphRun& r : run->second)
        m_painter.drawGlyphRun(QPointF(lx, top), r);
    m_painter.setTransform(before);
}

void CQtPlannerDC::ApplyPen()
{
    const CDCPen& p = GetPen();
    if (p.style == PEN_NULL) {
        m_painter.setPen(Qt::NoPen);
        return;
    }
    QPen pen(PageColour(p.colour));
    // Width 0 is one device pixel, whatever the scale.
    pen.setWidthF(p.width > 0 ? std::max(1.0, p.width * m_sx) : 0.0);
    pen.setCosmetic(p.width <= 0);
    pen.setStyle(p.style == PEN_DOT ? Qt::DotLine : Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(pen);
}

void CQtPlannerDC::ApplyBrush()
{
    const CDCBrush& b = GetBrush();
    if (b.hollow)
        m_painter.setBrush(Qt::NoBrush);
    else
        m_painter.setBrush(PageColour(b.colour));
}

namespace {
// Edges on whole device pixels, so neighbouring fills neither overlap nor
// leave a seam.
QRectF Snapped(const QRectF& r)
{
    return QRectF(QPointF(std::round(r.left()), std::round(r.top())), QPointF(std::round(r.right()), std::round(r.bottom())));
}
} // namespace

CQtPlannerDC::~CQtPlannerDC()
{
    if (m_painter.isActive())
        Flush();
}

void CQtPlannerDC::Flush()
{
    if (!m_bPending)
        return;
    m_bPending = false;
    m_painter.fillRect(m_pendingFill, PageColour(m_pendingColour));
}

void CQtPlannerDC::FillSolidRect(const CPageRect& rect, uint32_t colour)
{
    if (rect.IsEmpty())
        return;
    const QRectF r = Snapped(MapRect(rect));
    // A stripe narrower than half a device pixel covers no pixel.
    if (r.isEmpty())
        return;
    if (m_bPending && colour == m_pendingColour) {
        const QRectF& p = m_pendingFill;
        const bool row = r.top() == p.top() && r.bottom() == p.bottom() && (r.left() == p.right() || r.right() == p.left());
        const bool column = r.left() == p.left() && r.right() == p.right() && (r.top() == p.bottom() || r.bottom() == p.top());
        if (row || column) {
            m_pendingFill = p.united(r);
            return;
        }
    }
    Flush();
    m_pendingFill = r;
    m_pendingColour = colour;
    m_bPending = true;
}

void CQtPlannerDC::OutlineRect(const CPageRect& rect)
{
    MoveTo(rect.left, rect.top);
    LineTo(rect.right, rect.top);
    LineTo(rect.right, rect.bottom);
    LineTo(rect.left, rect.bottom);
    LineTo(rect.left, rect.top);
}

void CQtPlannerDC::Rectangle(const CPageRect& rect)
{
    Flush();
    ApplyPen();
    ApplyBrush();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    QRectF r = Snapped(MapRect(rect));
    // The outline runs just inside the rectangle, as a pen of one pixel
    // would on any device.
    m_painter.drawRect(r.adjusted(0, 0, -1, -1));
}

void CQtPlannerDC::RoundRect(const CPageRect& rect, int ellipseWidth, int ellipseHeight)
{
    Flush();
    ApplyPen();
    ApplyBrush();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.drawRoundedRect(MapRect(rect), std::abs(ellipseWidth) * m_sx / 2, std::abs(ellipseHeight) * m_sy / 2);
}

void CQtPlannerDC::Ellipse(const CPageRect& rect)
{
    Flush();
    ApplyPen();
    ApplyBrush();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.drawEllipse(MapRect(rect));
}

void CQtPlannerDC::ArcAngles(const CPageRect& box, CPagePoint start, CPagePoint end, int& a0, int& span) const
{
    // Angles on the y-up page, anticlockwise from start to end; the page is
    // seen upright, so they are the same angles as seen on the device.
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    const double s = std::atan2(start.y - cy, start.x - cx) * 180 / M_PI;
    const double e = std::atan2(end.y - cy, end.x - cx) * 180 / M_PI;
    double sweep = std::fmod(e - s + 720.0, 360.0);
    if (sweep == 0)
        sweep = 360;
    a0 = static_cast<int>(std::lround(s * 16));
    span = static_cast<int>(std::lround(sweep * 16));
}

void CQtPlannerDC::Pie(const CPageRect& box, CPagePoint start, CPagePoint end)
{
    Flush();
    int a0 = 0, span = 0;
    ArcAngles(box, start, end, a0, span);
    ApplyPen();
    ApplyBrush();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.drawPie(MapRect(box), a0, span);
}

void CQtPlannerDC::Arc(const CPageRect& box, CPagePoint start, CPagePoint end)
{
    Flush();
    int a0 = 0, span = 0;
    ArcAngles(box, start, end, a0, span);
    ApplyPen();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.drawArc(MapRect(box), a0, span);
}

void CQtPlannerDC::Polygon(const std::vector<CPagePoint>& points)
{
    Flush();
    if (points.empty())
        return;
    QPolygonF poly;
    for (const CPagePoint& p : points)
        poly << Map(p.x, p.y);
    ApplyPen();
    ApplyBrush();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.drawPolygon(poly);
}

void CQtPlannerDC::Polyline(const std::vector<CPagePoint>& points)
{
    Flush();
    if (points.size() < 2)
        return;
    QPolygonF poly;
    for (const CPagePoint& p : points)
        poly << Map(p.x, p.y);
    ApplyPen();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.drawPolyline(poly);
}

void CQtPlannerDC::MoveTo(int x, int y) { m_current = CPagePoint {x, y}; }

void CQtPlannerDC::LineTo(int x, int y)
{
    Flush();
    ApplyPen();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.drawLine(Map(m_current.x, m_current.y), Map(x, y));
    m_current = CPagePoint {x, y};
}

void CQtPlannerDC::DrawImage(const CPageRect& rect, const IPageImage& image, bool transparent)
{
    Flush();
    const auto* qi = dynamic_cast<const CPageImage*>(&image);
    if (!qi || qi->Image().isNull() || rect.IsEmpty())
        return;
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (transparent && qi->HasTransparentColour())
        m_painter.drawImage(MapRect(rect), qi->WithTransparency());
    else
        m_painter.drawImage(MapRect(rect), qi->Image());
}
