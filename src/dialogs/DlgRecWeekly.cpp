/*
 * Builds the weekly page: an interval spin box and seven day boxes whose ticks form a bit mask
 * with Sunday as bit 0. Load turns the pattern's day mask into ticks and snapshots the controls in
 * m_Loaded. Save hands WriteBack both that snapshot and the live controls, each written through
 * Write, so fields the user left alone keep their stored values.
 */
#include "dialogs/DlgRecWeekly.h"

#include "dialogs/RecChildParts.h"
#include "planner/PlannerAppointment.h"
#include "planner/RecurrenceKinds.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace recparts;

namespace {

// All seven day bits set, from Sunday (1) through Saturday (64).
constexpr int kAllDays = 127;

// Bit of the date's weekday in the page's mask: a Wednesday (day 4) gives 1 << 3 = 8, and an
// invalid date counts as Sunday.
int DayBitOf(const CPlannerTime& date)
{
    const int dow = date.IsValid() ? date.GetDayOfWeek() : 1; // 1 = Sunday
    return 1 << (dow - 1);
}

} // namespace

CDlgRecWeekly::CDlgRecWeekly(QWidget* parent) : CDlgRecChild(parent)
{
    setObjectName(QStringLiteral("DlgRecWeekly"));
    static const char* const names[7] = {"sundayCheck",   "mondayCheck", "tuesdayCheck", "wednesdayCheck",
                                         "thursdayCheck", "fridayCheck", "saturdayCheck"};
    m_pInterval = Spin(this, "intervalSpin", "Weeks between occurrences", 1, 999);
    auto* top = new QHBoxLayout;
    top->addWidget(Text(this, "Recur every", "recurEveryLabel"));
    top->addWidget(m_pInterval);
    top->addWidget(Text(this, "week(s) on:", "weeksOnLabel"));
    top->addStretch(1);
    auto* days = new QGridLayout;
    // Monday first, as the page shows them.
    for (int i = 0; i < 7; ++i) {
        // i = 0 gives Monday (1) and i = 6 gives Sunday (0). With four boxes per row, Monday to
        // Thursday fill the first row and Friday to Sunday the second.
        const int day = (i + 1) % 7;
        m_pDays[day] = new QCheckBox(CDlgRecurrence::DayName(day), this);
        m_pDays[day]->setObjectName(QString::fromLatin1(names[day]));
        days->addWidget(m_pDays[day], i / 4, i % 4);
        connect(m_pDays[day], &QCheckBox::toggled, this, &CDlgRecChild::Changed);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(days);
    layout->addStretch(1);
    connect(m_pInterval, &QSpinBox::valueChanged, this, &CDlgRecChild::Changed);
}

void CDlgRecWeekly::Load(const CPlannerAppointment& pattern)
{
    Loaded(pattern, CDlgRecurrence::kWeekly);
    int mask = pattern.m_DayOfWeekMask;
    // A weekly pattern without days repeats on every day of its weeks; one
    // of another kind starts on the start's day.
    if (mask == kDayMaskAnyDay)
        mask = pattern.m_RecurrenceType == kRecursWeekly ? kAllDays : DayBitOf(pattern.m_PatternStartDate);
    for (int d = 0; d < 7; ++d) {
        // Blocked so that ticking boxes from the pattern emits no Changed.
        const QSignalBlocker block(m_pDays[d]);
        m_pDays[d]->setChecked((mask >> d) & 1);
    }
    // A stored interval of 0 or below shows as 1.
    m_pInterval->setValue(std::max(pattern.m_Interval, 1));
    m_Loaded = Current();
}

CDlgRecWeekly::Shown CDlgRecWeekly::Current() const
{
    Shown shown;
    for (int d = 0; d < 7; ++d)
        if (m_pDays[d]->isChecked())
            shown.days |= 1 << d;
    shown.interval = m_pInterval->value();
    return shown;
}

void CDlgRecWeekly::Write(const Shown& shown, CPlannerAppointment& pattern)
{
    int mask = shown.days;
    // All seven bits would mean the month's last day only.
    if (mask == kAllDays)
        mask = kDayMaskAnyDay;
    else if (mask == 0)
        mask = DayBitOf(pattern.m_PatternStartDate);
    pattern.m_DayOfWeekMask = mask;
    pattern.m_Interval = shown.interval;
}

void CDlgRecWeekly::Save(CPlannerAppointment& pattern) const
{
    WriteBack([this](CPlannerAppointment& p, bool loaded) { Write(loaded ? m_Loaded : Current(), p); }, pattern);
}
