/*
 * Shows one printed sheet in a scroll area at a zoom scaled to the screen, and sends the same
 * drawing to printers, print preview, PDF and image files. Page set-up reads the sheet from the
 * printer metrics, maps page units (y up) to window pixels with an isotropic transform, and sizes
 * the scroll bars from it. Painting copies a paper-sized cache image, which is rebuilt through
 * DrawCache and DrawHere only when Redraw has marked it stale. The zoom is a fixed percentage or a
 * fit-to-width or fit-to-height state, and a fit state is turned back into a percentage each time
 * the mapping is asked for. Printing sets the divisor to 1 and rereads the metrics, ending it
 * restores 10 and redraws, and m_iJob counts the jobs under way.
 */
#include "app/TextbmpView.h"

#include "dialogs/PromptService.h"
#include "foundation/Log.h"
#include "page/qt/PageExport.h"
#include "page/qt/PageImage.h"
#include "page/qt/QtPlannerDC.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPainter>
#include <QPaintEvent>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegion>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A resize that a page set-up sets off (a scroll bar appearing) is not a
// window resize of its own.
bool g_inResize = false;

// The display the zoom is measured against when no screen can be asked.
constexpr int kFallbackScreenW = 1024;
// FitZoom and PixelsPerUnit use this size whenever GetScreenSize reports a non-positive width or
// height.
constexpr int kFallbackScreenH = 768;

// The extensions Save as Image offers, in their order; only those the image
// layer can write make it into the filter.
const char* const kImageExtensions[] = {"bmp", "gif", "jpg", "png", "mng", "tga", "pcx", "wbmp",
                                        "wmf", "j2k", "jbg", "j2c", "pgx", "pnm", "ras"};

} // namespace

CTextbmpView::CTextbmpView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("TextbmpView"));
    setAccessibleName(QStringLiteral("Page"));
    viewport()->setObjectName(QStringLiteral("pageViewport"));
    viewport()->setAccessibleName(QStringLiteral("Page"));
    horizontalScrollBar()->setObjectName(QStringLiteral("horizontalScrollBar"));
    horizontalScrollBar()->setAccessibleName(QStringLiteral("Horizontal scroll bar"));
    verticalScrollBar()->setObjectName(QStringLiteral("verticalScrollBar"));
    verticalScrollBar()->setAccessibleName(QStringLiteral("Vertical scroll bar"));
    // The whole paper is drawn from the cache: nothing to erase first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // After a resize the timer ticks m_iCountdown down, so a fit state draws the page anew only
    // once the size has stopped changing.
    m_settle.setInterval(kSettleMs);
    m_settle.setTimerType(Qt::PreciseTimer);
    connect(&m_settle, &QTimer::timeout, this, &CTextbmpView::OnSettleTick);
    // IsLandscape() is the subclass's once it exists; the first page set-up
    // of a subclass reads the metrics again in its orientation.
    ReadPrinterMetrics(true, true);
    // Sizes the scroll bars and m_ptPaper from the metrics just read.
    PageSetup();
}

CTextbmpView::~CTextbmpView() = default;

// The base ignores kept and clears the whole cache area to white before each drawing, so every
// rebuild draws the full page.
void CTextbmpView::DrawCache(CQtPlannerDC& dc, const QRect& area, const CPageRect& paper, const CPageRect& printArea,
                             bool kept)
{
    (void)kept;
    dc.Painter().fillRect(area, Qt::white);
    DrawHere(dc, paper, printArea);
}

// Draws nothing here. The cache, PrintPage and ExportDraw all reach the page's contents only
// through this call.
void CTextbmpView::DrawHere(CPlannerDC& dc, const CPageRect& paper, const CPageRect& printArea)
{
    (void)dc;
    (void)paper;
    (void)printArea;
}

namespace {
// Made when first needed: making it asks the print server for its default printer.
QPrinter* g_applicationPrinter = nullptr;
} // namespace

// One printer shared by every view and created on first use. Orientation, target and file name set
// on it stay for later calls.
QPrinter& CTextbmpView::ApplicationPrinter()
{
    if (!g_applicationPrinter)
        g_applicationPrinter = new QPrinter(QPrinter::HighResolution);
    return *g_applicationPrinter;
}

// Builds a pipe-separated filter in kImageExtensions order, listing only writable formats. With
// only jpg and png writable it gives "Image Files (*.jpg, *.png)|*.jpg;*.png|All Files
// (*.*)|*.*||".
QString CTextbmpView::ImageFilter()
{
    QStringList shown, patterns;
    for (const char* ext : kImageExtensions)
        if (pageimage::FormatSupport(ext) == pageimage::Support::Writable) {
            shown << QStringLiteral("*.") + QLatin1String(ext);
            patterns << QStringLiteral("*.") + QLatin1String(ext);
        }
    return QStringLiteral("Image Files (%1)|%2|All Files (*.*)|*.*||")
        .arg(shown.join(QStringLiteral(", ")), patterns.join(QLatin1Char(';')));
}

// --- metrics, sheet and zoom

bool CTextbmpView::AskPrinter(bool landscape, CPrinterBlock& block)
{
    // Without an answer from the print server the page is not kept waiting
    // for one; a file chosen in the print dialog needs no server.
    if (!g_applicationPrinter && !PrintServerAnswers())
        return false;
    // Setting the orientation changes the shared printer itself, not a copy, so later prints see
    // it too.
    QPrinter& printer = ApplicationPrinter();
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A file chosen in the print dialog is a set-up of its own; otherwise
    // an installed printer is needed (Qt falls back to an unnamed PDF
    // target when there is none).
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // A PDF target with no file name has nowhere to write to.
        if (printer.outputFileName().isEmpty())
            return false;
    } else if (printer.printerName().isEmpty() || !PrintServerAnswers() ||
               QPrinterInfo::printerInfo(printer.printerName()).isNull()) {
        // The named printer must also be known to QPrinterInfo, which is asked only once the
        // server has answered.
        return false;
    }
    // The block is filled from the printer's page layout in the orientation just set.
    return BlockFromLayout(printer.pageLayout(), block);
}

// Rereads the metrics for the orientation, resizes the scroll bars and marks the cache stale.
void CTextbmpView::SetOrientation(bool landscape, bool refresh)
{
    ReadPrinterMetrics(landscape, refresh);
    PageSetup();
    Redraw(true);
}

// Turns a fit state into m_dZoom: the zoom at which the sheet's fitted side matches the window.
// Example: sheet 1000 by 1500 units, screen 1024 by 768, so base = min(1.024, 0.512) = 0.512.
// Fitting width into 512 pixels gives s = 0.512 and 100 %, which is then clamped to
// kMinZoom..kMaxZoom.
void CTextbmpView::FitZoom()
{
    if (m_iZoomState == ZOOM_FIXED)
        return;
    const QSize client = viewport()->size();
    // Page y grows upward, so a usable sheet has a negative Height. Negating it gives a positive
    // extent, and anything else is rejected below.
    const double sw = Sheet().Width(), sh = -Sheet().Height();
    // An empty window or a degenerate sheet keeps the previous m_dZoom.
    if (client.isEmpty() || sw <= 0 || sh <= 0)
        return;
    CPageSize screen = GetScreenSize();
    if (screen.cx <= 0 || screen.cy <= 0)
        screen = CPageSize {kFallbackScreenW, kFallbackScreenH};
    const double base = std::min(screen.cx / sw, screen.cy / sh);
    // The sheet fills the window along the fitted axis exactly, whichever
    // axis limits it at 100 %.
    const double s = m_iZoomState == ZOOM_FIT_WIDTH ? client.width() / sw : client.height() / sh;
    m_dZoom = std::clamp(100.0 * s / base, double(kMinZoom), double(kMaxZoom));
}

// Calls FitZoom first, so a fit state follows the window's current size on every mapping. Returns
// 0 for a degenerate sheet, and UpdateCache then declines to draw.
double CTextbmpView::PixelsPerUnit()
{
    FitZoom();
    const double sw = Sheet().Width(), sh = -Sheet().Height();
    if (sw <= 0 || sh <= 0)
        return 0;
    CPageSize screen = GetScreenSize();
    if (screen.cx <= 0 || screen.cy <= 0)
        screen = CPageSize {kFallbackScreenW, kFallbackScreenH};
    // Isotropic: at 100 % the sheet is as large as the screen in its
    // limiting direction.
    return std::min(screen.cx / sw, screen.cy / sh) * m_dZoom / 100.0;
}

// Window x = s·x + dx, window y = −s·y + dy. Example without the shift: s = 0.5 maps page point
// (200, −100) to pixel (100, 50).
QTransform CTextbmpView::PrepareMapping(bool shiftToPrintable)
{
    const double s = PixelsPerUnit();
    double dx = 0, dy = 0;
    if (shiftToPrintable) {
        dx = Printable().left * s;
        dy = -Printable().top * s;
    }
    return QTransform(s, 0, 0, -s, dx, dy);
}

// The sheet's size in pixels at the current zoom, rounded to whole pixels.
QSize CTextbmpView::SheetPixels()
{
    const double s = PixelsPerUnit();
    return QSize(static_cast<int>(std::lround(Sheet().Width() * s)),
                 static_cast<int>(std::lround(-Sheet().Height() * s)));
}

// The border is asked for at the window's logical dpi, or at 96 when the window reports none.
// m_ptPaper is the paper's top-left corner in unscrolled pixels.
void CTextbmpView::PageSetup()
{
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    CPrinterDetails::PageSetup(SheetBorder(dpi));
    const QTransform m = PrepareMapping(false);
    m_ptPaper = m.map(QPointF(Paper().left, Paper().top)).toPoint();
    const QSize sheet = SheetPixels();
    const QSize client = viewport()->size();
    auto setBar = [](QScrollBar* bar, int total, int client, bool none) {
        if (none) {
            bar->setRange(0, 0);
            return;
        }
        const int page = std::max(1, total / 10);
        bar->setRange(0, std::max(0, total - client));
        bar->setPageStep(page);
        bar->setSingleStep(std::max(1, page / 10));
    };
    // The fitted axis never scrolls: its bar is hidden and its range set to zero.
    setHorizontalScrollBarPolicy(m_iZoomState == ZOOM_FIT_WIDTH ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(m_iZoomState == ZOOM_FIT_HEIGHT ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setBar(horizontalScrollBar(), sheet.width(), client.width(), m_iZoomState == ZOOM_FIT_WIDTH);
    setBar(verticalScrollBar(), sheet.height(), client.height(), m_iZoomState == ZOOM_FIT_HEIGHT);
}

void CTextbmpView::SetFitHeight()
{
    // The state is set before PageSetup, because PageSetup reaches FitZoom through PixelsPerUnit
    // and reads it.
    m_iZoomState = ZOOM_FIT_HEIGHT;
    PageSetup();
    Redraw(true);
}

void CTextbmpView::SetFitWidth()
{
    m_iZoomState = ZOOM_FIT_WIDTH;
    PageSetup();
    Redraw(true);
}

// Only restores the values. The caller must run PageSetup and Redraw. An unknown state becomes
// fixed, and in a fit state the clamped percent is replaced by FitZoom on the next mapping.
void CTextbmpView::LoadZoom(int percent, int state)
{
    m_iZoomState = state == ZOOM_FIT_HEIGHT || state == ZOOM_FIT_WIDTH ? state : ZOOM_FIXED;
    m_dZoom = std::clamp(percent, kMinZoom, kMaxZoom);
}

// Choosing a percentage always leaves any fit state.
void CTextbmpView::SetZoomPercent(int percent)
{
    m_iZoomState = ZOOM_FIXED;
    m_dZoom = std::clamp(percent, kMinZoom, kMaxZoom);
    PageSetup();
    Redraw(true);
}

void CTextbmpView::GetDrawRects(CPageRect& paper, CPageRect& printArea) const
{
    // PDF mode makes the rectangles start from the paper's edge.
    CPrinterDetails::GetDrawRects(paper, printArea, m_bPdfMode);
}

// Window points are relative to the visible part, so the scroll offsets are added before
// inverting. Example: s = 0.5, no shift, scroll (0, 100), point (50, 20) gives content (50, 120)
// and page (100, −240). A zero scale cannot be inverted and yields the default point.
CPagePoint CTextbmpView::WindowToPage(QPoint point)
{
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    bool invertible = false;
    const QTransform back = PrepareMapping(true).inverted(&invertible);
    if (!invertible)
        return CPagePoint {};
    const QPointF p = back.map(QPointF(point) + scroll);
    return CPagePoint {static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))};
}

QPoint CTextbmpView::PageToWindow(CPagePoint point)
{
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QPointF p = PrepareMapping(true).map(QPointF(point.x, point.y)) - scroll;
    return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
}

CPageRect CTextbmpView::WindowToPage(const QRect& rect)
{
    const CPagePoint a = WindowToPage(rect.topLeft());
    // Uses left + width and top + height (the exclusive edge), not QRect's inclusive bottom-right.
    // The result is normalised because y flips.
    const CPagePoint b = WindowToPage(QPoint(rect.left() + rect.width(), rect.top() + rect.height()));
    return CPageRect(a.x, a.y, b.x, b.y).Normalized();
}

QRect CTextbmpView::PageToWindow(const CPageRect& rect)
{
    const QPoint a = PageToWindow(CPagePoint {rect.left, rect.top});
    const QPoint b = PageToWindow(CPagePoint {rect.right, rect.bottom});
    // Takes minima and absolute differences, because the flipped y makes the mapped corners come
    // out in either order.
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
}

void CTextbmpView::Redraw(bool erase)
{
    (void)erase;  // the paint covers the whole window either way
    // Only marks the cache. The rebuild happens in the next paint through UpdateCache.
    m_cache.MarkStale(true);
    m_cache.SetResizePending(true);
    viewport()->update();
}

// --- painting

bool CTextbmpView::UpdateCache()
{
    // Returns true at once when the cache is fresh. It returns false, leaving the cache stale so a
    // later paint retries, when the window is empty, the scale is zero or no surface could be
    // made.
    if (!m_cache.IsStale())
        return true;
    const QRect client = viewport()->rect();
    if (client.isEmpty())
        return false;
    const double s = PixelsPerUnit();
    if (s <= 0)
        return false;
    // The cache is exactly the paper, in pixels at the current scale. Resize reports whether the
    // surface had to be remade at this size and CacheRatio.
    const int w = static_cast<int>(std::lround(std::abs(Paper().Width()) * s));
    const int h = static_cast<int>(std::lround(std::abs(Paper().Height()) * s));
    const bool hadSurface = !m_cache.Surface().isNull();
    const bool resized = m_cache.Resize(w, h, CacheRatio());
    m_rcCacheClient = client;
    QImage& surface = m_cache.Surface();
    if (surface.isNull())
        return false;
    QPainter painter(&surface);
    CPageRect paper, printArea;
    GetDrawRects(paper, printArea);
    const int D = GetDivisor();
    // The DC's dpi comes from the scale, 1440 and the divisor. Example: s = 0.5 and D = 10 give
    // 72.
    const double dpi = s * 1440.0 / D;
    {
        // The cache's pixel (0, 0) is the paper's top-left corner.
        CQtPlannerDC dc(painter, CPagePoint {paper.left, paper.top}, D, dpi, dpi);
        // kept is true only after an earlier build on the same surface with the same divisor, so a
        // subclass may redraw just what changed.
        const bool kept = hadSurface && !resized && m_iCacheBuilds > 0 && m_iLastBuildDivisor == D;
        DrawCache(dc, QRect(0, 0, w, h), paper, printArea, kept);
        dc.Flush();
    }
    painter.end();
    m_cache.MarkStale(false);
    m_cache.SetResizePending(false);
    // These counts decide kept on the next build.
    ++m_iCacheBuilds;
    m_iLastBuildDivisor = D;
    return true;
}

// Walks up to the nearest MDI sub-window. The view counts as hidden when a different sub-window of
// the same area is active and maximised. Outside an MDI area it never counts as hidden.
bool CTextbmpView::IsHiddenBehindMaximised() const
{
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            QMdiArea* area = sub->mdiArea();
            QMdiSubWindow* active = area != nullptr ? area->activeSubWindow() : nullptr;
            return active != nullptr && active != sub && active->isMaximized();
        }
    return false;
}

void CTextbmpView::paintEvent(QPaintEvent* event)
{
    const QRect client = viewport()->rect();
    // An empty window draws nothing; a window behind a maximised one neither.
    if (client.isEmpty() || IsHiddenBehindMaximised())
        return;
    // While a job runs the divisor is 1, so the screen cache is left as it is.
    if (!IsPrinting()) {
        // A window that changed its density or, settled, its size in a fit
        // state (a tab that was resized while hidden) draws the page anew.
        if (m_cache.Width() > 0 && m_cache.Ratio() != CacheRatio())
            m_cache.SetResizePending(true);
        // A countdown of zero means the settle timer has finished.
        if (m_iCountdown == 0 && m_iZoomState != ZOOM_FIXED && client != m_rcCacheClient)
            m_cache.SetResizePending(true);
        UpdateCache();
    }
    QPainter painter(viewport());
    const QTransform m = PrepareMapping(false);
    m_ptPaper = m.map(QPointF(Paper().left, Paper().top)).toPoint();
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The paper in window pixels, shifted by the scroll position. keep is where the cache image
    // overlaps it, and the desk grey fills the rest of the damaged area.
    const QRectF paperF = QRectF(m.map(QPointF(Paper().left, Paper().top)), m.map(QPointF(Paper().right, Paper().bottom)))
                              .normalized()
                              .translated(-scroll);
    const QRect cacheRect(m_ptPaper - scroll, QSize(std::max(0, m_cache.Width()), std::max(0, m_cache.Height())));
    const QRect keep = m_cache.Surface().isNull() ? QRect() : cacheRect & paperF.toAlignedRect();
    // The desk: everything but the paper.
    const QRegion desk = QRegion(event->rect()) - QRegion(keep);
    for (const QRect& r : desk)
        painter.fillRect(r, QColor(128, 128, 128));
    // The 4-pixel pen is centred on the paper's edge, so 2 pixels of outline stay visible outside
    // the image.
    painter.setPen(QPen(QColor(64, 64, 64), 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(paperF);
    // The copy covers the outline's inner half.
    if (!m_cache.Surface().isNull()) {
        painter.drawImage(cacheRect.topLeft(), m_cache.Surface());
        // Runs after each paint that copied a cache image, whichever view painted.
        if (PaintedHook()) {
            // Called from a copy: a hook may replace itself.
            const std::function<void()> hook = PaintedHook();
            hook();
        }
    }
}

std::function<void()>& CTextbmpView::PaintedHook()
{
    // A function-local static: one hook shared by every view.
    static std::function<void()> hook;
    return hook;
}

void CTextbmpView::SetPaintedHook(std::function<void()> hook)
{
    PaintedHook() = std::move(hook);
}

void CTextbmpView::resizeEvent(QResizeEvent* event)
{
    // g_inResize stops the nested resize events, which PageSetup's scroll bar changes can set off,
    // from starting the loop again.
    QAbstractScrollArea::resizeEvent(event);
    if (g_inResize)
        return;
    g_inResize = true;
    // A scroll bar that comes or goes changes the window once more.
    for (int i = 0; i < 3; ++i) {
        const QSize before = viewport()->size();
        PageSetup();
        if (viewport()->size() == before)
            break;
    }
    g_inResize = false;
    // Every resize restarts the full countdown.
    m_iCountdown = kSettleTicks;
    m_settle.start();
}

void CTextbmpView::OnSettleTick()
{
    // Ticks until the countdown reaches zero. Example: a countdown of 3 returns on two ticks and
    // checks on the third, and a countdown already at 0 checks at once.
    if (m_iCountdown > 0 && --m_iCountdown > 0)
        return;
    m_settle.stop();
    SettleCheck();
}

void CTextbmpView::SettleCheck()
{
    if (IsHiddenBehindMaximised())
        return;
    // Only a fit state changes scale with the window, so only then is a new drawing requested. A
    // fixed zoom just clears the pending flag.
    if (m_iZoomState != ZOOM_FIXED && viewport()->rect().normalized() != m_rcCacheClient) {
        m_cache.SetResizePending(true);
        viewport()->update();
    } else {
        m_cache.SetResizePending(false);
    }
}

void CTextbmpView::scrollContentsBy(int dx, int dy)
{
    (void)dx;
    (void)dy;
    // Nothing is moved pixel by pixel. paintEvent places the paper from the bars' values, so the
    // whole viewport is repainted.
    viewport()->update();
}

// Page mode moves one page step against the wheel's sign, and lines accumulate in remainder in
// units of 120. Example: 3 lines, delta 120 give −360, so −3 lines. Deltas of 20 give −60 and then
// −120, so nothing, then −1 line. The result is capped at one page.
int CTextbmpView::WheelDisplacement(int delta, int lines, bool pageScroll, int lineStep, int pageStep, int& remainder)
{
    if (pageScroll) {
        remainder = 0;
        return delta > 0 ? -pageStep : delta < 0 ? pageStep : 0;
    }
    const int step = -delta * lines;
    // A turn the other way forgets what was left of the last one.
    if ((remainder > 0 && step < 0) || (remainder < 0 && step > 0))
        remainder = 0;
    remainder += step;
    // Fine-grained wheels and touch pads send parts of a notch: whole lines
    // are scrolled as they add up.
    const int n = remainder / 120;
    remainder -= n * 120;
    return std::clamp(n * lineStep, -pageStep, pageStep);
}

void CTextbmpView::wheelEvent(QWheelEvent* event)
{
    // The vertical bar is preferred. The horizontal bar is used only when the vertical one cannot
    // move, and with neither the event is ignored and left to the parent.
    QScrollBar* bar = nullptr;
    if (verticalScrollBar()->isEnabled() && verticalScrollBar()->maximum() > 0)
        bar = verticalScrollBar();
    else if (horizontalScrollBar()->isEnabled() && horizontalScrollBar()->maximum() > 0)
        bar = horizontalScrollBar();
    if (bar == nullptr) {
        event->ignore();
        return;
    }
    const QPoint angle = event->angleDelta();
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    // A non-positive system setting falls back to 3 lines per notch.
    int lines = QGuiApplication::styleHints()->wheelScrollLines();
    if (lines <= 0)
        lines = 3;
    const int d = WheelDisplacement(delta, lines, WheelScrollsPages(), bar->singleStep(), bar->pageStep(), m_iWheelRemainder);
    if (d != 0) {
        bar->setValue(bar->value() + d);
        // Repaints at once, not later, so scrolling follows the wheel.
        viewport()->repaint();
    }
    event->accept();
}

// --- printing

bool CTextbmpView::OnPreparePrinting(QPrinter& printer, bool showDialog)
{
    // Returns false only when the dialog is cancelled. m_fnPrintDialog, when set, takes the place
    // of QPrintDialog.
    if (showDialog) {
        bool accepted = false;
        if (m_fnPrintDialog) {
            accepted = m_fnPrintDialog(printer);
        } else {
            QPrintDialog dialog(&printer, this);
            dialog.setObjectName(QStringLiteral("PrintDialog"));
            dialog.setAccessibleName(QStringLiteral("Print"));
            accepted = dialog.exec() == QDialog::Accepted;
        }
        if (!accepted)
            return false;
    }
    // The PDF printer lays the page out from the paper's edge.
    m_bPdfMode = printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty() &&
                 printer.printerName() == PdfPrinterName();
    return true;
}

void CTextbmpView::OnBeginPrinting()
{
    // Printing draws at divisor 1 with metrics reread in the subclass's orientation.
    SetDivisor(1);
    ReadPrinterMetrics(IsLandscape(), true);
    PageSetup();
}

void CTextbmpView::OnEndPrinting()
{
    // Back to the screen's divisor 10. The redraw is needed because the scale and metrics changed
    // for the job.
    m_bPdfMode = false;
    SetDivisor(10);
    ReadPrinterMetrics(IsLandscape(), true);
    PageSetup();
    Redraw(true);
}

void CTextbmpView::OnEndPrintPreview()
{
    // Ends the preview like a print, then rereads the metrics and sets the page up once more.
    OnEndPrinting();
    SetDivisor(10);
    ReadPrinterMetrics(IsLandscape(), true);
    PageSetup();
}

void CTextbmpView::PrintPage(QPainter& painter, double dpiX, double dpiY)
{
    CPageRect paper, printArea;
    GetDrawRects(paper, printArea);
    // Twips, y up, the printable corner at the device's origin.
    CQtPlannerDC dc(painter, CPagePoint {0, 0}, GetDivisor(), dpiX, dpiY, true);
    DrawHere(dc, paper, printArea);
    dc.Flush();
}

void CTextbmpView::ReportFailure(QWidget* parent, const QString& text)
{
    // Logs the text, then shows it in a message box whose answer is not used.
    CLog::Instance().Write("Error: %s\n", text.toUtf8().constData());
    (void)prompt::CPromptService::Instance().Message(parent, text, prompt::Buttons::Ok, prompt::Icon::Error);
}

// True only when the server check reports it silent. It then reports the failure, naming that
// server. Any other state lets the caller go on.
bool CTextbmpView::PrintServerSilent(QWidget* parent, const QString& what)
{
    std::string server;
    if (CheckPrintServer(&server) != PrintServer::Silent)
        return false;
    ReportFailure(parent,
                  QStringLiteral("%1: the print server %2 does not answer.").arg(what, QString::fromStdString(server)));
    return true;
}

// Order matters: server check, print dialog, begin (divisor 1), draw, end (divisor 10 and redraw).
// OnEndPrinting runs whether or not the job succeeded.
bool CTextbmpView::Print(bool showDialog)
{
    if (PrintServerSilent(this, QStringLiteral("The page cannot be printed now")))
        return false;
    QPrinter& printer = ApplicationPrinter();
    printer.setDocName(DocumentTitle());
    if (!OnPreparePrinting(printer, showDialog))
        return false;
    ++m_iJob;
    OnBeginPrinting();
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    // Qt's stand-in target without a printer has nowhere to write to; a
    // job started on it would fail and leave the printer marked busy.
    bool ok = printer.outputFormat() == QPrinter::NativeFormat || toFile;
    if (ok) {
        QPainter painter;
        // begin() starts the job. When it fails but leaves the printer active, the job is aborted.
        ok = painter.begin(&printer);
        if (ok) {
            PrintPage(painter, printer.logicalDpiX(), printer.logicalDpiY());
            ok = painter.end();
        } else if (printer.printerState() == QPrinter::Active) {
            printer.abort();
        }
    }
    // Read before OnEndPrinting, for the message.
    const QString target = toFile ? printer.outputFileName() : printer.printerName();
    --m_iJob;
    OnEndPrinting();
    if (!ok) {
        // Tells "no printer installed" apart from a printer that refused the job. A file target
        // always gets the second message.
        if (!toFile && QPrinterInfo::availablePrinters().isEmpty())
            ReportFailure(this, QStringLiteral("The page could not be printed: no printer is installed."));
        else
            ReportFailure(this,
                          QStringLiteral("The page could not be printed on '%1': the printer did not accept the job.")
                              .arg(target));
    }
    return ok;
}

bool CTextbmpView::PrintPreview()
{
    if (PrintServerSilent(this, QStringLiteral("The print preview cannot be shown now")))
        return false;
    // Divisor 1 and fresh metrics before the dialog opens. OnEndPrintPreview restores both when it
    // closes.
    SetDivisor(1);
    ReadPrinterMetrics(IsLandscape(), true);
    QPrinter& printer = ApplicationPrinter();
    printer.setDocName(DocumentTitle());
    ++m_iJob;
    {
        QPrintPreviewDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("PrintPreviewDialog"));
        dialog.setAccessibleName(QStringLiteral("Print Preview"));
        dialog.setWindowTitle(QStringLiteral("Print Preview"));
        // Each paint of the preview reads the metrics afresh: the preview's
        // own page set-up may have changed them.
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
            OnBeginPrinting();
            QPainter painter(p);
            if (painter.isActive())
                PrintPage(painter, p->logicalDpiX(), p->logicalDpiY());
        });
        // m_fnPreview, when set, runs the dialog instead of exec().
        if (m_fnPreview)
            m_fnPreview(dialog);
        else
            dialog.exec();
    }
    --m_iJob;
    OnEndPrintPreview();
    return true;
}

// Adapts DrawHere to the export call's signature, ignoring its last argument. The lambda captures
// this, so it must not outlive the view.
std::function<void(CPlannerDC&, const CPageRect&, const CPageRect&, int)> CTextbmpView::ExportDraw()
{
    return [this](CPlannerDC& dc, const CPageRect& paper, const CPageRect& printArea, int) {
        DrawHere(dc, paper, printArea);
    };
}

bool CTextbmpView::SaveAsPdf()
{
    // Set before either path, so the page is laid out from the paper's edge. OnEndPrinting clears
    // it again, and a cancelled file choice clears it here.
    m_bPdfMode = true;
    const QString printerName = PdfPrinterName();
    const std::string title = DocumentTitle().toStdString();
    std::string error;
    bool ok = false;
    // Goes to the print queue named PdfPrinterName when it exists, otherwise renders with Qt and
    // writes the file itself.
    if (CPrinterDetails::PrinterExists(printerName.toStdString())) {
        ++m_iJob;
        OnBeginPrinting();
        ok = pageexport::PrintToPrinter(printerName.toStdString(), IsLandscape(), title, ExportDraw(), error);
        --m_iJob;
        OnEndPrinting();
    } else {
        // No such print queue: Qt's own PDF writer into a file of the user's.
        QString start = ExportFolder();
        if (!start.isEmpty() && !start.endsWith(QLatin1Char('/')))
            start += QLatin1Char('/');
        start += DocumentTitle() + QStringLiteral(".pdf");
        const std::optional<QString> chosen = prompt::CPromptService::Instance().SaveFile(
            this, QStringLiteral("Save as PDF"), start, prompt::QtFilter(QStringLiteral("PDF Files (*.pdf)|*.pdf||")),
            QStringLiteral("pdf"), true);
        if (!chosen || chosen->isEmpty()) {
            m_bPdfMode = false;
            return false;
        }
        std::string path = chosen->toStdString();
        // A name without an extension gets ".pdf".
        if (pageimage::Extension(path).empty())
            path += ".pdf";
        ++m_iJob;
        OnBeginPrinting();
        QByteArray bytes;
        ok = pageexport::RenderPdf(IsLandscape(), title, ExportDraw(), bytes, error);
        // Only a render failure gets the path in front of its error text.
        if (!ok)
            error = "'" + path + "': " + error;
        else
            ok = pageimage::WriteFileSafely(path, bytes, true, error);
        --m_iJob;
        OnEndPrinting();
    }
    if (!ok)
        ReportFailure(this,
                      QStringLiteral("The page could not be saved as PDF: %1").arg(QString::fromStdString(error)));
    return ok;
}

bool CTextbmpView::SaveAsImage()
{
    const std::optional<QString> chosen = prompt::CPromptService::Instance().SaveFile(
        this, QStringLiteral("Save as Image"), ExportFolder(), prompt::QtFilter(ImageFilter()), QString(), true);
    if (!chosen || chosen->isEmpty())
        return false;
    std::string path = chosen->toStdString();
    // A name without an extension is saved as a JPEG.
    if (pageimage::Extension(path).empty())
        path += ".jpg";
    // The page as the window shows it; drawn first when it never was.
    if (!UpdateCache() || m_cache.Surface().isNull()) {
        ReportFailure(this, QStringLiteral("'%1': the page has no picture to save (the window has no room to draw it)")
                          .arg(QString::fromStdString(path)));
        return false;
    }
    // The printable area within the cache, in device pixels (scale times ratio). Example:
    // printable 100 units right of the paper's edge, s = 0.5, r = 2 gives x = 100. It is clipped
    // to the surface.
    const double s = PixelsPerUnit();
    const double r = m_cache.Ratio();
    const QRect area(static_cast<int>(std::lround((Printable().left - Paper().left) * s * r)),
                     static_cast<int>(std::lround((Paper().top - Printable().top) * s * r)),
                     static_cast<int>(std::lround(GetPrintableSize().cx * s * r)),
                     static_cast<int>(std::lround(GetPrintableSize().cy * s * r)));
    QImage picture = m_cache.Surface().copy(area & m_cache.Surface().rect());
    // Ratio 1 makes the saved file's size its plain pixel count.
    picture.setDevicePixelRatio(1.0);
    std::string error;
    if (!pageimage::Save(picture, path, true, error)) {
        ReportFailure(this, QString::fromStdString(error));
        return false;
    }
    return true;
}

bool CTextbmpView::OnCommand(int id)
{
    // Returns true for the three print commands whatever the print's outcome, and false for any
    // other id so they can be handled elsewhere.
    switch (id) {
    case ID_FILE_PRINT:
        Print(true);
        return true;
    case ID_FILE_PRINT_DIRECT:
        Print(false);
        return true;
    case ID_FILE_PRINT_PREVIEW:
        PrintPreview();
        return true;
    default:
        return false;
    }
}
