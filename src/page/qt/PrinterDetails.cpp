/*
 * Supplies a page's paper size, printable area and printable offset, read from the default printer
 * through Qt or taken from fixed defaults. They are kept in twips and divided by the current
 * divisor when handed out. ReadPrinterMetrics fills and caches one block per orientation and
 * selects it, so it must run before the getters; PageSetup must run before Sheet, Paper, Printable
 * or GetDrawRects. Every query to Qt's printer classes is first gated by a time-limited CUPS
 * request, whose outcome is kept for the whole process in one atomic flag.
 */
#include "page/qt/PrinterDetails.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

#include "foundation/Log.h"

#include <cups/cups.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <string>

namespace {

// Long enough for a print server on another machine, short enough that
// nobody waits on one that is gone.
constexpr double kPrintServerSeconds = 2.0;

// What the last question to the print server found: -1 not asked yet,
// 0 no answer, 1 answered.
std::atomic<int> g_printServerAnswered {-1};

} // namespace

CPrinterBlock CPrinterDetails::DefaultBlock(bool landscape)
{
    CPrinterBlock b;
    if (landscape) {
        b.paper = CPageSize {16780, 11890};
        b.printable = CPageSize {16060, 11510};
        // Offsets are measured on the y-up page, so a printable area starting below the paper's
        // top edge has a negative y.
        b.offset = CPagePoint {620, -190};
    } else {
        b.paper = CPageSize {11890, 16780};
        b.printable = CPageSize {11510, 16060};
        b.offset = CPagePoint {190, -50};
    }
    b.computed = true;
    return b;
}

CPrinterDetails::CPrinterDetails()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = QGuiApplication::primaryScreen())
            m_screen = CPageSize {s->size().width(), s->size().height()};
}

bool CPrinterDetails::ReadPrinterMetrics(bool landscape, bool refresh)
{
    // Clearing both blocks means the other orientation is asked again when it is next selected.
    if (refresh)
        m_landscape.computed = m_portrait.computed = false;
    // The orientation becomes current even when asking fails, so the getters then read the
    // defaults stored below.
    m_bLandscape = landscape;
    CPrinterBlock& b = landscape ? m_landscape : m_portrait;
    if (b.computed)
        return true;
    CPrinterBlock asked;
    if (AskPrinter(landscape, asked)) {
        b = asked;
        b.computed = true;
        return true;
    }
    // The defaults come back with computed set, so a failed printer is not asked again for this
    // orientation until a refresh, yet the call still reports false.
    b = DefaultBlock(landscape);
    return false;
}

bool CPrinterDetails::AskPrinter(bool landscape, CPrinterBlock& block)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    if (!PrintServerAnswers())
        return false;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return BlockFromLayout(printer.pageLayout(), block);
}

bool CPrinterDetails::BlockFromLayout(const QPageLayout& layout, CPrinterBlock& block)
{
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    if (full.isEmpty() || paint.isEmpty())
        return false;
    // Twenty twips per point, rounded: 72 points give 1440 twips.
    auto tw = [](double points) { return static_cast<int>(std::lround(points * 20)); };
    block.paper = CPageSize {tw(full.width()), tw(full.height())};
    block.printable = CPageSize {tw(paint.width()), tw(paint.height())};
    // Qt's y grows downward and the page's upward, hence the sign: a paint rectangle 10 points
    // below the paper's top gives offset.y = -200.
    block.offset = CPagePoint {tw(paint.left() - full.left()), -tw(paint.top() - full.top())};
    return true;
}

CPageSize CPrinterDetails::GetPaperSize() const
{
    const CPrinterBlock& b = Current();
    // Integer division truncates: 11890 twips at divisor 10 give 1189.
    return CPageSize {b.paper.cx / m_iDivisor, b.paper.cy / m_iDivisor};
}

CPageSize CPrinterDetails::GetPrintableSize() const
{
    const CPrinterBlock& b = Current();
    return CPageSize {b.printable.cx / m_iDivisor, b.printable.cy / m_iDivisor};
}

CPagePoint CPrinterDetails::GetPrintableOffset() const
{
    const CPrinterBlock& b = Current();
    return CPagePoint {b.offset.x / m_iDivisor, b.offset.y / m_iDivisor};
}

int CPrinterDetails::SheetBorder(double dpi) const
{
    if (dpi <= 0)
        dpi = 96;
    // At D = 10 and 96 dpi: 432 / 10 = 43 hundredths of a millimetre, 1.625 pixels, rounded to 2,
    // then 2 * 1440 / 96 = 30 twips.
    const int hundredthsMm = 432 / m_iDivisor;
    const long pixels = std::lround(hundredthsMm / 100.0 / 25.4 * dpi);
    return static_cast<int>(pixels * 1440 / dpi);
}

void CPrinterDetails::PageSetup(int border)
{
    const CPageSize paper = GetPaperSize(), printable = GetPrintableSize();
    const CPagePoint offset = GetPrintableOffset();
    // The sheet runs from y = 0 downward; the paper sits half a border in from its top-left. With
    // border 30 and paper height 1678, the sheet bottom is -1708 and the paper spans -15 to -1693.
    m_rcSheet = CPageRect(0, 0, paper.cx + border, -(paper.cy + border));
    m_rcPaper.left = border / 2;
    m_rcPaper.top = -(border / 2);
    m_rcPaper.right = m_rcPaper.left + paper.cx;
    m_rcPaper.bottom = m_rcPaper.top - paper.cy;
    m_rcPrintable.left = m_rcPaper.left + offset.x;
    m_rcPrintable.top = m_rcPaper.top + offset.y;
    m_rcPrintable.right = m_rcPrintable.left + printable.cx;
    m_rcPrintable.bottom = m_rcPrintable.top - printable.cy;
}

void CPrinterDetails::GetDrawRects(CPageRect& paper, CPageRect& printArea, bool pdfMode) const
{
    paper = m_rcPaper;
    printArea = m_rcPrintable;
    paper.Offset(-m_rcPrintable.left, -m_rcPrintable.top);
    printArea.Offset(-m_rcPrintable.left, -m_rcPrintable.top);
    if (pdfMode) {
        // With a printable left offset of 62, paper.left is -62 here, so the paper moves to 0 and
        // the printable area to 62.
        if (paper.left < 0) {
            printArea.left = -paper.left;
            paper.left = 0;
        }
        if (paper.top > 0) {
            printArea.top -= paper.top;
            paper.top = 0;
        }
    }
}

bool CPrinterDetails::PrinterExists(const std::string& name)
{
    if (name.empty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !PrintServerAnswers())
        return false;
    return !QPrinterInfo::printerInfo(QString::fromStdString(name)).isNull();
}

CPrinterDetails::PrintServer CPrinterDetails::AskPrintServer(const std::string& server, int port, double seconds)
{
    const auto start = std::chrono::steady_clock::now();
    // One attempt with the limit in milliseconds: 2.0 seconds give 2000.
    http_t* http = httpConnect2(server.c_str(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                static_cast<int>(seconds * 1000), nullptr);
    if (!http) {
        // A connection that was let wait until the limit is a server Qt
        // would wait on as well.
        const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        // At the 2-second limit, a failure after at least 1.8 seconds counts as Silent, while an
        // earlier failure counts as a refusal.
        return waited.count() >= seconds * 0.9 ? PrintServer::Silent : PrintServer::Unreachable;
    }
    // A reply that does not come within the limit ends the wait.
    httpSetTimeout(http, seconds, [](http_t*, void*) { return 0; }, nullptr);
    // Any reply will do: "no default printer", or a refusal of the request.
    ipp_t* response = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    PrintServer state = PrintServer::Answers;
    // Without a response, a timeout means Silent and a connection with no HTTP status means
    // Unreachable; any other error status still counts as an answer.
    if (!response) {
        if (httpError(http) == ETIMEDOUT)
            state = PrintServer::Silent;
        else if (httpGetStatus(http) <= 0)
            state = PrintServer::Unreachable;  // the connection dropped at once
    }
    ippDelete(response);
    httpClose(http);
    return state;
}

CPrinterDetails::PrintServer CPrinterDetails::CheckPrintServer(std::string* serverName)
{
    const std::string server = cupsServer();
    if (serverName)
        *serverName = server;
    const PrintServer state = AskPrintServer(server, ippPort(), kPrintServerSeconds);
    // The flag is set before logging, and each later CheckPrintServer call overwrites it.
    g_printServerAnswered = state == PrintServer::Answers ? 1 : 0;
    if (state != PrintServer::Answers)
        CLog::Instance().Write("LOG: The print server %s %s: pages are laid out on default paper\n", server.c_str(),
                               state == PrintServer::Silent ? "does not answer" : "cannot be reached");
    return state;
}

bool CPrinterDetails::PrintServerAnswers()
{
    // Only the first call asks the server; later calls just read the remembered answer.
    if (g_printServerAnswered < 0)
        CheckPrintServer();
    return g_printServerAnswered == 1;
}
