/*
 * Builds one reproducible busy planner for the benchmarks. FillBusyPlanner first sets up what a
 * page needs: a theme, thirty categories, a twelve-month "Year" layout, an "All" layer set that
 * shows every category, and a "Main" view that names those three. It then adds events drawn from
 * one seeded generator. BusyPlanner owns a properties object and a data object, links them to each
 * other, and only then fills them, so a benchmark needs to hold just one object.
 */
#pragma once
// The busy planner the page, window and start-up benchmarks share: 10,000
// events on a landscape year from January 2024 (fixed seed): 70 % single
// days, 20 % spans of 2 to 20 days in all bar sizes, 10 % recurring events,
// 30 categories, several events a day on busy days.

#include "planner/PlannerData.h"
#include "planner/PlannerProfile.h"
#include "planner/PlannerProperties.h"

#include <random>
#include <string>
#include <vector>

namespace benchplanner {

// The default count; FillBusyPlanner's events argument lets a test ask for fewer events of the
// same mix.
constexpr int kEvents = 10000;
constexpr int kCategories = 30;

inline const char* kSubjects[] = {"Team meeting", "Dentist", "Board meeting with the regional directors", "Gym",
                                  "Project review: spring release", "Birthday", "School trip to the museum",
                                  "Quarterly budget", "Call Alex", "Swimming lesson", "Rent due", "Book club"};

// Fills an empty planner: one theme, layout, layer set and view ("Main");
// fewer events where a test wants the same kind of planner smaller.
inline void FillBusyPlanner(CPlannerProperties& props, CPlannerData& data, int events = kEvents)
{
    props.AddTheme("Plain");
    std::vector<std::string> names;
    for (int i = 0; i < kCategories; ++i) {
        names.push_back("Category " + std::to_string(i));
        props.AddMasterCategory(names.back(), "");
        // FindMasterCategory gives the index of the category just added; styles repeat every 12,
        // so categories 0, 12 and 24 share style 0.
        props.m_MasterCategories.GetAt(props.FindMasterCategory(names.back()))->m_nStyle = i % 12;
    }
    props.EnsureNoneCategory();
    CPlannerLayout* layout = props.GetLayout(props.AddLayout("Year"));
    layout->m_bPlannerView = 1;
    layout->m_bMonthsAsColumns = 0;
    layout->m_nNumMonths = 12;
    layout->m_bDisplayTime = 1;
    CPlannerProfile* layers = props.GetLayerSet(props.AddLayerSet("All"));
    // "<None>" joins the list only after the loop, so events never draw it (rng() % kCategories
    // stops at 29), but the layer set shows it alongside the thirty.
    names.push_back("<None>");
    layers->SetVisible(names);
    CPlannerSet* view = props.GetView(props.AddView("Main"));
    view->SetTheme("Plain");
    view->SetLayout("Year");
    view->SetLayerSet("All");
    view->SetAutoFirstDay(false);
    // A fixed first day keeps the page on 2024 whatever the current date.
    view->SetFirstDay(CPlannerTime(2024, 1, 1));

    // Fixed seed: each run yields the same events only while the calls to rng() stay in the same
    // order; adding, removing or reordering one changes every event after it.
    std::mt19937 rng(2024);
    const long first = CPlannerTime(2024, 1, 1).DayNumber();
    const int busyDays[] = {10, 45, 46, 100, 150, 151, 152, 200, 250, 300, 340};
    const int singleDays[] = {2, 4, 8, 16, 32, 64, 1};
    for (int i = 0; i < events; ++i) {
        auto* e = new CPlannerAppointment();
        e->m_Subject = kSubjects[rng() % std::size(kSubjects)];
        e->m_CategoryList = {names[rng() % kCategories]};
        e->m_Priority = static_cast<int>(rng() % 5);
        // kind 0–69 makes a single day, 70–89 a span and 90–99 a recurring event.
        const int kind = static_cast<int>(rng() % 100);
        // Offsets 0 to 365 cover all of 2024, a leap year, so 365 is December 31; one event in
        // four is then moved onto one of the eleven busy offsets instead.
        long day = first + static_cast<long>(rng() % 366);
        if (rng() % 4 == 0)
            day = first + busyDays[rng() % std::size(busyDays)];
        const CPlannerTime d = CPlannerTime::FromDayNumber(day);
        if (kind < 70) {
            // One single-day event in three is timed, starting at hour 8 to 17 and lasting 1/24 of
            // a day.
            if (rng() % 3 == 0) {
                e->m_IsAllDayEvent = 0;
                e->m_dateStart = CPlannerTime(d.GetYear(), d.GetMonth(), d.GetDay(), 8 + static_cast<int>(rng() % 10), 0, 0);
                e->m_dateEnd = e->m_dateStart + CPlannerTimeSpan(1.0 / 24);
            } else {
                e->InitRange(d);
            }
        } else if (kind < 90) {
            // The end lies 1 to 19 days after the start (rng() % 19 of 0 gives the next day); the
            // bar size is 0, 1 or 2.
            e->InitRange(d, CPlannerTime::FromDayNumber(day + 1 + static_cast<long>(rng() % 19)));
            e->m_BlockSize = static_cast<int>(rng() % 3);
        } else {
            e->m_IsRecurring = 1;
            e->m_NoEndDate = 1;
            // Pattern starts run from 400 days before 2024-01-01 to 299 days after it, so many
            // recurring events begin before the page year.
            e->m_PatternStartDate = CPlannerTime::FromDayNumber(first - 400 + static_cast<long>(rng() % 700));
            e->m_RecurrenceStartTime = CPlannerTime(2000, 1, 1, 9, 0, 0);
            e->m_RecurrenceDuration = rng() % 10 == 0 ? 3 * 1440 : 1440;
            e->m_Interval = 1;
            e->m_Instance = 1 + static_cast<int>(rng() % 4);
            e->m_DayOfWeekMask = singleDays[rng() % 7];
            // Only these six recurrence types are drawn; type 0 then gets an interval of 7 to 13.
            const int types[] = {0, 1, 2, 3, 5, 6};
            e->m_RecurrenceType = types[rng() % 6];
            if (e->m_RecurrenceType == 0)
                e->m_Interval = 7 + static_cast<int>(rng() % 7);
            // Day of month 1–28 and month 1–12 are set on every recurring event, whatever its
            // type.
            e->m_DayOfMonth = 1 + static_cast<int>(rng() % 28);
            e->m_MonthOfYear = 1 + static_cast<int>(rng() % 12);
            // The event's own dates are the pattern start and one day later.
            e->m_dateStart = e->m_PatternStartDate;
            e->m_dateEnd = e->m_PatternStartDate + CPlannerTimeSpan(1.0);
        }
        // The event is handed over as a raw pointer; nothing here deletes it.
        data.AddEvent(e);
    }
}

// The busy planner made, its configuration and events joined, with the
// view number a page reads.
struct BusyPlanner
{
    CPlannerProperties props;
    CPlannerData data;
    int viewIndex = 0;

    explicit BusyPlanner(int events = kEvents)
    {
        // The two objects point at each other before any category, view or event is added.
        props.SetPlannerData(&data);
        data.SetOwner(&props);
        FillBusyPlanner(props, data, events);
    }
};

} // namespace benchplanner
