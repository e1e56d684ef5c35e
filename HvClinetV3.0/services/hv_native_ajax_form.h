#pragma once
// nativeAjax: which of the seven argument forms a call matches, and the request it asks for.
// Pure logic; any thread.
//
//   form  arguments                                 request
//   1     anything (its string value is the URL)    GET
//   2     "get"|"GET", URL                          GET
//   3     URL, function                             GET, callback
//   4     "get"|"GET", URL, function                GET, callback
//   5     "post"|"POST", URL                        POST, empty body
//   6     "post"|"POST", URL, data object           POST, form body and headers
//   7     "post"|"POST", URL, data object, function POST, form body and headers, callback
// The first form that matches wins; method words are compared exactly.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/hv_js_value.h"

using HvNameValueList = std::vector<std::pair<std::string, std::string>>;

struct HvAjaxRequest {
    enum class Method { Get, Post };

    int form = 0;
    Method method = Method::Get;
    std::string url;  // as the page gave it; the caller resolves it against the calling frame
    std::string body; // POST only
    HvNameValueList headers;
    std::optional<size_t> callbackArgument; // index of the page's function, when the form has one
};

// The request of the first form the arguments match; std::nullopt when none does (nothing is sent).
// Kinds are the script engine's: a function or an array passes the object test; a text is a
// string's own text (any other kind reads as empty text).
std::optional<HvAjaxRequest> MatchNativeAjaxForm(const std::vector<HvJsValue>& arguments);

// "k1=v1&k2=v2" over the data object's own properties in the page's order: keys unchanged, values
// (their string value) percent-encoded as a query value with spaces as "+".
std::string EncodeFormBody(const std::vector<HvJsProperty>& properties);

// Every byte except letters, digits and -_.!~*'() becomes %XX (upper-case hex); a space becomes "+".
std::string EncodeQueryValue(std::string_view text);
