// The QPainter drawing context: where text lands for each alignment and
// rotation (and that it is never mirrored), how fonts resolve and measure,
// and the shapes and pictures it draws, read back from the pixels.

#include "page/qt/PageExport.h"
#include "page/qt/PageImage.h"
#include "page/qt/QtPlannerDC.h"

#include "common/HeadlessGui.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

// A white canvas of 400 x 400 pixels at 144 dpi and D = 10: one page unit
// is one device pixel, and page (0, 0) is the canvas's centre.
struct Canvas
{
    QImage image {400, 400, QImage::Format_RGB32};
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<CQtPlannerDC> dc;

    Canvas()
    {
        image.setDotsPerMeterX(static_cast<int>(144 / 0.0254 + 0.5));
        image.setDotsPerMeterY(static_cast<int>(144 / 0.0254 + 0.5));
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        dc = std::make_unique<CQtPlannerDC>(*painter, CPagePoint {-200, 200}, 10, 144, 144);
    }
    const QImage& Done()
    {
        dc->Flush();
        painter->end();
        return image;
    }
};

// The bounding box of every pixel that is not white, in device pixels.
QRect Ink(const QImage& img)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

int Dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

CDCFont Arial(int height, int escapement = 0)
{
    CDCFont f;
    f.face = "Arial";
    f.height = height;
    f.escapement = f.orientation = escapement;
    return f;
}

TEST(QtDC, ThemeFacesResolveToMetricCompatibleFamilies)
{
    Canvas c;
    struct Case {
        const char* face;
        const char* family;
    };
    for (const Case& k : {Case {"Arial", "Liberation Sans"}, Case {"Times New Roman", "Liberation Serif"},
                          Case {"Courier New", "Liberation Mono"}}) {
        CDCFont f = Arial(-100);
        f.face = k.face;
        EXPECT_EQ(QFontInfo(c.dc->MakeFont(f)).family().toStdString(), k.family) << k.face;
    }
}

TEST(QtDC, TextExtentFollowsTheFontHeightAndNotTheDevice)
{
    // The same text measured on a screen-like and a printer-like device
    // gives the same page units, within rounding.
    QImage low(10, 10, QImage::Format_RGB32), high(10, 10, QImage::Format_RGB32);
    low.setDotsPerMeterY(static_cast<int>(96 / 0.0254 + 0.5));
    high.setDotsPerMeterY(static_cast<int>(600 / 0.0254 + 0.5));
    QPainter pl(&low), ph(&high);
    CQtPlannerDC screen(pl, CPagePoint {0, 0}, 10, 96, 96);
    CQtPlannerDC printer(ph, CPagePoint {0, 0}, 10, 600, 600);
    for (int height : {-100, -190, 230}) {
        SCOPED_TRACE(height);
        screen.SelectFont(Arial(height));
        printer.SelectFont(Arial(height));
        const CPageSize a = screen.GetTextExtent("Wednesday 24 September");
        const CPageSize b = printer.GetTextExtent("Wednesday 24 September");
        EXPECT_NEAR(a.cx, b.cx, 1 + b.cx / 100);
        EXPECT_NEAR(a.cy, b.cy, 1);
        if (height > 0) {
            EXPECT_NEAR(b.cy, height, 1);  // a cell height is the whole line
        } else {
            // A character height: Liberation Sans' line (ascent and descent) is 1.117 em.
            EXPECT_NEAR(b.cy, -height * 1.117, 2);
        }
        // Rotation does not change the extent along the baseline.
        CDCFont turned = Arial(height, 2700);
        printer.SelectFont(turned);
        EXPECT_EQ(printer.GetTextExtent("Wednesday 24 September"), b);
    }
    EXPECT_EQ(printer.GetTextExtent(""), (CPageSize {0, 0}));
}

// Where a text's ink lies relative to its anchor, for every alignment and
// both rotations. The anchor is page (0, 0), device (200, 200).
TEST(QtDC, TextSitsOnItsAnchorByAlignmentAndRotation)
{
    struct Case {
        int escapement;
        int align;
        // Expected side of the anchor the ink is on: -1 before, +1 after, 0 across it.
        int horizontal, vertical;  // in device pixels (y down)
    };
    const Case cases[] = {
        {0, ALIGN_LEFT | ALIGN_TOP, +1, +1},
        {0, ALIGN_RIGHT | ALIGN_TOP, -1, +1},
        {0, ALIGN_CENTRE | ALIGN_TOP, 0, +1},
        {0, ALIGN_LEFT | ALIGN_BOTTOM, +1, -1},
        {0, ALIGN_CENTRE | ALIGN_BOTTOM, 0, -1},
        // Turned: reads up the page; its top is its left side.
        {2700, ALIGN_LEFT | ALIGN_TOP, +1, -1},
        {2700, ALIGN_RIGHT | ALIGN_TOP, +1, +1},
        {2700, ALIGN_CENTRE | ALIGN_TOP, +1, 0},
        {2700, ALIGN_LEFT | ALIGN_BOTTOM, -1, -1},
        {2700, ALIGN_CENTRE | ALIGN_BOTTOM, -1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("escapement " + std::to_string(k.escapement) + " align " + std::to_string(k.align));
        Canvas c;
        c.dc->SelectFont(Arial(-50, k.escapement));
        c.dc->SetTransparent(true);
        c.dc->SetTextAlign(k.align);
        const CPageSize size = c.dc->GetTextExtent("HHHH");
        c.dc->TextOut(0, 0, "HHHH");
        const QRect ink = Ink(c.Done());
        ASSERT_FALSE(ink.isEmpty());
        auto side = [](int lo, int hi) { return lo >= 198 ? 1 : hi <= 202 ? -1 : 0; };
        EXPECT_EQ(side(ink.left(), ink.right()), k.horizontal) << ink.left() << ".." << ink.right();
        EXPECT_EQ(side(ink.top(), ink.bottom()), k.vertical) << ink.top() << ".." << ink.bottom();
        // The ink's long side runs along the reading direction.
        const int along = k.escapement ? ink.height() : ink.width();
        EXPECT_NEAR(along, size.cx, size.cx / 5);
    }
}

// A label's text is shaped once and drawn from then on from its glyphs; it
// must land on exactly the pixels the painter's own text drawing gives, at
// any fraction of a pixel, the first time and every time after.
TEST(QtDC, ALabelTextDrawsAsThePainterWouldEveryTime)
{
    const char* texts[] = {"Swimming lessons", "9:30am Dentist", "\xc3\x9c" "ber Stra\xc3\x9f" "e \xe2\x82\xac 5", "[Blank]"};
    // At 144 dpi and D = 1 a page unit is a tenth of a pixel.
    auto canvas = [] {
        QImage img(600, 200, QImage::Format_RGB32);
        img.setDotsPerMeterX(static_cast<int>(144 / 0.0254 + 0.5));
        img.setDotsPerMeterY(static_cast<int>(144 / 0.0254 + 0.5));
        img.fill(Qt::white);
        return img;
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        QImage mine = canvas(), theirs = canvas();
        QPainter p(&mine), q(&theirs);
        CQtPlannerDC dc(p, CPagePoint {0, 0}, 1, 144, 144);
        dc.SelectFont(Arial(-140));
        dc.SetTransparent(true);
        dc.SetTextAlign(ALIGN_LEFT | ALIGN_TOP);
        const QFont font = dc.MakeFont(Arial(-140));
        const double ascent = QFontMetricsF(font, &theirs).ascent();
        q.setRenderHint(QPainter::TextAntialiasing, true);
        q.setFont(font);
        q.setPen(Qt::black);
        // Twice each: the second time from the shaped glyphs.
        for (int k = 0; k < 4; ++k) {
            const int x = 13 + k * 7, y = -(40 + k * 420);
            dc.TextOut(x, y, text);
            q.save();
            q.translate(dc.Map(x, y));
            q.drawText(QPointF(0, ascent), QString::fromUtf8(text));
            q.restore();
        }
        dc.Flush();
        p.end();
        q.end();
        EXPECT_FALSE(Ink(mine).isEmpty());
        EXPECT_TRUE(mine == theirs);
    }
}

TEST(QtDC, TextIsNeverMirrored)
{
    // "L": its stem is the glyph's left side and its foot its bottom.
    for (int escapement : {0, 2700}) {
        SCOPED_TRACE(escapement);
        Canvas c;
        c.dc->SelectFont(Arial(-150, escapement));
        c.dc->SetTransparent(true);
        c.dc->SetTextAlign(ALIGN_CENTRE | ALIGN_TOP);
        c.dc->TextOut(0, escapement ? 0 : 60, "L");
        const QImage& img = c.Done();
        const QRect ink = Ink(img);
        ASSERT_GT(ink.width(), 20);
        ASSERT_GT(ink.height(), 20);
        // Upright: a long dark column at the left, a long dark row at the
        // bottom. Turned to read up: the stem lies along the bottom and the
        // foot stands at the right.
        auto column = [&](int x) { int n = 0; for (int y = ink.top(); y <= ink.bottom(); ++y) n += Dark(img, x, y); return n; };
        auto row = [&](int y) { int n = 0; for (int x = ink.left(); x <= ink.right(); ++x) n += Dark(img, x, y); return n; };
        if (escapement == 0) {
            EXPECT_GT(column(ink.left() + 2), ink.height() * 8 / 10);
            EXPECT_LT(column(ink.right() - 2), ink.height() * 3 / 10);
            EXPECT_GT(row(ink.bottom() - 2), ink.width() * 8 / 10);
            EXPECT_LT(row(ink.top() + 2), ink.width() * 5 / 10);
        } else {
            EXPECT_GT(row(ink.bottom() - 2), ink.width() * 8 / 10);
            EXPECT_LT(row(ink.top() + 2), ink.width() * 3 / 10);
            EXPECT_GT(column(ink.right() - 2), ink.height() * 8 / 10);
            EXPECT_LT(column(ink.left() + 2), ink.height() * 5 / 10);
        }
    }
}

TEST(QtDC, OpaqueTextFillsItsBoxWithTheBackgroundColour)
{
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        Canvas c;
        c.dc->SelectFont(Arial(-200));
        c.dc->SetTransparent(transparent);
        c.dc->SetBkColor(PageRGB(0, 0, 255));
        c.dc->SetTextColor(PageRGB(255, 0, 0));
        c.dc->SetTextAlign(ALIGN_LEFT | ALIGN_TOP);
        const CPageSize s = c.dc->GetTextExtent("..");
        c.dc->TextOut(0, 0, "..");
        const QImage& img = c.Done();
        EXPECT_EQ(img.pixel(201, 201), transparent ? qRgb(255, 255, 255) : qRgb(0, 0, 255));
        EXPECT_EQ(img.pixel(200 + s.cx + 2, 201), qRgb(255, 255, 255));  // nothing beyond the box
        int red = 0;
        for (int y = 200; y < 200 + s.cy; ++y)
            for (int x = 200; x < 200 + s.cx; ++x)
                red += qRed(img.pixel(x, y)) > 200 && qBlue(img.pixel(x, y)) < 60;
        EXPECT_GT(red, 4);  // the dots, in the text colour
    }
}

TEST(QtDC, ShapesLandWhereThePageSaysWithYUp)
{
    Canvas c;
    CPlannerDC& dc = *c.dc;
    // A fill in the upper right quarter of the page (y up).
    dc.FillSolidRect(CPageRect(10, 100, 100, 10), PageRGB(255, 0, 0));
    // A hollow rectangle outlined in green: its inside stays white.
    {
        CScopedPen pen(dc, PEN_SOLID, PageRGB(0, 200, 0), 0);
        CScopedBrush brush(dc, CScopedBrush::kHollow, 0);
        dc.Rectangle(CPageRect(-150, -20, -20, -150));
    }
    // A pie from east to north fills the north-east quarter only.
    {
        CScopedPen pen(dc, PEN_NULL, 0, 0);
        CScopedBrush brush(dc, CScopedBrush::kSolid, PageRGB(0, 0, 255));
        dc.Pie(CPageRect(-180, 180, -20, 20), CPagePoint {-20, 100}, CPagePoint {-100, 180});
    }
    const QImage& img = c.Done();
    EXPECT_EQ(img.pixel(250, 150), qRgb(255, 0, 0));   // page (50, 50)
    EXPECT_EQ(img.pixel(250, 250), qRgb(255, 255, 255));  // page (50, -50)
    EXPECT_EQ(img.pixel(50, 285), qRgb(0, 200, 0));       // the left edge of the outline
    EXPECT_EQ(img.pixel(115, 285), qRgb(255, 255, 255));  // its inside
    EXPECT_EQ(img.pixel(140, 60), qRgb(0, 0, 255));       // page (-60, 140): north-east of the pie's centre
    EXPECT_EQ(img.pixel(60, 60), qRgb(255, 255, 255));    // north-west
    EXPECT_EQ(img.pixel(140, 140), qRgb(255, 255, 255));  // south-east
}

TEST(QtDC, StripesOfOneColourMergeWithoutLosingAnyFill)
{
    // Stripes one page unit wide, as a gradient draws them: A A B A, a
    // column of A below the first, then a line drawn over the last stripe
    // must land on top of it.
    Canvas c;
    const uint32_t A = PageRGB(200, 0, 0), B = PageRGB(0, 0, 200);
    const uint32_t colours[] = {A, A, B, A};
    for (int i = 0; i < 4; ++i)
        c.dc->FillSolidRect(CPageRect(i * 10, 0, i * 10 + 10, -10), colours[i]);
    c.dc->FillSolidRect(CPageRect(30, -10, 40, -20), A);
    {
        CScopedPen pen(*c.dc, PEN_SOLID, PageRGB(0, 150, 0), 0);
        c.dc->MoveTo(35, 5);
        c.dc->LineTo(35, -25);
    }
    const QImage& img = c.Done();
    const QRgb a = qRgb(200, 0, 0), b = qRgb(0, 0, 200);
    EXPECT_EQ(img.pixel(205, 205), a);
    EXPECT_EQ(img.pixel(215, 205), a);
    EXPECT_EQ(img.pixel(225, 205), b);
    EXPECT_EQ(img.pixel(232, 205), a);
    EXPECT_EQ(img.pixel(232, 215), a);
    EXPECT_EQ(img.pixel(235, 205), qRgb(0, 150, 0));
    EXPECT_EQ(img.pixel(245, 205), qRgb(255, 255, 255));
}

TEST(QtDC, ScopedPensAndBrushesPutTheOldOnesBack)
{
    Canvas c;
    CPlannerDC& dc = *c.dc;
    dc.SelectPen(CDCPen {PEN_SOLID, PageRGB(0, 0, 255), 4});
    {
        CScopedPen pen(dc, PEN_SOLID, PageRGB(255, 0, 0), 4);
        dc.MoveTo(-100, 50);
        dc.LineTo(100, 50);
        CScopedPen none(dc, -1, 0, 0);  // style -1 changes nothing
        dc.MoveTo(-100, 30);
        dc.LineTo(100, 30);
    }
    dc.MoveTo(-100, -50);
    dc.LineTo(100, -50);
    const QImage& img = c.Done();
    EXPECT_EQ(img.pixel(200, 150), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(200, 170), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(200, 250), qRgb(0, 0, 255));
}

TEST(QtDC, PicturesAreUprightAndTheirTransparentColourShowsThrough)
{
    // 2 x 2: red top left, the others magenta (the transparent colour).
    QImage pic(2, 2, QImage::Format_RGB32);
    pic.fill(qRgb(255, 0, 255));
    pic.setPixel(0, 0, qRgb(255, 0, 0));
    CPageImage image(pic);
    image.SetTransparentColour(PageRGB(255, 0, 255));
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        Canvas c;
        c.dc->FillSolidRect(CPageRect(-200, 200, 200, -200), PageRGB(0, 255, 0));
        c.dc->DrawImage(CPageRect(0, 100, 100, 0), image, transparent);
        const QImage& img = c.Done();
        EXPECT_EQ(img.pixel(210, 110), qRgb(255, 0, 0));  // top left stays top left
        EXPECT_EQ(img.pixel(290, 190), transparent ? qRgb(0, 255, 0) : qRgb(255, 0, 255));
    }
}

} // namespace
