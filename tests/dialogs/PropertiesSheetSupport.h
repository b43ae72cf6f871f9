#pragma once
// The planner properties tests work on a copy of the example business
// planner (five views, three themes, layouts and layer sets, categories and
// events in one file) in a temporary data folder, as the document does:
// the sheet edits a clone, and OK takes the clone back.

#include "dialogs/DialogParts.h"
#include "dialogs/PromptService.h"
#include "dialogs/PropertiesSheet.h"
#include "foundation/XFile.h"
#include "foundation/XSysVar.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include "DialogTestSupport.h"
#include "EventSheetSupport.h"
#include "common/HeadlessWidgets.h"
#include "common/TestFiles.h"

#include <QDialog>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace proptest {

using sheettest::Choose;
using sheettest::Click;
using sheettest::Get;
using sheettest::Type;

// Answers the small dialogs the pages open, one handler per dialog in the
// order they open; a dialog nobody expected is cancelled and fails the test.
class ScopedModalRunner
{
public:
    using Handler = std::function<int(QDialog&)>;
    explicit ScopedModalRunner(std::deque<Handler> handlers = {}) : m_Handlers(std::move(handlers))
    {
        dialogparts::SetModalRunner([this](QDialog& dialog) {
            m_Opened.push_back(dialog.objectName().toStdString());
            if (m_Handlers.empty()) {
                ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString();
                return static_cast<int>(QDialog::Rejected);
            }
            Handler h = std::move(m_Handlers.front());
            m_Handlers.pop_front();
            return h(dialog);
        });
    }
    ~ScopedModalRunner()
    {
        dialogparts::SetModalRunner(nullptr);
        EXPECT_TRUE(m_Handlers.empty()) << m_Handlers.size() << " dialog(s) expected but not opened";
    }
    void Add(Handler h) { m_Handlers.push_back(std::move(h)); }
    const std::vector<std::string>& Opened() const { return m_Opened; }

private:
    std::deque<Handler> m_Handlers;
    std::vector<std::string> m_Opened;
};

// A handler that shows the dialog, lets fill() set its controls and presses OK.
inline ScopedModalRunner::Handler Accept(std::function<void(QDialog&)> fill = {})
{
    return [fill](QDialog& dialog) {
        dialog.show();
        if (fill)
            fill(dialog);
        dialog.accept();
        return dialog.result();
    };
}

inline ScopedModalRunner::Handler Reject()
{
    return [](QDialog& dialog) {
        dialog.reject();
        return static_cast<int>(QDialog::Rejected);
    };
}

// The texts of the messages asked since scripting began.
inline std::vector<std::string> Messages()
{
    std::vector<std::string> texts;
    for (const prompt::Request& r : prompt::CPromptService::Instance().Asked())
        if (r.kind == prompt::Kind::Message)
            texts.push_back(r.text.toStdString());
    return texts;
}

class PropertiesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        vars.Set("DataDir", dir.Str());
        vars.Set("IconDir", dialogtest::SourceDataDir() + "Icons/");
        std::filesystem::copy_file(dialogtest::SourceDataDir() + "Examples/Business.tv", dir / "Business.tv");
        planner.SetSysVar(&vars);
        planner.SetPlannerData(&data);
        ASSERT_TRUE(planner.Read(CXSysVar::EscapeLiteral((dir / "Business.tv").string())))
            << CXFile::LastError();
        ASSERT_TRUE(planner.SetCurrentView(0));
        copy.reset(static_cast<CPlannerProperties*>(planner.Clone()));
    }
    void TearDown() override { CPlannerTemplate::InstallIconHooks(nullptr); }

    // What the document does after OK: the copy back, then its actions.
    void TakeCopy()
    {
        planner.Copy(copy.get());
        planner.ApplyActions();
    }

    // Saves the planner (with its events) under name and gives the bytes.
    std::string Save(CPlannerProperties& p, const std::string& name)
    {
        EXPECT_TRUE(p.SaveConfig((dir / name).string(), true)) << CXFile::LastError();
        return testfiles::ReadAll(dir / name);
    }

    // A planner read back from a file saved in the data folder.
    std::unique_ptr<CPlannerProperties> Reload(const std::string& name, CPlannerData& into)
    {
        auto p = std::make_unique<CPlannerProperties>();
        p->SetSysVar(&vars);
        p->SetPlannerData(&into);
        EXPECT_TRUE(p->Read(CXSysVar::EscapeLiteral((dir / name).string()))) << CXFile::LastError();
        return p;
    }

    // A sheet on the copy, shown on page.
    std::unique_ptr<CPropertiesSheet> Open(int page, int themeSet = 0, int themeStyle = -1)
    {
        auto sheet = std::make_unique<CPropertiesSheet>(*copy, page, themeSet, themeStyle, &data);
        sheet->show();
        dialogtest::Pump();
        return sheet;
    }

    static QWidget* PageOf(CPropertiesSheet& sheet, int page) { return sheet.Page(page); }

    static int IndexOf(const CExtendedObArray& list, const char* name)
    {
        return CPlannerTemplate::FindIndex(list, name);
    }

    testfiles::TempDir dir {"tavora-props"};
    CXSysVar vars;
    CPlannerData data;
    CPlannerProperties planner;
    std::unique_ptr<CPlannerProperties> copy;
};

} // namespace proptest
