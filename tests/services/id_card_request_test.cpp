// What the identity-card service makes of a request's shape: requests it does not understand are
// answered "{}" without touching the reader, the port is taken only from a 32-bit JSON integer, and
// the exit command ends the client without an answer.
#include <gtest/gtest.h>

#include "id_card_fixture.h"

using namespace id_card_fixture;

namespace {

// `name` becomes the parameterised test's name suffix, so it may hold only characters valid in a
// test name.
struct ShapeRow {
    const char* name;
    std::string request;
};

// These rows cover text that does not parse, roots that are not objects, and codes that differ
// from a known one by case, a trailing blank or their JSON type. They also cover `parameters` that
// are present but not an object, and arrays nested 5000 deep.
const ShapeRow kNotUnderstood[] = {
    {"NotJson", R"({"REQ_CODE":)"},
    {"Empty", ""},
    {"Array", "[1,2]"},
    {"StringRoot", R"("READ_IDR_MESSAGE")"},
    {"Null", "null"},
    {"EmptyObject", "{}"},
    {"LowerCaseCode", R"({"REQ_CODE":"read_idr_message"})"},
    {"CodeWithBlank", R"({"REQ_CODE":"READ_IDR_MESSAGE "})"},
    {"CodeAsObject", R"({"REQ_CODE":{"code":"READ_IDR_MESSAGE"}})"},
    {"CodeAsNumber", R"({"REQ_CODE":5})"},
    {"CodeAsArray", R"({"REQ_CODE":["READ_IDR_BASEMESSAGE"]})"},
    {"ParametersAsArray", R"({"REQ_CODE":"READ_IDR_MESSAGE","parameters":[1,2]})"},
    {"ParametersAsString", R"({"REQ_CODE":"READ_IDR_BASEMESSAGE","parameters":"port=1002"})"},
    {"ParametersAsNumber", R"({"REQ_CODE":"READ_IDR_BASEMESSAGE","parameters":1002})"},
    {"NestedTooDeeply", std::string(5000, '[') + std::string(5000, ']')},
};

class IdCardShapeTest : public IdCardTest, public testing::WithParamInterface<ShapeRow> {};

TEST_P(IdCardShapeTest, AnsweredEmptyWithoutReaderCall)
{
    // `Answer` also fails the test when no answer comes back at all. An empty call record means
    // the reader library was never entered.
    EXPECT_EQ(Answer(GetParam().request), "{}");
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(m_exits, 0);
}

INSTANTIATE_TEST_SUITE_P(NotUnderstood, IdCardShapeTest, testing::ValuesIn(kNotUnderstood),
                         [](const auto& info) { return std::string(info.param.name); });

// The third field is the port as it appears on the `InitComm` line of the simulator's record.
struct PortRow {
    const char* name;
    const char* parameters; // the request's "parameters" text; nullptr leaves the key out
    const char* port;       // what InitComm receives
};

// Only a JSON integer within the 32-bit signed range replaces the default 1001. Both ends of that
// range and negative values pass unchanged. A digit string, a real (even 2.0 or 1e3), a boolean,
// or an integer one past the range falls back to 1001.
const PortRow kPorts[] = {
    {"Absent", nullptr, "1001"},
    {"NullParameters", "null", "1001"},
    {"NoPort", "{}", "1001"},
    {"DigitString", R"({"port":"1002"})", "1001"},
    {"RealWithFraction", R"({"port":2.0})", "1001"},
    {"RealWithExponent", R"({"port":1e3})", "1001"},
    {"BeyondInt32", R"({"port":3000000000})", "1001"},
    {"JustBeyondInt32", R"({"port":2147483648})", "1001"},
    {"Boolean", R"({"port":true})", "1001"},
    {"Integer", R"({"port":1002})", "1002"},
    {"Negative", R"({"port":-5})", "-5"},
    {"SmallestInt32", R"({"port":-2147483648})", "-2147483648"},
    {"LargestInt32", R"({"port":2147483647})", "2147483647"},
};

class IdCardPortTest : public IdCardTest, public testing::WithParamInterface<PortRow> {};

TEST_P(IdCardPortTest, ReaderOpenedAtThePort)
{
    // `InitComm` is scripted to fail, so the read stops at once and the record holds just the port
    // it was given.
    Json::Value script = Script();
    script["results"]["InitComm"] = 0;
    WriteScript(script);
    const PortRow& row = GetParam();
    // Comments are allowed, as the request reader always allowed them.
    std::string request = R"(/* a page's request */ {"REQ_CODE":"READ_IDR_BASEMESSAGE")";
    if (row.parameters)
        request += std::string(R"(,"parameters":)") + row.parameters;
    request += "}";

    // The no-reader answer has code 0, the same whatever port was chosen.
    EXPECT_EQ(Answer(request), "{\"msg\":\"没有发现读卡器！\",\"sucess\":\"0\"}\n");
    EXPECT_EQ(Calls(), std::vector<std::string>{std::string("InitComm ") + row.port});
}

INSTANTIATE_TEST_SUITE_P(Ports, IdCardPortTest, testing::ValuesIn(kPorts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IdCardTest, ExitCommandEndsTheClientWithoutAnswerOrReaderCall)
{
    // The exit command yields no answer at all (`nullopt`), not even "{}". The exit callback is
    // counted exactly once.
    EXPECT_EQ(m_service.HandleNativeServiceRequestUtf8(R"({"REQ_CODE":"APP_EXIT_PROCESS"})"), std::nullopt);
    EXPECT_EQ(m_exits, 1);
    EXPECT_TRUE(Calls().empty());
}

} // namespace
