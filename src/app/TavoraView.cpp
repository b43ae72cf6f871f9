/*
 * Shows one view of the document's planner in a window and turns mouse, wheel, key, timer, tooltip
 * and menu input into changes to the planner and its events. m_page holds the built page and is
 * bound by SetContext to the planner, the events data and the address of m_iView. Every edit
 * follows one pattern: clone the record, change the live one, call RecordChange, then
 * UpdateAllViews, whose OnUpdate rebinds each view's page and redraws it. Drawing goes through
 * DrawHere for every target, including the cached page, which DrawCache marks through m_cacheDraw.
 * Drag, selection and hover feedback is painted over the cache in paintEvent. A press (LeftDown)
 * snapshots the grabbed event, moves run Hover and DragStep, and a release (LeftUp) records the
 * drag and detects double clicks from release times.
 */
#include "app/TavoraView.h"

#include "app/TavoraDoc.h"
#include "dialogs/DlgEditText.h"
#include "dialogs/DlgLogo.h"
#include "dialogs/DlgMargins.h"
#include "dialogs/DlgPriorities.h"
#include "dialogs/PromptService.h"
#include "foundation/Assert.h"
#include "foundation/StringParser.h"
#include "foundation/Watch.h"
#include "foundation/XSysVar.h"
#include "page/DayAppointmentBase.h"
#include "page/PlannerDay.h"
#include "page/qt/QtPlannerDC.h"
#include "planner/Category.h"
#include "planner/PlannerProfile.h"
#include "planner/PlannerProperties.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimerEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

// The view registers with the document so that UpdateAllViews reaches it, and the destructor
// removes it again. The idle timer counts 100 ms ticks into m_iIdleTicks, and mouse input resets
// the count. The monitor timer fires every second for MonitorTick.
CTavoraView::CTavoraView(CTavoraDoc& doc, QWidget* parent) : CTextbmpView(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("TavoraView"));
    setAccessibleName(QStringLiteral("Planner view"));
    m_page.SetImageLoader(&m_loader);
    m_page.SetContext(&m_doc.GetPlanner(), &m_doc.GetData(), &m_iView);
    m_doc.AddView(this);
    // Moves without a button are needed for the hover outline and the panes.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_idleTimer.start(100, this);
    m_monitorTimer.start(1000, this);
}

CTavoraView::~CTavoraView() { m_doc.RemoveView(this); }

// A view number past the last view makes SelectView add a new view record, so the window always
// opens onto an existing view.
frame::IFrameView* CTavoraView::Create(CTavoraDoc& doc, int viewNumber, frame::IFrameServices& services,
                                       QWidget* parent)
{
    auto* view = new CTavoraView(doc, parent);
    view->SetFrameServices(&services);
    view->SelectView(viewNumber);
    return view;
}

bool CTavoraView::event(QEvent* event)
{
    // On every reparenting the old connection is dropped and a new one is made to the nearest
    // QMdiSubWindow ancestor. OnActivateView runs only when the sub-window goes from inactive to
    // active, not on every state change.
    if (event->type() == QEvent::ParentChange) {
        disconnect(m_activation);
        for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                m_activation = connect(sub, &QMdiSubWindow::windowStateChanged, this,
                                       [this](Qt::WindowStates before, Qt::WindowStates now) {
                                           if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                                               OnActivateView();
                                       });
                break;
            }
    }
    return CTextbmpView::event(event);
}

// Null when the view record is missing or its layer set name matches no layer set in the planner.
CPlannerProfile* CTavoraView::LayerSet() const
{
    const CPlannerSet* view = ViewRecord();
    if (view == nullptr)
        return nullptr;
    const CPlannerProperties& planner = m_doc.GetPlanner();
    const int i = planner.FindLayerSet(view->GetLayerSet());
    return i >= 0 ? planner.GetLayerSet(i) : nullptr;
}

// m_iView can be -1 or point past the end, for example after views were removed. Every lookup that
// depends on the view goes through this bounds check.
CPlannerSet* CTavoraView::ViewRecord() const
{
    const CPlannerProperties& planner = m_doc.GetPlanner();
    if (m_iView < 0 || m_iView >= planner.GetViewCount())
        return nullptr;
    return planner.GetView(m_iView);
}

CPlannerLayout* CTavoraView::Layout() const
{
    const CPlannerSet* view = ViewRecord();
    if (view == nullptr)
        return nullptr;
    const CPlannerProperties& planner = m_doc.GetPlanner();
    const int i = CPlannerTemplate::FindIndex(planner.m_LayoutList, view->GetLayout());
    return i >= 0 ? planner.GetLayout(i) : nullptr;
}

// With no view or no layout found, the page counts as landscape.
bool CTavoraView::IsLandscape() const
{
    const CPlannerLayout* layout = Layout();
    return layout == nullptr || layout->m_bLandscape != 0;
}

// Selects the last view. With an empty planner this is -1, which SelectView ignores.
void CTavoraView::OnInitialUpdate() { SelectView(m_doc.GetPlanner().GetViewCount() - 1); }

// Reselecting the current view, or a negative number, does nothing. A number at or past the view
// count adds a "New View" record, recorded in the history, and n becomes that record's index. The
// page is then rebound, the view's stored zoom loaded, the printer metrics read for its
// orientation (m_iLandscapeSeen records which one), and the page set up and redrawn.
void CTavoraView::SelectView(int n)
{
    if (n == m_iView || n < 0)
        return;
    CPlannerProperties& planner = m_doc.GetPlanner();
    if (n >= planner.GetViewCount()) {
        std::unique_ptr<CFileObject> before(planner.Clone());
        n = planner.AddView("New View");
        m_doc.RecordChange(before.get(), &planner, 0);
    }
    m_iView = n;
    m_page.SetContext(&planner, &m_doc.GetData(), &m_iView);
    if (const CPlannerSet* view = ViewRecord())
        LoadZoom(view->m_nZoomPercent, view->m_nZoomState);
    const bool landscape = IsLandscape();
    m_iLandscapeSeen = landscape ? 1 : 0;
    ReadPrinterMetrics(landscape, true);
    PageSetup();
    Redraw(true);
    RefreshLayerPane();
}

// Another window may have changed this view's layout while it was inactive. The orientation is
// applied again only when it differs from the one last seen.
void CTavoraView::OnActivateView()
{
    if (m_pFrame != nullptr)
        m_pFrame->SelectZoomEntry(GetZoomValue());
    const bool landscape = IsLandscape();
    if (landscape != (m_iLandscapeSeen == 1)) {
        m_iLandscapeSeen = landscape ? 1 : 0;
        SetOrientation(landscape, true);
    }
    RefreshLayerPane();
}

// Pane 1 shows the quick view category, or "Quick View" when none is named, whenever all layers
// are shown or a quick view is active. Otherwise it shows the layer set's name.
void CTavoraView::RefreshLayerPane()
{
    const CPlannerSet* view = ViewRecord();
    if (m_pFrame == nullptr || view == nullptr)
        return;
    const CPlannerProfile* layers = LayerSet();
    const bool showAll = layers != nullptr && layers->m_bShowAll;
    if (showAll || view->IsQuickViewActive()) {
        const QString name = view->m_sQuickViewCategory.empty() ? QStringLiteral("Quick View")
                                                                 : QString::fromStdString(view->m_sQuickViewCategory);
        m_pFrame->SetPaneText(1, name, QColor(200, 0, 0));
        return;
    }
    m_pFrame->SetPaneText(1, QStringLiteral("Layer: %1").arg(QString::fromStdString(view->GetLayerSet())), Qt::black);
}

// request is a fit mode, one of the two step requests, or a percent. Steps move by 10: 100 becomes
// 110. A step in at 200 or more, or out at 50 or less, returns before anything is stored. The
// result is written to the view record and the modified mark is set. This is not a history record,
// so a zoom cannot be undone.
void CTavoraView::Zoom(int request)
{
    const int percent = GetZoomPercent();
    switch (request) {
    case frame::ZOOM_PAGE_WIDTH:
        SetFitWidth();
        break;
    case frame::ZOOM_PAGE_HEIGHT:
        SetFitHeight();
        break;
    case kZoomRequestIn:
        if (percent >= 200)
            return;
        SetZoomPercent(percent + 10);
        break;
    case kZoomRequestOut:
        if (percent <= 50)
            return;
        SetZoomPercent(percent - 10);
        break;
    default:
        SetZoomPercent(request);
        break;
    }
    if (CPlannerSet* view = ViewRecord()) {
        view->m_nZoomPercent = GetZoomPercent();
        view->m_nZoomState = GetZoomState();
        m_doc.GetHistory().SetModifiedMark();
    }
    if (m_pFrame != nullptr)
        m_pFrame->SelectZoomEntry(GetZoomValue());
}

// The fit states map to the frame's fit ids so that the zoom box shows the fit entry rather than a
// percent.
int CTavoraView::GetZoomValue() const
{
    switch (GetZoomState()) {
    case ZOOM_FIT_HEIGHT:
        return frame::ZOOM_PAGE_HEIGHT;
    case ZOOM_FIT_WIDTH:
        return frame::ZOOM_PAGE_WIDTH;
    default:
        return GetZoomPercent();
    }
}

// The view's own ids come first, then the planner commands in OnViewCommand, then the base view.
bool CTavoraView::OnCommand(int id)
{
    switch (id) {
    case ID_FILE_SAVE_AS_IMAGE:
        SaveAsImage();
        return true;
    case ID_FILE_SAVE_AS_PDF:
        SaveAsPdf();
        return true;
    case ID_ZOOM_IN:
        Zoom(kZoomRequestIn);
        return true;
    case ID_ZOOM_OUT:
        Zoom(kZoomRequestOut);
        return true;
    default:
        return OnViewCommand(id) || CTextbmpView::OnCommand(id);
    }
}

// Export, print and zoom are off when the view has no record, because nothing can be built then.
bool CTavoraView::OnUpdateCommand(int id, frame::CCommandState& state) const
{
    switch (id) {
    case ID_FILE_SAVE_AS_IMAGE:
    case ID_FILE_SAVE_AS_PDF:
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
    case ID_FILE_PRINT_PREVIEW:
    case ID_ZOOM_IN:
    case ID_ZOOM_OUT:
        state.m_bEnabled = ViewRecord() != nullptr;
        state.m_bChecked = false;
        return true;
    default:
        return UpdateViewCommand(id, state);
    }
}

// The objects from the last build may stand for events that are gone now (an undone addition), so
// nothing refers to them until the next build.
void CTavoraView::OnUpdate(int hint, CExtendedObject* object)
{
    // The objects of the last build may stand for events that are gone now
    // (an undone addition): nothing refers to them until the next build.
    m_pCurrentDay = nullptr;
    m_pCurrentObject = nullptr;
    // The planner's records may have been replaced (an edit, an undo): the
    // page looks its view, theme, layout and layer set up again.
    m_page.SetContext(&m_doc.GetPlanner(), &m_doc.GetData(), &m_iView);
    // HINT_REDRAW reads the printer metrics again only when the orientation flipped.
    // HINT_SHOW_FROM sets m_bBusy, which paintEvent clears once the new page is drawn.
    // HINT_VIEWS_CHANGED renumbers this view from the document's counter, so views take numbers in
    // the order they are told. Every hint ends in a redraw.
    switch (hint) {
    case doc::HINT_REDRAW: {
        const bool landscape = IsLandscape();
        if ((landscape ? 1 : 0) != m_iLandscapeSeen) {
            m_iLandscapeSeen = landscape ? 1 : 0;
            ReadPrinterMetrics(landscape, true);
        }
        PageSetup();
        break;
    }
    case doc::HINT_ZOOM:
        if (auto* pHint = dynamic_cast<doc::CZoomRequest*>(object))
            Zoom(pHint->m_iStep > 0 ? kZoomRequestIn : kZoomRequestOut);
        else
            TV_ASSERT(pHint);
        break;
    case doc::HINT_SHOW_FROM:
        if (auto* pHint = dynamic_cast<doc::CShowFrom*>(object)) {
            m_page.SetFirstDay(pHint->m_Date);
            m_bBusy = true;
        } else {
            TV_ASSERT(pHint);
        }
        break;
    case doc::HINT_VIEWS_CHANGED:
        m_iView = m_doc.TakeViewNumber();
        break;
    default:
        break;
    }
    Redraw(true);
}

// A build replaces the page's objects, so the pointers to the old ones are cleared first. Without
// a view record nothing is built and false is returned.
bool CTavoraView::BuildHere(CPlannerDC& dc, const CPageRect& paper, const CPageRect& printArea)
{
    m_pCurrentObject = nullptr;
    m_pCurrentDay = nullptr;
    if (ViewRecord() == nullptr)
        return false;
    // Line widths and gaps of one device pixel are measured on the window's
    // own mapping, also while printing.
    const double s = PixelsPerUnit();
    // The device scale is the inverse of pixels per unit. At s = 0.05 one device pixel is 20 page
    // units.
    if (s > 0)
        m_page.SetDeviceScale(static_cast<float>(1.0 / s), static_cast<float>(1.0 / s));
    m_page.Build(dc, paper, printArea, GetDivisor());
    return true;
}

void CTavoraView::DrawHere(CPlannerDC& dc, const CPageRect& paper, const CPageRect& printArea)
{
    // m_cacheDraw is taken and reset in one step, so only this call treats its target as the
    // cache. A drawing to any other context, or a later call, draws the whole page.
    const CCacheDraw cache = std::exchange(m_cacheDraw, CCacheDraw {});
    const bool toCache = cache.dc != nullptr && cache.dc == &dc;
    CWatchList::Instance().Start("CTavoraView::DrawHere()");
    // With nothing built, the cache area is whitened and the repaint state forgotten, so the next
    // cached drawing starts from a whole page.
    if (!BuildHere(dc, paper, printArea)) {
        if (toCache) {
            cache.dc->Painter().fillRect(cache.area, Qt::white);
            m_repaint.Forget();
        }
    } else if (toCache) {
        m_repaint.Draw(m_page, *cache.dc, cache.area, cache.kept);
    } else {
        m_page.Draw(dc);
    }
    CWatchList::Instance().Stop("CTavoraView::DrawHere()", true);
}

// DrawCache resets m_cacheDraw again after the call, so the marker never outlives it, whichever
// path DrawHere took.
void CTavoraView::DrawCache(CQtPlannerDC& dc, const QRect& area, const CPageRect& paper, const CPageRect& printArea,
                            bool kept)
{
    // The cache is drawn through DrawHere like every other target; DrawHere
    // knows it by its context and repaints there only what changed.
    m_cacheDraw = CCacheDraw {&dc, area, kept};
    DrawHere(dc, paper, printArea);
    m_cacheDraw = CCacheDraw {};
}

// Without a variables table the built-in printer name is used.
QString CTavoraView::PdfPrinterName() const
{
    CXSysVar* vars = m_doc.GetSysVar();
    return vars != nullptr ? QString::fromStdString(vars->GetValueTop("PdfPrinter", true))
                           : QString::fromLatin1(kDefaultPdfPrinter);
}

QString CTavoraView::DocumentTitle() const
{
    const CPlannerSet* view = ViewRecord();
    return view != nullptr ? QString::fromStdString(view->m_sName) : QStringLiteral("Tavora");
}

// The document's own folder comes first, then DataDir, then an empty string when there is no
// variables table.
QString CTavoraView::ExportFolder() const
{
    const std::string& path = m_doc.GetPathName();
    if (!path.empty())
        return QFileInfo(QString::fromStdString(path)).absolutePath();
    CXSysVar* vars = m_doc.GetSysVar();
    return vars != nullptr ? QString::fromStdString(vars->GetValueTop("DataDir", true)) : QString();
}

void CTavoraView::wheelEvent(QWheelEvent* event)
{
    // Shift or Ctrl turns the wheel into date scrolling.
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Shift or Ctrl scrolls the page. Shift is passed as Scroll's third argument, the same flag
    // ScrollPage derives from the Shift key. When the vertical wheel delta is zero the horizontal
    // one is used. A zero delta, or no view record, only accepts the event.
    if (mods & (Qt::ShiftModifier | Qt::ControlModifier)) {
        const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
        if (delta != 0 && ViewRecord() != nullptr) {
            (void)m_page.Scroll(delta > 0, false, (mods & Qt::ShiftModifier) != 0);
            Redraw(true);
        }
        event->accept();
        return;
    }
    CTextbmpView::wheelEvent(event);
}

// ---------------------------------------------------------------------------
// Helpers

namespace {

// The page's event of an object, or null (strict: no stand-in event).
CPlannerAppointment* EventOf(CPlannerObject* o) { return o != nullptr ? o->GetAppointment(true) : nullptr; }

// A day cell, also one that shows it has hidden events.
bool IsDayCell(const CPlannerObject* o)
{
    return o != nullptr &&
           (o->GetObjectType() == PLANNER_OBJECT_DAY || o->GetObjectType() == PLANNER_OBJECT_HIDDEN_EVENTS);
}

// Day cells and month labels carry a date; titles, margins, the key and
// weekday labels hold the empty one (30 Dec 1899).
bool HasDate(const CPlannerObject* o)
{
    return IsDayCell(o) || (o != nullptr && o->GetObjectType() == PLANNER_OBJECT_MONTH_LABEL);
}

// Days from b to a, by calendar date.
long DayDiff(const CPlannerTime& a, const CPlannerTime& b) { return a.DayNumber() - b.DayNumber(); }

// Plural(3, "week") gives "3 weeks". A count below 2 has no "s", and SpanText never passes zero.
std::string Plural(int n, const char* unit)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d %s%s", n, unit, n < 2 ? "" : "s");
    return buf;
}

// The 16 x 16 pictures the tooltips name by index: 0 event, 1 recurring,
// 2 reminder, 3 reminder dismissed. Written once into a folder of the
// process, since Qt's rich text loads pictures by path.
QString TipPicturePath(int index)
{
    // The folder and flag are function statics, so the pictures are drawn once per process and the
    // folder lasts until exit. The flag is set before drawing, so the pictures are not drawn again
    // on a later call. An invalid folder yields an empty path, which TranslateTipMarkup turns into
    // no picture.
    static QTemporaryDir folder;
    static bool written = false;
    if (!folder.isValid())
        return QString();
    if (!written) {
        written = true;
        const QColor colours[4] = {QColor(0, 128, 0), QColor(0, 0, 200), QColor(200, 0, 0), QColor(128, 128, 128)};
        for (int i = 0; i < 4; ++i) {
            QImage picture(16, 16, QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(colours[i], 2));
            p.setBrush(Qt::NoBrush);
            // Picture 1 is an open arc with a tick, pictures 2 and 3 share a filled shape in their
            // own colours, and picture 0 is a box with a top line.
            if (i == 1) {
                p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 300 * 16);
                p.drawLine(QPointF(12, 2), QPointF(13, 6));
            } else if (i >= 2) {
                p.setBrush(colours[i]);
                p.drawChord(QRectF(3, 2, 10, 12), 0, 180 * 16);
                p.drawRect(QRectF(3, 8, 10, 3));
                p.drawEllipse(QRectF(7, 12, 2, 2));
            } else {
                p.drawRect(QRectF(2, 3, 12, 11));
                p.drawLine(QPointF(2, 6), QPointF(14, 6));
            }
            p.end();
            (void)picture.save(folder.filePath(QStringLiteral("tip%1.png").arg(i)));
        }
    }
    return folder.filePath(QStringLiteral("tip%1.png").arg(index));
}

} // namespace

// The first day cell that contains the point, in the page's cell order, or null between cells and
// off the grid.
CDayObject* CTavoraView::DayUnder(CPagePoint point) const
{
    for (CDayObject* d : m_page.DayCells())
        if (d->HitTest(point.x, point.y, -1))
            return d;
    return nullptr;
}

CPlannerAppointment* CTavoraView::CurrentEvent() { return EventOf(m_pCurrentObject); }

bool CTavoraView::HasEventOrSelection()
{
    return CurrentEvent() != nullptr || m_page.GetSelected(0, false) != nullptr;
}

// m_fnDialog, when set, runs the dialog instead of exec. Callers only compare the result with
// QDialog::Accepted.
int CTavoraView::RunDialog(QDialog& dialog) { return m_fnDialog ? m_fnDialog(dialog) : dialog.exec(); }

void CTavoraView::StatusText(const QString& text)
{
    if (m_pFrame != nullptr)
        m_pFrame->SetStatusText(text);
}

// change works on the live planner and the clone is the history's earlier state, recorded as
// MODIFY. The page is rebound afterwards because the edit may replace the records it looks up.
void CTavoraView::ChangePlanner(const std::function<void(CPlannerProperties&)>& change)
{
    CPlannerProperties& planner = m_doc.GetPlanner();
    std::unique_ptr<CFileObject> before(planner.Clone());
    change(planner);
    m_doc.RecordChange(before.get(), &planner, CModificationHistoryObject::MODIFY);
    m_page.SetContext(&planner, &m_doc.GetData(), &m_iView);
    Redraw(true);
}

// The clone, the change and the modified mark happen under the events data's lock, and the history
// record is made after it is released. False, with nothing recorded, when no event is under the
// mouse.
bool CTavoraView::ChangeEvent(const std::function<void(CPlannerAppointment&)>& change)
{
    CPlannerAppointment* event = CurrentEvent();
    if (event == nullptr)
        return false;
    std::unique_ptr<CFileObject> before;
    {
        std::lock_guard<std::recursive_mutex> lock(m_doc.GetData().GetLock());
        before.reset(event->Clone());
        change(*event);
        event->SetModified();
    }
    m_doc.RecordChange(before.get(), event, CModificationHistoryObject::MODIFY);
    return true;
}

// ---------------------------------------------------------------------------
// Status panes

std::string CTavoraView::SpanText(const CPlannerTime& from, const CPlannerTime& to)
{
    // Splits the span from from to to into years, months, weeks and days, leaving out the zero
    // parts. From 31 Jan 2024 to 15 Mar 2024: 2 months less 1 because 15 < 31, gives 1 month. Its
    // anniversary is clamped to 29 Feb 2024, which leaves 15 days, that is 2 weeks 1 day, so the
    // text is "1 month 2 weeks 1 day".
    int y1 = from.GetYear(), m1 = from.GetMonth(), d1 = from.GetDay();
    const int y2 = to.GetYear(), m2 = to.GetMonth(), d2 = to.GetDay();
    int months = (y2 - y1) * 12 + (m2 - m1);
    if (d2 < d1)
        --months;
    // A to before from would give negative months, so they are clamped to zero.
    if (months < 0)
        months = 0;
    // The date months after from, its day kept within the month.
    int ym = y1 * 12 + (m1 - 1) + months;
    // Months are counted from year 0 so that adding months rolls years over. Month 11 of 2024
    // (December) plus 1 gives January 2025.
    const int yy = ym / 12, mm = ym % 12 + 1;
    const int dd = std::min(d1, CPlannerTime::LastDayOfMonth(yy, mm));
    const long rest = to.DayNumber() - CPlannerTime(yy, mm, dd, 0, 0, 0).DayNumber();
    const int years = months / 12;
    months %= 12;
    // rest is the days after the clamped anniversary, split into weeks and days.
    const int weeks = static_cast<int>(rest / 7), days = static_cast<int>(rest % 7);
    std::string text;
    auto add = [&](int n, const char* unit) {
        if (n <= 0)
            return;
        if (!text.empty())
            text += ' ';
        text += Plural(n, unit);
    };
    add(years, "year");
    add(months, "month");
    add(weeks, "week");
    add(days, "day");
    return text;
}

// Day difference zero gives "Today". A past date gives "<span> ago" and a future one "in <span>",
// each in its own colour, and a drag colours either one alike. A date 10 days ahead gives "in 1
// week 3 days".
QString CTavoraView::DatePaneText(const CPlannerTime& date, const CPlannerTime& today, bool dragging, QColor& colour)
{
    const long diff = DayDiff(date, today);
    if (diff == 0) {
        colour = Qt::black;
        return QStringLiteral("Today");
    }
    QString text;
    if (diff < 0) {
        text = QString::fromStdString(SpanText(date, today)) + QStringLiteral(" ago");
        colour = QColor(200, 0, 0);
    } else {
        text = QStringLiteral("in ") + QString::fromStdString(SpanText(today, date));
        colour = QColor(0, 0, 200);
    }
    if (dragging)
        colour = QColor(0, 100, 0);
    return text;
}

void CTavoraView::RefreshDatePane()
{
    if (m_pFrame == nullptr)
        return;
    // While a creation drag runs, the pane measures from its start day rather than from the day
    // under the mouse. With neither, pane 3 is cleared.
    CPlannerObject* start = m_page.GetDragStartDay();
    if (m_pCurrentDay == nullptr && start == nullptr) {
        m_pFrame->SetPaneText(3, QString(), QColor());
        return;
    }
    const CPlannerTime d = start != nullptr ? start->GetDate() : m_pCurrentDay->GetDate();
    CPlannerTime today = m_page.GetToday();
    // A page without a valid today falls back to the clock.
    if (!today.IsValid() || today.GetStatus() != CPlannerTime::valid)
        today = CPlannerTime::GetCurrentTime();
    QColor colour;
    const QString text = DatePaneText(d, today, start != nullptr, colour);
    m_pFrame->SetPaneText(3, text, colour);
}

// ---------------------------------------------------------------------------
// Repainting single objects over the cached page

void CTavoraView::RepaintObject(CPlannerObject* o)
{
    // The area to repaint takes in every segment of a block-mode object. It grows by 10 page
    // units, and by one more pixel after the mapping, so the selection frame and rounding are
    // covered.
    if (o == nullptr)
        return;
    CPageRect r = o->GetNormalRect(true);
    if (o->IsBlockMode())
        for (int i = 0; i < o->GetSegmentCount(); ++i) {
            const CPageRect s = o->GetSegment(i)->GetNormalRect(true);
            r = CPageRect(std::min(r.left, s.left), std::min(r.top, s.top), std::max(r.right, s.right),
                          std::max(r.bottom, s.bottom));
        }
    r = CPageRect(r.left - 10, r.top - 10, r.right + 10, r.bottom + 10);
    viewport()->update(PageToWindow(r).adjusted(-1, -1, 1, 1));
}

// Only four strips, each 6 pixels thick, along an outline drawn 5 units outside the object are
// invalidated. The outline is drawn over the cache, so the inside does not need to be drawn again.
void CTavoraView::RepaintOutline(CPlannerObject* o)
{
    if (o == nullptr)
        return;
    const CPageRect n = o->GetNormalRect(false);
    const QRect w = PageToWindow(CPageRect(n.left - 5, n.top - 5, n.right + 5, n.bottom + 5)).adjusted(-2, -2, 2, 2);
    const int t = 6;
    viewport()->update(QRect(w.left(), w.top(), w.width(), t));
    viewport()->update(QRect(w.left(), w.bottom() - t, w.width(), t + 1));
    viewport()->update(QRect(w.left(), w.top(), t, w.height()));
    viewport()->update(QRect(w.right() - t, w.top(), t + 1, w.height()));
}

void CTavoraView::paintEvent(QPaintEvent* event)
{
    // Only a paint that rebuilds a stale cache is timed.
    const bool stale = Cache().IsStale();
    if (stale)
        CWatchList::Instance().Start("CTavoraView::OnDraw()");
    CTextbmpView::paintEvent(event);
    if (stale) {
        CWatchList::Instance().Stop("CTavoraView::OnDraw()", true);
        // The page now shows where the last navigation command took it.
        if (!Cache().IsStale())
            m_bBusy = false;
    }
    // The feedback layer is left out while printing, during a resize countdown, when the window is
    // hidden behind a maximised one, or without a view record.
    if (IsPrinting() || ResizeCountdown() > 0 || IsHiddenBehindMaximised() || ViewRecord() == nullptr)
        return;
    QPainter painter(viewport());
    DrawFeedback(painter);
}

// Paints live state over the cached page: dragged objects, selection frames, the hover and
// drag-start outlines, and dragged frame objects. Nothing is painted while the cache is stale,
// because the objects would not match the picture.
void CTavoraView::DrawFeedback(QPainter& painter)
{
    const double s = PixelsPerUnit();
    if (s <= 0 || Cache().IsStale())
        return;
    // The window's mapping: page (x, y) lands on (s x + dx - scrollX, -s y + dy - scrollY).
    const QTransform m = PrepareMapping(true);
    // ox and oy are the page point at the window's top-left corner, in page units. dpi is s * 1440
    // / D: with s = 0.05 and D = 1 that is 72.
    const double ox = (horizontalScrollBar()->value() - m.dx()) / s;
    const double oy = (m.dy() - verticalScrollBar()->value()) / s;
    const int D = GetDivisor();
    const double dpi = s * 1440.0 / D;
    CQtPlannerDC dc(painter, CPagePoint {static_cast<int>(std::lround(ox)), static_cast<int>(std::lround(oy))}, D, dpi,
                    dpi);
    auto dragged = [&](const CTypedPtrArray<CPlannerObject>& list) {
        for (CPlannerObject* o : list) {
            // A block counts as dragged when any of its segments is. Then every segment is drawn,
            // not only the moving ones.
            bool dragging = o->IsDragging();
            if (o->IsBlockMode())
                for (int i = 0; i < o->GetSegmentCount() && !dragging; ++i)
                    dragging = o->GetSegment(i)->IsDragging();
            if (!dragging)
                continue;

            if (o->IsBlockMode())
                for (int i = 0; i < o->GetSegmentCount(); ++i)
                    o->GetSegment(i)->Draw(dc, -1);
            else
                o->Draw(dc, -1);
            o->DrawSelection(dc);
        }
    };
    dragged(m_page.m_Labels);
    dragged(m_page.m_Blocks);
    dragged(m_page.m_DayEvents);
    // Selected events carry their frames on top of the cached page too.
    for (int n = 0;; ++n) {
        CPlannerObject* o = m_page.GetSelected(n, false);
        if (o == nullptr)
            break;
        if (!o->IsDragging())
            o->DrawSelection(dc);
    }
    // The context's queued drawing is flushed before the painter is used directly for the
    // outlines, so the outlines land on top.
    dc.Flush();
    auto outline = [&](CPlannerObject* o, const QColor& colour) {
        if (o == nullptr)
            return;
        const CPageRect n = o->GetNormalRect(false);
        const QRect r = PageToWindow(n);
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
    };
    outline(m_page.GetHoverObject(), QColor(200, 0, 0));
    outline(m_page.GetDragStartDay(), QColor(0, 0, 200));
    for (CPlannerObject* o : m_page.m_Frame)
        if (o->IsDragging())
            o->Draw(dc, -1);
}

// ---------------------------------------------------------------------------
// Mouse

void CTavoraView::Hover(CPagePoint point, bool buttonDown)
{
    // An unchanged hover only ends a creation drag when the button is up, for example on a release
    // off the page.
    CPlannerObject* h = m_page.HitTest(point, false, true);
    CPlannerObject* old = m_page.GetHoverObject();
    if (h == old) {
        // A button let go where the hover stays the same (off the page)
        // still ends the drag-start mark.
        if (!buttonDown && m_page.GetDragStartDay() != nullptr) {
            RepaintOutline(m_page.GetDragStartDay());
            m_page.SetDragStartDay(nullptr);
            RefreshDatePane();
        }
        return;
    }
    RefreshDatePane();
    RepaintOutline(old);
    if (h != nullptr) {
        // Only a day the drag left can start it: other objects have no date.
        if (h->GetObjectType() == PLANNER_OBJECT_DAY && buttonDown && m_page.GetSelected(0, false) == nullptr &&
            m_page.GetDragStartDay() == nullptr && IsDayCell(old))
            m_page.SetDragStartDay(old);
        RepaintOutline(h);
        const int type = h->GetObjectType();
        // Corners, empty areas and events are hit but not kept as the hover object, so they get no
        // red outline and cannot end a creation drag.
        if (type == PLANNER_OBJECT_CORNER || type == PLANNER_OBJECT_NONE || type == PLANNER_OBJECT_EVENT)
            h = nullptr;
    }
    m_page.SetHoverObject(h);
    if (!buttonDown && m_page.GetDragStartDay() != nullptr) {
        RepaintOutline(m_page.GetDragStartDay());
        m_page.SetDragStartDay(nullptr);
    }
}

void CTavoraView::LeftDown(CPagePoint point)
{
    // The hover is refreshed with the button treated as up, so a creation-drag start from an
    // earlier gesture ends here. A press outside every day cell changes no selection.
    Hover(point, false);
    m_bLeftDown = true;
    m_bMoved = false;
    CDayObject* d = DayUnder(point);
    if (d == nullptr)
        return;
    // The first selected object keeps its selection when the press lands on it, so a multi-day
    // event can be grabbed on any of its days. Otherwise the object under the point is grabbed.
    CPlannerObject* selected = m_page.GetSelected(0, false);
    if (selected != nullptr && !selected->HitTest(point.x, point.y, -1))
        selected = nullptr;
    for (int n = 0;; ++n) {
        CPlannerObject* o = m_page.GetSelected(n, true);
        if (o == nullptr)
            break;
        RepaintObject(o);
    }
    m_page.ClearSelection();
    m_page.StackBlocks(m_page.m_Blocks);
    CPlannerObject* grab = selected != nullptr ? selected : m_page.HitTest(point, true, false);
    if (grab == nullptr)
        return;
    grab->SetSelected(!grab->IsSelected(false));
    RepaintObject(grab);
    // The part hit sets the drag mode: 0 moves the whole object, 1 its start and 2 its end, as
    // DragStep applies them.
    const int mode = grab->GetLastHitPart();
    grab->SetDragMode(mode);
    CPlannerObject* anchorDay = d;
    // For a whole move, the offset keeps the grabbed day's distance to the object's start. An
    // event starting on the 10th, grabbed on the 12th, has offset -2, so dropping on the 20th
    // starts it on the 18th. Edge drags anchor on the cell of the edge's date.
    if (mode == 0) {
        m_lDragDayOffset = DayDiff(grab->GetDate(), d->GetDate());
    } else {
        m_lDragDayOffset = 0;
        if (CDayObject* edge = m_page.CellOf(mode == 1 ? grab->GetDate() : grab->GetEndDate()))
            anchorDay = edge;
    }
    // Block objects keep their anchor relative to the anchor cell's top-left corner, other objects
    // in page coordinates.
    if (grab->IsBlockMode()) {
        const CPageRect r = anchorDay->GetRect(false);
        grab->SetDragAnchor(point.x - r.left, point.y - r.top);
        grab->SetDragPoint(point.x - r.left, point.y - r.top);
    } else {
        grab->SetDragAnchor(point.x, point.y);
        grab->SetDragPoint(point.x, point.y);
    }
    RepaintObject(grab);
    // The dragged event is cloned under the data lock, so LeftUp can tell whether the drag changed
    // it and record the old values.
    m_pDragged = EventOf(grab);
    if (m_pDragged != nullptr) {
        std::lock_guard<std::recursive_mutex> lock(m_doc.GetData().GetLock());
        m_pBeforeDrag.reset(static_cast<CPlannerAppointment*>(m_pDragged->Clone()));
    } else {
        m_pBeforeDrag.reset();
    }
}

void CTavoraView::DragStep(CPagePoint point, bool finishing)
{
    // Moves outside the grid are ignored. A release there ends every drag in place and marks the
    // events modified so the next save writes them.
    if (!m_page.Regions().grid.Normalized().Contains(point.x, point.y)) {
        if (!finishing)
            return;
        // Let go outside the grid: the events stay where the last step put
        // them, and the drag still ends.
        for (int n = 0;; ++n) {
            CPlannerObject* o = m_page.GetSelected(n, false);
            if (o == nullptr)
                break;
            if (!o->IsDragging())
                continue;
            o->SetDragging(false);
            o->ResetDrag();
            if (CPlannerAppointment* a = EventOf(o))
                a->SetModified();
        }
        if (m_bMoved)
            m_doc.UpdateAllViews(doc::HINT_REDRAW);
        return;
    }
    // Bars measure their text to size their segments again: with the
    // screen's resolution, as the page was built.
    const double s = PixelsPerUnit();
    QImage scratch(1, 1, QImage::Format_ARGB32);
    QPainter scratchPainter(&scratch);
    const double dpi = s > 0 ? s * 1440.0 / GetDivisor() : 96.0;
    CQtPlannerDC measure(scratchPainter, CPagePoint {0, 0}, GetDivisor(), dpi, dpi);
    struct Lend
    {
        CPlannerPage& page;
        ~Lend() { page.AttachDC(nullptr); }
    } lend {m_page};
    m_page.AttachDC(&measure);
    for (int n = 0;; ++n) {
        CPlannerObject* o = m_page.GetSelected(n, false);
        if (o == nullptr)
            break;
        if (!o->IsMovable())
            continue;
        RepaintObject(o);
        CDayObject* day = m_page.FindDayAt(point);
        if (day == nullptr)
            continue;
        // The offset is the grabbed object's date less the day first
        // pressed on, so the object keeps that distance from the mouse.
        const CPlannerTime date = day->GetDate() + CPlannerTimeSpan(static_cast<double>(m_lDragDayOffset));
        if (date.GetStatus() != CPlannerTime::valid) {
            TvAssertFailed("tDay.GetStatus() == CPlannerTime::valid", __FILE__, __LINE__);
            continue;
        }
        if (o->IsBlockMode() && m_pFrame != nullptr)
            m_pFrame->SetPaneText(2, QString::fromStdString(day->GetName()), QColor());
        m_bMoved = true;
        {
            std::lock_guard<std::recursive_mutex> lock(m_doc.GetData().GetLock());
            switch (o->GetDragMode()) {
            // Dragging a start edge past the end turns into an end drag, and the reverse. With an
            // event from the 3rd to the 5th, dragging its start onto the 7th sets mode 2 and moves
            // the end to the 7th. Combine keeps each edge's time of day.
            case 0:
                o->MoveWhole(date);
                break;
            case 1:
                if (date.DayNumber() <= o->GetEndDate().DayNumber()) {
                    o->MoveStart(CPlannerTime::Combine(date, o->GetDate()));
                } else {
                    o->SetDragMode(2);
                    o->MoveEnd(CPlannerTime::Combine(date, o->GetEndDate()));
                }
                break;
            case 2:
                if (date.DayNumber() >= o->GetDate().DayNumber()) {
                    o->MoveEnd(CPlannerTime::Combine(date, o->GetEndDate()));
                } else {
                    o->SetDragMode(1);
                    o->MoveStart(CPlannerTime::Combine(date, o->GetDate()));
                }
                break;
            default:
                break;
            }
            o->Prepare();
            // The selection follows the event to its new date.
            if (auto* base = dynamic_cast<CDayAppointmentBase*>(o))
                base->SetSelectedDate(base->GetStart());
            o->SetSelected(true);
        }
        // During the drag the object stays marked dragging for the feedback layer. On the final
        // step the mark and the drag state are cleared and the event is marked modified.
        if (!finishing) {
            o->SetDragging(true);
            if (o->IsBlockMode()) {
                const CPageRect r = day->GetRect(false);
                o->SetDragPoint(point.x - r.left, point.y - r.top);
            } else {
                o->SetDragPoint(point.x, point.y);
            }
        } else {
            o->SetDragging(false);
            o->ResetDrag();
            if (CPlannerAppointment* a = EventOf(o))
                a->SetModified();
        }
        RepaintObject(o);
    }
    // Other views are told only after the final step, and only when something moved.
    if (finishing && m_bMoved)
        m_doc.UpdateAllViews(doc::HINT_REDRAW);
}

// A creation drag needs a start day and a different hover object. NewEvent takes its start date
// from the hover and its end from the start day.
bool CTavoraView::CheckDragCreation()
{
    CPlannerObject* hover = m_page.GetHoverObject();
    CPlannerObject* start = m_page.GetDragStartDay();
    if (hover == nullptr || start == nullptr || hover == start)
        return false;
    NewEvent();
    return true;
}

void CTavoraView::LeftUp(const QPoint& windowPoint, CPagePoint point, qint64 time, Qt::KeyboardModifiers modifiers)
{
    // Double clicks are detected from the time between left releases, with m_fnClock able to
    // supply that time. The first release has no previous one, because of the previous >= 0 test.
    const qint64 previous = m_lLastLeftUp;
    m_lLastLeftUp = time;
    if (previous >= 0 && time - previous < kDoubleClickMs) {
        DoubleClickAt(windowPoint, modifiers);
        m_bLeftDown = false;
        // An editor that changed the planner left the page to be rebuilt.
        if (PageIsCurrent())
            Hover(WindowToPage(windowPoint), false);
        return;
    }
    CPlannerObject* selected = m_page.GetSelected(0, false);
    CPlannerAppointment* event = EventOf(selected);
    // The drag is recorded only when something moved, the selected event is the one snapshotted in
    // LeftDown, and its values differ from the snapshot. A click without a change adds no history
    // step.
    if (m_bMoved && event != nullptr && m_pBeforeDrag && event == m_pDragged &&
        event->CompareValues(m_pBeforeDrag.get()) != 0)
        m_doc.RecordChange(m_pBeforeDrag.get(), event, CModificationHistoryObject::MODIFY);
    m_bLeftDown = false;
    CheckDragCreation();
    if (PageIsCurrent()) {
        Hover(point, false);
        DragStep(point, true);
    }
    // The snapshot and the dragged pointer last one gesture only.
    m_pBeforeDrag.reset();
    m_pDragged = nullptr;
}

bool CTavoraView::PageIsCurrent() const { return !Cache().IsStale() && ViewRecord() != nullptr; }

void CTavoraView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // While the page is being rebuilt the objects under the mouse are not valid, so presses are
    // ignored.
    if (!PageIsCurrent())
        return;
    const CPagePoint point = WindowToPage(event->position().toPoint());
    m_iIdleTicks = 0;
    if (event->button() == Qt::LeftButton) {
        LeftDown(point);
    } else if (event->button() == Qt::RightButton) {
        // The first Hover ends any creation-drag start left from before. The second, with the
        // button down, lets a right drag start one. The context menu is not yet due.
        Hover(point, false);
        m_bRightDown = true;
        m_bMenuDue = false;
        Hover(point, true);
    }
    event->accept();
}

// Qt sends a double-click event in place of the second press. Treating it as a press keeps press
// and release in pairs, and LeftUp detects the double click.
void CTavoraView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Double clicks are told by the time between button releases.
    mousePressEvent(event);
}

void CTavoraView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!PageIsCurrent())
        return;
    const CPagePoint point = WindowToPage(event->position().toPoint());
    // The day and object under the mouse are kept current for commands, paste, tooltips and the
    // panes.
    m_pCurrentDay = DayUnder(point);
    m_iIdleTicks = 0;
    m_pCurrentObject = m_page.HitTest(point, true, true);
    const Qt::MouseButtons buttons = event->buttons();
    Hover(point, (buttons & (Qt::LeftButton | Qt::RightButton)) != 0);
    if (buttons & Qt::LeftButton) {
        DragStep(point, false);
    } else {
        if (m_pFrame != nullptr)
            m_pFrame->SetPaneText(2, m_pCurrentDay != nullptr ? QString::fromStdString(m_pCurrentDay->GetName()) : QString(),
                                  QColor());
        RefreshDatePane();
    }
    event->accept();
}

void CTavoraView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!PageIsCurrent()) {
        // The page is being rebuilt: the press it answers is gone with it.
        m_bLeftDown = m_bRightDown = m_bMenuDue = false;
        m_pBeforeDrag.reset();
        m_pDragged = nullptr;
        return;
    }
    const QPoint at = event->position().toPoint();
    const CPagePoint point = WindowToPage(at);
    if (event->button() == Qt::LeftButton) {
        const qint64 time = m_fnClock ? m_fnClock(*event) : static_cast<qint64>(event->timestamp());
        LeftUp(at, point, time, event->modifiers());
    } else if (event->button() == Qt::RightButton) {
        // A right drag that created an event suppresses the context menu that Qt asked for on the
        // press.
        const bool created = CheckDragCreation();
        m_bRightDown = false;
        const bool menu = m_bMenuDue && !created;
        m_bMenuDue = false;
        if (PageIsCurrent()) {
            Hover(point, false);
            if (menu)
                RunContextMenu(event->globalPosition().toPoint());
        }
    }
    event->accept();
}

void CTavoraView::DoubleClickAt(const QPoint& windowPoint, Qt::KeyboardModifiers modifiers)
{
    const CPagePoint point = WindowToPage(windowPoint);
    m_pCurrentObject = m_page.HitTest(point, true, true);
    if (m_pCurrentObject == nullptr)
        return;
    // Dispatches on the kind of object double-clicked. Each case opens that object's editor or,
    // for a day, a new event.
    switch (m_pCurrentObject->GetObjectType()) {
    case PLANNER_OBJECT_EVENT:
        EditCurrentEvent();
        break;
    case PLANNER_OBJECT_HIDDEN_EVENTS:
        if (m_pCurrentDay == nullptr)
            m_pCurrentDay = DayUnder(point);
        DayList();
        break;
    case PLANNER_OBJECT_LOGO_LEFT:
        EditLogo(0);
        break;
    case PLANNER_OBJECT_LOGO_RIGHT:
        EditLogo(1);
        break;
    case PLANNER_OBJECT_TITLE_LEFT:
    case PLANNER_OBJECT_TITLE_CENTRE:
    case PLANNER_OBJECT_TITLE_RIGHT:
    case PLANNER_OBJECT_FOOTER_LEFT:
    case PLANNER_OBJECT_FOOTER_CENTRE:
    case PLANNER_OBJECT_FOOTER_RIGHT:
    case PLANNER_OBJECT_YEAR_LABEL:
        EditText(m_pCurrentObject->GetObjectType());
        break;
    case PLANNER_OBJECT_KEY_CAPTION:
        if (m_doc.EditPlannerProperties(4))
            m_doc.UpdateAllViews(doc::HINT_REDRAW);
        break;
    case PLANNER_OBJECT_KEY_ENTRY:
        Style();
        break;
    case PLANNER_OBJECT_DAY:
        m_pCurrentDay = m_pCurrentObject;
        NewEvent();
        break;
    case PLANNER_OBJECT_DAY_LABEL: {
        // Hiding a weekday changes the layout: recorded, saved and undoable.
        auto* label = static_cast<CDayLabel*>(m_pCurrentObject);
        CPlannerProperties& planner = m_doc.GetPlanner();
        std::unique_ptr<CFileObject> before(planner.Clone());
        m_page.ToggleDayHidden(label);
        m_doc.RecordChange(before.get(), &planner, CModificationHistoryObject::MODIFY);
        m_doc.UpdateAllViews(doc::HINT_REDRAW);
        break;
    }
    case PLANNER_OBJECT_MONTH_LABEL: {
        auto* label = static_cast<CMonthLabel*>(m_pCurrentObject);
        const CPlannerTime d = label->GetDate();
        // With Shift the clicked month becomes the page's last month. March 2025 on a 12-month
        // page: 2025*12 + 2 - 11 = 24291 gives April 2024, so the page runs from April 2024 to
        // March 2025.
        int y = d.GetYear(), m = d.GetMonth();
        if (modifiers & Qt::ShiftModifier) {
            int index = y * 12 + (m - 1) - (m_page.NumMonths() - 1);
            y = index / 12;
            m = index % 12 + 1;
        }
        m_page.SetFirstDay(CPlannerTime(y, m, 1, 0, 0, 0));
        Redraw(true);
        break;
    }
    case PLANNER_OBJECT_MARGIN:
        Margins();
        break;
    default:
        break;
    }
}

void CTavoraView::contextMenuEvent(QContextMenuEvent* event)
{
    // Keyboard or other menu requests run at once. A mouse request while the right button is down
    // only marks the menu due, and mouseReleaseEvent shows it unless the gesture created an event.
    event->accept();
    // On Linux Qt asks on the right press; the menu waits for the release, which
    // may instead end a right drag that creates an event.
    if (event->reason() == QContextMenuEvent::Mouse && m_bRightDown) {
        m_bMenuDue = true;
        return;
    }
    RunContextMenu(event->globalPos());
}

void CTavoraView::RunContextMenu(const QPoint& globalPos)
{
    // With nothing under the mouse the first selected object gets the menu, so a menu key acts on
    // the selection.
    if (m_pCurrentObject == nullptr)
        m_pCurrentObject = m_page.GetSelected(0, false);
    std::unique_ptr<QMenu> menu = MakeContextMenu();
    if (!menu)
        return;
    // The chosen action's commandId property goes through OnCommand, the same path the frame's
    // menus use. A missing id reads as 0 and is ignored.
    QAction* chosen = m_fnMenu ? m_fnMenu(*menu, globalPos) : menu->exec(globalPos);
    if (chosen != nullptr) {
        const int id = chosen->property("commandId").toInt();
        if (id != 0)
            (void)OnCommand(id);
    }
}

std::unique_ptr<QMenu> CTavoraView::MakeContextMenu()
{
    // Null when nothing is current or its type has no menu, so RunContextMenu shows nothing.
    if (m_pCurrentObject == nullptr)
        return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    auto add = [](QMenu* m, const QString& text, int id, const char* name) {
        QAction* a = m->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setProperty("commandId", id);
        a->setProperty("accessibleName", QString(text).remove(QLatin1Char('&')));
        a->setToolTip(QString(text).remove(QLatin1Char('&')));
        return a;
    };
    auto named = [](QMenu* m, const char* objectName, const QString& title) {
        m->setObjectName(QString::fromLatin1(objectName));
        m->setAccessibleName(title);
        m->setTitle(title);
    };
    const int type = m_pCurrentObject->GetObjectType();
    switch (type) {
    case PLANNER_OBJECT_EVENT:
    case PLANNER_OBJECT_DAY: {
        named(menu.get(), "appointmentMenu", QStringLiteral("Appointment"));
        CPlannerAppointment* event = CurrentEvent();
        // On a day with no event the event entries are shown disabled. New Event stays enabled.
        const bool has = event != nullptr;
        add(menu.get(), QStringLiteral("New Event"), viewcmd::NewEvent, "newEventAction");
        add(menu.get(), QStringLiteral("Edit"), viewcmd::EventEdit, "editAction")->setEnabled(has);
        add(menu.get(), QStringLiteral("Style"), viewcmd::Style, "styleAction")->setEnabled(has);
        // Present for its shortcut and state, not shown.
        QAction* remove = add(menu.get(), QStringLiteral("Delete"), viewcmd::EventDelete, "deleteAction");
        remove->setEnabled(has);
        remove->setVisible(false);
        menu->addSeparator();
        // A submenu of exclusive choices, the event's current value checked.
        struct Choice
        {
            const char* text;
            int id;
            int value;
            const char* name;
        };
        // Each submenu checks the entry whose value matches the event's. Without an event current
        // is -1 and nothing is checked.
        const auto choices = [&](const char* title, const char* menuName, std::initializer_list<Choice> list,
                                 int current) {
            QMenu* sub = menu->addMenu(QString::fromLatin1(title));
            named(sub, menuName, QString::fromLatin1(title));
            for (const Choice& c : list) {
                QAction* a = add(sub, QString::fromLatin1(c.text), c.id, c.name);
                a->setEnabled(has);
                a->setCheckable(true);
                a->setChecked(has && current == c.value);
            }
        };
        choices("Block Size", "blockSizeMenu",
                {{"Narrow", viewcmd::BlockNarrow, 0, "narrowAction"},
                 {"Full Width", viewcmd::BlockFullWidth, 1, "fullWidthAction"},
                 {"Double", viewcmd::BlockDouble, 2, "doubleAction"}},
                has ? event->m_BlockSize : -1);
        choices("Show As", "showAsMenu",
                {{"Text and Image", viewcmd::ShowTextAndImage, 0, "textAndImageAction"},
                 {"Image Only", viewcmd::ShowImageOnly, 1, "imageOnlyAction"},
                 {"Text Only", viewcmd::ShowTextOnly, 2, "textOnlyAction"}},
                has ? event->m_DisplayAs : -1);
        QMenu* categories = menu->addMenu(QStringLiteral("Categories"));
        named(categories, "categoriesMenu", QStringLiteral("Categories"));
        std::vector<std::string> names;
        m_doc.GetPlanner().GetMasterCategoryNames(names);
        // Only the first CategoryCount master categories get entries, because the command ids stop
        // there.
        for (size_t i = 0; i < names.size() && i < static_cast<size_t>(viewcmd::CategoryCount); ++i) {
            const QString text = QString::fromStdString(names[i]);
            QAction* a = add(categories, text, viewcmd::CategoryFirst + static_cast<int>(i), "categoryAction");
            a->setObjectName(QStringLiteral("category%1Action").arg(i));
            a->setEnabled(has);
            a->setCheckable(true);
            a->setChecked(has && event->FindCategory(names[i]) >= 0);
        }
        break;
    }
    case PLANNER_OBJECT_LOGO_LEFT:
    case PLANNER_OBJECT_LOGO_RIGHT:
        named(menu.get(), "logoMenu", QStringLiteral("Logo"));
        add(menu.get(), QStringLiteral("Edit"), viewcmd::LogoEdit, "editAction");
        add(menu.get(), QStringLiteral("Delete"), viewcmd::LogoDelete, "deleteAction");
        break;
    case PLANNER_OBJECT_TITLE_LEFT:
    case PLANNER_OBJECT_TITLE_CENTRE:
    case PLANNER_OBJECT_TITLE_RIGHT:
    case PLANNER_OBJECT_FOOTER_LEFT:
    case PLANNER_OBJECT_FOOTER_CENTRE:
    case PLANNER_OBJECT_FOOTER_RIGHT:
    case PLANNER_OBJECT_YEAR_LABEL:
        named(menu.get(), "textMenu", QStringLiteral("Text"));
        add(menu.get(), QStringLiteral("Edit"), viewcmd::TextEdit, "editAction");
        add(menu.get(), QStringLiteral("Style"), viewcmd::Style, "styleAction");
        break;
    case PLANNER_OBJECT_KEY_CAPTION:
    case PLANNER_OBJECT_KEY_ENTRY:
    case PLANNER_OBJECT_DAY_LABEL:
    case PLANNER_OBJECT_MONTH_LABEL:
        named(menu.get(), "styleMenu", QStringLiteral("Style"));
        add(menu.get(), QStringLiteral("Style"), viewcmd::StyleKey, "styleAction");
        break;
    case PLANNER_OBJECT_MARGIN:
        named(menu.get(), "marginsMenu", QStringLiteral("Margins"));
        add(menu.get(), QStringLiteral("Edit"), viewcmd::MarginsEdit, "editAction");
        break;
    default:
        return nullptr;
    }
    return menu;
}

void CTavoraView::keyPressEvent(QKeyEvent* event)
{
    // Delete with a modifier, or with nothing selected, goes to the base view.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier &&
        m_page.GetSelected(0, false) != nullptr) {
        (void)OnCommand(viewcmd::DeleteEvent);
        event->accept();
        return;
    }
    CTextbmpView::keyPressEvent(event);
}

void CTavoraView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_idleTimer.timerId()) {
        ++m_iIdleTicks;
        return;
    }
    if (event->timerId() == m_monitorTimer.timerId()) {
        MonitorTick();
        return;
    }
    CTextbmpView::timerEvent(event);
}

// MdbMonitor counts one-second ticks. With 5, MonitorDatabase runs every fifth second. A value of
// zero or less, or no variables table, turns monitoring off without advancing the count.
void CTavoraView::MonitorTick()
{
    CXSysVar* vars = m_doc.GetSysVar();
    const int every = vars != nullptr ? vars->GetInt("MdbMonitor") : 0;
    if (every <= 0)
        return;
    if (++m_iMonitorCount >= every) {
        m_iMonitorCount = 0;
        m_doc.MonitorDatabase();
    }
}

// ---------------------------------------------------------------------------
// Tooltips

std::string CTavoraView::TooltipMarkup()
{
    // No tooltip while a button is down, so none appears during a drag. An event over a day gets
    // that day's date as a heading and an edit hint below.
    if (m_bLeftDown || m_bRightDown || m_pCurrentObject == nullptr)
        return std::string();
    CPlannerObject* o = m_pCurrentObject;
    switch (o->GetObjectType()) {
    case PLANNER_OBJECT_EVENT:
        if (m_pCurrentDay == nullptr)
            return o->GetTipText();
        return "<b>" + m_pCurrentDay->GetDate().Format("%A %#d %B %Y") + "</b><br><hr color=green><br>" +
               o->GetTipText() +
               "<br><font color=black><center><b><small>[Double click to edit]</small><b></center></font>";
    case PLANNER_OBJECT_KEY_ENTRY:
        return CPlannerObject::TipHtml("Categories", "[Double click to edit]");
    case PLANNER_OBJECT_MONTH_LABEL:
        return CPlannerObject::TipHtml("Month", "[Double click to make start]");
    case PLANNER_OBJECT_MARGIN:
        return CPlannerObject::TipHtml("Margins", "[Double click to edit]");
    default:
        return o->GetTipText();
    }
}

// The tip markup is turned into Qt rich text: a coloured <hr> becomes a one-cell table with that
// background, and <ilst index=n> becomes the 16 x 16 picture n. <ilst index=2> becomes an <img> of
// tip2.png. Indexes outside 0 to 3, or a missing picture folder, drop the tag.
QString CTavoraView::TranslateTipMarkup(const std::string& markup)
{
    QString text = QString::fromStdString(markup);
    // A coloured rule: Qt's <hr> takes no colour, a one-cell table does.
    // The line breaks around the rule only space it: the table is a block.
    static const QRegularExpression hr(
        QStringLiteral("(?:<br>)?<hr\\s+color=\"?([#A-Za-z0-9]+)\"?\\s*>(?:<br>)?"),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(hr, QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" "
                                    "style=\"margin-top:3px; margin-bottom:3px;\"><tr>"
                                    "<td bgcolor=\"\\1\" style=\"font-size:1px;\">&nbsp;</td></tr></table>"));
    static const QRegularExpression ilst(QStringLiteral("<ilst\\s+index=\"?(\\d+)\"?\\s*/?>"),
                                         QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m;
    // Each pass matches from the start again. The replacement never matches the tag pattern, so
    // the loop ends once every tag is replaced.
    while ((m = ilst.match(text)).hasMatch()) {
        const int index = m.captured(1).toInt();
        const QString path = index >= 0 && index < 4 ? TipPicturePath(index) : QString();
        text.replace(m.capturedStart(), m.capturedLength(),
                     path.isEmpty() ? QString() : QStringLiteral("<img src=\"%1\" width=16 height=16>").arg(path));
    }
    return text;
}

QString CTavoraView::TooltipText()
{
    const std::string markup = TooltipMarkup();
    return markup.empty() ? QString() : TranslateTipMarkup(markup);
}

bool CTavoraView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // On a stale page the objects are not valid, so any tip is hidden.
        if (!PageIsCurrent()) {
            QToolTip::hideText();
            return true;
        }
        // Asked just before it shows, for the object now under the mouse.
        const CPagePoint point = WindowToPage(help->pos());
        m_pCurrentDay = DayUnder(point);
        m_pCurrentObject = m_page.HitTest(point, true, true);
        const QString text = TooltipText();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return CTextbmpView::viewportEvent(event);
}

// ---------------------------------------------------------------------------
// Event operations

void CTavoraView::NewEvent()
{
    // The start date is the hover's date when it carries one, else the day under the mouse, else
    // now. An end date is passed only for a creation drag, and it is the drag's start day.
    CPlannerObject* hover = m_page.GetHoverObject();
    CPlannerObject* start = m_page.GetDragStartDay();
    CPlannerTime from;
    if (HasDate(hover))
        from = hover->GetDate();
    else if (m_pCurrentDay != nullptr)
        from = m_pCurrentDay->GetDate();
    else
        from = CPlannerTime::GetCurrentTime();
    std::optional<CPlannerTime> to;
    if (start != nullptr)
        to = start->GetDate();
    m_pCurrentObject = nullptr;
    // The page may be rebuilt while the event sheet is open.
    m_page.SetHoverObject(nullptr);
    m_page.SetDragStartDay(nullptr);
    m_doc.NewEvent(from, to);
}

void CTavoraView::EditCurrentEvent()
{
    CPlannerAppointment* event = CurrentEvent();
    // No event under the mouse shows a warning and does nothing else.
    if (event == nullptr) {
        (void)prompt::CPromptService::Instance().Message(this, QStringLiteral("GetAppointment() - Failed"),
                                                         prompt::Buttons::Ok, prompt::Icon::Warning);
        return;
    }
    if (m_doc.EditEvent(event))
        m_doc.UpdateAllViews(doc::HINT_REDRAW);
}

CPlannerObject* CTavoraView::Copy()
{
    // The selection is preferred over the object under the mouse. The copied object is returned so
    // that Cut deletes the same one.
    CPlannerObject* o = m_page.GetSelected(0, false);
    if (o == nullptr)
        o = m_pCurrentObject;
    CPlannerAppointment* event = EventOf(o);
    if (event == nullptr)
        return nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_doc.GetData().GetLock());
        // The clipboard holds its own clone, taken under the data lock, so later edits to the
        // event do not change it.
        m_pClipboard.reset(static_cast<CPlannerAppointment*>(event->Clone()));
    }
    o->SetSelected(false);
    RepaintObject(o);
    m_bClipboardFull = true;
    StatusText(QStringLiteral("Appointment '%1' Copied").arg(QString::fromStdString(m_pClipboard->m_Subject)));
    return o;
}

void CTavoraView::Paste()
{
    if (m_pCurrentDay == nullptr || !m_bClipboardFull || !m_pClipboard)
        return;
    // The copy is moved to the day under the mouse, keeping the clipboard's time of day, and given
    // m_lID -1 instead of the original's id. Paste needs a day under the mouse and a full
    // clipboard.
    std::unique_ptr<CPlannerAppointment> event(static_cast<CPlannerAppointment*>(m_pClipboard->Clone()));
    const CPlannerTime target = CPlannerTime::Combine(m_pCurrentDay->GetDate(), m_pClipboard->m_dateStart);
    event->ShiftBy(event->m_dateStart - target);
    event->m_lID = -1;
    event->SetModified();
    StatusText(QStringLiteral("Appointment '%1' Pasted").arg(QString::fromStdString(event->m_Subject)));
    CPlannerData& data = m_doc.GetData();
    CPlannerAppointment* added = event.release();
    bool ok = false;
    {
        std::lock_guard<std::recursive_mutex> lock(data.GetLock());
        // The count check finds out whether AddEvent kept the event. When it did not, the event is
        // deleted here and nothing is recorded.
        const int before = data.EventCount();
        data.AddEvent(added);
        ok = data.EventCount() == before + 1;
        if (!ok)
            delete added;
    }
    if (!ok)
        return;
    // Recorded as ADD on the events data after the insert. Reminders are rebuilt afterwards so the
    // new event's reminder is counted.
    m_doc.RecordChange(added, &data, CModificationHistoryObject::ADD);
    {
        std::lock_guard<std::recursive_mutex> lock(data.GetLock());
        data.RebuildReminders();
    }
    m_doc.UpdateAllViews(doc::HINT_REDRAW);
}

void CTavoraView::Delete()
{
    if (m_pCurrentObject == nullptr) {
        TvAssertFailed("m_pCurrentObject", __FILE__, __LINE__);
        return;
    }
    // The selection is cleared first, so the deleted object leaves no frame behind.
    m_page.ClearSelection();
    CPlannerAppointment* event = CurrentEvent();
    if (event == nullptr)
        return;
    // No reload from the database while the question is open.
    struct Busy
    {
        CTavoraDoc& doc;
        int previous;
        ~Busy() { (void)doc.ExchangeBusy(previous); }
    } busy {m_doc, m_doc.ExchangeBusy(1)};
    // The question uses the short text when the subject is empty.
    const std::string name = event->m_Subject.empty() ? event->m_ShortText : event->m_Subject;
    const QString question = QStringLiteral("Delete '%1' - Are you sure?").arg(QString::fromStdString(name));
    if (prompt::CPromptService::Instance().Message(this, question, prompt::Buttons::YesNo, prompt::Icon::Question) !=
        prompt::Answer::Yes)
        return;
    CPlannerData& data = m_doc.GetData();
    // The removal is recorded while the event still exists, before DeleteEvent takes it out.
    m_doc.RecordChange(event, &data, CModificationHistoryObject::REMOVE);
    bool bResult = false;
    {
        std::lock_guard<std::recursive_mutex> lock(data.GetLock());
        bResult = data.DeleteEvent(event);
    }
    TV_ASSERT(bResult);
    m_pCurrentObject = nullptr;
    StatusText(QStringLiteral("Appointment '%1' deleted").arg(QString::fromStdString(name)));
    m_doc.UpdateAllViews(doc::HINT_REDRAW);
}

void CTavoraView::SetBlockSize(int size)
{
    // The chosen size is also remembered as the last block size, but only when an event was
    // changed.
    if (ChangeEvent([size](CPlannerAppointment& e) { e.m_BlockSize = size; })) {
        CPlannerAppointment::SetLastBlockSize(size);
        m_doc.UpdateAllViews(doc::HINT_REDRAW);
    }
}

void CTavoraView::SetDisplayAs(int mode)
{
    if (ChangeEvent([mode](CPlannerAppointment& e) { e.m_DisplayAs = mode; }))
        m_doc.UpdateAllViews(doc::HINT_REDRAW);
}

void CTavoraView::ToggleCategory(int index)
{
    // An index with no master category gives an empty name and does nothing. Otherwise the
    // category is removed from the event when present and added when absent, as one history step.
    const std::string name = m_doc.GetPlanner().MasterCategoryName(index);
    if (name.empty())
        return;
    const bool changed = ChangeEvent([&name](CPlannerAppointment& e) {
        const int at = e.FindCategory(name);
        if (at >= 0)
            e.m_CategoryList.erase(e.m_CategoryList.begin() + at);
        else
            (void)e.AddCategory(name);
    });
    if (changed)
        m_doc.UpdateAllViews(doc::HINT_REDRAW);
}

// ---------------------------------------------------------------------------
// Editors

void CTavoraView::DayList()
{
    // The day list works only on a day cell.
    if (m_pCurrentDay == nullptr || m_pCurrentDay->GetObjectType() != PLANNER_OBJECT_DAY) {
        TvAssertFailed("m_pCurrentDay->GetObjectType() == PLANNER_OBJECT_DAY", __FILE__, __LINE__);
        return;
    }
    CPlannerProperties& planner = m_doc.GetPlanner();
    CPlannerData& data = m_doc.GetData();
    const CPlannerTime day = m_pCurrentDay->GetDate();
    const std::vector<CPlannerAppointment*> events = static_cast<CDayObject*>(m_pCurrentDay)->m_Events;
    // The dialog shows the events in this window's view, not the last one stored.
    (void)planner.SetCurrentView(m_iView);
    CDlgPriorities dialog(planner, data, day, events, this);
    (void)RunDialog(dialog);
    // Only a change the user made marks the planner changed; unset
    // priorities are numbered with it (moves and Sort number every row).
    if (!dialog.Changed())
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(data.GetLock());
        (void)priorities::NumberUnsetPriorities(dialog.Events());
    }
    // The priority list is marked modified rather than recorded, so it is saved but cannot be
    // undone.
    m_doc.GetHistory().SetModifiedMark();
    m_doc.UpdateAllViews(doc::HINT_REDRAW);
}

void CTavoraView::Style()
{
    if (m_pCurrentObject == nullptr) {
        TvAssertFailed("m_pCurrentObject", __FILE__, __LINE__);
        return;
    }
    // A key entry uses its category style. Other objects use their own style index. An index above
    // 16 opens the style page for category index - 17: 20 gives category 3, while 5 gives style 5.
    int style = -1;
    if (m_pCurrentObject->GetObjectType() == PLANNER_OBJECT_KEY_ENTRY)
        style = static_cast<CKeyLabel*>(m_pCurrentObject)->m_iCategoryStyle;
    else
        style = m_pCurrentObject->GetStyleIndex(false);
    const bool category = style > 16;
    const int index = category ? style - 17 : style;
    if (m_doc.EditPlannerProperties(2, category ? 1 : 0, index))
        m_doc.UpdateAllViews(doc::HINT_REDRAW);
}

// Needs a view record and a variables table. side 0 is the left logo and any other value the
// right. The view number is read before ChangePlanner, and the change looks the view up on the
// live planner.
void CTavoraView::EditLogo(int side)
{
    CPlannerSet* view = ViewRecord();
    CXSysVar* vars = m_doc.GetSysVar();
    if (view == nullptr || vars == nullptr)
        return;
    CDlgLogo dialog(side == 0 ? QStringLiteral("Left") : QStringLiteral("Right"), view->GetLogoHeight(side),
                    QString::fromStdString(view->GetLogoPath(side)), *vars, this);
    if (RunDialog(dialog) != QDialog::Accepted)
        return;
    const float height = static_cast<float>(dialog.Height());
    const std::string path = dialog.ImagePath().toStdString();
    const int number = m_iView;
    ChangePlanner([&](CPlannerProperties& planner) {
        CPlannerSet* v = planner.GetView(number);
        v->SetLogoHeight(side, height);
        v->SetLogo(side, path);
    });
}

// The logo path is set empty through ChangePlanner, so the deletion is recorded and can be undone.
void CTavoraView::DeleteLogo(int side)
{
    if (ViewRecord() == nullptr)
        return;
    const int number = m_iView;
    ChangePlanner([&](CPlannerProperties& planner) { planner.GetView(number)->SetLogo(side, std::string()); });
}

// type is the page object's type, which the view uses to pick the text item. OnViewCommand passes
// TEXT_TITLE_LEFT or TEXT_FOOTER_LEFT plus an offset instead.
void CTavoraView::EditText(int type)
{
    CPlannerSet* view = ViewRecord();
    if (view == nullptr)
        return;
    CDlgEditText dialog(QString::fromStdString(CPlannerSet::TextItemName(type)),
                        QString::fromStdString(view->GetText(type)), this);
    if (RunDialog(dialog) != QDialog::Accepted)
        return;
    const std::string text = dialog.Text().toStdString();
    const int number = m_iView;
    ChangePlanner([&](CPlannerProperties& planner) { planner.GetView(number)->SetText(type, text); });
}

void CTavoraView::Margins()
{
    CPlannerLayout* layout = Layout();
    if (layout == nullptr)
        return;
    CDlgMargins dialog(layout->m_nMarginLeft, layout->m_nMarginTop, layout->m_nMarginRight, layout->m_nMarginBottom,
                       this);
    if (RunDialog(dialog) != QDialog::Accepted)
        return;
    const int l = dialog.Left(), t = dialog.Top(), r = dialog.Right(), b = dialog.Bottom();
    // The change sets the margins on the layout looked up again on the live planner. PageSetup
    // afterwards makes the page use them.
    ChangePlanner([&](CPlannerProperties&) {
        CPlannerLayout* live = Layout();
        live->m_nMarginLeft = l;
        live->m_nMarginTop = t;
        live->m_nMarginRight = r;
        live->m_nMarginBottom = b;
        live->SetModified();
    });
    PageSetup();
}

// ---------------------------------------------------------------------------
// Navigation, text size, themes and quick views

void CTavoraView::OnFirstDayChanged()
{
    // The frame is told through a posted command, so it handles the change after this one returns.
    if (m_pFrame != nullptr)
        m_pFrame->PostCommand(viewcmd::StartDateChanged);
    Redraw(true);
}

// While an earlier move is not yet drawn, more moves are refused, so repeated clicks cannot run
// ahead of the screen.
void CTavoraView::ScrollPage(bool forward, bool wholePage)
{
    if (m_bBusy || ViewRecord() == nullptr)
        return;
    m_bBusy = true;
    // Held while a button, menu entry or key is used: months, not weeks.
    (void)m_page.Scroll(forward, wholePage, (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
    OnFirstDayChanged();
}

void CTavoraView::GoToday()
{
    if (m_bBusy || ViewRecord() == nullptr)
        return;
    m_bBusy = true;
    m_page.SetFirstDay(CPlannerTime::GetCurrentTime());
    OnFirstDayChanged();
}

// The scale moves in tenths between 0.5 and 1.5, and step 0 resets it to 1.0. A stored 1.04 rounds
// to 10 tenths: a step up gives 1.1, and a reset writes exactly 1.0. Nothing is recorded when the
// rounded value already equals the stored one.
void CTavoraView::ChangeTextSize(int step)
{
    CPlannerSet* view = ViewRecord();
    if (view == nullptr)
        return;
    // In whole tenths, so five steps down from 1.0 land on 0.5 exactly.
    const int tenths = static_cast<int>(std::lround(view->m_fFontScale * 10.0));
    int next = tenths;
    if (step > 0 && tenths < 15)
        next = tenths + 1;
    else if (step < 0 && tenths > 5)
        next = tenths - 1;
    else if (step == 0)
        next = 10;
    if (next == tenths && static_cast<float>(next) / 10.0f == view->m_fFontScale)
        return;
    const int number = m_iView;
    ChangePlanner([&](CPlannerProperties& planner) {
        CPlannerSet* v = planner.GetView(number);
        v->m_fFontScale = static_cast<float>(next) / 10.0f;
        v->SetViewModified(true);
        v->SetModified();
    });
}

void CTavoraView::SwitchTheme(int index)
{
    CPlannerSet* view = ViewRecord();
    CPlannerProperties& planner = m_doc.GetPlanner();
    // An index out of range, or the view's current theme, does nothing, so no empty history step
    // is recorded.
    if (view == nullptr || index < 0 || index >= planner.m_ThemeList.GetSize() || index == view->FindThemeIndex())
        return;
    const std::string name = planner.m_ThemeList.GetAt(index)->m_sName;
    const int number = m_iView;
    ChangePlanner([&](CPlannerProperties& p) { (void)p.GetView(number)->SetTheme(name); });
}

void CTavoraView::SwitchLayout(int index)
{
    CPlannerSet* view = ViewRecord();
    CPlannerProperties& planner = m_doc.GetPlanner();
    if (view == nullptr || index < 0 || index >= planner.GetLayoutCount() ||
        index == CPlannerTemplate::FindIndex(planner.m_LayoutList, view->GetLayout()))
        return;
    const std::string name = planner.m_LayoutList.GetAt(index)->m_sName;
    const int number = m_iView;
    ChangePlanner([&](CPlannerProperties& p) { (void)p.GetView(number)->SetLayout(name); });
    // A layout can change the orientation and margins, so the page is set up again at once, as for
    // a redraw hint.
    OnUpdate(doc::HINT_REDRAW, nullptr);
}

void CTavoraView::SwitchLayerSet(int index)
{
    CPlannerSet* view = ViewRecord();
    CPlannerProperties& planner = m_doc.GetPlanner();
    if (view == nullptr || index < 0 || index >= planner.GetLayerSetCount() ||
        index == planner.FindLayerSet(view->GetLayerSet()))
        return;
    // Any quick view is turned off before the layer set changes.
    QuickView(viewcmd::QuickOff);
    const std::string name = planner.GetLayerSetName(index);
    const int number = m_iView;
    ChangePlanner([&](CPlannerProperties& p) { (void)p.GetView(number)->SetLayerSet(name); });
    RefreshLayerPane();
}

void CTavoraView::NextTheme()
{
    CPlannerSet* view = ViewRecord();
    const int count = m_doc.GetPlanner().m_ThemeList.GetSize();
    if (view == nullptr || count == 0)
        return;
    // Themes are taken in list order and wrap around. With one theme, next equals the current one
    // and nothing changes. A view whose theme is not found gets theme 0.
    const int next = (view->FindThemeIndex() + 1) % count;
    if (next == view->FindThemeIndex())
        return;
    SwitchTheme(next);
}

void CTavoraView::QuickView(int id)
{
    CPlannerSet* view = ViewRecord();
    if (view == nullptr)
        return;
    CPlannerProfile* layers = LayerSet();
    switch (id) {
    case viewcmd::AllLayers:
        // Showing all layers clears the category, and so does turning on the no-categories filter.
        // Choosing a category clears that filter.
        if (layers != nullptr) {
            layers->m_bShowAll = !layers->m_bShowAll;
            if (layers->m_bShowAll)
                view->m_sQuickViewCategory.clear();
        }
        break;
    case viewcmd::QuickReminders:
        view->m_bRemindersFilter = !view->m_bRemindersFilter;
        break;
    case viewcmd::QuickRecurring:
        view->m_bRecurringFilter = !view->m_bRecurringFilter;
        break;
    case viewcmd::QuickNoCategories:
        view->m_bNoCategoriesFilter = !view->m_bNoCategoriesFilter;
        if (view->m_bNoCategoriesFilter)
            view->m_sQuickViewCategory.clear();
        break;
    case viewcmd::QuickHidden:
        view->m_bHiddenFilter = !view->m_bHiddenFilter;
        break;
    case viewcmd::QuickOff:
        if (layers != nullptr)
            layers->m_bShowAll = false;
        view->ClearQuickView();
        m_iQuickViewCategory = -1;
        break;
    default: {
        // A position inside the id range but past the existing categories sets an empty category
        // name.
        const int position = id - viewcmd::QuickCategoryFirst;
        if (position < 0 || position >= viewcmd::QuickCategoryCount)
            return;
        const std::vector<std::string> names = QuickViewCategories(m_doc.GetPlanner());
        m_iQuickViewCategory = position;
        view->m_sQuickViewCategory = position < static_cast<int>(names.size()) ? names[static_cast<size_t>(position)]
                                                                                : std::string();
        view->m_bNoCategoriesFilter = false;
        break;
    }
    }
    RefreshLayerPane();
    Redraw(true);
}

std::vector<std::string> CTavoraView::QuickViewCategories(const CPlannerProperties& planner)
{
    std::vector<std::string> names;
    // Null entries and the "<None>" category, matched without case, are left out wherever they
    // are. A position in this list matches the offset from QuickCategoryFirst.
    for (int i = 0; i < planner.m_MasterCategories.GetSize(); ++i) {
        const std::string name = planner.MasterCategoryName(i);
        // "<None>" is not first when a name sorts before it ("2026 Goals").
        if (planner.m_MasterCategories.GetAt(i) != nullptr && !EqualsNoCase(name, kNoCategoryName))
            names.push_back(name);
    }
    return names;
}

// ---------------------------------------------------------------------------
// Commands

bool CTavoraView::OnViewCommand(int id)
{
    using namespace viewcmd;
    // The ranged ids come first: themes, layouts, layer sets, event categories and quick-view
    // categories each map to a position.
    if (id >= ThemeFirst && id < ThemeFirst + ThemeCount) {
        SwitchTheme(id - ThemeFirst);
        return true;
    }
    if (id >= LayoutFirst && id < LayoutFirst + LayoutCount) {
        SwitchLayout(id - LayoutFirst);
        return true;
    }
    if (id >= LayerSetFirst && id < LayerSetFirst + LayerSetCount) {
        SwitchLayerSet(id - LayerSetFirst);
        return true;
    }
    if (id >= CategoryFirst && id < CategoryFirst + CategoryCount) {
        ToggleCategory(id - CategoryFirst);
        return true;
    }
    if (id >= QuickCategoryFirst && id < QuickCategoryFirst + QuickCategoryCount) {
        QuickView(id);
        return true;
    }
    switch (id) {
    case EventEdit:
        EditCurrentEvent();
        return true;
    case viewcmd::NewEvent:
        CTavoraView::NewEvent();
        return true;
    case BlockNarrow:
        SetBlockSize(0);
        return true;
    case BlockFullWidth:
        SetBlockSize(1);
        return true;
    case BlockDouble:
        SetBlockSize(2);
        return true;
    case ShowTextAndImage:
    case ShowImageOnly:
    case ShowTextOnly:
        SetDisplayAs(id - ShowTextAndImage);
        return true;
    case EventDelete:
        Delete();
        return true;
    // DeleteEvent acts on the selection, or on the object under the mouse when nothing is
    // selected. EventDelete always uses the object under the mouse.
    case DeleteEvent:
        if (CPlannerObject* o = m_page.GetSelected(0, false))
            m_pCurrentObject = o;
        Delete();
        return true;
    case EditCut:
        // What was copied is what goes.
        if (CPlannerObject* copied = Copy()) {
            m_pCurrentObject = copied;
            Delete();
        }
        return true;
    case EditCopy:
        (void)Copy();
        return true;
    case EditPaste:
        Paste();
        return true;
    case Forward:
        ScrollPage(true, false);
        return true;
    case Back:
        ScrollPage(false, false);
        return true;
    case NextPage:
        ScrollPage(true, true);
        return true;
    case PreviousPage:
        ScrollPage(false, true);
        return true;
    case viewcmd::Today:
        GoToday();
        return true;
    case IncreaseTextSize:
        ChangeTextSize(+1);
        return true;
    case ReduceTextSize:
        ChangeTextSize(-1);
        return true;
    case ResetTextSize:
        ChangeTextSize(0);
        return true;
    case Properties:
        if (m_doc.EditPlannerProperties(-1))
            m_doc.UpdateAllViews(doc::HINT_REDRAW);
        return true;
    case ShadePast:
        if (CPlannerSet* view = ViewRecord()) {
            view->m_bShadeElapsed = view->m_bShadeElapsed ? 0 : 1;
            Redraw(true);
        }
        return true;
    case AllLayers:
    case QuickReminders:
    case QuickRecurring:
    case QuickNoCategories:
    case QuickHidden:
    case QuickOff:
        QuickView(id);
        return true;
    case viewcmd::NextTheme:
        CTavoraView::NextTheme();
        return true;
    case viewcmd::DayList:
    case DayListKey:
        CTavoraView::DayList();
        return true;
    case viewcmd::Style:
    case StyleKey:
        CTavoraView::Style();
        return true;
    case LogoEdit:
        // The right logo is edited only when the object under the mouse is the right logo.
        // Everything else edits the left one.
        EditLogo(m_pCurrentObject != nullptr && m_pCurrentObject->GetObjectType() == PLANNER_OBJECT_LOGO_RIGHT ? 1 : 0);
        return true;
    case LogoDelete:
        DeleteLogo(m_pCurrentObject != nullptr && m_pCurrentObject->GetObjectType() == PLANNER_OBJECT_LOGO_RIGHT ? 1 : 0);
        return true;
    case LogoLeft:
        EditLogo(0);
        return true;
    case LogoRight:
        EditLogo(1);
        return true;
    case TextEdit:
        if (m_pCurrentObject != nullptr)
            EditText(m_pCurrentObject->GetObjectType());
        return true;
    case TitleLeft:
    case TitleCentre:
    case TitleRight:
        EditText(CPlannerSet::TEXT_TITLE_LEFT + (id - TitleLeft));
        return true;
    case FooterLeft:
    case FooterCentre:
    case FooterRight:
        EditText(CPlannerSet::TEXT_FOOTER_LEFT + (id - FooterLeft));
        return true;
    case viewcmd::Margins:
    case MarginsEdit:
        CTavoraView::Margins();
        return true;
    default:
        return false;
    }
}

// Every command is enabled when a view record exists and is unchecked, unless a case below says
// otherwise. CurrentEvent is not const, hence the cast. Unknown ids return false so another
// handler can set their state.
bool CTavoraView::UpdateViewCommand(int id, frame::CCommandState& state) const
{
    using namespace viewcmd;
    auto* self = const_cast<CTavoraView*>(this);
    const CPlannerSet* view = ViewRecord();
    state.m_bEnabled = view != nullptr;
    state.m_bChecked = false;
    // The view's own theme, layout and layer set are checked.
    if (id >= ThemeFirst && id < ThemeFirst + ThemeCount) {
        state.m_bChecked = view != nullptr && view->FindThemeIndex() == id - ThemeFirst;
        return true;
    }
    if (id >= LayoutFirst && id < LayoutFirst + LayoutCount) {
        state.m_bChecked = view != nullptr &&
                           CPlannerTemplate::FindIndex(m_doc.GetPlanner().m_LayoutList, view->GetLayout()) ==
                               id - LayoutFirst;
        return true;
    }
    if (id >= LayerSetFirst && id < LayerSetFirst + LayerSetCount) {
        state.m_bChecked = view != nullptr && m_doc.GetPlanner().FindLayerSet(view->GetLayerSet()) == id - LayerSetFirst;
        return true;
    }
    if (id >= CategoryFirst && id < CategoryFirst + CategoryCount) {
        const CPlannerAppointment* event = self->CurrentEvent();
        const std::string name = m_doc.GetPlanner().MasterCategoryName(id - CategoryFirst);
        state.m_bEnabled = event != nullptr;
        state.m_bChecked = event != nullptr && event->FindCategory(name) >= 0;
        return true;
    }
    // A quick-view category is checked only while the view has a category name and the position
    // last chosen here matches.
    if (id >= QuickCategoryFirst && id < QuickCategoryFirst + QuickCategoryCount) {
        state.m_bChecked = view != nullptr && !view->m_sQuickViewCategory.empty() &&
                           m_iQuickViewCategory == id - QuickCategoryFirst;
        return true;
    }
    const CPlannerProfile* layers = LayerSet();
    switch (id) {
    case EditCut:
    case EditCopy:
    case DeleteEvent:
        state.m_bEnabled = self->HasEventOrSelection();
        return true;
    case EditPaste:
        state.m_bEnabled = m_pCurrentDay != nullptr && m_bClipboardFull;
        return true;
    case viewcmd::DayList:
    case DayListKey:
        state.m_bEnabled = m_pCurrentDay != nullptr;
        return true;
    case ShadePast:
        state.m_bChecked = view != nullptr && view->m_bShadeElapsed != 0;
        return true;
    case AllLayers:
        state.m_bChecked = layers != nullptr && layers->m_bShowAll;
        return true;
    case QuickReminders:
        state.m_bChecked = view != nullptr && view->m_bRemindersFilter;
        return true;
    case QuickRecurring:
        state.m_bChecked = view != nullptr && view->m_bRecurringFilter;
        return true;
    case QuickNoCategories:
        state.m_bChecked = view != nullptr && view->m_bNoCategoriesFilter;
        return true;
    case QuickHidden:
        state.m_bChecked = view != nullptr && view->m_bHiddenFilter;
        return true;
    case BlockNarrow:
    case BlockFullWidth:
    case BlockDouble:
    case ShowTextAndImage:
    case ShowImageOnly:
    case ShowTextOnly:
    case EventEdit:
    case EventDelete: {
        const CPlannerAppointment* event = self->CurrentEvent();
        state.m_bEnabled = event != nullptr;
        if (event != nullptr) {
            // BlockDouble stands for size 2 and the other block ids for their offset from
            // BlockNarrow. The display ids stand for their offset from ShowTextAndImage, as
            // SetBlockSize and SetDisplayAs use them.
            if (id == BlockNarrow || id == BlockFullWidth || id == BlockDouble)
                state.m_bChecked = event->m_BlockSize == (id == BlockDouble ? 2 : id - BlockNarrow);
            else if (id >= ShowTextAndImage && id <= ShowTextOnly)
                state.m_bChecked = event->m_DisplayAs == id - ShowTextAndImage;
        }
        return true;
    }
    case viewcmd::NewEvent:
    case Forward:
    case Back:
    case NextPage:
    case PreviousPage:
    case viewcmd::Today:
    case IncreaseTextSize:
    case ReduceTextSize:
    case ResetTextSize:
    case Properties:
    case QuickOff:
    case viewcmd::NextTheme:
    case viewcmd::Style:
    case StyleKey:
    case LogoEdit:
    case LogoDelete:
    case LogoLeft:
    case LogoRight:
    case TextEdit:
    case TitleLeft:
    case TitleCentre:
    case TitleRight:
    case FooterLeft:
    case FooterCentre:
    case FooterRight:
    case viewcmd::Margins:
    case MarginsEdit:
        return true;
    default:
        return false;
    }
}
