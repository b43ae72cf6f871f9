#pragma once

// Contexts without a device.
//
// CMeasureDC measures with fixed metrics and draws nothing, so a page can be
// laid out the same way on every machine, without fonts:
//   height of a text = |font height| (page units), at least 1 for a font of
//                      non-zero height, 0 for an empty text;
//   width of a text  = number of characters (UTF-8 code points) x
//                      advance, where advance = (|font height| + 1) / 2.
// Rotation does not change the extent: width is along the baseline.
//
// CRecordDC measures the same way and records every drawing call as one
// line of text, in call order, together with the notes the page writes
// between its drawing steps.

#include "page/PlannerDC.h"

#include <string>
#include <vector>

class CMeasureDC : public CPlannerDC
{
public:
    CPageSize GetTextExtent(const std::string& text) override;
    // Every character has the same advance, so the fit is counted, not searched.
    std::string FitText(std::string text, int avail, bool& shortened) override;
    void TextOut(int, int, const std::string&) override {}
    void FillSolidRect(const CPageRect&, uint32_t) override {}
    void OutlineRect(const CPageRect&) override {}
    void Rectangle(const CPageRect&) override {}
    void RoundRect(const CPageRect&, int, int) override {}
    void Ellipse(const CPageRect&) override {}
    void Pie(const CPageRect&, CPagePoint, CPagePoint) override {}
    void Arc(const CPageRect&, CPagePoint, CPagePoint) override {}
    void Polygon(const std::vector<CPagePoint>&) override {}
    void Polyline(const std::vector<CPagePoint>&) override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void DrawImage(const CPageRect&, const IPageImage&, bool) override {}

    // The rule above, for a text of `chars` code points.
    static CPageSize FixedExtent(int fontHeight, int chars);
};

class CRecordDC : public CMeasureDC
{
public:
    // Lines look like "FillSolidRect 0 10 20 -5 #FF0000" or
    // "TextOut x y #RRGGBB align A esc E h H text"; notes are "# text".
    const std::vector<std::string>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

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
    void Note(const std::string& text) override;

private:
    void Add(const std::string& line) { m_calls.push_back(line); }
    std::vector<std::string> m_calls;
};
