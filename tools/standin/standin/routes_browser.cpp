#include "standin/routes.h"
#include "standin/standin_server.h"

#include <chrono>
#include <thread>

void AddBrowserRoutes(StandinServer& server)
{
    // Any resource under /browser/ui/ answers with a script that records that it came from the
    // network, so a test sees which of a page's resources the UI package served instead.
    server.Http().Get(R"(/browser/ui/.*)", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("(window.uiLoaded = window.uiLoaded || []).push(\"network:" + request.path + "\");",
                             "application/javascript");
    });

    // A browser download that takes a moment: N pattern bytes (StandinPattern) as an attachment, in
    // 64 KiB pieces about 20 ms apart, so that its progress window can be seen.
    server.Http().Get("/browser/download/slow.bin", [](const httplib::Request& request, httplib::Response& response) {
        const std::size_t size = request.has_param("size") ? std::stoul(request.get_param_value("size")) : 1 << 20;
        response.set_header("Content-Disposition", "attachment; filename=\"slow.bin\"");
        response.set_content_provider(size, "application/octet-stream",
                                      [size](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                          const std::size_t length = std::min<std::size_t>(64 * 1024, size - offset);
                                          return sink.write(StandinPattern(offset, length).data(), length);
                                      });
    });
}
