/*
 * Provides the "Event" page of the appointment sheet. OnLoad fills the controls from m_State.work
 * and only then connects the handlers, so loading fires none of them. While the user edits, the
 * last valid start and end texts are kept in m_sLastStart and m_sLastEnd. The end-time list is
 * rebuilt from them and from the two dates. OnActivate and the recurrence box trade the recurrence
 * flag with the shared sheet state. OnStore first checks both times, then writes every field back
 * into m_State.work.
 */
#include "dialogs/DlgAppointment.h"

#include "dialogs/Accessibility.h"
#include "dialogs/DialogFlags.h"
#include "dialogs/EventSheet.h"
#include "dialogs/PromptService.h"
#include "dialogs/TimeParser.h"
#include "foundation/Log.h"
#include "planner/PlannerProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSoundEffect>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// An invalid time shows as today's date rather than an empty or invalid QDate.
QDate ToQDate(const CPlannerTime& t)
{
    if (!t.IsValid())
        return QDate::currentDate();
    return QDate(t.GetYear(), t.GetMonth(), t.GetDay());
}

int MinutesOf(const CPlannerTime& t)
{
    // Counts minutes since midnight: 14:30 gives 870. An invalid time counts as 0.
    return t.IsValid() ? t.GetHour() * 60 + t.GetMinute() : 0;
}

CPlannerTime FromParts(const QDate& date, int minutes)
{
    // Splits minutes back into hours and minutes, with seconds always 0. For example, 870 gives
    // 14:30:00.
    return CPlannerTime(date.year(), date.month(), date.day(), minutes / 60, minutes % 60, 0);
}

QFrame* Separator(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QComboBox* EditableList(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    // With NoInsert, text the user types stays in the edit field and is never added to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

} // namespace

CDlgAppointment::CDlgAppointment(CEventSheetState& state, QWidget* parent)
    : CPlannerPropertyPage(QStringLiteral("Event"), kHelpTopic, parent), m_State(state)
{
    setObjectName(QStringLiteral("DlgAppointment"));

    m_pSubject = new QLineEdit(this);
    m_pSubject->setObjectName(QStringLiteral("subjectEdit"));
    m_pShortName = new QLineEdit(this);
    m_pShortName->setObjectName(QStringLiteral("shortNameEdit"));
    m_pLocation = EditableList(this, "locationCombo");
    auto* top = new QFormLayout;
    auto addRow = [&](const char* text, const char* name, QWidget* field) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setObjectName(QString::fromLatin1(name));
        // The buddy lets NameControls name each field after its label, without the colon. It also
        // makes the label's mnemonic focus the field.
        label->setBuddy(field);
        top->addRow(label, field);
    };
    addRow("&Subject:", "subjectLabel", m_pSubject);
    addRow("Short &Name:", "shortNameLabel", m_pShortName);
    addRow("&Location:", "locationLabel", m_pLocation);

    m_pDatesBox = new QWidget(this);
    m_pDatesBox->setObjectName(QStringLiteral("datesBox"));
    m_pStartLabel = new QLabel(QStringLiteral("Start Time:"), m_pDatesBox);
    m_pStartLabel->setObjectName(QStringLiteral("startTimeLabel"));
    m_pEndLabel = new QLabel(QStringLiteral("End Time:"), m_pDatesBox);
    m_pEndLabel->setObjectName(QStringLiteral("endTimeLabel"));
    auto makeDate = [this](const char* name, const char* accessible) {
        auto* edit = new QDateEdit(m_pDatesBox);
        edit->setObjectName(QString::fromLatin1(name));
        // The date edits have no label of their own in the form, so they are given names
        // explicitly. NameControls keeps these names.
        edit->setAccessibleName(QString::fromLatin1(accessible));
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("ddd dd/MM/yyyy"));
        // The date range keeps every date that can be picked within the years that FromParts
        // passes on.
        edit->setDateRange(QDate(1900, 1, 1), QDate(9998, 12, 31));
        return edit;
    };
    m_pStartDate = makeDate("startDateEdit", "Start date");
    m_pEndDate = makeDate("endDateEdit", "End date");
    m_pStartTime = EditableList(m_pDatesBox, "startTimeCombo");
    m_pStartTime->setAccessibleName(QStringLiteral("Start time"));
    m_pEndTime = EditableList(m_pDatesBox, "endTimeCombo");
    m_pEndTime->setAccessibleName(QStringLiteral("End time"));
    m_pAllDay = new QCheckBox(QStringLiteral("All day &event"), m_pDatesBox);
    m_pAllDay->setObjectName(QStringLiteral("allDayEventCheck"));
    m_pStartLabel->setBuddy(m_pStartDate);
    m_pEndLabel->setBuddy(m_pEndDate);
    auto* dates = new QGridLayout(m_pDatesBox);
    dates->setContentsMargins(0, 0, 0, 0);
    dates->addWidget(m_pStartLabel, 0, 0);
    dates->addWidget(m_pStartDate, 0, 1);
    dates->addWidget(m_pStartTime, 0, 2);
    dates->addWidget(m_pAllDay, 0, 3);
    dates->addWidget(m_pEndLabel, 1, 0);
    dates->addWidget(m_pEndDate, 1, 1);
    dates->addWidget(m_pEndTime, 1, 2);
    dates->setColumnStretch(4, 1);

    m_pDescription = new QLabel(this);
    m_pDescription->setObjectName(QStringLiteral("recurrenceDescriptionLabel"));
    m_pDescription->setAccessibleName(QStringLiteral("Recurrence Description"));
    m_pDescription->setWordWrap(true);

    m_pRecurrence = new QCheckBox(QStringLiteral("Recurrence"), this);
    m_pRecurrence->setObjectName(QStringLiteral("recurrenceCheck"));

    m_pReminder = new QCheckBox(QStringLiteral("R&eminder:"), this);
    m_pReminder->setObjectName(QStringLiteral("reminderCheck"));
    m_pReminderTime = EditableList(this, "reminderCombo");
    m_pReminderTime->setAccessibleName(QStringLiteral("Reminder time"));
    m_pSound = new QCheckBox(QStringLiteral("Sound:"), this);
    m_pSound->setObjectName(QStringLiteral("soundCheck"));
    m_pSoundPath = new QLineEdit(this);
    m_pSoundPath->setObjectName(QStringLiteral("soundEdit"));
    m_pSoundPath->setAccessibleName(QStringLiteral("Sound file"));
    m_pSoundPath->setReadOnly(true);
    m_pSoundBrowse = new QPushButton(QStringLiteral("..."), this);
    m_pSoundBrowse->setObjectName(QStringLiteral("soundBrowseButton"));
    m_pSoundBrowse->setAccessibleName(QStringLiteral("Select sound file"));
    m_pSoundBrowse->setMaximumWidth(32);
    m_pPlay = new QPushButton(this);
    m_pPlay->setObjectName(QStringLiteral("playButton"));
    m_pPlay->setAccessibleName(QStringLiteral("Play the sound"));
    m_pPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay)); // the icon draws its own disabled state
    auto* reminderRow = new QHBoxLayout;
    reminderRow->addWidget(m_pReminder);
    reminderRow->addWidget(m_pReminderTime);
    reminderRow->addSpacing(12);
    reminderRow->addWidget(m_pSound);
    reminderRow->addWidget(m_pSoundPath, 1);
    reminderRow->addWidget(m_pSoundBrowse);
    reminderRow->addWidget(m_pPlay);

    auto* notesLabel = new QLabel(QStringLiteral("Notes "), this);
    notesLabel->setObjectName(QStringLiteral("notesLabel"));
    m_pNotes = new QPlainTextEdit(this);
    m_pNotes->setObjectName(QStringLiteral("notesEdit"));
    notesLabel->setBuddy(m_pNotes);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Separator(this, "timeSeparator"));
    layout->addWidget(m_pDatesBox);
    layout->addWidget(m_pDescription);
    layout->addWidget(m_pRecurrence);
    layout->addWidget(Separator(this, "reminderSeparator"));
    layout->addLayout(reminderRow);
    layout->addWidget(notesLabel);
    layout->addWidget(m_pNotes, 1);

    dialogtips::SetToolTip(m_pSubject, QStringLiteral("Main appointment description"));
    dialogtips::SetToolTip(m_pShortName, QStringLiteral("Short form of description\nIf blank 'Subject' is displayed"));
    dialogtips::SetToolTip(m_pLocation, QStringLiteral("Optional location of event"));
    dialogtips::SetToolTip(m_pAllDay, QStringLiteral("Make this a 24 hour Event"));
    dialogtips::SetToolTip(m_pRecurrence,
                           QStringLiteral("Make this event a recurrence pattern\nSee the <b>Recurrence</b> tab"));
    dialogtips::SetToolTip(m_pReminder, QStringLiteral("Enable reminders for this event"));
    dialogtips::SetToolTip(m_pReminderTime, QStringLiteral("Time before event reminder is given"));
    dialogtips::SetToolTip(m_pSound, QStringLiteral("Enable a sound for the reminder"));
    dialogtips::SetToolTip(m_pSoundBrowse, QStringLiteral("Select sound file"));
    dialogtips::SetToolTip(m_pPlay, QStringLiteral("Play the sound"));

    // This call comes last, when every control exists and the explicit accessible names are
    // already set.
    a11y::NameControls(this);
}

void CDlgAppointment::SetMinuteGridList(QComboBox* combo, const QStringList& items, const QString& selected)
{
    // Blocking signals keeps the refill from firing activated or currentTextChanged handlers.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    const int at = combo->findText(selected);
    // findText gives -1 for a time that is not in the list, such as an off-grid value. This leaves
    // no current item, while setEditText still shows the text.
    combo->setCurrentIndex(at);
    combo->setEditText(selected);
}

void CDlgAppointment::OnLoad()
{
    m_bLoading = true;
    const CPlannerAppointment& ev = m_State.work;
    m_pSubject->setText(QString::fromStdString(ev.m_Subject));
    m_pShortName->setText(QString::fromStdString(ev.m_ShortText));

    QStringList locations;
    // Null entries and entries without a name are skipped.
    for (const CFileObject* known : m_State.planner.KnownLocations())
        if (known != nullptr && !known->m_sName.empty())
            locations << QString::fromStdString(known->m_sName);
    locations.sort();
    // Sorting first puts equal names next to each other, and removeDuplicates then keeps one of
    // each.
    locations.removeDuplicates();
    m_pLocation->addItems(locations);
    m_pLocation->setEditText(QString::fromStdString(ev.m_Location));

    m_pStartDate->setDate(ToQDate(ev.m_dateStart));
    m_pEndDate->setDate(ToQDate(ev.m_dateEnd));
    const int start = MinutesOf(ev.m_dateStart);
    m_sLastStart = timeparse::FormatTime(start);
    SetMinuteGridList(m_pStartTime, timeparse::TimeList(0, start), m_sLastStart);
    // m_sLastEnd has to be set before RebuildEndTimes, which reads both the last start and the
    // last end.
    m_sLastEnd = timeparse::FormatTime(MinutesOf(ev.m_dateEnd));
    RebuildEndTimes();

    m_pAllDay->setChecked(ev.m_IsAllDayEvent != 0);
    m_pRecurrence->setChecked(m_State.recurring);
    m_pReminder->setChecked(ev.m_ReminderSet != 0);
    m_pReminderTime->addItems(timeparse::LeadTimeTexts());
    // Without a reminder, the field shows the text for zero minutes, whatever lead time is stored.
    const QString lead = timeparse::DurationText(ev.m_ReminderSet ? ev.m_ReminderMinutesBeforeStart : 0);
    m_pReminderTime->setCurrentIndex(m_pReminderTime->findText(lead));
    m_pReminderTime->setEditText(lead);
    m_pSound->setChecked(ev.m_ReminderPlaySound != 0);
    m_sSoundFile = QString::fromStdString(ev.m_ReminderSoundFile);
    ShowSoundPath();
    m_pNotes->setPlainText(QString::fromStdString(ev.m_Body));

    // Connections are made only after every value has been set, so loading marks nothing as
    // changed.
    connect(m_pStartDate, &QDateEdit::dateChanged, this, &CDlgAppointment::OnStartDateChanged);
    connect(m_pEndDate, &QDateEdit::dateChanged, this, &CDlgAppointment::OnEndDateChanged);
    connect(m_pStartTime, &QComboBox::activated, this, [this] {
        m_sLastStart = m_pStartTime->currentText();
        m_State.reminderChanged = true;
        // A new start time moves the lower bound of the end list, so the list is rebuilt.
        RebuildEndTimes();
    });
    connect(m_pEndTime, &QComboBox::activated, this, [this] { m_sLastEnd = m_pEndTime->currentText(); });
    connect(m_pStartTime->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const QString before = m_sLastStart;
        // CheckTimeField either normalises the typed text or restores the last good one. The end
        // list is rebuilt only when the accepted start actually changed.
        CheckTimeField(m_pStartTime, m_sLastStart);
        if (m_sLastStart != before) {
            m_State.reminderChanged = true;
            RebuildEndTimes();
        }
    });
    connect(m_pEndTime->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { CheckTimeField(m_pEndTime, m_sLastEnd); });
    connect(m_pAllDay, &QCheckBox::toggled, this, [this] {
        m_State.reminderChanged = true;
        UpdateControls();
    });
    connect(m_pRecurrence, &QCheckBox::toggled, this, [this](bool on) {
        // The flag is written into the shared state at once, not only at store time.
        m_State.recurring = on;
        UpdateControls();
    });
    connect(m_pReminder, &QCheckBox::toggled, this, [this] {
        m_State.reminderChanged = true;
        UpdateControls();
    });
    connect(m_pReminderTime, &QComboBox::currentTextChanged, this, [this] { m_State.reminderChanged = true; });
    connect(m_pSound, &QCheckBox::toggled, this, &CDlgAppointment::UpdateControls);
    connect(m_pSoundBrowse, &QPushButton::clicked, this, [this] { (void)ChooseSound(); });
    connect(m_pPlay, &QPushButton::clicked, this, [this] { (void)PlaySound(); });
    m_bLoading = false;
}

void CDlgAppointment::OnActivate()
{
    {
        // The blocker keeps setChecked from running the toggled handler, which would write the
        // flag back into the state.
        const QSignalBlocker block(m_pRecurrence);
        m_pRecurrence->setChecked(m_State.recurring);
    }
    m_pDescription->setText(m_State.description);
    UpdateControls();
}

void CDlgAppointment::UpdateControls()
{
    const bool recurring = m_pRecurrence->isChecked();
    const bool allDay = m_pAllDay->isChecked();
    // The dates block holds the date pickers, their labels, the time lists
    // and "All day event"; hiding it lets the description move up.
    m_pDatesBox->setVisible(!recurring);
    // Times are hidden for all-day events. When the event recurs, the whole dates block is already
    // hidden.
    m_pStartTime->setVisible(!recurring && !allDay);
    m_pEndTime->setVisible(!recurring && !allDay);
    m_pDescription->setVisible(recurring);
    const bool reminder = m_pReminder->isChecked();
    m_pReminderTime->setEnabled(reminder);
    m_pSound->setEnabled(reminder);
    // The sound file, browse and play controls need both the reminder and the sound box ticked.
    // Ticking sound alone enables nothing.
    const bool sound = reminder && m_pSound->isChecked();
    m_pSoundPath->setEnabled(sound);
    m_pSoundBrowse->setEnabled(sound);
    m_pPlay->setEnabled(sound);
}

void CDlgAppointment::RebuildEndTimes()
{
    // A start that cannot be read counts as midnight (0). An unreadable end becomes -1.
    const int start = timeparse::ParseTime(m_sLastStart).value_or(0);
    const int end = timeparse::ParseTime(m_sLastEnd).value_or(-1);
    // An event that ends on a later day may end at any time of that day.
    const bool sameDay = m_pEndDate->date() <= m_pStartDate->date();
    // On the same day, the list begins one grid step after the start's slot, so the end comes
    // after the start. When the end falls on a later day, the list begins at 0, midnight.
    const int from = sameDay ? timeparse::GridSlot(start) + timeparse::kGridStepMinutes : 0;
    SetMinuteGridList(m_pEndTime, timeparse::TimeList(from, end), m_sLastEnd);
}

void CDlgAppointment::OnStartDateChanged(const QDate& date)
{
    if (m_bLoading)
        return;
    m_State.reminderChanged = true;
    // A start moved past the end drags the end date along. The blocker keeps OnEndDateChanged from
    // running as well, so the list is rebuilt only once.
    if (date > m_pEndDate->date()) {
        const QSignalBlocker block(m_pEndDate);
        m_pEndDate->setDate(date);
    }
    RebuildEndTimes();
}

void CDlgAppointment::OnEndDateChanged(const QDate& date)
{
    if (m_bLoading)
        return;
    // An end moved before the start pulls the start back. Only this case counts as a reminder
    // change, because the reminder depends on the start.
    if (date < m_pStartDate->date()) {
        const QSignalBlocker block(m_pStartDate);
        m_pStartDate->setDate(date);
        m_State.reminderChanged = true;
    }
    RebuildEndTimes();
}

void CDlgAppointment::CheckTimeField(QComboBox* combo, QString& lastGood)
{
    const QString typed = combo->currentText();
    if (const std::optional<QString> normal = timeparse::NormaliseTime(typed)) {
        lastGood = *normal;
        combo->setEditText(*normal);
        return;
    }
    // The last good text is put back before the warning, so the field never keeps an unreadable
    // time.
    combo->setEditText(lastGood);
    (void)prompt::CPromptService::Instance().Message(this, timeparse::BadTimeMessage(typed), prompt::Buttons::Ok,
                                                     prompt::Icon::Warning);
}

void CDlgAppointment::ShowSoundPath()
{
    // The field shows only the file name, while the tool tip carries the full stored path.
    m_pSoundPath->setText(QFileInfo(m_sSoundFile).fileName());
    m_pSoundPath->setToolTip(m_sSoundFile);
}

bool CDlgAppointment::ChooseSound()
{
    QString start;
    if (!m_sSoundFile.isEmpty()) {
        // The stored path may need expanding by the sheet state before its folder can be found.
        start = QFileInfo(m_State.ExpandPath(m_sSoundFile.toStdString())).absolutePath() + QLatin1Char('/');
    } else {
        // The folder of the shipped sounds stands for the system's media folder.
        const std::string shipped = COutlookAppointment::DefaultReminderSound();
        // When no default sound exists, browsing starts in the home folder.
        start = shipped.empty() ? QDir::homePath() + QLatin1Char('/')
                                : QFileInfo(QString::fromStdString(shipped)).absolutePath() + QLatin1Char('/');
    }
    const QString preselected = m_sSoundFile.isEmpty() ? start : start + QFileInfo(m_sSoundFile).fileName();
    std::optional<QString> chosen = prompt::CPromptService::Instance().OpenFile(
        this, QStringLiteral("Open"), preselected,
        prompt::QtFilter(QStringLiteral("Sound Files (*.wav)|*.wav|All Files (*.*)|*.*||")), QStringLiteral("wav"));
    // A cancelled or empty choice returns false and leaves the stored file as it was.
    if (!chosen || chosen->isEmpty())
        return false;
    QString path = *chosen;
    // A name without an extension gets ".wav". For example, ".../bell" becomes ".../bell.wav".
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".wav");
    m_sSoundFile = path;
    ShowSoundPath();
    return true;
}

bool CDlgAppointment::PlaySound()
{
    const QString path = m_State.ExpandPath(m_sSoundFile.toStdString());
    // An empty or missing file is logged and reported to the user, and nothing is played.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        CLog::Instance().Write("Error: cannot play the sound file '%s': no such file\n", path.toUtf8().constData());
        (void)prompt::CPromptService::Instance().Message(
            this, QStringLiteral("The sound file '%1' cannot be played: it does not exist.").arg(path),
            prompt::Buttons::Ok, prompt::Icon::Warning);
        return false;
    }
    // The sound effect is created once, on first play, and is owned by the page.
    if (m_pSoundEffect == nullptr) {
        m_pSoundEffect = new QSoundEffect(this);
        // Load errors arrive later through statusChanged, so they are logged here rather than seen
        // by PlaySound's return value.
        connect(m_pSoundEffect, &QSoundEffect::statusChanged, this, [this] {
            if (m_pSoundEffect->status() == QSoundEffect::Error)
                CLog::Instance().Write("Error: cannot play the sound file '%s'\n",
                                       m_pSoundEffect->source().toLocalFile().toUtf8().constData());
        });
    }
    m_pSoundEffect->setSource(QUrl::fromLocalFile(path));
    m_pSoundEffect->play();
    // True means playback was started. A file that fails to load later is only logged.
    return true;
}

bool CDlgAppointment::OnStore()
{
    // A time that does not read keeps the page open: storing it would make
    // an invalid date and lose the event.
    for (QComboBox* combo : {m_pStartTime, m_pEndTime}) {
        // Both times are checked even when they are hidden for all-day or recurring events. A
        // refused store returns before anything is written, so m_State.work stays as it was.
        if (!timeparse::ParseTime(combo->currentText())) {
            const QString typed = combo->currentText();
            (void)prompt::CPromptService::Instance().Message(this, timeparse::BadTimeMessage(typed),
                                                             prompt::Buttons::Ok, prompt::Icon::Warning);
            combo->setFocus();
            return false;
        }
    }
    CPlannerAppointment& ev = m_State.work;
    ev.m_Body = m_pNotes->toPlainText().toStdString();
    ev.m_Subject = m_pSubject->text().toStdString();
    ev.m_ShortText = m_pShortName->text().toStdString();
    ev.m_Location = m_pLocation->currentText().toStdString();
    // These dereferences rely on the checks above, which proved that both texts parse.
    ev.m_dateStart = FromParts(m_pStartDate->date(), *timeparse::ParseTime(m_pStartTime->currentText()));
    ev.m_dateEnd = FromParts(m_pEndDate->date(), *timeparse::ParseTime(m_pEndTime->currentText()));
    ev.m_IsAllDayEvent = m_pAllDay->isChecked() ? 1 : 0;
    m_State.recurring = m_pRecurrence->isChecked();
    ev.m_IsRecurring = m_State.recurring ? 1 : 0;
    ev.m_ReminderSet = m_pReminder->isChecked() ? 1 : 0;
    ev.m_ReminderPlaySound = m_pSound->isChecked() ? 1 : 0;
    ev.m_ReminderSoundFile = m_sSoundFile.toStdString();
    // The lead time is stored even when the reminder box is unticked.
    ev.m_ReminderMinutesBeforeStart = timeparse::ParseDurationText(m_pReminderTime->currentText());
    return true;
}
