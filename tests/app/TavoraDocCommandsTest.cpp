// The document's commands: backup and its names, restore, import and export,
// Clear ALL Events, reset reminders, holidays, new and edited events, the
// properties sheet and the windows it opens or closes, the database
// monitor, zoom and refresh.
#include "DocTestSupport.h"

#include "app/ProgramDocDialogs.h"
#include "foundation/XFile.h"
#include "planner/HolidayFile.h"

#include <gtest/gtest.h>

#include <QDialog>

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <mutex>
#include <thread>

using namespace doctest;
using prompt::Answer;
using prompt::CPromptService;
using prompt::CScriptedPrompts;
using prompt::Reply;
using Step = CModificationHistoryObject;

namespace {

// Gathers the text of every prompt the prompt service has recorded, in asking order, as
// std::string so a test can compare the whole sequence with one EXPECT_EQ; the tests compare it
// against the prompts asked since their current CScriptedPrompts was made.
std::vector<std::string> AskedTexts()
{
    std::vector<std::string> out;
    for (const auto& r : CPromptService::Instance().Asked())
        out.push_back(r.text.toStdString());
    return out;
}

// A frame whose windows come and go: each window is a view of the document.
struct WindowHost : ScriptedHost
{
    // Makes a RecordingView numbered by its position in windows, so the first window is 0, the
    // next 1, and so on, and registers it with the document. doc must be set before the document
    // asks for a window.
    void OpenViewWindow() override
    {
        windows.push_back(std::make_unique<RecordingView>(static_cast<int>(windows.size())));
        doc->AddView(windows.back().get());
        ++opened;
    }
    // Does not detach the view at once: it is queued and only leaves the document in
    // DispatchMessages, as a real window closes later from the message loop. The RecordingView
    // object stays owned by windows, so the queued pointer stays valid.
    void CloseViewWindow(doc::IDocView* v) override
    {
        closing.push_back(v);
        ++closed;
    }
    // Queued closes are applied before the base host's dispatch, so anything the base dispatch
    // triggers already sees the reduced view list.
    void DispatchMessages() override
    {
        for (doc::IDocView* v : closing)
            doc->RemoveView(v);
        closing.clear();
        ScriptedHost::DispatchMessages();
    }
    // Document the host feeds views to; set by each test right after construction, before SetHost.
    CTavoraDoc* doc = nullptr;
    // Owns every view window ever opened; closed ones are kept here so pointers handed to
    // RemoveView never dangle.
    std::vector<std::unique_ptr<RecordingView>> windows;
    // Views the document asked to close that have not been removed yet.
    std::vector<doc::IDocView*> closing;
    int opened = 0;
    int closed = 0;
};

class TavoraDocCommands : public DocFixture
{
protected:
    // Writes a planner of the given form into the test folder and opens it with no scripted
    // answers. The path is returned so the test can Save to it or Reread it later.
    std::string Open(Form form, const std::string& name = "Plan")
    {
        const std::string path = MakePlanner(form, name);
        CScriptedPrompts prompts;
        EXPECT_TRUE(doc->OnOpenDocument(path));
        return path;
    }
    // Adds an event at a fixed time in the Work category and records it as an ADD step. That makes
    // the document modified and undoable, which most tests use as their "unsaved change".
    CPlannerAppointment* AddEvent(const std::string& subject)
    {
        auto* ev = Event(subject, CPlannerTime(2026, 6, 1, 9, 0, 0), {"Work"});
        doc->GetData().AddEvent(ev);
        doc->RecordChange(ev, &doc->GetData(), Step::ADD);
        return ev;
    }
};

// The planner is named Plan2007 and Bak/Plan2007.tv already exists, yet the two backups come out
// as Bak/Plan1.tv then Bak/Plan2.tv; the existing file is neither reused nor overwritten.
TEST_F(TavoraDocCommands, BackupsTakeTheNextFreeNumberAndLeaveThePlannerAlone)
{
    const std::string path = Open(Form::Separate, "Plan2007");
    ASSERT_TRUE(CXFile::CreateFolderPath(dir + "Bak/"));
    ASSERT_TRUE(testfiles::WriteAll(dir + "Bak/Plan2007.tv", "$Format=1\r\n"));
    // One OK answer for each of the two "backup OK" messages.
    CScriptedPrompts prompts({{Answer::Ok, {}}, {Answer::Ok, {}}});
    ASSERT_TRUE(doc->OnToolsBackup());
    ASSERT_TRUE(doc->OnToolsBackup());
    EXPECT_EQ(AskedTexts(), (std::vector<std::string> {"Planner backup to '" + dir + "Bak/Plan1.tv' OK",
                                                       "Planner backup to '" + dir + "Bak/Plan2.tv' OK"}));
    // The backup holds configuration and events in one file.
    auto backup = Reread(dir + "Bak/Plan1.tv");
    // A backup of a Separate planner is still one combined file: Reread of Plan1.tv finds both the
    // three events and the two views.
    EXPECT_EQ(Subjects(backup->data), (std::vector<std::string> {"Board", "Round", "Match"}));
    EXPECT_EQ(Names(backup->props.m_PlannerList), (std::vector<std::string> {"Year view", "Sport view"}));
    EXPECT_EQ(testfiles::ReadAll(dir + "Bak/Plan2007.tv"), "$Format=1\r\n");
    // After backing up, the document still points at its own config and separate events file and
    // is not switched to the combined form of the backup.
    EXPECT_EQ(doc->GetPlanner().GetConfigPath(), path);
    EXPECT_EQ(doc->GetPlanner().GetEventsFile(), dir + "Plan2007.dat");
    EXPECT_EQ(doc->GetPlanner().m_bCombinedFile, 0);
}

// A Database planner named Plan with no earlier backup is written as Bak/Plan.tv and holds its
// events.
TEST_F(TavoraDocCommands, ADatabasePlannerIsBackedUpAsAPlannerFile)
{
    Open(Form::Database);
    CScriptedPrompts prompts({{Answer::Ok, {}}});
    ASSERT_TRUE(doc->OnToolsBackup());
    EXPECT_EQ(Subjects(Reread(dir + "Bak/Plan.tv")->data), (std::vector<std::string> {"Board", "Round", "Match"}));
}

TEST_F(TavoraDocCommands, BackupWithoutAPlannerOrABackupFolderFails)
{
    {
        // With no planner open, the backup fails before asking anything.
        CScriptedPrompts prompts;
        EXPECT_FALSE(doc->OnToolsBackup());
        EXPECT_TRUE(AskedTexts().empty());
    }
    Open(Form::Combined);
    // "Bak" is a file: no folder can be made there.
    ASSERT_TRUE(testfiles::WriteAll(dir + "Bak", "x"));
    CScriptedPrompts prompts({{Answer::Ok, {}}});
    EXPECT_FALSE(doc->OnToolsBackup());
    EXPECT_EQ(AskedTexts(), (std::vector<std::string> {"Error: Can't create 'Backup' dir for " + dir + "Bak/Plan.tv"}));
}

TEST_F(TavoraDocCommands, RestoreReplacesThePlannerAndCannotBeUndone)
{
    const std::string path = Open(Form::Separate);
    {
        // Backup is taken before Dentist is added and saved, so the backup holds only the three
        // template events.
        CScriptedPrompts prompts({{Answer::Ok, {}}});
        ASSERT_TRUE(doc->OnToolsBackup());
    }
    AddEvent("Dentist");
    ASSERT_TRUE(doc->Save(path));
    // The chooser's reply has no suffix; restore still reads Bak/Plan.tv, and the request is
    // checked below for its start folder and default suffix "tv".
    CScriptedPrompts prompts({{Answer::Ok, QString::fromStdString(dir + "Bak/Plan")}});
    doc->OnToolsRestore();
    ASSERT_EQ(CPromptService::Instance().Asked().size(), 1u);
    // The chooser starts in the backup folder and offers planner files.
    EXPECT_EQ(CPromptService::Instance().Asked()[0].startPath.toStdString(), dir + "Bak/");
    EXPECT_EQ(CPromptService::Instance().Asked()[0].defaultSuffix.toStdString(), "tv");
    // The restored events replace the current ones, Dentist included, and the document is left
    // modified with no undo step; the first hint views receive opens a bulk update.
    EXPECT_EQ(Subjects(doc->GetData()), (std::vector<std::string> {"Board", "Round", "Match"}));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(doc->CanEditUndo());
    EXPECT_EQ(view.hints.front(), doc::HINT_BULK_BEGIN);
    // Saved, the planner's own file holds the restored planner.
    ASSERT_TRUE(doc->Save(path));
    EXPECT_EQ(Subjects(Reread(path)->data), (std::vector<std::string> {"Board", "Round", "Match"}));
}

// Backups and exports are planner files: Import, Restore and Export View
// open on that entry of the chooser's filter.
TEST_F(TavoraDocCommands, PlannerFileChoosersOpenOnPlannerFiles)
{
    Open(Form::Separate);
    // Member-function pointers let one loop drive import, restore and export with identical
    // checks; each is cancelled at its chooser.
    const std::pair<const char*, void (CTavoraDoc::*)()> commands[] = {
        {"import", &CTavoraDoc::OnFileImport},
        {"restore", &CTavoraDoc::OnToolsRestore},
        {"export", &CTavoraDoc::OnFileExportView},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        CScriptedPrompts prompts({{Answer::Cancel, {}}});
        (doc.get()->*command)();
        ASSERT_EQ(CPromptService::Instance().Asked().size(), 1u);
        const prompt::Request& asked = CPromptService::Instance().Asked()[0];
        EXPECT_EQ(asked.selectedFilter.toStdString(), "Import Files (*.tv)");
        // The selected filter must be one of the ";;"-separated entries of the filter string, or
        // the dialog could not preselect it.
        EXPECT_TRUE(asked.filter.split(QStringLiteral(";;")).contains(asked.selectedFilter)) << asked.filter.toStdString();
    }
}

TEST_F(TavoraDocCommands, RestoringADatabaseRebuildsIt)
{
    // Same flow as the Separate restore but for a Database planner: backup first, then add and
    // save Dentist, then restore and save.
    const std::string path = Open(Form::Database);
    {
        CScriptedPrompts prompts({{Answer::Ok, {}}});
        ASSERT_TRUE(doc->OnToolsBackup());
    }
    AddEvent("Dentist");
    ASSERT_TRUE(doc->Save(path));
    CScriptedPrompts prompts({{Answer::Ok, QString::fromStdString(dir + "Bak/Plan.tv")}});
    doc->OnToolsRestore();
    ASSERT_TRUE(doc->Save(path));
    // Every row once, the later event gone.
    EXPECT_EQ(Subjects(Reread(path)->data), (std::vector<std::string> {"Board", "Round", "Match"}));
}

TEST_F(TavoraDocCommands, AFileThatCannotBeReadIsNotImportedAndChangesNothing)
{
    Open(Form::Separate);
    AddEvent("Dentist");
    ASSERT_TRUE(testfiles::WriteAll(dir + "junk.dat", ""));
    ::chmod((dir + "junk.dat").c_str(), 0);
    // Each chosen path fails to import. Two answers are scripted: one for the chooser, one for the
    // error message, which must name the chosen path. Events and undo history stay as they were.
    for (const std::string& chosen : {dir + "missing.tv", dir + "nothing.ini", dir + "Bak"}) {
        CScriptedPrompts prompts({{Answer::Ok, QString::fromStdString(chosen)}, {Answer::Ok, {}}});
        doc->OnFileImport();
        EXPECT_EQ(Subjects(doc->GetData()), (std::vector<std::string> {"Board", "Round", "Match", "Dentist"}));
        EXPECT_TRUE(doc->CanEditUndo()) << chosen;
        ASSERT_EQ(AskedTexts().size(), 2u) << chosen;
        EXPECT_NE(AskedTexts()[1].find(chosen), std::string::npos) << AskedTexts()[1];
    }
}

TEST_F(TavoraDocCommands, ImportOfAPlannerFileMergesItsViewsAndEvents)
{
    // WindowHost is installed before the planner opens, so windows opened for views are counted
    // and registered as document views.
    WindowHost windows;
    windows.doc = doc.get();
    doc->SetHost(&windows);
    Open(Form::Separate);
    // Other is made from the same template as Plan, so its three events match the ones already
    // loaded.
    const std::string other = MakePlanner(Form::Combined, "Other");
    {
        // The other planner: one more view and one more event.
        auto disk = Reread(other);
        // The other planner gains a third view and a fourth event, and its combined file is
        // rewritten.
        disk->props.AddView("Club view");
        disk->data.AddEvent(Event("Party", CPlannerTime(2026, 8, 1, 20, 0, 0), {"Golf"}));
        ASSERT_TRUE(disk->props.SaveConfig());
    }
    CScriptedPrompts prompts({{Answer::Ok, QString::fromStdString(other)}});
    doc->OnFileImport();
    // Imported views are appended after the existing ones in their own order.
    EXPECT_EQ(Names(doc->GetPlanner().m_PlannerList),
              (std::vector<std::string> {"Year view", "Sport view", "Club view"}));
    // Events already there stay once; the new one is added.
    EXPECT_EQ(Subjects(doc->GetData()), (std::vector<std::string> {"Board", "Round", "Match", "Party"}));
    EXPECT_TRUE(doc->IsModified());
    // One window per view: the fixture's view and two more.
    EXPECT_EQ(windows.opened, 2);
    EXPECT_EQ(doc->GetViews().size(), 3u);
    EXPECT_EQ(view.hints.back(), doc::HINT_VIEWS_CHANGED);
}

TEST_F(TavoraDocCommands, ExportWritesTheActiveViewAndLeavesThePlannerAsItWas)
{
    const std::string path = Open(Form::Separate);
    // Makes the Sport view (index 1) the active one, so export writes that view only.
    view.number = 1;
    // The reply has no suffix; the export still appears as Export.tv.
    CScriptedPrompts prompts({{Answer::Ok, QString::fromStdString(dir + "Export")}});
    doc->OnFileExportView();
    ASSERT_TRUE(CXFile::FileExists(dir + "Export.tv"));
    auto exported = Reread(dir + "Export.tv");
    EXPECT_EQ(Names(exported->props.m_PlannerList), (std::vector<std::string> {"Sport view"}));
    // Only the events the view's layer set shows.
    EXPECT_EQ(Subjects(exported->data), (std::vector<std::string> {"Round", "Match"}));
    EXPECT_EQ(doc->GetPlanner().GetConfigPath(), path);
    EXPECT_FALSE(doc->IsModified());
    // The planner's own events file is not written by an export.
    AddEvent("Dentist");
    const std::string events = testfiles::ReadAll(dir + "Plan.dat");
    CScriptedPrompts again({{Answer::Ok, QString::fromStdString(dir + "Export2.tv")}});
    doc->OnFileExportView();
    EXPECT_EQ(testfiles::ReadAll(dir + "Plan.dat"), events);
}

TEST_F(TavoraDocCommands, ClearAllEventsAsksFirstAndCannotBeUndone)
{
    struct Case
    {
        Form form;
        const char* shown;
    } cases[] = {{Form::Separate, "Plan.dat"}, {Form::Combined, "Plan.tv"}, {Form::Database, "Plan.mdb"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(FormName(c.form));
        // Removes the events file left by an earlier case before the next form is opened.
        std::filesystem::remove_all(tmp.Path() / "Plan.dat");
        const std::string path = Open(c.form);
        AddEvent("Dentist");
        {
            // Cancel at the question leaves all four events and the undo history.
            CScriptedPrompts prompts({{Answer::Cancel, {}}});
            doc->OnToolsClearAllEvents();
            EXPECT_EQ(AskedTexts(), (std::vector<std::string> {std::string("Clear ALL Events in '") + c.shown + "' ?"}));
            EXPECT_EQ(CPromptService::Instance().Asked()[0].buttons, prompt::Buttons::OkCancel);
            EXPECT_EQ(Subjects(doc->GetData()).size(), 4u);
            EXPECT_TRUE(doc->CanEditUndo());
        }
        // Cleared so only the hints of the confirmed clear are compared.
        view.hints.clear();
        CScriptedPrompts prompts({{Answer::Ok, {}}});
        doc->OnToolsClearAllEvents();
        EXPECT_TRUE(Subjects(doc->GetData()).empty());
        EXPECT_TRUE(doc->IsModified());
        EXPECT_FALSE(doc->CanEditUndo());
        // A confirmed clear is sent to views as one bulk begin/end pair, not one hint per event.
        EXPECT_EQ(view.hints, (std::vector<int> {doc::HINT_BULK_BEGIN, doc::HINT_BULK_END}));
        ASSERT_TRUE(doc->Save(path));
        EXPECT_TRUE(Subjects(Reread(path)->data).empty());
    }
}

TEST_F(TavoraDocCommands, ResetRemindersCountsAndMarksThePlanner)
{
    Open(Form::Combined);
    // Reminders are set on events 0 and 2 only, so the count reported is 2.
    for (int i : {0, 2})
        doc->GetData().GetEvent(i)->m_ReminderSet = 1;
    CScriptedPrompts prompts({{Answer::Ok, {}}});
    doc->OnToolsResetReminders();
    EXPECT_EQ(AskedTexts(), (std::vector<std::string> {"2 Reminders reset"}));
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(TavoraDocCommands, HolidaysAreAddedOnceThenFail)
{
    Open(Form::Separate);
    // The holiday chooser stub fills the table with one country and one holiday and picks that
    // country.
    dialogs.chooseHolidays = [](CHolidayFile& table, std::string& country) {
        table.m_Countries = {"Testland"};
        table.m_Holidays.Add(new CPublicHoliday("Testland", CPlannerTime(2026, 5, 9), "Founders Day"));
        country = "Testland";
        return true;
    };
    // One OK for the "Holidays Failed" message expected on the second run.
    CScriptedPrompts prompts({{Answer::Ok, {}}});
    // First run adds Founders Day silently and asks views for a redraw.
    doc->OnToolsAddHolidays();
    EXPECT_EQ(Subjects(doc->GetData()).back(), "Founders Day");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view.hints.back(), doc::HINT_REDRAW);
    EXPECT_TRUE(AskedTexts().empty());
    // The same holiday is already present, so nothing is added and the failure is reported.
    doc->OnToolsAddHolidays();
    EXPECT_EQ(AskedTexts(), (std::vector<std::string> {"Holidays Failed"}));
    EXPECT_EQ(Subjects(doc->GetData()).size(), 4u);

    // A holiday already entered by hand only gains the holiday category:
    // still a change to save, and not a failure.
    CPlannerAppointment* founders = doc->GetData().GetEvent(3);
    founders->m_CategoryList.clear();
    // Clearing the modified mark lets the next check show that restoring the category alone marks
    // the document modified again.
    doc->GetHistory().ClearModifiedMark();
    doc->OnToolsAddHolidays();
    EXPECT_EQ(AskedTexts(), (std::vector<std::string> {"Holidays Failed"})) << "no second failure";
    EXPECT_EQ(founders->m_CategoryList, (std::vector<std::string> {"Public Holidays"}));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Subjects(doc->GetData()).size(), 4u);
}

TEST_F(TavoraDocCommands, EditEventRecordsOneStepAndCancelNone)
{
    Open(Form::Separate);
    CPlannerAppointment* board = doc->GetData().GetEvent(0);
    CTavoraDoc* d = doc.get();
    // The sheet stub also records a MODIFY on Round while open; history must still hold exactly
    // one step, the edit of Board.
    dialogs.eventEdits.push_back([d](CPlannerAppointment& ev, CPlannerProperties& planner) {
        // A change another part records while the sheet is open is ignored.
        CPlannerAppointment* round = d->GetData().GetEvent(1);
        d->RecordChange(round, round, Step::MODIFY);
        ev.m_Subject = "Board meeting";
        // Categories may be made in the sheet.
        planner.AddMasterCategory("Meetings", "");
        return true;
    });
    // Page -1 is passed through to the sheet, and the caption is built from the subject plus " -
    // Event".
    EXPECT_TRUE(doc->EditEvent(board, -1));
    EXPECT_EQ(dialogs.captions, (std::vector<std::string> {"Board - Event"}));
    EXPECT_EQ(dialogs.pages, (std::vector<int> {-1}));
    EXPECT_EQ(board->m_Subject, "Board meeting");
    EXPECT_GE(doc->GetPlanner().FindMasterCategory("Meetings"), 0);
    EXPECT_EQ(doc->GetHistory().GetSize(), 1);
    // With no sheet result left queued, the second edit returns false and records nothing.
    EXPECT_FALSE(doc->EditEvent(board, 0));
    EXPECT_EQ(doc->GetHistory().GetSize(), 1);
    doc->OnEditUndo();
    EXPECT_EQ(board->m_Subject, "Board");
    // Undo leaves no nested recording open, so later changes record at depth 0.
    EXPECT_EQ(doc->GetHistory().NestDepth(), 0);
    doc->OnEditRedo();
    EXPECT_EQ(board->m_Subject, "Board meeting");
}

// The event sheet and Search work on the view of the active window (its
// layer set decides the "not visible" warning, its theme the styles).
TEST_F(TavoraDocCommands, TheEventSheetAndSearchSeeTheActiveView)
{
    Open(Form::Separate);
    std::vector<int> seen;
    // Both stubs return false so nothing changes; they only log which view the planner copy has as
    // current.
    auto sheet = [&seen](CPlannerAppointment&, CPlannerProperties& planner) {
        seen.push_back(planner.GetCurrentView());
        return false;
    };
    dialogs.search = [&seen](CPlannerData&, CPlannerProperties& planner) {
        seen.push_back(planner.GetCurrentView());
        return false;
    };
    // For each active view, EditEvent, Search and NewEvent each log one entry, so active 1 then 0
    // gives 1, 1, 1, 0, 0, 0.
    for (const int active : {1, 0}) {
        view.number = active;
        dialogs.eventEdits.push_back(sheet);
        (void)doc->EditEvent(doc->GetData().GetEvent(0));
        doc->OnViewSearch();
        dialogs.eventEdits.push_back(sheet);
        doc->NewEvent(CPlannerTime(2026, 9, 1, 10, 0, 0));
    }
    EXPECT_EQ(seen, (std::vector<int> {1, 1, 1, 0, 0, 0}));
}

// The reminder worker dismisses the event's reminder while the sheet is
// open. OK writes back what the sheet changed and nothing else: a dismissal
// the sheet did not touch survives; a reminder the sheet re-armed wins.
TEST_F(TavoraDocCommands, EditEventKeepsReminderChangesMadeWhileTheSheetIsOpen)
{
    struct Case
    {
        const char* name;
        bool sheetMovesStart;
    };
    // Two cases: the sheet changes only the subject, or it also moves the start and re-arms the
    // reminder.
    for (const Case& c : {Case {"subject only", false}, Case {"start moved", true}}) {
        SCOPED_TRACE(c.name);
        Open(Form::Separate);
        CPlannerAppointment* board = doc->GetData().GetEvent(0);
        board->m_ReminderSet = 1;
        board->m_ReminderMinutesBeforeStart = 15;
        // The reminder is armed at an earlier time before the sheet opens, so both later changes
        // differ from it.
        board->ResetReminder(CPlannerTime(2026, 3, 1, 8, 0, 0));
        const CPlannerTime dismissed(2026, 4, 1, 9, 0, 0);
        const CPlannerTime movedStart(2026, 4, 8, 9, 0, 0);
        const CPlannerTime rearmed(2026, 3, 31, 12, 0, 0);
        CTavoraDoc* d = doc.get();
        dialogs.eventEdits.push_back([&](CPlannerAppointment& ev, CPlannerProperties&) {
            // Takes the data lock as a worker would and dismisses the reminder while the sheet
            // holds its copy; join makes the change land before the sheet's own edits.
            std::thread worker([d, board, dismissed] {
                std::lock_guard<std::recursive_mutex> lock(d->GetData().GetLock());
                board->m_ReminderDismissedUntil = dismissed;
                board->m_bReminderShown = 1;
            });
            worker.join();
            ev.m_Subject = "Board meeting";
            if (c.sheetMovesStart) {
                ev.m_dateStart = movedStart;
                // Re-arming in the sheet is a change the sheet made, so it overrides the worker's
                // dismissal.
                ev.ResetReminder(rearmed);
            }
            return true;
        });
        ASSERT_TRUE(doc->EditEvent(board, 0));
        EXPECT_EQ(board->m_Subject, "Board meeting");
        EXPECT_EQ(board->m_ReminderSet, 1);
        EXPECT_EQ(board->m_ReminderMinutesBeforeStart, 15);
        if (c.sheetMovesStart) {
            EXPECT_EQ(board->m_dateStart, movedStart);
            // ResetReminder sets dismissed-until one CPlannerTimeSpan(1.0) before the time it is
            // given: rearmed, 2026-03-31 12:00, minus that span, and clears the shown flag.
            EXPECT_EQ(board->m_ReminderDismissedUntil, rearmed - CPlannerTimeSpan(1.0));
            EXPECT_EQ(board->m_bReminderShown, 0);
        } else {
            // Board's start from the template, unchanged when the sheet leaves it alone; the
            // worker's dismissal and shown flag survive.
            EXPECT_EQ(board->m_dateStart, CPlannerTime(2026, 4, 1, 9, 0, 0));
            EXPECT_EQ(board->m_ReminderDismissedUntil, dismissed);
            EXPECT_EQ(board->m_bReminderShown, 1);
        }
        EXPECT_TRUE(board->IsModified());
    }
}

TEST_F(TavoraDocCommands, ANewEventInAHiddenCategoryAsksUntilOneIsVisible)
{
    Open(Form::Separate);
    // The Sport view shows Golf and is filtered on Work.
    view.number = 1;
    // Filtering the Sport view on Work makes new events start in Work, a category that view does
    // not show.
    doc->GetPlanner().GetView(1)->m_sQuickViewCategory = "Work";
    auto keep = [](CPlannerAppointment& ev, CPlannerProperties&) {
        EXPECT_EQ(ev.m_CategoryList, (std::vector<std::string> {"Work"}));
        return true;
    };
    // Two sheets keep Work, so the question comes twice; the third sets Golf, which is visible,
    // and the loop stops.
    dialogs.eventEdits = {keep, keep, [](CPlannerAppointment& ev, CPlannerProperties&) {
                              ev.m_CategoryList = {"Golf"};
                              return true;
                          }};
    const std::string question =
        "This appointment does not include a catgory that is currently visible\nDo you want to edit its catgeory list?";
    CScriptedPrompts prompts({{Answer::Yes, {}}, {Answer::Yes, {}}});
    doc->NewEvent(CPlannerTime(2026, 9, 1, 10, 0, 0), CPlannerTime(2026, 9, 3, 10, 0, 0));
    EXPECT_EQ(AskedTexts(), (std::vector<std::string> {question, question}));
    // The first sheet opens on page 0; each Yes reopens it on page 3.
    EXPECT_EQ(dialogs.pages, (std::vector<int> {0, 3, 3}));
    ASSERT_EQ(Subjects(doc->GetData()).back(), "New Event");
    EXPECT_EQ(doc->GetData().GetEvent(3)->m_CategoryList, (std::vector<std::string> {"Golf"}));
    // However many times the sheet reopens, the new event is one history step, and undo removes
    // it.
    EXPECT_EQ(doc->GetHistory().GetSize(), 1);
    doc->OnEditUndo();
    EXPECT_EQ(Subjects(doc->GetData()).size(), 3u);
}

TEST_F(TavoraDocCommands, ANewEventAnsweredNoStaysAndCancelledDoesNotAppear)
{
    Open(Form::Separate);
    view.number = 1;
    doc->GetPlanner().GetView(1)->m_sQuickViewCategory = "Work";
    {
        // Answering No keeps the event with its hidden Work category.
        CScriptedPrompts prompts({{Answer::No, {}}});
        dialogs.eventEdits = {[](CPlannerAppointment&, CPlannerProperties&) { return true; }};
        doc->NewEvent(CPlannerTime(2026, 9, 1, 10, 0, 0));
        EXPECT_EQ(Subjects(doc->GetData()).size(), 4u);
        EXPECT_EQ(doc->GetData().GetEvent(3)->m_CategoryList, (std::vector<std::string> {"Work"}));
    }
    CScriptedPrompts prompts;
    // With no sheet result queued the sheet is cancelled: no event is added and no question is
    // asked.
    dialogs.eventEdits.clear();
    doc->NewEvent(CPlannerTime(2026, 9, 1, 10, 0, 0));
    EXPECT_EQ(Subjects(doc->GetData()).size(), 4u);
    EXPECT_TRUE(AskedTexts().empty());
}

TEST_F(TavoraDocCommands, PropertiesChangingTheViewsOpenAndCloseWindows)
{
    WindowHost windows;
    windows.doc = doc.get();
    doc->SetHost(&windows);
    // Removing the fixture's view lets windows.opened count from zero.
    doc->RemoveView(&view);
    Open(Form::Separate);
    // Three views: three windows from none.
    dialogs.propertiesEdit = [](CPlannerProperties& p) {
        p.AddView("Third view");
        return true;
    };
    ASSERT_TRUE(doc->EditPlannerProperties());
    // Adding a third view opens a window for each of the three views, and the whole sheet edit is
    // one history step.
    EXPECT_EQ(windows.opened, 3);
    ASSERT_EQ(doc->GetViews().size(), 3u);
    EXPECT_EQ(doc->GetHistory().GetSize(), 1);
    // Down to one: two windows close.
    dialogs.propertiesEdit = [](CPlannerProperties& p) {
        // Views are deleted from the highest index down so the lower index is still valid.
        EXPECT_TRUE(p.DeleteView(2));
        EXPECT_TRUE(p.DeleteView(1));
        return true;
    };
    ASSERT_TRUE(doc->EditPlannerProperties());
    // Two windows are asked to close and only one document view remains.
    EXPECT_EQ(windows.closed, 2);
    EXPECT_EQ(doc->GetViews().size(), 1u);
    EXPECT_EQ(Names(doc->GetPlanner().m_PlannerList), (std::vector<std::string> {"Year view"}));
    doc->OnEditUndo();
    EXPECT_EQ(Names(doc->GetPlanner().m_PlannerList),
              (std::vector<std::string> {"Year view", "Sport view", "Third view"}));
    // Undo and redo keep one window per view.
    EXPECT_EQ(doc->GetViews().size(), 3u);
    doc->OnEditRedo();
    EXPECT_EQ(doc->GetViews().size(), 1u);
    doc->OnEditUndo();
    EXPECT_EQ(doc->GetViews().size(), 3u);
    // Cancel changes nothing and records nothing.
    dialogs.propertiesEdit = [](CPlannerProperties& p) {
        // The view added before Cancel is discarded with the sheet's copy, and nothing is
        // recorded.
        p.AddView("Never");
        return false;
    };
    EXPECT_FALSE(doc->EditPlannerProperties());
    EXPECT_EQ(doc->GetHistory().GetSize(), 1);
    EXPECT_EQ(doc->GetPlanner().GetViewCount(), 3);
}

// The properties sheet points the planner at another events file, which is
// read in: the edit cannot be undone (undo would put back the old path with
// the new events, and the next save would write them over the old file).
TEST_F(TavoraDocCommands, ReadingAnotherEventsFileCannotBeUndoneAndLeavesTheOldFileAlone)
{
    const std::string path = Open(Form::Separate);
    {
        // Writes a separate events file holding only Party; the path goes through
        // CXSysVar::EscapeLiteral as the planner stores it.
        CPlannerData other;
        other.AddEvent(Event("Party", CPlannerTime(2026, 8, 1, 20, 0, 0)));
        ASSERT_TRUE(other.Save(CXSysVar::EscapeLiteral(dir + "Other.dat"))) << CXFile::LastError();
    }
    // Dentist is saved into Plan.dat first, so the old file's contents can be checked after the
    // switch.
    AddEvent("Dentist");
    ASSERT_TRUE(doc->Save(path));
    const std::string otherFile = CXSysVar::EscapeLiteral(dir + "Other.dat");
    dialogs.propertiesEdit = [&](CPlannerProperties& p) {
        p.SetEventsFile(otherFile);
        p.AddView("Third view");
        return true;
    };
    CScriptedPrompts prompts;
    ASSERT_TRUE(doc->EditPlannerProperties());
    // Switching the events file reads Other.dat in place of the current events; the edit is left
    // without an undo step.
    EXPECT_EQ(Subjects(doc->GetData()), (std::vector<std::string> {"Party"}));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(doc->CanEditUndo());
    // Undo does nothing here: the third view added in the same sheet stays.
    doc->OnEditUndo();
    EXPECT_EQ(doc->GetPlanner().GetViewCount(), 3);
    ASSERT_TRUE(doc->Save(path));
    // Saving after the switch leaves Plan.dat with the four events it had.
    EXPECT_EQ(Subjects(Reread(dir + "Plan.dat")->data), (std::vector<std::string> {"Board", "Round", "Match", "Dentist"}));
    auto reread = Reread(path);
    // The planner file now refers to Other.dat, so rereading it yields Party and the three views.
    EXPECT_EQ(Subjects(reread->data), (std::vector<std::string> {"Party"}));
    EXPECT_EQ(reread->props.GetViewCount(), 3);
}

TEST_F(TavoraDocCommands, TheDatabaseMonitorReloadsOnceAfterAnotherProgramSaved)
{
    const std::string path = Open(Form::Database);
    // Nothing has changed on disk, so the first check sends no hint.
    doc->MonitorDatabase();
    EXPECT_TRUE(view.hints.empty());
    auto other = Reread(path);
    other->data.AddEvent(Event("Party", CPlannerTime(2026, 8, 1, 20, 0, 0)));
    // A second planner object saves the database as another program would.
    ASSERT_TRUE(other->props.SaveDatabase(std::string()));
    CScriptedPrompts prompts;
    doc->MonitorDatabase();
    EXPECT_EQ(Subjects(doc->GetData()).back(), "Party");
    // One reload with a single redraw hint; the next check finds nothing new.
    EXPECT_EQ(view.hints, (std::vector<int> {doc::HINT_REDRAW}));
    doc->MonitorDatabase();
    EXPECT_EQ(view.hints.size(), 1u);
    // Our own save is no change by another program.
    AddEvent("Dentist");
    // A save by this document is not counted as a change by another program, so no reload follows.
    ASSERT_TRUE(doc->Save(path));
    doc->MonitorDatabase();
    EXPECT_EQ(view.hints.size(), 1u);
}

// Another program saves the database while a sheet is open: the sheet's
// event and planner copy stay valid, the edit is kept, and the reload comes
// once the sheet's change is saved.
TEST_F(TavoraDocCommands, TheDatabaseMonitorWaitsWhileASheetIsOpen)
{
    for (const bool eventSheet : {true, false}) {
        SCOPED_TRACE(eventSheet ? "event sheet" : "properties sheet");
        const std::string path = Open(Form::Database, eventSheet ? "Sheet" : "Props");
        CTavoraDoc* d = doc.get();
        // Simulates another program saving, then runs the monitor from inside the open sheet.
        auto otherSaves = [&] {
            auto other = Reread(path);
            other->data.AddEvent(Event("Party", CPlannerTime(2026, 8, 1, 20, 0, 0)));
            EXPECT_TRUE(other->props.SaveDatabase(std::string()));
            d->MonitorDatabase();
        };
        CScriptedPrompts prompts;
        if (eventSheet) {
            dialogs.eventEdits.push_back([&](CPlannerAppointment& ev, CPlannerProperties&) {
                otherSaves();
                ev.m_Location = "X";
                return true;
            });
            ASSERT_TRUE(doc->EditEvent(doc->GetData().GetEvent(0)));
            EXPECT_EQ(doc->GetData().GetEvent(0)->m_Location, "X");
        } else {
            dialogs.propertiesEdit = [&](CPlannerProperties& p) {
                otherSaves();
                p.AddView("Third view");
                return true;
            };
            ASSERT_TRUE(doc->EditPlannerProperties());
            EXPECT_EQ(doc->GetPlanner().GetViewCount(), 3);
        }
        // The sheet's edit is kept and Party is not loaded: the monitor did not reload under the
        // sheet.
        EXPECT_EQ(Subjects(doc->GetData()), (std::vector<std::string> {"Board", "Round", "Match"}));
        // The edit left the document modified, so the monitor still does not reload before the
        // save.
        doc->MonitorDatabase();
        EXPECT_EQ(Subjects(doc->GetData()).size(), 3u);
        ASSERT_TRUE(doc->Save(path));
        // After saving, the pending change from the other program comes in and the sheet's edit
        // survives.
        doc->MonitorDatabase();
        EXPECT_EQ(Subjects(doc->GetData()), (std::vector<std::string> {"Board", "Round", "Match", "Party"}));
        if (eventSheet)
            EXPECT_EQ(doc->GetData().GetEvent(0)->m_Location, "X");
        else
            EXPECT_EQ(doc->GetPlanner().GetViewCount(), 3);
    }
}

// Dialogs the views open on the document's events (Event Order) are modal:
// the program's host keeps the monitor away while one is open.
TEST_F(TavoraDocCommands, TheDatabaseMonitorWaitsWhileAModalDialogIsOpen)
{
    // The program's own host, not the scripted one, decides whether a modal dialog is open.
    CProgramDocHost programHost;
    doc->SetHost(&programHost);
    const std::string path = Open(Form::Database);
    auto other = Reread(path);
    other->data.AddEvent(Event("Party", CPlannerTime(2026, 8, 1, 20, 0, 0)));
    ASSERT_TRUE(other->props.SaveDatabase(std::string()));
    CScriptedPrompts prompts;
    {
        QDialog dialog;
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        // While an application-modal dialog is shown the monitor leaves the events as they were.
        doc->MonitorDatabase();
        EXPECT_EQ(Subjects(doc->GetData()).size(), 3u);
    }
    // Once the dialog is destroyed at the end of its scope, the next check reloads and Party
    // appears.
    doc->MonitorDatabase();
    EXPECT_EQ(Subjects(doc->GetData()).back(), "Party");
}

TEST_F(TavoraDocCommands, TheDatabaseMonitorNeverDropsUnsavedChanges)
{
    const std::string path = Open(Form::Database);
    AddEvent("Dentist");
    auto other = Reread(path);
    other->data.AddEvent(Event("Party", CPlannerTime(2026, 8, 1, 20, 0, 0)));
    ASSERT_TRUE(other->props.SaveDatabase(std::string()));
    CScriptedPrompts prompts;
    // Dentist is unsaved, so the monitor does not reload and Dentist stays last.
    doc->MonitorDatabase();
    EXPECT_EQ(Subjects(doc->GetData()).back(), "Dentist");
    // Once the changes are saved, the other program's come in.
    ASSERT_TRUE(doc->Save(path));
    doc->MonitorDatabase();
    // After the save, the reload places the other program's Party ahead of Dentist.
    EXPECT_EQ(Subjects(doc->GetData()), (std::vector<std::string> {"Board", "Round", "Match", "Party", "Dentist"}));
}

TEST_F(TavoraDocCommands, ZoomGoesToTheActiveViewAndRefreshAsksBeforeDroppingChanges)
{
    Open(Form::Separate);
    doc->OnZoomIn();
    doc->OnZoomOut();
    // Zoom in and out pass +1 and -1 to the active view, each with a zoom hint.
    EXPECT_EQ(view.zooms, (std::vector<int> {1, -1}));
    EXPECT_EQ(view.hints, (std::vector<int> {doc::HINT_ZOOM, doc::HINT_ZOOM}));
    AddEvent("Dentist");
    {
        // Refresh with unsaved changes asks first; Cancel keeps the four events and the modified
        // state.
        CScriptedPrompts prompts({{Answer::Cancel, {}}});
        doc->OnViewRefresh();
        EXPECT_EQ(Subjects(doc->GetData()).size(), 4u);
        EXPECT_TRUE(doc->IsModified());
    }
    // No discards the changes: the events are reread from disk, the document is clean and views
    // redraw.
    CScriptedPrompts prompts({{Answer::No, {}}});
    doc->OnViewRefresh();
    EXPECT_EQ(Subjects(doc->GetData()).size(), 3u);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(view.hints.back(), doc::HINT_REDRAW);
}

TEST_F(TavoraDocCommands, SearchKeepsTheMonitorAwayAndMarksItsChanges)
{
    const std::string path = Open(Form::Database);
    CTavoraDoc* d = doc.get();
    bool busyInside = false;
    // Inside the search dialog the document reports busy, another program saves, and the monitor
    // is run; the search then edits a location.
    dialogs.search = [&](CPlannerData& events, CPlannerProperties&) {
        busyInside = d->IsBusy();
        // Another program saves meanwhile: no reload under the dialog.
        auto other = Reread(path);
        other->data.AddEvent(Event("Party", CPlannerTime(2026, 8, 1, 20, 0, 0)));
        EXPECT_TRUE(other->props.SaveDatabase(std::string()));
        d->MonitorDatabase();
        events.GetEvent(0)->m_Location = "Found";
        return true;
    };
    CScriptedPrompts prompts;
    doc->OnViewSearch();
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(doc->IsBusy());
    EXPECT_TRUE(doc->IsModified());
    // No reload happened under the dialog, so Party is absent; the search edit marks the document
    // modified and sends one redraw.
    EXPECT_EQ(Subjects(doc->GetData()).size(), 3u);
    EXPECT_EQ(view.hints, (std::vector<int> {doc::HINT_REDRAW}));
}

TEST_F(TavoraDocCommands, CommandIdsReachTheirHandlersAndTheirEnabledRules)
{
    Open(Form::Separate);
    // Save and undo are disabled on a freshly opened, unchanged planner.
    EXPECT_FALSE(doc->IsCommandEnabled(CTavoraDoc::ID_FILE_SAVE));
    EXPECT_FALSE(doc->IsCommandEnabled(CTavoraDoc::ID_EDIT_UNDO));
    AddEvent("Dentist");
    EXPECT_TRUE(doc->IsCommandEnabled(CTavoraDoc::ID_FILE_SAVE));
    EXPECT_TRUE(doc->IsCommandEnabled(CTavoraDoc::ID_EDIT_UNDO));
    // Command ids dispatch to their handlers: undo enables redo, save disables save again.
    EXPECT_TRUE(doc->OnCommand(CTavoraDoc::ID_EDIT_UNDO));
    EXPECT_TRUE(doc->IsCommandEnabled(CTavoraDoc::ID_EDIT_REDO));
    EXPECT_TRUE(doc->OnCommand(CTavoraDoc::ID_FILE_SAVE));
    EXPECT_FALSE(doc->IsCommandEnabled(CTavoraDoc::ID_FILE_SAVE));
    // An id with no handler returns false.
    EXPECT_FALSE(doc->OnCommand(1));
}

} // namespace

namespace {

// The process environment, passed to posix_spawn so the child inherits it.
extern "C" char** environ;

// Runs tavora-cli as the other program; its exit code.
int RunCliProcess(const std::vector<std::string>& args)
{
    // argv[0] is the full path of tavora-cli; the caller's arguments follow.
    std::vector<std::string> store = {std::string(TAVORA_BIN_DIR) + "/tavora-cli"};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // posix_spawn takes non-const char pointers; they point into store, which lives until the call
    // returns.
    for (std::string& a : store)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout and stderr go to /dev/null so its output does not mix with the test log.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A spawn failure returns -1, as does a child that did not exit normally.
    if (rc != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Another process (tavora-cli) changes the database planner: the monitor
// reloads it while it is unmodified and leaves it while it holds changes.
TEST_F(TavoraDocCommands, TheDatabaseMonitorFollowsAnotherProcess)
{
    const std::string path = Open(Form::Database);
    // Subjects before the other process runs, to check that the reload added events.
    const std::vector<std::string> before = Subjects(doc->GetData());
    // tavora-cli adds a country's holidays to the database; exit code 0 is required before the
    // monitor runs.
    ASSERT_EQ(RunCliProcess({"holidays", path, "--country", "France"}), 0);
    CScriptedPrompts prompts;
    // The planner is unmodified, so the monitor reloads: more events, still not modified.
    doc->MonitorDatabase();
    const std::vector<std::string> reloaded = Subjects(doc->GetData());
    EXPECT_GT(reloaded.size(), before.size());
    EXPECT_FALSE(doc->IsModified());

    // Dentist is unsaved, so after the second run the monitor leaves the events as reloaded plus
    // Dentist.
    AddEvent("Dentist");
    ASSERT_EQ(RunCliProcess({"holidays", path, "--country", "Germany"}), 0);
    doc->MonitorDatabase();
    std::vector<std::string> expected = reloaded;
    expected.push_back("Dentist");
    EXPECT_EQ(Subjects(doc->GetData()), expected);
    EXPECT_TRUE(doc->IsModified());
}
