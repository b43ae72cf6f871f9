// The main frame: the command table and its routing, the zoom box, the
// dynamic menus, the close/minimise/tray rules, the main timer's autosave,
// full screen, the bar layout across a restart, and the planner windows of
// the shipped examples. The FrameWindow tests also run under Xvfb on a real
// X server (ctest label xvfb).
#include "AppFixture.h"

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/CommandTable.h"
#include "app/DocInterfaces.h"
#include "app/FrameRules.h"
#include "app/MainFrame.h"
#include "app/TavoraDoc.h"
#include "app/TavoraDocumentHost.h"
#include "dialogs/DlgCancelFullScreen.h"
#include "foundation/XSysVar.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPixmap>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

namespace apptest {
namespace {

// Runs events until pred holds (a real window manager answers late).
bool WaitFor(const std::function<bool()>& pred, int ms = 3000)
{
    // Runs the event loop in slices of up to 20 ms, then flushes deferred deletes, so a window
    // closed with deleteLater is really gone when pred checks for null. pred is tested before each
    // slice, so a condition already true costs no wait. Gives up with false after ms milliseconds,
    // about three seconds by default.
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// A planner view standing in for the page window: it handles the commands
// it is told to, answers their state, keeps a zoom value and records the
// commands and hints it gets.
class StandInView : public QWidget, public frame::IFrameView, public doc::IDocView
{
public:
    StandInView(CTavoraDoc& doc, int number, frame::IFrameServices& services, std::vector<std::string>& log)
        : m_doc(doc), m_number(number), m_services(services), m_log(log)
    {
        setObjectName(QStringLiteral("standInView"));
        setAccessibleName(QStringLiteral("Planner view"));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0xfa, 0xfa, 0xf0));
        setPalette(p);
        auto* label = new QLabel(QStringLiteral("View %1").arg(number), this);
        label->setObjectName(QStringLiteral("viewLabel"));
        label->move(20, 20);
        m_doc.AddView(this);
    }
    ~StandInView() override { m_doc.RemoveView(this); }

    QWidget* Widget() override { return this; }
    int GetViewNumber() const override { return m_number; }
    // Logs every offer as "view <id>", handled or not, so routing tests can see the view was asked
    // first. Only ids in m_handled run, and ViewShadePast also flips its check mark, which
    // OnUpdateCommand then reports.
    bool OnCommand(int id) override
    {
        m_log.push_back("view " + std::to_string(id));
        if (m_handled.count(id) == 0)
            return false;
        m_commands.push_back(id);
        if (id == cmd::ViewShadePast)
            m_checked[id] = !m_checked[id];
        return true;
    }
    // An id outside m_handled returns false, so the frame asks the next target. Handled ids are
    // always enabled, and are checked only if m_checked holds true for them.
    bool OnUpdateCommand(int id, frame::CCommandState& state) const override
    {
        if (m_handled.count(id) == 0)
            return false;
        state.m_bEnabled = true;
        const auto it = m_checked.find(id);
        state.m_bChecked = it != m_checked.end() && it->second;
        return true;
    }
    int GetZoomValue() const override { return m_zoom; }
    // Also reports the zoom in the status text, so a test can see the value reach the first pane;
    // Page Width shows as "zoom -1".
    void ZoomTo(int value) override
    {
        m_zoom = value;
        m_services.SetStatusText(QStringLiteral("zoom %1").arg(value));
    }
    void OnUpdate(int hint, CExtendedObject*) override { m_hints.push_back(hint); }

    CTavoraDoc& m_doc;
    int m_number;
    frame::IFrameServices& m_services;
    std::vector<std::string>& m_log;
    std::set<int> m_handled;
    std::map<int, bool> m_checked;
    std::vector<int> m_commands;
    std::vector<int> m_hints;
    int m_zoom = 100;
};

// The open planner standing in for the document: scripted answers, its
// commands and timer calls recorded, and a real (empty) document for the
// views to register with.
class StandInDoc : public FakeHost
{
public:
    // The document is built on this object's own m_vars, which is declared before m_doc so it
    // exists first.
    StandInDoc() : m_doc(&m_vars) {}

    CTavoraDoc* Document() override { return &m_doc; }
    // A menu with no names set gives an empty list.
    std::vector<std::string> MenuNames(frame::DynamicMenu menu) const override
    {
        const auto it = names.find(menu);
        return it == names.end() ? std::vector<std::string>() : it->second;
    }
    // Logs "doc <id>" on every offer. Only ids in handled run, and FileSave goes through Save, so
    // the save count and the modified flag change as a real save would change them.
    bool OnCommand(int id) override
    {
        log.push_back("doc " + std::to_string(id));
        if (handled.count(id) == 0)
            return false;
        if (id == cmd::FileSave)
            Save();
        return true;
    }
    // State queries are logged as "doc? <id>" so routing tests can filter them out; const_cast is
    // needed because the interface makes this const. Save is enabled only while modified, and the
    // other handled ids always.
    bool OnUpdateCommand(int id, frame::CCommandState& state) const override
    {
        const_cast<StandInDoc*>(this)->log.push_back("doc? " + std::to_string(id));
        if (handled.count(id) == 0)
            return false;
        state.m_bEnabled = id != cmd::FileSave || modified;
        return true;
    }
    void OnMainTimer() override { ++timerCalls; }
    // std::exchange returns the flag and clears it, so a day change is reported to one tick only.
    bool TakeDayChanged() override { return std::exchange(dayChanged, false); }
    void UpdateViews(int hint) override
    {
        hints.push_back(hint);
        m_doc.UpdateAllViews(hint);
    }
    // The autosave test relies on each Change raising this count.
    uint64_t ChangeCount() const override { return changes; }
    // One change to the planner.
    void Change()
    {
        modified = true;
        ++changes;
    }
    // The save: the real one dispatches window messages while its worker
    // writes, so the main timer ticks meanwhile.
    void Save()
    {
        // Counts every attempt. When saveWorks is false the planner stays modified, as if the save
        // had been abandoned.
        ++saves;
        if (whileSaving)
            whileSaving();
        if (saveWorks)
            modified = false;
    }

    CXSysVar m_vars;
    CTavoraDoc m_doc;
    std::map<frame::DynamicMenu, std::vector<std::string>> names;
    // Save, Undo and Refresh belong to the document by default; any other id is refused, so
    // routing moves on.
    std::set<int> handled{cmd::FileSave, cmd::EditUndo, cmd::ViewRefresh};
    std::vector<std::string> log;
    std::vector<int> hints;
    int timerCalls = 0;
    bool dayChanged = false;
    uint64_t changes = 0;
    int saves = 0;
    bool saveWorks = true;
    std::function<void()> whileSaving;
};

class MainFrameTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_host.open = true;
        m_host.path = m_dir.Str() + "Plan.tv";
        m_host.views = {"Year", "Quarter"};
        m_frame = std::make_unique<CMainFrame>();
        m_frame->SetDocumentHost(&m_host);
        m_app.m_fnCommand = [this](int id) {
            m_host.log.push_back("app " + std::to_string(id));
            return m_appHandles.count(id) != 0;
        };
        m_app.m_fnUpdate = [this](int id, frame::CCommandState& state) {
            if (m_appHandles.count(id) == 0)
                return false;
            state = {true, id == cmd::ViewDialogToolTips};
            return true;
        };
        m_frame->SetApplicationTarget(&m_app);
        m_frame->m_fnIntSetting = [this](const char* name) { return m_settings[name]; };
        // Each view gets a copy of m_viewHandles when it is created, so later changes to the set
        // do not reach existing views.
        m_frame->SetViewFactory([this](CTavoraDoc& doc, int number, frame::IFrameServices& services, QWidget*) {
            auto* view = new StandInView(doc, number, services, m_host.log);
            view->m_handled = m_viewHandles;
            m_views.push_back(view);
            return view;
        });
        m_frame->OpenChildFrames();
    }
    void TearDown() override
    {
        // The frame goes first, while m_host and its document still exist. The tray override is
        // then reset to nullopt for the next test.
        m_frame.reset();
        CMainFrame::SetTrayAvailableForTests(std::nullopt);
        AppTest::TearDown();
    }
    StandInView* ActiveStandIn() { return dynamic_cast<StandInView*>(m_frame->ActiveView()); }
    // Opens a menu as the menu bar would (refill, states).
    static void Open(QMenu* menu) { emit menu->aboutToShow(); }
    // Keeps only actions whose command property lies inside the menu's range. The fixed entries
    // around them, and the placeholder of an empty menu, are not counted.
    static std::vector<QAction*> Entries(QMenu* menu, frame::DynamicMenu kind)
    {
        std::vector<QAction*> out;
        const frame::CRange range = frame::RangeOf(kind);
        for (QAction* a : menu->actions())
            if (range.Holds(a->property(CMainFrame::kCommandProperty).toInt()))
                out.push_back(a);
        return out;
    }

    StandInDoc m_host;
    frame::CFunctionTarget m_app;
    // Restore and AppExit are included so the tray menu's entries have a target that takes them.
    std::set<int> m_appHandles{cmd::ViewOptions, cmd::ViewDialogToolTips, cmd::AppAbout, cmd::Restore, cmd::AppExit};
    // ThemeFirst + 2 makes the view take only the third theme entry, and QuickViewFirst only the
    // first quick view.
    std::set<int> m_viewHandles{cmd::FilePrint, cmd::ViewShadePast, cmd::ThemeFirst + 2, cmd::QuickViewFirst};
    std::map<std::string, int> m_settings;
    std::unique_ptr<CMainFrame> m_frame;
    std::vector<StandInView*> m_views;
};

// --- the command table

TEST(CommandTable, AcceleratorsAreThoseOfThePlannerNotTheUsualOnes)
{
    struct Case
    {
        const char* keys;
        int id;
    };
    // Each listed key must belong to exactly the command named. With the size check below, the
    // test also fails when the table gains a key not listed here.
    const Case cases[] = {
        {"Ctrl+N", cmd::EditNewEvent},       {"Ctrl+C", cmd::EditCopy},        {"Ctrl+Ins", cmd::EditCopy},
        {"Ctrl+X", cmd::EditCut},            {"Shift+Del", cmd::EditCut},      {"Ctrl+V", cmd::EditPaste},
        {"Shift+Ins", cmd::EditPaste},       {"Ctrl+D", cmd::EditDeleteEvent}, {"Del", cmd::EditDeleteEvent},
        {"Ctrl+Z", cmd::EditUndo},           {"Alt+Backspace", cmd::EditUndo}, {"Ctrl+Y", cmd::EditRedo},
        {"Ctrl+P", cmd::FilePrint},          {"F1", cmd::HelpContents},        {"F10", cmd::HelpShowTips},
        {"F6", cmd::NextPane},               {"Shift+F6", cmd::PrevPane},      {"F7", cmd::PlannerDayList},
        {"F3", cmd::QuickViewAllLayers},     {"F4", cmd::QuickViewOff},        {"Ctrl+H", cmd::ToolsAddHolidays},
        {"Ctrl+O", cmd::ViewOptions},        {"Ctrl+S", cmd::ViewShadePast},   {"F2", cmd::PlannerProperties},
        {"Ctrl+F", cmd::ViewFullScreen},     {"Ctrl+R", cmd::ViewReminders},   {"F5", cmd::ViewRefresh},
    };
    // Keys are gathered over all commands; emplace fails when a key gets a second owner.
    std::map<QKeySequence, int> owner;
    for (const frame::CCommandInfo& info : frame::Commands())
        for (const QKeySequence& key : frame::Shortcuts(info)) {
            ASSERT_FALSE(key.isEmpty()) << info.id;
            // Two commands on one key would both be dead in Qt.
            EXPECT_TRUE(owner.emplace(key, info.id).second) << key.toString().toStdString();
        }
    for (const Case& c : cases) {
        // PortableText reads "Ctrl", "Ins" and the like the way these strings spell them, not in a
        // platform's native key names.
        const QKeySequence key = QKeySequence::fromString(QString::fromLatin1(c.keys), QKeySequence::PortableText);
        ASSERT_TRUE(owner.count(key)) << c.keys;
        EXPECT_EQ(owner[key], c.id) << c.keys;
    }
    EXPECT_EQ(owner.size(), std::size(cases)) << "a key the accelerator table does not have";
    // New, Open and Save carry no keys, since Ctrl+O and Ctrl+S belong to Options and Shade Past.
    for (int id : {cmd::FileNew, cmd::FileOpen, cmd::FileSave})
        EXPECT_TRUE(frame::FindCommand(id)->keys.empty()) << id;
}

// Spot-checks text and handler for a sample of commands. Across the whole table it then checks
// that ids and object names are unique and that every tooltip is non-empty.
TEST(CommandTable, EveryCommandHasOneEntryWithTextNameAndHandler)
{
    struct Case
    {
        int id;
        const char* text;
        frame::Handler handler;
    };
    using H = frame::Handler;
    const Case cases[] = {
        {cmd::FileNew, "&New...", H::Application},          {cmd::FileOpen, "&Open...", H::Application},
        {cmd::FileClose, "&Close", H::Application},         {cmd::FileSave, "&Save", H::Document},
        {cmd::FileSaveAs, "Save &As...", H::Document},      {cmd::FileSaveAsImage, "Save as &Image...", H::View},
        {cmd::FileSaveAsPdf, "Save as P&DF...", H::View},   {cmd::FileExportView, "&Export View...", H::Document},
        {cmd::FileImport, "&Import...", H::Document},       {cmd::FilePrint, "&Print...", H::View},
        {cmd::FilePrintPreview, "Print Pre&view", H::View}, {cmd::FilePrintSetup, "P&rint Setup...", H::Application},
        {cmd::AppExit, "E&xit", H::Application},            {cmd::EditUndo, "&Undo", H::Document},
        {cmd::ViewToolbar, "&Toolbar", H::Frame},           {cmd::ViewStatusBar, "&Status Bar", H::Frame},
        {cmd::ViewReminders, "&Reminders Window", H::Frame}, {cmd::ViewFullScreen, "&Full Screen", H::Frame},
        {cmd::HelpShowTips, "Show &Tips", H::Frame},        {cmd::HelpSplash, "&Splash Screen", H::Frame},
        {cmd::ViewShadePast, "S&hade Past", H::View},       {cmd::Restore, "&Restore", H::Application},
        {cmd::ZoomIn, "Magnify", H::Document},              {cmd::NextTheme, "Next Theme", H::View},
    };
    for (const Case& c : cases) {
        const frame::CCommandInfo* info = frame::FindCommand(c.id);
        ASSERT_NE(info, nullptr) << c.id;
        EXPECT_STREQ(info->text, c.text);
        EXPECT_EQ(info->handler, c.handler) << c.id;
    }
    std::set<int> ids;
    std::set<std::string> names;
    for (const frame::CCommandInfo& info : frame::Commands()) {
        EXPECT_TRUE(ids.insert(info.id).second) << "twice: " << info.id;
        EXPECT_TRUE(names.insert(info.objectName).second) << "twice: " << info.objectName;
        EXPECT_NE(std::string(info.toolTip), "") << info.id;
    }
    // The dynamic entries are ranges of their own.
    for (int id : ids) {
        frame::DynamicMenu menu;
        // FindRange must not claim any fixed id, or a fixed command would be taken for a dynamic
        // menu entry.
        EXPECT_FALSE(frame::FindRange(id, menu)) << id;
    }
}

// The expectations come from the table itself, so a new command is covered without editing the
// test. The second loop visits every QAction under the frame, including dynamic and tray ones,
// skipping separators and submenu holders. Each must still have an object name and an accessible
// name.
TEST_F(MainFrameTest, EveryActionCarriesItsIdNameAndShortcutsFromTheTable)
{
    for (const frame::CCommandInfo& info : frame::Commands()) {
        QAction* action = m_frame->Action(info.id);
        ASSERT_NE(action, nullptr) << info.id;
        EXPECT_EQ(action->objectName(), QString::fromLatin1(info.objectName));
        EXPECT_EQ(action->text(), QString::fromUtf8(info.text));
        EXPECT_FALSE(action->property("accessibleName").toString().isEmpty()) << info.id;
        EXPECT_EQ(action->shortcuts(), frame::Shortcuts(info)) << info.id;
        EXPECT_EQ(action->isCheckable(), info.checkable) << info.id;
    }
    for (QAction* action : m_frame->findChildren<QAction*>()) {
        if (action->isSeparator() || action->menu() != nullptr)
            continue;
        EXPECT_FALSE(action->objectName().isEmpty()) << action->text().toStdString() << " in " << action->parent()->metaObject()->className() << " " << action->parent()->objectName().toStdString();
        EXPECT_FALSE(action->property("accessibleName").toString().isEmpty()) << action->text().toStdString();
    }
}

// Each case sets only whether a planner is open; Save also depends on modified, set false here.
// Application commands need no planner, document and view commands are off without one, and the
// frame answers for its bars, full screen and reminders. An id nobody handles is off.
TEST_F(MainFrameTest, EnableAndCheckStatesFollowTheRules)
{
    struct Case
    {
        const char* what;
        int id;
        bool open;
        bool enabled;
        bool checked;
    };
    m_host.modified = false;
    const Case cases[] = {
        {"application command without a planner", cmd::ViewOptions, false, true, false},
        {"check mark from the application", cmd::ViewDialogToolTips, false, true, true},
        {"document command needs a planner", cmd::FileSave, false, false, false},
        {"document says Save is off while unmodified", cmd::FileSave, true, false, false},
        {"document command on", cmd::EditUndo, true, true, false},
        {"nobody handles Cut", cmd::EditCut, true, false, false},
        {"the view handles Print", cmd::FilePrint, true, true, false},
        {"view command without a planner", cmd::FilePrint, false, false, false},
        {"frame: tool bars shown", cmd::ViewToolbar, false, true, true},
        {"frame: not full screen", cmd::ViewFullScreen, true, true, false},
        {"reminders window needs a planner", cmd::ViewReminders, false, false, false},
        {"theme entry the view takes", cmd::ThemeFirst + 2, true, true, false},
    };
    for (const Case& c : cases) {
        m_host.open = c.open;
        const frame::CCommandState state = m_frame->CommandState(c.id);
        EXPECT_EQ(state.m_bEnabled, c.enabled) << c.what;
        EXPECT_EQ(state.m_bChecked, c.checked) << c.what;
    }
    // Menus and idle take these states: the action follows the document.
    m_host.open = true;
    m_host.modified = true;
    Open(m_frame->findChild<QMenu*>(QStringLiteral("fileMenu")));
    EXPECT_TRUE(m_frame->Action(cmd::FileSave)->isEnabled());
    m_host.modified = false;
    // A timer tick refreshes action states too, so Save turns off without the menu being reopened.
    m_frame->OnMainTimer();
    EXPECT_FALSE(m_frame->Action(cmd::FileSave)->isEnabled());
}

// The first target that handles a command ends the chain. Print stops at the view, and Save goes
// from the view to the document. The tool bar toggle is offered to the view, then run by the
// frame, which logs nothing. Options goes from the view to the application without the document
// being offered it.
TEST_F(MainFrameTest, CommandsGoViewThenDocumentThenFrameThenApplication)
{
    struct Case
    {
        int id;
        std::vector<std::string> offered; // who was asked to run it, in order
    };
    const std::string print = std::to_string(cmd::FilePrint);
    const std::string save = std::to_string(cmd::FileSave);
    const std::string bar = std::to_string(cmd::ViewToolbar);
    const std::string options = std::to_string(cmd::ViewOptions);
    m_host.modified = true;
    const Case cases[] = {
        {cmd::FilePrint, {"view " + print}},
        {cmd::FileSave, {"view " + save, "doc " + save}},
        {cmd::ViewToolbar, {"view " + bar}},
        {cmd::ViewOptions, {"view " + options, "app " + options}},
    };
    for (const Case& c : cases) {
        m_host.log.clear();
        EXPECT_TRUE(m_frame->RunCommand(c.id)) << c.id;
        std::vector<std::string> ran;
        // State queries ("doc? ...") are dropped, so only real offers are compared.
        for (const std::string& entry : m_host.log)
            if (entry.rfind("doc?", 0) != 0)
                ran.push_back(entry);
        EXPECT_EQ(ran, c.offered) << c.id;
    }
    // The frame ran the tool bar toggle (nobody after it was asked).
    EXPECT_FALSE(m_frame->ToolBars().front()->isVisibleTo(m_frame.get()));
    EXPECT_EQ(m_host.saves, 1);
    // Ctrl+S is Shade Past: the view toggles it, nothing is saved.
    m_host.modified = true;
    QAction* ctrlS = nullptr;
    // Finds whichever action owns Ctrl+S instead of naming it, so the key is tested and not the
    // table entry.
    for (QAction* a : m_frame->findChildren<QAction*>())
        if (a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_S)))
            ctrlS = a;
    ASSERT_NE(ctrlS, nullptr);
    ctrlS->trigger();
    EXPECT_EQ(m_host.saves, 1);
    EXPECT_TRUE(m_frame->Action(cmd::ViewShadePast)->isChecked());
    // A command that is off is not run by anyone.
    m_host.open = false;
    m_host.log.clear();
    // With no planner Save is disabled, so RunCommand returns false before any target is offered
    // it; only state queries may appear in the log.
    EXPECT_FALSE(m_frame->RunCommand(cmd::FileSave));
    EXPECT_EQ(std::count_if(m_host.log.begin(), m_host.log.end(),
                            [](const std::string& e) { return e.rfind("doc?", 0) != 0; }),
              0);
}

// --- zoom box

TEST(ZoomBox, TheViewsZoomSelectsTheEntryAtOrAboveIt)
{
    struct Case
    {
        int value;
        const char* entry;
    };
    // A value between entries rounds up to the next listed percentage: 110 gives 125%, 95 gives
    // 100% and 76 gives 80%. 30 lies below every percentage and gives 50%. 250 lies above the
    // largest and gives Page Height. The page-fit constants map to their own entries.
    const Case cases[] = {
        {110, "125%"}, {250, "Page Height"}, {frame::ZOOM_PAGE_WIDTH, "Page Width"},
        {frame::ZOOM_PAGE_HEIGHT, "Page Height"}, {100, "100%"}, {200, "200%"}, {95, "100%"}, {76, "80%"},
        {30, "50%"}, {50, "50%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame::ZoomEntries()[static_cast<size_t>(frame::ZoomEntryFor(c.value))].text,
                  QString::fromLatin1(c.entry))
            << c.value;
}

// Switching to the second child frame must refresh the box from that view's zoom, so 110 shows as
// 125%. activated is emitted by hand because setCurrentIndex alone does not emit it. Page Width
// then zooms only the active view, and the first stays at 100.
TEST_F(MainFrameTest, TheZoomBoxFollowsTheActiveViewAndZoomsIt)
{
    QComboBox* box = m_frame->ZoomBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), QStringLiteral("zoomBox"));
    EXPECT_EQ(box->property(CMainFrame::kCommandProperty).toInt(), cmd::ZoomBox);
    EXPECT_EQ(box->count(), 11);
    // The third item of the Zoom bar.
    QToolBar* zoomBar = m_frame->findChild<QToolBar*>(QStringLiteral("zoomToolBar"));
    ASSERT_NE(zoomBar, nullptr);
    EXPECT_EQ(zoomBar->widgetForAction(zoomBar->actions().value(2)), box);

    ASSERT_EQ(m_views.size(), 2u);
    m_views[1]->m_zoom = 110;
    m_frame->MdiArea()->setActiveSubWindow(m_frame->ChildFrames()[1]);
    EXPECT_EQ(box->currentText(), QStringLiteral("125%"));

    const int pageWidth = box->findText(QStringLiteral("Page Width"));
    box->setCurrentIndex(pageWidth);
    emit box->activated(pageWidth);
    EXPECT_EQ(m_views[1]->m_zoom, frame::ZOOM_PAGE_WIDTH);
    EXPECT_EQ(m_views[0]->m_zoom, 100);
    EXPECT_EQ(m_frame->PaneText(0), QStringLiteral("zoom -1"));
}

// --- dynamic menus

TEST_F(MainFrameTest, DynamicMenusAreRefilledEachTimeAndCappedAtTheirRange)
{
    // Produces "Entry 1" to "Entry n"; an n of 0 gives an empty list.
    auto names = [](const char* prefix, int n) {
        std::vector<std::string> v;
        for (int i = 1; i <= n; ++i)
            v.push_back(prefix + std::to_string(i));
        return v;
    };
    struct Case
    {
        frame::DynamicMenu menu;
        int count;
        int shown;
    };
    // Counts above a range are cut: themes and layouts show at most 32 and quick views at most 64,
    // so 40 gives 32, 33 gives 32 and 70 gives 64. Smaller counts show all. The menus are reused
    // across cases, so each Open must drop the previous entries; 40 themes followed by 5 leaves 5.
    const Case cases[] = {
        {frame::DynamicMenu::Theme, 40, 32},    {frame::DynamicMenu::Theme, 5, 5},
        {frame::DynamicMenu::Theme, 4, 4},      {frame::DynamicMenu::Layout, 33, 32},
        {frame::DynamicMenu::LayerSet, 32, 32}, {frame::DynamicMenu::QuickView, 70, 64},
        {frame::DynamicMenu::QuickView, 3, 3},  {frame::DynamicMenu::Layout, 0, 0},
    };
    for (const Case& c : cases) {
        m_host.names[c.menu] = names("Entry ", c.count);
        QMenu* menu = m_frame->DynamicMenu(c.menu);
        ASSERT_NE(menu, nullptr);
        Open(menu);
        const std::vector<QAction*> entries = Entries(menu, c.menu);
        ASSERT_EQ(static_cast<int>(entries.size()), c.shown) << c.count;
        const frame::CRange range = frame::RangeOf(c.menu);
        for (size_t i = 0; i < entries.size(); ++i) {
            // Entry i carries range.first + i, so the id alone tells the receiver which name was
            // picked.
            EXPECT_EQ(entries[i]->property(CMainFrame::kCommandProperty).toInt(), range.first + static_cast<int>(i));
            EXPECT_EQ(entries[i]->text(), QStringLiteral("Entry %1").arg(i + 1));
            EXPECT_FALSE(entries[i]->objectName().isEmpty());
        }
        // The placeholder only when there is nothing to offer.
        bool placeholder = false;
        for (QAction* a : menu->actions())
            placeholder = placeholder || a->property(CMainFrame::kCommandProperty).toInt() == range.placeholder;
        EXPECT_EQ(placeholder, c.shown == 0) << c.count;
    }
    // The quick-view menu keeps its fixed filters around the categories.
    EXPECT_NE(m_frame->DynamicMenu(frame::DynamicMenu::QuickView)->actions().indexOf(m_frame->Action(cmd::QuickViewOff)),
              -1);
}

// Only the third theme entry is in the view's handled set, and it is pre-checked. The view's
// update answer sets both the enabled state and the check mark of each entry.
TEST_F(MainFrameTest, AThemeEntryGoesToTheActiveViewWithItsCheckMark)
{
    m_host.names[frame::DynamicMenu::Theme] = {"Blue", "Green", "Red"};
    QMenu* menu = m_frame->DynamicMenu(frame::DynamicMenu::Theme);
    ASSERT_NE(ActiveStandIn(), nullptr);
    ActiveStandIn()->m_checked[cmd::ThemeFirst + 2] = true;
    Open(menu);
    std::vector<QAction*> entries = Entries(menu, frame::DynamicMenu::Theme);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_FALSE(entries[0]->isChecked());
    EXPECT_TRUE(entries[2]->isChecked());
    // Entries the view does not take are off.
    EXPECT_FALSE(entries[0]->isEnabled());
    // Triggering sends ThemeFirst + 2 to the active view alone.
    entries[2]->trigger();
    EXPECT_EQ(ActiveStandIn()->m_commands, std::vector<int>{cmd::ThemeFirst + 2});
    // The frame shows the change.
    EXPECT_EQ(m_host.hints.back(), doc::HINT_REDRAW);
}

// --- close, minimise, tray

TEST(TrayRules, CloseAndMinimiseFollowShowProgramCloseToTrayAndTheTray)
{
    using A = frame::WindowAction;
    struct Case
    {
        int showProgram;
        int closeToTray;
        bool tray;
        A close;
        A minimise;
        bool iconWanted;
    };
    // With a tray, ShowProgram 0 closes unless CloseToTray is set, and only ShowProgram 1 hides on
    // minimise. Without a tray, each hide becomes Minimise. The icon is wanted with a false second
    // argument only for ShowProgram 1 and 2, and always with true.
    const Case cases[] = {
        {0, 0, true, A::Close, A::Minimise, false},        {0, 1, true, A::HideToTray, A::Minimise, false},
        {1, 0, true, A::HideToTray, A::HideToTray, true},  {2, 0, true, A::HideToTray, A::Minimise, true},
        {2, 1, true, A::HideToTray, A::Minimise, true},    {0, 0, false, A::Close, A::Minimise, false},
        {0, 1, false, A::Minimise, A::Minimise, false},    {1, 0, false, A::Minimise, A::Minimise, true},
        {2, 0, false, A::Minimise, A::Minimise, true},
    };
    for (const Case& c : cases) {
        const std::string what = "ShowProgram " + std::to_string(c.showProgram) + " CloseToTray " +
                                 std::to_string(c.closeToTray) + (c.tray ? " tray" : " no tray");
        const frame::CWindowDecision close = frame::DecideClose(c.showProgram, c.closeToTray, c.tray);
        const frame::CWindowDecision minimise = frame::DecideMinimise(c.showProgram, c.tray);
        EXPECT_EQ(close.action, c.close) << what;
        EXPECT_EQ(minimise.action, c.minimise) << what;
        // Without a tray a hide that was wanted says why.
        EXPECT_EQ(close.why.isEmpty(), c.tray || c.close == A::Close) << what;
        EXPECT_EQ(frame::TrayIconWanted(c.showProgram, false), c.iconWanted) << what;
        EXPECT_TRUE(frame::TrayIconWanted(c.showProgram, true)) << what;
    }
}

// With ShowProgram 2 and no tray, close() returns false and the can-close check is never asked.
// The window ends minimised, not hidden, and the reason is logged.
TEST_F(MainFrameTest, WithoutATrayTheCloseBoxMinimisesAndTheLogSaysWhy)
{
    CMainFrame::SetTrayAvailableForTests(false);
    m_settings["ShowProgram"] = 2;
    bool asked = false;
    // Sets asked and returns true in one expression, so a call would both allow the close and be
    // noticed.
    m_frame->m_fnCanClose = [&asked] { return asked = true; };
    m_frame->show();
    EXPECT_FALSE(m_frame->close());
    EXPECT_FALSE(asked);
    EXPECT_FALSE(m_frame->IsHiddenToTray());
    // Minimising completes asynchronously under a window manager, hence WaitFor.
    EXPECT_TRUE(WaitFor([this] { return m_frame->isMinimized(); }));
    EXPECT_FALSE(m_frame->isHidden());
    EXPECT_NE(Log().find("LOG: Close: the desktop has no system tray"), std::string::npos) << Log();
}

TEST_F(MainFrameTest, TheCloseBoxHidesToTheTrayAndRestoreBringsTheWindowBackMaximised)
{
    CMainFrame::SetTrayAvailableForTests(true);
    m_settings["ShowProgram"] = 2;
    // Maximised first, so the restore can be checked to bring back the maximised state and not
    // only visibility.
    m_frame->showMaximized();
    ASSERT_TRUE(WaitFor([this] { return m_frame->isMaximized(); }));
    EXPECT_EQ(m_frame->minimumSize(), QSize(500, 480));
    EXPECT_FALSE(m_frame->close());
    EXPECT_TRUE(m_frame->IsHiddenToTray());
    EXPECT_TRUE(m_frame->isHidden());
    EXPECT_TRUE(m_frame->IsTrayIconShown());
    // The tray menu: Restore, About, separator, Exit.
    QStringList items;
    for (QAction* a : m_frame->TrayMenu()->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"Restore", "About", "-", "E&xit Tavora"}));

    // ShowProgram drops to 0 before the restore, so the icon must go once the window is back. The
    // tray's Restore entry only reaches the application target, so the test calls RestoreWindow
    // itself.
    m_settings["ShowProgram"] = 0;
    m_frame->TrayMenu()->actions().front()->trigger();
    EXPECT_NE(std::find(m_host.log.begin(), m_host.log.end(), "app " + std::to_string(cmd::Restore)), m_host.log.end());
    m_frame->RestoreWindow();
    EXPECT_TRUE(WaitFor([this] { return m_frame->isVisible() && m_frame->isMaximized(); }));
    EXPECT_FALSE(m_frame->IsHiddenToTray());
    // ShowProgram 0 wants no icon once the window is back.
    EXPECT_FALSE(m_frame->IsTrayIconShown());

    // ShowProgram 0 and CloseToTray 0: the close box ends the program.
    bool closedForGood = false;
    QObject::connect(m_frame.get(), &CMainFrame::closedForGood, [&closedForGood] { closedForGood = true; });
    // CloseToTray is missing from m_settings and reads as 0, so this close succeeds and emits
    // closedForGood.
    EXPECT_TRUE(m_frame->close());
    EXPECT_TRUE(closedForGood);
}

// With ShowProgram 1, minimising hides the window to the tray, and the icon stays after the
// restore.
TEST_F(MainFrameTest, MinimisingWithShowProgram1LeavesOnlyTheTrayIcon)
{
    CMainFrame::SetTrayAvailableForTests(true);
    m_settings["ShowProgram"] = 1;
    m_frame->showMaximized();
    ASSERT_TRUE(WaitFor([this] { return m_frame->isMaximized(); }));
    m_frame->showMinimized();
    EXPECT_TRUE(WaitFor([this] { return m_frame->IsHiddenToTray() && m_frame->isHidden(); }));
    EXPECT_TRUE(m_frame->IsTrayIconShown());
    m_frame->RestoreWindow();
    EXPECT_TRUE(WaitFor([this] { return m_frame->isVisible() && m_frame->isMaximized(); }));
    // ShowProgram 1 keeps its icon.
    EXPECT_TRUE(m_frame->IsTrayIconShown());
}

// --- the main timer

TEST_F(MainFrameTest, OneAutomaticSavePerChangeWhileTheTimerTicksDuringTheSave)
{
    m_settings["AutoSave"] = 1;
    int ticksDuringSave = 0;
    // The save runs three more ticks while it works, and during them the pending flag must still
    // be set.
    m_host.whileSaving = [&] {
        // The save dispatches messages: the timer fires twice a second.
        for (int i = 0; i < 3; ++i) {
            m_frame->OnMainTimer();
            QCoreApplication::processEvents();
            ++ticksDuringSave;
        }
        EXPECT_TRUE(m_host.IsAutoSavePending());
    };
    // Each tick is followed by processEvents, so anything the timer posted runs before the next
    // tick.
    auto ticks = [this](int n) {
        for (int i = 0; i < n; ++i) {
            m_frame->OnMainTimer();
            QCoreApplication::processEvents();
        }
    };
    m_host.Change();
    ticks(4);
    // One change and four ticks give exactly one save, so the ticks inside the save did not start
    // another.
    EXPECT_EQ(m_host.saves, 1);
    EXPECT_EQ(ticksDuringSave, 3);
    EXPECT_FALSE(m_host.IsAutoSavePending());
    EXPECT_FALSE(m_host.modified);
    m_host.Change();
    ticks(4);
    EXPECT_EQ(m_host.saves, 2);

    // A save that did not happen (no name chosen): the flag is cleared all
    // the same, the same change is not tried again, the next one is.
    m_host.saveWorks = false;
    m_host.whileSaving = nullptr;
    m_host.Change();
    // A change whose save failed is still tried only once. The next Change raises ChangeCount and
    // gets a new attempt.
    ticks(5);
    EXPECT_EQ(m_host.saves, 3);
    EXPECT_FALSE(m_host.IsAutoSavePending());
    m_host.Change();
    ticks(5);
    EXPECT_EQ(m_host.saves, 4);

    // AutoSave off: nothing.
    m_settings["AutoSave"] = 0;
    m_host.Change();
    ticks(3);
    EXPECT_EQ(m_host.saves, 4);
}

// Two ticks with a day change give one HINT_DAY_CHANGED, because TakeDayChanged clears the flag,
// and the hint reaches the views through UpdateViews. With no planner open, the host's OnMainTimer
// is not called even with a day change waiting. The timer keeps running at kMainTimerMs.
TEST_F(MainFrameTest, TheTimerRedrawsOnADayChangeAndMergesImportsOnlyWithAPlanner)
{
    m_host.dayChanged = true;
    m_frame->OnMainTimer();
    m_frame->OnMainTimer();
    EXPECT_EQ(m_host.hints, std::vector<int>{doc::HINT_DAY_CHANGED});
    EXPECT_EQ(m_views[0]->m_hints, std::vector<int>{doc::HINT_DAY_CHANGED});
    EXPECT_EQ(m_host.timerCalls, 2);
    m_host.open = false;
    m_host.dayChanged = true;
    m_frame->OnMainTimer();
    EXPECT_EQ(m_host.timerCalls, 2);
    EXPECT_EQ(m_frame->MainTimer()->interval(), CMainFrame::kMainTimerMs);
    EXPECT_TRUE(m_frame->MainTimer()->isActive());
}

// --- the windows, titles, tool bars, modeless windows

TEST_F(MainFrameTest, TitlesNameThePlannerItsChangesAndEachView)
{
    // The frame title is the planner's file name. It gains " *" only after a tick reads the
    // change, and falls back to the bare program title with no planner. Reopening the child frames
    // without a planner closes them, and their views leave the document.
    m_frame->show();
    EXPECT_EQ(m_frame->ViewTitles(), (QStringList{"Year", "Quarter"}));
    // Each window fills the planner area when its tab is chosen.
    for (CChildFrame* child : m_frame->ChildFrames()) {
        m_frame->MdiArea()->setActiveSubWindow(child);
        EXPECT_TRUE(WaitFor([child] { return child->isMaximized(); })) << child->windowTitle().toStdString();
    }
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Plan.tv"));
    m_host.Change();
    m_frame->OnMainTimer();
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Plan.tv *"));
    m_host.open = false;
    m_frame->OpenChildFrames();
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Tavora"));
    EXPECT_TRUE(m_frame->ViewTitles().isEmpty());
    EXPECT_TRUE(m_host.m_doc.GetViews().empty()) << "closed windows leave the document";
}

TEST_F(MainFrameTest, BarsPanesAndTheToolbarCommand)
{
    // Five bars in a fixed order, all movable and with accessible names; only the standard bar
    // shows text beside its icons. Status text is cut to kStatusTextMax characters, as 600 x's
    // show.
    const QStringList expected = {"standardToolBar", "editToolBar", "startDateToolBar", "zoomToolBar", "miscToolBar"};
    QStringList names;
    for (QToolBar* bar : m_frame->ToolBars()) {
        names << bar->objectName();
        EXPECT_TRUE(bar->isMovable());
        EXPECT_FALSE(bar->accessibleName().isEmpty());
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(m_frame->ToolBars()[0]->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(m_frame->ToolBars()[1]->toolButtonStyle(), Qt::ToolButtonIconOnly);
    for (const char* pane : {"messagePane", "layerPane", "datePane", "agoPane"})
        EXPECT_NE(m_frame->findChild<QLabel*>(QString::fromLatin1(pane)), nullptr) << pane;
    EXPECT_EQ(m_frame->PaneText(0), QStringLiteral("Ready"));
    m_frame->SetStatusText(QString(600, QLatin1Char('x')));
    EXPECT_EQ(m_frame->PaneText(0).size(), CMainFrame::kStatusTextMax);
    m_frame->SetPaneText(2, QStringLiteral("14 December 2026"), Qt::red);
    EXPECT_EQ(m_frame->PaneText(2), QStringLiteral("14 December 2026"));

    // Each bar toggles by its own visibility.
    m_frame->show();
    // With the edit bar hidden first, the toolbar command flips each bar from its own visibility,
    // so only the edit bar ends up shown.
    m_frame->ToolBars()[1]->hide();
    ASSERT_TRUE(m_frame->RunCommand(cmd::ViewToolbar));
    std::vector<bool> visible;
    for (QToolBar* bar : m_frame->ToolBars())
        visible.push_back(bar->isVisibleTo(m_frame.get()));
    EXPECT_EQ(visible, (std::vector<bool>{false, true, false, false, false}));
    ASSERT_TRUE(m_frame->RunCommand(cmd::ViewStatusBar));
    // The status bar starts shown, so one toggle leaves its check mark off.
    EXPECT_FALSE(m_frame->CommandState(cmd::ViewStatusBar).m_bChecked);
}

TEST_F(MainFrameTest, TipsAndSplashOpenAndCloseByTheirCommandsWithCheckMarks)
{
    // Each command opens its window with the check mark on, and a second run closes it. The
    // pointer becomes null only after deferred deletion, which WaitFor flushes.
    for (int id : {cmd::HelpShowTips, cmd::HelpSplash}) {
        auto window = [this, id] { return id == cmd::HelpShowTips ? m_frame->TipsWindow() : m_frame->SplashWindow(); };
        ASSERT_TRUE(m_frame->RunCommand(id));
        ASSERT_NE(window(), nullptr) << id;
        EXPECT_TRUE(m_frame->Action(id)->isChecked());
        ASSERT_TRUE(m_frame->RunCommand(id));
        EXPECT_TRUE(WaitFor([&] { return window() == nullptr; })) << id;
        EXPECT_FALSE(m_frame->CommandState(id).m_bChecked);
    }
}

// --- the bar layout in the workspace file

TEST_F(MainFrameTest, ALayoutFileThatCannotBeUsedIsReportedAndNotTakenAsEmpty)
{
    // A missing file is its own result. Other content is Corrupt: the error names the file, the
    // log says why, the default layout stays with the zoom bar on top, and the next save
    // overwrites it. A folder at the path is Unreadable, and saving fails and leaves the folder.
    const std::string file = m_dir.Str() + "Tavora.wsp";
    m_frame->SetWorkspaceFile(file);
    std::string error;
    EXPECT_EQ(m_frame->LoadWorkspace(error), CMainFrame::WorkspaceLoad::Missing);

    // Not a layout: logged, the default layout stays; the next save replaces it.
    testfiles::WriteAll(file, "not a layout");
    EXPECT_EQ(m_frame->LoadWorkspace(error), CMainFrame::WorkspaceLoad::Corrupt);
    EXPECT_NE(error.find(file), std::string::npos);
    EXPECT_NE(Log().find("Error: the bar layout '" + file + "' is not a layout"), std::string::npos);
    EXPECT_EQ(m_frame->toolBarArea(m_frame->ToolBars()[3]), Qt::TopToolBarArea);
    ASSERT_TRUE(m_frame->SaveWorkspace(error)) << error;
    EXPECT_EQ(m_frame->LoadWorkspace(error), CMainFrame::WorkspaceLoad::Restored);

    // Cannot be read: named with its reason, and left alone.
    fs::remove(file);
    fs::create_directories(file);
    EXPECT_EQ(m_frame->LoadWorkspace(error), CMainFrame::WorkspaceLoad::Unreadable);
    EXPECT_NE(error.find(file), std::string::npos);
    EXPECT_FALSE(m_frame->SaveWorkspace(error));
    EXPECT_TRUE(fs::is_directory(file));
}

// --- real windows (also run under Xvfb)

class FrameWindow : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Every test here sees no tray, and TearDown resets the override.
        CMainFrame::SetTrayAvailableForTests(false);
    }
    void TearDown() override
    {
        CMainFrame::SetTrayAvailableForTests(std::nullopt);
        AppTest::TearDown();
    }
    // Screenshots are saved only on the xcb platform.
    static bool OnX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }
};

// Opens every .tv file in the examples folder with one application. Frame titles, tab texts and
// the document's view count must all match the host's view names. At least two examples must be
// found, so an empty or moved folder fails.
TEST_F(FrameWindow, EachExamplePlannerOpensOneTabPerViewWithTheViewNames)
{
    CTavoraApp app;
    app.Vars().Set("Splash", "0");
    CMainFrame* frame = app.CreateMainFrame();
    std::vector<std::string> log;
    frame->SetViewFactory([&log](CTavoraDoc& doc, int number, frame::IFrameServices& services, QWidget*) {
        return new StandInView(doc, number, services, log);
    });
    frame->show();
    const fs::path examples = fs::path(TAVORA_SOURCE_DIR) / "data/Examples";
    int opened = 0;
    for (const auto& entry : fs::directory_iterator(examples)) {
        if (entry.path().extension() != ".tv")
            continue;
        ASSERT_TRUE(app.OpenDocumentFile(QString::fromStdString(entry.path().string()))) << entry.path();
        ++opened;
        QStringList names;
        for (const std::string& n : app.Host().ViewNames())
            names << QString::fromStdString(n);
        ASSERT_FALSE(names.isEmpty());
        EXPECT_EQ(frame->ViewTitles(), names) << entry.path();
        EXPECT_EQ(frame->windowTitle(), QString::fromStdString(entry.path().filename().string()));
        // The tabs show the same names.
        auto* tabs = frame->MdiArea()->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        QStringList tabTexts;
        for (int i = 0; i < tabs->count(); ++i)
            tabTexts << tabs->tabText(i);
        EXPECT_EQ(tabTexts, names);
        // Every window's view is registered with the document.
        EXPECT_EQ(dynamic_cast<CTavoraDocumentHost&>(app.Host()).Doc().GetViews().size(),
                  static_cast<size_t>(names.size()));
        // Setting this environment variable to a folder saves one screenshot per example there as
        // frame-<stem>.png.
        const char* shots = std::getenv("TAVORA_FRAME_SHOTS");
        if (shots != nullptr && OnX()) {
            QCoreApplication::processEvents();
            const QString file = QStringLiteral("%1/frame-%2.png")
                                     .arg(QString::fromLocal8Bit(shots))
                                     .arg(QString::fromStdString(entry.path().stem().string()));
            EXPECT_TRUE(frame->grab().save(file)) << file.toStdString();
        }
    }
    EXPECT_GE(opened, 2);
}

// The command enters full screen and opens the cancel window, and rejecting that window leaves
// full screen and removes it. Running the command twice goes in and out with no cancel window
// left.
TEST_F(FrameWindow, FullScreenOnAndOffWithItsCancelWindow)
{
    CMainFrame frame;
    frame.show();
    ASSERT_TRUE(WaitFor([&] { return frame.isVisible(); }));
    ASSERT_TRUE(frame.RunCommand(cmd::ViewFullScreen));
    EXPECT_TRUE(WaitFor([&] { return frame.isFullScreen(); }));
    EXPECT_TRUE(frame.CommandState(cmd::ViewFullScreen).m_bChecked);
    auto* cancel = qobject_cast<CDlgCancelFullScreen*>(frame.CancelFullScreenWindow());
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isVisible());
    // Its button leaves full screen and the window goes.
    cancel->reject();
    EXPECT_TRUE(WaitFor([&] { return !frame.isFullScreen() && frame.CancelFullScreenWindow() == nullptr; }));
    EXPECT_FALSE(frame.CommandState(cmd::ViewFullScreen).m_bChecked);
    // Ctrl+F's command, twice.
    ASSERT_TRUE(frame.RunCommand(cmd::ViewFullScreen));
    EXPECT_TRUE(WaitFor([&] { return frame.isFullScreen(); }));
    ASSERT_TRUE(frame.RunCommand(cmd::ViewFullScreen));
    EXPECT_TRUE(WaitFor([&] { return !frame.isFullScreen(); }));
    EXPECT_EQ(frame.CancelFullScreenWindow(), nullptr);
}

// The first application moves the zoom bar to the left, hides the edit bar and exits through the
// command, which must write the workspace file under DataDir. A second application loads that file
// and must produce the same saveState bytes.
TEST_F(FrameWindow, TheToolBarLayoutSurvivesARestart)
{
    QByteArray before;
    std::string file;
    {
        CTavoraApp app;
        app.Vars().Set("Splash", "0");
        CMainFrame* frame = app.CreateMainFrame();
        file = frame->WorkspaceFile();
        EXPECT_EQ(file, app.Vars().ExpandPath("$(DataDir)Tavora.wsp"));
        frame->show();
        QToolBar* zoom = frame->findChild<QToolBar*>(QStringLiteral("zoomToolBar"));
        frame->addToolBar(Qt::LeftToolBarArea, zoom);
        frame->findChild<QToolBar*>(QStringLiteral("editToolBar"))->hide();
        QCoreApplication::processEvents();
        // Taken after processEvents lets the moved bar settle, and before exit, as the reference
        // state.
        before = frame->saveState(CMainFrame::kWorkspaceVersion);
        // File > Exit: the close stores the layout.
        EXPECT_TRUE(app.OnCommand(cmd::AppExit));
        EXPECT_FALSE(frame->isVisible());
    }
    ASSERT_TRUE(fs::exists(file));
    CTavoraApp app;
    app.Vars().Set("Splash", "0");
    CMainFrame* frame = app.CreateMainFrame();
    std::string error;
    ASSERT_EQ(frame->LoadWorkspace(error), CMainFrame::WorkspaceLoad::Restored) << error;
    frame->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->toolBarArea(frame->findChild<QToolBar*>(QStringLiteral("zoomToolBar"))), Qt::LeftToolBarArea);
    EXPECT_FALSE(frame->findChild<QToolBar*>(QStringLiteral("editToolBar"))->isVisibleTo(frame));
    EXPECT_EQ(frame->saveState(CMainFrame::kWorkspaceVersion), before);
}

} // namespace
} // namespace apptest
