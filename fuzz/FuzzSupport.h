#pragma once

// Shared by the harnesses: a failed check prints both sides and aborts, so
// libFuzzer keeps the input; the log goes nowhere so that millions of runs
// do not write files.

#include "foundation/Log.h"
#include "foundation/StringParser.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] inline void FuzzFail(const char* what, const std::string& a, const std::string& b)
{
    std::fprintf(stderr, "fuzz check failed: %s\n  first:  [%s]\n  second: [%s]\n", what, a.c_str(), b.c_str());
    std::abort();
}

inline void FuzzQuietLog()
{
    static const bool once = [] {
        CLog::Instance().SetPath("/dev/null");
        return true;
    }();
    (void)once;
}

inline std::string FuzzText(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A record's WriteLine output without its line end (which must be there).
inline std::string FuzzBody(const std::string& written)
{
    if (written.size() < 2 || written.compare(written.size() - 2, 2, "\r\n") != 0)
        FuzzFail("written line does not end with CR LF", written, "");
    return written.substr(0, written.size() - 2);
}

// True when text, written as one field between the separators, is read back
// as that same field: no separator outside quotes or brackets, no quote or
// bracket left open, no leading blank, no line feed or NUL. Texts that fail
// this cannot be carried by a format without escaping, so a round trip is
// only checked for texts that pass.
inline bool FuzzCarried(const std::string& text, const char* separators)
{
    const char sep[2] = {separators[0], '\0'};
    CStringParser p(text + sep + "x");
    return p.Split(separators) == 2 && p.GetField(0) == text && p.GetField(1) == "x";
}

// Number of fields the line splits into at commas (255 at most).
inline int FuzzFieldCount(const std::string& line)
{
    CStringParser p(line);
    return p.Split(",");
}

// Text escaping shortens "http:" in any letter case to "\h", which reads
// back in lower case: the one change it makes to a text.
inline std::string LowerHttp(const std::string& s)
{
    std::string out = s;
    for (size_t i = 0; i + 5 <= out.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(out[i])) == 'h' &&
            std::tolower(static_cast<unsigned char>(out[i + 1])) == 't' &&
            std::tolower(static_cast<unsigned char>(out[i + 2])) == 't' &&
            std::tolower(static_cast<unsigned char>(out[i + 3])) == 'p' && out[i + 4] == ':') {
            out.replace(i, 5, "http:");
            i += 4;
        }
    }
    return out;
}
