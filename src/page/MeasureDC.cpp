/*
 * Gives layout a device-free way to measure text and a way to record drawing as text lines.
 * ColourHex turns a stored colour into "#RRGGBB". CodePoints counts UTF-8 characters, and
 * FixedExtent turns that count and a font height into a size. CMeasureDC uses that size both for
 * GetTextExtent and to cut text to a width by counting characters. CRecordDC inherits that
 * measuring and turns each drawing call, and each note, into one line of m_calls, often with the
 * pen, brush or text state current at the time of the call.
 */
#include "page/MeasureDC.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Colours are 0x00BBGGRR, so the low byte is printed first: PageRGB(255, 0, 0) is 0xFF and prints
// "#FF0000". Eight bytes hold the seven characters and the terminator.
std::string ColourHex(uint32_t colour)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
    return buf;
}

namespace {
// A byte starts a character unless its top two bits are 10, so each multi-byte sequence counts
// once: a two-byte accented letter counts 1. Stray continuation bytes count 0.
int CodePoints(const std::string& text)
{
    int n = 0;
    for (unsigned char c : text)
        if ((c & 0xc0) != 0x80)
            ++n;
    return n;
}

std::string R(const CPageRect& r)
{
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
}
std::string P(CPagePoint p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
} // namespace

// For height -12, h is 12 and advance is 6, so three characters measure 18 x 12. A zero height
// gives advance 0 and height 0.
CPageSize CMeasureDC::FixedExtent(int fontHeight, int chars)
{
    if (chars <= 0)
        return CPageSize {0, 0};
    int h = std::abs(fontHeight);
    int advance = (h + 1) / 2;
    return CPageSize {chars * advance, h > 0 ? h : 0};
}

CPageSize CMeasureDC::GetTextExtent(const std::string& text)
{
    CPageSize s = FixedExtent(GetFont().height, CodePoints(text));
    // FixedExtent gives height 0 for a non-empty text only when it counts no characters, for
    // example a text made only of continuation bytes. That text still gets height 1 under a font
    // of non-zero height.
    if (s.cy == 0 && !text.empty() && GetFont().height != 0)
        s.cy = 1;
    return s;
}

std::string CMeasureDC::FitText(std::string text, int avail, bool& shortened)
{
    shortened = false;
    const int chars = CodePoints(text);
    // Under a zero-height font every width is 0, so the rest of this method runs only when avail
    // is negative there.
    if (GetTextExtent(text).cx <= avail)
        return text;
    // Too wide: something goes unless there is nothing to take (an empty
    // text and a negative room). Keep the most characters that fit; none
    // when even an empty text does not fit, else at least the bytes before
    // the first character.
    shortened = !text.empty();
    const int advance = FixedExtent(GetFont().height, 1).cx;
    if (avail < 0) {
        text.clear();
        return text;
    }
    // keep is at most chars - 1, so at least one character goes. For height -12 (advance 6),
    // "abcdef" (36 wide) in 20 keeps min(5, 20 / 6) = 3, giving "abc" at 18.
    const int keep = advance > 0 ? std::min(chars - 1, avail / advance) : chars - 1;
    // Cut before the first byte of character number keep + 1.
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80 && seen++ == keep) {
            text.resize(i);
            break;
        }
    return text;
}

void CRecordDC::TextOut(int x, int y, const std::string& text)
{
    // The line carries the colour, alignment, escapement and font height in effect when the call
    // is made, so later state changes do not alter it.
    Add("TextOut " + std::to_string(x) + " " + std::to_string(y) + " " + ColourHex(GetTextColor()) + " align " +
        std::to_string(GetTextAlign()) + " esc " + std::to_string(GetFont().escapement) + " h " + std::to_string(GetFont().height) + " " + text);
}
void CRecordDC::FillSolidRect(const CPageRect& rect, uint32_t colour) { Add("FillSolidRect " + R(rect) + " " + ColourHex(colour)); }
void CRecordDC::OutlineRect(const CPageRect& rect) { Add("OutlineRect " + R(rect) + " " + ColourHex(GetPen().colour)); }
void CRecordDC::Rectangle(const CPageRect& rect) { Add("Rectangle " + R(rect)); }
void CRecordDC::RoundRect(const CPageRect& rect, int w, int h)
{
    // A hollow brush is written as "hollow" instead of its colour, which a hollow brush leaves
    // unused.
    Add("RoundRect " + R(rect) + " " + std::to_string(w) + " " + std::to_string(h) + " " + ColourHex(GetPen().colour) +
        " " + (GetBrush().hollow ? std::string("hollow") : ColourHex(GetBrush().colour)));
}
void CRecordDC::Ellipse(const CPageRect& rect) { Add("Ellipse " + R(rect) + " " + ColourHex(GetPen().colour)); }
void CRecordDC::Pie(const CPageRect& box, CPagePoint s, CPagePoint e) { Add("Pie " + R(box) + " " + P(s) + " " + P(e)); }
void CRecordDC::Arc(const CPageRect& box, CPagePoint s, CPagePoint e) { Add("Arc " + R(box) + " " + P(s) + " " + P(e)); }
void CRecordDC::Polygon(const std::vector<CPagePoint>& points)
{
    std::string line = "Polygon";
    for (const CPagePoint& p : points)
        line += " " + P(p);
    Add(line);
}
void CRecordDC::Polyline(const std::vector<CPagePoint>& points)
{
    std::string line = "Polyline";
    for (const CPagePoint& p : points)
        line += " " + P(p);
    // The points come first and the pen colour last. An empty list gives "Polyline #RRGGBB".
    Add(line + " " + ColourHex(GetPen().colour));
}
void CRecordDC::MoveTo(int x, int y) { Add("MoveTo " + std::to_string(x) + " " + std::to_string(y)); }
void CRecordDC::LineTo(int x, int y)
{
    Add("LineTo " + std::to_string(x) + " " + std::to_string(y) + " " + ColourHex(GetPen().colour));
}
void CRecordDC::DrawImage(const CPageRect& rect, const IPageImage& image, bool transparent)
{
    Add("DrawImage " + R(rect) + " " + std::to_string(image.Width()) + "x" + std::to_string(image.Height()) +
        (transparent ? " transparent" : ""));
}
// A note is recorded in the same list as the drawing calls, so its position shows where it was
// made among them.
void CRecordDC::Note(const std::string& text) { Add("# " + text); }
