// The event list, "Search" and "Event Order" driven by object name.

#include "dialogs/DlgPriorities.h"
#include "dialogs/HelpHook.h"
#include "dialogs/DlgSearch.h"
#include "dialogs/PromptService.h"
#include "dialogs/VirtualList.h"
#include "planner/RecurrenceKinds.h"

#include "DialogTestSupport.h"
#include "EventSheetSupport.h"
#include "common/HeadlessWidgets.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <cstdlib>
#include <memory>

using prompt::Answer;
using prompt::CPromptService;
using prompt::CScriptedPrompts;
using prompt::Reply;
using sheettest::Click;
using sheettest::Get;

namespace {

// Fixture for the event-list, search and event-order tests. The base fixture supplies `planner`,
// `data` and one event, `event`, which stays first in `data`. That is why the tests below count it
// in every search result and list it as row 0.
class EventLists : public sheettest::PlannerFixture
{
protected:
    // Builds a timed appointment, adds it to `data` and returns the same pointer, so a test can go
    // on changing fields of an event that is already in the data. By default it has no categories
    // and an empty location.
    CPlannerAppointment* Add(const char* subject, const CPlannerTime& start, const CPlannerTime& end,
                             std::vector<std::string> categories = {}, const char* location = "")
    {
        auto* ev = new CPlannerAppointment;
        ev->m_Subject = subject;
        ev->m_dateStart = start;
        ev->m_dateEnd = end;
        ev->m_CategoryList = std::move(categories);
        ev->m_Location = location;
        // Set explicitly, so an event counts as timed unless a test turns this on afterwards.
        ev->m_IsAllDayEvent = 0;
        data.AddEvent(ev);
        return ev;
    }
    // Yearly on 10 May from 2020 on.
    CPlannerAppointment* AddBirthday()
    {
        // Together these fields make an open-ended yearly series anchored on 10 May 2020. Other
        // tests depend on this date: from a "now" of 1 June 2024 the next start is 10 May 2025,
        // and a search from May 2024 finds it through its 2024 occurrence.
        CPlannerAppointment* ev = Add("Birthday Anna", CPlannerTime(2020, 5, 10), CPlannerTime(2020, 5, 10, 23, 59, 0),
                                      {"Home"});
        ev->m_IsRecurring = 1;
        ev->m_IsAllDayEvent = 1;
        ev->m_RecurrenceType = kRecursYearly;
        ev->m_DayOfMonth = 10;
        ev->m_MonthOfYear = 5;
        ev->m_Interval = 12;
        ev->m_NoEndDate = 1;
        ev->m_PatternStartDate = CPlannerTime(2020, 5, 10);
        ev->m_RecurrenceStartTime = CPlannerTime(2020, 5, 10);
        ev->m_RecurrenceDuration = 1440;
        return ev;
    }
    // Clicks 4 px inside the left edge of the section, halfway down the header, on the header's
    // viewport. This goes through Qt's normal click handling instead of calling a sort method
    // directly. sectionViewportPosition gives the x in viewport coordinates, which is what the
    // click needs.
    static void ClickHeader(CVirtualList* list, int column)
    {
        QHeaderView* header = list->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + 4, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Reads each row through the model's CellText, in model row order, so after a header click it
    // returns the order that sorting produced.
    static QStringList Column(const CVirtualList* list, int column)
    {
        QStringList texts;
        for (int r = 0; r < list->Model()->rowCount(); ++r)
            texts << list->Model()->CellText(r, column);
        return texts;
    }
};

} // namespace

// Rows follow the SetRows order: 0 is the fixture's event, 1 is the multi-day fair, 2 is the
// birthday and 3 is the event with a long subject.
TEST_F(EventLists, CellTextsOfTheList)
{
    CPlannerAppointment* multi = Add("Fair", CPlannerTime(2024, 3, 4, 9, 0, 0), CPlannerTime(2024, 3, 6, 17, 0, 0),
                                     {"Work", "Home"}, "Hall 4");
    CPlannerAppointment* birthday = AddBirthday();
    birthday->m_ReminderSet = 1;
    CPlannerAppointment* longOne = Add("", CPlannerTime(2024, 3, 4, 9, 0, 0), CPlannerTime(2024, 3, 4, 10, 0, 0));
    // 300 characters is more than the cell limit, so the row 3 check below shows the subject cut
    // to exactly kMaxCellText.
    longOne->m_Subject = std::string(300, 'x');

    CVirtualList list;
    // "Now" is fixed after the 2024 birthday has passed, so the recurring row must show the 2025
    // occurrence rather than 2020 or 2024.
    list.Model()->SetNow(CPlannerTime(2024, 6, 1, 12, 0, 0));
    list.SetRows({event, multi, birthday, longOne});
    CEventListModel* m = list.Model();
    ASSERT_EQ(m->columnCount(), 6);
    const char* heads[6] = {"Subject", "Flags", "Location", "Start", "End", "Categories"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromLatin1(heads[c]));
    EXPECT_EQ(m->CellText(1, eventlist::kSubject), QStringLiteral("Fair"));
    EXPECT_EQ(m->CellText(1, eventlist::kLocation), QStringLiteral("Hall 4"));
    EXPECT_EQ(m->CellText(1, eventlist::kStart), QStringLiteral("Mon 4 Mar 2024"));
    EXPECT_EQ(m->CellText(1, eventlist::kEnd), QStringLiteral("Wed 6 Mar 2024"));
    EXPECT_EQ(m->CellText(0, eventlist::kEnd), QString()) << "a single-day event has no end";
    EXPECT_EQ(m->CellText(1, eventlist::kCategories), QStringLiteral("Work, Home"));
    EXPECT_EQ(m->CellText(1, eventlist::kFlags), QString());
    // A recurring event shows its next start from now.
    EXPECT_EQ(m->CellText(2, eventlist::kStart), QStringLiteral("Sat 10 May 2025"));
    // The flags column also carries an integer under UserRole. The birthday, which is recurring
    // and has a reminder set, reads 3. The fair, with neither, reads 0.
    EXPECT_EQ(m->data(m->index(2, eventlist::kFlags), Qt::UserRole).toInt(), 3);
    EXPECT_EQ(m->data(m->index(0, eventlist::kFlags), Qt::UserRole).toInt(), 2);
    EXPECT_EQ(m->data(m->index(1, eventlist::kFlags), Qt::UserRole).toInt(), 0);
    // Only the flag value is checked for the other rows; an icon is required just for the flagged
    // birthday row.
    EXPECT_FALSE(m->data(m->index(2, eventlist::kFlags), Qt::DecorationRole).isNull());
    EXPECT_EQ(m->CellText(3, eventlist::kSubject).size(), eventlist::kMaxCellText);
    // The alignment is masked with AlignRight because the stored value may include vertical
    // alignment bits as well.
    EXPECT_EQ(m->data(m->index(0, eventlist::kStart), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_EQ(list.font().family(), QStringLiteral("Arial"));
}

// Each header click sorts the rows. A second click on the same header reverses the order, and a
// different header starts ascending again. Text comparisons ignore case.
TEST_F(EventLists, HeaderClicksSortAndReverse)
{
    Add("banana", CPlannerTime(2024, 1, 3), CPlannerTime(2024, 1, 3, 1, 0, 0), {"Work"}, "b");
    Add("Apple", CPlannerTime(2024, 1, 1), CPlannerTime(2024, 1, 1, 1, 0, 0), {}, "C");
    Add("cherry", CPlannerTime(2024, 1, 2), CPlannerTime(2024, 1, 2, 1, 0, 0), {"home"}, "a");
    std::vector<CPlannerAppointment*> rows;
    // Starts at 1 so the fixture's event is left out and only the three events added here are
    // listed.
    for (int i = 1; i < data.EventCount(); ++i)
        rows.push_back(data.GetEvent(i));
    CVirtualList list;
    // The list is sized and shown, and events are pumped, so the header sections have real
    // positions before ClickHeader clicks them.
    list.resize(700, 300);
    list.show();
    list.Model()->SetNow(CPlannerTime(2023, 12, 1));
    list.SetRows(rows);
    dialogtest::Pump();
    ClickHeader(&list, eventlist::kSubject);
    EXPECT_EQ(Column(&list, eventlist::kSubject), (QStringList {"Apple", "banana", "cherry"}));
    ClickHeader(&list, eventlist::kSubject);
    EXPECT_EQ(Column(&list, eventlist::kSubject), (QStringList {"cherry", "banana", "Apple"}));
    EXPECT_FALSE(list.SortAscending());
    ClickHeader(&list, eventlist::kLocation);
    EXPECT_TRUE(list.SortAscending()) << "another header starts ascending";
    EXPECT_EQ(Column(&list, eventlist::kLocation), (QStringList {"a", "b", "C"}));
    // The start dates are 1, 2 and 3 January for Apple, cherry and banana, so sorting by start
    // gives Apple, cherry, banana.
    ClickHeader(&list, eventlist::kStart);
    EXPECT_EQ(Column(&list, eventlist::kSubject), (QStringList {"Apple", "cherry", "banana"}));
    ClickHeader(&list, eventlist::kCategories);
    EXPECT_EQ(Column(&list, eventlist::kSubject), (QStringList {"Apple", "cherry", "banana"}))
        << "no category sorts first, then home before Work";
}

// The search should find the fixture's event, fair, party and birthday. "Old fair" is deleted
// before the search. "Fair 1850" lies before the default range start of 1 January 1900. That is
// why "FAIR" matches only the trade fair.
TEST_F(EventLists, SearchFilters)
{
    CPlannerAppointment* fair = Add("Trade Fair", CPlannerTime(2024, 3, 4, 9, 0, 0), CPlannerTime(2024, 3, 6),
                                    {"Work"}, "Berlin");
    CPlannerAppointment* party = Add("Party", CPlannerTime(2023, 12, 31, 20, 0, 0), CPlannerTime(2024, 1, 1),
                                     {"Home"}, "berlin");
    CPlannerAppointment* birthday = AddBirthday();
    CPlannerAppointment* gone = Add("Old fair", CPlannerTime(2024, 3, 5), CPlannerTime(2024, 3, 5, 1, 0, 0));
    ASSERT_TRUE(data.DeleteEvent(gone));
    CPlannerAppointment* ancient = Add("Fair 1850", CPlannerTime(1850, 1, 1), CPlannerTime(1850, 1, 1, 1, 0, 0));

    using Found = std::vector<CPlannerAppointment*>;
    // A null time marks a case that leaves the date edits untouched, so the dialog's default range
    // applies.
    const CPlannerTime kAll = CPlannerTime::Null();
    const struct
    {
        const char* name;
        QString subject, location, category;
        CPlannerTime start = CPlannerTime::Null(), end = CPlannerTime::Null(); // null: "All"
        Found expected;
    } cases[] = {
        {"everything", {}, {}, {}, kAll, kAll, Found {event, fair, party, birthday}},
        {"subject part, any case", QStringLiteral("FAIR"), {}, {}, kAll, kAll, Found {fair}},
        {"location any case", {}, QStringLiteral("BERLIN"), {}, kAll, kAll, Found {fair, party}},
        {"category any case", {}, {}, QStringLiteral("work"), kAll, kAll, Found {event, fair}},
        {"category and location", {}, QStringLiteral("Berlin"), QStringLiteral("Home"), kAll, kAll, Found {party}},
        // The end day counts whole: the fair starts at 09:00 on it.
        {"date range", {}, {}, {}, CPlannerTime(2024, 1, 1), CPlannerTime(2024, 3, 4), Found {fair}},
        // The birthday's first occurrence was in 2020; its next one from
        // 1 January 2024 is 10 May 2024.
        {"recurring by its next occurrence", {}, {}, {},
         CPlannerTime(2024, 5, 1), CPlannerTime(2024, 5, 31, 23, 59, 59), Found {birthday}},
        {"recurring outside", {}, {}, {}, CPlannerTime(2020, 6, 1), CPlannerTime(2020, 12, 31), Found {}},
    };
    (void)ancient;
    // Each case uses a new dialog, so the field text and results of one case cannot carry into the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDlgSearch search(planner, data);
        Get<QLineEdit>(&search, "subjectEdit")->setText(c.subject);
        Get<QComboBox>(&search, "locationCombo")->setEditText(c.location);
        Get<QComboBox>(&search, "categoryCombo")->setEditText(c.category);
        if (c.start.IsValid()) {
            Get<QDateEdit>(&search, "startDateEdit")->setDate(QDate(c.start.GetYear(), c.start.GetMonth(), c.start.GetDay()));
            Get<QDateEdit>(&search, "endDateEdit")->setDate(QDate(c.end.GetYear(), c.end.GetMonth(), c.end.GetDay()));
        }
        search.show();
        Click(Get<QPushButton>(&search, "findNowButton"));
        // Found lists events in the order they appear in `data`, and the count label shows how
        // many were found.
        EXPECT_EQ(search.Found(), c.expected);
        EXPECT_EQ(Get<QLabel>(&search, "countLabel")->text(), QString::number(c.expected.size()));
    }
}

// The category combo starts with an empty entry, then lists the category names in sorted order.
// Before any search the count is 0, and the range runs from 1900-01-01 to 2100-01-01.
TEST_F(EventLists, SearchListsLeaveOutNoneAndKeepTheRest)
{
    CDlgSearch search(planner, data);
    auto* categories = Get<QComboBox>(&search, "categoryCombo");
    QStringList texts;
    for (int i = 0; i < categories->count(); ++i)
        texts << categories->itemText(i);
    EXPECT_EQ(texts, (QStringList {QString(), "2027 Trip", "Home", "Work"}));
    EXPECT_EQ(Get<QComboBox>(&search, "locationCombo")->itemText(0), QString());
    EXPECT_EQ(Get<QComboBox>(&search, "locationCombo")->count(), 3);
    EXPECT_EQ(Get<QLabel>(&search, "countLabel")->text(), QStringLiteral("0"));
    EXPECT_EQ(search.RangeStart(), CPlannerTime(1900, 1, 1));
    EXPECT_EQ(search.RangeEnd(), CPlannerTime(2100, 1, 1));
}

// SetToday fixes the reference date for each preset. Month and year ends are 23:59:59 on the last
// day, so February 2024 ends on the 29th, and "last month" from 9 January goes back to December
// 2023. Only "All" uses midnight at both ends.
TEST_F(EventLists, SearchPresets)
{
    const struct
    {
        int preset;
        CPlannerTime today, start, end;
    } cases[] = {
        {CDlgSearch::kAll, CPlannerTime(2024, 5, 17), CPlannerTime(1900, 1, 1), CPlannerTime(2100, 1, 1)},
        {CDlgSearch::kThisYear, CPlannerTime(2024, 5, 17), CPlannerTime(2024, 1, 1), CPlannerTime(2024, 12, 31, 23, 59, 59)},
        {CDlgSearch::kThisMonth, CPlannerTime(2024, 2, 17), CPlannerTime(2024, 2, 1), CPlannerTime(2024, 2, 29, 23, 59, 59)},
        {CDlgSearch::kLastYear, CPlannerTime(2024, 5, 17), CPlannerTime(2023, 1, 1), CPlannerTime(2023, 12, 31, 23, 59, 59)},
        {CDlgSearch::kLastMonth, CPlannerTime(2024, 5, 17), CPlannerTime(2024, 4, 1), CPlannerTime(2024, 4, 30, 23, 59, 59)},
        {CDlgSearch::kLastMonth, CPlannerTime(2024, 1, 9), CPlannerTime(2023, 12, 1), CPlannerTime(2023, 12, 31, 23, 59, 59)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        CDlgSearch search(planner, data);
        search.SetToday(c.today);
        auto* presets = Get<QComboBox>(&search, "presetCombo");
        presets->setCurrentIndex(c.preset);
        // setCurrentIndex alone does not emit activated, because Qt emits that signal only for
        // user choices, so the test emits it itself.
        emit presets->activated(c.preset);
        EXPECT_EQ(search.RangeStart(), c.start);
        EXPECT_EQ(search.RangeEnd(), c.end);
        EXPECT_EQ(Get<QDateEdit>(&search, "endDateEdit")->date(), QDate(c.end.GetYear(), c.end.GetMonth(), c.end.GetDay()));
    }
}

// The fixture's event plus Fair and Party give three results before anything is deleted.
TEST_F(EventLists, SearchDeleteAsksAndSearchesAgain)
{
    Add("Fair", CPlannerTime(2024, 3, 4), CPlannerTime(2024, 3, 4, 1, 0, 0));
    Add("Party", CPlannerTime(2024, 3, 5), CPlannerTime(2024, 3, 5, 1, 0, 0));
    CDlgSearch search(planner, data);
    search.show();
    Click(Get<QPushButton>(&search, "findNowButton"));
    ASSERT_EQ(search.Found().size(), 3u);

    // The replies are used in order. The first Ok answers the "select an event" message. Cancel
    // answers the first delete confirmation, and the second Ok answers the next one.
    CScriptedPrompts prompts({Reply {Answer::Ok, {}}, Reply {Answer::Cancel, {}}, Reply {Answer::Ok, {}}});
    Click(Get<QPushButton>(&search, "deleteButton"));
    ASSERT_EQ(CPromptService::Instance().Asked().size(), 1u);
    EXPECT_EQ(CPromptService::Instance().Asked()[0].text, QStringLiteral("First select an event from the list"));

    Click(Get<QPushButton>(&search, "selectAllButton"));
    // selectRow replaces the select-all selection with row 0, and the next call adds row 2. That
    // leaves the middle row unselected, as the count of 2 in the prompt shows.
    search.List()->selectRow(0);
    search.List()->selectionModel()->select(search.List()->model()->index(2, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Click(Get<QPushButton>(&search, "deleteButton"));
    ASSERT_EQ(CPromptService::Instance().Asked().size(), 2u);
    EXPECT_EQ(CPromptService::Instance().Asked()[1].text, QStringLiteral("Delete '2' Events\nAre you sure?"));
    EXPECT_EQ(search.Found().size(), 3u) << "Cancel deletes nothing";
    EXPECT_FALSE(search.Changed());

    // The unselected middle row is the only event that should survive the delete.
    CPlannerAppointment* kept = search.Found()[1];
    Click(Get<QPushButton>(&search, "deleteButton"));
    EXPECT_TRUE(search.Changed());
    ASSERT_EQ(search.Found().size(), 1u) << "the search ran again without the deleted events";
    EXPECT_EQ(search.Found()[0], kept);
    EXPECT_EQ(Get<QLabel>(&search, "countLabel")->text(), QStringLiteral("1"));
    // Deleted events are still counted by EventCount and only report IsDeleted, so two marked
    // events mean both selected rows were deleted.
    int deleted = 0;
    for (int i = 0; i < data.EventCount(); ++i)
        deleted += data.GetEvent(i)->IsDeleted() ? 1 : 0;
    EXPECT_EQ(deleted, 2);
}

TEST_F(EventLists, EditingFromTheListSetsTheChangedFlag)
{
    CDlgSearch search(planner, data);
    search.show();
    Click(Get<QPushButton>(&search, "findNowButton"));
    int edits = 0;
    // Replaces the list's editor with a stub that renames the event and returns true. The test
    // then checks that the dialog sets its changed flag and that the cell text reflects the edit.
    search.List()->SetEditor([&](QWidget*, CPlannerAppointment& ev) {
        ++edits;
        ev.m_Subject = "Edited";
        return true;
    });
    search.List()->setCurrentIndex(search.List()->model()->index(0, 0));
    QTest::keyClick(search.List(), Qt::Key_Return);
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(search.Changed());
    EXPECT_EQ(search.List()->Model()->CellText(0, eventlist::kSubject), QStringLiteral("Edited"));
}

TEST_F(EventLists, EventOrderUpAndDownMatchThePagesOrder)
{
    // All three events have unset priorities (-1) and start at 8, 7 and 6 o'clock. The dialog
    // lists them in the order given, so A is in row 0.
    CPlannerAppointment* a = Add("A", CPlannerTime(2024, 3, 12, 8, 0, 0), CPlannerTime(2024, 3, 12, 9, 0, 0));
    CPlannerAppointment* b = Add("B", CPlannerTime(2024, 3, 12, 7, 0, 0), CPlannerTime(2024, 3, 12, 8, 0, 0));
    CPlannerAppointment* c = Add("C", CPlannerTime(2024, 3, 12, 6, 0, 0), CPlannerTime(2024, 3, 12, 7, 0, 0));
    for (CPlannerAppointment* e : {a, b, c})
        e->m_Priority = -1;
    CDlgPriorities order(planner, data, CPlannerTime(2024, 3, 12), {a, b, c});
    order.show();
    auto* list = Get<QTableWidget>(&order, "eventList");
    EXPECT_EQ(Get<QLabel>(&order, "dateLabel")->text(), QStringLiteral("Tuesday, March 12, 2024"));
    EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("08:00 AM"));
    EXPECT_EQ(list->item(0, 2)->text(), QStringLiteral("A"));

    // The order the page draws a day's labels in: ascending Priority.
    auto pageOrder = [&] {
        // Starts from a shuffled order, so the sorted result depends only on the priorities the
        // dialog wrote, not on the input order.
        std::vector<CPlannerAppointment*> drawn = {c, a, b};
        CPlannerAppointment::SortEvents(drawn, true, 0);
        return drawn;
    };
    // Up on row 1 swaps B above A, the selection follows to row 0, and the priorities are
    // rewritten so the page draws the same order.
    order.SelectRow(1);
    Click(Get<QPushButton>(&order, "upButton"));
    EXPECT_EQ(order.Events(), (std::vector<CPlannerAppointment*> {b, a, c}));
    EXPECT_EQ(order.SelectedRow(), 0);
    EXPECT_EQ(list->item(0, 2)->text(), QStringLiteral("B"));
    EXPECT_EQ(pageOrder(), order.Events()) << "Up moves the event up on the page";
    EXPECT_TRUE(order.Changed());

    Click(Get<QPushButton>(&order, "upButton"));
    EXPECT_EQ(order.Events(), (std::vector<CPlannerAppointment*> {b, a, c})) << "the first row does not move up";
    order.SelectRow(1);
    Click(Get<QPushButton>(&order, "downButton"));
    EXPECT_EQ(order.Events(), (std::vector<CPlannerAppointment*> {b, c, a}));
    EXPECT_EQ(pageOrder(), order.Events());
    Click(Get<QPushButton>(&order, "downButton"));
    EXPECT_EQ(order.Events(), (std::vector<CPlannerAppointment*> {b, c, a})) << "the last row does not move down";
    // After the moves A is in the last row, and its priority equals its row index, 2.
    EXPECT_EQ(a->m_Priority, 2);

    // Sort orders the rows by start time: C at 6:00, B at 7:00, A at 8:00. It renumbers the
    // priorities 0, 1, 2 and selects row 0.
    Click(Get<QPushButton>(&order, "sortButton"));
    EXPECT_EQ(order.Events(), (std::vector<CPlannerAppointment*> {c, b, a})) << "by next start";
    EXPECT_EQ(c->m_Priority, 0);
    EXPECT_EQ(b->m_Priority, 1);
    EXPECT_EQ(a->m_Priority, 2);
    EXPECT_EQ(pageOrder(), order.Events());
    EXPECT_EQ(order.SelectedRow(), 0);
}

TEST_F(EventLists, EventOrderTimesAndEdit)
{
    // Trip spans 11 to 14 March and reads "Multi Day". Holiday is flagged all-day and reads "All
    // Day". The fixture's timed event shows its own start time.
    CPlannerAppointment* block = Add("Trip", CPlannerTime(2024, 3, 11), CPlannerTime(2024, 3, 14));
    CPlannerAppointment* allDay = Add("Holiday", CPlannerTime(2024, 3, 12), CPlannerTime(2024, 3, 12, 23, 59, 0));
    allDay->m_IsAllDayEvent = 1;
    EXPECT_EQ(CDlgPriorities::TimeText(*block), QStringLiteral("Multi Day"));
    EXPECT_EQ(CDlgPriorities::TimeText(*allDay), QStringLiteral("All Day"));
    EXPECT_EQ(CDlgPriorities::TimeText(*event), QStringLiteral("09:10 AM"));

    CDlgPriorities order(planner, data, CPlannerTime(2024, 3, 12), {event, allDay});
    order.show();
    order.SetEditor([](QWidget*, CPlannerAppointment& ev) {
        ev.m_Subject = "Renamed";
        return true;
    });
    // Row 1 is Holiday. The stub editor renames it, and the table row is refreshed from the edited
    // event.
    order.SelectRow(1);
    Click(Get<QPushButton>(&order, "editButton"));
    EXPECT_EQ(Get<QTableWidget>(&order, "eventList")->item(1, 2)->text(), QStringLiteral("Renamed"));
    EXPECT_TRUE(order.Changed());
}

TEST_F(EventLists, DayListNumbersUnsetPriorities)
{
    CPlannerAppointment* a = Add("A", CPlannerTime(2024, 3, 12, 8, 0, 0), CPlannerTime(2024, 3, 12, 9, 0, 0));
    CPlannerAppointment* b = Add("B", CPlannerTime(2024, 3, 12, 7, 0, 0), CPlannerTime(2024, 3, 12, 8, 0, 0));
    event->m_Priority = -1;
    a->m_Priority = 4;
    b->m_Priority = -1;
    // Only unset (-1) priorities get numbers. Here event becomes 0, a keeps 4, and b, listed after
    // a, becomes 5. A second call finds nothing unset and returns false.
    EXPECT_TRUE(priorities::NumberUnsetPriorities({event, a, b}));
    EXPECT_EQ(event->m_Priority, 0);
    EXPECT_EQ(a->m_Priority, 4);
    EXPECT_EQ(b->m_Priority, 5);
    EXPECT_FALSE(priorities::NumberUnsetPriorities({event, a, b}));

    // The command: Done without a move still reports the numbering.
    b->m_Priority = -1;
    // RunDayList opens the dialog modally and blocks. The zero-delay timer fires inside that modal
    // loop, finds the dialog as the active modal widget and clicks Done. A failed ASSERT in the
    // lambda returns only from the lambda.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CDlgPriorities*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("doneButton")), Qt::LeftButton);
    });
    // Done is clicked without any move, yet true is expected, because numbering b's unset priority
    // already counts as a change.
    EXPECT_TRUE(priorities::RunDayList(nullptr, planner, data, CPlannerTime(2024, 3, 12), {event, a, b}));
    EXPECT_EQ(b->m_Priority, 5);
}

TEST_F(EventLists, DialogsAreNamed)
{
    const char* grabs = std::getenv("TAVORA_DIALOG_GRABS");
    AddBirthday();
    // Holding both dialog types as QDialog lets a single loop check them. All of them are
    // destroyed when the test ends.
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.push_back(std::make_unique<CDlgSearch>(planner, data));
    dialogs.push_back(std::make_unique<CDlgPriorities>(planner, data, CPlannerTime(2024, 3, 12),
                                                       std::vector<CPlannerAppointment*> {event, data.GetEvent(1)}));
    for (auto& dialog : dialogs) {
        const QString className = QString::fromLatin1(dialog->metaObject()->className());
        SCOPED_TRACE(className.toStdString());
        // The expected object name is the class name without its first character.
        EXPECT_EQ(dialog->objectName(), className.mid(1));
        dialog->show();
        // Running the search fills the result list, so the check below also covers the dialog once
        // the list has rows.
        if (auto* search = dynamic_cast<CDlgSearch*>(dialog.get()))
            search->RunSearch();
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                                 qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                                 qobject_cast<QDateEdit*>(w);
            // Skips widgets that are not controls, as well as the inner parts of item views,
            // combos, date edits and scroll areas, header views, calendars and widgets in other
            // windows such as popups. What remains are the dialog's own controls, each of which
            // needs both names.
            if (!control || qobject_cast<QAbstractItemView*>(w->parentWidget()) ||
                qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QDateEdit*>(w->parentWidget()) ||
                w->inherits("QHeaderView") || w->parentWidget()->inherits("QAbstractScrollArea") ||
                w->inherits("QCalendarWidget") || w->window() != dialog.get())
                continue;
            EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className();
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        }
        // Screenshots are saved only when the variable names a folder. Pumping events first lets
        // the dialog lay out and paint before it is grabbed.
        if (grabs != nullptr && *grabs != '\0') {
            dialogtest::Pump();
            dialog->grab().save(QString::fromLocal8Bit(grabs) + QLatin1Char('/') + dialog->objectName() +
                                QStringLiteral(".png"));
        }
    }
}

TEST_F(EventLists, HelpTopicsOfSearchAndEventOrder)
{
    std::vector<int> topics;
    // The handler records topic numbers instead of showing help. It is reset to nullptr before the
    // test ends, because the lambda holds a reference to `topics`, which is a local.
    help::SetHelpHandler([&](int topic) { topics.push_back(topic); });
    CDlgSearch search(planner, data);
    search.show();
    Click(Get<QPushButton>(&search, "helpButton"));
    CDlgPriorities order(planner, data, CPlannerTime(2024, 3, 12), {event});
    order.show();
    Click(Get<QPushButton>(&order, "helpButton"));
    help::SetHelpHandler(nullptr);
    // The topics are recorded in click order: search first, then event order.
    EXPECT_EQ(topics, (std::vector<int> {245, 192}));
}

TEST_F(EventLists, DayListCollectsTheDaysEventsInPageOrder)
{
    // The fixture's view shows only "Work".
    CPlannerAppointment* late = Add("Late", CPlannerTime(2024, 3, 12, 18, 0, 0), CPlannerTime(2024, 3, 12, 19, 0, 0),
                                    {"Work"});
    // Span covers 10 to 13 March, so it belongs to the 12th. "Other day" does not, "Hidden" is
    // outside the view's category, and "Gone" is deleted.
    CPlannerAppointment* span = Add("Span", CPlannerTime(2024, 3, 10), CPlannerTime(2024, 3, 13, 12, 0, 0), {"Work"});
    Add("Hidden", CPlannerTime(2024, 3, 12, 8, 0, 0), CPlannerTime(2024, 3, 12, 9, 0, 0), {"Home"});
    Add("Other day", CPlannerTime(2024, 3, 13, 8, 0, 0), CPlannerTime(2024, 3, 13, 9, 0, 0), {"Work"});
    CPlannerAppointment* gone = Add("Gone", CPlannerTime(2024, 3, 12, 8, 0, 0), CPlannerTime(2024, 3, 12, 9, 0, 0),
                                    {"Work"});
    ASSERT_TRUE(data.DeleteEvent(gone));
    event->m_Priority = 2;
    late->m_Priority = 0;
    span->m_Priority = 1;
    // The query time of 15:00 still selects the whole day. The result is ordered by priority (late
    // 0, span 1, event 2), not by start time.
    EXPECT_EQ(priorities::EventsOfDay(planner, data, CPlannerTime(2024, 3, 12, 15, 0, 0)),
              (std::vector<CPlannerAppointment*> {late, span, event}));
}
