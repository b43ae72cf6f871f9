// Every shipped example planner and every template opens, saves and reopens
// with the same content, and a second save writes the same bytes.
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include "foundation/XSysVar.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

using testfiles::ReadAll;

namespace {


// Each test works in its own temporary directory: data and logo variables point into it so saves
// never write under the source tree, while IconDir points at the shipped icons so category icon
// paths still resolve.
class ShippedRoundTrip : public ::testing::Test
{
protected:
    testfiles::TempDir tmp {"tvship"};
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body.
        ASSERT_TRUE(tmp.Ok());
        dir = tmp.Path();
        fs::create_directories(dir);
        vars.Set("DataDir", dir.string() + "/");
        vars.Set("IconDir", std::string(TAVORA_SOURCE_DIR) + "/data/Icons/");
        vars.Set("LogoDir", dir.string() + "/logos/");
        vars.Set("DefaultDataFile", "$(DataDir)PlannerEvents.dat");
        vars.Set("DefaultConfigFile", "$(DataDir)Tavora.tv");
    }
    void TearDown() override
    {
        // The hooks are reset through a class-level call, so they are cleared after each test
        // rather than left for the next.
        CPlannerTemplate::InstallIconHooks(nullptr);
    }

    // Properties and events point at each other, so the pair lives behind a unique_ptr whose
    // target never moves after Make links them.
    struct Open {
        CPlannerProperties props;
        CPlannerData data;
    };
    std::unique_ptr<Open> Make()
    {
        auto p = std::make_unique<Open>();
        p->props.SetSysVar(&vars);
        p->props.SetPlannerData(&p->data);
        p->data.SetOwner(&p->props);
        return p;
    }

    static void ExpectSameLists(const CExtendedObArray& a, const CExtendedObArray& b, const char* what)
    {
        // Lists must match in length and item by item in order; an item that is not a CFileObject
        // fails, and CompareValues must give 0.
        ASSERT_EQ(a.GetSize(), b.GetSize()) << what;
        for (int i = 0; i < a.GetSize(); ++i) {
            auto* x = dynamic_cast<CFileObject*>(a.GetAt(i));
            auto* y = dynamic_cast<CFileObject*>(b.GetAt(i));
            ASSERT_TRUE(x && y) << what;
            EXPECT_EQ(x->CompareValues(y), 0) << what << " " << x->m_sName;
        }
    }
    static void ExpectSame(const Open& a, const Open& b)
    {
        ExpectSameLists(a.props.m_ThemeList, b.props.m_ThemeList, "theme");
        ExpectSameLists(a.props.m_LayoutList, b.props.m_LayoutList, "layout");
        ExpectSameLists(a.props.m_MasterCategories, b.props.m_MasterCategories, "category");
        ExpectSameLists(a.props.m_ProfileList, b.props.m_ProfileList, "layer set");
        ExpectSameLists(a.props.m_PlannerList, b.props.m_PlannerList, "view");
        ExpectSameLists(a.data.m_Events, b.data.m_Events, "event");
        ExpectSameLists(a.data.m_PublicHolidays, b.data.m_PublicHolidays, "holiday");
    }

    // Saves `first` as `name` (combined or with its own events file), reads it
    // back, compares, saves the copy and compares the bytes.
    void SaveReopenSave(Open& first, const std::string& name, bool combined)
    {
        const fs::path config = dir / (name + ".tv");
        const fs::path events = dir / (name + ".dat");
        // The storage form is set before saving; a separate events file also needs its path, and a
        // combined save captures no events bytes.
        first.props.m_bCombinedFile = combined ? 1 : 0;
        if (!combined)
            first.props.SetEventsFile(events.string());
        first.props.SetConfigPath(config.string());
        ASSERT_TRUE(first.props.SaveConfig(config.string()));
        const std::string configBytes = ReadAll(config);
        const std::string eventBytes = combined ? std::string() : ReadAll(events);

        // The copy reads what was just written, must compare equal, then saves over the same
        // files; the earlier bytes are held so the second save can be compared with them.
        auto back = Make();
        ASSERT_TRUE(back->props.Read(config.string())) << name;
        ExpectSame(first, *back);
        ASSERT_TRUE(back->props.SaveConfig());
        EXPECT_EQ(ReadAll(config), configBytes) << name;
        if (!combined) {
            EXPECT_EQ(ReadAll(events), eventBytes) << name;
        }
    }

    fs::path dir;
    CXSysVar vars;
};

} // namespace

TEST_F(ShippedRoundTrip, ExamplePlannersOpenSaveAndReopenUnchanged)
{
    const fs::path examples = fs::path(TAVORA_SOURCE_DIR) / "data" / "Examples";
    // Examples are copied, matched by file stem so Family's .tv and .dat both come along, and
    // opened from the copy so no save touches data/.
    fs::create_directories(dir / "orig");
    for (const char* name : {"Family", "Business"}) {
        for (const auto& e : fs::directory_iterator(examples))
            if (e.path().stem() == name)
                fs::copy_file(e.path(), dir / "orig" / e.path().filename());
        auto planner = Make();
        ASSERT_TRUE(planner->props.Read((dir / "orig" / (std::string(name) + ".tv")).string())) << name;
        // More than ten events shows the events, separate or combined, were actually loaded.
        ASSERT_GT(planner->data.EventCount(), 10) << name;
        const bool combined = planner->props.m_bCombinedFile != 0;
        EXPECT_EQ(combined, std::string(name) == "Business");
        SaveReopenSave(*planner, name, combined);
        // And in the other form.
        SaveReopenSave(*planner, std::string(name) + "-other", !combined);
    }
}

TEST_F(ShippedRoundTrip, EveryTemplateMakesAPlannerThatSavesAndReopensUnchanged)
{
    CPlannerTemplate templates;
    templates.SetSysVar(&vars);
    ASSERT_TRUE(templates.LoadTemplates());
    const int count = templates.m_TemplateList.GetSize();
    ASSERT_GE(count, 4);
    for (int i = 0; i < count; ++i) {
        // Each selection fills the theme and view lists for that entry; a new planner is made from
        // it once in each storage form, under a distinct file name.
        ASSERT_TRUE(templates.SelectTemplate(i));
        const std::string name = templates.m_TemplateList.GetAt(i)->m_sName;
        ASSERT_GT(templates.m_ThemeList.GetSize(), 0) << name;
        ASSERT_GT(templates.m_PlannerList.GetSize(), 0) << name;
        for (bool combined : {false, true}) {
            auto planner = Make();
            planner->props.NewFromTemplate(templates, combined);
            EXPECT_EQ(planner->props.m_PlannerList.GetSize(), templates.m_PlannerList.GetSize()) << name;
            SaveReopenSave(*planner, "T" + std::to_string(i) + (combined ? "c" : "s"), combined);
        }
    }
}
