/*
 * Tests ParseHvBridgeCall and MakeHvBridgeAnswer. ParseHvBridgeCall turns a JSON description of a
 * page call (name "n", frame URL "u", typed arguments "a") plus an optional run of string texts
 * into an HvBridgeCall, and MakeHvBridgeAnswer builds the JSON answer. Each argument's kind comes
 * from "t". A string carries its text inline as "v", or with "n" as a length taken from the texts
 * that follow, and a callback comes as a frame and an id. Malformed calls and mismatched texts are
 * refused, and impossible values are demoted, as the cases show.
 */
#include <gtest/gtest.h>

#include "bridge/hv_js_value.h"

namespace {

TEST(BridgeCall, ReadsNameFrameAndTypedArguments)
{
    const std::optional<HvBridgeCall> call = ParseHvBridgeCall(QString::fromUtf8(R"({"n":"nativeAjax","u":"http://h/p",
        "a":[{"t":"string","v":"文"},{"t":"int","v":-7},{"t":"uint","v":4294967295},{"t":"double","v":1.5},
             {"t":"bool","v":true},{"t":"null"},{"t":"undefined"},{"t":"function","f":"fr","id":3},
             {"t":"object","p":[["a",{"t":"string","v":"x y"}],["b",{"t":"object","p":[["deep",{"t":"int","v":1}]]}]]},
             {"t":"array","p":[["0",{"t":"int","v":1}]]},{"t":"other"},{"t":"int","v":2.5},{}]})"));
    ASSERT_TRUE(call);
    EXPECT_EQ(call->name, "nativeAjax");
    EXPECT_EQ(call->frameUrl, "http://h/p");
    // All 13 entries count, including unknown kinds and the empty object, which become Other and
    // are not dropped.
    ASSERT_EQ(call->Count(), 13);
    EXPECT_EQ(call->At(0).StringValue(), "文");
    EXPECT_EQ(call->At(1).IntValue(), -7);
    // 4294967295 comes back as -1, the value it has when stored in a 32-bit signed int.
    EXPECT_EQ(call->At(2).IntValue(), -1);
    // An accessor used on another kind gives a neutral value: IntValue on a double gives 0, and
    // StringValue on a bool gives an empty string.
    EXPECT_EQ(call->At(3).IntValue(), 0);
    EXPECT_TRUE(call->At(4).BoolValue());
    EXPECT_EQ(call->At(4).StringValue(), "");
    EXPECT_EQ(call->At(5).kind, HvJsKind::Null);
    EXPECT_EQ(call->At(6).kind, HvJsKind::Undefined);
    EXPECT_TRUE(call->At(7).IsFunction());
    // A function also counts as an object.
    EXPECT_TRUE(call->At(7).IsObject());
    EXPECT_EQ(call->At(7).frame, "fr");
    EXPECT_EQ(call->At(7).callbackId, 3);
    const HvJsValue& data = call->At(8);
    EXPECT_TRUE(data.IsObject());
    ASSERT_EQ(data.properties.size(), 2u);
    EXPECT_EQ(data.properties[0].key, "a");
    EXPECT_EQ(data.properties[0].value.StringValue(), "x y");
    // Nested objects carry their kind only.
    EXPECT_TRUE(data.properties[1].value.IsObject());
    EXPECT_TRUE(data.properties[1].value.properties.empty());
    EXPECT_TRUE(call->At(9).IsObject());
    EXPECT_EQ(call->At(10).kind, HvJsKind::Other);
    EXPECT_EQ(call->At(11).kind, HvJsKind::Other); // an "integer" with a fraction is not one
    EXPECT_EQ(call->At(12).kind, HvJsKind::Other);
}

// A callback id the page made up is used only when it is one the binding could have issued.
TEST(BridgeCall, AFunctionWithAnImpossibleCallbackIdIsNotAFunction)
{
    // 9007199254740991 is 2^53-1, the largest integer a double holds exactly. An id of
    // 9007199254740992 or above, zero, a negative or fractional number, or a non-number leaves the
    // value not a function and its id 0.
    const struct {
        const char* id;
        bool function;
        std::int64_t callbackId;
    } cases[] = {
        {"1", true, 1},
        {"9007199254740991", true, 9007199254740991},
        {"1e300", false, 0},
        {"-1e300", false, 0},
        {"9007199254740992", false, 0},
        {"0", false, 0},
        {"-3", false, 0},
        {"2.5", false, 0},
        {"\"7\"", false, 0},
        {"null", false, 0},
        {"true", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::optional<HvBridgeCall> call =
            ParseHvBridgeCall(QString::fromUtf8(R"({"n":"nativeAjax","u":"","a":[{"t":"function","f":"fr","id":)") +
                              QString::fromUtf8(c.id) + QStringLiteral("}]}"));
        ASSERT_TRUE(call);
        EXPECT_EQ(call->At(0).IsFunction(), c.function);
        EXPECT_EQ(call->At(0).callbackId, c.callbackId);
    }
}

TEST(BridgeCall, RefusesWhatIsNotACall)
{
    // Empty text, non-objects, a missing name or argument array, a non-string name, or an object
    // where the array belongs all yield nullopt.
    for (const char* text :
         {"", "x", "[]", "{}", R"({"n":"a"})", R"({"a":[]})", R"({"n":1,"a":[]})", R"({"n":"a","a":{}})"})
        EXPECT_FALSE(ParseHvBridgeCall(QString::fromUtf8(text))) << text;
}

// The texts of the strings after the description, taken one after another by their lengths
// (UTF-16 units, as the page counts them), also those of an argument's properties.
TEST(BridgeCall, ReadsTheTextsOfItsStringsAfterTheDescription)
{
    // Worked consumption: argument 0 takes 1 unit, the Chinese character. Property k takes the
    // next 5 (a, quote, b, backslash, newline) and e takes 0. The inline "v" string takes none.
    // Argument 4 takes 3, because the emoji is a surrogate pair of two units followed by x, and
    // argument 5 takes the last 300000.
    const QString texts = QString::fromUtf8("文a\"b\\\n😀x") + QString(300000, QLatin1Char('z'));
    const std::optional<HvBridgeCall> call = ParseHvBridgeCall(
        QStringLiteral(R"({"n":"nativeAjax","u":"http://h/p","a":[{"t":"string","n":1},{"t":"int","v":2},)"
                       R"({"t":"object","p":[["k",{"t":"string","n":5}],["e",{"t":"string","n":0}]]},)"
                       R"({"t":"string","v":"inline"},{"t":"string","n":3},{"t":"string","n":300000}]})"),
        texts);
    ASSERT_TRUE(call);
    ASSERT_EQ(call->Count(), 6);
    EXPECT_EQ(call->At(0).StringValue(), "文");
    EXPECT_EQ(call->At(1).IntValue(), 2);
    ASSERT_EQ(call->At(2).properties.size(), 2u);
    EXPECT_EQ(call->At(2).properties[0].value.StringValue(), "a\"b\\\n");
    EXPECT_EQ(call->At(2).properties[1].value.StringValue(), "");
    EXPECT_EQ(call->At(3).StringValue(), "inline");
    EXPECT_EQ(call->At(4).StringValue(), "😀x");
    EXPECT_EQ(call->At(5).StringValue(), std::string(300000, 'z'));
}

TEST(BridgeCall, RefusesTextsThatDoNotMatchTheirLengths)
{
    // The texts must be used up exactly: lengths that leave units over, run past the end, or are
    // not a nonnegative integer cause the whole call to be refused.
    const struct {
        const char* lengths;
        const char* texts;
    } cases[] = {
        {"2", "abc"}, // left over
        {"4", "abc"}, // beyond the end
        {"-1", "abc"},
        {"1.5", "abc"},
        {"\"3\"", "abc"},
        {"null", "abc"},
        {"1},{\"t\":\"string\",\"n\":1", "a"}, // the second has none left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lengths);
        const QString description = QStringLiteral(R"({"n":"a","u":"","a":[{"t":"string","n":)") +
                                    QString::fromUtf8(c.lengths) + QStringLiteral("}]}");
        EXPECT_FALSE(ParseHvBridgeCall(description, QString::fromUtf8(c.texts)));
    }
    // Texts no string asks for.
    EXPECT_FALSE(ParseHvBridgeCall(QStringLiteral(R"({"n":"a","u":"","a":[]})"), QStringLiteral("x")));
    // When no string asks for texts, only an empty text run is accepted.
    EXPECT_TRUE(ParseHvBridgeCall(QStringLiteral(R"({"n":"a","u":"","a":[]})"), QString()));
}

TEST(BridgeAnswer, CarriesTheResultAndTheKeptCallbacks)
{
    // A nullopt result leaves out "r" entirely, while an empty string keeps it, so the page can
    // tell no result from an empty one; "k" appears only when callbacks were kept.
    EXPECT_EQ(MakeHvBridgeAnswer(std::nullopt, {}), QStringLiteral("{}"));
    EXPECT_EQ(MakeHvBridgeAnswer(std::string(), {}), QStringLiteral(R"({"r":""})"));
    EXPECT_EQ(MakeHvBridgeAnswer(std::string("a\"b\\\n文"), {2, 5}),
              QString::fromUtf8(R"({"k":[2,5],"r":"a\"b\\\n文"})"));
    EXPECT_EQ(MakeHvBridgeAnswer(std::string("a\0b", 3), {}), QStringLiteral(R"({"r":"a\u0000b"})"));
}

} // namespace
