#pragma once

// The drawing context the page engine draws into, in page units with y up.
// It keeps the drawing state (font, pen, brush, text colour and mode,
// alignment); a concrete context (screen cache, printer, picture, the
// measuring and recording contexts below) supplies text measuring and the
// primitives. Pens, brushes and fonts are selected through scoped objects
// that put the previous one back when they end.

#include "page/PageTypes.h"

#include <memory>
#include <string>
#include <vector>

struct CDCFont
{
    std::string face = "Arial";
    int height = 0;  // page units; negative means character height, as themes store it
    int weight = 400;
    bool italic = false;
    int escapement = 0;   // tenths of a degree; 2700 reads up the page
    int orientation = 0;
    bool operator==(const CDCFont&) const = default;
};

enum PagePenStyle { PEN_SOLID = 0, PEN_DOT = 2, PEN_NULL = 5 };

struct CDCPen
{
    int style = PEN_SOLID;
    uint32_t colour = 0;
    int width = 1;
    bool operator==(const CDCPen&) const = default;
};

struct CDCBrush
{
    bool hollow = false;
    uint32_t colour = 0xffffff;
    bool operator==(const CDCBrush&) const = default;
};

// A picture, whatever library reads it.
class IPageImage
{
public:
    virtual ~IPageImage() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // A copy scaled to w x h; null when that fails.
    virtual std::unique_ptr<IPageImage> Resampled(int w, int h) const = 0;
    // The picture made an event's icon: white turned see-through, then grey
    // when asked, then lighter by brightness (added to red, green and blue).
    // Null where the picture cannot do that.
    virtual std::unique_ptr<IPageImage> AsIcon(bool grey, int brightness) const
    {
        (void)grey;
        (void)brightness;
        return nullptr;
    }
    // Whether other is known to hold the same pixels (the same object at least).
    virtual bool SamePicture(const IPageImage& other) const { return this == &other; }
    // A copy sharing the pixels where the picture can; null otherwise.
    virtual std::unique_ptr<IPageImage> Copy() const { return nullptr; }
};

// Reads pictures by file extension; null (with the reason left to the
// reader's log) when the file cannot be read.
class IPageImageLoader
{
public:
    virtual ~IPageImageLoader() = default;
    virtual std::unique_ptr<IPageImage> Load(const std::string& path) = 0;
    // An event's icon (the picture's AsIcon); the picture as read where it
    // cannot be made one; null when the file cannot be read.
    virtual std::unique_ptr<IPageImage> LoadIcon(const std::string& path, bool grey, int brightness)
    {
        std::unique_ptr<IPageImage> image = Load(path);
        if (!image)
            return nullptr;
        std::unique_ptr<IPageImage> icon = image->AsIcon(grey, brightness);
        return icon ? std::move(icon) : std::move(image);
    }
};

class CPlannerDC
{
public:
    CPlannerDC() = default;
    CPlannerDC(const CPlannerDC&) = delete;
    CPlannerDC& operator=(const CPlannerDC&) = delete;
    virtual ~CPlannerDC() = default;

    // --- state
    void SelectFont(const CDCFont& font) { m_font = font; }
    const CDCFont& GetFont() const { return m_font; }
    void SelectPen(const CDCPen& pen) { m_pen = pen; }
    const CDCPen& GetPen() const { return m_pen; }
    void SelectBrush(const CDCBrush& brush) { m_brush = brush; }
    const CDCBrush& GetBrush() const { return m_brush; }
    void SetTextColor(uint32_t colour) { m_textColour = colour; }
    uint32_t GetTextColor() const { return m_textColour; }
    void SetBkColor(uint32_t colour) { m_bkColour = colour; }
    uint32_t GetBkColor() const { return m_bkColour; }
    void SetTransparent(bool on) { m_transparent = on; }
    bool IsTransparent() const { return m_transparent; }
    void SetTextAlign(int flags) { m_align = flags; }
    int GetTextAlign() const { return m_align; }

    // --- text in the current font: width along the baseline, line height
    virtual CPageSize GetTextExtent(const std::string& text) = 0;
    // Draws text at (x, y) with the current alignment, colour and rotation.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    // The text shortened from its end, a whole character at a time, until it
    // measures at most avail wide or is empty; shortened tells whether
    // anything was taken off. Measures after every character; a context
    // whose widths follow a rule may answer at once.
    virtual std::string FitText(std::string text, int avail, bool& shortened)
    {
        shortened = false;
        if (GetTextExtent(text).cx <= avail)
            return text;
        while (!text.empty() && GetTextExtent(text).cx > avail) {
            // The last character: its continuation bytes, then its first byte.
            while (!text.empty()) {
                const unsigned char c = static_cast<unsigned char>(text.back());
                text.pop_back();
                if ((c & 0xc0) != 0x80)
                    break;
            }
            shortened = true;
        }
        return text;
    }

    // --- shapes (current pen and brush unless said otherwise)
    virtual void FillSolidRect(const CPageRect& rect, uint32_t colour) = 0;
    // Outline by four lines in the current pen.
    virtual void OutlineRect(const CPageRect& rect) = 0;
    virtual void Rectangle(const CPageRect& rect) = 0;
    virtual void RoundRect(const CPageRect& rect, int ellipseWidth, int ellipseHeight) = 0;
    virtual void Ellipse(const CPageRect& rect) = 0;
    virtual void Pie(const CPageRect& box, CPagePoint start, CPagePoint end) = 0;
    virtual void Arc(const CPageRect& box, CPagePoint start, CPagePoint end) = 0;
    virtual void Polygon(const std::vector<CPagePoint>& points) = 0;
    virtual void Polyline(const std::vector<CPagePoint>& points) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    // Stretched into rect; with transparent, the picture's transparent colour shows through.
    virtual void DrawImage(const CPageRect& rect, const IPageImage& image, bool transparent) = 0;

    virtual bool IsPrinting() const { return false; }
    // A note between drawing steps; contexts that record calls keep it.
    virtual void Note(const std::string& text) { (void)text; }

private:
    CDCFont m_font;
    CDCPen m_pen;
    CDCBrush m_brush;
    uint32_t m_textColour = 0;
    uint32_t m_bkColour = 0xffffff;
    bool m_transparent = false;
    int m_align = 0;
};

// Selects a pen for its lifetime; style -1 selects nothing.
class CScopedPen
{
public:
    CScopedPen(CPlannerDC& dc, int style, uint32_t colour, int width) : m_dc(dc), m_old(dc.GetPen()), m_active(style != -1)
    {
        if (m_active)
            dc.SelectPen(CDCPen {style, colour, width});
    }
    ~CScopedPen()
    {
        if (m_active)
            m_dc.SelectPen(m_old);
    }
    CScopedPen(const CScopedPen&) = delete;
    CScopedPen& operator=(const CScopedPen&) = delete;

private:
    CPlannerDC& m_dc;
    CDCPen m_old;
    bool m_active;
};

// Selects a solid brush of a colour, or a hollow one, for its lifetime;
// style -1 selects nothing.
class CScopedBrush
{
public:
    static constexpr int kSolid = 0;
    static constexpr int kHollow = 1;
    CScopedBrush(CPlannerDC& dc, int style, uint32_t colour) : m_dc(dc), m_old(dc.GetBrush()), m_active(style != -1)
    {
        if (m_active)
            dc.SelectBrush(CDCBrush {style == kHollow, colour});
    }
    ~CScopedBrush()
    {
        if (m_active)
            m_dc.SelectBrush(m_old);
    }
    CScopedBrush(const CScopedBrush&) = delete;
    CScopedBrush& operator=(const CScopedBrush&) = delete;

private:
    CPlannerDC& m_dc;
    CDCBrush m_old;
    bool m_active;
};

// Selects a font for its lifetime.
class CScopedFont
{
public:
    CScopedFont(CPlannerDC& dc, const CDCFont& font) : m_dc(dc), m_old(dc.GetFont()) { dc.SelectFont(font); }
    ~CScopedFont() { m_dc.SelectFont(m_old); }
    CScopedFont(const CScopedFont&) = delete;
    CScopedFont& operator=(const CScopedFont&) = delete;

private:
    CPlannerDC& m_dc;
    CDCFont m_old;
};
