#pragma once

// A day cell: one date of the page in its slot. The events it shows come
// with the event placement; here it fills its background, draws its outline
// and day number, and hatches itself when elapsed.

#include "page/PlannerObject.h"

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
};
