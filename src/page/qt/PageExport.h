#pragma once

// A page on paper and on disk: PDF (vector, one page, A4 at 600 dpi in the
// layout's orientation), SVG, and pictures in every format of the image
// layer. The caller's draw function builds and draws the page into the
// context it is given, in the paper and printable rectangles and at the
// divisor it is given, as the window does for its own page.

#include "page/qt/PrinterDetails.h"
#include "page/PlannerDC.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <string>

class QGuiApplication;

namespace pageexport {

using DrawHere = std::function<void(CPlannerDC& dc, const CPageRect& paper, const CPageRect& printArea, int divisor)>;

// A4 in twips (210 x 297 mm).
inline constexpr int kA4ShortTwips = 11906;
inline constexpr int kA4LongTwips = 16838;
inline constexpr int kPdfDpi = 600;

// The rectangles of a PDF page at D = 1: the A4 sheet with the default
// printer's margins, the printable corner at (0, 0).
void PdfRects(bool landscape, CPageRect& paper, CPageRect& printArea);

// Renders one PDF page. False (and the reason) when Qt's writer fails.
bool RenderPdf(bool landscape, const std::string& title, const DrawHere& draw, QByteArray& out, std::string& error);

// Prints one page on a printer of that name (Save as PDF through a PDF print
// queue named by the PdfPrinter setting): A4 at 600 dpi in the orientation
// given, short-edge duplex where the queue offers it, laid out in the
// queue's own printable area. False and the reason when no such printer is
// installed or the job fails.
bool PrintToPrinter(const std::string& printerName, bool landscape, const std::string& title, const DrawHere& draw,
                    std::string& error);

// The picture of the printable area at D = 10 and dpi dots per inch, on
// white paper.
QImage RenderPicture(CPrinterDetails& printer, int dpi, const DrawHere& draw);

// The same area as SVG.
bool RenderSvg(CPrinterDetails& printer, int dpi, const std::string& title, const DrawHere& draw, QByteArray& out,
               std::string& error);

// Keeps a QGuiApplication for its lifetime, for drawing without a display
// (the offscreen platform unless QT_QPA_PLATFORM names another); uses the
// program's own when there is one. Fonts need it.
class CHeadlessGui
{
public:
    CHeadlessGui();
    ~CHeadlessGui();
    CHeadlessGui(const CHeadlessGui&) = delete;
    CHeadlessGui& operator=(const CHeadlessGui&) = delete;

private:
    QGuiApplication* m_pOwn = nullptr;
};

} // namespace pageexport
