/*
 * Builds the script calls and the redirect page that the client runs in its pages. Each one wraps
 * its text arguments in a fixed JavaScript template using the quoting or escaping helpers. The
 * file also decides whether a target opens inside the page and what a popup is named. For unnamed
 * targets, PopupName uses PopupNameFromGuid(NewGuidString()).
 */
#include "browser/hv_page_scripts.h"

#include "common/hv_encoding.h"
#include "common/hv_js_escape.h"

#include <cctype>

std::string GohomeScript(std::string_view url)
{
    return "app.gohome(" + QuoteJsString(url) + ")";
}

std::string WindowPopupScript(std::string_view url, std::string_view popupName)
{
    // The popup name sits inside hand-written double quotes after the "TVN_" prefix. That is why
    // it is only escaped here, while QuoteJsString supplies the quotes for the URL.
    return "app.onWindowPopup(" + QuoteJsString(url) + ",\"TVN_" + EscapeJsString(popupName) + "\")";
}

std::string ClosePopupByUrlScript(std::string_view url)
{
    // This call is single-quoted, unlike the two scripts above, so the escaped URL is wrapped in
    // quotes by hand.
    return "app.closeWindowPopupByUrl('" + EscapeJsString(url) + "')";
}

bool OpensInPage(std::string_view targetUrl)
{
    return StartsWithNoCase(targetUrl, "http://") || StartsWithNoCase(targetUrl, "https://");
}

std::string PopupName(std::string_view targetName)
{
    // "_blank", in any case, asks for a new window without a name, as an empty name does.
    const bool unnamed = targetName.empty() || (targetName.size() == 6 && StartsWithNoCase(targetName, "_blank"));
    return unnamed ? PopupNameFromGuid(NewGuidString()) : std::string(targetName);
}

std::string PopupNameFromGuid(std::string_view bracedGuid)
{
    std::string text(bracedGuid);
    // Braces are stripped only from a full 38-character braced text. Any other input keeps its
    // characters, and only the lower-casing below applies.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    // After 8+1+4+1 characters, positions 14 to 17 hold the third group. For example,
    // "0123ABCD-0A1B-4C2D-8E3F-000000000000" becomes "...-4c2d-...". The size bound keeps shorter
    // texts from being written past their end.
    for (size_t i = 14; i < 18 && i < text.size(); ++i)
        text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    return text;
}

std::string NewInstanceRedirectPage(std::string_view url)
{
    return "<script>window.location.href='" + EscapeJsString(url) + "';</script>";
}
