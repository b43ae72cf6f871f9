#include "page/qt/PageRepaint.h"

#include "page/PlannerPage.h"
#include "page/qt/BandWorkers.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

// Everything a page drew, in order: each primitive with the state it was
// drawn in and the unit it belongs to, so that any part of the picture can
// be painted again, and several parts at once, without asking the page.
struct CPageRepaint::CDrawList
{
    enum Code : uint8_t { kText, kFill, kRectangle, kRoundRect, kEllipse, kPie, kArc, kPolygon, kPolyline, kLine, kImage };
    struct State
    {
        int font = 0;  // in fonts
        CDCPen pen;
        CDCBrush brush;
        uint32_t text = 0, bk = 0;
        int align = 0;
        bool transparent = false;
        bool operator==(const State&) const = default;
    };
    struct Op
    {
        Code code;
        // The painter's antialiasing a fill or text paints with (their
        // edges): what the shapes before it left it at.
        bool aa;
        int unit;
        int state;
        int v[8];
        size_t at;       // text: offset in texts; points: in points; picture: in images
        uint32_t count;  // text: length; points: how many
        QRect box;       // the device pixels it can reach; empty when it paints none
    };
    std::vector<CDCFont> fonts;
    std::vector<State> states;
    std::vector<Op> ops;
    std::string texts;
    std::vector<CPagePoint> points;
    std::vector<const IPageImage*> images;

    void Clear()
    {
        fonts.clear();
        states.clear();
        ops.clear();
        texts.clear();
        points.clear();
        images.clear();
    }
};

namespace {

using CDrawList = CPageRepaint::CDrawList;

// A context that sums up each unit the page draws (a hash of each
// primitive with its state, and the device rectangle its pixels can reach)
// and writes the primitives down; it paints nothing. Texts are measured by
// the real context.
class CUnitDC : public CPlannerDC
{
public:
    CUnitDC(CQtPlannerDC& target, std::vector<CPageRepaint::Unit>& out, CDrawList& list)
        : m_target(target), m_out(out), m_list(list)
    {
    }

    void Begin(int unit)
    {
        End();
        m_unit = unit;
        m_hash = kSeed;
        m_box = QRectF();
        m_always = false;
    }
    void End()
    {
        if (m_unit < 0)
            return;
        m_out.push_back(CPageRepaint::Unit {m_hash, m_box.isNull() ? QRect() : m_box.toAlignedRect(), m_always});
        m_unit = -1;
    }

    CPageSize GetTextExtent(const std::string& text) override
    {
        Measure();
        return m_target.GetTextExtent(text);
    }
    std::string FitText(std::string text, int avail, bool& shortened) override
    {
        Measure();
        return m_target.FitText(std::move(text), avail, shortened);
    }
    void TextOut(int x, int y, const std::string& text) override
    {
        Op(1);
        Mix(x), Mix(y), Mix(std::hash<std::string_view>()(text));
        MixFont();
        Mix(GetTextColor()), Mix(GetBkColor()), Mix(IsTransparent()), Mix(GetTextAlign()), Mix(m_aa);
        // The text's reach: its box in its own upright frame as the real
        // context places it (across: by alignment; down: any of the three
        // vertical placements), with room for overhanging glyphs, turned
        // by the escapement about the anchor.
        const CPageSize e = GetTextExtent(text);
        const double w = std::abs(e.cx * m_target.ScaleX()), h = std::abs(e.cy * m_target.ScaleY());
        const int align = GetTextAlign();
        const double lx = (align & ALIGN_CENTRE) == ALIGN_CENTRE ? -w / 2 : (align & ALIGN_RIGHT) ? -w : 0;
        const QRectF local = QRectF(lx, -h, w, 2 * h).adjusted(-h / 2 - 2, -2, h / 2 + 2, 2);
        const QPointF a = m_target.Map(x, y);
        if (GetFont().escapement % 3600 != 0) {
            QTransform turn;
            turn.translate(a.x(), a.y());
            turn.rotate(GetFont().escapement / 10.0);
            Reach(turn.mapRect(local));
        } else {
            Reach(local.translated(a));
        }
        CDrawList::Op& op = Write(CDrawList::kText, x, y);
        op.at = m_list.texts.size();
        op.count = static_cast<uint32_t>(text.size());
        m_list.texts += text;
    }
    void FillSolidRect(const CPageRect& rect, uint32_t colour) override
    {
        Op(2);
        MixRect(rect), Mix(colour), Mix(m_aa);
        Reach(m_target.MapRect(rect).adjusted(-1, -1, 1, 1));
        Write(CDrawList::kFill, rect.left, rect.top, rect.right, rect.bottom, static_cast<int>(colour));
    }
    void OutlineRect(const CPageRect& rect) override
    {
        MoveTo(rect.left, rect.top);
        LineTo(rect.right, rect.top);
        LineTo(rect.right, rect.bottom);
        LineTo(rect.left, rect.bottom);
        LineTo(rect.left, rect.top);
    }
    void Rectangle(const CPageRect& rect) override
    {
        Shape(3, rect, false);
        Write(CDrawList::kRectangle, rect.left, rect.top, rect.right, rect.bottom);
    }
    void RoundRect(const CPageRect& rect, int ellipseWidth, int ellipseHeight) override
    {
        Shape(4, rect, true);
        Mix(ellipseWidth), Mix(ellipseHeight);
        Write(CDrawList::kRoundRect, rect.left, rect.top, rect.right, rect.bottom, ellipseWidth, ellipseHeight);
    }
    void Ellipse(const CPageRect& rect) override
    {
        Shape(5, rect, true);
        Write(CDrawList::kEllipse, rect.left, rect.top, rect.right, rect.bottom);
    }
    void Pie(const CPageRect& box, CPagePoint start, CPagePoint end) override
    {
        Shape(6, box, true);
        Mix(start.x), Mix(start.y), Mix(end.x), Mix(end.y);
        Write(CDrawList::kPie, box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y);
    }
    void Arc(const CPageRect& box, CPagePoint start, CPagePoint end) override
    {
        Shape(7, box, true);
        Mix(start.x), Mix(start.y), Mix(end.x), Mix(end.y);
        Write(CDrawList::kArc, box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y);
    }
    void Polygon(const std::vector<CPagePoint>& points) override
    {
        Points(8, points, true);
        WritePoints(CDrawList::kPolygon, points);
    }
    void Polyline(const std::vector<CPagePoint>& points) override
    {
        Points(9, points, false);
        WritePoints(CDrawList::kPolyline, points);
    }
    void MoveTo(int x, int y) override { m_current = CPagePoint {x, y}; }
    void LineTo(int x, int y) override
    {
        Op(10);
        Mix(m_current.x), Mix(m_current.y), Mix(x), Mix(y), MixPen();
        const QPointF a = m_target.Map(m_current.x, m_current.y), b = m_target.Map(x, y);
        Reach(QRectF(a, b).normalized().adjusted(-PenReach(), -PenReach(), PenReach(), PenReach()));
        m_aa = false;
        Write(CDrawList::kLine, m_current.x, m_current.y, x, y);
        m_current = CPagePoint {x, y};
    }
    void DrawImage(const CPageRect& rect, const IPageImage& image, bool transparent) override
    {
        Op(11);
        m_always = true;
        Reach(m_target.MapRect(rect).adjusted(-2, -2, 2, 2));
        CDrawList::Op& op = Write(CDrawList::kImage, rect.left, rect.top, rect.right, rect.bottom, transparent ? 1 : 0);
        op.at = m_list.images.size();
        m_list.images.push_back(&image);
    }
    bool IsPrinting() const override { return m_target.IsPrinting(); }

private:
    static constexpr uint64_t kSeed = 1469598103934665603ull;

    void Mix(uint64_t v) { m_hash = (m_hash ^ v) * 1099511628211ull + (m_hash >> 29); }
    // Texts are measured by the real context in this context's font.
    void Measure()
    {
        if (!(m_target.GetFont() == GetFont()))
            m_target.SelectFont(GetFont());
    }
    void Op(int code)
    {
        if (m_unit < 0)
            Begin(0);  // drawn outside any unit: cannot happen through DrawUnits
        Mix(static_cast<uint64_t>(code) << 56);
        m_opBox = QRectF();
    }
    void MixRect(const CPageRect& r) { Mix(r.left), Mix(r.top), Mix(r.right), Mix(r.bottom); }
    void MixPen()
    {
        const CDCPen& p = GetPen();
        Mix(p.style), Mix(p.colour), Mix(p.width);
    }
    void MixBrush()
    {
        const CDCBrush& b = GetBrush();
        Mix(b.hollow), Mix(b.colour);
    }
    void MixFont()
    {
        const CDCFont& f = GetFont();
        Mix(std::hash<std::string_view>()(f.face)), Mix(f.height), Mix(f.weight), Mix(f.italic), Mix(f.escapement),
            Mix(f.orientation);
    }
    // How far past its geometry a stroke in the current pen can paint.
    double PenReach() const
    {
        const CDCPen& p = GetPen();
        const double width = p.width > 0 ? std::max(1.0, p.width * m_target.ScaleX()) : 1.0;
        return width + 2;
    }
    void Shape(int code, const CPageRect& rect, bool antialiased)
    {
        Op(code);
        MixRect(rect), MixPen(), MixBrush();
        Reach(m_target.MapRect(rect).adjusted(-PenReach(), -PenReach(), PenReach(), PenReach()));
        m_aa = antialiased;
    }
    void Points(int code, const std::vector<CPagePoint>& points, bool antialiased)
    {
        Op(code);
        Mix(points.size()), MixPen();
        if (code == 8)
            MixBrush();
        // Corners kept by hand: QRectF drops a rectangle without area from a union.
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (size_t k = 0; k < points.size(); ++k) {
            const CPagePoint& p = points[k];
            Mix(p.x), Mix(p.y);
            const QPointF d = m_target.Map(p.x, p.y);
            x0 = k == 0 ? d.x() : std::min(x0, d.x()), x1 = k == 0 ? d.x() : std::max(x1, d.x());
            y0 = k == 0 ? d.y() : std::min(y0, d.y()), y1 = k == 0 ? d.y() : std::max(y1, d.y());
        }
        if (!points.empty())
            Reach(QRectF(QPointF(x0, y0), QPointF(x1, y1)).adjusted(-PenReach(), -PenReach(), PenReach(), PenReach()));
        // Only a drawn polygon or polyline sets the painter's antialiasing.
        if ((code == 8 && !points.empty()) || (code == 9 && points.size() >= 2))
            m_aa = antialiased;
    }
    void Reach(const QRectF& r)
    {
        m_box = m_box.isNull() ? r : m_box.united(r);
        m_opBox = r;
    }

    // The state now, as an index in the list's states (a page draws runs of
    // primitives in one state).
    int StateNow()
    {
        const CDCFont& font = GetFont();
        if (m_font < 0 || !(m_list.fonts[static_cast<size_t>(m_font)] == font)) {
            const auto it = std::find(m_list.fonts.begin(), m_list.fonts.end(), font);
            m_font = static_cast<int>(it - m_list.fonts.begin());
            if (it == m_list.fonts.end())
                m_list.fonts.push_back(font);
        }
        const CDrawList::State now {m_font,        GetPen(),       GetBrush(),       GetTextColor(),
                                    GetBkColor(), GetTextAlign(), IsTransparent()};
        if (m_list.states.empty() || !(m_list.states.back() == now))
            m_list.states.push_back(now);
        return static_cast<int>(m_list.states.size()) - 1;
    }
    // Fields set one by one: a page writes tens of thousands of these.
    CDrawList::Op& Write(CDrawList::Code code, int v0 = 0, int v1 = 0, int v2 = 0, int v3 = 0, int v4 = 0, int v5 = 0,
                         int v6 = 0, int v7 = 0)
    {
        const int state = StateNow();
        CDrawList::Op& op = m_list.ops.emplace_back();
        op.code = code;
        op.aa = m_aa;
        op.unit = m_unit;
        op.state = state;
        op.v[0] = v0, op.v[1] = v1, op.v[2] = v2, op.v[3] = v3, op.v[4] = v4, op.v[5] = v5, op.v[6] = v6, op.v[7] = v7;
        op.at = 0;
        op.count = 0;
        op.box = m_opBox.isNull() ? QRect() : m_opBox.toAlignedRect();
        return op;
    }
    void WritePoints(CDrawList::Code code, const std::vector<CPagePoint>& points)
    {
        CDrawList::Op& op = Write(code, {});
        op.at = m_list.points.size();
        op.count = static_cast<uint32_t>(points.size());
        m_list.points.insert(m_list.points.end(), points.begin(), points.end());
    }

    CQtPlannerDC& m_target;
    std::vector<CPageRepaint::Unit>& m_out;
    CDrawList& m_list;
    int m_unit = -1;
    uint64_t m_hash = kSeed;
    QRectF m_box;
    QRectF m_opBox;  // of the primitive being written
    bool m_always = false;
    bool m_aa = false;
    int m_font = -1;
    CPagePoint m_current;
};

// Sums up and writes down the whole page.
void Record(CPlannerPage& page, CQtPlannerDC& target, std::vector<CPageRepaint::Unit>& units, CDrawList& list)
{
    CUnitDC dc(target, units, list);
    page.DrawUnits(dc, [&](int unit) {
        dc.Begin(unit);
        return true;
    });
    dc.End();
}

// Paints the primitives of the units drawn[unit] says, in order, each in
// the state it was written down in, leaving out those that cannot reach
// clip. The painter starts without antialiasing, as the page does.
void Replay(const CDrawList& list, const std::vector<char>& drawn, CQtPlannerDC& dc, const QRegion& clip)
{
    const QRect bounds = clip.boundingRect();
    const bool simple = clip.rectCount() <= 1;
    QPainter& painter = dc.Painter();
    painter.setRenderHint(QPainter::Antialiasing, false);
    int applied = -1, unit = -1;
    std::string text;
    std::vector<CPagePoint> points;
    for (const CDrawList::Op& op : list.ops) {
        if (static_cast<size_t>(op.unit) >= drawn.size() || !drawn[static_cast<size_t>(op.unit)])
            continue;
        if (!op.box.intersects(bounds) || (!simple && !clip.intersects(op.box)))
            continue;
        // Fills of one unit may join; a unit ends with its own.
        if (op.unit != unit) {
            dc.Flush();
            unit = op.unit;
        }
        if (op.state != applied) {
            const CDrawList::State& s = list.states[static_cast<size_t>(op.state)];
            dc.SelectFont(list.fonts[static_cast<size_t>(s.font)]);
            dc.SelectPen(s.pen);
            dc.SelectBrush(s.brush);
            dc.SetTextColor(s.text);
            dc.SetBkColor(s.bk);
            dc.SetTransparent(s.transparent);
            dc.SetTextAlign(s.align);
            applied = op.state;
        }
        if ((op.code == CDrawList::kText || op.code == CDrawList::kFill) &&
            painter.testRenderHint(QPainter::Antialiasing) != op.aa) {
            dc.Flush();
            painter.setRenderHint(QPainter::Antialiasing, op.aa);
        }
        const int* v = op.v;
        const CPageRect r {v[0], v[1], v[2], v[3]};
        switch (op.code) {
        case CDrawList::kText:
            text.assign(list.texts, op.at, op.count);
            dc.TextOut(v[0], v[1], text);
            break;
        case CDrawList::kFill:
            dc.FillSolidRect(r, static_cast<uint32_t>(v[4]));
            break;
        case CDrawList::kRectangle:
            dc.Rectangle(r);
            break;
        case CDrawList::kRoundRect:
            dc.RoundRect(r, v[4], v[5]);
            break;
        case CDrawList::kEllipse:
            dc.Ellipse(r);
            break;
        case CDrawList::kPie:
            dc.Pie(r, CPagePoint {v[4], v[5]}, CPagePoint {v[6], v[7]});
            break;
        case CDrawList::kArc:
            dc.Arc(r, CPagePoint {v[4], v[5]}, CPagePoint {v[6], v[7]});
            break;
        case CDrawList::kPolygon:
        case CDrawList::kPolyline:
            points.assign(list.points.begin() + static_cast<std::ptrdiff_t>(op.at),
                          list.points.begin() + static_cast<std::ptrdiff_t>(op.at + op.count));
            if (op.code == CDrawList::kPolygon)
                dc.Polygon(points);
            else
                dc.Polyline(points);
            break;
        case CDrawList::kLine:
            dc.MoveTo(v[0], v[1]);
            dc.LineTo(v[2], v[3]);
            break;
        case CDrawList::kImage:
            dc.DrawImage(r, *list.images[op.at], v[4] != 0);
            break;
        }
    }
    dc.Flush();
}

// Rows where the picture is cut into n bands of about equal work: each
// unit's primitives count at its box's middle. Rows are whole device
// pixels (ratio device pixels to a row). Returns n + 1 edges from top to
// bottom; fewer bands when the area is too low to share.
std::vector<int> BandEdges(const QRect& area, const std::vector<CPageRepaint::Unit>& units,
                           const std::vector<int>& weight, int n)
{
    const int top = area.top(), height = area.height();
    std::vector<int> edges {top};
    if (n > 1 && height >= 64 * n) {
        std::vector<double> perRow(static_cast<size_t>(height), 0.0);
        double total = 0;
        for (size_t i = 0; i < units.size(); ++i) {
            if (weight[i] == 0)
                continue;
            const int mid = std::clamp(units[i].box.center().y() - top, 0, height - 1);
            perRow[static_cast<size_t>(mid)] += weight[i];
            total += weight[i];
        }
        double sum = 0;
        for (int y = 0; y < height && static_cast<int>(edges.size()) < n; ++y) {
            sum += perRow[static_cast<size_t>(y)];
            // Bands at least 16 rows high.
            if (sum >= total * static_cast<double>(edges.size()) / n && top + y + 1 - edges.back() >= 16 &&
                area.bottom() + 1 - (top + y + 1) >= 16)
                edges.push_back(top + y + 1);
        }
    }
    edges.push_back(area.bottom() + 1);
    return edges;
}

// Paints the units drawn[unit] marks into area of dc's picture, inside
// clip, after filling clip white. Where dc paints a picture in memory
// (and its pixel ratio is whole), bands of it are painted at once, each
// by its own painter into its own rows, which gives the same pixels.
void Paint(const CDrawList& list, const std::vector<CPageRepaint::Unit>& units, const std::vector<char>& drawn,
           CQtPlannerDC& dc, const QRect& area, const QRegion& clip)
{
    QPainter& painter = dc.Painter();
    auto* image = dynamic_cast<QImage*>(painter.device());
    const double ratio = image ? image->devicePixelRatio() : 1.0;
    const bool whole = ratio >= 1 && ratio == std::floor(ratio);
    // The primitives of each unit drawn, for sharing the work.
    std::vector<int> weight(units.size(), 0);
    for (const CDrawList::Op& op : list.ops)
        if (static_cast<size_t>(op.unit) < units.size() && drawn[static_cast<size_t>(op.unit)])
            ++weight[static_cast<size_t>(op.unit)];
    const int n = image && whole && !painter.hasClipping() && painter.transform().isIdentity()
                      ? bandworkers::Bands()
                      : 1;
    const std::vector<int> edges = BandEdges(clip.boundingRect() & area, units, weight, n);
    if (edges.size() <= 2) {
        painter.save();
        painter.setClipRegion(clip);
        for (const QRect& r : clip)
            painter.fillRect(r, Qt::white);
        Replay(list, drawn, dc, clip);
        painter.restore();
        return;
    }
    // The first band is painted by the caller's painter; each other one by
    // a painter of its own on a picture of its own, in the same coordinates
    // (an antialiased edge moved by whole pixels may still come out a shade
    // different), and its rows are then copied.
    dc.Flush();
    const int r = static_cast<int>(ratio);
    const int bytes = image->depth() / 8;
    // Taken once, before the threads: asking the picture for its rows may detach it.
    uchar* const bits = image->bits();
    const qsizetype bpl = image->bytesPerLine();
    painter.save();
    bandworkers::Run(static_cast<int>(edges.size()) - 1, [&](int b) {
        const int y0 = edges[static_cast<size_t>(b)], y1 = edges[static_cast<size_t>(b) + 1];
        const QRect band(area.left(), y0, area.width(), y1 - y0);
        const QRegion mine = clip & band;
        std::vector<char> here(drawn.size(), 0);
        for (size_t i = 0; i < drawn.size(); ++i)
            here[i] = drawn[i] && units[i].box.intersects(band);
        if (b == 0) {
            painter.setClipRegion(mine);
            for (const QRect& c : mine)
                painter.fillRect(c, Qt::white);
            Replay(list, here, dc, mine);
            return;
        }
        // Kept per thread: a new picture each time would be cleared by the system first.
        thread_local QImage own;
        if (own.width() != image->width() || own.height() < y1 * r || own.format() != image->format())
            own = QImage(image->width(), image->height(), image->format());
        own.setDevicePixelRatio(ratio);
        own.setDotsPerMeterX(image->dotsPerMeterX());
        own.setDotsPerMeterY(image->dotsPerMeterY());
        {
            QPainter p(&own);
            p.setClipRegion(mine);
            for (const QRect& c : mine)
                p.fillRect(c, Qt::white);
            CQtPlannerDC bandDC(p, dc);
            Replay(list, here, bandDC, mine);
        }
        // The band's rows are its own: no other thread writes them.
        const QRect picture(0, 0, image->width() / r, image->height() / r);
        for (const QRect& c : mine & picture) {
            const size_t at = static_cast<size_t>(c.left()) * r * bytes;
            const size_t length = static_cast<size_t>(c.width()) * r * bytes;
            for (int y = c.top() * r; y < (c.bottom() + 1) * r; ++y)
                std::memcpy(bits + y * bpl + at, own.constScanLine(y) + at, length);
        }
    });
    painter.restore();
}

} // namespace

QRegion CPageRepaint::Changed(const std::vector<Unit>& before, const std::vector<Unit>& after)
{
    // Each new unit is paired with the first unpaired old unit of the same
    // hash and box. Kept are the pairs of the longest run whose old order is
    // the new order: a pair out of that order could now paint under a unit it
    // painted over. Everything else is changed.
    //
    // The old units of one hash are chained in order (next[]); a table with
    // open addressing finds a chain's first unpaired unit by hash. A page has
    // tens of thousands of units, nearly all of their hashes different.
    constexpr size_t kNone = SIZE_MAX, kUsedUp = SIZE_MAX - 1;
    size_t tableSize = 16;
    while (tableSize < 2 * before.size())
        tableSize *= 2;
    struct Slot
    {
        uint64_t hash = 0;
        size_t first = kNone;  // the chain's first unpaired unit; kNone: a free slot
    };
    std::vector<Slot> table(tableSize);
    std::vector<size_t> next(before.size(), kNone);
    auto find = [&](uint64_t hash) -> Slot& {
        // The hash is a good one already; its low bits pick the slot.
        for (size_t s = static_cast<size_t>(hash) & (tableSize - 1);; s = (s + 1) & (tableSize - 1))
            if (table[s].first == kNone || table[s].hash == hash)
                return table[s];
    };
    for (size_t i = before.size(); i-- > 0;) {
        if (before[i].box.isEmpty() || before[i].always)
            continue;
        Slot& slot = find(before[i].hash);
        next[i] = slot.first;
        slot.hash = before[i].hash;
        slot.first = i;
    }
    std::vector<size_t> newIndex, oldIndex;  // the pairs, in new order
    std::vector<char> keptNew(after.size(), 0), keptOld(before.size(), 0);
    for (size_t j = 0; j < after.size(); ++j) {
        const Unit& u = after[j];
        if (u.box.isEmpty() || u.always)
            continue;
        Slot& slot = find(u.hash);
        // A chain used up keeps its slot (and hash) with nothing left in it.
        if (slot.first == kNone || slot.first == kUsedUp)
            continue;
        if (before[slot.first].box == u.box) {
            newIndex.push_back(j);
            oldIndex.push_back(slot.first);
            slot.first = next[slot.first] == kNone ? kUsedUp : next[slot.first];
        }
    }
    // Longest increasing run of old indices (patience sorting).
    std::vector<size_t> tails, tailAt, parent(oldIndex.size(), SIZE_MAX);
    for (size_t k = 0; k < oldIndex.size(); ++k) {
        const size_t pos = static_cast<size_t>(
            std::lower_bound(tails.begin(), tails.end(), oldIndex[k]) - tails.begin());
        if (pos == tails.size()) {
            tails.push_back(oldIndex[k]);
            tailAt.push_back(k);
        } else {
            tails[pos] = oldIndex[k];
            tailAt[pos] = k;
        }
        parent[k] = pos > 0 ? tailAt[pos - 1] : SIZE_MAX;
    }
    for (size_t k = tailAt.empty() ? SIZE_MAX : tailAt.back(); k != SIZE_MAX; k = parent[k]) {
        keptNew[newIndex[k]] = 1;
        keptOld[oldIndex[k]] = 1;
    }
    QRegion region;
    for (size_t j = 0; j < after.size(); ++j)
        if (!keptNew[j] && !after[j].box.isEmpty())
            region += after[j].box;
    for (size_t i = 0; i < before.size(); ++i)
        if (!keptOld[i] && !before[i].box.isEmpty())
            region += before[i].box;
    return region;
}

CPageRepaint::CPageRepaint() : m_list(std::make_unique<CDrawList>()) {}

CPageRepaint::~CPageRepaint() = default;

QRegion CPageRepaint::Draw(CPlannerPage& page, CQtPlannerDC& dc, const QRect& surface, bool kept)
{
    std::vector<Unit>& now = m_spare;
    now.clear();
    CDrawList& list = *m_list;
    list.Clear();
    Record(page, dc, now, list);
    if (kept && !m_units.empty() && surface == m_surface && dc.PageToDevice() == m_toDevice) {
        const QRegion dirty = Changed(m_units, now) & surface;
        double area = 0;
        for (const QRect& r : dirty)
            area += static_cast<double>(r.width()) * r.height();
        if (area <= kMaxShare * surface.width() * surface.height()) {
            std::vector<char> marks(now.size(), 0);
            const QRect bounds = dirty.boundingRect();
            for (size_t i = 0; i < now.size(); ++i)
                marks[i] = !now[i].box.isEmpty() && bounds.intersects(now[i].box) && dirty.intersects(now[i].box);
            Paint(list, now, marks, dc, surface, dirty);
            std::swap(m_units, now);
            m_lastArea = dirty;
            m_bLastPartial = true;
            return dirty;
        }
    }
    Paint(list, now, std::vector<char>(now.size(), 1), dc, surface, QRegion(surface));
    std::swap(m_units, now);
    m_surface = surface;
    m_toDevice = dc.PageToDevice();
    m_lastArea = QRegion(surface);
    m_bLastPartial = false;
    return m_lastArea;
}
