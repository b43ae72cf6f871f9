/*
 * Tests the text planner file reader and writer: how single lines become directives, comments or
 * records, how section names map to indexes, how files with different line endings are read, and
 * how SaveSections replaces a target. Recording subclasses store each line that ProcessRecord
 * receives, together with the section, qualifier and format current at that moment, so tests can
 * compare whole sequences. Failing saves run inside forked children under a file size limit or a
 * dropped user ID. Each such test then checks that the old file is byte-identical and that the
 * folder holds no extra entry.
 */
#include "planner/PlannerFile.h"

#include "foundation/Assert.h"
#include "foundation/StringParser.h"

#include "foundation/SafeReplace.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testfiles::ReadAll;

namespace {

class TempFolder : public testfiles::TempDir
{
public:
    TempFolder() : TempDir("tavora-pfile") {}
    // Joins a name onto Str() by plain concatenation, which is how the tests build each path
    // inside the folder.
    std::string operator/(const std::string& name) const { return Str() + name; }
    std::string Path() const { return TempDir::Path().string(); }
};

// Binary mode with truncation writes the bytes exactly, embedded zero bytes and line ends
// included.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}


// Lists a folder's entries in sorted order, without "." and "..", so a leftover temporary file
// shows up as an extra name. A folder that cannot be opened gives an empty list.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.emplace_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What the reader handed to ProcessRecord, with the state at that moment.
struct Seen {
    int section;
    std::string qualifier;
    int format;
    std::string line;
    bool operator==(const Seen& o) const
    {
        return section == o.section && qualifier == o.qualifier && format == o.format && line == o.line;
    }
};

// Lets gtest print a Seen when a comparison of sequences fails.
std::ostream& operator<<(std::ostream& os, const Seen& s)
{
    return os << "{" << s.section << ", \"" << s.qualifier << "\", " << s.format << ", \"" << s.line << "\"}";
}

class CRecordingPlannerFile : public CPlannerFile
{
public:
    // Accepts every record, so reading never stops early and every line reaching ProcessRecord is
    // captured.
    bool ProcessRecord(const std::string& line) override
    {
        m_seen.push_back({m_nSection, m_sSectionQualifier, m_nFormat, line});
        return true;
    }
    std::vector<Seen> m_seen;
};

// A record with a free text, stored escaped and quoted as the record classes do.
class CNoteRecord : public CFileObject
{
public:
    CNoteRecord() : CFileObject("Data") {}
    CNoteRecord(const std::string& name, const std::string& text) : CFileObject("Data"), m_sText(text)
    {
        m_sName = name;
    }
    // Needs at least two comma-separated fields. Each field has its surrounding quotes stripped
    // and its escapes decoded, with no line-end repair.
    bool ReadFromLine(const std::string& line, int formatVersion) override
    {
        (void)formatVersion;
        CStringParser p(line);
        if (p.Split(",") < 2)
            return false;
        m_sName = DecodeField(p.GetField(0), true, false);
        m_sText = DecodeField(p.GetField(1), true, false);
        return true;
    }
    void WriteLine(std::string& out, int flag) const override
    {
        (void)flag;
        // Both fields are escaped and quoted, so commas, quotes and line breaks inside the text
        // survive the Split in ReadFromLine.
        out += '"' + EscapeText(m_sName) + "\",\"" + EscapeText(m_sText) + '"' + kPlannerLineEnd;
    }
    std::string m_sText;
};

class CNoteFile : public CPlannerFile
{
public:
    // Only lines in the Data section become notes. A line in another section, or one that does not
    // parse, is rejected with false and its note is freed.
    bool ProcessRecord(const std::string& line) override
    {
        if (m_nSection != SECTION_DATA)
            return false;
        auto* note = new CNoteRecord();
        if (!note->ReadFromLine(line, m_nFormat)) {
            delete note;
            return false;
        }
        m_notes.Add(note);
        return true;
    }
    CTypedPtrArray<CNoteRecord> m_notes;
};

CFileObject* Named(const std::string& name)
{
    // A bare record of type "Theme" carrying only a name, which it writes as a line of its own;
    // the caller owns it.
    auto* p = new CFileObject("Theme");
    p->m_sName = name;
    return p;
}

// Runs body in a child process, so that limits set there end with it;
// unprivileged, folder permissions hold even when the tests run as root.
// Returns the child's exit code, or -1 when it did not exit normally.
int RunInChild(bool unprivileged, const std::function<int()>& body)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        // When running as root, the child drops supplementary groups, then its group, then its
        // user, in that order, since changing the group needs the root rights that setuid gives
        // up. Any failure exits with 90.
        if (unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(90);
        ::_exit(body());
    }
    int status = 0;
    // -1 covers a failed fork, a failed wait, and a child ended by a signal.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A small planner file; 0 when the save failed as it should, 1 when it succeeded.
int SaveSmallPlanner(const std::string& target)
{
    CTypedPtrArray<CFileObject> themes;
    themes.Add(Named("New"));
    // A successful save produces "$Format=1", a blank line, "$Section=Theme" and "New", each
    // ending in CR LF.
    bool ok = CPlannerFile::SaveSections(target, [&](CPlannerFileWriter& w) {
        w.WriteSection("Theme", 0, themes);
        return true;
    });
    return ok ? 1 : 0;
}

// The content that each failed save must leave untouched.
const std::string kOldPlanner = "$Format=1\r\n\r\n$Section=Theme\r\nOld\r\n";

} // namespace

TEST(PlannerFile, Directives)
{
    struct Case {
        std::string line;
        int format;
        int section;
        std::string qualifier;
    };
    // Every case starts from format 7, section 5 and qualifier "q".
    const Case cases[] = {
        {"$Format=1", 1, 5, "q"},
        {"$format=2", 2, 5, "q"},
        {"  \t$FORMAT=3 // note", 3, 5, "q"},
        {"$Format= 4", 4, 5, "q"},
        {"$Format=abc", 0, 5, "q"},
        {"$Format=99999999999999", 2147483647, 5, "q"},
        {"$Format =1", 7, 5, "q"}, // a blank before "=" is part of the name
        {"$Format", 7, 5, "q"},
        {"$Format=", 7, 5, "q"},
        {"$Section=theme", 7, CPlannerFile::SECTION_THEME, ""},
        {"$Section=3", 7, 3, "q"},
        {"$Section=99", 7, 99, "q"},
        {"$Section=Theme.Weekly Year", 7, 2, "Weekly Year"},
        {"$Section=public holidays", 7, 9, ""},
        {"$Section=Data.a.b", 7, 8, "a.b"},
        {"$Section=Data.", 7, 8, ""},
        {"$Section=.Theme", 7, -1, "Theme"},
        {"$Section=Nothing", 7, -1, ""},
        {"$Section=Theme ", 7, -1, ""}, // trailing blanks are kept
        {"$Section =Theme", 7, 5, "q"},
        {"$Section=", 7, 5, "q"},
        {"$Other=1", 7, 5, "q"},
        {"$Section//=Theme", 7, 5, "q"},
    };
    // Every case starts from the same state, so each expected triple shows what one line changes.
    // An overlong format clamps to 2147483647 and "abc" gives 0. A name gives an index and sets
    // the qualifier to the text after the first dot. A number sets only the index. A blank or "//"
    // inside the directive name leaves everything as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CRecordingPlannerFile f;
        f.m_nFormat = 7;
        f.m_nSection = 5;
        f.m_sSectionQualifier = "q";
        // Unknown or malformed directives still return true, and none of them reaches
        // ProcessRecord.
        EXPECT_TRUE(f.ProcessLine(c.line));
        EXPECT_EQ(f.m_nFormat, c.format);
        EXPECT_EQ(f.m_nSection, c.section);
        EXPECT_EQ(f.m_sSectionQualifier, c.qualifier);
        EXPECT_TRUE(f.m_seen.empty());
    }
}

TEST(PlannerFile, RecordLinesAndComments)
{
    struct Case {
        std::string line;
        std::vector<std::string> records; // what reaches ProcessRecord
    };
    // Leading blanks are dropped and trailing ones kept. "//" ends the record even inside quotes,
    // so the text before it is passed on alone. The escaped form "\x2F" keeps a URL whole, and a
    // line without "$" is a record even when it looks like a directive.
    const Case cases[] = {
        {"", {}},
        {"    ", {}},
        {"   // only a comment", {}},
        {"//", {}},
        {"a,b // then a comment", {"a,b "}},
        {" \t x,y  ", {"x,y  "}},
        {"\"http://site\",2", {"\"http:"}}, // the marker also counts inside quotes
        {"\"http:\\x2F\\x2Fsite\",2", {"\"http:\\x2F\\x2Fsite\",2"}},
        {std::string("a\0b,c", 5), {std::string("a\0b,c", 5)}},
        {"Format=1", {"Format=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CRecordingPlannerFile f;
        EXPECT_TRUE(f.ProcessLine(c.line));
        std::vector<std::string> lines;
        for (const Seen& s : f.m_seen)
            lines.push_back(s.line);
        EXPECT_EQ(lines, c.records);
    }
}

TEST(PlannerFile, SectionIndexAndNames)
{
    const char* names[] = {"Main", "Template", "Theme", "Layout", "Planner",
                           "Categories", "Profile", "Actions", "Data", "Public Holidays"};
    CPlannerFile f;
    // The lowercase name plus ".Entry" finds the same index and sets the qualifier to "Entry", so
    // lookup ignores case.
    for (int i = 0; i < CPlannerFile::NUM_SECTIONS; ++i) {
        EXPECT_EQ(CPlannerFile::SectionName(i), names[i]);
        EXPECT_EQ(f.SectionIndex(names[i]), i);
        EXPECT_EQ(f.SectionIndex(ToLowerAscii(names[i]) + ".Entry"), i);
        EXPECT_EQ(f.m_sSectionQualifier, "Entry");
    }
    EXPECT_EQ(CPlannerFile::SectionName(-1), "");
    EXPECT_EQ(CPlannerFile::SectionName(10), "");
    EXPECT_EQ(f.SectionIndex("Themes"), -1);
    EXPECT_EQ(f.SectionIndex(""), -1);
    EXPECT_EQ(f.SectionIndex("PublicHolidays"), -1);
    // A number is taken as it is, and leaves the qualifier alone.
    f.m_sSectionQualifier = "kept";
    // "007" gives 7 and "4.x" gives 4; numeric names are taken as they are, without range checking
    // or qualifier splitting.
    EXPECT_EQ(f.SectionIndex("007"), 7);
    EXPECT_EQ(f.SectionIndex("4.x"), 4);
    EXPECT_EQ(f.m_sSectionQualifier, "kept");
}

TEST(PlannerFile, ReadsSectionsWithEveryLineEnding)
{
    std::string wide;
    for (int i = 0; i < 300; ++i)
        wide += std::to_string(i) + (i < 299 ? "," : "");
    const std::vector<std::string> lines = {
        "orphan before any section",
        "$Format=1",
        "",
        "  // a comment line",
        "$Section=Theme",
        "t1,Arial // comment",
        "$Section=Theme.Weekly",
        "t2",
        "$Section=Unknown",
        "lost",
        "$Section=3",
        "l1",
        "$Section=Theme",
        "t3",
        "$Section=Data",
        wide,
        std::string("nul\0inside", 10),
        "caf\xe9", // Windows-1252
        "last",
    };
    // The first line comes before any directive, so it carries the starting section -1 and format
    // -1. Lines under an unknown section still arrive, with section -1. The byte "\xe9" arrives
    // converted to the two-byte UTF-8 form.
    const std::vector<Seen> expected = {
        {-1, "", -1, "orphan before any section"},
        {2, "", 1, "t1,Arial "},
        {2, "Weekly", 1, "t2"},
        {-1, "", 1, "lost"},
        {3, "", 1, "l1"},
        {2, "", 1, "t3"},
        {8, "", 1, wide},
        {8, "", 1, std::string("nul\0inside", 10)},
        {8, "", 1, "caf\xc3\xa9"},
        {8, "", 1, "last"},
    };
    struct Variant {
        const char* name;
        const char* lineEnd;
        bool finalBreak;
    };
    TempFolder dir;
    for (const Variant& v : {Variant {"CR LF", "\r\n", true}, Variant {"LF", "\n", true},
                             Variant {"no final break", "\r\n", false}}) {
        SCOPED_TRACE(v.name);
        std::string bytes;
        for (size_t i = 0; i < lines.size(); ++i)
            bytes += lines[i] + (i + 1 < lines.size() || v.finalBreak ? v.lineEnd : "");
        WriteBytes(dir / "p.tv", bytes);
        CRecordingPlannerFile f;
        EXPECT_TRUE(f.Read(dir / "p.tv"));
        EXPECT_EQ(f.m_seen, expected);
        // All three variants count 19 lines, so a missing final break loses nothing.
        EXPECT_EQ(f.GetLineCount(), static_cast<int>(lines.size()));
        CStringParser p(f.m_seen[6].line);
        // The 300-field line splits into 255 fields, and field 254 holds "254".
        EXPECT_EQ(p.Split(","), 255);
        EXPECT_EQ(p.GetField(254), "254");
    }
}

TEST(PlannerFile, ASecondReadStartsFromTheStateTheFirstLeft)
{
    TempFolder dir;
    WriteBytes(dir / "a.tv", "$Format=1\r\n$Section=Data.x\r\nd1\r\n");
    WriteBytes(dir / "b.tv", "d2\r\n");
    CRecordingPlannerFile f;
    // The format, section and qualifier left by a.tv carry into b.tv, whose line arrives as Data
    // with qualifier "x"; the missing file fails and records nothing.
    EXPECT_TRUE(f.Read(dir / "a.tv"));
    EXPECT_TRUE(f.Read(dir / "b.tv"));
    EXPECT_FALSE(f.Read(dir / "missing.tv"));
    EXPECT_EQ(f.m_seen, (std::vector<Seen> {{8, "x", 1, "d1"}, {8, "x", 1, "d2"}}));
}

TEST(PlannerFile, WriteSectionAppendsHeaderAndRecords)
{
    CTypedPtrArray<CFileObject> records;
    records.Add(Named("A"));
    records.Add(nullptr);
    records.Add(Named("C"));
    struct Case {
        int index;
        std::string text;
    };
    // Index -1 writes every non-null record, and any other index writes only that one. A blank CR
    // LF line and the header come first in every case.
    const Case cases[] = {
        {-1, "\r\n$Section=Theme.Blue\r\nA\r\nC\r\n"},
        {0, "\r\n$Section=Theme.Blue\r\nA\r\n"},
        {1, "\r\n$Section=Theme.Blue\r\n"}, // a null entry writes nothing
        {2, "\r\n$Section=Theme.Blue\r\nC\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        std::string out = "before";
        CPlannerFile::WriteSection("Theme.Blue", out, 0, records, c.index);
        EXPECT_EQ(out, "before" + c.text);
    }
    // An index past the end is a caller's mistake: reported, nothing written.
    const long reports = TvAssertCount();
    std::string out;
    // Index 3 is past the three entries, so only the header is written and TvAssertCount rises by
    // one.
    CPlannerFile::WriteSection("Theme", out, 0, records, 3);
    EXPECT_EQ(out, "\r\n$Section=Theme\r\n");
    EXPECT_EQ(TvAssertCount(), reports + 1);
}

TEST(PlannerFile, SaveWritesTheFileAndReplacesTheOldOne)
{
    TempFolder dir;
    WriteBytes(dir / "p.tv", kOldPlanner);
    ::chmod((dir / "p.tv").c_str(), 0640);
    CTypedPtrArray<CFileObject> themes;
    themes.Add(Named("A"));
    themes.Add(Named("B"));
    // The format line leads the file. Index 1 writes only "B" into Data, and WriteText adds free
    // text after BeginSection.
    ASSERT_TRUE(CPlannerFile::SaveSections(dir / "p.tv", [&](CPlannerFileWriter& w) {
        w.WriteSection("Theme", 0, themes);
        w.WriteSection("Data", 0, themes, 1);
        w.BeginSection("Actions");
        w.WriteText("@Compact");
        return true;
    }));
    EXPECT_EQ(ReadAll(dir / "p.tv"), "$Format=1\r\n"
                                       "\r\n$Section=Theme\r\nA\r\nB\r\n"
                                       "\r\n$Section=Data\r\nB\r\n"
                                       "\r\n$Section=Actions\r\n@Compact\r\n");
    struct stat st;
    ASSERT_EQ(::stat((dir / "p.tv").c_str(), &st), 0);
    // The replacement keeps the old file's 0640 mode, and the folder holds only p.tv afterwards.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string> {"p.tv"});

    // A new file, with "\" as separator.
    ASSERT_TRUE(CPlannerFile::SaveSections(dir.Path() + "\\new.tv", nullptr));
    EXPECT_EQ(ReadAll(dir / "new.tv"), "$Format=1\r\n");
}

TEST(PlannerFile, LongTextsAndManyRecordsSurviveASave)
{
    // Far beyond 16,384 bytes, with everything the escaping must carry.
    std::string notes;
    while (notes.size() < 300000)
        notes += "Line \"quoted\" a/b c\\d http://x.y // caf\xc3\xa9\r\n";
    CTypedPtrArray<CNoteRecord> records;
    records.Add(new CNoteRecord("first", notes));
    // With the 300000-byte note and the 70000-byte last record, the output spans several write
    // chunks. The text ", i" puts a comma inside each quoted field.
    for (int i = 0; i < 40000; ++i) // several write chunks
        records.Add(new CNoteRecord("n" + std::to_string(i), "text, " + std::to_string(i)));
    records.Add(new CNoteRecord("last", std::string(70000, 'z')));

    TempFolder dir;
    ASSERT_TRUE(CPlannerFile::SaveSections(dir / "p.dat", [&](CPlannerFileWriter& w) {
        w.WriteSection("Data", 0, records);
        return true;
    }));
    CNoteFile back;
    ASSERT_TRUE(back.Read(dir / "p.dat"));
    EXPECT_EQ(back.m_nFormat, 1);
    ASSERT_EQ(back.m_notes.GetSize(), records.GetSize());
    for (int i = 0; i < records.GetSize(); ++i) {
        ASSERT_EQ(back.m_notes[i]->m_sName, records[i]->m_sName) << i;
        ASSERT_EQ(back.m_notes[i]->m_sText, records[i]->m_sText) << i;
    }
}

TEST(PlannerFile, FailedSaveLeavesTheOldFileAndNoTemporaryFile)
{
    TempFolder dir;
    WriteBytes(dir / "p.tv", kOldPlanner);

    // The caller gives up half way.
    EXPECT_FALSE(CPlannerFile::SaveSections(dir / "p.tv", [](CPlannerFileWriter& w) {
        // Three chunks are written before the callback returns false, so buffered data must be
        // discarded along with the temporary file.
        w.WriteText(std::string(3 * CPlannerFileWriter::kChunk, 'x'));
        return false;
    }));
    // No folder for the file.
    EXPECT_FALSE(CPlannerFile::SaveSections(dir / "nofolder/p.tv", nullptr));
    EXPECT_EQ(ReadAll(dir / "p.tv"), kOldPlanner);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string> {"p.tv"});

    // The rename fails when a folder holds the target's name.
    ::mkdir((dir / "busy.tv").c_str(), 0755);
    WriteBytes(dir / "busy.tv/inside", "x");
    EXPECT_EQ(SaveSmallPlanner(dir / "busy.tv"), 0);
    EXPECT_EQ(ReadAll(dir / "busy.tv/inside"), "x");
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string> {"busy.tv", "p.tv"}));
}

TEST(PlannerFile, RefusedRenameLeavesTheOldFileByteForByte)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file another user may not replace";
    // In a sticky shared folder a user may create files but not replace one
    // that belongs to someone else, so the temporary file is written in full
    // and only the final rename is refused.
    TempFolder dir;
    ::chmod(dir.Path().c_str(), 0755);
    const std::string shared = dir / "shared";
    ::mkdir(shared.c_str(), 0755);
    ::chmod(shared.c_str(), 01777);
    WriteBytes(shared + "/p.tv", kOldPlanner);
    // The child returns 2 if it cannot even create the temporary file, which would test something
    // else; 0 means the save failed at the rename, as intended.
    EXPECT_EQ(RunInChild(true,
                         [&] {
                             // The temporary file itself can be made.
                             CSafeReplace probe(shared + "/p.tv");
                             if (!probe.Open())
                                 return 2;
                             probe.Discard();
                             return SaveSmallPlanner(shared + "/p.tv");
                         }),
              0);
    EXPECT_EQ(ReadAll(shared + "/p.tv"), kOldPlanner);
    EXPECT_EQ(Entries(shared), std::vector<std::string> {"p.tv"});
    // The same save by the owner goes through.
    EXPECT_EQ(SaveSmallPlanner(shared + "/p.tv"), 1);
    EXPECT_EQ(ReadAll(shared + "/p.tv"), "$Format=1\r\n\r\n$Section=Theme\r\nNew\r\n");
}

TEST(PlannerFile, SaveIntoAReadOnlyFolderFails)
{
    TempFolder dir;
    ::chmod(dir.Path().c_str(), 0755);
    const std::string folder = dir / "ro";
    ::mkdir(folder.c_str(), 0755);
    WriteBytes(folder + "/p.tv", kOldPlanner);
    ::chmod(folder.c_str(), 0555);
    // The child returns 2 if the read-only folder still lets it create the temporary file. Running
    // unprivileged makes 0555 hold even when the tests run as root.
    EXPECT_EQ(RunInChild(true, [&] {
                  if (CSafeReplace(folder + "/p.tv").Open())
                      return 2;
                  return SaveSmallPlanner(folder + "/p.tv");
              }),
              0);
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(ReadAll(folder + "/p.tv"), kOldPlanner);
    EXPECT_EQ(Entries(folder), std::vector<std::string> {"p.tv"});
}

TEST(PlannerFile, WriteErrorLeavesTheOldFileAndNoTemporaryFile)
{
    // A file size limit makes the writes fail part way, even for root.
    TempFolder dir;
    WriteBytes(dir / "p.tv", kOldPlanner);
    CTypedPtrArray<CFileObject> many;
    for (int i = 0; i < 60000; ++i) // more than one write chunk
        many.Add(Named("Record number " + std::to_string(i)));
    const int code = RunInChild(false, [&] {
        // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the
        // child; 3 means the limit could not be set.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // 100000 bytes is far less than the 60000 records need, so the write fails part way; 0
        // means the save reported that failure.
        limit.rlim_cur = 100000;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 3;
        bool ok = CPlannerFile::SaveSections(dir / "p.tv", [&](CPlannerFileWriter& w) {
            w.WriteSection("Theme", 0, many);
            return true;
        });
        return ok ? 1 : 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadAll(dir / "p.tv"), kOldPlanner);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string> {"p.tv"});
}

TEST(PlannerFile, DecodeFieldEdges)
{
    struct Case {
        std::string text;
        bool strip;
        bool repair;
        std::string result;
    };
    // With strip set, one leading or trailing quote is removed even when unmatched. With repair
    // set, a "\n\r" pair becomes "\r\n". Escape letters ignore case: "\h" expands to "http:",
    // "\x2f" to "/", and a hex escape without two digits keeps only its letters.
    const Case cases[] = {
        {"\"a\\nb\"", true, false, "a\nb"},
        {"\"a\\nb\"", false, false, "\"a\nb\""},
        {"\"", true, false, ""},
        {"\"open", true, false, "open"},
        {"close\"", true, false, "close"},
        {"\\n\\r x", false, true, "\r\n x"},
        {"\\n\\r x", false, false, "\n\r x"},
        {"\\r\\n", false, true, "\r\n"},
        {"a\\r\\n\\r\\nb", false, true, "a\r\n\r\nb"}, // an empty line stays one
        {"\\r\\n\\n\\r", false, true, "\r\n\r\n"},
        {"\\N\\R\\t\\h\\x2f\\x2F\\x4\\x", false, false, "\n\r\thttp://x4x"},
        {"a\\\\b", false, false, "a\\b"},
        {"", true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CFileObject::DecodeField(c.text, c.strip, c.repair), c.result);
    }
}
