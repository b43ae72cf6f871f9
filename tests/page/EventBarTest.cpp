// Bars across days: cutting into segments per month or week row, the real
// ends, clipping at the page's ends, stacking of overlapping bars (also
// against the all-pairs reference on random pages), their drawing, and the
// shipped planners laid out with their events.

#include "EventWorld.h"
#include "TaggedImage.h"
#include "foundation/XSysVar.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <sstream>

namespace {

struct SegmentView
{
    CPageRect rect;
    long start, end;
    bool realStart, realEnd;
};

std::vector<SegmentView> Segments(const CDayAppointmentBase* b)
{
    std::vector<SegmentView> out;
    for (int i = 0; i < b->SegmentCount(); ++i) {
        const CAppointmentBlockRect* s = b->Segment(i);
        out.push_back({s->GetRect(true), s->GetDate().DayNumber(), s->GetEndDate().DayNumber(), s->IsRealStart(),
                       s->IsRealEnd()});
    }
    return out;
}

long Day(int y, int m, int d) { return CPlannerTime(y, m, d).DayNumber(); }

} // namespace

TEST(BarSegments, CutPerRowWithRealEndsAndClipping)
{
    struct Case
    {
        const char* name;
        bool planner;
        CPlannerTime pageFirst, first, last;
        std::vector<std::pair<long, long>> segments;  // first and last day of each
        std::vector<std::pair<bool, bool>> ends;      // real start, real end
    };
    const Case cases[] = {
        {"two months: two segments, one rounded end each", true, CPlannerTime(2024, 1, 1), CPlannerTime(2024, 1, 20),
         CPlannerTime(2024, 2, 10), {{Day(2024, 1, 20), Day(2024, 1, 31)}, {Day(2024, 2, 1), Day(2024, 2, 10)}},
         {{true, false}, {false, true}}},
        {"page from the second month: only the second", true, CPlannerTime(2024, 2, 1), CPlannerTime(2024, 1, 20),
         CPlannerTime(2024, 2, 10), {{Day(2024, 2, 1), Day(2024, 2, 10)}}, {{false, true}}},
        {"clipped at the page end", true, CPlannerTime(2024, 1, 1), CPlannerTime(2024, 12, 20),
         CPlannerTime(2025, 1, 10), {{Day(2024, 12, 20), Day(2024, 12, 31)}}, {{true, false}}},
        {"three months", true, CPlannerTime(2024, 1, 1), CPlannerTime(2024, 3, 30), CPlannerTime(2024, 5, 2),
         {{Day(2024, 3, 30), Day(2024, 3, 31)}, {Day(2024, 4, 1), Day(2024, 4, 30)}, {Day(2024, 5, 1), Day(2024, 5, 2)}},
         {{true, false}, {false, false}, {false, true}}},
        // Calendar: weeks from Monday; 6 March 2024 is a Wednesday.
        {"calendar week rows", false, CPlannerTime(2024, 1, 1), CPlannerTime(2024, 3, 6), CPlannerTime(2024, 3, 19),
         {{Day(2024, 3, 6), Day(2024, 3, 10)}, {Day(2024, 3, 11), Day(2024, 3, 17)}, {Day(2024, 3, 18), Day(2024, 3, 19)}},
         {{true, false}, {false, false}, {false, true}}},
        {"calendar, before the page", false, CPlannerTime(2024, 3, 11), CPlannerTime(2024, 3, 6),
         CPlannerTime(2024, 3, 12), {{Day(2024, 3, 11), Day(2024, 3, 12)}}, {{false, true}}},
    };
    for (bool columns : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (columns ? ", months as columns" : ", months as rows"));
            EventWorld w;
            w.layout->m_bPlannerView = c.planner;
            w.layout->m_bMonthsAsColumns = columns;
            w.view->SetFirstDay(c.pageFirst);
            w.AddSpan("Bar", c.first, c.last);
            w.Build();
            CDayAppointmentBase* b = w.Block("Bar");
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->IsBlockMode());
            const auto segs = Segments(b);
            ASSERT_EQ(segs.size(), c.segments.size());
            const CPageRect grid = w.page.Regions().grid.Normalized();
            for (size_t i = 0; i < segs.size(); ++i) {
                EXPECT_EQ(segs[i].start, c.segments[i].first) << i;
                EXPECT_EQ(segs[i].end, c.segments[i].second) << i;
                EXPECT_EQ(segs[i].realStart, c.ends[i].first) << i;
                EXPECT_EQ(segs[i].realEnd, c.ends[i].second) << i;
                // A segment runs from its first day's slot to its last day's.
                const CPageRect S = w.page.GetDayRect(CPlannerTime::FromDayNumber(segs[i].start)).Normalized();
                const CPageRect E = w.page.GetDayRect(CPlannerTime::FromDayNumber(segs[i].end)).Normalized();
                const CPageRect r = segs[i].rect.Normalized();
                if (columns) {
                    EXPECT_EQ(r.bottom, S.bottom);
                    EXPECT_EQ(r.top, E.top);
                    EXPECT_GT(r.left, S.left);
                    EXPECT_LT(r.right, S.right);
                } else {
                    EXPECT_EQ(r.left, S.left);
                    EXPECT_EQ(r.right, E.right);
                    EXPECT_GT(r.bottom - r.top, 0);
                    EXPECT_LE(r.bottom, S.bottom);
                    EXPECT_GE(r.top, S.top);
                }
                EXPECT_GE(r.left, grid.left);
                EXPECT_LE(r.right, grid.right);
            }
            // The bar's cells know it, its start cell lists its event.
            EXPECT_EQ(w.page.GetDay(CPlannerTime::FromDayNumber(c.segments.back().second))->m_pCoveringBlock, b);
        }
}

TEST(BarSegments, DayWidthFillsTheSlotsAndDoubleIsTwiceAsThick)
{
    for (bool columns : {true, false}) {
        SCOPED_TRACE(columns ? "columns" : "rows");
        EventWorld w;
        w.layout->m_bMonthsAsColumns = columns;
        w.AddSpan("Narrow", CPlannerTime(2024, 3, 4), CPlannerTime(2024, 3, 6), 0);
        w.AddSpan("Wide", CPlannerTime(2024, 5, 4), CPlannerTime(2024, 5, 6), 1);
        w.AddSpan("Double", CPlannerTime(2024, 7, 4), CPlannerTime(2024, 7, 6), 2);
        w.Build();
        const CPageRect narrow = w.Block("Narrow")->Segment(0)->GetRect(true).Normalized();
        const CPageRect wide = w.Block("Wide")->Segment(0)->GetRect(true).Normalized();
        const CPageRect dbl = w.Block("Double")->Segment(0)->GetRect(true).Normalized();
        const CPageRect S = w.page.GetDayRect(CPlannerTime(2024, 5, 4)).Normalized();
        const CPageRect E = w.page.GetDayRect(CPlannerTime(2024, 5, 6)).Normalized();
        EXPECT_EQ(wide, CPageRect(std::min(S.left, E.left), std::min(S.top, E.top), std::max(S.right, E.right),
                                  std::max(S.bottom, E.bottom)));
        auto thick = [&](const CPageRect& r) { return columns ? r.Width() : r.Height(); };
        EXPECT_GT(thick(narrow), 0);
        EXPECT_EQ(thick(dbl), 2 * thick(narrow));
    }
}

TEST(BarStacking, LongerKeepsItsPlaceShorterMovesDayWidthNever)
{
    struct Case
    {
        bool planner, columns;
        int dx, dy;  // direction the shorter bar moves
    };
    const Case cases[] = {{true, true, -1, 0}, {true, false, 0, -1}, {false, false, 0, 1}, {false, true, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.planner ? "planner" : "calendar") + (c.columns ? " columns" : " rows"));
        auto build = [&](bool longer, bool shorter, int blockSize) {
            auto w = std::make_unique<EventWorld>();
            w->layout->m_bPlannerView = c.planner;
            w->layout->m_bMonthsAsColumns = c.columns;
            // The shorter one first: the sort must put the longer first.
            if (shorter)
                w->AddSpan("Short", CPlannerTime(2024, 3, 5), CPlannerTime(2024, 3, 7), blockSize);
            if (longer)
                w->AddSpan("Long", CPlannerTime(2024, 3, 4), CPlannerTime(2024, 3, 8), blockSize);
            w->Build();
            return w;
        };
        for (int blockSize : {0, 2, 1}) {
            SCOPED_TRACE("block size " + std::to_string(blockSize));
            auto both = build(true, true, blockSize), longOnly = build(true, false, blockSize),
                 shortOnly = build(false, true, blockSize);
            const CPageRect l = both->Block("Long")->Segment(0)->GetRect(true);
            const CPageRect s = both->Block("Short")->Segment(0)->GetRect(true);
            EXPECT_EQ(l, longOnly->Block("Long")->Segment(0)->GetRect(true));
            const CPageRect alone = shortOnly->Block("Short")->Segment(0)->GetRect(true);
            if (blockSize == 1) {
                EXPECT_EQ(s, alone);
                continue;
            }
            const CAppointmentBlockRect* ls = both->Block("Long")->Segment(0);
            const int d = std::abs(c.columns ? ls->GetRect(false).Width() : ls->GetRect(false).Height()) + ls->GetGap();
            CPageRect expected = alone;
            expected.Offset(c.dx * d, c.dy * d);
            EXPECT_EQ(s, expected);
            EXPECT_GT(ls->GetGap(), 0);
        }
    }
}

namespace {

// Stacks the built page's bars again, with every pair compared and with the
// buckets, from their unmoved places, and expects the same places as each
// other and as the build; and that the page did stack.
void ExpectStackingAsAllPairs(EventWorld& w, const std::string& what)
{
    auto reset = [&] {
        for (CPlannerObject* o : w.page.m_Blocks) {
            auto* b = static_cast<CDayAppointmentBase*>(o);
            for (int s = 0; s < b->SegmentCount(); ++s)
                b->Segment(s)->ResetDrag();
        }
    };
    auto snapshot = [&] {
        std::vector<CPageRect> out;
        for (CPlannerObject* o : w.page.m_Blocks) {
            auto* b = static_cast<CDayAppointmentBase*>(o);
            for (int s = 0; s < b->SegmentCount(); ++s)
                out.push_back(b->Segment(s)->GetRect(true));
        }
        return out;
    };
    const std::vector<CPageRect> built = snapshot();
    reset();
    w.page.StackBlocksAllPairs(w.page.m_Blocks);
    const std::vector<CPageRect> reference = snapshot();
    reset();
    w.page.StackBlocks(w.page.m_Blocks);
    EXPECT_EQ(snapshot(), reference) << what;
    EXPECT_EQ(built, reference) << what;
    int moved = 0;
    reset();
    const std::vector<CPageRect> unstacked = snapshot();
    for (size_t k = 0; k < unstacked.size(); ++k)
        moved += unstacked[k] == reference[k] ? 0 : 1;
    EXPECT_GT(moved, 10) << what;  // the page does stack
}

// count bars from a day of 2024 plus day(), len() days long, of bar size
// size() in the style style().
void AddRandomBars(EventWorld& w, int count, std::mt19937& rng, std::uniform_int_distribution<int>& day,
                   std::uniform_int_distribution<int>& len, std::uniform_int_distribution<int>& size,
                   std::uniform_int_distribution<int>& style)
{
    for (int i = 0; i < count; ++i) {
        const CPlannerTime first = CPlannerTime::FromDayNumber(CPlannerTime(2024, 1, 1).DayNumber() + day(rng));
        const CPlannerTime last = CPlannerTime::FromDayNumber(first.DayNumber() + len(rng));
        CPlannerAppointment* e = w.AddSpan("bar " + std::to_string(i), first, last, size(rng));
        e->m_TextStyleSource = 1;
        e->m_Style = style(rng);
    }
}

// The arrangement of the page and the sizes of the four styles its bars use.
void Arrange(EventWorld& w, bool planner, bool columns, const std::array<int32_t, 4>& sizes)
{
    w.layout->m_bPlannerView = planner;
    w.layout->m_bMonthsAsColumns = columns;
    w.view->m_bEnableLabelStyles = 1;
    CPlannerTheme* theme = w.props.GetTheme(0);
    for (int k = 0; k < 4; ++k)
        theme->GetItem(TEXT_TYPE_FIRST_STYLE + k)->m_nSize = sizes[static_cast<size_t>(k)];
}

} // namespace

// The bucketed stacking gives what comparing every pair gives.
TEST(BarStacking, SameAsAllPairsOnRandomPages)
{
    std::mt19937 rng(20241214);
    for (int round = 0; round < 12; ++round) {
        EventWorld w;
        w.layout->m_bPlannerView = round % 4 < 2;
        w.layout->m_bMonthsAsColumns = round % 2;
        // The last rounds crowd the bars into two months: deep piles that
        // leave the page.
        std::uniform_int_distribution<int> day(0, round < 8 ? 380 : 60), len(1, 40), size(0, 2);
        for (int i = 0; i < 220; ++i) {
            const CPlannerTime first = CPlannerTime::FromDayNumber(CPlannerTime(2023, 12, 20).DayNumber() + day(rng));
            const CPlannerTime last = CPlannerTime::FromDayNumber(first.DayNumber() + len(rng));
            w.AddSpan("bar " + std::to_string(i), first, last, size(rng) == 1 && i % 3 == 0 ? 1 : size(rng) == 2 ? 2 : 0);
        }
        w.Build();
        ExpectStackingAsAllPairs(w, "round " + std::to_string(round));
    }
}

// The same where bars differ in thickness and so in how far they push
// (styles of other sizes, and of size 0, whose bars are flat and touch
// nothing), where hidden weekdays make thin slots, at both divisors, and
// with bars of several months and bars that begin before the page.
TEST(BarStacking, SameAsAllPairsWithMixedThicknessesAndHiddenDays)
{
    struct Case
    {
        bool planner, columns;
        std::array<int32_t, 7> hidden;
        int divisor;
        int spread, longest;  // start days spread over, longest bar in days
        std::array<int32_t, 4> sizes;  // of the four styles the bars use
    };
    const Case cases[] = {
        {true, false, {0, 0, 0, 0, 0, 0, 0}, 10, 380, 40, {-140, -260, -90, 0}},
        {true, true, {0, 0, 0, 0, 0, 1, 1}, 10, 380, 90, {-200, -140, 0, -320}},
        {false, false, {1, 0, 0, 0, 0, 0, 1}, 10, 200, 25, {-140, -90, -400, 0}},
        {false, true, {0, 0, 1, 0, 0, 0, 0}, 10, 200, 25, {0, -140, -260, -90}},
        {true, false, {0, 1, 0, 0, 0, 0, 0}, 1, 60, 70, {-1400, -900, -2600, 0}},
        {false, false, {0, 0, 0, 0, 0, 0, 0}, 1, 45, 12, {-900, -1400, 0, -2000}},
    };
    std::mt19937 rng(7001);
    int n = 0;
    for (const Case& c : cases) {
        EventWorld w;
        Arrange(w, c.planner, c.columns, c.sizes);
        w.layout->m_bDayHidden = c.hidden;
        std::uniform_int_distribution<int> day(-30, c.spread), len(1, c.longest), size(0, 2), style(0, 3);
        AddRandomBars(w, 200, rng, day, len, size, style);
        w.Build(c.divisor);
        ExpectStackingAsAllPairs(w, "case " + std::to_string(n++));
    }
}

// The same on piles far deeper than a row, in every arrangement: bars
// pushed through many rows of other bars and off the page, bars of several
// months pushed by one segment and pushing with another, one style far
// thicker than the rest (so thin bars are looked for well below a bar),
// flat bars of a style of size 0, and a long thick bar that overlaps
// hundreds of the bars after it.
TEST(BarStacking, SameAsAllPairsOnDeepPiles)
{
    struct Case
    {
        bool planner, columns;
        int divisor;
        std::array<int32_t, 4> sizes;  // of the four styles the bars use
    };
    const Case cases[] = {
        {true, false, 10, {-90, -600, 0, -140}},
        {true, true, 10, {-140, 0, -90, -600}},
        {false, false, 1, {-900, -6000, -1400, 0}},
        {false, true, 1, {0, -900, -6000, -1400}},
    };
    std::mt19937 rng(424242);
    int n = 0;
    for (const Case& c : cases) {
        EventWorld w;
        Arrange(w, c.planner, c.columns, c.sizes);
        std::uniform_int_distribution<int> day(-10, 40), len(0, 75), size(0, 2), style(0, 3);
        CPlannerAppointment* longBar = w.AddSpan("long", CPlannerTime(2024, 1, 1), CPlannerTime(2024, 3, 10), 2);
        longBar->m_TextStyleSource = 1;
        longBar->m_Style = 1;
        AddRandomBars(w, 400, rng, day, len, size, style);
        w.Build(c.divisor);
        ExpectStackingAsAllPairs(w, "case " + std::to_string(n++));
    }
}

TEST(BarDrawing, RoundedRealEndsPassesAndClipping)
{
    EventWorld w;
    w.AddSpan("Narrow", CPlannerTime(2024, 3, 20), CPlannerTime(2024, 4, 5), 0);
    w.AddSpan("Wide", CPlannerTime(2024, 5, 4), CPlannerTime(2024, 5, 6), 1);
    w.Build();
    auto count = [](const CRecordDC& rec, const std::string& op) {
        return std::count_if(rec.Calls().begin(), rec.Calls().end(),
                             [&](const std::string& l) { return l.rfind(op + " ", 0) == 0; });
    };
    CRecordDC rec;
    CDayAppointmentBase* narrow = w.Block("Narrow");
    narrow->Draw(rec, 1);
    EXPECT_TRUE(rec.Calls().empty());  // narrow bars draw over the cells, in pass 0
    narrow->Draw(rec, 0);
    // One rounded end on each segment: two quarter circles each.
    EXPECT_EQ(count(rec, "Pie"), 4);
    EXPECT_GE(count(rec, "FillSolidRect"), 17);  // a part per day
    EXPECT_NE(std::find_if(rec.Calls().begin(), rec.Calls().end(),
                           [](const std::string& l) { return l.find("Narrow") != std::string::npos; }),
              rec.Calls().end());
    rec.Clear();
    CDayAppointmentBase* wide = w.Block("Wide");
    wide->Draw(rec, 0);
    EXPECT_TRUE(rec.Calls().empty());
    wide->Draw(rec, 1);
    EXPECT_EQ(count(rec, "Pie"), 4);
    rec.Clear();
    wide->Draw(rec, -1);  // a dragged bar draws in any pass
    EXPECT_FALSE(rec.Calls().empty());
    // Moved off the grid, a segment draws nothing.
    rec.Clear();
    wide->Segment(0)->Shift(100000, 0);
    wide->Draw(rec, 1);
    EXPECT_TRUE(rec.Calls().empty());
}

namespace {

// A text a segment drew, where it reaches along its reading direction (x,
// or y upwards when turned) and where it sits across that.
struct DrawnText
{
    std::string text;
    bool turned;
    int from, to, across;
};

std::vector<DrawnText> DrawnTexts(const CRecordDC& rec)
{
    std::vector<DrawnText> out;
    for (const std::string& call : rec.Calls()) {
        if (call.rfind("TextOut ", 0) != 0)
            continue;
        // "TextOut x y #RRGGBB align A esc E h H text"
        std::istringstream in(call);
        std::string op, colour, word;
        int x = 0, y = 0, align = 0, esc = 0, h = 0;
        in >> op >> x >> y >> colour >> word >> align >> word >> esc >> word >> h;
        std::string text;
        std::getline(in, text);
        text = text.empty() ? text : text.substr(1);
        const bool turned = esc != 0;
        const int w = CMeasureDC::FixedExtent(h, static_cast<int>(text.size())).cx;
        const int at = turned ? y : x;
        const int from = (align & ALIGN_CENTRE) == ALIGN_CENTRE ? at - w / 2 : (align & ALIGN_RIGHT) ? at - w : at;
        out.push_back({text, turned, from, from + w, turned ? x : y});
    }
    return out;
}

} // namespace

// Every text a bar draws lies inside its segment, read along the text, in
// every arrangement: also a one-day Day Width segment, whose text runs
// across the bar, and the subject and location of a Double bar, the subject
// at the bar's first day.
TEST(BarDrawing, TextsLieInTheirSegments)
{
    struct Bar
    {
        const char* subject;
        CPlannerTime first, last;
        int blockSize;
        const char* location;
    };
    const Bar bars[] = {
        {"Narrow", CPlannerTime(2024, 3, 4), CPlannerTime(2024, 3, 8), 0, ""},
        {"Double", CPlannerTime(2024, 5, 6), CPlannerTime(2024, 5, 10), 2, ""},
        {"Camping weekend by the lake", CPlannerTime(2024, 7, 8), CPlannerTime(2024, 7, 13), 2, "Lake"},
        {"Wide", CPlannerTime(2024, 9, 3), CPlannerTime(2024, 9, 5), 1, ""},
        {"One", CPlannerTime(2024, 10, 16), CPlannerTime(2024, 10, 16), 1, ""},
        // 31 March 2024 is a Sunday: a one-day segment both per month and per week.
        {"Edge", CPlannerTime(2024, 3, 31), CPlannerTime(2024, 4, 2), 1, ""},
    };
    for (bool planner : {true, false})
        for (bool columns : {true, false}) {
            EventWorld w;
            w.layout->m_bPlannerView = planner;
            w.layout->m_bMonthsAsColumns = columns;
            if (!planner)
                w.view->SetFirstDay(CPlannerTime(2024, 3, 1));
            for (const Bar& b : bars) {
                CPlannerAppointment* e = w.AddSpan(b.subject, b.first, b.last, b.blockSize);
                e->m_Location = b.location;
                e->m_ForceBlock = 1;
            }
            w.Build();
            for (const Bar& b : bars) {
                SCOPED_TRACE(std::string(planner ? "planner" : "calendar") + (columns ? " columns " : " rows ") +
                             b.subject);
                CDayAppointmentBase* block = w.Block(b.subject);
                ASSERT_NE(block, nullptr);
                for (int i = 0; i < block->SegmentCount(); ++i) {
                    const CAppointmentBlockRect* segment = block->Segment(i);
                    const CPageRect n = segment->GetRect(true).Normalized();
                    CRecordDC rec;
                    block->Segment(i)->Draw(rec, -1);
                    const std::vector<DrawnText> texts = DrawnTexts(rec);
                    ASSERT_EQ(texts.size(), *b.location ? 2u : 1u) << i;
                    for (const DrawnText& t : texts) {
                        SCOPED_TRACE(t.text);
                        EXPECT_FALSE(t.text.empty());
                        const int lo = t.turned ? n.top : n.left, hi = t.turned ? n.bottom : n.right;
                        const int acrossLo = t.turned ? n.left : n.top, acrossHi = t.turned ? n.right : n.bottom;
                        EXPECT_GE(t.from, lo);
                        EXPECT_LE(t.to, hi);
                        EXPECT_GE(t.across, acrossLo);
                        EXPECT_LE(t.across, acrossHi);
                    }
                    if (*b.location) {
                        EXPECT_EQ(texts[1].text, "(" + std::string(b.location) + ")");
                        // The first day is the bar's left end, or its upper end with months as columns.
                        const int subject = texts[0].from + texts[0].to, place = texts[1].from + texts[1].to;
                        if (columns)
                            EXPECT_GT(subject, place);
                        else
                            EXPECT_LT(subject, place);
                    }
                }
            }
        }
}

namespace {

class PlainLoader : public IPageImageLoader
{
public:
    std::unique_ptr<IPageImage> Load(const std::string&) override { return std::make_unique<TaggedImage>(100, 100); }
};

} // namespace

// A bar shows its category's icon immediately before its text, reading
// along the text, at 1.2 times a label's icon; an image-only bar shows it at
// half that, without text.
TEST(BarDrawing, IconBeforeTheTextOrAloneAtHalfSize)
{
    for (bool planner : {true, false})
        for (bool columns : {true, false})
            for (bool imageOnly : {false, true}) {
                SCOPED_TRACE(std::string(planner ? "planner" : "calendar") + (columns ? " columns" : " rows") +
                             (imageOnly ? " image only" : ""));
                EventWorld w;
                PlainLoader loader;
                w.page.SetImageLoader(&loader);
                w.props.m_MasterCategories.GetAt(w.props.FindMasterCategory("Work"))->m_sIconFile = "/icons/work.png";
                w.view->m_bEnableImages = 1;
                w.layout->m_bPlannerView = planner;
                w.layout->m_bMonthsAsColumns = columns;
                if (!planner)
                    w.view->SetFirstDay(CPlannerTime(2024, 3, 1));
                CPlannerAppointment* trip =
                    w.Add("Trip", CPlannerTime(2024, 3, 12), CPlannerTime(2024, 3, 16, 23, 59, 59), {"Work"});
                trip->m_DisplayAs = imageOnly ? 1 : 0;
                w.AddDay("Desk", 2024, 3, 5, {"Work"});
                w.Build();
                const auto labels = w.LabelsOn(CPlannerTime(2024, 3, 5));
                ASSERT_EQ(labels.size(), 1u);
                const int labelIcon = labels[0]->m_iIconSize;
                ASSERT_GT(labelIcon, 0);
                CDayAppointmentBase* block = w.Block("Trip");
                ASSERT_NE(block, nullptr);
                ASSERT_EQ(block->SegmentCount(), 1);
                const CPageRect n = block->Segment(0)->GetRect(true).Normalized();
                CRecordDC rec;
                block->Draw(rec, -1);
                std::vector<CPageRect> icons;
                for (const std::string& call : rec.Calls())
                    if (call.rfind("DrawImage ", 0) == 0) {
                        std::istringstream in(call.substr(10));
                        CPageRect r;
                        in >> r.left >> r.top >> r.right >> r.bottom;
                        icons.push_back(r.Normalized());
                    }
                ASSERT_EQ(icons.size(), 1u);
                const int size = static_cast<int>(labelIcon * 1.2 * (imageOnly ? 0.5 : 1.0));
                EXPECT_EQ(icons[0].Width(), size);
                EXPECT_EQ(icons[0].Height(), size);
                const std::vector<DrawnText> texts = DrawnTexts(rec);
                if (imageOnly) {
                    EXPECT_TRUE(texts.empty());
                    continue;
                }
                ASSERT_EQ(texts.size(), 1u);
                EXPECT_EQ(texts[0].text, "Trip");
                const bool turned = texts[0].turned;
                // Its far end, read along the text, meets the text's start.
                EXPECT_EQ(turned ? icons[0].bottom : icons[0].right, texts[0].from);
                EXPECT_GE(turned ? icons[0].top : icons[0].left, turned ? n.top : n.left);
            }
}

// Every shipped planner, every view, with its events: labels stay in their
// cells when ClipRow is on, and bars lie on the grid.
TEST(ShippedPlanners, LabelsInTheirCellsAndBarsOnTheGrid)
{
    for (const char* file : {"Examples/Family.tv", "Examples/Business.tv"}) {
        CXSysVar vars;
        vars.Set("DataDir", "/nonexistent/");
        CPlannerData data;
        CPlannerProperties props;
        props.SetSysVar(&vars);
        props.SetPlannerData(&data);
        data.SetOwner(&props);
        ASSERT_TRUE(props.Read(std::string(TAVORA_SOURCE_DIR) + "/data/" + file)) << file;
        ASSERT_GT(data.EventCount(), 0) << file;
        for (int v = 0; v < props.GetViewCount(); ++v)
            for (bool clipRow : {false, true}) {
                SCOPED_TRACE(std::string(file) + " view " + std::to_string(v) + (clipRow ? " ClipRow" : ""));
                int viewIndex = v;
                CPlannerSet* view = props.GetView(v);
                view->SetFirstDay(CPlannerTime(2026, 1, 1));
                for (int i = 0; i < props.m_LayoutList.GetSize(); ++i)
                    props.m_LayoutList.GetAt(i)->m_bClipRow = clipRow;
                CPlannerPage page;
                page.SetContext(&props, &data, &viewIndex);
                page.SetToday(CPlannerTime(2026, 6, 12));
                CMeasureDC dc;
                page.Build(dc, CPageRect(-62, 19, 1616, -1170), CPageRect(0, 0, 1606, -1151), 10);
                EXPECT_GT(page.m_Labels.GetSize() + page.m_Blocks.GetSize(), 0);
                for (CPlannerObject* o : page.m_Labels) {
                    auto* l = static_cast<CDayAppointmentBase*>(o);
                    const CPageRect cell = page.GetDay(l->GetStart())->GetRect(false).Normalized();
                    const CPageRect r = l->GetRect(false).Normalized();
                    const bool inside =
                        r.left >= cell.left && r.right <= cell.right && r.top >= cell.top && r.bottom <= cell.bottom;
                    if (clipRow) {
                        EXPECT_TRUE(inside) << l->GetText();
                    }
                }
                const CPageRect grid = page.Regions().grid.Normalized();
                for (CPlannerObject* o : page.m_Blocks) {
                    auto* b = static_cast<CDayAppointmentBase*>(o);
                    for (int s = 0; s < b->SegmentCount(); ++s) {
                        const CPageRect r = b->Segment(s)->GetRect(true).Normalized();
                        EXPECT_TRUE(r.left >= grid.left && r.right <= grid.right && r.top >= grid.top &&
                                    r.bottom <= grid.bottom)
                            << b->GetName();
                    }
                }
            }
    }
}
