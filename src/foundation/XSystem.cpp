/*
 * Starts child processes and locates the program's folder and its shipped data files. The
 * formatting Run packs its arguments into FormatArg records. FormatWords splits the format into
 * words and fills each conversion through FormatOne, and the word list is passed to Run(argv). Run
 * redirects output if asked, resets the child's signal state and spawns it with posix_spawnp. It
 * then either waits, calling the idle callback while polling, or records the pid in a shared list
 * that each later Run reaps under a mutex. FindDataFile tries the folders from DataFolders in
 * order and returns the first hit.
 */
#include "foundation/XSystem.h"

#include "foundation/Log.h"
#include "foundation/StringParser.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#ifndef TAVORA_INSTALL_DATADIR
#define TAVORA_INSTALL_DATADIR "/usr/local/share/tavora"
#endif

std::string CXSystem::GetLaunchFolder()
{
    char buf[PATH_MAX + 1];
    // readlink does not terminate the text, so its length n is used. For "/opt/t/bin/tavora" the
    // result is "/opt/t/bin/".
    ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0)
        return "./";
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::vector<std::string> CXSystem::DataFolders()
{
    // The override replaces the search, so tests and relocated installs
    // never pick up a stray copy beside the program.
    if (const char* dir = std::getenv("TAVORA_DATA_DIR"); dir && *dir) {
        std::string d = dir;
        // The trailing "/" lets folder + relativePath be joined directly.
        if (d.back() != '/')
            d += '/';
        return {d};
    }
    // Beside the program (the build folder), the folder above it, then
    // <prefix>/share/tavora/ of the prefix the program sits in (bin/ under
    // it), wherever that was installed, and last the configured prefix.
    const std::string launch = GetLaunchFolder();
    // For the launch folder "/opt/t/bin/" this gives "/opt/t/bin/", "/opt/t/bin/../" and
    // "/opt/t/bin/../share/tavora/".
    std::vector<std::string> folders = {launch, launch + "../", launch + "../share/tavora/"};
    const std::string configured = std::string(TAVORA_INSTALL_DATADIR) + "/";
    // The configured folder is added unless the same string is already in the list.
    if (std::find(folders.begin(), folders.end(), configured) == folders.end())
        folders.push_back(configured);
    return folders;
}

std::string CXSystem::FindDataFile(const std::string& relativePath)
{
    for (const std::string& folder : DataFolders()) {
        struct stat st;
        // Any existing entry counts, a directory included.
        if (stat((folder + relativePath).c_str(), &st) == 0)
            return folder + relativePath;
    }
    return std::string();
}

namespace {

// Children started without waiting; reaped on later runs so they do not
// linger as zombies.
std::mutex g_childrenLock;
std::vector<pid_t> g_children;

void ReapFinishedChildren()
{
    std::lock_guard<std::mutex> lock(g_childrenLock);
    std::erase_if(g_children, [](pid_t pid) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        // A child leaves the list once it has been reaped or is no longer a child of this process
        // (ECHILD). Running children stay listed.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

// One printf conversion applied to one argument; false when they do not fit.
bool FormatOne(const std::string& flags, char conv, const CXSystem::FormatArg& a, std::string& out)
{
    using K = CXSystem::FormatArg;
    std::string spec = "%" + flags;
    auto put = [&](auto value) {
        // Two passes: the first measures the length, the second writes into a buffer of exactly
        // that size plus the terminator.
        int n = std::snprintf(nullptr, 0, spec.c_str(), value);
        if (n < 0)
            return false;
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::snprintf(buf.data(), buf.size(), spec.c_str(), value);
        out.append(buf.data(), static_cast<size_t>(n));
        return true;
    };
    const bool integer = a.kind == K::Signed || a.kind == K::Unsigned;
    switch (conv) {
    case 'd':
    case 'i':
        if (!integer)
            return false;
        spec += "lld";
        // Every length is widened to long long, so any length modifier in the format makes no
        // difference.
        return put(a.kind == K::Signed ? a.i : static_cast<long long>(a.u));
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        if (!integer)
            return false;
        spec += "ll";
        spec += conv;
        // A signed value is reinterpreted as unsigned, so -1 with "%x" gives "ffffffffffffffff".
        return put(a.kind == K::Unsigned ? a.u : static_cast<unsigned long long>(a.i));
    case 'c':
        if (!integer)
            return false;
        spec += 'c';
        // 65 gives "A".
        return put(static_cast<int>(a.kind == K::Signed ? a.i : static_cast<long long>(a.u)));
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        // Integers are also accepted here and converted to double.
        if (a.kind != K::Double && !integer)
            return false;
        spec += conv;
        return put(a.kind == K::Double   ? a.d
                   : a.kind == K::Signed ? static_cast<double>(a.i)
                                         : static_cast<double>(a.u));
    case 's':
        if (a.kind != K::Text)
            return false;
        spec += 's';
        return put(a.s.c_str());
    case 'p':
        if (a.kind != K::Pointer)
            return false;
        spec += 'p';
        return put(a.p);
    default:
        return false;
    }
}

} // namespace

CXSystem::CXSystem(const std::string& outputFile, bool wait, int showState)
    : m_sOutputFile(outputFile), m_bWait(wait), m_iShowState(showState)
{
}

bool CXSystem::FormatWords(const char* format, const std::vector<FormatArg>& args, std::vector<std::string>& words)
{
    words.clear();
    if (!format)
        return false;
    size_t next = 0;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char* p = format; *p; ++p) {
        char c = *p;
        // Quotes toggle grouping and are dropped. They also start a word, so "" yields an empty
        // argument.
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
            continue;
        }
        if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c != '%') {
            word += c;
            continue;
        }
        // At the end of the format p[1] is the terminator, so a lone trailing "%" goes on to the
        // conversion parsing and fails there.
        if (p[1] == '%') {
            word += '%';
            ++p;
            continue;
        }
        // Flags, width and precision are kept; length modifiers are replaced
        // by the argument's own type.
        std::string flags;
        ++p;
        while (*p && std::strchr("-+ #0'", *p))
            flags += *p++;
        // A "*" width is not parsed and ends up as the conversion character, which FormatOne
        // rejects.
        while (*p >= '0' && *p <= '9')
            flags += *p++;
        if (*p == '.') {
            flags += *p++;
            while (*p >= '0' && *p <= '9')
                flags += *p++;
        }
        // Length modifiers are skipped, so "%5ld" becomes flags "5" with conversion 'd', formatted
        // as "%5lld".
        while (*p && std::strchr("hlLqjzt", *p))
            ++p;
        // A missing argument, a format ending after the flags, or a mismatched conversion fails
        // with no words returned.
        if (!*p || next >= args.size() || !FormatOne(flags, *p, args[next], word)) {
            words.clear();
            return false;
        }
        ++next;
    }
    if (inWord)
        words.push_back(word);
    // An unclosed quote, unused arguments, or a format with no words also fails.
    if (quoted || next != args.size() || words.empty()) {
        words.clear();
        return false;
    }
    return true;
}

bool CXSystem::Run(const std::vector<std::string>& argv)
{
    // Reaps earlier unwaited children before starting a new one.
    ReapFinishedChildren();
    m_pid = 0;
    m_iExitCode = -1;
    if (argv.empty() || argv[0].empty())
        return false;

    int fd = -1;
    if (!m_sOutputFile.empty()) {
        const std::string path = EqualsNoCase(m_sOutputFile, "nul") ? std::string("/dev/null") : m_sOutputFile;
        // With O_CLOEXEC only the dup2 copies reach the child. dup2 clears the flag on the new
        // descriptors.
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            CLog::Instance().Write("Error: cannot create output file %s: %s\n", path.c_str(), std::strerror(errno));
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fd, STDERR_FILENO);
    }
    // The child starts with default signal handling and nothing blocked,
    // whatever this process has set up for itself.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // SIGPIPE and SIGCHLD go back to default handling in the child, and its signal mask starts
    // empty.
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> cargv;
    cargv.reserve(argv.size() + 1);
    for (const auto& a : argv)
        cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawnp returns the error number itself, which is why err, not errno, is reported.
    int err = posix_spawnp(&pid, argv[0].c_str(), &actions, &attr, cargv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy is closed. The child keeps the copies on its stdout and stderr.
    if (fd >= 0)
        close(fd);
    if (err != 0) {
        CLog::Instance().Write("Error: cannot start %s: %s\n", argv[0].c_str(), std::strerror(err));
        return false;
    }
    m_pid = pid;

    // An unwaited child is listed for reaping, and its exit code stays -1.
    if (!m_bWait) {
        std::lock_guard<std::mutex> lock(g_childrenLock);
        g_children.push_back(pid);
        return true;
    }
    int status = 0;
    pid_t r;
    if (m_fnIdle) {
        // Polls about every millisecond and calls the idle callback between polls. EINTR is
        // retried.
        while ((r = waitpid(pid, &status, WNOHANG)) == 0 || (r < 0 && errno == EINTR)) {
            m_fnIdle();
            usleep(1000);
        }
    } else {
        while ((r = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
    }
    // A child ended by a signal, or a failed wait, leaves the exit code at -1.
    if (r == pid && WIFEXITED(status))
        m_iExitCode = WEXITSTATUS(status);
    return true;
}
