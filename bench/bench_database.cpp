// Database planners: a planner of 100,000 events saved to a new database,
// loaded back, saved again after one event changed (which should cost a
// small fraction of the full save), and after every event changed.

#include "foundation/Log.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kEvents = 100000;

// data is declared before props, so props is destroyed first.
struct Planner {
    CPlannerData data;
    CPlannerProperties props;
    Planner()
    {
        props.SetPlannerData(&data);
        data.SetOwner(&props);
    }
};

void Fill(Planner& p)
{
    p.props.AddMasterCategory("Work", "");
    p.props.AddMasterCategory("Home", "");
    p.props.AddTheme("Plain");
    p.props.AddLayout("Year");
    p.props.AddLayerSet("All");
    p.props.AddView("Main");
    // The planner is flagged as a combined file before any save.
    p.props.m_bCombinedFile = 1;
    const CPlannerTime base(2024, 1, 1);
    for (int i = 0; i < kEvents; ++i) {
        auto* ev = new CPlannerAppointment();
        // Starts cycle through 730 days from 2024-01-01 and last 0 to 2 extra days: event 5 starts
        // on day 5 and ends two days later, and event 735 also starts on day 5 but ends the same
        // day.
        const CPlannerTime start = base + CPlannerTimeSpan(static_cast<double>(i % 730));
        ev->InitRange(start, start + CPlannerTimeSpan(static_cast<double>(i % 3)));
        ev->m_Subject = "Meeting with the team " + std::to_string(i);
        // Every fourth event has a location, every third a body, and every tenth a type-1 pattern
        // with two day bits set.
        ev->m_Location = i % 4 ? "" : "Room 4";
        // Only "Work" and "Home" are used, both added as master categories above.
        ev->AddCategory(i % 2 ? "Work" : "Home");
        if (i % 3 == 0)
            ev->m_Body = "Bring the printed agenda and last month's figures.\r\nParking is behind the building.";
        if (i % 10 == 0) {
            ev->m_IsRecurring = 1;
            ev->m_RecurrenceType = 1;
            ev->m_DayOfWeekMask = 2 | 8;
        }
        p.data.AddEvent(ev);
    }
}

std::string Folder()
{
    // The folder is made once per process, and the process id in its name keeps parallel runs
    // apart. The atexit handler removes the folder and everything saved in it; it rebuilds the
    // path because atexit takes a plain function, so the lambda cannot capture d.
    static const std::string dir = [] {
        fs::path d = fs::temp_directory_path() / ("tvbench-db-" + std::to_string(::getpid()));
        fs::create_directories(d);
        std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("tvbench-db-" + std::to_string(::getpid()))); });
        return d.string();
    }();
    return dir;
}

void QuietLog()
{
    static bool done = false;
    if (!done) {
        // The log goes into the temporary folder, set once for all benchmarks.
        CLog::Instance().SetPath(Folder() + "/log.txt");
        done = true;
    }
}

void BM_SaveNewDatabase(benchmark::State& state)
{
    QuietLog();
    Planner p;
    Fill(p);
    const std::string file = Folder() + "/Save.mdb";
    for (auto _ : state) {
        // Deleting the previous file, untimed, makes each timed save create a new database.
        state.PauseTiming();
        fs::remove(file);
        state.ResumeTiming();
        if (!p.props.SaveDatabase(file))
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_SaveNewDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadDatabase(benchmark::State& state)
{
    QuietLog();
    const std::string file = Folder() + "/Load.mdb";
    {
        Planner p;
        Fill(p);
        fs::remove(file);
        if (!p.props.SaveDatabase(file)) {
            state.SkipWithError("save failed");
            return;
        }
    }
    for (auto _ : state) {
        Planner p;
        // A load counts only if it succeeds and returns all kEvents events.
        if (!p.props.Read(file) || p.data.EventCount() != kEvents)
            state.SkipWithError("load failed");
        state.PauseTiming();
        // Destroying 100,000 events is not part of loading.
        p.data.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_LoadDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

// Fills the planner and saves it as a new database named name; gives the
// file's path, or nothing (and the benchmark skipped) when that fails.
std::string SavedPlanner(Planner& p, const std::string& name, benchmark::State& state)
{
    QuietLog();
    Fill(p);
    const std::string file = Folder() + "/" + name;
    fs::remove(file);
    if (p.props.SaveDatabase(file))
        return file;
    state.SkipWithError("save failed");
    return std::string();
}

void BM_SaveOneChangedEvent(benchmark::State& state)
{
    Planner p;
    const std::string file = SavedPlanner(p, "One.mdb", state);
    if (file.empty())
        return;
    int n = 0;
    for (auto _ : state) {
        // Stepping by 7919, which shares no factor with 100,000, reaches every event once before
        // any repeats: n = 0, 1 and 2 pick events 0, 7919 and 15838.
        CPlannerAppointment* ev = p.data.GetEvent((n * 7919) % kEvents);
        ev->m_Subject = "Changed " + std::to_string(n++);
        // Only this event is marked changed before the save.
        ev->SetModified();
        if (!p.props.SaveDatabase(file))
            state.SkipWithError("save failed");
    }
}
// No fixed iteration count, unlike the others, so the library picks how many single-event saves to
// run.
BENCHMARK(BM_SaveOneChangedEvent)->Unit(benchmark::kMillisecond);

// Every row rewritten over an existing database (a rename of all events):
// each changed record reads its row and writes back what differs.
void BM_SaveAllChangedEvents(benchmark::State& state)
{
    Planner p;
    const std::string file = SavedPlanner(p, "All.mdb", state);
    if (file.empty())
        return;
    int n = 0;
    for (auto _ : state) {
        // Renaming all events is untimed; only the save that follows is measured.
        state.PauseTiming();
        const std::string tag = "Pass " + std::to_string(n++) + " ";
        for (int i = 0; i < kEvents; ++i) {
            CPlannerAppointment* ev = p.data.GetEvent(i);
            ev->m_Subject = tag + std::to_string(i);
            ev->SetModified();
        }
        state.ResumeTiming();
        if (!p.props.SaveDatabase(file))
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_SaveAllChangedEvents)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
