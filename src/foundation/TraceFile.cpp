/*
 * Formats printf-style text into a fixed buffer and sends it through the virtual Write. The base
 * Write discards the text and returns 0; CTraceFile writes to standard output.
 */
#include "foundation/TraceFile.h"

#include <cstdarg>
#include <cstdio>

namespace {
std::string FormatPrint(const char* format, va_list args)
{
    char buf[CBaseFile::kPrintBuffer];
    int n = std::vsnprintf(buf, sizeof buf, format ? format : "", args);
    if (n < 0)
        return std::string();
    // vsnprintf returns the length the whole text would have; past the buffer only the 511 stored
    // characters are kept.
    return std::string(buf, n < CBaseFile::kPrintBuffer ? static_cast<size_t>(n) : sizeof buf - 1);
}
} // namespace

int CBaseFile::PutChar(char c)
{
    return Write(std::string(1, c));
}

int CBaseFile::Write(const std::string& text)
{
    (void)text;
    return 0;
}

int CBaseFile::PrintLevel(int level, const char* format, ...)
{
    // Nothing is formatted when the level is above the threshold.
    if (level > m_iLevel)
        return 0;
    va_list args;
    va_start(args, format);
    std::string text = FormatPrint(format, args);
    va_end(args);
    return Write(text);
}

int CBaseFile::Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatPrint(format, args);
    va_end(args);
    return Write(text);
}

std::string CBaseFile::ColumnFiller(size_t firstPartLength)
{
    if (firstPartLength + 2 > static_cast<size_t>(kColumnWidth))
        return " ";
    // A first part of 10 characters gets 20 dots: 10 + 1 + 20 + 1 = 32, so the value starts at
    // column 33. At 30 characters only two blanks are left.
    size_t dots = static_cast<size_t>(kColumnWidth) - firstPartLength - 2;
    return " " + std::string(dots, '.') + " ";
}

int CBaseFile::PrintColumns(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatPrint(format, args);
    va_end(args);
    // Only the first tab is replaced.
    size_t tab = text.find('\t');
    if (tab == std::string::npos)
        return Write(text);
    int written = Write(text.substr(0, tab));
    written += Write(ColumnFiller(tab));
    written += Write(text.substr(tab + 1));
    return written;
}

int CTraceFile::Write(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    return static_cast<int>(text.size());
}
