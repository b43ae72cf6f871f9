#pragma once
// What the main frame needs from the view in a child window. The frame
// routes commands view -> document -> frame -> application: it offers each
// command to the active view first, and asks it for the enable and check
// state of its commands when menus open and on idle.

#include <QColor>
#include <QString>

class QWidget;

namespace frame {

// Zoom box values: a percentage, or one of the fit states.
enum ZoomValue : int {
    ZOOM_PAGE_WIDTH = -1,
    ZOOM_PAGE_HEIGHT = -2,
};

// The enable and check state of a command.
struct CCommandState
{
    bool m_bEnabled = true;
    bool m_bChecked = false;
};

class IFrameView
{
public:
    virtual ~IFrameView() = default;
    // The widget the child frame shows.
    virtual QWidget* Widget() = 0;
    // The planner view (view number) this window shows; its name is the
    // child frame's title.
    virtual int GetViewNumber() const = 0;
    // Runs a command; false when the view does not handle it. The ranges
    // (themes 1309.., layouts 1341.., layer sets 1373.., quick-view
    // categories 1533..) come here with their ids too.
    virtual bool OnCommand(int id) = 0;
    // The state of a command the view handles; false when it does not.
    virtual bool OnUpdateCommand(int id, CCommandState& state) const = 0;
    // The zoom box's value for this view: its percentage, or
    // ZOOM_PAGE_WIDTH / ZOOM_PAGE_HEIGHT in the fit states.
    virtual int GetZoomValue() const = 0;
    // The zoom box chose value (same meaning as above).
    virtual void ZoomTo(int value) = 0;
};

// What a view may ask of the frame around it.
class IFrameServices
{
public:
    virtual ~IFrameServices() = default;
    // Status bar panes 1..3 (layer, date, "… ago"/"in …"); color invalid
    // for the default text colour. Pane 0 is the message pane.
    virtual void SetPaneText(int pane, const QString& text, const QColor& color) = 0;
    virtual void SetStatusText(const QString& text) = 0;
    // The view's zoom changed: the zoom box follows.
    virtual void SelectZoomEntry(int value) = 0;
    // Queues a command for the frame itself (after the view's own command
    // has finished), e.g. the refresh of its start-date controls.
    virtual void PostCommand(int id) { (void)id; }
};

} // namespace frame
