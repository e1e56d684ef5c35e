#include "standin/routes.h"
#include "standin/standin_server.h"

void AddAjaxRoutes(StandinServer& server)
{
    httplib::Server& http = server.Http();
    // Answers method|Cookie|Content-Type|Accept|body, so a test can check each header the client
    // sent; an absent header leaves its field empty.
    const auto echo = [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.method + "|" + request.get_header_value("Cookie") + "|" +
                                 request.get_header_value("Content-Type") + "|" + request.get_header_value("Accept") +
                                 "|" + request.body,
                             "text/plain; charset=utf-8");
    };
    http.Get("/ajax/echo", echo);
    http.Post("/ajax/echo", echo);
    http.Get("/ajax/nul", [](const httplib::Request&, httplib::Response& response) {
        // The explicit length 12 keeps the NUL: "before" (6), the NUL (1), "after" (5).
        response.set_content(std::string("before\0after", 12), "text/plain");
    });
    // Sends for as long as the client takes it (up to 1 GiB, so that a client that never stops
    // cannot keep the server busy for ever).
    http.Get("/ajax/endless", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
            static const std::string chunk(64 * 1024, 'e');
            if (offset >= (std::size_t(1) << 30)) {
                sink.done();
                return true;
            }
            return sink.write(chunk.data(), chunk.size());
        });
    });
    http.Get("/ajax/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("no such page", "text/plain");
    });
}
