/*
 * A frameless, non-modal picture window that counts its own 100 ms ticks up to a limit, then
 * closes and deletes itself. The constructor loads the picture, logs any failure, starts the
 * timer, and sizes and centres the window only when a picture is present. setVisible refuses to
 * show a window without a picture, but the timer still runs, so that window still closes and is
 * freed on schedule. The mouse and key handlers let the user drag the window or close it early.
 */
#include "dialogs/DlgSplash.h"

#include "foundation/Log.h"
#include "foundation/XSystem.h"
#include "page/qt/PageImage.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <QWindow>

CDlgSplash::CDlgSplash(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("DlgSplash"));
    setWindowTitle(QStringLiteral("Tavora"));
    setAccessibleName(QStringLiteral("Tavora"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    // An empty path means the file was not found; the log then names the missing file instead of a
    // loader error.
    const std::string path = CXSystem::FindDataFile(kPicture);
    std::string error;
    std::unique_ptr<CPageImage> picture =
        path.empty() ? nullptr : pageimage::Load(path, error);
    if (picture)
        m_picture = picture->Image();
    else
        CLog::Instance().Write("Error: splash picture: %s\n",
                               path.empty() ? (std::string(kPicture) + " not found").c_str() : error.c_str());

    // The timer starts whether or not a picture loaded, so a window that never shows still closes
    // itself.
    m_iTimerId = startTimer(kTickMs);
    if (HasPicture()) {
        setFixedSize(m_picture.size());
        // The window is centred after its size is fixed, because the centring subtracts half the
        // width and height.
        CentreOnOwner();
    }
}

void CDlgSplash::CentreOnOwner()
{
    QRect area;
    // The window goes over the owner's frame when the owner is visible, otherwise over the primary
    // screen's available area. With neither, the window stays where it is.
    if (QWidget* owner = parentWidget(); owner != nullptr && owner->isVisible())
        area = owner->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

void CDlgSplash::setVisible(bool visible)
{
    if (visible && !HasPicture())
        return;
    QDialog::setVisible(visible);
}

void CDlgSplash::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_iTimerId) {
        QDialog::timerEvent(event);
        return;
    }
    // Ticks are counted rather than time measured. With 100 ms ticks and a 2000 ms limit, the
    // window closes on the 20th tick.
    m_iElapsed += kTickMs;
    if (m_iElapsed >= m_iDuration) {
        // The timer is stopped and its id reset before close(), which deletes the window because
        // of WA_DeleteOnClose.
        killTimer(m_iTimerId);
        m_iTimerId = -1;
        close();
    }
}

void CDlgSplash::paintEvent(QPaintEvent*)
{
    if (!HasPicture())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_picture);
}

void CDlgSplash::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    // Moved as though its caption had been grabbed; where the window system
    // does not offer that, the window follows the mouse itself.
    QWindow* window = windowHandle();
    if (window != nullptr && window->startSystemMove())
        return;
    m_bDragging = true;
    // The grab point is stored relative to the frame's top-left corner, so mouseMoveEvent keeps
    // that point under the cursor.
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CDlgSplash::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    else
        QDialog::mouseMoveEvent(event);
}

void CDlgSplash::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bDragging = false;
        return;
    }
    if (event->button() == Qt::RightButton) {
        close();
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

void CDlgSplash::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        close();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
