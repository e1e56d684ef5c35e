/*
 * Pure decisions on navigation and window text, made by plain string comparisons of URLs and
 * titles.
 */
#include "browser/hv_navigation.h"

HvNavigationDecision DecideNavigation(bool isMainFrame, std::string_view committedUrl, std::string_view requestUrl,
                                      bool isReload)
{
    if (!isMainFrame || committedUrl == "about:blank")
        return {};
    if (isReload && requestUrl == committedUrl)
        return {};
    // A request for the committed URL that is not a reload is blocked, but gohome is not called.
    if (requestUrl.starts_with("http"))
        return {false, requestUrl != committedUrl};
    return {};
}

std::string WindowTextForTitle(std::string_view title)
{
    if (title.find("http://") != std::string_view::npos || title.find("https://") != std::string_view::npos)
        return "  ";
    return std::string(title);
}
