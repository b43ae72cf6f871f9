/*
 * Builds the reminders window and keeps its rows in step with the planner's due list. The
 * constructor lays out the labels, list and buttons, fills the rows once and starts two timers.
 * FillRows either rebuilds every row from the due list, when the data's changed flag is set, or
 * rewrites the existing rows in place. ShowSelection then fills the header labels, icon and snooze
 * choices for the current row, and may play the sound. Dismiss, Snooze and DismissAll change the
 * selected event under the events lock, while RemoveSelected drops the row and the due entry at
 * the same index; m_bReady keeps programmatic row changes away from ShowSelection.
 */
#include "reminders/DlgReminders.h"

#include "dialogs/Accessibility.h"
#include "foundation/Assert.h"
#include "foundation/Log.h"
#include "foundation/XSysVar.h"
#include "foundation/XSystem.h"
#include "planner/Category.h"
#include "planner/Duration.h"
#include "planner/PlannerAppointment.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSoundEffect>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

// Side of the square icon label and of every pixmap put into it, in pixels.
constexpr int kIconSize = 32;

QString Q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

CDlgReminders::CDlgReminders(CPlannerData* data, CPlannerProperties* properties, QWidget* parent, Wiring wiring)
    : QDialog(parent), m_pData(data), m_pProperties(properties), m_Clock(std::move(wiring.clock)),
      m_Record(std::move(wiring.record)), m_Open(std::move(wiring.open)), m_Play(std::move(wiring.play))
{
    // ShowSelection, RemoveSelected and OpenItem use m_pData without a null check of their own.
    TV_ASSERT(m_pData != nullptr);
    setObjectName("DlgReminders");
    setModal(false);

    m_pIcon = new QLabel(this);
    m_pIcon->setObjectName("iconLabel");
    m_pIcon->setAccessibleName("Reminder icon");
    m_pIcon->setFixedSize(kIconSize, kIconSize);
    m_pSubject = new QLabel("Subject", this);
    m_pSubject->setObjectName("subjectLabel");
    QFont bold("Arial");
    bold.setPixelSize(12);
    bold.setWeight(QFont::ExtraBold);
    m_pSubject->setFont(bold);
    // The start label doubles as the empty-list message; ShowSelection puts the start time here
    // once a row is selected.
    m_pStart = new QLabel("There are no reminders to show", this);
    m_pStart->setObjectName("thereAreNoRemindersToShowLabel");
    m_pLocation = new QLabel("Location:", this);
    m_pLocation->setObjectName("locationLabel");

    m_pList = new QTreeWidget(this);
    m_pList->setObjectName("remindersList");
    m_pList->setAccessibleName("Reminders");
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setHeaderLabels({"Subject", " ", "Due in"});
    // Each column gets the wider of its header text and a sample of typical length, plus 10
    // pixels; the window's first width is derived from these widths.
    const QStringList samples {"This is the subject of the event one two", "XX", "320 minutes"};
    const QFontMetrics fm(m_pList->font());
    for (int c = 0; c < 3; ++c) {
        const int w = std::max(fm.horizontalAdvance(m_pList->headerItem()->text(c)), fm.horizontalAdvance(samples[c]));
        m_pList->setColumnWidth(c, w + 10);
    }

    m_pDismissAll = new QPushButton("Dismiss All", this);
    m_pDismissAll->setObjectName("dismissAllButton");
    m_pOpenItem = new QPushButton("Open Item", this);
    m_pOpenItem->setObjectName("openItemButton");
    m_pDismiss = new QPushButton("Dismiss", this);
    m_pDismiss->setObjectName("dismissButton");
    m_pSnoozeLabel = new QLabel("Click Snooze to be remindered again in:", this);
    m_pSnoozeLabel->setObjectName("clickSnoozeToBeReminderedAgainInLabel");
    m_pSnooze = new QComboBox(this);
    m_pSnooze->setObjectName("snoozeCombo");
    m_pSnoozeLabel->setBuddy(m_pSnooze);
    m_pSnoozeButton = new QPushButton("Snooze", this);
    m_pSnoozeButton->setObjectName("snoozeButton");
    // With auto-default off, none of these buttons becomes the dialog's default button when it
    // takes focus.
    for (QPushButton* b : {m_pDismissAll, m_pOpenItem, m_pDismiss, m_pSnoozeButton})
        b->setAutoDefault(false);

    auto* top = new QGridLayout;
    // The icon spans the three label rows at the top left; column 1 takes the spare width.
    top->addWidget(m_pIcon, 0, 0, 3, 1, Qt::AlignTop);
    top->addWidget(m_pSubject, 0, 1);
    top->addWidget(m_pStart, 1, 1);
    top->addWidget(m_pLocation, 2, 1);
    top->setColumnStretch(1, 1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_pDismissAll);
    middle->addStretch(1);
    middle->addWidget(m_pOpenItem);
    middle->addWidget(m_pDismiss);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_pSnooze, 1);
    bottom->addWidget(m_pSnoozeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pList, 1);
    layout->addLayout(middle);
    layout->addWidget(m_pSnoozeLabel);
    layout->addLayout(bottom);

    // m_bReady is false while the constructor, FillRows and RemoveSelected change rows, so their
    // selection changes do not reach ShowSelection; those callers run ShowSelection once
    // themselves afterwards.
    connect(m_pList, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_bReady)
            ShowSelection();
    });
    connect(m_pDismissAll, &QPushButton::clicked, this, &CDlgReminders::DismissAll);
    connect(m_pOpenItem, &QPushButton::clicked, this, &CDlgReminders::OpenItem);
    connect(m_pDismiss, &QPushButton::clicked, this, &CDlgReminders::Dismiss);
    connect(m_pSnoozeButton, &QPushButton::clicked, this, &CDlgReminders::Snooze);

    a11y::NameControls(this);

    // The first fill runs while m_bReady is still false; FillRows shows the selected row itself
    // and may already play a sound, so the wiring must be in place by now.
    UpdateCaption();
    FillRows(true);
    // The width is the three column widths plus 40; for example, widths 250, 30 and 80 give a
    // window 400 pixels wide.
    resize(m_pList->columnWidth(0) + m_pList->columnWidth(1) + m_pList->columnWidth(2) + 40, 360);
    // Centres the window on the primary screen's available area; without a screen it stays where
    // it was placed.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The timers start only after the first fill; SendClosed stops both.
    m_pRebuildTimer = new QTimer(this);
    m_pRebuildTimer->setInterval(kRebuildIntervalMs);
    connect(m_pRebuildTimer, &QTimer::timeout, this, &CDlgReminders::OnRebuildTick);
    m_pRebuildTimer->start();
    m_pUpdateTimer = new QTimer(this);
    m_pUpdateTimer->setInterval(kUpdateIntervalMs);
    connect(m_pUpdateTimer, &QTimer::timeout, this, &CDlgReminders::OnUpdateTick);
    m_pUpdateTimer->start();
    // From here on, selection changes made in the list update the header labels.
    m_bReady = true;
}

CDlgReminders::~CDlgReminders() = default;

// The four "before start" entries come first only for a future start, so index 0, which
// ShowSelection selects, is "15 minutes before start" then and "5 minutes" otherwise. Snooze tells
// the two kinds apart by the "before start" text.
QStringList CDlgReminders::SnoozeChoices(bool startInFuture)
{
    QStringList out;
    if (startInFuture)
        out << "15 minutes before start" << "10 minutes before start" << "5 minutes before start"
            << "0 hours before start";
    out << "5 minutes" << "10 minutes" << "15 minutes" << "30 minutes" << "1 hour" << "2 hours" << "4 hours"
        << "8 hours" << "0.5 day" << "1 day" << "2 days" << "3 days" << "4 days" << "1 week" << "2 weeks";
    return out;
}

CPlannerTime CDlgReminders::Now() const
{
    // An empty wired clock falls back to the system time.
    return m_Clock ? m_Clock() : CPlannerTime::GetCurrentTime();
}

int CDlgReminders::SelectedRow() const
{
    QTreeWidgetItem* item = m_pList->currentItem();
    return item != nullptr ? m_pList->indexOfTopLevelItem(item) : -1;
}

// Rows outside 0 to count minus 1 are ignored and the selection stays as it was.
void CDlgReminders::SelectRow(int row)
{
    if (row >= 0 && row < m_pList->topLevelItemCount())
        m_pList->setCurrentItem(m_pList->topLevelItem(row));
}

CPlannerAppointment* CDlgReminders::SelectedEvent() const
{
    const QTreeWidgetItem* item = m_pList->currentItem();
    if (item == nullptr)
        return nullptr;
    // WriteRow stores the event pointer in column 0's user data; it points into the planner's
    // data, so it is only used while the due list has not changed.
    return static_cast<CPlannerAppointment*>(item->data(0, Qt::UserRole).value<void*>());
}

void CDlgReminders::UpdateCaption()
{
    // The count is the data's due count, not the row count; for example, 3 due events give
    // "Tavora: 3 Reminders", and no data gives 0.
    setWindowTitle(QString("Tavora: %1 Reminders").arg(m_pData != nullptr ? m_pData->DueCount() : 0));
}

// Rows are matched to due events by position; a row index with no item, or a null event, leaves
// the list unchanged.
void CDlgReminders::WriteRow(int row, CPlannerAppointment* event)
{
    QTreeWidgetItem* item = m_pList->topLevelItem(row);
    if (item == nullptr || event == nullptr)
        return;
    item->setText(0, Q(event->m_Subject));
    item->setText(1, QString());
    // The due text is computed against Now(), so rewriting the row on each update tick keeps it
    // current.
    item->setText(2, Q(event->GetDueTimeText(Now())));
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(event)));
}

void CDlgReminders::FillRows(bool rebuild)
{
    if (m_pData == nullptr)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_pData->GetLock());
        // A refresh that changed the list invalidates the rows' positions:
        // only a rebuild may read it then.
        if (!rebuild && m_pData->RemindersChanged())
            return;
        // The selection is kept by index and restored after the rows change, falling back to row 0
        // when that index is gone; for example, row 4 selected with only 3 rows left selects row
        // 0.
        const int selected = SelectedRow();
        const std::vector<CPlannerAppointment*> due = m_pData->GetDueList();
        const bool wasReady = m_bReady;
        m_bReady = false; // row changes below are not selection changes
        if (rebuild) {
            // Clearing the flag under the lock marks the rows as matching the due list again,
            // which lets refreshes and the dismiss, snooze and open handlers act on them.
            m_pData->ClearRemindersChanged();
            m_pList->clear();
            const QIcon bell = style()->standardIcon(QStyle::SP_MessageBoxInformation);
            for (size_t i = 0; i < due.size(); ++i) {
                auto* item = new QTreeWidgetItem(m_pList);
                item->setIcon(0, bell);
                WriteRow(static_cast<int>(i), due[i]);
            }
        } else {
            // A refresh only rewrites rows that already exist, stopping at the shorter of the due
            // list and the row count; it never adds or removes rows.
            for (size_t i = 0; i < due.size() && static_cast<int>(i) < m_pList->topLevelItemCount(); ++i)
                WriteRow(static_cast<int>(i), due[i]);
        }
        if (m_pList->topLevelItemCount() > 0)
            SelectRow(selected >= 0 && selected < m_pList->topLevelItemCount() ? selected : 0);
        m_bReady = wasReady;
    }
    // The labels and buttons are updated after the lock is released; ShowSelection takes the lock
    // again for itself.
    UpdateCaption();
    EnableControls();
    ShowSelection();
}

void CDlgReminders::EnableControls()
{
    // All the action controls, the snooze list included, are enabled only while at least one row
    // is listed.
    const bool any = m_pList->topLevelItemCount() > 0;
    for (QWidget* w : std::initializer_list<QWidget*> {m_pDismissAll, m_pOpenItem, m_pDismiss, m_pSnoozeButton, m_pSnooze})
        w->setEnabled(any);
}

std::string CDlgReminders::ExpandPath(const std::string& path) const
{
    if (path.empty())
        return path;
    // Paths are expanded through the properties' system variables; without properties or variables
    // the path is returned as it is.
    if (m_pProperties != nullptr && m_pProperties->GetSysVar() != nullptr)
        return m_pProperties->GetSysVar()->ExpandPath(path);
    return path;
}

// Source 1 takes the event's own icon. Source 0 takes the icon of the first category in the
// event's list that is a master category with an icon file. Any other value, or no match, gives an
// empty path and so the default icon.
std::string CDlgReminders::EventIcon(const CPlannerAppointment& event) const
{
    if (event.m_ImageStyleSource == 1)
        return ExpandPath(event.m_IconName);
    if (event.m_ImageStyleSource == 0 && m_pProperties != nullptr) {
        for (const std::string& name : event.m_CategoryList) {
            const int i = m_pProperties->FindMasterCategory(name);
            if (i < 0)
                continue;
            const CCategory* category = m_pProperties->m_MasterCategories.GetAt(i);
            if (category != nullptr && !category->m_sIconFile.empty())
                return ExpandPath(category->m_sIconFile);
        }
    }
    return std::string();
}

void CDlgReminders::ShowSelection()
{
    CPlannerAppointment* event = SelectedEvent();
    // Cleared first, so a path from the previously shown row never remains.
    m_sIconPath.clear();
    if (event == nullptr) {
        m_pSubject->clear();
        m_pStart->setText("There are no reminders to show");
        m_pLocation->clear();
        m_pIcon->clear();
        m_pSnooze->clear();
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_pData->GetLock());
    // A changed due list leaves the labels as they were; the rebuild that follows calls this
    // method again.
    if (m_pData->RemindersChanged())
        return;
    const CPlannerTime now = Now();
    m_pSubject->setText(Q(event->m_Subject));
    m_pStart->setText(Q("Start Time: " + event->GetNextStart(now).Format("%d %B %Y %H:%M")));
    m_pLocation->setText(event->m_Location.empty() ? QString() : Q("Location: " + event->m_Location));

    m_sIconPath = EventIcon(*event);
    QPixmap icon;
    if (!m_sIconPath.empty())
        icon.load(Q(m_sIconPath));
    // An empty path, or a file that fails to load, falls back to the style's information icon; a
    // loaded picture is scaled to fit 32 by 32 and keeps its aspect ratio.
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(kIconSize, kIconSize);
    else
        icon = icon.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_pIcon->setPixmap(icon);

    // The sound plays once per showing: the shown flag is set before playing and only Snooze
    // resets it. A sound still playing is not restarted.
    if (event->m_ReminderPlaySound != 0 && event->m_bReminderShown == 0 &&
        !(m_pSound != nullptr && m_pSound->isPlaying())) {
        event->m_bReminderShown = 1;
        PlaySound(*event);
    }

    m_pSnooze->clear();
    // The choices depend on whether the event's start is after now; index 0 is selected so Snooze
    // always has a choice.
    m_pSnooze->addItems(SnoozeChoices(event->GetStartTime() > now));
    m_pSnooze->setCurrentIndex(0);
}

void CDlgReminders::PlaySound(CPlannerAppointment& event)
{
    // An event without a sound file of its own uses the default sound found among the data files.
    std::string path = ExpandPath(event.m_ReminderSoundFile);
    if (path.empty())
        path = CXSystem::FindDataFile(kDefaultSound);
    if (path.empty() || !QFileInfo(Q(path)).isFile()) {
        // A missing sound never holds up the reminder.
        CLog::Instance().Write("Reminder sound '%s' cannot be opened\n",
                               path.empty() ? kDefaultSound : path.c_str());
        return;
    }
    // A wired player replaces QSoundEffect entirely; its failure is only logged.
    if (m_Play) {
        if (!m_Play(path))
            CLog::Instance().Write("Reminder sound '%s' could not be played\n", path.c_str());
        return;
    }
    // One QSoundEffect, owned by the window, is created on first use and reused for later sounds.
    if (m_pSound == nullptr)
        m_pSound = new QSoundEffect(this);
    m_pSound->setSource(QUrl::fromLocalFile(Q(path)));
    m_pSound->play();
}

void CDlgReminders::OnRebuildTick()
{
    if (m_pData != nullptr && m_pData->RemindersChanged())
        FillRows(true);
}

void CDlgReminders::OnUpdateTick()
{
    // FillRows(false) does nothing while the changed flag is set, which leaves the rows to the
    // rebuild tick.
    FillRows(false);
}

bool CDlgReminders::DismissSelected()
{
    CPlannerAppointment* event = SelectedEvent();
    if (event == nullptr || m_pData == nullptr)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_pData->GetLock());
    if (m_pData->RemindersChanged())
        return false;
    // A copy of the event before the change, handed to the recorder as the undo state; the
    // unique_ptr frees it once the recorder returns.
    std::unique_ptr<CFileObject> earlier(event->Clone());
    const CPlannerTime now = Now();
    // A one-off event is dismissed until 4500/12/31. A recurring one is dismissed until the later
    // of its next start and 24 hours from now: a next start in 3 days is kept, while a next start
    // in 2 hours gives this time tomorrow.
    if (event->m_IsRecurring == 0) {
        CPlannerTime farFuture;
        (void)farFuture.ParseDateTime("4500/12/31");
        event->m_ReminderDismissedUntil = farFuture;
    } else {
        const CPlannerTime next = event->GetNextStart(now);
        const CPlannerTime tomorrow = now + CPlannerTimeSpan(1, 0, 0, 0);
        event->m_ReminderDismissedUntil = next > tomorrow ? next : tomorrow;
    }
    event->SetModified();
    if (m_Record)
        m_Record(*static_cast<const CPlannerAppointment*>(earlier.get()), *event);
    return true;
}

void CDlgReminders::Dismiss()
{
    // The row goes only when the dismiss took effect; with a changed due list everything is left
    // for the rebuild.
    if (DismissSelected())
        RemoveSelected();
}

void CDlgReminders::Snooze()
{
    CPlannerAppointment* event = SelectedEvent();
    if (event == nullptr || m_pData == nullptr)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_pData->GetLock());
        if (m_pData->RemindersChanged())
            return;
        // The choice is turned into minutes by ParseDuration. A text containing "before start"
        // counts back from the event's next start, and any other text counts forward from now.
        const std::string choice = m_pSnooze->currentText().toStdString();
        if (choice.empty())
            return;
        std::unique_ptr<CFileObject> earlier(event->Clone());
        const CPlannerTime now = Now();
        const int minutes = ParseDuration(choice);
        const CPlannerTimeSpan span(0, 0, minutes, 0);
        if (choice.find("before start") != std::string::npos)
            event->m_ReminderDismissedUntil = event->GetNextStart(now) - span;
        else
            event->m_ReminderDismissedUntil = now + span;
        // The sound plays again when the reminder comes back.
        event->m_bReminderShown = 0;
        event->SetModified();
        if (m_Record)
            m_Record(*static_cast<const CPlannerAppointment*>(earlier.get()), *event);
    }
    // Reached only when the snooze was applied, since every early return above leaves the method;
    // RemoveSelected takes the lock again itself.
    RemoveSelected();
}

// Deletes the row item and the due entry at the same index, so the rows and the due list must be
// in the same order here.
void CDlgReminders::RemoveSelected()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_pData->GetLock());
        const bool wasReady = m_bReady;
        m_bReady = false;
        delete m_pList->takeTopLevelItem(row);
        (void)m_pData->RemoveDueAt(row);
        if (m_pList->topLevelItemCount() > 0)
            SelectRow(std::max(row - 1, 0));
        m_bReady = wasReady;
    }
    UpdateCaption();
    EnableControls();
    ShowSelection();
    // Removing the last row closes the window, and the close leads to closed().
    if (m_pList->topLevelItemCount() == 0)
        close();
}

void CDlgReminders::DismissAll()
{
    // Works from the bottom row up, so the rows still to be handled keep their indices. It stops
    // at the first row that cannot be dismissed, which leaves that row and those above it listed.
    for (int row = m_pList->topLevelItemCount() - 1; row >= 0; --row) {
        SelectRow(row);
        if (!DismissSelected())
            return;
        RemoveSelected();
    }
}

void CDlgReminders::OpenItem()
{
    CPlannerAppointment* event = SelectedEvent();
    // Without a wired opener the button does nothing.
    if (event == nullptr || !m_Open || m_pData->RemindersChanged())
        return;
    // The row is noted before the sheet opens; it is rewritten afterwards only when the sheet
    // returned OK and the due list has not changed.
    const int row = SelectedRow();
    // The event sheet is modal: the lock is not held while it is open, so
    // the minute check is not held up by it.
    if (!m_Open(*event))
        return;
    std::lock_guard<std::recursive_mutex> lock(m_pData->GetLock());
    if (m_pData->RemindersChanged())
        return;
    WriteRow(row, event);
    ShowSelection();
}

void CDlgReminders::SendClosed()
{
    // Both done() and an accepted close event lead here, yet closed() is emitted only once; the
    // timers stop so that no tick fills a closing window.
    if (m_bClosedSent)
        return;
    m_bClosedSent = true;
    m_pRebuildTimer->stop();
    m_pUpdateTimer->stop();
    emit closed();
}

void CDlgReminders::done(int result)
{
    QDialog::done(result);
    SendClosed();
}

// A close event that was refused keeps the window open and sends nothing.
void CDlgReminders::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    if (event->isAccepted())
        SendClosed();
}
