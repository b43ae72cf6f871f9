#pragma once

// The one application log. Any thread may write; lines never interleave.
// The file is opened and closed for every line so that it is complete on
// disk even when the program ends abruptly; it is kept small by cutting it
// down to its last few kilobytes once it passes its size limit.

#include <cstdarg>
#include <mutex>
#include <string>

class CLog
{
public:
    static constexpr long long kDefaultMaxSize = 1048576;
    static constexpr long long kDefaultKeptTail = 5120;
    // The whole line (time stamp, message, line feed) fits in this many bytes.
    static constexpr int kLineBuffer = 4096;
    static constexpr const char* kTruncatedNotice =
        "\n\n*** FILE TRUNCATED - Previous lines recovered from END of original file ***\n";

    // Created on first use and never destroyed, so that threads still running
    // while the process exits can log safely.
    static CLog& Instance();

    // One time-stamped line; a line feed is added when the text does not end
    // with one.
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void WriteV(const char* format, va_list args);

    // The log file in use (empty when lines go to standard output).
    std::string GetPath() const;
    // Send lines to this file instead (tests); empty text restores the default.
    void SetPath(const std::string& path);

    // Size limit and kept tail; 0 or less restores the default (tests use
    // small values to exercise the cut quickly).
    void SetLimits(long long maxSize, long long keptTail);

    // The folder the log goes into for a program in launchFolder: "Log/"
    // there when it can be created and written, else
    // $XDG_STATE_HOME/tavora/Log/ ($HOME/.local/state when unset). The folder
    // is created; the result ends with "/", empty when neither is usable.
    static std::string ChooseFolder(const std::string& launchFolder);

    // Builds one line as Write does, without writing it (time stamp, message
    // cut to the line buffer, final line feed).
    static std::string FormatLine(const char* format, va_list args);

private:
    CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    static std::string DefaultPath();
    // Both run with m_lock held.
    void Append(const std::string& line);
    bool Cut();

    mutable std::mutex m_lock;
    std::string m_path;
    long long m_maxSize = kDefaultMaxSize;
    long long m_keptTail = kDefaultKeptTail;
};
