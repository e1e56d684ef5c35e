#pragma once
// What the browser may navigate to, and what a page title becomes as window text. Pure functions of
// their inputs, called from the browser client on the GUI thread.

#include <string>
#include <string_view>

struct HvNavigationDecision {
    bool allow = true;
    // Cancelled navigations to another URL are handed to the page through app.gohome.
    bool callGohome = false;

    friend bool operator==(const HvNavigationDecision&, const HvNavigationDecision&) = default;
};

// Once a main frame shows a page other than "about:blank", top-level navigations to web URLs are not
// carried out but reported to the page, which shows the platform as a single-page application.
// Sub-frames navigate freely; so does any scheme other than http(s) ("virero:", "data:", ...).
// A reload of the committed page is allowed, or a page could never reload itself.
// `committedUrl` is the main frame's last committed URL ("about:blank" before the first commit);
// the scheme test is case-sensitive, as the engine reports schemes in lower case.
HvNavigationDecision DecideNavigation(bool isMainFrame, std::string_view committedUrl, std::string_view requestUrl,
                                      bool isReload);

// The browser window's text for a page title: two blanks when the title holds a web address
// (titles that fall back to the URL included), otherwise the title itself.
std::string WindowTextForTitle(std::string_view title);
