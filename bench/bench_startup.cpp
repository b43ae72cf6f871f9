// What a user waits for: the program started on the 10,000-event planner,
// from process start to the first painted page ("tavora
// --report-first-paint" prints a line then and quits). Each iteration is a
// fresh process with its own home folder made once in the set-up, already
// past its first run. Runs on the offscreen platform, and on the X display
// as well when one is there (scripts/bench runs this program under
// xvfb-run, in a session bus as a desktop has one). Target: the first page
// within 300 ms of the start.

#include "BusyPlanner.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Fixture
{
    fs::path root;
    fs::path planner;
    std::string program;
    bool ok = false;
    std::string error;

    Fixture()
    {
        program = std::string(TAVORA_BINARY_DIR) + "/bin/tavora";
        char pattern[] = "/tmp/tavora-bench-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            error = std::string("mkdtemp: ") + std::strerror(errno);
            return;
        }
        root = pattern;
        fs::create_directories(root / "home/.config/tavora/CurrentUser/Software/Brevant/Tavora 2.x");
        fs::create_directories(root / "run");
        fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
        // Past the first run: no first-run dialogs, splash or tips.
        std::ofstream values(root / "home/.config/tavora/CurrentUser/Software/Brevant/Tavora 2.x/.values");
        values << "dword\tFirstTime\t0\ndword\tIconsOffered\t1\ndword\tSplash\t0\n"
                  "dword\tShowTipsAtStartup\t0\ndword\tLoadAtStartup\t0\n";
        values.close();

        benchplanner::BusyPlanner busy;
        planner = root / "Busy.tv";
        busy.props.SetEventsFile((root / "Busy.dat").string());
        if (!busy.props.SaveConfig(planner.string())) {
            error = "cannot write " + planner.string();
            return;
        }
        ok = true;
    }
    ~Fixture()
    {
        std::error_code ec;
        if (!root.empty())
            fs::remove_all(root, ec);
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

struct Run
{
    double seconds = 0;     // start to the first painted page
    double cpuSeconds = 0;  // the whole process, until it ended
    bool painted = false;
    int status = -1;
};

Run StartOnce(const Fixture& f, const char* platform)
{
    // The caller's environment without its home, folders and platform.
    const auto replaced = [](const std::string& s) {
        for (const char* name : {"HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_STATE_HOME=", "XDG_RUNTIME_DIR=",
                                 "QT_QPA_PLATFORM="})
            if (s.rfind(name, 0) == 0)
                return true;
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (!replaced(*e))
            env.emplace_back(*e);
    const fs::path home = f.root / "home";
    env.push_back("HOME=" + home.string());
    env.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
    env.push_back("XDG_DATA_HOME=" + (home / ".local/share").string());
    env.push_back("XDG_STATE_HOME=" + (home / ".local/state").string());
    env.push_back("XDG_RUNTIME_DIR=" + (f.root / "run").string());
    env.push_back(std::string("QT_QPA_PLATFORM=") + platform);
    std::vector<char*> envp;
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string arg0 = f.program, arg1 = "--report-first-paint", arg2 = f.planner.string();
    char* argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};

    int out[2];
    Run run;
    if (::pipe2(out, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return run;
    }
    std::string text;
    char buffer[256];
    ssize_t n = 0;
    while (text.find("first page painted\n") == std::string::npos && (n = ::read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.painted = text.find("first page painted\n") != std::string::npos;
    ::close(out[0]);
    struct rusage usage {};
    int status = 0;
    ::wait4(pid, &status, 0, &usage);
    run.status = status;
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return run;
}

void StartToFirstPage(benchmark::State& state, const char* platform)
{
    Fixture& f = Shared();
    if (!f.ok) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    if (std::strcmp(platform, "xcb") == 0 && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        const Run run = StartOnce(f, platform);
        if (!run.painted) {
            state.SkipWithError("the program ended without painting a page");
            return;
        }
        if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
            state.SkipWithError("the program did not end cleanly after painting its page");
            return;
        }
        state.SetIterationTime(run.seconds);
        cpu += run.cpuSeconds;
    }
    state.counters["process_cpu_ms"] = benchmark::Counter(cpu * 1000 / static_cast<double>(state.iterations()));
    state.SetLabel(platform);
}

void BM_StartToFirstPageOffscreen(benchmark::State& state) { StartToFirstPage(state, "offscreen"); }
BENCHMARK(BM_StartToFirstPageOffscreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
void BM_StartToFirstPageX11(benchmark::State& state) { StartToFirstPage(state, "xcb"); }
BENCHMARK(BM_StartToFirstPageX11)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace
