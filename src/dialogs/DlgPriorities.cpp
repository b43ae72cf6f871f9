/*
 * Runs the "Event Order" dialog, a table with one row per event of a day that is kept in step with
 * m_Events. Up, Down and Sort reorder m_Events and then Renumber writes priorities 0, 1, 2… under
 * the planner data's lock. Edit changes the event through the event sheet, or through an editor
 * set with SetEditor. Every change sets m_bChanged, which the priorities helpers return to their
 * caller. The helpers collect a day's events, give any unset priorities a number, and run the
 * dialog modally.
 */
#include "dialogs/DlgPriorities.h"

#include "dialogs/Accessibility.h"
#include "dialogs/EventSheet.h"
#include "dialogs/HelpHook.h"
#include "dialogs/VirtualList.h"
#include "planner/PlannerAppointment.h"
#include "planner/AppointmentIterator.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <mutex>

namespace {

// Buttons are not auto-default, so Enter triggers only Done, which is made the default below.
QPushButton* Button(QWidget* parent, const char* text, const char* name)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The block test comes first, so a multi-day event that is also all-day reads "Multi Day".
QString CDlgPriorities::TimeText(const CPlannerAppointment& event)
{
    if (event.IsBlock())
        return QStringLiteral("Multi Day");
    if (event.m_IsAllDayEvent)
        return QStringLiteral("All Day");
    return QString::fromStdString(event.GetStartTime().Format("%H:%M %p"));
}

CDlgPriorities::CDlgPriorities(CPlannerProperties& planner, CPlannerData& data, const CPlannerTime& day,
                               const std::vector<CPlannerAppointment*>& events, QWidget* parent)
    : QDialog(parent), m_Planner(planner), m_Data(data), m_Events(events)
{
    setObjectName(QStringLiteral("DlgPriorities"));
    setWindowTitle(QStringLiteral("Event Order"));

    auto* heading = new QLabel(QString::fromStdString(day.Format("%A, %B %d, %Y")), this);
    heading->setObjectName(QStringLiteral("dateLabel"));
    heading->setAccessibleName(QStringLiteral("Day"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    font.setWeight(QFont::ExtraBold);
    heading->setFont(font);

    m_pList = new QTableWidget(0, 3, this);
    m_pList->setObjectName(QStringLiteral("eventList"));
    m_pList->setAccessibleName(QStringLiteral("Events of the day"));
    m_pList->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral(" "), QStringLiteral("Subject")});
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->verticalHeader()->hide();
    m_pList->setShowGrid(false);
    m_pList->setWordWrap(false);
    m_pList->horizontalHeader()->setStretchLastSection(true);
    // Each column is as wide as its sample text plus padding; the Time column gets 40 extra pixels
    // to make room for the bell icon.
    const QFontMetrics metrics(m_pList->font());
    // "Time" also holds the bell and the "AM"/"PM" of a start time.
    const char* const samples[3] = {"00:00 AM", "XX", "This is the subject xxx"};
    for (int c = 0; c < 3; ++c)
        m_pList->setColumnWidth(c, metrics.horizontalAdvance(QString::fromLatin1(samples[c])) + (c == 0 ? 40 : 16));

    QPushButton* up = Button(this, "Up", "upButton");
    QPushButton* down = Button(this, "Down", "downButton");
    QPushButton* edit = Button(this, "Edit", "editButton");
    QPushButton* sort = Button(this, "Sort", "sortButton");
    QPushButton* done = Button(this, "Done", "doneButton");
    QPushButton* helpButton = Button(this, "Help", "helpButton");
    done->setDefault(true);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {up, down, edit, sort})
        side->addWidget(b);
    side->addStretch(1);
    side->addWidget(done);
    side->addWidget(helpButton);
    auto* body = new QHBoxLayout;
    body->addWidget(m_pList, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(body);

    connect(up, &QPushButton::clicked, this, &CDlgPriorities::MoveUp);
    connect(down, &QPushButton::clicked, this, &CDlgPriorities::MoveDown);
    connect(edit, &QPushButton::clicked, this, [this] { (void)EditSelected(); });
    connect(sort, &QPushButton::clicked, this, &CDlgPriorities::SortByStart);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(helpButton, &QPushButton::clicked, this, [] { (void)help::ShowHelp(kHelpTopic); });
    connect(m_pList, &QTableWidget::cellDoubleClicked, this, [this] { (void)EditSelected(); });
    help::InstallHelpKey(this, kHelpTopic);

    Fill();
    if (!m_Events.empty())
        SelectRow(0);
    a11y::NameControls(this);
    resize(480, 320);
}

void CDlgPriorities::WriteRow(int row)
{
    // A null entry still gets a row with a bell icon, but its texts are empty. The row must be
    // within m_Events, and the row's items are replaced on every call.
    const CPlannerAppointment* ev = m_Events[static_cast<size_t>(row)];
    auto* time = new QTableWidgetItem(ev != nullptr ? TimeText(*ev) : QString());
    time->setIcon(QIcon(eventlist::BellPicture()));
    m_pList->setItem(row, 0, time);
    m_pList->setItem(row, 1, new QTableWidgetItem(QString()));
    m_pList->setItem(row, 2, new QTableWidgetItem(ev != nullptr ? QString::fromStdString(ev->m_Subject) : QString()));
}

void CDlgPriorities::Fill()
{
    m_pList->setRowCount(static_cast<int>(m_Events.size()));
    for (int row = 0; row < static_cast<int>(m_Events.size()); ++row)
        WriteRow(row);
}

int CDlgPriorities::SelectedRow() const
{
    const QList<QTableWidgetItem*> items = m_pList->selectedItems();
    // Rows are selected whole and one at a time, so the first selected item's row is the selected
    // row; -1 means no selection.
    return items.isEmpty() ? -1 : items.first()->row();
}

void CDlgPriorities::SelectRow(int row)
{
    m_pList->selectRow(row);
    // Moving the current cell too keeps the keyboard focus on the selected row.
    m_pList->setCurrentCell(row, 0);
}

void CDlgPriorities::Renumber()
{
    // Priorities belong to the shared planner data, so they are written under its recursive lock,
    // which a caller already holding it can take again. Null entries use up no number: with A,
    // null, B the result is A = 0 and B = 1.
    const std::lock_guard<std::recursive_mutex> lock(m_Data.GetLock());
    int priority = 0;
    for (CPlannerAppointment* ev : m_Events)
        if (ev != nullptr)
            ev->m_Priority = priority++;
}

void CDlgPriorities::Swap(int row, int other)
{
    // The selection then follows the moved event to its new row.
    std::swap(m_Events[static_cast<size_t>(row)], m_Events[static_cast<size_t>(other)]);
    // Renumbered in list order after every move: swapping two equal or
    // unset priorities would otherwise leave the page's order as it was.
    Renumber();
    WriteRow(row);
    WriteRow(other);
    SelectRow(other);
    m_bChanged = true;
}

void CDlgPriorities::MoveUp()
{
    const int row = SelectedRow();
    // Nothing happens with no selection (-1) or on the first row.
    if (row > 0)
        Swap(row, row - 1);
}

void CDlgPriorities::MoveDown()
{
    const int row = SelectedRow();
    if (row >= 0 && row + 1 < static_cast<int>(m_Events.size()))
        Swap(row, row + 1);
}

void CDlgPriorities::SortByStart()
{
    // Sorts, renumbers so the priorities follow the new order, rewrites every row, and selects the
    // first.
    CPlannerAppointment::SortEvents(m_Events, true, 1);
    Renumber();
    Fill();
    if (!m_Events.empty())
        SelectRow(0);
    m_bChanged = true;
}

bool CDlgPriorities::EditSelected()
{
    const int row = SelectedRow();
    if (row < 0)
        return false;
    CPlannerAppointment* ev = m_Events[static_cast<size_t>(row)];
    if (ev == nullptr)
        return false;
    // An editor set with SetEditor takes the place of the event sheet. The row is rewritten and
    // the change flagged only when the edit succeeds.
    const bool ok = m_Editor ? m_Editor(this, *ev) : eventsheet::EditEvent(this, m_Planner, m_Data, *ev, -1);
    if (!ok)
        return false;
    WriteRow(row);
    m_bChanged = true;
    return true;
}

namespace priorities {

bool RunEventOrder(QWidget* parent, CPlannerProperties& planner, CPlannerData& data, const CPlannerTime& day,
                   const std::vector<CPlannerAppointment*>& events)
{
    // Edits act on the planner's own events, so the result is Changed() whether the dialog ends
    // through Done or is closed.
    CDlgPriorities dialog(planner, data, day, events, parent);
    (void)dialog.exec();
    return dialog.Changed();
}

bool NumberUnsetPriorities(const std::vector<CPlannerAppointment*>& events)
{
    bool changed = false;
    // Each unset (negative) priority becomes the previous event's plus one, with nulls skipped.
    // Example: -1, 3, -1, -1 becomes 0, 3, 4, 5.
    int previous = -1;
    for (CPlannerAppointment* ev : events) {
        if (ev == nullptr)
            continue;
        if (ev->m_Priority < 0) {
            ev->m_Priority = previous + 1;
            changed = true;
        }
        previous = ev->m_Priority;
    }
    return changed;
}

bool RunDayList(QWidget* parent, CPlannerProperties& planner, CPlannerData& data, const CPlannerTime& day,
                const std::vector<CPlannerAppointment*>& cellEvents)
{
    bool numbered = false;
    {
        // The lock covers only the numbering and is released before the modal dialog, which takes
        // it again for each renumbering.
        const std::lock_guard<std::recursive_mutex> lock(data.GetLock());
        numbered = NumberUnsetPriorities(cellEvents);
    }
    const bool changed = RunEventOrder(parent, planner, data, day, cellEvents);
    // Numbering alone counts as a change, even when the dialog changed nothing.
    return changed || numbered;
}

std::vector<CPlannerAppointment*> EventsOfDay(const CPlannerProperties& planner, const CPlannerData& data,
                                              const CPlannerTime& day)
{
    std::vector<CPlannerAppointment*> events;
    // The window runs from the day's midnight to one day later.
    const CPlannerTime from = day.DateOnly();
    const CPlannerTime to = from + CPlannerTimeSpan(1.0);
    const CPlannerSet* view = planner.CurrentView();
    const std::lock_guard<std::recursive_mutex> lock(data.GetLock());
    for (int i = 0; i < data.EventCount(); ++i) {
        CPlannerAppointment* ev = data.GetEvent(i);
        if (ev == nullptr || ev->IsDeleted())
            continue;
        // Events are filtered by category, recurrence and reminder only when there is a current
        // view.
        if (view != nullptr && !view->IsEventVisible(ev->m_CategoryList, ev->m_IsRecurring != 0, ev->m_ReminderSet != 0))
            continue;
        CAppointmentIterator iter(from, to);
        CPlannerTime start, end;
        // Keeps the event when it has an occurrence in the window; the start and end found are not
        // used.
        if (ev->FirstOccurrence(iter, start, end))
            events.push_back(ev);
    }
    CPlannerAppointment::SortEvents(events, true, 0);
    return events;
}

bool RunDayList(QWidget* parent, CPlannerProperties& planner, CPlannerData& data, const CPlannerTime& day)
{
    // Collects the day's events first, then runs the same steps as the overload that receives
    // them.
    return RunDayList(parent, planner, data, day, EventsOfDay(planner, data, day));
}

} // namespace priorities
