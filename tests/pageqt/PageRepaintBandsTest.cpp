// A page painted in bands by several threads at once, whole and after a
// change (only part of it then), has the pixels one painter gives. It also
// runs under ThreadSanitizer: the painting threads share the recorded page
// and Qt's font database, and nothing else.

#include "../../bench/BusyPlanner.h"
#include "page/PlannerPage.h"
#include "page/qt/BandWorkers.h"
#include "page/qt/PageRepaint.h"
#include "page/qt/QtPlannerDC.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kWidth = 900, kHeight = 620;
const CPageRect kPaper(-62, 19, 1616, -1170);
const CPageRect kPrintArea(0, 0, 1606, -1151);

using benchplanner::BusyPlanner;

// A window's cache: one surface, drawn again and again through a repaint
// that knows what it drew last.
struct Surface
{
    QImage image {kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
    CPlannerPage page;
    CPageRepaint repaint;
    bool kept = false;

    explicit Surface(BusyPlanner& p)
    {
        image.fill(Qt::white);
        page.SetContext(&p.props, &p.data, &p.viewIndex);
        page.SetToday(CPlannerTime(2024, 6, 12));
    }
    void Draw()
    {
        QPainter painter(&image);
        // The whole sheet across the surface.
        const double dpi = kWidth * 144.0 / (kPaper.right - kPaper.left);
        CQtPlannerDC dc(painter, CPagePoint {kPaper.left, kPaper.top}, 10, dpi, dpi);
        page.Build(dc, kPaper, kPrintArea, 10);
        repaint.Draw(page, dc, image.rect(), kept);
        dc.Flush();
        kept = true;
    }
};

int DifferentPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

TEST(PageRepaintBands, BandsPaintedAtOnceGiveOnePaintersPixels)
{
    struct Reset
    {
        ~Reset() { bandworkers::SetBands(0); }
    } reset;
    BusyPlanner p(1500);
    for (const int bands : {3, 2}) {
        SCOPED_TRACE(std::to_string(bands) + " bands");
        bandworkers::SetBands(bands);
        Surface banded(p);
        banded.Draw();
        // One event a day later: only the parts it left and reached are painted again.
        int i = bands * 100;
        while (p.data.GetEvent(i)->m_IsRecurring)
            ++i;
        CPlannerAppointment* e = p.data.GetEvent(i);
        e->SetStart(e->m_dateStart + CPlannerTimeSpan(1.0), std::nullopt, true);
        banded.Draw();
        EXPECT_TRUE(banded.repaint.LastWasPartial());

        bandworkers::SetBands(1);
        Surface single(p);
        single.Draw();
        EXPECT_EQ(DifferentPixels(banded.image, single.image), 0);
    }
}
