#pragma once

// The page's drawing context on a QPainter: screen cache, printer, PDF,
// SVG and pictures all draw through it.
//
// Page units are twips / D with y up. One transform maps them to device
// pixels: a page point (x, y) lands at ((x - origin.x) * s, (origin.y - y) * s)
// with s = D * dpi / 1440, so `origin` is the page point drawn at the device's
// top-left corner. Text is never drawn through the flipped transform: it is
// placed at its mapped anchor and drawn upright, turned only by its font's
// escapement (2700 reads up the page).

#include "page/PlannerDC.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QList>
#include <QTransform>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;
class QImage;
class QPaintDevice;

class CQtPlannerDC : public CPlannerDC
{
public:
    // dpiX/dpiY: the device's resolution (pixels per inch); printing marks a
    // printer or PDF target.
    CQtPlannerDC(QPainter& painter, CPagePoint origin, int divisor, double dpiX, double dpiY, bool printing = false);
    // Draws as like does, onto painter's device (a picture of the same
    // size as like's): part of the same picture, painted elsewhere.
    CQtPlannerDC(QPainter& painter, const CQtPlannerDC& like);

    // Device pixels per page unit, across and down.
    double ScaleX() const { return m_sx; }
    double ScaleY() const { return m_sy; }
    const QTransform& PageToDevice() const { return m_toDevice; }
    QPainter& Painter() { return m_painter; }
    QPointF Map(int x, int y) const { return m_toDevice.map(QPointF(x, y)); }
    // The normalised device rectangle of a page rectangle.
    QRectF MapRect(const CPageRect& rect) const;

    // The QFont a page font becomes on this device: the face resolved
    // through fontconfig, the height in page units turned into pixels
    // (negative: character height, positive: cell height).
    QFont MakeFont(const CDCFont& font) const;

    CPageSize GetTextExtent(const std::string& text) override;
    std::string FitText(std::string text, int avail, bool& shortened) override;
    void TextOut(int x, int y, const std::string& text) override;
    void FillSolidRect(const CPageRect& rect, uint32_t colour) override;
    void OutlineRect(const CPageRect& rect) override;
    void Rectangle(const CPageRect& rect) override;
    void RoundRect(const CPageRect& rect, int ellipseWidth, int ellipseHeight) override;
    void Ellipse(const CPageRect& rect) override;
    void Pie(const CPageRect& box, CPagePoint start, CPagePoint end) override;
    void Arc(const CPageRect& box, CPagePoint start, CPagePoint end) override;
    void Polygon(const std::vector<CPagePoint>& points) override;
    void Polyline(const std::vector<CPagePoint>& points) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void DrawImage(const CPageRect& rect, const IPageImage& image, bool transparent) override;
    bool IsPrinting() const override { return m_bPrinting; }

    // Draws what is still held back (see FillSolidRect); call before the
    // painter ends. The destructor does it too while the painter is active.
    void Flush();
    ~CQtPlannerDC() override;

private:
    struct FontEntry {
        CDCFont key;
        QFont font;
        QFontMetricsF metrics {QFont()};
        // Read once: each reading finds the font's engine under a lock.
        double ascent = 0, descent = 0;
        // Widths of texts measured in this font (device units): a page
        // measures the same subjects over and over.
        std::unordered_map<std::string, double> widths;
        double Advance(const std::string& text, const QString& s);
        // Texts drawn in this font, shaped once: a page draws the same
        // subjects over and over. Glyph positions are from the text's start
        // with the baseline at the font's ascent.
        std::unordered_map<std::string, QList<QGlyphRun>> runs;
        // Texts fitted to a width (FitText), by text: the width asked for,
        // the length kept and whether anything was taken off. Labels are
        // fitted to the same few widths over and over.
        struct Fit
        {
            int avail;
            size_t length;
            bool shortened;
        };
        std::unordered_map<std::string, std::vector<Fit>> fits;
    };
    // Fonts, widths and shaped texts outlive the context: the window makes a
    // new context for every redraw of its page, and the page measures and
    // draws the same subjects in the same few fonts each time. Kept per
    // thread, keyed by everything the measures depend on, bounded.
    struct FontKey {
        CDCFont font;
        double sx, sy, dpiY;
        int deviceType, deviceDpiX, deviceDpiY;
        bool operator==(const FontKey&) const = default;
    };
    static std::shared_ptr<FontEntry> SharedFont(const FontKey& key, const std::function<QFont()>& make,
                                                 const QPaintDevice* device);
    // The current font: each page font is made once and kept, since a page
    // switches between a handful of them for every label.
    FontEntry& CurrentFont();
    void ApplyPen();
    void ApplyBrush();
    // Start and sweep of an arc from its radial points, in Qt's 1/16 degrees.
    void ArcAngles(const CPageRect& box, CPagePoint start, CPagePoint end, int& a0, int& span) const;

    QPainter& m_painter;
    QTransform m_toDevice;
    double m_sx, m_sy;
    double m_dpiY;
    bool m_bPrinting;
    // Whether texts may be drawn from their shaped glyphs (pictures and PDF).
    bool m_bGlyphRuns = false;
    CPagePoint m_current;
    // The shared entries this context has used: kept alive while it draws.
    std::vector<std::shared_ptr<FontEntry>> m_fonts;
    FontEntry* m_pFont = nullptr;
    // Consecutive fills of one colour that join edge to edge (a gradient's
    // stripes of the same shade) are drawn as one rectangle.
    QRectF m_pendingFill;
    uint32_t m_pendingColour = 0;
    bool m_bPending = false;
};

// Colours of the page (0x00BBGGRR) as Qt colours and back.
QColor PageColour(uint32_t colour);
uint32_t PageColourOf(const QColor& colour);
