// The calendar import from the document's side: the wizard and the
// transfer window, the read on the events data's worker, the merge by the
// main timer, Abort at any moment, failed reads, and the remembered file.
#include "DocTestSupport.h"

#include "app/DlgImportWizard.h"
#include "app/DlgOutlookTransfer.h"
#include "app/ProgramDocDialogs.h"
#include "foundation/XSysVar.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace doctest;
using prompt::Answer;
using prompt::CPromptService;
using prompt::CScriptedPrompts;
using Step = CModificationHistoryObject;

namespace {

// Builds iCalendar text with CRLF line ends. Each pair becomes one VEVENT with a UID counting up
// from 1@test (two pairs give 1@test and 2@test), a fixed DTSTAMP, the given DTSTART unchanged and
// a one-hour DURATION.
std::string Calendar(const std::vector<std::pair<std::string, std::string>>& events)
{
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Import//EN\r\n";
    int uid = 0;
    for (const auto& [subject, start] : events)
        text += "BEGIN:VEVENT\r\nUID:" + std::to_string(++uid) +
                "@test\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + start + "\r\nDURATION:PT1H\r\nSUMMARY:" + subject +
                "\r\nEND:VEVENT\r\n";
    return text + "END:VCALENDAR\r\n";
}

// The worker's busy flag clears on its own thread: wait for it as the
// transfer window's timer would.
void WaitUntilIdle(const std::function<bool()>& busy)
{
    // Polls every millisecond with no time limit, so a worker that never clears its flag hangs the
    // test rather than failing it.
    while (busy())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class ImportWizard : public DocFixture
{
protected:
    // Swaps the fixture's ScriptedDialogs for CProgramDocDialogs, so the real wizard and transfer
    // window are built. Both are run through m_fnRunDialog instead of being shown.
    void SetUp() override
    {
        DocFixture::SetUp();
        doc->SetDialogs(&programDialogs);
        // For the wizard, the file it first offered is kept, and an empty chosenFile means
        // Rejected. For the transfer window, each run is counted; unless onTransfer takes over,
        // the code waits for the worker, calls Poll once and returns the result Poll set. Any
        // other dialog is rejected.
        programDialogs.m_fnRunDialog = [this](QDialog& dialog) {
            if (auto* wizard = qobject_cast<CDlgImportWizard*>(&dialog)) {
                shownFile = wizard->GetFile();
                if (chosenFile.empty())
                    return int(QDialog::Rejected);
                wizard->SetFile(chosenFile);
                wizard->SetMode(chosenMode);
                return int(QDialog::Accepted);
            }
            if (auto* transfer = qobject_cast<CDlgOutlookTransfer*>(&dialog)) {
                ++transfers;
                if (onTransfer)
                    return onTransfer(*transfer);
                WaitUntilIdle([transfer] { return transfer->IsBusy(); });
                transfer->Poll();
                return transfer->result();
            }
            return int(QDialog::Rejected);
        };
    }

    // Prompts raised while opening go to a scripted service that lives only for this call.
    void Open()
    {
        CScriptedPrompts prompts;
        ASSERT_TRUE(doc->OnOpenDocument(MakePlanner(Form::Combined)));
    }

    std::string WriteCalendar(const std::string& name, const std::vector<std::pair<std::string, std::string>>& events)
    {
        const std::string path = dir + name;
        EXPECT_TRUE(testfiles::WriteAll(path, Calendar(events)));
        return path;
    }

    // The command as the user runs it, then the main timer's tick.
    bool Import(const std::string& file, int mode)
    {
        // The result is MergeFinishedImport's, so true means the first tick after the command
        // found a finished read to merge. Mode 0 is replace all and 1 is synchronise, as the
        // wizard's buttons are ordered.
        chosenFile = file;
        chosenMode = mode;
        doc->OnToolsImportOutlook();
        return doc->MergeFinishedImport();
    }

    CProgramDocDialogs programDialogs;
    std::string chosenFile;
    // Mode 1, synchronise, is the mode the wizard preselects.
    int chosenMode = 1;
    std::string shownFile;
    int transfers = 0;
    std::function<int(CDlgOutlookTransfer&)> onTransfer;
};

// The subjects MakePlanner writes, in order. A planner equal to this has lost and gained nothing.
const std::vector<std::string> kPlanner = {"Board", "Round", "Match"};

// Mode 1 appends the two calendar events after the three existing ones, giving five. A second run
// of the same file adds nothing, although its transfer window still ran, and neither run raises a
// prompt.
TEST_F(ImportWizard, SynchroniseAddsEachEventOnceAndMarksOutlook)
{
    Open();
    const std::string ics = WriteCalendar("cal.ics", {{"Dentist", "20260501T090000"}, {"Review", "20260502T140000"}});
    CScriptedPrompts prompts;
    ASSERT_TRUE(Import(ics, 1));
    EXPECT_EQ(Subjects(doc->GetData()), (std::vector<std::string> {"Board", "Round", "Match", "Dentist", "Review"}));
    // The merge also adds a master category of its own for imported events, found at a
    // non-negative index.
    EXPECT_GE(doc->GetPlanner().FindMasterCategory("Outlook"), 0);
    EXPECT_TRUE(doc->IsModified());
    // The view's last hint ends the batch of updates the merge sent.
    EXPECT_EQ(view.hints.back(), doc::HINT_BULK_END);

    // The second time every event is a duplicate.
    ASSERT_TRUE(Import(ics, 1));
    EXPECT_EQ(Subjects(doc->GetData()).size(), 5u);
    EXPECT_EQ(transfers, 2);
    EXPECT_TRUE(CPromptService::Instance().Asked().empty());
}

// Mode 0 removes the three planner events, so only the calendar's three remain, in file order.
TEST_F(ImportWizard, ReplaceAllLeavesExactlyTheCalendarsEvents)
{
    Open();
    const std::string ics = WriteCalendar(
        "cal.ics", {{"One", "20260501T090000"}, {"Two", "20260502T090000"}, {"Three", "20260503T090000"}});
    CScriptedPrompts prompts;
    ASSERT_TRUE(Import(ics, 0));
    EXPECT_EQ(Subjects(doc->GetData()), (std::vector<std::string> {"One", "Two", "Three"}));
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ImportWizard, AFailedReadKeepsEveryEventAndNamesTheFile)
{
    // Covers three failed reads: a path with nothing there, a calendar cut off before its END
    // lines, and a path that is a folder. The trailing slash only marks the third case; the folder
    // is created and the slash dropped, so the import is pointed at the folder itself.
    struct Case
    {
        const char* name;
        const char* content; // null: no file at all
    } cases[] = {{"missing.ics", nullptr}, {"broken.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:Half"},
                 {"folder.ics/", nullptr}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir + c.name;
        if (c.content != nullptr) {
            ASSERT_TRUE(testfiles::WriteAll(path, c.content));
        }
        if (path.back() == '/') {
            ASSERT_TRUE(std::filesystem::create_directories(path));
            path.pop_back();
        }
        // Queues one Ok answer for the single error prompt expected. That prompt must contain the
        // full path and carry the error icon.
        CScriptedPrompts prompts({{Answer::Ok, {}}});
        EXPECT_FALSE(Import(path, 0));
        EXPECT_EQ(Subjects(doc->GetData()), kPlanner);
        EXPECT_FALSE(doc->IsModified());
        ASSERT_EQ(CPromptService::Instance().Asked().size(), 1u);
        EXPECT_NE(CPromptService::Instance().Asked()[0].text.toStdString().find(path), std::string::npos)
            << CPromptService::Instance().Asked()[0].text.toStdString();
        EXPECT_EQ(CPromptService::Instance().Asked()[0].icon, prompt::Icon::Error);
        // IsImportDone stays false after a failure, so a later timer tick has nothing to merge.
        EXPECT_FALSE(doc->GetData().IsImportDone());
    }
}

// A reader that holds the worker until the test lets it go.
struct Gate
{
    std::mutex m;
    std::condition_variable cv;
    bool entered = false;
    bool open = false;
    // Called on the worker. It flags entry, wakes WaitEntered, then blocks until Open. The
    // predicate forms of wait cover spurious wakeups and a notify that came before the waiter, so
    // Enter, WaitEntered and Open may happen in any order.
    void Enter()
    {
        std::unique_lock<std::mutex> lock(m);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [this] { return open; });
    }
    void WaitEntered()
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [this] { return entered; });
    }
    // open is never reset, so any later Enter on this gate passes straight through.
    void Open()
    {
        std::lock_guard<std::mutex> lock(m);
        open = true;
        cv.notify_all();
    }
};

// Runs twice in one fixture. In the first pass Abort comes while the gated reader is still inside;
// in the second, after the worker finished. A change recorded beforehand gives the undo history
// something that must survive.
TEST_F(ImportWizard, AbortAtAnyMomentLeavesThePlannerAndItsHistory)
{
    enum class When { DuringTheRead, AfterTheRead };
    for (When when : {When::DuringTheRead, When::AfterTheRead}) {
        SCOPED_TRACE(when == When::DuringTheRead ? "during" : "after");
        // MakePlanner rewrites Plan.tv on each pass, so the second pass starts from a freshly
        // opened planner.
        Open();
        auto* ev = Event("Kept step", CPlannerTime(2026, 6, 1, 9, 0, 0));
        doc->GetData().AddEvent(ev);
        doc->RecordChange(ev, &doc->GetData(), Step::ADD);
        const std::vector<std::string> before = Subjects(doc->GetData());

        Gate gate;
        const bool gated = when == When::DuringTheRead;
        // The reader replaces file parsing: it ignores the path, adds one event and reports
        // success, so any name works. When gated, it first blocks in Gate::Enter.
        doc->GetData().SetCalendarReader([&gate, gated](const std::string&, CTypedPtrArray<CPlannerAppointment>& into,
                                                        const std::atomic<int>&, std::string&) {
            if (gated)
                gate.Enter();
            into.Add(Event("Imported", CPlannerTime(2026, 5, 1, 9, 0, 0)));
            return true;
        });
        // Clicking Abort must stop the animation, checked through the progress bar's maximum. The
        // window's result is what the document sees.
        onTransfer = [&](CDlgOutlookTransfer& transfer) {
            if (gated)
                gate.WaitEntered();
            else
                WaitUntilIdle([&transfer] { return transfer.IsBusy(); });
            transfer.AbortButton()->click();
            EXPECT_EQ(transfer.Animation()->maximum(), 1) << "the animation stops";
            return transfer.result();
        };
        CScriptedPrompts prompts;
        EXPECT_FALSE(Import("any.ics", 0));
        // The gate is released only after the import returned. The test then waits for the
        // worker's busy flag, so the checks below see the final state.
        gate.Open();
        WaitUntilIdle([this] { return doc->GetData().IsImportBusy(); });
        // The next ticks of the main timer find nothing to merge.
        EXPECT_FALSE(doc->MergeFinishedImport());
        EXPECT_FALSE(doc->GetData().IsImportDone());
        EXPECT_EQ(Subjects(doc->GetData()), before);
        EXPECT_TRUE(doc->CanEditUndo()) << "an aborted import keeps the history";
        EXPECT_TRUE(CPromptService::Instance().Asked().empty());
        // No batch of updates ended, so nothing was merged.
        EXPECT_NE(view.hints.back(), doc::HINT_BULK_END);
        onTransfer = nullptr;
    }
}

// Stops after the command with the read finished but not merged, then opens another planner in the
// same document. The next tick must drop the pending read instead of adding its event to the new
// planner.
TEST_F(ImportWizard, AReadNotMergedYetDoesNotLandInTheNextPlanner)
{
    Open();
    const std::string ics = WriteCalendar("cal.ics", {{"Dentist", "20260501T090000"}});
    chosenFile = ics;
    chosenMode = 0;
    doc->OnToolsImportOutlook();
    ASSERT_TRUE(doc->GetData().IsImportDone());
    // Another planner opens before the main timer ticks.
    {
        CScriptedPrompts prompts;
        ASSERT_TRUE(doc->OnOpenDocument(MakePlanner(Form::Separate, "Other")));
    }
    EXPECT_FALSE(doc->MergeFinishedImport());
    EXPECT_EQ(Subjects(doc->GetData()), kPlanner);
    EXPECT_FALSE(doc->IsModified());
}

// A replace-all merge clears the undo history. Undo afterwards does nothing, and the calendar's
// single event is all that is left.
TEST_F(ImportWizard, AMergedImportCannotBeUndoneAndEndsEarlierSteps)
{
    Open();
    auto* ev = Event("Earlier", CPlannerTime(2026, 6, 1, 9, 0, 0));
    doc->GetData().AddEvent(ev);
    doc->RecordChange(ev, &doc->GetData(), Step::ADD);
    ASSERT_TRUE(doc->CanEditUndo());
    const std::string ics = WriteCalendar("cal.ics", {{"Dentist", "20260501T090000"}});
    CScriptedPrompts prompts;
    ASSERT_TRUE(Import(ics, 0));
    // The steps would act on events replace-all deleted.
    EXPECT_FALSE(doc->CanEditUndo());
    doc->OnEditUndo();
    EXPECT_EQ(Subjects(doc->GetData()), (std::vector<std::string> {"Dentist"}));
}

// The wizard opens with the file stored under kCalendarFileSetting, and a successful import stores
// the chosen file there. The second run is cancelled in the wizard: it showed the stored file, the
// setting is unchanged and the transfer window never opened, so transfers stays at one.
TEST_F(ImportWizard, TheCalendarFileIsRememberedInTheSetting)
{
    Open();
    const std::string ics = WriteCalendar("cal.ics", {{"Dentist", "20260501T090000"}});
    vars.Set(CTavoraDoc::kCalendarFileSetting, dir + "old.ics");
    CScriptedPrompts prompts;
    ASSERT_TRUE(Import(ics, 1));
    EXPECT_EQ(shownFile, dir + "old.ics");
    EXPECT_EQ(vars.GetValueTop(CTavoraDoc::kCalendarFileSetting, false), ics);
    // The wizard cancelled: nothing read, the setting unchanged.
    chosenFile.clear();
    doc->OnToolsImportOutlook();
    EXPECT_EQ(shownFile, ics);
    EXPECT_EQ(vars.GetValueTop(CTavoraDoc::kCalendarFileSetting, false), ics);
    EXPECT_EQ(transfers, 1);
}

TEST(ImportWizardDialog, NextNeedsAFileAndSynchroniseIsPreselected)
{
    // Next stays off until the file box holds something other than blanks.
    CDlgImportWizard wizard("");
    wizard.show();
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Tavora: Import from Outlook Wizard"));
    QAbstractButton* next = wizard.button(QWizard::NextButton);
    EXPECT_FALSE(next->isEnabled());
    wizard.FileEdit()->setText(QStringLiteral("   "));
    EXPECT_FALSE(next->isEnabled());

    // "..." asks the prompt service with the calendar filter.
    {
        // The chooser goes through the prompt service. The answer's text becomes the file, and the
        // filter handed over is the pipe-separated list converted by prompt::QtFilter.
        CScriptedPrompts prompts({{Answer::Ok, QStringLiteral("/tmp/picked.ics")}});
        wizard.BrowseButton()->click();
        ASSERT_EQ(CPromptService::Instance().Asked().size(), 1u);
        EXPECT_EQ(CPromptService::Instance().Asked()[0].kind, prompt::Kind::OpenFile);
        EXPECT_EQ(CPromptService::Instance().Asked()[0].filter,
                  prompt::QtFilter(QStringLiteral("Calendar Files (*.ics)|*.ics|All Files (*.*)|*.*||")));
    }
    EXPECT_EQ(wizard.GetFile(), "/tmp/picked.ics");
    EXPECT_TRUE(next->isEnabled());
    {
        CScriptedPrompts prompts({{Answer::Cancel, {}}});
        wizard.BrowseButton()->click();
    }
    EXPECT_EQ(wizard.GetFile(), "/tmp/picked.ics") << "a cancelled chooser keeps the file";

    // On the mode page, the first two mode buttons are visible with the replace-all and
    // synchronise texts, mode 1 is preselected, the third button is hidden and Finish is visible.
    wizard.next();
    EXPECT_EQ(wizard.currentId(), CDlgImportWizard::PAGE_TRANSFER_MODE);
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Tavora: Import from Outlook Wizard"));
    EXPECT_EQ(wizard.GetMode(), 1);
    EXPECT_TRUE(wizard.ModeButton(0)->isVisible());
    EXPECT_EQ(wizard.ModeButton(0)->text(), QStringLiteral("Replace all (current Tavora events data will be lost)"));
    EXPECT_EQ(wizard.ModeButton(1)->text(),
              QStringLiteral("Synchronise (add to existing events ignoring duplicates)"));
    EXPECT_FALSE(wizard.ModeButton(2)->isVisible());
    EXPECT_TRUE(wizard.button(QWizard::FinishButton)->isVisible());
    wizard.close();
}

// Poll decides from the busy callback alone: while it returns true the window is not accepted, and
// once it returns false the next Poll sets Accepted.
TEST(ImportWizardDialog, TheTransferWindowClosesWhenTheWorkerIsDone)
{
    std::atomic<bool> busy {true};
    CDlgOutlookTransfer transfer([&busy] { return busy.load(); });
    EXPECT_EQ(transfer.objectName(), QStringLiteral("DlgOutlookTransfer"));
    EXPECT_EQ(transfer.windowTitle(), QStringLiteral("Transfer in Progress"));
    EXPECT_FALSE(transfer.AbortButton()->accessibleName().isEmpty());
    transfer.Poll();
    EXPECT_FALSE(transfer.isHidden() && transfer.result() == QDialog::Accepted);
    busy = false;
    transfer.Poll();
    EXPECT_EQ(transfer.result(), QDialog::Accepted);

    // Run modally, its own timer closes it once the worker is done, even
    // when that happened before the window came up.
    for (bool doneBefore : {true, false}) {
        SCOPED_TRACE(doneBefore ? "done before" : "done while shown");
        std::atomic<bool> working {!doneBefore};
        CDlgOutlookTransfer modal([&working] { return working.load(); });
        std::thread worker;
        if (!doneBefore)
            worker = std::thread([&working] { working = false; });
        EXPECT_EQ(modal.exec(), QDialog::Accepted);
        if (worker.joinable())
            worker.join();
    }
}

} // namespace
