/*
 * Sets up a planner in memory whose one view, "Main", uses the "Plain" theme, the "Grid" layout
 * and the "All" layer set, and points a CPlannerPage at it together with a CMeasureDC. The
 * constructor does all the wiring, so a test only changes the layout or view fields it cares about
 * and then calls Build. Build lays the page out on the fixed paper and print area rectangles, and
 * Centre gives the midpoint of any rectangle the page reports.
 */
#pragma once

// A planner held in memory with one view, its theme, layout and layer set,
// and a page built from it with the fixed-metrics context.

#include "page/MeasureDC.h"
#include "page/PlannerPage.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include <string>
#include <vector>

struct PageWorld
{
    CPlannerProperties props;
    CPlannerData data;
    int viewIndex = 0;
    CPlannerSet* view = nullptr;
    CPlannerLayout* layout = nullptr;
    CPlannerProfile* layers = nullptr;
    CPlannerPage page;
    CMeasureDC dc;
    // The default landscape sheet at D = 10, printable corner at the origin.
    CPageRect paper {-62, 19, 1616, -1170};
    CPageRect printArea {0, 0, 1606, -1151};

    // Properties and data are linked both ways first, and the theme, layout and layer set are
    // created before the view is pointed at them by name.
    PageWorld()
    {
        props.SetPlannerData(&data);
        data.SetOwner(&props);
        props.AddMasterCategory("Work", "");
        props.AddMasterCategory("Golf", "");
        props.EnsureNoneCategory();
        // The two categories are found again by name after adding and given different styles, 0
        // for Work and 3 for Golf.
        props.m_MasterCategories.GetAt(props.FindMasterCategory("Work"))->m_nStyle = 0;
        props.m_MasterCategories.GetAt(props.FindMasterCategory("Golf"))->m_nStyle = 3;
        props.AddTheme("Plain");
        layout = props.GetLayout(props.AddLayout("Grid"));
        layers = props.GetLayerSet(props.AddLayerSet("All"));
        layers->SetVisible({"<None>", "Work", "Golf"});
        view = props.GetView(props.AddView("Main"));
        view->SetTheme("Plain");
        view->SetLayout("Grid");
        view->SetLayerSet("All");
        // With the automatic first day off, the page starts on 1 January 2024 whatever the date,
        // while today is fixed at 12 June 2024 below.
        view->SetAutoFirstDay(false);
        view->SetFirstDay(CPlannerTime(2024, 1, 1));
        layout->m_bPlannerView = 1;
        layout->m_bMonthsAsColumns = 1;
        layout->m_nNumMonths = 12;
        layout->m_nStartDay = 1;
        layout->m_bDayHidden = {0, 0, 0, 0, 0, 0, 0};
        layout->m_nKeyPosition = 1;
        layout->m_bLockAspectRatio = 0;
        // All four margins are zero, so the layout fills the whole print area.
        layout->m_nMarginLeft = layout->m_nMarginTop = layout->m_nMarginRight = layout->m_nMarginBottom = 0;
        // viewIndex is passed by address; it is declared before page, so it is destroyed after
        // page and outlives it.
        page.SetContext(&props, &data, &viewIndex);
        page.SetToday(CPlannerTime(2024, 6, 12));
    }

    // Other divisors reuse the same paper and printArea rectangles, so those do not scale with D.
    void Build(int divisor = 10) { page.Build(dc, paper, printArea, divisor); }

    // Integer halving rounds toward zero: for {0, 0, 1606, -1151} this gives x = 803 and y = -1151
    // / 2 = -575.
    static CPagePoint Centre(const CPageRect& r)
    {
        return CPagePoint {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
    }
};
