#pragma once
// The one-line scripts and the small page the browser client hands to pages: the page callbacks
// app.gohome and app.onWindowPopup, the popup name, and the redirect page that stands in for the
// welcome page of a "/NewInstance:" start. Every text spliced in goes through EscapeJsString.
// Pure functions; called on the GUI thread.

#include <string>
#include <string_view>

// app.gohome("<url>")
std::string GohomeScript(std::string_view url);
// app.onWindowPopup("<url>","TVN_<popup name>")
std::string WindowPopupScript(std::string_view url, std::string_view popupName);

// app.closeWindowPopupByUrl('<url>'): the page closes what it shows of a URL that became a download.
std::string ClosePopupByUrlScript(std::string_view url);

// True for targets that the page shows inside itself instead of in a popup window: URLs that begin
// with "http://" or "https://", whatever the case.
bool OpensInPage(std::string_view targetUrl);

// The name of a popup that opens in the page: the target name, or a new GUID text when it names no
// window (empty or "_blank" in any case).
std::string PopupName(std::string_view targetName);
// A GUID text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in the popup form: no braces and the third
// group in lower case ("%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X").
std::string PopupNameFromGuid(std::string_view bracedGuid);

// The page that stands in for the welcome page of a "/NewInstance:" start: it sends the browser to
// `url`, the text after that switch.
std::string NewInstanceRedirectPage(std::string_view url);
