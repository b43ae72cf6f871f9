#include "page/qt/PageRepaint.h"

#include "page/PlannerPage.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace {

// A context that sums up each unit the page draws and hands the primitives
// of the units it is told to draw on to the real context, with the state
// they were drawn in.
class CUnitDC : public CPlannerDC
{
public:
    enum Mode { kRecord, kRecordAndDraw, kDrawMarked };

    // The state a unit starts in, so that a unit can be drawn alone.
    struct Start
    {
        CDCFont font;
        CDCPen pen;
        CDCBrush brush;
        uint32_t text = 0, bk = 0;
        bool transparent = false;
        int align = 0;
        CPagePoint current;
        bool aa = false;
    };

    CUnitDC(CQtPlannerDC& target, Mode mode, std::vector<CPageRepaint::Unit>* out, const std::vector<char>* marks)
        : m_target(target), m_mode(mode), m_out(out), m_marks(marks)
    {
        // The painter's antialiasing is part of what a fill or a text paints
        // (their edges), and only the shapes set it; it is followed here and
        // given to the painter before every fill and text.
        m_target.Painter().setRenderHint(QPainter::Antialiasing, false);
    }

    // Notes the state the unit starts in (when asked to keep it).
    void Begin(int unit, std::vector<Start>* starts = nullptr)
    {
        End();
        if (starts)
            starts->push_back(Start {GetFont(), GetPen(), GetBrush(), GetTextColor(), GetBkColor(), IsTransparent(),
                                     GetTextAlign(), m_current, m_aa});
        m_unit = unit;
        m_hash = kSeed;
        m_box = QRectF();
        m_always = false;
        m_drawing = m_mode == kRecordAndDraw ||
                    (m_mode == kDrawMarked && static_cast<size_t>(unit) < m_marks->size() && (*m_marks)[unit]);
    }
    void End()
    {
        if (m_unit < 0)
            return;
        if (m_drawing && m_mode == kDrawMarked)
            m_target.Flush();
        if (m_out)
            m_out->push_back(CPageRepaint::Unit {m_hash, m_box.isNull() ? QRect() : m_box.toAlignedRect(), m_always});
        m_unit = -1;
        m_drawing = false;
    }

    // Puts back the state a unit started in, to draw it without the units before it.
    void Restore(const Start& s)
    {
        SelectFont(s.font);
        SelectPen(s.pen);
        SelectBrush(s.brush);
        SetTextColor(s.text);
        SetBkColor(s.bk);
        SetTransparent(s.transparent);
        SetTextAlign(s.align);
        m_current = s.current;
        m_aa = s.aa;
    }

    CPageSize GetTextExtent(const std::string& text) override
    {
        m_target.SelectFont(GetFont());
        return m_target.GetTextExtent(text);
    }
    std::string FitText(std::string text, int avail, bool& shortened) override
    {
        m_target.SelectFont(GetFont());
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
        QTransform turn;
        const QPointF a = m_target.Map(x, y);
        turn.translate(a.x(), a.y());
        if (GetFont().escapement % 3600 != 0)
            turn.rotate(GetFont().escapement / 10.0);
        Reach(turn.mapRect(local));
        if (Sync(true))
            m_target.TextOut(x, y, text);
    }
    void FillSolidRect(const CPageRect& rect, uint32_t colour) override
    {
        Op(2);
        MixRect(rect), Mix(colour), Mix(m_aa);
        Reach(m_target.MapRect(rect).adjusted(-1, -1, 1, 1));
        if (Sync(true))
            m_target.FillSolidRect(rect, colour);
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
        if (Sync(false))
            m_target.Rectangle(rect);
    }
    void RoundRect(const CPageRect& rect, int ellipseWidth, int ellipseHeight) override
    {
        Shape(4, rect, true);
        Mix(ellipseWidth), Mix(ellipseHeight);
        if (Sync(false))
            m_target.RoundRect(rect, ellipseWidth, ellipseHeight);
    }
    void Ellipse(const CPageRect& rect) override
    {
        Shape(5, rect, true);
        if (Sync(false))
            m_target.Ellipse(rect);
    }
    void Pie(const CPageRect& box, CPagePoint start, CPagePoint end) override
    {
        Shape(6, box, true);
        Mix(start.x), Mix(start.y), Mix(end.x), Mix(end.y);
        if (Sync(false))
            m_target.Pie(box, start, end);
    }
    void Arc(const CPageRect& box, CPagePoint start, CPagePoint end) override
    {
        Shape(7, box, true);
        Mix(start.x), Mix(start.y), Mix(end.x), Mix(end.y);
        if (Sync(false))
            m_target.Arc(box, start, end);
    }
    void Polygon(const std::vector<CPagePoint>& points) override
    {
        Points(8, points, true);
        if (Sync(false))
            m_target.Polygon(points);
    }
    void Polyline(const std::vector<CPagePoint>& points) override
    {
        Points(9, points, false);
        if (Sync(false))
            m_target.Polyline(points);
    }
    void MoveTo(int x, int y) override { m_current = CPagePoint {x, y}; }
    void LineTo(int x, int y) override
    {
        Op(10);
        Mix(m_current.x), Mix(m_current.y), Mix(x), Mix(y), MixPen();
        const QPointF a = m_target.Map(m_current.x, m_current.y), b = m_target.Map(x, y);
        Reach(QRectF(a, b).normalized().adjusted(-PenReach(), -PenReach(), PenReach(), PenReach()));
        m_aa = false;
        if (Sync(false)) {
            m_target.MoveTo(m_current.x, m_current.y);
            m_target.LineTo(x, y);
        }
        m_current = CPagePoint {x, y};
    }
    void DrawImage(const CPageRect& rect, const IPageImage& image, bool transparent) override
    {
        Op(11);
        m_always = true;
        Reach(m_target.MapRect(rect).adjusted(-2, -2, 2, 2));
        if (Sync(false))
            m_target.DrawImage(rect, image, transparent);
    }
    bool IsPrinting() const override { return m_target.IsPrinting(); }

private:
    static constexpr uint64_t kSeed = 1469598103934665603ull;

    void Mix(uint64_t v) { m_hash = (m_hash ^ v) * 1099511628211ull + (m_hash >> 29); }
    void Op(int code)
    {
        if (m_unit < 0)
            Begin(0);  // drawn outside any unit: cannot happen through DrawUnits
        Mix(static_cast<uint64_t>(code) << 56);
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
        QRectF box;
        for (const CPagePoint& p : points) {
            Mix(p.x), Mix(p.y);
            const QPointF d = m_target.Map(p.x, p.y);
            box = box.isNull() ? QRectF(d, QSizeF(0, 0)) : box.united(QRectF(d, QSizeF(0, 0)));
        }
        if (!points.empty())
            Reach(box.adjusted(-PenReach(), -PenReach(), PenReach(), PenReach()));
        // Only a drawn polygon or polyline sets the painter's antialiasing.
        if ((code == 8 && !points.empty()) || (code == 9 && points.size() >= 2))
            m_aa = antialiased;
    }
    void Reach(const QRectF& r) { m_box = m_box.isNull() ? r : m_box.united(r); }
    // Hands the state to the real context when this unit is drawn; true then.
    // fillOrText: the primitive paints with the painter's antialiasing as
    // the shapes before it left it.
    bool Sync(bool fillOrText)
    {
        if (!m_drawing)
            return false;
        m_target.SelectFont(GetFont());
        m_target.SelectPen(GetPen());
        m_target.SelectBrush(GetBrush());
        m_target.SetTextColor(GetTextColor());
        m_target.SetBkColor(GetBkColor());
        m_target.SetTransparent(IsTransparent());
        m_target.SetTextAlign(GetTextAlign());
        if (fillOrText && m_target.Painter().testRenderHint(QPainter::Antialiasing) != m_aa) {
            m_target.Flush();
            m_target.Painter().setRenderHint(QPainter::Antialiasing, m_aa);
        }
        return true;
    }

    CQtPlannerDC& m_target;
    Mode m_mode;
    std::vector<CPageRepaint::Unit>* m_out;
    const std::vector<char>* m_marks;
    int m_unit = -1;
    uint64_t m_hash = kSeed;
    QRectF m_box;
    bool m_always = false;
    bool m_drawing = false;
    bool m_aa = false;
    CPagePoint m_current;
};

void DrawThrough(CPlannerPage& page, CUnitDC& dc, std::vector<CUnitDC::Start>* starts = nullptr)
{
    page.DrawUnits(dc, [&](int unit) {
        dc.Begin(unit, starts);
        return true;
    });
    dc.End();
}

// Draws only the marked units, each from the state it started in.
void DrawMarked(CPlannerPage& page, CUnitDC& dc, const std::vector<char>& marks,
                const std::vector<CUnitDC::Start>& starts)
{
    page.DrawUnits(dc, [&](int unit) {
        const auto i = static_cast<size_t>(unit);
        if (i >= marks.size() || i >= starts.size() || !marks[i]) {
            dc.End();
            return false;
        }
        dc.Restore(starts[i]);
        dc.Begin(unit);
        return true;
    });
    dc.End();
}

} // namespace

QRegion CPageRepaint::Changed(const std::vector<Unit>& before, const std::vector<Unit>& after)
{
    // Each new unit is paired with the first unpaired old unit of the same
    // hash and box. Kept are the pairs of the longest run whose old order is
    // the new order: a pair out of that order could now paint under a unit it
    // painted over. Everything else is changed.
    std::unordered_map<uint64_t, std::pair<std::vector<size_t>, size_t>> old;
    for (size_t i = 0; i < before.size(); ++i)
        if (!before[i].box.isEmpty() && !before[i].always)
            old[before[i].hash].first.push_back(i);
    std::vector<size_t> newIndex, oldIndex;  // the pairs, in new order
    std::vector<char> keptNew(after.size(), 0), keptOld(before.size(), 0);
    for (size_t j = 0; j < after.size(); ++j) {
        const Unit& u = after[j];
        if (u.box.isEmpty() || u.always)
            continue;
        auto it = old.find(u.hash);
        if (it == old.end())
            continue;
        auto& [indices, cursor] = it->second;
        if (cursor < indices.size() && before[indices[cursor]].box == u.box) {
            newIndex.push_back(j);
            oldIndex.push_back(indices[cursor++]);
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

QRegion CPageRepaint::Draw(CPlannerPage& page, CQtPlannerDC& dc, const QRect& surface, bool kept)
{
    QPainter& painter = dc.Painter();
    if (kept && !m_units.empty() && surface == m_surface && dc.PageToDevice() == m_toDevice) {
        std::vector<Unit> now;
        std::vector<CUnitDC::Start> starts;
        now.reserve(m_units.size());
        starts.reserve(m_units.size());
        {
            CUnitDC sum(dc, CUnitDC::kRecord, &now, nullptr);
            DrawThrough(page, sum, &starts);
        }
        const QRegion dirty = Changed(m_units, now) & surface;
        double area = 0;
        for (const QRect& r : dirty)
            area += static_cast<double>(r.width()) * r.height();
        if (area <= kMaxShare * surface.width() * surface.height()) {
            std::vector<char> marks(now.size(), 0);
            const QRect bounds = dirty.boundingRect();
            for (size_t i = 0; i < now.size(); ++i)
                marks[i] = !now[i].box.isEmpty() && bounds.intersects(now[i].box) && dirty.intersects(now[i].box);
            painter.save();
            painter.setClipRegion(dirty);
            for (const QRect& r : dirty)
                painter.fillRect(r, Qt::white);
            {
                CUnitDC draw(dc, CUnitDC::kDrawMarked, nullptr, &marks);
                DrawMarked(page, draw, marks, starts);
            }
            dc.Flush();
            painter.restore();
            m_units = std::move(now);
            m_lastArea = dirty;
            m_bLastPartial = true;
            return dirty;
        }
    }
    painter.fillRect(surface, Qt::white);
    m_units.clear();
    {
        CUnitDC tee(dc, CUnitDC::kRecordAndDraw, &m_units, nullptr);
        DrawThrough(page, tee);
    }
    dc.Flush();
    m_surface = surface;
    m_toDevice = dc.PageToDevice();
    m_lastArea = QRegion(surface);
    m_bLastPartial = false;
    return m_lastArea;
}
