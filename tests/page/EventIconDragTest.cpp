// Event icons as the theme and the elapsed shading want them, and the drag
// state an event object keeps on its event.

#include "EventWorld.h"
#include "TaggedImage.h"
#include "planner/PlannerTheme.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

class IconLoader : public IPageImageLoader
{
public:
    std::unique_ptr<IPageImage> Load(const std::string& path) override
    {
        ++reads[path];
        if (path.find("missing") != std::string::npos)
            return nullptr;
        return std::make_unique<TaggedImage>(100, 100);
    }
    std::map<std::string, int> reads;
};

int DrawnIconWidth(EventWorld& w, CDayAppointmentBase* label)
{
    CRecordDC rec;
    label->Draw(rec, 0);
    for (const std::string& call : rec.Calls())
        if (call.rfind("DrawImage ", 0) == 0) {
            EXPECT_NE(call.find(" transparent"), std::string::npos) << call;
            const size_t x = call.rfind('x');
            return std::stoi(call.substr(call.rfind(' ', x) + 1));
        }
    (void)w;
    return 0;
}

} // namespace

// Icons: white is see-through; grey with the theme's gray icons; on an
// elapsed day under grey shading the label's icon is grey and lighter by 80.
TEST(EventIcons, GreyIconsAndElapsedDays)
{
    struct Case
    {
        bool grayIcons, shadeElapsed, greyShade;
        int future, elapsed;  // the drawn icon's tag (see TaggedImage)
    };
    const Case cases[] = {
        {false, false, false, 100, 100},
        {true, false, false, 110, 110},
        {false, true, false, 100, 100},  // hatched, not shaded: the icon stays
        {false, true, true, 100, 190},
        {true, true, true, 110, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gray " << c.grayIcons << " shade " << c.shadeElapsed << " grey shade "
                                        << c.greyShade);
        EventWorld w;
        IconLoader loader;
        w.page.SetImageLoader(&loader);
        w.props.m_MasterCategories.GetAt(w.props.FindMasterCategory("Work"))->m_sIconFile = "/icons/work.png";
        w.props.FindThemeForView("Plain")->SetGrayIcons(c.grayIcons);
        w.view->m_bEnableImages = 1;
        w.view->m_bShadeElapsed = c.shadeElapsed;
        w.view->m_bGreyShade = c.greyShade;
        w.AddDay("Before", 2024, 3, 5, {"Work"});  // today is 12 June 2024
        w.AddDay("After", 2024, 9, 5, {"Work"});
        w.Build();
        const auto before = w.LabelsOn(CPlannerTime(2024, 3, 5));
        const auto after = w.LabelsOn(CPlannerTime(2024, 9, 5));
        ASSERT_EQ(before.size(), 1u);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(DrawnIconWidth(w, after[0]), c.future);
        EXPECT_EQ(DrawnIconWidth(w, before[0]), c.elapsed);
        EXPECT_EQ(after[0]->GetShadedImage(), nullptr);
    }
}

// A missing icon file still draws the crossed placeholder, shaded or not.
TEST(EventIcons, AMissingFileDrawsThePlaceholder)
{
    EventWorld w;
    IconLoader loader;
    w.page.SetImageLoader(&loader);
    w.props.m_MasterCategories.GetAt(w.props.FindMasterCategory("Work"))->m_sIconFile = "/icons/missing.png";
    w.view->m_bEnableImages = 1;
    w.AddDay("Before", 2024, 3, 5, {"Work"});
    w.Build();
    const auto labels = w.LabelsOn(CPlannerTime(2024, 3, 5));
    ASSERT_EQ(labels.size(), 1u);
    CRecordDC rec;
    labels[0]->Draw(rec, 0);
    int lines = 0;
    for (const std::string& call : rec.Calls()) {
        EXPECT_EQ(call.rfind("DrawImage", 0), std::string::npos) << call;
        lines += call.rfind("LineTo", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(lines, 2);  // both diagonals
}

// The labels of one icon share one reading of its file per kind (plain, or
// shaded as elapsed), whether it could be read or not.
TEST(EventIcons, LabelsOfOneIconShareOneReading)
{
    for (const char* file : {"/icons/work.png", "/icons/missing.png"}) {
        SCOPED_TRACE(file);
        const bool missing = std::string(file).find("missing") != std::string::npos;
        EventWorld w;
        IconLoader loader;
        w.page.SetImageLoader(&loader);
        w.props.m_MasterCategories.GetAt(w.props.FindMasterCategory("Work"))->m_sIconFile = file;
        w.view->m_bEnableImages = 1;
        w.view->m_bShadeElapsed = 1;
        w.view->m_bGreyShade = 1;
        for (int day = 1; day <= 5; ++day) {
            w.AddDay("Before", 2024, 3, day, {"Work"});  // today is 12 June 2024
            w.AddDay("After", 2024, 9, day, {"Work"});
        }
        w.Build();
        // The shaded kind is made only from a picture that could be read.
        EXPECT_EQ(loader.reads[file], missing ? 1 : 2);
        for (int day = 1; day <= 5; ++day) {
            const auto before = w.LabelsOn(CPlannerTime(2024, 3, day));
            const auto after = w.LabelsOn(CPlannerTime(2024, 9, day));
            ASSERT_EQ(before.size(), 1u);
            ASSERT_EQ(after.size(), 1u);
            EXPECT_EQ(DrawnIconWidth(w, before[0]), missing ? 0 : 190);
            EXPECT_EQ(DrawnIconWidth(w, after[0]), missing ? 0 : 100);
        }
    }
}

// The drag state of an event object is kept on its event: the object a
// rebuild makes for the dragged event, once marked as dragging, follows the
// mouse as the first one did; the other occurrences of the event do not move.
TEST(EventDrag, StateKeptOnTheEventAcrossARebuild)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE("drag mode " + std::to_string(mode));
        EventWorld w;
        CPlannerAppointment* e = w.AddDay("Weekly", 2024, 3, 5);
        e->m_IsRecurring = 1;
        e->m_RecurrenceType = 0;  // every seven days
        e->m_Interval = 7;
        e->m_NoEndDate = 1;
        e->m_PatternStartDate = CPlannerTime(2024, 3, 5);
        e->m_RecurrenceStartTime = CPlannerTime(2000, 1, 1);
        e->m_RecurrenceDuration = 1440;
        w.Build();
        auto labelOn = [&](int day) {
            const auto l = w.LabelsOn(CPlannerTime(2024, 3, day));
            EXPECT_EQ(l.size(), 1u);
            return l.empty() ? nullptr : l[0];
        };
        CDayAppointmentBase* grabbed = labelOn(5);
        CDayAppointmentBase* other = labelOn(12);
        ASSERT_TRUE(grabbed && other);
        const CPageRect otherAtRest = other->GetRect(true);
        grabbed->SetDragMode(mode);
        grabbed->SetDragging(true);
        grabbed->SetDragAnchor(100, -200);
        grabbed->SetDragPoint(130, -260);
        const CPageRect dragged = grabbed->GetRect(true);
        const CPagePoint anchor = grabbed->GetDragAnchor();
        EXPECT_NE(dragged, grabbed->GetRect(false));
        EXPECT_EQ(e->GetPlacementIndex(), mode);
        EXPECT_EQ(e->GetPositionX(), 100);
        EXPECT_EQ(e->GetPositionY(), -200);
        // The other occurrence is not being dragged: it stays.
        EXPECT_EQ(other->GetRect(true), otherAtRest);

        w.Build();
        CDayAppointmentBase* again = labelOn(5);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetRect(true), again->GetRect(false));  // not marked yet
        again->SetDragging(true);
        EXPECT_EQ(again->GetDragMode(), mode);
        EXPECT_EQ(again->GetRect(true), dragged);
        EXPECT_EQ(again->GetDragAnchor(), anchor);
        // Months are columns here: an edge drag follows the mouse along x only.
        EXPECT_EQ(again->GetDragPoint(), (CPagePoint {130, mode == 0 ? -260 : 0}));
        // Taking a rectangle as its own clears the event's anchor point too.
        again->SetRect(again->GetRect(false));
        EXPECT_EQ(e->GetPositionX(), 0);
        EXPECT_EQ(e->GetPositionY(), 0);
    }
}
