#include "standin/routes.h"
#include "standin/standin_server.h"

void AddBrowserRoutes(StandinServer& server)
{
    // Any resource under /browser/ui/ answers with a script that records that it came from the
    // network, so a test sees which of a page's resources the UI package served instead.
    server.Http().Get(R"(/browser/ui/.*)", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("(window.uiLoaded = window.uiLoaded || []).push(\"network:" + request.path + "\");",
                             "application/javascript");
    });
}
