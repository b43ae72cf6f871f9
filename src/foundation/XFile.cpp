/*
 * Reads and rewrites text files line by line through virtual hooks, and supplies file-system
 * helpers. Read opens only a regular file, calls BeginRead, passes each line to ProcessLine
 * without its line end and in UTF-8, then calls EndRead. Rewrite reads the existing file while
 * CSafeReplace writes its replacement, hands pieces to FilterLine and commits only when every
 * piece succeeded. Failures leave a reason in a per-thread last-error text.
 */
#include "foundation/XFile.h"

#include "foundation/SafeReplace.h"
#include "foundation/TextCodec.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The read size of Read and ByteSource; the first block Read fills also decides how its lines end.
constexpr size_t kReadBlock = 256 * 1024;
constexpr size_t kCopyBlock = 65536;
// A line longer than this reaches FilterLine in several pieces, and only the last of them ends
// with a line feed.
constexpr size_t kRewritePiece = 255;

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int OpenForReading(const std::string& path)
{
    return CXFile::OpenRegularFile(path);
}

ssize_t ReadSome(int fd, char* buf, size_t size)
{
    ssize_t n;
    // Interrupted reads are retried; 0 means end of file, and a negative result leaves errno set.
    do {
        n = ::read(fd, buf, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

// A folder level: fine when it is a folder, made when missing.
bool EnsureFolder(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (::mkdir(path.c_str(), 0777) == 0)
        return true;
    // EEXIST means another process made the entry meanwhile; that is fine only when the entry is a
    // folder.
    return errno == EEXIST && IsDirectory(path);
}

// Buffered byte source for Rewrite, which looks one byte ahead for CR LF.
class ByteSource
{
public:
    explicit ByteSource(int fd) : m_fd(fd), m_buf(kReadBlock) {}
    // Next byte, -1 at the end, -2 on a read error.
    int Get()
    {
        int c = Peek();
        if (c >= 0)
            ++m_pos;
        return c;
    }
    int Peek()
    {
        // Refills only once the buffer is drained, so a Peek right after a CR at the buffer's end
        // reads the next block and still sees a following LF.
        if (m_pos == m_len) {
            if (m_eof)
                return -1;
            ssize_t n = ReadSome(m_fd, m_buf.data(), m_buf.size());
            if (n < 0)
                return -2;
            if (n == 0) {
                m_eof = true;
                return -1;
            }
            m_pos = 0;
            m_len = static_cast<size_t>(n);
        }
        return static_cast<unsigned char>(m_buf[m_pos]);
    }

private:
    int m_fd;
    std::vector<char> m_buf;
    size_t m_pos = 0;
    size_t m_len = 0;
    bool m_eof = false;
};

thread_local std::string t_lastError;

} // namespace

// --- why the last file operation failed ---

const std::string& CXFile::LastError()
{
    return t_lastError;
}

void CXFile::SetLastError(const std::string& path, const std::string& reason)
{
    t_lastError = "'" + path + "': " + reason;
}

void CXFile::SetLastErrorFromErrno(const std::string& path, int error)
{
    SetLastError(path, std::strerror(error));
}

void CXFile::ClearLastError()
{
    t_lastError.clear();
}

int CXFile::OpenRegularFile(const std::string& path)
{
    const std::string native = NativePath(path);
    int fd;
    // Non-blocking, so that a pipe named as a file cannot hold the open.
    do {
        fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        SetLastErrorFromErrno(native, errno);
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        SetLastErrorFromErrno(native, errno);
        ::close(fd);
        return -1;
    }
    // Tested on the open descriptor, so the type checked is that of what was actually opened, even
    // if the path changed meanwhile.
    if (!S_ISREG(st.st_mode)) {
        SetLastError(native, S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file");
        ::close(fd);
        return -1;
    }
    // Once the file is known to be regular the non-blocking flag is cleared, so later reads wait
    // for data as usual. The caller owns and closes the descriptor.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

CXFile::Stamp CXFile::GetStamp(const std::string& path)
{
    Stamp stamp;
    struct stat st;
    if (path.empty() || ::stat(NativePath(path).c_str(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<int64_t>(st.st_size);
    stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

bool CXFile::IsReadOnlyFile(const std::string& path)
{
    const std::string native = NativePath(path);
    struct stat st;
    if (path.empty() || ::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // The superuser may write anything; a file without any write bit was
    // still meant to stay as it is.
    if (::geteuid() == 0)
        return (st.st_mode & 0222) == 0;
    // For other users a file is read-only only when access refuses writing for a permission or
    // read-only-system reason; any other error answers false.
    return ::access(native.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}

// Default hook: accepts every line. A false answer ends Read, which then returns false; only
// accepted lines are counted.
bool CXFile::ProcessLine(const std::string& line)
{
    (void)line;
    return true;
}

// Default hook: keeps the piece. An override may change it in place; false ends Rewrite without a
// commit.
bool CXFile::FilterLine(std::string& piece)
{
    (void)piece;
    return true;
}

bool CXFile::BeginRead(const std::string& path)
{
    (void)path;
    return true;
}

bool CXFile::EndRead()
{
    return true;
}

bool CXFile::Read(const std::string& path)
{
    m_sPath = path;
    m_nLineCount = 0;
    int fd = OpenForReading(NativePath(path));
    if (fd < 0)
        return false;
    if (!BeginRead(path)) {
        ::close(fd);
        return false;
    }

    bool result = true;
    std::vector<char> buf(kReadBlock);
    std::string line;
    bool first = true;
    // Drops one trailing CR, so CR LF lines arrive without it. The line is cleared whether or not
    // it was accepted.
    auto deliver = [this, &line, &first]() {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A byte order mark is no part of the first line's text.
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        first = false;
        // Same as ToUtf8, without copying the usual (valid) line.
        bool accepted = IsValidUtf8(line) ? ProcessLine(line) : ProcessLine(Cp1252ToUtf8(line));
        if (accepted)
            ++m_nLineCount;
        line.clear();
        return accepted;
    };

    // Lines end with LF (or CR LF), except in a file whose first block has
    // CRs and no LF at all: such (old Mac) files end every line with CR.
    char lineEnd = 0;
    bool stopped = false;
    while (!stopped) {
        ssize_t n = ReadSome(fd, buf.data(), buf.size());
        if (n < 0) {
            SetLastErrorFromErrno(NativePath(path), errno);
            result = false;
            break;
        }
        if (n == 0) {
            // A last line without a line end is still delivered; a file that ends with one gives
            // no extra empty line.
            if (!line.empty() && !deliver())
                result = false;
            break;
        }
        const char* p = buf.data();
        const char* end = p + n;
        // Decided once, on the first block with data; later blocks keep that choice.
        if (lineEnd == 0) {
            // A CR that ends the block may be the first half of a CR LF.
            const bool anyLf = std::memchr(p, '\n', static_cast<size_t>(n)) != nullptr;
            // "a\rb\r" has no LF and has a CR before its last byte, so it is read with CR line
            // ends. "a\r" alone has no inner CR and is read with LF.
            const bool innerCr = n > 1 && std::memchr(p, '\r', static_cast<size_t>(n - 1)) != nullptr;
            lineEnd = !anyLf && innerCr ? '\r' : '\n';
        }
        const char sep = lineEnd == '\r' ? '\r' : '\n';
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, sep, static_cast<size_t>(end - p)));
            if (nl == nullptr) {
                // With no line end left in the block, the rest is kept and the next block
                // continues the same line.
                line.append(p, end);
                break;
            }
            line.append(p, nl);
            p = nl + 1;
            if (!deliver()) {
                result = false;
                stopped = true;
                break;
            }
        }
    }
    ::close(fd);
    // Also called after a read error or after ProcessLine stopped the read; its result does not
    // change Read's.
    EndRead();
    return result;
}

bool CXFile::Rewrite(const std::string& path)
{
    m_sPath = path;
    m_nLineCount = 0;
    // The replacement is opened first; the input is then read from its target path, the existing
    // file.
    CSafeReplace replace(path);
    const std::string& target = replace.TargetPath();
    if (!replace.Open())
        return false;
    int in = OpenForReading(target);
    if (in < 0)
        return false;

    bool result = true;
    ByteSource src(in);
    std::string piece;
    std::string written;
    while (result) {
        piece.clear();
        bool crlf = false;
        int c = 0;
        // A piece ends after a line feed, at 255 bytes, at end of file or on a read error.
        while (piece.size() < kRewritePiece) {
            c = src.Get();
            if (c < 0)
                break;
            // CR LF is folded into one line feed, so FilterLine sees only line feeds; a lone CR
            // stays as a byte of the piece.
            if (c == '\r' && src.Peek() == '\n') {
                src.Get();
                c = '\n';
                crlf = true;
            }
            piece += static_cast<char>(c);
            if (c == '\n')
                break;
        }
        // A read error abandons the rewrite; at end of file a partial piece is still filtered and
        // written.
        if (c == -2) {
            result = false;
            break;
        }
        if (piece.empty())
            break;
        if (!FilterLine(piece)) {
            result = false;
            break;
        }
        // A line break goes back as the file had it.
        const std::string* data = &piece;
        // Every line feed of the filtered piece gets a CR again, including one that FilterLine
        // added: "ab\r\n" is read as "ab\n" and written as "ab\r\n".
        if (crlf) {
            written.clear();
            for (char ch : piece) {
                if (ch == '\n')
                    written += '\r';
                written += ch;
            }
            data = &written;
        }
        if (!replace.Write(data->data(), data->size())) {
            result = false;
            break;
        }
        ++m_nLineCount;
    }
    ::close(in);
    // Commit is called only when every piece was read, filtered and written.
    return result && replace.Commit();
}

// --- file-system routines ---

std::string CXFile::NativePath(const std::string& path)
{
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

bool CXFile::FileExists(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat st;
    // Any kind of entry counts, a folder too; stat follows symbolic links.
    return ::stat(NativePath(path).c_str(), &st) == 0;
}

bool CXFile::CreateFolderPath(const std::string& path)
{
    const std::string p = NativePath(path);
    if (FileExists(p))
        return true;

    size_t slash = p.find_last_of('/');
    if (slash == std::string::npos)
        return true; // a bare name lies in the current folder
    // Only the folders above the last separator are made. "out/a/b/f.txt" makes out, out/a and
    // out/a/b, and "out/x/" makes out and out/x.
    std::string folder = p.substr(0, slash + 1);
    folder.pop_back(); // the one trailing separator
    if (folder.empty())
        return true; // the root

    size_t from = 1; // a separator at the very start names the root
    if (folder.size() > 2 && folder[0] == '/' && folder[1] == '/') {
        // A network path: the server is never created.
        size_t serverEnd = folder.find('/', 2);
        if (serverEnd == std::string::npos)
            return false;
        // For "//srv/share/dir" the first folder ensured is "//srv/share"; "//srv" alone has no
        // share and fails.
        from = serverEnd + 1;
    }
    for (size_t i = from; i < folder.size(); ++i) {
        // Doubled separators are skipped, so "a//b" ensures "a" once and not also "a/".
        if (folder[i] != '/' || folder[i - 1] == '/')
            continue;
        if (!EnsureFolder(folder.substr(0, i)))
            return false;
    }
    return EnsureFolder(folder);
}

uint32_t CXFile::GetAttributes(const std::string& path)
{
    struct stat st;
    if (path.empty() || ::stat(NativePath(path).c_str(), &st) != 0)
        return 0;
    return static_cast<uint32_t>(st.st_mode);
}

bool CXFile::CopyFileTo(const std::string& destination, const std::string& source, bool overwrite)
{
    std::string dest = NativePath(destination);
    if (dest.size() > 1 && dest.back() == '/')
        dest.pop_back();
    const std::string src = NativePath(source);

    int in = OpenForReading(src);
    if (in < 0)
        return false;

    std::string target = dest;
    // A folder destination keeps the source's name: "backup" and "data/a.txt" give "backup/a.txt".
    if (IsDirectory(dest)) {
        size_t slash = src.find_last_of('/');
        target = dest + "/" + (slash == std::string::npos ? src : src.substr(slash + 1));
    }
    // Fails early when the target exists; CommitNew below covers a target that appears during the
    // copy.
    if (!overwrite && FileExists(target)) {
        ::close(in);
        return false;
    }
    CSafeReplace replace(target);
    if (!replace.Open()) {
        ::close(in);
        return false;
    }
    bool ok = true;
    std::vector<char> buf(kCopyBlock);
    // Copies in 64 KiB blocks; a read or write error abandons the replacement before any commit.
    while (true) {
        ssize_t n = ReadSome(in, buf.data(), buf.size());
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!replace.Write(buf.data(), static_cast<size_t>(n))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    if (!ok)
        return false;
    // Without overwrite, a target that appeared meanwhile must survive.
    return overwrite ? replace.Commit() : replace.CommitNew();
}

int CXFile::CopyFiles(const std::string& destinationFolder, const std::string& sourcePattern, bool overwrite)
{
    const std::string pattern = NativePath(sourcePattern);
    size_t slash = pattern.find_last_of('/');
    std::string prefix = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
    // A bare pattern searches the current folder, and "/x" searches the root; prefix rebuilds each
    // source path as the pattern named it.
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : pattern.substr(0, slash));
    std::string namePattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    if (namePattern == "*.*")
        namePattern = "*"; // also the names without a dot

    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (struct dirent* e = ::readdir(dir)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            // Without flags, fnmatch lets "*" also match names that begin with a dot.
            if (::fnmatch(namePattern.c_str(), e->d_name, 0) == 0)
                names.emplace_back(e->d_name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());

    int copied = 0;
    for (const std::string& name : names) {
        const std::string src = prefix + name;
        struct stat st;
        // Folders are skipped, and so is anything that is not a plain file
        // (a pipe would block the copy).
        if (::stat(src.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (CopyFileTo(destinationFolder, src, overwrite))
            ++copied;
    }
    return copied;
}

// --- safe replacement ---

int CXFile::RemoveStaleTempFiles(const std::string& folder)
{
    // Texts a stale temporary file may begin with; a file other than a journal is removed only
    // when its first bytes match one of them.
    static const char* const kHeads[] = {"$Format=", "# Tavora settings", "SQLite format 3"};
    static const char kJournal[] = "-journal";
    const std::string path = folder.empty() ? std::string(".") : NativePath(folder);
    int dfd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return 0;
    DIR* dir = ::fdopendir(dfd);
    if (dir == nullptr) {
        ::close(dfd);
        return 0;
    }
    const time_t limit = ::time(nullptr) - kStaleTempSeconds;
    int removed = 0;
    std::vector<std::string> journals;
    while (const dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        const size_t length = std::strlen(name);
        // Names are "t1" and six letters or digits, 8 characters in all, or those 8 followed by
        // "-journal", 16 in all.
        const bool journal = length == 8 + sizeof kJournal - 1 && std::strcmp(name + 8, kJournal) == 0;
        if ((length != 8 && !journal) || name[0] != 't' || name[1] != '1')
            continue;
        bool pattern = true;
        for (int i = 2; i < 8; ++i)
            pattern = pattern && std::isalnum(static_cast<unsigned char>(name[i])) != 0;
        if (!pattern)
            continue;
        // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps a pipe from holding the open.
        int fd = ::openat(dfd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        // Only a regular file owned by the effective user and last modified before the limit is a
        // candidate.
        bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                    st.st_mtime < limit;
        if (ours && journal) {
            // Decided below, once the databases are gone.
            journals.emplace_back(name);
            ours = false;
        } else if (ours) {
            char head[32];
            const ssize_t n = ReadSome(fd, head, sizeof head);
            ours = false;
            for (const char* known : kHeads) {
                // Compares at most the bytes read, so a file shorter than a head matches on the
                // bytes it has; an empty file also matches.
                const size_t len = std::min(static_cast<size_t>(n < 0 ? 0 : n), std::strlen(known));
                ours = ours || (n >= 0 && std::memcmp(head, known, len) == 0);
            }
        }
        ::close(fd);
        if (ours && ::unlinkat(dfd, name, 0) == 0)
            ++removed;
    }
    // A journal without its database can never be rolled back into it.
    for (const std::string& name : journals) {
        struct stat st;
        // Removed only when the base name is confirmed absent (ENOENT); any other fstatat error
        // keeps the journal.
        if (::fstatat(dfd, name.substr(0, 8).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT &&
            ::unlinkat(dfd, name.c_str(), 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool CXFile::WriteAll(int fd, const char* data, size_t size)
{
    // Writes until all bytes are out: a partial write continues where it stopped and EINTR
    // retries. Any other error returns false with errno set, and zero bytes succeed at once.
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
