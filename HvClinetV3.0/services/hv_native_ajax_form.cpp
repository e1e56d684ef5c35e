#include "services/hv_native_ajax_form.h"

namespace {

using Kind = HvAjaxArgument::Kind;

bool IsString(const HvAjaxArgument& a)
{
    return a.kind == Kind::String;
}

bool IsFunction(const HvAjaxArgument& a)
{
    return a.kind == Kind::Function;
}

bool IsObject(const HvAjaxArgument& a)
{
    return a.kind == Kind::Object || a.kind == Kind::Function;
}

bool IsGetWord(const HvAjaxArgument& a)
{
    return IsString(a) && (a.text == "get" || a.text == "GET");
}

bool IsPostWord(const HvAjaxArgument& a)
{
    return IsString(a) && (a.text == "post" || a.text == "POST");
}

HvAjaxRequest GetRequest(int form, const std::string& url, std::optional<size_t> callback = std::nullopt)
{
    return HvAjaxRequest{form, HvAjaxRequest::Method::Get, url, {}, {}, callback};
}

HvAjaxRequest FormPost(int form, const std::vector<HvAjaxArgument>& a, std::optional<size_t> callback = std::nullopt)
{
    return HvAjaxRequest{form,
                         HvAjaxRequest::Method::Post,
                         a[1].text,
                         EncodeFormBody(a[2].properties),
                         {{"Content-Type", "application/x-www-form-urlencoded; charset=UTF-8"},
                          // The leading space belongs to the value as the platform has always sent it.
                          {"Accept", " text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"}},
                         callback};
}

} // namespace

std::optional<HvAjaxRequest> MatchNativeAjaxForm(const std::vector<HvAjaxArgument>& a)
{
    switch (a.size()) {
    case 1:
        return GetRequest(1, a[0].text);
    case 2:
        if (IsGetWord(a[0]) && IsString(a[1]))
            return GetRequest(2, a[1].text);
        if (IsString(a[0]) && IsFunction(a[1]))
            return GetRequest(3, a[0].text, 1);
        if (IsPostWord(a[0]) && IsString(a[1]))
            return HvAjaxRequest{5, HvAjaxRequest::Method::Post, a[1].text, {}, {}, std::nullopt};
        return std::nullopt;
    case 3:
        if (IsGetWord(a[0]) && IsString(a[1]) && IsFunction(a[2]))
            return GetRequest(4, a[1].text, 2);
        if (IsPostWord(a[0]) && IsString(a[1]) && IsObject(a[2]))
            return FormPost(6, a);
        return std::nullopt;
    case 4:
        if (IsPostWord(a[0]) && IsString(a[1]) && IsObject(a[2]) && IsFunction(a[3]))
            return FormPost(7, a, 3);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::string EncodeQueryValue(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
                           || std::string_view("-_.!~*'()").find(c) != std::string_view::npos;
        if (plain) {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0f];
        }
    }
    return out;
}

std::string EncodeFormBody(const HvNameValueList& properties)
{
    std::string body;
    for (size_t i = 0; i < properties.size(); ++i) {
        if (i > 0)
            body += '&';
        body += properties[i].first;
        body += '=';
        body += EncodeQueryValue(properties[i].second);
    }
    return body;
}
