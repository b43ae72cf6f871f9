#include "app/TavoraView.h"

#include "app/TavoraDoc.h"
#include "foundation/Assert.h"
#include "foundation/XSysVar.h"
#include "page/qt/QtPlannerDC.h"
#include "planner/PlannerProperties.h"

#include <QEvent>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPainter>
#include <QWheelEvent>

#include <memory>
#include <utility>

CTavoraView::CTavoraView(CTavoraDoc& doc, QWidget* parent) : CTextbmpView(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("TavoraView"));
    m_page.SetImageLoader(&m_loader);
    m_page.SetContext(&m_doc.GetPlanner(), &m_doc.GetData(), &m_iView);
    m_doc.AddView(this);
}

CTavoraView::~CTavoraView() { m_doc.RemoveView(this); }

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

bool CTavoraView::IsLandscape() const
{
    const CPlannerLayout* layout = Layout();
    return layout == nullptr || layout->m_bLandscape != 0;
}

void CTavoraView::OnInitialUpdate() { SelectView(m_doc.GetPlanner().GetViewCount() - 1); }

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

void CTavoraView::RefreshLayerPane()
{
    const CPlannerSet* view = ViewRecord();
    if (m_pFrame == nullptr || view == nullptr)
        return;
    m_pFrame->SetPaneText(1, QStringLiteral("Layer: %1").arg(QString::fromStdString(view->GetLayerSet())), Qt::black);
}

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
        return CTextbmpView::OnCommand(id);
    }
}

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
        return false;
    }
}

void CTavoraView::OnUpdate(int hint, CExtendedObject* object)
{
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
    case doc::HINT_VIEWS_CHANGED:
        m_iView = m_doc.TakeViewNumber();
        break;
    default:
        break;
    }
    Redraw(true);
}

bool CTavoraView::BuildHere(CPlannerDC& dc, const CPageRect& paper, const CPageRect& printArea)
{
    if (ViewRecord() == nullptr)
        return false;
    // Line widths and gaps of one device pixel are measured on the window's
    // own mapping, also while printing.
    const double s = PixelsPerUnit();
    if (s > 0)
        m_page.SetDeviceScale(static_cast<float>(1.0 / s), static_cast<float>(1.0 / s));
    m_page.Build(dc, paper, printArea, GetDivisor());
    return true;
}

void CTavoraView::DrawHere(CPlannerDC& dc, const CPageRect& paper, const CPageRect& printArea)
{
    const CCacheDraw cache = std::exchange(m_cacheDraw, CCacheDraw {});
    const bool toCache = cache.dc != nullptr && cache.dc == &dc;
    if (!BuildHere(dc, paper, printArea)) {
        if (toCache) {
            cache.dc->Painter().fillRect(cache.area, Qt::white);
            m_repaint.Forget();
        }
        return;
    }
    if (toCache)
        m_repaint.Draw(m_page, *cache.dc, cache.area, cache.kept);
    else
        m_page.Draw(dc);
}

void CTavoraView::DrawCache(CQtPlannerDC& dc, const QRect& area, const CPageRect& paper, const CPageRect& printArea,
                            bool kept)
{
    // The cache is drawn through DrawHere like every other target; DrawHere
    // knows it by its context and repaints there only what changed.
    m_cacheDraw = CCacheDraw {&dc, area, kept};
    DrawHere(dc, paper, printArea);
    m_cacheDraw = CCacheDraw {};
}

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
    if (mods & (Qt::ShiftModifier | Qt::ControlModifier)) {
        const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
        if (delta != 0 && ViewRecord() != nullptr) {
            m_page.Scroll(delta > 0, false, (mods & Qt::ShiftModifier) != 0);
            Redraw(true);
        }
        event->accept();
        return;
    }
    CTextbmpView::wheelEvent(event);
}
