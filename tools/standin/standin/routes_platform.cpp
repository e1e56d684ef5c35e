/*
 * Serves the files under wwwRoot at the site root and answers the client's version request with a
 * description whose links point back at this server's own origin.
 */
#include "standin/routes.h"
#include "standin/standin_server.h"

void AddPlatformRoutes(StandinServer& server, const std::string& wwwRoot)
{
    httplib::Server& http = server.Http();
    http.set_mount_point("/", wwwRoot);
    http.set_file_extension_and_mimetype_mapping("html", "text/html; charset=utf-8");

    // The update description the client compares its version against.
    http.Get("/pelvane/client.version", [&server](const httplib::Request&, httplib::Response& response) {
        // Read on each request; the handler keeps a reference to `server`, so the server must
        // outlive its routes.
        const std::string origin = server.Origin();
        response.set_content(R"({"pkm-pc-client-v3-x86":{"version":"6.4","url":")" + origin +
                                 R"(/pelvane/VireroPelvane","checkcode":"","mainurl":")" + origin +
                                 R"(/kestrova/navigation_top.html"}})",
                             "application/json");
    });
}
