#pragma once
// "Tavora: %d Reminders": the modeless window listing the planner's due
// reminders, one row per due event, where each can be dismissed, snoozed or
// opened. The due list lives with the events data; the window reads it under
// the events lock and never touches it while the data's changed flag is set
// (it rebuilds on its next one-second tick instead).
//
// The window knows nothing of the document: the caller wires the clock, the
// recording of an undo step, the event sheet and the sound player.

#include "foundation/PlannerTime.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <string>

class CPlannerAppointment;
class CPlannerData;
class CPlannerProperties;
class QComboBox;
class QLabel;
class QPushButton;
class QSoundEffect;
class QTimer;
class QTreeWidget;

class CDlgReminders : public QDialog
{
    Q_OBJECT
public:
    using Clock = std::function<CPlannerTime()>;
    // Records an undo step for a change of `live`; earlier is its state
    // before the change. The document records it and marks the planner modified.
    using ChangeRecorder = std::function<void(const CPlannerAppointment& earlier, CPlannerAppointment& live)>;
    // Opens the event in the event sheet; true after OK.
    using ItemOpener = std::function<bool(CPlannerAppointment& event)>;
    // Plays a sound file once; false when it could not be played.
    using SoundPlayer = std::function<bool(const std::string& path)>;

    static constexpr const char* kDefaultSound = "Sounds/Chime.wav";
    static constexpr int kRebuildIntervalMs = 1000;
    static constexpr int kUpdateIntervalMs = 30000;

    // What the caller wires in. They are in place before the first row is
    // shown (which may already play a sound). An empty clock is the current
    // time; an empty player is QSoundEffect.
    struct Wiring
    {
        Clock clock;
        ChangeRecorder record;
        ItemOpener open;
        SoundPlayer play;
    };

    // data must not be null.
    CDlgReminders(CPlannerData* data, CPlannerProperties* properties, QWidget* parent = nullptr,
                  Wiring wiring = Wiring());
    ~CDlgReminders() override;

    void SetChangeRecorder(ChangeRecorder recorder) { m_Record = std::move(recorder); }
    void SetItemOpener(ItemOpener opener) { m_Open = std::move(opener); }
    // Replaces the QSoundEffect player (tests count what would be played).
    void SetSoundPlayer(SoundPlayer player) { m_Play = std::move(player); }

    // The snooze choices for an event whose start is still in the future or not.
    static QStringList SnoozeChoices(bool startInFuture);

    // The due event of the selected row, or null.
    CPlannerAppointment* SelectedEvent() const;
    int SelectedRow() const;
    void SelectRow(int row);
    bool IsReady() const { return m_bReady; }

    QTreeWidget* List() const { return m_pList; }
    QComboBox* SnoozeList() const { return m_pSnooze; }
    QLabel* IconLabel() const { return m_pIcon; }
    QLabel* SubjectLabel() const { return m_pSubject; }
    QLabel* StartLabel() const { return m_pStart; }
    QLabel* LocationLabel() const { return m_pLocation; }
    QPushButton* DismissAllButton() const { return m_pDismissAll; }
    QPushButton* OpenItemButton() const { return m_pOpenItem; }
    QPushButton* DismissButton() const { return m_pDismiss; }
    QPushButton* SnoozeButton() const { return m_pSnoozeButton; }
    QTimer* RebuildTimer() const { return m_pRebuildTimer; }
    QTimer* UpdateTimer() const { return m_pUpdateTimer; }
    // The icon file shown for the selected event (empty: the default icon).
    const std::string& IconPath() const { return m_sIconPath; }

public slots:
    // Every second: rebuilds the rows when the due list changed.
    void OnRebuildTick();
    // Every 30 seconds: rewrites the rows so the "Due in" texts advance.
    void OnUpdateTick();
    void Dismiss();
    void Snooze();
    void DismissAll();
    void OpenItem();

signals:
    // The window closed (by the user or because its last row went).
    void closed();

public:
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CPlannerTime Now() const;
    void FillRows(bool rebuild);
    void WriteRow(int row, CPlannerAppointment* event);
    void ShowSelection();
    void UpdateCaption();
    void EnableControls();
    void PlaySound(CPlannerAppointment& event);
    std::string ExpandPath(const std::string& path) const;
    std::string EventIcon(const CPlannerAppointment& event) const;
    // Dismiss or snooze of the selected row without removing it; false when
    // nothing was done.
    bool DismissSelected();
    void RemoveSelected();
    void SendClosed();

    CPlannerData* m_pData;
    CPlannerProperties* m_pProperties;
    Clock m_Clock;
    ChangeRecorder m_Record;
    ItemOpener m_Open;
    SoundPlayer m_Play;
    QSoundEffect* m_pSound = nullptr;
    std::string m_sIconPath;
    bool m_bReady = false;
    bool m_bClosedSent = false;

    QTreeWidget* m_pList;
    QComboBox* m_pSnooze;
    QLabel* m_pIcon;
    QLabel* m_pSubject;
    QLabel* m_pStart;
    QLabel* m_pLocation;
    QLabel* m_pSnoozeLabel;
    QPushButton* m_pDismissAll;
    QPushButton* m_pOpenItem;
    QPushButton* m_pDismiss;
    QPushButton* m_pSnoozeButton;
    QTimer* m_pRebuildTimer;
    QTimer* m_pUpdateTimer;
};
