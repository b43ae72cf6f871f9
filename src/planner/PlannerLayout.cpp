/*
 * Fills a layout's page arrangement from a fixed table of four presets, converts margins between
 * twips and centimetres, answers per-weekday questions from the two day arrays, and passes the
 * stored "|"-joined day lists to the record codec.
 */
#include "planner/PlannerLayout.h"

#include "foundation/Log.h"
#include "foundation/StringParser.h"
#include "planner/RecordCodec.h"

#include <climits>
#include <cmath>

namespace {

// One row of kPresets; ApplyPreset copies its int members straight into the matching layout
// fields.
struct Preset
{
    const char* name;
    int plannerView;
    int monthsAsColumns;
    int landscape;
    int lockAspectRatio;
    int numMonths;
};

constexpr Preset kPresets[CPlannerLayout::kPresetCount] = {
    {"12 Month Planner", 1, 1, 1, 1, 12},
    {"6 Month Calendar", 0, 0, 0, 0, 6},
    {"3 Month Planner", 1, 0, 1, 1, 3},
    {"3 Month Calendar", 0, 1, 1, 1, 3},
};

// Bounds check shared by both day lookups, so an index outside 0..6 reads as false instead of
// indexing past the arrays.
bool ValidDay(int weekday)
{
    return weekday >= 0 && weekday < CPlannerLayout::kDaysInWeek;
}

} // namespace

CPlannerLayout::CPlannerLayout()
    : CRecord("Layout")
{
    m_sName = "Undefined";
}

CPlannerLayout::CPlannerLayout(const std::string& name)
    : CPlannerLayout()
{
    ApplyPreset(0);
    m_sName = name;
}

void CPlannerLayout::ApplyPreset(int type)
{
    // The remainder keeps the sign of type: 5 gives 1 and 4 gives 0, while -5 gives -1 and returns
    // with the layout unchanged.
    const int r = type % kPresetCount;
    if (r < 0)
        return;
    const Preset& p = kPresets[r];
    m_sName = p.name;
    m_bPlannerView = p.plannerView;
    m_bMonthsAsColumns = p.monthsAsColumns;
    m_bLandscape = p.landscape;
    m_bLockAspectRatio = p.lockAspectRatio;
    m_nNumMonths = p.numMonths;
}

std::string CPlannerLayout::PresetName(int type)
{
    const int r = type % kPresetCount;
    return r < 0 ? std::string() : std::string(kPresets[r].name);
}

double CPlannerLayout::TwipsToCm(int twips)
{
    // There are 1440 twips to the inch and 2.54 cm to the inch, so 1440 twips gives 2.54 cm.
    return twips / 1440.0 * 2.54;
}

int CPlannerLayout::CmToTwips(double cm)
{
    // One centimetre is 1440/2.54 ≈ 566.93 twips, which the cast truncates to 566. The clamps keep
    // that cast defined for huge or infinite input.
    const double t = cm / 2.54 * 1440.0;
    if (std::isnan(t))
        return 0;
    if (t >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (t <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(t);
}

bool CPlannerLayout::IsDayHidden(int weekday) const
{
    return ValidDay(weekday) && m_bDayHidden[static_cast<size_t>(weekday)] != 0;
}

bool CPlannerLayout::IsWeekendDay(int weekday) const
{
    return ValidDay(weekday) && m_bWeekendDay[static_cast<size_t>(weekday)] != 0;
}

std::string CPlannerLayout::JoinDays(const std::array<int32_t, kDaysInWeek>& days)
{
    return record::JoinDays(days);
}

void CPlannerLayout::SplitDays(const std::string& text, std::array<int32_t, kDaysInWeek>& days)
{
    record::SplitDays(text, days);
}
