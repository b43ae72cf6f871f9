/*
 * Extends the shared page fixture with helpers that put appointments into the planner data and
 * then pick out what a build made of them, read from the page's m_Labels, m_Blocks and m_DayEvents
 * lists. The finders see only what the last Build left, so events added afterwards show up only
 * after another Build.
 */
#pragma once

// PageWorld with events: adding them, and finding the labels, bars and
// holders a build made of them.

#include "PageWorld.h"
#include "page/DayAppointmentBase.h"

#include <string>
#include <vector>

struct EventWorld : PageWorld
{
    // Allocates the appointment with new, hands the pointer to data.AddEvent and returns it so a
    // test can later rename it or mark it deleted. allDay is stored as 1 or 0 and the priority is
    // fixed at -1.
    CPlannerAppointment* Add(const std::string& subject, const CPlannerTime& start, const CPlannerTime& end,
                             std::vector<std::string> categories = {}, bool allDay = true, int blockSize = 0)
    {
        auto* e = new CPlannerAppointment();
        e->m_Subject = subject;
        e->m_dateStart = start;
        e->m_dateEnd = end;
        e->m_IsAllDayEvent = allDay ? 1 : 0;
        e->m_CategoryList = std::move(categories);
        e->m_BlockSize = blockSize;
        e->m_Priority = -1;
        data.AddEvent(e);
        return e;
    }
    // An all-day event on one date.
    CPlannerAppointment* AddDay(const std::string& subject, int y, int m, int d, std::vector<std::string> cats = {})
    {
        // The end is the same date at 23:59:59, so AddDay for 12 March 2024 covers 00:00:00 to
        // 23:59:59 of that day.
        return Add(subject, CPlannerTime(y, m, d), CPlannerTime(y, m, d, 23, 59, 59), std::move(cats));
    }
    // An all-day event over whole days, first to last.
    CPlannerAppointment* AddSpan(const std::string& subject, const CPlannerTime& first, const CPlannerTime& last,
                                 int blockSize = 0)
    {
        // Only the date of last is kept and the time is set to 23:59:59, so a last day passed with
        // a time of day still covers that whole day.
        return Add(subject, first, CPlannerTime(last.GetYear(), last.GetMonth(), last.GetDay(), 23, 59, 59), {}, true,
                   blockSize);
    }

    std::vector<CDayAppointmentBase*> Labels() const
    {
        std::vector<CDayAppointmentBase*> out;
        // Each entry is cast without a check, so every object on m_Labels must be a
        // CDayAppointmentBase when this is called.
        for (CPlannerObject* o : page.m_Labels)
            out.push_back(static_cast<CDayAppointmentBase*>(o));
        return out;
    }
    std::vector<CDayAppointmentBase*> LabelsOn(const CPlannerTime& date) const
    {
        std::vector<CDayAppointmentBase*> out;
        // Dates are compared by DayNumber of the label's start, so any time of day in date does
        // not matter.
        for (CDayAppointmentBase* l : Labels())
            if (l->GetStart().DayNumber() == date.DayNumber())
                out.push_back(l);
        return out;
    }
    CDayAppointmentBase* Block(const std::string& subject) const
    {
        // Returns the first block whose appointment has this subject, or nullptr; blocks with no
        // appointment are passed over.
        for (CPlannerObject* o : page.m_Blocks)
            if (o->GetAppointment(true) && o->GetAppointment(true)->m_Subject == subject)
                return static_cast<CDayAppointmentBase*>(o);
        return nullptr;
    }
    CDayAppointment* Holder(const CPlannerTime& date) const
    {
        // The first day-event holder with the same day number, or nullptr when the date has none.
        for (CPlannerObject* o : page.m_DayEvents)
            if (o->GetDate().DayNumber() == date.DayNumber())
                return static_cast<CDayAppointment*>(o);
        return nullptr;
    }
    // GetDay is dereferenced directly, so the date must lie on the built page.
    CPageRect Cell(const CPlannerTime& date) const { return page.GetDay(date)->GetRect(false).Normalized(); }
};
