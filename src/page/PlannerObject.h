#pragma once

// The drawable objects of a page: the base class with its rectangle, object
// type, drag and hit-test state, and the simple family built on it (texts and
// labels, pictures, fills, outlines, lines, polylines, corners).

#include "foundation/ExtendedObject.h"
#include "foundation/PlannerTime.h"
#include "page/PlannerDC.h"
#include "planner/PlannerAppointment.h"

#include <memory>
#include <string>
#include <vector>

class CPlannerPage;

class CPlannerObject : public CExtendedObject
{
public:
    explicit CPlannerObject(CPlannerPage* page, int objectType = PLANNER_OBJECT_NONE, uint32_t value = 0,
                            const std::string& name = std::string());
    // Run-time class name, as the dump and the tests see it.
    virtual const char* GetClassName() const { return "CPlannerObject"; }
    ~CPlannerObject() override = default;

    // --- virtual operations, in slot order
    virtual void Hatch(CPlannerDC& dc) { (void)dc; }
    virtual void Draw(CPlannerDC& dc, int pass);
    virtual void DrawSelection(CPlannerDC& dc);
    virtual void DrawNameBox(CPlannerDC& dc);
    virtual void SetDragAnchor(int x, int y);
    virtual void SetDragPoint(int x, int y);
    virtual void SetHitPoint(int x, int y) { m_ptHit = CPagePoint {x, y}; }
    virtual CPagePoint GetHitPoint() const { return m_ptHit; }
    virtual CPagePoint GetDragPoint() const { return m_ptDrag; }
    virtual CPagePoint GetDragAnchor() const { return m_ptStartAnchor; }
    virtual void SetDragging(bool on) { m_bDragging = on; }
    virtual bool IsDragging() const { return m_bDragging; }
    virtual bool HasMarker() const { return m_bMarker; }
    virtual bool IsBlockMode() const { return false; }
    virtual void SetSelected(bool on) { m_bSelected = on; }
    virtual bool IsSelected(bool anyDate) const
    {
        (void)anyDate;
        return m_bSelected;
    }
    virtual CPlannerTime GetDate() const { return m_Date; }
    virtual CPlannerTime GetEndDate() const { return m_Date; }
    virtual CPlannerTime GetSelectedDate() const { return m_Date; }
    virtual bool IsOnDate(const CPlannerTime& date) const;
    virtual bool SpansDays() const { return false; }
    virtual CPageRect GetRect(bool withDrag) const;
    // GetRect(false), for loops over ten thousand labels.
    const CPageRect& PlacedRect() const { return m_rect; }
    virtual CPageRect GetNormalRect(bool withDrag) const { return GetRect(withDrag).Normalized(); }
    virtual CPageRect GetNameBox(CPlannerDC& dc);
    virtual void SetRect(const CPageRect& rect);
    virtual int GetSegmentCount() const { return 1; }
    virtual CPlannerObject* GetSegment(int i)
    {
        (void)i;
        return this;
    }
    virtual CPlannerAppointment* GetAppointment(bool strict)
    {
        if (strict)
            return nullptr;
        // Made when first asked for: a page holds tens of thousands of objects.
        if (!m_pSpareEvent)
            m_pSpareEvent = std::make_unique<CPlannerAppointment>();
        return m_pSpareEvent.get();
    }
    virtual void MoveWhole(const CPlannerTime& date) { (void)date; }
    virtual void MoveStart(const CPlannerTime& date) { (void)date; }
    virtual void MoveEnd(const CPlannerTime& date) { (void)date; }
    virtual std::string GetTipText() { return m_sTipText; }
    virtual void Prepare() {}
    virtual bool HitTest(int x, int y, int mode);
    virtual void SetDragMode(int mode) { m_iDragMode = mode; }
    virtual int GetHitPart(int x, int y);
    virtual int GetDragMode() const { return m_iDragMode; }
    virtual int GetLastHitPart() const { return m_iHitPart; }
    virtual bool IsMovable() const { return false; }

    // --- plain members
    int GetObjectType() const { return m_iObjectType; }
    // The style (combined index) the object's text takes, -1 for none.
    int GetStyleIndex(bool force) const;
    // GetStyleIndex of an event object of page for event e.
    static int EventStyleIndex(const CPlannerPage* page, const CPlannerAppointment* e, bool force);
    const std::string& GetName() const { return m_sName; }
    void SetName(const std::string& name) { m_sName = name; }
    uint32_t GetValue() const { return m_iValue; }
    void SetDate(const CPlannerTime& date) { m_Date = date; }
    CPlannerPage* GetPage() const { return m_pPage; }
    void SetEdgesMovable(bool start, bool end)
    {
        m_bStartMovable = start;
        m_bEndMovable = end;
    }
    // Clears anchors and drag point (end of a drag, cleared selection).
    void ResetDrag();
    // The start and end anchors a drag from (x, y) in drag mode takes.
    static void AnchorsFor(int mode, bool columns, int x, int y, CPagePoint& start, CPagePoint& end);
    // Start and end handles: the middle of the start and end edges grown by 4 units.
    CPageRect StartHandle() const;
    CPageRect EndHandle() const;
    // The colour a fill draws in, for the dump; the value colour by default.
    virtual uint32_t GetFillColour() const { return m_iValue; }
    // The text colour, for the dump; none (-1 as unsigned) by default.
    virtual bool GetTextColour(uint32_t& colour) const
    {
        (void)colour;
        return false;
    }

    static const char* const kTipTemplate;
    // The common tooltip template filled with a heading and a small line.
    static std::string TipHtml(const std::string& heading, const std::string& small);

protected:
    // The anchors GetRect(true) measures the drag from.
    virtual void GetDragAnchors(CPagePoint& start, CPagePoint& end) const
    {
        start = m_ptStartAnchor;
        end = m_ptEndAnchor;
    }

    CPageRect m_rect;
    CPagePoint m_ptStartAnchor;
    CPagePoint m_ptEndAnchor;
    CPagePoint m_ptDrag;
    CPagePoint m_ptHit;
    CPlannerTime m_Date;
    int m_iObjectType = PLANNER_OBJECT_NONE;
    uint32_t m_iValue = 0;
    std::string m_sName;
    std::string m_sTipText;
    CPlannerPage* m_pPage = nullptr;
    int m_iDragMode = -1;
    int m_iHitPart = -1;
    bool m_bStartMovable = false;
    bool m_bEndMovable = false;
    bool m_bDragging = false;
    std::unique_ptr<CPlannerAppointment> m_pSpareEvent;

public:
    bool m_bPublicHoliday = false;
    bool m_bMarker = false;
    bool m_bSelected = false;
    int m_iStyleNumber = -1;
};

class CTextObject : public CPlannerObject
{
public:
    CTextObject(CPlannerPage* page, int objectType, int textType, uint32_t colour, int align, const std::string& text);
    const char* GetClassName() const override { return "CTextObject"; }
    void Draw(CPlannerDC& dc, int pass) override;
    std::string GetTipText() override;
    bool GetTextColour(uint32_t& colour) const override
    {
        colour = m_crText;
        return true;
    }

    // Draws (unless measure-only) the text with the multi-line rules and
    // returns its total size.
    CPageSize DrawText(CPlannerDC& dc, const std::string& text);
    CPageSize DrawText(CPlannerDC& dc) { return DrawText(dc, m_sName); }
    // Measures (h <= 0) or takes h, then bottom = top - h.
    void FitHeight(CPlannerDC& dc, int h);
    // The same, then top = bottom + h.
    void FitHeightUp(CPlannerDC& dc, int h);
    CPageSize Measure(CPlannerDC& dc);

    int m_iTextType = TEXT_TYPE_TITLE;
    uint32_t m_crText = 0;
    int m_iAlign = 0;
    bool m_bMeasureOnly = false;
};

class CMonthLabel : public CTextObject
{
public:
    CMonthLabel(CPlannerPage* page, const CPlannerTime& date, const CPageRect& rect, uint32_t colour, int align,
                const std::string& text);
    const char* GetClassName() const override { return "CMonthLabel"; }
    void Draw(CPlannerDC& dc, int pass) override;
    std::string GetTipText() override { return m_sTipText; }
    int m_iMonth = 0;  // 0..11
};

class CDayLabel : public CTextObject
{
public:
    CDayLabel(CPlannerPage* page, int weekday, const CPageRect& rect, uint32_t colour, int align,
              const std::string& dayName);
    const char* GetClassName() const override { return "CDayLabel"; }
    void Draw(CPlannerDC& dc, int pass) override;
    std::string GetTipText() override;
    // The text as drawn; empty when the label is not drawn.
    std::string DisplayText() const;
    int m_iWeekday = 0;
    bool m_bHidden = false;
};

class CKeyLabel : public CTextObject
{
public:
    CKeyLabel(CPlannerPage* page, int categoryStyle, const CPageRect& rect, const std::string& name);
    const char* GetClassName() const override { return "CKeyLabel"; }
    void Draw(CPlannerDC& dc, int pass) override;
    std::string GetTipText() override { return m_sTipText; }
    int m_iCategoryStyle = -1;
};

class CYearLabel : public CPlannerObject
{
public:
    CYearLabel(CPlannerPage* page, const CPageRect& part1, const CPageRect& part2, int yearA, int yearB,
               const std::string& text);
    const char* GetClassName() const override { return "CYearLabel"; }
    void Draw(CPlannerDC& dc, int pass) override;
    std::string GetTipText() override;
    // The text a part shows for a year, given the part's length along the band.
    std::string PartText(CPlannerDC& dc, int year, int partLength) const;
    CPageRect m_rcPart1;
    CPageRect m_rcPart2;
    int m_iYearA = -1;
    int m_iYearB = -1;

private:
    void DrawPart(CPlannerDC& dc, const CPageRect& part, int year);
};

class CImageObject : public CPlannerObject
{
public:
    CImageObject(CPlannerPage* page, int objectType, const CPageRect& rect, const std::string& iconFile);
    const char* GetClassName() const override { return "CImageObject"; }
    std::string m_sIconFile;
    std::unique_ptr<IPageImage> m_pImage;
    int m_iIconSize = 0;
    bool m_bHasIcon = false;
};

class CImageRectObject : public CPlannerObject
{
public:
    CImageRectObject(CPlannerPage* page, int objectType, const CPageRect& rect, const std::string& file);
    const char* GetClassName() const override { return "CImageRectObject"; }
    void Prepare() override;
    void Draw(CPlannerDC& dc, int pass) override;
    std::string GetTipText() override;
    const IPageImage* GetImage() const { return m_pImage.get(); }

private:
    std::unique_ptr<IPageImage> m_pImage;
    int m_iPreparedHeight = 0;
};

class CFillRectObject : public CPlannerObject
{
public:
    CFillRectObject(CPlannerPage* page, const CPageRect& rect, uint32_t colour, const std::string& name = std::string());
    const char* GetClassName() const override { return "CFillRectObject"; }
    void Draw(CPlannerDC& dc, int pass) override;
    uint32_t GetFillColour() const override { return m_crFill; }
    uint32_t m_crFill = 0;
};

class COutlineRectObject : public CPlannerObject
{
public:
    COutlineRectObject(CPlannerPage* page, int objectType, const CPageRect& rect, uint32_t colour, int penWidth,
                       const std::string& name = std::string());
    const char* GetClassName() const override { return "COutlineRectObject"; }
    void Draw(CPlannerDC& dc, int pass) override;
    uint32_t m_crLine = 0;
    int m_iPenWidth = 1;
};

class CLineObject : public CPlannerObject
{
public:
    CLineObject(CPlannerPage* page, CPagePoint from, CPagePoint to, int penStyle, uint32_t colour, int width,
                const std::string& name = std::string());
    const char* GetClassName() const override { return "CLineObject"; }
    void Draw(CPlannerDC& dc, int pass) override;
    uint32_t GetFillColour() const override { return m_crLine; }
    int m_iPenStyle = PEN_SOLID;
    uint32_t m_crLine = 0;
    int m_iWidth = 1;
};

class CPointObject : public CExtendedObject
{
public:
    CPointObject(int x, int y) : m_x(x), m_y(y) {}
    int m_x;
    int m_y;
};

class CPolyLineObject : public CPlannerObject
{
public:
    CPolyLineObject(CPlannerPage* page, int penStyle, uint32_t colour, int width, const std::string& name = std::string());
    const char* GetClassName() const override { return "CPolyLineObject"; }
    void Draw(CPlannerDC& dc, int pass) override;
    uint32_t GetFillColour() const override { return m_crLine; }
    // Adds a point and grows the rectangle to hold every point.
    void AddPoint(int x, int y);
    std::vector<CPagePoint> Points() const;
    int m_iPenStyle = PEN_SOLID;
    uint32_t m_crLine = 0;
    int m_iWidth = 1;
    CTypedPtrArray<CPointObject> m_Points;
};

class CCorner : public CPlannerObject
{
public:
    // box: the corner box; gridCorner: the box's corner that touches the grid.
    CCorner(CPlannerPage* page, const CPageRect& box, CPagePoint gridCorner);
    const char* GetClassName() const override { return "CCorner"; }
    void Draw(CPlannerDC& dc, int pass) override;
    CPageRect m_rcBound;   // the whole ellipse
    CPagePoint m_ptStart;  // radial points of the quarter
    CPagePoint m_ptEnd;
};

// Zoom requests of the view.
class CZoomInfo : public CExtendedObject
{
public:
    enum { FIT_WIDTH = -1, FIT_HEIGHT = -2, ZOOM_IN = -3, ZOOM_OUT = -4 };
    enum { STATE_FIT_HEIGHT = 0, STATE_FIT_WIDTH = 1, STATE_PERCENT = 2 };
    explicit CZoomInfo(int request = 0) : m_iZoom(request) {}
    // Applies the request to a zoom percentage and state.
    void Apply(int& percent, int& state) const;
    int m_iZoom;
};
