/*
 * Tests CSafeReplace, which writes new content into a temporary file beside the target and puts it
 * under the target's name only on commit. Open makes the temporary file and Write appends to it.
 * Commit, CommitNew or Commit with a stamp then rename it over the target. Discard, destruction or
 * assigning a new object removes an uncommitted temporary file. Each failure reports its reason
 * through CXFile::LastError, and the tests check that the reason names the target.
 */
#include "foundation/SafeReplace.h"

#include "common/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using testfiles::ReadAll;
using testfiles::TempDir;
using testfiles::WriteAll;

namespace {

// Sorts the names so the comparisons do not depend on directory order; directory_iterator already
// leaves out "." and "..".
std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

unsigned ModeOf(const fs::path& p)
{
    struct stat st;
    // Masks to 07777, so the permission bits and the setuid, setgid and sticky bits are compared,
    // but not the file type. A failed stat gives 0, which fails any nonzero expected mode.
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

TEST(SafeReplace, TemporaryFileLiesBesideTheTargetUnderItsPattern)
{
    TempDir dir("tavora-replace");
    const std::string root = dir.Path().string();
    CSafeReplace a(root + "/p.tv");
    // Same target spelled with a backslash: both temporary files must land in root, so the
    // backslash is taken as a separator, yet the two names must still differ.
    CSafeReplace b(root + "\\p.tv");
    ASSERT_TRUE(a.Open()) << CXFile::LastError();
    ASSERT_TRUE(b.Open()) << CXFile::LastError();
    EXPECT_NE(a.TempPath(), b.TempPath());
    for (const CSafeReplace* r : {&a, &b}) {
        // With root "/tmp/x" (6 characters), the first 9 characters must be "/tmp/x/t1" and the
        // whole path 15 long, so six characters follow "t1".
        EXPECT_EQ(r->TempPath().substr(0, root.size() + 3), root + "/t1");
        EXPECT_EQ(r->TempPath().size(), root.size() + 9);
        EXPECT_TRUE(fs::exists(r->TempPath()));
    }
    // Not committed: the temporary files go with the objects.
    a.Discard();
    // TempPath still returns the old name after Discard, which lets the test check that the file
    // is gone.
    EXPECT_FALSE(fs::exists(a.TempPath()));
    {
        // Its folder does not exist, so Open fails, and the reason must contain the target path.
        CSafeReplace c(root + "/missing/p.tv");
        EXPECT_FALSE(c.Open());
        EXPECT_NE(CXFile::LastError().find("missing/p.tv"), std::string::npos) << CXFile::LastError();
    }
    const std::string bTemp = b.TempPath();
    // Assigning a new, unopened object removes b's uncommitted temporary file; the empty folder
    // then also shows that the discarded file of a and the failed Open of c left nothing behind.
    b = CSafeReplace(root + "/other.tv");
    EXPECT_FALSE(fs::exists(bTemp));
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string> {});
}

TEST(SafeReplace, CommitReplacesWholeAndFailureLeavesTheTarget)
{
    TempDir dir("tavora-replace");
    WriteAll(dir / "p.tv", "old");
    ::chmod((dir / "p.tv").c_str(), 0640);
    {
        CSafeReplace r((dir / "p.tv").string());
        ASSERT_TRUE(r.Open());
        // The const char* and std::string overloads of Write both append, in call order.
        ASSERT_TRUE(r.Write("new "));
        ASSERT_TRUE(r.Write(std::string("bytes")));
        // Nothing shows under the target's name before the commit.
        EXPECT_EQ(ReadAll(dir / "p.tv"), "old");
        ASSERT_TRUE(r.Commit()) << CXFile::LastError();
    }
    EXPECT_EQ(ReadAll(dir / "p.tv"), "new bytes");
    // The replaced file must keep the mode the old one had, not the default of a newly created
    // file.
    EXPECT_EQ(ModeOf(dir / "p.tv"), 0640u);

    // A folder in the target's place cannot be replaced: the temporary
    // file goes, the folder stays, and the reason names the target.
    fs::create_directory(dir / "d.tv");
    WriteAll(dir / "d.tv" / "x", "x");
    {
        CSafeReplace r((dir / "d.tv").string());
        ASSERT_TRUE(r.Open());
        ASSERT_TRUE(r.Write("new"));
        EXPECT_FALSE(r.Commit());
        EXPECT_NE(CXFile::LastError().find("d.tv"), std::string::npos) << CXFile::LastError();
    }
    // Only the folder and the earlier file remain, so the failed Commit removed its temporary
    // file.
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string> {"d.tv", "p.tv"}));
    EXPECT_EQ(ReadAll(dir / "d.tv" / "x"), "x");
}

TEST(SafeReplace, ALinkAsTargetKeepsTheLinkAndReplacesItsFile)
{
    TempDir dir("tavora-replace");
    fs::create_directory(dir / "real");
    WriteAll(dir / "real" / "p.tv", "old");
    fs::create_symlink(dir / "real" / "p.tv", dir / "link.tv");
    CSafeReplace r((dir / "link.tv").string());
    ASSERT_TRUE(r.Open());
    // The temporary file lies beside the real file, so the rename stays on
    // one file system.
    EXPECT_EQ(fs::path(r.TempPath()).parent_path(), fs::canonical(dir / "real"));
    ASSERT_TRUE(r.Write("new"));
    ASSERT_TRUE(r.Commit()) << CXFile::LastError();
    // The link itself stays a link; only the file it points to gets the new bytes.
    EXPECT_TRUE(fs::is_symlink(dir / "link.tv"));
    EXPECT_EQ(ReadAll(dir / "real" / "p.tv"), "new");
}

TEST(SafeReplace, CommitNewNeverReplacesAFileMadeMeanwhile)
{
    TempDir dir("tavora-replace");
    CSafeReplace r((dir / "n.tv").string());
    ASSERT_TRUE(r.Open());
    ASSERT_TRUE(r.Write("ours"));
    // The target appears after Open, so CommitNew must refuse it rather than overwrite it.
    WriteAll(dir / "n.tv", "theirs");
    EXPECT_FALSE(r.CommitNew());
    EXPECT_EQ(ReadAll(dir / "n.tv"), "theirs");
    // The refused CommitNew also removed its temporary file.
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string> {"n.tv"});

    CSafeReplace fresh((dir / "m.tv").string());
    // Set before Open, so the mode applies to the file CommitNew creates; 0600 is then checked.
    fresh.SetModeForNewFile(0600);
    ASSERT_TRUE(fresh.Open());
    ASSERT_TRUE(fresh.Write("ours"));
    ASSERT_TRUE(fresh.CommitNew()) << CXFile::LastError();
    EXPECT_EQ(ReadAll(dir / "m.tv"), "ours");
    EXPECT_EQ(ModeOf(dir / "m.tv"), 0600u);
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string> {"m.tv", "n.tv"}));
}

TEST(SafeReplace, StampOfAnotherVersionRefusesTheReplacement)
{
    TempDir dir("tavora-replace");
    WriteAll(dir / "p.tv", "read");
    // The stamp belongs to the first file; removing and rewriting it makes a different file, so
    // Commit with this stamp must refuse.
    CXFile::Stamp stamp = CXFile::GetStamp((dir / "p.tv").string());
    // Another program writes the file after it was read.
    fs::remove(dir / "p.tv");
    WriteAll(dir / "p.tv", "changed elsewhere");
    CSafeReplace r((dir / "p.tv").string());
    ASSERT_TRUE(r.Open());
    ASSERT_TRUE(r.Write("ours"));
    EXPECT_FALSE(r.Commit(&stamp));
    EXPECT_NE(CXFile::LastError().find("changed by another program"), std::string::npos) << CXFile::LastError();
    EXPECT_EQ(ReadAll(dir / "p.tv"), "changed elsewhere");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string> {"p.tv"});
}

TEST(SafeReplace, BareNameUsesTheCurrentFolder)
{
    TempDir dir("tavora-replace");
    // The test uses if instead of ASSERT inside the block, so chdir back always runs, and r is
    // destroyed while still in the temporary folder.
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    std::string temp;
    bool committed = false;
    {
        CSafeReplace r("p.tv");
        if (r.Open()) {
            temp = r.TempPath();
            committed = r.Write("x") && r.Commit();
        }
    }
    EXPECT_EQ(::chdir(cwd), 0);
    // A bare target gives a bare temporary name: "t1" plus six characters, 8 in all.
    EXPECT_EQ(temp.substr(0, 2), "t1");
    EXPECT_EQ(temp.size(), 8u);
    EXPECT_TRUE(committed) << CXFile::LastError();
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string> {"p.tv"});
}
