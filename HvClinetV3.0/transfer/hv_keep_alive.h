#pragma once
// Keep-alive requests of a long upload, run on a thread of their own. The upload's progress
// callback only asks for one (Trigger), so a keep-alive server that stalls never holds the upload
// up; a request ends by its time limit at the latest, and one still running when the object goes
// is told to stop and waited for.
//
// Threads: Trigger may be called from any thread (the upload's worker calls it). The object is
// made and destroyed by the operation that runs the upload and owns its one thread.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class HvKeepAlive {
public:
    // Performs one request; it polls `stop` (from libcurl's progress callback) and returns soon
    // after `stop` answers true, which happens at the time limit or when the object goes.
    using Request = std::function<void(const std::function<bool()>& stop)>;

    HvKeepAlive(Request request, std::chrono::milliseconds timeLimit);
    HvKeepAlive(const HvKeepAlive&) = delete;
    HvKeepAlive& operator=(const HvKeepAlive&) = delete;

    // Starts a request and returns at once. While one is still running (or about to), the call is
    // dropped: the session is being kept alive already.
    void Trigger();

private:
    void Run(std::stop_token token);

    Request m_request;
    std::chrono::milliseconds m_timeLimit;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    bool m_wanted = false; // a request was asked for and has not ended yet
    // Last: it starts after everything it uses, and its destruction (stop, then join) comes first.
    std::jthread m_thread;
};
