// Reading and writing the events lines of a large planner, and the memory a
// loaded event takes.

#include "planner/PlannerAppointment.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kEvents = 100000;

// Keep freed memory in the process between iterations: otherwise every
// iteration pays the kernel again for faulting in ~100 MB of fresh pages,
// which on a shared virtual machine swamps what the reader itself costs.
const bool kHeapKept = [] {
    // This runs during static initialisation. With both glibc thresholds at 1 GiB (1 << 30), free
    // memory at the top of the heap is not returned to the system, and blocks smaller than that
    // come from the heap rather than from separate mappings.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return true;
}();

// One subject has a comma and one has double quotes, so the written lines carry those characters.
const char* kSubjects[] = {"Team meeting", "Dentist", "Board meeting with the regional directors", "Holiday",
                           "Gym", "Project review: spring release", "Birthday", "School trip to the museum",
                           "Quarterly budget, final figures", "Call \"Alex\""};
const char* kCategories[] = {"Work", "Home", "Holidays", "Birthdays", "Public Holidays", "Sport", "School"};
// Two of the five entries are empty, so about 40 % of events have no location.
const char* kLocations[] = {"", "", "Room 4", "London", "Head office, floor 2"};

// Gives one to three copies of the same paragraph, each with a CRLF inside.
std::string Notes(std::mt19937& rng)
{
    static const std::string para = "Bring the printed agenda and last month's figures. Parking is behind the "
                                     "building; ask at reception.\r\nSee http://intranet/plans for the slides. ";
    std::string s;
    const int parts = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < parts; ++i)
        s += para;
    return s;
}

// A realistic mix: all-day single events, timed events, recurring events,
// a third of them with notes, most with one or two categories.
std::vector<std::unique_ptr<CPlannerAppointment>> MakeEvents()
{
    // Fixed seed: Events() and the text built from it stay the same on every run as long as the
    // order of rng() calls stays the same.
    std::mt19937 rng(12345);
    std::vector<std::unique_ptr<CPlannerAppointment>> events;
    events.reserve(kEvents);
    const CPlannerTime base(2024, 1, 1);
    for (int i = 0; i < kEvents; ++i) {
        auto ev = std::make_unique<CPlannerAppointment>();
        const double day = static_cast<double>(rng() % 730);
        // kind 0–3 is all-day (0 to 3 extra days), 4–7 is timed for one hour from start hour 8 to
        // 17, and 8–9 is recurring.
        const int kind = static_cast<int>(rng() % 10);
        if (kind < 4) { // all-day, sometimes several days
            const CPlannerTime start = base + CPlannerTimeSpan(day);
            ev->InitRange(start, start + CPlannerTimeSpan(static_cast<double>(rng() % 4)));
        } else if (kind < 8) { // timed
            const CPlannerTime start = base + CPlannerTimeSpan(day) + CPlannerTimeSpan(0, 8 + static_cast<int>(rng() % 10), 30, 0);
            ev->InitRange(start);
            ev->m_dateEnd = start + CPlannerTimeSpan(0, 1, 0, 0);
            ev->m_IsAllDayEvent = 0;
        } else { // recurring
            const CPlannerTime start = base + CPlannerTimeSpan(day);
            ev->InitRange(start);
            ev->m_IsRecurring = 1;
            // Recurrence type is 0, 1 or 2 and interval 1 or 2; the 9:00 to 10:00 times and the
            // duration of 60 are the same for every recurring event.
            ev->m_RecurrenceType = static_cast<int>(rng() % 3);
            ev->m_DayOfWeekMask = 2 + 8;
            ev->m_Interval = 1 + static_cast<int>(rng() % 2);
            ev->m_RecurrenceStartTime = CPlannerTime(2024, 1, 1, 9, 0, 0);
            ev->m_RecurrenceEndTime = CPlannerTime(2024, 1, 1, 10, 0, 0);
            ev->m_RecurrenceDuration = 60;
        }
        ev->m_Subject = kSubjects[rng() % std::size(kSubjects)];
        ev->m_Location = kLocations[rng() % std::size(kLocations)];
        ev->m_dateCreationTime = base;
        // day is a double, so an odd day gives a half: day 7 puts the modification time 3.5 days
        // after base, at midday on January 4.
        ev->m_dateLastModificationTime = base + CPlannerTimeSpan(day / 2);
        ev->m_ReminderDismissedUntil = base;
        // Recurring events keep the 9:00 start time set above; the rest get base if theirs is not
        // valid.
        ev->m_RecurrenceStartTime = ev->m_RecurrenceStartTime.IsValid() ? ev->m_RecurrenceStartTime : base;
        const int cats = static_cast<int>(rng() % 3);
        // Zero to two categories are drawn independently, so the same name can come twice.
        for (int c = 0; c < cats; ++c)
            ev->AddCategory(kCategories[rng() % std::size(kCategories)]);
        if (rng() % 3 == 0)
            ev->m_Body = Notes(rng);
        // One event in five gets a 15-minute reminder with a sound file.
        if (rng() % 5 == 0) {
            ev->m_ReminderSet = 1;
            ev->m_ReminderMinutesBeforeStart = 15;
            ev->m_ReminderSoundFile = "/usr/share/tavora/Sounds/Chime.wav";
        }
        events.push_back(std::move(ev));
    }
    return events;
}

const std::vector<std::unique_ptr<CPlannerAppointment>>& Events()
{
    // Built on first use and shared by every benchmark.
    static const auto events = MakeEvents();
    return events;
}

const std::string& FileText()
{
    // Every event is written with WriteLine into one string, once; the read benchmarks parse this
    // text, so its size is also their byte count.
    static const std::string text = [] {
        std::string out;
        for (const auto& ev : Events())
            ev->WriteLine(out, 1);
        return out;
    }();
    return text;
}

// Reads every line of the text into new events, as the events file does.
void LoadAll(const std::string& text, std::vector<std::unique_ptr<CPlannerAppointment>>& into)
{
    // Reused for every line so its buffer is kept.
    std::string line;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A final line without '\n' still ends at the end of the text.
        if (end == std::string::npos)
            end = text.size();
        size_t len = end - pos;
        // A trailing '\r' is dropped, so CRLF and LF lines read the same.
        if (len > 0 && text[pos + len - 1] == '\r')
            --len;
        line.assign(text, pos, len);
        auto ev = std::make_unique<CPlannerAppointment>();
        // Lines that ReadFromLine rejects are skipped, so into can hold fewer events than the text
        // has lines.
        if (ev->ReadFromLine(line, 1))
            into.push_back(std::move(ev));
        // After the last line, end equals the text size and pos moves past it, ending the loop.
        pos = end + 1;
    }
}

void BM_WriteEvents(benchmark::State& state)
{
    const auto& events = Events();
    std::string out;
    // Reserved to the known text size so the timed loop never grows the buffer.
    out.reserve(FileText().size() + 1024);
    for (auto _ : state) {
        out.clear();
        for (const auto& ev : events)
            ev->WriteLine(out, 1);
        benchmark::DoNotOptimize(out.data());
    }
    // out holds the last pass, which is the same size every time.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
    state.counters["events"] = static_cast<double>(events.size());
}
BENCHMARK(BM_WriteEvents)->Unit(benchmark::kMillisecond);

void BM_ReadEvents(benchmark::State& state)
{
    const std::string& text = FileText();
    size_t loaded = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<CPlannerAppointment>> events;
        // Here the list and its reservation are made inside the timing; only the clearing is
        // paused.
        events.reserve(kEvents);
        LoadAll(text, events);
        loaded = events.size();
        state.PauseTiming();
        events.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["events"] = static_cast<double>(loaded);
}
BENCHMARK(BM_ReadEvents)->Unit(benchmark::kMillisecond);

// The same into a heap handed back to the system first, as when a planner is
// opened: includes the kernel's cost of faulting in the new pages.
void BM_ReadEventsColdHeap(benchmark::State& state)
{
    const std::string& text = FileText();
    for (auto _ : state) {
        state.PauseTiming();
        // An explicit trim returns free heap to the system despite the thresholds set at start-up,
        // so the load below faults in new pages.
        malloc_trim(0);
        std::vector<std::unique_ptr<CPlannerAppointment>> events;
        events.reserve(kEvents);
        state.ResumeTiming();
        LoadAll(text, events);
        state.PauseTiming();
        events.clear();
        // shrink_to_fit frees the pointer array as well, so nothing from this pass stays reserved
        // for the next.
        events.shrink_to_fit();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadEventsColdHeap)->Unit(benchmark::kMillisecond);

// Heap growth per loaded event (object, strings, category lists and the
// list's pointer), measured by the allocator itself.
void BM_MemoryPerLoadedEvent(benchmark::State& state)
{
    const std::string& text = FileText();
    double perEvent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        // uordblks is the allocator's count of bytes in use. Taking it before the reserve means
        // the difference includes the pointer array: for example 100,000 × 8 bytes on a 64-bit
        // build, which adds 8 bytes per event.
        const size_t before = mallinfo2().uordblks;
        std::vector<std::unique_ptr<CPlannerAppointment>> events;
        events.reserve(kEvents);
        state.ResumeTiming();
        LoadAll(text, events);
        state.PauseTiming();
        const size_t after = mallinfo2().uordblks;
        // Average heap growth per loaded event, kept from the latest pass.
        perEvent = static_cast<double>(after - before) / static_cast<double>(events.size());
        events.clear();
        state.ResumeTiming();
    }
    state.counters["bytes_per_event"] = perEvent;
    // Object size alone and text bytes per event, for comparison with bytes_per_event.
    state.counters["sizeof_event"] = static_cast<double>(sizeof(CPlannerAppointment));
    state.counters["line_bytes_per_event"] = static_cast<double>(text.size()) / kEvents;
}
BENCHMARK(BM_MemoryPerLoadedEvent)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
