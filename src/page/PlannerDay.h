#pragma once

// A day cell: one date of the page in its slot, coloured for alternate
// months, weekends, public holidays and elapsed days; and the holder of a
// date's single-day events, which lays them out as labels in the cell and
// marks the cell when some of them did not fit.

#include "page/PlannerObject.h"

#include <vector>

class CDayAppointmentBase;
class CThemeFont;

// An event's text as rich text for a tooltip: "<", ">" and "&" stay text,
// line breaks become breaks.
std::string EscapeTipText(const std::string& text);

class CDayObject : public CPlannerObject
{
public:
    CDayObject(CPlannerPage* page, const std::string& name, const CPlannerTime& date, const CPageRect& rect);
    const char* GetClassName() const override { return "CDayObject"; }
    void Hatch(CPlannerDC& dc) override;
    // Pass 0 background, pass 1 outline and day number.
    void Draw(CPlannerDC& dc, int pass) override;
    bool IsOnDate(const CPlannerTime& date) const override;
    std::string GetTipText() override;
    uint32_t GetFillColour() const override;
    bool GetTextColour(uint32_t& colour) const override;
    // The text type of the cell: Weekend for a weekend day, else Date.
    int CellTextType() const;
    // The day number as drawn: the day of the month and the layout's suffix.
    std::string DayNumberText() const;
    // Elapsed and drawn from the "_Shade" theme (grey shading of past days).
    bool IsShaded() const;
    // The outline colour of pass 1.
    uint32_t GetOutlineColour() const;

    // The events laid out in this cell, in layout order (not owned).
    std::vector<CPlannerAppointment*> m_Events;
    // The last bar whose range covers this date (not owned).
    CDayAppointmentBase* m_pCoveringBlock = nullptr;
};

struct CPlacedEvent;

// The single-day events of one date, in the order CalcList met them. Its
// rectangle is the hidden-events marker, or empty when everything fitted.
class CDayAppointment : public CDayObject
{
public:
    CDayAppointment(CPlannerPage* page, const CPlannerTime& date, const CPageRect& slot);
    const char* GetClassName() const override { return "CDayAppointment"; }
    // Lays out the events as labels in the date's cell.
    void LayoutDay();
    void Prepare() override { LayoutDay(); }
    // Only the hidden-events marker.
    void Draw(CPlannerDC& dc, int pass) override;
    std::string GetTipText() override;
    uint32_t GetFillColour() const override;
    bool GetTextColour(uint32_t& colour) const override
    {
        (void)colour;
        return false;
    }
    bool HasHiddenEvents() const { return m_bHiddenEvents; }
    // The subjects that did not fit, one per line.
    const std::string& HiddenText() const { return m_sHidden; }
    const CPageRect& GetSlot() const { return m_rcSlot; }

    std::vector<CPlannerAppointment*> m_Appointments;
    // While CalcList places the events: the facts of each of m_Appointments
    // (same order), taken by the next LayoutDay.
    std::vector<CPlacedEvent*> m_Placed;

private:
    CPageRect m_rcSlot;
    std::string m_sHidden;
    bool m_bHiddenEvents = false;
};
