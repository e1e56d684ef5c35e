#pragma once
// The threads native requests run on, apart from Qt's global pool: at most kRequestThreads at a time,
// and at most kRequestsPerServer for one server (scheme, host and port), so that servers that never
// answer cannot hold up requests to the others. Requests beyond that wait their turn in order. Their
// replies share one budget of memory.
//
// Made and dropped on the GUI thread by the owner of the request machinery, which outlives every
// request it starts. Dropping it asks the running requests to stop (Stopping turns true), waits for
// them and drops, uncalled, the ones still waiting.

#include <QThreadPool>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "transfer/hv_reply_budget.h"

class HvRequestPool {
public:
    static constexpr int kRequestThreads = 16;
    static constexpr int kRequestsPerServer = 6;

    // `replyBytes`: what the requests' replies may hold together.
    explicit HvRequestPool(std::size_t replyBytes = kMaxAllReplyBytes);
    ~HvRequestPool();
    HvRequestPool(const HvRequestPool&) = delete;
    HvRequestPool& operator=(const HvRequestPool&) = delete;

    // Any thread: runs `work` on a thread of the pool in the turn of `server`.
    void Start(const std::string& server, std::function<void()> work);
    // Any thread: true once the pool is being dropped; a request then ends at once.
    bool Stopping() const { return m_stopping; }
    // Shared with the replies on their way to the GUI thread, which may outlive the pool.
    const std::shared_ptr<HvReplyBudget>& ReplyBudget() const { return m_replyBudget; }

private:
    struct Server {
        int running = 0;
        std::deque<std::function<void()>> waiting;
    };
    void Run(const std::string& server, std::function<void()> work); // pool thread

    std::atomic<bool> m_stopping = false;
    std::shared_ptr<HvReplyBudget> m_replyBudget;
    std::mutex m_mutex; // guards m_servers
    std::map<std::string, Server> m_servers;
    QThreadPool m_threads; // last: its threads end before the fields above go
};
