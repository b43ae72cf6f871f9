// The page window and the planner view: zoom mapping and coordinate
// conversion, scroll ranges, the page cache and its rebuilds, printing,
// preview, Save as PDF and Save as Image, on the offscreen platform.

#include "app/TavoraDoc.h"
#include "app/TavoraView.h"
#include "common/FakePrintServer.h"
#include "common/HeadlessWidgets.h"
#include "common/TestFiles.h"
#include "dialogs/PromptService.h"
#include "foundation/Log.h"
#include "foundation/XFile.h"
#include "foundation/XSysVar.h"
#include "page/qt/PageImage.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProfile.h"
#include "planner/PlannerProperties.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A view that notes the divisor of every page it draws.
class RecordingView : public CTavoraView
{
public:
    using CTavoraView::CTavoraView;
    // Every page the view draws, in the window or for a print job, adds its divisor here before
    // the normal drawing runs. The tests compare the list afterwards: a print, preview or PDF job
    // must add only 1s, and a window paint must add 10.
    void DrawHere(CPlannerDC& dc, const CPageRect& paper, const CPageRect& printArea) override
    {
        divisors.push_back(GetDivisor());
        CTavoraView::DrawHere(dc, paper, printArea);
    }
    // A ratio above zero overrides the cache's device pixels per window pixel. The cache test sets
    // 2.0 and then 1.0 to force a rebuild at another density.
    double ratio = 0;  // 0: the window's own
    std::vector<int> divisors;
    // Counts the calls to AskPrinter. The preview test expects it to grow on every repaint of the
    // preview, not only on the first.
    int printerAsked = 0;

protected:
    // A ratio of zero or less falls through to the window's own ratio, so views that never set it
    // behave like a plain CTavoraView.
    double CacheRatio() const override { return ratio > 0 ? ratio : CTavoraView::CacheRatio(); }
    bool AskPrinter(bool landscape, CPrinterBlock& block) override
    {
        ++printerAsked;
        return CTavoraView::AskPrinter(landscape, block);
    }
};

// Runs the event loop until the resize countdown has run out.
void Settle(CTextbmpView& view)
{
    // Polls in 20 ms slices with a 2 ms sleep until the view's resize countdown reaches zero. The
    // 10 s cap keeps a countdown that never ends from hanging the test.
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    } while (view.ResizeCountdown() > 0 && t.elapsed() < 10000);
    // One last pass delivers events that were posted during the final poll, such as the rebuild
    // request sent when the countdown ran out.
    QCoreApplication::processEvents();
}

// A page count of -1 and a size of 0 mean the file could not be read, so any check on them then
// fails visibly.
struct PdfInfo
{
    int pages = -1;
    double width = 0, height = 0;  // points
    std::string title;
};

// pdfinfo when installed, else the file's own page objects and MediaBox.
PdfInfo ReadPdf(const std::string& path)
{
    PdfInfo info;
    // findExecutable returns an empty string when pdfinfo is not on PATH, and the code then parses
    // the file itself.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (!tool.isEmpty()) {
        QProcess p;
        p.start(tool, {QString::fromStdString(path)});
        // A run that times out after 30 s or exits with a non-zero code is a test failure, and the
        // record is returned still unread.
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            ADD_FAILURE() << "pdfinfo failed on " << path << ": " << p.readAllStandardError().toStdString();
            return info;
        }
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            // "Pages:" and "Title:" are both 6 characters long, so mid(6) leaves only the value.
            if (line.startsWith(QLatin1String("Pages:")))
                info.pages = line.mid(6).trimmed().toInt();
            else if (line.startsWith(QLatin1String("Title:")))
                info.title = line.mid(6).trimmed().toStdString();
            else if (line.startsWith(QLatin1String("Page size:"))) {
                // pdfinfo prints a line such as "Page size: 841.89 x 595.28 pts (A4)". Split on
                // spaces, this gives "841.89", "x", "595.28", …, so parts[0] is the width and
                // parts[2] is the height.
                const QStringList parts = line.mid(10).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
                if (parts.size() >= 3) {
                    info.width = parts[0].toDouble();
                    info.height = parts[2].toDouble();
                }
            }
        }
        return info;
    }
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path;
        return info;
    }
    // Latin-1 maps each byte to one character, so binary streams cannot break the text search.
    const QString text = QString::fromLatin1(f.readAll());
    // The negative lookahead leaves out the page tree's "/Type /Pages". For a one-page file the
    // count is then 1, not 2.
    info.pages = static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)")).match(text);
    if (m.hasMatch()) {
        info.width = m.captured(1).toDouble();
        info.height = m.captured(2).toDouble();
    }
    return info;
}

// A4 is 210 × 297 mm. At 72 points to the inch this is 595.28 × 841.89, and the PDF checks allow 1
// point either way.
constexpr double kA4Short = 595.28, kA4Long = 841.89;  // points

class PageWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.Ok());
        dir = tmp.Str();
        // The log goes into this test's temporary folder, so runs don't share a log. TearDown
        // clears the path again.
        CLog::Instance().SetPath(dir + "Tavora.log");
        vars.Set("DataDir", dir);
        // The named PDF printer is a queue that does not exist, so Save as PDF has to take the
        // route that runs without it.
        vars.Set("PdfPrinter", "Tavora Test Queue That Is Not Installed");
        doc = std::make_unique<CTavoraDoc>(&vars);
        // The application printer is one shared object. Its output file and format are cleared
        // before and after each test, so a PDF target set by one test cannot carry into the next.
        ResetPrinter();
    }
    void TearDown() override
    {
        // The view holds a reference to the document, so the view must go first.
        view.reset();
        doc.reset();
        ResetPrinter();
        CLog::Instance().SetPath(std::string());
    }
    static void ResetPrinter()
    {
        QPrinter& p = CTextbmpView::ApplicationPrinter();
        p.setOutputFileName(QString());
        p.setOutputFormat(QPrinter::NativeFormat);
    }

    // A planner of one view ("Main") on a year from January 2026, with a
    // few events, its layout in the orientation asked for.
    void MakePlanner(bool landscape)
    {
        // Builds the smallest planner that draws something. It has one category plus the none
        // category, one theme, one layout with the orientation flag, a layer set showing both
        // categories, and the view "Main" tying them together.
        CPlannerProperties& p = doc->GetPlanner();
        p.AddMasterCategory("Work", "");
        p.EnsureNoneCategory();
        p.AddTheme("Plain");
        p.GetLayout(p.AddLayout("Year"))->m_bLandscape = landscape ? 1 : 0;
        p.GetLayerSet(p.AddLayerSet("All"))->SetVisible({"Work", "<None>"});
        CPlannerSet* v = p.GetView(p.AddView("Main"));
        v->SetTheme("Plain");
        v->SetLayout("Year");
        v->SetLayerSet("All");
        // With the automatic first day off, the page starts on 1 January 2026 whatever today's
        // date is, so pictures and sizes are the same on every run.
        v->SetAutoFirstDay(false);
        v->SetFirstDay(CPlannerTime(2026, 1, 1));
        for (int i = 0; i < 12; ++i) {
            auto* e = new CPlannerAppointment();
            e->m_Subject = "Board meeting " + std::to_string(i + 1);
            e->m_CategoryList = {"Work"};
            // Puts one event in each month, on a later day each time: i = 0 gives 3 January, and i
            // = 11 gives 14 December.
            e->InitRange(CPlannerTime(2026, i + 1, 3 + i));
            doc->GetData().AddEvent(e);
        }
    }

    // Replaces any earlier view. Today is fixed at 15 June 2026 so the drawing does not follow the
    // clock. It waits out the resize countdown and grabs once, so the cache is built before the
    // caller reads CacheBuilds as a baseline.
    RecordingView& OpenView(int width = 900, int height = 650)
    {
        view = std::make_unique<RecordingView>(*doc);
        view->SetToday(CPlannerTime(2026, 6, 15));
        view->resize(width, height);
        view->SelectView(0);
        view->show();
        QCoreApplication::processEvents();
        Settle(*view);
        view->grab();
        return *view;
    }

    // The members are destroyed in reverse order: the view first, then the document, then the
    // variables it points to, and last the temporary folder holding the files.
    testfiles::TempDir tmp {"tv_pagewin"};
    std::string dir;
    CXSysVar vars;
    std::unique_ptr<CTavoraDoc> doc;
    std::unique_ptr<RecordingView> view;
};

// --- zoom mapping and coordinates

TEST_F(PageWindowTest, WindowAndPageConvertBothWaysWithinOnePixel)
{
    MakePlanner(true);
    RecordingView& v = OpenView(700, 500);
    struct Zoom {
        const char* name;
        int value;  // a percentage or a fit state
    };
    const Zoom zooms[] = {{"25 %", 25}, {"100 %", 100}, {"110 %", 110}, {"250 %", 250}, {"400 %", 400},
                          {"page width", frame::ZOOM_PAGE_WIDTH}, {"page height", frame::ZOOM_PAGE_HEIGHT}};
    for (const Zoom& z : zooms) {
        SCOPED_TRACE(z.name);
        v.ZoomTo(z.value);
        // Scrolled part of the way, where there is room to scroll.
        v.horizontalScrollBar()->setValue(v.horizontalScrollBar()->maximum() / 3);
        v.verticalScrollBar()->setValue(v.verticalScrollBar()->maximum() / 2);
        // The points cover the top-left corner, a point near it, the middle and the last pixel of
        // the 700 × 500 window.
        for (QPoint w : {QPoint(0, 0), QPoint(13, 7), QPoint(350, 240), QPoint(699, 499)}) {
            // Window to page and back again may be off by one pixel from rounding, at any zoom.
            const QPoint back = v.PageToWindow(v.WindowToPage(w));
            EXPECT_LE(std::abs(back.x() - w.x()), 1) << w.x() << "," << w.y();
            EXPECT_LE(std::abs(back.y() - w.y()), 1) << w.x() << "," << w.y();
        }
        // Page coordinates put the printable corner at (0, 0): the paper's
        // corner lies up and to the left of it, where the window shows the
        // paper's corner.
        const CPagePoint offset = v.GetPrintableOffset();
        // The paper's corner in viewport coordinates is its position on the scrolled sheet minus
        // the scroll offsets.
        const QPoint paperCorner = v.PaperPosition() - QPoint(v.horizontalScrollBar()->value(), v.verticalScrollBar()->value());
        // Mapping the negated printable offset should land on that corner, since page (0, 0) is
        // the printable corner.
        const QPoint mapped = v.PageToWindow(CPagePoint {-offset.x, -offset.y});
        EXPECT_LE(std::abs(mapped.x() - paperCorner.x()), 1);
        EXPECT_LE(std::abs(mapped.y() - paperCorner.y()), 1);
        // y points up: a point higher on the page is higher in the window.
        EXPECT_LT(v.PageToWindow(CPagePoint {100, -100}).y(), v.PageToWindow(CPagePoint {100, -500}).y());
    }
}

TEST_F(PageWindowTest, FitStatesFillTheLimitingAxisAndHaveNoRangeAlongIt)
{
    struct Case {
        const char* name;
        bool landscape;
        int width, height;
    };
    // Both paper orientations in both a wide and a tall window. Each fit state is then tested both
    // where its axis is the tighter one and where it is not.
    const Case cases[] = {{"landscape paper, wide window", true, 1000, 420},
                          {"landscape paper, tall window", true, 420, 900},
                          {"portrait paper, wide window", false, 1000, 420},
                          {"portrait paper, tall window", false, 420, 900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.reset();
        // A fresh document for each case, because MakePlanner adds to whatever planner it is
        // given. Reusing one document would leave earlier views and layouts in it.
        doc = std::make_unique<CTavoraDoc>(&vars);
        MakePlanner(c.landscape);
        RecordingView& v = OpenView(c.width, c.height);

        v.ZoomTo(frame::ZOOM_PAGE_WIDTH);
        Settle(v);
        // Page width leaves no horizontal scroll range, and the sheet's width matches the viewport
        // to within a pixel.
        EXPECT_EQ(v.horizontalScrollBar()->maximum(), 0);
        EXPECT_NEAR(v.SheetPixels().width(), v.viewport()->width(), 1);

        v.ZoomTo(frame::ZOOM_PAGE_HEIGHT);
        Settle(v);
        EXPECT_EQ(v.verticalScrollBar()->maximum(), 0);
        EXPECT_NEAR(v.SheetPixels().height(), v.viewport()->height(), 1);
    }
}

TEST_F(PageWindowTest, ZoomRequestsAndTheZoomBox)
{
    MakePlanner(true);
    RecordingView& v = OpenView();
    // Every later step counts from this starting value of 110.
    ASSERT_EQ(v.GetZoomValue(), 110);  // a new view record's zoom

    struct Step {
        // A command of 0 sends the value through ZoomTo, as the zoom box does. Otherwise the
        // command runs and the value is ignored.
        int command;  // 0: a zoom box value
        int value;
        int expected;
    };
    // Zoom in and out step by 10 and stop at 200 and 50. Box values are clamped to 10..400, so 5
    // gives 10 and 1000 gives 400. The fit states pass through unchanged.
    const Step steps[] = {
        {CTavoraView::ID_ZOOM_IN, 0, 120},   {CTavoraView::ID_ZOOM_OUT, 0, 110}, {0, 200, 200},
        {CTavoraView::ID_ZOOM_IN, 0, 200},   // stops at 200
        {0, 50, 50},
        {CTavoraView::ID_ZOOM_OUT, 0, 50},   // stops at 50
        {0, 5, 10},                          // kept within 10..400
        {0, 1000, 400},
        {0, frame::ZOOM_PAGE_WIDTH, frame::ZOOM_PAGE_WIDTH},
        {0, frame::ZOOM_PAGE_HEIGHT, frame::ZOOM_PAGE_HEIGHT},
        {0, 75, 75},
    };
    for (const Step& s : steps) {
        if (s.command != 0)
            EXPECT_TRUE(v.OnCommand(s.command));
        else
            v.ZoomTo(s.value);
        EXPECT_EQ(v.GetZoomValue(), s.expected) << "command " << s.command << " value " << s.value;
    }
    // The view record keeps the zoom, and the planner counts as changed.
    const CPlannerSet* record = doc->GetPlanner().GetView(0);
    // After the last step (75) the record holds that percentage with the fixed state. The change
    // also marks the document as modified.
    EXPECT_EQ(record->m_nZoomPercent, 75);
    EXPECT_EQ(record->m_nZoomState, CTextbmpView::ZOOM_FIXED);
    EXPECT_TRUE(doc->IsModified());

    // Zooming in from a fit state starts from the fitted percentage.
    v.ZoomTo(frame::ZOOM_PAGE_WIDTH);
    const int fitted = v.GetZoomPercent();
    // Zoom in stops at 200, so fitted + 10 is only the expected result when the fitted percentage
    // is below that cap.
    if (fitted < 200) {
        // A +1 request sent through the document's update hint must act like the zoom-in command.
        doc::CZoomRequest in(+1);
        v.OnUpdate(doc::HINT_ZOOM, &in);
        EXPECT_EQ(v.GetZoomValue(), fitted + 10);
    }

    // A view shown anew takes its zoom from its record.
    CPlannerSet* second = doc->GetPlanner().GetView(doc->GetPlanner().AddView("Second"));
    second->m_nZoomPercent = 90;
    // The record's fit state takes precedence over its percentage: the view shows page height
    // although the record also holds 90.
    second->m_nZoomState = CTextbmpView::ZOOM_FIT_HEIGHT;
    v.SelectView(1);
    EXPECT_EQ(v.GetZoomValue(), frame::ZOOM_PAGE_HEIGHT);
    second->m_nZoomState = CTextbmpView::ZOOM_FIXED;
    // Selecting another view and then this one again makes the view read the changed record, so
    // the 90 now applies.
    v.SelectView(0);
    v.SelectView(1);
    EXPECT_EQ(v.GetZoomValue(), 90);
}

TEST_F(PageWindowTest, EmptyWindowDrawsNothing)
{
    MakePlanner(true);
    RecordingView& v = OpenView();
    v.ZoomTo(frame::ZOOM_PAGE_WIDTH);
    // Shrinking the window to nothing must neither build the cache nor let the fit computation
    // drop the zoom below kMinZoom.
    const int builds = v.CacheBuilds();
    v.resize(0, 0);
    Settle(v);
    v.Redraw();
    v.grab();
    EXPECT_EQ(v.CacheBuilds(), builds);
    EXPECT_GE(v.GetZoomPercent(), CTextbmpView::kMinZoom);
}

// --- the cache

TEST_F(PageWindowTest, ResizeRebuildsTheCacheOnlyInFitStatesAndOnceSettled)
{
    struct Case {
        const char* name;
        int zoom;
        int rebuilds;
    };
    // At a fixed zoom a new window size does not change the page mapping, so nothing is rebuilt.
    // The fit states recompute the mapping and rebuild exactly once.
    const Case cases[] = {{"fixed 110 %", 110, 0}, {"page width", frame::ZOOM_PAGE_WIDTH, 1},
                          {"page height", frame::ZOOM_PAGE_HEIGHT, 1}};
    MakePlanner(true);
    RecordingView& v = OpenView(800, 560);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.resize(800, 560);
        v.ZoomTo(c.zoom);
        Settle(v);
        v.grab();
        // A second grab after the first shows that the baseline count is stable before the drag
        // starts.
        v.grab();
        const int builds = v.CacheBuilds();
        ASSERT_FALSE(v.Cache().IsStale());
        // A drag of the window's edge: several sizes, painted between.
        for (int w : {760, 720, 690, 650}) {
            v.resize(w, 500);
            v.grab();
        }
        EXPECT_EQ(v.CacheBuilds(), builds) << "rebuilt while the size was still changing";
        Settle(v);
        v.grab();
        v.grab();
        // Only after the countdown has run out does a fit state rebuild, and only once for the
        // whole drag.
        EXPECT_EQ(v.CacheBuilds() - builds, c.rebuilds);
        // Settled, the fitted page fills the window again.
        if (c.zoom == frame::ZOOM_PAGE_WIDTH) {
            EXPECT_NEAR(v.SheetPixels().width(), v.viewport()->width(), 1);
        }
    }
}

TEST_F(PageWindowTest, CacheHasTheWindowsDevicePixels)
{
    MakePlanner(true);
    view = std::make_unique<RecordingView>(*doc);
    // Forces two device pixels per window pixel, as on a high-density screen, without needing such
    // a screen.
    view->ratio = 2.0;
    view->resize(700, 500);
    view->SelectView(0);
    view->show();
    Settle(*view);
    view->grab();
    const QImage& surface = view->Cache().Surface();
    ASSERT_FALSE(surface.isNull());
    // The surface is sized in device pixels: twice the cache's logical width and height, with the
    // ratio recorded on the image.
    EXPECT_EQ(surface.width(), 2 * view->Cache().Width());
    EXPECT_EQ(surface.height(), 2 * view->Cache().Height());
    EXPECT_DOUBLE_EQ(surface.devicePixelRatio(), 2.0);
    // Drawn over its whole device area, not a quarter of it scaled up: the
    // lower right quarter holds more than white paper.
    int ink = 0;
    // Samples every second pixel of the lower-right quarter. A surface drawn at logical size and
    // scaled up would still be paper-white there.
    for (int y = surface.height() / 2; y < surface.height(); y += 2)
        for (int x = surface.width() / 2; x < surface.width(); x += 2)
            ink += surface.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(ink, 0);
    // The density changing back rebuilds the cache at the new density.
    view->ratio = 1.0;
    view->grab();
    // Once the ratio goes back to 1, the next grab rebuilds the surface at its logical size.
    EXPECT_EQ(view->Cache().Surface().width(), view->Cache().Width());
}

TEST(PageWindowWheel, DisplacementFollowsTheDesktopSettings)
{
    struct Case {
        const char* name;
        std::vector<int> deltas;
        int lines;
        bool pages;
        int expected;  // summed over the deltas
    };
    // Qt reports one wheel notch as 120 units. Positive deltas turn away from the user and scroll
    // up, which is why they give negative displacements.
    const int line = 10, page = 100;
    // For example, one notch at three lines of 10 gives 30, forty lines (400) is capped at a page
    // of 100, and three deltas of 40 add up to one notch. After 60 comes -120, the 60 is dropped,
    // so only the -120 counts, giving 10.
    const Case cases[] = {
        {"one notch up, three lines", {120}, 3, false, -30},
        {"one notch down, three lines", {-120}, 3, false, 30},
        {"one line a notch is a line, not a page", {120}, 1, false, -10},
        {"page scrolling asked for", {120}, 3, true, -page},
        {"page scrolling down", {-120}, 3, true, page},
        {"never more than a page", {-120}, 40, false, page},
        {"parts of a notch add up", {40, 40, 40}, 1, false, -10},
        {"a turn back forgets the part", {60, -120}, 1, false, 10},
    };
    for (const Case& c : cases) {
        // The remainder carries partial notches from one call to the next within a case, and
        // starts at zero for each case.
        int remainder = 0, sum = 0;
        for (int d : c.deltas)
            sum += CTextbmpView::WheelDisplacement(d, c.lines, c.pages, line, page, remainder);
        EXPECT_EQ(sum, c.expected) << c.name;
    }
}

TEST_F(PageWindowTest, OrientationFollowsTheLayout)
{
    MakePlanner(true);
    RecordingView& v = OpenView();
    EXPECT_GT(v.GetPaperSize().cx, v.GetPaperSize().cy);
    const int builds = v.CacheBuilds();
    // Switching the layout to portrait and sending a redraw hint must flip the paper and rebuild
    // the cache exactly once.
    doc->GetPlanner().GetLayout(0)->m_bLandscape = 0;
    doc->UpdateAllViews(doc::HINT_REDRAW);
    v.grab();
    EXPECT_LT(v.GetPaperSize().cx, v.GetPaperSize().cy);
    EXPECT_GT(v.Cache().Height(), v.Cache().Width());
    EXPECT_EQ(v.CacheBuilds(), builds + 1);
}

// --- printing and preview

TEST_F(PageWindowTest, PrintToAPdfFileIsOneA4PageInTheLayoutsOrientation)
{
    for (bool landscape : {true, false}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        view.reset();
        doc = std::make_unique<CTavoraDoc>(&vars);
        MakePlanner(landscape);
        RecordingView& v = OpenView();
        const std::string path = dir + (landscape ? "printed-l.pdf" : "printed-p.pdf");
        // The print dialog: the user prints to a PDF file on A4.
        v.SetPrintDialogRunner([&](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(QString::fromStdString(path));
            p.setPageSize(QPageSize(QPageSize::A4));
            return true;
        });
        v.divisors.clear();
        const int builds = v.CacheBuilds();
        ASSERT_TRUE(v.OnCommand(CTextbmpView::ID_FILE_PRINT));
        ASSERT_TRUE(fs::exists(path));
        const PdfInfo info = ReadPdf(path);
        EXPECT_EQ(info.pages, 1);
        EXPECT_NEAR(info.width, landscape ? kA4Long : kA4Short, 1.0);
        EXPECT_NEAR(info.height, landscape ? kA4Short : kA4Long, 1.0);
        // The job drew the page once in twips; the window is back at D = 10
        // and its next paint builds the page anew there.
        EXPECT_EQ(v.divisors, std::vector<int> {1});
        EXPECT_EQ(v.GetDivisor(), 10);
        EXPECT_FALSE(v.IsPdfMode());
        EXPECT_TRUE(v.Cache().IsStale());
        v.grab();
        EXPECT_EQ(v.CacheBuilds(), builds + 1);
        EXPECT_EQ(v.LastBuildDivisor(), 10);
        EXPECT_EQ(v.divisors.back(), 10);
    }
}

TEST_F(PageWindowTest, CancelledPrintDialogPrintsNothing)
{
    MakePlanner(true);
    RecordingView& v = OpenView();
    // Returning false is a cancelled dialog. Print must then draw nothing and leave the divisor at
    // 10.
    v.SetPrintDialogRunner([](QPrinter&) { return false; });
    v.divisors.clear();
    EXPECT_FALSE(v.Print(true));
    EXPECT_TRUE(v.divisors.empty());
    EXPECT_EQ(v.GetDivisor(), 10);
}

TEST_F(PageWindowTest, APrintServerThatNeverRepliesIsReportedNotWaitedOn)
{
    FakePrintServer silent(FakePrintServer::Mode::Silent);
    // Port 0 would mean the server failed to start listening.
    ASSERT_NE(silent.Port(), 0);
    MakePlanner(true);
    RecordingView& v = OpenView();
    bool shown = false;
    // The comma expression records that the dialog was reached and still returns false, which is a
    // cancel.
    v.SetPrintDialogRunner([&](QPrinter&) { return shown = true, false; });
    v.SetPreviewRunner([&](QPrintPreviewDialog&) { shown = true; });
    // Points CUPS at the server that never answers, so both commands must give up and report it
    // instead of opening their dialogs.
    cupsSetServer(("127.0.0.1:" + std::to_string(silent.Port())).c_str());
    struct Case
    {
        int command;
        const char* message;
    };
    for (const Case& c : {Case {CTextbmpView::ID_FILE_PRINT, "The page cannot be printed now"},
                          Case {CTextbmpView::ID_FILE_PRINT_PREVIEW, "The print preview cannot be shown now"}}) {
        // A new script for each command, answering Ok to the one message that is expected.
        prompt::CScriptedPrompts prompts({{prompt::Answer::Ok, {}}});
        v.OnCommand(c.command);
        const auto& asked = prompt::CPromptService::Instance().Asked();
        ASSERT_EQ(asked.size(), 1u) << c.message;
        EXPECT_EQ(asked[0].text.toStdString(),
                  std::string(c.message) + ": the print server 127.0.0.1 does not answer.");
        EXPECT_FALSE(shown) << c.message;
        EXPECT_EQ(v.GetDivisor(), 10) << c.message;
    }
    // Restores the default CUPS server so later tests do not talk to the silent one.
    cupsSetServer(nullptr);
}

TEST_F(PageWindowTest, DirectPrintWithoutAPrinterSaysSo)
{
    // The message about no printer only appears where none is installed, so the test cannot run
    // elsewhere.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed here";
    MakePlanner(true);
    RecordingView& v = OpenView();
    prompt::CScriptedPrompts prompts({{prompt::Answer::Ok, {}}});
    EXPECT_TRUE(v.OnCommand(CTextbmpView::ID_FILE_PRINT_DIRECT));
    const auto& asked = prompt::CPromptService::Instance().Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].text.contains(QLatin1String("no printer is installed"))) << asked[0].text.toStdString();
    EXPECT_EQ(v.GetDivisor(), 10);
    // The failed direct print still leaves the cache stale, like a job that ran.
    EXPECT_TRUE(v.Cache().IsStale());
    // The printer set-up is still usable: printing to a file works.
    const std::string path = dir + "after.pdf";
    v.SetPrintDialogRunner([&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(path));
        return true;
    });
    // Printing to a file still works after the failure and gives one page.
    EXPECT_TRUE(v.Print(true));
    EXPECT_EQ(ReadPdf(path).pages, 1);
}

TEST_F(PageWindowTest, PreviewDrawsTheJobInTwipsAndReturnsToTheWindowsDivisor)
{
    MakePlanner(true);
    RecordingView& v = OpenView();
    int pages = -1;
    v.SetPreviewRunner([&](QPrintPreviewDialog& d) {
        // The preview dialog holds a QPrintPreviewWidget. Calling updatePreview on it repaints the
        // pages as a user action would.
        auto* preview = d.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        // Every paint of the preview asks the printer afresh.
        for (int i = 0; i < 2; ++i) {
            const int asked = v.printerAsked;
            preview->updatePreview();
            EXPECT_GT(v.printerAsked, asked);
        }
        pages = preview->pageCount();
        // While the preview is open the view draws at divisor 1.
        EXPECT_EQ(v.GetDivisor(), 1);
    });
    v.divisors.clear();
    EXPECT_TRUE(v.OnCommand(CTextbmpView::ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(pages, 1);
    // One page per paint of the preview, each at D = 1.
    ASSERT_FALSE(v.divisors.empty());
    // Every page the preview drew was at divisor 1, and the window goes back to 10 for its next
    // build.
    for (int d : v.divisors)
        EXPECT_EQ(d, 1);
    EXPECT_EQ(v.GetDivisor(), 10);
    v.grab();
    EXPECT_EQ(v.LastBuildDivisor(), 10);
}

// --- Save as PDF

TEST_F(PageWindowTest, SaveAsPdfWithoutTheNamedPrinterWritesThroughThePdfWriter)
{
    for (bool landscape : {true, false}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        view.reset();
        doc = std::make_unique<CTavoraDoc>(&vars);
        MakePlanner(landscape);
        RecordingView& v = OpenView();
        const std::string path = dir + (landscape ? "saved-l" : "saved-p");  // the chooser adds ".pdf"
        // The script answers the file chooser with a path without an extension. The saved file
        // must then be at that path plus ".pdf".
        prompt::CScriptedPrompts prompts({{prompt::Answer::Ok, QString::fromStdString(path)}});
        v.divisors.clear();
        ASSERT_TRUE(v.OnCommand(CTavoraView::ID_FILE_SAVE_AS_PDF));
        const auto& asked = prompt::CPromptService::Instance().Asked();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].kind, prompt::Kind::SaveFile);
        EXPECT_TRUE(asked[0].filter.contains(QLatin1String("*.pdf")));
        const PdfInfo info = ReadPdf(path + ".pdf");
        EXPECT_EQ(info.pages, 1);
        EXPECT_NEAR(info.width, landscape ? kA4Long : kA4Short, 1.0);
        EXPECT_NEAR(info.height, landscape ? kA4Short : kA4Long, 1.0);
        // The PDF's title is the name of the view, "Main".
        EXPECT_EQ(info.title, "Main");
        EXPECT_EQ(v.divisors, std::vector<int> {1});
        EXPECT_FALSE(v.IsPdfMode());
        EXPECT_EQ(v.GetDivisor(), 10);
    }
}

TEST_F(PageWindowTest, SaveAsPdfCancelledOrFailingLeavesNoFileAndPdfModeOff)
{
    MakePlanner(true);
    RecordingView& v = OpenView();
    {
        prompt::CScriptedPrompts prompts({{prompt::Answer::Cancel, {}}});
        EXPECT_FALSE(v.SaveAsPdf());
        EXPECT_FALSE(v.IsPdfMode());
        EXPECT_EQ(prompt::CPromptService::Instance().Asked().size(), 1u);
    }
    {
        const std::string path = dir + "no such folder/page.pdf";
        // The first answer picks a path in a folder that does not exist. The second answers the
        // error message that names the path.
        prompt::CScriptedPrompts prompts({{prompt::Answer::Ok, QString::fromStdString(path)}, {prompt::Answer::Ok, {}}});
        EXPECT_FALSE(v.SaveAsPdf());
        const auto& asked = prompt::CPromptService::Instance().Asked();
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[1].kind, prompt::Kind::Message);
        EXPECT_TRUE(asked[1].text.contains(QString::fromStdString(path))) << asked[1].text.toStdString();
        // A failed save leaves no file behind and PDF mode off.
        EXPECT_FALSE(fs::exists(path));
        EXPECT_FALSE(v.IsPdfMode());
        EXPECT_EQ(v.GetDivisor(), 10);
    }
}

// --- Save as Image

TEST_F(PageWindowTest, SaveAsImageOffersOnlyWritableFormats)
{
    const QString filter = CTextbmpView::ImageFilter();
    // The filter has the form "Image Files (…)|*.a;*.b…|All Files (*.*)|…", so parts[1] lists the
    // patterns, separated by semicolons.
    const QStringList parts = filter.split(QLatin1Char('|'));
    ASSERT_GE(parts.size(), 4);
    EXPECT_TRUE(parts[0].startsWith(QLatin1String("Image Files (")));
    EXPECT_EQ(parts[2], QStringLiteral("All Files (*.*)"));
    const QStringList patterns = parts[1].split(QLatin1Char(';'));
    for (const QString& p : patterns)
        EXPECT_EQ(pageimage::FormatSupport(p.mid(2).toStdString()), pageimage::Support::Writable) << p.toStdString();
    for (const char* offered : {"*.bmp", "*.jpg", "*.png", "*.wbmp", "*.j2k", "*.j2c", "*.pnm"})
        EXPECT_TRUE(patterns.contains(QLatin1String(offered))) << offered;
}

TEST_F(PageWindowTest, SaveAsImageWritesThePrintableAreaInEachWritableFormat)
{
    MakePlanner(true);
    RecordingView& v = OpenView();
    // The expected picture size is the printable area in page units times the window's pixels per
    // unit, rounded to whole pixels.
    const double s = v.PixelsPerUnit();
    const int w = static_cast<int>(std::lround(v.GetPrintableSize().cx * s));
    const int h = static_cast<int>(std::lround(v.GetPrintableSize().cy * s));
    const QStringList patterns = CTextbmpView::ImageFilter().split(QLatin1Char('|'))[1].split(QLatin1Char(';'));
    for (const QString& pattern : patterns) {
        const std::string ext = pattern.mid(2).toStdString();
        SCOPED_TRACE(ext);
        const std::string path = dir + "page." + ext;
        prompt::CScriptedPrompts prompts({{prompt::Answer::Ok, QString::fromStdString(path)}});
        const int builds = v.CacheBuilds();
        ASSERT_TRUE(v.OnCommand(CTavoraView::ID_FILE_SAVE_AS_IMAGE));
        // Saving uses the page already in the cache, so no new build happens for any of the
        // formats.
        EXPECT_EQ(v.CacheBuilds(), builds) << "the cached page is saved, not a new one";
        std::string error;
        const auto picture = pageimage::Load(path, error);
        ASSERT_NE(picture, nullptr) << error;
        EXPECT_NEAR(picture->Width(), w, 1);
        EXPECT_NEAR(picture->Height(), h, 1);
        // Each save asks exactly one question, the file chooser, and no error message follows.
        EXPECT_TRUE(prompt::CPromptService::Instance().Asked().size() == 1u);
    }
    // No extension: ".jpg" is added and the file is a JPEG.
    prompt::CScriptedPrompts prompts({{prompt::Answer::Ok, QString::fromStdString(dir + "plain")}});
    ASSERT_TRUE(v.SaveAsImage());
    QFile jpeg(QString::fromStdString(dir + "plain.jpg"));
    ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
    // A JPEG file starts with the bytes FF D8 FF, so the added ".jpg" also chose the format, not
    // only the name.
    EXPECT_TRUE(jpeg.read(3).startsWith("\xFF\xD8\xFF"));
    EXPECT_FALSE(fs::exists(dir + "plain"));
}

TEST_F(PageWindowTest, SaveAsImageFailuresNameTheFileAndWriteNothing)
{
    MakePlanner(true);
    RecordingView& v = OpenView();
    struct Case {
        const char* name;
        std::string path;
    };
    // A GIF can only be read, ".xyz" is unknown, and a missing folder cannot be written to. Each
    // must give a message naming the file and leave no file.
    const Case cases[] = {{"format that can only be read", dir + "page.gif"},
                          {"format nobody knows", dir + "page.xyz"},
                          {"folder that does not exist", dir + "missing/page.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt::CScriptedPrompts prompts({{prompt::Answer::Ok, QString::fromStdString(c.path)}, {prompt::Answer::Ok, {}}});
        EXPECT_FALSE(v.SaveAsImage());
        const auto& asked = prompt::CPromptService::Instance().Asked();
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[1].kind, prompt::Kind::Message);
        EXPECT_TRUE(asked[1].text.contains(QString::fromStdString(c.path))) << asked[1].text.toStdString();
        EXPECT_FALSE(fs::exists(c.path));
    }
    // Cancel asks nothing more.
    prompt::CScriptedPrompts prompts({{prompt::Answer::Cancel, {}}});
    EXPECT_FALSE(v.SaveAsImage());
    EXPECT_EQ(prompt::CPromptService::Instance().Asked().size(), 1u);
}

// --- in the main frame's tabs

struct FrameServices : frame::IFrameServices
{
    // Keeps the last text of each status pane by index and the latest status text, and lists every
    // zoom-box entry selected, in order. The colour is not kept.
    void SetPaneText(int pane, const QString& text, const QColor&) override { panes[pane] = text; }
    void SetStatusText(const QString& text) override { status = text; }
    void SelectZoomEntry(int value) override { zooms.push_back(value); }
    std::map<int, QString> panes;
    QString status;
    std::vector<int> zooms;
};

TEST_F(PageWindowTest, ViewsInTabsFollowActivationAndOnlyTheActiveOneDraws)
{
    MakePlanner(true);
    CPlannerSet* second = doc->GetPlanner().GetView(doc->GetPlanner().AddView("Second"));
    second->SetLayout("Year");
    second->SetLayerSet("All");
    // The second view's record is set to fit width, so its zoom-box entry differs from the first
    // view's 110 when the tabs are switched.
    second->m_nZoomState = CTextbmpView::ZOOM_FIT_WIDTH;
    FrameServices services;
    QMdiArea area;
    area.setViewMode(QMdiArea::TabbedView);
    area.resize(900, 650);
    auto* first = static_cast<CTavoraView*>(CTavoraView::Create(*doc, 0, services, nullptr));
    auto* other = static_cast<CTavoraView*>(CTavoraView::Create(*doc, 1, services, nullptr));
    QMdiSubWindow* sub1 = area.addSubWindow(first);
    QMdiSubWindow* sub2 = area.addSubWindow(other);
    area.show();
    area.setActiveSubWindow(sub1);
    QCoreApplication::processEvents();
    Settle(*first);
    EXPECT_EQ(first->GetViewNumber(), 0);
    EXPECT_EQ(other->GetViewNumber(), 1);
    // Status pane 1 shows the active view's layer set.
    EXPECT_EQ(services.panes[1], QStringLiteral("Layer: All"));

    // Activating the second tab sets the zoom box to its fit state.
    services.zooms.clear();
    area.setActiveSubWindow(sub2);
    QCoreApplication::processEvents();
    ASSERT_FALSE(services.zooms.empty());
    EXPECT_EQ(services.zooms.back(), frame::ZOOM_PAGE_WIDTH);
    area.setActiveSubWindow(sub1);
    QCoreApplication::processEvents();
    // Going back to the first tab selects its fixed 110 % in the zoom box again.
    EXPECT_EQ(services.zooms.back(), 110);

    // The window behind the maximised active one builds nothing.
    first->grab();
    // In tabbed mode only the active sub-window is shown. A redraw of the hidden one must not
    // build its cache.
    const int hidden = other->CacheBuilds();
    other->Redraw();
    other->grab();
    EXPECT_EQ(other->CacheBuilds(), hidden);
    area.setActiveSubWindow(sub2);
    QCoreApplication::processEvents();
    other->grab();
    // Once it is active, its first paint builds the cache once.
    EXPECT_EQ(other->CacheBuilds(), hidden + 1);
}

// --- pictures of the example planners

TEST_F(PageWindowTest, ExamplePlannersLookRightAt100PercentAndPageWidth)
{
    const char* out = std::getenv("TAVORA_SCREENSHOT_DIR");
    // Pictures are kept in TAVORA_SCREENSHOT_DIR when it is set and not empty. Otherwise they go
    // to the temporary folder and are removed with it.
    const std::string folder = out != nullptr && *out != '\0' ? std::string(out) + "/" : dir;
    for (const char* name : {"Business", "Family"}) {
        SCOPED_TRACE(name);
        view.reset();
        doc = std::make_unique<CTavoraDoc>(&vars);
        const std::string path = std::string(TAVORA_SOURCE_DIR) + "/data/Examples/" + name + ".tv";
        // The example planners are read from the source tree given by TAVORA_SOURCE_DIR. The path
        // is escaped before Read receives it.
        ASSERT_TRUE(doc->GetPlanner().Read(CXSysVar::EscapeLiteral(path))) << CXFile::LastError();
        ASSERT_GT(doc->GetPlanner().GetViewCount(), 0);
        view = std::make_unique<RecordingView>(*doc);
        view->SetToday(CPlannerTime(2026, 6, 15));
        view->resize(1000, 700);
        view->SelectView(0);
        view->show();
        for (int zoom : {100, int(frame::ZOOM_PAGE_WIDTH)}) {
            view->ZoomTo(zoom);
            Settle(*view);
            const QImage shot = view->grab().toImage();
            const std::string file =
                folder + name + (zoom == 100 ? "-100.png" : "-page-width.png");
            EXPECT_TRUE(shot.save(QString::fromStdString(file))) << file;
            // The grey desk shows beside the paper at 100 %; the paper is
            // white with the page drawn on it.
            const QRect paper(view->PaperPosition(), QSize(view->Cache().Width(), view->Cache().Height()));
            if (zoom == 100) {
                // At 100 % the paper is narrower than 1000 pixels, so a point 20 pixels from the
                // right edge lies on the desk, which is 128 grey.
                EXPECT_EQ(shot.pixelColor(shot.width() - 20, 5), QColor(128, 128, 128));
            } else {
                EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
                // At page width there is nothing to scroll sideways, and the paper covers more
                // than 95 % of the viewport's width.
                EXPECT_GT(paper.width(), view->viewport()->width() * 95 / 100);
            }
            int ink = 0, white = 0;
            // Samples every third pixel, starting 4 pixels inside the paper and staying inside the
            // grabbed picture.
            for (int y = paper.top() + 4; y < std::min(paper.bottom(), shot.height()); y += 3)
                for (int x = paper.left() + 4; x < std::min(paper.right(), shot.width()); x += 3) {
                    const QRgb c = shot.pixel(x, y);
                    if (c == qRgb(255, 255, 255))
                        ++white;
                    else
                        ++ink;
                }
            // The page must have real drawing on it (more than 200 inked samples) and still show
            // paper (white samples above a quarter of the ink).
            EXPECT_GT(ink, 200);
            EXPECT_GT(white, ink / 4);
        }
        // The same view on paper.
        const std::string pdf = folder + name + ".pdf";
        prompt::CScriptedPrompts prompts({{prompt::Answer::Ok, QString::fromStdString(pdf)}});
        ASSERT_TRUE(view->SaveAsPdf());
        // The same view saved as a PDF comes out as one page.
        EXPECT_EQ(ReadPdf(pdf).pages, 1);
    }
}

} // namespace
