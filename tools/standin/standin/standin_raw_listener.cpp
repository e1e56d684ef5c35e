/*
 * Listens on a loopback TCP port and, in Recording mode only, serves one connection at a time on a
 * background thread. That thread reads each request until its head and its Content-Length body
 * have arrived, stores the head, answers a fixed 200 "ok" and closes the connection. In Silent
 * mode no thread runs, so connections the system completes wait unanswered in the backlog. The
 * stored heads are guarded by a mutex that both the serving thread and Heads() take.
 */
#include "standin/standin_raw_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <strings.h>

namespace {

// The number of completed connections the system may queue before any accept.
constexpr int kBacklog = 512;

// send may write only part of the buffer, so it loops on the rest. MSG_NOSIGNAL makes a closed
// peer return an error instead of raising SIGPIPE.
bool SendAll(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// The Content-Length of a request head; 0 when it has none.
std::size_t ContentLength(const std::string& head)
{
    // Starts at the first CR LF, so the request line is skipped and each header line is tested
    // just after its preceding CR LF. The +17 steps over those 2 bytes and the 15-byte name, and
    // strtoul skips the space. For example, "...\r\nContent-Length: 5" gives 5.
    for (std::size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
        if (strncasecmp(head.c_str() + at + 2, "Content-Length:", 15) == 0)
            return std::strtoul(head.c_str() + at + 17, nullptr, 10);
    }
    return 0;
}

} // namespace

StandinRawListener::StandinRawListener(Mode mode) : m_mode(mode) {}

StandinRawListener::~StandinRawListener()
{
    if (m_listener >= 0) {
        ::shutdown(m_listener, SHUT_RDWR); // ends a waiting accept()
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }
}

bool StandinRawListener::Start()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, kBacklog) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    m_port = ntohs(address.sin_port);
    if (m_mode == Mode::Recording)
        m_thread = std::thread([this] { Serve(); });
    return true;
}

std::vector<std::string> StandinRawListener::Heads() const
{
    std::lock_guard lock(m_mutex);
    return m_heads;
}

void StandinRawListener::Serve()
{
    for (;;) {
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return;
        std::string received;
        char buffer[4096];
        std::size_t headEnd = std::string::npos;
        while (headEnd == std::string::npos ||
               received.size() < headEnd + 4 + ContentLength(received.substr(0, headEnd + 2))) {
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            // On a peer close or error it stops early, and a head without its blank line is
            // dropped.
            if (n <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(n));
            headEnd = received.find("\r\n\r\n");
        }
        if (headEnd != std::string::npos) {
            {
                std::lock_guard lock(m_mutex);
                // The stored head ends with its last header's CR LF, without the blank line.
                m_heads.push_back(received.substr(0, headEnd + 2));
            }
            SendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
        }
        ::close(connection);
    }
}
