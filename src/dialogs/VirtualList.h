#pragma once
// The event list: any array of events (not owned) in the columns "Subject",
// "Flags", "Location", "Start", "End", "Categories". Cells are produced as
// the view draws them; a header click sorts by that column (again: the other
// way round); double-click or Enter edits the event in the event sheet.

#include "foundation/PlannerTime.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>
#include <vector>

class CPlannerAppointment;
class CPlannerData;
class CPlannerProperties;

namespace eventlist {

enum Column { kSubject = 0, kFlags, kLocation, kStart, kEnd, kCategories, kColumnCount };
inline constexpr int kMaxCellText = 259;

// The pictures of the "Flags" column (0 none, 1 recurring, 2 reminder,
// 3 both) and the bell of the event order list.
QPixmap FlagPicture(int flags);
QPixmap BellPicture();

} // namespace eventlist

class CEventListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit CEventListModel(QObject* parent = nullptr);

    void SetRows(const std::vector<CPlannerAppointment*>& rows);
    const std::vector<CPlannerAppointment*>& Rows() const { return m_Rows; }
    CPlannerAppointment* Event(int row) const;
    // The moment next starts are counted from (tests pin it); unset: now.
    void SetNow(const CPlannerTime& now) { m_Now = now; }
    CPlannerTime Now() const;

    // The text of a cell, cut to 259 characters; "Flags" has none.
    QString CellText(int row, int column) const;
    // Sorts the rows by a column (shell sort, as the planner sorts events).
    void Sort(int column, bool ascending);
    // Redraws one row (after the event was edited).
    void RowChanged(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static QString ColumnName(int column);

private:
    // < 0 when a comes first in ascending order.
    int Compare(const CPlannerAppointment* a, const CPlannerAppointment* b, int column) const;

    std::vector<CPlannerAppointment*> m_Rows;
    CPlannerTime m_Now;
};

class CVirtualList : public QTableView
{
    Q_OBJECT
public:
    explicit CVirtualList(QWidget* parent = nullptr);

    void SetRows(const std::vector<CPlannerAppointment*>& rows);
    // The events data the list serves (required before editing) and the
    // planner the event sheet edits against.
    void SetData(CPlannerData* data) { m_pPlannerData = data; }
    void SetPlanner(CPlannerProperties* planner) { m_pPlanner = planner; }
    // Set when an event was edited from the list.
    void SetChangedFlag(bool* changed) { m_pChanged = changed; }
    // Tests and other owners may replace the event sheet.
    using Editor = std::function<bool(QWidget* parent, CPlannerAppointment& event)>;
    void SetEditor(Editor editor) { m_Editor = std::move(editor); }

    CEventListModel* Model() const { return m_pModel; }
    int SortColumn() const { return m_iSortColumn; }
    bool SortAscending() const { return m_bAscending; }
    // A header click: sorts by the column, the other way round when it is
    // the sorted one already.
    void SortBy(int column);
    // Edits the event of a row in the event sheet; true after OK.
    bool EditRow(int row);
    std::vector<CPlannerAppointment*> SelectedEvents() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SizeColumns();

    CEventListModel* m_pModel = nullptr;
    CPlannerData* m_pPlannerData = nullptr;
    CPlannerProperties* m_pPlanner = nullptr;
    bool* m_pChanged = nullptr;
    Editor m_Editor;
    int m_iSortColumn = -1;
    bool m_bAscending = true;
};

// The event list with a context menu: "Edit" and "Select All".
class CGridList : public CVirtualList
{
    Q_OBJECT
public:
    explicit CGridList(QWidget* parent = nullptr);
};
