#pragma once
// The modal window shown while the storage worker loads or saves: the title
// line names the file, the text asks the user to wait, and the window closes
// itself (with OK) as soon as the worker is done. It cannot be closed
// earlier: the planner in the worker's hands is not the user's to drop.
// Work done within kShowAfterMs shows no window at all: a planner that loads
// in a blink should not flash a window and then wait for its next poll.

#include "app/DocInterfaces.h"

#include <QDialog>

class QLabel;
class QTimer;

class CDlgProgress : public QDialog, public doc::IProgressWindow
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 50;
    static constexpr int kShowAfterMs = 300;

    explicit CDlgProgress(QWidget* parent = nullptr);

    bool RunModal(const std::string& title, const std::string& text, const std::function<bool()>& isDone) override;

    QLabel* TextLabel() const { return m_pText; }

public slots:
    void reject() override;

private:
    void Poll();

    QLabel* m_pText;
    QTimer* m_pTimer;
    std::function<bool()> m_IsDone;
};
