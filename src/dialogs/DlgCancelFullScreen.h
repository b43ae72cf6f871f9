#pragma once
// The small window shown over the full-screen planner: one button that ends
// full screen. Modeless, centred on the screen; it deletes itself when closed
// and the main frame keeps a QPointer to it.

#include <QDialog>

class CDlgCancelFullScreen : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgCancelFullScreen(QWidget* parent = nullptr);

signals:
    // The main frame switches full screen off.
    void CloseFullScreen();

public slots:
    // "Close Full Screen" (also Esc): full screen off, then the window closes.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
