#include "foundation/Log.h"

#include <cstdio>
#include <ctime>
#include <string>

CLog& CLog::Instance()
{
    static CLog log;
    return log;
}

CLog::CLog() = default;

std::string CLog::GetPath() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_path;
}

void CLog::SetPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_path = path;
}

void CLog::Write(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteV(format, args);
    va_end(args);
}

void CLog::WriteV(const char* format, va_list args)
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%02d/%02d/%04d %02d:%02d:%02d - ", tm.tm_mday, tm.tm_mon + 1,
                  tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    char body[4096];
    std::vsnprintf(body, sizeof body, format, args);
    std::string line = std::string(prefix) + body;
    if (line.find('\n') == std::string::npos)
        line += '\n';
    FILE* f = m_path.empty() ? nullptr : std::fopen(m_path.c_str(), "a");
    if (f) {
        std::fputs(line.c_str(), f);
        std::fclose(f);
    } else {
        std::fputs(line.c_str(), stdout);
    }
}
