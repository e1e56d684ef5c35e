/*
 * Checks how the argument list of the page's native ajax call is matched against seven numbered
 * forms, and how an object becomes a form body. MatchNativeAjaxForm gives the number of the first
 * form that fits along with the method, URL, body, headers and the index of the page function to
 * call back, or nothing when no form fits. The helpers build the engine's argument values by kind.
 * EncodeFormBody is also checked on its own.
 */
#include <gtest/gtest.h>

#include "services/hv_native_ajax_form.h"

namespace {

using Method = HvAjaxRequest::Method;

// One builder for all kinds; the shorter helpers fill only the fields their kind uses.
HvJsValue Value(HvJsKind kind, std::string text = {}, std::vector<HvJsProperty> properties = {})
{
    HvJsValue value;
    value.kind = kind;
    value.text = std::move(text);
    value.properties = std::move(properties);
    return value;
}
HvJsValue S(std::string text)
{
    return Value(HvJsKind::String, std::move(text));
}
HvJsValue F()
{
    return Value(HvJsKind::Function);
}
HvJsValue O(std::vector<HvJsProperty> properties = {})
{
    return Value(HvJsKind::Object, {}, std::move(properties));
}
HvJsValue Number(double n)
{
    HvJsValue value = Value(HvJsKind::Int);
    value.number = n;
    return value;
}

// The two headers expected from forms 6 and 7, the ones that carry data.
const HvNameValueList kFormHeaders = {{"Content-Type", "application/x-www-form-urlencoded; charset=UTF-8"},
                                      {"Accept", " text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"}};

struct FormCase {
    const char* name;
    std::vector<HvJsValue> arguments;
    std::optional<HvAjaxRequest> expected;
};

// Fields go in HvAjaxRequest's order: form, method, URL, body, headers, then the callback index; a
// GET has no body or headers.
HvAjaxRequest Get(int form, std::string url, std::optional<size_t> callback = std::nullopt)
{
    return {form, Method::Get, std::move(url), {}, {}, callback};
}
HvAjaxRequest Post(int form, std::string url, std::string body, HvNameValueList headers,
                   std::optional<size_t> callback = std::nullopt)
{
    return {form, Method::Post, std::move(url), std::move(body), std::move(headers), callback};
}

class NativeAjaxFormTable : public testing::TestWithParam<FormCase> {};

TEST_P(NativeAjaxFormTable, MatchesTheFirstFittingForm)
{
    const std::optional<HvAjaxRequest> actual = MatchNativeAjaxForm(GetParam().arguments);
    const std::optional<HvAjaxRequest>& expected = GetParam().expected;
    // Both sides must agree on whether a form fits at all before the fields are compared one by
    // one.
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (!expected)
        return;
    EXPECT_EQ(actual->form, expected->form);
    EXPECT_EQ(actual->method, expected->method);
    EXPECT_EQ(actual->url, expected->url);
    EXPECT_EQ(actual->body, expected->body);
    EXPECT_EQ(actual->headers, expected->headers);
    // The index of the function among the arguments: 1 in form 3, 2 in form 4, 3 in form 7.
    EXPECT_EQ(actual->callbackArgument, expected->callbackArgument);
}

const std::vector<HvJsProperty> kData = {{"a", S("x y")}, {"b", S("1&2")}};

// Forms: 1 a URL; 2 get and a URL; 3 a URL and a function; 4 get, URL and function; 5 post and
// URL; 6 post, URL and data; 7 post, URL, data and function. The method word must be all lower or
// all upper case. With a function second, "get" is taken as the URL by form 3. A function or an
// array passes as data. Null, text or an unreadable value as data fits no form, and neither does
// get with data, get with four arguments, or any five arguments.
INSTANTIATE_TEST_SUITE_P(
    Forms, NativeAjaxFormTable,
    testing::Values(FormCase{"F1Url", {S("list.do?x=1")}, Get(1, "list.do?x=1")},
                    // The engine's string value of anything but a string is empty text.
                    FormCase{"F1NumberGivesEmptyUrl", {Number(42)}, Get(1, "")},
                    FormCase{"F2LowerGet", {S("get"), S("u")}, Get(2, "u")},
                    FormCase{"F2UpperGet", {S("GET"), S("u")}, Get(2, "u")},
                    FormCase{"F3UrlAndFunction", {S("u"), F()}, Get(3, "u", 1)},
                    FormCase{"F3GetWordIsTheUrl", {S("get"), F()}, Get(3, "get", 1)},
                    FormCase{"F4", {S("GET"), S("u"), F()}, Get(4, "u", 2)},
                    FormCase{"F5", {S("post"), S("u")}, Post(5, "u", "", {})},
                    FormCase{"F6", {S("POST"), S("u"), O(kData)}, Post(6, "u", "a=x+y&b=1%262", kFormHeaders)},
                    FormCase{"F6EmptyObject", {S("post"), S("u"), O()}, Post(6, "u", "", kFormHeaders)},
                    FormCase{"F6FunctionPassesTheObjectTest", {S("post"), S("u"), F()}, Post(6, "u", "", kFormHeaders)},
                    FormCase{"F6ArrayPassesTheObjectTest",
                             {S("post"), S("u"), Value(HvJsKind::Array, {}, {{"0", S("a")}})},
                             Post(6, "u", "0=a", kFormHeaders)},
                    FormCase{"F7", {S("post"), S("u"), O(kData), F()}, Post(7, "u", "a=x+y&b=1%262", kFormHeaders, 3)},
                    FormCase{"NoArguments", {}, std::nullopt},
                    FormCase{"MixedCaseGet", {S("Get"), S("u")}, std::nullopt},
                    FormCase{"MixedCasePost", {S("Post"), S("u")}, std::nullopt},
                    FormCase{"MethodNotAString", {Value(HvJsKind::Other, "get"), S("u")}, std::nullopt},
                    FormCase{"UrlAndObject", {S("u"), O()}, std::nullopt},
                    FormCase{"GetWithData", {S("get"), S("u"), O(kData)}, std::nullopt},
                    FormCase{"PostDataNotAnObject", {S("post"), S("u"), S("a=1")}, std::nullopt},
                    FormCase{"PostDataNull", {S("post"), S("u"), Value(HvJsKind::Null)}, std::nullopt},
                    FormCase{"PostUnreadableData", {S("post"), S("u"), Value(HvJsKind::Other)}, std::nullopt},
                    FormCase{"PostCallbackNotAFunction", {S("post"), S("u"), O(), O()}, std::nullopt},
                    FormCase{"GetFourArguments", {S("get"), S("u"), F(), F()}, std::nullopt},
                    FormCase{"FiveArguments", {S("post"), S("u"), O(), F(), F()}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct BodyCase {
    const char* name;
    std::vector<HvJsProperty> properties;
    std::string body;
};

class FormBodyTable : public testing::TestWithParam<BodyCase> {};

TEST_P(FormBodyTable, EncodesValuesButNotKeys)
{
    // Keys are written as they are; values are percent-escaped as UTF-8 bytes with upper-case hex,
    // a space becomes +, and letters, digits and -_.!~*'() are kept.
    EXPECT_EQ(EncodeFormBody(GetParam().properties), GetParam().body);
}

// "中" is three UTF-8 bytes, so it becomes %E4%B8%AD; a number or an object as a value gives empty
// text.
INSTANTIATE_TEST_SUITE_P(
    Bodies, FormBodyTable,
    testing::Values(BodyCase{"SpaceAndAmpersand", kData, "a=x+y&b=1%262"}, BodyCase{"NoKeys", {}, ""},
                    BodyCase{"KeysStayRaw", {{"k y&", S("v")}}, "k y&=v"},
                    BodyCase{"UnreservedMarksStay", {{"m", S("-_.!~*'()")}}, "m=-_.!~*'()"},
                    BodyCase{"ReservedEscapedUpperHex", {{"q", S("a+b/c?d=e%")}}, "q=a%2Bb%2Fc%3Fd%3De%25"},
                    BodyCase{"Utf8BytesEscaped", {{"n", S("中")}}, "n=%E4%B8%AD"},
                    BodyCase{"EmptyValue", {{"a", S("")}, {"b", S("")}}, "a=&b="},
                    BodyCase{"NonStringValueIsEmpty", {{"n", Number(5)}, {"o", O()}}, "n=&o="}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
