#include "browser/hv_browser_switches.h"

const std::vector<std::string>& BrowserSwitches()
{
    static const std::vector<std::string> switches = {
        "--disable-web-security",
        "--autoplay-policy=no-user-gesture-required",
        "--use-system-default-printer",
        "--no-proxy-server",
        "--allow-running-insecure-content",
        // Same-origin checks are off, so only separate renderers keep a document of one site from
        // scripting, and calling native functions through, a document of another.
        "--site-per-process",
        // No renderer kept ready in advance for a next site: one is started when a page needs it,
        // rather than a whole process held from start-up on.
        "--disable-features=SpareRendererForSitePerProcess",
        // The interface's language, whatever the system's: built-in page texts and Intl defaults.
        "--lang=zh-CN",
    };
    return switches;
}

std::string WithBrowserSwitches(std::string_view existing, const std::vector<std::string>& isolatedOrigins)
{
    std::string flags(existing);
    const auto append = [&flags](const std::string& text) {
        if (!flags.empty())
            flags += ' ';
        flags += text;
    };
    for (const std::string& s : BrowserSwitches())
        append(s);
    std::string isolated;
    for (const std::string& origin : isolatedOrigins)
        isolated += (isolated.empty() ? "" : ",") + origin;
    if (!isolated.empty())
        append("--isolate-origins=" + isolated);
    return flags;
}
