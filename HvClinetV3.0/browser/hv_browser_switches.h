#pragma once
// The Chromium switches every browser process runs with. With the profile's settings they form one
// configuration: no same-origin checks between pages, frames and the custom schemes, HTTPS pages may
// use content of HTTP hosts, and every site in a renderer of its own, so that documents of
// different sites still cannot reach into each other. "single-process" is left out: native code already runs in the
// client process here, and Qt WebEngine is unstable in that mode. Pure; used before the QApplication exists.

#include <string>
#include <string_view>
#include <vector>

// In their order: web security off, autoplay without gesture, the system's default printer, no
// proxy, insecure content allowed, one renderer per site, the locale zh-CN.
const std::vector<std::string>& BrowserSwitches();

// `existing` (the text of QTWEBENGINE_CHROMIUM_FLAGS, possibly empty) followed by the switches and,
// when there are any, "--isolate-origins=" with `isolatedOrigins`: one site may hold several
// origins, and with same-origin checks off only a renderer of its own keeps each of these from the
// documents of the others.
std::string WithBrowserSwitches(std::string_view existing, const std::vector<std::string>& isolatedOrigins);
