// The planner window on the 10,000-event planner, offscreen: the first paint
// of a new window (the page built and drawn into a new cache, then copied),
// the repaint after one event changed (the document's redraw hint, the page
// built and drawn again), and a plain repaint from the cache (scrolling).
// Target: the repaint after a change within 50 ms.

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
#include <random>
#include <string>

namespace {

constexpr int kEvents = 10000;
constexpr int kCategories = 30;
constexpr int kWindowW = 1280, kWindowH = 860;

const char* kSubjects[] = {"Team meeting", "Dentist", "Board meeting with the regional directors", "Gym",
                           "Project review: spring release", "Birthday", "School trip to the museum",
                           "Quarterly budget", "Call Alex", "Swimming lesson", "Rent due", "Book club"};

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

// The planner of bench_page (same seed, same mix): 70 % single days, 20 %
// spans of 2 to 20 days in all bar sizes, 10 % recurring events, on a
// landscape year from January 2024.
void FillBusyPlanner(CPlannerProperties& props, CPlannerData& data)
{
    props.AddTheme("Plain");
    std::vector<std::string> names;
    for (int i = 0; i < kCategories; ++i) {
        names.push_back("Category " + std::to_string(i));
        props.AddMasterCategory(names.back(), "");
        props.m_MasterCategories.GetAt(props.FindMasterCategory(names.back()))->m_nStyle = i % 12;
    }
    props.EnsureNoneCategory();
    CPlannerLayout* layout = props.GetLayout(props.AddLayout("Year"));
    layout->m_bPlannerView = 1;
    layout->m_bMonthsAsColumns = 0;
    layout->m_nNumMonths = 12;
    layout->m_bDisplayTime = 1;
    CPlannerProfile* layers = props.GetLayerSet(props.AddLayerSet("All"));
    names.push_back("<None>");
    layers->SetVisible(names);
    CPlannerSet* view = props.GetView(props.AddView("Main"));
    view->SetTheme("Plain");
    view->SetLayout("Year");
    view->SetLayerSet("All");
    view->SetAutoFirstDay(false);
    view->SetFirstDay(CPlannerTime(2024, 1, 1));

    std::mt19937 rng(2024);
    const long first = CPlannerTime(2024, 1, 1).DayNumber();
    const int busyDays[] = {10, 45, 46, 100, 150, 151, 152, 200, 250, 300, 340};
    const int singleDays[] = {2, 4, 8, 16, 32, 64, 1};
    for (int i = 0; i < kEvents; ++i) {
        auto* e = new CPlannerAppointment();
        e->m_Subject = kSubjects[rng() % std::size(kSubjects)];
        e->m_CategoryList = {names[rng() % kCategories]};
        e->m_Priority = static_cast<int>(rng() % 5);
        const int kind = static_cast<int>(rng() % 100);
        long day = first + static_cast<long>(rng() % 366);
        if (rng() % 4 == 0)
            day = first + busyDays[rng() % std::size(busyDays)];
        const CPlannerTime d = CPlannerTime::FromDayNumber(day);
        if (kind < 70) {
            if (rng() % 3 == 0) {
                e->m_IsAllDayEvent = 0;
                e->m_dateStart = CPlannerTime(d.GetYear(), d.GetMonth(), d.GetDay(), 8 + static_cast<int>(rng() % 10), 0, 0);
                e->m_dateEnd = e->m_dateStart + CPlannerTimeSpan(1.0 / 24);
            } else {
                e->InitRange(d);
            }
        } else if (kind < 90) {
            e->InitRange(d, CPlannerTime::FromDayNumber(day + 1 + static_cast<long>(rng() % 19)));
            e->m_BlockSize = static_cast<int>(rng() % 3);
        } else {
            e->m_IsRecurring = 1;
            e->m_NoEndDate = 1;
            e->m_PatternStartDate = CPlannerTime::FromDayNumber(first - 400 + static_cast<long>(rng() % 700));
            e->m_RecurrenceStartTime = CPlannerTime(2000, 1, 1, 9, 0, 0);
            e->m_RecurrenceDuration = rng() % 10 == 0 ? 3 * 1440 : 1440;
            e->m_Interval = 1;
            e->m_Instance = 1 + static_cast<int>(rng() % 4);
            e->m_DayOfWeekMask = singleDays[rng() % 7];
            const int types[] = {0, 1, 2, 3, 5, 6};
            e->m_RecurrenceType = types[rng() % 6];
            if (e->m_RecurrenceType == 0)
                e->m_Interval = 7 + static_cast<int>(rng() % 7);
            e->m_DayOfMonth = 1 + static_cast<int>(rng() % 28);
            e->m_MonthOfYear = 1 + static_cast<int>(rng() % 12);
            e->m_dateStart = e->m_PatternStartDate;
            e->m_dateEnd = e->m_PatternStartDate + CPlannerTimeSpan(1.0);
        }
        data.AddEvent(e);
    }
}

struct Busy
{
    CXSysVar vars;
    std::unique_ptr<CTavoraDoc> doc;

    Busy()
    {
        App();
        doc = std::make_unique<CTavoraDoc>(&vars);
        FillBusyPlanner(doc->GetPlanner(), doc->GetData());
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
BENCHMARK(BM_ViewFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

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
BENCHMARK(BM_ViewRedrawAfterChange)->Unit(benchmark::kMillisecond)->UseRealTime();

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
BENCHMARK(BM_ViewRepaintFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
