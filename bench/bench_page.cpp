// Building a year page of a busy planner: the calendar grid, collecting the
// occurrences (CalcList), flowing the labels of every cell (LayoutDay) and
// stacking the bars (StackBlocks), with the fixed-metrics context. One build
// must fit in a frame at 60 Hz (16 ms).

#include "BusyPlanner.h"
#include "page/DayAppointmentBase.h"
#include "page/MeasureDC.h"
#include "page/PlannerPage.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using benchplanner::BusyPlanner;

// The shared busy planner (10,000 events over the page's year).
BusyPlanner& Planner()
{
    static BusyPlanner planner;
    return planner;
}

const CPageRect kPaper(-62, 19, 1616, -1170);
const CPageRect kPrintArea(0, 0, 1606, -1151);

void BuildPage(benchmark::State& state, bool events)
{
    BusyPlanner& p = Planner();
    CPlannerPage page;
    page.SetContext(&p.props, events ? &p.data : nullptr, &p.viewIndex);
    page.SetToday(CPlannerTime(2024, 6, 12));
    CMeasureDC dc;
    for (auto _ : state) {
        page.Build(dc, kPaper, kPrintArea, 10);
        benchmark::DoNotOptimize(page.m_Labels.GetSize());
    }
    state.counters["labels"] = page.m_Labels.GetSize();
    int over = 0;
    for (CPlannerObject* o : page.m_Labels)
        over += static_cast<CDayAppointmentBase*>(o)->IsDrawnOver() ? 1 : 0;
    state.counters["drawn_over"] = over;
    state.counters["bars"] = page.m_Blocks.GetSize();
    state.counters["holders"] = page.m_DayEvents.GetSize();
}

// The whole build: grid, CalcList, LayoutDay, StackBlocks.
void BM_PageBuild(benchmark::State& state) { BuildPage(state, true); }
BENCHMARK(BM_PageBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same page without events: what the grid alone costs.
void BM_PageBuildNoEvents(benchmark::State& state) { BuildPage(state, false); }
BENCHMARK(BM_PageBuildNoEvents)->Unit(benchmark::kMillisecond)->UseRealTime();

// Stacking alone, on the bars of the built page (their offsets cleared each time).
void Stack(benchmark::State& state, bool allPairs)
{
    BusyPlanner& p = Planner();
    CPlannerPage page;
    page.SetContext(&p.props, &p.data, &p.viewIndex);
    page.SetToday(CPlannerTime(2024, 6, 12));
    CMeasureDC dc;
    page.Build(dc, kPaper, kPrintArea, 10);
    for (auto _ : state) {
        for (CPlannerObject* o : page.m_Blocks) {
            auto* b = static_cast<CDayAppointmentBase*>(o);
            for (int s = 0; s < b->SegmentCount(); ++s)
                b->Segment(s)->ResetDrag();
        }
        if (allPairs)
            page.StackBlocksAllPairs(page.m_Blocks);
        else
            page.StackBlocks(page.m_Blocks);
    }
    state.counters["bars"] = page.m_Blocks.GetSize();
}
void BM_StackBlocks(benchmark::State& state) { Stack(state, false); }
BENCHMARK(BM_StackBlocks)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_StackBlocksAllPairs(benchmark::State& state) { Stack(state, true); }
BENCHMARK(BM_StackBlocksAllPairs)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
