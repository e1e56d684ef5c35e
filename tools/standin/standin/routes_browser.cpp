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
    // 64 KiB pieces about 20 ms apart, so that its progress window can be seen. `name` is the file name
    // the answer suggests (as given, quoted), `cut=M` breaks the connection off after M bytes of the
    // N announced, `chunked=1` announces no length.
    server.Http().Get("/browser/download/slow.bin", [](const httplib::Request& request, httplib::Response& response) {
        const std::size_t size = request.has_param("size") ? std::stoul(request.get_param_value("size")) : 1 << 20;
        const std::size_t cut = request.has_param("cut") ? std::stoul(request.get_param_value("cut")) : size;
        const std::string name = request.has_param("name") ? request.get_param_value("name") : "slow.bin";
        response.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
        const auto piece = [size, cut](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= cut)
                return false; // httplib closes the connection
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const std::size_t length = std::min<std::size_t>({64 * 1024, size - offset, cut - offset});
            return sink.write(StandinPattern(offset, length).data(), length);
        };
        if (request.get_param_value("chunked") == "1") {
            response.set_chunked_content_provider("application/octet-stream",
                                                  [size, piece](std::size_t offset, httplib::DataSink& sink) {
                                                      if (offset < size)
                                                          return piece(offset, sink);
                                                      sink.done();
                                                      return true;
                                                  });
            return;
        }
        response.set_content_provider(
            size, "application/octet-stream",
            [piece](std::size_t offset, std::size_t, httplib::DataSink& sink) { return piece(offset, sink); });
    });
}
