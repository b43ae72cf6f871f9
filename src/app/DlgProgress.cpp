/*
 * Shows a modal wait window for a load or save, but only when the work outlasts kShowAfterMs.
 * RunModal first waits in 1 ms sleeps up to that limit and returns true without any window if
 * isDone turns true meanwhile. Otherwise it starts the poll timer and runs exec, and Poll accepts
 * as soon as isDone reports true. reject has an empty body, so Escape and the close box leave the
 * window open. m_IsDone is set at the start of each run and cleared at its end.
 */
#include "app/DlgProgress.h"

#include "dialogs/Accessibility.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

CDlgProgress::CDlgProgress(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgProgress"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_pText = new QLabel(this);
    m_pText->setObjectName(QStringLiteral("waitLabel"));
    layout->addWidget(m_pText);
    // Busy indicator: how far a load or save has got is not known.
    auto* bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("progressBar"));
    bar->setRange(0, 0);
    bar->setAccessibleName(QStringLiteral("Progress"));
    layout->addWidget(bar);
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kPollMs);
    connect(m_pTimer, &QTimer::timeout, this, &CDlgProgress::Poll);
}

bool CDlgProgress::RunModal(const std::string& title, const std::string& text, const std::function<bool()>& isDone)
{
    m_IsDone = isDone;
    setWindowTitle(QString::fromStdString(title));
    setAccessibleName(windowTitle());
    m_pText->setText(QString::fromStdString(text));
    a11y::NameControls(this);
    // An empty isDone counts as done: no window, and the result is true.
    if (!m_IsDone)
        return true;
    // A short operation ends before anyone could read the window.
    QElapsedTimer waited;
    waited.start();
    // Example with kShowAfterMs 300: work that ends after 120 ms returns true with no window; work
    // still running at 300 ms leaves the loop. Events on this thread are not processed during this
    // wait.
    while (!m_IsDone()) {
        if (waited.elapsed() >= kShowAfterMs)
            break;
        QThread::msleep(1);
    }
    // Checked once more, because the work may have finished during the last sleep or just as the
    // limit was reached.
    if (m_IsDone()) {
        m_IsDone = nullptr;
        return true;
    }
    m_pTimer->start();
    const int result = exec();
    m_pTimer->stop();
    // Cleared so a later tick or a later run never calls the finished run's test.
    m_IsDone = nullptr;
    return result == QDialog::Accepted;
}

void CDlgProgress::Poll()
{
    // A tick with no test set does nothing.
    if (m_IsDone && m_IsDone())
        accept();
}

void CDlgProgress::reject()
{
    // Escape and the close button wait like everybody else.
}
