/*
 * Builds a modeless wait window that frees itself when closed. It holds a label, an endlessly
 * running busy bar and a Cancel button that rejects. Return and Enter are swallowed, while Escape
 * and the other keys still reach QDialog. A window without a parent centres itself on screen when
 * shown.
 */
#include "dialogs/DlgWait.h"

#include "dialogs/Accessibility.h"
#include "dialogs/DialogParts.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CDlgWait::CDlgWait(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgWait"));
    setWindowTitle(QStringLiteral("Installing Icons"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto* text = new QLabel(QStringLiteral("Please Wait..."), this);
    text->setObjectName(QStringLiteral("pleaseWaitLabel"));
    text->setAlignment(Qt::AlignCenter);

    // A busy bar runs from end to end over and over: the animation.
    auto* animation = new QProgressBar(this);
    animation->setObjectName(QStringLiteral("animationProgress"));
    // A range of 0 to 0 puts QProgressBar into busy mode, with no value and a running animation.
    animation->setRange(0, 0);
    animation->setTextVisible(false);
    animation->setAccessibleName(QStringLiteral("Working"));
    animation->setMinimumWidth(240);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Cancel is not the auto-default button, so the swallowed Enter cannot be turned into a click.
    cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(animation);
    layout->addWidget(buttons, 0, Qt::AlignHCenter);
    a11y::NameControls(this);
}

void CDlgWait::keyPressEvent(QKeyEvent* event)
{
    // Without this, QDialog would press a default button on Enter and close the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDlgWait::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centring comes after the base showEvent, so the window already has its size when it is
    // placed.
    if (parentWidget() == nullptr)
        dialogparts::CentreOnScreen(this);
}
