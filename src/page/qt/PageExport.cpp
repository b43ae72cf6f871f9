/*
 * Draws one page through the caller's draw function onto a PDF in memory, a named printer, a
 * raster picture or an SVG in memory. Each route works out the paper and printable rectangles in
 * twips, wraps a QPainter in a CQtPlannerDC, calls draw with those rectangles and a divisor, and
 * flushes the context before the painter ends. PDF and printer pages are drawn at divisor 1.
 * Pictures and SVG set the printer details to divisor 10 and take their size from its printable
 * area. CHeadlessGui provides the QGuiApplication that font work needs when there is no display.
 */
#include "page/qt/PageExport.h"

#include "page/qt/QtPlannerDC.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSvgGenerator>

#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace pageexport {

void PdfRects(bool landscape, CPageRect& paper, CPageRect& printArea)
{
    // The page is laid out on the paper it is written on, inside the
    // default printer's margins.
    const CPrinterBlock d = CPrinterDetails::DefaultBlock(landscape);
    const int w = landscape ? kA4LongTwips : kA4ShortTwips;
    const int h = landscape ? kA4ShortTwips : kA4LongTwips;
    const int rightMargin = d.paper.cx - d.printable.cx - d.offset.x;
    const int bottomMargin = d.paper.cy - d.printable.cy + d.offset.y;
    const int pw = w - d.offset.x - rightMargin;
    const int ph = h + d.offset.y - bottomMargin;
    paper = CPageRect(-d.offset.x, -d.offset.y, -d.offset.x + w, -d.offset.y - h);
    printArea = CPageRect(0, 0, pw, -ph);
}

bool RenderPdf(bool landscape, const std::string& title, const DrawHere& draw, QByteArray& out, std::string& error)
{
    // QBuffer grows its array by each write's size only; room up front
    // saves copying the document over and over.
    out.reserve(4 << 20);
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfDpi);
    writer.setCreator("Tavora");
    writer.setTitle(QString::fromStdString(title));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer)) {
        error = "the PDF writer could not start a page";
        return false;
    }
    CPageRect paper, printArea;
    PdfRects(landscape, paper, printArea);
    CQtPlannerDC dc(painter, CPagePoint {paper.left, paper.top}, 1, kPdfDpi, kPdfDpi, true);
    draw(dc, paper, printArea, 1);
    // Flushed while the painter is still active, before end() closes the document.
    dc.Flush();
    if (!painter.end()) {
        error = "the PDF writer failed";
        return false;
    }
    return true;
}

bool PrintToPrinter(const std::string& printerName, bool landscape, const std::string& title, const DrawHere& draw,
                    std::string& error)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(printerName));
    if (info.isNull()) {
        error = "no printer named '" + printerName + "' is installed";
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setResolution(kPdfDpi);
    // Full-page mode puts the painter's origin at the sheet's corner rather than the printable
    // area's, which is why the rectangles below are shifted by the margins.
    printer.setFullPage(true);
    printer.setDocName(QString::fromStdString(title));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (info.supportedDuplexModes().contains(QPrinter::DuplexShortSide))
        printer.setDuplex(QPrinter::DuplexShortSide);
    // The queue's printable area on the A4 sheet, in twips.
    const QPageLayout layout = printer.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Point), paint = layout.paintRect(QPageLayout::Point);
    auto tw = [](double points) { return static_cast<int>(std::lround(points * 20)); };
    // ox and oy are the paint rectangle's left and top margins inside the sheet, at 20 twips a
    // point. An 18 pt left margin gives ox = 360, so the paper's left edge is at -360 and the
    // printable corner stays at (0, 0), as in PdfRects.
    const int ox = tw(paint.left() - full.left()), oy = tw(paint.top() - full.top());
    const CPageRect paper(-ox, oy, -ox + tw(full.width()), oy - tw(full.height()));
    const CPageRect printArea(0, 0, tw(paint.width()), -tw(paint.height()));
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = "printer '" + printerName + "' did not accept the job";
        return false;
    }
    const double dpi = printer.resolution();
    CQtPlannerDC dc(painter, CPagePoint {paper.left, paper.top}, 1, dpi, dpi, true);
    draw(dc, paper, printArea, 1);
    dc.Flush();
    if (!painter.end()) {
        error = "printing on '" + printerName + "' failed";
        return false;
    }
    return true;
}

namespace {
// The printable size times the divisor gives twips, and 1440 twips make an inch. At divisor 10 and
// 96 dpi, a width of 1190 becomes 1190 * 10 * 96 / 1440 = 793.3, so 793 pixels. A side never drops
// below 1.
QSize PictureSize(CPrinterDetails& printer, int dpi)
{
    const CPageSize p = printer.GetPrintableSize();
    const double s = printer.GetDivisor() * dpi / 1440.0;
    return QSize(std::max(1, static_cast<int>(std::lround(p.cx * s))), std::max(1, static_cast<int>(std::lround(p.cy * s))));
}
} // namespace

QImage RenderPicture(CPrinterDetails& printer, int dpi, const DrawHere& draw)
{
    // The divisor is set before PageSetup and GetDrawRects, so the rectangles come out at D = 10,
    // the divisor passed to draw.
    printer.SetDivisor(10);
    printer.PageSetup(0);
    CPageRect paper, printArea;
    printer.GetDrawRects(paper, printArea);
    QImage image(PictureSize(printer, dpi), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // 96 dpi gives 96 / 0.0254 = 3780 dots per metre.
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // A new QImage's pixels are not set, so the white paper goes down before any drawing.
    image.fill(Qt::white);
    QPainter painter(&image);
    CQtPlannerDC dc(painter, CPagePoint {0, 0}, 10, dpi, dpi);
    draw(dc, paper, printArea, 10);
    dc.Flush();
    painter.end();
    return image;
}

bool RenderSvg(CPrinterDetails& printer, int dpi, const std::string& title, const DrawHere& draw, QByteArray& out,
               std::string& error)
{
    printer.SetDivisor(10);
    printer.PageSetup(0);
    CPageRect paper, printArea;
    printer.GetDrawRects(paper, printArea);
    const QSize size = PictureSize(printer, dpi);
    out.reserve(4 << 20);
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(dpi);
    svg.setTitle(QString::fromStdString(title));
    QPainter painter;
    if (!painter.begin(&svg)) {
        error = "the SVG writer could not start";
        return false;
    }
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    CQtPlannerDC dc(painter, CPagePoint {0, 0}, 10, dpi, dpi);
    draw(dc, paper, printArea, 10);
    dc.Flush();
    painter.end();
    return true;
}

namespace {
// The handler that was in place before QuietHandler. Messages that are not dropped go to it, or to
// stderr when there was none.
QtMessageHandler g_previousHandler = nullptr;

// Qt's note that it made up a runtime folder is no news to a program that
// never shows a window; everything else Qt says is passed on.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}
} // namespace

CHeadlessGui::CHeadlessGui()
{
    if (QCoreApplication::instance())
        return;
    // Installed once per process. A second install would return QuietHandler itself as the
    // previous handler, and every passed-on message would call it again without end.
    static bool installed = false;
    if (!installed) {
        g_previousHandler = qInstallMessageHandler(QuietHandler);
        installed = true;
    }
    // Drawing needs fonts, not a screen.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static because QGuiApplication keeps referring to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "tavora";
    static char* argv[] = {name, nullptr};
    m_pOwn = new QGuiApplication(argc, argv);
    // Qt has set the C library to the user's locale; numbers keep the point.
    std::setlocale(LC_NUMERIC, "C");
}

CHeadlessGui::~CHeadlessGui() { delete m_pOwn; }

} // namespace pageexport
