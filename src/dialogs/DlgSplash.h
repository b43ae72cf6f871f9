#pragma once
// The splash window: a borderless picture ("Images/Splash1.jpg" from the
// data folder) that closes itself two seconds after it opened, or at once on
// a right click, Esc or Enter. A left drag moves it. A picture that cannot be
// loaded leaves the window without size: it never shows, and still closes
// after two seconds. The window deletes itself when closed.

#include <QDialog>
#include <QImage>
#include <QPoint>

class CDlgSplash : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char* kPicture = "Images/Splash1.jpg";
    static constexpr int kTickMs = 100;
    static constexpr int kDurationMs = 2000;

    explicit CDlgSplash(QWidget* parent = nullptr);

    bool HasPicture() const { return !m_picture.isNull(); }
    // The id of the window's 100 ms timer (-1 before it runs); ticks of
    // any other timer are passed on.
    int TimerId() const { return m_iTimerId; }
    int Elapsed() const { return m_iElapsed; }

    // Without a picture the window has no size and stays hidden.
    void setVisible(bool visible) override;

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CentreOnOwner();

    QImage m_picture;
    int m_iTimerId = -1;
    int m_iElapsed = 0;
    int m_iDuration = kDurationMs;
    // Where a left drag grabbed the window, when the window system cannot
    // move it for us.
    bool m_bDragging = false;
    QPoint m_dragOffset;
};
