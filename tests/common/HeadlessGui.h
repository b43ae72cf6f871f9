#pragma once
// One offscreen Qt application for a whole test program: fonts, painting and
// the image plugins need it. Included by every test file that draws; the
// inline variable registers the environment once per program.

#include "page/qt/PageExport.h"

#include <gtest/gtest.h>

#include <memory>

namespace testgui {

class HeadlessGuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { m_gui = std::make_unique<pageexport::CHeadlessGui>(); }
    void TearDown() override { m_gui.reset(); }

private:
    std::unique_ptr<pageexport::CHeadlessGui> m_gui;
};

inline ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new HeadlessGuiEnvironment);

} // namespace testgui
