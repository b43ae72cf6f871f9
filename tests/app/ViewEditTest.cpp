// Editing a planner with the mouse in the planner view, on the offscreen
// platform: clicks, double clicks timed by the events' clock, drags and
// stretches, right-drag creation, the clipboard, delete, text size, month
// labels, weekday labels and the quick views. Every scenario saves the
// planner, reads it back, then undoes and redoes what it did.

#include "app/ProgramDocDialogs.h"
#include "app/TavoraDoc.h"
#include "app/TavoraView.h"
#include "common/HeadlessWidgets.h"
#include "common/TestFiles.h"
#include "dialogs/DlgLogo.h"
#include "dialogs/DlgPriorities.h"
#include "dialogs/PromptService.h"
#include "foundation/Assert.h"
#include "foundation/Log.h"
#include "foundation/XFile.h"
#include "foundation/XSysVar.h"
#include "page/DayAppointmentBase.h"
#include "page/PlannerDay.h"
#include "page/PlannerObject.h"
#include "planner/Category.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProfile.h"
#include "planner/PlannerProperties.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The frame around the view: what it was told.
struct RecordingFrame : frame::IFrameServices
{
    // Stores the text and colour under the pane index, so pane must be 0 to 3, the size of both
    // arrays. The tests read pane 1 for the layer or quick-view name, pane 2 for the day's name
    // and pane 3 for how far away the day under the mouse is.
    void SetPaneText(int pane, const QString& text, const QColor& color) override
    {
        panes[pane] = text;
        colours[pane] = color;
    }
    void SetStatusText(const QString& text) override { status = text; }
    // Zoom menu selection is ignored: no test checks which zoom entry the frame shows.
    void SelectZoomEntry(int) override {}
    // Posted command ids pile up in order until a test clears them, so one command's posts can be
    // compared as a whole list, as the scrolling test does with StartDateChanged.
    void PostCommand(int id) override { posted.push_back(id); }
    QString panes[4];
    QColor colours[4];
    QString status;
    std::vector<int> posted;
};

// The document asks its host for the active view; Open points it at the view it creates, and it
// stays null until then.
struct Host : doc::IDocHost
{
    doc::IDocView* ActiveView() const override { return active; }
    doc::IDocView* active = nullptr;
};

// The event sheet: one scripted answer per opening, Cancel when none is left.
struct Dialogs : doc::IDocDialogs
{
    // Records the page on every opening, even when no answer is left, so a test can count openings
    // by pages.size() whether or not the sheet was accepted. Answers are used first in, first out;
    // each returns true to accept its edits or false to cancel, and with none left the sheet
    // counts as cancelled.
    bool EditEvent(CPlannerAppointment& event, CPlannerProperties&, int page, const std::string&) override
    {
        pages.push_back(page);
        if (answers.empty())
            return false;
        auto f = std::move(answers.front());
        answers.erase(answers.begin());
        return f(event);
    }
    // Records the page and both values of each call, then always returns false, so the planner's
    // properties are never changed through here.
    bool EditProperties(CPlannerProperties&, int page, int value1, int value2) override
    {
        propertyPages.push_back(page);
        themeValues.emplace_back(value1, value2);
        return false;
    }
    std::vector<std::pair<int, int>> themeValues;
    std::vector<std::function<bool(CPlannerAppointment&)>> answers;
    std::vector<int> pages;
    std::vector<int> propertyPages;
};

// Pumps the event loop in slices of up to 20 ms, with a 2 ms sleep between them, until the view's
// resize countdown reaches zero or 10 seconds pass. The last processEvents delivers what the final
// slice posted. Open calls it after showing the view and again after zooming.
void Settle(CTextbmpView& view)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    } while (view.ResizeCountdown() > 0 && t.elapsed() < 10000);
    QCoreApplication::processEvents();
}

// Minutes are split into whole hours and the rest, so 120 gives 2 h 0 min and 30 gives 0 h 30 min
// on top of start. The Work category keeps the event inside the "All" layer set. The event is
// returned as a raw pointer; the tests hand it to AddEvent and never delete it themselves.
CPlannerAppointment* Timed(const std::string& subject, const CPlannerTime& start, int minutes)
{
    auto* e = new CPlannerAppointment();
    e->m_Subject = subject;
    e->m_dateStart = start;
    e->m_dateEnd = start + CPlannerTimeSpan(0, minutes / 60, minutes % 60, 0);
    e->m_IsAllDayEvent = 0;
    e->m_CategoryList = {"Work"};
    return e;
}

// An all-day range from first to last, set by InitRange; on the page such events show as bars in
// m_Blocks, not as labels.
CPlannerAppointment* Bar(const std::string& subject, const CPlannerTime& first, const CPlannerTime& last)
{
    auto* e = new CPlannerAppointment();
    e->m_Subject = subject;
    e->InitRange(first, last);
    e->m_CategoryList = {"Work"};
    return e;
}

// Date only, so checks on bars and day cells ignore the time; Stamp adds hours and minutes for
// events whose time of day must survive a move or paste.
std::string Day(const CPlannerTime& t) { return t.Format("%Y-%m-%d"); }
std::string Stamp(const CPlannerTime& t) { return t.Format("%Y-%m-%d %H:%M"); }

// Holds a planner document with a fixed setup, one view on it, and the doubles that record what
// the view tells its frame and which event sheets it opens. Open must run before any page lookup,
// and every lookup reads the page as last painted, so after a change a test calls Rebuild before
// looking again.
class ViewEditTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Each test gets its own temporary folder; the log file, the data folder and every saved
        // planner live there.
        ASSERT_TRUE(tmp.Ok());
        dir = tmp.Str();
        CLog::Instance().SetPath(dir + "Tavora.log");
        vars.Set("DataDir", dir);
        // The database monitor stays at zero here; only the monitor test sets a tick count before
        // it opens.
        vars.Set("MdbMonitor", "0");
        doc = std::make_unique<CTavoraDoc>(&vars);
        doc->SetHost(&host);
        doc->SetDialogs(&dialogs);
        CPlannerProperties& p = doc->GetPlanner();
        p.m_bCombinedFile = 1;
        // Two categories plus the <None> category. Later tests count on the order <None>, Golf,
        // Work when they pick a category by index.
        p.AddMasterCategory("Work", "");
        p.AddMasterCategory("Golf", "");
        p.EnsureNoneCategory();
        // Two themes, Plain at index 0 and Second at index 1, which the theme scenarios pick and
        // cycle through.
        p.AddTheme("Plain");
        p.AddTheme("Second");
        CPlannerLayout* layout = p.GetLayout(p.AddLayout("Year"));
        layout->m_bMonthsAsColumns = 0;
        layout->m_bLandscape = 1;
        // The "All" layer set shows every category this planner knows; events whose only category
        // is unknown stay off the page until a quick view asks for them.
        p.GetLayerSet(p.AddLayerSet("All"))->SetVisible({"Work", "Golf", "<None>"});
        CPlannerSet* v = p.GetView(p.AddView("Main"));
        v->SetTheme("Plain");
        v->SetLayout("Year");
        v->SetLayerSet("All");
        // With the automatic first day off, the page starts on 1 January 2026 whatever today is.
        // The scrolling, month label and undo checks all measure from that start.
        v->SetAutoFirstDay(false);
        v->SetFirstDay(CPlannerTime(2026, 1, 1));
    }
    // The view is removed from the document before either is destroyed, and the view goes before
    // the document it refers to. The log path is reset so logging no longer points into the
    // temporary folder once it is gone.
    void TearDown() override
    {
        if (view)
            doc->RemoveView(view.get());
        view.reset();
        doc.reset();
        CLog::Instance().SetPath(std::string());
    }

    void AddEvent(CPlannerAppointment* e) { doc->GetData().AddEvent(e); }

    // Today is fixed at 15 June 2026 for the view, which is what the date pane's distances are
    // measured from. The event clock returns the fixture's now, so double-click timing follows the
    // times given to Release rather than the wall clock. After showing, the view is settled,
    // zoomed to the page's height, settled again and painted, so Page() holds every object before
    // a test looks one up.
    CTavoraView& Open()
    {
        view = std::make_unique<CTavoraView>(*doc);
        host.active = view.get();
        view->SetFrameServices(&frameServices);
        view->SetToday(CPlannerTime(2026, 6, 15));
        // Every input event reads the same member, so presses and moves report whatever the
        // previous Release set, and only releases set a new time.
        view->SetEventClock([this](const QInputEvent&) { return now; });
        view->resize(1500, 1000);
        view->SelectView(0);
        view->show();
        QCoreApplication::processEvents();
        Settle(*view);
        // Zooming resizes the page again, which is why Settle runs a second time before the first
        // paint.
        view->ZoomTo(frame::ZOOM_PAGE_HEIGHT);
        Settle(*view);
        Rebuild();
        return *view;
    }
    // Paints the window, building the page from the planner as it is now.
    void Rebuild() { (void)view->grab(); }

    // --- where things are on the page, in window pixels
    QPoint Centre(const CPageRect& r)
    {
        // Normalized first, since a page rectangle may have its edges swapped; the centre is taken
        // in page units and then mapped to viewport pixels.
        const CPageRect n = r.Normalized();
        return view->PageToWindow(CPagePoint {(n.left + n.right) / 2, (n.top + n.bottom) / 2});
    }
    // Null when the date is not on the current page.
    CDayObject* Cell(const CPlannerTime& date) { return view->Page().GetDay(date); }
    QPoint DayPoint(const CPlannerTime& date)
    {
        // A missing cell fails the test but still returns a point (the origin), so the scenario
        // carries on and reports its other failures too.
        CDayObject* d = Cell(date);
        EXPECT_NE(d, nullptr) << Day(date);
        return d != nullptr ? Centre(d->GetRect(false)) : QPoint();
    }
    // Returns the first object in list whose event has this subject; objects without an event are
    // skipped. An empty subject finds an event without one, as the delete scenario needs. The
    // static_cast relies on the list being m_Labels or m_Blocks, the only lists passed here.
    CDayAppointmentBase* Find(const CTypedPtrArray<CPlannerObject>& list, const std::string& subject)
    {
        for (CPlannerObject* o : list) {
            CPlannerAppointment* a = o->GetAppointment(true);
            if (a != nullptr && a->m_Subject == subject)
                return static_cast<CDayAppointmentBase*>(o);
        }
        return nullptr;
    }
    QPoint LabelPoint(const std::string& subject)
    {
        // Timed events appear as labels in m_Labels; a miss fails the test and returns the origin.
        CDayAppointmentBase* o = Find(view->Page().m_Labels, subject);
        EXPECT_NE(o, nullptr) << subject;
        return o != nullptr ? Centre(o->GetRect(false)) : QPoint();
    }
    CDayAppointmentBase* BarOf(const std::string& subject)
    {
        // All-day ranges appear as bars in m_Blocks; the caller still checks for null before using
        // the bar.
        CDayAppointmentBase* o = Find(view->Page().m_Blocks, subject);
        EXPECT_NE(o, nullptr) << subject;
        return o;
    }
    std::vector<std::string> LabelSubjects()
    {
        // Sorted, so comparisons do not depend on the order the page laid the labels out.
        std::vector<std::string> out;
        for (CPlannerObject* o : view->Page().m_Labels)
            if (CPlannerAppointment* a = o->GetAppointment(true))
                out.push_back(a->m_Subject);
        std::sort(out.begin(), out.end());
        return out;
    }

    // --- the mouse
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The event carries both the viewport position and its global position, and is sent
        // straight to the viewport. Qt's own route from the window is skipped, so no context menu
        // is synthesised from a right press here; the through-the-window test covers that route.
        QMouseEvent e(type, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), button, buttons, mods);
        QCoreApplication::sendEvent(view->viewport(), &e);
    }
    void Press(QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // On a press the button that changed is also the only one held.
        Send(QEvent::MouseButtonPress, at, b, b, mods);
    }
    // Moves change no button; held tells the view which buttons are down, as a drag needs.
    void Move(QPoint at, Qt::MouseButtons held = Qt::NoButton) { Send(QEvent::MouseMove, at, Qt::NoButton, held); }
    // Releases at time t (milliseconds of the events' clock).
    void Release(QPoint at, qint64 t, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The clock is set before the release is sent, so this release reads t. Two clicks whose
        // releases are 150 ms apart make a double click in the scenarios below, while 250 ms apart
        // makes two single clicks.
        now = t;
        Send(QEvent::MouseButtonRelease, at, b, Qt::NoButton, mods);
        // The window paints before the next input, as the event loop would.
        Rebuild();
    }
    void Click(QPoint at, qint64 t, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The move comes first so the view already hovers the object under the point when the
        // button goes down.
        Move(at);
        Press(at, Qt::LeftButton, mods);
        Release(at, t, Qt::LeftButton, mods);
    }
    // Presses at from, moves through the points, releases at the last one.
    void Drag(QPoint from, const std::vector<QPoint>& through, qint64 t, Qt::MouseButton b = Qt::LeftButton)
    {
        // Each point in through is a move with the button held. With an empty path the release
        // happens where the press did, which is a plain click with button b.
        Move(from);
        Press(from, b);
        for (QPoint p : through)
            Move(p, b);
        Release(through.empty() ? from : through.back(), t, b);
    }

    // --- the planner on disk
    struct OnDisk
    {
        // A planner read back from disk into its own data and properties, apart from the document.
        CPlannerData data;
        CPlannerProperties props;
        bool ok = false;
        // Deleted events are left out, so an event removed by the view no longer counts even if
        // the file still carries it.
        std::vector<CPlannerAppointment*> Named(const std::string& subject)
        {
            std::vector<CPlannerAppointment*> out;
            for (CPlannerAppointment* e : data.m_Events)
                if (e != nullptr && !e->IsDeleted() && e->m_Subject == subject)
                    out.push_back(e);
            return out;
        }
        // Expects exactly one live event with that subject and returns the first, or null when
        // none.
        CPlannerAppointment* One(const std::string& subject)
        {
            auto all = Named(subject);
            EXPECT_EQ(all.size(), 1u) << subject;
            return all.empty() ? nullptr : all.front();
        }
        // Every event, view and layout line, events sorted.
        std::string Fingerprint()
        {
            // Events are written one line each and sorted, so the fingerprint does not depend on
            // their order in the file. A deleted or null event leaves an empty line, which adds
            // nothing once joined. Views and layouts follow in list order; categories and themes
            // are not part of it.
            std::vector<std::string> events;
            for (CPlannerAppointment* e : data.m_Events) {
                std::string line;
                if (e != nullptr && !e->IsDeleted())
                    e->WriteLine(line, 0);
                events.push_back(line);
            }
            std::sort(events.begin(), events.end());
            std::string all;
            for (const std::string& l : events)
                all += l;
            for (CPlannerSet* v : props.m_PlannerList)
                v->WriteLine(all, 0);
            for (CPlannerLayout* l : props.m_LayoutList)
                l->WriteLine(all, 0);
            return all;
        }
    };
    // Saves to Plan.tv in the temporary folder, then reads it into a fresh OnDisk that uses the
    // same system variables. The path is escaped before Read, as it reads the name as one that may
    // hold variables. A failed read still returns the object, with ok false.
    std::unique_ptr<OnDisk> SaveAndRead()
    {
        const std::string path = dir + "Plan.tv";
        EXPECT_TRUE(doc->Save(path)) << CXFile::LastError();
        auto r = std::make_unique<OnDisk>();
        r->props.SetSysVar(&vars);
        r->props.SetPlannerData(&r->data);
        r->ok = r->props.Read(CXSysVar::EscapeLiteral(path));
        EXPECT_TRUE(r->ok) << CXFile::LastError();
        return r;
    }

    // The folder's name prefix; TempDir creates the folder and Ok reports whether that worked.
    testfiles::TempDir tmp {"tv_viewedit"};
    std::string dir;
    CXSysVar vars;
    Host host;
    Dialogs dialogs;
    RecordingFrame frameServices;
    std::unique_ptr<CTavoraDoc> doc;
    std::unique_ptr<CTavoraView> view;
    // Milliseconds on the events' clock, set by Release and read through Open's clock callback.
    qint64 now = 0;
};

// --- scenarios: act, check the saved planner, undo and redo

struct Scenario
{
    const char* name;
    std::function<void(ViewEditTest&)> setup;
    std::function<void(ViewEditTest&)> act;
    std::function<void(ViewEditTest&, ViewEditTest::OnDisk&)> check;
    // The undo loop in the test must count exactly this many steps before CanEditUndo turns false.
    int undoSteps;  // steps the action leaves in the history
    bool changes;   // whether the saved planner differs afterwards
};

class ViewEditScenario : public ViewEditTest, public ::testing::WithParamInterface<Scenario>
{
};

// Each scenario gets its own fixture, so setups and actions do not carry over from one to the
// next.
std::vector<Scenario> Scenarios()
{
    using T = ViewEditTest;
    using D = ViewEditTest::OnDisk;
    // 10 March 2026 at 9:00, shared by the scenarios that add the two-hour "Board" event.
    const CPlannerTime mar10(2026, 3, 10, 9, 0, 0);
    return {
        {"ReleasesOneHundredFiftyMsApartOpenTheEventSheet",
         [=](T& t) { t.AddEvent(Timed("Board", mar10, 120)); },
         [](T& t) {
             // The one scripted answer renames the event and accepts, so a double click leaves one
             // undo step and a saved "Board edited".
             t.dialogs.answers.push_back([](CPlannerAppointment& e) {
                 e.m_Subject = "Board edited";
                 return true;
             });
             const QPoint at = t.LabelPoint("Board");
             // Releases at 1000 and 1150 ms are 150 ms apart, close enough for the second click to
             // count as a double click on the label.
             t.Click(at, 1000);
             t.Click(at, 1150);
         },
         [](T& t, D& d) {
             // Exactly one sheet opened, and the old subject is gone from the saved planner.
             EXPECT_EQ(t.dialogs.pages.size(), 1u);
             EXPECT_TRUE(d.Named("Board").empty());
             EXPECT_NE(d.One("Board edited"), nullptr);
         },
         1, true},
        {"ReleasesTwoHundredFiftyMsApartAreTwoClicks",
         [=](T& t) { t.AddEvent(Timed("Board", mar10, 120)); },
         [](T& t) {
             t.dialogs.answers.push_back([](CPlannerAppointment& e) {
                 e.m_Subject = "Board edited";
                 return true;
             });
             const QPoint at = t.LabelPoint("Board");
             // Releases at 1000 and 1250 ms are 250 ms apart: two single clicks, so the answer
             // stays unused and the planner is untouched, with no undo step.
             t.Click(at, 1000);
             t.Click(at, 1250);
         },
         [](T& t, D& d) {
             EXPECT_TRUE(t.dialogs.pages.empty());
             EXPECT_NE(d.One("Board"), nullptr);
         },
         0, false},
        {"StartHandleDraggedPastTheEndStretchesTheEnd",
         [](T& t) { t.AddEvent(Bar("Trip", CPlannerTime(2026, 3, 10), CPlannerTime(2026, 3, 12))); },
         [](T& t) {
             // The bar covers 10 to 12 March; its first segment's start handle is dragged to 15
             // March. Dragged past the end, the start stays at 10 and the end moves to 15 instead.
             CDayAppointmentBase* bar = t.BarOf("Trip");
             ASSERT_NE(bar, nullptr);
             ASSERT_GT(bar->SegmentCount(), 0);
             const QPoint handle = t.Centre(bar->Segment(0)->StartHandle());
             t.Drag(handle, {t.DayPoint(CPlannerTime(2026, 3, 15))}, 5000);
         },
         [](T&, D& d) {
             CPlannerAppointment* e = d.One("Trip");
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(Day(e->m_dateStart), "2026-03-10");
             EXPECT_EQ(Day(e->m_dateEnd), "2026-03-15");
         },
         1, true},
        {"RightDragFromThirdToSixthMarchCreatesAnEvent",
         [](T&) {},
         [](T& t) {
             // Right-dragging from 3 March through the 4th, 5th and 6th opens the sheet on page 0
             // with the marked range; the answer names the new event and accepts it.
             t.dialogs.answers.push_back([](CPlannerAppointment& e) {
                 e.m_Subject = "Fair";
                 return true;
             });
             std::vector<QPoint> path;
             for (int d = 4; d <= 6; ++d)
                 path.push_back(t.DayPoint(CPlannerTime(2026, 3, d)));
             t.Drag(t.DayPoint(CPlannerTime(2026, 3, 3)), path, 5000, Qt::RightButton);
         },
         [](T& t, D& d) {
             EXPECT_EQ(t.dialogs.pages, std::vector<int>({0}));
             CPlannerAppointment* e = d.One("Fair");
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(Day(e->m_dateStart), "2026-03-03");
             EXPECT_EQ(Day(e->m_dateEnd), "2026-03-06");
         },
         1, true},
        {"DeleteOfAnEventWithoutSubjectAsksAboutItsShortText",
         [](T& t) {
             // An event with an empty subject but a short text. The delete prompt and the status
             // line must name it by "Dentist", its short text.
             CPlannerAppointment* e = Bar("", CPlannerTime(2026, 3, 12), CPlannerTime(2026, 3, 13));
             e->m_ShortText = "Dentist";
             t.AddEvent(e);
             t.AddEvent(Timed("Keep", CPlannerTime(2026, 3, 20, 9, 0, 0), 60));
         },
         [](T& t) {
             // Found by its empty subject; the click on its first segment selects it, so the
             // Delete key acts on it.
             CDayAppointmentBase* bar = t.BarOf("");
             ASSERT_NE(bar, nullptr);
             t.Click(t.Centre(bar->Segment(0)->GetRect(true)), 1000);
             // Answers Yes to the one question, for as long as this object lives, which spans the
             // key press.
             prompt::CScriptedPrompts prompts({{prompt::Answer::Yes, {}}});
             // The key goes to the view widget, not the viewport, as keyboard focus would send it.
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
             QCoreApplication::sendEvent(t.view.get(), &key);
             const auto& asked = prompt::CPromptService::Instance().Asked();
             ASSERT_EQ(asked.size(), 1u);
             EXPECT_EQ(asked[0].text.toStdString(), "Delete 'Dentist' - Are you sure?");
             EXPECT_EQ(asked[0].buttons, prompt::Buttons::YesNo);
             EXPECT_EQ(t.frameServices.status.toStdString(), "Appointment 'Dentist' deleted");
         },
         [](T&, D& d) {
             // No event without a subject remains, and the other event is kept.
             EXPECT_TRUE(d.Named("").empty());
             EXPECT_NE(d.One("Keep"), nullptr);
         },
         1, true},
        {"PasteWithoutACurrentDayDoesNothing",
         [](T& t) { t.AddEvent(Timed("Call", CPlannerTime(2026, 3, 3, 14, 30, 0), 30)); },
         [](T& t) {
             // The click selects the event so copy has something to put on the clipboard.
             t.Click(t.LabelPoint("Call"), 1000);
             EXPECT_TRUE(t.view->OnCommand(viewcmd::EditCopy));
             EXPECT_TRUE(t.view->IsClipboardFull());
             // Off the grid, on the desk around the paper.
             t.Move(QPoint(2, 2));
             EXPECT_EQ(t.view->CurrentDay(), nullptr);
             frame::CCommandState state;
             // The view handles the command's update but disables it; running the command anyway
             // adds nothing, so the planner is unchanged and no undo step is recorded.
             EXPECT_TRUE(t.view->OnUpdateCommand(viewcmd::EditPaste, state));
             EXPECT_FALSE(state.m_bEnabled);
             EXPECT_TRUE(t.view->OnCommand(viewcmd::EditPaste));
         },
         [](T&, D& d) { EXPECT_EQ(d.Named("Call").size(), 1u); },
         0, false},
        {"PasteOnNinthJuneKeepsTheCopiedTimeOfDay",
         [](T& t) { t.AddEvent(Timed("Call", CPlannerTime(2026, 3, 3, 14, 30, 0), 30)); },
         [](T& t) {
             // Copied from 3 March 14:30 to 15:00 and pasted with the mouse over 9 June, the copy
             // keeps its time of day and length: 9 June 14:30 to 15:00, next to the original.
             t.Click(t.LabelPoint("Call"), 1000);
             EXPECT_TRUE(t.view->OnCommand(viewcmd::EditCopy));
             EXPECT_EQ(t.frameServices.status.toStdString(), "Appointment 'Call' Copied");
             t.Move(t.DayPoint(CPlannerTime(2026, 6, 9)));
             EXPECT_TRUE(t.view->OnCommand(viewcmd::EditPaste));
             EXPECT_EQ(t.frameServices.status.toStdString(), "Appointment 'Call' Pasted");
         },
         [](T&, D& d) {
             std::vector<std::string> starts;
             for (CPlannerAppointment* e : d.Named("Call"))
                 starts.push_back(Stamp(e->m_dateStart) + " - " + Stamp(e->m_dateEnd));
             std::sort(starts.begin(), starts.end());
             EXPECT_EQ(starts, std::vector<std::string>({"2026-03-03 14:30 - 2026-03-03 15:00",
                                                         "2026-06-09 14:30 - 2026-06-09 15:00"}));
         },
         1, true},
        {"IncreaseTextSizeAtOnePointFiveStays",
         [](T& t) { t.doc->GetPlanner().GetView(0)->m_fFontScale = 1.5f; },
         [](T& t) { EXPECT_TRUE(t.view->OnCommand(viewcmd::IncreaseTextSize)); },
         [](T&, D& d) { EXPECT_EQ(d.props.GetView(0)->m_fFontScale, 1.5f); },
         0, false},
        {"FiveReductionsReachOneHalfExactlyAndASixthDoesNothing",
         [](T&) {},
         [](T& t) {
             // From the view's starting scale, five reductions take it to 0.5 exactly, each an
             // undo step; the sixth is still handled but changes nothing, hence five steps.
             for (int i = 0; i < 6; ++i)
                 EXPECT_TRUE(t.view->OnCommand(viewcmd::ReduceTextSize));
             EXPECT_EQ(t.doc->GetPlanner().GetView(0)->m_fFontScale, 0.5f);
         },
         [](T&, D& d) { EXPECT_EQ(d.props.GetView(0)->m_fFontScale, 0.5f); },
         5, true},
        {"ShiftDoubleClickOnOctoberEndsThePageWithOctober",
         [](T&) {},
         [](T& t) {
             // The loop keeps the last October label it meets, so it still finds one when the page
             // shows more than one.
             CPlannerObject* october = nullptr;
             for (CPlannerObject* o : t.view->Page().m_MonthLabels)
                 if (o->GetDate().GetMonth() == 10)
                     october = o;
             ASSERT_NE(october, nullptr);
             const QPoint at = t.Centre(october->GetRect(false));
             // Two shift clicks released 100 ms apart make a shift double click on October. The
             // page's first day moves to 1 November 2025 so that October closes the page. The
             // first day is saved but not recorded for undo, so the scenario counts no steps while
             // the file changes.
             t.Click(at, 1000, Qt::ShiftModifier);
             t.Click(at, 1100, Qt::ShiftModifier);
             t.Rebuild();
             EXPECT_EQ(Day(t.view->Page().GetPageFirstDay()), "2025-11-01");
         },
         [](T&, D& d) {
             const CPlannerTime first = d.props.GetView(0)->GetFirstDay();
             EXPECT_EQ(first.GetYear(), 2025);
             EXPECT_EQ(first.GetMonth(), 11);
         },
         0, true},
        {"HiddenQuickViewShowsOnlyEventsOfUnknownCategories",
         [](T& t) {
             // Known is in Work; Stray has only a category the planner does not know; Mixed has an
             // unknown one plus Golf.
             t.AddEvent(Timed("Known", CPlannerTime(2026, 3, 3, 9, 0, 0), 60));
             CPlannerAppointment* stray = Timed("Stray", CPlannerTime(2026, 3, 4, 9, 0, 0), 60);
             stray->m_CategoryList = {"Elsewhere"};
             t.AddEvent(stray);
             CPlannerAppointment* mixed = Timed("Mixed", CPlannerTime(2026, 3, 5, 9, 0, 0), 60);
             mixed->m_CategoryList = {"Elsewhere", "Golf"};
             t.AddEvent(mixed);
         },
         [](T& t) {
             // Normally Stray is hidden and Mixed shows through Golf. The hidden quick view then
             // shows only events with no known category, which leaves Stray alone, and turns pane
             // 1 red with "Quick View".
             EXPECT_EQ(t.LabelSubjects(), std::vector<std::string>({"Known", "Mixed"}));
             EXPECT_TRUE(t.view->OnCommand(viewcmd::QuickHidden));
             t.Rebuild();
             EXPECT_EQ(t.LabelSubjects(), std::vector<std::string>({"Stray"}));
             EXPECT_EQ(t.frameServices.panes[1].toStdString(), "Quick View");
             EXPECT_EQ(t.frameServices.colours[1], QColor(200, 0, 0));
             frame::CCommandState state;
             EXPECT_TRUE(t.view->OnUpdateCommand(viewcmd::QuickHidden, state));
             EXPECT_TRUE(state.m_bChecked);
         },
         [](T&, D& d) { EXPECT_FALSE(d.props.GetView(0)->m_bHiddenFilter); },
         0, false},
        {"ALabelDraggedToAnotherDayKeepsItsTime",
         [=](T& t) { t.AddEvent(Timed("Board", mar10, 120)); },
         [](T& t) {
             // Dropped on 17 March after passing the 12th, the label's event moves to that day and
             // keeps 9:00 to 11:00.
             t.Drag(t.LabelPoint("Board"),
                    {t.DayPoint(CPlannerTime(2026, 3, 12)), t.DayPoint(CPlannerTime(2026, 3, 17))}, 5000);
         },
         [](T&, D& d) {
             CPlannerAppointment* e = d.One("Board");
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(Stamp(e->m_dateStart), "2026-03-17 09:00");
             EXPECT_EQ(Stamp(e->m_dateEnd), "2026-03-17 11:00");
         },
         1, true},
        {"ABarGrabbedOnItsMiddleDayMovesByTheMouseDistance",
         [](T& t) { t.AddEvent(Bar("Trip", CPlannerTime(2026, 3, 10), CPlannerTime(2026, 3, 12))); },
         [](T& t) {
             // The grab point is the centre of the overlap between the bar's first segment and the
             // 11 March cell, the bar's middle day.
             CDayAppointmentBase* bar = t.BarOf("Trip");
             ASSERT_NE(bar, nullptr);
             // Where the bar crosses its middle day.
             const CPageRect s = bar->Segment(0)->GetRect(true).Normalized();
             const CPageRect c = t.Cell(CPlannerTime(2026, 3, 11))->GetRect(false).Normalized();
             const CPageRect both(std::max(s.left, c.left), std::max(s.top, c.top), std::min(s.right, c.right),
                                  std::min(s.bottom, c.bottom));
             // Grabbed on the 11th and let go on the 18th, the bar moves by the seven days
             // between, so 10 to 12 March becomes 17 to 19 March.
             t.Drag(t.Centre(both), {t.DayPoint(CPlannerTime(2026, 3, 14)), t.DayPoint(CPlannerTime(2026, 3, 18))},
                    5000);
         },
         [](T&, D& d) {
             CPlannerAppointment* e = d.One("Trip");
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(Day(e->m_dateStart), "2026-03-17");
             EXPECT_EQ(Day(e->m_dateEnd), "2026-03-19");
         },
         1, true},
        {"ABarStretchedAcrossTheMonthEnd",
         [](T& t) { t.AddEvent(Bar("Fair", CPlannerTime(2026, 3, 27), CPlannerTime(2026, 3, 29))); },
         [](T& t) {
             // The end handle of the bar's last segment is dragged through 31 March to 2 April.
             // Once the range crosses the month end, the page draws it as two segments, one per
             // month.
             CDayAppointmentBase* bar = t.BarOf("Fair");
             ASSERT_NE(bar, nullptr);
             CAppointmentBlockRect* last = bar->Segment(bar->SegmentCount() - 1);
             t.Drag(t.Centre(last->EndHandle()),
                    {t.DayPoint(CPlannerTime(2026, 3, 31)), t.DayPoint(CPlannerTime(2026, 4, 2))}, 5000);
             t.Rebuild();
             CDayAppointmentBase* again = t.BarOf("Fair");
             ASSERT_NE(again, nullptr);
             EXPECT_EQ(again->SegmentCount(), 2);
         },
         [](T&, D& d) {
             CPlannerAppointment* e = d.One("Fair");
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(Day(e->m_dateStart), "2026-03-27");
             EXPECT_EQ(Day(e->m_dateEnd), "2026-04-02");
         },
         1, true},
        {"DoubleClickOnAWeekdayLabelHidesItAsAChange",
         [](T&) {},
         [](T& t) {
             // The label for weekday 3 whose rectangle is not empty, since hidden labels may have
             // no area.
             CPlannerObject* label = nullptr;
             for (CPlannerObject* o : t.view->Page().m_DayLabels)
                 if (static_cast<CDayLabel*>(o)->m_iWeekday == 3 && !o->GetRect(false).IsEmpty())
                     label = o;
             ASSERT_NE(label, nullptr);
             const QPoint at = t.Centre(label->GetRect(false));
             // A double click, 100 ms apart, hides that weekday in the layout; the change marks
             // the document modified and is one undo step.
             t.Click(at, 1000);
             t.Click(at, 1100);
             EXPECT_TRUE(t.doc->IsModified());
         },
         [](T&, D& d) {
             const CPlannerLayout* l = d.props.GetLayout(0);
             ASSERT_NE(l, nullptr);
             EXPECT_NE(l->m_bDayHidden[3], 0);
         },
         1, true},
        {"DoubleClickOnAnEmptyDayCreatesAnEventThatShows",
         [](T&) {},
         [](T& t) {
             // A double click on the empty 20 March opens the sheet for a new event there.
             // Accepted as "Dentist", the new event must show on the repainted page on that date.
             t.dialogs.answers.push_back([](CPlannerAppointment& e) {
                 e.m_Subject = "Dentist";
                 return true;
             });
             const QPoint at = t.DayPoint(CPlannerTime(2026, 3, 20));
             t.Click(at, 1000);
             t.Click(at, 1100);
             t.Rebuild();
             CDayAppointmentBase* shown = t.Find(t.view->Page().m_Labels, "Dentist");
             ASSERT_NE(shown, nullptr);
             EXPECT_EQ(Day(shown->GetDate()), "2026-03-20");
         },
         [](T&, D& d) {
             CPlannerAppointment* e = d.One("Dentist");
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(Day(e->m_dateStart), "2026-03-20");
         },
         1, true},
        {"ThemeChosenByItsIndex",
         [](T&) {},
         [](T& t) {
             // ThemeFirst + 1 selects the theme at index 1, "Second", and only that entry is
             // checked afterwards.
             EXPECT_TRUE(t.view->OnCommand(viewcmd::ThemeFirst + 1));
             frame::CCommandState first, second;
             EXPECT_TRUE(t.view->OnUpdateCommand(viewcmd::ThemeFirst, first));
             EXPECT_TRUE(t.view->OnUpdateCommand(viewcmd::ThemeFirst + 1, second));
             EXPECT_FALSE(first.m_bChecked);
             EXPECT_TRUE(second.m_bChecked);
         },
         [](T&, D& d) { EXPECT_EQ(d.props.GetView(0)->GetTheme(), "Second"); },
         1, true},
        {"NextThemeWrapsToTheFirst",
         [](T& t) { (void)t.doc->GetPlanner().GetView(0)->SetTheme("Second"); },
         [](T& t) { EXPECT_TRUE(t.view->OnCommand(viewcmd::NextTheme)); },
         [](T&, D& d) { EXPECT_EQ(d.props.GetView(0)->GetTheme(), "Plain"); },
         1, true},
        {"LayoutChosenByItsIndex",
         [](T& t) { t.doc->GetPlanner().GetLayout(t.doc->GetPlanner().AddLayout("Half"))->m_nNumMonths = 6; },
         [](T& t) {
             EXPECT_TRUE(t.view->OnCommand(viewcmd::LayoutFirst + 1));
             t.Rebuild();
             EXPECT_EQ(t.view->Page().NumMonths(), 6);
         },
         [](T&, D& d) { EXPECT_EQ(d.props.GetView(0)->GetLayout(), "Half"); },
         1, true},
        {"LayerSetChosenByItsIndexTurnsQuickViewsOff",
         [](T& t) { t.doc->GetPlanner().GetLayerSet(t.doc->GetPlanner().AddLayerSet("Golf only"))->SetVisible({"Golf"}); },
         [](T& t) {
             EXPECT_TRUE(t.view->OnCommand(viewcmd::QuickHidden));
             EXPECT_TRUE(t.view->OnCommand(viewcmd::LayerSetFirst + 1));
             EXPECT_FALSE(t.view->ViewRecord()->m_bHiddenFilter);
             EXPECT_EQ(t.frameServices.panes[1].toStdString(), "Layer: Golf only");
             EXPECT_EQ(t.frameServices.colours[1], QColor(Qt::black));
         },
         [](T&, D& d) { EXPECT_EQ(d.props.GetView(0)->GetLayerSet(), "Golf only"); },
         1, true},
        {"LeftTitleEditedInTheTextEditor",
         [](T&) {},
         [](T& t) {
             // The runner takes the place of running the dialog: it fills in the editor and
             // returns Accepted without showing it.
             t.view->SetDialogRunner([](QDialog& dialog) {
                 EXPECT_EQ(dialog.objectName().toStdString(), "DlgEditText");
                 EXPECT_EQ(dialog.windowTitle().toStdString(), "Edit: Title Left");
                 auto* edit = dialog.findChild<QPlainTextEdit*>(QStringLiteral("textEdit"));
                 EXPECT_NE(edit, nullptr);
                 if (edit != nullptr)
                     edit->setPlainText(QStringLiteral("Plan 2026"));
                 return int(QDialog::Accepted);
             });
             EXPECT_TRUE(t.view->OnCommand(viewcmd::TitleLeft));
         },
         [](T&, D& d) { EXPECT_EQ(d.props.GetView(0)->GetText(CPlannerSet::TEXT_TITLE_LEFT), "Plan 2026"); },
         1, true},
        {"MarginsEditedInTheMarginsEditor",
         [](T&) {},
         [](T& t) {
             // The left margin entered as 2.54 is stored in the layout as 1440.
             t.view->SetDialogRunner([](QDialog& dialog) {
                 auto* left = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("leftEdit"));
                 EXPECT_NE(left, nullptr);
                 if (left != nullptr)
                     left->setValue(2.54);
                 return int(QDialog::Accepted);
             });
             EXPECT_TRUE(t.view->OnCommand(viewcmd::Margins));
         },
         [](T&, D& d) { EXPECT_EQ(d.props.GetLayout(0)->m_nMarginLeft, 1440); },
         1, true},
        {"RightLogoChosenInTheLogoEditor",
         [](T& t) {
             // A small plain picture written into the temporary folder, which the logo editor will
             // pick.
             QImage logo(40, 20, QImage::Format_RGB32);
             logo.fill(Qt::darkGreen);
             ASSERT_TRUE(logo.save(QString::fromStdString(t.dir + "logo.png")));
         },
         [](T& t) {
             const QString file = QString::fromStdString(t.dir + "logo.png");
             // The file question is answered Ok with this path, so ChooseImage takes the logo file
             // without a file dialog; logo index 1 is the right one.
             prompt::CScriptedPrompts chosen({{prompt::Answer::Ok, file}});
             t.view->SetDialogRunner([](QDialog& dialog) {
                 EXPECT_EQ(dialog.windowTitle().toStdString(), "Logo: Right");
                 auto& logo = static_cast<CDlgLogo&>(dialog);
                 logo.ChooseImage();
                 if (auto* height = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("heightEdit")))
                     height->setValue(2.0);
                 return int(QDialog::Accepted);
             });
             EXPECT_TRUE(t.view->OnCommand(viewcmd::LogoRight));
         },
         [](T& t, D& d) {
             EXPECT_EQ(d.props.GetView(0)->GetLogoPath(1), t.dir + "logo.png");
             EXPECT_FLOAT_EQ(d.props.GetView(0)->GetLogoHeight(1), 2.0f);
         },
         1, true},
        {"LeftLogoDeleted",
         [](T& t) { t.doc->GetPlanner().GetView(0)->SetLogo(0, t.dir + "logo.png"); },
         [](T& t) { EXPECT_TRUE(t.view->OnCommand(viewcmd::LogoDelete)); },
         [](T&, D& d) { EXPECT_EQ(d.props.GetView(0)->GetStoredLogo(0), ""); },
         1, true},
        {"FullWidthChosenFromTheEventsMenu",
         [=](T& t) { t.AddEvent(Timed("Board", mar10, 120)); },
         [](T& t) {
             // The mouse rests on the label before the menu event, so the menu is built for that
             // event.
             const QPoint at = t.LabelPoint("Board");
             t.Move(at);
             std::string menuName;
             // The runner returns the full-width action as if the user chose it; choosing it sets
             // the event's block size to 1 and remembers that as the last block size too.
             t.view->SetMenuRunner([&menuName](QMenu& menu, const QPoint&) -> QAction* {
                 menuName = menu.objectName().toStdString();
                 return menu.findChild<QAction*>(QStringLiteral("fullWidthAction"));
             });
             QContextMenuEvent e(QContextMenuEvent::Mouse, at, t.view->viewport()->mapToGlobal(at));
             QCoreApplication::sendEvent(t.view->viewport(), &e);
             EXPECT_EQ(menuName, "appointmentMenu");
             EXPECT_EQ(CPlannerAppointment::GetLastBlockSize(), 1);
         },
         [](T&, D& d) {
             CPlannerAppointment* e = d.One("Board");
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->m_BlockSize, 1);
         },
         1, true},
        {"TextOnlyAndACategoryToggledOnTheEventUnderTheMouse",
         [=](T& t) { t.AddEvent(Timed("Board", mar10, 120)); },
         [](T& t) {
             // Text only is set on the event under the mouse.
             t.Move(t.LabelPoint("Board"));
             EXPECT_TRUE(t.view->OnCommand(viewcmd::ShowTextOnly));
             // The window repaints and the mouse, moved on it, finds the
             // event again.
             t.Rebuild();
             // Repainting builds new page objects, so the mouse is moved again to hover the event
             // before the next command.
             t.Move(t.LabelPoint("Board"));
             frame::CCommandState state;
             EXPECT_TRUE(t.view->OnUpdateCommand(viewcmd::ShowTextOnly, state));
             EXPECT_TRUE(state.m_bChecked);
             // <None>, Golf, Work: Golf is the second.
             EXPECT_TRUE(t.view->OnCommand(viewcmd::CategoryFirst + 1));
         },
         [](T&, D& d) {
             CPlannerAppointment* e = d.One("Board");
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->m_DisplayAs, 2);
             EXPECT_EQ(e->m_CategoryList, std::vector<std::string>({"Work", "Golf"}));
         },
         2, true},
        {"CutThenPasteOnAnotherDay",
         [](T& t) { t.AddEvent(Timed("Call", CPlannerTime(2026, 3, 3, 14, 30, 0), 30)); },
         [](T& t) {
             // The click selects the event to cut.
             t.Click(t.LabelPoint("Call"), 1000);
             {
                 // Cut asks to confirm; the Yes answer is scoped to this block so it is gone
                 // before paste runs.
                 prompt::CScriptedPrompts yes({{prompt::Answer::Yes, {}}});
                 EXPECT_TRUE(t.view->OnCommand(viewcmd::EditCut));
             }
             t.Rebuild();
             EXPECT_EQ(t.Find(t.view->Page().m_Labels, "Call"), nullptr);
             // Pasted with the mouse on 5 March, the cut event comes back at its own time, 14:30;
             // cut and paste make two undo steps.
             t.Move(t.DayPoint(CPlannerTime(2026, 3, 5)));
             EXPECT_TRUE(t.view->OnCommand(viewcmd::EditPaste));
         },
         [](T&, D& d) {
             CPlannerAppointment* e = d.One("Call");
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(Stamp(e->m_dateStart), "2026-03-05 14:30");
         },
         2, true},
        {"DeleteAnsweredNoKeepsTheEvent",
         [=](T& t) { t.AddEvent(Timed("Board", mar10, 120)); },
         [](T& t) {
             // Answering No to the delete question leaves the event, the file and the undo history
             // unchanged.
             t.Click(t.LabelPoint("Board"), 1000);
             prompt::CScriptedPrompts no({{prompt::Answer::No, {}}});
             EXPECT_TRUE(t.view->OnCommand(viewcmd::DeleteEvent));
             EXPECT_EQ(prompt::CPromptService::Instance().Asked().size(), 1u);
         },
         [](T&, D& d) { EXPECT_NE(d.One("Board"), nullptr); },
         0, false},
        {"ShadePastIsNotAnUndoableChange",
         [](T&) {},
         [](T& t) {
             // Shading the past toggles off, which is saved in the view but not recorded for undo:
             // the file changes while there are no undo steps.
             EXPECT_TRUE(t.view->OnCommand(viewcmd::ShadePast));
             frame::CCommandState state;
             EXPECT_TRUE(t.view->OnUpdateCommand(viewcmd::ShadePast, state));
             EXPECT_FALSE(state.m_bChecked);
         },
         [](T&, D& d) { EXPECT_EQ(d.props.GetView(0)->m_bShadeElapsed, 0); },
         0, true},
    };
}

// Each scenario runs the same way: setup, open, fingerprint, act, save and check, undo everything,
// then redo everything.
TEST_P(ViewEditScenario, SavesUndoesAndRedoes)
{
    const Scenario& s = GetParam();
    s.setup(*this);
    Open();
    // The baseline is taken after Open because opening may itself change what is saved (it stores
    // the zoom fitted to the window).
    const std::string before = SaveAndRead()->Fingerprint();
    s.act(*this);
    // Painted once more so the page reflects the action before the save.
    Rebuild();
    auto after = SaveAndRead();
    ASSERT_TRUE(after->ok);
    s.check(*this, *after);
    const std::string changed = after->Fingerprint();
    // Scenarios that change nothing must leave the saved planner exactly as it was.
    if (s.changes)
        EXPECT_NE(changed, before);
    else
        EXPECT_EQ(changed, before);

    // Undo runs until nothing is left, capped at 20 so a history that never empties cannot loop
    // forever.
    int undone = 0;
    while (doc->CanEditUndo() && undone < 20) {
        doc->OnEditUndo();
        ++undone;
    }
    EXPECT_EQ(undone, s.undoSteps);
    Rebuild();
    // What is not recorded (the first day shown) stays as it is.
    EXPECT_EQ(SaveAndRead()->Fingerprint(), s.undoSteps > 0 ? before : changed) << "after undo";
    // Redo runs as often as undo did; the saved planner must then match the state right after the
    // action.
    for (int i = 0; i < undone; ++i)
        doc->OnEditRedo();
    Rebuild();
    EXPECT_EQ(SaveAndRead()->Fingerprint(), changed) << "after redo";
}

// Each case is named by its scenario's name, which is made of letters only, as gtest's case names
// require.
INSTANTIATE_TEST_SUITE_P(Mouse, ViewEditScenario, ::testing::ValuesIn(Scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The tooltip window Qt shows, or null.
QWidget* TipWindow()
{
    // Qt shows tooltips in a top-level widget of class QTipLabel; the first one visible is
    // returned, or null.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    return nullptr;
}

QString ShotFolder(const std::string& fallback)
{
    // Pictures go to the folder named by TAVORA_VIEW_SHOTS when it is set, else to the fallback.
    const QByteArray env = qgetenv("TAVORA_VIEW_SHOTS");
    return env.isEmpty() ? QString::fromStdString(fallback) : QString::fromLocal8Bit(env);
}

// The program's own event sheet, not a stand-in: a double click on an empty
// day opens it, the subject typed there is saved and the page shows it. Runs
// offscreen and, as TavoraEventSheet.Xvfb, on an X display; with
// TAVORA_SHEET_SHOTS=DIR each page of the sheet is saved as a picture.
TEST_F(ViewEditTest, TheProgramsEventSheetFromADoubleClickPutsTheEventOnThePage)
{
    // The document uses the program's own dialogs for this test, parented to the view once it
    // exists.
    CProgramDocDialogs real;
    doc->SetDialogs(&real);
    CTavoraView& v = Open();
    real.SetParent(&v);
    const QString shots = qEnvironmentVariable("TAVORA_SHEET_SHOTS");
    QStringList seen;
    bool answered = false;
    // The sheet runs its own event loop: answer it from there.
    std::function<void()> answer = [&] {
        QDialog* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (sheet == nullptr || !sheet->isVisible()) {
            QTimer::singleShot(20, answer);
            return;
        }
        auto* tabs = sheet->findChild<QTabWidget*>(QStringLiteral("pageTabs"));
        auto* subject = sheet->findChild<QLineEdit*>(QStringLiteral("subjectEdit"));
        auto* ok = sheet->findChild<QPushButton*>(QStringLiteral("okButton"));
        // Without these widgets the sheet cannot be filled; it is rejected so its loop ends and
        // the test can report.
        if (tabs == nullptr || subject == nullptr || ok == nullptr) {
            ADD_FAILURE() << "the event sheet lacks its tabs, subject or OK button";
            sheet->reject();
            return;
        }
        subject->setText(QStringLiteral("Dentist"));
        // Each tab is shown in turn and its title recorded, and with the shots variable set, each
        // page is saved as a picture.
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            seen << tabs->tabText(i);
            if (!shots.isEmpty())
                (void)sheet->grab().save(QStringLiteral("%1/sheet-%2.png").arg(shots).arg(i));
        }
        tabs->setCurrentIndex(0);
        answered = true;
        // Back on the first tab, the OK click closes the sheet and accepts the subject typed
        // there.
        ok->click();
    };
    // Queued before the clicks, so the first poll runs once an event loop turns, either the click
    // handling or the sheet's own; until the sheet is up it simply reschedules.
    QTimer::singleShot(0, answer);
    const QPoint at = DayPoint(CPlannerTime(2026, 3, 20));
    // Releases 100 ms apart make the double click that opens the sheet.
    Click(at, 1000);
    Click(at, 1100);
    Rebuild();
    ASSERT_TRUE(answered) << "no event sheet opened";
    EXPECT_EQ(seen, QStringList({"Event", "Recurrence", "Appearance", "Categories"}));
    CDayAppointmentBase* shown = Find(view->Page().m_Labels, "Dentist");
    ASSERT_NE(shown, nullptr) << "the new event is not on the page";
    EXPECT_EQ(Day(shown->GetDate()), "2026-03-20");
    // The scripted dialogs go back in, so the document holds no pointer to the local dialogs when
    // the test ends.
    doc->SetDialogs(&dialogs);
}

TEST_F(ViewEditTest, ScreenshotShowsSelectionHoverOutlineAndTooltip)
{
    // A selected label, a hovered label, a bar to drag, and an event with a reminder set, which
    // gives its tooltip a picture.
    AddEvent(Timed("Board meeting", CPlannerTime(2026, 3, 10, 9, 0, 0), 120));
    AddEvent(Timed("Call supplier", CPlannerTime(2026, 3, 12, 14, 30, 0), 30));
    AddEvent(Bar("Trade fair", CPlannerTime(2026, 4, 6), CPlannerTime(2026, 4, 9)));
    CPlannerAppointment* recurring = Timed("Standup", CPlannerTime(2026, 3, 5, 9, 0, 0), 15);
    recurring->m_ReminderSet = 1;
    AddEvent(recurring);
    Open();
    // Within the offscreen screen (800 x 600), where Qt places the tooltip
    // by the mouse as it would on a desktop.
    view->move(0, 0);
    view->resize(780, 560);
    Settle(*view);
    // A fixed zoom of 300, settled like the zoom in Open.
    view->ZoomTo(300);
    Settle(*view);
    Rebuild();
    // Scrolled so that March and April are in the window.
    const QPoint march = DayPoint(CPlannerTime(2026, 3, 1));
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + march.x() - 60);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + march.y() - 150);
    Rebuild();

    // Selected: the board meeting.
    Click(LabelPoint("Board meeting"), 1000);
    // The click left the board meeting selected.
    ASSERT_NE(view->Page().GetSelected(0, false), nullptr);
    // The mouse rests on the call: its day cell is outlined, its tooltip shows.
    const QPoint call = LabelPoint("Call supplier");
    Move(call);
    // The hover object is the day cell under the label, not the label, which is why the outline
    // goes around the cell.
    CPlannerObject* hover = view->Page().GetHoverObject();
    ASSERT_NE(hover, nullptr);
    EXPECT_EQ(hover->GetObjectType(), PLANNER_OBJECT_DAY);
    // A ToolTip help event at the label makes the view show its tooltip through QToolTip.
    QHelpEvent help(QEvent::ToolTip, call, view->viewport()->mapToGlobal(call));
    QCoreApplication::sendEvent(view->viewport(), &help);
    QCoreApplication::processEvents();
    const QString tip = QToolTip::text();
    EXPECT_TRUE(tip.contains(QStringLiteral("<b>Thursday 12 March 2026</b>"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("Call supplier"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("[Double click to edit]"))) << tip.toStdString();
    // The view's own rule markup must be translated before Qt sees it; raw "<hr color" would mean
    // it was passed on untouched.
    EXPECT_FALSE(tip.contains(QStringLiteral("<hr color"))) << "our markup left for Qt: " << tip.toStdString();

    // The grab covers the whole view widget, so viewport points are mapped into the view's
    // coordinates before a pixel is read.
    QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The hover outline: 2 pixels of RGB(200, 0, 0) along the cell's top edge.
    const QRect cell = view->PageToWindow(hover->GetNormalRect(false));
    // The middle of the cell's top edge, where the two-pixel outline is drawn.
    const QPoint onEdge(cell.center().x(), cell.top());
    const QPoint inShot = view->viewport()->mapTo(view.get(), onEdge);
    EXPECT_EQ(QColor(shot.pixel(inShot)), QColor(200, 0, 0)) << inShot.x() << "," << inShot.y();

    // The tooltip window laid over the window's picture where it shows.
    QWidget* tipWindow = TipWindow();
    ASSERT_NE(tipWindow, nullptr);
    {
        QPainter p(&shot);
        p.drawPixmap(view->mapFromGlobal(tipWindow->pos()), tipWindow->grab());
    }
    const QString path = ShotFolder(dir) + QStringLiteral("/view_selection_hover_tip.png");
    ASSERT_TRUE(shot.save(path)) << path.toStdString();
    QToolTip::hideText();

    // Half-way through a drag of the bar: it is drawn again where the mouse
    // has taken it, over the cached page.
    CDayAppointmentBase* bar = BarOf("Trade fair");
    ASSERT_NE(bar, nullptr);
    Move(Centre(bar->Segment(0)->GetRect(true)));
    Press(Centre(bar->Segment(0)->GetRect(true)));
    Move(DayPoint(CPlannerTime(2026, 4, 14)), Qt::LeftButton);
    // The build count must not change while the dragged bar is painted over the page cached before
    // the drag.
    const int builds = view->CacheBuilds();
    QImage dragging = view->grab().toImage();
    EXPECT_EQ(view->CacheBuilds(), builds) << "the drag repaints over the cache";
    ASSERT_TRUE(dragging.save(ShotFolder(dir) + QStringLiteral("/view_drag_feedback.png")));
    // Released at 9000 ms, far from earlier releases, so it cannot pair with one into a double
    // click.
    Release(DayPoint(CPlannerTime(2026, 4, 14)), 9000);
}

TEST_F(ViewEditTest, TooltipsByObjectAndNoneWhileAButtonIsHeld)
{
    AddEvent(Timed("Board", CPlannerTime(2026, 3, 10, 9, 0, 0), 120));
    Open();
    // Moves to the point, asks for a tooltip there, and returns the markup the view built.
    auto tipAt = [&](QPoint at) {
        Move(at);
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view->viewport(), &help);
        return view->TooltipMarkup();
    };
    CPlannerObject* month = view->Page().m_MonthLabels.GetAt(0);
    // Month labels get a heading and a hint that a double click makes the month the page's start.
    EXPECT_EQ(tipAt(Centre(month->GetRect(false))), CPlannerObject::TipHtml("Month", "[Double click to make start]"));
    const std::string board = tipAt(LabelPoint("Board"));
    // rfind with position 0 tests for a prefix: the event's tip starts with its day, bold, then a
    // green rule.
    EXPECT_EQ(board.rfind("<b>Tuesday 10 March 2026</b><br><hr color=green><br>", 0), 0u) << board;
    // Held down, the button silences the tooltip.
    Press(LabelPoint("Board"));
    // With a button held down the view builds no tooltip at all.
    EXPECT_EQ(view->TooltipMarkup(), "");
    Release(LabelPoint("Board"), 1000);
    // The translation keeps the text and turns our tags into Qt's.
    const QString qt = CTavoraView::TranslateTipMarkup("<ilst index=1>&nbsp;Weekly<hr color=green>");
    EXPECT_TRUE(qt.contains(QStringLiteral("<img src=\""))) << qt.toStdString();
    EXPECT_TRUE(qt.contains(QStringLiteral("bgcolor=\"green\""))) << qt.toStdString();
    EXPECT_TRUE(qt.contains(QStringLiteral("Weekly")));
    // As a tooltip label shows it: the picture and the rule are drawn.
    QLabel shown(CTavoraView::TranslateTipMarkup("<b>Thursday 5 March 2026</b><br><hr color=green><br>"
                                                 "<ilst index=1>&nbsp;<ilst index=2>&nbsp;9:00am Standup"));
    // Rendered as rich text, the label draws what the translated markup asks for.
    shown.setTextFormat(Qt::RichText);
    shown.adjustSize();
    const QImage picture = shown.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(picture.save(ShotFolder(dir) + QStringLiteral("/tooltip_pictures.png")));
    // Any clearly green pixel counts as the rule and any clearly red one as the reminder picture;
    // the thresholds leave room for smoothing at edges.
    bool green = false, red = false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c(picture.pixel(x, y));
            green = green || (c.green() > 100 && c.red() < 60 && c.blue() < 60);
            red = red || (c.red() > 150 && c.green() < 60 && c.blue() < 60);
        }
    EXPECT_TRUE(green) << "the rule";
    EXPECT_TRUE(red) << "the reminder picture";
}

} // namespace

namespace {

// findChildren searches recursively, so actions of submenus are included; separators and actions
// that only open a submenu are left out.
std::vector<QAction*> AllActions(QMenu& menu)
{
    std::vector<QAction*> out;
    for (QAction* a : menu.findChildren<QAction*>())
        if (!a->isSeparator() && a->menu() == nullptr)
            out.push_back(a);
    return out;
}

// Margins of 720 on every side, so the margin lines have an area to click on.
TEST_F(ViewEditTest, ContextMenusByObjectNameEveryCommand)
{
    CPlannerLayout* layout = doc->GetPlanner().GetLayout(0);
    layout->m_nMarginLeft = layout->m_nMarginRight = layout->m_nMarginTop = layout->m_nMarginBottom = 720;
    AddEvent(Timed("Board", CPlannerTime(2026, 3, 10, 9, 0, 0), 120));
    Open();
    // The first object of the given type with a rectangle that is not empty, or null.
    auto firstOfType = [&](const CTypedPtrArray<CPlannerObject>& list, int type) -> CPlannerObject* {
        for (CPlannerObject* o : list)
            if (o->GetObjectType() == type && !o->GetRect(false).IsEmpty())
                return o;
        return nullptr;
    };
    // For each place: the menu it must open by object name, and the actions that must be enabled,
    // disabled or checked there.
    struct Row {
        const char* name;
        std::function<QPoint()> where;
        const char* menu;  // "" for none
        std::vector<const char*> enabled;
        std::vector<const char*> disabled;
        std::vector<const char*> checked;
    };
    // On the Board event, full width and the category entry are enabled, and narrow, text and
    // image, and that category are checked. On an empty day only New Event is enabled.
    const std::vector<Row> rows = {
        {"event", [&] { return LabelPoint("Board"); }, "appointmentMenu",
         {"newEventAction", "editAction", "fullWidthAction", "category2Action"}, {},
         {"narrowAction", "textAndImageAction", "category2Action"}},
        {"empty day", [&] { return DayPoint(CPlannerTime(2026, 3, 20)); }, "appointmentMenu", {"newEventAction"},
         {"editAction", "styleAction", "deleteAction", "doubleAction", "textOnlyAction", "category1Action"}, {}},
        {"month label", [&] { return Centre(view->Page().m_MonthLabels.GetAt(2)->GetRect(false)); }, "styleMenu",
         {"styleAction"}, {}, {}},
        {"left title",
         [&] { return Centre(firstOfType(view->Page().m_Frame, PLANNER_OBJECT_TITLE_LEFT)->GetRect(false)); },
         "textMenu", {"editAction", "styleAction"}, {}, {}},
        {"margin", [&] { return Centre(firstOfType(view->Page().m_Lines, PLANNER_OBJECT_MARGIN)->GetRect(false)); },
         "marginsMenu", {"editAction"}, {}, {}},
    };
    // Each row moves the mouse first, so the menu is built for the object under it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QPoint at = row.where();
        Move(at);
        std::string shown;
        std::vector<QAction*> actions;
        // Every leaf action must have an object name, an accessible name and a command id. The
        // runner returns no action, so nothing runs.
        view->SetMenuRunner([&](QMenu& menu, const QPoint&) -> QAction* {
            shown = menu.objectName().toStdString();
            EXPECT_FALSE(menu.accessibleName().isEmpty());
            for (QAction* a : AllActions(menu)) {
                EXPECT_FALSE(a->objectName().isEmpty()) << a->text().toStdString();
                EXPECT_FALSE(a->property("accessibleName").toString().isEmpty()) << a->text().toStdString();
                EXPECT_NE(a->property("commandId").toInt(), 0) << a->text().toStdString();
            }
            auto find = [&](const char* name) { return menu.findChild<QAction*>(QString::fromLatin1(name)); };
            for (const char* n : row.enabled) {
                QAction* a = find(n);
                EXPECT_TRUE(a != nullptr && a->isEnabled()) << n;
            }
            for (const char* n : row.disabled) {
                QAction* a = find(n);
                EXPECT_TRUE(a != nullptr && !a->isEnabled()) << n;
            }
            for (const char* n : row.checked) {
                QAction* a = find(n);
                EXPECT_TRUE(a != nullptr && a->isChecked()) << n;
            }
            return nullptr;
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view->viewport(), &e);
        // An empty string expects no menu; a row's runner that never runs leaves shown empty.
        EXPECT_EQ(shown, row.menu);
    }
}

// Through the window, as the platform delivers input: here Qt asks for the
// context menu on the right press already, before a drag can be told from a
// click.
TEST_F(ViewEditTest, RightButtonThroughTheWindowDragsOrOpensTheMenuOnRelease)
{
    AddEvent(Timed("Board", CPlannerTime(2026, 3, 10, 9, 0, 0), 120));
    Open();
    // Input here goes through the top-level window, as the platform delivers it, so Qt's handling
    // of the right button applies.
    QWindow* window = view->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    // Viewport points become positions in the top-level window, where QTest sends its events.
    auto inWindow = [&](QPoint at) { return view->viewport()->mapTo(view->window(), at); };
    int menus = 0;
    // Counts menus and chooses nothing from them.
    view->SetMenuRunner([&](QMenu&, const QPoint&) -> QAction* {
        ++menus;
        return nullptr;
    });
    struct Row {
        const char* name;
        std::function<QPoint()> from;
        std::function<std::vector<QPoint>()> through;
        int sheets;
        int menus;
    };
    // A right drag opens the event sheet once and no menu. A right click on an event opens one
    // menu, on release.
    const std::vector<Row> rows = {
        {"right drag from 3 to 6 March", [&] { return DayPoint(CPlannerTime(2026, 3, 3)); },
         [&] {
             std::vector<QPoint> path;
             for (int d = 4; d <= 6; ++d)
                 path.push_back(DayPoint(CPlannerTime(2026, 3, d)));
             return path;
         },
         1, 0},
        {"right click on an event", [&] { return LabelPoint("Board"); }, [] { return std::vector<QPoint>(); }, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dialogs.pages.clear();
        menus = 0;
        const QPoint from = row.from();
        const std::vector<QPoint> path = row.through();
        QTest::mouseMove(window, inWindow(from));
        QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, inWindow(from));
        // Qt asks for the menu on the right press, yet the view holds it back until the release
        // tells a drag from a click.
        EXPECT_EQ(menus, 0) << "no menu while the button is down";
        for (QPoint p : path)
            QTest::mouseMove(window, inWindow(p));
        const QPoint to = path.empty() ? from : path.back();
        QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, inWindow(to));
        EXPECT_EQ(int(dialogs.pages.size()), row.sheets);
        EXPECT_EQ(menus, row.menus);
        Rebuild();
        // The button is up again: tooltips show.
        QTest::mouseMove(window, inWindow(LabelPoint("Board")));
        EXPECT_FALSE(view->TooltipText().isEmpty());
    }
    // The menu key still opens the menu at once (the platform sends the
    // window a keyboard context-menu event).
    menus = 0;
    view->setFocus();
    const QPoint at = inWindow(LabelPoint("Board"));
    // A keyboard context menu event sent to the window opens the menu at once, with no press or
    // release involved.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, at, window->mapToGlobal(at));
    QCoreApplication::sendEvent(window, &key);
    EXPECT_EQ(menus, 1);
}

TEST_F(ViewEditTest, NewEventFromTheDayMenuStartsOnThatDay)
{
    Open();
    const QPoint at = DayPoint(CPlannerTime(2026, 3, 20));
    Move(at);
    std::string start;
    // The answer records the start the sheet was given and cancels.
    dialogs.answers.push_back([&](CPlannerAppointment& e) {
        start = Day(e.m_dateStart);
        return false;
    });
    // New Event is chosen from the menu built for 20 March.
    view->SetMenuRunner(
        [](QMenu& menu, const QPoint&) { return menu.findChild<QAction*>(QStringLiteral("newEventAction")); });
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &e);
    EXPECT_EQ(start, "2026-03-20");
    // The sheet was cancelled, so nothing was added and no undo step exists.
    EXPECT_FALSE(doc->CanEditUndo()) << "a cancelled sheet adds nothing";
}

// Titles, margins and weekday labels carry no date of their own: a new event
// never takes one from them.
TEST_F(ViewEditTest, NewEventTakesNoDateFromObjectsWithoutOne)
{
    // Margins of 720 on every side, so a margin line can be found and dragged from.
    CPlannerLayout* layout = doc->GetPlanner().GetLayout(0);
    layout->m_nMarginLeft = layout->m_nMarginRight = layout->m_nMarginTop = layout->m_nMarginBottom = 720;
    Open();
    auto firstOfType = [&](const CTypedPtrArray<CPlannerObject>& list, int type) -> QPoint {
        for (CPlannerObject* o : list)
            if (o->GetObjectType() == type && !o->GetRect(false).IsEmpty())
                return Centre(o->GetRect(false));
        ADD_FAILURE() << "no object of type " << type;
        return QPoint();
    };
    // The drop day for the two drags.
    const QPoint mar6 = DayPoint(CPlannerTime(2026, 3, 6));
    struct Row {
        const char* name;
        std::function<void()> act;
        // Null when the sheet may or may not open; then only the dates it got, if any, are
        // checked.
        std::function<std::string()> sheet;  // the start the sheet must get, when it opens
    };
    const std::vector<Row> rows = {
        {"New Event over the title",
         [&] {
             Move(firstOfType(view->Page().m_Frame, PLANNER_OBJECT_TITLE_LEFT));
             EXPECT_TRUE(view->OnCommand(viewcmd::NewEvent));
         },
         [] { return Day(CPlannerTime::GetCurrentTime()); }},
        {"New Event over a month label",
         [&] {
             for (CPlannerObject* o : view->Page().m_MonthLabels)
                 if (o->GetDate().GetMonth() == 3 && !o->GetRect(false).IsEmpty()) {
                     Move(Centre(o->GetRect(false)));
                     break;
                 }
             EXPECT_TRUE(view->OnCommand(viewcmd::NewEvent));
         },
         [] { return std::string("2026-03-01"); }},
        {"left drag from a margin to a day",
         [&] { Drag(firstOfType(view->Page().m_Lines, PLANNER_OBJECT_MARGIN), {mar6}, 5000); }, nullptr},
        {"right drag from a weekday label to a day",
         [&] { Drag(firstOfType(view->Page().m_DayLabels, PLANNER_OBJECT_DAY_LABEL), {mar6}, 9000,
                    Qt::RightButton); },
         nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> dates;
        // Each row records the start and end the sheet got and cancels, so the rows leave the
        // planner unchanged.
        dialogs.answers.push_back([&](CPlannerAppointment& e) {
            dates.push_back(Day(e.m_dateStart));
            dates.push_back(Day(e.m_dateEnd));
            return false;
        });
        row.act();
        // Dates compare as strings, which works for the year-month-day format. Nothing may start
        // before 1 January 2026, whatever the drag began on.
        for (const std::string& d : dates)
            EXPECT_GE(d, "2026-01-01");
        if (row.sheet != nullptr) {
            ASSERT_FALSE(dates.empty());
            EXPECT_EQ(dates.front(), row.sheet());
        }
        // Answers the row did not use are cleared so they cannot answer in the next row.
        dialogs.answers.clear();
        Rebuild();
    }
}

TEST_F(ViewEditTest, DatePaneSaysHowFarAwayADayIs)
{
    const CPlannerTime today(2026, 6, 15);
    struct Row {
        CPlannerTime date;
        bool dragging;
        const char* text;
        QColor colour;
    };
    // Colours: black for today, red for past, blue for future, dark green while dragging. 1 August
    // is 1 month past 15 July and then 17 days, which is 2 weeks 3 days. 14 May 2025 is 1 year, 1
    // month and 1 day before 15 June 2026.
    const Row rows[] = {
        {CPlannerTime(2026, 6, 15), false, "Today", QColor(Qt::black)},
        {CPlannerTime(2026, 6, 12), false, "3 days ago", QColor(200, 0, 0)},
        {CPlannerTime(2026, 6, 16), false, "in 1 day", QColor(0, 0, 200)},
        {CPlannerTime(2026, 8, 1), false, "in 1 month 2 weeks 3 days", QColor(0, 0, 200)},
        {CPlannerTime(2025, 5, 14), false, "1 year 1 month 1 day ago", QColor(200, 0, 0)},
        {CPlannerTime(2026, 6, 29), true, "in 2 weeks", QColor(0, 100, 0)},
        {CPlannerTime(2026, 5, 31), false, "2 weeks 1 day ago", QColor(200, 0, 0)},
    };
    for (const Row& r : rows) {
        QColor colour;
        EXPECT_EQ(CTavoraView::DatePaneText(r.date, today, r.dragging, colour).toStdString(), r.text);
        EXPECT_EQ(colour, r.colour) << r.text;
    }
    // Live: the pane follows the mouse, green while a right drag marks its start.
    Open();
    // Pane 3 tells how far away the day under the mouse is and pane 2 gives that day's name.
    Move(DayPoint(CPlannerTime(2026, 6, 12)));
    EXPECT_EQ(frameServices.panes[3].toStdString(), "3 days ago");
    EXPECT_EQ(frameServices.panes[2].toStdString(), view->CurrentDay()->GetName());
    // During a right drag the pane keeps the start day's distance, 12 June, in dark green while
    // the mouse passes the 13th and 14th.
    Press(DayPoint(CPlannerTime(2026, 6, 12)), Qt::RightButton);
    Move(DayPoint(CPlannerTime(2026, 6, 13)), Qt::RightButton);
    Move(DayPoint(CPlannerTime(2026, 6, 14)), Qt::RightButton);
    EXPECT_EQ(frameServices.panes[3].toStdString(), "3 days ago");
    EXPECT_EQ(frameServices.colours[3], QColor(0, 100, 0));
    // Let go off the page, the drag creates no event and clears the start mark.
    Move(QPoint(2, 2), Qt::RightButton);
    Release(QPoint(2, 2), 1000, Qt::RightButton);
    // Let go off the page: no event, and the mark is gone.
    EXPECT_TRUE(dialogs.pages.empty());
    EXPECT_EQ(view->Page().GetDragStartDay(), nullptr);
}

TEST_F(ViewEditTest, ScrollingAndTodayMoveTheFirstDayAndTellTheFrame)
{
    Open();
    struct Row {
        int command;
        const char* first;  // the page's first month after it
    };
    // From January 2026 the steps are one month forward, one back, a whole page of twelve months
    // forward and back, then one month before January.
    const Row rows[] = {
        {viewcmd::Forward, "2026-02"}, {viewcmd::Back, "2026-01"},       {viewcmd::NextPage, "2027-01"},
        {viewcmd::PreviousPage, "2026-01"}, {viewcmd::Back, "2025-12"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.command);
        // Each step must post StartDateChanged once and leave the view ready for the next one.
        frameServices.posted.clear();
        EXPECT_TRUE(view->OnCommand(r.command));
        Rebuild();
        EXPECT_EQ(view->Page().GetPageFirstDay().Format("%Y-%m"), r.first);
        EXPECT_EQ(frameServices.posted, std::vector<int>({viewcmd::StartDateChanged}));
        EXPECT_FALSE(view->IsBusy());
    }
    // Today follows the machine's clock, not the view's fixed today, and is no undo step.
    EXPECT_TRUE(view->OnCommand(viewcmd::Today));
    Rebuild();
    const CPlannerTime now = CPlannerTime::GetCurrentTime();
    EXPECT_EQ(view->Page().GetPageFirstDay().Format("%Y-%m"), now.Format("%Y-%m"));
    EXPECT_FALSE(doc->CanEditUndo()) << "moving through the year is no change to undo";

    // A second step before the window has shown the first is not taken.
    doc::CShowFrom from(CPlannerTime(2026, 5, 1));
    doc->UpdateAllViews(doc::HINT_SHOW_FROM, &from);
    EXPECT_TRUE(view->IsBusy());
    // A step while busy is handled but not taken: after the paint the page starts in May.
    EXPECT_TRUE(view->OnCommand(viewcmd::Forward));
    Rebuild();
    EXPECT_EQ(view->Page().GetPageFirstDay().Format("%Y-%m"), "2026-05");
    EXPECT_FALSE(view->IsBusy());
    // The first step makes the view busy again, so the second is dropped: May moves only to June.
    EXPECT_TRUE(view->OnCommand(viewcmd::Forward));
    EXPECT_TRUE(view->OnCommand(viewcmd::Forward));
    Rebuild();
    EXPECT_EQ(view->Page().GetPageFirstDay().Format("%Y-%m"), "2026-06");
    // A show-from hint without its date is reported.
    const long reports = TvAssertCount();
    // A show-from hint without its date raises one assertion report.
    doc->UpdateAllViews(doc::HINT_SHOW_FROM, nullptr);
    EXPECT_EQ(TvAssertCount(), reports + 1);
}

// On a calendar (week rows) the buttons step by weeks; with Shift held they
// step by months, as the wheel does.
TEST_F(ViewEditTest, ShiftTurnsTheCalendarsStepsIntoMonths)
{
    CPlannerProperties& p = doc->GetPlanner();
    CPlannerLayout* calendar = p.GetLayout(p.AddLayout("Calendar"));
    // A calendar of six months in week rows, in place of the planner grid.
    calendar->m_bPlannerView = 0;
    calendar->m_nNumMonths = 6;
    ASSERT_TRUE(p.GetView(0)->SetLayout("Calendar"));
    Open();
    ASSERT_FALSE(view->Page().IsPlannerView());
    QWindow* window = view->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    struct Row {
        int command;
        bool shift;
        const char* first;  // the first day stored after the step from 1 March 2026
    };
    // From 1 March: a week forward gives the 8th. With Shift, months: April, September and
    // February, each landing on the 15th. A page back without Shift is 26 weeks, 182 days, which
    // gives 31 August 2025.
    const Row rows[] = {
        {viewcmd::Forward, false, "2026-03-08"},
        {viewcmd::Forward, true, "2026-04-15"},
        {viewcmd::NextPage, true, "2026-09-15"},
        {viewcmd::Back, true, "2026-02-15"},
        {viewcmd::PreviousPage, false, "2025-08-31"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.command << (r.shift ? " with Shift" : ""));
        // Each row starts from the same first day, stored in the view, so the steps do not add up.
        view->ViewRecord()->SetFirstDay(CPlannerTime(2026, 3, 1));
        // The key press goes through the window so Qt's modifier state shows Shift while the
        // command runs.
        if (r.shift)
            QTest::keyPress(window, Qt::Key_Shift, Qt::ShiftModifier);
        EXPECT_TRUE(view->OnCommand(r.command));
        if (r.shift)
            QTest::keyRelease(window, Qt::Key_Shift, Qt::NoModifier);
        EXPECT_EQ(Day(view->ViewRecord()->GetFirstDay()), r.first);
        Rebuild();
    }
}

TEST_F(ViewEditTest, QuickViewsFilterThePageAndShowInTheLayerPane)
{
    // Plain is in Work, Golf round in Golf, Weekly has a reminder, and Bare has no category at
    // all.
    AddEvent(Timed("Plain", CPlannerTime(2026, 3, 3, 9, 0, 0), 60));
    CPlannerAppointment* golf = Timed("Golf round", CPlannerTime(2026, 3, 4, 9, 0, 0), 60);
    golf->m_CategoryList = {"Golf"};
    AddEvent(golf);
    CPlannerAppointment* weekly = Timed("Weekly", CPlannerTime(2026, 3, 5, 9, 0, 0), 60);
    weekly->m_IsRecurring = 0;
    weekly->m_ReminderSet = 1;
    AddEvent(weekly);
    CPlannerAppointment* bare = Timed("Bare", CPlannerTime(2026, 3, 6, 9, 0, 0), 60);
    bare->m_CategoryList.clear();
    AddEvent(bare);
    Open();
    EXPECT_EQ(frameServices.panes[1].toStdString(), "Layer: All");
    struct Row {
        int command;
        std::vector<std::string> shown;
        const char* pane;
    };
    // Reminders shows only Weekly; off brings every event back with the layer set's name in pane
    // 1; the category view shows Golf round under its category's name; no categories shows only
    // Bare.
    const std::vector<Row> rows = {
        {viewcmd::QuickReminders, {"Weekly"}, "Quick View"},
        {viewcmd::QuickOff, {"Bare", "Golf round", "Plain", "Weekly"}, "Layer: All"},
        // <None>, Golf, Work: the first category quick view is Golf.
        {viewcmd::QuickCategoryFirst, {"Golf round"}, "Golf"},
        {viewcmd::QuickNoCategories, {"Bare"}, "Quick View"},
        {viewcmd::QuickOff, {"Bare", "Golf round", "Plain", "Weekly"}, "Layer: All"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.command);
        EXPECT_TRUE(view->OnCommand(r.command));
        Rebuild();
        EXPECT_EQ(LabelSubjects(), r.shown);
        EXPECT_EQ(frameServices.panes[1].toStdString(), r.pane);
    }
    // Quick views filter the page only, so there is nothing to undo.
    EXPECT_FALSE(doc->CanEditUndo()) << "quick views are no change to the planner";
}

TEST_F(ViewEditTest, DayListChangesThePlannerOnlyWhenItsDialogDoesAndKeyStyleOpensTheThemesPage)
{
    AddEvent(Timed("First", CPlannerTime(2026, 3, 3, 9, 0, 0), 60));
    AddEvent(Timed("Second", CPlannerTime(2026, 3, 3, 11, 0, 0), 60));
    // Every category shows on the key, so the page has key entries for the style command.
    for (CCategory* c : doc->GetPlanner().m_MasterCategories) {
        c->m_bShowOnKey = 1;
        c->m_nStyle = 2;
    }
    // The planner's stored view is another one than this window's.
    (void)doc->GetPlanner().AddView("Other");
    Open();
    // The planner's current view is set to the other view, then saved, so the document starts
    // unmodified.
    ASSERT_TRUE(doc->GetPlanner().SetCurrentView(1));
    ASSERT_TRUE(doc->Save(dir + "Plan.tv"));
    ASSERT_FALSE(doc->IsModified());
    Move(DayPoint(CPlannerTime(2026, 3, 3)));
    std::string caption;
    int viewSeen = -1;
    frame::CCommandState state;
    EXPECT_TRUE(view->OnUpdateCommand(viewcmd::DayList, state));
    EXPECT_TRUE(state.m_bEnabled);
    // The priority stored in the document for a subject, or -100 when no event has it.
    auto priorityOf = [&](const std::string& subject) {
        for (CPlannerAppointment* e : doc->GetData().m_Events)
            if (e->m_Subject == subject)
                return e->m_Priority;
        return -100;
    };
    struct Row {
        const char* name;
        // With up set, the second row is moved up and the dialog accepted; otherwise it is
        // rejected.
        bool up;  // "Up" on the second row before Done, else Cancel
        bool modified;
    };
    const Row rows[] = {{"cancelled", false, false}, {"second moved up", true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rebuild();
        Move(DayPoint(CPlannerTime(2026, 3, 3)));
        std::string moved, other;
        // The runner checks which view the planner has current while the dialog runs, which must
        // be this window's view, index 0.
        view->SetDialogRunner([&](QDialog& dialog) {
            caption = dialog.objectName().toStdString();
            viewSeen = doc->GetPlanner().GetCurrentView();
            auto& order = static_cast<CDlgPriorities&>(dialog);
            // Anything but two events on the day rejects the dialog, and the test then fails on
            // the names.
            if (!row.up || order.Events().size() != 2)
                return int(QDialog::Rejected);
            moved = order.Events()[1]->m_Subject;
            other = order.Events()[0]->m_Subject;
            order.SelectRow(1);
            order.MoveUp();
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(view->OnCommand(viewcmd::DayList));
        EXPECT_EQ(caption, "DlgPriorities");
        EXPECT_EQ(viewSeen, 0) << "the dialog must see this window's view";
        // A rejected dialog leaves the document unmodified; an accepted move modifies it.
        EXPECT_EQ(doc->IsModified(), row.modified);
        if (row.up) {
            // Moves number the rows in list order.
            EXPECT_EQ(priorityOf(moved), 0);
            EXPECT_EQ(priorityOf(other), 1);
        } else {
            EXPECT_EQ(priorityOf("First"), -1);
            EXPECT_EQ(priorityOf("Second"), -1);
        }
    }

    // No current day: the command reports and does nothing.
    Rebuild();
    // Off the page there is no current day: the command is handled, no dialog opens, and one
    // assertion is reported.
    Move(QPoint(2, 2));
    const long reports = TvAssertCount();
    caption.clear();
    EXPECT_TRUE(view->OnCommand(viewcmd::DayList));
    EXPECT_EQ(caption, "");
    EXPECT_EQ(TvAssertCount(), reports + 1);

    // A key entry's style is its category's: Themes page, category set.
    CPlannerObject* entry = nullptr;
    // The loop keeps the last key entry it finds.
    for (CPlannerObject* o : view->Page().m_Key)
        if (o->GetObjectType() == PLANNER_OBJECT_KEY_ENTRY)
            entry = o;
    ASSERT_NE(entry, nullptr);
    Move(Centre(entry->GetRect(false)));
    EXPECT_TRUE(view->OnCommand(viewcmd::StyleKey));
    // The style command opens the properties on page 2, with 1 as the first value and the entry's
    // category style less 17 as the second.
    ASSERT_EQ(dialogs.propertyPages, std::vector<int>({2}));
    EXPECT_EQ(dialogs.themeValues[0].first, 1);
    EXPECT_EQ(dialogs.themeValues[0].second, static_cast<CKeyLabel*>(entry)->m_iCategoryStyle - 17);
}

TEST_F(ViewEditTest, DatabaseMonitorReloadsAfterItsCountOfTicks)
{
    // The monitor reloads the database every third tick.
    vars.Set("MdbMonitor", "3");
    AddEvent(Timed("Ours", CPlannerTime(2026, 3, 3, 9, 0, 0), 60));
    const std::string path = dir + "Plan.mdb";
    ASSERT_TRUE(doc->Save(path));
    Open();
    // Opening stored the zoom fitted to the window: saved, nothing is pending.
    ASSERT_TRUE(doc->Save(path));
    doc->MonitorDatabase();
    {
        // A second reader opens the same database, adds its own event and saves, as another
        // program would.
        CPlannerData otherData;
        CPlannerProperties other;
        other.SetSysVar(&vars);
        other.SetPlannerData(&otherData);
        ASSERT_TRUE(other.Read(CXSysVar::EscapeLiteral(path))) << CXFile::LastError();
        otherData.AddEvent(Timed("Theirs", CPlannerTime(2026, 3, 4, 9, 0, 0), 60));
        ASSERT_TRUE(other.SaveDatabase(std::string()));
    }
    // A scripted prompt service with no answers, in place for any question the reload may ask.
    prompt::CScriptedPrompts prompts;
    auto has = [&](const std::string& subject) {
        for (CPlannerAppointment* e : doc->GetData().m_Events)
            if (e->m_Subject == subject)
                return true;
        return false;
    };
    // Two ticks are not enough: the other event is not loaded yet.
    view->MonitorTick();
    view->MonitorTick();
    EXPECT_FALSE(has("Theirs"));
    // The third tick reloads the database, bringing in the other event, and the repainted page
    // shows both.
    view->MonitorTick();
    EXPECT_TRUE(has("Theirs"));
    Rebuild();
    EXPECT_EQ(LabelSubjects(), std::vector<std::string>({"Ours", "Theirs"}));
}

} // namespace
