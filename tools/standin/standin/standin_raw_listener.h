#pragma once
// A server on loopback below HTTP, for what the stand-in's HTTP server cannot play or show.
//   Silent:    takes connections (the system completes them) and never reads or answers: a server
//              that never answers.
//   Recording: answers each request with 200 and the body "ok", closing the connection, and keeps
//              the request's head as it came over the wire.
// Serves on a thread of its own; made and dropped by a test. Dropping it closes every connection.

#include <mutex>
#include <string>
#include <thread>
#include <vector>

class StandinRawListener {
public:
    enum class Mode { Silent, Recording };

    explicit StandinRawListener(Mode mode);
    ~StandinRawListener();
    StandinRawListener(const StandinRawListener&) = delete;
    StandinRawListener& operator=(const StandinRawListener&) = delete;

    // Listens on 127.0.0.1 at a free port; false when it cannot.
    bool Start();
    int Port() const { return m_port; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // Recording: the head of each request so far (request line and header lines, each ending in
    // CR LF), in the order they arrived.
    std::vector<std::string> Heads() const;

private:
    void Serve();

    Mode m_mode;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_heads;
};
