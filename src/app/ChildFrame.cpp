/*
 * A sub-window that wraps a view's widget, or an empty placeholder widget when there is none, and
 * tracks that widget with a QPointer.
 */
#include "app/ChildFrame.h"

#include <QMenu>
#include <QWidget>

CChildFrame::CChildFrame(frame::IFrameView* view, int viewNumber, QWidget* parent)
    : QMdiSubWindow(parent), m_pView(view), m_iViewNumber(viewNumber)
{
    setObjectName(QStringLiteral("ChildFrame"));
    setAttribute(Qt::WA_DeleteOnClose);
    QWidget* widget = view != nullptr ? view->Widget() : nullptr;
    // Without a widget the view pointer is dropped, so View() returns null from the start.
    if (widget == nullptr) {
        m_pView = nullptr;
        widget = new QWidget(this);
        widget->setObjectName(QStringLiteral("emptyViewArea"));
        widget->setAccessibleName(QStringLiteral("Planner view"));
        widget->setAutoFillBackground(true);
    }
    // QPointer clears itself when the widget is deleted, and View() then returns null instead of a
    // stale view.
    m_pWidget = widget;
    setWidget(widget);
    if (QMenu* menu = systemMenu()) {
        menu->setObjectName(QStringLiteral("systemMenu"));
        menu->setAccessibleName(QStringLiteral("Window menu"));
    }
}

int CChildFrame::ViewNumber() const
{
    const frame::IFrameView* view = View();
    // The number stored at construction is used only when no live view can answer.
    return view != nullptr ? view->GetViewNumber() : m_iViewNumber;
}

void CChildFrame::SetViewTitle(const QString& title)
{
    if (windowTitle() != title)
        setWindowTitle(title);
    setAccessibleName(title);
}
