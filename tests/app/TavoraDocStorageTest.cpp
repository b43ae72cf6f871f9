// The document's loads and saves through its storage worker: every planner
// form, the modified mark, failed saves, changes made while a save runs,
// and the database rows a save must not repeat.
#include "DocTestSupport.h"

#include "foundation/XFile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

using namespace doctest;
using prompt::Answer;
using prompt::CPromptService;
using prompt::CScriptedPrompts;
using Step = CModificationHistoryObject;

namespace {

// A change to the first event, recorded as the editors do.
void Relocate(CTavoraDoc& doc, int index, const std::string& location)
{
    CPlannerAppointment* ev = doc.GetData().GetEvent(index);
    std::unique_ptr<CFileObject> before(ev->Clone());
    {
        std::lock_guard<std::recursive_mutex> lock(doc.GetData().GetLock());
        ev->m_Location = location;
        ev->SetModified();
    }
    doc.RecordChange(before.get(), ev, Step::MODIFY);
}

CPlannerAppointment* AddEvent(CTavoraDoc& doc, const std::string& subject)
{
    auto* ev = Event(subject, CPlannerTime(2026, 6, 1, 9, 0, 0), {"Work"});
    {
        std::lock_guard<std::recursive_mutex> lock(doc.GetData().GetLock());
        doc.GetData().AddEvent(ev);
    }
    doc.RecordChange(ev, &doc.GetData(), Step::ADD);
    return ev;
}

std::vector<std::string> Locations(const CPlannerData& data)
{
    std::vector<std::string> out;
    for (const CPlannerAppointment* ev : data.m_Events)
        if (ev != nullptr && !ev->IsDeleted())
            out.push_back(ev->m_Location);
    return out;
}

class TavoraDocStorage : public DocFixture, public ::testing::WithParamInterface<Form>
{
};

TEST_P(TavoraDocStorage, OpensChangesSavesAndReadsBackEachForm)
{
    CScriptedPrompts prompts;
    const std::string path = MakePlanner(GetParam());
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(Subjects(doc->GetData()), (std::vector<std::string> {"Board", "Round", "Match"}));
    EXPECT_EQ(Names(doc->GetPlanner().m_PlannerList), (std::vector<std::string> {"Year view", "Sport view"}));
    EXPECT_EQ(doc->GetData().m_PublicHolidays.GetSize(), 1);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(progress.titles, (std::vector<std::string> {"Loading Data: " + CStringParser(path).GetFileNameWithExt()}));
    EXPECT_EQ(progress.texts, (std::vector<std::string> {"Please wait for loading to complete....."}));

    Relocate(*doc, 0, "Head office");
    AddEvent(*doc, "Dentist");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->CanFileSave());
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->CanFileSave());
    // Undo still works after a save, and makes the planner modified again.
    EXPECT_TRUE(doc->CanEditUndo());
    // An existing file is saved without a progress window.
    EXPECT_EQ(progress.titles.size(), 1u);

    auto disk = Reread(path);
    EXPECT_EQ(Subjects(disk->data), (std::vector<std::string> {"Board", "Round", "Match", "Dentist"}));
    EXPECT_EQ(Locations(disk->data)[0], "Head office");
    EXPECT_EQ(disk->data.m_PublicHolidays.GetSize(), 1);
    EXPECT_EQ(Names(disk->props.m_PlannerList), (std::vector<std::string> {"Year view", "Sport view"}));

    doc->OnEditUndo();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(CPromptService::Instance().Asked().size(), 0u);
}

TEST_P(TavoraDocStorage, SavingTwiceWritesEachEventOnce)
{
    CScriptedPrompts prompts;
    const std::string path = MakePlanner(GetParam());
    ASSERT_TRUE(doc->OnOpenDocument(path));
    AddEvent(*doc, "Dentist");
    ASSERT_TRUE(doc->Save(path));
    Relocate(*doc, 3, "Town");
    ASSERT_TRUE(doc->Save(path));
    // The event removed after the second save is gone from the file too.
    CPlannerAppointment* round = doc->GetData().GetEvent(1);
    doc->RecordChange(round, &doc->GetData(), Step::REMOVE);
    ASSERT_TRUE(doc->GetData().DeleteEvent(round));
    ASSERT_TRUE(doc->Save(path));
    auto disk = Reread(path);
    EXPECT_EQ(Subjects(disk->data), (std::vector<std::string> {"Board", "Match", "Dentist"}));
    EXPECT_EQ(Locations(disk->data)[2], "Town");
}

TEST_P(TavoraDocStorage, AFailedSaveKeepsTheMarkNamesTheFileAndWaitsForTheNextChange)
{
    const std::string path = MakePlanner(GetParam());
    {
        CScriptedPrompts prompts;
        ASSERT_TRUE(doc->OnOpenDocument(path));
    }
    Relocate(*doc, 0, "Head office");
    // Read-only: refused whoever runs the test.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    CScriptedPrompts prompts({{Answer::Ok, {}}});
    EXPECT_FALSE(doc->Save(path));
    ::chmod(path.c_str(), 0644);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(CPromptService::Instance().Asked().size(), 1u);
    const std::string message = CPromptService::Instance().Asked()[0].text.toStdString();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find("read-only"), std::string::npos) << message;
    EXPECT_FALSE(doc->NeedsAutoSave());
    // Nor does a save elsewhere that failed move the planner there.
    CScriptedPrompts again({{Answer::Ok, {}}});
    EXPECT_FALSE(doc->Save(dir + "no/such/folder/x" + CStringParser(path).GetExtension()));
    EXPECT_EQ(doc->GetPlanner().GetConfigPath(), path);
    Relocate(*doc, 1, "Club");
    EXPECT_TRUE(doc->NeedsAutoSave());
    ASSERT_TRUE(doc->Save(path));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Locations(Reread(path)->data)[1], "Club");
}

TEST_P(TavoraDocStorage, AFailedLoadLeavesThePlannerItsChangesAndItsHistory)
{
    const std::string path = MakePlanner(GetParam());
    {
        CScriptedPrompts prompts;
        ASSERT_TRUE(doc->OnOpenDocument(path));
    }
    Relocate(*doc, 0, "Head office");
    const std::string broken = dir + "broken" + CStringParser(path).GetExtension();
    ASSERT_TRUE(testfiles::WriteAll(broken, "not a planner at all"));
    CScriptedPrompts prompts({{Answer::Ok, {}}});
    EXPECT_FALSE(doc->Load(broken, true));
    EXPECT_EQ(Subjects(doc->GetData()), (std::vector<std::string> {"Board", "Round", "Match"}));
    EXPECT_EQ(Locations(doc->GetData())[0], "Head office");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->CanEditUndo());
    ASSERT_EQ(CPromptService::Instance().Asked().size(), 1u);
    EXPECT_NE(CPromptService::Instance().Asked()[0].text.toStdString().find(broken), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Forms, TavoraDocStorage, ::testing::Values(Form::Separate, Form::Combined, Form::Database),
                         [](const auto& info) { return std::string(FormName(info.param)); });

using TavoraDocSave = DocFixture;

TEST_F(TavoraDocSave, ANewDatabaseShowsTheProgressWindowAndAnExistingOneDoesNot)
{
    CScriptedPrompts prompts;
    ASSERT_TRUE(doc->OnOpenDocument(MakePlanner(Form::Separate)));
    progress.titles.clear();
    progress.texts.clear();
    const std::string db = dir + "Copy.mdb";
    ASSERT_TRUE(doc->Save(db));
    EXPECT_EQ(progress.titles, (std::vector<std::string> {"Saving Data: Copy.mdb"}));
    EXPECT_EQ(progress.texts, (std::vector<std::string> {"Please wait for save to complete....."}));
    ASSERT_TRUE(doc->Save(db));
    ASSERT_TRUE(doc->Save(dir + "Copy.tv"));
    EXPECT_EQ(progress.titles.size(), 1u);
    EXPECT_EQ(Subjects(Reread(db)->data), (std::vector<std::string> {"Board", "Round", "Match"}));
}

// Save As onto another planner's database (the chooser asked to replace
// it) leaves nothing of that planner: its rows are neither kept nor
// overwritten with ours. Saves after that update the database in place.
TEST_F(TavoraDocSave, SaveAsOntoAnExistingDatabaseReplacesIt)
{
    for (const Form form : {Form::Separate, Form::Database}) {
        SCOPED_TRACE(FormName(form));
        const std::string target = dir + "Other.mdb";
        {
            CPlannerData d;
            CPlannerProperties p;
            p.SetSysVar(&vars);
            p.SetPlannerData(&d);
            p.AddTheme("Dark");
            p.AddView("Party view");
            for (const char* subject : {"Party", "Picnic", "Concert", "Wedding"})
                d.AddEvent(Event(subject, CPlannerTime(2026, 8, 1, 20, 0, 0)));
            p.m_bCombinedFile = 1;
            p.SetConfigPath(CXSysVar::EscapeLiteral(target));
            ASSERT_TRUE(p.SaveDatabase(std::string(), true)) << CXFile::LastError();
        }
        CScriptedPrompts prompts;
        ASSERT_TRUE(doc->OnOpenDocument(MakePlanner(form)));
        Relocate(*doc, 1, "Club");
        ASSERT_TRUE(doc->Save(target));
        auto saved = Reread(target);
        EXPECT_EQ(Subjects(saved->data), (std::vector<std::string> {"Board", "Round", "Match"}));
        EXPECT_EQ(Locations(saved->data), (std::vector<std::string> {"", "Club", ""}));
        EXPECT_EQ(Names(saved->props.m_PlannerList), (std::vector<std::string> {"Year view", "Sport view"}));
        EXPECT_EQ(Names(saved->props.m_ThemeList), Names(doc->GetPlanner().m_ThemeList));

        Relocate(*doc, 2, "Stadium");
        ASSERT_TRUE(doc->Save(target));
        EXPECT_EQ(Locations(Reread(target)->data), (std::vector<std::string> {"", "Club", "Stadium"}));
    }
}

TEST_F(TavoraDocSave, WithoutAWorkerThreadTheStepRunsOnTheCaller)
{
    CScriptedPrompts prompts;
    const std::string path = MakePlanner(Form::Separate);
    doc->GetWorker().Stop();
    ASSERT_TRUE(doc->OnOpenDocument(path));
    Relocate(*doc, 0, "Head office");
    ASSERT_TRUE(doc->Save(path));
    EXPECT_EQ(Locations(Reread(path)->data)[0], "Head office");
}

// A change made while the worker writes (the user edits while the save's
// message loop runs) is not in the file and keeps the planner modified.
class TavoraDocThread : public DocFixture, public ::testing::WithParamInterface<Form>
{
};

TEST_P(TavoraDocThread, AChangeMadeWhileASaveRunsStaysModified)
{
    CScriptedPrompts prompts;
    const std::string path = MakePlanner(GetParam());
    ASSERT_TRUE(doc->OnOpenDocument(path));
    Relocate(*doc, 0, "Head office");
    doc->SetProgressWindow(nullptr);

    // The worker holds the copy it was given and waits until the change is made.
    auto changed = std::make_shared<CXEvent>();
    doc->GetWorker().SetBeforeStepHook([changed] { changed->Wait(-1); });
    host.onDispatch = [&] {
        Relocate(*doc, 1, "Club");
        changed->Set();
    };
    ASSERT_TRUE(doc->Save(path));
    doc->GetWorker().SetBeforeStepHook(nullptr);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->NeedsAutoSave());
    auto first = Reread(path);
    EXPECT_EQ(Locations(first->data)[0], "Head office");
    EXPECT_EQ(Locations(first->data)[1], "");

    ASSERT_TRUE(doc->Save(path));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Locations(Reread(path)->data)[1], "Club");
}

// While a save waits for the worker, messages run: a second Save (another
// click, autosave, closing), a reload or a refresh would take the transfer
// copies from under it. It is refused and reports no success; the change it
// was asked for stays modified and the next save writes it.
TEST_P(TavoraDocThread, ASaveOrLoadAskedForWhileASaveRunsIsRefused)
{
    CScriptedPrompts prompts;
    const std::string path = MakePlanner(GetParam());
    ASSERT_TRUE(doc->OnOpenDocument(path));
    Relocate(*doc, 0, "Head office");
    doc->SetProgressWindow(nullptr);

    auto changed = std::make_shared<CXEvent>();
    doc->GetWorker().SetBeforeStepHook([changed] { changed->Wait(-1); });
    bool nestedSave = true;
    bool nestedLoad = true;
    bool autoSaveWanted = true;
    host.onDispatch = [&] {
        Relocate(*doc, 1, "Club");
        changed->Set();
        autoSaveWanted = doc->NeedsAutoSave();
        nestedSave = doc->Save(path);
        nestedLoad = doc->Load(path, false);
    };
    ASSERT_TRUE(doc->Save(path));
    doc->GetWorker().SetBeforeStepHook(nullptr);
    EXPECT_FALSE(nestedSave);
    EXPECT_FALSE(nestedLoad);
    EXPECT_FALSE(autoSaveWanted);
    EXPECT_TRUE(CPromptService::Instance().Asked().empty());
    EXPECT_EQ(Locations(doc->GetData()).at(1), "Club");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->NeedsAutoSave());
    auto first = Reread(path);
    EXPECT_EQ(Locations(first->data)[0], "Head office");
    EXPECT_EQ(Locations(first->data)[1], "");

    ASSERT_TRUE(doc->Save(path));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Locations(Reread(path)->data), (std::vector<std::string> {"Head office", "Club", ""}));
}

INSTANTIATE_TEST_SUITE_P(Forms, TavoraDocThread, ::testing::Values(Form::Separate, Form::Combined, Form::Database),
                         [](const auto& info) { return std::string(FormName(info.param)); });

// "Save changes?" before the document goes.
using TavoraDocClose = DocFixture;

TEST_F(TavoraDocClose, SaveChangesAnswersDecideWhatHappens)
{
    struct Case
    {
        Answer answer;
        bool mayClose;
        bool saved;
    } cases[] = {{Answer::Yes, true, true}, {Answer::No, true, false}, {Answer::Cancel, false, false}};
    for (const Case& c : cases) {
        const std::string path = MakePlanner(Form::Separate, "Close" + std::to_string(static_cast<int>(c.answer)));
        {
            CScriptedPrompts prompts;
            ASSERT_TRUE(doc->OnOpenDocument(path));
        }
        Relocate(*doc, 0, "Head office");
        CScriptedPrompts prompts({{c.answer, {}}});
        EXPECT_EQ(doc->SaveModified(), c.mayClose);
        ASSERT_EQ(CPromptService::Instance().Asked().size(), 1u);
        EXPECT_EQ(CPromptService::Instance().Asked()[0].text.toStdString(),
                  "Save changes to " + CStringParser(path).GetFileNameWithExt() + "?");
        EXPECT_EQ(CPromptService::Instance().Asked()[0].buttons, prompt::Buttons::YesNoCancel);
        EXPECT_EQ(Locations(Reread(path)->data)[0], c.saved ? "Head office" : "");
        // Cancel keeps everything: the change, the mark and the history.
        EXPECT_EQ(doc->IsModified(), !c.saved);
        EXPECT_EQ(Locations(doc->GetData())[0], "Head office");
        EXPECT_TRUE(doc->CanEditUndo());
    }
}

TEST_F(TavoraDocClose, AnUnmodifiedDocumentAsksNothingAndAFailedSaveKeepsItOpen)
{
    const std::string path = MakePlanner(Form::Combined);
    CScriptedPrompts prompts({{Answer::Yes, {}}, {Answer::Ok, {}}});
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_EQ(CPromptService::Instance().Asked().size(), 0u);
    Relocate(*doc, 0, "Head office");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(doc->SaveModified());
    ::chmod(path.c_str(), 0644);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(CPromptService::Instance().Asked().size(), 2u);
}

TEST_F(TavoraDocClose, TheRecentFileListTakesOnlyPlannerExtensions)
{
    struct Case
    {
        const char* path;
        bool listed;
    } cases[] = {{"/p/a.tv", true}, {"/p/a.TV", true}, {"/p/a.ini", true}, {"/p/a.Mdb", true},
                 {"/p/a.dat", false}, {"/p/a.txt", false}, {"/p/a", false}};
    for (const Case& c : cases) {
        host.recent.clear();
        const int renumbered = host.renumbered;
        doc->SetPathName(c.path, true);
        EXPECT_EQ(doc->GetPathName(), c.path);
        EXPECT_EQ(!host.recent.empty(), c.listed) << c.path;
        EXPECT_EQ(host.renumbered, renumbered + 1);
    }
    doc->SetPathName("", true);
    EXPECT_EQ(doc->GetPathName(), "/p/a");
}

} // namespace

namespace {

// Records removed in the properties sheet: their rows go at the next save,
// a backup in between keeps that so, and an undone removal keeps the row.
using TavoraDocDatabase = DocFixture;

TEST_F(TavoraDocDatabase, RemovedRecordsLeaveTheDatabaseAndUndoneRemovalsStay)
{
    const std::string path = MakePlanner(Form::Database);
    CScriptedPrompts prompts({{Answer::Ok, {}}});
    ASSERT_TRUE(doc->OnOpenDocument(path));
    dialogs.propertiesEdit = [](CPlannerProperties& p) { return p.DeleteView(1); };
    ASSERT_TRUE(doc->EditPlannerProperties());
    ASSERT_TRUE(doc->OnToolsBackup());
    ASSERT_TRUE(doc->Save(path));
    EXPECT_EQ(Names(Reread(path)->props.m_PlannerList), (std::vector<std::string> {"Year view"}));

    dialogs.propertiesEdit = [](CPlannerProperties& p) { return p.DeleteView(0); };
    ASSERT_TRUE(doc->EditPlannerProperties());
    EXPECT_TRUE(doc->GetPlanner().m_PlannerList.IsEmpty());
    doc->OnEditUndo();
    ASSERT_TRUE(doc->Save(path));
    EXPECT_EQ(Names(Reread(path)->props.m_PlannerList), (std::vector<std::string> {"Year view"}));
}

} // namespace

namespace {

// Undo and redo after a save: the rows the save gave the events stay theirs,
// so the database holds each event once and an undone addition goes.
TEST_F(TavoraDocDatabase, UndoAfterASaveKeepsTheRowsTheSaveGave)
{
    struct Case
    {
        const char* name;
        int undos;
        int redos;
        std::vector<std::string> subjects;
        std::vector<std::string> locations;
    } cases[] = {
        {"move undone", 1, 0, {"Board", "Round", "Match", "Dentist"}, {"", "", "", ""}},
        {"move and addition undone", 2, 0, {"Board", "Round", "Match"}, {"", "", ""}},
        {"both undone and redone", 2, 2, {"Board", "Round", "Match", "Dentist"}, {"", "", "", "Surgery"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = MakePlanner(Form::Database);
        CScriptedPrompts prompts;
        ASSERT_TRUE(doc->OnOpenDocument(path));
        AddEvent(*doc, "Dentist");
        Relocate(*doc, 3, "Surgery");
        ASSERT_TRUE(doc->Save(path));
        for (int i = 0; i < c.undos; ++i) {
            doc->OnEditUndo();
            ASSERT_TRUE(doc->Save(path));
        }
        for (int i = 0; i < c.redos; ++i) {
            doc->OnEditRedo();
            ASSERT_TRUE(doc->Save(path));
        }
        auto saved = Reread(path);
        EXPECT_EQ(Subjects(saved->data), c.subjects);
        EXPECT_EQ(Locations(saved->data), c.locations);
    }
}

} // namespace

namespace {

// The same for the planner's own records: a view added in the sheet and
// saved goes with its undo, comes back once with its redo, and a view
// removed and saved comes back once with its undo.
TEST_F(TavoraDocDatabase, UndoOfThePropertiesAfterASaveKeepsEachViewOnce)
{
    const std::string path = MakePlanner(Form::Database);
    CScriptedPrompts prompts;
    ASSERT_TRUE(doc->OnOpenDocument(path));
    // A view that comes back after its row went gets a new row, which a
    // database lists last: the views are compared in name order.
    auto savedViews = [&] {
        EXPECT_TRUE(doc->Save(path));
        std::vector<std::string> names = Names(Reread(path)->props.m_PlannerList);
        std::sort(names.begin(), names.end());
        return names;
    };
    using Views = std::vector<std::string>;
    dialogs.propertiesEdit = [](CPlannerProperties& p) {
        p.AddView("Third view");
        return true;
    };
    ASSERT_TRUE(doc->EditPlannerProperties());
    EXPECT_EQ(savedViews(), (Views {"Sport view", "Third view", "Year view"}));
    doc->OnEditUndo();
    EXPECT_EQ(savedViews(), (Views {"Sport view", "Year view"}));
    doc->OnEditRedo();
    EXPECT_EQ(savedViews(), (Views {"Sport view", "Third view", "Year view"}));
    EXPECT_EQ(savedViews(), (Views {"Sport view", "Third view", "Year view"}));

    dialogs.propertiesEdit = [](CPlannerProperties& p) { return p.DeleteView(1); };
    ASSERT_TRUE(doc->EditPlannerProperties());
    EXPECT_EQ(savedViews(), (Views {"Third view", "Year view"}));
    doc->OnEditUndo();
    EXPECT_EQ(savedViews(), (Views {"Sport view", "Third view", "Year view"}));
    doc->OnEditUndo();
    EXPECT_EQ(savedViews(), (Views {"Sport view", "Year view"}));
}

} // namespace
