#pragma once
// Keeps the one reminders window of the program: the "Reminders Window"
// command opens it (or closes it when open), the main timer opens it when
// the due list changed, and the host forgets the window when it goes.

#include "reminders/DlgReminders.h"

#include <QObject>
#include <QPointer>

class CRemindersWindowHost : public QObject
{
    Q_OBJECT
public:
    explicit CRemindersWindowHost(QWidget* parentWindow = nullptr, QObject* parent = nullptr);
    ~CRemindersWindowHost() override;

    // What every window opened from now on is wired with.
    void SetWiring(CDlgReminders::Wiring wiring) { m_Wiring = std::move(wiring); }

    // The command: opens the window for data and properties (restored and
    // brought to the front), or closes it when one is open.
    void Toggle(CPlannerData* data, CPlannerProperties* properties);
    // The main timer's part: opens the window when the reminder option is
    // on, the due list changed since the window was last closed, something
    // is due and no window is open. True when it opened.
    bool OnMainTimer(CPlannerData* data, CPlannerProperties* properties);

    CDlgReminders* Window() const { return m_pWindow.data(); }
    bool IsOpen() const { return !m_pWindow.isNull(); }

private:
    void Open(CPlannerData* data, CPlannerProperties* properties);

    QWidget* m_pParentWindow;
    CDlgReminders::Wiring m_Wiring;
    QPointer<CDlgReminders> m_pWindow;
};
