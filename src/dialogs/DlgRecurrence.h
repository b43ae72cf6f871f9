#pragma once
// The "Recurrence" page of the event sheet: the occurrence times and length,
// the kind of pattern with its child page, and the range.

#include "dialogs/PlannerPropertySheet.h"
#include "foundation/PlannerTime.h"

#include <QStringList>

#include <functional>

class CPlannerAppointment;
struct CEventSheetState;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QRadioButton;
class QSpinBox;

// A child page: the details of one kind of pattern. It reads the pattern
// copy when it is made and writes it when the page is saved.
class CDlgRecChild : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void Load(const CPlannerAppointment& pattern) = 0;
    virtual void Save(CPlannerAppointment& pattern) const = 0;

signals:
    // Any control changed (the range shown may follow).
    void Changed();

protected:
    // Load calls this with the pattern it read and the page's kind.
    void Loaded(const CPlannerAppointment& pattern, int kind);
    // write(p, loaded) writes into p what the controls showed when they were
    // loaded (loaded) or show now. For a pattern of the page's own kind a
    // field the controls write the same way both times keeps its loaded
    // value, so that what they cannot show (several days, a cut interval)
    // survives an OK; after a kind change every field is written.
    void WriteBack(const std::function<void(CPlannerAppointment&, bool loaded)>& write,
                   CPlannerAppointment& pattern) const;

private:
    bool m_bOwnKind = false;
    // The pattern fields the child pages write, as loaded.
    static constexpr size_t kFieldCount = 6;
    int m_LoadedFields[kFieldCount] = {};
};

class CDlgRecurrence : public CPlannerPropertyPage
{
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 160;
    enum Kind { kNone = -1, kDaily = 0, kWeekly = 1, kMonthly = 2, kYearly = 3 };
    enum Range { kNoEndDate = 0, kEndAfter = 1, kEndBy = 2 };

    explicit CDlgRecurrence(CEventSheetState& state, QWidget* parent = nullptr);

    // The kind shown for a pattern: RecurrenceType 0 Daily; 1 Daily for every
    // weekday (mask 62, interval at most 1), else Weekly; 2, 3 Monthly; 5, 6
    // Yearly; anything else kNone.
    static int KindOf(const CPlannerAppointment& pattern);
    // The day of the count-th occurrence of the pattern (as if it had no
    // end), at 23:59:59, so that the pattern ends after exactly that
    // occurrence; the start date when count < 1 or the pattern has none.
    static CPlannerTime EndAfter(const CPlannerAppointment& pattern, int count);
    // The count shown for "End by:" from the days between start and end.
    static int CountFromDays(int kind, const CPlannerTime& start, const CPlannerTime& end);

    // The day words of the lists ("day", "weekday", "weekend day", the day
    // names Sunday to Saturday in the user's language) and the mask of each
    // position.
    static QStringList DayWords();
    static int MaskOfDayWord(int index);
    // -1 (nothing to select, with the consistency report) for a mask
    // without any day bit.
    static int DayWordIndexOf(int mask);
    // Full day name (0 Sunday) and month name (1 January) in the user's language.
    static QString DayName(int day);
    static QString MonthName(int month);
    static QStringList InstanceWords();

    int CurrentKind() const { return m_iKind; }
    CDlgRecChild* Child() const { return m_pChild; }
    void SetKind(int kind);

protected:
    void OnLoad() override;
    bool OnStore() override;
    void OnActivate() override;

private:
    void UpdateEnabling();
    void UpdateRange();
    void ShowEndFromCount();
    int RangeChoice() const;
    // The pattern as the controls now describe it (for the range shown).
    void Describe(CPlannerAppointment& pattern) const;
    void OnStartTimeChosen();
    void OnDurationChosen();
    bool CheckTime(QComboBox* combo, QString& lastGood, bool report);

    CEventSheetState& m_State;
    int m_iKind = kNone;
    CDlgRecChild* m_pChild = nullptr;
    QCheckBox* m_pRecurrence = nullptr;
    QComboBox* m_pStartTime = nullptr;
    QComboBox* m_pEndTime = nullptr;
    QComboBox* m_pDuration = nullptr;
    QButtonGroup* m_pKinds = nullptr;
    QFrame* m_pFrame = nullptr;
    QDateEdit* m_pStartDate = nullptr;
    QDateEdit* m_pEndDate = nullptr;
    QRadioButton* m_pNoEnd = nullptr;
    QRadioButton* m_pEndAfter = nullptr;
    QRadioButton* m_pEndBy = nullptr;
    QSpinBox* m_pCount = nullptr;
    // The pattern's end as it was when the page was opened (not valid
    // without one).
    CPlannerTime m_LoadedEnd;
    QString m_sLastStart;
    QString m_sLastEnd;
    bool m_bLoading = false;
};
