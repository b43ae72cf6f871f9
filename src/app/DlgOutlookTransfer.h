#pragma once
// "Transfer in Progress": waits for the calendar import's worker and offers
// Abort. It closes with OK by itself once the busy test says the worker is
// done, with Cancel when the user aborts.

#include <QDialog>

#include <functional>

class QProgressBar;
class QPushButton;
class QTimer;

class CDlgOutlookTransfer : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 50;

    explicit CDlgOutlookTransfer(std::function<bool()> busy, QWidget* parent = nullptr);

    bool IsBusy() const { return m_Busy && m_Busy(); }
    QPushButton* AbortButton() const { return m_pAbort; }
    QProgressBar* Animation() const { return m_pAnimation; }

    // Checks the busy flag once (the timer's slot): accepts when clear.
    void Poll();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void OnAbort();

    std::function<bool()> m_Busy;
    QProgressBar* m_pAnimation;
    QPushButton* m_pAbort;
    QTimer* m_pTimer;
};
