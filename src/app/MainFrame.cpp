/*
 * The main window: it builds one action per command table entry, the menus, five tool bars, the
 * status panes, a tabbed area of child frames, the tray menu and a main timer. Menus, bars, the
 * tray and the recent file list all run commands through RunCommand, which offers each one to a
 * chain of the active view, the document host, the frame itself and the application, then
 * refreshes titles and action states. The frame holds no planner: it asks m_pHost for names, views
 * and saves, and injected callbacks for settings, reminders and permission to close. Closing and
 * minimising follow the FrameRules decisions, and the main timer drives day changes, import
 * merges, reminders and automatic saves.
 */
#include "app/MainFrame.h"

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/DocInterfaces.h"
#include "app/DocumentHost.h"
#include "dialogs/Accessibility.h"
#include "dialogs/DlgCancelFullScreen.h"
#include "dialogs/DlgSplash.h"
#include "dialogs/DlgTips.h"
#include "dialogs/HtmlInfo.h"
#include "foundation/Log.h"
#include "foundation/SafeReplace.h"
#include "foundation/XFile.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace {

// One factory shared by every frame built afterwards; each frame copies it in its constructor, so
// a later change leaves existing frames as they are.
CMainFrame::ViewFactory& DefaultFactory()
{
    static CMainFrame::ViewFactory factory;
    return factory;
}

// Empty means the platform's own answer; a set value replaces the real tray test.
std::optional<bool>& TrayOverride()
{
    static std::optional<bool> value;
    return value;
}

QPalette OfficePalette(bool office2003)
{
    // 2003: the blue of its bars; XP: a quieter grey-blue.
    const QColor window = office2003 ? QColor(0xdd, 0xe7, 0xf6) : QColor(0xec, 0xe9, 0xe3);
    const QColor button = office2003 ? QColor(0xc4, 0xd7, 0xf2) : QColor(0xd8, 0xd5, 0xce);
    const QColor highlight = office2003 ? QColor(0xff, 0xc8, 0x6b) : QColor(0x31, 0x6a, 0xc5);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, window.lighter(104));
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, office2003 ? Qt::black : Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xe1));
    p.setColor(QPalette::ToolTipText, Qt::black);
    return p;
}

QString Mnemonic(QString text)
{
    // Doubling each ampersand shows a name as written instead of turning its letter into a
    // mnemonic, so "A&B" stays "A&B" in the menu.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A 16 by 16 picture of a short sign, for the picture-only bars' buttons
// that have no standard picture.
QIcon GlyphIcon(const QString& glyph)
{
    // A 32 by 32 pixmap at device pixel ratio 2 draws as 16 by 16 logical pixels and stays sharp
    // on dense screens; two-character signs get the smaller font to fit.
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(glyph.size() > 1 ? 10 : 15);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x40, 0x80));
    painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

// Standard pictures for the bar buttons that have an obvious one; the
// others show their text.
QIcon IconFor(int id, QStyle* style)
{
    switch (id) {
    case cmd::FileSave: return style->standardIcon(QStyle::SP_DialogSaveButton);
    case cmd::EditDeleteEvent: return style->standardIcon(QStyle::SP_TrashIcon);
    case cmd::EditUndo: return style->standardIcon(QStyle::SP_ArrowBack);
    case cmd::EditRedo: return style->standardIcon(QStyle::SP_ArrowForward);
    case cmd::ViewSearch: return style->standardIcon(QStyle::SP_FileDialogContentsView);
    case cmd::PreviousPage: return style->standardIcon(QStyle::SP_MediaSkipBackward);
    case cmd::Back: return style->standardIcon(QStyle::SP_MediaSeekBackward);
    case cmd::GotoToday: return style->standardIcon(QStyle::SP_DirHomeIcon);
    case cmd::Forward: return style->standardIcon(QStyle::SP_MediaSeekForward);
    case cmd::NextPage: return style->standardIcon(QStyle::SP_MediaSkipForward);
    case cmd::PlannerProperties: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case cmd::ZoomIn: return GlyphIcon(QStringLiteral("+"));
    case cmd::ZoomOut: return GlyphIcon(QString(QChar(0x2212)));
    case cmd::IncreaseTextSize: return GlyphIcon(QStringLiteral("A+"));
    case cmd::ReduceTextSize: return GlyphIcon(QStringLiteral("A") + QChar(0x2212));
    default: return QIcon();
    }
}

const char* MenuObjectName(frame::DynamicMenu menu)
{
    switch (menu) {
    case frame::DynamicMenu::Theme: return "themeMenu";
    case frame::DynamicMenu::Layout: return "layoutMenu";
    case frame::DynamicMenu::LayerSet: return "layerSetMenu";
    case frame::DynamicMenu::QuickView: return "quickViewMenu";
    }
    // Reached only for a value outside the enum; the empty name then sets no object name.
    return "";
}

const char* EntryPrefix(frame::DynamicMenu menu)
{
    switch (menu) {
    case frame::DynamicMenu::Theme: return "theme";
    case frame::DynamicMenu::Layout: return "layout";
    case frame::DynamicMenu::LayerSet: return "layerSet";
    case frame::DynamicMenu::QuickView: return "quickViewCategory";
    }
    return "";
}

} // namespace

// Gives each action without an object name a camel-case name from its caption: "Save As..."
// becomes saveAsAction, the first letter lowered and each letter after a gap raised. Actions
// already named keep their names.
void frame::NameActions(QObject* root)
{
    for (QAction* action : root->findChildren<QAction*>()) {
        QString caption = a11y::WithoutMnemonic(action->text());
        // An action without text takes its parent's object name as caption.
        if (caption.isEmpty() && action->parent() != nullptr)
            caption = action->parent()->objectName();
        if (action->objectName().isEmpty() && !caption.isEmpty()) {
            QString name;
            bool upper = false;
            for (const QChar c : caption) {
                if (!c.isLetterOrNumber()) {
                    upper = !name.isEmpty();
                    continue;
                }
                name += name.isEmpty() ? c.toLower() : upper ? c.toUpper() : c;
                upper = false;
            }
            action->setObjectName(name + QStringLiteral("Action"));
        }
        // Filled only when empty, so accessible names set earlier stay.
        if (action->property("accessibleName").toString().isEmpty() && !caption.isEmpty())
            action->setProperty("accessibleName", caption);
    }
}

void CMainFrame::SetDefaultViewFactory(ViewFactory factory)
{
    DefaultFactory() = std::move(factory);
}

bool CMainFrame::TrayAvailable()
{
    // Set by SetTrayAvailableForTests; otherwise the platform decides.
    if (TrayOverride())
        return *TrayOverride();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void CMainFrame::SetTrayAvailableForTests(std::optional<bool> available)
{
    TrayOverride() = available;
}

// m_fnViewFactory copies the default factory at construction.
CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), m_fnViewFactory(DefaultFactory())
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QStringLiteral("Tavora"));
    setAccessibleName(QStringLiteral("Tavora"));
    setMinimumSize(kMinWidth, kMinHeight);

    // Actions first: menus, bars and the tray take them from m_actions by id.
    CreateActions();
    CreateMenus();
    CreateToolBars();
    CreateStatusBar();

    m_pMdi = new QMdiArea(this);
    m_pMdi->setObjectName(QStringLiteral("plannerArea"));
    m_pMdi->setAccessibleName(QStringLiteral("Planner windows"));
    m_pMdi->setViewMode(QMdiArea::TabbedView);
    m_pMdi->setTabsMovable(true);
    m_pMdi->setDocumentMode(true);
    setCentralWidget(m_pMdi);
    connect(m_pMdi, &QMdiArea::subWindowActivated, this, [this] { OnSubWindowActivated(); });

    // The tray menu exists before ApplyTrayState, which hands it to the tray icon as its context
    // menu.
    CreateTray();
    ApplyTrayState(false);

    m_pMainTimer = new QTimer(this);
    m_pMainTimer->setObjectName(QStringLiteral("mainTimer"));
    connect(m_pMainTimer, &QTimer::timeout, this, &CMainFrame::OnMainTimer);
    // The timer runs for the life of the frame; each tick may merge imports, remind and post an
    // automatic save.
    m_pMainTimer->start(kMainTimerMs);
    SetStatusText(QStringLiteral("Ready"));

    // Wide enough for the five bars in one row.
    resize(1120, 720);
    a11y::NameControls(this);
    frame::NameActions(this);
    // The first states are worked out with no child frame open.
    UpdateCommandStates();
}

CMainFrame::~CMainFrame()
{
    // Stopped first so no tick reaches the host while the child frames are torn down.
    m_pMainTimer->stop();
    // Views go before the frame's services they may call.
    CloseChildFrames();
    // The pointers are cleared when their windows finish, and deleting a null pointer does
    // nothing, so windows already closed are skipped.
    delete m_pSplash.data();
    delete m_pTips.data();
    delete m_pCancelFullScreen.data();
}

// --- actions and menus

QAction* CMainFrame::MakeAction(int id)
{
    // The result is used without a check, so every id passed here must be in the command table.
    const frame::CCommandInfo* info = frame::FindCommand(id);
    auto* action = new QAction(QString::fromUtf8(info->text), this);
    action->setObjectName(QString::fromLatin1(info->objectName));
    // kCommandProperty carries the id; Action and UpdateCommandStates read it back from the
    // action.
    action->setProperty(kCommandProperty, id);
    action->setProperty("accessibleName", a11y::WithoutMnemonic(QString::fromUtf8(info->text)));
    action->setToolTip(QString::fromUtf8(info->toolTip));
    action->setStatusTip(QString::fromUtf8(info->toolTip));
    action->setShortcuts(frame::Shortcuts(*info));
    action->setCheckable(info->checkable);
    action->setIcon(IconFor(id, style()));
    // Triggering goes through RunCommand, the same route as every other entry.
    connect(action, &QAction::triggered, this, [this, id] { (void)RunCommand(id); });
    m_actions[id] = action;
    return action;
}

void CMainFrame::CreateActions()
{
    for (const frame::CCommandInfo& info : frame::Commands())
        MakeAction(info.id);
    // The pane keys work without a menu entry.
    addAction(m_actions[cmd::NextPane]);
    addAction(m_actions[cmd::PrevPane]);
}

QMenu* CMainFrame::AddMenu(const QString& title, const QString& objectName)
{
    QMenu* menu = menuBar()->addMenu(title);
    menu->setObjectName(objectName);
    menu->setAccessibleName(a11y::WithoutMnemonic(title));
    // Each menu refreshes its dynamic entries and the enable and check states just before it
    // opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { OnMenuAboutToShow(menu); });
    return menu;
}

void CMainFrame::AddCommands(QMenu* menu, std::initializer_list<int> ids)
{
    for (int id : ids) {
        // Command ids are never 0, so 0 in a list marks a separator.
        if (id == 0)
            menu->addSeparator();
        else
            menu->addAction(m_actions.at(id));
    }
}

void CMainFrame::CreateMenus()
{
    menuBar()->setObjectName(QStringLiteral("menuBar"));
    m_pFileMenu = AddMenu(QStringLiteral("&File"), QStringLiteral("fileMenu"));
    AddCommands(m_pFileMenu, {cmd::FileNew, cmd::FileOpen, cmd::FileClose, cmd::FileSave, cmd::FileSaveAs, 0,
                              cmd::FileSaveAsImage, cmd::FileSaveAsPdf, 0, cmd::FileExportView, cmd::FileImport, 0,
                              cmd::FilePrint, cmd::FilePrintPreview, cmd::FilePrintSetup});
    // An invisible separator marks where the recent files go; SetRecentFiles inserts them above it
    // and shows it only when there are files.
    m_pRecentSeparator = m_pFileMenu->addSeparator();
    m_pRecentSeparator->setVisible(false);
    m_pFileMenu->addSeparator();
    m_pFileMenu->addAction(m_actions.at(cmd::AppExit));

    QMenu* edit = AddMenu(QStringLiteral("&Edit"), QStringLiteral("editMenu"));
    AddCommands(edit, {cmd::EditUndo, cmd::EditRedo, 0, cmd::EditCut, cmd::EditCopy, cmd::EditPaste, 0,
                       cmd::EditNewEvent, cmd::EditDeleteEvent});

    QMenu* view = AddMenu(QStringLiteral("&View"), QStringLiteral("viewMenu"));
    AddCommands(view, {cmd::ViewShadePast, 0, cmd::ViewToolbar, cmd::ViewStatusBar, cmd::ViewDialogToolTips,
                       cmd::ViewReminders, 0});
    QMenu* quick = view->addMenu(QStringLiteral("&Quick View"));
    quick->setObjectName(QString::fromLatin1(MenuObjectName(frame::DynamicMenu::QuickView)));
    quick->setAccessibleName(QStringLiteral("Quick View"));
    AddCommands(quick, {cmd::QuickViewOff, cmd::QuickViewAllLayers, cmd::QuickViewReminders, cmd::QuickViewRecurring,
                        cmd::QuickViewNoCategories, cmd::QuickViewHidden, 0});
    // Quick View is a sub-menu, not made by AddMenu, so its refresh is connected here.
    connect(quick, &QMenu::aboutToShow, this, [this, quick] { OnMenuAboutToShow(quick); });
    m_dynamicMenus[frame::DynamicMenu::QuickView] = quick;
    AddCommands(view, {0, cmd::ViewSearch, cmd::ViewRefresh, 0, cmd::ViewOptions, cmd::ViewFullScreen});

    QMenu* planner = AddMenu(QStringLiteral("&Planner"), QStringLiteral("plannerMenu"));
    // Theme, Layout and Layer Set sub-menus, filled from the planner's names by FillDynamicMenu.
    for (auto [kind, title] : {std::pair{frame::DynamicMenu::Theme, "&Theme"},
                               std::pair{frame::DynamicMenu::Layout, "&Layout"},
                               std::pair{frame::DynamicMenu::LayerSet, "Layer &Set"}}) {
        QMenu* sub = planner->addMenu(QString::fromLatin1(title));
        sub->setObjectName(QString::fromLatin1(MenuObjectName(kind)));
        sub->setAccessibleName(a11y::WithoutMnemonic(QString::fromLatin1(title)));
        connect(sub, &QMenu::aboutToShow, this, [this, sub] { OnMenuAboutToShow(sub); });
        m_dynamicMenus[kind] = sub;
    }
    AddCommands(planner, {0, cmd::PlannerProperties});
    QMenu* logos = planner->addMenu(QStringLiteral("L&ogos"));
    logos->setObjectName(QStringLiteral("logosMenu"));
    logos->setAccessibleName(QStringLiteral("Logos"));
    AddCommands(logos, {cmd::PlannerLogoLeft, cmd::PlannerLogoRight});
    QMenu* texts = planner->addMenu(QStringLiteral("&Header/Footer"));
    texts->setObjectName(QStringLiteral("headerFooterMenu"));
    texts->setAccessibleName(QStringLiteral("Header/Footer"));
    AddCommands(texts, {cmd::PlannerTitleLeft, cmd::PlannerTitleCentre, cmd::PlannerTitleRight, 0,
                        cmd::PlannerFooterLeft, cmd::PlannerFooterCentre, cmd::PlannerFooterRight});
    AddCommands(planner, {cmd::PlannerMargins, cmd::PlannerDayList});

    QMenu* tools = AddMenu(QStringLiteral("&Tools"), QStringLiteral("toolsMenu"));
    AddCommands(tools, {cmd::ToolsImportOutlook, cmd::ToolsAddHolidays, cmd::ToolsResetReminders,
                        cmd::ToolsClearAllEvents, 0, cmd::ToolsBackup, cmd::ToolsRestore, 0, cmd::ToolsResetTextSize, 0,
                        cmd::ToolsInstallIcons, cmd::ToolsInitialSettings});

    QMenu* window = AddMenu(QStringLiteral("&Window"), QStringLiteral("windowMenu"));
    AddCommands(window, {cmd::WindowNew, cmd::WindowCascade, cmd::WindowTile, cmd::WindowArrange});

    QMenu* help = AddMenu(QStringLiteral("&Help"), QStringLiteral("helpMenu"));
    AddCommands(help, {cmd::HelpContents, cmd::HelpReadme, cmd::HelpShowTips, 0, cmd::HelpSplash, cmd::AppAbout});

    // Filled once at start; with no planner open each gets its disabled Default entry.
    for (auto& [kind, menu] : m_dynamicMenus)
        FillDynamicMenu(kind);
}

void CMainFrame::CreateToolBars()
{
    struct Bar
    {
        const char* title;
        const char* objectName;
        bool textBeside;
        std::initializer_list<int> ids; // 0: separator, -1: the zoom box
    };
    const Bar bars[] = {
        {"Standard", "standardToolBar", true,
         {cmd::FilePrint, cmd::FileSave, 0, cmd::NewEvent, cmd::EditDeleteEvent, cmd::ViewShadePast}},
        {"Edit", "editToolBar", false, {cmd::EditUndo, cmd::EditRedo, 0, cmd::ViewSearch}},
        {"Start Date", "startDateToolBar", false,
         {cmd::PreviousPage, cmd::Back, cmd::GotoToday, cmd::Forward, cmd::NextPage}},
        // The zoom box is the third item.
        {"Zoom", "zoomToolBar", false, {cmd::ZoomIn, cmd::ZoomOut, -1, cmd::IncreaseTextSize, cmd::ReduceTextSize}},
        {"Misc", "miscToolBar", true, {cmd::PlannerProperties, cmd::NextTheme}},
    };
    for (const Bar& b : bars) {
        auto* bar = new QToolBar(QString::fromLatin1(b.title), this);
        bar->setObjectName(QString::fromLatin1(b.objectName));
        bar->setAccessibleName(QString::fromLatin1(b.title));
        bar->setMovable(true);
        bar->setAllowedAreas(Qt::AllToolBarAreas);
        bar->setIconSize(QSize(16, 16));
        bar->setToolButtonStyle(b.textBeside ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        for (int id : b.ids) {
            if (id == 0) {
                bar->addSeparator();
            } else if (id == -1) {
                // The zoom box takes the place of the -1 item in the Zoom bar.
                m_pZoomBox = new QComboBox(bar);
                m_pZoomBox->setObjectName(QStringLiteral("zoomBox"));
                m_pZoomBox->setAccessibleName(QStringLiteral("Zoom"));
                m_pZoomBox->setToolTip(QStringLiteral("Zoom"));
                // Tagged with its command id in the same property as the actions.
                m_pZoomBox->setProperty(kCommandProperty, static_cast<int>(cmd::ZoomBox));
                m_pZoomBox->setFixedWidth(90);
                m_pZoomBox->view()->setMinimumWidth(200);
                QFont font = m_pZoomBox->font();
                font.setPointSize(8);
                m_pZoomBox->setFont(font);
                for (const frame::CZoomEntry& entry : frame::ZoomEntries())
                    m_pZoomBox->addItem(entry.text, entry.value);
                // Starts on the 100 % entry, index 4 by ZoomEntryFor.
                m_pZoomBox->setCurrentIndex(frame::ZoomEntryFor(100));
                // activated fires only when the user picks an item, not when SelectZoomEntry sets
                // the index, so following a view's zoom never zooms that view again.
                connect(m_pZoomBox, &QComboBox::activated, this, &CMainFrame::OnZoomChosen);
                QAction* boxAction = bar->addWidget(m_pZoomBox);
                boxAction->setObjectName(QStringLiteral("zoomBoxAction"));
                boxAction->setProperty("accessibleName", QStringLiteral("Zoom"));
            } else {
                bar->addAction(m_actions.at(id));
            }
        }
        // Labels beside the pictures stay within 180 pixels.
        if (b.textBeside)
            for (QAction* action : bar->actions())
                if (QWidget* button = bar->widgetForAction(action))
                    button->setMaximumWidth(180);
        // Each bar docks to the right of the previous one.
        addToolBar(Qt::TopToolBarArea, bar);
        m_bars.push_back(bar);
    }
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    bar->setAccessibleName(QStringLiteral("Status bar"));
    struct Pane
    {
        const char* name;
        const char* accessible;
        const char* sizeText;
    };
    // The size texts only set each pane's minimum width, measured in the label's font plus 8
    // pixels; the message pane has none and stretches instead.
    const Pane panes[] = {
        {"messagePane", "Message", nullptr},
        {"layerPane", "Layer set", "LayoutSetName XXXXXXX"},
        {"datePane", "Date", "DD MMMMMMMM YYYY, DDD DAYS"},
        {"agoPane", "Time from today", "dd Years dd Weeks dd Days ago"},
    };
    for (const Pane& p : panes) {
        auto* label = new QLabel(bar);
        label->setObjectName(QString::fromLatin1(p.name));
        label->setAccessibleName(QString::fromLatin1(p.accessible));
        // The message pane goes on the left with stretch 1; the others are permanent panes on the
        // right.
        if (p.sizeText == nullptr) {
            bar->addWidget(label, 1);
        } else {
            label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QString::fromLatin1(p.sizeText)) + 8);
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            bar->addPermanentWidget(label);
        }
        // The order of m_panes is the pane number: 0 message, 1 layer set, 2 date, 3 time from
        // today; PaneText and SetPaneText index by it.
        m_panes.push_back(label);
    }
}

void CMainFrame::CreateTray()
{
    m_pTrayMenu = new QMenu(QStringLiteral("Icon Menu"), this);
    m_pTrayMenu->setObjectName(QStringLiteral("trayMenu"));
    m_pTrayMenu->setAccessibleName(QStringLiteral("Icon Menu"));
    struct Entry
    {
        const char* text;
        int id;
        const char* name;
    };
    for (const Entry& e : {Entry{"Restore", cmd::Restore, "trayRestoreAction"},
                           Entry{"About", cmd::AppAbout, "trayAboutAction"}, Entry{nullptr, 0, nullptr},
                           Entry{"E&xit Tavora", cmd::AppExit, "trayExitAction"}}) {
        // An entry without text is the separator before Exit.
        if (e.text == nullptr) {
            m_pTrayMenu->addSeparator();
            continue;
        }
        QAction* action = m_pTrayMenu->addAction(QString::fromLatin1(e.text));
        action->setObjectName(QString::fromLatin1(e.name));
        action->setProperty(kCommandProperty, e.id);
        action->setProperty("accessibleName", a11y::WithoutMnemonic(QString::fromLatin1(e.text)));
        const int id = e.id;
        // Tray entries are not in m_actions but still run through RunCommand, so Restore, About
        // and Exit take the same route as the menus.
        connect(action, &QAction::triggered, this, [this, id] { (void)RunCommand(id); });
    }
}

// Looks in the fixed actions, then the dynamic menu entries, then the recent files; null when no
// action has the id.
QAction* CMainFrame::Action(int id) const
{
    const auto it = m_actions.find(id);
    if (it != m_actions.end())
        return it->second;
    for (QAction* action : m_dynamicActions)
        if (action->property(kCommandProperty).toInt() == id)
            return action;
    for (QAction* action : m_recent)
        if (action->property(kCommandProperty).toInt() == id)
            return action;
    return nullptr;
}

// --- routing

namespace {

// The document's place in the chain.
class DocTarget : public frame::ICommandTarget
{
public:
    explicit DocTarget(IDocumentHost* host) : m_pHost(host) {}
    bool OnCommand(int id) override
    {
        frame::CCommandState state;
        // The host takes a command only when it reports a state for it; others go on down the
        // chain.
        if (m_pHost == nullptr || !m_pHost->OnUpdateCommand(id, state))
            return false;
        // A command that is off does nothing, as its greyed entry says.
        if (!state.m_bEnabled)
            return true;
        // Runs only commands the host reported as enabled.
        return m_pHost->OnCommand(id);
    }
    bool OnUpdateCommand(int id, frame::CCommandState& state) const override
    {
        return m_pHost != nullptr && m_pHost->OnUpdateCommand(id, state);
    }

private:
    IDocumentHost* m_pHost;
};

// The active view's place in the chain.
class ViewTarget : public frame::ICommandTarget
{
public:
    explicit ViewTarget(frame::IFrameView* view) : m_pView(view) {}
    // With no active view this target takes nothing and every command passes on.
    bool OnCommand(int id) override { return m_pView != nullptr && m_pView->OnCommand(id); }
    bool OnUpdateCommand(int id, frame::CCommandState& state) const override
    {
        return m_pView != nullptr && m_pView->OnUpdateCommand(id, state);
    }

private:
    frame::IFrameView* m_pView;
};

} // namespace

template <class F> auto CMainFrame::WithChain(F fn) const
{
    // Made per call: the active view changes with the active tab.
    ViewTarget view(ActiveView());
    DocTarget doc(m_pHost);
    // The order is view, document, frame, application; const_cast lets const callers such as
    // CommandState put the frame itself in the chain.
    const std::vector<frame::ICommandTarget*> chain = {&view, &doc, const_cast<CMainFrame*>(this), m_pApp};
    return fn(chain);
}

bool CMainFrame::RunCommand(int id)
{
    const bool plannerOpen = m_pHost != nullptr && m_pHost->IsOpen();
    const bool taken = WithChain([&](const std::vector<frame::ICommandTarget*>& chain) {
        const frame::CCommandState state = frame::UpdateState(chain, id, plannerOpen);
        // A disabled command is logged and not run, and the call returns false.
        if (!state.m_bEnabled) {
            CLog::Instance().Write("LOG: Command %d is off\n", id);
            return false;
        }
        return frame::Route(chain, id);
    });
    frame::DynamicMenu menu;
    // A theme, layout, layer set or category changed the view: show it.
    if (taken && frame::FindRange(id, menu) && m_pHost != nullptr)
        m_pHost->UpdateViews(doc::HINT_REDRAW);
    // Every command may change the modified state, the views or the open planner, so titles and
    // states are refreshed after each.
    UpdateTitles();
    UpdateCommandStates();
    return taken;
}

void CMainFrame::PostCommand(int id)
{
    // A zero-delay timer runs the command after control returns to the event loop, so the view's
    // own command has finished first.
    QTimer::singleShot(0, this, [this, id] {
        // The start-date bar has only commands: their states follow the view.
        if (id == cmd::StartDateChanged)
            UpdateCommandStates();
        else
            (void)RunCommand(id);
    });
}

frame::CCommandState CMainFrame::CommandState(int id) const
{
    const bool plannerOpen = m_pHost != nullptr && m_pHost->IsOpen();
    return WithChain([&](const std::vector<frame::ICommandTarget*>& chain) {
        return frame::UpdateState(chain, id, plannerOpen);
    });
}

void CMainFrame::UpdateCommandStates()
{
    const bool plannerOpen = m_pHost != nullptr && m_pHost->IsOpen();
    WithChain([&](const std::vector<frame::ICommandTarget*>& chain) {
        auto apply = [&](QAction* action) {
            const int id = action->property(kCommandProperty).toInt();
            const frame::CCommandState state = frame::UpdateState(chain, id, plannerOpen);
            action->setEnabled(state.m_bEnabled);
            if (action->isCheckable())
                action->setChecked(state.m_bChecked);
        };
        for (auto& [id, action] : m_actions)
            apply(action);
        for (QAction* action : m_dynamicActions)
            apply(action);
        // WithChain returns what the lambda returns; this value is not used.
        return 0;
    });
    if (m_pZoomBox != nullptr)
        m_pZoomBox->setEnabled(ActiveView() != nullptr);
}

void CMainFrame::OnMenuAboutToShow(QMenu* menu)
{
    // Only a dynamic menu is refilled; any menu opening refreshes the states.
    for (auto& [kind, dynamic] : m_dynamicMenus)
        if (dynamic == menu)
            FillDynamicMenu(kind);
    UpdateCommandStates();
}

bool CMainFrame::OnCommand(int id)
{
    switch (id) {
    case cmd::ViewToolbar: ToggleToolBars(); return true;
    case cmd::ViewStatusBar: statusBar()->setVisible(!statusBar()->isVisible()); return true;
    case cmd::ViewReminders:
        if (m_fnToggleReminders)
            m_fnToggleReminders();
        return true;
    case cmd::ViewFullScreen:
        SetFullScreen(!IsFullScreenMode());
        return true;
    // Closes the tips window when it is open and opens it otherwise.
    case cmd::HelpShowTips: ShowTips(!m_pTips); return true;
    case cmd::HelpSplash:
        if (m_pSplash)
            m_pSplash->close();
        else
            ShowSplash();
        return true;
    case cmd::WindowNew:
        if (CChildFrame* child = ActiveChild())
            OpenChildFrame(child->ViewNumber());
        return true;
    case cmd::WindowCascade: m_pMdi->cascadeSubWindows(); return true;
    case cmd::WindowTile: m_pMdi->tileSubWindows(); return true;
    case cmd::WindowArrange: return true; // tabs hold no icons to arrange
    case cmd::NextPane: m_pMdi->activateNextSubWindow(); return true;
    case cmd::PrevPane: m_pMdi->activatePreviousSubWindow(); return true;
    default: return false;
    }
}

bool CMainFrame::OnUpdateCommand(int id, frame::CCommandState& state) const
{
    switch (id) {
    case cmd::ViewToolbar: {
        bool shown = false;
        for (QToolBar* bar : m_bars)
            shown = shown || bar->isVisibleTo(const_cast<CMainFrame*>(this));
        state = {true, shown};
        return true;
    }
    case cmd::ViewStatusBar:
        state = {true, statusBar()->isVisibleTo(const_cast<CMainFrame*>(this))};
        return true;
    case cmd::ViewReminders: state = {true, m_fnRemindersOpen && m_fnRemindersOpen()}; return true;
    case cmd::ViewFullScreen: state = {true, IsFullScreenMode()}; return true;
    case cmd::HelpShowTips: state = {true, !m_pTips.isNull()}; return true;
    case cmd::HelpSplash: state = {true, !m_pSplash.isNull()}; return true;
    case cmd::WindowNew: state = {ActiveChild() != nullptr, false}; return true;
    case cmd::WindowCascade:
    case cmd::WindowTile:
    case cmd::WindowArrange:
    case cmd::NextPane:
    // The window and pane commands are enabled only while a child frame exists.
    case cmd::PrevPane: state = {!m_pMdi->subWindowList().isEmpty(), false}; return true;
    default: break;
    }
    // Ids not listed go on to the next target in the chain.
    return false;
}

// --- planner windows

void CMainFrame::OpenChildFrames()
{
    // The old child frames go first, even when no planner is open.
    CloseChildFrames();
    if (m_pHost == nullptr || !m_pHost->IsOpen()) {
        UpdateTitles();
        UpdateCommandStates();
        return;
    }
    // One child frame per view name, with view numbers 0 to n-1 in list order.
    const size_t views = m_pHost->ViewNames().size();
    CChildFrame* first = nullptr;
    for (size_t i = 0; i < views; ++i) {
        CChildFrame* child = OpenChildFrame(static_cast<int>(i));
        if (first == nullptr)
            first = child;
    }
    if (first != nullptr) {
        m_pMdi->setActiveSubWindow(first);
        // While the frame is hidden the activation may not hold, so the first child is remembered
        // and activated again in showEvent.
        if (!isVisible())
            m_pPendingActive = first;
    }
    UpdateTitles();
    UpdateCommandStates();
}

CChildFrame* CMainFrame::OpenChildFrame(int viewNumber)
{
    frame::IFrameView* view = nullptr;
    CTavoraDoc* doc = m_pHost != nullptr ? m_pHost->Document() : nullptr;
    // Without a factory or a document the child frame gets a null view.
    if (m_fnViewFactory && doc != nullptr)
        view = m_fnViewFactory(*doc, viewNumber, *this, nullptr);
    auto* child = new CChildFrame(view, viewNumber);
    m_pMdi->addSubWindow(child);
    // The child's own actions get object and accessible names.
    frame::NameActions(child);
    child->showMaximized();
    UpdateTitles();
    return child;
}

void CMainFrame::CloseChildFrames()
{
    // Deleted at once: their views leave the document before it changes.
    for (QMdiSubWindow* window : m_pMdi->subWindowList()) {
        m_pMdi->removeSubWindow(window);
        delete window;
    }
}

std::vector<CChildFrame*> CMainFrame::ChildFrames() const
{
    std::vector<CChildFrame*> children;
    // In creation order, so ViewTitles follows the order the windows were opened; windows of other
    // types are skipped.
    for (QMdiSubWindow* window : m_pMdi->subWindowList(QMdiArea::CreationOrder))
        if (auto* child = qobject_cast<CChildFrame*>(window))
            children.push_back(child);
    return children;
}

QStringList CMainFrame::ViewTitles() const
{
    QStringList titles;
    for (CChildFrame* child : ChildFrames())
        titles << child->windowTitle();
    return titles;
}

CChildFrame* CMainFrame::ActiveChild() const
{
    QMdiSubWindow* active = m_pMdi->activeSubWindow();
    // The last window in activation history order is the most recently active one.
    if (active == nullptr) {
        // Without focus (a window in the background) the current tab counts.
        const QList<QMdiSubWindow*> list = m_pMdi->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (!list.isEmpty())
            active = list.last();
    }
    return qobject_cast<CChildFrame*>(active);
}

frame::IFrameView* CMainFrame::ActiveView() const
{
    CChildFrame* child = ActiveChild();
    return child != nullptr ? child->View() : nullptr;
}

void CMainFrame::OnSubWindowActivated()
{
    // The zoom box follows the newly active view.
    if (frame::IFrameView* view = ActiveView())
        SelectZoomEntry(view->GetZoomValue());
    UpdateCommandStates();
}

void CMainFrame::UpdateTitles()
{
    const bool open = m_pHost != nullptr && m_pHost->IsOpen();
    QString title = QStringLiteral("Tavora");
    if (open) {
        // Example: an open "plans/work.tpl" that is modified gives "work.tpl *"; a path without a
        // file name gives "Untitled"; no planner gives "Tavora".
        title = QFileInfo(QString::fromStdString(m_pHost->PathName())).fileName();
        if (title.isEmpty())
            title = QStringLiteral("Untitled");
        if (m_pHost->IsModified())
            title += QStringLiteral(" *");
    }
    // Set only on change, since the main timer calls this on every tick.
    if (windowTitle() != title)
        setWindowTitle(title);
    const std::vector<std::string> names = open ? m_pHost->ViewNames() : std::vector<std::string>();
    for (CChildFrame* child : ChildFrames()) {
        const int n = child->ViewNumber();
        // A view number outside the names list is titled "View n+1", so view 2 shows "View 3".
        child->SetViewTitle(n >= 0 && static_cast<size_t>(n) < names.size()
                                ? QString::fromStdString(names[static_cast<size_t>(n)])
                                : QStringLiteral("View %1").arg(n + 1));
    }
}

// --- recent files and skin

QString CMainFrame::ShortName(const QString& path, int width)
{
    // Example with width 20: "abc/defghijklm/report.tpl" has 25 characters and a 10-character
    // name, so it keeps its last 17 characters as "...hijklm/report.tpl". When the name plus 4
    // reaches the width, only the name's end is kept.
    if (path.size() <= width)
        return path;
    // Keep the file name and as much of the folder's end as fits.
    const QString name = QFileInfo(path).fileName();
    if (name.size() + 4 >= width)
        return QStringLiteral("...") + name.right(width - 3);
    return QStringLiteral("...") + path.right(width - 3);
}

void CMainFrame::SetRecentFiles(const QStringList& files)
{
    // deleteLater defers destruction to the event loop, so an action still inside its own
    // triggered signal is not destroyed under it.
    for (QAction* action : m_recent) {
        m_pFileMenu->removeAction(action);
        action->deleteLater();
    }
    m_recent.clear();
    for (int i = 0; i < files.size(); ++i) {
        // Ids count up from FileMruFirst, and labels read "&1 name", "&2 name" and so on for
        // keyboard choice.
        const int id = cmd::FileMruFirst + i;
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(Mnemonic(ShortName(files[i]))), this);
        action->setObjectName(QStringLiteral("recentFile%1Action").arg(i + 1));
        action->setProperty(kCommandProperty, id);
        action->setProperty("accessibleName", QStringLiteral("Recent file %1 %2").arg(i + 1).arg(files[i]));
        action->setToolTip(files[i]);
        connect(action, &QAction::triggered, this, [this, id] { (void)RunCommand(id); });
        m_pFileMenu->insertAction(m_pRecentSeparator, action);
        m_recent.push_back(action);
    }
    m_pRecentSeparator->setVisible(!files.isEmpty());
}

void CMainFrame::SetSkin(const QString& name)
{
    m_sSkin = name;
    // "None" is remembered but leaves the current style as it is.
    if (name == QLatin1String("None"))
        return;
    QString styleName;
    QPalette palette;
    if (name == QLatin1String("Classic")) {
        styleName = QStringLiteral("Windows");
    } else if (name == QLatin1String("Office 2003") || name == QLatin1String("Office XP")) {
        styleName = QStringLiteral("Fusion");
        palette = OfficePalette(name == QLatin1String("Office 2003"));
    } else {
        // An unknown name is logged and remembered in m_sSkin, and no style is applied.
        CLog::Instance().Write("LOG: Unknown skin '%s' kept as chosen\n", name.toUtf8().constData());
        return;
    }
    if (QStyle* s = QStyleFactory::create(styleName)) {
        QApplication::setStyle(s);
        // Classic uses the style's own palette; the Office skins use OfficePalette.
        QApplication::setPalette(name == QLatin1String("Classic") ? s->standardPalette() : palette);
        // Recorded only once a style was actually applied.
        m_sAppliedStyle = name;
    } else {
        CLog::Instance().Write("Error: the style %s is not available\n", styleName.toUtf8().constData());
    }
}

// --- dynamic menus

QMenu* CMainFrame::DynamicMenu(frame::DynamicMenu menu) const
{
    const auto it = m_dynamicMenus.find(menu);
    return it == m_dynamicMenus.end() ? nullptr : it->second;
}

void CMainFrame::FillDynamicMenu(frame::DynamicMenu kind)
{
    QMenu* menu = DynamicMenu(kind);
    if (menu == nullptr)
        return;
    const frame::CRange range = frame::RangeOf(kind);
    // The placeholder and every earlier entry go.
    for (QAction* action : menu->actions()) {
        const int id = action->property(kCommandProperty).toInt();
        // Removes the placeholder and every id in the range; Quick View's fixed entries are
        // outside it and stay.
        if (id == range.placeholder || range.Holds(id)) {
            menu->removeAction(action);
            // Taken out of m_dynamicActions before the delete, so UpdateCommandStates never
            // reaches a deleted action.
            m_dynamicActions.erase(std::remove(m_dynamicActions.begin(), m_dynamicActions.end(), action),
                                   m_dynamicActions.end());
            delete action;
        }
    }
    std::vector<std::string> names;
    if (m_pHost != nullptr && m_pHost->IsOpen())
        names = m_pHost->MenuNames(kind);
    // A planner with more entries than the range holds offers those that fit.
    if (names.size() > static_cast<size_t>(range.Capacity())) {
        CLog::Instance().Write("LOG: %s menu offers the first %d of %d entries\n", EntryPrefix(kind),
                               range.Capacity(), static_cast<int>(names.size()));
        names.resize(static_cast<size_t>(range.Capacity()));
    }
    // With no names, a disabled Default entry holding the range's placeholder id keeps the menu
    // from being empty.
    if (names.empty()) {
        auto* placeholder = new QAction(QStringLiteral("Default"), menu);
        placeholder->setObjectName(QStringLiteral("%1DefaultAction").arg(QString::fromLatin1(EntryPrefix(kind))));
        placeholder->setProperty(kCommandProperty, range.placeholder);
        placeholder->setProperty("accessibleName", QStringLiteral("Default"));
        placeholder->setEnabled(false);
        menu->addAction(placeholder);
        return;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        // Ids count up from range.first in list order, so the i-th name runs the command
        // range.first + i.
        const int id = range.first + static_cast<int>(i);
        const QString name = QString::fromStdString(names[i]);
        auto* action = new QAction(Mnemonic(name), menu);
        action->setObjectName(QStringLiteral("%1%2Action").arg(QString::fromLatin1(EntryPrefix(kind))).arg(i + 1));
        action->setProperty(kCommandProperty, id);
        action->setProperty("accessibleName", name);
        // Checkable, so UpdateCommandStates sets its check from the chain.
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, id] { (void)RunCommand(id); });
        menu->addAction(action);
        m_dynamicActions.push_back(action);
    }
}

// --- status bar and zoom box

QString CMainFrame::PaneText(int pane) const
{
    // A pane number outside 0 to 3 gives an empty text.
    if (pane < 0 || static_cast<size_t>(pane) >= m_panes.size())
        return QString();
    return m_panes[static_cast<size_t>(pane)]->text();
}

void CMainFrame::SetPaneText(int pane, const QString& text, const QColor& color)
{
    if (pane < 0 || static_cast<size_t>(pane) >= m_panes.size())
        return;
    QLabel* label = m_panes[static_cast<size_t>(pane)];
    label->setText(text);
    QPalette palette = label->palette();
    // An invalid colour puts back the frame's window text colour, undoing a colour set earlier.
    palette.setColor(QPalette::WindowText, color.isValid() ? color : this->palette().color(QPalette::WindowText));
    label->setPalette(palette);
}

void CMainFrame::SetStatusText(const QString& text)
{
    // Long messages are cut to kStatusTextMax characters.
    SetPaneText(0, text.left(kStatusTextMax), QColor());
}

void CMainFrame::SelectZoomEntry(int value)
{
    if (m_pZoomBox != nullptr)
        m_pZoomBox->setCurrentIndex(frame::ZoomEntryFor(value));
}

void CMainFrame::OnZoomChosen(int index)
{
    frame::IFrameView* view = ActiveView();
    // An index of -1 (no item) and a missing view are ignored.
    if (view == nullptr || index < 0)
        return;
    // The item data is the entry's percentage or fit value.
    view->ZoomTo(m_pZoomBox->itemData(index).toInt());
}

// --- tool bars

void CMainFrame::ToggleToolBars()
{
    // Each bar by its own visibility.
    for (QToolBar* bar : m_bars)
        bar->setVisible(!bar->isVisibleTo(this));
}

// --- workspace

CMainFrame::WorkspaceLoad CMainFrame::LoadWorkspace(std::string& error)
{
    // Reset on every call; a missing file keeps the default layout and counts as Missing, not as
    // an error.
    m_lastLoad = WorkspaceLoad::Missing;
    if (m_sWorkspaceFile.empty() || !QFileInfo::exists(QString::fromStdString(m_sWorkspaceFile)))
        return m_lastLoad;
    QFile file(QString::fromStdString(m_sWorkspaceFile));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read the bar layout '" + m_sWorkspaceFile + "': " + file.errorString().toStdString();
        CLog::Instance().Write("Error: %s\n", error.c_str());
        // Unreadable later stops SaveWorkspace from overwriting a file that could not be read.
        return m_lastLoad = WorkspaceLoad::Unreadable;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = "cannot read the bar layout '" + m_sWorkspaceFile + "': " + file.errorString().toStdString();
        CLog::Instance().Write("Error: %s\n", error.c_str());
        return m_lastLoad = WorkspaceLoad::Unreadable;
    }
    // restoreState refuses data that is not a state of this window or carries another version
    // number, and the default layout stays.
    if (!restoreState(bytes, kWorkspaceVersion)) {
        error = "the bar layout '" + m_sWorkspaceFile + "' is not a layout of this program: the default layout is used";
        CLog::Instance().Write("Error: %s\n", error.c_str());
        return m_lastLoad = WorkspaceLoad::Corrupt;
    }
    return m_lastLoad = WorkspaceLoad::Restored;
}

bool CMainFrame::SaveWorkspace(std::string& error)
{
    if (m_sWorkspaceFile.empty()) {
        error = "no workspace file";
        return false;
    }
    // A file that could not be read at start-up is left untouched.
    if (m_lastLoad == WorkspaceLoad::Unreadable) {
        error = "the bar layout '" + m_sWorkspaceFile + "' could not be read at start-up: it is left as it is";
        CLog::Instance().Write("LOG: %s\n", error.c_str());
        return false;
    }
    // A layout that could not be used is replaced by the current one, with a log line.
    if (m_lastLoad == WorkspaceLoad::Corrupt)
        CLog::Instance().Write("LOG: The bar layout '%s' that could not be used is replaced\n",
                               m_sWorkspaceFile.c_str());
    const QByteArray bytes = saveState(kWorkspaceVersion);
    CSafeReplace out(m_sWorkspaceFile);
    CXFile::ClearLastError();
    // Open, Write and Commit stop at the first failure, and the partial write is discarded.
    if (!out.Open() || !out.Write(bytes.constData(), static_cast<size_t>(bytes.size())) || !out.Commit()) {
        error = CXFile::LastError();
        // When the file layer gave no reason, the message names the file.
        if (error.empty())
            error = "cannot write '" + m_sWorkspaceFile + "'";
        out.Discard();
        CLog::Instance().Write("Error: %s\n", error.c_str());
        return false;
    }
    // After a good save, later saves go ahead whatever happened at start-up.
    m_lastLoad = WorkspaceLoad::Restored;
    return true;
}

// --- full screen

bool CMainFrame::IsFullScreenMode() const
{
    return (windowState() & Qt::WindowFullScreen) != 0;
}

void CMainFrame::SetFullScreen(bool on)
{
    // Asking for the current state does nothing.
    if (on == IsFullScreenMode())
        return;
    if (on) {
        // Remembered so that leaving full screen returns to maximised instead of normal.
        m_bWasMaximisedBeforeFullScreen = isMaximized();
        showFullScreen();
    } else if (m_bWasMaximisedBeforeFullScreen) {
        showMaximized();
    } else {
        showNormal();
    }
    // The cancel window follows the new state, and an open planner's views redraw for the new
    // size.
    OnFullScreenChanged();
    if (m_pHost != nullptr && m_pHost->IsOpen())
        m_pHost->UpdateViews(doc::HINT_REDRAW);
    UpdateCommandStates();
}

void CMainFrame::OnFullScreenChanged()
{
    const bool full = IsFullScreenMode();
    // m_bFullScreenShown records the last state handled, so repeated calls from changeEvent do
    // nothing.
    if (full == m_bFullScreenShown)
        return;
    m_bFullScreenShown = full;
    if (full) {
        // The cancel window is made once, kept on top, and its signal leaves full screen.
        if (!m_pCancelFullScreen) {
            auto* cancel = new CDlgCancelFullScreen(this);
            connect(cancel, &CDlgCancelFullScreen::CloseFullScreen, this, [this] { SetFullScreen(false); });
            m_pCancelFullScreen = cancel;
        }
        m_pCancelFullScreen->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        m_pCancelFullScreen->show();
        m_pCancelFullScreen->raise();
    } else if (m_pCancelFullScreen) {
        m_pCancelFullScreen->close();
        m_pCancelFullScreen = nullptr;
    }
    // The frame takes the focus back from the cancel window.
    activateWindow();
}

// --- modeless windows

void CMainFrame::ShowTips(bool show)
{
    if (!show) {
        if (m_pTips)
            m_pTips->close();
        return;
    }
    if (!m_pTips) {
        // An empty info object is used when no info is set on the frame.
        static const HtmlInfo none;
        auto* tips = new CDlgTips(m_pInfo != nullptr ? *m_pInfo : none, this);
        tips->setAttribute(Qt::WA_DeleteOnClose);
        // Closed is closed, before the deferred deletion runs.
        connect(tips, &QDialog::finished, this, [this, tips] {
            if (m_pTips == tips)
                m_pTips = nullptr;
        });
        m_pTips = tips;
    }
    // showNormal also brings back a minimised tips window.
    m_pTips->showNormal();
    m_pTips->raise();
}

void CMainFrame::ShowSplash()
{
    // Only one splash at a time; a second request while it is open does nothing.
    if (m_pSplash)
        return;
    auto* splash = new CDlgSplash(this);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    connect(splash, &QDialog::finished, this, [this, splash] {
        if (m_pSplash == splash)
            m_pSplash = nullptr;
    });
    m_pSplash = splash;
    // A picture that cannot be loaded leaves the window unseen; it still
    // closes itself on time.
    if (splash->HasPicture()) {
        splash->show();
        splash->raise();
    }
}

// --- tray, close, minimise, restore

int CMainFrame::IntSetting(const char* name) const
{
    // Without a settings callback every setting reads 0: the close box really closes and no tray
    // icon is wanted.
    return m_fnIntSetting ? m_fnIntSetting(name) : 0;
}

bool CMainFrame::IsTrayIconShown() const
{
    return m_pTray != nullptr && m_pTray->isVisible();
}

void CMainFrame::ApplyTrayState(bool hidingToTray)
{
    const bool wanted = frame::TrayIconWanted(IntSetting("ShowProgram"), hidingToTray);
    if (!wanted) {
        if (m_pTray != nullptr)
            m_pTray->hide();
        return;
    }
    // An icon is wanted but the desktop has no tray: none is made.
    if (!TrayAvailable())
        return;
    // Made on first need; a window without an icon gives the tray a standard picture.
    if (m_pTray == nullptr) {
        m_pTray = new QSystemTrayIcon(this);
        m_pTray->setObjectName(QStringLiteral("trayIcon"));
        QIcon icon = windowIcon();
        if (icon.isNull())
            icon = style()->standardIcon(QStyle::SP_FileDialogInfoView);
        m_pTray->setIcon(icon);
        m_pTray->setContextMenu(m_pTrayMenu);
        connect(m_pTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                QTimer::singleShot(0, this, [this] { (void)RunCommand(cmd::Restore); });
        });
    }
    m_pTray->setToolTip(QStringLiteral("Tavora"));
    m_pTray->show();
}

void CMainFrame::HideToTray()
{
    // The tray icon is shown before the hide, so there is always a way back.
    ApplyTrayState(true);
    m_bHiddenToTray = true;
    hide();
}

void CMainFrame::RestoreWindow()
{
    m_bHiddenToTray = false;
    // m_bWasMaximised was set when the window was closed or minimised.
    if (m_bWasMaximised)
        showMaximized();
    else
        showNormal();
    raise();
    activateWindow();
    // With false the icon stays only when ShowProgram asks for it.
    ApplyTrayState(false);
}

bool CMainFrame::CloseForGood()
{
    // m_bExiting makes closeEvent skip the tray decision; close runs closeEvent before returning,
    // so the flag can be reset right after.
    m_bExiting = true;
    const bool closed = close();
    m_bExiting = false;
    return closed;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Only a close by the user goes through DecideClose.
    if (!m_bExiting) {
        const frame::CWindowDecision decision =
            frame::DecideClose(IntSetting("ShowProgram"), IntSetting("CloseToTray"), TrayAvailable());
        if (decision.action != frame::WindowAction::Close) {
            // Ignored, so the window stays alive and is hidden or minimised instead.
            event->ignore();
            // Remembered so RestoreWindow can bring it back maximised.
            m_bWasMaximised = isMaximized();
            if (!decision.why.isEmpty())
                CLog::Instance().Write("LOG: Close: %s\n", decision.why.toUtf8().constData());
            if (decision.action == frame::WindowAction::HideToTray) {
                HideToTray();
            } else {
                showMinimized();
            }
            return;
        }
    }
    // The callback can refuse the close, and the window stays as it is.
    if (m_fnCanClose && !m_fnCanClose()) {
        event->ignore();
        return;
    }
    // Full screen ends first, which also closes its cancel window.
    if (IsFullScreenMode())
        SetFullScreen(false);
    std::string error;
    (void)SaveWorkspace(error);
    if (m_pTray != nullptr)
        m_pTray->hide();
    QMainWindow::closeEvent(event);
    // Emitted only after a close that really went through.
    emit closedForGood();
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The child remembered by OpenChildFrames is activated one event-loop turn after the show.
    if (m_pPendingActive)
        QTimer::singleShot(0, this, [this] {
            if (m_pPendingActive)
                m_pMdi->setActiveSubWindow(m_pPendingActive);
            m_pPendingActive = nullptr;
        });
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Acts only on the change into the minimised state, not on every later state change while
    // minimised.
    if (isMinimized() && (change->oldState() & Qt::WindowMinimized) == 0) {
        // The state before minimising tells RestoreWindow whether to maximise.
        m_bWasMaximised = (change->oldState() & Qt::WindowMaximized) != 0;
        const frame::CWindowDecision decision = frame::DecideMinimise(IntSetting("ShowProgram"), TrayAvailable());
        if (!decision.why.isEmpty())
            CLog::Instance().Write("LOG: Minimise: %s\n", decision.why.toUtf8().constData());
        if (decision.action == frame::WindowAction::HideToTray)
            QTimer::singleShot(0, this, [this] { HideToTray(); });
    }
    // Every state change also checks full screen, so full screen left by other means updates the
    // cancel window too.
    OnFullScreenChanged();
}

// --- the main timer

void CMainFrame::OnMainTimer()
{
    const bool open = m_pHost != nullptr && m_pHost->IsOpen();
    if (open) {
        // TakeDayChanged clears the flag, so each day change redraws once.
        if (m_pHost->TakeDayChanged())
            m_pHost->UpdateViews(doc::HINT_DAY_CHANGED);
        // A calendar import that finished merges here.
        m_pHost->OnMainTimer();
    }
    if (m_fnRemindersTick)
        m_fnRemindersTick();
    // An automatic save is posted when the setting is on, none is pending, the host needs one, and
    // the current change count is not the one whose save already failed.
    if (open && IntSetting("AutoSave") != 0 && !m_pHost->IsAutoSavePending() && m_pHost->NeedsAutoSave() &&
        !(m_autoSaveTriedAt && *m_autoSaveTriedAt == m_pHost->ChangeCount())) {
        m_pHost->SetAutoSavePending(true);
        // The change count at posting, compared when the save returns.
        m_autoSavePostedAt = m_pHost->ChangeCount();
        // Queued so the save runs after this tick; the pending flag keeps later ticks from posting
        // another.
        QMetaObject::invokeMethod(this, &CMainFrame::RunAutoSave, Qt::QueuedConnection);
    }
    UpdateTitles();
    UpdateCommandStates();
}

void CMainFrame::RunAutoSave()
{
    if (m_pHost == nullptr)
        return;
    if (m_pHost->IsOpen())
        (void)RunCommand(cmd::FileSave);
    // Cleared however the command ended (no name chosen, cancelled, failed),
    // so autosave goes on with the next change; the same change is not tried
    // again.
    m_pHost->SetAutoSavePending(false);
    // Example: posted at count 7, the save fails, the planner is still modified at count 7, so 7
    // is marked tried and ticks skip it until a change makes 8. A good save or a newer change
    // clears the mark.
    if (m_pHost->IsOpen() && m_pHost->IsModified() && m_pHost->ChangeCount() == m_autoSavePostedAt)
        m_autoSaveTriedAt = m_autoSavePostedAt;
    else
        m_autoSaveTriedAt.reset();
}
