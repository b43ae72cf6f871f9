#pragma once

// One view of a planner laid out as a page of drawable objects: margins,
// logos, titles and footers, the key, the year, month and day label bands,
// one day cell per date, borders and month dividers. Rebuilt from scratch by
// every Build and drawn back to front by Draw, through any drawing context;
// window, printing and export differ only in the context and the divisor D
// (one page unit is D twips, y up).

#include "foundation/PlannerTime.h"
#include "page/PlannerDay.h"
#include "page/PlannerObject.h"
#include "planner/PlannerLayout.h"
#include "planner/PlannerTheme.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class CCategory;
class CPlannerData;
class CPlannerProfile;
class CPlannerProperties;
class CPlannerSet;
class CThemeFont;
class CDayAppointmentBase;

// The named rectangles of a built page, in page units.
struct CPageRegions
{
    CPageRect paper, printArea, content;
    CPageRect marginLeft, marginRight, marginTop, marginBottom;
    CPageRect logoLeft, logoRight;
    CPageRect title, footer;
    CPageRect keyLeft, keyRight, keyTop, keyBottom;
    CPageRect grid, yearBand, monthBand1, monthBand2, dayBand1, dayBand2;
    CPageRect cornerArea[4];
    CPageRect corner[4];
};

// Sizes measured during a build, kept for the view and the dump.
struct CPageMetrics
{
    int dayW = 0, dayH = 0;  // "Wed " in the Day of week style, scaled 1.1 x 1.1
    int subtitleH = 0, titleH = 0, monthH = 0, yearH = 0;
    int keyEntryW = 0, keyEntryH = 0;
    int keyCaptionW = 0, keyCaptionH = 0;
    int keyPerRow = 1;
    int keyCount = 0;
};

// What a label asks of its event (its priority, its text type, its icon
// name): the same for every occurrence, so while the events are placed it
// is taken once per event.
struct CPlacedEvent
{
    // What every label reads first, the icon name last.
    CPlannerAppointment* event = nullptr;
    int priority = 0;
    int textType = -2;  // unknown
    // GetStartTime() and GetOccurrenceEnd(), and their times of day.
    CPlannerTime start, end;
    double startTime = 0.0, endTime = 0.0;
    bool publicHoliday = false;  // IsPublicHoliday()
    bool iconKnown = false;
    std::string icon;
};

// The order CPlannerAppointment::SortEvents(events, true, 0) gives the
// events, by the priorities kept with them.
void SortByPriority(std::vector<CPlacedEvent*>& events);

class CPlannerPage
{
public:
    // Names under which the expensive steps are timed.
    static constexpr const char* kTimeDraw = "CPlannerPage::Draw()";
    static constexpr const char* kTimeDefineDays = "DefineDays()";
    static constexpr const char* kTimeAttach = "AttatchData()";
    static constexpr const char* kTimeCalcList = "CalcList()";
    static constexpr const char* kTimeGetDay = "GetDay()";

    static constexpr float kPaperAspect = 1.4142f;

    CPlannerPage();
    ~CPlannerPage();
    CPlannerPage(const CPlannerPage&) = delete;
    CPlannerPage& operator=(const CPlannerPage&) = delete;

    // --- page units and text services
    void SetDeviceScale(float pixelWidth, float pixelHeight);
    float GetPixelWidth() const { return m_fPixelWidth; }
    float GetPixelHeight() const { return m_fPixelHeight; }
    int GetDivisor() const { return m_iDivisor; }
    bool IsMonthsAsColumns() const;
    bool IsPlannerView() const;
    bool IsTextRotated() const;
    // Selects the text type's font and measures text, scaled and truncated.
    CPageSize MeasureText(CPlannerDC& dc, int textType, const std::string& text, double scaleX, double scaleY);
    // Makes the font of a text type and returns its rotation (0 or 270).
    int SelectStyleFont(CPlannerDC& dc, int textType, CDCFont& font, bool flip, double lengthScale);
    // The theme item of a text type (never null).
    const CThemeFont& Style(int textType) const;
    // In a label's font (text type, not flipped, length scale 1): the width
    // of "W" and the size of " ". Taken once per text type while the events
    // are placed.
    void LabelMetrics(CPlannerDC& dc, int textType, int& W, int& sw, int& sh);
    // In the same font: the height of "Wy", which sizes a label's icon;
    // taken once per text type while the events are placed.
    int LabelIconHeight(CPlannerDC& dc, int textType);
    // An event's icon (the image loader's LoadIcon of the expanded name, in
    // the theme's grey, or grey and lighter by brightness when shaded); read
    // once per name and kind while the events are placed.
    std::unique_ptr<IPageImage> LoadLabelIcon(const std::string& name, bool shaded, int brightness);
    // A Narrow bar's thickness in a text type (the turned font's "X", 0.9
    // of its height) and the height of " 99" in the date style: taken once
    // while the events are placed.
    int BarThickness(CPlannerDC& dc, int textType);
    int BarDateHeight(CPlannerDC& dc);
    // While the events are placed: the place to keep the time text of a key
    // (time of day and clock form); null otherwise.
    std::string* PlacingTimeText(int key) { return m_bPlacing ? &m_TimeTexts[key] : nullptr; }
    bool IsPlacing() const { return m_bPlacing; }
    // What a label asks of its event's categories (its text type, its icon
    // name): the same for every occurrence, so while the events are placed
    // it is looked up once per event; null otherwise.
    CPlacedEvent* PlacingEventFacts(const CPlannerAppointment* e)
    {
        if (!m_bPlacing || !e)
            return nullptr;
        if (m_pLabelEvent && m_pLabelEvent->event == e)
            return m_pLabelEvent;
        CPlacedEvent& f = m_EventFacts[e];
        f.event = const_cast<CPlannerAppointment*>(e);
        return &f;
    }
    // The event of the label LayoutDay is making.
    CPlacedEvent* m_pLabelEvent = nullptr;
    // A label for an occurrence of e: one the last build made, set up anew,
    // while there are any; a new one otherwise. A page makes and drops its
    // labels by the ten thousand, and the old ones' memory and text buffers
    // serve again. DropLabel takes back a label that was not placed.
    CDayAppointmentBase* NewLabel(CPlannerAppointment* e, const CPlannerTime& start, const CPlannerTime& end);
    void DropLabel(CDayAppointmentBase* label);

    // --- set-up and building
    void SetContext(CPlannerProperties* properties, CPlannerData* eventsData, const int* viewIndexRef);
    // A fixed "today" for reproducible pages; a null value reads the clock.
    void SetToday(const CPlannerTime& today) { m_FixedToday = today; }
    // Where logos are read; none leaves logos empty.
    void SetImageLoader(IPageImageLoader* loader) { m_pImageLoader = loader; }
    IPageImageLoader* GetImageLoader() const { return m_pImageLoader; }
    void Build(CPlannerDC& dc, const CPageRect& paper, const CPageRect& printArea, int divisor);
    void Draw(CPlannerDC& dc);
    // Draw, one unit at a time: an object's pass, a day's hatching, the
    // today ring, in Draw's order. unit, when given, hears each unit's
    // number (0, 1, ...) just before it and says whether to draw it.
    void DrawUnits(CPlannerDC& dc, const std::function<bool(int)>& unit);
    // Marks each label of the labels list from first on (one cell's) that a
    // later one draws just the same over (events alike on one day pile
    // their labels up in one place once the cell's lines run out), so that
    // drawing it, which would show nothing, is left out.
    void MarkPiledLabels(int first);
    // The objects Draw draws, in its order: the step, the list's name, the
    // object and the pass it is drawn with (cells and blocks come twice).
    using DrawVisitor = std::function<void(const char* step, const char* list, CPlannerObject* object, int pass)>;
    // onStep, when given, hears every step's name, also of steps with nothing to draw.
    void ForEachInDrawOrder(const DrawVisitor& visit, const std::function<void(const char*)>& onStep = nullptr) const;

    // --- queries
    CDayObject* GetDay(const CPlannerTime& date) const;
    // The same cell found by its place in the date-ordered cells, untimed:
    // for the event placement, which asks for many days per build.
    CDayObject* CellOf(const CPlannerTime& date) const;
    CPageRect GetDayRect(const CPlannerTime& date) const;
    CPageRect GetSlotRect(int index) const;
    int GetWeekIndex(const CPlannerTime& date) const;
    CPlannerObject* HitTest(CPagePoint point, bool events, bool others);
    CDayObject* FindDayAt(CPagePoint point);
    CPlannerObject* GetSelected(int n, bool anyDate);
    bool IsDayHidden(int weekday) const;
    bool IsWeekendDay(int weekday) const;
    int HiddenSlotCount() const;
    int GetLastWeekday() const;
    CPlannerTime GetFirstDay() const;
    // The layout's values as the page uses them: months 1..12, start day
    // 0..6, key position 0..4.
    int NumMonths() const;
    int StartDay() const;
    int KeyPosition() const;
    int SlotsPerBand() const { return IsPlannerView() ? PLANNER_SLOTS : CALENDAR_SLOTS; }
    // Months (planner) or weeks (calendar) across the page.
    int BandCount() const;
    static int WeeksFor(int numMonths);

    // --- changes
    void SetFirstDay(const CPlannerTime& date);
    // shiftHeld stands for the Shift key: months even in the calendar arrangement.
    bool Scroll(bool forward, bool wholePage, bool shiftHeld = false);
    void ToggleDayHidden(CDayLabel* label);
    void ClearSelection();
    void SetHoverObject(CPlannerObject* o) { m_pHoverObject = o; }
    CPlannerObject* GetHoverObject() const { return m_pHoverObject; }
    void SetDragStartDay(CPlannerObject* d) { m_pDragStartDay = d; }
    CPlannerObject* GetDragStartDay() const { return m_pDragStartDay; }
    void SetTodayEllipse(const CPageRect& r) { m_rcTodayEllipse = r; }
    const CPageRect& GetTodayEllipse() const { return m_rcTodayEllipse; }

    // --- the calendar grid
    void DefineDays();
    void MakeDayLabels();
    void MakeMonthLabels();
    // The polyline along the boundary a month starting in box makes in the
    // calendar arrangement; reported = where the new month begins along the
    // month band. atBandStart: the box is the first slot of its band.
    CPolyLineObject* MonthOutline(const CPageRect& box, uint32_t colour, bool extend, bool atBandStart, int& reported);
    // --- events
    // Collects the visible occurrences of the page's range under the events
    // lock and makes the labels, hidden-events holders and bars.
    void CalcList();
    // Whether the view shows the event: quick view filters, then layer set.
    bool IsEventVisible(const CPlannerAppointment& event) const;
    // Moves overlapping narrow and double bars apart.
    void StackBlocks(CTypedPtrArray<CPlannerObject>& blocks);
    // The same by comparing every pair of bars, as a reference for the tests.
    void StackBlocksAllPairs(CTypedPtrArray<CPlannerObject>& blocks);
    bool EventsPlaced() const { return m_bEventsPlaced; }
    // What the layer set and the master categories say of an event's
    // categories, as CPlannerProfile and the planner would answer, looked up
    // once per category name and build.
    bool AnyCategoryVisible(const std::vector<std::string>& names) const;
    bool AnyCategoryKnown(const std::vector<std::string>& names) const;
    // The style category: the first visible master category, else the first.
    const CCategory* StyleCategory(const std::vector<std::string>& names) const;
    // The icon of the first visible category that has a master record.
    std::string CategoryIcon(const std::vector<std::string>& names) const;
    // The "_Shade" theme's item, or the view theme's when there is none.
    const CThemeFont& ShadeStyle(int textType) const;
    // The view shades elapsed days grey (ShadeElapsed and GreyShade).
    bool IsGreyShading() const;
    // The context of the build in progress (null outside Build and Draw).
    CPlannerDC* GetDC() const { return m_pDC; }
    // Lends a measuring context outside a build (null takes it back): a bar
    // dragged by the view recomputes its segments with the screen's fonts.
    void AttachDC(CPlannerDC* dc) { m_pDC = dc; }

    // --- built state
    const CPageRegions& Regions() const { return m_r; }
    const CPageMetrics& Metrics() const { return m_m; }
    float GetCellWidth() const { return m_fCellWidth; }
    float GetCellHeight() const { return m_fCellHeight; }
    int GetHiddenSlotWidth() const { return m_iHiddenSlotWidth; }
    int GetHiddenSlotHeight() const { return m_iHiddenSlotHeight; }
    // Hidden slot thickness in page units.
    int HiddenThickness() const { return m_iHiddenSlotWidth / m_iDivisor; }
    const CPlannerTime& GetPageFirstDay() const { return m_FirstDay; }
    const CPlannerTime& GetPageEnd() const { return m_PageEnd; }
    const CPlannerTime& GetToday() const { return m_Today; }
    CPlannerSet* GetView() const { return m_pView; }
    CPlannerLayout* GetLayout() const { return m_pLayout; }
    const CPlannerTheme* GetTheme() const { return m_pTheme; }
    CPlannerProfile* GetLayerSet() const { return m_pLayerSet; }
    CPlannerProperties* GetProperties() const { return m_pProperties; }
    // Day cells in date order.
    const CTypedPtrArray<CDayObject>& DayCells() const { return m_DayCells; }

    CTypedPtrArray<CPlannerObject> m_DayEvents;
    CTypedPtrArray<CPlannerObject> m_Frame;
    CTypedPtrArray<CPlannerObject> m_MonthMarkers;
    CTypedPtrArray<CPlannerObject> m_MonthLabels;
    CTypedPtrArray<CPlannerObject> m_DayLabels;
    CTypedPtrArray<CPlannerObject> m_Lines;
    CTypedPtrArray<CPlannerObject> m_Corners;
    CTypedPtrArray<CPlannerObject> m_UnusedSlots;
    CTypedPtrArray<CPlannerObject> m_Blocks;
    CTypedPtrArray<CPlannerObject> m_Labels;
    CTypedPtrArray<CPlannerObject> m_Key;
    CTypedPtrArray<CPlannerObject> m_ElapsedLine;

private:
    // The categories the key lists, in the layer set's order.
    std::vector<const CCategory*> KeyCategories() const;
    void Resolve();
    void Clear();
    void ComputeFirstDay();
    void ComputeFrame(const CPageRect& paper, const CPageRect& printArea);
    void MakeHeaderFooter(CPlannerDC& dc);
    void ComputeBands(CPlannerDC& dc);
    void ComputeCellSize();
    void MakeBandBackgrounds();
    void MakeFrameObjects();
    void MakeKey();
    void Reselect();
    // Sorts the bars longest first, as the stacking wants them.
    static void SortBlocks(CTypedPtrArray<CPlannerObject>& blocks);
    void FillUnusedSlots(const CPageRect& first, const CPageRect& last, const CPlannerTime& monthLast,
                         bool holdsToday, CPageRect& previousSpan, bool& hasPrevious);
    // Extent of slot position p along the band (signed, page units).
    double SlotExtent(int position) const;
    CPlannerTime Now() const;
    const CPlannerLayout& L() const { return m_pLayout ? *m_pLayout : m_DefaultLayout; }

    std::unordered_map<std::string, CDayObject*> m_DayMap;  // index into m_DayCells
    CTypedPtrArray<CDayObject> m_DayCells;                   // owns the cells
    CPlannerTime m_PageEnd;
    CPlannerTime m_FirstDay;
    int m_iHiddenSlotWidth = 50;
    int m_iHiddenSlotHeight = 50;
    int m_iDivisor = 1;
    float m_fPaperAspect = kPaperAspect;
    float m_fCellWidth = 0;
    float m_fCellHeight = 0;
    float m_fPixelWidth = 1.0f;
    float m_fPixelHeight = 1.0f;
    CPageMetrics m_m;
    CPageRegions m_r;
    CPlannerObject* m_pHoverObject = nullptr;
    CPlannerObject* m_pDragStartDay = nullptr;
    CPlannerSet* m_pView = nullptr;
    CPlannerProperties* m_pProperties = nullptr;
    CPlannerData* m_pData = nullptr;
    const CPlannerTheme* m_pTheme = nullptr;
    CPlannerLayout* m_pLayout = nullptr;
    CPlannerProfile* m_pLayerSet = nullptr;
    const int* m_pViewIndex = nullptr;
    CPageRect m_rcTodayEllipse;
    CPlannerTime m_Today;
    CPlannerTime m_FixedToday = CPlannerTime::Null();
    CPlannerDC* m_pDC = nullptr;
    bool m_bEventsPlaced = false;
    struct CCategoryFacts
    {
        bool visible = true;               // the layer set shows it
        const CCategory* inLayerMaster = nullptr;  // the layer set's master record
        const CCategory* inPlanner = nullptr;      // the planner's master record
    };
    // Looked up once per name while a build runs (the layer set cannot
    // change then); outside a build every question is asked afresh.
    CCategoryFacts Facts(const std::string& name) const;
    bool m_bBuilding = false;
    // While the events are placed (the grid cannot change then): where each
    // slot position begins along its band, summed as GetSlotRect sums it.
    std::vector<double> m_SlotStarts;
    // And the slot rectangles of the cells' dates, by distance from the
    // first cell's, as GetDayRect first works them out (bars ask for the
    // same dates many times).
    struct CKnownRect
    {
        bool known = false;
        CPageRect rect;
    };
    mutable std::vector<CKnownRect> m_DayRects;
    long m_lDayRectsFirst = 0;
    struct CLabelMetrics
    {
        bool known = false;
        int W = 0, sw = 0, sh = 0;
        int wy = -1;  // the height of "Wy", once measured
        int barF = -1;  // BarThickness, once measured
    };
    int m_iBarDateHeight = -1;  // BarDateHeight while placing, once measured
    // By text type, while the events are placed (m_bPlacing): the usual
    // small types by index, any other in the map.
    std::vector<CLabelMetrics> m_LabelMetricsByType;
    std::unordered_map<int, CLabelMetrics> m_LabelMetrics;
    CLabelMetrics& PlacingMetrics(int textType);
    std::unordered_map<int, std::string> m_TimeTexts;
    std::unordered_map<const CPlannerAppointment*, CPlacedEvent> m_EventFacts;
    // MarkPiledLabels' tables, kept for their memory.
    std::vector<int> m_PileTable;
    std::vector<char> m_PileListed;
    std::vector<CPageRect> m_PileRects;
    std::vector<size_t> m_PileHashes;
    // Icons read while the events are placed, by name and kind (plain, or
    // shaded as elapsed): labels of one icon share one reading of the file.
    // Null where the file cannot be read.
    std::unordered_map<std::string, std::unique_ptr<IPageImage>> m_PlacingIcons[2];
    // One per event with labels, in CalcList's order; reserved for every
    // event, so the holders' pointers stay put.
    std::vector<CPlacedEvent> m_PlacedEvents;
    bool m_bPlacing = false;
    mutable std::unordered_map<std::string, CCategoryFacts> m_CategoryFacts;
    // Labels of the last build waiting to be used again during this one
    // (owned), the one to take next last.
    CTypedPtrArray<CDayAppointmentBase> m_SpareLabels;
    IPageImageLoader* m_pImageLoader = nullptr;
    CPlannerTheme m_DefaultTheme;
    CPlannerLayout m_DefaultLayout;
};
