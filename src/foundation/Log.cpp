#include "foundation/Log.h"

#include "foundation/SafeReplace.h"
#include "foundation/XSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder we may create files in: created when missing, then checked.
bool UsableFolder(const std::string& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec))
        return false;
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string WithSlash(std::string s)
{
    if (!s.empty() && s.back() != '/')
        s += '/';
    return s;
}

long long FileSize(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return -1;
    return static_cast<long long>(st.st_size);
}

} // namespace

CLog& CLog::Instance()
{
    // Deliberately never destroyed: a worker that outlives main may still log.
    static CLog* log = new CLog;
    return *log;
}

CLog::CLog() : m_path(DefaultPath()) {}

std::string CLog::ChooseFolder(const std::string& launchFolder)
{
    if (!launchFolder.empty()) {
        std::string beside = WithSlash(launchFolder) + "Log/";
        if (UsableFolder(beside))
            return beside;
    }
    std::string state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg)
        state = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        state = WithSlash(home) + ".local/state";
    if (state.empty())
        return std::string();
    std::string folder = WithSlash(state) + "tavora/Log/";
    return UsableFolder(folder) ? folder : std::string();
}

std::string CLog::DefaultPath()
{
    std::string folder = ChooseFolder(CXSystem::GetLaunchFolder());
    if (folder.empty())
        return std::string();
    char name[4096];
    std::snprintf(name, sizeof name, "%s%s.txt", folder.c_str(), "Log");
    return name;
}

std::string CLog::GetPath() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_path;
}

void CLog::SetPath(const std::string& path)
{
    std::string chosen = path.empty() ? DefaultPath() : path;
    std::lock_guard<std::mutex> lock(m_lock);
    m_path = chosen;
}

void CLog::SetLimits(long long maxSize, long long keptTail)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_maxSize = maxSize > 0 ? maxSize : kDefaultMaxSize;
    m_keptTail = keptTail > 0 ? keptTail : kDefaultKeptTail;
}

void CLog::Write(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteV(format, args);
    va_end(args);
}

std::string CLog::FormatLine(const char* format, va_list args)
{
    if (!format)
        format = "";
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    char line[kLineBuffer + 1];
    int prefix = std::snprintf(line, 64, "%02d/%02d/%04d %02d:%02d:%02d - ", tm.tm_mday, tm.tm_mon + 1,
                               tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    if (prefix < 0)
        prefix = 0;
    // The message gets what is left of the buffer after the prefix, the
    // terminating zero and as many bytes as the format text is long.
    long room = static_cast<long>(kLineBuffer) - 1 - prefix - static_cast<long>(std::strlen(format));
    int length = prefix;
    if (room > 0) {
        int n = std::vsnprintf(line + prefix, static_cast<size_t>(room) + 1, format, args);
        if (n > 0)
            length += n < room ? n : static_cast<int>(room);
    }
    std::string result(line, static_cast<size_t>(length));
    // A line that does not end with a line feed gets one, so the next entry
    // always starts on a line of its own.
    if (result.back() != '\n')
        result += '\n';
    return result;
}

void CLog::WriteV(const char* format, va_list args)
{
    // Held from building the line until the file is closed, so that lines
    // never interleave and the size check and cut are not raced.
    std::lock_guard<std::mutex> lock(m_lock);
    Append(FormatLine(format, args));
}

void CLog::Append(const std::string& line)
{
    bool cut = false;
    if (!m_path.empty() && FileSize(m_path) >= m_maxSize)
        cut = Cut();

    FILE* f = m_path.empty() ? nullptr : std::fopen(m_path.c_str(), "a");
    if (f) {
        bool ok = true;
        if (cut)
            ok = std::fputs(kTruncatedNotice, f) >= 0;
        ok = std::fputs(line.c_str(), f) >= 0 && ok;
        ok = std::fclose(f) == 0 && ok;
        if (ok)
            return;
        // A full disk: the line still reaches someone.
    }
    // Standard error, never standard output: a program's output is its data.
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

bool CLog::Cut()
{
    // The kept tail replaces the log as a whole: a crash leaves the old or
    // the new log.
    CSafeReplace replace(m_path);
    FILE* in = std::fopen(m_path.c_str(), "re");
    if (in == nullptr || !replace.Open()) {
        if (in != nullptr)
            std::fclose(in);
        return false;
    }
    bool ok = std::fseek(in, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(in) : -1;
    const long start = size - static_cast<long>(m_keptTail);
    ok = ok && size >= 0 && std::fseek(in, start > 0 ? start : 0, SEEK_SET) == 0;
    // The kept part starts after the first line feed: the broken line in
    // front of it is dropped.
    int c = 0;
    while (ok && (c = std::fgetc(in)) != EOF && c != '\n') {
    }
    char piece[2048];
    size_t n;
    while (ok && (n = std::fread(piece, 1, sizeof piece, in)) > 0)
        ok = replace.Write(piece, n);
    ok = ok && !std::ferror(in);
    std::fclose(in);
    return ok && replace.Commit();
}
