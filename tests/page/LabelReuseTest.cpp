// A rebuild sets up the labels of the last build again instead of making new
// ones: whatever state the old labels were left in (dragged, selected, hit,
// marked, icons loaded, cut from a full cell), each label of the rebuilt page
// must be the label a new page makes of the same planner.

#include "EventWorld.h"
#include "TaggedImage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sstream>
#include <string>
#include <vector>

namespace {

class Loader : public IPageImageLoader
{
public:
    std::unique_ptr<IPageImage> Load(const std::string& path) override
    {
        (void)path;
        return std::make_unique<TaggedImage>(100, 100);
    }
};

std::string P(const CPagePoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
std::string R(const CPageRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}
std::string T(const CPlannerTime& t) { return t.IsValid() ? t.Format("%Y-%m-%d %H:%M:%S") : "-"; }

// Everything a label shows of itself, and what it draws.
std::string Describe(CDayAppointmentBase& l)
{
    std::ostringstream s;
    const CPageRect r = l.GetRect(false).Normalized();
    s << l.GetClassName() << " type " << l.GetObjectType() << " value " << l.GetValue() << " name '" << l.GetName()
      << "' text '" << l.GetText() << "' tip '" << l.GetTipText() << "'\n"
      << " rect " << R(l.GetRect(false)) << " drawn " << R(l.GetRect(true)) << " anchor " << P(l.GetDragAnchor())
      << " point " << P(l.GetDragPoint()) << " hit " << P(l.GetHitPoint()) << " dragging " << l.IsDragging()
      << " mode " << l.GetDragMode() << " last part " << l.GetLastHitPart() << " start part "
      << l.GetHitPart(r.left + 1, r.top + r.Height() / 2) << "\n"
      << " selected " << l.IsSelected(false) << l.IsSelected(true) << " dates " << T(l.GetDate()) << " "
      << T(l.GetEndDate()) << " " << T(l.GetSelectedDate()) << " day "
      << (l.GetStartDay() ? T(l.GetStartDay()->GetDate()) : "-") << " end slot " << R(l.GetEndSlot()) << "\n"
      << " icon " << l.m_bHasIcon << " " << l.m_iIconSize << " '" << l.m_sIconFile << "' "
      << (l.m_pImage ? l.m_pImage->Width() : -1) << " " << (l.GetShadedImage() ? l.GetShadedImage()->Width() : -1)
      << " style " << l.EventTextType() << " " << l.GetStyleIndex(true) << " holiday " << l.m_bPublicHoliday
      << " marker " << l.HasMarker() << " number " << l.m_iStyleNumber << " segments " << l.GetSegmentCount()
      << " block " << l.IsBlockMode() << " size " << l.GetBlockSize() << " drawn over " << l.IsDrawnOver() << "\n";
    CRecordDC rec;
    l.Draw(rec, 0);
    l.DrawSelection(rec);
    for (const std::string& call : rec.Calls())
        s << "  " << call << "\n";
    return s.str();
}

std::vector<std::string> DescribeLabels(CPlannerPage& page)
{
    std::vector<std::string> out;
    for (CPlannerObject* o : page.m_Labels)
        out.push_back(Describe(*static_cast<CDayAppointmentBase*>(o)));
    return out;
}

// Leaves every label in a state a new one never has.
void Disturb(EventWorld& w)
{
    int k = 0;
    for (CDayAppointmentBase* l : w.Labels()) {
        const CPageRect r = l->GetRect(false).Normalized();
        l->HitTest(r.left + 1, r.top + 1, -1);
        l->SetHitPoint(7, -9);
        l->SetDragMode(k % 3);
        l->SetDragAnchor(100 + k, -200);
        l->SetDragPoint(130, -260 - k);
        l->SetDragging(true);
        l->SetSelectedDate(CPlannerTime(2024, 8, 1));
        l->SetSelected(k % 2 == 0);
        l->m_bMarker = true;
        l->m_bPublicHoliday = true;
        l->m_iStyleNumber = 4;
        l->SetName("disturbed");
        l->SetEdgesMovable(false, false);
        l->GetAppointment(false);
        ++k;
    }
    // The events keep nothing of the drag for the next build.
    for (CDayAppointmentBase* l : w.Labels()) {
        l->SetDragging(false);
        l->SetRect(l->GetRect(false));
        l->SetDragging(true);
    }
}

// A page of its own built from the same planner, to compare with.
struct FreshPage
{
    CPlannerPage page;
    FreshPage(EventWorld& w, IPageImageLoader* loader)
    {
        page.SetContext(&w.props, &w.data, &w.viewIndex);
        page.SetToday(CPlannerTime(2024, 6, 12));
        page.SetImageLoader(loader);
        page.Build(w.dc, w.paper, w.printArea, 10);
    }
};

void ExpectSameLabels(EventWorld& w, Loader& loader, const char* when)
{
    SCOPED_TRACE(when);
    FreshPage fresh(w, &loader);
    const std::vector<std::string> rebuilt = DescribeLabels(w.page), made = DescribeLabels(fresh.page);
    ASSERT_EQ(rebuilt.size(), made.size());
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(rebuilt[i], made[i]) << "label " << i;
}

} // namespace

TEST(LabelReuse, ARebuiltPageHasTheLabelsANewPageMakes)
{
    EventWorld w;
    Loader loader;
    w.page.SetImageLoader(&loader);
    w.props.m_MasterCategories.GetAt(w.props.FindMasterCategory("Work"))->m_sIconFile = "/icons/work.png";
    w.view->m_bEnableImages = 1;
    w.view->m_bShadeElapsed = 1;
    w.view->m_bGreyShade = 1;
    w.layout->m_bDisplayTime = 1;
    w.layout->m_bClipRow = 1;  // a full cell leaves labels out
    std::vector<CPlannerAppointment*> events;
    // Elapsed and coming days, icons and none, times of day, long subjects,
    // and a cell too full for its labels.
    for (int d = 1; d <= 6; ++d) {
        events.push_back(w.AddDay("Work " + std::to_string(d), 2024, d * 2, d + 3, {"Work"}));
        events.push_back(w.AddDay("A much longer subject that will not fit " + std::to_string(d), 2024, d * 2, d + 3,
                                  {"Golf"}));
        events.push_back(w.Add("Timed " + std::to_string(d), CPlannerTime(2024, d * 2, d + 3, 9, 30, 0),
                               CPlannerTime(2024, d * 2, d + 3, 10, 0, 0), {}, false));
    }
    for (int i = 0; i < 25; ++i)
        events.push_back(w.AddDay("Crowd " + std::to_string(i), 2024, 7, 9, {i % 2 ? "Work" : "Golf"}));
    // Events alike: without ClipRow their labels pile up, and all but the last are drawn over.
    std::vector<CPlannerAppointment*> alike;
    for (int i = 0; i < 25; ++i)
        alike.push_back(w.AddDay("Alike", 2024, 9, 10, {"Work"}));
    w.AddSpan("Trip", CPlannerTime(2024, 4, 2), CPlannerTime(2024, 4, 9));
    w.Build();
    const size_t first = w.Labels().size();
    ASSERT_GT(first, 20u);
    ExpectSameLabels(w, loader, "first build");

    // Fewer labels than the last build left, on other events, in other states.
    Disturb(w);
    for (size_t i = 0; i < events.size(); i += 3)
        events[i]->m_bDeleted = 1;
    events[1]->m_Subject = "Renamed";
    w.props.m_MasterCategories.GetAt(w.props.FindMasterCategory("Work"))->m_sIconFile.clear();
    w.props.m_MasterCategories.GetAt(w.props.FindMasterCategory("Golf"))->m_sIconFile = "/icons/golf.png";
    w.Build();
    ASSERT_LT(w.Labels().size(), first);
    ExpectSameLabels(w, loader, "fewer labels");

    // More than are left over: some set up again, some new.
    Disturb(w);
    for (CPlannerAppointment* e : events)
        e->m_bDeleted = 0;
    for (int d = 1; d <= 20; ++d)
        w.AddDay("Late " + std::to_string(d), 2024, 10, d, {"Work"});
    w.layout->m_bClipRow = 0;
    w.Build();
    ASSERT_GT(w.Labels().size(), first);
    ExpectSameLabels(w, loader, "more labels");
    const auto piled = w.LabelsOn(CPlannerTime(2024, 9, 10));
    ASSERT_TRUE(std::any_of(piled.begin(), piled.end(), [](CDayAppointmentBase* l) { return l->IsDrawnOver(); }));

    // The labels that were drawn over set up again for events that are not.
    Disturb(w);
    for (CPlannerAppointment* e : alike)
        e->m_bDeleted = 1;
    w.Build();
    ExpectSameLabels(w, loader, "after a pile");
}

// What else is put on the label list is the caller's, and goes at the next
// build as before (the sanitizers see a leak or a double delete).
TEST(LabelReuse, OtherObjectsOnTheListAreDeleted)
{
    EventWorld w;
    w.AddDay("One", 2024, 3, 5);
    w.Build();
    CPlannerAppointment outside;
    w.page.m_Labels.Add(new CDayAppointmentBase(&w.page, &outside, CPlannerTime(2024, 3, 6),
                                                CPlannerTime(2024, 3, 6, 23, 0, 0),
                                                CDayAppointmentBase::MODE_BLOCK));
    w.page.m_Labels.Add(new CTextObject(&w.page, PLANNER_OBJECT_NONE, TEXT_TYPE_TITLE, 0, 0, "text"));
    w.Build();
    ASSERT_EQ(w.Labels().size(), 1u);
    EXPECT_EQ(w.Labels()[0]->GetName(), "One");
    EXPECT_FALSE(w.Labels()[0]->IsBlockMode());
}
