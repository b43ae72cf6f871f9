/*
 * Builds a modal wait window with a busy bar, a label and an Abort button, then asks the caller's
 * busy test every kPollMs milliseconds while the window is shown. The poll timer starts in
 * showEvent and stops in hideEvent, so the test runs only while the window is visible. Poll
 * accepts as soon as the test reports not busy, and Abort stops the timer and rejects. A window
 * built with an empty busy function counts as never busy, so it accepts at its first tick.
 */
#include "app/DlgOutlookTransfer.h"

#include "dialogs/Accessibility.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CDlgOutlookTransfer::CDlgOutlookTransfer(std::function<bool()> busy, QWidget* parent)
    : QDialog(parent), m_Busy(std::move(busy))
{
    setObjectName(QStringLiteral("DlgOutlookTransfer"));
    setWindowTitle(QStringLiteral("Transfer in Progress"));
    setAccessibleName(windowTitle());
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // How far the read has got is not known: a busy bar is the animation.
    m_pAnimation = new QProgressBar(this);
    m_pAnimation->setObjectName(QStringLiteral("animationProgressBar"));
    m_pAnimation->setAccessibleName(QStringLiteral("Transfer animation"));
    // Equal minimum and maximum make QProgressBar draw a moving busy indicator instead of a
    // percentage.
    m_pAnimation->setRange(0, 0);
    m_pAnimation->setTextVisible(false);
    layout->addWidget(m_pAnimation);
    auto* text = new QLabel(QStringLiteral("Please wait for data transfer to complete....."), this);
    text->setObjectName(QStringLiteral("pleaseWaitLabel"));
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    m_pAbort = new QPushButton(QStringLiteral("Abort"), this);
    m_pAbort->setObjectName(QStringLiteral("abortButton"));
    buttons->addWidget(m_pAbort);
    layout->addLayout(buttons);
    // Abort is the only way out besides the worker finishing, and it gives Cancel (Rejected) to
    // the caller of exec.
    connect(m_pAbort, &QPushButton::clicked, this, &CDlgOutlookTransfer::OnAbort);
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kPollMs);
    connect(m_pTimer, &QTimer::timeout, this, &CDlgOutlookTransfer::Poll);
    a11y::NameControls(this);
}

void CDlgOutlookTransfer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first check waits for the timer: closing from inside show()
    // would end the dialog before its modal loop starts.
    m_pTimer->start();
}

void CDlgOutlookTransfer::hideEvent(QHideEvent* event)
{
    // Stopped before the base handling so no tick can call accept once the window is going away.
    m_pTimer->stop();
    QDialog::hideEvent(event);
}

void CDlgOutlookTransfer::Poll()
{
    // IsBusy is false both when the worker is done and when no busy function was given.
    if (!IsBusy())
        accept();
}

void CDlgOutlookTransfer::OnAbort()
{
    m_pTimer->stop();
    // A real range of 0 to 1 ends the busy animation, so the bar stands still while the window
    // closes.
    m_pAnimation->setRange(0, 1);
    reject();
}
