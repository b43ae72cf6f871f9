// Occurrences of 10,000 recurring events over a 12-month page, as the page
// builder asks for them, and the next start of each; libical 3.0.16 as built
// by Debian (dates stepped through ICU) expanding the same patterns as
// iCalendar rules over the same range is the peer.

#include "planner/PlannerAppointment.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#ifdef TAVORA_HAVE_LIBICAL
#include <libical/ical.h>
#endif

namespace {

constexpr int kEvents = 10000;
// The page runs from 2024-01-01 to 2025-01-01, the same range given to both expanders.
const CPlannerTime kPageStart(2024, 1, 1);
const CPlannerTime kPageEnd(2025, 1, 1);

// Pairs one planner event with the iCalendar RRULE text for the same pattern, built together so
// the two expansions compare like with like.
struct Item
{
    CPlannerAppointment ev;
    std::string rrule;
};

// Indexed by bit number in the day mask: bit 0 is Sunday and bit 6 is Saturday.
const char* const kDayCodes[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// Lists the days of a mask in bit order: 10 (bits 1 and 3) gives "MO,WE", and 62 gives
// "MO,TU,WE,TH,FR".
std::string DayList(int mask)
{
    std::string s;
    for (int b = 0; b < 7; ++b)
        if (mask & (1 << b)) {
            if (!s.empty())
                s += ',';
            s += kDayCodes[b];
        }
    return s;
}

std::string Instance(int instance)
{
    // Instances 1 to 4 stay as they are; 5 becomes -1, the last one in the period.
    return instance == 5 ? "-1" : std::to_string(instance);
}

std::string DaySetRule(int mask, int instance)
{
    // 62 (Monday to Friday) and 65 (Sunday and Saturday) are treated as day sets, and BYSETPOS
    // picks among all matching days, so 62 with 2 means the second weekday. Any other mask gets
    // the count as a prefix, as in "BYDAY=2TU"; with several bits only the first day would carry
    // it, and MakeItems passes only single-bit masks besides 62.
    if (mask == 62 || mask == 65)
        return "BYDAY=" + DayList(mask) + ";BYSETPOS=" + Instance(instance);
    return "BYDAY=" + Instance(instance) + DayList(mask);
}

std::string MonthDayRule(int day)
{
    // Day 31 maps to the last day of each month. For 29 and 30, BYSETPOS=-1 takes the latest
    // listed day the month has: day 30 gives the 29th in February 2024, the 28th in February 2025
    // and the 30th in April.
    if (day >= 31)
        return "BYMONTHDAY=-1";
    if (day >= 29)
        return day == 29 ? "BYMONTHDAY=28,29;BYSETPOS=-1" : "BYMONTHDAY=28,29,30;BYSETPOS=-1";
    return "BYMONTHDAY=" + std::to_string(day);
}

// A mix as planners hold it: many weekly and monthly events, some daily,
// birthdays and holidays yearly. Every pattern has an iCalendar rule.
std::vector<Item> MakeItems()
{
    // Fixed seed, so the same 10,000 patterns are built on each run.
    std::mt19937 rng(4711);
    std::vector<Item> items;
    items.reserve(kEvents);
    const int singleDays[] = {2, 4, 8, 16, 32, 64, 1};
    for (int i = 0; i < kEvents; ++i) {
        Item it;
        CPlannerAppointment& ev = it.ev;
        ev.m_IsRecurring = 1;
        ev.m_NoEndDate = 1;
        // Pattern starts run from 2022-01-01 to 899 days later (2024-06-18), so many patterns are
        // already running when the page starts and some begin inside it.
        ev.m_PatternStartDate = CPlannerTime(2022, 1, 1) + CPlannerTimeSpan(static_cast<double>(rng() % 900));
        // Start hour is 8 to 17, at :00 or :30; the duration is 1440 for one pattern in three and
        // 120 otherwise.
        ev.m_RecurrenceStartTime = CPlannerTime(2000, 1, 1, 8 + static_cast<int>(rng() % 10), 30 * (rng() % 2));
        ev.m_RecurrenceDuration = rng() % 3 == 0 ? 1440 : 120;
        ev.m_Interval = 1;
        ev.m_DayOfWeekMask = 0;
        ev.m_Instance = 1;
        // Kinds by share: 10 % daily, 5 % every weekday, 30 % weekly, 20 % monthly on a day, 15 %
        // monthly by instance, 15 % yearly on a day and 5 % yearly by instance.
        const int kind = static_cast<int>(rng() % 100);
        if (kind < 10) { // daily
            ev.m_RecurrenceType = 0;
            ev.m_Interval = 1 + static_cast<int>(rng() % 3);
            it.rrule = "FREQ=DAILY;INTERVAL=" + std::to_string(ev.m_Interval);
        } else if (kind < 15) { // every weekday
            ev.m_RecurrenceType = 0;
            // Type 0 with mask 62 stands for every weekday, matched by a daily rule limited to
            // Monday to Friday.
            ev.m_DayOfWeekMask = 62;
            it.rrule = "FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR";
        } else if (kind < 45) { // weekly on one to three days
            ev.m_RecurrenceType = 1;
            // 70 % get interval 1; the rest draw 1, 2 or 3.
            ev.m_Interval = 1 + static_cast<int>(rng() % 100 < 70 ? 0 : rng() % 3);
            int mask = singleDays[rng() % 7];
            if (rng() % 3 == 0)
                mask |= singleDays[rng() % 7];
            if (rng() % 5 == 0)
                mask |= singleDays[rng() % 7];
            ev.m_DayOfWeekMask = mask;
            // WKST=SU fixes the week start. With INTERVAL above 1, the week start decides which
            // weeks iCalendar counts, so it has to match the planner's weeks for the counts to
            // agree.
            it.rrule = "FREQ=WEEKLY;WKST=SU;INTERVAL=" + std::to_string(ev.m_Interval) + ";BYDAY=" + DayList(mask);
        } else if (kind < 65) { // monthly on a day
            ev.m_RecurrenceType = 2;
            ev.m_Interval = 1 + static_cast<int>(rng() % 100 < 75 ? 0 : rng() % 6);
            // Days 29 to 31 are allowed here, which is where MonthDayRule's clamped forms are
            // used.
            ev.m_DayOfMonth = 1 + static_cast<int>(rng() % 31);
            it.rrule = "FREQ=MONTHLY;INTERVAL=" + std::to_string(ev.m_Interval) + ";" + MonthDayRule(ev.m_DayOfMonth);
        } else if (kind < 80) { // monthly by instance
            ev.m_RecurrenceType = 3;
            ev.m_Interval = 1 + static_cast<int>(rng() % 100 < 75 ? 0 : rng() % 3);
            ev.m_Instance = 1 + static_cast<int>(rng() % 5);
            // One in six uses the weekday set 62; the rest use a single day.
            ev.m_DayOfWeekMask = rng() % 6 == 0 ? 62 : singleDays[rng() % 7];
            it.rrule = "FREQ=MONTHLY;INTERVAL=" + std::to_string(ev.m_Interval) + ";" +
                       DaySetRule(ev.m_DayOfWeekMask, ev.m_Instance);
        } else if (kind < 95) { // yearly on a day: birthdays, anniversaries
            ev.m_RecurrenceType = 5;
            ev.m_MonthOfYear = 1 + static_cast<int>(rng() % 12);
            // Limited to 1–28 so the day exists in every month.
            ev.m_DayOfMonth = 1 + static_cast<int>(rng() % 28);
            ev.m_RecurrenceDuration = 1440;
            it.rrule = "FREQ=YEARLY;BYMONTH=" + std::to_string(ev.m_MonthOfYear) +
                       ";BYMONTHDAY=" + std::to_string(ev.m_DayOfMonth);
        } else { // yearly by instance: holidays such as the fourth Thursday of November
            ev.m_RecurrenceType = 6;
            ev.m_MonthOfYear = 1 + static_cast<int>(rng() % 12);
            ev.m_Instance = 1 + static_cast<int>(rng() % 5);
            // Only single days are used here: month 11, instance 4 and mask 16 give
            // "FREQ=YEARLY;BYMONTH=11;BYDAY=4TH".
            ev.m_DayOfWeekMask = singleDays[rng() % 7];
            ev.m_RecurrenceDuration = 1440;
            it.rrule = "FREQ=YEARLY;BYMONTH=" + std::to_string(ev.m_MonthOfYear) + ";" +
                       DaySetRule(ev.m_DayOfWeekMask, ev.m_Instance);
        }
        // The event's own dates are the pattern start and the day after.
        ev.m_dateStart = ev.m_PatternStartDate;
        ev.m_dateEnd = ev.m_PatternStartDate + CPlannerTimeSpan(1.0);
        items.push_back(std::move(it));
    }
    return items;
}

const std::vector<Item>& Items()
{
    // Built once on first use; both planner benchmarks and the libical items read it.
    static const std::vector<Item> items = MakeItems();
    return items;
}

long long ExpandAll()
{
    long long n = 0;
    CAppointmentIterator iter;
    CPlannerTime s, e;
    for (const Item& it : Items()) {
        // One iterator serves all items, so it is set back to the page range before each one.
        iter.SetRange(kPageStart, kPageEnd);
        // Counts every occurrence the pattern yields in the range; e goes to DoNotOptimize so the
        // loop is not removed.
        for (bool ok = it.ev.FirstOccurrence(iter, s, e); ok; ok = it.ev.NextOccurrence(iter, s, e)) {
            benchmark::DoNotOptimize(e);
            ++n;
        }
    }
    return n;
}

void BM_ExpandPage(benchmark::State& state)
{
    long long occurrences = 0;
    for (auto _ : state)
        occurrences = ExpandAll();
    state.counters["occurrences"] = static_cast<double>(occurrences);
    // Counted per iteration and inverted, so the library reports time per occurrence.
    state.counters["ns_per_occurrence"] = benchmark::Counter(
        static_cast<double>(occurrences), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * occurrences);
}
BENCHMARK(BM_ExpandPage)->Unit(benchmark::kMillisecond);

void BM_NextStart(benchmark::State& state)
{
    // One point in mid-June 2024, inside the page year, is used for every event.
    const CPlannerTime from(2024, 6, 15, 10, 0, 0);
    for (auto _ : state)
        for (const Item& it : Items())
            benchmark::DoNotOptimize(it.ev.GetNextStart(from));
    state.counters["ns_per_event"] = benchmark::Counter(static_cast<double>(Items().size()),
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_NextStart)->Unit(benchmark::kMillisecond);

#ifdef TAVORA_HAVE_LIBICAL

// What the peer is: the library Debian ships, whose date arithmetic goes
// through ICU.
constexpr const char* kPeer = "libical 3.0.16 as built by Debian (dates stepped through ICU)";

struct IcalItem
{
    // A parsed rule and the DTSTART it is expanded from.
    icalrecurrencetype rule;
    icaltimetype dtstart;
};

icaltimetype ToIcal(const CPlannerTime& t)
{
    // Starts from the null time, so no zone is set, then copies date and time field by field.
    icaltimetype it = icaltime_null_time();
    it.year = t.GetYear();
    it.month = t.GetMonth();
    it.day = t.GetDay();
    it.hour = t.GetHour();
    it.minute = t.GetMinute();
    it.second = t.GetSecond();
    return it;
}

// The rules parsed once, DTSTART on each pattern's first occurrence (a
// rule's DTSTART is always an instance), as the events are taken apart once.
const std::vector<IcalItem>& IcalItems()
{
    static const std::vector<IcalItem> items = [] {
        std::vector<IcalItem> out;
        for (const Item& it : Items()) {
            // Searches from the pattern start's date up to 2100 so that even yearly patterns find
            // their first occurrence, which becomes DTSTART.
            CAppointmentIterator iter(it.ev.m_PatternStartDate.DateOnly(), CPlannerTime(2100, 1, 1));
            CPlannerTime s, e;
            it.ev.FirstOccurrence(iter, s, e);
            out.push_back({icalrecurrencetype_from_string(it.rrule.c_str()), ToIcal(s)});
        }
        return out;
    }();
    return items;
}

void BM_LibicalExpandPage(benchmark::State& state)
{
    const icaltimetype pageStart = ToIcal(kPageStart);
    const icaltimetype pageEnd = ToIcal(kPageEnd);
    // The rules are parsed here, outside the timed loop, as ours are taken
    // apart before theirs is timed.
    benchmark::DoNotOptimize(IcalItems().data());
    state.SetLabel(kPeer);
    long long occurrences = 0;
    for (auto _ : state) {
        occurrences = 0;
        for (const IcalItem& item : IcalItems()) {
            // An iterator is made and freed for each rule inside the timed loop.
            icalrecur_iterator* it = icalrecur_iterator_new(item.rule, item.dtstart);
            // For a DTSTART before the page, the iterator is moved to the page start instead of
            // stepping through the earlier occurrences.
            if (icaltime_compare(item.dtstart, pageStart) < 0)
                icalrecur_iterator_set_start(it, pageStart);
            // Stops at libical's null time, which ends the series, or at the first occurrence on
            // or after the page end.
            for (icaltimetype t = icalrecur_iterator_next(it);
                 !icaltime_is_null_time(t) && icaltime_compare(t, pageEnd) < 0; t = icalrecur_iterator_next(it)) {
                benchmark::DoNotOptimize(t);
                ++occurrences;
            }
            icalrecur_iterator_free(it);
        }
    }
    state.counters["occurrences"] = static_cast<double>(occurrences);
    state.counters["ns_per_occurrence"] = benchmark::Counter(
        static_cast<double>(occurrences), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * occurrences);
}
BENCHMARK(BM_LibicalExpandPage)->Unit(benchmark::kMillisecond);

#endif

} // namespace
