/*
 * Builds the modal Search dialog and runs its filters over the planner's event list. The date
 * edits, the preset combo and the range fields m_Start and m_End are kept in step: a preset writes
 * the fields and then the edits under m_bSettingDates, while a date the user picks writes its
 * field directly. RunSearch reads the filter controls, scans every event under the data lock and
 * hands the matches to the grid list. The list shares m_bChanged through a pointer, so edits made
 * there count as changes too. DeleteSelected deletes through the data store and then searches
 * again to refresh the list and the count.
 */
#include "dialogs/DlgSearch.h"

#include "dialogs/Accessibility.h"
#include "dialogs/HelpHook.h"
#include "dialogs/PromptService.h"
#include "dialogs/VirtualList.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProfile.h"
#include "planner/PlannerProperties.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <mutex>
#include <strings.h>

namespace {

// An invalid time gives a null QDate rather than a date built from meaningless fields.
QDate ToQDate(const CPlannerTime& t)
{
    return t.IsValid() ? QDate(t.GetYear(), t.GetMonth(), t.GetDay()) : QDate();
}

// A picked day: the range runs from the start of the start day to the end
// of the end day, as the presets do.
CPlannerTime DayStart(const QDate& d)
{
    return CPlannerTime(d.year(), d.month(), d.day());
}

CPlannerTime DayEnd(const QDate& d)
{
    // 23:59:59 rather than midnight, so an event at any time on the last picked day still passes
    // the `date > m_End` test in RunSearch.
    return CPlannerTime(d.year(), d.month(), d.day(), 23, 59, 59);
}

// The buddy takes the focus when the caption's shortcut is used, and the object name identifies
// the caption among the dialog's children.
QLabel* Label(QWidget* parent, const char* text, const char* name, QWidget* buddy)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

QPushButton* Button(QWidget* parent, const char* text, const char* name)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    // With auto-default off, a focused side button does not become the default, so Enter keeps
    // going to Find Now, which is made the default below.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Writes whole days, from 00:00:00 on the first day to 23:59:59 on the last. kAll and any value
// not listed fall through to the default, which uses the same fixed bounds the constructor starts
// with; its end is midnight, not 23:59:59. For example, with today in March of year y, kLastMonth
// gives the 1st of February of y through the last day of February at 23:59:59.
void CDlgSearch::PresetRange(int preset, const CPlannerTime& today, CPlannerTime& start, CPlannerTime& end)
{
    const int y = today.GetYear();
    const int m = today.GetMonth();
    switch (preset) {
    case kThisYear:
        start = CPlannerTime(y, 1, 1);
        end = CPlannerTime(y, 12, 31, 23, 59, 59);
        break;
    case kLastYear:
        start = CPlannerTime(y - 1, 1, 1);
        end = CPlannerTime(y - 1, 12, 31, 23, 59, 59);
        break;
    case kThisMonth:
        start = CPlannerTime(y, m, 1);
        // The end day comes from LastDayOfMonth for the month and year rather than a fixed 31.
        end = CPlannerTime(y, m, CPlannerTime::LastDayOfMonth(y, m), 23, 59, 59);
        break;
    case kLastMonth: {
        // January wraps to December of the previous year; every other month keeps the year and
        // steps back by one.
        const int ly = m == 1 ? y - 1 : y;
        const int lm = m == 1 ? 12 : m - 1;
        start = CPlannerTime(ly, lm, 1);
        end = CPlannerTime(ly, lm, CPlannerTime::LastDayOfMonth(ly, lm), 23, 59, 59);
        break;
    }
    default:
        start = CPlannerTime(1900, 1, 1);
        end = CPlannerTime(2100, 1, 1);
        break;
    }
}

CDlgSearch::CDlgSearch(CPlannerProperties& planner, CPlannerData& data, QWidget* parent)
    : QDialog(parent), m_Planner(planner), m_Data(data)
{
    setObjectName(QStringLiteral("DlgSearch"));
    setWindowTitle(QStringLiteral("Search"));
    setSizeGripEnabled(true);
    // m_Today starts null, so ChoosePreset counts from the current time unless SetToday has pinned
    // a day.
    m_Today.SetStatus(CPlannerTime::null);
    // The starting range is the kAll range, matching the combo's first item, which is the one
    // shown first.
    m_Start = CPlannerTime(1900, 1, 1);
    m_End = CPlannerTime(2100, 1, 1);

    m_pStart = new QDateEdit(this);
    m_pStart->setObjectName(QStringLiteral("startDateEdit"));
    m_pEnd = new QDateEdit(this);
    m_pEnd->setObjectName(QStringLiteral("endDateEdit"));
    for (QDateEdit* edit : {m_pStart, m_pEnd}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        // The lower limit equals the default start, so the default range can be shown in the edit.
        edit->setDateRange(QDate(1900, 1, 1), QDate(9000, 12, 31));
    }
    // These setDate calls come before the dateChanged connections below. Otherwise they would
    // rewrite m_Start and m_End through DayStart and DayEnd, turning the default end into 23:59:59
    // of its day.
    m_pStart->setDate(ToQDate(m_Start));
    m_pEnd->setDate(ToQDate(m_End));
    m_pPreset = new QComboBox(this);
    m_pPreset->setObjectName(QStringLiteral("presetCombo"));
    m_pPreset->setAccessibleName(QStringLiteral("Date range"));
    // The item order must match the Preset enum (kAll 0 to kLastMonth 4), because ChoosePreset
    // uses the combo index directly as the preset.
    m_pPreset->addItems({QStringLiteral("All"), QStringLiteral("This Year"), QStringLiteral("This Month"),
                         QStringLiteral("Last Year"), QStringLiteral("Last Month")});

    m_pLocation = new QComboBox(this);
    m_pLocation->setObjectName(QStringLiteral("locationCombo"));
    m_pLocation->setEditable(true);
    // With NoInsert, typed text serves as a filter without being added to the list.
    m_pLocation->setInsertPolicy(QComboBox::NoInsert);
    // An empty first entry stands for any location; RunSearch skips the location test when the
    // text is empty.
    m_pLocation->addItem(QString());
    for (const CFileObject* known : planner.KnownLocations())
        if (known != nullptr)
            m_pLocation->addItem(QString::fromStdString(known->m_sName));
    m_pCategory = new QComboBox(this);
    m_pCategory->setObjectName(QStringLiteral("categoryCombo"));
    m_pCategory->setEditable(true);
    m_pCategory->setInsertPolicy(QComboBox::NoInsert);
    // An empty first entry stands for any category, as with location.
    m_pCategory->addItem(QString());
    // Null entries are skipped, and so is the category named kNoCategoryName, compared without
    // regard to case.
    for (const CCategory* category : planner.m_MasterCategories)
        if (category != nullptr && strcasecmp(category->m_sName.c_str(), kNoCategoryName) != 0)
            m_pCategory->addItem(QString::fromStdString(category->m_sName));
    m_pSubject = new QLineEdit(this);
    m_pSubject->setObjectName(QStringLiteral("subjectEdit"));

    QPushButton* find = Button(this, "Find Now", "findNowButton");
    find->setDefault(true);
    QPushButton* selectAll = Button(this, "Select All", "selectAllButton");
    QPushButton* remove = Button(this, "Delete", "deleteButton");

    m_pList = new CGridList(this);
    m_pList->setObjectName(QStringLiteral("resultList"));
    m_pList->setAccessibleName(QStringLiteral("Found events"));
    m_pList->SetData(&data);
    m_pList->SetPlanner(&planner);
    // The list writes through this pointer when it edits events, so the flag that Changed()
    // reports covers list edits as well as deletions.
    m_pList->SetChangedFlag(&m_bChanged);
    m_pCount = new QLabel(QStringLiteral("0"), this);
    m_pCount->setObjectName(QStringLiteral("countLabel"));
    m_pCount->setAccessibleName(QStringLiteral("Events found"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("closeButton"));
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("helpButton"));
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    buttons->button(QDialogButtonBox::Help)->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { (void)help::ShowHelp(kHelpTopic); });
    help::InstallHelpKey(this, kHelpTopic);

    auto* form = new QGridLayout;
    form->addWidget(Label(this, "Start Date:", "startDateLabel", m_pStart), 0, 0);
    form->addWidget(m_pStart, 0, 1);
    form->addWidget(Label(this, "End Date:", "endDateLabel", m_pEnd), 0, 2);
    form->addWidget(m_pEnd, 0, 3);
    form->addWidget(m_pPreset, 0, 4);
    form->addWidget(Label(this, "Location:", "locationLabel", m_pLocation), 1, 0);
    form->addWidget(m_pLocation, 1, 1);
    form->addWidget(Label(this, "Category:", "categoryLabel", m_pCategory), 1, 2);
    form->addWidget(m_pCategory, 1, 3);
    form->addWidget(Label(this, "Subject:", "subjectLabel", m_pSubject), 2, 0);
    form->addWidget(m_pSubject, 2, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(find);
    side->addWidget(selectAll);
    side->addWidget(remove);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label(this, "Found:", "foundLabel", m_pCount));
    bottom->addWidget(m_pCount);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pList, 1);
    layout->addLayout(bottom);

    // activated fires only when the user picks an item, not when the index is set in code, so
    // presets apply only on an actual choice.
    connect(m_pPreset, &QComboBox::activated, this, &CDlgSearch::ChoosePreset);
    // A date the user picks moves the range edge to a whole day. m_bSettingDates keeps
    // ChoosePreset's own setDate calls from overwriting the exact times the preset chose.
    connect(m_pStart, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!m_bSettingDates)
            m_Start = DayStart(d);
    });
    connect(m_pEnd, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!m_bSettingDates)
            m_End = DayEnd(d);
    });
    connect(find, &QPushButton::clicked, this, &CDlgSearch::RunSearch);
    connect(selectAll, &QPushButton::clicked, m_pList, &QTableView::selectAll);
    connect(remove, &QPushButton::clicked, this, &CDlgSearch::DeleteSelected);

    a11y::NameControls(this);
    resize(760, 460);
}

void CDlgSearch::ChoosePreset(int preset)
{
    // A time pinned by SetToday wins; otherwise the preset counts from the current time.
    const CPlannerTime today = m_Today.IsValid() ? m_Today : CPlannerTime::GetCurrentTime();
    PresetRange(preset, today, m_Start, m_End);
    // The flag is raised around both setDate calls so the dateChanged handlers leave m_Start and
    // m_End as PresetRange wrote them.
    m_bSettingDates = true;
    m_pStart->setDate(ToQDate(m_Start));
    m_pEnd->setDate(ToQDate(m_End));
    m_bSettingDates = false;
}

// The filters combine with AND, and an empty filter matches everything. The category text goes to
// FindCategory as typed. The location must equal the event's location, ignoring case. The subject
// is a substring match with both sides lowered, so 'dent' finds 'Dentist'.
void CDlgSearch::RunSearch()
{
    const std::string category = m_pCategory->currentText().toStdString();
    const QString location = m_pLocation->currentText();
    const QString subject = m_pSubject->text().toLower();
    std::vector<CPlannerAppointment*> found;
    {
        // The lock is held for the whole scan so the event list cannot change under the index
        // loop. Because the mutex is recursive, calls made on this thread may take it again.
        const std::lock_guard<std::recursive_mutex> lock(m_Data.GetLock());
        for (int i = 0; i < m_Data.EventCount(); ++i) {
            CPlannerAppointment* ev = m_Data.GetEvent(i);
            // Events marked deleted stay in the list until the next save.
            if (ev == nullptr || ev->IsDeleted())
                continue;
            if (!category.empty() && ev->FindCategory(category) < 0)
                continue;
            if (!location.isEmpty() &&
                location.compare(QString::fromStdString(ev->m_Location), Qt::CaseInsensitive) != 0)
                continue;
            if (!subject.isEmpty() && !QString::fromStdString(ev->m_Subject).toLower().contains(subject))
                continue;
            // A recurring event is judged by GetNextStart from m_Start, any other event by its own
            // start. The date must lie inside the range, and an invalid date is dropped as well.
            const CPlannerTime date = ev->m_IsRecurring ? ev->GetNextStart(m_Start) : ev->m_dateStart;
            if (date < m_Start || date > m_End || !date.IsValid())
                continue;
            found.push_back(ev);
        }
    }
    // The matches are kept so that Found() can return the result of the last search.
    m_Found = found;
    // Repaints are held off while the rows are replaced, then turned back on.
    m_pList->setUpdatesEnabled(false);
    m_pList->SetRows(found);
    m_pList->setUpdatesEnabled(true);
    m_pCount->setText(QString::number(static_cast<int>(found.size())));
}

// The selection is read before any prompt. With nothing selected, only a message is shown.
void CDlgSearch::DeleteSelected()
{
    const std::vector<CPlannerAppointment*> selected = m_pList->SelectedEvents();
    prompt::CPromptService& prompts = prompt::CPromptService::Instance();
    if (selected.empty()) {
        (void)prompts.Message(this, QStringLiteral("First select an event from the list"));
        return;
    }
    // The confirmation states how many events are selected; any answer except OK leaves everything
    // as it was.
    if (prompts.Message(this, QStringLiteral("Delete '%1' Events\nAre you sure?").arg(selected.size()),
                        prompt::Buttons::OkCancel, prompt::Icon::Question) != prompt::Answer::Ok)
        return;
    m_pList->clearSelection();
    {
        const std::lock_guard<std::recursive_mutex> lock(m_Data.GetLock());
        for (CPlannerAppointment* ev : selected)
            (void)m_Data.DeleteEvent(ev); // refreshes the due reminders when it had one
    }
    // The flag is set before the search runs again, so the caller learns of the deletion even if
    // the new search finds nothing.
    m_bChanged = true;
    RunSearch();
}

namespace search {

// Runs the dialog on the stack until it is closed. The Close button only rejects, so the exec
// result carries nothing; the caller gets only whether events were changed.
bool RunSearch(QWidget* parent, CPlannerProperties& planner, CPlannerData& data)
{
    CDlgSearch dialog(planner, data, parent);
    (void)dialog.exec();
    return dialog.Changed();
}

} // namespace search
