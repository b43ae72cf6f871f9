/*
 * Shows a modeless window with a single button that takes the planner out of full screen. The
 * button and Esc both end up in reject, which emits CloseFullScreen and then lets QDialog close
 * the window; WA_DeleteOnClose makes the window delete itself. Return and Enter are swallowed, so
 * neither key can press the button. The window is centred on the screen each time it is shown.
 */
#include "dialogs/DlgCancelFullScreen.h"

#include "dialogs/Accessibility.h"
#include "dialogs/DialogParts.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

CDlgCancelFullScreen::CDlgCancelFullScreen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgCancelFullScreen"));
    setWindowTitle(QStringLiteral("Full Screen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto* button = new QPushButton(QStringLiteral("Close Full Screen"), this);
    button->setObjectName(QStringLiteral("closeFullScreenButton"));
    // Enter must not end full screen by accident.
    button->setAutoDefault(false);
    button->setDefault(false);
    connect(button, &QPushButton::clicked, this, &CDlgCancelFullScreen::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(button);
    a11y::NameControls(this);
}

void CDlgCancelFullScreen::reject()
{
    // Emitted before the base reject, so the frame leaves full screen while this window still
    // exists.
    emit CloseFullScreen();
    QDialog::reject();
}

void CDlgCancelFullScreen::keyPressEvent(QKeyEvent* event)
{
    // Both the main Return key and the keypad Enter key are consumed, so QDialog's default-button
    // handling never sees them. Every other key, Esc included, goes on to QDialog, where Esc calls
    // reject.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDlgCancelFullScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred after the base show handling, so it uses the window's size as shown.
    dialogparts::CentreOnScreen(this);
}
