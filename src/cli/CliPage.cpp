// tavora-cli page: lays out one view of a planner with the fixed-metrics
// context and writes the page as JSON Lines (see the README).

#include "cli/CliCommands.h"
#include "cli/CliSupport.h"
#include "foundation/XSysVar.h"
#include "foundation/XSystem.h"
#include "page/DayAppointmentBase.h"
#include "page/MeasureDC.h"
#include "page/PlannerPage.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include <cstdio>
#include <sstream>

namespace cli {

namespace {

// Splits on commas; each piece must be a whole integer within ±100000000. "0,0,1606,-1151" gives
// four ints, "1,,2" throws on the empty piece, and a list of the wrong length throws the count
// message.
std::vector<int> IntList(const std::string& text, size_t count, const std::string& option)
{
    std::vector<int> out;
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, ',')) {
        char* end = nullptr;
        long v = std::strtol(part.c_str(), &end, 10);
        if (part.empty() || *end != '\0' || v < -100000000 || v > 100000000)
            throw UsageError("bad value '" + text + "' for " + option);
        out.push_back(static_cast<int>(v));
    }
    if (out.size() != count)
        throw UsageError("'" + option + "' takes " + std::to_string(count) + " comma-separated numbers");
    return out;
}

std::vector<float> FloatPair(const std::string& text, const std::string& option)
{
    float w = 0, h = 0;
    int used = 0;
    // %n records how far the scan got, so "1,2x" fails the length check. !(w > 0) also refuses
    // NaN, which compares false. "0.5,2" gives {0.5, 2}.
    if (std::sscanf(text.c_str(), "%f,%f%n", &w, &h, &used) != 2 || used != static_cast<int>(text.size()) || !(w > 0) ||
        !(h > 0) || w > 1e6f || h > 1e6f)
        throw UsageError("bad value '" + text + "' for " + option + " (use W,H, both above 0)");
    return {w, h};
}

std::string J(const CPageRect& r)
{
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "]";
}

// %.6g keeps output short: 1 prints as "1" and 0.5 as "0.5".
std::string Num(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string Date(const CPlannerTime& t) { return t.IsValid() ? JsonString(t.Format("%Y-%m-%d")) : "null"; }

// One JSON line per object. A negative seq omits "seq", and a null step omits both "step" and
// "pass". The type-specific fields come from the dynamic_cast chain below, and the fill colour
// always closes the line.
std::string ObjectLine(const char* kind, int seq, const char* step, const char* list, CPlannerObject* o, int pass)
{
    std::string s = "{\"type\":\"" + std::string(kind) + "\"";
    if (seq >= 0)
        s += ",\"seq\":" + std::to_string(seq);
    if (step)
        s += ",\"step\":" + JsonString(step) + ",\"pass\":" + std::to_string(pass);
    s += ",\"list\":" + JsonString(list);
    s += ",\"class\":" + JsonString(o->GetClassName());
    s += ",\"objectType\":" + std::to_string(o->GetObjectType());
    s += ",\"name\":" + JsonString(o->GetName());
    const int type = o->GetObjectType();
    // Only day, month-label and hidden-events objects with a valid date get "date" here;
    // appointments add their own start and end below.
    if ((type == PLANNER_OBJECT_DAY || type == PLANNER_OBJECT_MONTH_LABEL || type == PLANNER_OBJECT_HIDDEN_EVENTS) &&
        o->GetDate().IsValid())
        s += ",\"date\":" + Date(o->GetDate());
    s += ",\"rect\":" + J(o->GetRect(false));
    // Day labels report DisplayText rather than the object name.
    if (auto* t = dynamic_cast<CTextObject*>(o)) {
        s += ",\"textType\":" + std::to_string(t->m_iTextType);
        std::string text = t->GetName();
        if (auto* d = dynamic_cast<CDayLabel*>(o))
            text = d->DisplayText();
        s += ",\"text\":" + JsonString(text);
    } else if (auto* d = dynamic_cast<CDayObject*>(o); d && !dynamic_cast<CDayAppointment*>(o)) {
        s += ",\"textType\":" + std::to_string(d->CellTextType());
        s += ",\"text\":" + JsonString(d->DayNumberText());
    }
    if (auto* e = dynamic_cast<CDayAppointmentBase*>(o)) {
        CPlannerAppointment* a = e->GetAppointment(true);
        s += ",\"subject\":" + JsonString(a ? a->m_Subject : std::string());
        s += ",\"date\":" + Date(e->GetStart()) + ",\"end\":" + Date(e->GetEnd());
        // In block mode the appointment is listed as segments, each with its own rect, dates, and
        // whether it holds the real start or end. Otherwise it has one text.
        if (e->IsBlockMode()) {
            s += ",\"blockSize\":" + std::to_string(e->GetBlockSize()) + ",\"segments\":[";
            for (int i = 0; i < e->SegmentCount(); ++i) {
                const CAppointmentBlockRect* seg = e->Segment(i);
                s += std::string(i ? "," : "") + "{\"rect\":" + J(seg->GetRect(true)) +
                     ",\"start\":" + Date(seg->GetDate()) + ",\"end\":" + Date(seg->GetEndDate()) +
                     ",\"realStart\":" + (seg->IsRealStart() ? "true" : "false") +
                     ",\"realEnd\":" + (seg->IsRealEnd() ? "true" : "false") + "}";
            }
            s += "]";
        } else {
            s += ",\"text\":" + JsonString(e->GetText());
        }
    } else if (auto* h = dynamic_cast<CDayAppointment*>(o)) {
        s += ",\"hidden\":[";
        const std::string& text = h->HiddenText();
        // Splits HiddenText on newlines. The loop runs while a <= size, so "a\nb" gives ["a","b"]
        // and "a\n" gives ["a",""]. With no hidden events the array stays empty.
        for (size_t a = 0, k = 0; h->HasHiddenEvents() && a <= text.size(); ++k) {
            const size_t b = std::min(text.find('\n', a), text.size());
            s += std::string(k ? "," : "") + JsonString(text.substr(a, b - a));
            a = b + 1;
        }
        s += "]";
    }
    s += ",\"fill\":" + JsonString(ColourHex(o->GetFillColour()));
    uint32_t colour = 0;
    // "textColour" appears only when GetTextColour reports one.
    if (o->GetTextColour(colour))
        s += ",\"textColour\":" + JsonString(ColourHex(colour));
    return s + "}\n";
}

} // namespace

// Lays out the view with CMeasureDC, which only measures, then writes one header line followed by
// one line per object in draw order. Month markers are always listed last as undrawn; elapsed-line
// objects are listed too when the view does not shade elapsed days.
int CmdPage(const std::vector<std::string>& args, std::ostream& out)
{
    Arguments a(args, {"view", "first-day", "today", "divisor", "paper", "print-area", "pixel"}, {});
    if (a.Help()) {
        out << HelpText("page");
        return kOk;
    }
    if (a.Positional().size() != 1)
        throw UsageError("page takes one planner file (see 'tavora-cli page --help')");
    const std::string path = a.Positional()[0];

    int D = 10;
    if (a.Has("divisor")) {
        const std::string v = a.Get("divisor");
        if (v != "1" && v != "10")
            throw UsageError("--divisor takes 1 or 10");
        // D is 1 or 10, so scale is 10 or 1. At D = 1 the default print area becomes 16060 by
        // -11510. The paper sits 62 units left of and 19 above the print area, and its right edge
        // is 1616 at D = 10.
        D = std::stoi(v);
    }
    // The default landscape sheet, in tenths of page units at D = 10.
    const int scale = 10 / D;
    CPageRect printArea(0, 0, 1606 * scale, -1151 * scale);
    CPageRect paper(-62 * scale, 19 * scale, (1678 - 62) * scale, (19 - 1189) * scale);
    // Explicit --paper and --print-area values are used as given and are not scaled by D.
    if (a.Has("paper")) {
        auto v = IntList(a.Get("paper"), 4, "--paper");
        paper = CPageRect(v[0], v[1], v[2], v[3]);
    }
    if (a.Has("print-area")) {
        auto v = IntList(a.Get("print-area"), 4, "--print-area");
        printArea = CPageRect(v[0], v[1], v[2], v[3]);
    }
    // The pixel size becomes the page's device scale; 1,1 means no scaling.
    float pw = 1.0f, ph = 1.0f;
    if (a.Has("pixel")) {
        auto v = FloatPair(a.Get("pixel"), "--pixel");
        pw = v[0];
        ph = v[1];
    }
    CPlannerTime today = a.Has("today") ? ParseDateArgument(a.Get("today"), "--today") : CPlannerTime::GetCurrentTime();

    auto p = OpenPlannerFile(path);
    int viewIndex = ChoosePageView(a, *p, path, today);
    CPlannerSet* view = p->props.GetView(viewIndex);

    CPlannerPage page;
    page.SetContext(&p->props, &p->data, &viewIndex);
    page.SetToday(today);
    page.SetDeviceScale(pw, ph);
    CMeasureDC dc;
    page.Build(dc, paper, printArea, D);

    const CPageRegions& r = page.Regions();
    const CPageMetrics& m = page.Metrics();
    const CPlannerLayout* l = page.GetLayout();
    CPlannerLayout fallback;
    // A default layout stands in when the page has none, so the header still has margins and day
    // flags to print.
    if (!l)
        l = &fallback;
    // Reduces the seven day flags to 0 or 1, so any non-zero value prints as 1.
    auto days = [](const std::array<int32_t, 7>& v) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i)
            s += (i ? "," : "") + std::to_string(v[i] ? 1 : 0);
        return s + "]";
    };
    std::string h = "{\"type\":\"header\"";
    h += ",\"file\":" + JsonString(path);
    h += ",\"view\":" + std::to_string(viewIndex) + ",\"viewName\":" + JsonString(view->m_sName);
    h += ",\"divisor\":" + std::to_string(D);
    h += ",\"paper\":" + J(paper) + ",\"printArea\":" + J(printArea);
    h += ",\"pixel\":[" + Num(pw) + "," + Num(ph) + "]";
    h += ",\"today\":" + Date(page.GetToday());
    h += ",\"firstDay\":" + Date(page.GetPageFirstDay());
    h += ",\"pageEnd\":" + Date(page.GetPageEnd());
    h += ",\"layout\":{\"name\":" + JsonString(l->m_sName) + ",\"plannerView\":" + (page.IsPlannerView() ? "true" : "false") +
         ",\"monthsAsColumns\":" + (page.IsMonthsAsColumns() ? "true" : "false") +
         ",\"numMonths\":" + std::to_string(page.NumMonths()) + ",\"startDay\":" + std::to_string(page.StartDay()) +
         ",\"dayHidden\":" + days(l->m_bDayHidden) + ",\"weekendDay\":" + days(l->m_bWeekendDay) +
         ",\"keyPosition\":" + std::to_string(page.KeyPosition()) +
         ",\"margins\":[" + std::to_string(l->m_nMarginLeft) + "," + std::to_string(l->m_nMarginTop) + "," +
         std::to_string(l->m_nMarginRight) + "," + std::to_string(l->m_nMarginBottom) + "]" +
         ",\"lockAspectRatio\":" + (l->m_bLockAspectRatio ? "true" : "false") +
         ",\"clipRow\":" + (l->m_bClipRow ? "true" : "false") +
         ",\"hiddenSlots\":" + std::to_string(page.HiddenSlotCount()) +
         ",\"hiddenSlotThickness\":" + std::to_string(page.HiddenThickness()) + "}";
    h += ",\"metrics\":{\"dw\":" + std::to_string(m.dayW) + ",\"dh\":" + std::to_string(m.dayH) +
         ",\"S\":" + std::to_string(m.subtitleH) + ",\"T\":" + std::to_string(m.titleH) +
         ",\"mh\":" + std::to_string(m.monthH) + ",\"yh\":" + std::to_string(m.yearH) +
         ",\"keyEntry\":[" + std::to_string(m.keyEntryW) + "," + std::to_string(m.keyEntryH) + "]" +
         ",\"keyCaption\":[" + std::to_string(m.keyCaptionW) + "," + std::to_string(m.keyCaptionH) + "]" +
         ",\"keyPerRow\":" + std::to_string(m.keyPerRow) + ",\"keyCount\":" + std::to_string(m.keyCount) + "}";
    h += ",\"regions\":{\"content\":" + J(r.content) + ",\"title\":" + J(r.title) + ",\"footer\":" + J(r.footer) +
         ",\"grid\":" + J(r.grid) + ",\"yearBand\":" + J(r.yearBand) + ",\"monthBand1\":" + J(r.monthBand1) +
         ",\"monthBand2\":" + J(r.monthBand2) + ",\"dayBand1\":" + J(r.dayBand1) + ",\"dayBand2\":" + J(r.dayBand2) +
         ",\"keyTop\":" + J(r.keyTop) + ",\"keyBottom\":" + J(r.keyBottom) + ",\"keyLeft\":" + J(r.keyLeft) +
         ",\"keyRight\":" + J(r.keyRight) + ",\"corners\":[" + J(r.corner[0]) + "," + J(r.corner[1]) + "," +
         J(r.corner[2]) + "," + J(r.corner[3]) + "]}";
    h += ",\"cell\":[" + Num(page.GetCellWidth()) + "," + Num(page.GetCellHeight()) + "]";
    h += "}\n";
    out << h;
    // seq counts drawn objects from 0 in draw order; undrawn lines carry no seq.
    int seq = 0;
    page.ForEachInDrawOrder([&](const char* step, const char* list, CPlannerObject* o, int pass) {
        out << ObjectLine("object", seq++, step, list, o, pass);
    });
    for (CPlannerObject* o : page.m_MonthMarkers)
        out << ObjectLine("undrawn", -1, nullptr, "month markers", o, 0);
    if (!(view->m_bShadeElapsed))
        for (CPlannerObject* o : page.m_ElapsedLine)
            out << ObjectLine("undrawn", -1, nullptr, "elapsed line", o, 0);
    return kOk;
}

} // namespace cli
