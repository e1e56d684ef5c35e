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

using HvNameValueList = std::vector<std::pair<std::string, std::string>>;

// One argument of the page's call, as far as nativeAjax looks at it.
struct HvAjaxArgument {
    // A function passes the object test too, as in the script engine; so does an array. An object
    // whose keys could not be read is Other.
    enum class Kind { String, Object, Function, Other };

    Kind kind = Kind::Other;
    std::string text;            // the argument's string value, UTF-8
    HvNameValueList properties;  // Object and Function: own keys in order, each with its value's string value
};

struct HvAjaxRequest {
    enum class Method { Get, Post };

    int form = 0;
    Method method = Method::Get;
    std::string url;     // as the page gave it; the caller resolves it against the calling frame
    std::string body;    // POST only
    HvNameValueList headers;
    std::optional<size_t> callbackArgument; // index of the page's function, when the form has one
};

// The request of the first form the arguments match; std::nullopt when none does (nothing is sent).
std::optional<HvAjaxRequest> MatchNativeAjaxForm(const std::vector<HvAjaxArgument>& arguments);

// "k1=v1&k2=v2": keys unchanged, values percent-encoded as a query value with spaces as "+".
std::string EncodeFormBody(const HvNameValueList& properties);

// Every byte except letters, digits and -_.!~*'() becomes %XX (upper-case hex); a space becomes "+".
std::string EncodeQueryValue(std::string_view text);
