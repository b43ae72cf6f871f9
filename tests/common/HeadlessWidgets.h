#pragma once
// One offscreen QApplication for a whole widget test program. Windows are
// created and shown on the offscreen platform; every question a window asks
// goes through the prompt service, which the tests script.

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace testwidgets {

class HeadlessWidgetsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (QCoreApplication::instance())
            return;
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "tavora";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

inline ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new HeadlessWidgetsEnvironment);

} // namespace testwidgets
