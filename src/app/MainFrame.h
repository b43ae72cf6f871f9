#pragma once
// The main window: menu bar, five movable tool bars with the zoom box, the
// status bar panes, the tabbed planner windows (one CChildFrame per view),
// full screen with its cancel window, the tray icon, the tips and splash
// windows, the dynamic Theme / Layout / Layer Set / Quick View menus and
// the half-second main timer. Commands run by id through the chain active
// view -> document -> frame -> application (CommandTable.h).

#include "app/CommandTable.h"
#include "app/FrameRules.h"
#include "app/FrameView.h"

#include <QDialog>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CChildFrame;
class CTavoraDoc;
class HtmlInfo;
class IDocumentHost;
class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QToolBar;

namespace frame {
// Gives every action under root that has none an object name ("caption in
// lowerCamel" + "Action") and an accessible name (its caption): the
// toolkit's own actions (bar toggles, a window's system menu).
void NameActions(QObject* root);
} // namespace frame

class CMainFrame : public QMainWindow, public frame::IFrameServices, private frame::ICommandTarget
{
    Q_OBJECT
public:
    static constexpr const char* kCommandProperty = "commandId";
    static constexpr const char* kDefaultSkin = "Office 2003";
    static constexpr int kMainTimerMs = 500;
    static constexpr int kMinWidth = 500;
    static constexpr int kMinHeight = 480;
    static constexpr int kStatusTextMax = 511;
    static constexpr int kWorkspaceVersion = 1;

    // Makes the view of a new child window: the view of viewNumber of doc,
    // with services for its status panes and zoom box, its widget parented
    // to parent. Null leaves the window an empty area.
    using ViewFactory =
        std::function<frame::IFrameView*(CTavoraDoc& doc, int viewNumber, frame::IFrameServices& services,
                                         QWidget* parent)>;
    // The factory every new frame starts with (the program sets its view).
    static void SetDefaultViewFactory(ViewFactory factory);

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // --- wiring
    void SetDocumentHost(IDocumentHost* host) { m_pHost = host; }
    void SetApplicationTarget(frame::ICommandTarget* app) { m_pApp = app; }
    void SetViewFactory(ViewFactory factory) { m_fnViewFactory = std::move(factory); }
    // The info texts of the tips window (they must outlive the frame).
    void SetInfo(const HtmlInfo* info) { m_pInfo = info; }
    // Integer settings (ShowProgram, CloseToTray, AutoSave); unset: 0.
    std::function<int(const char*)> m_fnIntSetting;
    // Asked before the window really closes; false keeps it open.
    std::function<bool()> m_fnCanClose;
    // The reminders window, kept by the application (it works on the
    // planner's events): the command, whether it is open, and the timer's
    // part (opens it when reminders came due).
    std::function<void()> m_fnToggleReminders;
    std::function<bool()> m_fnRemindersOpen;
    std::function<void()> m_fnRemindersTick;

    // --- commands
    // The action of a command id, or null.
    QAction* Action(int id) const;
    // Runs id along view -> document -> frame -> application; false when
    // nobody took it (or it is off).
    bool RunCommand(int id);
    // The enable and check state the chain gives id now.
    frame::CCommandState CommandState(int id) const;
    // Every action takes its state (menus opening, idle, after a command).
    void UpdateCommandStates();
    // Kept for callers of the former frame: same as UpdateCommandStates.
    void UpdateDocCommands() { UpdateCommandStates(); }

    // --- planner windows
    // One child window per view of the open planner, all maximised; the
    // first is activated. Windows of a previous planner go first.
    void OpenChildFrames();
    // One more window on view viewNumber.
    CChildFrame* OpenChildFrame(int viewNumber);
    void CloseChildFrames();
    std::vector<CChildFrame*> ChildFrames() const;
    // The titles of the windows, in tab order.
    QStringList ViewTitles() const;
    CChildFrame* ActiveChild() const;
    frame::IFrameView* ActiveView() const;
    QMdiArea* MdiArea() const { return m_pMdi; }
    // The window titles: the planner's file name (+ " *" while modified),
    // "Tavora" without a planner; each child its view's name.
    void UpdateTitles();

    // --- recent files (newest first), shown numbered up to 30 characters
    void SetRecentFiles(const QStringList& files);
    static QString ShortName(const QString& path, int width = 30);

    // --- skin: "Classic" the Windows style, the Office skins Fusion with
    // palettes of their own; "None" is only stored.
    void SetSkin(const QString& name);
    const QString& GetSkin() const { return m_sSkin; }
    const QString& AppliedStyle() const { return m_sAppliedStyle; }

    // --- dynamic menus
    QMenu* DynamicMenu(frame::DynamicMenu menu) const;
    // Refills the menu from the open planner (done each time it opens).
    void FillDynamicMenu(frame::DynamicMenu menu);

    // --- tool bars, zoom box, status bar
    // Standard, Edit, Start Date, Zoom, Misc.
    std::vector<QToolBar*> ToolBars() const { return m_bars; }
    QComboBox* ZoomBox() const { return m_pZoomBox; }
    QString PaneText(int pane) const;
    void SetPaneText(int pane, const QString& text, const QColor& color) override;
    void SetStatusText(const QString& text) override;
    void SelectZoomEntry(int value) override;
    // Runs id once the current command has returned, as a posted message.
    void PostCommand(int id) override;

    // --- the bar layout in the workspace file
    void SetWorkspaceFile(const std::string& path) { m_sWorkspaceFile = path; }
    const std::string& WorkspaceFile() const { return m_sWorkspaceFile; }
    enum class WorkspaceLoad
    {
        Missing,    // no file: the default layout
        Restored,   // the stored layout
        Unreadable, // the file could not be read: kept as it is, not overwritten
        Corrupt,    // not a layout: the default layout; replaced at the next close
    };
    // Loads the layout from the workspace file; error names file and reason.
    WorkspaceLoad LoadWorkspace(std::string& error);
    // Writes the layout; false with error naming file and reason.
    bool SaveWorkspace(std::string& error);

    // --- full screen
    void SetFullScreen(bool on);
    bool IsFullScreenMode() const;
    QDialog* CancelFullScreenWindow() const { return m_pCancelFullScreen; }

    // --- modeless windows
    void ShowTips(bool show);
    void ShowSplash();
    QDialog* TipsWindow() const { return m_pTips; }
    QDialog* SplashWindow() const { return m_pSplash; }

    // --- tray icon and the close, minimise and restore rules
    // Shows or removes the icon as ShowProgram and hidingToTray want.
    void ApplyTrayState(bool hidingToTray);
    bool IsTrayIconShown() const;
    QSystemTrayIcon* TrayIcon() const { return m_pTray; }
    QMenu* TrayMenu() const { return m_pTrayMenu; }
    // Whether the desktop has a tray (tests may replace the answer).
    static bool TrayAvailable();
    static void SetTrayAvailableForTests(std::optional<bool> available);
    // Back from the tray or the task bar: maximised when it had been.
    void RestoreWindow();
    // Hidden into the tray.
    bool IsHiddenToTray() const { return m_bHiddenToTray; }
    // A real close (File > Exit): no detour to the tray.
    bool CloseForGood();

    // --- the main timer
    QTimer* MainTimer() const { return m_pMainTimer; }
    // One tick: day change, finished import, reminders, autosave.
    void OnMainTimer();

signals:
    // The window really closed (not to the tray).
    void closedForGood();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The frame's own commands.
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, frame::CCommandState& state) const override;
    // Calls fn with the chain view -> document -> frame -> application.
    template <class F> auto WithChain(F fn) const;

    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateStatusBar();
    void CreateTray();
    QAction* MakeAction(int id);
    QMenu* AddMenu(const QString& title, const QString& objectName);
    void AddCommands(QMenu* menu, std::initializer_list<int> ids);
    void OnMenuAboutToShow(QMenu* menu);
    void RunAutoSave();
    void HideToTray();
    void ToggleToolBars();
    void OnFullScreenChanged();
    int IntSetting(const char* name) const;
    void OnZoomChosen(int index);
    void OnSubWindowActivated();

    IDocumentHost* m_pHost = nullptr;
    frame::ICommandTarget* m_pApp = nullptr;
    ViewFactory m_fnViewFactory;
    const HtmlInfo* m_pInfo = nullptr;

    std::map<int, QAction*> m_actions;
    std::map<frame::DynamicMenu, QMenu*> m_dynamicMenus;
    std::vector<QAction*> m_dynamicActions;
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pRecentSeparator = nullptr;
    std::vector<QAction*> m_recent;
    std::vector<QToolBar*> m_bars;
    QComboBox* m_pZoomBox = nullptr;
    std::vector<QLabel*> m_panes;
    QMdiArea* m_pMdi = nullptr;
    QSystemTrayIcon* m_pTray = nullptr;
    QMenu* m_pTrayMenu = nullptr;
    QTimer* m_pMainTimer = nullptr;
    QPointer<QDialog> m_pCancelFullScreen;
    // The window to activate once the area is on screen (a hidden area
    // activates its last window when it appears).
    QPointer<QMdiSubWindow> m_pPendingActive;
    QPointer<QDialog> m_pTips;
    QPointer<QDialog> m_pSplash;

    QString m_sSkin = QString::fromLatin1(kDefaultSkin);
    QString m_sAppliedStyle;
    std::string m_sWorkspaceFile;
    WorkspaceLoad m_lastLoad = WorkspaceLoad::Missing;
    bool m_bExiting = false;
    bool m_bHiddenToTray = false;
    bool m_bWasMaximised = false;
    bool m_bFullScreenShown = false;
    bool m_bWasMaximisedBeforeFullScreen = false;
    // The change an automatic save was posted for, and the change whose
    // save returned without saving (no second try until the next change).
    uint64_t m_autoSavePostedAt = 0;
    std::optional<uint64_t> m_autoSaveTriedAt;
};
