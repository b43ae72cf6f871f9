/*
 * Holds the calendar-item fields of an event under the "Events" table name, with one reset for its
 * texts and flags and one set-up of the times and defaults a new event needs.
 */
#include "planner/OutlookAppointment.h"

#include "foundation/XSystem.h"

COutlookAppointment::COutlookAppointment() : CFileObject("Events")
{
    // Qualified so that this class's reset is the one called; during construction an override in a
    // derived class would not run in any case.
    COutlookAppointment::ResetFields();
}

void COutlookAppointment::ResetFields()
{
    m_Subject.clear();
    m_Location.clear();
    m_BillingInformation.clear();
    m_Body.clear();
    m_Companies.clear();
    m_Mileage.clear();
    m_ReminderSoundFile.clear();
    m_Resources.clear();
    m_IsRecurring = 0;
    m_IsAllDayEvent = 1;
    m_Duration = 0;
    m_ReminderMinutesBeforeStart = 0;
    m_ReminderPlaySound = 0;
    m_ReminderSet = 0;
    m_bReminderShown = 0;
    m_iItemSize = 0;
}

const std::string& COutlookAppointment::DefaultReminderSound()
{
    // Thread-safe one-time lookup; the file does not move during a run.
    static const std::string sound = CXSystem::FindDataFile("Sounds/Chime.wav");
    return sound;
}

void COutlookAppointment::InitNew()
{
    const CPlannerTime now = CPlannerTime::GetCurrentTime();
    m_dateCreationTime = now;
    m_dateLastModificationTime = now;
    m_ReminderDismissedUntil = now;
    m_ReminderSoundFile = DefaultReminderSound();
    m_RecurrenceStartTime = now.DateOnly();
    // The recurrence ends on the same day at 23:59:59, so a new pattern spans today from its start
    // to the last second.
    m_RecurrenceEndTime = now.DateOnly();
    m_RecurrenceEndTime.SetTimeOfDay(23, 59, 59);
    m_CategoryList.clear();
    m_BillingInformation.clear();
}
