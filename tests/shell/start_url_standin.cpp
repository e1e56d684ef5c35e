#include "start_url_standin.h"

#include <QUrl>

#include "common/hv_build_settings.h"
#include "standin/standin_server.h"

std::optional<std::string> StartOnStartUrlPort(StandinServer& standin)
{
    const QUrl startUrl(HvBuildSettings::kStartUrl);
    if (startUrl.host() != "127.0.0.1" || startUrl.path() != "/kestrova/navigation_top.html")
        return std::string("the start URL setting names no local stand-in: ") + HvBuildSettings::kStartUrl;
    if (!standin.Start(startUrl.port(80)))
        return "port " + std::to_string(startUrl.port(80)) + " of the start URL is busy (a stand-in of the run command?)";
    return std::nullopt;
}
