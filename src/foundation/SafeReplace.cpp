/*
 * Implements the replace-by-rename sequence: Open creates a unique temporary file beside the
 * resolved target, Write appends to its descriptor, Close flushes and closes it, and Commit or
 * CommitNew gives it the target's mode and moves it into place, then flushes the folder. Every
 * failure goes through Fail, which discards the temporary file and records the reason against the
 * target. m_finished marks an object whose work is over, whether committed, discarded, failed or
 * moved from, and Open refuses to start once it is set. Moves hand over the descriptor and the
 * temporary name and leave the source finished, so its destructor removes nothing.
 */
#include "foundation/SafeReplace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Mode bits a newly created file gets from open(..., 0666).
mode_t NewFileMode()
{
    // Computed once on first use. The umask is read from the Linux /proc status file, which leaves
    // it unchanged, whereas umask() can only report it by setting it; 022 is assumed when the file
    // or its Umask line is missing. Example: umask 027 gives 0666 & ~027 = 0640.
    static const mode_t mode = [] {
        mode_t mask = 022;
        if (FILE* f = std::fopen("/proc/self/status", "re")) {
            char line[256];
            while (std::fgets(line, sizeof line, f)) {
                unsigned m;
                if (std::sscanf(line, "Umask: %o", &m) == 1) {
                    mask = static_cast<mode_t>(m);
                    break;
                }
            }
            std::fclose(f);
        }
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// The temporary file takes over the target's permissions and, where we may,
// its owner; a new target gets those of any newly created file.
void TakeOverMode(const std::string& target, const std::string& temp, int newFileMode)
{
    struct stat st;
    // Only a regular file's mode is copied; a missing target or one that is not a regular file
    // gets the new-file mode. Masking with 07777 keeps the permission, setuid, setgid and sticky
    // bits and drops the file-type bits.
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        ::chmod(temp.c_str(), st.st_mode & 07777);
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
            if (::chown(temp.c_str(), st.st_uid, st.st_gid) != 0) {
                // Not permitted for ordinary users; the file becomes theirs.
            }
        }
    } else {
        ::chmod(temp.c_str(), newFileMode >= 0 ? static_cast<mode_t>(newFileMode) : NewFileMode());
    }
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // Examples: "a/b.txt" gives "a", "/b.txt" gives "/", and "b.txt" gives ".".
    return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
}

// The rename is only durable once the folder's entry is on disk.
void SyncFolderOf(const std::string& path)
{
    // A folder that cannot be opened or flushed is ignored, since the rename has already taken
    // place.
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::string CSafeReplace::ResolveTarget(const std::string& path)
{
    // lstat looks at the link itself, so realpath runs only for a symbolic link. If realpath
    // fails, as for a dangling link, the native path is returned and the rename replaces the link
    // itself.
    const std::string native = CXFile::NativePath(path);
    struct stat st;
    if (::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(native.c_str(), nullptr)) {
            std::string r(real);
            std::free(real);
            return r;
        }
    }
    return native;
}

// The target is resolved once here; a link changed afterwards is not followed again.
CSafeReplace::CSafeReplace(const std::string& targetPath) : m_target(ResolveTarget(targetPath)) {}

CSafeReplace::CSafeReplace(CSafeReplace&& other) noexcept
    : m_target(std::move(other.m_target)), m_temp(std::move(other.m_temp)), m_fd(other.m_fd),
      m_newFileMode(other.m_newFileMode), m_finished(other.m_finished)
{
    other.m_fd = -1;
    other.m_temp.clear();
    other.m_finished = true;
}

CSafeReplace& CSafeReplace::operator=(CSafeReplace&& other) noexcept
{
    if (this != &other) {
        Discard();
        m_target = std::move(other.m_target);
        m_temp = std::move(other.m_temp);
        m_fd = other.m_fd;
        m_newFileMode = other.m_newFileMode;
        m_finished = other.m_finished;
        other.m_fd = -1;
        other.m_temp.clear();
        other.m_finished = true;
    }
    return *this;
}

CSafeReplace::~CSafeReplace()
{
    Discard();
}

bool CSafeReplace::Open()
{
    // Only a fresh object may open: a descriptor, a temporary name or the finished flag each mean
    // it has been used.
    if (m_fd >= 0 || !m_temp.empty() || m_finished) {
        // Not Fail(): that would discard the replacement under way.
        CXFile::SetLastError(m_target, "the replacement was already started");
        return false;
    }
    const size_t slash = m_target.find_last_of('/');
    // The template lives in the target's folder so the later rename stays on one file system; with
    // no slash it lands in the current directory, matching FolderOf's ".". mkostemp rewrites the
    // six X's in place, hence the writable NUL-terminated buffer.
    std::string name = (slash == std::string::npos ? std::string() : m_target.substr(0, slash + 1)) + "t1XXXXXX";
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        // errno is saved before Fail, whose calls may overwrite it.
        const int error = errno;
        m_finished = true;
        return Fail(std::string("cannot write beside it: ") + std::strerror(error));
    }
    m_fd = fd;
    m_temp.assign(pattern.data());
    return true;
}

bool CSafeReplace::Write(const char* data, size_t size)
{
    if (m_fd < 0)
        return Fail("the temporary file is not open");
    if (!CXFile::WriteAll(m_fd, data, size))
        return FailErrno(errno);
    return true;
}

bool CSafeReplace::Close()
{
    // Already closed: success only while a temporary file exists and the object is not finished,
    // so Commit can call Close again after the caller closed it.
    if (m_fd < 0)
        return !m_temp.empty() && !m_finished;
    // An fsync error takes precedence over a close error; the descriptor is forgotten either way,
    // so it is never closed twice.
    bool ok = ::fsync(m_fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(m_fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    m_fd = -1;
    return ok || FailErrno(error);
}

bool CSafeReplace::Commit(CXFile::Stamp* expected)
{
    if (m_temp.empty() || m_finished)
        return Fail("nothing was written to replace it with");
    if (!Close())
        return false;
    if (CXFile::IsReadOnlyFile(m_target))
        return Fail("the file is read-only");
    // Two saves of one file take turns: each holds a lock on the version it
    // replaces, and the second then finds a version other than its own.
    int lockFd = -1;
    if (expected != nullptr) {
        // O_NONBLOCK keeps the open from waiting on a special file; a missing target leaves lockFd
        // at -1, and then only the stamp comparison decides. flock blocks until a competing save
        // closes its lock descriptor, and EINTR simply retries.
        lockFd = ::open(m_target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (lockFd >= 0) {
            while (::flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
        const CXFile::Stamp now = CXFile::GetStamp(m_target);
        struct stat locked;
        // If another save renamed its file in while this one waited, the path now names a
        // different inode than the locked descriptor, and this save fails.
        const bool sameFile =
            lockFd < 0 || (::fstat(lockFd, &locked) == 0 && static_cast<uint64_t>(locked.st_ino) == now.inode &&
                           static_cast<uint64_t>(locked.st_dev) == now.device);
        if (!(now == *expected) || !sameFile) {
            if (lockFd >= 0)
                ::close(lockFd);
            return Fail("it was changed by another program since it was read");
        }
    }
    // The mode is copied right before the rename, so it reflects the target as it is now.
    TakeOverMode(m_target, m_temp, m_newFileMode);
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        if (lockFd >= 0)
            ::close(lockFd);
        return FailErrno(error);
    }
    // The lock is held until the rename and the new stamp are done, so a waiting save then finds a
    // different file at the path.
    SyncFolderOf(m_target);
    if (expected != nullptr)
        *expected = CXFile::GetStamp(m_target);
    if (lockFd >= 0)
        ::close(lockFd);
    Finished(true);
    return true;
}

bool CSafeReplace::CommitNew()
{
    if (m_temp.empty() || m_finished)
        return Fail("nothing was written to replace it with");
    if (!Close())
        return false;
    TakeOverMode(m_target, m_temp, m_newFileMode);
    // A hard link never replaces an existing name.
    if (::link(m_temp.c_str(), m_target.c_str()) == 0) {
        ::unlink(m_temp.c_str());
        SyncFolderOf(m_target);
        Finished(true);
        return true;
    }
    const int error = errno;
    if (error == EEXIST)
        return Fail("a file of that name already exists");
    // The file system has no hard links: the check and the rename are then
    // as close together as they can be.
    struct stat st;
    // lstat is used so that a dangling link also counts as an existing name.
    if (::lstat(m_target.c_str(), &st) == 0)
        return Fail("a file of that name already exists");
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
        return FailErrno(errno);
    SyncFolderOf(m_target);
    Finished(true);
    return true;
}

void CSafeReplace::Discard()
{
    // Calling Discard again is harmless; the temporary name is unlinked only while not finished,
    // because after a commit it has been renamed or already removed.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_finished && !m_temp.empty())
        ::unlink(m_temp.c_str());
    m_finished = true;
}

void CSafeReplace::Finished(bool committed)
{
    m_finished = true;
    // Saves killed part-way may have left their temporary files here; a
    // successful replacement sweeps them.
    if (committed)
        CXFile::RemoveStaleTempFiles(FolderOf(m_target) + "/");
}

bool CSafeReplace::Fail(const std::string& reason)
{
    Discard();
    CXFile::SetLastError(m_target, reason);
    return false;
}

bool CSafeReplace::FailErrno(int error)
{
    return Fail(std::strerror(error));
}
