// Saves that survive a kill. A child process saves a large planner over an
// existing one and is killed with SIGKILL at a random moment of the save;
// afterwards every file is whole, either as it was or as the save meant it,
// and what the planner then reads is a whole planner. Temporary files left
// by killed saves never pile up: once stale, the next successful save in
// the same folder removes them, and leaves alone anything that is not one.
//
// TAVORA_KILL_REPEATS sets the number of kills per form (default 100);
// TAVORA_KILL_SEED replays the kill moments of an earlier run.

#include "planner/ADODatabase.h"
#include "planner/PlannerData.h"
#include "planner/PlannerProperties.h"

#include "foundation/StringParser.h"
#include "foundation/XFile.h"
#include "foundation/XRegKey.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using testfiles::ReadAll;

namespace {

// The planner the child saves, and the smaller one already there.
constexpr int kEvents = 100000;
constexpr int kOldEvents = 1000;

int Repeats()
{
    const char* v = std::getenv("TAVORA_KILL_REPEATS");
    const int n = v != nullptr ? std::atoi(v) : 0;
    return n > 0 ? n : 100;
}

unsigned Seed()
{
    const char* v = std::getenv("TAVORA_KILL_SEED");
    return v != nullptr && *v != '\0' ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : std::random_device {}();
}


void WriteAllBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Names in the folder that look like our temporary files.
std::vector<std::string> TempFiles(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name.size() == 8 && name.compare(0, 2, "t1") == 0)
                names.push_back(name);
        }
        ::closedir(dir);
    }
    return names;
}

// Pretends an hour went by since the file was last written.
void Age(const std::string& path)
{
    const timespec old = {::time(nullptr) - 3600, 0};
    const timespec times[2] = {old, old};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// One save in a child process, killed after a delay (or left to finish when
// the delay is negative). The delay counts from the moment the child is
// about to call the save, which it reports through a pipe, as it reports
// the save's end; so a kill is known to have landed mid-save or after it.
struct ChildRun
{
    bool finished = false; // the save returned before the kill
    bool saveResult = false;
    bool killed = false;
    double seconds = 0; // start to end of the save, when it finished
    double cpuSeconds = 0; // the child's processor time
};

ChildRun RunSave(const std::function<bool()>& save, double killAfterSeconds)
{
    ChildRun run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return run;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return run;
    }
    if (pid == 0) {
        ::close(fds[0]);
        char c = 's';
        if (::write(fds[1], &c, 1) != 1)
            ::_exit(3);
        const bool ok = save();
        c = ok ? 'd' : 'f';
        if (::write(fds[1], &c, 1) != 1)
            ::_exit(3);
        ::_exit(ok ? 0 : 1);
    }
    ::close(fds[1]);
    char c = 0;
    const bool started = ::read(fds[0], &c, 1) == 1;
    const auto t0 = std::chrono::steady_clock::now();
    if (killAfterSeconds >= 0) {
        if (started)
            std::this_thread::sleep_for(std::chrono::duration<double>(killAfterSeconds));
        ::kill(pid, SIGKILL);
    }
    // The end report, when the save got that far (EOF once the child is gone).
    if (started && ::read(fds[0], &c, 1) == 1) {
        run.finished = true;
        run.saveResult = c == 'd';
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    int status = 0;
    rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    ::close(fds[0]);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    EXPECT_TRUE(started) << "the child never reached the save";
    if (killAfterSeconds < 0) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save left alone did not succeed";
    }
    return run;
}

// Events that vary like real ones (all-day and timed, recurring, notes with
// line breaks); the subject names the planner and the event's place.
void FillPlanner(CPlannerProperties& props, CPlannerData& data, const std::string& tag, unsigned seed, int count)
{
    static const char* kCategories[] = {"Work", "Home", "Holidays", "Birthdays", "Sport"};
    static const char* kLocations[] = {"", "", "Room 4", "London", "Head office, floor 2"};
    for (const char* c : kCategories)
        props.AddMasterCategory(c, "");
    props.EnsureNoneCategory();
    props.AddTheme("Colour");
    props.AddLayout("Year");
    props.AddLayerSet("All");
    CPlannerSet* view = props.GetView(props.AddView(tag + " view"));
    view->SetTheme("Colour");
    view->SetLayout("Year");
    view->SetLayerSet("All");

    std::mt19937 rng(seed);
    const CPlannerTime base(2024, 1, 1);
    for (int i = 0; i < count; ++i) {
        auto* ev = new CPlannerAppointment();
        const CPlannerTime start = base + CPlannerTimeSpan(static_cast<double>(rng() % 730));
        if (rng() % 3 == 0) {
            ev->InitRange(start, start + CPlannerTimeSpan(static_cast<double>(rng() % 4)));
        } else {
            ev->InitRange(start + CPlannerTimeSpan(0, 9 + static_cast<int>(rng() % 8), 0, 0));
            ev->m_dateEnd = ev->m_dateStart + CPlannerTimeSpan(0, 1, 0, 0);
            ev->m_IsAllDayEvent = 0;
        }
        if (rng() % 10 == 0) {
            ev->m_IsRecurring = 1;
            ev->m_RecurrenceType = 1;
            ev->m_DayOfWeekMask = 2 + 8;
        }
        ev->m_Subject = tag + " event " + std::to_string(i);
        ev->m_Location = kLocations[rng() % std::size(kLocations)];
        ev->m_CategoryList = {kCategories[rng() % std::size(kCategories)]};
        if (rng() % 3 == 0)
            ev->m_Body = "Bring the printed agenda.\r\nParking is behind the building.";
        ev->m_dateCreationTime = base;
        ev->m_dateLastModificationTime = base;
        data.AddEvent(ev);
    }
}

// Reads the planner at path the way the program opens it and checks that it
// is the tagged planner with all its events, first to last.
void ExpectWholePlanner(const std::string& path, const std::string& configTag, const std::string& eventsTag)
{
    const int count = eventsTag == "New" ? kEvents : kOldEvents;
    CPlannerProperties props;
    CPlannerData data;
    props.SetPlannerData(&data);
    ASSERT_TRUE(props.Read(path)) << path;
    ASSERT_EQ(props.GetViewCount(), 1);
    EXPECT_EQ(props.GetView(0)->m_sName, configTag + " view");
    ASSERT_EQ(data.EventCount(), count);
    EXPECT_EQ(data.GetEvent(0)->m_Subject, eventsTag + " event 0");
    EXPECT_EQ(data.GetEvent(count - 1)->m_Subject, eventsTag + " event " + std::to_string(count - 1));
}

// A user's file and folder that merely carry a temporary-looking name, long
// untouched: every sweep must leave them alone.
void PlantLookAlikes(const std::string& folder)
{
    WriteAllBytes(folder + "t1Notes1", "my own notes\n");
    Age(folder + "t1Notes1");
    ASSERT_EQ(::mkdir((folder + "t1Folder").c_str(), 0700), 0);
    Age(folder + "t1Folder");
}

class KillSave : public ::testing::Test
{
protected:
    testfiles::TempDir tmp {"tv_kill"};
    void SetUp() override
    {
        ASSERT_TRUE(tmp.Ok());
        dir = tmp.Str();
        ASSERT_NO_FATAL_FAILURE(PlantLookAlikes(dir));
        seed = Seed();
        rng.seed(seed);
    }

    // After a kill: at most the one temporary file of the killed save is
    // left; a successful save in the folder keeps it while it may still be
    // in use, and removes it once stale, but never the user's look-alikes.
    void CheckTempFilesSwept(const std::string& folder, const std::function<bool()>& otherSave)
    {
        auto leftovers = [&] {
            std::vector<std::string> ours;
            for (const std::string& name : TempFiles(folder))
                if (name != "t1Notes1" && name != "t1Folder")
                    ours.push_back(name);
            return ours;
        };
        const std::vector<std::string> left = leftovers();
        ASSERT_LE(left.size(), 1u) << "temporary files pile up";
        ASSERT_TRUE(otherSave());
        ASSERT_EQ(leftovers(), left) << "a temporary file that may still be in use was removed";
        for (const std::string& name : left)
            Age(folder + name);
        ASSERT_TRUE(otherSave());
        ASSERT_TRUE(leftovers().empty()) << "a stale temporary file was not removed";
        ASSERT_TRUE(Exists(folder + "t1Notes1") && Exists(folder + "t1Folder")) << "a user's file was removed";
    }
    // Another planner saved beside the one being killed.
    bool SaveOtherPlanner() { return CPlannerFile::SaveSections(dir + "Other.tv", nullptr); }

    // Kill moments spread evenly over one save's duration.
    double NextDelay(double duration) { return std::uniform_real_distribution<double>(0.0, duration)(rng); }

    void Report(const char* form, int repeats, int midSave, const ChildRun& clean)
    {
        std::printf("[ kill     ] %s: %d of %d kills landed mid-save (one save: %.3f s, %.3f s of processor "
                    "time; seed %u)\n",
                    form, midSave, repeats, clean.seconds, clean.cpuSeconds, seed);
        RecordProperty(std::string(form) + "_mid_save", midSave);
    }

    std::string dir;
    unsigned seed = 0;
    std::mt19937 rng;
};

// The planner file forms: the configuration with its events in a file of
// their own (kept, or moved to another file by this save), and the combined
// file.
struct TextForm
{
    const char* name;
    bool combined;
    const char* oldEventsFile;
    const char* newEventsFile;
    int repeatDivisor; // a variant that fails at once when wrong needs fewer kills
};

void PrintTo(const TextForm& form, std::ostream* os)
{
    *os << form.name;
}

class KillSaveText : public KillSave, public ::testing::WithParamInterface<TextForm>
{
};

TEST_P(KillSaveText, FilesAreOldOrNewAndWhole)
{
    const TextForm& form = GetParam();
    const bool combined = form.combined;
    const bool moved = std::string(form.oldEventsFile) != form.newEventsFile;
    const std::string config = dir + "Planner.tv";
    const std::string oldEventsPath = dir + form.oldEventsFile;
    const std::string newEventsPath = dir + form.newEventsFile;
    SCOPED_TRACE(StrFormat("seed %u", seed));

    // The existing planner, then the one the child saves over it.
    {
        CPlannerProperties props;
        CPlannerData data;
        props.SetPlannerData(&data);
        FillPlanner(props, data, "Old", 1, kOldEvents);
        props.SetEventsFile(oldEventsPath);
        props.m_bCombinedFile = combined ? 1 : 0;
        ASSERT_TRUE(props.SaveConfig(config));
    }
    const std::string oldConfig = ReadAll(config);
    const std::string oldEvents = combined ? std::string() : ReadAll(oldEventsPath);

    CPlannerProperties props;
    CPlannerData data;
    props.SetPlannerData(&data);
    FillPlanner(props, data, "New", 2, kEvents);
    props.SetEventsFile(newEventsPath);
    props.m_bCombinedFile = combined ? 1 : 0;
    auto save = [&] { return props.SaveConfig(config); };

    // One save left alone gives the new bytes and the save's duration.
    const ChildRun clean = RunSave(save, -1);
    ASSERT_TRUE(clean.finished && clean.saveResult);
    const std::string newConfig = ReadAll(config);
    const std::string newEvents = combined ? std::string() : ReadAll(newEventsPath);
    ASSERT_NE(newConfig, oldConfig);
    ASSERT_TRUE(combined || newEvents != oldEvents);
    ASSERT_NO_FATAL_FAILURE(ExpectWholePlanner(config, "New", "New"));
    auto restoreOld = [&] {
        WriteAllBytes(config, oldConfig);
        if (!combined)
            WriteAllBytes(oldEventsPath, oldEvents);
        if (moved)
            ::unlink(newEventsPath.c_str());
    };
    restoreOld();
    ASSERT_NO_FATAL_FAILURE(ExpectWholePlanner(config, "Old", "Old"));

    // Which file is which after each kill. Each combination is read back
    // once (the same bytes read the same): the configuration must lead to
    // whole events, and for a moved events file to the ones it names.
    std::map<std::string, int> seen;
    int midSave = 0;
    const int repeats = std::max(1, Repeats() / form.repeatDivisor);
    for (int i = 0; i < repeats; ++i) {
        const ChildRun run = RunSave(save, NextDelay(clean.seconds));
        if (!run.finished)
            ++midSave;
        ASSERT_TRUE(run.killed || run.finished);

        const std::string nowConfig = ReadAll(config);
        const bool configNew = nowConfig == newConfig;
        ASSERT_TRUE(configNew || nowConfig == oldConfig)
            << "kill " << i << ": the configuration is torn (" << nowConfig.size() << " bytes)";
        bool eventsNew = configNew;
        if (!combined) {
            const std::string nowEvents = ReadAll(oldEventsPath);
            eventsNew = !moved && nowEvents == newEvents;
            ASSERT_TRUE(eventsNew || nowEvents == oldEvents)
                << "kill " << i << ": the events file is torn (" << nowEvents.size() << " bytes)";
            if (moved && Exists(newEventsPath)) {
                eventsNew = true;
                ASSERT_TRUE(ReadAll(newEventsPath) == newEvents) << "kill " << i << ": the new events file is torn";
            }
        }
        const std::string combination =
            std::string("config ") + (configNew ? "new" : "old") + ", events " + (eventsNew ? "new" : "old");
        if (seen.find(combination) == seen.end()) {
            // A moved events file is read only through the new configuration.
            const bool readsNewEvents = moved ? configNew : eventsNew;
            ASSERT_NO_FATAL_FAILURE(
                ExpectWholePlanner(config, configNew ? "New" : "Old", readsNewEvents ? "New" : "Old"))
                << combination;
        }
        ++seen[combination];

        ASSERT_NO_FATAL_FAILURE(CheckTempFilesSwept(dir, [&] { return SaveOtherPlanner(); }));
        if (configNew || eventsNew)
            restoreOld();
    }
    Report(form.name, repeats, midSave, clean);
    for (const auto& [combination, count] : seen)
        std::printf("[ kill     ]   %s: %d\n", combination.c_str(), count);
}

INSTANTIATE_TEST_SUITE_P(Forms, KillSaveText,
                         ::testing::Values(TextForm {"separate", false, "Planner.dat", "Planner.dat", 1},
                                           TextForm {"combined", true, "Planner.dat", "Planner.dat", 1},
                                           // Nearly every kill lands where a
                                           // configuration could point at
                                           // missing events.
                                           TextForm {"separate_moved", false, "Planner.dat", "Moved.dat", 4}),
                         [](const ::testing::TestParamInfo<TextForm>& info) { return std::string(info.param.name); });

// The settings store: one value written into a key that holds many, so that
// rewriting its values file takes long enough to be killed part-way.
class KillSaveStore : public KillSave
{
protected:
    void SetUp() override
    {
        KillSave::SetUp();
        const char* v = std::getenv("XDG_CONFIG_HOME");
        m_hadConfigHome = v != nullptr;
        m_configHome = v != nullptr ? v : "";
        ::setenv("XDG_CONFIG_HOME", (dir + "config").c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadConfigHome)
            ::setenv("XDG_CONFIG_HOME", m_configHome.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        KillSave::TearDown();
    }
    bool m_hadConfigHome = false;
    std::string m_configHome;
};

TEST_F(KillSaveStore, ValuesFileIsOldOrNewAndWhole)
{
    constexpr int kValues = 500;
    const char* kKey = "Software\\Brevant\\Tavora 2.x\\Kill";
    SCOPED_TRACE(StrFormat("seed %u", seed));
    CXRegKey key;
    ASSERT_TRUE(key.Open(XRegRoot::CurrentUser, kKey));
    const std::string folder = key.GetFolder();
    const std::string file = folder + ".values";
    ASSERT_NO_FATAL_FAILURE(PlantLookAlikes(folder));
    // The many values are written as one file (the store writes one value at
    // a time), then the store rewrites it once in its own form.
    {
        std::string text = "# Tavora settings\n";
        for (int i = 0; i < kValues; ++i)
            text += StrFormat("string\tRecent file %05d\t/home/someone/Documents/Plans/Planner %05d.tv\n", i, i);
        WriteAllBytes(file, text);
    }
    ASSERT_TRUE(key.WriteDword("Marker", 1));
    const std::string oldBytes = ReadAll(file);
    auto save = [&] { return key.WriteDword("Marker", 2); };
    // Writing the old marker back is a save of the same folder that gives
    // the old file again.
    auto restoreOld = [&] { return key.WriteDword("Marker", 1); };

    const ChildRun clean = RunSave(save, -1);
    ASSERT_TRUE(clean.finished && clean.saveResult);
    const std::string newBytes = ReadAll(file);
    ASSERT_NE(newBytes, oldBytes);
    ASSERT_TRUE(restoreOld());
    ASSERT_EQ(ReadAll(file), oldBytes);

    int midSave = 0;
    const int repeats = Repeats();
    for (int i = 0; i < repeats; ++i) {
        const ChildRun run = RunSave(save, NextDelay(clean.seconds));
        if (!run.finished)
            ++midSave;
        const std::string now = ReadAll(file);
        ASSERT_TRUE(now == oldBytes || now == newBytes) << "kill " << i << ": the values file is torn";
        CXRegKey reader;
        ASSERT_TRUE(reader.Open(XRegRoot::CurrentUser, kKey, XRegAccess::Read));
        uint32_t marker = 0;
        ASSERT_TRUE(reader.ReadDword("Marker", marker));
        ASSERT_EQ(marker, now == newBytes ? 2u : 1u);
        std::string last;
        ASSERT_TRUE(reader.ReadString(StrFormat("Recent file %05d", kValues - 1), last));

        ASSERT_NO_FATAL_FAILURE(CheckTempFilesSwept(folder, restoreOld));
        ASSERT_EQ(ReadAll(file), oldBytes);
    }
    Report("settings store", repeats, midSave, clean);
}

// The database planner: the child saves an edited copy of the planner it
// read from the database; SQLite's transaction must leave all or nothing.
TEST_F(KillSave, DatabaseIsOldOrNew)
{
    const std::string path = dir + "Planner.mdb";
    SCOPED_TRACE(StrFormat("seed %u", seed));
    {
        CPlannerProperties props;
        CPlannerData data;
        props.SetPlannerData(&data);
        FillPlanner(props, data, "Old", 1, kEvents);
        ASSERT_TRUE(props.SaveConfig(path)) << CXFile::LastError();
    }
    const std::string oldBytes = ReadAll(path);
    auto removeJournals = [&] {
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            ::unlink((path + suffix).c_str());
    };
    auto restoreOld = [&] {
        removeJournals();
        WriteAllBytes(path, oldBytes);
    };

    // Counts the events and those already renamed by the new save, and
    // names the view, through SQLite (a hot journal is rolled back here).
    struct State
    {
        long long events = -1, renamed = -1;
        std::string view;
    };
    auto state = [&] {
        State s;
        CADODatabase db;
        if (!db.Open(path))
            return s;
        CADORecordset rs(&db);
        if (rs.Open("SELECT COUNT(*) AS n, SUM(Subject LIKE 'New %') AS renamed FROM Events")) {
            rs.GetFieldValue("n", s.events);
            rs.GetFieldValue("renamed", s.renamed);
        }
        rs.Close();
        if (rs.Open("SELECT PlannerName FROM Planner"))
            rs.GetFieldValue("PlannerName", s.view);
        return s;
    };

    CPlannerProperties props;
    CPlannerData data;
    props.SetPlannerData(&data);
    ASSERT_TRUE(props.Read(path));
    ASSERT_EQ(data.EventCount(), kEvents);
    for (int i = 0; i < data.EventCount(); ++i) {
        CPlannerAppointment* ev = data.GetEvent(i);
        ASSERT_EQ(ev->m_Subject.compare(0, 4, "Old "), 0);
        ev->m_Subject.replace(0, 3, "New");
        ev->SetModified();
    }
    ASSERT_EQ(props.GetViewCount(), 1);
    props.GetView(0)->m_sName = "New view";
    props.GetView(0)->SetModified();
    auto save = [&] { return props.SaveConfig(path); };

    const ChildRun clean = RunSave(save, -1);
    ASSERT_TRUE(clean.finished && clean.saveResult);
    const State fresh = state();
    ASSERT_EQ(fresh.events, kEvents);
    ASSERT_EQ(fresh.renamed, kEvents);
    ASSERT_EQ(fresh.view, "New view");
    restoreOld();

    int midSave = 0;
    const int repeats = Repeats();
    for (int i = 0; i < repeats; ++i) {
        const ChildRun run = RunSave(save, NextDelay(clean.seconds));
        if (!run.finished)
            ++midSave;
        const State s = state();
        ASSERT_EQ(s.events, kEvents) << "kill " << i;
        ASSERT_TRUE((s.renamed == 0 && s.view == "Old view") || (s.renamed == kEvents && s.view == "New view"))
            << "kill " << i << ": " << s.renamed << " events renamed, view \"" << s.view << "\"";
        ASSERT_NO_FATAL_FAILURE(CheckTempFilesSwept(dir, [&] { return SaveOtherPlanner(); }));
        restoreOld();
    }
    {
        CPlannerProperties reread;
        CPlannerData rereadData;
        reread.SetPlannerData(&rereadData);
        ASSERT_TRUE(reread.Read(path));
        EXPECT_EQ(rereadData.EventCount(), kEvents);
    }
    Report("database", repeats, midSave, clean);
}

} // namespace
