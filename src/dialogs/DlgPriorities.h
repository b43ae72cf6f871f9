#pragma once
// "Event Order": the events of one day cell in the order the page draws
// them, moved up and down, edited, or sorted by their next start. The order
// is kept in the events' Priority (0 first); the events are the planner's
// own, so changes take effect at once and the changed flag tells the caller.

#include "foundation/PlannerTime.h"

#include <QDialog>

#include <functional>
#include <vector>

class CPlannerAppointment;
class CPlannerData;
class CPlannerProperties;
class QLabel;
class QTableWidget;

class CDlgPriorities : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 192;

    CDlgPriorities(CPlannerProperties& planner, CPlannerData& data, const CPlannerTime& day,
                   const std::vector<CPlannerAppointment*>& events, QWidget* parent = nullptr);

    // "Multi Day", "All Day" or the start time "%H:%M %p".
    static QString TimeText(const CPlannerAppointment& event);

    void MoveUp();
    void MoveDown();
    void SortByStart();
    bool EditSelected();

    const std::vector<CPlannerAppointment*>& Events() const { return m_Events; }
    int SelectedRow() const;
    void SelectRow(int row);
    bool Changed() const { return m_bChanged; }
    QTableWidget* List() const { return m_pList; }
    using Editor = std::function<bool(QWidget* parent, CPlannerAppointment& event)>;
    void SetEditor(Editor editor) { m_Editor = std::move(editor); }

private:
    void Fill();
    void WriteRow(int row);
    void Swap(int row, int other);
    // Priorities 0, 1, 2 ... in list order, so the page draws the list's order.
    void Renumber();

    CPlannerProperties& m_Planner;
    CPlannerData& m_Data;
    std::vector<CPlannerAppointment*> m_Events;
    QTableWidget* m_pList = nullptr;
    bool m_bChanged = false;
    Editor m_Editor;
};

namespace priorities {

// Runs "Event Order" modally on the events of a day; true when priorities
// or events changed.
bool RunEventOrder(QWidget* parent, CPlannerProperties& planner, CPlannerData& data, const CPlannerTime& day,
                   const std::vector<CPlannerAppointment*>& events);

// Gives events without a priority the one after the previous event's
// (the first 0); true when any changed.
bool NumberUnsetPriorities(const std::vector<CPlannerAppointment*>& events);

// The view's "Day List" command for a day cell: numbers the unset
// priorities of the cell's events, then runs "Event Order". True when
// anything changed (the document is then marked changed and redrawn).
bool RunDayList(QWidget* parent, CPlannerProperties& planner, CPlannerData& data, const CPlannerTime& day,
                const std::vector<CPlannerAppointment*>& cellEvents);

// The events a day cell of the current view holds, in the order the page
// draws them: not deleted, shown by the view, with an occurrence touching
// the day; by ascending Priority. Taken under the events lock.
std::vector<CPlannerAppointment*> EventsOfDay(const CPlannerProperties& planner, const CPlannerData& data,
                                              const CPlannerTime& day);

// "Day List" when the caller has only the date.
bool RunDayList(QWidget* parent, CPlannerProperties& planner, CPlannerData& data, const CPlannerTime& day);

} // namespace priorities
