#include "planner/PlannerLayout.h"

#include "foundation/Log.h"
#include "foundation/StringParser.h"
#include "planner/ADORecordset.h"

#include <climits>
#include <cmath>

namespace {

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

// The boolean columns; the database keeps true as -1.
struct BoolColumn
{
    const char* column;
    int32_t CPlannerLayout::*field;
};

constexpr BoolColumn kBoolColumns[] = {
    {"PlannerView", &CPlannerLayout::m_bPlannerView},
    {"MonthsAsColumns", &CPlannerLayout::m_bMonthsAsColumns},
    {"Landscape", &CPlannerLayout::m_bLandscape},
    {"LockAspectRatio", &CPlannerLayout::m_bLockAspectRatio},
    {"ForceNewLine", &CPlannerLayout::m_bForceNewLine},
    {"ClipText", &CPlannerLayout::m_bClipText},
    {"WordWrap", &CPlannerLayout::m_bWordWrap},
    {"ClipRow", &CPlannerLayout::m_bClipRow},
    {"IsBlankLine", &CPlannerLayout::m_bIsBlankLine},
    {"DisplayTime", &CPlannerLayout::m_bDisplayTime},
    {"24HourFormat", &CPlannerLayout::m_b24HourFormat},
};

struct IntColumn
{
    const char* column;
    int32_t CPlannerLayout::*field;
};

constexpr IntColumn kIntColumns[] = {
    {"NumMonths", &CPlannerLayout::m_nNumMonths},
    {"StartDay", &CPlannerLayout::m_nStartDay},
    {"KeyPosition", &CPlannerLayout::m_nKeyPosition},
    {"MarginLeft", &CPlannerLayout::m_nMarginLeft},
    {"MarginRight", &CPlannerLayout::m_nMarginRight},
    {"MarginTop", &CPlannerLayout::m_nMarginTop},
    {"MarginBottom", &CPlannerLayout::m_nMarginBottom},
};

constexpr const char* kTextColumns[] = {"LayoutName", "DayHidden", "WeekendDay", "DayNoSuffix"};

bool ValidDay(int weekday)
{
    return weekday >= 0 && weekday < CPlannerLayout::kDaysInWeek;
}

} // namespace

CPlannerLayout::CPlannerLayout()
    : CFileObject("Layout")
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
    return twips / 1440.0 * 2.54;
}

int CPlannerLayout::CmToTwips(double cm)
{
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
    std::string s;
    for (size_t i = 0; i < days.size(); ++i) {
        if (i)
            s += '|';
        s += std::to_string(days[i]);
    }
    return s;
}

void CPlannerLayout::SplitDays(const std::string& text, std::array<int32_t, kDaysInWeek>& days)
{
    CStringParser p(text);
    const int n = p.Split("|");
    for (int i = 0; i < n && i < kDaysInWeek; ++i)
        days[static_cast<size_t>(i)] = AtoI(p.GetField(i));
}

bool CPlannerLayout::ReadFromLine(const std::string& line, int formatVersion)
{
    (void)formatVersion;
    CStringParser p(line);
    const int n = p.Split(",");
    auto num = [&p](int i) { return AtoI(p.GetField(i)); };

    // Fields are taken in order until the first missing one; later fields keep their values.
    for (int i = 0; i < n; ++i) {
        switch (i) {
        case 0: m_sName = p.GetField(0); break;
        case 1: m_bPlannerView = num(1); break;
        case 2: m_bMonthsAsColumns = num(2); break;
        case 3: m_bLandscape = num(3); break;
        case 4: m_bLockAspectRatio = num(4); break;
        case 5: m_nNumMonths = num(5); break;
        case 6: m_nStartDay = num(6); break;
        case 7: SplitDays(p.GetField(7), m_bDayHidden); break;
        case 8: SplitDays(p.GetField(8), m_bWeekendDay); break;
        case 9: m_nKeyPosition = num(9); break;
        case 10: {
            CStringParser m(p.GetField(10));
            int32_t* const margins[] = {&m_nMarginLeft, &m_nMarginRight, &m_nMarginTop, &m_nMarginBottom};
            const int count = m.Split("|");
            for (int k = 0; k < count && k < 4; ++k)
                *margins[k] = AtoI(m.GetField(k));
            break;
        }
        case 11: m_bForceNewLine = num(11); break;
        case 12: m_bClipText = num(12); break;
        case 13: m_bWordWrap = num(13); break;
        case 14: m_bClipRow = num(14); break;
        case 15: {
            std::string s = p.GetField(15);
            StripQuotes(s);
            m_sDayNoSuffix = s;
            break;
        }
        case 16: m_bIsBlankLine = num(16); break;
        case 17: m_bDisplayTime = num(17); break;
        case 18: m_b24HourFormat = num(18); break;
        default: break; // values beyond the known ones are ignored
        }
    }
    return true;
}

void CPlannerLayout::WriteLine(std::string& out, int flag) const
{
    (void)flag;
    out += StrFormat("%s,%d,%d,%d,%d,%d,%d,%s,%s,%d,%d|%d|%d|%d,%d,%d,%d,%d,\"%s\",%d,%d,%d", m_sName.c_str(),
        m_bPlannerView, m_bMonthsAsColumns, m_bLandscape, m_bLockAspectRatio, m_nNumMonths, m_nStartDay,
        JoinDays(m_bDayHidden).c_str(), JoinDays(m_bWeekendDay).c_str(), m_nKeyPosition, m_nMarginLeft,
        m_nMarginRight, m_nMarginTop, m_nMarginBottom, m_bForceNewLine, m_bClipText, m_bWordWrap, m_bClipRow,
        m_sDayNoSuffix.c_str(), m_bIsBlankLine, m_bDisplayTime, m_b24HourFormat);
    out += kPlannerLineEnd;
}

bool CPlannerLayout::LoadFromRecordset(CADORecordset& rs)
{
    // A row without one of the table's columns is not a layout row.
    for (const char* c : kTextColumns) {
        if (!rs.HasField(c)) {
            CLog::Instance().Write("Error: %s %d\n", __FILE__, __LINE__);
            return false;
        }
    }
    for (const auto& b : kBoolColumns) {
        if (!rs.HasField(b.column)) {
            CLog::Instance().Write("Error: %s %d\n", __FILE__, __LINE__);
            return false;
        }
    }
    for (const auto& c : kIntColumns) {
        if (!rs.HasField(c.column)) {
            CLog::Instance().Write("Error: %s %d\n", __FILE__, __LINE__);
            return false;
        }
    }

    long long id = -1;
    rs.GetFieldValue("ID", id, -1LL);
    m_lID = id;
    rs.GetFieldValue("LayoutName", m_sName, m_sName);
    for (const auto& b : kBoolColumns) {
        int v = 0;
        if (rs.GetYesNo(b.column, v, this->*b.field))
            this->*b.field = v;
    }
    for (const auto& c : kIntColumns) {
        int v = 0;
        if (rs.GetFieldValue(c.column, v, this->*c.field))
            this->*c.field = v;
    }
    std::string days;
    if (rs.GetFieldValue("DayHidden", days))
        SplitDays(days, m_bDayHidden);
    if (rs.GetFieldValue("WeekendDay", days))
        SplitDays(days, m_bWeekendDay);
    rs.GetFieldValue("DayNoSuffix", m_sDayNoSuffix, m_sDayNoSuffix);
    return true;
}

bool CPlannerLayout::SaveToRecordset(CADORecordset& rs) const
{
    rs.SetFieldValue("LayoutName", m_sName);
    for (const auto& b : kBoolColumns)
        rs.SetYesNo(b.column, this->*b.field != 0);
    for (const auto& c : kIntColumns)
        rs.SetFieldValue(c.column, static_cast<int>(this->*c.field));
    rs.SetFieldValue("DayHidden", JoinDays(m_bDayHidden));
    rs.SetFieldValue("WeekendDay", JoinDays(m_bWeekendDay));
    rs.SetFieldValue("DayNoSuffix", m_sDayNoSuffix);
    return true;
}

CFileObject* CPlannerLayout::Copy(const CFileObject* other)
{
    if (const auto* o = dynamic_cast<const CPlannerLayout*>(other); o != nullptr && o != this)
        *this = *o;
    else
        CopyBase(other);
    return this;
}

CFileObject* CPlannerLayout::Clone() const
{
    return new CPlannerLayout(*this);
}

int CPlannerLayout::CompareValues(const CFileObject* other) const
{
    if (CFileObject::CompareValues(other) != 0)
        return -1;
    const auto* o = dynamic_cast<const CPlannerLayout*>(other);
    if (o == nullptr)
        return -1;
    const bool same = m_bPlannerView == o->m_bPlannerView && m_bMonthsAsColumns == o->m_bMonthsAsColumns
        && m_bLandscape == o->m_bLandscape && m_bLockAspectRatio == o->m_bLockAspectRatio
        && m_nNumMonths == o->m_nNumMonths && m_nStartDay == o->m_nStartDay && m_bDayHidden == o->m_bDayHidden
        && m_bWeekendDay == o->m_bWeekendDay && m_nKeyPosition == o->m_nKeyPosition
        && m_nMarginLeft == o->m_nMarginLeft && m_nMarginRight == o->m_nMarginRight
        && m_nMarginTop == o->m_nMarginTop && m_nMarginBottom == o->m_nMarginBottom
        && m_bForceNewLine == o->m_bForceNewLine && m_bClipText == o->m_bClipText
        && m_bWordWrap == o->m_bWordWrap && m_bClipRow == o->m_bClipRow && m_sDayNoSuffix == o->m_sDayNoSuffix
        && m_bIsBlankLine == o->m_bIsBlankLine && m_bDisplayTime == o->m_bDisplayTime
        && m_b24HourFormat == o->m_b24HourFormat;
    return same ? 0 : -1;
}
