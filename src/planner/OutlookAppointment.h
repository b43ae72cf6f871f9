#pragma once

// The calendar-item part of an event: the fields an imported calendar item
// carries, named by their stored keys (m_ + key), so that nothing of an
// imported item is lost. CPlannerAppointment adds what the planner draws.

#include "planner/FileObject.h"

#include "foundation/PlannerTime.h"

#include <cstdint>
#include <string>
#include <vector>

class COutlookAppointment : public CFileObject
{
public:
    COutlookAppointment();
    COutlookAppointment(const COutlookAppointment&) = default;
    COutlookAppointment& operator=(const COutlookAppointment&) = default;
    ~COutlookAppointment() override = default;

    // Texts and flags back to their initial values; dates, pattern and
    // categories are left alone.
    virtual void ResetFields();
    // Prepares a freshly made event: creation, modification and dismissal
    // times now, the default reminder sound, today's recurrence times, no
    // categories, no billing information.
    virtual void InitNew();

    // The default reminder sound: the chime shipped with the program, looked
    // up once per run; empty when it is not installed.
    static const std::string& DefaultReminderSound();

    // --- stored fields, in declaration order (key = name without m_) ---
    std::string m_Subject;
    CPlannerTime m_dateStart;
    CPlannerTime m_dateEnd;
    std::string m_Location;
    int32_t m_IsRecurring = 0;
    int32_t m_IsAllDayEvent = 1;
    CPlannerTime m_PatternStartDate;
    CPlannerTime m_PatternEndDate;
    int32_t m_DayOfMonth = 0;
    int32_t m_MonthOfYear = 0;
    int32_t m_DayOfWeekMask = 0;
    int32_t m_RecurrenceDuration = 1440;
    int32_t m_Interval = 1;
    int32_t m_NoEndDate = 1;
    int32_t m_Occurrences = 10;
    int32_t m_Regenerate = 0;
    CPlannerTime m_RecurrenceStartTime;
    CPlannerTime m_RecurrenceEndTime;
    int32_t m_Instance = 1;
    int32_t m_RecurrenceType = 0;
    std::string m_BillingInformation;
    std::string m_Body;
    std::vector<std::string> m_CategoryList;
    std::string m_Companies;
    CPlannerTime m_dateCreationTime;
    int32_t m_Duration = 0;
    CPlannerTime m_dateLastModificationTime;
    std::string m_Mileage;
    int32_t m_ReminderMinutesBeforeStart = 0;
    int32_t m_ReminderPlaySound = 0;
    int32_t m_bReminderShown = 0; // run time: the reminder watcher's mark
    int32_t m_ReminderSet = 0;
    std::string m_ReminderSoundFile;
    CPlannerTime m_ReminderDismissedUntil;
    std::string m_Resources;
    int32_t m_iItemSize = 0; // run time: size of the imported item
};
