// Opening and saving a planner of 100,000 events, separate and combined,
// against the floor: reading the same bytes and parsing the events lines
// alone (and, for saving, formatting the lines and writing them).

#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include "foundation/XSysVar.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kEvents = 100000;

// Freed memory stays in the process between iterations, so every
// iteration does not pay the kernel again for fresh pages.
const bool kHeapKept = [] {
    // Set during static initialisation before any benchmark runs: 1 GiB thresholds keep freed
    // memory in the heap.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return true;
}();

const char* kSubjects[] = {"Team meeting", "Dentist", "Board meeting with the regional directors", "Holiday", "Gym",
                           "Project review: spring release", "Birthday", "Quarterly budget, final figures"};
const char* kCategories[] = {"Work", "Home", "Holidays", "Birthdays", "Public Holidays", "Sport"};
const char* kLocations[] = {"", "", "Room 4", "London", "Head office, floor 2"};

// Configuration comes first (six categories plus the none category, a theme, a layout, a layer set
// and a view naming them), then 100,000 events from a fixed seed.
void FillPlanner(CPlannerProperties& props, CPlannerData& data)
{
    for (const char* c : kCategories)
        props.AddMasterCategory(c, "");
    props.EnsureNoneCategory();
    props.AddTheme("Colour");
    props.AddLayout("Year");
    props.AddLayerSet("All");
    CPlannerSet* view = props.GetView(props.AddView("Year"));
    view->SetTheme("Colour");
    view->SetLayout("Year");
    view->SetLayerSet("All");

    std::mt19937 rng(4242);
    const CPlannerTime base(2024, 1, 1);
    for (int i = 0; i < kEvents; ++i) {
        auto* ev = new CPlannerAppointment();
        const double day = static_cast<double>(rng() % 730);
        const CPlannerTime start = base + CPlannerTimeSpan(day);
        // One event in three is all-day over 0 to 3 extra days; the rest are timed for one hour
        // from a start hour of 9 to 16.
        if (rng() % 3 == 0) {
            ev->InitRange(start, start + CPlannerTimeSpan(static_cast<double>(rng() % 4)));
        } else {
            ev->InitRange(start + CPlannerTimeSpan(0, 9 + static_cast<int>(rng() % 8), 0, 0));
            ev->m_dateEnd = ev->m_dateStart + CPlannerTimeSpan(0, 1, 0, 0);
            ev->m_IsAllDayEvent = 0;
        }
        // One in ten also gets a type-1 pattern with two day bits set. Each event has exactly one
        // category, and one in three has a body.
        if (rng() % 10 == 0) {
            ev->m_IsRecurring = 1;
            ev->m_RecurrenceType = 1;
            ev->m_DayOfWeekMask = 2 + 8;
        }
        ev->m_Subject = kSubjects[rng() % std::size(kSubjects)];
        ev->m_Location = kLocations[rng() % std::size(kLocations)];
        ev->m_CategoryList = {kCategories[rng() % std::size(kCategories)]};
        if (rng() % 3 == 0)
            ev->m_Body = "Bring the printed agenda and last month's figures.\r\nParking is behind the building.";
        // Fixed stamps keep each written line the same from run to run.
        ev->m_dateCreationTime = base;
        ev->m_dateLastModificationTime = base;
        ev->m_ReminderDismissedUntil = base;
        data.AddEvent(ev);
    }
}

// One temporary folder holds the planner saved twice: Separate.tv with its events in Separate.dat,
// and Combined.tv. All benchmarks in the file share it.
struct Fixture
{
    std::string dir;
    CXSysVar vars;
    CPlannerProperties props;
    CPlannerData data;

    Fixture()
    {
        // mkdtemp replaces the XXXXXX in place, so the template must be a writable array; failing
        // to make the folder aborts the run.
        char buf[] = "/tmp/tv_benchXXXXXX";
        if (::mkdtemp(buf) == nullptr)
            std::abort();
        dir = std::string(buf) + "/";
        // DataDir is set to the folder before the properties are given these variables.
        vars.Set("DataDir", dir);
        props.SetSysVar(&vars);
        props.SetPlannerData(&data);
        FillPlanner(props, data);
        // Order matters: the events file is named, the separate form saved, and the flag raised
        // for the combined save. The flag is then reset to 0, so later users of props start in
        // separate mode.
        props.SetEventsFile(dir + "Separate.dat");
        if (!props.SaveConfig(dir + "Separate.tv"))
            std::abort();
        props.m_bCombinedFile = 1;
        if (!props.SaveConfig(dir + "Combined.tv"))
            std::abort();
        props.m_bCombinedFile = 0;
    }
    ~Fixture()
    {
        CPlannerTemplate::InstallIconHooks(nullptr);
        // Removes the folder and every file the benchmarks wrote into it.
        std::system(("rm -rf '" + dir + "'").c_str());
    }
};

Fixture& Shared()
{
    // Built on first call. BM_OpenBaseline runs first and so pays for filling and saving, but
    // outside its timing, since the call comes before its loop.
    static Fixture f;
    return f;
}

// Reads the whole file into memory in 64 KiB chunks; a file that cannot be opened gives an empty
// string.
std::string Slurp(const std::string& path)
{
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

// The floor for opening: the file's bytes into memory, then every line of
// the "Data" section through the events reader into a list of events.
void ParseEventsLines(const std::string& bytes, std::vector<std::unique_ptr<CPlannerAppointment>>& out)
{
    // The events lines start on the line after "$Section=Data". If the marker is missing, both
    // finds give npos, npos + 1 wraps to 0, and parsing starts at the first byte.
    const size_t data = bytes.find("$Section=Data");
    size_t pos = bytes.find('\n', data) + 1;
    std::string line;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        size_t len = end - pos;
        if (len > 0 && bytes[pos + len - 1] == '\r')
            --len;
        // A blank line or the next "$" line ends the section.
        if (len == 0 || bytes[pos] == '$')
            break;
        line.assign(bytes, pos, len);
        auto ev = std::make_unique<CPlannerAppointment>();
        if (ev->ReadFromLine(line, 1))
            out.push_back(std::move(ev));
        pos = end + 1;
    }
}

void BM_OpenBaseline(benchmark::State& state)
{
    Fixture& f = Shared();
    auto once = [&] {
        std::vector<std::unique_ptr<CPlannerAppointment>> events;
        events.reserve(kEvents);
        ParseEventsLines(Slurp(f.dir + "Combined.tv"), events);
        // Any rejected or missing line shows as fewer than kEvents events and skips the benchmark.
        if (events.size() != kEvents)
            state.SkipWithError("events lost");
        benchmark::DoNotOptimize(events.data());
    };
    // The first benchmark of the program: one untimed pass first, so the
    // floor is not charged for the heap growing and the file's first read.
    once();
    for (auto _ : state)
        once();
}
BENCHMARK(BM_OpenBaseline)->Unit(benchmark::kMillisecond);

void Open(benchmark::State& state, const char* name)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        // Fresh objects are made each pass, so building and freeing the 100,000 events are both
        // timed here.
        CPlannerProperties props;
        CPlannerData data;
        props.SetSysVar(&f.vars);
        props.SetPlannerData(&data);
        // A failed read, or any event count other than kEvents, marks the run as failed.
        if (!props.Read(f.dir + name) || data.EventCount() != kEvents)
            state.SkipWithError("open failed");
    }
}
void BM_OpenSeparate(benchmark::State& state) { Open(state, "Separate.tv"); }
void BM_OpenCombined(benchmark::State& state) { Open(state, "Combined.tv"); }
BENCHMARK(BM_OpenSeparate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCombined)->Unit(benchmark::kMillisecond);

// The floor for saving: every events line formatted into one buffer and
// written to a file.
void BM_SaveBaseline(benchmark::State& state)
{
    Fixture& f = Shared();
    const std::string path = f.dir + "Baseline.dat";
    auto once = [&] {
        std::string text;
        // The shared events are formatted into a new string on each pass.
        for (const CPlannerAppointment* ev : f.data.m_Events)
            ev->WriteLine(text, 0);
        FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        // fflush then fsync, so the timed pass includes getting the bytes to disk.
        std::fflush(out);
        ::fsync(fileno(out));
        std::fclose(out);
    };
    once(); // warm-up, untimed: the file exists and the buffer sizes are known
    for (auto _ : state)
        once();
}
BENCHMARK(BM_SaveBaseline)->Unit(benchmark::kMillisecond);

void Save(benchmark::State& state, bool combined)
{
    Fixture& f = Shared();
    // This changes the shared fixture; the flag is put back to 0 after the loop so the next
    // benchmark sees separate mode.
    f.props.m_bCombinedFile = combined ? 1 : 0;
    const std::string path = f.dir + (combined ? "SaveCombined.tv" : "SaveSeparate.tv");
    for (auto _ : state)
        if (!f.props.SaveConfig(path))
            state.SkipWithError("save failed");
    f.props.m_bCombinedFile = 0;
}
void BM_SaveSeparate(benchmark::State& state) { Save(state, false); }
void BM_SaveCombined(benchmark::State& state) { Save(state, true); }
BENCHMARK(BM_SaveSeparate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCombined)->Unit(benchmark::kMillisecond);

} // namespace
