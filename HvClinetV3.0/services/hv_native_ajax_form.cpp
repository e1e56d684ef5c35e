/*
 * Picks the nativeAjax form from the argument count first and then from the argument kinds, and
 * builds the matching HvAjaxRequest. The URL is taken as given. POST forms with a data object get
 * a URL-encoded body built from the object's properties.
 */
#include "services/hv_native_ajax_form.h"

namespace {

bool IsGetWord(const HvJsValue& a)
{
    return a.IsString() && (a.text == "get" || a.text == "GET");
}

bool IsPostWord(const HvJsValue& a)
{
    return a.IsString() && (a.text == "post" || a.text == "POST");
}

// callback holds the index of the page's function among the arguments.
HvAjaxRequest GetRequest(int form, const std::string& url, std::optional<size_t> callback = std::nullopt)
{
    return HvAjaxRequest{form, HvAjaxRequest::Method::Get, url, {}, {}, callback};
}

// This relies on the caller having checked that a[1] is a string and a[2] is an object.
HvAjaxRequest FormPost(int form, const std::vector<HvJsValue>& a, std::optional<size_t> callback = std::nullopt)
{
    return HvAjaxRequest{form,
                         HvAjaxRequest::Method::Post,
                         a[1].StringValue(),
                         EncodeFormBody(a[2].properties),
                         {{"Content-Type", "application/x-www-form-urlencoded; charset=UTF-8"},
                          // The leading space belongs to the value as the platform has always sent it.
                          {"Accept", " text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"}},
                         callback};
}

} // namespace

std::optional<HvAjaxRequest> MatchNativeAjaxForm(const std::vector<HvJsValue>& a)
{
    switch (a.size()) {
    case 1: return GetRequest(1, a[0].StringValue());
    case 2:
        if (IsGetWord(a[0]) && a[1].IsString())
            return GetRequest(2, a[1].StringValue());
        // Form 2 is tried first, so ("get", "x") is form 2. ("GET", function) is form 3, with
        // "GET" as its URL.
        if (a[0].IsString() && a[1].IsFunction())
            return GetRequest(3, a[0].StringValue(), 1);
        if (IsPostWord(a[0]) && a[1].IsString())
            return HvAjaxRequest{5, HvAjaxRequest::Method::Post, a[1].StringValue(), {}, {}, std::nullopt};
        return std::nullopt;
    case 3:
        if (IsGetWord(a[0]) && a[1].IsString() && a[2].IsFunction())
            return GetRequest(4, a[1].StringValue(), 2);
        if (IsPostWord(a[0]) && a[1].IsString() && a[2].IsObject())
            return FormPost(6, a);
        return std::nullopt;
    case 4:
        if (IsPostWord(a[0]) && a[1].IsString() && a[2].IsObject() && a[3].IsFunction())
            return FormPost(7, a, 3);
        return std::nullopt;
    default: return std::nullopt;
    }
}

std::string EncodeQueryValue(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // The unsigned value keeps high bytes from going negative, so byte >> 4 indexes kHex
        // within 0..15.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') ||
                           std::string_view("-_.!~*'()").find(c) != std::string_view::npos;
        if (plain) {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            // Example: "a b/é" encodes as "a+b%2F%C3%A9", one %XX for each UTF-8 byte.
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0f];
        }
    }
    return out;
}

// Keys are copied unencoded. An empty property list gives an empty body.
std::string EncodeFormBody(const std::vector<HvJsProperty>& properties)
{
    std::string body;
    for (size_t i = 0; i < properties.size(); ++i) {
        if (i > 0)
            body += '&';
        body += properties[i].key;
        body += '=';
        body += EncodeQueryValue(properties[i].value.StringValue());
    }
    return body;
}
