#pragma once
// The "Event" page of the event sheet: subject, texts, dates and times, the
// all-day and recurrence switches, the reminder with its sound, the notes
// and the recurrence description.

#include "dialogs/PlannerPropertySheet.h"

#include <QDate>

struct CEventSheetState;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSoundEffect;
class QWidget;

class CDlgAppointment : public CPlannerPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 158;

    explicit CDlgAppointment(CEventSheetState& state, QWidget* parent = nullptr);

    // Rebuilds the end-time list from the start time and the dates.
    void RebuildEndTimes();
    // Plays the sound file once; false (reported to the user) when it
    // cannot be played.
    bool PlaySound();
    // The sound chooser; false when cancelled.
    bool ChooseSound();

protected:
    void OnLoad() override;
    bool OnStore() override;
    void OnActivate() override;

private:
    void UpdateControls();
    void OnStartDateChanged(const QDate& date);
    void OnEndDateChanged(const QDate& date);
    // Checks a typed time when its field is left: a time that does not read
    // is refused and the field gets its last good value back.
    void CheckTimeField(QComboBox* combo, QString& lastGood);
    void ShowSoundPath();
    void SetMinuteGridList(QComboBox* combo, const QStringList& items, const QString& selected);

    CEventSheetState& m_State;
    QLineEdit* m_pSubject = nullptr;
    QLineEdit* m_pShortName = nullptr;
    QComboBox* m_pLocation = nullptr;
    QWidget* m_pDatesBox = nullptr;
    QLabel* m_pStartLabel = nullptr;
    QLabel* m_pEndLabel = nullptr;
    QDateEdit* m_pStartDate = nullptr;
    QDateEdit* m_pEndDate = nullptr;
    QComboBox* m_pStartTime = nullptr;
    QComboBox* m_pEndTime = nullptr;
    QCheckBox* m_pAllDay = nullptr;
    QCheckBox* m_pRecurrence = nullptr;
    QCheckBox* m_pReminder = nullptr;
    QComboBox* m_pReminderTime = nullptr;
    QCheckBox* m_pSound = nullptr;
    QLineEdit* m_pSoundPath = nullptr;
    QPushButton* m_pSoundBrowse = nullptr;
    QPushButton* m_pPlay = nullptr;
    QPlainTextEdit* m_pNotes = nullptr;
    QLabel* m_pDescription = nullptr;
    QSoundEffect* m_pSoundEffect = nullptr;
    QString m_sSoundFile;
    QString m_sLastStart;
    QString m_sLastEnd;
    bool m_bLoading = false;
};
