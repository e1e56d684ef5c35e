#include "standin/standin_server.h"

#include "standin/routes.h"
#include "standin/standin_tls.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {
// Arrival number of the request the current server thread is handling. Requests are recorded once
// their handler has run (the body is read by then), so two connections could record out of order;
// they are kept in the order they arrived instead.
thread_local std::uint64_t t_arrival = 0;
} // namespace

StandinServer::StandinServer(std::string wwwRoot, Scheme scheme)
    : m_server(scheme == Scheme::Https ? NewSelfSignedTlsServer(m_certificatePem)
                                       : std::make_unique<httplib::Server>()),
      m_scheme(scheme)
{
    m_server->set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
        t_arrival = ++m_arrivals;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Recorded before the first byte of the answer goes out: a client that has its answer finds its
    // request listed.
    m_server->set_post_routing_handler(
        [this](const httplib::Request& request, httplib::Response&) { Record(request); });
    AddPlatformRoutes(*this, wwwRoot);
    AddTransferRoutes(*this);
    AddAjaxRoutes(*this);
    AddBrowserRoutes(*this);
    AddTourRoutes(*this);
}

StandinServer::~StandinServer()
{
    Stop();
}

bool StandinServer::Start(int port, const std::string& address)
{
    m_address = address;
    if (port == 0)
        m_port = m_server->bind_to_any_port(address);
    else
        m_port = m_server->bind_to_port(address, port) ? port : -1;
    if (m_port <= 0)
        return false;
    m_listenEnded = false;
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        m_listenEnded = true;
    });
    // listen_after_bind returns at once when it cannot listen: never wait for a server that is not coming.
    while (!m_server->is_running() && !m_listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (m_server->is_running())
        return true;
    m_thread.join();
    m_port = -1;
    return false;
}

void StandinServer::Stop()
{
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}

std::string StandinServer::Origin() const
{
    return (m_scheme == Scheme::Https ? "https://" : "http://") + m_address + ":" + std::to_string(m_port);
}

void StandinServer::Record(const httplib::Request& request)
{
    std::string query;
    for (const auto& [key, value] : request.params)
        query += (query.empty() ? "" : "&") + key + "=" + value;
    StandinRequest recorded{request.method, request.path, query, request.get_header_value("Cookie"),
                            request.body,   t_arrival};
    std::lock_guard lock(m_mutex);
    const auto at =
        std::upper_bound(m_requests.begin(), m_requests.end(), recorded.arrival,
                         [](std::uint64_t arrival, const StandinRequest& r) { return arrival < r.arrival; });
    m_requests.insert(at, std::move(recorded));
}

std::vector<StandinRequest> StandinServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

size_t StandinServer::CountRequests(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    size_t n = 0;
    for (const StandinRequest& r : m_requests)
        n += r.path == path;
    return n;
}

void StandinServer::ClearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}
