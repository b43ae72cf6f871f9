// Whole pages drawn through Qt: every shipped example view and every
// template's first view, a logo, and the printer metrics the pictures are
// cut to. With TAVORA_PAGE_PICTURES set to a folder, the pages are also
// written there as PNG files to be looked at.

#include "page/PlannerPage.h"
#include "page/qt/PageExport.h"
#include "page/qt/PageImage.h"
#include "page/qt/PrinterDetails.h"
#include "page/qt/QtPlannerDC.h"
#include "foundation/XSysVar.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"
#include "planner/PlannerTemplate.h"

#include "common/HeadlessGui.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// One variable table for every planner: the category readers keep a hook
// to the last table a planner was given.
CXSysVar& Vars()
{
    // The table is static, so every Planner shares one table for the whole run; each call sets the
    // same two folders again.
    static CXSysVar vars;
    vars.Set("IconDir", std::string(TAVORA_SOURCE_DIR) + "/data/Icons/");
    vars.Set("DataDir", std::string(TAVORA_SOURCE_DIR) + "/data/Examples/");
    return vars;
}

struct Planner {
    // Members are built in declaration order, so vars holds the folders before props is
    // constructed and wired to it.
    CXSysVar& vars = Vars();
    CPlannerProperties props;
    CPlannerData data;
    Planner()
    {
        props.SetSysVar(&vars);
        props.SetPlannerData(&data);
        data.SetOwner(&props);
    }
};

// Draws a view at D = 10 on the default printer's landscape or portrait
// sheet, as the picture export does.
QImage Draw(Planner& p, int viewIndex, int dpi, CPlannerPage* keep = nullptr)
{
    // The first day (1 January 2027) and today (10 March 2027) are both fixed, so the drawing does
    // not depend on when the test runs.
    CPlannerSet* view = p.props.GetView(viewIndex);
    view->SetAutoFirstDay(false);
    view->SetFirstDay(CPlannerTime(2027, 1, 1));
    CPrinterDetails printer;
    // The layout is looked up by the view's layout name; if none matches, li is negative and the
    // sheet is landscape.
    const int li = CPlannerTemplate::FindIndex(p.props.m_LayoutList, view->GetLayout());
    // A true second argument asks the printer afresh, as the PrinterDetails tests below show,
    // rather than reusing metrics already read.
    printer.ReadPrinterMetrics(li < 0 || p.props.m_LayoutList.GetAt(li)->m_bLandscape, true);
    CPageImageLoader loader;
    // RenderPicture hands the callback a DC, the paper and print area rectangles and the divisor,
    // and the page is built and drawn on that DC inside the callback.
    return pageexport::RenderPicture(printer, dpi, [&](CPlannerDC& dc, const CPageRect& paper, const CPageRect& area, int D) {
        CPlannerPage local;
        // When keep is given, the built page outlives the call, so its styles, cells and regions
        // can be checked afterwards.
        CPlannerPage& page = keep ? *keep : local;
        page.SetContext(&p.props, &p.data, &viewIndex);
        page.SetToday(CPlannerTime(2027, 3, 10));
        page.SetImageLoader(&loader);
        page.Build(dc, paper, area, D);
        page.Draw(dc);
    });
}

void Keep(const QImage& img, const std::string& name)
{
    // Pictures are written only when the variable names a folder, and a failed save is ignored.
    if (const char* folder = std::getenv("TAVORA_PAGE_PICTURES")) {
        std::string error;
        pageimage::Save(img, std::string(folder) + "/" + name + ".png", true, error);
    }
}

// The share of the picture in a colour.
double Share(const QImage& img, uint32_t colour)
{
    // The colour is laid out with red in the low byte, so 0x0000ff becomes qRgb(255, 0, 0); alpha
    // is masked off on both sides of the comparison.
    const QRgb want = qRgb(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
    long n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xffffff) == (want & 0xffffff);
    return static_cast<double>(n) / (img.width() * img.height());
}

// Every view shows its cells in the theme's date colour and its title.
void ExpectAPage(Planner& p, int view, const std::string& name)
{
    // The page is kept so the theme's date style and the day cells can be read back after drawing
    // at 60 dpi.
    CPlannerPage page;
    const QImage img = Draw(p, view, 60, &page);
    ASSERT_FALSE(img.isNull()) << name;
    Keep(img, name);
    // Odd months show the date fill 15 lighter in each channel; events
    // cover part of the cells.
    const uint32_t date = page.Style(TEXT_TYPE_DATE).m_crBack;
    // Each of the three channels gains 15, capped at 255: 0x102030 becomes 0x1F2F3F, and 0xF0F8FF
    // becomes 0xFFFFFF.
    auto lighter = [](uint32_t c) {
        uint32_t out = 0;
        for (int shift : {0, 8, 16})
            out |= static_cast<uint32_t>(std::min(255, static_cast<int>((c >> shift) & 0xff) + 15)) << shift;
        return out;
    };
    // Plain and lighter date fills together must cover more than a tenth of the picture.
    EXPECT_GT(Share(img, date) + Share(img, lighter(date)), 0.1) << name << ": too little of the date fill";
    // At least 28 day cells, which is four weeks or more.
    EXPECT_GT(page.DayCells().GetSize(), 27) << name;
}

TEST(PageDraw, EveryExampleViewDraws)
{
    for (const char* name : {"Family", "Business"}) {
        Planner p;
        // Each example file is read and every view in it drawn; a kept picture is named after the
        // file and the view index.
        ASSERT_TRUE(p.props.Read(std::string(TAVORA_SOURCE_DIR) + "/data/Examples/" + name + ".tv")) << name;
        for (int v = 0; v < p.props.GetViewCount(); ++v)
            ExpectAPage(p, v, std::string(name) + "-" + std::to_string(v));
    }
}

TEST(PageDraw, EveryTemplatesFirstViewDraws)
{
    Planner p;
    CPlannerTemplate templates;
    templates.SetSysVar(&p.vars);
    // Templates are found through the same variable table, and at least four must load.
    ASSERT_TRUE(templates.LoadTemplates());
    ASSERT_GE(templates.m_TemplateList.GetSize(), 4);
    for (int i = 0; i < templates.m_TemplateList.GetSize(); ++i) {
        ASSERT_TRUE(templates.SelectTemplate(i));
        // Each template fills a fresh Planner, so no views carry over from one template to the
        // next.
        Planner t;
        t.props.NewFromTemplate(templates, true);
        ASSERT_GT(t.props.GetViewCount(), 0);
        ExpectAPage(t, 0, "template-" + std::to_string(i));
    }
}

TEST(PageDraw, ALogoIsReadAndDrawnInItsBox)
{
    Planner p;
    ASSERT_TRUE(p.props.Read(std::string(TAVORA_SOURCE_DIR) + "/data/Examples/Family.tv"));
    CPlannerSet* view = p.props.GetView(0);
    // Logo slot 0 is given a shipped icon and a height of 2.0.
    view->SetLogo(0, std::string(TAVORA_SOURCE_DIR) + "/data/Icons/Star.png");
    view->SetLogoHeight(0, 2.0f);
    CPlannerPage page;
    const QImage img = Draw(p, 0, 100, &page);
    Keep(img, "logo");
    const CPageRect logo = page.Regions().logoLeft;
    ASSERT_FALSE(logo.IsEmpty());
    // At D = 10 a page unit is 10 twips, so pixels = units × 10 × 100 / 1440; a left edge of 144
    // lands at pixel 10. Page y runs negative downward, which is why top and bottom are negated.
    const double s = 10 * 100 / 1440.0;
    long coloured = 0;
    for (int y = static_cast<int>(-logo.top * s); y < static_cast<int>(-logo.bottom * s); ++y)
        for (int x = static_cast<int>(logo.left * s); x < static_cast<int>(logo.right * s); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Grey and white pixels have low saturation, so the count measures the coloured pixels
            // inside the logo box.
            coloured += c.saturation() > 80;
        }
    EXPECT_GT(coloured, 50);
}

// --- printer metrics

class FakePrinter : public CPrinterDetails
{
public:
    // asked counts the calls to AskPrinter; with present false, the fake reports that there is no
    // printer.
    int asked = 0;
    bool present = true;

protected:
    bool AskPrinter(bool landscape, CPrinterBlock& block) override
    {
        ++asked;
        if (!present)
            return false;
        // Sizes are in twips: 15840 by 12240 is 11 by 8.5 inches at 1440 twips per inch.
        block.paper = landscape ? CPageSize {15840, 12240} : CPageSize {12240, 15840};  // US Letter
        block.printable = landscape ? CPageSize {15000, 11500} : CPageSize {11500, 15000};
        block.offset = landscape ? CPagePoint {400, -300} : CPagePoint {300, -400};
        return true;
    }
};

TEST(PrinterDetails, DefaultsAreTwipsDividedByTheDivisor)
{
    FakePrinter p;
    p.present = false;
    // With no printer the read fails and the built-in defaults apply. The divisor 1 values are ten
    // times the divisor 10 values, so stored sizes are twips divided by the divisor.
    EXPECT_FALSE(p.ReadPrinterMetrics(false, true));
    struct Case {
        int divisor;
        CPageSize paper, printable;
        CPagePoint offset;
    };
    for (const Case& c : {Case {10, {1189, 1678}, {1151, 1606}, {19, -5}}, Case {1, {11890, 16780}, {11510, 16060}, {190, -50}}}) {
        p.SetDivisor(c.divisor);
        EXPECT_EQ(p.GetPaperSize(), c.paper) << c.divisor;
        EXPECT_EQ(p.GetPrintableSize(), c.printable) << c.divisor;
        EXPECT_EQ(p.GetPrintableOffset(), c.offset) << c.divisor;
    }
    p.SetDivisor(10);
    // Reading landscape without a refresh, still with no printer, gives the landscape defaults:
    // the paper sides are swapped, and the offset is 62, -19.
    p.ReadPrinterMetrics(true, false);
    EXPECT_EQ(p.GetPaperSize(), (CPageSize {1678, 1189}));
    EXPECT_EQ(p.GetPrintableOffset(), (CPagePoint {62, -19}));
}

TEST(PrinterDetails, APrinterIsAskedOncePerOrientationUntilARefresh)
{
    FakePrinter p;
    EXPECT_TRUE(p.ReadPrinterMetrics(true, true));
    EXPECT_TRUE(p.ReadPrinterMetrics(true, false));
    EXPECT_TRUE(p.ReadPrinterMetrics(false, false));
    EXPECT_TRUE(p.ReadPrinterMetrics(true, false));
    // Only one ask per orientation: the second and fourth reads are served from what was read
    // before.
    EXPECT_EQ(p.asked, 2);
    // 15840 and 12240 twips divided by 10.
    EXPECT_EQ(p.GetPaperSize(), (CPageSize {1584, 1224}));
    // A true refresh asks again even though landscape was already read.
    p.ReadPrinterMetrics(true, true);
    EXPECT_EQ(p.asked, 3);
}

TEST(PrinterDetails, DrawRectanglesPutThePrintableCornerAtTheOrigin)
{
    FakePrinter p;
    p.present = false;
    p.SetDivisor(10);
    p.ReadPrinterMetrics(true, true);
    // Paper sits half a border in from the sheet's left edge, and the sheet is one full border
    // wider than the 1678-unit paper.
    const int border = p.SheetBorder(96);
    p.PageSetup(border);
    EXPECT_EQ(p.Paper().left, border / 2);
    EXPECT_EQ(p.Sheet().right, 1678 + border);
    CPageRect paper, area;
    p.GetDrawRects(paper, area);
    // The printable corner is the origin. The paper then starts at minus the offset, (-62, 19),
    // and spans 1678 by 1189, so it ends at 1616 and 19 - 1189 = -1170.
    EXPECT_EQ(area, CPageRect(0, 0, 1606, -1151));
    EXPECT_EQ(paper, CPageRect(-62, 19, 1616, -1170));
    // A PDF printer that prints from the paper's corner.
    p.GetDrawRects(paper, area, true);
    EXPECT_EQ(paper.left, 0);
    EXPECT_EQ(paper.top, 0);
    EXPECT_EQ(area.left, 62);
    EXPECT_EQ(area.top, -19);
}

TEST(PrinterDetails, TheSheetBorderStartsFromHundredthsOfAMillimetreByDivisor)
{
    FakePrinter p;
    // 43 hundredths of a millimetre at 96 dpi: 2 pixels, 30 twips; 432: 16 pixels, 240 twips.
    p.SetDivisor(10);
    EXPECT_EQ(p.SheetBorder(96), 30);
    p.SetDivisor(1);
    EXPECT_EQ(p.SheetBorder(96), 240);
}

// A4 in twips is 11906 by 16838; the area starts at the origin, and the paper reaches past it on
// every side.
TEST(PdfPage, IsLaidOutOnA4InsideTheDefaultMargins)
{
    for (bool landscape : {true, false}) {
        CPageRect paper, area;
        pageexport::PdfRects(landscape, paper, area);
        EXPECT_EQ(paper.Width(), landscape ? 16838 : 11906);
        EXPECT_EQ(-paper.Height(), landscape ? 11906 : 16838);
        EXPECT_EQ(area.left, 0);
        EXPECT_EQ(area.top, 0);
        // The printable area lies on the paper.
        EXPECT_LT(paper.left, 0);
        EXPECT_GT(paper.top, 0);
        EXPECT_LT(area.right, paper.right);
        EXPECT_GT(area.bottom, paper.bottom);
    }
}

} // namespace

namespace {

// An unknown queue name fails before the draw callback runs, and the error contains the name.
TEST(PdfPrinter, AMissingPrintQueueIsAFailureThatNamesIt)
{
    bool drawn = false;
    std::string error;
    EXPECT_FALSE(pageexport::PrintToPrinter("No Such PDF Printer 4", true, "Year",
                                            [&](CPlannerDC&, const CPageRect&, const CPageRect&, int) { drawn = true; }, error));
    EXPECT_FALSE(drawn);
    EXPECT_NE(error.find("No Such PDF Printer 4"), std::string::npos) << error;
    // PrinterExists agrees that the queue is absent.
    EXPECT_FALSE(CPrinterDetails::PrinterExists("No Such PDF Printer 4"));
}

} // namespace
