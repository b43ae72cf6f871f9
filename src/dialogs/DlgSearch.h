#pragma once
// "Search": finds events by date range, location, category and subject, and
// edits or deletes them. Works on the planner's events directly; the
// changed flag tells the caller to mark the planner modified and redraw.

#include "foundation/PlannerTime.h"

#include <QDialog>

#include <vector>

class CGridList;
class CPlannerAppointment;
class CPlannerData;
class CPlannerProperties;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgSearch : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 245;
    enum Preset { kAll = 0, kThisYear, kThisMonth, kLastYear, kLastMonth };

    CDlgSearch(CPlannerProperties& planner, CPlannerData& data, QWidget* parent = nullptr);

    // The day presets count from (tests pin it); unset: today.
    void SetToday(const CPlannerTime& today) { m_Today = today; }
    // The range a preset stands for, from the given day.
    static void PresetRange(int preset, const CPlannerTime& today, CPlannerTime& start, CPlannerTime& end);
    void ChoosePreset(int preset);

    // "Find Now".
    void RunSearch();
    // "Delete": asks, deletes the selected events, searches again.
    void DeleteSelected();

    const std::vector<CPlannerAppointment*>& Found() const { return m_Found; }
    CGridList* List() const { return m_pList; }
    bool Changed() const { return m_bChanged; }
    const CPlannerTime& RangeStart() const { return m_Start; }
    const CPlannerTime& RangeEnd() const { return m_End; }

private:
    CPlannerProperties& m_Planner;
    CPlannerData& m_Data;
    CPlannerTime m_Today;
    CPlannerTime m_Start;
    CPlannerTime m_End;
    std::vector<CPlannerAppointment*> m_Found;
    bool m_bChanged = false;
    QDateEdit* m_pStart = nullptr;
    QDateEdit* m_pEnd = nullptr;
    QComboBox* m_pPreset = nullptr;
    QComboBox* m_pLocation = nullptr;
    QComboBox* m_pCategory = nullptr;
    QLineEdit* m_pSubject = nullptr;
    CGridList* m_pList = nullptr;
    QLabel* m_pCount = nullptr;
    bool m_bSettingDates = false;
};

namespace search {

// Runs "Search" modally; true when events were edited or deleted.
bool RunSearch(QWidget* parent, CPlannerProperties& planner, CPlannerData& data);

} // namespace search
