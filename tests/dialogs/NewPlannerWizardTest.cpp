// The new-planner wizard over the shipped templates: Finish from each
// template makes a planner whose save writes new files and leaves every
// file that was there as it was; separate events either read an existing
// events file (the user agrees) or get a file of their own.

#include "dialogs/DialogParts.h"
#include "dialogs/NewPlannerWizard.h"
#include "dialogs/PromptService.h"
#include "foundation/XFile.h"
#include "foundation/XSysVar.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include "DialogTestSupport.h"
#include "EventSheetSupport.h"
#include "PropertiesSheetSupport.h"
#include "common/HeadlessWidgets.h"
#include "common/TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWizard>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace proptest;

namespace {

namespace fs = std::filesystem;

// Fixture whose temporary data folder already holds every template's planner and events file.
// SetUp plants them first and only then snapshots the folder into before. Each test runs the
// wizard on prototype, then OpenAndSave, then compares the folder against before.
class NewPlannerWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        // DataDir points at the temporary folder, which is why the tests expect paths of the form
        // dir.Str() + name.
        vars.Set("DataDir", dir.Str());
        vars.Set("IconDir", dialogtest::SourceDataDir() + "Icons/");
        prototype.SetSysVar(&vars);
        prototype.SetPlannerData(&prototypeData);
        // The files a careless wizard would overwrite: every template's
        // planner and events file, as another planner left them.
        CPlannerData old;
        // One event with subject "Kept" is enough for the Yes test to see that the existing events
        // file was read and then kept.
        auto* ev = new CPlannerAppointment;
        ev->m_Subject = "Kept";
        ev->m_dateStart = ev->m_dateEnd = CPlannerTime(2026, 3, 3);
        old.AddEvent(ev);
        // Writes the same one-event data under each template's events-file name. Any save failure
        // stops set-up and shows CXFile::LastError.
        for (const char* events : {"PlannerEvents.dat", "BusinessEvents.dat", "SchoolEvents.dat", "HolidayEvents.dat"})
            ASSERT_TRUE(old.Save(CXSysVar::EscapeLiteral((dir / events).string()))) << CXFile::LastError();
        // Only the names matter here. Each template's own file name is taken, so the wizard must
        // pick the numbered names such as "Tavora1.tv" that the cases expect.
        for (const char* config : {"Tavora.tv", "Business.tv", "School.tv", "Holidays.tv"})
            fs::copy_file(dialogtest::SourceDataDir() + "Examples/Business.tv", dir / config);
        // Taken after all eight planted files exist, so before maps those eight names to their
        // bytes.
        before = Files();
    }
    // Resets the template icon hooks after every test, whatever the test left installed.
    void TearDown() override { CPlannerTemplate::InstallIconHooks(nullptr); }

    // Lists only the top level of the folder (directory_iterator does not recurse) as name to full
    // contents. Comparing two such maps shows both changed and added files.
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(dir.Path()))
            files[e.path().filename().string()] = testfiles::ReadAll(e.path());
        return files;
    }

    // Runs the wizard; adjust() sets the page before Finish.
    bool Run(std::function<void(CDlgNewPlanner1&)> adjust)
    {
        // The wizard's modal run goes to this one handler. It shows the wizard and pumps events so
        // the page is built, then lets adjust change the first page. It then clicks Finish and
        // returns the dialog's result, and RunWizard turns that result into the bool the tests
        // assert.
        ScopedModalRunner runner({[&](QDialog& d) {
            auto& wizard = static_cast<CNewPlannerPropertySheet&>(d);
            wizard.show();
            dialogtest::Pump();
            if (adjust)
                adjust(*wizard.Page());
            wizard.button(QWizard::FinishButton)->click();
            return d.result();
        }});
        return newplanner::RunWizard(nullptr, prototype);
    }

    // What the program does with the prototype: a new planner from it,
    // named after its configuration path, then saved.
    void OpenAndSave(CPlannerProperties& doc, CPlannerData& docData)
    {
        // The saved planner gets the same variables and a data object of its own before it takes
        // the prototype's settings.
        doc.SetSysVar(&vars);
        doc.SetPlannerData(&docData);
        doc.Assign(prototype);
        doc.SetConfigPath(CXSysVar::EscapeLiteral(prototype.GetConfigPath()));
        // The events file is set only when the wizard chose a separate one; a combined planner
        // leaves it empty and keeps its events in the .tv file.
        if (!prototype.GetEventsFile().empty())
            doc.SetEventsFile(CXSysVar::EscapeLiteral(prototype.GetEventsFile()));
        // Moves the events the wizard loaded (for example "Kept" in the Yes test) into the planner
        // being saved, so the save writes them.
        docData.TakeEventsFrom(prototypeData);
        ASSERT_TRUE(doc.SaveConfig()) << CXFile::LastError();
    }

    // Declared first, so TAVORA_DATA_DIR points at the shipped data before the other members are
    // built and stays set until they are gone.
    dialogtest::ScopedEnv data {"TAVORA_DATA_DIR", dialogtest::SourceDataDir()};
    testfiles::TempDir dir {"tavora-wizard"};
    CXSysVar vars;
    CPlannerData prototypeData;
    CPlannerProperties prototype;
    std::map<std::string, std::string> before;
};

// One row per shipped template. index is its place in templateCombo, name is the text shown, and
// views is the number of views its planner must have.
struct TemplateCase
{
    int index;
    const char* name;
    const char* configFile; // the unique name the new planner gets
    int views;
};

// Runs the fixture's test once for each TemplateCase.
class EachTemplate : public NewPlannerWizard, public ::testing::WithParamInterface<TemplateCase>
{
};

} // namespace

TEST_P(EachTemplate, FinishMakesAPlannerThatSavesToNewFilesOnly)
{
    const TemplateCase& c = GetParam();
    ASSERT_TRUE(Run([&](CDlgNewPlanner1& page) {
        auto* combo = Get<QComboBox>(&page, "templateCombo");
        // Four entries, one for each case below.
        ASSERT_EQ(combo->count(), 4);
        Choose(combo, c.index);
        EXPECT_EQ(combo->currentText().toStdString(), c.name);
        EXPECT_NE(Get<QLabel>(&page, "descriptionLabel")->text().indexOf(QString::fromUtf8(c.name)), -1);
        // Each template starts as a combined file, so the events browse button is off.
        EXPECT_TRUE(Get<QCheckBox>(&page, "combinedFileCheck")->isChecked());
        EXPECT_FALSE(Get<QPushButton>(&page, "browseButton")->isEnabled());
        EXPECT_EQ(Get<QLineEdit>(&page, "nameEdit")->text().toStdString(), c.configFile);
    }));
    // For example, index 1 gives dir + "Business1.tv", because Business.tv was planted.
    EXPECT_EQ(prototype.GetConfigPath(), dir.Str() + c.configFile);
    EXPECT_EQ(prototype.GetViewCount(), c.views);
    CPlannerData docData;
    CPlannerProperties doc;
    OpenAndSave(doc, docData);
    std::map<std::string, std::string> after = Files();
    // operator[] yields an empty string for a name that is gone, so a deleted planted file also
    // fails here unless it was empty.
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(after[name], bytes) << name << " was changed";
    // A combined planner keeps its events inside itself, so no events file is added.
    ASSERT_EQ(after.size(), before.size() + 1) << "one new file: the combined planner";
    // It reads back as the template's planner.
    CPlannerData readData;
    CPlannerProperties read;
    read.SetSysVar(&vars);
    read.SetPlannerData(&readData);
    // A fresh properties and data pair reads the file, so nothing carries over from the wizard's
    // objects.
    ASSERT_TRUE(read.Read(CXSysVar::EscapeLiteral(dir.Str() + c.configFile))) << CXFile::LastError();
    EXPECT_EQ(read.GetViewCount(), c.views);
    EXPECT_NE(read.m_bCombinedFile, 0);
}

INSTANTIATE_TEST_SUITE_P(NewPlannerWizard, EachTemplate,
                         ::testing::Values(TemplateCase {0, "Personal Year Planner", "Tavora1.tv", 4},
                                           TemplateCase {1, "Business Planner", "Business1.tv", 5},
                                           TemplateCase {2, "School Year", "School1.tv", 3},
                                           TemplateCase {3, "Holidays Calendar", "Holidays1.tv", 2}));

TEST_F(NewPlannerWizard, ATypedNameIsTheNewPlannersFile)
{
    ASSERT_TRUE(Run([](CDlgNewPlanner1& page) {
        auto* name = Get<QLineEdit>(&page, "nameEdit");
        name->setText(QStringLiteral("Family"));
        // Finishing the edit makes the page add ".tv" ("Family" becomes "Family.tv") and number a
        // name that is taken ("Business.tv" becomes "Business1.tv").
        emit name->editingFinished();
        EXPECT_EQ(name->text(), QStringLiteral("Family.tv"));
        // An existing name is made unique.
        name->setText(QStringLiteral("Business.tv"));
        emit name->editingFinished();
        EXPECT_EQ(name->text(), QStringLiteral("Business1.tv"));
    }));
    // The last name typed is the one the prototype keeps.
    EXPECT_EQ(prototype.GetConfigPath(), dir.Str() + "Business1.tv");
}

TEST_F(NewPlannerWizard, SeparateEventsGetAFileOfTheirOwnWhenTheUserSaysNo)
{
    // The single scripted reply answers the page's question about the existing PlannerEvents.dat.
    prompt::CScriptedPrompts prompts({prompt::Reply {prompt::Answer::No, {}}});
    ASSERT_TRUE(Run([](CDlgNewPlanner1& page) {
        // Unchecking the combined file is what lets the user choose a separate events file.
        Click(Get<QCheckBox>(&page, "combinedFileCheck"));
        EXPECT_TRUE(Get<QPushButton>(&page, "browseButton")->isEnabled());
    }));
    ASSERT_EQ(Messages().size(), 1u);
    // rfind with position 0 is a prefix test: it is 0 only when the message starts with the quoted
    // text.
    EXPECT_EQ(Messages()[0].rfind("'PlannerEvents.dat' already exists", 0), 0u) << Messages()[0];
    // A No gives the next free name, PlannerEvents1.dat.
    EXPECT_EQ(prototype.GetEventsFile(), dir.Str() + "PlannerEvents1.dat");
    CPlannerData docData;
    CPlannerProperties doc;
    OpenAndSave(doc, docData);
    std::map<std::string, std::string> after = Files();
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(after[name], bytes) << name << " was changed";
    EXPECT_EQ(after.count("PlannerEvents1.dat"), 1u);
    EXPECT_EQ(after.count("Tavora1.tv"), 1u);
}

TEST_F(NewPlannerWizard, SeparateEventsReadTheExistingFileWhenTheUserSaysYes)
{
    prompt::CScriptedPrompts prompts({prompt::Reply {prompt::Answer::Yes, {}}});
    ASSERT_TRUE(Run([](CDlgNewPlanner1& page) { Click(Get<QCheckBox>(&page, "combinedFileCheck")); }));
    // A Yes keeps the existing file's name and loads its event into prototypeData.
    EXPECT_EQ(prototype.GetEventsFile(), dir.Str() + "PlannerEvents.dat");
    ASSERT_EQ(prototypeData.m_Events.GetSize(), 1);
    EXPECT_EQ(prototypeData.m_Events.GetAt(0)->m_Subject, "Kept");
    CPlannerData docData;
    CPlannerProperties doc;
    OpenAndSave(doc, docData);
    CPlannerData read;
    // After the save the file still holds exactly the one planted event, neither lost nor doubled.
    ASSERT_TRUE(read.Load(CXSysVar::EscapeLiteral(dir.Str() + "PlannerEvents.dat")));
    ASSERT_EQ(read.m_Events.GetSize(), 1) << "the events it held are still there";
    EXPECT_EQ(read.m_Events.GetAt(0)->m_Subject, "Kept");
}

TEST_F(NewPlannerWizard, BrowsingForEventsAddsDatAndCancelChangesNothing)
{
    // The scripted chooser returns a path without an extension.
    prompt::CScriptedPrompts prompts({prompt::Reply {prompt::Answer::Ok, QString::fromStdString(dir.Str() + "Mine")}});
    ASSERT_TRUE(Run([](CDlgNewPlanner1& page) {
        Click(Get<QCheckBox>(&page, "combinedFileCheck"));
        Click(Get<QPushButton>(&page, "browseButton"));
        EXPECT_EQ(Get<QLineEdit>(&page, "eventsDataEdit")->text(), QStringLiteral("Mine.dat"));
    }));
    EXPECT_EQ(prototype.GetEventsFile(), dir.Str() + "Mine.dat");
    // Zero because the combined box was unchecked.
    EXPECT_EQ(prototype.m_bCombinedFile, 0);

    const std::string config = prototype.GetConfigPath();
    // A second run that is cancelled returns false and leaves the prototype's configuration path
    // as the first run set it.
    ScopedModalRunner runner({Reject()});
    EXPECT_FALSE(newplanner::RunWizard(nullptr, prototype));
    EXPECT_EQ(prototype.GetConfigPath(), config);
}
