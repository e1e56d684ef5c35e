#include "browser/hv_browser_switches.h"

const std::vector<std::string>& BrowserSwitches()
{
    static const std::vector<std::string> switches = {
        "--disable-web-security",
        "--autoplay-policy=no-user-gesture-required",
        "--use-system-default-printer",
        "--no-proxy-server",
        "--allow-running-insecure-content",
        "--disable-site-isolation-trials",
    };
    return switches;
}

std::string WithBrowserSwitches(std::string_view existing)
{
    std::string flags(existing);
    for (const std::string& s : BrowserSwitches()) {
        if (!flags.empty())
            flags += ' ';
        flags += s;
    }
    return flags;
}
