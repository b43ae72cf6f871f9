#pragma once

// A named page arrangement: planner strips or calendar grids, orientation,
// number of months, week start, hidden and weekend days, key position, extra
// margins and how event texts behave inside day cells.

#include "planner/FileObject.h"
#include "planner/RecordCodec.h"

#include <array>
#include <cstdint>
#include <string>

class CPlannerLayout : public CRecord<CPlannerLayout>
{
public:
    static constexpr int kDaysInWeek = 7;
    static constexpr int kPresetCount = 4;

    // Key (legend) positions.
    enum KeyPosition { KEY_NONE = 0, KEY_TOP = 1, KEY_BOTTOM = 2, KEY_LEFT = 3, KEY_RIGHT = 4 };

    // Defaults: name "Undefined" and the values below.
    CPlannerLayout();
    // Defaults, then preset 0, then the name.
    explicit CPlannerLayout(const std::string& name);
    CPlannerLayout(const CPlannerLayout&) = default;
    CPlannerLayout& operator=(const CPlannerLayout&) = default;
    ~CPlannerLayout() override = default;

    // Name and arrangement of one of the four presets, chosen by type % 4
    // (truncating); a negative remainder changes nothing. Other fields keep
    // their values.
    void ApplyPreset(int type);
    // The name preset `type` gives (after the same remainder rule); empty
    // for a negative remainder.
    static std::string PresetName(int type);

    // A row that lacks one of the table's columns is refused.
    static constexpr bool kWholeRow = true;

    // The layout editor shows margins in centimetres.
    static double TwipsToCm(int twips);
    // Entered centimetres to twips, the fraction dropped (saturating; NaN gives 0).
    static int CmToTwips(double cm);

    bool IsDayHidden(int weekday) const;   // 0 Sunday .. 6 Saturday
    bool IsWeekendDay(int weekday) const;  // 0 Sunday .. 6 Saturday
    // The day lists as stored: seven values joined with "|", Sunday first.
    static std::string JoinDays(const std::array<int32_t, kDaysInWeek>& days);
    // Reads up to seven values of a "|"-joined list; the rest keep their values.
    static void SplitDays(const std::string& text, std::array<int32_t, kDaysInWeek>& days);

    // The stored fields, in line order. Booleans are kept as read.
    template <class V, class... R>
    static void Fields(V& v, R&... r)
    {
        v.Text({"name", 0, "LayoutName"}, r.m_sName...);
        v.Bool({"plannerView", 1, "PlannerView"}, r.m_bPlannerView...);
        v.Bool({"monthsAsColumns", 2, "MonthsAsColumns"}, r.m_bMonthsAsColumns...);
        v.Bool({"landscape", 3, "Landscape"}, r.m_bLandscape...);
        v.Bool({"lockAspectRatio", 4, "LockAspectRatio"}, r.m_bLockAspectRatio...);
        v.Int({"numMonths", 5, "NumMonths"}, r.m_nNumMonths...);
        v.Int({"startDay", 6, "StartDay"}, r.m_nStartDay...);
        v.Days({"dayHidden", 7, "DayHidden"}, r.m_bDayHidden...);
        v.Days({"weekendDay", 8, "WeekendDay"}, r.m_bWeekendDay...);
        v.Int({"keyPosition", 9, "KeyPosition"}, r.m_nKeyPosition...);
        // The four margins share one field of the line.
        v.Part({"marginLeft", 10, "MarginLeft"}, 0, r.m_nMarginLeft...);
        v.Part({"marginRight", 10, "MarginRight"}, 1, r.m_nMarginRight...);
        v.Part({"marginTop", 10, "MarginTop"}, 2, r.m_nMarginTop...);
        v.Part({"marginBottom", 10, "MarginBottom"}, 3, r.m_nMarginBottom...);
        v.Bool({"forceNewLine", 11, "ForceNewLine"}, r.m_bForceNewLine...);
        v.Bool({"clipText", 12, "ClipText"}, r.m_bClipText...);
        v.Bool({"wordWrap", 13, "WordWrap"}, r.m_bWordWrap...);
        v.Bool({"clipRow", 14, "ClipRow"}, r.m_bClipRow...);
        v.Text({.name = "dayNoSuffix", .line = 15, .column = "DayNoSuffix", .style = record::Style::Quoted},
               r.m_sDayNoSuffix...);
        v.Bool({"isBlankLine", 16, "IsBlankLine"}, r.m_bIsBlankLine...);
        v.Bool({"displayTime", 17, "DisplayTime"}, r.m_bDisplayTime...);
        v.Bool({"24HourFormat", 18, "24HourFormat"}, r.m_b24HourFormat...);
    }

    int32_t m_bPlannerView = 1;
    int32_t m_bMonthsAsColumns = 1;
    int32_t m_bLandscape = 1;
    int32_t m_bLockAspectRatio = 0;
    int32_t m_nNumMonths = 12;
    int32_t m_nStartDay = 1;  // 0 Sunday .. 6 Saturday
    std::array<int32_t, kDaysInWeek> m_bDayHidden {0, 0, 0, 0, 0, 0, 0};
    std::array<int32_t, kDaysInWeek> m_bWeekendDay {1, 0, 0, 0, 0, 0, 1};
    int32_t m_nKeyPosition = KEY_TOP;
    // Extra page margins in twips (1/1440 inch).
    int32_t m_nMarginLeft = 0;
    int32_t m_nMarginRight = 0;
    int32_t m_nMarginTop = 0;
    int32_t m_nMarginBottom = 0;
    int32_t m_bForceNewLine = 0;
    int32_t m_bClipText = 1;
    int32_t m_bWordWrap = 0;
    int32_t m_bClipRow = 0;
    std::string m_sDayNoSuffix = " ";
    int32_t m_bIsBlankLine = 0;
    int32_t m_bDisplayTime = 0;
    int32_t m_b24HourFormat = 0;
};
