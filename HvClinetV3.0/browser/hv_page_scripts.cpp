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
    return "app.onWindowPopup(" + QuoteJsString(url) + ",\"TVN_" + EscapeJsString(popupName) + "\")";
}

bool OpensInPage(std::string_view targetUrl)
{
    return StartsWithNoCase(targetUrl, "http://") || StartsWithNoCase(targetUrl, "https://");
}

std::string PopupName(std::string_view targetName)
{
    return targetName.empty() ? PopupNameFromGuid(NewGuidString()) : std::string(targetName);
}

std::string PopupNameFromGuid(std::string_view bracedGuid)
{
    std::string text(bracedGuid);
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    for (size_t i = 14; i < 18 && i < text.size(); ++i)
        text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    return text;
}

std::optional<std::string> NewInstanceRedirectPage(std::string_view commandLine)
{
    constexpr std::string_view kSwitch = "/NewInstance:";
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const size_t first = commandLine.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::string_view trimmed = commandLine.substr(first, commandLine.find_last_not_of(kBlanks) - first + 1);
    const size_t at = trimmed.find(kSwitch);
    if (at == std::string_view::npos)
        return std::nullopt;
    return "<script>window.location.href='" + EscapeJsString(trimmed.substr(at + kSwitch.size())) + "';</script>";
}
