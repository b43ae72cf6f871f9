#pragma once
// The window that shows one view of the open planner: it builds the page of
// that view (its theme, layout and layer set) and draws it through the
// page window below it, on screen, on paper and into files. The frame
// reaches it as a frame::IFrameView, the document as a doc::IDocView.
//
// The mouse edits the page: hovering outlines objects and shows tooltips,
// clicking selects events, dragging moves or stretches them (one undo step
// per drag), right-dragging across days creates an event, double clicks
// open the editor that fits the object, context menus offer its commands.
// Every change to the planner goes through the document with an undo step.

#include "app/DocInterfaces.h"
#include "app/FrameView.h"
#include "app/TextbmpView.h"
#include "app/ViewCommandIds.h"
#include "page/PlannerPage.h"
#include "page/qt/PageImage.h"
#include "page/qt/PageRepaint.h"

#include <QBasicTimer>
#include <QColor>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CTavoraDoc;
class CPlannerLayout;
class CPlannerProperties;
class CPlannerProfile;
class CPlannerSet;
class QAction;
class QDialog;
class QInputEvent;
class QMenu;

class CTavoraView : public CTextbmpView, public doc::IDocView, public frame::IFrameView
{
    Q_OBJECT
public:
    // Commands handled here (with the base's print commands).
    enum Command {
        ID_FILE_SAVE_AS_IMAGE = 2466,
        ID_FILE_SAVE_AS_PDF = 2468,
        ID_ZOOM_IN = 1259,
        ID_ZOOM_OUT = 1260,
    };
    // Zoom requests besides a percentage and the fit states (-1, -2).
    static constexpr int kZoomRequestIn = -3;
    static constexpr int kZoomRequestOut = -4;

    // Registers with the document; shows no view until SelectView or
    // OnInitialUpdate.
    explicit CTavoraView(CTavoraDoc& doc, QWidget* parent = nullptr);
    ~CTavoraView() override;

    // The main frame's view factory: the view of viewNumber of doc in a new
    // child window, reporting to services.
    static frame::IFrameView* Create(CTavoraDoc& doc, int viewNumber, frame::IFrameServices& services,
                                     QWidget* parent);

    void SetFrameServices(frame::IFrameServices* services) { m_pFrame = services; }
    // Shows the planner's last view.
    void OnInitialUpdate();
    // Shows view n; at or beyond the number of views a "New View" is added
    // (an undoable change). Zoom comes from the view record.
    void SelectView(int n);
    // The window became the active one: the zoom box follows, the printer
    // takes the layout's orientation, the layer pane is refreshed.
    void OnActivateView();
    // A zoom request: -1 fit width, -2 fit height, -3 in by 10 while below
    // 200, -4 out by 10 while above 50, else that percentage. Stored in the
    // view record; the planner is marked changed.
    void Zoom(int request);

    // --- seams for tests
    // The time of an input event in milliseconds (default: its timestamp).
    using EventClock = std::function<qint64(const QInputEvent&)>;
    void SetEventClock(EventClock clock) { m_fnClock = std::move(clock); }
    // Runs a context menu at a global position (default: exec); returns the
    // action chosen or null.
    using MenuRunner = std::function<QAction*(QMenu&, const QPoint&)>;
    void SetMenuRunner(MenuRunner runner) { m_fnMenu = std::move(runner); }
    // Runs a modal editor (logo, text, margins, Day List); returns its result.
    using DialogRunner = std::function<int(QDialog&)>;
    void SetDialogRunner(DialogRunner runner) { m_fnDialog = std::move(runner); }

    // --- what the mouse and the commands act on
    CPlannerObject* CurrentObject() const { return m_pCurrentObject; }
    CPlannerObject* CurrentDay() const { return m_pCurrentDay; }
    void SetCurrentObject(CPlannerObject* o) { m_pCurrentObject = o; }
    void SetCurrentDay(CPlannerObject* d) { m_pCurrentDay = d; }
    bool IsClipboardFull() const { return m_bClipboardFull; }
    const CPlannerAppointment* ClipboardEvent() const { return m_pClipboard.get(); }
    bool IsBusy() const { return m_bBusy; }
    // The tooltip for the current object as Qt rich text; empty when none
    // is due (a button held, nothing under the mouse).
    QString TooltipText();
    // The same in the page's own markup, before translation.
    std::string TooltipMarkup();
    // Our tooltip markup (<hr color=..>, <ilst index=n>) in what Qt renders.
    static QString TranslateTipMarkup(const std::string& markup);
    // "Today", "3 days ago", "in 1 month 2 days" and its colour, for a date.
    static QString DatePaneText(const CPlannerTime& date, const CPlannerTime& today, bool dragging, QColor& colour);
    // Years, months, weeks and days between two dates (from <= to).
    static std::string SpanText(const CPlannerTime& from, const CPlannerTime& to);

    // --- operations (the commands and the mouse use them)
    void NewEvent();
    // The object whose event was copied, or null.
    CPlannerObject* Copy();
    void Paste();
    void Delete();
    void EditCurrentEvent();
    void DayList();
    void Style();
    // side 0 left, 1 right.
    void EditLogo(int side);
    void DeleteLogo(int side);
    // type: the object type of a title, footer or the year label.
    void EditText(int type);
    void Margins();
    void SetBlockSize(int size);
    void SetDisplayAs(int mode);
    void ToggleCategory(int index);
    void ScrollPage(bool forward, bool wholePage);
    void GoToday();
    // +1 larger, -1 smaller, 0 reset; kept in tenths from 0.5 to 1.5.
    void ChangeTextSize(int step);
    void SwitchTheme(int index);
    void SwitchLayout(int index);
    void SwitchLayerSet(int index);
    void NextTheme();
    // A quick-view command (All Layers, the filters, Off, a category).
    void QuickView(int id);
    // The categories the quick views offer, by position: the master
    // categories but "<None>", wherever it sorts.
    static std::vector<std::string> QuickViewCategories(const CPlannerProperties& planner);
    // One tick of the database monitor timer.
    void MonitorTick();
    // The double-click action for the object at a window point.
    void DoubleClickAt(const QPoint& windowPoint, Qt::KeyboardModifiers modifiers);
    // Builds the context menu for the current object (null: no menu). The
    // menu's actions carry their command id in the "commandId" property.
    std::unique_ptr<QMenu> MakeContextMenu();
    // The planner view record, layout and layer set shown.
    CPlannerSet* ViewRecord() const;
    CPlannerLayout* Layout() const;
    CPlannerProfile* LayerSet() const;

    CPlannerPage& Page() { return m_page; }
    // How the cache was last drawn (the whole page or the part that changed).
    const CPageRepaint& Repaint() const { return m_repaint; }
    CTavoraDoc& Doc() { return m_doc; }
    // A fixed "today" (pictures that must not change with the date).
    void SetToday(const CPlannerTime& today) { m_page.SetToday(today); }

    // --- frame::IFrameView
    QWidget* Widget() override { return this; }
    int GetViewNumber() const override { return m_iView; }
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, frame::CCommandState& state) const override;
    int GetZoomValue() const override;
    void ZoomTo(int value) override { Zoom(value); }

    // --- doc::IDocView
    void OnUpdate(int hint, CExtendedObject* object) override;

    // --- the page window
    bool IsLandscape() const override;
    void DrawHere(CPlannerDC& dc, const CPageRect& paper, const CPageRect& printArea) override;
    // The cache's drawing: after a change only what changed is repainted.
    void DrawCache(CQtPlannerDC& dc, const QRect& area, const CPageRect& paper, const CPageRect& printArea,
                   bool kept) override;

protected:
    QString PdfPrinterName() const override;
    QString DocumentTitle() const override;
    QString ExportFolder() const override;
    void wheelEvent(QWheelEvent* event) override;
    // Follows the child window it is put in, to hear when it is activated.
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    bool OnViewCommand(int id);
    bool UpdateViewCommand(int id, frame::CCommandState& state) const;
    void RefreshLayerPane();
    // Builds the page for dc; false when there is no view to build.
    bool BuildHere(CPlannerDC& dc, const CPageRect& paper, const CPageRect& printArea);
    void RefreshDatePane();
    // The page was built from the planner as it is (the mouse acts on it).
    bool PageIsCurrent() const;
    void Hover(CPagePoint point, bool buttonDown);
    void DragStep(CPagePoint point, bool finishing);
    void LeftDown(CPagePoint point);
    void LeftUp(const QPoint& windowPoint, CPagePoint point, qint64 time, Qt::KeyboardModifiers modifiers);
    // Creates an event when a drag went from one day to another.
    bool CheckDragCreation();
    void RunContextMenu(const QPoint& globalPos);
    CDayObject* DayUnder(CPagePoint point) const;
    // Repaints an object's rectangle (grown by 10 units), or only its
    // outline's edges (grown by 5) for the hover and drag-start marks.
    void RepaintObject(CPlannerObject* o);
    void RepaintOutline(CPlannerObject* o);
    void DrawFeedback(QPainter& painter);
    // Takes a copy of the planner, runs change, records the copy as the
    // before-state and redraws.
    void ChangePlanner(const std::function<void(CPlannerProperties&)>& change);
    // The same for the current object's event; false without one.
    bool ChangeEvent(const std::function<void(CPlannerAppointment&)>& change);
    CPlannerAppointment* CurrentEvent();
    int RunDialog(QDialog& dialog);
    void StatusText(const QString& text);
    void OnFirstDayChanged();
    bool HasEventOrSelection();

    CTavoraDoc& m_doc;
    CPlannerPage m_page;
    CPageImageLoader m_loader;
    CPageRepaint m_repaint;
    // The cache drawing DrawCache hands to DrawHere.
    struct CCacheDraw
    {
        CQtPlannerDC* dc = nullptr;
        QRect area;
        bool kept = false;
    };
    CCacheDraw m_cacheDraw;
    int m_iView = -1;
    int m_iLandscapeSeen = -1;
    frame::IFrameServices* m_pFrame = nullptr;
    QMetaObject::Connection m_activation;

    CPlannerObject* m_pCurrentObject = nullptr;
    CPlannerObject* m_pCurrentDay = nullptr;
    std::unique_ptr<CPlannerAppointment> m_pClipboard;
    bool m_bClipboardFull = false;
    std::unique_ptr<CPlannerAppointment> m_pBeforeDrag;
    CPlannerAppointment* m_pDragged = nullptr;
    bool m_bLeftDown = false;
    bool m_bRightDown = false;
    // A context menu was asked for while the right button was down.
    bool m_bMenuDue = false;
    bool m_bMoved = false;
    long m_lDragDayOffset = 0;
    bool m_bBusy = false;
    int m_iQuickViewCategory = -1;
    qint64 m_lLastLeftUp = -1;
    static constexpr qint64 kDoubleClickMs = 200;
    int m_iIdleTicks = 0;
    int m_iMonitorCount = 0;
    QBasicTimer m_idleTimer;
    QBasicTimer m_monitorTimer;
    EventClock m_fnClock;
    MenuRunner m_fnMenu;
    DialogRunner m_fnDialog;
};
