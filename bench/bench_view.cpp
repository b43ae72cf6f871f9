// The planner window on the 10,000-event planner, offscreen: the first paint
// of a new window (the page built and drawn into a new cache, then copied),
// the repaint after one event changed (the document's redraw hint, the page
// built and drawn again), and a plain repaint from the cache (scrolling).
// Target: the repaint after a change within 50 ms. The page is painted in
// bands by several threads, so CPU time is the whole process's, beside the
// wall time.

#include "BusyPlanner.h"
#include "app/TavoraDoc.h"
#include "app/TavoraView.h"
#include "foundation/XSysVar.h"
#include "page/qt/QtPlannerDC.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProfile.h"
#include "planner/PlannerProperties.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kWindowW = 1280, kWindowH = 860;

// Kept to the end of the process and never destroyed: Qt's own globals are
// gone by the time static objects are.
QApplication& App()
{
    static QApplication* app = [] {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench_view";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

struct Busy
{
    CXSysVar vars;
    std::unique_ptr<CTavoraDoc> doc;

    Busy()
    {
        App();
        doc = std::make_unique<CTavoraDoc>(&vars);
        benchplanner::FillBusyPlanner(doc->GetPlanner(), doc->GetData());
    }
};

Busy& Planner()
{
    static Busy* busy = new Busy;  // outlives the windows, like the application
    return *busy;
}

std::unique_ptr<CTavoraView> NewView(Busy& b)
{
    auto view = std::make_unique<CTavoraView>(*b.doc);
    view->SetToday(CPlannerTime(2024, 6, 12));
    view->resize(kWindowW, kWindowH);
    view->SelectView(0);
    view->ZoomTo(frame::ZOOM_PAGE_WIDTH);
    return view;
}

// A window's first paint: the cache made and the page built and drawn into
// it, then copied to the window.
void BM_ViewFirstPaint(benchmark::State& state)
{
    Busy& b = Planner();
    int builds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = NewView(b);
        state.ResumeTiming();
        view->grab();
        state.PauseTiming();
        builds += view->CacheBuilds();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["builds_per_paint"] = benchmark::Counter(builds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ViewFirstPaint)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// One event changed: the document's redraw hint, then the repaint that
// builds and draws the page again.
void BM_ViewRedrawAfterChange(benchmark::State& state)
{
    Busy& b = Planner();
    auto view = NewView(b);
    view->show();
    QApplication::processEvents();
    view->viewport()->repaint();
    CPlannerAppointment* event = b.doc->GetData().GetEvent(0);
    const CPlannerTime start = event->m_dateStart, end = event->m_dateEnd;
    const int before = view->CacheBuilds();
    bool moved = false;
    for (auto _ : state) {
        moved = !moved;
        const CPlannerTimeSpan shift(moved ? 1.0 : 0.0);
        event->m_dateStart = start + shift;
        event->m_dateEnd = end + shift;
        b.doc->UpdateAllViews(doc::HINT_REDRAW);
        view->viewport()->repaint();
    }
    state.counters["builds_per_change"] =
        benchmark::Counter(view->CacheBuilds() - before, benchmark::Counter::kAvgIterations);
    state.counters["labels"] = view->Page().m_Labels.GetSize();
    state.counters["bars"] = view->Page().m_Blocks.GetSize();
}
BENCHMARK(BM_ViewRedrawAfterChange)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Where that time goes: the page built through the Qt context alone (no
// drawing), and the whole build and draw into an image of the cache's size.
void BM_ViewPageBuildOnly(benchmark::State& state)
{
    Busy& b = Planner();
    auto view = NewView(b);
    view->grab();
    QImage image(view->Cache().Width(), view->Cache().Height(), QImage::Format_RGB32);
    const double s = view->PixelsPerUnit();
    CPageRect paper, printArea;
    view->GetDrawRects(paper, printArea);
    QPainter painter(&image);
    for (auto _ : state) {
        CQtPlannerDC dc(painter, CPagePoint {paper.left, paper.top}, 10, s * 144, s * 144);
        view->Page().SetDeviceScale(static_cast<float>(1 / s), static_cast<float>(1 / s));
        view->Page().Build(dc, paper, printArea, 10);
    }
}
BENCHMARK(BM_ViewPageBuildOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// A repaint with the cache fresh (scrolling, an uncovered window).
void BM_ViewRepaintFromCache(benchmark::State& state)
{
    Busy& b = Planner();
    auto view = NewView(b);
    view->show();
    QApplication::processEvents();
    view->viewport()->repaint();
    const int before = view->CacheBuilds();
    for (auto _ : state)
        view->viewport()->repaint();
    state.counters["builds"] = view->CacheBuilds() - before;
}
BENCHMARK(BM_ViewRepaintFromCache)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace
