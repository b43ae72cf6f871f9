// The page window after a one-event change repaints only the part of its
// cache that changed; the cache must then hold exactly the picture a whole
// new drawing gives. Random changes on a busy planner, each compared with a
// new window's first picture.

#include "../../bench/BusyPlanner.h"
#include "app/TavoraDoc.h"
#include "app/TavoraView.h"
#include "common/HeadlessWidgets.h"
#include "common/TestFiles.h"
#include "foundation/XSysVar.h"
#include "page/qt/BandWorkers.h"
#include "planner/PlannerData.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kWidth = 1000, kHeight = 700;

// The view shown at Page Width, its first picture drawn.
std::unique_ptr<CTavoraView> Shown(std::unique_ptr<CTavoraView> view)
{
    view->SetToday(CPlannerTime(2024, 6, 12));
    view->resize(kWidth, kHeight);
    view->SelectView(0);
    view->ZoomTo(frame::ZOOM_PAGE_WIDTH);
    view->grab();
    return view;
}

std::unique_ptr<CTavoraView> OpenView(CTavoraDoc& doc) { return Shown(std::make_unique<CTavoraView>(doc)); }

int DifferentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The same pixels in got as in want. TAVORA_SCREENSHOT_DIR keeps both
// pictures of a difference to look at, as NAME-got.png and NAME-want.png.
void ExpectSamePixels(const QImage& got, const QImage& want, const std::string& name)
{
    EXPECT_EQ(got.size(), want.size());
    const int differ = DifferentPixels(got, want);
    EXPECT_EQ(differ, 0);
    const char* keep = std::getenv("TAVORA_SCREENSHOT_DIR");
    if (differ != 0 && keep != nullptr && *keep != '\0') {
        const std::string base = std::string(keep) + "/" + name;
        got.save(QString::fromStdString(base + "-got.png"));
        want.save(QString::fromStdString(base + "-want.png"));
    }
}

// A document of a busy 700-event planner, its data folder a temporary one.
struct BusyDoc
{
    testfiles::TempDir tmp {"tv_repaint"};
    CXSysVar vars;
    std::unique_ptr<CTavoraDoc> doc;

    BusyDoc()
    {
        vars.Set("DataDir", tmp.Str());
        doc = std::make_unique<CTavoraDoc>(&vars);
        benchplanner::FillBusyPlanner(doc->GetPlanner(), doc->GetData(), 700);
    }
};

// One change to one event (or one event more or fewer), as the editing
// commands make them; says what it did.
std::string Change(CPlannerData& data, std::mt19937& rng)
{
    CPlannerAppointment* e = nullptr;
    for (int tries = 0; tries < 100 && e == nullptr; ++tries) {
        CPlannerAppointment* candidate = data.GetEvent(static_cast<int>(rng() % data.EventCount()));
        if (candidate->m_IsRecurring == 0 && !candidate->IsDeleted())
            e = candidate;
    }
    if (e == nullptr)
        return "nothing";
    const int days = 1 + static_cast<int>(rng() % 3);
    switch (rng() % 8) {
    case 0: {
        const CPlannerTimeSpan shift(rng() % 2 ? days : -days);
        e->m_dateStart = e->m_dateStart + shift;
        e->m_dateEnd = e->m_dateEnd + shift;
        return "moved by " + std::to_string(days) + " days: " + e->m_Subject;
    }
    case 1:
        e->m_dateEnd = e->m_dateEnd + CPlannerTimeSpan(days * 2);
        return "made longer: " + e->m_Subject;
    case 2:
        e->m_Subject = rng() % 2 ? e->m_Subject + " (moved to the big hall)" : std::string("X");
        return "renamed to " + e->m_Subject;
    case 3:
        e->m_CategoryList = {"Category " + std::to_string(rng() % benchplanner::kCategories)};
        return "new category: " + e->m_Subject;
    case 4:
        e->m_BlockSize = static_cast<int>(rng() % 3);
        return "bar size " + std::to_string(e->m_BlockSize) + ": " + e->m_Subject;
    case 5:
        data.DeleteEvent(e);
        return "deleted: " + e->m_Subject;
    case 6: {
        auto* added = new CPlannerAppointment();
        added->m_Subject = "Added event";
        added->m_CategoryList = {"Category 3"};
        // On a busy day, where the day's labels run out of room.
        added->InitRange(CPlannerTime(2024, 1, 11));
        data.AddEvent(added);
        return "added on a busy day";
    }
    default:
        e->m_Priority = (e->m_Priority + 1) % 5;
        return "priority changed: " + e->m_Subject;
    }
}

TEST(PageRepaintWindow, RepaintAfterOneEventChangeGivesTheWholeDrawingsPixels)
{
    BusyDoc busy;
    ASSERT_TRUE(busy.tmp.Ok());
    CTavoraDoc& doc = *busy.doc;
    auto view = OpenView(doc);
    ASSERT_FALSE(view->Repaint().LastWasPartial());

    std::mt19937 rng(23);
    int partial = 0;
    for (int i = 0; i < 16; ++i) {
        const std::string what = Change(doc.GetData(), rng);
        SCOPED_TRACE("change " + std::to_string(i) + ": " + what);
        doc.UpdateAllViews(doc::HINT_REDRAW);
        view->grab();
        partial += view->Repaint().LastWasPartial();
        auto fresh = OpenView(doc);
        ExpectSamePixels(view->Cache().Surface(), fresh->Cache().Surface(), "repaint" + std::to_string(i));
    }
    // The changes touch one event each: most repaints are partial.
    EXPECT_GE(partial, 12);

    // A change of the whole page's mapping (a zoom) draws it whole.
    view->ZoomTo(80);
    view->grab();
    EXPECT_FALSE(view->Repaint().LastWasPartial());
}

// A view whose cache has a fixed number of device pixels per window pixel,
// as on a high-density screen.
class CDenseView : public CTavoraView
{
public:
    CDenseView(CTavoraDoc& doc, double ratio) : CTavoraView(doc), m_ratio(ratio) {}

protected:
    double CacheRatio() const override { return m_ratio; }

private:
    double m_ratio;
};

std::unique_ptr<CTavoraView> OpenDenseView(CTavoraDoc& doc, double ratio)
{
    return Shown(std::make_unique<CDenseView>(doc, ratio));
}

// Painted in bands by several threads at once, whole and after a change
// (only part of it then), the page has the pixels one painter gives, also
// at two device pixels to a window pixel.
TEST(PageRepaintWindow, BandsPaintedAtOnceGiveOnePaintersPixels)
{
    BusyDoc busy;
    ASSERT_TRUE(busy.tmp.Ok());
    CTavoraDoc& doc = *busy.doc;
    struct Reset
    {
        ~Reset() { bandworkers::SetBands(0); }
    } reset;
    std::mt19937 rng(5);
    for (const double ratio : {1.0, 2.0})
        for (const int bands : {3, 4, 2}) {
            SCOPED_TRACE(std::to_string(bands) + " bands at ratio " + std::to_string(ratio));
            bandworkers::SetBands(bands);
            auto banded = OpenDenseView(doc, ratio);
            const std::string what = Change(doc.GetData(), rng);
            SCOPED_TRACE(what);
            doc.UpdateAllViews(doc::HINT_REDRAW);
            banded->grab();
            bandworkers::SetBands(1);
            auto single = OpenDenseView(doc, ratio);
            EXPECT_EQ(banded->Cache().Surface().devicePixelRatio(), ratio);
            ExpectSamePixels(banded->Cache().Surface(), single->Cache().Surface(),
                             "bands" + std::to_string(bands) + "x" + std::to_string(static_cast<int>(ratio)));
        }
}

} // namespace
