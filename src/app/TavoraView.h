#pragma once
// The window that shows one view of the open planner: it builds the page of
// that view (its theme, layout and layer set) and draws it through the
// page window below it, on screen, on paper and into files. The frame
// reaches it as a frame::IFrameView, the document as a doc::IDocView.
//
// Mouse editing, selection, tooltips and context menus come on top of this
// class: the scroll area's mouse handlers are left as they are, to be
// overridden here, and every mouse position is converted with WindowToPage.

#include "app/DocInterfaces.h"
#include "app/FrameView.h"
#include "app/TextbmpView.h"
#include "page/PlannerPage.h"
#include "page/qt/PageImage.h"
#include "page/qt/PageRepaint.h"

class CTavoraDoc;
class CPlannerLayout;
class CPlannerSet;

class CTavoraView : public CTextbmpView, public doc::IDocView, public frame::IFrameView
{
    Q_OBJECT
public:
    // Commands handled here (with the base's print commands).
    enum Command {
        ID_FILE_SAVE_AS_IMAGE = 2466,
        ID_FILE_SAVE_AS_PDF = 2468,
        ID_ZOOM_IN = 1259,
        ID_ZOOM_OUT = 1260,
    };
    // Zoom requests besides a percentage and the fit states (-1, -2).
    static constexpr int kZoomRequestIn = -3;
    static constexpr int kZoomRequestOut = -4;

    // Registers with the document; shows no view until SelectView or
    // OnInitialUpdate.
    explicit CTavoraView(CTavoraDoc& doc, QWidget* parent = nullptr);
    ~CTavoraView() override;

    // The main frame's view factory: the view of viewNumber of doc in a new
    // child window, reporting to services.
    static frame::IFrameView* Create(CTavoraDoc& doc, int viewNumber, frame::IFrameServices& services,
                                     QWidget* parent);

    void SetFrameServices(frame::IFrameServices* services) { m_pFrame = services; }
    // Shows the planner's last view.
    void OnInitialUpdate();
    // Shows view n; at or beyond the number of views a "New View" is added
    // (an undoable change). Zoom comes from the view record.
    void SelectView(int n);
    // The window became the active one: the zoom box follows, the printer
    // takes the layout's orientation, the layer pane is refreshed.
    void OnActivateView();
    // A zoom request: -1 fit width, -2 fit height, -3 in by 10 while below
    // 200, -4 out by 10 while above 50, else that percentage. Stored in the
    // view record; the planner is marked changed.
    void Zoom(int request);

    CPlannerPage& Page() { return m_page; }
    // How the cache was last drawn (the whole page or the part that changed).
    const CPageRepaint& Repaint() const { return m_repaint; }
    CTavoraDoc& Doc() { return m_doc; }
    // A fixed "today" (pictures that must not change with the date).
    void SetToday(const CPlannerTime& today) { m_page.SetToday(today); }

    // --- frame::IFrameView
    QWidget* Widget() override { return this; }
    int GetViewNumber() const override { return m_iView; }
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, frame::CCommandState& state) const override;
    int GetZoomValue() const override;
    void ZoomTo(int value) override { Zoom(value); }

    // --- doc::IDocView
    void OnUpdate(int hint, CExtendedObject* object) override;

    // --- the page window
    bool IsLandscape() const override;
    void DrawHere(CPlannerDC& dc, const CPageRect& paper, const CPageRect& printArea) override;
    // The cache's drawing: after a change only what changed is repainted.
    void DrawCache(CQtPlannerDC& dc, const QRect& area, const CPageRect& paper, const CPageRect& printArea,
                   bool kept) override;

protected:
    QString PdfPrinterName() const override;
    QString DocumentTitle() const override;
    QString ExportFolder() const override;
    void wheelEvent(QWheelEvent* event) override;
    // Follows the child window it is put in, to hear when it is activated.
    bool event(QEvent* event) override;

private:
    CPlannerSet* ViewRecord() const;
    CPlannerLayout* Layout() const;
    void RefreshLayerPane();
    // Builds the page for dc; false when there is no view to build.
    bool BuildHere(CPlannerDC& dc, const CPageRect& paper, const CPageRect& printArea);

    CTavoraDoc& m_doc;
    CPlannerPage m_page;
    CPageImageLoader m_loader;
    CPageRepaint m_repaint;
    // The cache drawing DrawCache hands to DrawHere.
    struct CCacheDraw
    {
        CQtPlannerDC* dc = nullptr;
        QRect area;
        bool kept = false;
    };
    CCacheDraw m_cacheDraw;
    int m_iView = -1;
    int m_iLandscapeSeen = -1;
    frame::IFrameServices* m_pFrame = nullptr;
    QMetaObject::Connection m_activation;
};
