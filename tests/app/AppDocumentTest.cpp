// The program on the real document: the shipped example planner opened
// through the storage worker and the progress window, a change saved from
// the File menu, undo from the Edit menu, and the opening rule's Cancel.
#include "AppFixture.h"
#include "DocTestSupport.h"

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/TavoraDocumentHost.h"
#include "app/TavoraView.h"
#include "planner/Category.h"
#include "planner/PlannerSet.h"
#include "dialogs/DlgAppointment.h"
#include "dialogs/EventSheet.h"
#include "foundation/XFile.h"
#include "planner/PlannerAppointment.h"
#include "reminders/DlgReminders.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <mutex>

#include <gtest/gtest.h>

namespace apptest {
namespace {

// Runs the real application and document host on copies of the shipped example planners in the
// test's temporary folder, so every open and save in these tests goes to the copies and not to the
// source tree.
class AppDocumentTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_folder = m_dir.Str() + "planners/";
        fs::create_directories(m_folder);
        // Family.dat travels with Family.tv because the AutoSave test reads the saved events from
        // it; Business.tv is the second planner the Cancel test switches to.
        for (const char* name : {"Family.tv", "Family.dat", "Business.tv"})
            fs::copy(std::string(TAVORA_SOURCE_DIR) + "/data/Examples/" + name, m_folder + name);
        // The application is built only after the base SetUp has pointed HOME, the XDG folders and
        // the log at the temporary tree.
        m_app = std::make_unique<CTavoraApp>();
        m_app->CreateMainFrame();
        // The default application must expose the real document host; a failed ASSERT here skips
        // the test body, so no test runs with a null m_host.
        m_host = dynamic_cast<CTavoraDocumentHost*>(&m_app->Host());
        ASSERT_NE(m_host, nullptr);
        // With the scripted dialogs, EditEvent runs the functions queued in m_dialogs.eventEdits
        // instead of showing a window; the event-sheet test swaps in the host's own dialogs.
        m_host->Doc().SetDialogs(&m_dialogs);
    }
    void TearDown() override
    {
        // The application goes first, while the log path and the scripted prompts of the base
        // fixture still exist.
        m_app.reset();
        AppTest::TearDown();
    }
    std::string Family() const { return m_folder + "Family.tv"; }
    CTavoraDoc& Doc() { return m_host->Doc(); }
    // The planner's first event whose subject is not empty.
    CPlannerAppointment* FirstEvent()
    {
        // Null slots are skipped; with no event that has a subject the result is nullptr, which
        // the callers that dereference it do not check.
        for (CPlannerAppointment* ev : Doc().GetData().m_Events)
            if (ev != nullptr && !ev->m_Subject.empty())
                return ev;
        return nullptr;
    }
    // The enabled state of a command as its menu shows it when opened.
    bool MenuEnabled(int id)
    {
        QAction* action = m_app->Frame()->Action(id);
        // A missing action records a failure with its id and reports false instead of
        // dereferencing null.
        EXPECT_NE(action, nullptr) << id;
        if (action == nullptr)
            return false;
        // Emitting aboutToShow on each menu that holds the action runs the frame's menu update as
        // if the user opened it, so isEnabled reflects the current document.
        for (QObject* o : action->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(o))
                emit menu->aboutToShow();
        return action->isEnabled();
    }
    // Edits the first event's subject through the document's event sheet.
    void EditSubject(const std::string& subject)
    {
        // The edit is queued before EditEvent so the scripted sheet finds it; returning true
        // accepts the sheet as OK would.
        m_dialogs.eventEdits.push_back([subject](CPlannerAppointment& ev, CPlannerProperties&) {
            ev.m_Subject = subject;
            return true;
        });
        ASSERT_TRUE(Doc().EditEvent(FirstEvent(), 0));
    }

    std::string m_folder;
    std::unique_ptr<CTavoraApp> m_app;
    // Points into m_app, so it is valid only while m_app lives.
    CTavoraDocumentHost* m_host = nullptr;
    doctest::ScriptedDialogs m_dialogs;
};

TEST_F(AppDocumentTest, TheExamplePlannerOpensThroughTheDocument)
{
    ASSERT_TRUE(m_app->OpenDocumentFile(QString::fromStdString(Family())));
    EXPECT_TRUE(m_host->IsOpen());
    EXPECT_FALSE(m_host->IsModified());
    EXPECT_EQ(m_host->PathName(), Family());
    EXPECT_EQ(Doc().GetPathName(), Family());
    EXPECT_FALSE(doctest::Subjects(Doc().GetData()).empty());
    EXPECT_EQ(m_app->Frame()->windowTitle(), QStringLiteral("Family.tv"));
    // The example planner opens at least two views, and the frame shows one title for each view
    // name the host reports.
    EXPECT_GE(m_app->Frame()->ViewTitles().size(), 2);
    EXPECT_EQ(m_app->Frame()->ViewTitles().size(), static_cast<qsizetype>(m_host->ViewNames().size()));
    // Opening puts the file at the head of the recent files list.
    EXPECT_EQ(m_app->RecentFiles().value(0), QString::fromStdString(Family()));
    // Nothing changed yet: nothing to save or undo.
    EXPECT_FALSE(MenuEnabled(cmd::FileSave));
    EXPECT_FALSE(MenuEnabled(cmd::EditUndo));
    // Backup needs only an open planner, unlike Save, which needs a change.
    EXPECT_TRUE(MenuEnabled(cmd::ToolsBackup));
    // A clean open asks no question at all.
    EXPECT_TRUE(Asked().empty());
}

TEST_F(AppDocumentTest, WithoutAPlannerThePlannersCommandsAreOff)
{
    // With no planner opened, each command must exist, carry an object name and an accessible
    // name, and be off when its menu opens.
    for (int id : {cmd::FileSave, cmd::EditUndo, cmd::EditRedo, cmd::ToolsAddHolidays, cmd::ToolsResetReminders,
                   cmd::ToolsClearAllEvents, cmd::ToolsBackup, cmd::ToolsRestore}) {
        QAction* action = m_app->Frame()->Action(id);
        ASSERT_NE(action, nullptr) << id;
        EXPECT_FALSE(action->objectName().isEmpty()) << id;
        EXPECT_FALSE(action->property("accessibleName").toString().isEmpty()) << id;
        EXPECT_FALSE(MenuEnabled(id)) << id;
    }
    // Triggered anyway (a stale shortcut), it does nothing.
    m_app->OnCommand(cmd::ToolsClearAllEvents);
    // No prompt at all shows the stale command did not even reach its confirmation.
    EXPECT_TRUE(Asked().empty());
}

TEST_F(AppDocumentTest, AChangeSavedFromTheFileMenuIsOnDiskAndUndoFromTheEditMenu)
{
    ASSERT_TRUE(m_app->OpenDocumentFile(QString::fromStdString(Family())));
    const std::string original = FirstEvent()->m_Subject;
    EditSubject("Renamed by the test");
    EXPECT_TRUE(m_host->IsModified());
    ASSERT_TRUE(MenuEnabled(cmd::FileSave));
    ASSERT_TRUE(MenuEnabled(cmd::EditUndo));

    // Triggering the action takes the same route as a click in the File menu.
    m_app->Frame()->Action(cmd::FileSave)->trigger();
    EXPECT_FALSE(m_host->IsModified());
    EXPECT_FALSE(MenuEnabled(cmd::FileSave));
    {
        // Fresh data and properties read the file apart from the open document, so the check sees
        // what reached the disk.
        CPlannerData data;
        CPlannerProperties props;
        props.SetSysVar(&m_app->Vars());
        props.SetPlannerData(&data);
        ASSERT_TRUE(props.Read(CXSysVar::EscapeLiteral(Family()))) << CXFile::LastError();
        const auto subjects = doctest::Subjects(data);
        EXPECT_NE(std::find(subjects.begin(), subjects.end(), "Renamed by the test"), subjects.end());
        // This holds only while no other example event shares the original subject.
        EXPECT_EQ(std::find(subjects.begin(), subjects.end(), original), subjects.end());
    }

    // The steps stay after a save: Undo takes the change back and marks the planner modified.
    m_app->Frame()->Action(cmd::EditUndo)->trigger();
    EXPECT_EQ(FirstEvent()->m_Subject, original);
    EXPECT_TRUE(m_host->IsModified());
    EXPECT_TRUE(MenuEnabled(cmd::EditRedo));
    EXPECT_TRUE(Asked().empty());
}

// The program's own event sheet on the document: OK brings the edited
// subject to the live event, and a reminder the reminder worker dismissed
// while the sheet was open stays dismissed.
TEST_F(AppDocumentTest, TheProgramsEventSheetKeepsTheWorkersReminderChange)
{
    ASSERT_TRUE(m_app->OpenDocumentFile(QString::fromStdString(Family())));
    // The host's own dialogs make EditEvent show the real modal event sheet.
    Doc().SetDialogs(&m_host->Dialogs());
    CPlannerAppointment* ev = FirstEvent();
    ASSERT_NE(ev, nullptr);
    const QString caption = QString::fromStdString(ev->m_Subject + " - Event");
    const CPlannerTime dismissed(2026, 12, 14, 9, 30, 0);
    CPlannerData& data = Doc().GetData();
    bool sawSheet = false;
    // A zero-delay timer fires inside EditEvent's modal loop; any other modal dialog is rejected
    // so the test cannot hang, and sawSheet then stays false.
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<CEventSheet*>(QApplication::activeModalWidget());
        if (sheet == nullptr) {
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
            return;
        }
        sawSheet = true;
        EXPECT_EQ(sheet->windowTitle(), caption);
        sheet->EventPage()->findChild<QLineEdit*>(QStringLiteral("subjectEdit"))->setText(QStringLiteral("Sheet"));
        {
            // The minute check dismisses the event's reminder meanwhile.
            const std::lock_guard<std::recursive_mutex> lock(data.GetLock());
            ev->m_ReminderDismissedUntil = dismissed;
            ev->m_bReminderShown = 1;
        }
        // OK ends the modal loop, so EditEvent returns and the checks below run.
        sheet->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    EXPECT_TRUE(Doc().EditEvent(ev, 0));
    ASSERT_TRUE(sawSheet);
    EXPECT_EQ(ev->m_Subject, "Sheet");
    // The worker's reminder change must survive OK, not be overwritten by values the sheet held
    // when it opened.
    EXPECT_EQ(ev->m_ReminderDismissedUntil, dismissed);
    EXPECT_EQ(ev->m_bReminderShown, 1);
    EXPECT_TRUE(m_host->IsModified());
    EXPECT_TRUE(MenuEnabled(cmd::EditUndo));
}

// A due reminder opens the window from the main timer; its Dismiss is one
// undo step of the planner, which is then modified; Ctrl+R closes it.
TEST_F(AppDocumentTest, TheMainTimerOpensTheRemindersWindowWhoseDismissIsUndoable)
{
    ASSERT_TRUE(m_app->OpenDocumentFile(QString::fromStdString(Family())));
    CPlannerAppointment* ev = FirstEvent();
    ASSERT_NE(ev, nullptr);
    // Starting an hour ago with a reminder at the start and a dismissal back in 2000 makes the
    // event due now.
    const CPlannerTime start = CPlannerTime::GetCurrentTime() - CPlannerTimeSpan(0, 1, 0, 0);
    {
        std::lock_guard<std::recursive_mutex> lock(Doc().GetData().GetLock());
        ev->m_IsRecurring = 0;
        ev->m_IsAllDayEvent = 0;
        ev->m_dateStart = start;
        ev->m_dateEnd = start + CPlannerTimeSpan(0, 0, 30, 0);
        ev->m_ReminderSet = 1;
        ev->m_ReminderMinutesBeforeStart = 0;
        ev->m_ReminderPlaySound = 0;
        ev->m_ReminderDismissedUntil = CPlannerTime(2000, 1, 1);
    }
    // The fields were set directly, so the due list is rebuilt before DueCount is read.
    Doc().GetData().RebuildReminders();
    ASSERT_GE(Doc().GetData().DueCount(), 1);
    // The direct edits did not mark the planner, so the modified state checked later comes from
    // Dismiss alone.
    ASSERT_FALSE(m_host->IsModified());

    m_app->OnMainTimerReminders();
    CRemindersWindowHost* reminders = m_app->Reminders();
    ASSERT_NE(reminders, nullptr);
    ASSERT_TRUE(reminders->IsOpen());
    CDlgReminders* window = reminders->Window();
    EXPECT_TRUE(m_app->Frame()->Action(cmd::ViewReminders)->isChecked());
    int row = -1;
    // The row is found by the subject in column 0; with duplicate subjects the last match wins.
    for (int i = 0; i < window->List()->topLevelItemCount(); ++i)
        if (window->List()->topLevelItem(i)->text(0).toStdString() == ev->m_Subject)
            row = i;
    ASSERT_GE(row, 0);
    window->SelectRow(row);
    window->Dismiss();
    // Dismiss writes this date into the event.
    EXPECT_EQ(ev->m_ReminderDismissedUntil, CPlannerTime(4500, 12, 31));
    EXPECT_TRUE(m_host->IsModified());
    EXPECT_TRUE(MenuEnabled(cmd::EditUndo));
    m_app->Frame()->Action(cmd::EditUndo)->trigger();
    EXPECT_EQ(ev->m_ReminderDismissedUntil, CPlannerTime(2000, 1, 1));
    // After one undo nothing is left to undo, so Dismiss was exactly one step.
    EXPECT_FALSE(Doc().GetHistory().CanUndo());

    // Undo may already have closed the window; only an open one is closed through the View
    // command.
    if (reminders->IsOpen()) {
        m_app->Frame()->Action(cmd::ViewReminders)->trigger();
        EXPECT_FALSE(reminders->IsOpen());
        EXPECT_FALSE(m_app->Frame()->Action(cmd::ViewReminders)->isChecked());
    }
    EXPECT_TRUE(Asked().empty());
}

// With AutoSave on, the main timer saves a change once, through the
// document's own save, and leaves nothing pending.
TEST_F(AppDocumentTest, TheMainTimerSavesAChangeOnceWithAutoSaveOn)
{
    ASSERT_TRUE(m_app->OpenDocumentFile(QString::fromStdString(Family())));
    // AutoSave is set after the open, so only the edit below is left for the timer to save.
    m_app->Vars().Set("AutoSave", "1");
    EditSubject("Saved by the timer");
    ASSERT_TRUE(m_host->IsModified());
    // Several ticks with queued events processed between them give the save its chance and let a
    // second save show if it happened.
    for (int i = 0; i < 4; ++i) {
        m_app->Frame()->OnMainTimer();
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(m_host->IsModified());
    EXPECT_FALSE(Doc().IsAutoSavePending());
    // No trailing star in the title once the save is done.
    EXPECT_EQ(m_app->Frame()->windowTitle(), QStringLiteral("Family.tv"));
    // The events live beside the planner file.
    const auto text = testfiles::TryReadAll(m_folder + "Family.dat");
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("Saved by the timer"), std::string::npos);
    EXPECT_TRUE(Asked().empty());
}

TEST_F(AppDocumentTest, CancelInTheSaveOfferKeepsTheDocumentAndItsChange)
{
    ASSERT_TRUE(m_app->OpenDocumentFile(QString::fromStdString(Family())));
    EditSubject("Kept");
    const std::string business = m_folder + "Business.tv";

    // A single Cancel reply answers the save offer that opening another planner raises.
    Answer({{prompt::Answer::Cancel, {}}});
    EXPECT_FALSE(m_app->OpenDocumentFile(QString::fromStdString(business)));
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_EQ(Asked()[0].text, QStringLiteral("Save changes to Family.tv?"));
    EXPECT_EQ(m_host->PathName(), Family());
    EXPECT_TRUE(m_host->IsModified());
    EXPECT_EQ(FirstEvent()->m_Subject, "Kept");
    // The title keeps the star that marks unsaved changes.
    EXPECT_EQ(m_app->Frame()->windowTitle(), QStringLiteral("Family.tv *"));

    // No drops the change and opens the other planner; the file is as it was.
    Answer({{prompt::Answer::No, {}}});
    EXPECT_TRUE(m_app->OpenDocumentFile(QString::fromStdString(business)));
    EXPECT_EQ(m_host->PathName(), business);
    EXPECT_FALSE(m_host->IsModified());
    const std::string shipped = std::string(TAVORA_SOURCE_DIR) + "/data/Examples/Family.tv";
    // Answering No left the copied planner file byte for byte like the shipped one.
    EXPECT_EQ(testfiles::TryReadAll(Family()), testfiles::TryReadAll(shipped));
}

TEST_F(AppDocumentTest, APlannerThatCannotBeReadIsReportedOnceWithFileAndReason)
{
    // The file has a planner extension but holds plain text, so reading it fails.
    const std::string broken = Make("planners/Broken.mdb", "not a database\n");
    EXPECT_FALSE(m_app->OpenDocumentFile(QString::fromStdString(broken)));
    EXPECT_FALSE(m_host->IsOpen());
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_TRUE(Asked()[0].text.contains(QString::fromStdString(broken))) << Asked()[0].text.toStdString();
    // The log line names the file and is followed by the reason.
    EXPECT_NE(Log().find("Error: cannot open '" + broken + "': "), std::string::npos);
}

// Names sort before "<None>" when they start with a digit or punctuation:
// the Quick View menu leaves out "<None>" itself, not the first name.
TEST_F(AppDocumentTest, TheQuickViewMenuOffersEveryCategoryButNone)
{
    // The program's views in a shown frame: the menu's commands go to the active one.
    m_app->Frame()->SetViewFactory(&CTavoraView::Create);
    m_app->Frame()->show();
    ASSERT_TRUE(m_app->OpenDocumentFile(QString::fromStdString(Family())));
    CPlannerProperties& planner = Doc().GetPlanner();
    const int bills = planner.FindMasterCategory("Bills");
    ASSERT_GE(bills, 0);
    // "2026 Goals" starts with '2', which sorts before '<', so after EnsureNoneCategory it takes
    // index 0 and "<None>" follows it.
    planner.m_MasterCategories.GetAt(bills)->m_sName = "2026 Goals";
    planner.EnsureNoneCategory();
    ASSERT_EQ(planner.MasterCategoryName(0), "2026 Goals");

    QMenu* menu = m_app->Frame()->DynamicMenu(frame::DynamicMenu::QuickView);
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    // Only actions whose command id falls in the Quick View range are category entries; other
    // items of the menu are ignored.
    const frame::CRange range = frame::RangeOf(frame::DynamicMenu::QuickView);
    std::vector<QAction*> entries;
    std::vector<std::string> names;
    for (QAction* a : menu->actions())
        if (range.Holds(a->property(CMainFrame::kCommandProperty).toInt())) {
            entries.push_back(a);
            names.push_back(a->text().toStdString());
        }
    std::vector<std::string> expected;
    // The entries must follow the master list order with "<None>" alone left out.
    for (int i = 0; i < planner.m_MasterCategories.GetSize(); ++i)
        if (planner.MasterCategoryName(i) != "<None>")
            expected.push_back(planner.MasterCategoryName(i));
    EXPECT_EQ(names, expected);
    ASSERT_FALSE(entries.empty());

    auto* view = dynamic_cast<CTavoraView*>(m_app->Frame()->ActiveView());
    ASSERT_NE(view, nullptr);
    // The first entry must set the active view's quick view category to the first name.
    entries.front()->trigger();
    ASSERT_NE(view->ViewRecord(), nullptr);
    EXPECT_EQ(view->ViewRecord()->m_sQuickViewCategory, "2026 Goals");
}

} // namespace
} // namespace apptest
