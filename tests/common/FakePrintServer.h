/*
 * Runs a fake print server on the loopback for tests of code that must cope with one that hangs,
 * answers "not found" or refuses. The constructor binds a socket to a port the kernel picks, reads
 * that port back and only then starts a thread running Serve; if any step fails, Port() stays 0
 * and no thread runs. Serve polls the listener in short slices so the destructor's stop flag can
 * end it, and each accepted connection is either held open unanswered or read, answered and
 * closed. The destructor stops and joins the thread before closing the held connections and the
 * listener. ClosedPort gives a port that refuses connections.
 */
#pragma once

// Print servers on the loopback for tests of what waits on one.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// A print server on the loopback that never replies, answers every request
// with "not found" (as a server without a default printer does), or refuses
// every request.
class FakePrintServer
{
public:
    enum class Mode { Silent, Answers, Forbids };

    explicit FakePrintServer(Mode mode)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // Port 0 in the address lets the kernel choose, and getsockname reads the choice back; on
        // any failure the object stays without a thread and the destructor still closes m_listen
        // if it was opened.
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(m_listen, 8) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        // The thread captures this, so the object must stay where it is; copying is deleted for
        // that reason.
        m_thread = std::thread([this, mode] { Serve(mode); });
    }
    ~FakePrintServer()
    {
        // Serve sees the flag within one 50 ms poll, but a connection being answered can first
        // hold the join for up to 2 s of waiting for the head.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        // Silent connections end only here, so a client waiting on one sees it close only when the
        // server goes.
        for (int fd : m_open)
            ::close(fd);
        if (m_listen >= 0)
            ::close(m_listen);
    }
    FakePrintServer(const FakePrintServer&) = delete;
    FakePrintServer& operator=(const FakePrintServer&) = delete;

    int Port() const { return m_port; }

private:
    void Serve(Mode mode)
    {
        while (!m_stop) {
            pollfd p {m_listen, POLLIN, 0};
            // Timeouts and errors both just loop back to check m_stop.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            if (mode == Mode::Silent) {
                // The client's connect succeeds but it never gets a byte back, which is what a
                // timeout test needs.
                m_open.push_back(fd);  // taken, never answered
                continue;
            }
            Answer(fd, mode);
            ::close(fd);
        }
    }

    // Reads the request's head and whatever body follows, then replies.
    static void Answer(int fd, Mode mode)
    {
        std::string in;
        char buf[4096];
        // Reads until the blank line ending the HTTP head; if nothing comes for 2 s or the peer
        // closes, it returns with no reply and Serve closes the socket.
        while (in.find("\r\n\r\n") == std::string::npos) {
            pollfd p {fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0)
                return;
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0)
                return;
            in.append(buf, static_cast<size_t>(n));
        }
        // A client that sent Expect: 100-continue may hold its body back until it gets this
        // interim reply.
        if (in.find("100-continue") != std::string::npos)
            Send(fd, "HTTP/1.1 100 Continue\r\n\r\n");
        // Content-Length is not parsed, so the body is drained until 200 ms pass with no data or
        // the peer closes, and the reply comes at least 200 ms after the last byte.
        for (;;) {
            pollfd p {fd, POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0 || ::read(fd, buf, sizeof buf) <= 0)
                break;
        }
        if (mode == Mode::Forbids) {
            Send(fd, "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        // IPP 2.0, client-error-not-found, request 1, the two attributes
        // every response starts with, end of attributes.
        std::string ipp("\x02\x00\x04\x06\x00\x00\x00\x01\x01", 9);
        // Each attribute is a tag byte, the name's length as two bytes high byte first, the name,
        // then the value's length and value the same way; "attributes-charset" is 18 bytes, so its
        // length bytes are 0x00 0x12.
        auto attribute = [&ipp](char tag, const std::string& name, const std::string& value) {
            ipp += tag;
            ipp += static_cast<char>(name.size() >> 8);
            ipp += static_cast<char>(name.size() & 0xff);
            ipp += name;
            ipp += static_cast<char>(value.size() >> 8);
            ipp += static_cast<char>(value.size() & 0xff);
            ipp += value;
        };
        attribute('\x47', "attributes-charset", "utf-8");
        attribute('\x48', "attributes-natural-language", "en");
        ipp += '\x03';
        Send(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " + std::to_string(ipp.size()) +
                     "\r\nConnection: close\r\n\r\n" + ipp);
    }

    static void Send(int fd, const std::string& text)
    {
        size_t done = 0;
        while (done < text.size()) {
            // MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE in the test process;
            // short sends are continued, and an error drops the rest silently.
            const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            done += static_cast<size_t>(n);
        }
    }

    int m_listen = -1;
    int m_port = 0;
    // Written by the destructor's thread and read by the server thread.
    std::atomic<bool> m_stop {false};
    // Only the server thread adds to it while running; the destructor reads it after the join.
    std::vector<int> m_open;
    std::thread m_thread;
};

// A loopback port nothing listens on.
inline int ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    // The port is one the kernel just handed out; after the close nothing listens there, so
    // connections are refused unless something else takes it meanwhile. Returns 0 when the socket
    // or bind fails.
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

