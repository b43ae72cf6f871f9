#include "reminders/RemindersWindowHost.h"

#include "planner/PlannerData.h"

CRemindersWindowHost::CRemindersWindowHost(QWidget* parentWindow, QObject* parent)
    : QObject(parent), m_pParentWindow(parentWindow)
{
}

CRemindersWindowHost::~CRemindersWindowHost()
{
    delete m_pWindow.data();
}

void CRemindersWindowHost::Open(CPlannerData* data, CPlannerProperties* properties)
{
    auto* window = new CDlgReminders(data, properties, m_pParentWindow, m_Wiring);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Forgotten at once, not only when the deferred deletion runs, so the
    // next timer tick may open a new one.
    connect(window, &CDlgReminders::closed, this, [this, window, data] {
        if (m_pWindow == window)
            m_pWindow = nullptr;
        // The user has seen the list: only a change after this opens the
        // window again, not the next timer tick.
        if (data != nullptr)
            data->ClearRemindersChanged();
    });
    m_pWindow = window;
    window->showNormal();
    window->raise();
    window->activateWindow();
}

void CRemindersWindowHost::Toggle(CPlannerData* data, CPlannerProperties* properties)
{
    if (m_pWindow) {
        m_pWindow->close();
        return;
    }
    if (data != nullptr)
        Open(data, properties);
}

bool CRemindersWindowHost::OnMainTimer(CPlannerData* data, CPlannerProperties* properties)
{
    if (m_pWindow || data == nullptr || !data->RemindersEnabled() || !data->RemindersChanged())
        return false;
    // A list that changed to empty opens no empty window.
    if (data->DueCount() == 0) {
        data->ClearRemindersChanged();
        return false;
    }
    Open(data, properties);
    return true;
}
