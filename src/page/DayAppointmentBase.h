#pragma once

// An event on the page: a label flowed into one day cell, or a bar (block)
// across several days cut into one segment per month row or week row.

#include "page/PlannerObject.h"

class CDayObject;
class CThemeFont;

class CAppointmentBlockRect;

class CDayAppointmentBase : public CImageObject
{
public:
    enum { MODE_LABEL = 0, MODE_BLOCK = 1 };
    enum { BLOCK_NARROW = 0, BLOCK_DAY_WIDTH = 1, BLOCK_DOUBLE = 2 };

    // A label: placed later by the holder's layout. A block: cut into
    // segments at once.
    CDayAppointmentBase(CPlannerPage* page, CPlannerAppointment* event, const CPlannerTime& start,
                        const CPlannerTime& end, int mode);
    ~CDayAppointmentBase() override;
    // Makes a label of this page's (from an earlier build) the label a new
    // one for event would be, keeping only its memory and string buffers.
    void Reuse(CPlannerAppointment* event, const CPlannerTime& start, const CPlannerTime& end);
    const char* GetClassName() const override { return "CDayAppointmentBase"; }

    void Draw(CPlannerDC& dc, int pass) override;
    void DrawSelection(CPlannerDC& dc) override;
    bool IsBlockMode() const override { return m_iMode == MODE_BLOCK; }
    void SetSelected(bool on) override;
    bool IsSelected(bool anyDate) const override;
    CPlannerTime GetDate() const override { return m_Start; }
    CPlannerTime GetEndDate() const override { return m_End; }
    CPlannerTime GetSelectedDate() const override;
    bool SpansDays() const override;
    int GetSegmentCount() const override;
    CPlannerObject* GetSegment(int i) override;
    CPlannerAppointment* GetAppointment(bool strict) override;
    void MoveWhole(const CPlannerTime& date) override;
    void MoveStart(const CPlannerTime& date) override;
    void MoveEnd(const CPlannerTime& date) override;
    std::string GetTipText() override;
    bool HitTest(int x, int y, int mode) override;
    bool IsMovable() const override;
    // The style's back and text colours on the event's start date.
    uint32_t GetFillColour() const override;
    bool GetTextColour(uint32_t& colour) const override;
    // Recomputes the end, start day, slot rectangles and (blocks) segments.
    void Recalc();
    void SetStart(const CPlannerTime& date);

    CPlannerTime GetStart() const { return m_Start; }
    CPlannerTime GetEnd() const { return m_End; }
    int GetMode() const { return m_iMode; }
    int GetBlockSize() const { return m_iBlockSize; }
    const std::string& GetText() const { return m_sText; }
    CDayObject* GetStartDay() const { return m_pStartDay; }
    // For a label, what Recalc would find: the cell of its start.
    void SetStartDay(CDayObject* day) { m_pStartDay = day; }
    const CPageRect& GetEndSlot() const { return m_rcEndSlot; }
    CAppointmentBlockRect* Segment(int i) const { return m_Segments.GetAt(i); }
    int SegmentCount() const { return m_Segments.GetSize(); }

    // --- labels
    // Places the label in area (normalised) of its cell: measures the text,
    // which may be shortened or wrapped, and takes the measured rectangle.
    CPageRect PlaceLabel(CPlannerDC& dc, const CPageRect& area);
    // The time text shown before the subject: "9:30am " or "21:30 ", empty at 00:00.
    std::string TimeText() const;
    // The style the event's text takes (its category's, or Day Content).
    int EventTextType() const;
    // Whether the view shows the event's icon (and whether it shows text).
    bool ShowsText() const;
    // Sets up the icon name and size; loads the image when the name changed.
    void SetupIcon(CPlannerDC& dc);

    // The event's text style, from the "_Shade" theme when the elapsed
    // shading applies to the date.
    const CThemeFont& ColourStyle(const CPlannerTime& date, bool& shaded) const;

    void SetSelectedDate(const CPlannerTime& date) { m_SelectedDate = date; }

    // --- the drag, kept on the event as well: the point the anchors were
    // set from (with the drag mode it gives both anchors) as the event's
    // position, the drag point as its extent and the drag mode as its
    // placement index, so that the object a rebuild makes for the event being
    // dragged goes on following the mouse. An object reads them back from the
    // event only while it is the one being dragged: the other occurrences of
    // the same event stay where they are.
    void SetDragAnchor(int x, int y) override;
    void SetDragPoint(int x, int y) override;
    CPagePoint GetDragPoint() const override;
    CPagePoint GetDragAnchor() const override;
    void SetDragMode(int mode) override;
    int GetDragMode() const override;
    // Also sets the event's drag anchor to (0, 0).
    void SetRect(const CPageRect& rect) override;

    // What a label draws: a hash of it (in the place it was put), and
    // whether other draws just the same (box, colours, font, icon and text
    // in the same place).
    size_t LabelDrawingHash() const;
    bool DrawsSameLabel(const CDayAppointmentBase& other) const;
    // The later label of the same cell found, when placed, to draw just the
    // same as this one; and whether it still does (a drag moves a label
    // without a new build), so that drawing this one would show nothing.
    void SetDrawnOverBy(CDayAppointmentBase* later) { m_pDrawnOverBy = later; }
    bool IsDrawnOver() const { return m_pDrawnOverBy && DrawsSameLabel(*m_pDrawnOverBy); }

    // The icon drawn on an elapsed day under grey shading: grey and lighter.
    const IPageImage* GetShadedImage() const { return m_pShadedImage.get(); }

protected:
    void GetDragAnchors(CPagePoint& start, CPagePoint& end) const override;

private:
    void MakeSegments();
    // Measures (draw false) or draws the label text in area A; returns the
    // measured rectangle. text: in/out, the label text; drawing uses it up.
    CPageRect LabelText(CPlannerDC& dc, const CPageRect& A, bool draw, std::string& text);
    void DrawLabel(CPlannerDC& dc);
    // The picture DrawLabel draws as the icon; null for the placeholder.
    const IPageImage* DrawnIcon(bool shaded) const;

    CPlannerAppointment* m_pAppointment = nullptr;
    CPlannerTime m_Start;
    CPlannerTime m_End;
    CPlannerTime m_SelectedDate = CPlannerTime::Null();
    int m_iMode = MODE_LABEL;
    int m_iBlockSize = BLOCK_NARROW;
    std::string m_sText;
    CTypedPtrArray<CAppointmentBlockRect> m_Segments;
    CDayObject* m_pStartDay = nullptr;
    CPageRect m_rcEndSlot;
    std::string m_sLoadedIcon;
    std::unique_ptr<IPageImage> m_pShadedImage;
    mutable int m_iTextType = -2;  // EventTextType, once known
    CDayAppointmentBase* m_pDrawnOverBy = nullptr;  // a label of the same build
};

// One bar segment: the part of a block in one month row or week row.
class CAppointmentBlockRect : public CImageObject
{
public:
    CAppointmentBlockRect(CPlannerPage* page, CDayAppointmentBase* owner, CPlannerAppointment* event,
                          const CPageRect& rect, int gap, int blockSize, const CPlannerTime& segStart,
                          const CPlannerTime& segEnd);
    const char* GetClassName() const override { return "CAppointmentBlockRect"; }
    void Draw(CPlannerDC& dc, int pass) override;
    bool IsBlockMode() const override { return true; }
    CPlannerTime GetDate() const override { return m_SegStart; }
    CPlannerTime GetEndDate() const override { return m_SegEnd; }
    CPlannerTime GetSelectedDate() const override;
    CPlannerAppointment* GetAppointment(bool strict) override;
    bool IsMovable() const override;

    void SetRealStart(bool on) { m_bRealStart = on; m_bStartMovable = on; }
    void SetRealEnd(bool on) { m_bRealEnd = on; m_bEndMovable = on; }
    bool IsRealStart() const { return m_bRealStart; }
    bool IsRealEnd() const { return m_bRealEnd; }
    int GetGap() const { return m_iGap; }
    int GetBlockSize() const { return m_iBlockSize; }
    // Moves the segment across its row: stored as a drag offset, so that
    // GetRect(true) gives the moved rectangle.
    void Shift(int dx, int dy);
    // The text drawn on the bar (shortened, ShortText, or the subject).
    std::string BarText(CPlannerDC& dc, int length, bool& shortened) const;
    CDayAppointmentBase* GetOwner() const { return m_pOwner; }

private:
    CDayAppointmentBase* m_pOwner;
    CPlannerAppointment* m_pAppointment;
    int m_iGap;
    int m_iBlockSize;
    CPlannerTime m_SegStart;
    CPlannerTime m_SegEnd;
    bool m_bRealStart = false;
    bool m_bRealEnd = false;
};
