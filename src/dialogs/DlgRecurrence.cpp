/*
 * Runs the Recurrence page of the event sheet, which edits the recurrence of m_State.work, the
 * appointment shared through CEventSheetState. OnLoad fills the time lists, range controls and
 * kind radios from that appointment, then connects their signals. SetKind swaps the child page for
 * daily, weekly, monthly or yearly details inside m_pFrame. While "End after" is chosen,
 * ShowEndFromCount previews the end date by describing the controls on a copy and walking it with
 * the planner's iterator. OnStore checks both times and lets the child write its fields, then
 * writes times, range, the recurring flag and the description.
 */
#include "dialogs/DlgRecurrence.h"

#include "dialogs/Accessibility.h"
#include "dialogs/DialogFlags.h"
#include "dialogs/DlgRecDaily.h"
#include "dialogs/DlgRecMonthly.h"
#include "dialogs/DlgRecWeekly.h"
#include "dialogs/DlgRecYearly.h"
#include "dialogs/EventSheet.h"
#include "dialogs/PromptService.h"
#include "dialogs/TimeParser.h"
#include "foundation/Assert.h"
#include "planner/AppointmentIterator.h"
#include "planner/PlannerAppointment.h"
#include "planner/RecurrenceKinds.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <langinfo.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace {

// Largest occurrence count: the spin box's maximum and the cap used by EndAfter and CountFromDays.
constexpr int kMaxCount = 999;

// An invalid planner time shows as today's date.
QDate ToQDate(const CPlannerTime& t)
{
    if (!t.IsValid())
        return QDate::currentDate();
    return QDate(t.GetYear(), t.GetMonth(), t.GetDay());
}

// The time of day defaults to midnight.
CPlannerTime FromQDate(const QDate& d, int hour = 0, int minute = 0, int second = 0)
{
    return CPlannerTime(d.year(), d.month(), d.day(), hour, minute, second);
}

// Editable, but typed text never becomes a list item; the page checks and normalises it itself.
QComboBox* EditableList(QWidget* parent, const char* name, const char* accessible)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setAccessibleName(QString::fromLatin1(accessible));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QLabel* Label(QWidget* parent, const char* text, const char* name)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Signals are blocked, so setting the text fires no handler. Text that is not in the list gives
// index -1, and setEditText still shows it, so "10:07" appears even without a list entry.
void SelectText(QComboBox* combo, const QString& text)
{
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(combo->findText(text));
    combo->setEditText(text);
}

} // namespace

// --- names in the user's language ---

QString CDlgRecurrence::DayName(int day)
{
    // Day 0 is Sunday through 6 Saturday, in the order of DAY_1 onward. An empty locale name falls
    // back to English, and an index outside 0–6 gives an empty string.
    static const char* const english[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
    if (day < 0 || day > 6)
        return QString();
    const char* name = nl_langinfo(static_cast<nl_item>(DAY_1 + day));
    return name != nullptr && *name != '\0' ? QString::fromLocal8Bit(name) : QString::fromLatin1(english[day]);
}

QString CDlgRecurrence::MonthName(int month)
{
    if (month < 1 || month > 12)
        return QString();
    // Months run from 1 to 12. Unlike DayName there is no English fallback, so an empty locale
    // name stays empty.
    const char* name = nl_langinfo(static_cast<nl_item>(MON_1 + month - 1));
    return name != nullptr ? QString::fromLocal8Bit(name) : QString();
}

QStringList CDlgRecurrence::DayWords()
{
    // Indexes 0–2 are the grouped words and 3–9 are the days Sunday to Saturday. MaskOfDayWord and
    // DayWordIndexOf rely on this order.
    QStringList words = {QStringLiteral("day"), QStringLiteral("weekday"), QStringLiteral("weekend day")};
    for (int d = 0; d < 7; ++d)
        words << DayName(d);
    return words;
}

int CDlgRecurrence::MaskOfDayWord(int index)
{
    // By position, so that day names in any language give their day.
    switch (index) {
    case 0: return kDayMaskAnyDay;
    case 1: return kDayMaskWeekdays;
    case 2: return kDayMaskWeekend;
    // Index 3 gives bit 0 (Sunday) and index 9 gives 64 (Saturday). Any other index, such as -1
    // for no selection, means any day.
    default: return index >= 3 && index < 10 ? 1 << (index - 3) : kDayMaskAnyDay;
    }
}

// Inverse of MaskOfDayWord. The three grouped masks match exactly; any other mask goes to its
// lowest set day bit, so Monday plus Wednesday (2 | 8) gives index 4, Monday.
int CDlgRecurrence::DayWordIndexOf(int mask)
{
    switch (mask) {
    case kDayMaskAnyDay: return 0;
    case kDayMaskWeekdays: return 1;
    case kDayMaskWeekend: return 2;
    default: break;
    }
    for (int b = 0; b < 7; ++b)
        if (mask & (1 << b))
            return 3 + b;
    // Reached only when none of the grouped masks matched and none of the low seven bits is set.
    TvAssertFailed("FALSE", __FILE__, __LINE__);
    return -1;
}

QStringList CDlgRecurrence::InstanceWords()
{
    return {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"), QStringLiteral("fourth"),
            QStringLiteral("last")};
}

// --- pattern arithmetic ---

int CDlgRecurrence::KindOf(const CPlannerAppointment& pattern)
{
    // A weekly pattern on weekdays with an interval of 0 or 1 is shown on the daily page. Both
    // month types go to the monthly page and both year types to the yearly page; anything else is
    // kNone.
    switch (pattern.m_RecurrenceType) {
    case kRecursDaily: return kDaily;
    case kRecursWeekly:
        return pattern.m_DayOfWeekMask == kDayMaskWeekdays && pattern.m_Interval <= 1 ? kDaily : kWeekly;
    case kRecursMonthly:
    case kRecursMonthNth: return kMonthly;
    case kRecursYearly:
    case kRecursYearNth: return kYearly;
    default: return kNone;
    }
}

CPlannerTime CDlgRecurrence::EndAfter(const CPlannerAppointment& pattern, int count)
{
    // Counting starts from the pattern's start day, or from today's date when the start is
    // invalid.
    const CPlannerTime startDay = pattern.m_PatternStartDate.IsValid() ? pattern.m_PatternStartDate.DateOnly()
                                                                       : CPlannerTime::GetCurrentTime().DateOnly();
    // A count of 0 or less gives the start day at midnight.
    if (count < 1)
        return startDay;
    count = std::min(count, kMaxCount);
    // The planner's own stepping, on a copy without an end; at most `count`
    // occurrences are walked.
    CPlannerAppointment walk(pattern);
    walk.m_IsRecurring = 1;
    walk.m_NoEndDate = 1;
    // The search window reaches the upper bound of the date editors.
    CAppointmentIterator iter(startDay, CPlannerTime(9000, 12, 31));
    CPlannerTime start, end, last;
    // Stays invalid until an occurrence is found, so a pattern with none also falls back to the
    // start day.
    last.SetStatus(CPlannerTime::invalid);
    if (walk.FirstOccurrence(iter, start, end)) {
        int found = 1;
        last = start;
        while (found < count && walk.NextOccurrence(iter, start, end)) {
            last = start;
            ++found;
        }
    }
    if (!last.IsValid())
        return startDay;
    // The whole day of the last occurrence counts. For a pattern on every day from 1 March with a
    // count of 3, the result is 3 March 23:59:59.
    CPlannerTime day = last.DateOnly();
    day.SetTimeOfDay(23, 59, 59);
    return day;
}

// Estimates an occurrence count from a date span by kind: one per day for daily, otherwise one per
// 7, 28 or 365 days. From 1 January to 1 April 2024 (91 days) this gives 13 weekly, 3 monthly and
// 0 yearly, which the clamp raises to 1; invalid dates also give 1.
int CDlgRecurrence::CountFromDays(int kind, const CPlannerTime& start, const CPlannerTime& end)
{
    const long days = end.IsValid() && start.IsValid() ? end.DayNumber() - start.DayNumber() : 0;
    long count = days;
    switch (kind) {
    case kWeekly: count = days / 7; break;
    case kMonthly: count = days / 28; break;
    case kYearly: count = days / 365; break;
    default: break;
    }
    return static_cast<int>(std::clamp<long>(count, 1, kMaxCount));
}

// --- child pages ---

namespace {

// The six pattern fields a child page may write, held as member pointers; m_LoadedFields holds
// their loaded values in this same order.
constexpr int32_t CPlannerAppointment::*kChildFields[] = {
    &CPlannerAppointment::m_RecurrenceType, &CPlannerAppointment::m_Interval,    &CPlannerAppointment::m_DayOfWeekMask,
    &CPlannerAppointment::m_DayOfMonth,     &CPlannerAppointment::m_MonthOfYear, &CPlannerAppointment::m_Instance};

} // namespace

void CDlgRecChild::Loaded(const CPlannerAppointment& pattern, int kind)
{
    // Keeps the list and m_LoadedFields the same length.
    static_assert(std::size(kChildFields) == kFieldCount);
    // False when the page is shown for a pattern of another kind, such as a monthly pattern
    // switched to the weekly page. WriteBack then writes every field from the controls.
    m_bOwnKind = CDlgRecurrence::KindOf(pattern) == kind;
    for (size_t i = 0; i < std::size(kChildFields); ++i)
        m_LoadedFields[i] = pattern.*kChildFields[i];
}

// The write callback runs twice on copies of the pattern: once from the page's loaded snapshot and
// once from the live controls. A field that comes out the same both ways was left alone, so its
// raw loaded value is put back. For example, the weekly page shows a stored interval of 0 as 1; if
// it is untouched, both copies get 1 and the field returns to 0.
void CDlgRecChild::WriteBack(const std::function<void(CPlannerAppointment&, bool loaded)>& write,
                             CPlannerAppointment& pattern) const
{
    CPlannerAppointment before(pattern), now(pattern);
    write(before, true);
    write(now, false);
    // The pattern may already hold what an earlier save wrote: a control
    // set back to its loaded value gives the loaded field back.
    for (size_t i = 0; i < std::size(kChildFields); ++i) {
        const auto field = kChildFields[i];
        pattern.*field = !m_bOwnKind || before.*field != now.*field ? now.*field : m_LoadedFields[i];
    }
}

// --- the page ---

CDlgRecurrence::CDlgRecurrence(CEventSheetState& state, QWidget* parent)
    : CPlannerPropertyPage(QStringLiteral("Recurrence"), kHelpTopic, parent), m_State(state)
{
    // Builds the controls only; nothing is read from m_State until OnLoad.
    setObjectName(QStringLiteral("DlgRecurrence"));

    m_pRecurrence = new QCheckBox(QStringLiteral("Recurrence"), this);
    m_pRecurrence->setObjectName(QStringLiteral("recurrenceCheck"));

    auto* times = new QGroupBox(QStringLiteral("Appointment Time"), this);
    times->setObjectName(QStringLiteral("appointmentTimeGroup"));
    m_pStartTime = EditableList(times, "startTimeCombo", "Start time");
    m_pEndTime = EditableList(times, "endTimeCombo", "End time");
    m_pDuration = EditableList(times, "durationCombo", "Duration");
    auto* timesRow = new QHBoxLayout(times);
    QLabel* startLabel = Label(times, "Start:", "startTimeLabel");
    QLabel* endLabel = Label(times, "End:", "endTimeLabel");
    QLabel* durationLabel = Label(times, "Duration:", "durationLabel");
    startLabel->setBuddy(m_pStartTime);
    endLabel->setBuddy(m_pEndTime);
    durationLabel->setBuddy(m_pDuration);
    timesRow->addWidget(startLabel);
    timesRow->addWidget(m_pStartTime);
    timesRow->addWidget(endLabel);
    timesRow->addWidget(m_pEndTime);
    timesRow->addWidget(durationLabel);
    timesRow->addWidget(m_pDuration);
    timesRow->addStretch(1);

    auto* patternGroup = new QGroupBox(QStringLiteral("Recurrence Pattern"), this);
    patternGroup->setObjectName(QStringLiteral("recurrencePatternGroup"));
    m_pKinds = new QButtonGroup(this);
    auto* kindColumn = new QVBoxLayout;
    // Button ids 0–3 are used as kind values, both by SetKind through idClicked and by
    // m_pKinds->button(m_iKind).
    const char* const kindTexts[4] = {"Daily", "Weekly", "Monthly", "Yearly"};
    const char* const kindNames[4] = {"dailyRadio", "weeklyRadio", "monthlyRadio", "yearlyRadio"};
    for (int k = 0; k < 4; ++k) {
        auto* radio = new QRadioButton(QString::fromLatin1(kindTexts[k]), patternGroup);
        radio->setObjectName(QString::fromLatin1(kindNames[k]));
        m_pKinds->addButton(radio, k);
        kindColumn->addWidget(radio);
        dialogtips::SetToolTip(radio,
                               QStringLiteral("Create a <b>%1</b> recurrence pattern").arg(QString::fromLatin1(kindTexts[k])));
    }
    kindColumn->addStretch(1);
    // Holds the current child page; SetKind adds each new page to this frame's layout.
    m_pFrame = new QFrame(patternGroup);
    m_pFrame->setObjectName(QStringLiteral("patternFrame"));
    m_pFrame->setFrameShape(QFrame::StyledPanel);
    m_pFrame->setMinimumSize(380, 110);
    auto* frameLayout = new QVBoxLayout(m_pFrame);
    frameLayout->setContentsMargins(6, 6, 6, 6);
    auto* patternRow = new QHBoxLayout(patternGroup);
    patternRow->addLayout(kindColumn);
    auto* line = new QFrame(patternGroup);
    line->setObjectName(QStringLiteral("kindSeparator"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    patternRow->addWidget(line);
    patternRow->addWidget(m_pFrame, 1);

    auto* rangeGroup = new QGroupBox(QStringLiteral("Range of Recurrence"), this);
    rangeGroup->setObjectName(QStringLiteral("rangeOfRecurrenceGroup"));
    m_pStartDate = new QDateEdit(rangeGroup);
    m_pStartDate->setObjectName(QStringLiteral("startDateEdit"));
    m_pStartDate->setAccessibleName(QStringLiteral("Start date"));
    m_pEndDate = new QDateEdit(rangeGroup);
    m_pEndDate->setObjectName(QStringLiteral("endByDateEdit"));
    m_pEndDate->setAccessibleName(QStringLiteral("End by date"));
    for (QDateEdit* edit : {m_pStartDate, m_pEndDate}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("ddd dd/MM/yyyy"));
        // The same upper bound as the window EndAfter searches.
        edit->setDateRange(QDate(1900, 1, 1), QDate(9000, 12, 31));
    }
    m_pNoEnd = new QRadioButton(QStringLiteral("No end date"), rangeGroup);
    m_pNoEnd->setObjectName(QStringLiteral("noEndDateRadio"));
    m_pEndAfter = new QRadioButton(QStringLiteral("End after:"), rangeGroup);
    m_pEndAfter->setObjectName(QStringLiteral("endAfterRadio"));
    m_pEndBy = new QRadioButton(QStringLiteral("End by:"), rangeGroup);
    m_pEndBy->setObjectName(QStringLiteral("endByRadio"));
    m_pCount = new QSpinBox(rangeGroup);
    m_pCount->setObjectName(QStringLiteral("endAfterSpin"));
    m_pCount->setAccessibleName(QStringLiteral("Occurrences"));
    // A count of 0 is allowed; EndAfter turns any count below 1 into the start day.
    m_pCount->setRange(0, kMaxCount);
    auto* ranges = new QButtonGroup(this);
    ranges->addButton(m_pNoEnd, kNoEndDate);
    ranges->addButton(m_pEndAfter, kEndAfter);
    ranges->addButton(m_pEndBy, kEndBy);
    auto* rangeGrid = new QGridLayout(rangeGroup);
    QLabel* rangeStart = Label(rangeGroup, "Start:", "startDateLabel");
    rangeStart->setBuddy(m_pStartDate);
    rangeGrid->addWidget(rangeStart, 0, 0);
    rangeGrid->addWidget(m_pStartDate, 0, 1);
    rangeGrid->addWidget(m_pNoEnd, 0, 2);
    rangeGrid->addWidget(m_pEndAfter, 1, 2);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(m_pCount);
    countRow->addWidget(Label(rangeGroup, "occurances", "occurancesLabel"));
    countRow->addStretch(1);
    rangeGrid->addLayout(countRow, 1, 3);
    rangeGrid->addWidget(m_pEndBy, 2, 2);
    rangeGrid->addWidget(m_pEndDate, 2, 3);
    rangeGrid->setColumnStretch(4, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pRecurrence);
    layout->addWidget(times);
    layout->addWidget(patternGroup);
    layout->addWidget(rangeGroup);
    layout->addStretch(1);

    dialogtips::SetToolTip(m_pRecurrence, QStringLiteral("Make this event a recurrence pattern"));
    dialogtips::SetToolTip(m_pStartTime, QStringLiteral("Start Time"));
    dialogtips::SetToolTip(m_pEndTime, QStringLiteral("End Time"));
    dialogtips::SetToolTip(m_pDuration, QStringLiteral("Duration"));
    dialogtips::SetToolTip(m_pStartDate, QStringLiteral("First date that pattern starts"));
    dialogtips::SetToolTip(m_pNoEnd, QStringLiteral("Pattern does not end"));
    dialogtips::SetToolTip(m_pEndAfter, QStringLiteral("Only repeat a limited number of times"));
    dialogtips::SetToolTip(m_pEndBy, QStringLiteral("Do not repeat after specified date"));

    a11y::NameControls(this);
}

// Every control is set before any handler is connected, so loading fires none of them.
void CDlgRecurrence::OnLoad()
{
    m_bLoading = true;
    const CPlannerAppointment& p = m_State.work;
    m_pRecurrence->setChecked(m_State.recurring);
    m_pStartDate->setDate(ToQDate(p.m_PatternStartDate));
    m_pEndDate->setDate(ToQDate(p.m_PatternEndDate));
    // A negative m_Occurrences marks End by, and its size is the count. A stored -5 loads End by
    // with 5 in the spin box, while 5 loads End after.
    const int range = p.m_NoEndDate ? kNoEndDate : (p.m_Occurrences < 0 ? kEndBy : kEndAfter);
    // Without an end the stored date bounds nothing, and is not kept.
    m_LoadedEnd = range == kNoEndDate ? CPlannerTime::Invalid() : p.m_PatternEndDate;
    (range == kNoEndDate ? m_pNoEnd : range == kEndBy ? m_pEndBy : m_pEndAfter)->setChecked(true);
    m_pCount->setValue(std::min(std::abs(p.m_Occurrences), kMaxCount));

    // Minutes after midnight, so 9:30 gives 570; an invalid time reads as midnight.
    const int start = p.m_RecurrenceStartTime.IsValid() ? p.m_RecurrenceStartTime.GetHour() * 60 +
                                                              p.m_RecurrenceStartTime.GetMinute()
                                                        : 0;
    const int end = p.m_RecurrenceEndTime.IsValid() ? p.m_RecurrenceEndTime.GetHour() * 60 +
                                                          p.m_RecurrenceEndTime.GetMinute()
                                                    : 0;
    m_sLastStart = timeparse::FormatTime(start);
    m_sLastEnd = timeparse::FormatTime(end);
    m_pStartTime->addItems(timeparse::TimeList(0, start));
    SelectText(m_pStartTime, m_sLastStart);
    m_pEndTime->addItems(timeparse::TimeList(0, end));
    SelectText(m_pEndTime, m_sLastEnd);
    m_pDuration->addItems(timeparse::LeadTimeTexts());
    SelectText(m_pDuration, timeparse::DurationText(p.m_RecurrenceDuration));

    // With no known kind, SetKind leaves the frame empty and checks no kind radio.
    const int kind = KindOf(p);
    if (kind == kNone)
        TvAssertFailed("FALSE", __FILE__, __LINE__);
    SetKind(kind);

    // Written straight into the shared state, which OnActivate reads back.
    connect(m_pRecurrence, &QCheckBox::toggled, this, [this](bool on) {
        m_State.recurring = on;
        UpdateEnabling();
    });
    // Clicking the current kind again keeps the child page and its edits.
    connect(m_pKinds, &QButtonGroup::idClicked, this, [this](int id) {
        if (id != m_iKind)
            SetKind(id);
    });
    // A pick from the list is taken as it is. Typed text is checked on editingFinished and put
    // back to the last good time when it does not parse.
    connect(m_pStartTime, &QComboBox::activated, this, [this] {
        m_sLastStart = m_pStartTime->currentText();
        OnStartTimeChosen();
    });
    connect(m_pStartTime->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (CheckTime(m_pStartTime, m_sLastStart, true))
            OnStartTimeChosen();
    });
    connect(m_pEndTime, &QComboBox::activated, this, [this] { m_sLastEnd = m_pEndTime->currentText(); });
    connect(m_pEndTime->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { (void)CheckTime(m_pEndTime, m_sLastEnd, true); });
    connect(m_pDuration, &QComboBox::activated, this, &CDlgRecurrence::OnDurationChosen);
    // No end resets the count to 10, so a later switch to End after starts from 10 occurrences.
    connect(m_pNoEnd, &QRadioButton::clicked, this, [this] {
        m_pCount->setValue(10);
        ShowEndFromCount();
        UpdateEnabling();
    });
    connect(m_pEndAfter, &QRadioButton::clicked, this, [this] {
        ShowEndFromCount();
        UpdateEnabling();
    });
    connect(m_pEndBy, &QRadioButton::clicked, this, [this] {
        ShowEndFromCount();
        UpdateEnabling();
    });
    // Changes to the count or start date move the previewed end only under End after; under End
    // by, the picked date stays.
    connect(m_pCount, &QSpinBox::valueChanged, this, [this] {
        if (RangeChoice() == kEndAfter)
            ShowEndFromCount();
    });
    connect(m_pStartDate, &QDateEdit::dateChanged, this, [this] {
        if (RangeChoice() == kEndAfter)
            ShowEndFromCount();
    });
    m_bLoading = false;
    UpdateEnabling();
}

void CDlgRecurrence::OnActivate()
{
    {
        // Blocked so that the toggled handler does not run; UpdateEnabling below does its work.
        const QSignalBlocker block(m_pRecurrence);
        m_pRecurrence->setChecked(m_State.recurring);
    }
    UpdateEnabling();
}

int CDlgRecurrence::RangeChoice() const
{
    // End after is the answer when neither of the other radios is checked.
    if (m_pNoEnd->isChecked())
        return kNoEndDate;
    return m_pEndBy->isChecked() ? kEndBy : kEndAfter;
}

void CDlgRecurrence::SetKind(int kind)
{
    // The new child loads from m_State.work, so edits made on the old page since the last store
    // are lost.
    if (m_pChild != nullptr) {
        // The old page goes without keeping its values.
        delete m_pChild;
        m_pChild = nullptr;
    }
    m_iKind = kind;
    switch (kind) {
    case kDaily: m_pChild = new CDlgRecDaily(m_pFrame); break;
    case kWeekly: m_pChild = new CDlgRecWeekly(m_pFrame); break;
    case kMonthly: m_pChild = new CDlgRecMonthly(m_pFrame); break;
    case kYearly: m_pChild = new CDlgRecYearly(m_pFrame); break;
    default: m_iKind = kNone; break;
    }
    // Keeps the radio in step when code sets the kind rather than a click; kNone has no button.
    if (QAbstractButton* radio = m_pKinds->button(m_iKind))
        radio->setChecked(true);
    if (m_pChild != nullptr) {
        m_pChild->Load(m_State.work);
        m_pFrame->layout()->addWidget(m_pChild);
        // Any edit in the child refreshes the End after preview.
        connect(m_pChild, &CDlgRecChild::Changed, this, [this] {
            if (RangeChoice() == kEndAfter)
                ShowEndFromCount();
        });
        a11y::NameControls(m_pChild);
        m_pChild->show();
    }
    // The range controls are recomputed for the new kind.
    UpdateRange();
    UpdateEnabling();
}

void CDlgRecurrence::UpdateRange()
{
    // End by converts the picked dates back into an estimated count for the current kind. The
    // other two choices recompute the previewed end date.
    switch (RangeChoice()) {
    case kNoEndDate:
        m_pCount->setValue(10);
        ShowEndFromCount();
        break;
    case kEndAfter: ShowEndFromCount(); break;
    default:
        m_pCount->setValue(CountFromDays(m_iKind, FromQDate(m_pStartDate->date()), FromQDate(m_pEndDate->date())));
        break;
    }
}

// Fills pattern from the controls without storing anything: the start date, the child's fields,
// and the start time of day taken from the last accepted start text.
void CDlgRecurrence::Describe(CPlannerAppointment& pattern) const
{
    pattern.m_PatternStartDate = FromQDate(m_pStartDate->date());
    if (m_pChild != nullptr)
        m_pChild->Save(pattern);
    // The weekly page's Write sets no type, so the daily and weekly types are set here after the
    // child saves.
    if (m_iKind == kDaily)
        pattern.m_RecurrenceType = kRecursDaily;
    else if (m_iKind == kWeekly)
        pattern.m_RecurrenceType = kRecursWeekly;
    const int start = timeparse::ParseTime(m_sLastStart).value_or(0);
    // An unset start time takes its date from the pattern start; only the time of day comes from
    // the text.
    if (!pattern.m_RecurrenceStartTime.IsValid())
        pattern.m_RecurrenceStartTime = pattern.m_PatternStartDate;
    pattern.m_RecurrenceStartTime.SetTimeOfDay(start / 60, start % 60, 0);
}

void CDlgRecurrence::ShowEndFromCount()
{
    // Previews on a copy, so m_State.work stays unchanged until OnStore; the end date is set with
    // signals blocked.
    CPlannerAppointment pattern(m_State.work);
    Describe(pattern);
    const CPlannerTime end = EndAfter(pattern, m_pCount->value());
    const QSignalBlocker block(m_pEndDate);
    m_pEndDate->setDate(ToQDate(end));
}

void CDlgRecurrence::UpdateEnabling()
{
    const bool on = m_pRecurrence->isChecked();
    // Direct children follow the checkbox, and each group box carries its controls with it. When
    // the checkbox is on, the count can be edited only under End after and the end date only under
    // End by.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != m_pRecurrence)
            w->setEnabled(on);
    if (!on)
        return;
    m_pCount->setEnabled(RangeChoice() == kEndAfter);
    m_pEndDate->setEnabled(RangeChoice() == kEndBy);
}

// Returns true and records the normalised text as the last good time when the typed time parses.
// Otherwise it restores the last good text and, if report is set, shows a warning.
bool CDlgRecurrence::CheckTime(QComboBox* combo, QString& lastGood, bool report)
{
    const QString typed = combo->currentText();
    if (const std::optional<QString> normal = timeparse::NormaliseTime(typed)) {
        lastGood = *normal;
        combo->setEditText(*normal);
        return true;
    }
    combo->setEditText(lastGood);
    if (report)
        (void)prompt::CPromptService::Instance().Message(this, timeparse::BadTimeMessage(typed), prompt::Buttons::Ok,
                                                         prompt::Icon::Warning);
    return false;
}

void CDlgRecurrence::OnStartTimeChosen()
{
    // The end list keeps the whole day, with the end time in its place.
    const int end = timeparse::ParseTime(m_sLastEnd).value_or(-1);
    // Rebuilds the end list with signals blocked and keeps the last accepted end text shown; an
    // end that does not parse passes -1.
    const QSignalBlocker block(m_pEndTime);
    m_pEndTime->clear();
    m_pEndTime->addItems(timeparse::TimeList(0, end));
    SelectText(m_pEndTime, m_sLastEnd);
    if (RangeChoice() == kEndAfter)
        ShowEndFromCount();
}

void CDlgRecurrence::OnDurationChosen()
{
    const int start = timeparse::ParseTime(m_sLastStart).value_or(0);
    const int minutes = timeparse::ParseDurationText(m_pDuration->currentText());
    // The end is the start plus the duration, wrapped into one day; the second modulo lifts
    // negative sums. For a day of 1440 minutes, 23:00 (1380) plus 120 gives 1500 % 1440 = 60,
    // which is 01:00, and a sum of -30 gives 1410, which is 23:30.
    const int end = ((start + minutes) % timeparse::kMinutesPerDay + timeparse::kMinutesPerDay) %
                    timeparse::kMinutesPerDay;
    m_sLastEnd = timeparse::FormatTime(end);
    OnStartTimeChosen();
}

bool CDlgRecurrence::OnStore()
{
    // Both times must parse before anything is written. A bad one is put back to its last good
    // text, reported and focused, and the store is refused.
    for (auto [combo, last] : {std::pair {m_pStartTime, &m_sLastStart}, std::pair {m_pEndTime, &m_sLastEnd}}) {
        if (!timeparse::ParseTime(combo->currentText())) {
            (void)CheckTime(combo, *last, true);
            combo->setFocus();
            return false;
        }
        *last = *timeparse::NormaliseTime(combo->currentText());
    }
    CPlannerAppointment& p = m_State.work;
    const int range = RangeChoice();
    const int count = m_pCount->value();
    // The child writes its pattern first: the end of "End after" is counted
    // on the pattern as saved.
    p.m_PatternStartDate = FromQDate(m_pStartDate->date());
    if (m_pChild != nullptr)
        m_pChild->Save(p);
    if (m_iKind == kDaily)
        p.m_RecurrenceType = kRecursDaily;
    else if (m_iKind == kWeekly)
        p.m_RecurrenceType = kRecursWeekly;
    p.m_RecurrenceDuration = timeparse::ParseDurationText(m_pDuration->currentText());
    const int start = *timeparse::ParseTime(m_sLastStart);
    const int end = *timeparse::ParseTime(m_sLastEnd);
    // Time fields that are unset take the pattern start as their date.
    if (!p.m_RecurrenceStartTime.IsValid())
        p.m_RecurrenceStartTime = p.m_PatternStartDate;
    if (!p.m_RecurrenceEndTime.IsValid())
        p.m_RecurrenceEndTime = p.m_PatternStartDate;
    p.m_RecurrenceStartTime.SetTimeOfDay(start / 60, start % 60, 0);
    p.m_RecurrenceEndTime.SetTimeOfDay(end / 60, end % 60, 0);
    switch (range) {
    case kNoEndDate:
        p.m_NoEndDate = 1;
        // No end still stores the picked end date, though OnLoad does not keep it.
        p.m_PatternEndDate = FromQDate(m_pEndDate->date());
        break;
    case kEndAfter:
        p.m_NoEndDate = 0;
        // A positive count marks End after and a negative one marks End by, which is how OnLoad
        // reads them.
        p.m_Occurrences = std::abs(count);
        // The end is counted on p after the child has written it, and the shown date follows with
        // signals blocked.
        p.m_PatternEndDate = EndAfter(p, count);
        {
            const QSignalBlocker block(m_pEndDate);
            m_pEndDate->setDate(ToQDate(p.m_PatternEndDate));
        }
        break;
    default: {
        p.m_NoEndDate = 0;
        p.m_Occurrences = -std::abs(count);
        // The picked day is the last one that may hold an occurrence. An end
        // stored on that very day stays as it was, time of day included.
        const CPlannerTime picked = FromQDate(m_pEndDate->date());
        if (m_LoadedEnd.IsValid() && m_LoadedEnd.DateOnly() == picked)
            p.m_PatternEndDate = m_LoadedEnd;
        else
            p.m_PatternEndDate = FromQDate(m_pEndDate->date(), 23, 59, 59);
        break;
    }
    }
    // The flag is taken from the checkbox, and the description is rebuilt from the stored pattern.
    m_State.recurring = m_pRecurrence->isChecked();
    p.m_IsRecurring = m_State.recurring ? 1 : 0;
    m_State.description = QString::fromStdString(p.RecurrenceToText());
    return true;
}
