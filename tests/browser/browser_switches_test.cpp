/*
 * Checks the flag string handed to the engine. The fixed switches come in a set order after any
 * flags already given, single-process mode never appears, and a comma-joined --isolate-origins
 * switch comes last only when origins are given.
 */
#include <gtest/gtest.h>

#include "browser/hv_browser_switches.h"

namespace {

TEST(BrowserSwitches, AreAppendedToTheFlagsAlreadySet)
{
    EXPECT_EQ(WithBrowserSwitches("", {}),
              "--disable-web-security --autoplay-policy=no-user-gesture-required --use-system-default-printer "
              "--no-proxy-server --allow-running-insecure-content --site-per-process "
              "--disable-features=SpareRendererForSitePerProcess --lang=zh-CN");
    // rfind at position 0 tests for a prefix: the existing flags come first, with one space before
    // the fixed switches.
    EXPECT_EQ(WithBrowserSwitches("--disable-gpu", {}).rfind("--disable-gpu --disable-web-security ", 0), 0u);
    for (const std::string& s : BrowserSwitches())
        EXPECT_NE(s, "--single-process");
}

TEST(BrowserSwitches, EndWithTheOriginsToIsolateWhenThereAreAny)
{
    const std::string flags = WithBrowserSwitches("", {"http://a.example", "https://a.example:8443"});
    // The text after the last space is the whole final switch, so this proves it is last and that
    // origins keep their ports.
    EXPECT_EQ(flags.substr(flags.rfind(' ') + 1), "--isolate-origins=http://a.example,https://a.example:8443");
    EXPECT_EQ(WithBrowserSwitches("", {}).find("--isolate-origins"), std::string::npos);
}

} // namespace
