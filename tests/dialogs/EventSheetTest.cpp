// The event sheet driven by object name: Cancel, the mapping of every field
// on OK, the visibility rules, the time lists, reminders, categories, styles,
// help and the remembered page.

#include "dialogs/DlgAppointment.h"
#include "dialogs/DlgCategories.h"
#include "dialogs/DlgEventFormat.h"
#include "dialogs/DlgRecurrence.h"
#include "dialogs/EventSheet.h"
#include "dialogs/HelpHook.h"
#include "dialogs/PromptService.h"
#include "dialogs/StyleSample.h"
#include "planner/PlannerTheme.h"

#include "DialogTestSupport.h"
#include "EventSheetSupport.h"
#include "common/HeadlessWidgets.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSoundEffect>
#include <QTabWidget>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

using prompt::Answer;
using prompt::CPromptService;
using prompt::CScriptedPrompts;
using prompt::Reply;
using sheettest::Choose;
using sheettest::Click;
using sheettest::Get;
using sheettest::Type;

namespace {

class EventSheet : public sheettest::PlannerFixture
{
protected:
    std::unique_ptr<CEventSheet> Open(int page = CEventSheet::kEventPage)
    {
        // Builds the sheet over the fixture's own planner, events data and event, so anything
        // written on OK lands directly in the objects the checks read afterwards.
        auto sheet = std::make_unique<CEventSheet>(planner, data, *event, page);
        sheet->show();
        // Lets queued events run so the show and the loading of the start page finish before the
        // test touches any control.
        dialogtest::Pump();
        return sheet;
    }
    static void Show(CEventSheet& sheet, int page)
    {
        // Switching the tab is what loads a page; pages that are never shown stay unloaded, which
        // later tests rely on.
        sheet.Tabs()->setCurrentIndex(page);
        dialogtest::Pump();
    }
    static void Ok(CEventSheet& sheet) { Click(Get<QPushButton>(&sheet, "okButton")); }
    static void Cancel(CEventSheet& sheet) { Click(Get<QPushButton>(&sheet, "cancelButton")); }

    // Serialises the current theme so a whole-theme comparison catches a change to any style in
    // it.
    std::string ThemeLine() { return planner.GetTheme(planner.CurrentThemeIndex())->ToLine(); }
};

} // namespace

TEST_F(EventSheet, CaptionPagesAndStartPage)
{
    // Starts on Appearance to check that the requested page is the active one and the only page
    // loaded so far.
    auto sheet = Open(CEventSheet::kAppearancePage);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Dentist - Event"));
    ASSERT_EQ(sheet->Tabs()->count(), 4);
    EXPECT_EQ(sheet->Tabs()->tabText(0), QStringLiteral("Event"));
    EXPECT_EQ(sheet->Tabs()->tabText(1), QStringLiteral("Recurrence"));
    EXPECT_EQ(sheet->Tabs()->tabText(2), QStringLiteral("Appearance"));
    EXPECT_EQ(sheet->Tabs()->tabText(3), QStringLiteral("Categories"));
    EXPECT_EQ(sheet->ActiveIndex(), CEventSheet::kAppearancePage);
    EXPECT_TRUE(sheet->FormatPage()->IsLoaded());
    EXPECT_FALSE(sheet->EventPage()->IsLoaded()) << "pages load when first shown";
    EXPECT_FALSE(sheet->RecurrencePage()->IsLoaded());
}

TEST_F(EventSheet, CancelChangesNothingAfterEveryControlWasTouched)
{
    CScriptedPrompts prompts;
    // Every prompt is answered with Ok: a font request gets Courier at 20 points, a file chooser
    // gets a fixed path, and any other request gets empty text, so every dialog the controls open
    // returns a change.
    CPromptService::Instance().SetHandler([](const prompt::Request& r) {
        if (r.kind == prompt::Kind::Font)
            return Reply {Answer::Ok, QFont(QStringLiteral("Courier"), 20).toString()};
        if (r.kind == prompt::Kind::OpenFile)
            return Reply {Answer::Ok, QStringLiteral("/tmp/other")};
        return Reply {Answer::Ok, {}};
    });
    // Snapshots of the event line, the theme and a category style, taken before the sheet exists,
    // are what Cancel must leave unchanged.
    const std::string before = Line(*event);
    const std::string themeBefore = ThemeLine();
    const int homeStyle = Category("Home")->m_nStyle;

    auto sheet = Open();
    QWidget* page = sheet->EventPage();
    Get<QLineEdit>(page, "subjectEdit")->setText(QStringLiteral("Changed"));
    Get<QLineEdit>(page, "shortNameEdit")->setText(QStringLiteral("Ch"));
    Get<QComboBox>(page, "locationCombo")->setEditText(QStringLiteral("Berlin"));
    Get<QDateEdit>(page, "startDateEdit")->setDate(QDate(2024, 5, 1));
    Type(Get<QComboBox>(page, "startTimeCombo"), QStringLiteral("1100"));
    Click(Get<QCheckBox>(page, "allDayEventCheck"));
    Click(Get<QCheckBox>(page, "soundCheck"));
    Click(Get<QPushButton>(page, "soundBrowseButton"));
    Choose(Get<QComboBox>(page, "reminderCombo"), 3);
    Get<QPlainTextEdit>(page, "notesEdit")->setPlainText(QStringLiteral("changed"));
    // Turning recurrence on here also gives the recurrence page something to edit once it is
    // shown.
    Click(Get<QCheckBox>(page, "recurrenceCheck"));

    Show(*sheet, CEventSheet::kRecurrencePage);
    QWidget* rec = sheet->RecurrencePage();
    Click(Get<QRadioButton>(rec, "monthlyRadio"));
    Click(Get<QRadioButton>(rec, "endAfterRadio"));
    Get<QSpinBox>(rec, "endAfterSpin")->setValue(4);

    Show(*sheet, CEventSheet::kAppearancePage);
    QWidget* format = sheet->FormatPage();
    Click(Get<QRadioButton>(format, "textOnlyRadio"));
    Choose(Get<QComboBox>(format, "styleCombo"), 7);
    Click(Get<QPushButton>(format, "styleEditButton"));
    Click(Get<QCheckBox>(format, "forceBlockCheck"));

    Show(*sheet, CEventSheet::kCategoriesPage);
    QWidget* cats = sheet->CategoriesPage();
    // Selects Home alone in the event's list so that the style choice and the Remove click act on
    // that category only.
    Get<QListWidget>(cats, "thisEventList")->item(1)->setSelected(true);
    Get<QListWidget>(cats, "thisEventList")->item(0)->setSelected(false);
    Choose(Get<QComboBox>(cats, "styleCombo"), 9);
    Click(Get<QPushButton>(cats, "removeButton"));

    // Every page has now been loaded and edited, so Cancel has to discard pending edits from all
    // four pages, from the theme and from the category styles.
    Cancel(*sheet);
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    EXPECT_EQ(Line(*event), before);
    EXPECT_EQ(ThemeLine(), themeBefore);
    EXPECT_EQ(Category("Home")->m_nStyle, homeStyle);
}

TEST_F(EventSheet, OkWithoutChangesKeepsTheEventLine)
{
    // A full copy of the event keeps the pattern end date, which the second block restores before
    // it compares lines.
    const CPlannerAppointment original(*event);
    const std::string before = Line(*event);
    {
        auto sheet = Open();
        // Visits Appearance, Categories and then Event, so three pages are loaded and written on
        // OK while the recurrence page stays unloaded.
        for (int page : {2, 3, 0})
            Show(*sheet, page);
        Ok(*sheet);
        EXPECT_EQ(sheet->result(), QDialog::Accepted);
        EXPECT_EQ(Line(*event), before);
    }
    {
        // The recurrence page recomputes the end of an open-ended pattern
        // from its count; nothing else moves.
        auto sheet = Open(CEventSheet::kRecurrencePage);
        // Only the recurrence page is loaded here; after OK the pattern is open-ended and its end
        // date is recomputed, so that one field is put back before comparing.
        Ok(*sheet);
        EXPECT_EQ(event->m_NoEndDate, 1);
        event->m_PatternEndDate = original.m_PatternEndDate;
        EXPECT_EQ(Line(*event), before);
    }
    // Neither round changed the start or the lead time, so the dismissed-until time must survive
    // both OKs.
    EXPECT_EQ(event->m_ReminderDismissedUntil, original.m_ReminderDismissedUntil) << "no reminder-relevant change";
}

TEST_F(EventSheet, PagesNeverShownWriteNothing)
{
    // The 30 seconds and the 13:00 pattern end are values the Event and Recurrence pages would
    // rewrite if they were loaded.
    event->m_dateStart = CPlannerTime(2024, 3, 12, 9, 10, 30); // seconds the Event page would drop
    event->m_PatternEndDate = CPlannerTime(2024, 6, 12, 13, 0, 0);
    const std::string before = Line(*event);
    // Opening on Categories leaves both of those pages unloaded, so OK must not pass their values
    // through them.
    auto sheet = Open(CEventSheet::kCategoriesPage);
    Ok(*sheet);
    EXPECT_EQ(Line(*event), before);
    EXPECT_FALSE(sheet->EventPage()->IsLoaded());
    EXPECT_FALSE(sheet->RecurrencePage()->IsLoaded());
}

TEST_F(EventSheet, OkKeepsWhatTheReminderWorkerChangedMeanwhile)
{
    auto sheet = Open();
    Get<QLineEdit>(sheet->EventPage(), "subjectEdit")->setText(QStringLiteral("Doctor"));
    // The subject edit is made before the worker's change, so OK has to merge its own edit with
    // fields it did not touch.
    const CPlannerTime dismissed(2024, 3, 12, 8, 10, 0);
    {
        // What the minute check does to a due event while the sheet is open.
        const std::lock_guard<std::recursive_mutex> lock(data.GetLock());
        // Written while holding the events data's recursive lock, as a background minute check
        // would write them while the sheet is open.
        event->m_ReminderDismissedUntil = dismissed;
        event->m_bReminderShown = 1;
    }
    // OK must write the new subject but leave the two reminder fields as the worker set them, not
    // as they were when the sheet opened.
    Ok(*sheet);
    EXPECT_EQ(event->m_Subject, "Doctor");
    EXPECT_EQ(event->m_ReminderDismissedUntil, dismissed);
    EXPECT_EQ(event->m_bReminderShown, 1);
}

TEST_F(EventSheet, ToolTipsOfTheControls)
{
    auto sheet = Open();
    const struct
    {
        int page;
        const char* control;
        const char* tip;
    } cases[] = {
        {0, "subjectEdit", "Main appointment description"},
        {0, "shortNameEdit", "Short form of description\nIf blank 'Subject' is displayed"},
        {0, "allDayEventCheck", "Make this a 24 hour Event"},
        {0, "reminderCombo", "Time before event reminder is given"},
        {0, "playButton", "Play the sound"},
        {1, "endAfterRadio", "Only repeat a limited number of times"},
        {1, "weeklyRadio", "Create a <b>Weekly</b> recurrence pattern"},
        {2, "forceBlockCheck", "Force event to display as block\neven when duration is less than a day"},
        {2, "styleEditButton", "Edit the selected style"},
        {3, "dnButton", "Move selected catgoeory down the list"},
        {3, "thisEventList", "List of categories defined fro this event"},
    };
    for (const auto& c : cases) {
        QString tip = QString::fromLatin1(c.tip);
        // Any literal backslash-n in a tip becomes a real line break, so a tip can be written with
        // either form.
        tip.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        // Looks each control up on its own page, so the same object name on two pages cannot be
        // confused.
        EXPECT_EQ(Get<QWidget>(sheet->Page(c.page), c.control)->toolTip(), tip) << c.control;
    }
}

TEST_F(EventSheet, OkMapsEveryField)
{
    CScriptedPrompts prompts;
    // Every prompt in these cases answers Ok with the same icon path, which the icon chooser case
    // then expects as the icon name.
    CPromptService::Instance().SetHandler([](const prompt::Request&) {
        return Reply {Answer::Ok, QStringLiteral("/icons/star.png")};
    });
    struct Case
    {
        const char* name;
        int page;
        std::function<void(QWidget*)> act;
        std::function<void(const CPlannerAppointment&)> check;
    };
    const Case cases[] = {
        {"subject", 0, [](QWidget* p) { Get<QLineEdit>(p, "subjectEdit")->setText(QStringLiteral("Doctor")); },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_Subject, "Doctor"); }},
        {"short name", 0, [](QWidget* p) { Get<QLineEdit>(p, "shortNameEdit")->setText(QStringLiteral("Dr")); },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_ShortText, "Dr"); }},
        {"location", 0, [](QWidget* p) { Get<QComboBox>(p, "locationCombo")->setEditText(QStringLiteral("Berlin")); },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_Location, "Berlin"); }},
        {"new location", 0, [](QWidget* p) { Get<QComboBox>(p, "locationCombo")->setEditText(QStringLiteral("Paris")); },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_Location, "Paris"); }},
        {"notes", 0, [](QWidget* p) { Get<QPlainTextEdit>(p, "notesEdit")->setPlainText(QStringLiteral("a\nb")); },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_Body, "a\nb"); }},
        {"start date and time", 0,
         [](QWidget* p) {
             // The start date and the typed time are given together, and the check expects both in
             // one value, 2024-03-11 07:45.
             Get<QDateEdit>(p, "startDateEdit")->setDate(QDate(2024, 3, 11));
             Type(Get<QComboBox>(p, "startTimeCombo"), QStringLiteral("0745"));
         },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_dateStart, CPlannerTime(2024, 3, 11, 7, 45, 0)); }},
        {"end date and time", 0,
         [](QWidget* p) {
             Get<QDateEdit>(p, "endDateEdit")->setDate(QDate(2024, 3, 14));
             // Typed as 8:05 with a colon and no leading zero, it must still read as 08:05 on
             // 2024-03-14.
             Type(Get<QComboBox>(p, "endTimeCombo"), QStringLiteral("8:05"));
         },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_dateEnd, CPlannerTime(2024, 3, 14, 8, 5, 0)); }},
        {"all day", 0, [](QWidget* p) { Click(Get<QCheckBox>(p, "allDayEventCheck")); },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_IsAllDayEvent, 1); }},
        {"recurrence", 0, [](QWidget* p) { Click(Get<QCheckBox>(p, "recurrenceCheck")); },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_IsRecurring, 1); }},
        {"reminder off", 0, [](QWidget* p) { Click(Get<QCheckBox>(p, "reminderCheck")); },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_ReminderSet, 0); }},
        {"reminder 1 day", 0, [](QWidget* p) { Choose(Get<QComboBox>(p, "reminderCombo"), 18); },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_ReminderMinutesBeforeStart, 1440); }},
        {"reminder typed", 0,
         [](QWidget* p) { Get<QComboBox>(p, "reminderCombo")->setEditText(QStringLiteral("2 hours 30 minutes")); },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_ReminderMinutesBeforeStart, 150); }},
        {"sound on", 0, [](QWidget* p) { Click(Get<QCheckBox>(p, "soundCheck")); },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_ReminderPlaySound, 1); }},
        {"display as image only", 2, [](QWidget* p) { Click(Get<QRadioButton>(p, "imageOnlyRadio")); },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_DisplayAs, 1); }},
        {"display as text only", 2, [](QWidget* p) { Click(Get<QRadioButton>(p, "textOnlyRadio")); },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_DisplayAs, 2); }},
        {"text style from category", 2, [](QWidget* p) { Click(Get<QRadioButton>(p, "textStyleCategoryRadio")); },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_TextStyleSource, 0); }},
        {"own image", 2, [](QWidget* p) { Click(Get<QRadioButton>(p, "imageStyleIndividualRadio")); },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_ImageStyleSource, 1); }},
        {"block double", 2, [](QWidget* p) { Choose(Get<QComboBox>(p, "blockStyleCombo"), 2); },
         [](const CPlannerAppointment& e) {
             // The last block size is a static value, reset to 0 before every case, so seeing 2
             // proves OK also updated it.
             EXPECT_EQ(e.m_BlockSize, 2);
             EXPECT_EQ(CPlannerAppointment::GetLastBlockSize(), 2);
         }},
        {"force block", 2, [](QWidget* p) { Click(Get<QCheckBox>(p, "forceBlockCheck")); },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_ForceBlock, 1); }},
        {"style <None>", 2, [](QWidget* p) { Choose(Get<QComboBox>(p, "styleCombo"), 0); },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_Style, -1); }},
        {"style 1", 2, [](QWidget* p) { Choose(Get<QComboBox>(p, "styleCombo"), 1); },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_Style, 0); }},
        {"icon cleared", 2,
         [](QWidget* p) {
             // Switches to an individual image first, so the icon field and its chooser act for
             // this event rather than taking the category's image.
             Click(Get<QRadioButton>(p, "imageStyleIndividualRadio"));
             QLineEdit* icon = Get<QLineEdit>(p, "iconEdit");
             icon->selectAll();
             QTest::keyClick(icon, Qt::Key_Delete);
         },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_IconName, ""); }},
        {"icon chosen", 2,
         [](QWidget* p) {
             Click(Get<QRadioButton>(p, "imageStyleIndividualRadio"));
             Click(Get<QPushButton>(p, "iconBrowseButton"));
         },
         [](const CPlannerAppointment& e) { EXPECT_EQ(e.m_IconName, "/icons/star.png"); }},
        {"categories reordered", 3,
         [](QWidget* p) {
             auto* list = Get<QListWidget>(p, "thisEventList");
             // Selects only the second entry, Home; Up moves it to the top, turning Work, Home
             // into Home, Work.
             list->clearSelection();
             list->item(1)->setSelected(true);
             Click(Get<QPushButton>(p, "upButton"));
         },
         [](const CPlannerAppointment& e) {
             EXPECT_EQ(e.m_CategoryList, (std::vector<std::string> {"Home", "Work"}));
         }},
        {"category added", 3,
         [](QWidget* p) {
             auto* available = Get<QListWidget>(p, "availableList");
             // Clears any earlier selection so the Add click moves exactly one category, appended
             // after the two the event already has.
             available->clearSelection();
             available->findItems(QStringLiteral("2027 Trip"), Qt::MatchExactly).first()->setSelected(true);
             Click(Get<QPushButton>(p, "addButton"));
         },
         [](const CPlannerAppointment& e) {
             EXPECT_EQ(e.m_CategoryList, (std::vector<std::string> {"Work", "Home", "2027 Trip"}));
         }},
    };
    // A non-empty icon name is set before the snapshot so the cleared-icon case has something to
    // clear.
    event->m_IconName = "$(IconDir)bell.ico";
    const CPlannerAppointment original(*event);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *event = original;
        // The count of known locations is taken before each case, since only the new location case
        // should grow it by one.
        const int locations = planner.KnownLocations().GetSize();
        // Resets the static block size so only the block case can set it during this run.
        CPlannerAppointment::SetLastBlockSize(0);
        auto sheet = Open(c.page);
        c.act(sheet->Page(c.page));
        Ok(*sheet);
        ASSERT_EQ(sheet->result(), QDialog::Accepted);
        c.check(*event);
        // Every case makes a real change, so OK must also mark the event modified.
        EXPECT_TRUE(event->IsModified());
        if (std::string(c.name) == "new location") {
            EXPECT_EQ(planner.KnownLocations().GetSize(), locations + 1) << "the planner learns the location";
        }
    }
}

TEST_F(EventSheet, VisibilityAndEnablingFollowTheChecks)
{
    auto sheet = Open();
    QWidget* p = sheet->EventPage();
    auto* recurring = Get<QCheckBox>(p, "recurrenceCheck");
    auto* allDay = Get<QCheckBox>(p, "allDayEventCheck");
    auto* reminder = Get<QCheckBox>(p, "reminderCheck");
    auto* sound = Get<QCheckBox>(p, "soundCheck");
    // The four low bits cover all 16 combinations of recurrence, all day, reminder and sound; bit
    // 1 is recurrence, bit 2 all day, bit 4 reminder and bit 8 sound.
    for (int bits = 0; bits < 16; ++bits) {
        const bool r = bits & 1, a = bits & 2, m = bits & 4, s = bits & 8;
        SCOPED_TRACE(testing::Message() << "recurrence " << r << " all day " << a << " reminder " << m << " sound "
                                        << s);
        // All day can only be clicked while it shows.
        recurring->setChecked(false);
        // All day is set while recurrence is off and the check therefore shows; only then is
        // recurrence set as this combination wants.
        allDay->setChecked(a);
        recurring->setChecked(r);
        reminder->setChecked(m);
        sound->setChecked(s);
        dialogtest::Pump();
        // Visibility is judged relative to the sheet, so a control counts as shown whenever the
        // sheet and its page would show it.
        auto shown = [&](const char* name) { return Get<QWidget>(p, name)->isVisibleTo(sheet.get()); };
        auto enabled = [&](const char* name) { return Get<QWidget>(p, name)->isEnabled(); };
        // Recurrence hides all date and time entries; all day hides only the two time lists, so
        // the times show only when both are off.
        EXPECT_EQ(shown("startTimeCombo"), !r && !a);
        EXPECT_EQ(shown("endTimeCombo"), !r && !a);
        EXPECT_EQ(shown("allDayEventCheck"), !r);
        EXPECT_EQ(shown("startDateEdit"), !r);
        EXPECT_EQ(shown("endDateEdit"), !r);
        EXPECT_EQ(shown("startTimeLabel"), !r);
        EXPECT_EQ(shown("endTimeLabel"), !r);
        EXPECT_EQ(shown("recurrenceDescriptionLabel"), r);
        EXPECT_TRUE(shown("recurrenceCheck"));
        EXPECT_EQ(enabled("reminderCombo"), m);
        EXPECT_EQ(enabled("soundCheck"), m);
        // The sound controls need both checks: the sound check itself is enabled only while a
        // reminder is set.
        EXPECT_EQ(enabled("soundEdit"), m && s);
        EXPECT_EQ(enabled("soundBrowseButton"), m && s);
        EXPECT_EQ(enabled("playButton"), m && s);
        if (r) {
            // Measures the gap from the bottom of the separator to the top of the description,
            // which must stay under 20 pixels whenever recurrence is on.
            const int separator = Get<QWidget>(p, "timeSeparator")->geometry().bottom();
            EXPECT_LT(Get<QWidget>(p, "recurrenceDescriptionLabel")->geometry().top() - separator, 20)
                << "the description sits just below the separator";
        }
    }
}

TEST_F(EventSheet, TimeListsHoldTheEventsTimesInPlace)
{
    auto sheet = Open();
    QWidget* p = sheet->EventPage();
    auto* start = Get<QComboBox>(p, "startTimeCombo");
    auto* end = Get<QComboBox>(p, "endTimeCombo");
    // 09:10 is not a quarter-hour slot, so the list holds it between 09:00 and 09:15 rather than
    // replacing either.
    const int at = start->findText(QStringLiteral("09:10"));
    ASSERT_GT(at, 0);
    EXPECT_EQ(start->currentIndex(), at);
    EXPECT_EQ(start->itemText(at - 1), QStringLiteral("09:00"));
    EXPECT_EQ(start->itemText(at + 1), QStringLiteral("09:15"));
    // On the same day the end list starts at the first slot after the start, 09:15, and runs to
    // 23:45.
    EXPECT_EQ(end->itemText(0), QStringLiteral("09:15"));
    EXPECT_EQ(end->currentText(), QStringLiteral("10:30"));
    EXPECT_EQ(end->itemText(end->count() - 1), QStringLiteral("23:45"));

    // Choosing a start rebuilds the end list after its slot.
    Choose(start, start->findText(QStringLiteral("14:00")));
    EXPECT_EQ(end->currentText(), QStringLiteral("10:30")) << "the end time keeps its value, in its place";
    EXPECT_EQ(end->itemText(0), QStringLiteral("10:30"));
    EXPECT_EQ(end->itemText(1), QStringLiteral("14:15"));

    // An event ending on a later day may end at any time of that day.
    Get<QDateEdit>(p, "endDateEdit")->setDate(QDate(2024, 3, 13));
    // Once the end date is a day after the start, the end list begins at 00:00 instead of after
    // the start slot.
    EXPECT_EQ(end->itemText(0), QStringLiteral("00:00"));
}

TEST_F(EventSheet, DatesFollowEachOther)
{
    auto sheet = Open();
    QWidget* p = sheet->EventPage();
    auto* start = Get<QDateEdit>(p, "startDateEdit");
    auto* end = Get<QDateEdit>(p, "endDateEdit");
    // Moving the start past the end drags the end along to 2024-04-02.
    start->setDate(QDate(2024, 4, 2));
    EXPECT_EQ(end->date(), QDate(2024, 4, 2));
    // Moving the end before the start drags the start back to 2024-03-30.
    end->setDate(QDate(2024, 3, 30));
    EXPECT_EQ(start->date(), QDate(2024, 3, 30));
    // Moving the end later leaves the start alone.
    end->setDate(QDate(2024, 4, 5));
    EXPECT_EQ(start->date(), QDate(2024, 3, 30));
}

TEST_F(EventSheet, ATimeThatDoesNotReadIsRefusedAndTheEventKept)
{
    // Two replies, one for each refused time: the typed 25:00 and the 12:75 met on accept.
    CScriptedPrompts prompts({Reply {Answer::Ok, {}}, Reply {Answer::Ok, {}}});
    auto sheet = Open();
    QWidget* p = sheet->EventPage();
    auto* start = Get<QComboBox>(p, "startTimeCombo");
    // Leaving the field with 25:00 raises exactly one prompt and puts back 09:10.
    Type(start, QStringLiteral("25:00"));
    ASSERT_EQ(CPromptService::Instance().Asked().size(), 1u);
    EXPECT_EQ(start->currentText(), QStringLiteral("09:10")) << "the field keeps its value";

    // Typed and OK pressed at once: the sheet stays open, the event is not touched.
    auto* end = Get<QComboBox>(p, "endTimeCombo");
    // The text is set without leaving the field, so no editing-finished signal runs and the bad
    // value reaches accept unread.
    end->lineEdit()->setText(QStringLiteral("12:75"));
    const std::string before = Line(*event);
    // accept is called directly; it reads 12:75, prompts, keeps the sheet open and writes nothing
    // to the event.
    sheet->accept();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(CPromptService::Instance().Asked().size(), 2u);
    EXPECT_EQ(Line(*event), before);
    EXPECT_TRUE(event->m_dateEnd.IsValid());

    // 1215 with no colon reads as 12:15, and OK then stores it on the event's own date.
    Type(end, QStringLiteral("1215"));
    EXPECT_EQ(end->currentText(), QStringLiteral("12:15"));
    Ok(*sheet);
    EXPECT_EQ(event->m_dateEnd, CPlannerTime(2024, 3, 12, 12, 15, 0));
}

TEST_F(EventSheet, ReminderIsResetOnlyWhenTheStartOrReminderChanges)
{
    const CPlannerTime dismissed = event->m_ReminderDismissedUntil;
    const struct
    {
        const char* name;
        std::function<void(QWidget*)> act;
        bool reset;
    } cases[] = {
        {"subject", [](QWidget* p) { Get<QLineEdit>(p, "subjectEdit")->setText(QStringLiteral("X")); }, false},
        {"end date", [](QWidget* p) { Get<QDateEdit>(p, "endDateEdit")->setDate(QDate(2024, 3, 20)); }, false},
        {"start date", [](QWidget* p) { Get<QDateEdit>(p, "startDateEdit")->setDate(QDate(2024, 3, 11)); }, true},
        {"start time", [](QWidget* p) { Choose(Get<QComboBox>(p, "startTimeCombo"), 3); }, true},
        {"all day", [](QWidget* p) { Click(Get<QCheckBox>(p, "allDayEventCheck")); }, true},
        {"lead time", [](QWidget* p) { Choose(Get<QComboBox>(p, "reminderCombo"), 2); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        event->m_ReminderDismissedUntil = dismissed;
        // The time is taken before opening, so a reset value has to fall between it less
        // CPlannerTimeSpan(1.01) and it.
        const CPlannerTime before = CPlannerTime::GetCurrentTime();
        auto sheet = Open();
        c.act(sheet->EventPage());
        Ok(*sheet);
        // Start date, start time, all day and lead time reset the dismissed-until time; subject
        // and end date keep it.
        if (c.reset) {
            // One day before now.
            EXPECT_LT(event->m_ReminderDismissedUntil, before);
            EXPECT_GT(event->m_ReminderDismissedUntil, before - CPlannerTimeSpan(1.01));
        } else {
            EXPECT_EQ(event->m_ReminderDismissedUntil, dismissed);
        }
    }
}

TEST_F(EventSheet, ReminderListShowsLeadTimes)
{
    // With the reminder off the list still has all 24 entries, but shows 0 minutes.
    event->m_ReminderSet = 0;
    auto sheet = Open();
    auto* lead = Get<QComboBox>(sheet->EventPage(), "reminderCombo");
    ASSERT_EQ(lead->count(), 24);
    EXPECT_EQ(lead->currentText(), QStringLiteral("0 minutes")) << "no reminder shows 0 minutes";
    // The reminder check has to be turned on first, since the lead-time list is enabled only while
    // it is checked.
    Click(Get<QCheckBox>(sheet->EventPage(), "reminderCheck"));
    Choose(lead, lead->findText(QStringLiteral("1 hour")));
    Ok(*sheet);
    EXPECT_EQ(event->m_ReminderSet, 1);
    EXPECT_EQ(event->m_ReminderMinutesBeforeStart, 60);
}

TEST_F(EventSheet, SoundChooserAndPlayingAMissingFile)
{
    // The first reply is the sound file chosen without an extension; the second answers the
    // message about the missing file.
    CScriptedPrompts prompts({Reply {Answer::Ok, QStringLiteral("/home/u/sounds/bell")}, Reply {Answer::Ok, {}}});
    event->m_ReminderPlaySound = 1;
    auto sheet = Open();
    QWidget* p = sheet->EventPage();
    // The field shows only the file name of the stored path.
    EXPECT_EQ(Get<QLineEdit>(p, "soundEdit")->text(), QStringLiteral("Chime.wav"));
    Click(Get<QPushButton>(p, "soundBrowseButton"));
    ASSERT_EQ(CPromptService::Instance().Asked().size(), 1u);
    const prompt::Request& asked = CPromptService::Instance().Asked()[0];
    EXPECT_EQ(asked.kind, prompt::Kind::OpenFile);
    // The chooser opens on the event's current sound file and filters for wav files.
    EXPECT_EQ(asked.startPath, QStringLiteral("/nowhere/Chime.wav"));
    EXPECT_TRUE(asked.filter.contains(QStringLiteral("*.wav")));
    // .wav is appended to the chosen name, and the field again shows only the name.
    EXPECT_EQ(Get<QLineEdit>(p, "soundEdit")->text(), QStringLiteral("bell.wav"));

    // The chosen file does not exist: playing it is reported, nothing crashes.
    EXPECT_FALSE(sheet->EventPage()->PlaySound());
    ASSERT_EQ(CPromptService::Instance().Asked().size(), 2u);
    EXPECT_TRUE(CPromptService::Instance().Asked()[1].text.contains(QStringLiteral("bell.wav")));
    Ok(*sheet);
    // OK stores the full path with the appended extension.
    EXPECT_EQ(event->m_ReminderSoundFile, "/home/u/sounds/bell.wav");
}

TEST_F(EventSheet, PlayingTheShippedChimeDoesNotBlock)
{
    // Without a sound device the effect reports its error to the log; the
    // page neither blocks nor asks anything.
    event->m_ReminderPlaySound = 1;
    // A sound file found under the source data directory, unlike the missing file of the previous
    // test.
    event->m_ReminderSoundFile = dialogtest::SourceDataDir() + "Sounds/Chime.wav";
    CScriptedPrompts prompts;
    auto sheet = Open();
    // Playing returns true and asks nothing even when no sound device can be opened.
    EXPECT_TRUE(sheet->EventPage()->PlaySound());
    dialogtest::Pump();
    EXPECT_TRUE(CPromptService::Instance().Asked().empty());
    // Qt loads the sound on a thread of its own; the test ends only once
    // that load has settled, or its unfinished request would stay behind
    // at exit and read as a leak.
    if (auto* effect = sheet->EventPage()->findChild<QSoundEffect*>()) {
        QElapsedTimer waited;
        waited.start();
        while (effect->status() == QSoundEffect::Loading && waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Cancel closes the sheet once the load has settled, leaving the event as it was.
    Cancel(*sheet);
}

TEST_F(EventSheet, CategoriesPageListsAndWarns)
{
    // The event's list holds Work and Home, and opening selects the first of them.
    auto sheet = Open(CEventSheet::kCategoriesPage);
    QWidget* p = sheet->CategoriesPage();
    auto* mine = Get<QListWidget>(p, "thisEventList");
    auto* available = Get<QListWidget>(p, "availableList");
    ASSERT_EQ(mine->count(), 2);
    EXPECT_TRUE(mine->item(0)->isSelected()) << "the first entry is selected on opening";
    // "2027 Trip" sorts before "<None>", which is left out by its name.
    ASSERT_EQ(available->count(), 1);
    EXPECT_EQ(available->item(0)->text(), QStringLiteral("2027 Trip"));
    EXPECT_FALSE(sheet->CategoriesPage()->WarningShown()) << "Work is visible";

    // Selecting in one list clears the other; details need one selection.
    available->item(0)->setSelected(true);
    EXPECT_TRUE(mine->selectedItems().isEmpty());
    // The style list is enabled for a single selection and disabled once both of the event's
    // entries are selected.
    EXPECT_TRUE(Get<QComboBox>(p, "styleCombo")->isEnabled());
    mine->selectAll();
    EXPECT_TRUE(available->selectedItems().isEmpty());
    EXPECT_FALSE(Get<QComboBox>(p, "styleCombo")->isEnabled());

    // Removing every category shows the warning.
    Click(Get<QPushButton>(p, "removeButton"));
    EXPECT_EQ(mine->count(), 0);
    EXPECT_EQ(available->count(), 3);
    EXPECT_TRUE(sheet->CategoriesPage()->WarningShown());
    // Home alone is not shown by the view either.
    available->clearSelection();
    available->findItems(QStringLiteral("Home"), Qt::MatchExactly).first()->setSelected(true);
    Click(Get<QPushButton>(p, "addButton"));
    // The view's layer set shows only Work, so an event with Home alone still draws the warning.
    EXPECT_TRUE(sheet->CategoriesPage()->WarningShown());
    available->clearSelection();
    available->findItems(QStringLiteral("Work"), Qt::MatchExactly).first()->setSelected(true);
    Click(Get<QPushButton>(p, "addButton"));
    EXPECT_FALSE(sheet->CategoriesPage()->WarningShown());

    // Without categories the event shows where the view shows "<None>".
    mine->selectAll();
    Click(Get<QPushButton>(p, "removeButton"));
    ASSERT_EQ(mine->count(), 0);
    // Changes the layer sets of the sheet's own working planner, not the fixture's planner, so
    // that <None> becomes visible too.
    for (CPlannerProfile* set : sheet->State().workPlanner.m_ProfileList)
        set->SetVisible({"Work", "<None>"});
    available->clearSelection();
    // Adding and then removing Home brings the list back to empty through the buttons, now under
    // the changed layer sets.
    available->findItems(QStringLiteral("Home"), Qt::MatchExactly).first()->setSelected(true);
    Click(Get<QPushButton>(p, "addButton"));
    mine->selectAll();
    Click(Get<QPushButton>(p, "removeButton"));
    ASSERT_EQ(mine->count(), 0);
    EXPECT_FALSE(sheet->CategoriesPage()->WarningShown()) << "the view shows events without categories";
    available->clearSelection();
    // Home is added before Work, so the list ends as Home, Work for the move checks below.
    for (const char* name : {"Home", "Work"}) {
        available->findItems(QString::fromLatin1(name), Qt::MatchExactly).first()->setSelected(true);
        Click(Get<QPushButton>(p, "addButton"));
        available->clearSelection();
    }

    // Up on the first and Dn on the last do nothing.
    mine->clearSelection();
    mine->item(0)->setSelected(true);
    // Up on the first entry leaves the order as it was.
    Click(Get<QPushButton>(p, "upButton"));
    EXPECT_EQ(mine->item(0)->text(), QStringLiteral("Home"));
    mine->clearSelection();
    mine->item(1)->setSelected(true);
    // Dn on the last entry is a no-op too; Work stays selected, so the following Up moves it to
    // the top.
    Click(Get<QPushButton>(p, "dnButton"));
    EXPECT_EQ(mine->item(1)->text(), QStringLiteral("Work"));
    Click(Get<QPushButton>(p, "upButton"));
    EXPECT_EQ(mine->item(0)->text(), QStringLiteral("Work"));
    Ok(*sheet);
    // OK writes the final order, Work then Home.
    EXPECT_EQ(event->m_CategoryList, (std::vector<std::string> {"Work", "Home"}));
}

TEST_F(EventSheet, CategoryStyleAndIconEditsReachThePlannerOnlyOnOk)
{
    // Cancel runs first so that Work still has style 2 when checked; the OK round then writes the
    // new style.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        auto sheet = Open(CEventSheet::kCategoriesPage);
        QWidget* p = sheet->CategoriesPage();
        // Combo index 11 maps to style 10, because index 0 is <None>.
        Choose(Get<QComboBox>(p, "styleCombo"), 11); // Work is selected
        ok ? Ok(*sheet) : Cancel(*sheet);
        EXPECT_EQ(Category("Work")->m_nStyle, ok ? 10 : 2);
    }
}

TEST_F(EventSheet, StyleEditsOfTheSheetSurviveItsOk)
{
    // One scripted reply: the font dialog returns Courier at 20 points.
    CScriptedPrompts prompts({Reply {Answer::Ok, QFont(QStringLiteral("Courier"), 20).toString()}});
    auto sheet = Open(CEventSheet::kAppearancePage);
    QWidget* p = sheet->FormatPage();
    // Index 4 is Style 4, which the planner holds at style index 3.
    Choose(Get<QComboBox>(p, "styleCombo"), 4); // Style 4
    Click(Get<QPushButton>(p, "styleEditButton"));
    ASSERT_EQ(CPromptService::Instance().Asked().size(), 1u);
    EXPECT_EQ(CPromptService::Instance().Asked()[0].kind, prompt::Kind::Font);
    // The sample shows the new font at once, while the planner's style still has its old face
    // until OK.
    EXPECT_EQ(Get<CStyleSample>(p, "exampleSample")->SampleFont().pointSize(), 20);
    const CPlannerTheme* theme = planner.GetTheme(planner.CurrentThemeIndex());
    const CThemeFont* before = styleparts::StyleOf(planner, 3);
    ASSERT_NE(before, nullptr);
    EXPECT_NE(before->m_sFace, "Courier") << "nothing reaches the planner before OK";
    Ok(*sheet);
    const CThemeFont* after = styleparts::StyleOf(planner, 3);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->m_sFace, "Courier");
    EXPECT_EQ(after->m_nSize, -300);
    // OK writes into the planner's existing theme object rather than swapping in a new one, and
    // marks it modified.
    EXPECT_EQ(planner.GetTheme(planner.CurrentThemeIndex()), theme) << "the planner keeps its own theme object";
    EXPECT_TRUE(theme->IsModified());
    EXPECT_EQ(event->m_Style, 3);
}

TEST_F(EventSheet, AppearanceExampleFollowsTheChoices)
{
    auto sheet = Open(CEventSheet::kAppearancePage);
    QWidget* p = sheet->FormatPage();
    auto* example = Get<CStyleSample>(p, "exampleSample");
    // An individual text style shows the word Individual with a leading space; the image group
    // starts disabled because the image comes from the category.
    EXPECT_EQ(example->SampleText(), QStringLiteral(" Individual"));
    EXPECT_TRUE(Get<QWidget>(p, "styleGroup")->isEnabled());
    EXPECT_FALSE(Get<QWidget>(p, "imageGroup")->isEnabled()) << "image from the category";

    Click(Get<QRadioButton>(p, "textStyleCategoryRadio"));
    EXPECT_FALSE(Get<QWidget>(p, "styleGroup")->isEnabled());
    // Work is the first category the view shows.
    EXPECT_EQ(example->SampleText(), QStringLiteral(" Work"));
    Choose(Get<QComboBox>(p, "styleCombo"), 0);
    Click(Get<QRadioButton>(p, "textStyleIndividualRadio"));
    // Style <None> with an individual text style leaves the sample without a style of its own.
    EXPECT_FALSE(example->HasStyle()) << "<None> shows the dialog font";
    Click(Get<QRadioButton>(p, "imageOnlyRadio"));
    // Image only shows no sample text.
    EXPECT_TRUE(example->SampleText().isEmpty());
}

TEST_F(EventSheet, HelpOpensTheTopicOfTheShownPage)
{
    std::vector<int> topics;
    help::SetHelpHandler([&](int topic) { topics.push_back(topic); });
    auto sheet = Open();
    for (int page = 0; page < 4; ++page) {
        Show(*sheet, page);
        Click(Get<QPushButton>(sheet.get(), "helpButton"));
    }
    QTest::keyClick(sheet.get(), Qt::Key_F1);
    help::SetHelpHandler(nullptr);
    // One topic per page in tab order, then F1 on the last page shown repeats its topic, 154.
    EXPECT_EQ(topics, (std::vector<int> {158, 160, 179, 154, 154}));
}

TEST_F(EventSheet, EditEventRunsModallyAndRemembersThePage)
{
    // The last page is a static value, so it is reset before this test relies on it.
    CEventSheet::SetLastPage(0);
    // The zero-delay timer fires inside the modal loop that EditEvent starts, finds the sheet as
    // the active modal widget, moves to a page and clicks a button.
    auto press = [](const char* button, int page) {
        QTimer::singleShot(0, [button, page] {
            auto* sheet = qobject_cast<CEventSheet*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            if (page >= 0)
                sheet->Tabs()->setCurrentIndex(page);
            if (QString::fromLatin1(button) == QStringLiteral("okButton"))
                sheet->EventPage()->findChild<QLineEdit*>(QStringLiteral("subjectEdit"))->setText(QStringLiteral("Renamed"));
            QTest::mouseClick(sheet->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        });
    };
    press("cancelButton", CEventSheet::kCategoriesPage);
    // Cancel returns false and leaves the event alone, yet the page shown at Cancel is still
    // remembered.
    EXPECT_FALSE(eventsheet::EditEvent(nullptr, planner, data, *event, CEventSheet::kEventPage));
    EXPECT_EQ(CEventSheet::LastPage(), CEventSheet::kCategoriesPage);
    EXPECT_EQ(event->m_Subject, "Dentist");

    QTimer::singleShot(0, [] {
        auto* sheet = qobject_cast<CEventSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        // Passing -1 to EditEvent opens the remembered page, here Categories.
        EXPECT_EQ(sheet->ActiveIndex(), CEventSheet::kCategoriesPage) << "-1 opens the remembered page";
        sheet->Tabs()->setCurrentIndex(CEventSheet::kEventPage);
        sheet->EventPage()->findChild<QLineEdit*>(QStringLiteral("subjectEdit"))->setText(QStringLiteral("Renamed"));
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    // OK returns true, writes the new subject and remembers the Event page as the last one.
    EXPECT_TRUE(eventsheet::EditEvent(nullptr, planner, data, *event, -1));
    EXPECT_EQ(event->m_Subject, "Renamed");
    EXPECT_EQ(CEventSheet::LastPage(), CEventSheet::kEventPage);
    (void)press;
}

TEST_F(EventSheet, EditEventCopyForCallersThatWriteBackThemselves)
{
    // The document hands over its own copies of the event and the planner.
    CPlannerAppointment copy(*event);
    copy.m_Subject = "Copied";
    QTimer::singleShot(0, [] {
        auto* sheet = qobject_cast<CEventSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Given - Event"));
        sheet->Tabs()->setCurrentIndex(CEventSheet::kCategoriesPage);
        // Selects style index 8, which maps to style 7 for the first category, Work.
        auto* style = sheet->CategoriesPage()->findChild<QComboBox*>(QStringLiteral("styleCombo"));
        style->setCurrentIndex(8);
        emit style->activated(8);
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    // The caption is passed in and replaces the title built from the subject.
    EXPECT_TRUE(eventsheet::EditEventCopy(nullptr, planner, copy, CEventSheet::kEventPage, QStringLiteral("Given - Event")));
    // The category style goes straight to the planner, while the category list is written only to
    // the copy.
    EXPECT_EQ(Category("Work")->m_nStyle, 7);
    EXPECT_EQ(copy.m_CategoryList, (std::vector<std::string> {"Work", "Home"}));
    EXPECT_EQ(event->m_Subject, "Dentist") << "only the copy was edited";
}
