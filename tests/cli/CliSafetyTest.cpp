// Runs the built tavora-cli on hostile and unlucky input: files that cannot
// be read, paths that try to steer a write elsewhere, pipes and endless
// databases, and checks that a failure is reported as one and that no file
// changes where nothing should.
#include "CliRunner.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <sqlite3.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utime.h>

namespace fs = std::filesystem;

using testfiles::ReadAll;

namespace {


// Every regular file under a folder with its bytes; pipes and folders by
// their kind, so a test can tell that nothing at all changed.
std::map<std::string, std::string> Snapshot(const fs::path& dir)
{
    // Keys are paths relative to the folder, so two snapshots of the same folder compare entry by
    // entry; the recursive walk also covers subfolders such as home.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(e.path(), dir).string();
        // The link test comes first because is_regular_file and is_directory follow links, and a
        // link would otherwise be recorded as its target's bytes. Anything else, such as a pipe,
        // is only named, so taking a snapshot never opens it.
        if (e.is_symlink())
            files[name] = "<link>";
        else if (e.is_regular_file())
            files[name] = ReadAll(e.path());
        else if (e.is_directory())
            files[name] = "<folder>";
        else
            files[name] = "<other>";
    }
    return files;
}

int Lines(const std::string& text)
{
    // Counts newline bytes only, so "x\n" gives 1, "a\nb" gives 1 and "x" gives 0; the refusal
    // checks rely on this to require exactly one terminated line.
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

bool RunSql(const fs::path& db, const std::string& sql)
{
    sqlite3* h = nullptr;
    // sqlite3_open can hand back a handle even when it fails, so the handle is closed on that path
    // too; closing a null handle does nothing.
    if (sqlite3_open(db.c_str(), &h) != SQLITE_OK) {
        sqlite3_close(h);
        return false;
    }
    char* message = nullptr;
    // Runs each statement in the string in turn and stops at the first that fails, leaving
    // sqlite's text in message.
    const bool ok = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    // A failed statement is a non-fatal test failure carrying the SQL and sqlite's message; the
    // false return lets callers wrap the call in ASSERT_TRUE to stop as well.
    if (!ok)
        ADD_FAILURE() << sql << ": " << (message ? message : "");
    // sqlite3_free ignores a null pointer, so the message is freed whether or not one was set.
    sqlite3_free(message);
    sqlite3_close(h);
    return ok;
}

long long QueryInt(const fs::path& db, const std::string& sql)
{
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    sqlite3_stmt* st = nullptr;
    // Only the first column of the first row is read; -1 is returned when the statement does not
    // prepare or yields no row.
    long long v = -1;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    // Finalizing a null statement is harmless, so this runs on every path.
    sqlite3_finalize(st);
    sqlite3_close(h);
    return v;
}

// An effective user ID of 0 passes permission checks, so cases that need an unreadable file are
// skipped then.
bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

class CliSafety : public ::testing::Test
{
protected:
    testfiles::TempDir tmp {"tvsafe"};
    void SetUp() override
    {
        // Stops the test here if the temporary folder could not be made, before any path below is
        // built on it.
        ASSERT_TRUE(tmp.Ok());
        dir = tmp.Path();
        // Every command runs with dir/home as its home folder argument, so files a test plants
        // there, such as .bashrc, lie inside the folder that snapshots cover.
        fs::create_directories(dir / "home");
        examples = fs::path(TAVORA_SOURCE_DIR) / "data" / "Examples";
    }
    CliResult Run(const std::vector<std::string>& args) { return RunCli(args, (dir / "home").string()); }

    // A copy of an example planner (and its events file) under another name.
    fs::path CopyExample(const std::string& name, const std::string& as)
    {
        std::string tv = ReadAll(examples / (name + ".tv"));
        // Only examples that come with a .dat events file need the Main line rewritten and the
        // file copied.
        if (fs::exists(examples / (name + ".dat"))) {
            const std::string from = "\"" + name + ".dat\"";
            // The Main line stores a file name with "$" doubled.
            std::string stored;
            // For as = "a$b" the stored name becomes "a$$b"; for "a$$b" it becomes "a$$$$b".
            for (char c : as)
                stored += c == '$' ? std::string("$$") : std::string(1, c);
            // Replaces the first quoted occurrence only; the example's .tv must contain it, since
            // a failed find would make replace throw.
            tv.replace(tv.find(from), from.size(), "\"" + stored + ".dat\"");
            // copy_file with default options throws if the target exists, so each name may be used
            // only once per test.
            fs::copy_file(examples / (name + ".dat"), dir / (as + ".dat"));
        }
        Write(as + ".tv", tv);
        return dir / (as + ".tv");
    }

    fs::path Write(const std::string& name, const std::string& text)
    {
        // Binary mode keeps CR LF pairs and other bytes exactly; the temporary stream is flushed
        // and closed at the end of the statement, so the file is complete before its path is
        // returned. An existing file is overwritten.
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }

    // The example as a database planner.
    fs::path MakeDatabase(const std::string& as)
    {
        // The text copy carries a -source suffix so its events file cannot clash with names the
        // database test uses.
        const fs::path tv = CopyExample("Family", as + "-source");
        const fs::path db = dir / (as + ".mdb");
        CliResult r = Run({"convert", tv.string(), db.string()});
        // EXPECT rather than ASSERT, because ASSERT macros only work in functions returning void.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Removing the text planner and its events file leaves only the database, so later
        // snapshots and messages concern just that file.
        fs::remove(tv);
        fs::remove(dir / (as + "-source.dat"));
        return db;
    }

    // Runs the command and expects a failure: exit 1, one line on standard
    // error naming `named`, and every file as it was.
    void ExpectRefused(const std::vector<std::string>& args, const std::string& named, const std::string& why)
    {
        // Taken before the run so any file the command writes, removes or replaces shows up in the
        // comparison at the end.
        const auto before = Snapshot(dir);
        CliResult r = Run(args);
        // Exit code 1 exactly; the message must then be a single terminated line and contain the
        // expected name.
        EXPECT_EQ(r.exitCode, 1) << why << ": " << args[0] << "\n" << r.out << r.err;
        EXPECT_EQ(Lines(r.err), 1) << why << ": " << args[0] << "\n" << r.err;
        EXPECT_NE(r.err.find(named), std::string::npos) << why << ": " << args[0] << " should name " << named
                                                        << "\n" << r.err;
        // The recursive snapshot compares the whole folder, home included.
        EXPECT_EQ(Snapshot(dir), before) << why << ": " << args[0] << " changed a file";
    }

    fs::path dir;
    fs::path examples;
};

} // namespace

// ------------------------------------------------------------- failed reads

TEST_F(CliSafety, PlannerWhoseEventsOrTablesCannotBeReadFailsEveryCommand)
{
    // Each case builds one broken planner; every command below must refuse it in the same way.
    struct Case {
        const char* name;
        // Makes the broken planner; returns the planner's path and the name
        // the message must carry.
        std::function<std::pair<fs::path, std::string>()> make;
        // Set for cases that depend on permission bits.
        bool needsNonRoot = false;
    };
    const std::vector<Case> cases = {
        {"events file is a folder",
         [&] {
             // The copied events file is replaced by a folder of the same name, so the planner
             // points at a path that exists but is not a file.
             auto tv = CopyExample("Family", "folder");
             fs::remove(dir / "folder.dat");
             fs::create_directory(dir / "folder.dat");
             return std::make_pair(tv, std::string("folder.dat"));
         }},
        {"events file is a pipe",
         [&] {
             auto tv = CopyExample("Family", "pipe");
             fs::remove(dir / "pipe.dat");
             // Nobody ever opens the pipe for writing, so a command that opened it to read would
             // wait; the case expects a refusal instead.
             EXPECT_EQ(::mkfifo((dir / "pipe.dat").c_str(), 0600), 0);
             return std::make_pair(tv, std::string("pipe.dat"));
         }},
        {"events file without read permission",
         [&] {
             auto tv = CopyExample("Family", "secret");
             // Write permission only: the file exists and is named, but cannot be opened for
             // reading.
             fs::permissions(dir / "secret.dat", fs::perms::owner_write);
             return std::make_pair(tv, std::string("secret.dat"));
         },
         true},
        {"truncated database",
         [&] {
             auto db = MakeDatabase("truncated");
             // Two pages stay: the schema, and not the rows.
             fs::resize_file(db, 8192);
             return std::make_pair(db, std::string("truncated.mdb"));
         }},
        {"database without its events table",
         [&] {
             auto db = MakeDatabase("dropped");
             // The database keeps its other tables; the message must name the missing table rather
             // than the file.
             RunSql(db, "DROP TABLE Events");
             return std::make_pair(db, std::string("Events"));
         }},
    };
    // A valid planner as the convert target: with --force a successful convert would replace it,
    // so the snapshot check shows that the failed input left it alone.
    const fs::path good = CopyExample("Business", "good");
    for (const Case& c : cases) {
        if (c.needsNonRoot && RunningAsRoot())
            continue; // the superuser reads any file
        // Each case makes its files under its own name, so all cases share the folder without
        // clashing.
        auto [planner, named] = c.make();
        // Five commands per case, covering reading, checking, adding holidays, converting and
        // listing events.
        ExpectRefused({"info", planner.string()}, named, c.name);
        ExpectRefused({"check", planner.string()}, named, c.name);
        ExpectRefused({"holidays", planner.string(), "--country", "France"}, named, c.name);
        ExpectRefused({"convert", planner.string(), good.string(), "--force"}, named, c.name);
        ExpectRefused({"events", planner.string()}, named, c.name);
    }
}

TEST_F(CliSafety, DatabaseLockedByAnotherProgramFailsAfterABoundedWait)
{
    const fs::path db = MakeDatabase("locked");
    const fs::path good = CopyExample("Business", "good");
    // The lock is held by another process: closing any descriptor of the
    // file (as the snapshot does) would drop a lock held by this one.
    int ready[2], done[2];
    // ready carries one byte from the child, y if it holds the exclusive transaction and n
    // otherwise; done carries the parent's go-ahead to let go.
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        sqlite3* h = nullptr;
        // BEGIN EXCLUSIVE takes the database lock and the child keeps it while blocked reading
        // done; _exit then ends the child without atexit handlers, and ending the process releases
        // the lock.
        char c = sqlite3_open(db.c_str(), &h) == SQLITE_OK &&
                         sqlite3_exec(h, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK
                     ? 'y'
                     : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(done[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child reports, so the refusals below run only while the lock is held.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    // Each run must return on its own and name the database while the lock is held.
    ExpectRefused({"info", db.string()}, "locked.mdb", "locked");
    ExpectRefused({"convert", db.string(), good.string(), "--force"}, "locked.mdb", "locked");
    (void)!::write(done[1], &c, 1);
    ::waitpid(holder, nullptr, 0);
    // The child is reaped after its byte on done lets it exit; only then are all four pipe ends
    // closed.
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        ::close(fd);
    // With the lock gone the same database reads again, so the refusals came from the lock and not
    // from the file.
    EXPECT_EQ(Run({"info", db.string()}).exitCode, 0);
}

TEST_F(CliSafety, ByteOrderMarkAndCarriageReturnLineEndsReadAsUsual)
{
    const fs::path plain = CopyExample("Family", "plain");
    // A two-year csv listing gives a long text to compare byte for byte.
    const std::vector<std::string> range = {"--from", "2026-01-01", "--to", "2027-12-31", "--format", "csv"};
    auto eventsOf = [&](const fs::path& tv) {
        std::vector<std::string> args = {"events", tv.string()};
        args.insert(args.end(), range.begin(), range.end());
        CliResult r = Run(args);
        EXPECT_EQ(r.exitCode, 0) << tv << r.err;
        return r.out;
    };
    const std::string expected = eventsOf(plain);
    // More than 20 lines makes sure the comparison covers many events, not an empty result.
    ASSERT_GT(Lines(expected), 20);

    struct Form {
        const char* name;
        std::function<std::string(const std::string&)> change;
    };
    // Each form is applied to both the .tv and the .dat copy.
    const std::vector<Form> forms = {
        {"byte order mark", [](const std::string& t) { return "\xEF\xBB\xBF" + t; }},
        {"CR line ends",
         [](std::string t) {
             // Each CR LF pair loses its CR and every LF then becomes CR: "a\r\nb" turns into
             // "a\rb". A CR not followed by LF is kept.
             std::string out;
             for (size_t i = 0; i < t.size(); ++i)
                 if (!(t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n'))
                     out += t[i] == '\n' ? '\r' : t[i];
             return out;
         }},
        {"LF line ends",
         [](std::string t) {
             // The same pass without the conversion: "a\r\nb" turns into "a\nb".
             std::string out;
             for (size_t i = 0; i < t.size(); ++i)
                 if (!(t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n'))
                     out += t[i];
             return out;
         }},
    };
    for (const Form& f : forms) {
        // The index of the form in the vector names its files: form0, form1, form2.
        const std::string as = std::string("form") + std::to_string(&f - forms.data());
        const fs::path tv = CopyExample("Family", as);
        // Overwrites the fresh copies made by CopyExample with the changed bytes.
        Write(as + ".tv", f.change(ReadAll(tv)));
        Write(as + ".dat", f.change(ReadAll(dir / (as + ".dat"))));
        // Output must match the unchanged planner exactly, and check must find nothing wrong.
        EXPECT_EQ(eventsOf(tv), expected) << f.name;
        CliResult check = Run({"check", tv.string()});
        EXPECT_EQ(check.exitCode, 0) << f.name << "\n" << check.out << check.err;
    }
}

// ------------------------------------------------------ writes where asked

TEST_F(CliSafety, CommandLinePathsAreTakenLiterally)
{
    // "$$" is the planner's escape for "$": a typed name is not expanded.
    const fs::path single = CopyExample("Family", "a$b");
    // Copied as a$$b, its Main line stores a$$$$b.dat, which reads back as a$$b.dat.
    const fs::path twice = CopyExample("Family", "a$$b");
    const std::string singleBefore = ReadAll(single) + ReadAll(dir / "a$b.dat");
    // Running on a$$b must leave a$b's planner and events file byte for byte as they were.
    CliResult r = Run({"holidays", twice.string(), "--country", "France"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadAll(single) + ReadAll(dir / "a$b.dat"), singleBefore);
    // The France holidays must reach a$$b.dat instead.
    EXPECT_NE(ReadAll(dir / "a$$b.dat").find("France"), std::string::npos);
    // The planner written names its events file so that it reads back.
    r = Run({"info", twice.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("a$$b.dat"), std::string::npos) << r.out;

    // A long output path is used whole, never cut to a shorter name.
    fs::path deep = dir;
    // Adds 60-character components until the path passes 1100 characters, well beyond the prefix
    // taken below.
    while (deep.string().size() < 1100)
        deep /= std::string(60, 'd');
    fs::create_directories(deep);
    const fs::path longOut = deep / "planner-with-a-long-name.tv";
    ASSERT_GT(longOut.string().size(), 1100u);
    // cut is the first 1023 characters of the output path; a file there would mean the name had
    // been shortened.
    const std::string cut = longOut.string().substr(0, 1023);
    Write("unrelated.tv", "x"); // nothing lands on a prefix either
    // Taken after the folders and unrelated.tv exist, so only the output file may differ
    // afterwards.
    const auto before = Snapshot(dir);
    r = Run({"convert", single.string(), longOut.string(), "--combined"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(longOut));
    EXPECT_FALSE(fs::exists(cut));
    // The written planner must also read back through its full path.
    EXPECT_EQ(Run({"info", longOut.string()}).exitCode, 0);
    auto after = Snapshot(dir);
    // Removing the one allowed new entry leaves a map that must equal the earlier snapshot.
    after.erase(fs::relative(longOut, dir).string());
    EXPECT_EQ(after, before);
}

TEST_F(CliSafety, FilesNamedInsidePlannersAreOnlyReplacedWhenTheyArePlannerFiles)
{
    // A received planner whose Main line points at the user's shell set-up.
    const std::string bashrc = "alias ll='ls -l'\n";
    // The .bashrc lies inside the test folder's home, so the snapshot in ExpectRefused watches it
    // too.
    std::ofstream(dir / "home" / ".bashrc", std::ios::binary) << bashrc;
    std::string tv = ReadAll(examples / "Family.tv");
    // 12 is the length of "Family.dat" with its quotes: 10 characters plus 2 quote marks.
    tv.replace(tv.find("\"Family.dat\""), 12, "\"$(DataDir)../../../.bashrc\"");
    const fs::path evil = Write("received.tv", tv);
    // The text is not an events file, so holidays must refuse rather than replace it.
    ExpectRefused({"holidays", evil.string(), "--country", "France"}, ".bashrc", "shell file as events");
    EXPECT_EQ(ReadAll(dir / "home" / ".bashrc"), bashrc);

    // Nor another file of the user's that a planner names.
    const fs::path notes = Write("notes.txt", "my notes\n");
    tv = ReadAll(examples / "Family.tv");
    // An absolute path to an ordinary text file, named in the same place.
    tv.replace(tv.find("\"Family.dat\""), 12, "\"" + notes.string() + "\"");
    ExpectRefused({"holidays", Write("names-notes.tv", tv).string(), "--country", "France"}, "notes.txt",
                  "text file as events");
    // A planner file, or an empty file, is replaced.
    const fs::path family = CopyExample("Family", "fam");
    // An empty events file counts as replaceable, and the holidays must land in it.
    Write("fam.dat", "");
    EXPECT_EQ(Run({"holidays", family.string(), "--country", "France"}).exitCode, 0);
    EXPECT_NE(ReadAll(dir / "fam.dat").find("France"), std::string::npos);
}

TEST_F(CliSafety, ReadOnlyPlannersAreNotReplaced)
{
    const fs::path text = CopyExample("Family", "text");
    const fs::path combined = CopyExample("Business", "combined");
    const fs::path db = MakeDatabase("database");
    const fs::path source = CopyExample("Family", "source");
    // A text planner, a combined one and a database, each made read-only in turn.
    for (const fs::path& planner : {text, combined, db}) {
        // Only read bits remain, for owner, group and others.
        fs::permissions(planner, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const std::string name = planner.filename().string();
        ExpectRefused({"holidays", planner.string(), "--country", "France"}, name, "read-only " + name);
        // Even with --force, convert must not replace a read-only target.
        ExpectRefused({"convert", source.string(), planner.string(), "--force"}, name, "read-only " + name);
    }
}

TEST_F(CliSafety, TwoSavesOfOnePlannerAtOnceNeverLoseEitherSilently)
{
    for (const char* example : {"Family", "Business"}) {
        const fs::path planner = CopyExample(example, std::string("shared-") + example);
        // Three rounds per example, each pairing two countries not used before on that planner.
        const std::pair<const char*, const char*> rounds[] = {
            {"France", "Ireland"}, {"Germany", "Spain"}, {"Canada", "Australia"}};
        for (const auto& [a, b] : rounds) {
            // Both commands start at once on separate threads; the init-captures copy each country
            // pointer because C++17 lambdas cannot capture structured bindings.
            auto first = std::async(std::launch::async, [&, a = a] { return Run({"holidays", planner.string(), "--country", a}); });
            auto second = std::async(std::launch::async, [&, b = b] { return Run({"holidays", planner.string(), "--country", b}); });
            // Waits for both before judging either.
            const CliResult ra = first.get(), rb = second.get();
            for (const auto& [country, r] : {std::pair{std::string(a), ra}, std::pair{std::string(b), rb}}) {
                // A save that reported success is checked by asking again: a second add of the
                // same country must fail as already present, proving the first write was kept.
                if (r.exitCode == 0) {
                    // Its holidays must be in the planner now.
                    CliResult again = Run({"holidays", planner.string(), "--country", country});
                    EXPECT_EQ(again.exitCode, 1) << example << " " << country << " was lost";
                    EXPECT_NE(again.err.find("already in the planner"), std::string::npos) << again.err;
                } else {
                    // A save that failed must say so with the conflict message, not any other
                    // error.
                    EXPECT_EQ(r.exitCode, 1);
                    EXPECT_NE(r.err.find("changed by another program"), std::string::npos) << r.err;
                }
            }
            // Both may succeed, but not both fail.
            EXPECT_TRUE(ra.exitCode == 0 || rb.exitCode == 0) << "one of two saves must succeed";
            // The planner must stay valid after every round before the next starts.
            ASSERT_EQ(Run({"check", planner.string()}).exitCode, 0);
        }
    }
}

// ------------------------------------------------------------ bounded work

TEST_F(CliSafety, PipesAreRefusedWhereverAFileIsRead)
{
    // Three pipes: a planner, a database and a holiday table, none ever given a writer.
    ASSERT_EQ(::mkfifo((dir / "pipe.tv").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.mdb").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "table.txt").c_str(), 0600), 0);
    const fs::path family = CopyExample("Family", "fam");
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    // Reading a planner, checking a database, converting one, and reading a holiday table both
    // when adding and when listing.
    const std::vector<Case> cases = {
        {{"info", (dir / "pipe.tv").string()}, "pipe.tv"},
        {{"check", (dir / "pipe.mdb").string()}, "pipe.mdb"},
        {{"convert", (dir / "pipe.tv").string(), (dir / "out.tv").string()}, "pipe.tv"},
        {{"holidays", family.string(), "--country", "France", "--table", (dir / "table.txt").string()}, "table.txt"},
        {{"holidays", "--list", "--table", (dir / "table.txt").string()}, "table.txt"},
    };
    // ExpectRefused also shows that out.tv was not created.
    for (const Case& c : cases)
        ExpectRefused(c.args, c.named, "pipe");
}

TEST_F(CliSafety, EndlessDatabaseStatementsAreStopped)
{
    const fs::path db = MakeDatabase("endless");
    // Every load reads the events through a view that never ends.
    ASSERT_TRUE(RunSql(db, "ALTER TABLE Events RENAME TO EventRows;"
                           "CREATE VIEW Events AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                           "SELECT EventRows.* FROM n, EventRows WHERE n.i < 0;"));
    ::setenv("TAVORA_SQL_TIME_LIMIT_MS", "300", 1);
    // The counter in the view starts at 1 and only grows, so no row ever meets n.i < 0: the
    // statement returns nothing and never ends on its own. The 300 ms limit is set only around
    // this run, and the whole refusal must come within 60 seconds.
    const auto start = std::chrono::steady_clock::now();
    // The message must contain stopped rather than a file name.
    ExpectRefused({"info", db.string()}, "stopped", "endless view");
    ::unsetenv("TAVORA_SQL_TIME_LIMIT_MS");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST_F(CliSafety, CheckCopesWithManyCategories)
{
    // 40,000 categories in the list and as many unknown ones in use.
    std::string tv = "$Format=1\r\n$Section=Categories\r\n";
    for (int i = 0; i < 40000; ++i)
        tv += "Known " + std::to_string(i) + ",,-1,1\r\n";
    tv += "$Section=Main\r\n\"\",1,1\r\n$Section=Data\r\n";
    // An event holds at most a few hundred categories: 400 events of 100.
    for (int e = 0; e < 400; ++e) {
        // Event e uses Unknown e*100 to e*100+99, so the 400 events name 40,000 distinct unknown
        // categories, the last being Unknown 39999.
        std::string cats;
        for (int i = 0; i < 100; ++i)
            cats += (i ? "|" : "") + std::string("Unknown ") + std::to_string(e * 100 + i);
        tv += "2026/03/17 09:30:00,2026/03/17 10:15:00,\"Many\",\"\",\"\",0,0,2026/03/17 00:00:00,2026/03/17 "
              "23:59:59,17,3,0,1440,1,1,10,0,2025/12/01 00:00:00,2025/12/01 23:59:59,1,0,," +
              cats + ",,2025/12/01 10:00:00,0,2025/12/01 10:00:00,,60,0,1,\"\",,,-1,0,0,17,-1,-1,"
                     "2025/12/01 10:00:00,0,0,0,\"\",\r\n";
    }
    const fs::path planner = Write("many.tv", tv);
    CliResult r = Run({"check", planner.string()});
    EXPECT_EQ(r.exitCode, 1);
    // The last unknown name must be reported, and no known one.
    EXPECT_NE(r.out.find("'Unknown 39999', which is not in the category list"), std::string::npos);
    EXPECT_EQ(r.out.find("'Known "), std::string::npos);
    // One problem per unknown category gives the 40000 total; on failure the last 200 characters
    // of the output are shown.
    EXPECT_NE(r.out.find("40000 problems found"), std::string::npos) << r.out.substr(r.out.size() - 200);
}

// ---------------------------------------------------------- clean data out

TEST_F(CliSafety, DatabaseTextsAreCheckedAsUtf8)
{
    const fs::path db = MakeDatabase("latin");
    // "Caf\xe9" as a Windows-1252 program would have stored it.
    ASSERT_TRUE(RunSql(db, "UPDATE Events SET Subject = CAST(X'436166E9' AS TEXT) WHERE Subject = 'Dentist'"));
    CliResult r = Run({"events", db.string(), "--from", "2026-03-17", "--to", "2026-03-17", "--format", "json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The JSON must hold the two-byte UTF-8 form of the accented letter, so the stored single byte
    // was converted, not passed through or replaced.
    EXPECT_NE(r.out.find("\"Caf\xC3\xA9\""), std::string::npos) << r.out;
}

TEST_F(CliSafety, DatabaseRowsWithOddIdsAreWrittenOnce)
{
    const fs::path db = MakeDatabase("oddids");
    // The events table of another program: its IDs are texts.
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // table_info returns one row per column, with the column name in result column 1.
    ASSERT_EQ(sqlite3_prepare_v2(h, "PRAGMA table_info(Events)", -1, &st, nullptr), SQLITE_OK);
    std::string columns, others;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        // ID is declared separately as TEXT in the new table, so it is left out of both lists.
        if (name == "ID")
            continue;
        columns += ", \"" + name + "\"";
        others += ", \"" + name + "\"";
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    // Builds a copy whose IDs are texts like row-1, swaps it in under the old name, and keeps
    // every other column and row.
    ASSERT_TRUE(RunSql(db, "CREATE TABLE E2 (\"ID\" TEXT" + columns + ");"
                           "INSERT INTO E2 SELECT 'row-' || ID" + others + " FROM Events;"
                           "DROP TABLE Events; ALTER TABLE E2 RENAME TO Events;"));
    const long long rows = QueryInt(db, "SELECT COUNT(*) FROM Events");
    ASSERT_GT(rows, 10);

    long long expected = rows;
    for (const char* country : {"France", "Germany"}) {
        CliResult r = Run({"holidays", db.string(), "--country", country});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Takes the count printed after Added on standard error; atoll stops at the first
        // non-digit, so "Added 11 holidays" gives 11.
        const long long added = std::atoll(r.err.substr(r.err.find("Added ") + 6).c_str());
        ASSERT_GT(added, 0) << r.err;
        expected += added;
        // The table must grow by exactly the added count, so no existing row is written a second
        // time, and the Dentist row stays single.
        EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM Events"), expected) << country;
        EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM Events WHERE Subject = 'Dentist'"), 1) << country;
    }
}

TEST_F(CliSafety, DatabaseSavesClearAwayWorkFilesOfKilledSaves)
{
    const fs::path db = MakeDatabase("tidy");
    // The 16-byte SQLite magic string, NUL included, padded with 84 bytes to the 100-byte database
    // header.
    const std::string sqliteHead = std::string("SQLite format 3") + '\0' + std::string(84, 'x');
    Write("t1abc123", sqliteHead);
    Write("t1abc123-journal", std::string(512, '\xd9'));
    Write("t1orphan-journal", std::string(512, '\xd9'));
    Write("t1mine99", "a file of the user's own\n");
    Write("t1fresh1", sqliteHead); // a save still running
    // Two hours before now; four files are backdated to it, while t1fresh1 keeps its new time.
    const auto old = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - std::chrono::hours(2));
    for (const char* name : {"t1abc123", "t1abc123-journal", "t1orphan-journal", "t1mine99"}) {
        utimbuf times {old, old};
        ASSERT_EQ(::utime((dir / name).c_str(), &times), 0);
    }
    // A save of the database must clear the old work files.
    CliResult r = Run({"holidays", db.string(), "--country", "France"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Old files with a database header and both journals go; the user's own file, which lacks the
    // header, and the recent one stay.
    EXPECT_FALSE(fs::exists(dir / "t1abc123"));
    EXPECT_FALSE(fs::exists(dir / "t1abc123-journal"));
    EXPECT_FALSE(fs::exists(dir / "t1orphan-journal"));
    EXPECT_TRUE(fs::exists(dir / "t1mine99"));
    EXPECT_TRUE(fs::exists(dir / "t1fresh1"));
}
