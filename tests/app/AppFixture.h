/*
 * Sets each test up with a temporary tree holding a home, a runtime and a bin folder, points the
 * environment and the log at it, and puts the environment back afterwards through ScopedEnv.
 * AppTest's helpers make files and fake programs on PATH and script prompt replies; the replies go
 * to the global prompt service, which also keeps the questions asked. MakeApp builds the
 * application on a FakeHost that records each host call in order, so tests can check both the
 * prompts and the calls.
 */
#pragma once
// A private desktop for each application test: a temporary home with its
// own XDG folders and log, the shipped data from the source tree, and a
// scripted prompt service.

#include "app/DocumentHost.h"
#include "app/TavoraApp.h"
#include "common/HeadlessWidgets.h"
#include "common/TestFiles.h"
#include "dialogs/PromptService.h"
#include "foundation/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

namespace fs = std::filesystem;

class ScopedEnv
{
public:
    void Set(const char* name, const std::string& value)
    {
        // Only the value from before the first Set is kept, so the destructor restores the state
        // from before the test even after repeated Sets; a variable that was unset is saved as
        // nullopt.
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name);
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        // The last argument 1 overwrites an existing value.
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        // Variables that did not exist before are removed again rather than left empty.
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

// A document host whose answers the test sets and whose calls it reads.
class FakeHost : public IDocumentHost
{
public:
    bool open = false;
    bool modified = false;
    SaveAnswer answer = SaveAnswer::No;
    std::string path;
    std::vector<std::string> views;
    std::vector<std::string> calls;
    std::string newEvents;
    // Files that fail to open, with their error.
    std::map<std::string, std::string> failures;

    bool IsOpen() const override { return open; }
    // A closed host never reports modified, whatever the flag says.
    bool IsModified() const override { return open && modified; }
    SaveAnswer OfferSave() override
    {
        calls.push_back("offer");
        // Any answer other than Cancel clears the change, as a save for Yes or a discard for No
        // would.
        if (answer != SaveAnswer::Cancel)
            modified = false;
        return answer;
    }
    void CloseAll() override
    {
        calls.push_back("close");
        open = false;
        path.clear();
        views.clear();
    }
    bool Open(const std::string& file, std::string& error) override
    {
        calls.push_back("open " + file);
        // A listed failure sets the error and leaves the open state, path and views untouched.
        if (auto it = failures.find(file); it != failures.end()) {
            error = it->second;
            return false;
        }
        open = true;
        modified = false;
        path = file;
        views = {"Year", "Quarter", "Month"};
        return true;
    }
    void NewFromPrototype(const CPlannerProperties&, const std::string& pathName, const std::string& eventsPath) override
    {
        calls.push_back("new " + pathName);
        open = true;
        // A planner made from a prototype starts modified, unlike one opened from a file.
        modified = true;
        path = pathName;
        newEvents = eventsPath;
        views = {"View 1"};
    }
    std::string PathName() const override { return path; }
    std::vector<std::string> ViewNames() const override { return views; }
    void Refresh() override { calls.push_back("refresh"); }
};

class AppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.Ok());
        m_home = m_dir.Str() + "home/";
        fs::create_directories(m_home);
        fs::create_directories(m_dir.Str() + "run");
        // The runtime folder is restricted to its owner, as the XDG runtime directory rules
        // require.
        fs::permissions(m_dir.Str() + "run", fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(m_dir.Str() + "bin");
        m_env.Set("HOME", m_home);
        m_env.Set("XDG_CONFIG_HOME", m_home + ".config");
        m_env.Set("XDG_DATA_HOME", m_home + ".local/share");
        m_env.Set("XDG_STATE_HOME", m_home + ".local/state");
        m_env.Set("XDG_RUNTIME_DIR", m_dir.Str() + "run");
        m_env.Set("TAVORA_DATA_DIR", std::string(TAVORA_SOURCE_DIR) + "/data");
        const char* path = std::getenv("PATH");
        // The test's bin folder comes first so fake programs shadow real ones; an unset PATH falls
        // back to the usual system folders.
        m_env.Set("PATH", m_dir.Str() + "bin:" + (path ? path : "/usr/bin:/bin"));
        m_log = m_dir.Str() + "Log.txt";
        CLog::Instance().SetPath(m_log);
        // No box may wait for a click: unscripted questions are answered Cancel.
        m_prompts = std::make_unique<prompt::CScriptedPrompts>();
    }
    void TearDown() override
    {
        // The scripted prompts go before the log path is cleared.
        m_prompts.reset();
        CLog::Instance().SetPath(std::string());
    }
    static void Answer(std::vector<prompt::Reply> replies) { prompt::CPromptService::Instance().Script(std::move(replies)); }
    static const std::vector<prompt::Request>& Asked() { return prompt::CPromptService::Instance().Asked(); }

    // The application on a fake host (kept in m_fake).
    std::unique_ptr<CTavoraApp> MakeApp()
    {
        auto host = std::make_unique<FakeHost>();
        m_fake = host.get();
        return std::make_unique<CTavoraApp>(std::move(host));
    }

    std::string Log() const { return testfiles::TryReadAll(m_log).value_or(std::string()); }
    std::string Documents() const { return m_home + "Documents/Tavora/"; }
    // The file where the settings for the current user are kept under the private home.
    std::string SettingsFile() const { return m_home + ".config/tavora/CurrentUser/Software/Brevant/Tavora 2.x/.values"; }
    // A file with the given text, its folders made.
    std::string Make(const std::string& relative, const std::string& text = "x\n")
    {
        const fs::path p = m_dir.Path() / relative;
        fs::create_directories(p.parent_path());
        testfiles::WriteAll(p, text);
        return p.string();
    }
    // A program on PATH that records its arguments, one per line, in file.
    void FakeProgram(const std::string& name, const std::string& file)
    {
        const std::string script = m_dir.Str() + "bin/" + name;
        // Arguments are written to a .tmp file and moved into place, so a reader never sees a
        // half-written file.
        testfiles::WriteAll(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + file +
                                        ".tmp\"\nmv \"" + file + ".tmp\" \"" + file + "\"\n");
        // Replacing the permissions with owner_all makes the script executable by its owner.
        fs::permissions(script, fs::perms::owner_all);
    }

    // Declared before m_env, so the environment is restored before the temporary tree is
    // destroyed.
    testfiles::TempDir m_dir{"tavora-app"};
    ScopedEnv m_env;
    std::string m_home;
    std::string m_log;
    FakeHost* m_fake = nullptr;
    std::unique_ptr<prompt::CScriptedPrompts> m_prompts;
};

} // namespace apptest
