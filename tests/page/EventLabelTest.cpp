// Events in the day cells: which events a view shows, how labels flow in a
// cell in both orientations, what their text says, what a full cell does,
// how cells are coloured, and the tooltips, hit tests and selection of events.

#include "EventWorld.h"
#include "planner/PlannerTheme.h"
#include "planner/ThemeFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>

namespace {

// Most cases place their events on this date and read back its cell, its holder and its labels; in
// the colour test the same date counts as elapsed.
const CPlannerTime kDay(2024, 3, 5);  // a Tuesday

// A label's place in its cell, whatever the orientation: along the line from
// where lines start, across from the first line.
struct Flow
{
    // along0/along1 are where the label starts and ends along its line. across0/across1 are where
    // it starts and ends across the lines. The tests compare these numbers instead of raw
    // rectangles, so one set of expectations covers normal and turned text.
    int along0, along1, across0, across1;
};

// For turned text, along is measured down from the cell's top and across from its left. For normal
// text, along is measured from the cell's left and across is the cell's bottom minus the label's
// bottom and top. Example: a label with bottom 480 and top 460 in a cell whose bottom is 500 gets
// across0 20 and across1 40.
Flow FlowOf(const CPageRect& label, const CPageRect& C, bool rotated)
{
    // The label is normalised first, so the subtractions below give the same result whichever
    // corner order the label's rectangle holds.
    const CPageRect r = label.Normalized();
    if (rotated)
        return {r.top - C.top, r.bottom - C.top, r.left - C.left, r.right - C.left};
    return {r.left - C.left, r.right - C.left, C.bottom - r.bottom, C.bottom - r.top};
}

// Every test calls this before Build, so the chosen arrangement is already set when the events are
// placed.
void SetRotated(EventWorld& w, bool rotated)
{
    // Planner arrangement: months as rows turn the text.
    w.layout->m_bMonthsAsColumns = rotated ? 0 : 1;
}

// sw and sh are the width and height of one blank in the day content style, and dw is the width of
// a day number; all three are used as units of the expected offsets.
struct Metrics
{
    int sw, sh, dw;
};

// Measures at scale 1.0 in both directions, the scale the expected offsets below assume; it is
// called after Build in each test.
Metrics Measure(EventWorld& w)
{
    const CPageSize blank = w.page.MeasureText(w.dc, TEXT_TYPE_DAY_CONTENT, " ", 1.0, 1.0);
    // The day number's width comes from "00" followed by the layout's suffix, so it is the same
    // for every date. In normal text the first label starts exactly this far along the cell.
    const int dw = w.page.MeasureText(w.dc, TEXT_TYPE_DATE, "00" + w.layout->m_sDayNoSuffix, 1.0, 1.0).cx;
    return {blank.cx, blank.cy, dw};
}

} // namespace

// --- which events a view shows

TEST(EventVisibility, LayerSetAndQuickViewFilters)
{
    // One world serves every case. Each case sets every layer and filter field again and rebuilds,
    // so no case inherits another's settings.
    EventWorld w;
    CPlannerAppointment* work = w.AddDay("work", 2024, 3, 5, {"Work"});
    CPlannerAppointment* golf = w.AddDay("golf", 2024, 3, 5, {"Golf"});
    CPlannerAppointment* none = w.AddDay("none", 2024, 3, 5);
    CPlannerAppointment* unknown = w.AddDay("unknown", 2024, 3, 5, {"Knitting"});  // not a master category
    CPlannerAppointment* recurringWork = w.AddDay("recurring", 2024, 3, 5, {"Work"});
    recurringWork->m_IsRecurring = 1;
    CPlannerAppointment* reminded = w.AddDay("reminded", 2024, 3, 5);
    reminded->m_ReminderSet = 1;
    // The order of this list fixes the order of 'shown', and the expected lists in the cases
    // follow it.
    const std::vector<CPlannerAppointment*> all = {work, golf, none, unknown, recurringWork, reminded};

    struct Case
    {
        const char* name;
        std::vector<std::string> layers;
        bool showAll, noCategories, hidden, recurring, reminders;
        std::string quick;
        std::vector<const char*> visible;
    };
    // In 'no categories', only the uncategorised events show, although the layer set holds Work
    // but not <None>. Both 'hidden events' cases show only "unknown", whose category is no master
    // category. Golf stays out even when it is missing from the layer set. In the last case the
    // recurring filter still honours the layer set: the recurring event is Work, the set holds
    // only Golf, so nothing shows.
    const Case cases[] = {
        {"layer set", {"<None>", "Work"}, false, false, false, false, false, "", {"work", "none", "recurring", "reminded"}},
        {"no <None> in the layer set", {"Golf"}, false, false, false, false, false, "", {"golf"}},
        {"show all", {}, true, false, false, false, false, "", {"work", "golf", "none", "unknown", "recurring", "reminded"}},
        {"quick view of a category", {"<None>"}, false, false, false, false, false, "golf", {"golf"}},
        {"no categories", {"Work"}, false, true, false, false, false, "", {"none", "reminded"}},
        {"hidden events: not shown and unknown", {"<None>", "Work", "Golf"}, false, false, true, false, false, "", {"unknown"}},
        {"hidden events: a known hidden category stays out", {"<None>", "Work"}, false, false, true, false, false, "", {"unknown"}},
        {"recurring", {"<None>", "Work"}, false, false, false, true, false, "", {"recurring"}},
        {"reminders", {"<None>", "Work"}, false, false, false, false, true, "", {"reminded"}},
        {"recurring outside the layer set", {"Golf"}, false, false, false, true, false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.layers->SetVisible(c.layers);
        w.layers->m_bShowAll = c.showAll;
        w.view->m_bNoCategoriesFilter = c.noCategories;
        w.view->m_bHiddenFilter = c.hidden;
        w.view->m_bRecurringFilter = c.recurring;
        w.view->m_bRemindersFilter = c.reminders;
        w.view->m_sQuickViewCategory = c.quick;
        // The filters take effect at Build, so the visibility query and the placed labels both
        // reflect this case's settings.
        w.Build();
        std::vector<std::string> shown;
        for (CPlannerAppointment* e : all)
            if (w.page.IsEventVisible(*e))
                shown.push_back(e->m_Subject);
        EXPECT_EQ(shown, std::vector<std::string>(c.visible.begin(), c.visible.end()));
        // What the page placed is exactly what the view shows.
        std::set<std::string> placed;
        // A set is compared, so several labels of one event count once, and the check is that no
        // event is placed which the view hides and none shown is missing.
        for (CDayAppointmentBase* l : w.Labels())
            placed.insert(l->GetAppointment(true)->m_Subject);
        EXPECT_EQ(placed, std::set<std::string>(shown.begin(), shown.end()));
    }
}

// Three events that must produce no object: a deleted one, one on a date after the page, and one
// ending exactly where the page begins.
TEST(EventVisibility, DeletedEventsAndEventsOffThePageMakeNothing)
{
    EventWorld w;
    w.AddDay("deleted", 2024, 3, 5)->m_bDeleted = 1;
    w.AddDay("next year", 2025, 3, 5);
    // Ends exactly at the page's first instant: its date has no cell.
    w.Add("ends at the start", CPlannerTime(2023, 12, 31, 10, 0, 0), CPlannerTime(2024, 1, 1), {}, false);
    w.Build();
    // Placing did run; it simply made nothing. This is what separates this case from the one
    // without events data below.
    EXPECT_TRUE(w.page.EventsPlaced());
    EXPECT_TRUE(w.Labels().empty());
    // Neither the per-day lists nor the multi-day blocks get an entry, not only the labels.
    EXPECT_EQ(w.page.m_DayEvents.GetSize(), 0);
    EXPECT_EQ(w.page.m_Blocks.GetSize(), 0);
}

TEST(EventVisibility, WithoutEventsDataNothingIsPlaced)
{
    EventWorld w;
    w.AddDay("a", 2024, 3, 5);
    // The second context argument is passed as null; with it, placing does not run at all, as the
    // next checks show.
    w.page.SetContext(&w.props, nullptr, &w.viewIndex);
    w.Build();
    EXPECT_FALSE(w.page.EventsPlaced());
    EXPECT_TRUE(w.Labels().empty());
    // With nothing placed, a hit test and a selection lookup both return null rather than failing.
    EXPECT_EQ(w.page.HitTest({0, 0}, true, true), nullptr);
    EXPECT_EQ(w.page.GetSelected(0, true), nullptr);
}

// --- label flow

TEST(LabelFlow, LinesInBothOrientations)
{
    struct Case
    {
        const char* name;
        bool forceNewLine, blankLine;
        std::vector<std::string> subjects;
    };
    // The single-letter subjects in the first case fit beside each other. The seven-letter ones in
    // the last case are too long for one line and must wrap.
    const Case cases[] = {
        {"short labels share a line", false, false, {"A", "B"}},
        // (Two: a third line would pass the edge of a planner cell.)
        {"ForceNewLine puts each label on its own line", true, false, {"A", "B"}},
        {"IsBlankLine leaves the first line free", false, true, {"A", "B"}},
        {"a full line continues on the next", false, false, {"Aaaaaaa", "Bbbbbbb", "Ccccccc", "Ddddddd"}},
    };
    // Each case runs in both orientations, and the Flow coordinates let the same expectations hold
    // for both.
    for (bool rotated : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (rotated ? ", turned text" : ", normal text"));
            EventWorld w;
            SetRotated(w, rotated);
            w.layout->m_bForceNewLine = c.forceNewLine;
            w.layout->m_bIsBlankLine = c.blankLine;
            // ClipText is off so each label keeps its whole subject and its width follows the
            // text.
            w.layout->m_bClipText = 0;
            for (const std::string& s : c.subjects)
                w.AddDay(s, 2024, 3, 5);
            w.Build();
            const Metrics m = Measure(w);
            const CPageRect C = w.Cell(kDay);
            const auto labels = w.LabelsOn(kDay);
            ASSERT_EQ(labels.size(), c.subjects.size());
            std::vector<Flow> f;
            for (auto* l : labels)
                f.push_back(FlowOf(l->GetRect(false), C, rotated));
            // The first label starts beside the day number, or at the start of
            // a blank first line, or (turned text) at the start of the cell.
            EXPECT_EQ(f[0].along0, c.blankLine || rotated ? 0 : m.dw);
            EXPECT_EQ(f[0].across0, c.blankLine ? m.sh : 0);
            for (size_t k = 1; k < f.size(); ++k) {
                const bool sameLine = f[k].across0 == f[k - 1].across0;
                // Long subjects or a forced new line mean the labels go onto further lines.
                // Otherwise the single letters must all share the first line.
                if (c.forceNewLine || c.subjects[0].size() > 1) {
                    // Next line: one label thickness and a tenth of a blank further on.
                    EXPECT_FALSE(sameLine && c.forceNewLine) << k;
                    if (!sameLine) {
                        // Example: with sh 18, a tenth is 1.8, which the cast truncates to 1, so a
                        // new line starts one unit past the previous label's far edge.
                        EXPECT_EQ(f[k].across0, f[k - 1].across1 + static_cast<int>(m.sh * 0.1)) << k;
                        // A new line starts at along 0, except forced lines in normal text, which
                        // start beside the day number again.
                        EXPECT_EQ(f[k].along0, c.forceNewLine && !rotated ? m.dw : 0) << k;
                    }
                } else {
                    EXPECT_TRUE(sameLine) << k;
                    // Labels on one line are one blank apart. Example: A ending at 40 with sw 5
                    // puts B at 45.
                    EXPECT_EQ(f[k].along0, f[k - 1].along1 + m.sw) << k;
                }
            }
            // Only the 'full' case must show a wrap: its last label is on another line than its
            // first.
            if (std::string(c.name).find("full") != std::string::npos) {
                EXPECT_NE(f.front().across0, f.back().across0);
            }
        }
}

TEST(LabelFlow, AFullCellWithAndWithoutClipRow)
{
    for (bool rotated : {false, true})
        for (bool clipRow : {false, true}) {
            SCOPED_TRACE(std::string(rotated ? "turned" : "normal") + (clipRow ? ", ClipRow" : ", no ClipRow"));
            EventWorld w;
            SetRotated(w, rotated);
            // With ForceNewLine every label needs its own line, so twelve labels are more lines
            // than the cell can hold.
            w.layout->m_bClipRow = clipRow;
            w.layout->m_bForceNewLine = 1;
            // The angle brackets in the subjects let the tooltip check below see them escaped.
            for (int i = 0; i < 12; ++i)
                w.AddDay("Event <" + std::to_string(i) + ">", 2024, 3, 5);
            w.Build();
            const CPageRect C = w.Cell(kDay);
            const auto labels = w.LabelsOn(kDay);
            CDayAppointment* holder = w.Holder(kDay);
            ASSERT_NE(holder, nullptr);
            // The day keeps all twelve events whether or not ClipRow drops some of their labels.
            EXPECT_EQ(w.page.GetDay(kDay)->m_Events.size(), 12u);
            auto inside = [&](CDayAppointmentBase* l) {
                const CPageRect n = l->GetRect(false).Normalized();
                return n.left >= C.left && n.right <= C.right && n.top >= C.top && n.bottom <= C.bottom;
            };
            // Without ClipRow, the holder stays an ordinary day object with an empty rectangle and
            // reports no hidden events.
            if (!clipRow) {
                // Everything stays, running over the cell's edge; no marker.
                EXPECT_EQ(labels.size(), 12u);
                EXPECT_FALSE(std::all_of(labels.begin(), labels.end(), inside));
                EXPECT_FALSE(holder->HasHiddenEvents());
                EXPECT_TRUE(holder->GetRect(false).IsEmpty());
                EXPECT_EQ(holder->GetObjectType(), PLANNER_OBJECT_DAY);
                continue;
            }
            ASSERT_LT(labels.size(), 12u);
            ASSERT_GT(labels.size(), 0u);
            EXPECT_TRUE(std::all_of(labels.begin(), labels.end(), inside));
            EXPECT_TRUE(holder->HasHiddenEvents());
            EXPECT_EQ(holder->GetObjectType(), PLANNER_OBJECT_HIDDEN_EVENTS);
            // The name lists the events left out, from the first one without a label to the last,
            // one per line and without a trailing newline. Example: with 9 labels shown it is
            // "Hidden Events:\nEvent <9>\nEvent <10>\nEvent <11>".
            std::string expected = "Hidden Events:\n";
            for (size_t i = labels.size(); i < 12; ++i)
                expected += (i == labels.size() ? "" : "\n") + std::string("Event <") + std::to_string(i) + ">";
            EXPECT_EQ(holder->GetName(), expected);
            // The marker square sits in the slot's visually lower right corner.
            const CPageRect slot = holder->GetSlot().Normalized();
            const CPageRect mark = holder->GetRect(false).Normalized();
            // The marker's side is the width of " 30 " in the date style. Example: slot right 300,
            // top 100 and side 24 give the square 276,100 to 300,124.
            const int side = w.page.MeasureText(w.dc, TEXT_TYPE_DATE, " 30 ", 1.0, 1.0).cx;
            EXPECT_EQ(mark, CPageRect(slot.right - side, slot.top, slot.right, slot.top + side));
            // Its tooltip lists the hidden subjects as text, one per line.
            const std::string tip = holder->GetTipText();
            // In the tooltip, the angle brackets are escaped and the lines are joined with <br>.
            // The next check makes sure no unescaped "<n>" is left.
            EXPECT_NE(tip.find("Hidden Events:<br>Event &lt;" + std::to_string(labels.size()) + "&gt;<br>"),
                      std::string::npos)
                << tip;
            EXPECT_EQ(tip.find("<" + std::to_string(labels.size()) + ">"), std::string::npos);
            EXPECT_NE(tip.find("[Double click to edit]"), std::string::npos);
            // The marker is drawn as the lower right half of the square.
            CRecordDC rec;
            holder->Draw(rec, 0);
            ASSERT_EQ(rec.Calls().size(), 1u);
            // Exactly one call: a triangle through right-top, left-top and right-bottom of the
            // marker. For the square above, that is "Polygon 300 100 276 100 300 124".
            EXPECT_EQ(rec.Calls()[0], "Polygon " + std::to_string(mark.right) + " " + std::to_string(mark.top) + " " +
                                          std::to_string(mark.left) + " " + std::to_string(mark.top) + " " +
                                          std::to_string(mark.right) + " " + std::to_string(mark.bottom));
        }
}

TEST(LabelText, ClipTextWordWrapAndShortText)
{
    const std::string longText = "Quarterly budget review with the whole finance team";
    struct Case
    {
        const char* name;
        bool clipText, wordWrap, clipRow;
        std::string shortText;
    };
    const Case cases[] = {
        {"ClipText shortens to the cell", true, false, false, ""},
        {"ClipText takes the ShortText when shortening", true, false, false, "Budget"},
        {"ClipText wins over WordWrap", true, true, false, ""},
        {"WordWrap breaks into lines", false, true, false, ""},
        {"WordWrap with ClipRow drops the words below the cell", false, true, true, ""},
        {"neither runs on to the grid's edge", false, false, false, ""},
    };
    for (bool rotated : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (rotated ? ", turned" : ", normal"));
            EventWorld w;
            SetRotated(w, rotated);
            w.layout->m_bClipText = c.clipText;
            w.layout->m_bWordWrap = c.wordWrap;
            w.layout->m_bClipRow = c.clipRow;
            // With ClipRow the subject is tripled, so wrapping it must run past the bottom of the
            // cell.
            w.AddDay(c.clipRow ? longText + " " + longText + " " + longText : longText, 2024, 3, 5)->m_ShortText =
                c.shortText;
            w.Build();
            const Metrics m = Measure(w);
            const CPageRect C = w.Cell(kDay);
            const auto labels = w.LabelsOn(kDay);
            ASSERT_EQ(labels.size(), 1u);
            const std::string text = labels[0]->GetText();
            const Flow f = FlowOf(labels[0]->GetRect(false), C, rotated);
            // cellAlong is the cell's length in the direction the text runs: its height for turned
            // text, its width otherwise.
            const int cellAlong = rotated ? C.Height() : C.Width();
            // ClipText keeps one line, one blank high. The text is either the ShortText or a
            // shortened prefix of the subject, and it ends inside the cell.
            if (c.clipText) {
                if (!c.shortText.empty()) {
                    EXPECT_EQ(text, c.shortText);
                } else {
                    EXPECT_LT(text.size(), longText.size());
                    EXPECT_EQ(longText.rfind(text, 0), 0u) << text;
                }
                EXPECT_LE(f.along1, cellAlong);
                EXPECT_EQ(f.across1 - f.across0, m.sh);
            } else if (c.wordWrap) {
                EXPECT_GT(f.across1 - f.across0, m.sh);
                EXPECT_EQ((f.across1 - f.across0) % m.sh, 0);
                EXPECT_LE(f.along1, cellAlong);
                if (c.clipRow) {
                    // With ClipRow the lines below the cell are dropped, so fewer characters than
                    // the tripled subject remain and the label ends inside the cell.
                    EXPECT_LT(text.size(), 3 * longText.size());
                    EXPECT_LE(f.across1, rotated ? C.Width() : C.Height());
                } else {
                    EXPECT_EQ(text, longText);
                }
            } else {
                // Cut only where the grid ends (turned text in a low row reaches it).
                EXPECT_EQ(longText.rfind(text, 0), 0u) << text;
                EXPECT_GT(text.size(), 30u);
                EXPECT_GT(f.along1, cellAlong);
            }
        }
}

TEST(LabelText, TimeAndBlank)
{
    struct Case
    {
        const char* subject;
        int hour, minute;
        bool allDay, displayTime, h24;
        const char* expected;
    };
    // In 12-hour form the hour has no leading zero, while minutes keep theirs. A timed blank
    // subject keeps the time and its trailing space; an all-day blank one shows "[Blank]".
    const Case cases[] = {
        {"Dentist", 9, 30, false, true, false, "9:30am Dentist"},
        {"Dentist", 21, 5, false, true, false, "9:05pm Dentist"},
        {"Dentist", 21, 5, false, true, true, "21:05 Dentist"},
        {"Dentist", 9, 5, false, true, true, "9:05 Dentist"},
        {"Dentist", 0, 0, false, true, false, "Dentist"},       // midnight shows no time
        {"Dentist", 9, 30, true, true, false, "Dentist"},       // all-day events never do
        {"Dentist", 9, 30, false, false, false, "Dentist"},     // nor without DisplayTime
        {"", 9, 30, true, true, false, "[Blank]"},
        {"", 9, 30, false, true, false, "9:30am "},
    };
    for (bool rotated : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.expected) + (rotated ? ", turned" : ""));
            EventWorld w;
            SetRotated(w, rotated);
            w.layout->m_bClipText = 0;
            w.layout->m_bDisplayTime = c.displayTime;
            w.layout->m_b24HourFormat = c.h24;
            // The event ends at 23:00 on its start day, so it makes exactly one label on kDay.
            w.Add(c.subject, CPlannerTime(2024, 3, 5, c.hour, c.minute, 0), CPlannerTime(2024, 3, 5, 23, 0, 0), {},
                  c.allDay);
            w.Build();
            const auto labels = w.LabelsOn(kDay);
            ASSERT_EQ(labels.size(), 1u);
            EXPECT_EQ(labels[0]->GetText(), c.expected);
            // What is drawn is the measured text.
            CRecordDC rec;
            labels[0]->Draw(rec, 0);
            // The label's last draw call must end with the expected text, compared by suffix
            // whatever precedes it in the call.
            const std::string& last = rec.Calls().back();
            EXPECT_EQ(last.substr(last.size() - std::string(c.expected).size()), c.expected) << last;
        }
}

TEST(LabelText, AStyleOfNoSizeDoesNotStopTheLayout)
{
    EventWorld w;
    CThemeFont* content = w.props.FindThemeForView("Plain")->GetItem(TEXT_TYPE_DAY_CONTENT);
    // A content size of zero must not stop placing: all three labels below are still made.
    content->m_nSize = 0;
    for (int i = 0; i < 3; ++i)
        w.AddDay("x", 2024, 3, 5);
    w.Build();
    EXPECT_EQ(w.LabelsOn(kDay).size(), 3u);
}

TEST(LabelFlow, HiddenWeekdaysAndPriorityOrder)
{
    EventWorld w;
    // The hidden day's events make no labels, but the day still gets a holder, whose rectangle is
    // empty.
    w.layout->m_bDayHidden = {0, 0, 1, 0, 0, 0, 0};  // Tuesdays hidden
    w.AddDay("hidden tuesday", 2024, 3, 5);
    // "low" is added first, yet "high", with the smaller priority value, is placed first. The
    // order comes from priority, not insertion.
    w.AddDay("low", 2024, 3, 6)->m_Priority = 5;
    w.AddDay("high", 2024, 3, 6)->m_Priority = 1;
    w.Build();
    EXPECT_TRUE(w.LabelsOn(kDay).empty());
    ASSERT_NE(w.Holder(kDay), nullptr);
    EXPECT_TRUE(w.Holder(kDay)->GetRect(false).IsEmpty());
    const auto labels = w.LabelsOn(CPlannerTime(2024, 3, 6));
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->GetText(), "high");
    EXPECT_EQ(labels[1]->GetText(), "low");
}

// --- day cell colours

TEST(DayCellColours, MonthsWeekendsHolidaysElapsedAndToday)
{
    // Adds 15 to each channel and caps it at 255, so a channel of 100 becomes 115 and one of 245
    // becomes 255. The channels are read at bits 0, 8 and 16 and passed to PageRGB in that order.
    auto lighter = [](uint32_t c) {
        auto ch = [&](int s) { return std::min(255, static_cast<int>((c >> s) & 0xff) + 15); };
        return PageRGB(ch(0), ch(8), ch(16));
    };
    struct Case
    {
        const char* name;
        CPlannerTime date;
        bool greyShade;
        const char* fill;  // "date", "date+15", "weekend", "shade date", "shade weekend"
        bool holidayFirst = false;
    };
    // An odd month is lighter than an even one. A weekend takes the weekend colour even in odd
    // July. An elapsed day in March without grey shade keeps the odd-month colour. With grey
    // shade, the '_Shade' theme's colours are used instead.
    const Case cases[] = {
        {"even month", CPlannerTime(2024, 8, 6), true, "date"},
        {"odd month is lighter", CPlannerTime(2024, 7, 9), true, "date+15"},
        {"weekend", CPlannerTime(2024, 7, 6), true, "weekend"},
        {"public holiday placed before another event", CPlannerTime(2024, 8, 6), true, "weekend", true},
        {"elapsed with grey shade", CPlannerTime(2024, 3, 5), true, "shade date"},
        {"elapsed weekend with grey shade", CPlannerTime(2024, 3, 9), true, "shade weekend"},
        {"elapsed without grey shade keeps its colour", CPlannerTime(2024, 3, 5), false, "date+15"},
        {"today is not elapsed", CPlannerTime(2024, 6, 12), true, "date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventWorld w;
        w.view->m_bShadeElapsed = 1;
        w.view->m_bGreyShade = c.greyShade;
        if (c.holidayFirst) {
            // Priority 0 places the holiday before "Later" (priority 9). Show-all makes the Public
            // Holidays category visible whatever the layer set, and the cell then takes the
            // weekend colour.
            w.AddDay("Holiday", c.date.GetYear(), c.date.GetMonth(), c.date.GetDay(), {"Public Holidays"})->m_Priority = 0;
            w.AddDay("Later", c.date.GetYear(), c.date.GetMonth(), c.date.GetDay())->m_Priority = 9;
            w.layers->m_bShowAll = true;
        }
        w.Build();
        const CPlannerTheme* theme = w.props.FindThemeForView("Plain");
        const CPlannerTheme* shade = w.props.FindThemeForView("_Shade");
        uint32_t expected = 0;
        const std::string f = c.fill;
        if (f == "date")
            expected = theme->GetItem(TEXT_TYPE_DATE)->m_crBack;
        else if (f == "date+15")
            expected = lighter(theme->GetItem(TEXT_TYPE_DATE)->m_crBack);
        else if (f == "weekend")
            expected = theme->GetItem(TEXT_TYPE_WEEKEND)->m_crBack;
        else if (f == "shade date")
            expected = shade->GetItem(TEXT_TYPE_DATE)->m_crBack;
        else
            expected = shade->GetItem(TEXT_TYPE_WEEKEND)->m_crBack;
        CDayObject* cell = w.page.GetDay(c.date);
        ASSERT_NE(cell, nullptr);
        CRecordDC rec;
        cell->Draw(rec, 0);
        // Pass 0 must draw exactly one call, the fill, whose last seven characters must equal
        // ColourHex of the expected colour.
        ASSERT_EQ(rec.Calls().size(), 1u);
        EXPECT_EQ(rec.Calls()[0].substr(rec.Calls()[0].size() - 7), ColourHex(expected));
        // Pass 1: outline, number, and for today the ring round the number.
        rec.Clear();
        // The ring is cleared before pass 1, so only this draw can set it. It is then non-empty
        // exactly when the date is today.
        w.page.SetTodayEllipse(CPageRect());
        cell->Draw(rec, 1);
        const bool today = c.date.DayNumber() == w.page.GetToday().DayNumber();
        EXPECT_EQ(w.page.GetTodayEllipse().IsEmpty(), !today);
        // Pass 1 ends with a call carrying the day number between spaces.
        EXPECT_NE(rec.Calls().back().find(" " + std::to_string(c.date.GetDay()) + " "), std::string::npos);
    }
}

// --- tooltips, hit tests, selection

TEST(EventObjects, TooltipsEscapeTheEventsTexts)
{
    EventWorld w;
    CPlannerAppointment* e =
        w.Add("Tea & <b>cake</b>", CPlannerTime(2024, 3, 5, 9, 30, 0), CPlannerTime(2024, 3, 5, 10, 0, 0), {}, false);
    // The location holds a CRLF and angle brackets: in the tip, the CRLF becomes <br> and the
    // brackets are escaped.
    e->m_Location = "Mum's\r\n<kitchen>";
    e->m_IsRecurring = 0;
    e->m_ReminderSet = 1;
    e->m_ReminderDismissedUntil = CPlannerTime(2024, 1, 1);
    // An event over several days becomes a block rather than a day label. Its tip shows the two
    // dates as day and short month, then the subject.
    CPlannerAppointment* bar = w.AddSpan("Trip", CPlannerTime(2024, 3, 5), CPlannerTime(2024, 3, 8));
    w.layout->m_bDisplayTime = 1;
    w.Build();
    const auto labels = w.LabelsOn(kDay);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->GetTipText(),
              "<ilst index=2>&nbsp;9:30am Tea &amp; &lt;b&gt;cake&lt;/b&gt; (Mum's<br>&lt;kitchen&gt;)");
    CDayAppointmentBase* block = w.Block("Trip");
    ASSERT_NE(block, nullptr);
    (void)bar;
    EXPECT_EQ(block->GetTipText(), "05 Mar - 08 Mar: Trip");
    // The day cell's tip holds the full date in bold, a rule, and the prompt to add an event.
    EXPECT_EQ(w.page.GetDay(kDay)->GetTipText(),
              "<b>Tuesday 5 March 2024</b><br><hr color=green><br><font color=black><center><b><small>[Double click "
              "to add event]</small><b></center></font>");
}

TEST(EventObjects, HitTestSelectionAndReselection)
{
    EventWorld w;
    CPlannerAppointment* single = w.AddDay("Single", 2024, 3, 5);
    CPlannerAppointment* trip = w.AddSpan("Trip", CPlannerTime(2024, 4, 2), CPlannerTime(2024, 4, 9));
    w.Build();
    const auto labels = w.LabelsOn(kDay);
    ASSERT_EQ(labels.size(), 1u);
    CPlannerObject* hit = w.page.HitTest(PageWorld::Centre(labels[0]->GetRect(false)), true, true);
    EXPECT_EQ(hit, labels[0]);
    CDayAppointmentBase* block = w.Block("Trip");
    ASSERT_NE(block, nullptr);
    // Trip lies within April, so its block has one segment, and a hit on that segment's centre
    // finds the block.
    ASSERT_EQ(block->GetSegmentCount(), 1);
    const CPageRect seg = block->GetSegment(0)->GetRect(true);
    EXPECT_EQ(w.page.HitTest(PageWorld::Centre(seg), true, false), block);
    EXPECT_TRUE(block->SpansDays());
    EXPECT_FALSE(labels[0]->SpansDays());
    // Without events asked for, the cell under the label is found.
    EXPECT_EQ(w.page.HitTest(PageWorld::Centre(labels[0]->GetRect(false)), false, true), w.page.GetDay(kDay));

    // Selecting a label marks its event as selected, which is what lets the selection survive the
    // rebuild below.
    labels[0]->SetSelected(true);
    EXPECT_TRUE(single->IsSelected());
    EXPECT_EQ(w.page.GetSelected(0, false), labels[0]);
    block->SetSelected(true);
    EXPECT_EQ(w.page.GetSelected(1, true), block);
    // A rebuild makes new objects; the selection comes with the events.
    w.Build();
    const auto again = w.LabelsOn(kDay);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(again[0]->IsSelected(false));
    EXPECT_EQ(w.page.GetSelected(0, false), again[0]);
    EXPECT_TRUE(w.Block("Trip")->IsSelected(true));
    // Clearing the page's selection clears it on the events themselves, not just on the current
    // objects.
    w.page.ClearSelection();
    EXPECT_FALSE(single->IsSelected());
    EXPECT_FALSE(trip->IsSelected());
}

TEST(EventObjects, MovesChangeTheEvent)
{
    EventWorld w;
    CPlannerAppointment* e =
        w.Add("Dentist", CPlannerTime(2024, 3, 5, 9, 30, 0), CPlannerTime(2024, 3, 5, 10, 0, 0), {}, false);
    CPlannerAppointment* trip = w.AddSpan("Trip", CPlannerTime(2024, 4, 2), CPlannerTime(2024, 4, 9));
    w.Build();
    // Moving the whole event keeps its time of day and its length: 9:30 to 10:00 on the 5th
    // becomes 9:30 to 10:00 on the 7th.
    w.LabelsOn(kDay)[0]->MoveWhole(CPlannerTime(2024, 3, 7));
    EXPECT_EQ(e->m_dateStart, CPlannerTime(2024, 3, 7, 9, 30, 0));
    EXPECT_EQ(e->m_dateEnd, CPlannerTime(2024, 3, 7, 10, 0, 0));
    CDayAppointmentBase* block = w.Block("Trip");
    // A moved end lands at 23:59:59 of the given day, while a moved start lands at midnight.
    block->MoveEnd(CPlannerTime(2024, 4, 12));
    EXPECT_EQ(trip->m_dateEnd, CPlannerTime(2024, 4, 12, 23, 59, 59));
    EXPECT_EQ(block->SegmentCount(), 1);
    EXPECT_EQ(block->Segment(0)->GetEndDate().GetDay(), 12);
    block->MoveStart(CPlannerTime(2024, 3, 30));
    EXPECT_EQ(trip->m_dateStart, CPlannerTime(2024, 3, 30));
    // 30 March to 12 April crosses a month, so the block now has one segment per month.
    EXPECT_EQ(block->SegmentCount(), 2);  // now across the end of March
}

// A cell's events are sorted by the priorities kept for the placing; the
// order, equal priorities included, is the one SortEvents gives.
TEST(LabelFlow, KeptPrioritiesSortAsSortEvents)
{
    // The fixed seed makes every round the same on each run, so a failing round can be repeated.
    std::mt19937 rng(19);
    for (int round = 0; round < 200; ++round) {
        // n runs from 0 to 59, so empty and single-event rounds are covered as well.
        const int n = static_cast<int>(rng() % 60);
        std::vector<std::unique_ptr<CPlannerAppointment>> owned;
        std::vector<CPlannerAppointment*> events;
        // 'kept' is sized before any pointer into it is taken and never grows, so the pointers in
        // 'placed' stay valid.
        std::vector<CPlacedEvent> kept(static_cast<size_t>(n));
        std::vector<CPlacedEvent*> placed;
        for (int k = 0; k < n; ++k) {
            owned.push_back(std::make_unique<CPlannerAppointment>());
            // Only five priority values among up to 59 events means many ties, so the comparison
            // checks the order of equal priorities too.
            owned.back()->m_Priority = static_cast<int>(rng() % 5);
            events.push_back(owned.back().get());
            kept[static_cast<size_t>(k)].event = owned.back().get();
            kept[static_cast<size_t>(k)].priority = owned.back()->m_Priority;
            placed.push_back(&kept[static_cast<size_t>(k)]);
        }
        CPlannerAppointment::SortEvents(events, true, 0);
        SortByPriority(placed);
        std::vector<CPlannerAppointment*> sorted;
        for (CPlacedEvent* p : placed)
            sorted.push_back(p->event);
        // Comparing the pointer sequences requires SortByPriority to break ties exactly as
        // SortEvents does.
        ASSERT_EQ(sorted, events) << "round " << round;
    }
}

// --- labels piled up in one place

// Once a cell's lines run out, the labels that follow are placed in one
// place, one over the other. A label that a later one there draws again just
// the same is left out; the page is drawn in the same units either way.
TEST(LabelDrawing, OfLabelsPiledUpAlikeTheLastIsDrawn)
{
    struct Event
    {
        const char* subject;
        std::vector<std::string> categories;
        const char* icon;  // its own icon, "" for none (neither file exists)
    };
    struct Case
    {
        const char* name;
        Event earlier, later;
        bool hidden;
        bool samePlace = true;  // an icon makes a label longer
    };
    const Case cases[] = {
        {"the same event twice", {"Swim", {"Work"}, ""}, {"Swim", {"Work"}, ""}, true},
        {"another text", {"Swim", {"Work"}, ""}, {"Swam", {"Work"}, ""}, false},
        {"another category's style", {"Swim", {"Work"}, ""}, {"Swim", {"Golf"}, ""}, false},
        {"an icon against none", {"Swim", {}, "a.png"}, {"Swim", {}, ""}, false, false},
        {"two missing icons draw the same placeholder", {"Swim", {}, "a.png"}, {"Swim", {}, "b.png"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventWorld w;
        // ForceNewLine gives each label its own line, so the twenty fillers use up the cell's
        // lines and the last two labels pile up in one place.
        w.layout->m_bForceNewLine = 1;
        int priority = 0;
        auto add = [&](const Event& e) {
            CPlannerAppointment* a = w.AddDay(e.subject, 2024, 8, 6, e.categories);
            // Rising priorities keep the order of adding, so the fillers are labels 0 to 19, the
            // earlier event is 20 and the later one 21.
            a->m_Priority = priority++;
            // Setting the image style source to 1 with an icon name gives the event its own icon.
            // Neither file can be read, so each draws the placeholder.
            if (*e.icon) {
                a->m_ImageStyleSource = 1;
                a->m_IconName = e.icon;
            }
        };
        for (int i = 0; i < 20; ++i)
            add({"Fill", {"Golf"}, ""});
        add(c.earlier);
        add(c.later);
        w.Build();
        const auto labels = w.LabelsOn(CPlannerTime(2024, 8, 6));
        ASSERT_EQ(labels.size(), 22u);
        CDayAppointmentBase& earlier = *labels[20];
        CDayAppointmentBase& later = *labels[21];
        // The two piled labels share a rectangle unless one of them has an icon and the other does
        // not.
        ASSERT_EQ(earlier.GetRect(false) == later.GetRect(false), c.samePlace);
        EXPECT_EQ(earlier.IsDrawnOver(), c.hidden);
        EXPECT_FALSE(later.IsDrawnOver());
        // Left out exactly when drawing it would draw what the later one draws.
        CRecordDC first, second;
        earlier.Draw(first, 0);
        later.Draw(second, 0);
        // The earlier label counts as drawn over exactly when its draw calls equal the later
        // label's and DrawsSameLabel agrees.
        EXPECT_EQ(first.Calls() == second.Calls(), c.hidden);
        EXPECT_EQ(earlier.DrawsSameLabel(later), c.hidden);
        // Draws the whole page, counting the units the callback is asked for and the text calls
        // containing " Sw". The fillers never contain it, so only the two compared labels count.
        auto draw = [&](int& units) {
            CRecordDC page;
            w.page.DrawUnits(page, [&](int) { ++units; return true; });
            size_t texts = 0;
            for (const std::string& call : page.Calls())
                texts += call.rfind("TextOut", 0) == 0 && call.find(" Sw") != std::string::npos;
            return texts;
        };
        int units = 0;
        EXPECT_EQ(draw(units), c.hidden ? 1u : 2u);
        // Dragged away, it is drawn again, in the same units.
        later.SetDragAnchor(0, 0);
        later.SetDragPoint(40, 0);
        later.SetDragMode(0);
        later.SetDragging(true);
        ASSERT_NE(later.GetRect(true), earlier.GetRect(true));
        EXPECT_FALSE(earlier.IsDrawnOver());
        int apart = 0;
        EXPECT_EQ(draw(apart), 2u);
        // The page is drawn in as many units with the labels apart as with them piled.
        EXPECT_EQ(units, apart);
    }
}
