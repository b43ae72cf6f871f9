#pragma once
// The scrolling window that shows one page on a grey desk: the paper with a
// narrow border around it (the sheet), zoomed by a percentage or to fit the
// window's width or height, drawn from a cache of the paper that is rebuilt
// only when stale. It also runs printing, print preview, Save as PDF and
// Save as Image. It knows nothing of planners: a subclass draws the page in
// DrawHere and says the paper's orientation in IsLandscape.
//
// Page units are twips / D with y up (D = 10 on screen, 1 while printing).
// Window pixels have y down; the sheet's top-left corner (0, 0) lands on
// window pixel (0, 0) before scrolling.

#include "app/PlannerPageBase.h"
#include "page/PlannerDC.h"
#include "page/qt/PrinterDetails.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QTransform>

#include <functional>

class CQtPlannerDC;
#include <string>

class QPainter;
class QPrinter;
class QPrintPreviewDialog;

class CTextbmpView : public QAbstractScrollArea, public CPrinterDetails
{
    Q_OBJECT
public:
    // Zoom states.
    enum ZoomState { ZOOM_FIT_HEIGHT = 0, ZOOM_FIT_WIDTH = 1, ZOOM_FIXED = 2 };
    static constexpr int kMinZoom = 10;
    static constexpr int kMaxZoom = 400;
    static constexpr int kSettleMs = 10;
    static constexpr int kSettleTicks = 5;
    // Commands handled here.
    enum Command { ID_FILE_PRINT = 57607, ID_FILE_PRINT_DIRECT = 57608, ID_FILE_PRINT_PREVIEW = 57609 };
    // The PdfPrinter setting's value when nothing else names one.
    static constexpr const char* kDefaultPdfPrinter = "easyPDF Printer 4";

    explicit CTextbmpView(QWidget* parent = nullptr);
    ~CTextbmpView() override;

    // --- what a subclass supplies
    virtual bool IsLandscape() const { return true; }
    // Builds and draws the page into dc: paper and printArea as
    // GetDrawRects gives them, the divisor GetDivisor().
    virtual void DrawHere(CPlannerDC& dc, const CPageRect& paper, const CPageRect& printArea);
    // Draws the page into the cache (area: its pixels as dc maps them):
    // here white, then DrawHere. kept: the cache still holds the page as
    // drawn last, on the same surface at the same divisor, so a subclass
    // may repaint only what changed.
    virtual void DrawCache(CQtPlannerDC& dc, const QRect& area, const CPageRect& paper, const CPageRect& printArea,
                           bool kept);

    // --- metrics, sheet and zoom
    // Reads the printer metrics of that orientation, sets the page up and redraws.
    void SetOrientation(bool landscape, bool refresh);
    // Border, sheet, paper and printable rectangles, paper position and
    // scroll ranges, for the current metrics, zoom and window size.
    void PageSetup();
    void SetFitHeight();
    void SetFitWidth();
    // The zoom as a view record stores it (state, percentage), without a
    // redraw; a state out of range is the fixed one.
    void LoadZoom(int percent, int state);
    // A fixed percentage, kept within kMinZoom..kMaxZoom.
    void SetZoomPercent(int percent);
    // The percentage shown (in the fit states: as last fitted).
    int GetZoomPercent() const { return static_cast<int>(m_dZoom); }
    int GetZoomState() const { return m_iZoomState; }
    // Window pixels per page unit at the current zoom and divisor; in the
    // fit states the zoom is first fitted to the window.
    double PixelsPerUnit();
    // Page units to window pixels, before scrolling. With shiftToPrintable
    // the page point (0, 0) is the printable area's top-left corner (as
    // DrawHere sees it); without, the sheet's.
    QTransform PrepareMapping(bool shiftToPrintable);
    // The rectangles handed to DrawHere: the printable area's top-left
    // corner at (0, 0); in PDF mode the paper's corner kept at (0, 0).
    using CPrinterDetails::GetDrawRects;
    void GetDrawRects(CPageRect& paper, CPageRect& printArea) const;
    // Window pixels (scrolling applied) and page coordinates as DrawHere
    // uses them.
    CPagePoint WindowToPage(QPoint point);
    QPoint PageToWindow(CPagePoint point);
    // Normalised: left <= right, top <= bottom numerically.
    CPageRect WindowToPage(const QRect& rect);
    QRect PageToWindow(const CPageRect& rect);
    // Marks the cache stale and repaints the window.
    void Redraw(bool erase = true);

    // --- printing and export (the commands)
    // Print (with the print dialog) or direct print (without). True when a
    // page was printed.
    bool Print(bool showDialog);
    bool PrintPreview();
    // Save as PDF: the printer named by the PdfPrinter setting when one is
    // installed, otherwise Qt's PDF writer into a file the user chooses.
    bool SaveAsPdf();
    // Save as Image: the cached page's printable area as a picture.
    bool SaveAsImage();
    // The base's commands (print, direct print, preview); false for others.
    virtual bool OnCommand(int id);

    // --- state
    bool IsPdfMode() const { return m_bPdfMode; }
    bool IsPrinting() const { return m_iJob > 0; }
    const CPlannerPageBase& Cache() const { return m_cache; }
    // How often the cache was drawn, and at which divisor last.
    int CacheBuilds() const { return m_iCacheBuilds; }
    int LastBuildDivisor() const { return m_iLastBuildDivisor; }
    QPoint PaperPosition() const { return m_ptPaper; }
    QRect CacheClientRect() const { return m_rcCacheClient; }
    int ResizeCountdown() const { return m_iCountdown; }
    // The sheet's size in window pixels at the current zoom.
    QSize SheetPixels();

    // The application's printer set-up, shared by every view: Print Setup,
    // the print dialog and the metrics all use it.
    static QPrinter& ApplicationPrinter();
    // Before Qt's printing is started: Qt would wait without a limit on a
    // print server that takes the connection and never replies, so that is
    // reported (what: the action, as the message starts) and true returned.
    static bool PrintServerSilent(QWidget* parent, const QString& what);
    // Called after each screen paint that showed a drawn page (the
    // program's start-up measurement waits for the first one).
    static void SetPaintedHook(std::function<void()> hook);
    // Image Files filter of Save as Image: the writable formats only.
    static QString ImageFilter();
    // One wheel step: delta in eighths of a degree (120 a notch), lines the
    // desktop's wheel-scroll lines, pageScroll the desktop's page-scrolling
    // setting. Returns the displacement in pixels (positive scrolls down)
    // and keeps what is left of a partial notch in remainder.
    static int WheelDisplacement(int delta, int lines, bool pageScroll, int lineStep, int pageStep, int& remainder);

    // --- seams for tests
    // The print dialog on the application's printer: true to print.
    void SetPrintDialogRunner(std::function<bool(QPrinter&)> runner) { m_fnPrintDialog = std::move(runner); }
    // Runs the preview dialog (default: exec()).
    void SetPreviewRunner(std::function<void(QPrintPreviewDialog&)> runner) { m_fnPreview = std::move(runner); }

protected:
    // The PdfPrinter setting; the title of printed documents; the folder
    // file choosers start in.
    virtual QString PdfPrinterName() const { return QString::fromLatin1(kDefaultPdfPrinter); }
    virtual QString DocumentTitle() const { return QStringLiteral("Tavora"); }
    virtual QString ExportFolder() const { return QString(); }
    // The cache's device pixels per window pixel.
    virtual double CacheRatio() const { return devicePixelRatioF(); }
    // Whether the desktop asks the wheel to scroll by pages; X11 and
    // Wayland desktops have no such setting.
    virtual bool WheelScrollsPages() const { return false; }
    // Whether this window stays undrawn behind another, maximised, child window.
    bool IsHiddenBehindMaximised() const;

    // The application's printer metrics in twips; false without a printer.
    bool AskPrinter(bool landscape, CPrinterBlock& block) override;

    // The print hooks.
    virtual bool OnPreparePrinting(QPrinter& printer, bool showDialog);
    virtual void OnBeginPrinting();
    virtual void OnEndPrinting();
    virtual void OnEndPrintPreview();
    // The printing branch of the paint: one page on painter's device, in
    // twips with the origin at the device's printable corner.
    void PrintPage(QPainter& painter, double dpiX, double dpiY);
    // Draws the page into the cache when it is stale; false when there is
    // nothing to draw (no client area, no paper).
    bool UpdateCache();

    // Mouse and keys are left to the scroll area; the planner view adds its
    // own handlers over these.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    static std::function<void()>& PaintedHook();
    void OnSettleTick();
    void SettleCheck();
    // The zoom fitted to the window in the fit states.
    void FitZoom();
    // Logs the failure and tells the user (parent: the box's window).
    static void ReportFailure(QWidget* parent, const QString& text);
    std::function<void(CPlannerDC&, const CPageRect&, const CPageRect&, int)> ExportDraw();

    CPlannerPageBase m_cache;
    double m_dZoom = 110;
    int m_iZoomState = ZOOM_FIXED;
    bool m_bPdfMode = false;
    int m_iJob = 0;
    QTimer m_settle;
    int m_iCountdown = 0;
    QRect m_rcCacheClient;
    QPoint m_ptPaper;
    int m_iCacheBuilds = 0;
    int m_iLastBuildDivisor = 0;
    int m_iWheelRemainder = 0;
    std::function<bool(QPrinter&)> m_fnPrintDialog;
    std::function<void(QPrintPreviewDialog&)> m_fnPreview;
};
