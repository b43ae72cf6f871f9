/*
 * Tests CXFile's line reader, its piecewise rewrite and its static file helpers. Read opens the
 * file, calls BeginRead with the path, hands each decoded line to ProcessLine and calls EndRead,
 * stopping early when a hook refuses. Rewrite passes each line in pieces of at most 255 characters
 * to FilterLine and writes the result back with the original line endings, changing the file only
 * when every piece is accepted. CreateFolderPath, FileExists, GetAttributes, CopyFileTo and
 * CopyFiles are checked for results and side effects, including in a folder the user may not
 * enter.
 */
#include "foundation/XFile.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testfiles::ReadAll;

namespace {

// A fresh folder per test, removed afterwards.
class TempFolder : public testfiles::TempDir
{
public:
    TempFolder() : TempDir("tavora-xfile") {}
    // Joins by plain concatenation with Str() and returns std::string, the form the CXFile calls
    // take.
    std::string operator/(const std::string& name) const { return Str() + name; }
    std::string Path() const { return TempDir::Path().string(); }
};

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // Binary mode with truncation, so the file holds exactly these bytes, including NUL and CR.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}


std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list, which the tests also rely on.
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.emplace_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool IsDir(const std::string& path)
{
    struct stat st;
    // stat follows links, and any failure counts as not a folder.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Records what the read loop does; refuses a chosen line or the start.
class CRecordingFile : public CXFile
{
public:
    bool ProcessLine(const std::string& line) override
    {
        m_lines.push_back(line);
        // Returns false only on the line whose 1-based number equals m_refuseLine; the default -1
        // never matches.
        return static_cast<int>(m_lines.size()) != m_refuseLine;
    }
    bool BeginRead(const std::string& path) override
    {
        ++m_begins;
        m_beginPath = path;
        // Returning false here must stop Read before any line or EndRead.
        return m_acceptBegin;
    }
    bool EndRead() override
    {
        ++m_ends;
        return true;
    }

    std::vector<std::string> m_lines;
    int m_refuseLine = -1; // 1-based
    bool m_acceptBegin = true;
    int m_begins = 0;
    int m_ends = 0;
    std::string m_beginPath;
};

// Counts the pieces of a rewrite and can change or refuse them.
class CFilteringFile : public CXFile
{
public:
    bool FilterLine(std::string& piece) override
    {
        // Each piece is recorded before any change, so m_pieces shows exactly what Rewrite handed
        // over.
        m_pieces.push_back(piece);
        if (static_cast<int>(m_pieces.size()) == m_refusePiece)
            return false;
        if (m_upper)
            for (char& c : piece)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return true;
    }
    std::vector<std::string> m_pieces;
    int m_refusePiece = -1;
    bool m_upper = false;
};

// Runs body in a child process as an unprivileged user, so that folder
// permissions hold even when the tests run as root; returns its exit code.
int RunUnprivileged(const std::function<int()>& body)
{
    // Identity is dropped only when running as root; if dropping fails the child exits with 90, a
    // nonzero code the test reports. _exit keeps the child from running the parent's exit
    // handlers.
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(90);
        ::_exit(body());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    // A failed fork or wait, or a child that did not exit normally, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(XFile, ReadSplitsLinesOfEveryEnding)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string bytes;
        V lines;
    };
    const std::string longLine(200000, 'x');
    // CR ends lines only in a file that has no LF; otherwise a lone CR stays in the line. The byte
    // order mark is dropped only at the start, NUL bytes stay, and bytes that are not valid UTF-8
    // are read as Windows-1252. A last line without a break still counts, and no empty line
    // follows a final break.
    const Case cases[] = {
        {"empty file", "", V {}},
        {"CR LF", "a\r\nb\r\n", V {"a", "b"}},
        {"LF", "a\nb\n", V {"a", "b"}},
        {"no final break", "a\r\nb", V {"a", "b"}},
        {"mixed endings", "a\nb\r\nc", V {"a", "b", "c"}},
        {"empty lines count", "\n\r\n\n", V {"", "", ""}},
        {"lone CR stays inside a line", "a\rb\n", V {"a\rb"}},
        {"CR alone ends the lines of a file without LF", "a\rb\r\rc", V {"a", "b", "", "c"}},
        {"byte order mark is dropped", "\xEF\xBB\xBF$Format=1\r\nb\xEF\xBB\xBF", V {"$Format=1", "b\xEF\xBB\xBF"}},
        {"NUL bytes stay in the line", std::string("x\0y\nz\0", 6), V {std::string("x\0y", 3), std::string("z\0", 2)}},
        {"Windows-1252 becomes UTF-8", "caf\xe9\r\n\x80 5\n", V {"caf\xc3\xa9", "\xe2\x82\xac 5"}},
        {"UTF-8 is kept", "caf\xc3\xa9\n", V {"caf\xc3\xa9"}},
        {"a line of any length", longLine + "\r\nend", V {longLine, "end"}},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / "f.txt", c.bytes);
        CRecordingFile f;
        EXPECT_TRUE(f.Read(dir / "f.txt"));
        EXPECT_EQ(f.m_lines, c.lines);
        EXPECT_EQ(f.GetLineCount(), static_cast<int>(c.lines.size()));
        EXPECT_EQ(f.m_begins, 1);
        EXPECT_EQ(f.m_ends, 1);
        EXPECT_EQ(f.GetPath(), dir / "f.txt");
    }
}

TEST(XFile, ReadJoinsALineWhoseCrLfStraddlesTheReadBlock)
{
    // The reader takes the file in blocks of 256 KiB; lines that cross a
    // block, and a CR at the end of one block with its LF in the next, must
    // come out whole and clean.
    TempFolder dir;
    // Blocks are 262144 bytes. With 262143 the CR is the last byte of the first block and its LF
    // opens the next. With 262144 both fall in the second block, and with 262142 both fall in the
    // first. 600000 spans three blocks.
    for (size_t len : {size_t(262143), size_t(262144), size_t(262142), size_t(600000)}) {
        SCOPED_TRACE(len);
        const std::string first(len, 'a');
        WriteBytes(dir / "f.txt", first + "\r\nsecond\r\n");
        CRecordingFile f;
        ASSERT_TRUE(f.Read(dir / "f.txt"));
        ASSERT_EQ(f.m_lines.size(), 2u);
        EXPECT_EQ(f.m_lines[0], first);
        EXPECT_EQ(f.m_lines[1], "second");
    }
}

TEST(XFile, ReadStopsAtARefusedLineAndStillEnds)
{
    TempFolder dir;
    WriteBytes(dir / "f.txt", "1\n2\n3\n4\n");
    CRecordingFile f;
    f.m_refuseLine = 3;
    EXPECT_FALSE(f.Read(dir / "f.txt"));
    // The refused third line is not counted, yet EndRead still runs once.
    EXPECT_EQ(f.GetLineCount(), 2);
    EXPECT_EQ(f.m_lines.size(), 3u); // line 4 is never seen
    EXPECT_EQ(f.m_ends, 1);

    // The count starts again with the next read.
    f.m_refuseLine = -1;
    f.m_lines.clear();
    // A second Read on the same object restarts the count from zero and gives 4, not 6.
    EXPECT_TRUE(f.Read(dir / "f.txt"));
    EXPECT_EQ(f.GetLineCount(), 4);
}

TEST(XFile, ReadFailsWithoutBeginWhenTheFileCannotBeOpened)
{
    TempFolder dir;
    WriteBytes(dir / "plain", "x\n");
    ::mkdir((dir / "folder").c_str(), 0755);
    // A missing file, a folder, a path below a plain file and an empty path all fail before
    // BeginRead, but GetPath still returns the path given.
    for (const std::string& path : {dir / "missing.txt", dir / "folder", dir / "plain/below.txt", std::string()}) {
        SCOPED_TRACE(path);
        CRecordingFile f;
        EXPECT_FALSE(f.Read(path));
        EXPECT_EQ(f.m_begins, 0);
        EXPECT_EQ(f.m_ends, 0);
        EXPECT_EQ(f.GetPath(), path);
    }
}

TEST(XFile, ReadRefusedByBeginReadsNothing)
{
    TempFolder dir;
    WriteBytes(dir / "f.txt", "a\nb\n");
    CRecordingFile f;
    f.m_acceptBegin = false;
    EXPECT_FALSE(f.Read(dir / "f.txt"));
    EXPECT_EQ(f.m_begins, 1);
    EXPECT_EQ(f.m_beginPath, dir / "f.txt");
    EXPECT_TRUE(f.m_lines.empty());
    EXPECT_EQ(f.m_ends, 0);
}

TEST(XFile, ReadTakesBackslashAsSeparator)
{
    TempFolder dir;
    ::mkdir((dir / "sub").c_str(), 0755);
    WriteBytes(dir / "sub/f.txt", "a\n");
    CRecordingFile f;
    // Backslashes in the path are taken as separators.
    EXPECT_TRUE(f.Read(dir.Path() + "\\sub\\f.txt"));
    EXPECT_EQ(f.m_lines, std::vector<std::string> {"a"});
}

TEST(XFile, RewriteHandsLongLinesOverInPiecesOf255)
{
    TempFolder dir;
    // A 600-character line becomes pieces of 255, 255 and 90 characters, and only the last piece
    // carries the break, passed as "\n" whatever the file's ending. GetLineCount counts the 5
    // pieces.
    const std::string line600 = std::string(255, 'a') + std::string(255, 'b') + std::string(90, 'c');
    WriteBytes(dir / "f.txt", "short\r\n" + line600 + "\r\nlast");
    CFilteringFile f;
    ASSERT_TRUE(f.Rewrite(dir / "f.txt"));
    const std::vector<std::string> expected = {
        "short\n", std::string(255, 'a'), std::string(255, 'b'), std::string(90, 'c') + "\n", "last"};
    EXPECT_EQ(f.m_pieces, expected);
    EXPECT_EQ(f.GetLineCount(), 5);
    // A 254-character line with its break fits one piece.
    WriteBytes(dir / "g.txt", std::string(254, 'x') + "\r\n");
    CFilteringFile g;
    ASSERT_TRUE(g.Rewrite(dir / "g.txt"));
    EXPECT_EQ(g.m_pieces, std::vector<std::string> {std::string(254, 'x') + "\n"});
}

TEST(XFile, RewriteKeepsEachLineEndingAndAppliesTheFilter)
{
    TempFolder dir;
    // The length 18 keeps the NUL. The file mixes CR LF and LF endings and ends without a break,
    // and a 700-character line is split into pieces; an unchanged filter must write back every
    // byte.
    const std::string original = std::string("one\r\ntwo\nthr\0ee\r\n", 18) + std::string(700, 'z') + "\r\nfin";
    WriteBytes(dir / "f.txt", original);
    CFilteringFile same;
    ASSERT_TRUE(same.Rewrite(dir / "f.txt"));
    EXPECT_EQ(ReadAll(dir / "f.txt"), original);

    CFilteringFile upper;
    upper.m_upper = true;
    ASSERT_TRUE(upper.Rewrite(dir / "f.txt"));
    EXPECT_EQ(ReadAll(dir / "f.txt"),
              std::string("ONE\r\nTWO\nTHR\0EE\r\n", 18) + std::string(700, 'Z') + "\r\nFIN");
    // Only the target remains, so Rewrite leaves no temporary file after success.
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string> {"f.txt"});
}

TEST(XFile, RewriteFailureLeavesTheFileAndNoTemporaryFile)
{
    TempFolder dir;
    const std::string original = "a\r\nb\r\nc\r\n";
    WriteBytes(dir / "f.txt", original);
    CFilteringFile f;
    // The second piece is refused after the first was changed to upper case, yet the file must
    // keep its original bytes.
    f.m_refusePiece = 2;
    f.m_upper = true;
    EXPECT_FALSE(f.Rewrite(dir / "f.txt"));
    EXPECT_EQ(ReadAll(dir / "f.txt"), original);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string> {"f.txt"});

    CFilteringFile g;
    EXPECT_FALSE(g.Rewrite(dir / "missing.txt"));
    // A missing file and a missing folder both fail without creating anything.
    EXPECT_FALSE(g.Rewrite(dir / "nofolder/x.txt"));
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string> {"f.txt"});
}

TEST(XFile, RewriteKeepsPermissionsAndFollowsALink)
{
    TempFolder dir;
    WriteBytes(dir / "real.txt", "a\n");
    ::chmod((dir / "real.txt").c_str(), 0640);
    ASSERT_EQ(::symlink((dir / "real.txt").c_str(), (dir / "link.txt").c_str()), 0);
    CFilteringFile f;
    f.m_upper = true;
    // Rewriting through a link must keep the link and the target's mode 0640 and change only the
    // linked file.
    ASSERT_TRUE(f.Rewrite(dir / "link.txt"));
    struct stat st;
    ASSERT_EQ(::lstat((dir / "link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadAll(dir / "real.txt"), "A\n");
    ASSERT_EQ(::stat((dir / "real.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(XFile, CreateFolderPath)
{
    struct Case {
        const char* path;        // below the test folder
        bool result;
        std::vector<const char*> made;   // folders that exist afterwards
        std::vector<const char*> absent; // and those that do not
    };
    // A trailing separator makes the last part a folder. Without one the last part is a file name
    // and is not created. Doubled separators and existing folders are fine. Any path through a
    // regular file fails, leaving that file's content and earlier folders as they were.
    const Case cases[] = {
        {"a/b/c/", true, {"a", "a/b", "a/b/c"}, {}},
        {"a/b/c", true, {"a", "a/b"}, {"a/b/c"}},
        {"a\\b\\c\\", true, {"a", "a/b", "a/b/c"}, {}},
        {"a/b/c/file.dat", true, {"a/b/c"}, {"a/b/c/file.dat"}},
        {"a//b///", true, {"a", "a/b"}, {}},
        {"existing/", true, {"existing"}, {}},
        {"plain.txt", true, {}, {}},
        {"plain.txt/sub/", false, {}, {"plain.txt/sub"}},
        {"plain.txt/sub/x.dat", false, {}, {"plain.txt/sub"}},
        {"plain.txt/x.dat", false, {}, {}},
        {"d/plain2.txt/e/f/", false, {"d"}, {"d/plain2.txt/e"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TempFolder dir;
        ::mkdir((dir / "existing").c_str(), 0755);
        ::mkdir((dir / "d").c_str(), 0755);
        WriteBytes(dir / "plain.txt", "x");
        WriteBytes(dir / "d/plain2.txt", "x");
        EXPECT_EQ(CXFile::CreateFolderPath(dir / c.path), c.result);
        for (const char* m : c.made)
            EXPECT_TRUE(IsDir(dir / m)) << m;
        for (const char* a : c.absent)
            EXPECT_FALSE(CXFile::FileExists(dir / a)) << a;
        // No case may truncate or replace the plain file met on the way.
        EXPECT_EQ(ReadAll(dir / "plain.txt"), "x");
    }
}

TEST(XFile, FileExistsAndAttributes)
{
    TempFolder dir;
    WriteBytes(dir / "f.txt", "x");
    ::chmod((dir / "f.txt").c_str(), 0640);
    EXPECT_TRUE(CXFile::FileExists(dir / "f.txt"));
    // FileExists is true for folders too and false for an empty path. GetAttributes gives the stat
    // mode, and 0 when the path cannot be examined.
    EXPECT_TRUE(CXFile::FileExists(dir.Path()));
    EXPECT_FALSE(CXFile::FileExists(dir / "nothing"));
    EXPECT_FALSE(CXFile::FileExists(""));
    EXPECT_TRUE(S_ISREG(CXFile::GetAttributes(dir / "f.txt")));
    EXPECT_EQ(CXFile::GetAttributes(dir / "f.txt") & 0777, 0640u);
    EXPECT_TRUE(S_ISDIR(CXFile::GetAttributes(dir.Path())));
    EXPECT_EQ(CXFile::GetAttributes(dir / "nothing"), 0u);
    EXPECT_EQ(CXFile::GetAttributes(dir / "f.txt/below"), 0u);
}

TEST(XFile, CopyFileTo)
{
    TempFolder dir;
    std::string payload;
    // 7 and 256 share no factor, so i * 7 runs through every byte value, and 200000 bytes take
    // several copy blocks.
    for (int i = 0; i < 200000; ++i) // several copy blocks, every byte value
        payload += static_cast<char>(i * 7);
    WriteBytes(dir / "src.bin", payload);
    ::mkdir((dir / "into").c_str(), 0755);

    // Into an existing folder, with or without a trailing separator.
    EXPECT_TRUE(CXFile::CopyFileTo(dir / "into", dir / "src.bin", false));
    EXPECT_EQ(ReadAll(dir / "into/src.bin"), payload);
    EXPECT_TRUE(CXFile::CopyFileTo(dir / "into/", dir / "src.bin", true));
    EXPECT_TRUE(CXFile::CopyFileTo(dir.Path() + "\\into\\", dir / "src.bin", true));
    EXPECT_EQ(Entries(dir / "into"), std::vector<std::string> {"src.bin"});

    // To a file name; an existing target is kept without overwrite.
    WriteBytes(dir / "old.bin", "old");
    // Without overwrite an existing target makes the call fail and keeps its content.
    EXPECT_FALSE(CXFile::CopyFileTo(dir / "old.bin", dir / "src.bin", false));
    EXPECT_EQ(ReadAll(dir / "old.bin"), "old");
    EXPECT_TRUE(CXFile::CopyFileTo(dir / "old.bin", dir / "src.bin", true));
    EXPECT_EQ(ReadAll(dir / "old.bin"), payload);
    EXPECT_TRUE(CXFile::CopyFileTo(dir / "new.bin", dir / "src.bin", false));
    EXPECT_EQ(ReadAll(dir / "new.bin"), payload);

    // A file copied onto itself stays whole.
    EXPECT_TRUE(CXFile::CopyFileTo(dir / "src.bin", dir / "src.bin", true));
    EXPECT_EQ(ReadAll(dir / "src.bin"), payload);

    // Failures: no source, a folder as source, no folder for the target.
    EXPECT_FALSE(CXFile::CopyFileTo(dir / "x.bin", dir / "missing.bin", true));
    EXPECT_FALSE(CXFile::CopyFileTo(dir / "x.bin", dir / "into", true));
    EXPECT_FALSE(CXFile::CopyFileTo(dir / "nofolder/x.bin", dir / "src.bin", true));
    // The three failures created nothing in the test folder.
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string> {"into", "new.bin", "old.bin", "src.bin"}));
}

TEST(XFile, CopyFilesMatchesThePatternAndSkipsFolders)
{
    TempFolder dir;
    ::mkdir((dir / "src").c_str(), 0755);
    ::mkdir((dir / "src/sub.tv").c_str(), 0755);
    for (const char* name : {"a.tv", "b.tv", "c.dat", "noext", ".hidden.tv"})
        WriteBytes(dir / (std::string("src/") + name), name);

    struct Case {
        std::string pattern;
        bool overwrite;
        int copied;
        std::vector<std::string> present; // the destination afterwards
    };
    // "*.tv" matches the hidden file but never the folder sub.tv. "?.*" takes one-letter names,
    // and "*.*" also takes "noext", which has no dot. A backslash pattern works, and no match or a
    // missing folder copies 0.
    const std::vector<Case> cases = {
        {dir / "src/*.tv", false, 3, {".hidden.tv", "a.tv", "b.tv"}},
        {dir / "src/?.*", false, 3, {"a.tv", "b.tv", "c.dat"}},
        {dir / "src/*.*", false, 5, {".hidden.tv", "a.tv", "b.tv", "c.dat", "noext"}},
        {dir.Path() + "\\src\\*.dat", false, 1, {"c.dat"}},
        {dir / "src/*.xyz", false, 0, {}},
        {dir / "missing/*", false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::filesystem::remove_all(dir / "dst");
        ::mkdir((dir / "dst").c_str(), 0755);
        EXPECT_EQ(CXFile::CopyFiles(dir / "dst", c.pattern, c.overwrite), c.copied);
        EXPECT_EQ(Entries(dir / "dst"), c.present);
    }
    // Without overwrite only the new files count.
    EXPECT_EQ(CXFile::CopyFiles(dir / "dst", dir / "src/*", false), 5);
    WriteBytes(dir / "dst/a.tv", "changed");
    EXPECT_EQ(CXFile::CopyFiles(dir / "dst", dir / "src/*", false), 0);
    EXPECT_EQ(ReadAll(dir / "dst/a.tv"), "changed");
    EXPECT_EQ(CXFile::CopyFiles(dir / "dst", dir / "src/*", true), 5);
    EXPECT_EQ(ReadAll(dir / "dst/a.tv"), "a.tv");
}

TEST(XFile, AFolderWithoutPermissionsGivesFailuresNotCrashes)
{
    TempFolder dir;
    ::chmod(dir.Path().c_str(), 0755);
    const std::string closed = dir / "closed";
    ::mkdir(closed.c_str(), 0755);
    WriteBytes(closed + "/f.txt", "a\n");
    ::mkdir((dir / "dst").c_str(), 0755);
    ::chmod((dir / "dst").c_str(), 0777); // open to the unprivileged user
    ::chmod(closed.c_str(), 0);
    // Each call that wrongly succeeds sets its own bit, so the exit code shows which ones.
    const int failures = RunUnprivileged([&] {
        int bits = 0;
        CRecordingFile f;
        if (f.Read(closed + "/f.txt") || f.m_begins != 0)
            bits |= 1;
        if (CXFile::CreateFolderPath(closed + "/sub/"))
            bits |= 2;
        if (CXFile::CopyFiles(dir / "dst", closed + "/*", true) != 0)
            bits |= 4;
        if (CXFile::CopyFileTo(dir / "dst", closed + "/f.txt", true))
            bits |= 8;
        CFilteringFile g;
        if (g.Rewrite(closed + "/f.txt"))
            bits |= 16;
        return bits;
    });
    ::chmod(closed.c_str(), 0755);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(ReadAll(closed + "/f.txt"), "a\n");
    EXPECT_TRUE(Entries(dir / "dst").empty());
}
