/*
 * Runs the program with standard output routed through OutputBuffer, a 64 KiB buffer that writes
 * straight to descriptor 1. When a write fails, it stores the errno in cli::OutputError, so the
 * reason for a full disk or a closed pipe is not lost. Standard error stays std::cerr.
 */
#include "cli/CliCommands.h"
#include "cli/CliSupport.h"

#include <cerrno>
#include <iostream>
#include <streambuf>
#include <unistd.h>

namespace {

// Standard output through a buffer of our own, so the reason a write failed
// (a full disk, a closed pipe) is kept for the message.
class OutputBuffer : public std::streambuf
{
public:
    OutputBuffer() { setp(m_buffer, m_buffer + sizeof m_buffer); }
    ~OutputBuffer() override { Drain(); }

protected:
    int_type overflow(int_type c) override
    {
        if (!Drain())
            return traits_type::eof();
        // On eof only a flush is wanted; otherwise the pending character goes into the buffer that
        // Drain just emptied.
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain()
    {
        const char* p = pbase();
        while (p < pptr()) {
            const ssize_t n = ::write(1, p, static_cast<size_t>(pptr() - p));
            // A write interrupted by a signal is retried from the same position.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // A write that returns 0 is recorded as EIO. The buffer is emptied even on
                // failure, so later output neither grows nor repeats the lost bytes.
                cli::OutputError() = n < 0 ? errno : EIO;
                setp(m_buffer, m_buffer + sizeof m_buffer);
                return false;
            }
            p += n;
        }
        setp(m_buffer, m_buffer + sizeof m_buffer);
        return true;
    }

    char m_buffer[1 << 16];
};

} // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    OutputBuffer buffer;
    std::ostream out(&buffer);
    std::vector<std::string> args(argv + 1, argv + argc);
    return cli::RunCli(args, out, std::cerr);
}
