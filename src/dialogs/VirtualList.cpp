/*
 * Shows a planner's events as a sortable table. CEventListModel holds a vector of appointment
 * pointers and turns each one into subject, flag picture, location, dates and categories.
 * CVirtualList is the view: it sizes columns from sample texts, sorts on header clicks and opens
 * an editor on double click or Enter. SetRows on the view hands new rows to the model and
 * reapplies the current sort. After an accepted edit the view sets the shared changed flag, when
 * one is given, and repaints that row; CGridList adds Edit and Select All to the context menu.
 */
#include "dialogs/VirtualList.h"

#include "dialogs/EventSheet.h"
#include "foundation/Assert.h"
#include "foundation/Log.h"
#include "planner/PlannerAppointment.h"
#include "planner/PlannerData.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

#include <exception>

namespace eventlist {

namespace {

// Draws a bell scaled to r: the dome starts at 10% of the height, the rim lies at 75%, and the
// clapper is a small ellipse centred at 85%, filled with the same brush and outlined darker.
void DrawBell(QPainter& p, const QRectF& r, const QColor& colour)
{
    QPainterPath bell;
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    bell.moveTo(x + w * 0.5, y + h * 0.1);
    bell.cubicTo(x + w * 0.85, y + h * 0.1, x + w * 0.8, y + h * 0.55, x + w * 0.95, y + h * 0.75);
    bell.lineTo(x + w * 0.05, y + h * 0.75);
    bell.cubicTo(x + w * 0.2, y + h * 0.55, x + w * 0.15, y + h * 0.1, x + w * 0.5, y + h * 0.1);
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    p.drawPath(bell);
    p.drawEllipse(QPointF(x + w * 0.5, y + h * 0.85), w * 0.1, h * 0.1);
}

void DrawRepeat(QPainter& p, const QRectF& r, const QColor& colour)
{
    p.setPen(QPen(colour, 2));
    p.setBrush(Qt::NoBrush);
    const QRectF arc = r.adjusted(r.width() * 0.15, r.height() * 0.15, -r.width() * 0.15, -r.height() * 0.15);
    // Qt measures arc angles in sixteenths of a degree: this draws 290 degrees from 30 degrees,
    // leaving a 70-degree gap on the right, inside a rectangle inset 15% on each side.
    p.drawArc(arc, 30 * 16, 290 * 16);
    // The arrow head at the arc's start.
    const QPointF tip(arc.right(), arc.center().y() - arc.height() * 0.25);
    QPolygonF head;
    head << tip + QPointF(-3, -3) << tip + QPointF(3, -2) << tip + QPointF(0, 3);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawPolygon(head);
}

} // namespace

// Bit 1 draws the repeat mark in the left 16 pixels and bit 2 the bell in the right 16, so flags 2
// leaves the left half blank; zero or negative flags still give a blank 32 by 16 picture, so the
// column keeps its size.
QPixmap FlagPicture(int flags)
{
    QPixmap pixmap(32, 16);
    pixmap.fill(Qt::transparent);
    if (flags <= 0)
        return pixmap;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (flags & 1)
        DrawRepeat(p, QRectF(0, 0, 16, 16), QColor(0, 110, 0));
    if (flags & 2)
        DrawBell(p, QRectF(16, 0, 16, 16), QColor(230, 180, 0));
    return pixmap;
}

QPixmap BellPicture()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    DrawBell(p, QRectF(0, 0, 16, 16), QColor(230, 180, 0));
    return pixmap;
}

} // namespace eventlist

using namespace eventlist;

// --- the model ---

CEventListModel::CEventListModel(QObject* parent) : QAbstractTableModel(parent)
{
    // A null time makes Now() read the clock.
    m_Now.SetStatus(CPlannerTime::null);
}

QString CEventListModel::ColumnName(int column)
{
    static const char* const names[kColumnCount] = {"Subject", "Flags", "Location", "Start", "End", "Categories"};
    // Names are indexed by column number; a column out of range gives an empty string, which
    // headerData passes on.
    return column >= 0 && column < kColumnCount ? QString::fromLatin1(names[column]) : QString();
}

CPlannerTime CEventListModel::Now() const
{
    return m_Now.IsValid() ? m_Now : CPlannerTime::GetCurrentTime();
}

void CEventListModel::SetRows(const std::vector<CPlannerAppointment*>& rows)
{
    beginResetModel();
    // The rows are copied as pointers; sorting is left to CVirtualList::SetRows.
    m_Rows = rows;
    endResetModel();
}

CPlannerAppointment* CEventListModel::Event(int row) const
{
    return row >= 0 && row < static_cast<int>(m_Rows.size()) ? m_Rows[static_cast<size_t>(row)] : nullptr;
}

void CEventListModel::RowChanged(int row)
{
    // Covers every column, so both the texts and the flag picture of the edited row repaint.
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

int CEventListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : static_cast<int>(m_Rows.size());
}

int CEventListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QString CEventListModel::CellText(int row, int column) const
{
    const CPlannerAppointment* ev = Event(row);
    if (ev == nullptr)
        return QString();
    static const char* const dateFormat = "%a %-d %b %Y";
    QString text;
    switch (column) {
    case kSubject: text = QString::fromStdString(ev->m_Subject); break;
    case kLocation: text = QString::fromStdString(ev->m_Location); break;
    case kStart: {
        // A recurring event shows its next start after Now() rather than its first date.
        const CPlannerTime start = ev->m_IsRecurring ? ev->GetNextStart(Now()) : ev->m_dateStart;
        text = QString::fromStdString(start.Format(dateFormat));
        break;
    }
    case kEnd:
        // End stays blank for an event on a single day.
        if (!ev->IsSingleDay())
            text = QString::fromStdString(ev->m_dateEnd.Format(dateFormat));
        break;
    case kCategories: {
        QStringList names;
        for (const std::string& name : ev->m_CategoryList)
            names << QString::fromStdString(name);
        text = names.join(QStringLiteral(", "));
        break;
    }
    default: break; // "Flags" shows a picture only
    }
    // Texts longer than kMaxCellText characters are cut.
    return text.left(kMaxCellText);
}

QVariant CEventListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // An exception from an event is written to the log and the cell shows nothing, so it never
    // leaves through Qt's painting.
    try {
        switch (role) {
        case Qt::DisplayRole: return CellText(index.row(), index.column());
        case Qt::DecorationRole:
            if (index.column() == kFlags) {
                const CPlannerAppointment* ev = Event(index.row());
                return ev != nullptr ? FlagPicture(ev->GetFlags()) : QVariant();
            }
            return QVariant();
        case Qt::TextAlignmentRole:
            if (index.column() == kStart || index.column() == kEnd)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::UserRole: {
            const CPlannerAppointment* ev = Event(index.row());
            // UserRole gives the raw flag bits rather than the picture.
            return ev != nullptr ? ev->GetFlags() : 0;
        }
        default: return QVariant();
        }
    } catch (const std::exception& e) {
        CLog::Instance().Write("Exception: %s %s %d\n", e.what(), __FILE__, __LINE__);
    } catch (...) {
        CLog::Instance().Write("Exception: %s %d\n", __FILE__, __LINE__);
    }
    return QVariant();
}

QVariant CEventListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole)
        return ColumnName(section);
    if (role == Qt::TextAlignmentRole && (section == kStart || section == kEnd))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

int CEventListModel::Compare(const CPlannerAppointment* a, const CPlannerAppointment* b, int column) const
{
    auto text = [](const std::string& x, const std::string& y) {
        return QString::fromStdString(x).compare(QString::fromStdString(y), Qt::CaseInsensitive);
    };
    switch (column) {
    case kSubject: return text(a->m_Subject, b->m_Subject);
    case kLocation: return text(a->m_Location, b->m_Location);
    case kCategories:
        // Categories sort by the first name only; an event with none sorts as an empty name, first
        // when ascending.
        return text(a->m_CategoryList.empty() ? std::string() : a->m_CategoryList.front(),
                    b->m_CategoryList.empty() ? std::string() : b->m_CategoryList.front());
    case kFlags: return a->GetFlags() - b->GetFlags();
    case kStart:
    case kEnd: {
        const CPlannerTime now = Now();
        // Start and End both order by the next start after one shared Now(), so every comparison
        // in a sort uses the same instant.
        const CPlannerTime sa = a->GetNextStart(now), sb = b->GetNextStart(now);
        return sa < sb ? -1 : (sa > sb ? 1 : 0);
    }
    default: return 0;
    }
}

void CEventListModel::Sort(int column, bool ascending)
{
    if (column < 0 || column >= kColumnCount)
        return;
    // A reset rather than row moves, since every row may change place.
    beginResetModel();
    const int n = static_cast<int>(m_Rows.size());
    const int sign = ascending ? 1 : -1;
    // A shell sort: gaps halve from (n + 1) / 2, so five rows use gaps 3 and 1, and each element
    // moves back by the gap while its pair is out of order. sign reverses the comparison for
    // descending order, and a null entry stops the move.
    for (int gap = (n + 1) / 2; gap > 0; gap /= 2)
        for (int j = gap; j < n; ++j)
            for (int i = j - gap; i >= 0; i -= gap) {
                CPlannerAppointment*& a = m_Rows[static_cast<size_t>(i)];
                CPlannerAppointment*& b = m_Rows[static_cast<size_t>(i + gap)];
                if (a == nullptr || b == nullptr || sign * Compare(a, b, column) <= 0)
                    break;
                std::swap(a, b);
            }
    endResetModel();
}

// --- the list ---

CVirtualList::CVirtualList(QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("eventList"));
    m_pModel = new CEventListModel(this);
    setModel(m_pModel);
    // SizeColumns measures its samples in this font, so the font must be set first.
    setFont(QFont(QStringLiteral("Arial"), 9));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    // The indicator stays hidden until SortBy shows it on the first header click.
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setStretchLastSection(true);
    SizeColumns();
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CVirtualList::SortBy);
    // A double click edits the row through EditRow; its result is not needed here.
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { (void)EditRow(index.row()); });
}

void CVirtualList::SizeColumns()
{
    // The wider of the heading and a sample, plus 10 pixels (and the room
    // the style keeps around a cell's text).
    static const char* const samples[kColumnCount] = {"This is an event", "XX", "United Kin", "Sun 31 Jan 1999",
                                                      "Sun 31 Jan 1999", "CategoriesCategories"};
    const QFontMetrics metrics(font());
    const int padding = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    for (int c = 0; c < kColumnCount; ++c) {
        int width = std::max(metrics.horizontalAdvance(CEventListModel::ColumnName(c)),
                             metrics.horizontalAdvance(QString::fromLatin1(samples[c])));
        if (c == kFlags)
            width = std::max(width, 32);
        setColumnWidth(c, width + 10 + padding);
    }
}

void CVirtualList::SetRows(const std::vector<CPlannerAppointment*>& rows)
{
    m_pModel->SetRows(rows);
    // A negative column means the user has not sorted; otherwise new rows keep the chosen order.
    if (m_iSortColumn >= 0)
        m_pModel->Sort(m_iSortColumn, m_bAscending);
}

void CVirtualList::SortBy(int column)
{
    // Clicking Start twice sorts it descending; clicking Subject after that sorts Subject
    // ascending.
    if (column == m_iSortColumn) {
        m_bAscending = !m_bAscending;
    } else {
        m_iSortColumn = column;
        m_bAscending = true;
    }
    m_pModel->Sort(column, m_bAscending);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, m_bAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

bool CVirtualList::EditRow(int row)
{
    CPlannerAppointment* ev = m_pModel->Event(row);
    if (ev == nullptr)
        return false;
    // Editing without planner data is reported as a failed assertion, and nothing is edited.
    if (m_pPlannerData == nullptr) {
        TvAssertFailed("m_pPlannerData != NULL", __FILE__, __LINE__);
        return false;
    }
    bool ok = false;
    // An installed editor takes precedence; with neither an editor nor a planner, nothing is
    // edited and false is returned.
    if (m_Editor)
        ok = m_Editor(this, *ev);
    else if (m_pPlanner != nullptr)
        ok = eventsheet::EditEvent(this, *m_pPlanner, *m_pPlannerData, *ev, -1);
    if (!ok)
        return false;
    // Only an accepted edit sets the shared changed flag and refreshes the row.
    if (m_pChanged != nullptr)
        *m_pChanged = true;
    m_pModel->RowChanged(row);
    return true;
}

std::vector<CPlannerAppointment*> CVirtualList::SelectedEvents() const
{
    std::vector<CPlannerAppointment*> events;
    const QModelIndexList rows = selectionModel()->selectedRows();
    std::vector<int> numbers;
    for (const QModelIndex& index : rows)
        numbers.push_back(index.row());
    // Selection order is ignored: events come back in the table's row order.
    std::sort(numbers.begin(), numbers.end());
    for (int row : numbers)
        if (CPlannerAppointment* ev = m_pModel->Event(row))
            events.push_back(ev);
    return events;
}

void CVirtualList::keyPressEvent(QKeyEvent* event)
{
    // Return or Enter on the current row edits it instead of the table's default handling; other
    // keys go to QTableView.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        (void)EditRow(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(event);
}

CGridList::CGridList(QWidget* parent) : CVirtualList(parent)
{
    // ActionsContextMenu builds the right-click menu from the actions added below, in that order.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* edit = new QAction(QStringLiteral("Edit"), this);
    edit->setObjectName(QStringLiteral("editAction"));
    // Edit acts on the current row, not on the whole selection.
    connect(edit, &QAction::triggered, this, [this] {
        if (currentIndex().isValid())
            (void)EditRow(currentIndex().row());
    });
    auto* all = new QAction(QStringLiteral("Select All"), this);
    all->setObjectName(QStringLiteral("selectAllAction"));
    connect(all, &QAction::triggered, this, &QTableView::selectAll);
    addAction(edit);
    addAction(all);
}
