#pragma once

// The one application log. Any thread may write; lines never interleave.
// (A fuller implementation with the size limit and folder rules replaces
// this file's internals; callers only use Instance() and Write().)

#include <cstdarg>
#include <mutex>
#include <string>

class CLog
{
public:
    static CLog& Instance();

    // One time-stamped line; a line feed is added when the text has none.
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void WriteV(const char* format, va_list args);

    // The log file in use (empty when lines go to standard output).
    std::string GetPath() const;
    // Send lines to this file instead (tests); empty text restores the default.
    void SetPath(const std::string& path);

private:
    CLog();
    mutable std::mutex m_lock;
    std::string m_path;
};
