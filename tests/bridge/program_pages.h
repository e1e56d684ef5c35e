#pragma once
// What the program tests of the bridge share: pages served by a stand-in and the reports its pages
// send back to it.

#include <string>
#include <vector>

#include "standin/standin_server.h"

// Whether a page reported `query` (the stand-in lists a query's parameters by name) at /bridge/report.
inline bool Reported(const StandinServer& standin, const std::string& query)
{
    for (const StandinRequest& request : standin.Requests())
        if (request.path == "/bridge/report" && request.query == query)
            return true;
    return false;
}

// What a stand-in recorded at `path`, query by query.
inline std::vector<std::string> QueriesAt(const StandinServer& standin, const std::string& path)
{
    std::vector<std::string> queries;
    for (const StandinRequest& request : standin.Requests())
        if (request.path == path)
            queries.push_back(request.query);
    return queries;
}

inline void ServePage(StandinServer& standin, const std::string& path, const std::string& html)
{
    standin.Http().Get(path, [html](const httplib::Request&, httplib::Response& response) {
        response.set_content(html, "text/html; charset=utf-8");
    });
}
