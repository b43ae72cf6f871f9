#pragma once
// The one way a file is replaced: the new bytes go to a temporary file
// ("t1XXXXXX") in the target's folder, which is flushed and then renamed
// over the target, and the folder is flushed; a crash at any moment leaves
// the old file or the new one, whole. The target is never deleted first.
// A replacement that is not committed removes its temporary file.

#include "foundation/XFile.h"

#include <cstddef>
#include <string>

class CSafeReplace
{
public:
    // targetPath may use "\" separators; a symbolic link as target is
    // followed, so the file it names is replaced and the link survives.
    explicit CSafeReplace(const std::string& targetPath);
    CSafeReplace(CSafeReplace&& other) noexcept;
    CSafeReplace& operator=(CSafeReplace&& other) noexcept;
    CSafeReplace(const CSafeReplace&) = delete;
    CSafeReplace& operator=(const CSafeReplace&) = delete;
    ~CSafeReplace();

    // Creates the empty temporary file beside the target. On failure
    // CXFile::LastError() names the target and the reason.
    [[nodiscard]] bool Open();
    // Appends bytes, retrying short writes.
    [[nodiscard]] bool Write(const char* data, size_t size);
    [[nodiscard]] bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
    // Flushes the temporary file to disk and closes it; the file stays for
    // another writer (a database engine) to fill before Commit.
    [[nodiscard]] bool Close();
    // Close() when still open, then gives the temporary file the target's
    // permissions (a new target those of any new file) and renames it over
    // the target, unless the target is read-only. With expected, the target
    // is locked and must still be the version expected describes (a missing
    // file when !expected->exists): another one fails the replacement ("it
    // was changed by another program since it was read"), and on success
    // *expected describes the new file. Temporary files left in the folder
    // by saves killed earlier are swept afterwards.
    [[nodiscard]] bool Commit(CXFile::Stamp* expected = nullptr);
    // Like Commit, but only where no file of the target's name exists by
    // then: a file somebody made meanwhile is never replaced.
    [[nodiscard]] bool CommitNew();
    // Closes and removes the temporary file; the target stays as it was.
    void Discard();
    // The permissions the file gets when the target does not exist yet
    // (default: those of any new file under the umask). An existing target
    // always keeps its own.
    void SetModeForNewFile(unsigned mode) { m_newFileMode = static_cast<int>(mode); }

    const std::string& TargetPath() const { return m_target; }
    const std::string& TempPath() const { return m_temp; }
    int Descriptor() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }

    // The file a replacement of path would change (links followed).
    static std::string ResolveTarget(const std::string& path);

private:
    bool Fail(const std::string& reason);
    bool FailErrno(int error);
    void Finished(bool committed);

    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    int m_newFileMode = -1;
    bool m_finished = false;
};
