#pragma once
// The frame of one planner window: a tab of the main frame's document area,
// titled with the name of the planner view it shows. It holds the view the
// program's factory made (or an empty area when there is none); the view's
// widget is deleted with the frame.

#include "app/FrameView.h"

#include <QMdiSubWindow>
#include <QPointer>

class CChildFrame : public QMdiSubWindow
{
    Q_OBJECT
public:
    // view: may be null (an empty area stands in); viewNumber: the planner
    // view shown when there is no view to ask.
    CChildFrame(frame::IFrameView* view, int viewNumber, QWidget* parent = nullptr);

    // The view, or null when there is none (or it is gone).
    frame::IFrameView* View() const { return m_pWidget ? m_pView : nullptr; }
    int ViewNumber() const;
    void SetViewTitle(const QString& title);

private:
    frame::IFrameView* m_pView;
    QPointer<QWidget> m_pWidget;
    int m_iViewNumber;
};
