/*
 * Gives the document tests a ready document and sample planners. DocFixture points the system
 * variables at a fresh temporary folder and creates a CTavoraDoc there. It wires the document to a
 * ScriptedHost, ScriptedDialogs and ScriptedProgress, plus one RecordingView that is also the
 * host's active view. MakePlanner writes a sample planner in one of the three Form values. Reread
 * loads a path into a separate CPlannerData and CPlannerProperties, so a test can compare what was
 * saved with the live document. The scripted types record every call and answer through callbacks
 * the test sets beforehand.
 */
#pragma once
// Planners on disk in every form, a document wired to scripted windows, and
// the comparisons the document tests share.

#include "app/TavoraDoc.h"
#include "dialogs/PromptService.h"
#include "foundation/XSysVar.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include "common/HeadlessWidgets.h"
#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace doctest {

// Returns a raw heap pointer that the caller takes over. The end is always start plus
// CPlannerTimeSpan(0, 2, 0, 0), so every event built here has the same length, and none is
// all-day.
inline CPlannerAppointment* Event(const std::string& subject, const CPlannerTime& start,
                                  std::vector<std::string> categories = {})
{
    auto* ev = new CPlannerAppointment();
    ev->m_Subject = subject;
    ev->m_dateStart = start;
    ev->m_dateEnd = start + CPlannerTimeSpan(0, 2, 0, 0);
    ev->m_IsAllDayEvent = 0;
    ev->m_CategoryList = std::move(categories);
    return ev;
}

// The forms a planner is stored in.
enum class Form { Separate, Combined, Database };

// Gives the lower-case label of a Form for test traces. The switch covers all three enumerators,
// so "?" is reached only by a value outside them.
inline const char* FormName(Form f)
{
    switch (f) {
    case Form::Separate: return "separate";
    case Form::Combined: return "combined";
    case Form::Database: return "database";
    }
    return "?";
}

// The subjects of the live events, in list order.
inline std::vector<std::string> Subjects(const CPlannerData& data)
{
    // Null slots and events whose IsDeleted is true are skipped, so an event that is marked
    // deleted but still held in m_Events does not show up in a comparison.
    std::vector<std::string> out;
    for (const CPlannerAppointment* ev : data.m_Events)
        if (ev != nullptr && !ev->IsDeleted())
            out.push_back(ev->m_Subject);
    return out;
}

// Keeps only entries that dynamic_cast to CFileObject and takes their m_sName. Any other
// CExtendedObject in the list is skipped silently, so the result can be shorter than the list.
inline std::vector<std::string> Names(const CExtendedObArray& list)
{
    std::vector<std::string> out;
    for (const CExtendedObject* o : list)
        if (const auto* r = dynamic_cast<const CFileObject*>(o))
            out.push_back(r->m_sName);
    return out;
}

// Views that remember what they were told.
struct RecordingView : doc::IDocView
{
    explicit RecordingView(int number = 0) : number(number) {}
    // Every hint is logged in arrival order. Only a doc::CZoomRequest object also appends its
    // m_iStep to zooms, so zooms can be shorter than hints.
    void OnUpdate(int hint, CExtendedObject* object) override
    {
        hints.push_back(hint);
        if (auto* zoom = dynamic_cast<doc::CZoomRequest*>(object))
            zooms.push_back(zoom->m_iStep);
    }
    int GetViewNumber() const override { return number; }
    int number;
    std::vector<int> hints;
    std::vector<int> zooms;
};

// Counts title renumbering and logs recent-file paths instead of touching real windows. ActiveView
// returns whatever the test placed in active, which is null by default.
struct ScriptedHost : doc::IDocHost
{
    void RenumberTitles() override { ++renumbered; }
    void AddToRecentFiles(const std::string& path) override { recent.push_back(path); }
    doc::IDocView* ActiveView() const override { return active; }
    // The callback is moved out and cleared before it runs. A callback that dispatches again is
    // therefore not re-entered, and later dispatches do nothing unless the test sets a new one.
    void DispatchMessages() override
    {
        if (onDispatch) {
            auto f = std::move(onDispatch);
            onDispatch = nullptr;
            f();
        }
    }
    int renumbered = 0;
    std::vector<std::string> recent;
    doc::IDocView* active = nullptr;
    // Runs once, at the first dispatch while the document waits.
    std::function<void()> onDispatch;
};

struct ScriptedDialogs : doc::IDocDialogs
{
    // Every call logs its page and caption, even when no answer is left. Answers are taken from
    // the front and removed, and an empty queue returns false, which the document sees as Cancel.
    bool EditEvent(CPlannerAppointment& event, CPlannerProperties& planner, int page,
                   const std::string& caption) override
    {
        pages.push_back(page);
        captions.push_back(caption);
        if (eventEdits.empty())
            return false;
        auto f = std::move(eventEdits.front());
        eventEdits.erase(eventEdits.begin());
        return f(event, planner);
    }
    // Logs the page and ignores the last two parameters. Without a propertiesEdit callback the
    // sheet counts as cancelled.
    bool EditProperties(CPlannerProperties& planner, int page, int, int) override
    {
        pages.push_back(page);
        return propertiesEdit ? propertiesEdit(planner) : false;
    }
    // Search and ChooseHolidays likewise answer false when their callback is unset.
    bool Search(CPlannerData& events, CPlannerProperties& planner) override
    {
        return search ? search(events, planner) : false;
    }
    bool ChooseHolidays(CHolidayFile& table, std::string& country) override
    {
        return chooseHolidays ? chooseHolidays(table, country) : false;
    }
    // One answer per sheet opened, in order; none left is Cancel.
    std::vector<std::function<bool(CPlannerAppointment&, CPlannerProperties&)>> eventEdits;
    std::function<bool(CPlannerProperties&)> propertiesEdit;
    std::function<bool(CHolidayFile&, std::string&)> chooseHolidays;
    std::function<bool(CPlannerData&, CPlannerProperties&)> search;
    std::vector<int> pages;
    std::vector<std::string> captions;
};

struct ScriptedProgress : doc::IProgressWindow
{
    // Records the title and text, then busy-waits on isDone, yielding the thread each pass instead
    // of running an event loop. It always returns true, so the document never sees the window
    // cancelled, and an isDone that never turns true hangs the test here.
    bool RunModal(const std::string& title, const std::string& text, const std::function<bool()>& isDone) override
    {
        titles.push_back(title);
        texts.push_back(text);
        while (!isDone())
            std::this_thread::yield();
        return true;
    }
    std::vector<std::string> titles;
    std::vector<std::string> texts;
};

// A document in a temporary data folder, with a planner on disk in a given form.
class DocFixture : public ::testing::Test
{
protected:
    // DataDir is the temporary folder, and the icon and logo folders are subfolders of it, so
    // anything the document writes stays inside it. The host, dialogs, progress window and view
    // are fixture members that the document only borrows.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.Ok());
        dir = tmp.Str();
        vars.Set("DataDir", dir);
        vars.Set("IconDir", dir + "icons/");
        vars.Set("LogoDir", dir + "logos/");
        doc = std::make_unique<CTavoraDoc>(&vars);
        doc->SetHost(&host);
        doc->SetDialogs(&dialogs);
        doc->SetProgressWindow(&progress);
        doc->AddView(&view);
        host.active = &view;
    }
    // The document is destroyed first, while the host, dialogs and view it points to still exist.
    // Then the icon hooks are cleared, so no test leaves one installed for the next.
    void TearDown() override
    {
        doc.reset();
        CPlannerTemplate::InstallIconHooks(nullptr);
    }

    // Writes a planner with two views and three events; returns its path.
    std::string MakePlanner(Form form, const std::string& name = "Plan")
    {
        // Builds two master categories plus the one EnsureNoneCategory adds, one theme, one layout
        // and two layer sets, of which Sport shows only Golf. Year view uses the theme, the layout
        // and Everything; Sport view sets only its layer set. One event carries both categories,
        // and one public holiday is added.
        CPlannerData d;
        CPlannerProperties p;
        p.SetSysVar(&vars);
        p.SetPlannerData(&d);
        p.AddMasterCategory("Work", "");
        p.AddMasterCategory("Golf", "");
        p.EnsureNoneCategory();
        p.AddTheme("Bright");
        p.AddLayout("Year");
        p.AddLayerSet("Everything");
        p.GetLayerSet(p.AddLayerSet("Sport"))->SetVisible({"Golf"});
        CPlannerSet* year = p.GetView(p.AddView("Year view"));
        year->SetTheme("Bright");
        year->SetLayout("Year");
        year->SetLayerSet("Everything");
        CPlannerSet* sport = p.GetView(p.AddView("Sport view"));
        sport->SetLayerSet("Sport");
        d.AddEvent(Event("Board", CPlannerTime(2026, 4, 1, 9, 0, 0), {"Work"}));
        d.AddEvent(Event("Round", CPlannerTime(2026, 4, 2, 9, 0, 0), {"Golf"}));
        d.AddEvent(Event("Match", CPlannerTime(2026, 4, 3, 9, 0, 0), {"Golf", "Work"}));
        d.m_PublicHolidays.Add(new CPublicHoliday("France", CPlannerTime(2026, 7, 14), "Bastille Day"));
        std::string path;
        bool ok = false;
        // Separate writes the configuration to name.tv and the events to name.dat. Combined sets
        // m_bCombinedFile and writes only name.tv. Database writes name.mdb through SaveDatabase.
        switch (form) {
        case Form::Separate:
            path = dir + name + ".tv";
            p.m_bCombinedFile = 0;
            p.SetEventsFile(CXSysVar::EscapeLiteral(dir + name + ".dat"));
            p.SetConfigPath(CXSysVar::EscapeLiteral(path));
            ok = p.SaveConfig();
            break;
        case Form::Combined:
            path = dir + name + ".tv";
            p.m_bCombinedFile = 1;
            p.SetConfigPath(CXSysVar::EscapeLiteral(path));
            ok = p.SaveConfig();
            break;
        case Form::Database:
            path = dir + name + ".mdb";
            p.m_bCombinedFile = 1;
            p.SetConfigPath(CXSysVar::EscapeLiteral(path));
            ok = p.SaveDatabase(std::string(), true);
            break;
        }
        // A failed write is reported with CXFile::LastError. The path is still returned, so the
        // caller carries on with a file that may not exist.
        EXPECT_TRUE(ok) << CXFile::LastError();
        return path;
    }

    // The planner at path as a fresh reader sees it.
    struct OnDisk
    {
        CPlannerData data;
        CPlannerProperties props;
        bool ok = false;
    };
    // props is tied to data inside the same OnDisk. Keeping the struct on the heap keeps the
    // address props holds valid when the result is handed back.
    std::unique_ptr<OnDisk> Reread(const std::string& path)
    {
        auto r = std::make_unique<OnDisk>();
        r->props.SetSysVar(&vars);
        r->props.SetPlannerData(&r->data);
        r->ok = r->props.Read(CXSysVar::EscapeLiteral(path));
        EXPECT_TRUE(r->ok) << CXFile::LastError();
        return r;
    }

    // tmp is declared first, so it is destroyed last, after the document that wrote into it.
    testfiles::TempDir tmp {"tv_doc"};
    std::string dir;
    CXSysVar vars;
    ScriptedHost host;
    ScriptedDialogs dialogs;
    ScriptedProgress progress;
    RecordingView view;
    std::unique_ptr<CTavoraDoc> doc;
};

} // namespace doctest
