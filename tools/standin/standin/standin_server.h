#pragma once
// The local platform stand-in: an HTTP server on loopback that serves the platform's pages and
// files, for the run command and for tests. Routes are grouped by feature (standin/routes_*.cpp);
// every request is recorded, before its answer goes out, so that tests can see what reached the
// server.

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct StandinRequest {
    std::string method;
    std::string path;
    std::string query;
    std::string cookie;
    std::string body;
    std::uint64_t arrival = 0; // requests are listed in the order they arrived
};

class StandinServer {
public:
    enum class Scheme { Http, Https };

    // `wwwRoot` holds the static pages; the default is the stand-in's own folder. Https serves with
    // a self-signed certificate made for this run (for 127.0.0.1 and localhost): browsers report a
    // certificate error that tests accept.
    explicit StandinServer(std::string wwwRoot = HV_STANDIN_WWW, Scheme scheme = Scheme::Http);
    ~StandinServer();
    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;

    // Listens on 127.0.0.1:`port` (0 = a free port) on a thread of its own; false when it cannot bind.
    // `address` may be another loopback address (127.0.0.2, ...) to play a host of its own.
    bool Start(int port = 0, const std::string& address = "127.0.0.1");
    void Stop();

    int Port() const { return m_port; }
    std::string Origin() const; // "http://127.0.0.1:<port>", with the scheme and address served
    // Https: the certificate (PEM) that a client trusts to reach this server; empty for http.
    const std::string& CertificatePem() const { return m_certificatePem; }

    std::vector<StandinRequest> Requests() const;
    // How many recorded requests had this path.
    size_t CountRequests(const std::string& path) const;
    void ClearRequests();

    httplib::Server& Http() { return *m_server; }

private:
    void Record(const httplib::Request& request);

    std::string m_certificatePem;
    std::unique_ptr<httplib::Server> m_server;
    Scheme m_scheme;
    std::string m_address;
    std::thread m_thread;
    std::atomic<bool> m_listenEnded{false};
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<StandinRequest> m_requests;
    std::atomic<std::uint64_t> m_arrivals{0};
};
