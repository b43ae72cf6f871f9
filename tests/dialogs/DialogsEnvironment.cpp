// The dialog tests run with their own home, XDG folders and log file, all in
// one temporary folder, so nothing of the user's is read or written.

#include "foundation/Log.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class DialogsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_dir = std::make_unique<testfiles::TempDir>("tavora-dialogs");
        const std::string root = m_dir->Str();
        for (const char* name : {"home", "config", "state", "data", "runtime"})
            std::filesystem::create_directory(*m_dir / name);
        setenv("HOME", (root + "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "config").c_str(), 1);
        setenv("XDG_STATE_HOME", (root + "state").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root + "runtime").c_str(), 1);
        std::filesystem::permissions(*m_dir / "runtime", std::filesystem::perms::owner_all);
        CLog::Instance().SetPath(root + "tavora.log");
    }
    void TearDown() override
    {
        CLog::Instance().SetPath(std::string());
        m_dir.reset();
    }

private:
    std::unique_ptr<testfiles::TempDir> m_dir;
};

::testing::Environment* const g_dialogsEnvironment = ::testing::AddGlobalTestEnvironment(new DialogsEnvironment);

} // namespace
